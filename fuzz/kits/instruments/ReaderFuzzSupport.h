// What the instrument kit's file reader targets share: an offscreen application with the pinned
// fonts (each target's LLVMFuzzerInitialize, defined here: every target includes this header once),
// the fuzz input written to a file of its own, since every reader takes a file name, and a load
// whose refusal is an expected outcome. Run with the project's LeakSanitizer suppressions:
// fontconfig keeps its caches until the process ends.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include "platform/gui/Headless.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace ikfuzz {

// Inputs above this size are skipped: the readers' work grows with the file, and a bigger input
// finds nothing a smaller one does not.
constexpr std::size_t kMaxInput = 64 * 1024;

inline void StartApplication(int* argc, char*** argv) {
    PrepareHeadlessEnvironment();
    new QApplication(*argc, *argv);
    PinFonts();
}

// Writes the bytes to the process's input file (prefix first, when given) and returns its name.
inline QString InputFile(const std::uint8_t* data, std::size_t size, const QByteArray& prefix = {}) {
    static QTemporaryDir dir;
    static const QString name = dir.filePath(QStringLiteral("input"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    if (!prefix.isEmpty()) f.write(prefix);
    if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) __builtin_trap();
    return name;
}

// Runs a reader; a refused file (the readers' EIkError) is an outcome, not a finding.
template <class Load>
void TryLoad(Load load) {
    try {
        load();
    } catch (const EIkError&) {
    }
}

// A plot of the given channels, 240 x 160, with the file loaded as plot data, then painted.
template <class Plot>
void LoadDataAndPaint(const QString& file, int channels, bool alsoChannelFile) {
    Plot plot;
    plot.SetBounds(0, 0, 240, 160);
    while (plot.ChannelCount() < channels) plot.AddChannel();
    TryLoad([&] { plot.LoadDataFromFile(file); });
    if (alsoChannelFile) TryLoad([&] { plot.GetChannelCustom(0)->LoadDataFromFile(file, false); });
    plot.RenderImage();
}

}  // namespace ikfuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ikfuzz::StartApplication(argc, argv);
    return 0;
}
