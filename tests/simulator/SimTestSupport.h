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

namespace kova::sim::test {

using Bytes = std::vector<std::uint8_t>;

// A frame as the host sends it (10 02 00 ID LEN CODE ... 10 03 XOR).
[[gnu::noinline]] inline Bytes HostFrame(const protocol::LCmd& command) { return protocol::LCmd::Serialize(command, true).ToVector(); }
inline Bytes HostFrame(int id, int code, std::initializer_list<int> payload = {}) {
  Bytes b;
  b.reserve(payload.size() + 8);
  for (int v : {0x10, 0x02, 0x00, id, static_cast<int>(payload.size() + 1), code}) b.push_back(static_cast<std::uint8_t>(v));
  for (int v : payload) b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(0x10);
  b.push_back(0x03);
  std::uint8_t x = 0;
  for (auto v : b) x ^= v;
  b.push_back(x);
  return b;
}

// A frame as the processor sends it: 10 02 ID 00 LEN CODE payload 10 03 XOR.
inline Bytes DeviceFrame(int id, int code, std::span<const std::uint8_t> payload = {}) {
  Bytes b;
  b.reserve(payload.size() + 8);
  for (int v : {0x10, 0x02, id, 0x00, static_cast<int>(payload.size() + 1), code}) b.push_back(static_cast<std::uint8_t>(v));
  for (auto v : payload) b.push_back(v);
  b.push_back(0x10);
  b.push_back(0x03);
  std::uint8_t x = 0;
  for (auto v : b) x ^= v;
  b.push_back(x);
  return b;
}
inline Bytes DeviceFrame(int id, int code, std::initializer_list<int> payload) {
  Bytes p;
  for (int v : payload) p.push_back(static_cast<std::uint8_t>(v));
  return DeviceFrame(id, code, p);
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
