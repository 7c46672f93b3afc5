// The plot's data cursor: pointer layouts per style and plot kind, the pointer and the value box
// as drawn, dragging through the window, keys, and snapping to data points.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotMouseSupport.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QTest>

using iktest::Px;

namespace {

constexpr int kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkRight = 0x27, kVkUp = 0x26;

struct CursorPlot : PlotTest {
    std::unique_ptr<TIkPlot> plot;
    TIkPlotDataCursor* cursor = nullptr;
    TIkPlotChannel* ch = nullptr;
    int changes = 0;

    void SetUp() override {
        PlotTest::SetUp();
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 640, 320);
        ch = plot->GetChannel(0);
        ch->SetColor(clRed);
        for (int i = 0; i <= 10; ++i) ch->AddXY(10 * i, 2 * i);
        plot->GetXAxis(0)->SetTrackingEnabled(false);
        plot->GetXAxis(0)->SetMinSpan(0, 100);
        plot->GetYAxis(0)->SetTrackingEnabled(false);
        plot->GetYAxis(0)->SetMinSpan(0, 40);
        cursor = plot->GetDataCursor(0);
        plot->OnDataCursorChange = TIkPlotObjectEvent([this](int) { ++changes; });
    }
    void TearDown() override {
        plot.reset();
        PlotTest::TearDown();
    }
    QImage Render(const QString& name = {}) {
        plot->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        return name.isEmpty() ? plot->RenderImage() : kovatest::RenderAndSave(plot.get(), name);
    }
    int Key(int code, TShiftState shift = {}) {
        TIkPopupMenu menu;
        cursor->ikKeyDown(code, shift, menu);
        return code;
    }
};

TEST_F(CursorPlot, PointerLayoutFollowsTheStyleAndThePlotKind) {
    struct Case {
        TIkPlotDataCursorStyle style;
        bool xy, show1, show2;
        TIkOrientation o1, o2, hint;
    };
    const Case cases[] = {
        {ipcsValueXY, true, true, true, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueX, true, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueY, true, false, true, ioVertical, ioHorizontal, ioHorizontal},
        {ipcsDeltaX, true, true, true, ioVertical, ioVertical, ioVertical},
        {ipcsDeltaY, true, true, true, ioHorizontal, ioHorizontal, ioHorizontal},
        {ipcsInverseDeltaX, true, true, true, ioVertical, ioVertical, ioVertical},
        {ipcsValueXY, false, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueY, false, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsDeltaY, false, true, true, ioHorizontal, ioHorizontal, ioHorizontal},
    };
    TIkXYPlot xyPlot;
    for (const Case& c : cases) {
        TIkPlotDataCursor* cur = c.xy ? xyPlot.GetDataCursor(0) : cursor;
        cur->SetStyle(c.style == ipcsValueXY ? ipcsValueX : ipcsValueXY);
        cur->SetStyle(c.style);
        EXPECT_EQ(cur->Pointer1Show(), c.show1) << c.style << c.xy;
        EXPECT_EQ(cur->Pointer2Show(), c.show2) << c.style << c.xy;
        if (c.show1) EXPECT_EQ(cur->Pointer1Orientation(), c.o1) << c.style << c.xy;
        if (c.show2) EXPECT_EQ(cur->Pointer2Orientation(), c.o2) << c.style << c.xy;
        EXPECT_EQ(cur->HintOrientation(), c.hint) << c.style << c.xy;
    }
    // Reversed axes turn every orientation.
    cursor->SetStyle(ipcsValueX);
    cursor->SetXYAxesReversed(true);
    EXPECT_EQ(cursor->Pointer1Orientation(), ioHorizontal);
    EXPECT_EQ(cursor->HintOrientation(), ioHorizontal);
    cursor->SetPointer1Position(140);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    cursor->SetPointer2Position(-3);
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 0);
}

TEST_F(CursorPlot, DrawsThePointerInTheChannelColourAndABoxWithTheReading) {
    cursor->SetVisible(true);
    cursor->SetPointer1Position(30);
    const QImage img = Render(QStringLiteral("ik_plot_data_cursor"));
    TIkPlotDataView* view = plot->GetDataView(0);
    const int x = view->PositionPercentToPixelsX(30);
    int red = 0;
    for (int y = view->DrawRect().Top; y < view->DrawRect().Bottom; ++y) red += Px(img, x, y) == clRed;
    EXPECT_GT(red, view->DrawRect().Height() / 2);
    EXPECT_EQ(cursor->Pointer1Rect(), TRect(x - 5, view->DrawRect().Top, x + 6, view->DrawRect().Bottom));
    // The reading: X 30 reads Y 6 on the channel, and the change was reported.
    EXPECT_NEAR(cursor->ValueX(), 30, 0.5);
    EXPECT_NEAR(cursor->ValueY(), 6, 0.1);
    EXPECT_EQ(cursor->Status(), ipdpsValid);
    EXPECT_GT(changes, 0);
    // The box right of the pointer, inside the view, in the info background colour.
    ASSERT_TRUE(cursor->HintShowing());
    const TRect box = cursor->HintRect();
    EXPECT_EQ(box.Left, x + 5);
    const TColor infoBk = TColorOf(ColorToRGB(clInfoBk));
    int bk = 0;
    for (int px = box.Left + 1; px < box.Right - 1; ++px) bk += Px(img, px, box.Top + 1) == infoBk;
    EXPECT_GT(bk, box.Width() / 2);
    // Near the right edge the box flips to the left side and keeps that side.
    cursor->SetPointer1Position(98);
    Render();
    EXPECT_EQ(cursor->HintOrientationSide(), iosTopLeft);
    EXPECT_LE(cursor->HintRect().Right, view->PositionPercentToPixelsX(98) - 5);
    // "<All>" shows no box; an unknown channel shows "No Channel".
    cursor->SetChannelName(QStringLiteral("<All>"));
    Render();
    EXPECT_FALSE(cursor->HintShowing());
    cursor->SetChannelName(QStringLiteral("Nothing"));
    Render();
    EXPECT_TRUE(cursor->HintShowing());
    EXPECT_EQ(cursor->GetCursorChannel(), nullptr);
}

TEST_F(CursorPlot, DraggingAPointerThroughTheWindowStopsAtTheViewsEdge) {
    cursor->SetVisible(true);
    cursor->SetHintShow(false);
    cursor->SetPointer1Position(40);
    Render();
    TIkPlotDataView* view = plot->GetDataView(0);
    const int x = view->PositionPercentToPixelsX(40), y = (view->DrawRect().Top + view->DrawRect().Bottom) / 2;
    iktest::Press(plot.get(), x, y);
    iktest::DragTo(plot.get(), x + 20, y);
    EXPECT_NEAR(cursor->Pointer1Position(), view->PixelsXToPositionPercent(x + 20), 1e-9);
    iktest::DragTo(plot.get(), view->DrawRect().Right + 80, y);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    iktest::Release(plot.get(), view->DrawRect().Right + 80, y);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
}

TEST_F(CursorPlot, KeysMovePointersAndTheBoxByPixelSteps) {
    cursor->SetVisible(true);
    cursor->SetPointer1Position(50);
    Render();
    TIkPlotDataView* view = plot->GetDataView(0);
    const double sx = std::abs(view->PixelsXToPositionPercent(101) - view->PixelsXToPositionPercent(100));
    const double sy = std::abs(view->PixelsYToPositionPercent(100) - view->PixelsYToPositionPercent(101));
    Key(kVkRight);
    EXPECT_NEAR(cursor->Pointer1Position(), 50 + sx, 1e-9);
    Key(kVkLeft);
    Key(kVkLeft);
    EXPECT_NEAR(cursor->Pointer1Position(), 50 - sx, 1e-9);
    // Up moves the box that slides beside a vertical pointer.
    Key(kVkUp);
    EXPECT_NEAR(cursor->HintPosition(), 50 + sy, 1e-9);
    Key(kVkEnd);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    Key(kVkRight);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    Key(kVkHome);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 0);
    // Ctrl acts on pointer 2, which this style hides: nothing moves.
    const double p2 = cursor->Pointer2Position();
    Key(kVkEnd, TShiftState(ssCtrl));
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), p2);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 0);
}

TEST_F(CursorPlot, SnappingMovesPointersOntoTheNearestPoint) {
    TIkPlotChannel* ch2 = plot->GetChannel(plot->AddChannel());
    for (int i = 0; i < 10; ++i) ch2->AddXY(10 * i + 7, 1);
    cursor->SetVisible(true);
    Render();
    cursor->SetSnapToDataPoint(true);
    cursor->SetPointer1Position(23);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 20);
    // Both pointers snap; the last snap (pointer 2 at 60) is recorded.
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 60);
    EXPECT_EQ(cursor->SnapToIndexData(), 6);
    // "<All>": the channel whose nearest point is closest wins.
    cursor->SetChannelName(QStringLiteral("<All>"));
    cursor->SetPointer1Position(26);
    cursor->SetPointer2Position(36);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 37);
    EXPECT_EQ(cursor->SnapToIndexChannel(), 1);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 27);
    // Snap keys step from point to point; End goes to the last one.
    cursor->SetChannelName(ch->Name());
    Key(kVkRight);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 40);
    // A point beyond the axis's end scrolls the axis to show it 1/40 span inside.
    plot->GetXAxis(0)->SetMinSpan(0, 50);
    Key(kVkEnd);
    EXPECT_DOUBLE_EQ(plot->GetXAxis(0)->Min(), 100 - 50 + 50.0 / 40);
    EXPECT_NEAR(cursor->Pointer1Position(), 100 * (50 - 50.0 / 40) / 50, 1e-9);
    // Peak-Peak never snaps.
    cursor->SetStyle(ipcsDeltaY);
    cursor->SetPointer1Position(33);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 33);
}

TEST_F(CursorPlot, AnXYPlotNeverSnaps) {
    TIkXYPlot xy;
    xy.SetBounds(0, 0, 400, 200);
    xy.GetChannel(0)->AddXY(0, 0);
    xy.GetChannel(0)->AddXY(100, 100);
    TIkPlotDataCursor* c = xy.GetDataCursor(0);
    c->SetVisible(true);
    c->SetSnapToDataPoint(true);
    c->SetPointer1Position(23);
    c->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(c->Pointer1Position(), 23);
}

}  // namespace
