// The exception catching point and the replaceable message-box and file-dialog services.
#include "TestComponents.h"

#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"
#include "platform/gui/Services.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A control whose Paint throws a std::runtime_error while throwOnPaint is set, so a test can check
// where an exception raised during painting ends up.
class ThrowingPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    bool throwOnPaint = false;

protected:
    // With throwOnPaint false it paints exactly as the base control does, so the same class also
    // renders normally.
    void Paint() override {
        if (throwOnPaint) throw std::runtime_error("paint failed");
        TCustomControl::Paint();
    }
};

// The click handler throws on every click; the test checks that each throw becomes its own shown
// message, marked as an exception and typed mtError, and that later clicks are still delivered.
TEST(Exceptions, AnExceptionFromAClickHandlerIsShownAndTheProgramGoesOn) {
    ScopedMessageService messages;
    TTestPanel panel;
    panel.resize(50, 20);
    int clicks = 0;
    panel.SetOnClick(TNotifyEvent([&](QObject*) {
        ++clicks;
        throw std::runtime_error("List index out of bounds (5)");
    }));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);  // the second click still arrives
    // Two clicks, two throws, two messages: each exception is reported once, not merged or dropped
    // after the first.
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "List index out of bounds (5)");
    EXPECT_TRUE(messages->shown[0].isException);
    EXPECT_EQ(messages->shown[0].type, mtError);
}

// Both zero-delay timers are queued in order and qWait(20) runs the event loop; the first throws,
// and the second must still run, which shows the loop goes on after the exception is caught and
// reported.
TEST(Exceptions, TimerAndQueuedCallsAreCaughtToo) {
    ScopedMessageService messages;
    bool after = false;
    QTimer::singleShot(0, [] { throw std::out_of_range("timer fault"); });
    QTimer::singleShot(0, [&] { after = true; });
    QTest::qWait(20);
    EXPECT_TRUE(after);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "timer fault");
}

// RenderWidget must still return an image although Paint throws; ASSERT_GE rather than an exact
// count, since one render may paint more than once.
TEST(Exceptions, PaintFailuresAreShownNotPropagated) {
    ScopedMessageService messages;
    ThrowingPanel p;
    p.resize(30, 30);
    p.throwOnPaint = true;
    const QImage img = RenderWidget(&p);
    EXPECT_FALSE(img.isNull());
    ASSERT_GE(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "paint failed");
}

// GuardedCall returns true when the callable returns and false when it throws; a thrown value that
// is not a std::exception is reported as "Unknown exception". While a hook is installed the
// exception goes to the hook instead of the message service, so the shown count stays at 1.
// SetExceptionHook returns the hook it replaced, which is put back so later tests see the usual
// reporting.
TEST(Exceptions, GuardedCallAndHook) {
    ScopedMessageService messages;
    EXPECT_TRUE(GuardedCall([] {}));
    EXPECT_FALSE(GuardedCall([] { throw 42; }));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Unknown exception");
    QString seen;
    auto previous = SetExceptionHook([&](std::exception_ptr e) { seen = ExceptionMessage(e); });
    GuardedCall([] { throw std::runtime_error("hooked"); });
    SetExceptionHook(previous);
    EXPECT_EQ(seen, "hooked");
    EXPECT_EQ(messages->shown.size(), 1u);
}

// Scripted answers are used in order, one per dialog: mrNo for the first, mrCancel for the second.
// ShowMessage is recorded too, which makes three entries.
TEST(Services, FakeMessageServiceAnswersInOrderAndRecords) {
    ScopedMessageService messages;
    messages->Answer(mrNo);
    messages->Answer(mrCancel);
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageBox("Really?", "Title", mtWarning, mbOKCancel), mrCancel);
    ShowMessage("Done");
    EXPECT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[0].buttons, mbYesNoCancel);
    EXPECT_EQ(messages->shown[1].caption, "Title");
    EXPECT_EQ(messages->shown[2].text, "Done");
}

// The scoped fake replaces the global message service only for its lifetime; leaving the block
// brings back the exact previous object.
TEST(Services, ScopedServiceRestoresThePreviousOne) {
    IMessageService* before = &MessageService();
    {
        ScopedMessageService messages;
        EXPECT_NE(&MessageService(), before);
    }
    EXPECT_EQ(&MessageService(), before);
}

// The first Run gets the scripted name and gains the default extension ("/tmp/preset" becomes
// "/tmp/preset.prs"), the second hits the scripted Cancel, and the third finds nothing left and
// counts as cancelled. All three requests are kept in asked.
TEST(Services, FakeFileDialog) {
    ScopedFileDialogService files;
    files->Answer("/tmp/preset", 1);
    files->Cancel();
    TFileDialogRequest req;
    req.save = true;
    req.filter = "Preset files (*.prs)|*.prs|All files (*.*)|*.*";
    req.defaultExt = "prs";
    TFileDialogResult r = FileDialogService().Run(req);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.fileName, "/tmp/preset.prs");
    EXPECT_FALSE(FileDialogService().Run(req).accepted);
    EXPECT_FALSE(FileDialogService().Run(req).accepted);  // nothing scripted: cancelled
    EXPECT_EQ(files->asked.size(), 3u);
    EXPECT_TRUE(files->asked[0].save);
}

// The framework filter alternates description and pattern. A description that already lists its
// patterns is kept as it is, while a bare one gets its ';'-separated patterns appended in
// parentheses with spaces between them. An empty filter yields no entries.
TEST(Services, FrameworkFiltersBecomeQtFilters) {
    EXPECT_EQ(ConvertFileFilter("Preset files (*.prs)|*.prs|All files (*.*)|*.*"),
              QStringList({"Preset files (*.prs)", "All files (*.*)"}));
    EXPECT_EQ(ConvertFileFilter("Pictures|*.png;*.jpg"), QStringList({"Pictures (*.png *.jpg)"}));
    EXPECT_TRUE(ConvertFileFilter("").isEmpty());
}

}  // namespace

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// Presses the button with the given text in the message box once it is open.
void PressLater(const QString& text) {
    // The timer is armed before the modal Show starts, so this runs inside the message box's own
    // event loop. If no button text matches, the box is rejected so the test cannot hang.
    QTimer::singleShot(10, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
        box->reject();
    });
}

TEST(Services, QtMessageBoxReturnsThePressedButton) {
    QtMessageService service;
    PressLater("&No");
    // "&No" carries the mnemonic ampersand because the comparison is against the button's raw
    // text.
    EXPECT_EQ(service.Show({"Save?", "Title", mtConfirmation, mbYesNoCancel, false}), mrNo);
    PressLater("OK");
    EXPECT_EQ(service.Show({"Done", "", mtInformation, mbOK, false}), mrOk);
}

// Centring is checked within one pixel, because halving odd sizes can leave the centres a pixel
// apart.
TEST(Forms, ScreenCentredFormsAreCentredWhenFirstShown) {
    TfmTest form;
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    form.show();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_NEAR(form.geometry().center().x(), area.center().x(), 1);
    EXPECT_NEAR(form.geometry().center().y(), area.center().y(), 1);
    EXPECT_NE(form.geometry().topLeft(), QPoint(0, 0));
    form.hide();
}

// ShowModal returns the result set while it is running and hides the form; closing the form
// without setting a result gives mrCancel.
TEST(Forms, ShowModalReturnsTheModalResult) {
    TfmTest form;
    form.resize(100, 50);
    QTimer::singleShot(10, [&] { form.SetModalResult(mrOk); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
    QTimer::singleShot(10, [&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

}  // namespace
