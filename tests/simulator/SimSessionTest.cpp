// The stream session and frame endpoint in virtual time: frame assembly and every fault.
#include <gtest/gtest.h>

#include "simulator/SimSession.h"
#include "tests/simulator/SimTestSupport.h"

namespace kova::sim::test {
namespace {

namespace p = kova::protocol;
using namespace std::chrono_literals;

// Origin of virtual time for every test here. Each event and deadline is placed at an offset from
// it, so comparisons against deadlines are exact.
const SimTime t0 = SimTime{} + 1h;

// Appends the parts in order into one vector. The tests use it to build streams that hold several
// frames back to back, and to rejoin the two halves of a split reply.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Same joining as Concat, but over the writes that TakeDue returns. A reply that left in several
// writes can then be compared with one whole frame.
Bytes JoinAll(const std::vector<Bytes>& writes) {
  Bytes all;
  for (const auto& w : writes) all.insert(all.end(), w.begin(), w.end());
  return all;
}

// Splits the stream at every position from 0 to its full length and feeds the two halves
// separately. That is stream.size()+1 runs, including an empty first feed and an empty second
// feed. Each run must yield the same two frames, so the assembler has to keep partial bytes across
// Feed calls.
TEST(SimFrameAssembler, FindsFramesInAnyCutOfTheStream) {
  const Bytes a = HostFrame(1, p::CMD_KEEPALIVE);
  const Bytes b = HostFrame(p::CM_MCS_DELAY(1, 9, 16));  // payload byte 0x10, sent unchanged
  // The garbage ends in a lone 0x10, so the real 10 02 start of frame a directly follows a stray
  // start byte that must not swallow it.
  const Bytes stream = Concat({FromHex("00 FF 10"), a, b});
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SimFrameAssembler assembler;
    std::vector<Bytes> frames;
    std::vector<std::string> problems;
    auto onFrame = [&](std::span<const std::uint8_t> f) { frames.emplace_back(f.begin(), f.end()); };
    auto onProblem = [&](const std::string& s) { problems.push_back(s); };
    assembler.Feed(std::span(stream).first(cut), onFrame, onProblem);
    assembler.Feed(std::span(stream).subspan(cut), onFrame, onProblem);
    // ASSERT ends only this iteration's checks. Streaming the cut pinpoints the split position
    // that failed.
    ASSERT_EQ(frames.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
    EXPECT_FALSE(problems.empty()) << "the leading garbage is reported";
    // Once the whole stream has been fed, no partial frame may remain buffered, whatever the cut.
    EXPECT_FALSE(assembler.HasPartial());
  }
}

TEST(SimFrameAssembler, ResynchronisesAfterADamagedFrame) {
  const Bytes good = HostFrame(1, p::CMD_KEEPALIVE);
  // Flip XORs the second-last byte, which is the 03 of the 10 03 trailer, with 0x03, turning it
  // into 00 so the frame has no valid end.
  const Bytes badEnd = Flip(HostFrame(p::CM_MCS_GAIN(1, 0, 1)), -2, 0x03);
  Bytes hugeLen = {0x10, 0x02, 0x00, 0x01, 0xF0};  // longer than any command
  Bytes zeroLen = {0x10, 0x02, 0x00, 0x01, 0x00};
  SimFrameAssembler assembler;
  std::vector<Bytes> frames;
  int problems = 0;
  assembler.Feed(
      Concat({badEnd, hugeLen, zeroLen, good}), [&](auto f) { frames.emplace_back(f.begin(), f.end()); },
      [&](const std::string&) { ++problems; });
  // Only the good frame survives: each damaged frame before it must be discarded without consuming
  // the start of the next.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], good);
  // At least one problem per damaged frame. GE rather than EQ allows the assembler to report a
  // single fault more than once.
  EXPECT_GE(problems, 3);
}

TEST(SimSession, PartialFrameIsDroppedWhenTheHostGoesQuiet) {
  SimProcessor proc;
  std::vector<std::string> log;
  proc.SetLogSink([&](const std::string& l) { log.push_back(l); });
  SimSession session(proc, {});
  const Bytes frame = HostFrame(1, p::CMD_KEEPALIVE);
  // Four bytes start a frame without finishing it, which arms a deadline kPartialFrameTimeout
  // after their arrival.
  session.OnBytes(std::span(frame).first(4), t0);
  ASSERT_TRUE(session.NextDeadline());
  EXPECT_EQ(*session.NextDeadline(), t0 + kPartialFrameTimeout);
  // Expiring 1ms before the deadline must keep the partial bytes, so the rest fed next completes
  // the frame.
  session.Expire(t0 + kPartialFrameTimeout - 1ms);
  session.OnBytes(std::span(frame).subspan(4), t0 + 999ms);  // still in time: completes
  EXPECT_EQ(JoinAll(session.TakeDue(t0 + 999ms)), Ack());

  session.OnBytes(std::span(frame).first(4), t0 + 2s);
  // The test relies on t0+3s being past the deadline of the partial frame begun at t0+2s. Expire
  // discards those bytes and leaves no pending deadline.
  session.Expire(t0 + 3s);
  EXPECT_FALSE(session.NextDeadline());
  session.OnBytes(frame, t0 + 4s);  // the rest of the old frame is gone; this one is whole
  EXPECT_EQ(JoinAll(session.TakeDue(t0 + 4s)), Ack());
  // Discarding the partial frame is reported through the processor's log sink with the text
  // "incomplete frame".
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](auto& l) { return l.find("incomplete frame") != std::string::npos; }),
            log.end());
}

// Four different requests, so that each reply can be told apart.
const Bytes kRequests[] = {HostFrame(1, p::CMD_GET_CURRENT_PRESET), HostFrame(1, p::CMD_GET_IP),
                           HostFrame(1, p::CMD_CONNECT), HostFrame(1, p::CMD_KEEPALIVE)};
// Expected replies in the same order as kRequests, spelt out by the test helpers rather than by
// the simulator.
const Bytes kReplies[] = {DeviceFrame(1, 20, {1}), DeviceFrame(1, 176, {127, 0, 0, 1}), DeviceFrame(1, 16), Ack()};

// Sends each request at t0 and drains with SimTime::max() after every one, so any delay or split
// gap has elapsed. The result is every write in order. Stats are copied out only when a pointer is
// given.
std::vector<Bytes> RunFour(const FaultOptions& faults, SessionStats* stats = nullptr) {
  SimProcessor proc;
  SimSession session(proc, faults);
  std::vector<Bytes> writes;
  for (const auto& r : kRequests) {
    session.OnBytes(r, t0);
    for (auto& w : session.TakeDue(SimTime::max())) writes.push_back(w);
  }
  if (stats) *stats = session.Stats();
  return writes;
}

// With dropEvery 2, replies 2 and 4 vanish while all four frames are still received and applied.
TEST(SimSession, DropEveryNthReply) {
  SessionStats stats;
  const auto writes = RunFour({.dropEvery = 2}, &stats);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], kReplies[0]);
  EXPECT_EQ(writes[1], kReplies[2]);
  EXPECT_EQ(stats.repliesDropped, 2u);
  EXPECT_EQ(stats.framesReceived, 4u);
}

// With corruptEvery 3, only the third reply is altered: its last byte, the XOR checksum, is
// flipped with 0xFF, which Parse reports as BadChecksum.
TEST(SimSession, CorruptEveryNthReply) {
  const auto writes = RunFour({.corruptEvery = 3});
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_EQ(writes[0], kReplies[0]);
  EXPECT_EQ(writes[1], kReplies[1]);
  const Bytes corrupted = Flip(kReplies[2], -1, 0xFF);
  EXPECT_EQ(writes[2], corrupted);
  p::LCmd parsed;
  EXPECT_EQ(p::LCmd::Parse(writes[2], true, parsed), p::FrameError::BadChecksum);
  EXPECT_EQ(writes[3], kReplies[3]);
}

TEST(SimSession, SplitWritesEveryReplyInTwoParts) {
  SimProcessor proc;
  SimSession session(proc, {.split = true});
  session.OnBytes(kRequests[1], t0);
  const auto first = session.TakeDue(t0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_LT(first[0].size(), kReplies[1].size());
  // The second part of a split reply is held until exactly kSplitGap after the first.
  EXPECT_TRUE(session.TakeDue(t0 + kSplitGap - 1ms).empty());
  const auto second = session.TakeDue(t0 + kSplitGap);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(Concat({first[0], second[0]}), kReplies[1]);
}

TEST(SimSession, DelayHoldsRepliesAndKeepsTheirOrder) {
  SimProcessor proc;
  SimSession session(proc, {.delayMs = 300});
  session.OnBytes(kRequests[0], t0);
  session.OnBytes(kRequests[1], t0 + 10ms);
  // Replies are due delayMs after their request: t0+300ms for the first and t0+310ms for the
  // second.
  EXPECT_EQ(*session.NextDeadline(), t0 + 300ms);
  EXPECT_TRUE(session.TakeDue(t0 + 299ms).empty());
  auto due = session.TakeDue(t0 + 300ms);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0], kReplies[0]);
  // A shorter delay set later does not overtake the reply still waiting.
  session.SetFaults({.delayMs = 0});
  // With delay 0 this reply would be due at t0+20ms. It must still wait behind the reply due at
  // t0+310ms and leave together with it.
  session.OnBytes(kRequests[2], t0 + 20ms);
  due = session.TakeDue(t0 + 300ms);
  EXPECT_TRUE(due.empty());
  due = session.TakeDue(t0 + 310ms);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0], kReplies[1]);
  EXPECT_EQ(due[1], kReplies[2]);
}

TEST(SimSession, CloseAfterNFrames) {
  SimProcessor proc;
  SimSession session(proc, {.closeAfter = 2});
  session.OnBytes(Concat({kRequests[0], kRequests[1], kRequests[2]}), t0);
  // WantsClose turns true only after the replies owed for the counted frames have been taken.
  EXPECT_FALSE(session.WantsClose()) << "the replies are still to be written";
  const auto writes = session.TakeDue(t0);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1], kReplies[1]);
  EXPECT_TRUE(session.WantsClose());
  // The third request in the same burst is not counted once the close limit is reached.
  EXPECT_EQ(session.Stats().framesReceived, 2u) << "the frame after the close is not taken";
}

TEST(SimSession, SilentTakesFramesButNeitherAppliesNorAnswersThem) {
  SimProcessor proc;
  SimSession session(proc, {.silent = true});
  session.OnBytes(HostFrame(p::CM_MCS_GAIN(1, 0, 300)), t0);
  EXPECT_TRUE(session.TakeDue(SimTime::max()).empty());
  EXPECT_EQ(session.Stats().framesReceived, 1u);
  // Gain remains 0 because a silent session counts the frame without passing it to the processor.
  EXPECT_EQ(proc.Parameters().Inputs[0].Gain, 0);
  // Answering again once the fault is lifted.
  session.SetFaults({});
  session.OnBytes(kRequests[3], t0);
  EXPECT_EQ(JoinAll(session.TakeDue(t0)), Ack());
}

TEST(SimFrameEndpoint, TakesReportsWithFillerAndAppliesFaults) {
  SimProcessor proc;
  SimFrameEndpoint endpoint(proc, {.dropEvery = 2});
  Bytes report = HostFrame(1, p::CMD_GET_IP);
  // The endpoint must find the frame inside the 64-byte report and ignore the zero filler after
  // it.
  report.resize(64, 0);  // one HID report: the frame and zero filler
  auto replies = endpoint.Exchange(report);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], kReplies[1]);
  EXPECT_TRUE(endpoint.Exchange(report).empty()) << "the second reply is dropped";

  // SetFaults replaces all options, so dropEvery no longer applies. closeAfter 3 counts the two
  // frames already taken, so the next one triggers the close.
  endpoint.SetFaults({.delayMs = 50, .closeAfter = 3});
  endpoint.OnFrame(report, t0);
  EXPECT_TRUE(endpoint.TakeDue(t0 + 49ms).empty());
  EXPECT_EQ(endpoint.TakeDue(t0 + 50ms).size(), 1u);
  EXPECT_TRUE(endpoint.WantsClose());
  // After the close the endpoint neither answers nor takes frames.
  EXPECT_TRUE(endpoint.Exchange(report).empty());
}

}  // namespace
}  // namespace kova::sim::test
