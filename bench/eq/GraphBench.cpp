// Painting cost of a 1070 x 255 channel graph with its total and seven overlay curves, grid and
// labels: a full repaint, and one changed curve (total, marker, caption, fill) up to the
// presented picture. Each figure stands beside the same work with the drawing caches off (the
// plain path, drawing everything each time) and beside the goal in its label.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "eq/EqScenes.h"
#include "eq/response/CurveUpdates.h"
#include "platform/gui/Headless.h"

using namespace kova::eq;

namespace {

void EnsureApp() {
  EnsureHeadlessApplication("kova_eq_bench");
}

struct Scene {
  int app = (EnsureApp(), 0);
  std::unique_ptr<LMyFFTDrawPhase> graph = std::make_unique<LMyFFTDrawPhase>();
  std::unique_ptr<Plot> plot;
  explicit Scene(bool caching) {
    graph->setAttribute(Qt::WA_DontShowOnScreen, true);
    SetUpChannelGraph(*graph);
    graph->SetCaching(caching);
    graph->show();
    plot = std::make_unique<Plot>(graph.get());
    FillSampleChannel(*plot, 4);
    // Seven overlay curves of the other channels of the group.
    for (int g = 0; g < 7; ++g) {
      ResponseArray& r = plot->Block(18 + g).MutableResponse();
      r = plot->Block(kTotalBlock).Response();
      for (double& v : r) v = v * (0.3 + 0.1 * g) - 6 + 2 * g;
      plot->ShowBlockCurve(18 + g, CurveColors[g]);
    }
    graph->UpdateCurvePage();
  }
};

// Everything drawn again after the value range changed (every cache is out of date).
void FullRepaint(benchmark::State& state, bool caching, const char* label) {
  Scene s(caching);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    s.graph->SetAutoRedraw(false);
    s.graph->SetYMax(flip ? 18.0 : 18.5);
    s.graph->SetAutoRedraw(true);  // Redraw: plots, labels, titles, presented
  }
  state.SetLabel(label);
}
void BM_FullRepaint_Baseline_NoCaches(benchmark::State& state) { FullRepaint(state, false, "baseline"); }
void BM_FullRepaint(benchmark::State& state) { FullRepaint(state, true, "goal <= 2 ms"); }
BENCHMARK(BM_FullRepaint_Baseline_NoCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// A repaint request with nothing changed (the control shown again, a size change back).
void Repaint(benchmark::State& state, bool caching, const char* label) {
  Scene s(caching);
  for (auto _ : state) s.graph->Redraw();
  state.SetLabel(label);
}
void BM_UnchangedRepaint_Baseline_NoCaches(benchmark::State& state) { Repaint(state, false, "baseline"); }
void BM_UnchangedRepaint(benchmark::State& state) { Repaint(state, true, "no goal of its own"); }
BENCHMARK(BM_UnchangedRepaint_Baseline_NoCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRepaint)->Unit(benchmark::kMillisecond);

// A band edit's drawing: the total redrawn, its marker, the caption and fill, presented.
void ChangedCurve(benchmark::State& state, bool caching, const char* label) {
  Scene s(caching);
  int step = 0;
  for (auto _ : state) {
    const double gain = -7.5 + (step++ % 10);
    ApplyPeqBand(*s.plot, 1, gain, 400, 2.0, 0, false);  // the section (a few microseconds)
    s.plot->DrawTotal(4);
    s.plot->PlaceMarker(1, float(gain), kMarkerBand);
    s.plot->ShowBandDetail(0, 1, float(gain), 2.0f, true);
    s.graph->UpdateCurvePage();
  }
  state.SetLabel(label);
}
void BM_ChangedCurve_Baseline_NoCaches(benchmark::State& state) { ChangedCurve(state, false, "baseline"); }
void BM_ChangedCurve(benchmark::State& state) { ChangedCurve(state, true, "goal < 0.4 ms"); }
BENCHMARK(BM_ChangedCurve_Baseline_NoCaches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangedCurve)->Unit(benchmark::kMicrosecond);

}  // namespace
