/*
 * Computes the compressor and gate plot curves in dB from fader positions, where each threshold
 * step is 0.5 dB.
 */
#include "protocol/TransferCurves.h"

#include "protocol/ParameterBlock.h"

namespace kova::protocol {

TransferCurve CompressorCurve(int thresholdPosition, int ratioPosition, int ratioMax) {
    const double thr = thresholdPosition * 0.5;
    const bool limit =
        ratioPosition >= ratioMax || ratioPosition < 0 || ratioPosition >= static_cast<int>(CompressorRatios.size());
    // Above the knee the output rises by (20 - thr) divided by the ratio-table entry. For the
    // limiter the rise is 0, so the curve stays flat.
    const double rise = limit ? 0.0 : (20 - thr) / CompressorRatios[static_cast<std::size_t>(ratioPosition)];
    return {{{{20, thr + rise}, {thr, thr}, {-100, -100}}}, {thr + 0.2, thr - 0.4}};
}

TransferCurve GateCurve(int thresholdPosition) {
    const double thr = thresholdPosition * 0.5;
    return {{{{20, 20}, {thr, thr}, {thr, -100}}}, {thr + 0.2, thr - 0.4}};
}

}  // namespace kova::protocol
