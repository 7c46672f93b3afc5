// Received frames: the parser must refuse or accept any bytes without reading past them, and an
// accepted frame must serialise back to the same length, code and payload.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "protocol/LCmd.h"

using namespace kova::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  LCmd cmd;
  if (LCmd::Parse(bytes, true, cmd) == FrameError::None) {
    if (cmd.GetId() != data[2] || cmd.GetCode() != data[5]) __builtin_trap();
    const CommandFrame again = LCmd::Serialize(cmd, true);
    if (again.size() != size) __builtin_trap();
    if (std::memcmp(again.data() + 4, data + 4, size - 4 - 1) != 0) __builtin_trap();
    LCmd reparsed;
    if (LCmd::Parse(again.span(), true, reparsed) != FrameError::None) __builtin_trap();
    for (std::size_t i = 0; i + 1 < cmd.GetPayloadSize(); ++i) (void)cmd.PayloadWordAt(i);
  }
  LCmd raw;
  if (LCmd::Parse(bytes, false, raw) == FrameError::None && raw.GetPayloadSize() != size) __builtin_trap();
  return 0;
}
