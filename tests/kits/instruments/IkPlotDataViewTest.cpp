// Data view: percent conversions, the mode table against a stand-in tool bar, zoom-box rules,
// the right-drag dead zone, direction lock, grid axis lookup and the drawn grid and frame.
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlotDataView.h"
#include "platform/gui/Headless.h"

#include <QImage>

namespace {

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// An axis that records the drag events the view passes on.
class RecordingAxis : public TIkPlotAxis {
public:
    RecordingAxis(QObject* owner, bool horizontal) : TIkPlotAxis(owner, Nop(), Nop(), Nop(), Nop()) {
        SetHorizontal(horizontal);
    }
    int moves = 0, wheels = 0;
    void DoMouseMove(const TIkPlotMouseData&) override { ++moves; }
    bool DoMouseWheel(int, TShiftState, int, int) override { return ++wheels, true; }
};

struct Plot : QObject, IIkPlotHost {
    bool select = false, zoomBox = false, cancelZoom = false;
    int clicks = 0, trackingStops = 0;
    std::vector<TIkPlotAxis*> xs, ys;
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return xs; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return ys; }
    bool ToolBarSelectActive() const override { return select; }
    bool ToolBarZoomBoxActive() const override { return zoomBox; }
    void DisableAllTracking() override { ++trackingStops; }
    void DoClick(TIkPlotObject*) override { ++clicks; }
    void DoBeforeZoomBox(TIkPlotObject*, const TRect&, bool& cancel) override { cancel = cancelZoom; }
};

struct Fixture {
    Plot plot;
    RecordingAxis x{&plot, true}, y{&plot, false};
    TIkPlotDataView view{&plot, Nop(), Nop(), Nop(), Nop()};
    TIkPopupMenu menu;
    Fixture() {
        x.SetName("X Axis 1");
        y.SetName("Y Axis 1");
        plot.xs = {&x};
        plot.ys = {&y};
        view.SetDrawRect(TRect(100, 50, 500, 250));
        x.SetDrawRect(TRect(100, 250, 500, 280));
        y.SetDrawRect(TRect(60, 50, 100, 250));
        QImage img(4, 4, QImage::Format_RGB32);
        TCanvas c(&img);
        x.CalcTicks(&c);
        y.CalcTicks(&c);
    }
    void Press(TMouseButton b, int px, int py) { view.ikMouseDown(b, {}, px, py, px, py); }
    void Move(int px, int py, TShiftState s = {}) {
        TIkHintData hint;
        view.ikMouseMove(hint, s, px, py, px, py, false);
    }
    void Release(TMouseButton b, int px, int py) { view.ikMouseUp(b, {}, px, py, px, py, false, menu); }
};

}  // namespace

TEST(IkPlotDataView, Conversions) {
    Plot plot;
    TIkPlotDataView v(&plot, Nop(), Nop(), Nop(), Nop());
    v.SetDrawRect(TRect(100, 50, 500, 250));
    EXPECT_EQ(v.PixelsXToPositionPercent(300), 50);
    EXPECT_EQ(v.PixelsYToPositionPercent(250), 0);
    EXPECT_EQ(v.PixelsYToPositionPercent(50), 100);
    EXPECT_EQ(v.PositionPercentToPixelsY(0), 250);
    EXPECT_EQ(v.PositionPercentToPixelsY(100), 50);
    EXPECT_EQ(v.PositionPercentToPixelsX(12.5), 150);
    EXPECT_EQ(v.PositionPercentToPixelsX(0.125), 100);  // 100.5 goes to the even neighbour
    // A view of no size maps to 0 percent instead of dividing by zero.
    v.SetDrawRect(TRect(10, 10, 10, 10));
    EXPECT_EQ(v.PixelsXToPositionPercent(30), 0);
    EXPECT_EQ(v.PixelsYToPositionPercent(30), 0);
}

TEST(IkPlotDataView, ModeTable) {
    struct Case {
        bool select, zoomBox, allowInSelect, axesControl;
        TIkPlotAxesControlMode mode;
    };
    const Case cases[] = {
        {true, true, false, true, ipacmSelect},      {true, true, true, true, ipacmZoomBox},
        {false, true, false, true, ipacmZoomBox},    {false, false, false, true, ipacmAxesControl},
        {true, false, true, true, ipacmAxesControl}, {false, false, false, false, ipacmNone},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.plot.select = c.select;
        f.plot.zoomBox = c.zoomBox;
        f.view.SetAxesControlAllowInSelectMode(c.allowInSelect);
        f.view.SetAxesControlEnabled(c.axesControl);
        EXPECT_EQ(f.view.GetAxesControlMode(), c.mode);
    }
}

TEST(IkPlotDataView, ZoomBoxDirectionRule) {
    Fixture f;
    f.plot.zoomBox = true;
    // Dragged up and left: no zoom, the box is dropped.
    f.Press(mbLeft, 400, 200);
    EXPECT_TRUE(f.view.ZoomBoxActive());
    EXPECT_EQ(f.plot.trackingStops, 1);
    f.Move(200, 100);
    f.Release(mbLeft, 200, 100);
    EXPECT_FALSE(f.view.ZoomBoxActive());
    EXPECT_EQ(f.x.Min(), 0);
    EXPECT_EQ(f.x.Span(), 100);
    // Dragged down and right: both axes take the box.
    f.Press(mbLeft, 200, 100);
    f.Move(300, 150);
    f.Release(mbLeft, 300, 150);
    EXPECT_DOUBLE_EQ(f.x.Min(), 25);
    EXPECT_DOUBLE_EQ(f.x.Span(), 25);
    EXPECT_DOUBLE_EQ(f.y.Min(), 50);
    EXPECT_DOUBLE_EQ(f.y.Span(), 25);
    EXPECT_EQ(f.plot.clicks, 2);
    // A cancelling handler keeps the axes.
    f.plot.cancelZoom = true;
    f.Press(mbLeft, 200, 100);
    f.Move(300, 150);
    f.Release(mbLeft, 300, 150);
    EXPECT_DOUBLE_EQ(f.x.Min(), 25);
    // Escape drops a box being drawn.
    f.Press(mbLeft, 200, 100);
    int esc = 0x1B;
    f.view.ikKeyDown(esc, {}, f.menu);
    EXPECT_FALSE(f.view.ZoomBoxActive());
}

TEST(IkPlotDataView, RightDragDeadZoneAndDirectionLock) {
    Fixture f;
    f.view.SetAxesControlEnabled(true);
    // 5 pixels: still a popup on release; 6: a zoom box and no popup.
    f.Press(mbRight, 200, 100);
    f.Move(205, 105);
    EXPECT_FALSE(f.view.ZoomBoxActive());
    EXPECT_TRUE(f.view.MouseDownPopup());
    f.Release(mbRight, 205, 105);
    f.Press(mbRight, 200, 100);
    f.Move(206, 100);
    EXPECT_TRUE(f.view.ZoomBoxActive());
    EXPECT_FALSE(f.view.MouseDownPopup());
    f.Release(mbRight, 206, 100);

    // Both directions with Shift: 4 right and 2 down locks to the X axes from then on.
    f.Press(mbLeft, 200, 100);
    f.Move(204, 102, ssShift);
    EXPECT_TRUE(f.view.DirectionLock());
    EXPECT_TRUE(f.view.DirectionLockXAxis());
    f.Move(204, 140, ssShift);
    EXPECT_EQ(f.x.moves, 2);
    EXPECT_EQ(f.y.moves, 0);
    f.Release(mbLeft, 204, 140);
    // Without Shift both directions move.
    f.Press(mbLeft, 200, 100);
    f.Move(220, 120);
    EXPECT_EQ(f.x.moves, 3);
    EXPECT_EQ(f.y.moves, 1);
    f.Release(mbLeft, 220, 120);
    // The wheel acts on the X axes by default, on Y with Shift.
    EXPECT_TRUE(f.view.DoMouseWheel(120, {}, 0, 0));
    EXPECT_TRUE(f.view.DoMouseWheel(120, ssShift, 0, 0));
    EXPECT_EQ(f.x.wheels, 1);
    EXPECT_EQ(f.y.wheels, 1);
    f.view.SetAxesControlEnabled(false);
    EXPECT_FALSE(f.view.DoMouseWheel(120, {}, 0, 0));
}

TEST(IkPlotDataView, GridAndFrame) {
    Fixture f;
    QImage img(600, 300, QImage::Format_RGB32);
    img.fill(Qt::black);
    TCanvas canvas(&img);
    f.view.SetGridXAxisName("X Axis 1");
    f.view.SetGridYAxisName("no such axis");
    f.view.SetBackgroundTransparent(false);
    f.view.SetBackgroundColor(TColor(0x202020));
    f.view.FillBackground(&canvas);
    f.view.Draw(&canvas, TColor(0));
    const TColor green = TColor(0x008000);
    const int x20 = f.x.PositionToPixels(20);
    EXPECT_EQ(canvas.Pixels(x20, 150), green);          // X grid line
    EXPECT_NE(canvas.Pixels(300, f.y.PositionToPixels(20)), green);  // no Y grid: unknown name
    EXPECT_EQ(canvas.Pixels(100, 150), green);         // left frame line
    EXPECT_EQ(canvas.Pixels(300, 250), green);         // bottom frame line
    EXPECT_EQ(canvas.Pixels(101, 151), TColor(0x202020));

    // "<all>" in any case draws every Y axis; a rename keeps the grid on the renamed axis.
    f.view.SetGridYAxisName("<all>");
    f.x.SetName("Renamed");
    f.view.NotificationRename(&f.x);
    EXPECT_EQ(f.view.GridXAxisName(), "Renamed");
    img.fill(Qt::black);
    f.view.Draw(&canvas, TColor(0));
    EXPECT_EQ(canvas.Pixels(300, f.y.PositionToPixels(20)), green);
    EXPECT_EQ(canvas.Pixels(x20, 150), green);
    SaveTestImage(img, "ik_plot_data_view_grid");

    // GridShow False hides grid and frame alike.
    img.fill(Qt::black);
    f.view.SetGridShow(false);
    f.view.Draw(&canvas, TColor(0));
    EXPECT_EQ(canvas.Pixels(100, 150), TColor(0));
    EXPECT_EQ(canvas.Pixels(x20, 150), TColor(0));
}
