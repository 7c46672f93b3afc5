// Decoding of the level replies: the three-byte level format, the meter scales, the limiter,
// automix and camera fields, and the lengths a reply must have.
#include <gtest/gtest.h>

#include <vector>

#include "channels/LevelReport.h"

namespace kova::channels {
namespace {

TEST(LevelReport, LevelBytesToMeterPositions) {
    struct Case {
        const char* what;
        std::uint8_t b0, b1, b2;
        int input, output;
    };
    // The three bytes are the top 24 bits of an IEEE float in the order b1, b0, b2. For example,
    // 0x3F, 0x00, 0x00 is 0x3F000000 = 0.5. The input scale sits one step above the output scale
    // at each level shown. Zero, negative, infinite and NaN all map to 0.
    const Case cases[] = {
        {"0.5 (-6 dB)", 0x00, 0x3F, 0x00, 8, 7},
        {"1.0 (0 dB)", 0x80, 0x3F, 0x00, 9, 8},
        {"silence pattern", 0xFF, 0xFF, 0xFF, 0, 0},
        {"zero", 0x00, 0x00, 0x00, 0, 0},
        {"negative", 0x00, 0xBF, 0x00, 0, 0},
        {"infinite", 0x80, 0x7F, 0x00, 0, 0},
        {"NaN", 0xC0, 0x7F, 0x00, 0, 0},
        {"0.01 (-40 dB)", 0x23, 0x3C, 0xD7, 3, 2},  // 3C23D7xx
    };
    for (const auto& c : cases) {
        const auto level = DecodePackedLevel(c.b0, c.b1, c.b2);
        EXPECT_EQ(MeterPosition(level, MeterScale::Input), c.input) << c.what;
        EXPECT_EQ(MeterPosition(level, MeterScale::Output), c.output) << c.what;
    }
    EXPECT_DOUBLE_EQ(*DecodePackedLevel(0x00, 0x3F, 0x00), 0.5);
}

// Filling with 0xFF puts every level slot at the silence pattern, so any slot the test leaves
// unwritten reads 0.
std::vector<std::uint8_t> Reply(std::size_t size = 55) { return std::vector<std::uint8_t>(size, 0xFF); }

TEST(LevelReport, FieldsOfAWholeReply) {
    auto p = Reply();
    p[0] = 0x80, p[1] = 0x3F, p[2] = 0x00;                   // input 1 at 0 dB
    p[8 * 3] = 0x00, p[8 * 3 + 1] = 0x3F, p[8 * 3 + 2] = 0;  // output 1 at -6 dB
    p[48] = 0x00, p[49] = 0x3F, p[50] = 0x00;                // effect bus at -6 dB
    p[51] = 0x05;                                            // limiters of outputs 1 and 3
    p[52] = 0xFE;                                            // automix: input 1 active
    p[53] = 0x7F;                                            // camera: input 8 active
    p[54] = 0x31;                                            // effect limiter, N 0, P 3
    const auto r = DecodeLevelReport(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Channel[0], 9);
    EXPECT_EQ(r->Channel[1], 0);
    EXPECT_EQ(r->Channel[8], 7);
    EXPECT_EQ(r->Effect, 8);
    // Bit 0 of byte 54 joins the byte 51 limiter mask as bit 8: 0x05 | 1 << 8 = 0x105.
    EXPECT_EQ(r->Limiters, 0x105);
    // The automix and camera bytes are active-low. 0xFE clears only bit 0 (input 1), and 0x7F
    // clears only bit 7 (input 8).
    EXPECT_TRUE(r->AutomixActive[0]);
    EXPECT_FALSE(r->AutomixActive[1]);
    EXPECT_TRUE(r->CameraActive[7]);
    EXPECT_FALSE(r->CameraActive[0]);
    EXPECT_EQ(r->AutomixCount, 0);
    EXPECT_EQ(r->CameraPosition, 3);
    EXPECT_EQ(AutomixGainText(r->AutomixCount, 0), "0.0dB");
    EXPECT_EQ(CameraPositionText(r->CameraPosition), "In3");

    // Bits 1 to 3 of byte 54 give the automix count: 0x0E gives 7, while 0x31 has them clear and
    // gives 0. Its high nibble, 3, is the camera position.
    p[54] = 0x0E;
    EXPECT_EQ(DecodeLevelReport(p)->AutomixCount, 7);
    EXPECT_EQ(AutomixGainText(7, 3), "-18.1dB");
    EXPECT_EQ(AutomixGainText(1, 0), "-3.0dB");
}

TEST(LevelReport, CameraTextNamesOnlyInputs) {
    EXPECT_EQ(CameraPositionText(0), "None");
    EXPECT_EQ(CameraPositionText(1), "In1");
    EXPECT_EQ(CameraPositionText(8), "In8");
    // The position is a four-bit field, so 0 and 9 to 15 all name no input.
    for (int p = 9; p <= 15; ++p) EXPECT_EQ(CameraPositionText(p), "None") << p;
}

TEST(LevelReport, ShortRepliesDecodeToNothing) {
    EXPECT_FALSE(DecodeLevelReport({}));
    // A level reply needs 17 three-byte slots (48 bytes, the effect bus at 48) plus four status
    // bytes, 55 in all, and longer replies still decode. A gate reply needs 8 slots, 24 bytes.
    EXPECT_FALSE(DecodeLevelReport(Reply(54)));
    EXPECT_TRUE(DecodeLevelReport(Reply(55)));
    EXPECT_TRUE(DecodeLevelReport(Reply(56)));
    EXPECT_FALSE(DecodeGateLevelReport(Reply(23)));
    auto g = Reply(24);
    g[21] = 0x80, g[22] = 0x3F, g[23] = 0;  // input 8 at 0 dB
    const auto k = DecodeGateLevelReport(g);
    ASSERT_TRUE(k);
    EXPECT_EQ((*k)[7], 9);
    EXPECT_EQ((*k)[0], 0);
}

}  // namespace
}  // namespace kova::channels
