// Link benchmarks against the simulated processor on loopback:
//  - EditToWire: an edit on an idle TCP link until the processor has the frame (median, p99);
//  - Handshake over TCP and over a pseudo-terminal, beside round trips x loopback round-trip time;
//  - FaderStorm: 1000 edits in one second against a processor taking 20 ms per reply, of one
//    channel and alternating two channels: frames on the wire, and whether every channel's
//    final value arrived.
// Everything runs on the main thread, which serves the GUI queue while it waits.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
            if (line.size() >= 20 && line.compare(18, 2, "34") == 0) gainFrames.fetch_add(1);
        });
    }
    sim::SimProcessor proc;
    std::atomic<long long> lastArrival{0};
    std::atomic<int> frames{0};
    std::atomic<int> gainFrames{0};
};

// Median round trip of a few bytes over a descriptor pair (echoed by a thread).
double RoundTripMicros(int a, int b, int count = 2000) {
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::uint8_t buf[64];
        while (!stop.load()) {
            pollfd p{b, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(b, buf, sizeof buf);
            if (n > 0) [[maybe_unused]] auto w = ::write(b, buf, static_cast<std::size_t>(n));
        }
    });
    std::vector<double> samples;
    const std::uint8_t msg[9] = {0x10, 0x02, 0, 1, 1, 0x12, 0x10, 0x03, 0x13};
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        if (::write(a, msg, sizeof msg) != sizeof msg) break;
        std::size_t got = 0;
        std::uint8_t buf[64];
        while (got < sizeof msg) {
            const ssize_t n = ::read(a, buf, sizeof buf);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    stop = true;
    echo.join();
    return Percentile(samples, 0.5);
}

double TcpRoundTripMicros() {
    int sv[2];
    // A real loopback TCP connection, as the network link uses.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    sv[0] = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(sv[0], reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    sv[1] = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const int one = 1;
    ::setsockopt(sv[0], IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(sv[1], IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const double rtt = RoundTripMicros(sv[0], sv[1]);
    ::close(sv[0]);
    ::close(sv[1]);
    return rtt;
}

double PtyRoundTripMicros() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    const int slave = links::OpenSerialPort(::ptsname(master), 115200, 8, 0, 0);
    const double rtt = RoundTripMicros(slave, master);
    ::close(slave);
    ::close(master);
    return rtt;
}

constexpr int kHandshakeRoundTrips = 52;  // 16, 19, 44, 34, 20, 21 names, 26 blocks

void BM_EditToWireIdleTcp(benchmark::State& state) {
    Processor p;
    sim::SimTcpServer server(p.proc);
    if (!server.Start("127.0.0.1", 0)) return state.SkipWithError("no server");
    links::TfmMainLinks main;
    main.ClientSocket.SetPort(server.Port());
    if (!bench::Connect(main, false)) return state.SkipWithError("no handshake");
    bench::Quieten(main);
    std::vector<double> samples;
    int gain = 0;
    for (auto _ : state) {
        const int before = p.frames.load();
        const auto t0 = Clock::now();
        main.SendCommand(protocol::CM_MCS_GAIN(1, 3, gain++ % 400), false);
        while (p.frames.load() == before) {
        }
        const auto t1 = Clock::time_point(Clock::duration(p.lastArrival.load()));
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.PauseTiming();
        Pump([&] { return !main.NetLink->Busy(); });
        state.ResumeTiming();
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    main.CloseLinks();
}
BENCHMARK(BM_EditToWireIdleTcp)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_Handshake(benchmark::State& state) {
    const bool serial = state.range(0) != 0;
    Processor p;
    sim::SimTcpServer server(p.proc);
    sim::SimPty pty(p.proc);
    if (serial ? !pty.Start() : !server.Start("127.0.0.1", 0)) return state.SkipWithError("no processor");
    std::vector<double> ms;
    for (auto _ : state) {
        links::TfmMainLinks main;
        main.ClientSocket.SetPort(server.Port());
        main.ComPortName = pty.SlavePath();
        const auto t0 = Clock::now();
        if (!bench::Connect(main, serial)) return state.SkipWithError("no handshake");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        main.CloseLinks();
    }
    const double rtt = serial ? PtyRoundTripMicros() : TcpRoundTripMicros();
    state.counters["handshake_ms"] = Percentile(ms, 0.5);
    state.counters["round_trips"] = kHandshakeRoundTrips;
    state.counters["loopback_rtt_us"] = rtt;
    state.counters["rtt_bound_ms"] = kHandshakeRoundTrips * rtt / 1000.0;
}
BENCHMARK(BM_Handshake)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        main.CloseLinks();
    }
}
BENCHMARK(BM_FaderStorm)->Arg(0)->Arg(1)->ArgNames({"alternate"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kova::bench::RunBenchmarks(argc, argv); }
