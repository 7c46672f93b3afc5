// Free routines of the instrument kit: colour arithmetic, text drawing and measuring (rotated
// text included), gradient fills, border and focus frames, orientation-aware geometry, key state,
// owner-form lookup, decimal digits, date-time spans and paper sizes. They keep no state.
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

#include <QString>
#include <cstdint>
#include <utility>

class IComponent;
class QTabWidget;
class QWidget;

// ---- colour

// The three low bytes of color taken as they are (no system-colour translation); each divided by
// divisor when it is above 0, else multiplied by -divisor; clamped to 0..255.
TColor ScaleColor(TColor color, int divisor);
// color resolved to RGB, each component moved by amount (up when lighten), clamped.
TColor ShiftColor(TColor color, int amount, bool lighten);
inline TColor LightenColor(TColor color) { return ShiftColor(color, 32, true); }
inline TColor DarkenColor(TColor color) { return ShiftColor(color, 64, false); }

// ---- text

// The DT_ flags of a set of the kit's text-format flags (IK_TF_*).
unsigned IkTextFlagsToDrawText(unsigned flags);
// Draws text in rect with the kit's flags; returns the text height (with IK_TF_CALCRECT the rect
// is updated and nothing is drawn). Disabled text on a background that is not black is drawn
// embossed (a light copy one pixel down-right, then a darker copy).
int DrawTextWithFlags(TCanvas* canvas, const QString& text, TRect& rect, unsigned flags, bool enabled,
                      TColor backGroundColor);
// Draws text rotated by 0, 90, 180 or 270 degrees (rotation 0..3) around the centre of rect;
// alignment 0 centre, 1 left, 2 right (for rotation 0). textRect receives the text's box; other
// rotations draw nothing and leave textRect unchanged.
void DrawRotatedText(TCanvas* canvas, const QString& text, const TRect& rect, int rotation, int alignment,
                     bool enabled, TColor backGroundColor, TRect& textRect);
// The next line of text from lineStart: CR LF, CR and LF each end a line, a NUL ends the text.
// Returns false (and an empty line) at the end.
bool NextTextLine(const QString& text, int& lineStart, QString& line);
int MaxLineWidth(TCanvas* canvas, const QString& text);
int TextBlockHeight(TCanvas* canvas, const QString& text);
int WrappedTextHeight(TCanvas* canvas, const QString& text, int width);

// ---- frames and fills

void DrawFocusRectangle(TCanvas* canvas, const TRect& rect);
// style 0 sunken edge, 1 raised edge, 2 a polygon outlined in clBtnShadow and filled with the
// canvas brush; other values draw nothing.
void DrawBorderFrame(TCanvas* canvas, const TRect& rect, int style);
void GradientFill(TCanvas* canvas, const TRect& rect, TIkFillDirection direction, TColor startColor,
                  TColor stopColor);

// ---- geometry

TRect RectFromCorners(int x1, int y1, int x2, int y2);
inline TPoint OrientPoint(bool swap, int a, int b) { return swap ? TPoint(b, a) : TPoint(a, b); }
inline TRect OrientRect(bool swap, int a, int b, int c, int d) {
    return swap ? RectFromCorners(b, a, d, c) : RectFromCorners(a, b, c, d);
}
inline void SwapIntegers(int& a, int& b) { std::swap(a, b); }
using TIkDoublePair = std::pair<double, double>;
inline void MakeDoublePair(TIkDoublePair& pair, double a, double b) { pair = {a, b}; }

// ---- keys, forms and pages

bool IsShiftKeyDown();
bool IsControlKeyDown();
// The first form up the owner chain from component's owner; failing that the last control met
// on the way; nullptr when there is neither.
QWidget* GetOwnerForm(IComponent* component);
void FocusControlWindow(QWidget* control);
void SetActivePageIndex(QTabWidget* pages, int index);
int GetActivePageIndex(QTabWidget* pages);

// ---- numbers and time

int GetDecimalDigits(int precision, TIkPrecisionStyle style, double a, double b);
// Spans of time given as days (a date-time difference). Results that do not fit 32 bits give
// 2147483647 (10000 for minutes).
int32_t DateTimeToMilliseconds(double span);
int32_t DateTimeToSeconds(double span);
int32_t DateTimeToMinutes(double span);
int32_t DateTimeToHours(double span);
inline double MillimetresToInches(double mm) { return mm / 10 / 2.54; }

// ---- printing

// The sheet size in inches of a paper-size code (1..68); unknown codes give 8.5 x 11.
void GetPaperSizeInches(int paperCode, double& width, double& height);
// The paper size in inches of the installed print target (PrintTarget(); landscape swaps them).
// Throws EIkError "Could not initialize printer DeviceMode Structure" when there is no printer.
void GetPrinterPaperSizeInches(double& width, double& height);
