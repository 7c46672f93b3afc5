// Block transfers: a stream of reply payloads of any block number and length reaches the
// parameter dump and the preset memories without writing outside the chunk buffer.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "NullMainWindow.h"
#include "protocol/LUnitControl.h"

using namespace kova::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::NullMainWindow main;
  LUnitControl model(main);
  // Each record: [kind][length][payload of that length].
  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const std::uint8_t kind = data[pos];
    const std::size_t len = std::min<std::size_t>(data[pos + 1], size - pos - 2);
    std::span<const std::uint8_t> payload(data + pos + 2, len);
    pos += 2 + len;
    try {
      switch (kind % 6) {
        case 0: model.ReceiveParameterBlock(payload); break;
        case 1: model.ReceivePresetBlock(kind / 6 % 23, payload); break;
        case 2: model.SetUnitInfo(payload); break;
        case 3: model.SetPresetSlotFlags(payload); break;
        case 4: model.ShowPresetName(kind / 6, payload); break;
        case 5: model.SetPresetName(payload); break;
      }
    } catch (const std::out_of_range&) {
      // Short replies are refused by design.
    }
  }
  (void)model.BuildUnitFileImage();
  return 0;
}
