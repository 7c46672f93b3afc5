// main() of the styled kit's benchmarks: an offscreen QApplication with the fonts pinned, so that
// every run measures the same text layout.
#include "platform/gui/Headless.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    PinFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
