// The per-point loops of the section evaluation. The axis terms (cos w, sin w, cos 2w, sin 2w)
// come precomputed from the ResponseAxis; the magnitude is taken as 10 log10(|B|^2 / |A|^2),
// which equals -20 log10(|A| / |B|). The vector loops use a logarithm of our own (a series in
// (m - 1) / (m + 1) over the mantissa) that the compiler can vectorise; it is within 1e-13 dB of
// the library's, and exact where the ratio is exactly 1 (b = a gives 0 dB).
#include "eq/response/FilterBlock.h"

#include <atomic>
#include <bit>
#include <cfloat>
#include <cstdint>

namespace kova::eq {

namespace {

constexpr double kDbPerNeper = 4.342944819032518;  // 10 / ln(10)
constexpr double kLn2 = 0.6931471805599453;

// |B|^2 / |A|^2 at one point, the complex sums accumulated from their constant terms.
[[gnu::always_inline]] inline double PowerRatio(const BiquadCoefficients& c, double c1, double s1, double c2,
                                                double s2) {
  const double are = (c.a0 + c.a1 * c1) + c.a2 * c2;
  const double aim = (0.0 + c.a1 * s1) + c.a2 * s2;
  const double bre = (c.b0 + c.b1 * c1) + c.b2 * c2;
  const double bim = (0.0 + c.b1 * s1) + c.b2 * s2;
  return (bre * bre + bim * bim) / (are * are + aim * aim);
}

// 10 log10(r) for a positive normal r, without branches: r = z 2^e with z in [sqrt(2)/2, sqrt(2)),
// found by integer arithmetic on the bits, then ln z = 2 atanh(t), t = (z - 1) / (z + 1).
[[gnu::always_inline]] inline double FastDb(double r) {
  constexpr std::uint64_t kOne = 0x3FF0000000000000ull;
  constexpr std::uint64_t kLow = 0x3FE6A09E667F3BCDull;  // sqrt(2) / 2
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(r);
  const std::uint64_t biasedExponent = (bits + (kOne - kLow)) >> 52;
  const double z = std::bit_cast<double>(bits - (biasedExponent << 52) + kOne);
  const double e = std::bit_cast<double>(biasedExponent | 0x4330000000000000ull) - 4503599627370496.0 - 1023.0;
  const double t = (z - 1.0) / (z + 1.0);
  const double t2 = t * t;
  const double p =
      2.0 + t2 * (2.0 / 3 + t2 * (2.0 / 5 + t2 * (2.0 / 7 + t2 * (2.0 / 9 + t2 * (2.0 / 11 + t2 * (2.0 / 13 +
                                                                                               t2 * (2.0 / 15)))))));
  return kDbPerNeper * (e * kLn2 + t * p);
}

[[gnu::always_inline]] inline void VectorLoop(const BiquadCoefficients& c, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  alignas(64) double ratio[kResponsePoints];
  for (int i = 0; i < kResponsePoints; ++i) ratio[i] = PowerRatio(c, ax.Cos1[i], ax.Sin1[i], ax.Cos2[i], ax.Sin2[i]);
  for (int i = 0; i < kResponsePoints; ++i) out[i] = FastDb(ratio[i]);
  long bad = 0;
  for (int i = 0; i < kResponsePoints; ++i) bad |= long(!(ratio[i] >= DBL_MIN)) | long(!(ratio[i] <= DBL_MAX));
  // A zero of A or B, or an overflowing ratio: the library takes those (-inf, inf, NaN).
  if (bad)
    for (int i = 0; i < kResponsePoints; ++i)
      if (!(ratio[i] >= DBL_MIN && ratio[i] <= DBL_MAX)) out[i] = 10.0 * std::log10(ratio[i]);
}

void ScalarMagnitude(const BiquadCoefficients& c, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i)
    out[i] = 10.0 * std::log10(PowerRatio(c, ax.Cos1[i], ax.Sin1[i], ax.Cos2[i], ax.Sin2[i]));
}

void VectorMagnitude(const BiquadCoefficients& c, double* out) { VectorLoop(c, out); }

#if defined(__x86_64__) && defined(__GNUC__)
#define KOVA_EQ_HAVE_AVX2 1
[[gnu::target("avx2")]] void Avx2Magnitude(const BiquadCoefficients& c, double* out) { VectorLoop(c, out); }
bool CpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
bool CpuHasAvx2() { return false; }
#endif

ResponseKernel BestKernel() { return CpuHasAvx2() ? ResponseKernel::Avx2 : ResponseKernel::Vector; }

std::atomic<ResponseKernel>& ActiveKernelSlot() {
  static std::atomic<ResponseKernel> slot{BestKernel()};
  return slot;
}

}  // namespace

std::vector<ResponseKernel> AvailableResponseKernels() {
  std::vector<ResponseKernel> out = {ResponseKernel::Scalar, ResponseKernel::Vector};
  if (CpuHasAvx2()) out.push_back(ResponseKernel::Avx2);
  return out;
}

ResponseKernel ActiveResponseKernel() { return ActiveKernelSlot().load(std::memory_order_relaxed); }

void SetActiveResponseKernel(ResponseKernel kernel) {
  if (kernel == ResponseKernel::Avx2 && !CpuHasAvx2()) kernel = ResponseKernel::Vector;
  ActiveKernelSlot().store(kernel, std::memory_order_relaxed);
}

void EvaluateMagnitude(const BiquadCoefficients& c, double* out, ResponseKernel kernel) {
  switch (kernel) {
    case ResponseKernel::Scalar: ScalarMagnitude(c, out); return;
#ifdef KOVA_EQ_HAVE_AVX2
    case ResponseKernel::Avx2:
      if (CpuHasAvx2()) {
        Avx2Magnitude(c, out);
        return;
      }
      [[fallthrough]];
#endif
    default: VectorMagnitude(c, out); return;
  }
}

void EvaluatePhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i) {
    const double are = (c.a0 + c.a1 * ax.Cos1[i]) + c.a2 * ax.Cos2[i];
    const double aim = (0.0 + c.a1 * ax.Sin1[i]) + c.a2 * ax.Sin2[i];
    const double bre = (c.b0 + c.b1 * ax.Cos1[i]) + c.b2 * ax.Cos2[i];
    const double bim = (0.0 + c.b1 * ax.Sin1[i]) + c.b2 * ax.Sin2[i];
    // The plain arctangent (not the four-quadrant form): the raw value lies within +-9 units and
    // the type's half-turn corrections below put it on the right branch.
    double v = PhaseScale * std::atan((are * bim - aim * bre) / (are * bre + aim * bim));
    switch (type) {
      case FILTER_HP2_Q:
      case FILTER_ALLPASS1:
      case FILTER_HP2_PROTO:
      case FILTER_HP2_PROTO_C1:
        if (v < 0) v += PhaseFullScale;
        break;
      case FILTER_LP2_Q:
      case FILTER_LP2_PROTO:
      case FILTER_LP2_PROTO_C1:
        if (v > 0) v -= PhaseFullScale;
        break;
      case FILTER_ALLPASS2:
        if (v > 0) v -= PhaseFullScale;
        if (ax.Frequency[i] > frequency) v += PhaseFullScale;
        break;
      case FILTER_LOW_SHELF:
        if (gain > 0 && v > 0) v -= PhaseFullScale;
        if (gain < 0 && v < 0) v += PhaseFullScale;
        break;
      case FILTER_HIGH_SHELF:
        if (gain > 0 && v < 0) v += PhaseFullScale;
        if (gain < 0 && v > 0) v -= PhaseFullScale;
        break;
      default:
        break;
    }
    out[i] = v;
  }
}

}  // namespace kova::eq
