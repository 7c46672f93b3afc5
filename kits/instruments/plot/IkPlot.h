// The two ready-to-use plot controls: TIkPlot (channels of class TIkPlotChannel) and TIkXYPlot
// (channels of class TIkXYPlotChannel). Each is built with the same default objects, so a new
// plot is complete and paints at once: a tool bar, a legend, an X and a Y axis, one channel, a
// data view, a data cursor and the title label.
#pragma once

#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotLineChannel.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"

class TIkPlot : public TIkPlotComponent {
    Q_OBJECT
public:
    explicit TIkPlot(IComponent* owner = nullptr, QWidget* parent = nullptr);
    // Throws EIkError "Invalid class typecast" when the channel is of another class, and
    // std::out_of_range for an index out of range.
    TIkPlotChannel* GetChannel(int index) const;
};

class TIkXYPlot : public TIkPlotComponent {
    Q_OBJECT
public:
    explicit TIkXYPlot(IComponent* owner = nullptr, QWidget* parent = nullptr);
    TIkXYPlotChannel* GetChannel(int index) const;
};

// Sets an XY plot up as a compressor or gate transfer plot: input level (X) against output level
// (Y), both from -100 to +20 dB, yellow labels, nothing the user can edit, select or open;
// channel 1 the curve (white, width 2), channel 2 (added here) the threshold point (a dotted trace
// of width 5 with markers).
void ConfigureTransferPlot(TIkXYPlot* plot);
