#pragma once
// The text catalogues of the user interface. Every text the program shows in the user's language
// is looked up by a key that begins with "SID_". A catalogue is one ordered list of lines: a key
// line ("SID_" followed by upper-case letters, digits and underscores) is followed by the line
// holding its text; lines beginning with "//" are section comments. Texts are used exactly as
// stored, leading and trailing blanks included (table headings rely on their spacing).
//
// The main window holds the English and the Simplified Chinese catalogue and the name of the
// language in use (LanguageTexts); TfmMain::LookupText forwards to LanguageTexts::LookupText.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::texts {

// The values of TfmMain::LanguageName.
inline constexpr std::string_view kLanguageEnglish = "English";
inline constexpr std::string_view kLanguageChineseGB = "ChineseGB";
// Traditional Chinese: the help viewer's choice knows the name, but no catalogue exists for it,
// so it is never the language in use.
inline constexpr std::string_view kLanguageChineseBig5 = "ChineseBIG5";

// Tags of the language menu items (ChineseSimplified, ChineseTraditional, English).
inline constexpr int kMenuTagChineseSimplified = 0;
inline constexpr int kMenuTagChineseTraditional = 1;
inline constexpr int kMenuTagEnglish = 2;

class TextCatalog {
public:
    TextCatalog() = default;
    explicit TextCatalog(std::vector<std::string> lines);

    // Splits UTF-8 text into lines. Every line ends at '\n' (a '\r' before it is dropped); a last
    // piece without '\n' is a line too. "a\n\n" is the two lines "a" and "".
    static TextCatalog FromText(std::string_view text);

    // Whether a line is a key: "SID_" followed by upper-case letters, digits and underscores.
    static bool IsKeyLine(std::string_view line);

    const std::vector<std::string>& Lines() const { return lines_; }

    // The first line; what a lookup of a missing key yields. Empty for an empty catalogue.
    const std::string& FirstLine() const;

    // The keys in catalogue order (duplicates included), as stored.
    std::vector<std::string> Keys() const;
    std::size_t KeyCount() const { return keyLines_.size(); }

    // The text of a key. Keys compare without regard to letter case; the first occurrence of a
    // key wins. Only key lines are compared, never text or comment lines. A key the catalogue
    // lacks sets `text` to the first line and returns false.
    bool Lookup(std::string_view key, std::string& text) const;
    std::string Text(std::string_view key) const;
    bool Contains(std::string_view key) const;

private:
    // Index into lines_ of the key line, or npos.
    std::size_t Find(std::string_view key) const;

    std::vector<std::string> lines_;
    std::vector<std::size_t> keyLines_;  // key lines that have a text line after them
};

// The catalogues built into the program (UTF-8).
const TextCatalog& EnglishCatalog();
const TextCatalog& SimplifiedCatalog();

// Whether a language name has a catalogue ("English", "ChineseGB"; letter case counts).
bool IsCatalogLanguage(std::string_view name);

// The language a menu item's Tag selects: 0 "ChineseGB", 2 "English"; nothing for the hidden
// Traditional Chinese item (1) or any other tag.
std::optional<std::string_view> LanguageForMenuTag(int tag);

// Both catalogues and the language in use, as the main window holds them.
class LanguageTexts {
public:
    // The built-in catalogues; the language is English, the start language.
    LanguageTexts();
    LanguageTexts(TextCatalog english, TextCatalog simplified);

    // TfmMain::LanguageName.
    const std::string& LanguageName() const { return languageName_; }

    // Makes `name` the language in use. Returns true when the language changed (the caller then
    // re-captions). A name without a catalogue is refused and changes nothing.
    bool SetLanguageName(std::string_view name);

    // The language switch of the language menu: selects the language of the item's Tag. Returns
    // true when the language changed; an unknown tag or the active language changes nothing.
    bool SelectMenuLanguage(int tag);

    // The catalogue of the language in use, and both catalogues (moEnglish, moSimplified).
    const TextCatalog& Current() const;
    const TextCatalog& English() const { return english_; }
    const TextCatalog& Simplified() const { return simplified_; }

    // TfmMain::LookupText: the text of a key in the language in use. A key the catalogue lacks
    // yields the catalogue's first line, and false.
    bool LookupText(std::string_view key, std::string& text) const;
    std::string LookupText(std::string_view key) const;

private:
    TextCatalog english_;
    TextCatalog simplified_;
    std::string languageName_;
};

}  // namespace kova::texts
