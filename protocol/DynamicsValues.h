// The compressor and gate values as the editor shows them: the value box texts and the static
// transfer curves the plots draw, pure functions of fader positions. Shared by the main window's
// dynamics pages, its full refresh and the effect compressor window.
#pragma once

#include <array>
#include <string>

namespace kova::protocol {

// Ratio: "Limit" at the fader's maximum (or outside the ratio table), else "1:" + the ratio
// with one decimal ("1:2.5").
std::string CompRatioText(int position, int max = 15);
// Threshold: position x 0.5 dB, sign always shown, one decimal: "+20.0dB", "-12.5dB".
std::string DynamicsLevelText(int position);
// Attack and release: position + 1 milliseconds, "20ms".
std::string DynamicsTimeText(int position);
// The effect compressor's threshold (effect page and compressor window): " %+5.1fdB" (a blank,
// then sign and value right-aligned in five characters): " -90.0dB", "  +0.0dB".
std::string EffectThresholdText(int position);

struct CurvePoint {
    double x = 0;  // input level, dB
    double y = 0;  // output level, dB
    friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// Three curve points, from +20 dB input down to -100 dB, and the threshold dot beside the knee.
struct TransferCurve {
    std::array<CurvePoint, 3> Points{};
    CurvePoint Dot{};
};

// Compressor: threshold position p (0.5 dB steps), ratio position r; r at ratioMax (or outside
// the ratio table) is the limiter, flat from the threshold up.
TransferCurve CompressorCurve(int thresholdPosition, int ratioPosition, int ratioMax = 15);
// Gate: unity above the threshold, a drop to -100 dB at it.
TransferCurve GateCurve(int thresholdPosition);

}  // namespace kova::protocol
