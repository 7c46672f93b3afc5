/*
 * Holds the shared settings for a sample channel graph. SetUpChannelGraph sets size, ranges and
 * fonts with auto redraw off, so there is a single redraw at the end. SetGraphView switches the
 * value axis between the magnitude and phase views. FillSampleChannel loads fixed bands and cut
 * filters into a calculator and draws the total curve.
 */
#include "eq/EqScenes.h"

#include "eq/response/CurveUpdates.h"

namespace kova::eq {

void SetUpChannelGraph(LMyFFTDrawPhase& g, int width) {
  // With auto redraw off, each setter below only stores its value; turning it back on redraws
  // once.
  g.SetAutoRedraw(false);
  g.SetBounds(0, 0, width, 255);
  g.SetColor(clBlack);
  g.SetYAutoScale(false);
  g.SetXAutoScale(false);
  g.SetXMin(966);
  g.SetXMax(3840);
  g.SetYMax(18);
  g.SetYMin(-18);
  g.SetSampleRate(FftEnums::n96000);
  // One local font serves every setter, because each setter copies its attributes; changing the
  // colour in between gives the axis labels their own colour.
  TFont f;
  f.SetName(QStringLiteral("Tahoma"));
  f.SetHeight(-11);
  f.SetColor(clLime);
  g.SetPlotTitleFont(&f);
  g.SetAxisTitleFont(&f);
  g.SetMouseCoordFont(&f);
  f.SetColor(clActiveBorder);
  g.SetAxisLabelFont(&f);
  g.SetAutoRedraw(true);
}

void SetGraphView(LMyFFTDrawPhase& g, bool phase) {
  g.SetNumHorzGrid(phase ? 7 : 11);
  g.SetYLabel(phase ? QString() : QStringLiteral("dB"));
  // The phase view's labels are scaled by 10 with no unit, and the magnitude view's labels are
  // shown in dB at scale 1.
  g.SetYLabelScale(phase ? 10 : 1);
  g.SetYMax(18);
  g.SetYMin(-18);
}

void FillSampleChannel(Plot& p, int channel) {
  struct Band {
    double gain, hz, q;
    int type;
  };
  const Band bands[] = {{6, 100, 1.4, 0}, {-7.5, 400, 2.0, 0}, {4, 2500, 0.71, 2}, {-3, 6300, 4.0, 0}, {3, 60, 0.71, 1}};
  int row = 0;
  // The bands go into rows 0 to 4 in order, so row 1 is the -7.5 dB, Q 2.0 band.
  for (const Band& b : bands) ApplyPeqBand(p, row++, b.gain, b.hz, b.q, b.type, false);
  SynthesizeCutFilter(p, true, 8, 30, kHighPassBlock);   // BW -24
  SynthesizeCutFilter(p, false, 10, 16000, kHighPassBlock);  // LK -24
  p.DrawTotal(channel);
  // The gain and Q passed here are those of row 1, the band shown as selected.
  p.ShowBandDetail(0, 1, -7.5f, 2.0f, true);
}

}  // namespace kova::eq
