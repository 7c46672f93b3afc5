// Channels: the transfer curve's refresh cycle, running statistics, axis binding by name, axis
// tracking of new points, store replacement, array adds, and the drawing primitives (join order,
// null breaks and empty bridges, clipping, marker shapes, reversed axes) on a real canvas.
#include <gtest/gtest.h>

#include "IkFakeOpc.h"
#include "IkTestSupport.h"
#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"
#include "platform/gui/WindowDefinition.h"

#include <QImage>
#include <cmath>

namespace {

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// A plot stand-in: one X and one Y axis of -100..20 on a 400 x 300 picture, 3 pixels a unit
// across (X -100 at pixel 20, 20 at 380) and 2 pixels a unit up (Y -100 at 260, 20 at 20).
struct Plot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotDataView view{this, Nop(), Nop(), Nop(), Nop()};
    QImage img{400, 300, QImage::Format_RGB32};
    TCanvas canvas{&img};
    Plot() {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(&x), static_cast<TIkPlotAxis*>(&y)}) {
            a->SetMin(-100);
            a->SetSpan(120);
            a->SetTrackingEnabled(false);
        }
        x.SetDrawRect(TRect(20, 260, 380, 290));
        y.SetDrawRect(TRect(0, 20, 20, 260));
        view.SetDrawRect(TRect(20, 20, 380, 260));
        x.CalcScaleRect(&canvas);
        y.CalcScaleRect(&canvas);
        img.fill(Qt::black);
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return {const_cast<TIkPlotYAxis*>(&y)}; }
    TIkPlotDataView* PlotFirstDataView() const override { return const_cast<TIkPlotDataView*>(&view); }
    QRgb At(int px, int py) const { return img.pixel(px, py) & 0xFFFFFF; }
    // Whether the colour is anywhere within one pixel of (px, py): lines are probed near their
    // mathematical course, not at the exact pixel the line rules pick.
    bool Near(int px, int py, QRgb colour) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(px + dx, py + dy) == colour) return true;
        return false;
    }
};

// The change count lives in a base made before the channel: the channel's constructor already
// reports changes.
struct ChangeCount {
    int changes = 0;
};

// An XY channel that records the segments it is asked to draw and counts its changes.
struct Channel : ChangeCount, TIkXYPlotChannel {
    explicit Channel(Plot* p)
        : TIkXYPlotChannel(p, TNotifyEvent([count = static_cast<ChangeCount*>(this)](QObject*) { ++count->changes; }),
                           Nop(), Nop(), Nop()) {
        SetXAxisName("X-Axis 1");
        SetYAxisName("y-axis 1");  // names are matched ignoring case
    }
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
    void DrawSegment(TCanvas* c, bool reversed, bool percent, double x0, double y0, double x1, double y1) override {
        segments.push_back({x0, y0, x1, y1});
        TIkXYPlotChannel::DrawSegment(c, reversed, percent, x0, y0, x1, y1);
    }
    void Paint(Plot& p) {
        segments.clear();
        PrepareDraw();
        if (CanDraw()) Draw(&p.canvas, TColor(0));
    }
};

constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000;

}  // namespace

TEST(IkPlotChannel, TransferCurveRefreshCycle) {
    Plot p;
    Channel c(&p);
    c.SetColor(TColor(0xFFFFFF));
    for (double v : {20.0, -30.0, -100.0}) c.AddXY(v, v);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.RunningCount(), 3);
    // The program's refresh: delete the whole count (a clear), then three new points.
    c.DeletePoints(3);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.RunningCount(), 0);
    EXPECT_EQ(c.RunningXMax(), -1e300);
    EXPECT_EQ(c.RunningYMin(), 1e300);
    EXPECT_EQ(c.DrawStartIndex(), -1);
    EXPECT_EQ(c.DrawStopIndex(), -1);
    c.Paint(p);
    EXPECT_FALSE(c.CanDraw());  // an empty channel draws nothing
    c.AddXY(20, 5);
    c.AddXY(-30, -30);
    c.AddXY(-100, -100);
    EXPECT_EQ(c.Count(), 3);
    // Joined in the order added, whatever the X values.
    c.Paint(p);
    ASSERT_EQ(c.segments.size(), 2u);
    EXPECT_EQ(c.segments[0].x0, 20);
    EXPECT_EQ(c.segments[0].x1, -30);
    EXPECT_EQ(c.segments[1].x1, -100);
    EXPECT_TRUE(p.Near(378, 51, kWhite));   // next to (20, 5), the end pixel left out
    EXPECT_TRUE(p.Near(230, 120, kWhite));  // (-30, -30)
    EXPECT_TRUE(p.Near(125, 190, kWhite));  // on the second segment at X -65, Y -65
    // Deleting nothing from an empty channel clears it; deleting one raises the store's error.
    c.Clear();
    EXPECT_NO_THROW(c.DeletePoints(0));
    EXPECT_EQ(iktest::ErrorOf([&] { c.DeletePoints(1); }), "Delete size out of Range");
    // A partial delete keeps the statistics as they were.
    for (double v : {1.0, 2.0, 3.0}) c.AddXY(v, v);
    c.DeletePoints(1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.RunningCount(), 3);
    EXPECT_EQ(c.XFirst(), 2);
    EXPECT_EQ(c.YLast(), 3);
}

TEST(IkPlotChannel, StatisticsSkipNullAndEmptyPoints) {
    Plot p;
    Channel c(&p);
    EXPECT_EQ(c.XFirst(), -1);
    EXPECT_EQ(c.IndexLast(), -1);
    c.AddXY(1, 10);
    c.AddNull();
    c.AddEmpty();
    c.AddXY(3, -10);
    c.AddPoint(100, 100, true, false);  // a null point through the normal path
    EXPECT_EQ(c.RunningCount(), 2);
    EXPECT_EQ(c.RunningXMean(), 2);
    EXPECT_EQ(c.RunningYMax(), 10);
    EXPECT_EQ(c.GetXMax(), 3);
    EXPECT_EQ(c.GetYMin(), -10);
    EXPECT_EQ(c.GetYMean(), 0);
    c.ReCalcRunningMinMaxMean();
    EXPECT_EQ(c.RunningXMin(), 1);
    EXPECT_EQ(c.RunningCount(), 2);
    // Sums in extended precision: a large offset does not swallow the small values.
    Channel big(&p);
    big.AddXY(1e17, 0);
    big.AddXY(3, 0);
    big.AddXY(-1e17, 0);
    EXPECT_EQ(big.GetXMean(), 1);
    // Only null points: no valid maximum.
    Channel nulls(&p);
    nulls.AddNull();
    EXPECT_EQ(nulls.GetXMax(), -1e300);
    EXPECT_EQ(nulls.GetXMean(), 0);
}

TEST(IkPlotChannel, AxisBindingFollowsRenameAndRemoval) {
    Plot p;
    Channel c(&p);
    // Not looked up yet: a rename is not followed.
    p.x.SetName("Time");
    c.NotificationRename(&p.x);
    EXPECT_EQ(c.XAxisName(), "X-Axis 1");
    EXPECT_EQ(c.XAxis(), nullptr);
    c.SetXAxisName("TIME");
    EXPECT_EQ(c.XAxis(), &p.x);
    EXPECT_EQ(c.YAxis(), &p.y);
    // Looked up: the channel takes the new name without a change notification.
    const int before = c.changes;
    p.x.SetName("Seconds");
    c.NotificationRename(&p.x);
    EXPECT_EQ(c.XAxisName(), "Seconds");
    EXPECT_EQ(c.changes, before);
    // Removed: the name stays, the axis is gone (and is not found again under that name).
    c.NotificationRemove(&p.x);
    p.x.SetName("Other");
    EXPECT_EQ(c.XAxisName(), "Seconds");
    EXPECT_EQ(c.XAxis(), nullptr);
    EXPECT_EQ(c.GetXValueText(1), "No X-Axis");
    EXPECT_EQ(iktest::ErrorOf([&] {
                  c.SetMarkersVisible(true);
                  c.AddXY(1, 1);
                  c.GetXPlusMarker(0);
              }),
              "X-Axis not assigned");
    c.AddNull();
    EXPECT_EQ(iktest::ErrorOf([&] { c.GetYPlusMarker(1); }), "Data Point Null");
}

TEST(IkPlotChannel, TrackingOfNewPoints) {
    Plot p;
    Channel c(&p);
    for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(&p.x), static_cast<TIkPlotAxis*>(&p.y)}) {
        a->SetTrackingStyle(iptsScaleMinMax);
        a->SetTrackingAlignFirstStyle(ipafsNone);
        a->SetTrackingEnabled(true);
        a->NewTrackingData(0);  // the first value only aligns (here: nothing)
    }
    EXPECT_EQ(p.x.Min(), -100);
    // Markers hidden: a null point still extends the X axis, not the Y axis.
    c.AddPoint(50, 80, true, false);
    EXPECT_EQ(p.x.Max(), 50);
    EXPECT_EQ(p.y.Max(), 20);
    // Markers shown: a null point moves neither axis.
    c.SetMarkersVisible(true);
    c.AddPoint(70, 90, true, false);
    EXPECT_EQ(p.x.Max(), 50);
    // A valid point with markers extends by the marker's half-size in axis units.
    p.x.CalcScaleRect(&p.canvas);
    p.y.CalcScaleRect(&p.canvas);
    c.AddXY(0, 30);
    EXPECT_NEAR(p.y.Max(), 30 + 3 * (120.0 / 240), 1e-9);  // 3 pixels at 120 units over 240 pixels
    // Tracking switched off on the channel: no axis moves.
    c.SetYAxisTrackingEnabled(false);
    c.AddXY(0, 1000);
    EXPECT_LT(p.y.Max(), 40);
}

TEST(IkPlotChannel, StoreReplacementKeepsAppearance) {
    Plot p;
    Channel c(&p);
    c.SetColor(TColor(0x00FF00));
    c.SetMarkersSize(7);
    c.SetRingBufferSize(5);
    c.AddXY(1, 1);
    EXPECT_EQ(c.DataPointSize(), 24);
    c.SetDataStyle(ipdsFullFeature);
    EXPECT_EQ(c.Count(), 0);  // the points go with the old store
    EXPECT_EQ(c.DataPointSize(), 144);
    EXPECT_EQ(c.Color(), TColor(0x00FF00));
    EXPECT_EQ(c.MarkersSize(), 7);
    EXPECT_EQ(c.RingBufferSize(), 5);
    EXPECT_EQ(c.MemoryUsed(), 5 * 144);
    // Writing Count sets the capacity; a wrapped ring keeps its oldest points in order.
    for (int i = 0; i < 7; ++i) c.AddXY(i, i);
    c.SetCount(3);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetDataX(0), 2);
    EXPECT_EQ(c.GetDataX(2), 4);
    // Every appearance write notifies, changed or not.
    const int before = c.changes;
    c.SetColor(TColor(0x00FF00));
    EXPECT_EQ(c.changes, before + 1);
}

TEST(IkPlotChannel, ArrayAdds) {
    Plot p;
    Channel c(&p);
    const auto row = [](std::initializer_list<QVariant> v) { return std::vector<QVariant>(v); };
    c.AddXYArrays(TIkVariantArray::Make1D(1, row({1, 2.5, "3"})), TIkVariantArray::Make1D(1, row({4, 5, 6})));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.GetDataX(2), 3);
    c.AddXYArray(TIkVariantArray::Make2D(0, 5, {row({7, 8}), row({9, 10})}));
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.GetDataY(3), 9);
    EXPECT_EQ(c.GetDataX(4), 8);
    const auto one = TIkVariantArray::Make1D(0, row({1, 2}));
    const auto two = TIkVariantArray::Make2D(0, 0, {row({1}), row({2})});
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { c.AddXYArrays(two, one); }, "X-Data array must be 1 dimensional"},
        {[&] { c.AddXYArrays(one, two); }, "Y-Data array must be 1 dimensional"},
        {[&] { c.AddXYArrays(one, TIkVariantArray::Make1D(1, row({1, 2}))); },
         "X-Data and Y-Data low bound dimension must match"},
        {[&] { c.AddXYArrays(one, TIkVariantArray::Make1D(0, row({1, 2, 3}))); },
         "X-Data and Y-Data hogh bound dimension must match"},
        {[&] { c.AddXYArray(one); }, "Array Must Be 2 Dimensional"},
        {[&] { c.AddXYArray(TIkVariantArray::Make2D(0, 0, {row({1}), row({2}), row({3})})); },
         "Array First Dimension Must Be 2 Elements"},
    };
    for (const Case& k : cases) EXPECT_EQ(iktest::ErrorOf(k.call), k.message);
    EXPECT_EQ(c.Count(), 5);
    // An element that does not convert stops the add; the points before it stay.
    EXPECT_NE(iktest::ErrorOf([&] {
                  c.AddXYArrays(TIkVariantArray::Make1D(0, row({1, "x"})), TIkVariantArray::Make1D(0, row({1, 2})));
              }),
              "");
    EXPECT_EQ(c.Count(), 6);
}

TEST(IkPlotChannel, NullBreaksAndEmptyBridges) {
    Plot p;
    Channel c(&p);
    c.AddXY(-90, -90);
    c.AddXY(-60, -60);
    c.AddNull();
    c.AddXY(-30, -30);
    c.AddXY(0, 0);
    c.AddEmpty();
    c.AddXY(10, 0);
    c.Paint(p);
    // Runs: -90..-60 | -30..0..(empty)..10: three segments, the empty one bridged.
    ASSERT_EQ(c.segments.size(), 3u);
    EXPECT_EQ(c.segments[0].x0, -90);
    EXPECT_EQ(c.segments[1].x0, -30);
    EXPECT_EQ(c.segments[2].x0, 0);
    EXPECT_EQ(c.segments[2].x1, 10);
    EXPECT_EQ(p.At(200, 140), 0u);  // (-40, -40) lies in the gap the null point made
    EXPECT_EQ(p.At(335, 60), kRed);  // the bridge (0, 0) .. (10, 0) at X 5
}

TEST(IkPlotChannel, SegmentClipping) {
    Plot p;
    Channel c(&p);
    c.SetColor(TColor(0xFFFFFF));
    c.SetMarkersVisible(false);
    p.canvas.Pen()->SetColor(TColor(0xFFFFFF));
    // Without ClipToAxes: cut at X -100 and 20, Y free.
    c.DrawSegment(&p.canvas, false, false, -150, 0, 50, 0);
    EXPECT_EQ(p.At(20, 60), kWhite);
    EXPECT_EQ(p.At(19, 60), 0u);
    EXPECT_EQ(p.At(379, 60), kWhite);
    EXPECT_EQ(p.At(381, 60), 0u);
    // Entirely beyond the X range: nothing.
    p.img.fill(Qt::black);
    c.DrawSegment(&p.canvas, false, false, 30, -50, 60, -50);
    EXPECT_EQ(p.At(380, 160), 0u);
    // With ClipToAxes: both ends above the Y range draw nothing; a crossing one is cut.
    c.SetClipToAxes(true);
    c.DrawSegment(&p.canvas, false, false, -90, 30, 0, 40);
    EXPECT_TRUE([&] {
        for (int py = 0; py < 300; ++py)
            for (int px = 0; px < 400; ++px)
                if (p.At(px, py)) return false;
        return true;
    }());
    c.DrawSegment(&p.canvas, false, false, -100, -100, 20, 140);  // Y reaches 20 at X -40
    EXPECT_TRUE(p.Near(199, 21, kWhite));  // the cut end (-40, 20), its pixel left out
    EXPECT_EQ(p.At(201, 19), 0u);
    EXPECT_EQ(p.At(260, 10), 0u);
    // Without ClipToAxes the same segment runs on beyond the top.
    c.SetClipToAxes(false);
    c.DrawSegment(&p.canvas, false, false, -100, -100, 20, 140);
    EXPECT_TRUE(p.Near(209, 11, kWhite));  // (-37, 29)
    EXPECT_EQ(TIkPlotChannelCustom::LineValueAt(0, 0, 0, 5, 3), 0);
    EXPECT_EQ(TIkPlotChannelCustom::LineXAt(4, 0, 4, 5, 3), 4);
    EXPECT_EQ(TIkPlotChannelCustom::LineXAt(0, 2, 10, 2, 3), 0);  // a flat line never reaches 3
}

TEST(IkPlotChannel, MarkerShapes) {
    Plot p;
    Channel c(&p);
    c.SetMarkersVisible(true);
    c.SetMarkersSize(4);
    c.SetTraceVisible(false);
    c.SetMarkersPenColor(TColor(0xFFFFFF));
    c.SetMarkersPenUseChannelColor(false);
    c.SetMarkersBrushUseChannelColor(true);  // red fill, white outline
    const TPoint at(200, 140);
    struct Case {
        TIkPlotMarkerStyle style;
        TPoint white, red, black;  // offsets from the centre
    } cases[] = {
        {ipmsCircle, {0, -4}, {0, 0}, {-4, -4}},
        {ipmsSquare, {-4, -4}, {0, 0}, {-5, 0}},
        {ipmsDiamond, {4, 0}, {0, 0}, {-3, -3}},
        {ipmsCross, {2, 2}, {5, 5}, {0, 2}},
        {ipmsPlus, {0, 2}, {5, 5}, {2, 2}},
        {ipmsTriangleUp, {-4, 4}, {0, 3}, {0, -2}},
        {ipmsTriangleDown, {-4, -4}, {0, -3}, {0, 2}},
        {ipmsTriangleLeft, {4, -4}, {3, 0}, {-2, 0}},
        {ipmsTriangleRight, {-4, -4}, {-3, 0}, {2, 0}},
        {ipmsVerticalLine, {0, -3}, {5, 5}, {1, 0}},
        {ipmsHorizontalLine, {-3, 0}, {5, 5}, {0, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.style));
        p.img.fill(Qt::black);
        c.SetMarkersStyle(k.style);
        c.DrawMarker(&p.canvas, 0, TColor(0), at);
        EXPECT_EQ(p.At(at.X + k.white.X, at.Y + k.white.Y), kWhite);
        if (k.red.X != 5) {
            EXPECT_EQ(p.At(at.X + k.red.X, at.Y + k.red.Y), kRed);
        }
        EXPECT_EQ(p.At(at.X + k.black.X, at.Y + k.black.Y), 0u);
    }
    // A character marker without a character draws nothing.
    p.img.fill(Qt::black);
    c.SetMarkersStyle(ipmsCharacter);
    c.DrawMarker(&p.canvas, -1, TColor(0), at);
    bool any = false;
    for (int py = 120; py < 160; ++py)
        for (int px = 180; px < 220; ++px) any = any || p.At(px, py);
    EXPECT_FALSE(any);
    // The legend sample caps the half-size at 6.
    c.SetMarkersStyle(ipmsSquare);
    c.SetMarkersSize(9);
    c.DrawMarker(&p.canvas, -1, TColor(0), at);
    EXPECT_EQ(p.At(at.X - 6, at.Y), kWhite);
    EXPECT_EQ(p.At(at.X - 7, at.Y), 0u);
}

TEST(IkPlotChannel, MarkersTurnOffLimitAndSinglePoint) {
    Plot p;
    Channel c(&p);
    c.SetMarkersVisible(true);
    c.AddXY(-40, -40);
    c.Paint(p);
    EXPECT_TRUE(c.segments.empty());     // one point: no trace
    EXPECT_EQ(p.At(200, 140), kRed);     // but its marker
    EXPECT_EQ(c.MarkerRect(0), TRect(197, 137, 203, 143));
    c.Clear();
    c.SetMarkersTurnOffLimit(10);
    for (int i = 0; i < 20; ++i) c.AddXY(-95 + 5 * i, -95);
    p.img.fill(Qt::black);
    c.SetTraceVisible(false);
    c.Paint(p);
    EXPECT_EQ(p.At(35, 250), 0u);  // 20 points in range: no markers
    c.DeletePoints(10);
    c.Paint(p);
    EXPECT_EQ(p.At(185, 250), kRed);  // 10 points (index span 9): all drawn
    // With MarkersAllowIndividual a point whose own visibility is off is left out.
    c.SetMarkersAllowIndividual(true);
    c.DataList()->SetMarkerVisible(0, false);
    EXPECT_FALSE(c.MarkerDrawable(0));
    EXPECT_TRUE(c.MarkerDrawable(1));
}

TEST(IkPlotChannel, ReversedAxes) {
    Plot p;
    Channel c(&p);
    c.AddXY(-40, 0);
    EXPECT_EQ(c.PointToPixels(0), TPoint(200, 60));
    c.SetXYAxesReversed(true);
    EXPECT_EQ(c.PointToPixels(0), TPoint(60, 200));
    EXPECT_EQ(c.ValueRectToPixels(-40, 0, -10, -50), TRect(60, 200, 160, 290));
}

TEST(IkPlotChannel, PropertiesStreamAndReadBack) {
    Plot p;
    Channel fresh(&p);
    const QStringList plain = WriteProperties(&fresh);
    // Declared defaults are left out; names are written.
    EXPECT_FALSE(plain.join('\n').contains("MarkersSize")) << plain.join('\n').toStdString();
    EXPECT_FALSE(plain.join('\n').contains("TraceVisible"));
    EXPECT_TRUE(plain.contains("XAxisName = 'X-Axis 1'")) << plain.join('\n').toStdString();
    // The operating-point channel of the transfer plots, through the kit's property file lines.
    Channel c(&p);
    c.SetColor(TColor(8421631));
    c.SetTraceLineStyle(iplsDot);
    c.SetTraceLineWidth(5);
    c.SetMarkersAllowIndividual(true);
    c.SetMarkersVisible(true);
    c.SetMarkersSize(5);
    c.SetMarkersPenWidth(3);
    c.MarkersFont()->SetName("Tahoma");
    QStringList lines;
    WritePropertiesToList(&c, QString(), lines, true);
    Channel back(&p);
    ReadPropertiesFromList(&back, QString(), lines);
    EXPECT_EQ(back.Color(), TColor(8421631));
    EXPECT_EQ(back.TraceLineStyle(), iplsDot);
    EXPECT_EQ(back.TraceLineWidth(), 5);
    EXPECT_TRUE(back.MarkersAllowIndividual());
    EXPECT_TRUE(back.MarkersVisible());
    EXPECT_EQ(back.MarkersPenWidth(), 3);
    EXPECT_EQ(back.MarkersFont()->Name(), "Tahoma");
    EXPECT_EQ(back.OPCComputerName(), "Local");
}

TEST(IkPlotChannel, ClipToAxesNarrowsTheDrawing) {
    Plot p;
    Channel c(&p);
    c.SetMarkersVisible(true);
    c.SetMarkersSize(5);
    c.SetMarkersStyle(ipmsSquare);
    c.AddXY(20, 20);  // the top right corner of the scales: (380, 20)
    c.Paint(p);
    EXPECT_EQ(p.At(384, 16), kRed);  // the marker runs past the corner
    p.img.fill(Qt::black);
    c.SetClipToAxes(true);
    c.Paint(p);
    EXPECT_EQ(p.At(378, 22), kRed);  // inside the scales
    EXPECT_EQ(p.At(384, 16), 0u);    // cut at the scales' edge
    EXPECT_EQ(p.At(381, 20), 0u);
    EXPECT_FALSE(p.canvas.HasClipping());  // the narrowing ends with the channel's drawing
}
