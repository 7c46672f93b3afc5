// The styled track bar's tick marks (areas, spacing, values, pictures, owner drawing), its
// position label and its rating mode (one picture per value instead of slider and thumb).
#include "kits/styled/SkImageList.h"
#include "kits/styled/SkTrackBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {
// All -1: the "no area" result. Callers test Left (and sometimes Top) for -1.
constexpr TRect kNoRect(-1, -1, -1, -1);
// Values offered to tick drawing at most (a range of millions would otherwise take a paint
// minutes when every value is offered to OnDrawTick).
constexpr long long kMaxTickValues = 100000;

TSize TextSize(const TFont* font, const QString& text) {
    // Width is the horizontal advance and height one font line.
    const QFontMetrics fm(font->ToQFont());
    return TSize{fm.horizontalAdvance(text), fm.height()};
}

// Draws text rotated by 90 degrees reading upward (upward = true) or downward, with its cell's
// top-left corner (before rotation) at (x, y).
void DrawRotatedText(TCanvas* c, const TFont* font, TColor color, int x, int y, const QString& text, bool upward) {
    // The rotation pivots on (x, y), and the baseline at ascent puts the cell's top edge on that
    // point. Upward: the text runs toward smaller y from y, and its cell covers x..x+height.
    // Downward: it runs toward larger y, and the cell covers x-height..x.
    QPainter* p = c->Painter();
    if (!p) return;
    const QFont qf = font->ToQFont();
    const QFontMetrics fm(qf);
    p->save();
    p->setFont(qf);
    p->setPen(ToQColor(color));
    p->translate(x, y);
    p->rotate(upward ? -90 : 90);
    p->drawText(0, fm.ascent(), text);
    p->restore();
}
}  // namespace

// ---------------------------------------------------------------- tick areas

void TCustomTrackBar::MeasureTickTextHeight() {
    // One text line plus the offset on both sides. Example: line height 15 and offset 2 give 19.
    tickTextHeight_ = QFontMetrics(ticks_->Font()->ToQFont()).height() + 2 * tickTextOffset_;
}

void TCustomTrackBar::GetTickRectTopLeft(TRect& r) {
    r = kNoRect;
    // Returns kNoRect when ticks are off or are not on the top/left side.
    if (ticks_->Style() == tsNone || (ticks_->Position() != tmTopLeft && ticks_->Position() != tmBoth)) return;
    const TRect T = TrackRect();
    const int po = PointerOffset();
    const int e = ticks_->ShowText() ? tickTextHeight_ : 0;
    // The area starts at the track's top or left edge and is inset along the track by the pointer
    // offset at both ends. It is the tick size thick, plus the text height when labels show.
    if (orientation_ == trVertical) r = TRect(T.Left, T.Top + po, T.Left + e + ticks_->Size(), T.Bottom - po);
    else r = TRect(T.Left + po, T.Top, T.Right - po, T.Top + e + ticks_->Size());
}

void TCustomTrackBar::GetTickRectBottomRight(TRect& r) {
    r = kNoRect;
    if (ticks_->Style() == tsNone || (ticks_->Position() != tmBottomRight && ticks_->Position() != tmBoth)) return;
    const bool vertical = orientation_ == trVertical;
    const TRect T = TrackRect();
    const int po = PointerOffset();
    const int e = ticks_->ShowText() ? tickTextHeight_ : 0;
    const TRect s = SliderRect();
    TRect tl;
    GetTickRectTopLeft(tl);
    int start;
    // The start is chosen in order: after the slider (minus one for a 3D border) plus spacing;
    // without a slider, after the top/left area plus twice the spacing; without either, at the
    // track edge.
    if (s.Left != -1) {
        start = (vertical ? s.Right : s.Bottom) - (slider_->Border3D() ? 1 : 0) + ticks_->Spacing();
    } else if (tl.Left != -1) {
        start = (vertical ? tl.Right : tl.Bottom) + 2 * ticks_->Spacing();
    } else {
        start = vertical ? T.Left : T.Top;
    }
    const int thickness = ticks_->Size() + e;
    if (vertical) r = TRect(start, T.Top + po, start + thickness, T.Bottom - po);
    else r = TRect(T.Left + po, start, T.Right - po, start + thickness);
}

// ---------------------------------------------------------------- tick drawing

void TCustomTrackBar::DrawTickMarks() {
    // Only the tsAuto style draws here, and nothing is drawn in rating mode or with a tick size of
    // zero.
    if (IsRatingMode() || ticks_->Size() <= 0 || ticks_->Style() != tsAuto) return;
    TCanvas* c = Canvas();
    if (!c) return;
    const bool vertical = orientation_ == trVertical;
    TRect tl, br;
    GetTickRectTopLeft(tl);
    GetTickRectBottomRight(br);
    const bool hasTl = tl.Left != -1, hasBr = br.Left != -1;
    if (!hasTl && !hasBr) return;
    const bool showText = ticks_->ShowText();

    // Last value: every value when someone draws or labels them, else about one per two pixels.
    long long last = max_;
    // With neither a handler nor text, values are capped to about one per two pixels of the
    // control. Example: longer side 300 and area start 10 give cap (300-20)/2 = 140, so last =
    // min(max_, min_+140).
    if (!onDrawTick_ && !showText) {
        const TRect& area = ticks_->Position() == tmTopLeft ? tl : br;
        const int s = vertical ? area.Top : area.Left;
        const long long cap = (std::max(Width(), Height()) - 2 * s) / 2;
        last = std::min<long long>(max_, min_ + cap);
    }
    // Whatever the case, no more than kMaxTickValues values after min_ are offered.
    last = std::min<long long>(last, min_ + kMaxTickValues);
    // Labels take tickTextHeight_ from the outer side of each area, which moves the tick lines
    // toward the slider.
    if (showText) {
        if (vertical) {
            tl.Left += tickTextHeight_;
            br.Right -= tickTextHeight_;
        } else {
            tl.Top += tickTextHeight_;
            br.Bottom -= tickTextHeight_;
        }
    }
    const TRect T = TrackRect();
    // k is pixels per value over the track length minus the thumb length. Example: track 220,
    // thumb 20, min 0 and last 100 give k 2, so value 37 lands at 74. When last equals min_, k is
    // 0 and everything sits at the start.
    const double k = last == min_ ? 0.0 : double((vertical ? T.Height() : T.Width()) - GetThumbLength()) / double(last - min_);
    const TColor tickColor = Enabled() ? ticks_->Color() : ticks_->ColorDisabled();
    auto* images = qobject_cast<TSkImageList*>(tickImages_);
    // Starting far below zero lets the first value always draw.
    int lastDrawn = -100;

    for (long long vv = min_; vv <= last; ++vv) {
        const int v = int(vv);
        const int d = int(std::trunc((vv - min_) * k));
        // Without OnDrawTick, a value within one pixel of the last drawn tick is skipped, keeping
        // ticks at least two pixels apart. Example: k 0.5 draws values 0, 4, 8 and so on.
        if (!onDrawTick_ && d <= lastDrawn + 1) continue;
        lastDrawn = d;
        for (int side = 0; side < 2; ++side) {
            const bool top = side == 0;
            if (top ? !hasTl : !hasBr) continue;
            const TRect& area = top ? tl : br;
            bool defaultDraw = true;
            int length = ticks_->Size();
            TColor color = tickColor;
            TColor textColor = ticks_->Font()->Color();
            QString text;
            if (showText) {
                // The text starts as the number, and the text handler may replace it for every
                // value while labels are shown.
                text = QString::number(v);
                onGetTickMarkText_(this, v, text);
            }
            // x counts from the left; y counts up from the bottom, so min_ sits at the bottom of a
            // vertical bar.
            const int x = area.Left + d;
            const int y = area.Bottom - d;
            // The handler gets where the tick starts and may change its length, colours and text,
            // or switch off default drawing.
            if (onDrawTick_) {
                TPoint location;
                if (!vertical) location = TPoint(x, area.Top);
                else if (top) location = TPoint(area.Left, y);
                else location = TPoint(area.Right - length, y);
                onDrawTick_(this, c, location, v, top ? tmTopLeft : tmBottomRight, length, color, textColor, text,
                            defaultDraw);
            }
            // These filters run after the handler and suppress line ticks as well as images: only
            // the thumb's value, or only multiples of ShowImageAtSteps.
            if (ticks_->ShowImageAtThumbOnly() && v != position_) defaultDraw = false;
            if (ticks_->ShowImageAtSteps() > 1 && v % ticks_->ShowImageAtSteps() != 0) defaultDraw = false;
            if (!defaultDraw) continue;

            if (images && images->Count() > 0) {
                // The image index is the value itself when in range, otherwise image 0. Images are
                // centred on the tick.
                const int index = (v >= 0 && v < images->Count()) ? v : 0;
                if (!vertical) images->Draw(c, x - images->Width() / 2, area.Top, index, Enabled());
                else if (top) images->Draw(c, area.Left, y - images->Height() / 2, index, Enabled());
                else images->Draw(c, area.Right - length, y - images->Height() / 2, index, Enabled());
            } else {
                c->Pen()->SetStyle(psSolid);
                c->Pen()->SetWidth(1);
                c->Pen()->SetColor(color);
                TPoint a, b;
                if (!vertical) {
                    a = top ? TPoint(x, area.Top) : TPoint(x, area.Bottom - length);
                    b = top ? TPoint(x, area.Top + length) : TPoint(x, area.Bottom);
                } else {
                    a = top ? TPoint(area.Left, y) : TPoint(area.Right - length, y);
                    b = top ? TPoint(area.Left + length, y) : TPoint(area.Right, y);
                }
                c->MoveTo(a.X, a.Y);
                c->LineTo(b.X, b.Y);
                // Line3D adds a lighter second line one pixel to the right (horizontal) or one
                // pixel up (vertical).
                if (ticks_->Line3D()) {
                    c->Pen()->SetColor(BlendColor(color, clWhite, 10));
                    const int dx = vertical ? 0 : 1, dy = vertical ? -1 : 0;
                    c->MoveTo(a.X + dx, a.Y + dy);
                    c->LineTo(b.X + dx, b.Y + dy);
                }
            }
            if (showText && !text.isEmpty()) {
                // A copy of the tick font carries the handler's text colour, so the shared font is
                // not changed.
                TFont f;
                f.Assign(ticks_->Font());
                f.SetColor(textColor);
                const TSize ts = TextSize(&f, text);
                c->SetFont(&f);
                c->Brush()->SetStyle(bsClear);
                c->SetBkMode(bmTransparent);
                if (!vertical) {
                    // Top labels go in the band removed from the top area earlier; bottom labels
                    // go just below the bottom area.
                    const int ty = top ? area.Top + 2 - tickTextHeight_ : area.Bottom + 2;
                    c->TextOut(x - ts.cx / 2, ty, text);
                } else if (ticks_->RotateFontVert()) {
                    // Reading upward on the left side, downward on the right, centred on y.
                    if (top) DrawRotatedText(c, &f, textColor, area.Left - tickTextHeight_ + tickTextOffset_, y + ts.cx / 2, text, true);
                    else DrawRotatedText(c, &f, textColor, area.Right + tickTextHeight_ - tickTextOffset_, y - ts.cx / 2, text, false);
                } else if (top) {
                    // Unrotated vertical labels are right-aligned left of the left area, or start
                    // right of the right area, and are centred on y.
                    c->TextOut(area.Left - tickTextOffset_ - ts.cx, y - ts.cy / 2, text);
                } else {
                    c->TextOut(area.Right + tickTextOffset_, y - ts.cy / 2, text);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- position label

TRect TCustomTrackBar::TrackLabelRect(bool fitted) {
    // kNoRect when the label is hidden.
    if (!trackLabel_->Visible()) return kNoRect;
    QString text;
    GetTrackLabelText(text);
    // With a text handler and no text yet, "Pos" is measured so the rectangle still has a size.
    if (text.isEmpty() && HasTrackLabelTextHandler()) text = QStringLiteral("Pos");
    const TSize ts = TextSize(trackLabel_->Font(), text);
    const int h = ts.cy, w = ts.cx;
    const bool vertical = orientation_ == trVertical;
    const TRect C = ContentRect();
    const TLabelPosition pos = trackLabel_->Position();
    const bool topSide = pos == lpTopCenter || pos == lpTopLeft || pos == lpTopRight;
    const bool left = pos == lpTopLeft || pos == lpBottomLeft;
    const bool right = pos == lpTopRight || pos == lpBottomRight;
    // The band is the text height plus the label spacing thick.
    const int thickness = h + trackLabel_->Spacing();

    int acrossStart;
    if (topSide) {
        // The top/left band starts at the content edge plus the slider offset.
        acrossStart = (vertical ? C.Left : C.Top) + slider_->Offset();
    } else {
        // After the bottom/right tick area; without one, after the slider or the thumb.
        TRect br;
        GetTickRectBottomRight(br);
        int farEdge;
        if (br.Left != -1) {
            farEdge = vertical ? br.Right : br.Bottom;
        } else {
            const TRect s = SliderRect();
            const TRect th = ThumbRect();
            farEdge = s.Left != -1 ? (vertical ? std::max(s.Right, th.Right) : std::max(s.Bottom, th.Bottom))
                                   : (vertical ? th.Right : th.Bottom);
        }
        // The band starts one pixel past the far edge.
        acrossStart = farEdge + 1;
    }
    TRect r = vertical ? TRect(acrossStart, C.Top, acrossStart + thickness, C.Bottom)
                       : TRect(C.Left, acrossStart, C.Right, acrossStart + thickness);
    // An unfitted rect spans the full content length; a fitted one is only the text width plus 5.
    if (!fitted) return r;
    if (!vertical) {
        if (left) {
            r.Right = r.Left + w + 5;
        } else if (right) {
            r.Left = r.Right - w - 5;
        } else {
            // Example: C.Left 0, width 200 and w 50 give Left 75 and Right 130.
            r.Left = C.Left + (C.Width() - w) / 2;
            r.Right = r.Left + w + 5;
        }
    } else {
        // The text runs upward: the rectangle's top is where it starts and lies below its bottom.
        if (left) {
            // Example: C.Bottom 300 and w 50 give Top 300 and Bottom 245.
            r.Top = C.Bottom;
            r.Bottom = r.Top - w - 5;
        } else if (right) {
            r.Bottom = C.Top;
            r.Top = C.Top + w + 5;
        } else {
            const int m = C.Top + (C.Height() - w) / 2;
            r.Bottom = m;
            r.Top = m + w + 5;
        }
    }
    return r;
}

void TCustomTrackBar::DrawTrackLabel() {
    if (!trackLabel_->Visible()) return;
    TCanvas* c = Canvas();
    if (!c) return;
    QString text;
    GetTrackLabelText(text);
    c->SetFont(trackLabel_->Font());
    c->Brush()->SetStyle(bsClear);
    c->SetBkMode(bmTransparent);
    const TLabelPosition pos = trackLabel_->Position();
    if (orientation_ == trHorizontal) {
        // Horizontal labels use the full-length rect and alignment flags: top positions centre
        // vertically, bottom positions align to the bottom.
        unsigned flags = DT_SINGLELINE | DT_NOPREFIX;
        if (pos == lpTopCenter || pos == lpBottomCenter) flags |= DT_CENTER;
        else if (pos == lpTopRight || pos == lpBottomRight) flags |= DT_RIGHT;
        if (pos == lpTopCenter || pos == lpTopLeft || pos == lpTopRight) flags |= DT_VCENTER;
        else flags |= DT_BOTTOM;
        const TRect r = TrackLabelRect(false);
        c->DrawText(text, r, flags);
    } else {
        const TRect f = TrackLabelRect(true);
        // Vertical labels use the fitted rect: the text reads upward from f.Top (its lower end), 3
        // pixels in from the left.
        DrawRotatedText(c, trackLabel_->Font(), trackLabel_->Font()->Color(), f.Left + 3, f.Top, text, true);
    }
}

void TCustomTrackBar::InvalidateTrackLabel() {
    if (!trackLabel_->Visible()) return;
    // The rect is fitted only without a text handler, since handler text can change width;
    // otherwise the full length is used. In a fitted vertical rect Top lies below Bottom, so these
    // steps widen it by 10 at each end.
    TRect r = TrackLabelRect(!HasTrackLabelTextHandler());
    if (orientation_ == trHorizontal) {
        r.Left -= 5;
        r.Right += 5;
    } else {
        r.Top += 10;
        r.Bottom -= 10;
    }
    // A vertical fitted rectangle runs bottom-up: invalidate the area it covers.
    const QRect q = QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                          QPoint(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)));
    update(q);
}

// ---------------------------------------------------------------- rating mode

namespace {
TSize RatingPictureSize(TGDIPPicture* a, TGDIPPicture* b) {
    a->GetImageSizes();
    b->GetImageSizes();
    // The cell is the larger of the two pictures in each dimension, so active and inactive
    // pictures share the same cells.
    return TSize{std::max(a->Width(), b->Width()), std::max(a->Height(), b->Height())};
}
}  // namespace

TRect TCustomTrackBar::RatingRect(int value) {
    // Values min_+1..max_ have cells; min_ itself has none.
    if (value <= min_ || value > max_) return kNoRect;
    const TSize ps = RatingPictureSize(rateActive_, rateInActive_);
    if (ps.cx <= 0 || ps.cy <= 0) return kNoRect;
    const TRect T = TrackRect();
    int x = T.Left, y = T.Top;
    // Cells are walked row by row, wrapping when a further cell would not fit. Example: track
    // 0..100 and cell 30 give x 0, 30 and 60, then the next value wraps to a new row. Rows stop
    // once y passes Bottom.
    for (long long v = min_ + 1; v < value; ++v) {
        if (x + 2 * ps.cx > T.Right) {
            x = T.Left;
            y += ps.cy;
            if (y > T.Bottom) return kNoRect;
        } else {
            x += ps.cx;
        }
    }
    if (y > T.Bottom) return kNoRect;
    return Bounds(x, y, ps.cx, ps.cy);
}

int TCustomTrackBar::RatingHitTest(TPoint p) {
    for (long long v = min_ + 1; v <= max_; ++v) {
        const TRect r = RatingRect(int(v));
        // Returns -1 when no cell contains the point.
        if (r.Left == -1 && r.Top == -1) break;  // no further value has a place
        if (r.Contains(p)) return int(v);
    }
    return -1;
}

void TCustomTrackBar::DrawRatingPictures() {
    for (long long v = min_ + 1; v <= max_; ++v) {
        const TRect r = RatingRect(int(v));
        // kNoRect (Left and Bottom -1) ends the walk. Values up to position_ use the active
        // picture, higher values the inactive one.
        if (r.Left <= 0 && r.Bottom <= 0) break;
        if (r.Left < 0 || r.Bottom <= 0) continue;
        DrawPicture(v > position_ ? rateInActive_ : rateActive_, r.Left, r.Top);
    }
}

void TCustomTrackBar::InvalidateRatingRange(int from, int to) {
    QRegion region;
    // from and to may come in either order. Values without a cell are skipped, and repaint draws
    // the region immediately.
    for (long long v = std::min(from, to); v <= std::max(from, to); ++v) {
        const TRect r = RatingRect(int(v));
        if (r.Left == -1 && r.Top == -1) continue;
        region += ToQRect(r);
    }
    if (!region.isEmpty()) repaint(region);
}
