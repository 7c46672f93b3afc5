/*
 * Converts a ParameterBlock to and from its 1276-byte little-endian image and builds the factory
 * defaults. WriteBytes and FromBytes walk the fields in the same order, so a field added or moved
 * must change in both and in block_offset. ToBytes wraps WriteBytes in a fresh array. The defaults
 * are built once, on first use, and DefaultParameterBlockData appends CR LF to their image.
 */
#include "protocol/ParameterBlock.h"

#include <cstring>

#include "protocol/ByteIo.h"

namespace kova::protocol {

using detail::LeReader;
using detail::LeWriter;

// The write order fixes the block_offset values: for example, Inputs start at 16 because 2 bytes
// of Reserved and 14 bytes of name come first.
void ParameterBlock::WriteBytes(std::span<std::uint8_t, PARAMETER_BLOCK_SIZE> out) const {
  LeWriter w(out);
  w.u16(Reserved);
  w.bytes(PresetName);
  for (const auto& c : Inputs) detail::Put(w, c);
  w.bytes(Effect.Name);
  w.u8(Effect.SourceMask);
  w.u8(Effect.On);
  w.u8(Effect.Volume);
  w.u8(Effect.DefaultCamera);
  detail::PutEffectTail(w, Effect);
  for (const auto& c : Outputs) detail::Put(w, c);
  w.u16(InputMutes);
  w.u16(EffectMute);
  w.u16(OutputMutes);
  for (auto v : InputPeqBypass) w.u16(v);
  w.u16(EffectPeqBypass);
  for (auto v : OutputPeqBypass) w.u16(v);
  detail::Put(w, InputGroup);
  detail::Put(w, OutputGroup);
  w.u16(TestSignalMode);
  w.u16(TestSignalFrequency);
  w.u16(DelayUnit);
  w.u16(MemoryMode);
  for (auto v : EqBypass) w.u16(v);
}

ParameterBlockBytes ParameterBlock::ToBytes() const {
  ParameterBlockBytes bytes{};
  WriteBytes(bytes);
  return bytes;
}

// The read order must mirror WriteBytes exactly, or every later field is read from the wrong
// offset.
ParameterBlock ParameterBlock::FromBytes(std::span<const std::uint8_t, PARAMETER_BLOCK_SIZE> bytes) {
  ParameterBlock b;
  LeReader r(bytes);
  b.Reserved = r.u16();
  r.bytes(b.PresetName);
  for (auto& c : b.Inputs) detail::Get(r, c);
  r.bytes(b.Effect.Name);
  b.Effect.SourceMask = r.u8();
  b.Effect.On = r.u8();
  b.Effect.Volume = r.u8();
  b.Effect.DefaultCamera = r.u8();
  detail::GetEffectTail(r, b.Effect);
  for (auto& c : b.Outputs) detail::Get(r, c);
  b.InputMutes = r.u16();
  b.EffectMute = r.u16();
  b.OutputMutes = r.u16();
  for (auto& v : b.InputPeqBypass) v = r.u16();
  b.EffectPeqBypass = r.u16();
  for (auto& v : b.OutputPeqBypass) v = r.u16();
  detail::Get(r, b.InputGroup);
  detail::Get(r, b.OutputGroup);
  b.TestSignalMode = r.u16();
  b.TestSignalFrequency = r.u16();
  b.DelayUnit = r.u16();
  b.MemoryMode = r.u16();
  for (auto& v : b.EqBypass) v = r.u16();
  return b;
}

namespace {

// Copies at most N characters and stops at the first NUL, leaving the rest zero. "Default Preset"
// is exactly 14 characters, so the preset name gets no terminating NUL.
template <std::size_t N>
std::array<std::uint8_t, N> Text(const char* s) {
  std::array<std::uint8_t, N> a{};
  for (std::size_t i = 0; i < N && s[i]; ++i) a[i] = static_cast<std::uint8_t>(s[i]);
  return a;
}

ParameterBlock BuildDefaults() {
  static constexpr std::int16_t kInputFreqs[5] = {49, 101, 148, 200, 255};
  static constexpr std::int16_t kOutputFreqs[7] = {31, 71, 118, 161, 200, 240, 270};
  const CompressorParams comp{0, 49, 199, 220};

  ParameterBlock b;
  b.PresetName = Text<PRESET_NAME_SIZE>("Default Preset");
  for (int i = 0; i < 8; ++i) {
    auto& in = b.Inputs[i];
    // Since i stays below 8, '1' + i gives the digits 1-8, so the names run "In1" to "In8".
    const char name[4] = {'I', 'n', static_cast<char>('1' + i), 0};
    in.Name = Text<CHANNEL_NAME_SIZE>(name);
    in.Gate = {0, 2999, 0};
    // Every default band is a peak with gain index 120 (0 dB) and Q index 25, placed at the
    // table's frequency index.
    for (int k = 0; k < 5; ++k) in.PeqBands[k] = {120, kInputFreqs[k], 25, PEQ_PEAK};
    in.HighPass = {0, 0};
    in.LowPass = {0, 300};
    in.Gain = 0;
    // Each channel's link mask holds only its own bit, so each channel leads a group of one.
    in.LinkMask = static_cast<std::uint16_t>(1u << i);
  }
  auto& e = b.Effect;
  e.Name = Text<CHANNEL_NAME_SIZE>("Aux");
  e.Volume = 55;
  e.DefaultCamera = 1;
  e.Automix = {499, 99, 180, 1, 0};
  e.Camera = {999, 2999, 180, 1, 0};
  for (int k = 0; k < 5; ++k) e.PeqBands[k] = {120, kInputFreqs[k], 25, PEQ_PEAK};
  e.Echo = {10, 200, 60, 80};
  e.Reverb = {50, 12, 139, 30};
  e.Compressor = comp;
  e.Gain = 280;
  for (int j = 0; j < 8; ++j) {
    auto& out = b.Outputs[j];
    const char name[5] = {'O', 'u', 't', static_cast<char>('1' + j), 0};
    out.Name = Text<CHANNEL_NAME_SIZE>(name);
    // Output j takes only input j.
    out.SourceMask = static_cast<std::uint16_t>(1u << j);
    out.HighPass = {0, 0};
    out.LowPass = {0, 300};
    for (int k = 0; k < 7; ++k) out.PeqBands[k] = {120, kOutputFreqs[k], 25, PEQ_PEAK};
    out.Compressor = comp;
    out.Gain = 280;
    out.LinkMask = static_cast<std::uint16_t>(1u << j);
  }
  b.InputGroup = {100, 0, 0};
  b.OutputGroup = {100, 0, 0};
  b.MemoryMode = 1;
  return b;
}

}  // namespace

// The function-local static is built on the first call, and that initialisation is thread-safe.
// Every caller shares this one object.
const ParameterBlock& DefaultParameterBlock() {
  static const ParameterBlock block = BuildDefaults();
  return block;
}

const std::array<std::uint8_t, PARAMETER_BLOCK_SIZE + 2>& DefaultParameterBlockData() {
  static const auto data = [] {
    std::array<std::uint8_t, PARAMETER_BLOCK_SIZE + 2> d{};
    DefaultParameterBlock().WriteBytes(std::span<std::uint8_t, PARAMETER_BLOCK_SIZE>(d.data(), PARAMETER_BLOCK_SIZE));
    // Bytes 1276 and 1277 hold the CR LF after the block image.
    d[PARAMETER_BLOCK_SIZE] = 0x0D;
    d[PARAMETER_BLOCK_SIZE + 1] = 0x0A;
    return d;
  }();
  return data;
}

}  // namespace kova::protocol
