#pragma once
// The processor's complete settings (ParameterBlock) and its records, with the explicit
// little-endian byte image of 1276 bytes that the default table, the parameter dump and the
// preset image are built on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kova::protocol {

inline constexpr std::size_t PARAMETER_BLOCK_SIZE = 1276;
inline constexpr std::size_t CHANNEL_NAME_SIZE = 8;
inline constexpr std::size_t PRESET_NAME_SIZE = 14;

using ChannelName = std::array<std::uint8_t, CHANNEL_NAME_SIZE>;
using PresetNameArray = std::array<std::uint8_t, PRESET_NAME_SIZE>;
using ParameterBlockBytes = std::array<std::uint8_t, PARAMETER_BLOCK_SIZE>;

// One parametric EQ band (6 bytes). Gain: PeqGainIndex 0-240 (120 = 0 dB); Frequency: FreqGrid
// index 0-300; Q: QTable index 0-100; Type: PeqType.
struct PeqBand {
  std::int16_t Gain = 0;
  std::int16_t Frequency = 0;
  std::uint8_t Q = 0;
  std::uint8_t Type = 0;
  // Gain + Frequency * 65536, and Q + Type * 256: the forms the setters and CM_MCS_PEQ take.
  std::uint32_t GainFrequencyWord() const {
    return static_cast<std::uint16_t>(Gain) | (std::uint32_t{static_cast<std::uint16_t>(Frequency)} << 16);
  }
  std::uint16_t QTypeWord() const { return static_cast<std::uint16_t>(Q | (Type << 8)); }
  static PeqBand FromWords(std::uint32_t gainFrequency, std::uint16_t qType) {
    return {static_cast<std::int16_t>(gainFrequency & 0xFFFF), static_cast<std::int16_t>(gainFrequency >> 16),
            static_cast<std::uint8_t>(qType & 0xFF), static_cast<std::uint8_t>(qType >> 8)};
  }
  friend bool operator==(const PeqBand&, const PeqBand&) = default;
};

// PeqBand Type values.
enum PeqType : std::uint8_t {
  PEQ_PEAK = 0,
  PEQ_LOW_SHELF = 1,
  PEQ_HIGH_SHELF = 2,
  PEQ_LOW_PASS = 3,
  PEQ_HIGH_PASS = 4,
  PEQ_ALLPASS1 = 5,
  PEQ_ALLPASS2 = 6,
};

// High- or low-cut filter (4 bytes). Slope: CutSlope 0-20, 0 = bypassed; Frequency: FreqGrid index.
struct CutFilter {
  std::uint16_t Slope = 0;
  std::uint16_t Frequency = 0;
  // Slope + Frequency * 65536, the form the cut-filter setters take.
  std::uint32_t Word() const { return Slope | (std::uint32_t{Frequency} << 16); }
  static CutFilter FromWord(std::uint32_t w) {
    return {static_cast<std::uint16_t>(w & 0xFFFF), static_cast<std::uint16_t>(w >> 16)};
  }
  friend bool operator==(const CutFilter&, const CutFilter&) = default;
};

// Noise gate (6 bytes): Attack and Release in milliseconds minus 1; Threshold 0-220,
// dB = (Threshold - 180) / 2.
struct GateParams {
  std::uint16_t Attack = 0;
  std::uint16_t Release = 0;
  std::uint16_t Threshold = 0;
  std::uint32_t AttackReleaseWord() const { return Attack | (std::uint32_t{Release} << 16); }
  static GateParams FromWords(std::uint32_t attackRelease, std::uint16_t threshold) {
    return {static_cast<std::uint16_t>(attackRelease & 0xFFFF), static_cast<std::uint16_t>(attackRelease >> 16),
            threshold};
  }
  friend bool operator==(const GateParams&, const GateParams&) = default;
};

// Compressor/limiter (8 bytes): Ratio index 0-15 (15 = limit), Attack/Release ms minus 1,
// Threshold as in GateParams.
struct CompressorParams {
  std::uint16_t Ratio = 0;
  std::uint16_t Attack = 0;
  std::uint16_t Release = 0;
  std::uint16_t Threshold = 0;
  std::uint32_t Word1() const { return Ratio | (std::uint32_t{Attack} << 16); }
  std::uint32_t Word2() const { return Release | (std::uint32_t{Threshold} << 16); }
  static CompressorParams FromWords(std::uint32_t w1, std::uint32_t w2) {
    return {static_cast<std::uint16_t>(w1 & 0xFFFF), static_cast<std::uint16_t>(w1 >> 16),
            static_cast<std::uint16_t>(w2 & 0xFFFF), static_cast<std::uint16_t>(w2 >> 16)};
  }
  friend bool operator==(const CompressorParams&, const CompressorParams&) = default;
};

// Automix or camera tracking (10 bytes).
struct MixGateParams {
  std::uint16_t Attack = 0;
  std::uint16_t Release = 0;
  std::uint16_t Threshold = 0;
  std::uint16_t ChannelMask = 0;
  std::uint16_t On = 0;
  std::uint32_t Word1() const { return Attack | (std::uint32_t{Release} << 16); }
  std::uint32_t Word2() const { return Threshold | (std::uint32_t{ChannelMask} << 16); }
  static MixGateParams FromWords(std::uint32_t w1, std::uint32_t w2, std::uint16_t on) {
    return {static_cast<std::uint16_t>(w1 & 0xFFFF), static_cast<std::uint16_t>(w1 >> 16),
            static_cast<std::uint16_t>(w2 & 0xFFFF), static_cast<std::uint16_t>(w2 >> 16), on};
  }
  friend bool operator==(const MixGateParams&, const MixGateParams&) = default;
};

struct EchoParams {
  std::uint16_t PreDelay = 0;
  std::uint16_t Delay = 0;
  std::uint16_t Repeat = 0;
  std::uint16_t Gain = 0;
  std::uint32_t Word1() const { return PreDelay | (std::uint32_t{Delay} << 16); }
  std::uint32_t Word2() const { return Repeat | (std::uint32_t{Gain} << 16); }
  static EchoParams FromWords(std::uint32_t w1, std::uint32_t w2) {
    return {static_cast<std::uint16_t>(w1 & 0xFFFF), static_cast<std::uint16_t>(w1 >> 16),
            static_cast<std::uint16_t>(w2 & 0xFFFF), static_cast<std::uint16_t>(w2 >> 16)};
  }
  friend bool operator==(const EchoParams&, const EchoParams&) = default;
};

struct ReverbParams {
  std::uint16_t PreDelay = 0;
  std::uint16_t Reflect = 0;
  std::uint16_t Time = 0;
  std::uint16_t Gain = 0;
  std::uint32_t Word1() const { return PreDelay | (std::uint32_t{Reflect} << 16); }
  std::uint32_t Word2() const { return Time | (std::uint32_t{Gain} << 16); }
  static ReverbParams FromWords(std::uint32_t w1, std::uint32_t w2) {
    return {static_cast<std::uint16_t>(w1 & 0xFFFF), static_cast<std::uint16_t>(w1 >> 16),
            static_cast<std::uint16_t>(w2 & 0xFFFF), static_cast<std::uint16_t>(w2 >> 16)};
  }
  friend bool operator==(const ReverbParams&, const ReverbParams&) = default;
};

// Group volume (6 bytes).
struct GroupControl {
  std::uint16_t Volume = 0;
  std::uint16_t Mute = 0;
  std::uint16_t ChannelMask = 0;
  std::uint32_t VolumeMuteWord() const { return Volume | (std::uint32_t{Mute} << 16); }
  static GroupControl FromWords(std::uint32_t volumeMute, std::uint16_t mask) {
    return {static_cast<std::uint16_t>(volumeMute & 0xFFFF), static_cast<std::uint16_t>(volumeMute >> 16), mask};
  }
  friend bool operator==(const GroupControl&, const GroupControl&) = default;
};

// Input channel (62 bytes).
struct InputChannelParams {
  ChannelName Name{};
  std::uint8_t PhantomPower = 0;   // 0 off
  std::uint8_t Preamp = 0;         // 0 line; 1-51 mic with (Preamp - 1) dB
  std::uint16_t FeedbackLevel = 0; // 0 off, 1-4
  GateParams Gate;
  std::array<PeqBand, 5> PeqBands{};
  CutFilter HighPass;
  CutFilter LowPass;
  std::uint16_t Gain = 0;          // 0-400, 280 = 0 dB
  std::uint16_t Polarity = 0;
  std::uint16_t LinkMask = 0;
  friend bool operator==(const InputChannelParams&, const InputChannelParams&) = default;
};

// Effect channel, channel 18 (90 bytes).
struct EffectChannelParams {
  ChannelName Name{};
  std::uint8_t SourceMask = 0;     // bit i = input i feeds the effect bus
  std::uint8_t On = 0;
  std::uint8_t Volume = 0;
  std::uint8_t DefaultCamera = 0;
  std::uint16_t AutomixSlope = 0;
  MixGateParams Automix;
  MixGateParams Camera;
  std::array<PeqBand, 5> PeqBands{};
  EchoParams Echo;
  ReverbParams Reverb;
  CompressorParams Compressor;
  std::uint16_t Gain = 0;
  friend bool operator==(const EffectChannelParams&, const EffectChannelParams&) = default;
};

// Output channel, channels 8-15 (76 bytes).
struct OutputChannelParams {
  ChannelName Name{};
  std::uint16_t SourceMask = 0;    // bits 0-7 inputs, bit 8 effect return
  CutFilter HighPass;
  CutFilter LowPass;
  std::array<PeqBand, 7> PeqBands{};
  CompressorParams Compressor;
  std::uint16_t Gain = 0;
  std::uint16_t Polarity = 0;
  std::uint16_t Delay = 0;         // samples at 48 kHz
  std::uint16_t LinkMask = 0;
  friend bool operator==(const OutputChannelParams&, const OutputChannelParams&) = default;
};

// Indexes into ParameterBlock::EqBypass.
enum EqBypassWord : int { EQ_BYPASS_INPUTS = 0, EQ_BYPASS_EFFECT = 1, EQ_BYPASS_OUTPUTS = 2 };

// The live settings. The per-band PEQ flag words hold one bit per band; the editor shows a
// set bit as "band bypassed" (it is stored and sent unchanged).
struct ParameterBlock {
  std::uint16_t Reserved = 0;
  PresetNameArray PresetName{};
  std::array<InputChannelParams, 8> Inputs{};
  EffectChannelParams Effect;
  std::array<OutputChannelParams, 8> Outputs{};
  std::uint16_t InputMutes = 0;
  std::uint16_t EffectMute = 0;
  std::uint16_t OutputMutes = 0;
  std::array<std::uint16_t, 8> InputPeqBypass{};   // per input, bit b = band b flag
  std::uint16_t EffectPeqBypass = 0;
  std::array<std::uint16_t, 8> OutputPeqBypass{};
  GroupControl InputGroup;
  GroupControl OutputGroup;
  std::uint16_t TestSignalMode = 0;
  std::uint16_t TestSignalFrequency = 0;
  std::uint16_t DelayUnit = 0;
  std::uint16_t MemoryMode = 0;
  std::array<std::uint16_t, 3> EqBypass{};

  // The 1276-byte little-endian image.
  ParameterBlockBytes ToBytes() const;
  void WriteBytes(std::span<std::uint8_t, PARAMETER_BLOCK_SIZE> out) const;
  static ParameterBlock FromBytes(std::span<const std::uint8_t, PARAMETER_BLOCK_SIZE> bytes);

  friend bool operator==(const ParameterBlock&, const ParameterBlock&) = default;
};

// Byte offsets of the block image (used by the preset image and by tests).
namespace block_offset {
inline constexpr std::size_t PresetName = 2;
inline constexpr std::size_t Inputs = 16;
inline constexpr std::size_t InputSize = 62;
inline constexpr std::size_t Effect = 512;
inline constexpr std::size_t EffectSize = 90;
inline constexpr std::size_t Outputs = 602;
inline constexpr std::size_t OutputSize = 76;
inline constexpr std::size_t InputMutes = 1210;
inline constexpr std::size_t EffectMute = 1212;
inline constexpr std::size_t OutputMutes = 1214;
inline constexpr std::size_t InputPeqBypass = 1216;
inline constexpr std::size_t EffectPeqBypass = 1232;
inline constexpr std::size_t OutputPeqBypass = 1234;
inline constexpr std::size_t InputGroup = 1250;
inline constexpr std::size_t OutputGroup = 1256;
inline constexpr std::size_t TestSignalMode = 1262;
inline constexpr std::size_t TestSignalFrequency = 1264;
inline constexpr std::size_t DelayUnit = 1266;
inline constexpr std::size_t MemoryMode = 1268;
inline constexpr std::size_t EqBypass = 1270;
}  // namespace block_offset

// The factory defaults (built once, never changed).
const ParameterBlock& DefaultParameterBlock();
// Its byte image followed by CR LF (1278 bytes), as the program data holds it.
const std::array<std::uint8_t, PARAMETER_BLOCK_SIZE + 2>& DefaultParameterBlockData();

// Display lists of the block's enumerations (English texts).
inline constexpr std::array<const char*, 7> PeqTypeNames = {"Peak", "Low Shelf", "High Shelf", "Low Pass",
                                                            "High Pass", "Allpass1", "Allpass2"};
// Index 0 = filter bypassed (no text), 1-20 the slopes.
inline constexpr std::array<const char*, 21> CutSlopeNames = {
    "",       "BW -6",  "BL -6",  "BW -12", "BL -12", "LK -12", "BW -18", "BL -18", "BW -24", "BL -24", "LK -24",
    "BW -30", "BL -30", "BW -36", "BL -36", "LK -36", "BW -42", "BL -42", "BW -48", "BL -48", "LK -48"};
inline constexpr std::array<const char*, 4> TestSignalModeNames = {"Analog Input", "Pink Noise", "White Noise",
                                                                   "Sine Wave"};
inline constexpr std::array<const char*, 31> TestSignalFrequencyNames = {
    "20Hz",   "25Hz",   "31.5Hz", "40Hz",    "50Hz",   "63Hz",  "80Hz",    "100Hz",  "125Hz", "160Hz", "200Hz",
    "250Hz",  "315Hz",  "400Hz",  "500Hz",   "630Hz",  "800Hz", "1KHz",    "1.25KHz", "1.6KHz", "2KHz", "2.5KHz",
    "3.15KHz", "4KHz",  "5KHz",   "6.3KHz",  "8KHz",   "10KHz", "12.5KHz", "16KHz",  "20KHz"};
inline constexpr std::array<const char*, 3> MemoryModeNames = {"Memorize", "Forget", "U01"};
// Compressor ratios for Ratio 0-14; index 15 is the limiter ("Limit").
inline constexpr std::array<double, 15> CompressorRatios = {1.0, 1.1, 1.3, 1.5, 1.7, 2.0,  2.5, 3.0,
                                                            3.5, 4.0, 5.0, 6.0, 8.0, 10.0, 20.0};
inline constexpr std::array<const char*, 4> AutomixSlopeNames = {"-3dB", "-4dB", "-5dB", "-6dB"};

}  // namespace kova::protocol
