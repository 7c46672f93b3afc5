// The plot editor's frame: the object lists and their selection, Add and Remove with their
// enabled states, the layout popup, the reference-name lists and their sentinels, the page
// indexes kept between openings, and the notifications of the master while the editor is open.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
    auto centre = [&](TIkPlotLayoutObject* o) {
        const TRect r = v->PictureRect(o);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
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
    TIkPlotLayoutObject* dv = v->GetMouseOverBlock(centre(plot->GetDataView(0)).x(), centre(plot->GetDataView(0)).y());
    if (dv) {
        QTest::mousePress(v, Qt::RightButton, {}, centre(plot->GetDataView(0)));
        f->LayoutPopupMenuPopup();
        EXPECT_FALSE(f->VisibleItem()->isEnabled());
        f->EditItem()->trigger();
        EXPECT_EQ(f->PageControl->Tabs()->tabText(f->PageControl->ActivePageIndex()), "Data View");
    }
    // "XY-Axes Reverse" flips the master's switch and shows it checked next time.
    f->ReverseItem()->trigger();
    EXPECT_TRUE(plot->Master()->XYAxesReverse());
    f->LayoutPopupMenuPopup();
    EXPECT_TRUE(f->ReverseItem()->isChecked());
}

TEST_F(Frame, LayoutPopupDeleteAndEditOnAnAxisThatIsNotSelected) {
    TIkPlotEditorForm* f = Open();
    f->show();
    TIkPlotLayoutViewer* v = f->ikPlotLayoutViewer;
    v->LayoutPass();
    TIkPlotYAxis* first = plot->GetYAxis(0);
    const TRect r = v->PictureRect(plot->GetYAxis(1));
    const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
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
    f->show();
    TIkPlotLayoutViewer* v = f->ikPlotLayoutViewer;
    v->LayoutPass();
    const TRect r = v->PictureRect(plot->GetTable(0));
    const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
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
    plot->GetXAxis(0)->SetTrackingStyle(TIkPlotTrackingStyle(11));
    TIkPlotEditorForm* f = Open();
    EXPECT_EQ(f->Control<TIkComponentEditorComboBox>("XAxisTrackingStyleComboBox")->AsInteger(), -1);
    f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit")->SetStringWithEvent("T");
    EXPECT_EQ(int(plot->GetXAxis(0)->TrackingStyle()), 11);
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
