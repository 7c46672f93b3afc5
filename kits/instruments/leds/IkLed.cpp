/*
 * Implements the lamps. The base class keeps the on/off state and the colours and calls
 * BackGroundChange whenever something visible changes. The round and rectangular lamps each
 * override ikPaintTo and draw in LampColor. A change of Active goes through one path:
 * OnRequestEdit may veto it, then the new state is stored, BackGroundChange runs, and DoChange
 * raises OnChangeProtected followed by OnChange.
 */
#include "kits/instruments/leds/IkLed.h"

#include "kits/instruments/base/IkUtils.h"

// ---------------------------------------------------------------- TIkLed

TIkLed::TIkLed(IComponent* owner, QWidget* parent) : TIkCustomComponent(owner, parent) {
    // A new lamp is 20 x 20; Left() and Top() keep the position it already has.
    SetBounds(Left(), Top(), 20, 20);
}

void TIkLed::SetActive(bool value) {
    // An unchanged value asks no one, repaints nothing and raises no event.
    if (value == active_) return;
    bool canEdit = true;
    // canEdit starts true, so a handler that leaves it alone allows the change; a handler that
    // clears it vetoes the change before anything is stored.
    OnRequestEdit(this, QStringLiteral("Active"), canEdit);
    if (!canEdit) return;
    active_ = value;
    // active_ is stored before BackGroundChange, so whatever that triggers already sees the new
    // LampColor.
    BackGroundChange();
    DoChange();
}

void TIkLed::SetActiveNoEvent(bool value) {
    // The destructor puts the saved handler back on a normal return and also when SetActive
    // throws, for example from an OnRequestEdit handler.
    struct Restore {
        TIkLed* led;
        TNotifyEvent saved;
        ~Restore() { led->onChange_ = saved; }
    } restore{this, onChange_};
    // With the handler emptied, the onChange_ call in DoChange reaches nothing, while
    // OnChangeProtected still fires.
    onChange_ = TNotifyEvent();
    SetActive(value);
}

void TIkLed::SetBevelStyle(TIkBevelStyle s) {
    if (s == bevelStyle_) return;
    bevelStyle_ = s;
    BackGroundChange();
}

TColor TIkLed::LampColor() const {
    if (active_) return activeColor_;
    // While AutoInactiveColor is on, inactiveColor_ is ignored and the inactive colour is derived
    // from activeColor_ with ScaleColor and 3.
    return autoInactiveColor_ ? ScaleColor(activeColor_, 3) : inactiveColor_;
}

void TIkLed::DoChange() {
    // The protected notification runs before the user's handler.
    OnChangeProtected(this, QStringLiteral("Active"));
    onChange_(this);
}

void TIkLed::ikPaintTo(TCanvas* canvas) { DrawBackGround(canvas, BackGroundColor()); }

// ---------------------------------------------------------------- TIkLedRound

TIkLedRound::TIkLedRound(IComponent* owner, QWidget* parent) : TIkLed(owner, parent) {}

// Width wins. For example, 20 x 20 given (30, 24) becomes 30 x 30, and 20 x 20 given (20, 24)
// becomes 24 x 24.
void TIkLedRound::SetBounds(int left, int top, int width, int height) {
    // While loading, the stored width and height are applied exactly as read.
    if (!IsLoading()) {
        if (width != Width())
            height = width;
        else if (height != Height())
            width = height;
    }
    TIkLed::SetBounds(left, top, width, height);
}

void TIkLedRound::ikPaintTo(TCanvas* canvas) {
    DrawBackGround(canvas, BackGroundColor());
    const int w = Width(), h = Height();
    TRect r(0, 0, w, h);
    // Only raised and lowered get a ring. With ibsNone the lamp ellipse fills the whole client
    // rectangle.
    if (BevelStyle() == ibsRaised || BevelStyle() == ibsLowered) {
        const bool raised = BevelStyle() == ibsRaised;
        // The clip keeps the gradient inside the circle. It is cleared again so that the lamp and
        // the reflection are not clipped.
        canvas->SetClipRegion(QRegion(QRect(0, 0, w, h), QRegion::Ellipse));
        // Raised runs from light at the top left to dark at the bottom right; lowered runs the
        // other way.
        GradientFill(canvas, r, ifdTopLeftBottomRight, raised ? LightenColor(clBtnFace) : DarkenColor(clBtnFace),
                     raised ? DarkenColor(clBtnFace) : LightenColor(clBtnFace));
        // For 20 x 20 the ring spans 0..20 and the lamp is inset to (2, 2, 17, 17), which leaves
        // the ring visible around it.
        r = TRect(2, 2, w - 3, h - 3);
        canvas->ClearClipping();
    }
    const TColor lamp = LampColor();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(lamp);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    // The pen has the lamp colour, so the ellipse has no visible outline of another colour.
    canvas->Pen()->SetColor(lamp);
    canvas->Ellipse(r);
    if (showReflection_) {
        canvas->Pen()->SetColor(clWhite);
        // q comes from the full width, not from the inset rectangle. For w = 20, q = 5 and r = (2,
        // 2, 17, 17), so the arcs use (7, 7, 12, 12) and then (8, 8, 11, 11). Their end points lie
        // at the top middle and the left middle of r.
        const int q = w / 4;
        TRect box(r.Left + q, r.Top + q, r.Right - q, r.Bottom - q);
        for (int i = 0; i < 2; ++i) {
            canvas->Arc(box.Left, box.Top, box.Right, box.Bottom, r.Right / 2, r.Top, r.Left, r.Bottom / 2);
            box = InflateRect(box, -1, -1);
        }
    }
}

// ---------------------------------------------------------------- TIkLedRectangle

TIkLedRectangle::TIkLedRectangle(IComponent* owner, QWidget* parent)
    : TIkLed(owner, parent), centerLabelFont_(std::make_unique<TFont>()) {
    // The lamp owns the font, so the captured this outlives the handler. Any change to the font
    // repaints the label.
    centerLabelFont_->OnChange = TNotifyEvent([this](QObject*) { BackGroundChange(); });
}

TIkLedRectangle::~TIkLedRectangle() = default;

void TIkLedRectangle::SetCenterLabelAlignment(TIkAlignmentHorizontal a) {
    if (a == alignment_) return;
    alignment_ = a;
    BackGroundChange();
}

void TIkLedRectangle::ikPaintTo(TCanvas* canvas) {
    const TRect r(0, 0, Width(), Height());
    const TColor lamp = LampColor();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(lamp);
    canvas->Pen()->SetColor(lamp);
    // The rectangular lamp fills its whole client area and draws no separate background.
    canvas->FillRect(r);
    if (BevelStyle() == ibsRaised)
        DrawBorderFrame(canvas, r, 1);
    else if (BevelStyle() == ibsLowered)
        DrawBorderFrame(canvas, r, 0);
    if (showReflection_) {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetColor(clWhite);
        // The reflection is a short white horizontal stroke 3 px in from the top-left corner.
        canvas->MoveTo(r.Left + 3, r.Top + 3);
        canvas->LineTo(r.Left + 5, r.Top + 3);
    }
    // A label that is empty or only whitespace is not drawn; any other label is drawn untrimmed.
    if (centerLabelText_.trimmed().isEmpty()) return;
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(centerLabelFont_.get());
    canvas->Font()->SetColor(Active() ? fontActiveColor_ : fontInactiveColor_);
    // IK_TF_NOCLIP lets text wider or taller than the rectangle spill past it.
    unsigned flags = IK_TF_VCENTER | IK_TF_NOCLIP;
    if (wordWrap_) flags |= IK_TF_WORDBREAK;
    flags |= alignment_ == iahLeft ? IK_TF_LEFT : alignment_ == iahRight ? IK_TF_RIGHT : IK_TF_CENTER;
    // For a width of 60 and a margin of 5, the text runs from x 7 to x 53.
    const int left = r.Left + endsMargin_ + 2, right = r.Right - endsMargin_ - 2;
    TRect measure(left, r.Top + 2, right, r.Bottom - 2);
    // The IK_TF_CALCRECT pass measures the text into measure; its height is then used to centre
    // the second pass.
    DrawTextWithFlags(canvas, centerLabelText_, measure, flags | IK_TF_CALCRECT, true, BackGroundColor());
    const int t = measure.Height();
    const int cy = GetCenterPoint().Y;
    // With a centre y of 8 and a measured height of 13, t / 2 is 6 and the text rectangle spans
    // 2..14, so an odd height loses one pixel.
    TRect textRect(left, cy - t / 2, right, cy + t / 2);
    DrawTextWithFlags(canvas, centerLabelText_, textRect, flags, true, BackGroundColor());
}
