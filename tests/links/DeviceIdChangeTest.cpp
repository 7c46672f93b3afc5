// A change of the device ID over USB, where the editor takes every reply's ID as the processor's,
// against the simulated processor behind the fake HID device in virtual time. Replies to frames
// written before the processor acknowledged the change carry the old ID: none of them may set
// the old ID back, or every later frame would go to an ID the processor no longer answers.
#include <map>
#include <mutex>

#include "protocol/Commands.h"
#include "simulator/SimProcessor.h"
#include "tests/links/VirtualLinkSupport.h"

namespace kova::links::test {
namespace {

constexpr int kOldId = 1;
constexpr int kNewId = 5;

class DeviceIdChangeTest : public VirtualLinkTest {
protected:
    // Reply delays by the code of the frame written (ms); others are answered at once.
    std::mutex delaysMutex;
    std::map<int, unsigned> delays;
    LLink* link = nullptr;

    void SetDelays(std::map<int, unsigned> d) {
        std::lock_guard lock(delaysMutex);
        delays = std::move(d);
    }

    void ConnectWithDelays() {
        main->HidDataClick();
        Connect();
        link = main->ActiveLink();
        ASSERT_NE(link, nullptr);
        // Asked on the link thread while it writes: the frame being written is the link's
        // transmit frame then.
        main->replyDelay = [this] {
            const Bytes frame = link->TxFrame();
            std::lock_guard lock(delaysMutex);
            const auto it = frame.size() > 5 ? delays.find(frame[5]) : delays.end();
            return it == delays.end() ? 0u : it->second;
        };
    }
    // The reply r as sent from device id instead.
    static Bytes From(int id, const Bytes& r) {
        const std::size_t payload = r.size() > 4 && r[4] > 0 ? r[4] - 1u : 0u;
        return sim::SimProcessor::ReplyFrame(static_cast<std::uint8_t>(id), r[5],
                                             std::span(r).subspan(6, std::min(payload, r.size() - 6)));
    }
    bool LabelShown(int id) const { return main->Has("label ID : " + std::to_string(id)); }
    // Every frame handed to the link from index from on is addressed to id.
    ::testing::AssertionResult AllAddressedTo(std::size_t from, int id) const {
        for (std::size_t i = from; i < main->sent.size(); ++i)
            if (main->sent[i][3] != id)
                return ::testing::AssertionFailure() << "frame " << protocol::ToHex(main->sent[i]) << " goes to "
                                                     << int(main->sent[i][3]);
        return ::testing::AssertionSuccess();
    }
};

struct InFlightCase {
    const char* name;
    bool ackFromOldId;  // the processor acknowledges the change from the ID it leaves
};

class LevelReplyInFlightTest : public DeviceIdChangeTest, public ::testing::WithParamInterface<InFlightCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, LevelReplyInFlightTest,
                         ::testing::Values(InFlightCase{"AcknowledgeFromTheNewId", false},
                                           InFlightCase{"AcknowledgeFromTheOldId", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level poll is on its way when the ID changes: its reply (old ID) comes after CMD_SET_ID was
// handed over, and an edit is made while the processor's acknowledge of the change is still due.
// The editor keeps the new ID; the edit and everything after reach the processor.
TEST_P(LevelReplyInFlightTest, TheOldIdIsNotTakenBack) {
    ConnectWithDelays();
    SetDelays({{protocol::CMD_GET_LEVELS, 200}, {protocol::CMD_SET_ID, 100}});
    if (GetParam().ackFromOldId) {
        main->replyFilter = [this](Bytes r) {
            // The acknowledge of the change: the frame it answers is CMD_SET_ID.
            const Bytes tx = link->TxFrame();
            if (r.size() > 5 && r[5] == protocol::CMD_ACK && tx.size() > 5 && tx[5] == protocol::CMD_SET_ID)
                return From(kOldId, r);
            return r;
        };
    }
    main->SendCommand(protocol::CM_MCS_CMD(main->DeviceId, protocol::CMD_GET_LEVELS), false, true);
    Quiesce();
    ASSERT_TRUE(link->Outstanding());

    const std::size_t mark = main->sent.size();
    main->ChangeDeviceId(kNewId, true);
    EXPECT_EQ(main->DeviceId, kNewId);
    ASSERT_TRUE(Run([&] { return main->levelReplies > 0; }, 10'000));
    EXPECT_EQ(main->DeviceId, kNewId) << "the level reply from the old ID set it back";
    ASSERT_TRUE(link->Outstanding());  // CMD_SET_ID waits for its acknowledge
    EXPECT_EQ(proc.DeviceId(), kNewId);

    main->UnitControl->SetGain(2, 77);
    ASSERT_TRUE(Run([&] { return (Idle() && proc.Parameters().Inputs[2].Gain == 77) || Broken(); }, 120'000));
    EXPECT_FALSE(Broken());
    EXPECT_EQ(main->DeviceId, kNewId);
    EXPECT_EQ(proc.DeviceId(), kNewId);
    EXPECT_TRUE(AllAddressedTo(mark, kNewId));
    EXPECT_EQ(protocol::ToHex(main->sent[mark]), protocol::ToHex(Cmd(protocol::CMD_SET_ID, {kNewId}, kNewId)));
    EXPECT_TRUE(LabelShown(kNewId));
    EXPECT_FALSE(LabelShown(kOldId));

    // The link goes on working on the new ID: level polls and edits, answered at once.
    SetDelays({});
    main->StartLevelPoll();
    main->UnitControl->SetGain(3, 88);
    ASSERT_TRUE(Run([&] { return main->levelReplies >= 5 || Broken(); }, 60'000));
    main->StopLevelPoll();
    ASSERT_TRUE(Run([&] { return Idle(); }, 10'000));
    EXPECT_FALSE(Broken());
    EXPECT_EQ(proc.Parameters().Inputs[3].Gain, 88);
    EXPECT_EQ(main->DeviceId, kNewId);
    EXPECT_TRUE(AllAddressedTo(mark, kNewId));
}

// Once a frame written after the acknowledge is answered, replies set the ID again as before
// (the processor's own address is the editor's over USB), except for the ID the change left.
TEST_F(DeviceIdChangeTest, RepliesSetTheIdAgainAfterTheChangeButNeverTheReplacedOne) {
    ConnectWithDelays();
    main->ChangeDeviceId(kNewId, true);
    main->UnitControl->SetGain(2, 77);  // written after the acknowledge
    ASSERT_TRUE(Run([&] { return Idle() && proc.Parameters().Inputs[2].Gain == 77; }, 10'000));
    ASSERT_EQ(main->DeviceId, kNewId);

    int replyFrom = kOldId;
    main->replyFilter = [&](Bytes r) { return From(replyFrom, r); };
    main->SendCommand(protocol::CM_MCS_CMD(main->DeviceId, protocol::CMD_GET_LEVELS), false, true);
    ASSERT_TRUE(Run([&] { return main->levelReplies > 0 && Idle(); }, 10'000));
    EXPECT_EQ(main->DeviceId, kNewId) << "a late answer from before the change";

    replyFrom = 9;
    main->SendCommand(protocol::CM_MCS_CMD(main->DeviceId, protocol::CMD_GET_LEVELS), false, true);
    ASSERT_TRUE(Run([&] { return main->levelReplies > 1 && Idle(); }, 10'000));
    EXPECT_EQ(main->DeviceId, 9);
    EXPECT_TRUE(LabelShown(9));
}

}  // namespace
}  // namespace kova::links::test
