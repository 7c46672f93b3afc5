/*
 * Tests the built-in English and Simplified Chinese text catalogues and the lookup rules of
 * TextCatalog and LanguageTexts. Local helpers decode UTF-8, measure blank padding and pick out
 * printf conversions, so that each Chinese text can be checked against its English counterpart key
 * by key. The shape tests read a catalogue line by line: comment lines, key lines each followed by
 * one text line, and a single closing empty line. A lookup that misses gives back the active
 * catalogue's first line, which is why kMenuComment appears as the expected miss result.
 */
#include "texts/TextCatalog.h"

#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using kova::texts::EnglishCatalog;
using kova::texts::LanguageForMenuTag;
using kova::texts::LanguageTexts;
using kova::texts::SimplifiedCatalog;
using kova::texts::TextCatalog;

namespace {

// The first line of both built-in catalogues, and so also what a missing key reads as.
const char kMenuComment[] = "//---------------------- Menu ------------------------";

// Decodes UTF-8 into code points; an invalid sequence makes the result empty and `ok` false.
std::u32string DecodeUtf8(const std::string& s, bool& ok) {
    std::u32string out;
    ok = true;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx gives 0, 110xxxxx gives
        // 1, 1110xxxx gives 2 and 11110xxx gives 3; a continuation byte or 0xF8 and above as a
        // lead gives -1.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // For a multi-byte lead this needs the last continuation byte inside the string:
        // "\xE4\xB8" at i=0 has extra 2, and 2 >= 2 fails. The +1 for a single byte makes the test
        // i >= size+1, which never holds.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            ok = false;
            return {};
        }
        // 0x3F >> extra keeps the lead byte's payload bits: 5 for two bytes, 4 for three, 3 for
        // four. For U+9000 (E9 80 80): E9 & 0x0F = 9, then (9<<6)|0 = 0x240, then (0x240<<6)|0 =
        // 0x9000.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                return {};
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::size_t LeadingBlanks(const std::string& s) {
    // Only spaces count, not tabs; an empty or all-blank text counts as wholly blank and gives
    // s.size().
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? s.size() : i;
}

std::size_t TrailingBlanks(const std::string& s) {
    const std::size_t i = s.find_last_not_of(' ');
    // i is the last non-blank index, so "ab  " (size 4, i=1) gives 4-1-1 = 2.
    return i == std::string::npos ? s.size() : s.size() - 1 - i;
}

// The printf conversions of a text ("%d", "%+5.1f", "%%", ...), in order.
std::vector<std::string> FormatSpecifiers(const std::string& s) {
    // A conversion is read as flags, then width digits or '*', an optional '.' precision, length
    // letters, then one conversion letter; '%' is among the conversions, so "%%" is taken whole.
    const std::string_view flags = "-+ #0", digits = "0123456789*", lengths = "hlLqjzt";
    const std::string_view conversions = "diouxXeEfgGcspn%";
    std::vector<std::string> found;
    // The body moves i past what it consumed, so the next search starts after it. For " %+5.1fdB":
    // i=1, '+' is a flag, '5' a digit, ".1" the precision, 'f' the conversion, giving "%+5.1f" and
    // i=7.
    for (std::size_t i = s.find('%'); i != std::string::npos; i = s.find('%', i)) {
        std::size_t j = i + 1;
        while (j < s.size() && flags.find(s[j]) != std::string_view::npos) ++j;
        while (j < s.size() && digits.find(s[j]) != std::string_view::npos) ++j;
        if (j < s.size() && s[j] == '.') {
            ++j;
            while (j < s.size() && digits.find(s[j]) != std::string_view::npos) ++j;
        }
        while (j < s.size() && lengths.find(s[j]) != std::string_view::npos) ++j;
        if (j < s.size() && conversions.find(s[j]) != std::string_view::npos) {
            found.push_back(s.substr(i, j + 1 - i));
            i = j + 1;
        } else {
            // j is always past i, so the scan moves on; a '%' at the end of the text is recorded
            // as "%".
            found.push_back(s.substr(i, j - i));  // a stray '%' still has to match
            i = j;
        }
    }
    return found;
}

struct StoredText {
    const char* key;
    const char* text;
};

// Every key is in the catalogue and holds exactly its text.
void ExpectStored(const TextCatalog& catalog, std::initializer_list<StoredText> cases) {
    for (const StoredText& c : cases) {
        std::string text;
        // Lookup reports whether the key was found and fills text; the comparison is byte for
        // byte, blanks included.
        EXPECT_TRUE(catalog.Lookup(c.key, text)) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
}

bool HasCjk(const std::string& s) {
    bool ok = false;
    for (char32_t c : DecodeUtf8(s, ok)) {
        // Only the CJK Unified Ideographs block counts, so full-width punctuation or arrows alone
        // do not make a text Chinese; a text that fails to decode gives an empty list and false.
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    }
    return false;
}

}  // namespace

TEST(BuiltInCatalogs, HaveTheSameShapeAndKeysInBothLanguages) {
    for (const TextCatalog* catalog : {&EnglishCatalog(), &SimplifiedCatalog()}) {
        const auto& lines = catalog->Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), kMenuComment);
        EXPECT_EQ(lines.back(), "");
        // The closing empty line must be preceded by a non-empty one, so exactly one empty line
        // ends the catalogue.
        EXPECT_NE(lines[lines.size() - 2], "") << "exactly one closing empty line";
        // Every line is a comment, a key, the text after a key, or the closing empty line.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            // A starts-with test: rfind from position 0 can only match there.
            if (lines[i].rfind("//", 0) == 0) continue;
            ASSERT_TRUE(TextCatalog::IsKeyLine(lines[i])) << "line " << i << ": " << lines[i];
            // A key line takes the next line as its text, which is skipped and never tested as a
            // key; the loop stops before the closing empty line.
            ++i;
        }
        const std::vector<std::string> keys = catalog->Keys();
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key stands twice";
    }
    // The key count is pinned, so adding or removing a key must change this number too.
    EXPECT_EQ(EnglishCatalog().KeyCount(), 169u);
    EXPECT_EQ(EnglishCatalog().Keys(), SimplifiedCatalog().Keys());
    EXPECT_EQ(EnglishCatalog().Lines().size(), SimplifiedCatalog().Lines().size());
}

TEST(BuiltInCatalogs, EnglishTextsAreStoredExactly) {
    ExpectStored(EnglishCatalog(), {
        {"SID_FILE", "File"},
        {"SID_EXIT", "Exit"},
        {"SID_RETRUN_FACTORY", "Factory Default"},
        {"SID_INPUT_ID", " Input ID Number"},
        {"SID_IP_NUMBER", "Number :"},
        {"SID_LANGUAGE", "\u8bed\u8a00"},
        {"SID_CHINESE_SIMPLIFIED", "\u4e2d\u6587"},
        {"SID_CHINESE_TRODITIONAL", "Troditional Chinese"},
        {"SID_ONLINE", "OnLine"},
        {"SID_EFF_EQ_TITLE",
         "  PEQ      Frequency            Q                Gain             Type             Bypass"},
        {"SID_PARAM_KEY",
         "Frequency  ( \u2190 / \u2192 )      Q(\uff0b/\uff0d)     Gain (  \u2191 / \u2193  )"},
        {"SID_EQ_PARAM_TITLE",
         "  PEQ       Frequency                Q                     Gain                  Type                 Bypass"},
        {"SID_AUTOMIX_SLOP", "Slop"},
        {"SID_UPLOAD_PRESET", "Upload preset now , please wait..."},
        {"SID_START_SCAN", "Scaning"},
        {"SID_NO_DEVICE", "No Device found."},
        {"SID_NUMBER", "  Number"},
        {"SID_NAME", "    Name"},
        {"SID_INFO_ERROR_UNIT", "Unit's Type Error !!"},
        {"SID_INFO_ERROR_VERSION", "Unit's Version Error !!"},
        {"SID_INFO_ERROR_DOWNLAOD", "Download File Error !!"},
        {"SID_FACTORY_DEFAULT", "Are you Sure to Return Factory Default?"},
    });
    // Catalogue order: first, last and a section boundary.
    const auto keys = EnglishCatalog().Keys();
    EXPECT_EQ(keys.front(), "SID_FILE");
    EXPECT_EQ(keys.back(), "SID_FACTORY_DEFAULT");
    // The key right after SID_PST_NAME must be SID_PST_NUM, which pins the order at that section
    // boundary.
    EXPECT_EQ(keys[static_cast<std::size_t>(std::find(keys.begin(), keys.end(), "SID_PST_NAME") - keys.begin()) + 1],
              "SID_PST_NUM");
}

// The words a Chinese installer expects, where a literal translation of the English would
// mislead (the headings' spacing is measured by the layout test).
TEST(BuiltInCatalogs, ChineseTextsUseTheInstallersWords) {
    ExpectStored(SimplifiedCatalog(), {
        {"SID_WORK_STATUS", "记忆模式"},  // the menu chooses the power-on memory mode
        {"SID_MEMORIZE", "断电记忆"},
        {"SID_FORGET", "断电不记忆"},
        {"SID_COMP_LED", "压缩指示"},  // the lamp lit while the compressor works
        {"SID_EXIT", "关闭"},          // dialog close buttons; quitting is SID_FILE_EXIT
        {"SID_FILE_EXIT", "退出"},
        {"SID_IP_NUMBER", "ID号："},   // labels the device ID, not a preset number
        {"SID_SCAN_USB", "正在扫描USB"},
        {"SID_SCAN_NET", "正在扫描网络"},
        {"SID_SCAN", "正在扫描"},
        {"SID_EQ_TYPE5", "一阶全通"},
        {"SID_EQ_TYPE6", "二阶全通"},
        {"SID_AUTOMIX_SLOP", "衰减斜率"},  // not a filter slope
        {"SID_HLP_SLOP", "斜率"},
        {"SID_MIC_FBQ", "啸叫抑制"},
        {"SID_INFO_ERROR_UNIT", "设备型号不匹配！"},
        {"SID_INFO_ERROR_VERSION", "设备版本不匹配！"},
        {"SID_INFO_ERROR_DOWNLAOD", "下载文件无效！"},
        {"SID_UPLOAD_PARAMETER", "正在读取设备参数，请稍候..."},  // shown while the state is read
        {"SID_RS232_CODE", "RS232中控代码表"},
        {"SID_PARAM_KEY", "频率  ( ← / → )      Q(＋/－)     增益 (  ↑ / ↓  )"},
    });
}

TEST(BuiltInCatalogs, EveryChineseTextFitsItsEnglishCounterpart) {
    // Texts that are the same in both languages on purpose: names and symbols.
    const std::set<std::string> sameInBoth = {"SID_U01", "SID_LANGUAGE", "SID_CHINESE_SIMPLIFIED",
                                              "SID_ENGLISH", "SID_EQ_BW"};
    for (const std::string& key : EnglishCatalog().Keys()) {
        SCOPED_TRACE(key);
        const std::string en = EnglishCatalog().Text(key);
        const std::string zh = SimplifiedCatalog().Text(key);
        ASSERT_FALSE(zh.empty());
        bool ok = false;
        DecodeUtf8(zh, ok);
        EXPECT_TRUE(ok) << "not UTF-8";
        // The conversions must match in order, so one printf argument list serves both languages.
        EXPECT_EQ(FormatSpecifiers(zh), FormatSpecifiers(en));
        // Headings and labels are aligned with spaces, so the Chinese text must keep the English
        // padding at both ends.
        EXPECT_EQ(LeadingBlanks(zh), LeadingBlanks(en));
        EXPECT_EQ(TrailingBlanks(zh), TrailingBlanks(en));
        EXPECT_EQ(zh.find('\t'), std::string::npos);
        if (sameInBoth.count(key)) {
            EXPECT_EQ(zh, en);
        } else {
            EXPECT_NE(zh, en) << "untranslated";
            EXPECT_TRUE(HasCjk(zh)) << zh;
        }
        // The Simplified Chinese catalogue holds only characters that GBK can carry.
        const std::string gbk = kova::platform::EncodeAnsi(zh);
        // Each '?' that EncodeAnsi adds beyond those already in the text is taken as a character
        // GBK could not encode.
        EXPECT_EQ(std::count(gbk.begin(), gbk.end(), '?'), std::count(zh.begin(), zh.end(), '?')) << zh;
        // Texts spaced into columns are the band-table headings, whose Chinese words the layout
        // test measures in the UI font, and the key hint under the response graphs.
        if (en.find("  ", LeadingBlanks(en)) != std::string::npos) {
            EXPECT_TRUE(key == "SID_EFF_EQ_TITLE" || key == "SID_EQ_PARAM_TITLE" || key == "SID_PARAM_KEY")
                << "a new heading: measure it in texts_layout_test";
        }
    }
}

TEST(TextCatalogLookup, FollowsTheCatalogRules) {
    // The text mixes CRLF and LF line endings, and both kinds are read as line breaks.
    const TextCatalog catalog = TextCatalog::FromText(
        "//-- Menu --\r\n"
        "SID_FILE\r\n"
        "File\r\n"
        "//-- other --\n"
        "SID_EXIT\n"
        "Exit\n"
        "SID_EXIT\n"
        "Second\n"
        "SID_BLANKS\n"
        "  padded  \n"
        "SID_EMPTY\n"
        "\n"
        "SID_LAST\n");
    struct Case { const char* key; bool found; const char* text; };
    const Case cases[] = {
        {"SID_FILE", true, "File"},
        {"sid_file", true, "File"},          // letter case does not count
        {"Sid_Exit", true, "Exit"},          // the first occurrence wins
        {"SID_BLANKS", true, "  padded  "},  // blanks kept
        {"SID_EMPTY", true, ""},
        {"SID_MISSING", false, "//-- Menu --"},
        {"SID_FIL", false, "//-- Menu --"},
        {"SID_FILE ", false, "//-- Menu --"},  // whole lines only
        {"File", false, "//-- Menu --"},       // a text line is not a key
        {"//-- other --", false, "//-- Menu --"},
        {"", false, "//-- Menu --"},
        {"SID_LAST", false, "//-- Menu --"},   // a key without a text line
    };
    for (const auto& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(catalog.Lookup(c.key, text), c.found) << c.key;
        EXPECT_EQ(text, c.text) << c.key;
    }
    // Keys keeps a duplicated key in order, even though a lookup finds only its first text.
    EXPECT_EQ(catalog.Keys(), (std::vector<std::string>{"SID_FILE", "SID_EXIT", "SID_EXIT", "SID_BLANKS", "SID_EMPTY"}));

    std::string text = "unchanged";
    // An empty catalogue has no first line, so a miss sets text to "".
    EXPECT_FALSE(TextCatalog().Lookup("SID_FILE", text));
    EXPECT_EQ(text, "");
}

TEST(TextCatalogLookup, RecognisesKeyLines) {
    EXPECT_TRUE(TextCatalog::IsKeyLine("SID_U01"));
    EXPECT_TRUE(TextCatalog::IsKeyLine("SID_INFO_ERROR_DOWNLAOD"));
    // The cases require characters after "SID_", and reject lower case in the name or the prefix
    // and a trailing blank.
    EXPECT_FALSE(TextCatalog::IsKeyLine("SID_"));
    EXPECT_FALSE(TextCatalog::IsKeyLine("SID_file"));
    EXPECT_FALSE(TextCatalog::IsKeyLine("SID_FILE "));
    EXPECT_FALSE(TextCatalog::IsKeyLine("sid_FILE"));
    EXPECT_FALSE(TextCatalog::IsKeyLine("File"));
}

TEST(LanguageTexts, StartsInEnglishAndLooksUpAsTheMainWindowDoes) {
    const LanguageTexts texts;
    EXPECT_EQ(texts.LanguageName(), "English");
    std::string text;
    EXPECT_TRUE(texts.LookupText("SID_EXIT", text));
    EXPECT_EQ(text, "Exit");
    EXPECT_EQ(texts.LookupText("sid_file"), texts.LookupText("SID_FILE"));
    EXPECT_FALSE(texts.LookupText("SID_NO_SUCH_KEY", text));
    // With English active, the miss text is the English catalogue's first line.
    EXPECT_EQ(text, kMenuComment);
}

TEST(LanguageTexts, MenuSwitchesBetweenTheTwoCatalogs) {
    LanguageTexts texts;
    // Menu tag 0 is ChineseGB and 2 is English; tag 1 has no language.
    EXPECT_EQ(LanguageForMenuTag(0), "ChineseGB");
    EXPECT_EQ(LanguageForMenuTag(2), "English");
    EXPECT_EQ(LanguageForMenuTag(1), std::nullopt);

    // SelectMenuLanguage returns true only when the active language actually changes.
    EXPECT_FALSE(texts.SelectMenuLanguage(2)) << "English is already active";
    EXPECT_TRUE(texts.SelectMenuLanguage(0));
    EXPECT_EQ(texts.LanguageName(), "ChineseGB");
    EXPECT_EQ(&texts.Current(), &texts.Simplified());
    EXPECT_EQ(texts.LookupText("SID_FILE_EXIT"), "\u9000\u51fa");  // 退出
    EXPECT_EQ(texts.LookupText("SID_EXIT"), "\u5173\u95ed");       // 关闭
    EXPECT_EQ(texts.LookupText("SID_CONNECT"), "\u8fde\u63a5");    // 连接
    EXPECT_EQ(texts.LookupText("SID_NO_SUCH_KEY"), kMenuComment);
    EXPECT_FALSE(texts.SelectMenuLanguage(0)) << "clicking the active language changes nothing";

    // The hidden Traditional Chinese item, unknown tags and names without a catalogue change nothing.
    EXPECT_FALSE(texts.SelectMenuLanguage(1));
    EXPECT_FALSE(texts.SelectMenuLanguage(7));
    EXPECT_FALSE(texts.SetLanguageName("ChineseBIG5"));
    // Language names match exactly, so "english" is refused.
    EXPECT_FALSE(texts.SetLanguageName("english"));
    EXPECT_FALSE(texts.SetLanguageName(""));
    EXPECT_EQ(texts.LanguageName(), "ChineseGB");

    EXPECT_TRUE(texts.SelectMenuLanguage(2));
    EXPECT_EQ(texts.LanguageName(), "English");
    EXPECT_EQ(texts.LookupText("SID_EXIT"), "Exit");
}

TEST(LanguageTexts, UsesTheCatalogsItIsGiven) {
    // The constructor takes the English catalogue first and the Chinese one second; a miss returns
    // the first line of whichever is active ("//e" and then "//c").
    LanguageTexts texts(TextCatalog::FromText("//e\nSID_A\nA\n\n"), TextCatalog::FromText("//c\nSID_A\nZ\n\n"));
    EXPECT_EQ(texts.LookupText("SID_A"), "A");
    EXPECT_EQ(texts.LookupText("SID_B"), "//e");
    ASSERT_TRUE(texts.SetLanguageName("ChineseGB"));
    EXPECT_EQ(texts.LookupText("SID_A"), "Z");
    EXPECT_EQ(texts.LookupText("SID_B"), "//c");
}

TEST(TextCatalogTestHelpers, FindFormatSpecifiers) {
    // "%%" comes out as one conversion, not two stray percent signs.
    EXPECT_EQ(FormatSpecifiers("Q:%4.2f at %d%% ok"), (std::vector<std::string>{"%4.2f", "%d", "%%"}));
    EXPECT_EQ(FormatSpecifiers(" %+5.1fdB"), (std::vector<std::string>{"%+5.1f"}));
    EXPECT_TRUE(FormatSpecifiers("no conversions").empty());
}
