// The plot data file, compact-interval form, on any bytes: the input follows the "Compact
// Interval" line (an input that starts with that line is taken as the whole file), and is read
// into a line plot of three channels and into an XY plot of two, each followed by a paint of
// what was read. A load ends with its points added or with the readers' error; the paint ends.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/plot/IkPlot.h"

namespace {

template <class Plot>
void LoadAndPaint(const QString& file, int channels) {
    Plot plot;
    plot.SetBounds(0, 0, 240, 160);
    while (plot.ChannelCount() < channels) plot.AddChannel();
    try {
        plot.LoadDataFromFile(file);
    } catch (const EIkError&) {
    }
    plot.RenderImage();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ikfuzz::StartApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    static const QByteArray title = "Compact Interval";
    const bool whole = size >= size_t(title.size()) &&
                       QByteArray::fromRawData(reinterpret_cast<const char*>(data), title.size())
                               .compare(title, Qt::CaseInsensitive) == 0;
    const QString file = ikfuzz::InputFile(data, size, whole ? QByteArray() : title + "\r\n");
    LoadAndPaint<TIkPlot>(file, 3);
    LoadAndPaint<TIkXYPlot>(file, 2);
    return 0;
}
