/*
 * Implements lightweight controls that draw everything in their own Paint methods on
 * TCustomControl's canvas: a label, image, shape, panel, paint box, up-down spinner and speed
 * button. Most property setters return early on an unchanged value, store the new one and
 * Invalidate() to repaint. Several also set Qt::WA_OpaquePaintEvent, which tells Qt to skip
 * clearing the background, only when the control fills its whole area itself. Controls that hold a
 * picture create their TPicture lazily and repaint when it signals changed.
 * RegisterStandardControls adds each class to ClassRegistry, together with the event signature
 * TUpDown uses for its changing handler.
 */
#include "platform/gui/StdControls.h"

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <algorithm>

using namespace StdEnums;

namespace {

// Draws a one-pixel-per-step 3-D frame (top-left in tl, bottom-right in br) and shrinks r.
void Frame3D(TCanvas* c, TRect& r, TColor tl, TColor br, int width) {
    // Each pass draws the top and left edges in tl and the bottom and right edges in br, then
    // insets r by one pixel on every side. A width of 2 draws two nested rings and shrinks r by 2
    // on each side; a width of 0 draws nothing. Right and Bottom are exclusive, hence the -1.
    for (int i = 0; i < width; ++i) {
        c->Pen()->SetColor(tl);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen()->SetColor(br);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left - 1, r.Bottom - 1);
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
        r.Bottom -= 1;
    }
}

// taLeftJustify and any other value fall back to DT_LEFT.
unsigned AlignmentFlags(TAlignment a) {
    switch (a) {
        case taRightJustify: return DT_RIGHT;
        case taCenter: return DT_CENTER;
        default: return DT_LEFT;
    }
}

}  // namespace

// ---- TLabel ----

TLabel::TLabel(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    Invalidate();
}

void TLabel::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    // Only a label that fills its own background may claim opaque painting; a transparent label
    // lets its parent show through.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    Invalidate();
}

void TLabel::SetWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    Invalidate();
}

void TLabel::ColorChanged() {
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_);
    TCustomControl::ColorChanged();
}

void TLabel::SetAutoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    AdjustBounds();
}

// The size is adjusted before the base handler runs, so the repaint it triggers uses the new
// bounds.
void TLabel::TextChanged() {
    AdjustBounds();
    TCustomControl::TextChanged();
}

void TLabel::FontChanged() {
    AdjustBounds();
    TCustomControl::FontChanged();
}

void TLabel::AdjustBounds() {
    // Wrapped text has no single-line width to fit, so auto-size does nothing while wordWrap_ is
    // on.
    if (!autoSize_ || wordWrap_) return;
    // Measured with the canvas the label paints with, so that the text fits exactly.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(Font());
    // An empty caption is measured as a space to get a line height, then given width 0, so the
    // label collapses horizontally but keeps one line's height.
    const TSize ext = c.TextExtent(Caption().isEmpty() ? QStringLiteral(" ") : Caption());
    const int w = Caption().isEmpty() ? 0 : ext.cx;
    // Right-justified labels keep their right edge: with Left 10, Width 50 and a new width of 30,
    // the label moves to left 30 and still ends at 60.
    const int left = alignment_ == StdEnums::taRightJustify ? Left() + Width() - w : Left();
    SetBounds(left, Top(), w, ext.cy);
}

void TLabel::Paint() {
    TCanvas* c = Canvas();
    if (!transparent_) {
        c->Brush()->SetColor(Color());
        c->FillRect(ClientRect());
    }
    if (Caption().isEmpty()) return;
    c->SetBkMode(bmTransparent);
    c->Font()->SetColor(Font()->Color());
    // DT_NOPREFIX shows ampersands literally. Vertical centring and bottom alignment are applied
    // only to single-line text.
    unsigned flags = AlignmentFlags(alignment_) | DT_NOPREFIX;
    flags |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
    if (!wordWrap_ && layout_ == tlCenter) flags |= DT_VCENTER;
    if (!wordWrap_ && layout_ == tlBottom) flags |= DT_BOTTOM;
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    c->DrawText(Caption(), ClientRect(), flags);
}

// ---- TImage ----

TImage::TImage(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) { SetBounds(0, 0, 105, 105); }

// The picture is created on first access, even through a const call. Every later change re-applies
// transparent_ to its bitmap, recomputes the opaque flag and repaints.
TPicture* TImage::Picture() const {
    if (!picture_) {
        auto* self = const_cast<TImage*>(this);
        picture_ = std::make_unique<TPicture>();
        picture_->Bitmap()->SetTransparent(transparent_);
        QObject::connect(picture_.get(), &TPersistent::changed, self, [self] {
            self->picture_->Bitmap()->SetTransparent(self->transparent_);
            self->UpdateOpaque();
            self->Invalidate();
        });
    }
    return picture_.get();
}

TImage::~TImage() = default;

void TImage::SetStretch(bool on) {
    if (on == stretch_) return;
    stretch_ = on;
    UpdateOpaque();
    Invalidate();
}

void TImage::SetCenter(bool on) {
    if (on == center_) return;
    center_ = on;
    Invalidate();
}

void TImage::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    if (picture_) picture_->Bitmap()->SetTransparent(on);
    UpdateOpaque();
    Invalidate();
}

// A stretched, non-transparent picture without an alpha channel covers the whole control.
void TImage::UpdateOpaque() {
    // Only in this case does every pixel get painted, so Qt may skip clearing the background. Any
    // other arrangement needs the background cleared underneath.
    const bool covers = stretch_ && !transparent_ && picture_ && !picture_->Empty() &&
                        !picture_->Bitmap()->Image().hasAlphaChannel();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void TImage::Paint() {
    if (!picture_ || picture_->Empty()) return;
    const TBitmap& b = *picture_->Bitmap();
    // Stretch takes precedence over center. Centring uses integer halves, so a 50-pixel picture in
    // a 105-pixel control lands at x 27. A picture larger than the control gets a negative offset
    // and is clipped on both sides.
    if (stretch_) {
        Canvas()->StretchDraw(ClientRect(), b);
    } else if (center_) {
        Canvas()->Draw((Width() - b.Width()) / 2, (Height() - b.Height()) / 2, b);
    } else {
        Canvas()->Draw(0, 0, b);
    }
}

// ---- TShape ----

TShape::TShape(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {
    SetBounds(0, 0, 65, 65);
    QObject::connect(brush_.get(), &TPersistent::changed, this, [this] { Invalidate(); });
    QObject::connect(pen_.get(), &TPersistent::changed, this, [this] { Invalidate(); });
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType s) {
    if (s == shape_) return;
    shape_ = s;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->SetPen(pen_.get());
    c->SetBrush(brush_.get());
    const int pw = pen_->Width();
    // The outline is inset by half the pen width so the stroke stays inside the control. For pen
    // width 3 on 65x65, x and y are 1, w and h are 63, and the shape spans 1 to 64. A zero-width
    // pen shrinks one pixel more.
    int x = pw / 2, y = pw / 2;
    int w = Width() - pw + 1, h = Height() - pw + 1;
    if (pw == 0) {
        --w;
        --h;
    }
    // Square and circle variants use the shorter side and are centred along the longer one.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        const int m = std::min(w, h);
        x += (w - m) / 2;
        y += (h - m) / 2;
        w = h = m;
    }
    switch (shape_) {
        case stRoundRect:
        // Corner ellipses are a quarter of the shorter side, so 15 pixels for a 63-pixel shape.
        case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
        case stEllipse:
        case stCircle: c->Ellipse(x, y, x + w, y + h); break;
        default: c->Rectangle(x, y, x + w, y + h); break;
    }
}

// ---- TPanel ----

TPanel::TPanel(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetBounds(0, 0, 185, 41);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPanel::SetBevelInner(TPanelBevel b) {
    if (b == bevelInner_) return;
    bevelInner_ = b;
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel b) {
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    Invalidate();
}

void TPanel::SetBevelWidth(int w) {
    if (w == bevelWidth_) return;
    bevelWidth_ = w;
    Invalidate();
}

void TPanel::SetBorderWidth(int w) {
    if (w == borderWidth_) return;
    borderWidth_ = w;
    Invalidate();
}

void TPanel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // bvNone draws nothing and leaves r as it is; bvSpace insets by the bevel width in the panel
    // colour.
    auto bevel = [&](TPanelBevel b) {
        if (b == bvLowered)
            Frame3D(c, r, clBtnShadow, clBtnHighlight, bevelWidth_);
        else if (b == bvRaised)
            Frame3D(c, r, clBtnHighlight, clBtnShadow, bevelWidth_);
        else if (b == bvSpace)
            Frame3D(c, r, Color(), Color(), bevelWidth_);
    };
    // Outer bevel, then a border in the panel colour, then the inner bevel, each shrinking r. With
    // bevel width 1, border width 2 and both bevels drawn, the caption area is 4 pixels smaller on
    // each side.
    bevel(bevelOuter_);
    Frame3D(c, r, Color(), Color(), borderWidth_);
    bevel(bevelInner_);
    if (Caption().isEmpty()) return;
    c->SetBkMode(bmTransparent);
    c->DrawText(Caption(), r, AlignmentFlags(alignment_) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- TPaintBox ----

TPaintBox::TPaintBox(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() { onPaint_(this); }

// ---- TUpDown ----

TUpDown::TUpDown(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetBounds(0, 0, 17, 25);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TUpDown::SetMin(int v) {
    min_ = v;
    // Changing a bound re-clamps the current position, except while loading, when the other bound
    // may not have been read yet.
    if (!IsLoading()) SetPosition(position_);
}

void TUpDown::SetMax(int v) {
    max_ = v;
    if (!IsLoading()) SetPosition(position_);
}

void TUpDown::SetPosition(int v) {
    // While a definition is read, Min and Max may come after Position: clamp only afterwards.
    if (!IsLoading()) v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    position_ = v;
}

void TUpDown::SetOrientation(StdEnums::TUDOrientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    Invalidate();
}

void TUpDown::Step(TUpDownDirection direction) {
    if (direction == updNone) return;
    // An overshoot wraps to the other end when wrap_ is on, otherwise it stops at the end. With
    // Min 0, Max 10, Increment 3 and Position 9, stepping up gives 12, which becomes 10, or 0 with
    // wrap.
    int next = position_ + (direction == updUp ? increment_ : -increment_);
    if (next > max_) next = wrap_ ? min_ : max_;
    if (next < min_) next = wrap_ ? max_ : min_;
    bool allow = true;
    // The handler receives next by value and can only veto the step through allow; a veto leaves
    // position_ unchanged and fires no click.
    onChangingEx_(this, allow, next, direction);
    if (!allow) return;
    position_ = next;
    TControl::Click();
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // A vertical spinner steps up from its upper half; a horizontal one steps up from its right
    // half.
    const bool first = orientation_ == StdEnums::udVertical ? y < Height() / 2 : x >= Width() / 2;
    Step(first ? updUp : updDown);
}

void TUpDown::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    const bool vertical = orientation_ == StdEnums::udVertical;
    // Rectangle a holds the up button and b the down button, matching the halves MouseDown tests.
    TRect a = vertical ? TRect(0, 0, Width(), Height() / 2) : TRect(Width() / 2, 0, Width(), Height());
    TRect b = vertical ? TRect(0, Height() / 2, Width(), Height()) : TRect(0, 0, Width() / 2, Height());
    for (int i = 0; i < 2; ++i) {
        TRect r = i == 0 ? a : b;
        const TRect face = r;
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
        // A small filled triangle pointing away from the other button.
        const int cx = (face.Left + face.Right) / 2, cy = (face.Top + face.Bottom) / 2;
        // The arrow scales with a quarter of the shorter side, but is at least 2 pixels. The top
        // half of a 17x25 vertical spinner is 17x12, giving s = 3.
        const int s = std::max(2, std::min(face.Width(), face.Height()) / 4);
        std::vector<TPoint> tri;
        if (vertical)
            tri = i == 0 ? std::vector<TPoint>{{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}}
                         : std::vector<TPoint>{{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}};
        else
            tri = i == 0 ? std::vector<TPoint>{{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s / 2, cy}}
                         : std::vector<TPoint>{{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s / 2, cy}};
        const TColor ink = Enabled() ? clBtnText : clGrayText;
        c->Pen()->SetColor(ink);
        c->Brush()->SetColor(ink);
        c->Polygon(tri);
    }
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetBounds(0, 0, 23, 22);
    // NoFocus keeps keyboard focus where it was when the button is clicked.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

TPicture* TSpeedButton::Glyph() const {
    if (!glyph_) {
        auto* self = const_cast<TSpeedButton*>(this);
        glyph_ = std::make_unique<TPicture>();
        // Every change to the glyph marks its bitmap transparent, so its background colour does
        // not cover the button face.
        QObject::connect(glyph_.get(), &TPersistent::changed, self, [self] {
            self->glyph_->Bitmap()->SetTransparent(true);
            self->Invalidate();
        });
    }
    return glyph_.get();
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // Pressed draws two sunken rings and released draws two raised rings; both use 2 pixels of the
    // border.
    if (pressed_) {
        Frame3D(c, r, cl3DDkShadow, clBtnHighlight, 1);
        Frame3D(c, r, clBtnShadow, Color(), 1);
    } else {
        Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
        Frame3D(c, r, Color(), clBtnShadow, 1);
    }
    // The picture and the caption side by side, 4 pixels apart, centred as one block.
    const int shift = pressed_ ? 1 : 0;
    const TBitmap* glyph = !glyph_ || glyph_->Empty() ? nullptr : glyph_->Bitmap();
    const QString caption = Caption();
    const int gw = glyph ? glyph->Width() : 0;
    const int tw = caption.isEmpty() ? 0 : c->TextWidth(caption);
    const int gap = gw > 0 && tw > 0 ? 4 : 0;
    // The glyph, gap and caption are centred as one block, and the content moves down and right by
    // one pixel while pressed. A 16-pixel glyph with no caption on a 23-pixel button starts at x
    // 3.
    int x = (Width() - (gw + gap + tw)) / 2 + shift;
    if (glyph) {
        c->Draw(x, (Height() - glyph->Height()) / 2 + shift, *glyph);
        x += gw + gap;
    }
    if (tw > 0) {
        c->SetBkMode(bmTransparent);
        c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
        c->TextOut(x, (Height() - c->TextHeight(caption)) / 2 + shift, caption);
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        // held_ marks a left press that began on this button. While it is set, MouseMove shows the
        // button as pressed only while the pointer is inside, and MouseUp clears both flags.
        held_ = true;
        pressed_ = true;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    if (held_) {
        const bool inside = rect().contains(x, y);
        if (inside != pressed_) {
            pressed_ = inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && held_) {
        held_ = false;
        pressed_ = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void RegisterStandardControls() {
    // The event signature matches the arguments TUpDown::Step passes to its changing handler.
    RegisterEventType<QObject*, bool&, int, TUpDownDirection>();
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<TLabel>();
    r.Register<TImage>();
    r.Register<TShape>();
    r.Register<TPanel>();
    r.Register<TPaintBox>();
    r.Register<TUpDown>();
    r.Register<TSpeedButton>();
}
