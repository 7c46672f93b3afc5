// The live-edit windows through their real entry points (menu items and effect page buttons),
// driven with simulated input, against the simulated processor over TCP: the frames the processor
// received, its state afterwards, and what the windows show. Each window is rendered in English
// and Chinese.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QWheelEvent>
#include <QTest>

#include "channels/LevelReport.h"
#include "dialogs/DialogTexts.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/panels/PkComboBox.h"
#include "protocol/CommandCodes.h"
#include "tests/support/FrameLog.h"
#include "tests/support/MainWindowFixture.h"

namespace kova::dialogs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- value texts and the curve

TEST(DialogTexts, ValueBoxTexts) {
    const struct {
        QString got, want;
    } cases[] = {
        {GroupVolumeText(0), "   0%"},
        {GroupVolumeText(50), "  50%"},
        {GroupVolumeText(100), " 100%"},
        {HalfDbText(-100), " -50.0dB"},
        {HalfDbText(0), "  +0.0dB"},
        {HalfDbText(-25), " -12.5dB"},
        {HalfDbText(40), " +20.0dB"},
        {HalfDbText(-180), " -90.0dB"},
        {MillisecondsText(0), "  1ms"},
        {MillisecondsText(998), "999ms"},
        {MillisecondsText(4999), "5000ms"},
        {RatioText(0), "1:1.0"},
        {RatioText(14), "1:20.0"},
        {RatioText(15), "Limit"},
        {ReverbTimeText(0), "0.1ms"},
        {ReverbTimeText(1), "0.4ms"},
        {ReverbTimeText(2), "0.9ms"},
        {ReverbTimeText(3), "1ms"},
        {ReverbTimeText(98), "980ms"},
        {ReverbTimeText(99), "1.00s"},
        {ReverbTimeText(199), "4.00s"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// ---------------------------------------------------------------- the windows

class LiveEditWindowsTest : public kovatest::MainWindowFixture {
protected:
    test::FrameLog received{proc};  // every frame the processor received

    // The payloads of the frames of this code the processor received.
    std::vector<Bytes> Received(int code) {
        std::vector<Bytes> out;
        for (const Bytes& f : received.WithCode(code)) out.push_back(test::FrameLog::Payload(f));
        return out;
    }
    std::vector<Bytes> Sent(int code) const {
        std::vector<Bytes> out;
        for (const auto& [c, p] : main->sent)
            if (c == code) out.push_back(p);
        return out;
    }
    // The commands of the live-edit windows that went to the link.
    int EditsSent() const {
        int n = 0;
        for (const auto& [c, p] : main->sent)
            for (int code : {protocol::CMD_WORK_MODE, protocol::CMD_COPY_CHANNEL, protocol::CMD_DSP_SUB_CTRL, protocol::CMD_COMP,
                             protocol::CMD_MIX_GATE, protocol::CMD_AUTOMIX_SLOPE, protocol::CMD_DEFAULT_CAMERA,
                             protocol::CMD_ECHO, protocol::CMD_RVB, protocol::CMD_EFFECT})
                n += c == code;
        return n;
    }
    bool WaitReceived(int code, std::size_t n) {
        return Drive([&] { return Received(code).size() >= n; });
    }
    void ClearTraffic() {
        main->sent.clear();
        received.Clear();
    }
    // A user's pick of a list entry: the list drops down and the entry is clicked.
    void Pick(TPkComboBox* box, int index) {
        QComboBox* inner = box->Inner();
        inner->showPopup();
        QAbstractItemView* view = inner->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect r = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
        ASSERT_EQ(box->ItemIndex(), index);
    }
    // Renders a window in English and in Chinese (its captions come when it is shown).
    void RenderBothLanguages(TForm* form, const QString& name) {
        form->Hide();
        main->English->trigger();
        form->Show();
        kovatest::RenderAndSave(form, name + "_en");
        form->Hide();
        main->ChineseSimplified->trigger();
        form->Show();
        kovatest::RenderAndSave(form, name + "_zh");
        form->Hide();
        main->English->trigger();
    }
    // The compressor window's transfer plot: the kit's XY plot, curve in plot channel 0 (three
    // points), threshold point in plot channel 1 (one point).
    TIkXYPlot* CompPlot() {
        IComponent* c = main->fmComp->FindComponent("ipComp");
        return c ? dynamic_cast<TIkXYPlot*>(c->asObject()) : nullptr;
    }
    void ExpectPointCounts(TIkXYPlot* plot) {
        ASSERT_EQ(plot->ChannelCount(), 2);
        EXPECT_EQ(plot->GetChannel(0)->Count(), 3);
        EXPECT_EQ(plot->GetChannel(1)->Count(), 1);
    }
};

TEST_F(LiveEditWindowsTest, TestSignalSendsEveryChoiceAtOnce) {
    Start();
    Connect();
    ClearTraffic();
    main->TestTone->trigger();
    ASSERT_TRUE(main->Shown("fmTest"));
    TfmTest& w = *main->fmTest;
    EXPECT_EQ(w.windowTitle(), "Input Signal Select");
    EXPECT_EQ(w.rbPinkNoise->Caption(), "Pink Noise");
    EXPECT_TRUE(w.rbAnalogIn->Checked());
    // Pink noise with 1 kHz selected in the list: the frequency goes along.
    Pick(w.cbSineFreq, 17);  // also checks the sine: [3][17] twice
    ASSERT_TRUE(WaitReceived(protocol::CMD_WORK_MODE, 2));
    Click(w.rbPinkNoise);
    ASSERT_TRUE(WaitReceived(protocol::CMD_WORK_MODE, 3));
    EXPECT_EQ(Received(protocol::CMD_WORK_MODE), (std::vector<Bytes>{{3, 17}, {3, 17}, {1, 17}}));
    EXPECT_EQ(proc.Parameters().TestSignalMode, 1);
    EXPECT_EQ(proc.Parameters().TestSignalFrequency, 17);

    // From analog input, "2KHz" checks the sine and sends twice.
    Click(w.rbAnalogIn);
    ASSERT_TRUE(WaitReceived(protocol::CMD_WORK_MODE, 4));
    ClearTraffic();
    Pick(w.cbSineFreq, 20);
    EXPECT_TRUE(w.rbSineWave->Checked());
    EXPECT_FALSE(w.rbAnalogIn->Checked());
    ASSERT_TRUE(WaitReceived(protocol::CMD_WORK_MODE, 2));
    EXPECT_EQ(Received(protocol::CMD_WORK_MODE), (std::vector<Bytes>{{3, 20}, {3, 20}}));
    EXPECT_EQ(proc.Parameters().TestSignalMode, 3);
    EXPECT_EQ(proc.Parameters().TestSignalFrequency, 20);

    // With the sine active a pick sends once; a click on the checked button sends nothing.
    ClearTraffic();
    Pick(w.cbSineFreq, 7);
    Click(w.rbSineWave);
    ASSERT_TRUE(WaitReceived(protocol::CMD_WORK_MODE, 1));
    EXPECT_EQ(Sent(protocol::CMD_WORK_MODE), (std::vector<Bytes>{{3, 7}}));
    EXPECT_EQ(proc.Parameters().TestSignalFrequency, 7);

    Click(w.bnExit);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LiveEditWindowsTest, RefreshLoadsTheTestSignalWindowWithoutSending) {
    auto p = proc.Parameters();
    p.TestSignalMode = 2;
    p.TestSignalFrequency = 9;
    proc.SetParameters(p);
    Start();
    // The start-up refresh ran before the window existed: its design state.
    EXPECT_TRUE(main->fmTest->rbAnalogIn->Checked());
    EXPECT_EQ(main->fmTest->cbSineFreq->ItemIndex(), 0);
    Connect();
    EXPECT_TRUE(main->fmTest->rbWhiteNoise->Checked());
    EXPECT_EQ(main->fmTest->cbSineFreq->ItemIndex(), 0);  // only the sine takes the frequency

    // A state read while the window is open: the sine at entry 5, and nothing sent.
    main->TestTone->trigger();
    p.TestSignalMode = 3;
    p.TestSignalFrequency = 5;
    proc.SetParameters(p);
    const int refreshes = main->refreshes;
    main->ApplyLinkChange();  // reads the processor's whole state back
    ASSERT_TRUE(Drive([&] { return main->refreshes > refreshes && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_TRUE(main->fmTest->rbSineWave->Checked());
    EXPECT_FALSE(main->fmTest->rbWhiteNoise->Checked());
    EXPECT_EQ(main->fmTest->cbSineFreq->ItemIndex(), 5);
    EXPECT_TRUE(Sent(protocol::CMD_WORK_MODE).empty());
    EXPECT_EQ(main->sentDuringRefresh, 0);
    main->fmTest->Hide();

    // Opening any of the windows sends nothing.
    ClearTraffic();
    main->TestTone->trigger();
    main->Copy->trigger();
    main->SubCtrl->trigger();
    for (const char* button : {"pkbCompSetEff", "pkbEffectSetEff", "pkbAutoMixSetEff", "pkbCameraSetEff"})
        main->FindComponentAs<TPkBmpButton>(button)->Click();
    QCoreApplication::processEvents();
    for (const char* name : {"fmTest", "fmCopy", "fmSubCtrl", "fmComp", "fmRvb", "fmAutoMix", "fmCamera"})
        EXPECT_TRUE(main->Shown(name)) << name;
    EXPECT_EQ(EditsSent(), 0);
}

TEST_F(LiveEditWindowsTest, CopyWhileConnectedReadsTheStateBack) {
    auto p = proc.Parameters();
    p.Outputs[0].Gain = 330;
    p.Outputs[0].Delay = 480;
    p.Outputs[0].Compressor.Ratio = 9;
    proc.SetParameters(p);
    Start();
    Connect();
    ClearTraffic();
    main->Copy->trigger();
    TfmCopy& w = *main->fmCopy;
    EXPECT_EQ(w.windowTitle(), "Channel Copy");
    // In3 onto itself: nothing.
    w.cbInSource->SetItemIndex(2);
    w.cbInDestination->SetItemIndex(2);
    const int refreshes = main->refreshes;
    Click(w.bnInChCopy);
    EXPECT_TRUE(Sent(protocol::CMD_COPY_CHANNEL).empty());
    EXPECT_EQ(main->refreshes, refreshes);

    // Out1 -> Out2 (the design selections): the processor copies, the editor reads it all back.
    EXPECT_EQ(w.cbOutSource->ItemIndex(), 0);
    EXPECT_EQ(w.cbOutDestination->ItemIndex(), 1);
    Click(w.bnOutChCopy);
    ASSERT_TRUE(WaitReceived(protocol::CMD_COPY_CHANNEL, 1));
    EXPECT_EQ(Received(protocol::CMD_COPY_CHANNEL), (std::vector<Bytes>{{8, 9}}));
    ASSERT_TRUE(Drive([&] { return main->refreshes > refreshes && main->PendingOperation == links::PENDING_NONE; }));
    const auto after = proc.Parameters();
    EXPECT_EQ(after.Outputs[1].Gain, 330);
    EXPECT_EQ(after.Outputs[1].Delay, 480);
    EXPECT_EQ(after.Outputs[1].Compressor.Ratio, 9);
    EXPECT_NE(after.Outputs[1].Name, after.Outputs[0].Name);
    EXPECT_EQ(main->UnitControl->GetGain(9), 330);
    EXPECT_TRUE(w.isVisible());
    // The selections survive another showing.
    w.Hide();
    main->Copy->trigger();
    EXPECT_EQ(w.cbInSource->ItemIndex(), 2);
}

TEST_F(LiveEditWindowsTest, CopyOfflineReachesTheDestinationsGroupAndKeepsTheLinks) {
    Start(false);
    auto& params = main->UnitControl->Params;
    params.Inputs[0].Gain = 330;
    params.Inputs[0].Polarity = 1;
    params.Inputs[0].LinkMask = 0x01;
    params.Inputs[1].LinkMask = 0x06;  // In2 leads In3
    params.Inputs[2].LinkMask = 0x00;
    main->RefreshAllControls();
    main->Copy->trigger();
    Click(main->fmCopy->bnInChCopy);  // In1 -> In2
    EXPECT_EQ(params.Inputs[1].Gain, 330);
    EXPECT_EQ(params.Inputs[2].Gain, 330);
    EXPECT_EQ(params.Inputs[2].Polarity, 1);
    EXPECT_EQ(params.Inputs[0].LinkMask, 0x01);
    EXPECT_EQ(params.Inputs[1].LinkMask, 0x06);
    EXPECT_EQ(params.Inputs[2].LinkMask, 0x00);
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdGainBackupInB")->GetText(), "+5.0dB");
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText(), "+5.0dB");
    EXPECT_EQ(EditsSent(), 0);
}

// Out3 linked to Out2: a copy of Out1 onto Out2 reaches Out3 too, one acknowledged command per
// channel, the destination first, then the state is read back once; the group stays alike.
TEST_F(LiveEditWindowsTest, CopyWhileConnectedIntoALinkedGroupReachesEveryMember) {
    auto p = proc.Parameters();
    p.Outputs[0].Gain = 330;
    p.Outputs[0].Delay = 480;
    p.Outputs[0].Compressor.Ratio = 9;
    p.Outputs[1].LinkMask = 0x06;  // Out2 leads Out3
    p.Outputs[2].LinkMask = 0x00;
    p.Outputs[2].Delay = 20;
    p.Outputs[2].Compressor.Ratio = 2;
    p.Outputs[3].Delay = 30;  // not in the group
    proc.SetParameters(p);
    Start();
    Connect();
    ClearTraffic();
    const int refreshes = main->refreshes;
    main->Copy->trigger();
    TfmCopy& w = *main->fmCopy;
    ASSERT_EQ(w.cbOutSource->ItemIndex(), 0);
    ASSERT_EQ(w.cbOutDestination->ItemIndex(), 1);
    Click(w.bnOutChCopy);
    ASSERT_TRUE(Drive([&] { return main->refreshes > refreshes && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(Received(protocol::CMD_COPY_CHANNEL), (std::vector<Bytes>{{8, 9}, {8, 10}}));
    // Each copy after the previous one's answer, the re-read after the last: on the wire the
    // second copy comes before the first frame of the re-read.
    std::vector<int> order;
    for (const Bytes& f : received.Frames()) {
        const int code = test::FrameLog::Code(f);
        if (code == protocol::CMD_COPY_CHANNEL || code == protocol::CMD_GET_PRESET_TABLE) order.push_back(code);
    }
    EXPECT_EQ(order, (std::vector<int>{protocol::CMD_COPY_CHANNEL, protocol::CMD_COPY_CHANNEL, protocol::CMD_GET_PRESET_TABLE}));
    const auto after = proc.Parameters();
    for (int o : {1, 2}) {
        SCOPED_TRACE(o);
        EXPECT_EQ(after.Outputs[o].Gain, 330);
        EXPECT_EQ(after.Outputs[o].Delay, 480);
        EXPECT_EQ(after.Outputs[o].Compressor.Ratio, 9);
        EXPECT_EQ(main->UnitControl->GetGain(8 + o), 330);
    }
    EXPECT_EQ(after.Outputs[1].LinkMask, 0x06);
    EXPECT_EQ(after.Outputs[2].LinkMask, 0x00);
    EXPECT_EQ(after.Outputs[3].Delay, 30);
    EXPECT_TRUE(main->UnitControl->Params == after);
    EXPECT_TRUE(main->LevelPollEnabled());
    // Out2 onto Out3 inside the group: the source is not copied onto itself.
    ClearTraffic();
    const int again = main->refreshes;
    w.cbOutSource->SetItemIndex(1);
    w.cbOutDestination->SetItemIndex(2);
    Click(w.bnOutChCopy);
    ASSERT_TRUE(Drive([&] { return main->refreshes > again && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(Received(protocol::CMD_COPY_CHANNEL), (std::vector<Bytes>{{9, 10}}));
}

TEST_F(LiveEditWindowsTest, GroupVolumeSendsTheWholeRecord) {
    auto p = proc.Parameters();
    p.OutputGroup = {100, 0, 0};
    p.InputGroup = {80, 0, 0};
    proc.SetParameters(p);
    Start();
    // Until a refresh after connecting the window keeps its creation defaults.
    EXPECT_EQ(main->fmSubCtrl->Groups[0], (protocol::GroupControl{100, 0, 0}));
    Connect();
    EXPECT_EQ(main->fmSubCtrl->Groups[0], (protocol::GroupControl{80, 0, 0}));
    ClearTraffic();
    main->SubCtrl->trigger();
    TfmSubCtrl& w = *main->fmSubCtrl;
    EXPECT_EQ(w.isInSubCtrlVol->Position(), 80);
    EXPECT_EQ(w.cvdInSubCtrlVol->GetText(), "  80%");
    EXPECT_EQ(EditsSent(), 0);

    Click(w.SelectButton(0, 0));
    Click(w.SelectButton(0, 2));
    w.isInSubCtrlVol->SetPosition(50);
    EXPECT_EQ(w.cvdInSubCtrlVol->GetText(), "  50%");
    ASSERT_TRUE(Drive([&] { return proc.Parameters().InputGroup == protocol::GroupControl{50, 0, 0x05}; }));
    EXPECT_EQ(Sent(protocol::CMD_DSP_SUB_CTRL).back(), (Bytes{0, 50, 0, 0x05, 0x00}));

    // Out8 pressed, then released: the whole output record each time.
    ClearTraffic();
    Click(w.SelectButton(1, 7));
    EXPECT_TRUE(w.SelectButton(1, 7)->Down());
    Click(w.SelectButton(1, 7));
    EXPECT_FALSE(w.SelectButton(1, 7)->Down());
    EXPECT_EQ(Sent(protocol::CMD_DSP_SUB_CTRL), (std::vector<Bytes>{{1, 100, 0, 0x80, 0}, {1, 100, 0, 0x00, 0}}));
    Click(w.pkbOutSubCtrlMute);
    ASSERT_TRUE(Drive([&] { return proc.Parameters().OutputGroup == protocol::GroupControl{100, 1, 0}; }));
    EXPECT_EQ(main->UnitControl->GetSubControl(1), (protocol::GroupControl{100, 1, 0}));
}

TEST_F(LiveEditWindowsTest, EffectCompressorPreloadsThenSendsAllFourValues) {
    auto p = proc.Parameters();
    p.Effect.Compressor = {7, 49, 499, 160};  // ratio, attack, release, threshold (-10 dB)
    proc.SetParameters(p);
    Start();
    Connect();
    ClearTraffic();
    // The creation seed until the first threshold or ratio change.
    TIkXYPlot* plot = CompPlot();
    ASSERT_NE(plot, nullptr);
    ExpectPointCounts(plot);
    EXPECT_DOUBLE_EQ(plot->GetChannel(0)->GetDataX(1), -10);
    EXPECT_DOUBLE_EQ(plot->GetChannel(1)->GetDataY(0), 20.4);
    main->fmComp->ilrCompLed->SetActive(true);
    main->FindComponentAs<TPkBmpButton>("pkbCompSetEff")->Click();
    ASSERT_TRUE(main->Shown("fmComp"));
    TfmComp& w = *main->fmComp;
    EXPECT_FALSE(w.ilrCompLed->Active());
    EXPECT_EQ(w.isThreshold->Position(), -20);
    EXPECT_EQ(w.cvdThreshold->GetText(), " -10.0dB");
    EXPECT_EQ(w.isRelease->Position(), 499);
    EXPECT_EQ(EditsSent(), 0);

    w.isRatio->SetPosition(15);
    EXPECT_EQ(w.cvdRatio->GetText(), "Limit");
    EXPECT_DOUBLE_EQ(plot->GetChannel(0)->GetDataY(0), -10);  // flat from the threshold
    EXPECT_DOUBLE_EQ(plot->GetChannel(1)->GetDataX(0), -9.8);
    ExpectPointCounts(plot);  // the redraw replaced the points
    ASSERT_TRUE(WaitReceived(protocol::CMD_COMP, 1));
    // [18][ratio][attack][release][threshold], 16-bit little-endian.
    EXPECT_EQ(Received(protocol::CMD_COMP).back(), (Bytes{18, 15, 0, 49, 0, 243, 1, 160, 0}));
    EXPECT_EQ(proc.Parameters().Effect.Compressor, (protocol::CompressorParams{15, 49, 499, 160}));

    // The threshold moves the effect page's fader too.
    w.isThreshold->SetPosition(-40);
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isCompThresholdEff")->Position(), -40);
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Effect.Compressor.Threshold == 140; }));
    w.isAttack->SetPosition(0);
    EXPECT_EQ(w.cvdAttack->GetText(), "  1ms");
    for (int i = 0; i < 100; ++i) w.isThreshold->SetPosition(-40 - i % 7);
    ExpectPointCounts(plot);

    // The level display lights the window's lamp.
    Bytes report(channels::kLevelReportSize, 0xFF);
    report[51] = 0;
    report[54] = 1;  // the effect limiter
    main->HandleLevelReply(report);
    EXPECT_TRUE(w.ilrCompLed->Active());
}

TEST_F(LiveEditWindowsTest, AutomixAndCameraEditTheirMixGates) {
    auto p = proc.Parameters();
    p.Effect.SourceMask = 0x0F;  // In1-In4 on the effect bus
    p.Effect.Automix = {10, 20, 100, 0x03, 1};
    p.Effect.Camera = {30, 40, 120, 0x01, 0};
    p.Effect.DefaultCamera = 1;
    p.Effect.AutomixSlope = 1;
    proc.SetParameters(p);
    Start();
    Connect();
    EXPECT_EQ(main->fmAutoMix->pkcAutoMixSlop->ItemIndex(), 1);  // from the refresh
    ClearTraffic();
    main->FindComponentAs<TPkBmpButton>("pkbAutoMixSetEff")->Click();
    ASSERT_TRUE(main->Shown("fmAutoMix"));
    TfmAutoMix& a = *main->fmAutoMix;
    EXPECT_EQ(a.isThreshold->Position(), -80);
    EXPECT_EQ(a.cvdThreshold->GetText(), " -40.0dB");
    EXPECT_EQ(a.cvdAttack->GetText(), " 11ms");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(a.InputButton(i)->Enabled(), i < 4) << i;
        EXPECT_EQ(a.InputButton(i)->Down(), i < 2) << i;
    }
    EXPECT_EQ(EditsSent(), 0);

    a.isThreshold->SetPosition(-100);
    EXPECT_EQ(a.cvdThreshold->GetText(), " -50.0dB");
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Effect.Automix == protocol::MixGateParams{10, 20, 80, 0x03, 1}; }));
    // [18][attack][release][threshold][mask][on]
    EXPECT_EQ(Sent(protocol::CMD_MIX_GATE).back(), (Bytes{18, 10, 0, 20, 0, 80, 0, 0x03, 0, 1, 0}));
    a.isThreshold->SetPosition(0);
    EXPECT_EQ(a.cvdThreshold->GetText(), "  +0.0dB");
    a.isAttack->SetPosition(4999);
    EXPECT_EQ(a.cvdAttack->GetText(), "5000ms");
    Click(a.InputButton(2));
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Effect.Automix == protocol::MixGateParams{4999, 20, 180, 0x07, 1}; }));
    Pick(a.pkcAutoMixSlop, 3);
    ASSERT_TRUE(WaitReceived(protocol::CMD_AUTOMIX_SLOPE, 1));
    EXPECT_EQ(Received(protocol::CMD_AUTOMIX_SLOPE).back(), (Bytes{3}));
    EXPECT_EQ(proc.Parameters().Effect.AutomixSlope, 3);
    // The wheel does not step through the slopes.
    {
        QComboBox* inner = a.pkcAutoMixSlop->Inner();
        const QPointF at(inner->width() / 2, inner->height() / 2);
        QWheelEvent wheel(at, inner->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(inner, &wheel);
        EXPECT_EQ(a.pkcAutoMixSlop->ItemIndex(), 3);
        EXPECT_EQ(Sent(protocol::CMD_AUTOMIX_SLOPE).size(), 1u);
    }

    // Lamps, attenuation and camera position follow the level display; inputs off the bus stay dark.
    Bytes report(channels::kLevelReportSize, 0xFF);
    report[52] = 0x00;               // every input active in the automix
    report[53] = 0xFE;               // In1 active in the camera tracking
    report[54] = (2 << 1) | (3 << 4);  // two inputs mixed, camera on In3
    main->HandleLevelReply(report);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.InputLamp(i)->Active(), i < 4) << i;
    EXPECT_EQ(a.lbAutoMixGain->Caption(), "-9.5dB");  // two inputs at the -6 dB slope

    // The camera window: function 19, default camera = list index + 1.
    main->FindComponentAs<TPkBmpButton>("pkbCameraSetEff")->Click();
    ASSERT_TRUE(main->Shown("fmCamera"));
    TfmCamera& c = *main->fmCamera;
    EXPECT_EQ(c.pkcCameraDefault->ItemIndex(), 0);
    EXPECT_EQ(c.lbCameraPos->Caption(), "In3");
    EXPECT_TRUE(c.InputLamp(0)->Active());
    EXPECT_FALSE(c.InputLamp(1)->Active());
    ClearTraffic();
    c.isRelease->SetPosition(99);
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Effect.Camera == protocol::MixGateParams{30, 99, 120, 0x01, 0}; }));
    EXPECT_EQ(Sent(protocol::CMD_MIX_GATE).back()[0], 19);
    Pick(c.pkcCameraDefault, 2);  // "InC"
    ASSERT_TRUE(WaitReceived(protocol::CMD_DEFAULT_CAMERA, 1));
    EXPECT_EQ(Received(protocol::CMD_DEFAULT_CAMERA).back(), (Bytes{3}));
    EXPECT_EQ(proc.Parameters().Effect.DefaultCamera, 3);
    // Reopening shows the stored default again (no drift).
    c.Hide();
    main->FindComponentAs<TPkBmpButton>("pkbCameraSetEff")->Click();
    EXPECT_EQ(c.pkcCameraDefault->ItemIndex(), 2);
    // A stored value outside 1-8 (none, or a processor's out-of-range byte) selects no entry.
    for (std::uint8_t stored : {0, 9}) {
        c.Hide();
        main->UnitControl->Params.Effect.DefaultCamera = stored;
        main->FindComponentAs<TPkBmpButton>("pkbCameraSetEff")->Click();
        EXPECT_EQ(c.pkcCameraDefault->ItemIndex(), -1) << int(stored);
    }

    // An input taken off the effect bus after the opening stays dark.
    main->UnitControl->Params.Effect.SourceMask = 0x0E;
    main->HandleLevelReply(report);
    EXPECT_FALSE(a.InputLamp(0)->Active());
    EXPECT_TRUE(a.InputLamp(1)->Active());
}

TEST_F(LiveEditWindowsTest, ReverbAndEchoSendTheirWholeRecords) {
    auto p = proc.Parameters();
    p.Effect.Echo = {10, 100, 30, 40};  // pre-delay, delay, repeat, gain
    p.Effect.Reverb = {65, 80, 3, 60};  // pre-delay, reflect, time, gain
    p.Effect.On = 1;
    p.Effect.Volume = 70;
    proc.SetParameters(p);
    Start();
    Connect();
    ClearTraffic();
    main->FindComponentAs<TPkBmpButton>("pkbEffectSetEff")->Click();
    ASSERT_TRUE(main->Shown("fmRvb"));
    TfmRvb& w = *main->fmRvb;
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdEchoRepeat")->GetText(), "  30");
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdEchoDelay")->GetText(), " 100ms");
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdRvbTime")->GetText(), "1ms");
    EXPECT_EQ(w.cvdEffectVol->GetText(), "70");
    EXPECT_EQ(EditsSent(), 0);

    w.isEchoDelay->SetPosition(200);
    ASSERT_TRUE(WaitReceived(protocol::CMD_ECHO, 1));
    EXPECT_EQ(Received(protocol::CMD_ECHO).back(), (Bytes{10, 0, 200, 0, 30, 0, 40, 0}));
    EXPECT_EQ(proc.Parameters().Effect.Echo, (protocol::EchoParams{10, 200, 30, 40}));
    EXPECT_EQ(main->UnitControl->GetEcho(), (protocol::EchoParams{10, 200, 30, 40}));

    w.isRvbTime->SetPosition(99);
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdRvbTime")->GetText(), "1.00s");
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Effect.Reverb == protocol::ReverbParams{65, 80, 99, 60}; }));

    w.isEffectVol->SetPosition(0);
    ASSERT_TRUE(WaitReceived(protocol::CMD_EFFECT, 1));
    EXPECT_EQ(Received(protocol::CMD_EFFECT).back(), (Bytes{1, 0}));
    EXPECT_EQ(proc.Parameters().Effect.Volume, 0);
    EXPECT_EQ(proc.Parameters().Effect.On, 1);
}

// The input lamps of the automix and camera windows: 12 x 12 round lamps drawn over the dark
// group box, whose corners (outside the circle) show the box behind them, lit and dark.
TEST_F(LiveEditWindowsTest, InputLampsSitOnTheGroupBoxWithoutASquare) {
    Start(false);
    auto& params = main->UnitControl->Params;
    params.Effect.SourceMask = 0xFF;
    for (TForm* form : std::initializer_list<TForm*>{main->fmAutoMix.get(), main->fmCamera.get()}) {
        for (const bool chinese : {false, true}) {
            (chinese ? main->ChineseSimplified : main->English)->trigger();
            form->Show();
            if (form == main->fmAutoMix.get()) main->fmAutoMix->ShowChannelActivity(1, true);
            if (form == main->fmCamera.get()) main->fmCamera->ShowChannelActivity(1, true);
            const QImage image = kovatest::RenderAndSave(
                form, QStringLiteral("dialogs_lamps_%1_%2").arg(form->Name(), chinese ? "zh" : "en"));
            for (char letter = 'A'; letter <= 'H'; ++letter) {
                const QString name = QStringLiteral("iledIn") + QChar(letter);
                SCOPED_TRACE(form->Name().toStdString() + " " + name.toStdString());
                auto* lamp = form->FindComponentAs<TControl>(name);
                ASSERT_NE(lamp, nullptr);
                EXPECT_EQ(lamp->size(), QSize(12, 12));
                const QPoint at = lamp->mapTo(form, QPoint(0, 0));
                // The box behind the lamp, just left of it.
                const QRgb behind = image.pixel(at.x() - 3, at.y() + 6);
                EXPECT_LT(qGray(behind), 128) << "the group box is dark";
                for (const QPoint corner : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11)})
                    EXPECT_EQ(image.pixel(at + corner), behind) << corner.x() << "," << corner.y();
                // The lamp itself is drawn in its middle.
                EXPECT_NE(image.pixel(at + QPoint(6, 6)), behind);
            }
            form->Hide();
        }
    }
    main->English->trigger();
}

TEST_F(LiveEditWindowsTest, WindowsInBothLanguages) {
    Start(false);
    main->fmComp->isRatio->SetPosition(10);  // a curve of its own
    const std::pair<TForm*, const char*> windows[] = {
        {main->fmTest.get(), "dialogs_fmTest"},     {main->fmCopy.get(), "dialogs_fmCopy"},
        {main->fmSubCtrl.get(), "dialogs_fmSubCtrl"}, {main->fmComp.get(), "dialogs_fmComp"},
        {main->fmAutoMix.get(), "dialogs_fmAutoMix"}, {main->fmCamera.get(), "dialogs_fmCamera"},
        {main->fmRvb.get(), "dialogs_fmRvb"}};
    for (const auto& [form, name] : windows) RenderBothLanguages(form, name);
    // The compressor window's plot: the kit's plot, ranged -100..+20 dB on both axes with 10 dB
    // steps, draws its white curve; at threshold -10 dB the curve passes (-50, -50).
    TIkXYPlot* plot = CompPlot();
    ASSERT_NE(plot, nullptr);
    for (TIkPlotAxis* axis : {static_cast<TIkPlotAxis*>(plot->GetXAxis(0)), static_cast<TIkPlotAxis*>(plot->GetYAxis(0))}) {
        EXPECT_EQ(axis->Min(), -100);
        EXPECT_EQ(axis->Span(), 120);
        EXPECT_EQ(axis->DesiredIncrement(), 10);
        EXPECT_FALSE(axis->Enabled());
    }
    EXPECT_FALSE(plot->UserCanEditObjects());
    EXPECT_TRUE(plot->GetDataView(0)->GridShow());
    main->fmComp->isThreshold->SetPosition(-20);
    main->fmComp->Show();
    const QImage image = kovatest::RenderAndSave(main->fmComp.get(), QStringLiteral("dialogs_fmComp_curve"));
    const QPoint at = plot->mapTo(main->fmComp.get(), QPoint(plot->GetXAxis(0)->PositionToPixels(-50),
                                                             plot->GetYAxis(0)->PositionToPixels(-50)));
    bool white = false;
    for (int d = -1; d <= 1 && !white; ++d)
        for (int e = -1; e <= 1 && !white; ++e) white = image.pixel(at.x() + d, at.y() + e) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
    main->fmComp->Hide();
    main->ChineseSimplified->trigger();
    main->fmSubCtrl->Show();
    EXPECT_NE(main->fmSubCtrl->windowTitle(), "Sub Control Setting");
    main->fmSubCtrl->Hide();
}

}  // namespace
}  // namespace kova::dialogs
