// The plot's frame objects: tool bar, legend, table, label, data cursor, limit and annotation.
// The legend, table, label, limit and annotation live in their own files; the tool bar and the
// data cursor are kept here as far as the plot component needs them today (each has its name,
// Visible and its place in the layout, and draws nothing; a hidden one takes no room). The tool
// bar keeps the select and zoom-box states that the data view reads, the data cursor runs its
// per-paint update.
#pragma once

#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "kits/instruments/plot/IkPlotLimit.h"
#include "kits/instruments/plot/IkPlotTable.h"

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

