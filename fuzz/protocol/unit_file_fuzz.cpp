// Whole-unit files: any size or content is refused or cut into at most 22 slot images, each the
// file's bytes of its record; and an image that names its own memory is written back by the
// unit-file writer exactly as it was read. Mutations keep a file's size within the sizes the
// download accepts (KeepSizeMutator.h); seed with fuzz/protocol/corpus/unit_file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KeepSizeMutator.h"
#include "protocol/PresetFile.h"

using namespace kova::protocol;

namespace {
constexpr std::size_t kLongestFile = UNIT_FILE_HEADER_SIZE + UNIT_FILE_MAX_SLOT_IMAGES * UNIT_FILE_RECORD_STRIDE;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Short inputs are stretched to unit-file size: the bytes are the start of the file, the rest
  // repeats them.
  std::vector<std::uint8_t> file(data, data + size);
  if (size > 0 && size < UNIT_FILE_MIN_SIZE && (data[0] & 1)) {
    file.assign(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end());
    const std::size_t target = UNIT_FILE_MIN_SIZE + data[0] * 97u;
    while (file.size() < target) file.push_back(data[file.size() % size]);
  }
  auto contents = std::make_unique<UnitFileContents>();
  auto r = ParseUnitFile(file, *contents);
  if (!r.ok()) {
    if (r.messageKey != SID_INFO_ERROR_DOWNLAOD) __builtin_trap();
    return 0;
  }
  if (contents->ImageCount > UNIT_FILE_MAX_SLOT_IMAGES || file.size() < UNIT_FILE_MIN_SIZE) __builtin_trap();
  if (std::memcmp(contents->UnitInfo.data(), file.data() + PRESET_FILE_MAGIC_SIZE, UNIT_INFO_SIZE) != 0) __builtin_trap();
  for (std::size_t i = 0; i < UNIT_FILE_MAX_SLOT_IMAGES; ++i) {
    const std::size_t start = UNIT_FILE_HEADER_SIZE + i * UNIT_FILE_RECORD_STRIDE;
    const std::size_t n = start < file.size() ? std::min(file.size() - start, PRESET_SLOT_RECORD_SIZE) : 0;
    const auto& image = contents->SlotImages[i];
    if ((n > 0) != (i < contents->ImageCount)) __builtin_trap();
    if (n > 0 && std::memcmp(image.data(), file.data() + start, n) != 0) __builtin_trap();
    if (std::any_of(image.begin() + static_cast<std::ptrdiff_t>(n), image.end(), [](std::uint8_t b) { return b != 0; }))
      __builtin_trap();
  }

  // Written back: the records of memories whose image names them come out as they were read.
  std::vector<std::uint8_t> used(21, 0);
  auto memories = std::make_unique<std::array<PresetMemoryRecord, 21>>();
  for (int p = 1; p <= 21; ++p) {
    const auto& image = contents->SlotImages[static_cast<std::size_t>(p - 1)];
    if (image[0] != p) continue;
    used[static_cast<std::size_t>(p - 1)] = 1;
    auto& memory = (*memories)[static_cast<std::size_t>(p - 1)];
    memory[0] = 0xEE;  // the writer takes the memory number from p, not from here
    std::copy(image.begin() + 1, image.end(), memory.begin() + 1);
  }
  const auto rebuilt = BuildUnitFile(contents->UnitInfo, used, *memories);
  if (rebuilt.size() != UNIT_FILE_SIZE) __builtin_trap();
  auto again = std::make_unique<UnitFileContents>();
  if (!ParseUnitFile(rebuilt, *again).ok() || again->UnitInfo != contents->UnitInfo) __builtin_trap();
  for (std::size_t i = 0; i < 21; ++i) {
    if (used[i] && again->SlotImages[i] != contents->SlotImages[i]) __builtin_trap();
    if (!used[i] && std::any_of(again->SlotImages[i].begin(), again->SlotImages[i].end(),
                                [](std::uint8_t b) { return b != EMPTY_SLOT_FILL; }))
      __builtin_trap();
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  return kova::protocol::fuzzing::KeepSizeMutate(data, size, maxSize, seed, UNIT_FILE_MIN_SIZE, kLongestFile);
}
