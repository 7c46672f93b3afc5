// USB endpoint benchmarks over the fake HID library wired to the simulated processor:
//  - FrameRoundTrip: one command frame from SendCommand through the USB link, the endpoint's
//    output report, the processor, the device's read thread and the link's assembler back to the
//    reply handler (median and p99 in microseconds);
//  - Handshake: a whole USB connection handshake (53 round trips).
// Each stands beside its baseline, measured in the same run: round trips x one report's round
// trip through the simulated device alone (written and its answer read on one thread), and
// beside the goal of 3 baseline round trips per round trip.
// Everything runs on the main thread, which serves the GUI queue while it waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/links/BenchSupport.h"
#include "links/hid/TfmMainUsb.h"
#include "protocol/Commands.h"
#include "simulator/SimHidDevice.h"
#include "simulator/SimProcessor.h"
#include "tests/links/hid/FakeHidBackend.h"

using namespace kova;
using kova::bench::Clock;
using kova::bench::Percentile;
using kova::bench::Pump;

namespace {

// The loop wakes every millisecond while it waits.
constexpr bench::Wait kWait{.tick = std::chrono::milliseconds(1)};

// Median round trip of one keep-alive report through a simulated device alone.
double DeviceRoundTripMicros(int count = 2000) {
    sim::SimProcessor proc;
    sim::SimHidDevice device(proc);
    std::vector<std::uint8_t> report(sim::SimHidDevice::kReportSize, 0);
    const auto frame = protocol::LCmd::Serialize(protocol::CM_MCS_CMD(1, protocol::CMD_KEEPALIVE), true).ToVector();
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        if (!device.WriteOutputReport(report) || device.ReadInputReport(std::chrono::seconds(1)).empty()) break;
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return Percentile(samples, 0.5);
}

struct UsbRig {
    links::hid::test::FakeHidBackend fake;
    sim::SimProcessor proc;
    sim::SimHidDevice device{proc};
    std::unique_ptr<bench::CountingAcks<links::TfmMainUsb>> main;

    bool Start() {
        const std::string path = fake.Add({}, false);
        fake.AttachProcessor(path, &device);
        main = std::make_unique<bench::CountingAcks<links::TfmMainUsb>>();
        return Pump([&] { return main->HidDevice != nullptr; }, {.limit = std::chrono::seconds(5), .tick = kWait.tick});
    }
    bool Connect() {
        main->ConnectUsb();
        return bench::AwaitHandshake(*main, kWait);
    }
    ~UsbRig() {
        if (main) main->CloseLinks();
        main.reset();
    }
};

void BM_UsbFrameRoundTrip(benchmark::State& state) {
    UsbRig rig;
    if (!rig.Start() || !rig.Connect()) return state.SkipWithError("no USB connection");
    bench::Quieten(*rig.main, kWait);
    std::vector<double> samples;
    int gain = 0;
    for (auto _ : state) {
        const int before = rig.main->acks;
        const auto t0 = Clock::now();
        rig.main->SendCommand(protocol::CM_MCS_GAIN(1, 3, gain++ % 400), false);
        Pump([&] { return rig.main->acks > before; }, kWait);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        // The link turns idle on its own thread right after the delivery.
        while (rig.main->UsbLink->Busy()) std::this_thread::yield();
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    bench::ReportAgainstBaseline(state, Percentile(samples, 0.5), 1, DeviceRoundTripMicros());
}
BENCHMARK(BM_UsbFrameRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_UsbHandshake(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        UsbRig rig;
        if (!rig.Start()) return state.SkipWithError("no device");
        const auto t0 = Clock::now();
        if (!rig.Connect()) return state.SkipWithError("no handshake");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    state.counters["handshake_ms"] = Percentile(ms, 0.5);
    // connect, model, status, preset table, current preset, address, 21 names, 26 blocks
    constexpr int kRoundTrips = 53;
    const double rtt = DeviceRoundTripMicros();
    state.counters["baseline_ms"] = kRoundTrips * rtt / 1000.0;
    bench::ReportAgainstBaseline(state, Percentile(ms, 0.5) * 1000.0, kRoundTrips, rtt);
}
BENCHMARK(BM_UsbHandshake)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kova::bench::RunBenchmarks(argc, argv); }
