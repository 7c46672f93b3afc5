// Link benchmarks against the simulated processor on loopback:
//  - EditToWire: an edit on an idle TCP link until the processor has the frame (median, p99),
//    beside half a loopback round trip, also per pair with a floor round trip taken right after
//    each sample; the p99 judged too (goal <= 1 ms);
//  - RoundTrip: one setting and its acknowledge, over TCP and over a pseudo-terminal, from the
//    send until the reply has been handled on the GUI thread, beside one transport round trip;
//  - Handshake over TCP and over a pseudo-terminal, beside round trips x transport round trip;
//  The round trip and the handshake also take the transport's floor interleaved with each
//  sample (a probe on a connection of the same kind, right after it): the ratio per pair is
//  judged, since the floor itself varies several-fold within one loop on a loaded machine;
//  - FaderStorm: 1000 edits in one second against a processor taking 20 ms per reply, of one
//    channel and alternating two channels: frames on the wire, and whether every channel's
//    final value arrived; the drain time beside frames x reply delay.
// Every figure stands beside its baseline, measured in the same run (bench::RoundTripMicros:
// both ends sleep in poll), and beside the goal: each round trip within 3 transport round trips.
// The thread switches each figure costs the process (bench::Switches) stand beside them: the
// floor's round trip costs two, and a switch costs kernel time however loaded the machine is.
// Everything runs on the main thread, which serves the GUI queue while it waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/links/BenchSupport.h"
#include "links/TfmMainLinks.h"
#include "platform/core/GuiDispatcher.h"
#include "protocol/Commands.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"

using namespace kova;
using kova::bench::Clock;
using kova::bench::Percentile;
using kova::bench::Pump;

namespace {

// The processor side: counts frames and stamps the arrival of the last one.
struct Processor {
    explicit Processor(sim::SimConfig config = {}) : proc(config) {
        proc.SetLogSink([this](const std::string& line) {
            if (line.rfind("RX ", 0) != 0) return;
            lastArrival.store(Clock::now().time_since_epoch().count());
            frames.fetch_add(1);
            frames.notify_all();
            if (line.size() >= 20 && line.compare(18, 2, "34") == 0) gainFrames.fetch_add(1);
        });
    }
    sim::SimProcessor proc;
    std::atomic<long long> lastArrival{0};
    std::atomic<int> frames{0};
    std::atomic<int> gainFrames{0};
};

constexpr int kHandshakeRoundTrips = 52;  // 16, 19, 44, 34, 20, 21 names, 26 blocks

void BM_EditToWireIdleTcp(benchmark::State& state) {
    Processor p;
    sim::SimTcpServer server(p.proc);
    if (!server.Start("127.0.0.1", 0)) return state.SkipWithError("no server");
    links::TfmMainLinks main;
    main.ClientSocket.SetPort(server.Port());
    if (!bench::Connect(main, false)) return state.SkipWithError("no handshake");
    bench::Quieten(main);
    std::vector<double> samples, ratios, switches, oneWayFloors;
    const auto floor = bench::TransportFloor::Tcp();
    int gain = 0;
    for (auto _ : state) {
        const int before = p.frames.load();
        const bench::Switches switchesBefore;
        const auto t0 = Clock::now();
        main.SendCommand(protocol::CM_MCS_GAIN(1, 3, gain++ % 400), false);
        // The GUI thread sleeps until the processor has the frame, as the program's does after
        // an edit: a thread spinning here would take processor time from the threads measured
        // (all of a process's threads share its scheduling group), and the tail would be its own.
        for (int seen = before; seen == before; seen = p.frames.load()) p.frames.wait(before);
        const auto t1 = Clock::time_point(Clock::duration(p.lastArrival.load()));
        switches.push_back(bench::Switches().Since(switchesBefore));
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        samples.push_back(us);
        state.PauseTiming();
        Pump([&] { return !main.NetLink->Busy(); });
        // One way: half of a floor round trip taken right after the sample.
        const double pairFloor = floor->Once();
        if (pairFloor > 0) {
            ratios.push_back(us / (pairFloor / 2));
            oneWayFloors.push_back(pairFloor / 2);
        }
        state.ResumeTiming();
    }
    main.CloseLinks();
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["p999_us"] = Percentile(samples, 0.999);
    state.counters["goal_p99_us"] = 1000;
    state.counters["p99_goal_met"] = Percentile(samples, 0.99) <= 1000;
    // The floor's own tail, half round trips taken beside the samples: what the machine's
    // scheduling alone adds at that percentile.
    state.counters["floor_one_way_p99_us"] = Percentile(oneWayFloors, 0.99);
    // Thread switches between the edit and its arrival (the floor's one way costs one).
    state.counters["switches_per_edit"] = Percentile(switches, 0.5);
    bench::ReportPairedRatios(state, ratios);
    // One way: half a round trip.
    bench::ReportAgainstBaseline(state, Percentile(samples, 0.5), 0.5, bench::TcpRoundTripMicros());
}
BENCHMARK(BM_EditToWireIdleTcp)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A processor served over TCP or over a pseudo-terminal, and a main window aimed at it.
struct Endpoint {
    explicit Endpoint(bool serial) : serial(serial), server(p.proc), pty(p.proc) {
        ok = serial ? pty.Start() : server.Start("127.0.0.1", 0);
    }
    void Aim(links::TfmMainLinks& main) {
        main.ClientSocket.SetPort(server.Port());
        main.ComPortName = pty.SlavePath();
    }
    // The transport's own round trip, measured now.
    double RoundTripMicros() const { return serial ? bench::PtyRoundTripMicros() : bench::TcpRoundTripMicros(); }
    // A probe on a connection of the same kind, for floors interleaved with the samples.
    std::unique_ptr<bench::TransportFloor> Floor() const {
        return serial ? bench::TransportFloor::Pty() : bench::TransportFloor::Tcp();
    }
    bool serial;
    Processor p;
    sim::SimTcpServer server;
    sim::SimPty pty;
    bool ok = false;
};

void BM_Handshake(benchmark::State& state) {
    const bool serial = state.range(0) != 0;
    Endpoint e(serial);
    if (!e.ok) return state.SkipWithError("no processor");
    std::vector<double> ms, ratios, switches;
    const auto floor = e.Floor();
    for (auto _ : state) {
        links::TfmMainLinks main;
        e.Aim(main);
        const bench::Switches before;
        const auto t0 = Clock::now();
        if (!bench::Connect(main, serial)) return state.SkipWithError("no handshake");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        switches.push_back(bench::Switches().Since(before) / kHandshakeRoundTrips);
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        main.CloseLinks();
        const double pairFloor = floor->Median(kHandshakeRoundTrips);
        if (pairFloor > 0) ratios.push_back(elapsed * 1000.0 / (kHandshakeRoundTrips * pairFloor));
    }
    bench::ReportPairedRatios(state, ratios);
    const double rtt = e.RoundTripMicros();
    state.counters["handshake_ms"] = Percentile(ms, 0.5);
    state.counters["switches_per_round_trip"] = Percentile(switches, 0.5);
    state.counters["baseline_ms"] = kHandshakeRoundTrips * rtt / 1000.0;
    bench::ReportAgainstBaseline(state, Percentile(ms, 0.5) * 1000.0, kHandshakeRoundTrips, rtt);
}
BENCHMARK(BM_Handshake)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RoundTrip(benchmark::State& state) {
    const bool serial = state.range(0) != 0;
    Endpoint e(serial);
    if (!e.ok) return state.SkipWithError("no processor");
    bench::CountingAcks<links::TfmMainLinks> main;
    e.Aim(main);
    if (!bench::Connect(main, serial) || !bench::Quieten(main)) return state.SkipWithError("no handshake");
    main.SetKeepAliveSuppressed(true);
    std::vector<double> samples, ratios, switches;
    const auto floor = e.Floor();
    int gain = 0;
    for (auto _ : state) {
        const int before = main.acks;
        const bench::Switches switchesBefore;
        const auto t0 = Clock::now();
        main.SendCommand(protocol::CM_MCS_GAIN(1, 3, gain++ % 400), true);
        if (!Pump([&] { return main.acks > before; })) return state.SkipWithError("no reply");
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        switches.push_back(bench::Switches().Since(switchesBefore));
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        // The link turns idle on its own thread right after the delivery.
        while (main.ActiveLink()->Busy()) std::this_thread::yield();
        const double pairFloor = floor->Once();
        if (pairFloor > 0) ratios.push_back(us / pairFloor);
    }
    main.CloseLinks();
    bench::ReportPairedRatios(state, ratios);
    const double rtt = e.RoundTripMicros();
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["switches_per_round_trip"] = Percentile(switches, 0.5);
    bench::ReportAgainstBaseline(state, Percentile(samples, 0.5), 1, rtt);
}
BENCHMARK(BM_RoundTrip)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FaderStorm(benchmark::State& state) {
    const bool alternate = state.range(0) != 0;
    for (auto _ : state) {
        Processor p;
        sim::SimTcpServer server(p.proc);
        if (!server.Start("127.0.0.1", 0)) return state.SkipWithError("no server");
        links::TfmMainLinks main;
        main.ClientSocket.SetPort(server.Port());
        if (!bench::Connect(main, false)) return state.SkipWithError("no handshake");
        bench::Quieten(main);
        server.SetFaults({.delayMs = 20});
        const int gainBefore = p.gainFrames.load();
        // 1000 edits, one per millisecond.
        const auto start = Clock::now();
        int last[2] = {-1, -1};
        for (int i = 0; i < 1000; ++i) {
            const int ch = alternate ? (i & 1) : 0;
            last[ch] = (i * 7) % 400;
            main.SendCommand(protocol::CM_MCS_GAIN(1, ch, last[ch]), false);
            Pump([] { return false; }, {.limit = std::chrono::milliseconds(0)});
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i + 1));
        }
        Pump([&] { return !main.NetLink->Busy(); }, {.limit = std::chrono::seconds(60)});
        const auto params = p.proc.Parameters();
        bool ok = params.Inputs[0].Gain == last[0];
        if (alternate) ok = ok && params.Inputs[1].Gain == last[1];
        state.counters["frames_on_wire"] = p.gainFrames.load() - gainBefore;
        state.counters["final_values_arrived"] = ok ? 1 : 0;
        state.counters["drain_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Each frame waits for its reply: the processor's delay alone takes this long.
        state.counters["baseline_delay_ms"] = (p.gainFrames.load() - gainBefore) * 20.0;
        main.CloseLinks();
    }
}
BENCHMARK(BM_FaderStorm)->Arg(0)->Arg(1)->ArgNames({"alternate"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kova::bench::RunBenchmarks(argc, argv); }
