// The plot data file, compact-interval form, on any bytes: the input follows the "Compact
// Interval" line (an input that starts with that line is taken as the whole file), and is read
// into a line plot of three channels and into an XY plot of two, each followed by a paint of
// what was read. A load ends with its points added or with the readers' error; the paint ends.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/plot/IkPlot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    static const QByteArray title = "Compact Interval";
    const bool whole = size >= size_t(title.size()) &&
                       QByteArray::fromRawData(reinterpret_cast<const char*>(data), title.size())
                               .compare(title, Qt::CaseInsensitive) == 0;
    const QString file = ikfuzz::InputFile(data, size, whole ? QByteArray() : title + "\r\n");
    ikfuzz::LoadDataAndPaint<TIkPlot>(file, 3, false);
    ikfuzz::LoadDataAndPaint<TIkXYPlot>(file, 2, false);
    return 0;
}
