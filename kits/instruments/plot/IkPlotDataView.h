// The data view: the area between the axes where channels are drawn. It fills its background,
// draws the axes' grid lines and its frame, converts between pixels and percent positions, and
// turns drags and the wheel into axis scrolling and zooming or into a zoom box, by the mode of
// the plot's first tool bar.
#pragma once

#include "kits/instruments/plot/IkPlotAxis.h"

namespace IkPlotViewEnums {
// Q_NAMESPACE here and Q_ENUM_NS after each enum give these enums meta-object data, which lets the
// Q_PROPERTY lines of TIkPlotDataView use them as property types and lets their values be read and
// written by name.
Q_NAMESPACE
enum TIkPlotAxesControlStyle { ipacsXAxis, ipacsYAxis, ipacsBoth, ipacsNone };
Q_ENUM_NS(TIkPlotAxesControlStyle)
enum TIkPlotAxesControlMode { ipacmNone, ipacmSelect, ipacmZoomBox, ipacmAxesControl };
}  // namespace IkPlotViewEnums
using namespace IkPlotViewEnums;

// Has no constructor of its own: the using line takes over TIkPlotLayoutObject's, so every field
// declared at the end starts from its initializer. Each Q_PROPERTY names a READ and a WRITE
// function that must exist in the class for the moc-generated code to compile.
class TIkPlotDataView : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(bool BackgroundTransparent READ BackgroundTransparent WRITE SetBackgroundTransparent)
    Q_PROPERTY(TColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool GridShow READ GridShow WRITE SetGridShow)
    Q_PROPERTY(TColor GridLineColor READ GridLineColor WRITE SetGridLineColor)
    Q_PROPERTY(bool GridLineShowLeft READ GridLineShowLeft WRITE SetGridLineShowLeft)
    Q_PROPERTY(bool GridLineShowRight READ GridLineShowRight WRITE SetGridLineShowRight)
    Q_PROPERTY(bool GridLineShowTop READ GridLineShowTop WRITE SetGridLineShowTop)
    Q_PROPERTY(bool GridLineShowBottom READ GridLineShowBottom WRITE SetGridLineShowBottom)
    Q_PROPERTY(bool GridLineShowXMajors READ GridLineShowXMajors WRITE SetGridLineShowXMajors)
    Q_PROPERTY(bool GridLineShowXMinors READ GridLineShowXMinors WRITE SetGridLineShowXMinors)
    Q_PROPERTY(bool GridLineShowYMajors READ GridLineShowYMajors WRITE SetGridLineShowYMajors)
    Q_PROPERTY(bool GridLineShowYMinors READ GridLineShowYMinors WRITE SetGridLineShowYMinors)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineMajorStyle READ GridLineMajorStyle WRITE SetGridLineMajorStyle)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineMinorStyle READ GridLineMinorStyle WRITE SetGridLineMinorStyle)
    Q_PROPERTY(bool GridLineXMajorCustom READ GridLineXMajorCustom WRITE SetGridLineXMajorCustom)
    Q_PROPERTY(TColor GridLineXMajorColor READ GridLineXMajorColor WRITE SetGridLineXMajorColor)
    Q_PROPERTY(int GridLineXMajorWidth READ GridLineXMajorWidth WRITE SetGridLineXMajorWidth)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineXMajorStyle READ GridLineXMajorStyle WRITE SetGridLineXMajorStyle)
    Q_PROPERTY(bool GridLineXMinorCustom READ GridLineXMinorCustom WRITE SetGridLineXMinorCustom)
    Q_PROPERTY(TColor GridLineXMinorColor READ GridLineXMinorColor WRITE SetGridLineXMinorColor)
    Q_PROPERTY(int GridLineXMinorWidth READ GridLineXMinorWidth WRITE SetGridLineXMinorWidth)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineXMinorStyle READ GridLineXMinorStyle WRITE SetGridLineXMinorStyle)
    Q_PROPERTY(bool GridLineYMajorCustom READ GridLineYMajorCustom WRITE SetGridLineYMajorCustom)
    Q_PROPERTY(TColor GridLineYMajorColor READ GridLineYMajorColor WRITE SetGridLineYMajorColor)
    Q_PROPERTY(int GridLineYMajorWidth READ GridLineYMajorWidth WRITE SetGridLineYMajorWidth)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineYMajorStyle READ GridLineYMajorStyle WRITE SetGridLineYMajorStyle)
    Q_PROPERTY(bool GridLineYMinorCustom READ GridLineYMinorCustom WRITE SetGridLineYMinorCustom)
    Q_PROPERTY(TColor GridLineYMinorColor READ GridLineYMinorColor WRITE SetGridLineYMinorColor)
    Q_PROPERTY(int GridLineYMinorWidth READ GridLineYMinorWidth WRITE SetGridLineYMinorWidth)
    Q_PROPERTY(IkPlotEnums::TIkPlotGridLineStyle GridLineYMinorStyle READ GridLineYMinorStyle WRITE SetGridLineYMinorStyle)
    Q_PROPERTY(bool AxesControlAllowInSelectMode READ AxesControlAllowInSelectMode WRITE SetAxesControlAllowInSelectMode)
    Q_PROPERTY(QString GridXAxisName READ GridXAxisName WRITE SetGridXAxisName)
    Q_PROPERTY(QString GridYAxisName READ GridYAxisName WRITE SetGridYAxisName)
    Q_PROPERTY(bool AxesControlEnabled READ AxesControlEnabled WRITE SetAxesControlEnabled)
    Q_PROPERTY(IkPlotViewEnums::TIkPlotAxesControlStyle AxesControlMouseStyle READ AxesControlMouseStyle WRITE SetAxesControlMouseStyle)
    Q_PROPERTY(IkPlotViewEnums::TIkPlotAxesControlStyle AxesControlWheelStyle READ AxesControlWheelStyle WRITE SetAxesControlWheelStyle)
public:
    using TIkPlotLayoutObject::TIkPlotLayoutObject;

    // These lines provide the READ and WRITE functions that the matching Q_PROPERTY lines name;
    // only GridXAxisName, GridYAxisName, AxesControlEnabled, AxesControlMouseStyle and
    // AxesControlWheelStyle are written out by hand below, with their own fields.
    IK_PLOT_VALUE(QString, Title, {})
    IK_PLOT_VALUE(bool, BackgroundTransparent, true)
    IK_PLOT_VALUE(TColor, BackgroundColor, TColor(0x808000))
    IK_PLOT_VALUE(bool, GridShow, true)
    IK_PLOT_VALUE(TColor, GridLineColor, TColor(0x008000))
    IK_PLOT_VALUE(bool, GridLineShowLeft, true)
    IK_PLOT_VALUE(bool, GridLineShowRight, true)
    IK_PLOT_VALUE(bool, GridLineShowTop, true)
    IK_PLOT_VALUE(bool, GridLineShowBottom, true)
    IK_PLOT_VALUE(bool, GridLineShowXMajors, true)
    IK_PLOT_VALUE(bool, GridLineShowXMinors, false)
    IK_PLOT_VALUE(bool, GridLineShowYMajors, true)
    IK_PLOT_VALUE(bool, GridLineShowYMinors, false)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineMajorStyle, ipglsSolid)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineMinorStyle, ipglsSolid)
    IK_PLOT_VALUE(bool, GridLineXMajorCustom, false)
    IK_PLOT_VALUE(TColor, GridLineXMajorColor, TColor(0x008000))
    IK_PLOT_VALUE(int, GridLineXMajorWidth, 0)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineXMajorStyle, ipglsSolid)
    IK_PLOT_VALUE(bool, GridLineXMinorCustom, false)
    IK_PLOT_VALUE(TColor, GridLineXMinorColor, TColor(0x008000))
    IK_PLOT_VALUE(int, GridLineXMinorWidth, 0)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineXMinorStyle, ipglsSolid)
    IK_PLOT_VALUE(bool, GridLineYMajorCustom, false)
    IK_PLOT_VALUE(TColor, GridLineYMajorColor, TColor(0x008000))
    IK_PLOT_VALUE(int, GridLineYMajorWidth, 0)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineYMajorStyle, ipglsSolid)
    IK_PLOT_VALUE(bool, GridLineYMinorCustom, false)
    IK_PLOT_VALUE(TColor, GridLineYMinorColor, TColor(0x008000))
    IK_PLOT_VALUE(int, GridLineYMinorWidth, 0)
    IK_PLOT_VALUE(IkPlotEnums::TIkPlotGridLineStyle, GridLineYMinorStyle, ipglsSolid)
    IK_PLOT_VALUE(bool, AxesControlAllowInSelectMode, false)

public:
    // "<ALL>" (any letter case) draws the grid of every axis of that direction.
    QString GridXAxisName() const { return gridXAxisName_; }
    void SetGridXAxisName(const QString& v);
    QString GridYAxisName() const { return gridYAxisName_; }
    void SetGridYAxisName(const QString& v);
    // The setter stores the flag and does nothing else, so no redraw and no reset of a drag in
    // progress follows from it here.
    bool AxesControlEnabled() const { return axesControlEnabled_; }
    void SetAxesControlEnabled(bool v) { axesControlEnabled_ = v; }
    // Mouse and wheel each have their own style: mouseStyle_ starts as ipacsBoth and wheelStyle_
    // as ipacsXAxis. The setters store any of the four values unchecked, ipacsNone included, which
    // LockForStyle answers with false.
    TIkPlotAxesControlStyle AxesControlMouseStyle() const { return mouseStyle_; }
    void SetAxesControlMouseStyle(TIkPlotAxesControlStyle v) { mouseStyle_ = v; }
    TIkPlotAxesControlStyle AxesControlWheelStyle() const { return wheelStyle_; }
    void SetAxesControlWheelStyle(TIkPlotAxesControlStyle v) { wheelStyle_ = v; }

    // Percent positions: 0 at the left or bottom edge of DrawRect, 100 at the right or top. A
    // view of zero width or height maps every pixel to 0 percent.
    double PixelsXToPositionPercent(int value) const;
    double PixelsYToPositionPercent(int value) const;
    // The reverse conversions give whole pixels, so any part of a percent position finer than one
    // pixel is lost on the way back.
    int PositionPercentToPixelsX(double value) const;
    int PositionPercentToPixelsY(double value) const;

    // Worked out on each call: no field of the class holds a mode, so the answer follows the tool
    // bar as it is at that moment.
    TIkPlotAxesControlMode GetAxesControlMode() const;
    void ZoomToRect(const TRect& rect);
    // These three only read: no setter exists for zoomBoxActive_, directionLock_ or
    // directionLockXAxis_, so only the class's own members change them.
    bool ZoomBoxActive() const { return zoomBoxActive_; }
    bool DirectionLock() const { return directionLock_; }
    bool DirectionLockXAxis() const { return directionLockXAxis_; }

    void FillBackground(TCanvas* canvas);
    // Draw gets a background colour from its caller, separate from the view's own BackgroundColor
    // and BackgroundTransparent properties.
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void DrawZoomBox(TCanvas* canvas);
    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseRight(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    bool DoMouseWheel(int wheelDelta, TShiftState shift, int x, int y) override;
    TCursor GetMouseCursor(TPoint point) override;
    // charCode is passed by non-const reference, so the override may change the key the caller
    // goes on with; popupMenu is writable for the same reason.
    bool ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;

private:
    // One helper serves both directions: x true gives the axes named by GridXAxisName, false those
    // of GridYAxisName, as a vector because "<ALL>" selects several.
    std::vector<TIkPlotAxis*> GridAxes(bool x);
    void DrawGrid(TCanvas* canvas, bool x);
    // Sets the direction lock for a mouse or wheel style; false for ipacsNone.
    bool LockForStyle(TIkPlotAxesControlStyle style, bool shift);
    // Sends an event to the X axes and then the Y axes, leaving out the locked-out direction.
    template <class Fn>
    void ForAxes(Fn fn) const;

    QString gridXAxisName_, gridYAxisName_;
    // Plain pointers, null at first. No destructor is declared, so nothing here frees what they
    // point to, and an axis removed from the plot must not be reached through them afterwards.
    TIkPlotAxis *xAxis_ = nullptr, *yAxis_ = nullptr;
    bool axesControlEnabled_ = false;
    TIkPlotAxesControlStyle mouseStyle_ = ipacsBoth, wheelStyle_ = ipacsXAxis;
    // State the mouse handlers share between calls. All of it starts false or 0, so a move or
    // release with no press before it meets cleared values.
    bool mouseDown_ = false, mouseDownRight_ = false, zoomBoxActive_ = false;
    int mouseDownX_ = 0, mouseDownY_ = 0, mouseMoveX_ = 0, mouseMoveY_ = 0;
    // ForAxes leaves out one direction while directionLock_ is set, and directionLockXAxis_ tells
    // which one. Both start false, so events go to both directions until a lock is set.
    bool directionLock_ = false, directionLockXAxis_ = false;
};
