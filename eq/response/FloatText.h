#pragma once
// Float to text with a format, a precision and a digit count, as the labels of the response graph
// take them (general, exponent, fixed, number, currency). "." is the decimal point whatever the
// locale says.
#include <string>

namespace kova::eq {

enum class FloatTextFormat { General, Exponent, Fixed, Number, Currency };

// General: the shortest text with at most `precision` significant digits, in scientific form
// when the integer part has more than `precision` digits or |value| < 0.00001 (then `digits` is
// the least number of exponent digits, 0-4). Exponent: "d.ddd" with `precision` digits,
// "E", sign and at least `digits` exponent digits. Fixed: `digits` decimals (0-18); scientific
// when the integer part has more than `precision` digits. Number: Fixed with thousands
// separators. Currency: "$" and Number.
std::string FormatFloat(double value, FloatTextFormat format, int precision, int digits);

}  // namespace kova::eq
