/*
 * Holds a channel's 27 sections and forwards what they compute to the graph. DrawTotal sums blocks
 * 0-11 into block 12 and draws it, while PlaceMarker and ShowBandDetail read a block's stored
 * parameters, so a block is set before its marker or caption is drawn. Drawing calls are skipped
 * when no graph is attached.
 */
#include "eq/response/Plot.h"

namespace kova::eq {

Plot::Plot(IResponseGraph* graph) : graph_(graph) {
  for (FilterBlock& b : blocks_) {
    b.SetPhaseFlag(false);
    // A 0 dB shelf designs to equal numerator and denominator, so each block starts without an
    // array.
    b.SetBand(0.0, 1000.0, 0.4, FILTER_HIGH_SHELF);
  }
}

void Plot::SetPhaseMode(bool phase) {
  phaseMode_ = phase;
  // Only the flags change; each block keeps its old curve until it is set again.
  for (FilterBlock& b : blocks_) b.SetPhaseFlag(phase);
}

void Plot::PlaceMarker(int n, float gain, int kind) {
  // Block uses at(), so a bad index throws even when no graph is attached.
  const FilterBlock& b = Block(n);
  if (!graph_) return;
  graph_->DrawBlock(gain, AxisPosition(b.Frequency()), BandColorOf(n), n, false, kind);
  graph_->SetBlockParameter(n, b.Frequency(), b.Gain(), b.Q(), b.Type());
}

double Plot::WrapPhaseTotal(double s) {
  if (s > PhaseFullScale) {
    s -= 2 * PhaseFullScale;
    // At most two corrections are made: with full scale F, 2.5F becomes 0.5F, but 5.5F stops at
    // 1.5F.
    if (s > PhaseFullScale) s -= 2 * PhaseFullScale;
  } else if (s < -PhaseFullScale) {
    s += 2 * PhaseFullScale;
    if (s < -PhaseFullScale) s += 2 * PhaseFullScale;
  }
  return s;
}

void Plot::DrawTotal(int channel) {
  ResponseArray& total = blocks_[kTotalBlock].MutableResponse();
  // A flat section adds nothing: only the sections holding values are summed, in order.
  total.fill(0.0);
  for (int n = 0; n < kTotalBlock; ++n) {
    if (!blocks_[n].HoldsResponse()) continue;
    const ResponseArray& r = blocks_[n].Response();
    for (int i = 0; i < kResponsePoints; ++i) total[i] += r[i];
  }
  if (phaseMode_)
    for (double& s : total) s = WrapPhaseTotal(s);
  if (graph_) graph_->FFTDraw(total.data(), kResponsePoints, kTotalBlock, CurveColorOf(channel), 0);
}

void Plot::ShowBlockCurve(int n, ColorRef colour) {
  if (graph_) graph_->FFTDraw(Block(n).Response().data(), kResponsePoints, n, colour, 0);
}

void Plot::HideCurve(int id) {
  if (graph_) graph_->RemovePlot(id);
}

void Plot::ShowBandDetail(int code, int n, float gain, float q, bool show) {
  if (!graph_) return;
  if (!show) {
    graph_->SetCurveDisplay(false);
    return;
  }
  if (n < 0) n = 0;
  const FilterBlock& b = Block(n);
  graph_->DrawParam(code, gain, AxisPosition(b.Frequency()), static_cast<float>(b.Frequency()), q, kColorYellow);
  graph_->DrawCurveFill(code, b.Response().data(), kResponsePoints);
  graph_->SetCurveDisplay(true);
}

}  // namespace kova::eq
