// The plot editor's lifetime against its plot: a closed stay-on-top editor takes no more
// notifications, a plot destroyed with its editor open frees the editor first, and an object
// removed while the editor is open leaves no dangling item or pointer. Run also under
// AddressSanitizer (the README's GUI sanitizer tree).
#include "kits/instruments/plot/IkPlotAxis.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QCoreApplication>
#include <QAction>
#include <QTest>
#include <QTimer>

using namespace petest;

using Lifetime = PlotEditorFixture;

TEST_F(Lifetime, ClosedStayOnTopEditorThenObjectsComeAndGoAndThePlotGoes) {
    int closed = 0;
    plot->OnAfterCloseEditor = TNotifyEvent([&](QObject*) { ++closed; });
    TIkPlotEditorForm* f = Open();
    QPointer<TIkPlotEditorForm> guard(f);
    f->close();
    // The master's close handler sets the closing flag: nothing reaches the form any more,
    // although it is only freed once the close has finished.
    ASSERT_TRUE(guard);
    EXPECT_TRUE(f->IsClosing());
    EXPECT_EQ(Form(), nullptr);
    EXPECT_EQ(closed, 1);
    const int before = f->List("XAxis")->Count();
    plot->AddXAxis();
    plot->AddChannel();
    plot->DeleteXAxis(0);
    EXPECT_EQ(f->List("XAxis")->Count(), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    plot->AddYAxis();
    plot->DeleteYAxis(0);
    delete plot.data();
    EXPECT_EQ(closed, 1);
}

TEST_F(Lifetime, ClosedEditorNotYetFreedWhenThePlotGoes) {
    TIkPlotEditorForm* f = Open();
    QPointer<TIkPlotEditorForm> guard(f);
    f->close();
    delete plot.data();  // the form's owner frees it; the deferred delete finds nothing
    EXPECT_FALSE(guard);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Lifetime, PlotDestroyedWithItsEditorOpen) {
    int closed = 0;
    plot->OnAfterCloseEditor = TNotifyEvent([&](QObject* s) { closed += qobject_cast<TIkPlotEditorForm*>(s) ? 1 : 100; });
    TIkPlotEditorForm* f = Open();
    QPointer<TIkPlotEditorForm> guard(f);
    f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit")->SetAsString("typed, not committed");
    delete plot.data();
    EXPECT_FALSE(guard);
    EXPECT_EQ(closed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Lifetime, ModalEditorWhosePlotGoesWhileItIsOpen) {
    plot->SetEditorFormStyle(ipfsModal);
    QTimer::singleShot(0, [this] { delete plot.data(); });
    TIkPlotMasterManager* master = plot->Master();
    master->EditProperties();  // returns when the window has gone with its plot
    EXPECT_FALSE(plot);
}

TEST_F(Lifetime, AnUnselectedAxisRemovedThroughTheLayoutPopupWhileOpen) {
    TIkPlotEditorForm* f = Open();
    f->show();
    TIkPlotLayoutViewer* v = f->ikPlotLayoutViewer;
    v->LayoutPass();
    TIkPlotXAxis* second = plot->GetXAxis(1);
    const TRect r = v->PictureRect(second);
    const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mousePress(v, Qt::RightButton, {}, p);
    ASSERT_EQ(f->RightClickObject(), second);
    f->LayoutPopupMenuPopup();
    f->DeleteItem()->trigger();
    EXPECT_EQ(plot->XAxisCount(), 1);
    EXPECT_EQ(f->List("XAxis")->Count(), 1);
    EXPECT_EQ(f->Selected("XAxis"), plot->GetXAxis(0));
    // The page keeps working and the plot goes cleanly afterwards.
    f->Control<TIkComponentEditorEdit>("XAxisTitleTextEdit")->SetStringWithEvent("After");
    EXPECT_EQ(plot->GetXAxis(0)->Title(), "After");
    delete plot.data();
}
