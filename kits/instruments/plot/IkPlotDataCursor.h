// The plot's data cursor: one or two pointer lines over the data view that the user drags or
// moves with the keys, and a box showing what the measured channel reads at them (a value, a
// difference, a period or a frequency, by style). The channels compute the values and the text;
// the cursor keeps the pointers, draws the lines and the box, and snaps pointers to data points.
#pragma once

#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotObject.h"

#include <memory>

class TIkPlotDataView;
class TIkPlotChannelCustom;
class TIkPlotChannel;

class TIkPlotDataCursor : public TIkPlotManagerObject, public IIkPlotDataCursorReadout {
    Q_OBJECT
    Q_PROPERTY(QString ChannelName READ ChannelName WRITE SetChannelName)
    Q_PROPERTY(bool ChannelAllowAll READ ChannelAllowAll WRITE SetChannelAllowAll)
    Q_PROPERTY(bool ChannelShowAllInLegend READ ChannelShowAllInLegend WRITE SetChannelShowAllInLegend)
    Q_PROPERTY(IkPlotChannelEnums::TIkPlotDataCursorStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool UseChannelColor READ UseChannelColor WRITE SetUseChannelColor)
    Q_PROPERTY(bool HintShow READ HintShow WRITE SetHintShow)
    Q_PROPERTY(bool HintHideOnRelease READ HintHideOnRelease WRITE SetHintHideOnRelease)
    Q_PROPERTY(IkEnums::TIkOrientationSide HintOrientationSide READ HintOrientationSide WRITE SetHintOrientationSide)
    Q_PROPERTY(double HintPosition READ HintPosition WRITE SetHintPosition)
    Q_PROPERTY(double Pointer1Position READ Pointer1Position WRITE SetPointer1Position)
    Q_PROPERTY(double Pointer2Position READ Pointer2Position WRITE SetPointer2Position)
    Q_PROPERTY(int PointerPenWidth READ PointerPenWidth WRITE SetPointerPenWidth)
    Q_PROPERTY(bool MenuUserCanChangeOptions READ MenuUserCanChangeOptions WRITE SetMenuUserCanChangeOptions)
    Q_PROPERTY(bool SnapToDataPoint READ SnapToDataPoint WRITE SetSnapToDataPoint)
    Q_PROPERTY(bool UseCachedInterpolatedData READ UseCachedInterpolatedData WRITE SetUseCachedInterpolatedData)
    Q_PROPERTY(bool MenuItemVisibleValueXY READ MenuItemVisibleValueXY WRITE SetMenuItemVisibleValueXY)
    Q_PROPERTY(bool MenuItemVisibleValueX READ MenuItemVisibleValueX WRITE SetMenuItemVisibleValueX)
    Q_PROPERTY(bool MenuItemVisibleValueY READ MenuItemVisibleValueY WRITE SetMenuItemVisibleValueY)
    Q_PROPERTY(bool MenuItemVisibleDeltaX READ MenuItemVisibleDeltaX WRITE SetMenuItemVisibleDeltaX)
    Q_PROPERTY(bool MenuItemVisibleDeltaY READ MenuItemVisibleDeltaY WRITE SetMenuItemVisibleDeltaY)
    Q_PROPERTY(bool MenuItemVisibleInverseDeltaX READ MenuItemVisibleInverseDeltaX WRITE SetMenuItemVisibleInverseDeltaX)
    Q_PROPERTY(QString MenuItemCaptionValueXY READ MenuItemCaptionValueXY WRITE SetMenuItemCaptionValueXY)
    Q_PROPERTY(QString MenuItemCaptionValueX READ MenuItemCaptionValueX WRITE SetMenuItemCaptionValueX)
    Q_PROPERTY(QString MenuItemCaptionValueY READ MenuItemCaptionValueY WRITE SetMenuItemCaptionValueY)
    Q_PROPERTY(QString MenuItemCaptionDeltaX READ MenuItemCaptionDeltaX WRITE SetMenuItemCaptionDeltaX)
    Q_PROPERTY(QString MenuItemCaptionDeltaY READ MenuItemCaptionDeltaY WRITE SetMenuItemCaptionDeltaY)
    Q_PROPERTY(QString MenuItemCaptionInverseDeltaX READ MenuItemCaptionInverseDeltaX WRITE SetMenuItemCaptionInverseDeltaX)
    Q_CLASSINFO("default:Visible", "False")
    Q_CLASSINFO("default:ChannelAllowAll", "True")
    Q_CLASSINFO("default:ChannelShowAllInLegend", "True")
    Q_CLASSINFO("default:Style", "ipcsValueXY")
    Q_CLASSINFO("default:Color", "clYellow")
    Q_CLASSINFO("default:UseChannelColor", "True")
    Q_CLASSINFO("default:HintShow", "True")
    Q_CLASSINFO("default:HintHideOnRelease", "False")
    Q_CLASSINFO("default:HintOrientationSide", "iosBottomRight")
    Q_CLASSINFO("default:HintPosition", "50")
    Q_CLASSINFO("default:Pointer1Position", "50")
    Q_CLASSINFO("default:Pointer2Position", "60")
    Q_CLASSINFO("default:PointerPenWidth", "1")
    Q_CLASSINFO("default:MenuUserCanChangeOptions", "True")
    Q_CLASSINFO("default:SnapToDataPoint", "False")
    Q_CLASSINFO("default:UseCachedInterpolatedData", "False")
    Q_CLASSINFO("default:MenuItemVisibleValueXY", "True")
    Q_CLASSINFO("default:MenuItemVisibleValueX", "True")
    Q_CLASSINFO("default:MenuItemVisibleValueY", "True")
    Q_CLASSINFO("default:MenuItemVisibleDeltaX", "True")
    Q_CLASSINFO("default:MenuItemVisibleDeltaY", "True")
    Q_CLASSINFO("default:MenuItemVisibleInverseDeltaX", "True")
    Q_CLASSINFO("default:MenuItemCaptionValueXY", "Value X-Y")
    Q_CLASSINFO("default:MenuItemCaptionValueX", "Value X")
    Q_CLASSINFO("default:MenuItemCaptionValueY", "Value Y")
    Q_CLASSINFO("default:MenuItemCaptionDeltaX", "Period")
    Q_CLASSINFO("default:MenuItemCaptionDeltaY", "Peak-Peak")
    Q_CLASSINFO("default:MenuItemCaptionInverseDeltaX", "Frequency")
public:
    TIkPlotDataCursor(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                      const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotDataCursor() override;

    QString ChannelName() const { return channelName_; }
    // Also forgets the cached channel.
    void SetChannelName(const QString& v);
    IK_PLOT_VALUE(bool, ChannelAllowAll, true)
    IK_PLOT_VALUE(bool, ChannelShowAllInLegend, true)
public:
    TIkPlotDataCursorStyle Style() const override { return style_; }
    // Also updates the pointer layout.
    void SetStyle(TIkPlotDataCursorStyle v);
    TFont* Font() const { return font_.get(); }
    IK_PLOT_VALUE(TColor, Color, clYellow)
    IK_PLOT_VALUE(bool, UseChannelColor, true)
    IK_PLOT_VALUE(bool, HintShow, true)
    IK_PLOT_VALUE(bool, HintHideOnRelease, false)
    IK_PLOT_VALUE(TIkOrientationSide, HintOrientationSide, iosBottomRight)
    IK_PLOT_VALUE(double, HintPosition, 50)
public:
    double Pointer1Position() const override { return pointer1Position_; }
    // Both clamp to 0 ... 100.
    void SetPointer1Position(double v);
    double Pointer2Position() const override { return pointer2Position_; }
    void SetPointer2Position(double v);
    IK_PLOT_VALUE(int, PointerPenWidth, 1)
    IK_PLOT_VALUE(bool, MenuUserCanChangeOptions, true)
    IK_PLOT_VALUE(bool, SnapToDataPoint, false)
    IK_PLOT_VALUE(bool, UseCachedInterpolatedData, false)
    IK_PLOT_VALUE(bool, MenuItemVisibleValueXY, true)
    IK_PLOT_VALUE(bool, MenuItemVisibleValueX, true)
    IK_PLOT_VALUE(bool, MenuItemVisibleValueY, true)
    IK_PLOT_VALUE(bool, MenuItemVisibleDeltaX, true)
    IK_PLOT_VALUE(bool, MenuItemVisibleDeltaY, true)
    IK_PLOT_VALUE(bool, MenuItemVisibleInverseDeltaX, true)
    IK_PLOT_VALUE(QString, MenuItemCaptionValueXY, QStringLiteral("Value X-Y"))
    IK_PLOT_VALUE(QString, MenuItemCaptionValueX, QStringLiteral("Value X"))
    IK_PLOT_VALUE(QString, MenuItemCaptionValueY, QStringLiteral("Value Y"))
    IK_PLOT_VALUE(QString, MenuItemCaptionDeltaX, QStringLiteral("Period"))
    IK_PLOT_VALUE(QString, MenuItemCaptionDeltaY, QStringLiteral("Peak-Peak"))
    IK_PLOT_VALUE(QString, MenuItemCaptionInverseDeltaX, QStringLiteral("Frequency"))

public:
    // Set by the plot before every paint (stored without a notification).
    TIkPlotDataView* DataView() const override { return dataView_; }
    void SetDataView(TIkPlotDataView* v) { dataView_ = v; }
    // Stores the values a channel read; a change fires the plot's data cursor change event.
    void SetValues(TIkPlotDataPointStatus status, double valueY, double valueX) override;
    void SetCursorDisplayText(const QString& text) override { cursorDisplayText_ = text; }
    QString CursorDisplayText() const { return cursorDisplayText_; }
    double ValueX() const { return valueX_; }
    double ValueY() const { return valueY_; }
    TIkPlotDataPointStatus Status() const { return status_; }

    // The measured channel: the cached one, looked up by name when there is none ("<All>" and
    // unknown names give none).
    TIkPlotChannelCustom* GetCursorChannel();
    // The plot's before-update event, then the channels' readings (every channel for "<All>").
    void UpdateValues();

    bool Pointer1Show() const { return pointer1Show_; }
    bool Pointer2Show() const { return pointer2Show_; }
    TIkOrientation Pointer1Orientation() const { return pointer1Orientation_; }
    TIkOrientation Pointer2Orientation() const { return pointer2Orientation_; }
    TIkOrientation HintOrientation() const { return hintOrientation_; }
    TRect Pointer1Rect() const { return pointer1Rect_; }
    TRect Pointer2Rect() const { return pointer2Rect_; }
    TRect HintRect() const { return hintRect_; }
    bool HintShowing() const { return hintShowing_; }
    void UpdatePointerLayout();

    // Snapping pointers to the nearest data point (line plots only, never for Peak-Peak).
    void DoSnapToDataPoint();
    int SnapToIndexChannel() const { return snapToIndexChannel_; }
    int SnapToIndexData() const { return snapToIndexData_; }

    void SetVisible(bool value) override;
    void SetXYAxesReversed(bool value) override;
    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    bool ikHitTest(const TIkPlotMouseData& data) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    void DoGotFocus() override;
    TCursor GetMouseCursor(TPoint point) override;
    bool ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) override;
    // "Channel", "Style", "Options", "Snap to Data-Point" (line plots) and "Edit...".
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;

    // Y of the named line-plot channel at xValue, read as this cursor would read it (from the
    // drawn curve with UseCachedInterpolatedData, else through one paint off screen). The cursor
    // and the axis are left as they were. Null and 0 for any other channel.
    TIkPlotDataPointStatus GetInterpolatedYValue(const QString& channelName, double xValue, double& yValue);

private:
    bool IsDeltaStyle() const;
    bool SnapAllowed() const;
    void DrawPointer(TCanvas* canvas, int pointer, bool dragging);
    void DrawHint(TCanvas* canvas);
    void SnapPointer(int pointer);
    int FindNearestIndex(TIkPlotChannel* channel, double x, double& distance) const;
    void MovePointerToPoint(int channelIndex, int pointIndex, int offset, int pointer);
    void SnapKeyDown(int key, TShiftState shift);
    void MoveHint(bool forward);
    void PixelSteps(double& sx, double& sy) const;

    QString channelName_;
    TIkPlotDataCursorStyle style_ = ipcsValueXY;
    std::unique_ptr<TFont> font_;
    double pointer1Position_ = 50, pointer2Position_ = 60;
    TIkPlotDataView* dataView_ = nullptr;
    TIkPlotChannelCustom* channel_ = nullptr;
    unsigned channelMissedAt_ = 0;  // see FindByNameCached
    QString cursorDisplayText_;
    double valueX_ = 0, valueY_ = 0;
    TIkPlotDataPointStatus status_ = ipdpsValid;
    int mouseDownXPixels_ = 0, mouseDownYPixels_ = 0, mouseDownX_ = 0, mouseDownY_ = 0;
    bool mouseDownHint_ = false, mouseDownPointer1_ = false, mouseDownPointer2_ = false;
    TRect pointer1Rect_, pointer2Rect_, hintRect_;
    bool pointer1Show_ = true, pointer2Show_ = true, hintShowing_ = false;
    TIkOrientation pointer1Orientation_ = ioVertical, pointer2Orientation_ = ioHorizontal,
                   hintOrientation_ = ioVertical;
    int hintWidth_ = 0, hintHeight_ = 0;
    int snapToIndexChannel_ = -1, snapToIndexData_ = -1;
};
