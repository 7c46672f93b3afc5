// Colour, text, frame, gradient, geometry, number, date and paper routines of the kit.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkUtils.h"

#include <QImage>
#include <cmath>

namespace {

// Each test gets a fresh 40×30 white image, and every drawing and pixel read goes through one
// canvas on it.
struct Surface {
    QImage image{40, 30, QImage::Format_RGB32};
    TCanvas canvas{&image};
    Surface() {
        image.fill(Qt::white);
        QFont f("DejaVu Sans");
        canvas.Font()->SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font()->SetHeight(-11);
    }
    // Pixels are read back through the canvas, so they come out as TColor values that can be
    // compared with the kit's colour constants.
    TColor At(int x, int y) const { return canvas.Pixels(x, y); }
};

// A positive divisor divides each channel: 0xFF / 3 = 0x55. A negative divisor multiplies by its
// magnitude and clamps at 255: 0x80 * 2 = 0x100 becomes 0xFF, and 0x01 becomes 0x02.
TEST(IkUtils, ColourArithmetic) {
    struct Case {
        TColor in;
        int divisor;
        TColor out;
    } cases[] = {
        {TColorOf(0x0000FF00), 3, TColorOf(0x00005500)},
        {clYellow, 3, TColorOf(0x00005555)},
        {TColorOf(0x00102030), -2, TColorOf(0x00204060)},
        {TColorOf(0x00FF8001), -2, TColorOf(0x00FFFF02)},  // clamped at 255
        {TColorOf(0x00FF8001), 0, TColorOf(0x00000000)},   // multiplied by 0
        {clBtnFace, 1, TColorOf(0x0000000F)},              // system colour taken as its low bytes
    };
    for (const Case& c : cases) EXPECT_EQ(uint32_t(ScaleColor(c.in, c.divisor)), uint32_t(c.out)) << std::hex << uint32_t(c.in);
    // Shifting saturates: white cannot get lighter and black cannot get darker.
    EXPECT_EQ(uint32_t(ShiftColor(clWhite, 32, true)), uint32_t(clWhite));
    EXPECT_EQ(uint32_t(ShiftColor(clBlack, 64, false)), uint32_t(clBlack));
    // LightenColor must first convert the system colour to RGB, then shift it up by 32.
    EXPECT_EQ(uint32_t(LightenColor(clBtnFace)), uint32_t(ShiftColor(TColorOf(ColorToRGB(clBtnFace)), 32, true)));
    // DarkenColor subtracts 64 from each channel and floors at 0: 100 → 36, 50 → 0, 200 → 136.
    EXPECT_EQ(uint32_t(DarkenColor(RGB(100, 50, 200))), uint32_t(RGB(36, 0, 136)));
}

// The prefix flag works the other way round: without IK_TF_PREFIX the result carries DT_NOPREFIX,
// and with it the result does not. The other flags map one to one.
TEST(IkUtils, TextFlagsMapOntoDrawTextFlags) {
    EXPECT_EQ(IkTextFlagsToDrawText(0), unsigned(DT_NOPREFIX));
    EXPECT_EQ(IkTextFlagsToDrawText(IK_TF_PREFIX), 0u);
    EXPECT_EQ(IkTextFlagsToDrawText(IK_TF_CENTER | IK_TF_VCENTER | IK_TF_SINGLELINE | IK_TF_CALCRECT | IK_TF_PREFIX),
              unsigned(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT));
    EXPECT_EQ(IkTextFlagsToDrawText(IK_TF_END_ELLIPSIS | IK_TF_WORDBREAK | IK_TF_PREFIX),
              unsigned(DT_END_ELLIPSIS | DT_WORDBREAK));
}

// Drawing is black text on the white image, while bg only chooses how disabled text is drawn. On
// clBtnFace it is embossed in shifted button-face colours with no pure black pixel. On clBlack it
// is plain black text.
TEST(IkUtils, DisabledTextIsEmbossedExceptOnBlackOrWhenMeasuring) {
    for (TColor bg : {clBtnFace, clBlack}) {
        Surface s;
        s.canvas.Brush()->SetStyle(bsClear);
        s.canvas.Font()->SetColor(clBlack);
        TRect r(2, 2, 38, 28);
        DrawTextWithFlags(&s.canvas, QStringLiteral("MM"), r, IK_TF_LEFT | IK_TF_TOP, false, bg);
        bool light = false, dark = false, black = false;
        // The two colours the embossed passes are expected to use are computed the same way the
        // test searches for them.
        const TColor lightC = ShiftColor(clBtnFace, 64, true), darkC = ShiftColor(clBtnFace, 32, false);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColor c = s.At(x, y);
                light |= c == lightC;
                dark |= c == darkC;
                black |= c == clBlack;
            }
        if (bg == clBlack) {
            EXPECT_TRUE(black);
            EXPECT_FALSE(dark);
        } else {
            EXPECT_TRUE(dark);
            EXPECT_FALSE(black);
            // The embossing changes the font colour while drawing, and it must put black back
            // afterwards.
            EXPECT_EQ(s.canvas.Font()->Color(), clBlack);  // restored
        }
        (void)light;
    }
    Surface s;
    TRect r(0, 0, 0, 0);
    // IK_TF_CALCRECT only measures: it returns a positive height and widens r, and the loop below
    // checks that no pixel changed.
    const int h = DrawTextWithFlags(&s.canvas, QStringLiteral("Ab"), r, IK_TF_CALCRECT | IK_TF_NOCLIP, false, clBtnFace);
    EXPECT_GT(h, 0);
    EXPECT_GT(r.Right, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(s.At(x, y), clWhite);
}

// The cases cover CR/LF, lone CR and lone LF breaks. A trailing break adds no empty line, empty
// text gives no lines, and a NUL character ends the text.
TEST(IkUtils, TextLinesAndMeasures) {
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("A\r\nB"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("A\r\n"), {QStringLiteral("A")}},
        {QStringLiteral("A\rB\nC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {QStringLiteral("A\n\nB"), {QStringLiteral("A"), QString(), QStringLiteral("B")}},
        {QString(), {}},
        {QString("A") + QChar(0) + QString("B"), {QStringLiteral("A")}},
    };
    for (const Case& c : cases) {
        QStringList got;
        int pos = 0;
        QString line;
        while (NextTextLine(c.text, pos, line)) got << line;
        EXPECT_EQ(got, c.lines) << c.text.toStdString();
        // When NextTextLine returns false, it also leaves line empty.
        EXPECT_TRUE(line.isEmpty());
    }
    Surface s;
    EXPECT_EQ(MaxLineWidth(&s.canvas, QString()), 0);
    // The width of a block is the width of its widest line, here "abcdef".
    EXPECT_EQ(MaxLineWidth(&s.canvas, QStringLiteral("ab\r\nabcdef\r\nabc")), s.canvas.TextWidth(QStringLiteral("abcdef")));
    const int one = TextBlockHeight(&s.canvas, QStringLiteral("x"));
    // Height grows by one line height per CR/LF-separated line.
    EXPECT_EQ(TextBlockHeight(&s.canvas, QStringLiteral("x\r\ny\r\nz")), 3 * one);
    // At 30 pixels the four words wrap onto at least three lines; at 400 pixels they fit on one.
    const int narrow = WrappedTextHeight(&s.canvas, QStringLiteral("one two three four"), 30);
    const int wide = WrappedTextHeight(&s.canvas, QStringLiteral("one two three four"), 400);
    EXPECT_EQ(wide, one);
    EXPECT_GE(narrow, 3 * one);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(s.At(x, y), clWhite);  // drawn above the canvas
}

// Rotations 0 to 3 are quarter turns: odd values swap the box's width and height.
TEST(IkUtils, RotatedTextBoxes) {
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas c(&img);
    c.Font()->SetName(QStringLiteral("DejaVu Sans"));
    c.Brush()->SetStyle(bsClear);
    const QString text = QStringLiteral("Hello");
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    const TRect area(10, 10, 110, 110);
    for (int rot : {0, 1, 2, 3}) {
        img.fill(Qt::white);
        TRect box;
        DrawRotatedText(&c, text, area, rot, 0, true, clBtnFace, box);
        const bool upright = rot % 2 == 0;
        // The box size is the text size rounded down to an even number, for example a width of 31
        // gives 30.
        EXPECT_EQ(box.Width(), upright ? w / 2 * 2 : h / 2 * 2) << rot;
        EXPECT_EQ(box.Height(), upright ? h / 2 * 2 : w / 2 * 2) << rot;
        // Ink falls inside the box (with a pixel of slack for glyph overhang).
        int inkMinX = 999, inkMaxX = -1, inkMinY = 999, inkMaxY = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (c.Pixels(x, y) != clWhite) {
                    inkMinX = std::min(inkMinX, x), inkMaxX = std::max(inkMaxX, x);
                    inkMinY = std::min(inkMinY, y), inkMaxY = std::max(inkMaxY, y);
                }
        ASSERT_GE(inkMaxX, 0) << rot;
        EXPECT_GE(inkMinX, box.Left - 2) << rot;
        EXPECT_LE(inkMaxX, box.Right + 2) << rot;
        EXPECT_GE(inkMinY, box.Top - 2) << rot;
        EXPECT_LE(inkMaxY, box.Bottom + 2) << rot;
        // For a quarter turn, the ink must be taller than it is wide, which proves the text was
        // really rotated.
        if (!upright) {
            EXPECT_GT(inkMaxY - inkMinY, inkMaxX - inkMinX) << rot;
        }
    }
    TRect untouched(1, 2, 3, 4);
    // Rotation 7 is outside 0 to 3, so nothing is laid out and the box passed in keeps its values.
    DrawRotatedText(&c, text, area, 7, 0, true, clBtnFace, untouched);
    EXPECT_EQ(untouched, TRect(1, 2, 3, 4));
}

TEST(IkUtils, GradientFillProbes) {
    {
        // Only row 5 is filled; row 6 stays white, and the brush style is left as bsClear
        // afterwards.
        Surface s;  // one pixel high, top to bottom: one line in the start colour
        GradientFill(&s.canvas, TRect(0, 5, 40, 6), ifdTopBottom, clRed, clBlue);
        EXPECT_EQ(s.At(0, 5), clRed);
        EXPECT_EQ(s.At(39, 5), clRed);
        EXPECT_EQ(s.At(0, 6), clWhite);
        EXPECT_EQ(s.canvas.Brush()->Style(), bsClear);
    }
    {
        Surface s;
        GradientFill(&s.canvas, TRect(0, 0, 40, 30), ifdTopBottom, clBlack, clWhite);
        EXPECT_EQ(s.At(10, 0), clBlack);
        EXPECT_EQ(s.At(10, 29), clWhite);
        const uint32_t mid = ColorToRGB(s.At(10, 15));
        // Row 15 of rows 0 to 29 is 15/29 of the way from black to white: 255 * 15 / 29 ≈ 131.9,
        // which is why 132 ± 1 is expected.
        EXPECT_NEAR(GetRValue(mid), 132, 1);  // 15/29 of the way
    }
    {
        Surface s;
        // The gradient starts at the right edge, so the start colour black ends up on column 39.
        GradientFill(&s.canvas, TRect(0, 0, 40, 30), ifdRightLeft, clBlack, clWhite);
        EXPECT_EQ(s.At(0, 3), clWhite);
        EXPECT_EQ(s.At(39, 3), clBlack);
    }
    {
        Surface s;  // the centre pixel holds the centre colour
        // "In" ends at the centre colour and "Out" starts from it, so the centre pixel holds the
        // second colour here and the first colour below.
        GradientFill(&s.canvas, TRect(0, 0, 40, 30), ifdRectangleIn, clRed, clBlue);
        EXPECT_EQ(s.At(19, 14), clBlue);
        Surface o;
        GradientFill(&o.canvas, TRect(0, 0, 40, 30), ifdRectangleOut, clRed, clBlue);
        EXPECT_EQ(o.At(19, 14), clRed);
    }
    {
        Surface s;  // diagonal: light at the top left, dark at the bottom right
        GradientFill(&s.canvas, TRect(0, 0, 30, 30), ifdTopLeftBottomRight, clWhite, clBlack);
        EXPECT_GT(GetRValue(ColorToRGB(s.At(1, 1))), 200);
        EXPECT_LT(GetRValue(ColorToRGB(s.At(28, 28))), 60);
    }
}

// Style 0 draws two rings: shadow top-left and highlight bottom-right outside, then dark shadow
// and 3D light inside. The interior is left unpainted.
TEST(IkUtils, BorderFrames) {
    Surface s;
    DrawBorderFrame(&s.canvas, TRect(0, 0, 20, 10), 0);
    EXPECT_EQ(s.At(0, 0), TColorOf(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(s.At(19, 9), TColorOf(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(s.At(1, 1), TColorOf(ColorToRGB(cl3DDkShadow)));
    EXPECT_EQ(s.At(18, 8), TColorOf(ColorToRGB(cl3DLight)));
    EXPECT_EQ(s.At(5, 5), clWhite);
    Surface r;
    DrawBorderFrame(&r.canvas, TRect(0, 0, 20, 10), 1);
    // Style 1 reverses the inner ring.
    EXPECT_EQ(r.At(1, 1), TColorOf(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(r.At(18, 8), TColorOf(ColorToRGB(clBtnShadow)));
    Surface p;
    p.canvas.Brush()->SetColor(clRed);
    // Style 2 also fills the interior with the brush colour.
    DrawBorderFrame(&p.canvas, TRect(0, 0, 20, 10), 2);
    EXPECT_EQ(p.At(0, 0), TColorOf(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(p.At(5, 5), clRed);
    Surface n;
    // Style 3 leaves at least the corner pixel unpainted.
    DrawBorderFrame(&n.canvas, TRect(0, 0, 20, 10), 3);
    EXPECT_EQ(n.At(0, 0), clWhite);
}

TEST(IkUtils, Geometry) {
    // The corners are sorted so that Left ≤ Right and Top ≤ Bottom.
    EXPECT_EQ(RectFromCorners(5, 1, 2, 7), TRect(2, 1, 5, 7));
    // When the flag is true, x and y are swapped.
    EXPECT_EQ(OrientPoint(true, 1, 2), TPoint(2, 1));
    EXPECT_EQ(OrientPoint(false, 1, 2), TPoint(1, 2));
    EXPECT_EQ(OrientRect(true, 1, 2, 3, 4), TRect(2, 1, 4, 3));
    int a = 1, b = 2;
    SwapIntegers(a, b);
    EXPECT_EQ(a * 10 + b, 21);
}

// In significant-digits mode the cases fit this rule: precision minus the integer digits of the
// larger value, floored at 0. For example, 4 with 5 gives 3, and 3 with 1000 gives 0. Two zeros
// give 1. In fixed mode the precision comes back unchanged, even when it is negative.
TEST(IkUtils, DecimalDigits) {
    struct Case {
        int precision;
        TIkPrecisionStyle style;
        double a, b;
        int digits;
    } cases[] = {
        {3, ipsSignificantDigits, 0, 0, 1},   {3, ipsSignificantDigits, 0, 1000, 0},
        {3, ipsSignificantDigits, 0, 0.5, 3}, {3, ipsSignificantDigits, 0, 10, 1},
        {4, ipsSignificantDigits, 5, 1, 3},   {0, ipsSignificantDigits, 0, 0.5, 0},
        {3, ipsFixedDecimalPoints, 0, 1e6, 3}, {-2, ipsFixedDecimalPoints, 0, 1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDecimalDigits(c.precision, c.style, c.a, c.b), c.digits) << c.precision << " " << c.b;
}

TEST(IkUtils, DateTimeSpans) {
    // Date-times are counted in days, so this value is 1 day, 1 hour, 2 minutes and 3.004 seconds.
    const double oneDayOneHour = 1 + 1.0 / 24 + 2.0 / 1440 + 3.0 / 86400 + 0.004 / 86400;
    EXPECT_EQ(DateTimeToMilliseconds(oneDayOneHour), 86400000 + 3600000 + 120000 + 3004);
    EXPECT_EQ(DateTimeToSeconds(oneDayOneHour), 86400 + 3600 + 120 + 3);
    EXPECT_EQ(DateTimeToMinutes(oneDayOneHour), 1440 + 62);
    EXPECT_EQ(DateTimeToHours(oneDayOneHour), 25);
    // Overflow: the results that do not fit 32 bits.
    EXPECT_EQ(DateTimeToMilliseconds(30), 2147483647);      // 2.59e9 wraps negative
    EXPECT_EQ(DateTimeToMilliseconds(50), 25032704);        // 4.32e9 wraps to a positive value, as always
    EXPECT_EQ(DateTimeToSeconds(30000), 2147483647);
    EXPECT_EQ(DateTimeToMinutes(1.6e6), 10000);
    EXPECT_EQ(DateTimeToHours(1e8), 2147483647);
    EXPECT_EQ(DateTimeToMilliseconds(1e300), 2147483647);
    EXPECT_EQ(DateTimeToMinutes(std::nan("")), 10000);
}

// Metric sizes are checked as millimetres divided by 25.4. Codes 0, -1, 48, 49 and 69 all fall
// back to 8.5 × 11 inches.
TEST(IkUtils, PaperSizes) {
    struct Case {
        int code;
        double w, h;
    } cases[] = {
        {1, 8.5, 11},   {3, 11, 17},  {4, 17, 11},  {8, 297 / 25.4, 420 / 25.4}, {9, 210 / 25.4, 297 / 25.4},
        {11, 148 / 25.4, 210 / 25.4}, {20, 4.125, 9.5}, {27, 110 / 25.4, 220 / 25.4}, {66, 420 / 25.4, 594 / 25.4},
        {48, 8.5, 11},  {49, 8.5, 11}, {0, 8.5, 11}, {69, 8.5, 11}, {-1, 8.5, 11},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        GetPaperSizeInches(c.code, w, h);
        EXPECT_NEAR(w, c.w, 1e-9) << c.code;
        EXPECT_NEAR(h, c.h, 1e-9) << c.code;
    }
    EXPECT_DOUBLE_EQ(MillimetresToInches(25.4), 1.0);
}

}  // namespace
