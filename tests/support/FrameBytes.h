#pragma once
// Frames of the wire protocol spelt out byte by byte, independently of the protocol's own builder,
// for the tests to compare with: 10 02 SRC DST LEN CODE payload 10 03 XOR. A host frame carries
// 00 ID in SRC DST, a processor's frame ID 00; LEN counts CODE and the payload; XOR is the XOR of
// every byte before it.
#include <cstdint>
#include <iterator>
#include <vector>

namespace kova::test {

template <class Payload>
std::vector<std::uint8_t> SpellFrame(bool fromHost, int id, int code, const Payload& payload) {
    const auto b = [](auto v) { return static_cast<std::uint8_t>(v); };
    std::vector<std::uint8_t> f = {0x10, 0x02, b(fromHost ? 0 : id), b(fromHost ? id : 0), b(std::size(payload) + 1), b(code)};
    for (auto v : payload) f.push_back(b(v));
    f.push_back(0x10);
    f.push_back(0x03);
    std::uint8_t x = 0;
    for (auto v : f) x ^= v;
    f.push_back(x);
    return f;
}

}  // namespace kova::test
