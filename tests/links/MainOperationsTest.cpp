// Multi-step operations against the simulated processor: store, recall, factory reset and the
// memory mode over TCP and a pseudo-terminal; the acknowledge step only advancing an operation
// on the acknowledge of its own command; offline refusals.
#include "tests/links/MainOperationsTestSupport.h"

namespace kova::links::test {
namespace {

Bytes NameBytes(const std::string& name) {
    Bytes b(14, ' ');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 14), b.begin());
    return b;
}

std::vector<int> Ints(const Bytes& b) { return std::vector<int>(b.begin(), b.end()); }

class StoreRecallTest : public OperationsTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Links, StoreRecallTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Pty") : std::string("Tcp"); });

TEST_P(StoreRecallTest, StoreSendsNameStoreAndKeepAliveEachAfterItsAcknowledge) {
    MakeProcessor();
    Connect(GetParam());
    const std::size_t mark = main->events.size();
    ASSERT_TRUE(main->StorePreset(0, "Stage left"));
    EXPECT_EQ(main->CurrentPreset, 1);
    EXPECT_EQ(main->UnitControl->IsPresetSlotUsed(0), 1);
    ASSERT_TRUE(WaitFor([&] { return main->PendingOperation == PENDING_NONE && main->LevelPollEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return CodesAfter().size() >= 3 && Idle(); }));
    EXPECT_EQ(After(), (std::vector<std::string>{Hex(Cmd(38, Ints(NameBytes("Stage left")))), Hex(Cmd(33, {1})),
                                                 Hex(Cmd(18))}));
    EXPECT_TRUE(proc->PresetUsed(1));
    const auto stored = proc->PresetName(1);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "Stage left    ");
    EXPECT_EQ(main->Since(mark),
              (std::vector<std::string>{"meters reset", "number U01", "name Stage left    ",
                                        "progress Store preset now , please wait... 0/2", "progress shown",
                                        "position 1", "store row 0", "position 2", "progress closed"}));
    EXPECT_EQ(Link()->GetTimeout(), 10000u);
}

TEST_P(StoreRecallTest, RecallSendsTheNumberGivenAndReadsTheRecalledSettings) {
    MakeProcessor();
    StoreOnProcessor(3, [](protocol::ParameterBlock& p) { p.Inputs[4].Gain = 55; p.Outputs[1].Delay = 96; }, "Three");
    StoreOnProcessor(4, [](protocol::ParameterBlock& p) { p.Inputs[4].Gain = 66; }, "Four");
    Connect(GetParam());
    ASSERT_EQ(main->UnitControl->Params.Inputs[4].Gain, 66);  // the live state
    // A fader edit just before the recall: its acknowledge comes first and must not start the
    // read-back.
    main->UnitControl->SetGain(2, 11);
    ASSERT_TRUE(main->RecallPreset(3));
    EXPECT_EQ(main->CurrentPreset, 3);
    ASSERT_TRUE(WaitFor([&] { return main->LevelPollEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    std::vector<int> expected = {52, 32};
    expected.insert(expected.end(), 26, 39);
    expected.push_back(18);
    EXPECT_EQ(CodesAfter(), expected);
    EXPECT_EQ(After()[1], Hex(Cmd(32, {3})));
    EXPECT_EQ(After()[2], Hex(Cmd(39, {0})));
    EXPECT_EQ(After()[27], Hex(Cmd(39, {25})));
    EXPECT_TRUE(main->UnitControl->Params == proc->Parameters());
    EXPECT_EQ(main->UnitControl->Params.Inputs[4].Gain, 55);
    EXPECT_EQ(main->UnitControl->Params.Outputs[1].Delay, 96);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_EQ(main->lastProgress, 26);
    EXPECT_TRUE(main->Has("progress Load preset now , please wait... 0/26"));
    EXPECT_TRUE(main->Has("refresh"));
}

// Preset 0 is the factory preset: the recall reads back the factory values of everything a
// preset holds, and the stored presets stay.
TEST_P(StoreRecallTest, RecallOfPresetZeroReadsTheFactoryPreset) {
    MakeProcessor();
    StoreOnProcessor(4, [](protocol::ParameterBlock& p) { p.Inputs[4].Gain = 66; p.Outputs[1].Delay = 96; }, "Four");
    Connect(GetParam());
    ASSERT_EQ(main->CurrentPreset, 4);
    main->MemorizeClick(2);
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    ASSERT_TRUE(main->RecallPreset(0));
    EXPECT_EQ(main->CurrentPreset, 0);
    ASSERT_TRUE(WaitFor([&] { return main->LevelPollEnabled(); }));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    std::vector<int> expected = {106, 32};
    expected.insert(expected.end(), 26, 39);
    expected.push_back(18);
    EXPECT_EQ(CodesAfter(), expected);
    EXPECT_EQ(After()[1], Hex(Cmd(32, {0})));
    protocol::ParameterBlock factory = protocol::DefaultParameterBlock();
    factory.MemoryMode = 2;  // a setting, not part of a preset
    EXPECT_TRUE(proc->Parameters() == factory);
    EXPECT_TRUE(main->UnitControl->Params == proc->Parameters());
    EXPECT_EQ(proc->CurrentPreset(), 0);
    EXPECT_TRUE(proc->PresetUsed(4));
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_EQ(main->lastProgress, 26);
}

TEST_P(StoreRecallTest, FactoryResetRestartsTheProcessorAndDisconnectsAfter300Ms) {
    MakeProcessor();
    StoreOnProcessor(2, [](protocol::ParameterBlock& p) { p.Inputs[0].Gain = 5; }, "Two");
    Connect(GetParam());
    ASSERT_TRUE(main->SendFactoryReset());
    ASSERT_TRUE(WaitFor([&] { return proc->RestartCount() == 1 && main->PendingOperation == PENDING_NONE; }));
    EXPECT_TRUE(main->tmDisconnect.active());
    EXPECT_FALSE(proc->PresetUsed(2));
    EXPECT_TRUE(proc->Parameters() == protocol::DefaultParameterBlock());
    clock.advance(299);
    EXPECT_NE(Link(), nullptr);
    clock.advance(1);
    EXPECT_EQ(Link(), nullptr);
    EXPECT_FALSE(main->Online);
    // Not silently OffLine: the connection dialog comes up reporting the broken link, its bar
    // reset, ready for a new scan.
    EXPECT_TRUE(main->Has("broken"));
    EXPECT_TRUE(main->Has("scan bar 0"));
    EXPECT_TRUE(main->Has("dialog shown"));
    EXPECT_EQ(main->Count("dialog shown"), 1);
    // The disconnect command was written before the link closed: the processor has it, to ID 1.
    ASSERT_TRUE(WaitFor([&] { return CodesAfter().size() >= 3; }));
    EXPECT_EQ(CodesAfter(), (std::vector<int>{35, 4, 17}));
    EXPECT_EQ(After().back(), Hex(Cmd(17, {}, 1)));
}

TEST_P(StoreRecallTest, MemoryModeTicksStoresAndSends) {
    MakeProcessor();
    Connect(GetParam());
    main->MemorizeClick(2);
    EXPECT_TRUE(main->Has("checked 2"));
    EXPECT_EQ(main->UnitControl->GetMemoryMode(), 2);
    ASSERT_TRUE(WaitFor([&] { return !CodesAfter().empty() && Idle(); }));
    EXPECT_EQ(After(), (std::vector<std::string>{Hex(Cmd(106, {2}))}));
    EXPECT_EQ(proc->Parameters().MemoryMode, 2);
    EXPECT_EQ(Link()->GetTimeout(), 10000u);
}

TEST_F(OperationsTest, OfflineStoreRecallResetAndMemoryModeSendNothingAndRenameNothing) {
    const auto before = main->UnitControl->Params;
    EXPECT_FALSE(main->StorePreset(4, "Offline store "));
    EXPECT_FALSE(main->RecallPreset(5));
    EXPECT_FALSE(main->SendFactoryReset());
    EXPECT_EQ(main->CurrentPreset, 0);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_EQ(main->UnitControl->IsPresetSlotUsed(4), 0);
    EXPECT_TRUE(main->UnitControl->Params == before);
    EXPECT_TRUE(main->events.empty());  // no label, no row, no progress window
    main->MemorizeClick(0);
    EXPECT_EQ(main->events, (std::vector<std::string>{"checked 0"}));
    EXPECT_EQ(main->UnitControl->GetMemoryMode(), 0);
}

TEST_F(OperationsTest, StoreRefusesASlotOutOfRange) {
    main->Online = true;
    EXPECT_FALSE(main->StorePreset(21, "x"));
    EXPECT_FALSE(main->StorePreset(-1, "x"));
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_TRUE(main->events.empty());
}

// Acknowledges injected on a link whose processor never answers, each with the frame it
// answers, so that what the acknowledge step sends stays visible in the queue.
class AcknowledgeTest : public OperationsTest {
protected:
    void SetUp() override {
        OperationsTest::SetUp();
        main->ClientSocket.SetPort(UnusedPort());
        main->ConnectNet();
        ASSERT_TRUE(WaitFor([&] { return main->NetLink->Outstanding(); }));
        main->Connecting = false;
        main->Online = true;
    }
    void Ack(const Bytes& answered) {
        LinkMessage m;
        m.Msg = WM_LINK_FRAME;
        m.Link = main->NetLink->Id();
        m.Frame = Reply(1);
        m.Answered = answered;
        main->Dispatch(m);
    }
    std::vector<Bytes> Sent() { return main->NetLink->QueuedFrames(); }
};

struct AckCase {
    const char* name;
    int pending;
    Bytes answered;
    bool advances;
    Bytes next;  // sent when it advances
    int after;
};

class AcknowledgeTableTest : public AcknowledgeTest, public ::testing::WithParamInterface<AckCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, AcknowledgeTableTest,
    ::testing::Values(
        AckCase{"RecallOwn", PENDING_RECALL, Cmd(32, {3}), true, Cmd(39, {0}), PENDING_NONE},
        AckCase{"RecallStrayFaderEdit", PENDING_RECALL, Cmd(52, {2, 11, 0}), false, {}, PENDING_RECALL},
        AckCase{"RecallStrayKeepAlive", PENDING_RECALL, Cmd(18), false, {}, PENDING_RECALL},
        AckCase{"RecallUnsolicited", PENDING_RECALL, {}, false, {}, PENDING_RECALL},
        AckCase{"StoreOwn", PENDING_STORE, Cmd(38, std::vector<int>(14, 'a')), true, Cmd(33, {7}),
                PENDING_STORE_CONFIRM},
        AckCase{"StoreStray", PENDING_STORE, Cmd(52, {2, 11, 0}), false, {}, PENDING_STORE},
        AckCase{"StoreConfirmOwn", PENDING_STORE_CONFIRM, Cmd(33, {7}), true, Cmd(18), PENDING_NONE},
        AckCase{"StoreConfirmStray", PENDING_STORE_CONFIRM, Cmd(38, std::vector<int>(14, 'a')), false, {},
                PENDING_STORE_CONFIRM},
        AckCase{"FactoryResetOwn", PENDING_FACTORY_RESET, Cmd(35), true, Cmd(4), PENDING_NONE},
        AckCase{"FactoryResetStray", PENDING_FACTORY_RESET, Cmd(106, {1}), false, {}, PENDING_FACTORY_RESET},
        AckCase{"PresetReadOwn", PENDING_PRESET_READ, Cmd(36, {2}), true, Cmd(40, {0}), PENDING_NONE},
        AckCase{"PresetReadStray", PENDING_PRESET_READ, Cmd(18), false, {}, PENDING_PRESET_READ},
        AckCase{"RereadCopy", PENDING_REREAD, Cmd(42, {1, 2}), true, Cmd(34), PENDING_NONE},
        AckCase{"RereadLinkChange", PENDING_REREAD, Cmd(18), true, Cmd(34), PENDING_NONE},
        AckCase{"RereadStray", PENDING_REREAD, Cmd(52, {2, 11, 0}), false, {}, PENDING_REREAD},
        AckCase{"PanelLockWaitsForThePrompt", PENDING_PANEL_LOCK, Cmd(18), false, {}, PENDING_PANEL_LOCK},
        AckCase{"NothingPending", PENDING_NONE, Cmd(52, {2, 11, 0}), false, {}, PENDING_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(AcknowledgeTableTest, OnlyTheOperationsOwnCommandAdvancesIt) {
    const AckCase& c = GetParam();
    main->CurrentPreset = 7;
    main->PendingOperation = c.pending;
    Ack(c.answered);
    EXPECT_EQ(main->PendingOperation, c.after);
    if (c.advances)
        EXPECT_EQ(Sent(), (std::vector<Bytes>{c.next}));
    else
        EXPECT_TRUE(Sent().empty());
}

// While an operation runs, a second one sends nothing, asks for no file, says in the information
// window that another operation is still running, and reports that it did not start; the running
// operation stays as it was. A channel copy or link change waiting for its acknowledges is an
// operation as well, and the copy window's copy is refused like the others.
TEST_F(AcknowledgeTest, ASecondOperationIsRefusedWhileOneRuns) {
    main->openPath = "never-read.prs";
    main->UnitControl->SetPresetSlotUsed(0);
    const std::string refusal = "information " + main->LookupText("SID_INFO_OPERATION_RUNNING");
    struct Running {
        const char* name;
        int pending;
        int bulk;
    };
    for (const Running r : {Running{"recall", PENDING_RECALL, 0}, Running{"store", PENDING_STORE, 0},
                            Running{"store confirm", PENDING_STORE_CONFIRM, 0},
                            Running{"factory reset", PENDING_FACTORY_RESET, 0},
                            Running{"upload slot", PENDING_PRESET_READ, 0},
                            Running{"download", PENDING_UNIT_DOWNLOAD, 0}, Running{"download slot", PENDING_UNIT_SLOT, 0},
                            Running{"copy or link change", PENDING_REREAD, 0},
                            Running{"preset push", PENDING_NONE, BULK_FILE_PUSH}}) {
        SCOPED_TRACE(r.name);
        main->PendingOperation = r.pending;
        main->BulkMode = r.bulk;
        main->events.clear();
        EXPECT_TRUE(main->OperationBlocksAnother());
        EXPECT_FALSE(main->StorePreset(4, "Second"));
        EXPECT_FALSE(main->RecallPreset(5));
        EXPECT_FALSE(main->SendFactoryReset());
        EXPECT_FALSE(main->OpenPresetFile());
        EXPECT_FALSE(main->UploadUnit());
        EXPECT_FALSE(main->DownloadUnit());
        main->CopyChannel(0, 1, true);
        EXPECT_EQ(main->PendingOperation, r.pending);
        EXPECT_EQ(main->BulkMode, r.bulk);
        EXPECT_EQ(main->events, std::vector<std::string>(7, refusal));
        EXPECT_TRUE(Sent().empty());
    }
    // Nothing runs: the copy starts.
    main->BulkMode = 0;
    main->PendingOperation = PENDING_NONE;
    main->events.clear();
    EXPECT_FALSE(main->OperationBlocksAnother());
    main->CopyChannel(0, 1, true);
    EXPECT_EQ(main->PendingOperation, PENDING_REREAD);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cmd(42, {0, 1})}));
    EXPECT_TRUE(main->events.empty());
}

// During a preset-file push each acknowledged setting moves the progress bar; a level reply
// ends the push only when it answers the end marker after every setting was acknowledged, not
// when it answers a level poll sent before the push.
TEST_F(AcknowledgeTest, FilePushEndsOnlyAtTheEndMarker) {
    main->BulkMode = BULK_FILE_PUSH;
    auto level = [&](const Bytes& answered) {
        LinkMessage m;
        m.Msg = WM_LINK_FRAME;
        m.Link = main->NetLink->Id();
        m.Frame = Reply(64, std::vector<int>(protocol::LEVEL_REPORT_SIZE, 0));
        m.Answered = answered;
        main->Dispatch(m);
    };
    level(Cmd(64));  // the reply to a poll queued before the push
    EXPECT_EQ(main->BulkMode, BULK_FILE_PUSH);
    Ack(Cmd(18));  // a keep-alive is not a setting
    for (int i = 0; i < PRESET_LOAD_COMMAND_COUNT; ++i) Ack(Cmd(52, {i % 8, 0, 0}));
    EXPECT_EQ(main->FilePushAcks(), PRESET_LOAD_COMMAND_COUNT);
    EXPECT_EQ(main->lastProgress, PRESET_LOAD_COMMAND_COUNT);
    level({});  // unsolicited
    EXPECT_EQ(main->BulkMode, BULK_FILE_PUSH);
    EXPECT_TRUE(Sent().empty());
    level(Cmd(64));
    EXPECT_EQ(main->BulkMode, 0);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cmd(18)}));
    EXPECT_TRUE(main->Has("progress closed"));
    EXPECT_TRUE(main->LevelPollEnabled());
}

TEST_F(AcknowledgeTest, PanelLockEndsWhenTheHandshakeResumes) {
    main->PendingOperation = PENDING_PANEL_LOCK;
    LinkMessage m;
    m.Msg = WM_LINK_FRAME;
    m.Link = main->NetLink->Id();
    m.Frame = Reply(34, std::vector<int>(21, 0));
    main->Dispatch(m);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
}

TEST_F(AcknowledgeTest, AnOperationPendingAtDisconnectIsNotContinuedLater) {
    main->PendingOperation = PENDING_STORE;
    main->BulkMode = BULK_FILE_PUSH;
    main->Disconnect();
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_EQ(main->BulkMode, 0);
}

}  // namespace
}  // namespace kova::links::test
