#pragma once
// The anchors of the section benchmarks: the plain per-point loops over the cached axis terms,
// written as anyone would write them, in a file of their own compiled so that the compiler
// vectorises them with the C library's vector maths (log10, atan2).
#include "eq/response/FilterBlock.h"

namespace kova::eq::bench {

// 10 log10(|B|^2 / |A|^2) at every point.
void PlainMagnitude(const BiquadCoefficients& c, double* out, ResponseKernel kernel);
// 18/pi atan2(Im(A conj B), Re(A conj B)) at every point (atan2 needs no half-turn corrections).
void PlainPhase(const BiquadCoefficients& c, double* out, ResponseKernel kernel);

}  // namespace kova::eq::bench
