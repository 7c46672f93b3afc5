// Registration of the EQ controls and their gallery pictures.
#include "eq/EqScenes.h"
#include "eq/LMyFFTDrawPhase.h"

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Gallery.h"

namespace kova::eq {

void RegisterEqKit() {
  static const bool done = [] {
    ClassRegistry::Instance().Register<LMyFFTDrawPhase>();
    return true;
  }();
  (void)done;
}

}  // namespace kova::eq

namespace {

using namespace kova::eq;

// A channel graph with its calculator kept alive as long as the graph.
LMyFFTDrawPhase* SampleGraph(QWidget* parent, bool phase, int width) {
  auto* g = new LMyFFTDrawPhase(nullptr, parent);
  SetUpChannelGraph(*g, width);
  SetGraphView(*g, phase);
  auto* plot = new Plot(g);
  QObject::connect(g, &QObject::destroyed, [plot] { delete plot; });
  plot->SetPhaseMode(phase);
  FillSampleChannel(*plot, 9);
  g->UpdateCurvePage();
  return g;
}

}  // namespace

KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_channel, 1070, 255) { return SampleGraph(parent, false, 1070); }
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_phase, 1070, 255) { return SampleGraph(parent, true, 1070); }
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_gainpage, 530, 255) { return SampleGraph(parent, false, 530); }
