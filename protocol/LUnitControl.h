#pragma once
// The one parameter model of the connected processor. It holds the live ParameterBlock, the
// table of used preset memories, the memory header, the block-transfer buffer and the stored
// preset memories. Getters feed the controls; setters store the value into the edited channel
// and every channel of its link mask, then send the matching command unless the main window is
// loading its controls. GUI thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/Commands.h"
#include "protocol/MainWindowServices.h"
#include "protocol/ParameterBlock.h"
#include "protocol/PresetFile.h"
#include "protocol/PresetImage.h"

namespace kova::protocol {

inline constexpr std::size_t CHUNK_BUFFER_SIZE = TRANSFER_BLOCK_COUNT * TRANSFER_BLOCK_SIZE;  // 1300

// Result of handing one transfer block to the model.
enum class BlockResult {
  Stored,    // copied into the chunk buffer
  Complete,  // the last block: the transfer was parsed or stored
  Ignored,   // block number or length out of range: nothing stored
};

class LUnitControl {
 public:
  explicit LUnitControl(IMainWindowServices& mainWindow);
  LUnitControl(const LUnitControl&) = delete;
  LUnitControl& operator=(const LUnitControl&) = delete;

  // --- data ---
  ParameterBlock Params;
  std::array<std::uint8_t, PRESET_COUNT> PresetSlotUsed{};  // 1 = memory i+1 holds a preset
  UnitInfoBytes UnitInfo{};
  std::array<std::uint8_t, CHUNK_BUFFER_SIZE> ChunkBuffer{};
  std::array<PresetMemoryRecord, PRESET_COUNT> PresetImages{};  // index p-1 = memory p

  // --- getters (channels: 0-7 inputs, 8-15 outputs, 18 effect; others give 0/empty) ---
  std::uint16_t GetGain(int ch) const;
  std::uint16_t GetDelay(int ch) const;  // outputs; inputs hold no delay and give 0
  // The band's stored flag bit; the editor shows a set bit as "band bypassed".
  bool IsPeqBandBypassed(int ch, int band) const;
  bool IsPeqBandEnabled(int ch, int band) const { return IsPeqBandBypassed(ch, band); }  // same bit
  PeqBand GetPeqBand(int ch, int band) const;
  PeqBand GetDefaultPeqBand(int ch, int band) const;
  // Out-parameter forms of the band and cut-filter reads.
  void GetPeqBand(PeqBand& out, int ch, int band) const { out = GetPeqBand(ch, band); }
  void GetDefaultPeqBand(PeqBand& out, int ch, int band) const { out = GetDefaultPeqBand(ch, band); }
  void GetCutFilters(std::array<CutFilter, 2>& out, int ch) const { out = GetCutFilters(ch); }
  std::uint16_t GetMatrix(int ch) const;
  CompressorParams GetCompressor(int ch) const;  // Word1()/Word2() give the two 32-bit words
  GateParams GetGate(int ch) const;
  std::array<CutFilter, 2> GetCutFilters(int ch) const;  // high-pass, low-pass
  bool GetPolarity(int ch) const;
  bool IsMuted(int ch) const;
  std::uint16_t GetLinkMask(int ch) const;
  const ChannelName& GetChannelName(int ch) const;
  std::uint16_t GetFeedbackLevel(int ch) const;
  bool GetPhantomPower(int ch) const;
  std::uint8_t GetPreamp(int ch) const;
  std::uint16_t GetEqBypassMask(int ch) const;
  std::uint8_t GetEffectOn() const { return Params.Effect.On; }
  std::uint8_t GetEffectVolume() const { return Params.Effect.Volume; }
  std::uint8_t GetDefaultCamera() const { return Params.Effect.DefaultCamera; }
  std::uint16_t GetAutomixSlope() const { return Params.Effect.AutomixSlope; }
  MixGateParams GetAutomix() const { return Params.Effect.Automix; }
  MixGateParams GetCameraTracking() const { return Params.Effect.Camera; }
  EchoParams GetEcho() const { return Params.Effect.Echo; }
  ReverbParams GetReverb() const { return Params.Effect.Reverb; }
  GroupControl GetSubControl(int group) const { return group == 0 ? Params.InputGroup : Params.OutputGroup; }
  std::uint16_t GetDelayUnit() const { return Params.DelayUnit; }
  std::uint16_t GetTestSignalMode() const { return Params.TestSignalMode; }
  std::uint16_t GetTestSignalFrequency() const { return Params.TestSignalFrequency; }
  std::uint16_t GetMemoryMode() const { return Params.MemoryMode; }
  const PresetNameArray& GetPresetName() const { return Params.PresetName; }
  std::uint8_t IsPresetSlotUsed(int slotIndex) const;

  // --- setters that store and send ---
  void SetCompressor(int ch, std::uint32_t word1, std::uint32_t word2);
  void SetCompressor(int ch, const CompressorParams& p) { SetCompressor(ch, p.Word1(), p.Word2()); }
  void SetGate(int ch, std::uint32_t attackRelease, std::uint16_t threshold);
  void SetGate(int ch, const GateParams& g) { SetGate(ch, g.AttackReleaseWord(), g.Threshold); }
  void SetFeedbackLevel(int ch, std::uint8_t level);
  void SetPolarity(int ch, std::uint8_t flag);
  // bypass: the band's flag bit (set = band bypassed), stored and sent unchanged.
  void SetPeqBand(int ch, int band, std::uint32_t gainFrequency, std::uint16_t qType, std::uint8_t bypass);
  void SetPeqBand(int ch, int band, const PeqBand& b, bool bypass) {
    SetPeqBand(ch, band, b.GainFrequencyWord(), b.QTypeWord(), bypass ? 1 : 0);
  }
  // Both take the two CutFilter words (Slope + Frequency * 65536), high-pass first; each uses
  // its own one.
  void SetHighPass(int ch, std::uint32_t highPass, std::uint32_t lowPass);
  void SetLowPass(int ch, std::uint32_t highPass, std::uint32_t lowPass);
  void SetGain(int ch, std::uint16_t gain);
  void SetDelay(int ch, std::uint16_t samples);
  void SetDelayUnit(std::uint16_t unit);
  void SetMatrix(int ch, std::uint16_t mask);
  void SetLinkMask(int ch, std::uint16_t mask);
  void SetSubControl(int group, std::uint32_t volumeMute, std::uint16_t channelMask);
  void SetSubControl(int group, const GroupControl& g) { SetSubControl(group, g.VolumeMuteWord(), g.ChannelMask); }
  void SetEffect(std::uint8_t on, std::uint8_t volume);
  void SetAutomix(std::uint32_t word1, std::uint32_t word2, std::uint16_t on);
  void SetAutomix(const MixGateParams& m) { SetAutomix(m.Word1(), m.Word2(), m.On); }
  void SetCameraTracking(std::uint32_t word1, std::uint32_t word2, std::uint16_t on);
  void SetCameraTracking(const MixGateParams& m) { SetCameraTracking(m.Word1(), m.Word2(), m.On); }
  void SetAutomixSlope(std::uint16_t slope);
  void SetDefaultCamera(std::uint8_t index);
  void SetMute(int ch, std::uint8_t flag);
  // The first 8 bytes of name (NUL-padded when shorter), copied as they are.
  void SetChannelName(int ch, std::span<const std::uint8_t> name);
  void SetPhantomPower(int ch, std::uint8_t flag);
  void SetPreamp(int ch, std::uint8_t value);

  // --- store only ---
  void SetEcho(std::uint32_t word1, std::uint32_t word2) { Params.Effect.Echo = EchoParams::FromWords(word1, word2); }
  void SetEcho(const EchoParams& e) { Params.Effect.Echo = e; }
  void SetReverb(std::uint32_t word1, std::uint32_t word2) {
    Params.Effect.Reverb = ReverbParams::FromWords(word1, word2);
  }
  void SetReverb(const ReverbParams& r) { Params.Effect.Reverb = r; }
  void SetEqBypassMask(int ch, std::uint16_t mask);
  void SetMemoryMode(std::uint16_t mode) { Params.MemoryMode = mode; }
  // Bytes 0-13 of name (std::out_of_range when shorter; nothing stored then).
  void SetPresetName(std::span<const std::uint8_t> name);
  // Reply 34: entry i := 1 when byte i is 0xFF (std::out_of_range below 21 bytes; nothing stored).
  void SetPresetSlotFlags(std::span<const std::uint8_t> flags);
  void SetPresetSlotUsed(int slotIndex);
  // Copies the processing settings of source onto destination (both inputs or both outputs);
  // sends nothing. An input copy includes the link mask; an output copy keeps the destination's
  // name, source mask and link mask.
  void CopyChannel(int source, int destination);
  void ResetToDefaults() { Params = DefaultParameterBlock(); }

  // --- preset lists ---
  void FillDefaultPresetNames();
  // n = 1..21; reply is the payload of reply 41 ([index][14 name bytes]); NUL shows as blank.
  // std::out_of_range when shorter than 15 bytes.
  void ShowPresetName(int n, std::span<const std::uint8_t> reply);

  // --- preset images and transfers ---
  // PRESET_FILE_MAGIC followed by the preset image of Params (1276 bytes).
  std::vector<std::uint8_t> SerializePreset() const;
  // Reads the first 1260 bytes as a preset image into Params and sends every setting (284
  // commands, merging forbidden, also while the update guard is set). A sequence shorter than
  // 1260 bytes throws std::out_of_range before anything is stored or sent.
  void LoadPreset(std::span<const std::uint8_t> bytes);
  // Reply 36 payload [n][data]: assembles block n; block 25 parses the dump into Params.
  // An empty payload throws std::out_of_range.
  BlockResult ReceiveParameterBlock(std::span<const std::uint8_t> payload);
  // Reply 40 payload for memory p (1-21): assembles block n; block 25 stores the memory record.
  BlockResult ReceivePresetBlock(int p, std::span<const std::uint8_t> payload);
  // Reply 25: UnitInfo := the first 19 bytes (fewer leave the rest unchanged).
  void SetUnitInfo(std::span<const std::uint8_t> payload);
  // The whole-unit file image of UnitInfo and the stored memories (26789 bytes).
  std::vector<std::uint8_t> BuildUnitFileImage() const;
  // Asks the main window's save dialog for a name and writes the whole-unit file under
  // ApplyFileExtension(name, "unt"). Cancelled: FileStatus::Cancelled, nothing written.
  FileResult SaveUnitFile();

 private:
  template <class F>
  void ForLinkedInputs(int ch, F&& f);
  template <class F>
  void ForLinkedOutputs(int ch, F&& f);
  template <class F>
  void ForLinkedChannels(int ch, F&& f);
  BlockResult AssembleBlock(std::span<const std::uint8_t> payload);
  void Send(const LCmd& cmd, bool noMerge);  // honours the update guard
  void SendAlways(const LCmd& cmd) { mainWindow_.SendCommand(cmd, true, true); }
  int Id() const { return mainWindow_.GetDeviceId(); }

  IMainWindowServices& mainWindow_;
};

}  // namespace kova::protocol
