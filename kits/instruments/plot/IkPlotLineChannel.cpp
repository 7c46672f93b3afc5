/*
 * Implements a line channel that stores X/Y points, adds them from direct calls or from OPC item
 * updates, and runs an elapsed-time clock for time-based X values. For drawing, PrepareDraw finds
 * the index range that falls on the X axis and resets a buffer of one entry per X pixel.
 * SetPixelPoint then fills that buffer, and GetYAt reads it back for curve styles, so curve
 * readings reflect the last prepared draw. The Y reading at any X (linear, stepped or digital)
 * serves the data cursor and the right-click hit test. The data direction, ascending or descending
 * in X, is taken from the first two points and refreshed before each search.
 */
#include "kits/instruments/plot/IkPlotLineChannel.h"

#include "kits/instruments/base/IkComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

TIkPlotChannel::TIkPlotChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                               const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotChannelCustom(owner, onChange, onInsert, onRemove, onRename), TIkPlotChannelOPC(owner) {
    ResetElapsedStartTime();
    SetBarWidth(5.0);
    SetBarPenColor(TColor(255));
    SetBarBrushColor(TColor(255));
    // With the OPCItem source both items sit in one group, and after each group update item 0
    // supplies X and item 1 supplies Y.
    opcManager_->OnAfterGroupUpdate = TEvent<QObject*, QString>([this](QObject*, QString) {
        if (opcXValueSource_ == iopcxvsOPCItem) AddXY(Item(0)->Data().toDouble(), Item(1)->Data().toDouble());
    });
    opcItemManager_->OnNewData = TNotifyEvent([this](QObject* sender) {
        auto* item = qobject_cast<TIkOPCItem*>(sender);
        if (!item) return;
        const double y = item->Data().toDouble();
        // Single-item updates take their X from the chosen time source. The OPCItem case is left
        // to the group handler above. The timestamp cases call AddPoint directly, bypassing the
        // order check.
        switch (opcXValueSource_) {
            case iopcxvsOPCServerTimeStamp: AddPoint(item->TimeStamp(), y, false, false); break;
            case iopcxvsSystemTimeStamp: AddPoint(IkLocalNow(), y, false, false); break;
            case iopcxvsElapsedTime: AddYElapsedTime(y); break;
            case iopcxvsElapsedSeconds: AddYElapsedSeconds(y); break;
            case iopcxvsOPCItem: break;
        }
    });
}

TIkPlotChannel::~TIkPlotChannel() = default;

// ---- time

void TIkPlotChannel::SetElapsedStartTime(double v) {
    elapsedStartTime_ = v;
    // Elapsed time is the local time at the anchor plus steady-clock time since the anchor, so
    // wall-clock changes after the anchor do not shift it.
    elapsedAnchorLocal_ = IkLocalNow();
    elapsedAnchorSteady_ = IkKitClock().now();
}

void TIkPlotChannel::ResetElapsedStartTime() {
    // Start and anchor are set to the same instant, so ElapsedNow starts at zero.
    elapsedAnchorLocal_ = elapsedStartTime_ = IkLocalNow();
    elapsedAnchorSteady_ = IkKitClock().now();
}

double TIkPlotChannel::ElapsedNow() const {
    // The steady-clock difference is divided by 86,400,000 to get days. For example, 90,000 ticks
    // gives about 0.00104 days, which AddYElapsedSeconds turns into 90 seconds.
    const double steadyDays = double(IkKitClock().now() - elapsedAnchorSteady_) / 86400000.0;
    return elapsedAnchorLocal_ + steadyDays - elapsedStartTime_;
}

void TIkPlotChannel::StartAdd() {
    // With ResetStartTime on, the elapsed clock restarts when the first point of an empty channel
    // is added.
    if (resetStartTime_ && Count() == 0) ResetElapsedStartTime();
}

// ---- adding

void TIkPlotChannel::CheckXOrder(double x) {
    // The direction is set by the first two points and equal X values are allowed. For example,
    // with X 1 then 2, adding 1.5 throws; with X 5 then 3, adding 4 throws.
    if (allowOutOfOrder_ || Count() < 2) return;
    const double last = XLast();
    if (GetDataX(1) >= GetDataX(0)) {
        if (x < last) throw EIkError("New Data-Point X-Value is out of order");
    } else if (x > last) {
        throw EIkError("New Data-Point X-Value is out of order.");
    }
}

int TIkPlotChannel::AddXY(double x, double y) {
    StartAdd();
    CheckXOrder(x);
    return AddPoint(x, y, false, false);
}

int TIkPlotChannel::AddXNull(double x) {
    StartAdd();
    CheckXOrder(x);
    // Null and empty points differ only in which flag AddPoint receives. Their Y of 0 carries no
    // meaning.
    return AddPoint(x, 0, true, false);
}

int TIkPlotChannel::AddXEmpty(double x) {
    StartAdd();
    CheckXOrder(x);
    return AddPoint(x, 0, false, true);
}

int TIkPlotChannel::AddHighLow(double x, double high, double low, double open, double close) {
    StartAdd();
    CheckXOrder(x);
    TIkPlotDataCustomList* list = DataList();
    // The data list is written directly, so axis tracking and Change are done here. All four
    // prices feed Y tracking so the axis can follow the extremes.
    const int index = list->Add(x, 0, false, false);
    list->SetHigh(index, high);
    list->SetLow(index, low);
    list->SetOpen(index, open);
    list->SetClose(index, close);
    if (XAxisTrackingEnabled())
        if (TIkPlotAxis* xa = XAxis()) xa->NewTrackingData(x);
    if (YAxisTrackingEnabled())
        if (TIkPlotAxis* ya = YAxis())
            for (double v : {high, low, open, close}) ya->NewTrackingData(v);
    Change();
    return index;
}

int TIkPlotChannel::AddYNow(double y) {
    StartAdd();
    // Time-based adds skip the order check.
    return AddPoint(IkLocalNow(), y, false, false);
}

int TIkPlotChannel::AddYElapsedTime(double y) {
    StartAdd();
    return AddPoint(ElapsedNow(), y, false, false);
}

int TIkPlotChannel::AddYElapsedSeconds(double y) {
    StartAdd();
    return AddPoint(ElapsedNow() * 86400.0, y, false, false);
}

void TIkPlotChannel::AddYArray(double xInterval, const TIkVariantArray& yData) {
    StartAdd();
    if (yData.DimCount() != 1) throw EIkError("Y-Data array must be 1 dimensional");
    // New X values start at the last stored X, or at 0 when empty. For example, last X 10,
    // interval 0.5 and three values give 10, 10.5 and 11, so the first repeats the last X.
    const double base = Count() > 0 ? XLast() : 0;
    for (int i = yData.Low(0); i <= yData.High(0); ++i)
        AddPoint(base + (i - yData.Low(0)) * xInterval, IkVariantToDouble(yData.At(i)), false, false);
}

// ---- searches and the draw range

int TIkPlotChannel::FindAscending(double value) const {
    // Binary search that returns the exact match or else the last index probed, which is one
    // neighbour of the value. It returns -1 only when empty. For example, X 0,10,20,30 and value
    // 15 probe 10, then 20, and return index 2. Callers adjust by comparison.
    int lo = 0, hi = Count() - 1, mid = -1;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const double x = GetDataX(mid);
        if (x == value) break;
        if (value < x) hi = mid - 1;
        else lo = mid + 1;
    }
    return mid;
}

int TIkPlotChannel::FindDescending(double value) const {
    // The same search for descending X, with the two directions of narrowing swapped.
    int lo = 0, hi = Count() - 1, mid = -1;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const double x = GetDataX(mid);
        if (x == value) break;
        if (value < x) lo = mid + 1;
        else hi = mid - 1;
    }
    return mid;
}

// Fewer than two points count as increasing, for the order check and the drawing alike.
void TIkPlotChannel::RefreshXIncreasing() { xIncreasing_ = Count() < 2 || GetDataX(1) >= GetDataX(0); }

void TIkPlotChannel::CalcStartIndex() {
    TIkPlotAxis* xa = XAxis();
    const int n = Count();
    if (!xa || n == 0) {
        SetStartIndex(-1);
        return;
    }
    int i;
    if (drawOutOfOrder_) {
        // Out of order: one before the first on-scale point in storage order. When none is on
        // scale, n-1 drops to n-2 and the clamp keeps it inside the store.
        i = n - 1;
        for (int k = 0; k < n; ++k)
            if (xa->ValueOnScale(GetDataX(k))) {
                i = k;
                break;
            }
        --i;
    } else if (xIncreasing_) {
        // Ordered: step back to the last point at or before Min, so the trace enters from outside
        // the scale. For example, X 0,10,20,30 with Min 15 returns 2, and X 20 > 15 gives index 1.
        i = FindAscending(xa->Min());
        if (GetDataX(i) > xa->Min()) --i;
    } else {
        i = FindDescending(xa->Max());
        if (GetDataX(i) < xa->Max()) --i;
    }
    SetStartIndex(std::clamp(i, 0, n - 1));
}

void TIkPlotChannel::CalcStopIndex() {
    TIkPlotAxis* xa = XAxis();
    const int n = Count();
    if (!xa || n == 0) {
        SetStopIndex(-1);
        return;
    }
    int i;
    if (drawOutOfOrder_) {
        i = -1;
        for (int k = n - 1; k >= 0; --k)
            if (xa->ValueOnScale(GetDataX(k))) {
                i = k;
                break;
            }
        // One past the last on-scale point, or 0 when none is on scale.
        i = i < 0 ? 0 : i + 1;
    } else if (xIncreasing_) {
        i = FindAscending(xa->Max());
        // The first point at or after Max. For example, X 0,10,20,30 with Max 25 returns index 3,
        // which stays because 30 is not below 25.
        if (GetDataX(i) < xa->Max()) ++i;
    } else {
        i = FindDescending(xa->Min());
        if (GetDataX(i) > xa->Min()) ++i;
    }
    SetStopIndex(std::clamp(i, 0, n - 1));
}

bool TIkPlotChannel::CurveStyle() const {
    // These three styles are drawn as curves, and GetYAt reads them from the pixel buffer instead
    // of from the points.
    return interpolationStyle_ == ipistCubicSpline || interpolationStyle_ == ipistPolynomial ||
           interpolationStyle_ == ipistRational;
}

void TIkPlotChannel::PrepareDraw() {
    // Cleared first so every early return below leaves the channel marked as not drawable.
    SetCanDraw(false);
    if (!HasAxes() || !Visible() || Count() == 0) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    RefreshXIncreasing();
    if (!drawOutOfOrder_) {
        const double first = XFirst(), last = XLast();
        // When all data lies past one end of the axis there is nothing to draw.
        const bool beyond = xIncreasing_ ? (last < xa->Min() || first > xa->Max())
                                         : (first < xa->Min() || last > xa->Max());
        if (beyond) return;
    }
    CalcStartIndex();
    CalcStopIndex();
    const bool steps = interpolationStyle_ == ipistDifferential || interpolationStyle_ == ipistDifferentialTerminated;
    // Stepped styles skip the missing-range test.
    if ((DrawStartIndex() == -1 || DrawStopIndex() == -1) && !steps) return;
    if (digitalReferenceStyle_ == ipdrPercent) {
        // Percent references are measured from the axis minimum. For example, Min 0, Span 200 and
        // High 80 give a reference at value 160.
        pixelsHigh_ = ya->PositionToPixels(ya->Min() + ya->Span() * digitalReferenceHigh_ / 100);
        pixelsLow_ = ya->PositionToPixels(ya->Min() + ya->Span() * digitalReferenceLow_ / 100);
    } else {
        pixelsHigh_ = ya->PositionToPixels(digitalReferenceHigh_);
        pixelsLow_ = ya->PositionToPixels(digitalReferenceLow_);
    }
    pixelListStart_ = std::min(xa->MinPixels(), xa->MaxPixels());
    pixelListStop_ = std::max(xa->MinPixels(), xa->MaxPixels());
    // One entry per pixel between the axis ends, inclusive. The buffer only grows, and every
    // entry, including any beyond the current need, is reset to null.
    const size_t need = size_t(pixelListStop_ - pixelListStart_ + 1);
    if (pixelList_.size() < need) pixelList_.resize(need);
    for (TIkPlotPixelPoint& p : pixelList_) p.Null = true;
    SetCanDraw(true);
}

void TIkPlotChannel::SetPixelPoint(int xPixel, double yValue) {
    // Pixels outside the range prepared by PrepareDraw are rejected with an exception.
    if (xPixel < pixelListStart_ || xPixel > pixelListStop_ || size_t(xPixel - pixelListStart_) >= pixelList_.size())
        throw EIkError("Pixel List XPixel out of Range");
    TIkPlotPixelPoint& p = pixelList_[size_t(xPixel - pixelListStart_)];
    p.Null = false;
    p.XPixel = xPixel;
    p.YValue = yValue;
}

// ---- fit extents

double TIkPlotChannel::GetFitXMax() {
    if (!HasAxes() || !Visible() || Count() == 0) return -1e300;
    RefreshXIncreasing();
    const int n = Count();
    for (int k = 0; k < n; ++k) {
        // The scan starts from the high-X end whatever the storage order, and the first valid
        // point's marker-extended X is the fit maximum. If no point is valid, -1e300 means there
        // is nothing to fit.
        const int i = xIncreasing_ ? n - 1 - k : k;
        if (IsDataValid(i)) return GetXPlusMarker(i);
    }
    return -1e300;
}

double TIkPlotChannel::GetFitXMin() {
    if (!HasAxes() || !Visible() || Count() == 0) return 1e300;
    RefreshXIncreasing();
    const int n = Count();
    for (int k = 0; k < n; ++k) {
        // Mirror of GetFitXMax: the scan runs from the low-X end, and 1e300 is returned when no
        // point is valid.
        const int i = xIncreasing_ ? k : n - 1 - k;
        if (IsDataValid(i)) return GetXMinusMarker(i);
    }
    return 1e300;
}

double TIkPlotChannel::GetFitYMax() {
    RefreshXIncreasing();
    return TIkPlotChannelCustom::GetFitYMax();
}

double TIkPlotChannel::GetFitYMin() {
    RefreshXIncreasing();
    return TIkPlotChannelCustom::GetFitYMin();
}

// ---- values at any X

int TIkPlotChannel::CalcIndex(double target) {
    const int n = Count();
    if (!XAxis() || n == 0) return -1;
    RefreshXIncreasing();
    const double first = XFirst(), last = XLast();
    // A target outside the first and last X gives -1. Inside, the result is a point whose X is at
    // or above the target. For example, ascending 0,10,20,30 with 15 gives index 2, and descending
    // 30,20,10,0 with 15 gives index 1.
    if (xIncreasing_ ? (target < first || target > last) : (target > first || target < last)) return -1;
    int i;
    if (xIncreasing_) {
        i = FindAscending(target);
        if (GetDataX(i) < target) ++i;
    } else {
        i = FindDescending(target);
        if (GetDataX(i) < target) --i;
    }
    return std::clamp(i, 0, n - 1);
}

bool TIkPlotChannel::GetYInterpolated(double xValue, double& yValue) {
    const int n = Count();
    // Exact hits on either end point are answered directly.
    if (n > 0 && IsDataValid(0) && GetDataX(0) == xValue) {
        yValue = GetDataY(0);
        return true;
    }
    if (n > 0 && IsDataValid(n - 1) && GetDataX(n - 1) == xValue) {
        yValue = GetDataY(n - 1);
        return true;
    }
    yValue = 0;
    const int found = CalcIndex(xValue);
    if (found == -1) return false;
    // The trace bridges empty points, so the reading lies between the nearest points on either
    // side that are not empty (their stored Y means nothing).
    const int step = xIncreasing_ ? 1 : -1;
    // The point with X at or above the target is i and its lower-X neighbour is k, whichever way
    // the data runs.
    int i = found, k = found - step;
    while (i >= 0 && i < n && GetDataEmpty(i)) i += step;
    while (k >= 0 && k < n && GetDataEmpty(k)) k -= step;
    // The neighbour may lie beyond either end of the store.
    if (i < 0 || i >= n || k < 0 || k >= n) return false;
    if (digitalEnabled_) {
        // Digital traces hold the lower-X neighbour's level instead of interpolating.
        yValue = GetDataY(k);
        return true;
    }
    // Exactly on a point: its Y, unless it is null (the trace is broken there).
    if (GetDataX(i) == xValue) {
        if (GetDataNull(i)) return false;
        yValue = GetDataY(i);
        return true;
    }
    if (GetDataNull(i) || GetDataNull(k)) return false;
    TIkPlotAxis* xa = XAxis();
    // Interpolation is done in pixels. For example, k at pixel 100 with Y 2, i at 110 with Y 4 and
    // x at 105 give 4 + (-5)(-2)/(-10) = 3. When both neighbours share a pixel, Y of i is used,
    // which avoids dividing by zero.
    const int xk = xa->PositionToPixels(GetDataX(k)), xi = xa->PositionToPixels(GetDataX(i));
    const int x = xa->PositionToPixels(xValue);
    if (xk != xi && x != xi)
        yValue = GetDataY(i) + double(x - xi) * (GetDataY(k) - GetDataY(i)) / double(xk - xi);
    else
        yValue = GetDataY(i);
    return true;
}

TIkPlotDataPointStatus TIkPlotChannel::GetYAt(double target, double& yValue) {
    yValue = 0;
    const int n = Count();
    if (n == 0) return ipdpsEmpty;
    if (GetDataX(0) == target && IsDataValid(0)) {
        yValue = GetDataY(0);
        return ipdpsValid;
    }
    if (GetDataX(n - 1) == target && IsDataValid(n - 1)) {
        yValue = GetDataY(n - 1);
        return ipdpsValid;
    }
    // Digital traces always take the straight-line path, which then holds levels.
    TIkPlotInterpolationStyle style = digitalEnabled_ ? ipistStraightLine : interpolationStyle_;
    switch (style) {
        case ipistStraightLine: return GetYInterpolated(target, yValue) ? ipdpsValid : ipdpsEmpty;
        case ipistCubicSpline:
        case ipistPolynomial:
        case ipistRational: {
            TIkPlotAxis* xa = XAxis();
            if (!xa || pixelList_.empty() || pixelListStop_ < pixelListStart_) return ipdpsEmpty;
            const int p = xa->PositionToPixels(target);
            if (p < pixelListStart_ || p > pixelListStop_) return ipdpsEmpty;
            RefreshXIncreasing();
            const double lo = std::min(XFirst(), XLast()), hi = std::max(XFirst(), XLast());
            if (target < lo || target > hi) return ipdpsEmpty;
            // The value is whatever the last draw wrote for that pixel, so a pixel not written
            // since PrepareDraw reports null.
            const TIkPlotPixelPoint& pp = pixelList_[size_t(p - pixelListStart_)];
            yValue = pp.YValue;
            return pp.Null ? ipdpsNull : ipdpsValid;
        }
        case ipistDifferential: {
            // The step before the point found holds the reading.
            const int i = CalcIndex(target) - 1;
            if (i < 0) {
                // Past the last point the final value is held if that point is valid. The
                // terminated style below holds nothing there.
                if (target > std::max(XFirst(), XLast()) && IsDataValid(n - 1)) {
                    yValue = YLast();
                    return ipdpsValid;
                }
                return ipdpsEmpty;
            }
            yValue = GetDataY(i);
            return ipdpsValid;
        }
        case ipistDifferentialTerminated: {
            const int i = CalcIndex(target) - 1;
            if (i < 0) return ipdpsEmpty;
            yValue = GetDataY(i);
            return ipdpsValid;
        }
    }
    return ipdpsEmpty;
}

// ---- hit test, cursor readout

bool TIkPlotChannel::ikHitTest(const TIkPlotMouseData& data) {
    if (TIkPlotChannelCustom::ikHitTest(data)) return true;
    // A right click also hits when the trace at the mouse X lies within 10 pixels vertically of
    // the pointer.
    if (data.Button != mbRight || !HasAxes()) return false;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    double y = 0;
    if (!GetYInterpolated(xa->PixelsToPosition(data.XAxisPixels), y)) return false;
    const int py = ya->PositionToPixels(y);
    return std::abs(py - data.YAxisPixels) <= 10;
}

void TIkPlotChannel::UpdateDataCursor(IIkPlotDataCursorReadout* cursor) {
    if (!cursor) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    TIkPlotDataView* view = cursor->DataView();
    if (!xa || !ya || !view) return;
    const TIkPlotDataCursorStyle style = cursor->Style();
    const double p1 = cursor->Pointer1Position(), p2 = cursor->Pointer2Position();
    // Pointer positions are percentages of the data view, turned into pixels and then into axis
    // values.
    const double x1 = xa->PixelsToPosition(view->PositionPercentToPixelsX(p1));
    const double x2 = xa->PixelsToPosition(view->PositionPercentToPixelsX(p2));
    const double y1 = ya->PixelsToPosition(view->PositionPercentToPixelsY(p1));
    const double y2 = ya->PixelsToPosition(view->PositionPercentToPixelsY(p2));
    const double s = xa->CursorScaler();
    double x = 0, y = 0;
    // Delta styles keep the valid status because they read no data.
    TIkPlotDataPointStatus status = ipdpsValid;
    switch (style) {
        case ipcsValueXY:
        case ipcsValueX:
        case ipcsValueY:
            x = x1;
            status = GetYAt(x1, y);
            break;
        case ipcsDeltaX: x = std::abs(x1 - x2) * s; break;
        case ipcsDeltaY: y = std::abs(y1 - y2); break;
        case ipcsInverseDeltaX: {
            const double d = std::abs(x1 - x2) * s;
            // A zero distance gives infinity, which the display below shows as Infinite through
            // the x < 1e301 test.
            x = d == 0 ? std::numeric_limits<double>::infinity() : 1 / d;
            break;
        }
    }
    cursor->SetValues(status, y, x);
    const QString xText = GetXValueText(x);
    QString yText;
    switch (status) {
        case ipdpsValid:
            yText = digitalEnabled_ ? TranslateText(y != 0 ? QStringLiteral("High") : QStringLiteral("Low"))
                                    : GetYValueText(y);
            break;
        case ipdpsNull: yText = TranslateText(QStringLiteral("Null")); break;
        case ipdpsEmpty: yText = TranslateText(QStringLiteral("Empty")); break;
    }
    SetDataCursorResult(status, x, y, xText, yText);
    QString display;
    switch (style) {
        case ipcsValueXY: display = xText + QStringLiteral(", ") + yText; break;
        case ipcsValueX:
        case ipcsDeltaX: display = xText; break;
        case ipcsValueY: display = yText; break;
        // Delta Y shows the plain difference, not the status-based text.
        case ipcsDeltaY: display = GetYValueText(y); break;
        case ipcsInverseDeltaX:
            display = x < 1e301 ? xa->GetCursorValueText(x) : TranslateText(QStringLiteral("Infinite"));
            break;
    }
    cursor->SetCursorDisplayText(display);
}

// ---- OPC

void TIkPlotChannel::OPCActivate() {
    // Nothing connects while designing.
    if (Designing()) return;
    Item(0)->Deactivate();
    Item(1)->Deactivate();
    if (opcXValueSource_ == iopcxvsOPCItem) {
        opcManager_->GroupClear();
        if (opcManager_->GetGroupIndex(Item(0)->GroupName()) < 0 && !Item(0)->ServerName().trimmed().isEmpty()) {
            // A group name built from this object's address as 8 hex digits keeps one channel's
            // group apart from the others.
            const QString name =
                QStringLiteral("%1").arg(quint32(quintptr(this)), 8, 16, QLatin1Char('0')).toUpper();
            opcManager_->GroupAdd(name, Item(0)->ComputerName(), Item(0)->ServerName(), Item(0)->UpdateRate());
            Item(0)->SetGroupName(name);
        }
        // Item 1 joins item 0's group so both update together and OnAfterGroupUpdate sees a
        // matched pair.
        Item(1)->SetGroupName(Item(0)->GroupName());
        Item(0)->Activate();
        Item(1)->Activate();
    } else {
        // Other sources need only item 0, whose new data is handled in the constructor.
        Item(0)->Activate();
    }
}

void TIkPlotChannel::OPCActivateSuspend() { Item(0)->ActivateSuspend(); }

void TIkPlotChannel::OPCUpdateSuspend() { Item(0)->UpdateSuspend(); }
void TIkPlotChannel::OPCUpdateResume() { Item(0)->UpdateResume(); }

void TIkPlotChannel::NotifyInsert() {
    TIkPlotChannelCustom::NotifyInsert();
    // After the base insert, the channel connects at once when item 0 is set to auto-connect.
    if (Item(0)->AutoConnect()) OPCActivate();
}
