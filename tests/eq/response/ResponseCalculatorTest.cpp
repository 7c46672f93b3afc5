// The response calculator: section designs and evaluation against a literal evaluation, the
// evaluation loops against each other, totals and phase wrapping, markers and the band detail.
#include "eq/response/Plot.h"
#include "tests/eq/response/RecordingGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kova::eq {
namespace {

using testing::RecordingGraph;

// The design table written out again, row by row, independently of the calculator's code.
BiquadCoefficients LiteralRow(int code, double f0, double gain, double Q, float c0f, float c1f) {
  const double K = std::tan(std::numbers::pi * f0 / 96000);
  const double V = std::pow(10.0, std::fabs(gain) / 20);
  const double sV = std::sqrt(V);
  const double c0 = c0f, c1 = c1f;
  double D = 1, Da = 0, b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  switch (code) {
    case 1:
      if (gain >= 0) { D = 1 + K / Q + K * K; b0 = 1 + V * K / Q + K * K; b1 = 2 * (K * K - 1); b2 = 1 - V * K / Q + K * K; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; }
      else { D = 1 + V * K / Q + K * K; b0 = 1 + K / Q + K * K; b1 = 2 * (K * K - 1); b2 = 1 - K / Q + K * K; a1 = 2 * (K * K - 1); a2 = 1 - V * K / Q + K * K; }
      break;
    case 2:
      if (gain >= 0) { D = 1 + K / Q + K * K; b0 = 1 + sV * K / Q + V * K * K; b1 = 2 * (V * K * K - 1); b2 = 1 - sV * K / Q + V * K * K; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; }
      else { D = 1 + sV * K / Q + V * K * K; b0 = 1 + K / Q + K * K; b1 = 2 * (K * K - 1); b2 = 1 - K / Q + K * K; a1 = 2 * (V * K * K - 1); a2 = 1 - sV * K / Q + V * K * K; }
      break;
    case 3:
      if (gain >= 0) { D = 1 + K / Q + K * K; b0 = V + sV * K / Q + K * K; b1 = 2 * (K * K - V); b2 = V - sV * K / Q + K * K; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; }
      else { D = V + sV * K / Q + K * K; Da = 1 + K / (Q * sV) + K * K / V; b0 = 1 + K / Q + K * K; b1 = 2 * (K * K - 1); b2 = 1 - K / Q + K * K; a1 = 2 * (K * K / V - 1); a2 = 1 - K / (Q * sV) + K * K / V; }
      break;
    case 4: D = 1 + K / Q + K * K; b0 = 1; b1 = -2; b2 = 1; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; break;
    case 5: D = 1 + K / Q + K * K; b0 = K * K; b1 = 2 * K * K; b2 = K * K; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; break;
    case 6: D = Q * K * K + K + Q; b0 = 2 * K; b1 = 0; b2 = -2 * K; a1 = 2 * Q * (K * K - 1); a2 = Q * K * K - K + Q; break;
    case 7: return {(1 - K) / (1 + K), -1, 0, 1, (K - 1) / (1 + K), 0};
    case 8: D = 1 + K; b0 = K; b1 = K; a1 = K - 1; break;
    case 9: D = 1 + K; b0 = -1; b1 = 1; a1 = K - 1; break;
    case 10: break;
    case 11: { const double m = K / c0; D = 1 + m; b0 = m; b1 = m; a1 = m - 1; break; }
    case 12: D = 1 + c0 * K + K * K; b0 = K * K; b1 = 2 * K * K; b2 = K * K; a1 = 2 * (K * K - 1); a2 = 1 - c0 * K + K * K; break;
    case 13: { const double u = K * K / c1, v = (c0 / c1) * K; D = 1 + v + u; b0 = u; b1 = 2 * u; b2 = u; a1 = 2 * (u - 1); a2 = 1 - v + u; break; }
    case 14: D = 1 + c0 * K; b0 = 1; b1 = -1; a1 = c0 * K - 1; break;
    case 15: D = 1 + c0 * K + K * K; b0 = 1; b1 = -2; b2 = 1; a1 = 2 * (K * K - 1); a2 = 1 - c0 * K + K * K; break;
    case 16: D = 1 + c0 * K + c1 * K * K; b0 = 1; b1 = -2; b2 = 1; a1 = 2 * (c1 * K * K - 1); a2 = 1 - c0 * K + c1 * K * K; break;
    case 17: D = 1 + K / Q + K * K; b0 = 1 - K / Q + K * K; b1 = 2 * (K * K - 1); b2 = 1 + K / Q + K * K; a1 = 2 * (K * K - 1); a2 = 1 - K / Q + K * K; break;
    default: ADD_FAILURE() << "code " << code;
  }
  if (Da == 0) Da = D;
  return {b0 / D, b1 / D, b2 / D, 1, a1 / Da, a2 / Da};
}

struct Cplx {
  double re, im;
};

// A and B accumulated from their constant terms; magnitude -20 log10(|A| / |B|), phase the
// plain arctangent with the half-turn corrections of the code.
void LiteralPoint(const BiquadCoefficients& c, int i, Cplx& A, Cplx& B) {
  const double f = std::pow(10.0, std::log10(48000.0) * i / 4096);
  const double w = std::numbers::pi * f / 48000;
  A = {c.a0, 0};
  B = {c.b0, 0};
  A = {A.re + c.a1 * std::cos(-w), A.im + c.a1 * std::sin(-w)};
  A = {A.re + c.a2 * std::cos(-2 * w), A.im + c.a2 * std::sin(-2 * w)};
  B = {B.re + c.b1 * std::cos(-w), B.im + c.b1 * std::sin(-w)};
  B = {B.re + c.b2 * std::cos(-2 * w), B.im + c.b2 * std::sin(-2 * w)};
}

double LiteralMagnitude(const BiquadCoefficients& c, int i) {
  Cplx A, B;
  LiteralPoint(c, i, A, B);
  return -20 * std::log10(std::sqrt(A.re * A.re + A.im * A.im) / std::sqrt(B.re * B.re + B.im * B.im));
}

double LiteralPhase(const BiquadCoefficients& c, int i, int code, double f0, double gain) {
  Cplx A, B;
  LiteralPoint(c, i, A, B);
  double v = 18 / std::numbers::pi * std::atan((A.re * B.im - A.im * B.re) / (A.re * B.re + A.im * B.im));
  const double f = std::pow(10.0, std::log10(48000.0) * i / 4096);
  if ((code == 4 || code == 7 || code == 15 || code == 16) && v < 0) v += 18;
  if ((code == 5 || code == 12 || code == 13) && v > 0) v -= 18;
  if (code == 17) {
    if (v > 0) v -= 18;
    if (f > f0) v += 18;
  }
  if (code == 2 && gain > 0 && v > 0) v -= 18;
  if (code == 2 && gain < 0 && v < 0) v += 18;
  if (code == 3 && gain > 0 && v < 0) v += 18;
  if (code == 3 && gain < 0 && v > 0) v -= 18;
  return v;
}

double GridHz(int index) { return 1000 * std::pow(1.023373891996775, index - 170); }
double GridQ(int index) { return 128 / std::pow(1.0594, 100 - index); }

TEST(ResponseAxis, PointsAndPositions) {
  const ResponseAxis& ax = ResponseAxis::Get();
  EXPECT_DOUBLE_EQ(ax.Frequency[0], 1.0);
  EXPECT_NEAR(ax.Frequency[2625], 1000.1, 0.05);
  EXPECT_NEAR(ax.Frequency[4095], 47900, 100);
  EXPECT_NEAR(AxisPosition(20000), 3763.3, 0.1);
  EXPECT_NEAR(AxisPosition(1000), 2624.94, 0.01);
  EXPECT_DOUBLE_EQ(PhaseScale, 18 / std::numbers::pi);
}

TEST(FilterBlock, NewCalculatorIsFlatInBothModes) {
  for (bool phase : {false, true}) {
    RecordingGraph g;
    Plot p(&g);
    p.SetPhaseMode(phase);
    p.DrawTotal(0);
    for (double v : g.curves.at(12).y) ASSERT_EQ(v, 0.0);
    for (int n = 0; n < kBlockCount; ++n) EXPECT_EQ(p.Block(n).Type(), FILTER_HIGH_SHELF);
  }
}

TEST(FilterBlock, PeakSixDbAtOneKilohertz) {
  FilterBlock up, down;
  up.SetBand(6.0, 1000, 1.0, FILTER_PEAK);
  down.SetBand(-6.0, 1000, 1.0, FILTER_PEAK);
  EXPECT_NEAR(up.Response()[2625], 6.0, 0.001);
  for (int i = 0; i < kResponsePoints; ++i) ASSERT_NEAR(down.Response()[i], -up.Response()[i], 1e-9) << i;
}

// Every code at the corners of the frequency and Q grids and at -12, 0 and +12 dB: the values
// are finite; the peak, shelves and all-passes keep their exact properties, every code matches
// the literal evaluation of its row in magnitude and phase, with every evaluation loop.
TEST(FilterBlock, EveryCodeAgainstTheLiteralRows) {
  const float c0s[] = {1.0f, 0.7654f}, c1s[] = {0.618f, 0.3126f};
  for (ResponseKernel kernel : AvailableResponseKernels()) {
    SetActiveResponseKernel(kernel);
    for (int code = 1; code <= 17; ++code)
      for (int fi : {0, 170, 300})
        for (int qi : {0, 100})
          for (double gain : {-12.0, 0.0, 12.0})
            for (int ci = 0; ci < 2; ++ci) {
              const double f0 = GridHz(fi), Q = GridQ(qi);
              SCOPED_TRACE(::testing::Message() << "kernel " << int(kernel) << " code " << code << " f0 " << f0
                                                << " Q " << Q << " gain " << gain << " c " << ci);
              FilterBlock mag, ph;
              mag.SetSection(gain, f0, Q, code, c0s[ci], c1s[ci]);
              ph.SetPhaseFlag(true);
              ph.SetSection(gain, f0, Q, code, c0s[ci], c1s[ci]);
              const BiquadCoefficients lit = LiteralRow(code, f0, gain, Q, c0s[ci], c1s[ci]);
              int bad = 0;
              for (int i = 0; i < kResponsePoints && bad < 3; ++i) {
                const double m = mag.Response()[i];
                if (!std::isfinite(m) || !std::isfinite(ph.Response()[i])) {
                  ADD_FAILURE() << "not finite at " << i;
                  ++bad;
                  continue;
                }
                const double want = LiteralMagnitude(lit, i);
                if (std::fabs(m - want) > 1e-9) {
                  ADD_FAILURE() << "magnitude at " << i << ": " << m << " vs " << want;
                  ++bad;
                }
                const double wantPhase = LiteralPhase(lit, i, code, f0, gain);
                if (std::fabs(ph.Response()[i] - wantPhase) > 1e-9) {
                  ADD_FAILURE() << "phase at " << i << ": " << ph.Response()[i] << " vs " << wantPhase;
                  ++bad;
                }
                if (code <= 3 && gain == 0 && m != 0.0) {
                  ADD_FAILURE() << "gain 0 not flat at " << i << ": " << m;
                  ++bad;
                }
                if (code == 1 && (m < std::min(0.0, gain) - 1e-9 || m > std::max(0.0, gain) + 1e-9)) {
                  ADD_FAILURE() << "peak outside 0.." << gain << " at " << i << ": " << m;
                  ++bad;
                }
                // An all-pass is flat up to rounding; at Q 128 and 19.7 Hz the second-order one has
                // its poles so close to the unit circle that even the literal evaluation strays
                // 1.5e-8 dB near f0 (every other corner stays under 3e-10 dB).
                const double flatTolerance = code == 17 && qi == 100 && fi == 0 ? 2e-8 : 1e-9;
                if ((code == 7 || code == 17) && std::fabs(m) > flatTolerance) {
                  ADD_FAILURE() << "all-pass not flat at " << i << ": " << m;
                  ++bad;
                }
              }
            }
  }
  SetActiveResponseKernel(AvailableResponseKernels().back());
}

TEST(FilterBlock, EvaluationLoopsAgree) {
  const auto kernels = AvailableResponseKernels();
  ASSERT_GE(kernels.size(), 2u);
  for (int code = 1; code <= 17; ++code)
    for (double f0 : {20.0, 1000.0, 15000.0}) {
      const auto c = FilterBlock::Design(code, f0, 7.5, 2.0, 0.9f, 0.4f);
      ASSERT_TRUE(c);
      ResponseArray scalar, other;
      EvaluateMagnitude(*c, scalar.data(), ResponseKernel::Scalar);
      for (ResponseKernel k : kernels) {
        EvaluateMagnitude(*c, other.data(), k);
        for (int i = 0; i < kResponsePoints; ++i)
          ASSERT_NEAR(other[i], scalar[i], 1e-9) << "kernel " << int(k) << " code " << code << " at " << i;
      }
    }
  // Zeros of B (-inf) and the exact cases come out the same on every loop.
  BiquadCoefficients zero;
  zero.b0 = 0;
  zero.b1 = 0;
  zero.b2 = 0;
  for (ResponseKernel k : kernels) {
    ResponseArray out;
    EvaluateMagnitude(zero, out.data(), k);
    for (double v : out) ASSERT_TRUE(std::isinf(v) && v < 0);
    EvaluateMagnitude(BiquadCoefficients{}, out.data(), k);
    for (double v : out) ASSERT_EQ(v, 0.0);
  }
}

// The phase loops against the reference loop (the library's arctangent, corrections as branches)
// within 1e-8 units (1e-7 degree), for every code's design and with every type's corrections
// applied to each coefficient set, in particular at the branch points: where the plain
// arctangent changes sign (through 0, or through +-9 where Re(A conj B) passes 0) a half-turn
// correction flips, and where it is exactly +-0, +-9 or NaN.
TEST(FilterBlock, PhaseLoopsAgreeAtTheBranchPoints) {
  std::vector<BiquadCoefficients> sets;
  for (int code = 1; code <= 17; ++code)
    for (double f0 : {20.0, 1000.0, 15000.0})
      for (double gain : {-7.5, 7.5})
        for (double q : {0.4, 128.0}) sets.push_back(*FilterBlock::Design(code, f0, gain, q, 0.9f, 0.4f));
  // B = z^-1 A: the phase is -w, whose tangent passes through infinity at 24 kHz.
  sets.push_back({0, 1, 0.5, 1, 0.5, 0});
  // B = A and B = -A: a tangent of exactly +0 or -0 everywhere; A = 0: NaN everywhere.
  sets.push_back({1, -0.3, 0.2, 1, -0.3, 0.2});
  sets.push_back({-1, 0.3, -0.2, 1, -0.3, 0.2});
  sets.push_back({1, 0, 0, 0, 0, 0});
  int flips = 0;
  for (const BiquadCoefficients& c : sets) {
    ResponseArray raw;
    EvaluatePhase(c, FILTER_PEAK, 1000, 0, raw.data(), ResponseKernel::Scalar);
    std::vector<int> flipsHere;
    for (int i = 1; i < kResponsePoints; ++i)
      if (std::signbit(raw[i]) != std::signbit(raw[i - 1])) flipsHere.push_back(i);
    flips += int(flipsHere.size());
    for (int type = 1; type <= 17; ++type)
      for (double gain : {-3.0, 0.0, 3.0}) {
        ResponseArray want, got;
        EvaluatePhase(c, type, 1000, gain, want.data(), ResponseKernel::Scalar);
        for (ResponseKernel k : AvailableResponseKernels()) {
          EvaluatePhase(c, type, 1000, gain, got.data(), k);
          for (int i = 0; i < kResponsePoints; ++i) {
            if (std::isnan(want[i])) {
              ASSERT_TRUE(std::isnan(got[i])) << "kernel " << int(k) << " type " << type << " at " << i;
              continue;
            }
            ASSERT_NEAR(got[i], want[i], 1e-8) << "kernel " << int(k) << " type " << type << " gain " << gain
                                               << " at " << i << " (raw " << raw[i] << ")";
          }
        }
      }
  }
  EXPECT_GT(flips, 50);  // the branch points were reached
}

// A magnitude section whose numerator equals its denominator keeps no response array; what it
// reads back is exactly what every evaluation loop computes for it (0 everywhere). Sections that
// shape the curve, phase sections and copies keep their own values.
TEST(FilterBlock, FlatSectionsHoldNoArrayAndReadAsTheLoopsCompute) {
  int flat = 0;
  for (int code = 1; code <= 17; ++code)
    for (double f0 : {20.0, 1000.0, 15000.0})
      for (double q : {0.4, 2.0, 128.0}) {
        FilterBlock b;
        b.SetSection(0.0, f0, q, code, 0.9f, 0.4f);
        const auto c = FilterBlock::Design(code, f0, 0.0, q, 0.9f, 0.4f);
        ASSERT_TRUE(c);
        if (b.HoldsResponse()) continue;  // computed as before (the loops' own tests cover it)
        ++flat;
        for (ResponseKernel k : AvailableResponseKernels()) {
          ResponseArray computed;
          EvaluateMagnitude(*c, computed.data(), k);
          for (int i = 0; i < kResponsePoints; ++i)
            ASSERT_EQ(b.Response()[i], computed[i]) << "code " << code << " f0 " << f0 << " q " << q << " at " << i;
        }
      }
  EXPECT_GT(flat, 0);  // the 0 dB peak and shelves at least
  FilterBlock peak;
  peak.SetBand(0.0, 1000.0, 0.4, FILTER_PEAK);
  EXPECT_FALSE(peak.HoldsResponse());
  peak.SetBand(6.0, 1000.0, 0.4, FILTER_PEAK);
  ASSERT_TRUE(peak.HoldsResponse());
  FilterBlock copy = peak;
  peak.SetBand(0.0, 1000.0, 0.4, FILTER_PEAK);
  EXPECT_FALSE(peak.HoldsResponse());
  EXPECT_GT(copy.Response()[2048], 0.0);  // the copy kept its own values
  FilterBlock phase;
  phase.SetPhaseFlag(true);
  phase.SetBand(0.0, 1000.0, 0.4, FILTER_PEAK);
  EXPECT_TRUE(phase.HoldsResponse());
}

TEST(FilterBlock, UnknownCodeIsFlatWhateverWasDesignedBefore) {
  FilterBlock before, unknown;
  before.SetBand(12, 1000, 1, FILTER_PEAK);
  EXPECT_FALSE(FilterBlock::Design(0, 1000, 12, 1, 0, 0));
  EXPECT_FALSE(FilterBlock::Design(18, 1000, 12, 1, 0, 0));
  for (int code : {0, 18, -1}) {
    unknown.SetBand(12, 1000, 1, code);
    for (double v : unknown.Response()) ASSERT_EQ(v, 0.0);
  }
}

TEST(Plot, PhaseTotalsWrapWithAtMostTwoCorrections) {
  const struct {
    double in, out;
  } cases[] = {{30, -6}, {-20, 16}, {18, 18}, {-18, -18}, {60, -12}, {100, 28}, {-100, -28}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Plot::WrapPhaseTotal(c.in), c.out) << c.in;

  RecordingGraph g;
  Plot p(&g);
  p.SetPhaseMode(true);
  for (const auto& c : cases) {
    // Split the value over blocks 0, 5 and 11; blocks 12 to 26 never enter the total.
    p.Block(0).MutableResponse().fill(c.in / 2);
    p.Block(5).MutableResponse().fill(c.in / 4);
    p.Block(11).MutableResponse().fill(c.in / 4);
    p.Block(13).MutableResponse().fill(1000);
    p.Block(20).MutableResponse().fill(1000);
    p.DrawTotal(3);
    EXPECT_EQ(p.Block(12).Response()[100], c.out) << c.in;
  }
  EXPECT_EQ(g.curves.at(12).colour, CurveColors[3]);
}

TEST(Plot, TotalSumsBlocksZeroToElevenInOrder) {
  RecordingGraph g;
  Plot p(&g);
  p.Block(0).SetBand(6, 1000, 1, FILTER_PEAK);
  p.Block(4).SetBand(-3, 200, 0.7, FILTER_LOW_SHELF);
  p.Block(11).SetBand(0, 8000, 0.7, FILTER_LP2_Q);
  p.Block(13).SetBand(12, 100, 1, FILTER_PEAK);  // working section: not in the total
  p.DrawTotal(18);
  for (int i = 0; i < kResponsePoints; ++i) {
    double s = p.Block(0).Response()[i];
    for (int n = 1; n < 12; ++n) s += p.Block(n).Response()[i];
    ASSERT_EQ(p.Block(12).Response()[i], s);
  }
  EXPECT_EQ(g.curves.at(12).colour, kColorWhite);  // the effect channel
  // Redrawing keeps the plot's first colour, as the graph does.
  p.DrawTotal(0);
  EXPECT_EQ(g.curves.at(12).colour, kColorWhite);
}

TEST(Plot, PhaseModeChangesOnlyLaterComputations) {
  Plot p(nullptr);
  p.Block(0).SetBand(6, 1000, 1, FILTER_PEAK);
  const ResponseArray before = p.Block(0).Response();
  p.SetPhaseMode(true);
  EXPECT_TRUE(p.GetPhaseMode());
  EXPECT_EQ(p.Block(0).Response(), before);
  p.Block(0).SetBand(6, 1000, 1, FILTER_PEAK);
  EXPECT_NE(p.Block(0).Response(), before);
  EXPECT_NEAR(p.Block(0).Response()[2625], 0.0, 0.01);  // a peak has no phase at its centre
}

TEST(Plot, MarkerAndBandDetail) {
  RecordingGraph g;
  Plot p(&g);
  p.Block(0).SetBand(6, 1000, 1.41, FILTER_PEAK);
  p.Block(3).SetBand(-4.5, 250, 2, FILTER_HIGH_SHELF);
  p.PlaceMarker(3, -4.5f, kMarkerBand);
  const auto& m = g.markers.at(3);
  EXPECT_EQ(m.y, -4.5);
  EXPECT_DOUBLE_EQ(m.x, 4096 * std::log10(250.0) / std::log10(48000.0));
  EXPECT_EQ(m.colour, BandColors[3]);
  EXPECT_EQ(m.kind, kMarkerBand);
  EXPECT_FALSE(m.hidden);
  EXPECT_EQ(m.freq, 250);
  EXPECT_EQ(m.gain, -4.5);
  EXPECT_EQ(m.q, 2);
  EXPECT_EQ(m.type, FILTER_HIGH_SHELF);

  // A negative block is block 0; gain and Q go through single precision.
  p.ShowBandDetail(0, -1, 6.1f, 1.41f, true);
  ASSERT_EQ(g.params.size(), 1u);
  EXPECT_EQ(g.params[0].gain, double(6.1f));
  EXPECT_EQ(g.params[0].q, double(1.41f));
  EXPECT_EQ(g.params[0].freq, 1000.0f);
  EXPECT_EQ(g.params[0].colour, kColorYellow);
  EXPECT_EQ(g.fill, std::vector<double>(p.Block(0).Response().begin(), p.Block(0).Response().end()));
  EXPECT_EQ(g.curveDisplay, std::vector<bool>({true}));
  p.ShowBandDetail(0, 3, 0, 0, false);
  EXPECT_EQ(g.params.size(), 1u);
  EXPECT_EQ(g.curveDisplay, std::vector<bool>({true, false}));

  p.ShowBlockCurve(3, 0x123456);
  EXPECT_EQ(g.curves.at(3).colour, 0x123456u);
  p.HideCurve(3);
  EXPECT_EQ(g.curves.count(3), 0u);
}

TEST(ResponseTables, ColoursAndMappings) {
  EXPECT_EQ(BandColors[0], 0x0000FFu);
  EXPECT_EQ(BandColors[14], 0x0000FFu);
  EXPECT_EQ(BandColors[41], 0x800000u);
  EXPECT_EQ(BandColorOf(42), BandColors[0]);
  EXPECT_EQ(BandColorOf(49), BandColors[7]);
  EXPECT_EQ(CurveColorOf(15), 0xF0FBFFu);
  EXPECT_EQ(CurveColorOf(16), kColorWhite);
  EXPECT_EQ(CurveColorOf(18), kColorWhite);
  EXPECT_EQ(PeqTypeToFilterType[3], FILTER_LP2_Q);
  EXPECT_EQ(PeqTypeToFilterType[4], FILTER_HP2_Q);
  EXPECT_EQ(SlopeKindOf(21), 0);
  EXPECT_EQ(SlopeKindOf(-1), 0);
  EXPECT_EQ(SlopeKindOf(20), 20);
  EXPECT_EQ(BesselTable[7][3], 0.3126f);
}

}  // namespace
}  // namespace kova::eq
