// Paint of one fader and one value box at the main window's sizes, 135 faders repainted after a
// full refresh, and a fader drag of 500 moves.
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/Headless.h"
#include "platform/gui/WindowDefinition.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Reads the fader thumb's picture from the resource tree, or gives empty bytes when the file
// cannot be opened.
QByteArray ThumbPicture() {
    QFile f(ResourceRoot() + QStringLiteral("/pictures/styled/fader-thumb.png"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a 27 x 180 vertical fader with range -180 to 40, placed at x inside parent; a null parent
// leaves the caller to own and delete it.
TSkTrackBar* MakeFader(QWidget* parent, const QByteArray& thumb, int x = 0) {
    auto* t = new TSkTrackBar(nullptr, parent);
    t->SetOrientation(trVertical);
    t->SetBounds(x, 0, 27, 180);
    t->SetMin(-180);
    t->SetMax(40);
    t->Slider()->SetSize(3);
    t->Slider()->SetBorderColor(clMedGray);
    t->TickMark()->SetStyle(tsNone);
    t->Thumb()->Picture()->LoadFromStream(thumb);
    return t;
}

void BM_PaintFader(benchmark::State& state) {
    std::unique_ptr<TSkTrackBar> t(MakeFader(nullptr, ThumbPicture()));
    for (auto _ : state) {
        QImage img = t->PaintToImage();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PaintFader);

void BM_PaintValueBox(benchmark::State& state) {
    TRoundEdit e;
    e.SetBounds(0, 0, 66, 24);
    e.SetRounding(6);
    e.SetColor(clWhite);
    e.SetAlignment(taCenter);
    e.SetText(QStringLiteral("+0.0dB"));
    for (auto _ : state) {
        QImage img = RenderWidget(&e);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PaintValueBox);

void BM_Repaint135FadersAfterFullRefresh(benchmark::State& state) {
    QWidget host;
    // Each fader is 27 wide and placed every 28 pixels, so 135 of them fill 3780 pixels with a 1
    // pixel gap between neighbours.
    host.resize(135 * 28, 180);
    const QByteArray thumb = ThumbPicture();
    std::vector<TSkTrackBar*> faders;
    for (int i = 0; i < 135; ++i) faders.push_back(MakeFader(&host, thumb, i * 28));
    int value = 0;
    for (auto _ : state) {
        ++value;
        // Moves every fader each round so all of them repaint; the modulo keeps positions within
        // -180 to 40, e.g. value 1, fader 0 gives -180 + 7 = -173.
        for (int i = 0; i < 135; ++i) faders[std::size_t(i)]->SetPosition(-180 + (value * 7 + i) % 221);
        QImage img = RenderWidget(&host);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Repaint135FadersAfterFullRefresh)->Unit(benchmark::kMillisecond);

void BM_FaderDrag500Moves(benchmark::State& state) {
    std::unique_ptr<TSkTrackBar> t(MakeFader(nullptr, ThumbPicture()));
    for (auto _ : state) {
        // Resets the position so every round grabs the thumb at the same place.
        t->SetPosition(-180);
        const TRect th = t->ThumbRect();
        // Presses inside the thumb rather than at its corner, so the press grabs the thumb.
        const QPointF grab(th.Left + 8, th.Top + 14);
        QMouseEvent press(QEvent::MouseButtonPress, grab, grab, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.get(), &press);
        for (int i = 1; i <= 500; ++i) {
            // Drags 1 to 149 pixels from the grab point, jumping back to it every 150 moves (at
            // move 150, 300 and 450).
            const QPointF p(grab.x(), grab.y() - (i % 150));
            QMouseEvent move(QEvent::MouseMove, p, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t.get(), &move);
            QImage img = t->PaintToImage(); // the repaint each move asks for
            benchmark::DoNotOptimize(img.constBits());
        }
        // Releases the button so the next round starts without a drag in progress.
        QMouseEvent release(QEvent::MouseButtonRelease, grab, grab, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(t.get(), &release);
    }
}
BENCHMARK(BM_FaderDrag500Moves)->Unit(benchmark::kMillisecond);

} // namespace
