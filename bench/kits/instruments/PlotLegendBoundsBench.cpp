// Legends and long texts that reach far beyond an 800 x 600 plot, from properties files that once
// took minutes or gigabytes to draw:
// - 200 legends of 200 channels, each legend's line samples 40,000 pixel rows high;
// - 20 such legends;
// - 200 legends of 200 channels wrapped into as many columns as the setting allows
//   (WrapColDesiredCount = 2147483647);
// - 20 channels with titles of 10,000 characters in a legend font 4,096 pixels high, its columns
//   and wrap columns spaced 1E300 character widths apart (the names lie 2^25 pixels to the right);
// - the same titles wrapped at the name column's width of 1E300 character widths;
// - 50 labels of 100,000 characters.
// Each file is loaded into a new 800 x 600 plot and drawn through one output: the shown plot's
// repaint through its widget's paint, the image render, the SVG export, and the recorded picture
// (its playback onto an 800 x 600 image is timed beside it). Each row prints the output's wall and
// CPU time, the process's peak resident memory while it ran (the peak is reset before it; for the
// recorded picture, over the recording and its playback) and, for the SVG, the file's size;
// beside them the same output of the same plot made ordinary (one legend at its default settings,
// short titles in the default font, short label captions), measured in the same run. Goal: every
// output of every file under 1 s and under 256 MB. Run a row alone (--benchmark_filter) to bound
// a slow one with ulimit and timeout.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "bench/kits/instruments/ProcessFigures.h"
#include "kits/instruments/plot/IkPlot.h"

namespace {

using Clock = std::chrono::steady_clock;

using kovabench::CpuMicros;
using kovabench::ResetPeakRss;
using kovabench::StatusMb;

// A text of n characters: words of a sentence over and over.
QByteArray Words(int n) {
    static const QByteArray sentence = "The quick brown fox jumps over the lazy dog. ";
    QByteArray out;
    out.reserve(n);
    while (out.size() < n) out += sentence;
    out.truncate(n);
    return out;
}

// What a properties file holds: channels (each in its own colour, with a title of that many
// characters, or none), legends with the same lines each, labels with captions of that many
// characters.
struct PlotFile {
    int channels = 0;
    int titleChars = 0;
    int legends = 1;
    QList<QByteArray> legendLines;
    int labels = 1;
    int captionChars = 0;
};

QByteArray PropertiesText(const PlotFile& p) {
    QByteArray out = "File Type = Plot Config\r\n";
    out += "ChannelCount = " + QByteArray::number(p.channels) + "\r\nXAxisCount = 1\r\nYAxisCount = 1\r\n";
    out += "LegendCount = " + QByteArray::number(p.legends) + "\r\nLabelCount = " + QByteArray::number(p.labels) +
           "\r\nDataViewCount = 1\r\n";
    for (int i = 0; i < p.channels; ++i) {
        const QByteArray prefix = "Channel" + QByteArray::number(i) + '.';
        // Colours round the hue circle, so that each sample can be told from its neighbours.
        out += prefix + "Color = " + QByteArray::number(uint(QColor::fromHsv(i * 37 % 360, 255, 255).rgb() & 0xFFFFFF)) + "\r\n";
        if (p.titleChars > 0) out += prefix + "TitleText = " + Words(p.titleChars) + "\r\n";
    }
    for (int i = 0; i < p.legends; ++i)
        for (const QByteArray& line : p.legendLines) out += "Legend" + QByteArray::number(i) + '.' + line + "\r\n";
    for (int i = 0; i < p.labels; ++i) {
        const QByteArray caption = p.captionChars > 0 ? Words(p.captionChars) : "Label " + QByteArray::number(i);
        out += "Label" + QByteArray::number(i) + ".Caption = " + caption + "\r\n";
    }
    return out;
}

// A hostile file and the same plot made ordinary.
struct Case {
    const char* name;
    PlotFile hostile, ordinary;
};

const Case kCases[] = {
    {"legends_200x200_tall",
     {200, 0, 200, {"LineColumnHeight = 40000"}, 1, 0},
     {200, 0, 1, {}, 1, 0}},
    {"legends_20x200_tall",
     {200, 0, 20, {"LineColumnHeight = 40000"}, 1, 0},
     {200, 0, 1, {}, 1, 0}},
    {"legends_200x200_wrap_cols_max",
     {200, 0, 200, {"WrapColDesiredCount = 2147483647"}, 1, 0},
     {200, 0, 1, {}, 1, 0}},
    {"titles_10000_font_4096_far_spacing",
     {20, 10000, 1, {"Font.Height = -4096", "ColumnSpacing = 1E300", "WrapColSpacingMin = 1E300", "WrapColDesiredCount = 3"}, 1, 0},
     {20, 0, 1, {}, 1, 0}},
    {"titles_10000_font_4096_wrapped",
     {20, 10000, 1, {"Font.Height = -4096", "ChannelNameMaxWidth = 1E300", "ColumnSpacing = 1E300"}, 1, 0},
     {20, 0, 1, {}, 1, 0}},
    {"labels_50x100000",
     {1, 0, 1, {}, 50, 100000},
     {1, 0, 1, {}, 50, 0}},
};

enum Output { oScreen, oImage, oSvg, oRecorded };
const char* const kOutputNames[] = {"screen_repaint", "image_render", "svg_export", "recorded_picture"};

struct Figures {
    double wallMs = 0, cpuMs = 0, peakMb = 0, fileMb = 0, replayMs = 0;
};

// Loads the file into a new 800 x 600 plot and draws it through the output once.
Figures DrawOnce(const QString& file, Output output, const QString& svgFile) {
    TIkPlot plot;
    plot.SetBounds(0, 0, 800, 600);
    if (output == oScreen) {
        plot.show();
        QCoreApplication::processEvents();
        plot.repaint();
    }
    plot.LoadPropertiesFromFile(file);
    Figures f;
    ResetPeakRss();
    const double cpu0 = CpuMicros();
    const auto t0 = Clock::now();
    switch (output) {
        case oScreen: plot.repaint(); break;
        case oImage: benchmark::DoNotOptimize(plot.RenderImage().constBits()); break;
        case oSvg: plot.SaveImageToMetaFile(svgFile); break;
        case oRecorded: {
            // The recording is the output; its playback onto an 800 x 600 image is timed beside it.
            const TMetafile* picture = plot.GetSnapShotPicture();
            f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            f.cpuMs = (CpuMicros() - cpu0) / 1e3;
            const auto t1 = Clock::now();
            QImage image(800, 600, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            picture->Draw(painter, QRectF(0, 0, 800, 600));
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
            f.replayMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
            f.peakMb = StatusMb("VmHWM:");
            return f;
        }
    }
    f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    f.cpuMs = (CpuMicros() - cpu0) / 1e3;
    f.peakMb = StatusMb("VmHWM:");
    if (output == oSvg) f.fileMb = double(QFile(svgFile).size()) / 1e6;
    return f;
}

bool WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// arg 0: the case; arg 1: the output. One run: the hostile file, then the ordinary one.
void LegendBounds(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    const Output output = Output(state.range(1));
    QTemporaryDir dir;
    const QString hostile = dir.filePath(QStringLiteral("hostile.ini")), ordinary = dir.filePath(QStringLiteral("ordinary.ini"));
    const QByteArray hostileText = PropertiesText(c.hostile);
    if (!WriteFile(hostile, hostileText) || !WriteFile(ordinary, PropertiesText(c.ordinary))) {
        state.SkipWithError("cannot write the files");
        return;
    }
    Figures h, o;
    for (auto _ : state) {
        h = DrawOnce(hostile, output, dir.filePath(QStringLiteral("hostile.svg")));
        state.SetIterationTime(h.wallMs * 1e-3);
        o = DrawOnce(ordinary, output, dir.filePath(QStringLiteral("ordinary.svg")));
    }
    const double goalMs = 1000, goalMb = 256;
    const bool met = h.wallMs < goalMs && h.peakMb < goalMb;
    state.counters["wall_ms"] = h.wallMs;
    state.counters["cpu_ms"] = h.cpuMs;
    state.counters["peak_MB"] = h.peakMb;
    state.counters["ordinary_wall_ms"] = o.wallMs;
    state.counters["ordinary_peak_MB"] = o.peakMb;
    state.counters["properties_KB"] = double(hostileText.size()) / 1e3;
    if (output == oRecorded) {
        state.counters["replay_ms"] = h.replayMs;
        state.counters["ordinary_replay_ms"] = o.replayMs;
    }
    if (output == oSvg) {
        state.counters["svg_MB"] = h.fileMb;
        state.counters["ordinary_svg_MB"] = o.fileMb;
    }
    state.counters["goal_ms"] = goalMs;
    state.counters["goal_MB"] = goalMb;
    state.counters["goal_met"] = met;
    state.SetLabel(std::string(c.name) + ", " + kOutputNames[output] + " | baseline: the same plot made ordinary" +
                   (met ? " | goal met" : " | goal NOT met"));
}

void LegendBoundsArgs(benchmark::internal::Benchmark* b) {
    for (int c = 0; c < int(std::size(kCases)); ++c)
        for (int o = oScreen; o <= oRecorded; ++o) b->Args({c, o});
}
BENCHMARK(LegendBounds)
    ->Name("BM_LegendBounds_800x600")
    ->ArgNames({"file", "output"})
    ->Apply(LegendBoundsArgs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
