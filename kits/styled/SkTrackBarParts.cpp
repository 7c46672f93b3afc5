/*
 * Holds the drawing helpers the track bar and its parts share (band gradients, colour blending, a
 * sunken 3D frame, text measuring, a dotted frame) and the five part classes: thumb, slider, tick,
 * buttons and label. Each part owns its pictures and fonts as QObject children and passes their
 * changes on through Changed(). Thumb, slider and buttons also take their size from a loaded
 * picture, reading the owner's orientation to pick the picture's width or height. Each Assign
 * copies another part of the same class through its setters, and handles sources of other classes
 * in its own way.
 */
#include "kits/styled/SkTrackBarParts.h"

#include "kits/styled/SkTrackBar.h"

#include <cmath>

// ---------------------------------------------------------------- drawing routines

namespace {
// std::nearbyint under the default rounding mode rounds half to even, so 2.5 gives 2 and 3.5 gives
// 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }
}

// Splits r into n equal bands along one axis and fills each with one colour, stepping from `from`
// toward `to`. For example, red 0 to 200 with n = 4 gives bands of 0, 50, 100 and 150, so the last
// band stops one step short of `to`.
void DrawBandGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, TRect r, unsigned n) {
    if (!canvas) return;
    // The far edge moves in one pixel before the extent is measured. A width of 101 becomes an
    // extent of 100, so with n = 4 each band is 25 pixels and they start at 0, 25, 50 and 75.
    if (horizontal) r.Right -= 1;
    else r.Bottom -= 1;
    // A count of zero would divide by zero below; it becomes a single band filled with `from`.
    if (n == 0) n = 1;
    const std::uint32_t f = ColorToRGB(from), t = ColorToRGB(to);
    const double stepR = (GetRValue(t) - GetRValue(f)) / double(n);
    const double stepG = (GetGValue(t) - GetGValue(f)) / double(n);
    const double stepB = (GetBValue(t) - GetBValue(f)) / double(n);
    const double extent = horizontal ? r.Width() : r.Height();
    const double band = extent / n;
    for (std::uint16_t i = 0; i < n; ++i) {
        const TColor c = RGB(GetRValue(f) + RoundEven(i * stepR), GetGValue(f) + RoundEven(i * stepG),
                             GetBValue(f) + RoundEven(i * stepB));
        // A rectangle whose pen and brush share one colour covers what a fill of it covers.
        canvas->Pen()->SetColor(c);
        canvas->Brush()->SetColor(c);
        canvas->Brush()->SetStyle(bsSolid);
        const int start = std::uint16_t(RoundEven(i * band));
        // Each band is one pixel longer than its share (26 for a 25-pixel band), so neighbours
        // overlap and rounding leaves no gaps.
        const int length = RoundEven(band) + 1;
        if (horizontal) canvas->FillRect(TRect(r.Left + start, r.Top, r.Left + start + length, r.Bottom));
        else canvas->FillRect(TRect(r.Left, r.Top + start, r.Right, r.Top + start + length));
    }
}

// The InOut directions split r at its middle and mirror the gradient: from to `to` on the first
// half, then back to `from` on the second. With Left 0 and width 20, m is 10, so the halves are
// [0,10) and [9,20). The second half starts one pixel early to overlap the first. A direction
// outside the four cases draws nothing.
void DrawGradientByDirection(TCanvas* canvas, TColor from, TColor to, SkTrackBar::TGradientDirection d, const TRect& r,
                             unsigned n) {
    switch (d) {
    case gdHorizontal: DrawBandGradient(canvas, from, to, true, r, n); break;
    case gdVertical: DrawBandGradient(canvas, from, to, false, r, n); break;
    case gdHorizontalInOut: {
        const int m = r.Left + r.Width() / 2;
        DrawBandGradient(canvas, from, to, true, TRect(r.Left, r.Top, m, r.Bottom), n);
        DrawBandGradient(canvas, to, from, true, TRect(m - 1, r.Top, r.Right, r.Bottom), n);
        break;
    }
    case gdVerticalInOut: {
        const int m = r.Top + r.Height() / 2;
        DrawBandGradient(canvas, from, to, false, TRect(r.Left, r.Top, r.Right, m), n);
        DrawBandGradient(canvas, to, from, false, TRect(r.Left, m - 1, r.Right, r.Bottom), n);
        break;
    }
    }
}

// p is the percentage of c1, and c2 makes up the rest. For example, red 200 against red 100 at p =
// 25 gives 0.25 * 200 + 0.75 * 100 = 125. Values at or above 100 return c1 unchanged, and values
// at or below 0 return c2.
TColor BlendColor(TColor c1, TColor c2, int p) {
    if (p >= 100) return c1;
    if (p <= 0) return c2;
    const std::uint32_t a = ColorToRGB(c1), b = ColorToRGB(c2);
    const double f = p / 100.0;
    return RGB(RoundEven(f * GetRValue(a) + (1 - f) * GetRValue(b)), RoundEven(f * GetGValue(a) + (1 - f) * GetGValue(b)),
               RoundEven(f * GetBValue(a) + (1 - f) * GetBValue(b)));
}

// The first colour draws the top edge, the left edge (only when the height exceeds 2) and an inner
// right and bottom line two pixels in. The second colour draws the outer bottom and right lines
// and an inner left and top line one pixel in. darkFirst chooses which of dark and light comes
// first.
void DrawSunken3DFrame(TCanvas* c, const TRect& R, bool darkFirst, TColor dark, TColor light) {
    const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(darkFirst ? dark : light);
    if (b - t > 2) {
        c->MoveTo(l, t);
        c->LineTo(l, b);
    }
    c->MoveTo(l, t);
    c->LineTo(r, t);
    c->MoveTo(r - 2, t);
    c->LineTo(r - 2, b - 2);
    c->LineTo(l, b - 2);
    c->Pen()->SetColor(darkFirst ? light : dark);
    c->MoveTo(l + 1, b - 1);
    c->LineTo(r - 1, b - 1);
    c->LineTo(r - 1, t - 1);
    c->MoveTo(l + 1, b - 1);
    c->LineTo(l + 1, t + 1);
    c->LineTo(r - 2, t + 1);
}

// The canvas font is saved and put back after measuring, so the caller's font is unchanged.
TSize TextSizeOf(TCanvas* canvas, const TFont* font, const QString& text) {
    TFont old;
    old.Assign(canvas->Font());
    canvas->SetFont(font);
    const TSize s{canvas->TextWidth(text), canvas->TextHeight(text)};
    canvas->SetFont(&old);
    return s;
}

// The counter n is shared by all four edges, so the dot pattern carries on around the corners.
// Each edge stops before its end point, where the next edge begins. The right and bottom dots are
// drawn on R.Right and R.Bottom themselves.
void DrawDottedFrame(TCanvas* canvas, const TRect& R, TColor color) {
    // Every other pixel along the four edges (the alternate cosmetic pen).
    int n = 0;
    auto dot = [&](int x, int y) {
        if ((n++ & 1) == 0) canvas->SetPixel(x, y, color);
    };
    for (int x = R.Left; x < R.Right; ++x) dot(x, R.Top);
    for (int y = R.Top; y < R.Bottom; ++y) dot(R.Right, y);
    for (int x = R.Right; x > R.Left; --x) dot(x, R.Bottom);
    for (int y = R.Bottom; y > R.Top; --y) dot(R.Left, y);
}

// ---------------------------------------------------------------- parts

bool TTrackBarPart::OwnerVertical() const { return owner_ && owner_->Orientation() == trVertical; }

// The picture is a child of this part. With notifies set, its changes call Changed(); the buttons'
// hot and down pictures pass false, so their changes do not.
TGDIPPicture* TTrackBarPart::MakePicture(bool notifies) {
    auto* p = new TGDIPPicture(this);
    if (notifies) connect(p, &TPersistent::changed, this, [this] { Changed(); });
    return p;
}

// The main picture is connected to ApplyPictureSize instead of Changed() directly, because its
// size sets the thumb's size; ApplyPictureSize calls Changed() itself.
TTrackBarThumb::TTrackBarThumb(QObject* parent) : TTrackBarPart(parent) {
    picture_ = new TGDIPPicture(this);
    connect(picture_, &TPersistent::changed, this, [this] { ApplyPictureSize(); });
    pictureHot_ = MakePicture(true);
    pictureDown_ = MakePicture(true);
    pictureDisabled_ = MakePicture(true);
}

// For a 12x20 picture on a horizontal owner, width_ becomes 12 and size_ 20; on a vertical owner
// the two swap, giving width_ 20 and size_ 12. An empty picture, or a part with no owner, keeps
// the old sizes, but Changed() still runs.
void TTrackBarThumb::ApplyPictureSize() {
    if (!picture_->Empty() && owner_) {
        picture_->GetImageSizes();
        if (OwnerVertical()) {
            width_ = picture_->Height();
            size_ = picture_->Width();
        } else {
            size_ = picture_->Height();
            width_ = picture_->Width();
        }
    }
    Changed();
}

// Without an owner the pointer never changes. The owner receives v by reference, so it can refuse
// the change (return false) or alter the value before it is stored.
void TTrackBarThumb::SetThumbPointer(TThumbPointer v) {
    if (v == thumbPointer_ || !owner_) return;
    if (!owner_->AllowThumbPointerChange(this, v)) return;
    thumbPointer_ = v;
    Changed();
}

// Unlike the other parts, a thumb does nothing for a source of another class. The hot and down
// mirror colours are written straight to the fields, so copying them does not go through a setter.
// Size and width are copied after the pictures, so the source's values are what remain.
void TTrackBarThumb::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TTrackBarThumb*>(source);
    if (!s) return; // a thumb ignores any other source
    SetBorderColor(s->borderColor_);
    SetBorderColorHot(s->borderColorHot_);
    SetBorderColorDown(s->borderColorDown_);
    SetBorderColorDisabled(s->borderColorDisabled_);
    SetColor(s->color_);
    SetColorTo(s->colorTo_);
    SetColorDown(s->colorDown_);
    SetColorDownTo(s->colorDownTo_);
    SetColorHot(s->colorHot_);
    SetColorHotTo(s->colorHotTo_);
    SetColorDisabled(s->colorDisabled_);
    SetColorDisabledTo(s->colorDisabledTo_);
    SetColorMirror(s->colorMirror_);
    SetColorMirrorTo(s->colorMirrorTo_);
    colorMirrorHot_ = s->colorMirrorHot_;
    colorMirrorHotTo_ = s->colorMirrorHotTo_;
    colorMirrorDown_ = s->colorMirrorDown_;
    colorMirrorDownTo_ = s->colorMirrorDownTo_;
    SetColorMirrorDisabled(s->colorMirrorDisabled_);
    SetColorMirrorDisabledTo(s->colorMirrorDisabledTo_);
    SetGradient(s->gradient_);
    SetGradientMirror(s->gradientMirror_);
    SetPicture(s->picture_);
    SetPictureHot(s->pictureHot_);
    SetPictureDown(s->pictureDown_);
    SetPictureDisabled(s->pictureDisabled_);
    SetSize(s->size_);
    SetWidth(s->width_);
    SetShape(s->shape_);
    SetThumbPointer(s->thumbPointer_);
}

TTrackBarSlider::TTrackBarSlider(QObject* parent) : TTrackBarPart(parent) {
    picture_ = new TGDIPPicture(this);
    connect(picture_, &TPersistent::changed, this, [this] { PictureChanged(); });
    pictureDisabled_ = MakePicture(true);
    pictureCompleted_ = MakePicture(true);
    pictureCompletedDisabled_ = MakePicture(true);
}

// A non-empty picture sets the slider's thickness from its cross dimension (width when vertical,
// height when horizontal) and clears the border colour.
void TTrackBarSlider::PictureChanged() {
    if (!picture_->Empty() && owner_) {
        picture_->GetImageSizes();
        size_ = OwnerVertical() ? picture_->Width() : picture_->Height();
        SetBorderColor(clNone);
    }
    Changed();
}

void TTrackBarSlider::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TTrackBarSlider*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetBorderColor(s->borderColor_);
    SetBorderColorDisabled(s->borderColorDisabled_);
    SetColor(s->color_);
    SetColorTo(s->colorTo_);
    SetColorDisabled(s->colorDisabled_);
    SetColorDisabledTo(s->colorDisabledTo_);
    SetColorCompleted(s->colorCompleted_);
    SetColorCompletedTo(s->colorCompletedTo_);
    SetColorCompletedDisabled(s->colorCompletedDisabled_);
    SetColorCompletedDisabledTo(s->colorCompletedDisabledTo_);
    SetPicture(s->picture_);
    SetPictureDisabled(s->pictureDisabled_);
    SetPictureCompleted(s->pictureCompleted_);
    SetPictureCompletedDisabled(s->pictureCompletedDisabled_);
    SetPictureStretched(s->pictureStretched_);
    SetSize(s->size_);
    SetBorder3D(s->border3D_);
    SetRounded(s->rounded_);
    SetVisible(s->visible_);
    SetOffset(s->offset_);
}

// The tick font defaults to the name Tahoma, and any change to it marks the tick part changed.
TTrackBarTick::TTrackBarTick(QObject* parent) : TTrackBarPart(parent), font_(new TFont(this)) {
    font_->SetName(QStringLiteral("Tahoma"));
    connect(font_, &TPersistent::changed, this, [this] { Changed(); });
    picture_ = MakePicture(true);
    pictureDisabled_ = MakePicture(true);
}

void TTrackBarTick::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TTrackBarTick*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetColor(s->color_);
    SetColorDisabled(s->colorDisabled_);
    SetFont(s->font_);
    SetLine3D(s->line3D_);
    SetPicture(s->picture_);
    SetPictureDisabled(s->pictureDisabled_);
    SetPosition(s->position_);
    SetStyle(s->style_);
    SetShowText(s->showText_);
    SetShowImageAtThumbOnly(s->showImageAtThumbOnly_);
    SetShowImageAtSteps(s->showImageAtSteps_);
    SetSpacing(s->spacing_);
    SetSize(s->size_);
}

TTrackBarButtons::TTrackBarButtons(QObject* parent) : TTrackBarPart(parent) {
    minPicture_ = new TGDIPPicture(this);
    maxPicture_ = new TGDIPPicture(this);
    connect(minPicture_, &TPersistent::changed, this, [this] { ApplyPictureSize(); });
    connect(maxPicture_, &TPersistent::changed, this, [this] { ApplyPictureSize(); });
    minPictureHot_ = MakePicture(false);
    minPictureDown_ = MakePicture(false);
    maxPictureHot_ = MakePicture(false);
    maxPictureDown_ = MakePicture(false);
}

// When both pictures are loaded, the min picture sets the size. The size is measured along the
// track: height on a vertical owner, width on a horizontal one.
void TTrackBarButtons::ApplyPictureSize() {
    if ((!minPicture_->Empty() || !maxPicture_->Empty()) && owner_) {
        TGDIPPicture* p = !minPicture_->Empty() ? minPicture_ : maxPicture_;
        p->GetImageSizes();
        size_ = OwnerVertical() ? p->Height() : p->Width();
    }
    Changed();
}

// The mirror colours, the repeat pauses, repeatClick_ and step_ are copied straight into the
// fields, with no setter between.
void TTrackBarButtons::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TTrackBarButtons*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetBorderColor(s->borderColor_);
    SetBorderColorHot(s->borderColorHot_);
    SetBorderColorDown(s->borderColorDown_);
    SetColor(s->color_);
    SetColorTo(s->colorTo_);
    SetColorHot(s->colorHot_);
    SetColorHotTo(s->colorHotTo_);
    SetColorDown(s->colorDown_);
    SetColorDownTo(s->colorDownTo_);
    colorMirror_ = s->colorMirror_;
    colorMirrorTo_ = s->colorMirrorTo_;
    colorMirrorHot_ = s->colorMirrorHot_;
    colorMirrorHotTo_ = s->colorMirrorHotTo_;
    colorMirrorDown_ = s->colorMirrorDown_;
    colorMirrorDownTo_ = s->colorMirrorDownTo_;
    SetMinPicture(s->minPicture_);
    SetMinPictureHot(s->minPictureHot_);
    SetMinPictureDown(s->minPictureDown_);
    SetMaxPicture(s->maxPicture_);
    SetMaxPictureHot(s->maxPictureHot_);
    SetMaxPictureDown(s->maxPictureDown_);
    initRepeatPause_ = s->initRepeatPause_;
    repeatPause_ = s->repeatPause_;
    repeatClick_ = s->repeatClick_;
    SetRotateText(s->rotateText_);
    SetVisible(s->visible_);
    SetSize(s->size_);
    SetShape(s->shape_);
    SetSpacing(s->spacing_);
    step_ = s->step_;
}

// As with the tick part, the font defaults to the name Tahoma and its changes are forwarded
// through Changed().
TTrackBarLabel::TTrackBarLabel(QObject* parent) : TTrackBarPart(parent), font_(new TFont(this)) {
    font_->SetName(QStringLiteral("Tahoma"));
    connect(font_, &TPersistent::changed, this, [this] { Changed(); });
}

void TTrackBarLabel::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TTrackBarLabel*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetVisible(s->visible_);
    SetFormat(s->format_);
    SetFont(s->font_);
    SetPosition(s->position_);
}
