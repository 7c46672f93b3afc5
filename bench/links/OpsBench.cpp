// Bulk operations against the simulated processor with no reply delay, over loopback TCP and over
// a pseudo-terminal:
//  - PresetFilePush: a ".prs" file loaded while online (284 settings, the end marker, keep-alive);
//  - UnitUpload: information block and 21 stored presets read into a ".unt" image;
//  - UnitDownload: a ".unt" file with 21 presets written into the processor (factory default,
//    information block, 21 x 26 blocks, restart).
// Each reports its time beside frames x the transport's round trip (baseline, measured in the
// same run) and the goal of 3 round trips per frame, and beside the time the same bytes need on a
// serial line at 115200 baud (10 bits per byte, both directions, as the protocol answers every
// frame before the next). Each sample also stands beside the floor taken right after it (the
// ratio per pair is judged), and beside the thread switches it cost the process per frame (the
// floor's round trip costs two).
// Everything runs on the main thread, which serves the GUI queue while it waits.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "bench/links/BenchSupport.h"
#include "links/TfmMainLinks.h"
#include "protocol/Commands.h"
#include "protocol/PresetFile.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"

using namespace kova;
using kova::bench::Clock;
using kova::bench::Pump;

namespace {

// A bulk operation moves hundreds of frames: its waits are allowed a minute.
constexpr bench::Wait kWait{.limit = std::chrono::seconds(60)};

// Bytes of the processor's reply to a host frame with this code (9 framing bytes + payload).
std::size_t ReplyBytes(int code, int firstPayloadByte) {
    switch (code) {
        case protocol::CMD_GET_LEVELS: return 9 + protocol::LEVEL_REPORT_SIZE;
        case protocol::CMD_READ_EEPROM: return 9 + protocol::UNIT_INFO_SIZE;
        case protocol::CMD_DOWNLOAD: return 9 + 1;
        case protocol::CMD_READ_PRESET_BLOCK: {
            const int at = firstPayloadByte * 50;
            return 9 + 1 + static_cast<std::size_t>(std::max(0, std::min(50, 1276 - at)));
        }
        default: return 9;  // an acknowledge
    }
}

// The processor side: counts the bytes that cross the line in both directions.
struct Processor {
    Processor() {
        proc.SetLogSink([this](const std::string& line) {
            if (line.rfind("RX ", 0) != 0) return;
            const std::size_t n = (line.size() - 3 + 1) / 3;  // "10 02 ..." -> bytes
            const int code = line.size() >= 20 ? std::stoi(line.substr(18, 2), nullptr, 16) : 0;
            const int b0 = line.size() >= 23 && n > 9 ? std::stoi(line.substr(21, 2), nullptr, 16) : 0;
            hostBytes.fetch_add(n);
            replyBytes.fetch_add(ReplyBytes(code, b0));
        });
    }
    void ResetCount() {
        hostBytes = 0;
        replyBytes = 0;
    }
    double WireMillisAt115200() const { return (hostBytes.load() + replyBytes.load()) * 10.0 / 115200.0 * 1000.0; }
    sim::SimProcessor proc;
    std::atomic<std::size_t> hostBytes{0}, replyBytes{0};
};

class BenchMain : public bench::CountingAcks<links::TfmMainLinks> {
public:
    std::string openPath;
    std::optional<std::string> AskOpenFileName(std::string_view) override { return openPath; }
    std::optional<std::string> RunSaveUnitDialog() override { return std::nullopt; }
};

struct Setup {
    explicit Setup(bool serial) : serial(serial), server(p.proc), pty(p.proc) {
        ok = serial ? pty.Start() : server.Start("127.0.0.1", 0);
        char tmpl[] = "/tmp/kova-opsbench-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~Setup() {
        for (const auto& f : files) std::remove(f.c_str());
        ::rmdir(dir.c_str());
    }
    bool Connect(BenchMain& main) {
        main.ClientSocket.SetPort(server.Port());
        main.ComPortName = pty.SlavePath();
        return bench::Connect(main, serial, kWait) && bench::Quieten(main, kWait);
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(path);
        return path;
    }
    // The transport's floor right after a sample: the median of a few round trips on a
    // connection of the same kind, kept beside the sample.
    void SampleFloor() {
        if (!floor) floor = serial ? bench::TransportFloor::Pty() : bench::TransportFloor::Tcp();
        floors.push_back(floor->Median(64));
    }
    bool serial;
    Processor p;
    sim::SimTcpServer server;
    sim::SimPty pty;
    bool ok = false;
    std::string dir;
    std::vector<std::string> files;
    std::unique_ptr<bench::TransportFloor> floor;
    std::vector<double> floors;  // microseconds, one per sample
    std::vector<double> switches;  // thread switches of the process, one count per sample
};

// Each frame is one round trip: the time stands beside frames x the transport's round trip
// (measured now, in the same run) and beside the goal, as well as beside the serial line; and
// each sample beside frames x the floor measured right after it (the ratio per pair judged).
void Report(benchmark::State& state, const std::vector<double>& ms, const Setup& s, double frames) {
    const double median = bench::Percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["frames"] = frames;
    state.counters["wire_ms_115200"] = s.p.WireMillisAt115200();
    state.counters["x_faster_than_wire"] = median > 0 ? s.p.WireMillisAt115200() / median : 0;
    const double rtt = s.serial ? bench::PtyRoundTripMicros() : bench::TcpRoundTripMicros();
    state.counters["baseline_ms"] = frames * rtt / 1000.0;
    bench::ReportAgainstBaseline(state, median * 1000.0, frames, rtt);
    // Each sample against the floor taken right after it.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ms.size() && i < s.floors.size(); ++i)
        if (s.floors[i] > 0) ratios.push_back(ms[i] * 1000.0 / (frames * s.floors[i]));
    bench::ReportPairedRatios(state, ratios);
    // The floor's round trip costs two.
    state.counters["switches_per_frame"] = frames > 0 ? bench::Percentile(s.switches, 0.5) / frames : 0;
}

void BM_PresetFilePush(benchmark::State& state) {
    Setup s(state.range(0) != 0);
    if (!s.ok) return state.SkipWithError("no processor");
    BenchMain main;
    if (!s.Connect(main)) return state.SkipWithError("no handshake");
    main.openPath = s.Write("push.prs", protocol::BuildPresetFile(protocol::DefaultParameterBlock()));
    std::vector<double> ms;
    for (auto _ : state) {
        s.p.ResetCount();
        const bench::Switches before;
        const auto t0 = Clock::now();
        main.lastAcknowledged = -1;
        main.OpenPresetFile();
        // The push ends with the level request's reply; the keep-alive sent then is the last
        // frame.
        if (!bench::PumpUntilIdle([&] { return main.BulkMode == 0 && main.lastAcknowledged == protocol::CMD_KEEPALIVE; },
                                  main, kWait))
            return state.SkipWithError("push did not end");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        s.switches.push_back(bench::Switches().Since(before));
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        s.SampleFloor();
        main.StopLevelPoll();
    }
    Report(state, ms, s, links::PRESET_LOAD_COMMAND_COUNT + 2);
}
BENCHMARK(BM_PresetFilePush)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnitUpload(benchmark::State& state) {
    Setup s(state.range(0) != 0);
    if (!s.ok) return state.SkipWithError("no processor");
    // All 21 presets stored.
    for (int p = 1; p <= 21; ++p) {
        auto block = s.p.proc.Parameters();
        block.Inputs[p % 8].Gain = static_cast<std::uint16_t>(p);
        s.p.proc.SetParameters(block);
        s.p.proc.HandleFrame(protocol::LCmd::Serialize(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, p), true).ToVector());
    }
    BenchMain main;
    if (!s.Connect(main)) return state.SkipWithError("no handshake");
    std::vector<double> ms;
    for (auto _ : state) {
        s.p.ResetCount();
        const bench::Switches before;
        const auto t0 = Clock::now();
        main.lastAcknowledged = -1;
        main.UploadUnit();
        // The last block's reply sends a keep-alive, the last frame, and starts the timer that
        // writes the file.
        if (!bench::PumpUntilIdle([&] { return main.tmUpload.active() && main.lastAcknowledged == protocol::CMD_KEEPALIVE; },
                                  main, kWait))
            return state.SkipWithError("upload did not end");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        s.switches.push_back(bench::Switches().Since(before));
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        s.SampleFloor();
        main.tmUpload.stop();
        main.StopLevelPoll();
    }
    Report(state, ms, s, 1 + 21 * 27 + 1);
}
BENCHMARK(BM_UnitUpload)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UnitDownload(benchmark::State& state) {
    Setup s(state.range(0) != 0);
    if (!s.ok) return state.SkipWithError("no processor");
    // A unit file with 21 presets.
    protocol::UnitInfoBytes info{};
    std::array<std::uint8_t, 21> used;
    used.fill(1);
    std::vector<protocol::PresetMemoryRecord> memories(21);
    for (int p = 1; p <= 21; ++p) {
        auto& m = memories[static_cast<std::size_t>(p - 1)];
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 3 + p);
        m[0] = static_cast<std::uint8_t>(p);
        m[1] = 0xFF;
    }
    BenchMain main;
    main.openPath = s.Write("in.unt", protocol::BuildUnitFile(info, used, memories));
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.Connect(main)) return state.SkipWithError("no handshake");
        state.ResumeTiming();
        s.p.ResetCount();
        const bench::Switches before;
        const auto t0 = Clock::now();
        main.lastAcknowledged = -1;
        main.DownloadUnit();
        // The restart command after the last block is the last frame.
        if (!bench::PumpUntilIdle([&] { return main.tmDisconnect.active() && main.lastAcknowledged == protocol::CMD_MCU_RESET; },
                                  main, kWait))
            return state.SkipWithError("download did not end");
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        s.switches.push_back(bench::Switches().Since(before));
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        s.SampleFloor();
        // The link closes 300 ms after the restart.
        if (!Pump([&] { return main.ActiveLink() == nullptr; }, kWait)) return state.SkipWithError("no disconnect");
    }
    Report(state, ms, s, 2 + 21 * 26 + 1);
}
BENCHMARK(BM_UnitDownload)->Arg(0)->Arg(1)->ArgNames({"serial"})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kova::bench::RunBenchmarks(argc, argv); }
