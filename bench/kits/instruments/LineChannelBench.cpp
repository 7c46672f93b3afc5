// The line plot channel's fast trace: 1,000,000 points drawn into a 1070-pixel-wide data view
// (at most one stroke per pixel column and the joins between columns), beside a baseline in the
// same run: a plain loop that maps each point to its pixel column, keeps each column's minimum
// and maximum and draws the 1070 strokes with QPainter. Goal: at most twice the baseline.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "kits/instruments/plot/IkPlotLineChannel.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kWidth = 1070, kHeight = 600;

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

struct Plot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    TCanvas canvas{&image};
    Plot() {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        x.SetTrackingEnabled(false);
        y.SetTrackingEnabled(false);
        x.SetMinSpan(0, kPoints);
        y.SetMinSpan(-1.2, 2.4);
        x.SetDrawRect(TRect(0, kHeight, kWidth - 1, kHeight));
        y.SetDrawRect(TRect(0, 0, 0, kHeight - 1));
        x.CalcScaleRect(&canvas);
        y.CalcScaleRect(&canvas);
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return {const_cast<TIkPlotYAxis*>(&y)}; }
};

double Wave(int i) { return std::sin(i * 0.0002) + 0.1 * std::sin(i * 0.37); }

// The baseline: each point's column and Y pixel by plain arithmetic, each column's extremes,
// one QPainter line per column.
double PlainMinMaxMs(QImage& image, const std::vector<double>& xs, const std::vector<double>& ys) {
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    std::vector<int> lo(kWidth), hi(kWidth);
    do {
        image.fill(Qt::black);
        std::fill(lo.begin(), lo.end(), INT32_MAX);
        std::fill(hi.begin(), hi.end(), INT32_MIN);
        const double sx = double(kWidth - 1) / kPoints, sy = double(kHeight - 1) / 2.4;
        for (size_t i = 0; i < xs.size(); ++i) {
            const int col = int(std::lround(xs[i] * sx));
            const int py = int(std::lround((kHeight - 1) - (ys[i] + 1.2) * sy));
            lo[size_t(col)] = std::min(lo[size_t(col)], py);
            hi[size_t(col)] = std::max(hi[size_t(col)], py);
        }
        QPainter p(&image);
        p.setPen(Qt::white);
        for (int c = 0; c < kWidth; ++c)
            if (lo[size_t(c)] <= hi[size_t(c)]) p.drawLine(c, lo[size_t(c)], c, hi[size_t(c)]);
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void LineChannelFastTrace(benchmark::State& state) {
    Plot plot;
    TIkPlotChannel c(&plot, Nop(), Nop(), Nop(), Nop());
    c.SetXAxisName("X-Axis 1");
    c.SetYAxisName("Y-Axis 1");
    c.SetXAxisTrackingEnabled(false);
    c.SetYAxisTrackingEnabled(false);
    c.SetColor(TColor(0xFFFFFF));
    std::vector<double> xs, ys;
    xs.reserve(kPoints);
    ys.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        xs.push_back(i);
        ys.push_back(Wave(i));
        c.AddXY(i, Wave(i));
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        plot.image.fill(Qt::black);
        c.PrepareDraw();
        c.Draw(&plot.canvas, TColor(0));
        plot.canvas.Finish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    const double baseline = PlainMinMaxMs(plot.image, xs, ys);
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = total / runs / baseline;
    state.counters["goal_ratio"] = 2.0;
}
BENCHMARK(LineChannelFastTrace)->Name("BM_LineChannel/fast_trace_1M")->Unit(benchmark::kMillisecond);

}  // namespace
