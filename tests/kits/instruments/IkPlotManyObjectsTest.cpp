// Plots of many objects: the worst properties file the reader accepts (every object count at its
// limit) loads and paints; legends that share their row measures within a paint lay out exactly
// as each does alone; and a reference by name that found nothing finds its object once that
// object is added or renamed (a failed lookup is not repeated while the objects stay the same).
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlotDataCursor.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "kits/instruments/plot/IkPlotLimit.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

TEST_F(PlotTest, WorstPropertiesFileLoadsAndPaints) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("worst.ini"));
    QByteArray text = "File Type = Plot Config\r\n";
    const char* kinds[] = {"Channel", "XAxis", "YAxis", "ToolBar", "Legend",
                           "Table", "Label", "DataView", "DataCursor", "Limit"};
    for (const char* kind : kinds)
        text += QByteArray(kind) + "Count = " + QByteArray::number(TIkPlotComponent::MaxFileObjectCount) + "\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TIkPlot plot;
    plot.SetBounds(0, 0, 1070, 600);
    plot.LoadPropertiesFromFile(file);
    const int n = TIkPlotComponent::MaxFileObjectCount;
    EXPECT_EQ(plot.ChannelCount(), n);
    EXPECT_EQ(plot.XAxisCount(), n);
    EXPECT_EQ(plot.YAxisCount(), n);
    EXPECT_EQ(plot.ToolBarCount(), 1);  // tool bars stay: every section goes to tool bar 0
    EXPECT_EQ(plot.LegendCount(), n);
    EXPECT_EQ(plot.TableCount(), n);
    EXPECT_EQ(plot.LabelCount(), n);
    EXPECT_EQ(plot.DataViewCount(), n);
    EXPECT_EQ(plot.DataCursorCount(), n);
    EXPECT_EQ(plot.LimitCount(), n);
    const QImage image = plot.RenderImage();
    // The legend lists the first channels: the first row's name is drawn in the legend's font.
    TIkPlotLegend* legend = plot.GetLegend(0);
    ASSERT_GT(legend->ViewStopIndex(), 0);
    const TRect name = plot.GetChannelCustom(0)->LegendRect();
    ASSERT_FALSE(name.IsEmpty());
    int white = 0;
    for (int y = name.Top; y < name.Bottom; ++y)
        for (int x = name.Left; x < name.Right; ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10);
}

// Four legends over channels of different name lengths: two alike (they share their measures),
// one in a larger font, one wrapping names in a fixed width with every value column shown and a
// bold selected-item font. Each legend's layout after the paint equals its layout run alone.
TEST_F(PlotTest, LegendsSharingMeasuresLayOutAsEachAlone) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 900, 500);
    while (plot.ChannelCount() < 6) plot.AddChannel();
    const char* names[] = {"In", "Output level", "A much longer channel name", "  ", "Gain", "输出电平"};
    for (int i = 0; i < 6; ++i) {
        plot.GetChannelCustom(i)->SetTitleText(QString::fromUtf8(names[i]));
        plot.GetChannel(i)->AddXY(1, 1000.0 * i + 0.125);
    }
    plot.GetChannelCustom(2)->SetUserSelected(true);
    while (plot.LegendCount() < 4) plot.AddLegend();
    plot.GetLegend(2)->Font()->SetSize(14);
    TIkPlotLegend* wrapping = plot.GetLegend(3);
    wrapping->SetChannelNameMaxWidth(6);
    wrapping->SetShowColumnXAxisTitle(true);
    wrapping->SetShowColumnYValue(true);
    wrapping->SetShowColumnYMax(true);
    wrapping->SetColumnTitlesVisible(true);
    wrapping->SelectedItemFont()->SetStyle(TFontStyles(fsBold));
    for (int i = 0; i < 4; ++i) plot.GetLegend(i)->SetZOrder(10 + i);  // side by side, not stacked

    plot.RenderImage();
    struct Layout {
        int itemWidth, maxItemHeight, cols, rows;
        std::vector<int> lefts, tops, heights;
        bool operator==(const Layout&) const = default;
    };
    auto layoutOf = [](const TIkPlotLegend* l) {
        Layout out{l->ItemWidth(), l->MaxItemHeight(), l->ActualWrapColCount(), l->ActualWrapRowCount(), {}, {}, {}};
        for (const TIkPlotLegendItem& it : l->Items()) {
            out.lefts.push_back(it.ALeft);
            out.tops.push_back(it.ATop);
            out.heights.push_back(it.MaxHeight);
        }
        return out;
    };
    std::vector<Layout> painted;
    for (int i = 0; i < 4; ++i) painted.push_back(layoutOf(plot.GetLegend(i)));
    EXPECT_NE(painted[0].itemWidth, painted[2].itemWidth);  // the larger font measures wider
    EXPECT_NE(painted[0].itemWidth, painted[3].itemWidth);
    QImage image(900, 500, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&image);
    for (int i = 0; i < 4; ++i) {
        plot.GetLegend(i)->CalcLayout(&canvas);  // outside a paint: measured alone
        EXPECT_TRUE(layoutOf(plot.GetLegend(i)) == painted[size_t(i)]) << "legend " << i;
    }
}

// A channel, a limit and a data cursor name an object that does not exist yet; each finds it
// once it is added under that name, and again after it is renamed away and back.
TEST_F(PlotTest, ReferenceByNameFindsAnObjectAddedOrRenamedLater) {
    TIkPlot plot;
    TIkPlotChannelCustom* channel = plot.GetChannelCustom(0);
    channel->SetXAxisName(QStringLiteral("Later X"));
    channel->SetYAxisName(QStringLiteral("Later Y"));
    TIkPlotLimit* limit = plot.GetLimit(plot.AddLimit());
    limit->SetXAxisName(QStringLiteral("Later X"));
    TIkPlotDataCursor* cursor = plot.GetDataCursor(0);
    cursor->SetChannelName(QStringLiteral("Later channel"));
    for (int pass = 0; pass < 2; ++pass) {  // asked twice: a miss is kept
        EXPECT_EQ(channel->XAxis(), nullptr);
        EXPECT_EQ(channel->YAxis(), nullptr);
        EXPECT_EQ(limit->XAxis(), nullptr);
        EXPECT_EQ(cursor->GetCursorChannel(), nullptr);
    }
    plot.RenderImage();

    TIkPlotAxis* x = plot.GetXAxis(plot.AddXAxis());
    x->SetName(QStringLiteral("Later X"));
    EXPECT_EQ(channel->XAxis(), x);
    EXPECT_EQ(limit->XAxis(), x);
    EXPECT_EQ(channel->YAxis(), nullptr);

    TIkPlotAxis* y = plot.GetYAxis(plot.AddYAxis());
    EXPECT_EQ(channel->YAxis(), nullptr);
    y->SetName(QStringLiteral("later y"));  // names are matched ignoring case
    EXPECT_EQ(channel->YAxis(), y);

    TIkPlotChannelCustom* target = plot.GetChannelCustom(plot.AddChannel());
    EXPECT_EQ(cursor->GetCursorChannel(), nullptr);
    target->SetName(QStringLiteral("Later channel"));
    EXPECT_EQ(cursor->GetCursorChannel(), target);

    // The referenced axis goes: the reference is lost; a new axis of that name is found.
    plot.DeleteXAxis(plot.XAxisCount() - 1);
    EXPECT_EQ(channel->XAxis(), nullptr);
    TIkPlotAxis* again = plot.GetXAxis(plot.AddXAxis());
    EXPECT_EQ(channel->XAxis(), nullptr);
    again->SetName(QStringLiteral("Later X"));
    EXPECT_EQ(channel->XAxis(), again);
}

}  // namespace
