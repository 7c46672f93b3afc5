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
