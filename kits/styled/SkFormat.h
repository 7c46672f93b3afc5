// printf-style formatting of integers with a format text taken from a stored property. The
// format is checked before use: only integer conversions (d, i, u, x, X, o, c) with flags, width
// and precision, and "%%", are accepted, and no more conversions than there are arguments. A
// format that fails the check is not used.
#pragma once

#include <QString>

#include <initializer_list>

// Formats the arguments; returns false (and leaves out unchanged) when the format is not valid.
bool FormatIntegers(const QString& format, std::initializer_list<long long> args, QString& out);
