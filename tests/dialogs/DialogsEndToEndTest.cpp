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
#include "simulator/SimFrameAssembler.h"
#include "tests/links/hid/FakeHidBackend.h"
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

    auto block = protocol::DefaultParameterBlock();
    block.Inputs[5].Gain = 31;
    block.Outputs[2].Delay = 700;
    block.Effect.Automix.ChannelMask = 0x15;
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
    EXPECT_EQ(main->UnitControl->Params.Inputs[5].Gain, 31);
    EXPECT_EQ(main->UnitControl->Params.Outputs[2].Delay, 700);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_NE(main->fmNetwork->lblScan->text(), "Link Broken");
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
