// The per-point loops of the section evaluation. The axis terms (cos w, sin w, cos 2w, sin 2w)
// come precomputed from the ResponseAxis; the magnitude is taken as 10 log10(|B|^2 / |A|^2),
// which equals -20 log10(|A| / |B|). The vector loops use a logarithm of our own (a series in
// (m - 1) / (m + 1) over the mantissa) that the compiler can vectorise; it is within 1e-13 dB of
// the library's, and exact where the ratio is exactly 1 (b = a gives 0 dB).
#include "eq/response/FilterBlock.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cfloat>
#include <cstdint>

namespace kova::eq {

namespace {

constexpr double kDbPerNeper = 4.342944819032518;  // 10 / ln(10)
constexpr double kLn2 = 0.6931471805599453;

// A(e^jw) and B(e^jw) at one point, the complex sums accumulated from their constant terms.
struct PointSums {
  double are, aim, bre, bim;
};
[[gnu::always_inline]] inline PointSums SumsAt(const BiquadCoefficients& c, double c1, double s1, double c2, double s2) {
  return {(c.a0 + c.a1 * c1) + c.a2 * c2, (0.0 + c.a1 * s1) + c.a2 * s2, (c.b0 + c.b1 * c1) + c.b2 * c2,
          (0.0 + c.b1 * s1) + c.b2 * s2};
}

// |B|^2 / |A|^2 at one point.
[[gnu::always_inline]] inline double PowerRatio(const BiquadCoefficients& c, double c1, double s1, double c2,
                                                double s2) {
  const PointSums p = SumsAt(c, c1, s1, c2, s2);
  return (p.bre * p.bre + p.bim * p.bim) / (p.are * p.are + p.aim * p.aim);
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

// The half-turn corrections of a type code, as flags: the plain arctangent (not the
// four-quadrant form) lies within +-9 units, and these put it on the type's branch.
struct PhaseCorrections {
  bool subtractWhenPositive = false;  // v > 0: v - 18
  bool addWhenNegative = false;       // v < 0: v + 18
  bool addAboveFrequency = false;     // f(i) > frequency: v + 18 (after the first two)
  double frequency = 0;
};

PhaseCorrections CorrectionsOf(int type, double frequency, double gain) {
  PhaseCorrections k;
  k.frequency = frequency;
  switch (type) {
    case FILTER_HP2_Q:
    case FILTER_ALLPASS1:
    case FILTER_HP2_PROTO:
    case FILTER_HP2_PROTO_C1: k.addWhenNegative = true; break;
    case FILTER_LP2_Q:
    case FILTER_LP2_PROTO:
    case FILTER_LP2_PROTO_C1: k.subtractWhenPositive = true; break;
    case FILTER_ALLPASS2:
      k.subtractWhenPositive = true;
      k.addAboveFrequency = true;
      break;
    case FILTER_LOW_SHELF:
      k.subtractWhenPositive = gain > 0;
      k.addWhenNegative = gain < 0;
      break;
    case FILTER_HIGH_SHELF:
      k.addWhenNegative = gain > 0;
      k.subtractWhenPositive = gain < 0;
      break;
    default: break;
  }
  return k;
}

// Im(A conj B) and Re(A conj B) at one point: the section's phase is atan(im / re).
struct PhaseParts {
  double im, re;
};
[[gnu::always_inline]] inline PhaseParts PhaseOf(const BiquadCoefficients& c, double c1, double s1, double c2,
                                                 double s2) {
  const PointSums p = SumsAt(c, c1, s1, c2, s2);
  return {p.are * p.bim - p.aim * p.bre, p.are * p.bre + p.aim * p.bim};
}

// The corrections of the reference loop without branches, each step adding 0 or a half turn;
// adding or subtracting 0 leaves the value as it is (a -0 may become +0).
[[gnu::always_inline]] inline double Corrected(double v, double subtractWhenPositive, double addWhenNegative,
                                               double addAbove, double frequency, double f) {
  v -= v > 0 ? subtractWhenPositive : 0.0;
  v += v < 0 ? addWhenNegative : 0.0;
  v += f > frequency ? addAbove : 0.0;
  return v;
}

// atan(y / x) without branches, so that the compiler can vectorise it. The quotient is not
// formed: the range reduction takes |y| / |x|, (|y| - |x|) / (|y| + |x|) about pi/4, or
// -|x| / |y| about pi/2, whichever lies within +-0.66, with one division, and a rational
// approximation of degree 4/5 in its square takes the rest; within 2 ulp of the library's
// atan(y / x). The sign is that of y / x, so a +-0 stays +-0, 0 / 0 stays a NaN and y / 0 gives
// +-pi/2, which keeps the corrections' comparisons on the same side as with the library's.
[[gnu::always_inline]] inline double FastAtanOfQuotient(double y, double x) {
  constexpr double kTan3PiOver8 = 2.41421356237309504880;
  constexpr double kPiOver2 = 1.57079632679489661923;
  constexpr double kPiOver4 = 0.78539816339744830962;
  constexpr double kPiOver2Low = 6.123233995736765886130e-17;  // pi/2 - kPiOver2
  const double ay = std::fabs(y), ax = std::fabs(x);
  const bool far = ay > kTan3PiOver8 * ax;
  const bool mid = !far && ay > 0.66 * ax;
  const double num = far ? -ax : (mid ? ay - ax : ay);
  const double den = far ? ay : (mid ? ay + ax : ax);
  const double r = num / den;
  const double base = far ? kPiOver2 : (mid ? kPiOver4 : 0.0);
  const double low = far ? kPiOver2Low : (mid ? 0.5 * kPiOver2Low : 0.0);
  const double z = r * r;
  const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
                    1.228866684490136173410e2) * z - 6.485021904942025371773e1;
  const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) * z +
                    4.853903996359136964868e2) * z + 1.945506571482613964425e2;
  const double a = base + ((r * (z * p / q) + r) + low);
  return std::copysign(a, std::copysign(1.0, y) * std::copysign(1.0, x));
}

// The library's arctangent and the corrections as branches per point: the reference loop.
void ScalarPhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i) {
    const PhaseParts p = PhaseOf(c, ax.Cos1[i], ax.Sin1[i], ax.Cos2[i], ax.Sin2[i]);
    double v = PhaseScale * std::atan(p.im / p.re);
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

[[gnu::always_inline]] inline void VectorPhaseLoop(const BiquadCoefficients& coefficients, const PhaseCorrections& k,
                                                   double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  const BiquadCoefficients c = coefficients;
  const double subtract = k.subtractWhenPositive ? PhaseFullScale : 0.0;
  const double add = k.addWhenNegative ? PhaseFullScale : 0.0;
  const double addAbove = k.addAboveFrequency ? PhaseFullScale : 0.0;
  const double frequency = k.frequency;
  for (int i = 0; i < kResponsePoints; ++i) {
    const PhaseParts p = PhaseOf(c, ax.Cos1[i], ax.Sin1[i], ax.Cos2[i], ax.Sin2[i]);
    const double v = PhaseScale * FastAtanOfQuotient(p.im, p.re);
    out[i] = Corrected(v, subtract, add, addAbove, frequency, ax.Frequency[i]);
  }
}

void VectorPhase(const BiquadCoefficients& c, const PhaseCorrections& k, double* out) { VectorPhaseLoop(c, k, out); }

#ifdef KOVA_EQ_HAVE_AVX2
[[gnu::target("avx2")]] void Avx2Phase(const BiquadCoefficients& c, const PhaseCorrections& k, double* out) {
  VectorPhaseLoop(c, k, out);
}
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

void EvaluatePhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out,
                   ResponseKernel kernel) {
  if (kernel == ResponseKernel::Scalar) {
    ScalarPhase(c, type, frequency, gain, out);
    return;
  }
  const PhaseCorrections k = CorrectionsOf(type, frequency, gain);
  switch (kernel) {
#ifdef KOVA_EQ_HAVE_AVX2
    case ResponseKernel::Avx2:
      if (CpuHasAvx2()) {
        Avx2Phase(c, k, out);
        return;
      }
      [[fallthrough]];
#endif
    default: VectorPhase(c, k, out); return;
  }
}

void EvaluatePhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out) {
  EvaluatePhase(c, type, frequency, gain, out, ActiveResponseKernel());
}

}  // namespace kova::eq
