// Costs of the plot component, on an XY plot set up as the compressor transfer curve, each beside
// a baseline measured in the same run and the goal of the work:
// - a full paint (ticks, layout twice, background, data view, two channels, axes) at the main
//   window's 1070 x 255 and at the plot's design size 587 x 230, with the 3 + 1 points the
//   program keeps and with 100,000 points (baseline: filling an image of the same size, the
//   least any paint costs; goal: 16.7 ms, so that the 60 repaints a second the throttle allows
//   fit);
// - the object search of one mouse move over the plot (baseline: testing as many rectangles
//   for the point; goal: 10 us, far below the mouse's event rate);
// - the layout run twice, as each paint does (baseline: one tick pass of both axes; goal: 1 ms);
// - a full paint at 1070 x 600 of a plot with 20 channels of 1,000 points and every frame object
//   shown: tool bar, legend, table, title, limits, annotations and a data cursor (baseline: the
//   bare data view of the same channels at the same data-view size, nothing else shown; goal:
//   16 ms, one frame).
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <memory>

#include "kits/instruments/plot/IkPlot.h"

namespace {

std::unique_ptr<TIkXYPlot> TransferPlot(int width, int height, int points) {
    auto plot = std::make_unique<TIkXYPlot>();
    plot->SetBounds(0, 0, width, height);
    ConfigureTransferPlot(plot.get());
    TIkXYPlotChannel* curve = plot->GetChannel(0);
    TIkXYPlotChannel* point = plot->GetChannel(1);
    if (points <= 3) {
        curve->AddXY(20, 20);
        curve->AddXY(-10, -10);
        curve->AddXY(-100, -100);
    } else {
        for (int i = 0; i < points; ++i) curve->AddXY(-100 + 120.0 * i / points, -100 + 120.0 * ((i * 7919) % points) / points);
    }
    point->AddXY(19.8, 20.4);
    return plot;
}

template <class Fn>
double MicrosPerRun(Fn fn) {
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        fn();
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(100));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void FullPaint(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    auto plot = TransferPlot(w, h, n);
    for (auto _ : state) benchmark::DoNotOptimize(plot->RenderImage().constBits());
    QImage image(w, h, QImage::Format_RGB32);
    state.counters["baseline_us"] = MicrosPerRun([&] {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["goal_us"] = 16667;
}
BENCHMARK(FullPaint)
    ->Name("BM_TransferPlotPaint")
    ->ArgNames({"w", "h", "points"})
    ->Args({1070, 255, 3})
    ->Args({587, 230, 3})
    ->Args({1070, 255, 100000})
    ->Args({587, 230, 100000})
    ->Unit(benchmark::kMicrosecond);

void MouseSearch(benchmark::State& state) {
    auto plot = TransferPlot(1070, 255, 3);
    plot->ReCalcLayout();
    const TRect v = plot->GetDataView(0)->DrawRect();
    TIkPlotMouseData d;
    d.X = (v.Left + v.Right) / 2;
    d.Y = (v.Top + v.Bottom) / 2;
    for (auto _ : state) benchmark::DoNotOptimize(plot->GetObjectAtMouse(d));
    const int objects = plot->Master()->ObjectManager()->Count();
    std::vector<TRect> rects(size_t(objects), TRect(0, 0, 10, 10));
    rects.back() = v;
    state.counters["objects"] = objects;
    state.counters["baseline_us"] = MicrosPerRun([&] {
        for (int r = 0; r < 1000; ++r)
            for (const TRect& rect : rects) benchmark::DoNotOptimize(rect.Contains(TPoint(d.X, d.Y)));
    }) / 1000;
    state.counters["goal_us"] = 10;
}
BENCHMARK(MouseSearch)->Name("BM_TransferPlotMouseSearch")->Unit(benchmark::kMicrosecond);

void LayoutTwice(benchmark::State& state) {
    auto plot = TransferPlot(1070, 255, 3);
    QImage image(1070, 255, QImage::Format_RGB32);
    TCanvas canvas(&image);
    plot->ReCalcLayout();
    for (auto _ : state) {
        plot->CalcLayout(&canvas);
        plot->CalcLayout(&canvas);
    }
    state.counters["baseline_us"] = MicrosPerRun([&] {
        plot->GetXAxis(0)->CalcTicks(&canvas);
        plot->GetYAxis(0)->CalcTicks(&canvas);
    });
    state.counters["goal_us"] = 1000;
}
BENCHMARK(LayoutTwice)->Name("BM_TransferPlotCalcLayoutTwice")->Unit(benchmark::kMicrosecond);

// A plot of 20 channels of 1,000 points at 1070 x 600; with furnished, every frame object shown,
// else only the data view with its channels (tool bar, legend, title and axes hidden).
std::unique_ptr<TIkPlot> TwentyChannelPlot(bool furnished) {
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 1070, 600);
    plot->DisableAllTracking();
    plot->GetXAxis(0)->SetMin(0);
    plot->GetXAxis(0)->SetSpan(1000);
    plot->GetYAxis(0)->SetMin(-25);
    plot->GetYAxis(0)->SetSpan(250);
    while (plot->ChannelCount() < 20) plot->AddChannel();
    for (int c = 0; c < 20; ++c) {
        TIkPlotChannel* ch = plot->GetChannel(c);
        ch->SetColor(TColorOf(uint32_t(0x2040FF) * uint32_t(c + 1) & 0xFFFFFF));
        for (int i = 0; i < 1000; ++i) ch->AddXY(i, 10 * c + 8 * std::sin(i / (7.0 + c)));
    }
    if (!furnished) {
        plot->GetToolBar(0)->SetVisible(false);
        plot->GetLegend(0)->SetVisible(false);
        plot->SetTitleVisible(false);
        plot->GetXAxis(0)->SetVisible(false);
        plot->GetYAxis(0)->SetVisible(false);
        return plot;
    }
    plot->SetTitleText(QStringLiteral("Twenty channels"));
    plot->GetLegend(0)->SetShowColumnYValue(true);
    TIkPlotTable* table = plot->GetTable(plot->AddTable());
    table->SetZOrder(3);
    table->AddColumn(QStringLiteral("Band"));
    table->AddColumn(QStringLiteral("Gain"));
    for (int r = 0; r < 4; ++r) {
        const int row = table->AddRow();
        table->SetCell(row, 0, QString::number(r + 1));
        table->SetCell(row, 1, QStringLiteral("+%1.0").arg(r));
    }
    TIkPlotLimit* line = plot->GetLimit(plot->AddLimit());
    line->SetLine1Position(150);
    TIkPlotLimit* band = plot->GetLimit(plot->AddLimit());
    band->SetStyle(iplsBandX);
    band->SetLine1Position(600);
    band->SetLine2Position(700);
    band->SetFillStyle(bsBDiagonal);
    const TIkPlotAnnotationStyle styles[] = {ipasText, ipasTextBox, ipasRectangle, ipasEllipse2, ipasLine};
    for (int a = 0; a < 5; ++a) {
        TIkPlotAnnotation* note = plot->GetAnnotation(plot->AddAnnotation());
        note->SetStyle(styles[a]);
        note->SetX(100 + 180 * a);
        note->SetY(200);
        note->SetX2(150 + 180 * a);
        note->SetY2(180);
        note->SetWidth(60);
        note->SetHeight(15);
        note->SetText(QStringLiteral("Note %1").arg(a));
    }
    TIkPlotDataCursor* cursor = plot->GetDataCursor(0);
    cursor->SetPointer1Position(500);
    cursor->SetVisible(true);
    return plot;
}

void FurnishedPaint(benchmark::State& state) {
    auto plot = TwentyChannelPlot(true);
    for (auto _ : state) benchmark::DoNotOptimize(plot->RenderImage().constBits());
    // The bare plot sized so that its data view is as large as the furnished plot's.
    auto bare = TwentyChannelPlot(false);
    plot->ReCalcLayout();
    bare->ReCalcLayout();
    const TRect want = plot->GetDataView(0)->DrawRect(), have = bare->GetDataView(0)->DrawRect();
    bare->SetBounds(0, 0, bare->Width() + want.Width() - have.Width(), bare->Height() + want.Height() - have.Height());
    bare->ReCalcLayout();
    state.counters["view_w"] = bare->GetDataView(0)->DrawRect().Width();
    state.counters["view_h"] = bare->GetDataView(0)->DrawRect().Height();
    state.counters["baseline_us"] = MicrosPerRun([&] { benchmark::DoNotOptimize(bare->RenderImage().constBits()); });
    state.counters["goal_us"] = 16000;
}
BENCHMARK(FurnishedPaint)->Name("BM_PlotEveryObjectPaint_1070x600_20x1000")->Unit(benchmark::kMicrosecond);

}  // namespace
