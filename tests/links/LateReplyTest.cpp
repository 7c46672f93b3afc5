// Every operation against a processor whose replies come later than the link's time-out (half as
// long again), in virtual time: each frame is resent once and may be answered twice. Every
// operation must still complete with the processor and the editor agreeing: the second answer is
// absorbed when it comes within the link's settle time, and otherwise answers the next frame,
// whose own answer then follows in its turn. And an operation whose replies stop making sense ends
// through the link-error path instead of waiting for ever.
#include "protocol/PresetFile.h"
#include "tests/links/VirtualLinkSupport.h"

namespace kova::links::test {
namespace {

// Generous bound: every operation here ends well within it in virtual time.
constexpr platform::Millis kLimit = 6 * 60 * 60 * 1000;

class LateReplyTest : public VirtualLinkTest {
protected:
    // Stores the processor's live settings, changed by edit, as preset p (before any link).
    void StoreOnProcessor(int p, const std::function<void(protocol::ParameterBlock&)>& edit) {
        auto block = proc.Parameters();
        edit(block);
        proc.SetParameters(block);
        protocol::PresetNameArray n{};
        std::fill(n.begin(), n.end(), 'a' + p);
        proc.HandleFrame(Frame(protocol::CM_MCS_PRESETNAME(1, n)));
        proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, p)));
    }
    // Connected, then every later frame answered late.
    void ConnectThenLate() {
        main->HidDataClick();
        Connect();
        LateReplies();
    }
    void ExpectAgreement() {
        EXPECT_FALSE(Broken());
        EXPECT_TRUE(main->Online);
        EXPECT_TRUE(main->UnitControl->Params == proc.Parameters());
        // The replies really were late: frames were written again.
        EXPECT_GT(main->writes.load(), main->sent.size());
    }
};

TEST_F(LateReplyTest, StateReadOfTheHandshake) {
    StoreOnProcessor(3, [](protocol::ParameterBlock& p) { p.Inputs[2].Gain = 77; });
    main->HidDataClick();
    main->ConnectUsb();
    ASSERT_TRUE(Run([&] { return main->Online; }, 10'000));
    LateReplies();
    ASSERT_TRUE(Run([&] { return main->LevelPollEnabled() || Broken(); }, kLimit));
    ExpectAgreement();
    EXPECT_EQ(main->UnitControl->Params.Inputs[2].Gain, 77);
    EXPECT_EQ(main->UnitControl->IsPresetSlotUsed(2), 1);
}

TEST_F(LateReplyTest, Store) {
    ConnectThenLate();
    main->UnitControl->SetGain(4, 123);
    ASSERT_TRUE(main->StorePreset(6, "Late store"));
    ASSERT_TRUE(Run([&] { return (main->PendingOperation == PENDING_NONE && main->LevelPollEnabled()) || Broken(); },
                    kLimit));
    ExpectAgreement();
    ASSERT_TRUE(proc.PresetUsed(7));
    const auto name = proc.PresetName(7);
    EXPECT_EQ(std::string(name.begin(), name.end()), "Late store    ");
    EXPECT_TRUE(main->Has("progress closed"));
}

TEST_F(LateReplyTest, Recall) {
    StoreOnProcessor(3, [](protocol::ParameterBlock& p) { p.Inputs[4].Gain = 55; p.Outputs[1].Delay = 96; });
    StoreOnProcessor(4, [](protocol::ParameterBlock& p) { p.Inputs[4].Gain = 66; });
    ConnectThenLate();
    ASSERT_TRUE(main->RecallPreset(3));
    ASSERT_TRUE(Run([&] { return main->LevelPollEnabled() || Broken(); }, kLimit));
    ExpectAgreement();
    EXPECT_EQ(main->UnitControl->Params.Inputs[4].Gain, 55);
    EXPECT_EQ(main->UnitControl->Params.Outputs[1].Delay, 96);
}

TEST_F(LateReplyTest, FactoryReset) {
    StoreOnProcessor(2, [](protocol::ParameterBlock& p) { p.Inputs[0].Gain = 5; });
    ConnectThenLate();
    ASSERT_TRUE(main->SendFactoryReset());
    // Its end is the restart and the link closing 300 ms after the acknowledge.
    ASSERT_TRUE(Run([&] { return Broken(); }, kLimit));
    EXPECT_GE(proc.RestartCount(), 1u);
    EXPECT_FALSE(proc.PresetUsed(2));
    EXPECT_TRUE(proc.Parameters() == protocol::DefaultParameterBlock());
    EXPECT_EQ(main->ActiveLink(), nullptr);
    // The restart ends the link: the connection dialog reports it, once.
    EXPECT_EQ(main->Count("dialog shown"), 1);
}

TEST_F(LateReplyTest, PresetFilePush) {
    ConnectThenLate();
    auto block = protocol::DefaultParameterBlock();
    block.Inputs[5].Gain = 31;
    block.Outputs[2].Delay = 700;
    block.Effect.Automix.ChannelMask = 0x15;
    WriteAll(Path("late.prs"), protocol::BuildPresetFile(block));
    main->openPath = Path("late.prs");
    main->OpenPresetFile();
    ASSERT_EQ(main->BulkMode, BULK_FILE_PUSH);
    ASSERT_TRUE(Run([&] { return (main->BulkMode == 0 && main->LevelPollEnabled()) || Broken(); }, kLimit));
    ExpectAgreement();
    EXPECT_EQ(main->FilePushAcks(), 0);  // reset at the end of the push
    EXPECT_EQ(proc.Parameters().Inputs[5].Gain, 31);
    EXPECT_EQ(proc.Parameters().Outputs[2].Delay, 700);
    EXPECT_EQ(proc.Parameters().Effect.Automix.ChannelMask, 0x15);
    EXPECT_TRUE(main->Has("progress closed"));
}

TEST_F(LateReplyTest, UploadThenDownload) {
    StoreOnProcessor(2, [](protocol::ParameterBlock& p) { p.Inputs[1].Gain = 21; });
    StoreOnProcessor(5, [](protocol::ParameterBlock& p) { p.Outputs[7].Delay = 480; });
    const Bytes memory2 = proc.PresetMemory(2), memory5 = proc.PresetMemory(5);
    ConnectThenLate();

    main->unitSavePath = Path("late");
    main->UploadUnit();
    ASSERT_TRUE(Run([&] { return main->Has("ask save unit") || Broken(); }, kLimit));
    ExpectAgreement();
    const Bytes file = ReadAll(Path("late.unt"));
    ASSERT_EQ(file.size(), protocol::UNIT_FILE_SIZE);
    for (auto [p, memory] : {std::pair{2, &memory2}, std::pair{5, &memory5}}) {
        SCOPED_TRACE(p);
        const std::size_t record = 16 + 19 + std::size_t(p - 1) * 1274;
        EXPECT_EQ(file[record], p);
        EXPECT_TRUE(std::equal(memory->begin(), memory->begin() + 1271, file.begin() + record + 1));
    }

    // Back into the processor, which meanwhile holds a preset the file does not.
    proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 9)));
    ASSERT_TRUE(proc.PresetUsed(9));
    main->StopLevelPoll();
    ASSERT_TRUE(Run([&] { return Idle(); }, kLimit));
    main->openPath = Path("late.unt");
    main->DownloadUnit();
    // Its end is the restart and the link closing 300 ms after the last block.
    ASSERT_TRUE(Run([&] { return Broken(); }, kLimit));
    EXPECT_EQ(proc.RestartCount(), 1u);
    EXPECT_FALSE(proc.PresetUsed(9));  // the download's factory reset
    for (auto [p, memory] : {std::pair{2, &memory2}, std::pair{5, &memory5}}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(proc.PresetUsed(p));
        const Bytes now = proc.PresetMemory(p);
        EXPECT_TRUE(std::equal(memory->begin(), memory->begin() + 1262, now.begin()));
    }
    EXPECT_TRUE(main->Has("enabled"));
    // The restart ends the link: the connection dialog reports it.
    EXPECT_TRUE(main->Has("dialog shown"));
}

// Replies that never move the operation on: the processor answers every name request with an
// index past the last preset, so the handshake's state read cannot continue. It ends through the
// link-error path after the link's whole retry time (USB, connected: 7 time-outs of 5 s).
TEST_F(LateReplyTest, StalledOperationEndsThroughTheLinkErrorPath) {
    main->HidDataClick();
    main->replyFilter = [](Bytes r) {
        if (r.size() > 6 && r[5] == protocol::CMD_GET_PRESET_NAME) r[6] = 30;
        return r;
    };
    main->ConnectUsb();
    ASSERT_TRUE(Run([&] { return main->Online; }, 10'000));
    platform::Millis stalledAt = 0;
    ASSERT_TRUE(Run(
        [&] {
            if (!stalledAt && !main->sent.empty() && main->sent.back()[5] == protocol::CMD_GET_PRESET_NAME && Idle())
                stalledAt = clock.now();
            return Broken();
        },
        kLimit));
    ASSERT_NE(stalledAt, 0);
    EXPECT_LE(clock.now() - stalledAt, 35'000);
    EXPECT_GE(clock.now() - stalledAt, 30'000);
    EXPECT_TRUE(main->Has("dialog shown"));
    EXPECT_EQ(main->ActiveLink(), nullptr);
    const auto lines = main->HidData.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("STALLED", 0) == 0; }));
}


// An operation whose frames are all answered, but never with a reply that moves it on, while the
// level poll goes on and is answered: the re-read after a channel copy, whose preset table comes
// too short to be used, or whose first preset name comes with the number of no preset. The link
// is content (each frame got its answer), and the level poll's answers are no progress of the
// re-read: it ends through the link-error path within the link's retry time from its last step.
struct UnawaitedCase {
    const char* name;
    std::function<Bytes(Bytes)> answer;  // the processor's replies, changed
};

void PrintTo(const UnawaitedCase& c, std::ostream* os) { *os << c.name; }

class UnawaitedReplyTest : public VirtualLinkTest, public ::testing::WithParamInterface<UnawaitedCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, UnawaitedReplyTest,
    ::testing::Values(UnawaitedCase{"PresetTableTooShort",
                                    [](Bytes r) {
                                        return r.size() > 5 && r[5] == protocol::CMD_GET_PRESET_TABLE
                                                   ? Reply(protocol::CMD_GET_PRESET_TABLE, {0xFF, 0, 0})
                                                   : r;
                                    }},
                      UnawaitedCase{"NameOfNoPreset",
                                    [](Bytes r) {
                                        if (r.size() > 6 && r[5] == protocol::CMD_GET_PRESET_NAME) r[6] = 30;
                                        return r;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(UnawaitedReplyTest, EndsWithinTheRetryTimeWhileTheLevelPollIsAnswered) {
    const UnawaitedCase& c = GetParam();
    main->HidDataClick();
    Connect();
    main->StartLevelPoll();
    const platform::Millis retryTime = main->ActiveLink()->RetryTime();
    main->replyFilter = c.answer;
    const int levelRepliesBefore = main->levelReplies;
    const platform::Millis started = clock.now();
    main->CopyChannel(0, 1, true);
    ASSERT_TRUE(Run([&] { return Broken(); }, 3 * retryTime));
    EXPECT_LE(clock.now() - started, retryTime);
    // The level poll went on the whole time, and every poll was answered.
    EXPECT_GE(main->levelReplies - levelRepliesBefore, int(retryTime / TfmMainLinks::kLevelPollInterval / 2));
    EXPECT_EQ(main->ActiveLink(), nullptr);
    EXPECT_EQ(main->Count("dialog shown"), 1);
    const auto lines = main->HidData.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("STALLED", 0) == 0; }));
    // The next connection starts from nothing pending.
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_FALSE(main->OperationInProgress());
}

}  // namespace
}  // namespace kova::links::test
