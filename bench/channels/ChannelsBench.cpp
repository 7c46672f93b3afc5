// The channel strips of the main window.
//  - LevelReply: one level reply on the shown main window (Gain page in front) in which every
//    one of the 53 meters changes (all levels from full to silence and back), and one in which
//    none changes: time per reply with its repaint, the area repainted, and the area repainted
//    outside the meters. Baseline, same run: one full repaint of the window, and the area of the
//    meters on screen. Goal: nothing repainted when nothing changed; otherwise only meter
//    rectangles (no area outside the meters).
//  - LinkedGainDrag: a 60 Hz drag of input 1's Gain-page fader for 2 s while inputs 1-4 are
//    linked, against the simulated processor over TCP with every reply 50 ms late: gain frames
//    on the wire, whether the last position reached all four channels on the processor, time per
//    move (handler, model, group faders, hand-over to the link). Baseline, same run: the same
//    drag of an unlinked input; 120 frames (one per move, without merging); one frame per reply
//    delay (2000 / 50 + 1). Goal: frames no more than one per reply delay (merging keeps the
//    latest), the last value everywhere, a move well inside the 16.7 ms of a 60 Hz frame.
#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include "bench/links/BenchSupport.h"
#include "channels/LProgressBar.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/Clock.h"
#include "platform/gui/Headless.h"
#include "protocol/CommandCodes.h"
#include "simulator/SimTcpServer.h"

using namespace kova;
using kova::mainwindow::InstanceOptions;
using kova::mainwindow::TfmMain;
using Clock = std::chrono::steady_clock;

namespace {

void EnsureApp() {
    EnsureHeadlessApplication("bench_channels");
    static const bool registered = [] {
        mainwindow::design::RegisterDesignClasses();
        return true;
    }();
    (void)registered;
}

QString Key() { return QStringLiteral("kova-bench-channels-%1").arg(getpid()); }

// A main window that opens no link by itself; its modal windows show without a loop of their
// own (the benchmark serves the events).
class BenchMain : public TfmMain {
public:
    BenchMain() : TfmMain(platform::RealClock::instance(), InstanceOptions{Key()}) { tmStartConnect.stop(); }
    int RunModal(TForm& form) override {
        form.show();
        return 0;
    }
};

std::unique_ptr<TfmMain> MakeMain() {
    auto main = std::make_unique<BenchMain>();
    main->CreateSecondaryWindows();
    return main;
}

// Sums the area of every paint event in the application, and the part of it outside the meters.
class PaintCounter : public QObject {
public:
    long pixels = 0;
    long outside = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            long area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) area += long(r.width()) * r.height();
            pixels += area;
            if (!dynamic_cast<channels::LProgressBar*>(o)) outside += area;
        }
        return false;
    }
};

// A level reply whose 17 levels are all full scale (80 3F 00) or all silent (FF FF FF); the
// limiter bits follow the levels, the automix and camera bytes stay.
std::vector<std::uint8_t> LevelReply(bool loud) {
    std::vector<std::uint8_t> r(protocol::LEVEL_REPORT_SIZE, 0);
    for (int i = 0; i < 17; ++i) {
        r[3 * i] = loud ? 0x80 : 0xFF;
        r[3 * i + 1] = loud ? 0x3F : 0xFF;
        r[3 * i + 2] = loud ? 0x00 : 0xFF;
    }
    return r;
}

void LevelReplyBench(benchmark::State& state, bool change) {
    EnsureApp();
    auto main = MakeMain();
    main->resize(1118, 720);
    main->show();
    QApplication::processEvents();
    const auto meters = main->findChildren<channels::LProgressBar*>();
    long meterArea = 0;
    int shown = 0;
    for (auto* m : meters)
        if (m->isVisible()) {
            meterArea += long(m->width()) * m->height();
            ++shown;
        }
    // Baseline: one full paint of the window (rendered into an image).
    double fullUs = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
        fullUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 5;
    }
    const auto loud = LevelReply(true), silent = LevelReply(false);
    main->HandleLevelReply(loud);
    QApplication::processEvents();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    bool isLoud = true;
    for (auto _ : state) {
        if (change) isLoud = !isLoud;
        main->HandleLevelReply(isLoud ? loud : silent);
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&counter);
    const double n = double(state.iterations());
    state.counters["meters"] = double(meters.size());
    state.counters["meters_shown"] = shown;
    state.counters["painted_px/reply"] = double(counter.pixels) / n;
    state.counters["painted_outside_meters_px/reply"] = double(counter.outside) / n;
    state.counters["baseline_meters_shown_px"] = double(meterArea);
    state.counters["baseline_window_px"] = double(main->width()) * main->height();
    state.counters["baseline_full_repaint_us"] = fullUs;
    state.counters["goal_outside_meters_px"] = 0;
    main->CloseLinks();
}
void BM_LevelReplyAll53Change(benchmark::State& state) { LevelReplyBench(state, true); }
void BM_LevelReplyNoneChange(benchmark::State& state) { LevelReplyBench(state, false); }
BENCHMARK(BM_LevelReplyAll53Change)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelReplyNoneChange)->Unit(benchmark::kMicrosecond);

// Gain frames (code 52) that reach the processor.
struct GainFrames {
    explicit GainFrames(sim::SimProcessor& proc) {
        proc.SetLogSink([this](const std::string& line) {
            if (line.rfind("RX ", 0) == 0 && line.size() >= 20 && line.compare(18, 2, "34") == 0) count.fetch_add(1);
        });
    }
    std::atomic<int> count{0};
};

struct DragResult {
    int frames = 0;
    bool arrived = false;
    double meanMoveUs = 0, maxMoveUs = 0;
};

// A 2 s drag at 60 Hz of the Gain-page fader of input `first`, whose group holds `group` inputs.
DragResult Drag(int first, int group) {
    sim::SimProcessor proc;
    GainFrames gain(proc);
    sim::SimTcpServer server(proc);
    if (!server.Start("127.0.0.1", 0)) return {};
    auto main = MakeMain();
    main->ClientSocket.SetPort(server.Port());
    main->ConnectNet();
    if (!bench::AwaitHandshake(*main) || !bench::Quieten(*main)) return {};
    // The group, on the processor too (members hold 0, the leader every bit).
    const int mask = ((1 << group) - 1) << first;
    main->SendLinkSetting(first, std::uint16_t(mask));
    for (int i = 1; i < group; ++i) main->SendLinkSetting(first + i, 0);
    bench::Pump([&] { return !main->ActiveLink()->Busy(); });
    server.SetFaults({.delayMs = 50});
    auto* fader = main->FindComponentAs<TSkTrackBar>(QStringLiteral("isGainBackupIn") + QChar('A' + first));
    if (!fader) return {};
    const int before = gain.count.load();
    DragResult r;
    const auto start = Clock::now();
    int position = -250;
    constexpr int kMoves = 120;
    for (int i = 0; i < kMoves; ++i) {
        position = -250 + 3 * i;
        const auto t0 = Clock::now();
        fader->SetPosition(position);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        r.meanMoveUs += us / kMoves;
        r.maxMoveUs = std::max(r.maxMoveUs, us);
        const auto next = start + std::chrono::microseconds(16667 * (i + 1));
        bench::Pump([&] { return Clock::now() >= next; }, {.limit = std::chrono::milliseconds(17), .tick = std::chrono::milliseconds(2)});
    }
    bench::Pump([&] { return !main->ActiveLink()->Busy(); }, {.limit = std::chrono::seconds(20)});
    r.frames = gain.count.load() - before;
    const auto p = proc.Parameters();
    r.arrived = true;
    for (int i = 0; i < group; ++i) r.arrived = r.arrived && p.Inputs[first + i].Gain == position + 280;
    main->CloseLinks();
    proc.SetLogSink({});
    return r;
}

void BM_LinkedGainDrag(benchmark::State& state) {
    EnsureApp();
    for (auto _ : state) {
        const DragResult linked = Drag(0, 4);
        const DragResult alone = Drag(4, 1);
        state.counters["frames_on_wire"] = linked.frames;
        state.counters["last_value_on_all_4"] = linked.arrived ? 1 : 0;
        state.counters["move_mean_us"] = linked.meanMoveUs;
        state.counters["move_max_us"] = linked.maxMoveUs;
        state.counters["baseline_unlinked_move_mean_us"] = alone.meanMoveUs;
        state.counters["baseline_unlinked_frames"] = alone.frames;
        state.counters["baseline_frames_without_merging"] = 120;
        state.counters["goal_max_frames"] = 2000 / 50 + 1;
        state.counters["goal_move_us"] = 16667;
    }
}
BENCHMARK(BM_LinkedGainDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
