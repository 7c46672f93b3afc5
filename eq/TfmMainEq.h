// The main window's equaliser share: the response calculators of the 19 graphs, the overlay
// bookkeeping, the deferred curve timers and the EQ editing entry points that the shell and the
// channel editing call. The bodies are empty here; the equaliser work fills them.
#pragma once

#include <array>

#include "links/windows/ConnectionWindows.h"

class TControl;

namespace kova::eq {

class Plot;

class TfmMainEq : public links::TfmMainConnection {
public:
    explicit TfmMainEq(platform::IClock& clock = platform::RealClock::instance())
        : TfmMainConnection(clock), tmEqCurve(clock, [] {}), tmHpLpCurve(clock, [] {}), tmMouseEqCurve(clock, [] {}) {}

    // Response calculators: 0-7 inputs, 8-15 outputs, 16/17 Gain page inputs/outputs, 18 effect.
    std::array<Plot*, 19> CurvePlots{};
    std::array<int, 19> OverlayDirtyMasks{};
    std::array<int, 2> GainPageDirtyMasks{};
    int SelectedCurveBlock = -1;
    int PendingEditKind = 0;
    platform::Timer tmEqCurve;
    platform::Timer tmHpLpCurve;
    platform::Timer tmMouseEqCurve;

    virtual void MarkCurveDirty(int /*channel*/) {}
    virtual void RefreshChannelOverlays(int /*page*/) {}
    virtual void RefreshGainPageOverlays() {}
    virtual void UpdatePeqCurve(int /*graph*/) {}
    virtual void UpdateHighPassCurve(int /*graph*/) {}
    virtual void UpdateLowPassCurve(int /*graph*/) {}
    virtual void LoadBandEditors(int /*channel*/, bool /*enabled*/, double /*q*/, double /*gainDb*/, double /*freqHz*/) {}
    virtual void ResetChannelEq(int /*channel*/) {}
    // The slope and preamp lists ignore the wheel.
    void pkcLowCutSlopInAMouseWheel(QObject* /*sender*/, bool& handled) { handled = true; }
};

}  // namespace kova::eq
