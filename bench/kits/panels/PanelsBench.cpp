// Painting cost of the panel kit's busiest cases: a page of 200 bitmap buttons and 100 LED
// buttons, and 60 group boxes painted transparent over a background picture.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkResources.h"
#include "platform/gui/Headless.h"

using namespace PkCommon;

namespace {

void EnsureApp() {
    EnsureHeadlessApplication("kova_kits_panels_bench");
}

struct ButtonPage {
    std::unique_ptr<TPkPictureBackdrop> Host;
    std::vector<TPkBmpButton*> Buttons;
    std::vector<TLbPowerButton*> Leds;

    ButtonPage() {
        Host = std::make_unique<TPkPictureBackdrop>(QStringLiteral("background"));
        Host->resize(1024, 640);
        const auto up = LoadPanelPicture(QStringLiteral("mute_up"));
        const auto down = LoadPanelPicture(QStringLiteral("mute_down"));
        const auto hot = LoadPanelPicture(QStringLiteral("mute_hot"));
        const auto stay = LoadPanelPicture(QStringLiteral("mute_staydown"));
        for (int i = 0; i < 200; ++i) {
            auto* b = new TPkBmpButton(nullptr, Host.get());
            b->Bitmaps()->SetUp(up.get());
            b->Bitmaps()->SetDown(down.get());
            b->Bitmaps()->SetHot(hot.get());
            b->Bitmaps()->SetStayDown(stay.get());
            if (i % 2 == 0) {
                // Most buttons of the windows stretch their face to their own size.
                b->SetButtonSize(bszStretchToButton);
                b->SetBounds((i % 20) * 50, (i / 20) * 40, 48, 24);
            } else {
                b->SetLeft((i % 20) * 50);
                b->SetTop((i / 20) * 40);
            }
            b->SetGroupIndex(i % 3 == 0 ? 1 + i / 30 : 0);
            b->SetCaption(i % 4 == 0 ? QStringLiteral("Mute") : QString());
            Buttons.push_back(b);
        }
        for (int i = 0; i < 100; ++i) {
            auto* l = new TLbPowerButton(nullptr, Host.get());
            l->SetBounds((i % 20) * 50, 420 + (i / 20) * 20, 47, 16);
            l->SetBevelWidth(0);
            l->SetOutlineWidth(0);
            l->SetColor(clBlack);
            l->Palette()->SetLow(clOlive);
            l->Palette()->SetHigh(clYellow);
            l->SetCaption(QStringLiteral("EQ"));
            l->SetActive(i % 2 == 0);
            Leds.push_back(l);
        }
    }
};

// Every control of the page paints itself once (its whole face, off-screen, then one copy).
void BM_ButtonPageControlsPaint(benchmark::State& state) {
    EnsureApp();
    ButtonPage page;
    for (auto _ : state) {
        for (TPkBmpButton* b : page.Buttons) benchmark::DoNotOptimize(b->PaintToImage());
        for (TLbPowerButton* l : page.Leds) benchmark::DoNotOptimize(l->PaintToImage());
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_ButtonPageControlsPaint)->Unit(benchmark::kMillisecond);

// The whole page composed as the screen shows it: background picture plus the 300 buttons.
void BM_ButtonPageRender(benchmark::State& state) {
    EnsureApp();
    ButtonPage page;
    for (auto _ : state) benchmark::DoNotOptimize(RenderWidget(page.Host.get()));
}
BENCHMARK(BM_ButtonPageRender)->Unit(benchmark::kMillisecond);

// 60 transparent custom group boxes (with captions and flat frames) over the picture.
void BM_GroupBoxesTransparentOverPicture(benchmark::State& state) {
    EnsureApp();
    TPkPictureBackdrop host(QStringLiteral("background"));
    host.resize(1000, 600);
    for (int i = 0; i < 60; ++i) {
        auto* g = new TPkGroupBox(nullptr, &host);
        g->SetGroupStyle(gsCustom);
        g->SetTransparent(true);
        g->SetBorderOuter(i % 2 ? fsFlat : fsNone);
        g->SetGradientDirection(i % 3 ? gdHorizontalEnd : gdSquareBox);
        g->SetCaption(i % 4 ? QString() : QStringLiteral("Gain"));
        g->SetBounds((i % 10) * 100, (i / 10) * 100, 96, 96);
    }
    for (auto _ : state) benchmark::DoNotOptimize(RenderWidget(&host));
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_GroupBoxesTransparentOverPicture)->Unit(benchmark::kMillisecond);

// One stretched bitmap button repainted (the cost of one state change).
void BM_OneBitmapButtonPaint(benchmark::State& state) {
    EnsureApp();
    ButtonPage page;
    TPkBmpButton* b = page.Buttons[0];
    for (auto _ : state) benchmark::DoNotOptimize(b->PaintToImage());
}
BENCHMARK(BM_OneBitmapButtonPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
