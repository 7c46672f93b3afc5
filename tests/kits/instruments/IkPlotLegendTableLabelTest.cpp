// The plot's legend, table and labels: the legend's wrap and scroll layout measured against the
// canvas's own font metrics, its bounds on degenerate settings, the table through its cell and
// column operations, and labels (the title among them) as drawn, pictures from image lists too.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotMouseSupport.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include "kits/instruments/base/IkUtils.h"

#include <QTest>

using iktest::Px;

namespace {

// A canvas to run layouts on, with the metrics of a font.
struct Metrics {
    // The image only gives the canvas a device to measure and lay out on. The tests run CalcLayout
    // on this canvas, so the layouts it produces use this font's metrics.
    QImage image{600, 400, QImage::Format_RGB32};
    TCanvas canvas{&image};
    int w0 = 0, h0 = 0;
    // Copies the font into the canvas before measuring, so that w0 and h0 are the width and height
    // of "0" in that font. The tests express their expected margins, spacings and row pitches in
    // these two units.
    explicit Metrics(const TFont* font) {
        canvas.Font()->Assign(font);
        w0 = canvas.TextWidth(QStringLiteral("0"));
        h0 = canvas.TextHeight(QStringLiteral("0"));
    }
};

// std::nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
// even: 3.5 becomes 4 and 2.5 becomes 2. The tests use it to turn fractional multiples of h0 or w0
// into expected pixel counts.
int Round(double v) { return int(std::nearbyint(v)); }

// Yellow axis labels, so that white pixels near the title are the title's.
void YellowAxisLabels(TIkPlotComponent* plot) {
    // The title is drawn in white, and ColourBox counts white pixels in the title's rectangle.
    // Yellow axis labels keep those labels out of that count.
    plot->GetXAxis(0)->LabelsFont()->SetColor(clYellow);
    plot->GetYAxis(0)->LabelsFont()->SetColor(clYellow);
}

// Only adds channels, never removes any, so a plot that already has `total` or more is left as it
// is. A new plot already has channel 0, as the tests use GetChannel(0) without adding one.
void AddChannels(TIkPlotComponent* plot, int total) {
    while (plot->ChannelCount() < total) plot->AddChannel();
}

// The bounding box of the pixels of one colour inside a rectangle (empty when there are none).
QRect ColourBox(const QImage& img, const TRect& r, TColor c) {
    // A default QRect is null, and uniting a null rect with another gives the other, so the first
    // matching pixel starts the box. The scan is clamped to the image and treats Right and Bottom
    // as exclusive: TRect(10, 5, 13, 7) tests x 10..12 and y 5..6.
    QRect box;
    for (int y = std::max(0, r.Top); y < std::min(img.height(), r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(img.width(), r.Right); ++x)
            if (Px(img, x, y) == c) box = box.united(QRect(x, y, 1, 1));
    return box;
}

}  // namespace

// ---------------------------------------------------------------- legend

TEST_F(PlotTest, VerticalLegendWithMoreChannelsThanRoomScrollsOneRowAtATime) {
    TIkXYPlot plot;
    AddChannels(&plot, 12);
    TIkPlotLegend* legend = plot.GetLegend(0);
    Metrics m(legend->Font());
    // Row spacing is a quarter of h0, rounded. The top and bottom margins are one h0 each. With h0
    // = 16: rs = 4, and the rectangle is 16 + 8·16 + 7·4 + 8 + 16 = 196 high. A ninth row would
    // need 20 more pixels than eight rows, but the extra h0/2 gives only 8.
    const int rs = Round(m.h0 * 0.25), mt = m.h0, mb = m.h0;
    // Room for exactly 8 rows (and not quite a ninth).
    legend->SetDrawRect(TRect(300, 10, 400, 10 + mt + 8 * m.h0 + 7 * rs + m.h0 / 2 + mb));
    legend->CalcLayout(&m.canvas);
    EXPECT_EQ(legend->ActualWrapColCount(), 1);
    EXPECT_EQ(legend->ActualWrapRowCount(), 8);
    EXPECT_EQ(legend->ViewStopIndex(), 7);
    // ARow counts from 1, so the eighth item, index 7, is in row 8.
    EXPECT_EQ(legend->Items()[7].ARow, 8);
    // Rows step by one row height plus the row spacing from the top of the items rectangle.
    EXPECT_EQ(legend->Items()[7].ATop, legend->ItemsRect().Top + 7 * (m.h0 + rs));
    EXPECT_TRUE(legend->UpButton()->Visible());
    EXPECT_TRUE(legend->DownButton()->Visible());
    EXPECT_FALSE(legend->UpButton()->Enabled());
    EXPECT_TRUE(legend->DownButton()->Enabled());
    // The required width is the item width, plus one "0" on each side, plus 25 pixels for the
    // scroll buttons.
    EXPECT_EQ(legend->GetRequiredWidth(&m.canvas), legend->ItemWidth() + 2 * m.w0 + 25);
    // The layout is recalculated after each scroll before the index is read. The start advances
    // one per step to 6, past 12 − 8 = 4. The stop index stays clamped at 11, the last item, so
    // the last steps show fewer than eight items.
    for (int step = 1; step <= 6; ++step) {
        legend->ScrollDown();
        legend->CalcLayout(&m.canvas);
        EXPECT_EQ(legend->ViewStartIndex(), std::min(step, 11));
    }
    EXPECT_EQ(legend->ViewStopIndex(), 11);
    EXPECT_FALSE(legend->DownButton()->Enabled());
    EXPECT_TRUE(legend->UpButton()->Enabled());
    // Once all fit again the scroll position returns to the top.
    for (int i = 8; i < 12; ++i) plot.GetChannel(i)->SetVisibleInLegend(false);
    legend->CalcLayout(&m.canvas);
    EXPECT_EQ(legend->ViewStartIndex(), 0);
    EXPECT_FALSE(legend->DownButton()->Visible());
}

TEST_F(PlotTest, HorizontalLegendWrapsFourChannelsIntoTwoColumnsOfTwo) {
    TIkXYPlot plot;
    AddChannels(&plot, 4);
    TIkPlotLegend* legend = plot.GetLegend(0);
    legend->SetHorizontal(true);
    legend->SetWrapColAutoCountEnabled(true);
    legend->SetWrapColSpacingAuto(false);
    Metrics m(legend->Font());
    // This first, wide layout only gives ItemWidth a value to size the real rectangle from.
    legend->SetDrawRect(TRect(0, 0, 2000, 300));
    legend->CalcLayout(&m.canvas);
    // With automatic wrap spacing off, the expected spacing between wrap columns is two "0"
    // heights, rounded.
    const int iw = legend->ItemWidth(), ws = Round(m.h0 * 2.0);
    // Room for three wrap columns beside the 25 pixels of the scroll buttons.
    const int inner = 3 * (iw + ws) - ws + 25 + 2;
    legend->SetDrawRect(TRect(0, 0, inner + 2 * m.w0, 300));
    legend->CalcLayout(&m.canvas);
    EXPECT_EQ(legend->ActualWrapColCount(), 2);
    EXPECT_EQ(legend->ActualWrapRowCount(), 2);
    ASSERT_EQ(legend->ColumnLefts().size(), 2u);
    // Column lefts step by one item width plus the wrap spacing.
    EXPECT_EQ(legend->ColumnLefts()[1] - legend->ColumnLefts()[0], iw + ws);
    // ACol and ARow count from 1. The third item opening column 2 means items fill a column top to
    // bottom before moving to the next.
    EXPECT_EQ(legend->Items()[2].ACol, 2);
    EXPECT_EQ(legend->Items()[2].ARow, 1);
    EXPECT_FALSE(legend->DownButton()->Visible());
    // RowSpacing is the other name of WrapRowSpacingMin.
    legend->SetRowSpacing(0.75);
    EXPECT_EQ(legend->WrapRowSpacingMin(), 0.75);
    legend->SetWrapRowSpacingMin(0.5);
    EXPECT_EQ(legend->RowSpacing(), 0.5);
}

TEST_F(PlotTest, LegendLayoutStaysBoundedOnZeroMaximaAndNegativeSpacings) {
    struct Case {
        const char* name;
        std::function<void(TIkPlotLegend*)> set;
    };
    // Each case makes one odd setting, and the comma expressions run their setters left to right.
    // The plot is rendered first, then laid out again in a rectangle 30 pixels wide and 1 high.
    const std::vector<Case> cases{
        {"no wrap columns", [](TIkPlotLegend* l) { l->SetWrapColAutoCountEnabled(true), l->SetWrapColAutoCountMax(0); }},
        {"negative wrap columns", [](TIkPlotLegend* l) { l->SetWrapColAutoCountMax(-4); }},
        {"negative row spacing", [](TIkPlotLegend* l) { l->SetRowSpacing(-1); }},
        {"row spacing cancelling a row", [](TIkPlotLegend* l) { l->SetRowSpacing(-40); }},
        {"negative wrap spacing, horizontal",
         [](TIkPlotLegend* l) { l->SetHorizontal(true), l->SetWrapColSpacingMin(-50), l->SetWrapColAutoCountEnabled(true); }},
        {"no rows, fixed", [](TIkPlotLegend* l) { l->SetWrapRowAutoCountMax(0), l->SetWrapRowDesiredCount(-2); }},
        {"auto row spacing, one pixel high", [](TIkPlotLegend* l) { l->SetWrapRowSpacingAuto(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIkXYPlot plot;
        plot.SetBounds(0, 0, 400, 200);
        AddChannels(&plot, 7);
        c.set(plot.GetLegend(0));
        // RenderImage lays the legend out inside the 400 x 200 plot. The expectations below hold
        // the counts to at least one and the row spacing to no less than zero.
        plot.RenderImage();
        TIkPlotLegend* legend = plot.GetLegend(0);
        EXPECT_GE(legend->ActualWrapColCount(), 1);
        EXPECT_GE(legend->ActualWrapRowCount(), 1);
        EXPECT_GE(legend->RowSpacingPixels(), 0);
        Metrics m(legend->Font());
        // One pixel is less than any row. The layout must still leave the stop index no lower than
        // the start index.
        legend->SetDrawRect(TRect(0, 0, 30, 1));
        legend->CalcLayout(&m.canvas);
        EXPECT_GE(legend->ViewStopIndex(), legend->ViewStartIndex());
    }
}

TEST_F(PlotTest, LegendShowsEachChannelsSampleAndNameAndAClickSelectsIt) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 420, 220);
    AddChannels(&plot, 3);
    const TColor colours[] = {clRed, clLime, clAqua};
    for (int i = 0; i < 3; ++i) {
        plot.GetChannel(i)->SetColor(colours[i]);
        plot.GetChannel(i)->AddXY(0, 10 * i);
        plot.GetChannel(i)->AddXY(100, 30 + 20 * i);
    }
    plot.GetChannel(0)->SetTitleText(QStringLiteral("Input"));
    // A title of only spaces gives the default name, "Channel 2" for index 1, numbered from 1. Its
    // pixels still need to reach the light count below.
    plot.GetChannel(1)->SetTitleText(QStringLiteral("   "));
    plot.GetChannel(2)->SetTitleText(QStringLiteral("输出电平"));
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_legend"));
    TIkPlotLegend* legend = plot.GetLegend(0);
    EXPECT_EQ(legend->NameText(plot.GetChannel(1)), "Channel 2");
    ASSERT_EQ(legend->Items().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TIkPlotLegendItem& it = legend->Items()[size_t(i)];
        const int middle = it.ATop + legend->MaxItemHeight() / 2;
        // The line sample: LineColumnHeight 3 draws 4 pixel rows in the channel's colour.
        int rows = 0;
        // Scans seven rows centred on the item's middle, six pixels into the sample, counting
        // pixels of exactly the channel's colour.
        for (int y = middle - 3; y <= middle + 3; ++y) rows += Px(img, it.ALeft + 6, y) == colours[i];
        EXPECT_EQ(rows, 4) << i;
        // The name in the legend's white font (Chinese text is smoothed, so light, not only
        // pure white, pixels count).
        const TRect name = plot.GetChannel(i)->LegendRect();
        int light = 0;
        for (int y = name.Top; y < name.Bottom; ++y)
            for (int x = name.Left; x < name.Right; ++x) light += qGray(img.pixel(x, y)) >= 200;
        EXPECT_GT(light, 10) << i;
    }
    // A click on a name selects that channel: its name gets the yellow selection background.
    const TRect r = plot.GetChannel(2)->LegendRect();
    // The click lands three pixels inside the name's left edge, at its vertical middle. The legend
    // is expected to select that channel.
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(r.Left + 3, (r.Top + r.Bottom) / 2));
    EXPECT_TRUE(plot.GetChannel(2)->UserSelected());
    img = plot.RenderImage();
    // After the repaint, channel 2's name rectangle holds a yellow run over 5 pixels wide, and
    // channel 0's holds none.
    EXPECT_GT(ColourBox(img, plot.GetChannel(2)->LegendRect(), clYellow).width(), 5);
    EXPECT_TRUE(ColourBox(img, plot.GetChannel(0)->LegendRect(), clYellow).isEmpty());
}

TEST_F(PlotTest, LegendScrollButtonsPageThroughTheWidget) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 400, 160);
    AddChannels(&plot, 15);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.ReCalcLayout();
    TIkPlotLegend* legend = plot.GetLegend(0);
    ASSERT_TRUE(legend->DownButton()->Visible());
    // The number of items visible before any scroll, from the index of the last one shown.
    const int shown = legend->ViewStopIndex() + 1;
    ASSERT_LT(shown, 15);
    const QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_legend_scroll"));
    // The down button's face and its black arrow.
    const TRect d = legend->DownButton()->DrawRect();
    // The centre of the down button is the arrow, drawn black.
    EXPECT_EQ(Px(img, (d.Left + d.Right) / 2, (d.Top + d.Bottom) / 2), clBlack);
    int clicks = 0;
    // Caps the loop at 40 clicks so a button that never disables cannot loop forever. Each click
    // is followed by a relayout, and the start index must equal the number of clicks so far.
    while (legend->DownButton()->Enabled() && clicks < 40) {
        const TRect b = legend->DownButton()->DrawRect();
        QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
        plot.ReCalcLayout();
        ++clicks;
        EXPECT_EQ(legend->ViewStartIndex(), clicks);
    }
    // Reaching the end takes 15 − shown clicks. With 6 shown, 9 clicks bring the start to 9 and
    // the stop to 14.
    EXPECT_EQ(clicks, 15 - shown);
    EXPECT_EQ(legend->ViewStopIndex(), 14);
    const TRect u = legend->UpButton()->DrawRect();
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint((u.Left + u.Right) / 2, (u.Top + u.Bottom) / 2));
    plot.ReCalcLayout();
    // One click on the up button moves the start back by a single item.
    EXPECT_EQ(legend->ViewStartIndex(), clicks - 1);
}

TEST_F(PlotTest, FrameObjectsDeclareTheirStartingValuesAsDefaults) {
    TIkXYPlot plot;
    plot.AddTable();
    plot.AddLimit();
    plot.AddAnnotation();
    plot.AddLegend();
    // What differs besides the place the plot gives an object (its ZOrder, the title's margin):
    // only fonts, whose own declared defaults are those of any font.
    auto differing = [](const QObject* o) {
        QStringList out = CheckDeclaredDefaults(o);
        out.removeAll(QStringLiteral("ZOrder"));
        out.removeAll(QStringLiteral("MarginBottom"));
        return out;
    };
    // Legend 1 is the one AddLegend made, not the plot's own legend 0.
    EXPECT_EQ(differing(plot.GetLegend(1)),
              (QStringList{"SelectedItemFont.Color", "Font.Color", "ColumnTitlesFont.Color", "ColumnTitlesFont.Style"}));
    EXPECT_EQ(differing(plot.GetTable(0)),
              (QStringList{"DataFont.Color", "DataFont.Style", "ColumnTitlesFont.Color", "ColumnTitlesFont.Style"}));
    EXPECT_EQ(differing(plot.GetLimit(0)), QStringList());
    // The plot gives a new annotation its default font (white).
    EXPECT_EQ(differing(plot.GetAnnotation(0)), QStringList{"Font.Color"});
    EXPECT_EQ(differing(plot.GetLabel(0)), (QStringList{"Font.Color", "Font.Height", "Font.Name", "Font.Style"}));
}

// ---------------------------------------------------------------- table

TEST_F(PlotTest, TableWithoutRowsOrColumnsTakesNoRoom) {
    TIkXYPlot plot;
    TIkPlotTable* table = plot.GetTable(plot.AddTable());
    Metrics m(table->DataFont());
    table->SetDrawRect(TRect(0, 0, 300, 300));
    // A table needs both rows and columns to take width. Columns without rows, rows without
    // columns and neither all give 0.
    EXPECT_EQ(table->GetRequiredWidth(&m.canvas), 0);
    table->AddColumn(QStringLiteral("A"));
    EXPECT_EQ(table->GetRequiredWidth(&m.canvas), 0);
    table->RemoveAllColumns();
    table->AddRow();
    EXPECT_EQ(table->GetRequiredWidth(&m.canvas), 0);
}

TEST_F(PlotTest, TableCellsColumnsAndPaging) {
    TIkXYPlot plot;
    TIkPlotTable* table = plot.GetTable(plot.AddTable());
    const int name = table->AddColumn(QStringLiteral("Band"));
    const int gain = table->AddColumn(QStringLiteral("Gain"));
    for (int r = 0; r < 10; ++r) {
        // AddRow returns the index of the row it adds, here 0 to 9 in turn.
        EXPECT_EQ(table->AddRow(), r);
        table->SetCell(r, name, QStringLiteral("B%1").arg(r));
        // The gains run from −5 dB to 4 dB, so row 3 holds "-2 dB".
        table->SetCell(r, gain, QStringLiteral("%1 dB").arg(r - 5));
    }
    EXPECT_EQ(table->Cell(3, gain), "-2 dB");
    // There are 10 rows and 2 columns. Row 10, column 2 and row −1 are each out of range, and the
    // table throws std::out_of_range for them.
    EXPECT_THROW(table->SetCell(10, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(table->SetCell(0, 2, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(table->Cell(-1, 0), std::out_of_range);

    Metrics title(table->ColumnTitlesFont());
    Metrics data(table->DataFont());
    table->SetDrawRect(TRect(0, 0, 400, 1000));
    table->CalcLayout(&data.canvas);
    // An auto-sized column is its widest text plus one "0" and the spacing.
    const int cellW = data.canvas.TextWidth(QStringLiteral("-5 dB")) + Round(data.w0 * 2.0) + data.w0;
    const int titleW = title.canvas.TextWidth(QStringLiteral("Gain")) + Round(title.w0 * 2.0) + title.w0;
    EXPECT_EQ(table->Column(gain).WidthPixels, std::max(cellW, titleW));
    EXPECT_EQ(table->RowDisplayStopIndex(), 9);
    // A fixed width in widths of "0".
    table->SetColumnWidth(name, 6);
    table->CalcLayout(&data.canvas);
    // A fixed width counts in "0" widths of the data font, and setting one turns AutoSize off.
    EXPECT_EQ(table->Column(name).WidthPixels, 6 * data.w0);
    EXPECT_FALSE(table->Column(name).AutoSize);

    // Three rows at a time, paged to the end.
    table->SetRowsMax(3);
    table->CalcLayout(&data.canvas);
    EXPECT_TRUE(table->DownButton()->Visible());
    EXPECT_EQ(table->RowDisplayStopIndex(), 2);
    // Twelve scrolls are more than the end needs. The start stops at 10 − 3 = 7, showing rows 7 to
    // 9, and the down button is disabled.
    for (int i = 0; i < 12; ++i) {
        table->ScrollDown();
        table->CalcLayout(&data.canvas);
    }
    EXPECT_EQ(table->RowDisplayStartIndex(), 7);
    EXPECT_EQ(table->RowDisplayStopIndex(), 9);
    EXPECT_FALSE(table->DownButton()->Enabled());
}

TEST_F(PlotTest, TableDrawsItsGridTitlesAndCells) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 480, 220);
    plot.GetChannel(0)->AddXY(0, 20);
    plot.GetChannel(0)->AddXY(100, 80);
    TIkPlotTable* table = plot.GetTable(plot.AddTable());
    table->AddColumn(QStringLiteral("Band"));
    table->AddColumn(QStringLiteral("增益"));
    for (int r = 0; r < 3; ++r) {
        table->AddRow();
        table->SetCell(r, 0, QStringLiteral("Low %1").arg(r));
        table->SetCell(r, 1, QStringLiteral("%1 dB").arg(r * 3));
    }
    // A wide text in the second column. The check below looks for white text across more than a
    // third of that column's width in this row.
    table->SetCell(2, 1, QStringLiteral("WWWWWW"));
    const QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_table"));
    const TRect g = table->GridRect();
    ASSERT_GT(g.Width(), 20);
    // Grey background, white grid lines, aqua titles, white cell text.
    EXPECT_EQ(Px(img, g.Left + 2, table->TitleRect().Bottom + 2), TColorOf(8421504));
    EXPECT_EQ(Px(img, g.Left, (g.Top + g.Bottom) / 2), clWhite);
    EXPECT_FALSE(ColourBox(img, table->TitleRect(), TColorOf(16776960)).isEmpty());
    const int w0 = table->Column(0).WidthPixels;
    // The top of the third data row, two row heights below the titles.
    const int top = table->TitleRect().Bottom + 2 * table->RowHeight();
    // Stays two pixels clear of the grid lines on the left and top, and one on the right and
    // bottom, so that only cell text counts as white.
    const QRect text = ColourBox(img, TRect(g.Left + w0 + 2, top + 2, g.Right - 1, top + table->RowHeight() - 1), clWhite);
    EXPECT_GT(text.width(), table->Column(1).WidthPixels / 3);
}

// ---------------------------------------------------------------- labels

TEST_F(PlotTest, TitleShowsTitleTextCentredOverThePlot) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 400, 220);
    plot.GetChannel(0)->AddXY(0, 10);
    plot.GetChannel(0)->AddXY(100, 90);
    plot.SetTitleText(QStringLiteral("Level"));
    plot.GetToolBar(0)->SetVisible(false);  // its pictures hold white pixels too
    YellowAxisLabels(&plot);
    QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_title"));
    const TRect r = plot.GetLabel(0)->DrawRect();
    const QRect shortBox = ColourBox(img, r, clWhite);
    ASSERT_FALSE(shortBox.isEmpty());
    // The white text's centre must lie within 3 pixels of the centre of the label's rectangle.
    EXPECT_NEAR(shortBox.center().x(), (r.Left + r.Right) / 2, 3);
    plot.SetTitleText(QStringLiteral("Level over time 电平"));
    img = plot.RenderImage();
    const QRect longBox = ColourBox(img, plot.GetLabel(0)->DrawRect(), clWhite);
    // The longer title must give a box more than twice as wide, so its width follows the text and
    // is not fixed.
    EXPECT_GT(longBox.width(), shortBox.width() * 2);
    // Left-aligned with a margin of two "0" widths.
    TIkPlotLabel* title = plot.GetLabel(0);
    title->SetAlignment(iahLeft);
    title->SetMarginLeft(2);
    img = plot.RenderImage();
    Metrics m(title->Font());
    // With left alignment and a margin of 2, the text starts two "0" widths in from the
    // rectangle's left edge, give or take 2 pixels.
    EXPECT_NEAR(ColourBox(img, title->DrawRect(), clWhite).left(), title->DrawRect().Left + 2 * m.w0, 2);
    // Hidden, the row is given up and nothing is written.
    plot.SetTitleVisible(false);
    img = plot.RenderImage();
    // With the title hidden, the strip at the top of the plot holds no white pixels.
    EXPECT_TRUE(ColourBox(img, TRect(10, 0, 380, 12), clWhite).isEmpty());
}

TEST_F(PlotTest, LabelShowsAPictureOfAnImageListAndFallsBackToItsCaption) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 400, 220);
    // A red square on a fuchsia ground: the bottom-left pixel's colour is transparent.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    for (int y = 4; y < 16; ++y)
        for (int x = 5; x < 25; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    // Adds the picture to image list 1, with clFuchsia passed as a third argument.
    plot.ImageListAdd(1, picture, clFuchsia);
    YellowAxisLabels(&plot);
    TIkPlotLabel* title = plot.GetLabel(0);
    title->SetImageListIndex(1);
    title->SetImageIndex(0);
    QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_label_picture"));
    TRect r = title->DrawRect();
    EXPECT_GE(r.Height(), 20);
    // (x0, y0) is where the 30 x 20 picture should start: centred across the label, below its top
    // margin. (x0 + 15, y0 + 10) lies in the red square, and (x0 + 1, y0 + 1) lies on the fuchsia
    // ground, which must not show.
    const int x0 = (r.Left + r.Right) / 2 - 15, y0 = r.Top + title->MarginTopPixels();
    EXPECT_EQ(Px(img, x0 + 15, y0 + 10), clRed);
    EXPECT_NE(Px(img, x0 + 1, y0 + 1), clFuchsia);
    EXPECT_TRUE(ColourBox(img, r, clFuchsia).isEmpty());
    EXPECT_TRUE(ColourBox(img, r, clWhite).isEmpty());
    // An index past the list's end draws the caption instead.
    title->SetImageIndex(99);
    img = plot.RenderImage();
    r = title->DrawRect();
    EXPECT_TRUE(ColourBox(img, r, clRed).isEmpty());
    EXPECT_FALSE(ColourBox(img, r, clWhite).isEmpty());
    // A list other than 0-2 too.
    title->SetImageIndex(0);
    // With list 3 chosen, no red picture is drawn in the label's rectangle.
    title->SetImageListIndex(3);
    EXPECT_TRUE(ColourBox(plot.RenderImage(), title->DrawRect(), clRed).isEmpty());
    // The label's own picture comes first; its bottom-left pixel's colour is transparent.
    title->SetImageListIndex(1);
    // A 12 x 12 lime picture with a blue square at x and y 3..8, which is 6 pixels wide. The lime
    // ground must not show. Once this picture is set, the red list picture must not show either.
    TBitmap own(12, 12);
    own.MutableImage().fill(QColor(0, 255, 0));
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 9; ++x) own.MutableImage().setPixel(x, y, qRgb(0, 0, 255));
    title->SetImage(&own);
    img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_label_own_picture"));
    r = title->DrawRect();
    EXPECT_EQ(ColourBox(img, r, clBlue).width(), 6);
    EXPECT_TRUE(ColourBox(img, r, clLime).isEmpty());
    EXPECT_TRUE(ColourBox(img, r, clRed).isEmpty());
    // Loading from a file that cannot be opened throws. ImageClear then removes the label's own
    // picture, and the red list picture shows again.
    EXPECT_ANY_THROW(title->ImageLoadFromFile(QStringLiteral("/nonexistent/picture.png")));
    title->ImageClear();
    EXPECT_EQ(title->Image(), nullptr);
    EXPECT_FALSE(ColourBox(plot.RenderImage(), title->DrawRect(), clRed).isEmpty());
}

TEST_F(PlotTest, LabelMarginsAndVerticalAlignment) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 400, 300);
    TIkPlotLabel* label = plot.GetLabel(plot.AddLabel());
    label->SetCaption(QStringLiteral("Gain"));
    label->SetMarginTop(0.5);
    Metrics m(label->Font());
    // h is the height of a text block of "0". The expected values below are built from it.
    const int h = TextBlockHeight(&m.canvas, QStringLiteral("0"));
    // For a horizontal label, the required width is its text block height plus half an h for the
    // top margin and a quarter h below, each rounded. With h = 16, that is the text block height
    // plus 8 + 4.
    EXPECT_EQ(label->GetRequiredWidth(&m.canvas),
              TextBlockHeight(&m.canvas, QStringLiteral("Gain")) + Round(h * 0.5) + Round(h * 0.25));
    EXPECT_EQ(label->MarginTopPixels(), Round(h * 0.5));
    // A vertical label aligned left starts its text just above its bottom edge.
    label->SetHorizontal(false);
    label->SetZOrder(1);  // a row of its own, outside the Y axis
    label->SetAlignment(iahLeft);
    const QImage img = kovatest::RenderAndSave(&plot, QStringLiteral("ik_plot_label_vertical"));
    const TRect r = label->DrawRect();
    const QRect box = ColourBox(img, r, clWhite);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.height(), box.width());
    // A vertical, left-aligned label's text ends within 6 pixels of the bottom of its rectangle.
    EXPECT_NEAR(box.bottom(), r.Bottom, 6);
    // Clearing a picture it does not have changes nothing.
    const long long n = plot.InvalidationCount();
    clock.advance(100);
    label->ImageClear();
    EXPECT_EQ(plot.InvalidationCount(), n);
}
