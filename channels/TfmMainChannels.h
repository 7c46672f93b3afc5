// The main window's channel share: which channels the channel editor, the compressor page and
// the gate page show. The channel editing and metering handlers build on it.
#pragma once

#include "eq/TfmMainEq.h"

namespace kova::channels {

class TfmMainChannels : public eq::TfmMainEq {
public:
    explicit TfmMainChannels(platform::IClock& clock = platform::RealClock::instance()) : TfmMainEq(clock) {}

    int EditorChannel = 0;    // channel loaded into the shared channel editor
    int PageChannel = 0;      // channel whose graph the visible channel page shows
    int CompPlotChannel = 8;  // output whose compressor curve is plotted
    int GatePlotChannel = 0;  // input whose gate curve is plotted

    // Places a channel's delay text beside its marker and redraws its delay line.
    virtual void UpdateDelayLine(int /*channel*/) {}
    // Enables the matrix buttons that the routing rule allows, from the model.
    virtual void UpdateMatrixExclusion() {}
};

}  // namespace kova::channels
