// A channel's point stores: a growable array of fixed-size point records with an optional ring
// buffer, plus the channel's default drawing attributes. Four kinds trade memory per point for
// what a point can carry: the null store (24 bytes: X, Y, null/empty flags, marker visibility
// and style), the compact store (8 bytes: X and Y as floats), the compact interval store (4
// bytes: Y only, X from a learnt interval) and the full store (144 bytes: every attribute per
// point, plus high/low/open/close).
//
// Indexes are logical, 0 being the oldest point. Removing old points unrolls a wrapped ring
// first, so later adds always continue after the newest point.
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "platform/gui/GraphicsObjects.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

class TIkPlotDataCustomList {
public:
    TIkPlotDataCustomList() = default;
    virtual ~TIkPlotDataCustomList() = default;
    TIkPlotDataCustomList(const TIkPlotDataCustomList&) = delete;
    TIkPlotDataCustomList& operator=(const TIkPlotDataCustomList&) = delete;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    int Tail() const { return tail_; }
    int DataPointSize() const { return dataPointSize_; }
    int MaxDataPoints() const { return maxDataPoints_; }
    int64_t MemoryUsed() const { return int64_t(dataPointSize_) * capacity_; }
    // Capacity with the ring buffer on, else 0.
    int RingBufferSize() const { return ringBufferEnabled_ ? capacity_ : 0; }
    // 0 turns the ring off (a wrapped ring is emptied); a negative size throws EIkError.
    void SetRingBufferSize(int value);

    // Default drawing attributes of new points (the channel's appearance properties).
    TColor StoredTraceLineColor{};
    int StoredTraceLineWidth = 0;
    TIkPlotLineStyle StoredTraceLineStyle = iplsSolid;
    bool StoredMarkerVisible = false;
    int StoredMarkerSize = 0;
    TIkPlotMarkerStyle StoredMarkerStyle = ipmsCircle;
    TColor StoredMarkerPenColor{};
    int StoredMarkerPenWidth = 0;
    TPenStyle StoredMarkerPenStyle = psSolid;
    TColor StoredMarkerBrushColor{};
    TBrushStyle StoredMarkerBrushStyle = bsSolid;
    char16_t StoredMarkerCharacter = 0;
    bool StoredBarVisible = true;
    double StoredBarReference = 0;
    double StoredBarWidth = 0;
    TColor StoredBarPenColor{};
    int StoredBarPenWidth = 0;
    TPenStyle StoredBarPenStyle = psSolid;
    TColor StoredBarBrushColor{};
    TBrushStyle StoredBarBrushStyle = bsSolid;

    // Accessors throw EIkError "Index out of Bounds" outside 0 .. Count - 1.
    virtual double GetX(int index) const = 0;
    virtual double GetY(int index) const = 0;
    virtual bool GetEmpty(int) const { return false; }
    virtual bool GetNull(int) const { return false; }
    virtual double GetHigh(int) const { return 0; }
    virtual double GetLow(int) const { return 0; }
    virtual double GetOpen(int) const { return 0; }
    virtual double GetClose(int) const { return 0; }
    virtual void SetX(int index, double value) = 0;
    virtual void SetY(int index, double value) = 0;
    virtual void SetEmpty(int, bool) {}
    virtual void SetNull(int, bool) {}
    virtual void SetHigh(int, double) {}
    virtual void SetLow(int, double) {}
    virtual void SetOpen(int, double) {}
    virtual void SetClose(int, double) {}

// Per-point attributes: the Stored default unless the kind keeps the attribute per point.
#define IK_PLOT_POINT_ATTRIBUTE(Type, Name)                           \
    virtual Type Get##Name(int) const { return Stored##Name; }      \
    virtual void Set##Name(int, Type) {}
    IK_PLOT_POINT_ATTRIBUTE(TColor, TraceLineColor)
    IK_PLOT_POINT_ATTRIBUTE(int, TraceLineWidth)
    IK_PLOT_POINT_ATTRIBUTE(TIkPlotLineStyle, TraceLineStyle)
    IK_PLOT_POINT_ATTRIBUTE(bool, MarkerVisible)
    IK_PLOT_POINT_ATTRIBUTE(int, MarkerSize)
    IK_PLOT_POINT_ATTRIBUTE(TIkPlotMarkerStyle, MarkerStyle)
    IK_PLOT_POINT_ATTRIBUTE(TColor, MarkerPenColor)
    IK_PLOT_POINT_ATTRIBUTE(int, MarkerPenWidth)
    IK_PLOT_POINT_ATTRIBUTE(TPenStyle, MarkerPenStyle)
    IK_PLOT_POINT_ATTRIBUTE(TColor, MarkerBrushColor)
    IK_PLOT_POINT_ATTRIBUTE(TBrushStyle, MarkerBrushStyle)
    IK_PLOT_POINT_ATTRIBUTE(char16_t, MarkerCharacter)
    IK_PLOT_POINT_ATTRIBUTE(bool, BarVisible)
    IK_PLOT_POINT_ATTRIBUTE(double, BarReference)
    IK_PLOT_POINT_ATTRIBUTE(double, BarWidth)
    IK_PLOT_POINT_ATTRIBUTE(TColor, BarPenColor)
    IK_PLOT_POINT_ATTRIBUTE(int, BarPenWidth)
    IK_PLOT_POINT_ATTRIBUTE(TPenStyle, BarPenStyle)
    IK_PLOT_POINT_ATTRIBUTE(TColor, BarBrushColor)
    IK_PLOT_POINT_ATTRIBUTE(TBrushStyle, BarBrushStyle)
#undef IK_PLOT_POINT_ATTRIBUTE

    virtual void FreeList() = 0;
    // Returns the new point's logical index (Count - 1).
    virtual int Add(double x, double y, bool null, bool empty) = 0;
    virtual void Clear();
    // Throws EIkError "Exceed Maximum List Size" above MaxDataPoints.
    virtual void SetCapacity(int newCapacity) = 0;
    // Removes the size oldest points.
    virtual void DeletePoints(int size) = 0;
    virtual void GetXYEmptyNull(int index, double& x, double& y, bool& empty, bool& null) const = 0;

protected:
    void SetDataPointSize(int size);
    void Grow();
    // The slot of a logical index; throws "Index out of Bounds".
    int PhysicalIndex(int index) const;
    // The slot a new point goes to; grows a plain list, advances a full ring's tail, counts it.
    int NextAddSlot();

    int count_ = 0, capacity_ = 0, tail_ = 0;
    bool ringBufferEnabled_ = false;

private:
    int dataPointSize_ = 1, maxDataPoints_ = 2147483647;
};

// Slot management shared by every kind over one contiguous array of Rec. The array is exactly
// Capacity records long. Records are plain data, so growing the array is one realloc: the C
// library extends the block in place or moves its pages where it can, instead of copying every
// point on each growth step; slots beyond Count are never read, so they are not cleared.
template <class Rec>
class TIkPlotDataArrayList : public TIkPlotDataCustomList {
    static_assert(std::is_trivially_copyable_v<Rec>, "point records are copied as bytes");

public:
    ~TIkPlotDataArrayList() override { std::free(points_); }
    void FreeList() override {
        std::free(points_);
        points_ = nullptr;
        capacity_ = count_ = tail_ = 0;
    }
    void SetCapacity(int newCapacity) override {
        CheckCapacity(newCapacity);
        if (newCapacity == capacity_) return;
        Unroll();
        if (newCapacity == 0) {
            std::free(points_);
            points_ = nullptr;
        } else {
            void* grown = std::realloc(points_, size_t(newCapacity) * sizeof(Rec));
            if (!grown) throw std::bad_alloc();
            points_ = static_cast<Rec*>(grown);
        }
        capacity_ = newCapacity;
        if (count_ > newCapacity) count_ = newCapacity;
    }
    const Rec* Data() const { return points_; }

protected:
    void CheckCapacity(int newCapacity) const {
        if (newCapacity > MaxDataPoints() || newCapacity < 0) throw EIkError("Exceed Maximum List Size");
    }
    // A wrapped ring rotated so that the oldest point sits in slot 0.
    void Unroll() {
        if (tail_ == 0) return;
        std::rotate(points_, points_ + tail_, points_ + count_);
        tail_ = 0;
    }
    void DeleteOldest(int size) {
        Unroll();
        if (size > 0 && count_ > size)
            std::memmove(static_cast<void*>(points_), points_ + size, size_t(count_ - size) * sizeof(Rec));
        count_ -= size;
    }
    int Store(const Rec& r) {
        const int slot = NextAddSlot();  // may move the array
        points_[size_t(slot)] = r;
        return count_ - 1;
    }
    const Rec& At(int index) const { return points_[size_t(PhysicalIndex(index))]; }
    Rec& At(int index) { return points_[size_t(PhysicalIndex(index))]; }
    Rec* points_ = nullptr;
};

struct TIkPlotNullPoint {
    double X, Y;
    uint16_t Flags;  // bit 0 null, 1 empty, 2 marker visible, 3..6 marker style
};

class TIkPlotDataNullList : public TIkPlotDataArrayList<TIkPlotNullPoint> {
public:
    TIkPlotDataNullList() { SetDataPointSize(int(sizeof(TIkPlotNullPoint))); }
    double GetX(int i) const override { return At(i).X; }
    double GetY(int i) const override { return At(i).Y; }
    bool GetNull(int i) const override { return At(i).Flags & 1; }
    bool GetEmpty(int i) const override { return At(i).Flags & 2; }
    void SetX(int i, double v) override { At(i).X = v; }
    void SetY(int i, double v) override { At(i).Y = v; }
    void SetNull(int i, bool v) override { SetBit(i, 1, v); }
    void SetEmpty(int i, bool v) override { SetBit(i, 2, v); }
    bool GetMarkerVisible(int i) const override { return At(i).Flags & 4; }
    void SetMarkerVisible(int i, bool v) override { SetBit(i, 4, v); }
    TIkPlotMarkerStyle GetMarkerStyle(int i) const override;
    void SetMarkerStyle(int i, TIkPlotMarkerStyle v) override;
    int Add(double x, double y, bool null, bool empty) override;
    // Throws "Delete size out of Range" unless 0 <= size < Count.
    void DeletePoints(int size) override;
    void GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const override;

private:
    void SetBit(int i, uint16_t bit, bool v) {
        TIkPlotNullPoint& p = At(i);
        p.Flags = v ? uint16_t(p.Flags | bit) : uint16_t(p.Flags & ~bit);
    }
};

struct TIkPlotCompactPoint {
    float X, Y;
};

class TIkPlotDataCompactList : public TIkPlotDataArrayList<TIkPlotCompactPoint> {
public:
    TIkPlotDataCompactList() { SetDataPointSize(int(sizeof(TIkPlotCompactPoint))); }
    double GetX(int i) const override { return At(i).X; }
    double GetY(int i) const override { return At(i).Y; }
    void SetX(int i, double v) override { At(i).X = float(v); }
    void SetY(int i, double v) override { At(i).Y = float(v); }
    // Null and empty are dropped: every point of this store is valid.
    int Add(double x, double y, bool null, bool empty) override;
    void DeletePoints(int size) override;
    void GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const override;
};

class TIkPlotDataCompactIntervalList : public TIkPlotDataArrayList<float> {
public:
    TIkPlotDataCompactIntervalList() { SetDataPointSize(int(sizeof(float))); }
    double Interval() const { return interval_; }
    void SetInterval(double v) { interval_ = v; }
    double FirstX() const { return firstX_; }
    // index * Interval + FirstX; no bounds test.
    double GetX(int i) const override { return i * interval_ + firstX_; }
    double GetY(int i) const override { return At(i); }
    // Only the first X can be set: throws "Data Style does not support setting individual
    // X-Value with the exception of the first X-Value" otherwise.
    void SetX(int i, double v) override;
    void SetY(int i, double v) override { At(i) = float(v); }
    int Add(double x, double y, bool null, bool empty) override;
    void Clear() override;
    // Accepts size = Count; throws "Delete size out of Range" outside 0 .. Count.
    void DeletePoints(int size) override;
    void GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const override;

private:
    double interval_ = -1.0, firstX_ = 0.0;
};

struct TIkPlotFullPoint {
    double X, Y;
    uint8_t Null, Empty;
    double High, Low, Open, Close;
    TColor TraceLineColor;
    int32_t TraceLineWidth;
    uint8_t TraceLineStyle, MarkerVisible;
    int32_t MarkerSize;
    uint8_t MarkerStyle;
    TColor MarkerPenColor;
    int32_t MarkerPenWidth;
    uint8_t MarkerPenStyle;
    TColor MarkerBrushColor;
    uint8_t MarkerBrushStyle;
    char16_t MarkerCharacter;
    uint8_t BarVisible;
    double BarReference, BarWidth;
    TColor BarPenColor;
    int32_t BarPenWidth;
    uint8_t BarPenStyle;
    TColor BarBrushColor;
    uint8_t BarBrushStyle;
};

class TIkPlotDataFullList : public TIkPlotDataArrayList<TIkPlotFullPoint> {
public:
    TIkPlotDataFullList() { SetDataPointSize(int(sizeof(TIkPlotFullPoint))); }
    double GetX(int i) const override { return At(i).X; }
    double GetY(int i) const override { return At(i).Y; }
    bool GetNull(int i) const override { return At(i).Null; }
    bool GetEmpty(int i) const override { return At(i).Empty; }
    void SetX(int i, double v) override { At(i).X = v; }
    void SetY(int i, double v) override { At(i).Y = v; }
    void SetNull(int i, bool v) override { At(i).Null = v; }
    void SetEmpty(int i, bool v) override { At(i).Empty = v; }
    double GetHigh(int i) const override { return At(i).High; }
    double GetLow(int i) const override { return At(i).Low; }
    double GetOpen(int i) const override { return At(i).Open; }
    double GetClose(int i) const override { return At(i).Close; }
    void SetHigh(int i, double v) override { At(i).High = v; }
    void SetLow(int i, double v) override { At(i).Low = v; }
    void SetOpen(int i, double v) override { At(i).Open = v; }
    void SetClose(int i, double v) override { At(i).Close = v; }
#define IK_PLOT_FULL_ATTRIBUTE(Type, Name, Field)                                              \
    Type Get##Name(int i) const override { return static_cast<Type>(At(i).Field); }          \
    void Set##Name(int i, Type v) override { At(i).Field = static_cast<decltype(At(i).Field)>(v); }
    IK_PLOT_FULL_ATTRIBUTE(TColor, TraceLineColor, TraceLineColor)
    IK_PLOT_FULL_ATTRIBUTE(int, TraceLineWidth, TraceLineWidth)
    IK_PLOT_FULL_ATTRIBUTE(TIkPlotLineStyle, TraceLineStyle, TraceLineStyle)
    IK_PLOT_FULL_ATTRIBUTE(bool, MarkerVisible, MarkerVisible)
    IK_PLOT_FULL_ATTRIBUTE(int, MarkerSize, MarkerSize)
    IK_PLOT_FULL_ATTRIBUTE(TIkPlotMarkerStyle, MarkerStyle, MarkerStyle)
    IK_PLOT_FULL_ATTRIBUTE(TColor, MarkerPenColor, MarkerPenColor)
    IK_PLOT_FULL_ATTRIBUTE(int, MarkerPenWidth, MarkerPenWidth)
    IK_PLOT_FULL_ATTRIBUTE(TPenStyle, MarkerPenStyle, MarkerPenStyle)
    IK_PLOT_FULL_ATTRIBUTE(TColor, MarkerBrushColor, MarkerBrushColor)
    IK_PLOT_FULL_ATTRIBUTE(TBrushStyle, MarkerBrushStyle, MarkerBrushStyle)
    IK_PLOT_FULL_ATTRIBUTE(char16_t, MarkerCharacter, MarkerCharacter)
    IK_PLOT_FULL_ATTRIBUTE(bool, BarVisible, BarVisible)
    IK_PLOT_FULL_ATTRIBUTE(double, BarReference, BarReference)
    IK_PLOT_FULL_ATTRIBUTE(double, BarWidth, BarWidth)
    IK_PLOT_FULL_ATTRIBUTE(TColor, BarPenColor, BarPenColor)
    IK_PLOT_FULL_ATTRIBUTE(int, BarPenWidth, BarPenWidth)
    IK_PLOT_FULL_ATTRIBUTE(TPenStyle, BarPenStyle, BarPenStyle)
    IK_PLOT_FULL_ATTRIBUTE(TColor, BarBrushColor, BarBrushColor)
    IK_PLOT_FULL_ATTRIBUTE(TBrushStyle, BarBrushStyle, BarBrushStyle)
#undef IK_PLOT_FULL_ATTRIBUTE
    int Add(double x, double y, bool null, bool empty) override;
    // Throws "Delete Size Out Of Range" unless 0 <= size < Count.
    void DeletePoints(int size) override;
    void GetXYEmptyNull(int i, double& x, double& y, bool& empty, bool& null) const override;
};

static_assert(sizeof(TIkPlotNullPoint) == 24);
static_assert(sizeof(TIkPlotCompactPoint) == 8);
static_assert(sizeof(TIkPlotFullPoint) == 144);
