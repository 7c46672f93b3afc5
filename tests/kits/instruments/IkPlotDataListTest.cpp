// Point stores: growth and memory per kind, ring fill/wrap/delete/add, ring size changes,
// interval X, per-point defaults and the exact error texts.
#include <gtest/gtest.h>

#include "IkTestSupport.h"
#include "kits/instruments/plot/IkPlotDataList.h"

#include <functional>
#include <memory>
#include <string>

using iktest::ErrorOf;

namespace {

struct Kind {
    const char* name;
    std::function<std::unique_ptr<TIkPlotDataCustomList>()> make;
    int pointSize;
    const char* deleteError;
    bool deleteAllowsCount;
};

const Kind kKinds[] = {
    {"null", [] { return std::make_unique<TIkPlotDataNullList>(); }, 24, "Delete size out of Range", false},
    {"compact", [] { return std::make_unique<TIkPlotDataCompactList>(); }, 8, "Delete size out of Range", false},
    {"interval", [] { return std::make_unique<TIkPlotDataCompactIntervalList>(); }, 4, "Delete size out of Range", true},
    {"full", [] { return std::make_unique<TIkPlotDataFullList>(); }, 144, "Delete Size Out Of Range", false},
};

// Y values of a store, oldest first.
std::vector<double> Ys(const TIkPlotDataCustomList& s) {
    std::vector<double> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s.GetY(i));
    return out;
}

}  // namespace

TEST(IkPlotDataList, GrowthMemoryAndErrorsPerKind) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        auto s = k.make();
        EXPECT_EQ(s->DataPointSize(), k.pointSize);
        EXPECT_EQ(s->MaxDataPoints(), 2147483647 / k.pointSize);
        EXPECT_TRUE(s->StoredBarVisible);
        std::vector<int> capacities;
        for (int i = 0; i < 147; ++i) {
            EXPECT_EQ(s->Add(i, i * 2, false, false), i);
            if (capacities.empty() || capacities.back() != s->Capacity()) capacities.push_back(s->Capacity());
        }
        EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
        EXPECT_EQ(s->MemoryUsed(), int64_t(147) * k.pointSize);
        EXPECT_EQ(s->GetY(146), 292);
        EXPECT_EQ(ErrorOf([&] { s->GetY(147); }), "Index out of Bounds");
        EXPECT_EQ(ErrorOf([&] { s->GetY(-1); }), "Index out of Bounds");
        EXPECT_EQ(ErrorOf([&] { s->SetCapacity(s->MaxDataPoints() + 1); }), "Exceed Maximum List Size");
        EXPECT_EQ(ErrorOf([&] { s->DeletePoints(-1); }), k.deleteError);
        EXPECT_EQ(ErrorOf([&] { s->DeletePoints(s->Count() + 1); }), k.deleteError);
        EXPECT_EQ(ErrorOf([&] { s->DeletePoints(s->Count()); }), k.deleteAllowsCount ? "" : k.deleteError);
        s->Clear();  // a plain list releases its slots
        EXPECT_EQ(s->Count(), 0);
        EXPECT_EQ(s->Capacity(), 0);
        EXPECT_EQ(s->MemoryUsed(), 0);
    }
}

TEST(IkPlotDataList, RingFillWrapDeleteAdd) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        auto s = k.make();
        s->SetRingBufferSize(3);
        EXPECT_EQ(s->RingBufferSize(), 3);
        for (int i = 1; i <= 4; ++i) s->Add(i, i * 10, false, false);
        EXPECT_EQ(s->Add(5, 50, false, false), 2);
        EXPECT_EQ(Ys(*s), (std::vector<double>{30, 40, 50}));
        EXPECT_NE(s->Tail(), 0);
        // Removing from a wrapped ring keeps the order; the next point lands after the newest.
        s->DeletePoints(1);
        EXPECT_EQ(Ys(*s), (std::vector<double>{40, 50}));
        EXPECT_EQ(s->Add(6, 60, false, false), 2);
        EXPECT_EQ(Ys(*s), (std::vector<double>{40, 50, 60}));
        EXPECT_EQ(s->GetX(0), 4);
        EXPECT_EQ(s->GetX(2), 6);
        s->Add(7, 70, false, false);
        EXPECT_EQ(Ys(*s), (std::vector<double>{50, 60, 70}));
        EXPECT_EQ(s->Capacity(), 3);
        // Turning the ring off on a wrapped ring empties it.
        s->SetRingBufferSize(0);
        EXPECT_EQ(s->Count(), 0);
        EXPECT_EQ(s->RingBufferSize(), 0);
        EXPECT_EQ(ErrorOf([&] { s->SetRingBufferSize(-1); }), "Ring buffer size out of Range");
    }
}

TEST(IkPlotDataList, RingSizeChangesOnUnwrappedRing) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        auto s = k.make();
        for (int i = 1; i <= 5; ++i) s->Add(i, i, false, false);
        // Shrinking below Count keeps the newest points.
        s->SetRingBufferSize(3);
        EXPECT_EQ(Ys(*s), (std::vector<double>{3, 4, 5}));
        EXPECT_EQ(s->GetX(0), 3);
        s->SetRingBufferSize(6);
        s->Add(6, 6, false, false);
        // Off on a ring that has not wrapped keeps the points, and the list grows again.
        s->SetRingBufferSize(0);
        EXPECT_EQ(Ys(*s), (std::vector<double>{3, 4, 5, 6}));
        for (int i = 7; i <= 10; ++i) s->Add(i, i, false, false);
        EXPECT_EQ(s->Count(), 8);
        // A ring keeps its slots on Clear.
        s->SetRingBufferSize(8);
        s->Clear();
        EXPECT_EQ(s->Capacity(), 8);
    }
}

// A ring size above what the store can hold is refused and leaves the store exactly as it was:
// a plain list stays a plain list (it does not become a ring of its present capacity), a wrapped
// ring keeps its points and its size.
TEST(IkPlotDataList, RefusedRingSizeLeavesTheStore) {
    struct State {
        const char* name;
        int ring;    // ring size set first (0: a plain list)
        int points;  // points added then, X = Y = 1, 2, ...
    };
    const State states[] = {{"plain list", 0, 10}, {"filling ring", 20, 10}, {"wrapped ring", 5, 12}};
    for (const Kind& k : kKinds) {
        for (const State& st : states) {
            SCOPED_TRACE(std::string(k.name) + ", " + st.name);
            auto s = k.make();
            s->SetRingBufferSize(st.ring);
            for (int i = 1; i <= st.points; ++i) s->Add(i, i, false, false);
            const std::vector<double> before = Ys(*s);
            const int capacity = s->Capacity(), ring = s->RingBufferSize(), tail = s->Tail();
            for (int refused : {2000000000, s->MaxDataPoints() + 1}) {
                EXPECT_EQ(ErrorOf([&] { s->SetRingBufferSize(refused); }), "Exceed Maximum List Size");
                EXPECT_EQ(s->RingBufferSize(), ring);
                EXPECT_EQ(s->Capacity(), capacity);
                EXPECT_EQ(s->Tail(), tail);
                EXPECT_EQ(Ys(*s), before);
            }
            // Later points go where they went before: a plain list grows, a ring overwrites.
            for (int i = 1; i <= 10; ++i) s->Add(100 + i, 100 + i, false, false);
            EXPECT_EQ(s->Count(), st.ring == 0 ? st.points + 10 : std::min(st.ring, st.points + 10));
            EXPECT_EQ(s->GetY(s->Count() - 1), 110);
            if (st.ring == 0) {
                EXPECT_EQ(s->GetY(0), 1);
            }
        }
    }
}

TEST(IkPlotDataList, IntervalStoreX) {
    TIkPlotDataCompactIntervalList s;
    EXPECT_EQ(ErrorOf([&] { s.SetX(0, 1); }),
              "Data Style does not support setting individual X-Value with the exception of the first X-Value");
    s.Add(10, 1, false, false);
    s.Add(12, 2, false, false);
    s.Add(99, 3, false, false);
    EXPECT_EQ(s.GetX(0), 10);
    EXPECT_EQ(s.GetX(1), 12);
    EXPECT_EQ(s.GetX(2), 14);
    s.DeletePoints(1);
    EXPECT_EQ(s.GetX(0), 12);
    EXPECT_EQ(s.GetX(1), 14);
    EXPECT_EQ(ErrorOf([&] { s.SetX(1, 1); }),
              "Data Style does not support setting individual X-Value with the exception of the first X-Value");
    s.SetX(0, 100);
    EXPECT_EQ(s.GetX(1), 102);
    // A full ring moves FirstX on so that every kept point keeps its X.
    s.Clear();
    EXPECT_EQ(s.Interval(), -1.0);
    s.SetRingBufferSize(2);
    s.Add(0, 1, false, false);
    s.Add(5, 2, false, false);
    s.Add(0, 3, false, false);
    EXPECT_EQ(s.GetX(0), 5);
    EXPECT_EQ(s.GetY(0), 2);
    EXPECT_EQ(s.GetX(1), 10);
}

TEST(IkPlotDataList, FlagsAndPerPointAttributes) {
    // Compact stores drop null and empty: every point is valid.
    TIkPlotDataCompactList c;
    c.Add(1, 0, true, true);
    double x, y;
    bool empty = true, null = true;
    c.GetXYEmptyNull(0, x, y, empty, null);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(null);
    EXPECT_EQ(y, 0);

    // The null store keeps the marker defaults in force when the point was added.
    TIkPlotDataNullList n;
    n.StoredMarkerVisible = true;
    n.StoredMarkerStyle = ipmsTriangleRight;
    n.Add(1, 2, true, false);
    n.StoredMarkerVisible = false;
    n.StoredMarkerStyle = ipmsCharacter;
    n.Add(3, 4, false, true);
    EXPECT_TRUE(n.GetMarkerVisible(0));
    EXPECT_EQ(n.GetMarkerStyle(0), ipmsTriangleRight);
    EXPECT_EQ(n.GetMarkerStyle(1), ipmsCharacter);
    EXPECT_TRUE(n.GetNull(0));
    EXPECT_FALSE(n.GetEmpty(0));
    EXPECT_TRUE(n.GetEmpty(1));
    n.SetMarkerStyle(0, ipmsSquare);
    EXPECT_EQ(n.GetMarkerStyle(0), ipmsSquare);
    EXPECT_TRUE(n.GetNull(0));  // the style bits leave the flags alone
    n.StoredTraceLineWidth = 3;  // not kept per point: the default answers
    EXPECT_EQ(n.GetTraceLineWidth(0), 3);

    // The full store copies every default but the marker character.
    TIkPlotDataFullList f;
    f.StoredMarkerCharacter = u'x';
    f.StoredBarWidth = 2.5;
    f.StoredTraceLineColor = TColor(0x123456);
    f.Add(1, 2, false, true);
    f.StoredBarWidth = 9;
    EXPECT_EQ(f.GetMarkerCharacter(0), 0);
    EXPECT_EQ(f.GetBarWidth(0), 2.5);
    EXPECT_EQ(f.GetTraceLineColor(0), TColor(0x123456));
    EXPECT_TRUE(f.GetEmpty(0));
    f.SetHigh(0, 7);
    EXPECT_EQ(f.GetHigh(0), 7);
}
