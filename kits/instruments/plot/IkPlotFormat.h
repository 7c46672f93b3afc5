// Number and date texts of the plot's axes, built here rather than by the C library so that the
// results are the same everywhere: fixed notation ("%.nf"), exponent notation ("%.ne": n
// mantissa digits, upper-case E, a sign and at least three exponent digits), thousands grouping
// and date-time patterns on day numbers (whole days since 1899-12-30, fraction = time of day).
// Rounding follows the exact binary value, so exact halves go to the even neighbour.
#pragma once

#include <QString>

namespace ikformat {
// value with decimals digits after the point; decimals below 0 count as 0.
QString Fixed(double value, int decimals);
// value with digits mantissa digits (at least 1).
QString Exponent(double value, int digits);
// value rounded to a whole number with "," between groups of three digits.
QString Thousands(double value);
// A day number through a pattern of "yyyy", "yy", "mm", "dd", "hh", "nn", "ss", "zzz" and
// literal characters (quoted text is copied as it stands).
QString DateTime(const QString& pattern, double dayNumber);
}  // namespace ikformat
