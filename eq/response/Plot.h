#pragma once
// The response calculator behind one response graph: 27 filter sections, the channel total
// (block 12 = blocks 0 to 11 summed point by point) and what it hands to its graph (curves, band
// markers, the selected band's caption and fill). It draws through IResponseGraph, which the
// response graph control implements.
#include "eq/response/FilterBlock.h"

#include <array>
#include <memory>

namespace kova::eq {

// What the calculator needs of the graph it draws on.
class IResponseGraph {
public:
  virtual ~IResponseGraph() = default;
  // Replaces the points of plot id (which keeps its colour and style) or adds a new plot, point
  // i at axis index i. True when a plot with that id existed.
  virtual bool FFTDraw(const double* y, int n, int id, ColorRef colour, int style) = 0;
  virtual bool RemovePlot(int id) = 0;
  virtual void DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) = 0;
  virtual void SetBlockParameter(int band, double freq, double gain, double q, int type) = 0;
  virtual void DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) = 0;
  virtual void DrawCurveFill(int code, const double* y, int n) = 0;
  virtual void SetCurveDisplay(bool on) = 0;
};

// Block roles of a channel calculator.
inline constexpr int kBlockCount = 27;
inline constexpr int kHighPassBlock = 10;
inline constexpr int kLowPassBlock = 11;
inline constexpr int kTotalBlock = 12;
inline constexpr int kFirstWorkingBlock = 13;
inline constexpr int kFirstOverlayBlock = 18;

// Marker kinds.
inline constexpr int kMarkerNumberedSquare = 0;
inline constexpr int kMarkerBand = 1;
inline constexpr int kMarkerLowPass = 2;
inline constexpr int kMarkerHighPass = 3;

class Plot {
public:
  // graph may be null (nothing is drawn); it is not owned.
  explicit Plot(IResponseGraph* graph);

  void SetPhaseMode(bool phase);
  bool GetPhaseMode() const { return phaseMode_; }
  int BlockCount() const { return kBlockCount; }
  IResponseGraph* Graph() const { return graph_; }
  void SetGraph(IResponseGraph* graph) { graph_ = graph; }

  FilterBlock& Block(int n) { return blocks_.at(static_cast<std::size_t>(n)); }
  const FilterBlock& Block(int n) const { return blocks_.at(static_cast<std::size_t>(n)); }

  // Band marker n at its block's frequency and the given gain (dB, also in phase mode).
  void PlaceMarker(int n, float gain, int kind);
  // Block 12 := blocks 0 to 11 summed (phase totals wrapped into -18..18), drawn as plot 12.
  void DrawTotal(int channel);
  void ShowBlockCurve(int n, ColorRef colour);
  void HideCurve(int id);
  // The caption and filled curve of the selected band (show false switches them off).
  void ShowBandDetail(int code, int n, float gain, float q, bool show);

  // The phase wrap of a total: at most two corrections of 36 units into -18..18.
  static double WrapPhaseTotal(double s);

private:
  bool phaseMode_ = false;
  IResponseGraph* graph_ = nullptr;
  std::array<FilterBlock, kBlockCount> blocks_;
};

}  // namespace kova::eq
