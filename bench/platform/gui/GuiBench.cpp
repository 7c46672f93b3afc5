// Canvas drawing on a window-sized image and picture decoding.
#include "platform/gui/Canvas.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_CanvasFillLinesText(benchmark::State& state) {
    QImage img(1100, 720, QImage::Format_RGB32);
    TCanvas c(&img);
    for (auto _ : state) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(clBtnFace);
        c.FillRect(TRect(0, 0, 1100, 720));
        c.Pen()->SetColor(clNavy);
        for (int i = 0; i < 1000; ++i) {
            c.MoveTo((i * 37) % 1100, (i * 91) % 720);
            c.LineTo((i * 53 + 400) % 1100, (i * 17 + 300) % 720);
        }
        c.Brush()->SetStyle(bsClear);
        for (int i = 0; i < 100; ++i) c.TextOut((i * 97) % 1000, (i * 29) % 700, QStringLiteral("Gain -12.5dB"));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_CanvasFillLinesText)->Unit(benchmark::kMillisecond);

// A photo-like picture whose encoded size is about 64 KB.
QImage TestPhoto(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = std::sin(x * 0.05) * std::cos(y * 0.07);
            const int n = int((x * 1103515245u + y * 12345u) >> 27);
            img.setPixel(x, y, qRgb(128 + int(100 * v) + n, (x * 255) / w, (y * 255) / h));
        }
    return img;
}

QByteArray SizedFile(TImageFormat fmt) {
    // Grow the picture until its file is at least 64 KB.
    for (int side = 64;; side += 16) {
        const QByteArray b = EncodeImage(TestPhoto(side, side * 3 / 4), fmt, 85);
        if (b.size() >= 64 * 1024) return b;
    }
}

void BM_DecodePng64K(benchmark::State& state) {
    const QByteArray bytes = SizedFile(TImageFormat::Png);
    const QImage img = DecodePng(bytes);
    state.SetLabel(std::to_string(bytes.size()) + " bytes, " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
    for (auto _ : state) benchmark::DoNotOptimize(DecodePng(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DecodePng64K)->Unit(benchmark::kMicrosecond);

void BM_DecodeJpeg64K(benchmark::State& state) {
    const QByteArray bytes = SizedFile(TImageFormat::Jpeg);
    const QImage img = DecodeJpeg(bytes);
    state.SetLabel(std::to_string(bytes.size()) + " bytes, " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeJpeg(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DecodeJpeg64K)->Unit(benchmark::kMicrosecond);

}  // namespace

// Fonts need a GUI application: one is made here, offscreen with the pinned fonts, and ends before
// main returns, never from the exit handlers (where Qt's own globals may already be gone).
int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QApplication app(appArgc, appArgv);
    PinFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
