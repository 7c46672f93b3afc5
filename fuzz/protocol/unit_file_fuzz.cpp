// Whole-unit files: any size or content is refused or cut into at most 22 slot images.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/PresetFile.h"

using namespace kova::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs are stretched to unit-file size (the fuzzer's inputs are short): the bytes are the
  // start of the file, the rest repeats them.
  std::vector<std::uint8_t> file(data, data + size);
  if (size > 0 && size < UNIT_FILE_MIN_SIZE && (data[0] & 1)) {
    file.assign(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end());
    const std::size_t target = UNIT_FILE_MIN_SIZE + data[0] * 97u;
    while (file.size() < target) file.push_back(data[file.size() % size]);
  }
  auto contents = std::make_unique<UnitFileContents>();
  auto r = ParseUnitFile(file, *contents);
  if (r.ok() && (contents->ImageCount > UNIT_FILE_MAX_SLOT_IMAGES || file.size() < UNIT_FILE_MIN_SIZE)) __builtin_trap();
  if (!r.ok() && r.messageKey != SID_INFO_ERROR_DOWNLAOD) __builtin_trap();
  return 0;
}
