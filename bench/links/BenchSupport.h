#pragma once
// What the link benchmarks share: the GUI thread's event loop run until a condition holds, a
// percentile of samples, the handshake and quieting of a main window against the simulated
// processor, and a main() whose QCoreApplication's thread runs the benchmarks.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "links/LComm.h"
#include "links/TfmMainLinks.h"

namespace kova::bench {

using Clock = std::chrono::steady_clock;

// How long a wait may last, and how often its loop wakes to see that limit.
struct Wait {
    std::chrono::milliseconds limit = std::chrono::seconds(30);
    std::chrono::milliseconds tick = std::chrono::milliseconds(10);
};

// Runs the GUI thread's event loop, as the application does, until done() holds: it sleeps until
// an event arrives (a link delivery, a socket notification), never polls. The tick timer only
// wakes the loop now and then, so that the time limit is seen.
inline bool Pump(const std::function<bool()>& done, Wait wait = {}) {
    QTimer tick;
    tick.start(wait.tick);
    const auto end = Clock::now() + wait.limit;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!done()) {
        if (Clock::now() >= end) return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The sample at fraction p (0.5: the median) of the sorted samples; 0 with none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

// Thread switches of the whole process (every thread, voluntary and forced), for figures that
// count the wake-ups a piece of work costs: a wake-up is paid in kernel time whatever the load,
// so this count does not drift with the machine as times do. The transport's floor costs two
// per round trip (each end sleeps once).
struct Switches {
    Switches() {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        count = double(u.ru_nvcsw + u.ru_nivcsw);
    }
    double Since(const Switches& before) const { return count - before.count; }
    double count = 0;
};

// ---- Baselines: the transport alone, measured in the same run as the figure beside it ----

// One 9-byte frame's round trip over a descriptor pair, echoed by a thread that lives as long
// as the probe. Both sides sleep in a blocking poll() until their bytes arrive, as the link's
// threads do: neither spins, so that pinned to one core the echo thread is not starved. A probe
// kept beside a link benchmark measures the transport's floor interleaved with each sample.
class TransportFloor {
public:
    // Takes ownership of both descriptors.
    TransportFloor(int a, int b) : a_(a), b_(b), echo_([this] { Echo(); }) {}
    ~TransportFloor() {
        stop_ = true;
        echo_.join();
        ::close(a_);
        ::close(b_);
    }
    TransportFloor(const TransportFloor&) = delete;
    TransportFloor& operator=(const TransportFloor&) = delete;

    // Microseconds for one round trip; 0 when the echo did not come back within a second.
    double Once() {
        const std::uint8_t msg[9] = {0x10, 0x02, 0, 1, 1, 0x12, 0x10, 0x03, 0x13};
        const auto t0 = Clock::now();
        if (::write(a_, msg, sizeof msg) != sizeof msg) return 0;
        std::size_t got = 0;
        std::uint8_t buf[64];
        while (got < sizeof msg) {
            pollfd p{a_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return 0;
            const ssize_t n = ::read(a_, buf, sizeof buf);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }

    // The median of count round trips.
    double Median(int count) {
        std::vector<double> samples;
        for (int i = 0; i < count; ++i) {
            const double us = Once();
            if (us <= 0) break;
            samples.push_back(us);
        }
        std::sort(samples.begin(), samples.end());
        return samples.empty() ? 0 : samples[samples.size() / 2];
    }

    // A loopback TCP connection with TCP_NODELAY, as the network link uses.
    static std::unique_ptr<TransportFloor> Tcp() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        const int server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return std::make_unique<TransportFloor>(client, server);
    }

    // A pseudo-terminal whose slave is opened as the serial link opens its port.
    static std::unique_ptr<TransportFloor> Pty() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        const int slave = links::OpenSerialPort(::ptsname(master), 115200, 8, 0, 0);
        return std::make_unique<TransportFloor>(slave, master);
    }

private:
    void Echo() {
        std::uint8_t buf[64];
        while (!stop_.load()) {
            pollfd p{b_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(b_, buf, sizeof buf);
            if (n > 0) [[maybe_unused]] auto w = ::write(b_, buf, static_cast<std::size_t>(n));
        }
    }
    int a_, b_;
    std::atomic<bool> stop_{false};
    std::thread echo_;
};

// Median round trip over a fresh loopback TCP connection, and over a fresh pseudo-terminal.
inline double TcpRoundTripMicros() { return TransportFloor::Tcp()->Median(2000); }
inline double PtyRoundTripMicros() { return TransportFloor::Pty()->Median(2000); }

// The goal for every link figure: each round trip within this many transport round trips.
inline constexpr double kRoundTripGoalFactor = 3.0;

// Puts a figure beside its baseline (round trips x the transport's round trip) and its goal.
inline void ReportAgainstBaseline(benchmark::State& state, double figureMicros, double roundTrips,
                                  double rttMicros) {
    state.counters["round_trips"] = roundTrips;
    state.counters["baseline_rtt_us"] = rttMicros;
    state.counters["per_round_trip_us"] = roundTrips > 0 ? figureMicros / roundTrips : 0;
    state.counters["x_baseline"] = rttMicros > 0 && roundTrips > 0 ? figureMicros / roundTrips / rttMicros : 0;
    state.counters["goal_x_baseline"] = kRoundTripGoalFactor;
    state.counters["goal_met"] = rttMicros > 0 && figureMicros <= kRoundTripGoalFactor * roundTrips * rttMicros;
}

// Judges figures measured pair by pair with the transport's floor (each sample beside a floor
// probe taken right after it): the per-pair ratios' median and p99 against the goal factor.
inline void ReportPairedRatios(benchmark::State& state, const std::vector<double>& ratios) {
    std::vector<double> v = ratios;
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * (v.size() - 1) + 0.5))]; };
    state.counters["pairs"] = double(v.size());
    state.counters["x_floor_per_pair_median"] = at(0.5);
    state.counters["x_floor_per_pair_p99"] = at(0.99);
    state.counters["goal_x_floor"] = kRoundTripGoalFactor;
    state.counters["paired_goal_met"] = !v.empty() && at(0.5) <= kRoundTripGoalFactor;
}

// A main window (TfmMainLinks or a class derived from it) that counts the acknowledges it
// handles, so that a wait can end the moment a reply has been handled on the GUI thread.
template <class Base>
class CountingAcks : public Base {
public:
    ~CountingAcks() override { this->CloseLinks(); }
    void HandleAcknowledge(std::span<const std::uint8_t> payload) override {
        ++acks;
        lastAcknowledged = this->AnsweredCode();
        Base::HandleAcknowledge(payload);
    }
    int acks = 0;
    int lastAcknowledged = -1;  // the command code the last acknowledge answered
};

// Waits for work whose end is handled on the GUI thread (done() turns true in a delivery or a
// timer, which wakes the sleeping Pump), then for the link to turn idle. The link turns idle on
// its own thread right after that delivery returns and posts nothing to the GUI thread, so a
// Pump waiting for it would sleep until its next tick (10 ms, which the figure would count).
// This second wait serves the queue and yields instead, for the microseconds it lasts.
inline bool PumpUntilIdle(const std::function<bool()>& done, links::TfmMainLinks& main, Wait wait = {}) {
    if (!Pump(done, wait)) return false;
    const auto end = Clock::now() + wait.limit;
    while (main.ActiveLink() && main.ActiveLink()->Busy()) {
        if (Clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::yield();
    }
    return true;
}

// Waits for the handshake that ConnectNet, ConnectCom or ConnectUsb started: the level poll
// starts when it has ended.
inline bool AwaitHandshake(links::TfmMainLinks& main, Wait wait = {}) {
    return Pump([&] { return main.LevelPollEnabled(); }, wait);
}

// Connects over the pseudo-terminal (serial) or over TCP and waits for the handshake to end.
inline bool Connect(links::TfmMainLinks& main, bool serial, Wait wait = {}) {
    if (serial)
        main.ConnectCom();
    else
        main.ConnectNet();
    return AwaitHandshake(main, wait);
}

// After a handshake: stops the level poll, so that only the benchmark's own frames cross the
// line, and waits until the link in use has nothing in flight.
inline bool Quieten(links::TfmMainLinks& main, Wait wait = {}) {
    main.StopLevelPoll();
    return Pump([&] { return main.ActiveLink() && !main.ActiveLink()->Busy(); }, wait);
}

// main() of a link benchmark: the benchmarks run on the QCoreApplication's thread and serve its
// queue while they wait.
inline int RunBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kova::bench
