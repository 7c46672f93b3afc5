#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

using kova::platform::DecodeAnsi;
using kova::platform::EncodeAnsi;

TEST(TextCodec, RoundTripsAsciiAndChinese) {
    struct Case { const char* utf8; std::string gbk; };
    const Case cases[] = {
        {"Mic 1", "Mic 1"},
        {"", ""},
        {"\xE8\xAF\x9D\xE7\xAD\x92", "\xBB\xB0\xCD\xB2"},  // 话筒
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeAnsi(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(DecodeAnsi(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(TextCodec, KeepsNulBytesOfFixedWidthFields) {
    const std::string field("AB\0\0", 4);
    EXPECT_EQ(DecodeAnsi(field), field);
    EXPECT_EQ(EncodeAnsi(field), field);
}

TEST(TextCodec, BadBytesBecomeVisibleReplacement) {
    // 0xFF is never valid in GBK; a lone lead byte at the end is a truncated character.
    EXPECT_EQ(DecodeAnsi("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
    EXPECT_EQ(DecodeAnsi("A\xB0"), "A\xEF\xBF\xBD");
    // A character GBK cannot hold (an emoji) and broken UTF-8 both become '?'.
    EXPECT_EQ(EncodeAnsi("x\xF0\x9F\x8E\xB5y"), "x?y");
    EXPECT_EQ(EncodeAnsi("x\xC3"), "x?");
}

TEST(TextCodec, CutsOnACharacterBoundary) {
    const std::string zhong = "\xD6\xD0";  // one double-byte character
    struct Case {
        std::string bytes;
        std::size_t max;
        std::string cut;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", 8, "ABCDEFGH"},
        {"ABC", 8, "ABC"},
        {"", 8, ""},
        {"ABCDEFG" + zhong, 8, "ABCDEFG"},  // the character would need bytes 7 and 8
        {"ABCDEF" + zhong + "X", 8, "ABCDEF" + zhong},
        {zhong + zhong + zhong + zhong + zhong, 8, zhong + zhong + zhong + zhong},
        {"A\xB0", 8, "A\xB0"},  // a lone lead byte at the end counts as one byte
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(kova::platform::CutAnsi(c.bytes, c.max)), c.cut) << c.bytes;
}
