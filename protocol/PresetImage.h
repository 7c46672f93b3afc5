#pragma once
// The preset image (1260 bytes) that the parameter dump, the processor's preset memories and
// the preset file carry, and the parameter dump (1276 bytes) built around it.
//
// The image holds block bytes 2..1261 in block order, except that each of the effect channel's
// four one-byte fields (SourceMask, On, Volume, DefaultCamera) takes two bytes (value, 0) and
// each group's Volume and Mute take one byte (the low byte). It does not carry the test-signal
// mode and frequency, the delay unit, the memory mode or the EQ bypass words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/ParameterBlock.h"

namespace kova::protocol {

inline constexpr std::size_t PRESET_IMAGE_SIZE = 1260;
inline constexpr std::size_t PARAMETER_DUMP_SIZE = 1276;
using PresetImageBytes = std::array<std::uint8_t, PRESET_IMAGE_SIZE>;
using PresetImage = PresetImageBytes;

// Image offsets of the fields that the image packs differently from the block.
namespace image_offset {
inline constexpr std::size_t EffectSourceMask = 518;
inline constexpr std::size_t EffectOn = 520;
inline constexpr std::size_t EffectVolume = 522;
inline constexpr std::size_t EffectDefaultCamera = 524;
inline constexpr std::size_t EffectMute = 1214;
inline constexpr std::size_t InputGroup = 1252;
inline constexpr std::size_t OutputGroup = 1256;
}  // namespace image_offset

PresetImageBytes SerializePresetImage(const ParameterBlock& block);

// Reads an image into block (block bytes 2..1261); the reserved word, the test signal, the delay
// unit, the memory mode and the EQ bypass words of block are left as they are.
void ReadPresetImage(std::span<const std::uint8_t, PRESET_IMAGE_SIZE> image, ParameterBlock& block);

// Reads a parameter dump (2 unused bytes, the image, then TestSignalMode, TestSignalFrequency,
// DelayUnit, MemoryMode and the three EQ bypass words) into block; block's reserved word stays.
void ReadParameterDump(std::span<const std::uint8_t, PARAMETER_DUMP_SIZE> dump, ParameterBlock& block);

}  // namespace kova::protocol
