/*
 * Implements TPkLabel. Property setters store a value and then either re-run auto-sizing or just
 * repaint. Paint draws the borders, then draws the caption straight, rotated about the centre, or
 * one character at a time along an ellipse; when enabled, all three hand their colour layers to
 * DrawStyledLayers. FFontColor, FCurrentColor and FOrigColor share the colour state: blinking
 * swaps FCurrentColor between the font colour and BlinkColor, fly-by changes the font itself, and
 * FontChanged reconciles them. Each label joins one shared blink list in the constructor and
 * leaves it in the destructor.
 */
#include "kits/panels/PkLabel.h"

#include <QFontMetrics>
#include <cmath>
#include <functional>
#include <numbers>

using namespace PkCommon;
using namespace PkLabelEnums;

TPkLabel::TPkLabel(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    FInitColor = true;
    SetColor(clBtnFace);
    SetParentColor(true);
    FInitColor = false;
    // Default size is 65 by 17 at the current position.
    SetBounds(Left(), Top(), 65, 17);
    FFontColor = FCurrentColor = FOrigColor = Font()->Color();
    // The first label creates the shared blink list. Every label, including the first, adds
    // itself.
    if (!BlinkList) BlinkList = new TPkBlinkingControlsList();
    BlinkList->Add(this);
}

TPkLabel::~TPkLabel() {
    // Detaches from the frame controller and the blink list before any other teardown, then calls
    // ReleaseBlinkList.
    if (FFrameController) FFrameController->RemoveControl(this);
    if (BlinkList) BlinkList->Remove(this);
    ReleaseBlinkList();
}

// Each generated setter returns early on an unchanged value, so reassigning costs no relayout. The
// After part re-sizes for properties that change the text box and only repaints for colour-only
// ones.
#define PK_LABEL_SETTER(Name, Type, Field, After) \
    void TPkLabel::Set##Name(Type v) {            \
        if (Field == v) return;                   \
        Field = v;                                \
        After;                                    \
    }
// The BlinkColor setter also updates FCurrentColor, but only while the label is blinking in its on
// phase, so the new colour shows at once.
PK_LABEL_SETTER(Alignment, TAlignment, FAlignment, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(WordWrap, bool, FWordWrap, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(Transparent, bool, FTransparent, Invalidate())
PK_LABEL_SETTER(ShowAccelChar, bool, FShowAccelChar, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BlinkColor, TColor, FBlinkColor, if (FBlinking && FBlinkState == bsOn) FCurrentColor = v; Invalidate())
PK_LABEL_SETTER(BevelWidth, int, FBorder.BevelWidth, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BorderSides, TSides, FBorder.Sides, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BorderInner, TFrameStyleEx, FBorder.Inner, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BorderOuter, TFrameStyleEx, FBorder.Outer, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BorderWidth, int, FBorder.BorderWidth, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(BorderColor, TColor, FBorder.BorderColor, Invalidate())
PK_LABEL_SETTER(BorderHighlight, TColor, FBorder.BorderHighlight, Invalidate())
PK_LABEL_SETTER(BorderShadow, TColor, FBorder.BorderShadow, Invalidate())
PK_LABEL_SETTER(FlatColor, TColor, FBorder.FlatColor, Invalidate())
PK_LABEL_SETTER(FlatColorAdjustment, int, FBorder.FlatColorAdjustment, Invalidate())
PK_LABEL_SETTER(CenterPoint, TCenterPoint, FCenterPoint, Invalidate())
PK_LABEL_SETTER(FlyByColor, TColor, FFlyByColor, Invalidate())
PK_LABEL_SETTER(Layout, TTextLayout, FLayout, Invalidate())
PK_LABEL_SETTER(LightTextStyle, bool, FLightTextStyle, Invalidate())
PK_LABEL_SETTER(HighlightColor, TColor, FHighlightColor, Invalidate())
PK_LABEL_SETTER(ShadowColor, TColor, FShadowColor, Invalidate())
PK_LABEL_SETTER(ShadowDepth, int, FShadowDepth, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(TextMargin, int, FTextMargin, AdjustBounds(); Invalidate())
PK_LABEL_SETTER(TextStyle, TTextStyle, FTextStyle, AdjustBounds(); Invalidate())
#undef PK_LABEL_SETTER

void TPkLabel::SetAutoSize(bool v) {
    // Turning AutoSize on re-sizes at once. Turning it off only stores the flag, so the current
    // size stays.
    if (FAutoSize == v) return;
    FAutoSize = v;
    AdjustBounds();
}

void TPkLabel::SetCondenseCaption(TPkCondenseCaption v) {
    if (FCondenseCaption == v) return;
    FCondenseCaption = v;
    // Any condense mode clears FAutoSize directly, without re-sizing, so the ellipsis has a fixed
    // width to work within.
    if (v != ccNone) FAutoSize = false;
    Invalidate();
}

void TPkLabel::SetAngle(int v) {
    // Normalises the angle to 0..359: 370 becomes 10 and -90 becomes 270.
    const int a = v < 0 ? 360 + v : v % 360;
    if (a == FAngle) return;
    FAngle = a;
    // Outside loading, a non-zero angle on a non-TrueType font switches the font to Verdana. A
    // non-zero angle also lifts roNone to roFlat.
    if (!IsLoading() && a != 0 && !IsTrueTypeFont(Font())) Font()->SetName(QStringLiteral("Verdana"));
    if (a != 0 && FRotation == roNone) FRotation = roFlat;
    AdjustBounds();
    Invalidate();
}

void TPkLabel::SetRotation(TRotation v) {
    if (FRotation == v) return;
    FRotation = v;
    if (!IsLoading() && v != roNone && !IsTrueTypeFont(Font())) Font()->SetName(QStringLiteral("Verdana"));
    // roNone and roFlat both reset the angle, so SetAngle(45) followed by SetRotation(roFlat)
    // leaves FAngle at 0.
    if (v == roNone || v == roFlat) FAngle = 0;
    if (v == roFlat) FCenterPoint = cpCenter;
    AdjustBounds();
    Invalidate();
}

void TPkLabel::SetBlinking(bool v) {
    if (FBlinking == v) return;
    FBlinking = v;
    if (!v) {
        // Back to the font colour at once; a label set to blink waits for the next tick.
        FBlinkState = bsOff;
        FCurrentColor = FFontColor;
        Repaint();
    }
}

// The intervals live in the shared blink list, so setting one here changes every label. With no
// list, reads return 500 and writes are ignored. Written values are cut to 16 bits.
int TPkLabel::BlinkIntervalOff() const { return BlinkList ? BlinkList->IntervalOff() : 500; }
int TPkLabel::BlinkIntervalOn() const { return BlinkList ? BlinkList->IntervalOn() : 500; }
void TPkLabel::SetBlinkIntervalOff(int v) {
    if (BlinkList) BlinkList->SetIntervalOff(uint16_t(v));
}
void TPkLabel::SetBlinkIntervalOn(int v) {
    if (BlinkList) BlinkList->SetIntervalOn(uint16_t(v));
}

// Phase 1 is the on phase and shows BlinkColor; any other phase shows the saved font colour.
void TPkLabel::Blink(int phase) {
    if (phase == 1) {
        FBlinkState = bsOn;
        FCurrentColor = FBlinkColor;
    } else {
        FBlinkState = bsOff;
        FCurrentColor = FFontColor;
    }
    Refresh();
}

void TPkLabel::SetFlyByEnabled(bool v) {
    if (FFlyByEnabled == v) return;
    FFlyByEnabled = v;
    if (!v && FFlyByActive) {
        // Switching fly-by off restores the saved colour once.
        FFlyByActive = false;
        FSettingFlyBy = true;
        Font()->SetColor(FOrigColor);
        FSettingFlyBy = false;
    }
}

// Saves the current font colour in FOrigColor before applying FlyByColor. FSettingFlyBy is set
// only around the font change, so FontChanged can tell it apart.
void TPkLabel::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    if (FFlyByEnabled && !FFlyByActive) {
        FOrigColor = Font()->Color();
        FFlyByActive = true;
        FSettingFlyBy = true;
        Font()->SetColor(FFlyByColor);
        FSettingFlyBy = false;
    }
}

// Leaving restores the colour saved on entry. The guard means a leave without a matching enter
// does nothing.
void TPkLabel::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    if (FFlyByEnabled && FFlyByActive) {
        FFlyByActive = false;
        FSettingFlyBy = true;
        Font()->SetColor(FOrigColor);
        FSettingFlyBy = false;
    }
}

// MoveControl takes this label from the old controller to the new one and updates
// FFrameController.
void TPkLabel::SetFrameController(TPkFrameController* v) { TPkFrameController::MoveControl(FFrameController, v, this); }

// Only a controller whose frame is visible applies its border settings, filtered by
// FNotifications. The label then re-sizes for the new border.
void TPkLabel::ApplyFrameController() {
    TPkFrameController* fc = FFrameController;
    if (!fc || !fc->FrameVisible()) return;
    fc->ApplyToBordered(*this, FBorder, FNotifications);
    AdjustBounds();
    Invalidate();
}

// Runs the AdjustBounds that was skipped during loading, after taking the streamed font colour as
// both base and current colour. A stored angle with roNone becomes roFlat.
void TPkLabel::Loaded() {
    TCustomControl::Loaded();
    FFontColor = FCurrentColor = Font()->Color();
    if (FRotation == roNone && FAngle != 0) FRotation = roFlat;
    AdjustBounds();
}

// While blinking, the saved font colour is left alone so the blink cycle keeps returning to the
// colour it had. A non-TrueType font resets the angle to 0.
void TPkLabel::FontChanged() {
    TCustomControl::FontChanged();
    if (!IsLoading() && !FBlinking) FFontColor = FCurrentColor = Font()->Color();
    if (!IsLoading() && !FBlinking && FSettingFlyBy) FCurrentColor = Font()->Color();
    if (!IsLoading() && !IsTrueTypeFont(Font())) FAngle = 0;
    AdjustBounds();
    Invalidate();
}

void TPkLabel::TextChanged() {
    TCustomControl::TextChanged();
    AdjustBounds();
    Repaint();
}

TRect TPkLabel::ShrinkByBorders(TRect r, bool includeBorderWidth) const { return FBorder.Shrink(r, includeBorderWidth); }

// Grows a measured text box by the outer bevel, border width and inner bevel on each side listed
// in Sides, and by the text margin on all four sides. Example: Sides left and top, BorderWidth 2,
// TextMargin 3, no bevels: width and height each grow by 2 + 6 = 8.
TRect TPkLabel::GrowByBorders(TRect r) const {
    auto grow = [&](int amount, bool sidesOnly) {
        int dx = 0, dy = 0;
        if (!sidesOnly || (FBorder.Sides & sdLeft)) dx += amount;
        if (!sidesOnly || (FBorder.Sides & sdRight)) dx += amount;
        if (!sidesOnly || (FBorder.Sides & sdTop)) dy += amount;
        if (!sidesOnly || (FBorder.Sides & sdBottom)) dy += amount;
        r.Right += dx;
        r.Bottom += dy;
    };
    grow(FrameStyleWidth(FBorder.Outer, FBorder.BevelWidth), true);
    grow(FBorder.BorderWidth, true);
    grow(FTextMargin, false);
    grow(FrameStyleWidth(FBorder.Inner, FBorder.BevelWidth), true);
    if (FRotation == roNone && FTextStyle == tsShadow) {
        r.Right += FShadowDepth;
        r.Bottom += FShadowDepth;
    }
    // Turns the box into the bounding box of the rotated rectangle. The angle is reduced modulo
    // 90, and 90 and 270 get a quarter turn back, which swaps width and height. Example: w=100,
    // h=20 at 30 degrees gives width 0.5·20 + 0.866·100 ≈ 97 and height 0.5·100 + 0.866·20 ≈ 67.
    if (FRotation == roFlat && FAngle != 0 && FAngle != 180) {
        if (FTextStyle == tsShadow) {
            r.Right += FShadowDepth / 2;
            r.Bottom += FShadowDepth / 2;
        }
        double d = (FAngle % 90) * std::numbers::pi / 180.0;
        if (FAngle == 90 || FAngle == 270) d += std::numbers::pi / 2;
        const int w = r.Width(), h = r.Height();
        r.Right = r.Left + int(std::lround(std::sin(d) * h + std::cos(d) * w));
        r.Bottom = r.Top + int(std::lround(std::sin(d) * w + std::cos(d) * h));
    }
    return r;
}

// Builds DrawText format flags. In right-to-left layout, left and right alignment swap and RTL
// reading is added.
unsigned TPkLabel::TextFlags() const {
    TAlignment a = FAlignment;
    if (layoutDirection() == Qt::RightToLeft) a = a == taLeftJustify ? taRightJustify : a == taRightJustify ? taLeftJustify : a;
    unsigned f = a == taLeftJustify ? unsigned(DT_LEFT) : a == taRightJustify ? unsigned(DT_RIGHT) : unsigned(DT_CENTER);
    f |= DT_EXPANDTABS;
    if (layoutDirection() == Qt::RightToLeft) f |= DT_RTLREADING;
    if (FWordWrap) f |= DT_WORDBREAK;
    if (!FShowAccelChar) f |= DT_NOPREFIX;
    if (FCondenseCaption == ccAtEnd) f |= DT_END_ELLIPSIS;
    if (FCondenseCaption == ccWithinPath) f |= DT_PATH_ELLIPSIS;
    return f;
}

// Does nothing unless AutoSize is on and the label is not loading or reading. It measures the
// caption with DT_CALCRECT within the current inner width, so word wrap breaks at that width. An
// empty caption is measured as a space so the box keeps one line's height.
void TPkLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading() || HasState(TComponentState::csReading)) return;
    TRect r = ShrinkByBorders(ClientRect(), true);
    r = TRect(0, 0, r.Width(), r.Height());
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(Font());
    unsigned f = DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? unsigned(DT_WORDBREAK) : 0u);
    if (!FShowAccelChar) f |= DT_NOPREFIX;
    const QString text = Caption().isEmpty() ? QStringLiteral(" ") : Caption();
    c.DrawText(text, r, f);
    r = GrowByBorders(r);
    int left = Left();
    // The inequality of the two bools is true for right alignment in left-to-right layout, and for
    // any other alignment in right-to-left layout.
    const bool right = (FAlignment == taRightJustify) != (layoutDirection() == Qt::RightToLeft);
    // Keeps the right edge fixed: Left 10, Width 100 and a new width of 60 give Left 50.
    if (right) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

void TPkLabel::Paint() {
    TCanvas* c = Canvas();
    // PaintInnerOuterBorders returns the area inside the borders. Only that area gets the
    // background fill, and only when the label is not transparent.
    const TRect r = PaintInnerOuterBorders(c, ClientRect(), BorderParamsOf(FBorder, *this, FTransparent));
    if (!FTransparent) {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    c->Brush()->SetStyle(bsClear);
    if (Caption().isEmpty()) return;
    if (FRotation == roCurve) {
        DrawCurved(c);
        return;
    }
    // Straight and rotated text use the inner rectangle less the text margin. Curved text uses the
    // whole control.
    const TRect t = InflateRect(ShrinkByBorders(ClientRect(), true), -FTextMargin, -FTextMargin);
    c->SetFont(Font());
    if (FRotation == roFlat && FAngle != 0)
        DrawRotated(c, t);
    else
        DrawStraight(c, t, TextFlags());
}

// The caption's layers for its text style, each drawn through draw(dx, dy, colour): the raised or
// recessed edges or the shadow (at shadowAt), then the caption itself, at textAt under tsShadow
// and in place otherwise.
void TPkLabel::DrawStyledLayers(const std::function<void(int, int, TColor)>& draw, int shadowAt, int textAt) const {
    // Raised text puts the highlight up-left and the shadow down-right; recessed text is the
    // reverse. LightTextStyle drops the shadow edge in both.
    switch (FTextStyle) {
    case tsRaised:
        if (!FLightTextStyle) draw(1, 1, FShadowColor);
        draw(-1, -1, FHighlightColor);
        break;
    case tsRecessed:
        draw(1, 1, FHighlightColor);
        if (!FLightTextStyle) draw(-1, -1, FShadowColor);
        break;
    case tsShadow: draw(shadowAt, shadowAt, FShadowColor); break;
    case tsNormal: break;
    }
    const int at = FTextStyle == tsShadow ? textAt : 0;
    draw(at, at, FCurrentColor);
}

// place() shifts the box by the free height measured with DT_CALCRECT. With a 40-pixel box and
// 16-pixel text, tlBottom moves it 24 pixels and tlCenter 12. Under tsShadow, right-aligned or
// bottom-laid text moves back by the shadow depth so the shadow stays inside the box.
void TPkLabel::DrawStraight(TCanvas* c, TRect t, unsigned flags) {
    auto place = [&](TRect r) {
        if (FLayout != tlTop) {
            TRect calc = r;
            c->DrawText(Caption(), calc, flags | DT_CALCRECT);
            const int free = r.Height() - calc.Height();
            r = OffsetRect(r, 0, FLayout == tlBottom ? free : free / 2);
        }
        if (FTextStyle == tsShadow) {
            if (flags & DT_RIGHT) r = OffsetRect(r, -FShadowDepth, 0);
            if (FLayout == tlBottom) r = OffsetRect(r, 0, -FShadowDepth);
        }
        return r;
    };
    auto draw = [&](int dx, int dy, TColor colour) {
        c->Font()->SetColor(colour);
        TRect r = OffsetRect(place(t), dx, dy);
        c->DrawText(Caption(), r, flags);
    };
    // A disabled label draws the caption once in clGrayText, with no style layers.
    if (!Enabled()) {
        draw(0, 0, clGrayText);
        return;
    }
    DrawStyledLayers(draw, FShadowDepth, 0);
}

void TPkLabel::DrawRotated(TCanvas* c, const TRect& t) {
    // Orientation is in tenths of a degree.
    c->Font()->SetOrientation(FAngle * 10);
    const int half = FShadowDepth / 2;
    const int cx = Width() / 2, cy = Height() / 2;
    // The baseline-centred anchor is moved a quarter of the text height at right angles to the
    // text, away from the control centre.
    const double q = 0.25 * c->TextHeight(QStringLiteral("Pp"));
    const double theta = FAngle * std::numbers::pi / 180.0 + std::numbers::pi / 2;
    const int x = cx - int(std::lround(std::cos(theta) * q));
    const int y = cy + int(std::lround(std::sin(theta) * q));
    c->SetTextAlign(TA_BASELINE | TA_CENTER);
    auto draw = [&](int dx, int dy, TColor colour) {
        c->Font()->SetColor(colour);
        c->TextRect(t, x + dx, y + dy, Caption());
    };
    if (!Enabled())
        draw(0, 0, clGrayText);
    else
        DrawStyledLayers(draw, half, -half);
    c->SetTextAlign(0);
    c->Font()->SetOrientation(0);
}

// CenterPoint picks the ellipse centre. A centre on an edge or corner takes the full width or
// height as radius, inset by twice BorderWidth. Nothing is drawn when the horizontal radius is not
// positive.
void TPkLabel::DrawCurved(TCanvas* c) {
    const int B = FBorder.BorderWidth, W = Width(), H = Height();
    int cx = W / 2, cy = H / 2, rx = W / 2 - 2 * B, ry = H / 2 - 2 * B;
    switch (FCenterPoint) {
    case cpUpperLeft: cx = B; cy = B; rx = W - 2 * B; ry = H - 2 * B; break;
    case cpUpperCenter: cx = W / 2; cy = B; rx = W / 2 - 2 * B; ry = H - 2 * B; break;
    case cpUpperRight: cx = W - B; cy = B; rx = W - 2 * B; ry = H - 2 * B; break;
    case cpLeftCenter: cx = B; cy = H / 2; rx = W - 2 * B; ry = H / 2 - 2 * B; break;
    case cpCenter: break;
    case cpRightCenter: cx = W - B; cy = H / 2; rx = W - 2 * B; ry = H / 2 - 2 * B; break;
    case cpLowerLeft: cx = B; cy = H - B; rx = W - 2 * B; ry = H - 2 * B; break;
    case cpLowerCenter: cx = W / 2; cy = H - B; rx = W / 2 - 2 * B; ry = H - 2 * B; break;
    case cpLowerRight: cx = W - B; cy = H - B; rx = W - 2 * B; ry = H - 2 * B; break;
    }
    if (rx <= 0) return;
    c->SetFont(Font());
    c->SetTextAlign(TA_BASELINE | TA_CENTER);
    double theta = FAngle * std::numbers::pi / 180.0;
    const int h = c->TextHeight(QStringLiteral("Yy"));
    // Each character advances by about the width of "w" plus 2 pixels of arc. Theta decreases, so
    // the text runs clockwise from the start angle.
    const double step = (c->TextWidth(QStringLiteral("w")) + 2) / double(rx);
    for (QChar ch : StripAccelerators(Caption())) {
        // At theta 0 the character sits at the top of the ellipse. The radii are reduced by the
        // text height so the glyphs stay inside.
        const int x = cx - int(std::lround((rx - h) * std::sin(theta)));
        const int y = cy - int(std::lround((ry - h) * std::cos(theta)));
        // Tilts each character to its place on the ellipse, in tenths of a degree.
        c->Font()->SetOrientation(int(std::lround(theta * 1800 / std::numbers::pi)));
        auto draw = [&](int dx, int dy, TColor colour) {
            c->Font()->SetColor(colour);
            c->TextOut(x + dx, y + dy, QString(ch));
        };
        // A disabled label draws each character embossed: highlight at +1,+1, then the shadow
        // colour on top.
        if (!Enabled()) {
            draw(1, 1, clBtnHighlight);
            draw(0, 0, clBtnShadow);
        } else {
            DrawStyledLayers(draw, FShadowDepth, 0);
        }
        theta -= step;
    }
    // Resets orientation and alignment so later drawing on this canvas is unaffected.
    c->Font()->SetOrientation(0);
    c->SetTextAlign(0);
}
