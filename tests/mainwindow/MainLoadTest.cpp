// The main window's page navigation and its loads from the parameter model: which groups a page
// click shows, what every channel control shows of the model (the value conversions), the shared
// page editor, the EQ band selection around a reload, and that no load sends anything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>


#include "eq/TMyPEQAllpass.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "platform/gui/StdControls.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"
#include "tests/support/GuiTestSupport.h"

namespace kova::mainwindow {
namespace {

// The main window recording what it sends and which hooks the loads reach.
class HookedMain : public TfmMain {
public:
    // Builds the window on the test's clock under an instance name carrying this process's id, so
    // test processes started at the same time each get their own name.
    explicit HookedMain(platform::IClock& clock)
        : TfmMain(clock, InstanceOptions{QStringLiteral("kova-test-load-%1").arg(QCoreApplication::applicationPid())}) {}
    // Counts every command instead of sending it; most tests end by expecting zero, since a load
    // from the model must send nothing.
    void SendCommand(const protocol::LCmd&, bool, bool = true) override { ++sent; }
    // Records which channel each channel-page overlay redraw was for, so a test can compare the
    // whole list, e.g. {0} for a linked member page whose leader is input 1.
    void RefreshChannelOverlays(int page) override { channelOverlays.push_back(page); }
    void RefreshGainPageOverlays() override { ++gainOverlays; }
    // The PEQ, high-pass and low-pass curve hooks share one counter; a full refresh is expected to
    // reach 16 * 3 + 1 = 49 of them.
    void UpdatePeqCurve(int) override { ++curves; }
    void UpdateHighPassCurve(int) override { ++curves; }
    void UpdateLowPassCurve(int) override { ++curves; }
    // Keeps the last values handed to the band editors and counts the loads, so a test can tell a
    // skipped load from a load with unchanged values.
    void LoadBandEditors(int channel, bool enabled, double q, double gainDb, double freqHz) override {
        bandEditor = {channel, enabled, q, gainDb, freqHz};
        ++bandEditorLoads;
    }
    // All four existence checks answer from one flag, so a test turns every secondary window on or
    // off together; while it is false, none of the window-load hooks below may be reached.
    bool TestSignalWindowExists() const override { return windows; }
    bool GroupVolumeWindowExists() const override { return windows; }
    bool AutomixWindowExists() const override { return windows; }
    bool LinkWindowExists() const override { return windows; }
    void LoadTestSignalWindow(int mode, int frequency) override { hooks.push_back(QStringLiteral("test %1 %2").arg(mode).arg(frequency)); }
    // The arguments are printed in decimal, so a state of 65586 and a mask of 0x0F read as "group
    // 0 65586 15".
    void LoadGroupVolumeWindow(int group, std::uint32_t state, std::uint16_t mask) override {
        hooks.push_back(QStringLiteral("group %1 %2 %3").arg(group).arg(state).arg(mask));
    }
    void LoadAutomixSlope(int slope) override { hooks.push_back(QStringLiteral("slope %1").arg(slope)); }
    void ShowLinkMask(int c, std::uint16_t mask) override { hooks.push_back(QStringLiteral("mask %1 %2").arg(c).arg(mask)); }
    void RefreshLinkWindow() override { hooks.push_back("link"); }
    void UpdateDelayLine(int c) override { hooks.push_back(QStringLiteral("line %1").arg(c)); }
    void UpdateMatrixExclusion() override { ++exclusions; }

    // Channel -1 is never a real channel, so it marks that no band editor load has happened yet.
    struct Band {
        int channel = -1;
        bool enabled = false;
        double q = 0, gain = 0, freq = 0;
    } bandEditor;
    int sent = 0, gainOverlays = 0, curves = 0, bandEditorLoads = 0, exclusions = 0;
    bool windows = false;
    std::vector<int> channelOverlays;
    QStringList hooks;
    // Zeroes every counter and list but leaves bandEditor and windows as they are; Fresh calls it
    // after start-up so the window's own start-up loads are not counted.
    void ResetCounts() {
        sent = gainOverlays = curves = bandEditorLoads = exclusions = 0;
        channelOverlays.clear();
        hooks.clear();
    }
};

class MainLoad : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScopedMessageService messages;
    // Held by pointer so Fresh can destroy one window before it builds the next.
    std::unique_ptr<HookedMain> main;
    // The parameter model the window loads from; tests write to it directly, which sends nothing
    // and changes no control until a load runs.
    protocol::ParameterBlock& P() { return main->UnitControl->Params; }
    void SetUp() override { Fresh(); }
    // A new window (the old one goes first: only one copy may run).
    void Fresh() {
        // The reset comes before make_unique so the old window is gone before the new one starts.
        main.reset();
        main = std::make_unique<HookedMain>(clock);
        // Shown and given an event pass so visibility checks and clicks act on laid-out widgets.
        main->show();
        QApplication::processEvents();
        main->ResetCounts();
    }
    template <class T>
    T* Get(const QString& name) {
        // A missing control records a failure naming it, yet the pointer is still returned to the
        // caller.
        T* t = main->FindComponentAs<T>(name);
        EXPECT_NE(t, nullptr) << name.toStdString();
        return t;
    }
    QString Text(const QString& box) { return Get<TRoundEdit>(box)->GetText(); }
    int Pos(const QString& fader) { return Get<TSkTrackBar>(fader)->Position(); }
    bool Down(const QString& button) { return Get<TPkBmpButton>(button)->Down(); }
    QString Caption(const QString& c) { return Get<TControl>(c)->Caption(); }
    bool Shown(const QString& group) { return Get<TControl>(group)->isVisible(); }
    // a is in front of b (later among their parent's children).
    bool InFront(const QString& a, const QString& b) {
        QWidget* wa = Get<TControl>(a);
        QWidget* wb = Get<TControl>(b);
        // Qt stacks siblings in the order of their parent's children list, later ones above, so
        // the higher index is the one in front; both controls must share a's parent.
        const auto& kids = wa->parentWidget()->children();
        return kids.indexOf(wa) > kids.indexOf(wb);
    }
    void ClickPage(const QString& button) {
        auto* b = Get<TPkBmpButton>(button);
        // A real left click at the button's centre, so the button's own click handling runs rather
        // than a direct method call.
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    static void SetName(protocol::ChannelName& n, const char* text) {
        // Zeroes the whole array first, then copies until the text ends or the array is full; a
        // longer text is cut at the array's size and then has no zero after it.
        n.fill(0);
        for (std::size_t i = 0; i < n.size() && text[i]; ++i) n[i] = static_cast<std::uint8_t>(text[i]);
    }
};

// ---------------------------------------------------------------- page navigation

TEST_F(MainLoad, PageButtonsShowTheirGroupsLeaderGraphsAndLoadTheEditor) {
    // One row per page button: the link masks set before the click, the expected page, leader
    // channel and editor channel, and the graph, parameter group and label expected to be shown.
    struct Case {
        const char* button;
        int page;
        std::uint16_t inputMask0, outputMask8;  // link masks of input 1 and output 1
        int pageChannel, editorChannel;
        const char* graph;
        const char* param;
        const char* channelLabel;  // label on the shown graph, "" for other pages
    };
    const Case cases[] = {
        {"pkbMenuInC", 2, 0x07, 0, 0, 2, "pkgFftInA", "pkgParamInA", "lbFftChannelInA"},  // member of input 1's group
        {"pkbMenuInB", 1, 0, 0, 1, 1, "pkgFftInB", "pkgParamInA", "lbFftChannelInB"},
        {"pkbMenuOut8", 15, 0, 0, 15, 15, "pkgFftOut8", "pkgParamOut1", "lbFftChannelOut8"},
        {"pkbMenuOut3", 10, 0, 0x07, 8, 10, "pkgFftOut1", "pkgParamOut1", "lbFftChannelOut1"},
        {"pkbMenuComp", 16, 0, 0, 0, 0, "pkgFftComp", "pkgParamComp", ""},
        {"pkbMenuDelay", 17, 0, 0, 0, 0, "pkgFftDelay", "pkgParamDelay", ""},
        {"pkbMenuEff", 18, 0, 0, 18, 18, "pkgFftEff", "pkgParamEff", ""},
        {"pkbMenuMatrix", 19, 0, 0, 0, 0, "pkgFftMatrix", "pkgParamMatrix", ""},
        {"pkbMenuGate", 20, 0, 0, 0, 0, "pkgFftGate", "pkgParamGate", ""},
    };
    // Each case starts on a fresh window, so the previous click's page and group state cannot leak
    // into it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Fresh();
        // 0x07 links input 1 with inputs 2 and 3, so clicking input 3 (page 2) shows input 1's
        // graph and group with PageChannel 0, while the editor still loads channel 2.
        P().Inputs[0].LinkMask = c.inputMask0;
        // Likewise 0x07 on output 1 groups outputs 1 to 3, so page 10 (output 3) resolves to
        // leader channel 8.
        P().Outputs[0].LinkMask = c.outputMask8;
        ClickPage(c.button);
        EXPECT_EQ(main->CurrentPage, c.page);
        EXPECT_EQ(main->PageChannel, c.pageChannel);
        EXPECT_EQ(main->EditorChannel, c.editorChannel);
        EXPECT_TRUE(Shown(c.graph));
        EXPECT_TRUE(Shown(c.param));
        EXPECT_FALSE(Shown("pkgFftGain"));
        // The shown groups must also be raised over the Gain page's groups, which share their
        // parent.
        EXPECT_TRUE(InFront(c.param, "pkgParamGain"));
        EXPECT_TRUE(InFront(c.graph, "pkgFftGain"));
        // The clicked page button turns green (0x00FF00) and the Gain button, the start-up page's,
        // goes back to white.
        EXPECT_EQ(Get<TPkBmpButton>(c.button)->Font()->Color(), TColorOf(0x00FF00));
        EXPECT_EQ(Get<TPkBmpButton>("pkbMenuGain")->Font()->Color(), TColorOf(0xFFFFFF));
        if (*c.channelLabel) {
            // The name comes from the clicked page, not the leader: page 10 gives Out3 even though
            // output 1's graph shows it, page 2 gives In3.
            const QString name = c.page < 8 ? QStringLiteral("In%1").arg(c.page + 1) : QStringLiteral("Out%1").arg(c.page - 7);
            EXPECT_EQ(Caption(c.channelLabel), name);
            EXPECT_EQ(Caption(c.page < 8 ? "lbGainNameInA" : "lbGainNameOut1"), name);
            // Channel pages redraw the overlay of their leader channel; the other pages pass their
            // page number.
            EXPECT_EQ(main->channelOverlays, std::vector<int>{c.pageChannel});
        } else {
            EXPECT_EQ(main->channelOverlays, std::vector<int>{c.page});
        }
        EXPECT_EQ(main->sent, 0);
    }
}

TEST_F(MainLoad, LeavingAMemberPageHidesTheGraphItShowed) {
    P().Inputs[0].LinkMask = 0x07;
    ClickPage("pkbMenuInC");
    ASSERT_TRUE(Shown("pkgFftInA"));
    // Leaving the member page must hide the graph it borrowed from its leader, not only the
    // clicked page's own graph.
    ClickPage("pkbMenuOut2");
    EXPECT_FALSE(Shown("pkgFftInA"));
    EXPECT_FALSE(Shown("pkgFftInC"));
    EXPECT_TRUE(Shown("pkgFftOut2"));
    EXPECT_EQ(Get<TPkBmpButton>("pkbMenuInC")->Font()->Color(), TColorOf(0xFFFFFF));
    ClickPage("pkbMenuGain");
    // Page 21 is the Gain page; arriving there redraws its overlays once.
    EXPECT_EQ(main->CurrentPage, 21);
    EXPECT_EQ(main->gainOverlays, 1);
    // Channel 9 is output 2, loaded by the previous click.
    EXPECT_EQ(main->EditorChannel, 9);  // the Gain page leaves the editor alone
}

TEST_F(MainLoad, TheVisiblePagesButtonDoesNothing) {
    // The window starts on the Gain page, so clicking its button reloads nothing.
    ClickPage("pkbMenuGain");
    EXPECT_EQ(main->gainOverlays, 0);
    EXPECT_TRUE(main->channelOverlays.empty());
    ClickPage("pkbMenuInD");
    main->ResetCounts();
    // InD is page 3, so a reload would set the editor back to channel 3; keeping 5 shows the
    // second click on the visible page skipped the load.
    main->EditorChannel = 5;  // would be reloaded to 3 by a second load
    ClickPage("pkbMenuInD");
    EXPECT_EQ(main->EditorChannel, 5);
    EXPECT_EQ(main->bandEditorLoads, 0);
    EXPECT_TRUE(main->channelOverlays.empty());
}

TEST_F(MainLoad, MatrixLabelsAndSelectorsLeadToTheirPagesAndPanels) {
    struct Case {
        const char* label;
        int page;
        const char* downButton;
    };
    const Case cases[] = {
        {"lbMatrixDelayInC", 18, "pkbMenuEff"},    // SEL: via the Delay page to the effect page
        {"lbMatrixDelayOut2", 17, "pkbMenuDelay"},  // DELAY
        {"lbMatrixCompOut3", 16, "pkbMenuComp"},
        {"lbMatrixGateInE", 20, "pkbMenuGate"},
        {"lbMatrixPeqEff", 18, "pkbMenuEff"},
        {"lbMatrixSelEff", 18, "pkbMenuEff"},
        {"lbMatrixXoverOut4", 11, "pkbMenuOut4"},
        {"lbMatrixPhaseInB", 1, "pkbMenuInB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        // Each label is clicked from the Matrix page; after the jump the Matrix button must be up
        // and its graph hidden.
        ClickPage("pkbMenuMatrix");
        ASSERT_TRUE(Down("pkbMenuMatrix"));
        Get<TControl>(c.label)->Click();
        EXPECT_EQ(main->CurrentPage, c.page);
        EXPECT_TRUE(Down(c.downButton));
        EXPECT_FALSE(Down("pkbMenuMatrix"));
        EXPECT_FALSE(Shown("pkgFftMatrix"));
    }
    Fresh();
    ClickPage("pkbMenuDelay");
    // An output delay label clicked on the Delay page keeps page 17 and raises the output panel
    // over the input one.
    Get<TControl>("lbMatrixDelayOut5")->Click();
    EXPECT_TRUE(InFront("pkpDelayOut", "pkpDelayIn"));
    Get<TControl>("pkbDelaySelIn")->Click();
    EXPECT_TRUE(InFront("pkpDelayIn", "pkpDelayOut"));
    EXPECT_EQ(main->CurrentPage, 17);
    // The Gain page's selectors swap the panels only.
    Fresh();
    // On the Gain page the selectors only reorder the input and output panels; the page stays 21.
    Get<TControl>("pkbGainSelOut")->Click();
    EXPECT_TRUE(InFront("pkpGainOut", "pkpGainIn"));
    Get<TControl>("pkbGainSelIn")->Click();
    EXPECT_TRUE(InFront("pkpGainIn", "pkpGainOut"));
    EXPECT_EQ(main->CurrentPage, 21);
    EXPECT_EQ(main->sent, 0);
}

// ---------------------------------------------------------------- channel loads

TEST_F(MainLoad, ChannelControlsShowTheModelThroughTheirConversions) {
    auto& in = P().Inputs;
    auto& out = P().Outputs;
    // HighPass {1, 0}: slope 1 picks combo entry 0 with bypass up and frequency index 0 shows
    // 19.7Hz; LowPass {0, 170}: slope 0 puts bypass down and index 170 shows 1.00KHz.
    in[0].HighPass = {1, 0};  // frequency and slope cases of the page editor (input 1)
    in[0].LowPass = {0, 170};
    // Gate fields run attack, release, threshold here: attack 0 shows 1ms, release 2999 shows
    // 3000ms, threshold 0 shows -90.0dB.
    in[0].Gate = {0, 2999, 0};
    // Preamp 0 selects Line, so the stored phantom power must show off and its button be disabled.
    in[0].Preamp = 0;
    in[0].PhantomPower = 1;
    // Gain 280 is 0 dB. From the rows: 0 to 80 steps 0.5 dB (0 gives -60.0, 79 gives -20.5, 80
    // gives -20.0), 80 to 280 steps 0.1 dB, and 400 gives +12.0.
    in[0].Gain = 280;
    // Attack 998 shows 999ms and threshold 180 shows +0.0dB; 181 gives +0.5dB and 220 gives
    // +20.0dB, so the threshold steps 0.5 dB around 180.
    in[1].Gate = {998, 0, 180};
    in[1].Preamp = 26;
    in[1].Gain = 0;
    in[2].Gate = {5, 5, 181};
    in[2].Gain = 80;
    in[3].Gate = {5, 5, 220};
    in[3].Gain = 79;
    in[4].Gain = 400;
    SetName(in[0].Name, "In1");
    in[1].Name = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    // Compressor ratio 0 shows 1:1.0, 14 shows 1:20.0 and 15 shows Limit; release 2999 shows
    // 3000ms and threshold 220 shows +20.0dB, as for the gate.
    out[0].Compressor = {0, 0, 2999, 180};
    out[1].Compressor = {14, 0, 0, 0};
    out[2].Compressor = {15, 0, 0, 220};
    // This delay puts output 1's marker at its right end, the line's width minus 50; output 2's
    // delay of 0 leaves its marker at 40.
    out[0].Delay = 32640;
    // 0xFF05: bits 0 and 2 put the A and C routing buttons down with B up, and bit 8 puts Aux
    // down. 0xFE00 below sets only bits 9 to 15, so output 2's Aux stays up.
    out[0].SourceMask = 0xFF00 | 0x05;  // Aux from bit 8; bits 9-15 mean nothing
    out[1].SourceMask = 0xFE00;
    // Slope 20 is the last combo entry (index 19) and slope 21 matches none (index -1); frequency
    // indexes 171 and 300 show 1.02KHz and 20.16KHz.
    out[0].HighPass = {20, 171};
    out[0].LowPass = {21, 300};
    // 500 lies above the 400 that shows +12.0dB; the box still shows +12.0dB and the fader stands
    // at 120, yet the model keeps 500.
    out[3].Gain = 500;
    P().Effect.Gain = 500;
    main->RefreshAllControls();
    // Channel 8 is output 1, the channel the Out1 editor controls then show.
    main->LoadChannelEditor(8);  // the output page editor shows output 1

    struct Row {
        const char* control;
        QString shows;
    };
    const Row rows[] = {
        {"cvdLowCutFreqInA", "19.7Hz"},     {"cvdHighCutFreqInA", "1.00KHz"},  {"cvdLowCutFreqOut1", "1.02KHz"},
        {"cvdHighCutFreqOut1", "20.16KHz"}, {"cvdGateThresholdInA", "-90.0dB"}, {"cvdGateThresholdInB", "+0.0dB"},
        {"cvdGateThresholdInC", "+0.5dB"},  {"cvdGateThresholdInD", "+20.0dB"}, {"cvdGateAttackInA", "1ms"},
        {"cvdGateReleaseInA", "3000ms"},    {"cvdGateAttackInB", "999ms"},     {"cvdCompRatioOut1", "1:1.0"},
        {"cvdCompRatioOut2", "1:20.0"},     {"cvdCompRatioOut3", "Limit"},     {"cvdCompReleaseOut1", "3000ms"},
        {"cvdCompThresholdOut3", "+20.0dB"}, {"cvdGainBackupInA", "+0.0dB"},   {"cvdGainBackupInB", "-60.0dB"},
        {"cvdGainBackupInC", "-20.0dB"},    {"cvdGainBackupInD", "-20.5dB"},   {"cvdGainBackupInE", "+12.0dB"},
        {"cvdGainBackupOut4", "+12.0dB"},   {"cvdGainEff", "+12.0dB"},         {"cvdGainInA", "+0.0dB"},
        {"lbMatrixChNameInA", "In1"},       {"lbMatrixChNameInB", "ABCDEFGH"},
    };
    for (const Row& r : rows) {
        auto* box = main->FindComponentAs<TRoundEdit>(r.control);
        // A row names either an edit box, read by its text, or another control, read by its
        // caption.
        EXPECT_EQ(box ? box->GetText() : Caption(r.control), r.shows) << r.control;
    }
    EXPECT_EQ(Get<TPkBmpButton>("pkbMenuInB")->Hint(), "ABCDEFGH");
    // The gate threshold fader's position is the raw value minus 180: 0 gives -180.
    EXPECT_EQ(Pos("isGateThresholdInA"), -180);
    EXPECT_EQ(Pos("isGainBackupOut4"), 120);
    EXPECT_EQ(Pos("isGainEff"), 120);
    // Slopes: 1 the first entry with bypass up, 0 bypass down, 20 the last entry, 21 none.
    EXPECT_EQ(Get<TPkComboBox>("pkcLowCutSlopInA")->ItemIndex(), 0);
    EXPECT_FALSE(Down("pkbLowCutBypassInA"));
    EXPECT_TRUE(Down("pkbHighCutBypassInA"));
    EXPECT_EQ(Get<TPkComboBox>("pkcLowCutSlopOut1")->ItemIndex(), 19);
    EXPECT_EQ(Get<TPkComboBox>("pkcHighCutSlopOut1")->ItemIndex(), -1);
    // Preamp 0 with phantom stored: line, everything off; preamp 26: mic, 25 dB.
    EXPECT_FALSE(Down("pkbLineBackupInA"));
    EXPECT_EQ(Caption("pkbLineBackupInA"), "Line");
    EXPECT_FALSE(Down("pkbPhantomBackupInA"));
    EXPECT_FALSE(Get<TControl>("pkbPhantomBackupInA")->Enabled());
    EXPECT_FALSE(Get<TControl>("pkcLineBackupInA")->Enabled());
    EXPECT_FALSE(Get<TControl>("udLineBackupInA")->Enabled());
    // The combo keeps its entry while disabled: 50 for preamp 0, 25 for preamp 26.
    EXPECT_EQ(Get<TPkComboBox>("pkcLineBackupInA")->ItemIndex(), 50);
    EXPECT_TRUE(Down("pkbLineBackupInB"));
    EXPECT_EQ(Caption("pkbLineBackupInB"), "Mic");
    EXPECT_EQ(Get<TPkComboBox>("pkcLineBackupInB")->ItemIndex(), 25);
    EXPECT_TRUE(Get<TControl>("pkcLineBackupInB")->Enabled());
    EXPECT_TRUE(Get<TControl>("udLineBackupInB")->Enabled());
    // Routing buttons and Aux.
    EXPECT_TRUE(Down("pkbAMatrixOut1"));
    EXPECT_FALSE(Down("pkbBMatrixOut1"));
    EXPECT_TRUE(Down("pkbCMatrixOut1"));
    EXPECT_TRUE(Down("pkbEffMatrixOut1"));
    EXPECT_FALSE(Down("pkbEffMatrixOut2"));
    // Delay markers: the maximum at the line's width - 50, every input at 40.
    EXPECT_EQ(Get<TControl>("imDelayOut1")->Left(), Get<TControl>("lbDelayLineOut1")->Width() - 50);
    EXPECT_EQ(Get<TControl>("imDelayOut2")->Left(), 40);
    // Every input delay fader reads 0 and every input marker sits at 40, whatever the model holds.
    for (char x = 'A'; x <= 'H'; ++x) {
        EXPECT_EQ(Pos(QStringLiteral("isDelayIn") + x), 0);
        EXPECT_EQ(Get<TControl>(QStringLiteral("imDelayIn") + x)->Left(), 40);
    }
    // The effect channel keeps its clamped gain only where its fader's handler writes it back;
    // the outputs' model keeps what was stored.
    EXPECT_EQ(P().Outputs[3].Gain, 500);
    EXPECT_EQ(main->sent, 0);
    // The refresh must leave the guard clear so later edits are handled.
    EXPECT_FALSE(main->UiUpdateGuard);
}

TEST_F(MainLoad, InputDelayFadersGoBackToZeroOnEveryLoad) {
    {
        main->UiUpdateGuard = true;
        // The fader is moved while the guard is set, so only its position changes; the refresh
        // must still bring it back to 0.
        Get<TSkTrackBar>("isDelayInC")->SetPosition(4800);
        main->UiUpdateGuard = false;
    }
    main->RefreshAllControls();
    EXPECT_EQ(Pos("isDelayInC"), 0);
}

TEST_F(MainLoad, EffectControlsFollowTheModel) {
    // 0x06 sets bits 1 and 2: B's routing button goes down with A's up, and input 2's Delay matrix
    // label turns green while input 1's stays white.
    P().Effect.SourceMask = 0x06;
    P().Effect.On = 1;
    P().Effect.Automix.On = 0;
    P().Effect.Camera.On = 1;
    // 181 shows +0.5dB, the same 0.5 dB step around 180 as the channel compressors.
    P().Effect.Compressor.Threshold = 181;
    P().EffectMute = 1;
    SetName(P().Effect.Name, "Reverb");
    main->RefreshAllControls();
    EXPECT_FALSE(Down("pkbAMatrixEff"));
    EXPECT_TRUE(Down("pkbBMatrixEff"));
    EXPECT_EQ(Get<TLabel>("lbMatrixDelayInB")->Font()->Color(), TColorOf(0x00FF00));
    EXPECT_EQ(Get<TLabel>("lbMatrixDelayInA")->Font()->Color(), TColorOf(0xFFFFFF));
    EXPECT_TRUE(Down("pkbOnOffEff"));
    EXPECT_EQ(Caption("pkbOnOffEff"), "On");
    EXPECT_EQ(Caption("pkbAutoMixOnOffEff"), "Off");
    EXPECT_EQ(Caption("pkbCameraOnOffEff"), "On");
    EXPECT_EQ(Text("cvdCompThresholdEff"), "+0.5dB");
    EXPECT_EQ(Caption("lbMatrixChNameEff"), "Reverb");
    EXPECT_EQ(Get<TPkBmpButton>("pkbMenuEff")->Hint(), "Reverb");
    EXPECT_EQ(main->sent, 0);
}

// ---------------------------------------------------------------- full refresh

TEST_F(MainLoad, RefreshSendsNothingAndAlwaysEndsWithTheGuardClear) {
    // Both values are beyond the buttons present; the refresh puts unit 0 down and leaves both
    // model values untouched.
    P().Inputs[0].FeedbackLevel = 7;  // names no button
    P().DelayUnit = 5;                // names no button
    SetName(P().Outputs[7].Name, "Last");
    main->UiUpdateGuard = true;  // a caller that held it
    main->RefreshAllControls();
    EXPECT_FALSE(main->UiUpdateGuard);
    EXPECT_EQ(main->sent, 0);
    // Output 8's name is loaded late in the refresh, so seeing it shows the out-of-range values
    // did not cut the sequence short.
    EXPECT_EQ(Caption("lbMatrixChNameOut8"), "Last");  // the sequence went on to the end
    EXPECT_TRUE(Down("pkbUnit0"));
    EXPECT_EQ(P().DelayUnit, 5);
    EXPECT_EQ(P().Inputs[0].FeedbackLevel, 7);
    // Three curve updates for each of the 16 channels, plus one more.
    EXPECT_EQ(main->curves, 16 * 3 + 1);
    EXPECT_EQ(main->exclusions, 1);
    // The next edit sends.
    main->UnitControl->SetGain(8, 300);
    EXPECT_EQ(main->sent, 1);
}

TEST_F(MainLoad, PresetLabelsUnitsMemoryModeAndPlots) {
    struct Case {
        int preset;
        const char* shows;
    };
    // Preset 0 shows F00, the others U and two digits: 5 gives U05, 21 gives U21.
    for (const Case& c : {Case{0, "F00"}, Case{5, "U05"}, Case{21, "U21"}}) {
        main->CurrentPreset = c.preset;
        main->RefreshAllControls();
        EXPECT_EQ(main->lbPstNum->Caption(), c.shows);
    }
    EXPECT_EQ(main->lbPstName->Caption(), "Default Preset");
    const char* fourteen = "ABCDEFGHIJKLMN";
    // Fourteen letters, then zeros to the end of the array.
    for (std::size_t i = 0; i < P().PresetName.size(); ++i)
        P().PresetName[i] = i < 14 ? static_cast<std::uint8_t>(fourteen[i]) : 0;
    P().DelayUnit = 2;
    // MemoryMode 1 must win over the checked Memorize action: after the refresh Forget is checked
    // and Memorize and U01 are not.
    P().MemoryMode = 1;
    main->Memorize->setChecked(true);
    main->RefreshAllControls();
    EXPECT_EQ(main->lbPstName->Caption(), fourteen);
    EXPECT_TRUE(Down("pkbUnit2"));
    EXPECT_FALSE(Down("pkbUnit0"));
    EXPECT_FALSE(Down("pkbUnit1"));
    EXPECT_FALSE(main->Memorize->isChecked());
    EXPECT_TRUE(main->Forget->isChecked());
    EXPECT_FALSE(main->U01->isChecked());
    // The plot captions follow the dynamics pages' channels; not during start-up.
    main->GatePlotChannel = 3;
    main->CompPlotChannel = 12;
    main->StartupLoading = 1;
    main->RefreshAllControls();
    EXPECT_EQ(Caption("lbGateName"), "In 1  Gate");
    EXPECT_EQ(Caption("lbCompName"), "Out 1  Compressor");
    main->StartupLoading = 0;
    main->RefreshAllControls();
    EXPECT_EQ(Caption("lbGateName"), "In 4  Gate");
    EXPECT_EQ(Caption("lbCompName"), "Out 5  Compressor");
    EXPECT_EQ(main->sent, 0);
}

TEST_F(MainLoad, OverlaysOfTheVisiblePageAndWindowsThatExist) {
    struct Case {
        const char* button;
        std::vector<int> channelOverlays;
        int gainOverlays;  // step 4 always redraws the Gain page's overlays once
    };
    P().Inputs[0].LinkMask = 0x07;
    // With no click the window is on the Gain page, whose overlays then come twice; member page
    // InC redraws leader 0, Out5 channel 12, and the dynamics and effect pages no channel overlay.
    const Case cases[] = {{nullptr, {}, 2}, {"pkbMenuInC", {0}, 1}, {"pkbMenuOut5", {12}, 1},
                          {"pkbMenuComp", {}, 1}, {"pkbMenuEff", {}, 1}, {"pkbMenuGate", {}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Gain");
        if (c.button) ClickPage(c.button);
        main->ResetCounts();
        main->RefreshAllControls();
        EXPECT_EQ(main->channelOverlays, c.channelOverlays);
        EXPECT_EQ(main->gainOverlays, c.gainOverlays);
    }
    // windows has been false so far, so none of the window hooks may have run.
    EXPECT_TRUE(main->hooks.isEmpty());
    main->windows = true;
    P().TestSignalMode = 3;
    P().TestSignalFrequency = 5;
    P().Effect.AutomixSlope = 2;
    // The test expects the group state 50 + 65536 = 65586, the first field in the low bits and the
    // second's 1 at bit 16, and the mask 0x0F printed as 15.
    P().InputGroup = {50, 1, 0x0F};
    main->RefreshAllControls();
    EXPECT_TRUE(main->hooks.contains("test 3 5"));
    EXPECT_TRUE(main->hooks.contains(QStringLiteral("group 0 %1 15").arg(50 + 65536)));
    EXPECT_TRUE(main->hooks.contains("slope 2"));
    EXPECT_TRUE(main->hooks.contains("mask 0 7"));
    // Output 8 is channel 15; with link mask 0 it is shown as 128, bit 7, its own place among the
    // outputs.
    EXPECT_TRUE(main->hooks.contains("mask 15 128"));  // its own bit: stands alone
    // The link window refresh must come before the delay line updates.
    EXPECT_LT(main->hooks.indexOf("link"), main->hooks.indexOf("line 0"));
    EXPECT_TRUE(main->hooks.contains("line 15"));
}

// ---------------------------------------------------------------- page editor

TEST_F(MainLoad, ChannelEditorLoadsThePagesChannelAndItsCurrentBand) {
    // 330 shows +5.0dB: 50 steps of 0.1 dB above 280.
    P().Inputs[2].Gain = 330;
    P().Inputs[2].FeedbackLevel = 3;
    // Band 3 of input 3: gain 140 gives +2.0 dB, frequency index 200, Q index 50, and the last
    // field 1 goes with an enabled band.
    P().Inputs[2].PeqBands[2] = {140, 200, 50, 1};
    P().Outputs[7].Gain = 200;
    P().Outputs[7].Polarity = 1;
    // Index 2 is made current so the editor loads band 3.
    Get<eq::TMyPEQAllpass>("peqPeqInC")->SetNowIndex(2);
    main->LoadChannelEditor(2);
    EXPECT_EQ(main->EditorChannel, 2);
    EXPECT_EQ(Text("cvdGainInA"), "+5.0dB");
    // FeedbackLevel 3 puts only the fourth of the five level buttons down.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Down(QStringLiteral("pkbFbtLevel%1InA").arg(k)), k == 3) << k;
    EXPECT_EQ(main->bandEditor.channel, 2);
    EXPECT_TRUE(main->bandEditor.enabled);
    EXPECT_DOUBLE_EQ(main->bandEditor.gain, 2.0);
    EXPECT_DOUBLE_EQ(main->bandEditor.freq, protocol::IndexToFrequency(200));
    // Compared as a double, so the Q's fractional part must reach the editor unrounded.
    EXPECT_DOUBLE_EQ(main->bandEditor.q, protocol::IndexToQ(50));  // with its fraction
    EXPECT_FALSE(main->UiUpdateGuard);

    // Channel 15 is output 8: gain 200 shows -8.0dB (80 steps of 0.1 dB below 280) and polarity 1
    // shows Inverse.
    main->LoadChannelEditor(15);
    EXPECT_EQ(main->EditorChannel, 15);
    EXPECT_EQ(Text("cvdGainOut1"), "-8.0dB");
    EXPECT_TRUE(Down("pkbPhaseOut1"));
    EXPECT_EQ(Caption("pkbPhaseOut1"), "Inverse");

    // The other pages change nothing; the effect page records 18 and loads only its own band
    // editor with the band its table has current.
    main->ResetCounts();
    // These pages have no channel editor, so EditorChannel stays 15 and no band editor loads.
    for (int page : {16, 17, 19, 20, 21}) {
        main->LoadChannelEditor(page);
        EXPECT_EQ(main->EditorChannel, 15) << page;
    }
    EXPECT_EQ(main->bandEditorLoads, 0);
    P().Effect.PeqBands[3] = {100, 150, 20, 0};
    Get<eq::TMyPEQAllpass>("peqPeqEff")->SetNowIndex(3);
    // The effect page records 18 but leaves the Out1 editor controls showing output 8's -8.0dB.
    main->LoadChannelEditor(18);
    EXPECT_EQ(main->EditorChannel, 18);
    EXPECT_EQ(Text("cvdGainOut1"), "-8.0dB");
    EXPECT_EQ(main->bandEditorLoads, 1);
    EXPECT_EQ(main->bandEditor.channel, 18);
    // Gain 100 gives -2.0 dB, 40 steps of 0.1 dB below 140's +2.0.
    EXPECT_DOUBLE_EQ(main->bandEditor.gain, -2.0);
    EXPECT_DOUBLE_EQ(main->bandEditor.freq, protocol::IndexToFrequency(150));

    // No band selected: band 1's values, disabled; the selection stays.
    P().Inputs[5].PeqBands[0] = {100, 170, 40, 0};
    auto* table = Get<eq::TMyPEQAllpass>("peqPeqInF");
    // Index 15 means no band is current; the load falls back to band 1's values, disabled, and
    // keeps 15.
    table->SetNowIndex(15);
    main->LoadChannelEditor(5);
    EXPECT_EQ(main->bandEditor.channel, 5);
    EXPECT_FALSE(main->bandEditor.enabled);
    EXPECT_DOUBLE_EQ(main->bandEditor.gain, -2.0);
    EXPECT_EQ(table->GetNowIndex(), 15);
    EXPECT_EQ(main->sent, 0);
}

TEST_F(MainLoad, AMembersPageLoadsTheMembersOwnValues) {
    // InC is a member of input 1's group: PageChannel resolves to 0, yet the gain box shows input
    // 3's 380 as +10.0dB, not the leader's 280.
    P().Inputs[0].LinkMask = 0x07;
    P().Inputs[0].Gain = 280;
    P().Inputs[2].Gain = 380;
    ClickPage("pkbMenuInC");
    EXPECT_EQ(main->PageChannel, 0);
    EXPECT_EQ(Text("cvdGainInA"), "+10.0dB");
}

// ---------------------------------------------------------------- EQ band selection

TEST_F(MainLoad, BandSelectionIsClearedBeforeAndBandOneSelectedAfterARefresh) {
    auto* table = Get<eq::TMyPEQAllpass>("peqPeqInB");
    // ClearEqSelection must raise a band button left down and set the table's current index to 15.
    Get<TPkBmpButton>("pkbEq3InB")->SetDown(true);
    table->SetNowIndex(2);
    main->ClearEqSelection();
    EXPECT_FALSE(Down("pkbEq3InB"));
    EXPECT_EQ(table->GetNowIndex(), 15);
    // No band selected: band 1's button goes up.
    Get<TPkBmpButton>("pkbEq1InB")->SetDown(true);
    main->ClearEqSelection();
    EXPECT_FALSE(Down("pkbEq1InB"));
    // The refresh ends with band 1 of every table, the effect's too.
    Get<TPkBmpButton>("pkbEq2Eff")->SetDown(true);
    Get<eq::TMyPEQAllpass>("peqPeqEff")->SetNowIndex(1);
    // A full refresh leaves band 1 (index 0) current with its button down on inputs, outputs and
    // the effect.
    main->RefreshAllControls();
    EXPECT_TRUE(Down("pkbEq1InB"));
    EXPECT_FALSE(Down("pkbEq3InB"));
    EXPECT_EQ(table->GetNowIndex(), 0);
    EXPECT_TRUE(Down("pkbEq1Eff"));
    EXPECT_FALSE(Down("pkbEq2Eff"));
    EXPECT_EQ(Get<eq::TMyPEQAllpass>("peqPeqEff")->GetNowIndex(), 0);
    EXPECT_TRUE(Down("pkbEq1Out7"));
    EXPECT_EQ(main->sent, 0);
}

// ---------------------------------------------------------------- band-table headings

// Each heading word is drawn centred over its column of the band table below it, on the input,
// output and effect pages and in both languages: the ink of the grabbed heading falls into six
// runs whose middles lie within 3 px of the middles of row 1's controls.
TEST_F(MainLoad, BandTableHeadingsStandOverTheirColumns) {
    // A fixed size, so headings and columns are laid out the same on every run.
    main->resize(1115, 720);
    const struct {
        const char* page;
        const char* heading;
        const char* table;
    } pages[] = {{"pkbMenuInC", "lbEqInA", "peqPeqInC"}, {"pkbMenuOut2", "lbEqOut1", "peqPeqOut2"}, {"pkbMenuEff", "lbEqEff", "peqPeqEff"}};
    for (const bool chinese : {false, true}) {
        (chinese ? main->ChineseSimplified : main->English)->trigger();
        for (const auto& p : pages) {
            SCOPED_TRACE(std::string(p.heading) + (chinese ? " zh" : " en"));
            ClickPage(p.page);
            // Renders the whole window to an image and saves it under the page's and the
            // language's name.
            const QImage image = kovatest::RenderAndSave(
                main.get(), QStringLiteral("main_headings_%1_%2").arg(QLatin1String(p.page), chinese ? "zh" : "en"));
            auto* label = Get<TControl>(p.heading);
            auto* table = Get<eq::TMyPEQAllpass>(p.table);
            // The heading's rectangle in window coordinates, the same space as the rendered image.
            const QRect r(label->mapTo(main.get(), QPoint(0, 0)), label->size());
            // Ink: pixels near the heading's text colour.
            const QColor text = ToQColor(label->Font()->Color());
            auto ink = [&](int x) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const QRgb v = image.pixel(x, y);
                    // A column counts as ink if any pixel in the heading's rows lies within 150 of
                    // the text colour, summed over red, green and blue.
                    if (std::abs(qRed(v) - text.red()) + std::abs(qGreen(v) - text.green()) + std::abs(qBlue(v) - text.blue()) < 150)
                        return true;
                }
                return false;
            };
            // Runs of ink columns; gaps of up to 5 px stay inside a word.
            std::vector<std::pair<int, int>> runs;
            for (int x = r.left(); x <= r.right(); ++x) {
                if (!ink(x)) continue;
                // An ink column within 6 of the last run's end joins it: ink at 10 then 16 forms
                // one run, while ink at 10 then 17 starts a second.
                if (!runs.empty() && x - runs.back().second <= 6)
                    runs.back().second = x;
                else
                    runs.push_back({x, x});
            }
            // One run per heading word, six words for six columns.
            ASSERT_EQ(runs.size(), 6u) << label->Caption().toStdString();
            // Row 1's number label, frequency, Q, gain, type and bypass controls, in the order of
            // the heading words.
            const QWidget* columns[] = {table->NumberLabel(0), table->FrequencyBox(0), table->QBox(0),
                                        table->GainBox(0),     table->TypeList(0),    table->BypassButton(0)};
            for (int k = 0; k < 6; ++k) {
                const double want = columns[k]->mapTo(main.get(), QPoint(0, 0)).x() + columns[k]->width() / 2.0;
                // The run's middle: a run from 100 to 140 gives 120, which must lie within 3 px of
                // the column's centre.
                const double got = (runs[std::size_t(k)].first + runs[std::size_t(k)].second) / 2.0;
                EXPECT_LE(std::abs(got - want), 3.0) << "column " << k;
            }
        }
    }
}

// ---------------------------------------------------------------- pictures

TEST_F(MainLoad, EveryPageAfterALoadRendersToAPicture) {
    P().Inputs[2].Gain = 330;
    SetName(P().Inputs[2].Name, "Vocal");
    P().Outputs[1].Compressor = {15, 10, 100, 160};
    P().Outputs[1].Delay = 4800;
    // 0x103 routes A, B and Aux to output 1.
    P().Outputs[0].SourceMask = 0x103;
    P().Effect.SourceMask = 0x02;
    main->resize(1115, 720);
    main->RefreshAllControls();
    // Listed in page order, so index page holds page page's button; the assertion below checks
    // each.
    const char* buttons[] = {"pkbMenuInA",  "pkbMenuInB",  "pkbMenuInC",  "pkbMenuInD",  "pkbMenuInE",   "pkbMenuInF",
                             "pkbMenuInG",  "pkbMenuInH",  "pkbMenuOut1", "pkbMenuOut2", "pkbMenuOut3",  "pkbMenuOut4",
                             "pkbMenuOut5", "pkbMenuOut6", "pkbMenuOut7", "pkbMenuOut8", "pkbMenuComp",  "pkbMenuDelay",
                             "pkbMenuEff",  "pkbMenuMatrix", "pkbMenuGate", "pkbMenuGain"};
    // Every page in English, then in Chinese (pages-zh/).
    for (const char* folder : {"pages", "pages-zh"}) {
        // Chinese is switched on once, before the second folder, and stays on.
        if (QString::fromLatin1(folder) == "pages-zh") main->ChineseSimplified->trigger();
        for (int page = 0; page < 22; ++page) {
            ClickPage(buttons[page]);
            ASSERT_EQ(main->CurrentPage, page);
            const QImage img =
                kovatest::RenderAndSave(main.get(), QStringLiteral("%1/%2").arg(QLatin1String(folder)).arg(page, 2, 10, QChar('0')));
            EXPECT_FALSE(img.isNull());
        }
    }
    EXPECT_EQ(main->sent, 0);
}

}  // namespace
}  // namespace kova::mainwindow
