#pragma once
// The value texts and the compressor transfer curve of the live-edit dialogs: pure functions of
// a slider position.
#include <QString>
#include <array>

namespace kova::dialogs {

// Ratio slider (0..15): the texts after "1:" and the ratios they stand for; position 15 is the
// limiter ("Limit"), whose value is never used.
inline constexpr int kRatioLimit = 15;
extern const std::array<const char*, 16> kRatioTexts;
extern const std::array<double, 16> kCompRatioTable;

// " %3d%": a blank, the volume in three places and a percent sign.
QString GroupVolumeText(int position);
// " %+5.1fdB" of position x 0.5 (thresholds in half-dB steps).
QString HalfDbText(int position);
// "%3dms" of position + 1 (attack and release).
QString MillisecondsText(int position);
// "1:" + the ratio text, or "Limit" at the top.
QString RatioText(int position);
// The reverb time: (position + 1)^2 x 0.1 ms as "0.Nms", "Nms" or "N.NNs".
QString ReverbTimeText(int position);

struct TransferPoint {
    double x = 0;  // input level, dB
    double y = 0;  // output level, dB
};
struct TransferCurve {
    std::array<TransferPoint, 3> curve;  // (+20, y20), threshold, (-100, -100)
    TransferPoint dot;                   // the threshold marker
};
// The compressor's curve for a threshold position (half-dB steps) and a ratio position.
TransferCurve CompressorCurve(int thresholdPosition, int ratioPosition);

}  // namespace kova::dialogs
