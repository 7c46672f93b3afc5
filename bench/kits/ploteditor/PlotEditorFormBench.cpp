// Costs of the plot editor form on a plot with 10 axes and 20 channels, each beside a baseline
// measured in the same run and the goal:
// - the first EditProperties (the form read from its definition, its lists filled, every page
//   loaded, shown), goal 100 ms; baseline: creating as many plain Qt widgets of the same kinds
//   (line edits, check boxes, combo boxes, labels, buttons) in as many tab pages, and showing them;
// - one change round (an axis page written into its axis, then every page loaded again), goal
//   16 ms; baseline: setting the text of as many plain line edits as the form has controls.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <memory>
#include <vector>

#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/PlotEditorRegister.h"

namespace {

template <class Fn>
double MicrosPerRun(Fn fn) {
    const auto t0 = std::chrono::steady_clock::now();
    int reps = 0;
    do {
        fn();
        ++reps;
    } while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(300));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / reps;
}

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

// The form's named components by kind, for the plain baseline.
struct Census {
    int edits = 0, checks = 0, combos = 0, labels = 0, buttons = 0, sheets = 0, total = 0;
};
Census Count(TIkPlotEditorForm* f) {
    Census c;
    for (int i = 0; i < f->ComponentCount(); ++i) {
        QObject* o = f->Components(i)->asObject();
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

void PlainWindow(const Census& c) {
    QWidget window;
    window.resize(576, 272);
    auto* tabs = new QTabWidget(&window);
    tabs->resize(576, 272);
    std::vector<QWidget*> pages;
    for (int i = 0; i < c.sheets; ++i) {
        pages.push_back(new QWidget);
        tabs->addTab(pages.back(), QStringLiteral("Page %1").arg(i));
    }
    int n = 0;
    auto page = [&] { return pages[size_t(n++ % int(pages.size()))]; };
    for (int i = 0; i < c.edits; ++i) new QLineEdit(QStringLiteral("1.5"), page());
    for (int i = 0; i < c.checks; ++i) new QCheckBox(QStringLiteral("Check"), page());
    for (int i = 0; i < c.combos; ++i) (new QComboBox(page()))->addItems({"One", "Two", "Three"});
    for (int i = 0; i < c.labels; ++i) new QLabel(QStringLiteral("Label"), page());
    for (int i = 0; i < c.buttons; ++i) new QPushButton(QStringLiteral("Button"), page());
    window.show();
    QCoreApplication::processEvents();
}

void FirstEditProperties(benchmark::State& state) {
    Census census;
    for (auto _ : state) {
        state.PauseTiming();
        auto plot = BigPlot();
        state.ResumeTiming();
        plot->Master()->EditProperties();
        QCoreApplication::processEvents();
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
    state.counters["components"] = census.total;
    state.counters["baseline_us"] = MicrosPerRun([&] { PlainWindow(census); });
    state.counters["goal_us"] = 100000;
}
BENCHMARK(FirstEditProperties)->Name("BM_FirstEditProperties_10_axes_20_channels")->Unit(benchmark::kMillisecond)->Iterations(10);

void ChangeRound(benchmark::State& state) {
    auto plot = BigPlot();
    plot->Master()->EditProperties();
    TIkPlotEditorForm* f = IkPlotEditorFormOf(plot->Master());
    auto* title = f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit");
    int n = 0;
    for (auto _ : state) {
        title->SetAsString(QStringLiteral("Title %1").arg(++n));
        f->ChangeKind("XAxis");  // writes the page, then UpdateAll
    }
    if (plot->GetXAxis(0)->Title() != title->AsString()) state.SkipWithError("the change did not reach the axis");
    const int controls = f->ComponentCount();
    std::vector<std::unique_ptr<QLineEdit>> plain;
    for (int i = 0; i < controls; ++i) plain.push_back(std::make_unique<QLineEdit>());
    state.counters["components"] = controls;
    state.counters["baseline_us"] = MicrosPerRun([&] {
        ++n;
        for (auto& e : plain) e->setText(QString::number(n));
    });
    state.counters["goal_us"] = 16000;
}
BENCHMARK(ChangeRound)->Name("BM_ChangeRound_XAxisPage_then_UpdateAll")->Unit(benchmark::kMicrosecond);

}  // namespace
