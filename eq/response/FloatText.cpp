/*
 * Turns a double into label text. ToDecimal rounds it once to the requested significant digits
 * through std::to_chars, which ignores the locale. FormatFloat lays those digits out in general or
 * exponent form, or formats the value afresh with a fixed number of decimals through FixedText.
 */
#include "eq/response/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kova::eq {

namespace {

// value = 0.d1d2d3... x 10^(exponent10 + 1): the digits rounded to `count` significant ones.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; "0" for zero
  int exponent = 0;    // power of ten of the first digit
};

// Splits the scientific text into digits and exponent: 1234.5 with count 3 gives "1.23e+03", so
// the digits are "123" and the exponent is 3. Minus zero counts as positive.
Decimal ToDecimal(double v, int count) {
  Decimal d;
  d.negative = std::signbit(v) && v != 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, count - 1);
  const std::string text(buf, r.ptr);
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::atoi(text.c_str() + e + 1);
  if (v == 0) d.exponent = 0;
  return d;
}

std::string ExponentText(int exponent, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  // Pads the exponent to minDigits: -5 gives "E-05" with 2 and "E-5" with 0.
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return std::string("E") + (exponent < 0 ? "-" : "+") + digits;
}

std::string Scientific(const Decimal& d, int digits, bool stripZeros) {
  std::string mant = d.digits;
  if (stripZeros)
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  std::string out = d.negative ? "-" : "";
  out += mant[0];
  if (mant.size() > 1) out += "." + mant.substr(1);
  return out + ExponentText(d.exponent, digits);
}

std::string FixedText(double v, int decimals, bool separators) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  // The sign is kept only when a non-zero digit shows: -0.004 with two decimals gives "0.00".
  const bool negative = v < 0 && text.find_first_not_of("0.") != std::string::npos;
  if (separators) {
    std::size_t point = text.find('.');
    if (point == std::string::npos) point = text.size();
    // Inserts a comma every three digits left of the point, working from the right: "1234567.89"
    // becomes "1,234,567.89". The condition i > 0 keeps a comma off the front.
    for (int i = static_cast<int>(point) - 3; i > 0; i -= 3) text.insert(static_cast<std::size_t>(i), ",");
  }
  return negative ? "-" + text : text;
}

}  // namespace

std::string FormatFloat(double value, FloatTextFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, 15);
  const Decimal d = ToDecimal(value, precision);
  switch (format) {
    case FloatTextFormat::General: {
      digits = std::clamp(digits, 0, 4);
      if (value == 0) return "0";
      // The test uses the rounded exponent: 99.96 at precision 3 rounds to "1.00e+02", exponent 2,
      // and prints "100". The value 1200 goes scientific at precision 2 but prints "1200" at
      // precision 4.
      if (d.exponent >= precision || std::fabs(value) < 0.00001) return Scientific(d, digits, true);
      // Fixed notation of the rounded digits, trailing zeros dropped.
      std::string out;
      if (d.exponent < 0) {
        // Below 1: 0.0125 at precision 3 has digits "125" and exponent -2, so one zero follows the
        // point, giving "0.0125".
        out = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
      } else {
        out = d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1);
        if (static_cast<int>(d.digits.size()) > d.exponent + 1) out += "." + d.digits.substr(d.exponent + 1);
      }
      if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
      }
      return d.negative ? "-" + out : out;
    }
    case FloatTextFormat::Exponent:
      return Scientific(d, std::clamp(digits, 0, 4), false);
    case FloatTextFormat::Fixed:
    case FloatTextFormat::Number:
    case FloatTextFormat::Currency: {
      // 123456 at precision 5 rounds to digits "12346" with exponent 5 and prints "1.2346E+5",
      // with no padding of the exponent.
      if (value != 0 && d.exponent >= precision) return Scientific(d, 0, true);
      const std::string fixed = FixedText(value, std::clamp(digits, 0, 18), format != FloatTextFormat::Fixed);
      if (format != FloatTextFormat::Currency) return fixed;
      return fixed[0] == '-' ? "-$" + fixed.substr(1) : "$" + fixed;
    }
  }
  return {};
}

}  // namespace kova::eq
