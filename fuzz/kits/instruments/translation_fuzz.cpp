// The plot's translation file on any bytes: loaded into a line plot whose legend shows every
// translated text (axis names, values, column titles), then the lookup of those texts and a paint
// at a small size. A load ends with the file's pairs or with the reader's error (the list then
// stays as it was); the lookup and the paint end.
#include "fuzz/kits/instruments/ReaderFuzzSupport.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/instruments/plot/IkPlotTranslation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ikfuzz::kMaxInput) return 0;
    const QString file = ikfuzz::InputFile(data, size);
    TIkPlot plot;
    plot.SetBounds(0, 0, 240, 160);
    plot.AddChannel();
    plot.GetChannel(0)->AddXY(1, 2);
    TIkPlotLegend* legend = plot.GetLegend(0);
    legend->SetColumnTitlesVisible(true);
    legend->SetShowColumnXAxisTitle(true);
    legend->SetShowColumnXValue(true);
    legend->SetShowColumnYValue(true);
    ikfuzz::TryLoad([&] { plot.LoadTranslationsFromFile(file); });
    const TIkPlotTranslationManager* translations = plot.Master()->TranslationManager();
    for (const char* text : {"None", "Empty", "N/A", "Title", "X", "Y", "Edit..."})
        (void)translations->FindReplacement(QString::fromLatin1(text));
    plot.RenderImage();
    return 0;
}
