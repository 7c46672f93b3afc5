// The main window: start-up (construction, reading fmMain.kdf, FormCreate, first render) beside
// a plain Qt window of 2,000 label and button children made in the same run; the definition
// read alone; 1,000 case-insensitive lookups of composed names beside a linear scan; one stretch
// pass without and with the repaint; a level meter's unchanged and changed positions; page
// switches, the first switch to an input page beside a later one.
// Goals: start-up <= 4 x the plain window; 1,000 lookups < 0.2 ms; a stretch pass without paint
// < 2 ms. The start-up's RSS figure is this benchmark process's (reported, no goal).
// RealProgramOnline: the real program started as a process (offscreen platform) and connected to
// the simulated processor over TCP: its resident memory once online and painted beside a plain Qt
// program of 2,000 widgets started the same way and read by the same rule, median of five
// processes each (goal <= 2x), and its CPU over 20 s online with the level poll running (goal
// < 2 % of one core).
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/support/ChildProcess.h"
#include "bench/support/PlainWindow.h"
#include "channels/LProgressBar.h"
#include "mainwindow/HandlerStubs.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/StretchLayout.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/Clock.h"
#include "platform/gui/Headless.h"
#include "platform/gui/WindowDefinition.h"
#include "protocol/ParameterBlock.h"
#ifdef KOVA_STARTUP_PROBE
#include "simulator/SimTcpServer.h"
#endif

using namespace kova::mainwindow;

namespace {

void EnsureApp() {
    EnsureHeadlessApplication("bench_mainwindow");
    static const bool registered = [] {
        design::RegisterDesignClasses();
        return true;
    }();
    (void)registered;
}

double RssMb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, rss = 0;
    f >> pages >> rss;
    return double(rss) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The baseline: a plain Qt window with 2,000 label and button children, shown and rendered.
double PlainWindowMs() {
    const auto t0 = std::chrono::steady_clock::now();
    {
        QWidget w;
        kova::bench::MakePlainWindow(w);
        RenderWidget(&w);
    }
    return Ms(std::chrono::steady_clock::now() - t0);
}

QString Key() { return QStringLiteral("kova-bench-%1").arg(getpid()); }

// Each iteration builds the plain window (untimed) and then the main window, so that a change
// in the machine's load falls on both; the first iteration of each is the cold one, as at a real
// start.
void BM_MainWindowStartUp(benchmark::State& state) {
    EnsureApp();
    double baseline = 0, startUp = 0, rss = 0, firstBaseline = 0, first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double plain = PlainWindowMs();
        baseline += plain;
        if (firstBaseline == 0) firstBaseline = plain;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        {
            auto main = std::make_unique<TfmMain>(kova::platform::RealClock::instance(), InstanceOptions{Key()});
            benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
            rss = RssMb();
            main->CloseLinks();
        }
        const double ms = Ms(std::chrono::steady_clock::now() - t0);
        startUp += ms;
        if (first == 0) first = ms;
    }
    const double n = double(state.iterations());
    state.counters["baseline_plain_ms"] = baseline / n;
    state.counters["times_baseline"] = startUp / baseline;
    // The first (cold) iteration on its own.
    state.counters["first_ms"] = first;
    state.counters["first_baseline_ms"] = firstBaseline;
    state.counters["goal_times_baseline"] = 4;
    state.counters["bench_process_rss_mb_after_paint"] = rss;
}
BENCHMARK(BM_MainWindowStartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

// The root of a definition read on its own: every bound handler is a no-op.
class ReadRoot : public design::TfmMain {
public:
    ReadRoot() {
        static std::vector<std::pair<QString, int>> bound = [] {
            std::vector<std::pair<QString, int>> b;
            design::BuildMainForm(&b);
            return b;
        }();
        for (const auto& [name, type] : bound) AddHandler(name, NoOpEvent(type, name));
    }
};

void BM_ReadDefinitionAlone(benchmark::State& state) {
    EnsureApp();
    QFile f(ResourceRoot() + "/forms/fmMain.kdf");
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    { ReadRoot warm; }  // the handler list comes from building the design once, not timed
    for (auto _ : state) {
        ReadRoot root;
        ReadComponentFromText(&root, text, "fmMain.kdf");
        benchmark::DoNotOptimize(root.ComponentCount());
    }
}
BENCHMARK(BM_ReadDefinitionAlone)->Unit(benchmark::kMillisecond);

QStringList ComposedNames() {
    QStringList names;
    const char* prefixes[] = {"pkbMuteBackup", "isGainBackup", "cvdGainBackup", "pbLevelBackup", "lbMatrixChName",
                              "pkbPhaseBackup", "isDelay", "cvdDelay"};
    for (int i = 0; names.size() < 1000; ++i) {
        const int c = i % 16;
        QString s = QString::fromLatin1(prefixes[(i / 16) % 8]) +
                    (c < 8 ? QStringLiteral("In") + QChar('A' + c) : QStringLiteral("Out%1").arg(c - 7));
        names << ((i % 2) ? s.toUpper() : s.toLower());
    }
    return names;
}

void BM_ThousandLookups(benchmark::State& state) {
    EnsureApp();
    auto form = design::BuildMainForm();
    const QStringList names = ComposedNames();
    // Baseline in the same run: a linear scan comparing names without case, as before the index.
    const auto t0 = std::chrono::steady_clock::now();
    int found = 0;
    for (const QString& n : names)
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i)->Name().compare(n, Qt::CaseInsensitive) == 0) {
                ++found;
                break;
            }
    const double scanMs = Ms(std::chrono::steady_clock::now() - t0);
    for (auto _ : state)
        for (const QString& n : names) benchmark::DoNotOptimize(form->FindComponent(n));
    state.counters["baseline_linear_scan_ms"] = scanMs;
    state.counters["goal_ms"] = 0.2;
    state.counters["found"] = found;
}
BENCHMARK(BM_ThousandLookups)->Unit(benchmark::kMicrosecond);

void BM_StretchPassNoPaint(benchmark::State& state) {
    EnsureApp();
    auto form = design::BuildMainForm();
    bool big = false;
    for (auto _ : state) {
        big = !big;
        ApplyPlacements(form.get(), big ? StretchPlacements(1009 - 671, 1917 - 1115) : StretchPlacements(0, 0));
        PlaceDelayMarkers(form.get());
    }
    state.counters["goal_ms"] = 2;
}
BENCHMARK(BM_StretchPassNoPaint)->Unit(benchmark::kMillisecond);

void BM_StretchPassWithRepaint(benchmark::State& state) {
    EnsureApp();
    auto main = std::make_unique<TfmMain>(kova::platform::RealClock::instance(), InstanceOptions{Key()});
    const int bar = main->menuBar()->sizeHint().height();
    bool big = false;
    for (auto _ : state) {
        big = !big;
        main->resize(big ? 1917 : 1115, bar + (big ? 1009 : 671));
        main->FormResize();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
    }
    main->CloseLinks();
}
BENCHMARK(BM_StretchPassWithRepaint)->Unit(benchmark::kMillisecond);

// Counts the pixels a meter repaints.
class PaintCounter : public QObject {
public:
    long pixels = 0;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += long(r.width()) * r.height();
        }
        return false;
    }
};

void MeterBench(benchmark::State& state, bool change) {
    EnsureApp();
    QWidget host;
    host.resize(60, 160);
    kova::channels::LProgressBar bar(nullptr, &host);
    bar.SetFirstNum(1);
    bar.SetSecondNum(2);
    bar.SetThirdNum(6);
    bar.SetMax(9);
    host.show();
    QApplication::processEvents();
    PaintCounter counter;
    bar.installEventFilter(&counter);
    int pos = 0;
    for (auto _ : state) {
        pos = change ? (pos == 0 ? 9 : 0) : 4;
        bar.SetPosition(pos);
        QApplication::processEvents();
    }
    state.counters["painted_px/iter"] = double(counter.pixels) / double(state.iterations());
    state.counters["paints/iter"] = double(counter.paints) / double(state.iterations());
    state.counters["whole_bar_px"] = bar.width() * bar.height();
}
void BM_MeterUnchangedPosition(benchmark::State& state) { MeterBench(state, false); }
void BM_MeterChange0To9(benchmark::State& state) { MeterBench(state, true); }
BENCHMARK(BM_MeterUnchangedPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterChange0To9)->Unit(benchmark::kMicrosecond);

// The window counting the curve recomputes and the graphs that paint.
class CountingMain : public TfmMain {
public:
    CountingMain() : TfmMain(kova::platform::RealClock::instance(), InstanceOptions{Key()}) {}
    void UpdatePeqCurve(int g) override {
        ++curves;
        TfmMain::UpdatePeqCurve(g);
    }
    void UpdateHighPassCurve(int g) override {
        ++curves;
        TfmMain::UpdateHighPassCurve(g);
    }
    void UpdateLowPassCurve(int g) override {
        ++curves;
        TfmMain::UpdateLowPassCurve(g);
    }
    long curves = 0;
};

// Paints of the 19 response graphs.
class GraphPaints : public QObject {
public:
    explicit GraphPaints(TfmMain& main) {
        for (const QString& n : {QStringLiteral("fftDrawEff"), QStringLiteral("fftDrawGainIn"), QStringLiteral("fftDrawGainOut")})
            if (auto* g = main.FindComponentAs<TControl>(n)) g->installEventFilter(this);
        for (int c = 0; c < 16; ++c) {
            const QString n = c < 8 ? QStringLiteral("fftDrawIn") + QChar('A' + c) : QStringLiteral("fftDrawOut%1").arg(c - 7);
            if (auto* g = main.FindComponentAs<TControl>(n)) g->installEventFilter(this);
        }
    }
    long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void RandomiseModel(kova::protocol::ParameterBlock& p) {
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (auto& in : p.Inputs) {
        in.Gain = std::uint16_t(next(401));
        in.Gate = {std::uint16_t(next(999)), std::uint16_t(next(3000)), std::uint16_t(next(221))};
        in.Preamp = std::uint8_t(next(52));
        in.FeedbackLevel = std::uint16_t(next(5));
        for (auto& b : in.PeqBands) b = {std::int16_t(next(241)), std::int16_t(next(301)), std::uint8_t(next(101)), std::uint8_t(next(7))};
        in.HighPass = {std::uint16_t(next(21)), std::uint16_t(next(301))};
        in.LowPass = {std::uint16_t(next(21)), std::uint16_t(next(301))};
    }
    for (auto& out : p.Outputs) {
        out.Gain = std::uint16_t(next(401));
        out.Delay = std::uint16_t(next(32641));
        out.SourceMask = std::uint16_t(next(512));
        out.Compressor = {std::uint16_t(next(16)), std::uint16_t(next(999)), std::uint16_t(next(3000)), std::uint16_t(next(221))};
        for (auto& b : out.PeqBands) b = {std::int16_t(next(241)), std::int16_t(next(301)), std::uint8_t(next(101)), std::uint8_t(next(7))};
    }
    p.Effect.SourceMask = std::uint8_t(next(256));
}

// The full refresh on the shown window, with what follows it up to the next paint. Baseline: one
// render of the same window in the same run.
void RefreshBench(benchmark::State& state, bool randomised) {
    EnsureApp();
    CountingMain main;
    main.resize(1115, main.menuBar()->sizeHint().height() + 671);
    main.show();
    QApplication::processEvents();
    // The randomised run alternates between a random and the factory model, so that every
    // refresh moves the controls.
    const kova::protocol::ParameterBlock factory = main.UnitControl->Params;
    kova::protocol::ParameterBlock random = factory;
    RandomiseModel(random);
    bool flip = false;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(RenderWidget(&main).constBits());
    const double renderMs = Ms(std::chrono::steady_clock::now() - t0) / 5;
    GraphPaints paints(main);
    main.curves = 0;
    for (auto _ : state) {
        if (randomised) {
            flip = !flip;
            main.UnitControl->Params = flip ? random : factory;
        }
        main.RefreshAllControls();
        QApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["baseline_render_ms"] = renderMs;
    state.counters["goal_ms"] = 30;
    state.counters["curve_recomputes/refresh"] = double(main.curves) / n;
    state.counters["graphs_painted/refresh"] = double(paints.paints) / n;
    main.CloseLinks();
}
void BM_RefreshAllFactoryModel(benchmark::State& state) { RefreshBench(state, false); }
void BM_RefreshAllRandomModel(benchmark::State& state) { RefreshBench(state, true); }
BENCHMARK(BM_RefreshAllFactoryModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAllRandomModel)->Unit(benchmark::kMillisecond);

// A page switch through all 22 pages, each including the render of the new page. Baseline: the
// render of the same page without a switch.
void BM_PageSwitchWithPaint(benchmark::State& state) {
    EnsureApp();
    TfmMain main(kova::platform::RealClock::instance(), InstanceOptions{Key()});
    main.resize(1115, main.menuBar()->sizeHint().height() + 671);
    main.show();
    QApplication::processEvents();
    std::vector<TPkBmpButton*> buttons;
    for (int c = 0; c < 8; ++c) buttons.push_back(main.FindComponentAs<TPkBmpButton>(QStringLiteral("pkbMenuIn") + QChar('A' + c)));
    for (int c = 0; c < 8; ++c) buttons.push_back(main.FindComponentAs<TPkBmpButton>(QStringLiteral("pkbMenuOut%1").arg(c + 1)));
    for (const char* n : {"pkbMenuComp", "pkbMenuDelay", "pkbMenuEff", "pkbMenuMatrix", "pkbMenuGate", "pkbMenuGain"})
        buttons.push_back(main.FindComponentAs<TPkBmpButton>(n));
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(RenderWidget(&main).constBits());
    const double renderMs = Ms(std::chrono::steady_clock::now() - t0) / 5;
    std::size_t next = 0;
    for (auto _ : state) {
        buttons[next]->Click();
        buttons[next]->SetDown(true);
        next = (next + 1) % buttons.size();
        benchmark::DoNotOptimize(RenderWidget(&main).constBits());
    }
    state.counters["baseline_render_only_ms"] = renderMs;
    main.CloseLinks();
}
BENCHMARK(BM_PageSwitchWithPaint)->Unit(benchmark::kMillisecond);

// The first switch to an input page after start-up, with its render: the eight input band tables
// make their row controls then. Baseline: the same switch once the rows exist (Gain, then In1
// again) in the same window.
void BM_FirstInputPageSwitch(benchmark::State& state) {
    EnsureApp();
    double warm = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto main = std::make_unique<TfmMain>(kova::platform::RealClock::instance(), InstanceOptions{Key()});
        main->resize(1115, main->menuBar()->sizeHint().height() + 671);
        main->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
        auto* in1 = main->FindComponentAs<TPkBmpButton>("pkbMenuInA");
        auto* gain = main->FindComponentAs<TPkBmpButton>("pkbMenuGain");
        state.ResumeTiming();
        in1->Click();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
        state.PauseTiming();
        gain->Click();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
        const auto t0 = std::chrono::steady_clock::now();
        in1->Click();
        benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
        warm += Ms(std::chrono::steady_clock::now() - t0);
        main->CloseLinks();
        main.reset();
        state.ResumeTiming();
    }
    state.counters["baseline_switch_with_rows_ms"] = warm / double(state.iterations());
}
BENCHMARK(BM_FirstInputPageSwitch)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef KOVA_STARTUP_PROBE
// Both programs are read by one rule: once every visible control of the main window has painted
// (the editor also online) and the event loop has run on for half a second ("settled"). Five
// processes of each, alternating, and the medians compared; the idle CPU is the last editor's.
void BM_RealProgramOnline(benchmark::State& state) {
    kova::sim::SimProcessor proc;
    kova::sim::SimTcpServer server(proc);
    if (!server.Start("127.0.0.1", 0)) return state.SkipWithError("no simulated processor");
    constexpr double kRssGoal = 2.0, kIdleGoalPercent = 2.0;
    constexpr int kProcesses = 5;
    double programRss = 0, plainRss = 0, idlePercent = 0;
    std::vector<double> programSamples, plainSamples;
    std::string painted;
    for (auto _ : state) {
        for (int i = 0; i < kProcesses; ++i) {
            {
                kova::bench::ChildProcess plain(KOVA_STARTUP_PROBE, {"plain"});
                const std::string settled = plain.AwaitPrefix("settled ");
                if (settled.empty()) return state.SkipWithError("the plain program did not settle");
                plainSamples.push_back(plain.RssMiB());
                painted += " plain " + settled;
            }
            kova::bench::ChildProcess program(KOVA_STARTUP_PROBE, {"editor", "--connect", std::to_string(server.Port())});
            const std::string settled = program.AwaitPrefix("settled ");
            if (settled.empty()) return state.SkipWithError("the program did not come online and settle");
            programSamples.push_back(program.RssMiB());
            painted += " editor " + settled;
            if (i + 1 < kProcesses) continue;
            const double cpu0 = program.CpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(20));
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            idlePercent = 100.0 * (program.CpuSeconds() - cpu0) / wall;
            state.SetIterationTime(wall);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    programRss = median(programSamples);
    plainRss = median(plainSamples);
    const double ratio = plainRss > 0 ? programRss / plainRss : 0;
    std::printf("RealProgramOnline: RSS once painted and settled (controls painted/visible:%s)\n", painted.c_str());
    std::printf("  program MiB:");
    for (double v : programSamples) std::printf(" %.1f", v);
    std::printf("  median %.1f\n  plain 2,000-widget program MiB (baseline):", programRss);
    for (double v : plainSamples) std::printf(" %.1f", v);
    std::printf("  median %.1f\n  ratio %.2f, goal <= %.1f: %s; idle CPU %.2f %%, goal < %.1f %%: %s\n", plainRss, ratio,
                kRssGoal, ratio <= kRssGoal ? "met" : "NOT met", idlePercent, kIdleGoalPercent,
                idlePercent < kIdleGoalPercent ? "met" : "NOT met");
    std::fflush(stdout);
    state.counters["rss_mib_online"] = programRss;
    state.counters["plain_rss_mib"] = plainRss;
    state.counters["rss_ratio"] = ratio;
    state.counters["goal_rss_ratio"] = kRssGoal;
    state.counters["idle_cpu_percent"] = idlePercent;
    state.counters["goal_idle_cpu_percent"] = kIdleGoalPercent;
    state.SetLabel(std::string("RSS ") + (ratio <= kRssGoal ? "goal met" : "goal NOT met") + ", idle CPU " +
                   (idlePercent < kIdleGoalPercent ? "goal met" : "goal NOT met"));
}
BENCHMARK(BM_RealProgramOnline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
