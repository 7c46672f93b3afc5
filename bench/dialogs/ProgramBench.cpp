// The program's start-up: from the entry point to the first paint of the main window, with
// every window of the program created (window definitions read; the two protocol documents are
// laid out when first shown), beside the main window alone (constructed and painted, no secondary window) measured in
// the same run, and the two document viewers alone. No goal figure is set for these: the figures
// are reported.
// ExecToFirstPaint: the real program started as a process (offscreen platform) until its main
// window's first paint, beside a plain Qt program making 2,000 widgets started the same way, ten
// runs of each alternating. Goal: the program's median <= 2x the plain program's.
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <memory>
#include <unistd.h>

#include "bench/support/ChildProcess.h"
#include "dialogs/Program.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Headless.h"

using namespace kova;

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

QString Key(int n) { return QStringLiteral("kova-bench-program-%1-%2").arg(getpid()).arg(n); }

// The main window alone: constructed (definition read, start-up run) and painted once.
double MainWindowAloneMs(int n) {
    const auto t0 = std::chrono::steady_clock::now();
    auto main = std::make_unique<mainwindow::TfmMain>(platform::RealClock::instance(), mainwindow::InstanceOptions{Key(n)});
    main->tmStartConnect.stop();
    benchmark::DoNotOptimize(RenderWidget(main.get()).constBits());
    const double ms = Ms(std::chrono::steady_clock::now() - t0);
    main->CloseLinks();
    return ms;
}

void BM_ProgramStartUpToFirstPaint(benchmark::State& state) {
    EnsureHeadlessApplication("bench_dialogs_program");
    int n = 0;
    // One warm-up run, so that neither figure carries the first reading of the definitions and
    // pictures; then the baseline and the program alternate, one of each per iteration.
    MainWindowAloneMs(++n);
    double baseline = 0, startup = 0;
    int runs = 0;
    std::size_t windows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        baseline += MainWindowAloneMs(++n);
        state.ResumeTiming();
        dialogs::ProgramOptions options;
        options.Instance.key = Key(++n);
        std::chrono::steady_clock::time_point painted;
        options.Started = [&](mainwindow::TfmMain& main) {
            main.tmStartConnect.stop();
            windows = main.CreatedWindows.size();
            QTimer::singleShot(0, [&main, &painted] {
                benchmark::DoNotOptimize(RenderWidget(&main).constBits());
                painted = std::chrono::steady_clock::now();
                QCoreApplication::exit(0);
            });
        };
        const auto t0 = std::chrono::steady_clock::now();
        dialogs::RunProgram(0, nullptr, options);
        const double ms = Ms(painted - t0);
        startup += ms;
        ++runs;
        state.SetIterationTime(ms / 1000.0);
    }
    baseline /= runs;
    startup /= runs;
    state.counters["startup_ms"] = startup;
    state.counters["baseline_main_window_alone_ms"] = baseline;
    state.counters["ratio_to_baseline"] = baseline > 0 ? startup / baseline : 0;
    state.counters["windows_created"] = double(windows);
    state.SetLabel("goal: none given (reported)");
}
BENCHMARK(BM_ProgramStartUpToFirstPaint)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The two protocol-document viewers alone: definition read and document laid out (the layout
// waits for a viewer's first showing; the program's start-up does not carry it).
void BM_DocumentViewers(benchmark::State& state) {
    EnsureHeadlessApplication("bench_dialogs_program");
    auto main = std::make_unique<mainwindow::TfmMain>(platform::RealClock::instance(), mainwindow::InstanceOptions{Key(1000)});
    main->tmStartConnect.stop();
    for (auto _ : state) {
        dialogs::TfmRs232Code zh(*main);
        dialogs::TfmRs232CodeEnglish en(*main);
        zh.EnsureDocument();  // as their first showing does
        en.EnsureDocument();
        benchmark::DoNotOptimize(zh.RTFLabel->Height() + en.RTFLabel->Height());
    }
    main->CloseLinks();
    state.SetLabel("goal: none given (reported)");
}
BENCHMARK(BM_DocumentViewers)->Iterations(5)->Unit(benchmark::kMillisecond);

// Exec to first paint of one probe run; -1 when it did not paint.
double ExecToPaintMs(const char* mode) {
    bench::ChildProcess child(KOVA_STARTUP_PROBE, {mode, "--exit-after-paint"});
    return child.Running() ? child.AwaitLine("painted") : -1;
}

double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ExecToFirstPaint(benchmark::State& state) {
    std::vector<double> program, plain, ratios;
    bool programFirst = false;
    // One untimed run of each, so that neither carries the first load of the libraries from disk.
    ExecToPaintMs("plain");
    ExecToPaintMs("editor");
    for (auto _ : state) {
        programFirst = !programFirst;
        double a = 0, b = 0;
        if (programFirst) {
            a = ExecToPaintMs("editor");
            b = ExecToPaintMs("plain");
        } else {
            b = ExecToPaintMs("plain");
            a = ExecToPaintMs("editor");
        }
        if (a < 0 || b < 0) return state.SkipWithError("a probe did not paint");
        program.push_back(a);
        plain.push_back(b);
        ratios.push_back(a / b);
        state.SetIterationTime(a / 1000.0);
    }
    constexpr double kGoal = 2.0;
    const double ratio = MedianOf(program) / MedianOf(plain);
    state.counters["program_ms_median"] = MedianOf(program);
    state.counters["plain_ms_median"] = MedianOf(plain);
    state.counters["ratio"] = ratio;
    state.counters["ratio_per_pair_median"] = MedianOf(ratios);
    state.counters["goal_ratio"] = kGoal;
    state.SetLabel(ratio <= kGoal ? "anchor: plain Qt program, 2,000 widgets | goal met"
                                  : "anchor: plain Qt program, 2,000 widgets | goal NOT met");
}
BENCHMARK(BM_ExecToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

