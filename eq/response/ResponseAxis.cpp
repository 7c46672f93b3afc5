/*
 * Builds the shared log-spaced frequency axis once, with the angle and unit-circle terms of each
 * point.
 */
#include "eq/response/ResponseAxis.h"

#include <numbers>

namespace kova::eq {

const double PhaseScale = PhaseFullScale / 180.0 * 180.0 / std::numbers::pi;

const ResponseAxis& ResponseAxis::Get() {
  static const ResponseAxis axis = [] {
    ResponseAxis a{};
    const double top = std::log10(48000.0);
    for (int i = 0; i < kResponsePoints; ++i) {
      // Point 0 is 1 Hz; 48000 Hz itself is never reached, because i / kResponsePoints stays below
      // 1.
      a.Frequency[i] = std::pow(10.0, top * i / kResponsePoints);
      const double w = std::numbers::pi * a.Frequency[i] / 48000.0;
      a.Angle[i] = w;
      a.Cos1[i] = std::cos(-w);
      a.Sin1[i] = std::sin(-w);
      a.Cos2[i] = std::cos(-2 * w);
      a.Sin2[i] = std::sin(-2 * w);
    }
    return a;
  }();
  return axis;
}

}  // namespace kova::eq
