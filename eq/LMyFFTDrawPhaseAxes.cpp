// The response graph: mapping values to pixels, ranges, the layout of the pages, axes, grid,
// ticks, labels and titles.
#include "eq/LMyFFTDrawPhase.h"
#include "eq/LMyFFTDrawPhaseDetail.h"
#include "kits/styled/GdipApi.h"
#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kova::eq {

using namespace graph_detail;

// ---------------------------------------------------------------- mapping and ranges

double LMyFFTDrawPhase::ScreenX(double x) const {
  // Maps a data x to a pixel column on the curve page. A linear axis scales (x - xMin_) over the
  // range onto the width. A log axis places log10(x) between logXMin_ and logXMax_: with logs 1..4
  // and W = 300, x = 100 lands at 300*(2-1)/3 = 100. A non-positive x is placed at
  // log10(xMin_*0.1), one decade below the minimum, so it falls left of the page.
  const double W = curvePage_.Width();
  if (xAxisFormat_ == FftEnums::Linear) return W * (x - xMin_) / (xMax_ - xMin_);
  const double b = x > 0 ? std::log10(x) : std::log10(xMin_ * 0.1);
  return W * (b - logXMin_) / (logXMax_ - logXMin_);
}

// Works like ScreenX but is flipped, because pixel rows grow downward: yMax_ maps to row 0 and
// yMin_ to row H. Example, linear -10..10 with H = 200: y = 5 gives 200 - 200*15/20 = 50.
double LMyFFTDrawPhase::ScreenY(double y) const {
  const double H = curvePage_.Height();
  if (yAxisFormat_ == FftEnums::Linear) return H - H * (y - yMin_) / (yMax_ - yMin_);
  const double b = y > 0 ? std::log10(y) : std::log10(yMin_ * 0.1);
  return H - H * (b - logYMin_) / (logYMax_ - logYMin_);
}

bool LMyFFTDrawPhase::SetPlotWidth(int w) {
  // The destination rectangle is saved and restored around SetBounds, so only the page width
  // changes and where it is shown stays the same. The call always returns true.
  const TRect d = curvePage_.DestRect;
  curvePage_.SetBounds(0, 0, w, curvePage_.Height());
  curvePage_.DestRect = d;
  return true;
}

void LMyFFTDrawPhase::CompareMaxMin() {
  // Widens a zero-width range so the mappings never divide by zero. A log axis gets one decade
  // above its minimum (min 5 gives max 50); a linear one gets a span of 1 (3..3 becomes 3..4).
  if (yMax_ == yMin_) yMax_ = yAxisFormat_ == FftEnums::Log ? yMin_ * 10 : yMax_ + 1;
  if (xMax_ == xMin_) xMax_ = xAxisFormat_ == FftEnums::Log ? xMin_ * 10 : xMax_ + 1;
}

void LMyFFTDrawPhase::CalculateLogMaxMin() {
  // A log axis cannot hold values at or below zero. A non-positive max becomes 10, and a
  // non-positive min becomes one decade (x) or two decades (y) under the max. Example for y: max 0
  // becomes 10, min becomes 0.1, and the logs become 1 and -1. Linear axes are left untouched.
  if (xAxisFormat_ == FftEnums::Log) {
    if (xMax_ <= 0) xMax_ = 10;
    if (xMin_ <= 0) xMin_ = xMax_ * 0.1;
    logXMax_ = std::log10(xMax_);
    logXMin_ = std::log10(xMin_);
  }
  if (yAxisFormat_ == FftEnums::Log) {
    if (yMax_ <= 0) yMax_ = 10;
    if (yMin_ <= 0) yMin_ = yMax_ * 0.01;
    logYMax_ = std::log10(yMax_);
    logYMin_ = std::log10(yMin_);
  }
}

void LMyFFTDrawPhase::SetXYMinMax(double xmin, double xmax, double ymin, double ymax) {
  xMin_ = xmin;
  xMax_ = xmax;
  yMin_ = ymin;
  yMax_ = ymax;
  // The fixed range is made valid for log axes and zero width, then curves and labels are redrawn
  // through RedrawStep.
  CalculateLogMaxMin();
  CompareMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

// The range of one axis over every plot (head plot's first value first); -1..1 with no plot.
void LMyFFTDrawPhase::FindRange(bool xAxis) {
  // These references alias whichever axis is being scanned, so one loop fills either min/max pair.
  double& mx = xAxis ? xMax_ : yMax_;
  double& mn = xAxis ? xMin_ : yMin_;
  const auto values = [xAxis](const TPlotListMember& m) -> const std::vector<double>& {
    return xAxis ? m.XValues : m.YValues;
  };
  // With no plot the range is -1..1; on a log axis CalculateLogMaxMin then turns the -1 into 0.1.
  if (plotList_.Empty()) {
    mx = 1;
    mn = -1;
  } else {
    const auto& head = *plotList_.Members().front();
    // Seeding with the head plot's first value keeps the result inside the data: values {3,7} and
    // {5} give 3..7. A head plot with no points seeds 0, so 0 stays in the range even when every
    // value is positive.
    mx = mn = head.NumPoints > 0 ? values(head)[0] : 0;
    for (const auto& m : plotList_.Members())
      for (double v : values(*m)) {
        if (v > mx) mx = v;
        if (v < mn) mn = v;
      }
  }
  // Zero width is widened before the log bounds are taken, so the cached logs match the widened
  // range.
  CompareMaxMin();
  CalculateLogMaxMin();
}

void LMyFFTDrawPhase::FindYMaxMin() {
  // Runs only with auto scale on; otherwise the range given to SetXYMinMax stays.
  if (yAutoScale_) FindRange(false);
}

void LMyFFTDrawPhase::FindXMaxMin() {
  if (xAutoScale_) FindRange(true);
}

void LMyFFTDrawPhase::ResizePaintPage() { Layout(); }

// Lays the pages out from the edges inward. The x labels and x title take room from the bottom,
// the y labels and y title from the left, and the plot title (or a fixed 10 pixels) from the top.
// The curve page gets what remains, minus a 10-pixel margin page on the right. left starts at -30
// and each shown y element adds its width to it.
void LMyFFTDrawPhase::Layout() {
  for (int repeat = 0;; ++repeat) {
    const int Wc = Width(), Hc = Height();
    int left = -30, bottom = Hc, xTitleTop = Hc, top = 0, yTitleWidth = 0, yTitleTextWidth = 0,
        yTitleTextHeight = 0;
    if (showXLabel_) {
      xLabelPage_.SetFont(axisLabelFont_.get());
      // The x label row reserves 1.2 text heights, measured on the label of xMin_ in the label
      // font.
      const int h = xLabelPage_.Measure()->TextHeight(FormatX(xMin_));
      bottom = static_cast<int>(bottom - 1.2 * h);
    }
    if (showXTitle_) {
      xTitlePage_.SetFont(axisTitleFont_.get());
      const int h = xTitlePage_.Measure()->TextHeight(xTitle_);
      // The x title reserves two text heights, and xTitleTop moves up by the same amount to mark
      // where the title page starts.
      bottom -= 2 * h;
      xTitleTop -= 2 * h;
    }
    if (showYLabel_) {
      yLabelPage_.SetFont(axisLabelFont_.get());
      int w = 0;
      const int precision = std::max(xLabelPrecision_, yLabelPrecision_);
      const int digits = std::max(xLabelDigits_, yLabelDigits_);
      TCanvas* measure = yLabelPage_.Measure();
      // The y label column is as wide as the widest label for a value scaled by every power of ten
      // from 10^-100 to 10^100. It uses the larger precision and digit settings of the two axes,
      // so the column width does not depend on the current range.
      for (int i = -100; i <= 100; ++i) {
        const QString t = QString::fromStdString(
            FormatFloat(3.141592653589793 * std::pow(10.0, i), ToFormat(xLabelFormat_), precision, digits));
        w = std::max(w, measure->TextWidth(t));
      }
      left += w + 4;
    }
    if (showYTitle_) {
      yTitleTextPage_.SetFont(axisTitleFont_.get());
      yTitlePage_.SetFont(axisTitleFont_.get());
      const int h = yTitlePage_.Measure()->TextHeight(yTitle_);
      // The y title strip is two text heights wide; yTitleTextPage_ is sized to the title text
      // itself.
      left += 2 * h;
      yTitleWidth += 2 * h;
      yTitleTextWidth = yTitlePage_.Measure()->TextWidth(yTitle_);
      yTitleTextHeight = h;
    }
    if (showPlotTitle_) {
      plotTitlePage_.SetFont(plotTitleFont_.get());
      top += 2 * plotTitlePage_.Measure()->TextHeight(plotTitle_);
    } else {
      top += 10;
    }
    if (showCoordinates_) {
      coordPage_.SetFont(mouseCoordFont_.get());
      int w = 0;
      TCanvas* measure = coordPage_.Measure();
      // The coordinate box fits the widest "x = " text over the same span of powers of ten, in the
      // y label format. It sits 5 pixels from the right edge, 4 below the top space, and is two
      // lines plus 10 pixels tall.
      for (int i = -100; i <= 100; ++i)
        w = std::max(w, measure->TextWidth(QStringLiteral("x = ") +
                                                       QString::fromStdString(FormatFloat(
                                                           3.141592653589793 * std::pow(10.0, i),
                                                           ToFormat(yLabelFormat_), yLabelPrecision_, yLabelDigits_))));
      const int boxHeight = 2 * coordPage_.Measure()->TextHeight(QStringLiteral("x = ")) + 10;
      coordPage_.SetBounds(Wc - w - 5, top + 4, Wc - 5, top + boxHeight + 2);
    }
    // Bounds are applied only when the curve page has positive height and the left column fits the
    // width; otherwise every page keeps its previous bounds.
    if (top < bottom && left < Wc) {
      curvePage_.SetBounds(left, top, Wc - 10, bottom);
      xLabelPage_.SetBounds(left, bottom, Wc - 10, xTitleTop);
      xTitlePage_.SetBounds(left, xTitleTop, Wc - 10, Hc);
      yLabelPage_.SetBounds(yTitleWidth, top, left, Hc);
      yTitlePage_.SetBounds(0, top, yTitleWidth, Hc);
      yTitleTextPage_.SetBounds(0, 0, yTitleTextWidth, yTitleTextHeight);
      plotTitlePage_.SetBounds(0, 0, Wc - 10, top);
      marginPage_.SetBounds(Wc - 10, 0, Wc, Hc);
    }
    bool again = false;
    // Running out of height hides the plot title, x labels and x title; running out of width hides
    // the y labels and y title. These flags stay off afterwards, and the loop lays out once more
    // without them.
    if (bottom < top) {
      showPlotTitle_ = showXLabel_ = showXTitle_ = false;
      again = true;
    }
    if (Wc < left) {
      showYLabel_ = showYTitle_ = false;
      again = true;
    }
    // Under 10 pixels even a bare plot area does not fit: stop after one repeat; the pages keep
    // their bounds.
    if (again && repeat == 0) continue;
    break;
  }
  // Markers are repositioned only after the curve page has its final size, because their pixels
  // come from ScreenX/ScreenY. laidOutSize_ records the size this layout was made for.
  for (int i = 0; i < kMarkerSlots; ++i) SetBlockPosition(ScreenX(blockX_[i]), ScreenY(blockY_[i]), i);
  laidOutSize_ = size();
}

// Hashes everything ScreenX and ScreenY read: the curve page size, the linear and log bounds and
// both axis formats. Setting the low bit means the key is never zero.
std::uint64_t LMyFFTDrawPhase::MappingKey() const {
  std::uint64_t h = 1469598103934665603ull;
  HashValue(h, curvePage_.Width());
  HashValue(h, curvePage_.Height());
  for (double v : {xMin_, xMax_, yMin_, yMax_, logXMin_, logXMax_, logYMin_, logYMax_}) HashValue(h, v);
  HashValue(h, int(xAxisFormat_));
  HashValue(h, int(yAxisFormat_));
  return h | 1;
}

// Extends the mapping key with everything the axis, grid and ticks read, including the FFT size
// and sample rate behind the frequency grid, and the background, axis and grid colours.
std::uint64_t LMyFFTDrawPhase::GridKey() const {
  std::uint64_t h = MappingKey();
  for (int v : {int(axisStyle_), int(showHorzGrid_), int(showVertGrid_), int(showHorzTicks_), int(showVertTicks_),
                numHorzGrid_, numVertGrid_, horzTickLength_, vertTickLength_, int(fftNumber_), int(sampleRate_)})
    HashValue(h, v);
  HashValue(h, Color());
  HashValue(h, axisColor_);
  HashValue(h, gridColor_);
  return h | 1;
}

// ---------------------------------------------------------------- axes, grid, ticks

void LMyFFTDrawPhase::DrawAxis() {
  // Draws on the curve page only while the control is showing.
  if (Showing()) DrawAxisOn(curvePage_.Canvas());
}
void LMyFFTDrawPhase::DrawGrid() {
  if (Showing()) DrawGridOn(curvePage_.Canvas());
}
void LMyFFTDrawPhase::DrawTicks() {
  if (Showing()) DrawTicksOn(curvePage_.Canvas());
}

void LMyFFTDrawPhase::DrawAxisOn(TCanvas* c) {
  if (!c) return;
  const int W = curvePage_.Width(), H = curvePage_.Height();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  // Both pen and brush take the axis colour before any style draws.
  c->Pen()->SetColor(axisColor_);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(axisColor_);
  // Centred axes run through data zero via ScreenX(0)/ScreenY(0). On a log axis zero maps one
  // decade below the minimum, so that line falls outside the page.
  const auto centered = [&] {
    if (yMax_ != yMin_) {
      const int y = TruncPixel(ScreenY(0));
      c->MoveTo(0, y);
      c->LineTo(W, y);
    }
    if (xMax_ != xMin_) {
      const int x = TruncPixel(ScreenX(0));
      c->MoveTo(x, 0);
      c->LineTo(x, H);
    }
  };
  switch (axisStyle_) {
    case FftEnums::Box: c->FrameRect(TRect(0, 0, W, H)); break;
    case FftEnums::Centered: centered(); break;
    case FftEnums::CenteredBox:
      c->FrameRect(TRect(0, 0, W, H));
      centered();
      break;
    case FftEnums::LB:
      // LB draws only the left and bottom edges; the bottom line is at H - 1 so it stays inside
      // the page.
      c->MoveTo(0, 0);
      c->LineTo(0, H - 1);
      c->LineTo(W, H - 1);
      break;
    default: break;
  }
}

namespace {
// 256 x 2^n: n = 0 gives 256 and n = 2 gives 1024. TopFrequency is 24000 x (r + 1): r = 1 gives
// 48000.
double AxisPoints(TFFTNumber n) { return 256.0 * std::pow(2.0, int(n)); }
double TopFrequency(TSampleRate r) { return 24000.0 * (int(r) + 1); }
}  // namespace

// Log axes: a line at every decade 10^d below the top and n lines between it and the next.
std::vector<double> LMyFFTDrawPhase::LogGridValues(double logMin, double logMax, int n) {
  // For each decade from floor(logMin) up to, but not including, logMax, emits the decade value
  // and n evenly spaced values toward the next decade. Example logMin 0.5, logMax 2, n 1: gives 1,
  // 5.5, 10, 55. Values below the range map to pixels off the page.
  std::vector<double> out;
  for (int d = int(std::floor(logMin)); d < logMax; ++d) {
    const double lo = std::pow(10.0, d), hi = std::pow(10.0, d + 1);
    for (int i = 0; i <= n; ++i) out.push_back(lo + i * (hi - lo) / (n + 1));
  }
  return out;
}

// The values of the horizontal grid lines (and ticks).
std::vector<double> LMyFFTDrawPhase::HorzGridValues() const {
  // A non-linear y axis uses the log grid. A linear one splits the range into numHorzGrid_ + 1
  // steps and keeps only the inner lines: 0..100 with 4 lines gives 20, 40, 60, 80.
  if (yAxisFormat_ != FftEnums::Linear) return LogGridValues(logYMin_, logYMax_, numHorzGrid_);
  std::vector<double> out;
  const double step = (yMax_ - yMin_) / (numHorzGrid_ + 1);
  for (int i = 1; i <= numHorzGrid_; ++i) out.push_back(yMin_ + i * step);
  return out;
}

// The frequency grid of a linear x axis: i x 10^a Hz (a = 1-14, i = 1-10) on the axis of
// FFTNuimber and SampleRate, with a flag for the decade lines (i = 1).
std::vector<std::pair<double, bool>> LMyFFTDrawPhase::FrequencyGrid() const {
  std::vector<std::pair<double, bool>> out;
  // Each frequency f becomes points * log10(f) / log10(top frequency), so a linear x axis in point
  // units is laid out like a log frequency axis. Example, 256 points and top 24000: 100 Hz gives
  // 256*2/4.380, about 116.9.
  const double points = AxisPoints(fftNumber_), top = std::log10(TopFrequency(sampleRate_));
  for (int a = 1; a <= 14; ++a)
    for (int i = 1; i <= 10; ++i) out.emplace_back(points * std::log10(i * std::pow(10.0, a)) / top, i == 1);
  return out;
}

void LMyFFTDrawPhase::DrawGridOn(TCanvas* c) {
  if (!c) return;
  const int W = curvePage_.Width(), H = curvePage_.Height();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);  // not whatever pen width drew last
  c->Pen()->SetColor(gridColor_);
  // Horizontal lines span the full page width at each value from HorzGridValues.
  if (showHorzGrid_)
    for (double v : HorzGridValues()) {
      const int y = TruncPixel(ScreenY(v));
      c->MoveTo(0, y);
      c->LineTo(W, y);
    }
  if (!showVertGrid_) return;
  // A linear x axis draws the frequency grid, with decade lines in the axis colour and the others
  // in the grid colour. A log x axis draws the decade grid with numVertGrid_ lines per decade.
  if (xAxisFormat_ == FftEnums::Linear) {
    for (const auto& [value, decade] : FrequencyGrid()) {
      const int x = TruncPixel(ScreenX(value));
      c->Pen()->SetColor(decade ? axisColor_ : gridColor_);
      if (x < -1 || x > W + 1) continue;  // outside the page: clipped away
      c->MoveTo(x, 0);
      c->LineTo(x, H);
    }
  } else {
    for (double v : LogGridValues(logXMin_, logXMax_, numVertGrid_)) {
      const int x = TruncPixel(ScreenX(v));
      c->MoveTo(x, 0);
      c->LineTo(x, H);
    }
  }
}

void LMyFFTDrawPhase::DrawTicksOn(TCanvas* c) {
  if (!c) return;
  const int H = curvePage_.Height();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(axisColor_);
  // Horizontal ticks stick out from the left edge at the same values as the horizontal grid lines.
  if (showHorzTicks_)
    for (double v : HorzGridValues()) {
      const int y = TruncPixel(ScreenY(v));
      c->MoveTo(0, y);
      c->LineTo(horzTickLength_, y);
    }
  if (!showVertTicks_) return;
  // Linear x: at the frequency grid, 2 pixels longer than the tick length; log x: at its grid.
  const bool linear = xAxisFormat_ == FftEnums::Linear;
  std::vector<double> xs;
  if (linear)
    for (const auto& g : FrequencyGrid()) xs.push_back(g.first);
  else
    xs = LogGridValues(logXMin_, logXMax_, numVertGrid_);
  // Vertical ticks rise from the bottom edge of the curve page.
  for (double v : xs) {
    const int x = TruncPixel(ScreenX(v));
    c->MoveTo(x, H);
    c->LineTo(x, H - vertTickLength_ - (linear ? 2 : 0));
  }
}

// ---------------------------------------------------------------- labels and titles

std::vector<LMyFFTDrawPhase::AxisLabel> LMyFFTDrawPhase::XAxisLabels() const {
  // log10 of 20 Hz, 100 Hz, 1 kHz, 10 kHz, 20 kHz, then 50 Hz, 200 Hz, 500 Hz, 2 kHz, 5 kHz.
  static constexpr double kLabels[] = {1.301029996, 2.0, 3.0, 4.0, 4.301029996,
                                       1.698970004, 2.301029996, 2.698970004, 3.301029996, 3.698970004};
  // A control 800 pixels or wider shows all ten labels; a narrower one shows only the first four.
  const int n = Width() >= 800 ? 10 : 4;
  const double points = AxisPoints(fftNumber_), top = std::log10(TopFrequency(sampleRate_));
  std::vector<AxisLabel> out;
  for (int k = 0; k < n; ++k) {
    const double L = kLabels[k];
    // Below 1000 the text is in Hz; from 1000 up it is the value divided by 1000 with a KHz
    // suffix, so 20000 formats 20. The position points * L / log10(top) uses the same scale as
    // FrequencyGrid.
    const double f = std::pow(10.0, L);
    out.push_back({f < 1000 ? FormatX(f) + QStringLiteral("Hz") : FormatX(f * 0.001) + QStringLiteral("KHz"),
                   points * L / top, AxisLabel::Centred});
  }
  return out;
}

std::vector<LMyFFTDrawPhase::AxisLabel> LMyFFTDrawPhase::YAxisLabels() const {
  std::vector<AxisLabel> out;
  // The plain graph has no unit or scale of its own: its values are always dB.
  const bool plain = variant_ == Variant::Plain;
  const double scale = plain ? 1.0 : yLabelScale_;
  const QString unit = plain ? QStringLiteral("dB") : yLabel_;
  // On a linear axis, the top label hangs from yMax_ and the bottom label sits on yMin_. Every
  // second inner grid line gets a centred label, and positive values get a plus sign. Only the
  // text is multiplied by scale; the positions are not. Example -30..30 with 5 lines: step 10,
  // centred labels at -10 and 10.
  if (yAxisFormat_ == FftEnums::Linear) {
    out.push_back({(yMax_ > 0 ? QStringLiteral("+") : QString()) + FormatY(yMax_ * scale) + unit, yMax_,
                   AxisLabel::Top});
    out.push_back({FormatY(yMin_ * scale) + unit, yMin_, AxisLabel::Bottom});
    // Every second grid line.
    const double step = (yMax_ - yMin_) / (numHorzGrid_ + 1);
    for (int k = 2; k <= numHorzGrid_; k += 2) {
      const double v = yMin_ + k * step;
      out.push_back({(v > 0 ? QStringLiteral("+") : QString()) + FormatY(k * step * scale + yMin_ * scale) +
                         unit,
                     v, AxisLabel::Centred});
    }
  } else {
    // On a log axis there is one centred label at each whole power of ten strictly inside the
    // range.
    for (int k = int(std::floor(logYMin_)) + 1; k < logYMax_; ++k)
      out.push_back({FormatY(std::pow(10.0, k * scale)) + unit, std::pow(10.0, k), AxisLabel::Centred});
  }
  return out;
}

void LMyFFTDrawPhase::DrawXAxisLabels() {
  if (!showXLabel_) return;
  // While hidden, this only sets pendingShow_ and draws nothing.
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  std::uint64_t key = MappingKey();
  // The width threshold is part of the key because it changes how many labels are drawn.
  HashValue(key, Width() >= 800);
  HashValue(key, xLabelPage_.DestRect);
  HashValue(key, int(xLabelFormat_));
  HashValue(key, xLabelPrecision_);
  HashValue(key, xLabelDigits_);
  HashValue(key, int(fftNumber_));
  HashValue(key, int(sampleRate_));
  HashValue(key, Color());
  HashFont(key, axisLabelFont_.get());
  key |= 1;
  // An unchanged key skips the redraw only while caching_ is on.
  if (caching_ && key == xLabelKey_) return;  // the page and the screen already show it
  xLabelKey_ = key;
  xLabelPage_.Clear(Color());
  xLabelPage_.SetFont(axisLabelFont_.get());
  TCanvas* c = xLabelPage_.Canvas();
  if (!c) return;
  c->SetBkMode(bmTransparent);
  for (const AxisLabel& l : XAxisLabels()) {
    const double x = ScreenX(l.value);
    // Each label is centred on its x pixel, one pixel below the top of the page.
    c->TextOut(TruncPixel(x - c->TextWidth(l.text) * 0.5), 1, l.text);
  }
  UpdatePaintPage(PageId::XLabel);
}

void LMyFFTDrawPhase::DrawYAxisLabels() {
  if (!showYLabel_) return;
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  std::uint64_t key = MappingKey();
  HashValue(key, yLabelPage_.DestRect);
  HashValue(key, int(yLabelFormat_));
  HashValue(key, yLabelPrecision_);
  HashValue(key, yLabelDigits_);
  HashValue(key, numHorzGrid_);
  HashValue(key, yLabelScale_);
  HashValue(key, Color());
  HashFont(key, axisLabelFont_.get());
  // The unit text is hashed by its raw characters, so changing the unit forces a redraw.
  HashMix(key, yLabel_.constData(), sizeof(QChar) * std::size_t(yLabel_.size()));
  key |= 1;
  if (caching_ && key == yLabelKey_) return;
  yLabelKey_ = key;
  yLabelPage_.Clear(Color());
  yLabelPage_.SetFont(axisLabelFont_.get());
  TCanvas* c = yLabelPage_.Canvas();
  if (!c) return;
  c->SetBkMode(bmTransparent);
  const int pageW = yLabelPage_.Width();
  for (const AxisLabel& l : YAxisLabels()) {
    // Top labels stay at row 0, bottom labels end on their value's row, and centred labels
    // straddle it. All labels are right-aligned 2 pixels in from the page edge.
    int y = 0;
    if (l.place == AxisLabel::Bottom) y = TruncPixel(ScreenY(l.value) - c->TextHeight(l.text));
    else if (l.place == AxisLabel::Centred) y = TruncPixel(ScreenY(l.value) - c->TextHeight(l.text) / 2);
    c->TextOut(pageW - c->TextWidth(l.text) - 2, y, l.text);
  }
  UpdatePaintPage(PageId::YLabel);
}

void LMyFFTDrawPhase::DrawTitles() {
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  // Titles have no key and are redrawn on every call. The plot title page is cleared and pushed to
  // the screen even when the title is hidden, which leaves a blank strip.
  plotTitlePage_.Clear(Color());
  if (showPlotTitle_ && plotTitlePage_.Canvas()) {
    plotTitlePage_.SetFont(plotTitleFont_.get());
    TCanvas* c = plotTitlePage_.Canvas();
    c->SetBkMode(bmTransparent);
    const int h = c->TextHeight(plotTitle_);
    // The plot title is centred over the curve page rather than the whole control, by adding the
    // curve page's left offset.
    c->TextOut((curvePage_.Width() - c->TextWidth(plotTitle_)) / 2 + curvePage_.DestRect.Left,
               plotTitlePage_.Height() - 3 * h / 2, plotTitle_);
  }
  UpdatePaintPage(PageId::PlotTitle);
  if (showXTitle_ && xTitlePage_.Canvas()) {
    xTitlePage_.Clear(Color());
    xTitlePage_.SetFont(axisTitleFont_.get());
    TCanvas* c = xTitlePage_.Canvas();
    c->SetBkMode(bmTransparent);
    const int h = c->TextHeight(xTitle_);
    c->TextOut((xTitlePage_.Width() - c->TextWidth(xTitle_)) / 2, xTitlePage_.Height() - 3 * h / 2, xTitle_);
    UpdatePaintPage(PageId::XTitle);
  }
  if (showYTitle_ && yTitlePage_.Canvas()) {
    yTitlePage_.Clear(Color());
    yTitleTextPage_.Clear(Color());
    yTitlePage_.SetFont(axisTitleFont_.get());
    yTitleTextPage_.SetFont(axisTitleFont_.get());
    TCanvas* c = yTitlePage_.Canvas();
    c->SetBkMode(bmTransparent);
    const int h = c->TextHeight(yTitle_);
    if (yTitleTextPage_.Canvas()) {
      yTitleTextPage_.Canvas()->SetBkMode(bmTransparent);
      yTitleTextPage_.Canvas()->TextOut(0, 0, yTitle_);
    }
    // The y title is drawn half a text height in and centred on the curve page height by the
    // title's text width.
    c->TextOut(h / 2, (curvePage_.Height() - c->TextWidth(yTitle_)) / 2, yTitle_);
    UpdatePaintPage(PageId::YTitle);
  }
  // The right margin page is cleared to the background colour and pushed on every call.
  marginPage_.Clear(Color());
  UpdatePaintPage(PageId::Margin);
}

}  // namespace kova::eq
