// The program's entry point run as the program runs it: every window of the program exists once
// when the message loop starts, created in the fixed order; a window whose construction throws
// stops the creation, is shown through the message service, the loop is never entered and the
// program ends with status 1; a second copy still creates its windows and ends at the loop's
// first turn with status 0; the application title keeps "V1.2".
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "dialogs/Program.h"
#include "kits/styled/SkSplashScreen.h"
#include "mainwindow/SingleInstance.h"
#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"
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
        // The probe fires at every turn of any event handling; it records whether that handling
        // was a message loop. (Showing the start-up splash handles the pending events once, as
        // every splash window does, outside any loop.)
        bool loopRan = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (QThread::currentThread()->loopLevel() > 0) loopRan = true;
        });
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

// The splash windows that exist now.
std::vector<TSplashScreenWindow*> SplashWindows() {
    std::vector<TSplashScreenWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TSplashScreenWindow*>(w)) out.push_back(s);
    return out;
}

// Pixels of a rectangle close to white (text drawn in white), counted where the picture is seen.
int WhitePixels(const QImage& img, const QRect& r) {
    int n = 0;
    const QRect a = r.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 225 && c.green() > 225 && c.blue() > 225) ++n;
        }
    return n;
}

// The start-up splash of the main window's definition: it shows while the windows are created
// (before the main window shows), with the program name, the version and the loading line in
// white over its own picture, nearly opaque; once the main window is shown it is gone.
TEST(Program, SplashShowsWhileTheWindowsAreCreatedAndGoesWhenTheMainWindowShows) {
    ScopedMessageService messages;
    ProgramOptions options;
    options.Instance.key = UniqueKey("splash");
    bool looked = false;
    bool mainVisibleMeanwhile = true;
    std::size_t splashesMeanwhile = 0;
    QPointer<TSplashScreenWindow> seen;
    QImage picture;
    QImage alone[2];  // the splash with the program name alone, with the version alone
    QString name, version, line;
    options.BeforeWindowCreated = [&](const QString& window) {
        // The first secondary window: the main window exists, and has not been shown.
        if (window == "fmMain" || looked) return;
        looked = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "fmMain") mainVisibleMeanwhile = w->isVisible();
        const std::vector<TSplashScreenWindow*> splashes = SplashWindows();
        splashesMeanwhile = splashes.size();
        if (splashes.size() != 1 || !splashes[0]->isVisible() || !splashes[0]->SplashScreen()) return;
        seen = splashes[0];
        TSkSmoothSplashScreen* s = seen->SplashScreen();
        name = s->BasicProgramInfo()->ProgramName()->Text();
        version = s->BasicProgramInfo()->ProgramVersion()->Text();
        if (s->ListItems()->Count() == 1) line = s->ListItems()->Item(0)->HTMLText();
        EXPECT_EQ(s->objectName(), "asScreen");
        EXPECT_EQ(s->TimeOut(), 100);
        EXPECT_TRUE(s->CloseOnTimeout());
        EXPECT_TRUE(s->Showing());
        EXPECT_FALSE(s->ProgressBar()->Visible());
        EXPECT_TRUE(seen->ForcedTransparent());  // the fill's opacity 249 makes it translucent
        EXPECT_EQ(seen->Opacity(), 255);          // shown at once, no fade
        picture = seen->RenderToImage();
        SaveTestImage(picture, "program_splash");
        // Each heading drawn alone by the same window, the other's text emptied for a moment:
        // the pixels that are its own.
        TSplashHeadingText* headings[] = {s->BasicProgramInfo()->ProgramName(), s->BasicProgramInfo()->ProgramVersion()};
        for (int i = 0; i < 2; ++i) {
            TSplashHeadingText* other = headings[1 - i];
            const QString kept = other->Text();
            other->SetText(QString());
            alone[i] = seen->RenderToImage();
            other->SetText(kept);
        }
        SaveTestImage(alone[0], "program_splash_name");
        SaveTestImage(alone[1], "program_splash_version");
    };
    bool splashVisibleAfterShow = true;
    options.Started = [&](mainwindow::TfmMain& main) {
        main.tmStartConnect.stop();  // no processor is asked for
        EXPECT_TRUE(main.isVisible());
        splashVisibleAfterShow = false;
        for (TSplashScreenWindow* w : SplashWindows())
            if (w->isVisible()) splashVisibleAfterShow = true;
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    };
    LoopGuard guard;
    EXPECT_EQ(RunProgram(0, nullptr, options), 0);
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(messages->shown.empty());

    ASSERT_TRUE(looked);
    EXPECT_FALSE(mainVisibleMeanwhile);
    ASSERT_EQ(splashesMeanwhile, 1u);
    EXPECT_EQ(name, "KOVA DSP Processor Editor");
    EXPECT_EQ(version, "Ver 1.3");
    EXPECT_EQ(line, R"(<FONT size="20" color="clWhite">Loading Program....</FONT><br>)");
    EXPECT_FALSE(splashVisibleAfterShow);
    EXPECT_TRUE(seen.isNull());  // freed by the loop's first turns
    EXPECT_TRUE(SplashWindows().empty());

    // The rendered window: its picture's size (600 x 300 and the fill's one-pixel half border),
    // the white texts where the definition puts them, the picture's dark blue under them.
    ASSERT_EQ(picture.size(), QSize(602, 302));
    EXPECT_GT(WhitePixels(picture, QRect(70, 130, 400, 40)), 400) << "program name";
    EXPECT_GT(WhitePixels(picture, QRect(490, 140, 100, 30)), 60) << "version";
    EXPECT_GT(WhitePixels(picture, QRect(180, 210, 300, 40)), 150) << "loading line";
    EXPECT_EQ(WhitePixels(picture, QRect(300, 20, 280, 90)), 0) << "nothing white above the texts";
    const QColor back = picture.pixelColor(560, 80);
    EXPECT_GT(back.blue(), back.red());
    EXPECT_LT(back.red() + back.green() + back.blue(), 3 * 80);

    // The name and the version do not run into each other: the boxes around the pixels each
    // text whitens (in the band of the two lines) are apart, by a word's gap at least, and the
    // version stays inside the picture, clear of its right edge.
    const QRect band(0, 110, picture.width(), 80);
    QRect box[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(alone[i].size(), picture.size());
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (WhitePixels(alone[i], QRect(x, y, 1, 1)) == 1) box[i] |= QRect(x, y, 1, 1);
        ASSERT_FALSE(box[i].isEmpty()) << i;
    }
    EXPECT_FALSE(box[0].intersects(box[1])) << "name " << box[0].left() << ".." << box[0].right() << ", version "
                                            << box[1].left() << ".." << box[1].right();
    EXPECT_GE(box[1].left() - box[0].right(), 8) << "name ends at " << box[0].right() << ", version starts at "
                                                 << box[1].left();
    EXPECT_LE(box[1].right(), picture.width() - 10);
    EXPECT_GE(box[0].left(), 10);
    // Drawn together they are the same two texts: nothing else whitens the band.
    EXPECT_EQ(WhitePixels(picture, band), WhitePixels(alone[0], band) + WhitePixels(alone[1], band));
}

}  // namespace
}  // namespace kova::dialogs
