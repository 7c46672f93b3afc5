/*
 * Evaluates one biquad section's magnitude in decibels or its phase at every response point, from
 * the axis's cached one-step and two-step cosine and sine terms. PlainMagnitude and PlainPhase run
 * an AVX2-targeted copy when that kernel is asked for on x86-64 GCC-compatible builds, and the
 * default copy otherwise.
 */
#include "bench/eq/response/PlainLoops.h"

#include <cmath>

namespace kova::eq::bench {

namespace {

// Forced inlining gives each wrapper below its own copy of the loop, compiled under that wrapper's
// target flags.
[[gnu::always_inline]] inline void MagnitudeLoop(const BiquadCoefficients& c, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i) {
    const double are = (c.a0 + c.a1 * ax.Cos1[i]) + c.a2 * ax.Cos2[i];
    const double aim = (0.0 + c.a1 * ax.Sin1[i]) + c.a2 * ax.Sin2[i];
    const double bre = (c.b0 + c.b1 * ax.Cos1[i]) + c.b2 * ax.Cos2[i];
    const double bim = (0.0 + c.b1 * ax.Sin1[i]) + c.b2 * ax.Sin2[i];
    // Power ratio |B|^2 / |A|^2, so 10 log10 gives decibels.
    out[i] = 10 * std::log10((bre * bre + bim * bim) / (are * are + aim * aim));
  }
}

[[gnu::always_inline]] inline void PhaseLoop(const BiquadCoefficients& c, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i) {
    const double are = (c.a0 + c.a1 * ax.Cos1[i]) + c.a2 * ax.Cos2[i];
    const double aim = (0.0 + c.a1 * ax.Sin1[i]) + c.a2 * ax.Sin2[i];
    const double bre = (c.b0 + c.b1 * ax.Cos1[i]) + c.b2 * ax.Cos2[i];
    const double bim = (0.0 + c.b1 * ax.Sin1[i]) + c.b2 * ax.Sin2[i];
    // The atan2 arguments are the imaginary and real parts of conj(A)·B, whose angle is arg(B) −
    // arg(A).
    out[i] = PhaseScale * std::atan2(are * bim - aim * bre, are * bre + aim * bim);
  }
}

void DefaultMagnitude(const BiquadCoefficients& c, double* out) { MagnitudeLoop(c, out); }
void DefaultPhase(const BiquadCoefficients& c, double* out) { PhaseLoop(c, out); }
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void Avx2Magnitude(const BiquadCoefficients& c, double* out) { MagnitudeLoop(c, out); }
[[gnu::target("avx2")]] void Avx2Phase(const BiquadCoefficients& c, double* out) { PhaseLoop(c, out); }
#endif

}  // namespace

void PlainMagnitude(const BiquadCoefficients& c, double* out, ResponseKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == ResponseKernel::Avx2) return Avx2Magnitude(c, out);
#endif
  (void)kernel;
  DefaultMagnitude(c, out);
}

void PlainPhase(const BiquadCoefficients& c, double* out, ResponseKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == ResponseKernel::Avx2) return Avx2Phase(c, out);
#endif
  (void)kernel;
  DefaultPhase(c, out);
}

}  // namespace kova::eq::bench
