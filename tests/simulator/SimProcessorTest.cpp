// The simulated processor, frame in and replies out, without a transport.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "protocol/Commands.h"
#include "protocol/PresetImage.h"
#include "simulator/SimProcessor.h"
#include "tests/simulator/Conversations.h"

namespace kova::sim::test {
namespace {

// Sends a frame and expects exactly one reply.
Exchange Direct(SimProcessor& proc) {
  // The lambda holds proc by reference, so the processor must outlive the Exchange. No reply gives
  // an empty frame rather than reading front() of an empty list, and the caller's byte comparisons
  // then fail.
  return [&proc](const Bytes& frame) {
    auto replies = proc.HandleFrame(frame);
    EXPECT_EQ(replies.size(), 1u) << "for " << Hex(frame);
    return replies.empty() ? Bytes{} : replies.front();
  };
}

// Collects every log line the processor emits. Both the sink and Contains take the mutex, so lines
// can be appended and searched from different threads.
struct LogCapture {
  std::mutex mutex;
  std::vector<std::string> lines;
  void Attach(SimProcessor& proc) {
    // The sink captures this, so the capture must stay alive as long as the processor can log
    // through it.
    proc.SetLogSink([this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    });
  }
  // Matches any line holding text as a substring, not whole lines.
  bool Contains(const std::string& text) {
    std::lock_guard lock(mutex);
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(SimProcessor, HandshakeReadsTheFactoryState) {
  SimProcessor proc;
  const Bytes dump = PlayHandshake(Direct(proc));
  // A short dump stops here, as the span below has a fixed extent of PARAMETER_DUMP_SIZE.
  ASSERT_EQ(dump.size(), p::PARAMETER_DUMP_SIZE);
  // The dump reads back into the factory defaults.
  p::ParameterBlock block = p::DefaultParameterBlock();
  block.Inputs[0].Gain = 77;  // something the dump must overwrite
  p::ReadParameterDump(std::span<const std::uint8_t, p::PARAMETER_DUMP_SIZE>(dump.data(), dump.size()), block);
  EXPECT_EQ(block, p::DefaultParameterBlock());
  // Spot bytes of the packed image: the preset name, and the effect bytes widened to words.
  EXPECT_EQ(std::string(dump.begin() + 2, dump.begin() + 16), "Default Preset");
  EXPECT_EQ(Hex(std::span(dump).subspan(2 + 518, 8)), "00 00 00 00 37 00 01 00");
  EXPECT_EQ(Hex(std::span(dump).subspan(2 + 1252, 8)), "64 00 00 00 64 00 00 00");
}

TEST(SimProcessor, ModelTextIsConfigurable) {
  // Options are set with designated initializers; the model reply carries the nine text bytes with
  // no terminator or padding.
  SimProcessor proc({.model = "KOVA V012"});
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(1, p::CMD_GET_MODEL))), Hex(DeviceFrame(1, 19, FromHex("4B 4F 56 41 20 56 30 31 32"))));
}

TEST(SimProcessor, AnswersOnlyItsOwnAddressAndTheBroadcast) {
  SimProcessor proc({.deviceId = 7});
  LogCapture log;
  log.Attach(proc);
  // Device 7 stays silent for device 1 and device 8; both frames count as foreign, and the gain
  // edit for device 8 is not applied.
  EXPECT_TRUE(proc.HandleFrame(HostFrame(1, p::CMD_KEEPALIVE)).empty());
  EXPECT_TRUE(proc.HandleFrame(HostFrame(p::CM_MCS_GAIN(8, 0, 300))).empty());
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 0) << "a foreign frame changes nothing";
  EXPECT_TRUE(log.Contains("addressed to device 1"));
  EXPECT_EQ(proc.Stats().foreignFrames, 2u);

  EXPECT_EQ(Hex(Direct(proc)(HostFrame(7, p::CMD_KEEPALIVE))), Hex(Ack(7)));
  // 255 reaches every device, and the reply carries the processor's own address 7, not 255.
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(255, p::CMD_DISCONNECT))), Hex(DeviceFrame(7, 17)));
}

TEST(SimProcessor, NewDeviceIdTakesEffectAndIsAnsweredFromTheNewId) {
  SimProcessor proc;
  // The editor addresses CMD_SET_ID to the new ID.
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(9, p::CMD_SET_ID, {9}))), Hex(Ack(9)));
  EXPECT_EQ(proc.DeviceId(), 9);
  // After the change the old ID 1 gets no reply.
  EXPECT_TRUE(proc.HandleFrame(HostFrame(1, p::CMD_KEEPALIVE)).empty());
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(9, p::CMD_KEEPALIVE))), Hex(Ack(9)));
  // An ID outside 1..250 is refused (acknowledged, ID kept).
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(9, p::CMD_SET_ID, {0}))), Hex(Ack(9)));
  EXPECT_EQ(proc.DeviceId(), 9);
  // The network address.
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(9, p::CMD_SET_IP, {10, 1, 2, 3}))), Hex(Ack(9)));
  EXPECT_EQ(Hex(Direct(proc)(HostFrame(9, p::CMD_GET_IP))), Hex(DeviceFrame(9, 176, {10, 1, 2, 3})));
}

TEST(SimProcessor, BadFramesAreLoggedAndIgnored) {
  const Bytes good = HostFrame(p::CM_MCS_GAIN(1, 0, 300));
  struct Case {
    const char* what;
    Bytes frame;
  };
  // Flip xors one byte of the good frame; a negative position counts from the end, so -1 is the
  // XOR byte and -2 the end marker.
  const Bytes badXor = Flip(good, -1, 0x55);
  const Bytes badEnd = Flip(good, -2, 0x07);     // 03 becomes 04
  const Bytes badStart = Flip(good, 1, 0x07);    // 02 becomes 05
  const Bytes longLen = Flip(good, 4, 0x0D);     // LEN 4 becomes 9: more than the frame has
  // Each case names the text its log line must hold; the two too-short frames, 6 bytes and 0
  // bytes, share one text.
  const Case cases[] = {
      {"wrong XOR byte", badXor},
      {"10 03", badEnd},
      {"10 02", badStart},
      {"length byte", longLen},
      {"shorter than 9", Bytes(good.begin(), good.begin() + 6)},
      {"shorter than 9", Bytes{}},
  };
  // A fresh processor per case keeps badFrames at exactly this case's one frame, and the final
  // good frame shows that a rejected frame leaves nothing behind that blocks the next one.
  for (const auto& c : cases) {
    SimProcessor proc;
    LogCapture log;
    log.Attach(proc);
    EXPECT_TRUE(proc.HandleFrame(c.frame).empty()) << c.what;
    EXPECT_TRUE(log.Contains(c.what)) << c.what;
    EXPECT_TRUE(log.Contains("RX ")) << "every frame is logged";
    EXPECT_EQ(proc.Stats().badFrames, 1u) << c.what;
    EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 0) << c.what;
    EXPECT_EQ(Hex(Direct(proc)(good)), Hex(Ack())) << "the next good frame is answered";
  }
}

TEST(SimProcessor, UnknownCommandsAndShortPayloadsAreIgnored) {
  SimProcessor proc;
  LogCapture log;
  log.Attach(proc);
  EXPECT_TRUE(proc.HandleFrame(HostFrame(1, 0x77)).empty());
  // The log gives the command in decimal: 0x77 is 119.
  EXPECT_TRUE(log.Contains("unknown command 119"));
  EXPECT_TRUE(proc.HandleFrame(HostFrame(1, p::CMD_GAIN, {0, 1})).empty());  // needs 3 bytes
  // CMD_READ_PARAMETERS without its block byte gets no reply either.
  EXPECT_TRUE(proc.HandleFrame(HostFrame(1, p::CMD_READ_PARAMETERS)).empty());
  EXPECT_TRUE(log.Contains("needs 3 payload bytes, got 2"));
  // None of the ignored frames changed any setting.
  EXPECT_EQ(proc.Parameters(), p::DefaultParameterBlock());
}

// Every settings command is acknowledged and lands in its field.
TEST(SimProcessor, SettingsAreAppliedAndAcknowledged) {
  using Check = std::function<bool(const p::ParameterBlock&)>;
  struct Case {
    const char* what;
    Bytes frame;
    Check check;
  };
  const Bytes name = NameBytes("Vox", 8);
  // Channel numbers: 0–7 are inputs, 8–15 outputs (10 is Outputs[2]), 18 the effect and, for the
  // mix gate, 19 the camera. Flags land as one bit per channel or band: muting input 3 sets 0x08,
  // band 6 of channel 9 sets 0x40 in its PEQ bypass word, and EQ bypass of channel 13 sets bit 5
  // (0x20) of the outputs word. CutFilter lists the cut builders' last two arguments in reverse
  // order.
  const Case cases[] = {
      {"gain", HostFrame(p::CM_MCS_GAIN(1, 10, 123)), [](auto& b) { return b.Outputs[2].Gain == 123; }},
      {"effect gain", HostFrame(p::CM_MCS_GAIN(1, 18, 250)), [](auto& b) { return b.Effect.Gain == 250; }},
      {"mute input", HostFrame(p::CM_MCS_MUTE(1, 3, 1)), [](auto& b) { return b.InputMutes == 0x08; }},
      {"mute effect", HostFrame(p::CM_MCS_MUTE(1, 18, 1)), [](auto& b) { return b.EffectMute == 1; }},
      {"polarity", HostFrame(p::CM_MCS_POLARITY(1, 12, 1)), [](auto& b) { return b.Outputs[4].Polarity == 1; }},
      {"delay", HostFrame(p::CM_MCS_DELAY(1, 15, 0x1234)), [](auto& b) { return b.Outputs[7].Delay == 0x1234; }},
      {"high pass", HostFrame(p::CM_MCS_HIGH_PASS(1, 2, 300, 3)),
       [](auto& b) { return b.Inputs[2].HighPass == p::CutFilter{3, 300}; }},
      {"low pass", HostFrame(p::CM_MCS_LOW_PASS(1, 8, 250, 20)),
       [](auto& b) { return b.Outputs[0].LowPass == p::CutFilter{20, 250}; }},
      {"peq", HostFrame(p::CM_MCS_PEQ(1, 9, 6, p::PeqBand{130, 200, 40, 2}, 1)),
       [](auto& b) { return b.Outputs[1].PeqBands[6] == p::PeqBand{130, 200, 40, 2} && b.OutputPeqBypass[1] == 0x40; }},
      {"effect peq", HostFrame(p::CM_MCS_PEQ(1, 18, 4, p::PeqBand{100, 10, 5, 1}, 1)),
       [](auto& b) { return b.Effect.PeqBands[4] == p::PeqBand{100, 10, 5, 1} && b.EffectPeqBypass == 0x10; }},
      {"compressor", HostFrame(p::CM_MCS_COMP(1, 11, p::CompressorParams{3, 10, 20, 150})),
       [](auto& b) { return b.Outputs[3].Compressor == p::CompressorParams{3, 10, 20, 150}; }},
      {"effect compressor", HostFrame(p::CM_MCS_COMP(1, 18, p::CompressorParams{15, 1, 2, 3})),
       [](auto& b) { return b.Effect.Compressor == p::CompressorParams{15, 1, 2, 3}; }},
      {"gate", HostFrame(p::CM_MCS_GATE(1, 5, p::GateParams{4, 500, 90})),
       [](auto& b) { return b.Inputs[5].Gate == p::GateParams{4, 500, 90}; }},
      {"matrix", HostFrame(p::CM_MCS_MATRIX(1, 14, 0x1FF)), [](auto& b) { return b.Outputs[6].SourceMask == 0x1FF; }},
      {"effect matrix", HostFrame(p::CM_MCS_MATRIX(1, 18, 0x81)), [](auto& b) { return b.Effect.SourceMask == 0x81; }},
      {"link", HostFrame(1, p::CMD_LINK, {4, 0x30}), [](auto& b) { return b.Inputs[4].LinkMask == 0x30; }},
      {"eq bypass", HostFrame(1, p::CMD_EQ_BYPASS, {13, 1}),
       [](auto& b) { return b.EqBypass[p::EQ_BYPASS_OUTPUTS] == 0x20; }},
      {"effect eq bypass", HostFrame(1, p::CMD_EQ_BYPASS, {18, 1}),
       [](auto& b) { return b.EqBypass[p::EQ_BYPASS_EFFECT] == 1; }},
      {"channel name", HostFrame(p::CM_MCS_CHANNEL_NAME(1, 18, name)),
       [&](auto& b) { return Bytes(b.Effect.Name.begin(), b.Effect.Name.end()) == name; }},
      {"preamp", HostFrame(1, p::CMD_PREAMP, {6, 21}), [](auto& b) { return b.Inputs[6].Preamp == 21; }},
      {"phantom", HostFrame(1, p::CMD_PHANTOM, {7, 1}), [](auto& b) { return b.Inputs[7].PhantomPower == 1; }},
      {"feedback", HostFrame(1, p::CMD_FEEDBACK_LEVEL, {1, 3}), [](auto& b) { return b.Inputs[1].FeedbackLevel == 3; }},
      {"default camera", HostFrame(1, p::CMD_DEFAULT_CAMERA, {5}), [](auto& b) { return b.Effect.DefaultCamera == 5; }},
      {"automix slope", HostFrame(1, p::CMD_AUTOMIX_SLOPE, {2}), [](auto& b) { return b.Effect.AutomixSlope == 2; }},
      {"group", HostFrame(p::CM_MCS_DSP_SUB_CTRL(1, 1, p::GroupControl{80, 1, 0x0F})),
       [](auto& b) { return b.OutputGroup == p::GroupControl{80, 1, 0x0F}; }},
      {"reverb", HostFrame(p::CM_MCS_RVB(1, p::ReverbParams{1, 2, 3, 4})),
       [](auto& b) { return b.Effect.Reverb == p::ReverbParams{1, 2, 3, 4}; }},
      {"echo", HostFrame(p::CM_MCS_ECHO(1, p::EchoParams{5, 6, 7, 8})),
       [](auto& b) { return b.Effect.Echo == p::EchoParams{5, 6, 7, 8}; }},
      {"effect", HostFrame(1, p::CMD_EFFECT, {1, 70}), [](auto& b) { return b.Effect.On == 1 && b.Effect.Volume == 70; }},
      {"automix", HostFrame(p::CM_MCS_MIX_GATE(1, 18, p::MixGateParams{1, 2, 150, 0xFF, 1})),
       [](auto& b) { return b.Effect.Automix == p::MixGateParams{1, 2, 150, 0xFF, 1}; }},
      {"camera", HostFrame(p::CM_MCS_MIX_GATE(1, 19, p::MixGateParams{3, 4, 160, 0x0F, 1})),
       [](auto& b) { return b.Effect.Camera == p::MixGateParams{3, 4, 160, 0x0F, 1}; }},
      {"delay unit", HostFrame(p::CM_MCS_DELAYUNIT(1, 2)), [](auto& b) { return b.DelayUnit == 2; }},
      {"test signal", HostFrame(p::CM_MCS_WORK_MODE(1, 3, 17)),
       [](auto& b) { return b.TestSignalMode == 3 && b.TestSignalFrequency == 17; }},
      {"memory mode", HostFrame(1, p::CMD_MEMORY_MODE, {2}), [](auto& b) { return b.MemoryMode == 2; }},
      {"preset name", HostFrame(p::CM_MCS_PRESETNAME(1, NameBytes("Hall", 14))),
       [](auto& b) { return std::string(b.PresetName.begin(), b.PresetName.begin() + 5) == std::string("Hall\0", 5); }},
  };
  // A fresh processor per case, so each check sees one edit on top of the defaults; every reply is
  // the plain acknowledgement.
  for (const auto& c : cases) {
    SimProcessor proc;
    EXPECT_EQ(Hex(Direct(proc)(c.frame)), Hex(Ack())) << c.what;
    EXPECT_TRUE(c.check(proc.Parameters())) << c.what;
  }
}

TEST(SimProcessor, LinkedChannelsFollowAnEdit) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(1, p::CMD_LINK, {0, 0x07}));  // input 1 carries inputs 1-3
  // The gain of input 1 reaches inputs 2 and 3 through its mask; input 4 stays at 0.
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 250)));
  auto b = proc.Parameters();
  EXPECT_EQ(b.Inputs[0].Gain, 250);
  EXPECT_EQ(b.Inputs[1].Gain, 250);
  EXPECT_EQ(b.Inputs[2].Gain, 250);
  EXPECT_EQ(b.Inputs[3].Gain, 0);

  // A member's edit reaches its leader's whole group, as the editor's model applies it.
  x(HostFrame(1, p::CMD_LINK, {1, 0}));  // members hold 0, as the link dialog leaves them
  x(HostFrame(1, p::CMD_LINK, {2, 0}));
  x(HostFrame(p::CM_MCS_GAIN(1, 2, 100)));  // input 3, a member of input 1's group
  b = proc.Parameters();
  EXPECT_EQ(b.Inputs[0].Gain, 100);
  EXPECT_EQ(b.Inputs[1].Gain, 100);
  EXPECT_EQ(b.Inputs[2].Gain, 100);
  EXPECT_EQ(b.Inputs[3].Gain, 0);

  // A channel's own mask holding its own bit wins over a lower mask that holds it too.
  x(HostFrame(1, p::CMD_LINK, {3, 0x18}));  // input 4 leads inputs 4 and 5
  x(HostFrame(1, p::CMD_LINK, {1, 0x0A}));  // input 2 also names input 4 (not a real grouping)
  x(HostFrame(p::CM_MCS_MUTE(1, 3, 1)));
  // The mute of input 4 follows its own mask 0x18, inputs 4 and 5, not input 2's 0x0A.
  EXPECT_EQ(proc.Parameters().InputMutes, 0x18);

  // A channel no mask holds stands alone: the edit reaches that channel and no other.
  x(HostFrame(1, p::CMD_LINK, {9, 0x0C}));  // output 2's mask lacks its own bit
  // Output 2's mask 0x0C holds bits 2 and 3 but not its own bit 1, so the mute sets bit 1 only.
  x(HostFrame(p::CM_MCS_MUTE(1, 9, 1)));
  EXPECT_EQ(proc.Parameters().OutputMutes, 0x02);
  // Outputs: a member of output 5's group, edited, moves 5, 6 and 7.
  x(HostFrame(1, p::CMD_LINK, {12, 0x70}));
  x(HostFrame(1, p::CMD_LINK, {13, 0}));
  x(HostFrame(1, p::CMD_LINK, {14, 0}));
  // Channel 13 is output 6, a member of output 5's mask 0x70 (outputs 5–7), so the delay reaches
  // those three and not output 8.
  x(HostFrame(p::CM_MCS_DELAY(1, 13, 480)));
  b = proc.Parameters();
  EXPECT_EQ(b.Outputs[4].Delay, 480);
  EXPECT_EQ(b.Outputs[5].Delay, 480);
  EXPECT_EQ(b.Outputs[6].Delay, 480);
  EXPECT_EQ(b.Outputs[7].Delay, 0);

  // PEQ: linked channels take the band and the edited channel's whole flag word.
  x(HostFrame(p::CM_MCS_PEQ(1, 0, 0, p::PeqBand{1, 2, 3, 0}, 1)));
  // Bands 0 and 2 switched on give input 1 the flag word 0x05, copied whole to input 2 in its
  // group; input 4 keeps 0.
  x(HostFrame(p::CM_MCS_PEQ(1, 0, 2, p::PeqBand{10, 20, 30, 1}, 1)));
  b = proc.Parameters();
  EXPECT_EQ(b.InputPeqBypass[1], 0x05);
  EXPECT_EQ(b.Inputs[2].PeqBands[2], (p::PeqBand{10, 20, 30, 1}));
  EXPECT_EQ(b.InputPeqBypass[3], 0);

  // Preamp 0 (line) also switches the phantom power of the linked inputs off.
  x(HostFrame(1, p::CMD_PHANTOM, {0, 1}));
  EXPECT_EQ(proc.Parameters().Inputs[2].PhantomPower, 1);
  x(HostFrame(1, p::CMD_PREAMP, {0, 0}));
  // The phantom power on input 1 had reached input 3 through the link; the line preamp clears it
  // there too.
  EXPECT_EQ(proc.Parameters().Inputs[2].PhantomPower, 0);

  // Names and routing are never linked.
  x(HostFrame(p::CM_MCS_CHANNEL_NAME(1, 0, NameBytes("Lead", 8))));
  // Input 2 is in input 1's group, yet keeps its default name.
  EXPECT_EQ(proc.Parameters().Inputs[1].Name, p::DefaultParameterBlock().Inputs[1].Name);

  // Taking inputs off the effect bus takes them out of the automix and camera masks.
  x(HostFrame(p::CM_MCS_MIX_GATE(1, 18, p::MixGateParams{0, 0, 100, 0x07, 1})));
  x(HostFrame(p::CM_MCS_MATRIX(1, 18, 0x05)));
  // The automix mask 0x07 loses input 2, which the matrix 0x05 no longer routes: 0x07 & 0x05 =
  // 0x05.
  EXPECT_EQ(proc.Parameters().Effect.Automix.ChannelMask, 0x05);
}

TEST(SimProcessor, CopyChannelKeepsNameAndLinkGroup) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(p::CM_MCS_GAIN(1, 1, 333)));
  x(HostFrame(p::CM_MCS_MUTE(1, 1, 1)));
  x(HostFrame(p::CM_MCS_GAIN(1, 8, 99)));
  // Copies input 2 to input 5 (channels 1 and 4) and output 1 to output 8 (channels 8 and 15).
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_COPY_CHANNEL, {1, 4}))), Hex(Ack()));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_COPY_CHANNEL, {8, 15}))), Hex(Ack()));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_COPY_CHANNEL, {1, 9}))), Hex(Ack())) << "input to output copies nothing";
  const auto b = proc.Parameters();
  const auto& d = p::DefaultParameterBlock();
  EXPECT_EQ(b.Inputs[4].Gain, 333);
  // The mute copied too: bits 1 and 4, inputs 2 and 5, give 0x12.
  EXPECT_EQ(b.InputMutes, 0x12);
  EXPECT_EQ(b.Inputs[4].Name, d.Inputs[4].Name);
  EXPECT_EQ(b.Inputs[4].LinkMask, d.Inputs[4].LinkMask);
  EXPECT_EQ(b.Outputs[7].Gain, 99);
  EXPECT_EQ(b.Outputs[7].SourceMask, d.Outputs[7].SourceMask);
  // Output 2, the target of the input-to-output copy, still equals its default.
  EXPECT_EQ(b.Outputs[1], d.Outputs[1]);
}

TEST(SimProcessor, StoreAndRecallAPreset) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 300)));
  // PlayStoreRecall stores the gain of 300 set just before as preset 3, changes it to 111 and
  // recalls preset 3.
  const Bytes dump = PlayStoreRecall(x);
  EXPECT_TRUE(proc.PresetUsed(3));
  EXPECT_FALSE(proc.PresetUsed(2));
  EXPECT_EQ(proc.CurrentPreset(), 3);
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 300) << "the recall brought the stored gain back";
  ASSERT_EQ(dump.size(), p::PARAMETER_DUMP_SIZE);
  p::ParameterBlock read;
  p::ReadParameterDump(std::span<const std::uint8_t, p::PARAMETER_DUMP_SIZE>(dump.data(), dump.size()), read);
  EXPECT_EQ(read.Inputs[0].Gain, 300);
  EXPECT_EQ(std::string(read.PresetName.begin(), read.PresetName.end()), "Stage left    ");

  // Recalling an empty memory leaves the live settings alone.
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 5)));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_RECALL_PRESET, {7}))), Hex(Ack()));
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 5);
  // Out-of-range numbers are acknowledged and do nothing.
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_STORE_PRESET, {22}))), Hex(Ack()));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_RECALL_PRESET, {22}))), Hex(Ack()));
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 5);
  // Recalling the empty memory 7 still made 7 the current preset, and the out-of-range 22 changed
  // neither the gain nor the current preset.
  EXPECT_EQ(proc.CurrentPreset(), 7);
}

// Preset 0 is the factory preset: its recall brings the factory values of everything a preset
// holds into the live settings; the memories and the settings outside a preset stay.
TEST(SimProcessor, RecallOfPresetZeroLoadsTheFactoryPreset) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 300)));
  PlayStoreRecall(x);
  ASSERT_TRUE(proc.PresetUsed(3));
  // A copy of memory 3 taken before the factory recall, to show the memory itself is left
  // untouched.
  const Bytes memory = proc.PresetMemory(3);
  x(HostFrame(p::CM_MCS_GAIN(1, 4, 222)));
  x(HostFrame(p::CM_MCS_DELAY(1, 9, 480)));
  x(HostFrame(1, p::CMD_MEMORY_MODE, {2}));
  ASSERT_NE(proc.Parameters(), p::DefaultParameterBlock());

  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_RECALL_PRESET, {0}))), Hex(Ack()));
  EXPECT_EQ(proc.CurrentPreset(), 0);
  p::ParameterBlock expected = p::DefaultParameterBlock();
  // The memory mode is a setting outside a preset, so it stays at 2 while all else returns to the
  // defaults.
  expected.MemoryMode = 2;
  EXPECT_EQ(proc.Parameters(), expected);
  EXPECT_TRUE(proc.PresetUsed(3));
  EXPECT_EQ(proc.PresetMemory(3), memory);
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(1, 20, {0})));
  // The stored preset recalls as before.
  x(HostFrame(1, p::CMD_RECALL_PRESET, {3}));
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 300);
  EXPECT_EQ(proc.CurrentPreset(), 3);
}

TEST(SimProcessor, WholeUnitUploadAndDownloadCarryEveryMemory) {
  SimProcessor source;
  auto xs = Direct(source);
  // Slots 2, 5 and 21 are stored, each with output 1 at gain 100 plus the slot number, so every
  // memory differs.
  for (int slot : {2, 5, 21}) {
    xs(HostFrame(p::CM_MCS_GAIN(1, 8, 100 + slot)));
    xs(HostFrame(p::CM_MCS_PRESETNAME(1, NameBytes(("Preset " + std::to_string(slot)).c_str(), 14))));
    xs(HostFrame(1, p::CMD_STORE_PRESET, {slot}));
  }
  const UnitImage unit = PlayUpload(xs);
  const Bytes sourceEeprom = source.Eeprom();
  // The unit info is the first 19 bytes of the EEPROM image.
  EXPECT_EQ(unit.unitInfo, Bytes(sourceEeprom.begin(), sourceEeprom.begin() + 19));
  for (int slot = 1; slot <= 21; ++slot) {
    EXPECT_EQ(unit.memories[slot - 1].empty(), !source.PresetUsed(slot)) << slot;
    if (!unit.memories[slot - 1].empty()) {
      EXPECT_EQ(unit.memories[slot - 1], source.PresetMemory(slot));
    }
  }

  SimProcessor target;
  auto xt = Direct(target);
  xt(HostFrame(1, p::CMD_STORE_PRESET, {9}));  // the download's factory reset clears it
  PlayDownload(xt, unit);
  // The download ends with a reset, counted once.
  EXPECT_EQ(target.RestartCount(), 1u);
  for (int slot = 1; slot <= 21; ++slot) {
    EXPECT_EQ(target.PresetUsed(slot), source.PresetUsed(slot)) << slot;
    if (!source.PresetUsed(slot)) continue;
    const Bytes a = source.PresetMemory(slot);
    const Bytes b = target.PresetMemory(slot);
    // Only bytes 0..1261 are compared: 25 blocks of 50 plus one of 12 carry 1262 bytes of each
    // memory.
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 1262, b.begin())) << "bytes 0..1261 of memory " << slot;
    EXPECT_EQ(target.PresetName(slot), source.PresetName(slot));
  }
  const Bytes eeprom = target.Eeprom();
  // Byte 0 is left out, as PlayDownload writes 18 bytes from address 1.
  EXPECT_TRUE(std::equal(unit.unitInfo.begin() + 1, unit.unitInfo.end(), eeprom.begin() + 1));
  // The downloaded memory recalls like a stored one.
  xt(HostFrame(1, p::CMD_RECALL_PRESET, {5}));
  // Slot 5 stored output 1 at 105.
  EXPECT_EQ(target.Parameters().Outputs[0].Gain, 105);
}

TEST(SimProcessor, DownloadBlocksOutsideTheMemoriesAreDropped) {
  SimProcessor proc;
  auto x = Direct(proc);
  const Bytes data(50, 0xAB);
  // Slot 21 lies past the zero-based memories 0..20 and block 30 past 0..25; both are still
  // answered with code 37 and their block number, and nothing is stored.
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_DOWNLOAD(1, 21, 0, 50, data)))), Hex(DeviceFrame(1, 37, {0})));
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_DOWNLOAD(1, 0, 30, 50, data)))), Hex(DeviceFrame(1, 37, {30})));
  for (int slot = 1; slot <= 21; ++slot) EXPECT_FALSE(proc.PresetUsed(slot));
  // A read of block 26 returns only the block number, with no data.
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_READ_PRESET_BLOCK, {26}))), Hex(DeviceFrame(1, 40, {26})));
  const Bytes eeprom = proc.Eeprom();
  // Ten bytes at address 250 are acknowledged; the image keeps its size, and byte 255, the sixth
  // written, holds 0xAB.
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_WRITE_EEPROM(1, 250, 10, data)))), Hex(Ack()));
  EXPECT_EQ(proc.Eeprom().size(), eeprom.size());
  EXPECT_EQ(proc.Eeprom()[255], 0xAB);
}

TEST(SimProcessor, FactoryDefaultClearsSettingsAndMemories) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(p::CM_MCS_GAIN(1, 3, 200)));
  x(HostFrame(1, p::CMD_STORE_PRESET, {4}));
  // The factory default clears both the live settings and the stored memory 4.
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_FACTORY_DEFAULT))), Hex(Ack()));
  EXPECT_EQ(proc.Parameters(), p::DefaultParameterBlock());
  EXPECT_FALSE(proc.PresetUsed(4));
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_MCU_RESET(1)))), Hex(Ack()));
  // Only the MCU reset, not the factory default, counts as a restart.
  EXPECT_EQ(proc.RestartCount(), 1u);
}

TEST(SimProcessor, MemoryModeU01RecallsPresetOneOnRestart) {
  SimProcessor proc;
  auto x = Direct(proc);
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 222)));
  x(HostFrame(1, p::CMD_STORE_PRESET, {1}));
  x(HostFrame(p::CM_MCS_GAIN(1, 0, 1)));
  // Memory mode 2 makes the restart below recall preset 1, bringing gain 222 back over the later
  // 1.
  x(HostFrame(1, p::CMD_MEMORY_MODE, {2}));
  x(HostFrame(p::CM_MCS_MCU_RESET(1)));
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 222);
}

TEST(SimProcessor, OperationLockAsksForThePasswordOnEveryConnection) {
  SimProcessor proc({.password = "5807"});
  auto x = Direct(proc);
  // Byte 5 of the status payload is the lock flag; nonzero means locked.
  auto lockByte = [&] { return PayloadOf(x(HostFrame(1, p::CMD_GET_STATUS))).at(5); };
  x(HostFrame(1, p::CMD_CONNECT));
  EXPECT_NE(lockByte(), 0);
  // The reply holds the password kind and a result byte: 1 accepted, 0 refused.
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_PASS_SUBMIT(1, 0, "1234")))), Hex(DeviceFrame(1, 45, {0, 0})));
  EXPECT_NE(lockByte(), 0);
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_PASS_SUBMIT(1, 0, "5807")))), Hex(DeviceFrame(1, 45, {0, 1})));
  EXPECT_EQ(lockByte(), 0);
  // Another kind of password is not the operation lock.
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_PASS_SUBMIT(1, 1, "5807")))), Hex(DeviceFrame(1, 45, {1, 0})));
  // The next connection meets the lock again; a new password replaces the old one.
  x(HostFrame(1, p::CMD_CONNECT));
  EXPECT_NE(lockByte(), 0);
  // SET_LOCK replaces the password; the stored form is four bytes, zero-padded.
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_SET_LOCK(1, "AB")))), Hex(Ack()));
  EXPECT_EQ(proc.Password(), std::string("AB\0\0", 4));
  EXPECT_EQ(Hex(x(HostFrame(p::CM_MCS_PASS_SUBMIT(1, 0, "AB")))), Hex(DeviceFrame(1, 45, {0, 1})));
}

TEST(SimProcessor, UnlockedProcessorTakesALockFromTheSetupDialog) {
  SimProcessor proc;
  auto x = Direct(proc);
  EXPECT_FALSE(proc.LockEngaged());
  x(HostFrame(p::CM_MCS_SET_LOCK(1, "5807")));
  // Setting a lock engages it, and the next connection reports it.
  EXPECT_TRUE(proc.LockEngaged());
  x(HostFrame(1, p::CMD_CONNECT));
  EXPECT_NE(PayloadOf(x(HostFrame(1, p::CMD_GET_STATUS))).at(5), 0);
  // An empty password releases the lock at once, without a new connection.
  proc.SetPassword("");
  EXPECT_EQ(PayloadOf(x(HostFrame(1, p::CMD_GET_STATUS))).at(5), 0);
  // SetDeviceId changes the address directly; the next frame must use 44.
  proc.SetDeviceId(44);
  EXPECT_EQ(Hex(x(HostFrame(44, p::CMD_KEEPALIVE))), Hex(Ack(44)));
}

// Rebuilds a float from a three-byte level: the middle byte becomes bits 31–24, the first 23–16
// and the last 15–8, with the low byte zero. For 0.5f the bytes 00 3F 00 give 0x3F000000, which is
// 0.5, about −6 dB.
double LevelDb(const Bytes& report, int index) {
  const std::uint32_t bits = (std::uint32_t{report[3 * index + 1]} << 24) | (std::uint32_t{report[3 * index]} << 16) |
                             (std::uint32_t{report[3 * index + 2]} << 8);
  float value;
  std::memcpy(&value, &bits, 4);
  return 20 * std::log10(value);
}

TEST(SimProcessor, LevelReportsMoveSlowlyAndFollowTheSettings) {
  // 0.5f is 0x3F000000 and 1.0f 0x3F800000: the level holds the float's second byte, then its top
  // byte, then its third.
  EXPECT_EQ(Hex(SimProcessor::PackLevel(0.5f)), "00 3F 00");
  EXPECT_EQ(Hex(SimProcessor::PackLevel(1.0f)), "80 3F 00");
  EXPECT_EQ(Hex(SimProcessor::PackLevel(0.0f)), "FF FF FF");

  SimProcessor proc;
  auto x = Direct(proc);
  Bytes previous = PayloadOf(x(HostFrame(1, p::CMD_GET_LEVELS)));
  // 55 bytes: 16 three-byte levels, inputs then outputs, the effect level at 48, then the status
  // bytes 51–54 read below.
  ASSERT_EQ(previous.size(), 55u);
  bool moved = false;
  for (int step = 0; step < 20; ++step) {
    const Bytes report = PayloadOf(x(HostFrame(1, p::CMD_GET_LEVELS)));
    ASSERT_EQ(report.size(), 55u);
    for (int ch = 0; ch < 16; ++ch) {
      const double a = LevelDb(previous, ch), b = LevelDb(report, ch);
      EXPECT_GT(b, -80.0) << "channel " << ch;
      EXPECT_LT(b, 0.0) << "channel " << ch;
      // Between two reports no channel moves by 3 dB or more, while at least one moves at all.
      EXPECT_LT(std::abs(a - b), 3.0) << "channel " << ch << " step " << step;
      moved = moved || a != b;
    }
    previous = report;
  }
  EXPECT_TRUE(moved);
  // The same step gives the same report (driven by steps, not by the clock).
  EXPECT_EQ(proc.LevelReport(), proc.LevelReport());

  // A muted input and a muted output are silent; output 1 carries input 1 by default.
  x(HostFrame(p::CM_MCS_MUTE(1, 0, 1)));
  x(HostFrame(p::CM_MCS_MUTE(1, 13, 1)));
  const Bytes report = proc.LevelReport();
  // Offset 0 is input 1, 24 output 1 (silent because it carries the muted input 1) and 39 output
  // 6, channel 13.
  EXPECT_EQ(Hex(std::span(report).subspan(0, 3)), "FF FF FF");
  EXPECT_EQ(Hex(std::span(report).subspan(24, 3)), "FF FF FF");
  EXPECT_EQ(Hex(std::span(report).subspan(24 + 15, 3)), "FF FF FF");
  EXPECT_EQ(Hex(std::span(report).subspan(48, 3)), "FF FF FF") << "the effect is off by default";
  EXPECT_EQ(report[51], 0) << "no limiter with ratio 1:1";
  EXPECT_EQ(report[52], 0xFF) << "automix off: no lamp";
}

TEST(SimProcessor, AutomixCameraAndLimiterShowInTheReport) {
  SimProcessor proc;
  auto x = Direct(proc);
  // Every input above a low threshold takes part.
  x(HostFrame(p::CM_MCS_MIX_GATE(1, 18, p::MixGateParams{0, 0, 20, 0x0F, 1})));
  x(HostFrame(p::CM_MCS_MIX_GATE(1, 19, p::MixGateParams{0, 0, 20, 0x30, 1})));
  x(HostFrame(p::CM_MCS_COMP(1, 8, p::CompressorParams{15, 0, 0, 0})));  // limit at -90 dB
  const Bytes r = proc.LevelReport();
  // Lamp bytes mark an active input with a clear bit: inputs 1–4 clear the low nibble, 0xF0; the
  // camera inputs 5 and 6 clear bits 4 and 5, 0xCF.
  EXPECT_EQ(r[52], 0xF0) << "inputs 1-4 active (clear bits)";
  EXPECT_EQ(r[53], 0xCF);
  // Byte 54 holds the automix count in bits 1–3 and the camera position in bits 4–7.
  EXPECT_EQ((r[54] >> 1) & 7, 4) << "automix count";
  const int position = r[54] >> 4;
  EXPECT_TRUE(position == 5 || position == 6) << position;
  // Output 1, limited at that threshold, sets bit 0 of byte 51.
  EXPECT_EQ(r[51], 0x01);
}

TEST(SimProcessor, GateReportFollowsEveryNthLevelReply) {
  // With gateReportEvery 2, the first level request gets one reply and the second gets two; byte 5
  // of a frame is its command code, 65 for the gate report.
  SimProcessor proc({.gateReportEvery = 2});
  EXPECT_EQ(proc.HandleFrame(HostFrame(1, p::CMD_GET_LEVELS)).size(), 1u);
  const auto replies = proc.HandleFrame(HostFrame(1, p::CMD_GET_LEVELS));
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1][5], 65);
  EXPECT_EQ(PayloadOf(replies[1]).size(), 24u);
}

}  // namespace
}  // namespace kova::sim::test
