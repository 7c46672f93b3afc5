/*
 * Formats band values as text and parses typed entries back into fader positions. Frequency uses a
 * log grid of indices 0-300, Q uses a QTable index, and gain is counted in tenths of a dB. The
 * parsers strip a unit suffix, reject malformed text, and then read only the leading number with
 * LeadingNumber.
 */
#include "eq/response/BandText.h"

#include "eq/response/FloatText.h"
#include "protocol/ValueScales.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kova::eq {

namespace {

std::string Padded(std::string text, std::size_t width) {
  // Pads on the left only; longer text is returned unchanged.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool Contains(const std::string& t, std::string_view what) { return t.find(what) != std::string::npos; }

// An n larger than the text empties it instead of underflowing.
void DropLast(std::string& t, std::size_t n) { t.erase(t.size() - std::min(n, t.size())); }

// Empty, ".", a character other than a digit, "." or ",", more than one "." or exactly "0".
bool RejectedNumberText(const std::string& t) {
  // "0" is rejected but "0.0" passes; commas pass this check, but LeadingNumber stops reading at
  // them.
  if (t.empty() || t == "." || t == "0") return true;
  if (std::count(t.begin(), t.end(), '.') > 1) return true;
  return std::any_of(t.begin(), t.end(), [](char c) { return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ','); });
}

// Decimal digits of |v| rounded half away from zero to `sig` significant digits, as the value.
double RoundSignificant(double v, int sig, int maxDecimals) {
  if (v == 0 || !std::isfinite(v)) return v;
  char buf[64];
  // Seventeen significant digits in scientific form give the digit string and the exponent. For
  // example, with -1.2345, sig 3 and max 2 decimals: exponent 0, decimals = min(2, 2) = 2, keep 3
  // digits "123", next digit '4', result -1.23.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
  std::string text(buf, r.ptr);
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  const int exponent = std::atoi(text.c_str() + e + 1);
  // Keep the digits down to 10^-(decimals), decimals = min(maxDecimals, sig - 1 - exponent).
  const int decimals = std::min(maxDecimals, sig - 1 - exponent);
  const int keep = exponent + 1 + decimals;  // digits kept
  // When keep is negative the value lies below the last kept decimal place, so it becomes zero.
  // Only the single next digit decides the rounding.
  if (keep < 0) return 0;
  std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
  bool up = static_cast<std::size_t>(keep) < digits.size() && digits[static_cast<std::size_t>(keep)] >= '5';
  double mag = 0;
  for (char c : kept) mag = mag * 10 + (c - '0');
  if (up) mag += 1;
  const double scaled = mag / std::pow(10.0, decimals);
  return v < 0 ? -scaled : scaled;
}

}  // namespace

std::string BandFrequencyText(double hz) {
  // From 1000 Hz up the value is shown in kHz with two decimals, else in Hz with one decimal.
  // Either way it is padded on the left to at least four characters.
  if (hz >= 1000) return Padded(FormatFloat(hz / 1000, FloatTextFormat::Fixed, 15, 2), 4) + "KHz";
  return Padded(FormatFloat(hz, FloatTextFormat::Fixed, 15, 1), 4) + "Hz";
}

std::string BandQText(int position) {
  // Out-of-range positions show the end values of the 0-100 range.
  return protocol::FormatFixed(protocol::QTable[static_cast<std::size_t>(std::clamp(position, 0, 100))], 2);
}

std::string BandGainText(double dB) { return FormatFloat(dB, FloatTextFormat::General, 15, 0) + "dB"; }

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double v = 0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  return negative ? -v : v;
}

int FrequencyPositionOf(double hz) {
  // The position is relative to 1 kHz, so 1000 Hz gives 0. A zero or negative hz makes the log
  // non-finite, and that returns 0.
  double t = std::log(hz / 1000) / std::log(protocol::FREQ_GRID_BASE);
  if (!std::isfinite(t)) return 0;
  t = RoundSignificant(t, 3, 2);
  const double firstDecimal = std::floor(std::fabs(t) * 10 + 1e-9) - std::floor(std::fabs(t)) * 10;
  // A first decimal of 6 or more moves the value one step away from zero before truncation. For
  // example, -2.7 gives -3.7, which truncates to -3, while 2.55 stays and truncates to 2.
  if (firstDecimal >= 6) t += t >= 0 ? 1 : -1;
  return static_cast<int>(t);
}

int GainPositionOfHundredths(double dB) {
  // Truncated to hundredths, then divided down to tenths. A leftover hundredth above 5 rounds away
  // from zero, so h 126 gives 13 but h 125 gives 12.
  const long h = static_cast<long>(dB * 100);
  long position = h / 10;
  if (h > 0 && h % 10 > 5) ++position;
  if (h < 0 && h % 10 < -5) --position;
  return static_cast<int>(position);
}

int FrequencyValueToIndex(double value, bool kHz) {
  const double x = kHz ? value * 1000 : value;
  if (!(x > 0)) return 0;
  // The offset 170 puts 1 kHz at index 170.
  const double a = std::log(x * 0.001) / std::log(protocol::FREQ_GRID_BASE) + 170;
  if (!std::isfinite(a)) return a > 0 ? 300 : 0;
  // Clamping before the cast keeps the int conversion in range.
  int index = static_cast<int>(std::clamp(a, -1e6, 1e6));
  // A fraction above 0.5 rounds up; exactly 0.5 rounds down.
  if (a - index > 0.5) ++index;
  return std::clamp(index, 0, 300);
}

std::optional<int> ParseFrequencyEntry(std::string t) {
  // Any Hz spelling found drops the last two characters, and a k then drops one more and marks
  // kHz. For example, "1kHz" becomes "1" in kHz, which is index 170.
  for (const char* unit : {"HZ", "Hz", "hZ", "hz"})
    if (Contains(t, unit)) DropLast(t, 2);
  bool kHz = false;
  for (const char* k : {"k", "K"})
    if (Contains(t, k)) {
      DropLast(t, 1);
      kHz = true;
    }
  if (RejectedNumberText(t)) return std::nullopt;
  return FrequencyValueToIndex(LeadingNumber(t), kHz);
}

std::optional<int> ParseQEntry(std::string t, bool leaving) {
  if (RejectedNumberText(t)) return std::nullopt;
  // When leaving the box, the text is first held to the range 0.4-128, so "200" becomes "128".
  if (leaving) {
    if (LeadingNumber(t) > 128) t = "128";
    if (LeadingNumber(t) <= 0.4) t = "0.4";
  }
  return std::clamp(protocol::QToIndex(LeadingNumber(t)), 0, protocol::Q_INDEX_MAX);
}

std::optional<int> ParseGainEntry(std::string t, int limit) {
  for (const char* unit : {"DB", "Db", "dB", "db"})
    if (Contains(t, unit)) DropLast(t, 2);
  if (t.empty() || t == "-" || t == ".") return std::nullopt;
  if (std::count(t.begin(), t.end(), '.') > 1 || std::count(t.begin(), t.end(), '-') > 1) return std::nullopt;
  if (std::any_of(t.begin(), t.end(), [](char c) {
        return !(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '-');
      }))
    return std::nullopt;
  const std::size_t point = t.find('.');
  // A point must be followed by a digit, and only one decimal is kept, so "2.57" becomes "2.5".
  if (point != std::string::npos) {
    if (point + 1 >= t.size()) return std::nullopt;
    t.erase(point + 2);
  }
  if (LeadingNumber(t) < -limit) t = std::to_string(-limit);
  else if (LeadingNumber(t) > limit) t = std::to_string(limit);
  // The result is in tenths after clamping to ±limit; for example, "-2.5" gives -25.
  return static_cast<int>(static_cast<float>(LeadingNumber(t) * 10));
}

}  // namespace kova::eq
