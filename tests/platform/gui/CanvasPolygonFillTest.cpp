// Polygon fills on a device of pixels, pixel by pixel against the fill rule at each pixel's centre:
// polygons of more corners than the painter's own fill takes (past 65,535 it draws nothing), on an
// image and through a caller's painter, and polygons with corners far off the device (which the
// painter cuts down to its range before it fills them, moving their edges by a pixel here and
// there); and which polygons have rows crowded with edges (a recorded picture keeps their fill as
// pixels).
#include "TestTypes.h"

#include "platform/gui/Headless.h"
#include "platform/gui/PolygonFill.h"
#include "tests/support/PolygonWinding.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <string>

namespace {

constexpr QSize kSize(160, 120);
// Where a caller's painter clips, in the image's pixels.
const QRect kCallersClip(20, 10, 110, 90);

struct FillCase {
    const char* name;
    std::vector<TPoint> corners;
    Qt::FillRule rule;
    bool callersPainter;  // a caller's painter, moved, clipped and smoothing edges
    bool everyPixel;      // every pixel by its centre; else the pixels no edge of the fill crosses
};

// A star of n corners round the middle of the image whose chords all cross it.
std::vector<TPoint> Star(int n) {
    std::vector<TPoint> corners;
    for (int k = 0; k < n; ++k) {
        const auto [x, y] = kovatest::LongChordStarCorner(n, k, 80, 60, 70, 55);
        corners.emplace_back(int(std::lround(x)), int(std::lround(y)));
    }
    return corners;
}

// The corners in the image's pixels; through a caller's painter, less the caller's move.
QImage Fill(const FillCase& c) {
    QImage img = WhiteImage(kSize.width(), kSize.height());
    if (!c.callersPainter) {
        TCanvas canvas(&img);
        canvas.Pen()->SetStyle(psClear);
        canvas.Brush()->SetColor(clRed);
        canvas.Polygon(c.corners, c.rule);
        return img;
    }
    const QPoint move(7, 4);
    std::vector<TPoint> moved;
    for (const TPoint& p : c.corners) moved.emplace_back(p.X - move.x(), p.Y - move.y());
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(move);
    painter.setClipRect(kCallersClip.translated(-move));
    {
        TCanvas canvas(&painter);
        canvas.Pen()->SetStyle(psClear);
        canvas.Brush()->SetColor(clRed);
        canvas.Polygon(moved, c.rule);
    }
    painter.end();
    return img;
}

}  // namespace

TEST(CanvasPolygonFill, EveryCornerCountIsFilledByTheRuleAtThePixelCentres) {
    const std::vector<TPoint> star = Star(70000);
    // Corners millions of pixels off, joined by edges that cross the image at long slants: a band
    // from the left edge to x = 110..117 with a strip from its end up to the top; edges near
    // upright ones.
    const std::vector<TPoint> strip = {{-1272029, 49}, {117, 71}, {150, -2950205}, {110, 42}};
    const std::vector<TPoint> slants = {{15, 30022439}, {153, 53}, {76, 66645069}, {45, 60},
                                        {114, -31294812}, {69, 91}, {54, -71839474}};
    const FillCase cases[] = {
        {"a star of 70,000 corners", star, Qt::WindingFill, false, false},
        {"the star through a caller's painter", star, Qt::WindingFill, true, false},
        {"corners far off: a band and a strip", strip, Qt::WindingFill, false, true},
        {"corners far off: slants, odd-even rule", slants, Qt::OddEvenFill, false, true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = Fill(c);
        SaveTestImage(img, QStringLiteral("canvas_polygon_fill_%1").arg(int(&c - cases)));
        const QRect shows = c.callersPainter ? kCallersClip : img.rect();
        kovatest::Windings windings(c.corners, c.rule, img.width());
        // Every pixel, or a grid of them, in and out of the fill.
        const int step = c.everyPixel ? 1 : 3;
        int in = 0, out = 0, wrong = 0;
        for (int y = 0; y < img.height(); y += step)
            for (int x = 0; x < img.width(); x += step) {
                bool settled = true;
                const bool filled = windings.FilledPixel(x, y, &settled) && shows.contains(x, y);
                if (!settled && !c.everyPixel) continue;
                ++(filled ? in : out);
                if ((At(img, x, y) == clRed) != filled && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << ", " << y << (filled ? " not filled" : " filled");
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(in, 20);
        EXPECT_GT(out, 20);
    }
}

// Rows are crowded when more than 64 edges cross them on average (each row weighted by its
// edges), whatever the size the polygon is drawn at, counting the rows inside the bounds only. A
// comb of t teeth from row 10 down to row 150 and back, over a base down to row 155: 2 t edges
// cross each of the 140 rows of the teeth, 2 each of the 5 rows of the base (the average is just
// under 64 at 32 teeth, just over at 33).
TEST(CanvasPolygonFill, RowsAreCrowdedByTheEdgesCrossingThemAtAnySize) {
    const auto comb = [](int teeth, int scale) {
        std::vector<TPoint> corners;
        for (int k = 0; k < teeth; ++k) {
            corners.emplace_back(scale * (10 + 8 * k), scale * 10);
            corners.emplace_back(scale * (14 + 8 * k), scale * 150);
        }
        corners.emplace_back(scale * (10 + 8 * teeth), scale * 150);
        corners.emplace_back(scale * (10 + 8 * teeth), scale * 155);
        corners.emplace_back(scale * 10, scale * 155);
        return corners;
    };
    struct Case {
        const char* name;
        int teeth;
        QRect bounds;  // at scale 1
        bool crowded;
    };
    const Case cases[] = {
        {"32 teeth", 32, QRect(0, 0, 400, 200), false},
        {"33 teeth", 33, QRect(0, 0, 400, 200), true},
        {"100 teeth", 100, QRect(0, 0, 1000, 200), true},
        {"100 teeth, the base alone inside the bounds", 100, QRect(0, 150, 1000, 50), false},
        {"100 teeth, the tips alone inside the bounds", 100, QRect(0, 0, 1000, 20), true},
    };
    for (const Case& c : cases)
        for (const int scale : {1, 7}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const QRect bounds(c.bounds.topLeft() * scale, c.bounds.size() * scale);
            EXPECT_EQ(CrowdedRows(comb(c.teeth, scale), bounds), c.crowded);
        }
}
