// The common layer of the panel kit: the frame vocabulary, the one-pixel frame painters, bevels,
// 3D edges and the kit's frame styles, the border painter of panels and labels, the drop-down
// arrow, a few text routines and the shared blink timer of the labels.
#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

#include "kits/panels/PkColors.h"
#include "kits/panels/PkCommonEnums.h"
#include "kits/panels/PkTypes.h"

class TControl;
class TFont;

namespace PkCommon {

enum TBlinkState { bsOn, bsOff };

// The blink messages of the shared blink timer (control-message base 0xB000 + 1000 and 1001).
inline constexpr unsigned CM_BLINK_QUERY = 0xB3E8;
inline constexpr unsigned CM_BLINK_TOGGLE = 0xB3E9;

// ---- frame routines: each returns the rectangle left inside what it painted ----
TRect PaintSideLines(TCanvas* canvas, TRect r, TColor upperLeft, TColor lowerRight, TSides sides);
TRect PaintBevelRings(TCanvas* canvas, TRect r, TColor upperLeft, TColor lowerRight, int width, TSides sides);
TRect PaintEdge3D(TCanvas* canvas, TRect r, bool lowered, TSides sides = AllSides);
TRect PaintButtonEdgeSides(TCanvas* canvas, TRect r, bool down, TSides sides);
TRect PaintButtonEdge(TCanvas* canvas, TRect r, bool down);
TRect PaintColorButtonEdgeSides(TCanvas* canvas, TRect r, TColor face, bool down, TSides sides);
TRect PaintColorButtonEdge(TCanvas* canvas, TRect r, TColor face, bool down);
TRect PaintFrameStyleSides(TCanvas* canvas, TRect r, TFrameStyle style, TSides sides);
TRect PaintFrameStyle(TCanvas* canvas, TRect r, TFrameStyle style);
TRect PaintColorFrameStyleSides(TCanvas* canvas, TRect r, TColor face, TFrameStyle style, TSides sides);
TRect PaintColorFrameStyle(TCanvas* canvas, TRect r, TColor face, TFrameStyle style);
TRect PaintOutline(TCanvas* canvas, TRect r, TColor color);
TRect PaintDottedOutline(TCanvas* canvas, TRect r);
TRect PaintRoundedSideLines(TCanvas* canvas, TRect r, TColor color, TSides sides);

// The border properties that panels and labels publish (BorderOuter, BorderInner, BorderWidth,
// BorderSides, BevelWidth, BorderColor, BorderHighlight, BorderShadow, FlatColor,
// FlatColorAdjustment), with the labels' defaults.
struct TBorderProperties {
    TFrameStyleEx Outer = fsNone;
    TFrameStyleEx Inner = fsNone;
    int BorderWidth = 0;
    TSides Sides = AllSides;
    int BevelWidth = 1;
    TColor BorderColor = clBtnFace;
    TColor BorderHighlight = clBtnHighlight;
    TColor BorderShadow = clBtnShadow;
    TColor FlatColor = clBtnShadow;
    int FlatColorAdjustment = 30;

    // The rectangle inside the two frame styles on the bordered sides, and inside the border
    // width on every side when includeBorderWidth.
    TRect Shrink(TRect r, bool includeBorderWidth) const;
};

// What the border painter needs: the border properties and the colours around them.
struct TBorderParams : TBorderProperties {
    TColor ControlColor = clBtnFace;
    TColor ParentColor = clBtnFace;
    bool Transparent = false;
    bool RoundedInnerCorners = false;
};
// The border of a control: its border properties, its colour and its parent's (clBtnFace without
// a parent).
TBorderParams BorderParamsOf(const TBorderProperties& border, const TControl& control, bool transparent);
TRect PaintInnerOuterBorders(TCanvas* canvas, TRect r, const TBorderParams& p);
// Pixels a border style takes on one side (BevelWidth for fsStatus and fsPopup).
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth);

void PaintGradientFrameRing(TCanvas* canvas, TRect r, TGradientDirection direction, TColor start, TColor stop);
void PaintDropDownArrow(TCanvas* canvas, TRect r, int style, bool enabled);

// ---- text routines ----
int DrawTextIn(TCanvas* canvas, const QString& text, TRect& r, unsigned flags);
void DrawTextCentered(TCanvas* canvas, const QString& text, const TRect& r);
QString StripAccelerators(const QString& text);
// The accelerator character of a caption ("&File" -> 'F'), or a null character.
QChar AcceleratorOf(const QString& caption);
bool IsAccelerator(QChar ch, const QString& caption);
bool IsTrueTypeFont(const TFont* font);
QChar LastChar(const QString& s);

// Windows version members used by the kit; this platform answers as no Windows version.
enum TWindowsVersion { wvWin95, wvWinNT, wvWin98, wvWinMe, wvWin2000, wvWinXP, wvWin2003, wvWinVista, wvWin7 };
bool IsWindowsVersion(TWindowsVersion v);
bool IsWindowsVersionOrLater(TWindowsVersion v);

// ---- blink list ----
// A control taking part in blinking answers the two blink messages.
class IPkBlinkingControl {
public:
    virtual ~IPkBlinkingControl() = default;
    // CM_BLINK_QUERY: 1 when the control currently blinks.
    virtual int BlinkQuery() = 0;
    // CM_BLINK_TOGGLE with the new phase.
    virtual void BlinkToggle(int phase) = 0;
};

class TPkBlinkingControlsList : public QObject {
    Q_OBJECT
public:
    TPkBlinkingControlsList();
    ~TPkBlinkingControlsList() override;
    void Add(IPkBlinkingControl* control);
    void Remove(IPkBlinkingControl* control);
    virtual int Count() const { return int(FControls.size()); }
    void TimerFired();
    TBlinkState BlinkState() const { return FBlinkState; }
    uint16_t IntervalOff() const { return FIntervalOff; }
    void SetIntervalOff(uint16_t ms) { FIntervalOff = ms; }
    uint16_t IntervalOn() const { return FIntervalOn; }
    void SetIntervalOn(uint16_t ms) { FIntervalOn = ms; }
    QTimer* Timer() { return &FTimer; }

private:
    TBlinkState FBlinkState = bsOff;
    std::vector<IPkBlinkingControl*> FControls;
    QTimer FTimer;
    uint16_t FIntervalOff = 500;
    uint16_t FIntervalOn = 500;
};

extern TPkBlinkingControlsList* BlinkList;
// Frees the list (and its timer) when it has become empty.
void ReleaseBlinkList();

}  // namespace PkCommon
