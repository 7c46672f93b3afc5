// Entry point of the tests that look at the windows as a window manager sees them: starts a
// private X server (Xvfb, display number chosen by the server, no TCP) and the openbox window
// manager on it, with their own home and XDG folders, runs the tests on Qt's X11 platform, then
// ends both. A missing Xvfb or openbox fails the run (scripts/setup.sh installs both); listing
// the tests needs neither.
#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts a program found on PATH with the current environment plus overrides. 0 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const std::string& o : overrides)
            if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& o : overrides) env.push_back(o);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s (scripts/setup.sh installs it)\n", argv[0], std::strerror(rc));
        return 0;
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts Xvfb and returns its display number (-1 on failure).
int StartServer(pid_t* pid) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    *pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  "-noreset"},
                 {});
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (*pid && std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return -1;
    return std::atoi(number.c_str());
}

// Waits until a window manager has announced itself on the display's root window.
bool WaitForWindowManager(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kCheck - 1, kCheck), nullptr);
    bool found = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (atom && !found && std::chrono::steady_clock::now() < deadline) {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        found = r && xcb_get_property_value_length(r) > 0;
        std::free(r);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::free(atom);
    xcb_disconnect(c);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    pid_t server = 0, manager = 0;
    const int number = StartServer(&server);
    if (number < 0) {
        std::fprintf(stderr, "no X server: Xvfb did not start\n");
        Stop(server);
        return 1;
    }
    const std::string display = ":" + std::to_string(number);
    QTemporaryDir home;
    const std::string h = home.path().toStdString();
    manager = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display, "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config",
                                                  "XDG_CACHE_HOME=" + h + "/cache", "XDG_DATA_HOME=" + h + "/data"});
    int rc = 1;
    if (!manager || !WaitForWindowManager(display)) {
        std::fprintf(stderr, "no window manager: openbox did not start on %s\n", display.c_str());
    } else {
        qputenv("DISPLAY", QByteArray::fromStdString(display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        PrepareHeadlessEnvironment();
        {
            TApplication app(argc, argv);
            PinFonts();
            rc = RUN_ALL_TESTS();
        }
    }
    Stop(manager);
    Stop(server);
    return rc;
}
