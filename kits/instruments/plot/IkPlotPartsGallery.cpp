// Gallery entries of the plot's frame objects: a legend, a table, limits, annotations and labels,
// each on a plot with data.
#include "kits/instruments/plot/IkPlot.h"
#include "platform/gui/Gallery.h"

#include <cmath>

namespace {

// A plot with channels of sine waves over 0 ... 100.
TIkPlot* PlotWithData(QWidget* parent, int width, int height, int channels) {
    auto* plot = new TIkPlot(nullptr, parent);
    plot->SetBounds(0, 0, width, height);
    const TColor colours[] = {clRed, clLime, clAqua, clYellow, clFuchsia};
    while (plot->ChannelCount() < channels) plot->AddChannel();
    for (int c = 0; c < channels; ++c) {
        TIkPlotChannel* ch = plot->GetChannel(c);
        // Five colours repeat: channel 5 gets red again.
        ch->SetColor(colours[c % 5]);
        // Adds 101 points, x = 0 … 100. The amplitude shrinks by 8 per channel and the phase moves
        // by 1. For example, channel 0 swings 15 … 85 around 50, and channel 3 swings 39 … 61.
        for (int i = 0; i <= 100; ++i) ch->AddXY(i, 50 + (35 - 8 * c) * std::sin(i / 12.0 + c));
    }
    return plot;
}

}  // namespace

KOVA_GALLERY_ENTRY(instruments, TIkPlotLegend, 560, 240) {
    // Four channels give the legend several rows.
    TIkPlot* plot = PlotWithData(parent, 560, 240, 4);
    plot->SetTitleText(QStringLiteral("Levels"));
    plot->GetChannel(0)->SetTitleText(QStringLiteral("Input 1"));
    plot->GetChannel(1)->SetTitleText(QStringLiteral("Input 2"));
    // A non-Latin title shows the legend drawing wide characters.
    plot->GetChannel(2)->SetTitleText(QStringLiteral("输出 1"));
    plot->GetChannel(2)->SetTraceLineStyle(iplsDash);
    // The fourth channel is marked as the user's selection, so the legend shows it selected.
    plot->GetChannel(3)->SetUserSelected(true);
    TIkPlotLegend* legend = plot->GetLegend(0);
    legend->SetColumnTitlesVisible(true);
    legend->SetShowColumnYValue(true);
    legend->SetShowColumnYMax(true);
    legend->SetBackGroundTransparent(false);
    legend->SetBackGroundColor(TColorOf(0x303030));
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotTable, 560, 240) {
    TIkPlot* plot = PlotWithData(parent, 560, 240, 2);
    plot->SetTitleText(QStringLiteral("Bands"));
    // AddTable returns the new table's index, which GetTable turns into the object.
    TIkPlotTable* table = plot->GetTable(plot->AddTable());
    table->SetZOrder(3);
    const QStringList titles{QStringLiteral("Band"), QStringLiteral("Freq"), QStringLiteral("增益")};
    for (const QString& t : titles) table->AddColumn(t);
    // Each row holds three cells, one per column added above.
    const char* const rows[][3] = {{"1", "100 Hz", "+3.0"}, {"2", "1 kHz", "-2.5"}, {"3", "10 kHz", "+1.0"}};
    for (const auto& row : rows) {
        const int r = table->AddRow();
        // Cells come from plain ASCII literals, so Latin-1 decoding is enough here.
        for (int c = 0; c < 3; ++c) table->SetCell(r, c, QString::fromLatin1(row[c]));
    }
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotLimit, 560, 240) {
    TIkPlot* plot = PlotWithData(parent, 560, 240, 1);
    plot->SetTitleText(QStringLiteral("Limits"));
    // A single horizontal line at 80, with the default style.
    TIkPlotLimit* line = plot->GetLimit(plot->AddLimit());
    line->SetLine1Position(80);
    line->SetLineWidth(2);
    TIkPlotLimit* band = plot->GetLimit(plot->AddLimit());
    // A band between 60 and 75, filled with diagonal hatching.
    band->SetStyle(iplsBandX);
    band->SetLine1Position(60);
    band->SetLine2Position(75);
    band->SetColor(clLime);
    band->SetFillStyle(bsBDiagonal);
    TIkPlotLimit* poly = plot->GetLimit(plot->AddLimit());
    // A polygonal band built from three AddBandElement calls, shown in dark orange.
    poly->SetStyle(iplsPolyBandY);
    poly->SetColor(TColorOf(0x804000));
    poly->AddBandElement(0, 30, 10);
    poly->AddBandElement(30, 40, 15);
    poly->AddBandElement(50, 25, 5);
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotAnnotation, 560, 240) {
    TIkPlot* plot = PlotWithData(parent, 560, 240, 1);
    plot->SetTitleText(QStringLiteral("Annotations"));
    // Each annotation is added to the plot, then given its style and anchor point. The lambda
    // returns it for the style-specific setters.
    auto add = [plot](TIkPlotAnnotationStyle style, double x, double y) {
        TIkPlotAnnotation* a = plot->GetAnnotation(plot->AddAnnotation());
        a->SetStyle(style);
        a->SetX(x);
        a->SetY(y);
        return a;
    };
    TIkPlotAnnotation* text = add(ipasText, 20, 90);
    text->SetText(QStringLiteral("Peak 峰值"));
    TIkPlotAnnotation* box = add(ipasTextBox, 75, 88);
    box->SetText(QStringLiteral("Text box"));
    box->SetOuterMargin(3);
    box->SetBrushColor(clNavy);
    TIkPlotAnnotation* rect = add(ipasRectangle, 35, 30);
    rect->SetWidth(18);
    rect->SetHeight(20);
    rect->SetBrushColor(clBlue);
    TIkPlotAnnotation* ellipse = add(ipasEllipse2, 62, 55);
    ellipse->SetWidth(14);
    ellipse->SetHeight(24);
    // A clear brush leaves the ellipse unfilled, so only its pen outline shows.
    ellipse->SetBrushStyle(bsClear);
    ellipse->SetPenColor(clYellow);
    ellipse->SetPenWidth(2);
    TIkPlotAnnotation* line = add(ipasLine, 5, 10);
    // For a line, X2/Y2 give the second end point, drawn from (5, 10) to (25, 60).
    line->SetX2(25);
    line->SetY2(60);
    line->SetPenColor(clFuchsia);
    // The anchor is (0, 0) because the polygon's shape comes only from the points added below.
    TIkPlotAnnotation* star = add(ipasPolygon, 0, 0);
    star->SetBrushColor(clTeal);
    const double pi = std::acos(-1.0);
    // Visiting pentagon vertices in the order 0, 2, 4, 1, 3 joins every second vertex, which draws
    // a five-pointed star. For k = 0 the point is (87, 35 + 18) = (87, 53).
    for (int k : {0, 2, 4, 1, 3}) star->PolyPointAdd(87 + 9 * std::sin(2 * pi * k / 5), 35 + 18 * std::cos(2 * pi * k / 5));
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotLabel, 560, 240) {
    TIkPlot* plot = PlotWithData(parent, 560, 240, 2);
    plot->SetTitleText(QStringLiteral("Response 响应"));
    TIkPlotLabel* side = plot->GetLabel(plot->AddLabel());
    // A vertical label, used as a side caption for the level axis.
    side->SetHorizontal(false);
    side->SetZOrder(1);
    side->SetCaption(QStringLiteral("Level (dB)"));
    side->Font()->SetSize(10);
    side->Font()->SetColor(clYellow);
    // A picture from the plot's image list under the data view.
    QImage picture(40, 16, QImage::Format_RGB32);
    // The magenta background matches clFuchsia, which is passed below as the key colour.
    picture.fill(QColor(255, 0, 255));
    for (int y = 3; y < 13; ++y)
        for (int x = 2; x < 38; ++x) picture.setPixel(x, y, x < 14 ? qRgb(255, 0, 0) : x < 26 ? qRgb(0, 255, 0) : qRgb(0, 128, 255));
    // Adds the picture to image list 0 with magenta keyed out.
    plot->ImageListAdd(0, picture, clFuchsia);
    TIkPlotLabel* badge = plot->GetLabel(plot->AddLabel());
    badge->SetZOrder(5);
    // The badge shows image 0, the picture just added.
    badge->SetImageListIndex(0);
    badge->SetAlignment(iahRight);
    badge->SetMarginRight(1);
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotToolBar, 620, 240) {
    TIkPlot* plot = PlotWithData(parent, 620, 240, 2);
    plot->SetTitleText(QStringLiteral("Tool bar 工具栏"));
    TIkPlotToolBar* bar = plot->GetToolBar(0);
    bar->SetShowSelectButton(true);
    bar->SetShowPreviewButton(true);
    // Switches the tool bar's zoom mode as if its buttons had been clicked, so the gallery shows
    // them pressed.
    bar->DoButtonClickZoomAxesMode();
    bar->DoButtonClickZoomBox();
    // A second, small and flat tool bar below the data view.
    TIkPlotToolBar* small = plot->GetToolBar(plot->AddToolBar());
    // The second tool bar goes on the opposite side, with small flat buttons.
    small->SetReverseSide(true);
    small->SetSmallButtons(true);
    small->SetFlatButtons(true);
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlot_default, 560, 260) {
    TIkPlot* plot = PlotWithData(parent, 560, 260, 2);
    plot->SetTitleText(QStringLiteral("Plot 图表"));
    return plot;
}

KOVA_GALLERY_ENTRY(instruments, TIkPlotDataCursor, 560, 240) {
    TIkPlot* plot = PlotWithData(parent, 560, 240, 2);
    plot->SetTitleText(QStringLiteral("Cursor 光标"));
    // Uses the plot's existing first cursor rather than adding one.
    TIkPlotDataCursor* period = plot->GetDataCursor(0);
    // A delta-X cursor measures between its two pointers, here at 20 and 70.
    period->SetStyle(ipcsDeltaX);
    period->SetPointer1Position(20);
    period->SetPointer2Position(70);
    period->SetHintPosition(80);
    period->SetVisible(true);
    TIkPlotDataCursor* value = plot->GetDataCursor(plot->AddDataCursor());
    // A cursor follows a channel by its name, here the second channel's.
    value->SetChannelName(plot->GetChannel(1)->Name());
    value->SetPointer1Position(45);
    value->SetHintPosition(25);
    value->SetVisible(true);
    return plot;
}
