/*
 * Drawing and conversion helpers shared by the instruments: colour scaling and shifting, text
 * drawing through the kit's IK_TF_ flags mapped to DT_ flags (with an embossed look for disabled
 * text), line splitting and text measuring, three-dimensional frames, gradient fills, owner-form
 * and tab-page lookups, decimal-digit counts, time-span conversions and paper sizes. The text
 * routines funnel into DrawTextWithFlags, which maps the flags and hands the canvas call to
 * DrawMaybeEmbossed. The text measures reuse it with IK_TF_CALCRECT, which always draws plainly.
 * Time spans are taken as days, with the fraction as part of a day.
 */
#include "kits/instruments/base/IkUtils.h"

#include "kits/instruments/base/IkMath.h"
#include "platform/gui/Controls.h"
#include "platform/gui/PrintTarget.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Rounding to the nearest integer, ties to even (the default floating-point rounding mode).
int RoundEven(double v) { return int(std::lrint(v)); }

}  // namespace

// ---- colour

TColor ScaleColor(TColor color, int divisor) {
    // Takes the colour's raw value, whereas ShiftColor first resolves its colour through
    // ColorToRGB.
    const uint32_t c = uint32_t(color);
    // A positive divisor divides each channel, and zero or a negative one multiplies it by its
    // magnitude, then the result is clamped: channel 200 with divisor 2 gives 100, with -2 gives
    // 400 clamped to 255, and with 0 gives 0.
    auto scale = [divisor](int v) { return Clamp255(divisor > 0 ? v / divisor : v * -divisor); };
    return RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

TColor ShiftColor(TColor color, int amount, bool lighten) {
    const uint32_t c = ColorToRGB(color);
    // The same amount is added to or taken from each channel and then clamped: a channel of 250
    // lightened by 10 becomes 255.
    const int d = lighten ? amount : -amount;
    return RGB(Clamp255(GetRValue(c) + d), Clamp255(GetGValue(c) + d), Clamp255(GetBValue(c) + d));
}

// ---- text

unsigned IkTextFlagsToDrawText(unsigned flags) {
    static const struct {
        unsigned ik, dt;
    } map[] = {
        {IK_TF_CENTER, DT_CENTER},         {IK_TF_RIGHT, DT_RIGHT},
        {IK_TF_VCENTER, DT_VCENTER},       {IK_TF_BOTTOM, DT_BOTTOM},
        {IK_TF_WORDBREAK, DT_WORDBREAK},   {IK_TF_SINGLELINE, DT_SINGLELINE},
        {IK_TF_EXPANDTABS, DT_EXPANDTABS}, {IK_TF_NOCLIP, DT_NOCLIP},
        {IK_TF_CALCRECT, DT_CALCRECT},     {IK_TF_END_ELLIPSIS, DT_END_ELLIPSIS},
        {IK_TF_PATH_ELLIPSIS, DT_PATH_ELLIPSIS}, {IK_TF_WORD_ELLIPSIS, DT_WORD_ELLIPSIS},
        {IK_TF_MODIFYSTRING, DT_MODIFYSTRING},
    };
    // Each mapped kit flag adds its DT_ flag; IK_TF_LEFT and IK_TF_TOP have no entry and add
    // nothing.
    unsigned dt = 0;
    for (const auto& m : map)
        if (flags & m.ik) dt |= m.dt;
    // Prefix processing stays off unless it is asked for: without IK_TF_PREFIX, DT_NOPREFIX is
    // added so "&" is drawn as it stands.
    if (!(flags & IK_TF_PREFIX)) dt |= DT_NOPREFIX;
    return dt;
}

namespace {

// Runs draw(rect) plainly or embossed, as DrawTextWithFlags decides.
template <class Draw>
int DrawMaybeEmbossed(TCanvas* canvas, TRect& rect, bool calc, bool enabled, TColor background, Draw draw) {
    // Draws plainly when enabled, when only measuring, or when the background resolves to 0.
    // Otherwise it draws a lighter copy one pixel right and down, then a darker copy in place; it
    // returns the second draw's result and restores the font colour.
    if (enabled || calc || ColorToRGB(background) == 0) return draw(rect);
    const TColor saved = canvas->Font()->Color();
    TRect moved = OffsetRect(rect, 1, 1);
    canvas->Font()->SetColor(ShiftColor(clBtnFace, 64, true));
    draw(moved);
    canvas->Font()->SetColor(ShiftColor(clBtnFace, 32, false));
    const int result = draw(rect);
    canvas->Font()->SetColor(saved);
    return result;
}

}  // namespace

int DrawTextWithFlags(TCanvas* canvas, const QString& text, TRect& rect, unsigned flags, bool enabled,
                      TColor backGroundColor) {
    const unsigned dt = IkTextFlagsToDrawText(flags);
    return DrawMaybeEmbossed(canvas, rect, (flags & IK_TF_CALCRECT) != 0, enabled, backGroundColor,
                             [&](TRect& r) { return canvas->DrawText(text, r, dt); });
}

void DrawRotatedText(TCanvas* canvas, const QString& text, const TRect& rect, int rotation, int alignment,
                     bool enabled, TColor backGroundColor, TRect& textRect) {
    const int w = canvas->TextWidth(text), h = canvas->TextHeight(text);
    // The centre is computed in 64 bits, so adding two large coordinates cannot overflow before
    // the halving.
    const int cx = int(((long long)rect.Left + rect.Right) / 2), cy = int(((long long)rect.Top + rect.Bottom) / 2);
    // Unrotated text goes through DrawTextWithFlags: alignment 1 is left, 2 is right and any other
    // value is centred, and a text without CR is drawn as a single line.
    if (rotation == 0) {
        unsigned flags = IK_TF_VCENTER | IK_TF_NOCLIP;
        flags |= alignment == 1 ? IK_TF_LEFT : alignment == 2 ? IK_TF_RIGHT : IK_TF_CENTER;
        if (!text.contains(QChar('\r'))) flags |= IK_TF_SINGLELINE;
        TRect r = rect;
        DrawTextWithFlags(canvas, text, r, flags, enabled, backGroundColor);
        // textRect is the w by h box centred on rect, whatever the alignment: w=40, h=12 and
        // centre (50,20) give (30,14,70,26).
        textRect = TRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
        return;
    }
    TPoint start;
    // Rotation counts quarter turns. The start point is where the turned text's first corner
    // lands, and textRect swaps width and height for 1 and 3. Any other value draws nothing and
    // leaves textRect as it was.
    switch (rotation) {
        case 1:
            start = TPoint(cx - h / 2, cy + w / 2);
            textRect = TRect(cx - h / 2, cy - w / 2, cx + h / 2, cy + w / 2);
            break;
        case 2:
            start = TPoint(cx + w / 2, cy + h / 2);
            textRect = TRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
            break;
        case 3:
            start = TPoint(cx - h / 2 + h, cy - w / 2);
            textRect = TRect(cx - h / 2, cy - w / 2, cx + h / 2, cy + w / 2);
            break;
        default: return;
    }
    // A single line from the start point in a font turned by the rotation (left + top + single
    // line + no clipping): the canvas's TextOut honours the font's escapement.
    const int savedOrientation = canvas->Font()->Orientation();
    const unsigned savedAlign = canvas->TextAlign();
    // The orientation is set in tenths of a degree, so rotation 1 gives 900.
    canvas->Font()->SetOrientation(rotation * 900);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    TRect r(start.X, start.Y, start.X, start.Y);
    DrawMaybeEmbossed(canvas, r, false, enabled, backGroundColor, [&](TRect& at) {
        canvas->TextOut(at.Left, at.Top, text);
        return h;
    });
    // The alignment and orientation are restored, so later drawing on the canvas is not turned.
    canvas->SetTextAlign(savedAlign);
    canvas->Font()->SetOrientation(savedOrientation);
}

bool NextTextLine(const QString& text, int& lineStart, QString& line) {
    int cursor = lineStart;
    const int n = int(text.size());
    // A NUL character ends the text just as the end of the string does.
    if (cursor >= n || text[cursor] == QChar(0)) {
        line.clear();
        return false;
    }
    while (cursor < n && text[cursor] != QChar(0) && text[cursor] != QChar('\n') && text[cursor] != QChar('\r'))
        ++cursor;
    line = text.mid(lineStart, cursor - lineStart);
    // CR LF, CR alone and LF alone each end one line. "ab\r\ncd" gives "ab", with lineStart moving
    // to 4, then "cd"; LF followed by CR counts as two line ends, and a final line end adds no
    // empty line.
    if (cursor < n && text[cursor] == QChar('\r')) ++cursor;
    if (cursor < n && text[cursor] == QChar('\n')) ++cursor;
    lineStart = cursor;
    return true;
}

int MaxLineWidth(TCanvas* canvas, const QString& text) {
    int result = 0, pos = 0;
    QString line;
    while (NextTextLine(text, pos, line)) result = std::max(result, canvas->TextWidth(line));
    return result;
}

int TextBlockHeight(TCanvas* canvas, const QString& text) {
    TRect r(0, 0, 0, 0);
    // Measures on an empty rectangle with IK_TF_CALCRECT and returns what the canvas's DrawText
    // gives back.
    return DrawTextWithFlags(canvas, text, r, IK_TF_NOCLIP | IK_TF_CALCRECT, true, clBtnFace);
}

int WrappedTextHeight(TCanvas* canvas, const QString& text, int width) {
    // Drawn above the canvas, where nothing shows; only the height is wanted.
    TRect r(0, -800, width, -100);
    // Word breaks happen within width, so the result depends on that width.
    return DrawTextWithFlags(canvas, text, r, IK_TF_LEFT | IK_TF_TOP | IK_TF_WORDBREAK, true, clBtnFace);
}

// ---- frames and fills

void DrawFocusRectangle(TCanvas* canvas, const TRect& rect) { canvas->DrawFocusRect(rect); }

namespace {

// One ring of a three-dimensional edge: topLeft on the left and top sides, bottomRight on the
// right and bottom sides (which take the corners they share).
void EdgeRing(TCanvas* canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    // An empty rectangle draws no ring.
    if (r.IsEmpty()) return;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(topLeft);
    canvas->Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right - 1, r.Top}});
    canvas->Pen()->SetColor(bottomRight);
    // The bottom line runs to Left - 1, so it reaches the left column that the first polyline
    // started from.
    canvas->Polyline({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left - 1, r.Bottom - 1}});
}

}  // namespace

void DrawBorderFrame(TCanvas* canvas, const TRect& rect, int style) {
    switch (style) {
        case 0:  // sunken edge
            EdgeRing(canvas, rect, clBtnShadow, clBtnHighlight);
            EdgeRing(canvas, InflateRect(rect, -1, -1), cl3DDkShadow, cl3DLight);
            break;
        case 1:  // raised edge
            EdgeRing(canvas, rect, cl3DLight, cl3DDkShadow);
            EdgeRing(canvas, InflateRect(rect, -1, -1), clBtnHighlight, clBtnShadow);
            break;
        // Style 2 is a single outline in the shadow colour drawn as a polygon; any other style
        // draws nothing.
        case 2:
            canvas->Pen()->SetStyle(psSolid);
            canvas->Pen()->SetColor(clBtnShadow);
            canvas->Polygon({{rect.Left, rect.Top},
                             {rect.Right - 1, rect.Top},
                             {rect.Right - 1, rect.Bottom - 1},
                             {rect.Left, rect.Bottom - 1}});
            break;
        default: break;
    }
}

void GradientFill(TCanvas* canvas, const TRect& rect, TIkFillDirection direction, TColor startColor,
                  TColor stopColor) {
    // With a clear brush, the rectangle and ellipse rings are drawn as outlines and do not cover
    // the rings drawn before them.
    canvas->Brush()->SetStyle(bsClear);
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    // The diagonal and ring counts use Right and Bottom, not width and height. For rect
    // (0,0,100,50), m is 100, so the diagonals draw 199 lines, the rectangles 34 and the circles
    // 13.
    const int m = std::max(rect.Right, rect.Bottom);
    int count = 0, penWidth = 1;
    bool reversed = false;
    switch (direction) {
        case ifdTopBottom: count = h - 1; break;
        case ifdBottomTop: count = h - 1; reversed = true; break;
        case ifdLeftRight: count = w - 1; break;
        case ifdRightLeft: count = w - 1; reversed = true; break;
        case ifdTopLeftBottomRight: count = 2 * (m - 1); break;
        case ifdBottomRightTopLeft: count = 2 * (m - 1); reversed = true; break;
        case ifdBottomLeftTopRight: count = 2 * (m - 1); break;
        case ifdTopRightBottomLeft: count = 2 * (m - 1); reversed = true; break;
        case ifdRectangleOut: count = (m - 1) / 3; penWidth = 2; break;
        case ifdRectangleIn: count = (m - 1) / 3; penWidth = 2; reversed = true; break;
        case ifdCircleOut: count = (m - 1) / 8; penWidth = 16; break;
        case ifdCircleIn: count = (m - 1) / 8; penWidth = 16; reversed = true; break;
    }
    uint32_t from = uint32_t(startColor), to = uint32_t(stopColor);
    // A reversed direction swaps the start and stop colours and then draws the same shapes as its
    // partner.
    if (reversed) std::swap(from, to);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(penWidth);
    const double cxr = (rect.Right - 1) / 2.0, cyr = (rect.Bottom - 1) / 2.0;
    for (int i = 0; i <= count; ++i) {
        // t runs from 0 to 1 over count steps, and a count of 0 draws one shape in the start
        // colour. Ties round to even, so mixing 0 and 255 at t=0.5 gives 128.
        const double t = count == 0 ? 0.0 : double(i) / count;
        auto mix = [t](int a, int b) { return RoundEven((1 - t) * a + t * b); };
        canvas->Pen()->SetColor(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                    mix(GetBValue(from), GetBValue(to))));
        switch (direction) {
            case ifdTopBottom:
            case ifdBottomTop:
                canvas->MoveTo(rect.Left, rect.Top + i);
                canvas->LineTo(rect.Right, rect.Top + i);
                break;
            case ifdLeftRight:
            case ifdRightLeft:
                canvas->MoveTo(rect.Left + i, rect.Top);
                canvas->LineTo(rect.Left + i, rect.Bottom);
                break;
            case ifdTopLeftBottomRight:
            case ifdBottomRightTopLeft:
                // The end points move from 0 to 2*(Right-1) and 2*(Bottom-1) as t grows; at t=0.5
                // the line runs from (Right-2, 0) to (-1, Bottom-1).
                canvas->MoveTo(RoundEven(2 * t * (rect.Right - 1)) - 1, 0);
                canvas->LineTo(-1, RoundEven(2 * t * (rect.Bottom - 1)));
                break;
            case ifdBottomLeftTopRight:
            case ifdTopRightBottomLeft:
                canvas->MoveTo(0, (rect.Bottom - 1) - RoundEven(2 * t * (rect.Bottom - 1)));
                canvas->LineTo(RoundEven(2 * t * (rect.Right - 1)), rect.Bottom - 1);
                break;
            case ifdRectangleOut:
            case ifdRectangleIn: {
                // The rectangles grow from the centre (cxr, cyr) to the full size as t goes from 0
                // to 1.
                const double hx = t * (rect.Right - 1) / 2, hy = t * (rect.Bottom - 1) / 2;
                canvas->Rectangle(RoundEven(cxr - hx), RoundEven(cyr - hy), RoundEven(cxr + hx), RoundEven(cyr + hy));
                break;
            }
            case ifdCircleOut:
            case ifdCircleIn: {
                // The factor 1.414 lets the last ellipse grow to about √2 times the rectangle, so
                // it reaches past the corners.
                const double hx = 1.414 * t * (rect.Right - 1) / 2, hy = 1.414 * t * (rect.Bottom - 1) / 2;
                canvas->Ellipse(RoundEven(cxr - hx), RoundEven(cyr - hy), RoundEven(cxr + hx), RoundEven(cyr + hy));
                break;
            }
        }
    }
    canvas->Pen()->SetWidth(1);
    // The centre pixel is set to the start colour for ifdRectangleOut and to the stop colour for
    // ifdRectangleIn.
    if (direction == ifdRectangleOut && count >= 0)
        canvas->SetPixel(rect.Left + w / 2 - 1, rect.Top + h / 2 - 1, startColor);
    else if (direction == ifdRectangleIn && count >= 0)
        canvas->SetPixel(rect.Left + w / 2 - 1, rect.Top + h / 2 - 1, stopColor);
}

// ---- geometry

TRect RectFromCorners(int x1, int y1, int x2, int y2) {
    // Orders the corners: (10,5,2,8) gives (2,5,10,8).
    return TRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// ---- keys, forms and pages

bool IsShiftKeyDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
bool IsControlKeyDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

QWidget* GetOwnerForm(IComponent* component) {
    QWidget* lastControl = nullptr;
    // The search starts at the component's owner, not the component itself. It returns the first
    // TForm; if there is none, the last TControl found on the way up; otherwise nullptr.
    for (IComponent* c = component ? component->Owner() : nullptr; c; c = c->Owner()) {
        QObject* o = c->asObject();
        if (auto* form = qobject_cast<TForm*>(o)) return form;
        if (auto* control = qobject_cast<TControl*>(o)) lastControl = control;
    }
    return lastControl;
}

void FocusControlWindow(QWidget* control) {
    if (control) control->setFocus(Qt::OtherFocusReason);
}

void SetActivePageIndex(QTabWidget* pages, int index) {
    // An index outside the pages is ignored, and the current page stays.
    if (pages && index >= 0 && index < pages->count()) pages->setCurrentIndex(index);
}

int GetActivePageIndex(QTabWidget* pages) { return pages ? pages->currentIndex() : -1; }

// ---- numbers and time

int GetDecimalDigits(int precision, TIkPrecisionStyle style, double a, double b) {
    // Fixed decimals return precision unchanged. Significant digits give precision minus the
    // integer digits of the span, plus one when the span is below 1. For example, precision 4 with
    // a truncated ikLog10(span) of 2 gives 4-3 = 1 digit; a span of 0 gives 1, and negative counts
    // become 0.
    if (style == ipsFixedDecimalPoints) return precision;
    if (style != ipsSignificantDigits || precision <= 0) return 0;
    const double span = std::fabs(a - b);
    int d = 0;
    if (span != 0) d = precision - (int(std::trunc(double(ikLog10(span)))) + 1);
    if (span < 1) ++d;
    return std::max(d, 0);
}

namespace {

struct SpanParts {
    int64_t days, h, m, s, ms;
};

SpanParts SplitSpan(double span) {
    // Whole days are truncated toward zero, and the 1e-15 nudge counts 0.9999999999999999 as 1
    // day. The fraction is taken as an absolute value, so -1.25 splits into -1 day and 6 hours.
    const double days = std::trunc(span + 1e-15);
    const double frac = std::fabs(span - days);
    // The fraction is rounded to milliseconds: 0.5 day gives 43200000 ms, which is 12 hours.
    int64_t total = std::llround(frac * 86400000.0);
    SpanParts p{int64_t(days), 0, 0, 0, 0};
    p.h = total / 3600000;
    total %= 3600000;
    p.m = total / 60000;
    total %= 60000;
    p.s = total / 1000;
    p.ms = total % 1000;
    return p;
}

// The 32-bit result the routines have always given (the sum taken modulo 2^32), computed without
// signed overflow; a negative outcome stands for an overflow.
int32_t Fit32(int64_t value, int32_t overflowValue) {
    // The low 32 bits are kept through unsigned casts, so 3000000000 reads as a negative int32 and
    // returns overflowValue, as any negative total does; -1.25 days in hours (-24+6) therefore
    // gives 2147483647.
    const auto r = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    return r < 0 ? overflowValue : r;
}

// Non-finite spans, or spans of magnitude 1e15 or more, return the overflow value at once, which
// keeps the 64-bit sums in range.
bool SpanUsable(double span) { return std::isfinite(span) && std::fabs(span) < 1e15; }

}  // namespace

int32_t DateTimeToMilliseconds(double span) {
    if (!SpanUsable(span)) return 2147483647;
    const SpanParts p = SplitSpan(span);
    // 1.5 days gives 86400000 + 12*3600000 = 129600000.
    return Fit32(p.days * 86400000 + p.h * 3600000 + p.m * 60000 + p.s * 1000 + p.ms, 2147483647);
}

int32_t DateTimeToSeconds(double span) {
    if (!SpanUsable(span)) return 2147483647;
    const SpanParts p = SplitSpan(span);
    return Fit32(p.days * 86400 + p.h * 3600 + p.m * 60 + p.s, 2147483647);
}

int32_t DateTimeToMinutes(double span) {
    // Minutes use 10000 as their overflow value, unlike the other three conversions.
    if (!SpanUsable(span)) return 10000;
    const SpanParts p = SplitSpan(span);
    return Fit32(p.days * 1440 + p.h * 60 + p.m, 10000);
}

int32_t DateTimeToHours(double span) {
    if (!SpanUsable(span)) return 2147483647;
    const SpanParts p = SplitSpan(span);
    return Fit32(p.days * 24 + p.h, 2147483647);
}

// ---- printing

namespace {

struct PaperSize {
    double w, h;
    bool mm;
};

// Sheet sizes of the paper-size codes 1..68 (0 entries: reserved codes).
constexpr PaperSize kPaper[69] = {
    {0, 0, false},                                                          // 0
    {8.5, 11, false},     {8.5, 11, false},    {11, 17, false},     {17, 11, false},     // 1-4
    {8.5, 14, false},     {5.5, 8.5, false},   {7.25, 10.5, false}, {297, 420, true},    // 5-8
    {210, 297, true},     {210, 297, true},    {148, 210, true},    {250, 354, true},    // 9-12
    {182, 257, true},     {8.5, 13, false},    {215, 275, true},    {10, 14, false},     // 13-16
    {11, 17, false},      {8.5, 11, false},    {3.875, 8.875, false}, {4.125, 9.5, false},  // 17-20
    {4.5, 10.375, false}, {4.75, 11, false},   {5, 11.5, false},    {17, 22, false},     // 21-24
    {22, 34, false},      {34, 44, false},     {110, 220, true},    {162, 229, true},    // 25-28
    {324, 458, true},     {229, 324, true},    {114, 162, true},    {114, 229, true},    // 29-32
    {250, 353, true},     {176, 250, true},    {176, 125, true},    {110, 230, true},    // 33-36
    {3.875, 7.5, false},  {3.625, 6.5, false}, {14.875, 11, false}, {8.5, 12, false},    // 37-40
    {8.5, 13, false},     {250, 353, true},    {100, 148, true},    {9, 11, false},      // 41-44
    {10, 11, false},      {15, 11, false},     {220, 220, true},    {0, 0, false},       // 45-48
    {0, 0, false},        {9.5, 12, false},    {9.5, 15, false},    {11.69, 18, false},  // 49-52
    {9.27, 12.69, false}, {8.5, 11, false},    {210, 297, true},    {9.5, 12, false},    // 53-56
    {227, 356, true},     {305, 487, true},    {8.5, 12.69, false}, {210, 330, true},    // 57-60
    {148, 210, true},     {182, 257, true},    {322, 445, true},    {174, 235, true},    // 61-64
    {201, 276, true},     {420, 594, true},    {297, 420, true},    {322, 445, true},    // 65-68
};

}  // namespace

void GetPaperSizeInches(int paperCode, double& width, double& height) {
    width = 8.5;
    height = 11;
    // Codes outside 1..68, and reserved codes with a zero width, leave the default of 8.5 by 11.
    if (paperCode < 1 || paperCode > 68) return;
    const PaperSize& p = kPaper[paperCode];
    if (p.w == 0) return;
    // Entries flagged as millimetres are converted through MillimetresToInches; the others are
    // already in inches.
    width = p.mm ? MillimetresToInches(p.w) : p.w;
    height = p.mm ? MillimetresToInches(p.h) : p.h;
}

void GetPrinterPaperSizeInches(double& width, double& height) {
    const IPrintTarget& target = PrintTarget();
    // Without a printer on the print target this throws, and width and height are left unchanged.
    if (!target.HasPrinter()) throw EIkError("Could not initialize printer DeviceMode Structure");
    // The target gives the sheet as it lies: landscape already exchanges the two.
    const QSizeF size = target.PaperSizeInches();
    width = size.width();
    height = size.height();
}
