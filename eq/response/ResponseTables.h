#pragma once
// Fixed tables of the EQ response display: filter type codes, the PEQ type mapping, marker and
// curve colours, and the prototype tables of the cut-filter synthesis. No Qt.
#include <array>
#include <cstdint>

namespace kova::eq {

// Colours as 0x00BBGGRR (the framework's TColor layout).
using ColorRef = std::uint32_t;
inline constexpr ColorRef kColorWhite = 0xFFFFFF;
inline constexpr ColorRef kColorYellow = 0x00FFFF;

// Filter type codes of a section.
enum FilterType : int {
  FILTER_NONE = 0,
  FILTER_PEAK = 1,
  FILTER_LOW_SHELF = 2,
  FILTER_HIGH_SHELF = 3,
  FILTER_HP2_Q = 4,
  FILTER_LP2_Q = 5,
  FILTER_BP2_Q = 6,
  FILTER_ALLPASS1 = 7,
  FILTER_LP1 = 8,
  FILTER_HP1 = 9,
  FILTER_FLAT = 10,
  FILTER_LP1_PROTO = 11,
  FILTER_LP2_PROTO = 12,
  FILTER_LP2_PROTO_C1 = 13,
  FILTER_HP1_PROTO = 14,
  FILTER_HP2_PROTO = 15,
  FILTER_HP2_PROTO_C1 = 16,
  FILTER_ALLPASS2 = 17,
};

// PeqType (0 Peak .. 6 Allpass2) to its filter type code.
inline constexpr std::array<int, 7> PeqTypeToFilterType = {1, 2, 3, 5, 4, 7, 17};

// Marker colour of block n: BandColors[n] (14 colours, three times).
extern const std::array<ColorRef, 42> BandColors;
// Colour of channel c's total (inputs 1-8, then outputs 1-8).
extern const std::array<ColorRef, 16> CurveColors;
// Colour of a channel's total: CurveColors for 0-15, white for any other channel (the effect
// channel, 18, has no entry of its own).
ColorRef CurveColorOf(int channel);
// Marker colour of a band row; rows past the table wrap around.
inline ColorRef BandColorOf(int n) { return BandColors[static_cast<unsigned>(n) % BandColors.size()]; }

// Cut-filter slope (CutSlope 0-20) to synthesis kind: 0 bypass, 1-8 Butterworth order 1-8,
// 9-16 Bessel order 1-8, 17-20 Linkwitz-Riley 12/24/36/48 dB per octave.
inline constexpr std::array<int, 21> SlopeKindTable = {0,  1,  9, 2,  10, 17, 3,  11, 4,  12, 18,
                                                       5,  13, 6, 14, 19, 7,  15, 8,  16, 20};
// The kind of a slope as read from the processor: slopes outside 0-20 are drawn as bypassed.
inline int SlopeKindOf(int cutSlope) {
  return cutSlope >= 0 && cutSlope < static_cast<int>(SlopeKindTable.size()) ? SlopeKindTable[cutSlope] : 0;
}

// Butterworth kinds 2-8: {1 when there is a first-order section, c0 of up to four second-order
// sections (0 = none)}; prototype sections s^2 + c0 s + 1.
extern const std::array<std::array<float, 5>, 7> ButterworthTable;
// Bessel kinds 9-16: {c0 of the first-order section (0 = none), unused, then four (c0, c1) pairs
// of second-order sections (c0 = 0: none)}; prototypes s + c0 and s^2 + c0 s + c1.
extern const std::array<std::array<float, 10>, 8> BesselTable;

}  // namespace kova::eq
