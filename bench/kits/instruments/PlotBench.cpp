// Costs of the plot engine's hot paths, each beside a baseline measured in the same run and the
// goal of the work:
// - adding points to each point store kind, plain and as a full ring (baseline: push_back of the
//   same record into a std::vector reserved to its final size, so the writes alone without any
//   growth; goal: tens of millions of points a second, counted as 1e7/s);
// - one tick pass with label texts on a 1070-pixel axis per label style (baseline: formatting
//   the same number of values with QString::number; goal: 100 us a pass, a paint runs three).
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <vector>

#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotDataList.h"

namespace {

constexpr int kPoints = 100000;

template <class Rec>
double BaselinePointsPerSecond() {
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        std::vector<Rec> v;
        v.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) v.push_back(Rec{});
        benchmark::DoNotOptimize(v.data());
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(100));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return double(reps) * kPoints / s;
}

template <class Store, class Rec>
void StoreAdd(benchmark::State& state) {
    const bool ring = state.range(0) != 0;
    Store store;
    if (ring) store.SetRingBufferSize(kPoints / 10);
    for (auto _ : state) {
        if (!ring) store.Clear();
        for (int i = 0; i < kPoints; ++i) store.Add(i, i * 0.5, false, false);
        benchmark::DoNotOptimize(store.Count());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["points_per_s"] = benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate);
    state.counters["baseline_per_s"] = BaselinePointsPerSecond<Rec>();
    state.counters["goal_per_s"] = 1e7;
}
BENCHMARK(StoreAdd<TIkPlotDataNullList, TIkPlotNullPoint>)->Name("BM_StoreAdd/null")->Arg(0)->Arg(1);
BENCHMARK(StoreAdd<TIkPlotDataCompactList, TIkPlotCompactPoint>)->Name("BM_StoreAdd/compact")->Arg(0)->Arg(1);
BENCHMARK(StoreAdd<TIkPlotDataCompactIntervalList, float>)->Name("BM_StoreAdd/interval")->Arg(0)->Arg(1);
BENCHMARK(StoreAdd<TIkPlotDataFullList, TIkPlotFullPoint>)->Name("BM_StoreAdd/full")->Arg(0)->Arg(1);

void AxisTickPass(benchmark::State& state, TIkPlotTextFormat style, bool log) {
    QObject owner;
    const TNotifyEvent nop([](QObject*) {});
    TIkPlotXAxis axis(&owner, nop, nop, nop, nop);
    axis.SetDrawRect(TRect(0, 0, 1070, 30));
    axis.SetLabelsFormatStyle(style);
    axis.SetMin(log ? 1 : -100);
    axis.SetSpan(log ? 99999 : 120);
    if (style == iptfDateTime) {
        axis.SetMin(46000.25);
        axis.SetSpan(0.01);
    }
    if (log) axis.SetScaleType(ipstLog10);
    QImage image(8, 8, QImage::Format_RGB32);
    TCanvas canvas(&image);
    for (auto _ : state) {
        axis.CalcTicks(&canvas);
        benchmark::DoNotOptimize(axis.TickListCount());
    }
    const int n = axis.TickListCount();
    const auto t0 = std::chrono::steady_clock::now();
    const int reps = 2000;
    for (int r = 0; r < reps; ++r)
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(QString::number(i * 1.25, 'f', 2));
    state.counters["ticks"] = n;
    state.counters["baseline_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
    state.counters["goal_us"] = 100;
}
BENCHMARK_CAPTURE(AxisTickPass, value, iptfValue, false)->Name("BM_AxisTickPass/value")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AxisTickPass, exponent, iptfExponent, false)->Name("BM_AxisTickPass/exponent")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AxisTickPass, prefix, iptfPrefix, false)->Name("BM_AxisTickPass/prefix")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AxisTickPass, datetime, iptfDateTime, false)->Name("BM_AxisTickPass/datetime")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AxisTickPass, log, iptfValue, true)->Name("BM_AxisTickPass/log")->Unit(benchmark::kMicrosecond);

}  // namespace
