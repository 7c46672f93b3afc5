// Gallery entries of the plots: an XY plot set up as the compressor transfer curve (with the
// points the program seeds) and a new, empty TIkPlot with its default objects.
#include "kits/instruments/plot/IkPlot.h"
#include "platform/gui/Gallery.h"

KOVA_GALLERY_ENTRY(instruments, TIkXYPlot_compressor_transfer, 587, 230) {
    auto* plot = new TIkXYPlot(nullptr, parent);
    plot->SetBounds(0, 0, 587, 230);
    plot->SetUserCanEditObjects(false);
    plot->SetBorderStyle(ibsNone);
    plot->SetTitleVisible(false);
    plot->GetToolBar(0)->SetVisible(false);
    plot->GetDataCursor(0)->SetVisible(false);
    plot->GetLegend(0)->SetVisible(false);
    for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(plot->GetXAxis(0)), static_cast<TIkPlotAxis*>(plot->GetYAxis(0))}) {
        a->SetEnabled(false);
        a->SetMin(-100);
        a->SetSpan(120);
        a->SetDesiredStart(20);
        a->LabelsFont()->SetColor(clYellow);
        a->SetTrackingEnabled(false);
    }
    plot->GetXAxis(0)->SetDesiredIncrement(20);
    plot->GetYAxis(0)->SetDesiredIncrement(10);
    plot->GetDataView(0)->SetLayer(0);
    TIkXYPlotChannel* curve = plot->GetChannel(0);
    curve->SetColor(clWhite);
    curve->SetTraceLineWidth(2);
    TIkXYPlotChannel* point = plot->GetChannel(plot->AddChannel());
    point->SetColor(TColorOf(8421631));
    point->SetTraceLineStyle(iplsDot);
    point->SetTraceLineWidth(5);
    point->SetMarkersVisible(true);
    point->SetMarkersSize(5);
    point->SetMarkersPenWidth(3);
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
