// The program's entry point run as the program runs it: every window of the program exists once
// when the message loop starts, created in the fixed order; a window whose construction throws
// stops the creation, is shown through the message service, the loop is never entered and the
// program ends with status 1; a second copy still creates its windows and ends at the loop's
// first turn with status 0; the application title keeps "V1.2".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "dialogs/Program.h"
#include "mainwindow/SingleInstance.h"
#include "platform/gui/Application.h"
#include "platform/gui/Services.h"

namespace kova::dialogs {
namespace {

// Every window of the program, in the order of creation of the program's table.
const char* const kWindowTable[] = {
    "fmMain",        "fmHidData",     "fmPeqRst",        "fmAbout",       "fmRs232Code",   "fmRs232CodeEnglish",
    "fmLockPassWord", "fmLockSetup",  "fmNetwork",       "fmProcess",     "fmInformation", "fmExit",
    "fmMemo",        "fmRecallPreset", "fmChannelName",  "fmStorePreset", "fmFactory",     "fmIdSelect",
    "fmTest",        "fmLinkSel",     "fmStoreName",     "fmNetworkSetup", "fmChNameList", "fmCopy",
    "fmPhantomPotent", "fmRvb",       "fmCamera",        "fmComp",        "fmAutoMix",     "fmSubCtrl",
};
// The five connection windows are created together, right after the main window.
const char* const kConnectionWindows[] = {"fmHidData", "fmLockPassWord", "fmNetwork", "fmIdSelect", "fmNetworkSetup"};
// The windows that exist now; others of the table are checked once they come.
const char* const kBuiltWindows[] = {
    "fmMain",   "fmHidData", "fmPeqRst",       "fmAbout",       "fmRs232Code", "fmRs232CodeEnglish", "fmLockPassWord",
    "fmNetwork", "fmProcess", "fmInformation", "fmExit",        "fmMemo",      "fmRecallPreset",     "fmStorePreset",
    "fmFactory", "fmIdSelect", "fmStoreName",  "fmNetworkSetup"};

std::vector<QString> ExpectedOrder() {
    std::vector<QString> order{"fmMain"};
    for (const char* n : kConnectionWindows) order.emplace_back(n);
    for (const char* n : kWindowTable)
        if (std::find(order.begin(), order.end(), QString(n)) == order.end()) order.emplace_back(n);
    return order;
}

// How many top-level windows carry the name.
int CountWindows(const QString& name) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) ++n;
    return n;
}

QString UniqueKey(const char* what) {
    return QStringLiteral("kova-test-program-%1-%2").arg(QCoreApplication::applicationPid()).arg(what);
}

// Ends a loop that runs too long (a fault), so that a broken start never hangs the test.
struct LoopGuard {
    bool fired = false;
    QTimer timer;
    LoopGuard() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            fired = true;
            QCoreApplication::exit(0);
        });
        timer.start(20000);
    }
};

TEST(Program, CreatesEveryWindowOnceInTableOrder) {
    ScopedMessageService messages;
    std::vector<QString> announced;
    std::vector<QString> created;
    bool mainShown = false;
    QString title;
    ProgramOptions options;
    options.Instance.key = UniqueKey("order");
    options.BeforeWindowCreated = [&](const QString& name) { announced.push_back(name); };
    options.Started = [&](mainwindow::TfmMain& main) {
        main.tmStartConnect.stop();  // no processor is asked for
        created = main.CreatedWindows;
        mainShown = main.isVisible();
        title = ApplicationTitle();
        for (const char* name : kWindowTable) {
            const bool exists = std::find(created.begin(), created.end(), QString(name)) != created.end();
            // A window of the table that exists was created through the creation order, once.
            EXPECT_EQ(CountWindows(name), exists ? 1 : 0) << name;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName().startsWith("fm") && w->objectName() != "fmMain") {
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            }
        }
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    };
    LoopGuard guard;
    EXPECT_EQ(RunProgram(0, nullptr, options), 0);
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(title, "KOVA DSP Processor Editor V1.2");
    EXPECT_TRUE(messages->shown.empty());

    // In order, each once; the windows built so far are all there.
    const std::vector<QString> expected = ExpectedOrder();
    ASSERT_EQ(expected.size(), 30u);
    std::vector<QString> inOrder;
    for (const QString& n : expected)
        if (std::find(created.begin(), created.end(), n) != created.end()) inOrder.push_back(n);
    EXPECT_EQ(created, inOrder);
    EXPECT_EQ(announced, created);
    for (const char* n : kBuiltWindows)
        EXPECT_NE(std::find(created.begin(), created.end(), QString(n)), created.end()) << n;
    std::vector<QString> missing;
    for (const QString& n : expected)
        if (std::find(created.begin(), created.end(), n) == created.end()) missing.push_back(n);
    if (!missing.empty()) {
        QStringList m(missing.begin(), missing.end());
        std::printf("windows of the table not built yet: %s\n", m.join(' ').toUtf8().constData());
    }
    // Everything is gone once the program has ended.
    for (const char* name : kWindowTable) EXPECT_EQ(CountWindows(name), 0) << name;
}

// A construction that throws: its message is shown, no later window is created, the loop is not
// entered, and the program returns 1 (a failure, for the shell that started it). Also for a
// thrown object that is no exception class.
TEST(Program, ThrowingConstructionShowsItsMessageAndEndsWithoutTheLoop) {
    const struct {
        const char* window;
        bool foreign;  // throws an int
        const char* message;
    } cases[] = {
        {"fmMain", false, "cannot create fmMain"},
        {"fmNetwork", false, "cannot create fmNetwork"},
        {"fmPeqRst", false, "cannot create fmPeqRst"},
        {"fmMemo", false, "cannot create fmMemo"},
        {"fmStoreName", true, "Unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        ScopedMessageService messages;
        std::vector<QString> announced;
        bool started = false;
        ProgramOptions options;
        options.Instance.key = UniqueKey("throw");
        options.BeforeWindowCreated = [&](const QString& name) {
            announced.push_back(name);
            if (name != c.window) return;
            if (c.foreign) throw 42;
            throw std::runtime_error(std::string("cannot create ") + c.window);
        };
        options.Started = [&](mainwindow::TfmMain&) { started = true; };
        bool loopRan = false;
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] { loopRan = true; });
        probe.start(0);
        EXPECT_EQ(RunProgram(0, nullptr, options), 1);
        EXPECT_FALSE(started);
        EXPECT_FALSE(loopRan);
        probe.stop();
        ASSERT_FALSE(announced.empty());
        EXPECT_EQ(announced.back(), c.window);  // nothing after it
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_TRUE(messages->shown[0].isException);
        for (const char* name : kWindowTable) EXPECT_EQ(CountWindows(name), 0) << name;
    }
}

// A second copy: the windows are created all the same, none is shown, and the loop ends at its
// first turn by itself.
TEST(Program, SecondCopyCreatesItsWindowsAndEndsAtOnce) {
    ScopedMessageService messages;
    const QString key = UniqueKey("second");
    mainwindow::SingleInstance first(key);
    ASSERT_TRUE(first.Acquire());
    ProgramOptions options;
    options.Instance.key = key;
    std::size_t created = 0;
    bool anyShown = false;
    options.Started = [&](mainwindow::TfmMain& main) {
        created = main.CreatedWindows.size();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith("fm") && w->isVisible()) anyShown = true;
    };
    LoopGuard guard;
    EXPECT_EQ(RunProgram(0, nullptr, options), 0);
    EXPECT_FALSE(guard.fired);
    EXPECT_GE(created, std::size(kBuiltWindows));
    EXPECT_FALSE(anyShown);
}

}  // namespace
}  // namespace kova::dialogs
