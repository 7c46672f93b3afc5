#pragma once
// What the link benchmarks share: the GUI thread's event loop run until a condition holds, a
// percentile of samples, the handshake and quieting of a main window against the simulated
// processor, and a main() whose QCoreApplication's thread runs the benchmarks.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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
