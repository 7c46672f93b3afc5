// The common base of the plot channels: one data series of a plot. A channel owns a point store,
// binds itself by name to one X and one Y axis of its plot, keeps running statistics, reports new
// points to the axes' tracking, and draws its points as straight segments (the trace) and as
// markers.
#pragma once

#include "kits/instruments/plot/IkPlotDataList.h"
#include "kits/instruments/plot/IkPlotDataView.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace IkPlotChannelEnums {
Q_NAMESPACE
enum TIkPlotDataStyle { ipdsStandard, ipdsCompact, ipdsCompactInterval, ipdsFullFeature };
Q_ENUM_NS(TIkPlotDataStyle)
enum TIkPlotDataPointStatus { ipdpsValid, ipdpsNull, ipdpsEmpty };
Q_ENUM_NS(TIkPlotDataPointStatus)
enum TIkPlotChannelDataPointMoveStyle { ipcdpmsXandY, ipcdpmsXOnly, ipcdpmsYOnly };
Q_ENUM_NS(TIkPlotChannelDataPointMoveStyle)
enum TIkPlotDataCursorStyle { ipcsValueXY, ipcsValueX, ipcsValueY, ipcsDeltaX, ipcsDeltaY, ipcsInverseDeltaX };
Q_ENUM_NS(TIkPlotDataCursorStyle)
}  // namespace IkPlotChannelEnums
using namespace IkPlotChannelEnums;

// A variant array with bounds per dimension (one or two dimensions), elements row by row.
struct TIkVariantArray {
    std::vector<std::pair<int, int>> Bounds;  // low and high index of each dimension
    std::vector<QVariant> Elements;

    static TIkVariantArray Make1D(int low, std::vector<QVariant> values);
    // rows[i] is the i-th index of the first dimension (from low1); every row the same length.
    static TIkVariantArray Make2D(int low1, int low2, const std::vector<std::vector<QVariant>>& rows);
    int DimCount() const { return int(Bounds.size()); }
    int Low(int dim) const { return Bounds.at(size_t(dim)).first; }
    int High(int dim) const { return Bounds.at(size_t(dim)).second; }
    const QVariant& At(int i) const;
    const QVariant& At(int i, int j) const;
};

// A variant element as a number; throws EIkError "Could not convert variant of type (...) into
// type (Double)".
double IkVariantToDouble(const QVariant& v);

// A point in axis values.
struct TIkPlotValuePoint {
    double X = 0, Y = 0;
};

// What a channel's data-cursor readout needs of the cursor, and where it puts its answer.
class IIkPlotDataCursorReadout {
public:
    virtual ~IIkPlotDataCursorReadout() = default;
    virtual TIkPlotDataCursorStyle Style() const = 0;
    virtual double Pointer1Position() const = 0;
    virtual double Pointer2Position() const = 0;
    // The data view the cursor belongs to; may be null.
    virtual TIkPlotDataView* DataView() const = 0;
    virtual void SetValues(TIkPlotDataPointStatus status, double valueY, double valueX) = 0;
    virtual void SetCursorDisplayText(const QString& text) = 0;
};

class TIkPlotChannelCustom;

// What follows the colours of channels.
class IIkPlotChannelColorWatcher {
public:
    virtual void ChannelColorChanged(TIkPlotChannelCustom* channel) = 0;

protected:
    ~IIkPlotChannelColorWatcher() = default;
};

class TIkPlotChannelCustom : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(QString TitleText READ TitleText WRITE SetTitleText)
    Q_PROPERTY(bool VisibleInLegend READ VisibleInLegend WRITE SetVisibleInLegend)
    Q_PROPERTY(bool ClipToAxes READ ClipToAxes WRITE SetClipToAxes)
    Q_PROPERTY(bool ShowDataPointHints READ ShowDataPointHints WRITE SetShowDataPointHints)
    Q_PROPERTY(bool UserCanMoveDataPoints READ UserCanMoveDataPoints WRITE SetUserCanMoveDataPoints)
    Q_PROPERTY(IkPlotChannelEnums::TIkPlotChannelDataPointMoveStyle UserCanMoveDataPointsStyle READ
                   UserCanMoveDataPointsStyle WRITE SetUserCanMoveDataPointsStyle)
    Q_PROPERTY(int RingBufferSize READ RingBufferSize WRITE SetRingBufferSize)
    Q_PROPERTY(bool TraceVisible READ TraceVisible WRITE SetTraceVisible)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(IkEnums::TIkPlotLineStyle TraceLineStyle READ TraceLineStyle WRITE SetTraceLineStyle)
    Q_PROPERTY(int TraceLineWidth READ TraceLineWidth WRITE SetTraceLineWidth)
    Q_PROPERTY(bool MarkersAllowIndividual READ MarkersAllowIndividual WRITE SetMarkersAllowIndividual)
    Q_PROPERTY(bool MarkersPenUseChannelColor READ MarkersPenUseChannelColor WRITE SetMarkersPenUseChannelColor)
    Q_PROPERTY(bool MarkersBrushUseChannelColor READ MarkersBrushUseChannelColor WRITE SetMarkersBrushUseChannelColor)
    Q_PROPERTY(int MarkersTurnOffLimit READ MarkersTurnOffLimit WRITE SetMarkersTurnOffLimit)
    Q_PROPERTY(bool MarkersVisible READ MarkersVisible WRITE SetMarkersVisible)
    Q_PROPERTY(int MarkersSize READ MarkersSize WRITE SetMarkersSize)
    Q_PROPERTY(IkEnums::TIkPlotMarkerStyle MarkersStyle READ MarkersStyle WRITE SetMarkersStyle)
    Q_PROPERTY(TColor MarkersPenColor READ MarkersPenColor WRITE SetMarkersPenColor)
    Q_PROPERTY(GfxEnums::TPenStyle MarkersPenStyle READ MarkersPenStyle WRITE SetMarkersPenStyle)
    Q_PROPERTY(int MarkersPenWidth READ MarkersPenWidth WRITE SetMarkersPenWidth)
    Q_PROPERTY(TColor MarkersBrushColor READ MarkersBrushColor WRITE SetMarkersBrushColor)
    Q_PROPERTY(GfxEnums::TBrushStyle MarkersBrushStyle READ MarkersBrushStyle WRITE SetMarkersBrushStyle)
    Q_PROPERTY(TFont* MarkersFont READ MarkersFont WRITE SetMarkersFont)
    Q_PROPERTY(QString XAxisName READ XAxisName WRITE SetXAxisName)
    Q_PROPERTY(QString YAxisName READ YAxisName WRITE SetYAxisName)
    Q_PROPERTY(bool XAxisTrackingEnabled READ XAxisTrackingEnabled WRITE SetXAxisTrackingEnabled)
    Q_PROPERTY(bool YAxisTrackingEnabled READ YAxisTrackingEnabled WRITE SetYAxisTrackingEnabled)
    Q_PROPERTY(QString LogFileName READ LogFileName WRITE SetLogFileName)
    Q_PROPERTY(int LogBufferSize READ LogBufferSize WRITE SetLogBufferSize)
    Q_PROPERTY(bool LoggingActive READ LoggingActive)
    Q_PROPERTY(IkPlotChannelEnums::TIkPlotDataStyle DataStyle READ DataStyle WRITE SetDataStyle)
    Q_CLASSINFO("default:VisibleInLegend", "True")
    Q_CLASSINFO("default:ClipToAxes", "False")
    Q_CLASSINFO("default:ShowDataPointHints", "False")
    Q_CLASSINFO("default:UserCanMoveDataPoints", "False")
    Q_CLASSINFO("default:UserCanMoveDataPointsStyle", "ipcdpmsXandY")
    Q_CLASSINFO("default:RingBufferSize", "0")
    Q_CLASSINFO("default:TraceVisible", "True")
    Q_CLASSINFO("default:Color", "255")
    Q_CLASSINFO("default:TraceLineStyle", "iplsSolid")
    Q_CLASSINFO("default:TraceLineWidth", "1")
    Q_CLASSINFO("default:MarkersAllowIndividual", "False")
    Q_CLASSINFO("default:MarkersPenUseChannelColor", "True")
    Q_CLASSINFO("default:MarkersBrushUseChannelColor", "True")
    Q_CLASSINFO("default:MarkersVisible", "False")
    Q_CLASSINFO("default:MarkersSize", "3")
    Q_CLASSINFO("default:MarkersStyle", "ipmsCircle")
    Q_CLASSINFO("default:MarkersPenColor", "255")
    Q_CLASSINFO("default:MarkersPenStyle", "psSolid")
    Q_CLASSINFO("default:MarkersPenWidth", "0")
    Q_CLASSINFO("default:MarkersBrushColor", "255")
    Q_CLASSINFO("default:MarkersBrushStyle", "bsSolid")
    Q_CLASSINFO("default:XAxisTrackingEnabled", "True")
    Q_CLASSINFO("default:YAxisTrackingEnabled", "True")
    Q_CLASSINFO("default:LogBufferSize", "0")
public:
    TIkPlotChannelCustom(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                         const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotChannelCustom() override;

    // ---- published properties
    const QString& TitleText() const { return titleText_; }
    void SetTitleText(const QString& v) { SetAndChange(titleText_, v); }
    bool VisibleInLegend() const { return visibleInLegend_; }
    void SetVisibleInLegend(bool v) { SetAndChange(visibleInLegend_, v); }
    bool ClipToAxes() const { return clipToAxes_; }
    void SetClipToAxes(bool v) { SetAndChange(clipToAxes_, v); }
    bool ShowDataPointHints() const { return showDataPointHints_; }
    void SetShowDataPointHints(bool v) { showDataPointHints_ = v; }
    bool UserCanMoveDataPoints() const { return userCanMoveDataPoints_; }
    void SetUserCanMoveDataPoints(bool v) { userCanMoveDataPoints_ = v; }
    TIkPlotChannelDataPointMoveStyle UserCanMoveDataPointsStyle() const { return moveStyle_; }
    void SetUserCanMoveDataPointsStyle(TIkPlotChannelDataPointMoveStyle v) { moveStyle_ = v; }
    int RingBufferSize() const { return dataList_->RingBufferSize(); }
    void SetRingBufferSize(int v);
    bool TraceVisible() const { return traceVisible_; }
    void SetTraceVisible(bool v) { SetAndChange(traceVisible_, v); }
    bool MarkersAllowIndividual() const { return markersAllowIndividual_; }
    void SetMarkersAllowIndividual(bool v) { SetAndChange(markersAllowIndividual_, v); }
    bool MarkersPenUseChannelColor() const { return markersPenUseChannelColor_; }
    void SetMarkersPenUseChannelColor(bool v) { SetAndChange(markersPenUseChannelColor_, v); }
    bool MarkersBrushUseChannelColor() const { return markersBrushUseChannelColor_; }
    void SetMarkersBrushUseChannelColor(bool v) { SetAndChange(markersBrushUseChannelColor_, v); }
    int MarkersTurnOffLimit() const { return markersTurnOffLimit_; }
    void SetMarkersTurnOffLimit(int v) { SetAndChange(markersTurnOffLimit_, v); }

// The appearance kept in the store as the defaults of its points: every write calls Change.
#define IK_CHANNEL_STORED(Type, Name, Stored)                   \
    Type Name() const { return dataList_->Stored; }             \
    void Set##Name(Type v) {                                    \
        dataList_->Stored = v;                                  \
        Change();                                               \
    }
    TColor Color() const { return dataList_->StoredTraceLineColor; }
    void SetColor(TColor v);
    IK_CHANNEL_STORED(TIkPlotLineStyle, TraceLineStyle, StoredTraceLineStyle)
    IK_CHANNEL_STORED(int, TraceLineWidth, StoredTraceLineWidth)
    IK_CHANNEL_STORED(bool, MarkersVisible, StoredMarkerVisible)
    IK_CHANNEL_STORED(int, MarkersSize, StoredMarkerSize)
    IK_CHANNEL_STORED(TIkPlotMarkerStyle, MarkersStyle, StoredMarkerStyle)
    IK_CHANNEL_STORED(TColor, MarkersPenColor, StoredMarkerPenColor)
    IK_CHANNEL_STORED(TPenStyle, MarkersPenStyle, StoredMarkerPenStyle)
    IK_CHANNEL_STORED(int, MarkersPenWidth, StoredMarkerPenWidth)
    IK_CHANNEL_STORED(TColor, MarkersBrushColor, StoredMarkerBrushColor)
    IK_CHANNEL_STORED(TBrushStyle, MarkersBrushStyle, StoredMarkerBrushStyle)
#undef IK_CHANNEL_STORED

    TFont* MarkersFont() const { return markersFont_.get(); }
    // Copied into the channel's own font.
    void SetMarkersFont(TFont* v);
    const QString& XAxisName() const { return xAxisName_; }
    void SetXAxisName(const QString& v);
    const QString& YAxisName() const { return yAxisName_; }
    void SetYAxisName(const QString& v);
    bool XAxisTrackingEnabled() const { return xAxisTrackingEnabled_; }
    void SetXAxisTrackingEnabled(bool v) { SetAndChange(xAxisTrackingEnabled_, v); }
    bool YAxisTrackingEnabled() const { return yAxisTrackingEnabled_; }
    void SetYAxisTrackingEnabled(bool v) { SetAndChange(yAxisTrackingEnabled_, v); }
    const QString& LogFileName() const { return logFileName_; }
    void SetLogFileName(const QString& v);
    int LogBufferSize() const { return logBufferSize_; }
    void SetLogBufferSize(int v) { logBufferSize_ = v; }
    bool LoggingActive() const { return loggingActive_; }
    TIkPlotDataStyle DataStyle() const { return dataStyle_; }
    // Replaces the store (and its points) by one of the new kind with the same defaults.
    void SetDataStyle(TIkPlotDataStyle v);
    // Told of every change of the channel's colour (the channel manager, which counts the colours
    // for the next channel's); held guarded, so that a channel that outlives it tells nobody.
    void SetColorWatcher(QObject* watcherObject, IIkPlotChannelColorWatcher* watcher);
    QVariant Tag;

    // ---- public read-only
    TIkPlotAxis* XAxis();
    TIkPlotAxis* YAxis();
    // X or Y of the first or last point; -1 when empty.
    double XFirst() const;
    double XLast() const;
    double YFirst() const;
    double YLast() const;
    int IndexFirst() const { return Count() > 0 ? 0 : -1; }
    int IndexLast() const { return Count() - 1; }
    int DrawStartIndex() const { return startIndex_; }
    int DrawStopIndex() const { return stopIndex_; }
    int DataPointSize() const { return dataList_->DataPointSize(); }
    int MaxDataPoints() const { return dataList_->MaxDataPoints(); }
    int Capacity() const { return dataList_->Capacity(); }
    int64_t MemoryUsed() const { return dataList_->MemoryUsed(); }
    double RunningXMin() const { return runningXMin_; }
    double RunningXMax() const { return runningXMax_; }
    double RunningXMean() const { return runningXMean_; }
    double RunningYMin() const { return runningYMin_; }
    double RunningYMax() const { return runningYMax_; }
    double RunningYMean() const { return runningYMean_; }
    int RunningCount() const { return runningCount_; }
    const QString& DataCursorXText() const { return dataCursorXText_; }
    const QString& DataCursorYText() const { return dataCursorYText_; }
    double DataCursorXValue() const { return dataCursorXValue_; }
    double DataCursorYValue() const { return dataCursorYValue_; }
    TIkPlotDataPointStatus DataCursorStatus() const { return dataCursorStatus_; }
    int Count() const { return dataList_->Count(); }
    // Sets the store's capacity (the newest points beyond it are dropped); a wrapped ring is
    // unrolled first, so the oldest points stay.
    void SetCount(int v);
    TIkPlotDataCustomList* DataList() const { return dataList_.get(); }
    TRect LegendRect() const { return legendRect_; }
    void SetLegendRect(const TRect& r) { legendRect_ = r; }

    // ---- adding and removing points
    // Adds a valid point; returns its index.
    virtual int AddXY(double x, double y);
    // XData[i], YData[i] for every i of the common bounds. Throws EIkError on bad arrays.
    void AddXYArrays(const TIkVariantArray& xData, const TIkVariantArray& yData);
    // Data[low1, j], Data[high1, j] for every j of the second dimension.
    void AddXYArray(const TIkVariantArray& data);
    virtual void Clear();
    // Removes the size oldest points; size = Count clears.
    void DeletePoints(int size);
    void GetXYEmptyNull(int index, double& x, double& y, bool& empty, bool& null) const {
        dataList_->GetXYEmptyNull(index, x, y, empty, null);
    }
    int AddPoint(double x, double y, bool null, bool empty);
    // One point of AddPoints.
    struct TNewPoint {
        double X, Y;
        bool Null, Empty;
    };
    // Adds the points in order as AddPoint adds each, with one change notice for all and the
    // running means worked out once. While the channel logs or one of its axes tracks, each point
    // goes through AddPoint (both act point by point).
    void AddPoints(const TNewPoint* points, size_t count);
    // Room for morePoints more points at once in a plain store (a ring keeps its size), so that a
    // long load does not grow the store step by step.
    void ReservePoints(qint64 morePoints);

    // ---- statistics
    double GetXMin();
    double GetXMax();
    double GetXMean();
    double GetYMin();
    double GetYMax();
    double GetYMean();
    void ReCalcRunningMinMaxMean();

    // Value texts through the bound axis ("No X-Axis" / "No Y-Axis" without one).
    QString GetXValueText(double value);
    QString GetYValueText(double value);

    // ---- per-point access for the kit
    double GetDataX(int index) const { return dataList_->GetX(index); }
    double GetDataY(int index) const { return dataList_->GetY(index); }
    bool GetDataNull(int index) const { return dataList_->GetNull(index); }
    bool GetDataEmpty(int index) const { return dataList_->GetEmpty(index); }
    bool IsDataValid(int index) const { return !GetDataNull(index) && !GetDataEmpty(index); }
    void SetDataX(int index, double v);
    void SetDataY(int index, double v);
    void SetDataNull(int index, bool v);
    void SetDataEmpty(int index, bool v);
    // A point's value plus or minus the marker's half-size in axis units (the bare value with
    // markers hidden). Throw "Data Point Null", "X-Axis not assigned", "Y-Axis not assigned".
    double GetXPlusMarker(int index);
    double GetXMinusMarker(int index);
    double GetYPlusMarker(int index);
    double GetYMinusMarker(int index);

    // ---- logging and the channel's files
    // Throw "Log File Name not Defined", "Logging Already Active"; with append the file must exist.
    void LogActivate(bool append);
    // Throws "Logging not Active"; flushes what is pending.
    void LogDeactivate();
    // Appends the pending points to the log, oldest first. When more are pending than the store
    // holds, the points that exist are written, the count is reset and "Index out of Bounds" is
    // raised once.
    void FlushLog();
    int LogBufferCount() const { return logBufferCount_; }
    // "X<separator>Y" lines (empty points left out, null points as "Null"), numbers with ".".
    void SaveDataToFile(const QString& fileName);
    // Tab-separated when the first line holds a tab, else comma-separated; "," is read as the
    // decimal point only in tab-separated files.
    void LoadDataFromFile(const QString& fileName, bool clearPreviousData);
    QChar LoadingSeparator() const { return loadingSeparator_; }
    void SavePropertiesToFile(const QString& fileName);
    void LoadPropertiesFromFile(const QString& fileName);
    // The plot's column separator: a tab or a comma.
    QChar ColumnSeparator() const;

    // ---- data points under the mouse
    int SelectDataIndex() const { return selectDataIndex_; }
    TRect SelectHitTestRect() const { return selectHitTestRect_; }
    bool SelectMouseDown() const { return selectMouseDown_; }
    bool ikHitTest(const TIkPlotMouseData& data) override;
    void DoMouseHint(const TIkPlotMouseData& data, TIkHintData& hint) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData& data) override;
    void DoMouseUp(const TIkPlotMouseData& data) override;
    TCursor GetMouseCursor(TPoint point) override;
    void NotificationSetFocus(TIkPlotObject* sender) override;
    // The rectangle a data point answers the mouse in: its bar with bars shown, else its marker.
    virtual bool DataPointHitRect(int index, TRect& rect);

    // ---- notifications
    void NotificationRemove(TIkPlotObject* sender) override;
    void NotificationRename(TIkPlotObject* sender) override;
    void PopulatePopupMenu(TIkPopupMenu& popupMenu) override;

    // ---- draw range, fit extents, data cursor
    // Both channel classes draw every point in order: the range is the whole store.
    virtual void CalcStartIndex() { SetStartIndex(0); }
    virtual void CalcStopIndex() { SetStopIndex(Count() - 1); }
    // The extents of the drawn valid points, markers included.
    virtual double GetFitXMax();
    virtual double GetFitXMin();
    virtual double GetFitYMax();
    virtual double GetFitYMin();
    // The channel draws when it has both axes, is visible and holds points.
    void PrepareDraw() override;
    virtual void UpdateDataCursor(IIkPlotDataCursorReadout* cursor) = 0;

    // ---- drawing primitives
    virtual void DrawTrace(TCanvas* canvas, bool reversed, TColor backGroundColor);
    virtual void DrawMarkers(TCanvas* canvas, bool reversed, TColor backGroundColor);
    // One segment between two value points, clipped to the axes; Percent takes Y as a
    // percentage of the plot's first data view.
    virtual void DrawSegment(TCanvas* canvas, bool reversed, bool percent, double x0, double y0, double x1,
                             double y1);
    void DrawFillQuad(TCanvas* canvas, bool reversed, const TIkPlotValuePoint& p1, const TIkPlotValuePoint& p2,
                      const TIkPlotValuePoint& p3, const TIkPlotValuePoint& p4);
    static double LineValueAt(double x0, double y0, double x1, double y1, double x);
    static double LineXAt(double x0, double y0, double x1, double y1, double y);
    TPoint PointToPixels(int index);
    bool MarkerDrawable(int index);
    TRect MarkerRect(int index);
    // Index -1 draws the legend sample (channel style, half-size at most 6).
    void DrawMarker(TCanvas* canvas, int index, TColor backGroundColor, TPoint pixel);
    TRect ValueRectToPixels(double x0, double y0, double x1, double y1);
    bool HasAxes();
    // With ClipToAxes and both axes: saves the canvas and narrows its clip to the axes' pixel
    // ranges (ends included); the caller restores it when this returns true.
    bool ClipCanvasToAxes(TCanvas* canvas, bool reversed);
    static TPenStyle TracePenStyle(TIkPlotLineStyle style);
    // The pixel ends of the segment DrawSegment draws (not reversed), or false when it draws none.
    bool SegmentPixels(bool reversed, bool percent, double x0, double y0, double x1, double y1, TPoint& a, TPoint& b);

protected:
    // Keyboard popups open at the centre of the channel's legend entry.
    bool GetKeyPopupCenter(TPoint& p) const override;
    void SetStartIndex(int v) { startIndex_ = v; }
    void SetStopIndex(int v) { stopIndex_ = v; }
    void SetDataCursorResult(TIkPlotDataPointStatus status, double x, double y, const QString& xText,
                             const QString& yText);
    // The plot's first data view, or null.
    TIkPlotDataView* FirstDataView() const;
    // Adds a point to the store only (no statistics, tracking or logging), then Change.
    int AddPointRaw(bool null, bool empty);
    // Runs draw with the segments DrawSegment draws on canvas collected and drawn together (one
    // line on a vector device); they are drawn, with their own pen, before a fill and when draw
    // returns.
    void BatchTrace(TCanvas* canvas, const std::function<void()>& draw);
    // Draws the segments collected for canvas so far.
    void FlushTrace(TCanvas* canvas);

private:
    struct TraceBatch;
    struct MarkerLook;
    MarkerLook LookOf(int index);
    void ApplyLook(TCanvas* canvas, const MarkerLook& look);
    void DrawMarkerShape(TCanvas* canvas, const MarkerLook& look, TColor backGroundColor, TPoint pixel);
    void ResetRunning();
    // Over the valid points of the draw range: the best of fn(index), or start when there is
    // nothing to fit.
    template <class Fn, class Better>
    double Fit(double start, Fn fn, Better better);
    double MarkerExtent(TIkPlotAxis* axis) const;
    TIkPlotAxis* CheckedAxis(int index, bool x);
    std::unique_ptr<TIkPlotDataCustomList> MakeStore(TIkPlotDataStyle style) const;

    TIkPlotAxis *xAxis_ = nullptr, *yAxis_ = nullptr;
    unsigned xAxisMissedAt_ = 0, yAxisMissedAt_ = 0;  // see TIkPlotAxis::FindAxisCached
    // While DrawTrace runs: the segments DrawSegment collects to draw together.
    TraceBatch* traceBatch_ = nullptr;
    int startIndex_ = 0, stopIndex_ = 0;
    std::unique_ptr<TIkPlotDataCustomList> dataList_;
    QPointer<QObject> colorWatcherObject_;
    IIkPlotChannelColorWatcher* colorWatcher_ = nullptr;
    QString titleText_, yAxisName_, xAxisName_;
    bool xAxisTrackingEnabled_ = true, yAxisTrackingEnabled_ = true, loggingActive_ = false;
    int logBufferCount_ = 0;
    QChar loadingSeparator_;
    int selectDataIndex_ = -1, selectMouseDownIndex_ = -1, mouseDownDataIndex_ = -1;
    TRect selectHitTestRect_, selectDownRect_;
    bool selectMouseDown_ = false;
    double mouseDownValueX_ = 0, mouseDownValueY_ = 0;
    int mouseDownPixelX_ = 0, mouseDownPixelY_ = 0;
    bool markersAllowIndividual_ = false;
    int markersTurnOffLimit_ = 0;
    TRect legendRect_;
    bool visibleInLegend_ = true, clipToAxes_ = false, showDataPointHints_ = false, userCanMoveDataPoints_ = false;
    TIkPlotChannelDataPointMoveStyle moveStyle_ = ipcdpmsXandY;
    bool markersBrushUseChannelColor_ = true, markersPenUseChannelColor_ = true, traceVisible_ = true;
    int logBufferSize_ = 0;
    QString logFileName_;
    int runningCount_ = 0;
    double runningXMin_ = 1e300, runningXMax_ = -1e300, runningXMean_ = 0;
    long double runningXTotal_ = 0;
    double runningYMin_ = 1e300, runningYMax_ = -1e300, runningYMean_ = 0;
    long double runningYTotal_ = 0;
    TIkPlotDataStyle dataStyle_ = ipdsStandard;
    std::unique_ptr<TFont> markersFont_;
    QString dataCursorXText_, dataCursorYText_;
    double dataCursorYValue_ = 0, dataCursorXValue_ = 0;
    TIkPlotDataPointStatus dataCursorStatus_ = ipdpsValid;
};

// The channel class a channel manager creates.
using TIkPlotChannelCustomClass = TIkPlotChannelCustom* (*)(QObject*, const TNotifyEvent&, const TNotifyEvent&,
                                                             const TNotifyEvent&, const TNotifyEvent&);
template <class T>
TIkPlotChannelCustom* IkCreateChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                                      const TNotifyEvent& onRemove, const TNotifyEvent& onRename) {
    return new T(owner, onChange, onInsert, onRemove, onRename);
}
