// Number and date texts of the plot's axes, built here rather than by the C library so that the
// results are the same everywhere: fixed notation ("%.nf"), exponent notation ("%.ne": n
// mantissa digits, upper-case E, a sign and at least three exponent digits), thousands grouping
// and date-time patterns on day numbers (whole days since 1899-12-30, fraction = time of day).
// Rounding follows the exact binary value, so exact halves go to the even neighbour.
#pragma once

#include <QDate>
#include <QString>

namespace ikformat {
// The longest number text: a number that takes more characters, or more digits than that asked
// for, gives "Error".
constexpr int kMaxNumberText = 400;
// value with decimals digits after the point; decimals below 0 count as 0.
QString Fixed(double value, int decimals);
// value with digits mantissa digits (at least 1).
QString Exponent(double value, int digits);
// value rounded to a whole number with "," between groups of three digits.
QString Thousands(double value);
// A day number through a pattern of "yyyy", "yy", "mm", "dd", "hh", "nn", "ss", "zzz" and
// literal characters (quoted text is copied as it stands).
QString DateTime(const QString& pattern, double dayNumber);

// A day number split into its date and time of day: the whole part is truncated toward zero and
// the time of day comes from the fraction's magnitude, rounded to the millisecond (a rounding up
// to a whole day moves one day away from zero). False for a value that is not finite or lies
// beyond 3,000,000 days; date and msOfDay are then left alone.
bool SplitDayNumber(double dayNumber, QDate& date, int& msOfDay);
// The reverse: the day number of date at msOfDay (0..86,399,999) after midnight; before
// 1899-12-30 the time of day counts away from zero, as SplitDayNumber reads it.
double JoinDayNumber(const QDate& date, int msOfDay);
}  // namespace ikformat
