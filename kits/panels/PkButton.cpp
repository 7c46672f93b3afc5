/*
 * Implements a push button in two layers. TPkCustomButton holds the shared look properties, tracks
 * hover and focus, and draws the caption as raised, recessed or shadowed text. TPkButton adds
 * pressing, Enter and Escape handling, modal results and exclusive toggling within a group. Mouse
 * and Space input set FShowDownVersion so the face draws pressed. A completed press goes through
 * Release, which toggles a grouped button or repaints, and then Click. A grouped button that goes
 * down tells its siblings under the same parent through a group broadcast. Paint picks the flat
 * hot-track look or classic bevelled edges, then draws the caption and focus outline on top.
 */
#include "kits/panels/PkButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "kits/panels/PkGraphics.h"

using namespace PkCommon;

// ---------------------------------------------------------------- TPkCustomButton

TPkCustomButton::TPkCustomButton(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    // Keeps the current position and sets the default size of 115 by 17. StrongFocus matches the
    // TabStop default of true.
    SetBounds(Left(), Top(), 115, 17);
    setFocusPolicy(Qt::StrongFocus);
}

// Each generated setter returns early when the value is unchanged, so assigning the same value
// does not trigger a repaint. Any real change only invalidates, which schedules a deferred
// repaint.
#define PK_CBTN_SETTER(Name, Type, Field) \
    void TPkCustomButton::Set##Name(Type v) { \
        if (Field == v) return;               \
        Field = v;                            \
        Invalidate();                         \
    }
// TPkButton overrides SetHotTrack, but the macro still defines the base version that the override
// calls.
PK_CBTN_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical)
PK_CBTN_SETTER(HotTrackColor, TColor, FHotTrackColor)
PK_CBTN_SETTER(HotTrackColorType, TPkHotTrackColorType, FHotTrackColorType)
PK_CBTN_SETTER(HighlightColor, TColor, FHighlightColor)
PK_CBTN_SETTER(LightTextStyle, bool, FLightTextStyle)
PK_CBTN_SETTER(TextStyle, TTextStyle, FTextStyle)
PK_CBTN_SETTER(TextHighlightColor, TColor, FTextHighlightColor)
PK_CBTN_SETTER(TextShadowColor, TColor, FTextShadowColor)
PK_CBTN_SETTER(TextShadowDepth, int, FTextShadowDepth)
PK_CBTN_SETTER(HotTrack, bool, FHotTrack)
PK_CBTN_SETTER(ThemeAware, bool, FThemeAware)
PK_CBTN_SETTER(Transparent, bool, FTransparent)
#undef PK_CBTN_SETTER

void TPkCustomButton::SetTabStop(bool v) {
    // Unlike the other setters, this one has no equality check and always resets the focus policy.
    // With TabStop off, ClickFocus still lets a mouse press take focus, which TPkButton's press
    // handling depends on.
    FTabStop = v;
    setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

// Both ThemeAware and the platform's visual-styles flag must be true. Hover repaints and the
// classic caption offset are keyed off this result.
bool TPkCustomButton::UsingThemes() const { return FThemeAware && VisualStylesEnabled(); }

void TPkCustomButton::enterEvent(QEnterEvent* e) {
    // The flag is set before the base handler runs, so any code reached from there already sees
    // the hover state.
    FMouseOverButton = true;
    TCustomControl::enterEvent(e);
    // Only the hot-track and themed looks change on hover, so the classic look skips the repaint.
    if (FHotTrack || UsingThemes()) Invalidate();
}

void TPkCustomButton::leaveEvent(QEvent* e) {
    FMouseOverButton = false;
    TCustomControl::leaveEvent(e);
    if (FHotTrack || UsingThemes()) Invalidate();
}

void TPkCustomButton::focusInEvent(QFocusEvent* e) {
    TCustomControl::focusInEvent(e);
    // Goes through the virtual RepaintFocus, which repaints immediately by default, so the focus
    // outline and the active ring follow focus without waiting for the next paint.
    RepaintFocus();
}

void TPkCustomButton::focusOutEvent(QFocusEvent* e) {
    TCustomControl::focusOutEvent(e);
    RepaintFocus();
}

void TPkCustomButton::EnabledChanged() {
    TCustomControl::EnabledChanged();
    // A button that becomes disabled gives up keyboard focus, so it cannot keep receiving Space or
    // Enter.
    if (!Enabled() && hasFocus()) clearFocus();
    Invalidate();
}

void TPkCustomButton::TextChanged() {
    TCustomControl::TextChanged();
    // Repaints at once rather than invalidating, so a new caption shows immediately.
    Repaint();
}

void TPkCustomButton::DrawCaption(TCanvas* c, TRect t, unsigned flags) {
    // A clear brush draws text without a background box. The solid brush is restored at the end.
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    TRect calc = t;
    // Measures a copy so t stays intact, and h receives the wrapped text height. For example, with
    // t.Top 5, t.Bottom 45 and h 14, avCenter below gives Top (5+45-14)/2 = 18 and Bottom 32.
    const int h = DrawTextIn(c, Caption(), calc, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    switch (FAlignmentVertical) {
    case avTop: t.Bottom = t.Top + h; break;
    case avCenter:
        t.Top = (t.Top + t.Bottom - h) / 2;
        t.Bottom = t.Top + h;
        break;
    case avBottom: t.Top = t.Bottom - h - 1; break;
    }
    // Right-to-left widgets add DT_RTLREADING on top of whatever alignment the caller passed.
    if (layoutDirection() == Qt::RightToLeft) flags |= DT_RTLREADING;
    if (Enabled()) {
        if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
            // Raised text puts the highlight colour at the upper left and the shadow at the lower
            // right. Recessed text swaps the two colours. The final caption then sits between the
            // two copies.
            const TColor ul = FTextStyle == tsRaised ? FTextHighlightColor : FTextShadowColor;
            const TColor lr = FTextStyle == tsRaised ? FTextShadowColor : FTextHighlightColor;
            // Light text keeps only the recessed lower-right copy and the raised upper-left copy.
            if (!FLightTextStyle || FTextStyle == tsRecessed) {
                c->Font()->SetColor(lr);
                TRect copy = OffsetRect(t, 1, 1);
                DrawTextIn(c, Caption(), copy, flags);
            }
            if (!FLightTextStyle || FTextStyle == tsRaised) {
                c->Font()->SetColor(ul);
                TRect copy = OffsetRect(t, -1, -1);
                DrawTextIn(c, Caption(), copy, flags);
            }
        } else if (FTextStyle == tsShadow) {
            c->Font()->SetColor(FTextShadowColor);
            // For right-aligned text the shadow moves only down, and the caption itself is later
            // moved left by the depth. With depth 2 the shadow therefore still lands 2 right and 2
            // down of the caption without spilling past the right edge.
            TRect s = (flags & DT_RIGHT) ? OffsetRect(t, 0, FTextShadowDepth)
                                         : OffsetRect(t, FTextShadowDepth, FTextShadowDepth);
            DrawTextIn(c, Caption(), s, flags);
        }
        // Restores the control's own font colour for the main caption draw after any effect
        // copies.
        c->Font()->SetColor(Font()->Color());
        if (flags & DT_RIGHT) t = OffsetRect(t, -FTextShadowDepth, 0);
    } else {
        // A disabled button draws flat grey text with no effects. It switches to cl3DDkShadow when
        // the face colour is too close to clGrayText for the text to show.
        c->Font()->SetColor(ColorsAreClose(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    DrawTextIn(c, Caption(), t, flags);
    c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------- TPkButton

TPkButton::TPkButton(IComponent* owner, QWidget* parent) : TPkCustomButton(owner, parent) {
    // Button size 75 by 25 and a clBtnFace face override the base constructor's values.
    SetBounds(Left(), Top(), 75, 25);
    SetColor(clBtnFace);
    // Every focus change in this button's window recomputes which button takes Enter.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Ignores focus moving to nothing or into another window. Because this button is the
        // connection's context object, Qt drops the connection when the button is destroyed.
        if (now && now->window() == window()) FocusChanged(now);
    });
}

void TPkButton::SetAlignment(TAlignment v) {
    if (FAlignment == v) return;
    FAlignment = v;
    Invalidate();
}

void TPkButton::SetAllowAllUp(bool v) {
    if (FAllowAllUp == v) return;
    FAllowAllUp = v;
    // Announcing the new setting to the group lets siblings re-evaluate their down state.
    UpdateExclusive();
}

void TPkButton::SetDefault(bool v) {
    FDefault = v;
    // Recomputes the active state at once from the window's current focus widget, so a new default
    // button lights up without waiting for a focus change.
    FocusChanged(window() ? window()->focusWidget() : nullptr);
}

void TPkButton::SetGroupIndex(int v) {
    if (FGroupIndex == v) return;
    FGroupIndex = v;
    UpdateExclusive();
}

void TPkButton::SetDown(bool v) {
    // Down is only meaningful in a group. With GroupIndex 0 any request becomes false.
    if (FGroupIndex == 0) v = false;
    if (v == FDown) return;
    // A grouped button that is down cannot be set up directly unless AllowAllUp is on. Another
    // member going down is what releases it, through GroupMessage.
    if (FDown && !FAllowAllUp && FGroupIndex != 0) return;
    FDown = v;
    FState = v ? bsExclusive : bsUp;
    Invalidate();
    // Only going down is broadcast, so siblings can pop up. Going up needs no notice.
    if (v) UpdateExclusive();
}

void TPkButton::SetFrameColor(TColor v) {
    if (FFrameColor == v) return;
    FFrameColor = v;
    Invalidate();
}

void TPkButton::SetShowDownPattern(bool v) {
    if (FShowDownPattern == v) return;
    FShowDownPattern = v;
    Invalidate();
}

void TPkButton::SetShowFocusRect(bool v) {
    if (FShowFocusRect == v) return;
    FShowFocusRect = v;
    Invalidate();
}

void TPkButton::SetHotTrack(bool v) {
    TPkCustomButton::SetHotTrack(v);
    // The hot-track look draws its own ring over the parent colour, so hot tracking and
    // Transparent are switched together.
    SetTransparent(v);
    Invalidate();
}

void TPkButton::UpdateExclusive() {
    // Needs both a group and a parent. The parent widget is the scope searched for siblings with
    // the same index.
    if (FGroupIndex != 0 && parentWidget()) BroadcastGroupMessage(parentWidget(), WM_BUTTON_GROUPDOWN, FGroupIndex, this);
}

void TPkButton::GroupMessage(unsigned message, int groupIndex, QObject* sender) {
    // The down state goes back to bsUp only when AnswerGroupDown reports true for this broadcast.
    if (AnswerGroupDown(*this, WM_BUTTON_GROUPDOWN, message, groupIndex, sender, FDown, FAllowAllUp)) {
        FState = bsUp;
        Invalidate();
    }
}

void TPkButton::Click() {
    // The modal result is handed on before the base Click runs.
    PassModalResult(this, FModalResult);
    TPkCustomButton::Click();
}

void TPkButton::Release() {
    // In a group, a completed press toggles Down. Because SetDown refuses to go up without
    // AllowAllUp, pressing a down exclusive button leaves it down.
    if (FGroupIndex != 0)
        SetDown(!FDown);
    else
        UpdateDisplay();
    // FClicking stays true only for the duration of Click, and Paint uses it to draw the dark
    // outline. The guard resets it even if Click exits through an exception.
    FClicking = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{FClicking};
    Click();
}

bool TPkButton::DialogKey(int key, Qt::KeyboardModifiers mods) {
    // Any of Shift, Control or Alt disqualifies the key, so modified Enter or Escape keys pass
    // through.
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!Enabled() || !isVisible()) return false;
    // Enter clicks only the active button, which is the focused TPkButton or, when focus is
    // elsewhere, the Default one. Escape clicks any button with Cancel set.
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && FActive;
    const bool escape = key == Qt::Key_Escape && FCancel;
    if (!enter && !escape) return false;
    Click();
    return true;
}

bool TPkButton::DialogChar(QChar ch) {
    // The character must be an accelerator of the caption according to IsAccelerator.
    if (!Enabled() || !IsAccelerator(ch, Caption())) return false;
    Click();
    return true;
}

void TPkButton::FocusChanged(QWidget* focused) {
    const bool isButton = qobject_cast<TPkButton*>(focused) != nullptr;
    // Focus on any TPkButton makes only that button active. Focus on any other control hands the
    // active role to the Default button. For example, with focus in an edit box a Default button
    // is active, while focus on a sibling button deactivates it.
    const bool active = isButton ? focused == this : FDefault;
    if (active != FActive) {
        FActive = active;
        Invalidate();
    }
}

// A button looks pressed when its state is down or exclusive, or while a mouse or Space press is
// being shown.
bool TPkButton::DrawnDown() const { return FState == bsDown || FState == bsExclusive || FShowDownVersion; }

void TPkButton::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    // Every button is reported to the base MouseDown first. Only an enabled left press goes on to
    // press the face.
    TPkCustomButton::MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (b != mbLeft || !Enabled()) return;
    setFocus(Qt::MouseFocusReason);
    // If focus did not end up on this button, no press is shown and no drag starts.
    if (window()->focusWidget() != this) return;
    FShowDownVersion = true;
    UpdateDisplay();
    FDragging = true;
}

// A double click is handled as a second press, so quick repeated clicks each press the button.
void TPkButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TPkButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TPkCustomButton::MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (!FDragging) return;
    // While dragging, the face shows pressed only while the pointer is over the client area, and
    // it repaints only when that changes.
    const bool inside = p.x() >= 0 && p.x() < ClientWidth() && p.y() >= 0 && p.y() <= ClientHeight();
    if (inside != FShowDownVersion) {
        FShowDownVersion = inside;
        UpdateDisplay();
    }
}

void TPkButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    TPkCustomButton::MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Only the left button that started a drag ends it. Other buttons were already passed to
    // MouseUp.
    if (!FDragging || b != mbLeft) return;
    FDragging = false;
    FShowDownVersion = false;
    // Releasing outside the client area cancels the press without clicking.
    if (ClientRect().Contains(TPoint(p.x(), p.y()))) Release();
    UpdateDisplay();
}

void TPkButton::keyPressEvent(QKeyEvent* e) {
    // Alt+Space and auto-repeat are ignored. A Space press records FKeyToggle and shows the face
    // pressed, then still reaches the base handler.
    if (e->key() == Qt::Key_Space && !(e->modifiers() & Qt::AltModifier) && !e->isAutoRepeat()) {
        FKeyToggle = true;
        FShowDownVersion = true;
        UpdateDisplay();
    } else if (DialogKey(e->key(), e->modifiers())) {
        // A handled Enter or Escape stops here and never reaches the base handler.
        return;
    }
    TPkCustomButton::keyPressEvent(e);
}

void TPkButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        // The pressed look ends on every non-repeat Space release, even one that this button did
        // not start.
        FShowDownVersion = false;
        // Only a Space press on this button releases it, once.
        if (FKeyToggle) {
            FKeyToggle = false;
            Release();
        }
        UpdateDisplay();
    }
    TPkCustomButton::keyReleaseEvent(e);
}

void TPkButton::focusOutEvent(QFocusEvent* e) {
    TPkCustomButton::focusOutEvent(e);
    // Losing focus cancels a pending Space press, so a later Space release elsewhere cannot click
    // this button.
    FKeyToggle = false;
    FShowDownVersion = false;
    UpdateDisplay();
}

TRect TPkButton::CaptionRect() const {
    // The caption sits 5 pixels inside the client area on every side.
    TRect r = InflateRect(ClientRect(), -5, -5);
    if (!HotTrack() && !UsingThemes()) {
        // In the classic look the caption shifts 1 pixel down and right while pressed. Grouped
        // buttons use their down state, and other buttons use the transient press.
        const bool down = FGroupIndex != 0 ? DrawnDown() : FShowDownVersion;
        if (down) r = OffsetRect(r, 1, 1);
    }
    return r;
}

void TPkButton::PaintCaption() {
    TAlignment a = FAlignment;
    // In right-to-left layout, left and right alignment swap and centre stays as it is.
    if (layoutDirection() == Qt::RightToLeft) a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
    const unsigned align = a == taLeftJustify ? unsigned(DT_LEFT) : a == taRightJustify ? unsigned(DT_RIGHT) : unsigned(DT_CENTER);
    DrawCaption(Canvas(), CaptionRect(), align | DT_WORDBREAK | DT_EXPANDTABS);
}

void TPkButton::PaintHotTrackRing(TCanvas* c, TRect r) {
    const TColor p = Parent() ? Parent()->Color() : clBtnFace;
    // The ring is drawn from the parent's colour, 20 darker at the upper left and 20 lighter at
    // the lower right. A disabled button uses the parent colour unchanged for both.
    const TColor d = Enabled() ? DarkenColor(p, 20) : p;
    const TColor l = Enabled() ? LightenColor(p, 20) : p;
    auto line = [c](int x1, int y1, int x2, int y2) {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    c->Pen()->SetColor(d);
    // Edges stop 2 pixels short of each corner. The single pixels below fill the diagonal, so the
    // ring looks rounded.
    line(r.Left, r.Top + 2, r.Left, r.Bottom - 2);
    line(r.Left + 2, r.Top, r.Right - 2, r.Top);
    c->Pen()->SetColor(l);
    line(r.Right - 1, r.Top + 2, r.Right - 1, r.Bottom - 2);
    line(r.Left + 2, r.Bottom - 1, r.Right - 2, r.Bottom - 1);
    c->SetPixel(r.Left + 1, r.Top + 1, d);
    c->SetPixel(r.Right - 2, r.Top + 1, d);
    c->SetPixel(r.Left + 1, r.Bottom - 2, d);
    c->SetPixel(r.Right - 2, r.Bottom - 2, l);
}

void TPkButton::PaintHotTrackFrame(TCanvas* c, TRect r) {
    TColor colour = FFrameColor;
    // Disabled frames use a colour derived from the face: a lightened clBtnShadow on a clBtnFace
    // face, or a face colour darkened by 80 otherwise.
    if (!Enabled()) colour = Color() == clBtnFace ? LightenColor(clBtnShadow, 30) : DarkenColor(Color(), 80);
    c->Pen()->SetColor(colour);
    auto line = [c](int x1, int y1, int x2, int y2) {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    // Each side starts 1 pixel in from its corner, leaving the corners empty.
    line(r.Left, r.Top + 1, r.Left, r.Bottom - 1);
    line(r.Left + 1, r.Top, r.Right - 1, r.Top);
    line(r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    line(r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
}

void TPkButton::PaintHotTrackFace(TCanvas* c, TRect r) {
    c->Pen()->SetColor(DarkenColor(Color(), 20));
    c->MoveTo(r.Left, r.Bottom - 2);
    c->LineTo(r.Right, r.Bottom - 2);
    c->Pen()->SetColor(DarkenColor(Color(), 30));
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Right, r.Bottom - 1);
    // The two shaded bottom lines are left out of the fill that follows.
    r.Bottom -= 2;
    // Without a full-colour display the face is filled with the plain colour instead of a
    // gradient.
    if (FullColorDisplay) {
        PaintGradientRect(c, r, gdHorizontalEnd, 1, LightenColor(Color(), 30), DarkenColor(Color(), 10));
    } else {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
}

void TPkButton::Paint() {
    TCanvas* c = Canvas();
    // The focus outline sits 3 pixels in for hot-track or themed looks and 4 for the classic look.
    // Grouped buttons drawn down shift it like the caption.
    TRect f = InflateRect(ClientRect(), -(HotTrack() || UsingThemes() ? 3 : 4), -(HotTrack() || UsingThemes() ? 3 : 4));
    if (FGroupIndex != 0 && DrawnDown()) f = OffsetRect(f, 1, 1);
    TRect r = ClientRect();
    const bool down = DrawnDown();
    if (HotTrack()) {
        // Hot tracking uses nested layers: the ring on the full client rect, then the frame 1
        // pixel in, then the face 2 pixels in.
        PaintHotTrackRing(c, r);
        r = InflateRect(r, -1, -1);
        PaintHotTrackFrame(c, r);
        r = InflateRect(r, -1, -1);
        // Checks run in priority order: disabled, then pressed, then hovered, then plain, then the
        // active or focused ring.
        if (!Enabled()) {
            c->Brush()->SetColor(Color());
            c->FillRect(r);
        } else if (down) {
            c->Brush()->SetColor(DarkenColor(Color(), 10));
            c->FillRect(r);
        } else if (MouseOverButton()) {
            PaintHotTrackFace(c, r);
            // htctActual fades from a near-white blend into HotTrackColor. The other choice builds
            // both ends from a complementary hue.
            if (HotTrackColorType() == PkButtonEnums2::htctActual) {
                PaintGradientFrameRing(c, r, gdHorizontalEnd, BlendColors(clWhite, HotTrackColor(), 190), HotTrackColor());
            } else {
                const TColor cc = ComplementHueColor(HotTrackColor(), 180);
                PaintGradientFrameRing(c, r, gdHorizontalEnd, cc, DarkenColor(cc, 30));
            }
        } else if (FGroupIndex != 0 || !(FActive || hasFocus())) {
            PaintHotTrackFace(c, r);
        } else {
            PaintHotTrackFace(c, r);
            const TColor l = LightenColor(Color(), 30);
            // A highlight colour too close to clBtnFace is darkened by 30 so the ring still shows.
            const TColor h = ColorsAreClose(HighlightColor(), clBtnFace) ? DarkenColor(HighlightColor(), 30) : HighlightColor();
            PaintGradientFrameRing(c, r, gdHorizontalEnd, BlendColors(h, l, 60), BlendColors(h, l, 160));
        }
    } else {
        // The dark outline marks the active or focused ungrouped button when it is not pressed,
        // and any button while its Click runs.
        if ((FGroupIndex == 0 && (FActive || hasFocus()) && !FShowDownVersion) || FClicking)
            r = PaintSideLines(c, r, clWindowFrame, clWindowFrame, AllSides);
        // A clBtnFace face uses the standard edge painters, while other colours use the
        // colour-aware versions. Grouped buttons draw lowered when down and raised otherwise.
        if (Color() == clBtnFace) {
            if (FGroupIndex != 0)
                r = PaintFrameStyle(c, r, down ? fsLowered : fsButtonUp);
            else
                r = PaintButtonEdge(c, r, FShowDownVersion);
        } else {
            if (FGroupIndex == 0)
                r = PaintColorButtonEdge(c, r, Color(), FShowDownVersion);
            else if (down)
                r = PaintColorFrameStyle(c, r, Color(), fsLowered);
            else
                r = PaintColorButtonEdge(c, r, Color(), false);
        }
        // Whatever rectangle the edge painters leave is filled with the face colour.
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    // An exclusive grouped button gets a checkerboard over the inner face: pixels where x and y
    // have the same parity. The dots use clGray when the face resolves to that exact RGB value,
    // and clSilver otherwise.
    if (FGroupIndex != 0 && FState == bsExclusive && FShowDownPattern) {
        const bool silver = ColorToRGB(Color()) == 0xC0C0C0;
        const TColor dot = silver ? clGray : clSilver;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if ((x % 2) == (y % 2)) c->SetPixel(x, y, dot);
    }
    c->SetFont(Font());
    c->Brush()->SetColor(Color());
    PaintCaption();
    // The dotted outline appears only while focused with ShowFocusRect on, using the rectangle
    // computed at the start.
    if (hasFocus() && FShowFocusRect) PaintDottedOutline(c, f);
}
