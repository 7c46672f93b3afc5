// Files that once froze the plot or asked for gigabytes, each figure beside a baseline measured in
// the same run and the goal:
// - a polygon annotation of 10,000, 50,000 and 100,000 corners (and 200,000 for the load) on an
//   800 x 600 plot, made of three star turns round the middle whose chords each cross hundreds of
//   others (the form whose outline took minutes to simplify), in the plot's own annotations file:
//   the file's load into a new plot (LoadAnnotationsFromFile; baseline: the same file read and its
//   corners parsed by a plain loop; the load is to grow linearly, so its time per corner is
//   printed), and that plot's first paint (RenderImage; baselines: the same plot painted without
//   the annotation, and the same polygon filled by the winding rule and outlined by QPainter on an
//   800 x 600 image; goal: under one second);
// - a round lamp and a plot 32767 pixels a side, the largest size a properties file gives: the
//   file's load and the paint (RenderImage; baseline: an image of the same size made and filled,
//   the least any paint of that size costs) and the process's peak resident memory. Run each row
//   alone (--benchmark_filter) to read its own peak; the row also prints the peak after its run.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The process's peak resident memory so far, in MB.
double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The polygon's corners in per cent: three turns round (50, 50), radius 30 winding winds times,
// radius 20 as often the other way, radius 10 twice (so the rings are wound winds, zero and two
// times), in chords that step winds / corners of a turn each.
std::vector<std::pair<double, double>> StarCorners(int corners) {
    const int inner = corners / 50, star = (corners - inner) / 2, winds = 2 * std::max(1, corners / 1000);
    const double pi = std::acos(-1.0);
    std::vector<std::pair<double, double>> out;
    auto turn = [&](double r, int n, int w) {
        for (int i = 0; i < n; ++i) {
            const double a = 2 * pi * w * double(i) / n;
            out.emplace_back(50 + r * std::cos(a), 50 + r * std::sin(a));
        }
    };
    turn(30, star, winds);
    turn(20, star, -winds);
    turn(10, corners - 2 * star, 2);
    return out;
}

std::unique_ptr<TIkPlot> Plot800x600() {
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 800, 600);
    return plot;
}

// The file's PolyPoint lines read and their two numbers parsed, into an array.
size_t ParseCorners(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    std::vector<std::pair<double, double>> corners;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.contains("PolyPoint")) continue;
        const qsizetype eq = line.indexOf('='), semi = line.indexOf(';', eq);
        if (eq < 0 || semi < 0) continue;
        corners.emplace_back(line.mid(eq + 1, semi - eq - 1).trimmed().toDouble(), line.mid(semi + 1).trimmed().toDouble());
    }
    return corners.size();
}

// arg 0: corners; arg 1: 0 the load, 1 the first paint. Each run a new plot loads the file and
// paints once; the baselines are timed in turns with it.
void PolygonAnnotation(benchmark::State& state) {
    const int corners = int(state.range(0));
    const bool paint = state.range(1) == 1;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("polygon"));
    const std::vector<std::pair<double, double>> star = StarCorners(corners);
    {
        TIkPlot writer;
        TIkPlotAnnotation* a = writer.GetAnnotation(writer.AddAnnotation());
        a->SetStyle(ipasPolygon);
        a->SetPenColor(clBlue);
        a->SetBrushColor(clYellow);
        a->SetBrushStyle(bsSolid);
        for (const auto& [x, y] : star) a->PolyPointAdd(x, y);
        writer.SaveAnnotationsToFile(file);
    }
    // The same corners in the plot's pixels, for QPainter.
    QPolygonF pixels;
    {
        auto plot = Plot800x600();
        plot->ReCalcLayout();
        TIkPlotDataView* view = plot->GetDataView(0);
        for (const auto& [x, y] : star) pixels << QPointF(view->PositionPercentToPixelsX(x), view->PositionPercentToPixelsY(y));
    }
    std::vector<double> figures, bareFigures, painterFigures, parseFigures;
    for (auto _ : state) {
        auto plot = Plot800x600();
        auto t0 = Clock::now();
        plot->LoadAnnotationsFromFile(file);
        const double load = MicrosSince(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(plot->RenderImage().constBits());
        const double first = MicrosSince(t0);
        if (plot->AnnotationCount() != 1 || plot->GetAnnotation(0)->PolyPointsCount() != corners) {
            state.SkipWithError("the file did not load whole");
            return;
        }
        figures.push_back(paint ? first : load);
        state.SetIterationTime((paint ? first : load) * 1e-6);

        auto bare = Plot800x600();
        t0 = Clock::now();
        benchmark::DoNotOptimize(bare->RenderImage().constBits());
        bareFigures.push_back(MicrosSince(t0));

        t0 = Clock::now();
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::yellow);
            p.drawPolygon(pixels, Qt::WindingFill);
            p.setPen(QPen(Qt::blue, 0));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(pixels);
        }
        benchmark::DoNotOptimize(image.constBits());
        painterFigures.push_back(MicrosSince(t0));

        t0 = Clock::now();
        benchmark::DoNotOptimize(ParseCorners(file));
        parseFigures.push_back(MicrosSince(t0));
    }
    const double figure = Median(figures);
    state.counters["figure_ms"] = figure / 1e3;
    state.counters["file_MB"] = double(QFile(file).size()) / 1e6;
    if (paint) {
        const double goalUs = 1e6;
        state.counters["no_annotation_ms"] = Median(bareFigures) / 1e3;
        state.counters["qpainter_ms"] = Median(painterFigures) / 1e3;
        state.counters["goal_ms"] = goalUs / 1e3;
        state.counters["goal_met"] = figure < goalUs;
        state.SetLabel(std::string("baselines: the plot with no annotation; QPainter's winding fill and outline of the polygon") +
                       (figure < goalUs ? " | goal met" : " | goal NOT met"));
    } else {
        state.counters["us_per_corner"] = figure / corners;
        state.counters["parse_ms"] = Median(parseFigures) / 1e3;
        state.SetLabel("baseline: the file's corners parsed by a plain loop | reported (linear: us per corner)");
    }
}
BENCHMARK(PolygonAnnotation)
    ->Name("BM_PolygonAnnotation_800x600")
    ->ArgNames({"corners", "paint"})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({100000, 0})
    ->Args({200000, 0})
    ->Args({10000, 1})
    ->Args({50000, 1})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// arg 0: 0 a round lamp, 1 a plot; arg 1: the side its properties file sets (Width = Height). One
// run: the load, the paint, then an image of the same size made and filled.
void LargestControl(benchmark::State& state) {
    const bool isPlot = state.range(0) == 1;
    const QByteArray side = QByteArray::number(qlonglong(state.range(1)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("size"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        f.write(isPlot ? "File Type = Plot Config\r\n" : "File Type = TIkLedRound\r\n");
        f.write("Width = " + side + "\r\nHeight = " + side + "\r\n");
    }
    double load = 0, paint = 0, fill = 0, peakAfterPaint = 0;
    int width = 0, height = 0;
    for (auto _ : state) {
        std::unique_ptr<TIkComponent> c;
        if (isPlot)
            c = std::make_unique<TIkPlot>();
        else
            c = std::make_unique<TIkLedRound>();
        auto t0 = Clock::now();
        c->LoadPropertiesFromFile(file);
        load = MicrosSince(t0);
        width = c->Width();
        height = c->Height();
        t0 = Clock::now();
        {
            const QImage img = c->RenderImage();
            benchmark::DoNotOptimize(img.constBits());
        }
        paint = MicrosSince(t0);
        state.SetIterationTime(paint * 1e-6);
        peakAfterPaint = PeakRssMb();
        t0 = Clock::now();
        {
            QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            benchmark::DoNotOptimize(img.constBits());
        }
        fill = MicrosSince(t0);
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["load_ms"] = load / 1e3;
    state.counters["paint_ms"] = paint / 1e3;
    state.counters["image_fill_ms"] = fill / 1e3;
    state.counters["image_MB"] = double(width) * height * 4 / 1e6;
    state.counters["peak_rss_MB"] = peakAfterPaint;
    state.SetLabel("baseline: an image of the same size made and filled | reported (bounded time and memory)");
}
BENCHMARK(LargestControl)
    ->Name("BM_LargestControl")
    ->ArgNames({"plot", "side"})
    ->Args({0, IkMaxControlSize})
    ->Args({1, IkMaxControlSize})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
