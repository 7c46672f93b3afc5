/*
 * Converts colours between TColor, packed 0x00BBGGRR, QColor and text, and provides pixel rounding
 * and rectangle helpers. System colours resolve through a fixed table indexed by the low byte.
 * Colour names resolve through one name table that serves both writing and reading.
 */
#include "platform/gui/Graphics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The fixed system colour table (0x00BBGGRR), the classic grey scheme.
constexpr std::array<uint32_t, COLOR_ENDCOLORS> kSysColors = {
    0xC8D0D4,  // 0 scroll bar
    0xA56E3A,  // 1 desktop
    0x6A240A,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC8D0D4,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC8D0D4,  // 10 active border
    0xC8D0D4,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x6A240A,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC8D0D4,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC8D0D4,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3D dark shadow
    0xC8D0D4,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background
    0xB5B5B5,  // 25 (unused slot)
    0x800000,  // 26 hot-tracked item
    0xF0CAA6,  // 27 gradient active caption
    0xC0C0C0,  // 28 gradient inactive caption
    0xC56A31,  // 29 menu highlight
    0xD8E9EC,  // 30 menu bar
};

struct NamedColor {
    const char* name;
    TColor color;
};

// Lookups walk this table linearly. Reading compares names case-insensitively, so "CLRED" parses
// as clRed.
constexpr NamedColor kNames[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream},
    {"clMedGray", clMedGray}, {"clNone", clNone}, {"clDefault", clDefault},
    {"clScrollBar", clScrollBar}, {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption}, {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu}, {"clWindow", clWindow}, {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText}, {"clWindowText", clWindowText}, {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight}, {"clMenuBar", clMenuBar},
    // Aliases accepted on reading only (the first name of a value is the one written).
    {"clLtGray", clLtGray}, {"clDkGray", clDkGray},
};

}  // namespace

uint32_t GetSysColor(int index) {
    // Out-of-range indexes yield 0, black, rather than failing.
    if (index < 0 || index >= int(kSysColors.size())) return 0;
    return kSysColors[size_t(index)];
}

uint32_t ColorToRGB(TColor color) {
    const uint32_t v = color;
    // When the top byte equals SystemColorBase, the low byte indexes the system table and bits
    // 8–23 are ignored.
    if ((v & 0xFF000000u) == SystemColorBase) return GetSysColor(int(v & 0xFF));
    // clNone and clDefault carry no colour of their own and yield 0.
    if (v == clNone || v == clDefault) return 0;
    // Any other value keeps only its low three bytes.
    return v & 0x00FFFFFFu;
}

QColor ToQColor(TColor color) {
    const uint32_t v = ColorToRGB(color);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// Alpha is dropped.
TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString ColorToIdent(TColor color) {
    // The first entry with an equal value wins, so a value listed twice is written under its
    // earlier name.
    for (const auto& n : kNames)
        if (n.color == color) return QString::fromLatin1(n.name);
    return {};
}

std::optional<TColor> IdentToColor(const QString& name) {
    for (const auto& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.color;
    return std::nullopt;
}

QString ColorToString(TColor color) {
    QString n = ColorToIdent(color);
    if (!n.isEmpty()) return n;
    // Unnamed values are written as "$" plus eight uppercase hex digits, so 0xFF8000 becomes
    // "$00FF8000".
    return QLatin1String("$") + QString::number(uint32_t(color), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

std::optional<TColor> StringToColor(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Names are tried before numbers.
    if (auto c = IdentToColor(t)) return c;
    bool ok = false;
    qint64 v = 0;
    // Three numeric forms are accepted: "$" hex, "0x" or "0X" hex, or plain decimal.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Signed 32-bit negatives are allowed: "-1" converts to 0xFFFFFFFF. Anything outside
    // -2^31..2^32-1, or unparsable text, gives no colour.
    if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX)) return std::nullopt;
    return TColorOf(uint32_t(v));
}

int RoundPixels(double v) {
    // NaN would make the clamp and int conversion meaningless, so it maps to 0.
    if (std::isnan(v)) return 0;
    // nearbyint uses the current rounding mode, round-half-to-even by default, so 2.5 gives 2.
    // Clamping to ±CanvasFarPixels keeps the int conversion in range.
    return int(std::clamp<double>(std::nearbyint(v), -CanvasFarPixels, CanvasFarPixels));
}

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom));
    // Disjoint or touching rectangles give an empty overlap, which is returned as a default TRect.
    if (r.IsEmpty()) return TRect();
    return r;
}

TRect UnionRect(const TRect& a, const TRect& b) {
    // Empty rectangles are ignored, and two empty ones give a default TRect.
    if (a.IsEmpty()) return b.IsEmpty() ? TRect() : b;
    if (b.IsEmpty()) return a;
    return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom));
}
