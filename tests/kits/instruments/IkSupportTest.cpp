// Kit maths and support classes: the edge cases as tables, the XML pull reader.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkTestSupport.h"

#include "kits/instruments/base/IkMath.h"
#include "kits/instruments/base/IkSupport.h"

#include <cmath>

namespace {

using iktest::ErrorOf;

// The cases are lambdas, so each value is computed only inside the loop below. The expected values
// treat element 0 of every table as unused, with the count argument giving the last index read.
// For example, the line case uses (1,2), (2,4), (3,6), and at 1.5 gives 3.
TEST(IkMath, EdgeCases) {
    struct Case {
        const char* name;
        std::function<double()> got;
        double expected;
    };
    const TIkDoubleArray xs{0, 1, 2, 4, 7}, ys{0, 3, -1, 2, 5};
    TIkDoubleArray y2;
    // Both end slopes start at 1e30; the spline call writes yp1 back, which the "end slope
    // replaced" case checks.
    double yp1 = 1e30, ypn = 1e30;
    SplineSecondDerivatives(xs, ys, 4, yp1, ypn, y2);
    // The "end slope replaced" case expects the secant through the first two used knots, (1,3) and
    // (2,-1): (-1 - 3) / (2 - 1) = -4. The "rational of 1/x" case runs through (1,1), (2,0.5) and
    // (4,0.25), and at 3 must give 1/3. Adding 1000 * dy in the knot case makes any nonzero error
    // estimate fail the 1e-9 tolerance.
    const Case cases[] = {
        {"log10 of 1000", [] { return double(ikLog10(1000)); }, 3},
        {"log10 of 0.01", [] { return double(ikLog10(0.01L)); }, -2},
        {"power", [] { return double(ikPower(2, 10)); }, 1024},
        {"spline at a knot", [&] { double y; SplineInterpolate(xs, ys, y2, 4, 2, y); return y; }, -1},
        {"spline at the last knot", [&] { double y; SplineInterpolate(xs, ys, y2, 4, 7, y); return y; }, 5},
        {"spline end slope replaced", [&] { return yp1; }, -4},
        {"polynomial through a line", [] { double y, dy; PolynomialInterpolate({0, 1, 2, 3}, {0, 2, 4, 6}, 3, 1.5, y, dy); return y; }, 3},
        {"polynomial through a parabola", [] { double y, dy; PolynomialInterpolate({0, 0, 1, 2}, {0, 0, 1, 4}, 3, 3, y, dy); return y; }, 9},
        {"rational at a knot", [] { double y, dy; RationalInterpolate({0, 1, 2, 3}, {0, 5, 7, 9}, 3, 2, y, dy); return y + 1000 * dy; }, 7},
        {"rational of 1/x", [] { double y, dy; RationalInterpolate({0, 1, 2, 4}, {0, 1, 0.5, 0.25}, 3, 3, y, dy); return y; }, 1.0 / 3},
    };
    // Each failure message carries the case name, because the loop itself gives no index.
    for (const Case& c : cases) EXPECT_NEAR(c.got(), c.expected, 1e-9) << c.name;

    double slope, intercept;
    // Two points with the same x give the slope 1e30 rather than a division by zero.
    LineFromPoints({3, 1}, {3, 9}, slope, intercept);
    EXPECT_EQ(slope, 1e30);
    // Points (0,1) and (2,5) give slope (5-1)/2 = 2, and intercept 1 - 2*0 = 1.
    LineFromPoints({0, 1}, {2, 5}, slope, intercept);
    EXPECT_EQ(slope, 2);
    EXPECT_EQ(intercept, 1);
    // Elements 1 and 2 both hold x = 1, so the knot spacing is zero and the routine raises instead
    // of dividing.
    EXPECT_EQ(ErrorOf([] { double y; SplineInterpolate({0, 1, 1}, {0, 1, 2}, {0, 0, 0}, 2, 1, y); }),
              "Splint Error - xa's must be distinct");
    // The same repeated x makes the polynomial routine raise its own message.
    EXPECT_EQ(ErrorOf([] { double y, dy; PolynomialInterpolate({0, 1, 1}, {0, 1, 2}, 2, 0.5, y, dy); }),
              "Polynomial Interpolation Error - Pause in Routine Data");
}

// The last row shows that a segment ending exactly on the other segment counts as crossing.
TEST(IkMath, Intersections) {
    struct Case {
        TPoint a1, a2, b1, b2;
        bool crosses;
    } segs[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},   // parallel
        {{0, 0}, {4, 4}, {6, 0}, {10, -4}, false},   // lines cross outside the segments
        {{0, 0}, {10, 10}, {10, 0}, {5, 5}, true},   // touching end point
    };
    for (const Case& c : segs) EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.crosses);
    const TRect r(10, 10, 20, 20);
    EXPECT_TRUE(SegmentIntersectsRect({12, 12}, {100, 13}, r));  // end point inside
    EXPECT_TRUE(SegmentIntersectsRect({0, 0}, {30, 30}, r));
    // A zero-length segment whose single point lies inside the rectangle counts as intersecting.
    EXPECT_TRUE(SegmentIntersectsRect({15, 15}, {15, 15}, r));
    // At y = 10 this segment is at x ≈ 1.7, and at y = 20 it is at x ≈ 3.3, so it passes left of
    // the rectangle and never meets it.
    EXPECT_FALSE(SegmentIntersectsRect({0, 0}, {5, 30}, r));
}

TEST(IkSupport, MinMaxAndLimitList) {
    TIkPlotMinMaxPoint p;
    // With the y values 3, 1, 2, the first and last values seen are kept apart from the running
    // min and max.
    for (double y : {3.0, 1.0, 2.0}) p.AddData(0.5, y, 7);
    EXPECT_FALSE(p.Empty);
    EXPECT_EQ(p.YFirst, 3);
    EXPECT_EQ(p.YMin, 1);
    EXPECT_EQ(p.YMax, 3);
    EXPECT_EQ(p.YLast, 2);
    EXPECT_EQ(p.XPixels, 7);
    TIkPlotMinMaxPoint q;
    q.AssignDown(p);
    EXPECT_EQ(q.YMax, 3);
    p.Clear();
    EXPECT_TRUE(p.Empty);
    // Clear resets YMax to -1e301, so the first value added afterwards always becomes the maximum.
    EXPECT_EQ(p.YMax, -1e301);

    TIkLimitDataList list;
    std::vector<int> capacities;
    // Add returns the new item's index, and each capacity change is recorded.
    for (int i = 0; i < 95; ++i) {
        const int before = list.Capacity();
        EXPECT_EQ(list.Add(i, i * 2, i * 3), i);
        if (list.Capacity() != before) capacities.push_back(list.Capacity());
    }
    // Growth is 4 while the capacity is at most 8, then 16 while it is at most 64, then a quarter
    // of the capacity: 76 + 76/4 = 95.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
    // Item 94 was added with a third value of 94 * 3 = 282.
    EXPECT_EQ(list.GetValue3(94), 282);
    EXPECT_EQ(ErrorOf([&] { list.GetItem(95); }), "Index out of Bounds");
    EXPECT_EQ(ErrorOf([&] { list.GetItem(-1); }), "Index out of Bounds");
    // A request beyond the maximum raises and leaves the capacity at 95.
    EXPECT_EQ(ErrorOf([&] { list.SetCapacity(134217728); }), "Exceed Maximum List Size");
    EXPECT_EQ(list.Capacity(), 95);
    // Shrinking the capacity below the count also cuts the count to 10.
    list.SetCapacity(10);
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.GetValue2(9), 18);
    list.Clear();
    EXPECT_EQ(list.Count() + list.Capacity(), 0);

    TDigitalSequenceData d;
    d.StartSet = d.StopSet = d.TransitionSet = true;
    d.StartXValue = 4;
    // Clear resets only the three flags; StartXValue keeps 4.
    d.Clear();
    EXPECT_FALSE(d.StartSet || d.StopSet || d.TransitionSet);
    EXPECT_EQ(d.StartXValue, 4);
}

TEST(IkSupport, StreamsAndXml) {
    TIkMemoryStream s;
    // Writing 255 characters grows the stream by exactly 255 bytes.
    s.WriteString(QString(255, QChar('a')));
    EXPECT_EQ(s.Size(), 255);
    // At 256 characters the write raises before anything is stored, so the size stays 255.
    EXPECT_EQ(ErrorOf([&] { s.WriteString(QString(256, QChar('a'))); }), "String Exceeds 255 Characters");
    EXPECT_EQ(s.Size(), 255);
    TIkMemoryStream ab(QByteArray("AB"));
    EXPECT_EQ(ab.ReadChar(), 'A');
    // The stream holds two bytes: the first read takes 'A', and the second reads past the end and
    // raises.
    EXPECT_EQ(ErrorOf([&] { ab.ReadChar(); }), "EOF");

    TIkXMLMemoryStream x;
    x.WriteElement(QStringLiteral("Name"), QStringLiteral("5"));
    // The position must be rewound after writing, or GetElement would start reading at the end of
    // the stream.
    x.SetPosition(0);
    EXPECT_EQ(x.GetElement(QStringLiteral("Name")), QStringLiteral("5"));

    TIkXMLMemoryStream p(QByteArray("\r\n</Properties>\r\n<Scheme>\r\n"));
    // Leading CR/LF is skipped, and a peek does not move the position, so the second peek returns
    // the same piece.
    EXPECT_EQ(p.PeekNextPiece(), QStringLiteral("/Properties"));
    EXPECT_EQ(p.PeekNextPiece(), QStringLiteral("/Properties"));
    EXPECT_EQ(p.GetNextPiece(), QStringLiteral("/Properties"));
    // GetNextPiece consumed the closing tag, so the next start tag read is Scheme.
    EXPECT_EQ(p.GetNameElementStart(), QStringLiteral("Scheme"));

    TIkXMLMemoryStream bad(QByteArray("<A>1<B>\r\n"));
    EXPECT_EQ(bad.GetNameElementStart(), QStringLiteral("A"));
    EXPECT_EQ(bad.GetElementValue(), QStringLiteral("1"));
    // After the value "1", the next tag is <B>, not a closing tag, so looking for the stop tag
    // raises.
    EXPECT_EQ(ErrorOf([&] { bad.GetNameElementStop(); }), "XML Parsing Error - \"/\" not Found");
    TIkXMLMemoryStream attr(QByteArray("<?xml version=\"1.0\"?>\r\n<Item kind=\"x\">v</Item>\r\n"));
    // The declaration is returned as an ordinary element name, with its attributes left out.
    EXPECT_EQ(attr.GetNameElementStart(), QStringLiteral("?xml"));
    // The kind attribute does not prevent the Item element from matching by name.
    EXPECT_EQ(attr.GetElement(QStringLiteral("Item")), QStringLiteral("v"));
}

}  // namespace
