// The plot editor's frame: the object lists and their selection, Add and Remove with their
// enabled states, the layout popup, the reference-name lists and their sentinels, the page
// indexes kept between openings, and the notifications of the master while the editor is open.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "kits/ploteditor/IkPlotEditorPages.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "platform/gui/Headless.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace petest;

using Frame = PlotEditorFixture;

TEST_F(Frame, OpensWithEveryListFilledAndTheFirstObjectSelected) {
    TIkPlotEditorForm* f = Open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->PlotComponent(), plot.data());
    struct Want {
        const char* kind;
        int count;
    };
    for (const Want& w : {Want{"XAxis", 2}, Want{"YAxis", 2}, Want{"Channel", 2}, Want{"Limit", 1}, Want{"Label", 2},
                          Want{"Table", 1}, Want{"DataCursor", 1}, Want{"ToolBar", 1}, Want{"Legend", 1},
                          Want{"DataView", 1}}) {
        TIkComponentEditorListBox* list = f->List(w.kind);
        EXPECT_EQ(list->Count(), w.count) << w.kind;
        EXPECT_EQ(list->ItemIndex(), 0) << w.kind;
    }
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("XAxisNameEdit")->AsString(), plot->GetXAxis(0)->Name());
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("YAxisNameEdit")->AsString(), plot->GetYAxis(0)->Name());
}

namespace {
void Click(TIkComponentEditorButton* b) { QTest::mouseClick(b->Button(), Qt::LeftButton); }
// Clicks item i of an object list as the user does.
void ClickItem(TIkComponentEditorListBox* list, int i) {
    QListWidget* w = list->List();
    const QRect r = w->visualItemRect(w->item(i));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, r.center());
}
}  // namespace

TEST_F(Frame, ListClickLoadsAndRemoveSelectsTheNextObject) {
    TIkPlotEditorForm* f = Open();
    f->show();
    auto* list = f->List("XAxis");
    auto* name = f->Control<TIkComponentEditorEdit>("XAxisNameEdit");
    const QString second = plot->GetXAxis(1)->Name();
    ClickItem(list, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(name->AsString(), second);
    // Remove the first: the second (now first) is selected and shown.
    ClickItem(list, 0);
    Click(f->Control<TIkComponentEditorButton>("XAxisRemoveButton"));
    ASSERT_EQ(plot->XAxisCount(), 1);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(name->AsString(), second);
    // Add: appended, selected and loaded.
    Click(f->Control<TIkComponentEditorButton>("XAxesAddButton"));
    ASSERT_EQ(plot->XAxisCount(), 2);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(name->AsString(), plot->GetXAxis(1)->Name());
}

TEST_F(Frame, RemovingTheLastLimitLeavesOnlyItsAddButton) {
    TIkPlotEditorForm* f = Open();
    auto* remove = f->Control<TIkComponentEditorButton>("LimitRemoveButton");
    EXPECT_TRUE(remove->isEnabled());
    Click(remove);
    EXPECT_EQ(plot->Master()->LimitManager()->Count(), 0);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(f->List("Limit")->isEnabled());
    EXPECT_TRUE(f->Control<TIkComponentEditorButton>("ikLimitAddButton")->isEnabled());
    // Remove on an empty list does nothing.
    f->Control<TIkComponentEditorButton>("LimitRemoveButton")->Click();
    EXPECT_EQ(plot->Master()->LimitManager()->Count(), 0);
}

TEST_F(Frame, TheTitleLabelCannotBeRemoved) {
    TIkPlotEditorForm* f = Open();
    f->show();
    auto* remove = f->Control<TIkComponentEditorButton>("LabelRemoveButton");
    EXPECT_FALSE(remove->isEnabled());
    ClickItem(f->List("Label"), 1);
    EXPECT_TRUE(remove->isEnabled());
    ClickItem(f->List("Label"), 0);
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(Frame, NoXAxisLeavesOnlyTheAddButtonOfThePage) {
    TIkPlotEditorForm* f = Open();
    plot->RemoveAllXAxes();
    EXPECT_EQ(f->List("XAxis")->Count(), 0);
    for (int i = 0; i < f->ComponentCount(); ++i) {
        IComponent* c = f->Components(i);
        if (!c->Name().startsWith("XAxis") || c->Name().endsWith("Label") || c->Name().endsWith("TabSheet") ||
            c->Name().endsWith("PageControl"))
            continue;
        EXPECT_FALSE(static_cast<QWidget*>(c->asObject())->isEnabled()) << c->Name().toStdString();
    }
    EXPECT_TRUE(f->Control<TIkComponentEditorButton>("XAxesAddButton")->isEnabled());
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("XAxisNameEdit")->AsString(), "");
    // The change handler does nothing without a selection.
    f->ChangeKind("XAxis");
}

// ---------------------------------------------------------------- layout popup

namespace {
struct PopupCase {
    const char* what;
    bool del, visible, visibleChecked, edit;
};
}  // namespace

TEST_F(Frame, LayoutPopupItemsFollowTheObjectUnderThePress) {
    TIkPlotEditorForm* f = Open();
    f->show();
    f->PageControl->SetActivePageIndex(1);
    TIkPlotLayoutViewer* v = f->ikPlotLayoutViewer;
    v->LayoutPass();
    auto centre = [&](TIkPlotLayoutObject* o) { return Centre(v, o); };
    plot->GetXAxis(0)->SetVisible(false);
    const std::vector<std::pair<PopupCase, QPoint>> cases{
        {{"empty space", false, false, false, false}, QPoint(1, 1)},
        {{"label 0", false, true, true, true}, centre(plot->GetLabel(0))},
        {{"label 1", true, true, true, true}, centre(plot->GetLabel(1))},
        {{"x axis", true, true, false, true}, centre(plot->GetXAxis(0))},
        {{"table", true, true, true, true}, centre(plot->GetTable(0))},
        {{"legend", false, true, true, true}, centre(plot->GetLegend(0))},
    };
    for (const auto& [c, p] : cases) {
        QTest::mousePress(v, Qt::RightButton, {}, p);
        QTest::mouseRelease(v, Qt::RightButton, {}, p);
        f->LayoutPopupMenuPopup();
        EXPECT_TRUE(f->ReverseItem()->isEnabled()) << c.what;
        EXPECT_FALSE(f->ReverseItem()->isChecked()) << c.what;
        EXPECT_TRUE(f->AddXAxisItem()->isEnabled() && f->AddYAxisItem()->isEnabled() && f->AddLabelItem()->isEnabled());
        EXPECT_EQ(f->DeleteItem()->isEnabled(), c.del) << c.what;
        EXPECT_EQ(f->VisibleItem()->isEnabled(), c.visible) << c.what;
        EXPECT_EQ(f->VisibleItem()->isChecked(), c.visibleChecked) << c.what;
        EXPECT_EQ(f->EditItem()->isEnabled(), c.edit) << c.what;
    }
    // The data view: "Visible" stays off, "Edit" shows the "Data View" page.
    const TRect dv = v->DataViewRect();
    const QPoint middle((dv.Left + dv.Right) / 2, (dv.Top + dv.Bottom) / 2);
    QTest::mousePress(v, Qt::RightButton, {}, middle);
    ASSERT_EQ(f->RightClickObject(), plot->GetDataView(0));
    f->LayoutPopupMenuPopup();
    EXPECT_FALSE(f->VisibleItem()->isEnabled());
    EXPECT_TRUE(f->EditItem()->isEnabled());
    f->EditItem()->trigger();
    EXPECT_EQ(f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()), "Data View");
    // "XY-Axes Reverse" flips the master's switch and shows it checked next time.
    f->ReverseItem()->trigger();
    EXPECT_TRUE(plot->Master()->XYAxesReverse());
    f->LayoutPopupMenuPopup();
    EXPECT_TRUE(f->ReverseItem()->isChecked());
}

TEST_F(Frame, LayoutPopupDeleteAndEditOnAnAxisThatIsNotSelected) {
    TIkPlotEditorForm* f = Open();
    TIkPlotLayoutViewer* v = ShownViewer(f);
    TIkPlotYAxis* first = plot->GetYAxis(0);
    const QPoint p = Centre(v, plot->GetYAxis(1));
    // "Edit" on the second Y axis: its page, selected.
    QTest::mousePress(v, Qt::RightButton, {}, p);
    f->LayoutPopupMenuPopup();
    f->EditItem()->trigger();
    EXPECT_EQ(f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()), "Y-Axes");
    EXPECT_EQ(f->List("YAxis")->ItemIndex(), 1);
    ClickItem(f->List("YAxis"), 0);
    // "Delete" on it while the first is selected: the first stays selected and shown.
    QTest::mousePress(v, Qt::RightButton, {}, p);
    f->LayoutPopupMenuPopup();
    f->DeleteItem()->trigger();
    EXPECT_EQ(plot->YAxisCount(), 1);
    EXPECT_EQ(f->RightClickObject(), nullptr);
    EXPECT_EQ(f->List("YAxis")->Count(), 1);
    EXPECT_EQ(f->Selected("YAxis"), first);
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("YAxisNameEdit")->AsString(), first->Name());
    // The add items.
    f->AddXAxisItem()->trigger();
    f->AddLabelItem()->trigger();
    EXPECT_EQ(plot->XAxisCount(), 3);
    EXPECT_EQ(f->List("XAxis")->ItemIndex(), 2);
    EXPECT_EQ(f->List("Label")->ItemIndex(), 2);
}

TEST_F(Frame, RightClickObjectIsForgottenWhenTheObjectGoes) {
    TIkPlotEditorForm* f = Open();
    TIkPlotLayoutViewer* v = ShownViewer(f);
    const QPoint p = Centre(v, plot->GetTable(0));
    QTest::mousePress(v, Qt::RightButton, {}, p);
    ASSERT_EQ(f->RightClickObject(), plot->GetTable(0));
    // Removed with its page's Remove button: the menu key's popup finds nothing.
    Click(f->Control<TIkComponentEditorButton>("TableRemoveButton"));
    EXPECT_EQ(f->RightClickObject(), nullptr);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), v->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(v, &key);
    EXPECT_FALSE(f->DeleteItem()->isEnabled());
    f->LayoutPopupMenu()->hide();
}

// ---------------------------------------------------------------- reference names

TEST_F(Frame, NoneIsShownTranslatedAndStoredUntranslated) {
    plot->Master()->AddTranslation();
    auto* t = plot->Master()->TranslationManager()->Item(0);
    t->SetOriginalString("<None>");
    t->SetReplacementString("<无>");
    TIkPlotEditorForm* f = Open();
    for (const char* name : {"XAxisAlignRefAxisNameComboBox", "XAxisCartesianChildRefAxisNameComboBox",
                             "YAxisAlignRefAxisNameComboBox", "YAxisCartesianChildRefAxisNameComboBox"}) {
        auto* c = f->Control<TIkComponentEditorComboBox>(name);
        ASSERT_GE(c->Combo()->count(), 3) << name;
        EXPECT_EQ(c->Combo()->itemText(0), "<无>") << name;
    }
    auto* align = f->Control<TIkComponentEditorComboBox>("XAxisAlignRefAxisNameComboBox");
    align->SetAsInteger(0);
    align->OnChange()(align);
    EXPECT_EQ(plot->GetXAxis(0)->AlignRefAxisName(), "<None>");
    // Loaded again it shows the translation selected.
    f->UpdateAll();
    EXPECT_EQ(align->AsInteger(), 0);
    // An axis name: stored as shown.
    align->SetAsInteger(2);
    align->OnChange()(align);
    EXPECT_EQ(plot->GetXAxis(0)->AlignRefAxisName(), plot->GetXAxis(1)->Name());
}

TEST_F(Frame, AStoredNameThatMatchesNoObjectSurvivesAnEdit) {
    plot->GetXAxis(0)->SetAlignRefAxisName("Gone Axis");
    TIkPlotEditorForm* f = Open();
    auto* align = f->Control<TIkComponentEditorComboBox>("XAxisAlignRefAxisNameComboBox");
    EXPECT_EQ(align->AsInteger(), -1);
    auto* title = f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit");
    title->SetStringWithEvent("New Title");
    EXPECT_EQ(plot->GetXAxis(0)->Title(), "New Title");
    EXPECT_EQ(plot->GetXAxis(0)->AlignRefAxisName(), "Gone Axis");
}

TEST_F(Frame, AnEnumerationOutsideItsListIsKept) {
    // The axis lists hold every value of their enumerations; a list shorter than its enumeration
    // (as the pen style lists are) is made here by leaving the last item out.
    plot->GetXAxis(0)->SetTrackingStyle(iptsExpandMinMax);
    TIkPlotEditorForm* f = Open();
    auto* style = f->Control<TIkComponentEditorComboBox>("XAxisTrackingStyleComboBox");
    QStringList items = style->Items();
    items.removeLast();
    style->SetItems(items);
    f->UpdateXAxesEdit();
    EXPECT_EQ(style->AsInteger(), -1);
    f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit")->SetStringWithEvent("T");
    EXPECT_EQ(plot->GetXAxis(0)->TrackingStyle(), iptsExpandMinMax);
    EXPECT_EQ(plot->GetXAxis(0)->Title(), "T");
}

TEST_F(Frame, ARenameOutsideTheEditorFollowsInTheNameLists) {
    TIkPlotEditorForm* f = Open();
    auto* align = f->Control<TIkComponentEditorComboBox>("XAxisAlignRefAxisNameComboBox");
    align->SetAsInteger(2);
    align->OnChange()(align);
    plot->GetXAxis(1)->SetName("Renamed");
    EXPECT_EQ(align->AsString(), "Renamed");
    EXPECT_EQ(align->AsInteger(), 2);
}

// ---------------------------------------------------------------- outside removals

TEST_F(Frame, AnOutsideRemovalKeepsTheSelectedObjectOnItsPage) {
    TIkPlotEditorForm* f = Open();
    f->List("XAxis")->SetItemIndex(1);
    f->UpdateXAxesEdit();
    TIkPlotXAxis* kept = plot->GetXAxis(1);
    plot->DeleteXAxis(0);
    EXPECT_EQ(f->Selected("XAxis"), kept);
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("XAxisNameEdit")->AsString(), kept->Name());
    f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit")->SetStringWithEvent("Edited");
    EXPECT_EQ(kept->Title(), "Edited");
}

// ---------------------------------------------------------------- openings

TEST_F(Frame, PageIndexesAreKeptBetweenOpenings) {
    TIkPlotEditorForm* f = Open();
    f->PageControl->SetActivePageIndex(6);
    f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->SetActivePageIndex(2);
    f->Control<TIkComponentEditorPageControl>("XAxisLabelsPageControl")->SetActivePageIndex(1);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(plot->Master()->MainPageControlIndex(), 6);
    f = Open();
    EXPECT_EQ(f->PageControl->ActivePageIndex(), 6);
    EXPECT_EQ(f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->ActivePageIndex(), 2);
    EXPECT_EQ(f->Control<TIkComponentEditorPageControl>("XAxisLabelsPageControl")->ActivePageIndex(), 1);
    // An index beyond the page count is ignored.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plot->Master()->SetXAxisPageControlIndex(40);
    f = Open();
    EXPECT_EQ(f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->ActivePageIndex(), 0);
}

TEST_F(Frame, OpenAndCloseEventsAndTheModalEditor) {
    std::vector<std::string> log;
    QObject* openedWith = nullptr;
    plot->OnAfterOpenEditor = TNotifyEvent([&](QObject* s) {
        log.push_back("open");
        openedWith = s;
    });
    plot->OnAfterCloseEditor = TNotifyEvent([&](QObject* s) {
        log.push_back(qobject_cast<TIkPlotEditorForm*>(s) ? "close form" : "close");
    });
    plot->SetEditorFormStyle(ipfsModal);
    bool sawModal = false;
    QTimer::singleShot(0, [&] {
        TIkPlotEditorForm* f = Form();
        sawModal = f && f->isVisible() && f->isModal();
        if (f) f->close();
    });
    plot->Master()->EditProperties();
    EXPECT_TRUE(sawModal);
    EXPECT_EQ(Form(), nullptr);  // freed when EditProperties ends
    EXPECT_EQ(openedWith, plot->Master());
    EXPECT_EQ(log, (std::vector<std::string>{"open", "close form"}));
}

TEST_F(Frame, EditOnAnObjectShowsItsPage) {
    plot->GetChannel(1)->OnEdit(plot->GetChannel(1));
    TIkPlotEditorForm* f = Form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()), "Channels");
    EXPECT_EQ(f->Selected("Channel"), plot->GetChannel(1));
    // A label keeps the page last active.
    plot->GetLabel(1)->OnEdit(plot->GetLabel(1));
    EXPECT_EQ(f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()), "Channels");
    EXPECT_EQ(f->Selected("Label"), plot->GetLabel(1));
}

// ---------------------------------------------------------------- "Edit..." from the plot's own menu

namespace {
// The plot's popup menu as it is open now.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Clicks a menu's item with the mouse, as the user picks it.
void ClickMenuItem(QMenu* menu, QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(menu->actions().contains(item));
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
}
}  // namespace

// The real popup menu of a legend row, the modal editor: "Edit..." opens the editor on the
// channel's page; closing it (from inside its modal loop) ends the showing cleanly, twice. The
// menu deletes itself when it closes: the editor's modal loop must not run inside the menu's own
// mouse handling (where that loop can run the menu's deferred delete and the menu's release code
// then goes on in freed memory), so the editor opens only after the menu has finished and gone.
TEST_F(Frame, EditFromARealLegendMenuWithTheModalEditorTwice) {
    plot->SetEditorFormStyle(ipfsModal);
    for (int i = 0; i < plot->ChannelCount(); ++i) plot->GetChannel(i)->AddXY(i, i);
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    struct Seen {
        bool modal = false;
        QString page;
        QObject* selected = nullptr;
        bool menuGone = false;
    };
    std::vector<Seen> seen;
    QPointer<QMenu> menuGuard;
    // Closes the modal editor from inside its loop, as the user does, once it is shown.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TIkPlotEditorForm* f = Form();
        if (!f || !f->isVisible()) return;
        seen.push_back({f->isModal(), f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()),
                        f->Selected("Channel"), menuGuard.isNull()});
        f->close();
    });
    closer.start();
    for (int round = 0; round < 2; ++round) {
        plot->RenderImage();  // the legend's rows are where the last paint put them
        TIkPlotChannelCustom* channel = plot->GetChannel(1);
        const TRect row = channel->LegendRect();
        ASSERT_FALSE(row.IsEmpty());
        const QPoint at((row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
        QTest::mousePress(plot.data(), Qt::RightButton, {}, at);
        QTest::mouseRelease(plot.data(), Qt::RightButton, {}, at);
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << "round " << round;
        menuGuard = menu;
        QAction* edit = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Edit...")) edit = a;
        ASSERT_NE(edit, nullptr);
        // The click reaches the menu from a running event loop, as the user's does; the widget
        // path delivers it and returns without processing further events, so whatever runs
        // before it returns ran inside the menu's handling of the click.
        const QPoint item = menu->actionGeometry(edit).center();
        QEventLoop loop;
        size_t openedInsideTheClick = 0;
        QTimer::singleShot(0, [&] {
            const size_t before = seen.size();
            QTest::mouseMove(menu, item);
            QTest::mouseClick(menu, Qt::LeftButton, {}, item);
            openedInsideTheClick = seen.size() - before;
            loop.quit();
        });
        loop.exec();
        // The editor did not run inside the menu's handling of the click (its modal loop there
        // runs the closed menu's deferred delete under the menu's own mouse-release code).
        EXPECT_EQ(openedInsideTheClick, 0u) << "round " << round;
        // The editor opens once the menu is gone; the timer closes it.
        QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), round + 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(Form() == nullptr, 5000);  // a modal editor is freed when it closes
        EXPECT_EQ(OpenMenu(), nullptr);
        EXPECT_TRUE(seen.back().modal);
        EXPECT_EQ(seen.back().page, "Channels");
        EXPECT_EQ(seen.back().selected, channel);
        // The menu, which frees itself when it closes, was gone when the editor showed.
        EXPECT_TRUE(seen.back().menuGone);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    closer.stop();
}

// ---------------------------------------------------------------- the layout picture after a popup item

namespace {
// What the screen shows of a widget: its window's flushed picture (no repaint is made for the
// grab, so a picture that was never redrawn shows as it was).
QImage OnScreen(QWidget* w) {
    QCoreApplication::processEvents();  // pending repaints reach the window
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
// What the widget draws now.
QImage Drawn(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
}  // namespace

// Every item of the layout popup, picked through the real menu, shows its effect on the layout
// picture at once: the picture on the screen afterwards is what the viewer draws for the layout
// as it is now, and differs from the picture before the item. In English and in Chinese.
TEST_F(Frame, TheLayoutPictureShowsEveryPopupItemAtOnce) {
    for (const bool chinese : {false, true}) {
        const QString lang = chinese ? QStringLiteral("_zh") : QString();
        if (chinese) IkAddPlotEditorChineseSample(plot);
        TIkPlotEditorForm* f = Open();
        ASSERT_TRUE(f);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        f->PageControl->SetActivePageIndex(1);
        TIkPlotLayoutViewer* v = f->ikPlotLayoutViewer;
        QCoreApplication::processEvents();
        v->LayoutPass();
        ASSERT_EQ(OnScreen(v), Drawn(v));
        SaveTestImage(OnScreen(v), "ploteditor_layout_0_start" + lang);

        struct Step {
            const char* what;
            std::function<QPoint()> at;  // where the right click goes
            QAction* item;
        };
        auto empty = [] { return QPoint(2, 2); };
        auto on = [&](std::function<TIkPlotLayoutObject*()> o) { return [&, o] { return Centre(v, o()); }; };
        const std::vector<Step> steps{
            {"visible_off", on([&] { return plot->GetXAxis(0); }), f->VisibleItem()},
            {"visible_on", on([&] { return plot->GetXAxis(0); }), f->VisibleItem()},
            {"add_label", empty, f->AddLabelItem()},
            {"add_x_axis", empty, f->AddXAxisItem()},
            {"add_y_axis", empty, f->AddYAxisItem()},
            {"xy_reverse", empty, f->ReverseItem()},
            {"delete_label", on([&] { return plot->GetLabel(plot->LabelCount() - 1); }), f->DeleteItem()},
        };
        int n = 1;
        for (const Step& s : steps) {
            const QImage before = OnScreen(v);
            v->LayoutPass();
            const QPoint p = s.at();
            QTest::mousePress(v, Qt::RightButton, {}, p);
            QTest::mouseRelease(v, Qt::RightButton, {}, p);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, p, v->mapToGlobal(p));
            QApplication::sendEvent(v, &menuEvent);
            QMenu* menu = OpenMenu();
            ASSERT_EQ(menu, f->LayoutPopupMenu()) << s.what;
            ClickMenuItem(menu, s.item);
            ASSERT_EQ(f->PageControl->ActivePageIndex(), 1) << s.what;
            const QImage after = OnScreen(v);
            SaveTestImage(after, QStringLiteral("ploteditor_layout_%1_%2%3").arg(n++).arg(s.what, lang));
            EXPECT_NE(after, before) << s.what << lang.toStdString() << ": the picture did not change";
            EXPECT_EQ(after, Drawn(v)) << s.what << lang.toStdString() << ": the screen shows an old picture";
        }
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- the title after a drag

namespace {
// Drags item `from` of an object list onto item `to` with the mouse, as the user does.
void DragItem(TIkComponentEditorListBox* list, int from, int to) {
    QListWidget* w = list->List();
    QWidget* vp = w->viewport();
    const QPoint start = w->visualItemRect(w->item(from)).center();
    const QPoint end = w->visualItemRect(w->item(to)).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(vp, start + (end - start) * i / 4);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, end);
}
}  // namespace

// The list order is the user's (a drag moves the item only); the title is the master's label 0
// wherever its item sits: after dragging it below a label, Remove is enabled for that label and
// disabled for the title.
TEST_F(Frame, TheTitleKeepsItsRuleWhereverItIsDragged) {
    TIkPlotEditorForm* f = Open();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->PageControl->SetActivePageIndex(5);  // "Labels"
    QCoreApplication::processEvents();
    TIkComponentEditorListBox* list = f->List("Label");
    auto* remove = f->Control<TIkComponentEditorButton>("LabelRemoveButton");
    TIkPlotLabel* title = plot->GetLabel(0);
    TIkPlotLabel* label = plot->GetLabel(1);
    ClickItem(list, 0);
    ASSERT_EQ(list->Objects(0), title);
    EXPECT_FALSE(remove->isEnabled());

    DragItem(list, 0, 1);
    ASSERT_EQ(list->Objects(0), label);
    ASSERT_EQ(list->Objects(1), title);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(plot->GetLabel(0), title);  // the plot's order is not the list's
    EXPECT_FALSE(remove->isEnabled());

    ClickItem(list, 0);  // the label, now first in the list
    EXPECT_EQ(f->Selected("Label"), label);
    EXPECT_TRUE(remove->isEnabled());
    ClickItem(list, 1);  // the title, now second
    EXPECT_EQ(f->Selected("Label"), title);
    EXPECT_FALSE(remove->isEnabled());

    // Remove on the label (first in the list) takes the label, never the title.
    ClickItem(list, 0);
    Click(remove);
    ASSERT_EQ(plot->LabelCount(), 1);
    EXPECT_EQ(plot->GetLabel(0), title);
    EXPECT_EQ(f->Selected("Label"), title);
    EXPECT_FALSE(remove->isEnabled());
}

// ---------------------------------------------------------------- drop-down lists

// Only the date-format boxes take typed text; every other combo box of the pages is a drop-down
// list: text typed into Data Style or X-Axis Name on the real page picks no text into the box and
// writes nothing, and a typed first letter picks the item it starts (and writes it, as a pick
// from the list does).
TEST_F(Frame, OnlyTheDateFormatBoxesTakeTypedText) {
    TIkPlotEditorForm* f = Open();
    ASSERT_TRUE(f);
    int boxes = 0, editable = 0;
    for (const TIkEditorTable& t : IkEditorPages().tables)
        for (const TIkEditorRow& r : t.rows) {
            auto* box = f->FindComponentAs<TIkComponentEditorComboBox>(IkRowControlName(t, r));
            if (!box) continue;
            ++boxes;
            const bool date = r.value == TIkEditorValue::DateFormat;
            editable += date;
            EXPECT_EQ(box->Combo()->isEditable(), date) << IkRowControlName(t, r).toStdString();
            EXPECT_EQ(box->Style(), date ? IkEditorEnums::csDropDown : IkEditorEnums::csDropDownList)
                << IkRowControlName(t, r).toStdString();
        }
    EXPECT_GT(boxes, 40);
    EXPECT_EQ(editable, 6);  // three per axis page

    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->PageControl->SetActivePageIndex(2);  // "Channels", sub-page "General"
    f->Control<TIkComponentEditorPageControl>("ChannelPageControl")->SetActivePageIndex(0);
    QCoreApplication::processEvents();
    TIkPlotChannelCustom* channel = plot->GetChannel(0);
    const QString axis = channel->XAxisName();
    struct Typing {
        const char* box;
        const char* text;
    };
    for (const Typing& k : {Typing{"ChannelDataStyleComboBox", "garbage"}, Typing{"ChannelXAxisNameComboBox", "Nope"}}) {
        auto* box = f->Control<TIkComponentEditorComboBox>(k.box);
        const QString shown = box->Combo()->currentText();
        const int style = channel->property("DataStyle").toInt();
        box->Combo()->setFocus();
        QTest::keyClicks(box->Combo(), k.text);
        QTest::keyClick(box->Combo(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->Combo()->currentText(), shown) << k.box;
        EXPECT_EQ(channel->property("DataStyle").toInt(), style) << k.box;
        EXPECT_EQ(channel->XAxisName(), axis) << k.box;
    }
    // A first letter picks its item: "F" is "Full Feature", written at once.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    auto* style = f->Control<TIkComponentEditorComboBox>("ChannelDataStyleComboBox");
    QTest::keyClick(style->Combo(), Qt::Key_F);
    EXPECT_EQ(style->Combo()->currentText(), "Full Feature");
    EXPECT_EQ(channel->property("DataStyle").toInt(), 3);

    // A date format takes typed text, stored as typed.
    f->PageControl->SetActivePageIndex(6);  // "X-Axes"
    f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->SetActivePageIndex(2);  // "Labels"
    QCoreApplication::processEvents();
    auto* date = f->Control<TIkComponentEditorComboBox>("XAxisDateTimeFormatComboBox");
    date->Combo()->setFocus();
    date->Combo()->lineEdit()->selectAll();
    QTest::keyClicks(date->Combo(), "yyyy hh");
    EXPECT_EQ(plot->GetXAxis(0)->property("DateTimeFormat").toString(), "yyyy hh");
    EXPECT_EQ(date->Combo()->currentText(), "yyyy hh");
}

// ---------------------------------------------------------------- the value converter's place

// The value converter opens next to the edit box its picker fills: just below it, or above it
// when the screen has no room below; never at the screen's corner.
TEST_F(Frame, TheValueConverterOpensNextToItsEditBox) {
    TIkPlotEditorForm* f = Open();
    ASSERT_TRUE(f);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    f->PageControl->SetActivePageIndex(6);  // "X-Axes", sub-page "General"
    f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->SetActivePageIndex(0);
    auto* edit = f->Control<TIkComponentEditorEdit>("XAxisMinEdit");
    auto* picker = f->Control<TIkComponentEditorValueConverterPicker>("XAxisMinTimePicker");
    ASSERT_EQ(picker->Associate(), edit);
    const QRect screen = f->screen()->availableGeometry();
    for (const bool low : {false, true}) {
        // The editor high on the screen, then so low that the converter has no room below the box.
        f->move(f->x(), low ? screen.bottom() - f->height() + 1 : screen.top());
        QCoreApplication::processEvents();
        const QRect box(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        QRect opened;
        QTimer::singleShot(0, [&] {
            TIkValueConverterEditForm* form = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<TIkValueConverterEditForm*>(w); c && c->isVisible()) form = c;
            ASSERT_NE(form, nullptr);
            opened = form->frameGeometry();
            QTest::mouseClick(form->CancelButton->Button(), Qt::LeftButton);
        });
        QTest::mouseClick(picker->Button(), Qt::LeftButton);
        ASSERT_FALSE(opened.isEmpty()) << (low ? "low" : "high");
        EXPECT_EQ(opened.left(), box.left()) << (low ? "low" : "high");
        if (low) EXPECT_EQ(opened.bottom(), box.top() - 1);
        else EXPECT_EQ(opened.top(), box.bottom() + 1);
        EXPECT_TRUE(screen.contains(opened)) << (low ? "low" : "high");
        EXPECT_FALSE(opened.intersects(box));
    }
}
