// The link core on the network and USB links: send queue and merging, replies, resends and the
// no-reply report in virtual time, keep-alive, the assembler on split and doubled input, and
// closing while the I/O thread waits for the GUI thread.
#include <gtest/gtest.h>

#include "links/LNet.h"
#include "tests/links/LinkTestSupport.h"

namespace kova::links::test {
namespace {

using platform::VirtualClock;

class PipelineTest : public ::testing::Test {
protected:
    VirtualClock clock;
    RecordingOwner owner{clock};

    // Waits until the link's thread has written `count` frames and parked again.
    void AwaitWrites(std::size_t count) {
        ASSERT_TRUE(WaitFor([&] { return owner.WriteCount() >= count; })) << "writes: " << owner.WriteCount();
        ASSERT_TRUE(clock.waitForSleepers(1));
        EXPECT_EQ(owner.WriteCount(), count);
    }
    void AwaitDelivered(std::size_t count) {
        ASSERT_TRUE(WaitFor([&] { return owner.Delivered().size() >= count; }));
        ASSERT_TRUE(clock.waitForSleepers(1));
    }
    // Advances to an absolute virtual time, one wait deadline at a time.
    void AdvanceTo(platform::Millis t) {
        while (clock.now() < t) {
            ASSERT_TRUE(clock.waitForSleepers(1));
            const platform::Millis next = std::min(t, clock.nextSleeperDeadline());
            clock.advance(next - clock.now());
        }
        ASSERT_TRUE(clock.waitForSleepers(1));
    }
    std::vector<platform::Millis> WriteTimes() {
        std::vector<platform::Millis> t;
        for (auto& w : owner.Writes()) t.push_back(w.at);
        return t;
    }
};

TEST_F(PipelineTest, IdleLinkWritesAtOnceAndBusyLinkQueues) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    const Bytes a = Cmd(52, {8, 0x18, 0x01});
    link.EnqueueFrame(a, false);
    AwaitWrites(1);
    EXPECT_EQ(owner.Writes()[0].bytes, a);
    EXPECT_TRUE(link.Busy());
    EXPECT_EQ(link.QueueLength(), 0u);
    EXPECT_TRUE(link.Outstanding());

    const Bytes b = Cmd(52, {9, 0, 0});
    link.EnqueueFrame(b, false);
    EXPECT_EQ(link.QueueLength(), 1u);
    // The reply to A sends B; the reply to B makes the link idle.
    link.Receive(Reply(1).data(), Reply(1).size());
    AwaitWrites(2);
    EXPECT_EQ(owner.Writes()[1].bytes, b);
    link.Receive(Reply(1).data(), Reply(1).size());
    ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
    EXPECT_FALSE(link.Outstanding());
    EXPECT_TRUE(link.Close());
}

// Queue contents after A was written and the frames below were enqueued on the busy link.
struct MergeCase {
    const char* name;
    std::vector<std::pair<Bytes, bool>> enqueued;  // frame, noMerge
    std::vector<Bytes> queue;
};

class MergeTest : public PipelineTest, public ::testing::WithParamInterface<MergeCase> {};

const Bytes kPeq0b1v1 = Cmd(51, {0, 1, 10, 0});
const Bytes kPeq0b1v2 = Cmd(51, {0, 1, 20, 0});
const Bytes kPeq0b1v3 = Cmd(51, {0, 1, 30, 0});
const Bytes kPeq0b2 = Cmd(51, {0, 2, 30, 0});
const Bytes kPeq1b1 = Cmd(51, {1, 1, 40, 0});
const Bytes kGain0v1 = Cmd(52, {0, 1, 0});
const Bytes kGain0v2 = Cmd(52, {0, 2, 0});
const Bytes kGain1v1 = Cmd(52, {1, 1, 0});
const Bytes kGain1v2 = Cmd(52, {1, 2, 0});
const Bytes kLink0 = Cmd(59, {0, 3});
const Bytes kLevels = Cmd(64);

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTest,
    ::testing::Values(
        MergeCase{"SameTargetKeepsOnlyLatest",
                  {{kPeq0b1v1, false}, {kPeq0b1v2, false}, {kPeq0b1v3, false}},
                  {kPeq0b1v3}},
        // The new value goes behind the frame queued in between: the processor sees the frames
        // in the order they were made, less the value overwritten.
        MergeCase{"OtherCodeBetweenKeepsItsPlaceAndTheNewValueGoesLast",
                  {{kPeq0b1v1, false}, {kGain0v1, false}, {kPeq0b1v2, false}},
                  {kGain0v1, kPeq0b1v2}},
        MergeCase{"PhantomAfterPreampStaysAfterIt",
                  {{Cmd(86, {0, 1}), false}, {Cmd(85, {0, 2}), false}, {Cmd(86, {0, 1}), false}},
                  {Cmd(85, {0, 2}), Cmd(86, {0, 1})}},
        MergeCase{"AutomixAfterOutputMatrixStaysAfterIt",
                  {{Cmd(100, {18, 1, 0, 1, 0, 1, 0, 7, 0, 1, 0}), false},
                   {Cmd(58, {8, 5, 0}), false},
                   {Cmd(100, {18, 1, 0, 1, 0, 1, 0, 3, 0, 1, 0}), false}},
                  {Cmd(58, {8, 5, 0}), Cmd(100, {18, 1, 0, 1, 0, 1, 0, 3, 0, 1, 0})}},
        // Frames whose effect reaches beyond their own parameter are never left out and nothing
        // merges across them: a preamp set to line switches phantom power off, the effect matrix
        // narrows the automix and camera masks.
        MergeCase{"PreampToLineIsABarrier",
                  {{Cmd(86, {0, 1}), false}, {Cmd(85, {0, 0}), false}, {Cmd(86, {0, 1}), false},
                   {Cmd(85, {0, 2}), false}},
                  {Cmd(86, {0, 1}), Cmd(85, {0, 0}), Cmd(86, {0, 1}), Cmd(85, {0, 2})}},
        MergeCase{"EffectMatrixIsABarrier",
                  {{Cmd(100, {18, 1, 0, 1, 0, 1, 0, 7, 0, 1, 0}), false},
                   {Cmd(58, {18, 5, 0}), false},
                   {Cmd(58, {18, 4, 0}), false},
                   {Cmd(100, {18, 1, 0, 1, 0, 1, 0, 3, 0, 1, 0}), false}},
                  {Cmd(100, {18, 1, 0, 1, 0, 1, 0, 7, 0, 1, 0}), Cmd(58, {18, 5, 0}), Cmd(58, {18, 4, 0}),
                   Cmd(100, {18, 1, 0, 1, 0, 1, 0, 3, 0, 1, 0})}},
        MergeCase{"OtherChannelIsNeverReplaced",
                  {{kGain0v1, false}, {kGain1v1, false}},
                  {kGain0v1, kGain1v1}},
        MergeCase{"OtherBandIsNeverReplaced",
                  {{kPeq0b1v1, false}, {kPeq0b2, false}, {kPeq1b1, false}},
                  {kPeq0b1v1, kPeq0b2, kPeq1b1}},
        MergeCase{"AlternatingChannelsKeepOneFrameEach",
                  {{kGain0v1, false}, {kGain1v1, false}, {kGain0v2, false}, {kGain1v2, false}},
                  {kGain0v2, kGain1v2}},
        MergeCase{"NoMergeFrameIsNeverReplaced",
                  {{kPeq0b1v1, true}, {kPeq0b1v2, false}, {kPeq0b1v3, false}},
                  {kPeq0b1v1, kPeq0b1v3}},
        MergeCase{"NoMergeFrameEndsMergingWithEarlierFrames",
                  {{kPeq0b1v1, false}, {kGain1v1, true}, {kPeq0b1v2, false}},
                  {kPeq0b1v1, kGain1v1, kPeq0b1v2}},
        MergeCase{"OrderSensitiveCommandIsABarrier",
                  {{kGain0v1, false}, {kLink0, false}, {kGain0v2, false}},
                  {kGain0v1, kLink0, kGain0v2}},
        MergeCase{"GlobalCommandMergesByCode",
                  {{kLevels, false}, {kLevels, false}},
                  {kLevels}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MergeTest, QueueHolds) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    for (const auto& [frame, noMerge] : GetParam().enqueued) link.EnqueueFrame(frame, noMerge);
    EXPECT_EQ(link.QueuedFrames(), GetParam().queue);
    // Draining writes exactly the queued frames, in order.
    for (std::size_t i = 0; i < GetParam().queue.size(); ++i) {
        const Bytes r = ReplyTo(owner.Writes().back().bytes);
        link.Receive(r.data(), r.size());
        AwaitWrites(i + 2);
        EXPECT_EQ(owner.Writes()[i + 1].bytes, GetParam().queue[i]);
    }
}

TEST_F(PipelineTest, FrameAlreadyWrittenIsNotMergedInto) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    link.EnqueueFrame(kPeq0b1v1, false);
    link.Receive(Reply(16).data(), Reply(16).size());
    AwaitWrites(2);  // B written
    link.EnqueueFrame(kPeq0b1v2, false);
    EXPECT_EQ(link.QueuedFrames(), std::vector<Bytes>{kPeq0b1v2});
}

TEST_F(PipelineTest, FramesTooLargeOrWhileClosedAreDropped) {
    LNetProc link(owner);
    link.EnqueueFrame(Cmd(16), true);  // not open
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Bytes(129, 0x10), true);
    link.EnqueueFrame(Bytes{}, true);
    EXPECT_FALSE(link.Busy());
    link.Close();
    link.EnqueueFrame(Cmd(16), true);
    EXPECT_EQ(owner.WriteCount(), 0u);
}

// Timelines of an unanswered frame written at time 0.
struct TimelineCase {
    const char* name;
    bool usb;
    std::uint32_t timeout;
    int retries;
    std::vector<platform::Millis> writes;  // the first at 0, then the resends
    platform::Millis reportAt;
};

class TimelineTest : public PipelineTest, public ::testing::WithParamInterface<TimelineCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineTest,
    ::testing::Values(TimelineCase{"NetworkConnectAttempt", false, 4000, 0, {0}, 4000},
                      TimelineCase{"UsbConnectAttempt", true, 100, 3, {0, 100, 200, 300}, 800},
                      TimelineCase{"NetworkConnected", false, 5000, 2, {0, 5000, 10000}, 15000},
                      TimelineCase{"UsbConnected", true, 5000, 2, {0, 5000, 10000}, 35000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(TimelineTest, ResendsThenReportsNoReplyWithTargetId) {
    const TimelineCase& c = GetParam();
    std::unique_ptr<LLink> link;
    if (c.usb)
        link = std::make_unique<LUsbProc>(owner);
    else
        link = std::make_unique<LNetProc>(owner);
    ASSERT_TRUE(link->Open());
    link->SetTimeout(c.timeout);
    link->SetRetries(c.retries);
    link->SetKeepAliveSuppressed(true);
    link->EnqueueFrame(Cmd(16, {}, 7), true);
    AwaitWrites(1);
    AdvanceTo(c.reportAt - 1);
    EXPECT_EQ(WriteTimes(), c.writes);
    EXPECT_TRUE(owner.Errors().empty());
    AdvanceTo(c.reportAt);
    ASSERT_EQ(owner.Errors().size(), 1u);
    EXPECT_EQ(owner.Errors()[0].code, LINK_ERR_NO_REPLY);
    EXPECT_EQ(owner.Errors()[0].detail, 7);
    // The frame is no longer outstanding: a silent link is not written to or reported again.
    AdvanceTo(c.reportAt + 10 * c.timeout);
    EXPECT_EQ(WriteTimes(), c.writes);
    EXPECT_EQ(owner.Errors().size(), 1u);
    // The pipeline stays busy until a frame is delivered.
    EXPECT_TRUE(link->Busy());
}

TEST_F(PipelineTest, AnsweredFrameIsNeverResent) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetTimeout(1000);
    link.SetKeepAliveSuppressed(true);
    link.EnqueueFrame(Cmd(19), true);
    AwaitWrites(1);
    link.Receive(Reply(19, {'K'}).data(), Reply(19, {'K'}).size());
    AwaitDelivered(1);
    AdvanceTo(10000);
    EXPECT_EQ(owner.WriteCount(), 1u);
    EXPECT_TRUE(owner.Errors().empty());
}

TEST_F(PipelineTest, KeepAliveAfterTwoSecondsIdle) {
    owner.deviceId = 3;
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetTimeout(800);
    AdvanceTo(1999);
    EXPECT_EQ(owner.WriteCount(), 0u);
    AdvanceTo(2000);
    AwaitWrites(1);
    EXPECT_EQ(owner.Writes()[0].bytes, (Bytes{0x10, 0x02, 0x00, 0x03, 0x01, 0x12, 0x10, 0x03, 0x11}));
    EXPECT_EQ(link.GetTimeout(), 5000u);
    // Unanswered, so busy: no further keep-alive; the resend comes from the wait time-out.
    AdvanceTo(4999);
    EXPECT_EQ(owner.WriteCount(), 1u);
    // A new device ID reaches the next keep-alive.
    link.SetDeviceId(9);
    link.Receive(Reply(18).data(), Reply(18).size());
    ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
    AdvanceTo(4999 + 2000);
    AwaitWrites(2);
    EXPECT_EQ(owner.Writes()[1].bytes[3], 9);
}

TEST_F(PipelineTest, EverySendRestartsTheKeepAliveAndSuppressionStopsIt) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    AdvanceTo(1500);
    link.EnqueueFrame(Cmd(52, {0, 1, 0}), false);
    AwaitWrites(1);
    link.Receive(Reply(1).data(), Reply(1).size());
    ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
    AdvanceTo(3499);
    EXPECT_EQ(owner.WriteCount(), 1u);
    link.SetKeepAliveSuppressed(true);
    AdvanceTo(10000);
    EXPECT_EQ(owner.WriteCount(), 1u);
}

TEST_F(PipelineTest, SplitAndDoubledInputDeliversWholeFramesInOrder) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    link.EnqueueFrame(Cmd(19), true);
    link.EnqueueFrame(Cmd(44), true);
    const Bytes r1 = Reply(16), r2 = Reply(19, {'K', 'O', 'V', 'A'});
    // Noise, a stray 10, then the first reply split in two reads, the second reply in the same
    // read as the end of the first.
    Bytes stream = {0x55, 0x10, 0x10};
    stream.insert(stream.end(), r1.begin() + 1, r1.end());
    stream.insert(stream.end(), r2.begin(), r2.end());
    link.Receive(stream.data(), 5);
    link.Receive(stream.data() + 5, stream.size() - 5);
    AwaitDelivered(2);
    EXPECT_EQ(owner.Delivered(), (std::vector<Bytes>{r1, r2}));
    AwaitWrites(3);
    EXPECT_EQ(owner.Writes()[2].bytes, Cmd(44));
}

TEST_F(PipelineTest, ZeroLengthFrameIsDiscardedAndTheStreamResynchronises) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    Bytes stream = {0x10, 0x02, 0x01, 0x00, 0x00, 0x10, 0x03, 0x12};
    const Bytes r = Reply(16);
    stream.insert(stream.end(), r.begin(), r.end());
    link.Receive(stream.data(), stream.size());
    AwaitDelivered(1);
    EXPECT_EQ(owner.Delivered(), std::vector<Bytes>{r});
}

TEST_F(PipelineTest, ReplyTimeIsMeasuredFromHandOverInVirtualTime) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    AdvanceTo(250);
    link.Receive(Reply(16).data(), Reply(16).size());
    AwaitDelivered(1);
    EXPECT_EQ(owner.ReplyMillis(), std::vector<std::uint32_t>{250});
    EXPECT_EQ(owner.Messages(), std::vector<unsigned>{WM_LINK_FRAME});
}

// The GUI thread (this test's main thread) does not serve the queue while the I/O thread waits
// in a synchronous delivery; closing must still end the thread at once.
TEST_F(PipelineTest, CloseNeverDeadlocksAgainstABlockedDelivery) {
    owner.deliverThroughGui = true;
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    link.Receive(Reply(16).data(), Reply(16).size());
    // Waits without serving the GUI queue (WaitFor would run the delivery as soon as it is
    // queued, and then never see it pending): the delivery stays blocked in its send.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (link.Channel().pendingSends() != 1 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(link.Channel().pendingSends(), 1u);
    EXPECT_TRUE(link.Close());
    EXPECT_TRUE(link.ThreadEnded());
    EXPECT_FALSE(link.IsRunning());
}

// Closing from inside the link's own delivery cannot wait for the thread; the link reports that
// and ends its thread as soon as the delivery returns.
TEST_F(PipelineTest, CloseFromInsideOwnDeliveryIsReapedAfterwards) {
    owner.deliverThroughGui = true;
    auto link = std::make_unique<LNetProc>(owner);
    ASSERT_TRUE(link->Open());
    std::optional<bool> closed;
    owner.onGuiFrame = [&](const Bytes&) { closed = link->Close(); };
    link->EnqueueFrame(Cmd(16), true);
    AwaitWrites(1);
    link->Receive(Reply(16).data(), Reply(16).size());
    ASSERT_TRUE(WaitFor([&] { return closed.has_value(); }));
    EXPECT_FALSE(*closed);
    ASSERT_TRUE(WaitFor([&] { return link->Reap(); }));
    EXPECT_TRUE(link->ThreadEnded());
    link.reset();
}

// Frames enqueued from the GUI thread while the I/O thread delivers replies: none is lost, none
// is written twice, and each goes out only after the previous one was answered.
TEST_F(PipelineTest, ConcurrentEnqueueAndDeliveryLoseNothing) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    std::atomic<bool> done{false};
    std::thread processor([&] {
        std::size_t answered = 0;
        while (!done.load()) {
            if (owner.WriteCount() > answered) {
                ++answered;
                const Bytes r = Reply(1);
                link.Receive(r.data(), r.size());
            } else {
                std::this_thread::yield();
            }
        }
    });
    constexpr int kFrames = 300;
    for (int i = 0; i < kFrames; ++i) link.EnqueueFrame(Cmd(38, {i & 0xFF, i >> 8}), true);
    ASSERT_TRUE(WaitFor([&] { return owner.WriteCount() == kFrames && !link.Busy(); }));
    done = true;
    processor.join();
    const auto writes = owner.Writes();
    ASSERT_EQ(writes.size(), std::size_t(kFrames));
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(writes[i].bytes, Cmd(38, {i & 0xFF, i >> 8}));
}

// A lost transport (the peer closed the connection): the reply that came before the loss is
// still delivered and answers its frame, then the link ends with the loss code; frames queued
// behind, the frame on close and later sends are never written.
TEST_F(PipelineTest, LostTransportDeliversWhatCameBeforeAndWritesNothingMore) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.EnqueueFrame(Cmd(52, {1, 0, 0}), false);
    AwaitWrites(1);
    link.EnqueueFrame(Cmd(52, {2, 0, 0}), false);
    link.EnqueueFrame(Cmd(41, {0}), true);
    link.SendOnClose(Cmd(17));
    link.Receive(Reply(1).data(), Reply(1).size());
    link.TransportLost(LINK_ERR_PEER_CLOSED);
    ASSERT_TRUE(WaitFor([&] { return !link.IsRunning(); }));
    ASSERT_EQ(owner.Errors().size(), 1u);
    EXPECT_EQ(owner.Errors()[0].code, LINK_ERR_PEER_CLOSED);
    EXPECT_EQ(owner.Delivered(), std::vector<Bytes>{Reply(1)});
    link.EnqueueFrame(Cmd(18), true);
    link.TransportLost(LINK_ERR_PEER_CLOSED);  // counted once
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(owner.Errors().size(), 1u);
    // The reply to the first frame sent the second (into the closed transport, where the owner's
    // write routine drops it); nothing behind it went out.
    const auto writes = owner.Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, Cmd(52, {1, 0, 0}));
    EXPECT_EQ(writes[1].bytes, Cmd(52, {2, 0, 0}));
    EXPECT_EQ(link.QueueLength(), 0u);
}

// What decides whether a received frame is taken: its length and its 10 03 end pair, not its
// XOR byte. A refused frame answers nothing; the outstanding frame stays unanswered.
struct CheckCase {
    const char* name;
    Bytes reply;
    bool answers;
    bool xorNote;
};

class FrameCheckTest : public PipelineTest, public ::testing::WithParamInterface<CheckCase> {};

Bytes WithByte(Bytes b, std::size_t i, std::uint8_t v, bool fixXor) {
    b[i] = v;
    if (fixXor) b.back() = protocol::FrameChecksum(std::span(b).first(b.size() - 1));
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCheckTest,
    ::testing::Values(CheckCase{"Sound", Reply(1), true, false},
                      CheckCase{"WrongXorIsTaken", WithByte(Reply(1), 8, 0x77, false), true, true},
                      CheckCase{"WrongEndPairIsRefused", WithByte(Reply(1), 7, 0x04, true), false, false},
                      // LEN one short: the frame is cut early and its end pair is not 10 03.
                      CheckCase{"WrongLengthIsRefused", WithByte(Reply(1, {7}), 4, 0x01, true), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FrameCheckTest, OnlyLengthAndEndPairDecide) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.EnqueueFrame(Cmd(52, {0, 1, 0}), false);
    AwaitWrites(1);
    link.EnqueueFrame(Cmd(53, {0, 1}), false);
    const Bytes& r = GetParam().reply;
    link.Receive(r.data(), r.size());
    AwaitDelivered(1);
    if (GetParam().answers) {
        AwaitWrites(2);
    } else {
        EXPECT_EQ(owner.WriteCount(), 1u);
        EXPECT_TRUE(link.Outstanding());
    }
    const auto notes = owner.Notes();
    EXPECT_EQ(notes == std::vector<std::string>{"XOR? " + protocol::ToHex(r)}, GetParam().xorNote);
    if (!GetParam().xorNote) {
        EXPECT_TRUE(notes.empty());
    }
}

// A reply answers the outstanding frame only with a code that frame is answered with. Others
// are not taken for its answer: an unsolicited report (gate levels) is still delivered, any
// other reply is absorbed with a note.
TEST_F(PipelineTest, ReplyWithAnotherCodeAnswersNothing) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.EnqueueFrame(Cmd(64), false);
    AwaitWrites(1);
    link.EnqueueFrame(Cmd(52, {0, 1, 0}), false);
    const Bytes ack = Reply(1), gate = Reply(65, std::vector<int>(24, 0)), levels = Reply(64, {1});
    link.Receive(ack.data(), ack.size());
    ASSERT_TRUE(WaitFor([&] { return owner.Notes().size() == 1; }));
    EXPECT_EQ(owner.Notes()[0], "UNPAIRED " + protocol::ToHex(ack));
    link.Receive(gate.data(), gate.size());
    AwaitDelivered(1);
    EXPECT_EQ(owner.WriteCount(), 1u);
    EXPECT_TRUE(link.Outstanding());
    link.Receive(levels.data(), levels.size());
    AwaitDelivered(2);
    AwaitWrites(2);
    EXPECT_EQ(owner.Delivered(), (std::vector<Bytes>{gate, levels}));
}

// A frame resent after the time-out (at 1000 ms) is answered once or twice: its first answer was
// late, or lost. The link cannot tell which from an acknowledge, so after the answer it holds
// the next frame for the settle time (a quarter of the time-out, longer for a slow processor): a
// reply that fits within it is the surplus answer and is absorbed; after it, a reply answers the
// next frame. A next frame whose answer differs (another code, another repeated number) is not
// held.
struct Arrival {
    Bytes reply;
    platform::Millis at;  // after the resend
    bool answers;         // taken as an answer (delivered), else absorbed as surplus
};

struct LateCase {
    const char* name;
    Bytes first, second;
    std::vector<Arrival> replies;
    platform::Millis secondWrittenAt;  // after the resend
};

class LateReplyTest : public PipelineTest, public ::testing::WithParamInterface<LateCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, LateReplyTest,
    ::testing::Values(
        // The first answer was late: the resend's comes in the settle time and releases the next
        // frame at once.
        LateCase{"AcknowledgeTwice", Cmd(52, {0, 1, 0}), Cmd(53, {0, 1}),
                 {{Reply(1), 0, true}, {Reply(1), 10, false}, {Reply(1), 20, true}}, 10},
        // The first answer was lost: nothing comes in the settle time, the next frame goes out at
        // its end, and the next acknowledge answers it.
        LateCase{"FirstAcknowledgeLostResendAnswered", Cmd(52, {0, 1, 0}), Cmd(53, {0, 1}),
                 {{Reply(1), 0, true}, {Reply(1), 400, true}}, 250},
        // A slow processor: the answer comes 500 ms after the resend, so it answers the first
        // write, and the resend's answer may take as long again; it comes 1000 ms later and
        // releases the next frame.
        LateCase{"SlowProcessorAcknowledgesTwice", Cmd(52, {0, 1, 0}), Cmd(53, {0, 1}),
                 {{Reply(1), 500, true}, {Reply(1), 1500, false}, {Reply(1), 1510, true}}, 1500},
        LateCase{"BlockTwice", Cmd(39, {3}), Cmd(39, {4}),
                 {{Reply(36, {3}), 0, true}, {Reply(36, {3}), 10, false}, {Reply(36, {4}), 20, true}}, 0},
        // The resend's answer was lost: the next block's own number identifies its answer.
        LateCase{"BlockOnceThenNext", Cmd(39, {3}), Cmd(39, {4}),
                 {{Reply(36, {3}), 0, true}, {Reply(36, {4}), 10, true}}, 0},
        // A query after a setting: the setting's second acknowledge cannot answer it.
        LateCase{"AcknowledgeThenQuery", Cmd(52, {0, 1, 0}), Cmd(20),
                 {{Reply(1), 0, true}, {Reply(1), 10, false}, {Reply(20, {4}), 20, true}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LateReplyTest, SurplusAnswerIsAbsorbedWithinTheSettleTime) {
    const LateCase& c = GetParam();
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.SetTimeout(1000);
    link.EnqueueFrame(c.first, true);
    AwaitWrites(1);
    link.EnqueueFrame(c.second, true);
    AdvanceTo(1000);
    AwaitWrites(2);  // the resend
    std::size_t delivered = 0;
    for (std::size_t i = 0; i < c.replies.size(); ++i) {
        SCOPED_TRACE(i);
        const Arrival& a = c.replies[i];
        AdvanceTo(1000 + a.at);
        const std::size_t notes = owner.Notes().size();
        link.Receive(a.reply.data(), a.reply.size());
        if (a.answers) {
            AwaitDelivered(++delivered);
        } else {
            ASSERT_TRUE(WaitFor([&] { return owner.Notes().size() == notes + 1; }));
            EXPECT_EQ(owner.Notes().back(), "SURPLUS " + protocol::ToHex(a.reply));
            ASSERT_TRUE(clock.waitForSleepers(1));
        }
    }
    ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
    EXPECT_EQ(owner.Delivered().size(), delivered);
    ASSERT_EQ(owner.WriteCount(), 3u);  // nothing resent after the first frame's answer
    EXPECT_EQ(owner.Writes().back().bytes, c.second);
    EXPECT_EQ(WriteTimes().back(), 1000 + c.secondWrittenAt);
}

// A frame enqueued while the link holds for the settle time waits for it too.
TEST_F(PipelineTest, FrameEnqueuedDuringTheSettleTimeWaitsForIt) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.SetTimeout(1000);
    link.EnqueueFrame(Cmd(52, {0, 1, 0}), true);
    AwaitWrites(1);
    AdvanceTo(1000);
    AwaitWrites(2);
    link.Receive(Reply(1).data(), Reply(1).size());
    AwaitDelivered(1);
    EXPECT_TRUE(link.Busy());
    AdvanceTo(1100);
    link.EnqueueFrame(Cmd(53, {0, 1}), true);
    EXPECT_EQ(link.QueueLength(), 1u);
    AdvanceTo(1300);
    ASSERT_EQ(owner.WriteCount(), 3u);
    EXPECT_EQ(WriteTimes().back(), 1250);
    link.Receive(Reply(1).data(), Reply(1).size());
    AwaitDelivered(2);
    ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
}

// A frame the link gave up on may still be answered, once per write: those answers are absorbed.
TEST_F(PipelineTest, LateAnswersToAFrameGivenUpOnAreAbsorbed) {
    LNetProc link(owner);
    ASSERT_TRUE(link.Open());
    link.SetKeepAliveSuppressed(true);
    link.SetTimeout(1000);
    link.SetRetries(1);
    link.EnqueueFrame(Cmd(34), true);
    AwaitWrites(1);
    AdvanceTo(2000);
    ASSERT_EQ(owner.Errors().size(), 1u);
    const Bytes table = Reply(34, std::vector<int>(21, 0));
    link.Receive(table.data(), table.size());
    link.Receive(table.data(), table.size());
    ASSERT_TRUE(WaitFor([&] { return owner.Notes().size() == 2; }));
    EXPECT_TRUE(owner.Delivered().empty());
}

}  // namespace
}  // namespace kova::links::test
