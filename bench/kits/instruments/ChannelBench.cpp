// Costs of a plot channel, each beside a baseline measured in the same run and the goal:
// - AddXY through a channel bound to its axes (tracking off, as the program's transfer plots
//   have it; no plot, so no repaint requests) per store kind, plain and as a full ring
//   (baseline: the bare store's Add of the same points; goal: tens of millions a second,
//   counted as 1e7/s);
// - drawing a 100,000-point XY channel, trace and circle markers, into a 1070 x 255 data view
//   picture (baseline: one QPainter polyline through the same pixels; goal: one frame of the
//   plot's 60 repaints a second, 16.7 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <memory>

#include "kits/instruments/plot/IkPlotXYChannel.h"

namespace {

constexpr int kPoints = 100000;

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

struct Plot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    QImage image{1070, 255, QImage::Format_RGB32};
    TCanvas canvas{&image};
    Plot() {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        x.SetTrackingEnabled(false);
        y.SetTrackingEnabled(false);
        x.SetMinSpan(0, kPoints);
        y.SetMinSpan(-1.2, 2.4);
        x.SetDrawRect(TRect(0, 255, 1070, 255));
        y.SetDrawRect(TRect(0, 0, 0, 255));
        x.CalcScaleRect(&canvas);
        y.CalcScaleRect(&canvas);
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return {const_cast<TIkPlotYAxis*>(&y)}; }
};

std::unique_ptr<TIkXYPlotChannel> NewChannel(Plot& plot, TIkPlotDataStyle style) {
    auto c = std::make_unique<TIkXYPlotChannel>(&plot, Nop(), Nop(), Nop(), Nop());
    c->SetXAxisName("X-Axis 1");
    c->SetYAxisName("Y-Axis 1");
    c->SetDataStyle(style);
    return c;
}

// Points a second of the bare store's Add, plain or as a ring, for about 100 ms.
double StorePointsPerSecond(TIkPlotDataStyle style, bool ring) {
    Plot plot;
    auto c = NewChannel(plot, style);
    TIkPlotDataCustomList* store = c->DataList();
    if (ring) store->SetRingBufferSize(kPoints / 10);
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        if (!ring) store->Clear();
        for (int i = 0; i < kPoints; ++i) store->Add(i, i * 0.5, false, false);
        benchmark::DoNotOptimize(store->Count());
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(100));
    return double(reps) * kPoints / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ChannelAddXY(benchmark::State& state, TIkPlotDataStyle style) {
    const bool ring = state.range(0) != 0;
    Plot plot;
    auto c = NewChannel(plot, style);
    if (ring) c->SetRingBufferSize(kPoints / 10);
    for (auto _ : state) {
        if (!ring) c->Clear();
        for (int i = 0; i < kPoints; ++i) c->AddXY(i, i * 0.5);
        benchmark::DoNotOptimize(c->Count());
    }
    state.counters["points_per_s"] = benchmark::Counter(double(state.iterations()) * kPoints, benchmark::Counter::kIsRate);
    state.counters["baseline_per_s"] = StorePointsPerSecond(style, ring);
    state.counters["goal_per_s"] = 1e7;
}
BENCHMARK_CAPTURE(ChannelAddXY, standard, ipdsStandard)->Name("BM_ChannelAddXY/standard")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ChannelAddXY, compact, ipdsCompact)->Name("BM_ChannelAddXY/compact")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ChannelAddXY, interval, ipdsCompactInterval)->Name("BM_ChannelAddXY/interval")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(ChannelAddXY, full, ipdsFullFeature)->Name("BM_ChannelAddXY/full")->Arg(0)->Arg(1);

double Wave(int i) { return std::sin(i * 0.002) + 0.1 * std::sin(i * 0.37); }

void ChannelDraw(benchmark::State& state) {
    const bool markers = state.range(0) != 0;
    Plot plot;
    auto c = NewChannel(plot, ipdsStandard);
    c->SetColor(TColor(0xFFFFFF));
    c->SetMarkersVisible(markers);
    c->SetMarkersStyle(ipmsCircle);
    for (int i = 0; i < kPoints; ++i) c->AddXY(i, Wave(i));
    for (auto _ : state) {
        plot.image.fill(Qt::black);
        c->PrepareDraw();
        c->Draw(&plot.canvas, TColor(0));
        plot.canvas.Finish();
    }
    // Baseline: the same pixels as one polyline straight through QPainter.
    QPolygon poly;
    for (int i = 0; i < kPoints; ++i) poly << QPoint(plot.x.PositionToPixels(i), plot.y.PositionToPixels(Wave(i)));
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        plot.image.fill(Qt::black);
        QPainter p(&plot.image);
        p.setPen(Qt::white);
        p.drawPolyline(poly);
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(200));
    state.counters["baseline_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / reps;
    state.counters["goal_ms"] = 16.7;
}
BENCHMARK(ChannelDraw)->Name("BM_ChannelDraw/trace")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ChannelDraw)->Name("BM_ChannelDraw/trace_and_circles")->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
