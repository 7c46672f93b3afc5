// Limits and annotations on a plot: what they draw (probed on the rendered picture), when the
// mouse reaches them, and their drags through the widget: limit lines dragged to new positions
// with one position event per change, annotations moved and resized by their handles.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotMouseSupport.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QTest>
#include <cmath>

using iktest::Drag;
using iktest::DragTo;
using iktest::Press;
using iktest::Px;
using iktest::Release;

namespace {

// A shown plot whose X and Y axes run from 0 to 100, with one channel of data.
struct ShownPlot {
    // The plot under test; the tests reach its axes, limits, annotations and events through this
    // member.
    TIkXYPlot plot;
    ShownPlot() {
        plot.SetBounds(0, 0, 420, 300);
        plot.GetChannel(0)->SetColor(clYellow);
        // The single channel is yellow, so counts and probes of red or blue in the data view pick
        // up limits and annotations rather than the trace.
        plot.GetChannel(0)->AddXY(0, 5);
        plot.GetChannel(0)->AddXY(100, 15);
        plot.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&plot));
        // Layout is recalculated only after the window is exposed, so the tests' pixel conversions
        // are taken against the shown widget's geometry.
        plot.ReCalcLayout();
    }
    TIkPlotAxis* X() const { return plot.GetXAxis(0); }
    TIkPlotAxis* Y() const { return plot.GetYAxis(0); }
    // Counts the pixels of colour c in the first data view's draw rectangle with both edges
    // included; a rectangle from Left 10 to Right 12 scans three columns per row.
    int Count(const QImage& img, TColor c) const {
        const TRect v = plot.GetDataView(0)->DrawRect();
        int n = 0;
        for (int y = v.Top; y <= v.Bottom; ++y)
            for (int x = v.Left; x <= v.Right; ++x) n += Px(img, x, y) == c;
        return n;
    }
};

}  // namespace

// ---------------------------------------------------------------- limits

TEST_F(PlotTest, DefaultLimitDrawsARedLineAtFiftyUntilItsAxisLeavesIt) {
    ShownPlot s;
    // AddLimit returns an index that GetLimit resolves; the new limit is a horizontal line
    // (iplsLineY) at Y 50 on the first axes.
    TIkPlotLimit* limit = s.plot.GetLimit(s.plot.AddLimit());
    EXPECT_EQ(limit->XAxisName(), "X-Axis 1");
    EXPECT_EQ(limit->Style(), iplsLineY);
    QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_limit_line"));
    const int y = s.Y()->PositionToPixels(50);
    // X 1, 50 and 99 sample near both ends and the middle, so the red line must span the whole
    // axis.
    for (double x : {1.0, 50.0, 99.0}) EXPECT_EQ(Px(img, s.X()->PositionToPixels(x), y), clRed) << x;
    EXPECT_TRUE(limit->Line1Show());
    s.plot.SetSelectActive(true);
    // In select mode the hit test has some tolerance: a point 4 pixels off the line still hits it.
    EXPECT_TRUE(limit->HitTest(s.X()->PositionToPixels(30), y + 4));
    // The axis moves to 60 ... 160: the line is neither drawn nor grabbable.
    s.Y()->SetMin(60);
    // After the Y minimum moves to 60, the limit at 50 lies below the axis, so no red pixel
    // remains in the data view.
    img = s.plot.RenderImage();
    EXPECT_EQ(s.Count(img, clRed), 0);
    EXPECT_FALSE(limit->Line1Show());
    // Even the line's former pixel row no longer hits once the line is not shown.
    EXPECT_FALSE(limit->HitTest(s.X()->PositionToPixels(30), y));
}

// By default a limit answers the mouse only while the plot is in select mode;
// SetSelectModeOnlyInteraction(false) lifts that, and SetUserCanMove(false) blocks dragging either
// way.
TEST_F(PlotTest, LimitLineDragsOnlyInSelectModeUnlessToldOtherwise) {
    ShownPlot s;
    TIkPlotLimit* limit = s.plot.GetLimit(s.plot.AddLimit());
    limit->SetUserCanMove(true);
    std::vector<std::pair<double, double>> changes;
    // Records each reported (from, to) pair; the index is the limit's place in the plot's limit
    // list, 0 for the only one.
    s.plot.OnLimitLine1PositionChange = TIkPlotObjectDoubleValueChangeEvent(
        [&](int index, double from, double to) {
            EXPECT_EQ(index, 0);
            changes.emplace_back(from, to);
        });
    s.plot.RenderImage();
    const int x = s.X()->PositionToPixels(40), y = s.Y()->PositionToPixels(50);
    // Outside select mode this 30-pixel drag leaves the position at 50 and reports nothing.
    Drag(&s.plot, x, y, x, y + 30);
    EXPECT_EQ(limit->Line1Position(), 50);
    EXPECT_TRUE(changes.empty());

    s.plot.SetSelectActive(true);
    s.plot.RenderImage();
    Drag(&s.plot, x, y, x, y + 30);
    // The new position is the axis value of the release pixel, y + 30.
    EXPECT_DOUBLE_EQ(limit->Line1Position(), s.Y()->PixelsToPosition(y + 30));
    // A single event whose from is the old 50 and whose to is the final position.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, 50);
    EXPECT_DOUBLE_EQ(changes[0].second, limit->Line1Position());
    const QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_limit_dragged"));
    // The re-rendered picture shows the red line on its new pixel row.
    EXPECT_EQ(Px(img, x, y + 30), clRed);

    // Free of the select mode, and without leave to move it stays put.
    s.plot.SetSelectActive(false);
    // With the select-mode restriction lifted, the drag back to y works while select mode is off.
    limit->SetSelectModeOnlyInteraction(false);
    s.plot.RenderImage();
    Drag(&s.plot, x, y + 30, x, y);
    EXPECT_DOUBLE_EQ(limit->Line1Position(), s.Y()->PixelsToPosition(y));
    limit->SetUserCanMove(false);
    s.plot.RenderImage();
    const double before = limit->Line1Position();
    // With UserCanMove false the same kind of drag leaves the position unchanged.
    Drag(&s.plot, x, y, x, y + 20);
    EXPECT_EQ(limit->Line1Position(), before);
}

TEST_F(PlotTest, DraggingABandEdgeReportsEachChangeWithOldAndNewValues) {
    ShownPlot s;
    TIkPlotLimit* band = s.plot.GetLimit(s.plot.AddLimit());
    // An X band between positions 20 and 60, hatched in lime; only its second edge is dragged
    // below.
    band->SetStyle(iplsBandX);
    band->SetLine1Position(20);
    band->SetLine2Position(60);
    band->SetFillStyle(bsBDiagonal);
    band->SetColor(clLime);
    band->SetUserCanMove(true);
    band->SetSelectModeOnlyInteraction(false);
    std::vector<std::pair<double, double>> changes;
    s.plot.OnLimitLine2PositionChange =
        TIkPlotObjectDoubleValueChangeEvent([&](int, double from, double to) { changes.emplace_back(from, to); });
    const QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_limit_band"));
    // The probe sits on the second edge (X 60) at Y 70, where the hatch is lime and the cursor is
    // a horizontal resize.
    const int x2 = s.X()->PositionToPixels(60), y = s.Y()->PositionToPixels(70);
    EXPECT_EQ(Px(img, x2, y), clLime);
    EXPECT_EQ(band->GetMouseCursor(TPoint(x2, y)), crSizeWE);
    Press(&s.plot, x2, y);
    // Steps to +5, +10, +10 and +20 pixels: the repeated +10 gives the same value and fires
    // nothing, leaving three changes, 60 to pos(x2+5), to pos(x2+10), to pos(x2+20).
    for (int dx : {5, 10, 10, 20}) DragTo(&s.plot, x2 + dx, y);
    Release(&s.plot, x2 + 20, y);
    // Three moves changed the value; the repeated one did not.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].first, 60);
    // Each change starts where the previous one ended, so the reported values chain without gaps.
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i].first, changes[i - 1].second);
    EXPECT_DOUBLE_EQ(band->Line2Position(), s.X()->PixelsToPosition(x2 + 20));
    // Dragging the second edge leaves the first at 20.
    EXPECT_EQ(band->Line1Position(), 20);
}

TEST_F(PlotTest, PolyBandsCheckTheirBoundsAndSkipWhatLiesAboveTheAxis) {
    ShownPlot s;
    TIkPlotLimit* band = s.plot.GetLimit(s.plot.AddLimit());
    band->SetStyle(iplsPolyBandY);
    // The arguments read as X, upper, lower: an upper of 10 below a lower of 20 is refused, and
    // the count check shows nothing was stored.
    EXPECT_EQ(iktest::ErrorOf([&] { band->AddBandElement(5, 10, 20); }),
              "the Upper Limit must be greater than or equal to the Lower Limit");
    EXPECT_EQ(band->ElementCount(), 0);
    // At X 45, interpolating between the elements at X 10 (40 to 60) and X 90 (50 to 80) gives
    // 44.4 to 68.75, so Y 57 is inside the red fill and Y 30 is below it.
    band->AddBandElement(10, 60, 40);
    band->AddBandElement(90, 80, 50);
    QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_limit_polyband"));
    EXPECT_TRUE(band->FillsArea());
    EXPECT_EQ(Px(img, s.X()->PositionToPixels(45), s.Y()->PositionToPixels(57)), clRed);
    EXPECT_NE(Px(img, s.X()->PositionToPixels(45), s.Y()->PositionToPixels(30)), clRed);
    // A band starting beyond the X axis's maximum draws nothing.
    band->ClearAllElements();
    // Both elements sit at X 120 and 150, beyond the axis maximum of 100, so the data view gets no
    // red.
    band->AddBandElement(120, 60, 40);
    band->AddBandElement(150, 80, 50);
    img = s.plot.RenderImage();
    EXPECT_EQ(s.Count(img, clRed), 0);
}

// ---------------------------------------------------------------- annotations

namespace {
// Adds an annotation of any style with a blue brush and white pen that the user may move and
// resize; the tests use it for lines and polygons too.
TIkPlotAnnotation* AddRectangle(TIkPlotComponent* plot, TIkPlotAnnotationStyle style) {
    TIkPlotAnnotation* a = plot->GetAnnotation(plot->AddAnnotation());
    a->SetStyle(style);
    a->SetBrushColor(clBlue);
    a->SetPenColor(clWhite);
    a->SetUserCanMove(true);
    a->SetUserCanSize(true);
    return a;
}
}  // namespace

TEST_F(PlotTest, AnnotationBottomRightHandleResizesAroundTheFixedTopLeftCorner) {
    ShownPlot s;
    s.plot.SetSelectActive(true);
    TIkPlotAnnotation* a = AddRectangle(&s.plot, ipasRectangle);
    // The comma operator chains the setters; X and Y act as the centre here, as the resize checks
    // below show.
    a->SetX(50), a->SetY(50), a->SetWidth(20), a->SetHeight(20);
    int resized = 0, finished = 0;
    s.plot.OnAnnotationResizeUser = TIkPlotObjectEvent([&](int) { ++resized; });
    s.plot.OnAnnotationCoordinatesChangeFinished = TIkPlotObjectEvent([&](int) { ++finished; });
    QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_annotation_rectangle"));
    const TRect r = a->DrawRectPixels();
    EXPECT_EQ(Px(img, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), clBlue);
    EXPECT_TRUE(a->Showing());
    // The centre's pixels before the resize, compared against afterwards.
    const int cx = a->PositionXToPixels(a->X()), cy = a->PositionYToPixels(a->Y());
    // A press exactly on the bottom-right corner selects the annotation and picks the bottom-right
    // size handle.
    Press(&s.plot, r.Right, r.Bottom);
    EXPECT_TRUE(a->UserSelected());
    EXPECT_EQ(a->SelectStyle(), ipassSizeBottomRight);
    EXPECT_EQ(a->GetMouseCursor(TPoint(r.Right, r.Bottom)), crSizeNWSE);
    DragTo(&s.plot, r.Right + 20, r.Bottom + 10);
    Release(&s.plot, r.Right + 20, r.Bottom + 10);
    // The resize event may fire more than once during the drag, but the finished event fires
    // exactly once, on release.
    EXPECT_GE(resized, 1);
    EXPECT_EQ(finished, 1);
    img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_annotation_resized"));
    const TRect n = a->DrawRectPixels();
    EXPECT_NEAR(n.Left, r.Left, 1);
    EXPECT_NEAR(n.Top, r.Top, 1);
    EXPECT_NEAR(n.Right, r.Right + 20, 1);
    EXPECT_NEAR(n.Bottom, r.Bottom + 10, 1);
    // With the top-left corner fixed, widening by 20 and heightening by 10 pixels moves the centre
    // by half of each: 10 and 5.
    EXPECT_NEAR(a->PositionXToPixels(a->X()), cx + 10, 1);
    EXPECT_NEAR(a->PositionYToPixels(a->Y()), cy + 5, 1);
    // Selected, the handles are drawn inverted.
    EXPECT_NE(Px(img, n.Right - 1, n.Bottom - 1), clWhite);
}

TEST_F(PlotTest, MovingACornerRectangleMovesBothCorners) {
    ShownPlot s;
    s.plot.SetSelectActive(true);
    // ipasRectangle2 is set by two corners, (X, Y) and (X2, Y2), rather than by a centre and a
    // size.
    TIkPlotAnnotation* a = AddRectangle(&s.plot, ipasRectangle2);
    a->SetX(20), a->SetY(20), a->SetX2(40), a->SetY2(45);
    int moved = 0;
    s.plot.OnAnnotationMoveUser = TIkPlotObjectEvent([&](int) { ++moved; });
    s.plot.RenderImage();
    const TRect r = a->DrawRectPixels();
    const int px = a->PositionXToPixels(20);
    // The drag starts from the centre and moves 30 pixels right and 15 up.
    Drag(&s.plot, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, (r.Left + r.Right) / 2 + 30,
         (r.Top + r.Bottom) / 2 - 15);
    EXPECT_EQ(moved, 1);
    // Both corners move together, so the 20 by 25 size is kept.
    EXPECT_DOUBLE_EQ(a->X2() - a->X(), 20);
    EXPECT_DOUBLE_EQ(a->Y2() - a->Y(), 25);
    EXPECT_NEAR(a->PositionXToPixels(a->X()), px + 30, 1);
    // Moving the mouse up raised the Y values above 20.
    EXPECT_GT(a->Y(), 20);
}

TEST_F(PlotTest, AnnotationsOutsideSelectModeAndLinesLetTheMousePass) {
    ShownPlot s;
    TIkPlotAnnotation* a = AddRectangle(&s.plot, ipasRectangle);
    a->SetX(50), a->SetY(50), a->SetWidth(30), a->SetHeight(30);
    TIkPlotAnnotation* line = AddRectangle(&s.plot, ipasLine);
    line->SetX(10), line->SetY(10), line->SetX2(90), line->SetY2(90);
    line->SetPenColor(clFuchsia);
    line->SetPenWidth(3);
    const QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_annotation_line"));
    const int mx = line->PositionXToPixels(70), my = line->PositionYToPixels(70);
    EXPECT_EQ(Px(img, mx, my), clFuchsia);
    const int cx = a->PositionXToPixels(50), cy = a->PositionYToPixels(50);
    // Not in select mode: the click passes through to the data view.
    EXPECT_FALSE(a->HitTest(cx, cy));
    // A real click at the centre also leaves the annotation unselected.
    QTest::mouseClick(&s.plot, Qt::LeftButton, {}, QPoint(cx, cy));
    EXPECT_FALSE(a->UserSelected());
    // A line is drawn but never showing, so never hit.
    s.plot.SetSelectActive(true);
    s.plot.RenderImage();
    EXPECT_TRUE(a->HitTest(cx, cy));
    EXPECT_FALSE(line->Showing());
    EXPECT_FALSE(line->HitTest(mx, my));
    // Restricting interaction to select mode and then leaving select mode stops hits again.
    a->SetSelectModeOnlyInteraction(true);
    s.plot.SetSelectActive(false);
    EXPECT_FALSE(a->HitTest(cx, cy));
}

TEST_F(PlotTest, AnnotationReferencesMixChannelAxesAndDataViewPercent) {
    ShownPlot s;
    // The X axis now runs from 1000 to 1010, far from the data view's 0 to 100 percent, so a wrong
    // reference would show.
    s.X()->SetMin(1000);
    s.X()->SetSpan(10);
    TIkPlotAnnotation* a = s.plot.GetAnnotation(s.plot.AddAnnotation());
    // X follows the channel's X axis, while Y is a percentage of the data view.
    a->SetReference(iprtXChannelYDataView);
    a->SetChannelName(QStringLiteral("Channel 1"));
    a->SetX(1005);
    a->SetY(50);
    s.plot.RenderImage();
    TIkPlotDataView* view = s.plot.GetDataView(0);
    EXPECT_EQ(a->PositionXToPixels(1005), s.X()->PositionToPixels(1005));
    EXPECT_EQ(a->PositionYToPixels(50), view->PositionPercentToPixelsY(50));
    EXPECT_DOUBLE_EQ(a->PixelsXToPosition(s.X()->PositionToPixels(1002)), s.X()->PixelsToPosition(s.X()->PositionToPixels(1002)));
    // Without the channel the conversions give 0 and nothing is drawn.
    a->SetChannelName(QStringLiteral("nobody"));
    a->SetText(QStringLiteral("T"));
    s.plot.RenderImage();
    // With no channel of that name the X conversion falls back to 0, and the annotation is not
    // showing.
    EXPECT_EQ(a->PositionXToPixels(1005), 0);
    EXPECT_FALSE(a->Showing());
    // Setting a coordinate to its value fires nothing.
    int events = 0;
    s.plot.OnAnnotationCoordinatesChange = TIkPlotObjectEvent([&](int) { ++events; });
    // Setting X to its current 1005 fires no coordinates event; changing it to 1006 fires exactly
    // one.
    a->SetX(1005);
    EXPECT_EQ(events, 0);
    a->SetX(1006);
    EXPECT_EQ(events, 1);
}

TEST_F(PlotTest, PolygonAnnotationFillsAndIsHitByTheWindingRule) {
    ShownPlot s;
    s.plot.SetSelectActive(true);
    TIkPlotAnnotation* star = AddRectangle(&s.plot, ipasPolygon);
    // A pentagram drawn in one stroke: its middle is inside by the winding rule only.
    const double pi = std::acos(-1.0);
    // Points lie on a circle of radius 30 around (50, 50), visited in the order 0, 2, 4, 1, 3, so
    // each stroke skips one vertex; k = 0 gives (50, 80).
    for (int k : {0, 2, 4, 1, 3})
        star->PolyPointAdd(50 + 30 * std::sin(2 * pi * k / 5), 50 + 30 * std::cos(2 * pi * k / 5));
    const QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_annotation_polygon"));
    const int cx = star->PositionXToPixels(50), cy = star->PositionYToPixels(50);
    EXPECT_EQ(Px(img, cx, cy), clBlue);
    EXPECT_TRUE(star->HitTest(cx, cy));
    // Inside the bounding box but outside the star.
    const TRect box = star->DrawRectPixels();
    // Three pixels inside the bounding box's bottom-left corner lies outside the star's arms, so
    // it neither hits nor is filled.
    EXPECT_FALSE(star->HitTest(box.Left + 3, box.Bottom - 3));
    EXPECT_NE(Px(img, box.Left + 3, box.Bottom - 3), clBlue);
}

TEST_F(PlotTest, AnnotationTextAndPicturesFromTheImageLists) {
    ShownPlot s;
    auto square = [](QRgb c) {
        QImage i(16, 16, QImage::Format_RGB32);
        i.fill(c);
        return i;
    };
    QImage red = square(qRgb(255, 0, 0)), green = square(qRgb(0, 255, 0));
    // Lists 0 and 2 each get one 16 by 16 square, red and green; clNone leaves their colours as
    // they are.
    s.plot.ImageListAdd(0, red, clNone);
    s.plot.ImageListAdd(2, green, clNone);
    TIkPlotAnnotation* picture = s.plot.GetAnnotation(s.plot.AddAnnotation());
    picture->SetStyle(ipasImage);
    picture->SetX(25), picture->SetY(75);
    picture->SetImageListIndex(7);  // any list other than 0 and 1 is the third
    TIkPlotAnnotation* text = s.plot.GetAnnotation(s.plot.AddAnnotation());
    text->SetText(QStringLiteral("Peak 峰值"));
    text->SetX(70), text->SetY(40);
    text->SetTextHorzAlignment(iahLeft);
    const QImage img = kovatest::RenderAndSave(&s.plot, QStringLiteral("ik_plot_annotation_text"));
    // Lime is the green square from list 2, which shows that index 7 picked the third list.
    EXPECT_EQ(Px(img, picture->PositionXToPixels(25), picture->PositionYToPixels(75)), clLime);
    EXPECT_TRUE(picture->Showing());
    // Left-aligned text starts right of its anchor.
    const TRect t = text->ClickRect();
    // The text's click rectangle starts right of its anchor's pixel.
    EXPECT_GT(t.Left, text->PositionXToPixels(70));
    int white = 0;
    for (int y = t.Top; y < t.Bottom; ++y)
        for (int x = t.Left; x < t.Right; ++x) white += Px(img, x, y) == clWhite;
    // More than 10 white pixels in the click rectangle are taken as the drawn text.
    EXPECT_GT(white, 10);
    // An index outside the list draws nothing.
    picture->SetImageIndex(3);
    // Image index 3 is beyond list 2's single image, so after the render the picture is not
    // showing.
    s.plot.RenderImage();
    EXPECT_FALSE(picture->Showing());
}

TEST_F(PlotTest, AnnotationWrittenInFullReadsBackWhateverThePlotsDefaults) {
    TIkXYPlot source;
    TIkPlotAnnotation* a = source.GetAnnotation(source.AddAnnotation());
    a->SetStyle(ipasTextBox);
    a->SetText(QStringLiteral("Gain 增益"));
    a->SetX(12.5);
    a->SetBrushColor(clNavy);  // the rest stays at the defaults: pen width 1, white pen, solid
    // WriteAllProperties gives one "Name = value" line for every property, defaults included.
    const QStringList lines = a->WriteAllProperties();
    EXPECT_TRUE(lines.contains(QStringLiteral("PenWidth = 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("PenColor = clWhite")));

    // A plot whose annotation defaults all differ.
    TIkXYPlot target;
    // Every annotation default on the target differs from the source's, so a value lost in the
    // round trip would show.
    target.SetAnnotationDefaultPenWidth(0);
    target.SetAnnotationDefaultPenColor(clRed);
    target.SetAnnotationDefaultBrushStlye(bsClear);
    target.SetAnnotationDefaultReference(iprtChannel);
    target.AnnotationDefaultFont()->SetColor(clYellow);
    // Each line is split at its first " = " (three characters), and the name and value are applied
    // to a fresh annotation on the target.
    auto read = [&](const QStringList& text) {
        TIkPlotAnnotation* b = target.GetAnnotation(target.AddAnnotation());
        for (const QString& line : text) {
            const int eq = line.indexOf(QStringLiteral(" = "));
            SetPropertyText(b, line.left(eq), line.mid(eq + 3));
        }
        return b;
    };
    // A full write survives the round trip unchanged despite the target's different defaults.
    EXPECT_EQ(read(lines)->WriteAllProperties(), lines);
    // Written by difference from the declared defaults, the values at their defaults are lost.
    TIkPlotAnnotation* partial = read(WriteProperties(a));
    // WriteProperties omitted pen width 1 and the white pen as defaults, so the new annotation
    // keeps the target's 0 and red.
    EXPECT_EQ(partial->PenWidth(), 0);
    EXPECT_EQ(partial->PenColor(), clRed);
}
