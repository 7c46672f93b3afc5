// The level meter: lighting from the bottom, clamping, the zone colours, renumbering after a
// zone count change, re-layout on resize, and a meter without segments.
#include "channels/LProgressBar.h"
#include "platform/gui/ClassRegistry.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kova::channels {
namespace {

// Two distinct colours that the limiter lamp test uses as the second zone's unlit and lit colours,
// so its single segment's two states can be told apart.
constexpr TColor kLimitOff = TColor(20123);
constexpr TColor kLimitOn = TColor(4629503);

// The colours of the segments from the top, as 'u'/'l' (unlit/lit) per zone: "1u 2l 3l ...".
std::string Lit(const LProgressBar& b) {
    std::string s;
    for (int i = 0; i < b.SegmentCount(); ++i) {
        const TColor c = b.SegmentAt(i).color;
        // A segment reads 'l' when its colour equals any of the three zones' lit colours, so the
        // pattern runs from the top segment (index 0) down to the bottom one.
        s += c == b.GetLFirstColor() || c == b.GetLSecondColor() || c == b.GetLThirdColor() ? 'l' : 'u';
    }
    return s;
}

TEST(LProgressBar, DefaultsAndLayout) {
    LProgressBar b;
    EXPECT_TRUE(CheckDeclaredDefaults(&b).isEmpty()) << CheckDeclaredDefaults(&b).join(",").toStdString();
    EXPECT_EQ(b.Width(), 14);
    EXPECT_EQ(b.Height(), 132);
    // Five segments match the zone counts 1 + 1 + 3 that the "default bar" case below sets
    // explicitly.
    ASSERT_EQ(b.SegmentCount(), 5);
    // Height 132 / 5 + 2 = 28; tops trunc(26.4 * i) - 1.
    const int tops[] = {-1, 25, 51, 78, 104};
    // For example, segment 3 starts at trunc(79.2) - 1 = 78, and segment 0 starts at -1. Each
    // segment is 28 pixels tall against a spacing of 26.4, so neighbouring segments overlap.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.SegmentAt(i).name, QString("shape%1").arg(i + 1));
        EXPECT_EQ(b.SegmentAt(i).top, tops[i]);
        EXPECT_EQ(b.SegmentAt(i).height, 28);
    }
    // Segment 0 is the first zone, segment 1 the second zone, and segments 2 to 4 the third zone,
    // so segment 4's unlit colour differs from segment 1's.
    EXPECT_EQ(b.SegmentAt(0).color, TColor(128));
    EXPECT_EQ(b.SegmentAt(1).color, TColor(32896));
    EXPECT_EQ(b.SegmentAt(4).color, TColor(32768));
}

// The steps run in order on one bar, so a case also checks that lowering the position after
// raising it unlights segments.
struct Case {
    const char* what;
    int first, second, third, max;
    std::vector<std::pair<int, const char*>> steps;  // position -> lit pattern from the top
};

class LProgressBarCases : public ::testing::TestWithParam<Case> {};

TEST_P(LProgressBarCases, LightsTheBottomSegments) {
    const Case& c = GetParam();
    LProgressBar b;
    b.SetFirstNum(c.first);
    b.SetSecondNum(c.second);
    b.SetThirdNum(c.third);
    b.SetMax(c.max);
    for (const auto& [pos, want] : c.steps) {
        b.SetPosition(pos);
        EXPECT_EQ(Lit(b), want) << c.what << " at " << pos;
    }
}

// The lit count is truncated. On the default bar, 59 of 100 over five segments is 2.95, which
// lights two. Positions 150 and -5 clamp to all lit and none lit. The other meters have a max
// equal to their segment count, so they light one segment per step. The name lambda swaps the
// first space for an underscore to form the test name.
INSTANTIATE_TEST_SUITE_P(
    Meters, LProgressBarCases,
    ::testing::Values(
        Case{"default bar", 1, 1, 3, 100,
             {{40, "uuull"}, {59, "uuull"}, {100, "lllll"}, {150, "lllll"}, {-5, "uuuuu"}}},
        Case{"input meter", 1, 2, 6, 9,
             {{1, "uuuuuuuul"}, {8, "ullllllll"}, {9, "lllllllll"}, {0, "uuuuuuuuu"}, {5, "uuuulllll"}}},
        Case{"output meter", 1, 3, 4, 8, {{7, "ulllllll"}, {8, "llllllll"}, {3, "uuuuulll"}}}),
    [](const auto& info) { return std::string(info.param.what).replace(std::string(info.param.what).find(' '), 1, "_"); });

TEST(LProgressBar, LimiterLampAndItsColours) {
    LProgressBar b;
    b.SetSecondColor(kLimitOff);
    b.SetFirstNum(0);
    b.SetThirdNum(0);
    b.SetMax(1);
    b.SetLSecondColor(kLimitOn);
    // With the first and third zones emptied, only one second-zone segment remains. It is still
    // called shape1.
    ASSERT_EQ(b.SegmentCount(), 1);
    EXPECT_EQ(b.SegmentAt(0).name, "shape1");
    // Going back to 0 checks that unlighting restores the zone's unlit colour, not just that
    // lighting works.
    const std::pair<int, TColor> steps[] = {{0, kLimitOff}, {1, kLimitOn}, {0, kLimitOff}};
    for (const auto& [pos, colour] : steps) {
        b.SetPosition(pos);
        EXPECT_EQ(b.SegmentAt(0).color, colour) << pos;
    }
}

TEST(LProgressBar, ARepeatedPositionRecoloursAndRepaintsNothing) {
    LProgressBar b;
    b.SetFirstNum(1);
    b.SetSecondNum(2);
    b.SetThirdNum(6);
    b.SetMax(9);
    b.SetPosition(4);
    // Mark a segment by hand: a repeat must not touch it.
    const_cast<LProgressBar::Segment&>(b.SegmentAt(8)).color = TColor(1);
    b.SetPosition(4);
    EXPECT_EQ(b.SegmentAt(8).color, TColor(1));
    b.SetPosition(5);  // a change recolours only what changes state; the odd colour is left
    EXPECT_EQ(b.SegmentAt(8).color, TColor(1));
    // With zone counts 1, 2 and 6, segment 4 is the top of the third zone, the one that position 5
    // newly lights.
    EXPECT_EQ(b.SegmentAt(4).color, b.GetLThirdColor());
}

TEST(LProgressBar, ChangingAZoneCountRenumbersAndShowsAllUnlit) {
    LProgressBar b;
    b.SetPosition(100);
    b.SetSecondNum(3);
    // Renumbering gives 1 + 3 + 3 = 7 segments.
    ASSERT_EQ(b.SegmentCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b.SegmentAt(i).name, QString("shape%1").arg(i + 1));
    EXPECT_EQ(Lit(b), "uuuuuuu");
    EXPECT_EQ(b.SegmentAt(1).color, TColor(32896));
    EXPECT_EQ(b.SegmentAt(3).color, TColor(32896));
    EXPECT_EQ(b.SegmentAt(4).color, TColor(32768));
    // The lookup ignores case, and names stop at the new count.
    EXPECT_NE(b.FindSegment("SHAPE7"), nullptr);
    EXPECT_EQ(b.FindSegment("shape8"), nullptr);
    EXPECT_EQ(b.GetPosition(), 100);
    // The test uses a new value because a repeated position recolours nothing. 99 of 100 over
    // seven segments is 6.93, which lights six.
    b.SetPosition(99);
    EXPECT_EQ(Lit(b), "ullllll");
}

TEST(LProgressBar, ChangingAColourWhileLit) {
    LProgressBar b;
    b.SetPosition(100);
    b.SetFirstColor(TColor(0x111111));  // the lit top segment shows the new unlit colour
    EXPECT_EQ(b.SegmentAt(0).color, TColor(0x111111));
    b.SetLThirdColor(TColor(0x222222));  // lit segments of that zone follow the new lit colour
    EXPECT_EQ(b.SegmentAt(4).color, TColor(0x222222));
    b.SetPosition(0);
    // Cycling the position repaints every segment. Segment 0 then shows the first zone's lit
    // colour, which the unlit-colour change left alone.
    b.SetPosition(100);
    EXPECT_EQ(b.SegmentAt(0).color, b.GetLFirstColor());
    EXPECT_EQ(b.SegmentAt(4).color, TColor(0x222222));
}

TEST(LProgressBar, ResizeLaysOutAgainKeepingColours) {
    LProgressBar b;
    b.SetPosition(40);
    const std::string before = Lit(b);
    b.SetBounds(0, 0, 20, 300);
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(Lit(b), before);
    // 300 / 5 * 4 = 240, so the top is 239. The height is 60 + 2 = 62, the same rule as 26.4 + 2
    // truncating to 28.
    EXPECT_EQ(b.SegmentAt(4).top, int(300.0 / 5 * 4) - 1);
    EXPECT_EQ(b.SegmentAt(4).height, 62);
    const QImage img = kovatest::RenderAndSave(&b, "lprogressbar-40");
    EXPECT_EQ(img.pixelColor(10, 280), QColor(0, 255, 0));   // lit bottom (third zone, lit green)
    EXPECT_EQ(img.pixelColor(10, 30), QColor(128, 0, 0));    // unlit top (first zone)
}

TEST(LProgressBar, NoSegmentsStoresThePositionAndLightsNothing) {
    LProgressBar b;
    b.SetFirstNum(0);
    b.SetSecondNum(0);
    b.SetThirdNum(0);
    EXPECT_EQ(b.SegmentCount(), 0);
    b.SetPosition(50);
    EXPECT_EQ(b.GetPosition(), 50);
    b.SetPosition(100);
    EXPECT_EQ(b.GetPosition(), 100);
    // With no segments, even a full position lights nothing, yet painting still produces an image.
    EXPECT_EQ(b.LitCount(), 0);
    EXPECT_FALSE(b.PaintToImage().isNull());
}

}  // namespace
}  // namespace kova::channels
