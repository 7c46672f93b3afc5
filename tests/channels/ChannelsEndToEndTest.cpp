// The channel strips and level meters against the simulated processor over TCP: strip edits
// reach the processor (its parameters change), the level poll fills the meters with exactly what
// the processor reports, a muted input falls silent on its meter, and the meters go dark when
// the link closes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "channels/LProgressBar.h"
#include "channels/LevelReport.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kova::channels {
namespace {

class SimMain : public mainwindow::TfmMain {
public:
    explicit SimMain(platform::IClock& clock)
        : TfmMain(clock, mainwindow::InstanceOptions{
                             QStringLiteral("kova-test-channels-e2e-%1").arg(QCoreApplication::applicationPid())}) {}
    int RunModal(TForm& form) override {
        kovatest::ShowModalNoWait(form);
        return 0;
    }
};

class ChannelsEndToEnd : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    links::hid::test::FakeHidBackend fake;  // no hidraw node of this machine is ever opened
    ScopedMessageService messages;
    ScopedFileDialogService files;
    sim::SimProcessor proc{[] {
        sim::SimConfig c;
        c.gateReportEvery = 3;
        return c;
    }()};
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<SimMain> main;
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome{"XDG_CONFIG_HOME", userDir.filePath("config")};

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(userDir.filePath("config")));
        server = std::make_unique<sim::SimTcpServer>(proc);
        std::string error;
        ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
        main = std::make_unique<SimMain>(clock);
        main->CreateSecondaryWindows();
        main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
        main->ClientSocket.SetPort(server->Port());
        main->resize(1118, 720);
        main->show();
        clock.advance(300);  // the start-up timer clicks the link button
        ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
        ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible() && !main->fmProcess->isVisible(); }));
    }
    void TearDown() override {
        main.reset();
        server.reset();
    }
    // Serves the GUI thread until pred holds; when nothing happens for a moment, moves the
    // virtual time on by step (not while a frame awaits its reply).
    bool Drive(const std::function<bool()>& pred, platform::Millis step = 100, int maxSteps = 600) {
        int waits = 0;
        for (int i = 0; i < maxSteps;) {
            if (platform::GuiDispatcher::processEventsUntil(pred, std::chrono::milliseconds(20))) return true;
            const links::LLink* link = main->ActiveLink();
            if (link && link->Outstanding() && ++waits < 3000) continue;
            clock.advance(step);
            ++i;
        }
        return pred();
    }
    int Meter(const QString& name) { return main->FindComponentAs<LProgressBar>(name)->GetPosition(); }
    // True when every Gain-page meter shows the processor's latest level report.
    bool MetersShowProcessor() {
        const auto r = DecodeLevelReport(proc.LevelReport());
        for (int c = 0; c < 16; ++c) {
            const QString name = (c < 8 ? "pbLevelBackupIn" : "pbLevelBackupOut") + TfmMainChannels::ChannelLetter(c);
            if (Meter(name) != r->Channel[c]) return false;
        }
        return true;
    }
    void Click(const QString& name) {
        auto* b = main->FindComponentAs<TControl>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
};

TEST_F(ChannelsEndToEnd, StripEditsReachTheProcessorAndTheMetersFollowIt) {
    // The poll fills the meters with the processor's own report.
    ASSERT_TRUE(Drive([&] { return MetersShowProcessor(); }, 300));
    EXPECT_GT(Meter("pbLevelBackupInH"), 0);
    kovatest::RenderAndSave(main.get(), "channels_gain_page_meters");

    // Gain, mute, mic and +48 V from the Gain page strips.
    main->FindComponentAs<TSkTrackBar>("isGainBackupInA")->SetPosition(-100);
    Click("pkbMuteBackupInB");
    Click("pkbLineBackupInC");
    Click("pkbPhantomBackupInC");
    ASSERT_TRUE(Drive([&] {
        const auto p = proc.Parameters();
        return p.Inputs[0].Gain == 180 && (p.InputMutes & 2) && p.Inputs[2].Preamp == 1 && p.Inputs[2].PhantomPower == 1;
    }));
    // The muted input falls silent on its meter.
    ASSERT_TRUE(Drive([&] { return MetersShowProcessor() && Meter("pbLevelBackupInB") == 0; }, 300));

    // The gate reports of the processor reach the gate page.
    ASSERT_TRUE(Drive([&] {
        const auto g = DecodeGateLevelReport(proc.GateLevelReport());
        return g && Meter("pbLevelGateInH") == (*g)[7] && (*g)[7] > 0;
    }, 300));

    // Closing the link stops the poll and darkens the meters.
    main->Disconnect();
    EXPECT_FALSE(main->LevelPollEnabled());
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Meter("pbLevelBackupIn" + TfmMainChannels::ChannelLetter(c)), 0) << c;
}

}  // namespace
}  // namespace kova::channels
