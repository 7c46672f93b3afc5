// The response graph: the curves (grid layer, plot layer, each plot's pixel path and its wide
// strokes) and the selected band's translucent fill.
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

namespace {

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

void LMyFFTDrawPhase::DrawGridTicksAxis(TCanvas* c) {
  DrawGridOn(c);
  DrawTicksOn(c);
  DrawAxisOn(c);
}

void LMyFFTDrawPhase::DrawAllPlots() {
  if (!Showing()) return;
  TCanvas* c = curvePage_.Canvas();
  if (!c || curvePage_.Bitmap().isNull()) return;
  const auto& members = plotList_.Members();
  if (!caching_) {
    curvePage_.Clear(Color());
    DrawGridTicksAxis(c);
    for (const auto& m : members) DrawOnePlot(*m, c);
    return;
  }
  const std::uint64_t gridKey = GridKey();
  if (gridLayerKey_ != gridKey || gridLayer_.size() != curvePage_.Bitmap().size()) {
    gridLayer_ = QImage(curvePage_.Bitmap().size(), QImage::Format_RGB32);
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
  CopyPixels(layerValid ? plotLayer_ : gridLayer_, curvePage_.Bitmap(), 0, 0);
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
      // With no plot under the changed one the layer is the grid itself: shared, not copied.
      plotLayer_ = i == 0 ? gridLayer_ : curvePage_.Bitmap().copy();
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
  // The x pixels are kept per mapping and x values; the y pixels follow every change.
  const std::uint64_t xKey = MappingKey() ^ (m.XVersion * 0x9E3779B97F4A7C15ull);
  if (!caching_ || m.XPixelKey != xKey || m.XPixels.size() != static_cast<std::size_t>(n)) {
    m.XPixels.resize(static_cast<std::size_t>(n));
    m.XPixelOk.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) m.XPixelOk[i] = ToPixel(FFTScreenX(m.XValues[i]), m.XPixels[i]);
    m.XPixelKey = caching_ ? xKey : 0;
  }
  const std::vector<int>& px = m.XPixels;
  std::vector<int> py(static_cast<std::size_t>(n));
  std::vector<char> ok(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ok[i] = m.XPixelOk[i] && ToPixel(FFTScreenY(m.YValues[i]), py[i]);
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

// The selected band's fill: a grey of alpha 30 between the curve and the 0 line (peak and
// shelves) or the bottom edge (all others). The figure (outline pixels and path) is worked out
// once per version of the band's curve, mapping and closing, and drawn from there onto the base
// page and onto every presented copy.
void LMyFFTDrawPhase::DrawFill(TCanvas* c, const double* y, int n, bool outlineClosing) {
  const int W = curvePage_.Width(), H = curvePage_.Height();
  if (W <= 0 || H <= 0 || n <= 0) return;
  std::uint64_t key = 0;
  if (caching_ && y == curveY_.data()) {
    key = MappingKey();
    for (double v : {double(fillVersion_), double(n), double(paramCode_), paramGain_ >= 0 ? 1.0 : 0.0}) HashValue(key, v);
    key |= 1;
  }
  if (key == 0 || fill_.key != key || !fill_.path) BuildFill(y, n, key);
  const ARGB grey = ArgbOf(30, 128, 128, 128);
  const TGPSolidBrush brush(grey);
  TGPGraphics g(c->Painter());
  // The outline: one-pixel lines of the same translucent grey through the curve's points (and the
  // closing lines when asked), each pixel blended once.
  if (QImage* img = c->Image()) {
    const TPoint org = c->WindowOrg();
    const TRect clip = c->ClipRect();
    const QPoint at(-org.X, -org.Y);
    const QRect clipRect(clip.Left - org.X, clip.Top - org.Y, clip.Width(), clip.Height());
    if (outlineClosing || fill_.curvePoints == fill_.outline.size()) {
      BlendPolyline(*img, fill_.outline, at, clipRect, 30, 128);
    } else {
      const std::vector<QPoint> curve(fill_.outline.begin(), fill_.outline.begin() + std::ptrdiff_t(fill_.curvePoints));
      BlendPolyline(*img, curve, at, clipRect, 30, 128);
    }
  }
  g.FillPath(&brush, fill_.path.get());
}

void LMyFFTDrawPhase::BuildFill(const double* y, int n, std::uint64_t key) {
  const int W = curvePage_.Width(), H = curvePage_.Height();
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
  auto path = std::make_shared<TGPGraphicsPath>(FillModeAlternate);
  path->AddLines(pts.data(), int(pts.size()));
  for (const auto& line : closing) path->AddLine(line.first, line.second);
  fill_.outline.clear();
  fill_.outline.reserve(pts.size() + 2 * closing.size());
  for (const TGPPoint& q : pts) fill_.outline.emplace_back(q.X, q.Y);
  fill_.curvePoints = fill_.outline.size();
  for (const auto& line : closing) {
    fill_.outline.emplace_back(TruncPixel(line.first.X), TruncPixel(line.first.Y));
    fill_.outline.emplace_back(TruncPixel(line.second.X), TruncPixel(line.second.Y));
  }
  fill_.path = std::move(path);
  fill_.key = key;
}

void LMyFFTDrawPhase::DrawCurveFill(int code, const double* y, int n) {
  (void)code;  // the closing follows the code of the last DrawParam
  n = std::clamp(n, 0, kResponsePoints);
  std::copy(y, y + n, curveY_.begin());
  ++fillVersion_;
  if (Showing() && curvePage_.Canvas()) DrawFill(curvePage_.Canvas(), curveY_.data(), n, true);
}

}  // namespace kova::eq
