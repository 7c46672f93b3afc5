// The main window's connection share against the simulated processor: the whole handshake over
// TCP, a pseudo-terminal and a fake HID device; refusals; a locked processor; a foreign device
// ID; faulty and silent processors; reply dispatch details. Time-outs run in virtual time.
#include <gtest/gtest.h>

#include "tests/links/MainLinksTestSupport.h"

namespace kova::links::test {
namespace {

using platform::VirtualClock;

std::string Line(std::string_view prefix, const Bytes& b, std::size_t from = 0) {
    return FormatTrafficLine(prefix, std::span(b).subspan(from));
}

std::vector<int> HandshakeCodes(bool usb) {
    std::vector<int> codes = {16, 19, 44, 34, 20};
    if (usb) codes.push_back(176);
    codes.insert(codes.end(), 21, 41);
    codes.insert(codes.end(), 26, 39);
    codes.push_back(18);
    return codes;
}

class MainLinksTest : public ::testing::Test {
protected:
    VirtualClock clock;
    std::unique_ptr<sim::SimProcessor> proc;
    std::unique_ptr<ProcessorLog> log;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<sim::SimPty> pty;
    std::unique_ptr<sim::SimFrameEndpoint> hid;
    std::unique_ptr<RecordingMain> main;

    void SetUp() override { main = std::make_unique<RecordingMain>(clock); }
    void TearDown() override {
        main.reset();
        server.reset();
        pty.reset();
        hid.reset();
        log.reset();
        proc.reset();
    }

    void MakeProcessor(sim::SimConfig config = {}) {
        proc = std::make_unique<sim::SimProcessor>(config);
        log = std::make_unique<ProcessorLog>(*proc);
        // A state that differs from the defaults, so that reading it is visible.
        auto p = proc->Parameters();
        p.Inputs[2].Gain = 77;
        p.Outputs[5].Delay = 480;
        p.Effect.Volume = 9;
        proc->SetParameters(p);
    }
    void StartTcp(sim::FaultOptions faults = {}) {
        server = std::make_unique<sim::SimTcpServer>(*proc, faults);
        std::string error;
        ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
        main->ClientSocket.SetPort(server->Port());
    }
    void StartPty(sim::FaultOptions faults = {}) {
        pty = std::make_unique<sim::SimPty>(*proc, faults);
        std::string error;
        ASSERT_TRUE(pty->Start(&error)) << error;
        main->ComPortName = pty->SlavePath();
    }
    void StartHid(sim::FaultOptions faults = {}) {
        hid = std::make_unique<sim::SimFrameEndpoint>(*proc, faults);
        main->hid = hid.get();
    }

    bool HandshakeDone() const { return main->LevelPollEnabled(); }
    // Serves the GUI thread until pred holds; whenever it has not held for a while, moves the
    // virtual time on by step (so that time-outs fire), but only while nothing is on its way.
    bool Drive(const std::function<bool()>& pred, platform::Millis step = 5000, int maxSteps = 40,
               std::chrono::milliseconds idle = std::chrono::milliseconds(500)) {
        for (int i = 0; i < maxSteps; ++i) {
            if (WaitFor(pred, idle)) return true;
            if (!OnItsWay()) clock.advance(step);
        }
        return pred();
    }
    // A frame written that the processor has not taken yet, or a reply it sent that the link
    // has not handed over yet. The simulated processor runs in real time: a time-out let pass
    // then would meet a reply that a busy machine merely delayed, which no real line does (a
    // resend and a late reply would both be answered). Virtual time moves on only once the
    // processor has dropped a reply or the link has refused it, as a time-out would find.
    bool OnItsWay() const {
        sim::SessionStats stats;
        std::uint64_t written = 0;
        if (main->ComLink && pty) {
            stats = pty->Stats();
            written = main->ComLink->FramesWritten();
        } else if (main->NetLink && server) {
            stats = server->Stats();
            written = main->socketWrites.load();
        } else {
            return false;
        }
        return stats.framesReceived < written || stats.repliesSent > main->framesDelivered.load();
    }
    void ExpectCompleteModel() {
        EXPECT_TRUE(main->Connected);
        EXPECT_TRUE(main->Online);
        EXPECT_FALSE(main->Connecting);
        EXPECT_EQ(main->PendingOperation, PENDING_NONE);
        EXPECT_TRUE(main->UnitControl->Params == proc->Parameters());
        EXPECT_EQ(main->CurrentPreset, proc->CurrentPreset());
        EXPECT_TRUE(main->Has("refresh"));
        EXPECT_TRUE(main->Has("progress closed"));
        EXPECT_EQ(main->lastProgress, 26);
    }
};

TEST_F(MainLinksTest, WithoutALinkNothingIsSentAndForwardersDoNothing) {
    main->SendCommand(protocol::CM_MCS_CMD(1, 18), false);
    main->SetLinkTimeout(10);
    main->SetLinkRetries(5);
    main->SetKeepAliveSuppressed(true);
    EXPECT_EQ(main->ActiveLink(), nullptr);
    EXPECT_TRUE(main->events.empty());
}

TEST_F(MainLinksTest, SetDeviceIdAcceptsOnlyANewValidId) {
    for (int id : {0, 251, 1}) main->SetDeviceId(id);
    EXPECT_EQ(main->DeviceId, 1);
    EXPECT_TRUE(main->events.empty());
    main->ClientSocket.SetPort(UnusedPort());
    main->ConnectNet();
    main->SetDeviceId(7);
    EXPECT_EQ(main->DeviceId, 7);
    EXPECT_TRUE(main->Has("label ID : 7"));
    EXPECT_EQ(main->NetLink->KeepAliveId(), 7);
}

TEST_F(MainLinksTest, HandshakeOverTcpReadsTheWholeModel) {
    MakeProcessor();
    StartTcp();
    main->HidDataClick();
    main->PendingOperation = PENDING_STORE;  // left over from an earlier connection
    main->ConnectNet();
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    ASSERT_TRUE(WaitFor([&] { return HandshakeDone(); }));
    ExpectCompleteModel();
    ASSERT_TRUE(WaitFor([&] { return log->Codes().size() >= HandshakeCodes(false).size(); }));
    EXPECT_EQ(log->Codes(), HandshakeCodes(false));
    EXPECT_TRUE(main->Has("finish 1"));
    EXPECT_TRUE(main->Has("button OnLine"));
    EXPECT_TRUE(main->Has("menu Disconnect"));
    EXPECT_TRUE(main->Has("title KOVA DSP Processor Editor V1.3    Connected Port => IP : 127.0.0.1"));
    EXPECT_TRUE(main->Has("progress Upload parameter now , please wait... 0/26") ||
                main->Has("progress " + main->LookupText("SID_UPLOAD_PARAMETER") + " 0/26"));
    const auto lines = main->HidData.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("NET W ", Cmd(16), 1));
    EXPECT_EQ(lines[1].rfind("NET R 10 02 01 00 ", 0), 0u) << lines[1];
    // The level poll runs in virtual time and its replies reach the meters.
    clock.advance(300);
    ASSERT_TRUE(WaitFor([&] { return main->levelReplies >= 1; }));
}

TEST_F(MainLinksTest, HandshakeOverPseudoTerminal) {
    MakeProcessor();
    StartPty();
    main->HidDataClick();
    main->ConnectCom();
    ASSERT_NE(main->ComLink, nullptr);
    ASSERT_TRUE(WaitFor([&] { return HandshakeDone(); }));
    ExpectCompleteModel();
    ASSERT_TRUE(WaitFor([&] { return log->Codes().size() >= HandshakeCodes(false).size(); }));
    EXPECT_EQ(log->Codes(), HandshakeCodes(false));
    EXPECT_TRUE(main->Has("title KOVA DSP Processor Editor V1.3    Connected Port => " + pty->SlavePath()));
    const auto lines = main->HidData.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("COM W ", Cmd(16)));
    EXPECT_EQ(lines[1].rfind("COM R 10 02 01 00 ", 0), 0u) << lines[1];
}

TEST_F(MainLinksTest, HandshakeOverUsbAsksForTheAddress) {
    sim::SimConfig config;
    config.ip = {10, 1, 2, 3};
    MakeProcessor(config);
    StartHid();
    main->HidDataClick();
    main->ConnectUsb();
    ASSERT_TRUE(WaitFor([&] { return HandshakeDone(); }));
    ExpectCompleteModel();
    ASSERT_TRUE(WaitFor([&] { return log->Codes().size() >= HandshakeCodes(true).size(); }));
    EXPECT_EQ(log->Codes(), HandshakeCodes(true));
    EXPECT_EQ(main->DeviceIp, 0x0A010203u);
    EXPECT_EQ(main->ClientSocket.Address(), "10.1.2.3");
    EXPECT_TRUE(main->Has("title KOVA DSP Processor Editor V1.3    Connected Port => USB"));
    const auto lines = main->HidData.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("USB W 00  ", Cmd(16)));
    EXPECT_EQ(lines[1].rfind("USB R 00  10 02 01 00 ", 0), 0u) << lines[1];
}

struct RefusalCase {
    const char* name;
    const char* model;
    const char* message;
};

class RefusalTest : public MainLinksTest, public ::testing::WithParamInterface<RefusalCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest,
                         ::testing::Values(RefusalCase{"OtherType", "ACME V013", "Unit's Type Error !!"},
                                           RefusalCase{"ShortText", "KOV", "Unit's Type Error !!"},
                                           RefusalCase{"OtherVersion", "KOVA V012 X", "Unit's Version Error !!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RefusalTest, RefusedModelDisconnectsTo255ThenTo1) {
    sim::SimConfig config;
    config.model = GetParam().model;
    MakeProcessor(config);
    StartTcp();
    main->ConnectNet();
    ASSERT_TRUE(WaitFor([&] { return main->Has(std::string("information ") + GetParam().message); }));
    EXPECT_FALSE(main->Online);
    EXPECT_FALSE(main->Connected);
    EXPECT_TRUE(main->Has("dialog hidden"));
    EXPECT_TRUE(main->NetLink->KeepAliveSuppressed());
    ASSERT_TRUE(WaitFor([&] { return log->Codes().size() >= 3; }));
    EXPECT_EQ(log->Received()[2], protocol::ToHex(Cmd(17, {}, 255)));
    // 300 ms after the message: the ordinary disconnect, to ID 1, and the link is closed.
    clock.advance(300);
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_TRUE(main->Has("broken"));
    EXPECT_TRUE(main->Has("button OffLine"));
    ASSERT_TRUE(WaitFor([&] { return log->Codes().size() >= 4; }));
    EXPECT_EQ(log->Received()[3], protocol::ToHex(Cmd(17, {}, 1)));
    EXPECT_EQ(log->Codes(), (std::vector<int>{16, 19, 17, 17}));
}

TEST_F(MainLinksTest, LockedProcessorWaitsForTheUnlockPrompt) {
    sim::SimConfig config;
    config.password = "1234";
    MakeProcessor(config);
    StartTcp();
    main->ConnectNet();
    ASSERT_TRUE(WaitFor([&] { return main->PendingOperation == PENDING_PANEL_LOCK; }));
    EXPECT_TRUE(main->Connected);
    clock.advance(999);
    EXPECT_FALSE(main->Has("unlock prompt"));
    clock.advance(1);
    EXPECT_TRUE(main->Has("unlock prompt"));
    EXPECT_EQ(log->Codes(), (std::vector<int>{16, 19, 44}));
}

// An input report shorter than its frame's LEN announces hands over only the bytes it holds;
// a report with filler hands over exactly the frame.
TEST_F(MainLinksTest, HidInputReportsHandOverOnlyTheirFrame) {
    main->hid = nullptr;
    main->ConnectUsb();
    ASSERT_NE(main->UsbLink, nullptr);
    main->HidDataClick();
    Bytes report = Reply(16);
    report.resize(64, 0);
    main->HidCtlDeviceData(0, report.data(), report.size());
    Bytes partial = Reply(19, {'K', 'O', 'V', 'A'});
    main->HidCtlDeviceData(0, partial.data(), 6);
    // Only the read lines: the link thread may add a note of its own about the reply (it can
    // come before the connect frame has gone out, and then answers nothing).
    std::vector<std::string> lines;
    for (const auto& l : main->HidData.Lines())
        if (l.rfind("USB R", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("USB R 00  ", Reply(16)));
    EXPECT_EQ(lines[1], Line("USB R 00  ", Bytes(partial.begin(), partial.begin() + 6)));
}

TEST_F(MainLinksTest, ReplyFromAnotherDeviceAbandonsTheCandidate) {
    main->ClientSocket.SetPort(UnusedPort());
    main->ConnectNet();
    const Bytes foreign = Reply(16, {}, 2);
    ASSERT_TRUE(WaitFor([&] { return main->NetLink->Outstanding(); }));
    main->NetLink->Receive(foreign.data(), foreign.size());
    ASSERT_TRUE(WaitFor([&] { return !main->NetLink->Busy(); })) << main->NetLink->Outstanding();
    EXPECT_TRUE(main->Connecting);  // nothing handled
    EXPECT_FALSE(main->Online);
    clock.advance(1);
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_TRUE(main->Has("finish 0"));
}

struct FaultCase {
    const char* name;
    bool serial;
    sim::FaultOptions faults;
};

class FaultyProcessorTest : public MainLinksTest, public ::testing::WithParamInterface<FaultCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultyProcessorTest,
    ::testing::Values(FaultCase{"TcpDropped", false, {.dropEvery = 7}},
                      FaultCase{"TcpCorrupted", false, {.corruptEvery = 5}},
                      FaultCase{"TcpSplit", false, {.split = true}},
                      FaultCase{"TcpDelayed", false, {.delayMs = 5}},
                      FaultCase{"PtyDropped", true, {.dropEvery = 9}},
                      FaultCase{"PtyCorrupted", true, {.corruptEvery = 6}},
                      FaultCase{"PtySplit", true, {.split = true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FaultyProcessorTest, HandshakeStillReadsTheWholeModel) {
    MakeProcessor();
    main->HidDataClick();
    if (GetParam().serial) {
        StartPty(GetParam().faults);
        main->ConnectCom();
    } else {
        StartTcp(GetParam().faults);
        main->ConnectNet();
    }
    // The connect attempt itself must get its answer: do not let its short time-out pass.
    ASSERT_TRUE(WaitFor([&] { return main->Online; }));
    ASSERT_TRUE(Drive([&] { return HandshakeDone(); }, 5000, 80));
    ExpectCompleteModel();
    if (GetParam().faults.corruptEvery) {
        const auto lines = main->HidData.Lines();
        // A wrong XOR byte does not refuse a reply; the traffic monitor marks it.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("XOR? ", 0) == 0; }));
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("DROP", 0) == 0; }));
    }
}

TEST_F(MainLinksTest, SilentProcessorEndsTheConnection) {
    MakeProcessor();
    StartTcp();
    main->ConnectNet();
    ASSERT_TRUE(WaitFor([&] { return HandshakeDone(); }));
    server->SetFaults({.silent = true});
    main->PendingOperation = PENDING_RECALL;
    ASSERT_TRUE(Drive([&] { return main->NetLink == nullptr; }, 1000, 40, std::chrono::milliseconds(20)));
    EXPECT_FALSE(main->Online);
    EXPECT_FALSE(main->Connected);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_FALSE(main->LevelPollEnabled());
    EXPECT_TRUE(main->Has("meters reset"));
    EXPECT_TRUE(main->Has("scan bar 0"));
    EXPECT_TRUE(main->Has("broken"));
    EXPECT_TRUE(main->Has("dialog shown"));
    EXPECT_FALSE(main->ClientSocket.Active());
}

// The client socket tells a connection attempt that fails (an error, which the main window
// swallows) from an established connection that the peer ends (a disconnect).
TEST_F(MainLinksTest, SocketTellsARefusedAttemptFromAConnectionThePeerCloses) {
    links::ClientSocket socket;
    std::vector<std::string> seen;
    socket.OnError = [&](int) { seen.push_back("error"); };
    socket.OnDisconnect = [&] { seen.push_back("disconnect"); };
    socket.OnRead = [&] { socket.ReceiveAvailable(); };
    socket.SetPort(UnusedPort());
    ASSERT_TRUE(socket.Activate());
    ASSERT_TRUE(WaitFor([&] { return !socket.Active(); }));
    Settle();
    EXPECT_EQ(seen, std::vector<std::string>{"error"});

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    socket.SetPort(ntohs(a.sin_port));
    ASSERT_TRUE(socket.Activate());
    ASSERT_TRUE(WaitFor([&] { return socket.Connected(); }));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ::close(peer);
    ::close(listener);
    ASSERT_TRUE(WaitFor([&] { return !socket.Active(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"error", "disconnect"}));
}

// A processor that closes the TCP connection ends the link at once, through the link-error path,
// with no virtual time passing (no time-out could have fired): while connected the connection
// ends and the dialog reports the broken link; during a connect attempt the attempt fails. The
// frame the processor took last is the last one listed as written: what was queued behind it
// is never written.
struct PeerCloseCase {
    const char* name;
    bool online;
};

class PeerCloseTest : public MainLinksTest, public ::testing::WithParamInterface<PeerCloseCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, PeerCloseTest,
                         ::testing::Values(PeerCloseCase{"WhileOnline", true}, PeerCloseCase{"WhileConnecting", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PeerCloseTest, EndsTheLinkAtOnceAndWritesNothingQueued) {
    MakeProcessor();
    // The next frame is taken but not answered, and the connection closes behind it.
    const sim::FaultOptions closing{.closeAfter = 1, .silent = true};
    StartTcp(GetParam().online ? sim::FaultOptions{} : closing);
    main->HidDataClick();
    main->ConnectNet();
    std::size_t framesBefore = 0;
    if (GetParam().online) {
        ASSERT_TRUE(WaitFor([&] { return HandshakeDone(); }));
        ASSERT_TRUE(WaitFor([&] { return !main->NetLink->Busy(); }));
        main->StopLevelPoll();
        framesBefore = log->Codes().size();
        server->SetFaults(closing);
        main->SendCommand(protocol::CM_MCS_GAIN(1, 2, 100), false);
        main->SendCommand(protocol::CM_MCS_GAIN(1, 3, 101), false);  // queued behind it
        main->SendCommand(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 4), true);
    }
    ASSERT_TRUE(WaitFor([&] { return main->NetLink == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(clock.now(), 0);
    EXPECT_FALSE(main->Online);
    EXPECT_FALSE(main->Connecting);
    EXPECT_FALSE(main->ClientSocket.Active());
    if (GetParam().online) {
        EXPECT_FALSE(main->Connected);
        EXPECT_TRUE(main->Has("broken"));
        EXPECT_TRUE(main->Has("dialog shown"));
        EXPECT_FALSE(main->Has("finish 0"));
    } else {
        EXPECT_TRUE(main->Has("finish 0"));
        EXPECT_FALSE(main->Has("dialog shown"));
    }
    Settle();
    // Only the frame the processor took reached it; it is the last "NET W" line.
    const auto codes = log->Codes();
    ASSERT_EQ(codes.size(), GetParam().online ? framesBefore + 1 : 1u);
    const Bytes taken = GetParam().online ? Frame(protocol::CM_MCS_GAIN(1, 2, 100)) : Cmd(16);
    std::vector<std::string> written;
    for (const auto& l : main->HidData.Lines())
        if (l.rfind("NET W ", 0) == 0) written.push_back(l);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), Line("NET W ", taken, 1));
}

// Closing a link from inside one of its own deliveries (a modal window or a handler that
// disconnects) neither deadlocks nor frees the link while its thread runs.
TEST_F(MainLinksTest, DisconnectInsideADeliveryRetiresTheLinkUntilItsThreadEnds) {
    MakeProcessor();
    StartTcp();
    main->disconnectOnRefresh = true;
    main->ConnectNet();
    ASSERT_TRUE(WaitFor([&] { return main->Has("refresh"); }));
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->retiredInsideDelivery, 1u);
    ASSERT_TRUE(WaitFor([&] { return main->RetiredLinkCount() == 0; }));
    // The disconnect command still reached the processor, addressed to ID 1.
    ASSERT_TRUE(WaitFor([&] { return !log->Codes().empty() && log->Codes().back() == 17; }));
    EXPECT_EQ(log->Received().back(), protocol::ToHex(Cmd(17, {}, 1)));
}

TEST_F(MainLinksTest, ConnectAttemptWithoutAnswerFailsAfterItsTimeOut) {
    main->ClientSocket.SetPort(UnusedPort());
    main->ConnectNet();
    ASSERT_TRUE(main->Connecting);
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(3999);
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_FALSE(WaitFor([&] { return main->Has("finish 0"); }, std::chrono::milliseconds(50)));
    clock.advance(1);
    ASSERT_TRUE(WaitFor([&] { return main->Has("finish 0"); }));
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_FALSE(main->Connecting);
}

// Replies injected on a link whose processor never answers, so that what the handlers send
// stays visible in the queue.
class DispatchTest : public MainLinksTest {
protected:
    void SetUp() override {
        MainLinksTest::SetUp();
        main->ClientSocket.SetPort(UnusedPort());
        main->ConnectNet();
        ASSERT_TRUE(WaitFor([&] { return main->NetLink->Outstanding(); }));
        main->HidDataClick();
    }
    void Deliver(const Bytes& frame) {
        LinkMessage m;
        m.Msg = WM_LINK_FRAME;
        m.Link = main->NetLink->Id();
        m.Frame = frame;
        main->Dispatch(m);
    }
    std::vector<Bytes> Sent() { return main->NetLink->QueuedFrames(); }
    static std::vector<int> Name(int index) {
        std::vector<int> p = {index};
        for (char c : std::string("Preset name 14")) p.push_back(c);
        return p;
    }
};

TEST_F(DispatchTest, PresetNameReplies) {
    main->CurrentPreset = 3;
    Deliver(Reply(41, Name(3)));
    EXPECT_EQ(main->recallRows[4], "Preset name 14");
    EXPECT_EQ(main->UnitControl->Params.PresetName[0], 'P');
    Deliver(Reply(41, Name(20)));  // the last name asks for the first parameter block
    Deliver(Reply(41, Name(21)));  // no such preset: ignored
    Deliver(Reply(41, Name(200)));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cmd(41, {4}), Cmd(39, {0})}));
    EXPECT_EQ(main->recallRows[21], "Preset name 14");
}

TEST_F(DispatchTest, ShortAndCorruptRepliesAreDroppedWithATrafficLine) {
    Deliver(Reply(64, {1, 2, 3}));
    Deliver(Reply(41, {2, 'a'}));
    Deliver(Reply(44, {0, 0}));
    // The end pair decides (not the XOR byte): 10 04 in place of 10 03, XOR made to fit.
    Bytes bad = Reply(16);
    bad[bad.size() - 2] = 0x04;
    bad.back() = protocol::FrameChecksum(std::span(bad).first(bad.size() - 1));
    Deliver(bad);
    EXPECT_EQ(main->levelReplies, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(main->Online);
    std::vector<std::string> lines;
    for (const auto& l : main->HidData.Lines())
        if (l.rfind("DROP", 0) == 0) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Line("DROP (short reply) ", Reply(64, {1, 2, 3})));
    EXPECT_EQ(lines[3], Line("DROP (frame does not end with 10 03) ", bad));
}

TEST_F(DispatchTest, ReplyWithAWrongXorByteIsHandled) {
    Bytes reply = Reply(16);
    reply.back() ^= 0x5A;
    Deliver(reply);
    EXPECT_TRUE(main->Online);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cmd(19)}));
}

TEST_F(DispatchTest, ChannelCopyAndLinkChange) {
    // Offline: the model copies, nothing is sent.
    auto p = main->UnitControl->Params;
    p.Inputs[1].Gain = 123;
    main->UnitControl->Params = p;
    main->CopyChannel(1, 2, true);
    EXPECT_EQ(main->UnitControl->Params.Inputs[2].Gain, 123);
    main->ApplyLinkChange();
    EXPECT_TRUE(main->Has("refresh"));
    EXPECT_TRUE(Sent().empty());
    // Online: the commands go out and the acknowledge will re-read the state.
    main->Online = true;
    main->StartLevelPoll();
    main->CopyChannel(3, 4, false);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    main->CopyChannel(3, 4, true);
    EXPECT_EQ(main->PendingOperation, PENDING_REREAD);
    main->PendingOperation = PENDING_NONE;
    main->ApplyLinkChange();
    EXPECT_EQ(main->PendingOperation, PENDING_REREAD);
    EXPECT_FALSE(main->LevelPollEnabled());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cmd(42, {3, 4}), Cmd(42, {3, 4}), Cmd(18)}));
}

TEST_F(DispatchTest, UnlockVerdictOnlyForTheOperationLock) {
    Deliver(Reply(45, {0, 1}));
    Deliver(Reply(45, {1, 1}));
    EXPECT_EQ(main->Count("verdict 1"), 1);
}

TEST_F(DispatchTest, LinkErrorsOfClosedLinksAreIgnored) {
    main->Online = true;
    LinkMessage m;
    m.Msg = WM_LINK_ERROR;
    m.Link = main->NetLink->Id() + 1000;
    m.WParam = LINK_ERR_NO_REPLY;
    main->Dispatch(m);
    EXPECT_TRUE(main->Online);
    EXPECT_NE(main->NetLink, nullptr);
    EXPECT_TRUE(main->events.empty());
    // The same error from the open link ends the connection.
    m.Link = main->NetLink->Id();
    main->Dispatch(m);
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_TRUE(main->Has("dialog shown"));
}

TEST_F(DispatchTest, LinkLostBeforeTheModelReplyStillEndsTheConnection) {
    main->hasScanResult = false;  // the model reply has not come yet
    main->Online = true;
    main->PendingOperation = PENDING_STORE;
    LinkMessage m;
    m.Msg = WM_LINK_ERROR;
    m.Link = main->NetLink->Id();
    m.WParam = LINK_ERR_NO_REPLY;
    main->Dispatch(m);
    EXPECT_EQ(main->NetLink, nullptr);
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_TRUE(main->Has("dialog shown"));
}

TEST_F(DispatchTest, DisconnectWithoutScanResultDoesNothing) {
    main->hasScanResult = false;
    main->Disconnect();
    EXPECT_NE(main->NetLink, nullptr);
    EXPECT_TRUE(main->events.empty());
}

}  // namespace
}  // namespace kova::links::test
