// EQ editing on the main window (the real window definition, offscreen):
// - a 500-move drag of a band across input 1's graph, one move per millisecond (a 1 kHz mouse):
//   curve updates (recompute + repaint of the graph) per displayed frame, CPU time of the drag,
//   the longest time from a move until the frame that shows it (virtual, in ms) and the longest
//   real time one move with its timers took. Baseline, same run: the same drag with the curve
//   recomputed at every 1 ms timer run (no frame pacing). Goal: one update per displayed frame.
//   Virtual time cannot show slow drawing, so the real CPU time of the drag stands beside it, per
//   move and per displayed frame against the frame's length (goal: below it, the drag keeps up).
// - loading a whole unit into the 19 graphs as the main window holds them: the graphs of the
//   shown page draw, the others only mark themselves to draw when shown (bands, high-pass and
//   low-pass of every channel, the effect channel's bands, every overlay copy refreshed). The
//   figure names how many graphs were shown. Baseline, same run: the same calculations with no
//   graph attached (the arithmetic alone). Goal: inside the full refresh's 30 ms.
#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "eq/LMyFFTDrawPhase.h"
#include "eq/response/Plot.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/Clock.h"
#include "platform/gui/Headless.h"

using namespace kova;

namespace {

class BenchMain : public mainwindow::TfmMain {
public:
    BenchMain(platform::IClock& clock, int frameMs)
        : TfmMain(clock, mainwindow::InstanceOptions{QStringLiteral("kova-eq-bench-%1").arg(QCoreApplication::applicationPid())}),
          frame(frameMs) {}
    int DisplayFrameMillis() const override { return frame < 0 ? TfmMain::DisplayFrameMillis() : frame; }
    void SendCommand(const protocol::LCmd&, bool, bool = true) override { ++sent; }
    int frame;
    int sent = 0;
};

void Move(QWidget* w, QPoint p, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Button(QWidget* w, QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

double CpuMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

void Drag(benchmark::State& state, bool paced) {
    EnsureHeadlessApplication("kova_eq_editing_bench");
    platform::VirtualClock clock;
    // Paced: the screen's frame (17 ms at 60 Hz); unpaced: every timer run draws.
    BenchMain main(clock, paced ? -1 : 0);
    main.resize(1115, main.menuBar()->sizeHint().height() + 671);
    main.show();
    auto* page = main.FindComponentAs<TControl>("pkbMenuInA");
    page->Click();
    QApplication::processEvents();
    auto* g = main.FindComponentAs<eq::LMyFFTDrawPhase>("fftDrawInA");
    const TRect area = g->CurvePageRect();
    const int frameMs = main.TfmMain::DisplayFrameMillis();  // the screen's own frame
    constexpr int kMoves = 500;
    double updatesPerFrame = 0, maxGap = 0, maxStepMs = 0, cpuMs = 0, sentPerMove = 0;
    for (auto _ : state) {
        const QPoint start(area.Left + g->GetBlockPos(1).X, area.Top + g->GetBlockPos(1).Y);
        Button(g, QEvent::MouseButtonPress, start);
        const int updates0 = main.CurveUpdateCount;
        const int sent0 = main.sent;
        int seen = updates0;
        platform::Millis firstPending = -1;
        const double cpu0 = CpuMs();
        for (int i = 1; i <= kMoves; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // Across the band and back, up and down.
            const int dx = (i % 200) < 100 ? (i % 100) * 4 : (100 - i % 100) * 4;
            const QPoint p = start + QPoint(dx, ((i / 7) % 40) - 20);
            Move(g, p, Qt::LeftButton);
            if (firstPending < 0) firstPending = clock.now();
            clock.advance(1);
            QApplication::processEvents();
            maxStepMs = std::max(maxStepMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (main.CurveUpdateCount != seen) {
                seen = main.CurveUpdateCount;
                maxGap = std::max(maxGap, double(clock.now() - firstPending));
                firstPending = -1;
            }
        }
        Button(g, QEvent::MouseButtonRelease, start);
        // The last moves are drawn by the frame after them.
        for (int t = 0; t < 2 * frameMs && firstPending >= 0; ++t) {
            clock.advance(1);
            if (main.CurveUpdateCount != seen) {
                seen = main.CurveUpdateCount;
                maxGap = std::max(maxGap, double(clock.now() - firstPending));
                firstPending = -1;
            }
        }
        QApplication::processEvents();
        cpuMs += CpuMs() - cpu0;
        updatesPerFrame += double(main.CurveUpdateCount - updates0) / (double(kMoves) / frameMs);
        sentPerMove += double(main.sent - sent0) / kMoves;
    }
    const double n = double(state.iterations());
    state.counters["updates/frame"] = updatesPerFrame / n;
    state.counters["goal_updates/frame"] = 1;
    state.counters["cpu_ms/drag"] = cpuMs / n;
    state.counters["cpu_us/move"] = 1000.0 * cpuMs / n / kMoves;
    // CPU per displayed frame beside the frame's length: over 1.0 the drawing falls behind.
    state.counters["cpu_per_frame/frame_ms"] = (cpuMs / n / (double(kMoves) / frameMs)) / frameMs;
    state.counters["goal_cpu_per_frame/frame_ms"] = 1;
    state.counters["max_gap_ms"] = maxGap;
    state.counters["max_step_ms"] = maxStepMs;
    state.counters["commands/move"] = sentPerMove / n;
    state.SetLabel(paced ? "paced to the display frame" : "baseline: every 1 ms timer draws");
    main.CloseLinks();
}
void BM_Drag500_Baseline_EveryTimer(benchmark::State& state) { Drag(state, false); }
void BM_Drag500(benchmark::State& state) { Drag(state, true); }
BENCHMARK(BM_Drag500_Baseline_EveryTimer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Drag500)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoadUnit(benchmark::State& state, bool graphs) {
    EnsureHeadlessApplication("kova_eq_editing_bench");
    platform::VirtualClock clock;
    BenchMain main(clock, -1);
    main.resize(1115, main.menuBar()->sizeHint().height() + 671);
    main.show();
    QApplication::processEvents();
    std::array<eq::IResponseGraph*, 19> attached{};
    int shown = 0;
    for (int i = 0; i < 19; ++i) {
        if (auto* w = dynamic_cast<QWidget*>(main.CurvePlots[i]->Graph())) shown += w->isVisible();
        attached[i] = main.CurvePlots[i]->Graph();
        if (!graphs) main.CurvePlots[i]->SetGraph(nullptr);
    }
    for (auto _ : state) {
        for (int c = 0; c < 16; ++c) {
            main.UpdatePeqCurve(c);
            main.UpdateHighPassCurve(c);
            main.UpdateLowPassCurve(c);
            main.MarkCurveDirty(c);
        }
        main.UpdatePeqCurve(18);
        for (int y = 0; y < 16; ++y) main.RefreshChannelOverlays(y);
        main.GainPageDirtyMasks = {0xFF, 0xFF00};
        main.RefreshGainPageOverlays();
    }
    for (int i = 0; i < 19; ++i) main.CurvePlots[i]->SetGraph(attached[i]);
    state.counters["goal_ms"] = 30;
    state.counters["graphs_shown"] = graphs ? shown : 0;
    state.SetLabel(graphs ? "19 graphs attached, the shown ones drawn, the hidden ones marked"
                          : "baseline: calculators alone");
    main.CloseLinks();
}
void BM_LoadUnit_Baseline_NoGraphs(benchmark::State& state) { LoadUnit(state, false); }
void BM_LoadUnitIntoAllGraphs(benchmark::State& state) { LoadUnit(state, true); }
BENCHMARK(BM_LoadUnit_Baseline_NoGraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUnitIntoAllGraphs)->Unit(benchmark::kMillisecond);

}  // namespace

