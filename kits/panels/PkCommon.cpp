/*
 * Paints frame and edge styles onto a TCanvas by stacking one-pixel rings of side lines. Each
 * painter returns the rectangle left inside what it painted, so calls chain from the outer edge
 * inward and the caller draws its content in what is left. FrameStyleWidth gives the same insets
 * without painting. The file also holds text and accelerator helpers and two version queries that
 * answer false. It also keeps a shared blink list whose single timer alternates two phases and
 * tells each registered control that asks to blink.
 */
#include "kits/panels/PkCommon.h"

#include "kits/panels/PkGraphics.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsObjects.h"

namespace PkCommon {

// Null until a list is made; ReleaseBlinkList deletes it and sets it back to null.
TPkBlinkingControlsList* BlinkList = nullptr;

namespace {

// The four colours of a two-ring edge: the outer ring's upper-left and lower-right sides, then the
// same for the inner ring.
struct EdgeColors {
    TColor OuterUL, OuterLR, InnerUL, InnerLR;
};

constexpr EdgeColors kRaised{cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow};
constexpr EdgeColors kLowered{clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
constexpr EdgeColors kButtonUp{clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow};
// A pressed button's outer ring uses clBtnText on all four sides, so it shows no light edge.
constexpr EdgeColors kButtonDown{clBtnText, clBtnText, clBtnShadow, clBtnShadow};

// Outer ring first, then the inner ring inside it. Each ring is one pixel wide, so the result is
// two pixels in on each painted side.
TRect PaintTwoRings(TCanvas* canvas, TRect r, const EdgeColors& e, TSides sides) {
    r = PaintBevelRings(canvas, r, e.OuterUL, e.OuterLR, 1, sides);
    return PaintBevelRings(canvas, r, e.InnerUL, e.InnerLR, 1, sides);
}

// Draws from the first point to the second using the current pen.
void Line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// The etched two-pixel line of fsGroove and fsBump.
TRect PaintEtched(TCanvas* canvas, TRect r, TColor ul, TColor lr, TSides sides) {
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    const bool left = sides & sdLeft, top = sides & sdTop, right = sides & sdRight, bottom = sides & sdBottom;
    if (right) canvas->SetPixel(R - 1, T, lr);
    if (top && !right) canvas->SetPixel(R - 1, T, ul);
    if (bottom) canvas->SetPixel(L, B - 1, lr);
    if (left && !bottom) canvas->SetPixel(L, B - 1, ul);
    if (top && !left) canvas->SetPixel(L, T + 1, lr);
    if (left && !top) canvas->SetPixel(L + 1, T, lr);
    if (bottom && !right) canvas->SetPixel(R - 1, B - 2, ul);
    if (right && !bottom) canvas->SetPixel(R - 2, B - 1, ul);
    // The light line runs one pixel right of and below the dark one: the dark ring on
    // (L, T, R-1, B-1), the light ring on (L+1, T+1, R, B). The corner pixels above close the
    // ends where a neighbouring side is not painted.
    PaintSideLines(canvas, TRect(L + 1, T + 1, R, B), lr, lr, sides);
    // This ring is drawn second, so where the two rings cross, its colour covers the other ring.
    PaintSideLines(canvas, TRect(L, T, R - 1, B - 1), ul, ul, sides);
    // Two pixels come off each painted side, matching the width FrameStyleWidth gives fsGroove and
    // fsBump.
    if (left) r.Left += 2;
    if (top) r.Top += 2;
    if (right) r.Right -= 2;
    if (bottom) r.Bottom -= 2;
    return r;
}

// Only fsFlat, fsStatus, fsPopup and fsFlatBold read these tables in PaintFrameStyleSides, so the
// clWindow fallback is not reached from there. fsGroove pairs shadow above and left with highlight
// below and right, giving a sunken look.
TColor TableUL(TFrameStyle s) {
    switch (s) {
    case fsFlat: return cl3DDkShadow;
    case fsGroove: case fsStatus: case fsFlatBold: return clBtnShadow;
    case fsBump: case fsPopup: return clBtnHighlight;
    default: return clWindow;
    }
}

TColor TableLR(TFrameStyle s) {
    switch (s) {
    case fsFlat: return cl3DDkShadow;
    case fsGroove: case fsStatus: return clBtnHighlight;
    case fsBump: case fsPopup: case fsFlatBold: return clBtnShadow;
    default: return clWindow;
    }
}

}  // namespace

// Right and Bottom are exclusive, so those lines sit at Right-1 and Bottom-1. A clNone colour
// skips its lines, but every selected side is still taken off. For example, (0,0,10,10) with all
// sides gives (1,1,9,9).
TRect PaintSideLines(TCanvas* canvas, TRect r, TColor upperLeft, TColor lowerRight, TSides sides) {
    TPen* pen = canvas->Pen();
    if (upperLeft != clNone) {
        pen->SetColor(upperLeft);
        if (sides & sdLeft) Line(canvas, r.Left, r.Top, r.Left, r.Bottom);
        if (sides & sdTop) Line(canvas, r.Left, r.Top, r.Right, r.Top);
    }
    if (lowerRight != clNone) {
        pen->SetColor(lowerRight);
        if (sides & sdRight) Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        if (sides & sdBottom) Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    }
    if (sides & sdLeft) ++r.Left;
    if (sides & sdTop) ++r.Top;
    if (sides & sdRight) --r.Right;
    if (sides & sdBottom) --r.Bottom;
    return r;
}

// A width of zero or less returns r as given and leaves the pen alone. Otherwise each pass paints
// one ring inside the last, so width 2 takes two pixels off each selected side.
TRect PaintBevelRings(TCanvas* canvas, TRect r, TColor upperLeft, TColor lowerRight, int width, TSides sides) {
    if (width <= 0) return r;
    canvas->Pen()->SetWidth(1);
    for (int i = 0; i < width; ++i) r = PaintSideLines(canvas, r, upperLeft, lowerRight, sides);
    return r;
}

TRect PaintEdge3D(TCanvas* canvas, TRect r, bool lowered, TSides sides) {
    return PaintTwoRings(canvas, r, lowered ? kLowered : kRaised, sides);
}

TRect PaintButtonEdgeSides(TCanvas* canvas, TRect r, bool down, TSides sides) {
    return PaintTwoRings(canvas, r, down ? kButtonDown : kButtonUp, sides);
}

TRect PaintButtonEdge(TCanvas* canvas, TRect r, bool down) { return PaintButtonEdgeSides(canvas, r, down, AllSides); }

// Pressed, both rings use darkened face colours only, the outer ring darker. Raised, the
// upper-left sides are lightened and the lower-right sides darkened.
TRect PaintColorButtonEdgeSides(TCanvas* canvas, TRect r, TColor face, bool down, TSides sides) {
    if (down) {
        r = PaintBevelRings(canvas, r, DarkenColor(face, 100), DarkenColor(face, 100), 1, sides);
        return PaintBevelRings(canvas, r, DarkenColor(face, 50), DarkenColor(face, 50), 1, sides);
    }
    r = PaintBevelRings(canvas, r, LightenColor(face, 100), DarkenColor(face, 100), 1, sides);
    return PaintBevelRings(canvas, r, LightenColor(face, 40), DarkenColor(face, 50), 1, sides);
}

TRect PaintColorButtonEdge(TCanvas* canvas, TRect r, TColor face, bool down) {
    return PaintColorButtonEdgeSides(canvas, r, face, down, AllSides);
}

// Takes off as many pixels as FrameStyleWidth gives for the style: one for fsFlat, two for
// fsFlatBold and the three-dimensional and button styles, and none for fsNone.
TRect PaintFrameStyleSides(TCanvas* canvas, TRect r, TFrameStyle style, TSides sides) {
    switch (style) {
    case fsNone: return r;
    case fsFlat: case fsStatus: case fsPopup:
        return PaintBevelRings(canvas, r, TableUL(style), TableLR(style), 1, sides);
    // Two rings of the same colours give the bold flat line.
    case fsFlatBold: return PaintBevelRings(canvas, r, TableUL(style), TableLR(style), 2, sides);
    case fsLowered: return PaintEdge3D(canvas, r, true, sides);
    case fsRaised: return PaintEdge3D(canvas, r, false, sides);
    case fsButtonDown: return PaintButtonEdgeSides(canvas, r, true, sides);
    case fsButtonUp: return PaintButtonEdgeSides(canvas, r, false, sides);
    default:
        // fsGroove, fsBump and anything beyond the table: the etched line.
        if (style == fsBump) return PaintEtched(canvas, r, clBtnHighlight, clBtnShadow, sides);
        return PaintEtched(canvas, r, clBtnShadow, clBtnHighlight, sides);
    }
}

TRect PaintFrameStyle(TCanvas* canvas, TRect r, TFrameStyle style) {
    return PaintFrameStyleSides(canvas, r, style, AllSides);
}

// The same shapes as PaintFrameStyleSides, with every shade darkened or lightened from face
// instead of taken from the system colours.
TRect PaintColorFrameStyleSides(TCanvas* canvas, TRect r, TColor face, TFrameStyle style, TSides sides) {
    auto Dk = [face](int n) { return DarkenColor(face, n); };
    auto Lt = [face](int n) { return LightenColor(face, n); };
    switch (style) {
    case fsNone: return r;
    case fsFlat: return PaintBevelRings(canvas, r, Dk(50), Dk(50), 1, sides);
    case fsGroove: return PaintEtched(canvas, r, Dk(50), Lt(100), sides);
    case fsBump: return PaintEtched(canvas, r, Lt(100), Dk(50), sides);
    case fsLowered:
        r = PaintBevelRings(canvas, r, Dk(50), Lt(100), 1, sides);
        return PaintBevelRings(canvas, r, Dk(100), Lt(50), 1, sides);
    case fsRaised:
        r = PaintBevelRings(canvas, r, Lt(50), Dk(100), 1, sides);
        return PaintBevelRings(canvas, r, Lt(100), Dk(50), 1, sides);
    case fsButtonDown: return PaintColorButtonEdgeSides(canvas, r, face, true, sides);
    case fsButtonUp: return PaintColorButtonEdgeSides(canvas, r, face, false, sides);
    case fsStatus: return PaintBevelRings(canvas, r, Dk(50), Lt(100), 1, sides);
    case fsPopup: return PaintBevelRings(canvas, r, Lt(100), Dk(50), 1, sides);
    case fsFlatBold: return PaintBevelRings(canvas, r, Dk(50), Dk(50), 2, sides);
    default: return PaintEtched(canvas, r, Dk(50), Lt(100), sides);
    }
}

TRect PaintColorFrameStyle(TCanvas* canvas, TRect r, TColor face, TFrameStyle style) {
    return PaintColorFrameStyleSides(canvas, r, face, style, AllSides);
}

// One ring in one colour on all sides. The returned rectangle is the same inset PaintSideLines
// gives.
TRect PaintOutline(TCanvas* canvas, TRect r, TColor color) {
    PaintSideLines(canvas, r, color, color, AllSides);
    return InflateRect(r, -1, -1);
}

// Sets every second pixel. Both loops start one pixel in, so the top-left corner stays blank. For
// example, a top edge from Left 0 to Right 6 gets pixels at x = 1, 3 and 5.
TRect PaintDottedOutline(TCanvas* canvas, TRect r) {
    for (int y = r.Top + 1; y < r.Bottom; y += 2) {
        canvas->SetPixel(r.Left, y, clBlack);
        canvas->SetPixel(r.Right - 1, y, clBlack);
    }
    for (int x = r.Left + 1; x < r.Right; x += 2) {
        canvas->SetPixel(x, r.Top, clBlack);
        canvas->SetPixel(x, r.Bottom - 1, clBlack);
    }
    return InflateRect(r, -1, -1);
}

// Each drawn side stops two pixels short of a drawn neighbour, and one diagonal pixel closes the
// corner. For example, (0,0,10,8) with all sides draws the left line at x 0 from y 2 to y 6 with a
// corner pixel at (1,1), and returns (2,2,8,6).
TRect PaintRoundedSideLines(TCanvas* canvas, TRect r, TColor color, TSides sides) {
    const bool left = sides & sdLeft, top = sides & sdTop, right = sides & sdRight, bottom = sides & sdBottom;
    const int t = top ? r.Top + 2 : r.Top;
    const int b = bottom ? r.Bottom - 2 : r.Bottom;
    const int l = left ? r.Left + 2 : r.Left;
    const int rr = right ? r.Right - 2 : r.Right;
    canvas->Pen()->SetColor(color);
    if (left) Line(canvas, r.Left, t, r.Left, b);
    if (top) Line(canvas, l, r.Top, rr, r.Top);
    if (right) Line(canvas, r.Right - 1, t, r.Right - 1, b);
    if (bottom) Line(canvas, l, r.Bottom - 1, rr, r.Bottom - 1);
    if (left && top) canvas->SetPixel(r.Left + 1, r.Top + 1, color);
    if (right && top) canvas->SetPixel(r.Right - 2, r.Top + 1, color);
    if (right && bottom) canvas->SetPixel(r.Right - 2, r.Bottom - 2, color);
    if (left && bottom) canvas->SetPixel(r.Left + 1, r.Bottom - 2, color);
    return TRect(l, t, rr, b);
}

// The pixels each style takes off a side, which must agree with what its painter returns. fsStatus
// and fsPopup are drawn bevelWidth rings deep in PaintOneBorder, so their width follows it.
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth) {
    switch (style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus: case fsPopup: return bevelWidth;
    default: return 2;  // fsGroove .. fsButtonUp, fsFlatBold, fsFlatRounded
    }
}

namespace {

// Paints one of the two borders; inner says whether it is the border inside the border-width
// rings. fc is the flat colour already adjusted by the caller.
TRect PaintOneBorder(TCanvas* canvas, TRect r, TFrameStyleEx style, bool inner, const TBorderParams& p, TColor fc) {
    switch (style) {
    case fsNone: return r;
    case fsFlat:
        // Rounded inner corners: each line is one pixel shorter at both ends, so the four corner
        // pixels stay unpainted.
        if (inner && p.RoundedInnerCorners) {
            canvas->Pen()->SetColor(fc);
            const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
            if (p.Sides & sdLeft) Line(canvas, L, T + 1, L, B - 1);
            if (p.Sides & sdTop) Line(canvas, L + 1, T, R - 1, T);
            if (p.Sides & sdRight) Line(canvas, R - 1, T + 1, R - 1, B - 1);
            if (p.Sides & sdBottom) Line(canvas, L + 1, B - 1, R - 1, B - 1);
            if (p.Sides & sdLeft) ++r.Left;
            if (p.Sides & sdTop) ++r.Top;
            if (p.Sides & sdRight) --r.Right;
            if (p.Sides & sdBottom) --r.Bottom;
            return r;
        }
        return PaintBevelRings(canvas, r, fc, fc, 1, p.Sides);
    case fsFlatBold: return PaintBevelRings(canvas, r, fc, fc, 2, p.Sides);
    // The outer rounded border first fills under the rounded corners. With a solid background it
    // paints a parent-colour ring, then a second ring in the border colour when a border-width
    // ring or an inner style follows, or in the control colour when none does. Transparent, it
    // paints only that second ring, and only when such a ring follows. The rounded lines are then
    // drawn on top.
    case fsFlatRounded:
        if (!inner) {
            const bool ring = p.BorderWidth > 0 || p.Inner != fsNone;
            if (!p.Transparent) {
                const TRect in = PaintBevelRings(canvas, r, p.ParentColor, p.ParentColor, 1, p.Sides);
                const TColor c = ring ? p.BorderColor : p.ControlColor;
                PaintBevelRings(canvas, in, c, c, 1, p.Sides);
            } else if (ring) {
                PaintBevelRings(canvas, InflateRect(r, -1, -1), p.BorderColor, p.BorderColor, 1, p.Sides);
            }
        } else {
            const TRect in = PaintBevelRings(canvas, r, p.BorderColor, p.BorderColor, 1, p.Sides);
            if (!p.Transparent) PaintBevelRings(canvas, in, p.ControlColor, p.ControlColor, 1, p.Sides);
        }
        return PaintRoundedSideLines(canvas, r, fc, p.Sides);
    case fsPopup: return PaintBevelRings(canvas, r, p.BorderHighlight, p.BorderShadow, p.BevelWidth, p.Sides);
    case fsStatus: return PaintBevelRings(canvas, r, p.BorderShadow, p.BorderHighlight, p.BevelWidth, p.Sides);
    default: return PaintFrameStyleSides(canvas, r, style, p.Sides);
    }
}

}  // namespace

// BorderWidth comes off all four sides; the outer and inner frame widths come off only the sides
// in Sides. For example, with all sides, Outer fsFlat (1), Inner fsFlatBold (2) and BorderWidth 2,
// each side moves in 5 pixels.
TRect TBorderProperties::Shrink(TRect r, bool includeBorderWidth) const {
    if (includeBorderWidth) r = InflateRect(r, -BorderWidth, -BorderWidth);
    const int w = FrameStyleWidth(Outer, BevelWidth) + FrameStyleWidth(Inner, BevelWidth);
    if (Sides & sdLeft) r.Left += w;
    if (Sides & sdTop) r.Top += w;
    if (Sides & sdRight) r.Right -= w;
    if (Sides & sdBottom) r.Bottom -= w;
    return r;
}

TBorderParams BorderParamsOf(const TBorderProperties& border, const TControl& control, bool transparent) {
    TBorderParams p;
    // Copies only the TBorderProperties part of p; the colours and the transparent flag are filled
    // in below.
    static_cast<TBorderProperties&>(p) = border;
    p.ControlColor = control.Color();
    // A control without a parent takes clBtnFace as its parent colour.
    p.ParentColor = control.Parent() ? control.Parent()->Color() : clBtnFace;
    p.Transparent = transparent;
    return p;
}

// Paints the outer border, then BorderWidth rings in BorderColor, then the inner border. Both
// borders use the same adjusted flat colour.
TRect PaintInnerOuterBorders(TCanvas* canvas, TRect r, const TBorderParams& p) {
    const TColor fc = AdjustColor(p.FlatColor, p.FlatColorAdjustment);
    r = PaintOneBorder(canvas, r, p.Outer, false, p, fc);
    if (p.BorderWidth > 0) r = PaintBevelRings(canvas, r, p.BorderColor, p.BorderColor, p.BorderWidth, p.Sides);
    return PaintOneBorder(canvas, r, p.Inner, true, p, fc);
}

// Paints nothing unless FullColorDisplay is set. The clip leaves out everything more than two
// pixels in, so the gradient fills only a two-pixel band, and Restore removes that clip again.
void PaintGradientFrameRing(TCanvas* canvas, TRect r, TGradientDirection direction, TColor start, TColor stop) {
    if (!FullColorDisplay) return;
    canvas->Save();
    canvas->ExcludeClipRect(InflateRect(r, -2, -2));
    PaintGradientRect(canvas, r, direction, 1, start, stop);
    canvas->Restore();
}

void PaintDropDownArrow(TCanvas* canvas, TRect r, int style, bool enabled) {
    // Visual styles are off here, so the themed chevron (style 1) falls back to its own drawing
    // with the arrow colour of the triangle styles.
    TColor color;
    if (!enabled)
        color = clBtnShadow;
    else
        color = ColorsAreClose(canvas->Brush()->Color(), clBlack) ? cl3DDkShadow : clBlack;
    const int cx = r.Left + r.Width() / 2;
    int cy = r.Top + r.Height() / 2;
    // With an even height the centre moves up one row; for example, height 16 gives cy = Top + 7.
    if (r.Height() % 2 == 0) --cy;
    std::vector<TPoint> pts;
    if (style == 1)
        pts = {{cx, cy + 4}, {cx - 4, cy - 1}, {cx - 3, cy - 3}, {cx, cy + 1}, {cx + 3, cy - 3}, {cx + 5, cy - 1}};
    else
        pts = {{cx, cy + 2}, {cx - 3, cy - 2}, {cx + 4, cy - 2}};
    const TColor oldBrush = canvas->Brush()->Color();
    const TPenStyle oldPen = canvas->Pen()->Style();
    // A clear pen makes the polygon a fill in the arrow colour only; the pen style and brush
    // colour are restored afterwards.
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(color);
    canvas->Polygon(pts);
    canvas->Pen()->SetStyle(oldPen == psClear ? psSolid : oldPen);
    canvas->Brush()->SetColor(oldBrush);
}

// r goes by reference straight to DrawText, so any change the canvas makes to it reaches the
// caller.
int DrawTextIn(TCanvas* canvas, const QString& text, TRect& r, unsigned flags) {
    return canvas->DrawText(text, r, flags);
}

// Draws into a copy, so the caller's rectangle stays as it was.
void DrawTextCentered(TCanvas* canvas, const QString& text, const TRect& r) {
    TRect copy = r;
    canvas->DrawText(text, copy, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// "&&" becomes "&", and a single "&" is dropped. A "&" at the very end is kept. For example,
// "&File" gives "File", "A&&B" gives "A&B" and "End&" gives "End&".
QString StripAccelerators(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&' && i + 1 < text.size()) {
            if (text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += c;
    }
    return out;
}

// Returns the character after the first single "&" and skips "&&" pairs. For example, "Save &&
// &Exit" gives 'E'. With no such "&", or with only a trailing one, it returns a null QChar.
QChar AcceleratorOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return {};
}

// Compares upper-cased, so 'e' matches the accelerator of "&Exit". A caption without an
// accelerator never matches.
bool IsAccelerator(QChar ch, const QString& caption) {
    const QChar a = AcceleratorOf(caption);
    return !a.isNull() && a.toUpper() == ch.toUpper();
}

bool IsTrueTypeFont(const TFont* /*font*/) {
    // Every font this platform renders is a scalable outline font.
    return true;
}

// Returns a null QChar for an empty string.
QChar LastChar(const QString& s) { return s.isEmpty() ? QChar() : s.back(); }

// Both queries return false for every version.
bool IsWindowsVersion(TWindowsVersion) { return false; }
bool IsWindowsVersionOrLater(TWindowsVersion) { return false; }

// The timer runs from construction, starting with the off interval.
TPkBlinkingControlsList::TPkBlinkingControlsList() {
    connect(&FTimer, &QTimer::timeout, this, &TPkBlinkingControlsList::TimerFired);
    FTimer.setInterval(FIntervalOff);
    FTimer.start();
}

TPkBlinkingControlsList::~TPkBlinkingControlsList() = default;

// No duplicate check: a control added twice is in the list twice. Remove erases every copy.
void TPkBlinkingControlsList::Add(IPkBlinkingControl* control) { FControls.push_back(control); }

void TPkBlinkingControlsList::Remove(IPkBlinkingControl* control) {
    std::erase(FControls, control);
}

// Switches phase and sets the interval for the phase now starting. It then tells only those
// controls whose BlinkQuery returns 1.
void TPkBlinkingControlsList::TimerFired() {
    // Phase 1 is the phase in which blinking controls show their blink colour.
    if (FBlinkState == 0) {
        FBlinkState = TBlinkState(1);
        FTimer.setInterval(FIntervalOn);
    } else {
        FBlinkState = TBlinkState(0);
        FTimer.setInterval(FIntervalOff);
    }
    const int phase = FBlinkState;
    // Loops over a copy, so BlinkToggle can add or remove controls without disturbing the loop.
    const std::vector<IPkBlinkingControl*> controls = FControls;
    for (IPkBlinkingControl* c : controls)
        if (c->BlinkQuery() == 1) c->BlinkToggle(phase);
}

// Deletes the list only when it exists and has no controls left; a list with controls stays in
// place.
void ReleaseBlinkList() {
    if (BlinkList && BlinkList->Count() == 0) {
        delete BlinkList;
        BlinkList = nullptr;
    }
}

}  // namespace PkCommon
