// The canvas on vector devices (a picture being recorded, an SVG file): one-pixel lines are drawn
// as lines, never as the pixels of the screen, and they cover the pixels the screen shows; wide
// lines to far ends are cut to the page, keeping their dashes; a recorded picture keeps polygons
// as shapes where the painter replays them in time, else the pixels of the screen's fill.
#include "TestTypes.h"
#include "platform/gui/Picture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PolygonWinding.h"
#include "tests/support/VectorOutput.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

namespace {

// A paint engine that counts what reaches it: single points (drawn points and rectangles of one
// pixel or less), lines and outlines stroked, filled shapes and rectangles.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    int points = 0, strokes = 0, shapes = 0, rects = 0, images = 0;
    int polygons = 0, corners = 0;  // polygons drawn and their corners
    QPen pen;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen) pen = state.pen();
    }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++images; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++images; }
    void drawPoints(const QPointF*, int n) override { points += n; }
    void drawPoints(const QPoint*, int n) override { points += n; }
    void drawLines(const QLineF*, int n) override { strokes += n; }
    void drawLines(const QLine*, int n) override { strokes += n; }
    void drawPolygon(const QPointF*, int n, PolygonDrawMode mode) override { Polygon(n, mode); }
    void drawPolygon(const QPoint*, int n, PolygonDrawMode mode) override { Polygon(n, mode); }
    void drawPath(const QPainterPath&) override { pen.style() == Qt::NoPen ? ++shapes : ++strokes; }
    void drawEllipse(const QRectF&) override { ++strokes; }
    void drawRects(const QRectF* r, int n) override {
        for (int i = 0; i < n; ++i) r[i].width() <= 1 && r[i].height() <= 1 ? ++points : ++rects;
    }
    void drawRects(const QRect* r, int n) override {
        for (int i = 0; i < n; ++i) r[i].width() <= 1 && r[i].height() <= 1 ? ++points : ++rects;
    }

private:
    void Polygon(int n, PolygonDrawMode mode) {
        mode == PolylineMode || pen.style() != Qt::NoPen ? ++strokes : ++shapes;
        ++polygons;
        corners += n;
    }
};

// A 40 x 40 device that counts what is painted on it.
class CountingDevice : public kovatest::EngineDevice {
public:
    CountingDevice() : EngineDevice(&engine, 40) {}
    CountingEngine engine;
};

struct Drawing {
    const char* name;
    std::function<void(TCanvas&)> draw;
    int strokes;      // lines and outlines the drawing is made of (-1: some)
    bool exact;       // at its own size it covers exactly the screen's pixels (else about them)
};

void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

std::vector<Drawing> Drawings() {
    auto line = [](int x0, int y0, int x1, int y1) {
        return [=](TCanvas& c) {
            c.MoveTo(x0, y0);
            c.LineTo(x1, y1);
        };
    };
    return {
        {"LineToAcross", line(3, 5, 30, 5), 1, true},
        {"LineToDown", line(7, 30, 7, 2), 1, true},
        {"LineToSlanting", line(2, 3, 33, 17), 1, false},
        {"Polyline", [](TCanvas& c) { c.Polyline({{2, 2}, {20, 2}, {20, 25}, {4, 31}}); }, 1, false},
        {"JoinedSegments",
         [](TCanvas& c) { c.LineSegments({{2, 30}, {12, 26}, {12, 26}, {25, 20}, {25, 20}, {36, 21}}); }, 1, false},
        // Lines apart from each other: one path of two lines.
        {"SeparateSegments", [](TCanvas& c) { c.LineSegments({{2, 4}, {30, 4}, {2, 9}, {30, 9}}); }, 1, true},
        {"RectangleFrame",
         [](TCanvas& c) {
             c.Brush()->SetStyle(bsClear);
             c.Rectangle(3, 4, 30, 20);
         },
         1, true},
        {"OnePixelWideRectangle", [](TCanvas& c) { c.Rectangle(5, 2, 6, 30); }, 0, true},
        {"PolygonOutline",
         [](TCanvas& c) {
             c.Brush()->SetStyle(bsClear);
             c.Polygon({{3, 3}, {30, 3}, {30, 25}});
         },
         1, false},
        {"Ellipse",
         [](TCanvas& c) {
             c.Brush()->SetStyle(bsClear);
             c.Ellipse(3, 3, 30, 25);
         },
         -1, false},
        {"DottedOnOpaqueBackground",
         [](TCanvas& c) {
             c.Pen()->SetStyle(psDot);
             c.SetBkMode(bmOpaque);
             c.SetBkColor(clYellow);
             c.MoveTo(2, 6);
             c.LineTo(35, 6);
         },
         2, true},
    };
}

class VectorLines : public ::testing::TestWithParam<Drawing> {
protected:
    static void Prepare(TCanvas& c) {
        c.Pen()->SetColor(clBlue);
        c.Pen()->SetWidth(0);
    }
    // What the screen shows.
    QImage OnScreen() {
        QImage img = WhiteImage(40, 40);
        TCanvas c(&img);
        Prepare(c);
        GetParam().draw(c);
        return img;
    }
    // levels: how far a pixel may be from the screen's and still count as the same.
    void Check(const std::function<void(QPainter&)>& replay, const QImage& atSize, int levels) {
        const Drawing& d = GetParam();
        CountingEngine counter;
        {
            kovatest::EngineDevice device(&counter, 40);
            QPainter p(&device);
            replay(p);
        }
        EXPECT_EQ(counter.points, 0);
        EXPECT_EQ(counter.images, 0);
        if (d.strokes >= 0) {
            EXPECT_EQ(counter.strokes, d.strokes);
        } else {
            EXPECT_GE(counter.strokes, 1);
        }
        if (d.strokes == 0) {
            EXPECT_EQ(counter.rects + counter.shapes, 1);
        }
        const QImage screen = OnScreen();
        const int tolerance = d.exact ? 0 : 2 * (InkBox(screen).width() + InkBox(screen).height());
        EXPECT_LE(kovatest::PixelsDiffering(atSize, screen, levels), tolerance);
    }
};

TEST_P(VectorLines, ARecordedPictureHoldsLines) {
    QPicture picture;
    {
        QPainter p(&picture);
        TCanvas c(&p);
        Prepare(c);
        GetParam().draw(c);
    }
    QImage atSize = WhiteImage(40, 40);
    {
        QPainter p(&atSize);
        picture.play(&p);
    }
    Check([&](QPainter& p) { picture.play(&p); }, atSize, 60);
}

TEST_P(VectorLines, AnSvgFileHoldsLines) {
    QSvgRenderer renderer(SvgOf(QSize(40, 40), [&](TCanvas& c) {
        Prepare(c);
        GetParam().draw(c);
    }));
    QImage atSize = WhiteImage(40, 40);
    {
        QPainter p(&atSize);
        renderer.render(&p, QRectF(0, 0, 40, 40));
    }
    // The renderer smooths one-pixel lines segment by segment: where two meet, their shares of
    // the pixel add up to three quarters of the colour (64 levels off).
    Check([&](QPainter& p) { renderer.render(&p, QRectF(0, 0, 40, 40)); }, atSize, 70);
}

// Wide dashed lines with ends near the int limits, written to an SVG file: they are cut to the
// page before they are written, each piece starting its dashes where the whole line has them
// there, so that the file shows the dashes of a short line (ends just off the page, within the
// pen's width: not cut, and no dash starting at an end) of the same place in the pattern at p (a line of a billion pixels is
// stroked solid by the renderer). Lines alone, joined segments (one path on the page) and a
// polyline round a corner.
TEST(VectorWideLines, AnSvgFileHoldsTheDashesOfLinesToFarEnds) {
    const QSize page(120, 40);
    const auto written = [&](const std::function<void(TCanvas&)>& draw) {
        QSvgRenderer renderer(SvgOf(page, draw));
        QImage img = WhiteImage(page.width(), page.height());
        QPainter p(&img);
        renderer.render(&p, QRectF(QPointF(0, 0), page));
        return img;
    };
    // How far the ends lie from p to the left, below it and to the right.
    struct Ends {
        int left, down, right;
    };
    // Every pattern of widths 3 and 5 repeats after 540 pixels: the far line's start is as far
    // into its pattern at p as the short one's.
    constexpr int kRepeat = 540;
    const TPoint p(60, 20);
    const Ends near{64, 24, 62};
    const int far = (INT_MAX - 1000) - ((INT_MAX - 1000 - near.left) % kRepeat);
    const auto at = [&](int dx, int dy) { return TPoint(p.X + dx, p.Y + dy); };
    struct Shape {
        const char* name;
        std::function<void(TCanvas&, const Ends&)> draw;
    };
    const Shape shapes[] = {
        {"LineTo",
         [&](TCanvas& c, const Ends& e) {
             c.MoveTo(p.X - e.left, p.Y);
             c.LineTo(p.X, p.Y);
         }},
        {"LineSegments",
         [&](TCanvas& c, const Ends& e) {
             c.LineSegments({at(-e.left, 0), p, p, at(0, e.down), at(0, -10), at(e.right, -10)});
         }},
        {"Polyline", [&](TCanvas& c, const Ends& e) { c.Polyline({at(-e.left, 0), p, at(0, e.down)}); }},
    };
    for (const Shape& shape : shapes)
        for (const int width : {3, 5})
            for (const TPenStyle style : {psDash, psDashDot}) {
                const std::string name =
                    std::string(shape.name) + "_" + std::to_string(width) + "_" + std::to_string(int(style));
                SCOPED_TRACE(name);
                const auto draw = [&](const Ends& e) {
                    return written([&](TCanvas& c) {
                        c.Pen()->SetColor(clBlue);
                        c.Pen()->SetWidth(width);
                        c.Pen()->SetStyle(style);
                        shape.draw(c, e);
                    });
                };
                const QImage shortLine = draw(near), farLine = draw({far, far, far});
                SaveTestImage(farLine, QString::fromStdString("canvas_svg_far_" + name));
                ASSERT_GT(kovatest::PixelsDiffering(shortLine, WhiteImage(page.width(), page.height()), 0), 100);
                EXPECT_EQ(kovatest::PixelsDiffering(farLine, shortLine, 8), 0);
            }
}

// Polygon fills recorded in a picture (as the plot records its snapshot: within a clip of its
// size) and replayed: at their own size every one shows the pixels the screen shows. Polygons
// whose rows few edges cross stay one polygon, which a replay at twice the size fills as the
// painter fills the polygon drawn twice as large (sharp edges). A polygon of more corners than
// the painter fills (it dropped the fill) or whose rows many edges cross (its replay took seconds)
// is recorded as one picture of the screen's pixels, which a replay at twice the size shows
// doubled.
TEST(VectorPolygonFills, ARecordedPictureReplaysTheScreensFill) {
    constexpr int kW = 240, kH = 160;
    const auto star = [](int n) {
        std::vector<TPoint> corners;
        for (int k = 0; k < n; ++k) {
            const auto [x, y] = kovatest::LongChordStarCorner(n, k, 120, 80, 110, 75);
            corners.emplace_back(int(std::lround(x)), int(std::lround(y)));
        }
        return corners;
    };
    const auto circle = [](int n) {
        std::vector<TPoint> corners;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * std::acos(-1.0) * k / n;
            corners.emplace_back(int(std::lround(120 + 100 * std::cos(a))), int(std::lround(80 + 70 * std::sin(a))));
        }
        return corners;
    };
    // Teeth from the top down to the bottom and back, side by side: 2 n edges cross every row.
    const auto comb = [](int teeth) {
        std::vector<TPoint> corners;
        for (int k = 0; k < teeth; ++k) {
            const int x = 10 + 220 * k / teeth;
            corners.emplace_back(x, 10);
            corners.emplace_back(x + 110 / teeth, 150);
        }
        corners.emplace_back(230, 150);
        corners.emplace_back(230, 155);
        corners.emplace_back(10, 155);
        return corners;
    };
    struct Case {
        const char* name;
        std::vector<TPoint> corners;
        Qt::FillRule rule;
        TBrushStyle brush;
        TPoint origin;
        bool shape;  // recorded as one polygon
    };
    const Case cases[] = {
        {"a triangle", {{20, 10}, {200, 40}, {70, 150}}, Qt::OddEvenFill, bsSolid, {0, 0}, true},
        {"a circle of 60,000 corners", circle(60000), Qt::WindingFill, bsSolid, {0, 0}, true},
        {"a comb of 20 teeth", comb(20), Qt::OddEvenFill, bsSolid, {0, 0}, true},
        {"a comb of 100 teeth", comb(100), Qt::OddEvenFill, bsSolid, {0, 0}, false},
        {"a star of 2,000 corners, hatched, moved", star(2000), Qt::OddEvenFill, bsDiagCross, {-3, 5}, false},
        {"a star of 100,000 corners", star(100000), Qt::WindingFill, bsSolid, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](TCanvas& canvas) {
            canvas.SetWindowOrg(c.origin.X, c.origin.Y);
            canvas.Pen()->SetStyle(psClear);
            canvas.Brush()->SetColor(clRed);
            canvas.Brush()->SetStyle(c.brush);
            canvas.Polygon(c.corners, c.rule);
        };
        QImage screen = WhiteImage(kW, kH);
        {
            TCanvas canvas(&screen);
            draw(canvas);
        }
        TMetafile picture;
        picture.Record(kW, kH, QString(), QString(), [&](QPainter& painter) {
            TCanvas canvas(&painter);
            draw(canvas);
        });
        const QImage replayed = picture.ToImage(kW, kH), twice = picture.ToImage(2 * kW, 2 * kH);
        SaveTestImage(twice, QStringLiteral("canvas_picture_fill_%1").arg(int(&c - cases)));
        int red = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) red += At(screen, x, y) == clRed;
        EXPECT_GT(red, kW * kH / 20);
        EXPECT_EQ(kovatest::PixelsDiffering(replayed, screen, 0), 0);

        CountingDevice counter;
        {
            QPainter p(&counter);
            QPicture(picture.Picture()).play(&p);
        }
        EXPECT_EQ(counter.engine.strokes + counter.engine.rects + counter.engine.points, 0);
        QImage wanted;
        if (c.shape) {
            EXPECT_EQ(counter.engine.polygons, 1);
            EXPECT_EQ(counter.engine.corners, int(c.corners.size()));
            EXPECT_EQ(counter.engine.shapes, 1);
            EXPECT_EQ(counter.engine.images, 0);
            // The painter's own fill of the polygon at twice the size.
            wanted = WhiteImage(2 * kW, 2 * kH);
            QPainter p(&wanted);
            p.scale(2, 2);
            p.translate(-c.origin.X, -c.origin.Y);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::red);
            QPolygonF polygon;
            for (const TPoint& q : c.corners) polygon << QPointF(q.X, q.Y);
            p.drawPolygon(polygon, c.rule);
        } else {
            EXPECT_EQ(counter.engine.shapes, 0);
            EXPECT_EQ(counter.engine.images, 1);
            wanted = screen.scaled(2 * kW, 2 * kH);
        }
        EXPECT_EQ(kovatest::PixelsDiffering(twice, wanted, 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, VectorLines, ::testing::ValuesIn(Drawings()),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

}  // namespace
