/*
 * Implements IResponseGraph by storing each call's arguments in public members instead of drawing,
 * so tests can read back what a calculator sent. Curves are kept by id and markers by band.
 * Parameter draws and display switches are appended in call order. Each fill replaces the one
 * before.
 */
#pragma once
// A graph that records what a calculator hands it.
#include "eq/response/Plot.h"

#include <map>
#include <vector>

namespace kova::eq::testing {

struct RecordingGraph : IResponseGraph {
  struct Curve {
    std::vector<double> y;
    ColorRef colour = 0;
    int style = 0;
  };
  struct Marker {
    double y = 0, x = 0;
    ColorRef colour = 0;
    bool hidden = false;
    int kind = -1;
    double freq = 0, gain = 0, q = 0;
    int type = -1;
  };
  struct Param {
    int code = 0;
    double gain = 0, x = 0;
    float freq = 0;
    double q = 0;
    ColorRef colour = 0;
  };

  // A redraw of an existing id replaces the values but keeps the first colour and style. The
  // return tells whether the id had been drawn before.
  bool FFTDraw(const double* y, int n, int id, ColorRef colour, int style) override {
    const bool existed = curves.count(id) != 0;
    Curve& c = curves[id];
    c.y.assign(y, y + n);
    if (!existed) {
      c.colour = colour;
      c.style = style;
    }
    return existed;
  }
  bool RemovePlot(int id) override { return curves.erase(id) != 0; }
  void DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) override {
    // DrawBlock and SetBlockParameter fill separate fields of the same band's marker, so either
    // may come first; the map creates the entry on first use.
    Marker& m = markers[band];
    m.y = y;
    m.x = x;
    m.colour = colour;
    m.hidden = hidden;
    m.kind = kind;
  }
  void SetBlockParameter(int band, double freq, double gain, double q, int type) override {
    Marker& m = markers[band];
    m.freq = freq;
    m.gain = gain;
    m.q = q;
    m.type = type;
  }
  void DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) override {
    params.push_back({code, gain, x, freq, q, colour});
  }
  void DrawCurveFill(int code, const double* y, int n) override {
    fillCode = code;
    fill.assign(y, y + n);
  }
  void SetCurveDisplay(bool on) override { curveDisplay.push_back(on); }

  std::map<int, Curve> curves;
  std::map<int, Marker> markers;
  std::vector<Param> params;
  // Stays -1 until DrawCurveFill is first called.
  int fillCode = -1;
  std::vector<double> fill;
  std::vector<bool> curveDisplay;
};

}  // namespace kova::eq::testing
