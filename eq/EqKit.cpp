// Registration of the EQ controls and their gallery pictures.
#include "eq/EqScenes.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Gallery.h"

namespace kova::eq {

void RegisterEqKit() {
  static const bool done = [] {
    ClassRegistry::Instance().Register<LMyFFTDrawPhase>();
    ClassRegistry::Instance().Register<TMyPEQAllpass>();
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

namespace {

// A band table as the main window shows it: white boxes, silver BYPASS buttons, rows filled.
TMyPEQAllpass* SampleTable(QWidget* parent, int rows, int width, int height) {
  auto* t = new TMyPEQAllpass(nullptr, parent);
  t->SetChannelNumber(rows);
  t->SetLabelColor(clBackground);
  t->SetEditBackColor(clWhite);
  t->SetBypassBackColor(clSilver);
  t->Font()->SetHeight(-13);
  t->SetBounds(0, 0, width, height);
  const double hz[] = {100, 400, 2500, 6300, 60, 12000, 31.5};
  const double gains[] = {6, -7.5, 4, -3, 3, -1.2, 0};
  for (int row = 0; row < rows; ++row) t->SetEqParamValue(row, hz[row], 20 + 5 * row, gains[row], row % 7, row == 3);
  t->SetOnChange(TNotifyEvent([](QObject*) {}));
  t->Change();
  t->SetNowIndex(1);
  return t;
}

}  // namespace

KOVA_GALLERY_ENTRY(eq, TMyPEQAllpass_5rows, 452, 260) { return SampleTable(parent, 5, 452, 260); }
KOVA_GALLERY_ENTRY(eq, TMyPEQAllpass_7rows, 536, 266) { return SampleTable(parent, 7, 536, 266); }
