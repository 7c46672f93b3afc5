/*
 * Simulates the processor's command handling. HandleFrame parses and addresses a host frame,
 * Dispatch answers queries and transfers, and ApplySetting writes edits into params_, following
 * link groups. The state (params_, 21 preset memories, the EEPROM image, the ID, password and IP,
 * and the counters) sits behind mutex_. Every public accessor takes that lock, and the ...Locked
 * report builders expect it held. Replies carry the current device ID, and log lines go to a sink
 * under the separate logMutex_. Meter levels are synthesised from tick_, so each GET_LEVELS
 * request moves them one step.
 */
#include "simulator/SimProcessor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "protocol/CommandCodes.h"
#include "protocol/LCmd.h"
#include "protocol/LinkGroups.h"
#include "protocol/PresetImage.h"

namespace kova::sim {

namespace p = kova::protocol;

namespace {

// Any device answers a frame sent to 255. The constructor, SET_ID and SetDeviceId keep the
// device's own ID in 1..250, so it never equals this value.
constexpr std::uint8_t kBroadcastId = 255;
// Byte 0 of a preset memory. 0xFF marks the memory in use; any other value reads as empty in the
// preset table, the name lookups and recall.
constexpr std::uint8_t kMemoryInUse = 0xFF;
constexpr char kDefaultPresetName[] = "Default Preset";  // exactly 14 characters
// From this offset to the end of params_.ToBytes(), the dump and the parameter block share their
// layout, so DumpBytes copies that tail across unchanged.
constexpr std::size_t kLiveWordsOffset = 1262;          // test signal .. EQ bypass: 14 bytes

// A reply as the processor builds it: an LCmd with any payload.
class ReplyCmd : public p::LCmd {
 public:
  ReplyCmd(int id, int code, std::span<const std::uint8_t> payload) : LCmd(id, code) { AppendBytes(payload); }
};

// Little-endian: bytes 34 12 at i give 0x1234. Dword takes the low word first, so 78 56 34 12
// gives 0x12345678.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
}
std::uint32_t Dword(std::span<const std::uint8_t> b, std::size_t i) {
  return Word(b, i) | (std::uint32_t{Word(b, i + 2)} << 16);
}
void SetBit(std::uint16_t& word, int bit, bool on) {
  if (on) {
    word = static_cast<std::uint16_t>(word | (1u << bit));
  } else {
    word = static_cast<std::uint16_t>(word & ~(1u << bit));
  }
}

// Smallest payload each command needs; commands not listed are unknown.
int MinPayload(std::uint8_t code) {
  // HandleFrame drops a frame whose payload is shorter than this, so the handlers can index pl up
  // to this bound without checks. CMD_PEQ reads pl[8], hence 9; CMD_GATE reads a Dword at 1 and a
  // Word at 5, hence 7.
  switch (code) {
    case p::CMD_CONNECT: case p::CMD_DISCONNECT: case p::CMD_KEEPALIVE: case p::CMD_GET_MODEL:
    case p::CMD_GET_STATUS: case p::CMD_GET_IP: case p::CMD_MCU_RESET: case p::CMD_GET_CURRENT_PRESET:
    case p::CMD_GET_PRESET_TABLE: case p::CMD_FACTORY_DEFAULT: case p::CMD_GET_LEVELS:
      return 0;
    case p::CMD_SET_ID: case p::CMD_RECALL_PRESET: case p::CMD_STORE_PRESET: case p::CMD_SELECT_PRESET:
    case p::CMD_READ_PARAMETERS: case p::CMD_READ_PRESET_BLOCK: case p::CMD_GET_PRESET_NAME:
    case p::CMD_MEMORY_MODE: case p::CMD_DELAY_UNIT: case p::CMD_DEFAULT_CAMERA: case p::CMD_AUTOMIX_SLOPE:
      return 1;
    case p::CMD_DOWNLOAD: case p::CMD_COPY_CHANNEL: case p::CMD_MUTE: case p::CMD_POLARITY:
    case p::CMD_WORK_MODE: case p::CMD_LINK: case p::CMD_EQ_BYPASS: case p::CMD_PREAMP: case p::CMD_PHANTOM:
    case p::CMD_FEEDBACK_LEVEL: case p::CMD_EFFECT:
      return 2;
    case p::CMD_READ_EEPROM: case p::CMD_WRITE_EEPROM: case p::CMD_GAIN: case p::CMD_DELAY: case p::CMD_MATRIX:
      return 3;
    case p::CMD_SET_LOCK: case p::CMD_SET_IP: case p::CMD_LOW_PASS: case p::CMD_HIGH_PASS:
      return 4;
    case p::CMD_PASS_SUBMIT: case p::CMD_DSP_SUB_CTRL:
      return 5;
    case p::CMD_GATE:
      return 7;
    case p::CMD_RVB: case p::CMD_ECHO:
      return 8;
    case p::CMD_COMP: case p::CMD_PEQ: case p::CMD_CHANNEL_NAME:
      return 9;
    case p::CMD_MIX_GATE:
      return 11;
    case p::CMD_PRESET_NAME:
      return 14;
    default:
      return -1;
  }
}

Bytes InitialEeprom(const SimConfig& config) {
  // The memory header (UnitInfo, 19 bytes at address 0) is opaque to the editor; ours carries
  // a format byte, "KOVA" and the model's version text so that uploads look plausible.
  Bytes e(SimProcessor::kEepromSize, 0xFF);
  // The header region is zeroed and the rest stays 0xFF. The model text, at most 17 characters
  // from address 1, ends by address 17, inside the 19 header bytes.
  std::fill(e.begin(), e.begin() + SimProcessor::kUnitInfoSize, 0);
  e[0] = 0x13;
  const std::string tag = config.model.substr(0, 17);
  std::copy(tag.begin(), tag.end(), e.begin() + 1);
  return e;
}

float DbToAmplitude(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }
// Amplitudes at or below 1e-7 report -140 dB instead of taking the logarithm of zero. For the
// other direction, DbToAmplitude(-20) is 0.1.
double AmplitudeToDb(double a) { return a > 1e-7 ? 20.0 * std::log10(a) : -140.0; }

}  // namespace

SimProcessor::SimProcessor(SimConfig config) : config_(std::move(config)) {
  if (config_.deviceId < 1 || config_.deviceId > 250) config_.deviceId = 1;
  // The editor sends a shorter password completed with NUL bytes; compare in that form.
  config_.password = config_.password.substr(0, 4);
  // The password is cut to 4 characters and padded with NUL bytes: 12 becomes 12 followed by two
  // NULs. An empty password stays empty and means there is no lock.
  if (!config_.password.empty()) config_.password.resize(4, '\0');
  params_ = p::DefaultParameterBlock();
  eeprom_ = InitialEeprom(config_);
}

void SimProcessor::SetLogSink(LogSink sink) {
  // logMutex_ is separate from mutex_, so HandleFrame can log after releasing the state lock, and
  // the sink can call the accessors.
  std::lock_guard lock(logMutex_);
  log_ = std::move(sink);
}

void SimProcessor::Log(const std::string& line) const {
  std::lock_guard lock(logMutex_);
  if (log_) log_(line);
}

Bytes SimProcessor::ReplyFrame(std::uint8_t deviceId, std::uint8_t code, std::span<const std::uint8_t> payload) {
  const ReplyCmd reply(deviceId, code, payload);
  p::CommandFrame frame = p::LCmd::Serialize(reply, true);
  // The host writes 00 then the target; the processor writes its own ID first, then 00.
  // Swapping the two bytes leaves the XOR unchanged.
  std::swap(frame.data()[2], frame.data()[3]);
  return frame.ToVector();
}

std::array<std::uint8_t, 3> SimProcessor::PackLevel(float amplitude) {
  // Zero, negative and NaN amplitudes give FF FF FF. Otherwise three upper bytes of the float's
  // bit pattern go out as bits 16-23, 24-31 and 8-15, so 1.0f (0x3F800000) packs as 80 3F 00. Bits
  // 0-7 are dropped.
  if (!(amplitude > 0.0f)) return {0xFF, 0xFF, 0xFF};
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(amplitude);
  return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24),
          static_cast<std::uint8_t>(bits >> 8)};
}

Bytes SimProcessor::Reply(std::uint8_t code, std::span<const std::uint8_t> payload) {
  // repliesMade counts every frame built through this method, acks included.
  ++stats_.repliesMade;
  return ReplyFrame(config_.deviceId, code, payload);
}

std::vector<Bytes> SimProcessor::HandleFrame(std::span<const std::uint8_t> frame) {
  std::vector<std::string> lines;
  std::vector<Bytes> replies;
  {
    // The checks run in order: parse, address, known command, payload length. A failure bumps one
    // counter, adds a log line and yields no reply.
    std::lock_guard lock(mutex_);
    ++stats_.framesReceived;
    lines.push_back("RX " + HexText(frame));
    p::LCmd cmd;
    const p::FrameError error = p::LCmd::Parse(frame, true, cmd);
    if (error != p::FrameError::None) {
      ++stats_.badFrames;
      lines.push_back(std::string("ignored: bad frame (") + p::FrameErrorText(error) + ")");
    } else {
      // The host writes 00 and then the target ID, so the addressee is byte 3.
      const std::uint8_t target = frame[3];
      const auto payload = cmd.GetPayload();
      // A SET_ID frame is also taken when its target equals the ID it assigns.
      const bool forUs = target == config_.deviceId || target == kBroadcastId ||
                         (cmd.GetCode() == p::CMD_SET_ID && !payload.empty() && payload[0] == target);
      if (!forUs) {
        ++stats_.foreignFrames;
        lines.push_back("ignored: addressed to device " + std::to_string(target) + ", this is device " +
                        std::to_string(config_.deviceId));
      } else if (MinPayload(cmd.GetCode()) < 0) {
        ++stats_.unknownCommands;
        lines.push_back("ignored: unknown command " + std::to_string(cmd.GetCode()));
      } else if (payload.size() < static_cast<std::size_t>(MinPayload(cmd.GetCode()))) {
        ++stats_.unknownCommands;
        lines.push_back("ignored: command " + std::to_string(cmd.GetCode()) + " needs " +
                        std::to_string(MinPayload(cmd.GetCode())) + " payload bytes, got " +
                        std::to_string(payload.size()));
      } else {
        replies = Dispatch(cmd.GetCode(), payload);
      }
    }
  }
  // Log lines are written only after mutex_ is released, so a slow or re-entrant sink never holds
  // up the processor state.
  for (const auto& line : lines) Log(line);
  return replies;
}

std::vector<Bytes> SimProcessor::Dispatch(std::uint8_t code, std::span<const std::uint8_t> pl) {
  std::vector<Bytes> out;
  auto ack = [&] { out.push_back(Reply(p::CMD_ACK)); };
  switch (code) {
    case p::CMD_CONNECT:
      sessionUnlocked_ = false;  // every connection meets the lock again
      out.push_back(Reply(p::CMD_CONNECT));
      break;
    case p::CMD_DISCONNECT:
      sessionUnlocked_ = false;
      out.push_back(Reply(p::CMD_DISCONNECT));
      break;
    case p::CMD_KEEPALIVE:
      ack();
      break;
    case p::CMD_GET_MODEL: {
      const Bytes text(config_.model.begin(), config_.model.end());
      // The model text is sent as is, cut to 200 bytes.
      out.push_back(Reply(p::CMD_GET_MODEL, std::span(text).first(std::min<std::size_t>(text.size(), 200))));
      break;
    }
    case p::CMD_GET_STATUS: {
      // Byte 5 is the operation lock; the others describe the unit (not read by the editor).
      std::array<std::uint8_t, 8> status{config_.deviceId, currentPreset_,
                                         static_cast<std::uint8_t>(params_.MemoryMode), 0, 0, 0, 0, 0};
      // This is 1 only while a password is set and this connection has not submitted it. CONNECT,
      // DISCONNECT and restarts clear the unlock.
      status[5] = (!config_.password.empty() && !sessionUnlocked_) ? 1 : 0;
      out.push_back(Reply(p::CMD_GET_STATUS, status));
      break;
    }
    case p::CMD_PASS_SUBMIT: {
      const std::uint8_t kind = pl[0];
      std::uint8_t verdict = 0;
      // Only kind 0 is checked: bytes 1-4 are compared with the NUL-padded password, so an entry
      // of 12 sent with two NULs matches a stored 12. Other kinds always get verdict 0, and with
      // no password any entry passes. The reply echoes the kind.
      if (kind == 0) {
        const std::string given(reinterpret_cast<const char*>(pl.data() + 1), 4);
        verdict = (config_.password.empty() || given == config_.password) ? 1 : 0;
        if (verdict) sessionUnlocked_ = true;
      }
      const std::array<std::uint8_t, 2> reply{kind, verdict};
      out.push_back(Reply(p::CMD_PASS_SUBMIT, reply));
      break;
    }
    case p::CMD_SET_LOCK: {
      const std::string password(reinterpret_cast<const char*>(pl.data()), 4);
      // Four NUL bytes (an empty entry) lift the lock; anything else becomes the password.
      config_.password = password == std::string(4, '\0') ? std::string() : password;
      // The new password takes effect at once; sessionUnlocked_ keeps its value.
      ack();
      break;
    }
    case p::CMD_GET_IP:
      out.push_back(Reply(p::CMD_GET_IP, config_.ip));
      break;
    case p::CMD_SET_IP:
      std::copy_n(pl.begin(), 4, config_.ip.begin());
      ack();
      break;
    case p::CMD_SET_ID:
      // IDs outside 1..250 are ignored but still acknowledged.
      if (pl[0] >= 1 && pl[0] <= 250) config_.deviceId = pl[0];
      ack();  // from the new ID: the host already addresses the new one
      break;
    case p::CMD_MCU_RESET:
      // The ack is built before Restart, so it reflects the state before the restart.
      ack();
      Restart();
      break;
    case p::CMD_GET_CURRENT_PRESET: {
      const std::array<std::uint8_t, 1> reply{currentPreset_};
      out.push_back(Reply(p::CMD_GET_CURRENT_PRESET, reply));
      break;
    }
    case p::CMD_READ_EEPROM: {
      // The address is a little-endian word and the count one byte, so a read returns up to 255
      // bytes. Addresses past the image end read as 0xFF.
      const std::size_t address = Word(pl, 0);
      const std::size_t count = pl[2];
      Bytes data(count, 0xFF);
      for (std::size_t i = 0; i < count && address + i < eeprom_.size(); ++i) data[i] = eeprom_[address + i];
      out.push_back(Reply(p::CMD_READ_EEPROM, data));
      break;
    }
    case p::CMD_WRITE_EEPROM: {
      const std::size_t address = Word(pl, 0);
      // A count byte of 128 or more reads as negative and writes nothing. A count larger than the
      // data present is cut to it, so count 5 with 3 data bytes writes 3. Bytes past the image end
      // are dropped, and the ack is sent in every case.
      const std::size_t count = std::min<std::size_t>(static_cast<std::int8_t>(pl[2]) > 0 ? pl[2] : 0, pl.size() - 3);
      for (std::size_t i = 0; i < count && address + i < eeprom_.size(); ++i) eeprom_[address + i] = pl[3 + i];
      ack();
      break;
    }
    case p::CMD_RECALL_PRESET:
      RecallMemory(pl[0]);
      ack();
      break;
    case p::CMD_STORE_PRESET:
      StoreMemory(pl[0]);
      ack();
      break;
    case p::CMD_GET_PRESET_TABLE: {
      std::array<std::uint8_t, 21> table{};
      // One byte per memory slot 1-21: FF when in use, 00 when empty.
      for (int i = 0; i < 21; ++i) table[i] = memories_[i].bytes[0] == kMemoryInUse ? 0xFF : 0x00;
      out.push_back(Reply(p::CMD_GET_PRESET_TABLE, table));
      break;
    }
    case p::CMD_FACTORY_DEFAULT:
      FactoryReset();
      ack();
      break;
    case p::CMD_SELECT_PRESET:
      // selectedPreset_ picks the memory that CMD_READ_PRESET_BLOCK reads. An out-of-range number
      // leaves it unchanged.
      if (pl[0] >= 1 && pl[0] <= 21) selectedPreset_ = pl[0];
      ack();
      break;
    case p::CMD_DOWNLOAD: {
      const std::size_t block = pl[0];
      // slot is 0-based here, unlike the 1-based preset numbers of store and recall.
      const std::size_t slot = pl[1];
      const auto data = pl.subspan(2);
      const std::size_t at = block * p::TRANSFER_BLOCK_SIZE;
      // Block b lands at b * TRANSFER_BLOCK_SIZE, with its data cut at the memory end. A slot of
      // 21 or more, or an offset past the end, stores nothing, yet the block number is still
      // echoed.
      if (slot < 21 && at < kMemorySize) {
        auto& memory = memories_[slot].bytes;
        std::copy_n(data.begin(), std::min(data.size(), kMemorySize - at), memory.begin() + static_cast<std::ptrdiff_t>(at));
      }
      const std::array<std::uint8_t, 1> reply{static_cast<std::uint8_t>(block)};
      out.push_back(Reply(p::CMD_DOWNLOAD, reply));
      break;
    }
    case p::CMD_READ_PARAMETERS:
    case p::CMD_READ_PRESET_BLOCK: {
      // Both reads share one shape: the block number, then up to TRANSFER_BLOCK_SIZE bytes from
      // block * TRANSFER_BLOCK_SIZE. A block past the source's end returns only its number. The
      // parameter dump is rebuilt from params_ on every request.
      const Bytes source = code == p::CMD_READ_PARAMETERS ? DumpBytes() : memories_[selectedPreset_ - 1].bytes;
      const std::size_t block = pl[0];
      const std::size_t at = block * p::TRANSFER_BLOCK_SIZE;
      const std::size_t n = at < source.size() ? std::min(p::TRANSFER_BLOCK_SIZE, source.size() - at) : 0;
      Bytes reply(1 + n);
      reply[0] = static_cast<std::uint8_t>(block);
      std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(std::min(at, source.size())), n, reply.begin() + 1);
      out.push_back(Reply(code == p::CMD_READ_PARAMETERS ? p::CMD_PARAMETER_BLOCK_REPLY : p::CMD_READ_PRESET_BLOCK, reply));
      break;
    }
    case p::CMD_GET_PRESET_NAME: {
      // index is 0-based into memories_. An index of 21 or more leaves the name as spaces, and an
      // empty memory gives Default Preset.
      const std::uint8_t index = pl[0];
      Bytes reply(1 + p::PRESET_NAME_SIZE, ' ');
      reply[0] = index;
      if (index < 21) {
        const auto& memory = memories_[index].bytes;
        if (memory[0] == kMemoryInUse) {
          std::copy_n(memory.begin() + 2, p::PRESET_NAME_SIZE, reply.begin() + 1);
        } else {
          std::copy_n(kDefaultPresetName, p::PRESET_NAME_SIZE, reply.begin() + 1);
        }
      }
      out.push_back(Reply(p::CMD_GET_PRESET_NAME, reply));
      break;
    }
    case p::CMD_GET_LEVELS: {
      // Each request moves tick_, so the synthetic inputs change from reply to reply. With
      // gateReportEvery 4, a gate report follows the 4th, 8th, ... level reply; a value of 0 turns
      // gate reports off.
      ++tick_;
      out.push_back(Reply(p::CMD_GET_LEVELS, LevelReportLocked()));
      ++levelReplies_;
      if (config_.gateReportEvery && levelReplies_ % config_.gateReportEvery == 0)
        out.push_back(Reply(p::CMD_GATE_LEVELS, GateLevelReportLocked()));
      break;
    }
    default:
      // Every command that reaches here has passed MinPayload. It is acknowledged whether or not
      // ApplySetting handles it.
      ApplySetting(code, pl);
      ack();
      break;
  }
  return out;
}

// The settings, applied as the editor's model applies them: to every channel of the edited
// channel's link group (its leader's mask when the channel is a member, its own bit when no mask
// holds it), so that a linked channel follows on the processor too, whichever member was edited.
bool SimProcessor::ApplySetting(std::uint8_t code, std::span<const std::uint8_t> pl) {
  auto& P = params_;
  const int ch = pl[0];
  // Applies to every input in ch's link group: LinkGroupMask reads the masks through the callback,
  // and ForEachInGroup calls apply with each channel number. Nothing happens when ch is not an
  // input.
  auto forLinkedInputs = [&](auto&& apply) {
    if (!p::IsInputChannel(ch)) return;
    const int group = p::LinkGroupMask(ch, [&](int c) { return P.Inputs[c].LinkMask; });
    p::ForEachInGroup(ch, group, apply);
  };
  // Outputs are numbered from 8 on the wire and stored from 0, so channel 8 is Outputs[0]; apply
  // receives the array index.
  auto forLinkedOutputs = [&](auto&& apply) {
    if (!p::IsOutputChannel(ch)) return;
    const int group = p::LinkGroupMask(ch, [&](int c) { return P.Outputs[c - 8].LinkMask; });
    p::ForEachInGroup(ch, group, [&](int c) { apply(c - 8); });
  };
  switch (code) {
    case p::CMD_PRESET_NAME:
      std::copy_n(pl.begin(), p::PRESET_NAME_SIZE, P.PresetName.begin());
      return true;
    case p::CMD_MEMORY_MODE:
      P.MemoryMode = pl[0];
      return true;
    case p::CMD_DELAY_UNIT:
      P.DelayUnit = pl[0];
      return true;
    case p::CMD_WORK_MODE:
      P.TestSignalMode = pl[0];
      P.TestSignalFrequency = pl[1];
      return true;
    case p::CMD_COMP: {
      // Compressor settings reach the effect channel or an output link group; an input channel
      // changes nothing.
      const auto c = p::CompressorParams::FromWords(Dword(pl, 1), Dword(pl, 5));
      if (ch == p::CHANNEL_EFFECT) P.Effect.Compressor = c;
      forLinkedOutputs([&](int k) { P.Outputs[k].Compressor = c; });
      return true;
    }
    case p::CMD_LOW_PASS:
    case p::CMD_HIGH_PASS: {
      const p::CutFilter f{pl[3], Word(pl, 1)};
      const bool high = code == p::CMD_HIGH_PASS;
      forLinkedInputs([&](int k) { (high ? P.Inputs[k].HighPass : P.Inputs[k].LowPass) = f; });
      forLinkedOutputs([&](int k) { (high ? P.Outputs[k].HighPass : P.Outputs[k].LowPass) = f; });
      return true;
    }
    case p::CMD_PEQ: {
      const int band = pl[1];
      const p::PeqBand b{static_cast<std::int16_t>(Word(pl, 2)), static_cast<std::int16_t>(Word(pl, 4)), pl[6], pl[7]};
      // pl[8] sets or clears the band's bit in the bypass word. A band index beyond the channel
      // kind's band count changes nothing.
      const bool enabled = pl[8] != 0;
      if (ch == p::CHANNEL_EFFECT && band < p::EFFECT_PEQ_BANDS) {
        P.Effect.PeqBands[band] = b;
        SetBit(P.EffectPeqBypass, band, enabled);
      } else if (p::IsInputChannel(ch) && band < p::INPUT_PEQ_BANDS) {
        SetBit(P.InputPeqBypass[ch], band, enabled);
        // The edited channel's whole bypass word, not just this band's bit, is copied to each
        // linked channel, so linked channels end with identical words.
        const std::uint16_t word = P.InputPeqBypass[ch];
        forLinkedInputs([&](int k) {
          P.Inputs[k].PeqBands[band] = b;
          P.InputPeqBypass[k] = word;
        });
      } else if (p::IsOutputChannel(ch) && band < p::OUTPUT_PEQ_BANDS) {
        SetBit(P.OutputPeqBypass[ch - 8], band, enabled);
        const std::uint16_t word = P.OutputPeqBypass[ch - 8];
        forLinkedOutputs([&](int k) {
          P.Outputs[k].PeqBands[band] = b;
          P.OutputPeqBypass[k] = word;
        });
      }
      return true;
    }
    case p::CMD_GAIN: {
      // The raw Gain word is stored. On the channel scale 280 is 0 dB and each step is 0.1 dB, as
      // the level report applies it.
      const std::uint16_t g = Word(pl, 1);
      if (ch == p::CHANNEL_EFFECT) P.Effect.Gain = g;
      forLinkedInputs([&](int k) { P.Inputs[k].Gain = g; });
      forLinkedOutputs([&](int k) { P.Outputs[k].Gain = g; });
      return true;
    }
    case p::CMD_MUTE: {
      const bool on = pl[1] != 0;
      // The effect keeps the raw byte, while inputs and outputs keep one bit each in InputMutes
      // and OutputMutes.
      if (ch == p::CHANNEL_EFFECT) P.EffectMute = pl[1];
      forLinkedInputs([&](int k) { SetBit(P.InputMutes, k, on); });
      forLinkedOutputs([&](int k) { SetBit(P.OutputMutes, k, on); });
      return true;
    }
    case p::CMD_POLARITY:
      forLinkedInputs([&](int k) { P.Inputs[k].Polarity = pl[1]; });
      forLinkedOutputs([&](int k) { P.Outputs[k].Polarity = pl[1]; });
      return true;
    case p::CMD_DELAY:
      forLinkedOutputs([&](int k) { P.Outputs[k].Delay = Word(pl, 1); });  // inputs hold no delay
      return true;
    case p::CMD_MATRIX: {
      // The effect keeps only the low 8 bits of the mask.
      const std::uint16_t mask = Word(pl, 1);
      if (p::IsOutputChannel(ch)) P.Outputs[ch - 8].SourceMask = mask;
      if (ch == p::CHANNEL_EFFECT) {
        P.Effect.SourceMask = static_cast<std::uint8_t>(mask);
        P.Effect.Automix.ChannelMask &= mask;  // inputs off the effect bus leave automix and camera
        P.Effect.Camera.ChannelMask &= mask;
      }
      return true;
    }
    case p::CMD_LINK:
      // Only the edited channel's own mask changes; the other members are not touched.
      if (p::IsInputChannel(ch)) P.Inputs[ch].LinkMask = pl[1];
      if (p::IsOutputChannel(ch)) P.Outputs[ch - 8].LinkMask = pl[1];
      return true;
    case p::CMD_EQ_BYPASS:
      // Inputs and outputs each own one bit in their EqBypass word; the effect takes the raw byte.
      if (p::IsInputChannel(ch)) SetBit(P.EqBypass[p::EQ_BYPASS_INPUTS], ch, pl[1] != 0);
      if (p::IsOutputChannel(ch)) SetBit(P.EqBypass[p::EQ_BYPASS_OUTPUTS], ch - 8, pl[1] != 0);
      if (ch == p::CHANNEL_EFFECT) P.EqBypass[p::EQ_BYPASS_EFFECT] = pl[1];
      return true;
    case p::CMD_CHANNEL_NAME: {
      p::ChannelName* name = nullptr;
      if (p::IsInputChannel(ch)) name = &P.Inputs[ch].Name;
      if (p::IsOutputChannel(ch)) name = &P.Outputs[ch - 8].Name;
      if (ch == p::CHANNEL_EFFECT) name = &P.Effect.Name;
      // The name bytes start at pl[1]. An unknown channel changes nothing.
      if (name) std::copy_n(pl.begin() + 1, p::CHANNEL_NAME_SIZE, name->begin());
      return true;
    }
    case p::CMD_GATE: {
      // Gate settings exist for inputs only.
      const auto g = p::GateParams::FromWords(Dword(pl, 1), Word(pl, 5));
      forLinkedInputs([&](int k) { P.Inputs[k].Gate = g; });
      return true;
    }
    case p::CMD_PREAMP:
      forLinkedInputs([&](int k) {
        P.Inputs[k].Preamp = pl[1];
        if (pl[1] == 0) P.Inputs[k].PhantomPower = 0;  // a line input carries no phantom power
      });
      return true;
    case p::CMD_PHANTOM:
      forLinkedInputs([&](int k) { P.Inputs[k].PhantomPower = pl[1]; });
      return true;
    case p::CMD_FEEDBACK_LEVEL:
      forLinkedInputs([&](int k) { P.Inputs[k].FeedbackLevel = pl[1]; });
      return true;
    case p::CMD_DEFAULT_CAMERA:
      P.Effect.DefaultCamera = pl[0];
      return true;
    case p::CMD_AUTOMIX_SLOPE:
      P.Effect.AutomixSlope = pl[0];
      return true;
    case p::CMD_DSP_SUB_CTRL: {
      // pl[0] of 0 selects the input group; any other value selects the output group.
      p::GroupControl& g = pl[0] == 0 ? P.InputGroup : P.OutputGroup;
      g.Volume = pl[1];
      g.Mute = pl[2];
      g.ChannelMask = Word(pl, 3);
      return true;
    }
    case p::CMD_RVB:
      P.Effect.Reverb = p::ReverbParams::FromWords(Dword(pl, 0), Dword(pl, 4));
      return true;
    case p::CMD_ECHO:
      P.Effect.Echo = p::EchoParams::FromWords(Dword(pl, 0), Dword(pl, 4));
      return true;
    case p::CMD_EFFECT:
      P.Effect.On = pl[0];
      P.Effect.Volume = pl[1];
      return true;
    case p::CMD_MIX_GATE: {
      const auto m = p::MixGateParams::FromWords(Dword(pl, 1), Dword(pl, 5), Word(pl, 9));
      // Selectors other than automix and camera are ignored.
      if (pl[0] == p::MIX_GATE_AUTOMIX) P.Effect.Automix = m;
      if (pl[0] == p::MIX_GATE_CAMERA) P.Effect.Camera = m;
      return true;
    }
    case p::CMD_COPY_CHANNEL: {
      const int src = pl[0];
      const int dst = pl[1];
      // Copies one channel's bit to another's within a shared word, such as the mute or EQ bypass
      // word.
      auto copyBit = [](std::uint16_t& word, int from, int to) { SetBit(word, to, (word >> from) & 1); };
      if (p::IsInputChannel(src) && p::IsInputChannel(dst)) {
        // Every setting but the name; the destination keeps its link group.
        auto& d = P.Inputs[dst];
        const auto name = d.Name;
        const auto link = d.LinkMask;
        d = P.Inputs[src];
        d.Name = name;
        d.LinkMask = link;
        P.InputPeqBypass[dst] = P.InputPeqBypass[src];
        copyBit(P.InputMutes, src, dst);
        copyBit(P.EqBypass[p::EQ_BYPASS_INPUTS], src, dst);
      } else if (p::IsOutputChannel(src) && p::IsOutputChannel(dst)) {
        // Outputs copy only the listed settings, plus the PEQ bypass word and the mute and EQ
        // bypass bits. The destination's name, link mask, source mask and any field not listed
        // stay as they were.
        auto& d = P.Outputs[dst - 8];
        const auto& s = P.Outputs[src - 8];
        d.HighPass = s.HighPass;
        d.LowPass = s.LowPass;
        d.PeqBands = s.PeqBands;
        d.Compressor = s.Compressor;
        d.Gain = s.Gain;
        d.Polarity = s.Polarity;
        d.Delay = s.Delay;
        P.OutputPeqBypass[dst - 8] = P.OutputPeqBypass[src - 8];
        copyBit(P.OutputMutes, src - 8, dst - 8);
        copyBit(P.EqBypass[p::EQ_BYPASS_OUTPUTS], src - 8, dst - 8);
      }
      return true;
    }
    default:
      // Unhandled codes return false; Dispatch acknowledges them all the same.
      return false;
  }
}

Bytes SimProcessor::DumpBytes() const {
  // The parameter dump: 2 unused bytes, the preset image, then the seven live words.
  Bytes dump(p::PARAMETER_DUMP_SIZE, 0);
  // The image starts at offset 2, after the two unused bytes that StoreMemory overwrites with the
  // in-use marker.
  const auto image = p::SerializePresetImage(params_);
  std::copy(image.begin(), image.end(), dump.begin() + 2);
  const auto block = params_.ToBytes();
  std::copy(block.begin() + kLiveWordsOffset, block.end(), dump.begin() + kLiveWordsOffset);
  return dump;
}

void SimProcessor::StoreMemory(int preset) {
  if (preset < 1 || preset > 21) return;
  Bytes dump = DumpBytes();
  // Byte 0 marks the memory in use and byte 1 is cleared. The preset name is later read from byte
  // 2 on.
  dump[0] = kMemoryInUse;
  dump[1] = 0;
  memories_[preset - 1].bytes = std::move(dump);
  currentPreset_ = static_cast<std::uint8_t>(preset);
}

void SimProcessor::RecallMemory(int preset) {
  if (preset == 0) {
    // The factory preset: what a preset holds takes the factory values; the memories, and the
    // settings no preset carries (memory mode, test signal, delay unit, EQ bypass), stay.
    currentPreset_ = 0;
    p::ReadPresetImage(p::SerializePresetImage(p::DefaultParameterBlock()), params_);
    return;
  }
  if (preset < 1 || preset > 21) return;
  // The current preset changes even when the memory turns out to be empty.
  currentPreset_ = static_cast<std::uint8_t>(preset);
  const auto& memory = memories_[preset - 1].bytes;
  if (memory[0] != kMemoryInUse) return;  // an empty memory changes nothing
  // The preset image starts at byte 2, where StoreMemory put it.
  p::ReadPresetImage(std::span<const std::uint8_t, p::PRESET_IMAGE_SIZE>(memory.data() + 2, p::PRESET_IMAGE_SIZE),
                     params_);
}

void SimProcessor::FactoryReset() {
  params_ = p::DefaultParameterBlock();
  // Every memory becomes zeros, so all of them read as empty, and the current and selected presets
  // return to 1. The EEPROM, ID, password and IP are kept.
  for (auto& m : memories_) m.bytes.assign(kMemorySize, 0);
  currentPreset_ = 1;
  selectedPreset_ = 1;
}

void SimProcessor::Restart() {
  ++restarts_;
  // A restart also re-locks the session and is counted in RestartCount.
  sessionUnlocked_ = false;
  // "U01" memory mode: preset 1 is recalled at power-on.
  if (params_.MemoryMode == 2) RecallMemory(1);
}

// --- Levels ----------------------------------------------------------------------------------

// A plausible input signal: each input wanders slowly around its own level, step by step.
float SimProcessor::InputLevel(int input) const {
  // A muted input, or one in a muted input group, reads amplitude 0, which packs as FF FF FF.
  if (params_.InputMutes & (1u << input)) return 0.0f;
  if (params_.InputGroup.Mute && (params_.InputGroup.ChannelMask & (1u << input))) return 0.0f;
  double db;
  if (params_.TestSignalMode != 0) {
    db = -20.0;  // the generator feeds every input at one steady level
  } else {
    const double t = tick_;
    // Without the generator, each input has its own base level plus two slow sines. Input 0 at
    // tick 0 gives -34 + 12 sin 0 + 5 sin 1.3, about -29.2 dB; input 5 starts from -34 + 15 - 10 =
    // -29 dB.
    db = -34.0 + 3.0 * input - 2.0 * input * (input > 4) + 12.0 * std::sin(t * 0.07 + input * 0.9) +
         5.0 * std::sin(t * 0.011 * (input + 1) + 1.3);
  }
  return DbToAmplitude(db);
}

Bytes SimProcessor::LevelReportLocked() const {
  // Layout: bytes 0-23 hold the eight inputs and bytes 24-47 the eight outputs, 3 packed bytes
  // each. Bytes 48-50 hold the effect bus, and byte 51 one limiter bit per output. Bytes 52 and 53
  // carry the automix and camera inactive bits, and byte 54 the bus limiter, automix count and
  // camera position.
  Bytes r(kLevelReportSize, 0);
  std::array<float, 8> in{};
  for (int i = 0; i < 8; ++i) in[i] = InputLevel(i);
  // Effect bus: the inputs routed to it, at the effect volume, when the effect is on.
  double busPower = 0;
  for (int i = 0; i < 8; ++i)
    if (params_.Effect.SourceMask & (1u << i)) busPower += double(in[i]) * in[i];
  float bus = static_cast<float>(std::sqrt(busPower));
  if (!params_.Effect.On || params_.EffectMute) bus = 0.0f;
  // Volume is a percentage: 50 halves the amplitude, about -6 dB.
  bus *= static_cast<float>(params_.Effect.Volume) / 100.0f;
  // An effect Gain of 280 is 0 dB, and each step is 0.1 dB, so 400 adds 12 dB.
  const double busDb = AmplitudeToDb(bus) + (params_.Effect.Gain - 280) * 0.1;
  bus = bus > 0 ? DbToAmplitude(busDb) : 0.0f;

  std::uint8_t limiter = 0;
  for (int i = 0; i < 8; ++i) {
    const auto packed = PackLevel(in[i]);
    std::copy(packed.begin(), packed.end(), r.begin() + 3 * i);
  }
  for (int j = 0; j < 8; ++j) {
    const auto& o = params_.Outputs[j];
    double power = 0;
    for (int i = 0; i < 8; ++i)
      if (o.SourceMask & (1u << i)) power += double(in[i]) * in[i];
    // Bit 8 of an output's source mask routes the effect bus to that output.
    if (o.SourceMask & 0x100) power += double(bus) * bus;
    float level = static_cast<float>(std::sqrt(power));
    const bool muted = (params_.OutputMutes & (1u << j)) ||
                       (params_.OutputGroup.Mute && (params_.OutputGroup.ChannelMask & (1u << j)));
    if (muted || level <= 0) {
      level = 0;
    } else {
      const double db = AmplitudeToDb(level) + (o.Gain - 280) * 0.1;
      level = DbToAmplitude(db);
      // A threshold T means (T - 180) / 2 dB, so 180 is 0 dB and 140 is -20 dB. A non-zero ratio
      // and a level above the threshold light the output's limiter bit.
      const double threshold = (o.Compressor.Threshold - 180) / 2.0;
      if (o.Compressor.Ratio != 0 && db > threshold) limiter |= static_cast<std::uint8_t>(1u << j);
    }
    const auto packed = PackLevel(level);
    std::copy(packed.begin(), packed.end(), r.begin() + 24 + 3 * j);
  }
  const auto packedBus = PackLevel(bus);
  std::copy(packedBus.begin(), packedBus.end(), r.begin() + 48);
  r[51] = limiter;

  // Automix and camera: an input in the function's mask is active above its threshold; a set
  // bit in the report means "not active" (the editor lights the lamp of a clear bit).
  auto activity = [&](const p::MixGateParams& m, int& count, int& loudest) {
    // All eight bits start set, each meaning not active. An input in the mask that is above the
    // threshold clears its bit and is counted. With the function off, all bits stay set and the
    // count is 0.
    std::uint8_t inactive = 0xFF;
    count = 0;
    loudest = -1;
    double best = -1e9;
    if (!m.On) return inactive;
    const double threshold = (m.Threshold - 180) / 2.0;
    for (int i = 0; i < 8; ++i) {
      const double db = AmplitudeToDb(in[i]);
      if ((m.ChannelMask & (1u << i)) && db > threshold) {
        inactive = static_cast<std::uint8_t>(inactive & ~(1u << i));
        ++count;
        // On a tie the lower input stays, since only a strictly louder one replaces loudest.
        if (db > best) {
          best = db;
          loudest = i;
        }
      }
    }
    return inactive;
  };
  int automixCount = 0, automixLoudest = -1, cameraCount = 0, cameraLoudest = -1;
  r[52] = activity(params_.Effect.Automix, automixCount, automixLoudest);
  r[53] = activity(params_.Effect.Camera, cameraCount, cameraLoudest);
  const bool busLimited = params_.Effect.Compressor.Ratio != 0 &&
                          AmplitudeToDb(bus) > (params_.Effect.Compressor.Threshold - 180) / 2.0;
  // The camera position is the loudest active camera input plus 1, or the default camera plus 1
  // when none is active, and 0 with the camera off. Only its low 4 bits fit.
  const int position = params_.Effect.Camera.On ? (cameraLoudest >= 0 ? cameraLoudest + 1 : params_.Effect.DefaultCamera + 1) : 0;
  // Bit 0 is the bus limiter, bits 1-3 the automix count capped at 7, and bits 4-7 the camera
  // position. For example, 3 active inputs and position 2 give 0x26.
  r[54] = static_cast<std::uint8_t>((busLimited ? 1 : 0) | (std::min(automixCount, 7) << 1) | ((position & 0x0F) << 4));
  return r;
}

Bytes SimProcessor::GateLevelReportLocked() const {
  // Inputs 0-7 as 3 packed bytes each. An input below its gate threshold, (T - 180) / 2 dB,
  // reports 0, which packs as FF FF FF.
  Bytes r(kGateReportSize, 0);
  for (int i = 0; i < 8; ++i) {
    float level = InputLevel(i);
    const double threshold = (params_.Inputs[i].Gate.Threshold - 180) / 2.0;
    if (AmplitudeToDb(level) < threshold) level = 0;  // the gate is closed
    const auto packed = PackLevel(level);
    std::copy(packed.begin(), packed.end(), r.begin() + 3 * i);
  }
  return r;
}

// --- State access ------------------------------------------------------------------------------

void SimProcessor::Tick(unsigned steps) {
  std::lock_guard lock(mutex_);
  // Moves the same counter as GET_LEVELS, so a test can advance the synthetic signal without
  // sending a request.
  tick_ += steps;
}

p::ParameterBlock SimProcessor::Parameters() const {
  std::lock_guard lock(mutex_);
  return params_;
}

void SimProcessor::SetParameters(const p::ParameterBlock& block) {
  std::lock_guard lock(mutex_);
  params_ = block;
}

std::uint8_t SimProcessor::DeviceId() const {
  std::lock_guard lock(mutex_);
  return config_.deviceId;
}

void SimProcessor::SetDeviceId(std::uint8_t id) {
  std::lock_guard lock(mutex_);
  // IDs outside 1..250 are ignored, as with SET_ID.
  if (id >= 1 && id <= 250) config_.deviceId = id;
}

void SimProcessor::SetPassword(const std::string& password) {
  std::lock_guard lock(mutex_);
  // Uses the same cut and padding as the constructor, so CMD_PASS_SUBMIT compares against four
  // bytes.
  config_.password = password.substr(0, 4);
  if (!config_.password.empty()) config_.password.resize(4, '\0');
}

std::array<std::uint8_t, 4> SimProcessor::IpAddress() const {
  std::lock_guard lock(mutex_);
  return config_.ip;
}

std::string SimProcessor::Model() const {
  std::lock_guard lock(mutex_);
  return config_.model;
}

void SimProcessor::SetModel(const std::string& model) {
  std::lock_guard lock(mutex_);
  config_.model = model;
}

bool SimProcessor::LockEngaged() const {
  std::lock_guard lock(mutex_);
  return !config_.password.empty();
}

std::string SimProcessor::Password() const {
  std::lock_guard lock(mutex_);
  return config_.password;
}

std::uint8_t SimProcessor::CurrentPreset() const {
  std::lock_guard lock(mutex_);
  return currentPreset_;
}

bool SimProcessor::PresetUsed(int preset) const {
  std::lock_guard lock(mutex_);
  // preset is 1-based here; outside 1..21 it reads as unused.
  return preset >= 1 && preset <= 21 && memories_[preset - 1].bytes[0] == kMemoryInUse;
}

p::PresetNameArray SimProcessor::PresetName(int preset) const {
  std::lock_guard lock(mutex_);
  p::PresetNameArray name{};
  // preset is 1-based, unlike CMD_GET_PRESET_NAME. Outside 1..21 the name is all zero bytes.
  if (preset < 1 || preset > 21) return name;
  const auto& memory = memories_[preset - 1].bytes;
  if (memory[0] == kMemoryInUse) {
    std::copy_n(memory.begin() + 2, name.size(), name.begin());
  } else {
    std::copy_n(kDefaultPresetName, name.size(), name.begin());
  }
  return name;
}

Bytes SimProcessor::PresetMemory(int preset) const {
  std::lock_guard lock(mutex_);
  if (preset < 1 || preset > 21) return {};
  return memories_[preset - 1].bytes;
}

Bytes SimProcessor::Eeprom() const {
  std::lock_guard lock(mutex_);
  return eeprom_;
}

unsigned SimProcessor::RestartCount() const {
  std::lock_guard lock(mutex_);
  return restarts_;
}

SimStats SimProcessor::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

Bytes SimProcessor::LevelReport() const {
  std::lock_guard lock(mutex_);
  // The public form of the report builders: it takes mutex_, which LevelReportLocked expects to be
  // held.
  return LevelReportLocked();
}

Bytes SimProcessor::GateLevelReport() const {
  std::lock_guard lock(mutex_);
  return GateLevelReportLocked();
}

}  // namespace kova::sim
