/*
 * Builds text catalogues from embedded line data, looks up texts by key, and tracks which of two
 * catalogues is in use. FromText splits raw text into lines. The constructor records the index of
 * each key line that has a line after it. Find scans only those indices with an ASCII case fold,
 * so Lookup, Text and Contains share one search. EnglishCatalog and SimplifiedCatalog parse their
 * data once, on first call. LanguageTexts holds copies of both catalogues and a language name, and
 * Current picks a catalogue from that name.
 */
#include "texts/TextCatalog.h"

#include <utility>

namespace kova::texts {
namespace embedded {
extern const unsigned char kEnglishCatalog[];
extern const std::size_t kEnglishCatalogSize;
extern const unsigned char kChineseGBCatalog[];
extern const std::size_t kChineseGBCatalogSize;
}  // namespace embedded

namespace {

constexpr std::string_view kKeyPrefix = "SID_";

char FoldCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Keys are ASCII, so folding ASCII letters is the whole of the case-insensitive comparison.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

std::string_view View(const unsigned char* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace

TextCatalog::TextCatalog(std::vector<std::string> lines) : lines_(std::move(lines)) {
    // A key line takes the next line as its text, whatever that line holds, so a text can never
    // be mistaken for a key. A key on the last line has no text and is no entry.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Skipping the text line matters: for the lines "SID_A", "SID_B", "x", SID_A gets the text
        // "SID_B", and i jumps to 2, so SID_B never becomes a key.
        if (IsKeyLine(lines_[i]) && i + 1 < lines_.size()) {
            keyLines_.push_back(i);
            ++i;
        }
    }
}

TextCatalog TextCatalog::FromText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The '\r' is dropped only when a '\n' follows, so a last piece without '\n' keeps its
        // '\r'. "a\n" gives one line, because start reaches the size and the loop ends.
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return TextCatalog(std::move(lines));
}

bool TextCatalog::IsKeyLine(std::string_view line) {
    // The line must be longer than the prefix, so a bare "SID_" is no key. A lower-case letter
    // after the prefix also disqualifies it, so every stored key is upper case and folding only
    // changes the searched key.
    if (line.size() <= kKeyPrefix.size() || line.substr(0, kKeyPrefix.size()) != kKeyPrefix) return false;
    for (char c : line.substr(kKeyPrefix.size())) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

const std::string& TextCatalog::FirstLine() const {
    // A function-local static keeps the returned reference valid when the catalogue has no lines.
    static const std::string empty;
    return lines_.empty() ? empty : lines_.front();
}

std::vector<std::string> TextCatalog::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(keyLines_.size());
    for (std::size_t i : keyLines_) keys.push_back(lines_[i]);
    return keys;
}

std::size_t TextCatalog::Find(std::string_view key) const {
    for (std::size_t i : keyLines_) {
        if (EqualIgnoringCase(lines_[i], key)) return i;
    }
    // npos cannot clash with a real result, because every recorded index is a valid vector
    // position.
    return std::string::npos;
}

bool TextCatalog::Lookup(std::string_view key, std::string& text) const {
    const std::size_t i = Find(key);
    if (i == std::string::npos) {
        text = FirstLine();
        return false;
    }
    // i + 1 is always in range, because the constructor records only key lines that have a
    // following line.
    text = lines_[i + 1];
    return true;
}

std::string TextCatalog::Text(std::string_view key) const {
    std::string text;
    // The found flag is dropped, so a missing key quietly yields the first line.
    Lookup(key, text);
    return text;
}

bool TextCatalog::Contains(std::string_view key) const {
    return Find(key) != std::string::npos;
}

const TextCatalog& EnglishCatalog() {
    // The local static is initialised once, on first call, and the language guarantees that this
    // initialisation is thread-safe.
    static const TextCatalog catalog =
        TextCatalog::FromText(View(embedded::kEnglishCatalog, embedded::kEnglishCatalogSize));
    return catalog;
}

const TextCatalog& SimplifiedCatalog() {
    static const TextCatalog catalog =
        TextCatalog::FromText(View(embedded::kChineseGBCatalog, embedded::kChineseGBCatalogSize));
    return catalog;
}

bool IsCatalogLanguage(std::string_view name) {
    return name == kLanguageEnglish || name == kLanguageChineseGB;
}

std::optional<std::string_view> LanguageForMenuTag(int tag) {
    switch (tag) {
        case kMenuTagChineseSimplified: return kLanguageChineseGB;
        case kMenuTagEnglish: return kLanguageEnglish;
        default: return std::nullopt;
    }
}

LanguageTexts::LanguageTexts() : LanguageTexts(EnglishCatalog(), SimplifiedCatalog()) {}

LanguageTexts::LanguageTexts(TextCatalog english, TextCatalog simplified)
    : english_(std::move(english)), simplified_(std::move(simplified)),
      languageName_(kLanguageEnglish) {}

bool LanguageTexts::SetLanguageName(std::string_view name) {
    // Returning false for the active language lets callers skip re-captioning.
    if (!IsCatalogLanguage(name) || name == languageName_) return false;
    languageName_ = name;
    return true;
}

bool LanguageTexts::SelectMenuLanguage(int tag) {
    const std::optional<std::string_view> name = LanguageForMenuTag(tag);
    // An unknown tag short-circuits here and never reaches SetLanguageName.
    return name && SetLanguageName(*name);
}

const TextCatalog& LanguageTexts::Current() const {
    // Any name other than ChineseGB picks English. SetLanguageName only ever stores one of the two
    // catalogue names.
    return languageName_ == kLanguageChineseGB ? simplified_ : english_;
}

bool LanguageTexts::LookupText(std::string_view key, std::string& text) const {
    return Current().Lookup(key, text);
}

std::string LanguageTexts::LookupText(std::string_view key) const {
    return Current().Text(key);
}

}  // namespace kova::texts
