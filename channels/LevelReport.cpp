/*
 * Turns the processor's raw level replies into meter positions and window texts. Each level is
 * three bytes rebuilt into a float, converted to decibels and counted against a threshold table.
 * The full reply holds 16 channel levels at offsets 0 to 45 and the effect bus at 48, then
 * limiter, automix, camera and flag bytes at 51 to 54.
 */
#include "channels/LevelReport.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace kova::channels {

namespace {
constexpr std::array<int, 9> kInputThresholds{-50, -40, -30, -20, -5, 0, 5, 10, 16};
constexpr std::array<int, 8> kOutputThresholds{-50, -30, -10, -5, 0, 5, 10, 16};
constexpr int kThresholdOffset = 20;  // each table entry is compared 20 dB lower

template <std::size_t N>
int Count(const std::array<int, N>& table, double db) {
    int k = 0;
    for (int t : table) {
        // Counting stops at the first threshold not below the level. A level of 0.01 is -40 dB,
        // which passes -70, -60 and -50 but not -40, giving 3 on the input table.
        if (!(t - kThresholdOffset < db)) break;
        ++k;
    }
    return k;
}

std::optional<double> LevelAt(std::span<const std::uint8_t> p, std::size_t offset) {
    return DecodePackedLevel(p[offset], p[offset + 1], p[offset + 2]);
}
}  // namespace

std::optional<double> DecodePackedLevel(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    if (b0 == 0xFF && b1 == 0xFF && b2 == 0xFF) return std::nullopt;
    // For example, b0 0x80, b1 0x3F and b2 0x00 make 0x3F800000, which is 1.0: 0 dB, all 9 input
    // segments lit.
    const std::uint32_t pattern = std::uint32_t(b1) << 24 | std::uint32_t(b0) << 16 | std::uint32_t(b2) << 8;
    const float value = std::bit_cast<float>(pattern);
    if (!std::isfinite(value) || value <= 0.0f) return std::nullopt;
    return double(value);
}

int MeterPosition(std::optional<double> level, MeterScale scale) {
    // Absent, non-positive or non-finite levels light nothing, so log10 never gets 0 or less.
    if (!level || !(*level > 0.0) || !std::isfinite(*level)) return 0;
    const double db = 20.0 * std::log10(*level);
    return scale == MeterScale::Input ? Count(kInputThresholds, db) : Count(kOutputThresholds, db);
}

std::optional<LevelReading> DecodeLevelReport(std::span<const std::uint8_t> p) {
    if (p.size() < kLevelReportSize) return std::nullopt;
    LevelReading r;
    for (int c = 0; c < 16; ++c)
        r.Channel[c] = MeterPosition(LevelAt(p, std::size_t(c) * 3), c < 8 ? MeterScale::Input : MeterScale::Output);
    r.Effect = MeterPosition(LevelAt(p, 48), MeterScale::Input);
    const int flags = p[54];
    // Bit 0 of the flags byte is the effect limiter, moved to bit 8.
    r.Limiters = p[51] | ((flags & 1) ? 0x100 : 0);
    for (int i = 0; i < 8; ++i) {
        r.AutomixActive[i] = (p[52] & (1 << i)) == 0;
        r.CameraActive[i] = (p[53] & (1 << i)) == 0;
    }
    // Bits 1 to 3 give the automix count and bits 4 to 7 the camera position.
    r.AutomixCount = (flags >> 1) & 7;
    r.CameraPosition = flags >> 4;
    return r;
}

std::optional<std::array<int, 8>> DecodeGateLevelReport(std::span<const std::uint8_t> p) {
    if (p.size() < kGateLevelReportSize) return std::nullopt;
    std::array<int, 8> k{};
    for (int i = 0; i < 8; ++i) k[i] = MeterPosition(LevelAt(p, std::size_t(i) * 3), MeterScale::Input);
    return k;
}

std::string AutomixGainText(int count, int slope) {
    // Count 1 with slope 0 gives -10 * log10(2) = -3.0103, shown as -3.0dB.
    const double db = count != 0 ? -10.0 * std::log10(double(count) + 1.0) * (slope + 3) / 3.0 : 0.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3.1fdB", db);
    return buf;
}

std::string CameraPositionText(int position) {
    if (position < 1 || position > 8) return "None";
    return std::string("In") + char('0' + position);
}

}  // namespace kova::channels
