/*
 * Implements a GDI+-style drawing layer on Qt. Matrices wrap QTransform, paths and regions wrap
 * QPainterPath, brushes and pens turn into QBrush and QPen, and images wrap QImage. TGPGraphics
 * drives a QPainter: each fill, stroke or clip becomes a painter path, is shifted half a pixel
 * when anti-aliasing is on, and is painted by the brush or pen. Methods return a Status, and
 * constructors report bad input by setting lastResult. A graphics object saves the painter state
 * when built and restores it when destroyed, and the clip present at construction bounds each
 * later clip.
 */
#include "kits/styled/GdipApi.h"

#include "kits/styled/GdipPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QImageReader>
#include <QLinearGradient>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

TGPPoint PointOf(std::int32_t x, std::int32_t y) { return {x, y}; }
TGPPointF PointFOf(float x, float y) { return {x, y}; }
TGPRectF RectFOf(float x, float y, float width, float height) { return {x, y, width, height}; }

// The low byte of the RGB value is taken as red and the third byte as blue; for example a colour
// whose RGB value is 0x0000FF gives red 255, green 0, blue 0.
ARGB ArgbFromColor(std::uint8_t alpha, TColor color) {
    const std::uint32_t c = ColorToRGB(color);
    return ArgbOf(alpha, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
ARGB OpaqueArgb(TColor color) { return ArgbFromColor(255, color); }
// Alpha comes from the top byte of the ARGB value, the colour channels from the lower three.
QColor QColorFromArgb(ARGB c) { return QColor(ArgbRed(c), ArgbGreen(c), ArgbBlue(c), c >> 24); }

namespace {

QRectF QR(const TGPRectF& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }
QPointF QP(const TGPPointF& p) { return QPointF(p.X, p.Y); }

// A GDI+ arc angle runs clockwise on screen from the x axis; Qt's runs counter-clockwise.
void ArcTo(QPainterPath& path, const QRectF& r, float start, float sweep, bool moveFirst) {
    // The move to the arc's start is only made for a new figure; otherwise arcTo joins the current
    // point to the arc's start with a line. For example, GDI+ start 90 and sweep 90 become Qt
    // start -90 and sweep -90, running from the bottom of the ellipse towards its left.
    if (moveFirst) path.arcMoveTo(r, -start);
    path.arcTo(r, -start, -sweep);
}

} // namespace

// ---------------------------------------------------------------- matrix

TGPMatrix::TGPMatrix(float m11, float m12, float m21, float m22, float dx, float dy) : m_(m11, m12, m21, m22, dx, dy) {}

// Zero width or height, or a null point array, sets InvalidParameter and returns before the matrix
// is assigned.
TGPMatrix::TGPMatrix(const TGPRectF& rect, const TGPPointF dstplg[3]) {
    if (rect.Width == 0 || rect.Height == 0 || !dstplg) {
        lastResult = InvalidParameter;
        return;
    }
    // Maps the rectangle's top-left, top-right and bottom-left corners onto the three points.
    const double sx = 1.0 / rect.Width, sy = 1.0 / rect.Height;
    // Maps the rectangle onto the unit square; for a rectangle at (10,20) sized 100 by 50, the
    // corner (110,20) becomes (1,0) and (10,70) becomes (0,1).
    const QTransform toUnit = QTransform::fromTranslate(-rect.X, -rect.Y) * QTransform::fromScale(sx, sy);
    // The unit x axis goes to the vector from point 0 to point 1, the unit y axis to the vector
    // from point 0 to point 2, and the origin to point 0.
    const QTransform fromUnit(dstplg[1].X - dstplg[0].X, dstplg[1].Y - dstplg[0].Y, dstplg[2].X - dstplg[0].X,
                              dstplg[2].Y - dstplg[0].Y, dstplg[0].X, dstplg[0].Y);
    // In Qt's product the left transform is applied first, so points are normalised before being
    // placed on the parallelogram.
    m_ = toUnit * fromUnit;
}

TGPMatrix* TGPMatrix::Clone() const { return new TGPMatrix(m_); }
// Elements are written in the order m11, m12, m21, m22, dx, dy.
Status TGPMatrix::GetElements(float m[6]) const {
    if (!m) return InvalidParameter;
    m[0] = float(m_.m11()); m[1] = float(m_.m12()); m[2] = float(m_.m21());
    m[3] = float(m_.m22()); m[4] = float(m_.dx()); m[5] = float(m_.dy());
    return Ok;
}
Status TGPMatrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy) {
    // The projective terms are set to 0, 0 and 1 so the matrix stays affine.
    m_.setMatrix(m11, m12, 0, m21, m22, 0, dx, dy, 1);
    return Ok;
}
Status TGPMatrix::Reset() { m_.reset(); return Ok; }
// A null matrix sets InvalidParameter and leaves this matrix unchanged; the order decides on which
// side the other matrix is combined.
Status TGPMatrix::Multiply(const TGPMatrix* matrix, MatrixOrder order) {
    if (!matrix) return SetStatus(InvalidParameter);
    Apply(matrix->m_, order);
    return Ok;
}
Status TGPMatrix::Translate(float x, float y, MatrixOrder order) { Apply(QTransform::fromTranslate(x, y), order); return Ok; }
Status TGPMatrix::Scale(float x, float y, MatrixOrder order) { Apply(QTransform::fromScale(x, y), order); return Ok; }
Status TGPMatrix::Rotate(float angle, MatrixOrder order) { Apply(QTransform().rotate(angle), order); return Ok; }
// For append, each step acts after the existing transform, so the sequence moves the pivot to the
// origin, rotates and moves it back; for prepend, each step goes in front, so the steps are listed
// in reverse to give the same net rotation about the pivot.
Status TGPMatrix::RotateAt(float angle, const TGPPointF& c, MatrixOrder order) {
    if (order == MatrixOrderAppend) {
        Translate(-c.X, -c.Y, order);
        Rotate(angle, order);
        Translate(c.X, c.Y, order);
    } else {
        Translate(c.X, c.Y, order);
        Rotate(angle, order);
        Translate(-c.X, -c.Y, order);
    }
    return Ok;
}
Status TGPMatrix::Shear(float x, float y, MatrixOrder order) { Apply(QTransform().shear(x, y), order); return Ok; }
// A singular matrix is left unchanged and the call reports InvalidParameter.
Status TGPMatrix::Invert() {
    bool ok = false;
    const QTransform inv = m_.inverted(&ok);
    if (!ok) return SetStatus(InvalidParameter);
    m_ = inv;
    return Ok;
}
// Points are mapped in place; a null array or a count of zero or less is rejected before anything
// is written.
Status TGPMatrix::TransformPoints(TGPPointF* pts, int count) const {
    if (!pts || count <= 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        const QPointF q = m_.map(QP(pts[i]));
        pts[i] = {float(q.x()), float(q.y())};
    }
    return Ok;
}
Status TGPMatrix::TransformPoints(TGPPoint* pts, int count) const {
    if (!pts || count <= 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        const QPointF q = m_.map(QPointF(pts[i].X, pts[i].Y));
        // Mapped coordinates are rounded to the nearest integer, halves away from zero.
        pts[i] = {std::int32_t(std::lround(q.x())), std::int32_t(std::lround(q.y()))};
    }
    return Ok;
}
// Vectors take only the linear part, no dx or dy: under a pure translation by (5,5) the vector
// (1,0) stays (1,0).
Status TGPMatrix::TransformVectors(TGPPointF* pts, int count) const {
    if (!pts || count <= 0) return InvalidParameter;
    for (int i = 0; i < count; ++i) {
        const double x = pts[i].X, y = pts[i].Y;
        pts[i] = {float(m_.m11() * x + m_.m21() * y), float(m_.m12() * x + m_.m22() * y)};
    }
    return Ok;
}

// ---------------------------------------------------------------- path

TGPGraphicsPath::TGPGraphicsPath(FillMode fillMode) : fillMode_(fillMode) {
    // Winding mode selects Qt's winding rule; any other mode gives odd-even filling.
    path_.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}
// Reset clears the geometry but keeps the fill mode chosen at construction and leaves no figure
// open.
Status TGPGraphicsPath::Reset() {
    path_ = QPainterPath();
    path_.setFillRule(fillMode_ == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    figureOpen_ = false;
    return Ok;
}
// Only an open figure is closed, so repeated calls add nothing; afterwards the next addition
// starts a new subpath.
Status TGPGraphicsPath::CloseFigure() {
    if (figureOpen_) path_.closeSubpath();
    figureOpen_ = false;
    return Ok;
}
// Joins to the open figure with a line, or starts a new subpath when none is open; either way a
// figure is open afterwards.
void TGPGraphicsPath::LineOrMove(QPointF p) {
    if (figureOpen_) path_.lineTo(p);
    else path_.moveTo(p);
    figureOpen_ = true;
}
// The first point continues the open figure, so consecutive AddLine calls form one connected
// polyline.
Status TGPGraphicsPath::AddLine(const TGPPointF& p1, const TGPPointF& p2) {
    LineOrMove(QP(p1));
    path_.lineTo(QP(p2));
    return Ok;
}
Status TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) { return AddLine({x1, y1}, {x2, y2}); }
// Only the first point goes through LineOrMove; the rest extend the figure with straight segments.
Status TGPGraphicsPath::AddLines(const TGPPoint* points, int count) {
    if (!points || count <= 0) return SetStatus(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        if (i == 0) LineOrMove(QPointF(points[i].X, points[i].Y));
        else path_.lineTo(points[i].X, points[i].Y);
    }
    return Ok;
}
// The current figure is closed first and the rectangle is added as its own closed subpath, so the
// next line or arc starts a new figure.
Status TGPGraphicsPath::AddRectangle(const TGPRectF& r) {
    CloseFigure();
    path_.addRect(QR(r));
    return Ok;
}
Status TGPGraphicsPath::AddRectangle(const TGPRect& r) { return AddRectangle(RectFOf(r.X, r.Y, r.Width, r.Height)); }
// The arc continues an open figure with a connecting line, or starts a new one at the arc's start.
Status TGPGraphicsPath::AddArc(const TGPRectF& r, float startAngle, float sweepAngle) {
    ArcTo(path_, QR(r), startAngle, sweepAngle, !figureOpen_);
    figureOpen_ = true;
    return Ok;
}
Status TGPGraphicsPath::AddArc(float x, float y, float w, float h, float s, float sw) { return AddArc(RectFOf(x, y, w, h), s, sw); }
Status TGPGraphicsPath::AddEllipse(const TGPRectF& r) {
    CloseFigure();
    path_.addEllipse(QR(r));
    return Ok;
}
Status TGPGraphicsPath::AddEllipse(float x, float y, float w, float h) { return AddEllipse(RectFOf(x, y, w, h)); }
// The wedge starts at the ellipse centre, runs out along the arc and is closed back to the centre,
// using the same negated angles as ArcTo.
Status TGPGraphicsPath::AddPie(float x, float y, float w, float h, float s, float sw) {
    CloseFigure();
    const QRectF r(x, y, w, h);
    path_.moveTo(r.center());
    path_.arcTo(r, -s, -sw);
    path_.closeSubpath();
    return Ok;
}
// Fewer than three points is rejected; the polygon is closed and leaves no figure open.
Status TGPGraphicsPath::AddPolygon(const TGPPointF* pts, int count) {
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    CloseFigure();
    QPolygonF poly;
    for (int i = 0; i < count; ++i) poly << QP(pts[i]);
    path_.addPolygon(poly);
    path_.closeSubpath();
    return Ok;
}
// Integer points are converted to floating point and passed to the floating-point overload.
Status TGPGraphicsPath::AddPolygon(const TGPPoint* pts, int count) {
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    std::vector<TGPPointF> f;
    for (int i = 0; i < count; ++i) f.push_back({float(pts[i].X), float(pts[i].Y)});
    return AddPolygon(f.data(), count);
}
// Fewer than two points is rejected; the curve continues an open figure like a line would.
Status TGPGraphicsPath::AddCurve(const TGPPoint* pts, int count, float tension) {
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    // A cardinal spline through the points, as Bezier segments.
    auto P = [&](int i) { i = std::clamp(i, 0, count - 1); return QPointF(pts[i].X, pts[i].Y); };
    LineOrMove(P(0));
    // Each Bezier control point lies a third of the tension times the neighbour chord away from
    // its point; with the default tension 0.5 the factor is 1/6.
    const double t = tension / 3.0;
    for (int i = 0; i < count - 1; ++i) {
        // The first control point follows the chord from the previous to the next point, the
        // second leans back along the chord from point i to point i+2, giving a smooth tangent at
        // each point.
        const QPointF c1 = P(i) + (P(i + 1) - P(i - 1)) * t;
        const QPointF c2 = P(i + 1) - (P(i + 2) - P(i)) * t;
        path_.cubicTo(c1, c2, P(i + 1));
    }
    return Ok;
}
// Floating-point points are rounded to integers and drawn with tension 0.5.
Status TGPGraphicsPath::AddCurve(const TGPPointF* pts, int count) {
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    std::vector<TGPPoint> ip;
    for (int i = 0; i < count; ++i) ip.push_back({std::int32_t(std::lround(pts[i].X)), std::int32_t(std::lround(pts[i].Y))});
    return AddCurve(ip.data(), count, 0.5f);
}
Status TGPGraphicsPath::AddBezier(const TGPPointF& p1, const TGPPointF& p2, const TGPPointF& p3, const TGPPointF& p4) {
    LineOrMove(QP(p1));
    path_.cubicTo(QP(p2), QP(p3), QP(p4));
    return Ok;
}
Status TGPGraphicsPath::AddBezier(const TGPPoint& a, const TGPPoint& b, const TGPPoint& c, const TGPPoint& d) {
    return AddBezier(PointFOf(a.X, a.Y), PointFOf(b.X, b.Y), PointFOf(c.X, c.Y), PointFOf(d.X, d.Y));
}
Status TGPGraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    return AddBezier(PointFOf(x1, y1), PointFOf(x2, y2), PointFOf(x3, y3), PointFOf(x4, y4));
}
// The string starts a closed figure of its own, using the generic sans-serif family when none is
// given.
Status TGPGraphicsPath::AddString(const QString& text, int length, const TGPFontFamily* family, std::int32_t style,
                                  float emSize, const TGPRectF& layoutRect, const TGPStringFormat*) {
    CloseFigure();
    QFont f(family ? family->Name() : TGPFontFamily::GenericSansSerif()->Name());
    // The em size is used as a pixel size, rounded and at least 1.
    f.setPixelSize(std::max(1, int(std::lround(emSize))));
    f.setBold(style & FontStyleBold);
    f.setItalic(style & FontStyleItalic);
    f.setUnderline(style & FontStyleUnderline);
    const QString t = length < 0 ? text : text.left(length);
    // Qt places text by its baseline, so the ascent is added to make the layout rectangle's top
    // edge the top of the text; only the rectangle's top-left corner is used.
    path_.addText(QPointF(layoutRect.X, layoutRect.Y + QFontMetricsF(f).ascent()), f, t);
    return Ok;
}

// ---------------------------------------------------------------- brushes

void TGPBrush::FillShape(QPainter& p, const QPainterPath& shape) const {
    // A brush of kind None paints nothing; the other kinds fill through their Qt brush unless they
    // override this method.
    if (kind_ == Kind::None) return;
    p.fillPath(shape, ToQBrush());
}

TGPSolidBrush::TGPSolidBrush(ARGB color) : TGPBrush(Kind::Solid), color_(color) { brush_ = QBrush(QColorFromArgb(color)); }

// The gradient runs from the first colour at point a to the second at point b and repeats beyond
// them unless SetWrapMode changes it.
void TGPLinearGradientBrush::Init(QPointF a, QPointF b, ARGB c1, ARGB c2) {
    gradient_ = QLinearGradient(a, b);
    gradient_.setColorAt(0, QColorFromArgb(c1));
    gradient_.setColorAt(1, QColorFromArgb(c2));
    gradient_.setSpread(QGradient::RepeatSpread); // tile
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPointF& p1, const TGPPointF& p2, ARGB c1, ARGB c2)
    : TGPBrush(Kind::LinearGradient) {
    Init(QP(p1), QP(p2), c1, c2);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB c1, ARGB c2, LinearGradientMode mode)
    : TGPBrush(Kind::LinearGradient) {
    const QRectF r = QR(rect);
    switch (mode) {
    // Horizontal runs from the left edge to the right, vertical from top to bottom, and the
    // diagonals between opposite corners.
    case LinearGradientModeHorizontal: Init(r.topLeft(), r.topRight(), c1, c2); break;
    case LinearGradientModeVertical: Init(r.topLeft(), r.bottomLeft(), c1, c2); break;
    case LinearGradientModeForwardDiagonal: Init(r.topLeft(), r.bottomRight(), c1, c2); break;
    case LinearGradientModeBackwardDiagonal: Init(r.topRight(), r.bottomLeft(), c1, c2); break;
    // An unknown mode is flagged, but a horizontal gradient is still set up so the brush stays
    // usable.
    default: lastResult = InvalidParameter; Init(r.topLeft(), r.topRight(), c1, c2); break;
    }
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRect& r, ARGB c1, ARGB c2, LinearGradientMode mode)
    : TGPLinearGradientBrush(RectFOf(r.X, r.Y, r.Width, r.Height), c1, c2, mode) {}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB c1, ARGB c2, float angle, bool)
    : TGPBrush(Kind::LinearGradient) {
    // The gradient runs along the angle's direction and spans the rectangle's projection on it.
    const QRectF r = QR(rect);
    // The angle is in degrees, measured with y pointing down the screen.
    const double a = angle * M_PI / 180.0;
    const QPointF d(std::cos(a), std::sin(a));
    const QPointF c = r.center();
    // Starting both bounds at 0 keeps the centre inside the span; the corners' projections then
    // stretch it.
    double lo = 0, hi = 0;
    for (QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const double t = QPointF::dotProduct(corner - c, d);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    // For a rectangle at (0,0) sized 100 by 50 at angle 0, the corners project to -50 and 50, so
    // the gradient runs from (0,25) to (100,25).
    Init(c + d * lo, c + d * hi, c1, c2);
}
// The flag only changes how ToQBrush builds the ramp.
Status TGPLinearGradientBrush::SetGammaCorrection(bool on) { gamma_ = on; return Ok; }
Status TGPLinearGradientBrush::SetWrapMode(WrapMode mode) {
    // Clamp pads with the end colours, Tile repeats and any other mode mirrors.
    gradient_.setSpread(mode == WrapModeClamp ? QGradient::PadSpread
                        : mode == WrapModeTile ? QGradient::RepeatSpread : QGradient::ReflectSpread);
    return Ok;
}
Status TGPLinearGradientBrush::SetInterpolationColors(const ARGB* colors, const float* pos, int count) {
    // Positions are clamped to 0..1 and the new stops replace the two-colour ramp.
    if (count <= 0 || !colors || !pos) return SetStatus(InvalidParameter);
    QGradientStops stops;
    for (int i = 0; i < count; ++i) stops.append({std::clamp<double>(pos[i], 0, 1), QColorFromArgb(colors[i])});
    gradient_.setStops(stops);
    return Ok;
}
QBrush TGPLinearGradientBrush::ToQBrush() const {
    // Gamma blending is only done for a plain two-stop ramp; a ramp set through
    // SetInterpolationColors is used as given.
    if (!gamma_ || gradient_.stops().size() != 2) return QBrush(gradient_);
    // Gamma-corrected blending mixes in linear light, which lifts the middle of the ramp.
    QLinearGradient g = gradient_;
    const QColor a = gradient_.stops().front().second, b = gradient_.stops().back().second;
    // Channels are decoded with exponent 2.2, mixed, and encoded back; black to white at t = 0.5
    // mixes to 0.5, which encodes to 186 rather than 128.
    auto lin = [](double v) { return std::pow(v / 255.0, 2.2); };
    auto enc = [](double v) { return std::clamp(int(std::lround(std::pow(v, 1 / 2.2) * 255.0)), 0, 255); };
    QGradientStops stops;
    // Nine stops at eighths approximate the curved ramp; alpha is mixed linearly without gamma.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        const QColor c(enc(lin(a.red()) * (1 - t) + lin(b.red()) * t), enc(lin(a.green()) * (1 - t) + lin(b.green()) * t),
                       enc(lin(a.blue()) * (1 - t) + lin(b.blue()) * t),
                       std::clamp(int(std::lround(a.alpha() * (1 - t) + b.alpha() * t)), 0, 255));
        stops.append({t, c});
    }
    g.setStops(stops);
    return QBrush(g);
}

// A null path flags InvalidParameter and leaves the brush without geometry; otherwise the path's
// bounding-box centre is the default centre point.
TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath* path) : TGPBrush(Kind::PathGradient) {
    if (!path) {
        lastResult = InvalidParameter;
        return;
    }
    path_ = path->Path();
    center_ = path_.boundingRect().center();
}
// Returns the brush's last status, so an earlier failure is still reported even when the colour is
// written.
Status TGPPathGradientBrush::GetCenterColor(ARGB* color) {
    if (!color) SetStatus(InvalidParameter);
    else *color = centerColor_;
    return lastResult;
}
Status TGPPathGradientBrush::SetCenterColor(ARGB color) {
    centerColor_ = color;
    return lastResult;
}
int TGPPathGradientBrush::GetPointCount() const { return path_.elementCount(); }
Status TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int* count) {
    const int points = GetPointCount();
    // The count must be from 1 up to the path's element count; only the given colours are stored.
    if (!colors || !count || points <= 0 || *count > points || *count <= 0) return SetStatus(InvalidParameter);
    surround_.assign(colors, colors + *count);
    return Ok;
}
Status TGPPathGradientBrush::GetSurroundColors(ARGB* colors, int* count) {
    if (!colors || !count) return SetStatus(InvalidParameter);
    const int have = GetSurroundColorCount();
    // The caller's buffer must hold at least the stored count; on success count is set to the
    // number copied.
    if (*count < have || *count <= 0) return SetStatus(InsufficientBuffer);
    std::copy(surround_.begin(), surround_.end(), colors);
    *count = have;
    return Ok;
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPointF* p) {
    if (!p) return SetStatus(InvalidParameter);
    *p = {float(center_.x()), float(center_.y())};
    return Ok;
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPoint* p) {
    if (!p) return SetStatus(InvalidParameter);
    *p = {std::int32_t(std::lround(center_.x())), std::int32_t(std::lround(center_.y()))};
    return Ok;
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& p) { center_ = QP(p); return Ok; }
Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& p) { center_ = QPointF(p.X, p.Y); return Ok; }
Status TGPPathGradientBrush::SetWrapMode(WrapMode) { return Ok; }
Status TGPPathGradientBrush::SetGammaCorrection(bool) { return Ok; }
Status TGPPathGradientBrush::SetInterpolationColors(const ARGB* colors, const float* pos, int count) {
    if (!colors || !pos || count <= 0) return SetStatus(InvalidParameter);
    preset_.clear();
    // Positions are clamped to 0..1 and sorted; the stable sort keeps the given order for equal
    // positions.
    for (int i = 0; i < count; ++i) preset_.emplace_back(std::clamp(pos[i], 0.f, 1.f), colors[i]);
    std::stable_sort(preset_.begin(), preset_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return Ok;
}
// t runs from 0 at the boundary to 1 at the centre.
QColor TGPPathGradientBrush::ColorAt(double t) const {
    auto mix = [](ARGB a, ARGB b, double f) {
        // Shifts of 16, 8, 0 and 24 pick red, green, blue and alpha from an ARGB value.
        auto ch = [&](int s) { return int(std::lround(((a >> s) & 0xFF) * (1 - f) + ((b >> s) & 0xFF) * f)); };
        return QColor(ch(16), ch(8), ch(0), ch(24));
    };
    if (!preset_.empty()) {
        // Below the first position the first colour is used, above the last the last colour.
        if (t <= preset_.front().first) return QColorFromArgb(preset_.front().second);
        for (std::size_t i = 1; i < preset_.size(); ++i)
            if (t <= preset_[i].first) {
                const double span = preset_[i].first - preset_[i - 1].first;
                // Colours between two positions are mixed linearly; when two positions coincide
                // the later colour is taken.
                return mix(preset_[i - 1].second, preset_[i].second, span > 0 ? (t - preset_[i - 1].first) / span : 1);
            }
        return QColorFromArgb(preset_.back().second);
    }
    // Without preset colours the ramp runs from the first surround colour, or opaque white when
    // none is set, to the centre colour.
    return mix(surround_.empty() ? 0xFFFFFFFFu : surround_.front(), centerColor_, t);
}
void TGPPathGradientBrush::FillShape(QPainter& p, const QPainterPath& shape) const {
    // The colour runs from the boundary (surround colour) to the centre point (centre colour)
    // along every ray from the centre; painted as shrinking copies of the boundary, one per
    // device pixel of the largest extent. Only the part inside both the brush path and the shape
    // is painted, as outside its path the brush paints nothing.
    const QRectF b = path_.boundingRect();
    // The extent is converted to device pixels with the larger scale factor of the painter's
    // transform.
    const double extent = std::max(b.width(), b.height()) * std::max(std::abs(p.transform().m11()), std::abs(p.transform().m22()));
    // A 100 by 50 path at scale 1 gives ceil(100 / 2) + 1 = 51 rings; the count stays between 2
    // and 256.
    const int steps = std::clamp(int(std::ceil(extent / 2.0)) + 1, 2, 256);
    p.save();
    // The clip is intersected with the target shape and undone by the matching restore.
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / steps; // 0 at the boundary
        const double s = 1.0 - t;
        // Each ring is the path scaled by s about the centre point, so rings shrink towards the
        // centre point rather than towards the bounding-box centre.
        QTransform tr = QTransform::fromTranslate(-center_.x(), -center_.y()) * QTransform::fromScale(s, s) *
                        QTransform::fromTranslate(center_.x(), center_.y());
        // Each ring takes the colour at the middle of its band, half a step inward from its outer
        // edge.
        p.fillPath(tr.map(path_), ColorAt(t + 0.5 / steps));
    }
    p.restore();
}
// A radial gradient stands in where a single Qt brush is needed, such as for pens: centre colour
// at the focal point, boundary colour at half the larger bounding-box side.
QBrush TGPPathGradientBrush::ToQBrush() const {
    const QRectF b = path_.boundingRect();
    QRadialGradient g(b.center(), std::max(b.width(), b.height()) / 2, center_);
    g.setColorAt(0, ColorAt(1));
    g.setColorAt(1, ColorAt(0));
    return QBrush(g);
}

// Each of the eight bytes is one row of an 8 by 8 tile; bit 0x80 is the leftmost pixel.
std::array<std::uint8_t, 8> TGPHatchBrush::Pattern(HatchStyle style) {
    std::array<std::uint8_t, 8> r{};
    auto density = [&](int percent) {
        static const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
        // A cell is set when its table entry is below percent * 64 / 100, so 25 percent sets the
        // cells whose entry is below 16.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (bayer[y][x] < percent * 64 / 100) r[y] |= std::uint8_t(0x80 >> x);
    };
    switch (style) {
    case HatchStyleHorizontal: r[0] = 0xFF; break;
    case HatchStyleVertical: r.fill(0x80); break;
    case HatchStyleForwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t(0x80 >> i); break;
    case HatchStyleBackwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t(0x01 << i); break;
    case HatchStyleCross: r.fill(0x80); r[0] = 0xFF; break;
    case HatchStyleDiagonalCross: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t((0x80 >> i) | (0x01 << i)); break;
    case HatchStyle05Percent: density(5); break;
    case HatchStyle10Percent: density(10); break;
    case HatchStyle20Percent: density(20); break;
    case HatchStyle25Percent: density(25); break;
    case HatchStyle30Percent: density(30); break;
    case HatchStyle40Percent: density(40); break;
    case HatchStyle50Percent: density(50); break;
    case HatchStyle60Percent: density(60); break;
    case HatchStyle70Percent: density(70); break;
    case HatchStyle75Percent: density(75); break;
    case HatchStyle80Percent: density(80); break;
    case HatchStyle90Percent: density(90); break;
    case HatchStyleLightDownwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t(0x88 >> (i % 4)); break;
    case HatchStyleLightUpwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t(0x11 << (i % 4)); break;
    case HatchStyleDarkDownwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t((0xCC >> (i % 4)) | (0xCC << (4 - i % 4))); break;
    case HatchStyleDarkUpwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t((0x33 << (i % 4)) | (0x33 >> (4 - i % 4))); break;
    case HatchStyleWideDownwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t((0xE0 >> i) | (0xE0 << (8 - i))); break;
    case HatchStyleWideUpwardDiagonal: for (int i = 0; i < 8; ++i) r[i] = std::uint8_t((0x07 << i) | (0x07 >> (8 - i))); break;
    case HatchStyleLightVertical: r.fill(0x88); break;
    case HatchStyleLightHorizontal: r[0] = r[4] = 0xFF; break;
    case HatchStyleNarrowVertical: r.fill(0xAA); break;
    case HatchStyleNarrowHorizontal: r[0] = r[2] = r[4] = r[6] = 0xFF; break;
    case HatchStyleDarkVertical: r.fill(0xCC); break;
    case HatchStyleDarkHorizontal: r[0] = r[1] = r[4] = r[5] = 0xFF; break;
    case HatchStyleSmallGrid: r.fill(0x88); r[0] = r[4] = 0xFF; break;
    case HatchStyleSmallCheckerBoard: for (int i = 0; i < 8; ++i) r[i] = (i % 2) ? 0x66 : 0x99; break;
    case HatchStyleLargeCheckerBoard: for (int i = 0; i < 8; ++i) r[i] = i < 4 ? 0xF0 : 0x0F; break;
    case HatchStyleDottedGrid: r[0] = 0xAA; break;
    case HatchStyleSolidDiamond: r = {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}; break;
    case HatchStyleOutlinedDiamond: r = {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01}; break;
    case HatchStyleHorizontalBrick: r = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}; break;
    case HatchStyleZigZag: r = {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}; break;
    default: density(50); break; // the remaining picture patterns are shown as an even half-tone
    }
    return r;
}
// An out-of-range style flags InvalidParameter and falls back to horizontal lines.
TGPHatchBrush::TGPHatchBrush(HatchStyle style, ARGB fore, ARGB back) : TGPBrush(Kind::Hatch), style_(style), fore_(fore), back_(back) {
    if (style < HatchStyleHorizontal || style >= HatchStyleTotal) {
        lastResult = InvalidParameter;
        style_ = HatchStyleHorizontal;
    }
    // The pattern is expanded into an 8 by 8 image, set bits in the foreground colour and clear
    // bits in the background, which QBrush then tiles.
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const auto pattern = Pattern(style_);
    const QColor f = QColorFromArgb(fore), b = QColorFromArgb(back);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixelColor(x, y, (pattern[y] & (0x80 >> x)) ? f : b);
    brush_ = QBrush(tile);
}

// A missing or empty image flags InvalidParameter and leaves no texture, so FillShape then paints
// nothing.
void TGPTextureBrush::Init(const TGPImage* image, QRect src, const TGPImageAttributes* attrs) {
    if (!image || image->Image().isNull()) {
        lastResult = InvalidParameter;
        return;
    }
    // A default-constructed QRect is invalid, which selects the whole image; otherwise only the
    // source rectangle is copied.
    QImage img = src.isValid() ? image->Image().copy(src) : image->Image();
    // Image attributes are applied once here, not on each fill.
    if (attrs) img = attrs->Apply(img);
    texture_ = img;
    brush_ = QBrush(texture_);
}
TGPTextureBrush::TGPTextureBrush(const TGPImage* image, WrapMode wrapMode) : TGPBrush(Kind::Texture), wrap_(wrapMode) {
    Init(image, QRect(), nullptr);
}
TGPTextureBrush::TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRectF& r)
    : TGPBrush(Kind::Texture), wrap_(wrapMode) {
    Init(image, QR(r).toAlignedRect(), nullptr);
}
TGPTextureBrush::TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRect& r)
    : TGPBrush(Kind::Texture), wrap_(wrapMode) {
    Init(image, QRect(r.X, r.Y, r.Width, r.Height), nullptr);
}
TGPTextureBrush::TGPTextureBrush(const TGPImage* image, const TGPRectF& r, const TGPImageAttributes* attrs)
    : TGPBrush(Kind::Texture) {
    Init(image, QR(r).toAlignedRect(), attrs);
}
Status TGPTextureBrush::ResetTransform() { transform_.reset(); return Ok; }
// Append applies the new step after the existing transform, prepend before it; the same rule holds
// for scale and rotate.
Status TGPTextureBrush::TranslateTransform(float dx, float dy, MatrixOrder o) {
    const QTransform t = QTransform::fromTranslate(dx, dy);
    transform_ = o == MatrixOrderAppend ? transform_ * t : t * transform_;
    return Ok;
}
Status TGPTextureBrush::ScaleTransform(float sx, float sy, MatrixOrder o) {
    const QTransform t = QTransform::fromScale(sx, sy);
    transform_ = o == MatrixOrderAppend ? transform_ * t : t * transform_;
    return Ok;
}
Status TGPTextureBrush::RotateTransform(float angle, MatrixOrder o) {
    const QTransform t = QTransform().rotate(angle);
    transform_ = o == MatrixOrderAppend ? transform_ * t : t * transform_;
    return Ok;
}
// The returned image is newly allocated from the texture and carries the brush's last status.
TGPImage* TGPTextureBrush::GetImage() const { return new TGPImage(texture_, ifMemoryBMP, lastResult); }
void TGPTextureBrush::FillShape(QPainter& p, const QPainterPath& shape) const {
    if (texture_.isNull()) return;
    // The image is drawn under the brush's transform added to the painter's own, and clipped to
    // the shape.
    if (wrap_ == WrapModeClamp) {
        // Clamp shows the texture once, at the origin.
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        p.setTransform(transform_, true);
        p.drawImage(QPointF(0, 0), texture_);
        p.restore();
        return;
    }
    // Other wrap modes fill with a tiled QBrush carrying the brush transform.
    QBrush b(texture_);
    b.setTransform(transform_);
    p.fillPath(shape, b);
}

// ---------------------------------------------------------------- pen

TGPPen::TGPPen(ARGB color, float width) : brush_(QColorFromArgb(color)), color_(color), width_(width) {}
// The pen keeps the brush's Qt form and kind taken at this moment; a null brush flags
// InvalidParameter.
TGPPen::TGPPen(const TGPBrush* brush, float width) : width_(width) {
    if (!brush) {
        lastResult = InvalidParameter;
        return;
    }
    brush_ = brush->ToQBrush();
    brushKind_ = brush->BrushKind();
}
Status TGPPen::SetBrush(const TGPBrush* brush) {
    if (!brush) return SetStatus(InvalidParameter);
    brush_ = brush->ToQBrush();
    brushKind_ = brush->BrushKind();
    return Ok;
}
// The pen type is numbered from the kind of brush the pen was made with; -1 covers any other kind.
std::int32_t TGPPen::GetPenType() const {
    switch (brushKind_) {
    case TGPBrush::Kind::Solid: return 0;
    case TGPBrush::Kind::Hatch: return 1;
    case TGPBrush::Kind::Texture: return 2;
    case TGPBrush::Kind::PathGradient: return 3;
    case TGPBrush::Kind::LinearGradient: return 4;
    default: return -1;
    }
}
// Builds a new brush of the class matching the pen type and copies only the Qt brush into it; the
// caller gets null when the type is -1.
TGPBrush* TGPPen::GetBrush() const {
    TGPBrush* b = nullptr;
    switch (GetPenType()) {
    case 0: b = new TGPSolidBrush(); break;
    case 1: b = new TGPHatchBrush(); break;
    case 2: b = new TGPTextureBrush(); break;
    case 3: b = new TGPBrush(); break;
    case 4: b = new TGPLinearGradientBrush(); break;
    default: return nullptr;
    }
    b->brush_ = brush_;
    return b;
}
Status TGPPen::SetDashStyle(DashStyle style) {
    // Styles outside the enum's range are rejected and leave the dash style unchanged.
    if (style < DashStyleSolid || style > DashStyleCustom) return SetStatus(InvalidParameter);
    dash_ = style;
    return Ok;
}
Status TGPPen::SetEndCap(std::int32_t cap) {
    // 1 selects square caps, 2 round, and any other value flat caps.
    cap_ = cap == 1 ? Qt::SquareCap : cap == 2 ? Qt::RoundCap : Qt::FlatCap;
    return Ok;
}
QPen TGPPen::ToQPen() const {
    // A negative width is raised to 0, which Qt draws as a cosmetic one-pixel line.
    QPen pen(brush_, std::max(0.0f, width_));
    pen.setCapStyle(cap_);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (dash_) {
    // Qt dash patterns are in units of the pen width, so a dash here is three widths long followed
    // by a one-width gap.
    case DashStyleDash: pen.setDashPattern({3, 1}); break;
    case DashStyleDot: pen.setDashPattern({1, 1}); break;
    case DashStyleDashDot: pen.setDashPattern({3, 1, 1, 1}); break;
    case DashStyleDashDotDot: pen.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: break;
    }
    return pen;
}

// ---------------------------------------------------------------- region, fonts, formats

TGPRegion::TGPRegion(const TGPRectF& rect) { path_.addRect(QR(rect)); }
// A null path flags InvalidParameter and leaves the region empty.
TGPRegion::TGPRegion(const TGPGraphicsPath* path) {
    if (path) path_ = path->Path();
    else lastResult = InvalidParameter;
}
Status TGPRegion::Exclude(const TGPGraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    // The region is kept as a path, so exclusion and union are path boolean operations.
    path_ = path_.subtracted(path->Path());
    return Ok;
}
Status TGPRegion::Union(const TGPRegion* region) {
    if (!region) return SetStatus(InvalidParameter);
    path_ = path_.united(region->path_);
    return Ok;
}

namespace {
// QFontDatabase::hasFamily has fontconfig resolve the name as an alias on every call: a whole
// substitution pass that costs far more than the text it measures. Text is measured and drawn
// through a new family object per call (MakeFont), so the answer is kept per name and forgotten
// whenever the application's font database changes (a font added or removed). Without a GUI
// application object nothing is kept.
bool FamilyInstalled(const QString& name) {
    static QMutex mutex;
    static QHash<QString, bool> known;
    static QPointer<QGuiApplication> watched;
    static unsigned generation = 0;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return QFontDatabase::hasFamily(name);
    unsigned asked = 0;
    {
        QMutexLocker lock(&mutex);
        // A new or different application object resets the cache and is watched for font database
        // changes, so answers from an earlier application are not reused.
        if (watched != app) {
            known.clear();
            ++generation;
            watched = app;
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                QMutexLocker l(&mutex);
                known.clear();
                ++generation;
            });
        }
        const auto it = known.constFind(name);
        if (it != known.constEnd()) return it.value();
        // The generation is noted before the slow lookup, which runs outside the lock.
        asked = generation;
    }
    const bool installed = QFontDatabase::hasFamily(name);
    QMutexLocker lock(&mutex);
    if (asked != generation) return installed;  // the database changed meanwhile
    if (known.size() >= 256) known.clear();       // names read from text stay few in practice
    known.insert(name, installed);
    return installed;
}
}  // namespace

// An unknown family leaves the name empty and sets FontFamilyNotFound.
TGPFontFamily::TGPFontFamily(const QString& name, const void*) {
    if (FamilyInstalled(name)) name_ = name;
    else lastResult = FontFamilyNotFound;
}
// Uses Qt's system font family for the role, or the given fallback name when Qt reports none.
static const TGPFontFamily* Generic(QFontDatabase::SystemFont which, const char* fallback) {
    QString name = QFontDatabase::systemFont(which).family();
    if (name.isEmpty()) name = QString::fromLatin1(fallback);
    return new TGPFontFamily(name, Ok);
}
const TGPFontFamily* TGPFontFamily::GenericSansSerif() {
    // Built on first use and kept for the rest of the process.
    static const TGPFontFamily* f = Generic(QFontDatabase::GeneralFont, "DejaVu Sans");
    return f;
}
const TGPFontFamily* TGPFontFamily::GenericSerif() {
    // Uses the named serif family when installed, otherwise the generic name "serif".
    static const TGPFontFamily* f = new TGPFontFamily(QFontDatabase::hasFamily("DejaVu Serif") ? "DejaVu Serif" : "serif", Ok);
    return f;
}
const TGPFontFamily* TGPFontFamily::GenericMonospace() {
    static const TGPFontFamily* f = Generic(QFontDatabase::FixedFont, "DejaVu Sans Mono");
    return f;
}

void TGPFont::Init(const QString& family, float emSize, std::int32_t style, Unit_ unit) {
    font_ = QFont(family);
    // Pixel and world units set a pixel size rounded to at least 1, so 0.3 becomes 1; other units
    // set a point size of at least 0.5.
    if (unit == UnitPixel || unit == UnitWorld) font_.setPixelSize(std::max(1, int(std::lround(emSize))));
    else font_.setPointSizeF(std::max(0.5f, emSize));
    font_.setBold(style & FontStyleBold);
    font_.setItalic(style & FontStyleItalic);
    font_.setUnderline(style & FontStyleUnderline);
    font_.setStrikeOut(style & FontStyleStrikeout);
}
TGPFont::TGPFont(const TGPFontFamily* family, float emSize, std::int32_t style, Unit_ unit) {
    // A null family or one with an empty name, such as one not found, flags InvalidParameter and
    // leaves the default font.
    if (!family || family->Name().isEmpty()) {
        lastResult = InvalidParameter;
        return;
    }
    Init(family->Name(), emSize, style, unit);
}
TGPFont::TGPFont(const QString& familyName, float emSize, std::int32_t style, Unit_ unit, const TGPFontCollection*) {
    TGPFontFamily family(familyName);
    if (family.GetLastStatus() == Ok) {
        Init(family.Name(), emSize, style, unit);
    } else {
        // The lookup's status is kept, but the font still falls back to the generic sans-serif
        // family so text can be drawn.
        lastResult = family.GetLastStatus();
        Init(TGPFontFamily::GenericSansSerif()->Name(), emSize, style, unit);
    }
}

TGPStringFormat::TGPStringFormat(std::int32_t formatFlags, std::int32_t) : flags_(formatFlags) {}
TGPStringFormat::TGPStringFormat(const TGPStringFormat* f) {
    // A null source leaves the default settings.
    if (!f) return;
    flags_ = f->flags_;
    align_ = f->align_;
    lineAlign_ = f->lineAlign_;
    trimming_ = f->trimming_;
    hotkey_ = f->hotkey_;
}
int TGPStringFormat::QtFlags() const {
    int f = 0;
    // Near alignment, and any other value, maps to left or top, Center to the middle and Far to
    // right or bottom.
    f |= align_ == StringAlignmentCenter ? Qt::AlignHCenter : align_ == StringAlignmentFar ? Qt::AlignRight : Qt::AlignLeft;
    f |= lineAlign_ == StringAlignmentCenter ? Qt::AlignVCenter : lineAlign_ == StringAlignmentFar ? Qt::AlignBottom : Qt::AlignTop;
    if (!(flags_ & 0x1000)) f |= Qt::TextWordWrap; // StringFormatFlagsNoWrap
    return f;
}

// ---------------------------------------------------------------- images

TGPImageFormat TGPImage::FormatOf(const QByteArray& b) {
    auto starts = [&](const char* s, int n) { return b.size() >= n && std::equal(s, s + n, b.constData()); };
    // The leading bytes are compared in order and the first match decides; data matching none is
    // undefined.
    if (starts("\x89PNG", 4)) return ifPNG;
    if (starts("BM", 2)) return ifBMP;
    if (starts("\xFF\xD8", 2)) return ifJPEG;
    if (starts("GIF8", 4)) return ifGIF;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return ifTIFF;
    if (starts("\0\0\1\0", 4)) return ifIcon;
    if (starts("\xD7\xCD\xC6\x9A", 4)) return ifWMF;
    // This format's marker is checked at byte offset 40 rather than at the start.
    if (b.size() >= 44 && b.mid(40, 4) == QByteArray(" EMF", 4)) return ifEMF;
    return ifUndefined;
}
void TGPImage::Load(const QByteArray& bytes) {
    format_ = FormatOf(bytes);
    // The format is detected from the bytes, but decoding is left to DecodePictureBytes.
    image_ = DecodePictureBytes(bytes);
    if (image_.isNull()) {
        // Empty input counts as a bad parameter, non-empty data that does not decode as an unknown
        // format; either way the format is reset to undefined.
        lastResult = bytes.isEmpty() ? InvalidParameter : UnknownImageFormat;
        format_ = ifUndefined;
    }
}
TGPImage::TGPImage(const QByteArray& fileBytes) { Load(fileBytes); }
TGPImage::TGPImage(const QString& fileName, bool) {
    QFile f(fileName);
    // A file that cannot be opened sets FileNotFound and leaves the image null.
    if (!f.open(QIODevice::ReadOnly)) {
        lastResult = FileNotFound;
        return;
    }
    Load(f.readAll());
}
TGPImage::TGPImage(QIODevice* stream, bool) {
    if (!stream) {
        lastResult = InvalidParameter;
        return;
    }
    // Reads everything left in the stream from its current position.
    Load(stream->readAll());
}
// Wraps an existing image with the given format and status, used for derived images such as
// thumbnails.
TGPImage::TGPImage(const QImage& image, TGPImageFormat format, Status status) : image_(image), format_(format) { lastResult = status; }
// A null image reports 0; an indexed image is 8-bit indexed, an alpha image 32-bit ARGB, and
// others 24-bit RGB when 24 bits deep, otherwise 32-bit RGB.
std::int32_t TGPImage::GetPixelFormat() const {
    if (image_.isNull()) return 0;
    if (image_.format() == QImage::Format_Indexed8) return PixelFormat8bppIndexed;
    if (image_.hasAlphaChannel()) return PixelFormat32bppARGB;
    return image_.depth() == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
}
TGPImage* TGPImage::GetThumbnailImage(std::uint32_t w, std::uint32_t h) const {
    // The thumbnail is stretched to exactly w by h, ignoring the aspect ratio.
    return new TGPImage(image_.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), ifMemoryBMP, lastResult);
}
Status TGPImage::Save(const QString& fileName, const char* format) {
    // Any failure to save is reported as Win32Error.
    return SetStatus(image_.save(fileName, format) ? Ok : Win32Error);
}
Status TGPImage::Save(QIODevice* stream, const char* format) {
    if (!stream) return SetStatus(InvalidParameter);
    return SetStatus(image_.save(stream, format) ? Ok : Win32Error);
}
// Adding frames is not supported; a null image is still rejected first.
Status TGPImage::SaveAdd(const TGPImage* newImage) {
    if (!newImage) return SetStatus(InvalidParameter);
    return SetStatus(NotImplemented);
}
Status TGPImage::RotateFlip(RotateFlipType type) {
    QTransform t;
    // The low two bits of the type give the number of quarter turns.
    const int rot = (type & 3) * 90;
    // Types from RotateNoneFlipX on are mirrored horizontally before the rotation.
    if (type >= RotateNoneFlipX) image_ = image_.mirrored(true, false);
    if (rot) image_ = image_.transformed(t.rotate(rot));
    return Ok;
}

// Negative sizes are clamped to 0 for the image; a width or height of 0 or less flags
// InvalidParameter, otherwise the bitmap starts fully transparent.
TGPBitmap::TGPBitmap(std::int32_t w, std::int32_t h, std::int32_t)
    : TGPImage(QImage(std::max(0, w), std::max(0, h), QImage::Format_ARGB32_Premultiplied), ifMemoryBMP, Ok) {
    if (w <= 0 || h <= 0) lastResult = InvalidParameter;
    else image_.fill(Qt::transparent);
}
TGPBitmap* TGPBitmap::FromStream(QIODevice* stream) {
    // A null stream is read as empty bytes.
    return new TGPBitmap(stream ? stream->readAll() : QByteArray());
}
// The image is composed over the background colour made opaque, so the result has no transparency.
Status TGPBitmap::GetHBITMAP(ARGB background, QImage* bitmap) const {
    if (!bitmap || image_.isNull()) return InvalidParameter;
    QImage out(image_.size(), QImage::Format_RGB32);
    out.fill(QColorFromArgb(background | 0xFF000000u));
    QPainter p(&out);
    p.drawImage(0, 0, image_);
    p.end();
    *bitmap = out;
    return Ok;
}
Status TGPBitmap::GetPixel(std::int32_t x, std::int32_t y, ARGB* color) const {
    // Coordinates outside the image are rejected; the colour comes back as unpremultiplied ARGB.
    if (!color || !image_.valid(x, y)) return InvalidParameter;
    *color = image_.pixelColor(x, y).rgba();
    return Ok;
}
Status TGPBitmap::SetPixel(std::int32_t x, std::int32_t y, ARGB color) {
    if (!image_.valid(x, y)) return SetStatus(InvalidParameter);
    image_.setPixelColor(x, y, QColorFromArgb(color));
    return Ok;
}

// Copies every setting, including the last status, into a newly allocated object.
TGPImageAttributes* TGPImageAttributes::Clone() const {
    auto* c = new TGPImageAttributes();
    c->noOp_ = noOp_; c->hasKey_ = hasKey_; c->keyLow_ = keyLow_; c->keyHigh_ = keyHigh_;
    c->hasMatrix_ = hasMatrix_; c->matrix_ = matrix_; c->hasThreshold_ = hasThreshold_;
    c->threshold_ = threshold_; c->hasGamma_ = hasGamma_; c->gamma_ = gamma_;
    c->outputChannel_ = outputChannel_; c->outputProfile_ = outputProfile_; c->remap_ = remap_;
    c->lastResult = lastResult;
    return c;
}
Status TGPImageAttributes::SetToIdentity(ColorAdjustType) { hasMatrix_ = false; return Ok; }
Status TGPImageAttributes::Reset(ColorAdjustType) {
    // Clears the five on-off settings; the remap table, output channel and profile are kept.
    noOp_ = hasKey_ = hasMatrix_ = hasThreshold_ = hasGamma_ = false;
    return Ok;
}
// The 25 values are stored row by row, five rows of five.
Status TGPImageAttributes::SetColorMatrix(const float m[25], ColorMatrixFlags, ColorAdjustType) {
    if (!m) return SetStatus(InvalidParameter);
    std::copy(m, m + 25, matrix_.begin());
    hasMatrix_ = true;
    return Ok;
}
Status TGPImageAttributes::ClearColorMatrix(ColorAdjustType) { hasMatrix_ = false; return Ok; }
Status TGPImageAttributes::SetThreshold(float t, ColorAdjustType) { hasThreshold_ = true; threshold_ = t; return Ok; }
Status TGPImageAttributes::ClearThreshold(ColorAdjustType) { hasThreshold_ = false; return Ok; }
Status TGPImageAttributes::SetGamma(float g, ColorAdjustType) { hasGamma_ = true; gamma_ = g; return Ok; }
Status TGPImageAttributes::ClearGamma(ColorAdjustType) { hasGamma_ = false; return Ok; }
Status TGPImageAttributes::SetNoOp(ColorAdjustType) { noOp_ = true; return Ok; }
Status TGPImageAttributes::ClearNoOp(ColorAdjustType) { noOp_ = false; return Ok; }
Status TGPImageAttributes::SetColorKey(ARGB lo, ARGB hi, ColorAdjustType) { hasKey_ = true; keyLow_ = lo; keyHigh_ = hi; return Ok; }
Status TGPImageAttributes::ClearColorKey(ColorAdjustType) { hasKey_ = false; return Ok; }
Status TGPImageAttributes::SetWrapMode(WrapMode, ARGB, bool) { return Ok; }
Status TGPImageAttributes::SetOutputChannel(ColorChannelFlags flags, ColorAdjustType) { outputChannel_ = flags; return Ok; }
Status TGPImageAttributes::ClearOutputChannel(ColorAdjustType) { outputChannel_ = -1; return Ok; }
Status TGPImageAttributes::SetOutputChannelColorProfile(const QString& fileName, ColorAdjustType) {
    outputProfile_ = fileName;
    return Ok;
}
Status TGPImageAttributes::ClearOutputChannelColorProfile(ColorAdjustType) { outputProfile_.clear(); return Ok; }
Status TGPImageAttributes::SetRemapTable(int mapSize, const std::pair<ARGB, ARGB>* map, ColorAdjustType) {
    // An empty or null table is rejected; a valid one replaces the previous one.
    if (mapSize <= 0 || !map) return SetStatus(InvalidParameter);
    remap_.assign(map, map + mapSize);
    return Ok;
}
Status TGPImageAttributes::ClearRemapTable(ColorAdjustType) { remap_.clear(); return Ok; }
QImage TGPImageAttributes::Apply(const QImage& source) const {
    // With no-op set, or with nothing to apply, the source image is returned unchanged.
    if (noOp_ || (!hasKey_ && !hasMatrix_ && !hasThreshold_ && !hasGamma_ && remap_.empty())) return source;
    // The result is non-premultiplied ARGB32, so channels are read and written directly.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            QRgb px = line[x];
            int r = qRed(px), g = qGreen(px), b = qBlue(px), a = qAlpha(px);
            // A pixel whose red, green and blue each lie within the key range becomes fully
            // transparent black and skips the remaining steps.
            if (hasKey_ && r >= int(ArgbRed(keyLow_)) && r <= int(ArgbRed(keyHigh_)) && g >= int(ArgbGreen(keyLow_)) &&
                g <= int(ArgbGreen(keyHigh_)) && b >= int(ArgbBlue(keyLow_)) && b <= int(ArgbBlue(keyHigh_))) {
                line[x] = 0;
                continue;
            }
            // Only the first table entry matching all four channels exactly is used.
            for (const auto& [from, to] : remap_)
                if (qRgba(r, g, b, a) == from) {
                    r = ArgbRed(to), g = ArgbGreen(to), b = ArgbBlue(to), a = int(to >> 24);
                    break;
                }
            // The pixel is a row vector of r, g, b, a and 1, so the fifth row of the matrix adds a
            // constant to each channel.
            if (hasMatrix_) {
                const float in[5] = {r / 255.f, g / 255.f, b / 255.f, a / 255.f, 1.f};
                float out[4];
                for (int c = 0; c < 4; ++c) {
                    out[c] = 0;
                    // For example, an identity matrix with 0.5 in the fifth row's first column
                    // adds 0.5 * 255, about 128, to red before clamping.
                    for (int k = 0; k < 5; ++k) out[c] += in[k] * matrix_[k * 5 + c];
                }
                auto to8 = [](float v) { return std::clamp(int(std::lround(v * 255.f)), 0, 255); };
                r = to8(out[0]); g = to8(out[1]); b = to8(out[2]); a = to8(out[3]);
            }
            // Each colour channel is raised to the gamma power on a 0..1 scale; alpha is left
            // alone and a gamma of 0 or less is skipped.
            if (hasGamma_ && gamma_ > 0) {
                auto gm = [&](int v) { return std::clamp(int(std::lround(std::pow(v / 255.0, gamma_) * 255.0)), 0, 255); };
                r = gm(r); g = gm(g); b = gm(b);
            }
            if (hasThreshold_) {
                // A threshold of 0.5 gives t = 127, so a channel of 128 becomes 255 and 127
                // becomes 0; alpha is kept.
                const int t = int(threshold_ * 255);
                r = r > t ? 255 : 0; g = g > t ? 255 : 0; b = b > t ? 255 : 0;
            }
            line[x] = qRgba(r, g, b, a);
        }
    }
    return img;
}

// ---------------------------------------------------------------- graphics

TGPGraphics::TGPGraphics(QPainter* painter) : p_(painter) {
    // An inactive painter is refused: p_ is cleared so each later call reports InvalidParameter.
    if (!p_ || !p_->isActive()) {
        p_ = nullptr;
        lastResult = InvalidParameter;
        return;
    }
    // The painter's state is saved so the destructor can restore it, undoing transforms, hints and
    // clips set here.
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, false);
    // The clip present on entry is remembered so Clip and ResetClip never widen past it.
    hasBaseClip_ = p_->hasClipping();
    if (hasBaseClip_) baseClip_ = p_->clipPath();
}
TGPGraphics::TGPGraphics(TGPImage* image) {
    // A null image gives a graphics object with no painter; later calls fail with
    // InvalidParameter.
    if (!image) return; // null surface, Ok
    if (image->Image().isNull()) {
        lastResult = InvalidParameter;
        return;
    }
    // The image is converted in place to premultiplied ARGB32 before the painter is opened on it.
    if (image->Image().format() != QImage::Format_ARGB32_Premultiplied)
        image->Image() = image->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    owned_ = std::make_unique<QPainter>(&image->Image());
    p_ = owned_.get();
    p_->save();
}
TGPGraphics::~TGPGraphics() {
    if (p_) p_->restore();
}
// Source composition replaces the pixels, alpha included, over the painter's window instead of
// blending.
Status TGPGraphics::Clear(ARGB color) {
    if (!p_) return SetStatus(InvalidParameter);
    p_->save();
    p_->setCompositionMode(QPainter::CompositionMode_Source);
    p_->fillRect(p_->window(), QColorFromArgb(color));
    p_->restore();
    return Ok;
}
Status TGPGraphics::SetTransform(const TGPMatrix* m) {
    if (!p_ || !m) return SetStatus(InvalidParameter);
    // Replaces the painter's world transform rather than combining with it.
    p_->setWorldTransform(m->Transform());
    return Ok;
}
Status TGPGraphics::ResetTransform() {
    if (!p_) return SetStatus(InvalidParameter);
    p_->resetTransform();
    return Ok;
}
Status TGPGraphics::SetTextRenderingHint(TextRenderingHint h) {
    textHint_ = h;
    // The hint is stored even without a painter; only the single-bit modes turn text anti-aliasing
    // off.
    if (p_) p_->setRenderHint(QPainter::TextAntialiasing, h != TextRenderingHintSingleBitPerPixel && h != TextRenderingHintSingleBitPerPixelGridFit);
    return p_ ? Ok : SetStatus(InvalidParameter);
}
Status TGPGraphics::SetSmoothingMode(std::int32_t mode) {
    if (!p_) return SetStatus(InvalidParameter);
    // Modes outside 0 to 5 are rejected; anti-aliasing is on for AntiAlias, HighQuality and mode
    // 5.
    if (mode < 0 || mode > 5) return SetStatus(InvalidParameter);
    smoothing_ = mode;
    p_->setRenderHint(QPainter::Antialiasing, mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality || mode == 5);
    return Ok;
}

// Anti-aliased geometry is shifted by half a pixel, so that a coordinate names a pixel centre as
// it does for the layer's callers; a 1-pixel line on whole coordinates then covers one pixel row.
Status TGPGraphics::Fill(const TGPBrush* brush, const QPainterPath& shape) {
    if (!p_ || !brush) return SetStatus(InvalidParameter);
    const bool aa = p_->testRenderHint(QPainter::Antialiasing);
    p_->save();
    if (aa) p_->translate(0.5, 0.5);
    brush->FillShape(*p_, shape);
    p_->restore();
    return Ok;
}
// The path is outlined with the pen and no fill, under the same half-pixel shift as fills.
Status TGPGraphics::Stroke(const TGPPen* pen, const QPainterPath& shape) {
    if (!p_ || !pen) return SetStatus(InvalidParameter);
    const bool aa = p_->testRenderHint(QPainter::Antialiasing);
    p_->save();
    if (aa) p_->translate(0.5, 0.5);
    p_->setPen(pen->ToQPen());
    p_->setBrush(Qt::NoBrush);
    p_->drawPath(shape);
    p_->restore();
    return Ok;
}
Status TGPGraphics::DrawPath(const TGPPen* pen, const TGPGraphicsPath* path) {
    // A null path is rejected here; a null pen is rejected by Stroke.
    if (!path) return SetStatus(InvalidParameter);
    return Stroke(pen, path->Path());
}
Status TGPGraphics::FillPath(const TGPBrush* brush, const TGPGraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    return Fill(brush, path->Path());
}
Status TGPGraphics::FillRectangle(const TGPBrush* brush, const TGPRectF& r) {
    QPainterPath p;
    p.addRect(QR(r));
    return Fill(brush, p);
}
Status TGPGraphics::FillRectangle(const TGPBrush* brush, float x, float y, float w, float h) { return FillRectangle(brush, RectFOf(x, y, w, h)); }
Status TGPGraphics::DrawRectangle(const TGPPen* pen, const TGPRectF& r) {
    QPainterPath p;
    p.addRect(QR(r));
    return Stroke(pen, p);
}
Status TGPGraphics::DrawRectangle(const TGPPen* pen, float x, float y, float w, float h) { return DrawRectangle(pen, RectFOf(x, y, w, h)); }
Status TGPGraphics::DrawLine(const TGPPen* pen, float x1, float y1, float x2, float y2) {
    QPainterPath p;
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
    return Stroke(pen, p);
}
Status TGPGraphics::DrawArc(const TGPPen* pen, const TGPRectF& r, float start, float sweep) {
    QPainterPath p;
    ArcTo(p, QR(r), start, sweep, true);
    return Stroke(pen, p);
}
Status TGPGraphics::DrawArc(const TGPPen* pen, float x, float y, float w, float h, float s, float sw) { return DrawArc(pen, RectFOf(x, y, w, h), s, sw); }
Status TGPGraphics::DrawEllipse(const TGPPen* pen, const TGPRectF& r) {
    QPainterPath p;
    p.addEllipse(QR(r));
    return Stroke(pen, p);
}
Status TGPGraphics::DrawEllipse(const TGPPen* pen, float x, float y, float w, float h) { return DrawEllipse(pen, RectFOf(x, y, w, h)); }
Status TGPGraphics::DrawEllipse(const TGPPen* pen, const TGPRect& r) { return DrawEllipse(pen, RectFOf(r.X, r.Y, r.Width, r.Height)); }
Status TGPGraphics::FillEllipse(const TGPBrush* brush, const TGPRectF& r) {
    QPainterPath p;
    p.addEllipse(QR(r));
    return Fill(brush, p);
}
Status TGPGraphics::FillEllipse(const TGPBrush* brush, float x, float y, float w, float h) { return FillEllipse(brush, RectFOf(x, y, w, h)); }
Status TGPGraphics::FillEllipse(const TGPBrush* brush, const TGPRect& r) { return FillEllipse(brush, RectFOf(r.X, r.Y, r.Width, r.Height)); }
Status TGPGraphics::FillPolygon(const TGPBrush* brush, const TGPPointF* pts, int count, FillMode mode) {
    // Fewer than three points is rejected; the polygon is closed and filled with the requested
    // rule.
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    QPolygonF poly;
    for (int i = 0; i < count; ++i) poly << QP(pts[i]);
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    p.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Fill(brush, p);
}
Status TGPGraphics::FillPolygon(const TGPBrush* brush, const TGPPoint* pts, int count, FillMode mode) {
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    std::vector<TGPPointF> f;
    for (int i = 0; i < count; ++i) f.push_back({float(pts[i].X), float(pts[i].Y)});
    return FillPolygon(brush, f.data(), count, mode);
}
Status TGPGraphics::DrawImage(const TGPImage* image, std::int32_t x, std::int32_t y) {
    if (!p_) return SetStatus(InvalidParameter);
    if (!image || image->Image().isNull()) return SetStatus(InvalidParameter);
    // Draws at natural size with the top-left corner at the point.
    p_->drawImage(QPoint(x, y), image->Image());
    return Ok;
}
Status TGPGraphics::DrawImage(const TGPImage* image, const TGPRectF& r) {
    if (!p_) return SetStatus(InvalidParameter);
    if (!image || image->Image().isNull()) return SetStatus(InvalidParameter);
    p_->save();
    // Smooth scaling is turned on only for this call.
    p_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p_->drawImage(QR(r), image->Image());
    p_->restore();
    return Ok;
}
Status TGPGraphics::DrawImage(const TGPImage* image, float x, float y, float w, float h) { return DrawImage(image, RectFOf(x, y, w, h)); }
Status TGPGraphics::DrawImage(const TGPImage* image, const TGPRectF& dest, float sx, float sy, float sw, float sh, Unit_,
                              const TGPImageAttributes* attrs) {
    if (!p_) return SetStatus(InvalidParameter);
    if (!image || image->Image().isNull()) return SetStatus(InvalidParameter);
    // The attributes are applied to the whole image on each call before the source rectangle is
    // cut from it.
    const QImage src = attrs ? attrs->Apply(image->Image()) : image->Image();
    p_->save();
    // A colour-keyed picture is stretched pixel by pixel, so that no key colour bleeds into its edges.
    p_->setRenderHint(QPainter::SmoothPixmapTransform, QR(dest).size() != QSizeF(sw, sh) && !(attrs && attrs->HasColorKey()));
    p_->drawImage(QR(dest), src, QRectF(sx, sy, sw, sh));
    p_->restore();
    return Ok;
}
Status TGPGraphics::DrawImageRect(const TGPImage* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // Integer coordinates are drawn through the scaled overload.
    return DrawImage(image, RectFOf(float(x), float(y), float(w), float(h)));
}
Status TGPGraphics::DrawImageRect(const TGPImage* image, const TGPRectF& r) {
    // The rectangle is rounded to whole pixels before drawing.
    return DrawImage(image, RectFOf(std::nearbyint(r.X), std::nearbyint(r.Y), std::nearbyint(r.Width), std::nearbyint(r.Height)));
}

namespace {
// Text is laid out with a small lead of one sixth of the em height on either side, so that a
// measured box has room for overhanging glyphs.
double EmPad(const QFont& f) {
    // A font whose line height is 18 gets a pad of 3.
    return QFontMetricsF(f).height() / 6.0;
}
} // namespace

Status TGPGraphics::DrawString(const QString& text, int length, const TGPFont* font, const TGPRectF& layout,
                               const TGPStringFormat* format, const TGPBrush* brush) {
    if (!p_) return SetStatus(InvalidParameter);
    // A negative length draws the whole text, otherwise only that many characters.
    const QString t = length < 0 ? text : text.left(length);
    const QFont f = font ? font->Font() : QFont(TGPFontFamily::GenericSansSerif()->Name());
    p_->save();
    p_->setFont(f);
    // Text is drawn with the pen colour taken from the brush's Qt form, black when no brush is
    // given.
    QPen pen(brush ? brush->ToQBrush().color() : QColor(Qt::black));
    p_->setPen(pen);
    const double pad = EmPad(f);
    // A zero-sized layout draws one line with its top at Y, the baseline placed one ascent down.
    if (layout.Width <= 0 || layout.Height <= 0) {
        p_->drawText(QPointF(layout.X + pad, layout.Y + QFontMetricsF(f).ascent()), t);
    } else {
        // The rectangle is narrowed by the pad on both sides; without a format the text is left,
        // top aligned and wrapped.
        p_->drawText(QRectF(layout.X + pad, layout.Y, layout.Width - 2 * pad, layout.Height),
                     format ? format->QtFlags() : (Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), t);
    }
    p_->restore();
    return Ok;
}
Status TGPGraphics::DrawString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin, const TGPBrush* brush) {
    return DrawString(text, length, font, RectFOf(origin.X, origin.Y, 0, 0), nullptr, brush);
}
Status TGPGraphics::DrawString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin,
                               const TGPStringFormat* format, const TGPBrush* brush) {
    return DrawString(text, length, font, RectFOf(origin.X, origin.Y, 0, 0), format, brush);
}
Status TGPGraphics::MeasureString(const QString& text, int length, const TGPFont* font, const TGPRectF& layout,
                                  const TGPStringFormat*, TGPRectF* box, int* fitted, int* lines) {
    // Only a null box is rejected; the format argument does not change the result.
    if (!box) return SetStatus(InvalidParameter);
    const QString t = length < 0 ? text : text.left(length);
    const QFont f = font ? font->Font() : QFont(TGPFontFamily::GenericSansSerif()->Name());
    const QFontMetricsF fm(f);
    const double pad = EmPad(f);
    // Width is the text's advance plus the pad on both sides; height is one line.
    double w = fm.horizontalAdvance(t) + 2 * pad, h = fm.height();
    int lineCount = 1;
    // Wrapping is only measured when a layout width is given and the single line is wider than it.
    if (layout.Width > 0 && w > layout.Width) {
        const QRectF br = fm.boundingRect(QRectF(0, 0, layout.Width - 2 * pad, 1e6), Qt::TextWordWrap, t);
        w = std::min<double>(br.width() + 2 * pad, layout.Width);
        h = br.height();
        // Lines are counted by dividing the wrapped height by one line height, at least 1.
        lineCount = std::max(1, int(std::lround(h / fm.height())));
    }
    // Empty text keeps one line of height but has zero width.
    if (t.isEmpty()) w = 0;
    *box = RectFOf(layout.X, layout.Y, float(w), float(h));
    // The whole text is reported as fitted.
    if (fitted) *fitted = int(t.size());
    if (lines) *lines = lineCount;
    return Ok;
}
Status TGPGraphics::MeasureString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin,
                                  const TGPStringFormat* format, TGPRectF* box) {
    return MeasureString(text, length, font, RectFOf(origin.X, origin.Y, 0, 0), format, box);
}
Status TGPGraphics::MeasureString(const QString& text, int length, const TGPFont* font, const TGPRectF& layout, TGPRectF* box) {
    return MeasureString(text, length, font, layout, nullptr, box);
}

Status TGPGraphics::Clip(const QPainterPath& inShape, CombineMode mode) {
    if (!p_) return SetStatus(InvalidParameter);
    // Clips follow the same half-pixel rule as the anti-aliased fills they bound.
    const QPainterPath shape = p_->testRenderHint(QPainter::Antialiasing) ? inShape.translated(0.5, 0.5) : inShape;
    QPainterPath current;
    if (p_->hasClipping()) current = p_->clipPath();
    else current.addRect(QRectF(-1e5, -1e5, 2e5, 2e5));
    QPainterPath result;
    switch (mode) {
    case CombineModeReplace: result = shape; break;
    case CombineModeIntersect: result = current.intersected(shape); break;
    case CombineModeUnion: result = current.united(shape); break;
    // Exclusive or is the union minus the intersection.
    case CombineModeXor: result = current.united(shape).subtracted(current.intersected(shape)); break;
    case CombineModeExclude: result = current.subtracted(shape); break;
    // Complement keeps the parts of the new shape outside the current clip.
    case CombineModeComplement: result = shape.subtracted(current); break;
    }
    // The result is intersected with the base clip, so a union or replace never reaches outside
    // it.
    p_->setClipPath(hasBaseClip_ ? baseClip_.intersected(result) : result);
    return Ok;
}
// Removes the rectangle from the current clip.
Status TGPGraphics::ExcludeClip(const TGPRectF& r) {
    QPainterPath p;
    p.addRect(QR(r));
    return Clip(p, CombineModeExclude);
}
Status TGPGraphics::ExcludeClip(const TGPRegion* region) {
    if (!region) return SetStatus(InvalidParameter);
    return Clip(region->Path(), CombineModeExclude);
}
Status TGPGraphics::SetClip(const TGPRegion* region, CombineMode mode) {
    if (!region) return SetStatus(InvalidParameter);
    return Clip(region->Path(), mode);
}
Status TGPGraphics::SetClip(const TGPGraphicsPath* path, CombineMode mode) {
    if (!path) return SetStatus(InvalidParameter);
    return Clip(path->Path(), mode);
}
Status TGPGraphics::SetClip(const TGPRectF& r, CombineMode mode) {
    QPainterPath p;
    p.addRect(QR(r));
    return Clip(p, mode);
}
Status TGPGraphics::ResetClip() {
    if (!p_) return SetStatus(InvalidParameter);
    // Returns to the clip present at construction, or to no clip.
    if (hasBaseClip_) p_->setClipPath(baseClip_);
    else p_->setClipping(false);
    return Ok;
}

// Builds a point-sized font from a Qt font; the caller owns the result.
TGPFont* TGPGraphics::MakeFont(const QFont& font) {
    auto* family = new TGPFontFamily(font.family());
    const Status s = family->GetLastStatus();
    // A family that is not installed is replaced by a fixed fallback name.
    if (s == FontFamilyNotFound || s == FontStyleNotFound) {
        delete family;
        family = new TGPFontFamily(QStringLiteral("Arial"), Ok);
    }
    std::int32_t style = 0;
    if (font.bold()) style |= FontStyleBold;
    if (font.italic()) style |= FontStyleItalic;
    if (font.underline()) style |= FontStyleUnderline;
    // Pixel sizes are turned into points at 96 pixels per inch, so 16 pixels become 12 points.
    const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    auto* f = new TGPFont(family, float(pt), style, UnitPoint);
    // The font keeps only the family's name, so the family can be deleted here.
    delete family;
    return f;
}
std::int32_t TGPGraphics::TextWidth(const QString& text, const QFont& font) {
    std::unique_ptr<TGPFont> f(MakeFont(font));
    TGPRectF box;
    // The wide layout box keeps text up to that width on one line.
    MeasureString(text, int(text.size()), f.get(), RectFOf(0, 0, 10000, 10000), &box);
    return std::int32_t(std::nearbyint(box.Width));
}
std::int32_t TGPGraphics::TextHeight(const QString& text, const QFont& font) {
    std::unique_ptr<TGPFont> f(MakeFont(font));
    TGPRectF box;
    MeasureString(text, int(text.size()), f.get(), RectFOf(0, 0, 10000, 10000), &box);
    return std::int32_t(std::nearbyint(box.Height));
}
std::int32_t TGPGraphics::DrawText(const QString& text, int length, QRect& rect, const QFont& font, QColor fontColor,
                                   std::uint32_t style, TColor background) {
    std::unique_ptr<TGPFont> f(MakeFont(font));
    // rect holds left, top, right, bottom in the framework's sense.
    int left = rect.left(), top = rect.top(), right = rect.right() + 1, bottom = rect.bottom() + 1;
    if ((style & DT_CALCRECT) || background != clNone) {
        const double size = f->Font().pointSizeF();
        double correction = 2;
        // The correction is 2 plus an extra for sizes above 8 points; at 14 points it is 2 +
        // round(6 / 1.5) = 6.
        if (size > 8) correction += std::nearbyint((size - 8) / 1.5);
        QString measured = length < 0 ? text : text.left(length);
        // A final space is measured as an 'i', so the width includes a narrow glyph in its place.
        if (measured.size() > 1 && measured.endsWith(QLatin1Char(' '))) measured[measured.size() - 1] = QLatin1Char('i');
        TGPRectF box;
        // The extra 1000 of width keeps the text from wrapping while it is measured.
        MeasureString(measured, int(measured.size()), f.get(), RectFOf(left, top, right - left + 1000, bottom - top), &box);
        right = int(std::nearbyint(box.Width - correction)) + left;
        bottom = int(std::nearbyint(box.Height)) + top;
        if (background != clNone) {
            TGPSolidBrush b(OpaqueArgb(background));
            // The background starts one pixel right of the left edge and is as wide as the
            // corrected measurement plus one.
            FillRectangle(&b, RectFOf(left + 1, top, float(box.Width - correction + 1), box.Height));
        }
    }
    if (!(style & DT_CALCRECT)) {
        // Text is drawn opaque in the font colour, with its alpha ignored.
        TGPSolidBrush b(ArgbOf(255, fontColor.red(), fontColor.green(), fontColor.blue()));
        DrawString(text, length, f.get(), PointFOf(left, top), &b);
    }
    // The rect is updated to the measured extent when measured; the return value is its height.
    rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return bottom - top;
}

// ---------------------------------------------------------------- shape fill

void FillGradientShape(const GradientShapeParams& p) {
    TGPGraphics* g = p.Graphics;
    if (!g) return;
    const TGPRectF& r = p.Rect;
    // clNone gives ARGB 0, which is fully transparent.
    const ARGB c1 = p.Color == clNone ? 0 : ArgbFromColor(p.Alpha, p.Color);
    const ARGB c2 = p.ColorTo == clNone ? 0 : ArgbFromColor(p.AlphaTo, p.ColorTo);
    std::unique_ptr<TGPBrush> brush;
    // Linear gradients span a rectangle one pixel larger on each side, so the end colours lie just
    // outside the filled area.
    const TGPRectF grown = RectFOf(r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2);
    bool linear = false;
    switch (p.Kind) {
    case gtSolid: brush = std::make_unique<TGPSolidBrush>(c1); break;
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
        const LinearGradientMode mode = p.Kind == gtVertical ? LinearGradientModeVertical
                                        : p.Kind == gtHorizontal ? LinearGradientModeHorizontal
                                        : p.Kind == gtForwardDiagonal ? LinearGradientModeForwardDiagonal
                                                                      : LinearGradientModeBackwardDiagonal;
        auto lb = std::make_unique<TGPLinearGradientBrush>(grown, c1, c2, mode);
        // Gamma blending is requested for both linear kinds.
        lb->SetGammaCorrection(true);
        brush = std::move(lb);
        linear = true;
        break;
    }
    case gtAngle: {
        auto lb = std::make_unique<TGPLinearGradientBrush>(grown, c1, c2, float(p.Angle), true);
        lb->SetGammaCorrection(true);
        brush = std::move(lb);
        linear = true;
        break;
    }
    case gtHatch: brush = std::make_unique<TGPHatchBrush>(p.Hatch, c1, c2); break;
    case gtTexture:
        // Textures paint through their own fill methods, so no brush is made and only the border
        // follows.
        if (p.Texture) {
            if (p.UsePath && p.Path) p.Texture->FillPath(g, p.Path);
            else p.Texture->FillRect(g, r);
        }
        break;
    default: break;
    }
    if (brush) {
        // The path is used only when UsePath is set and a path is given; otherwise the rectangle
        // is filled.
        if (p.UsePath && p.Path) g->FillPath(brush.get(), p.Path);
        else g->FillRectangle(brush.get(), r);
    }
    // For linear gradients with Seam set, the top one-pixel row is repainted in the start colour.
    if (linear && p.Seam) {
        TGPSolidBrush seam(c1);
        g->FillRectangle(&seam, RectFOf(r.X, r.Y, r.Width, 1));
    }
    if (p.BorderColor != clNone) {
        // The border uses the main colour's alpha and is drawn over the path or rectangle that was
        // filled.
        TGPPen pen(ArgbFromColor(p.Alpha, p.BorderColor), float(p.BorderWidth));
        pen.SetDashStyle(p.BorderDashStyle);
        if (p.UsePath && p.Path) g->DrawPath(&pen, p.Path);
        else g->DrawRectangle(&pen, r);
    }
}
