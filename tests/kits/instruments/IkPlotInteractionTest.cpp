// Data points and axes under the user's hand, driven through the plot widget: pressing, dragging
// and releasing a data point in select mode, point hints at the data view's edges, dragging an
// axis, the wheel and the keys, the zoom and fit steps, the axis's popup items, the relays to the
// other axes and tracking switched off by the user's zoom.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"

#include "platform/gui/StdControls.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {

// A shown line plot 500 x 300 with X and Y from 0 to 100, tracking off, three marked points.
struct Interactive : PlotTest {
    std::unique_ptr<TIkPlot> plot;
    TIkPlotChannel* c = nullptr;
    TIkPlotAxis *x = nullptr, *y = nullptr;
    void SetUp() override {
        PlotTest::SetUp();
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 500, 300);
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        x = plot->GetXAxis(0);
        y = plot->GetYAxis(0);
        for (TIkPlotAxis* a : {x, y}) {
            a->SetTrackingEnabled(false);
            a->SetMinSpan(0, 100);
        }
        c = plot->GetChannel(0);
        c->SetMarkersVisible(true);
        c->SetMarkersSize(4);
        for (double v : {20.0, 50.0, 80.0}) c->AddXY(v, v);
        plot->ReCalcLayout();
    }
    void TearDown() override {
        plot.reset();
        PlotTest::TearDown();
    }
    QPoint PointAt(int index) const {
        const TPoint p = c->PointToPixels(index);
        return QPoint(p.X, p.Y);
    }
    void Wheel(QPoint at, int delta) {
        QWheelEvent e(QPointF(at), QPointF(plot->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot.get(), &e);
    }
    QPoint AxisPoint(TIkPlotAxis* a) const {
        const TRect r = a->FocusRect();
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

}  // namespace

TEST_F(Interactive, DataPointPressDragAndRelease) {
    std::vector<std::string> log;
    plot->OnMouseDownDataPoint = TIkPlotDataPointMouseEvent(
        [&](int ch, int i, TMouseButton, TShiftState, int, int) { log.push_back("down " + std::to_string(ch) + "/" + std::to_string(i)); });
    plot->OnClickDataPoint = TIkPlotClickDataPointEvent([&](int, int i) { log.push_back("click " + std::to_string(i)); });
    double oldY = 0, newY = 0, newX = 0;
    plot->OnDataPointMoved = TIkPlotDataPointMovedEvent([&](int, int i, double, double oy, double nx, double ny) {
        log.push_back("moved " + std::to_string(i));
        oldY = oy;
        newX = nx;
        newY = ny;
    });
    // Without select mode the point is not found: the press goes past it.
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, PointAt(1));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, PointAt(1));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(c->SelectDataIndex(), -1);

    plot->SetSelectActive(true);
    c->SetUserCanMoveDataPoints(true);
    c->SetUserCanMoveDataPointsStyle(ipcdpmsYOnly);
    const QPoint at = PointAt(1);
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, at);
    QTest::mouseMove(plot.get(), at + QPoint(7, -30));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, at + QPoint(7, -30));
    const double perPixel = 100.0 / std::abs(y->MaxPixels() - y->MinPixels());
    EXPECT_EQ(c->GetDataX(1), 50);  // Y only
    EXPECT_NEAR(c->GetDataY(1), 50 + 30 * perPixel, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0/1", "moved 1"}));  // released off the old spot: no click
    EXPECT_EQ(oldY, 50);
    EXPECT_EQ(newX, 50);
    EXPECT_EQ(newY, c->GetDataY(1));
    // Pressed and released in place: a click and no move.
    log.clear();
    plot->ReCalcLayout();
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, PointAt(0));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, PointAt(0));
    EXPECT_EQ(log, (std::vector<std::string>{"down 0/0", "click 0"}));
}

TEST_F(Interactive, DataPointHintStaysInsideTheDataView) {
    plot->SetSelectActive(true);
    c->SetShowDataPointHints(true);
    QString customized;
    plot->OnDataPointCustomizeHint = TIkPlotDataPointCustomizeTextEvent([&](int, int, QString& t) {
        customized = t;
        t += "!";
    });
    c->Clear();
    c->AddXY(50, 50);  // middle: above the point
    c->AddXY(50, 99);  // near the top: below the point
    c->AddXY(1, 50);   // at the left edge: beside it, to the right
    c->AddXY(99, 50);  // at the right edge: beside it, to the left
    plot->ReCalcLayout();
    const TRect r = plot->GetDataView(0)->DrawRect();
    TIkHintData h[4];
    for (int i = 0; i < 4; ++i) {
        TIkPlotMouseData d;
        const TPoint p = c->PointToPixels(i);
        d.X = d.XAxisPixels = p.X;
        d.Y = d.YAxisPixels = p.Y;
        ASSERT_TRUE(c->ikHitTest(d)) << i;
        ASSERT_EQ(c->SelectDataIndex(), i);
        c->DoMouseHint(d, h[i]);
        EXPECT_GE(h[i].Top, r.Top) << i;
        EXPECT_LE(h[i].Top + h[i].Height, r.Bottom) << i;
    }
    EXPECT_EQ(h[3].Text, customized + "!");
    EXPECT_EQ(customized, "99, 50");
    const TPoint p0 = c->PointToPixels(0), p1 = c->PointToPixels(1), p2 = c->PointToPixels(2), p3 = c->PointToPixels(3);
    EXPECT_LT(h[0].Top + h[0].Height, p0.Y);
    EXPECT_GT(h[1].Top, p1.Y);
    EXPECT_GT(h[2].Left, p2.X);
    EXPECT_LT(h[3].Left + h[3].Width, p3.X);
}

TEST_F(Interactive, AxisDragWheelAndKeys) {
    int finished = 0;
    plot->OnXAxisMinSpanChangeFinished = TIkPlotAxesMinSpanChangeEvent([&](int, double, double, double, double) { ++finished; });
    const int length = std::abs(x->MaxPixels() - x->MinPixels());
    x->SetTrackingEnabled(true);
    // Dragging a tenth of the scale to the right scrolls the range left by a tenth of the span.
    const QPoint at = AxisPoint(x);
    const int d = length / 10;
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, at);
    QTest::mouseMove(plot.get(), at + QPoint(d, 0));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, at + QPoint(d, 0));
    EXPECT_NEAR(x->Min(), -100.0 * d / length, 1e-9);
    EXPECT_EQ(x->Span(), 100);
    EXPECT_FALSE(x->TrackingEnabled());  // the user's hand stops tracking
    EXPECT_EQ(finished, 1);
    // With Ctrl held during the move the drag zooms: the span shrinks by 10^(f / 4) about the middle.
    x->SetMinSpan(0, 100);
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(d, 0)), QPointF(plot->mapToGlobal(at + QPoint(d, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(plot.get(), &move);
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, at + QPoint(d, 0));
    const double f = double(d) / length;
    EXPECT_NEAR(x->Span(), 100 / std::pow(10, f / 4), 1e-9);
    EXPECT_NEAR(x->Mid(), 50, 1e-9);

    // The wheel goes to the selected axis: 5 % of the span a notch, or a zoom by 10^0.025.
    x->SetMinSpan(0, 100);
    Wheel(at, 120);
    EXPECT_NEAR(x->Min(), 5, 1e-9);
    x->Mode = ipamZoom;
    x->SetMinSpan(0, 100);
    Wheel(at, -120);
    EXPECT_NEAR(x->Span(), 100 * std::pow(10, 0.025), 1e-9);
    EXPECT_NEAR(x->Mid(), 50, 1e-9);

    // Keys: Page Up a whole span, the arrows 1 %; each changing key ends with one finished event.
    x->Mode = ipamScroll;
    x->SetMinSpan(0, 100);
    finished = 0;
    QTest::keyClick(plot.get(), Qt::Key_PageUp);
    EXPECT_NEAR(x->Min(), 100, 1e-9);
    QTest::keyClick(plot.get(), Qt::Key_Left);
    EXPECT_NEAR(x->Min(), 99, 1e-9);
    QTest::keyClick(plot.get(), Qt::Key_A);  // no amount: nothing
    EXPECT_EQ(finished, 2);
    // The cursor shows the mode.
    EXPECT_EQ(x->GetMouseCursor({}), crHandPoint);
    x->Mode = ipamZoom;
    EXPECT_EQ(x->GetMouseCursor({}), crSizeWE);
    EXPECT_EQ(y->GetMouseCursor({}), crHandPoint);
}

TEST_F(Interactive, ZoomStepsFitAndScrollLimits) {
    struct Case {
        const char* name;
        bool log;
        std::function<void(TIkPlotAxis*)> act;
        double min, span;
    };
    const Case cases[] = {
        {"zoom 2", false, [](TIkPlotAxis* a) { a->Zoom(2); }, -50, 200},
        {"zoom by 1", false, [](TIkPlotAxis* a) { a->ZoomBy(1); }, 45, 10},
        {"scroll by -0.5", false, [](TIkPlotAxis* a) { a->ScrollBy(-0.5); }, -50, 100},
        {"scroll stops at ScrollMin", false,
         [](TIkPlotAxis* a) {
             a->SetScrollMinMaxEnabled(true);
             a->ScrollBy(-0.5);
         },
         0, 100},
        {"scroll stops at ScrollMax", false,
         [](TIkPlotAxis* a) {
             a->SetScrollMinMaxEnabled(true);
             a->SetScrollMax(130);
             a->ScrollBy(0.5);
         },
         30, 100},
        {"log zoom 1", true, [](TIkPlotAxis* a) { a->Zoom(1); }, 0.1, 990},
        {"log scroll a decade", true, [](TIkPlotAxis* a) { a->ScrollBy(0.5); }, 10, 990},
        {"log range below zero", true, [](TIkPlotAxis* a) { a->SetMinSpan(-5, 0); }, 1, 1},
    };
    for (const Case& k : cases) {
        TIkPlot p;
        TIkPlotAxis* a = p.GetXAxis(0);
        a->SetTrackingEnabled(false);
        if (k.log) {
            a->SetScaleType(ipstLog10);
            a->SetMinSpan(1, 99);
        } else {
            a->SetMinSpan(0, 100);
        }
        k.act(a);
        EXPECT_NEAR(a->Min(), k.min, 1e-6 * std::abs(k.min) + 1e-9) << k.name;
        EXPECT_NEAR(a->Span(), k.span, 1e-6 * k.span) << k.name;
    }
    TIkPlot p;
    EXPECT_EQ(iktest::ErrorOf([&] { p.GetXAxis(0)->Zoom(0); }), "Linear Scale Zoom Factor must be Greater than Zero");

    // Zoom to fit: the data of the axis's channels, with margins; the Y extent from what is shown.
    c->AddXY(90, -20);
    c->SetMarkersVisible(false);
    y->SetTrackingMinMargin(1);
    y->SetTrackingMaxMargin(2);
    x->ZoomToFit();
    EXPECT_EQ(x->Min(), 20);
    EXPECT_EQ(x->Max(), 90);
    y->ZoomToFit();
    EXPECT_EQ(y->Min(), -21);
    EXPECT_EQ(y->Max(), 82);
    x->SetMinSpan(0, 10);
    y->ZoomToFitFast();  // the running statistics: every point ever added
    EXPECT_EQ(y->Min(), -21);
    // A channel of another axis does not count; a single value does not fit.
    c->SetXAxisName("X-Axis 9");
    x->SetMinSpan(0, 10);
    x->ZoomToFit();
    EXPECT_EQ(x->Min(), 0);
    EXPECT_EQ(x->Span(), 10);
}

TEST_F(Interactive, AxisPopupItemsAndSelectionTogether) {
    TIkPopupMenu menu;
    c->SetMarkersVisible(false);
    x->SetTrackingEnabled(true);
    x->PopulatePopupMenu(menu);
    ASSERT_EQ(menu.Items.size(), 4u);
    EXPECT_EQ(menu.Items[0].Caption, "Tracking Enabled");
    EXPECT_TRUE(menu.Items[0].Checked);
    EXPECT_EQ(menu.Items[1].Caption, "Update Resume Values");
    EXPECT_FALSE(menu.Items[1].Enabled);
    EXPECT_EQ(menu.Items[2].Caption, "Zoom to Fit");
    EXPECT_EQ(menu.Items[3].Caption, "Edit...");
    menu.Items[0].OnClick();
    EXPECT_FALSE(x->TrackingEnabled());
    x->SetMinSpan(5, 10);
    x->PopulatePopupMenu(menu);
    EXPECT_TRUE(menu.Items[1].Enabled);
    menu.Items[2].OnClick();
    EXPECT_EQ(x->Min(), 20);
    EXPECT_EQ(x->Max(), 80);
    // Another axis selected with Shift keeps this one selected; any other object ends it.
    x->SetUserSelected(true);
    x->SetShiftState(TShiftState(ssShift));
    y->SetUserSelected(true);
    EXPECT_TRUE(x->UserSelected());
    x->SetShiftState({});
    y->SetUserSelected(false);
    y->SetUserSelected(true);
    EXPECT_FALSE(x->UserSelected());
}

TEST_F(Interactive, MasterInputReachesEveryAxisOfItsKindOnce) {
    const int x2 = plot->AddXAxis(), x3 = plot->AddXAxis();
    std::vector<TIkPlotAxis*> xs{x, plot->GetXAxis(x2), plot->GetXAxis(x3)};
    for (TIkPlotAxis* a : xs) {
        a->SetTrackingEnabled(false);
        a->SetMinSpan(0, 100);
        a->SetMasterUIInput(true);
    }
    y->SetMinSpan(0, 100);
    x->DoMouseWheel(120, {}, 0, 0);
    for (TIkPlotAxis* a : xs) EXPECT_NEAR(a->Min(), 5, 1e-9) << a->Name().toStdString();  // once each
    EXPECT_EQ(y->Min(), 0);
    int key = 0x21;  // Page Up
    TIkPopupMenu menu;
    xs[1]->ikKeyDown(key, {}, menu);
    for (TIkPlotAxis* a : xs) EXPECT_NEAR(a->Min(), 105, 1e-9) << a->Name().toStdString();
}

TEST_F(Interactive, ZoomBoxAndUserZoomStopTracking) {
    x->SetTrackingEnabled(true);
    y->SetTrackingEnabled(true);
    plot->DisableAllTracking();
    EXPECT_FALSE(x->TrackingEnabled());
    EXPECT_FALSE(y->TrackingEnabled());
    plot->EnableAllTracking();
    EXPECT_TRUE(x->TrackingEnabled() && y->TrackingEnabled());
    // A zoom box drawn on the data view: tracking stops and the range is the box.
    plot->GetToolBar(0)->DoButtonClickZoomBox();
    const TRect v = plot->GetDataView(0)->DrawRect();
    const QPoint a(v.Left + v.Width() / 4, v.Top + v.Height() / 4), b(v.Left + v.Width() / 2, v.Top + v.Height() / 2);
    QTest::mousePress(plot.get(), Qt::LeftButton, {}, a);
    QTest::mouseMove(plot.get(), b);
    QTest::mouseRelease(plot.get(), Qt::LeftButton, {}, b);
    EXPECT_FALSE(x->TrackingEnabled());
    EXPECT_FALSE(y->TrackingEnabled());
    EXPECT_NEAR(x->Min(), 25, 2);
    EXPECT_NEAR(x->Max(), 50, 2);
    // New points no longer move the zoomed range.
    const double min = x->Min();
    c->AddXY(500, 500);
    EXPECT_EQ(x->Min(), min);
}

TEST_F(PlotTest, TranslateFormRewritesTextsThroughPublishedNames) {
    TIkPlot plot;
    TIkPlotMasterManager* m = plot.Master();
    TForm form;
    form.setWindowTitle("Plot Editor");
    auto* label = new TLabel(&form, &form);
    label->SetCaption("Channels");
    // An editor control of a library above this one: reached through its published names only.
    auto* radio = new TLabel(&form, &form);
    radio->SetCaption("Style");
    radio->setProperty("Items", QStringList{"Scroll", "Zoom", "Other"});
    QMenu* menu = new QMenu(&form);
    menu->addAction("Zoom");
    m->TranslateForm(&form);  // no pairs: nothing changes
    EXPECT_EQ(label->Caption(), "Channels");
    plot.AddTranslation("Plot Editor", "绘图编辑器");
    plot.AddTranslation("Channels", "通道");
    plot.AddTranslation("Style", "样式");
    plot.AddTranslation("Scroll", "滚动");
    plot.AddTranslation("Zoom", "缩放");
    m->TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "绘图编辑器");
    EXPECT_EQ(label->Caption(), "通道");
    EXPECT_EQ(radio->Caption(), "样式");
    EXPECT_EQ(radio->property("Items").toStringList(), (QStringList{"滚动", "缩放", "Other"}));
    EXPECT_EQ(menu->actions().at(0)->text(), "缩放");
    m->TranslateForm(nullptr);
    // The editor's page indexes stay with the master between openings.
    m->SetDataViewGridLinesCustomPageControlIndex(3);
    m->SetMainPageControlIndex(2);
    EXPECT_EQ(m->DataViewGridLinesCustomPageControlIndex(), 3);
    EXPECT_EQ(m->MainPageControlIndex(), 2);
    EXPECT_EQ(m->LegendPageControlIndex(), 0);
}
