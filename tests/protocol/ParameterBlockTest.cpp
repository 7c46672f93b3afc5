// Parameter block: byte layout, round trip and the factory defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "protocol/LCmd.h"
#include "protocol/ParameterBlock.h"

using namespace kova::protocol;

namespace {

// Writes v little-endian, low byte first, as the block stores its 16-bit fields.
void Put16(ParameterBlockBytes& b, std::size_t off, unsigned v) {
  b[off] = static_cast<std::uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Copies the text without its terminator. The rest of the field stays zero because the table
// starts zeroed.
void PutText(ParameterBlockBytes& b, std::size_t off, const char* s) { std::memcpy(&b[off], s, std::strlen(s)); }

// The default table written byte by byte from the factory rules, independently of the
// record codecs.
ParameterBlockBytes DefaultsFromRules() {
  // Layout used here: preset name at 2, eight 62-byte input records from 16, the effect at 512,
  // and eight 76-byte output records from 602. PEQ bands take 6 bytes each: 120, the frequency,
  // then 25.
  ParameterBlockBytes b{};
  PutText(b, 2, "Default Preset");
  const unsigned inFreq[5] = {49, 101, 148, 200, 255};
  const unsigned outFreq[7] = {31, 71, 118, 161, 200, 240, 270};
  for (int i = 0; i < 8; ++i) {
    std::size_t c = 16 + 62 * i;
    std::string name = "In" + std::to_string(i + 1);
    PutText(b, c, name.c_str());
    Put16(b, c + 14, 2999);  // gate release
    for (int k = 0; k < 5; ++k) {
      Put16(b, c + 18 + 6 * k, 120);
      Put16(b, c + 18 + 6 * k + 2, inFreq[k]);
      b[c + 18 + 6 * k + 4] = 25;
    }
    Put16(b, c + 54, 300);  // low-pass frequency
    // Each input's link mask holds only its own bit, as the model's default getters show.
    Put16(b, c + 60, 1u << i);
  }
  // Unlike the channel records, the effect holds single-byte fields at 520-523, so Volume 55 and 1
  // sit at e+10 and e+11.
  const std::size_t e = 512;
  PutText(b, e, "Aux");
  b[e + 10] = 55;
  b[e + 11] = 1;
  const unsigned automix[5] = {499, 99, 180, 1, 0}, camera[5] = {999, 2999, 180, 1, 0};
  for (int k = 0; k < 5; ++k) Put16(b, e + 14 + 2 * k, automix[k]);
  for (int k = 0; k < 5; ++k) Put16(b, e + 24 + 2 * k, camera[k]);
  for (int k = 0; k < 5; ++k) {
    Put16(b, e + 34 + 6 * k, 120);
    Put16(b, e + 34 + 6 * k + 2, inFreq[k]);
    b[e + 34 + 6 * k + 4] = 25;
  }
  const unsigned echo[4] = {10, 200, 60, 80}, reverb[4] = {50, 12, 139, 30}, comp[4] = {0, 49, 199, 220};
  for (int k = 0; k < 4; ++k) Put16(b, e + 64 + 2 * k, echo[k]);
  for (int k = 0; k < 4; ++k) Put16(b, e + 72 + 2 * k, reverb[k]);
  for (int k = 0; k < 4; ++k) Put16(b, e + 80 + 2 * k, comp[k]);
  Put16(b, e + 88, 280);
  for (int j = 0; j < 8; ++j) {
    std::size_t c = 602 + 76 * j;
    std::string name = "Out" + std::to_string(j + 1);
    PutText(b, c, name.c_str());
    Put16(b, c + 8, 1u << j);
    Put16(b, c + 16, 300);
    for (int k = 0; k < 7; ++k) {
      Put16(b, c + 18 + 6 * k, 120);
      Put16(b, c + 18 + 6 * k + 2, outFreq[k]);
      b[c + 18 + 6 * k + 4] = 25;
    }
    for (int k = 0; k < 4; ++k) Put16(b, c + 60 + 2 * k, comp[k]);
    Put16(b, c + 68, 280);
    // As with the inputs, the word at c+74 holds only output j's own bit.
    Put16(b, c + 74, 1u << j);
  }
  // Block offsets 1250 and 1256 start the two 6-byte group records, each with a first word of 100.
  Put16(b, 1250, 100);
  Put16(b, 1256, 100);
  Put16(b, 1268, 1);
  return b;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(ParameterBlock, DefaultsMatchFactoryRules) {
  EXPECT_EQ(ToHex(DefaultParameterBlock().ToBytes()), ToHex(DefaultsFromRules()));
  // The raw default data runs past the 1276-byte block with a CR LF at 1276 and 1277, as preset
  // files end.
  const auto& data = DefaultParameterBlockData();
  EXPECT_EQ(data[1276], 0x0D);
  EXPECT_EQ(data[1277], 0x0A);
}

// The committed fixture is the table as shipped; a change of the defaults or of the layout
// shows here.
TEST(ParameterBlock, DefaultsMatchGoldenFixture) {
  std::string golden = ReadText(std::string(KOVA_PROTOCOL_TEST_DATA) + "/default_block.hex");
  std::string actual;
  auto bytes = DefaultParameterBlock().ToBytes();
  // The fixture holds 16 bytes per line, so the dump is cut the same way, with a shorter last
  // line.
  for (std::size_t i = 0; i < bytes.size(); i += 16) {
    actual += ToHex(std::span<const std::uint8_t>(bytes).subspan(i, std::min<std::size_t>(16, bytes.size() - i)));
    actual += '\n';
  }
  EXPECT_EQ(actual, golden);
}

TEST(ParameterBlock, FieldOffsets) {
  // Computed offsets: input 2 gain is at 16 + 62·2 + 56 = 196, output 7 delay at 602 + 76·7 + 72 =
  // 1206, and EqBypass[2] at 1274. All are little-endian.
  ParameterBlock b{};
  b.Inputs[2].Gain = 0xA1B2;
  b.Outputs[7].Delay = 0xC3D4;
  b.Effect.SourceMask = 0x11;
  b.Effect.On = 0x22;
  b.Effect.Volume = 0x33;
  b.Effect.DefaultCamera = 0x44;
  b.Effect.Automix.Attack = 0x5566;
  b.EqBypass[2] = 0x7788;
  auto bytes = b.ToBytes();
  EXPECT_EQ(bytes[196], 0xB2);
  EXPECT_EQ(bytes[197], 0xA1);
  EXPECT_EQ(bytes[1206], 0xD4);
  EXPECT_EQ(bytes[1207], 0xC3);
  EXPECT_EQ(bytes[520], 0x11);
  EXPECT_EQ(bytes[521], 0x22);
  EXPECT_EQ(bytes[522], 0x33);
  EXPECT_EQ(bytes[523], 0x44);
  EXPECT_EQ(bytes[526], 0x66);
  EXPECT_EQ(bytes[527], 0x55);
  EXPECT_EQ(bytes[1274], 0x88);
  EXPECT_EQ(bytes[1275], 0x77);
}

TEST(ParameterBlock, EveryByteRoundTrips) {
  ParameterBlockBytes bytes;
  // The i·7+3 pattern makes neighbouring bytes differ, so a swapped, dropped or wrongly sized
  // field changes the result.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  EXPECT_EQ(ParameterBlock::FromBytes(bytes).ToBytes(), bytes);
  // With defaults every PEQ flag word is 0: all bands off although their values are set.
  const auto& d = DefaultParameterBlock();
  for (auto w : d.InputPeqBypass) EXPECT_EQ(w, 0);
  for (auto w : d.OutputPeqBypass) EXPECT_EQ(w, 0);
  EXPECT_EQ(d.EffectPeqBypass, 0);
  EXPECT_EQ(ParameterBlock::FromBytes(d.ToBytes()), d);
}
