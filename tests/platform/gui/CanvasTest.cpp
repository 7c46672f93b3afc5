// Pixel probes of the canvas's GDI rules.
#include "TestTypes.h"

#include "platform/gui/Headless.h"
#include "platform/gui/Picture.h"

#include <gtest/gtest.h>

#include <QPicture>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// One line for LineTo to draw and the pixel expected to be drawn last: one step back from the end
// point toward the start, along the line's axis or diagonal. In {8, 2, 2, 8, 3, 7}, stepping back
// from (2, 8) toward (8, 2) gives (3, 7).
struct LineCase {
    int x0, y0, x1, y1;
    int lastX, lastY;  // the last pixel drawn
};

// Found by GoogleTest through argument-dependent lookup, since it sits in the same namespace as
// LineCase, so failure messages show the line's ends instead of the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << "from " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

// Holds no state; it is here only so that TEST_P can take a LineCase for each instantiated value.
class LineEndTest : public ::testing::TestWithParam<LineCase> {};

// The start pixel and the one before the end are drawn and the end pixel stays white, yet the pen
// position still moves to the end point, so a following LineTo starts there.
TEST_P(LineEndTest, LineToLeavesOutTheEndPoint) {
    const LineCase c = GetParam();
    QImage img = WhiteImage(20, 20);
    {
        TCanvas cv(&img);
        cv.MoveTo(c.x0, c.y0);
        cv.LineTo(c.x1, c.y1);
        // The pen position is checked inside the block, while the canvas still exists.
        EXPECT_EQ(cv.PenPos(), TPoint(c.x1, c.y1));
    }
    // The pixels are read only after the block has closed and the canvas is gone; the tests that
    // read while a canvas is still alive call Finish first.
    EXPECT_EQ(At(img, c.x0, c.y0), clBlack);
    EXPECT_EQ(At(img, c.lastX, c.lastY), clBlack);
    EXPECT_EQ(At(img, c.x1, c.y1), clWhite);
}

// Six lines: rightward and leftward, downward and upward, and the two diagonals. Each one pins the
// left-out end pixel in its own direction.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndTest,
                         ::testing::Values(LineCase{2, 5, 10, 5, 9, 5}, LineCase{10, 5, 2, 5, 3, 5},
                                           LineCase{4, 1, 4, 12, 4, 11}, LineCase{4, 12, 4, 1, 4, 2},
                                           LineCase{2, 2, 8, 8, 7, 7}, LineCase{8, 2, 2, 8, 3, 7}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             // The names are built from the coordinates, for example
                             // "From2_5_To10_5". GoogleTest takes only letters, digits and
                             // underscores in them, and no coordinate here is negative, so no
                             // minus sign can appear.
                             const LineCase& c = info.param;
                             return "From" + std::to_string(c.x0) + "_" + std::to_string(c.y0) + "_To" +
                                    std::to_string(c.x1) + "_" + std::to_string(c.y1);
                         });

// Widths 0 and 1 give the same image, pixel for pixel. The joint (25, 9) is drawn because the
// second segment starts there, and only the final point (3, 28) is left out.
TEST(Canvas, PenWidthZeroAndOneDrawTheSameOnePixelLine) {
    QImage a = WhiteImage(30, 30), b = WhiteImage(30, 30);
    {
        TCanvas ca(&a), cb(&b);
        ca.Pen()->SetWidth(0);
        cb.Pen()->SetWidth(1);
        for (TCanvas* c : {&ca, &cb}) {
            c->MoveTo(1, 1);
            c->LineTo(25, 9);
            c->LineTo(3, 28);
        }
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(At(a, 1, 1), clBlack);
    EXPECT_EQ(At(a, 25, 9), clBlack);  // end of the first segment is the start of the second
    EXPECT_EQ(At(a, 3, 28), clWhite);
}

// The default black pen outlines x 2..9 and y 2..7 and the red brush fills inside it, so the ink
// box is 8 × 6 from (2, 2). Column 10 and row 8 stay white.
TEST(Canvas, RectangleCoversLeftTopToRightMinusOneBottomMinusOne) {
    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.Rectangle(2, 2, 10, 8);
    }
    EXPECT_EQ(At(img, 2, 2), clBlack);
    EXPECT_EQ(At(img, 9, 2), clBlack);
    EXPECT_EQ(At(img, 9, 7), clBlack);
    EXPECT_EQ(At(img, 2, 7), clBlack);
    EXPECT_EQ(At(img, 5, 5), clRed);
    EXPECT_EQ(At(img, 10, 5), clWhite);
    EXPECT_EQ(At(img, 5, 8), clWhite);
    EXPECT_EQ(InkBox(img), QRect(2, 2, 8, 6));
}

// Without a pen, the fill alone loses one more column and row: x 2..8 and y 2..6, a 7 × 5 box. (8,
// 6) is its last filled pixel.
TEST(Canvas, RectangleWithClearPenFillsOnePixelLess) {
    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Pen()->SetStyle(psClear);
        c.Brush()->SetColor(clBlue);
        c.Rectangle(2, 2, 10, 8);
    }
    EXPECT_EQ(InkBox(img), QRect(2, 2, 7, 5));
    EXPECT_EQ(At(img, 8, 6), clBlue);
}

// FillRect fills up to Right−1 and Bottom−1. FrameRect draws a one-pixel frame in the brush's
// colour: (12, 8) is its bottom-right pixel and the inside, at (6, 6), stays white. The ellipse
// and the round rectangle likewise end one pixel short of their right and bottom.
TEST(Canvas, FillRectFrameRectAndEllipseExcludeRightAndBottom) {
    QImage img = WhiteImage(40, 40);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clGreen);
        c.FillRect(TRect(2, 2, 10, 8));
    }
    EXPECT_EQ(InkBox(img), QRect(2, 2, 8, 6));

    img = WhiteImage(40, 40);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clNavy);
        c.FrameRect(TRect(3, 3, 13, 9));
    }
    EXPECT_EQ(InkBox(img), QRect(3, 3, 10, 6));
    EXPECT_EQ(At(img, 12, 8), clNavy);
    EXPECT_EQ(At(img, 6, 6), clWhite);

    img = WhiteImage(40, 40);
    {
        TCanvas c(&img);
        c.Brush()->SetStyle(bsClear);
        c.Ellipse(0, 0, 21, 11);
    }
    EXPECT_EQ(InkBox(img), QRect(0, 0, 21, 11));

    img = WhiteImage(40, 40);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.RoundRect(1, 1, 31, 21, 8, 8);
    }
    EXPECT_EQ(InkBox(img), QRect(1, 1, 30, 20));
    EXPECT_EQ(At(img, 15, 10), clRed);
}

// Corners given as (right, bottom, left, top) draw the same pixels as the ordered ones.
TEST(Canvas, ReversedRectangleCoordinatesAreNormalised) {
    QImage a = WhiteImage(20, 20), b = WhiteImage(20, 20);
    {
        TCanvas ca(&a), cb(&b);
        ca.Rectangle(2, 3, 12, 9);
        cb.Rectangle(12, 9, 2, 3);
    }
    EXPECT_EQ(a, b);
}

// The first line is drawn while the brush is solid, so the canvas's background is opaque and the
// gaps take yellow. The second is drawn after the brush is cleared, which makes the background
// transparent, so its gaps keep the image's white.
TEST(Canvas, DashGapsTakeTheBackgroundColourOnlyWhenOpaque) {
    QImage img = WhiteImage(40, 4);
    {
        TCanvas c(&img);
        c.Pen()->SetStyle(psDot);
        c.Brush()->SetColor(clYellow);  // solid brush: opaque background in its colour
        c.MoveTo(0, 1);
        c.LineTo(40, 1);
        c.Brush()->SetStyle(bsClear);  // transparent background
        c.MoveTo(0, 2);
        c.LineTo(40, 2);
    }
    // Dot pattern: three on, three off.
    for (int x : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(At(img, x, 1), clBlack) << x;
    for (int x : {3, 4, 5, 9}) EXPECT_EQ(At(img, x, 1), clYellow) << x;
    for (int x : {0, 1, 2, 6}) EXPECT_EQ(At(img, x, 2), clBlack) << x;
    for (int x : {3, 4, 5, 9}) EXPECT_EQ(At(img, x, 2), clWhite) << x;
}

// Each style's runs alternate on and off, starting on: dash 18 + 6, dash-dot 9 + 6 + 3 + 6,
// dash-dot-dot 9 + 3 + 3 + 3 + 3 + 3. Each adds up to 24 pixels, and only this first period of the
// 60-pixel line is checked.
TEST(Canvas, DashPatternLengths) {
    struct Case { TPenStyle style; std::vector<int> runs; };
    for (const Case& k : {Case{psDash, {18, 6}}, Case{psDashDot, {9, 6, 3, 6}}, Case{psDashDotDot, {9, 3, 3, 3, 3, 3}}}) {
        QImage img = WhiteImage(60, 1);
        {
            TCanvas c(&img);
            c.Brush()->SetStyle(bsClear);
            c.Pen()->SetStyle(k.style);
            c.MoveTo(0, 0);
            c.LineTo(60, 0);
        }
        // x runs on across every run, so each run's pixels follow straight after the ones before
        // it. Odd runs are gaps, white because the brush is clear.
        int x = 0;
        for (size_t i = 0; i < k.runs.size(); ++i)
            for (int n = 0; n < k.runs[i]; ++n, ++x) EXPECT_EQ(At(img, x, 0), i % 2 ? clWhite : clBlack) << int(k.style) << " x=" << x;
    }
}

// The left half is filled with opaque lime gaps and the right half with transparent gaps. Each row
// must match the row eight below it, so the hatch repeats every 8 rows and 32 rows hold exactly 4
// red ones. The red rows are the same on both halves.
TEST(Canvas, HatchBrushRepeatsEveryEightPixelsWithOpaqueOrTransparentGaps) {
    QImage img = WhiteImage(32, 32);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.Brush()->SetStyle(bsHorizontal);
        c.SetBkMode(bmOpaque);
        c.SetBkColor(clLime);
        c.FillRect(TRect(0, 0, 16, 32));
        c.SetBkMode(bmTransparent);
        c.FillRect(TRect(16, 0, 32, 32));
    }
    int redRows = 0;
    for (int y = 0; y < 32; ++y) {
        const TColor left = At(img, 3, y), right = At(img, 20, y);
        EXPECT_EQ(left, At(img, 3, (y + 8) % 32));
        if (left == clRed) {
            ++redRows;
            EXPECT_EQ(right, clRed);
        } else {
            EXPECT_EQ(left, clLime);
            EXPECT_EQ(right, clWhite);
        }
    }
    EXPECT_EQ(redRows, 4);
}

TEST(Canvas, DiagonalHatchIsDiagonal) {
    QImage img = WhiteImage(16, 16);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clBlack);
        c.Brush()->SetStyle(bsFDiagonal);
        c.FillRect(TRect(0, 0, 16, 16));
    }
    // Each pixel matches its down-right neighbour, so the lines run along the diagonal. (0, 0)
    // differs from (1, 0), so the fill is not all one colour.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(At(img, i, i), At(img, i + 1, i + 1));
    EXPECT_NE(At(img, 0, 0), At(img, 1, 0));
}

// Polygon closes its outline, so even the last corner (20, 20) is inked. Polyline keeps the LineTo
// rule and leaves out its final point: 19 is drawn and 20 is not.
TEST(Canvas, PolygonFillsAndOutlines) {
    QImage img = WhiteImage(30, 30);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.Polygon({{2, 2}, {20, 2}, {20, 20}, {2, 20}});
    }
    EXPECT_EQ(At(img, 2, 2), clBlack);
    EXPECT_EQ(At(img, 20, 20), clBlack);  // closed outline: every vertex is drawn
    EXPECT_EQ(At(img, 10, 10), clRed);
    EXPECT_EQ(At(img, 21, 10), clWhite);

    QImage line = WhiteImage(30, 5);
    {
        TCanvas c(&line);
        c.Polyline({{0, 2}, {10, 2}, {20, 2}});
    }
    EXPECT_EQ(At(line, 19, 2), clBlack);
    EXPECT_EQ(At(line, 20, 2), clWhite);
}

// Reads outside the device return clNone. After SetWindowOrg(−2, −2), logical (1, 2) is device (3,
// 4), where the red pixel was set before the origin moved.
TEST(Canvas, PixelsReadAndWriteRespectOriginAndRange) {
    QImage img = WhiteImage(10, 10);
    TCanvas c(&img);
    c.SetPixel(3, 4, clRed);
    EXPECT_EQ(c.Pixels(3, 4), clRed);
    EXPECT_EQ(c.Pixels(-1, 0), clNone);
    EXPECT_EQ(c.Pixels(10, 0), clNone);
    c.SetWindowOrg(-2, -2);  // logical (0,0) is device (2,2)
    c.SetPixel(0, 0, clBlue);
    EXPECT_EQ(At(img, 2, 2), clBlue);
    EXPECT_EQ(c.Pixels(1, 2), clRed);
}

// The clip is given in logical coordinates but stored in device ones: set at origin (−3, −4), it
// stays at device (3, 4)–(8, 9) after the origin goes back to zero, and ClipRect reports it there.
TEST(Canvas, ClippingIsKeptInDeviceCoordinates) {
    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.SetWindowOrg(-3, -4);
        c.SetClipRect(TRect(0, 0, 5, 5));  // device (3,4)-(8,9)
        c.SetWindowOrg(0, 0);
        c.FillRect(TRect(0, 0, 20, 20));
        EXPECT_EQ(c.ClipRect(), TRect(3, 4, 8, 9));
    }
    EXPECT_EQ(InkBox(img), QRect(3, 4, 5, 5));

    // The exclusion punches a hole at 5..9 in both directions. ClearClipping drops it, and also
    // any limit it set, so the blue pixel at (0, 0) is drawn.
    img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.ExcludeClipRect(TRect(5, 5, 10, 10));
        c.FillRect(TRect(0, 0, 20, 20));
        c.ClearClipping();
        c.Brush()->SetColor(clBlue);
        c.FillRect(TRect(0, 0, 1, 1));
    }
    EXPECT_EQ(At(img, 7, 7), clWhite);
    EXPECT_EQ(At(img, 4, 7), clRed);
    EXPECT_EQ(At(img, 0, 0), clBlue);
}

// Each call intersects with the clip already in place: (0,0,10,10) ∩ (5,5,15,15) = (5,5,10,10), a
// 5 × 5 box.
TEST(Canvas, IntersectClipRectNarrowsTheClip) {
    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.IntersectClipRect(TRect(0, 0, 10, 10));
        c.IntersectClipRect(TRect(5, 5, 15, 15));
        c.FillRect(TRect(0, 0, 20, 20));
    }
    EXPECT_EQ(InkBox(img), QRect(5, 5, 5, 5));
}

// Restore brings back the pen colour, no clipping and a zero origin, as they were at Save.
TEST(Canvas, SaveAndRestoreBringBackPenBrushClipAndOrigin) {
    QImage img = WhiteImage(20, 20);
    TCanvas c(&img);
    c.Pen()->SetColor(clRed);
    c.Save();
    c.Pen()->SetColor(clBlue);
    c.SetClipRect(TRect(0, 0, 1, 1));
    c.SetWindowOrg(5, 5);
    c.Restore();
    EXPECT_EQ(c.Pen()->Color(), clRed);
    EXPECT_FALSE(c.HasClipping());
    EXPECT_EQ(c.WindowOrg(), TPoint(0, 0));
}

// Setting the brush's colour also sets the background colour and opaque mode. A clear brush turns
// the background transparent. A colour set on a clear brush makes it solid again.
TEST(Canvas, BrushBackgroundModeFollowsTheBrush) {
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    c.Brush()->SetColor(clAqua);
    EXPECT_EQ(c.BkMode(), bmOpaque);
    EXPECT_EQ(c.BkColor(), clAqua);
    c.Brush()->SetStyle(bsClear);
    EXPECT_EQ(c.BkMode(), bmTransparent);
    c.Brush()->SetColor(clRed);  // a colour on a clear brush makes it solid again
    EXPECT_EQ(c.Brush()->Style(), bsSolid);
    EXPECT_EQ(c.BkMode(), bmOpaque);
}

// Assign copies every field checked here. The font's Height comes out as a negative pixel height,
// −16 for size 12, which is 4/3 of the size.
TEST(Canvas, PenAndBrushAssignCopyEveryField) {
    TPen a, b;
    a.SetColor(clRed);
    a.SetStyle(psDashDot);
    a.SetWidth(3);
    a.SetMode(pmXor);
    b.Assign(&a);
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.Style(), psDashDot);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Mode(), pmXor);
    TBrush x, y;
    x.SetColor(clLime);
    x.SetStyle(bsCross);
    y.Assign(&x);
    EXPECT_EQ(y.Color(), clLime);
    EXPECT_EQ(y.Style(), bsCross);
    TFont f, g;
    f.SetStyle(fsBold | fsItalic);
    f.SetSize(12);
    f.SetName(QStringLiteral("Verdana"));
    g.Assign(&f);
    EXPECT_EQ(g.Height(), -16);
    EXPECT_EQ(g.Size(), 12);
    EXPECT_EQ(g.Style(), fsBold | fsItalic);
    EXPECT_EQ(g.Name(), QStringLiteral("Verdana"));
}

// XOR with the same colour twice cancels out, so the whole image matches its copy, including the
// one pixel that was not white.
TEST(Canvas, XorPenTwiceRestoresThePixels) {
    QImage img = WhiteImage(20, 4);
    img.setPixel(5, 1, qRgb(10, 20, 30));
    const QImage before = img.copy();
    {
        TCanvas c(&img);
        c.Pen()->SetMode(pmXor);
        c.Pen()->SetColor(clRed);
        c.MoveTo(0, 1);
        c.LineTo(20, 1);
        EXPECT_NE(At(img, 5, 1), RGB(10, 20, 30));
        c.MoveTo(0, 1);
        c.LineTo(20, 1);
    }
    EXPECT_EQ(img, before);
}

// A frame pixel drawn twice in XOR white would turn white again. Checking the corners and the
// exact ink box, also for 1-wide, 1-high and 1 × 1 rectangles, shows each frame pixel is drawn
// once and only within Left..Right−1 and Top..Bottom−1.
TEST(Canvas, XorRectanglesDrawEveryPixelOnce) {
    for (TRect r : {TRect(2, 2, 12, 9), TRect(2, 2, 3, 9), TRect(2, 2, 12, 3), TRect(4, 4, 5, 5)}) {
        QImage img = WhiteImage(20, 20);
        {
            TCanvas c(&img);
            c.Pen()->SetMode(pmXor);
            c.Pen()->SetColor(clWhite);
            c.Brush()->SetStyle(bsClear);
            c.Rectangle(r);
        }
        // White XOR white is black: a pixel drawn twice would be white again.
        EXPECT_EQ(At(img, r.Left, r.Top), clBlack) << r.Width() << "x" << r.Height();
        EXPECT_EQ(At(img, r.Right - 1, r.Bottom - 1), clBlack) << r.Width() << "x" << r.Height();
        EXPECT_EQ(InkBox(img), ToQRect(r));
    }
}

TEST(Canvas, NoAntialiasingUnlessAsked) {
    // Counts pixels that are neither pure white nor pure black; the 0xFFFFFF mask drops the alpha
    // byte before comparing.
    auto countGreys = [](bool aa) {
        QImage img = WhiteImage(40, 40);
        {
            TCanvas c(&img);
            c.SetAntialiasing(aa);
            c.Brush()->SetStyle(bsClear);
            c.Ellipse(2, 2, 37, 30);
            c.MoveTo(0, 0);
            c.LineTo(39, 17);
        }
        int greys = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb p = img.pixel(x, y) & 0xFFFFFF;
                if (p != 0xFFFFFF && p != 0) ++greys;
            }
        return greys;
    };
    EXPECT_EQ(countGreys(false), 0);
    EXPECT_GT(countGreys(true), 0);
}

// With an opaque background, TextOut fills its whole cell of TextExtent's size with the brush
// colour. The ink box is exactly that cell, and its corner is yellow rather than glyph ink.
TEST(Canvas, TextOutPaintsItsCellWhenOpaqueAndOnlyInkWhenTransparent) {
    QImage img = WhiteImage(100, 30);
    TSize ext;
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clYellow);
        ext = c.TextExtent(QStringLiteral("Hello"));
        c.TextOut(5, 5, QStringLiteral("Hello"));
    }
    EXPECT_GT(ext.cx, 10);
    EXPECT_GT(ext.cy, 8);
    EXPECT_EQ(InkBox(img), QRect(5, 5, ext.cx, ext.cy));
    EXPECT_EQ(At(img, 5, 5), clYellow);

    // With a clear brush, only glyph ink is drawn: it lies within the cell, is shorter than it,
    // and holds some of the font's red.
    img = WhiteImage(100, 30);
    {
        TCanvas c(&img);
        c.Brush()->SetStyle(bsClear);
        c.Font()->SetColor(clRed);
        c.TextOut(5, 5, QStringLiteral("Hello"));
    }
    const QRect ink = InkBox(img);
    EXPECT_TRUE(QRect(5, 5, ext.cx, ext.cy).contains(ink));
    EXPECT_LT(ink.height(), ext.cy);
    bool red = false;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) red |= At(img, x, y) == clRed;
    EXPECT_TRUE(red);
}

// Chinese text is drawn smoothed in grey levels, Latin text keeps its two colours; a bold
// Chinese text is drawn as the regular one (the CJK face has no bold of its own), never smeared.
TEST(Canvas, ChineseTextIsSmoothedAndNeverSyntheticallyBold) {
    // An image with the count of its pixels whose grey level lies strictly between 24 and 232,
    // taken as smoothed edge pixels.
    struct Drawn {
        QImage image;
        int greys = 0;
    };
    // Draws the text at a 12-pixel height through TextOut, or through DrawText when dt is true, in
    // bold when asked, and counts the grey pixels.
    auto draw = [](const QString& text, bool bold, bool dt) {
        Drawn d{WhiteImage(120, 30)};
        {
            TCanvas c(&d.image);
            c.Brush()->SetStyle(bsClear);
            c.Font()->SetName(QStringLiteral("Tahoma"));
            c.Font()->SetHeight(-12);
            if (bold) c.Font()->SetStyle(TFontStyles(fsBold));
            if (dt) {
                TRect r{2, 2, 118, 28};
                c.DrawText(text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            } else {
                c.TextOut(2, 4, text);
            }
        }
        for (int y = 0; y < d.image.height(); ++y)
            for (int x = 0; x < d.image.width(); ++x) {
                const int g = qGray(d.image.pixel(x, y));
                d.greys += g > 24 && g < 232;
            }
        return d;
    };
    for (const bool dt : {false, true}) {
        SCOPED_TRACE(dt ? "DrawText" : "TextOut");
        const Drawn zh = draw(QStringLiteral("均衡复位"), false, dt);
        const Drawn zhBold = draw(QStringLiteral("均衡复位"), true, dt);
        const Drawn en = draw(QStringLiteral("EQ Reset"), false, dt);
        EXPECT_GT(zh.greys, 20);
        EXPECT_EQ(en.greys, 0);
        // The bold Chinese text must equal the regular one pixel for pixel, so no bold is faked by
        // smearing the glyphs.
        EXPECT_EQ(zhBold.image, zh.image);
        SaveTestImage(zh.image, QString::fromLatin1(dt ? "canvas_chinese_drawtext" : "canvas_chinese_textout"));
    }
}

// TextHeight depends only on the font, not on the characters, even for an empty string. A larger
// size gives a taller cell, and widths follow the glyphs.
TEST(Canvas, TextHeightIsTheFontCellHeightWhateverTheText) {
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    EXPECT_EQ(c.TextHeight(QStringLiteral("Pp")), c.TextHeight(QStringLiteral("-")));
    EXPECT_EQ(c.TextHeight(QString()), c.TextHeight(QStringLiteral("Yy")));
    const int h8 = c.TextHeight(QStringLiteral("X"));
    c.Font()->SetSize(16);
    EXPECT_GT(c.TextHeight(QStringLiteral("X")), h8 + 5);
    EXPECT_GT(c.TextWidth(QStringLiteral("WWWW")), c.TextWidth(QStringLiteral("iiii")));
}

// Runs DrawText on a white image with a transparent background and returns the ink box.
QRect DrawTextInk(const QString& text, TRect r, unsigned flags, int* result = nullptr) {
    // The ink box is read while the canvas is still alive, so Finish is called first. The result
    // goes out through result only when the caller asked for it.
    QImage img = WhiteImage(200, 100);
    TCanvas c(&img);
    c.Brush()->SetStyle(bsClear);
    const int h = c.DrawText(text, r, flags);
    if (result) *result = h;
    c.Finish();
    return InkBox(img);
}

TEST(Canvas, DrawTextAlignment) {
    // The rectangle spans x 10..190 and y 10..90. The ink is checked near each edge and near x =
    // 100 for centring, within a few pixels of slack for the glyphs' side bearings.
    const TRect r(10, 10, 190, 90);
    const QRect left = DrawTextInk(QStringLiteral("Text"), r, DT_LEFT | DT_SINGLELINE);
    const QRect right = DrawTextInk(QStringLiteral("Text"), r, DT_RIGHT | DT_SINGLELINE);
    const QRect centre = DrawTextInk(QStringLiteral("Text"), r, DT_CENTER | DT_SINGLELINE);
    EXPECT_LE(left.left(), 12);
    EXPECT_GE(right.right(), 185);
    EXPECT_LE(right.right(), 189);
    EXPECT_NEAR(centre.center().x(), 100, 3);
    EXPECT_LE(left.top(), 14);
}

TEST(Canvas, VerticalCentringAndBottomOnlyForSingleLines) {
    const TRect r(10, 10, 190, 90);
    int res = 0;
    // res is kept from this call: DrawText's result for a vertically centred line.
    const QRect vc = DrawTextInk(QStringLiteral("Text"), r, DT_VCENTER | DT_SINGLELINE, &res);
    EXPECT_NEAR(vc.center().y(), 50, 4);
    const QRect bottom = DrawTextInk(QStringLiteral("Text"), r, DT_BOTTOM | DT_SINGLELINE);
    EXPECT_GE(bottom.bottom(), 80);
    EXPECT_LE(bottom.bottom(), 89);
    // Without DT_SINGLELINE the vertical flags do nothing: text stays at the top.
    const QRect multi = DrawTextInk(QStringLiteral("Text"), r, DT_VCENTER);
    EXPECT_LE(multi.top(), 14);
    const QRect multiBottom = DrawTextInk(QStringLiteral("Text"), r, DT_BOTTOM);
    EXPECT_LE(multiBottom.top(), 14);
    // The result with DT_VCENTER is the offset from the top to the bottom of the text.
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    const int lh = c.TextHeight(QStringLiteral("X"));
    // The rectangle is 80 high, so the line's top lies (80 − lh) / 2 below the rectangle's top,
    // with integer division, and the result adds lh. For lh = 13 that is 33 + 13 = 46. It is
    // measured from the rectangle's top, not from y = 0.
    EXPECT_EQ(res, (80 - lh) / 2 + lh);
}

// A rectangle whose sides reach to the ends of int (a margin worked out from a far setting) draws
// the text as a rectangle with the same sides where the image shows them: left, right, centred,
// vertically centred and at the bottom; and measures without overflowing.
TEST(Canvas, DrawTextInRectanglesReachingToTheEndsOfInt) {
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    // Draws "Far Text" on a fresh 200 × 100 image with a clear brush and hands back DrawText's
    // result.
    const auto draw = [](TRect r, unsigned flags, int* result) {
        QImage img = WhiteImage(200, 100);
        TCanvas c(&img);
        c.Brush()->SetStyle(bsClear);
        *result = c.DrawText(QStringLiteral("Far Text"), r, flags);
        c.Finish();
        return img;
    };
    struct Case {
        TRect far, near;
        unsigned flags;
    };
    // Each far rectangle is paired with a near one whose sides fall in the same place on the 200 ×
    // 100 image: the INT_MIN..INT_MAX centring lands on x ≈ 0, as −100..100 does, and the reversed
    // case is paired with another reversed rectangle about the origin.
    for (const Case& k : {Case{TRect(10, 10, kMax, 90), TRect(10, 10, 190, 90), DT_LEFT | DT_VCENTER | DT_SINGLELINE},
                          Case{TRect(kMin, 10, 190, 90), TRect(0, 10, 190, 90), DT_RIGHT | DT_VCENTER | DT_SINGLELINE},
                          Case{TRect(kMin, 10, kMax, 90), TRect(-100, 10, 100, 90), DT_CENTER | DT_SINGLELINE},
                          Case{TRect(10, kMin, 190, 90), TRect(10, 0, 190, 90), DT_LEFT | DT_BOTTOM | DT_SINGLELINE},
                          Case{TRect(10, 10, kMax, kMax), TRect(10, 10, 190, 100), DT_LEFT},
                          Case{TRect(kMax, kMax, kMin, kMin), TRect(300, 300, -300, -300), DT_CENTER | DT_VCENTER | DT_SINGLELINE}}) {
        SCOPED_TRACE(testing::Message() << k.far.Left << ", " << k.far.Top << ", " << k.far.Right << ", " << k.far.Bottom);
        int farResult = 0, nearResult = 0;
        const QImage far = draw(k.far, k.flags, &farResult), near = draw(k.near, k.flags, &nearResult);
        EXPECT_EQ(far, near);
        // With vertical centring or bottom placement, the result depends on the top, which differs
        // between the pair, so it is compared only for the other flags.
        if (!(k.flags & (DT_VCENTER | DT_BOTTOM))) {
            EXPECT_EQ(farResult, nearResult);
        }
        // A reversed near rectangle may show nothing, so ink is required only when its left is
        // less than its right.
        if (k.near.Left < k.near.Right) {
            EXPECT_FALSE(InkBox(near).isEmpty());
        }
    }
    // Measuring from near the end of int stops at its end.
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    TRect r(kMax - 5, kMax - 5, kMax, kMax);
    // The measured right and bottom would pass INT_MAX. They stop there, which is where the
    // rectangle's own sides already are, so the rectangle comes back unchanged and the result is
    // one line's height.
    EXPECT_EQ(c.DrawText(QStringLiteral("Far Text"), r, DT_CALCRECT | DT_SINGLELINE), c.TextHeight(QStringLiteral("X")));
    EXPECT_EQ(r, TRect(kMax - 5, kMax - 5, kMax, kMax));
}

TEST(Canvas, DrawTextCalcRectMeasuresWithoutDrawing) {
    QImage img = WhiteImage(200, 100);
    TCanvas c(&img);
    const int lh = c.TextHeight(QStringLiteral("X"));
    TRect r(10, 10, 200, 10);
    // A single line sets Right to Left plus the text's width and Bottom to Top plus one line
    // height, and returns that height.
    const int h = c.DrawText(QStringLiteral("One line"), r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, lh);
    EXPECT_EQ(r, TRect(10, 10, 10 + c.TextWidth(QStringLiteral("One line")), 10 + lh));
    // The widest word fits, no two words do.
    const int width = std::max({c.TextWidth(QStringLiteral("alpha")), c.TextWidth(QStringLiteral("beta")),
                                c.TextWidth(QStringLiteral("gamma"))}) + 2;
    ASSERT_GT(c.TextWidth(QStringLiteral("alpha beta")), width);
    TRect w(0, 0, width, 0);
    const int h3 = c.DrawText(QStringLiteral("alpha beta gamma"), w, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h3, 3 * lh);
    EXPECT_EQ(w.Bottom, 3 * lh);
    EXPECT_LE(w.Right, width);
    // An empty text measures to nothing: the result is 0 and the rectangle collapses onto its
    // top-left corner.
    TRect empty(5, 5, 100, 100);
    EXPECT_EQ(c.DrawText(QString(), empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty, TRect(5, 5, 5, 5));
    TRect two(0, 0, 100, 0);
    // Without DT_SINGLELINE, the newline starts a second line, so the height is two lines.
    EXPECT_EQ(c.DrawText(QStringLiteral("a\nb"), two, DT_CALCRECT), 2 * lh);
    c.Finish();
    // DT_CALCRECT only measures: after Finish the image has no ink at all.
    EXPECT_TRUE(InkBox(img).isEmpty());
}

TEST(Canvas, WordBreakWrapsAtSpacesAndKeepsLongWordsWhole) {
    // At 36 pixels wide the three words wrap onto separate lines, so the ink is more than twice as
    // tall as on one line.
    const QRect wrapped = DrawTextInk(QStringLiteral("alpha beta gamma"), TRect(0, 0, 36, 100), DT_WORDBREAK);
    const QRect flat = DrawTextInk(QStringLiteral("alpha beta gamma"), TRect(0, 0, 200, 100), DT_WORDBREAK);
    EXPECT_GT(wrapped.height(), 2 * flat.height());
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    TRect r(0, 0, 10, 0);
    // A word wider than the rectangle is not split: the measured right grows to the word's full
    // width.
    c.DrawText(QStringLiteral("unbreakable"), r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(r.Right, c.TextWidth(QStringLiteral("unbreakable")));
}

TEST(Canvas, EndEllipsisKeepsTheTextInsideTheRectangle) {
    const QString s = QStringLiteral("A rather long caption that does not fit");
    // DT_NOCLIP lets the plain text run past x = 80, so only the ellipsis can keep the ink inside
    // the rectangle.
    const QRect plain = DrawTextInk(s, TRect(0, 0, 80, 20), DT_SINGLELINE | DT_NOCLIP);
    const QRect ell = DrawTextInk(s, TRect(0, 0, 80, 20), DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_GT(plain.right(), 80);
    EXPECT_LT(ell.right(), 80);
}

// A text of a million characters, 100 pixels high, is some 60 million pixels wide: it is measured
// in full (not wrapped round a 32-bit sum), and drawn where it shows: centred, it runs across the
// whole image; from a point, it starts there; cut with an ellipsis, it ends inside its rectangle.
TEST(Canvas, LongTextsAreMeasuredInFullAndDrawnWhereTheyShow) {
    const QString text(1'000'000, QChar('W'));
    QImage img = WhiteImage(300, 200);
    TCanvas c(&img);
    c.Font()->SetName(QStringLiteral("DejaVu Sans Mono"));
    c.Font()->SetHeight(-100);
    // The advance of one W is taken from 100 of them in this monospaced font, and the full text is
    // allowed an error of 0.1% against a million advances.
    const double advance = c.TextWidth(QString(100, QChar('W'))) / 100.0;
    ASSERT_GT(advance, 40);
    ASSERT_NEAR(c.TextWidth(text), advance * text.size(), advance * text.size() / 1000);
    EXPECT_EQ(c.TextHeight(text), c.TextHeight(QStringLiteral("W")));
    TRect calc(0, 0, 0, 0);
    EXPECT_EQ(c.DrawText(text, calc, DT_CALCRECT | DT_SINGLELINE), c.TextHeight(QStringLiteral("W")));
    EXPECT_NEAR(calc.Right, advance * text.size(), advance * text.size() / 1000);

    // Centred, the text's middle falls on the image, so ink must reach both edges and the line's
    // centre must sit near y = 100.
    c.DrawText(text, TRect(0, 0, 300, 200), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Finish();
    const QRect centred = InkBox(img);
    EXPECT_LE(centred.left(), 2);
    EXPECT_GE(centred.right(), 297);
    EXPECT_NEAR(centred.center().y(), 100, 10);
    // Every stretch of one character's width holds ink.
    for (int x0 = 0; x0 + int(advance) <= 300; x0 += int(advance))
        EXPECT_FALSE(InkBox(img.copy(x0, 0, int(advance), 200)).isEmpty()) << x0;

    img = WhiteImage(300, 200);
    TCanvas out(&img);
    // A new canvas on the new image takes the font by Assign, so the 100-pixel height carries
    // over.
    out.Font()->Assign(c.Font());
    out.Brush()->SetStyle(bsClear);
    out.TextOut(20, 40, text);
    out.Finish();
    const QRect fromPoint = InkBox(img);
    EXPECT_NEAR(fromPoint.left(), 20, 8);
    EXPECT_GE(fromPoint.right(), 297);

    img = WhiteImage(300, 200);
    TCanvas cut(&img);
    cut.Font()->Assign(c.Font());
    cut.DrawText(text, TRect(0, 0, 250, 200), DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    cut.Finish();
    // The ellipsis cut must end inside x = 250, and no more than two advances short of it.
    EXPECT_LT(InkBox(img).right(), 250);
    EXPECT_GT(InkBox(img).right(), 250 - 2 * advance);
}

TEST(Canvas, PrefixAmpersandUnderlinesTheNextCharacter) {
    QImage img = WhiteImage(4, 4);
    TCanvas c(&img);
    // With prefixes on, "&File" measures as "File" and "&&" as a single "&". DT_NOPREFIX measures
    // the ampersand as text.
    TRect a(0, 0, 200, 0), b(0, 0, 200, 0);
    c.DrawText(QStringLiteral("&File"), a, DT_CALCRECT | DT_SINGLELINE);
    c.DrawText(QStringLiteral("&File"), b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.Right, c.TextWidth(QStringLiteral("File")));
    EXPECT_EQ(b.Right, c.TextWidth(QStringLiteral("&File")));
    TRect d(0, 0, 200, 0);
    c.DrawText(QStringLiteral("A&&B"), d, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(d.Right, c.TextWidth(QStringLiteral("A&B")));
    // A trailing lone "&" has no character to mark, so StripPrefixes keeps it.
    EXPECT_EQ(StripPrefixes(QStringLiteral("&Save && E&xit&")), QStringLiteral("Save & Exit&"));

    // The underline: a full row of ink under the first letter that plain "File" does not have.
    const QRect withPrefix = DrawTextInk(QStringLiteral("&File"), TRect(0, 0, 200, 40), DT_SINGLELINE);
    const QRect noPrefix = DrawTextInk(QStringLiteral("File"), TRect(0, 0, 200, 40), DT_SINGLELINE);
    EXPECT_GT(withPrefix.bottom(), noPrefix.bottom());
}

TEST(Canvas, DrawAndStretchDrawWithTransparentKey) {
    // A 4 × 4 fuchsia bitmap with a blue 2 × 2 middle at 1..2.
    TBitmap bmp(4, 4);
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(TRect(0, 0, 4, 4));
    bmp.Canvas()->Brush()->SetColor(clBlue);
    bmp.Canvas()->FillRect(TRect(1, 1, 3, 3));
    bmp.SetTransparent(true);
    EXPECT_EQ(bmp.TransparentColor(), clFuchsia);  // automatic: the bottom-left pixel

    QImage img = WhiteImage(20, 20);
    {
        TCanvas c(&img);
        c.Brush()->SetColor(clRed);
        c.FillRect(TRect(0, 0, 20, 20));
        c.Draw(2, 2, bmp);
        c.StretchDraw(TRect(10, 10, 18, 18), bmp);
    }
    // Draw at (2, 2) leaves the key colour out: the bitmap's edge pixels (2, 2) and (5, 5) show
    // the red behind. StretchDraw doubles the bitmap to 8 × 8, so its edge pixel covers 10..11 and
    // 16..17 and its middle covers 12..15.
    EXPECT_EQ(At(img, 2, 2), clRed);
    EXPECT_EQ(At(img, 3, 3), clBlue);
    EXPECT_EQ(At(img, 5, 5), clRed);
    EXPECT_EQ(At(img, 11, 11), clRed);
    EXPECT_EQ(At(img, 12, 12), clBlue);
    EXPECT_EQ(At(img, 15, 15), clBlue);
    EXPECT_EQ(At(img, 16, 16), clRed);

    // With transparency off, the key colour is copied like any other.
    bmp.SetTransparent(false);
    img = WhiteImage(10, 10);
    {
        TCanvas c(&img);
        c.Draw(0, 0, bmp);
    }
    EXPECT_EQ(At(img, 0, 0), clFuchsia);
}

TEST(Canvas, CopyRectRasterOperationsAndMirroring) {
    // The source row is (F0,0F,00), white, white, (0,0,FF). Finish is called before the canvas
    // serves as a copy source.
    QImage src = WhiteImage(4, 1);
    src.setPixel(0, 0, qRgb(0xF0, 0x0F, 0x00));
    src.setPixel(3, 0, qRgb(0, 0, 0xFF));
    TCanvas sc(&src);
    sc.Finish();

    QImage dst = WhiteImage(4, 3);
    dst.setPixel(0, 1, qRgb(0x0F, 0x0F, 0x0F));
    dst.setPixel(0, 2, qRgb(0x0F, 0x0F, 0x0F));
    {
        TCanvas c(&dst);
        c.SetCopyMode(cmSrcCopy);
        c.CopyRect(TRect(0, 0, 4, 1), sc, TRect(0, 0, 4, 1));
        c.SetCopyMode(cmSrcAnd);
        c.CopyRect(TRect(0, 1, 4, 2), sc, TRect(0, 0, 4, 1));
        c.SetCopyMode(cmSrcPaint);
        c.CopyRect(TRect(0, 2, 4, 3), sc, TRect(0, 0, 4, 1));
    }
    // AND with (0F,0F,0F) gives (00,0F,00); OR gives (FF,0F,0F); the plain copy keeps (F0,0F,00).
    EXPECT_EQ(At(dst, 0, 0), RGB(0xF0, 0x0F, 0x00));
    EXPECT_EQ(At(dst, 0, 1), RGB(0x00, 0x0F, 0x00));
    EXPECT_EQ(At(dst, 0, 2), RGB(0xFF, 0x0F, 0x0F));

    QImage m = WhiteImage(4, 1);
    {
        TCanvas c(&m);
        // A negative width mirrors the copy: destination x 3 gets source pixel 0 and x 0 gets
        // source pixel 3.
        c.StretchBlt(3, 0, -4, 1, sc, 0, 0, 4, 1, cmSrcCopy);  // mirrored copy
    }
    EXPECT_EQ(At(m, 3, 0), RGB(0xF0, 0x0F, 0x00));
    EXPECT_EQ(At(m, 0, 0), RGB(0, 0, 0xFF));
}

TEST(Canvas, CopyWithinTheSameCanvas) {
    QImage img = WhiteImage(8, 2);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    {
        TCanvas c(&img);
        // The source overlaps the destination. (2, 0) staying white shows the source was read
        // before being overwritten; a pixel-by-pixel copy from left to right would have carried
        // the fresh (1, 0) into it.
        c.BitBlt(1, 0, 2, 1, c, 0, 0, cmSrcCopy);
        c.BitBlt(0, 1, 4, 1, c, 0, 0, cmSrcCopy);
    }
    EXPECT_EQ(At(img, 1, 0), RGB(1, 2, 3));
    EXPECT_EQ(At(img, 2, 0), clWhite);
    EXPECT_EQ(At(img, 1, 1), RGB(1, 2, 3));
}

// A 5-pixel pen across a horizontal line gives ink 4 to 6 rows high, leaving room for rounding at
// its ends.
TEST(Canvas, WidePenIsWiderThanOnePixel) {
    QImage img = WhiteImage(30, 30);
    {
        TCanvas c(&img);
        c.Pen()->SetWidth(5);
        c.MoveTo(5, 15);
        c.LineTo(25, 15);
    }
    const QRect ink = InkBox(img);
    EXPECT_GE(ink.height(), 4);
    EXPECT_LE(ink.height(), 6);
}

// A canvas on a caller's painter covers the painter's whole device: an exclusion on an unclipped
// canvas leaves the rest paintable, also when the caller moved the painter's origin, and the
// canvas's own origin goes on top of the caller's.
TEST(Canvas, CanvasOnACallersPainterCoversTheWholeDevice) {
    // The canvas reports the whole 20 × 20 device, and its clip in logical coordinates is the
    // device shifted back by the caller's move: (−4, −3)–(16, 17).
    QImage img = WhiteImage(20, 20);
    {
        QPainter p(&img);
        p.translate(4, 3);  // logical (0,0) is device (4,3)
        TCanvas c(&p);
        EXPECT_EQ(c.DeviceSize(), (TSize{20, 20}));
        EXPECT_EQ(c.ClipRect(), TRect(-4, -3, 16, 17));
        c.Brush()->SetColor(clRed);
        c.ExcludeClipRect(TRect(5, 5, 10, 10));
        c.FillRect(TRect(-4, -3, 16, 17));
        c.ClearClipping();
        c.SetWindowOrg(-2, -2);
        c.SetPixel(0, 0, clBlue);
    }
    EXPECT_EQ(At(img, 0, 0), clRed);
    EXPECT_EQ(At(img, 19, 19), clRed);
    // The logical exclusion (5,5)–(10,10) plus the move (4, 3) is device (9,8)–(14,13), so (11,
    // 10) stays white.
    EXPECT_EQ(At(img, 11, 10), clWhite);  // the excluded rectangle, device (9,8)-(14,13)
    // The window origin goes on top of the caller's move: logical (0, 0) is (2, 2) after the
    // origin, then (6, 5) on the device.
    EXPECT_EQ(At(img, 6, 5), clBlue);

    // A picture being recorded has no size: the canvas's area is unbounded.
    QPicture picture;
    {
        QPainter p(&picture);
        TCanvas c(&p);
        c.Brush()->SetColor(clRed);
        c.ExcludeClipRect(TRect(5, 5, 10, 10));
        c.FillRect(TRect(0, 0, 20, 20));
    }
    img = WhiteImage(20, 20);
    {
        QPainter p(&img);
        picture.play(&p);
    }
    EXPECT_EQ(At(img, 2, 2), clRed);
    EXPECT_EQ(At(img, 7, 7), clWhite);
}

}  // namespace
