/*
 * Paints two kinds of push button into an off-screen canvas and keeps track of their mouse,
 * Space-key and focus state. DrawFrame3D and CalcImageTextLayout are the shared drawing and
 * placement helpers. TLbPalette and TLbFont3D hold colour and 3D-text settings and emit changed,
 * which each owning button connects to UpdateControl. UpdateControl repaints at once unless the
 * control is loading or inside BeginUpdate. TLbPowerButton caches its lamp and caption rectangles
 * in UpdateLayout and flips Active on a completed press. TLbDemoButton fires OnClick when a press
 * ends over it and keeps no toggle state.
 */
#include "kits/panels/LbButtons.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "kits/panels/PkCommon.h"

using namespace LbEnums;

void DrawFrame3D(TCanvas* canvas, TRect& r, TColor topLeft, int width, TColor bottomRight) {
    canvas->Pen()->SetWidth(1);
    // Right and Bottom are exclusive edges, so they are pulled in by one to draw on the last pixel
    // row and column, and they are restored after the loop. Example: r = (0,0,10,10) with width 2
    // draws rings on 0..9 and 1..8 and leaves r = (2,2,8,8); width 0 draws nothing and leaves r
    // unchanged.
    --r.Right;
    --r.Bottom;
    for (int i = 0; i < width; ++i) {
        canvas->Pen()->SetColor(topLeft);
        canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        canvas->Pen()->SetColor(bottomRight);
        canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        r = InflateRect(r, -1, -1);
    }
    ++r.Right;
    ++r.Bottom;
}

TPoint CalcImageTextLayout(TCanvas* canvas, const TRect& r, TPoint imageSize, int spacing, int margin, int layout,
                           const QString& caption, TRect& textBounds) {
    const TPoint client(r.Width(), r.Height());
    TPoint ts(0, 0);
    // textBounds is reset first, so an empty caption yields a zero-size rectangle placed at the
    // text position.
    textBounds = TRect(0, 0, 0, 0);
    if (!caption.isEmpty()) {
        textBounds = TRect(0, 0, client.X, 0);
        // DT_CALCRECT only measures: the text is wrapped to the client width and textBounds
        // receives its size.
        canvas->DrawText(caption, textBounds, DT_CALCRECT);
        ts = TPoint(textBounds.Width(), textBounds.Height());
    }
    TPoint ip, tp;
    const bool horizontal = layout == 1 || layout == 2;
    if (horizontal) {
        // Layouts 1 and 2 put image and text side by side and centre both vertically; 3 and 4
        // stack them and centre horizontally. The +1 rounds an odd remainder up, e.g. (19 - 12 +
        // 1) / 2 = 4.
        ip.Y = (client.Y - imageSize.Y + 1) / 2;
        tp.Y = (client.Y - ts.Y + 1) / 2;
    } else {
        ip.X = (client.X - imageSize.X + 1) / 2;
        tp.X = (client.X - ts.X + 1) / 2;
    }
    // No gap is left when there is no caption or the image has no width.
    if (ts.X == 0 || imageSize.X == 0) spacing = 0;
    const int cs = horizontal ? client.X : client.Y;
    const int is = horizontal ? imageSize.X : imageSize.Y;
    const int tsz = horizontal ? ts.X : ts.Y;
    // A value of -1 means automatic. With both automatic, the free length is split into three
    // equal parts: client 119, image 12 and text 40 give margin = spacing = 22. With only the
    // margin automatic, image, gap and text are centred: (119 - 57 + 1) / 2 = 31. With only the
    // spacing automatic, the gap is half of what is left after the margin.
    if (margin == -1 && spacing == -1) {
        margin = (cs - is - tsz) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (cs - (is + spacing + tsz) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (cs - margin - is - tsz) / 2;
    }
    switch (layout) {
    case 1:
        ip.X = margin;
        tp.X = margin + imageSize.X + spacing;
        break;
    case 2:
        // Right and bottom layouts measure the margin from the far edge and place the text before
        // the image.
        ip.X = client.X - margin - imageSize.X;
        tp.X = ip.X - spacing - ts.X;
        break;
    case 3:
        ip.Y = margin;
        tp.Y = margin + imageSize.Y + spacing;
        break;
    default:
        ip.Y = client.Y - margin - imageSize.Y;
        tp.Y = ip.Y - spacing - ts.Y;
        break;
    }
    // Both results come back in the coordinates of r's container, not relative to r.
    textBounds = OffsetRect(textBounds, r.Left + tp.X, r.Top + tp.Y);
    return TPoint(ip.X + r.Left, ip.Y + r.Top);
}

// ---------------------------------------------------------------- TLbPalette / TLbFont3D

void TLbPalette::SetLow(TColor c) {
    // Equal values return early, so no change signal fires.
    if (FLow == c) return;
    FLow = c;
    Changed();
}

void TLbPalette::SetHigh(TColor c) {
    if (FHigh == c) return;
    FHigh = c;
    Changed();
}

void TLbPalette::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TLbPalette*>(source);
    if (!s) {
        TLbPersistent::Assign(source);
        return;
    }
    // The update bracket turns the two setters into one change notification at EndUpdate, which
    // fires even when neither colour differed.
    BeginUpdate();
    SetLow(s->FLow);
    SetHigh(s->FHigh);
    EndUpdate();
}

void TLbPalette::ToBMP(TBitmap* bitmap, TColor dark, TColor light) const {
    QImage& img = bitmap->MutableImage();
    // Both sides of the comparison drop alpha, since the image's pixels carry alpha in the top
    // byte. When dark and light are the same colour, the pixel becomes Low because dark is checked
    // first; pixels matching neither are left alone.
    const QRgb d = ToQColor(dark).rgb() & 0xFFFFFF, l = ToQColor(light).rgb() & 0xFFFFFF;
    const QRgb low = ToQColor(FLow).rgb(), high = ToQColor(FHigh).rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            if (p == d)
                img.setPixel(x, y, low);
            else if (p == l)
                img.setPixel(x, y, high);
        }
}

// Each generated setter ignores an unchanged value and otherwise reports through Changed, which
// TLbPersistent holds back inside BeginUpdate.
#define LB_FONT3D_SETTER(Name, Type, Field) \
    void TLbFont3D::Set##Name(Type v) {     \
        if (Field == v) return;             \
        Field = v;                          \
        Changed();                          \
    }
LB_FONT3D_SETTER(Style, TLbFont3DStyle, FStyle)
LB_FONT3D_SETTER(HighlightColor, TColor, FHighlightColor)
LB_FONT3D_SETTER(ShadowColor, TColor, FShadowColor)
LB_FONT3D_SETTER(HighlightDepth, int, FHighlightDepth)
LB_FONT3D_SETTER(ShadowDepth, int, FShadowDepth)
#undef LB_FONT3D_SETTER

void TLbFont3D::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TLbFont3D*>(source);
    if (!s) {
        TLbPersistent::Assign(source);
        return;
    }
    // Five setters under one bracket give a single change notification.
    BeginUpdate();
    SetStyle(s->FStyle);
    SetHighlightColor(s->FHighlightColor);
    SetShadowColor(s->FShadowColor);
    SetHighlightDepth(s->FHighlightDepth);
    SetShadowDepth(s->FShadowDepth);
    EndUpdate();
}

int TLbFont3D::Paint(TCanvas* canvas, const TRect& r, unsigned format, const QString& text) const {
    const TColor fontColor = canvas->Font()->Color();
    // A clear brush keeps each copy from painting a background box over the copies already drawn.
    canvas->Brush()->SetStyle(bsClear);
    int copies = 0;
    auto draw = [&](int dx, int dy, TColor c) {
        canvas->Font()->SetColor(c);
        canvas->DrawText(text, OffsetRect(r, dx, dy), format);
        ++copies;
    };
    switch (FStyle) {
    // Raised puts the shadow below-right and the highlight above-left, and sunken swaps the
    // directions; each copy is offset diagonally by its depth.
    case f3dRaised:
        draw(FShadowDepth, FShadowDepth, FShadowColor);
        draw(-FHighlightDepth, -FHighlightDepth, FHighlightColor);
        break;
    case f3dSunken:
        draw(FHighlightDepth, FHighlightDepth, FHighlightColor);
        draw(-FShadowDepth, -FShadowDepth, FShadowColor);
        break;
    case f3dShadow: draw(FShadowDepth, FShadowDepth, FShadowColor); break;
    case f3dNone: break;
    }
    // The plain text is drawn last at r so it sits on top; copies counts it too, so raised returns
    // 3 and f3dNone returns 1.
    draw(0, 0, fontColor);
    // The caller's font colour is put back.
    canvas->Font()->SetColor(fontColor);
    return copies;
}

// ---------------------------------------------------------------- base classes

TLbCustomControl::TLbCustomControl(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    // The buttons fill their whole image before drawing: nothing of the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLbCustomControl::UpdateControl() {
    // Loading or an open BeginUpdate skips the repaint; EndUpdate calls this again, and it
    // repaints once the count is back at zero.
    if (IsLoading() || FUpdateCount != 0) return;
    Repaint();
}

void TLbCustomControl::enterEvent(QEnterEvent* e) {
    // The base handler runs first; the virtual MouseEnter then lets each button update its hover
    // state.
    TCustomControl::enterEvent(e);
    MouseEnter();
}

void TLbCustomControl::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    MouseLeave();
}

void TLbCustomImageControl::PrepareImage() {
    TCanvas* c = Canvas();
    // Every pixel is filled with Color before a button draws, as the opaque-paint attribute set in
    // the constructor requires.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
}

// ---------------------------------------------------------------- TLbPowerButton

TLbPowerButton::TLbPowerButton(IComponent* owner, QWidget* parent)
    : TLbCustomImageControl(owner, parent), FPalette(std::make_unique<TLbPalette>()) {
    // Width and height match the class-info defaults of 125 and 25.
    SetBounds(Left(), Top(), 125, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    setFocusPolicy(Qt::NoFocus);
    // Any palette change repaints the lamp.
    connect(FPalette.get(), &TPersistent::changed, this, [this] { UpdateControl(); });
}

TLbPowerButton::~TLbPowerButton() = default;

void TLbPowerButton::SetActive(bool v) {
    if (FActive == v) return;
    FActive = v;
    UpdateControl();
}

#define LB_POWER_SETTER(Name, Type, Field, After) \
    void TLbPowerButton::Set##Name(Type v) {      \
        if (Field == v) return;                   \
        Field = v;                                \
        After;                                    \
    }
// Properties that move the lamp or caption recompute the layout and repaint; the rest only
// repaint.
LB_POWER_SETTER(LedWidth, int, FLedWidth, UpdateLayout(true))
LB_POWER_SETTER(LedHeight, int, FLedHeight, UpdateLayout(true))
LB_POWER_SETTER(Spacing, int, FSpacing, UpdateLayout(true))
LB_POWER_SETTER(Margin, int, FMargin, UpdateLayout(true))
LB_POWER_SETTER(Layout, TLbImageTextLayout, FLayout, UpdateLayout(true))
LB_POWER_SETTER(BevelWidth, int, FBevelWidth, UpdateControl())
LB_POWER_SETTER(HighlightColor, TColor, FHighlightColor, UpdateControl())
LB_POWER_SETTER(ShadowColor, TColor, FShadowColor, UpdateControl())
LB_POWER_SETTER(OutlineColor, TColor, FOutlineColor, UpdateControl())
LB_POWER_SETTER(OutlineWidth, int, FOutlineWidth, UpdateControl())
LB_POWER_SETTER(FocusColor, TColor, FFocusColor, UpdateControl())
#undef LB_POWER_SETTER

void TLbPowerButton::SetTabStop(bool v) {
    // Sets the focus policy without a change check; with TabFocus alone, a mouse press gains focus
    // only through the explicit setFocus in mousePressEvent.
    FTabStop = v;
    setFocusPolicy(v ? Qt::TabFocus : Qt::NoFocus);
}

void TLbPowerButton::UpdateLayout(bool repaint) {
    // Skipped while loading: Loaded runs it once after all properties are in.
    if (IsLoading()) return;
    // Text is measured on a 1x1 scratch canvas with the control's font, leaving the control's own
    // canvas untouched.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(Font());
    // The placement area excludes the bevel and outline; with the defaults 2 and 1, a 125x25 face
    // leaves 119x19 starting at (3,3).
    const TRect r = InflateRect(ClientRect(), -(FBevelWidth + FOutlineWidth), -(FBevelWidth + FOutlineWidth));
    // The enum starts at ImageLeft = 0, so +1 turns it into the helper's layout codes 1 to 4.
    const TPoint p = CalcImageTextLayout(&c, r, TPoint(FLedWidth, FLedHeight), FSpacing, FMargin, int(FLayout) + 1,
                                         Caption(), FTextBounds);
    FImageRect = Bounds(p.X, p.Y, FLedWidth, FLedHeight);
    if (repaint) UpdateControl();
}

void TLbPowerButton::Loaded() {
    TLbCustomImageControl::Loaded();
    UpdateLayout(false);
}

void TLbPowerButton::Resized() {
    TLbCustomImageControl::Resized();
    // Recomputes placement for the new size without requesting a repaint here.
    UpdateLayout(false);
}

void TLbPowerButton::FontChanged() {
    TLbCustomImageControl::FontChanged();
    UpdateLayout(true);
}

void TLbPowerButton::TextChanged() {
    TLbCustomImageControl::TextChanged();
    UpdateLayout(true);
}

void TLbPowerButton::EnabledChanged() {
    TLbCustomImageControl::EnabledChanged();
    UpdateControl();
}

void TLbPowerButton::DrawLed() {
    TCanvas* c = ImageCanvas();
    // A disabled lamp takes the face colour, so it looks unlit whatever Active is; an enabled lamp
    // uses palette index 1 when active and 0 when off.
    const TColor colour = Enabled() ? FPalette->Colors(FActive ? 1 : 0) : Color();
    TRect r = FImageRect;
    // A sunken one-pixel bevel and then a black ring surround the lamp; each call shrinks r by
    // one, and what remains is filled.
    DrawFrame3D(c, r, FShadowColor, 1, FHighlightColor);
    DrawFrame3D(c, r, clBlack, 1, clBlack);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
    c->FillRect(r);
}

void TLbPowerButton::Paint() {
    CountPaint();
    TCanvas* c = ImageCanvas();
    PrepareImage();
    TRect r = ClientRect();
    // The outline takes the focus colour while the button has focus.
    const TColor outline = FHasFocus ? FFocusColor : FOutlineColor;
    DrawFrame3D(c, r, outline, FOutlineWidth, outline);
    if (FPressed) {
        // A pressed face starts again from the full client rect: the outline is redrawn with
        // highlight on the bottom-right, then a bevel with shadow on the top-left, giving a sunken
        // look.
        r = ClientRect();
        DrawFrame3D(c, r, FOutlineColor, FOutlineWidth, FHighlightColor);
        DrawFrame3D(c, r, FShadowColor, FBevelWidth, FOutlineColor);
    } else {
        DrawFrame3D(c, r, FHighlightColor, FBevelWidth, FShadowColor);
    }
    DrawLed();
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    if (Enabled()) {
        c->DrawText(Caption(), FTextBounds, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    } else {
        // Disabled text is embossed: a highlight copy one pixel down-right, then the shadow copy
        // on top. These calls pass no alignment flags, unlike the enabled path.
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(Caption(), OffsetRect(FTextBounds, 1, 1), 0);
        c->Font()->SetColor(clBtnShadow);
        c->DrawText(Caption(), FTextBounds, 0);
    }
    c->Brush()->SetStyle(bsSolid);
}

void TLbPowerButton::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Any button that is not right or middle counts as left.
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    if (b == mbLeft) {
        // A left press marks the mouse as holding the button, shows it pressed and records the
        // pointer as inside.
        FMouseHeld = true;
        FPressed = true;
        FMouseOver = true;
        UpdateControl();
        // Focus is taken only when the button is a tab stop and enabled.
        if (FTabStop && Enabled()) setFocus(Qt::MouseFocusReason);
    }
    // OnMouseDown handlers run after the pressed state is set.
    TLbCustomImageControl::MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

// A double click counts as another press, so each click of a fast pair can toggle.
void TLbPowerButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TLbPowerButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TLbCustomImageControl::MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // While the mouse is held the button keeps it; leaving and re-entering its area works as
    // the mouse-leave and mouse-enter of the button.
    if (!FMouseHeld) return;
    const bool over = rect().contains(p);
    // Enter and leave are raised only when the pointer crosses the edge, not on every move.
    if (over == FMouseOver) return;
    FMouseOver = over;
    if (over)
        MouseEnter();
    else
        MouseLeave();
}

void TLbPowerButton::MouseEnter() {
    // Pressed follows the pointer only while the mouse holds the button.
    if (FMouseHeld) FPressed = true;
    UpdateControl();
}

void TLbPowerButton::MouseLeave() {
    if (FMouseHeld) FPressed = false;
    UpdateControl();
}

void TLbPowerButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    // Any button release ends the mouse hold.
    FMouseHeld = false;
    bool toggled = false;
    // Toggles only when the release comes while the button shows pressed and no Space hold owns
    // it: press, drag out and release leaves Active unchanged.
    if (FPressed && !FKeyHeld) {
        FPressed = false;
        SetActive(!FActive);
        toggled = true;
    }
    // Active is already flipped when OnMouseUp runs; OnClick fires after it.
    TLbCustomImageControl::MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (toggled) FireClick();
}

void TLbPowerButton::keyPressEvent(QKeyEvent* e) {
    TLbCustomImageControl::keyPressEvent(e);
    // Auto-repeat is ignored so that holding Space does not press again, and a Space press during
    // a mouse hold is ignored.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || FMouseHeld) return;
    FKeyHeld = true;
    FPressed = true;
    UpdateControl();
}

void TLbPowerButton::keyReleaseEvent(QKeyEvent* e) {
    TLbCustomImageControl::keyReleaseEvent(e);
    // A Space key-up toggles only when this button's own Space press is in progress.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    FPressed = false;
    SetActive(!FActive);
    FireClick();
}

void TLbPowerButton::focusInEvent(QFocusEvent* e) {
    TLbCustomImageControl::focusInEvent(e);
    if (!FHasFocus) {
        FHasFocus = true;
        UpdateControl();
    }
}

void TLbPowerButton::focusOutEvent(QFocusEvent* e) {
    TLbCustomImageControl::focusOutEvent(e);
    // Losing focus drops the Space hold, so a later Space release does not toggle; the pressed
    // look stays only if the mouse still holds the button.
    FKeyHeld = false;
    if (FPressed && !FMouseHeld) FPressed = false;
    if (FHasFocus) {
        FHasFocus = false;
        UpdateControl();
    }
}

bool TLbPowerButton::DialogChar(QChar ch) {
    // An accelerator fires OnClick without flipping Active; returns false when the button is
    // disabled or the character is not the caption's accelerator.
    if (!Enabled() || !PkCommon::IsAccelerator(ch, Caption())) return false;
    FireClick();
    return true;
}

// ---------------------------------------------------------------- TLbDemoButton

TLbDemoButton::TLbDemoButton(IComponent* owner, QWidget* parent)
    : TLbCustomImageControl(owner, parent),
      FBitmap(std::make_unique<TPicture>()),
      FFontEnter(std::make_unique<TFont>()),
      FFontLeave(std::make_unique<TFont>()),
      FFont3D(std::make_unique<TLbFont3D>()) {
    // Width and height match the class-info defaults of 150 and 25.
    SetBounds(Left(), Top(), 150, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    setFocusPolicy(Qt::NoFocus);
    // Both fonts get the same face, 12 points and bold; they differ only in colour, red on hover
    // and black otherwise.
    for (TFont* f : {FFontEnter.get(), FFontLeave.get()}) {
        f->SetName(QStringLiteral("Arial"));
        f->SetSize(12);
        f->SetStyle(TFontStyles(fsBold));
    }
    FFontEnter->SetColor(clRed);
    FFontLeave->SetColor(clBlack);
    // Changes to the tile bitmap, either font or the 3D settings repaint the button.
    for (TPersistent* p : std::initializer_list<TPersistent*>{FBitmap.get(), FFontEnter.get(), FFontLeave.get(), FFont3D.get()})
        connect(p, &TPersistent::changed, this, [this] { UpdateControl(); });
}

TLbDemoButton::~TLbDemoButton() = default;

#define LB_DEMO_SETTER(Name, Type, Field) \
    void TLbDemoButton::Set##Name(Type v) { \
        if (Field == v) return;             \
        Field = v;                          \
        UpdateControl();                    \
    }
// Every generated setter skips an unchanged value and repaints; none needs a layout step, since
// Paint places everything itself.
LB_DEMO_SETTER(BevelWidth, int, FBevelWidth)
LB_DEMO_SETTER(OutlineWidth, int, FOutlineWidth)
LB_DEMO_SETTER(OutlineColor, TColor, FOutlineColor)
LB_DEMO_SETTER(ShadowColor, TColor, FShadowColor)
LB_DEMO_SETTER(HighlightColor, TColor, FHighlightColor)
LB_DEMO_SETTER(FocusColor, TColor, FFocusColor)
LB_DEMO_SETTER(TextAlignment, TLbTextAlignment, FTextAlignment)
LB_DEMO_SETTER(DisabledTextColor, TColor, FDisabledTextColor)
LB_DEMO_SETTER(Flat, bool, FFlat)
#undef LB_DEMO_SETTER

void TLbDemoButton::SetTabStop(bool v) {
    FTabStop = v;
    setFocusPolicy(v ? Qt::TabFocus : Qt::NoFocus);
}

void TLbDemoButton::Paint() {
    CountPaint();
    TCanvas* c = ImageCanvas();
    PrepareImage();
    TRect r = ClientRect();
    // While down, tiling starts one pixel down-right so the pattern moves with the press.
    if (FDown) r = OffsetRect(r, 1, 1);
    if (!FBitmap->Empty()) {
        const TBitmap& b = *FBitmap->Bitmap();
        // The bitmap is tiled from r's corner in steps of its own size until the tiles pass Right
        // and Bottom.
        for (int x = r.Left; x < r.Right; x += b.Width())
            for (int y = r.Top; y < r.Bottom; y += b.Height()) c->Draw(x, y, b);
    }
    r = ClientRect();
    const TColor outline = FHasFocus ? FFocusColor : FOutlineColor;
    DrawFrame3D(c, r, outline, FOutlineWidth, outline);
    if (FDown)
        DrawFrame3D(c, r, FShadowColor, FBevelWidth, FHighlightColor);
    else if (!FFlat || FHasMouse)
        DrawFrame3D(c, r, FHighlightColor, FBevelWidth, FShadowColor);
    else
        r = InflateRect(r, -FBevelWidth, -FBevelWidth);
    // The hover font applies only when the button is enabled; a disabled button then overrides the
    // font colour.
    c->SetFont(FHasMouse && Enabled() ? FFontEnter.get() : FFontLeave.get());
    if (!Enabled()) c->Font()->SetColor(FDisabledTextColor);
    c->Brush()->SetStyle(bsClear);
    // The caption moves one pixel down-right with the face while down.
    if (FDown) r = OffsetRect(r, 1, 1);
    // Rows follow TLbTextAlignment order: vtaLeft = 0 picks vertical-centre left, vtaTop = 4 picks
    // top centre, and vtaBottomRight = 8 picks bottom right.
    static constexpr unsigned kAlign[] = {DT_VCENTER | DT_LEFT, DT_VCENTER | DT_CENTER, DT_VCENTER | DT_RIGHT,
                                          DT_TOP | DT_LEFT,     DT_TOP | DT_CENTER,     DT_TOP | DT_RIGHT,
                                          DT_BOTTOM | DT_LEFT,  DT_BOTTOM | DT_CENTER,  DT_BOTTOM | DT_RIGHT};
    FFont3D->Paint(c, r, DT_SINGLELINE | kAlign[FTextAlignment], Caption());
    c->Brush()->SetStyle(bsSolid);
}

void TLbDemoButton::PressAt(int x, int y) {
    // A press outside the client rect is ignored; the keyboard passes (0,0), which lies inside any
    // non-empty rect.
    if (!rect().contains(x, y)) return;
    // FPressed marks a press in progress and FDown the sunken look; the two split when the mouse
    // is dragged out.
    FPressed = true;
    FDown = true;
    if (FTabStop && Enabled()) setFocus(Qt::MouseFocusReason);
    UpdateControl();
}

void TLbDemoButton::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    // Unlike the power button, OnMouseDown runs before the press state changes.
    TLbCustomImageControl::MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (b == mbLeft) PressAt(p.x(), p.y());
}

void TLbDemoButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TLbDemoButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TLbCustomImageControl::MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Only a mouse press tracks the pointer; while Space holds the button, mouse moves don't
    // change its look.
    if (!FPressed || FKeyHeld) return;
    const bool in = rect().contains(p);
    if (in != FDown) {
        FDown = in;
        UpdateControl();
    }
}

void TLbDemoButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    // Only a left release ends a mouse press, and not while Space holds the button.
    if (b == mbLeft && !FKeyHeld) {
        // A click needs the release inside: press, drag out and release repaints without OnClick.
        const bool click = FPressed && FDown;
        FDown = false;
        FPressed = false;
        if (click) {
            // The repaint comes before OnClick, so the raised face is drawn before handlers run.
            UpdateControl();
            FireClick();
        } else {
            UpdateControl();
        }
    }
    TLbCustomImageControl::MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TLbDemoButton::keyPressEvent(QKeyEvent* e) {
    TLbCustomImageControl::keyPressEvent(e);
    // Ignored while the button is already down, whether by mouse or key, and on auto-repeat.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || FDown) return;
    FKeyHeld = true;
    PressAt(0, 0);
}

void TLbDemoButton::keyReleaseEvent(QKeyEvent* e) {
    TLbCustomImageControl::keyReleaseEvent(e);
    // Only the Space press of this button ends with a Space key-up.
    if (e->key() != Qt::Key_Space || e->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    // FPressed clears on every Space release, but FDown and the repaint are handled only when a
    // click fires.
    const bool click = FPressed && FDown;
    FPressed = false;
    if (click) {
        FDown = false;
        UpdateControl();
        FireClick();
    }
}

void TLbDemoButton::MouseEnter() {
    // The hover flag selects FontEnter and shows a flat button's bevel.
    FHasMouse = true;
    UpdateControl();
}

void TLbDemoButton::MouseLeave() {
    FHasMouse = false;
    UpdateControl();
}

void TLbDemoButton::focusInEvent(QFocusEvent* e) {
    TLbCustomImageControl::focusInEvent(e);
    // The outline switches to the focus colour.
    FHasFocus = true;
    UpdateControl();
}

void TLbDemoButton::focusOutEvent(QFocusEvent* e) {
    TLbCustomImageControl::focusOutEvent(e);
    FHasFocus = false;
    UpdateControl();
}

void TLbDemoButton::TextChanged() {
    TLbCustomImageControl::TextChanged();
    // There is no cached layout, so a repaint is enough for a new caption.
    UpdateControl();
}

void TLbDemoButton::EnabledChanged() {
    TLbCustomImageControl::EnabledChanged();
    UpdateControl();
}

bool TLbDemoButton::DialogChar(QChar ch) {
    // Fires OnClick when the button is enabled and the character is the caption's accelerator;
    // returns whether it was handled.
    if (!Enabled() || !PkCommon::IsAccelerator(ch, Caption())) return false;
    FireClick();
    return true;
}
