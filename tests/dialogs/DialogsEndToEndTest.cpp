// The link, lock, channel-name-list and service windows against the simulated processor over
// TCP: what the windows send arrives at the processor in the order the editor queued it, the
// processor's state changes accordingly, and the main window shows the result after the re-read.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/TfmChNameList.h"
#include "dialogs/TfmLinkSel.h"
#include "dialogs/TfmLockSetup.h"
#include "dialogs/TfmPhantomPotent.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/SkTrackBar.h"
#include "links/windows/ConnectionWindows.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "protocol/PresetFile.h"
#include "protocol/PresetImage.h"
#include "simulator/SimFrameAssembler.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "tests/support/ChangedSettings.h"
#include "tests/support/FrameBytes.h"
#include "tests/support/FrameLog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalInput.h"

namespace kova::dialogs {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::FrameLog;

class DialogsEndToEnd : public kovatest::MainWindowFixture {
protected:
    FrameLog log{proc};
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome{"XDG_CONFIG_HOME", userDir.filePath("config")};

    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(userDir.filePath("config")));
        ASSERT_NO_FATAL_FAILURE(Start());
        clock.advance(300);  // the start-up timer clicks the link button
        ASSERT_TRUE(Connected());
    }
    void TearDown() override {
        for (TForm* f : std::initializer_list<TForm*>{main->fmLinkSel.get(), main->fmLockSetup.get(),
                                                      main->fmChNameList.get(), main->fmPhantomPotent.get()})
            f->hide();
        MainWindowFixture::TearDown();
    }
    bool Connected() {
        return Drive([&] {
            return main->LevelPollEnabled() && main->PendingOperation == links::PENDING_NONE &&
                   !main->fmNetwork->isVisible() && !main->fmProcess->isVisible();
        });
    }
    // Waits until every frame queued so far has been answered.
    bool Quiet() {
        return platform::GuiDispatcher::processEventsUntil(
            [&] {
                const links::LLink* l = main->ActiveLink();
                return !l || !l->Outstanding();
            },
            std::chrono::seconds(5));
    }
    // Ends the connection and waits until the processor has taken the disconnect command.
    void GoOffline() {
        const std::size_t seen = log.WithCode(protocol::CMD_DISCONNECT).size();
        main->Disconnect();
        ASSERT_EQ(main->ActiveLink(), nullptr);
        ASSERT_TRUE(Drive([&] { return log.WithCode(protocol::CMD_DISCONNECT).size() > seen; }, 0, 100));
    }
    void ClickWidget(QWidget* w) { kovatest::ClickThroughWindow(w); }
    QString PageCaption(const QString& name) { return main->FindComponentAs<TControl>(name)->Caption(); }
};

TEST_F(DialogsEndToEnd, LinkingIn2ToIn1ReachesTheProcessorInOrderAndIsReadBack) {
    main->Link->trigger();
    TfmLinkSel& w = *main->fmLinkSel;
    ASSERT_TRUE(w.isVisible());
    ClickWidget(w.FindComponentAs<TPkBmpButton>("pkbBLinkInA"));
    ASSERT_TRUE(Quiet());
    log.Clear();
    ClickWidget(w.bnSet);
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(Drive([&] { return log.WithCode(protocol::CMD_GET_LEVELS).size() > 0; }));

    // On the wire: the copy, both masks, the keep-alive of the link change, then one re-read.
    std::vector<Bytes> frames;
    for (const Bytes& f : log.Frames())
        if (FrameLog::Code(f) != protocol::CMD_GET_LEVELS) frames.push_back(f);
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(FrameLog::Code(frames[0]), protocol::CMD_COPY_CHANNEL);
    EXPECT_EQ(FrameLog::Payload(frames[0]), (Bytes{0, 1}));
    EXPECT_EQ(FrameLog::Code(frames[1]), protocol::CMD_LINK);
    EXPECT_EQ(FrameLog::Payload(frames[1]), (Bytes{0, 0x03}));
    EXPECT_EQ(FrameLog::Code(frames[2]), protocol::CMD_LINK);
    EXPECT_EQ(FrameLog::Payload(frames[2]), (Bytes{1, 0x00}));
    EXPECT_EQ(FrameLog::Code(frames[3]), protocol::CMD_KEEPALIVE);
    EXPECT_EQ(FrameLog::Code(frames[4]), protocol::CMD_GET_PRESET_TABLE);
    EXPECT_EQ(log.WithCode(protocol::CMD_GET_PRESET_TABLE).size(), 1u);
    EXPECT_EQ(log.WithCode(protocol::CMD_COPY_CHANNEL).size(), 1u);
    // The level poll rests from the copy until the last block of the re-read.
    const auto all = log.Frames();
    std::size_t lastBlock = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (FrameLog::Code(all[i]) == protocol::CMD_READ_PARAMETERS) lastBlock = i;
    ASSERT_GT(lastBlock, 0u);
    bool copySeen = false;
    for (std::size_t i = 0; i < lastBlock; ++i) {
        copySeen = copySeen || FrameLog::Code(all[i]) == protocol::CMD_COPY_CHANNEL;
        if (copySeen) {
            EXPECT_NE(FrameLog::Code(all[i]), protocol::CMD_GET_LEVELS) << i;
        }
    }

    const auto p = proc.Parameters();
    EXPECT_EQ(p.Inputs[0].LinkMask, 0x03);
    EXPECT_EQ(p.Inputs[1].LinkMask, 0x00);
    EXPECT_TRUE(main->UnitControl->Params == p);
    EXPECT_EQ(PageCaption("pkbMenuInB"), "2=1");
    EXPECT_TRUE(main->LevelPollEnabled());
    // The re-read's refresh shows the processor's grouping in the window.
    EXPECT_TRUE(w.FindComponentAs<TPkBmpButton>("pkbBLinkInA")->Down());
    kovatest::RenderAndSave(main.get(), "dialogs_e2e_linked_in2");

    // Offline a Set changes the model and sends nothing.
    GoOffline();
    const unsigned before = proc.Stats().framesReceived;
    main->Link->trigger();
    ClickWidget(w.FindComponentAs<TPkBmpButton>("pkbCLinkInA"));
    ClickWidget(w.bnSet);
    EXPECT_EQ(main->UnitControl->GetLinkMask(0), 0x07);
    EXPECT_EQ(PageCaption("pkbMenuInC"), "3=1");
    clock.advance(1000);
    EXPECT_EQ(proc.Stats().framesReceived, before);
}

TEST_F(DialogsEndToEnd, LockEndsTheConnectionAndTheNextOneAsksForThePassword) {
    main->Lock->trigger();
    TfmLockSetup& w = *main->fmLockSetup;
    ASSERT_TRUE(w.isVisible());
    // Exit sends nothing.
    kovatest::TypeCharacters(w.edName->Edit(), "zz");
    ClickWidget(w.btnExit);
    ASSERT_TRUE(Quiet());
    EXPECT_TRUE(log.WithCode(protocol::CMD_SET_LOCK).empty());

    main->LockSetup->trigger();
    EXPECT_EQ(w.edName->Text(), "5807");
    kovatest::TypeCharacters(w.edName->Edit(), "ab12");
    EXPECT_EQ(w.edName->Text(), "AB12");
    QTest::keyClick(w.edName->Edit(), Qt::Key_Return);
    ASSERT_TRUE(Drive([&] { return !log.WithCode(protocol::CMD_SET_LOCK).empty(); }, 0, 50));
    ASSERT_TRUE(Quiet());
    const auto locks = log.WithCode(protocol::CMD_SET_LOCK);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(FrameLog::Payload(locks[0]), (Bytes{0x41, 0x42, 0x31, 0x32}));
    EXPECT_TRUE(proc.LockEngaged());
    EXPECT_TRUE(main->Online);
    clock.advance(100);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->ActiveLink(), nullptr);

    // The next connection meets the lock: a wrong password does not get in, the right one does.
    main->pkbMenuLinkClick();
    ASSERT_TRUE(Drive([&] { return main->fmLockPassWord->isVisible(); }));
    kovatest::TypeCharacters(main->fmLockPassWord->edName, "XY99");
    ClickWidget(main->fmLockPassWord->btnOK);
    ASSERT_TRUE(Drive([&] { return !messages->shown.empty(); }));
    EXPECT_EQ(messages->shown[0].text, "Password Error!!");
    EXPECT_FALSE(main->LevelPollEnabled());
    main->fmLockPassWord->edName->selectAll();
    kovatest::TypeCharacters(main->fmLockPassWord->edName, "AB12");
    ClickWidget(main->fmLockPassWord->btnOK);
    ASSERT_TRUE(Connected());
    EXPECT_TRUE(main->UnitControl->Params == proc.Parameters());

    // Set while offline sends nothing and still closes after 100 ms.
    GoOffline();
    const unsigned before = proc.Stats().framesReceived;
    main->Lock->trigger();
    ClickWidget(w.btnOK);
    clock.advance(100);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(proc.Stats().framesReceived, before);
}

TEST_F(DialogsEndToEnd, ChineseChannelNameRoundTripsThroughTheProcessor) {
    const QString name = QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7");  // 4 characters
    const std::string gbk = platform::EncodeAnsi(name.toStdString());
    ASSERT_EQ(gbk.size(), 8u);
    main->ChNameList->trigger();
    TfmChNameList& w = *main->fmChNameList;
    w.Boxes[0]->Edit()->selectAll();
    kovatest::TypeCharacters(w.Boxes[0]->Edit(), name);
    ClickWidget(w.btnOK);
    ASSERT_TRUE(Drive([&] { return !log.WithCode(protocol::CMD_CHANNEL_NAME).empty(); }, 0, 50));
    const auto names = log.WithCode(protocol::CMD_CHANNEL_NAME);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(FrameLog::Payload(names[0]), (Bytes{0, std::uint8_t(gbk[0]), std::uint8_t(gbk[1]), std::uint8_t(gbk[2]),
                                                  std::uint8_t(gbk[3]), std::uint8_t(gbk[4]), std::uint8_t(gbk[5]),
                                                  std::uint8_t(gbk[6]), std::uint8_t(gbk[7])}));
    // Forget it here, then read the processor's state again: the name comes back.
    main->UiUpdateGuard = true;
    main->UnitControl->SetChannelName(0, protocol::ChannelName{'x'});
    main->UiUpdateGuard = false;
    GoOffline();
    main->pkbMenuLinkClick();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameInA")->Caption(), name);
    main->ChNameList->trigger();
    EXPECT_EQ(w.Boxes[0]->Text(), name);
    ClickWidget(w.btnCancel);
}

TEST_F(DialogsEndToEnd, ServiceWindowDrivesThePreampAndPhantomDirectly) {
    const auto preamp = main->UnitControl->GetPreamp(2);
    main->PhantomPotent->trigger();
    TfmPhantomPotent& w = *main->fmPhantomPotent;
    w.FindComponentAs<TSkTrackBar>("isGainInC")->SetPosition(-20);
    ClickWidget(w.FindComponentAs<TPkBmpButton>("pkbGainPhantomInH"));
    ASSERT_TRUE(Drive([&] { return !log.WithCode(protocol::CMD_PHANTOM).empty(); }));
    ASSERT_TRUE(Quiet());
    const auto steps = log.WithCode(protocol::CMD_PREAMP);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(FrameLog::Payload(steps.back()), (Bytes{0x02, 0x14}));
    EXPECT_EQ(FrameLog::Payload(log.WithCode(protocol::CMD_PHANTOM)[0]), (Bytes{0x07, 0x01}));
    EXPECT_EQ(main->UnitControl->GetPreamp(2), preamp);
}

// The kova-sim program in its own process on a free loopback port, its frame log (standard
// output) collected as it comes.
class SimProgram {
public:
    explicit SimProgram(const QStringList& faults) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(KOVA_SIM_PROGRAM, QStringList{"--address", "127.0.0.1", "--port", "0"} + faults);
        if (!process.waitForStarted(5000)) return;
        QRegularExpressionMatch m;
        const QRegularExpression listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        while (!(m = listening.match(QString::fromLatin1(out))).hasMatch() && process.waitForReadyRead(5000))
            out += process.readAll();
        if (m.hasMatch()) port = std::uint16_t(m.captured(1).toUInt());
    }
    ~SimProgram() {
        process.terminate();
        process.waitForFinished(5000);
    }
    // The log so far.
    const QByteArray& Log() {
        out += process.readAll();
        return out;
    }
    QProcess process;
    QByteArray out;
    std::uint16_t port = 0;
};

// The editor against the kova-sim program itself (its own process, its frame log on standard
// output), as a person tries it: link In2 to In1 from the menu.
TEST(DialogsWithSimProgram, LinkFromTheMenuShowsInTheSimulatorsLog) {
    platform::VirtualClock clock;
    links::hid::test::FakeHidBackend fake;
    ScopedMessageService messages;
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome("XDG_CONFIG_HOME", userDir.filePath("config"));
    SimProgram sim({});
    ASSERT_NE(sim.port, 0) << sim.out.toStdString();

    auto main = std::make_unique<kovatest::TestMainWindow>(clock);
    main->CreateSecondaryWindows();
    main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
    main->ClientSocket.SetPort(sim.port);
    main->show();
    // Serves the GUI thread and the virtual clock until pred holds.
    auto drive = [&](const std::function<bool()>& pred) {
        return kovatest::DriveVirtualTime(
            clock, pred, [&] { const links::LLink* link = main->ActiveLink(); return link && link->Outstanding(); }, 100, 600);
    };
    auto online = [&] {
        return main->LevelPollEnabled() && main->PendingOperation == links::PENDING_NONE && !main->fmNetwork->isVisible() &&
               !main->fmProcess->isVisible();
    };
    clock.advance(300);
    ASSERT_TRUE(drive(online));

    main->Link->trigger();
    kovatest::ClickThroughWindow(main->fmLinkSel->FindComponentAs<TPkBmpButton>("pkbBLinkInA"));
    kovatest::ClickThroughWindow(main->fmLinkSel->bnSet);
    ASSERT_TRUE(drive(online));
    EXPECT_EQ(main->FindComponentAs<TControl>("pkbMenuInB")->Caption(), "2=1");
    const std::string linkFrame = "RX " + sim::HexText(test::SpellFrame(true, 1, protocol::CMD_LINK, Bytes{0, 0x03}));
    const std::string memberFrame = "RX " + sim::HexText(test::SpellFrame(true, 1, protocol::CMD_LINK, Bytes{1, 0x00}));
    ASSERT_TRUE(drive([&] { return sim.Log().contains(QByteArray::fromStdString(memberFrame)); }));
    const qsizetype first = sim.out.indexOf(QByteArray::fromStdString(linkFrame));
    EXPECT_GE(first, 0) << linkFrame;
    EXPECT_LT(first, sim.out.indexOf(QByteArray::fromStdString(memberFrame)));
}

// The processor's state as a second host reads it over its own TCP connection, independently of
// the editor: the live settings (the 26 blocks of the parameter dump) and the preset table. A
// reply that does not come within 300 ms (a processor that loses replies) is asked for again.
struct ProcessorState {
    protocol::ParameterBlock live;
    Bytes presetTable;  // 21 bytes, 0xFF = memory in use
};

bool ReadProcessorState(std::uint16_t port, ProcessorState& out, std::string& why) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) {
        why = "no connection: " + socket.errorString().toStdString();
        return false;
    }
    QByteArray pending;
    // One request and its reply's payload; the reply is found by its code.
    auto ask = [&](int code, const Bytes& payload, int replyCode, Bytes& reply) {
        const Bytes frame = test::SpellFrame(true, 1, code, payload);
        for (int attempt = 0; attempt < 5; ++attempt) {
            socket.write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size()));
            socket.flush();
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (std::chrono::steady_clock::now() < end) {
                // Whole frames: 10 02 ID 00 LEN CODE payload 10 03 XOR.
                while (pending.size() >= 6) {
                    const qsizetype start = pending.indexOf(QByteArray("\x10\x02", 2));
                    if (start < 0) {
                        pending.clear();
                        break;
                    }
                    pending.remove(0, start);
                    if (pending.size() < 6) break;
                    const int len = std::uint8_t(pending[4]);
                    if (pending.size() < len + 8) break;
                    const QByteArray f = pending.left(len + 8);
                    pending.remove(0, len + 8);
                    if (std::uint8_t(f[5]) == replyCode) {
                        reply.assign(f.begin() + 6, f.begin() + 6 + (len - 1));
                        return true;
                    }
                }
                socket.waitForReadyRead(20);
                pending += socket.readAll();
            }
        }
        why = "no reply to command " + std::to_string(code);
        return false;
    };
    Bytes dump, reply;
    for (int block = 0; block < protocol::TRANSFER_BLOCK_COUNT; ++block) {
        if (!ask(protocol::CMD_READ_PARAMETERS, Bytes{std::uint8_t(block)}, protocol::CMD_PARAMETER_BLOCK_REPLY, reply))
            return false;
        if (reply.empty() || reply[0] != block) {
            why = "block " + std::to_string(block) + " answered out of turn";
            return false;
        }
        dump.insert(dump.end(), reply.begin() + 1, reply.end());
    }
    if (dump.size() != protocol::PARAMETER_DUMP_SIZE) {
        why = "the dump holds " + std::to_string(dump.size()) + " bytes";
        return false;
    }
    out.live = protocol::ParameterBlock{};
    protocol::ReadParameterDump(std::span<const std::uint8_t, protocol::PARAMETER_DUMP_SIZE>(dump.data(), dump.size()),
                                out.live);
    if (!ask(protocol::CMD_GET_PRESET_TABLE, {}, protocol::CMD_GET_PRESET_TABLE, out.presetTable)) return false;
    return true;
}

// A preset-file push from the File menu, in real time (the link's own time-outs are what is
// tested), against the kova-sim program started with faults. The push must complete on the
// connection it started on, with the editor's model holding the file. Returns the seconds it
// took and the frames the processor received meanwhile.
struct PushOutcome {
    double seconds = 0;
    qsizetype frames = 0;
};

// Frames of the push in a processor's log: every received frame less the level polls and
// keep-alives around it, whose number depends on timing.
qsizetype PushFrames(const QByteArray& log) {
    qsizetype n = 0;
    for (const QByteArray& line : log.split('\n')) {
        if (!line.startsWith("RX ") || line.size() < 20) continue;  // "RX 10 02 00 01 LL CC ..."
        const int code = line.mid(18, 2).toInt(nullptr, 16);
        if (code != protocol::CMD_GET_LEVELS && code != protocol::CMD_KEEPALIVE) ++n;
    }
    return n;
}

void PushPresetFile(const QStringList& faults, PushOutcome& outcome) {
    links::hid::test::FakeHidBackend fake;
    ScopedMessageService messages;
    ScopedFileDialogService files;
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome("XDG_CONFIG_HOME", userDir.filePath("config"));
    SimProgram sim(faults);
    ASSERT_NE(sim.port, 0) << sim.out.toStdString();

    auto main = std::make_unique<kovatest::TestMainWindow>(platform::RealClock::instance());
    main->CreateSecondaryWindows();
    main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
    main->ClientSocket.SetPort(sim.port);
    main->show();
    auto idleOnline = [&] {
        return main->Online && main->LevelPollEnabled() && main->PendingOperation == links::PENDING_NONE &&
               main->BulkMode == 0 && !main->fmNetwork->isVisible() && !main->fmProcess->isVisible();
    };
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil(idleOnline, std::chrono::seconds(60)));
    const links::LinkId connection = main->ActiveLink()->Id();

    // The processor before the push, read over a connection of the test's own.
    ProcessorState before;
    std::string why;
    ASSERT_TRUE(ReadProcessorState(sim.port, before, why)) << why;
    const auto block = kovatest::EveryPresetFieldChanged();
    const QString path = userDir.filePath("push.prs");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const auto bytes = protocol::BuildPresetFile(block);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    const qsizetype logBefore = sim.Log().size();
    files->Answer(path);
    const auto start = std::chrono::steady_clock::now();
    main->Open->trigger();
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil([&] { return main->BulkMode != 0; }, std::chrono::seconds(5)));
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil(idleOnline, std::chrono::seconds(120)));
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.frames = PushFrames(sim.Log().mid(logBefore));

    ASSERT_NE(main->ActiveLink(), nullptr);
    EXPECT_EQ(main->ActiveLink()->Id(), connection);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_NE(main->fmNetwork->lblScan->text(), "Link Broken");

    // The processor holds the file: what a preset carries is the file's, the settings a preset
    // does not carry (test signal, delay unit, memory mode, EQ bypass) are as they were, and no
    // memory changed. The editor's model says the same.
    auto expected = before.live;
    protocol::ReadPresetImage(protocol::SerializePresetImage(block), expected);
    ProcessorState after;
    ASSERT_TRUE(ReadProcessorState(sim.port, after, why)) << why;
    EXPECT_EQ(after.presetTable, before.presetTable);
    const auto got = after.live.ToBytes(), want = expected.ToBytes();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << "the processor's settings differ from the file from block byte " << i << " on: "
                          << int(got[i]) << " instead of " << int(want[i]);
            break;
        }
    EXPECT_TRUE(after.live == expected);
    EXPECT_TRUE(main->UnitControl->Params == expected);
}

// Against a processor that loses every 50th reply: each lost reply costs one resend (one
// time-out), and the push completes; printed beside the same push without faults.
TEST(DialogsWithSimProgram, PresetFilePushCompletesOverALinkThatLosesReplies) {
    PushOutcome clean, lossy;
    ASSERT_NO_FATAL_FAILURE(PushPresetFile({}, clean));
    ASSERT_NO_FATAL_FAILURE(PushPresetFile({"--drop-every", "50"}, lossy));
    std::cout << "preset push without faults: " << clean.seconds << " s, " << clean.frames
              << " frames; losing every 50th reply: " << lossy.seconds << " s, " << lossy.frames << " frames\n";
    // About six replies are lost; each may cost one more write.
    EXPECT_LE(lossy.frames, clean.frames + 10);
}

}  // namespace
}  // namespace kova::dialogs
