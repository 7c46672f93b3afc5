// Command classes: payloads byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/Commands.h"

using namespace kova::protocol;

namespace {
// Renders the payload as uppercase hex byte pairs separated by spaces, the form the expected
// strings use.
std::string Payload(const LCmd& c) { return ToHex(c.GetPayload()); }
}  // namespace

// Multi-byte values go low byte first: 300 is 0x012C, giving "2C 01", and the delay 32640 is
// 0x7F80, giving "80 7F".
TEST(CommandClasses, PayloadsAreByteExact) {
  std::vector<std::uint8_t> twelve(12);
  for (int i = 0; i < 12; ++i) twelve[i] = static_cast<std::uint8_t>(0xA0 + i);
  // All 14 bytes are sent as they are, including the zeros and the final space.
  const std::uint8_t name14[14] = {'L', 'i', 'v', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, ' '};
  const std::uint8_t eeprom[3] = {7, 8, 9};
  // Each case holds its command by value next to the expected code and payload text.
  struct Case {
    const char* what;
    LCmd cmd;
    int code;
    const char* payload;
  };
  // Some cases need a trace. A one-byte argument of 0x1FA keeps only FA. A write count of −3
  // becomes the byte FD and sends no data. The read address 0x0102 goes low byte first ("02 01"),
  // then 19 becomes 0x13. Download puts 25 (0x19) before 4. Packed words carry two 16-bit halves,
  // low half first, so 3 | (49 << 16) gives "03 00 31 00". Polarity 5 becomes 01, while the mute
  // value 7 passes unchanged.
  const Case cases[] = {
      {"generic no bytes", CM_MCS_CMD(1, CMD_GET_MODEL), CMD_GET_MODEL, ""},
      {"generic one byte keeps low bits", CM_MCS_CMD(1, CMD_SET_ID, 0x1FA), CMD_SET_ID, "FA"},
      {"generic two bytes", CM_MCS_CMD(1, CMD_COPY_CHANNEL, 2, 5), CMD_COPY_CHANNEL, "02 05"},
      {"set IP first number first", CM_MCS_CMD(1, CMD_SET_IP, 10, 1, 2, 3), CMD_SET_IP, "0A 01 02 03"},
      {"MCU reset", CM_MCS_MCU_RESET(1), CMD_MCU_RESET, ""},
      {"delay unit", CM_MCS_DELAYUNIT(1, 2), CMD_DELAY_UNIT, "02"},
      {"read eeprom", CM_MCS_READ_EEPROM(1, 0x0102, 19), CMD_READ_EEPROM, "02 01 13"},
      {"write eeprom count 0", CM_MCS_WRITE_EEPROM(1, 1, 0, eeprom), CMD_WRITE_EEPROM, "01 00 00"},
      {"write eeprom negative count", CM_MCS_WRITE_EEPROM(1, 1, -3, eeprom), CMD_WRITE_EEPROM, "01 00 FD"},
      {"write eeprom", CM_MCS_WRITE_EEPROM(1, 1, 3, eeprom), CMD_WRITE_EEPROM, "01 00 03 07 08 09"},
      {"download block first", CM_MCS_DOWNLOAD(1, 4, 25, 12, twelve), CMD_DOWNLOAD,
       "19 04 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB"},
      {"preset name", CM_MCS_PRESETNAME(1, name14), CMD_PRESET_NAME, "4C 69 76 65 00 00 00 00 00 00 00 00 00 20"},
      {"pass submit", CM_MCS_PASS_SUBMIT(1, 0, "1234"), CMD_PASS_SUBMIT, "00 31 32 33 34"},
      {"set lock", CM_MCS_SET_LOCK(1, "abcd"), CMD_SET_LOCK, "61 62 63 64"},
      {"set lock short password padded", CM_MCS_SET_LOCK(1, "ab"), CMD_SET_LOCK, "61 62 00 00"},
      {"compressor", CM_MCS_COMP(1, 9, 3u | (49u << 16), 199u | (220u << 16)), CMD_COMP, "09 03 00 31 00 C7 00 DC 00"},
      {"low pass frequency before slope", CM_MCS_LOW_PASS(1, 2, 300, 3), CMD_LOW_PASS, "02 2C 01 03"},
      {"high pass", CM_MCS_HIGH_PASS(1, 2, 300, 3), CMD_HIGH_PASS, "02 2C 01 03"},
      {"peq", CM_MCS_PEQ(1, 18, 4, 120u | (255u << 16), 25u | (2u << 8), 1), CMD_PEQ, "12 04 78 00 FF 00 19 02 01"},
      {"gain", CM_MCS_GAIN(1, 8, 280), CMD_GAIN, "08 18 01"},
      {"mute flag unchanged", CM_MCS_MUTE(1, 3, 7), CMD_MUTE, "03 07"},
      {"polarity flag normalised", CM_MCS_POLARITY(1, 3, 5), CMD_POLARITY, "03 01"},
      {"polarity off", CM_MCS_POLARITY(1, 3, 0), CMD_POLARITY, "03 00"},
      {"delay", CM_MCS_DELAY(1, 15, 32640), CMD_DELAY, "0F 80 7F"},
      {"work mode", CM_MCS_WORK_MODE(1, 3, 17), CMD_WORK_MODE, "03 11"},
      {"matrix", CM_MCS_MATRIX(1, 18, 0x1FF), CMD_MATRIX, "12 FF 01"},
      {"link keeps low byte", CM_MCS_CMD(1, CMD_LINK, 8, 0x0003 & 0xFF), CMD_LINK, "08 03"},
      {"gate", CM_MCS_GATE(1, 0, 10u | (2999u << 16), 180), CMD_GATE, "00 0A 00 B7 0B B4 00"},
      {"sub control low bytes", CM_MCS_DSP_SUB_CTRL(1, 1, 100u | (1u << 16), 0x00FF), CMD_DSP_SUB_CTRL,
       "01 64 01 FF 00"},
      {"sub control drops high bytes", CM_MCS_DSP_SUB_CTRL(1, 0, 0x0164u | (0x0201u << 16), 0x1234),
       CMD_DSP_SUB_CTRL, "00 64 01 34 12"},
      {"reverb", CM_MCS_RVB(1, 50u | (12u << 16), 139u | (30u << 16)), CMD_RVB, "32 00 0C 00 8B 00 1E 00"},
      {"echo", CM_MCS_ECHO(1, 10u | (200u << 16), 60u | (80u << 16)), CMD_ECHO, "0A 00 C8 00 3C 00 50 00"},
      {"mix gate camera", CM_MCS_MIX_GATE(1, 19, 999u | (2999u << 16), 180u | (1u << 16), 1), CMD_MIX_GATE,
       "13 E7 03 B7 0B B4 00 01 00 01 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is built for device 1.
    EXPECT_EQ(c.cmd.GetId(), 1);
    EXPECT_EQ(c.cmd.GetCode(), c.code);
    EXPECT_EQ(Payload(c.cmd), c.payload);
  }
}

// The overloads taking parameter records must build the same command as passing the records'
// packed words. FromWords must restore the PEQ band exactly from its two words, including the
// negative gain.
TEST(CommandClasses, RecordOverloadsMatchWordForms) {
  CompressorParams comp{3, 49, 199, 220};
  EXPECT_EQ(CM_MCS_COMP(1, 9, comp), CM_MCS_COMP(1, 9, comp.Word1(), comp.Word2()));
  MixGateParams mix{499, 99, 180, 7, 1};
  EXPECT_EQ(CM_MCS_MIX_GATE(1, 18, mix), CM_MCS_MIX_GATE(1, 18, mix.Word1(), mix.Word2(), mix.On));
  PeqBand band{-3, 300, 100, 6};
  EXPECT_EQ(CM_MCS_PEQ(1, 2, 1, band, 0), CM_MCS_PEQ(1, 2, 1, band.GainFrequencyWord(), band.QTypeWord(), 0));
  EXPECT_EQ(PeqBand::FromWords(band.GainFrequencyWord(), band.QTypeWord()), band);
}

// A count larger than the data supplied is refused with out_of_range before any byte is copied: 18
// or 50 requested against two available.
TEST(CommandClasses, DataShorterThanCountIsRefused) {
  const std::uint8_t two[2] = {1, 2};
  EXPECT_THROW(CM_MCS_WRITE_EEPROM(1, 1, 18, two), std::out_of_range);
  EXPECT_THROW(CM_MCS_DOWNLOAD(1, 0, 0, 50, two), std::out_of_range);
}
