/*
 * Turns a ParameterBlock into the 1260-byte preset image and back, and reads the parameter dump
 * that wraps that image. SerializePresetImage and ReadImage walk the same fields in the same
 * order, so any field added, moved or resized must change in both, or every later field shifts.
 * ReadParameterDump reuses ReadImage and then reads the words that only the dump carries.
 */
#include "protocol/PresetImage.h"

#include "protocol/ByteIo.h"

namespace kova::protocol {

using detail::LeReader;
using detail::LeWriter;

PresetImageBytes SerializePresetImage(const ParameterBlock& b) {
  PresetImageBytes image{};
  LeWriter w(image);
  w.bytes(b.PresetName);
  for (const auto& c : b.Inputs) detail::Put(w, c);
  w.bytes(b.Effect.Name);
  w.u16(b.Effect.SourceMask);
  // The effect's one-byte fields are widened to two bytes here; ReadImage narrows them back.
  w.u16(b.Effect.On);
  w.u16(b.Effect.Volume);
  w.u16(b.Effect.DefaultCamera);
  detail::PutEffectTail(w, b.Effect);
  for (const auto& c : b.Outputs) detail::Put(w, c);
  w.u16(b.InputMutes);
  w.u16(b.EffectMute);
  w.u16(b.OutputMutes);
  for (auto v : b.InputPeqBypass) w.u16(v);
  w.u16(b.EffectPeqBypass);
  for (auto v : b.OutputPeqBypass) w.u16(v);
  // Only the low byte of each group's Volume and Mute is written, so values above 255 do not
  // survive a round trip.
  w.u8(static_cast<std::uint8_t>(b.InputGroup.Volume));
  w.u8(static_cast<std::uint8_t>(b.InputGroup.Mute));
  w.u16(b.InputGroup.ChannelMask);
  w.u8(static_cast<std::uint8_t>(b.OutputGroup.Volume));
  w.u8(static_cast<std::uint8_t>(b.OutputGroup.Mute));
  w.u16(b.OutputGroup.ChannelMask);
  return image;
}

namespace {
void ReadImage(LeReader& r, ParameterBlock& b) {
  r.bytes(b.PresetName);
  for (auto& c : b.Inputs) detail::Get(r, c);
  r.bytes(b.Effect.Name);
  // The cast keeps the low byte of the two-byte field, so a high byte set in the image is dropped.
  b.Effect.SourceMask = static_cast<std::uint8_t>(r.u16());
  b.Effect.On = static_cast<std::uint8_t>(r.u16());
  b.Effect.Volume = static_cast<std::uint8_t>(r.u16());
  b.Effect.DefaultCamera = static_cast<std::uint8_t>(r.u16());
  detail::GetEffectTail(r, b.Effect);
  for (auto& c : b.Outputs) detail::Get(r, c);
  b.InputMutes = r.u16();
  b.EffectMute = r.u16();
  b.OutputMutes = r.u16();
  for (auto& v : b.InputPeqBypass) v = r.u16();
  b.EffectPeqBypass = r.u16();
  for (auto& v : b.OutputPeqBypass) v = r.u16();
  b.InputGroup.Volume = r.u8();
  b.InputGroup.Mute = r.u8();
  b.InputGroup.ChannelMask = r.u16();
  b.OutputGroup.Volume = r.u8();
  b.OutputGroup.Mute = r.u8();
  b.OutputGroup.ChannelMask = r.u16();
}
}  // namespace

void ReadPresetImage(std::span<const std::uint8_t, PRESET_IMAGE_SIZE> image, ParameterBlock& block) {
  LeReader r(image);
  ReadImage(r, block);
}

void ReadParameterDump(std::span<const std::uint8_t, PARAMETER_DUMP_SIZE> dump, ParameterBlock& block) {
  // Skips the dump's 2 unused bytes, so ReadImage sees the image at offset 0.
  LeReader r(std::span<const std::uint8_t>(dump).subspan(2));
  ReadImage(r, block);
  // The reader now stands at dump byte 1262. Four words plus the three EQ bypass words take 14
  // bytes, ending at 1276.
  block.TestSignalMode = r.u16();
  block.TestSignalFrequency = r.u16();
  block.DelayUnit = r.u16();
  block.MemoryMode = r.u16();
  for (auto& v : block.EqBypass) v = r.u16();
}

}  // namespace kova::protocol
