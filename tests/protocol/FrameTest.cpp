// Wire frame: serialising commands, parsing and refusing received frames.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/Commands.h"
#include "protocol/LCmd.h"

using namespace kova::protocol;

namespace {
// Narrows each int to a byte, so values above 255 would wrap. It only spares the casts in the byte
// lists below.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}
// Always framed, so each string starts with 10 02 and ends with 10 03 followed by the XOR byte.
std::string Hex(const LCmd& cmd) { return ToHex(LCmd::Serialize(cmd, true).span()); }
}  // namespace

// Frame layout shown by these strings: 10 02, 00, device ID, LEN, code, payload, 10 03, then the
// XOR of every byte before it. LEN counts the code plus the payload. Gain 280 on channel 8 is
// 0x0118, sent low byte first, so LEN is 4. Keepalive check: 10^02^00^01^01^12^10^03 gives 13.
TEST(CommandFrame, WorkedFramesForDevice1) {
  const std::uint8_t name[8] = {'I', 'n', '1', 0, 0, 0, 0, 0};
  EXPECT_EQ(Hex(CM_MCS_CMD(1, CMD_KEEPALIVE)), "10 02 00 01 01 12 10 03 13");
  EXPECT_EQ(Hex(CM_MCS_GAIN(1, 8, 280)), "10 02 00 01 04 34 08 18 01 10 03 21");
  EXPECT_EQ(Hex(CM_MCS_CHANNEL_NAME(1, 0, name)), "10 02 00 01 0A 3D 00 49 6E 31 00 00 00 00 00 10 03 21");
  // A payload byte 0x10 is sent once, not doubled; the size still follows LEN.
  EXPECT_EQ(Hex(CM_MCS_DELAY(1, 9, 16)), "10 02 00 01 04 38 09 10 00 10 03 25");
}

// A frame is LEN plus 8 bytes. The 9-byte PEQ payload gives LEN 10 and 18 bytes in all. The word
// 0x00C80078 goes out as its low half 78 00, then its high half C8 00.
TEST(CommandFrame, SerialiseIsRepeatableAndSizedByLen) {
  CM_MCS_PEQ cmd(7, 3, 2, 0x00C80078u, 0x0019u, 1);
  CommandFrame a = LCmd::Serialize(cmd, true);
  CommandFrame b = LCmd::Serialize(cmd, true);
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 9u + 9u);
  EXPECT_EQ(a[4], 10);
  EXPECT_EQ(LCmd::Serialize(LCmd(1, CMD_KEEPALIVE), true).size(), MIN_FRAME_SIZE);
  // Unframed: the payload alone.
  EXPECT_EQ(ToHex(LCmd::Serialize(cmd, false).span()), "03 02 78 00 C8 00 19 00 01");
}

// The serialiser puts the ID in byte 3, but Parse reads it from byte 2, so this frame parses as ID
// 5. The XOR is recomputed so the frame stays valid.
TEST(CommandFrame, ParseRoundTripKeepsProcessorIdFromByte2) {
  CM_MCS_GAIN cmd(1, 8, 280);
  auto frame = LCmd::Serialize(cmd, true).ToVector();
  frame[2] = 0x05;  // the processor's own ID in a reply
  frame[3] = 0x77;  // not read
  frame.back() = FrameChecksum({frame.data(), frame.size() - 1});
  LCmd parsed;
  ASSERT_EQ(LCmd::Parse(frame, true, parsed), FrameError::None);
  EXPECT_EQ(parsed.GetId(), 5);
  EXPECT_EQ(parsed.GetCode(), CMD_GAIN);
  EXPECT_EQ(ToHex(parsed.GetPayload()), "08 18 01");
  LCmd viaCtor(frame, true);
  EXPECT_EQ(viaCtor, parsed);
}

TEST(CommandFrame, ReplyWithLen1HasEmptyPayload) {
  // An ACK has LEN 1, which is only the code byte, so the payload is empty and PayloadAt checks
  // its index.
  LCmd parsed(LCmd::Serialize(LCmd(1, CMD_ACK), true).span(), true);
  EXPECT_EQ(parsed.GetCode(), CMD_ACK);
  EXPECT_TRUE(parsed.GetPayload().empty());
  EXPECT_THROW(parsed.PayloadAt(0), std::out_of_range);
}

TEST(CommandFrame, UnframedParseTakesWholeSequence) {
  auto bytes = Bytes({1, 2, 3});
  LCmd parsed(bytes, false);
  EXPECT_EQ(ToHex(parsed.GetPayload()), "01 02 03");
  // Unframed input has no LEN byte, so only the size limit can refuse it.
  std::vector<std::uint8_t> tooLong(MAX_PAYLOAD_SIZE + 1, 0);
  EXPECT_EQ(LCmd::Parse(tooLong, false, parsed), FrameError::TooLong);
}

TEST(CommandFrame, MalformedFramesAreRefusedWithReason) {
  const auto good = LCmd::Serialize(CM_MCS_GAIN(1, 8, 280), true).ToVector();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    FrameError expected;
  };
  // with() leaves the XOR stale, so the first check that the edit breaks reports it. withFixedXor
  // recomputes the XOR so the LEN or trailer check fails instead. On this 12-byte frame any LEN
  // other than 4 mismatches.
  auto with = [&](std::size_t i, std::uint8_t v) {
    auto b = good;
    b[i] = v;
    return b;
  };
  auto withFixedXor = [&](std::size_t i, std::uint8_t v) {
    auto b = with(i, v);
    b.back() = FrameChecksum({b.data(), b.size() - 1});
    return b;
  };
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> extended = good;
  extended.push_back(0);
  // Every byte is 0x10, so the start check would also fail. The TooLong result shows that size is
  // checked first.
  std::vector<std::uint8_t> huge(MAX_FRAME_SIZE + 1, 0x10);
  const Case cases[] = {
      {"empty", {}, FrameError::TooShort},
      {"eight bytes", Bytes({0x10, 0x02, 0, 1, 1, 0x12, 0x10, 0x03}), FrameError::TooShort},
      {"oversized", huge, FrameError::TooLong},
      {"bad DLE", with(0, 0x11), FrameError::BadStart},
      {"bad STX", with(1, 0x03), FrameError::BadStart},
      {"LEN larger than bytes", withFixedXor(4, 0x05), FrameError::LengthMismatch},
      {"LEN smaller than bytes", withFixedXor(4, 0x03), FrameError::LengthMismatch},
      {"LEN zero", withFixedXor(4, 0x00), FrameError::LengthMismatch},
      {"LEN 255 on short frame", withFixedXor(4, 0xFF), FrameError::LengthMismatch},
      {"truncated", truncated, FrameError::LengthMismatch},
      {"trailing byte", extended, FrameError::LengthMismatch},
      {"bad trailer DLE", withFixedXor(good.size() - 3, 0x11), FrameError::BadEnd},
      {"bad trailer ETX", withFixedXor(good.size() - 2, 0x02), FrameError::BadEnd},
      {"bad XOR", with(good.size() - 1, 0x00), FrameError::BadChecksum},
      {"payload changed, XOR kept", with(7, 0x19), FrameError::BadChecksum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // ID 9 and code 99 reveal whether Parse wrote into out.
    LCmd out(9, 99);
    EXPECT_EQ(LCmd::Parse(c.bytes, true, out), c.expected);
    if (c.expected == FrameError::BadChecksum) {
      // Sound but for its XOR byte: parsed all the same, for receivers that accept it.
      EXPECT_EQ(out.GetCode(), c.bytes[5]);
    } else {
      EXPECT_EQ(out.GetId(), 9);  // left unchanged
      EXPECT_EQ(out.GetCode(), 99);
    }
    // The constructor throws for every refused frame, the bad-XOR cases included, even though
    // Parse still fills out for those.
    EXPECT_THROW(LCmd(c.bytes, true), FrameParseError);
    EXPECT_STRNE(FrameErrorText(c.expected), "ok");
  }
}

// A payload of MAX_PAYLOAD_SIZE bytes makes LEN 0xFF, the largest value a byte holds. The 0x10
// bytes are not doubled, so the frame is exactly MAX_FRAME_SIZE.
TEST(CommandFrame, LargestPayloadFitsAndLargerIsRefused) {
  std::vector<std::uint8_t> data(MAX_PAYLOAD_SIZE, 0x10);
  struct Big : LCmd {
    Big(std::span<const std::uint8_t> d) : LCmd(1, 0x7F) { AppendBytes(d); }
  };
  Big big(data);
  auto frame = LCmd::Serialize(big, true);
  EXPECT_EQ(frame.size(), MAX_FRAME_SIZE);
  EXPECT_EQ(frame[4], 0xFF);
  LCmd back(frame.span(), true);
  EXPECT_EQ(back.GetPayloadSize(), MAX_PAYLOAD_SIZE);
  data.push_back(0);
  // AppendBytes throws once the limit is passed. SerializeInto throws when the target buffer is
  // smaller than the frame.
  EXPECT_THROW(Big{data}, std::length_error);
  std::array<std::uint8_t, 8> small{};
  EXPECT_THROW(big.SerializeInto(small, true), std::length_error);
}
