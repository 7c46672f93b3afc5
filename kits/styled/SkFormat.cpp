/*
 * Checks a printf-style format and formats integer arguments with it, copying the format's plain
 * characters into result. Each spec is scanned as flags, up to three width digits, and an optional
 * point with up to three precision digits. It is then rebuilt with an ll length so snprintf reads
 * a long long, for example "%+05d" with -3 becomes "%+05lld" and gives "-0003". Any other spec, or
 * more specs than arguments, fails the whole call.
 */
#include "kits/styled/SkFormat.h"

#include <cstdio>
#include <string>
#include <vector>

bool FormatIntegers(const QString& format, std::initializer_list<long long> args, QString& out) {
    const std::string f = format.toStdString();
    const std::vector<long long> values(args);
    std::string result;
    std::size_t used = 0;
    for (std::size_t i = 0; i < f.size();) {
        if (f[i] != '%') {
            result += f[i++];
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%') {
            result += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < f.size() && std::string("-+ #0").find(f[j]) != std::string::npos) ++j;
        std::size_t digits = 0;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9' && digits < 3) ++j, ++digits;
        if (j < f.size() && f[j] == '.') {
            ++j;
            std::size_t prec = 0;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9' && prec < 3) ++j, ++prec;
        }
        if (j >= f.size()) return false;
        const char conv = f[j];
        if (std::string("diuxXoc").find(conv) == std::string::npos) return false;
        if (used >= values.size()) return false;
        std::string spec = f.substr(i, j - i);
        char buf[512];
        if (conv == 'c') {
            spec += 'c';
            std::snprintf(buf, sizeof buf, spec.c_str(), int(values[used] & 0xFF));
        } else {
            spec += "ll";
            spec += conv;
            std::snprintf(buf, sizeof buf, spec.c_str(), values[used]);
        }
        ++used;
        result += buf;
        i = j + 1;
    }
    out = QString::fromStdString(result);
    return true;
}
