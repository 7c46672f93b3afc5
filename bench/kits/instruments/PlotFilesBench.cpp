// The plot's data file, text form, of 100,000 points (2 channels x 50,000), each step beside a
// baseline measured in the same run and the goal:
// - writing the file (SaveDataToFile) against a plain loop that formats the same numbers with
//   std::to_chars (15 significant digits, as the file has them), puts them in the same lines and
//   writes the bytes to a file;
// - reading it into an empty plot (LoadDataFromFile, points added to the channels) against a plain
//   loop that reads the same file and converts every field with std::from_chars into an array.
// - reading a valid file of about 200 MB (3.6 million rows, channels keeping their newest points
//   in a ring) against a from_chars loop that reads it in pieces into a ring of the same size: a valid file is never refused for its size, and its
//   read stays within the goal at that size too.
// - a translation file of 50,000 and of 200,000 lines loaded into a plot, beside the same bytes
//   read and cut at their tabs into pairs of strings by a plain loop; time per line, and in the
//   200,000-line row the time per line against the 50,000-line file's (goal: at most 1.5 times:
//   the load is linear). Two rows each: "load", the best of five reloads into one plot in this
//   process (warm: the heap and the kit already used), and "first_load", the first load of a
//   fresh process (the median of seven processes, each beside a fresh process's plain read and
//   cut), which is what a program that loads one file meets; the goal is held on both;
// - an annotations file of one text annotation of 10 MB (one line): its load into a new plot,
//   beside the same bytes read and decoded (goal: at most 4 times that), and the plot's first
//   paint, beside the plot without it (goal: under one second). Each of these rows also prints
//   the process's peak resident memory (run a row alone with --benchmark_filter to read its own).
// Goal of the data file rows: at most twice the baseline (ratio <= 2); their figure and baseline
// are timed in turns after the benchmark's own loop, the fastest of 15 runs each (one run for the
// large file, whose time is mostly the disk's). goal_met is 1 when a row's goal holds, and the
// row's label gives the figure, the baseline, the goal and the verdict.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/kits/instruments/ProcessFigures.h"
#include "bench/support/BenchChild.h"
#include "bench/support/ChildProcess.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"

namespace {

constexpr int kChannels = 2;
constexpr int kPointsPerChannel = 50000;

double XOf(int i) { return 0.001 * i + 40000.25; }
double YOf(int c, int i) { return std::sin(0.001 * i + c) * 123.456789 + c; }

std::unique_ptr<TIkPlot> MakePlot(bool withData) {
    auto plot = std::make_unique<TIkPlot>();
    while (plot->ChannelCount() < kChannels) plot->AddChannel();
    plot->DisableAllTracking();
    if (withData)
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kPointsPerChannel; ++i) plot->GetChannel(c)->AddXY(XOf(i), YOf(c, i));
    return plot;
}

// The CPU time of the calling thread, in microseconds.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The CPU time the last Micros call took: on a loaded machine the wall time swings with the
// scheduler, the thread's CPU time much less; both are reported.
double gLastCpuMicros = 0;

template <class Fn>
double Micros(Fn fn) {
    const double c0 = ThreadCpuMicros();
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    gLastCpuMicros = ThreadCpuMicros() - c0;
    return wall;
}

// The figure and the baseline timed in turns, 15 times each, the fastest run of each kept: on a
// shared machine the fastest run is the one least disturbed, for both alike.
template <class Figure, class Baseline>
void Report(benchmark::State& state, const char* name, Figure figure, Baseline baseline, int runs = 15,
            double points = kChannels * kPointsPerChannel) {
    double best = 1e300, bestBaseline = 1e300, bestCpu = 1e300, bestBaselineCpu = 1e300;
    for (int i = 0; i < runs; ++i) {
        best = std::min(best, figure());
        bestCpu = std::min(bestCpu, gLastCpuMicros);
        bestBaseline = std::min(bestBaseline, Micros(baseline));
        bestBaselineCpu = std::min(bestBaselineCpu, gLastCpuMicros);
    }
    constexpr double kGoalRatio = 2;
    const double ratio = best / bestBaseline;
    state.counters["figure_us"] = best;
    state.counters["baseline_us"] = bestBaseline;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["goal_met"] = ratio <= kGoalRatio;
    state.counters["points"] = points;
    state.counters["cpu_ratio"] = bestCpu / bestBaselineCpu;
    state.SetLabel(QStringLiteral("%1: %2 us, baseline %3 us, ratio %4 (CPU time %5 / %6 us, ratio %7), goal <= %8: %9")
                       .arg(QLatin1String(name))
                       .arg(best, 0, 'f', 0)
                       .arg(bestBaseline, 0, 'f', 0)
                       .arg(ratio, 0, 'f', 2)
                       .arg(bestCpu, 0, 'f', 0)
                       .arg(bestBaselineCpu, 0, 'f', 0)
                       .arg(bestCpu / bestBaselineCpu, 0, 'f', 2)
                       .arg(kGoalRatio)
                       .arg(QLatin1String(ratio <= kGoalRatio ? "met" : "NOT MET"))
                       .toStdString());
}

// One row of the baseline writers: X and Y of each channel, tab-separated, CR LF, by to_chars.
void AppendPlainRow(std::string& out, int i) {
    char buf[40];
    for (int c = 0; c < kChannels; ++c) {
        if (c > 0) out += '\t';
        out.append(buf, std::to_chars(buf, buf + sizeof buf, XOf(i), std::chars_format::general, 15).ptr);
        out += '\t';
        out.append(buf, std::to_chars(buf, buf + sizeof buf, YOf(c, i), std::chars_format::general, 15).ptr);
    }
    out += "\r\n";
}

// The baseline writer: the same rows as the plot writes, built whole, then written at once.
void PlainWrite(const std::string& path) {
    std::string out;
    out.reserve(size_t(kPointsPerChannel) * kChannels * 40);
    out += "A(X)\tA(Y)\tB(X)\tB(Y)\r\n";
    for (int i = 0; i < kPointsPerChannel; ++i) {
        AppendPlainRow(out, i);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// The baseline reader: the whole file, every field after the header line through from_chars.
void PlainRead(const std::string& path, std::vector<double>& values) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::string bytes(size_t(std::ftell(f)), '\0');
    std::fseek(f, 0, SEEK_SET);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    values.clear();
    const char* p = bytes.data() + bytes.find('\n') + 1;
    const char* end = bytes.data() + bytes.size();
    while (p < end) {
        double v = 0;
        p = std::from_chars(p, end, v).ptr;
        values.push_back(v);
        while (p < end && (*p == '\t' || *p == '\r' || *p == '\n')) ++p;
    }
}

void DataFileWrite(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plot.txt"));
    auto plot = MakePlot(true);
    for (auto _ : state) plot->SaveDataToFile(file);
    const std::string plain = dir.filePath(QStringLiteral("plain.txt")).toStdString();
    Report(state, "write_text_100k", [&] { return Micros([&] { plot->SaveDataToFile(file); }); }, [&] { PlainWrite(plain); });
}
BENCHMARK(DataFileWrite)->Name("BM_PlotDataFile/write_text_100k")->Unit(benchmark::kMicrosecond);

void DataFileRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plot.txt"));
    MakePlot(true)->SaveDataToFile(file);
    auto plot = MakePlot(false);
    // Only the load is timed: clearing the channels between runs is not part of it.
    auto loadMicros = [&] {
        plot->ClearAllData();
        return Micros([&] { plot->LoadDataFromFile(file); });
    };
    for (auto _ : state) state.SetIterationTime(loadMicros() / 1e6);
    if (plot->GetChannel(1)->Count() != kPointsPerChannel) state.SkipWithError("points lost");
    std::vector<double> values;
    values.reserve(size_t(kChannels) * kPointsPerChannel * 2);
    const std::string path = file.toStdString();
    Report(state, "read_text_100k", loadMicros, [&] { PlainRead(path, values); });
    if (values.size() != size_t(kChannels) * kPointsPerChannel * 2) state.SkipWithError("baseline lost values");
}
BENCHMARK(DataFileRead)->Name("BM_PlotDataFile/read_text_100k")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The baseline writer's rows for rows rows (about 41 bytes each).
void PlainWriteRows(const std::string& path, int rows) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::string out = "A(X)\tA(Y)\tB(X)\tB(Y)\r\n";
    for (int i = 0; i < rows; ++i) {
        AppendPlainRow(out, i);
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// The baseline reader of the large file, fair to a load that reads in pieces and keeps the
// newest points in a ring: the file in pieces of 1 MiB, every field after the header line through
// from_chars into a ring of the same size; gives how many values it read.
size_t PlainReadPieces(const std::string& path, std::vector<double>& ring) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<char> buf;
    size_t have = 0, count = 0;
    bool header = true;
    for (;;) {
        buf.resize(have + (1 << 20));
        const size_t got = std::fread(buf.data() + have, 1, (1 << 20), f);
        have += got;
        const bool last = got == 0;
        const char* p = buf.data();
        const char* end = buf.data() + have;
        if (!last) {
            while (end > p && end[-1] != '\n') --end;  // whole lines only
        }
        if (header) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) break;
            p = nl + 1;
            header = false;
        }
        while (p < end) {
            double v = 0;
            p = std::from_chars(p, end, v).ptr;
            ring[count++ % ring.size()] = v;
            while (p < end && (*p == '\t' || *p == '\r' || *p == '\n')) ++p;
        }
        const size_t rest = size_t(buf.data() + have - end);
        std::memmove(buf.data(), end, rest);
        have = rest;
        if (last) break;
    }
    std::fclose(f);
    return count;
}

void DataFileReadLarge(benchmark::State& state) {
    constexpr int kRows = 3'600'000;
    constexpr int kRing = 100'000;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("large.txt")).toStdString();
    PlainWriteRows(path, kRows);
    auto plot = MakePlot(false);
    for (int c = 0; c < kChannels; ++c) plot->GetChannel(c)->SetRingBufferSize(kRing);
    auto loadMicros = [&] {
        plot->ClearAllData();
        return Micros([&] { plot->LoadDataFromFile(QString::fromStdString(path)); });
    };
    for (auto _ : state) state.SetIterationTime(loadMicros() / 1e6);
    if (plot->GetChannel(1)->Count() != kRing || std::abs(plot->GetChannel(1)->XLast() - XOf(kRows - 1)) > 1e-6)
        state.SkipWithError(QStringLiteral("the large file did not load in full: %1 points, last X %2")
                                .arg(plot->GetChannel(1)->Count())
                                .arg(plot->GetChannel(1)->XLast(), 0, 'f', 6)
                                .toStdString()
                                .c_str());
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(path)).size()) / 1e6;
    std::vector<double> ring(size_t(kRing) * kChannels * 2);
    size_t values = 0;
    Report(state, "read_text_200MB", loadMicros, [&] { values = PlainReadPieces(path, ring); }, 1,
           double(kRows) * kChannels);
    if (values != size_t(kRows) * kChannels * 2) state.SkipWithError("baseline lost values");
}
BENCHMARK(DataFileReadLarge)
    ->Name("BM_PlotDataFile/read_text_200MB")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// ---- translation files and a long text

namespace {

// The process's peak resident memory so far, in MB (run a row alone to read its own).
double PeakRssMb() { return kovabench::StatusMb("VmHWM:"); }

// A translation file of n lines, as the kit writes one.
void WriteTranslations(const QString& file, int n) {
    QByteArray bytes;
    for (int i = 0; i < n; ++i) bytes += "Original text " + QByteArray::number(i) + "\tReplacement text " + QByteArray::number(i) + "\r\n";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The baseline of a translation load: the same bytes read and each line cut at its tab into two
// strings, by a plain loop; gives the number of pairs.
size_t PlainTranslations(const QString& file, std::vector<std::pair<QString, QString>>& pairs) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    pairs.clear();
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0) end = bytes.size();
        const qsizetype stop = end > from && bytes[end - 1] == '\r' ? end - 1 : end;
        const qsizetype tab = bytes.indexOf('\t', from);
        pairs.emplace_back(QString::fromLatin1(bytes.constData() + from, tab - from),
                           QString::fromLatin1(bytes.constData() + tab + 1, stop - tab - 1));
        from = end + 1;
    }
    return pairs.size();
}

// Times a translation file of lines lines loaded into a plot (the list it replaces is cleared
// before, untimed), the fastest of runs; the CPU time of that run in cpuMicros.
double TranslationLoadMicros(TIkPlot& plot, const QString& file, int runs, double& cpuMicros) {
    double best = 1e300;
    cpuMicros = 1e300;
    for (int i = 0; i < runs; ++i) {
        plot.RemoveAllTranslations();
        best = std::min(best, Micros([&] { plot.LoadTranslationsFromFile(file); }));
        cpuMicros = std::min(cpuMicros, gLastCpuMicros);
    }
    return best;
}

// A translation file of lines lines and one of 50,000 lines, in a folder of their own.
struct TranslationFiles {
    explicit TranslationFiles(int lines) {
        WriteTranslations(file, lines);
        WriteTranslations(shortFile, 50000);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.txt")), shortFile = dir.filePath(QStringLiteral("s.txt"));
};

// A time in microseconds: wall and CPU.
struct Timed {
    double wallUs = 0, cpuUs = 0;
};

// The counters and the label of a translation row: the load of lines lines, the plain read and cut
// of the same bytes (the baseline), and the load of the 50,000-line file, each timed the same way.
// The goal: a line of the file costs at most 1.5 times a line of the 50,000-line file (CPU time),
// so that the load is linear.
void ReportTranslations(benchmark::State& state, const QString& what, int lines, Timed load, Timed baseline,
                        Timed shortLoad) {
    const double perLine = load.cpuUs / lines, shortPerLine = shortLoad.cpuUs / 50000;
    const double linearity = perLine / shortPerLine;
    constexpr double kGoal = 1.5;
    state.counters["figure_us"] = load.wallUs;
    state.counters["cpu_us"] = load.cpuUs;
    state.counters["baseline_us"] = baseline.wallUs;
    state.counters["baseline_cpu_us"] = baseline.cpuUs;
    state.counters["us_per_line"] = load.wallUs / lines;
    state.counters["cpu_us_per_line"] = perLine;
    state.counters["per_line_vs_50k"] = linearity;
    state.counters["goal_met"] = linearity <= kGoal;
    state.SetLabel(QStringLiteral("%1: %2 us (%3 us a line; CPU %4 us a line), baseline (plain read and cut) %5 us "
                                  "(CPU %6 us); 50,000 lines: %7 us (CPU %8 us a line); a line costs %9x the 50,000-line "
                                  "file's, goal <= %10: %11")
                       .arg(what)
                       .arg(load.wallUs, 0, 'f', 0)
                       .arg(load.wallUs / lines, 0, 'f', 3)
                       .arg(perLine, 0, 'f', 3)
                       .arg(baseline.wallUs, 0, 'f', 0)
                       .arg(baseline.cpuUs, 0, 'f', 0)
                       .arg(shortLoad.wallUs, 0, 'f', 0)
                       .arg(shortPerLine, 0, 'f', 3)
                       .arg(linearity, 0, 'f', 2)
                       .arg(kGoal)
                       .arg(QLatin1String(linearity <= kGoal ? "met" : "NOT MET"))
                       .toStdString());
}

// A translation file of arg 0 lines loaded into one plot five times, the fastest load being the
// row's time (warm: the first load of a process is the first_load row's), beside the plain read
// and cut of the same bytes; time per line. The 200,000-line row loads the 50,000-line file too
// and compares the time per line: the load is linear when the longer file takes no more per line
// (goal: at most 1.5 times the shorter file's, CPU time).
void TranslationLoad(benchmark::State& state) {
    const int lines = int(state.range(0));
    const TranslationFiles files(lines);
    const QString &file = files.file, &shortFile = files.shortFile;
    TIkPlot plot;
    const int runs = 5;
    double figure = 0, cpu = 0;
    for (auto _ : state) {
        figure = TranslationLoadMicros(plot, file, runs, cpu);
        state.SetIterationTime(figure / 1e6);
    }
    if (plot.TranslationCount() != lines || plot.GetTranslationOriginalString(0) != QStringLiteral("Original text %1").arg(lines - 1))
        state.SkipWithError("translations lost or out of order");
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(size_t(lines));
    double shortCpu = 0, baseline = 1e300, baselineCpu = 1e300;
    for (int i = 0; i < runs; ++i) {
        baseline = std::min(baseline, Micros([&] { PlainTranslations(file, pairs); }));
        baselineCpu = std::min(baselineCpu, gLastCpuMicros);
    }
    if (pairs.size() != size_t(lines)) state.SkipWithError("baseline lost lines");
    const double shortFigure = TranslationLoadMicros(plot, shortFile, runs, shortCpu);
    ReportTranslations(state, QStringLiteral("load_%1 (the fastest of 5 loads in this process)").arg(lines), lines,
                       {figure, cpu}, {baseline, baselineCpu}, {shortFigure, shortCpu});
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(TranslationLoad)->Name("BM_PlotTranslations/load")->Arg(50000)->Arg(200000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The first translation load of a process: this program started again as a child
// (--bench-child translation-first-load FILE LINES load|plain) that makes a plot, untimed, and
// then times the file's load into it ("load") or the plain read and cut of the same bytes
// ("plain") as the first thing it does; it prints "us=<wall> cpu_us=<cpu>" and exits 0, or 1 when
// lines were lost.
int TranslationFirstLoadChild(int argc, char** argv) {
    if (argc != 3) return 2;
    const QString file = QString::fromLocal8Bit(argv[0]);
    const int lines = std::atoi(argv[1]);
    const bool plain = std::strcmp(argv[2], "plain") == 0;
    TIkPlot plot;
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(size_t(lines));
    const double wall = plain ? Micros([&] { PlainTranslations(file, pairs); })
                              : Micros([&] { plot.LoadTranslationsFromFile(file); });
    const double cpu = gLastCpuMicros;
    if ((plain ? int(pairs.size()) : plot.TranslationCount()) != lines) return 1;
    std::printf("us=%.0f cpu_us=%.0f\n", wall, cpu);
    std::fflush(stdout);
    return 0;
}
const kova::bench::BenchChild kTranslationFirstLoadChild("translation-first-load", TranslationFirstLoadChild);

struct FirstLoad : Timed {  // medians
    bool ok = true;
};

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the first load of file over kFirstLoadRuns fresh processes, and with plain the
// median of the plain first read of it, their processes started in turns so that a change of the
// machine's load meets both alike.
constexpr int kFirstLoadRuns = 7;
void FirstLoads(const QString& file, int lines, FirstLoad& load, FirstLoad* plain = nullptr) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    std::vector<double> wall[2], cpu[2];
    FirstLoad* result[2] = {&load, plain};
    const int kinds = plain ? 2 : 1;
    for (int i = 0; i < kFirstLoadRuns; ++i)
        for (int k = 0; k < kinds; ++k) {
            kova::bench::ChildProcess child(program, {kova::bench::kBenchChildFlag, "translation-first-load",
                                                      file.toStdString(), std::to_string(lines), k ? "plain" : "load"});
            const std::string line = child.AwaitPrefix("us=");
            double us = 0, cpuUs = 0;
            if (line.empty() || std::sscanf(line.c_str(), "%lf cpu_us=%lf", &us, &cpuUs) != 2) {
                result[k]->ok = false;
                continue;
            }
            wall[k].push_back(us);
            cpu[k].push_back(cpuUs);
        }
    for (int k = 0; k < kinds; ++k)
        if (result[k]->ok) {
            result[k]->wallUs = MedianOf(wall[k]);
            result[k]->cpuUs = MedianOf(cpu[k]);
        }
}

// A translation file of arg 0 lines loaded as the first thing of a fresh process, beside the plain
// read and cut as the first thing of one; time per line, and the time per line against the
// 50,000-line file's first load (goal: at most 1.5 times, CPU time), as the warm row above.
void TranslationFirstLoad(benchmark::State& state) {
    const int lines = int(state.range(0));
    const TranslationFiles files(lines);
    const QString &file = files.file, &shortFile = files.shortFile;
    FirstLoad load, plain, shortLoad;
    for (auto _ : state) {
        FirstLoads(file, lines, load, &plain);
        state.SetIterationTime(load.wallUs / 1e6);
    }
    FirstLoads(shortFile, 50000, shortLoad);
    if (!load.ok || !plain.ok || !shortLoad.ok) {
        state.SkipWithError("a child process failed or lost lines");
        return;
    }
    ReportTranslations(state, QStringLiteral("first_load_%1 (the median of %2 fresh processes)").arg(lines).arg(kFirstLoadRuns),
                       lines, load, plain, shortLoad);
}
BENCHMARK(TranslationFirstLoad)->Name("BM_PlotTranslations/first_load")->Arg(50000)->Arg(200000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// An annotations file holding one text annotation of 10 MB on one line, in the middle of an
// 800 x 600 plot: arg 0 = 0 its load into a new plot, beside the same bytes read and decoded into
// one string by a plain loop (goal: at most 4 times that); 1 that plot's first paint (RenderImage),
// beside the same plot painted without the annotation (goal: under one second). The goals are
// judged on CPU time; the wall time is printed beside it.
void LongTextAnnotation(benchmark::State& state) {
    const bool paint = state.range(0) == 1;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    constexpr qsizetype kTextBytes = 10'000'000;
    {
        QByteArray bytes = "AnnotationCount = 1\r\nAnnotation0.Style = 0\r\nAnnotation0.X = 50\r\nAnnotation0.Y = 50\r\nAnnotation0.Text = ";
        bytes += QByteArray("Lorem ipsum dolor sit amet ").repeated(kTextBytes / 27 + 1).left(kTextBytes);
        bytes += "\r\n";
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    auto newPlot = [] {
        auto plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 800, 600);
        return plot;
    };
    std::vector<double> figures, cpus, baselines, baselineCpus;
    for (auto _ : state) {
        auto plot = newPlot();
        double micros = Micros([&] { plot->LoadAnnotationsFromFile(file); });
        if (paint) micros = Micros([&] { plot->RenderImage(); });
        if (plot->AnnotationCount() != 1 || plot->GetAnnotation(0)->Text().size() != kTextBytes)
            state.SkipWithError("the text was not loaded whole");
        figures.push_back(micros);
        cpus.push_back(gLastCpuMicros);
        state.SetIterationTime(micros / 1e6);
        if (paint) {
            auto bare = newPlot();
            bare->RenderImage();  // its layout made, as the loaded plot's was by the load
            baselines.push_back(Micros([&] { bare->RenderImage(); }));
        } else {
            baselines.push_back(Micros([&] {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                const QByteArray bytes = f.readAll();
                const QString text = QString::fromLatin1(bytes);
                benchmark::DoNotOptimize(text.size());
            }));
        }
        baselineCpus.push_back(gLastCpuMicros);
    }
    const double figure = *std::min_element(figures.begin(), figures.end());
    const double cpu = *std::min_element(cpus.begin(), cpus.end());
    const double baseline = *std::min_element(baselines.begin(), baselines.end());
    const double baselineCpu = *std::min_element(baselineCpus.begin(), baselineCpus.end());
    // Judged by CPU time: on a shared machine the wall time follows the other processes' load.
    const bool met = paint ? cpu < 1e6 : cpu <= 4 * baselineCpu;
    state.counters["figure_us"] = figure;
    state.counters["cpu_us"] = cpu;
    state.counters["baseline_us"] = baseline;
    state.counters["cpu_ns_per_byte"] = cpu * 1000 / double(kTextBytes);
    state.counters["goal_met"] = met;
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["baseline_cpu_us"] = baselineCpu;
    state.SetLabel(QStringLiteral("%1_10MB: %2 us (CPU %3 us, %4 ns a byte), baseline (%5) %6 us (CPU %7 us), goal %8: %9")
                       .arg(QLatin1String(paint ? "paint" : "load"))
                       .arg(figure, 0, 'f', 0)
                       .arg(cpu, 0, 'f', 0)
                       .arg(cpu * 1000 / double(kTextBytes), 0, 'f', 1)
                       .arg(QLatin1String(paint ? "the plot without it" : "plain read and decode"))
                       .arg(baseline, 0, 'f', 0)
                       .arg(baselineCpu, 0, 'f', 0)
                       .arg(QLatin1String(paint ? "CPU < 1 s" : "CPU <= 4x the baseline's"))
                       .arg(QLatin1String(met ? "met" : "NOT MET"))
                       .toStdString());
}
BENCHMARK(LongTextAnnotation)->Name("BM_PlotLongText/annotation_10MB")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
