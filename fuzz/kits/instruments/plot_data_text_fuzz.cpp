// The plot data file, text form, on any bytes: the plot's reader (pairs and shared-X forms) into
// a line plot of three channels and into an XY plot of two, and the channel's own data file
// ("X<separator>Y" lines) into a channel of each, every load followed by a paint of what was
// read. A load ends with its points added or with the readers' error; the paint ends.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/plot/IkPlot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    const QString file = ikfuzz::InputFile(data, size);
    ikfuzz::LoadDataAndPaint<TIkPlot>(file, 3, true);
    ikfuzz::LoadDataAndPaint<TIkXYPlot>(file, 2, true);
    return 0;
}
