// The kit's property text file on any bytes, through its three readers: the plot's properties
// file (type and counts, then every object's section) into a line plot, the channel's
// properties file into a channel, and a plain component's properties file (a round LED). Each
// load ends with its lines applied or with the reader's error, and the object then paints at a
// small size; a plot that took the file is also recorded (and the recording replayed) and
// exported as SVG. A plot that asks for many objects (the count limit allows 1,000 of each kind)
// is loaded but not painted, so that every seed stays quick; the benchmark measures that paint.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"

namespace {

constexpr int kMostObjectsPainted = 60;

int ObjectCount(const TIkPlotComponent& p) {
    return p.ChannelCount() + p.XAxisCount() + p.YAxisCount() + p.ToolBarCount() + p.LegendCount() +
           p.TableCount() + p.LabelCount() + p.DataViewCount() + p.DataCursorCount() + p.LimitCount() +
           p.AnnotationCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    const QString file = ikfuzz::InputFile(data, size);
    {
        TIkPlot plot;
        plot.GetChannel(0)->AddXY(0, 1);
        const bool taken = ikfuzz::TryLoad([&] { plot.LoadPropertiesFromFile(file); });
        // The file may size the control: the picture is drawn at a fixed small size.
        plot.SetBounds(0, 0, 240, 160);
        if (ObjectCount(plot) <= kMostObjectsPainted) {
            plot.RenderImage();
            if (taken) ikfuzz::RecordAndExport(plot);
        }
    }
    {
        TIkPlot plot;
        TIkPlotChannel* channel = plot.GetChannel(0);
        channel->AddXY(0, 1);
        channel->AddXY(1, 2);
        const bool taken = ikfuzz::TryLoad([&] { channel->LoadPropertiesFromFile(file); });
        plot.SetBounds(0, 0, 240, 160);
        plot.RenderImage();
        if (taken) ikfuzz::RecordAndExport(plot);
    }
    {
        TIkLedRound led;
        ikfuzz::TryLoad([&] { led.LoadPropertiesFromFile(file); });
        led.SetBounds(0, 0, 40, 40);
        led.RenderImage();
    }
    return 0;
}
