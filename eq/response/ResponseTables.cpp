/*
 * Defines the colour and prototype tables declared in ResponseTables.h: band marker colours built
 * by repeating a 14-entry palette, the 16 channel-total colours with a lookup that falls back to
 * white, and the Butterworth and Bessel rows the cut-filter synthesis reads by kind.
 */
#include "eq/response/ResponseTables.h"

namespace kova::eq {

namespace {
// Values are in the 0x00BBGGRR layout; the order here sets which colour each band row gets.
constexpr std::array<ColorRef, 14> kBandPalette = {
    0x0000FF,  // red
    0x00FFFF,  // yellow
    0xFF00FF,  // fuchsia
    0xFFFF00,  // aqua
    0x00FF00,  // lime
    0xFF0000,  // blue
    0xF0CAA6,  // sky blue
    0x800080,  // purple
    0x808000,  // teal
    0x000080,  // maroon
    0xF0FBFF,  // cream
    0x008080,  // olive
    0x808080,  // gray
    0x800000,  // navy
};

// Entry i takes kBandPalette[i % 14], so band 14 repeats band 0's colour and band 15 repeats band
// 1's.
constexpr std::array<ColorRef, 42> MakeBandColors() {
  std::array<ColorRef, 42> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kBandPalette[i % kBandPalette.size()];
  return out;
}
}  // namespace

const std::array<ColorRef, 42> BandColors = MakeBandColors();

const std::array<ColorRef, 16> CurveColors = {
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xA56E3A, 0x808080,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xF0CAA6, 0xF0FBFF,
};

// Channels 0-15 index CurveColors directly; a negative channel or one of 16 and above, such as 18,
// gets kColorWhite.
ColorRef CurveColorOf(int channel) {
  return channel >= 0 && channel < static_cast<int>(CurveColors.size()) ? CurveColors[channel] : kColorWhite;
}

// Row r is Butterworth kind r + 2; column 0 is 1 for the odd orders. For example, row 1 (order 3)
// has one first-order section and one section s^2 + 1.0 s + 1.
const std::array<std::array<float, 5>, 7> ButterworthTable = {{
    {0.0f, 1.4142f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.7654f, 1.8478f, 0.0f, 0.0f},
    {1.0f, 0.618f, 1.618f, 0.0f, 0.0f},
    {0.0f, 0.5176f, 1.4142f, 1.9319f, 0.0f},
    {1.0f, 0.445f, 1.247f, 1.8019f, 0.0f},
    {0.0f, 0.3902f, 1.1111f, 1.6629f, 1.9616f},
}};

// Row r is Bessel kind r + 9. Row 0 (order 1) has only the first-order section s + 1.0, and row 1
// has one second-order pair (1.3617, 0.618) and no first-order section.
const std::array<std::array<float, 10>, 8> BesselTable = {{
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.3617f, 0.618f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.756f, 0.0f, 0.9996f, 0.4772f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.3397f, 0.4889f, 0.7743f, 0.389f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.6656f, 0.0f, 1.1402f, 0.4128f, 0.6216f, 0.3245f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.2217f, 0.3887f, 0.9686f, 0.3505f, 0.5131f, 0.2756f, 0.0f, 0.0f},
    {0.5937f, 0.0f, 1.0944f, 0.3395f, 0.8304f, 0.3011f, 0.4332f, 0.2381f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.1112f, 0.3126f, 0.9754f, 0.2979f, 0.7202f, 0.2621f, 0.3728f, 0.2087f},
}};

}  // namespace kova::eq
