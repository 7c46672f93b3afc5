// Round trips of the thread primitives: an event ping-pong between two threads, WaitAny's
// fast path, and calls handed to the GUI thread by post and send.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include "platform/core/Events.h"
#include "platform/core/GuiDispatcher.h"

using namespace kova::platform;

// One iteration: Set a ping, the other thread wakes and Sets a pong, this thread wakes.
static void BM_EventPingPong(benchmark::State& state) {
    AutoResetEvent ping, pong, stop;
    std::thread echo([&] {
        while (WaitAny({&ping, &stop}, kInfinite) == 0) pong.Set();
    });
    for (auto _ : state) {
        ping.Set();
        pong.Wait(kInfinite);
    }
    stop.Set();
    echo.join();
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

// WaitAny over (receive, transmit, stop) when one is already signalled: no blocking.
static void BM_WaitAnySignalled(benchmark::State& state) {
    AutoResetEvent rx, tx, stop;
    for (auto _ : state) {
        tx.Set();
        benchmark::DoNotOptimize(WaitAny({&rx, &tx, &stop}, 800));
    }
}
BENCHMARK(BM_WaitAnySignalled);

// A worker thread sends a call to the GUI thread and waits for it to have run.
static void BM_DispatcherSendRoundTrip(benchmark::State& state) {
    DispatchChannel channel;
    int counter = 0;
    for (auto _ : state) {
        GuiDispatcher::send(channel, [&] { ++counter; });
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_DispatcherSendRoundTrip)->UseRealTime();

// A worker posts a batch of calls and then waits (by a send) until the GUI thread ran them all;
// the figure is per posted call.
static void BM_DispatcherPostBatch(benchmark::State& state) {
    const int batch = static_cast<int>(state.range(0));
    int counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) GuiDispatcher::post([&] { ++counter; });
        GuiDispatcher::send([] {});
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_DispatcherPostBatch)->Arg(64)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The benchmarks run on a worker; this thread is the GUI thread that serves the dispatcher.
    std::thread runner([] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        GuiDispatcher::post([] { QCoreApplication::quit(); });
    });
    const int rc = app.exec();
    runner.join();
    return rc;
}
