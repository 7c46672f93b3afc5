// The level-coloured progress bar: percentages, level colours by pixel probes, the repaint rules
// of SetPosition, block lengths, busy mode in virtual time, and the checked text format.
#include "kits/styled/SkProgressBar.h"
#include "platform/core/Clock.h"
#include "platform/gui/ClassRegistry.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TSkProgressBar> Gauge(int max = 26) {
    auto g = std::make_unique<TSkProgressBar>();
    g->SetBounds(0, 0, 431, 41);
    g->SetMax(max);
    g->SetShowPosition(false);
    return g;
}

// The colour in the middle of the first block (its middle row is the gradient's Color).
QColor BarColour(TSkProgressBar& g) {
    const QImage img = g.RenderGauge();
    return img.pixelColor(5, img.height() / 2);
}

} // namespace

TEST(SkProgressBar, PercentagesAndLevelColours) {
    auto g = Gauge(26);
    struct Case {
        int position;
        int percent;
        QColor colour;
    } cases[] = {{13, 50, QColor(0, 255, 0)}, {19, 73, QColor(255, 255, 0)}, {24, 92, QColor(255, 0xA9, 0x53)},
                 {26, 100, QColor(255, 0, 0)}};
    for (const Case& c : cases) {
        g->SetPosition(c.position);
        EXPECT_EQ(g->Percent(), c.percent) << c.position;
        const QColor got = BarColour(*g);
        EXPECT_NEAR(got.red(), c.colour.red(), 40) << c.position;
        EXPECT_NEAR(got.green(), c.colour.green(), 40) << c.position;
        EXPECT_NEAR(got.blue(), c.colour.blue(), 40) << c.position;
    }
    g->SetMax(0);
    g->SetMin(0);
    EXPECT_EQ(g->Percent(), 0);
    auto h = Gauge(150);
    h->SetMin(50);
    h->SetPosition(50);
    EXPECT_EQ(h->Percent(), 0);
}

TEST(SkProgressBar, OutOfRangeIsStoredWithoutPainting) {
    auto g = Gauge(26);
    g->SetPosition(10);
    const int paints = g->PaintCount();
    g->SetPosition(31);
    EXPECT_EQ(g->Position(), 26);
    EXPECT_EQ(g->PaintCount(), paints);
    EXPECT_EQ(g->Percent(), 100);
    g->SetPosition(-3);
    EXPECT_EQ(g->Position(), 0);
    EXPECT_EQ(g->PaintCount(), paints);
}

TEST(SkProgressBar, RepaintsOnlyWhenThePictureCanChange) {
    auto g = Gauge(250); // MaxIncrement 2
    g->SetPosition(100);
    int paints = g->PaintCount();
    g->SetPosition(101); // 40.4 % -> 40 %, same block of two
    EXPECT_EQ(g->PaintCount(), paints);
    g->SetPosition(102); // a multiple of the increment
    EXPECT_EQ(g->PaintCount(), paints + 1);
    paints = g->PaintCount();
    g->SetPosition(104);
    EXPECT_EQ(g->PaintCount(), paints + 1);
}

TEST(SkProgressBar, BlockLengths) {
    auto g = Gauge(100);
    g->SetShowGradient(false);
    g->SetRounded(false);
    g->SetBounds(0, 0, 102, 18); // L = 100 pixels
    auto barEnd = [&]() {
        const QImage img = g->RenderGauge();
        int last = -1;
        for (int x = 0; x < img.width() - 1; ++x)
            if (img.pixelColor(x, 9) == QColor(0, 255, 0)) last = x;
        return last;
    };
    g->SetPosition(5); // H = 5: one bar of H - 1 = 4 pixels from Left + 2
    EXPECT_EQ(barEnd(), 2 + 4 - 1);
    g->SetPosition(1); // H = 1: nothing
    EXPECT_EQ(barEnd(), -1);
    g->SetPosition(23); // H = 23: two blocks of 7 and a last block of 23 mod 9 - 1 = 4
    EXPECT_EQ(barEnd(), 2 + 18 + 4 - 1);
}

TEST(SkProgressBar, BusyModeMovesToAndFroInVirtualTime) {
    kova::platform::VirtualClock clock;
    auto g = Gauge(26);
    g->SetClock(clock);
    g->SetInfinite(true);
    g->SetAnimated(true);
    clock.advance(50 * 25);
    EXPECT_EQ(g->InfinitePos(), 100);
    clock.advance(50);
    EXPECT_EQ(g->InfinitePos(), 96);
    g->SetAnimated(false);
    clock.advance(500);
    EXPECT_EQ(g->InfinitePos(), 96);
}

TEST(SkProgressBar, TextFormatIsCheckedBeforeUse) {
    auto g = Gauge(26);
    g->SetShowPosition(true);
    g->SetPosition(13);
    g->SetFormat(QStringLiteral("%s %n")); // not a format for two integers: the percentage is shown
    const QImage bad = g->RenderGauge();
    g->SetFormat(QString());
    EXPECT_EQ(g->RenderGauge(), bad);
    g->SetFormat(QStringLiteral("%d of %d"));
    EXPECT_NE(g->RenderGauge(), bad);
}

TEST(SkProgressBar, VersionAndDefaults) {
    TSkProgressBar g;
    EXPECT_EQ(g.Width(), 128);
    EXPECT_EQ(g.Height(), 18);
    g.SetVersion(QStringLiteral("x"));
    EXPECT_EQ(g.Version(), QStringLiteral("1.2.0.1"));
    // The font (Verdana, 10 points) is the control's own choice, written with the control.
    QStringList bad = CheckDeclaredDefaults(&g);
    bad.removeIf([](const QString& s) { return s.startsWith(QLatin1String("Font.")) || s == QLatin1String("ParentFont"); });
    EXPECT_EQ(bad, QStringList());
}
