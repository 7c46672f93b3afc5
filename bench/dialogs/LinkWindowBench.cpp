// The link window's share of a full refresh from the model: 16 ShowLinkMask calls, then the
// leaders and members on the page buttons, with every channel in a group of two (the grid's
// busiest regular state: every second row pressed off its diagonal, every column re-enabled).
// It runs after every state read, so it is printed beside the full refresh measured in the same
// run (the refresh with the link window in it) and beside the same refresh without the link
// window's share. The issue sets no figure; the share should stay a small part of the refresh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "dialogs/TfmLinkSel.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/Clock.h"
#include "platform/gui/Headless.h"

using namespace kova;

namespace {

// The main window without its link window's share of the refresh (for the baseline).
class BenchMain : public mainwindow::TfmMain {
public:
    explicit BenchMain(platform::IClock& clock)
        : TfmMain(clock, mainwindow::InstanceOptions{QStringLiteral("kova-bench-dialogs-%1").arg(getpid())}) {}
    bool linkShare = true;
    bool LinkWindowExists() const override { return linkShare && TfmMain::LinkWindowExists(); }
};

struct Fixture {
    platform::VirtualClock clock;
    std::unique_ptr<BenchMain> main;
    Fixture() {
        EnsureHeadlessApplication("bench_dialogs_link");
        main = std::make_unique<BenchMain>(clock);
        main->CreateSecondaryWindows();
        main->UiUpdateGuard = true;
        for (int c = 0; c < 16; c += 2) {
            main->UnitControl->SetLinkMask(c, std::uint16_t(3u << (c % 8)));
            main->UnitControl->SetLinkMask(c + 1, 0);
        }
        main->UiUpdateGuard = false;
    }
    ~Fixture() { main->CloseLinks(); }
    void LinkShare() {
        main->UiUpdateGuard = true;
        for (int c = 0; c < 16; ++c) main->ShowLinkMask(c, std::uint16_t(main->GetLinkMask(c)));
        main->RefreshLinkWindow();
        main->UiUpdateGuard = false;
    }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <class F>
double TimeMs(F&& f, int rounds) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return Ms(std::chrono::steady_clock::now() - t0) / rounds;
}

void BM_LinkWindowShareOfRefresh(benchmark::State& state) {
    Fixture fx;
    fx.main->RefreshAllControls();  // warm up: pictures and fonts
    // Same-run figures: the full refresh with and without the link window's share.
    fx.main->linkShare = true;
    const double withLink = TimeMs([&] { fx.main->RefreshAllControls(); }, 10);
    fx.main->linkShare = false;
    const double withoutLink = TimeMs([&] { fx.main->RefreshAllControls(); }, 10);
    fx.main->linkShare = true;
    for (auto _ : state) fx.LinkShare();
    const double share = TimeMs([&] { fx.LinkShare(); }, 200);
    state.counters["link_share_ms"] = share;
    state.counters["refresh_with_link_ms"] = withLink;
    state.counters["refresh_without_link_ms"] = withoutLink;
    state.counters["share_of_refresh_pct"] = 100.0 * share / withLink;
}
BENCHMARK(BM_LinkWindowShareOfRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
