// Painting cost of a 1070 x 255 channel graph with its total and seven overlay curves, grid and
// labels, each measured up to the presented picture (the widget grabbed, which runs its paint
// event): a full repaint after a range change, a repaint with nothing changed, and one changed
// curve as a band drag draws it (the section, the total, its marker, the caption and the fill).
// Each figure is timed pair by pair with its anchor in the same run: a plain widget painting with
// QPainter the same curves (pen 2, every point mapped at each paint; for the changed curve the
// total alone) and the same alpha-30 fill of the selected band, grabbed the same way. Goal: the
// changed curve <= 1.2x its anchor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include "bench/support/PairedTiming.h"
#include "eq/EqScenes.h"
#include "eq/response/CurveUpdates.h"
#include "platform/gui/Headless.h"

using namespace kova::eq;
using kova::bench::PairedTiming;

namespace {

constexpr double kChangedCurveGoal = 1.2;

void EnsureApp() { EnsureHeadlessApplication("kova_eq_bench"); }

// Seven overlay curves of the other channels of the group, made from the total.
void AddOverlays(Plot& plot) {
  for (int g = 0; g < 7; ++g) {
    ResponseArray& r = plot.Block(18 + g).MutableResponse();
    r = plot.Block(kTotalBlock).Response();
    for (double& v : r) v = v * (0.3 + 0.1 * g) - 6 + 2 * g;
    plot.ShowBlockCurve(18 + g, CurveColors[g]);
  }
}

struct Scene {
  int app = (EnsureApp(), 0);
  std::unique_ptr<LMyFFTDrawPhase> graph = std::make_unique<LMyFFTDrawPhase>();
  std::unique_ptr<Plot> plot;
  Scene() {
    graph->setAttribute(Qt::WA_DontShowOnScreen, true);
    SetUpChannelGraph(*graph);
    graph->show();
    plot = std::make_unique<Plot>(graph.get());
    FillSampleChannel(*plot, 4);
    AddOverlays(*plot);
    graph->UpdateCurvePage();
  }
};

// The plain widget: the plot area black, the total (and the overlays, when asked) a polyline
// mapped point by point, the selected band's fill a path closed to the 0 line, all with QPainter.
class PlainGraph : public QWidget {
public:
  explicit PlainGraph(bool overlays) : overlays_(overlays) {
    setAttribute(Qt::WA_DontShowOnScreen, true);
    resize(1070, 255);
    plot = std::make_unique<Plot>(nullptr);
    FillSampleChannel(*plot, 4);
    AddOverlays(*plot);
    show();
  }
  std::unique_ptr<Plot> plot;
  int band = 1;

protected:
  bool overlays_;
  QPointF Map(int i, double v) const {
    return {width() * (i - 966.0) / (3840.0 - 966.0), height() - height() * (v + 18.0) / 36.0};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QPolygonF line(kResponsePoints);
    auto stroke = [&](const ResponseArray& y, QColor colour) {
      for (int i = 0; i < kResponsePoints; ++i) line[i] = Map(i, y[i]);
      p.setPen(QPen(colour, 2));
      p.drawPolyline(line);
    };
    if (overlays_)
      for (int g = 0; g < 7; ++g) stroke(plot->Block(18 + g).Response(), QColor::fromRgb(CurveColors[g]));
    stroke(plot->Block(kTotalBlock).Response(), Qt::green);
    const ResponseArray& b = plot->Block(band).Response();
    QPainterPath fill;
    fill.moveTo(Map(0, b[0]));
    for (int i = 1; i < kResponsePoints; ++i) fill.lineTo(Map(i, b[i]));
    fill.lineTo(Map(kResponsePoints - 1, 0));
    fill.lineTo(Map(0, 0));
    p.fillPath(fill, QColor(128, 128, 128, 30));
  }
};

// Everything drawn again after the value range changed (every cache is out of date).
void BM_FullRepaint(benchmark::State& state) {
  Scene s;
  PlainGraph plain(true);
  bool flip = false;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        flip = !flip;
        s.graph->SetAutoRedraw(false);
        s.graph->SetYMax(flip ? 18.0 : 18.5);
        s.graph->SetAutoRedraw(true);  // Redraw: plots, labels, titles
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] { benchmark::DoNotOptimize(plain.grab()); });
  t.Report(state, 0, "plain QPainter widget, 8 curves and the fill (no goal of its own)");
}
BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A repaint request with nothing changed (the control shown again, a size change back).
void BM_UnchangedRepaint(benchmark::State& state) {
  Scene s;
  PlainGraph plain(true);
  PairedTiming t;
  t.Run(
      state,
      [&] {
        s.graph->Redraw();
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] { benchmark::DoNotOptimize(plain.grab()); });
  t.Report(state, 0, "plain QPainter widget, 8 curves and the fill (no goal of its own)");
}
BENCHMARK(BM_UnchangedRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A band edit's drawing: the section and total computed, the total redrawn, its marker, the
// caption and fill, presented. The anchor computes the same section and total and paints the
// total's polyline and the fill.
void BM_ChangedCurve(benchmark::State& state) {
  Scene s;
  PlainGraph plain(false);
  int step = 0;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        const double gain = -7.5 + (step % 10);
        ApplyPeqBand(*s.plot, 1, gain, 400, 2.0, 0, false);
        s.plot->DrawTotal(4);
        s.plot->PlaceMarker(1, float(gain), kMarkerBand);
        s.plot->ShowBandDetail(0, 1, float(gain), 2.0f, true);
        s.graph->UpdateCurvePage();
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] {
        const double gain = -7.5 + (step++ % 10);
        ApplyPeqBand(*plain.plot, 1, gain, 400, 2.0, 0, false);
        plain.plot->DrawTotal(4);
        benchmark::DoNotOptimize(plain.grab());
      });
  t.Report(state, kChangedCurveGoal, "plain QPainter widget, the total's polyline and the fill");
}
BENCHMARK(BM_ChangedCurve)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
