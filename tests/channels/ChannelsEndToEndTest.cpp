// The channel strips and level meters against the simulated processor over TCP: strip edits
// reach the processor (its parameters change), the level poll fills the meters with exactly what
// the processor reports, a muted input falls silent on its meter, and the meters go dark when
// the link closes.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <mutex>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "channels/LProgressBar.h"
#include "channels/LevelReport.h"
#include "channels/TfmChannelName.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalInput.h"

namespace kova::channels {
namespace {

class ChannelsEndToEnd : public kovatest::MainWindowFixture {
protected:
    ChannelsEndToEnd() : MainWindowFixture([] {
        sim::SimConfig c;
        c.gateReportEvery = 3;
        return c;
    }()) {}
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome{"XDG_CONFIG_HOME", userDir.filePath("config")};

    std::mutex logMutex;
    std::vector<std::string> frameLog;  // the processor's frame log, "RX 10 02 ..." per frame

    // True when the frame log holds a received frame containing these bytes (hex text).
    bool Logged(const std::string& hex) {
        std::lock_guard lock(logMutex);
        return std::any_of(frameLog.begin(), frameLog.end(),
                           [&](const std::string& l) { return l.rfind("RX ", 0) == 0 && l.find(hex) != std::string::npos; });
    }
    std::size_t LogSize() {
        std::lock_guard lock(logMutex);
        return frameLog.size();
    }

    void SetUp() override {
        MainWindowFixture::SetUp();
        proc.SetLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            frameLog.push_back(line);
        });
        ASSERT_TRUE(QDir().mkpath(userDir.filePath("config")));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        proc.SetLogSink({});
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

// The name window, opened from the matrix label of output 3, sends the name over TCP: the
// processor logs the code-61 frame for channel 10 with the 8 name bytes and keeps the name.
TEST_F(ChannelsEndToEnd, ChannelNameReachesTheProcessorLog) {
    Click("lbMatrixChNameOut3");
    auto& window = main->ChannelNameWindow();
    ASSERT_TRUE(Drive([&] { return window.isVisible(); }));
    window.edName->selectAll();
    QTest::keyClicks(window.edName, "Mic 1");
    QTest::keyClick(window.edName, Qt::Key_Return);  // Enter clicks OK
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(Drive([&] { return Logged("3D 0A 4D 69 63 20 31 00 00 00"); }));
    const auto block = proc.Parameters();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.Outputs[2].Name.data()), 8), std::string("Mic 1\0\0\0", 8));
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameOut3")->Caption(), "Mic 1");
}

// A link change while connected: the masks reach the processor, the keep-alive's acknowledgement
// starts the re-read of the whole state, and the controls come back from what the processor
// holds (a setting changed on the processor side shows), with the poll running again.
TEST_F(ChannelsEndToEnd, LinkChangeRereadsTheProcessor) {
    main->SendLinkSetting(0, 0x07);  // input 1 leads inputs 1-3
    main->SendLinkSetting(1, 0);
    main->SendLinkSetting(2, 0);
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Inputs[2].LinkMask == 0 && proc.Parameters().Inputs[0].LinkMask == 7; }));
    // The processor changes a gain behind the editor's back; only a re-read shows it.
    auto block = proc.Parameters();
    block.Inputs[5].Gain = 100;
    proc.SetParameters(block);
    const std::size_t before = LogSize();

    main->ApplyLinkChange();
    EXPECT_FALSE(main->LevelPollEnabled());
    ASSERT_TRUE(Drive([&] {
        return main->LevelPollEnabled() && main->FindComponentAs<TSkTrackBar>("isGainBackupInF")->Position() == -180;
    }));
    EXPECT_EQ(main->UnitControl->GetLinkMask(0), 7);
    EXPECT_EQ(main->UnitControl->GetLinkMask(1), 0);
    EXPECT_EQ(main->UnitControl->GetLinkMask(2), 0);
    // In the frame log: the keep-alive, then the parameter read ("RX 10 02 00 01 LL CC ...").
    auto code = [](const std::string& l) {
        return l.rfind("RX 10 02 00 01 ", 0) == 0 && l.size() >= 20 ? std::stoi(l.substr(18, 2), nullptr, 16) : -1;
    };
    std::lock_guard lock(logMutex);
    auto keepAlive = std::find_if(frameLog.begin() + long(before), frameLog.end(),
                                  [&](const std::string& l) { return code(l) == protocol::CMD_KEEPALIVE; });
    ASSERT_NE(keepAlive, frameLog.end());
    EXPECT_NE(std::find_if(keepAlive, frameLog.end(),
                           [&](const std::string& l) { return code(l) == protocol::CMD_READ_PARAMETERS; }),
              frameLog.end());
}

// Dynamics, matrix and effect edits over TCP: a state read shows the routing rule of the
// processor's masks; a compressor edit of a linked output, a gate edit, a route and the effect
// mute reach the processor (the group on its side too) and come back from a re-read.
TEST_F(ChannelsEndToEnd, DynamicsAndRoutingReachTheProcessorAndSurviveARereadAndAPageSwitch) {
    auto block = proc.Parameters();
    block.Outputs[0].SourceMask = 0x103;  // output 1: inputs 1 and 2 and the effect return
    block.Effect.SourceMask = 0x02;       // input 2 feeds the effect bus
    block.Outputs[0].LinkMask = 0x03;     // outputs 1 and 2 linked
    block.Outputs[1].LinkMask = 0;
    proc.SetParameters(block);
    auto* in2 = main->FindComponentAs<TPkBmpButton>("pkbBMatrixOut1");
    auto* aux = main->FindComponentAs<TPkBmpButton>("pkbEffMatrixOut1");
    main->ApplyLinkChange();
    ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled() && !in2->isEnabled(); }));
    EXPECT_FALSE(in2->Down());
    EXPECT_TRUE(aux->Down());
    EXPECT_EQ(main->UnitControl->GetMatrix(8), 0x103);

    Click("pkbMenuComp");
    main->FindComponentAs<TSkTrackBar>("isCompThresholdOut2")->SetPosition(-40);
    main->FindComponentAs<TSkTrackBar>("isGateAttackInA")->SetPosition(10);
    Click("pkbMenuMatrix");
    Click("pkbBMatrixOut3");  // input 2 joins input 3 on output 3
    Click("pkbMenuEff");
    Click("pkbMuteEff");
    ASSERT_TRUE(Drive([&] {
        const auto p = proc.Parameters();
        return p.Outputs[0].Compressor.Threshold == 140 && p.Outputs[1].Compressor.Threshold == 140 &&
               p.Inputs[0].Gate.Attack == 10 && p.Outputs[2].SourceMask == 0x06 && p.EffectMute != 0;
    }));
    EXPECT_TRUE(Logged("30 09"));  // one compressor frame, for output 2
    EXPECT_EQ(proc.Parameters().Outputs[2].Compressor.Threshold, block.Outputs[2].Compressor.Threshold);

    // Back on the compressor page, and after a re-read of the processor, the controls show the edits.
    Click("pkbMenuComp");
    main->ApplyLinkChange();
    ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isCompThresholdOut1")->Position(), -40);
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isCompThresholdOut2")->Position(), -40);
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isGateAttackInA")->Position(), 10);
    EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbBMatrixOut3")->Down());
    EXPECT_FALSE(main->FindComponentAs<TPkBmpButton>("pkbEffMatrixOut3")->isEnabled());  // a bus input is routed
    EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbMuteEff")->Down());
}

}  // namespace
}  // namespace kova::channels
