// The 14-byte preset name the name window stores: blank-padded, cut to 14 bytes, never inside a
// double-byte character, format characters kept as typed.
#include <gtest/gtest.h>

#include "dialogs/PresetWindows.h"
#include "platform/core/TextCodec.h"

namespace kova::dialogs {
namespace {

TEST(PresetName, FourteenBytesBlankPadded) {
    const std::string gbkZhong = platform::EncodeAnsi("\xE4\xB8\xAD");  // one double-byte character
    ASSERT_EQ(gbkZhong.size(), 2u);
    const struct {
        QString typed;
        std::string stored;
    } cases[] = {
        {"Stage", "Stage         "},
        {"", "              "},
        {"100% %s %d", "100% %s %d    "},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMN"},
        // 13 single bytes and a double-byte character: the character does not fit whole.
        {QString("ABCDEFGHIJKLM") + QString::fromUtf8("\xE4\xB8\xAD"), "ABCDEFGHIJKLM "},
        // 12 single bytes and one double-byte character fill the 14 bytes exactly.
        {QString("ABCDEFGHIJKL") + QString::fromUtf8("\xE4\xB8\xAD"), "ABCDEFGHIJKL" + gbkZhong},
        {QString::fromUtf8("\xE4\xB8\xAD\xE4\xB8\xAD"), gbkZhong + gbkZhong + std::string(10, ' ')},
    };
    for (const auto& c : cases) {
        const std::string got = PresetNameBytes(c.typed);
        EXPECT_EQ(got.size(), kPresetNameLength);
        EXPECT_EQ(got, c.stored) << c.typed.toStdString();
    }
}

}  // namespace
}  // namespace kova::dialogs
