// The splash screen's start-up cost: measuring and drawing its HTML list line, and building,
// rendering and closing the main window's layered splash.
#include "kits/styled/SkHtmlRenderer.h"
#include "kits/styled/SkSplashScreen.h"
#include "platform/gui/ImageCodecs.h"

#include <QCoreApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QString kLine = QStringLiteral("<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>");

// Lays out the splash's list line on a 500 x 250 picture, measuring only or drawing it too.
void LayOutSplashLine(benchmark::State& state, bool measureOnly) {
    QImage img(500, 250, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    TGPGraphics g(&p);
    TFont font;
    THTMLTextRequest q;
    q.Graphics = &g;
    q.Font = &font;
    q.Text = kLine;
    q.LayoutRect = TRect(0, 0, 500, 250);
    q.MeasureOnly = measureOnly;
    q.LineSpacing = 2;
    for (auto _ : state) benchmark::DoNotOptimize(DrawHTMLText(q).ContentHeight);
}

void BM_HtmlMeasureSplashLine(benchmark::State& state) { LayOutSplashLine(state, true); }
BENCHMARK(BM_HtmlMeasureSplashLine);

void BM_HtmlDrawSplashLine(benchmark::State& state) { LayOutSplashLine(state, false); }
BENCHMARK(BM_HtmlDrawSplashLine);

void BM_ShowAndHideMainWindowSplash(benchmark::State& state) {
    QImage bg(600, 330, QImage::Format_RGB32);
    bg.fill(QColor(20, 40, 90));
    const QByteArray png = EncodePng(bg);
    for (auto _ : state) {
        TSkSmoothSplashScreen s;
        s.SetDisplayStyle(dsNormal);
        s.Fill()->Picture()->LoadFromStream(png);
        s.Fill()->SetOpacity(249);
        s.BasicProgramInfo()->ProgramName()->SetText(QStringLiteral("KOVA DSP Processor Editor"));
        s.BasicProgramInfo()->ProgramVersion()->SetText(QStringLiteral("Ver 1.3"));
        s.ListItems()->Add()->SetHTMLText(kLine);
        s.Show();
        s.Hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ShowAndHideMainWindowSplash)->Unit(benchmark::kMillisecond);

}  // namespace
