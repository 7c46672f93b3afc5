// One-pixel lines that leave the canvas: only the pixels that can show are walked, and those are
// exactly the pixels the whole walk puts there (the error term and the dash position where the
// line comes in included), for any int end points.
#include "TestTypes.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <climits>
#include <random>
#include <string>

namespace {

enum class Call { LineTo, Polyline, LineSegments, Polygon };

struct Look {
    TPenStyle style = psSolid;
    TPenMode mode = pmCopy;
    bool opaque = false;  // dash gaps in the background colour
    int width = 1;
};

std::string Describe(Call call, const Look& look, const std::vector<TPoint>& pts) {
    std::string s = std::to_string(int(call)) + " width " + std::to_string(look.width) + " style " +
                    std::to_string(int(look.style)) + " mode " +
                    std::to_string(int(look.mode)) + (look.opaque ? " opaque" : "") + ":";
    for (const TPoint& p : pts) s += " (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    return s;
}

void Draw(TCanvas& c, Call call, const std::vector<TPoint>& pts, const Look& look) {
    c.Pen()->SetColor(clBlue);
    c.Pen()->SetStyle(look.style);
    c.Pen()->SetMode(look.mode);
    c.Pen()->SetWidth(look.width);
    c.Brush()->SetStyle(bsClear);
    c.SetBkMode(look.opaque ? bmOpaque : bmTransparent);
    c.SetBkColor(clYellow);
    switch (call) {
        case Call::LineTo:
            c.MoveTo(pts[0].X, pts[0].Y);
            for (size_t i = 1; i < pts.size(); ++i) c.LineTo(pts[i].X, pts[i].Y);
            break;
        case Call::Polyline: c.Polyline(pts); break;
        case Call::LineSegments: c.LineSegments(pts); break;
        case Call::Polygon: c.Polygon(pts); break;
    }
}

// The whole walk: lines drawn on a large image that holds every point of them, logical (x, y) at
// pixel (x + kRefShift, y + kRefShift).
constexpr int kRefShift = 260;
constexpr int kRefSize = 600;

QImage Reference(Call call, const std::vector<TPoint>& pts, const Look& look) {
    QImage img = WhiteImage(kRefSize, kRefSize);
    TCanvas c(&img);
    c.SetWindowOrg(-kRefShift, -kRefShift);
    Draw(c, call, pts, look);
    return img;
}

// A small canvas through which the lines are seen: its own device edges, a window origin, a clip
// rectangle, or a caller's painter moved (and clipped) as a parent's painting moves it.
struct View {
    const char* name;
    QSize size;
    TPoint org;
    TRect clip;          // logical; empty: none
    QPoint translate;    // of the caller's painter
    QRect painterClip;   // of the caller's painter, in its moved coordinates; empty: none
    bool callersPainter;
};

const View kViews[] = {
    {"device edges", {64, 48}, {0, 0}, {}, {}, {}, false},
    {"window origin", {64, 48}, {-20, 13}, {}, {}, {}, false},
    {"clip rectangle", {120, 100}, {0, 0}, TRect(30, 20, 70, 52), {}, {}, false},
    {"clip and origin", {120, 100}, {15, -9}, TRect(30, 20, 70, 52), {}, {}, false},
    {"caller's painter moved", {64, 48}, {3, 4}, {}, {7, -5}, {}, true},
    {"caller's painter moved and clipped", {80, 60}, {0, 0}, {}, {12, 9}, QRect(0, 0, 40, 30), true},
};

QImage SeenThrough(const View& v, Call call, const std::vector<TPoint>& pts, const Look& look) {
    QImage img = WhiteImage(v.size.width(), v.size.height());
    QPainter painter;
    std::unique_ptr<TCanvas> c;
    if (v.callersPainter) {
        painter.begin(&img);
        painter.translate(v.translate);
        if (!v.painterClip.isEmpty()) painter.setClipRect(v.painterClip);
        c = std::make_unique<TCanvas>(&painter);
    } else {
        c = std::make_unique<TCanvas>(&img);
    }
    // (Setting the origin drops a caller's clip: the clipped view keeps the origin at 0, 0.)
    if (v.org.X != 0 || v.org.Y != 0) c->SetWindowOrg(v.org.X, v.org.Y);
    if (!v.clip.IsEmpty()) c->SetClipRect(v.clip);
    Draw(*c, call, pts, look);
    c.reset();
    if (painter.isActive()) painter.end();
    return img;
}

// Compares each pixel of the view with the whole walk's; returns the first difference.
std::string Difference(const View& v, const QImage& seen, const QImage& whole) {
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            QPoint painterPoint(x, y);
            if (v.callersPainter) painterPoint -= v.translate;
            const int lx = painterPoint.x() + v.org.X, ly = painterPoint.y() + v.org.Y;
            bool shows = v.clip.IsEmpty() || v.clip.Contains(TPoint(lx, ly));
            if (!v.painterClip.isEmpty() && !v.painterClip.contains(painterPoint)) shows = false;
            const TColor want = shows ? At(whole, lx + kRefShift, ly + kRefShift) : clWhite;
            if (At(seen, x, y) != want)
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(At(seen, x, y)) +
                       ", the whole walk gives " + std::to_string(want);
        }
    return {};
}

struct Slope {
    int a, b;
};

// A drawing with ends near the int limits (far) and the same drawing with short lines (near).
struct FarShape {
    Call call;
    std::vector<TPoint> far, near;
};

// Lines of slope s to, from and through p, a polyline and a polygon round the corner at p, and
// separate lines from and through p: far, their ends k steps of the slope (or of the slope turned
// a right angle) off p, near the int limits; near, m steps off, a short line that leaves the
// views (and stays whole on the reference). k - m is a multiple of repeat: each line is as far
// into its dash pattern at p.
std::vector<FarShape> FarAndNearShapes(TPoint p, Slope s, int repeat) {
    const int major = std::max(std::abs(s.a), std::abs(s.b));
    const int m = 200 / major;
    int k = (INT_MAX - 100) / major;
    k -= ((k - m) % repeat + repeat) % repeat;
    const auto at = [&](int mult) { return TPoint(p.X + mult * s.a, p.Y + mult * s.b); };
    const Slope turn{-s.b, s.a};
    const auto atTurn = [&](int mult) { return TPoint(p.X + mult * turn.a, p.Y + mult * turn.b); };
    return {
        {Call::LineTo, {p, at(k)}, {p, at(m)}},
        {Call::LineTo, {at(-k), p}, {at(-m), p}},
        {Call::LineTo, {at(-k), at(k)}, {at(-m), at(m)}},
        // The dash pattern goes on from a far corner into the next line.
        {Call::Polyline, {at(-k), p, atTurn(k)}, {at(-m), p, atTurn(m)}},
        {Call::LineSegments, {at(k), at(-k), p, atTurn(-k)}, {at(m), at(-m), p, atTurn(-m)}},
        // The side back from the last corner to the first stays far off the views.
        {Call::Polygon, {at(-k), p, atTurn(k)}, {at(-m), p, atTurn(m)}},
    };
}

const TPenStyle kStyles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};

}  // namespace

TEST(CanvasLineClip, LinesCrossingTheEdgesShowTheWholeWalksPixels) {
    std::mt19937 random(20260102);
    std::uniform_int_distribution<int> coordinate(-220, 300), count(0, 3), pick(0, 4);
    for (const View& v : kViews) {
        int failures = 0;
        for (int trial = 0; trial < 200 && failures < 3; ++trial) {
            const Call call = Call(trial % 4);
            Look look;
            look.style = kStyles[pick(random)];
            look.opaque = (trial / 4) % 2 == 0;
            look.mode = (trial / 8) % 3 == 0 ? pmXor : pmCopy;
            int n = 2 + count(random);
            if (call == Call::LineSegments) n = n < 4 ? 2 : 4;
            if (call == Call::Polygon) n = std::max(n, 3);
            std::vector<TPoint> pts;
            for (int i = 0; i < n; ++i) pts.emplace_back(coordinate(random), coordinate(random));
            const std::string diff = Difference(v, SeenThrough(v, call, pts, look), Reference(call, pts, look));
            if (!diff.empty()) {
                ++failures;
                ADD_FAILURE() << v.name << ", " << Describe(call, look, pts) << ": " << diff;
            }
        }
    }
}

// A line's pixels near its start depend on its slope alone, not its length, and near any point
// of it on the slope and the distance along it: a line to (or from, or through) ends near the
// int limits shows, on a small canvas, the pixels of a short line of the same slope there.
TEST(CanvasLineClip, LinesToTheIntLimitsShowTheShortLinesPixels) {
    const Slope slopes[] = {{7, 3}, {3, 7}, {-5, 2}, {2, -5}, {5, 5}, {-4, -4}, {1, 0}, {0, -1}, {9, -1}, {-1, 9}, {13, 6}};
    const View& v = kViews[0];  // a 64 x 48 canvas
    for (const Slope& s : slopes)
        for (const FarShape& shape : FarAndNearShapes(TPoint(20, 30), s, 24))  // 24: every pattern in pixels
            for (TPenStyle style : kStyles) {
                const Look look{style, pmCopy, true};
                const std::string diff =
                    Difference(v, SeenThrough(v, shape.call, shape.far, look), Reference(shape.call, shape.near, look));
                EXPECT_TRUE(diff.empty()) << Describe(shape.call, look, shape.far) << ": " << diff;
            }
}

// Wide pens: a line with an end far off is cut to the canvas before it is stroked, its dash
// pattern (laid out in pen widths) keeping its place along the line. On every view, a line to,
// from or through ends near the int limits shows the pixels of a short line of the same slope and
// the same place in the pattern at p. The slopes have whole lengths (3, 4, 5 and 5, 12, 13) so
// that the place in the pattern is exact; the widths are odd so that no pixel centre lies on an
// edge of the stroke.
TEST(CanvasLineClip, WideLinesToTheIntLimitsShowTheShortLinesPixels) {
    const Slope slopes[] = {{1, 0}, {0, -1}, {-1, 0}, {3, 4}, {4, -3}, {-12, 5}};
    // Every pattern of widths 3 and 5 repeats after 540 pixels (periods 6, 3, 9 and 12 pen widths).
    constexpr int kRepeat = 540;
    for (const Slope& s : slopes)
        for (const FarShape& shape : FarAndNearShapes(TPoint(20, 30), s, kRepeat))
            for (const int width : {3, 5})
                for (TPenStyle style : kStyles) {
                    const Look look{style, pmCopy, true, width};
                    const QImage whole = Reference(shape.call, shape.near, look);
                    for (const View& v : kViews) {
                        const std::string diff = Difference(v, SeenThrough(v, shape.call, shape.far, look), whole);
                        EXPECT_TRUE(diff.empty())
                            << v.name << ", " << Describe(shape.call, look, shape.far) << ": " << diff;
                    }
                }
}

TEST(CanvasLineClip, LinesAndThinRectanglesFromIntMinToIntMax) {
    QImage img = WhiteImage(64, 48);
    {
        TCanvas c(&img);
        c.MoveTo(INT_MIN, INT_MIN);
        c.LineTo(INT_MAX, INT_MAX);  // the diagonal through (0, 0)
        c.MoveTo(INT_MIN, 40);
        c.LineTo(INT_MAX, 40);
        c.Polyline({TPoint(50, INT_MAX), TPoint(50, INT_MIN)});
        c.Brush()->SetStyle(bsClear);
        c.Rectangle(60, INT_MIN, 61, INT_MAX);  // one pixel wide: a column of pixels
    }
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool line = x == y || y == 40 || x == 50 || x == 60;
            ASSERT_EQ(At(img, x, y), line ? clBlack : clWhite) << x << "," << y;
        }
}
