// A program for the start-up and resident-memory benchmarks, started as a process of its own:
//   kova-startup-probe editor [--exit-after-paint] [--connect PORT] [--host ADDRESS]
//     the real program (dialogs::RunProgram: every window, the message loop) without its scan
//     for a processor (which would open the machine's serial ports); with --connect it talks to
//     a processor on ADDRESS:PORT over TCP (ADDRESS: a loopback address, 127.0.0.1 unless given);
//   kova-startup-probe plain [--exit-after-paint]
//     a plain Qt program: one window of 2,000 label and button children.
// Each prints "painted" on its first paint of the main window, and the editor prints "online"
// once the handshake has ended and the level poll runs. Both print "settled N/M" by one rule, for
// figures read from a program that has drawn what it shows: every visible control of the main
// window (M of them) has painted at least once (N; M when all did, or N < M after 15 s), and, with
// --connect, the program is online; then the event loop runs on for half a second. Standard
// output is flushed at once.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <unistd.h>

#include "bench/support/PlainWindow.h"
#include "dialogs/Program.h"

namespace {

void Say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Reports the first paint of the watched window or of a control in it (and ends the program
// when asked); installed on the application, it sees every widget's paint. Then reports the
// settled state (see above): online() says whether the program is where it should be.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool exitAfter) : exitAfter_(exitAfter) {
        settle_.setInterval(50);
        QObject::connect(&settle_, &QTimer::timeout, [this] { CheckSettled(); });
    }
    QWidget* window = nullptr;
    std::function<bool()> online = [] { return true; };
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::Paint && window && w && w->window() == window) {
            painted_.insert(w);
            if (!done_) {
                done_ = true;
                Say("painted");
                if (exitAfter_) QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                firstPaint_.start();
                settle_.start();
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    void CheckSettled() {
        int visible = 0, painted = 0;
        const auto count = [&](QWidget* w) {
            if (!w->isVisible() || w->visibleRegion().isEmpty()) return;
            ++visible;
            painted += painted_.count(w) ? 1 : 0;
        };
        count(window);
        for (QWidget* w : window->findChildren<QWidget*>()) count(w);
        const bool ready = (painted == visible && online()) || firstPaint_.elapsed() > 15000;
        if (!ready) return;
        settle_.stop();
        const std::string line = "settled " + std::to_string(painted) + "/" + std::to_string(visible);
        QTimer::singleShot(500, [line] { Say(line.c_str()); });
    }

    bool exitAfter_;
    bool done_ = false;
    std::unordered_set<const QWidget*> painted_;
    QElapsedTimer firstPaint_;
    QTimer settle_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    bool exitAfter = false;
    int port = 0;
    std::string host = "127.0.0.1";
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--exit-after-paint")) exitAfter = true;
        else if (!std::strcmp(argv[i], "--connect") && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--host") && i + 1 < argc) host = argv[++i];
    }
    FirstPaint watcher(exitAfter);
    if (mode == "plain") {
        QApplication app(argc, argv);
        QWidget w;
        kova::bench::MakePlainWindow(w);
        watcher.window = &w;
        app.installEventFilter(&watcher);
        w.show();
        return app.exec();
    }
    if (mode != "editor") {
        std::fprintf(stderr, "usage: %s editor|plain [--exit-after-paint] [--connect PORT] [--host ADDRESS]\n", argv[0]);
        return 2;
    }
    kova::dialogs::ProgramOptions options;
    options.Instance.key = QStringLiteral("kova-startup-probe-%1").arg(getpid());
    QTimer online;
    options.Started = [&](kova::mainwindow::TfmMain& main) {
        watcher.window = &main;
        QCoreApplication::instance()->installEventFilter(&watcher);
        // No scan for a processor: it would open the machine's own serial ports.
        main.tmStartConnect.stop();
        if (port > 0) {
            main.ClientSocket.SetAddress(host);
            main.ClientSocket.SetPort(port);
            main.ConnectNet();
            watcher.online = [&main] { return main.LevelPollEnabled(); };
            QObject::connect(&online, &QTimer::timeout, [&main, &online] {
                if (!main.LevelPollEnabled()) return;
                online.stop();
                Say("online");
            });
            online.start(20);
        }
    };
    return kova::dialogs::RunProgram(argc, argv, options);
}
