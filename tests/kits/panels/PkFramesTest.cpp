// Frame painters, gradients and transparent bitmap drawing, checked by pixel probes on an image
// canvas that starts fully transparent (alpha 0 = untouched).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QMetaEnum>

#include "kits/panels/PkCommon.h"
#include "kits/panels/PkGraphics.h"
#include "platform/gui/Picture.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;

namespace {

// The colour at (x, y) as 0x00BBGGRR, or -1 when untouched.
int64_t PixelAt(const QImage& img, int x, int y) {
    // The canvas image starts filled with 0, which is transparent black, so an alpha of 0 can only
    // mean nothing was drawn here. Testing alpha rather than colour keeps a drawn black pixel
    // (value 0) apart from an untouched one (-1).
    const QRgb p = img.pixel(x, y);
    if (qAlpha(p) == 0) return -1;
    // RGB packs red into the low byte, so the result compares directly with plain TColor constants
    // such as clRed and clBlack.
    return int64_t(RGB(qRed(p), qGreen(p), qBlue(p)));
}

// Surface pairs an ARGB image with a TCanvas drawing on it. img is declared before canvas, so the
// canvas is destroyed first and never outlives the image it points at.
class Surface {
public:
    // fill(0) gives every pixel alpha 0, so PixelAt reports -1 for anything the painter under test
    // skipped.
    Surface(int w, int h) : img(w, h, QImage::Format_ARGB32) { img.fill(0); canvas = std::make_unique<TCanvas>(&img); }
    TCanvas* c() { return canvas.get(); }
    // Finish runs before every probe. BevelRingsTest paints again after probing, so the canvas
    // must still be usable afterwards.
    int64_t At(int x, int y) {
        canvas->Finish();
        return PixelAt(img, x, y);
    }
    // System colour constants go through ColorToRGB before they can be compared with PixelAt's
    // 0x00BBGGRR values. Plain colours like clRed are compared without it.
    int64_t Sys(TColor c) { return int64_t(ColorToRGB(c)); }
    QImage img;
    std::unique_ptr<TCanvas> canvas;
};

// With all sides, TRect(1,1,9,7) shrinks by one on each side to (2,2,8,6). The left line is x=1
// for y=1..6 and the top line is y=1 for x=1..8, both in the first colour. The right line is x=8
// and the bottom line is y=6, both in the second colour.
TEST(SideLinesTest, EndPointsAreExcludedAndRectangleShrinks) {
    Surface s(10, 8);
    const TRect r = PaintSideLines(s.c(), TRect(1, 1, 9, 7), clRed, clBlue, AllSides);
    EXPECT_EQ(r, TRect(2, 2, 8, 6));
    // Left line (1,1)-(1,7) stops before y = 7; top line stops before x = 9.
    EXPECT_EQ(s.At(1, 1), clRed);
    EXPECT_EQ(s.At(1, 5), clRed);
    EXPECT_EQ(s.At(1, 7), -1);
    // (8,1) lies on both the top and the right line, and blue shows the later right line
    // overwrites it.
    EXPECT_EQ(s.At(8, 1), clBlue);  // the right line (x = 8) is drawn after the top line
    EXPECT_EQ(s.At(9, 1), -1);
    // Bottom line at y = 6 from x = 1 to 8 in the lower-right colour.
    EXPECT_EQ(s.At(1, 6), clBlue);
    EXPECT_EQ(s.At(8, 6), clBlue);
    // (4,4) is inside the frame: only the lines are painted, with no fill.
    EXPECT_EQ(s.At(4, 4), -1);
}

TEST(SideLinesTest, OnlyChosenSides) {
    Surface s(10, 8);
    // Only the chosen sides move: the top goes 0→1 and the right goes 10→9, while the left and
    // bottom edges stay as given.
    const TRect r = PaintSideLines(s.c(), TRect(0, 0, 10, 8), clRed, clBlue, TSides(sdTop | sdRight));
    EXPECT_EQ(r, TRect(0, 1, 9, 8));
    EXPECT_EQ(s.At(0, 4), -1);   // no left line
    EXPECT_EQ(s.At(4, 0), clRed);
    EXPECT_EQ(s.At(9, 4), clBlue);
    EXPECT_EQ(s.At(4, 7), -1);   // no bottom line
}

TEST(SideLinesTest, ClNonePaintsNothingButStillShrinks) {
    Surface s(6, 6);
    // The returned rectangle shrinks exactly as with real colours, so the frame geometry does not
    // depend on whether anything is drawn.
    EXPECT_EQ(PaintSideLines(s.c(), TRect(0, 0, 6, 6), clNone, clNone, AllSides), TRect(1, 1, 5, 5));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(s.At(x, y), -1) << x << "," << y;
}

TEST(BevelRingsTest, WidthZeroIsUnchangedAndRingsNest) {
    Surface s(10, 10);
    // Width 0 returns the rectangle unchanged and leaves every pixel untouched.
    EXPECT_EQ(PaintBevelRings(s.c(), TRect(0, 0, 10, 10), clRed, clRed, 0, AllSides), TRect(0, 0, 10, 10));
    EXPECT_EQ(s.At(0, 0), -1);
    // Three rings shrink (0,0,10,10) by 3 per side. x=2 is the innermost ring's left line in the
    // first colour, x=7 is its right line in the second, and x=3 is inside all rings.
    EXPECT_EQ(PaintBevelRings(s.c(), TRect(0, 0, 10, 10), clRed, clBlue, 3, AllSides), TRect(3, 3, 7, 7));
    EXPECT_EQ(s.At(2, 5), clRed);
    EXPECT_EQ(s.At(7, 5), clBlue);
    EXPECT_EQ(s.At(3, 5), -1);
}

// One row of the style table: the style, the rectangle expected back after painting all sides of a
// 12x10 area, and the colour expected at the outermost left pixel.
struct StyleCase {
    TFrameStyle Style;
    TRect Inner;
    TColor OuterLeft;  // the colour of the outermost left pixel (row 4)
};

// gtest calls PrintTo when it prints a StyleCase; it prints the style's enumerator key as looked
// up through QMetaEnum.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << QMetaEnum::fromType<TFrameStyleEx>().valueToKey(c.Style); }

class FrameStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FrameStyleTest, InnerRectangleAndOuterColour) {
    const StyleCase& c = GetParam();
    Surface s(12, 10);
    EXPECT_EQ(PaintFrameStyleSides(s.c(), TRect(0, 0, 12, 10), c.Style, AllSides), c.Inner);
    // clNone in the table stands for "left pixel stays untouched", because fsNone paints nothing.
    if (c.OuterLeft == clNone)
        EXPECT_EQ(s.At(0, 4), -1);
    else
        EXPECT_EQ(s.At(0, 4), s.Sys(c.OuterLeft));
}

// The table shows fsNone returning the rectangle unchanged, fsFlat, fsStatus and fsPopup shrinking
// by one pixel, and every other style shrinking by two.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameStyleTest,
    ::testing::Values(StyleCase{fsNone, TRect(0, 0, 12, 10), clNone},
                      StyleCase{fsFlat, TRect(1, 1, 11, 9), cl3DDkShadow},
                      StyleCase{fsGroove, TRect(2, 2, 10, 8), clBtnShadow},
                      StyleCase{fsBump, TRect(2, 2, 10, 8), clBtnHighlight},
                      StyleCase{fsLowered, TRect(2, 2, 10, 8), clBtnShadow},
                      StyleCase{fsButtonDown, TRect(2, 2, 10, 8), clBtnText},
                      StyleCase{fsRaised, TRect(2, 2, 10, 8), cl3DLight},
                      StyleCase{fsButtonUp, TRect(2, 2, 10, 8), clBtnHighlight},
                      StyleCase{fsStatus, TRect(1, 1, 11, 9), clBtnShadow},
                      StyleCase{fsPopup, TRect(1, 1, 11, 9), clBtnHighlight},
                      StyleCase{fsFlatBold, TRect(2, 2, 10, 8), clBtnShadow}),
    pktest::PrintedName());

// Groove draws a shadow ring and a highlight ring. The outer one-pixel ring is shadow on the left
// and top, highlight on the right and bottom. The ring one pixel in has the opposite colours, so
// the pixels probed at x=0/1 and y=0/1 alternate, and so do those at x=10/11 and y=8/9.
TEST(FrameStyleTest, GrooveIsAnEtchedTwoPixelLine) {
    Surface s(12, 10);
    PaintFrameStyleSides(s.c(), TRect(0, 0, 12, 10), fsGroove, AllSides);
    // Outer ring upper-left in shadow, the ring one pixel in (shifted copy) in highlight.
    EXPECT_EQ(s.At(0, 4), s.Sys(clBtnShadow));
    EXPECT_EQ(s.At(1, 4), s.Sys(clBtnHighlight));
    EXPECT_EQ(s.At(4, 0), s.Sys(clBtnShadow));
    EXPECT_EQ(s.At(4, 1), s.Sys(clBtnHighlight));
    // Right side: shadow at R-2, highlight at R-1; bottom likewise.
    EXPECT_EQ(s.At(10, 4), s.Sys(clBtnShadow));
    EXPECT_EQ(s.At(11, 4), s.Sys(clBtnHighlight));
    EXPECT_EQ(s.At(4, 8), s.Sys(clBtnShadow));
    EXPECT_EQ(s.At(4, 9), s.Sys(clBtnHighlight));
    // Corners: the top-right pixel closes the light right line.
    EXPECT_EQ(s.At(11, 0), s.Sys(clBtnHighlight));
    // The bottom-left pixel (0,9) belongs to the light outer bottom line, not to the shadowed left
    // line.
    EXPECT_EQ(s.At(0, 9), s.Sys(clBtnHighlight));
}

TEST(FrameStyleTest, ColourFramesUseShadesOfTheFace) {
    Surface s(12, 10);
    // With a custom face, fsRaised still shrinks by two pixels. The outer ring is
    // LightenColor(face,50) on the left and DarkenColor(face,100) on the right. The inner ring
    // uses the stronger lighten (100) and the weaker darken (50).
    const TColor face = TColorOf(0x4080C0);
    EXPECT_EQ(PaintColorFrameStyleSides(s.c(), TRect(0, 0, 12, 10), face, fsRaised, AllSides), TRect(2, 2, 10, 8));
    EXPECT_EQ(s.At(0, 4), int64_t(LightenColor(face, 50)));
    EXPECT_EQ(s.At(11, 4), int64_t(DarkenColor(face, 100)));
    EXPECT_EQ(s.At(1, 4), int64_t(LightenColor(face, 100)));
    EXPECT_EQ(s.At(10, 4), int64_t(DarkenColor(face, 50)));
}

TEST(OutlineTest, DottedOutlineSetsEverySecondPixel) {
    Surface s(8, 6);
    // The dotted outline is one pixel wide, so (0,0,8,6) comes back as (1,1,7,5). Along the left
    // and top edges, set and unset pixels alternate, as the probes at 1 and 2 show.
    EXPECT_EQ(PaintDottedOutline(s.c(), TRect(0, 0, 8, 6)), TRect(1, 1, 7, 5));
    EXPECT_EQ(s.At(0, 1), int64_t(clBlack));
    EXPECT_EQ(s.At(0, 2), -1);
    EXPECT_EQ(s.At(1, 0), int64_t(clBlack));
    EXPECT_EQ(s.At(2, 0), -1);
    EXPECT_EQ(s.At(7, 3), int64_t(clBlack));
    EXPECT_EQ(s.At(3, 5), int64_t(clBlack));
}

TEST(RoundedSideLinesTest, CornersAreCutAndFilledDiagonally) {
    Surface s(10, 8);
    // The line is one pixel, yet the rectangle still shrinks by two. On each edge the two end
    // pixels are cut: the left line runs y=2..5 of 0..7. Each corner is closed by one diagonal
    // pixel, (1,1) at upper left and (8,6) at lower right, while the outer corner pixels stay
    // empty.
    EXPECT_EQ(PaintRoundedSideLines(s.c(), TRect(0, 0, 10, 8), clRed, AllSides), TRect(2, 2, 8, 6));
    EXPECT_EQ(s.At(0, 0), -1);
    EXPECT_EQ(s.At(0, 1), -1);
    EXPECT_EQ(s.At(1, 1), int64_t(clRed));
    EXPECT_EQ(s.At(0, 2), int64_t(clRed));
    EXPECT_EQ(s.At(0, 5), int64_t(clRed));
    EXPECT_EQ(s.At(0, 6), -1);
    EXPECT_EQ(s.At(8, 6), int64_t(clRed));
    EXPECT_EQ(s.At(9, 7), -1);
}

// When Transparent is set, the rounded frame's outer corners (0,0) and (9,0) stay untouched, so a
// backdrop can show through. The line starts at x=2, and (1,1) is the diagonal filler.
TEST(InnerOuterBordersTest, TransparentRoundedFrameLeavesCornersUntouched) {
    Surface s(10, 8);
    TBorderParams p;
    p.Outer = fsFlatRounded;
    p.Inner = fsNone;
    p.BorderWidth = 0;
    p.Transparent = true;
    p.FlatColor = clRed;
    // An adjustment of 0 lets the frame pixels be compared with clRed directly.
    p.FlatColorAdjustment = 0;
    EXPECT_EQ(PaintInnerOuterBorders(s.c(), TRect(0, 0, 10, 8), p), TRect(2, 2, 8, 6));
    EXPECT_EQ(s.At(0, 0), -1);
    EXPECT_EQ(s.At(9, 0), -1);
    EXPECT_EQ(s.At(2, 0), int64_t(clRed));
    EXPECT_EQ(s.At(1, 1), int64_t(clRed));
}

// When Transparent is not set, the corner cut by the rounding is painted in ParentColor. The
// diagonal pixel keeps the frame colour, and the next ring in takes ControlColor.
TEST(InnerOuterBordersTest, OpaqueRoundedFrameFillsCornersWithParentColour) {
    Surface s(10, 8);
    TBorderParams p;
    p.Outer = fsFlatRounded;
    p.FlatColor = clRed;
    p.FlatColorAdjustment = 0;
    p.ParentColor = clBlue;
    p.ControlColor = clLime;
    PaintInnerOuterBorders(s.c(), TRect(0, 0, 10, 8), p);
    EXPECT_EQ(s.At(0, 0), int64_t(clBlue));
    EXPECT_EQ(s.At(1, 1), int64_t(clRed));
    EXPECT_EQ(s.At(2, 1), int64_t(clLime));  // the second ring, in the control colour
}

// Insets add up: raised 2 + BorderWidth 3 + lowered 2 = 7 per side, so 20x20 becomes (7,7,13,13).
// x=3 lies in the band x=2..4 that BorderWidth adds.
TEST(InnerOuterBordersTest, BorderWidthAndInnerStyleAddUp) {
    Surface s(20, 20);
    TBorderParams p;
    p.Outer = fsRaised;
    p.Inner = fsLowered;
    p.BorderWidth = 3;
    EXPECT_EQ(PaintInnerOuterBorders(s.c(), TRect(0, 0, 20, 20), p), TRect(7, 7, 13, 13));
    EXPECT_EQ(s.At(3, 10), s.Sys(clBtnFace));  // the border-width ring in BorderColor
}

TEST(StripAcceleratorsTest, Table) {
    // && turns into a literal &, and a single & is dropped along with its marker role. A trailing
    // & has no character to mark, so it is kept.
    EXPECT_EQ(StripAccelerators(QStringLiteral("a&&b")), QStringLiteral("a&b"));
    EXPECT_EQ(StripAccelerators(QStringLiteral("&File")), QStringLiteral("File"));
    EXPECT_EQ(StripAccelerators(QStringLiteral("a&b")), QStringLiteral("ab"));
    EXPECT_EQ(StripAccelerators(QStringLiteral("ab&")), QStringLiteral("ab&"));
    EXPECT_EQ(AcceleratorOf(QStringLiteral("Sa&ve")), QChar(u'v'));
    // A string whose only & is doubled has no accelerator, so the result is a null QChar.
    EXPECT_TRUE(AcceleratorOf(QStringLiteral("R&&D")).isNull());
}

TEST(DropDownArrowTest, TriangleCentredBelowTheMiddle) {
    Surface s(17, 20);
    // The brush is set to white beforehand, so the last check can show that the arrow painter
    // restores it.
    s.c()->Brush()->SetColor(clWhite);
    PaintDropDownArrow(s.c(), TRect(0, 0, 17, 20), 0, true);
    // cx = 8, cy = 10 - 1 = 9: the widest row is cy - 2 = 7 and the tip near cy + 2.
    EXPECT_EQ(s.At(8, 8), int64_t(clBlack));
    // (8,3) lies above the triangle, whose widest row is 7.
    EXPECT_EQ(s.At(8, 3), -1);
    EXPECT_EQ(s.c()->Brush()->Color(), clWhite);  // the previous brush colour comes back
}

// ---- gradients ----

TEST(GradientTest, HorizontalEndRunsFromStartAtTopToStopAtBottom) {
    Surface s(16, 40);
    // gdHorizontalEnd bands run top to bottom. For a black-to-white gradient, the low (red) byte
    // follows brightness, so it is enough to compare that byte.
    PaintGradientRect(s.c(), TRect(0, 0, 16, 40), gdHorizontalEnd, 1, clBlack, clWhite);
    EXPECT_EQ(s.At(5, 39), int64_t(clWhite));
    EXPECT_LT(s.At(5, 0) & 0xFF, 10);
    // Each row is one colour: the left and right ends of row 20 match.
    EXPECT_EQ(s.At(0, 20), s.At(15, 20));  // rows are uniform
    EXPECT_LT(s.At(5, 10) & 0xFF, s.At(5, 30) & 0xFF);
}

TEST(GradientTest, HorizontalCenterPutsStopOnTheCentreLineOfAnOddHeight) {
    // With an odd height of 21, the centre row 10 gets exactly the stop colour, and both the top
    // and bottom rows stay near the start colour.
    Surface s(8, 21);
    PaintGradientRect(s.c(), TRect(0, 0, 8, 21), gdHorizontalCenter, 1, clBlack, clWhite);
    EXPECT_EQ(s.At(3, 21 / 2), int64_t(clWhite));
    EXPECT_LT(s.At(3, 0) & 0xFF, 30);
    EXPECT_LT(s.At(3, 20) & 0xFF, 30);
}

TEST(GradientTest, EqualColoursFillSolidly) {
    // For each direction, equal start and stop colours must give a solid fill. Every third pixel
    // is probed, and ASSERT_EQ ends the whole test at the first mismatch.
    for (TGradientDirection d : {gdDiagonalUp, gdDiagonalDown, gdSquareBox, gdHorizontalBox}) {
        Surface s(30, 20);
        PaintGradientRect(s.c(), TRect(0, 0, 30, 20), d, 1, clRed, clRed);
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 30; x += 3) ASSERT_EQ(s.At(x, y), int64_t(clRed)) << d << " " << x << "," << y;
    }
}

// The hot-track ring: two pixels of gradient inside the rectangle, nothing inside or around it,
// on an image canvas and on a canvas over a caller's painter alike; the canvas's clip is back.
TEST(GradientTest, FrameRingPaintsOnlyItsTwoPixels) {
    // The same ring is painted on an image canvas and on a TCanvas wrapping a caller's QPainter,
    // so both drawing paths are checked.
    Surface s(20, 16);
    QImage viaPainter(20, 16, QImage::Format_ARGB32);
    viaPainter.fill(0);
    QPainter painter(&viaPainter);
    TCanvas onPainter(&painter);
    for (TCanvas* c : {s.c(), &onPainter}) {
        PaintGradientFrameRing(c, TRect(3, 3, 17, 13), gdHorizontalEnd, clRed, clRed);
        // Painting the ring must not leave a clip region set on either canvas.
        EXPECT_FALSE(c->HasClipping());
    }
    // painter.end() and Finish come before reading both images. For (3,3,17,13), the ring covers
    // x=3,4 and 15,16, and y=3,4 and 11,12.
    painter.end();
    s.canvas->Finish();
    for (const QImage* img : {&s.img, &viaPainter}) {
        auto at = [img](int x, int y) { return PixelAt(*img, x, y); };
        EXPECT_EQ(at(3, 3), int64_t(clRed));
        EXPECT_EQ(at(4, 7), int64_t(clRed));
        EXPECT_EQ(at(16, 12), int64_t(clRed));
        EXPECT_EQ(at(15, 11), int64_t(clRed));
        EXPECT_EQ(at(5, 7), -1);    // inside the ring
        EXPECT_EQ(at(14, 10), -1);
        EXPECT_EQ(at(2, 7), -1);    // outside
        EXPECT_EQ(at(17, 13), -1);
    }
}

TEST(GradientTest, SmallBoxFillsWithStartColour) {
    Surface s(4, 10);
    // In a rectangle only 4 pixels wide, gdBigSquareBox gives the start colour at the probed
    // pixel.
    PaintGradientRect(s.c(), TRect(0, 0, 4, 10), gdBigSquareBox, 1, clRed, clBlue);
    EXPECT_EQ(s.At(1, 5), int64_t(clRed));
}

TEST(GradientTest, SquareBoxIsSymmetricWithStopInTheCentre) {
    // On 41x31, the stop colour lands on the centre pixel (20,15). The mirror checks pair x=3 with
    // 40-3=37 and y=7 with 30-7=23.
    Surface s(41, 31);
    PaintGradientRect(s.c(), TRect(0, 0, 41, 31), gdSquareBox, 1, clWhite, clBlack);
    EXPECT_EQ(s.At(20, 15), int64_t(clBlack));
    EXPECT_GT(s.At(0, 0) & 0xFF, 200);
    EXPECT_EQ(s.At(3, 7), s.At(37, 7));
    EXPECT_EQ(s.At(3, 7), s.At(3, 23));
}

TEST(GradientTest, DiagonalUpStartsAtLowerLeft) {
    Surface s(40, 30);
    // gdDiagonalUp puts the start colour at the lower-left corner and the stop colour at the
    // upper-right.
    PaintGradientRect(s.c(), TRect(0, 0, 40, 30), gdDiagonalUp, 1, clBlack, clWhite);
    EXPECT_LT(s.At(1, 28) & 0xFF, 30);
    EXPECT_GT(s.At(38, 1) & 0xFF, 220);
}

TEST(GradientTest, EmptyRectanglePaintsNothing) {
    Surface s(5, 5);
    // A zero-width rectangle and a zero-height rectangle each paint nothing, whatever the
    // direction.
    PaintGradientRect(s.c(), TRect(2, 2, 2, 5), gdHorizontalEnd, 1, clRed, clBlue);
    PaintGradientRect(s.c(), TRect(2, 2, 4, 2), gdSquareBox, 1, clRed, clBlue);
    EXPECT_EQ(s.At(2, 2), -1);
}

TEST(GradientTest, BandMergeCount) {
    // Inputs 0 and 1 both give 0, while 8 and 16 give one less than the input. The second argument
    // is false throughout.
    EXPECT_EQ(BandMergeCount(1, false), 0);
    EXPECT_EQ(BandMergeCount(8, false), 7);
    EXPECT_EQ(BandMergeCount(16, false), 15);  // 255 div 16 + 1 = 16
    EXPECT_EQ(BandMergeCount(0, false), 0);
}

// ---- transparent bitmaps ----

std::unique_ptr<TBitmap> MakeBitmap() {
    // 4 x 2: red, olive(key), black, blue / white, olive, olive, black
    auto b = std::make_unique<TBitmap>(4, 2);
    // An RGB32 image is fully opaque. qRgb(128,128,0) is the pixel value the tests treat as
    // clOlive.
    QImage img(4, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(128, 128, 0));
    img.setPixel(2, 0, qRgb(0, 0, 0));
    img.setPixel(3, 0, qRgb(0, 0, 255));
    img.setPixel(0, 1, qRgb(255, 255, 255));
    img.setPixel(1, 1, qRgb(128, 128, 0));
    img.setPixel(2, 1, qRgb(128, 128, 0));
    img.setPixel(3, 1, qRgb(0, 0, 0));
    b->SetImage(img);
    return b;
}

TEST(TransparentBitmapTest, KeyColourIsLeftOut) {
    Surface s(4, 2);
    auto b = MakeBitmap();
    // Only the key colour is left out: olive at (1,0) and (2,1) stays untouched, while black is
    // drawn like any other colour.
    DrawBitmapTransparent(s.c(), *b, TRect(0, 0, 4, 2), clOlive);
    EXPECT_EQ(s.At(0, 0), int64_t(clRed));
    EXPECT_EQ(s.At(1, 0), -1);
    EXPECT_EQ(s.At(2, 0), int64_t(clBlack));
    EXPECT_EQ(s.At(2, 1), -1);
}

TEST(TransparentBitmapTest, BlackAsKeyLeavesBlackOut) {
    Surface s(4, 2);
    auto b = MakeBitmap();
    // Using black as the key drops (2,0) and (3,1) and draws olive normally. The source rectangle
    // is the whole bitmap.
    DrawBitmapPartTransparent(s.c(), *b, TRect(0, 0, 4, 2), clBlack, TRect(0, 0, 4, 2));
    EXPECT_EQ(s.At(2, 0), -1);
    EXPECT_EQ(s.At(3, 1), -1);
    EXPECT_EQ(s.At(1, 0), int64_t(clOlive));
}

TEST(TransparentBitmapTest, TilingDrawsOnlyTheTopLeftPartThatFits) {
    Surface s(7, 3);
    auto b = MakeBitmap();
    // A 4x2 bitmap tiled over 7x3 places tiles at x=0,4 and y=0,2. Tiles at the right and bottom
    // edges are clipped to the part that fits.
    TileBitmapTransparent(s.c(), *b, TRect(0, 0, 7, 3), clOlive);
    EXPECT_EQ(s.At(4, 0), int64_t(clRed));   // second tile starts at x = 4
    EXPECT_EQ(s.At(6, 0), int64_t(clBlack)); // 3 columns of the second tile fit
    EXPECT_EQ(s.At(0, 2), int64_t(clRed));   // second row of tiles, one row high
    // (0,1) is the first tile's second row, which is white.
    EXPECT_EQ(s.At(0, 1), int64_t(clWhite));
}

// ---- blink list ----

class FakeBlinker : public IPkBlinkingControl {
public:
    bool Blinks = false;
    std::vector<int> Phases;
    // BlinkQuery reports 1 only when Blinks is set, so the list can tell blinking controls apart
    // from steady ones.
    int BlinkQuery() override { return Blinks ? 1 : 0; }
    // Each phase passed in is recorded, so the test can check their order.
    void BlinkToggle(int phase) override { Phases.push_back(phase); }
};

TEST(BlinkListTest, PhasesAlternateAndOnlyBlinkersAreToggled) {
    TPkBlinkingControlsList list;
    // Only IntervalOn is set; the assertions below show the off interval is 500.
    list.SetIntervalOn(300);
    FakeBlinker a, b;
    a.Blinks = true;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Timer()->interval(), 500);  // starts with IntervalOff
    // The tests call TimerFired directly instead of waiting for the timer, so each call stands for
    // one tick.
    list.TimerFired();
    EXPECT_EQ(list.BlinkState(), 0);            // first tick: the normal colour
    EXPECT_EQ(list.Timer()->interval(), 500);
    list.TimerFired();
    EXPECT_EQ(list.BlinkState(), 1);            // second tick: the blink colour for IntervalOn
    EXPECT_EQ(list.Timer()->interval(), 300);
    // Control a was toggled once per tick with phases 0 then 1, while b, whose query returns 0,
    // was never toggled.
    EXPECT_EQ(a.Phases, (std::vector<int>{0, 1}));
    EXPECT_TRUE(b.Phases.empty());
    list.Remove(&a);
    list.Remove(&b);
    // After both controls are removed, the list is empty.
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
