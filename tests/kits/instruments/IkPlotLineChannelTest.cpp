// The line plot's channel: the draw range found by bisection, the order check and the adders
// (time-stamped ones on pinned clocks), values between points, and the drawing styles recorded
// as segments and probed on rendered pictures.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QImage>
#include <cmath>

using iktest::Px;

namespace {

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// A plot stand-in: X 0..100 across pixels 20..420 (4 pixels a unit), Y 0..120 up pixels 260..20
// (2 pixels a unit), on a black 440 x 300 picture.
struct LinePlot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotDataView view{this, Nop(), Nop(), Nop(), Nop()};
    QImage img{440, 300, QImage::Format_RGB32};
    TCanvas canvas{&img};
    LinePlot() {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        x.SetTrackingEnabled(false);
        y.SetTrackingEnabled(false);
        x.SetMinSpan(0, 100);
        y.SetMinSpan(0, 120);
        x.SetDrawRect(TRect(20, 260, 420, 290));
        y.SetDrawRect(TRect(0, 20, 20, 260));
        view.SetDrawRect(TRect(20, 20, 420, 260));
        x.CalcScaleRect(&canvas);
        y.CalcScaleRect(&canvas);
        img.fill(Qt::black);
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return {const_cast<TIkPlotYAxis*>(&y)}; }
    TIkPlotDataView* PlotFirstDataView() const override { return const_cast<TIkPlotDataView*>(&view); }
};

// A line channel that records the segments it draws.
struct Line : TIkPlotChannel {
    explicit Line(LinePlot* p) : TIkPlotChannel(p, Nop(), Nop(), Nop(), Nop()) {
        SetXAxisName("X-Axis 1");
        SetYAxisName("Y-Axis 1");
        SetXAxisTrackingEnabled(false);
        SetYAxisTrackingEnabled(false);
    }
    struct Segment {
        double x0, y0, x1, y1;
        bool operator==(const Segment&) const = default;
    };
    std::vector<Segment> segments;
    void DrawSegment(TCanvas* c, bool reversed, bool percent, double x0, double y0, double x1, double y1) override {
        segments.push_back({x0, y0, x1, y1});
        TIkPlotChannel::DrawSegment(c, reversed, percent, x0, y0, x1, y1);
    }
    void Paint(LinePlot& p) {
        segments.clear();
        PrepareDraw();
        if (CanDraw()) Draw(&p.canvas, TColor(0));
    }
    void Add(std::initializer_list<std::pair<double, double>> pts) {
        for (auto [px, py] : pts) AddXY(px, py);
    }
};

std::pair<int, int> Range(Line& c) {
    c.PrepareDraw();
    return {c.DrawStartIndex(), c.DrawStopIndex()};
}

constexpr QRgb kRedPx = 0xFF0000;
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST_F(PlotTest, LineChannelDrawRangeReachesOnePointBeyondEachEdge) {
    LinePlot p;
    p.x.SetMinSpan(10, 10);
    struct Case {
        const char* name;
        std::vector<double> xs;
        bool outOfOrder;
        std::pair<int, int> range;
    };
    const Case cases[] = {
        {"increasing", {0, 5, 12, 18, 25, 30}, false, {1, 4}},
        {"decreasing", {30, 25, 18, 12, 5, 0}, false, {1, 4}},
        {"exact edges", {0, 10, 15, 20, 30}, false, {1, 3}},
        {"scanned out of order", {0, 15, 3, 30, 12, 40}, true, {0, 5}},
        {"one point", {15}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        Line ch(&p);
        ch.SetDrawOutOfOrderXValues(c.outOfOrder);
        for (double x : c.xs) ch.AddXY(x, 1);
        EXPECT_EQ(Range(ch), c.range) << c.name;
    }
    // Every point left of the view: nothing to draw.
    Line before(&p);
    before.Add({{1, 1}, {2, 2}});
    before.PrepareDraw();
    EXPECT_FALSE(before.CanDraw());
    // A step trace still draws its last level from there on.
    before.SetInterpolationStyle(ipistDifferential);
    p.x.SetMinSpan(0, 100);
    before.Paint(p);
    EXPECT_EQ(before.segments.back(), (Line::Segment{2, 2, 100, 2}));
}

TEST_F(PlotTest, LineChannelOrderCheckAndAdders) {
    LinePlot p;
    Line up(&p);
    up.SetAllowOutOfOrderXValues(false);
    up.Add({{1, 0}, {2, 0}});
    EXPECT_EQ(iktest::ErrorOf([&] { up.AddXY(1.5, 0); }), "New Data-Point X-Value is out of order");
    EXPECT_EQ(iktest::ErrorOf([&] { up.AddXNull(1.5); }), "New Data-Point X-Value is out of order");
    EXPECT_EQ(iktest::ErrorOf([&] { up.AddXY(2, 0); }), "");  // the last X again passes
    EXPECT_EQ(up.Count(), 3);
    Line down(&p);
    down.SetAllowOutOfOrderXValues(false);
    down.Add({{2, 0}, {1, 0}});
    EXPECT_EQ(iktest::ErrorOf([&] { down.AddXY(1.5, 0); }), "New Data-Point X-Value is out of order.");
    EXPECT_EQ(down.Count(), 2);
    // With the default the order is not checked.
    Line any(&p);
    any.Add({{2, 0}, {3, 0}, {1, 0}});
    EXPECT_EQ(any.Count(), 3);

    // Arrays continue from the last X: the first element takes the last X itself.
    Line arr(&p);
    arr.AddXY(10, 0);
    arr.AddYArray(0.5, TIkVariantArray::Make1D(3, {QVariant(1.0), QVariant(2), QVariant("3")}));
    ASSERT_EQ(arr.Count(), 4);
    EXPECT_EQ(std::vector<double>({arr.GetDataX(1), arr.GetDataX(2), arr.GetDataX(3)}),
              std::vector<double>({10, 10.5, 11}));
    EXPECT_EQ(arr.GetDataY(3), 3);
    EXPECT_EQ(iktest::ErrorOf([&] { arr.AddYArray(1, TIkVariantArray::Make2D(0, 0, {{QVariant(1)}})); }),
              "Y-Data array must be 1 dimensional");

    // High-low points keep their four values in the full-feature store.
    Line hl(&p);
    hl.SetDataStyle(ipdsFullFeature);
    hl.AddHighLow(5, 9, 1, 3, 7);
    EXPECT_EQ(hl.DataList()->GetHigh(0), 9);
    EXPECT_EQ(hl.DataList()->GetClose(0), 7);
}

TEST_F(PlotTest, LineChannelTimeAddersReadThePinnedClocks) {
    LinePlot p;
    Line c(&p);
    c.AddYNow(1);
    EXPECT_EQ(c.GetDataX(0), 46024.5);
    // The elapsed time runs on the kit's steady clock from ElapsedStartTime.
    clock.advance(1500);
    c.AddYElapsedSeconds(2);
    EXPECT_NEAR(c.GetDataX(1), 1.5, 1e-6);
    c.AddYElapsedTime(3);
    EXPECT_NEAR(c.GetDataX(2), 1.5 / 86400, 1e-12);
    // A start time an hour back counts from there.
    c.SetElapsedStartTime(46024.5 - 1.0 / 24);
    EXPECT_NEAR(c.ElapsedNow() * 24, 1, 1e-9);
    // With ResetStartTimeOnFirstDataPoint the first point of an empty channel is at 0.
    Line r(&p);
    r.SetResetStartTimeOnFirstDataPoint(true);
    clock.advance(60000);
    iktest::gPinnedLocalNow += 60000.0 / 86400000;
    r.AddYElapsedSeconds(5);
    clock.advance(250);
    r.AddYElapsedSeconds(6);
    EXPECT_EQ(r.GetDataX(0), 0);
    EXPECT_NEAR(r.GetDataX(1), 0.25, 1e-6);
    // The plot's GetNow is the same local time.
    TIkPlot plot;
    EXPECT_EQ(plot.GetNow(), iktest::gPinnedLocalNow);
}

TEST_F(PlotTest, LineChannelValuesBetweenPoints) {
    LinePlot p;
    Line c(&p);
    c.Add({{0, 0}, {10, 10}});
    c.AddXNull(20);
    c.AddXY(30, 30);
    double y = -1;
    EXPECT_TRUE(c.GetYInterpolated(10, y));
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(c.GetYInterpolated(5, y));
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(c.GetYInterpolated(15, y));  // between a valid and a null point
    EXPECT_FALSE(c.GetYInterpolated(-5, y));  // outside the data
    EXPECT_TRUE(c.GetYInterpolated(30, y));
    EXPECT_EQ(y, 30);
    EXPECT_EQ(c.CalcIndex(12), 2);
    EXPECT_EQ(c.CalcIndex(31), -1);
    // A decreasing series: the neighbour beyond the last point is no point at all.
    Line d(&p);
    d.Add({{30, 3}, {20, 2}, {10, 1}});
    EXPECT_TRUE(d.GetYInterpolated(15, y));
    EXPECT_NEAR(y, 1.5, 1e-9);
    Line d2(&p);
    d2.Add({{30, 3}, {20, 2}});
    d2.AddXNull(10);
    EXPECT_FALSE(d2.GetYInterpolated(10, y));  // its neighbour would lie beyond the store
    // Exactly on a null point the trace is broken: nothing to read.
    EXPECT_FALSE(c.GetYInterpolated(20, y));
    // An empty point is bridged by the trace, so it is by the reading, in either X direction.
    Line e(&p);
    e.Add({{0, 0}});
    e.AddXEmpty(10);
    e.AddXEmpty(20);
    e.AddXY(30, 30);
    Line e2(&p);
    e2.Add({{30, 30}});
    e2.AddXEmpty(20);
    e2.AddXY(10, 10);
    for (Line* line : {&e, &e2})
        for (double x : {10.0, 15.0, 25.0}) {
            y = -1;
            EXPECT_TRUE(line->GetYInterpolated(x, y)) << x;
            EXPECT_NEAR(y, x, 0.3) << x;  // interpolated in pixels
        }
    // Readings by style: steps read the level before the X, or the last level beyond the data.
    c.SetInterpolationStyle(ipistDifferential);
    EXPECT_EQ(c.GetYAt(5, y), ipdpsValid);
    EXPECT_EQ(y, 0);
    c.SetInterpolationStyle(ipistDifferentialTerminated);
    EXPECT_EQ(c.GetYAt(-1, y), ipdpsEmpty);
    // Digital: the level before the X.
    c.SetInterpolationStyle(ipistStraightLine);
    c.SetDigitalEnabled(true);
    EXPECT_EQ(c.GetYAt(5, y), ipdpsValid);
    EXPECT_EQ(y, 0);
}

TEST_F(PlotTest, FastTraceDrawsAStrokePerPixelColumnAndBreaksAtNulls) {
    LinePlot p;
    Line c(&p);
    // 1000 points over 2.37 units: 10 pixel columns (180 to 189).
    for (int i = 0; i < 1000; ++i) c.AddXY(40 + i * 0.002375, 60 + 20 * std::sin(i * 0.37));
    c.Paint(p);
    int strokes = 0;
    for (const auto& s : c.segments) strokes += s.x0 == s.x1;
    EXPECT_LE(strokes, 10);
    EXPECT_GE(strokes, 9);
    EXPECT_LE(int(c.segments.size()), 19);  // strokes and the joins between columns
    // The picture spans the points' extremes in those columns.
    bool top = false, bottom = false;
    for (int x = 180; x <= 190; ++x) {
        top |= At(p.img, x, 260 - 2 * 80 + 1) == kRedPx || At(p.img, x, 260 - 2 * 80) == kRedPx;
        bottom |= At(p.img, x, 260 - 2 * 40) == kRedPx || At(p.img, x, 260 - 2 * 40 - 1) == kRedPx;
    }
    EXPECT_TRUE(top && bottom);

    // A null point leaves a gap; an empty point is bridged.
    Line g(&p);
    for (int i = 0; i <= 10; ++i) {
        if (i == 5) g.AddXNull(i * 8);
        else if (i == 7) g.AddXEmpty(i * 8);
        else g.AddXY(i * 8, 50);
    }
    g.Paint(p);
    for (const auto& s : g.segments) EXPECT_FALSE(s.x0 < 40 && s.x1 > 40) << s.x0 << " " << s.x1;
    bool bridged = false;
    for (const auto& s : g.segments) bridged |= s.x0 == 48 && s.x1 == 64;
    EXPECT_TRUE(bridged);
}

TEST_F(PlotTest, StepAndDigitalTraces) {
    LinePlot p;
    Line s(&p);
    s.Add({{0, 1}, {2, 3}});
    s.SetInterpolationStyle(ipistDifferential);
    s.Paint(p);
    EXPECT_EQ(s.segments, (std::vector<Line::Segment>{{0, 1, 2, 1}, {2, 1, 2, 3}, {2, 3, 100, 3}}));
    s.SetInterpolationStyle(ipistDifferentialTerminated);
    s.Paint(p);
    EXPECT_EQ(s.segments, (std::vector<Line::Segment>{{0, 1, 2, 1}, {2, 1, 2, 3}}));

    Line d(&p);
    d.Add({{0, 0}, {1, 0}, {2, 5}, {3, 5}, {4, 0}});
    d.SetDigitalEnabled(true);
    d.Paint(p);
    EXPECT_EQ(d.segments, (std::vector<Line::Segment>{{0, 10, 2, 10}, {2, 10, 2, 90}, {2, 90, 4, 90}, {4, 90, 4, 10}}));
    // Digital markers sit on the two levels.
    d.SetMarkersVisible(true);
    d.SetMarkersStyle(ipmsSquare);
    p.img.fill(Qt::black);
    d.Paint(p);
    EXPECT_EQ(At(p.img, 20 + 4 * 3, 260 - 2 * 90), kRedPx);
    EXPECT_EQ(At(p.img, 20 + 4 * 1, 260 - 2 * 10), kRedPx);
}

TEST_F(PlotTest, BarsHighLowCurvesAndFillOnThePicture) {
    LinePlot p;
    // A bar narrower than a pixel is still one pixel wide.
    Line b(&p);
    b.SetTraceVisible(false);
    b.SetBarEnabled(true);
    b.SetBarWidth(0.1);
    b.AddXY(50, 60);
    b.Paint(p);
    EXPECT_EQ(At(p.img, 220, 200), kRedPx);
    EXPECT_EQ(At(p.img, 222, 200), 0u);
    EXPECT_EQ(At(p.img, 220, 100), 0u);  // above the bar's top (Y 60 at pixel 140)

    // Candlesticks: the bearish colour when Open is above Close, the bullish one otherwise.
    p.img.fill(Qt::black);
    Line c(&p);
    c.SetDataStyle(ipdsFullFeature);
    c.SetTraceVisible(false);
    c.SetHighLowEnabled(true);
    c.SetHighLowStyle(iphlsCandleStick);
    c.SetHighLowBarWidth(1);
    c.SetHighLowBearishColor(clBlue);
    c.SetHighLowBullishColor(clYellow);
    c.SetHighLowShadowColor(clLime);
    c.AddHighLow(25, 100, 20, 80, 40);
    c.AddHighLow(75, 100, 20, 40, 80);
    c.Paint(p);
    EXPECT_EQ(At(p.img, 120, 260 - 2 * 60), 0x0000FFu);  // bearish body (blue)
    EXPECT_EQ(At(p.img, 320, 260 - 2 * 60), 0xFFFF00u);  // bullish body (yellow)
    EXPECT_EQ(At(p.img, 120, 260 - 2 * 95), 0x00FF00u);  // the shadow above the body
    // Open-close bars: the bar in HighLowBarColor, the open tick left and the close tick right.
    p.img.fill(Qt::black);
    c.SetHighLowStyle(iphlsOpenClose);
    c.SetHighLowBarWidth(2);
    c.SetHighLowOpenWidth(2);
    c.SetHighLowCloseWidth(2);
    c.Paint(p);
    EXPECT_EQ(At(p.img, 120, 260 - 2 * 30), 0x00FFFFu);  // aqua bar
    EXPECT_EQ(At(p.img, 114, 260 - 2 * 80 - 1), 0x00FF00u);  // lime open tick, left of the bar
    EXPECT_EQ(At(p.img, 125, 260 - 2 * 40 - 1), 0xFF0000u);  // red close tick, right of the bar
    EXPECT_EQ(At(p.img, 114, 260 - 2 * 40 - 1), 0u);

    // Curves through (0, 0), (50, 100), (100, 0) pass the middle point and fill the pixel list.
    for (TIkPlotInterpolationStyle style : {ipistCubicSpline, ipistPolynomial, ipistRational}) {
        p.img.fill(Qt::black);
        Line k(&p);
        k.Add({{0, 0}, {50, 100}, {100, 0}});
        k.SetInterpolationStyle(style);
        k.Paint(p);
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy) near |= At(p.img, 220, 60 + dy) == kRedPx;
        EXPECT_TRUE(near) << int(style);
        double y = 0;
        EXPECT_EQ(k.GetYAt(50, y), ipdpsValid) << int(style);
        EXPECT_NEAR(y, 100, 3) << int(style);
    }
    // The parabola through the three points, pixel by pixel.
    Line poly(&p);
    poly.Add({{0, 0}, {50, 100}, {100, 0}});
    poly.SetInterpolationStyle(ipistPolynomial);
    poly.Paint(p);
    double y = 0;
    ASSERT_EQ(poly.GetYAt(25, y), ipdpsValid);
    EXPECT_NEAR(y, 75, 0.5);

    // A fill down to the reference; a clear fill style draws nothing.
    Line f(&p);
    f.Add({{10, 50}, {90, 50}});
    f.SetFillEnabled(true);
    f.SetFillColor(clBlue);
    f.SetFillUseChannelColor(false);
    f.SetFillStyle(bsClear);
    p.img.fill(Qt::black);
    f.Paint(p);
    EXPECT_EQ(At(p.img, 220, 220), 0u);
    f.SetFillStyle(bsSolid);
    f.Paint(p);
    EXPECT_EQ(At(p.img, 220, 220), 0x0000FFu);
    EXPECT_EQ(At(p.img, 220, 140), 0u);  // above the trace
}

TEST_F(PlotTest, PixelListRefusesColumnsOutsideTheAxis) {
    LinePlot p;
    Line c(&p);
    c.Add({{0, 0}, {10, 10}});
    c.PrepareDraw();
    EXPECT_EQ(c.PixelListStart(), 20);
    EXPECT_EQ(c.PixelListStop(), 420);
    EXPECT_EQ(iktest::ErrorOf([&] { c.SetPixelPoint(421, 1); }), "Pixel List XPixel out of Range");
    // A drawing error inside Draw is dropped: the paint goes on.
    c.SetInterpolationStyle(ipistCubicSpline);
    c.Add({{10, 5}});  // two equal X: the spline routine refuses them
    EXPECT_NO_THROW(c.Paint(p));
}

// A line plot with a channel in each style, in English and in Chinese axis titles; the pictures
// go to the test output for a look.
TEST_F(PlotTest, LineStylesOnALinePlot) {
    for (bool chinese : {false, true}) {
        TIkPlot plot;
        plot.SetBounds(0, 0, 640, 400);
        TIkPlotAxis* x = plot.GetXAxis(0);
        TIkPlotAxis* y = plot.GetYAxis(0);
        for (TIkPlotAxis* a : {x, y}) {
            a->SetTrackingEnabled(false);
            a->SetTitleShow(true);
        }
        x->SetTitle(chinese ? QStringLiteral("时间 (秒)") : QStringLiteral("Time (s)"));
        y->SetTitle(chinese ? QStringLiteral("电平") : QStringLiteral("Level"));
        x->SetMinSpan(0, 100);
        y->SetMinSpan(0, 100);
        for (int i = 1; i < 4; ++i) plot.AddChannel();
        TIkPlotChannel* trace = plot.GetChannel(0);
        TIkPlotChannel* steps = plot.GetChannel(1);
        TIkPlotChannel* digital = plot.GetChannel(2);
        TIkPlotChannel* bars = plot.GetChannel(3);
        for (TIkPlotChannel* c : {trace, steps, digital, bars}) {
            c->SetXAxisTrackingEnabled(false);
            c->SetYAxisTrackingEnabled(false);
        }
        trace->SetColor(clWhite);
        for (int i = 0; i < 20000; ++i) trace->AddXY(i * 0.005, 70 + 15 * std::sin(i * 0.01) + 5 * std::sin(i * 1.3));
        steps->SetColor(clYellow);
        steps->SetInterpolationStyle(ipistDifferential);
        steps->SetFillEnabled(true);
        steps->SetFillUseChannelColor(false);
        steps->SetFillColor(TColorOf(0x404000));
        steps->SetFillReference(30);
        for (int i = 0; i < 10; ++i) steps->AddXY(i * 10, 35 + (i % 3) * 5);
        digital->SetColor(clLime);
        digital->SetDigitalEnabled(true);
        digital->SetDigitalReferenceLow(5);
        digital->SetDigitalReferenceHigh(20);
        for (int i = 0; i < 20; ++i) digital->AddXY(i * 5, (i / 3) % 2);
        bars->SetColor(clAqua);
        bars->SetTraceVisible(false);
        bars->SetBarEnabled(true);
        bars->SetBarWidth(3);
        bars->SetBarReference(0);
        for (int i = 1; i < 10; ++i) bars->AddXY(i * 10 + 5, 3 + i);
        const QImage img = kovatest::RenderAndSave(&plot, chinese ? "TIkPlotChannel_styles_zh" : "TIkPlotChannel_styles");
        plot.ReCalcLayout();
        auto px = [&](double vx, double vy) {
            return iktest::Px(img, x->PositionToPixels(vx), y->PositionToPixels(vy));
        };
        EXPECT_EQ(px(65, 8), clAqua);                 // a bar
        EXPECT_EQ(px(15, 32), TColorOf(0x404000));    // the step fill above its reference
        EXPECT_EQ(px(25, 20), clLime);                // the digital high level
        EXPECT_EQ(px(17.5, 27), TColorOf(0));         // below the fill's reference
    }
}

namespace {
struct Readout : IIkPlotDataCursorReadout {
    TIkPlotDataCursorStyle style = ipcsValueXY;
    double p1 = 50, p2 = 50;
    TIkPlotDataView* view = nullptr;
    TIkPlotDataPointStatus status = ipdpsEmpty;
    double x = 0, y = 0;
    QString text;
    TIkPlotDataCursorStyle Style() const override { return style; }
    double Pointer1Position() const override { return p1; }
    double Pointer2Position() const override { return p2; }
    TIkPlotDataView* DataView() const override { return view; }
    void SetValues(TIkPlotDataPointStatus s, double vy, double vx) override {
        status = s;
        y = vy;
        x = vx;
    }
    void SetCursorDisplayText(const QString& t) override { text = t; }
};
}  // namespace

TEST_F(PlotTest, LineChannelCursorReadout) {
    LinePlot p;
    Line c(&p);
    c.Add({{0, 0}, {100, 100}});
    Readout r;
    r.view = &p.view;
    c.UpdateDataCursor(&r);  // the middle of the view: X 50, Y interpolated
    EXPECT_EQ(r.status, ipdpsValid);
    EXPECT_NEAR(r.x, 50, 1e-9);
    EXPECT_NEAR(r.y, 50, 1e-9);
    EXPECT_EQ(r.text, c.DataCursorXText() + ", " + c.DataCursorYText());
    r.style = ipcsInverseDeltaX;  // both pointers together
    c.UpdateDataCursor(&r);
    EXPECT_EQ(r.text, "Infinite");
    r.style = ipcsDeltaX;
    r.p2 = 75;
    c.UpdateDataCursor(&r);
    EXPECT_NEAR(r.x, 25, 1e-9);
    // Digital traces read High and Low; beyond the data a straight trace reads Empty.
    c.SetDigitalEnabled(true);
    r.style = ipcsValueY;
    c.UpdateDataCursor(&r);
    EXPECT_EQ(r.text, "Low");
    c.SetDigitalEnabled(false);
    c.DeletePoints(1);
    c.UpdateDataCursor(&r);
    EXPECT_EQ(r.status, ipdpsEmpty);
    EXPECT_EQ(r.text, "Empty");
}
