// Preset image, parameter dump, LoadPreset order, block transfers, preset and unit files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeMainWindow.h"
#include "protocol/LUnitControl.h"
#include "protocol/PresetFile.h"

using namespace kova::protocol;
using kova::protocol::testing::FakeMainWindow;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A scratch folder for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the trailing X's in the buffer to make a unique new folder.
    std::string tmpl = (fs::temp_directory_path() / "kova-protocol-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // Owner rights are restored before removal so that a test which narrowed modes can still be
    // cleaned up. The error_code overloads keep the destructor from throwing.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Expected (code, first payload byte) of every LoadPreset command, written from the order in
// which the image is read: name; per input 10 settings; effect 11; per output 9; mutes; PEQ
// bands; groups.
std::vector<std::pair<int, int>> ExpectedLoadOrder() {
  // There are 1 + 8·10 + 11 + 8·9 + 17 + 8·5 + 5 + 8·7 + 2 = 284 commands. Mutes start at index
  // 164 (181 - 17), PEQ bands at 181, and the effect matrix sits at 82.
  std::vector<std::pair<int, int>> v;
  v.push_back({CMD_PRESET_NAME, 'D'});
  for (int i = 0; i < 8; ++i)
    for (int code : {CMD_CHANNEL_NAME, CMD_PHANTOM, CMD_PREAMP, CMD_FEEDBACK_LEVEL, CMD_GATE, CMD_HIGH_PASS,
                     CMD_LOW_PASS, CMD_GAIN, CMD_POLARITY, CMD_LINK})
      v.push_back({code, i});
  v.push_back({CMD_CHANNEL_NAME, 18});
  v.push_back({CMD_MATRIX, 18});
  v.push_back({CMD_EFFECT, 0});            // [On][Volume]
  v.push_back({CMD_DEFAULT_CAMERA, 1});
  v.push_back({CMD_AUTOMIX_SLOPE, 0});
  v.push_back({CMD_MIX_GATE, 18});
  v.push_back({CMD_MIX_GATE, 19});
  v.push_back({CMD_ECHO, 10});             // PreDelay low byte
  v.push_back({CMD_RVB, 50});
  v.push_back({CMD_COMP, 18});
  v.push_back({CMD_GAIN, 18});
  for (int j = 8; j < 16; ++j)
    for (int code : {CMD_CHANNEL_NAME, CMD_MATRIX, CMD_HIGH_PASS, CMD_LOW_PASS, CMD_COMP, CMD_GAIN, CMD_POLARITY,
                     CMD_DELAY, CMD_LINK})
      v.push_back({code, j});
  for (int i = 0; i < 8; ++i) v.push_back({CMD_MUTE, i});
  v.push_back({CMD_MUTE, 18});
  for (int j = 8; j < 16; ++j) v.push_back({CMD_MUTE, j});
  for (int i = 0; i < 8; ++i)
    for (int b = 0; b < 5; ++b) v.push_back({CMD_PEQ, i});
  for (int b = 0; b < 5; ++b) v.push_back({CMD_PEQ, 18});
  for (int j = 8; j < 16; ++j)
    for (int b = 0; b < 7; ++b) v.push_back({CMD_PEQ, j});
  v.push_back({CMD_DSP_SUB_CTRL, 0});
  v.push_back({CMD_DSP_SUB_CTRL, 1});
  return v;
}

// Sets fields outside the image (Reserved, TestSignalMode) and a name with bytes after a zero, so
// the tests can tell which bytes a path carries.
ParameterBlock SampleBlock() {
  ParameterBlock b = DefaultParameterBlock();
  b.Reserved = 0x1234;
  b.PresetName = {'S', 't', 'a', 'g', 'e', 0, 0, 'x', 0, 0, 0, 0, 0, 0};
  b.Inputs[3].Gain = 333;
  b.Inputs[7].LinkMask = 0x00C0;
  b.Effect.SourceMask = 0xA5;
  b.Effect.On = 1;
  b.Effect.Volume = 88;
  b.Effect.DefaultCamera = 6;
  b.Outputs[5].Delay = 4800;
  b.Outputs[2].PeqBands[6] = {-5, 301, 100, 6};
  b.InputMutes = 0x0081;
  b.EffectMute = 1;
  b.OutputMutes = 0x0100 | 0x0002;
  b.InputPeqBypass[2] = 0x001F;
  b.OutputPeqBypass[7] = 0x0041;
  b.EffectPeqBypass = 0x0002;
  b.InputGroup = {77, 1, 0x00F0};
  b.OutputGroup = {12, 0, 0x0F0F};
  b.TestSignalMode = 3;
  b.TestSignalFrequency = 17;
  b.DelayUnit = 2;
  b.MemoryMode = 2;
  b.EqBypass = {0x0003, 1, 0x0080};
  return b;
}

}  // namespace

TEST(PresetImage, DefaultImagePacksEffectBytesAndGroups) {
  // Image offset 0 is block byte 2. Block bytes 520-523 are widened to four 16-bit words (0, 0,
  // 55, 1) at image 518-525, which shifts later data by two bytes: block 524 becomes image 526.
  // Each group record takes 4 bytes in the image.
  const auto image = SerializePresetImage(DefaultParameterBlock());
  EXPECT_EQ(ToHex(std::span<const std::uint8_t>(image).subspan(518, 8)), "00 00 00 00 37 00 01 00");
  EXPECT_EQ(ToHex(std::span<const std::uint8_t>(image).subspan(1252, 8)), "64 00 00 00 64 00 00 00");
  // Block bytes 2..519 and 524..1249 appear unchanged.
  const auto block = DefaultParameterBlock().ToBytes();
  EXPECT_TRUE(std::equal(block.begin() + 2, block.begin() + 520, image.begin()));
  EXPECT_TRUE(std::equal(block.begin() + 524, block.begin() + 1250, image.begin() + 526));
}

TEST(PresetImage, RoundTripRestoresBlockBytes2To1261) {
  const ParameterBlock sample = SampleBlock();
  // Reserved, MemoryMode and EqBypass lie outside block bytes 2-1261, so the image never reaches
  // them and these marker values must survive.
  ParameterBlock target{};
  target.Reserved = 0xBEEF;
  target.MemoryMode = 9;
  target.EqBypass = {7, 7, 7};
  ReadPresetImage(SerializePresetImage(sample), target);
  const auto a = sample.ToBytes(), b = target.ToBytes();
  EXPECT_TRUE(std::equal(a.begin() + 2, a.begin() + 1262, b.begin() + 2));
  EXPECT_EQ(target.Reserved, 0xBEEF);
  EXPECT_EQ(target.MemoryMode, 9);
  EXPECT_EQ(target.EqBypass, (std::array<std::uint16_t, 3>{7, 7, 7}));
}

TEST(PresetImage, WideGroupValuesKeepTheirLowByte) {
  ParameterBlock b = DefaultParameterBlock();
  // The image keeps only the low byte of a group's Volume, so 0x0165 comes back as 0x65.
  b.InputGroup.Volume = 0x0165;
  ParameterBlock back = b;
  ReadPresetImage(SerializePresetImage(b), back);
  EXPECT_EQ(back.InputGroup.Volume, 0x65);
}

class LoadPresetTest : public ::testing::Test {
 protected:
  FakeMainWindow main;
  LUnitControl model{main};
};

TEST_F(LoadPresetTest, DefaultImageSendsAllSettingsInOrderEvenWhenGuarded) {
  // LoadPreset ignores the update guard. Every command is framed and marked no-merge, and Params
  // ends equal to the image's block.
  main.updating = true;
  const auto image = SerializePresetImage(DefaultParameterBlock());
  model.LoadPreset(image);
  const auto expected = ExpectedLoadOrder();
  ASSERT_EQ(expected.size(), 284u);
  ASSERT_EQ(main.sent.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& s = main.sent[i];
    EXPECT_EQ(s.command.GetCode(), expected[i].first);
    EXPECT_EQ(s.command.PayloadAt(0), expected[i].second);
    EXPECT_TRUE(s.noMerge);
    EXPECT_TRUE(s.framed);
  }
  EXPECT_EQ(model.Params, DefaultParameterBlock());
}

// Every frame of the default load, byte for byte.
TEST_F(LoadPresetTest, DefaultImageFramesMatchGoldenList) {
  model.LoadPreset(SerializePresetImage(DefaultParameterBlock()));
  std::ifstream f(std::string(KOVA_PROTOCOL_TEST_DATA) + "/load_default_preset.txt");
  std::vector<std::string> golden;
  for (std::string line; std::getline(f, line);) golden.push_back(line);
  ASSERT_EQ(golden.size(), main.sent.size());
  for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(main.sent[i].Hex(), golden[i]) << "command " << i;
}

// The stored values bypass the setters' side rules, so phantom power stays on at preamp 0, the
// automix mask is not narrowed, and link masks are not applied. The trailing CR LF shows that
// extra bytes after the image are accepted.
TEST_F(LoadPresetTest, ValuesAreStoredWithoutSetterSideRules) {
  ParameterBlock sample = SampleBlock();
  sample.Inputs[0].Preamp = 0;
  sample.Inputs[0].PhantomPower = 1;  // a setter would clear this
  sample.Effect.Automix.ChannelMask = 0xFFFF;  // a setter would narrow this to SourceMask
  sample.Inputs[1].LinkMask = 0x0003;
  const auto image = SerializePresetImage(sample);
  std::vector<std::uint8_t> bytes(image.begin(), image.end());
  bytes.push_back(0x0D);
  bytes.push_back(0x0A);
  model.Params.TestSignalMode = 1;
  model.LoadPreset(bytes);
  EXPECT_EQ(model.Params.Inputs, sample.Inputs);
  EXPECT_EQ(model.Params.Effect, sample.Effect);
  EXPECT_EQ(model.Params.Outputs, sample.Outputs);
  EXPECT_EQ(model.Params.OutputPeqBypass, sample.OutputPeqBypass);
  EXPECT_EQ(model.Params.TestSignalMode, 1);      // not in the image: left alone
  EXPECT_EQ(model.Params.Reserved, 0);
  // The mute commands carry single bits, the effect mute its low byte.
  EXPECT_EQ(ToHex(main.sent[181 - 17].command.GetPayload()), "00 01");  // input 0 muted
  EXPECT_EQ(ToHex(main.sent[181 - 17 + 7].command.GetPayload()), "07 01");
  EXPECT_EQ(ToHex(main.sent[181 - 17 + 8].command.GetPayload()), "12 01");
  EXPECT_EQ(ToHex(main.sent[181 - 17 + 10].command.GetPayload()), "09 01");  // output 2
  // The PEQ of input 2 band 4 carries its flag bit.
  EXPECT_EQ(main.sent[181 + 2 * 5 + 4].command.PayloadAt(8), 1);
  EXPECT_EQ(main.sent[181 + 3 * 5].command.PayloadAt(8), 0);
  EXPECT_EQ(ToHex(main.sent.back().command.GetPayload()), "01 0C 00 0F 0F");
}

TEST_F(LoadPresetTest, EffectSourceMaskCommandCarriesTheWholeWordRead) {
  auto image = SerializePresetImage(DefaultParameterBlock());
  // The block keeps one byte of the source mask, 0x0F, but command 82 (the effect matrix) carries
  // both image bytes as read.
  image[image_offset::EffectSourceMask] = 0x0F;
  image[image_offset::EffectSourceMask + 1] = 0x01;
  model.LoadPreset(image);
  EXPECT_EQ(model.Params.Effect.SourceMask, 0x0F);
  EXPECT_EQ(ToHex(main.sent[82].command.GetPayload()), "12 0F 01");
}

TEST_F(LoadPresetTest, ShortSequenceIsRefusedBeforeAnythingChanges) {
  // One byte short throws before any command is sent or any value is stored.
  std::vector<std::uint8_t> bytes(PRESET_IMAGE_SIZE - 1, 0x11);
  EXPECT_THROW(model.LoadPreset(bytes), std::out_of_range);
  EXPECT_TRUE(main.sent.empty());
  EXPECT_EQ(model.Params, DefaultParameterBlock());
}

TEST_F(LoadPresetTest, SerializePresetIsMagicAndImage) {
  model.Params = SampleBlock();
  // 16 magic bytes plus the image make 1276 bytes.
  const auto bytes = model.SerializePreset();
  ASSERT_EQ(bytes.size(), 1276u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "****ZUVOR013****");
  const auto image = SerializePresetImage(model.Params);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin() + 16));
}

class TransferTest : public LoadPresetTest {
 protected:
  // The dump of a block split into blocks 0..25 as reply payloads.
  static std::vector<std::vector<std::uint8_t>> Blocks(std::span<const std::uint8_t> data) {
    // Each reply payload is the block number followed by up to 50 data bytes, so a 1276-byte dump
    // makes 26 blocks, the last holding 26 bytes.
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t n = 0; n * 50 < data.size(); ++n) {
      std::vector<std::uint8_t> p{static_cast<std::uint8_t>(n)};
      auto part = data.subspan(n * 50, std::min<std::size_t>(50, data.size() - n * 50));
      p.insert(p.end(), part.begin(), part.end());
      out.push_back(p);
    }
    return out;
  }
};

TEST_F(TransferTest, ParameterDumpReplacesParamsAtLastBlock) {
  ParameterBlock sample = SampleBlock();
  // The dump's bytes 0-1 are not applied: Params keeps its own Reserved of 0x4321. Bytes past the
  // image, such as MemoryMode and EqBypass, are taken from the dump. The first 25 blocks are only
  // buffered.
  auto dump = sample.ToBytes();  // the dump is the block with the image packing
  const auto image = SerializePresetImage(sample);
  std::copy(image.begin(), image.end(), dump.begin() + 2);
  model.Params.Reserved = 0x4321;
  const auto blocks = Blocks(dump);
  ASSERT_EQ(blocks.size(), 26u);
  for (std::size_t n = 0; n < 25; ++n) EXPECT_EQ(model.ReceiveParameterBlock(blocks[n]), BlockResult::Stored);
  EXPECT_EQ(model.Params.Inputs[3].Gain, 0);  // nothing parsed yet
  EXPECT_EQ(model.ReceiveParameterBlock(blocks[25]), BlockResult::Complete);
  sample.Reserved = 0x4321;
  EXPECT_EQ(model.Params, sample);
  EXPECT_TRUE(main.sent.empty());
}

TEST_F(TransferTest, LateBlockUsesOldBytesOfMissingBlock) {
  ParameterBlock first = SampleBlock();
  auto dump1 = first.ToBytes();
  auto image1 = SerializePresetImage(first);
  std::copy(image1.begin(), image1.end(), dump1.begin() + 2);
  // ChunkBuffer lasts across transfers, so a block that never arrives leaves the previous
  // transfer's bytes in its place.
  for (const auto& b : Blocks(dump1)) model.ReceiveParameterBlock(b);
  // A second transfer whose block 5 never arrives keeps the first transfer's bytes there.
  ParameterBlock second = DefaultParameterBlock();
  auto dump2 = second.ToBytes();
  auto image2 = SerializePresetImage(second);
  std::copy(image2.begin(), image2.end(), dump2.begin() + 2);
  auto blocks = Blocks(dump2);
  for (std::size_t n = 0; n < 26; ++n)
    if (n != 5) model.ReceiveParameterBlock(blocks[n]);
  // Output 5's delay is at block 1054, dump byte 1056, which is block 21. That block arrived, so
  // the second transfer's value of 0 is used.
  EXPECT_EQ(model.Params.Inputs[3].Gain, 333);  // block offset 258 lies in block 5
  EXPECT_EQ(model.Params.Outputs[5].Delay, 0);
}

TEST_F(TransferTest, OutOfRangeBlocksAreIgnored) {
  const auto before = model.ChunkBuffer;
  // Valid block numbers are 0-25, and a payload is at most one number byte plus 50 data bytes.
  // Preset slots run from 1 to 21, so 0 and 22 are refused.
  std::vector<std::uint8_t> tooHigh{26, 1, 2, 3};
  std::vector<std::uint8_t> huge{255, 1};
  std::vector<std::uint8_t> tooLong(52, 0xEE);
  tooLong[0] = 25;
  EXPECT_EQ(model.ReceiveParameterBlock(tooHigh), BlockResult::Ignored);
  EXPECT_EQ(model.ReceiveParameterBlock(huge), BlockResult::Ignored);
  EXPECT_EQ(model.ReceiveParameterBlock(tooLong), BlockResult::Ignored);
  EXPECT_EQ(model.ReceivePresetBlock(1, tooLong), BlockResult::Ignored);
  EXPECT_EQ(model.ReceivePresetBlock(22, std::vector<std::uint8_t>{25}), BlockResult::Ignored);
  EXPECT_EQ(model.ReceivePresetBlock(0, std::vector<std::uint8_t>{25}), BlockResult::Ignored);
  EXPECT_EQ(model.ChunkBuffer, before);
  EXPECT_EQ(model.Params, DefaultParameterBlock());
  // An empty payload has no block-number byte, so it throws rather than being ignored.
  EXPECT_THROW(model.ReceiveParameterBlock({}), std::out_of_range);
  EXPECT_THROW(model.ReceivePresetBlock(1, {}), std::out_of_range);
}

TEST_F(TransferTest, PresetMemoryIsKeptUnparsed) {
  std::vector<std::uint8_t> memory(1300);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 3);
  memory[0] = 0xFF;
  // Preset memory goes unparsed into PresetImages[slot - 1]. Byte 0 holds the slot number and the
  // data follows, while Params stays untouched.
  for (const auto& b : Blocks(memory)) model.ReceivePresetBlock(7, b);
  const auto& rec = model.PresetImages[6];
  EXPECT_EQ(rec[0], 7);
  EXPECT_TRUE(std::equal(rec.begin() + 1, rec.end(), memory.begin()));
  EXPECT_EQ(model.Params, DefaultParameterBlock());
}

TEST_F(TransferTest, UnitInfoTakesAtMost19Bytes) {
  std::vector<std::uint8_t> longer(25, 0xAB), shorter(4, 0x01);
  // Copies at most 19 bytes. A shorter input overwrites only its own length and leaves the rest as
  // it was.
  model.SetUnitInfo(longer);
  EXPECT_EQ(model.UnitInfo[18], 0xAB);
  model.SetUnitInfo(shorter);
  EXPECT_EQ(model.UnitInfo[3], 0x01);
  EXPECT_EQ(model.UnitInfo[4], 0xAB);
}

TEST(FileNames, ExtensionRulesWorkOnLastComponentOnly) {
  // Only an extension on the last path component counts, and it is matched case-insensitively and
  // rewritten in lower case. A name that is only ".unt", or a different final extension, gets the
  // extension appended.
  const std::pair<const char*, const char*> unt[] = {
      {"/home/u/show.UNT", "/home/u/show.unt"},
      {"/home/u/show.unt", "/home/u/show.unt"},
      {"/home/u/show.Unt", "/home/u/show.unt"},
      {"/home/u/show", "/home/u/show.unt"},
      {"/home/u/x.unt/show", "/home/u/x.unt/show.unt"},
      {"/home/u/a.untitled/show.UNT", "/home/u/a.untitled/show.unt"},
      {"/home/u/show.unt.bak", "/home/u/show.unt.bak.unt"},
      {"show", "show.unt"},
      {"/home/u/.unt", "/home/u/.unt.unt"},
  };
  for (const auto& [in, out] : unt) EXPECT_EQ(ApplyFileExtension(in, "unt"), out) << in;
  EXPECT_EQ(ApplyFileExtension("/data/a.prset/live.PRS", "prs"), "/data/a.prset/live.prs");
  EXPECT_EQ(ApplyFileExtension("/data/a.prs/live", "prs"), "/data/a.prs/live.prs");
  EXPECT_EQ(ApplyFileExtension("/data/live.prs", "prs"), "/data/live.prs");
}

TEST(PresetFileTest, WriteThenReadRoundTrips) {
  TempDir dir;
  const ParameterBlock sample = SampleBlock();
  // The extension is normalised before writing. The file is PRESET_FILE_SIZE bytes ending in CR
  // LF, and ReadPresetFile hands back everything after the 16-byte magic, 1262 bytes.
  auto r = SavePresetFile(dir / "Stage.PRS", sample);
  ASSERT_TRUE(r.ok()) << r.systemMessage;
  EXPECT_EQ(r.path, dir / "Stage.prs");
  const auto bytes = ReadBytes(r.path);
  ASSERT_EQ(bytes.size(), PRESET_FILE_SIZE);
  EXPECT_EQ(bytes[1276], 0x0D);
  EXPECT_EQ(bytes[1277], 0x0A);
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(ReadPresetFile(r.path, image).ok());
  ASSERT_EQ(image.size(), 1262u);
  FakeMainWindow main;
  LUnitControl model(main);
  model.LoadPreset(image);
  EXPECT_EQ(model.Params.Inputs, sample.Inputs);
  EXPECT_EQ(model.Params.OutputGroup, sample.OutputGroup);
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PresetFileTest, WrongSizeOrMagicIsRefused) {
  const auto good = BuildPresetFile(DefaultParameterBlock());
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(ParsePresetFile(good, image).ok());
  std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longer(good.size() + 1, 0);
  std::copy(good.begin(), good.end(), longer.begin());
  auto badMagic = good;
  badMagic[4] = 'z';
  // The size must match exactly and the magic must agree. On any refusal the output image is left
  // empty.
  for (const auto* bad : {&shorter, &longer, &badMagic}) {
    auto r = ParsePresetFile(*bad, image);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
    EXPECT_TRUE(image.empty());
  }
  TempDir dir;
  auto r = ReadPresetFile(dir / "missing.prs", image);
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
  EXPECT_FALSE(r.systemMessage.empty());
  // A folder passed as the path is reported with the same key.
  r = ReadPresetFile(dir.path().string(), image);  // a folder
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
}

// A write that fails half-way (here: the file-size limit stops it after 100 bytes) leaves the
// previous file whole and no temporary file behind.
TEST(PresetFileTest, FailedWriteKeepsThePreviousFile) {
  // SIGXFSZ is ignored so the oversized write fails with an error instead of ending the process.
  // Both the limit and the handler are restored straight after the save, before any assertion can
  // leave the test early.
  TempDir dir;
  const std::string path = dir / "keep.prs";
  ASSERT_TRUE(SavePresetFile(path, DefaultParameterBlock()).ok());
  const auto before = ReadBytes(path);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 100;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto r = SavePresetFile(path, SampleBlock());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.status, FileStatus::Failed);
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
  EXPECT_FALSE(r.systemMessage.empty());
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A path inside folders that do not exist fails, and no folders are created.
  auto missing = SavePresetFile(dir / "no/such/folder/x", DefaultParameterBlock());
  EXPECT_EQ(missing.status, FileStatus::Failed);
  EXPECT_EQ(missing.messageKey, "SID_INFO_ERROR_FILE");
  EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(PresetFileTest, OverwriteKeepsFileMode) {
  TempDir dir;
  const std::string path = dir / "mode.prs";
  // The save after chmod must keep mode 0640 on the replaced file.
  ASSERT_TRUE(SavePresetFile(path, DefaultParameterBlock()).ok());
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(SavePresetFile(path, SampleBlock()).ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(UnitFileTest, EmptyUnitIsMagicInfoAndFilledRecords) {
  FakeMainWindow main;
  LUnitControl model(main);
  // File layout: 16 magic bytes, 19 unit-info bytes at 16-34, then 21 records of 1274 bytes from
  // offset 35. Each record is 1272 bytes plus CR LF, and a free slot's record is filled with 0x64.
  model.UnitInfo.fill(0x5A);
  const auto file = model.BuildUnitFileImage();
  ASSERT_EQ(file.size(), UNIT_FILE_SIZE);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "****ZUVOR013****");
  EXPECT_EQ(file[34], 0x5A);
  for (int p = 0; p < 21; ++p) {
    const std::size_t off = 35 + 1274 * p;
    EXPECT_TRUE(std::all_of(file.begin() + off, file.begin() + off + 1272, [](auto b) { return b == 0x64; }));
    EXPECT_EQ(file[off + 1272], 0x0D);
    EXPECT_EQ(file[off + 1273], 0x0A);
  }
}

TEST(UnitFileTest, SaveWritesUsedMemoriesAndReadsBack) {
  TempDir dir;
  FakeMainWindow main;
  LUnitControl model(main);
  model.UnitInfo[0] = 0x11;
  // Only slot 1 has flag 0xFF, so only its record comes from PresetImages. Slot 0 stays 0x64
  // filler, and image 22 is zero because the file holds 21 records.
  std::vector<std::uint8_t> flags(21, 0);
  flags[1] = 0xFF;
  model.SetPresetSlotFlags(flags);
  auto& rec = model.PresetImages[1];
  rec[0] = 2;
  for (std::size_t i = 1; i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>(i);
  rec[1] = 0xFF;
  main.savePath = dir / "Venue.Unt";
  auto r = model.SaveUnitFile();
  ASSERT_TRUE(r.ok()) << r.systemMessage;
  EXPECT_EQ(r.path, dir / "Venue.unt");
  UnitFileContents contents;
  ASSERT_TRUE(ReadUnitFile(r.path, contents).ok());
  EXPECT_EQ(contents.UnitInfo[0], 0x11);
  EXPECT_EQ(contents.ImageCount, 21u);
  const auto& image2 = contents.SlotImages[1];
  EXPECT_EQ(image2[0], 2);
  EXPECT_EQ(image2[1], 0xFF);
  EXPECT_EQ(image2[1271], rec[1271]);
  EXPECT_EQ(contents.SlotImages[0][1], 0x64);
  EXPECT_EQ(contents.SlotImages[21][0], 0);  // image 22 is not in the file
}

TEST(UnitFileTest, CancelledDialogWritesNothing) {
  FakeMainWindow main;
  LUnitControl model(main);
  // With no savePath the dialog returns nothing and the result is Cancelled after exactly one
  // dialog run.
  auto r = model.SaveUnitFile();
  EXPECT_EQ(r.status, FileStatus::Cancelled);
  EXPECT_EQ(main.saveDialogRuns, 1);
}

TEST(UnitFileTest, SizeAndMagicChecks) {
  FakeMainWindow main;
  LUnitControl model(main);
  auto file = model.BuildUnitFileImage();
  UnitFileContents contents;
  std::span<const std::uint8_t> all(file);
  // At UNIT_FILE_MIN_SIZE the last record holds only 1232 bytes, and the missing bytes read as
  // zero. One byte less is refused with the download key.
  EXPECT_TRUE(ParseUnitFile(all.first(UNIT_FILE_MIN_SIZE), contents).ok());
  EXPECT_EQ(contents.SlotImages[20][1231], 0x64);  // the last record is cut short ...
  EXPECT_EQ(contents.SlotImages[20][1232], 0x00);  // ... and the missing bytes are zero
  auto r = ParseUnitFile(all.first(UNIT_FILE_MIN_SIZE - 1), contents);
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_DOWNLAOD");
  file[0] = '#';
  EXPECT_EQ(ParseUnitFile(file, contents).messageKey, "SID_INFO_ERROR_DOWNLAOD");
  // A longer file fills at most 22 images.
  file[0] = '*';
  // Five extra records are appended, but at most 22 images are kept.
  file.resize(UNIT_FILE_SIZE + 5 * 1274, 0x77);
  ASSERT_TRUE(ParseUnitFile(file, contents).ok());
  EXPECT_EQ(contents.ImageCount, 22u);
  EXPECT_EQ(contents.SlotImages[21][0], 0x77);
}

TEST(UnitFileTest, UnwritableTargetIsReported) {
  TempDir dir;
  FakeMainWindow main;
  LUnitControl model(main);
  // The extension is added even when the save fails, and the path reported is the one that was
  // tried.
  main.savePath = dir / "missing-folder/venue";
  auto r = model.SaveUnitFile();
  EXPECT_EQ(r.status, FileStatus::Failed);
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
  EXPECT_FALSE(r.systemMessage.empty());
  EXPECT_EQ(r.path, dir / "missing-folder/venue.unt");
}

TEST(PresetFileTest, OversizedFileIsRefusedWithoutReadingItAll) {
  TempDir dir;
  const std::string path = dir / "big.prs";
  // A 1 MiB file with a correct magic is refused as a preset file because its size is wrong. The
  // same file is accepted as a unit file, which is cut at 22 images.
  std::vector<std::uint8_t> big(1 << 20, 0);
  std::copy(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end(), big.begin());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  std::vector<std::uint8_t> image;
  auto r = ReadPresetFile(path, image);
  EXPECT_EQ(r.messageKey, "SID_INFO_ERROR_FILE");
  EXPECT_TRUE(image.empty());
  UnitFileContents contents;
  EXPECT_TRUE(ReadUnitFile(path, contents).ok());  // long unit files are cut, not refused
  EXPECT_EQ(contents.ImageCount, 22u);
}
