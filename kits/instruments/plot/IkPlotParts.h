// The plot's frame objects as far as the plot component needs them today: tool bar, legend,
// table, label, data cursor, limit and annotation. Each has its name, Visible, its place in the
// layout (or its Layer) and draws nothing; a hidden one takes no room in the layout. The tool
// bar keeps the select and zoom-box states that the data view reads, the data cursor runs its
// per-paint update, and the label carries the plot's title settings.
#pragma once

#include "kits/instruments/plot/IkPlotAxis.h"

#include <memory>

class TIkPlotDataView;

class TIkPlotToolBar : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_CLASSINFO("default:ZOrder", "0")
public:
    TIkPlotToolBar(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                   const TNotifyEvent& onRemove, const TNotifyEvent& onRename);

    // The select button's state (the plot's select mode) and the zoom-box button's.
    bool SelectActive() const { return selectActive_; }
    // The select button's click: toggles the select mode.
    void DoSelectButtonClick();
    bool ZoomBoxActive() const { return zoomBoxActive_; }
    void SetZoomBoxActive(bool v) { SetAndChange(zoomBoxActive_, v); }

    int GetRequiredWidth(TCanvas*) override { return 0; }

private:
    bool selectActive_ = false, zoomBoxActive_ = false;
};

class TIkPlotLegend : public TIkPlotLayoutObject {
    Q_OBJECT
public:
    using TIkPlotLayoutObject::TIkPlotLayoutObject;
    // Set by the paint when a visible data cursor shows every channel in the legend.
    bool CursorAllChannels = false;
    int GetRequiredWidth(TCanvas*) override { return 0; }
};

class TIkPlotTable : public TIkPlotLayoutObject {
    Q_OBJECT
public:
    using TIkPlotLayoutObject::TIkPlotLayoutObject;
    int GetRequiredWidth(TCanvas*) override { return 0; }
};

class TIkPlotLabel : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(TIkAlignmentHorizontal Alignment READ Alignment WRITE SetAlignment)
    Q_CLASSINFO("default:MarginLeft", "0")
    Q_CLASSINFO("default:MarginTop", "0")
    Q_CLASSINFO("default:MarginRight", "0")
    Q_CLASSINFO("default:MarginBottom", "0.25")
    Q_CLASSINFO("default:Alignment", "iahCenter")
public:
    TIkPlotLabel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                 const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotLabel() override;

    IK_PLOT_VALUE(QString, Caption, {})
    IK_PLOT_VALUE(double, MarginLeft, 0)
    IK_PLOT_VALUE(double, MarginTop, 0)
    IK_PLOT_VALUE(double, MarginRight, 0)
    IK_PLOT_VALUE(double, MarginBottom, 0.25)
    IK_PLOT_VALUE(TIkAlignmentHorizontal, Alignment, iahCenter)

public:
    TFont* Font() const { return font_.get(); }
    int GetRequiredWidth(TCanvas*) override { return 0; }

private:
    std::unique_ptr<TFont> font_;
};

class TIkPlotDataCursor : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(QString ChannelName READ ChannelName WRITE SetChannelName)
    Q_PROPERTY(bool ChannelShowAllInLegend READ ChannelShowAllInLegend WRITE SetChannelShowAllInLegend)
    Q_CLASSINFO("default:ChannelShowAllInLegend", "False")
public:
    using TIkPlotManagerObject::TIkPlotManagerObject;

    IK_PLOT_VALUE(QString, ChannelName, {})
    IK_PLOT_VALUE(bool, ChannelShowAllInLegend, false)

public:
    TIkPlotDataView* DataView() const { return dataView_; }
    // Stored directly, without a notification.
    void SetDataView(TIkPlotDataView* v) { dataView_ = v; }
    // The per-paint update of the cursor's values; counts its runs.
    void UpdateValues() { ++updateCount_; }
    int UpdateCount() const { return updateCount_; }
    void NotificationRemove(TIkPlotObject* sender) override;

private:
    TIkPlotDataView* dataView_ = nullptr;
    int updateCount_ = 0;
};

class TIkPlotLimit : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(QString XAxisName READ XAxisName WRITE SetXAxisName)
    Q_PROPERTY(QString YAxisName READ YAxisName WRITE SetYAxisName)
public:
    using TIkPlotManagerObject::TIkPlotManagerObject;
    IK_PLOT_VALUE(QString, XAxisName, {})
    IK_PLOT_VALUE(QString, YAxisName, {})

public:
    // A band or poly-band limit with a fill: drawn before the data view (sort letter "A").
    virtual bool FillsArea() const { return false; }
};

namespace IkPlotAnnotationEnums {
Q_NAMESPACE
enum TIkPlotReferenceType { iprtDataView, iprtChannel, iprtXChannelYDataView, iprtXDataViewYChannel };
Q_ENUM_NS(TIkPlotReferenceType)
enum TIkPlotReferenceIndividual { ipriDataView, ipriChannel, ipriAuto };
Q_ENUM_NS(TIkPlotReferenceIndividual)
}  // namespace IkPlotAnnotationEnums
using namespace IkPlotAnnotationEnums;

class TIkPlotAnnotation : public TIkPlotManagerObject {
    Q_OBJECT
public:
    TIkPlotAnnotation(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                      const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotAnnotation() override;

    TBrushStyle BrushStyle = bsSolid;
    TColor BrushColor = clWhite;
    TPenStyle PenStyle = psSolid;
    TColor PenColor = clWhite;
    int PenWidth = 1;
    TIkPlotReferenceType Reference = iprtDataView;
    TIkPlotReferenceIndividual ReferencePositionX = ipriAuto, ReferencePositionY = ipriAuto;
    TIkPlotReferenceIndividual ReferenceSizeX = ipriAuto, ReferenceSizeY = ipriAuto;
    TFont* Font() const { return font_.get(); }
    TIkPlotDataView* DataView() const { return dataView_; }
    void SetDataView(TIkPlotDataView* v) { dataView_ = v; }
    void NotificationRemove(TIkPlotObject* sender) override;

private:
    std::unique_ptr<TFont> font_;
    TIkPlotDataView* dataView_ = nullptr;
};
