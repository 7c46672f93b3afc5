// The calls that channel editing makes on instrument-kit controls (the dynamics transfer plots
// and the LED lamps).
#pragma once

#include <array>

#include <QObject>

#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "protocol/DynamicsValues.h"

#include <algorithm>

namespace kova::channels {

using protocol::CurvePoint;

// Each returns false when the control is missing or is not the kit's control.
// The kit's XY plot: its first plot channel drops its oldest three points (fewer while it holds
// fewer, as before the first drawing) and takes the curve; the second drops its oldest point and
// takes the operating point.
inline bool SetTransferCurve(QObject* plot, const std::array<CurvePoint, 3>& curve, CurvePoint dot) {
    if (auto* xy = dynamic_cast<TIkXYPlot*>(plot)) {
        if (xy->ChannelCount() < 2) return false;
        TIkXYPlotChannel* line = xy->GetChannel(0);
        line->DeletePoints(std::min(3, line->Count()));
        for (const CurvePoint& p : curve) line->AddXY(p.x, p.y);
        TIkXYPlotChannel* point = xy->GetChannel(1);
        point->DeletePoints(std::min(1, point->Count()));
        point->AddXY(dot.x, dot.y);
        return true;
    }
    return false;
}

inline bool SetTransferCurve(QObject* plot, const protocol::TransferCurve& t) {
    return SetTransferCurve(plot, t.Points, t.Dot);
}

inline bool SetLamp(QObject* lamp, bool on) {
    auto* led = dynamic_cast<TIkLed*>(lamp);
    if (!led) return false;
    led->SetActive(on);
    return true;
}

}  // namespace kova::channels
