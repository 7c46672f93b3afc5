// Parameter model: getters, linked store-and-send setters, the update guard, copy and lists.
#include <gtest/gtest.h>

#include "FakeMainWindow.h"
#include "protocol/LUnitControl.h"

using namespace kova::protocol;
using kova::protocol::testing::FakeMainWindow;

namespace {

// main is declared before model because members are built in declaration order, and model's
// initialiser takes main by reference.
class ModelTest : public ::testing::Test {
 protected:
  FakeMainWindow main;
  LUnitControl model{main};

  // Returns an empty string when nothing was sent, so a comparison fails cleanly instead of
  // calling back() on an empty vector.
  std::string LastHex() const { return main.sent.empty() ? "" : main.sent.back().Hex(); }
};

}  // namespace

// Channels 0-7 are inputs, 8-15 are outputs, and CHANNEL_EFFECT is separate; it goes on the wire
// as 0x12. Each channel's default link mask holds only its own bit, counted within its kind:
// output 10 is output 2, so its mask is 0x0004. Word2 packs its first field in the low half.
TEST_F(ModelTest, StartsWithDefaults) {
  EXPECT_EQ(model.Params, DefaultParameterBlock());
  EXPECT_EQ(model.GetGain(8), 280);
  EXPECT_EQ(model.GetGain(CHANNEL_EFFECT), 280);
  EXPECT_EQ(model.GetLinkMask(3), 0x0008);
  EXPECT_EQ(model.GetLinkMask(10), 0x0004);
  EXPECT_EQ(model.GetMatrix(9), 0x0002);
  EXPECT_EQ(model.GetEffectVolume(), 55);
  EXPECT_EQ(model.GetMemoryMode(), 1);
  EXPECT_EQ(model.GetCompressor(CHANNEL_EFFECT).Word2(), 199u | (220u << 16));
  EXPECT_EQ(model.GetCutFilters(4)[1].Frequency, 300);
  EXPECT_EQ(model.GetPeqBand(12, 6).Frequency, 270);
  EXPECT_FALSE(model.IsPeqBandBypassed(0, 0));
  EXPECT_EQ(std::string(model.GetChannelName(CHANNEL_EFFECT).begin(), model.GetChannelName(CHANNEL_EFFECT).end()),
            std::string("Aux\0\0\0\0\0", 8));
  EXPECT_TRUE(main.sent.empty());
}

// Mask 0x0007 on input 0 stores into inputs 0-2, but only one command goes out, for channel 0: 300
// is 0x012C, giving payload 00 2C 01.
TEST_F(ModelTest, LinkedSetterStoresIntoLinkedChannelsAndSendsOnce) {
  model.Params.Inputs[0].LinkMask = 0x0007;
  model.SetGain(0, 300);
  EXPECT_EQ(model.GetGain(0), 300);
  EXPECT_EQ(model.GetGain(1), 300);
  EXPECT_EQ(model.GetGain(2), 300);
  EXPECT_EQ(model.GetGain(3), 0);
  ASSERT_EQ(main.sent.size(), 1u);
  EXPECT_EQ(LastHex(), "10 02 00 01 04 34 00 2C 01 10 03 1D");
  EXPECT_FALSE(main.sent[0].noMerge);
  EXPECT_TRUE(main.sent[0].framed);
}

TEST_F(ModelTest, OutputLinksUseOutputBitsAndEffectIsNotLinked) {
  // Output link bits count outputs from 0. Mask 0x0081 on output 1 (channel 9) reaches channels 8
  // and 15, and channel 9 itself although bit 1 is clear.
  model.Params.Outputs[1].LinkMask = 0x0081;  // output 2 edits outputs 1 and 8 (and itself)
  model.SetDelay(9, 480);
  EXPECT_EQ(model.GetDelay(8), 480);
  EXPECT_EQ(model.GetDelay(9), 480);
  EXPECT_EQ(model.GetDelay(15), 480);
  EXPECT_EQ(model.GetDelay(10), 0);
  // The effect channel has no link mask, so its gain never reaches the outputs.
  model.SetGain(CHANNEL_EFFECT, 100);
  EXPECT_EQ(model.GetGain(CHANNEL_EFFECT), 100);
  EXPECT_EQ(model.GetGain(8), 280);
}

// A channel whose mask lacks its own bit (a member of another channel's group holds 0) still
// takes its own edit, as the processor does.
TEST_F(ModelTest, EditOnChannelWithoutOwnBitStillStoresIntoIt) {
  model.Params.Inputs[1].LinkMask = 0;
  model.SetGain(1, 250);
  EXPECT_EQ(model.GetGain(1), 250);
  EXPECT_EQ(model.GetGain(0), 0);
  // Output 2 (channel 10) with mask 0x0010 also reaches output 4, which is channel 12.
  model.Params.Outputs[2].LinkMask = 0x0010;
  model.SetPolarity(10, 1);
  EXPECT_TRUE(model.GetPolarity(10));
  EXPECT_TRUE(model.GetPolarity(12));
  EXPECT_EQ(main.sent.size(), 2u);
}

// With the guard set, values are still stored and nothing is sent. Of these setters only the PEQ
// band reports a curve change, so dirty holds just channel 3.
TEST_F(ModelTest, UpdateGuardStoresWithoutSending) {
  main.updating = true;
  model.SetGain(3, 123);
  model.SetPeqBand(3, 1, 100u | (80u << 16), 30, 1);
  model.SetPreamp(2, 5);
  model.SetPhantomPower(2, 1);
  model.SetChannelName(2, std::vector<std::uint8_t>{'V', 'o', 'x'});
  EXPECT_TRUE(main.sent.empty());
  EXPECT_EQ(model.GetGain(3), 123);
  EXPECT_EQ(model.GetPeqBand(3, 1).Frequency, 80);
  EXPECT_EQ(model.GetPreamp(2), 5);
  EXPECT_EQ(main.dirty, std::vector<int>{3});  // the curve is marked even so
}

TEST_F(ModelTest, SetterCommandsAndMergeFlags) {
  struct Case {
    const char* what;
    std::function<void(LUnitControl&)> edit;
    const char* payload;
    int code;
    bool noMerge;
  };
  // The setters pack their words in different ways. A high or low pass writes the 16-bit frequency
  // from the high half, then the slope's low byte. A sub control sends both halves' low bytes,
  // then its 16-bit mask. A PEQ sends both halves of its first word, then two bytes of the second
  // word, then the flag. Polarity 9 goes out as 01, and the automix slope keeps only 0x02.
  const Case cases[] = {
      {"compressor", [](auto& m) { m.SetCompressor(9, 3u | (9u << 16), 5u | (7u << 16)); }, "09 03 00 09 00 05 00 07 00",
       CMD_COMP, false},
      {"gate", [](auto& m) { m.SetGate(1, 4u | (5u << 16), 6); }, "01 04 00 05 00 06 00", CMD_GATE, false},
      {"feedback", [](auto& m) { m.SetFeedbackLevel(2, 3); }, "02 03", CMD_FEEDBACK_LEVEL, false},
      {"polarity", [](auto& m) { m.SetPolarity(3, 9); }, "03 01", CMD_POLARITY, false},
      {"high pass", [](auto& m) { m.SetHighPass(4, 3u | (300u << 16), 0); }, "04 2C 01 03", CMD_HIGH_PASS, false},
      {"low pass", [](auto& m) { m.SetLowPass(4, 0, 8u | (200u << 16)); }, "04 C8 00 08", CMD_LOW_PASS, false},
      {"input delay", [](auto& m) { m.SetDelay(1, 16); }, "01 10 00", CMD_DELAY, false},
      {"delay unit", [](auto& m) { m.SetDelayUnit(2); }, "02", CMD_DELAY_UNIT, false},
      {"matrix", [](auto& m) { m.SetMatrix(8, 0x0103); }, "08 03 01", CMD_MATRIX, false},
      {"link mask low byte only", [](auto& m) { m.SetLinkMask(0, 0x0083); }, "00 83", CMD_LINK, true},
      {"sub control", [](auto& m) { m.SetSubControl(1, 90u | (1u << 16), 0x00F0); }, "01 5A 01 F0 00",
       CMD_DSP_SUB_CTRL, false},
      {"effect", [](auto& m) { m.SetEffect(1, 77); }, "01 4D", CMD_EFFECT, false},
      {"automix", [](auto& m) { m.SetAutomix(1u | (2u << 16), 3u | (4u << 16), 1); }, "12 01 00 02 00 03 00 04 00 01 00",
       CMD_MIX_GATE, false},
      {"camera", [](auto& m) { m.SetCameraTracking(1u | (2u << 16), 3u | (4u << 16), 0); },
       "13 01 00 02 00 03 00 04 00 00 00", CMD_MIX_GATE, false},
      {"automix slope", [](auto& m) { m.SetAutomixSlope(0x0102); }, "02", CMD_AUTOMIX_SLOPE, false},
      {"default camera", [](auto& m) { m.SetDefaultCamera(5); }, "05", CMD_DEFAULT_CAMERA, false},
      {"mute", [](auto& m) { m.SetMute(CHANNEL_EFFECT, 1); }, "12 01", CMD_MUTE, false},
      {"channel name padded", [](auto& m) { m.SetChannelName(9, std::vector<std::uint8_t>{'M', 'o', 'n'}); },
       "09 4D 6F 6E 00 00 00 00 00", CMD_CHANNEL_NAME, true},
      {"phantom", [](auto& m) { m.SetPhantomPower(6, 1); }, "06 01", CMD_PHANTOM, false},
      {"preamp", [](auto& m) { m.SetPreamp(6, 21); }, "06 15", CMD_PREAMP, false},
      {"peq", [](auto& m) { m.SetPeqBand(8, 6, 130u | (270u << 16), 25u | (1u << 8), 1); }, "08 06 82 00 0E 01 19 01 01",
       CMD_PEQ, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    main.sent.clear();
    c.edit(model);
    ASSERT_EQ(main.sent.size(), 1u);
    const auto& s = main.sent[0];
    // The ID comes from GetDeviceId, which the recording window answers with its default of 1.
    EXPECT_EQ(s.command.GetId(), 1);
    EXPECT_EQ(s.command.GetCode(), c.code);
    EXPECT_EQ(ToHex(s.command.GetPayload()), c.payload);
    EXPECT_EQ(s.noMerge, c.noMerge);
  }
}

TEST_F(ModelTest, CommandsAreAddressedToTheCurrentDeviceId) {
  main.deviceId = 250;
  model.SetGain(0, 1);
  EXPECT_EQ(main.sent.back().command.GetId(), 250);
}

// The input delay only produces a command; Params compares equal to the defaults afterwards.
TEST_F(ModelTest, InputDelayIsSentButNotStored) {
  model.SetDelay(2, 480);
  EXPECT_EQ(model.GetDelay(2), 0);
  EXPECT_EQ(main.sent.size(), 1u);
  EXPECT_EQ(model.Params, DefaultParameterBlock());
}

// Input 0 has flag word 0x0001. Setting band 2's flag adds bit 2, giving 0x0005, and that whole
// word then replaces linked input 1's 0x0010. The band's first word fills the first two PeqBand
// fields, low half first; the second word gives 30 and 1. Output channel 13 uses
// OutputPeqBypass[5], and band 6 is bit 0x0040.
TEST_F(ModelTest, PeqBandCopiesWholeFlagWordToLinkedChannels) {
  model.Params.Inputs[0].LinkMask = 0x0003;
  model.Params.InputPeqBypass[0] = 0x0001;
  model.Params.InputPeqBypass[1] = 0x0010;
  model.SetPeqBand(0, 2, 100u | (150u << 16), 30u | (1u << 8), 1);
  EXPECT_EQ(model.Params.InputPeqBypass[0], 0x0005);
  EXPECT_EQ(model.Params.InputPeqBypass[1], 0x0005);
  EXPECT_EQ(model.GetPeqBand(1, 2), (PeqBand{100, 150, 30, 1}));
  EXPECT_TRUE(model.IsPeqBandBypassed(1, 2));
  EXPECT_FALSE(model.IsPeqBandBypassed(1, 4));
  model.SetPeqBand(CHANNEL_EFFECT, 4, 0, 0, 1);
  EXPECT_EQ(model.Params.EffectPeqBypass, 0x0010);
  model.SetPeqBand(CHANNEL_EFFECT, 4, 0, 0, 0);
  EXPECT_EQ(model.Params.EffectPeqBypass, 0);
  model.SetPeqBand(13, 6, 0, 0, 1);
  EXPECT_EQ(model.Params.OutputPeqBypass[5], 0x0040);
  EXPECT_EQ(main.dirty, (std::vector<int>{0, CHANNEL_EFFECT, CHANNEL_EFFECT, 13}));
}

// Channel 16 is outside every kind, and inputs have only bands 0-4. These setters still send and
// still mark the curve. The gain setter marks nothing, and the getters return 0 or an empty
// PeqBand.
TEST_F(ModelTest, OutOfRangeChannelOrBandStoresNothingButStillSendsAndMarks) {
  const ParameterBlock before = model.Params;
  model.SetPeqBand(16, 0, 1, 1, 1);
  model.SetPeqBand(0, 5, 1, 1, 1);  // inputs have bands 0-4
  model.SetGain(17, 5);
  EXPECT_EQ(model.Params, before);
  EXPECT_EQ(main.sent.size(), 3u);
  EXPECT_EQ(main.dirty, (std::vector<int>{16, 0}));
  EXPECT_EQ(model.GetGain(17), 0);
  EXPECT_EQ(model.GetPeqBand(0, 5), PeqBand{});
}

TEST_F(ModelTest, CutFiltersStoreTheirOwnRecordAndMarkCurve) {
  // Mask 0x0060 links inputs 5 and 6. A high pass stores only record [0] and ignores its second
  // argument; a low pass stores only [1]. Each marks the curve only for the channel that was
  // edited.
  model.Params.Inputs[5].LinkMask = 0x0060;
  model.SetHighPass(5, 4u | (20u << 16), 9u | (99u << 16));
  EXPECT_EQ(model.GetCutFilters(6)[0], (CutFilter{4, 20}));
  EXPECT_EQ(model.GetCutFilters(6)[1], (CutFilter{0, 300}));
  model.SetLowPass(5, 9u | (99u << 16), 2u | (250u << 16));
  EXPECT_EQ(model.GetCutFilters(5)[1], (CutFilter{2, 250}));
  EXPECT_EQ(model.GetCutFilters(5)[0], (CutFilter{4, 20}));
  EXPECT_EQ(main.dirty, (std::vector<int>{5, 5}));
}

// The new effect matrix is ANDed into both masks: 0x0007 & 0x0005 = 0x0005 and 0x0003 & 0x0005 =
// 0x0001.
TEST_F(ModelTest, EffectMatrixNarrowsAutomixAndCameraMasks) {
  model.Params.Effect.Automix.ChannelMask = 0x0007;
  model.Params.Effect.Camera.ChannelMask = 0x0003;
  model.SetMatrix(CHANNEL_EFFECT, 0x0005);
  EXPECT_EQ(model.GetMatrix(CHANNEL_EFFECT), 0x05);
  EXPECT_EQ(model.GetAutomix().ChannelMask, 0x0005);
  EXPECT_EQ(model.GetCameraTracking().ChannelMask, 0x0001);
  EXPECT_EQ(LastHex(), "10 02 00 01 04 3A 12 05 00 10 03 29");
}

// Preamp 0 clears phantom power on input 0 and linked input 1, leaves unlinked input 2 alone, and
// sends the phantom-off command last.
TEST_F(ModelTest, PreampZeroClearsPhantomOfLinkedInputs) {
  model.Params.Inputs[0].LinkMask = 0x0003;
  model.Params.Inputs[0].PhantomPower = 1;
  model.Params.Inputs[1].PhantomPower = 1;
  model.Params.Inputs[2].PhantomPower = 1;
  model.SetPreamp(0, 20);
  EXPECT_TRUE(model.GetPhantomPower(0));
  EXPECT_TRUE(model.GetPhantomPower(1));
  model.SetPreamp(0, 0);
  EXPECT_FALSE(model.GetPhantomPower(0));
  EXPECT_FALSE(model.GetPhantomPower(1));
  EXPECT_TRUE(model.GetPhantomPower(2));
  EXPECT_EQ(ToHex(main.sent.back().command.GetPayload()), "00 00");
  model.SetPhantomPower(0, 1);
  EXPECT_TRUE(model.GetPhantomPower(1));
  EXPECT_EQ(ToHex(main.sent.back().command.GetPayload()), "00 01");
}

// Channel 8 is bit 0 of OutputMutes. Output 1 keeps its default own-bit mask, so unmuting 9 leaves
// 8 muted. The effect mute stores the raw value 2, and IsMuted treats it as muted.
TEST_F(ModelTest, MuteSetsAndClearsBitsOfLinkedChannels) {
  model.Params.Outputs[0].LinkMask = 0x0003;
  model.SetMute(8, 1);
  EXPECT_TRUE(model.IsMuted(8));
  EXPECT_TRUE(model.IsMuted(9));
  EXPECT_EQ(model.Params.OutputMutes, 0x0003);
  EXPECT_EQ(model.Params.InputMutes, 0);
  model.SetMute(9, 0);
  EXPECT_TRUE(model.IsMuted(8));
  EXPECT_FALSE(model.IsMuted(9));
  model.SetMute(CHANNEL_EFFECT, 2);
  EXPECT_EQ(model.Params.EffectMute, 2);
  EXPECT_TRUE(model.IsMuted(CHANNEL_EFFECT));
}

// Despite mask 0x00FF, the name goes only to input 0, all 8 bytes including those after a zero.
// Input 1 keeps its default "In2". The link mask is stored in full as 0x0083 even though only the
// low byte is sent.
TEST_F(ModelTest, NameAndLinkAreNotPropagated) {
  model.Params.Inputs[0].LinkMask = 0x00FF;
  const std::uint8_t name[8] = {'K', 'i', 'c', 'k', 0, 'x', 0, 0};
  model.SetChannelName(0, name);
  EXPECT_EQ(model.GetChannelName(0), (ChannelName{'K', 'i', 'c', 'k', 0, 'x', 0, 0}));
  EXPECT_EQ(model.GetChannelName(1)[2], '2');
  model.SetLinkMask(0, 0x0083);
  EXPECT_EQ(model.GetLinkMask(0), 0x0083);
  EXPECT_EQ(model.GetLinkMask(1), 0x0002);
}

// EQ bypass masks are held per kind: setting channel 3 is read back through channel 0, and setting
// channel 12 through channel 8. ResetToDefaults then restores the whole block.
TEST_F(ModelTest, StoreOnlyOperationsSendNothing) {
  model.SetEcho(1u | (2u << 16), 3u | (4u << 16));
  model.SetReverb(EchoParams{}.Word1(), 9u << 16);
  model.SetEqBypassMask(3, 0x0008);
  model.SetEqBypassMask(CHANNEL_EFFECT, 1);
  model.SetEqBypassMask(12, 0x0010);
  model.SetMemoryMode(2);
  const std::uint8_t name[14] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'};
  model.SetPresetName(name);
  EXPECT_TRUE(main.sent.empty());
  EXPECT_EQ(model.GetEcho(), (EchoParams{1, 2, 3, 4}));
  EXPECT_EQ(model.GetReverb().Gain, 9);
  EXPECT_EQ(model.GetEqBypassMask(0), 0x0008);
  EXPECT_EQ(model.GetEqBypassMask(CHANNEL_EFFECT), 1);
  EXPECT_EQ(model.GetEqBypassMask(8), 0x0010);
  EXPECT_EQ(model.GetMemoryMode(), 2);
  EXPECT_EQ(model.GetPresetName()[13], 'N');
  model.ResetToDefaults();
  EXPECT_EQ(model.Params, DefaultParameterBlock());
}

// Preset slot flags need 21 bytes, a preset name 14, and a name reply 15. Each shorter input
// throws before anything is stored or shown.
TEST_F(ModelTest, ShortByteSequencesAreRefusedWithoutChange) {
  const std::vector<std::uint8_t> twenty(20, 0xFF), thirteen(13, 'x'), fourteen(14, 'y');
  EXPECT_THROW(model.SetPresetSlotFlags(twenty), std::out_of_range);
  EXPECT_EQ(model.IsPresetSlotUsed(0), 0);
  EXPECT_THROW(model.SetPresetName(thirteen), std::out_of_range);
  EXPECT_EQ(model.GetPresetName()[0], 'D');
  EXPECT_THROW(model.ShowPresetName(1, fourteen), std::out_of_range);
  EXPECT_TRUE(main.recallRows.empty());
}

// Only 0xFF counts as used; 0xFE and 0x01 count as free. Slots run from 0 to 20.
TEST_F(ModelTest, PresetSlotFlagsOnlyFFCountsAsUsed) {
  std::vector<std::uint8_t> flags(21, 0x00);
  flags[0] = 0xFF;
  flags[1] = 0xFE;
  flags[2] = 0xFF;
  flags[3] = 0x01;
  model.SetPresetSlotFlags(flags);
  EXPECT_EQ(model.IsPresetSlotUsed(0), 1);
  EXPECT_EQ(model.IsPresetSlotUsed(1), 0);
  EXPECT_EQ(model.IsPresetSlotUsed(2), 1);
  EXPECT_EQ(model.IsPresetSlotUsed(3), 0);
  model.SetPresetSlotUsed(20);
  EXPECT_EQ(model.IsPresetSlotUsed(20), 1);
  model.SetPresetSlotUsed(21);  // outside the table: ignored
  EXPECT_EQ(model.IsPresetSlotUsed(21), 0);
}

TEST_F(ModelTest, PresetNamesGoToBothLists) {
  // Fills 21 rows, numbered 1-21 in the recall list and 0-20 in the store list.
  model.FillDefaultPresetNames();
  ASSERT_EQ(main.recallRows.size(), 21u);
  EXPECT_EQ(main.recallRows.front(), (std::pair<int, std::string>{1, "Default Preset"}));
  EXPECT_EQ(main.storeRows.front(), (std::pair<int, std::string>{0, "Default Preset"}));
  EXPECT_EQ(main.recallRows.back().first, 21);
  EXPECT_EQ(main.storeRows.back().first, 20);
  main.recallRows.clear();
  main.storeRows.clear();
  // The zero padding of the 14-byte name arrives as spaces: "Vox1" plus 10 spaces.
  std::vector<std::uint8_t> reply = {4, 'V', 'o', 'x', '1'};
  reply.resize(15, 0);
  model.ShowPresetName(5, reply);
  EXPECT_EQ(main.recallRows.at(0), (std::pair<int, std::string>{5, "Vox1          "}));
  EXPECT_EQ(main.storeRows.at(0), (std::pair<int, std::string>{4, "Vox1          "}));
}

// Input 4 leads input 6 through mask 0x0030. The copy brings over the settings, the PEQ flag word
// 0x0015 and the source's mute bit. It clears the destination's EQ bypass bit because the source
// bit is clear, keeps the destination's name "In5" and link mask, and sends nothing.
TEST_F(ModelTest, CopyInputCopiesSettingsAndBitsButNotNameOrLink) {
  auto& src = model.Params.Inputs[1];
  src.Gain = 111;
  src.Preamp = 9;
  src.PeqBands[3].Gain = 7;
  src.LinkMask = 0x0006;
  model.Params.Inputs[4].LinkMask = 0x0030;  // the destination leads input 6
  model.Params.InputPeqBypass[1] = 0x0015;
  model.Params.InputMutes = 0x0002 | 0x0010;  // source muted, destination 4 muted
  model.Params.EqBypass[EQ_BYPASS_INPUTS] = 0x0010;  // destination bypassed, source not
  model.CopyChannel(1, 4);
  const auto& dst = model.Params.Inputs[4];
  EXPECT_EQ(dst.Gain, 111);
  EXPECT_EQ(dst.Preamp, 9);
  EXPECT_EQ(dst.PeqBands[3].Gain, 7);
  EXPECT_EQ(dst.LinkMask, 0x0030);  // its own group stays as it was
  EXPECT_EQ(dst.Name[2], '5');
  EXPECT_EQ(model.Params.InputPeqBypass[4], 0x0015);
  EXPECT_TRUE(model.IsMuted(4));
  EXPECT_EQ(model.Params.EqBypass[EQ_BYPASS_INPUTS], 0);
  EXPECT_TRUE(main.sent.empty());
}

// Channel 8 is Outputs[0] and channel 15 is Outputs[7]. Its mute and EQ bypass bits move from bit
// 0 to bit 7, giving EqBypass 0x0001 | 0x0080. SourceMask, link and name stay the destination's
// own.
TEST_F(ModelTest, CopyOutputKeepsNameSourceMaskAndLink) {
  auto& src = model.Params.Outputs[0];
  src.Delay = 900;
  src.Compressor.Ratio = 15;
  src.SourceMask = 0x0100;
  src.LinkMask = 0x00FF;
  model.Params.OutputMutes = 0x0001;
  model.Params.EqBypass[EQ_BYPASS_OUTPUTS] = 0x0001;
  model.CopyChannel(8, 15);
  const auto& dst = model.Params.Outputs[7];
  EXPECT_EQ(dst.Delay, 900);
  EXPECT_EQ(dst.Compressor.Ratio, 15);
  EXPECT_EQ(dst.SourceMask, 0x0080);
  EXPECT_EQ(dst.LinkMask, 0x0080);
  EXPECT_EQ(dst.Name[3], '8');
  EXPECT_TRUE(model.IsMuted(15));
  EXPECT_EQ(model.Params.EqBypass[EQ_BYPASS_OUTPUTS], 0x0081);
  // Mixed kinds and self-copies change nothing.
  const ParameterBlock before = model.Params;
  model.CopyChannel(0, 8);
  model.CopyChannel(9, 9);
  EXPECT_EQ(model.Params, before);
}
