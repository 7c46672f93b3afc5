#include "platform/core/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace kova::platform {
namespace {

// Converts with iconv, replacing what cannot be converted and going on after it.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    size_t skipOnError) {
    // Both sides are supersets of ASCII: ASCII text needs no conversion.
    bool ascii = true;
    for (char c : in) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(in);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(in);
    }
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence): emit the replacement and skip the bad unit.
            out.append(replacement);
            size_t skip = skipOnError;
            if (skipOnError == 0) {
                // UTF-8 input: skip the whole (possibly broken) character.
                skip = 1;
                while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            }
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string EncodeAnsi(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, "?", 0); }

std::string DecodeAnsi(std::string_view bytes) {
    return Convert("UTF-8", "GBK", bytes, "\xEF\xBF\xBD", 1);
}

std::string_view CutAnsi(std::string_view bytes, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[end]);
        const std::size_t width = (b >= 0x81 && b <= 0xFE && end + 1 < bytes.size()) ? 2 : 1;
        if (end + width > maxBytes) break;
        end += width;
    }
    return bytes.substr(0, end);
}

}  // namespace kova::platform
