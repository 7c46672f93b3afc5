#include "channels/DynamicsEntry.h"

#include <algorithm>
#include <cmath>

#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"

namespace kova::channels {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Drops the last two characters once for every suffix of [first, last) that the text holds.
void StripSuffixes(std::string& t, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
        if (t.find(UnitSuffixes[i]) != std::string::npos) t.erase(t.size() >= 2 ? t.size() - 2 : 0);
}

// The decimal number at the start of the text: an optional sign, digits, one point, digits;
// reading stops at the first other character; 0 when there is none.
double ReadDecimal(std::string_view t) {
    std::size_t i = 0;
    double sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
    double value = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) value = std::min(value * 10 + (t[i] - '0'), 1e12);
    if (i < t.size() && t[i] == '.') {
        double scale = 0.1;
        for (++i; i < t.size() && IsDigit(t[i]); ++i, scale /= 10) value += (t[i] - '0') * scale;
    }
    return sign * value;
}

// The digits at the start of the text as a whole number, saturating far above any fader range.
long long ReadInteger(std::string_view t) {
    long long value = 0;
    for (std::size_t i = 0; i < t.size() && IsDigit(t[i]); ++i) value = std::min(value * 10 + (t[i] - '0'), 1'000'000'000LL);
    return value;
}

// The whole text as an optional sign and at least one digit; nullopt otherwise.
std::optional<long long> StrictInteger(std::string_view t) {
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) i = 1;
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (!IsDigit(t[k])) return std::nullopt;
    const long long v = ReadInteger(t.substr(i));
    return negative ? -v : v;
}

}  // namespace

std::optional<int> RatioRule(std::string_view text, int max) {
    std::string t(text);
    StripSuffixes(t, 0, 4);
    if (t.empty() || t == ":" || t == ".") return std::nullopt;
    int dots = 0, colons = 0;
    for (char c : t) {
        if (!IsDigit(c) && c != ':' && c != '.' && c != ',') return std::nullopt;
        dots += c == '.';
        colons += c == ':';
    }
    if (dots > 1 || colons > 1) return std::nullopt;
    // A written-out ratio is "1:" followed by the number; "12:4" or "2:1" name no ratio here.
    if (colons == 1) {
        if (t.rfind("1:", 0) != 0) return std::nullopt;
        t.erase(0, 2);
    }
    if (t.empty() || t.back() == '.') return std::nullopt;
    const double v = ReadDecimal(t);
    const auto& ratios = protocol::CompressorRatios;
    for (int i = 0; i <= max && i <= int(ratios.size()); ++i)
        if (v <= (i < int(ratios.size()) ? ratios[std::size_t(i)] : LimiterEntryBound)) return i;
    return max + 1;
}

std::optional<int> LevelRule(std::string_view text, int position) {
    std::string t(text);
    StripSuffixes(t, 0, 4);
    if (t.empty() || t == "-" || t == "+" || t == ".") return std::nullopt;
    int dots = 0, signs = 0;
    for (char c : t) {
        if (!IsDigit(c) && c != '.' && c != ',' && c != '-' && c != '+') return std::nullopt;
        dots += c == '.';
        signs += c == '-' || c == '+';
    }
    // One point at most; one sign at most, and only in front.
    if (dots > 1 || signs > 1) return std::nullopt;
    if (signs == 1 && t[0] != '-' && t[0] != '+') return std::nullopt;
    const std::size_t point = t.find('.');
    if (point != std::string::npos) {
        if (point + 1 >= t.size() || !IsDigit(t[point + 1])) return std::nullopt;
        const char d = t[point + 1];
        if (d > '5') {
            t.erase(point + 2);  // further decimals are dropped
        } else if (d < '5') {
            // The whole decibel: the part before the point must be a plain integer.
            const auto whole = StrictInteger(std::string_view(t).substr(0, point));
            if (!whole) return std::nullopt;
            t = std::to_string(std::clamp(*whole, -1'000'000LL, 1'000'000LL));
        }
    }
    double v = ReadDecimal(t);
    if (v < -90) v = -90;
    else if (v > 20) v = 20;
    if (position == v * 2) return std::nullopt;  // unchanged
    return int(std::trunc(v * 2));
}

std::optional<int> TimeRule(std::string_view text, int min, int max, int position) {
    std::string t(text);
    StripSuffixes(t, 4, 8);
    if (t.empty() || !protocol::IsNumericText(t)) return std::nullopt;
    if (std::count(t.begin(), t.end(), '.') + std::count(t.begin(), t.end(), ',') > 1) return std::nullopt;
    long long v = ReadInteger(t);
    if (v <= min + 1) v = min + 1;
    if (v >= max + 1) v = max + 1;
    if (v - 1 == position) return std::nullopt;  // unchanged
    return int(v - 1);
}

}  // namespace kova::channels
