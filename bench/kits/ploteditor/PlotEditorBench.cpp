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
//   straight into an image of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <memory>

#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotPreview.h"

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
    state.counters["figure_us"] = figure;
    state.counters["anchor_us"] = anchor;
    state.counters["ratio"] = figure / anchor;
    state.counters["points"] = kPreviewPoints;
    state.counters["goal_us"] = 16000;
}
BENCHMARK(PreviewPaint)->Name("BM_PreviewPaint_836x563_10000_points")->Unit(benchmark::kMicrosecond);

}  // namespace
