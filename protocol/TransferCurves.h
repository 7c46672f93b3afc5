// The static transfer curves of the compressor and the gate as the plots draw them, in dB: pure
// functions of the threshold and ratio fader positions, shared by the main window's dynamics
// pages and the effect compressor window.
#pragma once

#include <array>

namespace kova::protocol {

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
