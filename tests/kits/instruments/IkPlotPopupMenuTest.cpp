// The plot objects' popup menus as the user meets them: opened by a right click on the plot
// widget, an item picked with the mouse in the shown menu. An item whose object was deleted while
// its menu was open does nothing; an object with nothing to offer opens no menu at all.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotTestSupport.h"

#include "kits/instruments/plot/IkPlotToolBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// A shown 640 x 480 line plot, tracking off, two channels with data, the data cursor shown.
struct PopupMenuPlot : PlotTest {
    std::unique_ptr<TIkPlot> plot;

    void SetUp() override {
        PlotTest::SetUp();
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 640, 480);
        for (TIkPlotAxis* a : std::initializer_list<TIkPlotAxis*>{plot->GetXAxis(0), plot->GetYAxis(0)}) {
            a->SetTrackingEnabled(false);
            a->SetMinSpan(0, 100);
        }
        plot->GetChannel(0)->SetTitleText(QStringLiteral("Input"));
        plot->GetChannel(plot->AddChannel())->SetTitleText(QStringLiteral("Output"));
        for (int i = 0; i <= 10; ++i) {
            plot->GetChannel(0)->AddXY(10 * i, 2 * i);
            plot->GetChannel(1)->AddXY(10 * i, 50 + 3 * i);
        }
        TIkPlotDataCursor* cursor = plot->GetDataCursor(0);
        cursor->SetChannelName(plot->GetChannel(0)->Name());
        cursor->SetVisible(true);
        cursor->SetPointer1Position(70);
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        plot->RenderImage();  // every object's rectangles are where the paint put them
    }
    void TearDown() override {
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
        plot.reset();
        PlotTest::TearDown();
    }
    // The menu shown now, or null.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // A right click on the plot at a point, as the user opens a menu.
    void RightClick(QPoint at) {
        QTest::mousePress(plot.get(), Qt::RightButton, {}, at);
        QTest::mouseRelease(plot.get(), Qt::RightButton, {}, at);
    }
};

QPoint Centre(const TRect& r) { return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

QAction* ItemNamed(const QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Clicks an item of a shown menu with the mouse, as the user picks it.
void ClickItem(QMenu* menu, QAction* item) {
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
}

}  // namespace

// For each kind of object and a menu item of it: the menu opened by a right click, the object
// deleted while the menu is shown (as a timer, a file load or a program does), then the item
// clicked in the menu. The click reaches the item and closes the menu; the item's work, queued
// behind the menu, finds its object gone and does nothing (it used to run on the freed object).
TEST_F(PopupMenuPlot, AnItemWhoseObjectWasDeletedWhileTheMenuWasOpenDoesNothing) {
    struct Case {
        TIkPlotKind kind;
        const char* what;
        std::function<TIkPlotObject*(TIkPlot&)> object;
        std::function<QPoint(TIkPlot&)> at;
        QStringList path;  // a submenu's caption, then the item's
        std::function<void(TIkPlot&)> remove;
    };
    auto channel = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetChannel(0)); };
    auto legendRow = [](TIkPlot& p) { return Centre(p.GetChannel(0)->LegendRect()); };
    auto yAxis = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetYAxis(0)); };
    auto onYAxis = [](TIkPlot& p) { return Centre(p.GetYAxis(0)->FocusRect()); };
    auto xAxis = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetXAxis(0)); };
    auto onXAxis = [](TIkPlot& p) { return Centre(p.GetXAxis(0)->FocusRect()); };
    auto cursor = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetDataCursor(0)); };
    auto onPointer = [](TIkPlot& p) {
        const TRect r = p.GetDataCursor(0)->Pointer1Rect();
        return QPoint((r.Left + r.Right) / 2, r.Top + 8);
    };
    auto view = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetDataView(0)); };
    auto inView = [](TIkPlot& p) {
        const TRect r = p.GetDataView(0)->DrawRect();  // top left: no trace, no pointer
        return QPoint(r.Left + r.Width() / 10, r.Top + r.Height() / 10);
    };
    auto legend = [](TIkPlot& p) { return static_cast<TIkPlotObject*>(p.GetLegend(0)); };
    auto belowRows = [](TIkPlot& p) {
        const TRect r = p.GetLegend(0)->DrawRect();
        return QPoint((r.Left + r.Right) / 2, r.Bottom - 4);
    };
    auto deleteChannel = [](TIkPlot& p) { p.DeleteChannel(0); };
    auto deleteYAxis = [](TIkPlot& p) { p.DeleteYAxis(0); };
    auto deleteXAxis = [](TIkPlot& p) { p.DeleteXAxis(0); };
    auto deleteCursor = [](TIkPlot& p) { p.DeleteDataCursor(0); };
    auto deleteView = [](TIkPlot& p) { p.DeleteDataView(0); };
    auto deleteLegend = [](TIkPlot& p) { p.DeleteLegend(0); };
    const Case cases[] = {
        {TIkPlotKind::Channel, "channel's legend row", channel, legendRow, {"Edit..."}, deleteChannel},
        {TIkPlotKind::YAxis, "Y axis", yAxis, onYAxis, {"Zoom to Fit"}, deleteYAxis},
        {TIkPlotKind::YAxis, "Y axis", yAxis, onYAxis, {"Tracking Enabled"}, deleteYAxis},
        {TIkPlotKind::YAxis, "Y axis", yAxis, onYAxis, {"Edit..."}, deleteYAxis},
        {TIkPlotKind::XAxis, "X axis", xAxis, onXAxis, {"Zoom to Fit"}, deleteXAxis},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Style", "Value X"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Style", "Frequency"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Channel", "Output"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Channel", "<All>"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Options", "Use Channel Color"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Snap to Data-Point"}, deleteCursor},
        {TIkPlotKind::DataCursor, "data cursor", cursor, onPointer, {"Edit..."}, deleteCursor},
        {TIkPlotKind::DataView, "data view", view, inView, {"Edit..."}, deleteView},
        {TIkPlotKind::Legend, "legend", legend, belowRows, {"Edit..."}, deleteLegend},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.what) + " / " + c.path.join(" / ").toStdString();
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        TIkPlotObject* object = c.object(*plot);
        int edits = 0;
        object->OnEdit = TNotifyEvent([&](QObject*) { ++edits; });
        // The menu is the object's: the plot tells which kind's menu opens.
        std::vector<TIkPlotKind> opened;
        for (TIkPlotKind k : {TIkPlotKind::Channel, TIkPlotKind::XAxis, TIkPlotKind::YAxis, TIkPlotKind::DataCursor,
                              TIkPlotKind::DataView, TIkPlotKind::Legend})
            plot->Events(k).OnPopupMenu = TIkPlotPopupMenuEvent([&opened, k](int, bool&, int, int) { opened.push_back(k); });
        RightClick(c.at(*plot));
        ASSERT_EQ(opened, std::vector<TIkPlotKind>{c.kind});
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        // Down the path: a submenu opens under the mouse.
        for (int i = 0; i + 1 < c.path.size(); ++i) {
            QAction* sub = ItemNamed(menu, c.path[i]);
            ASSERT_NE(sub, nullptr) << menu->actions().size();
            ASSERT_NE(sub->menu(), nullptr);
            ClickItem(menu, sub);
            QTRY_VERIFY_WITH_TIMEOUT(OpenMenu() == sub->menu(), 2000);
            menu = sub->menu();
        }
        QAction* item = ItemNamed(menu, c.path.back());
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        int triggered = 0;
        QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
        QPointer<QObject> alive(object);
        c.remove(*plot);
        ASSERT_TRUE(alive.isNull());
        ASSERT_EQ(OpenMenu(), menu);  // still shown
        ClickItem(menu, item);
        EXPECT_EQ(triggered, 1);  // the click reached the item
        QCoreApplication::processEvents();  // the item's queued work
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(OpenMenu(), nullptr);
        EXPECT_EQ(edits, 0);
        // The plot paints on without the object.
        EXPECT_FALSE(plot->RenderImage().isNull());
    }
}

// A right click on a label (the title or another) has nothing to offer: no menu opens, and the
// user's next click does what it is aimed at. An empty menu used to open unseen (0 x 0) and took
// the next click to close it: the tool bar's pause button did nothing.
TEST_F(PopupMenuPlot, ARightClickOnALabelOpensNoMenuAndTheNextClickCounts) {
    const int added = plot->AddLabel();
    plot->GetLabel(added)->SetCaption(QStringLiteral("Second Label"));
    plot->RenderImage();
    TIkPlotToolBarButton* pause = plot->GetToolBar(0)->Button(iptbbtPause);
    TIkPlotAxis* x = plot->GetXAxis(0);
    for (int label : {0, added}) {
        SCOPED_TRACE(label);
        x->SetTrackingEnabled(true);
        plot->RenderImage();
        ASSERT_TRUE(pause->Enabled());
        const TRect r = plot->GetLabel(label)->DrawRect();
        ASSERT_FALSE(r.IsEmpty());
        RightClick(Centre(r));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The next click, on the pause button, stops tracking.
        QTest::mouseClick(plot.get(), Qt::LeftButton, {}, Centre(pause->DrawRect()));
        EXPECT_FALSE(x->TrackingEnabled());
    }
    // An object with items still opens its menu.
    RightClick(Centre(plot->GetChannel(0)->LegendRect()));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_NE(ItemNamed(OpenMenu(), QStringLiteral("Edit...")), nullptr);
}
