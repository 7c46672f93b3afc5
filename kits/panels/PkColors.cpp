/*
 * Holds the panel kit's colour arithmetic. Colours are converted to and from HSL on a 0..240
 * scale, and the shade, blend and complement helpers all go through HslFromColor and ColorFromHsl.
 * The XP gradient, frame and banner colours take a scheme colour only when XPLook holds. XPLook
 * needs VisualStylesEnabled, which answers false here, so they always take the button-face and
 * window branch.
 */
#include "kits/panels/PkColors.h"

#include <algorithm>
#include <cmath>

namespace PkCommon {

// Read once during static initialisation; CurrentScheme falls back to the first scheme for any
// value above 2.
uint8_t XPColorScheme = ReadXPColorScheme();
bool FullColorDisplay = IsFullColorDisplay();

namespace {

// Rounding to nearest with halves to even, as the colour maths requires.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Red sits in the low byte, green in the next and blue in the third of the RGB value.
int R(uint32_t c) { return c & 0xFF; }
int G(uint32_t c) { return (c >> 8) & 0xFF; }
int B(uint32_t c) { return (c >> 16) & 0xFF; }
TColor Rgb(int r, int g, int b) { return RGB(r, g, b); }

struct Scheme {
    TColor Light, Middle, Dark;
};
constexpr Scheme kSchemes[3] = {
    {TColorOf(0xFFEFE3), TColorOf(0xEABB99), TColorOf(0xBF7F57)},
    {TColorOf(0xEDFFFF), TColorOf(0x92C7B8), TColorOf(0x77A17F)},
    {TColorOf(0xFFF9F9), TColorOf(0xD0BCBD), TColorOf(0xB19F9F)},
};

const Scheme& CurrentScheme() { return kSchemes[XPColorScheme <= 2 ? XPColorScheme : 0]; }

bool XPLook(TPkGradientColorStyle style) { return style == gcsMSOffice && VisualStylesEnabled(); }

}  // namespace

THsl HslFromColor(TColor color) {
    const uint32_t c = ColorToRGB(color);
    const double r = R(c) / 255.0, g = G(c) / 255.0, b = B(c) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // A grey (all channels equal) keeps hue and saturation 0. Example: pure red gives l = 0.5 and
    // d = 1, so s = 1/(2-1-0) = 1 and h = 0, that is H 0, S 240, L 120.
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        h /= 6;
        // A magenta-side hue comes out negative from (g - b) / d and is wrapped into 0..1.
        if (h < 0) h += 1;
    }
    THsl out;
    out.H = static_cast<uint8_t>(RoundEven(h * 240));
    out.S = static_cast<uint8_t>(RoundEven(s * 240));
    out.L = static_cast<uint8_t>(RoundEven(l * 240));
    return out;
}

uint8_t HueOfColor(TColor color) { return HslFromColor(color).H; }

TColor ColorFromHsl(int hue, int saturation, int luminance) {
    const double l = luminance / 240.0;
    const double s = saturation / 240.0;
    // A luminance of 0 gives v = 0 and black. A luminance above 240 drives v past 1, which channel
    // clamps to 255.
    const double v = l >= 0.5 ? l + s - l * s : l * (1 + s);
    if (v <= 0) return Rgb(0, 0, 0);
    const double m = 2 * l - v;
    // Hue 239 gives h6 = 6, sector 6, and takes the default branch with f = 0, so it lands on red
    // like hue 0. Example: H 0, S 240, L 120 gives v = 1, m = 0, sector 0, so the result is (255,
    // 0, 0).
    const double h6 = hue / 239.0 * 6;
    const int sector = static_cast<int>(h6);
    const double f = h6 - sector;
    const double sv = (v - m) / v;
    const double x = v * sv * f;
    const double rising = m + x;
    const double falling = v - x;
    double r, g, b;
    switch (sector) {
    case 1: r = falling; g = v; b = m; break;
    case 2: r = m; g = v; b = rising; break;
    case 3: r = m; g = falling; b = v; break;
    case 4: r = rising; g = m; b = v; break;
    case 5: r = v; g = m; b = falling; break;
    default: r = v; g = rising; b = m; break;
    }
    auto channel = [](double c) { return RoundEven(std::min(c, 1.0) * 255); };
    return Rgb(channel(r), channel(g), channel(b));
}

TColor DarkenColor(TColor color, int amount) {
    const THsl hsl = HslFromColor(color);
    // The luminance is clamped at 0 below and at 255 above, since ColorFromHsl accepts up to 255.
    return ColorFromHsl(hsl.H, hsl.S, std::max(hsl.L - amount, 0));
}

TColor LightenColor(TColor color, int amount) {
    const THsl hsl = HslFromColor(color);
    return ColorFromHsl(hsl.H, hsl.S, std::min(hsl.L + amount, 255));
}

TColor AdjustColor(TColor color, int amount) {
    if (amount < 0) return DarkenColor(color, -amount);
    if (amount > 0) return LightenColor(color, amount);
    return color;
}

TColor BlendColors(TColor a, TColor b, int weight) {
    const uint32_t ca = ColorToRGB(a);
    const uint32_t cb = ColorToRGB(b);
    // The weight passes through float before widening, so the factor has float precision. Weight
    // 255 gives 1 (all of a) and 0 gives all of b.
    const float x = static_cast<float>(weight) / 255.0f;
    const double xd = x;
    auto mix = [xd](int va, int vb) { return RoundEven(va * xd + vb * (1 - xd)); };
    return Rgb(mix(R(ca), R(cb)), mix(G(ca), G(cb)), mix(B(ca), B(cb)));
}

bool ColorsAreClose(TColor a, TColor b) {
    const THsl ha = HslFromColor(a);
    const THsl hb = HslFromColor(b);
    // Saturation is not compared, and hue does not wrap: hues 0 and 239 count as far apart.
    return std::abs(ha.H - hb.H) < 20 && std::abs(ha.L - hb.L) < 60;
}

TColor ComplementHueColor(TColor color, int luminance) {
    const int h = HueOfColor(color);
    // Adds or subtracts half of the 240-step hue circle. Example: hue 200 becomes 80 and hue 30
    // becomes 150, always at full saturation.
    const int h2 = h < 120 ? h + 120 : h - 120;
    return ColorFromHsl(h2, 240, luminance);
}

bool VisualStylesEnabled() { return false; }

TColor ThemedColor(int /*kind*/) {
    // Without visual styles every part shows the button face; the theme is never consulted.
    return clBtnFace;
}

TColorPair XPGradientColors(TPkGradientColorStyle style) {
    if (XPLook(style)) return {CurrentScheme().Light, CurrentScheme().Middle};
    return {clWindow, DarkenColor(clBtnFace, 10)};
}

TColor XPFrameColor(TPkGradientColorStyle style) {
    if (XPLook(style)) return CurrentScheme().Dark;
    return LightenColor(clBtnShadow, 30);
}

TColorTriple XPBannerColors(TPkGradientColorStyle style) {
    if (XPLook(style)) return {CurrentScheme().Middle, CurrentScheme().Light, CurrentScheme().Middle};
    return {DarkenColor(clBtnFace, 20), clWindow, DarkenColor(clBtnFace, 40)};
}

uint8_t ReadXPColorScheme() { return 0; }

bool IsFullColorDisplay() { return true; }

}  // namespace PkCommon
