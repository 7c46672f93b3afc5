// Registration of the EQ controls and their gallery pictures.
#include "eq/EqScenes.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/LMyFFTDrawVariants.h"
#include "eq/TMyPEQAllpass.h"

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Gallery.h"

namespace kova::eq {

void RegisterEqKit() {
  // A function-local static runs the lambda only on the first call, so repeated calls never
  // register a class twice.
  static const bool done = [] {
    ClassRegistry::Instance().Register<LMyFFTDrawPhase>();
    ClassRegistry::Instance().Register<LMyFFTDraw>();
    ClassRegistry::Instance().Register<LMyFFTDrawHpLp6dB>();
    ClassRegistry::Instance().Register<TMyPEQAllpass>();
    ClassRegistry::Instance().Register<TMyPEQGain6dB>();
    return true;
  }();
  (void)done;
}

}  // namespace kova::eq

namespace {

using namespace kova::eq;

// A channel graph with its calculator kept alive as long as the graph.
template <class Graph = LMyFFTDrawPhase>
LMyFFTDrawPhase* SampleGraph(QWidget* parent, bool phase, int width) {
  // The graph type is chosen by the template argument and returned as the base type, so the
  // variants share this setup.
  auto* g = new Graph(nullptr, parent);
  SetUpChannelGraph(*g, width);
  SetGraphView(*g, phase);
  auto* plot = new Plot(g);
  // The calculator has no parent and is deleted when the graph is destroyed, so it lives exactly
  // as long as the graph.
  QObject::connect(g, &QObject::destroyed, [plot] { delete plot; });
  plot->SetPhaseMode(phase);
  FillSampleChannel(*plot, 9);
  // Plot changes redraw the curve page without presenting it, so this call puts the result on
  // screen.
  g->UpdateCurvePage();
  return g;
}

}  // namespace

// The picture sizes match the width passed on and the fixed 255-pixel height from
// SetUpChannelGraph.
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_channel, 1070, 255) { return SampleGraph(parent, false, 1070); }
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_phase, 1070, 255) { return SampleGraph(parent, true, 1070); }
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawPhase_gainpage, 530, 255) { return SampleGraph(parent, false, 530); }
KOVA_GALLERY_ENTRY(eq, LMyFFTDraw_channel, 1070, 255) {
  auto* g = SampleGraph<LMyFFTDraw>(parent, false, 1070);
  // The letter markers this graph adds.
  g->DrawBlock(-9.0, 1500.0, clYellow, 20, false, 4);
  g->DrawBlock(-9.0, 2300.0, clYellow, 21, false, 5);
  g->DrawBlock(-9.0, 3200.0, clYellow, 22, false, 6);
  // The markers are added after the first present, so the curve page is presented again to show
  // them.
  g->UpdateCurvePage();
  return g;
}
KOVA_GALLERY_ENTRY(eq, LMyFFTDrawHpLp6dB_channel, 1070, 255) {
  return SampleGraph<LMyFFTDrawHpLp6dB>(parent, false, 1070);
}

namespace {

// A band table as the main window shows it: white boxes, silver BYPASS buttons, rows filled.
template <class Table = TMyPEQAllpass>
TMyPEQAllpass* SampleTable(QWidget* parent, int rows, int width, int height) {
  auto* t = new Table(nullptr, parent);
  t->SetChannelNumber(rows);
  t->SetLabelColor(clBackground);
  t->SetEditBackColor(clWhite);
  t->SetBypassBackColor(clSilver);
  t->Font()->SetHeight(-13);
  t->SetBounds(0, 0, width, height);
  // Seven values each, so rows must be at most 7, which covers the 5- and 7-row pictures.
  const double hz[] = {100, 400, 2500, 6300, 60, 12000, 31.5};
  const double gains[] = {6, -7.5, 4, -3, 3, -1.2, 0};
  for (int row = 0; row < rows; ++row)
    t->SetEqParamValue(row, hz[row], 20 + 5 * row, gains[row], row % t->TypeCount(), row == 3);
  // An empty change handler is set before Change() is called, and then row index 1 is made the
  // current one.
  t->SetOnChange(TNotifyEvent([](QObject*) {}));
  t->Change();
  t->SetNowIndex(1);
  return t;
}

}  // namespace

KOVA_GALLERY_ENTRY(eq, TMyPEQAllpass_5rows, 452, 260) { return SampleTable(parent, 5, 452, 260); }
KOVA_GALLERY_ENTRY(eq, TMyPEQAllpass_7rows, 536, 266) { return SampleTable(parent, 7, 536, 266); }
KOVA_GALLERY_ENTRY(eq, TMyPEQGain6dB_5rows, 452, 260) { return SampleTable<TMyPEQGain6dB>(parent, 5, 452, 260); }
