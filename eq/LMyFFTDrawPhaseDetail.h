#pragma once
// Helpers shared by the response graph's source files: pixel truncation of mapped values, the
// hashing behind the drawing caches' keys, label formats and page copies.
#include "eq/LMyFFTDrawPhase.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kova::eq::graph_detail {

// Truncation toward zero of a mapped value; NaN has no pixel, infinite and huge values are held
// far outside every band (at CanvasFarPixels) so that they count as outside and draw as a move.
inline bool ToPixel(double v, int& out) {
  if (std::isnan(v)) return false;
  if (v >= CanvasFarPixels) out = CanvasFarPixels;
  else if (v <= -CanvasFarPixels) out = -CanvasFarPixels;
  else out = static_cast<int>(v);
  return true;
}

inline int TruncPixel(double v) {
  int p = 0;
  return ToPixel(v, p) ? p : -CanvasFarPixels;
}

inline void HashMix(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
template <class T>
inline void HashValue(std::uint64_t& h, const T& v) {
  HashMix(h, &v, sizeof v);
}
inline void HashFont(std::uint64_t& h, const TFont* f) {
  HashValue(h, f->Height());
  HashValue(h, f->Color());
  HashValue(h, int(f->Style()));
  const QString& n = f->Name();
  HashMix(h, n.constData(), sizeof(QChar) * std::size_t(n.size()));
}

inline FloatTextFormat ToFormat(TStringFloatFormat f) { return static_cast<FloatTextFormat>(int(f)); }

// Copies src into dst with its top left at (x, y), clipped to dst.
inline void CopyPixels(const QImage& src, QImage& dst, int x, int y) {
  if (src.isNull() || dst.isNull()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst.width(), x + src.width()), y1 = std::min(dst.height(), y + src.height());
  if (x0 >= x1 || y0 >= y1) return;
  uchar* bits = dst.bits();
  const qsizetype stride = dst.bytesPerLine();
  for (int row = y0; row < y1; ++row)
    std::memcpy(bits + row * stride + x0 * 4, src.constScanLine(row - y) + (x0 - x) * 4, std::size_t(x1 - x0) * 4);
}

inline QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace kova::eq::graph_detail
