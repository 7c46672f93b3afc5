// The line plot's channel (TIkPlotChannel): a series whose X values run one way, typically time.
// Because its X values are ordered it draws only the points in the X axis's range, found by
// bisection; it checks the order of new X values, adds points stamped with the local time or the
// elapsed time, interpolates Y at any X for data cursors, and takes time-stamped OPC data. Its
// trace has several styles (fast trace, curves, steps, digital) and it can add a fill, bars and
// high-low bars.
#pragma once

#include "kits/instruments/base/IkMath.h"
#include "kits/instruments/base/IkOpc.h"
#include "kits/instruments/base/IkSupport.h"
#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotChannelOpc.h"

namespace IkPlotLineChannelEnums {
// Registers the namespace with Qt's meta-object system. Q_ENUM_NS needs it, and it lets the
// enum-typed Q_PROPERTY declarations below be read and written by enumerator name, as the
// "default:" class infos spell them.
Q_NAMESPACE
enum TIkPlotInterpolationStyle { ipistStraightLine, ipistCubicSpline, ipistPolynomial, ipistRational,
                                 ipistDifferential, ipistDifferentialTerminated };
Q_ENUM_NS(TIkPlotInterpolationStyle)
enum TIkPlotDigitalReferenceStyle { ipdrScale, ipdrPercent };
Q_ENUM_NS(TIkPlotDigitalReferenceStyle)
enum TIkPlotHighLowStyle { iphlsOpenClose, iphlsCandleStick };
Q_ENUM_NS(TIkPlotHighLowStyle)
enum TIkOPCXValueSourceStyle { iopcxvsOPCServerTimeStamp, iopcxvsSystemTimeStamp, iopcxvsElapsedTime,
                               iopcxvsElapsedSeconds, iopcxvsOPCItem };
Q_ENUM_NS(TIkOPCXValueSourceStyle)
}  // namespace IkPlotLineChannelEnums
using namespace IkPlotLineChannelEnums;

// The curve value of one pixel column (Null: none computed).
struct TIkPlotPixelPoint {
    // Stays true until the column gets a value; DrawCurveRun calls SetPixelPoint once for each
    // pixel column it samples.
    bool Null = true;
    int XPixel = 0;
    // The curve's Y at that column in axis units, not pixels: DrawCurveRun passes the value its
    // evaluator returned.
    double YValue = 0;
};

// Inherits from both the channel base and TIkPlotChannelOPC. The OPC accessors below reach the
// main item through Item(0), and the paint entry is Draw, which layers fill, bars, trace, markers
// and high-low bars in that order.
class TIkPlotChannel : public TIkPlotChannelCustom, public TIkPlotChannelOPC {
    Q_OBJECT
    Q_PROPERTY(bool FastDrawEnabled READ FastDrawEnabled WRITE SetFastDrawEnabled)
    Q_PROPERTY(bool AllowOutOfOrderXValues READ AllowOutOfOrderXValues WRITE SetAllowOutOfOrderXValues)
    Q_PROPERTY(bool DrawOutOfOrderXValues READ DrawOutOfOrderXValues WRITE SetDrawOutOfOrderXValues)
    Q_PROPERTY(bool ResetStartTimeOnFirstDataPoint READ ResetStartTimeOnFirstDataPoint WRITE
                   SetResetStartTimeOnFirstDataPoint)
    Q_PROPERTY(IkPlotLineChannelEnums::TIkPlotInterpolationStyle InterpolationStyle READ InterpolationStyle WRITE
                   SetInterpolationStyle)
    Q_PROPERTY(QString OPCGroupName READ OPCGroupName WRITE SetOPCGroupName)
    Q_PROPERTY(QString OPCComputerName READ OPCComputerName WRITE SetOPCComputerName)
    Q_PROPERTY(QString OPCServerName READ OPCServerName WRITE SetOPCServerName)
    Q_PROPERTY(QString OPCItemName READ OPCItemName WRITE SetOPCItemName)
    Q_PROPERTY(QString OPCItem2Name READ OPCItem2Name WRITE SetOPCItem2Name)
    Q_PROPERTY(int OPCUpdateRate READ OPCUpdateRate WRITE SetOPCUpdateRate)
    Q_PROPERTY(double OPCScalar READ OPCScalar WRITE SetOPCScalar)
    Q_PROPERTY(double OPCOffset READ OPCOffset WRITE SetOPCOffset)
    Q_PROPERTY(double OPCScalar2 READ OPCScalar2 WRITE SetOPCScalar2)
    Q_PROPERTY(double OPCOffset2 READ OPCOffset2 WRITE SetOPCOffset2)
    Q_PROPERTY(bool OPCAutoConnect READ OPCAutoConnect WRITE SetOPCAutoConnect)
    Q_PROPERTY(IkPlotLineChannelEnums::TIkOPCXValueSourceStyle OPCXValueSource READ OPCXValueSource WRITE
                   SetOPCXValueSource)
    Q_PROPERTY(bool FillEnabled READ FillEnabled WRITE SetFillEnabled)
    Q_PROPERTY(double FillReference READ FillReference WRITE SetFillReference)
    Q_PROPERTY(GfxEnums::TBrushStyle FillStyle READ FillStyle WRITE SetFillStyle)
    Q_PROPERTY(TColor FillColor READ FillColor WRITE SetFillColor)
    Q_PROPERTY(bool FillUseChannelColor READ FillUseChannelColor WRITE SetFillUseChannelColor)
    Q_PROPERTY(bool DigitalEnabled READ DigitalEnabled WRITE SetDigitalEnabled)
    Q_PROPERTY(IkPlotLineChannelEnums::TIkPlotDigitalReferenceStyle DigitalReferenceStyle READ DigitalReferenceStyle
                   WRITE SetDigitalReferenceStyle)
    Q_PROPERTY(double DigitalReferenceLow READ DigitalReferenceLow WRITE SetDigitalReferenceLow)
    Q_PROPERTY(double DigitalReferenceHigh READ DigitalReferenceHigh WRITE SetDigitalReferenceHigh)
    Q_PROPERTY(bool HighLowEnabled READ HighLowEnabled WRITE SetHighLowEnabled)
    Q_PROPERTY(IkPlotLineChannelEnums::TIkPlotHighLowStyle HighLowStyle READ HighLowStyle WRITE SetHighLowStyle)
    Q_PROPERTY(TColor HighLowBarColor READ HighLowBarColor WRITE SetHighLowBarColor)
    Q_PROPERTY(double HighLowBarWidth READ HighLowBarWidth WRITE SetHighLowBarWidth)
    Q_PROPERTY(bool HighLowOpenShow READ HighLowOpenShow WRITE SetHighLowOpenShow)
    Q_PROPERTY(TColor HighLowOpenColor READ HighLowOpenColor WRITE SetHighLowOpenColor)
    Q_PROPERTY(double HighLowOpenWidth READ HighLowOpenWidth WRITE SetHighLowOpenWidth)
    Q_PROPERTY(double HighLowOpenHeight READ HighLowOpenHeight WRITE SetHighLowOpenHeight)
    Q_PROPERTY(bool HighLowCloseShow READ HighLowCloseShow WRITE SetHighLowCloseShow)
    Q_PROPERTY(TColor HighLowCloseColor READ HighLowCloseColor WRITE SetHighLowCloseColor)
    Q_PROPERTY(double HighLowCloseWidth READ HighLowCloseWidth WRITE SetHighLowCloseWidth)
    Q_PROPERTY(double HighLowCloseHeight READ HighLowCloseHeight WRITE SetHighLowCloseHeight)
    Q_PROPERTY(TColor HighLowShadowColor READ HighLowShadowColor WRITE SetHighLowShadowColor)
    Q_PROPERTY(TColor HighLowBullishColor READ HighLowBullishColor WRITE SetHighLowBullishColor)
    Q_PROPERTY(TColor HighLowBearishColor READ HighLowBearishColor WRITE SetHighLowBearishColor)
    Q_PROPERTY(bool BarEnabled READ BarEnabled WRITE SetBarEnabled)
    Q_PROPERTY(bool BarPenUseChannelColor READ BarPenUseChannelColor WRITE SetBarPenUseChannelColor)
    Q_PROPERTY(bool BarBrushUseChannelColor READ BarBrushUseChannelColor WRITE SetBarBrushUseChannelColor)
    Q_PROPERTY(double BarReference READ BarReference WRITE SetBarReference)
    Q_PROPERTY(double BarWidth READ BarWidth WRITE SetBarWidth)
    Q_PROPERTY(TColor BarPenColor READ BarPenColor WRITE SetBarPenColor)
    Q_PROPERTY(int BarPenWidth READ BarPenWidth WRITE SetBarPenWidth)
    Q_PROPERTY(GfxEnums::TPenStyle BarPenStyle READ BarPenStyle WRITE SetBarPenStyle)
    Q_PROPERTY(TColor BarBrushColor READ BarBrushColor WRITE SetBarBrushColor)
    Q_PROPERTY(GfxEnums::TBrushStyle BarBrushStyle READ BarBrushStyle WRITE SetBarBrushStyle)
    Q_CLASSINFO("default:FastDrawEnabled", "True")
    Q_CLASSINFO("default:AllowOutOfOrderXValues", "True")
    Q_CLASSINFO("default:DrawOutOfOrderXValues", "False")
    Q_CLASSINFO("default:ResetStartTimeOnFirstDataPoint", "False")
    Q_CLASSINFO("default:InterpolationStyle", "ipistStraightLine")
    Q_CLASSINFO("default:OPCUpdateRate", "500")
    Q_CLASSINFO("default:OPCAutoConnect", "True")
    Q_CLASSINFO("default:OPCXValueSource", "iopcxvsOPCServerTimeStamp")
    Q_CLASSINFO("default:FillEnabled", "False")
    Q_CLASSINFO("default:FillStyle", "bsSolid")
    Q_CLASSINFO("default:FillColor", "0")
    Q_CLASSINFO("default:FillUseChannelColor", "True")
    Q_CLASSINFO("default:DigitalEnabled", "False")
    Q_CLASSINFO("default:DigitalReferenceStyle", "ipdrScale")
    Q_CLASSINFO("default:HighLowEnabled", "False")
    Q_CLASSINFO("default:HighLowStyle", "iphlsOpenClose")
    // The declared defaults are the starting values, so a saved colour reads back as it was.
    Q_CLASSINFO("default:HighLowBarColor", "16776960")
    Q_CLASSINFO("default:HighLowOpenShow", "True")
    Q_CLASSINFO("default:HighLowOpenColor", "65280")
    Q_CLASSINFO("default:HighLowCloseShow", "True")
    Q_CLASSINFO("default:HighLowCloseColor", "255")
    Q_CLASSINFO("default:HighLowShadowColor", "8421504")
    Q_CLASSINFO("default:HighLowBullishColor", "16777215")
    Q_CLASSINFO("default:HighLowBearishColor", "8421504")
    Q_CLASSINFO("default:BarEnabled", "False")
    Q_CLASSINFO("default:BarPenUseChannelColor", "True")
    Q_CLASSINFO("default:BarBrushUseChannelColor", "True")
    Q_CLASSINFO("default:BarPenColor", "255")
    Q_CLASSINFO("default:BarPenWidth", "0")
    Q_CLASSINFO("default:BarPenStyle", "psSolid")
    Q_CLASSINFO("default:BarBrushColor", "255")
    Q_CLASSINFO("default:BarBrushStyle", "bsSolid")
public:
    TIkPlotChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                   const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotChannel() override;

    // ---- general properties
    bool FastDrawEnabled() const { return fastDrawEnabled_; }
    // With this off, a straight-line, non-digital trace is drawn by the base class's DrawTrace
    // instead of the per-pixel-column fast trace.
    void SetFastDrawEnabled(bool v) { SetAndChange(fastDrawEnabled_, v); }
    bool AllowOutOfOrderXValues() const { return allowOutOfOrder_; }
    // Set by plain assignment rather than through SetAndChange, so changing it alone raises no
    // change notification; the same holds for ResetStartTimeOnFirstDataPoint.
    void SetAllowOutOfOrderXValues(bool v) { allowOutOfOrder_ = v; }
    bool DrawOutOfOrderXValues() const { return drawOutOfOrder_; }
    void SetDrawOutOfOrderXValues(bool v) { SetAndChange(drawOutOfOrder_, v); }
    bool ResetStartTimeOnFirstDataPoint() const { return resetStartTime_; }
    void SetResetStartTimeOnFirstDataPoint(bool v) { resetStartTime_ = v; }
    TIkPlotInterpolationStyle InterpolationStyle() const { return interpolationStyle_; }
    void SetInterpolationStyle(TIkPlotInterpolationStyle v) { SetAndChange(interpolationStyle_, v); }
    // The origin of the elapsed-time adders: a day number.
    double ElapsedStartTime() const { return elapsedStartTime_; }
    // Also anchors the elapsed time: from now on it runs with the kit's steady clock.
    void SetElapsedStartTime(double v);
    // There is no setter. xIncreasing_ starts true and is private, so only members of this class
    // change it.
    bool XIncreasing() const { return xIncreasing_; }

    // ---- OPC (item 0 the main item, item 1 the second; the rest in TIkPlotChannelOPC)
    QString OPCGroupName() const { return Item(0)->GroupName(); }
    // The group name is not stored in the channel: both accessors go straight to item 0.
    void SetOPCGroupName(const QString& v) { Item(0)->SetGroupName(v); }
    TIkOPCXValueSourceStyle OPCXValueSource() const { return opcXValueSource_; }
    void SetOPCXValueSource(TIkOPCXValueSourceStyle v) { opcXValueSource_ = v; }

    // ---- drawing-style properties
#define IK_LINE_VALUE(Type, Name, field)   \
    Type Name() const { return field; }    \
    void Set##Name(Type v) { SetAndChange(field, v); }
    // Each IK_LINE_VALUE line expands to a getter returning the field and a Set method storing
    // through SetAndChange. The macro is undefined right after the list, so it does not leak into
    // files that include this header.
    IK_LINE_VALUE(bool, FillEnabled, fillEnabled_)
    IK_LINE_VALUE(double, FillReference, fillReference_)
    IK_LINE_VALUE(TBrushStyle, FillStyle, fillStyle_)
    IK_LINE_VALUE(TColor, FillColor, fillColor_)
    IK_LINE_VALUE(bool, FillUseChannelColor, fillUseChannelColor_)
    IK_LINE_VALUE(bool, DigitalEnabled, digitalEnabled_)
    IK_LINE_VALUE(TIkPlotDigitalReferenceStyle, DigitalReferenceStyle, digitalReferenceStyle_)
    IK_LINE_VALUE(double, DigitalReferenceLow, digitalReferenceLow_)
    IK_LINE_VALUE(double, DigitalReferenceHigh, digitalReferenceHigh_)
    IK_LINE_VALUE(bool, HighLowEnabled, highLowEnabled_)
    IK_LINE_VALUE(TIkPlotHighLowStyle, HighLowStyle, highLowStyle_)
    IK_LINE_VALUE(TColor, HighLowBarColor, highLowBarColor_)
    IK_LINE_VALUE(double, HighLowBarWidth, highLowBarWidth_)
    IK_LINE_VALUE(bool, HighLowOpenShow, highLowOpenShow_)
    IK_LINE_VALUE(TColor, HighLowOpenColor, highLowOpenColor_)
    IK_LINE_VALUE(double, HighLowOpenWidth, highLowOpenWidth_)
    IK_LINE_VALUE(double, HighLowOpenHeight, highLowOpenHeight_)
    IK_LINE_VALUE(bool, HighLowCloseShow, highLowCloseShow_)
    IK_LINE_VALUE(TColor, HighLowCloseColor, highLowCloseColor_)
    IK_LINE_VALUE(double, HighLowCloseWidth, highLowCloseWidth_)
    IK_LINE_VALUE(double, HighLowCloseHeight, highLowCloseHeight_)
    IK_LINE_VALUE(TColor, HighLowShadowColor, highLowShadowColor_)
    IK_LINE_VALUE(TColor, HighLowBullishColor, highLowBullishColor_)
    IK_LINE_VALUE(TColor, HighLowBearishColor, highLowBearishColor_)
    IK_LINE_VALUE(bool, BarEnabled, barEnabled_)
    IK_LINE_VALUE(bool, BarPenUseChannelColor, barPenUseChannelColor_)
    IK_LINE_VALUE(bool, BarBrushUseChannelColor, barBrushUseChannelColor_)
#undef IK_LINE_VALUE
// The bar look kept in the store as the defaults of its points: every write calls Change.
#define IK_LINE_STORED(Type, Name, Stored)      \
    Type Name() const { return DataList()->Stored; } \
    void Set##Name(Type v) {                    \
        DataList()->Stored = v;                 \
        Change();                               \
    }
    IK_LINE_STORED(double, BarReference, StoredBarReference)
    IK_LINE_STORED(double, BarWidth, StoredBarWidth)
    IK_LINE_STORED(TColor, BarPenColor, StoredBarPenColor)
    IK_LINE_STORED(int, BarPenWidth, StoredBarPenWidth)
    IK_LINE_STORED(TPenStyle, BarPenStyle, StoredBarPenStyle)
    IK_LINE_STORED(TColor, BarBrushColor, StoredBarBrushColor)
    IK_LINE_STORED(TBrushStyle, BarBrushStyle, StoredBarBrushStyle)
#undef IK_LINE_STORED

    // ---- adding points
    // Throw "New Data-Point X-Value is out of order" (".") when the order check is on.
    int AddXY(double x, double y) override;
    // In the drawing code a null point ends the current run, leaving a gap in the trace, fill,
    // steps and spline. An empty point is skipped, and the line joins its neighbours across it.
    int AddXNull(double x);
    int AddXEmpty(double x);
    // High and low set the bar's vertical extent and the candle's wick; open and close place the
    // ticks or bound the candle body.
    int AddHighLow(double x, double high, double low, double open, double close);
    // X = the local time now (a day number), the days or the seconds since ElapsedStartTime.
    int AddYNow(double y);
    int AddYElapsedTime(double y);
    int AddYElapsedSeconds(double y);
    // Element k at X = the last point's X (0 when empty) + k * xInterval. Throws "Y-Data array
    // must be 1 dimensional".
    void AddYArray(double xInterval, const TIkVariantArray& yData);
    void ResetElapsedStartTime();
    // The elapsed time since ElapsedStartTime in days: the steady clock's time since it was set.
    double ElapsedNow() const;

    // ---- searches
    void CheckXOrder(double x);
    int FindAscending(double value) const;
    int FindDescending(double value) const;
    // The index of the point with the smallest X not below target, or -1 (outside the data).
    int CalcIndex(double target);
    bool GetYInterpolated(double xValue, double& yValue);
    TIkPlotDataPointStatus GetYAt(double target, double& yValue);

    // ---- overrides
    void CalcStartIndex() override;
    void CalcStopIndex() override;
    double GetFitXMax() override;
    double GetFitXMin() override;
    double GetFitYMax() override;
    double GetFitYMin() override;
    void PrepareDraw() override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DrawTrace(TCanvas* canvas, bool reversed, TColor backGroundColor) override;
    void DrawMarkers(TCanvas* canvas, bool reversed, TColor backGroundColor) override;
    bool ikHitTest(const TIkPlotMouseData& data) override;
    bool DataPointHitRect(int index, TRect& rect) override;
    void NotifyInsert() override;
    void UpdateDataCursor(IIkPlotDataCursorReadout* cursor) override;

    // ---- drawing styles (each draws nothing unless its style is on)
    void DrawFill(TCanvas* canvas, bool reversed, TColor backGroundColor);
    void DrawBars(TCanvas* canvas, bool reversed, TColor backGroundColor);
    // Draw calls only one of these two per paint, picked by HighLowStyle.
    void DrawHighLowOpenClose(TCanvas* canvas, bool reversed, TColor backGroundColor);
    void DrawHighLowCandles(TCanvas* canvas, bool reversed, TColor backGroundColor);
    // The pixel rectangle of a point's bar, widened to one pixel when it has no width.
    TRect BarRect(int index);
    // Throws "Pixel List XPixel out of Range".
    void SetPixelPoint(int xPixel, double yValue);
    // Read-only views of the pixel list, which DrawCurveRun fills through SetPixelPoint as it
    // samples the curve.
    int PixelListStart() const { return pixelListStart_; }
    int PixelListStop() const { return pixelListStop_; }
    const std::vector<TIkPlotPixelPoint>& PixelList() const { return pixelList_; }

    // ---- OPC
    void OPCActivate();
    void OPCActivateSuspend();
    void OPCUpdateSuspend();
    void OPCUpdateResume();

private:
    // The high-low bars' points and the canvas set up for them; false when none is drawn.
    bool BeginHighLow(TCanvas* canvas, TColor backGroundColor, int& first, int& last);
    void StartAdd();
    void RefreshXIncreasing();
    bool CurveStyle() const;
    // Fills, steps and the digital fill all take their colour here, and their pens switch to it
    // while the fill part is drawn.
    TColor FillBrushColor() const { return fillUseChannelColor_ ? Color() : fillColor_; }
    // Enabled and with a visible brush style. DrawFill, DrawSteps and DrawCurveRun test this
    // rather than FillEnabled alone.
    bool FillOn() const { return fillEnabled_ && fillStyle_ != bsClear; }
    void DrawFastTrace(TCanvas* canvas, bool reversed);
    void FlushColumns(TCanvas* canvas, bool reversed, TIkPlotMinMaxPoint& a, TIkPlotMinMaxPoint& b,
                      TIkPlotMinMaxPoint& c);
    void DrawSteps(TCanvas* canvas, bool reversed);
    void DrawDigitalTrace(TCanvas* canvas, bool reversed);
    void FlushDigitalSequence(TCanvas* canvas, bool reversed, TDigitalSequenceData& s);
    void DrawCurve(TCanvas* canvas, bool reversed);
    void DrawSplineRun(TCanvas* canvas, bool reversed, const TIkDoubleArray& xa, const TIkDoubleArray& ya, int n);
    // Eval is any callable taking an X in axis units and returning the curve's Y there. It is
    // called once per pixel column, plus once for the starting point.
    template <class Eval>
    void DrawCurveRun(TCanvas* canvas, bool reversed, double x0, double x1, Eval eval);

    std::vector<TIkPlotPixelPoint> pixelList_;
    // pixelListStop_ starts at -1, below pixelListStart_, so a fresh channel has an empty column
    // range.
    int pixelListStart_ = 0, pixelListStop_ = -1;
    // Pixel rows of the digital high and low levels. DrawMarkers places each digital marker on one
    // of them, depending on whether its Y is non-zero.
    int pixelsHigh_ = 0, pixelsLow_ = 0;
    bool xIncreasing_ = true;
    // These starting values match the "default:" class infos above.
    bool fastDrawEnabled_ = true, allowOutOfOrder_ = true, drawOutOfOrder_ = false, resetStartTime_ = false;
    TIkPlotInterpolationStyle interpolationStyle_ = ipistStraightLine;
    // A day number; it starts at 0.
    double elapsedStartTime_ = 0;
    // When ElapsedStartTime was last set: the local time and the kit clock's steady time.
    double elapsedAnchorLocal_ = 0;
    // A steady-clock reading in milliseconds, so the elapsed time does not jump when the local
    // clock is changed.
    kova::platform::Millis elapsedAnchorSteady_ = 0;
    bool fillEnabled_ = false;
    double fillReference_ = 0;
    TBrushStyle fillStyle_ = bsSolid;
    TColor fillColor_ = TColor(0);
    bool fillUseChannelColor_ = true;
    bool digitalEnabled_ = false;
    TIkPlotDigitalReferenceStyle digitalReferenceStyle_ = ipdrScale;
    double digitalReferenceLow_ = 10, digitalReferenceHigh_ = 90;
    bool highLowEnabled_ = false;
    TIkPlotHighLowStyle highLowStyle_ = iphlsOpenClose;
    TColor highLowBarColor_ = TColor(16776960);
    // Half an X unit, so bars on points one unit apart start with a gap as wide as each bar.
    double highLowBarWidth_ = 0.5;
    bool highLowOpenShow_ = true;
    TColor highLowOpenColor_ = TColor(65280);
    // Ticks start one axis unit wide and one high, before WidthToPixels converts them.
    double highLowOpenWidth_ = 1, highLowOpenHeight_ = 1;
    bool highLowCloseShow_ = true;
    TColor highLowCloseColor_ = TColor(255);
    double highLowCloseWidth_ = 1, highLowCloseHeight_ = 1;
    TColor highLowShadowColor_ = TColor(8421504), highLowBullishColor_ = TColor(16777215),
           highLowBearishColor_ = TColor(8421504);
    bool barEnabled_ = false, barPenUseChannelColor_ = true, barBrushUseChannelColor_ = true;
    TIkOPCXValueSourceStyle opcXValueSource_ = iopcxvsOPCServerTimeStamp;
};
