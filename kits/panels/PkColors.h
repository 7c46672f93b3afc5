// Colour arithmetic of the panel kit: HSL conversion on the 0..240 scale, shades, blends and the
// fixed Windows-XP scheme colours. Everything lives in namespace PkCommon so that the instrument
// kit's functions of the same names never clash with these.
#pragma once

#include <cstdint>

#include "kits/panels/PkCommonEnums.h"
#include "kits/panels/PkTypes.h"

namespace PkCommon {

struct THsl {
    uint8_t H = 0;
    uint8_t S = 0;
    uint8_t L = 0;
    bool operator==(const THsl&) const = default;
};

// Hue, saturation and luminance of a colour, each rounded to 0..240.
THsl HslFromColor(TColor color);
uint8_t HueOfColor(TColor color);
// Hue 0..239, saturation 0..240, luminance 0..255 (above 240 saturates towards white).
TColor ColorFromHsl(int hue, int saturation, int luminance);

TColor DarkenColor(TColor color, int amount);
TColor LightenColor(TColor color, int amount);
// amount < 0 darkens, > 0 lightens, 0 returns the colour unchanged (not resolved).
TColor AdjustColor(TColor color, int amount);
// weight 255 gives all of a, 0 all of b.
TColor BlendColors(TColor a, TColor b, int weight);
bool ColorsAreClose(TColor a, TColor b);
TColor ComplementHueColor(TColor color, int luminance);

// Colours of the visual-style parts. Visual styles are never enabled on this platform, so every
// kind answers clBtnFace.
TColor ThemedColor(int kind);
bool VisualStylesEnabled();

struct TColorPair {
    TColor Start;
    TColor Stop;
};
struct TColorTriple {
    TColor A;
    TColor B;
    TColor C;
};
TColorPair XPGradientColors(TPkGradientColorStyle style);
TColor XPFrameColor(TPkGradientColorStyle style);
TColorTriple XPBannerColors(TPkGradientColorStyle style);

// The current XP colour scheme: 0 blue, 1 olive, 2 silver.
extern uint8_t XPColorScheme;
// Scheme of the platform's theme manager; there is none here, so the default blue scheme.
uint8_t ReadXPColorScheme();
extern bool FullColorDisplay;
bool IsFullColorDisplay();

}  // namespace PkCommon
