// USB endpoint benchmarks over the fake HID library wired to the simulated processor:
//  - FrameRoundTrip: one command frame from SendCommand through the USB link, the endpoint's
//    output report, the processor, the device's read thread and the link's assembler back to the
//    reply handler (median and p99 in microseconds);
//  - Handshake: a whole USB connection handshake (52 round trips).
// Everything runs on the main thread, which serves the GUI queue while it waits.
#include <benchmark/benchmark.h>

#include <chrono>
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

struct UsbRig {
    links::hid::test::FakeHidBackend fake;
    sim::SimProcessor proc;
    sim::SimHidDevice device{proc};
    std::unique_ptr<links::TfmMainUsb> main;

    bool Start() {
        const std::string path = fake.Add({}, false);
        fake.AttachProcessor(path, &device);
        main = std::make_unique<links::TfmMainUsb>();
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
        const auto t0 = Clock::now();
        rig.main->SendCommand(protocol::CM_MCS_GAIN(1, 3, gain++ % 400), false);
        Pump([&] { return !rig.main->UsbLink->Busy(); }, kWait);
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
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
}
BENCHMARK(BM_UsbHandshake)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kova::bench::RunBenchmarks(argc, argv); }
