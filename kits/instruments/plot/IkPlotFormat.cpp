/*
 * Formats numbers through std::to_chars, which ignores the locale, and then adjusts its text.
 * Fixed drops a "-" left on a zero, Exponent rewrites the exponent, and Thousands groups the
 * output of Fixed. DateTime splits the day number with SplitDayNumber and walks the pattern once,
 * left to right.
 */
#include "kits/instruments/plot/IkPlotFormat.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace ikformat {

namespace {
QString ToChars(double value, std::chars_format fmt, int precision) {
    char buf[kMaxNumberText];
    // More digits than the text holds are refused here: the library's own length check
    // overflows for a precision near the largest int and writes past the end (zero, at least).
    if (precision > kMaxNumberText) return QStringLiteral("Error");
    const auto r = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
    if (r.ec != std::errc()) return QStringLiteral("Error");
    return QString::fromLatin1(buf, int(r.ptr - buf));
}
}  // namespace

QString Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? "INF" : "-INF";
    QString s = ToChars(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    // No "-0": a negative value that rounds to zero prints without its sign.
    if (s.startsWith('-') && std::none_of(s.begin() + 1, s.end(), [](QChar c) { return c >= '1' && c <= '9'; }))
        s.remove(0, 1);
    return s;
}

QString Exponent(double value, int digits) {
    if (!std::isfinite(value)) return Fixed(value, 0);
    if (digits < 1) digits = 1;
    // The precision is digits - 1 because scientific notation counts only the digits after the
    // point. Exponent(12345, 3) gives "1.23e+04", rebuilt as "1.23E+004".
    QString s = ToChars(value, std::chars_format::scientific, digits - 1);
    const int e = int(s.indexOf('e'));
    if (e < 0) return s;
    const QString mantissa = s.left(e);
    QString exp = s.mid(e + 1);
    const QChar sign = exp.startsWith('-') ? QChar('-') : QChar('+');
    if (exp.startsWith('-') || exp.startsWith('+')) exp.remove(0, 1);
    while (exp.size() < 3) exp.prepend('0');
    return mantissa + 'E' + sign + exp;
}

QString Thousands(double value) {
    QString digits = Fixed(value, 0);
    const bool negative = digits.startsWith('-');
    if (negative) digits.remove(0, 1);
    // Commas go in from the right: "1234567" gets one at index 4, then one at index 1, giving
    // "1,234,567". "NAN" and "INF" are too short for any.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ',');
    return negative ? "-" + digits : digits;
}

bool SplitDayNumber(double dayNumber, QDate& date, int& msOfDay) {
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3e6) return false;
    double whole = std::trunc(dayNumber);
    double frac = std::fabs(dayNumber - whole);
    // Example: -1.25 gives whole -1 and 6 hours, so 1899-12-29 06:00. A fraction within half a
    // millisecond of 1 rounds to 86,400,000 ms and moves to the next whole day away from zero.
    long long ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += dayNumber < 0 ? -1 : 1;
    }
    date = QDate(1899, 12, 30).addDays(qint64(whole));
    msOfDay = int(ms);
    return true;
}

double JoinDayNumber(const QDate& date, int msOfDay) {
    const double whole = double(QDate(1899, 12, 30).daysTo(date));
    const double frac = msOfDay / 86400000.0;
    return whole < 0 ? whole - frac : whole + frac;
}

QString DateTime(const QString& pattern, double dayNumber) {
    QDate date;
    int ms = 0;
    if (!SplitDayNumber(dayNumber, date, ms)) return QStringLiteral("Error");
    const int h = int(ms / 3600000), n = int(ms / 60000 % 60), sec = int(ms / 1000 % 60), z = int(ms % 1000);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    const QString p = pattern;
    for (int i = 0; i < p.size();) {
        auto at = [&](const char* token) {
            return QStringView(p).mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
        };
        if (p[i] == '"' || p[i] == '\'') {
            const int end = int(p.indexOf(p[i], i + 1));
            const int stop = end < 0 ? int(p.size()) : end;
            out += p.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else if (at("yyyy")) {
            out += QString::number(date.year()), i += 4;
        } else if (at("yy")) {
            out += two(date.year() % 100), i += 2;
        } else if (at("mm")) {
            out += two(date.month()), i += 2;
        } else if (at("dd")) {
            out += two(date.day()), i += 2;
        } else if (at("hh")) {
            out += two(h), i += 2;
        } else if (at("nn")) {
            out += two(n), i += 2;
        } else if (at("ss")) {
            out += two(sec), i += 2;
        } else if (at("zzz")) {
            out += QStringLiteral("%1").arg(z, 3, 10, QLatin1Char('0')), i += 3;
        } else {
            out += p[i], ++i;
        }
    }
    return out;
}

}  // namespace ikformat
