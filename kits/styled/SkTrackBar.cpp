/*
 * Draws and drives a styled track bar: an integer position between a minimum and a maximum, shown
 * as a thumb along a track with an optional slider bar, tick marks, a label and min/max step
 * buttons, or as rating pictures in rating mode. Geometry is recomputed on each call from the
 * client rect: ContentRect, then TrackRect after the label and buttons are taken off, then
 * SliderRect and the thumb rectangle from the position. Every shown change of position goes
 * through SetPosition, which clamps, repaints only the changed areas and fires the change event.
 * Keyboard, wheel and mouse input call SetPosition. A repeat timer on the control's clock repeats
 * page clicks and button steps while the mouse is held.
 */
#include "kits/styled/SkTrackBar.h"

#include "kits/styled/SkFormat.h"

#include <QKeyEvent>
#include <QRegion>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace {
// std::nearbyint uses the current rounding mode; in the default mode halves go to the even
// integer, e.g. 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }
QRect Q(const TRect& r) { return ToQRect(r); }
} // namespace

// Maps Qt's navigation keys onto the VK codes that KeyDown switches on. Other keys pass through
// unchanged and reach the OnKeyDown handler as Qt codes.
int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return qtKey;
    }
}

// Sizes the control to 150 by 26 and creates the parts it draws, passing itself to each. A changed
// signal from any part repaints the control. A tick change remeasures the tick text height before
// repainting, because the tick layout uses it.
TCustomTrackBar::TCustomTrackBar(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), clock_(&kova::platform::RealClock::instance()) {
    SetBounds(Left(), Top(), 150, 26);
    setFocusPolicy(Qt::StrongFocus); // tab stop
    setMouseTracking(true);
    SetColor(clNone);
    backGround_ = new TGDIPPicture(this);
    backGroundDisabled_ = new TGDIPPicture(this);
    thumb_ = new TTrackBarThumb(this);
    thumb_->SetOwner(this);
    slider_ = CreateSlider();
    slider_->SetOwner(this);
    ticks_ = new TTrackBarTick(this);
    rateInActive_ = new TGDIPPicture(this);
    rateActive_ = new TGDIPPicture(this);
    buttons_ = new TTrackBarButtons(this);
    buttons_->SetOwner(this);
    trackLabel_ = new TTrackBarLabel(this);
    // Read once here; drag hints in MouseMove depend on this copy.
    trackHint_ = ShowHint();
    for (TPersistent* p : std::initializer_list<TPersistent*>{backGround_, backGroundDisabled_, thumb_, slider_, rateInActive_,
                                                              rateActive_, buttons_, trackLabel_})
        connect(p, &TPersistent::changed, this, [this] { Invalidate(); });
    connect(ticks_, &TPersistent::changed, this, [this] {
        MeasureTickTextHeight();
        Invalidate();
    });
}

TCustomTrackBar::~TCustomTrackBar() = default;

TTrackBarSlider* TCustomTrackBar::CreateSlider() { return new TTrackBarSlider(this); }

// Dropping the repeat timer makes StartRepeatTimer build the next one on the new clock. A repeat
// running at this moment goes away with the timer.
void TCustomTrackBar::SetClock(kova::platform::IClock& clock) {
    repeatTimer_.reset();
    clock_ = &clock;
}

// ---------------------------------------------------------------- position and range

void TCustomTrackBar::SetPosition(int value) {
    // The equality test uses the unclamped value. So a request beyond the range while already at
    // the bound still repaints and fires Change: at max 10 and position 10, SetPosition(15) clamps
    // to 10 and carries on. If min_ exceeds max_, the first test wins and the value becomes min_.
    if (value == position_) return;
    if (value < min_) value = min_;
    else if (value > max_) value = max_;
    // The thumb rectangle is measured before and after the change, so only the old and new thumb
    // areas need repainting.
    TRect oldThumb, newThumb;
    GetThumbRect(oldThumb);
    const int oldPosition = position_;
    position_ = value;
    GetThumbRect(newThumb);
    // At design time the whole control is repainted and Change is not fired.
    if (HasState(TComponentState::csDesigning)) {
        Invalidate();
        return;
    }
    if (IsRatingMode()) {
        InvalidateRatingRange(oldPosition, position_);
    } else {
        QRegion region;
        region += Q(InflateRect(oldThumb, 1, 1));
        region += Q(InflateRect(newThumb, 1, 1));
        // The completed part of the slider moves with the position, so the whole slider is
        // repainted when a completed colour or picture is set.
        if (slider_->ColorCompleted() != clNone || !slider_->PictureCompleted()->Empty()) region += Q(SliderRect());
        // When tick images are shown only at the thumb, the strip across the track under the old
        // and new thumb must be repainted as well.
        if (ticks_->ShowImageAtThumbOnly()) {
            const TRect t = TrackRect();
            for (const TRect& th : {oldThumb, newThumb}) {
                if (orientation_ == trVertical) region += Q(TRect(t.Left, th.Top, t.Right, th.Bottom));
                else region += Q(TRect(th.Left, t.Top, th.Right, t.Bottom));
            }
        }
        update(region);
        InvalidateTrackLabel();
    }
    Change();
}

void TCustomTrackBar::Change() { onChange_(this); }

// Lowering the maximum below the position (or raising the minimum above it) pulls the position
// onto the new bound through SetPosition, which fires Change. The bounds themselves are not
// checked against each other.
void TCustomTrackBar::SetMax(int v) {
    if (v == max_) return;
    max_ = v;
    if (v < position_) SetPosition(v);
    Invalidate();
}

void TCustomTrackBar::SetMin(int v) {
    if (v == min_) return;
    min_ = v;
    if (v > position_) SetPosition(v);
    Invalidate();
}

void TCustomTrackBar::SetOrientation(TTrackBarOrientation v) {
    if (v == orientation_) return;
    orientation_ = v;
    // Switching orientation swaps width and height, e.g. 150 by 26 becomes 26 by 150. While
    // loading, the stored bounds are kept.
    if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TCustomTrackBar::SetTickImages(QObject* list) {
    if (list == tickImages_) return;
    tickImages_ = list;
    Invalidate();
}

void TCustomTrackBar::GetTrackLabelText(QString& text) {
    // The label format comes from a stored property: it is used only when it is a valid format
    // for one integer; otherwise the label shows the plain number.
    if (!FormatIntegers(trackLabel_->Format(), {position_}, text)) text = QString::number(position_);
    // The handler gets the formatted text by reference and may replace it.
    onGetTrackLabelText_(this, position_, text);
}

// Grants every request; neither parameter is used here.
bool TCustomTrackBar::AllowThumbPointerChange(TTrackBarThumb*, TThumbPointer&) { return true; }

// Steps by the buttons' Step, and SetPosition clamps: at min 0, position 3 and step 5 the result
// is 0. At the minimum nothing happens and no Change fires.
void TCustomTrackBar::StepDown() {
    if (position_ > min_) SetPosition(position_ - buttons_->Step());
}

// At max 10, position 8 and step 5 the clamped result is 10; at the maximum nothing happens.
void TCustomTrackBar::StepUp() {
    if (position_ < max_) SetPosition(position_ + buttons_->Step());
}

// ---------------------------------------------------------------- geometry

TRect TCustomTrackBar::ContentRect() const {
    // Shrinks the client rect on each side by outline width plus inner offset, e.g. 150 by 26 with
    // 1 and 2 gives 144 by 20.
    const int inset = outlineWidth_ + innerOffset_;
    return InflateRect(ClientRect(), -inset, -inset);
}

// The min button is a strip of the buttons' Size along the movement axis, across the full content
// thickness. It sits at the bottom of a vertical bar and the left of a horizontal one, matching
// values that grow upward and rightward.
TRect TCustomTrackBar::MinButtonRect() const {
    const TRect c = ContentRect();
    const int s = buttons_->Size();
    if (orientation_ == trVertical) return TRect(c.Left, c.Bottom - s, c.Right, c.Bottom);
    return TRect(c.Left, c.Top, c.Left + s, c.Bottom);
}

// The max button sits at the opposite end: top when vertical, right when horizontal.
TRect TCustomTrackBar::MaxButtonRect() const {
    const TRect c = ContentRect();
    const int s = buttons_->Size();
    if (orientation_ == trVertical) return TRect(c.Left, c.Top, c.Right, c.Top + s);
    return TRect(c.Right - s, c.Top, c.Right, c.Bottom);
}

// Moves the top edge (left edge when vertical) past the slider offset and past a label placed
// before the track. Then, when the buttons are visible, cuts both button strips plus spacing off
// the ends. A label height of 14 moves the top down by 15.
TRect TCustomTrackBar::TrackRect() {
    TRect t = ContentRect();
    const bool vertical = orientation_ == trVertical;
    if (vertical) t.Left += slider_->Offset();
    else t.Top += slider_->Offset();
    // Label positions ordered up to lpTopRight are the ones laid out before the track.
    if (trackLabel_->Visible() && trackLabel_->Position() <= lpTopRight) {
        const TRect label = TrackLabelRect(false);
        if (vertical) t.Left += std::abs(label.Width()) + 1;
        else t.Top += std::abs(label.Height()) + 1;
    }
    if (buttons_->Visible()) {
        const int sp = buttons_->Spacing();
        if (vertical) {
            t.Bottom = MinButtonRect().Top - sp;
            t.Top = MaxButtonRect().Bottom + sp;
        } else {
            t.Left = MinButtonRect().Right + sp;
            t.Right = MaxButtonRect().Left - sp;
        }
    }
    return t;
}

int TCustomTrackBar::TrackLength(const TRect& t) const { return orientation_ == trVertical ? t.Height() : t.Width(); }

// Returns all -1 when no slider is drawn, and GetThumbRect tests for that. Otherwise the slider
// spans the track's length with a thickness of the slider's Size. It starts at the track's top
// (left) edge, or after the top-left tick marks plus their spacing.
TRect TCustomTrackBar::SliderRect() {
    if (slider_->Size() <= 0 || !slider_->Visible()) return TRect(-1, -1, -1, -1);
    TRect s = TrackRect();
    const bool vertical = orientation_ == trVertical;
    int start = vertical ? s.Left : s.Top;
    TRect tick;
    GetTickRectTopLeft(tick);
    // A tick rect whose Left is -1 is ignored.
    const bool ticksTopLeft = ticks_->Style() != tsNone && (ticks_->Position() == tmTopLeft || ticks_->Position() == tmBoth) &&
                              tick.Left != -1;
    if (ticksTopLeft) start = (vertical ? tick.Right : tick.Bottom) + ticks_->Spacing();
    if (vertical) {
        s.Left = start;
        s.Right = start + slider_->Size();
    } else {
        s.Top = start;
        s.Bottom = start + slider_->Size();
    }
    return s;
}

// Distance from the thumb's leading edge to the point it marks: 0 for the default, half the width
// for tpCenter (width 11 gives 5), the full width for tpRight. A width of zero or less gives 0.
int TCustomTrackBar::PointerOffset() const {
    if (thumb_->Width() <= 0) return 0;
    switch (thumb_->ThumbPointer()) {
    case tpCenter: return thumb_->Width() / 2;
    case tpRight: return thumb_->Width();
    default: return 0;
    }
}

// Across the track, the thumb is centred on the slider if one is drawn, else put at the track's
// edge or by the tick marks. Along the track, the offset is round(L × (position − min) / (max −
// min)), where L is the track length minus the thumb length. Example: track 100, thumb 10, range
// 0..10, position 5 gives L 90 and offset 45. Horizontal bars measure from the left, vertical bars
// from the bottom up.
void TCustomTrackBar::GetThumbRect(TRect& r) {
    const bool vertical = orientation_ == trVertical;
    const TRect t = TrackRect();
    const TRect s = SliderRect();
    int across;
    if (s.Left != -1 || s.Top != -1) {
        const int sliderStart = vertical ? s.Left : s.Top;
        const int thickness = vertical ? s.Width() : s.Height();
        across = sliderStart + thickness / 2 - thumb_->Size() / 2;
    } else if (ticks_->Style() == tsNone) {
        across = vertical ? t.Left : t.Top;
    } else if (ticks_->Position() == tmTopLeft || ticks_->Position() == tmBoth) {
        TRect tick;
        GetTickRectTopLeft(tick);
        across = (vertical ? tick.Left : tick.Top) + ticks_->Spacing() - thumb_->Size() / 2;
    } else {
        TRect tick;
        GetTickRectBottomRight(tick);
        across = vertical ? tick.Left : tick.Top;
    }
    const int L = TrackLength(t) - GetThumbLength();
    // A zero-width range puts the thumb at the start instead of dividing by zero.
    const int offset = max_ == min_ ? 0 : RoundEven(L * (double(position_ - min_) / double(max_ - min_)));
    int acrossStart = across, acrossEnd = across + thumb_->Size();
    // A line thumb without a picture spans the whole content thickness, ending the outline width
    // before the far edge.
    if (thumb_->Shape() == tsLine && thumb_->Picture()->Empty()) {
        acrossStart = vertical ? ContentRect().Left : ContentRect().Top;
        acrossEnd = (vertical ? Width() : Height()) - outlineWidth_;
    }
    if (vertical) {
        const int bottom = t.Bottom - offset;
        r = TRect(acrossStart, bottom - thumb_->Width(), acrossEnd, bottom);
    } else {
        const int left = t.Left + offset;
        r = TRect(left, acrossStart, left + thumb_->Width(), acrossEnd);
    }
}

// ---------------------------------------------------------------- painting

void TCustomTrackBar::DrawPicture(TGDIPPicture* picture, int x, int y) {
    // Draws the decoded picture at natural size with its top-left at (x, y). An image that did not
    // decode draws nothing.
    const QImage& img = picture->Decoded();
    if (img.isNull()) return;
    TCanvas* c = Canvas();
    if (picture->IsBmp()) {
        // Transparency of a bitmap: its bottom-left pixel's colour is the key.
        const QRgb key = img.pixel(0, img.height() - 1);
        c->DrawTransparent(Bounds(x, y, img.width(), img.height()), img, TRect(0, 0, img.width(), img.height()),
                           RGB(qRed(key), qGreen(key), qBlue(key)));
    } else {
        c->DrawImage(Bounds(x, y, img.width(), img.height()), img, TRect(0, 0, img.width(), img.height()));
    }
}

// Enabled state picks the picture and colours; when disabled, the disabled picture is used only if
// it is non-empty. A picture wins over colours, and stretching maps it onto the whole client rect.
// Colours are painted only when the control is not transparent: a gradient when both are set.
void TCustomTrackBar::DrawBackground() {
    TCanvas* c = Canvas();
    const bool enabled = Enabled();
    TGDIPPicture* pic = enabled ? backGround_ : (backGroundDisabled_->Empty() ? backGround_ : backGroundDisabled_);
    const TColor border = enabled ? borderColor_ : borderColorDisabled_;
    const TColor c1 = enabled ? Color() : colorDisabled_;
    const TColor c2 = enabled ? colorTo_ : colorDisabledTo_;
    if (!pic->Empty()) {
        const QImage& img = pic->Decoded();
        if (backGroundStretched_ && !img.isNull()) c->DrawImage(ClientRect(), img, TRect(0, 0, img.width(), img.height()));
        else DrawPicture(pic, 0, 0);
    } else if (!transparent_) {
        if (c1 != clNone && c2 != clNone) {
            DrawGradientByDirection(c, c1, c2, direction_, ClientRect(), 80);
        } else if (c1 != clNone || c2 != clNone) {
            // One colour set: a solid fill with the first colour (the second when only it is set).
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(c1 != clNone ? c1 : c2);
            c->FillRect(ClientRect());
        }
    }
    // The border needs both a colour and an outline width of at least 1. The pen width is reset
    // afterwards so later drawing on this canvas starts with one-pixel lines.
    if (border != clNone && outlineWidth_ >= 1) {
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetColor(border);
        c->Pen()->SetWidth(outlineWidth_);
        c->Rectangle(ClientRect());
        c->Pen()->SetWidth(1);
    }
}

// Rating mode draws only its pictures over the background. Otherwise the thumb is drawn after the
// slider and ticks so it covers them, the buttons come next, and the focus frame comes last so
// nothing paints over it.
void TCustomTrackBar::Paint() {
    DrawBackground();
    if (IsRatingMode()) {
        DrawRatingPictures();
        return;
    }
    DrawTrackLabel();
    DrawSlider();
    DrawTickMarks();
    DrawThumb();
    if (buttons_->Visible()) DrawMinMaxButtons();
    if (hasFocus() && showFocus_) DrawDottedFrame(Canvas(), TRect(0, 0, Width() - 1, Height() - 1), clBlack);
}

void TCustomTrackBar::DrawSlider() {
    if (IsRatingMode() || slider_->Size() <= 0 || !slider_->Visible()) return;
    TCanvas* c = Canvas();
    const bool enabled = Enabled();
    TGDIPPicture* pic = enabled ? slider_->Picture() : (slider_->PictureDisabled()->Empty() ? slider_->Picture() : slider_->PictureDisabled());
    TGDIPPicture* picDone = enabled ? slider_->PictureCompleted() : slider_->PictureCompletedDisabled();
    const TColor border = enabled ? slider_->BorderColor() : slider_->BorderColorDisabled();
    const TColor col = enabled ? slider_->Color() : slider_->ColorDisabled();
    const TColor colTo = enabled ? slider_->ColorTo() : slider_->ColorDisabledTo();
    const TColor done = enabled ? slider_->ColorCompleted() : slider_->ColorCompletedDisabled();
    const TColor doneTo = enabled ? slider_->ColorCompletedTo() : slider_->ColorCompletedDisabledTo();
    const TRect S = SliderRect();
    const bool vertical = orientation_ == trVertical;
    // The slider is split at the thumb only when a completed colour or picture exists.
    const bool completedInUse = done != clNone || !picDone->Empty();
    TRect A(0, 0, 0, 0), B = S;
    // The split is at the thumb's centre. Horizontally, A (completed) runs from the slider's left
    // edge to cpos and B from cpos−1 to the right. Example: slider 10..110, thumb left 50 and
    // width 10 give cpos 55, A 10..55 and B 54..110. Vertically, A runs from cpos down to the
    // bottom, because values grow upward.
    if (completedInUse) {
        const TRect th = ThumbRect();
        const int cpos = (vertical ? th.Top : th.Left) + thumb_->Width() / 2;
        if (vertical) {
            A = TRect(S.Left, std::max(cpos, S.Top), S.Right, S.Bottom);
            B = TRect(S.Left, S.Top, S.Right, std::min(cpos + 1, S.Bottom));
        } else {
            A = TRect(S.Left, S.Top, std::min(cpos, S.Right), S.Bottom);
            B = TRect(std::max(A.Right - 1, S.Left), S.Top, S.Right, S.Bottom);
        }
        // At the minimum nothing is completed, and at the maximum everything is. When min equals
        // max both tests hold and the second wins.
        if (position_ <= min_) A = TRect(0, 0, 0, 0), B = S;
        if (position_ >= max_) A = S, B = TRect(0, 0, 0, 0);
    }
    // A rounded clip is used only for colour fills; it is removed before the border is drawn.
    const bool rounded = slider_->Rounded() && pic->Empty();
    if (rounded) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(Q(S)), 3.5, 3.5);
        c->SetClipRegion(QRegion(clip.toFillPolygon().toPolygon()));
    }
    // Unlike the background, this fill paints nothing when only the second colour is set.
    auto fill = [&](const TRect& r, TColor a, TColor b) {
        if (r.IsEmpty()) return;
        if (a != clNone && b != clNone) DrawGradientByDirection(c, a, b, slider_->Direction(), r, slider_->BandCount());
        else if (a != clNone) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(a);
            c->FillRect(r);
        }
    };
    if (pic->Empty()) {
        // The completed part is filled only when one of its colours is set.
        if (completedInUse && !(done == clNone && doneTo == clNone)) fill(A, done, doneTo);
        fill(B, col, colTo);
    } else {
        // A stretched picture fills its part. Otherwise the picture is drawn at natural size from
        // the slider's top-left, clipped to the part, so the completed and remaining pictures line
        // up at the split.
        auto drawPart = [&](TGDIPPicture* p, const TRect& part) {
            if (p->Empty() || part.IsEmpty()) return;
            const QImage& img = p->Decoded();
            if (img.isNull()) return;
            if (slider_->PictureStretched()) {
                c->DrawImage(part, img, TRect(0, 0, img.width(), img.height()));
            } else if (part.Left > 0 && part.Right > 0) {
                c->Save();
                c->IntersectClipRect(part);
                DrawPicture(p, S.Left, S.Top);
                c->Restore();
            }
        };
        if (completedInUse) drawPart(picDone, A);
        drawPart(pic, B);
    }
    if (rounded) c->ClearClipping();
    if (border != clNone) {
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        // Border styles: rounded and 3D draws the border plus a white inner outline; rounded alone
        // draws one rounded outline; 3D alone draws a sunken frame using a colour blended from the
        // border toward white; otherwise a plain rectangle.
        if (slider_->Rounded() && slider_->Border3D()) {
            c->Pen()->SetColor(border);
            c->RoundRect(S.Left, S.Top, S.Right, S.Bottom, 7, 7);
            c->Pen()->SetColor(clWhite);
            c->RoundRect(S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom - 1, 7, 7);
        } else if (slider_->Rounded()) {
            c->Pen()->SetColor(border);
            c->RoundRect(S.Left, S.Top, S.Right, S.Bottom, 7, 7);
        } else if (slider_->Border3D()) {
            DrawSunken3DFrame(c, S, true, border, BlendColor(border, clWhite, 10));
        } else {
            c->Pen()->SetColor(border);
            c->Rectangle(S);
        }
    }
}

void TCustomTrackBar::DrawThumb() {
    if (IsRatingMode() || thumb_->Size() < 1) return;
    // At the minimum or maximum the thumb is hidden unless ShowAtMinMax is set.
    if (!thumb_->ShowAtMinMax() && (position_ == min_ || position_ == max_)) return;
    TGDIPPicture* pic = thumb_->Picture();
    ThumbColors colors{thumb_->Color(), thumb_->ColorTo(), thumb_->ColorMirror(), thumb_->ColorMirrorTo(), thumb_->BorderColor()};
    // Pressed takes precedence over hot. Disabled is checked last, so it overrides both. A state's
    // picture replaces the normal one only when non-empty, while its colours always replace.
    if (thumbPressed_) {
        if (!thumb_->PictureDown()->Empty()) pic = thumb_->PictureDown();
        colors = {thumb_->ColorDown(), thumb_->ColorDownTo(), thumb_->ColorMirrorDown(), thumb_->ColorMirrorDownTo(),
                  thumb_->BorderColorDown()};
    } else if (thumbHot_) {
        if (!thumb_->PictureHot()->Empty()) pic = thumb_->PictureHot();
        colors = {thumb_->ColorHot(), thumb_->ColorHotTo(), thumb_->ColorMirrorHot(), thumb_->ColorMirrorHotTo(),
                  thumb_->BorderColorHot()};
    }
    if (!Enabled()) {
        if (!thumb_->PictureDisabled()->Empty()) pic = thumb_->PictureDisabled();
        colors = {thumb_->ColorDisabled(), thumb_->ColorDisabledTo(), thumb_->ColorMirrorDisabled(),
                  thumb_->ColorMirrorDisabledTo(), thumb_->BorderColorDisabled()};
    }
    const TRect r = ThumbRect();
    if (!pic->Empty()) DrawPicture(pic, r.Left, r.Top);
    else DrawThumbShape(r, colors);
}

// Background, slider and thumb all pick disabled variants, so the whole control is repainted.
void TCustomTrackBar::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
}

// Runs after all stored properties are in place: the tick text height is remeasured and
// ApplyPictureSize is called on the buttons and the thumb before repainting.
void TCustomTrackBar::Loaded() {
    TCustomControl::Loaded();
    MeasureTickTextHeight();
    buttons_->ApplyPictureSize();
    thumb_->ApplyPictureSize();
    Invalidate();
}

// ---------------------------------------------------------------- keyboard, wheel, focus

void TCustomTrackBar::KeyDown(int& key, TShiftState shift) {
    // The handler runs first and gets the key by reference, so it can change the key the switch
    // acts on, e.g. set it to 0 to swallow it. With Shift held, only the handler sees the key.
    onKeyDown_(this, key, shift);
    if (shift & ssShift) return;
    const bool vertical = orientation_ == trVertical;
    switch (key) {
    // Page keys move by pageSize_ and SetPosition clamps the result. On a vertical bar End and
    // Home are swapped, so End goes to the minimum, at the bottom.
    case VK_PRIOR: SetPosition(position_ + pageSize_); break;
    case VK_NEXT: SetPosition(position_ - pageSize_); break;
    case VK_END: SetPosition(vertical ? GetMinPosition() : GetMaxPosition()); break;
    case VK_HOME: SetPosition(vertical ? GetMaxPosition() : GetMinPosition()); break;
    case VK_LEFT:
    case VK_DOWN:
        // Arrow keys step by one, and only when not already at the bound, so no Change fires
        // there.
        if (position_ > min_) SetPosition(position_ - 1);
        break;
    case VK_UP:
    case VK_RIGHT:
        if (position_ < max_) SetPosition(position_ + 1);
        break;
    default: break;
    }
}

// Every key is accepted, so none propagates to the parent widget.
void TCustomTrackBar::keyPressEvent(QKeyEvent* e) {
    int key = VirtualKeyOf(e->key());
    KeyDown(key, ShiftStateOf(e->modifiers(), Qt::NoButton));
    e->accept();
}

// Each wheel event steps by one regardless of how far the wheel turned; returning true reports it
// handled.
bool TCustomTrackBar::DoMouseWheelDown() {
    if (position_ > min_) SetPosition(position_ - 1);
    return true;
}

bool TCustomTrackBar::DoMouseWheelUp() {
    if (position_ < max_) SetPosition(position_ + 1);
    return true;
}

void TCustomTrackBar::wheelEvent(QWheelEvent* e) {
    // Only vertical wheel movement counts; a zero delta does nothing.
    const int dy = e->angleDelta().y();
    if (dy < 0) DoMouseWheelDown();
    else if (dy > 0) DoMouseWheelUp();
    e->accept();
}

void TCustomTrackBar::focusInEvent(QFocusEvent* e) {
    TCustomControl::focusInEvent(e);
    // Paint draws the focus frame only while focused, so gaining or losing focus needs a repaint.
    Repaint();
}

void TCustomTrackBar::focusOutEvent(QFocusEvent* e) {
    TCustomControl::focusOutEvent(e);
    Repaint();
}

// Leaving the control clears the buttons' hot and pressed states. The thumb keeps its states
// during a drag, so dragging outside the control still shows it pressed.
void TCustomTrackBar::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    if (minButtonHot_ || minButtonPressed_) {
        minButtonHot_ = minButtonPressed_ = false;
        Invalidate();
    }
    if (maxButtonHot_ || maxButtonPressed_) {
        maxButtonHot_ = maxButtonPressed_ = false;
        Invalidate();
    }
    if ((thumbHot_ || thumbPressed_) && !sliding_) {
        thumbHot_ = thumbPressed_ = false;
        Invalidate();
    }
}

// ---------------------------------------------------------------- mouse

void TCustomTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y); // OnMouseDown sees the position before the click
    // RepeatTimerTick acts only while this is set; MouseUp clears it.
    holdsCapture_ = true;
    // Taking focus on click lets the keyboard drive the bar straight away.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const TPoint p(x, y);
    const TRect t = TrackRect();
    // Page clicks also count within 4 pixels around the track.
    const TRect R = InflateRect(t, 4, 4);
    const bool onMin = buttons_->Visible() && MinButtonRect().Contains(p);
    const bool onMax = buttons_->Visible() && MaxButtonRect().Contains(p);
    const TRect th = ThumbRect();
    const bool rating = IsRatingMode();
    // Jump to the click: a left click that misses the thumb and both buttons (outside rating
    // mode), when moveOnClick_ is mcMove or mcMoveSlide.
    if (!rating && button == mbLeft && !th.Contains(p) && (moveOnClick_ == mcMove || moveOnClick_ == mcMoveSlide) && !onMin &&
        !onMax) {
        const int L = TrackLength(t) - thumb_->Width();
        int v = position_;
        // A track no longer than the thumb has no room to map a point onto a value.
        if (L > 0) {
            // Example: track left 10, width 110, thumb 10 gives L 100. With range 0..100, a click
            // at x 60 and pointer offset 0 gives f 0.5 and value 50. Clamping orders the bounds so
            // that min above max still works. A value IsValidPosition rejects leaves the position
            // unchanged.
            const double f = orientation_ == trVertical ? double(t.Bottom - thumb_->Width() - y) / L
                                                         : double(x - t.Left - PointerOffset()) / L;
            v = RoundEven(f * (max_ - min_) + min_);
            v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
            if (!IsValidPosition(v)) v = position_;
        }
        SetPosition(v);
        // mcMoveSlide also starts a drag, so further mouse moves keep sliding the thumb.
        if (moveOnClick_ == mcMoveSlide) {
            thumbPressed_ = true;
            sliding_ = true;
        }
        return;
    }
    if (button != mbLeft || rating) return;
    if (th.Contains(p) && AllowThumbDrag()) {
        sliding_ = true;
        thumbPressed_ = true;
        // The grab offset is the pointer's distance from the thumb centre. MouseMove subtracts it,
        // so the thumb does not jump under the pointer on the first move.
        grabOffsetX_ = x - th.Left - th.Width() / 2;
        grabOffsetY_ = y - th.Top - th.Height() / 2;
        update(Q(InflateRect(th, 1, 1)));
    } else if (R.Contains(p) && AllowPageClick()) {
        pageRepeat_ = true;
        // Zero direction lets the first step set it. If the thumb is already at the pointer,
        // PageTowardClick clears pageRepeat_ and no timer starts.
        pageDirection_ = 0;
        pressPoint_ = p;
        PageTowardClick();
        if (pageRepeat_) StartRepeatTimer();
    } else if (buttons_->Visible()) {
        // Pressing a button only marks and repaints it. The step happens on release in MouseUp, or
        // from the repeat timer when RepeatClick is set.
        if (onMin && !minButtonPressed_) {
            minButtonPressed_ = true;
            Invalidate();
            if (buttons_->RepeatClick()) StartRepeatTimer();
        }
        if (onMax && !maxButtonPressed_) {
            maxButtonPressed_ = true;
            Invalidate();
            if (buttons_->RepeatClick()) StartRepeatTimer();
        }
    }
}

void TCustomTrackBar::PageTowardClick() {
    const TRect T = TrackRect();
    const double k = max_ == min_ ? 0.0 : double(TrackLength(T) - GetThumbLength()) / double(max_ - min_);
    const int d = RoundEven((position_ - min_) * k);
    const int po = PointerOffset();
    const TPoint P = pressPoint_;
    int direction;
    if (orientation_ == trHorizontal) {
        const int e = T.Left + d;
        const int r = e > P.X ? P.X - po : P.X;
        if (std::abs(r - e) < k) return;
        direction = e > P.X ? -1 : +1;
    } else {
        // Vertically the edge is measured up from the bottom. A pointer above it (smaller y) gives
        // direction +1.
        const int e = T.Bottom - d;
        const int r = e <= P.Y ? P.Y + po : P.Y;
        if (std::abs(r - e) < k) return;
        direction = e > P.Y ? +1 : -1;
    }
    // Once the thumb has reached the pointer the next step would go back: the repeat ends there
    // instead of stepping to and fro around the pointer.
    if (pageDirection_ != 0 && direction != pageDirection_) {
        pageRepeat_ = false;
        StopRepeatTimer();
        return;
    }
    pageDirection_ = direction;
    SetPosition(position_ + direction * pageSize_);
}

void TCustomTrackBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (IsRatingMode()) return;
    // While dragging, p is the thumb's offset along the track: the pointer less the grab offset
    // and half the thumb, measured from the bottom when vertical. Example: track left 10, thumb
    // 10, L 100, no grab offset and x 65 give p 50, so the value is 50 in a 0..100 range.
    if (sliding_) {
        const TRect T = TrackRect();
        const int n = GetThumbLength();
        const int L = TrackLength(T) - n;
        int v = position_;
        if (L > 0) { // no mapping when the track is no longer than the thumb
            const int p = orientation_ == trHorizontal ? x - T.Left - grabOffsetX_ - n / 2 : L - y + T.Top + grabOffsetY_ + n / 2;
            v = RoundEven(double(p) / L * (max_ - min_) + min_);
            v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
            if (!IsValidPosition(v)) v = position_;
        }
        if (v != position_) {
            // The hint appears only when the value changes to one not yet hinted. It shows the
            // number, adjustable by the handler, 10 pixels right of the pointer.
            if (trackHint_ && v != lastHintedPosition_) {
                lastHintedPosition_ = v;
                QString text = QString::number(v);
                onGetTrackHint_(this, v, text);
                ShowTrackHint(text, mapToGlobal(QPoint(x + 10, y)));
            }
            // A drag cancels any page repeat.
            pageRepeat_ = false;
            SetPosition(v);
        }
        return;
    }
    const TPoint p(x, y);
    // Leaving a button also clears its pressed state, so the next repeat tick finds no pressed
    // button and stops the timer.
    if (buttons_->Visible()) {
        const bool inMin = MinButtonRect().Contains(p), inMax = MaxButtonRect().Contains(p);
        if (inMin != minButtonHot_) {
            minButtonHot_ = inMin;
            if (!inMin) minButtonPressed_ = false;
            update(Q(MinButtonRect()));
        }
        if (inMax != maxButtonHot_) {
            maxButtonHot_ = inMax;
            if (!inMax) maxButtonPressed_ = false;
            update(Q(MaxButtonRect()));
        }
    }
    const TRect th = ThumbRect();
    // The thumb becomes hot only if it may be dragged; moving off it clears both hot and pressed.
    if (th.Contains(p) && AllowThumbDrag()) {
        if (!thumbHot_) {
            thumbHot_ = true;
            update(Q(InflateRect(th, 1, 1)));
        }
    } else if (thumbHot_) {
        thumbHot_ = thumbPressed_ = false;
        update(Q(InflateRect(th, 1, 1)));
    }
}

void TCustomTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Every release ends repeats and capture first, whatever the button or mode.
    StopRepeatTimer();
    pageRepeat_ = false;
    holdsCapture_ = false;
    const TPoint p(x, y);
    if (IsRatingMode()) {
        // A click on a rating picture sets its value. A click in the 4-pixel gap left of the first
        // picture, RatingRect(min_ + 1), sets the minimum and clears the rating.
        if (button == mbLeft) {
            const int v = RatingHitTest(p);
            if (v >= 0) SetPosition(v);
            else {
                const TRect first = RatingRect(min_ + 1);
                if (x >= first.Left - 4 && x <= first.Left - 1 && y >= first.Top && y <= first.Bottom) SetPosition(min_);
            }
        }
    } else if (button == mbLeft) {
        if (hintShowing_) HideTrackHint();
        sliding_ = false;
        // The thumb stays hot only if the pointer is still over it.
        if (thumbPressed_) {
            thumbPressed_ = false;
            const TRect th = ThumbRect();
            if (!th.Contains(p)) thumbHot_ = false;
            update(Q(InflateRect(th, 1, 1)));
        }
        if (buttons_->Visible()) {
            // A button steps once on release, only if it was pressed and the pointer is still on
            // it.
            if (minButtonPressed_ && MinButtonRect().Contains(p)) {
                minButtonPressed_ = false;
                Invalidate();
                StepDown();
            }
            if (maxButtonPressed_ && MaxButtonRect().Contains(p)) {
                maxButtonPressed_ = false;
                Invalidate();
                StepUp();
            }
        }
    }
    // The base handler runs last, so OnMouseUp sees the position after the click.
    TCustomControl::MouseUp(button, shift, x, y);
}

// ---------------------------------------------------------------- auto-repeat

void TCustomTrackBar::StartRepeatTimer() {
    // The timer is created lazily on clock_, so after SetClock the next repeat runs on the new
    // clock. The first tick comes after InitRepeatPause.
    if (!repeatTimer_) repeatTimer_ = std::make_unique<kova::platform::Timer>(*clock_, [this] { RepeatTimerTick(); });
    repeatInterval_ = buttons_->InitRepeatPause();
    repeatTimer_->start(repeatInterval_, kova::platform::TimerKind::Periodic);
}

void TCustomTrackBar::StopRepeatTimer() {
    if (repeatTimer_) repeatTimer_->stop();
}

void TCustomTrackBar::RepeatTimerTick() {
    try {
        // The first tick switches to RepeatPause by restarting the timer; later ticks find the
        // interval equal and skip the restart.
        if (repeatInterval_ != buttons_->RepeatPause()) {
            repeatInterval_ = buttons_->RepeatPause();
            repeatTimer_->start(repeatInterval_, kova::platform::TimerKind::Periodic);
        }
        if (!holdsCapture_) return;
        // Page repeat comes before the buttons. With nothing held, the timer stops itself.
        if (pageRepeat_) PageTowardClick();
        else if (minButtonPressed_) StepDown();
        else if (maxButtonPressed_) StepUp();
        else StopRepeatTimer();
    } catch (...) {
        // The timer is stopped before rethrowing, so a failing step does not keep repeating.
        StopRepeatTimer();
        throw;
    }
}
