// Costs of the plot component, each beside a baseline measured in the same run and the goal of
// the work, with a met / not met verdict in the label:
// - a full paint of an XY plot set up as the compressor transfer curve (ticks, layout twice,
//   background, data view, two channels, axes) at the main window's 1070 x 255 and at the plot's
//   design size 587 x 230, with the 3 + 1 points the program keeps and with 100,000 points
//   (baseline: a plain QPainter paint of the same image: the fill, the curve's points as one
//   polyline and the second channel's point, the least any paint of that data costs; goal:
//   16.7 ms, so that the 60 repaints a second the throttle allows fit);
// - the object search of one mouse move over the plot (baseline: testing as many rectangles
//   for the point; goal: 10 us, far below the mouse's event rate);
// - the layout run twice, as each paint does (baseline: one tick pass of both axes; goal: 1 ms);
// - a full paint at 1070 x 600 of a plot with 20 channels of 1,000 points and every frame object
//   shown: tool bar, legend, table, title, limits, annotations and a data cursor (baseline: the
//   bare data view of the same channels at the same data-view size, nothing else shown; goal:
//   16 ms, one frame);
// - the worst properties file the reader accepts (every object count at its limit, 1,000): its
//   load into a new plot that is not shown, and that plot's first paint at 1070 x 600 as an image
//   render (RenderImage), wall time (baseline: the same steps with a file that asks for one object
//   of each kind; goal: under one second each); beside them, with no goal, the first repaint of a
//   shown 800 x 600 plot after it has loaded the same file, through the widget's own paint (a
//   synchronous repaint: the picture painted into the widget's buffer and drawn on the window),
//   wall and CPU time, beside the same repaint after the one-object file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/kits/instruments/ProcessFigures.h"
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

// The figure's mean time per run (microseconds) against the goal: counters goal_us and
// goal_met, and the verdict with the baseline's name in the label (after what the figure is, when
// given).
void Judge(benchmark::State& state, double figureUs, double baselineUs, double goalUs, const std::string& baseline,
           const std::string& what = {}) {
    state.counters["baseline_us"] = baselineUs;
    state.counters["ratio"] = baselineUs > 0 ? figureUs / baselineUs : 0;
    state.counters["goal_us"] = goalUs;
    state.counters["goal_met"] = figureUs <= goalUs;
    state.SetLabel((what.empty() ? "" : what + " | ") + "baseline: " + baseline +
                   (figureUs <= goalUs ? " | goal met" : " | goal NOT met"));
}

// Mean microseconds per iteration of the benchmark's own loop.
double LoopMicros(const benchmark::State& state, std::chrono::steady_clock::time_point t0) {
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    return us / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void FullPaint(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2));
    auto plot = TransferPlot(w, h, n);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(plot->RenderImage().constBits());
    const double figure = LoopMicros(state, t0);
    // The same data drawn by hand: the curve's points and the second channel's point mapped
    // into the data view's rectangle, one polyline and one small square, on a filled image.
    plot->ReCalcLayout();
    const TRect v = plot->GetDataView(0)->DrawRect();
    auto mapped = [&](TIkXYPlotChannel* c) {
        QPolygonF out;
        for (int i = 0; i < c->Count(); ++i)
            out << QPointF(v.Left + (c->GetDataX(i) + 100) / 120 * v.Width(), v.Bottom - (c->GetDataY(i) + 100) / 120 * v.Height());
        return out;
    };
    const QPolygonF curve = mapped(plot->GetChannel(0)), point = mapped(plot->GetChannel(1));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    const double baseline = MicrosPerRun([&] {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(QPen(Qt::yellow, 1));
        p.drawPolyline(curve);
        p.setBrush(Qt::red);
        for (const QPointF& q : point) p.drawRect(QRectF(q.x() - 3, q.y() - 3, 6, 6));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    });
    Judge(state, figure, baseline, 16667, "the same points drawn by QPainter on a filled image");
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
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(plot->GetObjectAtMouse(d));
    const double figure = LoopMicros(state, t0);
    const int objects = plot->Master()->ObjectManager()->Count();
    std::vector<TRect> rects(size_t(objects), TRect(0, 0, 10, 10));
    rects.back() = v;
    state.counters["objects"] = objects;
    const double baseline = MicrosPerRun([&] {
        for (int r = 0; r < 1000; ++r)
            for (const TRect& rect : rects) benchmark::DoNotOptimize(rect.Contains(TPoint(d.X, d.Y)));
    }) / 1000;
    Judge(state, figure, baseline, 10, "as many rectangle tests");
}
BENCHMARK(MouseSearch)->Name("BM_TransferPlotMouseSearch")->Unit(benchmark::kMicrosecond);

void LayoutTwice(benchmark::State& state) {
    auto plot = TransferPlot(1070, 255, 3);
    QImage image(1070, 255, QImage::Format_RGB32);
    TCanvas canvas(&image);
    plot->ReCalcLayout();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        plot->CalcLayout(&canvas);
        plot->CalcLayout(&canvas);
    }
    const double figure = LoopMicros(state, t0);
    const double baseline = MicrosPerRun([&] {
        plot->GetXAxis(0)->CalcTicks(&canvas);
        plot->GetYAxis(0)->CalcTicks(&canvas);
    });
    Judge(state, figure, baseline, 1000, "one tick pass of both axes");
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
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(plot->RenderImage().constBits());
    const double figure = LoopMicros(state, t0);
    // The bare plot sized so that its data view is as large as the furnished plot's.
    auto bare = TwentyChannelPlot(false);
    plot->ReCalcLayout();
    bare->ReCalcLayout();
    const TRect want = plot->GetDataView(0)->DrawRect(), have = bare->GetDataView(0)->DrawRect();
    bare->SetBounds(0, 0, bare->Width() + want.Width() - have.Width(), bare->Height() + want.Height() - have.Height());
    bare->ReCalcLayout();
    state.counters["view_w"] = bare->GetDataView(0)->DrawRect().Width();
    state.counters["view_h"] = bare->GetDataView(0)->DrawRect().Height();
    const double baseline = MicrosPerRun([&] { benchmark::DoNotOptimize(bare->RenderImage().constBits()); });
    Judge(state, figure, baseline, 16000, "the bare data view of the same channels");
}
BENCHMARK(FurnishedPaint)->Name("BM_PlotEveryObjectPaint_1070x600_20x1000")->Unit(benchmark::kMicrosecond);

// A properties file that asks for count objects of every kind, and nothing else.
QByteArray CountsFile(int count) {
    QByteArray out = "File Type = Plot Config\r\n";
    for (const char* kind : {"Channel", "XAxis", "YAxis", "ToolBar", "Legend", "Table", "Label", "DataView",
                             "DataCursor", "Limit"})
        out += QByteArray(kind) + "Count = " + QByteArray::number(count) + "\r\n";
    return out;
}

struct LoadAndPaint {
    double LoadUs = 0, PaintUs = 0;
};

// A new 1070 x 600 plot loads the file and paints once.
LoadAndPaint LoadThenPaint(const QString& file) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 1070, 600);
    LoadAndPaint r;
    auto t0 = std::chrono::steady_clock::now();
    plot.LoadPropertiesFromFile(file);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plot.RenderImage().constBits());
    auto t2 = std::chrono::steady_clock::now();
    r.LoadUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
    r.PaintUs = std::chrono::duration<double, std::micro>(t2 - t1).count();
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Writes the worst accepted properties file (every count at its limit) and the file of one object
// of each kind; false, with the benchmark's error set, when either cannot be written.
bool WriteCountsFiles(benchmark::State& state, const QString& worst, const QString& least) {
    for (const auto& [file, count] : {std::pair{worst, int(TIkPlotComponent::MaxFileObjectCount)}, std::pair{least, 1}}) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return false;
        }
        f.write(CountsFile(count));
    }
    return true;
}

// The worst accepted properties file (arg 0: the load, arg 1: the first paint), each run a new
// plot, beside the same steps with a file of one object of each kind, in turns. The load of its
// 10,000 objects is judged against 0.5 s (each insertion takes its index and name in logarithmic
// time), the paint against 1 s.
void WorstPropertiesFile(benchmark::State& state) {
    const bool paint = state.range(0) == 1;
    QTemporaryDir dir;
    const QString worst = dir.filePath(QStringLiteral("worst.ini")), least = dir.filePath(QStringLiteral("least.ini"));
    if (!WriteCountsFiles(state, worst, least)) return;
    std::vector<double> figures, baselines;
    for (auto _ : state) {
        const LoadAndPaint w = LoadThenPaint(worst);
        const LoadAndPaint b = LoadThenPaint(least);
        figures.push_back(paint ? w.PaintUs : w.LoadUs);
        baselines.push_back(paint ? b.PaintUs : b.LoadUs);
        state.SetIterationTime((paint ? w.PaintUs : w.LoadUs) * 1e-6);
    }
    const double figure = Median(figures);
    state.counters["figure_us"] = figure;
    state.counters["objects_per_kind"] = TIkPlotComponent::MaxFileObjectCount;
    Judge(state, figure, Median(baselines), paint ? 1e6 : 5e5, "a file of one object of each kind",
          paint ? "first paint of a plot not shown, as a 1070 x 600 image render (wall)"
                : "load into a new plot not shown (wall)");
}
BENCHMARK(WorstPropertiesFile)
    ->Name("BM_WorstPropertiesFile")
    ->ArgNames({"paint"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

using kovabench::CpuMicros;

struct Repaint {
    double WallUs = 0, CpuUs = 0;
    int Paints = 0;
};

// A new 800 x 600 plot, shown and painted empty, loads the file; its first repaint after the load
// through the widget's paint event, timed on the wall clock and in CPU time.
Repaint ShownRepaintAfterLoad(const QString& file) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 800, 600);
    plot.show();
    QCoreApplication::processEvents();
    plot.repaint();
    plot.LoadPropertiesFromFile(file);
    Repaint r;
    plot.OnPaint = TIkPaintEvent([&](QObject*, TCanvas*) { ++r.Paints; });
    const double c0 = CpuMicros();
    const auto t0 = std::chrono::steady_clock::now();
    plot.repaint();
    r.WallUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    r.CpuUs = CpuMicros() - c0;
    plot.OnPaint = {};
    return r;
}

// The shown plot's first repaint after the worst file's load, beside the image render of
// WorstPropertiesFile: what the user waits for once the load has returned. Reported, no goal.
void WorstPropertiesFileShownRepaint(benchmark::State& state) {
    QTemporaryDir dir;
    const QString worst = dir.filePath(QStringLiteral("worst.ini")), least = dir.filePath(QStringLiteral("least.ini"));
    if (!WriteCountsFiles(state, worst, least)) return;
    std::vector<double> wall, cpu, baseWall, baseCpu;
    for (auto _ : state) {
        const Repaint w = ShownRepaintAfterLoad(worst);
        const Repaint b = ShownRepaintAfterLoad(least);
        if (w.Paints != 1 || b.Paints != 1) {
            state.SkipWithError("the repaint did not paint the plot once");
            return;
        }
        wall.push_back(w.WallUs);
        cpu.push_back(w.CpuUs);
        baseWall.push_back(b.WallUs);
        baseCpu.push_back(b.CpuUs);
        state.SetIterationTime(w.WallUs * 1e-6);
    }
    state.counters["figure_us"] = Median(wall);
    state.counters["cpu_us"] = Median(cpu);
    state.counters["baseline_us"] = Median(baseWall);
    state.counters["baseline_cpu_us"] = Median(baseCpu);
    state.counters["objects_per_kind"] = TIkPlotComponent::MaxFileObjectCount;
    state.SetLabel("shown 800 x 600 plot, first repaint after the load (wall; cpu_us: CPU) | baseline: a file of one "
                   "object of each kind | reported, no goal");
}
BENCHMARK(WorstPropertiesFileShownRepaint)
    ->Name("BM_WorstPropertiesFile_shown_800x600_first_repaint")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
