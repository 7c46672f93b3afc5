// A transfer plot that records what the channel code gives it instead of drawing it: each
// SetTransferCurve call is kept in order. It is not registered as a class of any window
// definition (the windows hold the instrument kit's XY plot); only code that creates one
// itself meets it.
#pragma once

#include <array>
#include <vector>

#include "channels/KitSeams.h"
#include "platform/gui/Controls.h"

namespace kova::mainwindow {

class TTransferPlotStandIn : public TCustomControl, public channels::ITransferCurveTarget {
public:
    using TCustomControl::TCustomControl;
    void SetTransferCurve(const std::array<channels::CurvePoint, 3>& curve, channels::CurvePoint dot) override {
        calls.push_back({curve, dot});
    }
    struct Call {
        std::array<channels::CurvePoint, 3> curve;
        channels::CurvePoint dot;
    };
    std::vector<Call> calls;
};

}  // namespace kova::mainwindow
