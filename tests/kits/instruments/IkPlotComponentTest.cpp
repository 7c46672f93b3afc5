// The plot component: master manager fan-out, layout manager order, the XY plot read from a
// window definition and painted, throttled repaints, and mouse, hint and popup routing driven
// through the real widget.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkRegister.h"
#include "kits/instruments/plot/IkPlot.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QTest>
#include <memory>

using iktest::kTransferPlot;
using iktest::Px;

namespace {

// A plot object that the tests place anywhere: hit inside its rectangle, with a hint text.
class TProbeObject : public TIkPlotLimit {
public:
    using TIkPlotLimit::TIkPlotLimit;
    TRect rect;
    QString hint;
    int notOver = 0, ups = 0;
    bool ikHitTest(const TIkPlotMouseData& d) override { return rect.Contains(TPoint(d.X, d.Y)); }
    void DoMouseHint(const TIkPlotMouseData&, TIkHintData& h) override {
        h.Text = hint;
        h.Left = rect.Left, h.Top = rect.Top, h.Width = 40, h.Height = 16;
    }
    // Counts releases of a press (a release may reach an object twice: as the pressed object and
    // as a selected one).
    void DoMouseUp(const TIkPlotMouseData&) override {
        if (MouseDown()) ++ups;
    }
    void DoMouseNotOver() override { ++notOver; }
};

TProbeObject* AddProbe(TIkPlotComponent* plot, TRect rect, const QString& hint = {}) {
    TIkPlotMasterManager* m = plot->Master();
    auto* o = new TProbeObject(plot, TNotifyEvent([m](QObject* s) { m->ObjectChanged(s); }),
                               TNotifyEvent([m](QObject* s) { m->ObjectInserted(s); }),
                               TNotifyEvent([m](QObject* s) { m->ObjectRemoving(s); }),
                               TNotifyEvent([m](QObject* s) { m->ObjectRenamed(s); }));
    o->rect = rect;
    o->hint = hint;
    o->NotifyInsert();
    return o;
}


// ---------------------------------------------------------------- master manager

TEST_F(PlotTest, NewXYPlotHasTheDefaultObjectsInPlace) {
    TIkXYPlot plot;
    EXPECT_EQ(plot.ToolBarCount(), 1);
    EXPECT_EQ(plot.LegendCount(), 1);
    EXPECT_EQ(plot.XAxisCount(), 1);
    EXPECT_EQ(plot.YAxisCount(), 1);
    EXPECT_EQ(plot.ChannelCount(), 1);
    EXPECT_EQ(plot.DataViewCount(), 1);
    EXPECT_EQ(plot.DataCursorCount(), 1);
    EXPECT_EQ(plot.LabelCount(), 1);
    EXPECT_EQ(plot.LimitCount() + plot.TableCount() + plot.AnnotationCount(), 0);
    EXPECT_EQ(plot.GetLabel(0)->Name(), "Title");
    EXPECT_EQ(plot.GetLabel(0)->Caption(), "Untitled");
    // Every declared default holds; the annotation font is white and the title's Arial 14 bold
    // white where a font's own defaults differ, so a definition carries those.
    EXPECT_EQ(CheckDeclaredDefaults(&plot), (QStringList{"TitleFont.Color", "TitleFont.Height", "TitleFont.Name",
                                                         "TitleFont.Style", "AnnotationDefaultFont.Color"}));
    EXPECT_EQ(plot.GetToolBar(0)->Name(), "Toolbar 1");
    EXPECT_EQ(plot.GetDataCursor(0)->Name(), "Cursor 1");
    EXPECT_EQ(plot.GetChannel(0)->Name(), "Channel 1");
    EXPECT_EQ(plot.GetDataCursor(0)->ChannelName(), "Channel 1");
    // X below, Y left, legend right, title and tool bar above (tool bar outermost).
    TIkPlotLayoutManager* lm = plot.Master()->LayoutManager();
    EXPECT_EQ(lm->BottomList(), std::vector<TIkPlotLayoutObject*>{plot.GetXAxis(0)});
    EXPECT_EQ(lm->LeftList(), std::vector<TIkPlotLayoutObject*>{plot.GetYAxis(0)});
    EXPECT_EQ(lm->RightList(), std::vector<TIkPlotLayoutObject*>{plot.GetLegend(0)});
    EXPECT_EQ(lm->TopList(), (std::vector<TIkPlotLayoutObject*>{plot.GetLabel(0), plot.GetToolBar(0)}));
    // A TIkPlot has the same set with its own channel class, and the typed casts check it.
    TIkPlot p2;
    EXPECT_NE(dynamic_cast<TIkPlotChannel*>(p2.GetChannelCustom(0)), nullptr);
    EXPECT_EQ(iktest::ErrorOf([&] { plot.Master()->SetChannelClass(&IkCreateChannel<TIkPlotChannel>);
                                    plot.AddChannel();
                                    plot.GetChannel(1); }),
              "Invalid class typecast");
}

TEST_F(PlotTest, MasterFansOutInsertRemoveAndReachesLaterObjects) {
    TIkXYPlot plot;
    std::vector<std::string> log;
    plot.ChannelEvents().OnAdd = TIkPlotObjectEvent([&](int i) { log.push_back("add channel " + std::to_string(i)); });
    plot.ChannelEvents().OnRemove =
        TIkPlotObjectEvent([&](int i) { log.push_back("remove channel " + std::to_string(i)); });
    plot.XAxisEvents().OnAdd = TIkPlotObjectEvent([&](int i) { log.push_back("add x " + std::to_string(i)); });
    EXPECT_EQ(plot.AddChannel(), 1);
    EXPECT_EQ(plot.GetChannel(1)->Name(), "Channel 2");
    EXPECT_EQ(plot.GetChannel(1)->XAxisName(), "X-Axis 1");
    EXPECT_EQ(plot.AddXAxis(), 1);
    plot.DeleteChannel(0);
    EXPECT_EQ(log, (std::vector<std::string>{"add channel 1", "add x 1", "remove channel 0"}));
    EXPECT_EQ(plot.Master()->ObjectManager()->GetIndex(plot.GetChannel(0)) >= 0, true);

    // The two plot-wide switches reach objects added later.
    plot.SetXYAxesReverse(true);
    plot.SetUserCanEditObjects(false);
    const int v = plot.AddDataView();
    EXPECT_TRUE(plot.GetDataView(v)->XYAxesReversed());
    EXPECT_FALSE(plot.GetDataView(v)->UserCanEdit());
    TIkPopupMenu menu;
    plot.GetDataView(v)->PopulatePopupMenu(menu);
    EXPECT_TRUE(menu.Items.empty());
    // Exchanging the axes turned the X axes vertical and the Y axis horizontal.
    EXPECT_FALSE(plot.GetXAxis(0)->Horizontal());
    EXPECT_TRUE(plot.GetYAxis(0)->Horizontal());

    // ClearAllData empties every channel.
    plot.GetChannel(0)->AddXY(1, 2);
    plot.ClearAllData();
    EXPECT_EQ(plot.GetChannel(0)->Count(), 0);
    // Labels: the title stays.
    plot.AddLabel();
    plot.AddLabel();
    EXPECT_EQ(iktest::ErrorOf([&] { plot.DeleteLabel(0); }), "Label Index 0 can not be Deleted (Resevered for Title)");
    plot.RemoveAllLabels();
    EXPECT_EQ(plot.LabelCount(), 1);
    EXPECT_EQ(plot.GetLabel(0)->Name(), "Title");
}

// ---------------------------------------------------------------- layout manager

TEST_F(PlotTest, LayoutInsertionMergesShiftsAndCloses) {
    TIkXYPlot plot;
    TIkPlotLayoutManager* lm = plot.Master()->LayoutManager();
    TIkPlotYAxis* y1 = plot.GetYAxis(0);
    TIkPlotLegend* legend = plot.GetLegend(0);
    ASSERT_EQ(y1->ZOrder(), 0);
    ASSERT_EQ(lm->DataViewVert()->ZOrder(), 1);
    ASSERT_EQ(legend->ZOrder(), 2);
    // A second Y axis takes ZOrder 0; the taken slot pushes the others up.
    TIkPlotYAxis* y2 = plot.GetYAxis(plot.AddYAxis());
    EXPECT_EQ(y2->ZOrder(), 0);
    EXPECT_EQ(y1->ZOrder(), 1);
    EXPECT_EQ(lm->DataViewVert()->ZOrder(), 2);
    EXPECT_EQ(legend->ZOrder(), 3);
    EXPECT_EQ(lm->LeftUniqueCount(), 2);
    // Non-overlapping ranges share a row; an overlapping one does not.
    y1->SetStartStop(0, 50);
    y2->SetStartStop(50, 100);
    lm->RemoveZOrder(y2);  // y1 alone at 1 after y2 leaves 0 ... closes the gap
    EXPECT_EQ(y1->ZOrder(), 0);
    lm->InsertZOrder(y2, 0, iidMerge);
    EXPECT_EQ(y2->ZOrder(), 0);
    EXPECT_EQ(y1->ZOrder(), 0);
    EXPECT_EQ(lm->LeftUniqueCount(), 1);
    // Removing one of two sharing a ZOrder moves nothing.
    const int placeholder = lm->DataViewVert()->ZOrder();
    lm->RemoveZOrder(y2);
    EXPECT_EQ(lm->DataViewVert()->ZOrder(), placeholder);
    // iidAbove at 0: ZOrder 0 stays, the higher ones move up, the object goes to 1.
    lm->InsertZOrder(y2, 0, iidAbove);
    EXPECT_EQ(y1->ZOrder(), 0);
    EXPECT_EQ(y2->ZOrder(), 1);
    EXPECT_EQ(lm->DataViewVert()->ZOrder(), placeholder + 1);
    // Numbers sort as numbers: a ZOrder above 999 is outermost.
    legend->SetZOrder(1000);
    TIkPlotTable* table = plot.GetTable(plot.AddTable());
    table->SetZOrder(999);
    lm->RebuildSideLists();
    ASSERT_EQ(lm->RightList().size(), 2u);
    EXPECT_EQ(lm->RightList().back(), legend);
}

TEST_F(PlotTest, ExchangingTheAxesTurnsThemAndClosesTheirGaps) {
    TIkXYPlot plot;
    TIkPlotLayoutManager* lm = plot.Master()->LayoutManager();
    plot.SetXYAxesReverse(true);
    EXPECT_FALSE(plot.GetXAxis(0)->Horizontal());
    EXPECT_TRUE(plot.GetYAxis(0)->Horizontal());
    EXPECT_EQ(lm->LeftList(), std::vector<TIkPlotLayoutObject*>{plot.GetXAxis(0)});
    EXPECT_EQ(lm->BottomList(), std::vector<TIkPlotLayoutObject*>{plot.GetYAxis(0)});
    EXPECT_TRUE(plot.GetChannel(0)->XYAxesReversed());
    plot.SetXYAxesReverse(false);
    EXPECT_EQ(lm->LeftList(), std::vector<TIkPlotLayoutObject*>{plot.GetYAxis(0)});
    EXPECT_EQ(lm->BottomList(), std::vector<TIkPlotLayoutObject*>{plot.GetXAxis(0)});
    EXPECT_EQ(lm->DataViewHorz()->ZOrder(), 1);
    EXPECT_EQ(lm->DataViewVert()->ZOrder(), 1);
}

// ---------------------------------------------------------------- the transfer plot

TEST_F(PlotTest, TransferPlotFromItsDefinitionPaintsCurveAxesAndPoint) {
    auto plot = ReadTransferPlot();
    ASSERT_EQ(plot->ChannelCount(), 2);
    EXPECT_EQ(plot->GetChannel(1)->Color(), TColorOf(8421631));
    EXPECT_TRUE(plot->Master()->LayoutManager()->Enabled());
    EXPECT_FALSE(plot->UpdateActive());
    SeedCompressor(plot.get());
    const QImage img = kovatest::RenderAndSave(plot.get(), QStringLiteral("ik_xyplot_transfer"));
    TIkPlotDataView* view = plot->GetDataView(0);
    const TRect r = view->DrawRect();
    // Left of the view: the Y axis; below it: the X axis; nothing above but the margin.
    EXPECT_GT(r.Left, 20);
    EXPECT_LT(r.Bottom, 220);
    EXPECT_LE(r.Top, 20);
    EXPECT_EQ(Px(img, 1, 1), clBlack);
    // Yellow label pixels left of the view.
    bool yellow = false;
    for (int x = 0; x < r.Left; ++x)
        for (int y = r.Top; y < r.Bottom; ++y) yellow = yellow || Px(img, x, y) == clYellow;
    EXPECT_TRUE(yellow);
    // The curve passes through (-50, -50): white there.
    TIkPlotAxis* xa = plot->GetXAxis(0);
    TIkPlotAxis* ya = plot->GetYAxis(0);
    const int cx = xa->PositionToPixels(-50), cy = ya->PositionToPixels(-50);
    bool white = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) white = white || Px(img, cx + dx, cy + dy) == clWhite;
    EXPECT_TRUE(white);
    // A grid line (green) at the X major tick -60, away from the curve.
    EXPECT_EQ(Px(img, xa->PositionToPixels(-60), ya->PositionToPixels(0)), TColorOf(0x008000));
    // The operating point's marker in its colour.
    const int mx = xa->PositionToPixels(19.8), my = ya->PositionToPixels(20.4);
    bool marker = false;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy) marker = marker || Px(img, mx + dx, my + dy) == TColorOf(8421631);
    EXPECT_TRUE(marker);
}

TEST_F(PlotTest, ChannelsOnOneLayerDrawLaterFirst) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.AddChannel();
    for (int i = 0; i < 2; ++i) {
        plot.GetChannel(i)->SetTraceLineWidth(5);
        plot.GetChannel(i)->AddXY(0, 50);
        plot.GetChannel(i)->AddXY(100, 50);
    }
    plot.GetChannel(0)->SetColor(clRed);
    plot.GetChannel(1)->SetColor(clBlue);
    QImage img = plot.RenderImage();
    const int x = plot.GetXAxis(0)->PositionToPixels(50), y = plot.GetYAxis(0)->PositionToPixels(50);
    EXPECT_EQ(Px(img, x, y), clRed);  // channel 0 over channel 1
    plot.GetChannel(0)->SetLayer(99);
    img = plot.RenderImage();
    EXPECT_EQ(Px(img, x, y), clBlue);
}

TEST_F(PlotTest, PlotWithoutDataViewStillFillsItsBackground) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 120, 80);
    plot.SetBackGroundColor(clNavy);
    plot.RemoveAllDataViews();
    const QImage img = plot.RenderImage();
    EXPECT_EQ(Px(img, 60, 40), clNavy);
    plot.AddDataView();
    plot.RemoveAllLegends();
    EXPECT_EQ(Px(plot.RenderImage(), 60, 40), clNavy);
}

TEST_F(PlotTest, WrittenPlotKeepsPaintingAndReadsBackToTheSamePicture) {
    auto plot = ReadTransferPlot();
    SeedCompressor(plot.get());
    const QImage before = plot->RenderImage();
    const QString text = WriteComponent(plot.get());
    // Writing freezes nothing.
    EXPECT_TRUE(plot->Master()->LayoutManager()->Enabled());
    EXPECT_FALSE(plot->UpdateActive());
    const long long n = plot->InvalidationCount();
    clock.advance(100);
    plot->GetChannel(0)->AddXY(0, 0);
    EXPECT_EQ(plot->InvalidationCount(), n + 1);
    auto copy = ReadTransferPlot(text);
    ASSERT_EQ(copy->ChannelCount(), 2);
    SeedCompressor(copy.get());
    EXPECT_EQ(copy->RenderImage(), before);
}

TEST_F(PlotTest, BurstOfPointsRepaintsAtTheFrameRateAndOnceAtTheTick) {
    auto plot = ReadTransferPlot();
    clock.advance(100);
    const long long n = plot->InvalidationCount();
    // 1000 points in one second.
    for (int i = 0; i < 1000; ++i) {
        plot->GetChannel(0)->AddXY(i % 120 - 100, 0);
        clock.advance(1);
    }
    const long long burst = plot->InvalidationCount() - n;
    EXPECT_LE(burst, plot->UpdateFrameRate());
    EXPECT_GE(burst, plot->UpdateFrameRate() / 2);
    // The held-back repaint comes with the update object's tick.
    const bool pending = plot->NeedsRepaint();
    clock.advance(1000);
    EXPECT_EQ(plot->InvalidationCount() - n, burst + (pending ? 1 : 0));
    EXPECT_FALSE(plot->NeedsRepaint());
}

// ---------------------------------------------------------------- mouse

TEST_F(PlotTest, ObjectSearchPrefersSelectedThenOthersThenViews) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.ReCalcLayout();
    const TRect v = plot.GetDataView(0)->DrawRect();
    const TPoint mid((v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2);
    TIkPlotMouseData d;
    d.X = mid.X, d.Y = mid.Y;
    // Only the data view is there (third pass).
    EXPECT_EQ(plot.GetObjectAtMouse(d), plot.GetDataView(0));
    // Two probes over it: the first listed wins, unless the other is selected.
    TProbeObject* a = AddProbe(&plot, TRect(mid.X - 5, mid.Y - 5, mid.X + 5, mid.Y + 5));
    TProbeObject* b = AddProbe(&plot, TRect(mid.X - 5, mid.Y - 5, mid.X + 5, mid.Y + 5));
    EXPECT_EQ(plot.GetObjectAtMouse(d), a);
    b->SetUserSelected(true);
    EXPECT_EQ(plot.GetObjectAtMouse(d), b);
    // Disabled or hidden objects are never found.
    b->SetEnabled(false);
    a->SetVisible(false);
    EXPECT_EQ(plot.GetObjectAtMouse(d), plot.GetDataView(0));
    // On the transfer plot the disabled axes are never found.
    auto t = ReadTransferPlot();
    t->ReCalcLayout();
    const TRect ax = t->GetXAxis(0)->FocusRect();
    d.X = (ax.Left + ax.Right) / 2, d.Y = (ax.Top + ax.Bottom) / 2;
    EXPECT_EQ(t->GetObjectAtMouse(d), nullptr);
}

TEST_F(PlotTest, RightClickOpensTheObjectsMenuWithRealMouseEvents) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.ReCalcLayout();
    std::vector<QStringList> menus;
    plot.PopupOverride = [&](TIkPopupMenu& m, int, int) {
        QStringList c;
        for (auto& i : m.Items) c << i.Caption;
        menus.push_back(c);
    };
    std::vector<std::string> log;
    int popups = 0;
    plot.DataViewEvents().OnPopupMenu = TIkPlotPopupMenuEvent([&](int i, bool& cancel, int, int) {
        log.push_back("popup " + std::to_string(i));
        cancel = ++popups > 1;  // the second one is refused
    });
    plot.DataViewEvents().OnMouseDown = TIkPlotObjectMouseEvent(
        [&](int i, TMouseButton b, TShiftState, int, int) { log.push_back("down " + std::to_string(i) + (b == mbRight ? " right" : "")); });
    const TRect v = plot.GetDataView(0)->DrawRect();
    const QPoint mid((v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2);
    QTest::mousePress(&plot, Qt::RightButton, {}, mid);
    EXPECT_TRUE(plot.GetDataView(0)->UserSelected());
    QTest::mouseRelease(&plot, Qt::RightButton, {}, mid);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], QStringList{"Edit..."});
    // Refused by the handler: no menu.
    QTest::mousePress(&plot, Qt::RightButton, {}, mid);
    QTest::mouseRelease(&plot, Qt::RightButton, {}, mid);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 right", "popup 0", "down 0 right", "popup 0"}));
    // Released elsewhere: nothing.
    log.clear();
    QTest::mousePress(&plot, Qt::RightButton, {}, mid);
    QTest::mouseRelease(&plot, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(menus.size(), 1u);
    // The Applications key opens the selected object's menu.
    plot.DataViewEvents().OnPopupMenu = {};
    QTest::mouseClick(&plot, Qt::LeftButton, {}, mid);
    QTest::keyClick(&plot, Qt::Key_Menu);
    EXPECT_EQ(menus.size(), 2u);
    // A press on empty plot area deselects everything.
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(plot.GetDataView(0)->UserSelected());
}

TEST_F(PlotTest, EventsNameObjectsByTheirManagerIndex) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.AddXAxis();
    plot.ReCalcLayout();
    std::vector<int> downs;
    plot.XAxisEvents().OnMouseDown =
        TIkPlotObjectMouseEvent([&](int i, TMouseButton, TShiftState, int, int) { downs.push_back(i); });
    for (int i = 0; i < 2; ++i) {
        const TRect r = plot.GetXAxis(i)->FocusRect();
        ASSERT_FALSE(r.IsEmpty());
        QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    EXPECT_EQ(downs, (std::vector<int>{0, 1}));
}

TEST_F(PlotTest, LostReleaseAndHidingEndThePress) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.ReCalcLayout();
    TProbeObject* p = AddProbe(&plot, TRect(100, 60, 140, 90));
    // A press whose release never arrived: the next move without a button delivers it.
    QTest::mousePress(&plot, Qt::LeftButton, {}, QPoint(110, 70));
    EXPECT_EQ(plot.MouseDownObject(), p);
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 70), QPointF(120, 70), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&plot, &move);
    EXPECT_EQ(p->ups, 1);
    EXPECT_EQ(plot.MouseDownObject(), nullptr);
    // Hiding the plot mid-press releases it and leaves the object under the mouse.
    QTest::mousePress(&plot, Qt::LeftButton, {}, QPoint(110, 70));
    plot.hide();
    EXPECT_EQ(p->ups, 2);
    EXPECT_EQ(plot.MouseDownObject(), nullptr);
    EXPECT_EQ(plot.LastMouseOverObject(), nullptr);
    EXPECT_GE(p->notOver, 1);
}

TEST_F(PlotTest, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 300, 200);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.ReCalcLayout();
    AddProbe(&plot, TRect(100, 60, 140, 90), QStringLiteral("-12.5 dB"));
    auto moveTo = [&](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&plot, &e);
    };
    moveTo(110, 70);
    EXPECT_TRUE(plot.TimerRunning());
    EXPECT_FALSE(plot.HintData().Visible);
    clock.advance(499);
    EXPECT_FALSE(plot.HintData().Visible);
    clock.advance(1);
    EXPECT_TRUE(plot.HintData().Visible);
    EXPECT_EQ(plot.LastHintShowRect(), TRect(107, 67, 113, 73));
    const QImage shown = kovatest::RenderAndSave(&plot, QStringLiteral("ik_xyplot_hint"));
    EXPECT_TRUE(plot.HintShowing());
    clock.advance(2500);
    EXPECT_FALSE(plot.HintData().Visible);
    const QImage hidden = plot.RenderImage();
    EXPECT_NE(Px(shown, 102, 62), Px(hidden, 102, 62));
    // Within 3 pixels of where it appeared no new hint starts.
    moveTo(111, 71);
    EXPECT_FALSE(plot.TimerRunning());
    // Leaving the object for empty space hides and forgets it.
    moveTo(200, 150);
    EXPECT_EQ(plot.LastHintObject(), nullptr);
    // With HintsShow off nothing is ever timed.
    plot.SetHintsShow(false);
    moveTo(130, 80);
    EXPECT_FALSE(plot.TimerRunning());
}

// An X axis that records what reaches it and relays it on, as an axis taking the input does.
class TRelayAxis : public TIkPlotXAxis {
public:
    using TIkPlotXAxis::TIkPlotXAxis;
    std::vector<std::string>* log = nullptr;
    TIkPlotComponent* plot = nullptr;
    void DoMouseLeft(const TIkPlotMouseData& d) override {
        log->push_back(Name().toStdString() + " left " + std::to_string(d.X));
        plot->RelayMouseLeft(this, d);  // relayed input is not relayed again
    }
};

TEST_F(PlotTest, AxisInputIsRelayedToTheOtherAxesOfItsClassOnce) {
    TIkXYPlot plot;
    TIkPlotMasterManager* m = plot.Master();
    std::vector<std::string> log;
    std::vector<TRelayAxis*> axes;
    for (int i = 0; i < 2; ++i) {
        auto* a = new TRelayAxis(&plot, TNotifyEvent([m](QObject* s) { m->ObjectChanged(s); }),
                                 TNotifyEvent([m](QObject* s) { m->ObjectInserted(s); }),
                                 TNotifyEvent([m](QObject* s) { m->ObjectRemoving(s); }),
                                 TNotifyEvent([m](QObject* s) { m->ObjectRenamed(s); }));
        a->log = &log;
        a->plot = &plot;
        a->NotifyInsert();
        axes.push_back(a);
    }
    TIkPlotMouseData d;
    d.X = 42;
    axes[0]->DoMouseLeft(d);
    // X-Axis 2 took it, X-Axis 3 heard it once through the relay; X-Axis 1 is a plain axis.
    EXPECT_EQ(log, (std::vector<std::string>{"X-Axis 2 left 42", "X-Axis 3 left 42"}));
}

TEST_F(PlotTest, EventsStaySilentWhileTheDefinitionIsRead) {
    TIkXYPlot plot;
    std::vector<std::string> log;
    plot.ChannelEvents().OnAdd = TIkPlotObjectEvent([&](int i) { log.push_back("add " + std::to_string(i)); });
    plot.ChannelEvents().OnRemove = TIkPlotObjectEvent([&](int i) { log.push_back("remove " + std::to_string(i)); });
    plot.OnDataCursorChange = TIkPlotObjectEvent([&](int i) { log.push_back("cursor " + std::to_string(i)); });
    plot.SetState(TComponentState::csLoading, true);
    plot.AddChannel();
    plot.DeleteChannel(1);
    plot.DoDataCursorChange(plot.GetDataCursor(0));
    plot.SetState(TComponentState::csLoading, false);
    EXPECT_EQ(log, std::vector<std::string>{"cursor 0"});
    plot.AddChannel();
    EXPECT_EQ(log.back(), "add 1");
}

TEST_F(PlotTest, AxesOfOneZOrderShareARowJoinedEndToEnd) {
    TIkXYPlot plot;
    plot.SetBounds(0, 0, 400, 300);
    TIkPlotYAxis* y1 = plot.GetYAxis(0);
    TIkPlotYAxis* y2 = plot.GetYAxis(plot.AddYAxis());
    TIkPlotLayoutManager* lm = plot.Master()->LayoutManager();
    y1->SetStartStop(0, 50);
    y2->SetStartStop(50, 100);
    lm->RemoveZOrder(y2);
    lm->InsertZOrder(y2, y1->ZOrder(), iidMerge);
    ASSERT_EQ(y1->ZOrder(), y2->ZOrder());
    plot.ReCalcLayout();
    EXPECT_TRUE(y1->StopStacked());
    EXPECT_FALSE(y1->StartStacked());
    EXPECT_TRUE(y2->StartStacked());
    EXPECT_FALSE(y2->StopStacked());
    // One row: the same columns, the lower half and the upper half of the view's height.
    EXPECT_EQ(y1->DrawRect().Left, y2->DrawRect().Left);
    EXPECT_EQ(y1->DrawRect().Right, y2->DrawRect().Right);
    EXPECT_LE(y2->DrawRect().Bottom, y1->DrawRect().Top + 1);
    // The view sits right of that one row; with the outer margin 5 and the lowered border 2.
    EXPECT_EQ(y1->DrawRect().Left, 5 + 2);
}

}  // namespace
