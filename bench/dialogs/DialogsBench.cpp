// A drag of the echo-delay fader of the reverb and echo window over 500 steps (one step per
// millisecond, as mouse moves arrive), against the simulated processor over loopback TCP with
// 5 ms before each acknowledgement. The window sends every step with merging allowed, so that a
// busy link keeps only the latest echo command waiting.
// Figures: echo frames on the wire and the time from the first step to the last acknowledgement.
// Baseline, in the same run: the same 500 echo commands sent with merging forbidden.
// Goal: the drag's frames far below the 500 of the baseline (at most one per acknowledgement
// round, about 500 ms / 5 ms, plus the last), and its time to the last acknowledgement within the
// drag itself plus two acknowledgement rounds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "bench/links/BenchSupport.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Headless.h"
#include "protocol/CommandCodes.h"
#include "protocol/Commands.h"
#include "simulator/SimTcpServer.h"

using namespace kova;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSteps = 500;
constexpr unsigned kAckDelayMs = 5;
// The waits look at their condition every millisecond: the last echo frame is seen by the
// simulator's thread, which wakes no event loop.
constexpr bench::Wait kWait{std::chrono::seconds(60), std::chrono::milliseconds(1)};

bool Pump(const std::function<bool()>& done) { return bench::Pump(done, kWait); }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Rig {
    sim::SimProcessor proc;
    sim::FaultOptions faults;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<mainwindow::TfmMain> main;
    std::atomic<int> echoFrames{0};
    std::atomic<int> lastDelay{-1};

    bool Start() {
        EnsureHeadlessApplication("bench_dialogs");
        RegisterStyledKit();
        RegisterPanelKit();
        proc.SetLogSink([this](const std::string& line) {
            // "RX 10 02 00 01 09 62 <predelay lo hi> <delay lo hi>": code 98 at offset 18, delay at 27.
            if (line.rfind("RX ", 0) != 0 || line.size() < 33) return;
            if (std::stoi(line.substr(18, 2), nullptr, 16) != protocol::CMD_ECHO) return;
            ++echoFrames;
            lastDelay = std::stoi(line.substr(27, 2), nullptr, 16) | std::stoi(line.substr(30, 2), nullptr, 16) << 8;
        });
        faults.delayMs = kAckDelayMs;
        server = std::make_unique<sim::SimTcpServer>(proc, faults);
        if (!server->Start("127.0.0.1", 0)) return false;
        main = std::make_unique<mainwindow::TfmMain>(
            platform::RealClock::instance(),
            mainwindow::InstanceOptions{QStringLiteral("kova-bench-dialogs-%1").arg(QCoreApplication::applicationPid())});
        main->tmStartConnect.stop();  // no scan of the machine's ports: the network link only
        main->CreateSecondaryWindows();
        main->ClientSocket.SetPort(server->Port());
        return bench::Connect(*main, false, kWait) && bench::Quieten(*main, kWait);
    }
    bool Idle() {
        return Pump([&] { return main->ActiveLink() && !main->ActiveLink()->Busy(); });
    }
    ~Rig() {
        main.reset();
        server.reset();
    }
};

void BM_EchoDelayDrag(benchmark::State& state) {
    Rig rig;
    if (!rig.Start()) return state.SkipWithError("no connection to the simulated processor");
    mainwindow::TfmMain& main = *rig.main;
    double dragMs = 0, dragFrames = 0, baselineMs = 0, baselineFrames = 0, dragStepsMs = 0;
    for (auto _ : state) {
        // Baseline: every step on the wire.
        rig.echoFrames = 0;
        auto t0 = Clock::now();
        const protocol::EchoParams e = main.UnitControl->GetEcho();
        for (int i = 1; i <= kSteps; ++i) {
            protocol::EchoParams s = e;
            s.Delay = static_cast<std::uint16_t>(i % 401);
            main.SendCommand(protocol::CM_MCS_ECHO(main.DeviceId, s), true);
        }
        if (!rig.Idle()) return state.SkipWithError("baseline did not finish");
        baselineMs = Ms(Clock::now() - t0);
        baselineFrames = rig.echoFrames;

        // The drag through the window.
        main.PreloadEffects(main.UnitControl->GetEcho(), main.UnitControl->GetReverb(),
                           main.UnitControl->GetEffectVolume());
        main.fmRvb->show();
        rig.echoFrames = 0;
        t0 = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            const auto due = t0 + std::chrono::milliseconds(i);
            while (Clock::now() < due) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            main.fmRvb->isEchoDelay->SetPosition(i % 2 ? 400 - i / 2 : i / 2);
        }
        const int finalDelay = main.fmRvb->isEchoDelay->Position();
        dragStepsMs = Ms(Clock::now() - t0);
        if (!Pump([&] { return rig.lastDelay == finalDelay; }) || !rig.Idle())
            return state.SkipWithError("drag did not finish");
        dragMs = Ms(Clock::now() - t0);
        dragFrames = rig.echoFrames;
        main.fmRvb->hide();
    }
    state.counters["drag_frames"] = dragFrames;
    state.counters["drag_to_last_ack_ms"] = dragMs;
    state.counters["drag_steps_ms"] = dragStepsMs;
    state.counters["baseline_unmerged_frames"] = baselineFrames;
    state.counters["baseline_unmerged_ms"] = baselineMs;
    state.counters["goal_max_frames"] = dragStepsMs / kAckDelayMs + 1;
    state.counters["goal_max_ms"] = dragStepsMs + 2.0 * (kAckDelayMs + 5);
    state.counters["goal_met"] = dragFrames <= dragStepsMs / kAckDelayMs + 1 && dragMs <= dragStepsMs + 2.0 * (kAckDelayMs + 5);
}
BENCHMARK(BM_EchoDelayDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
