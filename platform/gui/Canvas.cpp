#include "platform/gui/Canvas.h"
#include <QHash>
#include <QFontDatabase>
#include <QRawFont>

#include "platform/gui/CanvasPixels.h"
#include "platform/gui/Picture.h"
#include "platform/gui/PolygonFill.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>

struct TCanvas::SavedState {
    TPen pen;
    TBrush brush;
    TFont font;
    TPoint penPos;
    TCopyMode copyMode;
    TBkMode bkMode;
    TColor bkColor;
    unsigned textAlign;
    bool clipped;
    QRegion clip;
    TPoint org;
};

namespace {

// 8x8 hatch: whether pixel (x, y) of the pattern is a hatch line.
bool HatchBit(TBrushStyle s, int x, int y) {
    switch (s) {
        case bsHorizontal: return y == 7;
        case bsVertical: return x == 7;
        case bsFDiagonal: return x == y;
        case bsBDiagonal: return x + y == 7;
        case bsCross: return x == 7 || y == 7;
        case bsDiagCross: return x == y || x + y == 7;
        default: return true;
    }
}

QPainter::CompositionMode RopComposition(TCopyMode rop, bool* handled) {
    *handled = true;
    switch (rop) {
        case cmSrcCopy: return QPainter::CompositionMode_Source;
        case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
        case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
        case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
        case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
        case cmSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
        case cmNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
        case cmMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
        case cmMergeCopy: return QPainter::RasterOp_SourceAndDestination;
        default: *handled = false; return QPainter::CompositionMode_Source;
    }
}

// The clip operation that narrows the painter's clip to a rectangle. Without clipping it is a
// plain replacement: a recorded picture keeps the operation, and intersecting when it is played
// back would meet the clip that was switched off (drawing nothing).
Qt::ClipOperation NarrowingClip(const QPainter& painter) {
    return painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
}

bool PaintsVectors(const QPainter* painter);
bool RecordsPicture(const QPainter* painter);

}  // namespace

TCanvas::TCanvas(QImage* image) : image_(image), device_(image) { Init(); }
TCanvas::TCanvas(QPaintDevice* device) : device_(device) {
    image_ = dynamic_cast<QImage*>(device);
    Init();
}
TCanvas::TCanvas(QPainter* painter) : painter_(painter) {
    device_ = painter->device();
    image_ = dynamic_cast<QImage*>(device_);
    baseTransform_ = painter->worldTransform();
    vector_ = PaintsVectors(painter);
    // A picture being recorded within a clip: what its replays show.
    pictureArea_ = RecordsPicture(painter) && painter->hasClipping();
    // The device's rectangle, or for a device without a size of its own (a picture being
    // recorded) an area no drawing reaches past, within the painter's clipping when it has one
    // (what the recording keeps), mapped back into the painter's coordinates.
    QRect area(-CanvasFarPixels, -CanvasFarPixels, 2 * CanvasFarPixels, 2 * CanvasFarPixels);
    if (device_ && device_->width() > 0 && device_->height() > 0)
        area = QRect(0, 0, device_->width(), device_->height());
    else if (painter->hasClipping())
        area &= painter->combinedTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
    bool invertible = false;
    const QTransform toLogical = painter->combinedTransform().inverted(&invertible);
    painterArea_ = invertible ? toLogical.mapRect(area) : area;
    Init();
}

TCanvas::~TCanvas() { Finish(); }

void TCanvas::Init() {
    pen_ = std::make_unique<TPen>();
    brush_ = std::make_unique<TBrush>();
    font_ = std::make_unique<TFont>();
    QObject::connect(brush_.get(), &TPersistent::changed, brush_.get(), [this] { BrushChanged(); });
    BrushChanged();
}

void TCanvas::BrushChanged() {
    if (brush_->Style() == bsSolid) {
        bkMode_ = bmOpaque;
        bkColor_ = brush_->Color();
    } else {
        bkMode_ = bmTransparent;
    }
}

void TCanvas::Begin() {
    if (painter_) return;
    if (!device_) return;
    // An empty picture has nothing to paint on: drawing on it does nothing.
    if (image_ && image_->isNull()) return;
    ownPainter_ = std::make_unique<QPainter>(device_);
    painter_ = ownPainter_.get();
    vector_ = PaintsVectors(painter_);
    painter_->setRenderHint(QPainter::Antialiasing, antialias_);
    ApplyTransform();
    ApplyClip();
}

QPainter* TCanvas::Painter() {
    Begin();
    return painter_;
}

void TCanvas::Finish() {
    if (ownPainter_) {
        ownPainter_->end();
        ownPainter_.reset();
        painter_ = nullptr;
    }
}

QRect TCanvas::DeviceRect() const {
    if (painter_ && !ownPainter_) return painterArea_;
    if (device_) return QRect(0, 0, device_->width(), device_->height());
    return {};
}

TSize TCanvas::DeviceSize() const {
    const QRect r = DeviceRect();
    return {r.width(), r.height()};
}

void TCanvas::SetAntialiasing(bool on) {
    antialias_ = on;
    if (painter_) painter_->setRenderHint(QPainter::Antialiasing, on);
}

void TCanvas::ApplyTransform() {
    if (!painter_) return;
    painter_->setWorldTransform(QTransform::fromTranslate(-org_.X, -org_.Y) * baseTransform_);
    painter_->setBrushOrigin(org_.X, org_.Y);
}

void TCanvas::ApplyClip() {
    if (!painter_) return;
    if (clipped_)
        painter_->setClipRegion(clip_.translated(org_.X, org_.Y));
    else
        painter_->setClipping(false);
}

// ---- colours and brushes ----

QColor TCanvas::PenColor() const {
    switch (pen_->Mode()) {
        case pmBlack: return Qt::black;
        case pmWhite: return Qt::white;
        default: return ToQColor(pen_->Color());
    }
}

QColor TCanvas::BkQColor() const { return ToQColor(bkColor_); }

QBrush TCanvas::MakeBrush() const {
    const TBrushStyle s = brush_->Style();
    if (s == bsClear) return Qt::NoBrush;
    const QColor c = ToQColor(brush_->Color());
    if (s == bsSolid) return QBrush(c);
    QImage pat(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb bg = bkMode_ == bmOpaque ? BkQColor().rgb() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pat.setPixel(x, y, HatchBit(s, x, y) ? c.rgb() : bg);
    return QBrush(pat);
}

QPainter::CompositionMode TCanvas::PenComposition() const {
    switch (pen_->Mode()) {
        case pmNot: return QPainter::RasterOp_NotDestination;
        case pmXor: return QPainter::RasterOp_SourceXorDestination;
        case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
        case pmMask: return QPainter::RasterOp_SourceAndDestination;
        case pmMerge: return QPainter::RasterOp_SourceOrDestination;
        case pmNotCopy: return QPainter::RasterOp_NotSource;
        case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
        case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
        case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
        case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
        case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
        case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

bool TCanvas::PenIsNull() const { return pen_->Style() == psClear || pen_->Mode() == pmNop; }
bool TCanvas::PenIsThin() const { return pen_->Width() <= 1; }

namespace {
// Whether a painter draws a picture that is shown at other sizes and resolutions: a picture being
// recorded (the metafile), an SVG file, a PDF file or a printer. A device of pixels (an image, a
// widget) draws on a raster engine.
bool PaintsVectors(const QPainter* painter) {
    if (!painter || !painter->isActive()) return false;
    if (const QPaintDevice* device = painter->device(); device && (device->devType() == QInternal::Picture ||
                                                                   device->devType() == QInternal::Printer))
        return true;
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine) return false;
    switch (engine->type()) {
        case QPaintEngine::Picture:
        case QPaintEngine::SVG:
        case QPaintEngine::Pdf:
        case QPaintEngine::MacPrinter: return true;
        default: return false;
    }
}

// Whether a painter records a picture (a QPicture), which is replayed through another painter.
bool RecordsPicture(const QPainter* painter) {
    if (!painter || !painter->isActive()) return false;
    if (const QPaintDevice* device = painter->device(); device && device->devType() == QInternal::Picture) return true;
    const QPaintEngine* engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}
}  // namespace

bool TCanvas::VectorDevice() {
    Begin();
    return vector_;
}

bool TCanvas::PixelLines() const { return PenIsThin() && !antialias_ && !vector_; }

QPen TCanvas::WidePen() const {
    QPen p(PenColor(), pen_->Width());
    switch (pen_->Style()) {
        case psDash: p.setStyle(Qt::DashLine); break;
        case psDot: p.setStyle(Qt::DotLine); break;
        case psDashDot: p.setStyle(Qt::DashDotLine); break;
        case psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
        default: break;
    }
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// The outline pen of ellipses, rounded rectangles, arcs and pies: a one-pixel pen on a vector
// device is one pixel of the picture wide, not the device's thinnest line.
QPen TCanvas::ShapePen() const { return vector_ && PenIsThin() ? HairPen(PenColor(), true) : WidePen(); }

// Plain copies of opaque colours may go straight into an image (the raster engine has no pending
// work, so direct writes keep the drawing order). The painter's coordinates must be the image's: a
// caller's painter moved or clipped by the caller (a parent painting the control at its place)
// takes the pixels through the painter. A shared image (another QImage holds the same data) would
// detach under the painter.
bool TCanvas::WritesImagePixels() const {
    return DirectWrites() && (ownPainter_ || clipped_ || !painter_->hasClipping());
}

bool TCanvas::WritesPlainPixels() const {
    return WritesImagePixels() && painter_->compositionMode() == QPainter::CompositionMode_SourceOver && painter_->opacity() >= 1;
}

QRect TCanvas::PaintablePixels() const {
    QRect bounds = DeviceRect().translated(org_.X, org_.Y);
    if (painter_->hasClipping()) bounds &= painter_->clipBoundingRect().toAlignedRect();
    return bounds;
}

// Straight writes into the image: a plain image of 32-bit pixels, not shared, drawn on without a
// transformation beyond the origin, clipped to one rectangle at most.
bool TCanvas::DirectWrites() const {
    return image_ && painter_ && image_->isDetached() && baseTransform_.type() == QTransform::TxNone &&
           (image_->format() == QImage::Format_RGB32 || image_->format() == QImage::Format_ARGB32_Premultiplied ||
            image_->format() == QImage::Format_ARGB32) &&
           (!clipped_ || clip_.rectCount() <= 1);
}

// The fill of a polygon on a device of pixels, row by row (FillPolygonRuns): the pixels of the
// painter's own fill, in time that grows with the rows and the crossings of the edges on them, for
// any number of corners (the painter's fill gives up past 65,535 and slows down with the outline's
// crossings). The painter fills where its transformation is more than a shift by whole pixels, and
// where it smooths edges, up to the corners it fills.
//
// On a vector device the polygon stays one shape for the painter, but for a picture recorded within
// a clip (see RecordPolygonFill): a polygon of more corners than the painter fills, or whose rows
// are crowded with edges (CrowdedRows: the painter's replay of it would grow with their square), is
// recorded as the pixels of its fill.
bool TCanvas::FillPolygonRows(const std::vector<TPoint>& points, Qt::FillRule rule) {
    constexpr size_t kPainterCorners = 0xffff;
    if (vector_ && (!pictureArea_ || painter_->compositionMode() != QPainter::CompositionMode_SourceOver)) return false;
    if (!ShiftsByWholePixels(painter_->combinedTransform())) return false;
    if (painter_->testRenderHint(QPainter::Antialiasing) && points.size() <= kPainterCorners) return false;
    if (vector_) {
        const QRect bounds = PaintablePixels();
        if (points.size() <= kPainterCorners && !CrowdedRows(points, bounds)) return false;
        RecordPolygonFill(points, rule, bounds);
        return true;
    }
    const QBrush brush = MakeBrush();
    if (brush.style() == Qt::SolidPattern && WritesPlainPixels()) {
        const QRgb rgb = brush.color().rgb();
        const ImagePixels pixels(*image_, clipped_, clip_, org_);
        FillPolygonRuns(points, rule, pixels.Shows(), [&](int y, int x0, int x1) { pixels.PutRun(y, x0, x1, rgb); });
        return true;
    }
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(brush);
    {
        PainterRuns runs(*painter_);
        FillPolygonRuns(points, rule, PaintablePixels(), [&](int y, int x0, int x1) { runs.Put(y, x0, x1); });
    }
    painter_->restore();
    return true;
}

// The fill of a polygon into a picture being recorded (the plot's snapshot, which Copy, the print
// preview and printing replay): the pixels the screen shows of it (FillPolygonRuns, on the
// picture's own pixels), inside bounds, as one picture of the polygon's box. A replay at the
// recorded size shows them pixel for pixel; a larger one enlarges them, as it enlarges the screen's
// picture. One picture, not a shape of the runs: a smoothed replay (a PDF viewer) shows no seams
// between the rows, and a fill broken into many runs by crossing edges stays as small as its box
// (a bit a pixel for a solid brush; a hatched one's pattern and background in a byte a pixel).
void TCanvas::RecordPolygonFill(const std::vector<TPoint>& points, Qt::FillRule rule, const QRect& bounds) {
    const QRect box = FillBox(points, bounds);
    if (box.isEmpty()) return;
    const TBrushStyle style = brush_->Style();
    const QColor colour = ToQColor(brush_->Color());
    if (style == bsSolid) {
        MonoRuns runs(box, colour);
        FillPolygonRuns(points, rule, box, [&](int y, int x0, int x1) { runs.Put(y, x0, x1); });
        runs.DrawOn(*painter_);
        return;
    }
    // The hatch as the brush lays it: pattern pixel (0, 0) at the canvas's origin.
    const auto inPattern = [](int64_t v) { return int(((v % 8) + 8) % 8); };
    const QRgb background = bkMode_ == bmOpaque ? BkQColor().rgba() : qRgba(0, 0, 0, 0);
    QImage fill(box.size(), QImage::Format_Indexed8);
    if (fill.isNull()) return;  // (no memory for it)
    fill.setColorTable({qRgba(0, 0, 0, 0), colour.rgba(), background});
    fill.fill(0);
    FillPolygonRuns(points, rule, box, [&](int y, int x0, int x1) {
        uchar* row = fill.scanLine(y - box.top());
        const int py = inPattern(int64_t(y) - org_.Y);
        for (int x = x0; x <= x1; ++x)
            row[x - box.left()] = HatchBit(style, inPattern(int64_t(x) - org_.X), py) ? 1 : 2;
    });
    painter_->drawImage(box.topLeft(), fill);
}

void TCanvas::Polygon(const std::vector<TPoint>& points, Qt::FillRule rule) {
    if (points.empty()) return;
    Begin();
    if (!painter_) return;
    if (brush_->Style() != bsClear && !FillPolygonRows(points, rule)) {
        painter_->save();
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(MakeBrush());
        QPolygonF pf;
        for (const TPoint& p : points) pf << QPointF(p.X, p.Y);
        painter_->drawPolygon(pf, rule);
        painter_->restore();
    }
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const TPoint& p : points) q.emplace_back(p.X, p.Y);
    StrokeThin(q, true);
}

// ---- shapes ----

namespace {
void Normalize(int& x1, int& y1, int& x2, int& y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
}
}  // namespace

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Normalize(x1, y1, x2, y2);
    Begin();
    if (!painter_ || x2 <= x1 || y2 <= y1) return;
    const QBrush brush = MakeBrush();
    if (PenIsNull()) {
        const QRect fill(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        if (brush.style() != Qt::NoBrush && !FillFarRect(fill, brush)) painter_->fillRect(fill, brush);
        return;
    }
    if (PenIsThin() && (!antialias_ || vector_)) {
        if (x2 - x1 == 1 || y2 - y1 == 1) {
            // Degenerate: a one-pixel-wide rectangle is a line of pixels, each drawn once (on a
            // vector device one rectangle of the pen's colour).
            if (vector_) {
                painter_->save();
                painter_->setCompositionMode(PenComposition());
                const QRect line(x1, y1, x2 - x1, y2 - y1);
                if (!FillFarRect(line, PenColor())) painter_->fillRect(line, PenColor());
                painter_->restore();
                return;
            }
            // Only the pixels that can show.
            const QRect b = PixelLineBounds();
            const int left = std::max(x1, b.left()), right = std::min(x2 - 1, b.right());
            const int top = std::max(y1, b.top()), bottom = std::min(y2 - 1, b.bottom());
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) onPixels_.emplace_back(x, y);
            FlushPixels();
            return;
        }
        const QRect inside(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2);
        if (brush.style() != Qt::NoBrush && x2 - x1 > 2 && y2 - y1 > 2 && !FillFarRect(inside, brush))
            painter_->fillRect(inside, brush);
        StrokeThin({QPoint(x1, y1), QPoint(x2 - 1, y1), QPoint(x2 - 1, y2 - 1), QPoint(x1, y2 - 1)}, true);
        return;
    }
    const int w = pen_->Width();
    QRectF r(x1, y1, x2 - x1, y2 - y1);
    if (pen_->Style() == psInsideFrame) r.adjust(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    else r.adjust(0.5, 0.5, -0.5, -0.5);
    painter_->save();
    painter_->setCompositionMode(PenComposition());
    QPen p = WidePen();
    p.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(p);
    painter_->setBrush(brush);
    if (!DrawFarRect(r)) painter_->drawRect(r);
    painter_->restore();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Normalize(x1, y1, x2, y2);
    Begin();
    if (!painter_ || x2 <= x1 || y2 <= y1) return;
    painter_->save();
    painter_->setBrush(MakeBrush());
    if (PenIsNull()) {
        painter_->setPen(Qt::NoPen);
        const QRectF r(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        if (!DrawFarEllipse(r)) painter_->drawEllipse(r);
    } else {
        painter_->setCompositionMode(PenComposition());
        QPen p = ShapePen();
        if (PenIsThin() && !vector_) {
            p.setWidth(0);
            p.setCosmetic(true);
            p.setStyle(pen_->Style() == psSolid || pen_->Style() == psInsideFrame ? Qt::SolidLine : WidePen().style());
        }
        painter_->setPen(p);
        const QRectF r(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1);
        if (PenIsThin() && !vector_)
            painter_->drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        else if (!DrawFarEllipse(r))
            painter_->drawEllipse(r);
    }
    painter_->restore();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    Normalize(x1, y1, x2, y2);
    Begin();
    if (!painter_ || x2 <= x1 || y2 <= y1) return;
    painter_->save();
    painter_->setBrush(MakeBrush());
    const qreal rx = std::min(w, x2 - x1) / 2.0, ry = std::min(h, y2 - y1) / 2.0;
    if (PenIsNull()) {
        painter_->setPen(Qt::NoPen);
        painter_->drawRoundedRect(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
    } else {
        painter_->setCompositionMode(PenComposition());
        QPen p = ShapePen();
        if (PenIsThin() && !vector_) {
            p.setWidth(0);
            p.setCosmetic(true);
        }
        painter_->setPen(p);
        if (PenIsThin() && !vector_)
            painter_->drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
        else
            painter_->drawRoundedRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
    }
    painter_->restore();
}

namespace {
// Angle in degrees (counter-clockwise, 0 = 3 o'clock) of (x, y) seen from the centre of r.
double AngleOf(const QRectF& r, int x, int y) {
    const double cx = r.center().x(), cy = r.center().y();
    return std::atan2(-(y - cy) * r.width() / std::max(1.0, r.height()), x - cx) * 180.0 / M_PI;
}
}  // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Normalize(x1, y1, x2, y2);
    Begin();
    if (!painter_ || PenIsNull()) return;
    QRectF r(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    double a1 = AngleOf(r, x3, y3), a2 = AngleOf(r, x4, y4);
    double span = a2 - a1;
    if (span <= 0) span += 360;
    painter_->save();
    painter_->setCompositionMode(PenComposition());
    QPen p = ShapePen();
    if (PenIsThin() && !vector_) p.setWidth(0), p.setCosmetic(true);
    painter_->setPen(p);
    painter_->drawArc(r, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
    painter_->restore();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Normalize(x1, y1, x2, y2);
    Begin();
    if (!painter_) return;
    QRectF r(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    double a1 = AngleOf(r, x3, y3), a2 = AngleOf(r, x4, y4);
    double span = a2 - a1;
    if (span <= 0) span += 360;
    painter_->save();
    painter_->setBrush(MakeBrush());
    if (PenIsNull()) {
        painter_->setPen(Qt::NoPen);
    } else {
        QPen p = ShapePen();
        if (PenIsThin() && !vector_) p.setWidth(0), p.setCosmetic(true);
        painter_->setPen(p);
    }
    painter_->drawPie(r, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
    painter_->restore();
}

void TCanvas::FillRect(const TRect& r) {
    Begin();
    if (!painter_ || r.IsEmpty()) return;
    const QBrush b = MakeBrush();
    if (b.style() == Qt::NoBrush) return;
    painter_->fillRect(ToQRect(r), b);
}

void TCanvas::FrameRect(const TRect& r) {
    Begin();
    if (!painter_ || r.IsEmpty()) return;
    const QBrush b = MakeBrush();
    if (b.style() == Qt::NoBrush) return;
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
    painter_->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
    painter_->fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
    painter_->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Begin();
    if (!painter_ || r.IsEmpty()) return;
    std::vector<QPoint> pts;
    for (int x = r.Left; x < r.Right; ++x) {
        if (((x - r.Left) & 1) == 0) pts.emplace_back(x, r.Top);
        if (((x - r.Left + r.Height() - 1) & 1) == 0 && r.Height() > 1) pts.emplace_back(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        if (((y - r.Top) & 1) == 0) pts.emplace_back(r.Left, y);
        if (((y - r.Top + r.Width() - 1) & 1) == 0 && r.Width() > 1) pts.emplace_back(r.Right - 1, y);
    }
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen p(Qt::white, 1);
    p.setCosmetic(true);
    painter_->setPen(p);
    painter_->drawPoints(pts.data(), int(pts.size()));
    painter_->restore();
}

void TCanvas::FloodFill(int x, int y, TColor c, TFillStyle style) {
    if (!image_) return;
    Finish();
    const int dx = x - org_.X, dy = y - org_.Y;
    if (!image_->rect().contains(dx, dy)) return;
    const QRgb key = ToQColor(c).rgb() & 0xFFFFFF;
    const QRgb fill = ToQColor(brush_->Color()).rgb();
    auto matches = [&](int px, int py) {
        const QRgb v = image_->pixel(px, py) & 0xFFFFFF;
        return style == fsSurface ? v == key : v != key;
    };
    if (!matches(dx, dy)) return;
    std::vector<uint8_t> seen(size_t(image_->width()) * size_t(image_->height()), 0);
    std::deque<QPoint> todo{QPoint(dx, dy)};
    const QRegion clip = clipped_ ? clip_ : QRegion(image_->rect());
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop_front();
        if (!image_->rect().contains(p)) continue;
        uint8_t& s = seen[size_t(p.y()) * size_t(image_->width()) + size_t(p.x())];
        if (s || !matches(p.x(), p.y())) continue;
        s = 1;
        if (clip.contains(p)) image_->setPixel(p, fill);
        todo.emplace_back(p.x() + 1, p.y());
        todo.emplace_back(p.x() - 1, p.y());
        todo.emplace_back(p.x(), p.y() + 1);
        todo.emplace_back(p.x(), p.y() - 1);
    }
}

// ---- pixels ----

TColor TCanvas::Pixels(int x, int y) const {
    if (!image_) return clNone;
    const int dx = x - org_.X, dy = y - org_.Y;
    if (!image_->rect().contains(dx, dy)) return clNone;
    if (clipped_ && !clip_.contains(QPoint(dx, dy))) return clNone;
    return FromQColor(QColor::fromRgb(image_->pixel(dx, dy)));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    Begin();
    if (!painter_) return;
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c));
}

// ---- text ----

namespace {
// Whether a text holds CJK ideographs, kana, hangul or full-width forms.
bool HasCjk(const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF) || ch.isSurrogate())
            return true;
    }
    return false;
}

// Whether the face that draws a font's CJK glyphs has a bold weight of its own.
bool CjkFaceHasBold(const QFont& font) {
    static QHash<QString, bool> known;
    const QString family = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese).familyName();
    auto it = known.find(family);
    if (it != known.end()) return *it;
    bool bold = false;
    for (const QString& style : QFontDatabase::styles(family))
        bold = bold || QFontDatabase::weight(family, style) >= QFont::DemiBold;
    known.insert(family, bold);
    return bold;
}

// The font a text is measured and drawn with. Latin text keeps the pixel rules (no smoothing
// unless the canvas asks for it); a text with CJK glyphs is drawn with grey-scale smoothing, since
// their strokes break up without it, and at regular weight where the CJK face has no bold of its
// own (a synthetic bold smears them).
QFont MakeCanvasFont(const TFont* f, bool smooth, bool cjk) {
    QFont q = f->ToQFont();
    if (smooth)
        q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    else
        q.setStyleStrategy(QFont::NoAntialias);
    if (cjk && q.bold() && !CjkFaceHasBold(q)) q.setBold(false);
    return q;
}

// What a canvas font is made of: the font's face, size, styles and pitch, and how its text is
// smoothed.
struct CanvasFontKey {
    QString name;
    int height = 0;
    int style = 0;
    int pitch = 0;
    bool smooth = false;
    bool cjk = false;
    bool operator==(const CanvasFontKey&) const = default;
};
std::size_t HashOf(const CanvasFontKey& k, std::size_t seed = 0) {
    return qHashMulti(seed, k.name, k.height, k.style, k.pitch, k.smooth, k.cjk);
}
struct CanvasFontKeyHash {
    std::size_t operator()(const CanvasFontKey& k) const { return HashOf(k); }
};

bool OnGuiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// On the GUI thread every canvas font is made once and shared, so that Qt resolves its face
// once (a font copied and changed is resolved again at its first use).
QFont CanvasFont(const CanvasFontKey& key, const TFont* f) {
    if (!OnGuiThread()) return MakeCanvasFont(f, key.smooth, key.cjk);
    static auto* shared = new std::unordered_map<CanvasFontKey, QFont, CanvasFontKeyHash>();
    auto it = shared->find(key);
    if (it == shared->end()) it = shared->emplace(key, MakeCanvasFont(f, key.smooth, key.cjk)).first;
    return it->second;
}

CanvasFontKey KeyOf(const TFont* f, bool antialias, const QString& text) {
    const bool cjk = HasCjk(text);
    return {f->Name(), f->Height(), int(f->Style().toInt()), int(f->Pitch()), antialias || cjk, cjk};
}

QFont CanvasFont(const TFont* f, bool antialias, const QString& text) { return CanvasFont(KeyOf(f, antialias, text), f); }

// Texts longer than this many UTF-16 units are measured from their characters' advances and drawn
// only where the painter's device shows them. Shaping a text of millions of characters takes
// seconds and hundreds of megabytes, and its width overflows the shaper's fixed-point sums beyond
// 2^25 pixels; a text this long is far wider than any device, and the few pixels that a kerning
// pair adds or takes do not move what shows. Shorter texts are measured and drawn whole, shaped.
constexpr qsizetype kLongText = 4096;
// The widest a text is taken to be: beyond any device, with room for the coordinates around it.
constexpr double kMaxTextWidth = double(CanvasFarExtent);

// The advances of single characters in one font, each asked of the font once.
class CharAdvances {
public:
    explicit CharAdvances(const QFont& font) : metrics_(font) { ascii_.fill(-1); }
    // The UTF-16 units of the character at i (2 for a surrogate pair).
    static qsizetype Units(QStringView text, qsizetype i) {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    }
    double At(QStringView text, qsizetype i, qsizetype units) {
        const char16_t u = text[i].unicode();
        if (u < 128) {
            double& a = ascii_[u];
            if (a < 0) a = metrics_.horizontalAdvance(QChar(u));
            return a;
        }
        const char32_t code = units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(u);
        const auto found = other_.constFind(code);
        if (found != other_.cend()) return *found;
        const double a = metrics_.horizontalAdvance(text.sliced(i, units).toString());
        other_.insert(code, a);
        return a;
    }

private:
    QFontMetricsF metrics_;
    std::array<double, 128> ascii_;
    QHash<char32_t, double> other_;
};

// The width of a long text as its characters' advances add up, at most kMaxTextWidth.
int LongTextWidth(const QFont& font, QStringView text) {
    CharAdvances advances(font);
    double width = 0;
    for (qsizetype i = 0; i < text.size() && width < kMaxTextWidth;) {
        const qsizetype units = CharAdvances::Units(text, i);
        width += advances.At(text, i, units);
        i += units;
    }
    return int(std::lround(std::clamp(width, 0.0, kMaxTextWidth)));
}

// The width of a text in a font: shaped, or from its characters when it is long.
int TextAdvance(const QFont& font, const QString& text) {
    return text.size() > kLongText ? LongTextWidth(font, text) : QFontMetrics(font).horizontalAdvance(text);
}

// Where text can show, in the painter's coordinates: the canvas's area (its clipping box, else
// its device's area), within the painter's clip and its device's area (a recorded picture has
// none of its own: its clip says what it keeps). Empty when nothing shows.
QRectF TextArea(const QPainter& p, const QRectF& canvasArea) {
    QRectF area = canvasArea;
    const QPaintDevice* device = p.device();
    if (device && device->devType() != QInternal::Picture && device->width() > 0 && device->height() > 0)
        area = area.intersected(p.combinedTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height())));
    if (p.hasClipping()) area = area.intersected(p.clipBoundingRect());
    return area;
}

// Room around what shows for what a line's characters draw beyond their advance and their line
// (slanted letters, marks stacked above them).
double TextReach(const QFontMetricsF& metrics) { return 2 * (metrics.height() + metrics.maxWidth()); }

// Whether a line of text from x, width pixels wide (at most kMaxTextWidth for a long text, which
// may reach further), on the baseline can show in the area.
bool LineMayShow(const QRectF& area, const QFontMetricsF& metrics, const QString& text, int x, int width, int baseline) {
    if (area.isEmpty()) return false;
    const double reach = TextReach(metrics);
    const double right = text.size() > kLongText && width >= kMaxTextWidth ? INFINITY : double(x) + width;
    return baseline + metrics.descent() + reach >= area.top() && baseline - metrics.ascent() - reach <= area.bottom() &&
           right + reach >= area.left() && x - reach <= area.right();
}

// Whether the text holds characters written right to left: its characters are not laid out in
// their order, so that a part of it is not where its characters' order puts it.
bool HasRightToLeft(QStringView text) {
    for (qsizetype i = 0; i < text.size(); i += CharAdvances::Units(text, i)) {
        const char32_t code = CharAdvances::Units(text, i) == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                                                : char32_t(text[i].unicode());
        switch (QChar::direction(code)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI: return true;
            default: break;
        }
    }
    return false;
}

// Characters drawn beyond each side of what shows, so that a character is never drawn in part
// or without the marks that follow it.
constexpr int kAround = 8;

// The part [first, last) of a long text that reaches into the band from `from` to `to` (and a few
// characters on either side), and where its first character goes: where its characters' advances
// from x put it. Empty when the whole text ends before the band.
struct TextPart {
    qsizetype first = 0, last = 0;
    double x = 0;
};
TextPart LongTextPart(const QFont& font, const QString& text, double x, double from, double to) {
    CharAdvances advances(font);
    const QStringView view(text);
    const qsizetype n = text.size();
    // The first character that reaches into the band, and its position.
    double pos = x;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype units = CharAdvances::Units(view, i);
        const double a = advances.At(view, i, units);
        if (pos + a >= from) break;
        pos += a;
        i += units;
    }
    if (i >= n) return {};
    TextPart part{i, i, pos};
    for (int back = 0; part.first > 0 && (back < kAround || text[part.first].isMark()); ++back) {
        part.first -= part.first >= 2 && text[part.first - 1].isLowSurrogate() && text[part.first - 2].isHighSurrogate() ? 2 : 1;
        part.x -= advances.At(view, part.first, CharAdvances::Units(view, part.first));
    }
    // The characters up to the band's end, then a few more and the marks that follow.
    int beyond = 0;
    while (i < n && (pos <= to || beyond < kAround || text[i].isMark())) {
        const qsizetype units = CharAdvances::Units(view, i);
        if (pos > to) ++beyond;
        pos += advances.At(view, i, units);
        i += units;
    }
    part.last = i;
    return part;
}

// A shaped text's layout on one line, as the painter lays it out for drawText.
class LineLayout {
public:
    LineLayout(const QPainter& p, const QFont& font, const QString& text) : layout_(text, font, p.device()) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(p.layoutDirection());
        layout_.setTextOption(option);
        layout_.beginLayout();
        line_ = layout_.createLine();
        line_.setNumColumns(int(text.size()));
        layout_.endLayout();
    }
    // Where the cursor position i lies from the line's start.
    double X(int i) const { return line_.cursorToX(i); }
    // The cursor positions (between characters and clusters) next to i.
    int Previous(int i) const { return layout_.previousCursorPosition(i); }
    int Next(int i) const { return layout_.nextCursorPosition(i); }
    bool Valid(int i) const { return layout_.isValidCursorPosition(i); }

private:
    QTextLayout layout_;
    QTextLine line_;
};

// The same for a shaped text (left to right, without tabs): its part is cut at cursor positions
// (never inside a character or a cluster) and goes where the layout of the whole text puts it, so
// that each character that shows is drawn where the whole text has it. Nothing when the part laid
// out alone would not start the band where the whole text does (its first characters take another
// font there): the text is then drawn whole.
std::optional<TextPart> ShapedTextPart(const QPainter& p, const QFont& font, const QString& text, double x, double from,
                                       double to) {
    const LineLayout whole(p, font, text);
    const int n = int(text.size());
    // The last position at or before the band's start and the first at or after its end (the
    // positions grow along a text laid out left to right).
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (x + whole.X(mid) <= from) lo = mid;
        else hi = mid - 1;
    }
    int first = lo;
    while (first > 0 && !whole.Valid(first)) --first;
    const int start = first;
    hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (x + whole.X(mid) >= to) hi = mid;
        else lo = mid + 1;
    }
    int last = lo;
    while (last < n && !whole.Valid(last)) ++last;
    for (int k = 0; k < kAround; ++k) {
        first = whole.Previous(first);
        last = whole.Next(last);
    }
    const LineLayout part(p, font, text.sliced(first, last - first));
    if (part.X(start - first) != whole.X(start) - whole.X(first)) return std::nullopt;
    return TextPart{first, last, x + whole.X(first)};
}

// Whether the painter writes an SVG file. Its writer keeps no clipping (what is drawn is written
// whole), and it writes the painter's state out at every restore.
bool WritesSvg(QPainter& p) { return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::SVG; }

// Draws a line of text from (x, baseline), width pixels wide (its advance), where it can show in
// the area (TextArea): a line that cannot show there is not drawn, one that reaches far beyond it
// is laid out and drawn only where it can show, the rest is drawn whole, as it is.
void DrawTextLine(QPainter& p, const QFont& font, int x, int baseline, const QString& text, int width, const QRectF& area) {
    const QFontMetricsF metrics(font);
    if (!LineMayShow(area, metrics, text, x, width, baseline)) return;
    const double reach = TextReach(metrics), from = area.left() - reach, to = area.right() + reach;
    const bool isLong = text.size() > kLongText;
    if (x >= from && (!isLong || width < kMaxTextWidth) && double(x) + width <= to) {
        p.drawText(QPoint(x, baseline), text);
        return;
    }
    std::optional<TextPart> part;
    if (isLong)
        part = LongTextPart(font, text, x, from, to);
    else if (p.layoutDirection() != Qt::RightToLeft && !text.contains(QLatin1Char('\t')) && !HasRightToLeft(text))
        // An SVG file's reader lays its texts out anew from where each starts: a shaped line keeps
        // its start there, and only its end is cut.
        part = ShapedTextPart(p, font, text, x, WritesSvg(p) ? -INFINITY : from, to);
    if (!part) p.drawText(QPoint(x, baseline), text);
    else if (part->last > part->first) p.drawText(QPointF(part->x, baseline), text.sliced(part->first, part->last - part->first));
}

// Sets the painter's font and pen for text, and gives it its own back at the end of the scope,
// without a save and restore.
class TextPen {
public:
    TextPen(QPainter& p, const QFont& font, const QColor& colour) : p_(p), font_(p.font()), pen_(p.pen()) {
        p.setFont(font);
        p.setPen(colour);
    }
    ~TextPen() {
        p_.setFont(font_);
        p_.setPen(pen_);
    }
    TextPen(const TextPen&) = delete;
    TextPen& operator=(const TextPen&) = delete;

private:
    QPainter& p_;
    QFont font_;
    QPen pen_;
};

// The canvas's area as text sees it: its clipping box, else its device's area (the whole plane
// for a device that gives none).
QRectF CanvasArea(const TCanvas& canvas) {
    const TRect r = canvas.ClipRect();
    if (r.IsEmpty() && !canvas.HasClipping()) return QRectF(-kMaxTextWidth, -kMaxTextWidth, 2 * kMaxTextWidth, 2 * kMaxTextWidth);
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// Text extents measured so far on the GUI thread, by canvas font, screen resolution and text.
// The same captions and axis labels are measured again and again (every graph, band table and
// group box lays out the same texts in the same fonts), and each measurement shapes the text
// anew. The store forgets everything when the application's fonts change, and when full.
class ExtentCache {
public:
    static ExtentCache& Instance() {
        static auto* cache = new ExtentCache;  // lives until exit, as Qt's own font caches do
        return *cache;
    }
    TSize Measure(const TFont* f, bool antialias, const QString& text) {
        const CanvasFontKey font = KeyOf(f, antialias, text);
        if (!OnGuiThread()) return MeasureWith(CanvasFont(font, f), text);
        return MeasureIn(font, f, text);
    }
    // The width of a text in the canvas font of that key (made from f), as TextAdvance gives it.
    int Advance(const CanvasFontKey& font, const TFont* f, const QString& text) {
        if (!OnGuiThread()) return TextAdvance(CanvasFont(font, f), text);
        return MeasureIn(font, f, text).cx;
    }

private:
    TSize MeasureIn(const CanvasFontKey& font, const TFont* f, const QString& text) {
        // A long text is measured in one pass over it and not kept: the store would hold on to it.
        if (text.size() > kLongText) return MeasureWith(CanvasFont(font, f), text);
        Key key{font, text, DpiY()};
        Watch();
        if (auto it = extents_.find(key); it != extents_.end()) return it->second;
        const TSize size = MeasureWith(CanvasFont(font, f), text);
        if (extents_.size() >= kLimit) extents_.clear();
        extents_.emplace(std::move(key), size);
        return size;
    }
    struct Key {
        CanvasFontKey font;
        QString text;
        int dpi = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return HashOf(k.font, qHashMulti(0, k.text, k.dpi)); }
    };
    static constexpr std::size_t kLimit = 2048;

    static TSize MeasureWith(const QFont& font, const QString& text) {
        return {TextAdvance(font, text), QFontMetrics(font).height()};
    }
    static int DpiY() {
        const QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
        return s ? qRound(s->logicalDotsPerInchY() * 100) : 0;
    }
    // Forgets the extents when fonts are added or removed, and when the application ends.
    void Watch() {
        if (watched_) return;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app) return;
        watched_ = true;
        QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [this] { extents_.clear(); });
        QObject::connect(app, &QObject::destroyed, [this] {
            extents_.clear();
            watched_ = false;
        });
    }

    std::unordered_map<Key, TSize, KeyHash> extents_;
    bool watched_ = false;
};

struct PrefixInfo {
    QString text;
    int underline = -1;  // index in text of the character to underline
};

PrefixInfo ProcessPrefix(const QString& s, bool prefix) {
    PrefixInfo r;
    if (!prefix) {
        r.text = s;
        return r;
    }
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                r.text += QLatin1Char('&');
                ++i;
                continue;
            }
            if (i + 1 < s.size()) {
                r.underline = int(r.text.size());
                continue;
            }
            r.text += QLatin1Char('&');  // a trailing ampersand is shown
            continue;
        }
        r.text += s[i];
    }
    return r;
}
}  // namespace

QString StripPrefixes(const QString& text) { return ProcessPrefix(text, true).text; }

int TCanvas::TextWidth(const QString& text) const { return TextExtent(text).cx; }
int TCanvas::TextHeight(const QString& text) const {
    // The font's height: a long text is not measured along its length for it.
    if (text.size() > kLongText) return QFontMetrics(CanvasFont(font_.get(), textAntialias_, text)).height();
    return TextExtent(text).cy;
}

TSize TCanvas::TextExtent(const QString& text) const {
    return ExtentCache::Instance().Measure(font_.get(), textAntialias_, text);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
    Begin();
    if (!painter_) return;
    const QFont f = CanvasFont(font_.get(), textAntialias_, text);
    QFontMetrics fm(f);
    const int w = TextAdvance(f, text), h = fm.height();
    if (textAlign_ & TA_UPDATECP) {
        x = penPos_.X;
        y = penPos_.Y;
    }
    int left = x;
    if ((textAlign_ & TA_CENTER) == TA_CENTER)
        left = x - w / 2;
    else if (textAlign_ & TA_RIGHT)
        left = x - w;
    int top = y;
    if ((textAlign_ & TA_BASELINE) == TA_BASELINE)
        top = y - fm.ascent();
    else if (textAlign_ & TA_BOTTOM)
        top = y - h;
    // The font's orientation turns the text round (x, y); where it can show, in the turned
    // coordinates.
    QTransform turn;
    if (font_->Orientation() != 0) {
        turn.translate(x, y);
        turn.rotate(-font_->Orientation() / 10.0);
        turn.translate(-x, -y);
    }
    const QRectF area = turn.inverted().mapRect(TextArea(*painter_, CanvasArea(*this)));
    if (LineMayShow(area, QFontMetricsF(f), text, left, w, top + fm.ascent())) {
        painter_->save();
        if (!turn.isIdentity()) painter_->setTransform(turn, true);
        if (bkMode_ == bmOpaque) painter_->fillRect(QRect(left, top, w, h), BkQColor());
        painter_->setFont(f);
        painter_->setPen(ToQColor(font_->Color()));
        DrawTextLine(*painter_, f, left, top + fm.ascent(), text, w, area);
        painter_->restore();
    }
    if (textAlign_ & TA_UPDATECP) penPos_.X = ((textAlign_ & TA_RIGHT) ? x - w : x + w);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text) {
    Begin();
    if (!painter_) return;
    painter_->save();
    painter_->setClipRect(ToQRect(r), NarrowingClip(*painter_));
    if (bkMode_ == bmOpaque) painter_->fillRect(ToQRect(r), BkQColor());
    const TBkMode saved = bkMode_;
    bkMode_ = bmTransparent;
    TextOut(x, y, text);
    bkMode_ = saved;
    painter_->restore();
}

int TCanvas::DrawText(const QString& input, TRect& r, unsigned fmt) {
    // Empty text has no lines: nothing is drawn and it measures 0 x 0 (callers that want the
    // height of an empty caption measure a space, as the framework's label does).
    if (input.isEmpty()) {
        if (fmt & DT_CALCRECT) {
            r.Right = r.Left;
            r.Bottom = r.Top;
        }
        return 0;
    }
    const CanvasFontKey key = KeyOf(font_.get(), textAntialias_, input);
    const QFont f = CanvasFont(key, font_.get());
    QFontMetrics fm(f);
    // Widths come from the shared store of measured texts: a paint draws the same captions and
    // labels again and again, and each measuring shapes the text anew.
    auto advance = [&](const QString& s) { return ExtentCache::Instance().Advance(key, font_.get(), s); };
    const int lineH = fm.height();
    const bool single = fmt & DT_SINGLELINE;
    const bool prefix = !(fmt & DT_NOPREFIX);

    // Tabs.
    QString text = input;
    if (fmt & DT_EXPANDTABS) {
        QString out;
        int col = 0;
        for (QChar c : text) {
            if (c == QLatin1Char('\t')) {
                const int n = 8 - (col % 8);
                out += QString(n, QLatin1Char(' '));
                col += n;
            } else {
                out += c;
                col = (c == QLatin1Char('\n')) ? 0 : col + 1;
            }
        }
        text = out;
    }

    // Lines (before prefix processing, so that prefixes stay attached to their line).
    QStringList raw;
    if (single) {
        QString t = text;
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
        raw << t;
    } else if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
        raw << text;  // one line: not copied
    } else {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        raw = t.split(QLatin1Char('\n'));
    }
    std::vector<PrefixInfo> lines;
    // The rectangle may reach to the ends of int (a far margin): its sides are taken within the
    // far limits, where no device shows anything, so that sizes and positions stay within int.
    const TRect box(SaturatePixels(r.Left), SaturatePixels(r.Top), SaturatePixels(r.Right), SaturatePixels(r.Bottom));
    const int width = box.Width();
    for (const QString& l : raw) {
        PrefixInfo pi = ProcessPrefix(l, prefix);
        if ((fmt & DT_WORDBREAK) && !single && advance(pi.text) > width) {
            // Break at spaces; a word wider than the rectangle stays whole. A line takes the words
            // that fit after its first one. A line of words is as wide as its text, which grows
            // with each word: the words that fit are found by doubling steps and then halving
            // them, not by measuring the line once for every word.
            const QStringList words = pi.text.split(QLatin1Char(' '));
            const int count = int(words.size());
            std::vector<int> starts(size_t(count) + 1, 0);  // where each word starts in the line
            for (int wi = 0; wi < count; ++wi) starts[size_t(wi) + 1] = starts[size_t(wi)] + int(words[wi].size()) + 1;
            // Words a..b with the spaces between them.
            const auto wordsText = [&](int a, int b) {
                return pi.text.mid(starts[size_t(a)], starts[size_t(b) + 1] - 1 - starts[size_t(a)]);
            };
            const auto fits = [&](int a, int b) { return advance(wordsText(a, b)) <= width; };
            const auto addLine = [&](const QString& cur, int curStart) {
                lines.push_back({cur, (pi.underline >= curStart && pi.underline < curStart + int(cur.size())) ? pi.underline - curStart : -1});
            };
            // The line so far: words a..b, or nothing (a < 0), which an empty word (of a space
            // that follows a break or leads the text) leaves as it is.
            int a = -1, b = -1, curStart = 0;
            for (int wi = 0; wi < count;) {
                if (a < 0) {
                    if (!words[wi].isEmpty()) a = b = wi;
                    ++wi;
                    continue;
                }
                int good = b, bad = count;
                for (int step = 1; good + 1 < count;) {
                    const int probe = std::min(good + step, count - 1);
                    if (!fits(a, probe)) {
                        bad = probe;
                        break;
                    }
                    good = probe;
                    step *= 2;
                }
                while (bad - good > 1) {
                    const int mid = good + (bad - good) / 2;
                    if (fits(a, mid)) good = mid;
                    else bad = mid;
                }
                b = good;
                wi = good + 1;
                if (wi < count) {
                    addLine(wordsText(a, b), curStart);
                    curStart = starts[size_t(wi)];
                    a = b = words[wi].isEmpty() ? -1 : wi;
                    ++wi;
                }
            }
            addLine(a < 0 ? QString() : wordsText(a, b), curStart);
        } else {
            lines.push_back(pi);
        }
    }
    if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        const QString ell = QStringLiteral("...");
        for (PrefixInfo& l : lines) {
            if (advance(l.text) <= width) continue;
            QString t = l.text;
            if (t.size() > kLongText) {
                // A long line is first cut after the characters that reach across the rectangle,
                // so that the characters taken off one by one are only the last few.
                CharAdvances advances(f);
                double pos = 0;
                qsizetype k = 0;
                while (k < t.size() && pos <= width) {
                    const qsizetype units = CharAdvances::Units(t, k);
                    pos += advances.At(t, k, units);
                    k += units;
                }
                t.truncate(k);
            }
            // The longest start of it that fits with the ellipsis (found by halving: the wider
            // the start, the wider it is with the ellipsis), else nothing of it.
            qsizetype lo = 0, hi = t.size();
            while (lo < hi) {
                const qsizetype mid = lo + (hi - lo + 1) / 2;
                if (advance(t.left(mid) + ell) <= width) lo = mid;
                else hi = mid - 1;
            }
            t.truncate(lo);
            l.text = t + ell;
            if (l.underline >= int(t.size())) l.underline = -1;
        }
    }
    const int totalH = lineH * int(lines.size());

    if (fmt & DT_CALCRECT) {
        int maxW = 0;
        for (const PrefixInfo& l : lines) maxW = std::max(maxW, advance(l.text));
        r.Right = int(std::min<long long>((long long)r.Left + maxW, INT_MAX));
        r.Bottom = int(std::min<long long>((long long)r.Top + totalH, INT_MAX));
        return totalH;
    }

    int y = box.Top;
    if (single) {
        if (fmt & DT_BOTTOM)
            y = box.Bottom - lineH;
        else if (fmt & DT_VCENTER)
            y = box.Top + (box.Height() - lineH) / 2;
    }
    Begin();
    if (painter_) {
        // Where the text shows: within the rectangle too unless it is unclipped. Lines that cannot
        // show there are passed (a long text broken at its words has many). An SVG file keeps no
        // clip (its writer leaves clipping out, and would write only the painter's state): the
        // lines that show are written there whole, as far as the page shows them.
        const QRectF drawn = TextArea(*painter_, CanvasArea(*this));
        QRectF area = drawn;
        if (!(fmt & DT_NOCLIP)) area = area.intersected(QRectF(box.Left, box.Top, box.Width(), box.Height()));
        const bool clipped = !(fmt & DT_NOCLIP) && !WritesSvg(*painter_);
        const QFontMetricsF metrics(f);
        const double reach = TextReach(metrics);
        std::vector<std::pair<const PrefixInfo*, int>> shown;  // the lines that can show, and their tops
        int ly = y - lineH;
        for (const PrefixInfo& l : lines) {
            ly += lineH;
            if (!area.isEmpty() && ly + lineH + reach >= area.top() && ly - reach <= area.bottom()) shown.emplace_back(&l, ly);
        }
        const bool clip = clipped && !shown.empty();
        if (clip) {
            painter_->save();
            painter_->setClipRect(ToQRect(box), NarrowingClip(*painter_));
        }
        const QColor fc = ToQColor(font_->Color());
        std::optional<TextPen> pen;
        if (!shown.empty()) pen.emplace(*painter_, f, fc);
        for (const auto& [l, top] : shown) {
            const int lw = advance(l->text);
            int x = box.Left;
            if (fmt & DT_CENTER)
                x = box.Left + (box.Width() - lw) / 2;
            else if (fmt & DT_RIGHT)
                x = box.Right - lw;
            if (!LineMayShow(area, metrics, l->text, x, lw, top + fm.ascent())) continue;
            if (bkMode_ == bmOpaque) painter_->fillRect(QRect(x, top, lw, lineH), BkQColor());
            if (!(fmt & DT_PREFIXONLY)) DrawTextLine(*painter_, f, x, top + fm.ascent(), l->text, lw, clipped ? area : drawn);
            if (l->underline >= 0 && !(fmt & DT_HIDEPREFIX)) {
                const int ux = x + advance(l->text.left(l->underline));
                const int uw = advance(l->text.mid(l->underline, 1));
                const int uy = top + fm.ascent() + std::max(1, fm.underlinePos());
                painter_->fillRect(QRect(ux, uy, uw, 1), fc);
            }
        }
        pen.reset();
        if (clip) painter_->restore();
    }
    if (single && (fmt & (DT_VCENTER | DT_BOTTOM))) return y - box.Top + totalH;
    return totalH;
}

// ---- pictures and copies ----

void TCanvas::DrawImage(const TRect& dest, const QImage& image, const TRect& src) {
    Begin();
    if (!painter_ || dest.IsEmpty() || src.IsEmpty()) return;
    painter_->save();
    bool handled = false;
    QPainter::CompositionMode mode = RopComposition(copyMode_, &handled);
    if (copyMode_ == cmSrcCopy && image.hasAlphaChannel()) mode = QPainter::CompositionMode_SourceOver;
    painter_->setCompositionMode(mode);
    painter_->drawImage(ToQRect(dest), image, ToQRect(src));
    painter_->restore();
}

void TCanvas::Stamp(const QImage& stamp, const std::vector<TPoint>& at) {
    Begin();
    if (!painter_ || stamp.isNull() || at.empty()) return;
    const QImage src = stamp.format() == QImage::Format_ARGB32_Premultiplied
                           ? stamp
                           : stamp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (DirectWrites()) {
        // Straight writes into the image, as FlushPixels does: the opaque pixels are copies.
        const QRect bounds = clipped_ ? clip_.boundingRect().intersected(image_->rect()) : image_->rect();
        const int w = src.width(), h = src.height();
        // Each row of the stamp as runs of opaque pixels: [start, end).
        std::vector<std::vector<std::pair<int, int>>> runs(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < w;) {
                if (qAlpha(row[x]) == 0) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < w && qAlpha(row[x]) != 0) ++x;
                runs[size_t(y)].emplace_back(start, x);
            }
        }
        uchar* bits = const_cast<uchar*>(image_->constBits());  // no detach under the painter
        const qsizetype stride = image_->bytesPerLine();
        for (const TPoint& p : at) {
            const int ox = p.X - org_.X, oy = p.Y - org_.Y;
            if (ox + w <= bounds.left() || ox > bounds.right() || oy + h <= bounds.top() || oy > bounds.bottom())
                continue;
            for (int y = std::max(0, bounds.top() - oy), ye = std::min(h, bounds.bottom() + 1 - oy); y < ye; ++y) {
                const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
                QRgb* d = reinterpret_cast<QRgb*>(bits + stride * (oy + y));
                for (const auto& [a, b] : runs[size_t(y)]) {
                    const int x0 = std::max(a, bounds.left() - ox), x1 = std::min(b, bounds.right() + 1 - ox);
                    for (int x = x0; x < x1; ++x) d[ox + x] = s[x];
                }
            }
        }
        return;
    }
    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const TPoint& p : at) painter_->drawImage(QPoint(p.X, p.Y), src);
    painter_->restore();
}

void TCanvas::DrawTransparent(const TRect& dest, const QImage& image, const TRect& src, TColor key) {
    if (dest.IsEmpty() || src.IsEmpty()) return;
    QImage piece = image.copy(ToQRect(src)).convertToFormat(QImage::Format_ARGB32);
    if (piece.size() != QSize(dest.Width(), dest.Height()))
        piece = piece.scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb k = ToQColor(key).rgb() & 0xFFFFFF;
    for (int y = 0; y < piece.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k) line[x] = 0;
    }
    Begin();
    if (!painter_) return;
    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QPoint(dest.Left, dest.Top), piece);
    painter_->restore();
}

void TCanvas::Draw(int x, int y, const TGraphic& g) {
    if (g.Empty()) return;
    StretchDraw(Bounds(x, y, g.Width(), g.Height()), g);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& g) {
    if (g.Empty()) return;
    const TRect src(0, 0, g.Width(), g.Height());
    if (g.Transparent())
        DrawTransparent(r, g.Image(), src, g.TransparentColor());
    else
        DrawImage(r, g.Image(), src);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src) {
    StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source, src.Left, src.Top, src.Width(), src.Height(),
               copyMode_);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TCanvas& source, int sx, int sy, int sw, int sh,
                         TCopyMode rop) {
    if (w == 0 || h == 0) return;
    Begin();
    if (!painter_) return;
    if (rop == cmBlackness || rop == cmWhiteness || rop == cmDstInvert || rop == cmPatCopy) {
        const QRect r(std::min(x, x + w + (w < 0 ? 1 : 0)), std::min(y, y + h + (h < 0 ? 1 : 0)), std::abs(w), std::abs(h));
        painter_->save();
        if (rop == cmDstInvert) {
            painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
            painter_->fillRect(r, Qt::white);
        } else if (rop == cmPatCopy) {
            painter_->fillRect(r, MakeBrush());
        } else {
            painter_->setCompositionMode(QPainter::CompositionMode_Source);
            painter_->fillRect(r, rop == cmBlackness ? Qt::black : Qt::white);
        }
        painter_->restore();
        return;
    }
    if (!source.image_ || sw == 0 || sh == 0) return;
    // Source rectangle in the source's device coordinates.
    int sl = sx - source.org_.X, st = sy - source.org_.Y;
    bool mirrorX = (sw < 0) != (w < 0), mirrorY = (sh < 0) != (h < 0);
    if (sw < 0) sl = sl + sw + 1, sw = -sw;
    if (sh < 0) st = st + sh + 1, sh = -sh;
    QImage piece = source.image_->copy(QRect(sl, st, sw, sh));
    if (mirrorX || mirrorY) piece = piece.mirrored(mirrorX, mirrorY);
    int dl = x, dt = y;
    if (w < 0) dl = x + w + 1, w = -w;
    if (h < 0) dt = y + h + 1, h = -h;
    if (piece.size() != QSize(w, h)) piece = piece.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    bool handled = false;
    const QPainter::CompositionMode mode = RopComposition(rop, &handled);
    painter_->save();
    painter_->setCompositionMode(mode);
    painter_->drawImage(QPoint(dl, dt), piece);
    painter_->restore();
}

// ---- clipping and origin ----

void TCanvas::SetClipRect(const TRect& r) {
    clip_ = QRegion(ToQRect(OffsetRect(r, -org_.X, -org_.Y)));
    clipped_ = true;
    ApplyClip();
}

void TCanvas::IntersectClipRect(const TRect& r) {
    const QRegion add(ToQRect(OffsetRect(r, -org_.X, -org_.Y)));
    if (!clipped_) clip_ = QRegion(DeviceRect());
    clip_ = clip_.intersected(add);
    clipped_ = true;
    ApplyClip();
}

void TCanvas::ExcludeClipRect(const TRect& r) {
    if (!clipped_) clip_ = QRegion(DeviceRect());
    clip_ = clip_.subtracted(QRegion(ToQRect(OffsetRect(r, -org_.X, -org_.Y))));
    clipped_ = true;
    ApplyClip();
}

void TCanvas::SetClipRegion(const QRegion& logical) {
    clip_ = logical.translated(-org_.X, -org_.Y);
    clipped_ = true;
    ApplyClip();
}

void TCanvas::ClearClipping() {
    clipped_ = false;
    clip_ = QRegion();
    ApplyClip();
}

TRect TCanvas::ClipRect() const {
    if (!clipped_) return OffsetRect(FromQRect(DeviceRect()), org_.X, org_.Y);
    return OffsetRect(FromQRect(clip_.boundingRect()), org_.X, org_.Y);
}

void TCanvas::SetWindowOrg(int x, int y) {
    org_ = {x, y};
    ApplyTransform();
    ApplyClip();
}

void TCanvas::Save() {
    auto s = std::make_unique<SavedState>();
    s->pen.Assign(pen_.get());
    s->brush.Assign(brush_.get());
    s->font.Assign(font_.get());
    s->penPos = penPos_;
    s->copyMode = copyMode_;
    s->bkMode = bkMode_;
    s->bkColor = bkColor_;
    s->textAlign = textAlign_;
    s->clipped = clipped_;
    s->clip = clip_;
    s->org = org_;
    saved_.push_back(std::move(s));
}

void TCanvas::Restore() {
    if (saved_.empty()) return;
    std::unique_ptr<SavedState> s = std::move(saved_.back());
    saved_.pop_back();
    pen_->Assign(&s->pen);
    brush_->Assign(&s->brush);
    font_->Assign(&s->font);
    penPos_ = s->penPos;
    copyMode_ = s->copyMode;
    bkMode_ = s->bkMode;
    bkColor_ = s->bkColor;
    textAlign_ = s->textAlign;
    clipped_ = s->clipped;
    clip_ = s->clip;
    org_ = s->org;
    ApplyTransform();
    ApplyClip();
}
