/*
 * Draws one plot annotation and lets the user select, move and resize it. Each paint starts in
 * Draw, which checks the needed references, applies the clip and hands over to DrawShape.
 * DrawShape turns the stored coordinates into pixels through the conversion methods, which use
 * channel axes or data-view percent, chosen separately for X and Y and for position and size. It
 * leaves showing_, clickRect_, drawRect_, the four handle rectangles and polygonPath_ behind. The
 * mouse methods rely on what the last paint left: DoMouseLeft records the state at the press,
 * DoMouseMove derives new coordinates from the total drag offset, and DoMouseUp reports the end of
 * a change.
 */
#include "kits/instruments/plot/IkPlotAnnotation.h"

#include "kits/instruments/base/IkMath.h"
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "platform/gui/ClassRegistry.h"

#include <algorithm>
#include <cmath>

namespace {
// True when the reference type puts X on the channel: the plain channel type, or the type with
// channel for X and data view for Y. Uses falls back on this for ipriAuto.
bool ChannelX(TIkPlotReferenceType r) { return r == iprtChannel || r == iprtXChannelYDataView; }
// The Y counterpart of ChannelX: true for the plain channel type and for the type with data view
// for X and channel for Y.
bool ChannelY(TIkPlotReferenceType r) { return r == iprtChannel || r == iprtXDataViewYChannel; }
// The shapes drawn in a rectangle, with four corner handles.
bool HasHandles(TIkPlotAnnotationStyle s) {
    // ipasPolygon is listed here but not in CanSize, so a selected polygon shows handles that
    // cannot be dragged to resize it.
    return s == ipasRectangle || s == ipasRectangle2 || s == ipasEllipse || s == ipasEllipse2 ||
           s == ipasTextRectangle || s == ipasPolygon;
}
// An individual setting overrides the annotation-wide reference; only ipriAuto defers to it. For
// example, Reference = iprtChannel with ReferenceSizeX = ipriDataView gives false for the X size.
bool Uses(TIkPlotReferenceIndividual individual, bool autoChannel) {
    return individual == ipriChannel || (individual == ipriAuto && autoChannel);
}
}  // namespace

// The font starts as white Arial. Its OnChange hook calls Change, so edits to the font repaint the
// annotation just as property edits do. The lambda captures this; the font is held in font_, so it
// is destroyed together with the annotation.
TIkPlotAnnotation::TIkPlotAnnotation(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                                     const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotManagerObject(owner, onChange, onInsert, onRemove, onRename), font_(std::make_unique<TFont>()) {
    font_->SetName(QStringLiteral("Arial"));
    font_->SetColor(clWhite);
    font_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
}

TIkPlotAnnotation::~TIkPlotAnnotation() = default;

// Shared setter for the six coordinate fields. An equal value, or NaN replacing NaN, does nothing,
// because NaN never compares equal and would otherwise fire events on every assignment. A real
// change repaints and then tells the owning plot, if there is one, through
// DoAnnotationCoordinatesChange.
void TIkPlotAnnotation::SetCoordinate(double& field, double v) {
    if (field == v || (std::isnan(field) && std::isnan(v))) return;
    field = v;
    Change();
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoAnnotationCoordinatesChange(this);
}

// A new name clears both cache fields that FindByNameCached works with, so the next Channel() call
// resolves the new name rather than returning the old pointer.
void TIkPlotAnnotation::SetChannelName(const QString& v) {
    if (v == channelName_) return;
    channelName_ = v;
    channel_ = nullptr;
    channelMissedAt_ = 0;
    Change();
}

void TIkPlotAnnotation::SetImage(const TBitmap* bitmap) {
    image_.Set(bitmap);
    Change();
}

void TIkPlotAnnotation::ImageClear() {
    // Change fires only when Clear reports that something was removed, so clearing an empty image
    // does not repaint.
    if (image_.Clear()) Change();
}

void TIkPlotAnnotation::ImageLoadFromFile(const QString& fileName) {
    // Change is called whatever the load did.
    image_.LoadFromFile(fileName);
    Change();
}

// Returns the new corner's index, which equals the count before the push; the first point gives 0.
// Nothing is notified, so the caller has to trigger a repaint.
int TIkPlotAnnotation::PolyPointAdd(double x, double y) {
    polyPoints_.push_back({x, y});
    return int(polyPoints_.size()) - 1;
}

namespace {
// Recursive walk over the published properties. Name is skipped, and so is any property the
// registry reports as not stored. A property holding a QObject pointer is not written itself;
// instead its object's properties follow under a dotted prefix, such as "Font.Color = ...". A null
// sub-object writes nothing. Read-only plain properties are skipped.
void WriteAll(const QObject* o, const QString& prefix, QStringList& out) {
    const PropertyRegistry& reg = PropertyRegistry::Instance();
    for (const QMetaProperty& p : reg.Published(o->metaObject())) {
        const QString name = QString::fromLatin1(p.name());
        if (name == QLatin1String("Name") || !reg.IsStored(o, p)) continue;
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            if (const QObject* sub = p.read(o).value<QObject*>()) WriteAll(sub, prefix + name + QLatin1Char('.'), out);
            continue;
        }
        if (!p.isWritable()) continue;
        out << prefix + name + QStringLiteral(" = ") + GetPropertyText(o, name);
    }
}
}  // namespace

QStringList TIkPlotAnnotation::WriteAllProperties() const {
    QStringList out;
    // The walk starts at the annotation itself with an empty prefix.
    WriteAll(this, QString(), out);
    return out;
}

// ---- references and conversions

TIkPlotChannelCustom* TIkPlotAnnotation::Channel() {
    // Without an owning plot there is nothing to search, so the cached pointer is returned as it
    // stands, which may be null.
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return channel_;
    // FindByNameCached receives both cache fields and a lambda that looks up channelName_ in the
    // plot.
    return FindByNameCached(plot, channel_, channelMissedAt_, [&] { return plot->GetChannelByName(channelName_); });
}

TIkPlotChannelCustom* TIkPlotAnnotation::ChannelWithAxes() {
    TIkPlotChannelCustom* c = Channel();
    // Every channel conversion picks one of the two axes, so a channel that lacks either axis
    // counts as missing.
    return c && c->XAxis() && c->YAxis() ? c : nullptr;
}

// Each group combines its own individual setting with the shared Reference. The X groups consult
// ChannelX and the Y groups consult ChannelY.
bool TIkPlotAnnotation::PositionXUsesChannel() const { return Uses(fReferencePositionX, ChannelX(fReference)); }
bool TIkPlotAnnotation::PositionYUsesChannel() const { return Uses(fReferencePositionY, ChannelY(fReference)); }
bool TIkPlotAnnotation::SizeXUsesChannel() const { return Uses(fReferenceSizeX, ChannelX(fReference)); }
bool TIkPlotAnnotation::SizeYUsesChannel() const { return Uses(fReferenceSizeY, ChannelY(fReference)); }

// Maps one coordinate to a pixel, either along the channel's axis or as a percent of the data
// view. A missing reference gives 0 pixels instead of failing.
int TIkPlotAnnotation::ToPixels(double value, bool x, bool channel) {
    if (channel) {
        TIkPlotChannelCustom* c = ChannelWithAxes();
        return c ? (x ? c->XAxis() : c->YAxis())->PositionToPixels(value) : 0;
    }
    if (!dataView_) return 0;
    // With the axes exchanged X runs along the data view's vertical direction.
    return x != XYAxesReversed() ? dataView_->PositionPercentToPixelsX(value) : dataView_->PositionPercentToPixelsY(value);
}

// The inverse of ToPixels, with the same choice of axis and direction. It returns 0 when the
// reference is missing, and callers cannot tell that apart from a real 0 position.
double TIkPlotAnnotation::FromPixels(int value, bool x, bool channel) {
    if (channel) {
        TIkPlotChannelCustom* c = ChannelWithAxes();
        return c ? (x ? c->XAxis() : c->YAxis())->PixelsToPosition(value) : 0;
    }
    if (!dataView_) return 0;
    return x != XYAxesReversed() ? dataView_->PixelsXToPositionPercent(value)
                                 : dataView_->PixelsYToPositionPercent(value);
}

// The four public conversions only choose X or Y and whether the matching position group uses the
// channel.
int TIkPlotAnnotation::PositionXToPixels(double value) { return ToPixels(value, true, PositionXUsesChannel()); }
int TIkPlotAnnotation::PositionYToPixels(double value) { return ToPixels(value, false, PositionYUsesChannel()); }
double TIkPlotAnnotation::PixelsXToPosition(int value) { return FromPixels(value, true, PositionXUsesChannel()); }
double TIkPlotAnnotation::PixelsYToPosition(int value) { return FromPixels(value, false, PositionYUsesChannel()); }

// A size is a distance, so it is measured as the pixel span from the axis minimum to the minimum
// plus the size, and taken as absolute so that either axis direction works. For example, with Min
// 10 and value 5 it is the distance between pixels(15) and pixels(10). The data-view branch
// measures from 0 percent instead.
int TIkPlotAnnotation::SizeXToPixels(double value) {
    if (SizeXUsesChannel()) {
        TIkPlotChannelCustom* c = ChannelWithAxes();
        if (!c) return 0;
        TIkPlotAxis* a = c->XAxis();
        return std::abs(a->PositionToPixels(a->Min() + value) - a->PositionToPixels(a->Min()));
    }
    return std::abs(ToPixels(value, true, false) - ToPixels(0, true, false));
}

// Same as SizeXToPixels but on the Y axis; the absolute value keeps the result positive whichever
// way the axis runs.
int TIkPlotAnnotation::SizeYToPixels(double value) {
    if (SizeYUsesChannel()) {
        TIkPlotChannelCustom* c = ChannelWithAxes();
        if (!c) return 0;
        TIkPlotAxis* a = c->YAxis();
        return std::abs(a->PositionToPixels(a->Min() + value) - a->PositionToPixels(a->Min()));
    }
    return std::abs(ToPixels(value, false, false) - ToPixels(0, false, false));
}

// ---- notifications

void TIkPlotAnnotation::NotificationRemove(TIkPlotObject* sender) {
    // Drops any pointer to the removed object so that no later paint or conversion dereferences
    // it. channelName_ stays as it was.
    if (sender == static_cast<TIkPlotObject*>(dataView_)) dataView_ = nullptr;
    if (sender == static_cast<TIkPlotObject*>(channel_)) channel_ = nullptr;
}

void TIkPlotAnnotation::NotificationRename(TIkPlotObject* sender) {
    // Keeps the stored name in step when the cached channel is renamed, so later lookups by name
    // still find it.
    if (sender && sender == static_cast<TIkPlotObject*>(channel_)) channelName_ = sender->Name();
}

void TIkPlotAnnotation::NotificationSetFocus(TIkPlotObject* sender) {
    // Another object becoming user-selected deselects this annotation; a notification from the
    // annotation itself, or from an unselected object, is ignored.
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

// ---- drawing

void TIkPlotAnnotation::ApplyPen(TCanvas* canvas, TColor backGroundColor) {
    // The brush and the canvas background both take backGroundColor; ApplyPenAndBrush then
    // replaces the brush settings.
    canvas->Pen()->SetColor(fPenColor);
    canvas->Pen()->SetWidth(fPenWidth);
    canvas->Pen()->SetStyle(fPenStyle);
    canvas->Brush()->SetColor(backGroundColor);
    canvas->SetBkColor(backGroundColor);
}

void TIkPlotAnnotation::ApplyPenAndBrush(TCanvas* canvas, TColor backGroundColor) {
    // Order matters here: ApplyPen first sets the brush to the background color, and only
    // afterwards does the annotation's own brush color and style replace it.
    ApplyPen(canvas, backGroundColor);
    canvas->Brush()->SetColor(fBrushColor);
    canvas->Brush()->SetStyle(fBrushStyle);
}

QImage TIkPlotAnnotation::Picture() const {
    // An own image takes priority over the image lists and is returned unchanged even when
    // disabled; a list image is greyed when disabled.
    if (!image_.Empty()) return image_.Bitmap()->Image();
    // Any index other than 0 or 1 falls through to list 2, so -1 and 5 both give 2.
    const int list = fImageListIndex == 0 ? 0 : fImageListIndex == 1 ? 1 : 2;
    QImage picture = IkPlotListImage(this, list, fImageIndex);
    if (!picture.isNull() && !Enabled()) picture = IkGreyedImage(picture);
    return picture;
}

// Returns the handle saved by the last paint; any other select style gives an empty rectangle.
TRect TIkPlotAnnotation::SizeHandle(TIkPlotAnnotationSelectStyle corner) const {
    switch (corner) {
        case ipassSizeTopLeft: return sizeTopLeftRect_;
        case ipassSizeTopRight: return sizeTopRightRect_;
        case ipassSizeBottomLeft: return sizeBottomLeftRect_;
        case ipassSizeBottomRight: return sizeBottomRightRect_;
        default: return TRect();
    }
}

// Records the shape's rectangle and derives from it the 6x6 handle squares centred on its corners,
// plus the click area, each intersected with the data view. For example, a corner at (100, 50)
// gives (97, 47, 103, 53).
void TIkPlotAnnotation::SetHandles(const TRect& r) {
    drawRect_ = r;
    const TRect view = dataView_ ? dataView_->DrawRect() : TRect();
    auto handle = [&](int x, int y) { return IntersectRect(TRect(x - 3, y - 3, x + 3, y + 3), view); };
    sizeTopLeftRect_ = handle(r.Left, r.Top);
    sizeTopRightRect_ = handle(r.Right, r.Top);
    sizeBottomLeftRect_ = handle(r.Left, r.Bottom);
    sizeBottomRightRect_ = handle(r.Right, r.Bottom);
    clickRect_ = IntersectRect(r, view);
}

void TIkPlotAnnotation::Draw(TCanvas* canvas, TColor backGroundColor) {
    // Clears what the previous paint left behind, so an annotation that returns early below cannot
    // be hit and shows no handles. clickRect_ is not reset here, but hit testing checks showing_
    // before using it.
    showing_ = false;
    sizeTopLeftRect_ = sizeTopRightRect_ = sizeBottomLeftRect_ = sizeBottomRightRect_ = TRect();
    polygonPath_ = QPainterPath();
    if (!Visible()) return;
    // anyChannel and anyView say whether any of the four coordinate groups needs the channel or
    // the data view. Each reference that is needed must exist, or nothing is drawn.
    const bool anyChannel = PositionXUsesChannel() || PositionYUsesChannel() || SizeXUsesChannel() || SizeYUsesChannel();
    const bool anyView = !PositionXUsesChannel() || !PositionYUsesChannel() || !SizeXUsesChannel() || !SizeYUsesChannel();
    if (anyView && !dataView_) return;
    if (anyChannel && !ChannelWithAxes()) return;

    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    // The clip comes either from the annotation's own ClipToAxes or from the plot-wide setting
    // when the whole annotation refers to the channel.
    const bool clip = fClipToAxes || (fReference == iprtChannel && plot && plot->ClipAnnotationsToAxes());
    if (clip && anyChannel) {
        TIkPlotAxis* xa = channel_->XAxis();
        TIkPlotAxis* ya = channel_->YAxis();
        // The clip rectangle spans the axes' pixel ranges, oriented to suit exchanged axes.
        canvas->IntersectClipRect(
            OrientRect(XYAxesReversed(), xa->MinPixels(), ya->MinPixels(), xa->MaxPixels(), ya->MaxPixels()));
    }
    DrawShape(canvas, backGroundColor);
    // Resets the pen and brush after the shape so that the handles are drawn with solid 1-pixel
    // settings.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);

    // Handles appear only after a shape was actually drawn, while the annotation is selected, when
    // ShowFocusRect is on, and for the styles whose DrawShape branch calls SetHandles.
    if (showing_ && UserSelected() && fShowFocusRect && HasHandles(fStyle)) {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetStyle(bsSolid);
        if (fPenStyle == psSolid) canvas->Brush()->SetColor(fPenColor);
        // cmDstInvert inverts the destination pixels, so each handle shows up on any background;
        // the zero-sized source rectangle is never read.
        for (const TRect& h : {sizeTopLeftRect_, sizeTopRightRect_, sizeBottomLeftRect_, sizeBottomRightRect_})
            if (!h.IsEmpty()) canvas->StretchBlt(h.Left, h.Top, h.Width(), h.Height(), *canvas, 0, 0, 0, 0, cmDstInvert);
    }
}

// Converts the coordinates to pixels and draws the shape for fStyle; any early return leaves
// showing_ false. meets() rejects boxes that lie entirely outside the data view, and accepts every
// box when there is no data view. c is the anchor point in screen orientation.
void TIkPlotAnnotation::DrawShape(TCanvas* canvas, TColor bg) {
    const bool rev = XYAxesReversed();
    const TRect view = dataView_ ? dataView_->DrawRect() : TRect();
    auto meets = [&](const TRect& r) {
        return !dataView_ || (r.Left <= view.Right && r.Right >= view.Left && r.Top <= view.Bottom && r.Bottom >= view.Top);
    };
    const int px = PositionXToPixels(x_), py = PositionYToPixels(y_);
    const TPoint c = OrientPoint(rev, px, py);
    // A Width x Height rectangle around (X, Y), with each half size converted on its own. For
    // example, Width 10 on an axis with 4 pixels per unit gives w2 = 20, so the rectangle runs
    // from px-20 to px+20.
    auto centred = [&] {
        const int w2 = SizeXToPixels(width_ / 2), h2 = SizeYToPixels(height_ / 2);
        return OrientRect(rev, px - w2, py - h2, px + w2, py + h2);
    };
    // (X, Y) and (X2, Y2) as opposite corners, used by the two corner-defined styles.
    auto corners = [&] { return OrientRect(rev, px, py, PositionXToPixels(x2_), PositionYToPixels(y2_)); };
    const int rotation = int(fTextRotation);
    // The text's box at the anchor point, moved off it by the alignments and margins.
    auto placeText = [&](int tw, int th) {
        // Margins are counted in widths and heights of the letter A in the font textSize has just
        // set. The centre moves away from the anchor by the margin plus half the text, so iahLeft
        // puts the text to the right of the anchor and iavTop puts it below. For example, aw 8,
        // margin 1 and tw 40 move the centre 8 + 20 = 28 pixels to the right.
        const int aw = canvas->TextWidth(QStringLiteral("A")), ah = canvas->TextHeight(QStringLiteral("A"));
        int cx = c.X, cy = c.Y;
        const int dx = RoundPixels(aw * fTextHorzMargin) + tw / 2, dy = RoundPixels(ah * fTextVertMargin) + th / 2;
        if (fTextHorzAlignment == iahLeft) cx += dx;
        if (fTextHorzAlignment == iahRight) cx -= dx;
        if (fTextVertAlignment == iavTop) cy += dy;
        if (fTextVertAlignment == iavBottom) cy -= dy;
        return TRect(cx - tw / 2, cy - th / 2, cx - tw / 2 + tw, cy - th / 2 + th);
    };
    auto textSize = [&](int& tw, int& th) {
        canvas->Font()->Assign(font_.get());
        tw = MaxLineWidth(canvas, fText);
        th = TextBlockHeight(canvas, fText);
        // A quarter turn exchanges width and height, so placement uses the rotated box.
        if (fTextRotation == ira090 || fTextRotation == ira270) std::swap(tw, th);
    };
    auto text = [&](const TRect& r) {
        canvas->Font()->Assign(font_.get());
        canvas->Brush()->SetStyle(bsClear);
        TRect bounds;
        DrawRotatedText(canvas, fText, r, rotation, int(fTextLineAlignment), Enabled(), bg, bounds);
    };

    switch (fStyle) {
        case ipasText: {
            int tw = 0, th = 0;
            textSize(tw, th);
            const TRect r = placeText(tw, th);
            if (!meets(r)) return;
            text(r);
            // The click area is the text box itself.
            clickRect_ = r;
            break;
        }
        case ipasTextBox: {
            int tw = 0, th = 0;
            textSize(tw, th);
            // The outer margin pads all four sides. The padded box is placed as one block and the
            // text is drawn inside it.
            const int m = SaturatePixels(fOuterMargin);
            const TRect box = placeText(tw + 2 * m, th + 2 * m);
            if (!meets(box)) return;
            ApplyPenAndBrush(canvas, bg);
            canvas->Rectangle(box);
            text(TRect(box.Left + m, box.Top + m, box.Right - m, box.Bottom - m));
            clickRect_ = box;
            break;
        }
        case ipasLine: {
            const TPoint a = c, b = OrientPoint(rev, PositionXToPixels(x2_), PositionYToPixels(y2_));
            // The line is skipped when the segment misses the data view; without a data view it is
            // always drawn.
            if (dataView_ && !SegmentIntersectsRect(a, b, view)) return;
            ApplyPen(canvas, bg);
            canvas->MoveTo(a.X, a.Y);
            canvas->LineTo(b.X, b.Y);
            // A line never becomes showing: it cannot be hit, moved or sized.
            return;
        }
        case ipasLineX:
        case ipasLineY: {
            // Along the view's vertical direction for an X marker (horizontal with the axes exchanged).
            const int p = fStyle == ipasLineX ? px : py;
            const bool vertical = (fStyle == ipasLineX) != rev;
            // Nothing is drawn when the marker's pixel lies outside the view across the line's
            // direction.
            if (vertical ? (p < view.Left || p > view.Right) : (p < view.Top || p > view.Bottom)) return;
            ApplyPen(canvas, bg);
            if (vertical) {
                canvas->MoveTo(p, view.Top);
                canvas->LineTo(p, view.Bottom);
                // The click area is a strip reaching 5 pixels on either side of the line.
                clickRect_ = TRect(p - 5, view.Top, p + 5, view.Bottom);
            } else {
                canvas->MoveTo(view.Right, p);
                canvas->LineTo(view.Left, p);
                clickRect_ = TRect(view.Left, p - 5, view.Right, p + 5);
            }
            break;
        }
        case ipasImage: {
            const QImage picture = Picture();
            if (picture.isNull()) return;
            // The picture is centred on the anchor. Computing Right as Left plus the width keeps
            // the size exact for odd widths: width 7 at x 100 gives Left 97 and Right 104.
            const TRect r(c.X - picture.width() / 2, c.Y - picture.height() / 2,
                          c.X - picture.width() / 2 + picture.width(), c.Y - picture.height() / 2 + picture.height());
            if (!meets(r)) return;
            IkDrawPicture(canvas, picture, r.Left, r.Top, !image_.Empty());
            clickRect_ = r;
            break;
        }
        case ipasRectangle:
        case ipasRectangle2:
        case ipasEllipse:
        case ipasEllipse2:
        case ipasTextRectangle: {
            // ipasRectangle2 and ipasEllipse take two corners, while the other three styles here
            // are centred on (X, Y) with Width and Height. SetRectPixels and DoMouseMove use the
            // same split.
            const bool cornerShape = fStyle == ipasRectangle2 || fStyle == ipasEllipse;
            const TRect r = cornerShape ? corners() : centred();
            if (!meets(r)) return;
            ApplyPenAndBrush(canvas, bg);
            if (fStyle == ipasEllipse || fStyle == ipasEllipse2)
                canvas->Ellipse(r);
            else
                canvas->Rectangle(r);
            if (fStyle == ipasTextRectangle) {
                int tw = 0, th = 0;
                textSize(tw, th);
                TRect t = r;
                // Inner margins use the width of "0" and the height of "A". A centred alignment
                // leaves t as the full rectangle, so the text is centred within it.
                const int w0 = canvas->TextWidth(QStringLiteral("0")), ha = canvas->TextHeight(QStringLiteral("A"));
                if (fTextHorzAlignment == iahLeft) {
                    t.Left = r.Left + RoundPixels(w0 * fTextHorzMargin);
                    t.Right = t.Left + tw;
                } else if (fTextHorzAlignment == iahRight) {
                    t.Right = r.Right - RoundPixels(w0 * fTextHorzMargin);
                    t.Left = t.Right - tw;
                }
                if (fTextVertAlignment == iavTop) {
                    t.Top = r.Top + RoundPixels(ha * fTextVertMargin);
                    t.Bottom = t.Top + th;
                } else if (fTextVertAlignment == iavBottom) {
                    t.Bottom = r.Bottom - RoundPixels(ha * fTextVertMargin);
                    t.Top = t.Bottom - th;
                }
                text(t);
            }
            SetHandles(r);
            break;
        }
        case ipasPolygon: {
            // A polygon needs at least two corners.
            if (polyPoints_.size() < 2) return;
            std::vector<TPoint> points;
            QPolygonF polygon;
            for (const TIkPlotAnnotationPoint& p : polyPoints_) {
                points.push_back(OrientPoint(rev, PositionXToPixels(p.X), PositionYToPixels(p.Y)));
                polygon << QPointF(points.back().X, points.back().Y);
            }
            const QRectF b = polygon.boundingRect();
            // The bounds are truncated to ints and used for the visibility test and the handles.
            const TRect box(int(b.left()), int(b.top()), int(b.right()), int(b.bottom()));
            if (!meets(box)) return;
            // The fill follows the winding rule, filled as the polygon stands (its time grows with
            // the corners, not with their crossings); then the corners are joined with the pen.
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addPolygon(polygon);
            path.closeSubpath();
            polygonPath_ = path;
            ApplyPenAndBrush(canvas, bg);
            // The fill is drawn with the pen off, then the outline with the brush cleared, so the
            // outline lies over the fill and a clear brush skips the fill altogether.
            if (fBrushStyle != bsClear) {
                canvas->Pen()->SetStyle(psClear);
                canvas->Polygon(points, Qt::WindingFill);
                canvas->Pen()->SetStyle(fPenStyle);
            }
            canvas->Brush()->SetStyle(bsClear);
            canvas->Polygon(points);
            SetHandles(box);
            break;
        }
    }
    // Only the branches that break out of the switch reach this line; every early return above
    // leaves showing_ false.
    showing_ = true;
}

// ---- mouse

bool TIkPlotAnnotation::CanSize() const {
    // Only the rectangle and ellipse styles can be resized.
    return userCanSize_ && (fStyle == ipasRectangle || fStyle == ipasTextRectangle || fStyle == ipasEllipse ||
                            fStyle == ipasEllipse2 || fStyle == ipasRectangle2);
}

bool TIkPlotAnnotation::ikHitTest(const TIkPlotMouseData& data) {
    // With SelectModeOnlyInteraction on, the mouse is ignored unless the host's select tool is
    // active; a missing host counts as inactive.
    if (selectModeOnlyInteraction_ && !(Host() && Host()->ToolBarSelectActive())) return false;
    if (!showing_) return false;
    const TPoint p(data.X, data.Y);
    // Handles are tested first because they extend 3 pixels beyond the shape, outside clickRect_.
    for (const TRect& h : {sizeTopLeftRect_, sizeTopRightRect_, sizeBottomLeftRect_, sizeBottomRightRect_})
        if (h.Contains(p)) return true;
    // A polygon is hit inside its area by the winding rule.
    if (fStyle == ipasPolygon) return polygonPath_.contains(QPointF(p.X + 0.5, p.Y + 0.5));
    return clickRect_.Contains(p);
}

TCursor TIkPlotAnnotation::GetMouseCursor(TPoint point) {
    // The hand cursor is the default. The diagonal resize cursors replace it only over a handle of
    // a sizable, selected annotation, and the host still gets the final say.
    TCursor cursor = crHandPoint;
    if (CanSize() && UserSelected()) {
        if (sizeTopLeftRect_.Contains(point) || sizeBottomRightRect_.Contains(point)) cursor = crSizeNWSE;
        else if (sizeTopRightRect_.Contains(point) || sizeBottomLeftRect_.Contains(point)) cursor = crSizeNESW;
    }
    return Host() ? Host()->DoGetMouseCursor(this, cursor) : cursor;
}

void TIkPlotAnnotation::DoMouseLeft(const TIkPlotMouseData& data) {
    if (!showing_) return;
    const TPoint p(data.X, data.Y);
    // Handles take priority over moving. They are checked in the order top-left, bottom-right,
    // top-right, bottom-left, which decides between overlapping handles on a tiny shape. If
    // neither sizing nor moving applies, selectStyle_ stays ipassNone.
    selectStyle_ = ipassNone;
    if (CanSize()) {
        if (sizeTopLeftRect_.Contains(p)) selectStyle_ = ipassSizeTopLeft;
        else if (sizeBottomRightRect_.Contains(p)) selectStyle_ = ipassSizeBottomRight;
        else if (sizeTopRightRect_.Contains(p)) selectStyle_ = ipassSizeTopRight;
        else if (sizeBottomLeftRect_.Contains(p)) selectStyle_ = ipassSizeBottomLeft;
    }
    if (selectStyle_ == ipassNone && CanMove()) selectStyle_ = ipassMove;
    // Snapshots taken at the press. DoMouseMove applies the total drag offset to these rather than
    // step-by-step deltas, so rounding errors do not build up.
    mouseDownRect_ = drawRect_;
    mouseDownXValue_ = x_;
    mouseDownYValue_ = y_;
    mouseDownX2Value_ = x2_;
    mouseDownY2Value_ = y2_;
    mouseDownWidth_ = width_;
    mouseDownHeight_ = height_;
    mouseDownX_ = data.X;
    mouseDownY_ = data.Y;
    rectChange_ = false;
    mouseDownPositionPixelsX_ = PositionXToPixels(x_);
    mouseDownPositionPixelsY_ = PositionYToPixels(y_);
}

// The inverse of DrawShape's layout. Corner-defined shapes take the edges as X/Y and X2/Y2; the
// other shapes take the centre, with the distance between the converted edges as the size, for
// example Width = |size(x1) - size(x2)|.
void TIkPlotAnnotation::SetRectPixels(const TRect& r) {
    const bool rev = XYAxesReversed();
    // Edges along the X and Y axes: with the axes exchanged X runs vertically.
    const int x1 = rev ? r.Top : r.Left, x2 = rev ? r.Bottom : r.Right;
    const int y1 = rev ? r.Left : r.Top, y2 = rev ? r.Right : r.Bottom;
    if (fStyle == ipasEllipse || fStyle == ipasRectangle2) {
        SetX(PixelsXToPosition(x1));
        SetY(PixelsYToPosition(y1));
        SetX2(PixelsXToPosition(x2));
        SetY2(PixelsYToPosition(y2));
    } else {
        SetX((PixelsXToPosition(x1) + PixelsXToPosition(x2)) / 2);
        SetY((PixelsYToPosition(y1) + PixelsYToPosition(y2)) / 2);
        SetWidth(std::abs(PixelsToSizeX(x1) - PixelsToSizeX(x2)));
        SetHeight(std::abs(PixelsToSizeY(y1) - PixelsToSizeY(y2)));
    }
}

void TIkPlotAnnotation::DoMouseMove(const TIkPlotMouseData& data) {
    // Only a selected annotation that is being dragged reacts.
    if (!UserSelected() || !MouseDown()) return;
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    const int dx = data.X - mouseDownX_, dy = data.Y - mouseDownY_;
    switch (selectStyle_) {
        case ipassMove: {
            const bool rev = XYAxesReversed();
            // With exchanged axes a vertical mouse movement changes X, so dx and dy swap roles.
            // For example, a press at pixel 200 with dx = 15 moves X to the position at pixel 215.
            const double nx = PixelsXToPosition(mouseDownPositionPixelsX_ + (rev ? dy : dx));
            const double ny = PixelsYToPosition(mouseDownPositionPixelsY_ + (rev ? dx : dy));
            SetX(nx);
            SetY(ny);
            if (fStyle == ipasEllipse || fStyle == ipasRectangle2) {
                // Corner-defined shapes keep their size by moving X2 and Y2 by the same value
                // offset as X and Y.
                SetX2(mouseDownX2Value_ - mouseDownXValue_ + nx);
                SetY2(mouseDownY2Value_ - mouseDownYValue_ + ny);
            }
            rectChange_ = true;
            Change();
            if (plot) {
                plot->DoAnnotationMoveUser(this);
                plot->DoAnnotationCoordinatesChange(this);
            }
            Change();
            break;
        }
        case ipassSizeTopLeft:
        case ipassSizeTopRight:
        case ipassSizeBottomLeft:
        case ipassSizeBottomRight: {
            // Each handle moves the two edges it touches, starting from the rectangle at the
            // press. For example, top-left with dx = -10 moves Left 10 pixels to the left and
            // leaves Right unchanged.
            TRect r = mouseDownRect_;
            if (selectStyle_ == ipassSizeTopLeft || selectStyle_ == ipassSizeBottomLeft) r.Left += dx;
            if (selectStyle_ == ipassSizeTopRight || selectStyle_ == ipassSizeBottomRight) r.Right += dx;
            if (selectStyle_ == ipassSizeTopLeft || selectStyle_ == ipassSizeTopRight) r.Top += dy;
            if (selectStyle_ == ipassSizeBottomLeft || selectStyle_ == ipassSizeBottomRight) r.Bottom += dy;
            SetRectPixels(r);
            rectChange_ = true;
            Change();
            if (plot) {
                plot->DoAnnotationCoordinatesChange(this);
                plot->DoAnnotationResizeUser(this);
            }
            Change();
            break;
        }
        // No drag mode is active, so the annotation only repaints.
        case ipassNone: Change(); break;
    }
}

void TIkPlotAnnotation::DoMouseUp(const TIkPlotMouseData& data) {
    if (!MouseDown()) return;
    // A release that is still over the annotation counts as a click, even after a move.
    if (ikHitTest(data) && Host()) Host()->DoClick(this);
    // The finished event fires only when a move or resize has changed the coordinates since the
    // press.
    if (rectChange_)
        if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoAnnotationCoordinatesChangeFinished(this);
    rectChange_ = false;
    selectStyle_ = ipassNone;
}
