// Cost of one 4096-point section evaluation (per type code, magnitude and phase) and of the
// worst cut-filter synthesis. Each figure is timed pair by pair with its anchor in the same run:
// the plain per-point loop over the cached axis terms for the same coefficients, compiled with
// the kernels' flags and the vector maths library (bench/eq/response/PlainLoops.cpp). Goals, as
// ratios to the anchor: magnitude <= 1.0x, phase <= 1.5x. The flat section (code 10) computes
// nothing in magnitude mode and is reported apart, without a goal.
#include <benchmark/benchmark.h>

#include "bench/eq/response/PlainLoops.h"
#include "bench/support/PairedTiming.h"
#include "eq/response/CurveUpdates.h"

#include <string>

using namespace kova::eq;
using kova::bench::PairedTiming;
using kova::eq::bench::PlainMagnitude;
using kova::eq::bench::PlainPhase;

namespace {

constexpr double kMagnitudeGoal = 1.0;
constexpr double kPhaseGoal = 1.5;

const char* KernelName(ResponseKernel k) {
  switch (k) {
    case ResponseKernel::Scalar: return "scalar";
    case ResponseKernel::Vector: return "vector";
    default: return "avx2";
  }
}

BiquadCoefficients Section(int code) { return *FilterBlock::Design(code, 1000, 6, 1.4, 1.0f, 0.5f); }

// One section set and evaluated as a band edit does it (design included), beside the plain loop.
void SectionMagnitude(benchmark::State& state, int code, double goal) {
  FilterBlock b;
  const BiquadCoefficients c = Section(code);
  const ResponseKernel kernel = ActiveResponseKernel();
  ResponseArray out;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        b.SetSection(6, 1000, 1.4, code, 1.0f, 0.5f);
        benchmark::DoNotOptimize(b.Response().data());
      },
      [&] {
        PlainMagnitude(c, out.data(), kernel);
        benchmark::DoNotOptimize(out.data());
      });
  t.Report(state, goal, std::string("plain log10 loop (") + KernelName(kernel) + ")");
}

void BM_SectionMagnitude(benchmark::State& state) { SectionMagnitude(state, int(state.range(0)), kMagnitudeGoal); }
BENCHMARK(BM_SectionMagnitude)->DenseRange(1, 9)->DenseRange(11, 17)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Code 10 holds no array in magnitude mode: nothing is evaluated, so it is no measure of the loop.
void BM_SectionMagnitude_FlatSection(benchmark::State& state) { SectionMagnitude(state, 10, 0); }
BENCHMARK(BM_SectionMagnitude_FlatSection)->UseManualTime()->Unit(benchmark::kMicrosecond);

bool Available(ResponseKernel kernel) {
  for (ResponseKernel k : AvailableResponseKernels())
    if (k == kernel) return true;
  return false;
}

// Each evaluation loop on its own; the goal applies to the one the program uses.
void BM_SectionMagnitude_Kernel(benchmark::State& state) {
  const auto kernel = static_cast<ResponseKernel>(state.range(0));
  if (!Available(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  const BiquadCoefficients c = Section(FILTER_PEAK);
  ResponseArray out, plain;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        EvaluateMagnitude(c, out.data(), kernel);
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        PlainMagnitude(c, plain.data(), ActiveResponseKernel());
        benchmark::DoNotOptimize(plain.data());
      });
  t.Report(state, kernel == ActiveResponseKernel() ? kMagnitudeGoal : 0,
           std::string(KernelName(kernel)) + " kernel vs plain log10 loop (" + KernelName(ActiveResponseKernel()) + ")");
}
BENCHMARK(BM_SectionMagnitude_Kernel)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SectionPhase(benchmark::State& state) {
  const int code = int(state.range(0));
  FilterBlock b;
  b.SetPhaseFlag(true);
  const BiquadCoefficients c = Section(code);
  const ResponseKernel kernel = ActiveResponseKernel();
  ResponseArray out;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        b.SetSection(6, 1000, 1.4, code, 1.0f, 0.5f);
        benchmark::DoNotOptimize(b.Response().data());
      },
      [&] {
        PlainPhase(c, out.data(), kernel);
        benchmark::DoNotOptimize(out.data());
      });
  t.Report(state, kPhaseGoal, std::string("plain atan2 loop (") + KernelName(kernel) + ")");
}
BENCHMARK(BM_SectionPhase)->DenseRange(1, 17)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SectionPhase_Kernel(benchmark::State& state) {
  const auto kernel = static_cast<ResponseKernel>(state.range(0));
  if (!Available(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  const BiquadCoefficients c = Section(FILTER_ALLPASS2);
  ResponseArray out, plain;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        EvaluatePhase(c, FILTER_ALLPASS2, 1000, 6, out.data(), kernel);
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        PlainPhase(c, plain.data(), ActiveResponseKernel());
        benchmark::DoNotOptimize(plain.data());
      });
  t.Report(state, kernel == ActiveResponseKernel() ? kPhaseGoal : 0,
           std::string(KernelName(kernel)) + " kernel vs plain atan2 loop (" + KernelName(ActiveResponseKernel()) + ")");
}
BENCHMARK(BM_SectionPhase_Kernel)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst synthesis: Bessel order 8 (CutSlope 19) and Butterworth order 8 (18), five
// sections plus the composite and the sum, beside six plain loops.
void BM_CutSynthesis(benchmark::State& state) {
  Plot p(nullptr);
  const BiquadCoefficients c = *FilterBlock::Design(FILTER_HP2_PROTO, 1000, 0, 0.05, 1.0f, 0);
  ResponseArray out;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        SynthesizeCutFilter(p, true, int(state.range(0)), 1000, kHighPassBlock);
        benchmark::DoNotOptimize(p.Block(kHighPassBlock).Response().data());
      },
      [&] {
        for (int k = 0; k < 6; ++k) {
          PlainMagnitude(c, out.data(), ActiveResponseKernel());
          benchmark::DoNotOptimize(out.data());
        }
      });
  t.Report(state, 0, "six plain log10 loops (no goal of its own)");
}
BENCHMARK(BM_CutSynthesis)->Arg(18)->Arg(19)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
