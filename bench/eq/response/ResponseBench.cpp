// Cost of one 4096-point section evaluation (per type code, magnitude and phase) and of the
// worst cut-filter synthesis, each beside a plain loop measured in the same run (the literal
// -20 log10(|A| / |B|) with the axis terms already at hand) and beside the goal in the label.
#include <benchmark/benchmark.h>

#include "eq/response/CurveUpdates.h"

#include <cmath>

using namespace kova::eq;

namespace {

// The plain per-point loop over the cached axis: two square roots, a division and a log10.
void PlainLoop(const BiquadCoefficients& c, double* out) {
  const ResponseAxis& ax = ResponseAxis::Get();
  for (int i = 0; i < kResponsePoints; ++i) {
    const double are = (c.a0 + c.a1 * ax.Cos1[i]) + c.a2 * ax.Cos2[i];
    const double aim = (0.0 + c.a1 * ax.Sin1[i]) + c.a2 * ax.Sin2[i];
    const double bre = (c.b0 + c.b1 * ax.Cos1[i]) + c.b2 * ax.Cos2[i];
    const double bim = (0.0 + c.b1 * ax.Sin1[i]) + c.b2 * ax.Sin2[i];
    out[i] = -20 * std::log10(std::sqrt(are * are + aim * aim) / std::sqrt(bre * bre + bim * bim));
  }
}

void BM_SectionMagnitude_Baseline_PlainLoop(benchmark::State& state) {
  const auto c = *FilterBlock::Design(int(state.range(0)), 1000, 6, 1.4, 1.0f, 0.5f);
  ResponseArray out;
  for (auto _ : state) {
    PlainLoop(c, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("baseline");
}
BENCHMARK(BM_SectionMagnitude_Baseline_PlainLoop)->Arg(1)->Unit(benchmark::kMicrosecond);

// One section set and evaluated, as a band edit does it (design included).
void BM_SectionMagnitude(benchmark::State& state) {
  FilterBlock b;
  const int code = int(state.range(0));
  for (auto _ : state) {
    b.SetSection(6, 1000, 1.4, code, 1.0f, 0.5f);
    benchmark::DoNotOptimize(b.Response().data());
  }
  state.SetLabel("goal <= 8 us");
}
BENCHMARK(BM_SectionMagnitude)->DenseRange(1, 17)->Unit(benchmark::kMicrosecond);

void BM_SectionMagnitude_Kernel(benchmark::State& state) {
  const auto kernel = static_cast<ResponseKernel>(state.range(0));
  bool available = false;
  for (ResponseKernel k : AvailableResponseKernels()) available |= k == kernel;
  if (!available) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  const auto c = *FilterBlock::Design(FILTER_PEAK, 1000, 6, 1.4, 0, 0);
  ResponseArray out;
  for (auto _ : state) {
    EvaluateMagnitude(c, out.data(), kernel);
    benchmark::DoNotOptimize(out.data());
  }
  static const char* names[] = {"scalar", "vector", "avx2"};
  state.SetLabel(std::string(names[state.range(0)]) + " kernel, goal <= 8 us");
}
BENCHMARK(BM_SectionMagnitude_Kernel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_SectionPhase(benchmark::State& state) {
  FilterBlock b;
  b.SetPhaseFlag(true);
  for (auto _ : state) {
    b.SetSection(6, 1000, 1.4, int(state.range(0)), 1.0f, 0.5f);
    benchmark::DoNotOptimize(b.Response().data());
  }
  state.SetLabel("phase mode (no goal)");
}
BENCHMARK(BM_SectionPhase)->Arg(1)->Arg(17)->Unit(benchmark::kMicrosecond);

// The worst synthesis: Bessel order 8 (CutSlope 19) and Butterworth order 8 (18), five
// sections plus the composite and the sum; baseline six plain loops.
void BM_CutSynthesis_Baseline_SixPlainLoops(benchmark::State& state) {
  const auto c = *FilterBlock::Design(FILTER_HP2_PROTO, 1000, 0, 0.05, 1.0f, 0);
  ResponseArray out;
  for (auto _ : state)
    for (int k = 0; k < 6; ++k) {
      PlainLoop(c, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  state.SetLabel("baseline");
}
BENCHMARK(BM_CutSynthesis_Baseline_SixPlainLoops)->Unit(benchmark::kMicrosecond);

void BM_CutSynthesis(benchmark::State& state) {
  Plot p(nullptr);
  for (auto _ : state) {
    SynthesizeCutFilter(p, true, int(state.range(0)), 1000, kHighPassBlock);
    benchmark::DoNotOptimize(p.Block(kHighPassBlock).Response().data());
  }
  state.SetLabel("6 sections + sum (no goal of its own)");
}
BENCHMARK(BM_CutSynthesis)->Arg(18)->Arg(19)->Unit(benchmark::kMicrosecond);

}  // namespace
