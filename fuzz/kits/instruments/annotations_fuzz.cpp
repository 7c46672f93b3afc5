// The plot's annotations file on any bytes: loaded into a line plot that holds two annotations
// and a channel with points, then painted at a small size (every annotation kind draws inside
// the data view), and when the file was taken also recorded (the recording replayed) and
// exported as SVG. A load ends with the file's annotations or with the reader's error; the paint
// and the other outputs end.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    const QString file = ikfuzz::InputFile(data, size);
    TIkPlot plot;
    plot.SetBounds(0, 0, 240, 160);
    for (int i = 0; i < 10; ++i) plot.GetChannel(0)->AddXY(i, i % 3);
    plot.GetAnnotation(plot.AddAnnotation())->SetText(QStringLiteral("before"));
    plot.GetAnnotation(plot.AddAnnotation())->SetStyle(ipasRectangle);
    const bool taken = ikfuzz::TryLoad([&] { plot.LoadAnnotationsFromFile(file); });
    // The count limit allows 1,000 annotations; a paint of a few is enough to reach every kind.
    if (plot.AnnotationCount() <= 60) {
        plot.RenderImage();
        if (taken) ikfuzz::RecordAndExport(plot);
    }
    return 0;
}
