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
// - long-chord stars: a polygon annotation whose every chord crosses the plot (corner k at
//   k (n/2 - 1) / n of a turn round the middle, radius 45 per cent), filled solid and outlined, of
//   10,000, 100,000 and 250,000 corners, and a file of 1,000 such polygons of 1,000 corners each:
//   the first paint of a new 800 x 600 plot that loaded the file (RenderImage; wall and CPU time),
//   the process's peak resident memory during the paint and what the paint adds to the memory
//   held before it, the outline's pixels on the screen (what the paint has to draw), and whether
//   the fill was drawn (a pixel inside it probed in a second paint without the outline, which
//   covers the whole fill); baselines: QPainter's own winding fill of the same polygons on an
//   800 x 600 image, then its one-pixel outline of them, each timed, and whether its fill was
//   drawn (QPainter drops the fill of a polygon of more than 65,535 corners); goals: 10,000 corners
//   under 1 s, the others within 3 s, the paint's own peak under 64 MB, the fill drawn;
// - dense outlines: a long-chord star of 60,000 corners outlined with a 3-pixel dashed pen and
//   filled with a hatch brush (an annotations file of 2.7 MB), and one of 20,000 corners outlined
//   with a 20-pixel solid pen, each loaded into a new 800 x 600 plot and drawn by every output:
//   the screen paint (the widget rendered), the image render (RenderImage), the recorded picture
//   (the snapshot recorded and played back onto an 800 x 600 image), the SVG export and the PDF
//   print; each with the peak memory the output adds; baseline: the same output of the same plot
//   with the outline left out (its fill alone); goals: each output under 1 s and 256 MB;
// - a round lamp and a plot 32767 pixels a side, the largest size a properties file gives: the
//   file's load and the paint (RenderImage; baseline: an image of the same size made and filled,
//   the least any paint of that size costs) and the process's peak resident memory. Run each row
//   alone (--benchmark_filter) to read its own peak; the row also prints the peak after its run.
// - the long-chord stars above (10,000 and 100,000 corners, and the file of 1,000 x 1,000) through
//   the plot's recorded picture, what Copy, the print preview and printing draw from: the picture
//   made (GetSnapShotPicture) and replayed at its size (ToImage), each timed (wall and CPU), with
//   its size and the process's peak memory, whether the replay shows the fill and how many of its
//   pixels differ from the screen's (both without the outline); baseline: the screen paint of the
//   same plot; goals: the record and the replay (wall) under 1 s for 10,000 corners and within 3 s
//   for the others, the fill drawn, no pixel differing.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cmath>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "bench/kits/instruments/ProcessFigures.h"
#include "platform/gui/Headless.h"
#include "platform/gui/PrintTarget.h"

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

using kovabench::CpuMicros;
using kovabench::ResetPeakRss;
using kovabench::StatusMb;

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

using Corners = std::vector<std::pair<double, double>>;

// An annotations file of polygons with these corners (in per cent), outlined in blue and filled
// solid yellow.
void WritePolygons(const QString& file, const std::vector<Corners>& polygons) {
    TIkPlot writer;
    for (const Corners& corners : polygons) {
        TIkPlotAnnotation* a = writer.GetAnnotation(writer.AddAnnotation());
        a->SetStyle(ipasPolygon);
        a->SetPenColor(clBlue);
        a->SetBrushColor(clYellow);
        a->SetBrushStyle(bsSolid);
        for (const auto& [x, y] : corners) a->PolyPointAdd(x, y);
    }
    writer.SaveAnnotationsToFile(file);
}

// The corners in the pixels of a new 800 x 600 plot.
QPolygonF PlotPixels(TIkPlotDataView* view, const Corners& corners) {
    QPolygonF pixels;
    for (const auto& [x, y] : corners) pixels << QPointF(view->PositionPercentToPixelsX(x), view->PositionPercentToPixelsY(y));
    return pixels;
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
    WritePolygons(file, {star});
    // The same corners in the plot's pixels, for QPainter.
    QPolygonF pixels;
    {
        auto plot = Plot800x600();
        plot->ReCalcLayout();
        pixels = PlotPixels(plot->GetDataView(0), star);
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

// A star of corners whose chords cross the whole plot: corner k at k (n/2 - 1) / n of a turn
// round (50, 50) per cent, radius 45 per cent, turned by phase of a turn.
Corners LongChordStar(int corners, double phase) {
    const double pi = std::acos(-1.0);
    Corners out;
    out.reserve(corners);
    for (int k = 0; k < corners; ++k) {
        const double turns = std::fmod(double(k) * (corners / 2 - 1), double(corners)) / corners + phase;
        out.emplace_back(50 + 45 * std::cos(2 * pi * turns), 50 + 45 * std::sin(2 * pi * turns));
    }
    return out;
}

// Polygons long-chord stars of corners each, each turned a little from the one before.
std::vector<Corners> StarsOf(int corners, int polygons) {
    std::vector<Corners> stars;
    for (int i = 0; i < polygons; ++i) stars.push_back(LongChordStar(corners, double(i) / polygons / corners));
    return stars;
}

// A pixel of a new 800 x 600 plot inside the stars' fill, off the middle (where the outline's
// corners meet) and off the outline's densest rows.
QPoint InsideTheStars(TIkPlotDataView* view) {
    return QPoint(view->PositionPercentToPixelsX(50 + 45 * 0.3), view->PositionPercentToPixelsY(50 + 45 * 0.2));
}

// A new 800 x 600 plot that loaded the file of stars; nullptr (the run skipped) when the file did
// not load whole.
std::unique_ptr<TIkPlot> LoadStars(benchmark::State& state, const QString& file, int corners, int polygons) {
    auto plot = Plot800x600();
    plot->LoadAnnotationsFromFile(file);
    if (plot->AnnotationCount() == polygons && plot->GetAnnotation(0)->PolyPointsCount() == corners) return plot;
    state.SkipWithError("the file did not load whole");
    return nullptr;
}

// arg 0: corners of each polygon; arg 1: polygons in the file (each turned a little from the one
// before). One run: a new plot loads the file, its first paint is timed with the peak memory it
// adds; then QPainter fills the same polygons, and outlines them.
void LongChordStars(benchmark::State& state) {
    const int corners = int(state.range(0)), polygons = int(state.range(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stars"));
    const std::vector<Corners> stars = StarsOf(corners, polygons);
    WritePolygons(file, stars);
    // The same corners in the plot's pixels, for QPainter, and the outline's pixels on the screen.
    std::vector<QPolygonF> pixels;
    double outlinePixels = 0;
    QPoint inside;
    {
        auto plot = Plot800x600();
        plot->ReCalcLayout();
        TIkPlotDataView* view = plot->GetDataView(0);
        for (const auto& star : stars) {
            const QPolygonF poly = PlotPixels(view, star);
            for (qsizetype k = 0; k < poly.size(); ++k) {
                const QPointF d = poly[(k + 1) % poly.size()] - poly[k];
                outlinePixels += std::max(std::abs(d.x()), std::abs(d.y()));
            }
            pixels.push_back(poly);
        }
        inside = InsideTheStars(view);
    }
    double paint = 0, paintCpu = 0, peak = 0, paintPeak = 0, painterFill = 0, painterOutline = 0;
    bool filled = false, painterFilled = false;
    for (auto _ : state) {
        auto plot = LoadStars(state, file, corners, polygons);
        if (!plot) return;
        const double before = StatusMb("VmRSS:");
        ResetPeakRss();
        const double cpu0 = CpuMicros();
        auto t0 = Clock::now();
        const QImage img = plot->RenderImage();
        paint = MicrosSince(t0);
        paintCpu = CpuMicros() - cpu0;
        peak = StatusMb("VmHWM:");
        paintPeak = peak - before;
        benchmark::DoNotOptimize(img.constBits());
        state.SetIterationTime(paint * 1e-6);
        // The outline covers the whole fill (every pixel inside lies on some chord): the fill is
        // looked at in a paint without the outline (not timed).
        for (int i = 0; i < polygons; ++i) plot->GetAnnotation(i)->SetPenStyle(psClear);
        filled = plot->RenderImage().pixel(inside) == QColor(Qt::yellow).rgb();

        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        t0 = Clock::now();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::yellow);
        for (const QPolygonF& poly : pixels) p.drawPolygon(poly, Qt::WindingFill);
        painterFill = MicrosSince(t0);
        painterFilled = image.pixel(inside) == QColor(Qt::yellow).rgb();
        t0 = Clock::now();
        p.setPen(QPen(Qt::blue, 0));
        p.setBrush(Qt::NoBrush);
        for (const QPolygonF& poly : pixels) p.drawPolygon(poly);
        p.end();
        painterOutline = MicrosSince(t0);
    }
    const double goalMs = corners * double(polygons) <= 10000 ? 1000 : 3000, goalPeakMb = 64;
    const bool met = paint < goalMs * 1e3 && paintPeak < goalPeakMb && filled;
    state.counters["paint_ms"] = paint / 1e3;
    state.counters["paint_cpu_ms"] = paintCpu / 1e3;
    state.counters["paint_peak_MB"] = paintPeak;
    state.counters["peak_rss_MB"] = peak;
    state.counters["fill_drawn"] = filled;
    state.counters["outline_Mpx"] = outlinePixels / 1e6;
    state.counters["ns_per_outline_px"] = paint * 1e3 / std::max(1.0, outlinePixels);
    state.counters["qpainter_fill_ms"] = painterFill / 1e3;
    state.counters["qpainter_outline_ms"] = painterOutline / 1e3;
    state.counters["qpainter_fill_drawn"] = painterFilled;
    state.counters["goal_ms"] = goalMs;
    state.counters["goal_peak_MB"] = goalPeakMb;
    state.counters["file_MB"] = double(QFile(file).size()) / 1e6;
    state.SetLabel(std::string("baseline: QPainter's winding fill and outline of the same polygons") +
                   (met ? " | goal met" : " | goal NOT met"));
}
BENCHMARK(LongChordStars)
    ->Name("BM_LongChordStar_800x600")
    ->ArgNames({"corners", "polygons"})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({250000, 1})
    ->Args({1000, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The dense outlines' files: a long-chord star of 60,000 corners with a 3-pixel dashed blue pen
// and a yellow diagonal hatch, and one of 20,000 corners with a 20-pixel solid blue pen and a
// solid yellow fill.
struct DenseOutline {
    int corners;
    int penWidth;
    TPenStyle penStyle;
    TBrushStyle brushStyle;
};
constexpr DenseOutline kDenseOutlines[] = {{60000, 3, psDash, bsBDiagonal}, {20000, 20, psSolid, bsSolid}};

// What an output is asked to do: 0 the screen paint, 1 the image render, 2 the recorded picture
// (recorded and played back), 3 the SVG export, 4 the PDF print.
void DrawOutput(TIkPlot& plot, int output, const QString& dir) {
    switch (output) {
        case 0: benchmark::DoNotOptimize(RenderWidget(&plot).constBits()); break;
        case 1: benchmark::DoNotOptimize(plot.RenderImage().constBits()); break;
        case 2: {
            const TMetafile* picture = plot.GetSnapShotPicture();
            QImage played(800, 600, QImage::Format_RGB32);
            played.fill(Qt::white);
            QPainter painter(&played);
            picture->Draw(painter, QRectF(0, 0, 800, 600));
            painter.end();
            benchmark::DoNotOptimize(played.constBits());
            break;
        }
        case 3: plot.SaveImageToMetaFile(dir + QStringLiteral("/plot.svg")); break;
        default: {
            auto* target = dynamic_cast<PdfPrintTarget*>(&PrintTarget());
            target->fileName = dir + QStringLiteral("/plot.pdf");
            plot.PrintChart();
            break;
        }
    }
}

// arg 0: the file (0 the 60,000-corner dashed star, 1 the 20,000-corner wide one); arg 1: the
// output (see DrawOutput). One run: a new plot loads the file and the output is timed with the
// peak memory it adds; then the same plot with the outline's pen cleared, the same way.
void DenseOutlines(benchmark::State& state) {
    const DenseOutline& look = kDenseOutlines[state.range(0)];
    const int output = int(state.range(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("star"));
    {
        TIkPlot writer;
        TIkPlotAnnotation* a = writer.GetAnnotation(writer.AddAnnotation());
        a->SetStyle(ipasPolygon);
        a->SetPenColor(clBlue);
        a->SetPenWidth(look.penWidth);
        a->SetPenStyle(look.penStyle);
        a->SetBrushColor(clYellow);
        a->SetBrushStyle(look.brushStyle);
        for (const auto& [x, y] : LongChordStar(look.corners, 0)) a->PolyPointAdd(x, y);
        writer.SaveAnnotationsToFile(file);
    }
    ScopedPdfPrintTarget pdf;
    double figure = 0, peak = 0, baseline = 0, baselinePeak = 0;
    for (auto _ : state) {
        for (const bool outlined : {true, false}) {
            auto plot = Plot800x600();
            plot->SetPrintShowDialog(false);
            plot->LoadAnnotationsFromFile(file);
            if (plot->AnnotationCount() != 1 || plot->GetAnnotation(0)->PolyPointsCount() != look.corners) {
                state.SkipWithError("the file did not load whole");
                return;
            }
            if (!outlined) plot->GetAnnotation(0)->SetPenStyle(psClear);
            plot->ReCalcLayout();
            const double before = StatusMb("VmRSS:");
            ResetPeakRss();
            const auto t0 = Clock::now();
            DrawOutput(*plot, output, dir.path());
            const double us = MicrosSince(t0);
            (outlined ? figure : baseline) = us;
            (outlined ? peak : baselinePeak) = StatusMb("VmHWM:") - before;
            if (outlined) state.SetIterationTime(us * 1e-6);
        }
    }
    const double goalMs = 1000, goalPeakMb = 256;
    const bool met = figure < goalMs * 1e3 && peak < goalPeakMb;
    state.counters["figure_ms"] = figure / 1e3;
    state.counters["peak_MB"] = peak;
    state.counters["no_outline_ms"] = baseline / 1e3;
    state.counters["no_outline_peak_MB"] = baselinePeak;
    state.counters["goal_ms"] = goalMs;
    state.counters["goal_peak_MB"] = goalPeakMb;
    state.counters["file_MB"] = double(QFile(file).size()) / 1e6;
    state.SetLabel(std::string("baseline: the same output without the outline") + (met ? " | goal met" : " | goal NOT met"));
}
BENCHMARK(DenseOutlines)
    ->Name("BM_DenseOutline_800x600")
    ->ArgNames({"file", "output"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->UseManualTime()
    ->Iterations(1)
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

// The differing pixels of two images of the same size (all of them when the sizes differ).
long long PixelsDiffering(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return (long long)std::max(a.width(), b.width()) * std::max(a.height(), b.height());
    long long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return n;
}

// arg 0: corners of each polygon; arg 1: polygons in the file (as BM_LongChordStar_800x600). One
// run: a new plot loads the file and paints once on the screen (RenderImage, the baseline); then
// its recorded picture (GetSnapShotPicture, what Copy, the print preview and printing draw from)
// is made and replayed at its own size (ToImage), each timed. Not timed: the same without the
// outline, whose replay shows the fill (a pixel inside it probed) and is compared pixel by pixel
// with the screen's.
void LongChordStarPicture(benchmark::State& state) {
    const int corners = int(state.range(0)), polygons = int(state.range(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stars"));
    WritePolygons(file, StarsOf(corners, polygons));
    QPoint inside;
    {
        auto plot = Plot800x600();
        plot->ReCalcLayout();
        inside = InsideTheStars(plot->GetDataView(0));
    }
    double screen = 0, record = 0, replay = 0, recordCpu = 0, replayCpu = 0, pictureMb = 0, peak = 0;
    bool filled = false;
    long long differing = -1;
    for (auto _ : state) {
        auto plot = LoadStars(state, file, corners, polygons);
        if (!plot) return;
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(plot->RenderImage().constBits());
        screen = MicrosSince(t0);
        double cpu0 = CpuMicros();
        t0 = Clock::now();
        const TMetafile* picture = plot->GetSnapShotPicture();
        record = MicrosSince(t0);
        recordCpu = CpuMicros() - cpu0;
        cpu0 = CpuMicros();
        t0 = Clock::now();
        const QImage replayed = picture->ToImage(800, 600);
        replay = MicrosSince(t0);
        replayCpu = CpuMicros() - cpu0;
        benchmark::DoNotOptimize(replayed.constBits());
        state.SetIterationTime(replay * 1e-6);
        pictureMb = double(picture->Picture().size()) / 1e6;
        peak = PeakRssMb();

        for (int i = 0; i < polygons; ++i) plot->GetAnnotation(i)->SetPenStyle(psClear);
        const QImage fillOnScreen = plot->RenderImage().convertToFormat(QImage::Format_RGB32);
        const QImage fillReplayed = plot->GetSnapShotPicture()->ToImage(800, 600);
        filled = fillReplayed.pixel(inside) == QColor(Qt::yellow).rgb();
        differing = PixelsDiffering(fillReplayed, fillOnScreen);
    }
    const double goalMs = corners * double(polygons) <= 10000 ? 1000 : 3000;
    const bool met = record < goalMs * 1e3 && replay < goalMs * 1e3 && filled && differing == 0;
    state.counters["replay_ms"] = replay / 1e3;
    state.counters["replay_cpu_ms"] = replayCpu / 1e3;
    state.counters["record_ms"] = record / 1e3;
    state.counters["record_cpu_ms"] = recordCpu / 1e3;
    state.counters["screen_paint_ms"] = screen / 1e3;
    state.counters["picture_MB"] = pictureMb;
    state.counters["peak_rss_MB"] = peak;
    state.counters["fill_drawn"] = filled;
    state.counters["fill_px_differing"] = double(differing);
    state.counters["goal_ms"] = goalMs;
    state.SetLabel(std::string("baseline: the screen paint of the same plot") +
                   (met ? " | goal met" : " | goal NOT met"));
}
BENCHMARK(LongChordStarPicture)
    ->Name("BM_LongChordStarPicture_800x600")
    ->ArgNames({"corners", "polygons"})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
