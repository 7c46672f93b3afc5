// Colours and geometry of the GUI layer.
//
// TColor is the framework colour: 0x00BBGGRR for an RGB colour, 0xFF000000 + index for a system
// colour (resolved through one fixed table, the classic grey Windows scheme, so that rendering does
// not depend on the desktop), and clNone (0x1FFFFFFF) for "not painted".
//
// TRect and TPoint are the framework records: Left/Top/Right/Bottom with Right and Bottom
// exclusive, so Width() == Right - Left.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

// The colour type. An unscoped enum with a fixed underlying type: it converts to an integer for
// arithmetic, and is its own meta type so that window definitions write it as a colour name.
enum TColor : uint32_t {};
Q_DECLARE_METATYPE(TColor)

constexpr TColor TColorOf(uint32_t value) { return static_cast<TColor>(value); }
// RGB(r, g, b) as a framework colour.
constexpr TColor RGB(int r, int g, int b) {
    return TColorOf(uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16));
}
constexpr int GetRValue(uint32_t c) { return int(c & 0xFF); }
constexpr int GetGValue(uint32_t c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(uint32_t c) { return int((c >> 16) & 0xFF); }

// System colour indexes (the value of a system colour is 0xFF000000 + index).
enum TSysColorIndex : int {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30, COLOR_ENDCOLORS = 31
};

// Named colours.
inline constexpr TColor clBlack = TColorOf(0x000000);
inline constexpr TColor clMaroon = TColorOf(0x000080);
inline constexpr TColor clGreen = TColorOf(0x008000);
inline constexpr TColor clOlive = TColorOf(0x008080);
inline constexpr TColor clNavy = TColorOf(0x800000);
inline constexpr TColor clPurple = TColorOf(0x800080);
inline constexpr TColor clTeal = TColorOf(0x808000);
inline constexpr TColor clGray = TColorOf(0x808080);
inline constexpr TColor clSilver = TColorOf(0xC0C0C0);
inline constexpr TColor clRed = TColorOf(0x0000FF);
inline constexpr TColor clLime = TColorOf(0x00FF00);
inline constexpr TColor clYellow = TColorOf(0x00FFFF);
inline constexpr TColor clBlue = TColorOf(0xFF0000);
inline constexpr TColor clFuchsia = TColorOf(0xFF00FF);
inline constexpr TColor clAqua = TColorOf(0xFFFF00);
inline constexpr TColor clWhite = TColorOf(0xFFFFFF);
inline constexpr TColor clLtGray = TColorOf(0xC0C0C0);
inline constexpr TColor clDkGray = TColorOf(0x808080);
inline constexpr TColor clMoneyGreen = TColorOf(0xC0DCC0);
inline constexpr TColor clSkyBlue = TColorOf(0xF0CAA6);
inline constexpr TColor clCream = TColorOf(0xF0FBFF);
inline constexpr TColor clMedGray = TColorOf(0xA4A0A0);
inline constexpr TColor clNone = TColorOf(0x1FFFFFFF);
inline constexpr TColor clDefault = TColorOf(0x20000000);

inline constexpr uint32_t SystemColorBase = 0xFF000000u;
constexpr TColor SysColor(int index) { return TColorOf(SystemColorBase + uint32_t(index)); }
inline constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SysColor(COLOR_MENU);
inline constexpr TColor clWindow = SysColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

// The RGB value (0x00BBGGRR) of a system colour index from the fixed table; 0 for an unknown index.
uint32_t GetSysColor(int index);
// Resolves a colour to RGB: system colours through the table, clNone and clDefault to black (as
// the framework does), RGB colours unchanged (the high byte masked off).
uint32_t ColorToRGB(TColor color);
// A resolved colour as QColor (opaque).
QColor ToQColor(TColor color);
// A QColor as framework RGB colour (alpha dropped).
TColor FromQColor(const QColor& color);
// The colour name of a named colour ("clRed", "clBtnFace", ...) or "" when it has none.
QString ColorToIdent(TColor color);
// The colour for a name (case-insensitive), or nothing.
std::optional<TColor> IdentToColor(const QString& name);
// Text form used by window definitions: the name when there is one, else "$00BBGGRR".
QString ColorToString(TColor color);
// Parses a name, "$hex", "0xhex" or a decimal number. Returns nothing on bad text.
std::optional<TColor> StringToColor(const QString& text);

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Rectangle with exclusive Right and Bottom.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr TRect(TPoint tl, TPoint br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
constexpr TRect Bounds(int l, int t, int w, int h) { return TRect(l, t, l + w, t + h); }
constexpr TPoint Point(int x, int y) { return TPoint(x, y); }
// Moves every side inwards by -dx/-dy (outwards for positive values), as InflateRect does.
constexpr TRect InflateRect(TRect r, int dx, int dy) {
    return TRect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy);
}
constexpr TRect OffsetRect(TRect r, int dx, int dy) {
    return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}
// Intersection; an empty intersection gives the empty rectangle (0,0,0,0), as the platform does.
TRect IntersectRect(const TRect& a, const TRect& b);
// Smallest rectangle holding both; an empty operand is ignored.
TRect UnionRect(const TRect& a, const TRect& b);
inline bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }

// Far limits. Pixels worked out from values of any size (a margin of 1E300 character widths, a line
// 2147483647 pixels high, a position of 1E9 per cent) are computed in a wider type and kept within
// one of these limits: far beyond any screen or page, so that what shows is what the exact value
// would show, and near enough that what is done with them afterwards stays within int. They
// differ by what is done with them afterwards:
// - AxisFarPixels, 32,000: the pixel of a value on an axis: the 16-bit coordinates of the platform
//   the plots were made for, the range the axis's mapping has always kept, so that every picture
//   drawn from an axis's pixels stays as it was.
// - CanvasFarPixels, 2^24: positions and lengths worked out from settings, the pixels of the
//   response graph's curves, and the area of a device without a size of its own (a picture being
//   recorded). Qt's text layout (26.6 fixed
//   point) still places them, and a sum of up to 127 such values stays within int.
// - CanvasFarExtent, 2^28: the positions of points a line runs to (a data view's positions given
//   in per cent) and the widths of texts. A line to a far point is drawn towards it, so the farther
//   the limit, the truer the direction of the part that shows; a position and a width of this size
//   added or subtracted twice over still stay within int.
inline constexpr int AxisFarPixels = 32000;
inline constexpr int CanvasFarPixels = 1 << 24;
inline constexpr int CanvasFarExtent = 1 << 28;
// An integer worked out in 64 bits, saturated at the far limits.
constexpr int SaturatePixels(long long v) {
    return int(v < -CanvasFarPixels ? -CanvasFarPixels : v > CanvasFarPixels ? CanvasFarPixels : v);
}
// A length or position given in pixels as a double, rounded to the nearest integer (halves to the
// even one) and saturated at the far limits; NaN gives 0.
int RoundPixels(double v);

// Conversions to and from Qt. QRect's right() is inclusive; these keep the exclusive edge.
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
inline QPoint ToQPoint(TPoint p) { return QPoint(p.X, p.Y); }
inline TPoint FromQPoint(const QPoint& p) { return TPoint(p.x(), p.y()); }

Q_DECLARE_METATYPE(TPoint)
Q_DECLARE_METATYPE(TRect)
