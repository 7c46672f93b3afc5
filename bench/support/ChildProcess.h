/*
 * Starts a program with posix_spawn and reads its standard output back through a pipe, timing
 * lines against the moment of the spawn. The constructor copies the benchmark's environment,
 * replaces the display and home variables with a fresh temporary folder tree, and spawns the
 * program. Await and its two wrappers consume buffered output line by line, while RssMiB and
 * CpuSeconds sample the running process from /proc. End, which the destructor also calls, stops
 * and reaps the process before the pipe is closed and the folder deleted. Copying is deleted
 * because each object owns one pid, one descriptor and one folder.
 */
#pragma once
// A program started as a process of its own for a benchmark: its standard output read line by
// line through a pipe, its resident memory and CPU time read from /proc, ended by SIGTERM. The
// environment is the benchmark's own, with Qt's offscreen platform and a private home and XDG
// folders (the editor is single-instance and keeps settings), made fresh for each process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The process environment, copied entry by entry into the child's own.
extern char** environ;

namespace kova::bench {

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args) {
        char dirTemplate[] = "/tmp/kova-bench-child-XXXXXX";
        if (char* d = ::mkdtemp(dirTemplate)) home_ = d;
        std::vector<std::string> env;
        // Matches by "NAME=" prefix (rfind at 0 is a starts-with test), so each inherited entry
        // for these variables is dropped and only the values pushed below reach the child.
        const auto replaced = [](const std::string& kv) {
            for (const char* name : {"QT_QPA_PLATFORM=", "HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                                     "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="})
                if (kv.rfind(name, 0) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) env.emplace_back(*e);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("HOME=" + home_);
        // Each XDG folder sits under the private home with owner-only permissions.
        for (const char* x : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string dir = home_ + "/" + x;
            std::filesystem::create_directories(dir);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
            env.push_back(std::string(x) + "=" + dir);
        }
        // posix_spawn takes non-const char pointers; the strings stay alive until the call
        // returns.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        int out[2];
        // Both pipe ends are close-on-exec; the dup2 onto fd 1 gives the child a stdout that
        // survives exec. If the pipe fails, pid_ stays -1, so Running is false and every Await
        // returns -1.
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Await's millisecond figures are measured from this point.
        started_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        fd_ = out[0];
    }
    ~ChildProcess() {
        End();
        if (fd_ >= 0) ::close(fd_);
        std::error_code ec;
        if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return pid_ > 0; }
    // Milliseconds from the spawn until the line arrived, or -1 (timeout, or the process ended).
    double AwaitLine(const std::string& line, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return Await([&](const std::string& got) { return got == line; }, limit);
    }
    // The first line that begins with prefix, without it; empty on timeout or when the process ended.
    std::string AwaitPrefix(const std::string& prefix, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        // Stays empty when nothing matched, which a matching line with nothing after the prefix
        // cannot be told apart from.
        std::string rest;
        Await(
            [&](const std::string& got) {
                if (got.rfind(prefix, 0) != 0) return false;
                rest = got.substr(prefix.size());
                return true;
            },
            limit);
        return rest;
    }
    template <class Match>
    double Await(Match&& match, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            // Each complete line is removed whether or not it matches, so later calls only see
            // later lines; a partial line waits in buffer_.
            for (std::size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
                const std::string got = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (match(got))
                    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
            }
            // The poll wait shrinks each round: with a 60 s limit and 59.9 s spent, poll waits at
            // most 100 ms.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return -1;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) return -1;
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            // Zero is end of file (the child closed its output); pid_ is not cleared here.
            if (n <= 0) return -1;
            buffer_.append(buf, std::size_t(n));
        }
        return -1;
    }
    // Resident set size in MiB (VmRSS).
    double RssMiB() const {
        // Reads "key value" pairs, skipping each line's rest; VmRSS is in kB, so 51200 gives 50
        // MiB. Returns 0 when the file or key is missing.
        std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        double kb = 0;
        while (f >> key) {
            if (key == "VmRSS:") {
                f >> kb;
                break;
            }
            std::getline(f, key);
        }
        return kb / 1024.0;
    }
    // User plus system CPU time so far, in seconds.
    double CpuSeconds() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // The command name in parentheses may hold spaces, so fields are counted after the last
        // ')': field 3 is the state, 14 utime and 15 stime, in clock ticks (250 ticks at 100 per
        // second give 2.5 s).
        const auto close = all.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::atol(field.c_str());
            if (i == 15) stime = std::atol(field.c_str());
        }
        return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
    }
    // SIGTERM, then waitpid every 10 ms up to 500 times (about 5 s), then SIGKILL and a blocking
    // wait; reaping avoids a zombie, and pid_ = -1 makes later calls return at once.
    void End() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    // Positive only between a successful spawn and the reap.
    pid_t pid_ = -1;
    // Read end of the stdout pipe.
    int fd_ = -1;
    // Private home folder, removed with everything under it by the destructor.
    std::string home_;
    // Bytes read from the pipe but not yet taken as lines.
    std::string buffer_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace kova::bench
