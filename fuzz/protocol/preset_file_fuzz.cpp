// Preset files: any file is refused or loaded (every command it sends must frame correctly),
// and a loaded image serialises back to the bytes it was read from, apart from the effect and
// group fields the image widens or narrows. Mutations keep a file's size and its magic and line
// end, and change parameters anywhere in the image (ParameterMutate below, KeepSizeMutator.h);
// seed with fuzz/protocol/corpus/preset_file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "KeepSizeMutator.h"
#include "NullMainWindow.h"
#include "protocol/CommandCodes.h"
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

namespace {

// Changes between one and a few dozen parameters of the image at image[0..PRESET_IMAGE_SIZE):
// each change picks a place anywhere in the image and gives a byte or a little-endian word a
// boundary value, a frame-control byte, a small step, a random value, or copies a run of bytes
// from another place (one channel's settings onto another's). A short window of libFuzzer's own
// mutation only ever touches a few neighbouring bytes; this reaches many fields at once.
void ParameterMutate(std::uint8_t* image, std::minstd_rand& rng) {
  static constexpr std::uint8_t kBytes[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF,
                                            FRAME_DLE, FRAME_STX, FRAME_ETX, ' ', '~'};
  static constexpr std::uint16_t kWords[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // Mostly a few changes, now and then many.
  const std::size_t changes = 1 + (pick(4) == 0 ? pick(48) : pick(4));
  for (std::size_t k = 0; k < changes; ++k) {
    const std::size_t at = pick(PRESET_IMAGE_SIZE);
    switch (pick(7)) {
      case 0: image[at] = static_cast<std::uint8_t>(rng()); break;
      case 1: image[at] = kBytes[pick(std::size(kBytes))]; break;
      case 2: {
        const int step = 1 + static_cast<int>(pick(4));
        image[at] = static_cast<std::uint8_t>(image[at] + (pick(2) ? step : -step));
        break;
      }
      case 3:
      case 4: {
        if (at + 1 >= PRESET_IMAGE_SIZE) break;
        const std::uint16_t w = kWords[pick(std::size(kWords))];
        image[at] = static_cast<std::uint8_t>(w & 0xFF);
        image[at + 1] = static_cast<std::uint8_t>(w >> 8);
        break;
      }
      case 5: {
        const std::size_t from = pick(PRESET_IMAGE_SIZE);
        const std::size_t run = std::min({1 + pick(64), PRESET_IMAGE_SIZE - at, PRESET_IMAGE_SIZE - from});
        std::memmove(image + at, image + from, run);  // the two runs may overlap
        break;
      }
      default: {
        const std::size_t run = std::min<std::size_t>(1 + pick(16), PRESET_IMAGE_SIZE - at);
        std::fill_n(image + at, run, kBytes[pick(std::size(kBytes))]);
        break;
      }
    }
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  std::minstd_rand rng(seed);
  // A whole file (magic first) or the image the target prefixes the magic to; the magic and the
  // trailing CR LF stay as they are. One mutation in four is the windowed one, which also tries
  // the size and magic checks now and then.
  std::uint8_t* image = nullptr;
  if (size == PRESET_FILE_SIZE) image = data + PRESET_FILE_MAGIC_SIZE;
  else if (size + PRESET_FILE_MAGIC_SIZE == PRESET_FILE_SIZE) image = data;
  if (image == nullptr || rng() % 4 == 0)
    return fuzzing::KeepSizeMutate(data, size, maxSize, rng(), PRESET_FILE_SIZE, PRESET_FILE_SIZE);
  ParameterMutate(image, rng);
  return size;
}
