// Preset files: any file is refused or loaded (every command it sends must frame correctly),
// and a loaded image serialises back to the bytes it was read from, apart from the effect and
// group fields the image widens or narrows. Mutations keep a file's size (KeepSizeMutator.h);
// seed with fuzz/protocol/corpus/preset_file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KeepSizeMutator.h"
#include "NullMainWindow.h"
#include "protocol/LUnitControl.h"
#include "protocol/PresetFile.h"

using namespace kova::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  // Give short inputs a chance to pass the checks: prefix the magic when it is missing.
  std::vector<std::uint8_t> file;
  if (size + PRESET_FILE_MAGIC_SIZE == PRESET_FILE_SIZE) {
    file.assign(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end());
    file.insert(file.end(), bytes.begin(), bytes.end());
  } else {
    file.assign(bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t> image;
  if (!ParsePresetFile(file, image).ok()) return 0;
  fuzzing::NullMainWindow main;
  LUnitControl model(main);
  model.LoadPreset(image);
  if (main.sent != 284) __builtin_trap();
  const auto back = model.SerializePreset();
  for (std::size_t i = 0; i < PRESET_IMAGE_SIZE; ++i) {
    const bool widened = (i >= 518 && i < 526 && (i % 2) == 1);  // the zero high bytes
    if (!widened && back[PRESET_FILE_MAGIC_SIZE + i] != image[i]) __builtin_trap();
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  return fuzzing::KeepSizeMutate(data, size, maxSize, seed, PRESET_FILE_SIZE, PRESET_FILE_SIZE);
}
