// A plot axis: one value range mapped onto one edge of the data view, its major and minor ticks
// with their label texts, and the scale line, tick marks, labels and title that show it. The
// same formatting serves the legend and data cursor texts of values on this axis.
//
// Text sizes come from the canvas with the axis's fonts, or from TextMetrics when a caller
// (a test) injects its own measure.
#pragma once

#include "kits/instruments/plot/IkPlotObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace IkPlotEnums {
Q_NAMESPACE
enum TIkPlotScaleType { ipstLinear, ipstLog10 };
Q_ENUM_NS(TIkPlotScaleType)
enum TIkPlotTextFormat { iptfValue, iptfExponent, iptfPrefix, iptfDateTime, iptfPrice32nds, iptfThousands };
Q_ENUM_NS(TIkPlotTextFormat)
enum TIkPlotTickType { ipttMajor, ipttMinor };
Q_ENUM_NS(TIkPlotTickType)
enum TIkQuadSide { iqsLeft, iqsTop, iqsRight, iqsBottom };
Q_ENUM_NS(TIkQuadSide)
enum TIkPlotCartesianStyle { ipcsNone, ipcsMaster, ipcsChild };
Q_ENUM_NS(TIkPlotCartesianStyle)
enum TIkPlotGridLineStyle { ipglsSolid, ipglsDash, ipglsDot };
Q_ENUM_NS(TIkPlotGridLineStyle)
enum TIkPlotAxisMode { ipamScroll, ipamZoom };
Q_ENUM_NS(TIkPlotAxisMode)
enum TIkPlotTrackingStyle { iptsScaleMinMax, iptsScaleMax, iptsScaleMin, iptsScrollSmooth, iptsScrollPage,
                            iptsExpandCollapse, iptsExpandCollapseFast, iptsExpandMinMax };
Q_ENUM_NS(TIkPlotTrackingStyle)
enum TIkPlotTrackingIncrementStyle { iptisMinimum, iptisMajor, iptisMinor };
Q_ENUM_NS(TIkPlotTrackingIncrementStyle)
enum TIkPlotAlignFirstStyle { ipafsMin, ipafsMax, ipafsAuto, ipafsNone };
Q_ENUM_NS(TIkPlotAlignFirstStyle)
}  // namespace IkPlotEnums
using namespace IkPlotEnums;

struct TIkPlotTickObject {
    TIkPlotTickType TickType = ipttMajor;
    double Position = 0;
    int PositionPixels = 0;
    QString Text;  // empty for minor ticks
    bool Show = false;
};

// One set of value-text settings (labels, cursor or legend).
struct TIkPlotAxisTextSettings {
    bool UseDefaultFormat = true;
    TIkPlotTextFormat FormatStyle = iptfValue;
    QString DateTimeFormat = QStringLiteral("hh:nn:ss");
    TIkPrecisionStyle PrecisionStyle = ipsSignificantDigits;
    int Precision = 3;
    double MinLength = 5;
    bool MinLengthAutoAdjust = false;
};

// Grid line settings of one tick kind for DrawGridLines.
struct TIkPlotGridLineSettings {
    int PenWidth = 1;
    TColor Color{};
    TIkPlotGridLineStyle Style = ipglsSolid;
    bool Show = false;
};

class TIkPlotAxis : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Span READ Span WRITE SetSpan)
    Q_PROPERTY(double DesiredStart READ DesiredStart WRITE SetDesiredStart)
    Q_PROPERTY(double DesiredIncrement READ DesiredIncrement WRITE SetDesiredIncrement)
    Q_PROPERTY(bool ReverseScale READ ReverseScale WRITE SetReverseScale)
    Q_PROPERTY(int InnerMargin READ InnerMargin WRITE SetInnerMargin)
    Q_PROPERTY(int OuterMargin READ OuterMargin WRITE SetOuterMargin)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(double TitleMargin READ TitleMargin WRITE SetTitleMargin)
    Q_PROPERTY(bool TitleShow READ TitleShow WRITE SetTitleShow)
    Q_PROPERTY(bool TitleRotated READ TitleRotated WRITE SetTitleRotated)
    Q_PROPERTY(int MajorLength READ MajorLength WRITE SetMajorLength)
    Q_PROPERTY(int MinorLength READ MinorLength WRITE SetMinorLength)
    Q_PROPERTY(int MinorCount READ MinorCount WRITE SetMinorCount)
    Q_PROPERTY(bool LabelsVisible READ LabelsVisible WRITE SetLabelsVisible)
    Q_PROPERTY(double LabelsMargin READ LabelsMargin WRITE SetLabelsMargin)
    Q_PROPERTY(double LabelSeparation READ LabelSeparation WRITE SetLabelSeparation)
    Q_PROPERTY(TIkRotationAngle LabelsRotation READ LabelsRotation WRITE SetLabelsRotation)
    Q_PROPERTY(int LabelsPrecision READ LabelsPrecision WRITE SetLabelsPrecision)
    Q_PROPERTY(TIkPrecisionStyle LabelsPrecisionStyle READ LabelsPrecisionStyle WRITE SetLabelsPrecisionStyle)
    Q_PROPERTY(IkPlotEnums::TIkPlotTextFormat LabelsFormatStyle READ LabelsFormatStyle WRITE SetLabelsFormatStyle)
    Q_PROPERTY(QString DateTimeFormat READ DateTimeFormat WRITE SetDateTimeFormat)
    Q_PROPERTY(double LabelsMinLength READ LabelsMinLength WRITE SetLabelsMinLength)
    Q_PROPERTY(bool LabelsMinLengthAutoAdjust READ LabelsMinLengthAutoAdjust WRITE SetLabelsMinLengthAutoAdjust)
    Q_PROPERTY(bool ScaleLineShow READ ScaleLineShow WRITE SetScaleLineShow)
    Q_PROPERTY(bool ScaleLinesShow READ ScaleLinesShow WRITE SetScaleLinesShow)
    Q_PROPERTY(TColor ScaleLinesColor READ ScaleLinesColor WRITE SetScaleLinesColor)
    Q_PROPERTY(double StackingEndsMargin READ StackingEndsMargin WRITE SetStackingEndsMargin)
    Q_PROPERTY(IkPlotEnums::TIkPlotScaleType ScaleType READ ScaleType WRITE SetScaleType)
    Q_PROPERTY(bool TrackingEnabled READ TrackingEnabled WRITE SetTrackingEnabled)
    Q_PROPERTY(IkPlotEnums::TIkPlotTrackingStyle TrackingStyle READ TrackingStyle WRITE SetTrackingStyle)
    Q_PROPERTY(IkPlotEnums::TIkPlotTrackingIncrementStyle TrackingIncrementStyle READ TrackingIncrementStyle WRITE
                   SetTrackingIncrementStyle)
    Q_PROPERTY(IkPlotEnums::TIkPlotAlignFirstStyle TrackingAlignFirstStyle READ TrackingAlignFirstStyle WRITE
                   SetTrackingAlignFirstStyle)
    Q_PROPERTY(double TrackingScrollCompressMax READ TrackingScrollCompressMax WRITE SetTrackingScrollCompressMax)
    Q_PROPERTY(double TrackingSpanMinimum READ TrackingSpanMinimum WRITE SetTrackingSpanMinimum)
    Q_PROPERTY(double TrackingMaxMargin READ TrackingMaxMargin WRITE SetTrackingMaxMargin)
    Q_PROPERTY(double TrackingMinMargin READ TrackingMinMargin WRITE SetTrackingMinMargin)
    Q_PROPERTY(bool CursorUseDefaultFormat READ CursorUseDefaultFormat WRITE SetCursorUseDefaultFormat)
    Q_PROPERTY(IkPlotEnums::TIkPlotTextFormat CursorFormatStyle READ CursorFormatStyle WRITE SetCursorFormatStyle)
    Q_PROPERTY(QString CursorDateTimeFormat READ CursorDateTimeFormat WRITE SetCursorDateTimeFormat)
    Q_PROPERTY(TIkPrecisionStyle CursorPrecisionStyle READ CursorPrecisionStyle WRITE SetCursorPrecisionStyle)
    Q_PROPERTY(int CursorPrecision READ CursorPrecision WRITE SetCursorPrecision)
    Q_PROPERTY(double CursorMinLength READ CursorMinLength WRITE SetCursorMinLength)
    Q_PROPERTY(bool CursorMinLengthAutoAdjust READ CursorMinLengthAutoAdjust WRITE SetCursorMinLengthAutoAdjust)
    Q_PROPERTY(bool LegendUseDefaultFormat READ LegendUseDefaultFormat WRITE SetLegendUseDefaultFormat)
    Q_PROPERTY(IkPlotEnums::TIkPlotTextFormat LegendFormatStyle READ LegendFormatStyle WRITE SetLegendFormatStyle)
    Q_PROPERTY(QString LegendDateTimeFormat READ LegendDateTimeFormat WRITE SetLegendDateTimeFormat)
    Q_PROPERTY(TIkPrecisionStyle LegendPrecisionStyle READ LegendPrecisionStyle WRITE SetLegendPrecisionStyle)
    Q_PROPERTY(int LegendPrecision READ LegendPrecision WRITE SetLegendPrecision)
    Q_PROPERTY(double LegendMinLength READ LegendMinLength WRITE SetLegendMinLength)
    Q_PROPERTY(bool LegendMinLengthAutoAdjust READ LegendMinLengthAutoAdjust WRITE SetLegendMinLengthAutoAdjust)
    Q_PROPERTY(double CursorScaler READ CursorScaler WRITE SetCursorScaler)
    Q_PROPERTY(bool ScrollMinMaxEnabled READ ScrollMinMaxEnabled WRITE SetScrollMinMaxEnabled)
    Q_PROPERTY(double ScrollMax READ ScrollMax WRITE SetScrollMax)
    Q_PROPERTY(double ScrollMin READ ScrollMin WRITE SetScrollMin)
    Q_PROPERTY(bool RestoreValuesOnResume READ RestoreValuesOnResume WRITE SetRestoreValuesOnResume)
    Q_PROPERTY(bool MasterUIInput READ MasterUIInput WRITE SetMasterUIInput)
    Q_PROPERTY(IkPlotEnums::TIkPlotCartesianStyle CartesianStyle READ CartesianStyle WRITE SetCartesianStyle)
    Q_PROPERTY(QString CartesianChildRefAxisName READ CartesianChildRefAxisName WRITE SetCartesianChildRefAxisName)
    Q_PROPERTY(double CartesianChildRefValue READ CartesianChildRefValue WRITE SetCartesianChildRefValue)
    Q_PROPERTY(QString AlignRefAxisName READ AlignRefAxisName WRITE SetAlignRefAxisName)
    Q_PROPERTY(bool GridLinesVisible READ GridLinesVisible WRITE SetGridLinesVisible)
    Q_PROPERTY(bool ForceStacking READ ForceStacking WRITE SetForceStacking)
    Q_PROPERTY(TFont* TitleFont READ TitleFont)
    Q_PROPERTY(TFont* LabelsFont READ LabelsFont)
public:
    TIkPlotAxis(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotAxis() override;

    IK_PLOT_VALUE(double, DesiredStart, 0)
    IK_PLOT_VALUE(bool, ReverseScale, false)
    IK_PLOT_VALUE(int, InnerMargin, 5)
    IK_PLOT_VALUE(int, OuterMargin, 5)
    IK_PLOT_VALUE(QString, Title, {})
    IK_PLOT_VALUE(double, TitleMargin, 0.25)
    IK_PLOT_VALUE(bool, TitleShow, false)
    IK_PLOT_VALUE(bool, TitleRotated, false)
    IK_PLOT_VALUE(int, MajorLength, 7)
    IK_PLOT_VALUE(int, MinorLength, 3)
    IK_PLOT_VALUE(bool, LabelsVisible, true)
    IK_PLOT_VALUE(double, LabelsMargin, 0.25)
    IK_PLOT_VALUE(double, LabelSeparation, 2)
    IK_PLOT_VALUE(TIkRotationAngle, LabelsRotation, ira000)
    IK_PLOT_VALUE(bool, ScaleLineShow, true)
    IK_PLOT_VALUE(bool, ScaleLinesShow, true)
    IK_PLOT_VALUE(TColor, ScaleLinesColor, TColor(0xFFFFFF))
    IK_PLOT_VALUE(double, StackingEndsMargin, 0.5)
    IK_PLOT_VALUE(TIkPlotCartesianStyle, CartesianStyle, ipcsNone)
    IK_PLOT_VALUE(bool, GridLinesVisible, true)
    IK_PLOT_VALUE(double, CartesianChildRefValue, 0)
    IK_PLOT_VALUE(TIkPlotTrackingStyle, TrackingStyle, iptsScaleMinMax)
    IK_PLOT_VALUE(TIkPlotTrackingIncrementStyle, TrackingIncrementStyle, iptisMinimum)
    IK_PLOT_VALUE(TIkPlotAlignFirstStyle, TrackingAlignFirstStyle, ipafsNone)
    IK_PLOT_VALUE(double, TrackingScrollCompressMax, 0)
    IK_PLOT_VALUE(double, TrackingSpanMinimum, 0)
    IK_PLOT_VALUE(double, TrackingMaxMargin, 0)
    IK_PLOT_VALUE(double, TrackingMinMargin, 0)
    IK_PLOT_VALUE(bool, RestoreValuesOnResume, true)
    IK_PLOT_VALUE(double, CursorScaler, 1)
    IK_PLOT_VALUE(bool, ScrollMinMaxEnabled, false)
    IK_PLOT_VALUE(double, ScrollMax, 100)
    IK_PLOT_VALUE(double, ScrollMin, 0)
    IK_PLOT_VALUE(bool, MasterUIInput, false)

public:
    double Min() const { return min_; }
    // Clamped to -1e300..1e300.
    void SetMin(double v);
    double Span() const { return span_; }
    // Clamped to 1e-300..1e300.
    void SetSpan(double v);
    double Max() const { return min_ + span_; }
    double Mid() const { return min_ + span_ / 2; }
    double DesiredIncrement() const { return desiredIncrement_; }
    // Above 1e300 becomes 1e300; negative or NaN becomes 0 (none).
    void SetDesiredIncrement(double v);
    int MinorCount() const { return minorCount_; }
    // Clamped to 0..5000: more minor ticks than the tick cap can never be drawn.
    void SetMinorCount(int v);
    TIkPlotScaleType ScaleType() const { return scaleType_; }
    // A log scale needs Min above 0: Min becomes 1 when it is not.
    void SetScaleType(TIkPlotScaleType v);

    // Label settings (published one by one) and the cursor and legend groups.
    int LabelsPrecision() const { return labels_.Precision; }
    void SetLabelsPrecision(int v) { SetAndChange(labels_.Precision, v); }
    TIkPrecisionStyle LabelsPrecisionStyle() const { return labels_.PrecisionStyle; }
    void SetLabelsPrecisionStyle(TIkPrecisionStyle v) { SetAndChange(labels_.PrecisionStyle, v); }
    TIkPlotTextFormat LabelsFormatStyle() const { return labels_.FormatStyle; }
    void SetLabelsFormatStyle(TIkPlotTextFormat v) { SetAndChange(labels_.FormatStyle, v); }
    QString DateTimeFormat() const { return labels_.DateTimeFormat; }
    void SetDateTimeFormat(const QString& v) { SetAndChange(labels_.DateTimeFormat, v); }
    double LabelsMinLength() const { return labels_.MinLength; }
    void SetLabelsMinLength(double v) { SetAndChange(labels_.MinLength, v); }
    bool LabelsMinLengthAutoAdjust() const { return labels_.MinLengthAutoAdjust; }
    void SetLabelsMinLengthAutoAdjust(bool v) { SetAndChange(labels_.MinLengthAutoAdjust, v); }
    TIkPlotAxisTextSettings CursorSettings, LegendSettings;
// The published cursor and legend text settings, one property per field of each group.
#define IK_AXIS_TEXT_SETTING(Group, Type, Name)                                  \
    Type Group##Name() const { return Group##Settings.Name; }                   \
    void Set##Group##Name(const Type& v) { SetAndChange(Group##Settings.Name, v); }
#define IK_AXIS_TEXT_GROUP(Group)                                                 \
    IK_AXIS_TEXT_SETTING(Group, bool, UseDefaultFormat)                           \
    IK_AXIS_TEXT_SETTING(Group, TIkPlotTextFormat, FormatStyle)                   \
    IK_AXIS_TEXT_SETTING(Group, QString, DateTimeFormat)                          \
    IK_AXIS_TEXT_SETTING(Group, TIkPrecisionStyle, PrecisionStyle)                \
    IK_AXIS_TEXT_SETTING(Group, int, Precision)                                   \
    IK_AXIS_TEXT_SETTING(Group, double, MinLength)                                \
    IK_AXIS_TEXT_SETTING(Group, bool, MinLengthAutoAdjust)
    IK_AXIS_TEXT_GROUP(Cursor)
    IK_AXIS_TEXT_GROUP(Legend)
#undef IK_AXIS_TEXT_GROUP
#undef IK_AXIS_TEXT_SETTING

    TFont* TitleFont() const { return titleFont_.get(); }
    TFont* LabelsFont() const { return labelsFont_.get(); }

    // Ticks.
    bool TickListCustom = false;
    int TickListCount() const { return int(ticks_.size()); }
    const TIkPlotTickObject& Tick(int index) const { return ticks_.at(size_t(index)); }
    void TickListClear();
    // Throws EIkError "Log Scale Requires Position to be Greater Than Zero" on a log axis.
    int TickListAdd(double position, const QString& label, TIkPlotTickType style);
    double MajorIncrement() const { return majorIncrement_; }
    // Changes both with one pair of events (the single setters stay silent meanwhile).
    void SetMinSpan(double newMin, double newSpan);
    // While blocked, Min and Span change without firing the plot's axis events.
    bool MinSpanEventsBlocked() const { return blockMinSpanEvents_; }
    void SetMinSpanEventsBlocked(bool v) { blockMinSpanEvents_ = v; }

    // Tracking: the range follows the values channels report.
    bool TrackingEnabled() const { return trackingEnabled_; }
    // With RestoreValuesOnResume, switching off remembers the range and switching on returns to it.
    void SetTrackingEnabled(bool v);
    TIkPlotAxisMode Mode = ipamScroll;
    void NewTrackingData(double value);
    void ResetFirstAlign() { firstAlignDone_ = false; }
    void UpdateResumeValues();
    // The host's X (horizontal) or Y axis of that name, ignoring case as the plot finds names;
    // null without a host or a match.
    static TIkPlotAxis* FindAxis(const IIkPlotHost* host, const QString& name, bool horizontal);
    // FindAxis for an object that keeps what it found (FindByNameCached).
    static TIkPlotAxis* FindAxisCached(const IIkPlotHost* host, const QString& name, bool horizontal,
                                       TIkPlotAxis*& found, unsigned& missedAt);
    // Cartesian and alignment references, looked up by name among the plot's axes and cached.
    QString CartesianChildRefAxisName() const { return cartesianRefName_; }
    void SetCartesianChildRefAxisName(const QString& v);
    QString AlignRefAxisName() const { return alignRefName_; }
    void SetAlignRefAxisName(const QString& v);
    TIkPlotAxis* GetCartesianRefAxis();
    TIkPlotAxis* GetAlignRefAxis();
    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    // Takes the rectangle's extent along this axis as the new Min and Span.
    void ZoomToPixelRect(const TRect& rect);
    // Span times value about the middle (a log axis: Min / 10^value, Span * 10^value). Throws
    // "Linear Scale Zoom Factor must be Greater than Zero" for a value not above 0 (linear).
    void Zoom(double value);
    // The range of the data of the plot's channels bound to this axis, with the tracking margins;
    // the fast form reads the channels' running statistics.
    void ZoomToFit();
    void ZoomToFitFast();
    // Span divided by 10^factor about the middle; Min moved by fraction spans (kept inside
    // ScrollMin..ScrollMax when ScrollMinMaxEnabled).
    void ZoomBy(double factor);
    void ScrollBy(double fraction);

    // ---- input: drag, wheel and keys scroll or zoom (Ctrl exchanges the two for the mouse)
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    bool DoMouseWheel(int wheelDelta, TShiftState shift, int x, int y) override;
    bool ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) override;
    void DoMouseHint(const TIkPlotMouseData& data, TIkHintData& hint) override;
    TCursor GetMouseCursor(TPoint point) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;
    bool MouseDragging() const { return mouseDragging_; }
    double MinorIncrement() const { return minorIncrement_; }

    // Mapping between values and pixels (valid after CalcScaleRect).
    int PositionToPixels(double value) const;
    double PixelsToPosition(int value) const;
    int WidthToPixels(double value) const;
    double PositionToPercent(double value) const;
    double PercentToPosition(double value) const;
    bool PointOnScale(double value) const;
    bool ValueOnScale(double value) const { return PointOnScale(value); }
    int MinPixels() const { return PositionToPixels(min_); }
    int MaxPixels() const { return PositionToPixels(Max()); }

    // Value texts.
    QString GetLabelText(double value);
    QString GetLabelTextAdjusting(double value);
    QString GetCursorText(double value);
    QString GetCursorValueText(double value);
    QString GetLegendText(double value);
    QString CustomizeLabelEventText() const { return customizeText_; }
    void SetCustomizeLabelEventText(const QString& t) {
        customizeText_ = t;
        customizeModified_ = true;
    }
    int GetLegendMinWidth(TCanvas* canvas, TFont* font);
    int GetCursorMinWidth(TCanvas* canvas, TFont* font);

    // Layout and painting.
    void CalcScaleRect(TCanvas* canvas);
    void CalcTicks(TCanvas* canvas);
    int GetRequiredWidth(TCanvas* canvas) override;
    int GetRequiredEndSpace(TCanvas* canvas) override;
    // A Cartesian axis registers the strip along its scale line as a collision rectangle.
    void PrepareDraw() override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DrawGridLines(TCanvas* canvas, const TRect& rect, const TIkPlotGridLineSettings& major,
                       const TIkPlotGridLineSettings& minor);
    bool ikHitTest(const TIkPlotMouseData& data) override { return focusRect_.Contains({data.X, data.Y}); }
    TRect ScaleRect() const { return scaleRect_; }
    TRect FocusRect() const { return focusRect_; }
    TIkQuadSide QuadSide() const { return quadSide_; }
    int TitleOffset() const { return titleOffset_; }

    // Text measure override: (text, font) -> size. Empty: the canvas measures.
    std::function<TSize(const QString&, const TFont&)> TextMetrics;

private:
    QString FormatAxisText(const TIkPlotAxisTextSettings& s, double value, bool allowGrow, double& minLength);
    QString SettingsText(const TIkPlotAxisTextSettings& own, double value, bool valueOnly);
    int TextW(TCanvas* canvas, const TFont* font, const QString& text) const;
    int TextH(TCanvas* canvas, const TFont* font, const QString& text) const;
    int GetMaxLabelWidth(TCanvas* canvas, const TFont* font);
    int LabelTextHeightOfMin(TCanvas* canvas);
    int ScaleLength() const;
    void AddTick(TIkPlotTickType type, double position);
    void UpdateTickPixels();
    void CalcLogTicks(int c);
    int CalcDateTimeIncrement(int c);
    int CalcPrice32ndsIncrement(int c);
    bool IsCartesian() const { return fCartesianStyle != ipcsNone; }
    void DrawLabel(TCanvas* canvas, const TIkPlotTickObject& tick);
    void DrawTitle(TCanvas* canvas);
    // Depth 0 at the data-side edge, growing away from the data view, at pixel `along` on the axis;
    // saturated at the far limits (depths come from settings of any value).
    TPoint AxisPoint(long long along, long long depth) const;

    QString cartesianRefName_ = QStringLiteral("<None>"), alignRefName_ = QStringLiteral("<None>");
    TIkPlotAxis *cartesianRef_ = nullptr, *alignRef_ = nullptr;
    unsigned cartesianRefMissedAt_ = 0, alignRefMissedAt_ = 0;
    void AlignToIncrement();
    void FitTo(bool fast);
    TIkPlotAxisMode EffectiveMode(TShiftState shift) const;
    bool mouseDragging_ = false;
    int mouseDownX_ = 0, mouseDownY_ = 0;
    double mouseDownMin_ = 0, mouseDownSpan_ = 0;
    bool blockMinSpanEvents_ = false;
    bool trackingEnabled_ = true, firstAlignDone_ = false;
    double previousMin_ = 0, previousSpan_ = 100, previousLabelsMinLength_ = 0;
    double min_ = 0, span_ = 100, desiredIncrement_ = 0;
    int minorCount_ = 1;
    TIkPlotScaleType scaleType_ = ipstLinear;
    TIkPlotAxisTextSettings labels_;
    std::unique_ptr<TFont> titleFont_, labelsFont_;
    std::vector<TIkPlotTickObject> ticks_;
    int actualStart_ = 0, actualStop_ = 0;
    double pixelsPerSpanUnit_ = 0;
    TIkQuadSide quadSide_ = iqsBottom;
    TRect scaleRect_, focusRect_;
    int requiredWidth_ = 0, titleOffset_ = 0;
    bool allowLabelMinAdjust_ = false, monthMode_ = false, yearMode_ = false;
    double majorIncrement_ = 0, minorIncrement_ = 0;
    QString customizeText_;
    bool customizeModified_ = false;
};

class TIkPlotXAxis : public TIkPlotAxis {
    Q_OBJECT
public:
    TIkPlotXAxis(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                 const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
};

class TIkPlotYAxis : public TIkPlotAxis {
    Q_OBJECT
public:
    using TIkPlotAxis::TIkPlotAxis;
};
