#pragma once
// The command classes: one per command that carries structured data. Each derives from LCmd,
// adds nothing, and only fills ID, code and payload in its constructor. Byte arguments keep
// their low 8 bits, 16-bit arguments their low 16 bits; 32-bit words are sent low byte first.
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/LCmd.h"
#include "protocol/ParameterBlock.h"

namespace kova::protocol {

// Generic command for codes without a class of their own: 0, 1, 2 or 4 payload bytes.
class CM_MCS_CMD : public LCmd {
 public:
  CM_MCS_CMD(int id, int code) : LCmd(id, code) {}
  CM_MCS_CMD(int id, int code, int b0) : LCmd(id, code) { AppendByte(b0); }
  CM_MCS_CMD(int id, int code, int b0, int b1) : LCmd(id, code) { AppendByte(b0); AppendByte(b1); }
  CM_MCS_CMD(int id, int code, int b0, int b1, int b2, int b3) : LCmd(id, code) {
    AppendByte(b0); AppendByte(b1); AppendByte(b2); AppendByte(b3);
  }
};

class CM_MCS_MCU_RESET : public LCmd {
 public:
  explicit CM_MCS_MCU_RESET(int id) : LCmd(id, CMD_MCU_RESET) {}
};

class CM_MCS_DELAYUNIT : public LCmd {
 public:
  CM_MCS_DELAYUNIT(int id, int unit) : LCmd(id, CMD_DELAY_UNIT) { AppendByte(unit); }
};

class CM_MCS_READ_EEPROM : public LCmd {
 public:
  CM_MCS_READ_EEPROM(int id, unsigned address, int count) : LCmd(id, CMD_READ_EEPROM) {
    AppendWord(address); AppendByte(count);
  }
};

// [address lo][address hi][count][count data bytes]; a count of 0 or less (signed 8-bit)
// sends no data bytes. data must hold count bytes (std::out_of_range otherwise).
class CM_MCS_WRITE_EEPROM : public LCmd {
 public:
  CM_MCS_WRITE_EEPROM(int id, unsigned address, std::int8_t count, std::span<const std::uint8_t> data);
};

// [block][slot index][count data bytes]: the block goes first although the slot comes first
// among the arguments. data must hold count bytes (std::out_of_range otherwise).
class CM_MCS_DOWNLOAD : public LCmd {
 public:
  CM_MCS_DOWNLOAD(int id, int slotIndex, int block, int count, std::span<const std::uint8_t> data);
};

// The 14 name bytes (no slot number). A shorter sequence is padded with NUL bytes.
class CM_MCS_PRESETNAME : public LCmd {
 public:
  CM_MCS_PRESETNAME(int id, std::span<const std::uint8_t> name);
};

// [kind][c0][c1][c2][c3]; kind 0 = operation-lock password. Missing characters are sent as NUL.
class CM_MCS_PASS_SUBMIT : public LCmd {
 public:
  CM_MCS_PASS_SUBMIT(int id, int kind, std::string_view password);
};

// [c0][c1][c2][c3]: the new operation-lock password. Missing characters are sent as NUL.
class CM_MCS_SET_LOCK : public LCmd {
 public:
  CM_MCS_SET_LOCK(int id, std::string_view password);
};

// [ch][Ratio][Attack][Release][Threshold], words Ratio + Attack*65536, Release + Threshold*65536.
class CM_MCS_COMP : public LCmd {
 public:
  CM_MCS_COMP(int id, int ch, std::uint32_t word1, std::uint32_t word2) : LCmd(id, CMD_COMP) {
    AppendByte(ch); AppendDword(word1); AppendDword(word2);
  }
  CM_MCS_COMP(int id, int ch, const CompressorParams& p) : CM_MCS_COMP(id, ch, p.Word1(), p.Word2()) {}
};

// [ch][frequency lo][frequency hi][slope]: frequency before slope.
class CM_MCS_LOW_PASS : public LCmd {
 public:
  CM_MCS_LOW_PASS(int id, int ch, unsigned frequency, int slope) : LCmd(id, CMD_LOW_PASS) {
    AppendByte(ch); AppendWord(frequency); AppendByte(slope);
  }
};

class CM_MCS_HIGH_PASS : public LCmd {
 public:
  CM_MCS_HIGH_PASS(int id, int ch, unsigned frequency, int slope) : LCmd(id, CMD_HIGH_PASS) {
    AppendByte(ch); AppendWord(frequency); AppendByte(slope);
  }
};

// [ch][band][gain lo hi][frequency lo hi][Q][type][flag]; the last byte is the band's flag as
// stored (the editor shows a set flag as "band bypassed").
class CM_MCS_PEQ : public LCmd {
 public:
  CM_MCS_PEQ(int id, int ch, int band, std::uint32_t gainFrequency, unsigned qType, int bypass)
      : LCmd(id, CMD_PEQ) {
    AppendByte(ch); AppendByte(band); AppendDword(gainFrequency); AppendWord(qType); AppendByte(bypass);
  }
  CM_MCS_PEQ(int id, int ch, int band, const PeqBand& b, int bypass)
      : CM_MCS_PEQ(id, ch, band, b.GainFrequencyWord(), b.QTypeWord(), bypass) {}
};

class CM_MCS_GAIN : public LCmd {
 public:
  CM_MCS_GAIN(int id, int ch, unsigned gain) : LCmd(id, CMD_GAIN) { AppendByte(ch); AppendWord(gain); }
};

// [ch][flag], the flag byte unchanged.
class CM_MCS_MUTE : public LCmd {
 public:
  CM_MCS_MUTE(int id, int ch, int flag) : LCmd(id, CMD_MUTE) { AppendByte(ch); AppendByte(flag); }
};

// [ch][1 if flag is not 0, else 0].
class CM_MCS_POLARITY : public LCmd {
 public:
  CM_MCS_POLARITY(int id, int ch, int flag) : LCmd(id, CMD_POLARITY) {
    AppendByte(ch); AppendByte(flag != 0 ? 1 : 0);
  }
};

class CM_MCS_DELAY : public LCmd {
 public:
  CM_MCS_DELAY(int id, int ch, unsigned samples) : LCmd(id, CMD_DELAY) { AppendByte(ch); AppendWord(samples); }
};

class CM_MCS_WORK_MODE : public LCmd {
 public:
  CM_MCS_WORK_MODE(int id, int mode, int frequencyIndex) : LCmd(id, CMD_WORK_MODE) {
    AppendByte(mode); AppendByte(frequencyIndex);
  }
};

class CM_MCS_MATRIX : public LCmd {
 public:
  CM_MCS_MATRIX(int id, int ch, unsigned mask) : LCmd(id, CMD_MATRIX) { AppendByte(ch); AppendWord(mask); }
};

// [ch][8 name bytes]. A shorter name is padded with NUL bytes.
class CM_MCS_CHANNEL_NAME : public LCmd {
 public:
  CM_MCS_CHANNEL_NAME(int id, int ch, std::span<const std::uint8_t> name);
};

// [ch][Attack lo hi][Release lo hi][Threshold lo hi].
class CM_MCS_GATE : public LCmd {
 public:
  CM_MCS_GATE(int id, int ch, std::uint32_t attackRelease, unsigned threshold) : LCmd(id, CMD_GATE) {
    AppendByte(ch); AppendDword(attackRelease); AppendWord(threshold);
  }
  CM_MCS_GATE(int id, int ch, const GateParams& g) : CM_MCS_GATE(id, ch, g.AttackReleaseWord(), g.Threshold) {}
};

// [group][low byte of Volume][low byte of Mute][ChannelMask lo][ChannelMask hi].
class CM_MCS_DSP_SUB_CTRL : public LCmd {
 public:
  CM_MCS_DSP_SUB_CTRL(int id, int group, std::uint32_t volumeMute, unsigned channelMask)
      : LCmd(id, CMD_DSP_SUB_CTRL) {
    AppendByte(group); AppendByte(volumeMute & 0xFF); AppendByte((volumeMute >> 16) & 0xFF); AppendWord(channelMask);
  }
  CM_MCS_DSP_SUB_CTRL(int id, int group, const GroupControl& g)
      : CM_MCS_DSP_SUB_CTRL(id, group, g.VolumeMuteWord(), g.ChannelMask) {}
};

// Two words PreDelay + Reflect*65536, Time + Gain*65536; no channel byte.
class CM_MCS_RVB : public LCmd {
 public:
  CM_MCS_RVB(int id, std::uint32_t word1, std::uint32_t word2) : LCmd(id, CMD_RVB) {
    AppendDword(word1); AppendDword(word2);
  }
  CM_MCS_RVB(int id, const ReverbParams& r) : CM_MCS_RVB(id, r.Word1(), r.Word2()) {}
};

// Two words PreDelay + Delay*65536, Repeat + Gain*65536; no channel byte.
class CM_MCS_ECHO : public LCmd {
 public:
  CM_MCS_ECHO(int id, std::uint32_t word1, std::uint32_t word2) : LCmd(id, CMD_ECHO) {
    AppendDword(word1); AppendDword(word2);
  }
  CM_MCS_ECHO(int id, const EchoParams& e) : CM_MCS_ECHO(id, e.Word1(), e.Word2()) {}
};

// [function 18 automix / 19 camera][Attack][Release][Threshold][ChannelMask][On].
class CM_MCS_MIX_GATE : public LCmd {
 public:
  CM_MCS_MIX_GATE(int id, int function, std::uint32_t word1, std::uint32_t word2, unsigned on)
      : LCmd(id, CMD_MIX_GATE) {
    AppendByte(function); AppendDword(word1); AppendDword(word2); AppendWord(on);
  }
  CM_MCS_MIX_GATE(int id, int function, const MixGateParams& m)
      : CM_MCS_MIX_GATE(id, function, m.Word1(), m.Word2(), m.On) {}
};

}  // namespace kova::protocol
