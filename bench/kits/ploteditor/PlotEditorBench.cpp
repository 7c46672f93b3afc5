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
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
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
#include "platform/gui/StdControls.h"

namespace {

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
    for (auto _ : state) benchmark::DoNotOptimize(viewer->RenderImage().constBits());
    QImage image(400, 300, QImage::Format_RGB32);
    state.counters["objects"] = lm->Count();
    state.counters["baseline_us"] = MicrosPerRun([&] {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["goal_us"] = 4000;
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
    for (auto _ : state) {
        paint(vp);
        benchmark::DoNotOptimize(image.constBits());
    }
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
    state.counters["goal_us"] = 4000;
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
    state.counters["goal_us"] = 16000;
}
BENCHMARK(PreviewPaint)->Name("BM_PreviewPaint_836x563_10000_points")->Unit(benchmark::kMicrosecond);
// ---------------------------------------------------------------- the editor form
//
// Costs of the editor form on a plot with 10 axes and 20 channels, each beside an anchor
// measured in the same run and the goal. The anchors are sized by the form as it is built (its
// controls counted by kind), so that they follow the form when pages are added:
// - the first EditProperties (the form read from its definition, its lists filled, every page
//   loaded, shown), goal 100 ms; anchor: creating as many plain Qt widgets of the same kinds (line
//   edits, check boxes, editable combo boxes, labels, and buttons for the rest) in as many tab
//   pages, and showing them (their destruction is not timed, as the form's is not);
// - one change round (an axis page written into its axis, then every page loaded again), goal
//   16 ms; anchor: setting the text of as many plain line edits as the form has controls.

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
    int edits = 0, checks = 0, combos = 0, labels = 0, buttons = 0, sheets = 0, total = 0;
};
Census Count(TIkPlotEditorForm* f) {
    Census c;
    for (int i = 0; i < f->ComponentCount(); ++i) {
        QObject* o = f->Components(i)->asObject();
        if (!dynamic_cast<TControl*>(o)) continue;  // menus and other non-visual parts
        ++c.total;
        if (dynamic_cast<TIkComponentEditorEdit*>(o)) ++c.edits;
        else if (dynamic_cast<TIkCheckBox*>(o)) ++c.checks;
        else if (dynamic_cast<TIkComponentEditorComboBox*>(o)) ++c.combos;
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
        combo->setEditable(true);  // as the form's: text typed or picked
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

void FirstEditProperties(benchmark::State& state) {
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
    state.counters["goal_us"] = 100000;
}
BENCHMARK(FirstEditProperties)->Name("BM_FirstEditProperties_10_axes_20_channels")->Unit(benchmark::kMillisecond)->Iterations(10);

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
    state.counters["goal_us"] = 16000;
}
BENCHMARK(ChangeRound)->Name("BM_ChangeRound_XAxisPage_then_UpdateAll")->Unit(benchmark::kMicrosecond);

}  // namespace
