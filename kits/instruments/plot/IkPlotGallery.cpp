// Gallery entries of the plots: an XY plot set up as the compressor transfer curve (with the
// points the program seeds) and a new, empty TIkPlot with its default objects.
#include "kits/instruments/plot/IkPlot.h"
#include "platform/gui/Gallery.h"

KOVA_GALLERY_ENTRY(instruments, TIkXYPlot_compressor_transfer, 587, 230) {
    auto* plot = new TIkXYPlot(nullptr, parent);
    plot->SetBounds(0, 0, 587, 230);
    ConfigureTransferPlot(plot);
    TIkXYPlotChannel* curve = plot->GetChannel(0);
    TIkXYPlotChannel* point = plot->GetChannel(1);
    // Threshold -30 dB, ratio 1:4.
    curve->AddXY(20, -30 + 50.0 / 4);
    curve->AddXY(-30, -30);
    curve->AddXY(-100, -100);
    point->AddXY(-29.8, -30.4);
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlot_empty, 500, 200) {
    auto* plot = new TIkPlot(nullptr, parent);
    plot->SetBounds(0, 0, 500, 200);
    return plot;
}
