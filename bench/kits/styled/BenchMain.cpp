// main() of the styled kit's benchmarks: an offscreen QApplication with the fonts pinned, so that
// every run measures the same text layout; or, started with --bench-child, a row's fresh-process
// child (bench/support/BenchChild.h).
#include "bench/support/BenchChild.h"
#include "platform/gui/Headless.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    PinFonts();
    if (const int child = kova::bench::RunBenchChild(argc, argv); child >= 0) return child;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
