#pragma once
// Helpers of the simulator tests: host frames built with the protocol's command classes, and
// the processor's replies spelt out independently of the simulator's own builder.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Commands.h"
#include "protocol/LCmd.h"
#include "simulator/SimFrameAssembler.h"
#include "tests/support/FrameBytes.h"

namespace kova::sim::test {

using Bytes = std::vector<std::uint8_t>;

// A frame as the host sends it (10 02 00 ID LEN CODE ... 10 03 XOR).
[[gnu::noinline]] inline Bytes HostFrame(const protocol::LCmd& command) { return protocol::LCmd::Serialize(command, true).ToVector(); }
inline Bytes HostFrame(int id, int code, std::initializer_list<int> payload = {}) {
  return kova::test::SpellFrame(true, id, code, payload);
}

// A frame as the processor sends it: 10 02 ID 00 LEN CODE payload 10 03 XOR.
inline Bytes DeviceFrame(int id, int code, std::span<const std::uint8_t> payload = {}) {
  return kova::test::SpellFrame(false, id, code, payload);
}
inline Bytes DeviceFrame(int id, int code, std::initializer_list<int> payload) {
  return kova::test::SpellFrame(false, id, code, payload);
}

inline Bytes Ack(int id = 1) { return DeviceFrame(id, 1); }

inline Bytes FromHex(const std::string& text) {
  Bytes b;
  std::istringstream in(text);
  std::string token;
  while (in >> token) b.push_back(static_cast<std::uint8_t>(std::stoi(token, nullptr, 16)));
  return b;
}

// bytes with byte index (counted from the end when negative) XORed with mask.
[[gnu::noinline]] inline Bytes Flip(Bytes bytes, long index, std::uint8_t mask) {
  const long at = index < 0 ? static_cast<long>(bytes.size()) + index : index;
  if (at >= 0 && at < static_cast<long>(bytes.size())) bytes[static_cast<std::size_t>(at)] ^= mask;
  return bytes;
}

inline std::string Hex(std::span<const std::uint8_t> b) { return HexText(b); }

// Payload of a reply frame (bytes 6 .. n-4).
[[gnu::noinline]] inline Bytes PayloadOf(const Bytes& frame) {
  if (frame.size() < 9) return {};
  return Bytes(frame.begin() + 6, frame.end() - 3);
}

}  // namespace kova::sim::test
