// The typed-entry rules of the compressor and gate value boxes, one table per rule, and the
// transfer curves and box texts they share with the faders.
#include <gtest/gtest.h>

#include "channels/DynamicsEntry.h"

namespace kova::channels {
namespace {

// A number no row expects as a real position, so a rejected parse and an accepted one can sit in
// the same column of a case table.
constexpr int kReject = -999;

// Folds the rule's empty result into kReject, so each row needs only one EXPECT_EQ against its
// position column.
int Or(std::optional<int> v) { return v ? *v : kReject; }

TEST(DynamicsEntry, RatioRule) {
    struct Case {
        const char* typed;
        int position;  // kReject: rejected
    };
    // From the rows: the bare ratio and its "1:" form give the same position ("4" and "1:4" give
    // 9), a "dB" suffix is accepted ("3dB" gives 7), and "0.5", "1:1.0" and "1,5" all land on
    // position 0. A number other than 1 before the colon, a trailing dot or colon, a second colon
    // or dot, a sign, or a missing number is rejected.
    const Case cases[] = {
        {"4", 9},       {"1:4", 9},     {"25", 16},     {"3dB", 7},     {"3.2", 8},     {"0.5", 0},
        {"20", 14},     {"20.05", 15},  {"1:1.0", 0},   {"1,5", 0},     {"2:1", kReject}, {"1:", kReject},
        {"4.", kReject}, {"Limit", kReject}, {"12:4", kReject}, {"", kReject}, {":", kReject}, {".", kReject},
        {"1:2:3", kReject}, {"1.2.3", kReject}, {"-3", kReject}, {"dB", kReject},
    };
    for (const auto& c : cases) EXPECT_EQ(Or(RatioRule(c.typed)), c.position) << c.typed;
    // Canonical texts: the clamped limiter position reads "Limit".
    EXPECT_EQ(CompRatioText(9), "1:4.0");
    EXPECT_EQ(CompRatioText(15), "Limit");
    EXPECT_EQ(CompRatioText(16), "Limit");
    // The positions are not evenly spaced in ratio: 9 reads 1:4.0 and 13 reads 1:10.0.
    EXPECT_EQ(CompRatioText(13), "1:10.0");
}

TEST(DynamicsEntry, LevelRule) {
    struct Case {
        const char* typed;
        int current;
        int position;
    };
    // Positions are half-dB steps, truncated toward zero and clamped to -180..40. For example,
    // "-10.3" doubles to -20.6 and gives -20, not -21, "10.55" gives 21, "30" clamps to 40, and
    // "-95" clamps to -180. The current value takes part because a result equal to it comes back
    // empty.
    const Case cases[] = {
        {"-12dB", 0, -24},  {"10.55", 0, 21},    {"30", 0, 40},        {"-10.3", 0, -20},   {"-10.7", 0, -21},
        {"-95", 0, -180},   {"+5", 0, 10},       {"0.5", 0, 1},        {"-0.9", 10, -1},    {"99999999999999999999", 0, 40},
        {"+20.0dB", 40, kReject},  // unchanged
        {"1.2.3", 0, kReject}, {"--5", 0, kReject}, {"5 dB", 0, kReject}, {".3", 0, kReject}, {"-.2", 0, kReject},
        {"1,5.2", 0, kReject}, {"+-5", 0, kReject}, {"++5", 0, kReject}, {"5-", 0, kReject}, {"", 0, kReject},
        {"-", 0, kReject},     {"+", 0, kReject},   {".", 0, kReject},   {"5.", 0, kReject},  {"5.x", 0, kReject},
        {"abc", 0, kReject},
    };
    for (const auto& c : cases) EXPECT_EQ(Or(LevelRule(c.typed, c.current)), c.position) << c.typed;
    EXPECT_EQ(DynamicsLevelText(-24), "-12.0dB");
    EXPECT_EQ(DynamicsLevelText(21), "+10.5dB");
    // Zero carries an explicit plus sign, and every text has one decimal.
    EXPECT_EQ(DynamicsLevelText(0), "+0.0dB");
    EXPECT_EQ(DynamicsLevelText(-180), "-90.0dB");
}

TEST(DynamicsEntry, TimeRule) {
    struct Case {
        const char* typed;
        int max, current, position;
    };
    // The time position is milliseconds minus one, truncated first: "20ms" gives 19, and "12.9"
    // gives 12 - 1 = 11. Both "0" and "1" give 0, large values clamp to the given max, and the
    // unit suffix is matched in either case ("20MS"). Any space is rejected, and a result equal to
    // current comes back empty.
    const Case cases[] = {
        {"0", 998, 5, 0},        {"5000", 998, 0, 998},   {"20ms", 998, 0, 19},   {"12.9", 998, 0, 11},
        {"4000", 2999, 0, 2999}, {"1", 998, 7, 0},        {"99999999999999999999", 2999, 0, 2999},
        {"20MS", 998, 0, 19},    {"20", 998, 19, kReject},  // unchanged
        {"-5", 998, 0, kReject}, {"1.2.3", 998, 0, kReject}, {"1,2.3", 998, 0, kReject}, {"", 998, 0, kReject},
        {"ms", 998, 0, kReject}, {"20 ms", 998, 0, kReject},
    };
    for (const auto& c : cases) EXPECT_EQ(Or(TimeRule(c.typed, 0, c.max, c.current)), c.position) << c.typed;
    // The text is the position plus one, in ms, so 2999 reads 3000ms.
    EXPECT_EQ(DynamicsTimeText(0), "1ms");
    EXPECT_EQ(DynamicsTimeText(2999), "3000ms");
}

TEST(DynamicsEntry, TransferCurvesAndEffectThresholdText) {
    using P = protocol::CurvePoint;
    // Limiter: flat above the threshold (the limiter position of a shorter fader too).
    auto t = CompressorCurve(-20, 15);
    // Threshold position -20 is -10 dB. With the limiter there is no rise above the knee, so the
    // top point at +20 dB input stays at -10.
    EXPECT_EQ(t.Points[0], (P{20, -10}));
    EXPECT_EQ(t.Points[1], (P{-10, -10}));
    EXPECT_EQ(t.Points[2], (P{-100, -100}));
    // The dot sits at the knee shifted by +0.2 in x and -0.4 in y. The -90 dB case and the gate at
    // +20 (20.2, 19.6) show the same offset.
    EXPECT_DOUBLE_EQ(t.Dot.x, -9.8);
    EXPECT_DOUBLE_EQ(t.Dot.y, -10.4);
    // The third argument makes position 9 count as the limiter, so the curve is flat just as with
    // 15.
    EXPECT_EQ(CompressorCurve(-20, 9, 9).Points[0], (P{20, -10}));
    // Ratio 1.0 and a threshold at +20 dB: straight; at +20 dB the first two points coincide
    // whatever the ratio.
    EXPECT_EQ(CompressorCurve(-60, 0).Points[0], (P{20, 20}));
    for (int r : {0, 7, 9, 15}) EXPECT_EQ(CompressorCurve(40, r).Points[0], CompressorCurve(40, r).Points[1]) << r;
    EXPECT_EQ(CompressorCurve(40, 9).Points[0], (P{20, 20}));
    // Ratio 2.0: half the slope above -10 dB; and from -90 dB.
    EXPECT_EQ(CompressorCurve(-20, 5).Points[0], (P{20, 5}));
    t = CompressorCurve(-180, 5);
    // From a -90 dB knee, an input rise of 110 gives 55, so the top point is at -90 + 55 = -35.
    EXPECT_EQ(t.Points[0], (P{20, -35}));
    EXPECT_EQ(t.Points[1], (P{-90, -90}));
    EXPECT_DOUBLE_EQ(t.Dot.x, -89.8);
    EXPECT_DOUBLE_EQ(t.Dot.y, -90.4);
    // Gate at +20 and at -90 dB.
    t = GateCurve(40);
    EXPECT_EQ(t.Points[0], (P{20, 20}));
    EXPECT_EQ(t.Points[1], (P{20, 20}));
    // The gate curve drops straight down at the threshold, from (20, 20) to (20, -100).
    EXPECT_EQ(t.Points[2], (P{20, -100}));
    EXPECT_DOUBLE_EQ(t.Dot.x, 20.2);
    EXPECT_DOUBLE_EQ(t.Dot.y, 19.6);
    t = GateCurve(-180);
    EXPECT_EQ(t.Points[1], (P{-90, -90}));
    EXPECT_EQ(t.Points[2], (P{-90, -100}));

    // The text is padded on the left to eight characters, so "+0.0dB" gets two leading spaces and
    // the others one.
    EXPECT_EQ(EffectThresholdText(-180), " -90.0dB");
    EXPECT_EQ(EffectThresholdText(-25), " -12.5dB");
    EXPECT_EQ(EffectThresholdText(40), " +20.0dB");
    EXPECT_EQ(EffectThresholdText(0), "  +0.0dB");
}

}  // namespace
}  // namespace kova::channels
