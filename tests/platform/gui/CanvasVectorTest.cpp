// The canvas on vector devices (a picture being recorded, an SVG file): one-pixel lines are drawn
// as lines, never as the pixels of the screen, and they cover the pixels the screen shows; wide
// lines to far ends are cut to the page, keeping their dashes.
#include "TestTypes.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <climits>
#include <functional>
#include <string>

namespace {

// A paint engine that counts what reaches it: single points (drawn points and rectangles of one
// pixel or less), lines and outlines stroked, filled shapes and rectangles.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    int points = 0, strokes = 0, shapes = 0, rects = 0, images = 0;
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
    void drawPolygon(const QPointF*, int, PolygonDrawMode mode) override { Polygon(mode); }
    void drawPolygon(const QPoint*, int, PolygonDrawMode mode) override { Polygon(mode); }
    void drawPath(const QPainterPath&) override { pen.style() == Qt::NoPen ? ++shapes : ++strokes; }
    void drawEllipse(const QRectF&) override { ++strokes; }
    void drawRects(const QRectF* r, int n) override {
        for (int i = 0; i < n; ++i) r[i].width() <= 1 && r[i].height() <= 1 ? ++points : ++rects;
    }
    void drawRects(const QRect* r, int n) override {
        for (int i = 0; i < n; ++i) r[i].width() <= 1 && r[i].height() <= 1 ? ++points : ++rects;
    }

private:
    void Polygon(PolygonDrawMode mode) { mode == PolylineMode || pen.style() != Qt::NoPen ? ++strokes : ++shapes; }
};

class CountingDevice : public QPaintDevice {
public:
    mutable CountingEngine engine;
    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
            case PdmHeight: return 40;
            case PdmWidthMM:
            case PdmHeightMM: return 10;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return 0x7fffffff;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }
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
        CountingDevice counter;
        {
            QPainter p(&counter);
            replay(p);
        }
        EXPECT_EQ(counter.engine.points, 0);
        EXPECT_EQ(counter.engine.images, 0);
        if (d.strokes >= 0) {
            EXPECT_EQ(counter.engine.strokes, d.strokes);
        } else {
            EXPECT_GE(counter.engine.strokes, 1);
        }
        if (d.strokes == 0) {
            EXPECT_EQ(counter.engine.rects + counter.engine.shapes, 1);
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

INSTANTIATE_TEST_SUITE_P(Drawings, VectorLines, ::testing::ValuesIn(Drawings()),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

}  // namespace
