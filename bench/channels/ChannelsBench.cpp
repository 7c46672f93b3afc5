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
//    move (handler, model, group faders, hand-over to the link, the shown window's repaint). Ten
//    samples, alternating with the baseline, same run: the same drag of an unlinked input; 120
//    frames (one per move, without merging); one frame per reply delay (2000 / 50 + 1). Goal: frames no more than one per reply delay (merging keeps the
//    latest), the last value everywhere, a move well inside the 16.7 ms of a 60 Hz frame.
#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include "bench/links/BenchSupport.h"
#include "channels/LProgressBar.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/Clock.h"
#include "platform/gui/Canvas.h"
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

// Frames of one command code that reach the processor.
struct CodeFrames {
    CodeFrames(sim::SimProcessor& proc, const char* hexCode) : code(hexCode) {
        proc.SetLogSink([this](const std::string& line) {
            if (line.rfind("RX ", 0) == 0 && line.size() >= 20 && line.compare(18, 2, code) == 0) count.fetch_add(1);
        });
    }
    std::string code;
    std::atomic<int> count{0};
};

struct DragResult {
    int frames = 0;
    bool arrived = false;
    double meanMoveUs = 0, maxMoveUs = 0;
};

struct DragSpec {
    QString fader;        // the dragged fader
    const char* hexCode;  // the command it sends
    int first = 0;        // its channel, the group's leader
    int group = 1;        // channels in the group
    int moves = 120;
    int intervalUs = 16667;
    std::function<int(int move)> position = [](int i) { return -250 + 3 * i; };
    QString page;         // page button pressed first, the window shown ("" hidden)
    bool guarded = false; // moves under the update guard: the fader alone, no handler work
    // True when the processor holds position p on every channel of the group.
    std::function<bool(const protocol::ParameterBlock&, int channel, int p)> holds;
};

// A drag against the simulator over TCP whose every reply comes 50 ms late. A move is timed
// from the fader's new position until its window has repainted.
DragResult Drag(const DragSpec& spec) {
    sim::SimProcessor proc;
    CodeFrames frames(proc, spec.hexCode);
    sim::SimTcpServer server(proc);
    if (!server.Start("127.0.0.1", 0)) return {};
    auto main = MakeMain();
    main->ClientSocket.SetPort(server.Port());
    main->ConnectNet();
    if (!bench::AwaitHandshake(*main) || !bench::Quieten(*main)) return {};
    // The group, on the processor too (members hold 0, the leader every bit).
    const int k = spec.first % 8;
    main->SendLinkSetting(spec.first, std::uint16_t(((1 << spec.group) - 1) << k));
    for (int i = 1; i < spec.group; ++i) main->SendLinkSetting(spec.first + i, 0);
    if (!spec.page.isEmpty()) {
        main->resize(1118, 720);
        main->show();
        if (auto* b = main->FindComponentAs<TPkBmpButton>(spec.page)) b->Click();
        QApplication::processEvents();
    }
    bench::Pump([&] { return !main->ActiveLink()->Busy(); });
    server.SetFaults({.delayMs = 50});
    auto* fader = main->FindComponentAs<TSkTrackBar>(spec.fader);
    if (!fader) return {};
    const int before = frames.count.load();
    DragResult r;
    const auto start = Clock::now();
    int position = 0;
    for (int i = 0; i < spec.moves; ++i) {
        position = spec.position(i);
        const auto t0 = Clock::now();
        main->UiUpdateGuard = spec.guarded;
        fader->SetPosition(position);
        main->UiUpdateGuard = false;
        if (!spec.page.isEmpty()) QApplication::processEvents();  // the repaint
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        r.meanMoveUs += us / spec.moves;
        r.maxMoveUs = std::max(r.maxMoveUs, us);
        const auto next = start + std::chrono::microseconds(std::int64_t(spec.intervalUs) * (i + 1));
        bench::Pump([&] { return Clock::now() >= next; },
                    {.limit = std::chrono::milliseconds(spec.intervalUs / 1000 + 1), .tick = std::chrono::milliseconds(1)});
    }
    bench::Pump([&] { return !main->ActiveLink()->Busy(); }, {.limit = std::chrono::seconds(20)});
    r.frames = frames.count.load() - before;
    const auto p = proc.Parameters();
    r.arrived = true;
    for (int i = 0; i < spec.group; ++i) r.arrived = r.arrived && spec.holds(p, spec.first + i, position);
    main->CloseLinks();
    proc.SetLogSink({});
    return r;
}

// A 2 s drag at 60 Hz of the Gain-page fader of input `first` on the shown Gain page, whose
// group holds `group` inputs.
DragResult Drag(int first, int group) {
    DragSpec spec;
    spec.fader = QStringLiteral("isGainBackupIn") + QChar('A' + first);
    spec.hexCode = "34";
    spec.first = first;
    spec.group = group;
    spec.page = "pkbMenuGain";
    spec.holds = [](const protocol::ParameterBlock& b, int c, int p) { return b.Inputs[c].Gain == p + 280; };
    return Drag(spec);
}

double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ten samples, the linked drag and the unlinked one alternating, each a process-wide fresh
// window and simulator: medians and worst cases over the samples.
void BM_LinkedGainDrag(benchmark::State& state) {
    EnsureApp();
    std::vector<double> linkedMean, aloneMean, linkedMax;
    int maxFrames = 0, aloneFrames = 0;
    bool arrived = true;
    for (auto _ : state) {
        const DragResult linked = Drag(0, 4);
        const DragResult alone = Drag(4, 1);
        linkedMean.push_back(linked.meanMoveUs);
        linkedMax.push_back(linked.maxMoveUs);
        aloneMean.push_back(alone.meanMoveUs);
        maxFrames = std::max(maxFrames, linked.frames);
        aloneFrames = std::max(aloneFrames, alone.frames);
        arrived = arrived && linked.arrived;
    }
    const double median = MedianOf(linkedMean), baseline = MedianOf(aloneMean);
    state.counters["samples"] = double(linkedMean.size());
    state.counters["frames_on_wire_max"] = maxFrames;
    state.counters["last_value_on_all_4"] = arrived ? 1 : 0;
    state.counters["move_mean_us_median"] = median;
    state.counters["move_max_us_worst"] = linkedMean.empty() ? 0 : *std::max_element(linkedMax.begin(), linkedMax.end());
    state.counters["baseline_unlinked_move_mean_us_median"] = baseline;
    state.counters["ratio_to_unlinked"] = baseline > 0 ? median / baseline : 0;
    state.counters["baseline_unlinked_frames_max"] = aloneFrames;
    state.counters["baseline_frames_without_merging"] = 120;
    state.counters["goal_max_frames"] = 2000 / 50 + 1;
    state.counters["goal_move_us"] = 16667;
    state.SetLabel(maxFrames <= 2000 / 50 + 1 && arrived && median < 16667 ? "shown Gain page | goals met"
                                                                           : "shown Gain page | goal NOT met");
}
BENCHMARK(BM_LinkedGainDrag)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

// 500 moves of output 1's threshold on the shown Comp page, one every 4 ms (2 s), there and
// back over the fader's range, outputs 1-2 linked: per move the handler, the curve redraw and the
// window's repaint; compressor frames on the wire. Baseline, same run: the same moves under the
// update guard (the fader and the repaint without the handler's work); 500 frames without
// merging. Goal: no more than one frame per reply delay (2000 / 50 + 1), the last value on both.
void BM_CompThresholdDrag(benchmark::State& state) {
    EnsureApp();
    for (auto _ : state) {
        DragSpec spec;
        spec.fader = "isCompThresholdOut1";
        spec.hexCode = "30";
        spec.first = 8;
        spec.group = 2;
        spec.moves = 500;
        spec.intervalUs = 4000;
        spec.position = [](int i) { return -180 + (i % 440 < 220 ? i % 440 : 440 - i % 440); };
        spec.page = "pkbMenuComp";
        spec.holds = [](const protocol::ParameterBlock& b, int c, int p) {
            return b.Outputs[c - 8].Compressor.Threshold == p + 180;
        };
        const DragResult drag = Drag(spec);
        DragSpec guarded = spec;
        guarded.guarded = true;
        guarded.holds = [](const protocol::ParameterBlock&, int, int) { return true; };
        const DragResult base = Drag(guarded);
        state.counters["frames_on_wire"] = drag.frames;
        state.counters["last_value_on_both"] = drag.arrived ? 1 : 0;
        state.counters["move_mean_us"] = drag.meanMoveUs;
        state.counters["move_max_us"] = drag.maxMoveUs;
        state.counters["baseline_guarded_move_mean_us"] = base.meanMoveUs;
        state.counters["baseline_frames_without_merging"] = 500;
        state.counters["goal_max_frames"] = 2000 / 50 + 1;
    }
}
BENCHMARK(BM_CompThresholdDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

// The routing lines with all 72 routes (8 inputs and the effect return to 8 outputs) on pbMatrix
// of a 1917 x 1009 window, drawn into an image. Baseline, same run: filling the same area.
void MatrixBench(benchmark::State& state, bool lines) {
    EnsureApp();
    auto main = MakeMain();
    main->resize(1917, 1009);
    main->show();
    QApplication::processEvents();
    auto* box = main->FindComponentAs<TControl>("pbMatrix");
    if (!box) return state.SkipWithError("no pbMatrix");
    QImage image(box->Width(), box->Height(), QImage::Format_RGB32);
    std::array<std::uint16_t, 8> masks;
    masks.fill(0x1FF);
    TCanvas canvas(&image);
    for (auto _ : state) {
        if (lines) {
            channels::TfmMainChannels::DrawMatrixLines(canvas, box->Width(), box->Height() - 240, masks);
        } else {
            canvas.Brush()->SetColor(TColor(0x302A26));
            canvas.FillRect(TRect(0, 0, box->Width(), box->Height()));
        }
    }
    state.counters["width"] = box->Width();
    state.counters["height"] = box->Height();
    main->CloseLinks();
}
void BM_MatrixLines72Routes(benchmark::State& state) { MatrixBench(state, true); }
void BM_MatrixAreaFillBaseline(benchmark::State& state) { MatrixBench(state, false); }
BENCHMARK(BM_MatrixLines72Routes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixAreaFillBaseline)->Unit(benchmark::kMicrosecond);
