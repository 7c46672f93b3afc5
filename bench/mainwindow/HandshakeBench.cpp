// The handshake the user waits for, against the simulated processor over loopback TCP:
//  - MainWindowHandshake: the real main window, from the connect command until the level poll
//    runs: the 52 round trips of the handshake, the model load, the full refresh of every control,
//    and the progress window when the read takes longer than its 100 ms show delay;
//  - beside it, alternating in the same loop, the link-only handshake: the same 52 round trips
//    with no window behind them (links::TfmMainLinks), so that the difference is the windows'
//    share;
//  - after each sample, the transport's floor: the median of 52 round trips on a loopback TCP
//    connection with both ends sleeping in poll.
// Goals: the link-only handshake within 3 floors per round trip, judged pair by pair; the main
// window's within that plus the full refresh's own goal (30 ms, bench_mainwindow).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/links/BenchSupport.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Headless.h"
#include "simulator/SimTcpServer.h"

using namespace kova;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kHandshakeRoundTrips = 52;  // 16, 19, 44, 34, 20, 21 names, 26 blocks
constexpr double kFullRefreshGoalMs = 30;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Connects, waits until the level poll runs, and returns the time taken (ms); negative when the
// handshake did not end.
double TimedHandshake(links::TfmMainLinks& main) {
    const auto t0 = Clock::now();
    main.ConnectNet();
    if (!bench::AwaitHandshake(main)) return -1;
    return Ms(Clock::now() - t0);
}

void BM_MainWindowHandshake(benchmark::State& state) {
    EnsureHeadlessApplication("bench_mainwindow_handshake");
    RegisterStyledKit();
    RegisterPanelKit();
    sim::SimProcessor proc;
    sim::SimTcpServer server(proc);
    if (!server.Start("127.0.0.1", 0)) return state.SkipWithError("no server");
    auto main = std::make_unique<mainwindow::TfmMain>(
        platform::RealClock::instance(),
        mainwindow::InstanceOptions{QStringLiteral("kova-bench-handshake-%1").arg(QCoreApplication::applicationPid())});
    main->tmStartConnect.stop();  // no scan of the machine's ports: the network link only
    main->CreateSecondaryWindows();
    main->show();
    main->ClientSocket.SetPort(server.Port());
    const auto floor = bench::TransportFloor::Tcp();

    std::vector<double> mainMs, linkMs, floors, mainRatios, linkRatios, shares, switches;
    for (auto _ : state) {
        const double m = TimedHandshake(*main);
        if (m < 0) return state.SkipWithError("main window: no handshake");
        main->CloseLinks();
        main->StopLevelPoll();
        QCoreApplication::processEvents();

        links::TfmMainLinks bare;
        bare.ClientSocket.SetPort(server.Port());
        const bench::Switches before;
        const double l = TimedHandshake(bare);
        if (l < 0) return state.SkipWithError("link only: no handshake");
        switches.push_back(bench::Switches().Since(before) / kHandshakeRoundTrips);
        bare.CloseLinks();

        const double f = floor->Median(kHandshakeRoundTrips);
        state.SetIterationTime(m / 1000.0);
        mainMs.push_back(m);
        linkMs.push_back(l);
        shares.push_back(m - l);
        floors.push_back(f);
        if (f > 0) {
            mainRatios.push_back(m * 1000.0 / (kHandshakeRoundTrips * f));
            linkRatios.push_back(l * 1000.0 / (kHandshakeRoundTrips * f));
        }
    }
    main.reset();
    const auto median = [](const std::vector<double>& v) { return bench::Percentile(v, 0.5); };
    state.counters["main_window_ms"] = median(mainMs);
    state.counters["main_window_p99_ms"] = bench::Percentile(mainMs, 0.99);
    state.counters["link_only_ms"] = median(linkMs);
    state.counters["windows_share_ms"] = median(shares);
    state.counters["floor_rtt_us"] = median(floors);
    state.counters["baseline_ms"] = kHandshakeRoundTrips * median(floors) / 1000.0;
    state.counters["main_x_floor_per_pair"] = median(mainRatios);
    state.counters["link_x_floor_per_pair"] = median(linkRatios);
    state.counters["link_switches_per_round_trip"] = median(switches);
    state.counters["goal_x_floor"] = bench::kRoundTripGoalFactor;
    state.counters["link_goal_met"] = !linkRatios.empty() && median(linkRatios) <= bench::kRoundTripGoalFactor;
    // The main window: the link's goal plus the full refresh's own, sample by sample.
    std::vector<double> mainOver;
    for (std::size_t i = 0; i < mainMs.size(); ++i)
        mainOver.push_back(mainMs[i] - (bench::kRoundTripGoalFactor * kHandshakeRoundTrips * floors[i] / 1000.0 + kFullRefreshGoalMs));
    state.counters["main_goal_ms"] = bench::kRoundTripGoalFactor * kHandshakeRoundTrips * median(floors) / 1000.0 + kFullRefreshGoalMs;
    state.counters["main_goal_met"] = !mainOver.empty() && median(mainOver) <= 0;
}
BENCHMARK(BM_MainWindowHandshake)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
