#pragma once
// Host conversations played against the simulated processor over any transport: the
// handshake, an edit, a store and recall, and a whole-unit upload and download. Each checks
// the replies byte by byte. An Exchange sends one host frame and returns the next reply frame.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "protocol/Commands.h"
#include "protocol/ParameterBlock.h"
#include "protocol/PresetImage.h"
#include "tests/simulator/SimTestSupport.h"

namespace kova::sim::test {

using Exchange = std::function<Bytes(const Bytes& hostFrame)>;
namespace p = kova::protocol;

inline Bytes NameBytes(const char* text, std::size_t size) {
  Bytes b(size, 0);
  std::memcpy(b.data(), text, std::min(size, std::strlen(text)));
  return b;
}

// The handshake of a serial or network connection, then the USB extra (the address request).
// Returns the parameter dump assembled from the 26 blocks.
inline Bytes PlayHandshake(const Exchange& x, int id = 1, const std::string& model = "KOVA V013 SIM") {
  const Bytes connect = x(HostFrame(id, p::CMD_CONNECT));
  EXPECT_EQ(Hex(connect), Hex(DeviceFrame(id, 16)));
  if (id == 1) {
    EXPECT_EQ(Hex(connect), "10 02 01 00 01 10 10 03 11");
  }
  const Bytes modelBytes(model.begin(), model.end());
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_MODEL))), Hex(DeviceFrame(id, 19, modelBytes)));
  const Bytes status = x(HostFrame(id, p::CMD_GET_STATUS));
  EXPECT_EQ(status.size(), 9u + 8u);
  EXPECT_EQ(PayloadOf(status).at(5), 0) << "not locked";
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_PRESET_TABLE))), Hex(DeviceFrame(id, 34, Bytes(21, 0))));
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(id, 20, {1})));
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_IP))), Hex(DeviceFrame(id, 176, {127, 0, 0, 1})));
  for (int n = 0; n < 21; ++n) {
    Bytes expected = NameBytes(" Default Preset", 15);
    expected[0] = static_cast<std::uint8_t>(n);
    EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_PRESET_NAME, {n}))), Hex(DeviceFrame(id, 41, expected))) << "name " << n;
  }
  Bytes dump;
  for (int block = 0; block < 26; ++block) {
    const Bytes reply = x(HostFrame(id, p::CMD_READ_PARAMETERS, {block}));
    const Bytes payload = PayloadOf(reply);
    EXPECT_EQ(reply.size(), block < 25 ? 9u + 51u : 9u + 27u) << "block " << block;
    EXPECT_EQ(reply.at(5), 36) << "the parameter block reply code";
    EXPECT_EQ(payload.at(0), block);
    if (payload.empty()) break;
    dump.insert(dump.end(), payload.begin() + 1, payload.end());
    // The frame is intact: check it with the protocol's own parser.
    p::LCmd parsed;
    EXPECT_EQ(p::LCmd::Parse(reply, true, parsed), p::FrameError::None);
    EXPECT_EQ(parsed.GetId(), id);
  }
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_KEEPALIVE))), Hex(Ack(id)));
  return dump;
}

// An edit: the gain of input 1 (channel 0), acknowledged.
inline void PlayEdit(const Exchange& x, int id = 1) {
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_GAIN(id, 0, 300)))), Hex(Ack(id)));
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_MUTE(id, 9, 1)))), Hex(Ack(id)));
}

// Store the live settings as preset 3 under a new name, change the gain, recall preset 3 and
// read the live parameters again: the stored gain is back.
inline Bytes PlayStoreRecall(const Exchange& x, int id = 1) {
  const Bytes name = NameBytes("Stage left    ", 14);
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_PRESETNAME(id, name)))), Hex(Ack(id)));
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_STORE_PRESET, {3}))), Hex(Ack(id)));
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_KEEPALIVE))), Hex(Ack(id)));
  Bytes table(21, 0);
  table[2] = 0xFF;
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_PRESET_TABLE))), Hex(DeviceFrame(id, 34, table)));
  Bytes nameReply = NameBytes(" Stage left    ", 15);
  nameReply[0] = 2;
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_PRESET_NAME, {2}))), Hex(DeviceFrame(id, 41, nameReply)));

  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_GAIN(id, 0, 111)))), Hex(Ack(id)));
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_RECALL_PRESET, {3}))), Hex(Ack(id)));
  Bytes dump;
  for (int block = 0; block < 26; ++block) {
    const Bytes payload = PayloadOf(x(HostFrame(id, p::CMD_READ_PARAMETERS, {block})));
    if (payload.empty()) break;
    dump.insert(dump.end(), payload.begin() + 1, payload.end());
  }
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(id, 20, {3})));
  return dump;
}

struct UnitImage {
  Bytes unitInfo;                       // 19 bytes
  std::array<Bytes, 21> memories;       // 1276 bytes each where used, empty where not
};

// Whole-unit upload as the editor runs it: memory header, then every used preset memory.
inline UnitImage PlayUpload(const Exchange& x, int id = 1) {
  UnitImage unit;
  const Bytes info = x(HostFrame(p::CM_MCS_READ_EEPROM(id, 0, 19)));
  EXPECT_EQ(info.at(5), 25);
  unit.unitInfo = PayloadOf(info);
  EXPECT_EQ(unit.unitInfo.size(), 19u);
  const Bytes table = PayloadOf(x(HostFrame(id, p::CMD_GET_PRESET_TABLE)));
  for (int slot = 1; slot <= 21 && table.size() == 21; ++slot) {
    if (table[slot - 1] != 0xFF) continue;
    EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_SELECT_PRESET, {slot}))), Hex(Ack(id)));
    Bytes memory;
    for (int block = 0; block < 26; ++block) {
      const Bytes reply = x(HostFrame(id, p::CMD_READ_PRESET_BLOCK, {block}));
      EXPECT_EQ(reply.at(5), 40);
      const Bytes payload = PayloadOf(reply);
      if (payload.empty()) break;
      EXPECT_EQ(payload[0], block);
      memory.insert(memory.end(), payload.begin() + 1, payload.end());
    }
    EXPECT_EQ(memory.at(0), 0xFF) << "a used memory starts with FF";
    unit.memories[slot - 1] = memory;
  }
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_KEEPALIVE))), Hex(Ack(id)));
  return unit;
}

// Whole-unit download as the editor runs it: factory default, memory header, 26 blocks per
// used memory (record bytes 1..1262 = memory bytes 0..1261), restart.
inline void PlayDownload(const Exchange& x, const UnitImage& unit, int id = 1) {
  EXPECT_EQ(Hex(x(HostFrame(id, p::CMD_FACTORY_DEFAULT))), Hex(Ack(id)));
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_WRITE_EEPROM(id, 1, 18, std::span(unit.unitInfo).subspan(1, 18))))),
            Hex(Ack(id)));
  for (int slot = 0; slot < 21; ++slot) {
    const Bytes& memory = unit.memories[slot];
    if (memory.empty()) continue;
    for (int block = 0; block < 26; ++block) {
      const int count = block < 25 ? 50 : 12;
      const auto data = std::span(memory).subspan(static_cast<std::size_t>(block) * 50, count);
      EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_DOWNLOAD(id, slot, block, count, data)))), Hex(DeviceFrame(id, 37, {block})));
    }
  }
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_MCU_RESET(id)))), Hex(Ack(id)));
}

}  // namespace kova::sim::test
