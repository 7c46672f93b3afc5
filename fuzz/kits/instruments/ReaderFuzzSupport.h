// What the instrument kit's file reader targets share: an offscreen application with the pinned
// fonts (each target's LLVMFuzzerInitialize, defined here: every target includes this header once),
// the fuzz input written to a file of its own, since every reader takes a file name, a load whose
// refusal is an expected outcome, and the plot's outputs besides its image. Run with the project's
// LeakSanitizer suppressions: fontconfig keeps its caches until the process ends.
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "kits/instruments/plot/IkPlotComponent.h"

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

// A file of the given name in the process's scratch folder.
inline QString ScratchFile(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

// Writes the bytes to the process's input file (prefix first, when given) and returns its name.
inline QString InputFile(const std::uint8_t* data, std::size_t size, const QByteArray& prefix = {}) {
    static const QString name = ScratchFile(QStringLiteral("input"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    if (!prefix.isEmpty()) f.write(prefix);
    if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) __builtin_trap();
    return name;
}

// Runs a reader; a refused file (the readers' EIkError) is an outcome, not a finding. True when
// the file was taken.
template <class Load>
bool TryLoad(Load load) {
    try {
        load();
        return true;
    } catch (const EIkError&) {
        return false;
    }
}

// The plot's outputs besides its image: its recorded picture (what Copy, the print preview and
// the snapshot hand out), replayed into an image of the plot's size, and its SVG export.
inline void RecordAndExport(TIkPlotComponent& plot) {
    if (const TMetafile* picture = plot.GetSnapShotPicture()) picture->ToImage(plot.Width(), plot.Height());
    plot.SaveImageToMetaFile(ScratchFile(QStringLiteral("export.svg")));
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
