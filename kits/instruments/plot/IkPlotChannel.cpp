/*
 * Implements the channel base: the variant array helpers, the setters that keep the look as
 * defaults in the point store or swap the store, name-bound axis lookup, point adding, statistics
 * and fit extents. AddPoint is the central path: a point goes into the store, valid points update
 * running min, max, totals and means, the tracking axes get its value or its marker edges, the log
 * buffer counts it, and Change notifies the plot. AddPoints takes a batch path with one notice
 * when neither logging nor axis tracking needs each point. The Get statistics rescan the store and
 * overwrite the running values; Fit and the marker extents feed an axis's zoom to fit.
 */
#include "kits/instruments/plot/IkPlotChannel.h"

#include <algorithm>
#include <cmath>

// ---- variant arrays

TIkVariantArray TIkVariantArray::Make1D(int low, std::vector<QVariant> values) {
    // An empty vector gives high = low - 1, so loops from Low to High run zero times.
    TIkVariantArray a;
    a.Bounds.emplace_back(low, low + int(values.size()) - 1);
    a.Elements = std::move(values);
    return a;
}

TIkVariantArray TIkVariantArray::Make2D(int low1, int low2, const std::vector<std::vector<QVariant>>& rows) {
    TIkVariantArray a;
    // The row length comes from the first row; a row of another length throws and the partly built
    // array is dropped.
    const int n2 = rows.empty() ? 0 : int(rows.front().size());
    a.Bounds.emplace_back(low1, low1 + int(rows.size()) - 1);
    a.Bounds.emplace_back(low2, low2 + n2 - 1);
    for (const auto& r : rows) {
        if (int(r.size()) != n2) throw EIkError("Variant array rows must have equal lengths");
        a.Elements.insert(a.Elements.end(), r.begin(), r.end());
    }
    return a;
}

const QVariant& TIkVariantArray::At(int i) const {
    // Also throws when the array is not one-dimensional.
    if (DimCount() != 1 || i < Low(0) || i > High(0)) throw EIkError("Variant array index out of bounds");
    return Elements[size_t(i - Low(0))];
}

const QVariant& TIkVariantArray::At(int i, int j) const {
    if (DimCount() != 2 || i < Low(0) || i > High(0) || j < Low(1) || j > High(1))
        throw EIkError("Variant array index out of bounds");
    // Row-major: bounds [1..2] x [0..3] give n2 = 4, and At(2, 1) reads element (2-1)*4 + (1-0) =
    // 5.
    const int n2 = High(1) - Low(1) + 1;
    return Elements[size_t((i - Low(0)) * n2 + (j - Low(1)))];
}

double IkVariantToDouble(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EIkError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                           .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "Empty")));
    return d;
}

namespace {
// Copies the default look between stores, so a store swap keeps the channel's colours, widths and
// styles.
void CopyStoredDefaults(const TIkPlotDataCustomList& from, TIkPlotDataCustomList& to) {
    to.StoredTraceLineColor = from.StoredTraceLineColor;
    to.StoredTraceLineWidth = from.StoredTraceLineWidth;
    to.StoredTraceLineStyle = from.StoredTraceLineStyle;
    to.StoredMarkerVisible = from.StoredMarkerVisible;
    to.StoredMarkerSize = from.StoredMarkerSize;
    to.StoredMarkerStyle = from.StoredMarkerStyle;
    to.StoredMarkerPenColor = from.StoredMarkerPenColor;
    to.StoredMarkerPenWidth = from.StoredMarkerPenWidth;
    to.StoredMarkerPenStyle = from.StoredMarkerPenStyle;
    to.StoredMarkerBrushColor = from.StoredMarkerBrushColor;
    to.StoredMarkerBrushStyle = from.StoredMarkerBrushStyle;
    to.StoredBarVisible = from.StoredBarVisible;
    to.StoredBarReference = from.StoredBarReference;
    to.StoredBarWidth = from.StoredBarWidth;
    to.StoredBarPenColor = from.StoredBarPenColor;
    to.StoredBarPenWidth = from.StoredBarPenWidth;
    to.StoredBarPenStyle = from.StoredBarPenStyle;
    to.StoredBarBrushColor = from.StoredBarBrushColor;
    to.StoredBarBrushStyle = from.StoredBarBrushStyle;
}
}  // namespace

void TIkPlotChannelCustom::SetColor(TColor v) {
    dataList_->StoredTraceLineColor = v;
    // The watcher is told only while its QObject still lives, since the QPointer turns null once
    // that object is destroyed.
    if (colorWatcherObject_) colorWatcher_->ChannelColorChanged(this);
    Change();
}

void TIkPlotChannelCustom::SetColorWatcher(QObject* watcherObject, IIkPlotChannelColorWatcher* watcher) {
    colorWatcherObject_ = watcherObject;
    colorWatcher_ = watcher;
}

// ---- construction

TIkPlotChannelCustom::TIkPlotChannelCustom(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                                           const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotManagerObject(owner, onChange, onInsert, onRemove, onRename),
      dataList_(MakeStore(ipdsStandard)),
      markersFont_(std::make_unique<TFont>()) {
    // The defaults go through the setters so they land in the store; they match the Q_CLASSINFO
    // defaults above.
    SetColor(TColor(255));
    SetTraceLineWidth(1);
    SetTraceLineStyle(iplsSolid);
    SetMarkersSize(3);
    SetMarkersPenColor(TColor(255));
    SetMarkersBrushColor(TColor(255));
    markersFont_->SetColor(TColor(0xFFFFFF));
    markersFont_->SetStyle(GfxEnums::TFontStyles(GfxEnums::fsBold));
    // A change of the markers' font counts as a change of the channel.
    markersFont_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
}

TIkPlotChannelCustom::~TIkPlotChannelCustom() = default;

std::unique_ptr<TIkPlotDataCustomList> TIkPlotChannelCustom::MakeStore(TIkPlotDataStyle style) const {
    // Standard, and any value not listed, gets the null list.
    switch (style) {
        case ipdsCompact: return std::make_unique<TIkPlotDataCompactList>();
        case ipdsCompactInterval: return std::make_unique<TIkPlotDataCompactIntervalList>();
        case ipdsFullFeature: return std::make_unique<TIkPlotDataFullList>();
        case ipdsStandard: break;
    }
    return std::make_unique<TIkPlotDataNullList>();
}

// ---- properties

void TIkPlotChannelCustom::SetRingBufferSize(int v) {
    // The store keeps the ring size itself; the channel only notifies.
    dataList_->SetRingBufferSize(v);
    Change();
}

void TIkPlotChannelCustom::SetMarkersFont(TFont* v) {
    // A null font is ignored; otherwise its settings are copied into the channel's font.
    if (v) markersFont_->Assign(v);
}

void TIkPlotChannelCustom::SetXAxisName(const QString& v) {
    if (v == xAxisName_) return;
    xAxisName_ = v;
    // Dropping the cached axis and its miss stamp makes the next XAxis() look the new name up.
    xAxis_ = nullptr;
    xAxisMissedAt_ = 0;
    Change();
}

void TIkPlotChannelCustom::SetYAxisName(const QString& v) {
    if (v == yAxisName_) return;
    yAxisName_ = v;
    yAxis_ = nullptr;
    yAxisMissedAt_ = 0;
    Change();
}

void TIkPlotChannelCustom::SetLogFileName(const QString& v) {
    if (v == logFileName_) return;
    // Renaming throws while logging is on; setting the same name returns earlier without throwing.
    if (loggingActive_)
        throw EIkError(TranslateText(QStringLiteral("Log File Name can not be changed while logging is active.")));
    logFileName_ = v;
}

void TIkPlotChannelCustom::SetDataStyle(TIkPlotDataStyle v) {
    if (v == dataStyle_) return;
    std::unique_ptr<TIkPlotDataCustomList> store = MakeStore(v);
    CopyStoredDefaults(*dataList_, *store);
    // The new store takes the ring size before it replaces the old one: a size it refuses (its
    // points are larger) leaves the channel with its store and points.
    store->SetRingBufferSize(dataList_->RingBufferSize());
    dataList_ = std::move(store);
    dataStyle_ = v;
    Change();
}

void TIkPlotChannelCustom::SetCount(int v) {
    // The store decides what happens to points beyond the new capacity.
    dataList_->SetCapacity(v);
    Change();
}

// ---- axes

TIkPlotAxis* TIkPlotChannelCustom::XAxis() {
    // The cached pointer and the miss stamp are passed by reference, so the lookup can fill and
    // reuse them.
    return TIkPlotAxis::FindAxisCached(Host(), xAxisName_, true, xAxis_, xAxisMissedAt_);
}

TIkPlotAxis* TIkPlotChannelCustom::YAxis() {
    return TIkPlotAxis::FindAxisCached(Host(), yAxisName_, false, yAxis_, yAxisMissedAt_);
}

// The Y axis is looked up only when an X axis was found.
bool TIkPlotChannelCustom::HasAxes() { return XAxis() && YAxis(); }

void TIkPlotChannelCustom::NotificationRemove(TIkPlotObject* sender) {
    if (sender == nullptr) return;
    // Only the cached pointer is cleared; the name stays, so an axis later found under that name
    // binds again.
    if (sender == xAxis_) xAxis_ = nullptr;
    if (sender == yAxis_) yAxis_ = nullptr;
}

void TIkPlotChannelCustom::NotificationRename(TIkPlotObject* sender) {
    if (sender == nullptr) return;
    // Renaming an axis already bound renames the binding too, so the channel keeps its axis.
    if (sender == xAxis_) xAxisName_ = sender->Name();
    if (sender == yAxis_) yAxisName_ = sender->Name();
}

void TIkPlotChannelCustom::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    TIkPlotManagerObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
}

bool TIkPlotChannelCustom::GetKeyPopupCenter(TPoint& p) const {
    // Always succeeds, even before a legend rectangle has been set.
    p = TPoint((legendRect_.Left + legendRect_.Right) / 2, (legendRect_.Top + legendRect_.Bottom) / 2);
    return true;
}

TIkPlotDataView* TIkPlotChannelCustom::FirstDataView() const { return Host() ? Host()->PlotFirstDataView() : nullptr; }

// ---- first and last

double TIkPlotChannelCustom::XFirst() const { return Count() > 0 ? GetDataX(0) : -1; }
// -1 stands for "no point" at either end.
double TIkPlotChannelCustom::XLast() const { return Count() > 0 ? GetDataX(Count() - 1) : -1; }
double TIkPlotChannelCustom::YFirst() const { return Count() > 0 ? GetDataY(0) : -1; }
double TIkPlotChannelCustom::YLast() const { return Count() > 0 ? GetDataY(Count() - 1) : -1; }

// ---- adding and removing

int TIkPlotChannelCustom::AddXY(double x, double y) { return AddPoint(x, y, false, false); }

int TIkPlotChannelCustom::AddPoint(double x, double y, bool null, bool empty) {
    // The index comes from the store, which decides where the point goes.
    const int index = dataList_->Add(x, y, null, empty);
    // Null and empty points are stored but leave the statistics untouched.
    if (!null && !empty) {
        if (x > runningXMax_) runningXMax_ = x;
        if (x < runningXMin_) runningXMin_ = x;
        if (y > runningYMax_) runningYMax_ = y;
        if (y < runningYMin_) runningYMin_ = y;
        ++runningCount_;
        runningXTotal_ += x;
        runningYTotal_ += y;
        // Totals are long double; the mean is worked out again for each point: totals 6 over 3
        // points give 2.
        runningXMean_ = double(runningXTotal_ / runningCount_);
        runningYMean_ = double(runningYTotal_ / runningCount_);
    }
    if (xAxisTrackingEnabled_ || yAxisTrackingEnabled_) {
        // Each axis is looked up only when its tracking flag is on.
        TIkPlotAxis* xa = xAxisTrackingEnabled_ ? XAxis() : nullptr;
        TIkPlotAxis* ya = yAxisTrackingEnabled_ ? YAxis() : nullptr;
        if (MarkersVisible()) {
            // With markers, each axis gets both marker edges so its range covers the whole marker;
            // a null point sends nothing, since the marker getters throw on it, and an empty point
            // sends X only.
            if (!null) {
                if (xa) {
                    xa->NewTrackingData(GetXPlusMarker(index));
                    xa->NewTrackingData(GetXMinusMarker(index));
                }
                if (!empty && ya) {
                    ya->NewTrackingData(GetYPlusMarker(index));
                    ya->NewTrackingData(GetYMinusMarker(index));
                }
            }
        } else {
            // Without markers X goes to tracking even for null and empty points; Y only for valid
            // ones.
            if (xa) xa->NewTrackingData(x);
            if (!null && !empty && ya) ya->NewTrackingData(y);
        }
    }
    if (loggingActive_) {
        ++logBufferCount_;
        // The log is flushed once the buffer fills, or on every point when the buffer size is
        // below 2.
        if (logBufferCount_ >= logBufferSize_ || logBufferSize_ < 2) {
            // Change comes before the flush, so the point is announced even when FlushLog throws.
            Change();
            FlushLog();
            return index;
        }
    }
    Change();
    return index;
}

void TIkPlotChannelCustom::ReservePoints(qint64 morePoints) {
    TIkPlotDataCustomList* list = dataList_.get();
    // A ring store keeps its size, and a count of zero or less asks for nothing.
    if (list->RingBufferSize() > 0 || morePoints <= 0) return;
    // Capped at the store's maximum and worked out in 64 bits so the sum cannot overflow int: 1000
    // points plus 500 with a maximum of 1200 gives 1200.
    const qint64 wanted = std::min<qint64>(qint64(list->Count()) + morePoints, list->MaxDataPoints());
    // Capacity only grows here.
    if (wanted > list->Capacity()) list->SetCapacity(int(wanted));
}

void TIkPlotChannelCustom::AddPoints(const TNewPoint* points, size_t count) {
    if (count == 0) return;
    TIkPlotAxis* xa = xAxisTrackingEnabled_ ? XAxis() : nullptr;
    TIkPlotAxis* ya = yAxisTrackingEnabled_ ? YAxis() : nullptr;
    // Tracking counts only when both the channel's flag and the axis's own tracking are on.
    if (loggingActive_ || (xa && xa->TrackingEnabled()) || (ya && ya->TrackingEnabled())) {
        for (size_t i = 0; i < count; ++i) AddPoint(points[i].X, points[i].Y, points[i].Null, points[i].Empty);
        return;
    }
    // The means and the notice also when the store refuses a point: those before it are in.
    struct Finish {
        TIkPlotChannelCustom* c;
        // Runs on normal exit and when the store throws, so the means and the notice always match
        // the points taken.
        ~Finish() {
            // With no valid points the means are left as they were instead of dividing by zero.
            if (c->runningCount_ > 0) {
                c->runningXMean_ = double(c->runningXTotal_ / c->runningCount_);
                c->runningYMean_ = double(c->runningYTotal_ / c->runningCount_);
            }
            c->Change();
        }
    } finish{this};
    // The same sums in the same order as point by point, so the statistics come out the same.
    for (size_t i = 0; i < count; ++i) {
        const TNewPoint& p = points[i];
        // The store index is not needed here; null and empty points skip the statistics, as in
        // AddPoint.
        dataList_->Add(p.X, p.Y, p.Null, p.Empty);
        if (p.Null || p.Empty) continue;
        if (p.X > runningXMax_) runningXMax_ = p.X;
        if (p.X < runningXMin_) runningXMin_ = p.X;
        if (p.Y > runningYMax_) runningYMax_ = p.Y;
        if (p.Y < runningYMin_) runningYMin_ = p.Y;
        ++runningCount_;
        runningXTotal_ += p.X;
        runningYTotal_ += p.Y;
    }
}

int TIkPlotChannelCustom::AddPointRaw(bool null, bool empty) {
    // Coordinates are stored as 0; the flags say what the point is.
    const int index = dataList_->Add(0, 0, null, empty);
    Change();
    return index;
}

void TIkPlotChannelCustom::AddXYArrays(const TIkVariantArray& xData, const TIkVariantArray& yData) {
    // All bounds are checked before any point is added; a conversion failure later leaves the
    // earlier points added.
    if (xData.DimCount() != 1) throw EIkError("X-Data array must be 1 dimensional");
    if (yData.DimCount() != 1) throw EIkError("Y-Data array must be 1 dimensional");
    if (xData.Low(0) != yData.Low(0)) throw EIkError("X-Data and Y-Data low bound dimension must match");
    if (xData.High(0) != yData.High(0)) throw EIkError("X-Data and Y-Data hogh bound dimension must match");
    for (int i = xData.Low(0); i <= xData.High(0); ++i)
        AddPoint(IkVariantToDouble(xData.At(i)), IkVariantToDouble(yData.At(i)), false, false);
}

void TIkPlotChannelCustom::AddXYArray(const TIkVariantArray& data) {
    if (data.DimCount() != 2) throw EIkError("Array Must Be 2 Dimensional");
    // The first dimension must hold exactly two rows, whatever its low bound.
    if (data.High(0) - data.Low(0) != 1) throw EIkError("Array First Dimension Must Be 2 Elements");
    // The low row gives X and the high row Y for each column: bounds [0..1] x [0..2] add three
    // points.
    for (int j = data.Low(1); j <= data.High(1); ++j)
        AddPoint(IkVariantToDouble(data.At(data.Low(0), j)), IkVariantToDouble(data.At(data.High(0), j)), false, false);
}

void TIkPlotChannelCustom::ResetRunning() {
    runningCount_ = 0;
    runningXTotal_ = runningYTotal_ = 0;
    // The sentinels FitTo treats as "no data".
    runningXMax_ = runningYMax_ = -1e300;
    runningXMin_ = runningYMin_ = 1e300;
    runningXMean_ = runningYMean_ = 0;
}

void TIkPlotChannelCustom::Clear() {
    ResetRunning();
    // The draw range marks no points until the next CalcStartIndex/CalcStopIndex.
    startIndex_ = stopIndex_ = -1;
    // The final flush may report lost points; the channel is cleared all the same.
    struct ClearAtExit {
        TIkPlotChannelCustom* c;
        ~ClearAtExit() {
            // The store is cleared and Change sent even when deactivating the log throws.
            c->dataList_->Clear();
            c->Change();
        }
    } clearAtExit{this};
    if (loggingActive_) LogDeactivate();
}

void TIkPlotChannelCustom::DeletePoints(int size) {
    // Deleting every point takes the full Clear path, which also resets the statistics and stops
    // logging.
    if (size == Count()) {
        Clear();
        return;
    }
    // Partial deletes leave the running statistics as they were; ReCalcRunningMinMaxMean rescans
    // them.
    dataList_->DeletePoints(size);
    Change();
}

// ---- statistics

namespace {
template <class Fn>
void ForValid(const TIkPlotDataCustomList& list, Fn fn) {
    // Visits the valid points in index order.
    double x, y;
    bool empty, null;
    for (int i = 0, n = list.Count(); i < n; ++i) {
        list.GetXYEmptyNull(i, x, y, empty, null);
        if (!empty && !null) fn(x, y);
    }
}
}  // namespace

double TIkPlotChannelCustom::GetXMin() {
    double r = 1e300;
    ForValid(*dataList_, [&](double x, double) { r = std::min(r, x); });
    // A full scan that also overwrites the running value; with no valid points the 1e300 sentinel
    // comes back.
    return runningXMin_ = r;
}

double TIkPlotChannelCustom::GetXMax() {
    double r = -1e300;
    ForValid(*dataList_, [&](double x, double) { r = std::max(r, x); });
    return runningXMax_ = r;
}

double TIkPlotChannelCustom::GetYMin() {
    double r = 1e300;
    ForValid(*dataList_, [&](double, double y) { r = std::min(r, y); });
    return runningYMin_ = r;
}

double TIkPlotChannelCustom::GetYMax() {
    double r = -1e300;
    ForValid(*dataList_, [&](double, double y) { r = std::max(r, y); });
    return runningYMax_ = r;
}

double TIkPlotChannelCustom::GetXMean() {
    long double sum = 0;
    int n = 0;
    ForValid(*dataList_, [&](double x, double) {
        sum += x;
        ++n;
    });
    // The count and the X total are rewritten from the scan; the mean is 0 without valid points.
    runningCount_ = n;
    runningXTotal_ = sum;
    runningXMean_ = n ? double(sum / n) : 0;
    return runningXMean_;
}

double TIkPlotChannelCustom::GetYMean() {
    long double sum = 0;
    int n = 0;
    ForValid(*dataList_, [&](double, double y) {
        sum += y;
        ++n;
    });
    // As GetXMean, for Y; both scans yield the same count.
    runningCount_ = n;
    runningYTotal_ = sum;
    runningYMean_ = n ? double(sum / n) : 0;
    return runningYMean_;
}

void TIkPlotChannelCustom::ReCalcRunningMinMaxMean() {
    // Rebuilds every running value from the store; with no valid points the sentinels and zero
    // means remain.
    ResetRunning();
    ForValid(*dataList_, [&](double x, double y) {
        runningXMax_ = std::max(runningXMax_, x);
        runningXMin_ = std::min(runningXMin_, x);
        runningYMax_ = std::max(runningYMax_, y);
        runningYMin_ = std::min(runningYMin_, y);
        ++runningCount_;
        runningXTotal_ += x;
        runningYTotal_ += y;
    });
    if (runningCount_) {
        runningXMean_ = double(runningXTotal_ / runningCount_);
        runningYMean_ = double(runningYTotal_ / runningCount_);
    }
}

QString TIkPlotChannelCustom::GetXValueText(double value) {
    TIkPlotAxis* a = XAxis();
    // The axis formats the value as it formats its own cursor text.
    return a ? a->GetCursorText(value) : TranslateText(QStringLiteral("No X-Axis"));
}

QString TIkPlotChannelCustom::GetYValueText(double value) {
    TIkPlotAxis* a = YAxis();
    return a ? a->GetCursorText(value) : TranslateText(QStringLiteral("No Y-Axis"));
}

void TIkPlotChannelCustom::SetDataCursorResult(TIkPlotDataPointStatus status, double x, double y,
                                               const QString& xText, const QString& yText) {
    // Kept for the read-only DataCursor accessors.
    dataCursorStatus_ = status;
    dataCursorXValue_ = x;
    dataCursorYValue_ = y;
    dataCursorXText_ = xText;
    dataCursorYText_ = yText;
}

// ---- per-point setters

void TIkPlotChannelCustom::SetDataX(int index, double v) {
    // Per-point setters change the store only; the running statistics are not updated.
    dataList_->SetX(index, v);
    Change();
}

void TIkPlotChannelCustom::SetDataY(int index, double v) {
    dataList_->SetY(index, v);
    Change();
}

void TIkPlotChannelCustom::SetDataNull(int index, bool v) {
    dataList_->SetNull(index, v);
    Change();
}

void TIkPlotChannelCustom::SetDataEmpty(int index, bool v) {
    dataList_->SetEmpty(index, v);
    Change();
}

// ---- draw range and fit extents

void TIkPlotChannelCustom::PrepareDraw() {
    // Cleared first, so a channel without axes, hidden or empty is not drawn with a stale range.
    SetCanDraw(false);
    if (HasAxes() && Visible() && Count() > 0) {
        CalcStartIndex();
        CalcStopIndex();
        SetCanDraw(true);
    }
}

template <class Fn, class Better>
double TIkPlotChannelCustom::Fit(double start, Fn fn, Better better) {
    // The range is worked out again so the fit covers what would be drawn now.
    CalcStartIndex();
    CalcStopIndex();
    // Returns the sentinel start for no axes, hidden or empty: with no points the stop index is
    // -1, below start 0.
    if (!HasAxes() || !Visible() || DrawStopIndex() < DrawStartIndex() || DrawStartIndex() < 0) return start;
    double result = start;
    for (int i = DrawStartIndex(); i <= DrawStopIndex(); ++i) {
        if (!IsDataValid(i)) continue;
        const double v = fn(i);
        // A strict comparison, so only a better value replaces the current one.
        if (better(v, result)) result = v;
    }
    return result;
}

double TIkPlotChannelCustom::GetFitXMax() {
    // The maximum uses the plus edge and the minimum the minus edge, so a fit includes whole
    // markers.
    return Fit(-1e300, [this](int i) { return GetXPlusMarker(i); }, [](double a, double b) { return a > b; });
}

double TIkPlotChannelCustom::GetFitXMin() {
    return Fit(1e300, [this](int i) { return GetXMinusMarker(i); }, [](double a, double b) { return a < b; });
}

double TIkPlotChannelCustom::GetFitYMax() {
    return Fit(-1e300, [this](int i) { return GetYPlusMarker(i); }, [](double a, double b) { return a > b; });
}

double TIkPlotChannelCustom::GetFitYMin() {
    return Fit(1e300, [this](int i) { return GetYMinusMarker(i); }, [](double a, double b) { return a < b; });
}

// ---- marker extents

double TIkPlotChannelCustom::MarkerExtent(TIkPlotAxis* axis) const {
    // Converts the marker size from pixels to axis units, measured from the axis's minimum pixel;
    // abs keeps it positive on reversed axes. Axis 0 to 100 over 500 px with size 3 gives 0.6.
    return std::abs(axis->PixelsToPosition(axis->MinPixels() + MarkersSize()) - axis->Min());
}

TIkPlotAxis* TIkPlotChannelCustom::CheckedAxis(int index, bool x) {
    // A null point throws before any axis is looked up.
    if (GetDataNull(index)) throw EIkError("Data Point Null");
    TIkPlotAxis* a = x ? XAxis() : YAxis();
    if (!a) throw EIkError(x ? "X-Axis not assigned" : "Y-Axis not assigned");
    return a;
}

double TIkPlotChannelCustom::GetXPlusMarker(int index) {
    // With markers hidden the bare value is returned, without needing an axis or a valid point.
    if (!MarkersVisible()) return GetDataX(index);
    return GetDataX(index) + MarkerExtent(CheckedAxis(index, true));
}

double TIkPlotChannelCustom::GetXMinusMarker(int index) {
    if (!MarkersVisible()) return GetDataX(index);
    return GetDataX(index) - MarkerExtent(CheckedAxis(index, true));
}

double TIkPlotChannelCustom::GetYPlusMarker(int index) {
    if (!MarkersVisible()) return GetDataY(index);
    return GetDataY(index) + MarkerExtent(CheckedAxis(index, false));
}

double TIkPlotChannelCustom::GetYMinusMarker(int index) {
    if (!MarkersVisible()) return GetDataY(index);
    return GetDataY(index) - MarkerExtent(CheckedAxis(index, false));
}
