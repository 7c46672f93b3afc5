/*
 * Turns fader positions into the compressor and gate value-box texts and transfer-curve points,
 * each a pure function with no shared state. CompRatioText and CompressorCurve apply the same
 * limit test, so the text reads "Limit" exactly when the curve goes flat above the threshold.
 */
#include "protocol/DynamicsValues.h"

#include <cmath>

#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"

namespace kova::protocol {

namespace {
std::string SignedOneDecimal(double v) { return (v < 0 ? "-" : "+") + FormatFixed(std::fabs(v), 1); }
}  // namespace

std::string CompRatioText(int position, int max) {
    if (position >= max || position < 0 || position >= int(CompressorRatios.size())) return "Limit";
    return "1:" + FormatFixed(CompressorRatios[std::size_t(position)], 1);
}

std::string DynamicsLevelText(int position) { return SignedOneDecimal(position * 0.5) + "dB"; }

std::string DynamicsTimeText(int position) { return std::to_string(position + 1) + "ms"; }

std::string EffectThresholdText(int position) {
    std::string v = SignedOneDecimal(position * 0.5);
    // Pads on the left to five characters so the sign and value are right-aligned: position 0
    // gives "+0.0", padded to " +0.0", and the result is "  +0.0dB".
    if (v.size() < 5) v.insert(0, 5 - v.size(), ' ');
    return " " + v + "dB";
}

TransferCurve CompressorCurve(int thresholdPosition, int ratioPosition, int ratioMax) {
    const double thr = thresholdPosition * 0.5;
    const bool limit =
        ratioPosition >= ratioMax || ratioPosition < 0 || ratioPosition >= static_cast<int>(CompressorRatios.size());
    // The rise is the output gain above the threshold at +20 dB input. Threshold position -20 (-10
    // dB) with a table ratio of 2.0 gives (20 + 10) / 2 = 15, so the top point is (20, 5).
    const double rise = limit ? 0.0 : (20 - thr) / CompressorRatios[static_cast<std::size_t>(ratioPosition)];
    // The points run from +20 dB input, through the knee, down to -100 dB. The dot sits 0.2 dB
    // right of the knee and 0.4 dB below it.
    return {{{{20, thr + rise}, {thr, thr}, {-100, -100}}}, {thr + 0.2, thr - 0.4}};
}

TransferCurve GateCurve(int thresholdPosition) {
    const double thr = thresholdPosition * 0.5;
    return {{{{20, 20}, {thr, thr}, {thr, -100}}}, {thr + 0.2, thr - 0.4}};
}

}  // namespace kova::protocol
