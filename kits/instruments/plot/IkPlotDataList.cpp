/*
 * Manages the slots of a plot channel's point stores and packs points into each kind's record. The
 * base class keeps Count, Capacity and the ring tail. Each kind's Add builds a record and calls
 * Store, which takes its slot from NextAddSlot, and logical indexes reach slots through
 * PhysicalIndex. SetRingBufferSize calls the virtual SetCapacity, Clear and DeletePoints, so each
 * kind's own rules for those calls apply when a ring is resized.
 */
#include "kits/instruments/plot/IkPlotDataList.h"

// ---- common slot management

void TIkPlotDataCustomList::SetDataPointSize(int size) {
    dataPointSize_ = size;
    // The largest count whose byte size still fits in int: for the 24-byte null record, 2147483647
    // / 24 = 89478485 points.
    maxDataPoints_ = 2147483647 / size;
}

void TIkPlotDataCustomList::Grow() {
    // From an empty list capacity goes 4, 8, 12, then 16 at a time up to 76, then a quarter more,
    // so 76 grows to 95.
    int delta = 4;
    if (capacity_ > 64)
        delta = capacity_ / 4;
    else if (capacity_ > 8)
        delta = 16;
    SetCapacity(capacity_ + delta);
}

int TIkPlotDataCustomList::PhysicalIndex(int index) const {
    if (index < 0 || index >= count_) throw EIkError("Index out of Bounds");
    // A tail other than 0 only arises in a full ring, where Count equals Capacity, so wrapping by
    // Count wraps at the array end; Count 5, tail 3 and index 2 give slot 5, wrapped to 0.
    int slot = index + tail_;
    if (slot > count_ - 1) slot -= count_;
    return slot;
}

int TIkPlotDataCustomList::NextAddSlot() {
    if (!ringBufferEnabled_ || count_ < capacity_) {
        if (count_ == capacity_) Grow();
        return count_++;
    }
    // A full ring: the oldest point (slot tail_) is overwritten and the next one becomes oldest.
    const int slot = tail_;
    // Count equals Capacity here, so the tail wraps at the ring size: with 4 slots, tail 3 writes
    // slot 3 and the tail goes back to 0.
    tail_ = tail_ + 1 == count_ ? 0 : tail_ + 1;
    return slot;
}

void TIkPlotDataCustomList::Clear() {
    count_ = 0;
    tail_ = 0;
    if (!ringBufferEnabled_) FreeList();
}

void TIkPlotDataCustomList::SetRingBufferSize(int value) {
    if (value < 0) throw EIkError("Ring buffer size out of Range");
    if (value == 0) {
        if (ringBufferEnabled_) {
            ringBufferEnabled_ = false;
            if (tail_ != 0) Clear();
        }
        return;
    }
    if (value == capacity_) {
        ringBufferEnabled_ = true;
        return;
    }
    // A size the store refuses, or cannot allocate, leaves it as it was: the ring is turned on
    // and a wrapped ring emptied only once the new slots are there.
    if (value > MaxDataPoints()) throw EIkError("Exceed Maximum List Size");
    // Read before SetCapacity, which unrolls the ring and resets the tail to 0.
    const bool wrapped = tail_ != 0;
    if (value > capacity_) SetCapacity(value);
    ringBufferEnabled_ = true;
    if (wrapped) Clear();
    // Shrinking keeps the newest points: Count 10 into a ring of 6 deletes the 4 oldest, then cuts
    // the array to 6; after a grow this last SetCapacity returns at once.
    if (count_ > value) DeletePoints(count_ - value);
    SetCapacity(value);
}

// ---- null store

namespace {
constexpr uint16_t kStyleShift = 3;
constexpr uint16_t kStyleMask = 0xF << kStyleShift;
}  // namespace

TIkPlotMarkerStyle TIkPlotDataNullList::GetMarkerStyle(int i) const {
    // Flags 0x2D masked with 0x78 gives 0x28, shifted right by 3 gives style 5.
    return TIkPlotMarkerStyle((At(i).Flags & kStyleMask) >> kStyleShift);
}

void TIkPlotDataNullList::SetMarkerStyle(int i, TIkPlotMarkerStyle v) {
    TIkPlotNullPoint& p = At(i);
    p.Flags = uint16_t((p.Flags & ~kStyleMask) | ((unsigned(v) & 0xF) << kStyleShift));
}

int TIkPlotDataNullList::Add(double x, double y, bool null, bool empty) {
    TIkPlotNullPoint p{x, y, 0};
    // A null point with markers visible and style 2 gets 1 | 4 | (2 << 3) = 21.
    p.Flags = uint16_t((null ? 1 : 0) | (empty ? 2 : 0) | (StoredMarkerVisible ? 4 : 0) |
                       ((unsigned(StoredMarkerStyle) & 0xF) << kStyleShift));
    return Store(p);
}

void TIkPlotDataNullList::DeletePoints(int size) {
    if (size < 0 || size >= count_) throw EIkError("Delete size out of Range");
    DeleteOldest(size);
}

void TIkPlotDataNullList::GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const {
    const TIkPlotNullPoint& p = At(i);
    x = p.X;
    y = p.Y;
    null = p.Flags & 1;
    empty = p.Flags & 2;
}

// ---- compact store

int TIkPlotDataCompactList::Add(double x, double y, bool, bool) { return Store({float(x), float(y)}); }

void TIkPlotDataCompactList::DeletePoints(int size) {
    if (size < 0 || size >= count_) throw EIkError("Delete size out of Range");
    DeleteOldest(size);
}

void TIkPlotDataCompactList::GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const {
    const TIkPlotCompactPoint& p = At(i);
    x = p.X;
    y = p.Y;
    empty = null = false;
}

// ---- compact interval store

void TIkPlotDataCompactIntervalList::SetX(int i, double v) {
    if (count_ == 0 || i != 0)
        throw EIkError(
            "Data Style does not support setting individual X-Value with the exception of the first X-Value");
    firstX_ = v;
}

int TIkPlotDataCompactIntervalList::Add(double x, double y, bool, bool) {
    // The first point fixes FirstX, and the second learns the interval unless one was already set
    // (X 10 then 10.5 gives 0.5); later X values are not used.
    if (count_ == 0)
        firstX_ = x;
    else if (count_ == 1 && interval_ == -1.0)
        interval_ = x - firstX_;
    // Judged before Store: once a growing list has added, Count can equal Capacity without
    // anything being overwritten.
    const bool overwrites = ringBufferEnabled_ && count_ == capacity_ && count_ > 0;
    const int index = Store(float(y));
    // Overwriting the oldest point moves FirstX one interval on: a full ring at X 0, 1, 2 with
    // interval 1 gets FirstX 1, so index 2 then reads X 3.
    if (overwrites && count_ > 1) firstX_ += interval_;
    return index;
}

void TIkPlotDataCompactIntervalList::Clear() {
    TIkPlotDataArrayList<float>::Clear();
    interval_ = -1.0;
}

void TIkPlotDataCompactIntervalList::DeletePoints(int size) {
    if (size < 0 || size > count_) throw EIkError("Delete size out of Range");
    DeleteOldest(size);
    // FirstX follows the new oldest point: deleting 4 points at interval 0.5 from FirstX 10 gives
    // 12.
    firstX_ += size * interval_;
}

void TIkPlotDataCompactIntervalList::GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const {
    // Y is read first because At checks the bounds and GetX does not, so an out-of-range index
    // throws.
    y = At(i);
    x = GetX(i);
    empty = null = false;
}

// ---- full store

int TIkPlotDataFullList::Add(double x, double y, bool null, bool empty) {
    TIkPlotFullPoint p{};
    p.X = x;
    p.Y = y;
    p.Null = null;
    p.Empty = empty;
    p.TraceLineColor = StoredTraceLineColor;
    p.TraceLineWidth = StoredTraceLineWidth;
    p.TraceLineStyle = uint8_t(StoredTraceLineStyle);
    p.MarkerVisible = StoredMarkerVisible;
    p.MarkerSize = StoredMarkerSize;
    p.MarkerStyle = uint8_t(StoredMarkerStyle);
    p.MarkerPenColor = StoredMarkerPenColor;
    p.MarkerPenWidth = StoredMarkerPenWidth;
    p.MarkerPenStyle = uint8_t(StoredMarkerPenStyle);
    p.MarkerBrushColor = StoredMarkerBrushColor;
    p.MarkerBrushStyle = uint8_t(StoredMarkerBrushStyle);
    p.MarkerCharacter = 0;  // not taken from the default
    p.BarVisible = StoredBarVisible;
    p.BarReference = StoredBarReference;
    p.BarWidth = StoredBarWidth;
    p.BarPenColor = StoredBarPenColor;
    p.BarPenWidth = StoredBarPenWidth;
    p.BarPenStyle = uint8_t(StoredBarPenStyle);
    p.BarBrushColor = StoredBarBrushColor;
    p.BarBrushStyle = uint8_t(StoredBarBrushStyle);
    return Store(p);
}

void TIkPlotDataFullList::DeletePoints(int size) {
    if (size < 0 || size >= count_) throw EIkError("Delete Size Out Of Range");
    DeleteOldest(size);
}

void TIkPlotDataFullList::GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const {
    const TIkPlotFullPoint& p = At(i);
    x = p.X;
    y = p.Y;
    empty = p.Empty;
    null = p.Null;
}
