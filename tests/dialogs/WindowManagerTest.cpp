// The program's windows under a real X server and window manager (openbox, started by this
// test's entry point): every window with a fixed dialog border tells the window manager that it
// is fixed - equal minimum and maximum sizes in WM_NORMAL_HINTS, Motif functions without
// minimise, maximise and resize - and the window manager then offers neither maximise nor
// resize for it; the sizeable windows stay sizeable. Each fixed window is checked against the
// title-bar buttons its description gives it (none, or close only), and against the window
// manager's close and minimise, which openbox offers whatever the hints say. Real mouse and
// keyboard input (the X server's XTEST extension) tries the preset lists' name window under a
// double-click and the quit confirmation's place in the window manager's stacking order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "dialogs/MessageWindows.h"
#include "dialogs/PresetWindows.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/SkSplashScreen.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "protocol/CommandCodes.h"
#include "platform/gui/Headless.h"
#include "platform/gui/Services.h"
#include "platform/gui/WindowFrameHints.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkValueConverter.h"

namespace kova::dialogs {
namespace {

using namespace kova::platform;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// A 32-bit property of a window, whatever its type; empty when it is not set.
std::vector<uint32_t> Property(xcb_window_t w, const char* name) {
    xcb_connection_t* c = Connection();
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::vector<uint32_t> out;
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

std::string AtomName(xcb_atom_t a) {
    xcb_connection_t* c = Connection();
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
    std::string s = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "";
    std::free(r);
    return s;
}

// The actions the window manager allows on a window (_NET_WM_ALLOWED_ACTIONS), by name.
std::set<std::string> AllowedActions(xcb_window_t w) {
    std::set<std::string> out;
    for (uint32_t a : Property(w, "_NET_WM_ALLOWED_ACTIONS")) out.insert(AtomName(a));
    return out;
}

// Shows the window and waits until the window manager has taken it (its allowed actions are set).
bool ShowManaged(QWidget* w) {
    const auto id = xcb_window_t(w->winId());
    xcb_delete_property(Connection(), id, Atom("_NET_WM_ALLOWED_ACTIONS"));
    w->show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!Property(id, "_NET_WM_ALLOWED_ACTIONS").empty()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);  // the frame is drawn
            return true;
        }
    }
    return false;
}

constexpr uint32_t kPMinSize = 16, kPMaxSize = 32;  // WM_NORMAL_HINTS flags

// Serves the GUI thread until pred holds or ms have passed; whether it held.
bool WaitUntil(const std::function<bool()>& pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Whether the X server shows the window: mapped, with every ancestor mapped (its frame too).
bool Viewable(xcb_window_t w) {
    xcb_connection_t* c = Connection();
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}

// What the window manager does when the user closes a window (its close button, Alt+F4): the
// WM_DELETE_WINDOW message of the WM_PROTOCOLS the window takes part in.
void CloseAsWindowManager(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom("WM_PROTOCOLS");
    e.data.data32[0] = Atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(Connection(), 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(Connection());
}

// Asks the window manager to minimise the window (ICCCM WM_CHANGE_STATE to IconicState, as a
// pager or the minimise button does).
void MinimiseThroughWindowManager(xcb_window_t w) {
    xcb_connection_t* c = Connection();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom("WM_CHANGE_STATE");
    e.data.data32[0] = 3;  // IconicState
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// The window's ICCCM state as the window manager set it (1 normal, 3 iconic; 0 none).
uint32_t WmState(xcb_window_t w) {
    const std::vector<uint32_t> state = Property(w, "WM_STATE");
    return state.empty() ? 0 : state[0];
}

// Shows the window and waits until the window manager shows it in the normal state.
bool ShowOnScreen(QWidget* w) {
    const auto id = xcb_window_t(w->winId());
    return ShowManaged(w) && WaitUntil([&] { return Viewable(id) && WmState(id) == 1; });
}

// Whether the screen shows the window's own picture where the window is. A text cursor that
// blinks, or a focus mark, may differ: up to 3 % of the pixels. On a busy machine the window
// manager's animation of a window coming back from the minimised state lasts seconds.
bool OnScreen(QWidget* w) {
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage screen;
    const bool shown = WaitUntil(
        [&] {
            screen = w->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage there = screen.copy(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
            if (there.size() != own.size()) return false;
            qint64 differing = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (there.pixel(x, y) != own.pixel(x, y)) ++differing;
            return differing * 100 <= qint64(own.width()) * own.height() * 3;
        },
        10000);
    if (!shown) {
        SaveTestImage(screen, "x11_openbox_not_shown_" + w->objectName());
        SaveTestImage(own, "x11_openbox_not_shown_own_" + w->objectName());
    }
    return shown;
}

// Counts the close requests and the minimised states that reach a window.
struct WindowEvents : QObject {
    QWidget* window;
    int closes = 0, minimised = 0;
    explicit WindowEvents(QWidget* w) : window(w) { w->installEventFilter(this); }
    ~WindowEvents() override { window->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close && e->spontaneous()) ++closes;
        if (e->type() == QEvent::WindowStateChange && window->isMinimized()) ++minimised;
        return false;
    }
};

// Has the window manager minimise the window; true once the window has seen itself minimised.
// Openbox now and then drops a request that comes just after a window was mapped: it is repeated
// until it takes effect.
bool Minimise(WindowEvents& events) {
    const int before = events.minimised;
    for (int attempt = 0; attempt < 20; ++attempt) {
        MinimiseThroughWindowManager(xcb_window_t(events.window->winId()));
        if (WaitUntil([&] { return events.minimised > before; }, 250)) return true;
    }
    return false;
}

// The windows with a fixed dialog border, and whether their description gives them a close
// button (true) or no title-bar button at all (false).
const std::map<QString, bool> kFixedWindows = {
    // Preset lists and name window, confirmation and message windows, the connection dialog,
    // the ID and unlock dialogs: no title-bar buttons.
    {"fmStorePreset", false}, {"fmRecallPreset", false}, {"fmStoreName", false}, {"fmExit", false},
    {"fmInformation", false}, {"fmPeqRst", false},       {"fmFactory", false},   {"fmProcess", false},
    {"fmNetwork", false},     {"fmIdSelect", false},     {"fmLockPassWord", false},
    // Dialog frames with a close button.
    {"fmAbout", true}, {"fmNetworkSetup", true}, {"fmChannelName", true}, {"fmLockSetup", true},
    {"fmLinkSel", true}, {"fmChNameList", true}, {"fmPhantomPotent", true}, {"fmCopy", true}, {"fmTest", true},
    {"fmRvb", true}, {"fmComp", true}, {"fmAutoMix", true}, {"fmCamera", true}, {"fmSubCtrl", true}};
// Windows that stay sizeable.
const char* const kSizeableWindows[] = {"fmMain", "fmMemo", "fmHidData", "fmRs232Code", "fmRs232CodeEnglish"};

// The main window with a record of the commands it sends instead of a link. The store and recall
// operations run up to their progress window, which is not shown: no processor answers here.
class RecordingMain : public mainwindow::TfmMain {
public:
    using TfmMain::TfmMain;
    struct Sent {
        int code;
        std::vector<std::uint8_t> payload;
    };
    std::vector<Sent> sent;
    void SendCommand(const protocol::LCmd& command, bool, bool = true) override {
        const auto p = command.GetPayload();
        sent.push_back({command.GetCode(), {p.begin(), p.end()}});
    }
    void ProgressShowModal() override {}
};

class WindowManagerTest : public ::testing::Test {
protected:
    ScopedMessageService messages;
    std::unique_ptr<RecordingMain> main;
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_NE(Connection(), nullptr);
        RegisterStyledKit();
        RegisterPanelKit();
        main = std::make_unique<RecordingMain>(
            platform::RealClock::instance(),
            mainwindow::InstanceOptions{QStringLiteral("kova-test-wm-%1").arg(QCoreApplication::applicationPid())});
        main->tmStartConnect.stop();  // no processor here
        // The start-up splash, still up: the main window has not been shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TSplashScreenWindow*>(w); s && s->isVisible()) splash = s;
        if (splash) {
            splashExposed = splash->windowHandle() && splash->windowHandle()->isExposed();
            splashArea = splash->geometry();
            screen = splash->screen()->grabWindow(0).toImage();
        }
        main->CreateSecondaryWindows();
        ASSERT_TRUE(ShowManaged(main.get()));
        splashGone = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TSplashScreenWindow*>(w); s && s->isVisible()) splashGone = false;
    }
    TSplashScreenWindow* splash = nullptr;
    bool splashExposed = false, splashGone = false;
    QRect splashArea;
    QImage screen;
    void TearDown() override { main.reset(); }
    TForm* Window(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name) return dynamic_cast<TForm*>(w);
        return nullptr;
    }
};

// The splash is on the screen while the main window is created (its creator has not returned to
// the event loop yet), with its white texts; it is gone once the main window shows.
TEST_F(WindowManagerTest, SplashIsOnTheScreenWhileTheMainWindowIsCreated) {
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splashExposed);
    ASSERT_FALSE(screen.isNull());
    SaveTestImage(screen, "x11_openbox_splash");
    int white = 0;
    const QRect name = QRect(splashArea.topLeft() + QPoint(70, 130), QSize(400, 40)).intersected(screen.rect());
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 225 && c.green() > 225 && c.blue() > 225) ++white;
        }
    EXPECT_GT(white, 400);
    const QColor back = screen.pixelColor(splashArea.topLeft() + QPoint(560, 80));
    EXPECT_GT(back.blue(), back.red());
    EXPECT_TRUE(splashGone);
}

TEST_F(WindowManagerTest, FixedDialogFramesOfferNeitherMaximiseNorResize) {
    // Every window with a dialog border is in the table, and every window of the table has one.
    std::set<QString> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TForm*>(w); f && f->BorderStyle() == CtlEnums::bsDialog && !f->objectName().isEmpty())
            dialogs.insert(f->objectName());
    std::set<QString> table;
    for (const auto& [name, close] : kFixedWindows) table.insert(name);
    EXPECT_EQ(dialogs, table);

    for (const auto& [name, close] : kFixedWindows) {
        SCOPED_TRACE(name.toStdString());
        TForm* w = Window(name);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(ShowManaged(w));
        const auto id = xcb_window_t(w->winId());
        const std::vector<uint32_t> size = Property(id, "WM_NORMAL_HINTS");
        ASSERT_GE(size.size(), 9u);
        EXPECT_EQ(size[0] & (kPMinSize | kPMaxSize), kPMinSize | kPMaxSize);
        EXPECT_EQ(size[5], uint32_t(w->width()));
        EXPECT_EQ(size[6], uint32_t(w->height()));
        EXPECT_EQ(size[7], size[5]);
        EXPECT_EQ(size[8], size[6]);
        const std::vector<uint32_t> motif = Property(id, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u);
        EXPECT_EQ(motif[0], kMwmHintsFunctions | kMwmHintsDecorations);
        EXPECT_EQ(motif[1], close ? kMwmFuncMove | kMwmFuncClose : kMwmFuncMove);
        EXPECT_EQ(motif[2], kMwmDecorBorder | kMwmDecorTitle);
        const std::set<std::string> actions = AllowedActions(id);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MAXIMIZE_HORZ"), 0u);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MAXIMIZE_VERT"), 0u);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_RESIZE"), 0u);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MOVE"), 1u);
        if (name == "fmStorePreset") {
            // What the window manager shows: the list in its frame, saved to be looked at once the
            // screen shows the list as it paints itself (on a loaded machine that comes late).
            const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QImage screen;
            QElapsedTimer shown;
            shown.start();
            do {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                screen = w->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            } while (screen.copy(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())) != own && shown.elapsed() < 3000);
            SaveTestImage(screen, "x11_openbox_store_list");
            std::string list;
            for (const std::string& a : actions) list += " " + a;
            std::printf("allowed actions of the store list under openbox:%s\n", list.c_str());
        }
        w->hide();
        QCoreApplication::processEvents();
    }
}

// The window manager's close and minimise on the fixed windows, each shown modal as the program
// shows it: a window without a close button stays on the screen when the window manager closes it
// (it ends only through its own buttons), one with a close button (About) closes; a minimised
// window comes back at once in the normal state, and a window minimised while not modal opens
// normal at its next showing.
TEST_F(WindowManagerTest, FixedWindowsStayUpWhenClosedOrMinimisedThroughTheWindowManager) {
    for (const auto& [name, close] : kFixedWindows) {
        SCOPED_TRACE(name.toStdString());
        TForm* w = Window(name);
        ASSERT_NE(w, nullptr);
        WindowEvents events(w);
        // The native window, made anew when the widget is shown again after a close.
        const auto id = [w] { return xcb_window_t(w->winId()); };

        w->setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(ShowOnScreen(w));
        CloseAsWindowManager(id());
        ASSERT_TRUE(WaitUntil([&] { return events.closes == 1; }));
        if (close) {
            EXPECT_TRUE(WaitUntil([&] { return !w->isVisible() && !Viewable(id()); }));
            ASSERT_TRUE(ShowOnScreen(w));
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(Viewable(id()));
            EXPECT_TRUE(OnScreen(w));
            if (name == "fmProcess") SaveTestImage(w->screen()->grabWindow(0).toImage(), "x11_openbox_progress_closed");
        }

        // Minimised while modal: back at once, normal, on the screen.
        ASSERT_TRUE(Minimise(events));
        EXPECT_TRUE(WaitUntil([&] { return !w->isMinimized() && Viewable(id()) && WmState(id()) == 1; }));
        EXPECT_TRUE(OnScreen(w));

        // Minimised while not modal it stays minimised; hidden and shown again, it opens normal.
        w->hide();
        w->setWindowModality(Qt::NonModal);
        if (!ShowOnScreen(w)) {
            ADD_FAILURE() << "not shown in the normal state";
            w->hide();
            continue;
        }
        ASSERT_TRUE(Minimise(events));
        EXPECT_TRUE(WaitUntil([&] { return w->isMinimized() && !Viewable(id()); }));
        w->hide();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        w->setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(ShowManaged(w));
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(WaitUntil([&] { return Viewable(id()) && WmState(id()) == 1; }));
        EXPECT_TRUE(OnScreen(w));

        w->hide();
        w->setWindowModality(Qt::NonModal);
        QCoreApplication::processEvents();
    }
}

// The progress window of a whole-unit download is shown without modality over the disabled main
// window: minimised, it would leave a main window that takes no input and no window to bring
// back. It comes back at once, as a modal one does; with the main window enabled again, a
// minimise stays.
TEST_F(WindowManagerTest, AProgressWindowOverTheDisabledMainWindowComesBackWhenMinimised) {
    TForm* main = Window("fmMain");
    TForm* w = Window("fmProcess");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(w, nullptr);
    if (!main->isVisible()) {
        ASSERT_TRUE(ShowManaged(main));
    }
    WindowEvents events(w);
    const auto id = [w] { return xcb_window_t(w->winId()); };
    w->setWindowModality(Qt::NonModal);
    main->setEnabled(false);
    ASSERT_TRUE(ShowOnScreen(w));
    ASSERT_TRUE(Minimise(events));
    EXPECT_TRUE(WaitUntil([&] { return !w->isMinimized() && Viewable(id()) && WmState(id()) == 1; }));
    EXPECT_TRUE(OnScreen(w));

    main->setEnabled(true);
    ASSERT_TRUE(Minimise(events));
    EXPECT_TRUE(WaitUntil([&] { return w->isMinimized() && !Viewable(id()); }));
    w->hide();
    QCoreApplication::processEvents();
}

TEST_F(WindowManagerTest, SizeableWindowsStaySizeable) {
    for (const char* name : kSizeableWindows) {
        SCOPED_TRACE(name);
        TForm* w = Window(name);
        ASSERT_NE(w, nullptr);
        if (!w->isVisible()) {
            ASSERT_TRUE(ShowManaged(w));
        }
        const auto id = xcb_window_t(w->winId());
        const std::vector<uint32_t> size = Property(id, "WM_NORMAL_HINTS");
        ASSERT_GE(size.size(), 9u);
        const bool fixed = (size[0] & kPMinSize) && (size[0] & kPMaxSize) && size[5] == size[7] && size[6] == size[8];
        EXPECT_FALSE(fixed);
        const std::set<std::string> actions = AllowedActions(id);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_RESIZE"), 1u);
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MAXIMIZE_HORZ"), 1u);
        if (std::string(name) != "fmMain") w->hide();
    }
}

// ---- the plot editor's value converter under the window manager

// The rectangle of a window's frame on the screen: its ancestor that is a child of the root
// window (the window manager's frame), border included. The window itself when it is not framed.
QRect WmFrameRect(xcb_window_t w) {
    xcb_connection_t* c = Connection();
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree) return {};
        const bool top = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (top) break;
        w = parent;
    }
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return {};
    const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return r;
}

// Processes events until a window's frame has kept its place for a while (the window manager and
// the program are done placing it); returns the frame as the window manager shows it.
QRect SettledFrame(QWidget* w) {
    const auto id = xcb_window_t(w->winId());
    QRect last;
    QElapsedTimer total, still;
    total.start();
    still.start();
    while (total.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QRect now = Property(id, "_NET_WM_ALLOWED_ACTIONS").empty() ? QRect() : WmFrameRect(id);
        if (now != last || now.isEmpty()) {
            last = now;
            still.restart();
        } else if (still.elapsed() > 300) {
            break;
        }
    }
    return last;
}

// The value converter of the plot editor opens next to the edit box it fills: under a window
// manager its frame, title bar included, lies just below the box, or just above it when the
// screen has no room below, and covers no part of it. (Placed by its client area, the frame's
// title bar lay over the box.) The editor is modal, as a plot opens it unless told otherwise;
// the converter opens over it from its modal loop.
class ValueConverterUnderWindowManager : public petest::PlotEditorFixture {
protected:
    // Opens the converter of the X axis's Span box with the editor high and then low on the
    // screen; runs inside the editor's modal loop.
    void CheckPlacement(TIkPlotEditorForm* f) {
        ASSERT_FALSE(SettledFrame(f).isEmpty());
        f->PageControl->SetActivePageIndex(6);  // "X-Axes", sub-page "General"
        f->Control<TIkComponentEditorPageControl>("XAxisPageControl")->SetActivePageIndex(0);
        auto* edit = f->Control<TIkComponentEditorEdit>("XAxisSpanEdit");
        auto* picker = f->Control<TIkComponentEditorValueConverterPicker>("XAxisSpanTimePicker");
        ASSERT_EQ(picker->Associate(), edit);
        const QRect screen = f->screen()->availableGeometry();
        for (const bool low : {false, true}) {
            SCOPED_TRACE(low ? "above the box" : "below the box");
            // The editor high on the screen, then so low that the converter has no room below.
            const QRect editor = SettledFrame(f);
            f->move(screen.left() + 40, low ? screen.bottom() + 1 - editor.height() : screen.top());
            SettledFrame(f);
            const QRect box(edit->mapToGlobal(QPoint(0, 0)), edit->size());
            QRect frame, client;
            QImage shot;
            QTimer::singleShot(0, [&] {
                TIkValueConverterEditForm* form = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* c = qobject_cast<TIkValueConverterEditForm*>(w); c && c->isVisible()) form = c;
                ASSERT_NE(form, nullptr);
                frame = SettledFrame(form);
                client = QRect(form->mapToGlobal(QPoint(0, 0)), form->size());
                shot = form->screen()->grabWindow(0).toImage();
                QTest::mouseClick(form->CancelButton->Button(), Qt::LeftButton);
            });
            QTest::mouseClick(picker->Button(), Qt::LeftButton);
            ASSERT_FALSE(frame.isEmpty());
            SaveTestImage(shot, low ? "x11_openbox_value_converter_above" : "x11_openbox_value_converter_below");
            // A real frame: a title bar above the client area.
            EXPECT_LT(frame.top(), client.top() - 10);
            EXPECT_TRUE(frame.contains(client));
            EXPECT_FALSE(frame.intersects(box)) << "frame " << frame.top() << ".." << frame.bottom() << ", box "
                                                << box.top() << ".." << box.bottom();
            EXPECT_EQ(frame.left(), box.left());
            if (low) EXPECT_EQ(frame.bottom(), box.top() - 1);
            else EXPECT_EQ(frame.top(), box.bottom() + 1);
            EXPECT_TRUE(screen.contains(frame));
        }
    }
};

TEST_F(ValueConverterUnderWindowManager, TheConverterFrameCoversNoPartOfItsEditBox) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    plot->SetEditorFormStyle(ipfsModal);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TIkPlotEditorForm* f = Form();
        ASSERT_NE(f, nullptr);
        CheckPlacement(f);
        checked = true;
        f->close();  // ends the editor's modal loop, whatever the checks found
    });
    plot->Master()->EditProperties();
    EXPECT_TRUE(checked);
}

// ---- real input: the X server's XTEST extension

// Input made by the X server as if it came from the mouse and the keyboard: the server sends it
// where it sends a person's, to the window under the pointer or to the one with the focus, past
// the window manager's grabs (its click to focus and raise, its Alt+F4).
xcb_extension_t xtestExtension{"XTEST", 0};

bool HasFakeInput() {
    const xcb_query_extension_reply_t* r = xcb_get_extension_data(Connection(), &xtestExtension);
    return r && r->present;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

// One XTEST FakeInput request: a key or button (type 2-5, detail the key code or button) or a
// pointer motion to a point of the screen (type 6).
void FakeInput(std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
    struct Request {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint8_t type, detail;
        std::uint16_t pad0;
        std::uint32_t time;
        xcb_window_t root;
        std::uint8_t pad1[8];
        std::int16_t rootX, rootY;
        std::uint8_t pad2[7];
        std::uint8_t device;
    } request{};
    static_assert(sizeof(Request) == 36);
    request.type = type;
    request.detail = detail;
    request.root = Root();
    request.rootX = std::int16_t(at.x());
    request.rootY = std::int16_t(at.y());
    static const xcb_protocol_request_t kFakeInput{2, &xtestExtension, 2, 1};
    iovec parts[4]{};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_send_request(Connection(), 0, parts + 2, &kFakeInput);
    xcb_flush(Connection());
}

constexpr std::uint8_t kKeyPress = 2, kKeyRelease = 3, kButtonPress = 4, kButtonRelease = 5, kMotion = 6;

void MovePointer(QPoint to) { FakeInput(kMotion, 0, to); }

// A left click where the pointer is.
void ClickHere() {
    FakeInput(kButtonPress, 1);
    FakeInput(kButtonRelease, 1);
}

// A left click at a point of the screen.
void Click(QPoint at) {
    MovePointer(at);
    ClickHere();
}

xcb_keycode_t KeyCode(xcb_keysym_t symbol) {
    xcb_connection_t* c = Connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* r =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    xcb_keycode_t code = 0;
    if (r) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(r);
        for (int i = 0; !code && i < count * r->keysyms_per_keycode; ++i)
            if (symbols[i] == symbol) code = xcb_keycode_t(setup->min_keycode + i / r->keysyms_per_keycode);
    }
    std::free(r);
    return code;
}

// Alt+F4 on the keyboard: the window manager closes the window with the focus.
void PressAltF4() {
    const xcb_keycode_t alt = KeyCode(0xffe9), f4 = KeyCode(0xffc1);  // Alt_L, F4
    ASSERT_NE(alt, 0);
    ASSERT_NE(f4, 0);
    FakeInput(kKeyPress, alt);
    FakeInput(kKeyPress, f4);
    FakeInput(kKeyRelease, f4);
    FakeInput(kKeyRelease, alt);
}

// The program's window under the pointer as the X server sees it: 0 when the pointer is on
// something else, a window manager's frame (a title bar) among them.
QWidget* ProgramWindowUnderPointer() {
    xcb_connection_t* c = Connection();
    xcb_window_t w = Root();
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
        const xcb_window_t child = r ? r->child : xcb_window_t(XCB_NONE);
        std::free(r);
        if (child == XCB_NONE) return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->internalWinId() == child) return top;
        w = child;
    }
    return nullptr;
}

// Counts the mouse button releases that reach the program's windows from the X server.
struct PointerReleases : QObject {
    int count = 0;
    PointerReleases() { qApp->installEventFilter(this); }
    ~PointerReleases() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && e->spontaneous() && qobject_cast<QWindow*>(o)) ++count;
        return false;
    }
};

// Serves the GUI thread for a while.
void Serve(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// ---- the preset lists' name window under a double-click

struct PresetListCase {
    const char* name;
    bool recall;
    int operationCode;  // the first command of the operation that OK starts
};
const PresetListCase kPresetListCases[] = {
    {"store list", false, protocol::CMD_PRESET_NAME},
    {"recall list", true, protocol::CMD_RECALL_PRESET},
};

// The name window's control that a widget belongs to ("" for the window itself).
QString ControlOf(QWidget* window, QWidget* w) {
    while (w && w->parentWidget() && w->parentWidget() != window) w = w->parentWidget();
    return w && w != window ? w->objectName() : QString();
}

// Runs inside the list's modal loop: double-clicks every row that the list shows without
// scrolling, in both columns, with the name window hidden again after each; then picks a row and
// clicks OK once the double-click interval has passed.
void DoubleClickEveryRow(RecordingMain& m, TfmPresetList& list, TfmStoreName& name, const PresetListCase& c,
                         std::set<QString>& hit, int& tried) {
    const auto listId = xcb_window_t(list.winId());
    ASSERT_TRUE(WaitUntil([&] { return Viewable(listId) && WmState(listId) == 1; }));
    ASSERT_FALSE(SettledFrame(&list).isEmpty());
    QTableWidget* table = list.vledPresetName;
    const auto nameId = [&] { return xcb_window_t(name.winId()); };
    PointerReleases releases;
    for (int row = 0; row < list.RowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QRect cell = table->visualRect(table->model()->index(row, column));
            if (!table->viewport()->rect().contains(cell)) continue;  // not shown whole without scrolling
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            const QPoint at = table->viewport()->mapToGlobal(cell.center());
            m.sent.clear();
            // The first click opens the name window, centred on the screen. It goes to the list
            // once the frame of the name window hidden before has gone too.
            MovePointer(at);
            ASSERT_TRUE(WaitUntil([&] { return ProgramWindowUnderPointer() == &list; }));
            ClickHere();
            ASSERT_TRUE(WaitUntil([&] { return name.isVisible() && name.Slot == row && Viewable(nameId()); }));
            // What the second click will fall on: a window of the program, or the window manager's
            // frame of one (its title bar), which keeps the click.
            QWidget* target = ProgramWindowUnderPointer();
            QString control;
            if (QWidget* under = QApplication::widgetAt(at); target == &name && under && under->window() == &name)
                control = ControlOf(&name, under);
            const bool firstOnOk = control == "btnOK" && !hit.count(control);
            if (!control.isEmpty()) hit.insert(control);
            // The second click, where the first one was.
            const int before = releases.count;
            ClickHere();
            if (target) {
                ASSERT_TRUE(WaitUntil([&] { return releases.count > before; }));
            } else {
                Serve(100);
            }
            QCoreApplication::processEvents();
            ++tried;
            EXPECT_TRUE(m.sent.empty()) << "command " << (m.sent.empty() ? 0 : m.sent.front().code) << " sent";
            // Nothing further is tried once a click went where it must not: the list may be gone.
            ASSERT_TRUE(name.isVisible()) << "the name window closed";
            ASSERT_TRUE(list.isVisible()) << "the list closed";
            ASSERT_EQ(table->verticalScrollBar()->value(), 0);
            if (firstOnOk)
                SaveTestImage(name.screen()->grabWindow(0).toImage(),
                              QString("x11_openbox_name_window_double_clicked_") + (c.recall ? "recall" : "store"));
            name.Hide();
            ASSERT_TRUE(WaitUntil([&] { return !Viewable(nameId()); }));
        }
    }
    // A row picked with one click, and OK clicked once the double-click interval has passed: the
    // store or recall is made and both windows close.
    m.sent.clear();
    MovePointer(table->viewport()->mapToGlobal(table->visualRect(table->model()->index(0, 1)).center()));
    ASSERT_TRUE(WaitUntil([&] { return ProgramWindowUnderPointer() == &list; }));
    ClickHere();
    ASSERT_TRUE(WaitUntil([&] { return name.isVisible() && name.Slot == 0 && Viewable(nameId()); }));
    Serve(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(m.sent.empty());
    Click(name.btnOK->mapToGlobal(name.btnOK->rect().center()));
    EXPECT_TRUE(WaitUntil([&] { return !m.sent.empty() && !name.isVisible() && !list.isVisible(); }));
    ASSERT_EQ(m.sent.size(), 1u);
    EXPECT_EQ(m.sent[0].code, c.operationCode);
    if (c.recall) {
        EXPECT_EQ(m.sent[0].payload, std::vector<std::uint8_t>{0});  // F00, the row picked
    }
}

// A double-click on a row of the Store or Recall list, as people pick list rows. The first click
// opens the name window centred on the screen, often right under the pointer, and the second one
// lands on whatever control lies there: within the double-click interval none of them takes it,
// so nothing is stored or recalled and the name window stays open. Every row the list shows
// without scrolling is tried in both columns, so that the second click falls on OK, Cancel and
// the entry among them. A click on OK once the interval has passed then stores (recalls).
TEST_F(WindowManagerTest, ADoubleClickOnAPresetListRowStoresAndRecallsNothing) {
    ASSERT_TRUE(HasFakeInput());
    // A generous interval: the name window must be on the screen for the second click, which on a
    // busy machine takes a while; the test needs no other timing.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int ownInterval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(1500);
    main->Online = true;
    TfmStoreName& name = *main->fmStoreName;
    for (const PresetListCase& c : kPresetListCases) {
        SCOPED_TRACE(c.name);
        TfmPresetList& list = c.recall ? static_cast<TfmPresetList&>(*main->fmRecallPreset) : *main->fmStorePreset;
        std::set<QString> hit;
        int tried = 0;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            DoubleClickEveryRow(*main, list, name, c, hit, tried);
            // Whatever the checks found, the windows close and the list's modal loop ends.
            name.Hide();
            if (list.isVisible()) list.bnCancelClick();
        });
        if (c.recall) main->bRecallClick();
        else main->bStoreClick();
        EXPECT_TRUE(ran);
        EXPECT_GE(tried, 16);
        // The second clicks fell on each control of the name window.
        for (const char* control : {"btnOK", "bnCancel", "edName"}) EXPECT_EQ(hit.count(control), 1u) << control;
        main->PendingOperation = links::PENDING_NONE;
    }
    main->Online = false;
    hints->setMouseDoubleClickInterval(ownInterval);
}

// ---- the quit confirmation

// A window's place in the window manager's stacking order, 0 at the bottom; -1 when unmanaged.
int StackPosition(QWidget* w) {
    const std::vector<std::uint32_t> order = Property(Root(), "_NET_CLIENT_LIST_STACKING");
    const auto it = std::find(order.begin(), order.end(), std::uint32_t(w->winId()));
    return it == order.end() ? -1 : int(it - order.begin());
}

bool Above(QWidget* upper, QWidget* lower) {
    const int u = StackPosition(upper), l = StackPosition(lower);
    return u >= 0 && l >= 0 && u > l;
}

// The window with the focus, as the window manager announces it.
xcb_window_t ActiveWindow() {
    const std::vector<std::uint32_t> active = Property(Root(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

// Asks the window manager to put a window below another, as a pager does (_NET_RESTACK_WINDOW).
void RestackBelowThroughWindowManager(xcb_window_t w, xcb_window_t sibling) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = Atom("_NET_RESTACK_WINDOW");
    e.data.data32[0] = 2;  // from a pager
    e.data.data32[1] = sibling;
    e.data.data32[2] = XCB_STACK_MODE_BELOW;
    xcb_send_event(Connection(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(Connection());
}

struct QuitCase {
    const char* name;
    bool download;  // the stay-on-top progress window over the disabled main window
};
const QuitCase kQuitCases[] = {{"over the main window", false}, {"during a whole-unit download", true}};

// The quit confirmation stays in sight. Alt+F4 on the main window opens it centred on the screen
// with the focus, above the main window and, during a whole-unit download, above the stay-on-top
// progress window (its buttons not hidden). Put below the main window through the window manager,
// it comes back to the front with the focus at the next Alt+F4 on the main window; a click on the
// main window then leaves it above.
TEST_F(WindowManagerTest, TheQuitConfirmationComesToTheFrontAndStaysAboveTheMainWindow) {
    ASSERT_TRUE(HasFakeInput());
    TForm* confirmation = main->fmExit.get();
    TForm* progress = main->fmProcess.get();
    ASSERT_TRUE(WaitUntil([&] { return Viewable(xcb_window_t(main->winId())) && WmState(xcb_window_t(main->winId())) == 1; }));
    // A click on the main window where none of its controls acts: the preset number. The window
    // manager hands a click on to the window only after it has given that window the focus, so
    // once the click has come through, the focus it announces is the one the click gave. (Before,
    // the announcement may still name the main window while the window manager has yet to focus
    // the progress window it has just mapped: Alt+F4 then closes that one.)
    const QPoint onMain = main->lbPstNum->mapToGlobal(main->lbPstNum->rect().center());
    const auto mainId = xcb_window_t(main->winId());
    PointerReleases releases;
    const auto clickMain = [&] {
        const int before = releases.count;
        Click(onMain);
        return WaitUntil([&] { return releases.count > before; }) && WaitUntil([&] { return ActiveWindow() == mainId; });
    };
    // Alt+F4, and whether it reached the main window as a close request.
    WindowEvents mainEvents(main.get());
    const auto closeMain = [&] {
        const int before = mainEvents.closes;
        PressAltF4();
        return WaitUntil([&] { return mainEvents.closes > before; });
    };
    const auto inSight = [&](bool download) {
        return Above(confirmation, main.get()) && (!download || Above(confirmation, progress));
    };
    for (const QuitCase& c : kQuitCases) {
        SCOPED_TRACE(c.name);
        const QString tag = c.download ? "download" : "main";
        if (c.download) {
            main->DisableMainWindow();
            main->ProgressShow();
            ASSERT_TRUE(WaitUntil([&] { return Viewable(xcb_window_t(progress->winId())); }));
        }
        ASSERT_TRUE(clickMain());
        ASSERT_TRUE(closeMain());
        ASSERT_TRUE(WaitUntil([&] { return confirmation->isVisible() && Viewable(xcb_window_t(confirmation->winId())); }));
        const auto confirmationId = xcb_window_t(confirmation->winId());
        EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == confirmationId && inSight(c.download); }))
            << "stacked at " << StackPosition(confirmation) << ", main window at " << StackPosition(main.get());
        EXPECT_TRUE(OnScreen(confirmation));
        // Centred on the screen.
        const QRect frame = SettledFrame(confirmation);
        const QPoint centre = confirmation->screen()->availableGeometry().center();
        EXPECT_LE(std::abs(frame.center().x() - centre.x()), 2) << frame.center().x();
        EXPECT_LE(std::abs(frame.center().y() - centre.y()), 30) << frame.center().y();
        SaveTestImage(confirmation->screen()->grabWindow(0).toImage(), "x11_openbox_quit_opened_" + tag);

        // Put below the main window by the window manager; the main window takes the focus.
        RestackBelowThroughWindowManager(confirmationId, mainId);
        ASSERT_TRUE(clickMain());
        // Alt+F4 on the main window again: the confirmation in front, with the focus.
        ASSERT_TRUE(closeMain());
        EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == confirmationId && inSight(c.download); }))
            << "stacked at " << StackPosition(confirmation) << ", main window at " << StackPosition(main.get());
        EXPECT_TRUE(OnScreen(confirmation));
        // A click on the main window leaves it above.
        ASSERT_TRUE(clickMain());
        Serve(100);
        EXPECT_TRUE(inSight(c.download));
        EXPECT_TRUE(OnScreen(confirmation));
        SaveTestImage(confirmation->screen()->grabWindow(0).toImage(), "x11_openbox_quit_after_click_" + tag);

        dynamic_cast<TfmExit*>(confirmation)->btnCancelClick();
        EXPECT_EQ(main->ExitConfirmed, 0);
        if (c.download) {
            main->ProgressHide();
            main->EnableMainWindow();
        }
        ASSERT_TRUE(WaitUntil([&] { return !Viewable(confirmationId) && !Viewable(xcb_window_t(progress->winId())); }));
    }
}

}  // namespace
}  // namespace kova::dialogs
