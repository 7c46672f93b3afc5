// Colour maths of the panel kit: HSL conversion, shades and blends against hand-computed values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kits/panels/PkColors.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;

namespace {

// A colour as it stands in the tables (0xBBGGRR), for test names: "x0000FF".
std::string Hex(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "x%06X", unsigned(color));
    return text;
}

struct HslCase {
    uint32_t Color;
    THsl Expected;
};

void PrintTo(const HslCase& c, std::ostream* os) { *os << Hex(c.Color); }

class HslFromColorTest : public ::testing::TestWithParam<HslCase> {};

TEST_P(HslFromColorTest, MatchesTable) {
    const HslCase& c = GetParam();
    EXPECT_EQ(HslFromColor(TColorOf(c.Color)), c.Expected) << std::hex << c.Color;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HslFromColorTest,
    ::testing::Values(HslCase{0x0000FF, {0, 240, 120}},   // pure red
                      HslCase{0xFFFFFF, {0, 0, 240}},     // white
                      HslCase{0x000000, {0, 0, 0}},       // black
                      HslCase{0x808080, {0, 0, 120}},     // mid grey: 128/255*240 = 120.47
                      HslCase{0x00FF00, {80, 240, 120}},  // green
                      HslCase{0xFF0000, {160, 240, 120}}, // blue
                      HslCase{0x00FFFF, {40, 240, 120}},  // yellow
                      HslCase{0x149BF0, {25, 211, 122}}),  // hot-track orange: H 24.55, S 211.2, L 122.35
    pktest::PrintedName());

struct FromHslCase {
    int H, S, L;
    uint32_t Expected;
};

void PrintTo(const FromHslCase& c, std::ostream* os) { *os << "H" << c.H << " S" << c.S << " L" << c.L; }

class ColorFromHslTest : public ::testing::TestWithParam<FromHslCase> {};

TEST_P(ColorFromHslTest, MatchesTable) {
    const FromHslCase& c = GetParam();
    EXPECT_EQ(uint32_t(ColorFromHsl(c.H, c.S, c.L)), c.Expected) << c.H << "," << c.S << "," << c.L;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColorFromHslTest,
    ::testing::Values(FromHslCase{0, 240, 120, 0x0000FF},   // red
                      FromHslCase{0, 0, 0, 0x000000},       // black: v <= 0
                      FromHslCase{0, 0, 240, 0xFFFFFF},     // white
                      FromHslCase{120, 0, 120, 0x808080},   // grey, hue irrelevant
                      FromHslCase{0, 0, 255, 0xFFFFFF},     // luminance above 240 saturates
                      FromHslCase{239, 240, 120, 0x0000FF}, // sector 6 keeps the sector-0 assignment
                      FromHslCase{240, 240, 120, 0x0006FF}),  // h6 = 6.025: red, rising green 6.4
    pktest::PrintedName());

TEST(ColorFromHslTest, Sector2GetsItsRisingBlue) {
    // h6 = 80/239*6 = 2.0084: sector 2, f = 0.0084, rising = 0.0084 -> blue channel round(2.13) = 2.
    EXPECT_EQ(uint32_t(ColorFromHsl(80, 240, 120)), uint32_t(0x00FF00 | (2 << 16)));
}

struct ShadeCase {
    uint32_t Color;
    int Amount;
    uint32_t Darker;
    uint32_t Lighter;
};

void PrintTo(const ShadeCase& c, std::ostream* os) { *os << Hex(c.Color) << " by " << c.Amount; }

class ShadeTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeTest, DarkenAndLighten) {
    const ShadeCase& c = GetParam();
    EXPECT_EQ(uint32_t(DarkenColor(TColorOf(c.Color), c.Amount)), c.Darker);
    EXPECT_EQ(uint32_t(LightenColor(TColorOf(c.Color), c.Amount)), c.Lighter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShadeTest,
    ::testing::Values(ShadeCase{0x0000FF, 255, 0x000000, 0xFFFFFF},  // full amounts: black and white
                      ShadeCase{0x123456, 255, 0x000000, 0xFFFFFF},
                      ShadeCase{0x808080, 0, 0x808080, 0x808080},
                      // grey L=120: 120-60=60 -> 64 (0x40); 120+60=180 -> 191.25 -> 191 (0xBF)
                      ShadeCase{0x808080, 60, 0x404040, 0xBFBFBF},
                      // red L=120: darker L=60 -> v=0.25*2=0.5 -> 0x80; lighter L=180: v=1, m=0.5
                      ShadeCase{0x0000FF, 60, 0x000080, 0x8080FF}),
    pktest::PrintedName());

TEST(AdjustColorTest, ZeroReturnsTheColourUnresolved) {
    EXPECT_EQ(AdjustColor(clBtnFace, 0), clBtnFace);
    EXPECT_EQ(AdjustColor(clGray, -60), TColorOf(0x404040));
    EXPECT_EQ(AdjustColor(clGray, 60), TColorOf(0xBFBFBF));
}

struct BlendCase {
    uint32_t A, B;
    int Weight;
    uint32_t Expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << Hex(c.A) << " with " << Hex(c.B) << " weight " << c.Weight;
}

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, MatchesTable) {
    const BlendCase& c = GetParam();
    EXPECT_EQ(uint32_t(BlendColors(TColorOf(c.A), TColorOf(c.B), c.Weight)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlendTest,
    ::testing::Values(BlendCase{0xFFFFFF, 0x000000, 255, 0xFFFFFF},
                      BlendCase{0xFFFFFF, 0x000000, 0, 0x000000},
                      // 255 * (128/255 as single) = 128.0000...: 128
                      BlendCase{0xFFFFFF, 0x000000, 128, 0x808080},
                      BlendCase{0x0000FF, 0xFF0000, 51, 0xCC0033}),
    pktest::PrintedName());

TEST(ColorsAreCloseTest, HueAndLuminanceWindows) {
    EXPECT_TRUE(ColorsAreClose(clBlack, TColorOf(0x101010)));  // both hue 0, L 0 vs 15
    EXPECT_FALSE(ColorsAreClose(clBlack, clGray));             // L differs by 120
    EXPECT_FALSE(ColorsAreClose(clRed, clLime));               // hue 0 vs 80
    EXPECT_TRUE(ColorsAreClose(clRed, TColorOf(0x0000C0)));    // L 120 vs 90
    EXPECT_TRUE(ColorsAreClose(clBtnFace, TColorOf(0xC0D0D4)));   // system colours are resolved
    EXPECT_FALSE(ColorsAreClose(clBtnFace, TColorOf(0xE0E0E0)));  // grey: hue 0 vs 27
}

TEST(ComplementHueColorTest, OppositeThird) {
    EXPECT_EQ(ComplementHueColor(clRed, 120), ColorFromHsl(120, 240, 120));
    EXPECT_EQ(ComplementHueColor(clBlue, 120), ColorFromHsl(40, 240, 120));
}

TEST(XPColoursTest, ClassicColoursWithoutVisualStyles) {
    EXPECT_EQ(ThemedColor(3), clBtnFace);
    const TColorPair g = XPGradientColors(gcsMSOffice);
    EXPECT_EQ(g.Start, clWindow);
    EXPECT_EQ(g.Stop, DarkenColor(clBtnFace, 10));
    EXPECT_EQ(XPFrameColor(gcsSystem), LightenColor(clBtnShadow, 30));
    const TColorTriple b = XPBannerColors(gcsSystem);
    EXPECT_EQ(b.A, DarkenColor(clBtnFace, 20));
    EXPECT_EQ(b.B, clWindow);
    EXPECT_EQ(b.C, DarkenColor(clBtnFace, 40));
}

}  // namespace

// Functions of the same names and signatures elsewhere in the program (the instrument kit has
// its own colour shades) must not clash with the panel kit's: both link and both are called.
TColor DarkenColor(TColor c, int) { return c; }
TColor LightenColor(TColor c, int) { return c; }
TColor BlendColors(TColor a, TColor, int) { return a; }
bool ColorsAreClose(TColor, TColor) { return false; }

TEST(ColourNamespaceTest, PanelKitFunctionsDoNotClashWithGlobalOnes) {
    EXPECT_EQ(::DarkenColor(clGray, 60), clGray);
    EXPECT_EQ(PkCommon::DarkenColor(clGray, 60), TColorOf(0x404040));
    EXPECT_EQ(::LightenColor(clGray, 60), clGray);
    EXPECT_EQ(::BlendColors(clWhite, clBlack, 0), clWhite);
    EXPECT_EQ(PkCommon::BlendColors(clWhite, clBlack, 0), clBlack);
    EXPECT_FALSE(::ColorsAreClose(clRed, clRed));
    EXPECT_TRUE(PkCommon::ColorsAreClose(clRed, clRed));
}
