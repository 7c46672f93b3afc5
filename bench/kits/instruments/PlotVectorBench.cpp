// Printed plots whose shapes reach far off the page, read back by a PDF viewer: a plot of
// 800 x 600 printed to a PDF file (Letter, 300 dpi, through the PDF print target) holding
//   - a thin dash-dot-dot line annotation from the middle of the data view to far below right,
//   - four rectangle annotations reaching far off the page (one covering it, filled; one with a
//     wide dashed edge across it; one hatched with a thin dash-dot edge; one wide and solid),
//   - the same four as ellipses,
// and the file rendered by pdftoppm (poppler-utils) at 40 dpi, as a person opening it would. Each
// row prints the viewer's wall time and peak memory (a child process bounded to 4 GB of address
// space and 130 s), the kit's own print time and the file's size; the baseline is the same plot
// with the shapes' far ends brought in to just past the plot, printed and rendered in the same
// run. Goal: the viewer renders each file in under 2 s.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "platform/gui/PrintTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// What a viewer run took: its wall time, its peak resident memory and whether it rendered the
// page (it ended by itself with status 0 within its limits).
struct ViewerRun {
    double seconds = 0;
    double peakMb = 0;
    bool rendered = false;
};

// pdftoppm renders the first page of pdf at 40 dpi in a child process with at most 4 GB of
// address space, stopped after 130 s.
ViewerRun RenderWithPdftoppm(const QString& pdf, const QString& outPrefix) {
    const std::string in = pdf.toStdString(), out = outPrefix.toStdString();
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(4000000) * 1024;
        setrlimit(RLIMIT_AS, &limit);
        alarm(130);  // kept across exec: the default action ends the viewer
        execlp("pdftoppm", "pdftoppm", "-r", "40", "-png", "-singlefile", "-f", "1", "-l", "1", in.c_str(), out.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    ViewerRun run;
    if (child < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = SecondsSince(t0);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.rendered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

enum class Content { ThinDashDotDotLine, Rectangles, Ellipses };

// A far coordinate in per cent of the data view (the plot draws it at its far limit).
constexpr double kFar = 1e300;

// The plot with the content; far: the shapes' far ends lie far off the page, else just past the
// plot's edges (-30 and 130 per cent of the data view).
std::unique_ptr<TIkPlot> PlotWith(Content content, bool far) {
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 800, 600);
    plot->DisableAllTracking();
    plot->SetPrintShowDialog(false);
    const double lo = far ? -kFar : -30, hi = far ? kFar : 130;
    const auto add = [&](TIkPlotAnnotationStyle style, double x, double y, double x2, double y2) {
        TIkPlotAnnotation* a = plot->GetAnnotation(plot->AddAnnotation());
        a->SetStyle(style);
        a->SetX(x);
        a->SetY(y);
        a->SetX2(x2);
        a->SetY2(y2);
        a->SetPenColor(clBlue);
        a->SetBrushStyle(bsClear);
        return a;
    };
    if (content == Content::ThinDashDotDotLine) {
        TIkPlotAnnotation* line = add(ipasLine, 50, 50, hi, lo);
        line->SetPenStyle(psDashDotDot);
        line->SetPenWidth(1);
        return plot;
    }
    const TIkPlotAnnotationStyle style = content == Content::Rectangles ? ipasRectangle2 : ipasEllipse;
    TIkPlotAnnotation* covering = add(style, lo, hi, hi, lo);
    covering->SetBrushStyle(bsSolid);
    covering->SetBrushColor(clCream);
    TIkPlotAnnotation* wideDashed = add(style, lo, hi, 40, lo);
    wideDashed->SetPenStyle(psDash);
    wideDashed->SetPenWidth(3);
    TIkPlotAnnotation* hatched = add(style, 60, 70, hi, lo);
    hatched->SetPenStyle(psDashDot);
    hatched->SetBrushStyle(bsDiagCross);
    hatched->SetBrushColor(clGreen);
    TIkPlotAnnotation* wideSolid = add(style, 25, 35, hi, lo);
    wideSolid->SetPenColor(clRed);
    wideSolid->SetPenWidth(5);
    return plot;
}

// arg 0: the content. One run prints the far plot and the baseline and renders both.
void PrintedFarShapes(benchmark::State& state) {
    const auto content = Content(state.range(0));
    QTemporaryDir dir;
    ScopedPdfPrintTarget target;
    target->resolution = 300;
    ViewerRun far, near;
    double printSeconds = 0, nearPrintSeconds = 0, fileKb = 0;
    for (auto _ : state) {
        for (const bool isFar : {true, false}) {
            const QString pdf = dir.filePath(isFar ? QStringLiteral("far.pdf") : QStringLiteral("near.pdf"));
            target->fileName = pdf;
            auto plot = PlotWith(content, isFar);
            const auto t0 = Clock::now();
            plot->PrintChart();
            (isFar ? printSeconds : nearPrintSeconds) = SecondsSince(t0);
            if (isFar) fileKb = double(QFile(pdf).size()) / 1024.0;
            (isFar ? far : near) = RenderWithPdftoppm(pdf, dir.filePath(isFar ? QStringLiteral("far") : QStringLiteral("near")));
        }
        state.SetIterationTime(far.seconds);
    }
    const double goalSeconds = 2;
    const bool met = far.rendered && far.seconds < goalSeconds;
    state.counters["viewer_s"] = far.seconds;
    state.counters["viewer_peak_MB"] = far.peakMb;
    state.counters["viewer_rendered"] = far.rendered;
    state.counters["print_ms"] = printSeconds * 1e3;
    state.counters["pdf_KB"] = fileKb;
    state.counters["near_viewer_s"] = near.seconds;
    state.counters["near_viewer_peak_MB"] = near.peakMb;
    state.counters["near_print_ms"] = nearPrintSeconds * 1e3;
    state.counters["goal_s"] = goalSeconds;
    state.counters["goal_met"] = met;
    state.SetLabel(std::string("baseline: the same plot with the far ends just past the plot (near_)") +
                   (met ? " | goal met" : " | goal NOT met"));
}
BENCHMARK(PrintedFarShapes)
    ->Name("BM_PrintedFarShapes_pdftoppm_40dpi")
    ->ArgNames({"content"})
    ->Arg(int(Content::ThinDashDotDotLine))
    ->Arg(int(Content::Rectangles))
    ->Arg(int(Content::Ellipses))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
