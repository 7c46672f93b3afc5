#include "eq/LMyFFTDrawPhase.h"

#include "kits/styled/GdipApi.h"
#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kova::eq {

namespace {

constexpr int kPixelLimit = 1 << 24;

// Truncation toward zero of a mapped value; NaN has no pixel, infinite and huge values are held
// far outside every band so that they count as outside and draw as a move.
bool ToPixel(double v, int& out) {
  if (std::isnan(v)) return false;
  if (v >= kPixelLimit) out = kPixelLimit;
  else if (v <= -kPixelLimit) out = -kPixelLimit;
  else out = static_cast<int>(v);
  return true;
}

int TruncPixel(double v) {
  int p = 0;
  return ToPixel(v, p) ? p : -kPixelLimit;
}

void HashMix(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
template <class T>
void HashValue(std::uint64_t& h, const T& v) {
  HashMix(h, &v, sizeof v);
}
void HashFont(std::uint64_t& h, const TFont* f) {
  HashValue(h, f->Height());
  HashValue(h, f->Color());
  HashValue(h, int(f->Style()));
  const QString& n = f->Name();
  HashMix(h, n.constData(), sizeof(QChar) * std::size_t(n.size()));
}

FloatTextFormat ToFormat(TStringFloatFormat f) { return static_cast<FloatTextFormat>(int(f)); }

// Copies src into dst with its top left at (x, y), clipped to dst.
void CopyPixels(const QImage& src, QImage& dst, int x, int y) {
  if (src.isNull() || dst.isNull()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst.width(), x + src.width()), y1 = std::min(dst.height(), y + src.height());
  if (x0 >= x1 || y0 >= y1) return;
  uchar* bits = dst.bits();
  const qsizetype stride = dst.bytesPerLine();
  for (int row = y0; row < y1; ++row)
    std::memcpy(bits + row * stride + x0 * 4, src.constScanLine(row - y) + (x0 - x) * 4, std::size_t(x1 - x0) * 4);
}

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// One-pixel lines through the points (each line's end point left out, the last one drawn),
// offset by `at`, blended into an RGB32 picture in grey `level` with opacity alpha/255; a pixel
// that several lines cross is blended once.
void BlendPolyline(QImage& img, const std::vector<QPoint>& pts, QPoint at, QRect clip, int alpha, int level) {
  const int W = img.width(), H = img.height();
  clip = clip.intersected(QRect(0, 0, W, H));
  if (pts.empty() || W <= 0 || H <= 0) return;
  static thread_local std::vector<std::uint8_t> seen;
  static thread_local std::vector<std::uint32_t> touched;
  // The marks are cleared after use, so the buffer is cleared in full only when it grows.
  if (seen.size() < std::size_t(W) * std::size_t(H)) seen.assign(std::size_t(W) * std::size_t(H), 0);
  touched.clear();
  auto mark = [&](int x, int y) {
    if (!clip.contains(x, y)) return;
    std::uint8_t& s = seen[std::size_t(y) * std::size_t(W) + std::size_t(x)];
    if (!s) {
      s = 1;
      touched.push_back(std::uint32_t(y) * std::uint32_t(W) + std::uint32_t(x));
    }
  };
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    int x0 = pts[i].x() + at.x(), y0 = pts[i].y() + at.y();
    const int x1 = pts[i + 1].x() + at.x(), y1 = pts[i + 1].y() + at.y();
    // Clip far-away lines to a band around the picture before walking them.
    if ((x0 < -1 && x1 < -1) || (x0 > W && x1 > W) || (y0 < -1 && y1 < -1) || (y0 > H && y1 > H)) continue;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    if (dx > 4 * (W + H) || -dy > 4 * (W + H)) continue;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
      mark(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  mark(pts.back().x() + at.x(), pts.back().y() + at.y());
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  for (std::uint32_t k : touched) {
    QRgb& px = reinterpret_cast<QRgb*>(bits + qsizetype(k / std::uint32_t(W)) * stride)[k % std::uint32_t(W)];
    const auto blend = [&](int d) { return (level * alpha + d * (255 - alpha) + 127) / 255; };
    px = qRgb(blend(qRed(px)), blend(qGreen(px)), blend(qBlue(px)));
    seen[k] = 0;
  }
}

// Clips the segment a-b to the rectangle [lo, hi] (Liang-Barsky); false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lox, double loy, double hix, double hiy) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lox, hix - x0, y0 - loy, hiy - y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  x1 = nx1;
  y1 = ny1;
  return true;
}

// A line of pen width 2 from a to b, written straight into an RGB32 picture: a 2 x 2 pixel pen
// (the four pixels around each point of the line through the pixel corners) moved along the
// line's steps. A line reaching far outside is first cut to the picture.
void WideSegment(QImage& img, QPoint a, QPoint b, QRgb colour) {
  const int W = img.width(), H = img.height();
  int x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
  if ((x0 < 0 && x1 < 0) || (x0 > W && x1 > W) || (y0 < 0 && y1 < 0) || (y0 > H && y1 > H)) return;
  const int margin = 2;
  if (x0 < -margin || x0 > W + margin || y0 < -margin || y0 > H + margin || x1 < -margin || x1 > W + margin ||
      y1 < -margin || y1 > H + margin) {
    double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
    if (!ClipSegment(fx0, fy0, fx1, fy1, -margin, -margin, W + margin, H + margin)) return;
    x0 = int(std::lround(fx0));
    y0 = int(std::lround(fy0));
    x1 = int(std::lround(fx1));
    y1 = int(std::lround(fy1));
  }
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  auto stamp = [&](int x, int y) {
    for (int yy = y - 1; yy <= y; ++yy) {
      if (yy < 0 || yy >= H) continue;
      QRgb* row = reinterpret_cast<QRgb*>(bits + yy * stride);
      if (x - 1 >= 0 && x - 1 < W) row[x - 1] = colour;
      if (x >= 0 && x < W) row[x] = colour;
    }
  };
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    stamp(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- TPlotList

TPlotList::TPlotList(const TPlotList& other) { AssignCopyOf(other); }

void TPlotList::AssignCopyOf(const TPlotList& other) {
  members_.clear();
  for (const auto& m : other.members_) {
    auto copy = std::make_unique<TPlotListMember>();
    copy->XValues = m->XValues;
    copy->YValues = m->YValues;
    copy->MemberColor = m->MemberColor;
    copy->MemberStyle = m->MemberStyle;
    copy->NumPoints = m->NumPoints;
    copy->MemberId = m->MemberId;
    members_.insert(members_.begin(), std::move(copy));
  }
}

bool TPlotList::AddOrReplace(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  n = std::max(0, n);
  if (TPlotListMember* m = Find(id)) {
    m->XValues.assign(x, x + n);
    m->YValues.assign(y, y + n);
    m->NumPoints = n;
    return true;
  }
  auto m = std::make_unique<TPlotListMember>();
  m->XValues.assign(x, x + n);
  m->YValues.assign(y, y + n);
  m->NumPoints = n;
  m->MemberColor = colour;
  m->MemberStyle = style;
  m->MemberId = id;
  members_.insert(members_.begin(), std::move(m));
  return false;
}

TPlotListMember* TPlotList::Find(int id) {
  for (auto& m : members_)
    if (m->MemberId == id) return m.get();
  return nullptr;
}

const TPlotListMember* TPlotList::Find(int id) const {
  for (const auto& m : members_)
    if (m->MemberId == id) return m.get();
  return nullptr;
}

bool TPlotList::Remove(int id) {
  for (auto it = members_.begin(); it != members_.end(); ++it)
    if ((*it)->MemberId == id) {
      members_.erase(it);
      return true;
    }
  return false;
}

void TPlotList::Append(const TPlotList& other) {
  for (const auto& m : other.members_)
    AddOrReplace(m->XValues.data(), m->YValues.data(), m->NumPoints, m->MemberId, m->MemberColor, m->MemberStyle);
}

// ---------------------------------------------------------------- TPaintPage

TPaintPage::TPaintPage()
    : canvas_(std::make_unique<TCanvas>(&Bitmap)), font_(std::make_unique<TFont>()) {}

void TPaintPage::SetBounds(int left, int top, int right, int bottom) {
  const int w = std::max(0, right - left), h = std::max(0, bottom - top);
  if (w != Bitmap.width() || h != Bitmap.height()) {
    canvas_.reset();
    Bitmap = w > 0 && h > 0 ? QImage(w, h, QImage::Format_RGB32) : QImage();
    if (!Bitmap.isNull()) Bitmap.fill(Qt::white);
    canvas_ = std::make_unique<TCanvas>(&Bitmap);
    canvas_->SetFont(font_.get());
  }
  SourceRect = TRect(0, 0, w, h);
  DestRect = TRect(left, top, right, bottom);
}

void TPaintPage::Clear(TColor colour) {
  if (!canvas_) return;
  canvas_->Brush()->SetStyle(bsSolid);
  canvas_->Brush()->SetColor(colour);
  canvas_->FillRect(SourceRect);
}

void TPaintPage::SetFont(const TFont* font) {
  font_->Assign(font);
  if (canvas_) canvas_->SetFont(font);
}

// ---------------------------------------------------------------- construction

LMyFFTDrawPhase::LMyFFTDrawPhase(IComponent* owner, QWidget* parent)
    : LMyFFTDrawPhase(owner, parent, Variant::Phase) {}

LMyFFTDrawPhase::LMyFFTDrawPhase(IComponent* owner, QWidget* parent, Variant variant)
    : TCustomControl(owner, parent),
      plotTitleFont_(std::make_unique<TGraphTitleFont>()),
      axisTitleFont_(std::make_unique<TGraphTitleFont>()),
      axisLabelFont_(std::make_unique<TGraphLabelFont>()),
      mouseCoordFont_(std::make_unique<TGraphTitleFont>()) {
  // Pages start empty; the first layout gives them their bounds.
  for (TPaintPage* p : {&curvePage_, &xLabelPage_, &yLabelPage_, &plotTitlePage_, &xTitlePage_, &yTitlePage_,
                        &marginPage_, &yTitleTextPage_, &coordPage_})
    p->SetBounds(0, 0, 0, 0);
  variant_ = variant;
  SetColor(clBlack);
  SetBounds(Left(), Top(), 500, 250);
  // The framework reports moves without a button too (hover and the coordinate box read them).
  setMouseTracking(true);
}

LMyFFTDrawPhase::~LMyFFTDrawPhase() = default;

void LMyFFTDrawPhase::Change() { onChange_(this); }

// ---------------------------------------------------------------- properties

void LMyFFTDrawPhase::RedrawStep(void (LMyFFTDrawPhase::*step)()) {
  if (autoRedraw_) (this->*step)();
}

template <class T>
void LMyFFTDrawPhase::Store(T& field, T v, void (LMyFFTDrawPhase::*then)()) {
  field = v;
  (this->*then)();
}
void LMyFFTDrawPhase::RelabelX() { SetShowXLabel(showXLabel_); }
void LMyFFTDrawPhase::RelabelY() { SetShowYLabel(showYLabel_); }
void LMyFFTDrawPhase::BoundsChanged() {
  CompareMaxMin();
  CalculateLogMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::RedrawPlots() { RedrawStep(&LMyFFTDrawPhase::DrawAllPlots); }
void LMyFFTDrawPhase::LayoutAndRedraw() {
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::SetAutoRedraw(bool v) {
  autoRedraw_ = v;
  if (v) Redraw();
}

void LMyFFTDrawPhase::SetAxisColor(TColor v) {
  axisColor_ = v;
  if (Showing()) DrawAxisOn(curvePage_.Canvas());
}

void LMyFFTDrawPhase::SetAxisStyle(TMyAxisStyle v) {
  axisStyle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::ApplyLogFormat(bool xAxis) {
  double& mx = xAxis ? xMax_ : yMax_;
  double& mn = xAxis ? xMin_ : yMin_;
  if (mx <= 0) {
    mx = 10;
    mn = 1;
  } else if (mn <= 0) {
    mn = mx * 0.1;
  }
  (xAxis ? logXMax_ : logYMax_) = std::log10(mx);
  (xAxis ? logXMin_ : logYMin_) = std::log10(mn);
}

void LMyFFTDrawPhase::SetYAxisFormat(TMyAxisFormat v) {
  yAxisFormat_ = v;
  FindYMaxMin();
  if (v == FftEnums::Log) ApplyLogFormat(false);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetXAxisFormat(TMyAxisFormat v) {
  xAxisFormat_ = v;
  FindXMaxMin();
  if (v == FftEnums::Log) ApplyLogFormat(true);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYLabelFormat(TStringFloatFormat v) { Store(yLabelFormat_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelFormat(TStringFloatFormat v) { Store(xLabelFormat_, v, &LMyFFTDrawPhase::RelabelX); }
void LMyFFTDrawPhase::SetYLabelPrecision(int v) { Store(yLabelPrecision_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelPrecision(int v) { Store(xLabelPrecision_, v, &LMyFFTDrawPhase::RelabelX); }
void LMyFFTDrawPhase::SetYLabelDigits(int v) { Store(yLabelDigits_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelDigits(int v) { Store(xLabelDigits_, v, &LMyFFTDrawPhase::RelabelX); }

void LMyFFTDrawPhase::SetShowXLabel(bool v) { Store(showXLabel_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }

void LMyFFTDrawPhase::SetShowYLabel(bool v) { Store(showYLabel_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }

void LMyFFTDrawPhase::SetShowCoordinates(bool v) {
  showCoordinates_ = v;
  if (Showing() && autoRedraw_) {
    coordPage_.Clear(Color());
    UpdatePaintPage(PageId::Coord);
    DrawAllPlots();
  }
}

void LMyFFTDrawPhase::SetYAutoScale(bool v) {
  yAutoScale_ = v;
  FindYMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetXAutoScale(bool v) {
  xAutoScale_ = v;
  FindXMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYLabelScale(double v) {
  yLabelScale_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYMax(double v) { Store(yMax_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetYMin(double v) { Store(yMin_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetXMax(double v) { Store(xMax_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetXMin(double v) { Store(xMin_, v, &LMyFFTDrawPhase::BoundsChanged); }

void LMyFFTDrawPhase::SetPointSize(int v) {
  pointSize_ = std::clamp(v, 1, 10);
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}

void LMyFFTDrawPhase::SetShowHorzGrid(bool v) { Store(showHorzGrid_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowVertGrid(bool v) { Store(showVertGrid_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowHorzTicks(bool v) { Store(showHorzTicks_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowVertTicks(bool v) { Store(showVertTicks_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetHorzTickLength(int v) {
  horzTickLength_ = std::clamp(v, 0, std::max(0, Width()));
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}
void LMyFFTDrawPhase::SetVertTickLength(int v) {
  vertTickLength_ = std::clamp(v, 0, std::max(0, Height()));
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}
void LMyFFTDrawPhase::SetNumHorzGrid(int v) {
  numHorzGrid_ = std::max(0, v);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetNumVertGrid(int v) {
  numVertGrid_ = std::max(0, v);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetGridColor(TColor v) {
  gridColor_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}

void LMyFFTDrawPhase::SetShowXTitle(bool v) { Store(showXTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetShowYTitle(bool v) { Store(showYTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetShowPlotTitle(bool v) { Store(showPlotTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetXTitle(const QString& v) {
  xTitle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}
void LMyFFTDrawPhase::SetYTitle(const QString& v) {
  yTitle_ = v;
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}
void LMyFFTDrawPhase::SetYLabel(const QString& v) {
  yLabel_ = v;
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetPlotTitle(const QString& v) {
  plotTitle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}

// A font setter: the font takes f's attributes, the pages that draw with it take the font, and
// the page sizes follow before the given redraw step.
template <class... Pages>
void LMyFFTDrawPhase::FontChanged(TFont& font, TFont* f, void (LMyFFTDrawPhase::*step)(), Pages&... pages) {
  font.Assign(f);
  (pages.SetFont(&font), ...);
  ResizePaintPage();
  RedrawStep(step);
}

void LMyFFTDrawPhase::SetPlotTitleFont(TFont* f) {
  FontChanged(*plotTitleFont_, f, &LMyFFTDrawPhase::Redraw, plotTitlePage_);
}
void LMyFFTDrawPhase::SetAxisTitleFont(TFont* f) {
  FontChanged(*axisTitleFont_, f, &LMyFFTDrawPhase::Redraw, xTitlePage_, yTitlePage_);
}
void LMyFFTDrawPhase::SetAxisLabelFont(TFont* f) {
  FontChanged(*axisLabelFont_, f, &LMyFFTDrawPhase::Redraw, xLabelPage_, yLabelPage_);
}
void LMyFFTDrawPhase::SetMouseCoordFont(TFont* f) {
  FontChanged(*mouseCoordFont_, f, &LMyFFTDrawPhase::DrawPlotsAndLabels, coordPage_);
}

void LMyFFTDrawPhase::SetCaching(bool on) {
  caching_ = on;
  gridLayerKey_ = plotLayerKey_ = xLabelKey_ = yLabelKey_ = 0;
  plotLayerMembers_.clear();
}

// ---------------------------------------------------------------- plots

void LMyFFTDrawPhase::AfterPlotChange() {
  FindXMaxMin();
  FindYMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate);
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  std::vector<double> x(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) x[i] = i;
  return FFTDraw(x.data(), y, n, id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  const bool existed = plotList_.AddOrReplace(x, y, n, id, colour, style);
  plotList_.Find(id)->Version = nextVersion_++;
  AfterPlotChange();
  return existed;
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, double xmin, double xmax, int id, TColor colour,
                              TMyPlotStyle style) {
  std::vector<double> x(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) x[i] = xmin + i * (xmax - xmin) / (n - 1);
  return FFTDraw(x.data(), y, n, id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, int id, ColorRef colour, int style) {
  return FFTDraw(y, n, id, TColorOf(colour), style);
}

bool LMyFFTDrawPhase::RemovePlot(int id) {
  if (!plotList_.Remove(id)) return false;
  AfterPlotChange();
  return true;
}

bool LMyFFTDrawPhase::SetPlotColor(TColor colour, int id) {
  TPlotListMember* m = plotList_.Find(id);
  if (!m) return false;
  m->MemberColor = colour;
  m->Version = nextVersion_++;
  if (Showing()) DrawOnePlot(*m, curvePage_.Canvas());
  RedrawScreen();
  return true;
}

bool LMyFFTDrawPhase::SetPlotStyle(TMyPlotStyle style, int id) {
  TPlotListMember* m = plotList_.Find(id);
  if (!m) return false;
  m->MemberStyle = style;
  m->Version = nextVersion_++;
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
  return true;
}

bool LMyFFTDrawPhase::GetPlotStyle(TMyPlotStyle& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->MemberStyle;
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotColor(TColor& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->MemberColor;
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotNumPoints(int& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->NumPoints;
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotX(double* out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) std::copy(m->XValues.begin(), m->XValues.end(), out);
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotY(double* out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) std::copy(m->YValues.begin(), m->YValues.end(), out);
  return m != nullptr;
}

void LMyFFTDrawPhase::AssignPlotProperties(const LMyFFTDrawPhase* o) {
  autoRedraw_ = o->autoRedraw_;
  axisColor_ = o->axisColor_;
  axisStyle_ = o->axisStyle_;
  xAxisFormat_ = o->xAxisFormat_;
  yAxisFormat_ = o->yAxisFormat_;
  showXLabel_ = o->showXLabel_;
  showYLabel_ = o->showYLabel_;
  showCoordinates_ = o->showCoordinates_;
  yAutoScale_ = o->yAutoScale_;
  xAutoScale_ = o->xAutoScale_;
  yLabelScale_ = o->yLabelScale_;
  yMax_ = o->yMax_;
  yMin_ = o->yMin_;
  xMax_ = o->xMax_;
  xMin_ = o->xMin_;
  xLabelPrecision_ = o->xLabelPrecision_;
  yLabelPrecision_ = o->yLabelPrecision_;
  xLabelDigits_ = o->xLabelDigits_;
  yLabelDigits_ = o->yLabelDigits_;
  yLabelFormat_ = o->yLabelFormat_;
  xLabelFormat_ = o->xLabelFormat_;
  pointSize_ = o->pointSize_;
  showVertGrid_ = o->showVertGrid_;
  showHorzGrid_ = o->showHorzGrid_;
  showVertTicks_ = o->showVertTicks_;
  showHorzTicks_ = o->showHorzTicks_;
  vertTickLength_ = o->vertTickLength_;
  horzTickLength_ = o->horzTickLength_;
  numHorzGrid_ = o->numHorzGrid_;
  numVertGrid_ = o->numVertGrid_;
  gridColor_ = o->gridColor_;
  mouseControl_ = o->mouseControl_;
  showXTitle_ = o->showXTitle_;
  showYTitle_ = o->showYTitle_;
  showPlotTitle_ = o->showPlotTitle_;
  xTitle_ = o->xTitle_;
  yTitle_ = o->yTitle_;
  yLabel_ = o->yLabel_;
  plotTitle_ = o->plotTitle_;
  plotTitleFont_->Assign(o->plotTitleFont_.get());
  axisTitleFont_->Assign(o->axisTitleFont_.get());
  axisLabelFont_->Assign(o->axisLabelFont_.get());
  mouseCoordFont_->Assign(o->mouseCoordFont_.get());
  fftNumber_ = o->fftNumber_;
  logXMin_ = o->logXMin_;
  logXMax_ = o->logXMax_;
  logYMin_ = o->logYMin_;
  logYMax_ = o->logYMax_;
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::AssignPlotData(const LMyFFTDrawPhase* other) {
  plotList_.AssignCopyOf(other->plotList_);
  PlotListReplaced();
}

void LMyFFTDrawPhase::AppendPlotData(const LMyFFTDrawPhase* other) {
  plotList_.Append(other->plotList_);
  PlotListReplaced();
}

// After the plot list took another graph's plots: every plot drawn anew, ranges and page from it.
void LMyFFTDrawPhase::PlotListReplaced() {
  for (const auto& m : plotList_.Members()) m->Version = nextVersion_++;
  FindXMaxMin();
  FindYMaxMin();
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::AssignPlot(const LMyFFTDrawPhase* other) {
  plotList_.AssignCopyOf(other->plotList_);
  for (const auto& m : plotList_.Members()) m->Version = nextVersion_++;
  AssignPlotProperties(other);
  FindXMaxMin();
  FindYMaxMin();
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

// ---------------------------------------------------------------- mapping and ranges

double LMyFFTDrawPhase::ScreenX(double x) const {
  const double W = curvePage_.Width();
  if (xAxisFormat_ == FftEnums::Linear) return W * (x - xMin_) / (xMax_ - xMin_);
  const double b = x > 0 ? std::log10(x) : std::log10(xMin_ * 0.1);
  return W * (b - logXMin_) / (logXMax_ - logXMin_);
}

double LMyFFTDrawPhase::ScreenY(double y) const {
  const double H = curvePage_.Height();
  if (yAxisFormat_ == FftEnums::Linear) return H - H * (y - yMin_) / (yMax_ - yMin_);
  const double b = y > 0 ? std::log10(y) : std::log10(yMin_ * 0.1);
  return H - H * (b - logYMin_) / (logYMax_ - logYMin_);
}

bool LMyFFTDrawPhase::SetPlotWidth(int w) {
  const TRect d = curvePage_.DestRect;
  curvePage_.SetBounds(0, 0, w, curvePage_.Height());
  curvePage_.DestRect = d;
  return true;
}

void LMyFFTDrawPhase::CompareMaxMin() {
  if (yMax_ == yMin_) yMax_ = yAxisFormat_ == FftEnums::Log ? yMin_ * 10 : yMax_ + 1;
  if (xMax_ == xMin_) xMax_ = xAxisFormat_ == FftEnums::Log ? xMin_ * 10 : xMax_ + 1;
}

void LMyFFTDrawPhase::CalculateLogMaxMin() {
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
  CalculateLogMaxMin();
  CompareMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

// The range of one axis over every plot (head plot's first value first); -1..1 with no plot.
void LMyFFTDrawPhase::FindRange(bool xAxis) {
  double& mx = xAxis ? xMax_ : yMax_;
  double& mn = xAxis ? xMin_ : yMin_;
  const auto values = [xAxis](const TPlotListMember& m) -> const std::vector<double>& {
    return xAxis ? m.XValues : m.YValues;
  };
  if (plotList_.Empty()) {
    mx = 1;
    mn = -1;
  } else {
    const auto& head = *plotList_.Members().front();
    mx = mn = head.NumPoints > 0 ? values(head)[0] : 0;
    for (const auto& m : plotList_.Members())
      for (double v : values(*m)) {
        if (v > mx) mx = v;
        if (v < mn) mn = v;
      }
  }
  CompareMaxMin();
  CalculateLogMaxMin();
}

void LMyFFTDrawPhase::FindYMaxMin() {
  if (yAutoScale_) FindRange(false);
}

void LMyFFTDrawPhase::FindXMaxMin() {
  if (xAutoScale_) FindRange(true);
}

// ---------------------------------------------------------------- pages and layout

TPaintPage& LMyFFTDrawPhase::Page(PageId id) {
  switch (id) {
    case PageId::Curve: return curvePage_;
    case PageId::XLabel: return xLabelPage_;
    case PageId::YLabel: return yLabelPage_;
    case PageId::PlotTitle: return plotTitlePage_;
    case PageId::XTitle: return xTitlePage_;
    case PageId::YTitle: return yTitlePage_;
    case PageId::Margin: return marginPage_;
    case PageId::YTitleText: return yTitleTextPage_;
    case PageId::Coord: return coordPage_;
  }
  return curvePage_;
}

bool LMyFFTDrawPhase::Showing() const { return isVisible(); }

QString LMyFFTDrawPhase::FormatX(double v) const {
  return QString::fromStdString(FormatFloat(v, ToFormat(xLabelFormat_), xLabelPrecision_, xLabelDigits_));
}
QString LMyFFTDrawPhase::FormatY(double v) const {
  return QString::fromStdString(FormatFloat(v, ToFormat(yLabelFormat_), yLabelPrecision_, yLabelDigits_));
}

void LMyFFTDrawPhase::ResizePaintPage() { Layout(); }

void LMyFFTDrawPhase::Layout() {
  for (int repeat = 0;; ++repeat) {
    const int Wc = Width(), Hc = Height();
    int left = -30, bottom = Hc, xTitleTop = Hc, top = 0, yTitleWidth = 0, yTitleTextWidth = 0,
        yTitleTextHeight = 0;
    if (showXLabel_) {
      xLabelPage_.SetFont(axisLabelFont_.get());
      const int h = xLabelPage_.Canvas()->TextHeight(FormatX(xMin_));
      bottom = static_cast<int>(bottom - 1.2 * h);
    }
    if (showXTitle_) {
      xTitlePage_.SetFont(axisTitleFont_.get());
      const int h = xTitlePage_.Canvas()->TextHeight(xTitle_);
      bottom -= 2 * h;
      xTitleTop -= 2 * h;
    }
    if (showYLabel_) {
      yLabelPage_.SetFont(axisLabelFont_.get());
      int w = 0;
      const int precision = std::max(xLabelPrecision_, yLabelPrecision_);
      const int digits = std::max(xLabelDigits_, yLabelDigits_);
      for (int i = -100; i <= 100; ++i) {
        const QString t = QString::fromStdString(
            FormatFloat(3.141592653589793 * std::pow(10.0, i), ToFormat(xLabelFormat_), precision, digits));
        w = std::max(w, yLabelPage_.Canvas()->TextWidth(t));
      }
      left += w + 4;
    }
    if (showYTitle_) {
      yTitleTextPage_.SetFont(axisTitleFont_.get());
      yTitlePage_.SetFont(axisTitleFont_.get());
      const int h = yTitlePage_.Canvas()->TextHeight(yTitle_);
      left += 2 * h;
      yTitleWidth += 2 * h;
      yTitleTextWidth = yTitlePage_.Canvas()->TextWidth(yTitle_);
      yTitleTextHeight = h;
    }
    if (showPlotTitle_) {
      plotTitlePage_.SetFont(plotTitleFont_.get());
      top += 2 * plotTitlePage_.Canvas()->TextHeight(plotTitle_);
    } else {
      top += 10;
    }
    if (showCoordinates_) {
      coordPage_.SetFont(mouseCoordFont_.get());
      int w = 0;
      for (int i = -100; i <= 100; ++i)
        w = std::max(w, coordPage_.Canvas()->TextWidth(QStringLiteral("x = ") +
                                                       QString::fromStdString(FormatFloat(
                                                           3.141592653589793 * std::pow(10.0, i),
                                                           ToFormat(yLabelFormat_), yLabelPrecision_, yLabelDigits_))));
      const int boxHeight = 2 * coordPage_.Canvas()->TextHeight(QStringLiteral("x = ")) + 10;
      coordPage_.SetBounds(Wc - w - 5, top + 4, Wc - 5, top + boxHeight + 2);
    }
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
  for (int i = 0; i < kMarkerSlots; ++i) SetBlockPosition(ScreenX(blockX_[i]), ScreenY(blockY_[i]), i);
  EnsureScreen();
}

void LMyFFTDrawPhase::EnsureScreen() {
  if (screen_.size() == size()) return;
  screen_ = QImage(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
  screen_.fill(QColor(Color() & 0xFF, (Color() >> 8) & 0xFF, (Color() >> 16) & 0xFF));
}

void LMyFFTDrawPhase::UpdatePaintPage(PageId id) {
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  TPaintPage& page = Page(id);
  if (page.Bitmap.isNull()) return;
  EnsureScreen();
  CopyPixels(page.Bitmap, screen_, page.DestRect.Left, page.DestRect.Top);
  if (id == PageId::Curve) {
    // The repaint layers go onto the presented copy of the plot area, never into the base.
    TCanvas c(&screen_);
    c.SetWindowOrg(-page.DestRect.Left, -page.DestRect.Top);
    c.SetClipRect(page.SourceRect);
    BlockPaint(&c);
    if (lineOn_) LinePaint(&c);
    TextPaint(&c);
    CuveDisplayPaint(&c);
  }
  // Inside a paint of the whole graph the image is presented right after.
  if (!inPaintEvent_) update(QRect(page.DestRect.Left, page.DestRect.Top, page.Width(), page.Height()));
}

const QImage& LMyFFTDrawPhase::PresentedImage() {
  RunPendingPaintGraph();
  return screen_;
}

void LMyFFTDrawPhase::LayoutIfResized() {
  if (Width() == lastWidth_ && Height() == lastHeight_ && screen_.size() == size()) return;
  lastWidth_ = Width();
  lastHeight_ = Height();
  ResizePaintPage();
}

// The layout follows the size at once (positions and sizes read from the graph stay right); the
// drawing waits for the next paint or input.
void LMyFFTDrawPhase::RequestPaintGraph() {
  if (!Showing()) return;
  LayoutIfResized();
  paintGraphPending_ = true;
  update();
}

void LMyFFTDrawPhase::RunPendingPaintGraph() {
  if (paintGraphPending_) GuardedCall([this] { PaintGraph(); });
}

bool LMyFFTDrawPhase::event(QEvent* e) {
  // Input works on the drawing the user sees: it is brought up to date first.
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      RunPendingPaintGraph();
      break;
    default:
      break;
  }
  return TCustomControl::event(e);
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent* e) {
  // A paint of the whole graph presents everything the pending drawing changes.
  inPaintEvent_ = e->region() == QRegion(rect());
  RunPendingPaintGraph();
  inPaintEvent_ = false;
  QPainter p(this);
  const QRect r = e->rect();
  p.drawImage(r.topLeft(), screen_, r);
}

void LMyFFTDrawPhase::showEvent(QShowEvent* e) {
  TCustomControl::showEvent(e);
  GuardedCall([this] { RequestPaintGraph(); });
}

void LMyFFTDrawPhase::Resized() {
  TCustomControl::Resized();
  RequestPaintGraph();
}

void LMyFFTDrawPhase::PaintGraph() {
  if (!Showing()) return;
  paintGraphPending_ = false;
  LayoutIfResized();
  pendingShow_ = false;
  Redraw();
  onPaint_(this);
}

// ---------------------------------------------------------------- redraw chain

void LMyFFTDrawPhase::Redraw() {
  DrawPlotsAndLabels();
  DrawTitles();
}

void LMyFFTDrawPhase::DrawPlotsAndLabels() {
  DrawPlotsAndLabelsNoUpdate();
  UpdatePaintPage(PageId::Curve);
}

void LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate() {
  DrawAllPlots();
  DrawXAxisLabels();
  DrawYAxisLabels();
}

void LMyFFTDrawPhase::UpdateCurvePage() { UpdatePaintPage(PageId::Curve); }

void LMyFFTDrawPhase::RedrawScreen() {
  if (showXLabel_) UpdatePaintPage(PageId::XLabel);
  if (showXTitle_) UpdatePaintPage(PageId::XTitle);
  if (showYLabel_) UpdatePaintPage(PageId::YLabel);
  if (showYTitle_) UpdatePaintPage(PageId::YTitle);
  if (showPlotTitle_) UpdatePaintPage(PageId::PlotTitle);
  UpdatePaintPage(PageId::Margin);
  UpdatePaintPage(PageId::Curve);
}

void LMyFFTDrawPhase::ClearPlot() {
  if (showXLabel_) xLabelPage_.Clear(Color());
  if (showXTitle_) xTitlePage_.Clear(Color());
  if (showYLabel_) yLabelPage_.Clear(Color());
  if (showYTitle_) {
    yTitlePage_.Clear(Color());
    yTitleTextPage_.Clear(Color());
  }
  if (showPlotTitle_) plotTitlePage_.Clear(Color());
  marginPage_.Clear(Color());
  curvePage_.Clear(Color());
  xLabelKey_ = yLabelKey_ = 0;
}

std::uint64_t LMyFFTDrawPhase::MappingKey() const {
  std::uint64_t h = 1469598103934665603ull;
  HashValue(h, curvePage_.Width());
  HashValue(h, curvePage_.Height());
  for (double v : {xMin_, xMax_, yMin_, yMax_, logXMin_, logXMax_, logYMin_, logYMax_}) HashValue(h, v);
  HashValue(h, int(xAxisFormat_));
  HashValue(h, int(yAxisFormat_));
  return h | 1;
}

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

void LMyFFTDrawPhase::DrawGridTicksAxis(TCanvas* c) {
  DrawGridOn(c);
  DrawTicksOn(c);
  DrawAxisOn(c);
}

void LMyFFTDrawPhase::DrawAllPlots() {
  if (!Showing()) return;
  TCanvas* c = curvePage_.Canvas();
  if (!c || curvePage_.Bitmap.isNull()) return;
  const auto& members = plotList_.Members();
  if (!caching_) {
    curvePage_.Clear(Color());
    DrawGridTicksAxis(c);
    for (const auto& m : members) DrawOnePlot(*m, c);
    return;
  }
  const std::uint64_t gridKey = GridKey();
  if (gridLayerKey_ != gridKey || gridLayer_.size() != curvePage_.Bitmap.size()) {
    gridLayer_ = QImage(curvePage_.Bitmap.size(), QImage::Format_RGB32);
    {
      TCanvas g(&gridLayer_);
      g.Brush()->SetColor(Color());
      g.FillRect(TRect(0, 0, gridLayer_.width(), gridLayer_.height()));
      DrawGridTicksAxis(&g);
    }
    gridLayerKey_ = gridKey;
    plotLayerKey_ = 0;
  }
  // The plots drawn before the most recently changed one are kept as a layer over the grid, so
  // that a change of that plot draws only it and the plots after it.
  bool layerValid = plotLayerKey_ == gridKey && plotLayerMembers_.size() <= members.size();
  for (std::size_t i = 0; layerValid && i < plotLayerMembers_.size(); ++i)
    layerValid = plotLayerMembers_[i].first == members[i].get() && plotLayerMembers_[i].second == members[i]->Version;
  const std::size_t start = layerValid ? plotLayerMembers_.size() : 0;
  CopyPixels(layerValid ? plotLayer_ : gridLayer_, curvePage_.Bitmap, 0, 0);
  std::size_t target = start;
  std::uint64_t newest = 0;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i]->Version > newest) {
      newest = members[i]->Version;
      target = i;
    }
  const bool snapshot = target >= start && !(layerValid && target == start);
  for (std::size_t i = start; i < members.size(); ++i) {
    if (snapshot && i == target) {
      plotLayer_ = curvePage_.Bitmap.copy();
      plotLayerMembers_.clear();
      for (std::size_t k = 0; k < i; ++k) plotLayerMembers_.emplace_back(members[k].get(), members[k]->Version);
      plotLayerKey_ = gridKey;
    }
    DrawOnePlot(*members[i], c);
  }
}

// One plot: pen width 2, line to every point inside the band of two plot sizes around the page
// (moves elsewhere); squares for the point styles. The cached form keeps each plot's pixel path
// until its data or the mapping changes, with only the points that can reach the page.
void LMyFFTDrawPhase::DrawOnePlot(TPlotListMember& m, TCanvas* c) {
  if (!Showing() || !c) return;
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(2);
  c->Pen()->SetColor(m.MemberColor);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(m.MemberStyle == 1 || m.MemberStyle == 3 ? m.MemberColor : Color());
  if (m.MemberStyle == 0) {
    if (caching_) {
      const std::uint64_t key = MappingKey() ^ (m.Version * 0x9E3779B97F4A7C15ull);
      if (m.PathKey != key) {
        BuildPath(m);
        m.PathKey = key;
      }
    } else {
      BuildPath(m);
    }
    StrokePath(m, c);
  } else {
    const int W = curvePage_.Width(), H = curvePage_.Height();
    for (int i = 0; i < m.NumPoints; ++i) {
      int px, py;
      if (!ToPixel(FFTScreenX(m.XValues[i]), px) || !ToPixel(FFTScreenY(m.YValues[i]), py)) continue;
      if (px < -2 * W || px >= 3 * W || py < -2 * H || py >= 3 * H) {
        c->MoveTo(px, py);
        continue;
      }
      const int s = pointSize_;
      switch (m.MemberStyle) {
        case 1:
        case 2: c->Rectangle(px - s, py - s, px + s, py + s); break;
        case 3:
        case 4:
          c->LineTo(px, py);
          c->Rectangle(px - s, py - s, px + s, py + s);
          c->MoveTo(px, py);
          break;
        default: break;
      }
    }
  }
  c->Pen()->SetWidth(2);
}

void LMyFFTDrawPhase::BuildPath(TPlotListMember& m) {
  m.Path.clear();
  m.PathMoves.clear();
  const int W = curvePage_.Width(), H = curvePage_.Height();
  const int n = m.NumPoints;
  std::vector<int> px(static_cast<std::size_t>(n)), py(static_cast<std::size_t>(n));
  std::vector<char> ok(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ok[i] = ToPixel(FFTScreenX(m.XValues[i]), px[i]) && ToPixel(FFTScreenY(m.YValues[i]), py[i]);
  int from = 0, to = n - 1;
  if (caching_ && n > 0 && std::is_sorted(m.XValues.begin(), m.XValues.end())) {
    // Segments whose two ends lie two or more pixels left of the page (or right of it) cannot
    // touch it with a two-pixel pen: start at the last such point, end at the first.
    for (int i = 0; i < n; ++i)
      if (ok[i] && px[i] <= -2) from = i;
    for (int i = n - 1; i >= 0; --i)
      if (ok[i] && px[i] >= W + 1) to = i;
    if (to < from) to = from;
  }
  bool started = false;
  for (int i = from; i <= to; ++i) {
    if (!ok[i]) continue;
    const bool outside = px[i] < -2 * W || px[i] >= 3 * W || py[i] < -2 * H || py[i] >= 3 * H;
    const bool move = !started || outside;
    if (caching_ && !move && !m.Path.empty() && !m.PathMoves.back() && m.Path.back() == QPoint(px[i], py[i]))
      continue;  // the same pixel again adds nothing to the line
    m.Path.emplace_back(px[i], py[i]);
    m.PathMoves.push_back(move);
    started = true;
  }
}

// The plot's lines, pen width 2, straight into the page (a canvas on an RGB32 picture).
void LMyFFTDrawPhase::StrokePath(const TPlotListMember& m, TCanvas* c) {
  QImage* img = c->Image();
  if (!img || img->isNull()) return;
  const QRgb colour = 0xFF000000u | (ToQColor(m.MemberColor).rgb() & 0xFFFFFFu);
  const TPoint org = c->WindowOrg();
  for (std::size_t i = 1; i < m.Path.size(); ++i)
    if (!m.PathMoves[i])
      WideSegment(*img, m.Path[i - 1] - QPoint(org.X, org.Y), m.Path[i] - QPoint(org.X, org.Y), colour);
  if (!m.Path.empty()) c->MoveTo(m.Path.back().x(), m.Path.back().y());
}

// ---------------------------------------------------------------- axes, grid, ticks

void LMyFFTDrawPhase::DrawAxis() {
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
  c->Pen()->SetColor(axisColor_);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(axisColor_);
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
      c->MoveTo(0, 0);
      c->LineTo(0, H - 1);
      c->LineTo(W, H - 1);
      break;
    default: break;
  }
}

namespace {
double AxisPoints(TFFTNumber n) { return 256.0 * std::pow(2.0, int(n)); }
double TopFrequency(TSampleRate r) { return 24000.0 * (int(r) + 1); }
}  // namespace

// Log axes: a line at every decade 10^d below the top and n lines between it and the next.
std::vector<double> LMyFFTDrawPhase::LogGridValues(double logMin, double logMax, int n) {
  std::vector<double> out;
  for (int d = int(std::floor(logMin)); d < logMax; ++d) {
    const double lo = std::pow(10.0, d), hi = std::pow(10.0, d + 1);
    for (int i = 0; i <= n; ++i) out.push_back(lo + i * (hi - lo) / (n + 1));
  }
  return out;
}

// The values of the horizontal grid lines (and ticks).
std::vector<double> LMyFFTDrawPhase::HorzGridValues() const {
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
  if (showHorzGrid_)
    for (double v : HorzGridValues()) {
      const int y = TruncPixel(ScreenY(v));
      c->MoveTo(0, y);
      c->LineTo(W, y);
    }
  if (!showVertGrid_) return;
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
  const int n = Width() >= 800 ? 10 : 4;
  const double points = AxisPoints(fftNumber_), top = std::log10(TopFrequency(sampleRate_));
  std::vector<AxisLabel> out;
  for (int k = 0; k < n; ++k) {
    const double L = kLabels[k];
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
    for (int k = int(std::floor(logYMin_)) + 1; k < logYMax_; ++k)
      out.push_back({FormatY(std::pow(10.0, k * scale)) + unit, std::pow(10.0, k), AxisLabel::Centred});
  }
  return out;
}

void LMyFFTDrawPhase::DrawXAxisLabels() {
  if (!showXLabel_) return;
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  std::uint64_t key = MappingKey();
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
  if (caching_ && key == xLabelKey_) return;  // the page and the screen already show it
  xLabelKey_ = key;
  xLabelPage_.Clear(Color());
  xLabelPage_.SetFont(axisLabelFont_.get());
  TCanvas* c = xLabelPage_.Canvas();
  if (!c) return;
  c->SetBkMode(bmTransparent);
  for (const AxisLabel& l : XAxisLabels()) {
    const double x = ScreenX(l.value);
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
  plotTitlePage_.Clear(Color());
  if (showPlotTitle_ && plotTitlePage_.Canvas()) {
    plotTitlePage_.SetFont(plotTitleFont_.get());
    TCanvas* c = plotTitlePage_.Canvas();
    c->SetBkMode(bmTransparent);
    const int h = c->TextHeight(plotTitle_);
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
    c->TextOut(h / 2, (curvePage_.Height() - c->TextWidth(yTitle_)) / 2, yTitle_);
    UpdatePaintPage(PageId::YTitle);
  }
  marginPage_.Clear(Color());
  UpdatePaintPage(PageId::Margin);
}

// ---------------------------------------------------------------- markers and captions

void LMyFFTDrawPhase::SetBlockPosition(double px, double py, int band) {
  blockScreenX_.at(band) = px;
  blockScreenY_.at(band) = py;
  blockPos_.at(band) = TPoint(TruncPixel(px), TruncPixel(py));
}

void LMyFFTDrawPhase::SetBlockParameter(int band, double freq, double gain, double q, int type) {
  blockFreq_.at(band) = freq;
  blockGain_.at(band) = gain;
  blockQ_.at(band) = q;
  blockType_.at(band) = type;
}

void LMyFFTDrawPhase::DrawMarkerShape(TCanvas* c, int px, int py, int kind, int slot, TColor colour, int penWidth) {
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(penWidth);
  c->Pen()->SetColor(colour);
  // The hatch takes the marker's colour; texts are written without a background.
  c->Brush()->SetColor(colour);
  c->Brush()->SetStyle(bsCross);
  c->SetBkMode(bmTransparent);
  const QString face = textFont_.isEmpty() ? c->Font()->Name() : textFont_;
  c->Font()->SetName(face);
  c->Font()->SetColor(clWhite);
  switch (kind) {
    case 0:
    case 1:
      if (kind == 0) c->Rectangle(px - 3, py - 3, px + 3, py + 3);
      else c->Ellipse(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(11);
      c->SetBkMode(bmTransparent);
      c->TextOut(px - 3, py - 23, QString::number(slot + 1));
      break;
    case 2:
    case 3:
      c->Rectangle(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(8);
      c->SetBkMode(bmTransparent);
      c->TextOut(px - 8, py - 20, kind == 2 ? QStringLiteral("LPF") : QStringLiteral("HPF"));
      if (textSize_ > 0) c->Font()->SetSize(textSize_);
      break;
    case 4:
    case 5:
    case 6:
      // Letter markers of the plain graph (low, mid, high); the font size stays as set.
      if (variant_ != Variant::Plain) break;
      c->Ellipse(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(11);
      c->SetBkMode(bmTransparent);
      c->TextOut(px - 3, py - 23, kind == 4 ? QStringLiteral("L") : kind == 5 ? QStringLiteral("M") : QStringLiteral("H"));
      break;
    default: break;
  }
  c->Brush()->SetStyle(bsSolid);
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, TColor colour, int band, bool hidden, int kind) {
  blockX_.at(band) = x;
  blockY_.at(band) = y;
  blockColor_.at(band) = colour;
  SetBlockPosition(ScreenX(x), ScreenY(y), band);
  if (Showing() && curvePage_.Canvas())
    DrawMarkerShape(curvePage_.Canvas(), TruncPixel(ScreenX(x)), TruncPixel(ScreenY(y)), kind, band, colour, 1);
  blockKind_.at(band) = kind;
  blockHidden_.at(band) = hidden;
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) {
  DrawBlock(y, x, TColorOf(colour), band, hidden, kind);
}

void LMyFFTDrawPhase::BlockPaint(TCanvas* c) {
  const int W = curvePage_.Width(), H = curvePage_.Height();
  for (int i = 0; i < kMarkerSlots; ++i) {
    if (blockHidden_[i]) continue;
    const int px = TruncPixel(ScreenX(blockX_[i])), py = TruncPixel(ScreenY(blockY_[i]));
    // A marker and any caption of it stay within 100 pixels of its place: far outside the page
    // there is nothing to draw.
    if (px < -100 || px > W + 100 || py < -100 || py > H + 100) continue;
    DrawMarkerShape(c, px, py, blockKind_[i], i, blockColor_[i], 5);
    if (blockKind_[i] == 1 && parameterDisplay_ && (blockX_[i] != paramX_ || blockY_[i] != paramGain_)) {
      const int type = static_cast<int>(blockType_[i]);
      const int code = variant_ == Variant::Plain ? type - 1
                       : type == FILTER_ALLPASS1      ? 5
                       : type == FILTER_ALLPASS2      ? 6
                                                      : type - 1;
      ShowParam(c, code, blockGain_[i], blockX_[i], static_cast<float>(blockFreq_[i]), blockQ_[i], clWhite, false);
    }
    c->Pen()->SetWidth(1);
  }
}

std::vector<LMyFFTDrawPhase::CaptionLine> LMyFFTDrawPhase::CaptionLines(int code, double gain, float freq, double q,
                                                                      bool fromRepaint) {
  const bool three = code <= 2;
  const bool qFreq = code == 3 || code == 4 || code == 6 ||
                     (fromRepaint && (code == 7 || code == 8 || code == 9 || code >= 12));
  const bool freqOnly = code == 5 || code == 10 || code == 11;
  if (!three && !qFreq && !freqOnly) return {};
  // printf-style texts; the C library's printf would follow the locale's decimal point.
  const auto fixed = [](double v, int width, int decimals) {
    QString t = QString::fromStdString(FormatFloat(v, FloatTextFormat::Fixed, 15, decimals));
    return t.rightJustified(width, QLatin1Char(' '));
  };
  const QString freqText = freq < 1000 ? fixed(freq, 4, 1) + QStringLiteral("Hz")
                                       : fixed(double(freq) * 0.001, 4, 2) + QStringLiteral("KHz");
  const QString qText = QStringLiteral("Q:") + fixed(q, 4, 2);
  const QString gainText = fixed(gain, 4, 1) + QStringLiteral("dB");
  const bool above = gain <= 0;
  if (three)
    return {{above ? -69 : 20, qText}, {above ? -56 : 33, freqText}, {above ? -43 : 46, gainText}};
  if (qFreq) return {{above ? -69 : 20, qText}, {above ? -56 : 33, freqText}};
  return {{above ? -43 : 20, freqText}};
}

std::vector<LMyFFTDrawPhase::CaptionLine> LMyFFTDrawPhase::VariantCaptionLines(int code, double gain, float freq,
                                                                             double q, bool fromRepaint) const {
  if (variant_ == Variant::Phase) return CaptionLines(code, gain, freq, q, fromRepaint);
  // The other classes pick their lines from the full three-line caption (Q, frequency, gain).
  const std::vector<CaptionLine> all = CaptionLines(0, gain, freq, q, false);
  const bool above = gain <= 0;
  if (variant_ == Variant::HpLp6dB) {
    if (code <= 2) return all;
    if (code == 3 || code == 5 || code == 7) return {{above ? -43 : 20, all[1].text}};
    return {all[0], all[1]};
  }
  if (code == 0) return all;
  if (code <= 2) {
    const int top = above ? (fromRepaint ? -56 : -46) : 20;
    return {{top, all[1].text}, {top + 13, all[2].text}};
  }
  return {{above ? -43 : 20, all[1].text}};
}

void LMyFFTDrawPhase::ShowParam(TCanvas* c, int code, double gain, double x, float freq, double q, TColor colour,
                                bool fromRepaint) {
  const std::vector<CaptionLine> lines = VariantCaptionLines(code, gain, freq, q, fromRepaint);
  if (lines.empty()) return;
  const int px = TruncPixel(ScreenX(x)), py = TruncPixel(ScreenY(gain));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(colour);
  c->Pen()->SetWidth(1);
  c->Font()->SetColor(colour);
  c->Font()->SetSize(8);
  c->SetBkMode(bmTransparent);
  for (const CaptionLine& line : lines) c->TextOut(px - 20, py + line.dy, line.text);
  if (textSize_ > 0) c->Font()->SetSize(textSize_);
}

void LMyFFTDrawPhase::DrawParam(int code, double gain, double x, float freq, double q, TColor colour) {
  paramCode_ = code;
  paramGain_ = gain;
  paramX_ = x;
  paramFreq_ = freq;
  paramQ_ = q;
  paramColor_ = colour;
  if (Showing() && curvePage_.Canvas()) ShowParam(curvePage_.Canvas(), code, gain, x, freq, q, colour, false);
}

void LMyFFTDrawPhase::DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) {
  DrawParam(code, gain, x, freq, q, TColorOf(colour));
}

// The selected band's fill: a grey of alpha 30 between the curve and the 0 line (peak and
// shelves) or the bottom edge (all others).
void LMyFFTDrawPhase::DrawFill(TCanvas* c, const double* y, int n, bool outlineClosing) {
  const int W = curvePage_.Width(), H = curvePage_.Height();
  if (W <= 0 || H <= 0 || n <= 0) return;
  // Consecutive points on the same pixel add nothing to the outline or the filled area.
  std::vector<TGPPoint> pts;
  pts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const TGPPoint p = PointOf(TruncPixel(W * (i - xMin_) / (xMax_ - xMin_)), TruncPixel(H - H * (y[i] - yMin_) / (yMax_ - yMin_)));
    if (pts.empty() || pts.back().X != p.X || pts.back().Y != p.Y) pts.push_back(p);
  }
  const float x10 = float(ScreenX(10)), x20k = float(ScreenX(20000)), y0 = float(ScreenY(0));
  const float ytop = float(ScreenY(yMax_)), ybottom = float(ScreenY(yMin_));
  const float yside = paramGain_ >= 0 ? ytop : ybottom;
  // The closing lines continue the figure from where it ends.
  std::vector<std::pair<TGPPointF, TGPPointF>> closing;
  if (paramCode_ == 0) {
    closing = {{PointFOf(x10, y0), PointFOf(x20k, y0)}};
  } else if (paramCode_ == 1) {
    closing = {{PointFOf(x20k, y0), PointFOf(x10, y0)}, {PointFOf(x10, y0), PointFOf(x10, yside)}};
  } else if (paramCode_ == 2) {
    closing = {{PointFOf(x20k, yside), PointFOf(x20k, y0)}, {PointFOf(x20k, y0), PointFOf(x10, y0)}};
  } else if (paramCode_ >= 3) {
    closing = {{PointFOf(x20k, y0), PointFOf(x20k, ybottom)}, {PointFOf(x20k, ybottom), PointFOf(x10, ybottom)}};
  }
  TGPGraphicsPath path(FillModeAlternate);
  path.AddLines(pts.data(), int(pts.size()));
  for (const auto& line : closing) path.AddLine(line.first, line.second);
  const ARGB grey = ArgbOf(30, 128, 128, 128);
  const TGPSolidBrush brush(grey);
  TGPGraphics g(c->Painter());
  // The outline: one-pixel lines of the same translucent grey through the curve's points (and the
  // closing lines when asked), each pixel blended once.
  std::vector<QPoint> outline;
  outline.reserve(pts.size() + 2 * closing.size());
  for (const TGPPoint& q : pts) outline.emplace_back(q.X, q.Y);
  if (outlineClosing)
    for (const auto& line : closing) {
      outline.emplace_back(TruncPixel(line.first.X), TruncPixel(line.first.Y));
      outline.emplace_back(TruncPixel(line.second.X), TruncPixel(line.second.Y));
    }
  if (QImage* img = c->Image()) {
    const TPoint org = c->WindowOrg();
    const TRect clip = c->ClipRect();
    BlendPolyline(*img, outline, QPoint(-org.X, -org.Y),
                  QRect(clip.Left - org.X, clip.Top - org.Y, clip.Width(), clip.Height()), 30, 128);
  }
  g.FillPath(&brush, &path);
}

void LMyFFTDrawPhase::DrawCurveFill(int code, const double* y, int n) {
  (void)code;  // the closing follows the code of the last DrawParam
  n = std::clamp(n, 0, kResponsePoints);
  std::copy(y, y + n, curveY_.begin());
  if (Showing() && curvePage_.Canvas()) DrawFill(curvePage_.Canvas(), y, n, true);
}

void LMyFFTDrawPhase::CuveDisplayPaint(TCanvas* c) {
  if (!curveDisplay_) return;
  ShowParam(c, paramCode_, paramGain_, paramX_, paramFreq_, paramQ_, paramColor_, true);
  DrawFill(c, curveY_.data(), kResponsePoints, false);
}

void LMyFFTDrawPhase::DrawCaptionText(TCanvas* c) {
  if (textSize_ > 0) c->Font()->SetSize(textSize_);
  c->Font()->SetColor(textColor_);
  if (!textFont_.isEmpty()) c->Font()->SetName(textFont_);
  c->SetBkMode(bmTransparent);
  if (!textValue_.isEmpty()) c->TextOut(textX_, textY_, textValue_);
}

void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, TColor colour, const char* fontName, const char* text) {
  textValue_ = Utf8(text);
  textX_ = x;
  textY_ = y;
  textSize_ = size;
  textColor_ = colour;
  textFont_ = Utf8(fontName);
  if (Showing() && curvePage_.Canvas()) DrawCaptionText(curvePage_.Canvas());
}

void LMyFFTDrawPhase::TextPaint(TCanvas* c) { DrawCaptionText(c); }

void LMyFFTDrawPhase::DrawCursorLine(TCanvas* c, bool dotted) {
  const int px = TruncPixel(ScreenX(lineX_));
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(dotted ? psDot : psDash);
  c->Pen()->SetColor(clRed);
  c->MoveTo(px, 0);
  c->LineTo(px, Height() - 10);
  c->Pen()->SetStyle(psSolid);
  if (lineSquare_) {
    const int py = TruncPixel(ScreenY(-3.0));
    c->Pen()->SetColor(clYellow);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(px - 4, py - 4, px + 4, py + 4);
    c->Brush()->SetStyle(bsSolid);
    linePixelX_ = px;
  }
}

void LMyFFTDrawPhase::DrawLine(double x, TColor colour, bool square) {
  lineX_ = x;
  lineColor_ = colour;
  lineSquare_ = square;
  lineOn_ = true;
  if (Showing() && curvePage_.Canvas()) DrawCursorLine(curvePage_.Canvas(), false);
}

void LMyFFTDrawPhase::LinePaint(TCanvas* c) {
  if (lineOn_) DrawCursorLine(c, true);
}


// ---------------------------------------------------------------- exploring with the mouse

double LMyFFTDrawPhase::PlotX(double x) const {
  const double W = curvePage_.Width(), left = curvePage_.DestRect.Left;
  if (W <= 0) return xMin_;
  if (xAxisFormat_ == FftEnums::Linear) return xMin_ + (x - left) * (xMax_ - xMin_) / W;
  if (xAxisFormat_ == FftEnums::Log) return std::pow(10.0, logXMin_ + (x - left) * (logXMax_ - logXMin_) / W);
  return 0;
}

double LMyFFTDrawPhase::PlotY(double y) const {
  const double H = curvePage_.Height(), top = curvePage_.DestRect.Top;
  if (H <= 0) return yMin_;
  if (yAxisFormat_ == FftEnums::Linear) return yMin_ + (top + H - y) * (yMax_ - yMin_) / H;
  if (yAxisFormat_ == FftEnums::Log) return std::pow(10.0, logYMin_ + (top + H - y) * (logYMax_ - logYMin_) / H);
  return 0;
}

// The rubber band in NOT mode on the shown picture: drawing it twice restores the pixels.
void LMyFFTDrawPhase::DrawZoomRect() {
  if (!zoomRect_ || screen_.isNull()) return;
  TCanvas c(&screen_);
  c.Brush()->SetStyle(bsClear);
  c.Pen()->SetColor(clBlack);
  c.Pen()->SetStyle(psDot);
  c.Pen()->SetWidth(1);
  c.Pen()->SetMode(pmNot);
  c.SetBkMode(bmTransparent);
  c.Rectangle(zoomRect_->Left, zoomRect_->Top, zoomRect_->Right, zoomRect_->Bottom);
  c.Pen()->SetMode(pmCopy);
  update(ToQRect(*zoomRect_).adjusted(-1, -1, 1, 1));
}

// Ends the gesture in progress as a release does: the rubber band is erased and, while mouse
// control is on, becomes the new range.
void LMyFFTDrawPhase::EndGesture() {
  panning_ = stretching_ = false;
  if (zoomRect_) {
    DrawZoomRect();
    const TRect r = *zoomRect_;
    zoomRect_.reset();
    if (zooming_ && mouseControl_) SetXYMinMax(PlotX(r.Left), PlotX(r.Right), PlotY(r.Bottom), PlotY(r.Top));
  }
  zooming_ = false;
}

void LMyFFTDrawPhase::hideEvent(QHideEvent* e) {
  TCustomControl::hideEvent(e);
  // A release that never comes (the graph was hidden under the pressed button) ends the gesture.
  GuardedCall([this] { EndGesture(); });
}

void LMyFFTDrawPhase::MouseDown1(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) {
    // One gesture at a time: a press while another is still open (its release was lost) ends it.
    if (panning_ || stretching_ || zooming_) EndGesture();
    // The whole shift set decides: any extra key makes the drag a pan.
    if (shift == (TShiftState(ssAlt) | ssLeft) || shift == (TShiftState(ssAlt) | ssRight)) stretching_ = true;
    else if (shift == (TShiftState(ssCtrl) | ssLeft)) zooming_ = true;
    else panning_ = true;
  }
  if (zooming_ && mouseControl_) {
    zoomRect_ = TRect(x, y, x + 2, y + 2);
    zoomAnchorX_ = x;
    zoomAnchorY_ = y;
    DrawZoomRect();
  }
  lastMouseX_ = x;
  lastMouseY_ = y;
}

void LMyFFTDrawPhase::MouseMove1(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // A move without the left button means the release was lost (a modal window or another
  // control took it): end the gesture as the release would, so hovering never pans.
  if ((panning_ || stretching_ || zooming_) && !(shift & ssLeft)) EndGesture();
  const int dx = x - lastMouseX_, dy = y - lastMouseY_;
  lastMouseX_ = x;
  lastMouseY_ = y;
  // Before the first layout there is no plot area to measure a movement against.
  if (!HasPlotArea()) return;
  const double W = curvePage_.Width(), H = curvePage_.Height();
  const bool logX = xAxisFormat_ == FftEnums::Log, logY = yAxisFormat_ == FftEnums::Log;
  const double ax = dx * (logX ? logXMax_ - logXMin_ : xMax_ - xMin_) / W;
  const double ay = dy * (logY ? logYMax_ - logYMin_ : yMax_ - yMin_) / H;
  if (mouseControl_) {
    if (panning_ || stretching_) {
      // Panning moves the picture with the mouse; stretching widens y and narrows x when the
      // drag goes right and down.
      const double sy = panning_ ? 1 : -1;
      const double fx = std::pow(10.0, ax), fy = std::pow(10.0, ay);
      double nxMin, nxMax, nyMin, nyMax;
      if (logX) {
        nxMin = panning_ ? xMin_ / fx : xMin_ * fx;
        nxMax = xMax_ / fx;
      } else {
        nxMin = panning_ ? xMin_ - ax : xMin_ + ax;
        nxMax = xMax_ - ax;
      }
      if (logY) {
        nyMin = panning_ ? yMin_ * fy : yMin_ / fy;
        nyMax = yMax_ * fy;
      } else {
        nyMin = yMin_ + sy * ay;
        nyMax = yMax_ + ay;
      }
      SetXYMinMax(nxMin, nxMax, nyMin, nyMax);
      if (!autoRedraw_) {
        DrawAllPlots();
        DrawXAxisLabels();
        DrawYAxisLabels();
      }
    }
    if (zooming_ && zoomRect_) {
      DrawZoomRect();
      const int left = std::min(zoomAnchorX_, x), top = std::min(zoomAnchorY_, y);
      zoomRect_ = TRect(left, top, left + std::abs(x - zoomAnchorX_), top + std::abs(y - zoomAnchorY_));
      DrawZoomRect();
    }
  }
  mouseX_ = PlotX(x);
  mouseY_ = PlotY(y);
  if (!panning_ && !stretching_) DrawMouseCoord();
}

void LMyFFTDrawPhase::MouseUp1(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  EndGesture();
}

void LMyFFTDrawPhase::DblClick1() {
  TCustomControl::DblClick();
  if (!mouseControl_) return;
  FindYMaxMin();
  FindXMaxMin();
  DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::DrawMouseCoord() {
  if (!showCoordinates_ || !Showing() || coordPage_.Bitmap.isNull()) return;
  coordPage_.SetFont(mouseCoordFont_.get());
  coordPage_.Clear(Color());
  TCanvas* c = coordPage_.Canvas();
  if (!c) return;
  c->SetBkMode(bmTransparent);
  const QString yText = QStringLiteral("y = ") + FormatY(mouseY_);
  c->TextOut(0, 0, QStringLiteral("x = ") + FormatX(mouseX_));
  c->TextOut(0, c->TextHeight(yText) + 3, yText);
  UpdatePaintPage(PageId::Coord);
}

}  // namespace kova::eq
