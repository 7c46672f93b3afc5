#pragma once
// The one 8-bit text codec for the byte fields of the processor (channel and preset names,
// passwords): GBK, a superset of ASCII, so that Chinese names typed in the editor survive.
#include <string>
#include <string_view>

namespace kova::platform {

// Encodes UTF-8 text to GBK bytes. A character GBK cannot hold becomes '?'.
std::string EncodeAnsi(std::string_view utf8);

// Decodes GBK bytes to UTF-8 text. A byte sequence that is not GBK becomes U+FFFD, never a crash.
std::string DecodeAnsi(std::string_view bytes);

// The longest prefix of GBK bytes that is at most maxBytes long and ends on a character
// boundary: a lead byte 0x81-0xFE takes the next byte with it, so no half character is left.
std::string_view CutAnsi(std::string_view bytes, std::size_t maxBytes);

}  // namespace kova::platform
