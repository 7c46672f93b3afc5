// The dynamics pages' shared values and the rules that read a typed compressor or gate value.
// Pure: text in (the box's text in the 8-bit code page), fader position out, nothing stored or
// sent. The handlers bind them to the value boxes and faders.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/DynamicsValues.h"

namespace kova::channels {

// The limiter's position (after the last ratio of protocol::CompressorRatios) takes typed
// ratios up to this value.
inline constexpr double LimiterEntryBound = 20.1;
// Unit suffixes a typed value may end with: the level rules use the first four, the time rule
// the last four.
inline constexpr std::array<const char*, 8> UnitSuffixes = {"dB", "DB", "db", "Db", "ms", "Ms", "mS", "MS"};

// Canonical box texts of a fader position (shared with the full refresh and the effect
// compressor window).
using protocol::CompRatioText;
using protocol::DynamicsLevelText;
using protocol::DynamicsTimeText;
using protocol::EffectThresholdText;

// The static transfer curves (shared with the effect compressor window).
using protocol::CompressorCurve;
using protocol::GateCurve;
using protocol::TransferCurve;

// The rules: the fader position to set, or nullopt when the text is rejected (the box then shows
// the fader's value again). A text equal to the fader's value is rejected by the level and time
// rules (nothing to do); the ratio rule accepts it.
// Ratio: "4", "1:4", "3dB", "3.2" (moves up to the next ratio of the table); max + 1 above every
// ratio (the fader clamps it to the limiter).
std::optional<int> RatioRule(std::string_view text, int max = 15);
// Level: "-12dB", "10.55", onto the 0.5 dB grid towards zero, limited to -90..+20 dB.
std::optional<int> LevelRule(std::string_view text, int position);
// Time: whole milliseconds, limited to min + 1 .. max + 1 ms; the position is ms - 1.
std::optional<int> TimeRule(std::string_view text, int min, int max, int position);

}  // namespace kova::channels
