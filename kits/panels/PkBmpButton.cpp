/*
 * Implements a bitmap push button and the set of pictures it draws from. TPkButtonBitmaps owns six
 * pictures and reports a change in any one of them as its own change. The button answers that
 * change by dropping its cached disabled face, resizing and repainting. Mouse and space-key
 * presses run through Press or keyPressEvent, then the move handler, then Release, with FDragging
 * and FPressKey recording which input owns the press. Release toggles Down for grouped buttons and
 * clicks, and buttons under one parent that share a nonzero GroupIndex stay exclusive through
 * BroadcastGroupMessage. Paint picks a face from FState and places glyph and caption through
 * CalcLayout.
 */
#include "kits/panels/PkBmpButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "kits/panels/PkGraphics.h"

using namespace PkCommon;

namespace {

// Number of buttons constructed and not yet destroyed; the last destructor frees the shared
// pattern, which is then rebuilt on its next use.
int gLiveButtons = 0;
// The checkered brush of stay-down faces, one for all bitmap buttons.
std::unique_ptr<QImage> gStayDownPattern;

// Built on first call as an 8 by 8 checkerboard: white where x and y have equal parity and the
// button face colour elsewhere, so (0,0) is white and (1,0) is face. The face colour is read only
// when the pattern is built.
const QImage& StayDownPattern() {
    if (!gStayDownPattern) {
        gStayDownPattern = std::make_unique<QImage>(8, 8, QImage::Format_RGB32);
        const QRgb face = ToQColor(clBtnFace).rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) gStayDownPattern->setPixel(x, y, (x % 2) == (y % 2) ? qRgb(255, 255, 255) : face);
    }
    return *gStayDownPattern;
}

// Tiles the 8 by 8 pattern over r and cuts the last column and row short. For a rect 20 wide,
// tiles start at Left, Left+8 and Left+16 with widths 8, 8 and 4. An empty or inverted rect draws
// nothing.
void FillWithPattern(TCanvas* c, const TRect& r, const QImage& pattern) {
    for (int y = r.Top; y < r.Bottom; y += 8)
        for (int x = r.Left; x < r.Right; x += 8) {
            const int w = std::min(8, r.Right - x), h = std::min(8, r.Bottom - y);
            // Brush patterns are aligned to the device origin.
            c->DrawImage(TRect(x, y, x + w, y + h), pattern, TRect(0, 0, w, h));
        }
}

// A missing picture counts the same as an empty one.
bool HasImage(const TPicture* p) { return p && !p->Empty(); }

}  // namespace

namespace PkCommon {

// Reaches only direct children of parent that are group members, the sender included, and passes
// the sender so each handler can tell whether the message came from itself. A null parent does
// nothing.
void BroadcastGroupMessage(QWidget* parent, unsigned message, int groupIndex, QObject* sender) {
    if (!parent) return;
    // Iterates a copy of the list, so children a handler adds or removes do not change the loop.
    const QObjectList kids = parent->children();
    for (QObject* o : kids)
        if (auto* m = dynamic_cast<IPkGroupMember*>(o)) m->GroupMessage(message, groupIndex, sender);
}

// Sets the result only when the button's top-level window is a TForm; in any other window the call
// has no effect.
void PassModalResult(QWidget* button, int modalResult) {
    if (auto* form = dynamic_cast<TForm*>(button->window())) form->SetModalResult(modalResult);
}

}  // namespace PkCommon

// ---------------------------------------------------------------- TPkButtonBitmaps

TPkButtonBitmaps::TPkButtonBitmaps(QObject* parent)
    : TPersistent(parent), FUp(Make()), FUpAndFocused(Make()), FDisabled(Make()), FDown(Make()), FStayDown(Make()),
      FHot(Make()) {}

TPkButtonBitmaps::~TPkButtonBitmaps() = default;

// Routes each picture's change signal to Changed, so editing any one of the six pictures makes the
// whole set report a change.
std::unique_ptr<TPicture> TPkButtonBitmaps::Make() {
    auto p = std::make_unique<TPicture>();
    connect(p.get(), &TPersistent::changed, this, [this] { Changed(); });
    return p;
}

void TPkButtonBitmaps::SetUp(TPicture* p) { FUp->Assign(p); }
void TPkButtonBitmaps::SetUpAndFocused(TPicture* p) { FUpAndFocused->Assign(p); }
void TPkButtonBitmaps::SetDisabled(TPicture* p) { FDisabled->Assign(p); }
void TPkButtonBitmaps::SetDown(TPicture* p) { FDown->Assign(p); }
void TPkButtonBitmaps::SetStayDown(TPicture* p) { FStayDown->Assign(p); }
void TPkButtonBitmaps::SetHot(TPicture* p) { FHot->Assign(p); }

void TPkButtonBitmaps::SetTransparentColor(TColor c) {
    if (FTransparentColor == c) return;
    FTransparentColor = c;
    Changed();
}

// Copies from another picture set member by member, and sends any other source to the inherited
// Assign. Each picture copy may raise its own change, while the colour raises one only when it
// differs.
void TPkButtonBitmaps::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TPkButtonBitmaps*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    FUp->Assign(s->FUp.get());
    FUpAndFocused->Assign(s->FUpAndFocused.get());
    FDisabled->Assign(s->FDisabled.get());
    FDown->Assign(s->FDown.get());
    FStayDown->Assign(s->FStayDown.get());
    FHot->Assign(s->FHot.get());
    SetTransparentColor(s->FTransparentColor);
}

// ---------------------------------------------------------------- TPkBmpButton

TPkBmpButton::TPkBmpButton(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), FBitmaps(std::make_unique<TPkButtonBitmaps>()) {
    ++gLiveButtons;
    SetBounds(Left(), Top(), 80, 30);
    SetColor(clBtnFace);
    setFocusPolicy(Qt::TabFocus);
    // On any bitmap change, the generated disabled face is dropped so that it is rebuilt from the
    // new Up picture. In button-to-bitmap mode the control also resizes to the new Up size.
    connect(FBitmaps.get(), &TPersistent::changed, this, [this] {
        FGeneratedDisabled.reset();
        if (FButtonSize == bszButtonToBitmap) AdjustSize();
        Invalidate();
    });
}

TPkBmpButton::~TPkBmpButton() {
    // The last live button frees the shared stay-down pattern.
    if (--gLiveButtons == 0) gStayDownPattern.reset();
}

int TPkBmpButton::LiveCount() { return gLiveButtons; }
bool TPkBmpButton::StayDownPatternExists() { return gStayDownPattern != nullptr; }

void TPkBmpButton::SetAllowAllUp(bool v) {
    if (FAllowAllUp == v) return;
    FAllowAllUp = v;
    UpdateExclusive();
}

void TPkBmpButton::SetButtonBorder(TButtonBorder v) {
    if (FButtonBorder == v) return;
    FButtonBorder = v;
    AdjustSize();
    Invalidate();
}

void TPkBmpButton::SetButtonSize(TBtnSize v) {
    if (FButtonSize == v) return;
    FButtonSize = v;
    AdjustSize();
    Invalidate();
}

void TPkBmpButton::SetButtonStyle(TButtonStyle v) {
    if (FButtonStyle == v) return;
    FButtonStyle = v;
    AdjustSize();
    Invalidate();
}

void TPkBmpButton::SetDown(bool v) {
    // A button outside any group is never down, because with GroupIndex 0 every request becomes
    // false. A down button with AllowAllUp false ignores a request to go up: for example, with
    // GroupIndex 2, SetDown(false) returns and FDown stays true. Going down broadcasts to the
    // group.
    if (FGroupIndex == 0) v = false;
    if (v == FDown) return;
    if (FDown && !FAllowAllUp) return;
    FDown = v;
    FState = v ? bsExclusive : bsUp;
    Invalidate();
    if (v) UpdateExclusive();
}

void TPkBmpButton::SetCaptionDownOffset(int v) {
    if (FCaptionDownOffset == v) return;
    FCaptionDownOffset = v;
    Invalidate();
}

void TPkBmpButton::SetGroupIndex(int v) {
    if (FGroupIndex == v) return;
    FGroupIndex = v;
    UpdateExclusive();
}

void TPkBmpButton::SetLayout(TButtonLayout v) {
    if (FLayout == v) return;
    FLayout = v;
    Invalidate();
}

void TPkBmpButton::SetMargin(int v) {
    // Values below -1 are ignored; -1 asks CalcLayout to work the margin out.
    if (FMargin == v || v < -1) return;
    FMargin = v;
    Invalidate();
}

void TPkBmpButton::SetShowDownPattern(bool v) {
    if (FShowDownPattern == v) return;
    FShowDownPattern = v;
    Invalidate();
}

void TPkBmpButton::SetShowFocus(bool v) {
    if (FShowFocus == v) return;
    FShowFocus = v;
    Invalidate();
}

void TPkBmpButton::SetSpacing(int v) {
    if (FSpacing == v) return;
    FSpacing = v;
    Invalidate();
}

void TPkBmpButton::SetTabStop(bool v) {
    // There is no change check, so the focus policy is rewritten on every call.
    FTabStop = v;
    setFocusPolicy(v ? Qt::TabFocus : Qt::NoFocus);
}

void TPkBmpButton::UpdateExclusive() {
    // With a group and a parent, tells every member sibling (this button included) that this group
    // went down; otherwise the state returns to up.
    if (FGroupIndex != 0 && parentWidget())
        BroadcastGroupMessage(parentWidget(), WM_BMPBUTTON_GROUPDOWN, FGroupIndex, this);
    else
        FState = bsUp;
}

void TPkBmpButton::GroupMessage(unsigned message, int groupIndex, QObject* sender) {
    // When AnswerGroupDown returns true, the face goes back to up and is repainted.
    if (AnswerGroupDown(*this, WM_BMPBUTTON_GROUPDOWN, message, groupIndex, sender, FDown, FAllowAllUp)) {
        FState = bsUp;
        Invalidate();
    }
}

void TPkBmpButton::Click() {
    // The form's modal result is set before the inherited click runs.
    PassModalResult(this, FModalResult);
    TCustomControl::Click();
}

bool TPkBmpButton::DialogChar(QChar ch) {
    // Disabled buttons and characters that are not the caption's accelerator are left unhandled.
    if (!IsAccelerator(ch, Caption()) || !Enabled()) return false;
    Click();
    return true;
}

bool TPkBmpButton::Inside(int x, int y) const {
    // The row just below the client area counts as inside.
    return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

void TPkBmpButton::SetStateAndRepaint(TButtonState s) {
    if (FState == s) return;
    FState = s;
    Repaint();
}

void TPkBmpButton::Press(TMouseButton button, TShiftState shift, int x, int y, bool dbl) {
    // A double click reaches the inherited handler with ssDouble added to the shift state.
    TCustomControl::MouseDown(button, shift | (dbl ? TShiftState(ssDouble) : TShiftState()), x, y);
    // Focus is requested only while the window is visible, and the check below then decides
    // whether the press goes ahead.
    if (Enabled() && !hasFocus() && window()->isVisible()) setFocus(Qt::MouseFocusReason);
    // The press goes on only on an enabled button that now holds its window's focus.
    if (button != mbLeft || !Enabled() || window()->focusWidget() != this) return;
    // A button that is already down keeps its exclusive face while pressed.
    if (!FDown) {
        FState = bsDown;
        Repaint();
    }
    FDragging = true;
    // Zero marks the press as a mouse press, so key releases leave it alone.
    FPressKey = 0;
}

void TPkBmpButton::mousePressEvent(QMouseEvent* e) {
    // Right and middle buttons map to their own values; every other button is handled as the left
    // one.
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    Press(b, ShiftStateOf(e->modifiers(), e->buttons()), e->position().toPoint().x(), e->position().toPoint().y(), false);
}

void TPkBmpButton::mouseDoubleClickEvent(QMouseEvent* e) {
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    Press(b, ShiftStateOf(e->modifiers(), e->buttons()), e->position().toPoint().x(), e->position().toPoint().y(), true);
    // Qt delivers a double click in place of the second press, so it goes through Press as well.
    // DblClick fires only for the left button and only when the button is down at that moment.
    if (b == mbLeft && FDown) DblClick();
}

void TPkBmpButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TCustomControl::MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Only a mouse press follows the pointer; a space-key press ignores movement.
    if (!FDragging || FPressKey != 0) return;
    // A grouped button that is already down stays exclusive wherever the pointer goes; any other
    // button shows down over itself and up when dragged off.
    const TButtonState s = FDown ? bsExclusive : Inside(p.x(), p.y()) ? bsDown : bsUp;
    SetStateAndRepaint(s);
}

void TPkBmpButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    TCustomControl::MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Only the left button ends a press it started; a key press in progress stays with its key.
    if (!FDragging || FPressKey != 0 || b != mbLeft) return;
    FDragging = false;
    // The hit test is taken at release, so releasing outside ends the press without a click.
    const bool inside = Inside(p.x(), p.y());
    // UpdateExclusive runs before Release; for a button with no group it resets the state to up,
    // which Release then paints.
    UpdateExclusive();
    Release(inside);
}

void TPkBmpButton::keyPressEvent(QKeyEvent* e) {
    TCustomControl::keyPressEvent(e);
    // Auto-repeat is ignored so that holding space does not restart the press.
    if (e->isAutoRepeat()) return;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Return and Enter click at once, without showing a pressed face.
        Click();
        return;
    }
    // A press already in progress, by mouse or by key, blocks a new space press.
    if (e->key() == Qt::Key_Space && Enabled() && !FDragging) {
        if (!FDown) {
            FState = bsDown;
            Repaint();
        }
        FDragging = true;
        FPressKey = Qt::Key_Space;
    }
}

void TPkBmpButton::keyReleaseEvent(QKeyEvent* e) {
    TCustomControl::keyReleaseEvent(e);
    if (e->isAutoRepeat()) return;
    // Only the key that pressed the button releases it; any other key leaves the press alone.
    if (!FDragging || FPressKey == 0 || e->key() != FPressKey) return;
    FDragging = false;
    FPressKey = 0;
    // A key release always counts as a click, since the key has no position that could leave the
    // button.
    FState = bsUp;
    Release(true);
}

// For example, a grouped button that is up and clicked: SetDown(true) sets Down and broadcasts,
// the face becomes exclusive, and Click runs. Clicked again while down with AllowAllUp false:
// SetDown(false) is refused, the face stays exclusive, and Click still runs.
void TPkBmpButton::Release(bool click) {
    // Push buttons only repaint; FState was already reset by UpdateExclusive or keyReleaseEvent.
    if (FGroupIndex == 0) {
        Repaint();
    } else if (click) {
        SetDown(!FDown);
        if (FDown) FState = bsExclusive;
        Repaint();
    } else {
        if (FDown) FState = bsExclusive;
        Repaint();
    }
    if (click) Click();
}

void TPkBmpButton::focusInEvent(QFocusEvent* e) {
    TCustomControl::focusInEvent(e);
    // FHasFocus feeds the up-and-focused face and the focus rectangle in Paint.
    FHasFocus = true;
    Invalidate();
}

void TPkBmpButton::focusOutEvent(QFocusEvent* e) {
    TCustomControl::focusOutEvent(e);
    FHasFocus = false;
    Invalidate();
}

void TPkBmpButton::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    FMouseInside = true;
    // The callback runs first; only the Hot face depends on hover, so without a Hot image nothing
    // is redrawn.
    if (FOnMouseEnter) FOnMouseEnter(this);
    if (HasImage(FBitmaps->Hot())) Invalidate();
}

void TPkBmpButton::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    FMouseInside = false;
    if (FOnMouseLeave) FOnMouseLeave(this);
    if (HasImage(FBitmaps->Hot())) Invalidate();
}

void TPkBmpButton::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
}

void TPkBmpButton::FontChanged() {
    TCustomControl::FontChanged();
    Invalidate();
}

void TPkBmpButton::TextChanged() {
    TCustomControl::TextChanged();
    Invalidate();
}

// In button-to-bitmap mode a resize from outside is turned back to the bitmap's size.
void TPkBmpButton::Resized() {
    TCustomControl::Resized();
    AdjustSize();
}

void TPkBmpButton::Loaded() {
    TCustomControl::Loaded();
    // Sizing is applied once loading ends, because AdjustSize does nothing while loading.
    AdjustSize();
}

bool TPkBmpButton::NewStyle() const {
    // The system uses new-style controls.
    return FButtonStyle == bsNew || FButtonStyle == bsAutoDetect;
}

void TPkBmpButton::AdjustSize() {
    // Nothing is sized without an Up picture, in bszNeither, or while loading; the stretch and
    // tile modes only repaint.
    if (IsLoading() || FButtonSize == bszNeither || !HasImage(FBitmaps->Up())) return;
    if (FButtonSize == bszButtonToBitmap) {
        int b = 0;
        if (FButtonBorder == bbSingle)
            b = 1;
        else if (FButtonBorder == bbButton)
            b = NewStyle() ? 2 : 3;
        // For example, a 32 by 24 Up picture with an old-style button border of 3 gives 38 by 30.
        const int w = FBitmaps->Up()->Width() + 2 * b, h = FBitmaps->Up()->Height() + 2 * b;
        // Bounds are set only on a change, so a call from Resized at the right size does not set
        // them again.
        if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
    }
    Invalidate();
}

// Each state falls back along a chain of pictures that ends at Up.
const TBitmap* TPkBmpButton::FaceFor(TButtonState s) {
    TPkButtonBitmaps* b = FBitmaps.get();
    switch (s) {
    case bsUp:
        // Hover takes priority over focus.
        if (FMouseInside && HasImage(b->Hot())) return b->Hot()->Bitmap();
        if (FHasFocus && FShowFocus && HasImage(b->UpAndFocused())) return b->UpAndFocused()->Bitmap();
        return b->Up()->Bitmap();
    case bsDisabled: {
        if (HasImage(b->Disabled())) return b->Disabled()->Bitmap();
        // The generated face is cached until the bitmaps next change.
        if (!FGeneratedDisabled) {
            // An embossed face from Up: Up's black pixels in shadow grey with a white copy one
            // pixel right and down, on the button face colour.
            const QImage& up = b->Up()->Bitmap()->Image();
            auto res = std::make_unique<TBitmap>(up.width(), up.height());
            QImage img(up.width(), up.height(), QImage::Format_RGB32);
            img.fill(ToQColor(clBtnFace));
            const QRgb white = qRgb(255, 255, 255), shadow = ToQColor(clBtnShadow).rgb();
            // A mask pixel is one whose RGB is zero, whatever its alpha; coordinates outside Up
            // are never mask.
            auto isMask = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < up.width() && y < up.height() && (up.pixel(x, y) & 0xFFFFFF) == 0;
            };
            // The white pass comes first and the shadow pass second, so shadow overwrites white
            // where the offset copy lands on another black pixel. For example, a lone black pixel
            // at (3,3) gives shadow at (3,3) and white at (4,4).
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (isMask(x - 1, y - 1)) img.setPixel(x, y, white);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (isMask(x, y)) img.setPixel(x, y, shadow);
            res->SetImage(img);
            FGeneratedDisabled = std::move(res);
        }
        return FGeneratedDisabled.get();
    }
    // Pressed falls back to Up; stay-down below tries StayDown, then Down, then Up.
    case bsDown: return HasImage(b->Down()) ? b->Down()->Bitmap() : b->Up()->Bitmap();
    case bsExclusive:
        if (HasImage(b->StayDown())) return b->StayDown()->Bitmap();
        if (HasImage(b->Down())) return b->Down()->Bitmap();
        return b->Up()->Bitmap();
    }
    // Reached only for a state value outside the four cases.
    return b->Up()->Bitmap();
}

void TPkBmpButton::CalcLayout(TRect& r, const TBitmap* face, TRect& captionRect) {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    const TPoint client(r.Width(), r.Height());
    TPoint glyph(0, 0);
    // Glyph size counts only in bszNeither; the other size modes fill the whole area, so the
    // layout treats them as having no glyph.
    if (face && !face->Empty() && FButtonSize == bszNeither) glyph = TPoint(face->Width(), face->Height());
    TRect text(0, 0, 0, 0);
    if (!Caption().isEmpty()) {
        // Text is measured wrapped to the client width; an empty caption leaves a zero rect.
        text = TRect(0, 0, client.X, 0);
        DrawTextIn(c, Caption(), text, DT_CALCRECT);
    }
    const TPoint ts(text.Width(), text.Height());
    TPoint gp, tp;
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    // The cross axis is centred here and the main axis is set by the layout switch below.
    if (horizontal) {
        gp.Y = client.Y / 2 - glyph.Y / 2;
        tp.Y = client.Y / 2 - ts.Y / 2;
    } else {
        gp.X = client.X / 2 - glyph.X / 2;
        tp.X = client.X / 2 - ts.X / 2;
    }
    int spacing = FSpacing, margin = FMargin;
    // Spacing is dropped when either the text or the glyph is missing.
    if (ts.X == 0 || glyph.X == 0) spacing = 0;
    const int cs = horizontal ? client.X : client.Y;
    const int gs = horizontal ? glyph.X : glyph.Y;
    const int tsz = horizontal ? ts.X : ts.Y;
    // With client 80, glyph 16 and text 40: both -1 gives margin and spacing 8, glyph at 8 and
    // text at 32. Margin -1 with spacing 4 gives margin 40 - 30 = 10, which centres the block.
    // Spacing -1 with margin 4 gives spacing 30 - 20 = 10.
    if (margin == -1 && spacing == -1) {
        margin = (cs - gs - tsz) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = cs / 2 - (gs + spacing + tsz) / 2;
    } else if (spacing == -1) {
        spacing = (cs - margin - gs) / 2 - tsz / 2;
    }
    switch (FLayout) {
    case blGlyphLeft:
        gp.X = margin;
        tp.X = margin + glyph.X + spacing;
        break;
    // Right and bottom layouts place the glyph from the far edge and the text before it.
    case blGlyphRight:
        gp.X = client.X - margin - glyph.X;
        tp.X = gp.X - spacing - ts.X;
        break;
    case blGlyphTop:
        gp.Y = margin;
        tp.Y = margin + glyph.Y + spacing;
        break;
    case blGlyphBottom:
        gp.Y = client.Y - margin - glyph.Y;
        tp.Y = gp.Y - spacing - ts.Y;
        break;
    }
    // The caption rect moves to control coordinates. r is replaced only when a glyph was placed,
    // so the stretch and tile modes keep the full area.
    captionRect = OffsetRect(text, r.Left + tp.X, r.Top + tp.Y);
    if (glyph.X != 0 && glyph.Y != 0) r = Bounds(r.Left + gp.X, r.Top + gp.Y, glyph.X, glyph.Y);
}

void TPkBmpButton::Paint() {
    // The whole face is built on the control's off-screen image and shown in one step; what the
    // face leaves out shows the parent's background, so nothing waits and nothing flickers.
    TCanvas* c = Canvas();
    // Disabled overrides any state and ends a press; once re-enabled, the state is taken from
    // Down.
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown ? bsDown : bsUp;
    }
    const bool newStyle = NewStyle();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    switch (FButtonBorder) {
    // With no border, the parent's background shows through.
    case bbNone: PaintParentBackgroundOnCanvas(this, c, false); break;
    case bbSingle:
        c->FillRect(r);
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(r);
        c->Brush()->SetStyle(bsSolid);
        r = InflateRect(r, -1, -1);
        break;
    case bbButton: {
        const bool down = FState == bsDown || FState == bsExclusive;
        TRect in = ClientRect();
        // The plain edge is used only when the colour equals the face colour; any other colour
        // gets the coloured edge.
        if (ColorToRGB(Color()) == ColorToRGB(clBtnFace))
            in = PaintButtonEdge(c, in, down);
        else
            in = PaintColorButtonEdge(c, in, Color(), down);
        // Old style adds one more bevel ring inside the edge.
        if (!newStyle) in = PaintBevelRings(c, in, down ? clBtnShadow : clBtnHighlight, clBtnShadow, 1, AllSides);
        c->Brush()->SetColor(Color());
        c->FillRect(in);
        r = InflateRect(in, -1, -1);
        break;
    }
    }
    // The stay-down fill appears only with a border. In new style (d 1, e 2) it spans from one
    // pixel above-left of r to one short of r's right and bottom; in old style (d 2, e 1) it spans
    // from two pixels above-left to one past right and bottom.
    if (FState == bsExclusive && FButtonBorder != bbNone) {
        const int d = newStyle ? 1 : 2, e = newStyle ? 2 : 1;
        const TRect f(r.Left - d, r.Top - d, r.Right - e + d, r.Bottom - e + d);
        if (FShowDownPattern)
            FillWithPattern(c, f, StayDownPattern());
        else
            c->FillRect(f);
    }
    TRect captionRect;
    const bool hasUp = HasImage(FBitmaps->Up());
    // Without Up, a glyph is drawn only when the button is disabled and has a Disabled picture;
    // otherwise only the caption is laid out.
    if (!hasUp && (!HasImage(FBitmaps->Disabled()) || FState != bsDisabled)) {
        CalcLayout(r, nullptr, captionRect);
    } else {
        const TBitmap* face = (!hasUp && FState == bsDisabled) ? FBitmaps->Disabled()->Bitmap() : FaceFor(FState);
        CalcLayout(r, face, captionRect);
        const TColor key = FBitmaps->TransparentColor();
        const TRect whole(0, 0, face->Width(), face->Height());
        // After CalcLayout, r is the glyph rect in bszNeither and the full inner area in the other
        // modes.
        switch (FButtonSize) {
        case bszNeither: DrawBitmapPartTransparent(c, *face, r, key, whole); break;
        case bszButtonToBitmap: StretchDrawTransparent(c, *face, r, key, whole); break;
        case bszStretchToButton: DrawBitmapTransparent(c, *face, r, key); break;
        case bszTileToButton: TileBitmapTransparent(c, *face, r, key); break;
        }
    }
    c->SetFont(Font());
    if (!Caption().isEmpty()) {
        c->Brush()->SetStyle(bsClear);
        // A disabled caption is a white copy, one pixel right and down, under a grey one.
        if (FState == bsDisabled) {
            c->Font()->SetColor(clWhite);
            DrawTextCentered(c, Caption(), OffsetRect(captionRect, 1, 1));
            c->Font()->SetColor(clGray);
            DrawTextCentered(c, Caption(), captionRect);
        } else {
            TRect t = captionRect;
            // Pressed and stay-down captions shift right and down by CaptionDownOffset.
            if (FState == bsDown || FState == bsExclusive) t = OffsetRect(t, FCaptionDownOffset, FCaptionDownOffset);
            DrawTextCentered(c, Caption(), t);
        }
        c->Brush()->SetStyle(bsSolid);
    }
    // The focus rectangle surrounds the caption rect, grown by two pixels on each side.
    if (FHasFocus && FShowFocus) {
        c->Brush()->SetColor(clBtnFace);
        c->DrawFocusRect(InflateRect(captionRect, 2, 2));
    }
}
