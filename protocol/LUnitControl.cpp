/*
 * Keeps the editor's model of one processor's parameters in Params and mirrors each user edit to
 * the device. A sending setter first writes the value into Params, for the edited channel and,
 * through ForLinkedInputs and ForLinkedOutputs, for every channel in its link mask. It then builds
 * a command and hands it to Send, which drops it while the main window reports IsUpdating.
 * Store-only setters change the model without sending anything. LoadPreset replaces the model from
 * a preset image and sends all of it. AssembleBlock collects transfer blocks in ChunkBuffer for
 * parameter dumps and preset slots, which BuildUnitFileImage and SaveUnitFile write out.
 */
#include "protocol/LUnitControl.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kova::protocol {

namespace {
// Single-bit mask. k serves as an input index, an output index or a PEQ band number.
constexpr std::uint16_t Bit(int k) { return static_cast<std::uint16_t>(1u << k); }
// Returns word with bit k set or cleared; every other bit stays as it was.
std::uint16_t WithBit(std::uint16_t word, int k, bool set) {
  return set ? static_cast<std::uint16_t>(word | Bit(k)) : static_cast<std::uint16_t>(word & ~Bit(k));
}
// Returned by reference for unknown channels, so it must outlive every caller.
const ChannelName kNoName{};
}  // namespace

// Params starts as a copy of the default parameter block. mainWindow_ is held by reference, so the
// window must outlive this object.
LUnitControl::LUnitControl(IMainWindowServices& mainWindow) : Params(DefaultParameterBlock()), mainWindow_(mainWindow) {}

// The edited channel always takes the value, and so does every channel named in its link mask.
// (A mask without the channel's own bit must not leave the model behind the processor, which
// applies the command to the edited channel.)
template <class F>
void LUnitControl::ForLinkedInputs(int ch, F&& f) {
  if (!IsInputChannel(ch)) return;
  // Example: a link mask of 0b0101 on channel 1 becomes 0b0111, so channels 0, 1 and 2 all take
  // the value.
  const std::uint16_t mask = Params.Inputs[ch].LinkMask | Bit(ch);
  // Only bits below INPUT_COUNT are visited; higher mask bits are ignored.
  for (int k = 0; k < INPUT_COUNT; ++k)
    if (mask & Bit(k)) f(k, Params.Inputs[k]);
}

template <class F>
void LUnitControl::ForLinkedOutputs(int ch, F&& f) {
  if (!IsOutputChannel(ch)) return;
  // Output link masks count bits from the first output, so the channel number is rebased before
  // its own bit is added.
  const int own = ch - CHANNEL_FIRST_OUTPUT;
  const std::uint16_t mask = Params.Outputs[own].LinkMask | Bit(own);
  for (int k = 0; k < OUTPUT_COUNT; ++k)
    if (mask & Bit(k)) f(k, Params.Outputs[k]);
}

template <class F>
void LUnitControl::ForLinkedChannels(int ch, F&& f) {
  // f must accept both InputChannelParams and OutputChannelParams, which is why the callers pass
  // generic lambdas.
  ForLinkedInputs(ch, f);
  ForLinkedOutputs(ch, f);
}

void LUnitControl::Send(const LCmd& cmd, bool noMerge) {
  // While the main window reports IsUpdating, the caller has already changed the model but no
  // command goes out.
  if (mainWindow_.IsUpdating()) return;
  mainWindow_.SendCommand(cmd, noMerge, true);
}

// ---------------------------------------------------------------- getters

std::uint16_t LUnitControl::GetGain(int ch) const {
  // Inputs index Params.Inputs directly, outputs are stored at ch - 8, and the effect bus has its
  // own fields. Any other number yields 0.
  if (IsInputChannel(ch)) return Params.Inputs[ch].Gain;
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].Gain;
  if (ch == CHANNEL_EFFECT) return Params.Effect.Gain;
  return 0;
}

// Only outputs carry a delay; every other channel reads 0.
std::uint16_t LUnitControl::GetDelay(int ch) const {
  return IsOutputChannel(ch) ? Params.Outputs[ch - 8].Delay : 0;
}

bool LUnitControl::IsPeqBandBypassed(int ch, int band) const {
  // Bands above 15 do not fit the 16-bit bypass word. An unknown channel leaves word at 0, so the
  // answer is false.
  if (band < 0 || band > 15) return false;
  std::uint16_t word = 0;
  if (IsInputChannel(ch)) word = Params.InputPeqBypass[ch];
  else if (IsOutputChannel(ch)) word = Params.OutputPeqBypass[ch - 8];
  else if (ch == CHANNEL_EFFECT) word = Params.EffectPeqBypass;
  return (word & Bit(band)) != 0;
}

namespace {
// Checks the band against that channel kind's band count and returns nullptr when it is out of
// range, so both callers fall back to a default PeqBand.
const PeqBand* BandOf(const ParameterBlock& p, int ch, int band) {
  if (band < 0) return nullptr;
  if (IsInputChannel(ch) && band < INPUT_PEQ_BANDS) return &p.Inputs[ch].PeqBands[band];
  if (IsOutputChannel(ch) && band < OUTPUT_PEQ_BANDS) return &p.Outputs[ch - 8].PeqBands[band];
  if (ch == CHANNEL_EFFECT && band < EFFECT_PEQ_BANDS) return &p.Effect.PeqBands[band];
  return nullptr;
}
}  // namespace

PeqBand LUnitControl::GetPeqBand(int ch, int band) const {
  const PeqBand* b = BandOf(Params, ch, band);
  return b ? *b : PeqBand{};
}

PeqBand LUnitControl::GetDefaultPeqBand(int ch, int band) const {
  // Reads from DefaultParameterBlock rather than Params, so edits never change the answer.
  const PeqBand* b = BandOf(DefaultParameterBlock(), ch, band);
  return b ? *b : PeqBand{};
}

// Inputs have no matrix and read 0.
std::uint16_t LUnitControl::GetMatrix(int ch) const {
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].SourceMask;
  if (ch == CHANNEL_EFFECT) return Params.Effect.SourceMask;
  return 0;
}

CompressorParams LUnitControl::GetCompressor(int ch) const {
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].Compressor;
  if (ch == CHANNEL_EFFECT) return Params.Effect.Compressor;
  return {};
}

GateParams LUnitControl::GetGate(int ch) const { return IsInputChannel(ch) ? Params.Inputs[ch].Gate : GateParams{}; }

std::array<CutFilter, 2> LUnitControl::GetCutFilters(int ch) const {
  if (IsInputChannel(ch)) return {Params.Inputs[ch].HighPass, Params.Inputs[ch].LowPass};
  if (IsOutputChannel(ch)) return {Params.Outputs[ch - 8].HighPass, Params.Outputs[ch - 8].LowPass};
  return {};
}

bool LUnitControl::GetPolarity(int ch) const {
  if (IsInputChannel(ch)) return Params.Inputs[ch].Polarity != 0;
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].Polarity != 0;
  return false;
}

bool LUnitControl::IsMuted(int ch) const {
  if (IsInputChannel(ch)) return (Params.InputMutes & Bit(ch)) != 0;
  if (IsOutputChannel(ch)) return (Params.OutputMutes & Bit(ch - 8)) != 0;
  if (ch == CHANNEL_EFFECT) return Params.EffectMute != 0;
  return false;
}

std::uint16_t LUnitControl::GetLinkMask(int ch) const {
  if (IsInputChannel(ch)) return Params.Inputs[ch].LinkMask;
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].LinkMask;
  return 0;
}

const ChannelName& LUnitControl::GetChannelName(int ch) const {
  if (IsInputChannel(ch)) return Params.Inputs[ch].Name;
  if (IsOutputChannel(ch)) return Params.Outputs[ch - 8].Name;
  if (ch == CHANNEL_EFFECT) return Params.Effect.Name;
  return kNoName;
}

std::uint16_t LUnitControl::GetFeedbackLevel(int ch) const {
  return IsInputChannel(ch) ? Params.Inputs[ch].FeedbackLevel : 0;
}

bool LUnitControl::GetPhantomPower(int ch) const {
  return IsInputChannel(ch) && Params.Inputs[ch].PhantomPower != 0;
}

std::uint8_t LUnitControl::GetPreamp(int ch) const { return IsInputChannel(ch) ? Params.Inputs[ch].Preamp : 0; }

std::uint16_t LUnitControl::GetEqBypassMask(int ch) const {
  // Bypass masks are kept per channel kind, not per channel. Any number that is neither the effect
  // bus nor an output, unknown numbers included, reads the inputs' mask.
  if (ch == CHANNEL_EFFECT) return Params.EqBypass[EQ_BYPASS_EFFECT];
  if (IsOutputChannel(ch)) return Params.EqBypass[EQ_BYPASS_OUTPUTS];
  return Params.EqBypass[EQ_BYPASS_INPUTS];
}

std::uint8_t LUnitControl::IsPresetSlotUsed(int slotIndex) const {
  // Out-of-range slots read as unused (0).
  return (slotIndex >= 0 && slotIndex < PRESET_COUNT) ? PresetSlotUsed[slotIndex] : 0;
}

// ---------------------------------------------------------------- setters that send

void LUnitControl::SetCompressor(int ch, std::uint32_t word1, std::uint32_t word2) {
  // The model is decoded from the same two words that go on the wire, so model and command agree.
  const auto value = CompressorParams::FromWords(word1, word2);
  // The effect bus has no link mask, so only its own compressor changes. For an input channel
  // ForLinkedOutputs changes nothing, yet the command is still sent.
  if (ch == CHANNEL_EFFECT) Params.Effect.Compressor = value;
  else ForLinkedOutputs(ch, [&](int, OutputChannelParams& o) { o.Compressor = value; });
  Send(CM_MCS_COMP(Id(), ch, word1, word2), false);
}

void LUnitControl::SetGate(int ch, std::uint32_t attackRelease, std::uint16_t threshold) {
  const auto value = GateParams::FromWords(attackRelease, threshold);
  ForLinkedInputs(ch, [&](int, InputChannelParams& in) { in.Gate = value; });
  Send(CM_MCS_GATE(Id(), ch, attackRelease, threshold), false);
}

void LUnitControl::SetFeedbackLevel(int ch, std::uint8_t level) {
  ForLinkedInputs(ch, [&](int, InputChannelParams& in) { in.FeedbackLevel = level; });
  Send(CM_MCS_CMD(Id(), CMD_FEEDBACK_LEVEL, ch, level), false);
}

void LUnitControl::SetPolarity(int ch, std::uint8_t flag) {
  ForLinkedChannels(ch, [&](int, auto& c) { c.Polarity = flag; });
  Send(CM_MCS_POLARITY(Id(), ch, flag), false);
}

void LUnitControl::SetPeqBand(int ch, int band, std::uint32_t gainFrequency, std::uint16_t qType,
                              std::uint8_t bypass) {
  const auto value = PeqBand::FromWords(gainFrequency, qType);
  // Any nonzero bypass sets the band's bit.
  const bool set = bypass != 0;
  if (ch == CHANNEL_EFFECT) {
    if (band >= 0 && band < EFFECT_PEQ_BANDS) {
      Params.Effect.PeqBands[band] = value;
      Params.EffectPeqBypass = WithBit(Params.EffectPeqBypass, band, set);
    }
  } else if (IsInputChannel(ch)) {
    if (band >= 0 && band < INPUT_PEQ_BANDS) {
      // The new bypass word comes from the edited channel's word and is then copied whole to every
      // linked input, so linked channels end up with identical bits for all bands. Example: edited
      // word 0x0003 with band 2 bypassed gives 0x0007 on every linked input.
      const std::uint16_t word = WithBit(Params.InputPeqBypass[ch], band, set);
      Params.InputPeqBypass[ch] = word;
      ForLinkedInputs(ch, [&](int k, InputChannelParams& in) {
        in.PeqBands[band] = value;
        Params.InputPeqBypass[k] = word;
      });
    }
  } else if (IsOutputChannel(ch)) {
    if (band >= 0 && band < OUTPUT_PEQ_BANDS) {
      const int own = ch - 8;
      const std::uint16_t word = WithBit(Params.OutputPeqBypass[own], band, set);
      Params.OutputPeqBypass[own] = word;
      ForLinkedOutputs(ch, [&](int k, OutputChannelParams& o) {
        o.PeqBands[band] = value;
        Params.OutputPeqBypass[k] = word;
      });
    }
  }
  // Sent even when the channel or band was out of range and the model did not change.
  Send(CM_MCS_PEQ(Id(), ch, band, gainFrequency, qType, bypass), false);
  // Called after the command is queued, marking the channel's response curve for redrawing.
  mainWindow_.MarkCurveDirty(ch);
}

// Only the high-pass word is used and the low-pass argument is ignored; SetLowPass does the
// reverse.
void LUnitControl::SetHighPass(int ch, std::uint32_t highPass, std::uint32_t /*lowPass*/) {
  const auto value = CutFilter::FromWord(highPass);
  ForLinkedChannels(ch, [&](int, auto& c) { c.HighPass = value; });
  // The command carries the decoded frequency and slope rather than the raw word.
  Send(CM_MCS_HIGH_PASS(Id(), ch, value.Frequency, value.Slope), false);
  mainWindow_.MarkCurveDirty(ch);
}

void LUnitControl::SetLowPass(int ch, std::uint32_t /*highPass*/, std::uint32_t lowPass) {
  const auto value = CutFilter::FromWord(lowPass);
  ForLinkedChannels(ch, [&](int, auto& c) { c.LowPass = value; });
  Send(CM_MCS_LOW_PASS(Id(), ch, value.Frequency, value.Slope), false);
  mainWindow_.MarkCurveDirty(ch);
}

void LUnitControl::SetGain(int ch, std::uint16_t gain) {
  // The effect bus has no link mask, so it is written directly.
  if (ch == CHANNEL_EFFECT) Params.Effect.Gain = gain;
  else ForLinkedChannels(ch, [&](int, auto& c) { c.Gain = gain; });
  Send(CM_MCS_GAIN(Id(), ch, gain), false);
}

void LUnitControl::SetDelay(int ch, std::uint16_t samples) {
  ForLinkedOutputs(ch, [&](int, OutputChannelParams& o) { o.Delay = samples; });
  Send(CM_MCS_DELAY(Id(), ch, samples), false);
}

void LUnitControl::SetDelayUnit(std::uint16_t unit) {
  // A single field for the whole unit, not per channel, so there is no link handling.
  Params.DelayUnit = unit;
  Send(CM_MCS_DELAYUNIT(Id(), unit), false);
}

void LUnitControl::SetMatrix(int ch, std::uint16_t mask) {
  if (IsOutputChannel(ch)) {
    Params.Outputs[ch - 8].SourceMask = mask;
  } else if (ch == CHANNEL_EFFECT) {
    // Inputs taken off the effect bus also leave the automix and camera tracking.
    Params.Effect.SourceMask = static_cast<std::uint8_t>(mask & 0xFF);
    // Example: removing input 2 from a source mask of 0x07 leaves 0x03, and an automix mask of
    // 0x06 then becomes 0x02.
    Params.Effect.Automix.ChannelMask &= mask;
    Params.Effect.Camera.ChannelMask &= mask;
  }
  Send(CM_MCS_MATRIX(Id(), ch, mask), false);
}

void LUnitControl::SetLinkMask(int ch, std::uint16_t mask) {
  if (IsInputChannel(ch)) Params.Inputs[ch].LinkMask = mask;
  else if (IsOutputChannel(ch)) Params.Outputs[ch - 8].LinkMask = mask;
  // Only the low eight bits of the mask go out in the command.
  Send(CM_MCS_CMD(Id(), CMD_LINK, ch, mask & 0xFF), true);
}

void LUnitControl::SetSubControl(int group, std::uint32_t volumeMute, std::uint16_t channelMask) {
  (group == 0 ? Params.InputGroup : Params.OutputGroup) = GroupControl::FromWords(volumeMute, channelMask);
  Send(CM_MCS_DSP_SUB_CTRL(Id(), group, volumeMute, channelMask), false);
}

void LUnitControl::SetEffect(std::uint8_t on, std::uint8_t volume) {
  Params.Effect.On = on;
  Params.Effect.Volume = volume;
  Send(CM_MCS_CMD(Id(), CMD_EFFECT, on, volume), false);
}

void LUnitControl::SetAutomix(std::uint32_t word1, std::uint32_t word2, std::uint16_t on) {
  // Decoded from the same words the command carries.
  Params.Effect.Automix = MixGateParams::FromWords(word1, word2, on);
  Send(CM_MCS_MIX_GATE(Id(), MIX_GATE_AUTOMIX, word1, word2, on), false);
}

void LUnitControl::SetCameraTracking(std::uint32_t word1, std::uint32_t word2, std::uint16_t on) {
  Params.Effect.Camera = MixGateParams::FromWords(word1, word2, on);
  Send(CM_MCS_MIX_GATE(Id(), MIX_GATE_CAMERA, word1, word2, on), false);
}

void LUnitControl::SetAutomixSlope(std::uint16_t slope) {
  Params.Effect.AutomixSlope = slope;
  // The slope is stored as 16 bits, but only its low byte is sent.
  Send(CM_MCS_CMD(Id(), CMD_AUTOMIX_SLOPE, slope & 0xFF), false);
}

void LUnitControl::SetDefaultCamera(std::uint8_t index) {
  Params.Effect.DefaultCamera = index;
  Send(CM_MCS_CMD(Id(), CMD_DEFAULT_CAMERA, index), false);
}

void LUnitControl::SetMute(int ch, std::uint8_t flag) {
  if (ch == CHANNEL_EFFECT) {
    Params.EffectMute = flag;
  } else {
    // Each mute is a bit in a shared word, so the lambda sets bit k of InputMutes rather than a
    // field of the channel.
    ForLinkedInputs(ch, [&](int k, InputChannelParams&) { Params.InputMutes = WithBit(Params.InputMutes, k, flag != 0); });
    ForLinkedOutputs(ch, [&](int k, OutputChannelParams&) {
      Params.OutputMutes = WithBit(Params.OutputMutes, k, flag != 0);
    });
  }
  // One command, for the edited channel only.
  Send(CM_MCS_MUTE(Id(), ch, flag), false);
}

void LUnitControl::SetChannelName(int ch, std::span<const std::uint8_t> name) {
  ChannelName bytes{};
  // Longer names are cut to the array size. Shorter ones keep the zero bytes of the
  // value-initialised array as padding.
  std::copy_n(name.begin(), std::min(name.size(), bytes.size()), bytes.begin());
  if (IsInputChannel(ch)) Params.Inputs[ch].Name = bytes;
  else if (IsOutputChannel(ch)) Params.Outputs[ch - 8].Name = bytes;
  else if (ch == CHANNEL_EFFECT) Params.Effect.Name = bytes;
  Send(CM_MCS_CHANNEL_NAME(Id(), ch, bytes), true);
}

void LUnitControl::SetPhantomPower(int ch, std::uint8_t flag) {
  ForLinkedInputs(ch, [&](int, InputChannelParams& in) { in.PhantomPower = flag; });
  // The conditional keeps Params.Inputs[ch] from being read for a non-input channel, which sends 0
  // instead. For an input it sends the stored flag after the loop.
  Send(CM_MCS_CMD(Id(), CMD_PHANTOM, ch, GetPhantomPower(ch) ? Params.Inputs[ch].PhantomPower : 0), false);
}

void LUnitControl::SetPreamp(int ch, std::uint8_t value) {
  ForLinkedInputs(ch, [&](int, InputChannelParams& in) {
    in.Preamp = value;
    if (value == 0) in.PhantomPower = 0;  // a line input carries no phantom power
  });
  // Sends the stored value read back after the loop, which is 0 for a non-input channel.
  Send(CM_MCS_CMD(Id(), CMD_PREAMP, ch, GetPreamp(ch)), false);
}

// ---------------------------------------------------------------- store only

void LUnitControl::SetEqBypassMask(int ch, std::uint16_t mask) {
  // Unlike the getter, which falls back to the inputs, a channel that is neither effect nor input
  // writes the outputs' mask.
  if (ch == CHANNEL_EFFECT) Params.EqBypass[EQ_BYPASS_EFFECT] = mask;
  else if (IsInputChannel(ch)) Params.EqBypass[EQ_BYPASS_INPUTS] = mask;
  else Params.EqBypass[EQ_BYPASS_OUTPUTS] = mask;
}

void LUnitControl::SetPresetName(std::span<const std::uint8_t> name) {
  if (name.size() < PRESET_NAME_SIZE) throw std::out_of_range("LUnitControl::SetPresetName: fewer than 14 bytes");
  // Exactly PRESET_NAME_SIZE bytes are copied; extra bytes are ignored.
  std::copy_n(name.begin(), PRESET_NAME_SIZE, Params.PresetName.begin());
}

void LUnitControl::SetPresetSlotFlags(std::span<const std::uint8_t> flags) {
  if (flags.size() < PRESET_COUNT) throw std::out_of_range("LUnitControl::SetPresetSlotFlags: fewer than 21 bytes");
  // Only 0xFF marks a slot as used; every other byte reads as free.
  for (int i = 0; i < PRESET_COUNT; ++i) PresetSlotUsed[i] = flags[i] == 0xFF ? 1 : 0;
}

void LUnitControl::SetPresetSlotUsed(int slotIndex) {
  if (slotIndex >= 0 && slotIndex < PRESET_COUNT) PresetSlotUsed[slotIndex] = 1;
}

void LUnitControl::CopyChannel(int source, int destination) {
  // Copies the source's bit to the destination's bit in a shared word, leaving all other bits.
  auto copyBit = [](std::uint16_t& word, int from, int to) { word = WithBit(word, to, (word & Bit(from)) != 0); };
  // Nothing is copied when the two channels are of different kinds or either is the effect bus,
  // and no command is sent from here in any case.
  if (IsInputChannel(source) && IsInputChannel(destination)) {
    // The destination keeps its name and its link mask: a copy changes settings, not which
    // group a channel belongs to (a copied mask would name the wrong leader).
    auto& dst = Params.Inputs[destination];
    const ChannelName name = dst.Name;
    const std::uint16_t linkMask = dst.LinkMask;
    dst = Params.Inputs[source];
    dst.Name = name;
    dst.LinkMask = linkMask;
    // PEQ bypass, mute and EQ-bypass bits live outside InputChannelParams, so they are copied
    // separately.
    Params.InputPeqBypass[destination] = Params.InputPeqBypass[source];
    copyBit(Params.InputMutes, source, destination);
    copyBit(Params.EqBypass[EQ_BYPASS_INPUTS], source, destination);
  } else if (IsOutputChannel(source) && IsOutputChannel(destination)) {
    // Outputs are copied field by field, so name, link mask and source mask stay with the
    // destination.
    const int s = source - 8, d = destination - 8;
    const auto& src = Params.Outputs[s];
    auto& dst = Params.Outputs[d];
    dst.HighPass = src.HighPass;
    dst.LowPass = src.LowPass;
    dst.PeqBands = src.PeqBands;
    dst.Compressor = src.Compressor;
    dst.Gain = src.Gain;
    dst.Polarity = src.Polarity;
    dst.Delay = src.Delay;
    Params.OutputPeqBypass[d] = Params.OutputPeqBypass[s];
    copyBit(Params.OutputMutes, s, d);
    copyBit(Params.EqBypass[EQ_BYPASS_OUTPUTS], s, d);
  }
}

// ---------------------------------------------------------------- preset lists

void LUnitControl::FillDefaultPresetNames() {
  static constexpr std::string_view kDefault = "Default Preset";
  // Preset n fills recall row n and store row n - 1, so recall rows run from 1 and store rows from
  // 0.
  for (int n = 1; n <= PRESET_COUNT; ++n) {
    mainWindow_.SetRecallPresetRowName(n, kDefault);
    mainWindow_.SetStorePresetRowName(n - 1, kDefault);
  }
}

void LUnitControl::ShowPresetName(int n, std::span<const std::uint8_t> reply) {
  if (reply.size() < 1 + PRESET_NAME_SIZE) throw std::out_of_range("LUnitControl::ShowPresetName: fewer than 15 bytes");
  // Reply byte 0 is skipped and the next 14 bytes are the name, with zero bytes shown as spaces,
  // so the text always has 14 characters.
  std::string name(PRESET_NAME_SIZE, ' ');
  for (std::size_t i = 0; i < PRESET_NAME_SIZE; ++i)
    name[i] = reply[1 + i] == 0 ? ' ' : static_cast<char>(reply[1 + i]);
  mainWindow_.SetRecallPresetRowName(n, name);
  mainWindow_.SetStorePresetRowName(n - 1, name);
}

// ---------------------------------------------------------------- presets and transfers

std::vector<std::uint8_t> LUnitControl::SerializePreset() const {
  // The file is the magic bytes followed by the preset image. The inner copy returns the end of
  // the magic, which is where the image starts.
  std::vector<std::uint8_t> out(PRESET_FILE_MAGIC_SIZE + PRESET_IMAGE_SIZE);
  const auto image = SerializePresetImage(Params);
  std::copy(image.begin(), image.end(), std::copy(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end(), out.begin()));
  return out;
}

void LUnitControl::LoadPreset(std::span<const std::uint8_t> bytes) {
  // Only the first PRESET_IMAGE_SIZE bytes are read; longer input is accepted and the rest
  // ignored.
  if (bytes.size() < PRESET_IMAGE_SIZE) throw std::out_of_range("LUnitControl::LoadPreset: fewer than 1260 bytes");
  const auto image = bytes.first<PRESET_IMAGE_SIZE>();
  ReadPresetImage(image, Params);
  // Little-endian 16-bit read from the raw image.
  const auto word = [&](std::size_t off) { return static_cast<unsigned>(image[off] | (image[off + 1] << 8)); };

  const int id = Id();
  const ParameterBlock& p = Params;
  // After the model is replaced, every parameter is sent with SendAlways in this order: preset
  // name, inputs, effect bus, outputs, mutes, PEQ bands, then groups.
  SendAlways(CM_MCS_PRESETNAME(id, p.PresetName));
  for (int i = 0; i < INPUT_COUNT; ++i) {
    const auto& in = p.Inputs[i];
    SendAlways(CM_MCS_CHANNEL_NAME(id, i, in.Name));
    SendAlways(CM_MCS_CMD(id, CMD_PHANTOM, i, in.PhantomPower));
    SendAlways(CM_MCS_CMD(id, CMD_PREAMP, i, in.Preamp));
    SendAlways(CM_MCS_CMD(id, CMD_FEEDBACK_LEVEL, i, in.FeedbackLevel & 0xFF));
    SendAlways(CM_MCS_GATE(id, i, in.Gate));
    SendAlways(CM_MCS_HIGH_PASS(id, i, in.HighPass.Frequency, in.HighPass.Slope));
    SendAlways(CM_MCS_LOW_PASS(id, i, in.LowPass.Frequency, in.LowPass.Slope));
    SendAlways(CM_MCS_GAIN(id, i, in.Gain));
    SendAlways(CM_MCS_POLARITY(id, i, in.Polarity));
    SendAlways(CM_MCS_CMD(id, CMD_LINK, i, in.LinkMask & 0xFF));
  }
  const auto& e = p.Effect;
  SendAlways(CM_MCS_CHANNEL_NAME(id, CHANNEL_EFFECT, e.Name));
  // The effect source mask is taken from the raw image as a 16-bit word, not from e.SourceMask.
  SendAlways(CM_MCS_MATRIX(id, CHANNEL_EFFECT, word(image_offset::EffectSourceMask)));
  SendAlways(CM_MCS_CMD(id, CMD_EFFECT, e.On, e.Volume));
  SendAlways(CM_MCS_CMD(id, CMD_DEFAULT_CAMERA, e.DefaultCamera));
  SendAlways(CM_MCS_CMD(id, CMD_AUTOMIX_SLOPE, e.AutomixSlope & 0xFF));
  SendAlways(CM_MCS_MIX_GATE(id, MIX_GATE_AUTOMIX, e.Automix));
  SendAlways(CM_MCS_MIX_GATE(id, MIX_GATE_CAMERA, e.Camera));
  SendAlways(CM_MCS_ECHO(id, e.Echo));
  SendAlways(CM_MCS_RVB(id, e.Reverb));
  SendAlways(CM_MCS_COMP(id, CHANNEL_EFFECT, e.Compressor));
  SendAlways(CM_MCS_GAIN(id, CHANNEL_EFFECT, e.Gain));
  for (int j = 0; j < OUTPUT_COUNT; ++j) {
    const auto& o = p.Outputs[j];
    const int ch = CHANNEL_FIRST_OUTPUT + j;
    SendAlways(CM_MCS_CHANNEL_NAME(id, ch, o.Name));
    SendAlways(CM_MCS_MATRIX(id, ch, o.SourceMask));
    SendAlways(CM_MCS_HIGH_PASS(id, ch, o.HighPass.Frequency, o.HighPass.Slope));
    SendAlways(CM_MCS_LOW_PASS(id, ch, o.LowPass.Frequency, o.LowPass.Slope));
    SendAlways(CM_MCS_COMP(id, ch, o.Compressor));
    SendAlways(CM_MCS_GAIN(id, ch, o.Gain));
    SendAlways(CM_MCS_POLARITY(id, ch, o.Polarity));
    SendAlways(CM_MCS_DELAY(id, ch, o.Delay));
    SendAlways(CM_MCS_CMD(id, CMD_LINK, ch, o.LinkMask & 0xFF));
  }
  // Mutes are unpacked from the shared bit words into one command per channel.
  for (int i = 0; i < INPUT_COUNT; ++i) SendAlways(CM_MCS_MUTE(id, i, (p.InputMutes & Bit(i)) ? 1 : 0));
  SendAlways(CM_MCS_MUTE(id, CHANNEL_EFFECT, p.EffectMute & 0xFF));
  for (int j = 0; j < OUTPUT_COUNT; ++j)
    SendAlways(CM_MCS_MUTE(id, CHANNEL_FIRST_OUTPUT + j, (p.OutputMutes & Bit(j)) ? 1 : 0));
  // Sends one command for each band of each channel, carrying that band's bypass bit as 1 or 0.
  for (int i = 0; i < INPUT_COUNT; ++i)
    for (int b = 0; b < INPUT_PEQ_BANDS; ++b)
      SendAlways(CM_MCS_PEQ(id, i, b, p.Inputs[i].PeqBands[b], (p.InputPeqBypass[i] & Bit(b)) ? 1 : 0));
  for (int b = 0; b < EFFECT_PEQ_BANDS; ++b)
    SendAlways(CM_MCS_PEQ(id, CHANNEL_EFFECT, b, e.PeqBands[b], (p.EffectPeqBypass & Bit(b)) ? 1 : 0));
  for (int j = 0; j < OUTPUT_COUNT; ++j)
    for (int b = 0; b < OUTPUT_PEQ_BANDS; ++b)
      SendAlways(CM_MCS_PEQ(id, CHANNEL_FIRST_OUTPUT + j, b, p.Outputs[j].PeqBands[b],
                            (p.OutputPeqBypass[j] & Bit(b)) ? 1 : 0));
  // Group 0 is the input group and group 1 the output group, as in SetSubControl.
  SendAlways(CM_MCS_DSP_SUB_CTRL(id, 0, p.InputGroup));
  SendAlways(CM_MCS_DSP_SUB_CTRL(id, 1, p.OutputGroup));
}

BlockResult LUnitControl::AssembleBlock(std::span<const std::uint8_t> payload) {
  // Byte 0 is the block number and the rest is its data.
  if (payload.empty()) throw std::out_of_range("transfer reply without block number");
  const std::size_t n = payload[0];
  const auto data = payload.subspan(1);
  // A block outside the buffer, or longer than a block, is dropped whole.
  if (n > static_cast<std::size_t>(TRANSFER_LAST_BLOCK) || data.size() > TRANSFER_BLOCK_SIZE) return BlockResult::Ignored;
  // Block n lands at offset n * TRANSFER_BLOCK_SIZE; a short block leaves the rest of its slot as
  // it was.
  std::copy(data.begin(), data.end(), ChunkBuffer.begin() + n * TRANSFER_BLOCK_SIZE);
  // Complete means only that the last-numbered block has arrived; earlier blocks are not counted.
  return n == static_cast<std::size_t>(TRANSFER_LAST_BLOCK) ? BlockResult::Complete : BlockResult::Stored;
}

BlockResult LUnitControl::ReceiveParameterBlock(std::span<const std::uint8_t> payload) {
  const BlockResult r = AssembleBlock(payload);
  if (r == BlockResult::Complete)
    ReadParameterDump(std::span<const std::uint8_t, PARAMETER_DUMP_SIZE>(ChunkBuffer.data(), PARAMETER_DUMP_SIZE), Params);
  return r;
}

BlockResult LUnitControl::ReceivePresetBlock(int p, std::span<const std::uint8_t> payload) {
  // An empty payload throws before the slot check, as in AssembleBlock.
  if (payload.empty()) throw std::out_of_range("transfer reply without block number");
  // Slots are numbered from 1; p = 1 fills PresetImages[0].
  if (p < 1 || p > PRESET_COUNT) return BlockResult::Ignored;
  const BlockResult r = AssembleBlock(payload);
  if (r == BlockResult::Complete) {
    auto& rec = PresetImages[static_cast<std::size_t>(p - 1)];
    // Each stored record starts with its slot number, followed by the first
    // PRESET_SLOT_RECORD_SIZE bytes of the buffer.
    rec[0] = static_cast<std::uint8_t>(p);
    std::copy_n(ChunkBuffer.begin(), PRESET_SLOT_RECORD_SIZE, rec.begin() + 1);
  }
  return r;
}

void LUnitControl::SetUnitInfo(std::span<const std::uint8_t> payload) {
  // Copies at most UnitInfo's size; a shorter payload leaves the rest of UnitInfo unchanged.
  std::copy_n(payload.begin(), std::min(payload.size(), UnitInfo.size()), UnitInfo.begin());
}

std::vector<std::uint8_t> LUnitControl::BuildUnitFileImage() const {
  return BuildUnitFile(UnitInfo, PresetSlotUsed, PresetImages);
}

FileResult LUnitControl::SaveUnitFile() {
  const auto chosen = mainWindow_.RunSaveUnitDialog();
  // When the dialog returns no path, the result is Cancelled with every other field left at its
  // default.
  if (!chosen) {
    FileResult r;
    r.status = FileStatus::Cancelled;
    return r;
  }
  // The chosen path gets the "unt" extension before the unit file image is written.
  return WriteFileReplacing(ApplyFileExtension(*chosen, "unt"), BuildUnitFileImage());
}

}  // namespace kova::protocol
