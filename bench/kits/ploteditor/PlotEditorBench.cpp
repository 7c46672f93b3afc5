// Costs of the plot editor's pictures, each beside a baseline measured in the same run and the
// goal (4 ms, so that a drag in the layout viewer and a scroll of a long list keep up with the
// pointer):
// - the layout viewer's paint (layout pass, background, blocks with their captions) of a plot
//   with 20 layout objects at 400 x 300 (baseline: filling an image of the same size, the least
//   any paint costs);
// - the object list box's paint of 200 items with colour boxes, every item on screen (baseline:
//   the platform's plain list painting the same 200 texts at the same size);
// - the print preview's paint at 836 x 563 of an 836 x 563 plot with 10,000 points (snapshot,
//   page and the snapshot scaled into it; goal 16 ms, one frame), beside the same plot painted
//   straight into an image of the same size: the repaint of an unchanged plot (figure) and the
//   first paint after a change of the plot (changed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <cmath>
#include <memory>
#include <vector>

#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotPreview.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Headless.h"
#include "platform/gui/StdControls.h"

namespace {

// Judges a figure against its goal: the goal beside it, met (1) or not (0), and the verdict as
// the row's label.
std::string Verdict(bool met) { return met ? "goal met" : "goal NOT met"; }
void Judge(benchmark::State& state, const std::string& what, double figureUs, double goalUs) {
    const bool met = figureUs <= goalUs;
    state.counters["goal_us"] = goalUs;
    state.counters["goal_met"] = met;
    state.SetLabel(what + ": " + Verdict(met));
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

void LayoutViewerPaint(benchmark::State& state) {
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 600, 400);
    TIkPlotLayoutManager* lm = plot->Master()->LayoutManager();
    for (int i = 0; lm->Count() < 20; ++i) {
        switch (i % 4) {
        case 0: plot->AddXAxis(); break;
        case 1: plot->AddYAxis(); break;
        case 2: plot->AddLabel(); break;
        default: plot->AddLegend(); break;
        }
    }
    auto viewer = std::make_unique<TIkPlotLayoutViewer>();
    viewer->SetBounds(0, 0, 400, 300);
    viewer->SetLayoutManager(lm);
    viewer->SetTranslationManager(plot->Master()->TranslationManager());
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(viewer->RenderImage().constBits());
    const double figure =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / double(state.iterations());
    QImage image(400, 300, QImage::Format_RGB32);
    state.counters["objects"] = lm->Count();
    state.counters["figure_us"] = figure;
    state.counters["baseline_us"] = MicrosPerRun([&] {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    });
    Judge(state, "paint", figure, 4000);
}
BENCHMARK(LayoutViewerPaint)->Name("BM_LayoutViewerPaint_20_objects")->Unit(benchmark::kMicrosecond);

constexpr int kItems = 200;
constexpr int kListHeight = kItems * 16 + 4;

void ListBoxPaint(benchmark::State& state) {
    TIkComponentEditorListBox list;
    list.SetBounds(0, 0, 180, kListHeight);
    for (int i = 0; i < kItems; ++i) list.AddItem(QStringLiteral("Channel %1").arg(i + 1));
    list.SetOnGetData(TIkListBoxGetDataEvent([](QObject*, int index, bool& box, TColor& colour, QString&) {
        box = index % 5 != 4;
        colour = TColorOf(uint32_t(index * 0x10305));
    }));
    list.SetItemIndex(3);
    list.show();
    QApplication::processEvents();  // the list lays its items out once shown
    QWidget* vp = list.List()->viewport();
    QImage image(vp->size(), QImage::Format_RGB32);
    auto paint = [&](QWidget* w) {
        QPainter p(&image);
        w->render(&p);
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        paint(vp);
        benchmark::DoNotOptimize(image.constBits());
    }
    const double figure =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / double(state.iterations());
    // The picture holds the selection: the items were really drawn.
    if ((image.pixel(100, 3 * 16 + 8) & 0xFFFFFF) != 0x008080) state.SkipWithError("the list drew no items");
    QListWidget plain;
    plain.resize(180, kListHeight);
    for (int i = 0; i < kItems; ++i) plain.addItem(QStringLiteral("Channel %1").arg(i + 1));
    plain.setCurrentRow(3);
    plain.show();
    QApplication::processEvents();
    state.counters["baseline_us"] = MicrosPerRun([&] {
        paint(plain.viewport());
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["items"] = kItems;
    state.counters["figure_us"] = figure;
    Judge(state, "paint", figure, 4000);
}
BENCHMARK(ListBoxPaint)->Name("BM_ListBoxPaint_200_items")->Unit(benchmark::kMicrosecond);

constexpr int kPreviewWidth = 836, kPreviewHeight = 563, kPreviewPoints = 10000;

void PreviewPaint(benchmark::State& state) {
    TIkPlot plot;
    plot.SetBounds(0, 0, kPreviewWidth, kPreviewHeight);
    for (int i = 0; i < kPreviewPoints; ++i) plot.GetChannel(0)->AddXY(i * 0.01, 50 + 40 * std::sin(i * 0.01));
    TIkPlotPreviewForm form;
    form.ikComponent = &plot;
    form.PrintOrientation = poLandscape;
    form.resize(kPreviewWidth, kPreviewHeight + form.Panel2->Height());
    form.show();
    QApplication::processEvents();
    if (form.Preview->size() != QSize(kPreviewWidth, kPreviewHeight)) state.SkipWithError("the preview box has another size");
    QImage shown;
    for (auto _ : state) {
        shown = form.Preview->PaintToImage();
        benchmark::DoNotOptimize(shown.constBits());
    }
    // The page holds the plot: its picture is not white where the snapshot goes.
    const TRect r = form.LastGeometry().picture;
    if (r.IsEmpty() || (shown.pixel(r.Left + 2, r.Top + 2) & 0xFFFFFF) == 0xFFFFFF) state.SkipWithError("no plot on the page");
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    const double anchor = MicrosPerRun([&] {
        QPainter p(&image);
        plot.ikPaintToDC(0, 0, false, &p);
        benchmark::DoNotOptimize(image.constBits());
    });
    const double figure = MicrosPerRun([&] {
        shown = form.Preview->PaintToImage();
        benchmark::DoNotOptimize(shown.constBits());
    });
    // The first paint after a change of the plot: its picture is painted and replayed again.
    int n = 0;
    const double changed = MicrosPerRun([&] {
        plot.SetBackGroundColor(++n % 2 ? TColorOf(0x010101) : TColorOf(0));
        shown = form.Preview->PaintToImage();
        benchmark::DoNotOptimize(shown.constBits());
    });
    state.counters["figure_us"] = figure;
    state.counters["changed_us"] = changed;
    state.counters["changed_ratio"] = changed / anchor;
    state.counters["anchor_us"] = anchor;
    state.counters["ratio"] = figure / anchor;
    state.counters["points"] = kPreviewPoints;
    // Both the repaint and the first paint after a change are to fit one frame.
    Judge(state, "repaint", figure, 16000);
    state.counters["changed_goal_met"] = changed <= 16000;
    state.SetLabel("repaint: " + Verdict(figure <= 16000) + "; first paint after a change: " + Verdict(changed <= 16000));
}
BENCHMARK(PreviewPaint)->Name("BM_PreviewPaint_836x563_10000_points")->Unit(benchmark::kMicrosecond);
// ---------------------------------------------------------------- the editor form
//
// Costs of the editor form on a plot with 10 axes and 20 channels, each beside an anchor
// measured in the same run and the goal. The anchors are sized by the form as it is built (its
// controls counted by kind), so that they follow the form when pages are added:
// - the first EditProperties, the one a user meets (the form read from its definition, its lists
//   filled, every page loaded, shown), in fresh processes (median), judged by its CPU time
//   against the goal of 100 ms, its wall time printed beside it (the wall time follows whatever
//   else the machine runs); anchor: creating as many plain Qt widgets of the same kinds (line
//   edits, check boxes, combo boxes editable as many as the form's, labels, and buttons for the
//   rest) in as many tab pages and showing them, also in fresh processes, CPU and wall time;
// - EditProperties again in one process (warm caches), the mean of 10, goal 100 ms, beside the
//   same anchor in the same process;
// - one change round (an axis page written into its axis, then every page loaded again), goal
//   16 ms; anchor: setting the text of as many plain line edits as the form has controls.
// Every figure is judged against its goal (goal_met, and the verdict in the row's label).

std::unique_ptr<TIkPlot> BigPlot() {
    RegisterPlotEditorKit();
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 800, 600);
    for (int i = 0; i < 4; ++i) plot->AddXAxis();
    for (int i = 0; i < 4; ++i) plot->AddYAxis();
    for (int i = 0; i < 19; ++i) plot->AddChannel();
    plot->SetEditorFormStyle(ipfsStayOnTop);
    return plot;
}

// The form's controls by kind, for the plain anchor.
struct Census {
    int edits = 0, checks = 0, combos = 0, editableCombos = 0, labels = 0, buttons = 0, sheets = 0, total = 0;
};
Census Count(TIkPlotEditorForm* f) {
    Census c;
    for (int i = 0; i < f->ComponentCount(); ++i) {
        QObject* o = f->Components(i)->asObject();
        if (!dynamic_cast<TControl*>(o)) continue;  // menus and other non-visual parts
        ++c.total;
        if (dynamic_cast<TIkComponentEditorEdit*>(o)) ++c.edits;
        else if (dynamic_cast<TIkCheckBox*>(o)) ++c.checks;
        else if (auto* combo = dynamic_cast<TIkComponentEditorComboBox*>(o)) {
            ++c.combos;
            c.editableCombos += combo->Combo()->isEditable();
        }
        else if (dynamic_cast<TLabel*>(o)) ++c.labels;
        else if (dynamic_cast<TIkComponentEditorTabSheet*>(o)) ++c.sheets;
        else ++c.buttons;
    }
    return c;
}

std::unique_ptr<QWidget> PlainWindow(const Census& c) {
    auto window = std::make_unique<QWidget>();
    window->resize(576, 272);
    auto* tabs = new QTabWidget(window.get());
    tabs->resize(576, 272);
    std::vector<QWidget*> pages;
    for (int i = 0; i < std::max(1, c.sheets); ++i) {
        pages.push_back(new QWidget);
        tabs->addTab(pages.back(), QStringLiteral("Page %1").arg(i));
    }
    int n = 0;
    auto page = [&] { return pages[size_t(n++ % int(pages.size()))]; };
    for (int i = 0; i < c.edits; ++i) new QLineEdit(QStringLiteral("1.5"), page());
    for (int i = 0; i < c.checks; ++i) new QCheckBox(QStringLiteral("Check"), page());
    for (int i = 0; i < c.combos; ++i) {
        auto* combo = new QComboBox(page());
        combo->setEditable(i < c.editableCombos);  // as the form's: the date formats take typed text
        combo->addItems({"One", "Two", "Three"});
    }
    for (int i = 0; i < c.labels; ++i) new QLabel(QStringLiteral("Label"), page());
    for (int i = 0; i < c.buttons; ++i) new QPushButton(QStringLiteral("Button"), page());
    window->show();
    QCoreApplication::processEvents();
    return window;
}

using Clock = std::chrono::steady_clock;
double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The editor's openings in one process, each on a new plot: every opening after the first finds
// the process's caches warm (fonts, styles, the parsed definition), so this is what a later
// opening costs, not what the user meets first.
void EditPropertiesInOneProcess(benchmark::State& state) {
    Census census;
    Clock::duration spent{};
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto plot = BigPlot();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        plot->Master()->EditProperties();
        QCoreApplication::processEvents();
        spent += Clock::now() - t0;
        ++runs;
        state.PauseTiming();
        TIkPlotEditorForm* f = IkPlotEditorFormOf(plot->Master());
        if (!f) {
            state.SkipWithError("no editor");
            return;
        }
        census = Count(f);
        plot.reset();  // frees the editor first
        state.ResumeTiming();
    }
    // The anchor as many times as the figure ran, creation and showing only.
    Clock::duration anchor{};
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        auto window = PlainWindow(census);
        anchor += Clock::now() - t0;
    }
    const double figure = Micros(spent) / runs, base = Micros(anchor) / runs;
    state.counters["controls"] = census.total;
    state.counters["labels"] = census.labels;
    state.counters["sheets"] = census.sheets;
    state.counters["figure_us"] = figure;
    state.counters["anchor_us"] = base;
    state.counters["ratio"] = figure / base;
    Judge(state, "mean opening in one process", figure, 100000);
}
BENCHMARK(EditPropertiesInOneProcess)->Name("BM_EditProperties_in_one_process_10_axes_20_channels")->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- the first opening, in a fresh process
//
// The opening a user meets: the program runs, the plot is on the screen, and the editor is asked
// for the first time. Each sample is a fresh process (this program run again with kChildFlag):
// it builds the plot, shows and paints it, and then times EditProperties until the editor is
// shown. The anchor's processes do the same up to the plot's paint and then time the plain
// window of as many Qt widgets of the same kinds (first creation of those classes included, as
// the editor's is). Figures are the medians of kFreshRuns processes each.

constexpr const char* kChildFlag = "--plot-editor-first-open";
constexpr int kFreshRuns = 7;

// The process's CPU time (all threads) in microseconds.
double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The child's work; prints the wall-clock and CPU microseconds as "us=<n> cpu_us=<n>" on standard
// output.
int FirstOpenChild(int argc, char** argv) {
    const std::string what = argc > 2 ? argv[2] : "";
    auto plot = BigPlot();
    plot->show();
    QCoreApplication::processEvents();
    plot->RenderImage();  // painted, as the user sees it before asking for the editor
    Clock::duration spent{};
    double cpu = 0;
    if (what == "editor") {
        const double c0 = CpuMicros();
        const auto t0 = Clock::now();
        plot->Master()->EditProperties();
        QCoreApplication::processEvents();
        spent = Clock::now() - t0;
        cpu = CpuMicros() - c0;
        if (!IkPlotEditorFormOf(plot->Master())) return 2;
    } else if (what == "anchor" && argc >= 11) {
        Census c;
        int* fields[] = {&c.edits, &c.checks, &c.combos, &c.editableCombos, &c.labels, &c.buttons, &c.sheets, &c.total};
        for (int i = 0; i < 8; ++i) *fields[i] = std::atoi(argv[3 + i]);
        const double c0 = CpuMicros();
        const auto t0 = Clock::now();
        auto window = PlainWindow(c);
        spent = Clock::now() - t0;
        cpu = CpuMicros() - c0;
    } else {
        return 3;
    }
    std::printf("us=%.0f cpu_us=%.0f\n", Micros(spent), cpu);
    std::fflush(stdout);
    return 0;
}

// One child's figures (negative when it failed).
struct ChildRun {
    double wallUs = -1, cpuUs = -1;
};
ChildRun RunChild(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kChildFlag)} + args);
    ChildRun r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return r;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("us=")) {
            const QList<QByteArray> parts = line.split(' ');
            r.wallUs = parts.value(0).mid(3).toDouble();
            if (parts.size() > 1 && parts[1].startsWith("cpu_us=")) r.cpuUs = parts[1].mid(7).toDouble();
        }
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void FirstEditPropertiesFreshProcess(benchmark::State& state) {
    // The form's controls by kind, for the anchor (counted here, outside the children).
    Census census;
    {
        auto plot = BigPlot();
        plot->Master()->EditProperties();
        census = Count(IkPlotEditorFormOf(plot->Master()));
    }
    QStringList anchorArgs{QStringLiteral("anchor")};
    for (int v : {census.edits, census.checks, census.combos, census.editableCombos, census.labels, census.buttons,
                  census.sheets, census.total})
        anchorArgs << QString::number(v);
    std::vector<double> figures, anchors, figureCpu, anchorCpu;
    for (auto _ : state) {
        figures.clear();
        anchors.clear();
        figureCpu.clear();
        anchorCpu.clear();
        // Alternating, so that a change of the machine's load meets both alike.
        for (int i = 0; i < kFreshRuns; ++i) {
            const ChildRun e = RunChild({QStringLiteral("editor")});
            const ChildRun a = RunChild(anchorArgs);
            if (e.wallUs < 0 || a.wallUs < 0 || e.cpuUs < 0 || a.cpuUs < 0) {
                state.SkipWithError("a child process failed");
                return;
            }
            figures.push_back(e.wallUs);
            figureCpu.push_back(e.cpuUs);
            anchors.push_back(a.wallUs);
            anchorCpu.push_back(a.cpuUs);
        }
    }
    // Judged by the CPU time of the openings: what the opening costs whatever else the machine
    // runs. The wall time, which a busy machine stretches, is printed beside it.
    const double figure = Median(figureCpu), anchor = Median(anchorCpu);
    const double wall = Median(figures), anchorWall = Median(anchors);
    state.counters["processes"] = kFreshRuns;
    state.counters["controls"] = census.total;
    state.counters["figure_us"] = figure;  // CPU
    state.counters["figure_min_us"] = *std::min_element(figureCpu.begin(), figureCpu.end());
    state.counters["figure_max_us"] = *std::max_element(figureCpu.begin(), figureCpu.end());
    state.counters["anchor_us"] = anchor;  // CPU
    state.counters["ratio"] = figure / anchor;
    state.counters["wall_us"] = wall;
    state.counters["wall_min_us"] = *std::min_element(figures.begin(), figures.end());
    state.counters["wall_max_us"] = *std::max_element(figures.begin(), figures.end());
    state.counters["anchor_wall_us"] = anchorWall;
    Judge(state, "first opening, CPU time, median of fresh processes", figure, 100000);
    char wallText[64];
    std::snprintf(wallText, sizeof wallText, " (wall time %.0f ms)", wall / 1000);
    state.SetLabel("first opening, CPU time, median of fresh processes: " + Verdict(figure <= 100000) + wallText);
}
BENCHMARK(FirstEditPropertiesFreshProcess)
    ->Name("BM_FirstEditProperties_fresh_process_10_axes_20_channels")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ChangeRound(benchmark::State& state) {
    auto plot = BigPlot();
    plot->Master()->EditProperties();
    TIkPlotEditorForm* f = IkPlotEditorFormOf(plot->Master());
    auto* title = f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit");
    int n = 0;
    auto round = [&] {
        title->SetAsString(QStringLiteral("Title %1").arg(++n));
        f->ChangeKind("XAxis");  // writes the page, then UpdateAll
    };
    for (auto _ : state) round();
    if (plot->GetXAxis(0)->Title() != title->AsString()) state.SkipWithError("the change did not reach the axis");
    const int controls = Count(f).total;
    std::vector<std::unique_ptr<QLineEdit>> plain;
    for (int i = 0; i < controls; ++i) plain.push_back(std::make_unique<QLineEdit>());
    const double figure = MicrosPerRun(round);
    const double anchor = MicrosPerRun([&] {
        ++n;
        for (auto& e : plain) e->setText(QString::number(n));
    });
    state.counters["controls"] = controls;
    state.counters["figure_us"] = figure;
    state.counters["anchor_us"] = anchor;
    state.counters["ratio"] = figure / anchor;
    Judge(state, "change round", figure, 16000);
}
BENCHMARK(ChangeRound)->Name("BM_ChangeRound_XAxisPage_then_UpdateAll")->Unit(benchmark::kMicrosecond);

}  // namespace

// The styled kit's benchmark main (an offscreen application with the pinned fonts), and the child
// of the fresh-process figure.
int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    PinFonts();
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) return FirstOpenChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
