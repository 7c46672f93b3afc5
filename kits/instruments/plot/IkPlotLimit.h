// A limit marks a value or a range in the data view: a line at one X or Y value, a band between
// two values, or a poly band whose bounds change along the other axis. It is bound by name to one
// X and one Y axis; its lines can be dragged when allowed, every position change reported through
// the plot's limit events.
#pragma once

#include "kits/instruments/base/IkSupport.h"
#include "kits/instruments/plot/IkPlotPartsSupport.h"

class TIkPlotAxis;

namespace IkPlotLimitEnums {
Q_NAMESPACE
enum TIkPlotLimitStyle { iplsLineX, iplsLineY, iplsBandX, iplsBandY, iplsPolyBandX, iplsPolyBandY };
Q_ENUM_NS(TIkPlotLimitStyle)
}  // namespace IkPlotLimitEnums
using namespace IkPlotLimitEnums;

class TIkPlotLimit : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(GfxEnums::TPenStyle LineStyle READ LineStyle WRITE SetLineStyle)
    Q_PROPERTY(int LineWidth READ LineWidth WRITE SetLineWidth)
    Q_PROPERTY(GfxEnums::TBrushStyle FillStyle READ FillStyle WRITE SetFillStyle)
    Q_PROPERTY(QString XAxisName READ XAxisName WRITE SetXAxisName)
    Q_PROPERTY(QString YAxisName READ YAxisName WRITE SetYAxisName)
    Q_PROPERTY(IkPlotLimitEnums::TIkPlotLimitStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(double Line1Position READ Line1Position WRITE SetLine1Position)
    Q_PROPERTY(double Line2Position READ Line2Position WRITE SetLine2Position)
    Q_PROPERTY(bool UserCanMove READ UserCanMove WRITE SetUserCanMove)
    Q_PROPERTY(bool SelectModeOnlyInteraction READ SelectModeOnlyInteraction WRITE SetSelectModeOnlyInteraction)
    Q_PROPERTY(bool ClipToAxes READ ClipToAxes WRITE SetClipToAxes)
    Q_CLASSINFO("default:Color", "255")
    Q_CLASSINFO("default:LineStyle", "psSolid")
    Q_CLASSINFO("default:LineWidth", "0")
    Q_CLASSINFO("default:FillStyle", "bsSolid")
    Q_CLASSINFO("default:Style", "iplsLineY")
    Q_CLASSINFO("default:Line1Position", "50")
    Q_CLASSINFO("default:Line2Position", "50")
    Q_CLASSINFO("default:UserCanMove", "False")
    Q_CLASSINFO("default:SelectModeOnlyInteraction", "True")
    Q_CLASSINFO("default:ClipToAxes", "False")
public:
    using TIkPlotManagerObject::TIkPlotManagerObject;

    IK_PLOT_VALUE(TColor, Color, TColorOf(255))
    IK_PLOT_VALUE(TPenStyle, LineStyle, psSolid)
    IK_PLOT_VALUE(int, LineWidth, 0)
    IK_PLOT_VALUE(TBrushStyle, FillStyle, bsSolid)
    IK_PLOT_VALUE(TIkPlotLimitStyle, Style, iplsLineY)
    IK_PLOT_VALUE(bool, UserCanMove, false)
    IK_PLOT_VALUE(bool, ClipToAxes, false)

public:
    QString XAxisName() const { return xAxisName_; }
    void SetXAxisName(const QString& v);
    QString YAxisName() const { return yAxisName_; }
    void SetYAxisName(const QString& v);
    double Line1Position() const { return line1Position_; }
    // Change, then the plot's line-position event with the old and new values.
    void SetLine1Position(double v);
    double Line2Position() const { return line2Position_; }
    void SetLine2Position(double v);
    bool SelectModeOnlyInteraction() const { return selectModeOnlyInteraction_; }
    void SetSelectModeOnlyInteraction(bool v) { selectModeOnlyInteraction_ = v; }

    // Appends a poly-band point. Throws EIkError "the Upper Limit must be greater than or equal
    // to the Lower Limit" (nothing added) when lowerLimit is above upperLimit.
    void AddBandElement(double position, double upperLimit, double lowerLimit);
    void ClearAllElements();
    int ElementCount() const { return pointList_.Count(); }

    // A band or poly-band limit with a fill: drawn before the data view.
    bool FillsArea() const;
    // The axes named by XAxisName and YAxisName (looked up in the plot and cached), or null.
    TIkPlotAxis* XAxis();
    TIkPlotAxis* YAxis();
    bool Line1Show() const { return line1Show_; }
    bool Line2Show() const { return line2Show_; }
    TRect Line1ClickRect() const { return line1ClickRect_; }
    TRect Line2ClickRect() const { return line2ClickRect_; }

    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    bool ikHitTest(const TIkPlotMouseData& data) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    TCursor GetMouseCursor(TPoint point) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;

private:
    bool IsXStyle() const { return fStyle == iplsLineX || fStyle == iplsBandX || fStyle == iplsPolyBandX; }
    void DrawBand(TCanvas* canvas, TIkPlotAxis* along, TIkPlotAxis* across);
    void DrawPolyBand(TCanvas* canvas, TIkPlotAxis* bounds, TIkPlotAxis* positions);

    TIkLimitDataList pointList_;
    bool mouseDownLine1_ = false, mouseDownLine2_ = false;
    TIkPlotAxis *xAxis_ = nullptr, *yAxis_ = nullptr;
    unsigned xAxisMissedAt_ = 0, yAxisMissedAt_ = 0;  // see FindByNameCached
    QString yAxisName_, xAxisName_;
    bool line1Show_ = false, line2Show_ = false;
    double line1Position_ = 50, line2Position_ = 50;
    TRect line1ClickRect_, line2ClickRect_;
    bool selectModeOnlyInteraction_ = true;
};
