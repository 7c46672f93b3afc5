// Painting cost of a 1070 x 255 channel graph with its total and seven overlay curves, grid and
// labels, each measured up to the presented picture (the widget grabbed, which runs its paint
// event): a full repaint after a range change, a repaint with nothing changed, and one changed
// curve as a band drag draws it (the section, the total, its marker, the caption and the fill).
// Each figure is timed pair by pair with its anchor in the same run: a plain widget that draws the
// same picture with QPainter (see PlainGraph), grabbed the same way. Before timing (and after),
// the two pictures are compared and the count of differing pixels printed; beyond a small
// tolerance the benchmark stops, since the anchor would no longer draw what the graph draws.
// Goal: the changed curve <= 1.2x its anchor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include "bench/support/PairedTiming.h"
#include "eq/EqScenes.h"
#include "eq/response/CurveUpdates.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

using namespace kova::eq;
using kova::bench::PairedTiming;

namespace {

constexpr double kChangedCurveGoal = 1.2;
// Pixels in which the anchor's picture may differ from the graph's (about 50 after a repaint,
// about 1,000 during a drag): the fill's one-pixel outline, which the graph blends once per pixel
// while QPainter blends every segment (the band's curve runs back along the 0 line after the
// view's right edge, and the closing line covers the same row), and single pixels where the two
// line drawers round differently. A curve or a row of labels left out or misplaced exceeds it.
constexpr int kPictureTolerance = 1500;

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

// The anchor: a plain widget that draws the same picture as the graph with QPainter (through the
// platform canvas for its lines and texts), kept as simply as a Qt program keeps such a picture:
// a background of grid, axis lines and labels made again when the value range changes, a layer
// of the curves under the most recently changed one, and per paint the curves from there up (each
// mapped from the points that can reach the view, clamped to a band around it, as integer points
// through QPainter's polyline), the band markers, the selected band's caption and its alpha-30
// fill. It takes the graph's calls through the same interface (the plot object draws into it), and
// draws what the graph draws at once into its picture and what the graph lays over each presented
// copy, so that the two pictures agree; the benchmark compares them before it times anything.
class PlainGraph : public QWidget, public IResponseGraph {
public:
  // The look of the graph it stands beside: page rectangles, fonts, colours and label texts (for
  // each value range the benchmark shows).
  struct Look {
    QRect curve, xLabels, yLabels;
    std::shared_ptr<TFont> labelFont = std::make_shared<TFont>();
    TColor grid = clBlack, axis = clBlack;
    double xMin = 0, xMax = 1, yMin = -18;
    std::map<double, std::vector<LMyFFTDrawPhase::AxisLabel>> yLabelTexts;  // by the value range's top
    std::vector<LMyFFTDrawPhase::AxisLabel> xLabelTexts;
    int horzGrid = 11;
  };

  explicit PlainGraph(const Look& look, QSize size) : look_(look) {
    setAttribute(Qt::WA_DontShowOnScreen, true);
    resize(size);
    plot = std::make_unique<Plot>(this);
    FillSampleChannel(*plot, 4);
    AddOverlays(*plot);
    show();
  }
  std::unique_ptr<Plot> plot;

  void SetYMax(double v) {
    if (v == yMax_) return;
    yMax_ = v;
    backgroundTop_ = std::nan("");
    Redraw();
  }
  // Everything drawn again from the curves (the graph's Redraw): what was drawn at once is gone.
  void Redraw() {
    atOnce_.clear();
    update();
  }

  // IResponseGraph
  bool FFTDraw(const double* y, int n, int id, ColorRef colour, int style) override {
    (void)style;
    auto it = std::find_if(curves_.begin(), curves_.end(), [&](const Curve& c) { return c.id == id; });
    const bool existed = it != curves_.end();
    if (!existed) it = curves_.insert(curves_.begin(), Curve{id, TColorOf(colour), {}});  // newest first
    it->y.assign(y, y + n);
    // The curves are drawn again from the changed one up; what was drawn at once is gone.
    const std::size_t index = std::size_t(it - curves_.begin());
    if (!existed || index < layerCurves_) layerValid_ = false;
    changed_ = index;
    atOnce_.clear();
    update();
    return existed;
  }
  bool RemovePlot(int id) override {
    const auto it = std::find_if(curves_.begin(), curves_.end(), [&](const Curve& c) { return c.id == id; });
    if (it == curves_.end()) return false;
    curves_.erase(it);
    layerValid_ = false;
    Redraw();
    return true;
  }
  void DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) override {
    markers_[band] = {x, y, TColorOf(colour), hidden, kind};
    atOnce_.push_back({AtOnce::Marker, band, markers_[band], {}});
    update();
  }
  void SetBlockParameter(int, double, double, double, int) override {}
  void DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) override {
    caption_ = {code, gain, x, freq, q, TColorOf(colour)};
    atOnce_.push_back({AtOnce::Caption, 0, {}, caption_});
    update();
  }
  void DrawCurveFill(int, const double* y, int n) override {
    fillY_.assign(y, y + std::min(n, kResponsePoints));
    atOnce_.push_back({AtOnce::Fill, 0, {}, {}});
    update();
  }
  void SetCurveDisplay(bool on) override {
    curveDisplay_ = on;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const int W = look_.curve.width(), H = look_.curve.height();
    if (backgroundTop_ != yMax_) {
      DrawBackground();
      layerValid_ = false;
    }
    // The layer: the background and the curves under the most recently changed one.
    const std::size_t keep = std::min(changed_, curves_.size());
    if (!layerValid_ || layerCurves_ != keep) {
      layer_ = background_;
      QPainter p(&layer_);
      p.translate(look_.curve.topLeft());
      p.setClipRect(QRect(0, 0, W, H));
      for (std::size_t i = 0; i < keep; ++i) Stroke(p, curves_[i]);
      layerCurves_ = keep;
      layerValid_ = true;
    }
    frame_ = layer_;
    {
      QPainter p(&frame_);
      p.translate(look_.curve.topLeft());
      p.setClipRect(QRect(0, 0, W, H));
      for (std::size_t i = layerCurves_; i < curves_.size(); ++i) Stroke(p, curves_[i]);
      TCanvas c(&p);
      // What the graph draws at once (thin markers, the caption, the fill with its closing lines),
      // then what it lays over each presented picture.
      for (const Drawn& d : atOnce_) {
        if (d.kind == AtOnce::Marker) MarkerShape(c, d.marker, d.slot, 1);
        if (d.kind == AtOnce::Caption) Caption(c, d.caption, false);
        if (d.kind == AtOnce::Fill) Fill(p, true);
      }
      for (int i = 0; i < int(markers_.size()); ++i) {
        const Marker& m = markers_[i];
        if (m.hidden || m.kind < 0) continue;
        const int px = int(MapX(m.x)), py = int(MapY(m.y));
        if (px < -100 || px > W + 100 || py < -100 || py > H + 100) continue;
        MarkerShape(c, m, i, 5);
      }
      if (curveDisplay_) {
        Caption(c, caption_, true);
        Fill(p, false);
      }
    }
    QPainter(this).drawImage(0, 0, frame_);
  }

private:
  struct Curve {
    int id;
    TColor colour;
    std::vector<double> y;
  };
  struct Marker {
    double x = 0, y = 0;
    TColor colour = clBlack;
    bool hidden = true;
    int kind = -1;
  };
  struct CaptionState {
    int code = 0;
    double gain = 0, x = 0;
    float freq = 0;
    double q = 0;
    TColor colour = clBlack;
  };
  enum class AtOnce { Marker, Caption, Fill };
  // A drawing made at once, with the state it was made with.
  struct Drawn {
    AtOnce kind;
    int slot;
    Marker marker;
    CaptionState caption;
  };

  double MapX(double x) const { return look_.curve.width() * (x - look_.xMin) / (look_.xMax - look_.xMin); }
  double MapY(double y) const {
    const double H = look_.curve.height();
    return H - H * (y - look_.yMin) / (yMax_ - look_.yMin);
  }

  // Grid, ticks and axis lines on black, and the labels beside them.
  void DrawBackground() {
    const int W = look_.curve.width(), H = look_.curve.height();
    background_ = QImage(size(), QImage::Format_RGB32);
    background_.fill(Qt::black);
    {
      QPainter p(&background_);
      TCanvas c(&p);
      c.SetWindowOrg(-look_.curve.left(), -look_.curve.top());
      c.SetClipRect(TRect(0, 0, W, H));
      c.Pen()->SetWidth(1);
      c.Pen()->SetColor(look_.grid);
      const double step = (yMax_ - look_.yMin) / (look_.horzGrid + 1);
      std::vector<int> rows;
      for (int i = 1; i <= look_.horzGrid; ++i) rows.push_back(int(MapY(look_.yMin + i * step)));
      for (int y : rows) {
        c.MoveTo(0, y);
        c.LineTo(W, y);
      }
      // The frequency grid: i x 10^a Hz on the axis of 4,096 points up to 48 kHz.
      const double top = std::log10(48000.0);
      for (int a = 1; a <= 14; ++a)
        for (int i = 1; i <= 10; ++i) {
          const int x = int(MapX(4096.0 * std::log10(i * std::pow(10.0, a)) / top));
          c.Pen()->SetColor(i == 1 ? look_.axis : look_.grid);
          if (x < -1 || x > W + 1) continue;
          c.MoveTo(x, 0);
          c.LineTo(x, H);
        }
      c.Pen()->SetColor(look_.axis);
      for (int y : rows) {
        c.MoveTo(0, y);
        c.LineTo(0, y);
      }
      for (int a = 1; a <= 14; ++a)
        for (int i = 1; i <= 10; ++i) {
          const int x = int(MapX(4096.0 * std::log10(i * std::pow(10.0, a)) / top));
          c.MoveTo(x, H);
          c.LineTo(x, H - 2);
        }
      c.Brush()->SetColor(look_.axis);
      c.FrameRect(TRect(0, 0, W, H));
      const int zero = int(MapY(0));
      c.MoveTo(0, zero);
      c.LineTo(W, zero);
      const int left = int(MapX(0));
      c.MoveTo(left, 0);
      c.LineTo(left, H);
    }
    auto labels = [&](const QRect& page, auto&& place) {
      QPainter p(&background_);
      TCanvas c(&p);
      c.SetWindowOrg(-page.left(), -page.top());
      c.SetClipRect(TRect(0, 0, page.width(), page.height()));
      c.SetFont(look_.labelFont.get());
      c.SetBkMode(bmTransparent);
      place(c, page);
    };
    labels(look_.xLabels, [&](TCanvas& c, const QRect&) {
      for (const auto& l : look_.xLabelTexts) c.TextOut(int(MapX(l.value) - c.TextWidth(l.text) * 0.5), 1, l.text);
    });
    labels(look_.yLabels, [&](TCanvas& c, const QRect& page) {
      for (const auto& l : look_.yLabelTexts.at(yMax_)) {
        int y = 0;
        if (l.place == LMyFFTDrawPhase::AxisLabel::Bottom) y = int(MapY(l.value) - c.TextHeight(l.text));
        else if (l.place == LMyFFTDrawPhase::AxisLabel::Centred) y = int(MapY(l.value) - c.TextHeight(l.text) / 2);
        c.TextOut(page.width() - c.TextWidth(l.text) - 2, y, l.text);
      }
    });
    backgroundTop_ = yMax_;
  }

  // A curve, pen width 2: the points from the last one two pixels or more left of the view to the
  // first one right of it, y held within a band of the view's height around it.
  void Stroke(QPainter& p, const Curve& c) const {
    const int W = look_.curve.width(), H = look_.curve.height();
    const int n = int(c.y.size());
    int from = 0, to = n - 1;
    for (int i = 0; i < n; ++i)
      if (MapX(i) <= -2) from = i;
    for (int i = n - 1; i >= 0; --i)
      if (MapX(i) >= W + 1) to = i;
    line_.clear();
    for (int i = from; i <= to; ++i) {
      const QPoint q(int(MapX(i)), std::clamp(int(MapY(c.y[std::size_t(i)])), -2 * H, 3 * H - 1));
      if (line_.isEmpty() || line_.back() != q) line_.push_back(q);
    }
    p.setPen(QPen(ToQColor(c.colour), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(line_);
  }

  void MarkerShape(TCanvas& c, const Marker& m, int slot, int penWidth) const {
    const int px = int(MapX(m.x)), py = int(MapY(m.y));
    c.Pen()->SetWidth(penWidth);
    c.Pen()->SetColor(m.colour);
    c.Brush()->SetColor(m.colour);
    c.Brush()->SetStyle(bsCross);
    c.SetBkMode(bmTransparent);
    c.Font()->SetColor(clWhite);
    if (m.kind == kMarkerNumberedSquare || m.kind == kMarkerBand) {
      if (m.kind == kMarkerNumberedSquare) c.Rectangle(px - 3, py - 3, px + 3, py + 3);
      else c.Ellipse(px - 3, py - 3, px + 3, py + 3);
      c.Font()->SetSize(11);
      c.TextOut(px - 3, py - 23, QString::number(slot + 1));
    } else if (m.kind == kMarkerLowPass || m.kind == kMarkerHighPass) {
      c.Rectangle(px - 3, py - 3, px + 3, py + 3);
      c.Font()->SetSize(8);
      c.TextOut(px - 8, py - 20, m.kind == kMarkerLowPass ? QStringLiteral("LPF") : QStringLiteral("HPF"));
    }
    c.Brush()->SetStyle(bsSolid);
  }

  void Caption(TCanvas& c, const CaptionState& s, bool fromRepaint) const {
    const int px = int(MapX(s.x)), py = int(MapY(s.gain));
    c.Pen()->SetWidth(1);
    c.Font()->SetColor(s.colour);
    c.Font()->SetSize(8);
    c.SetBkMode(bmTransparent);
    for (const auto& line : LMyFFTDrawPhase::CaptionLines(s.code, s.gain, s.freq, s.q, fromRepaint))
      c.TextOut(px - 20, py + line.dy, line.text);
  }

  // The band's fill: its curve's pixels closed to the 0 line (peak) in translucent grey, with a
  // one-pixel outline of the same grey along the curve (and the closing lines when asked).
  void Fill(QPainter& p, bool outlineClosing) const {
    const int W = look_.curve.width(), H = look_.curve.height();
    line_.clear();
    for (int i = 0; i < int(fillY_.size()); ++i) {
      const QPoint q(int(W * (i - look_.xMin) / (look_.xMax - look_.xMin)),
                     int(H - H * (fillY_[std::size_t(i)] - look_.yMin) / (yMax_ - look_.yMin)));
      if (line_.isEmpty() || line_.back() != q) line_.push_back(q);
    }
    if (line_.isEmpty()) return;
    const QPointF a(MapX(AxisPosition(10)), MapY(0)), b(MapX(AxisPosition(20000)), MapY(0));
    const QColor grey(128, 128, 128, 30);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(line_.front());
    for (const QPoint& q : line_) path.lineTo(q);
    path.lineTo(a);
    path.lineTo(b);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (outlineClosing) {
      QPolygon outline = line_;
      outline << QPoint(int(a.x()), int(a.y())) << QPoint(int(b.x()), int(b.y()));
      p.setPen(QPen(grey, 0));
      p.drawPolyline(outline);
    } else {
      p.setPen(QPen(grey, 0));
      p.drawPolyline(line_);
    }
    p.fillPath(path, grey);
  }

  Look look_;
  double yMax_ = 18.0;
  double backgroundTop_ = std::nan("");
  std::vector<Curve> curves_;
  std::array<Marker, LMyFFTDrawPhase::kMarkerSlots> markers_{};
  CaptionState caption_;
  std::vector<double> fillY_;
  bool curveDisplay_ = false;
  std::vector<Drawn> atOnce_;
  std::size_t layerCurves_ = 0, changed_ = 0;
  bool layerValid_ = false;
  QImage background_, layer_, frame_;
  mutable QPolygon line_;
};

// The look of the scene's graph, for its anchor.
PlainGraph::Look LookOf(LMyFFTDrawPhase& g, std::initializer_list<double> tops) {
  PlainGraph::Look look;
  const TRect c = g.CurvePageRect(), x = g.XLabelPageRect(), y = g.YLabelPageRect();
  look.curve = QRect(c.Left, c.Top, c.Width(), c.Height());
  look.xLabels = QRect(x.Left, x.Top, x.Width(), x.Height());
  look.yLabels = QRect(y.Left, y.Top, y.Width(), y.Height());
  look.labelFont->Assign(g.AxisLabelFont());
  look.grid = g.GridColor();
  look.axis = g.AxisColor();
  look.xMin = g.XMin();
  look.xMax = g.XMax();
  look.yMin = g.YMin();
  look.horzGrid = g.NumHorzGrid();
  look.xLabelTexts = g.XAxisLabels();
  const double top = g.YMax();
  for (double t : tops) {
    g.SetYMax(t);
    look.yLabelTexts[t] = g.YAxisLabels();
  }
  g.SetYMax(top);
  return look;
}

// Pixels in which the two pictures differ (any channel), and a picture of where.
int DifferingPixels(const QImage& a, const QImage& b, QImage* where = nullptr) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return x.width() * x.height();
  if (where) *where = QImage(x.size(), QImage::Format_RGB32);
  int n = 0;
  for (int r = 0; r < x.height(); ++r) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int k = 0; k < x.width(); ++k) {
      const bool differs = (p[k] & 0xFFFFFF) != (q[k] & 0xFFFFFF);
      n += differs;
      if (where) where->setPixel(k, r, differs ? qRgb(255, 0, 0) : qRgb(qRed(p[k]) / 3, qGreen(p[k]) / 3, qBlue(p[k]) / 3));
    }
  }
  return n;
}

// The two pictures of a figure and its anchor, compared: the count is printed; beyond the
// tolerance the anchor does not draw what the figure draws and the benchmark stops.
bool SamePicture(benchmark::State& state, const char* what, QWidget& figure, QWidget& anchor) {
  const QImage a = figure.grab().toImage(), b = anchor.grab().toImage();
  QImage where;
  const int differing = DifferingPixels(a, b, &where);
  if (const char* dir = std::getenv("KOVA_BENCH_PICTURES")) {
    a.save(QStringLiteral("%1/%2-graph.png").arg(dir, what));
    b.save(QStringLiteral("%1/%2-anchor.png").arg(dir, what));
    where.save(QStringLiteral("%1/%2-differing.png").arg(dir, what));
  }
  const int total = a.width() * a.height();
  std::printf("%s: the anchor's picture differs from the graph's in %d of %d pixels (tolerance %d)\n", what, differing,
              total, kPictureTolerance);
  std::fflush(stdout);
  state.counters["differing_pixels"] = differing;
  if (differing > kPictureTolerance) {
    state.SkipWithError("the anchor does not draw the graph's picture");
    return false;
  }
  return true;
}

// Everything drawn again after the value range changed (every cache is out of date); the anchor
// draws its background, labels and curves again too.
void BM_FullRepaint(benchmark::State& state) {
  Scene s;
  PlainGraph plain(LookOf(*s.graph, {18.0, 18.5}), s.graph->size());
  if (!SamePicture(state, "full-repaint", *s.graph, plain)) return;
  bool figureFlip = false, anchorFlip = false;  // each side's own turn (the pair's order alternates)
  PairedTiming t;
  t.Run(
      state,
      [&] {
        figureFlip = !figureFlip;
        s.graph->SetAutoRedraw(false);
        s.graph->SetYMax(figureFlip ? 18.0 : 18.5);
        s.graph->SetAutoRedraw(true);  // Redraw: plots, labels, titles
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] {
        anchorFlip = !anchorFlip;
        plain.SetYMax(anchorFlip ? 18.0 : 18.5);
        benchmark::DoNotOptimize(plain.grab());
      });
  if (!SamePicture(state, "full-repaint-after", *s.graph, plain)) return;
  t.Report(state, 0, "plain QPainter widget, the same picture drawn again (no goal of its own)");
}
BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A repaint request with nothing changed (the control shown again, a size change back).
void BM_UnchangedRepaint(benchmark::State& state) {
  Scene s;
  PlainGraph plain(LookOf(*s.graph, {18.0}), s.graph->size());
  s.graph->Redraw();
  plain.Redraw();
  if (!SamePicture(state, "unchanged-repaint", *s.graph, plain)) return;
  PairedTiming t;
  t.Run(
      state,
      [&] {
        s.graph->Redraw();
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] {
        plain.Redraw();
        benchmark::DoNotOptimize(plain.grab());
      });
  t.Report(state, 0, "plain QPainter widget, the same picture from its background (no goal of its own)");
}
BENCHMARK(BM_UnchangedRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One band edit as a drag draws it, on the graph or on the anchor: the section and total
// computed, the total redrawn, its marker, the caption and the fill, presented.
void DragStep(Plot& plot, double gain) {
  ApplyPeqBand(plot, 1, gain, 400, 2.0, 0, false);
  plot.DrawTotal(4);
  plot.PlaceMarker(1, float(gain), kMarkerBand);
  plot.ShowBandDetail(0, 1, float(gain), 2.0f, true);
}

// A band edit's drawing. The anchor computes the same section and total and draws the same
// picture: its layer of the curves under the total, the total, the marker, caption and fill.
void BM_ChangedCurve(benchmark::State& state) {
  Scene s;
  PlainGraph plain(LookOf(*s.graph, {18.0}), s.graph->size());
  // Both as first shown, then one step of the drag.
  s.graph->grab();
  plain.grab();
  DragStep(*s.plot, -6.5);
  s.graph->UpdateCurvePage();
  DragStep(*plain.plot, -6.5);
  if (!SamePicture(state, "changed-curve", *s.graph, plain)) return;
  int figureStep = 0, anchorStep = 0;  // each side's own step (the pair's order alternates)
  PairedTiming t;
  t.Run(
      state,
      [&] {
        DragStep(*s.plot, -7.5 + (figureStep++ % 10));
        s.graph->UpdateCurvePage();
        benchmark::DoNotOptimize(s.graph->grab());
      },
      [&] {
        DragStep(*plain.plot, -7.5 + (anchorStep++ % 10));
        benchmark::DoNotOptimize(plain.grab());
      });
  if (!SamePicture(state, "changed-curve-after", *s.graph, plain)) return;
  t.Report(state, kChangedCurveGoal, "plain QPainter widget, the same picture");
}
BENCHMARK(BM_ChangedCurve)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
