// Costs of the instrument kit's hot paths, each printed beside a baseline measured in the same
// run and beside its goal (counters baseline_us / goal_us, or the rates for the change storm):
// - a full repaint of a round and a rectangular lamp (baseline: a plain control of the same
//   size filling itself through the same render path);
// - a control receiving 10,000 changes a second with AutoFrameRate (baseline: the same storm
//   without the throttle, where every change invalidates);
// - a property-file write and read of a plot-sized object (baseline: writing and reading the same
//   lines as a text file, without the property work).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"

namespace {

template <class Fn>
double MicrosPerCall(Fn fn, int reps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) fn();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// The cheapest repaint the platform offers: a plain control filling itself.
double PlainControlRepaintMicros(int w, int h) {
    TCustomControl plain;
    plain.SetBounds(0, 0, w, h);
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    return MicrosPerCall([&] { plain.render(&target); }, 2000);
}

void LampRepaint(benchmark::State& state, TIkLed* lamp, double goalMicros) {
    QImage target(lamp->Width(), lamp->Height(), QImage::Format_ARGB32_Premultiplied);
    bool on = false;
    for (auto _ : state) {
        lamp->SetActive(on = !on);
        lamp->render(&target);  // the control's own paint: buffered picture, one copy
        benchmark::DoNotOptimize(target.bits());
    }
    state.counters["baseline_us"] = PlainControlRepaintMicros(lamp->Width(), lamp->Height());
    state.counters["goal_us"] = goalMicros;
}

void BM_LedRoundRepaint(benchmark::State& state) {
    TCustomControl parent;
    parent.SetBounds(0, 0, 40, 40);
    auto* lamp = new TIkLedRound(nullptr, &parent);
    lamp->SetBounds(0, 0, 12, 12);  // the automix window's transparent input lamp
    lamp->SetTransparent(true);
    LampRepaint(state, lamp, 100);
}
BENCHMARK(BM_LedRoundRepaint)->Unit(benchmark::kMicrosecond);

void BM_LedRectangleRepaint(benchmark::State& state) {
    TIkLedRectangle lamp;
    lamp.SetBounds(0, 0, 30, 14);  // the compressor window's limiter lamp
    lamp.SetActiveColor(clYellow);
    lamp.SetInactiveColor(clOlive);
    lamp.SetCenterLabelText(QStringLiteral("L"));
    LampRepaint(state, &lamp, 100);
}
BENCHMARK(BM_LedRectangleRepaint)->Unit(benchmark::kMicrosecond);

class TStormProbe : public TIkCustomComponent {
public:
    using TIkCustomComponent::TIkCustomComponent;
    int value = 0;
    void Change(int v) { SetIntegerProperty(v, value, 0); }

protected:
    void ikPaintTo(TCanvas* canvas) override { DrawBackGround(canvas, clGreen); }
};

// One virtual second of 10,000 changes (one every 0.1 ms); reports real invalidations per second.
long long Storm(TStormProbe& probe, kova::platform::VirtualClock& clock) {
    const long long before = probe.InvalidationCount();
    for (int i = 0; i < 10000; ++i) {
        probe.Change(probe.value + 1);
        if (i % 10 == 9) clock.advance(1);
    }
    return probe.InvalidationCount() - before;
}

void BM_ChangeStorm10kPerSecond(benchmark::State& state) {
    kova::platform::VirtualClock clock(1000);
    SetIkKitClock(&clock);
    {
        TStormProbe throttled, plain;
        throttled.SetAutoFrameRate(true);
        throttled.SetUpdateFrameRate(60);
        long long repaints = 0, seconds = 0;
        for (auto _ : state) {
            repaints += Storm(throttled, clock);
            ++seconds;
        }
        state.SetItemsProcessed(state.iterations() * 10000);
        state.counters["repaints_per_s"] = double(repaints) / double(seconds);
        state.counters["goal_repaints_per_s"] = 60;
        state.counters["baseline_repaints_per_s"] = double(Storm(plain, clock));
        state.counters["baseline_us"] = MicrosPerCall([&] { Storm(plain, clock); }, 20) / 10000.0;
    }
    SetIkKitClock(nullptr);
}
BENCHMARK(BM_ChangeStorm10kPerSecond)->Unit(benchmark::kMillisecond);

// A plot-sized object: 24 sub-objects with their fonts, 300-odd lines.
class TPlotLike : public TPersistent {
public:
    TPlotLike() {
        for (int i = 0; i < 24; ++i) {
            auto* led = new TIkLedRectangle();
            led->setParent(nullptr);
            parts.emplace_back(led);
        }
    }
    std::vector<std::unique_ptr<TIkLedRectangle>> parts;
};

void BM_PropertyFileWriteRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plot.txt"));
    TPlotLike plot;
    int lineCount = 0;
    for (auto _ : state) {
        QStringList lines;
        for (size_t i = 0; i < plot.parts.size(); ++i)
            WritePropertiesToList(plot.parts[i].get(), QStringLiteral("Part%1").arg(i), lines, false);
        lineCount = int(lines.size());
        SaveLinesToFile(file, lines);
        QStringList back = LoadLinesFromFile(file);
        for (size_t i = 0; i < plot.parts.size(); ++i)
            ReadPropertiesFromList(plot.parts[i].get(), QStringLiteral("Part%1").arg(i), back);
    }
    QStringList lines;
    for (size_t i = 0; i < plot.parts.size(); ++i)
        WritePropertiesToList(plot.parts[i].get(), QStringLiteral("Part%1").arg(i), lines, false);
    state.counters["lines"] = lineCount;
    state.counters["baseline_us"] = MicrosPerCall(
        [&] {
            SaveLinesToFile(file, lines);
            benchmark::DoNotOptimize(LoadLinesFromFile(file));
        },
        50);
    state.counters["goal_us"] = 5000;
}
BENCHMARK(BM_PropertyFileWriteRead)->Unit(benchmark::kMicrosecond);

}  // namespace
