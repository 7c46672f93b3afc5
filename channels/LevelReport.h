// The processor's level replies, decoded without touching any display: the three-byte level
// format, the meter scales, and the texts of the automix and camera-tracking windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "protocol/CommandCodes.h"

namespace kova::channels {

// A level as sent: an IEEE-754 single whose lowest 8 bits are not transmitted; the wire bytes
// b0 b1 b2 give the pattern b1 << 24 | b0 << 16 | b2 << 8. Silence (FF FF FF or exactly 0), a
// negative, NaN or infinite value gives nullopt: such a level lights no segment.
std::optional<double> DecodePackedLevel(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);

enum class MeterScale { Input, Output };  // inputs and the effect bus: 9 segments; outputs: 8

// The meter position of a level: the number of leading thresholds (each 20 dB below its table
// entry) that the level exceeds. 0 for a level that lights nothing.
int MeterPosition(std::optional<double> level, MeterScale scale);
inline int MeterMax(MeterScale scale) { return scale == MeterScale::Input ? 9 : 8; }

inline constexpr std::size_t kLevelReportSize = protocol::LEVEL_REPORT_SIZE;
inline constexpr std::size_t kGateLevelReportSize = protocol::GATE_LEVEL_REPORT_SIZE;

struct LevelReading {
    std::array<int, 16> Channel{};  // meter positions: inputs 0-7 on the input scale, outputs 8-15
    int Effect = 0;                 // effect bus, input scale
    int Limiters = 0;               // bits 0-7 outputs 1-8, bit 8 the effect bus
    std::array<bool, 8> AutomixActive{};  // a clear bit of the reply lights the lamp
    std::array<bool, 8> CameraActive{};
    int AutomixCount = 0;     // N, 0-7
    int CameraPosition = 0;   // P, 0-15 (1-8 name an input)
};

// The whole level reply; nullopt when shorter than its 55 bytes (longer ones are read up to them).
std::optional<LevelReading> DecodeLevelReport(std::span<const std::uint8_t> payload);
// The gate level reply: 8 input meter positions; nullopt when shorter than 24 bytes.
std::optional<std::array<int, 8>> DecodeGateLevelReport(std::span<const std::uint8_t> payload);

// "%3.1fdB" of -10 * log10(N + 1) * (slope + 3) / 3, "0.0dB" when N is 0; slope 0-3 = -3..-6 dB.
std::string AutomixGainText(int count, int slope);
// "In1".."In8" for P 1-8; "None" for 0 and for any value that names no input.
std::string CameraPositionText(int position);

}  // namespace kova::channels
