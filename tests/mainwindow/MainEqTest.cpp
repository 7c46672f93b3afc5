// EQ editing on the main window's channel pages, driven through the real window definition with
// simulated input: the band table, band buttons and shared band editor with its keys, the
// reset, the cut filters, the overlays, the EQ bypass, the magnitude/phase view and the mouse
// on the curves. Every command the window hands to the link is recorded; timers run on a
// virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"
#include "eq/response/Plot.h"
#include "eq/response/ResponseTables.h"
#include "kits/panels/LbButtons.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"
#include "tests/support/GuiTestSupport.h"

namespace kova::mainwindow {
namespace {

struct Frame {
    int code;
    std::vector<std::uint8_t> payload;
    bool noMerge;
};

// The main window recording what it sends.
class RecordingMain : public TfmMain {
public:
    explicit RecordingMain(platform::IClock& clock)
        : TfmMain(clock, InstanceOptions{QStringLiteral("kova-test-eq-%1").arg(QCoreApplication::applicationPid())}) {}
    void SendCommand(const protocol::LCmd& c, bool noMerge, bool = true) override {
        auto p = c.GetPayload();
        frames.push_back({c.GetCode(), {p.begin(), p.end()}, noMerge});
    }
    void ShowEqReset(int channel) override { resets.push_back(channel); }
    int LogicalDpiX() const override { return dpi; }
    std::vector<Frame> frames;
    std::vector<int> resets;
    int dpi = 96;
    std::vector<Frame> Of(int code) const {
        std::vector<Frame> r;
        for (const Frame& f : frames)
            if (f.code == code) r.push_back(f);
        return r;
    }
};

class MainEq : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScopedMessageService messages;
    std::unique_ptr<RecordingMain> main;
    protocol::ParameterBlock& P() { return main->UnitControl->Params; }
    void SetUp() override { Fresh(); }
    void Fresh() {
        main.reset();
        main = std::make_unique<RecordingMain>(clock);
        main->show();
        QApplication::processEvents();
        main->frames.clear();
    }
    template <class T>
    T* Get(const QString& name) {
        T* t = main->FindComponentAs<T>(name);
        EXPECT_NE(t, nullptr) << name.toStdString();
        return t;
    }
    void Click(const QString& name) {
        auto* c = Get<TControl>(name);
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        QApplication::processEvents();
    }
    void Page(const QString& button) {
        Click(button);
        main->frames.clear();
    }
    eq::TMyPEQAllpass* Table(const QString& s) { return Get<eq::TMyPEQAllpass>("peqPeq" + s); }
    eq::LMyFFTDrawPhase* Graph(const QString& s) { return Get<eq::LMyFFTDrawPhase>("fftDraw" + s); }
    QString Text(const QString& box) { return Get<TRoundEdit>(box)->GetText(); }
    TSkTrackBar* Fader(const QString& name) { return Get<TSkTrackBar>(name); }
    // Lets every pending 1 ms timer run, a displayed frame later.
    void Settle() { clock.advance(40); }
    // Types into one of the band table's boxes and presses Enter.
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void ExpectPeq(const Frame& f, int ch, int band, const protocol::PeqBand& b, int bypass) {
        ASSERT_EQ(f.payload.size(), 9u);
        const std::vector<std::uint8_t> want{
            std::uint8_t(ch), std::uint8_t(band), std::uint8_t(b.Gain & 0xFF), std::uint8_t((b.Gain >> 8) & 0xFF),
            std::uint8_t(b.Frequency & 0xFF), std::uint8_t((b.Frequency >> 8) & 0xFF), b.Q, b.Type, std::uint8_t(bypass)};
        EXPECT_EQ(f.payload, want);
    }
    // A point of the graph, in control pixels, for a plot-area position.
    static QPoint At(eq::LMyFFTDrawPhase* g, int px, int py) {
        return {g->CurvePageRect().Left + px, g->CurvePageRect().Top + py};
    }
    // The control pixel of marker n.
    static QPoint Marker(eq::LMyFFTDrawPhase* g, int n) { return At(g, g->GetBlockPos(n).X, g->GetBlockPos(n).Y); }
    // The control pixel row for a dB value.
    static int RowOf(eq::LMyFFTDrawPhase* g, double dB) {
        return g->CurvePageRect().Top + int(std::lround((g->YMax() - dB) / (g->YMax() - g->YMin()) * g->GetPlotHeight()));
    }
    // Mouse moves as the window sees them: with the buttons held that the press left down.
    static void Move(QWidget* w, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

// ---------------------------------------------------------------- band editing

TEST_F(MainEq, ATableEntryStoresSendsAndRedrawsOnce) {
    Page("pkbMenuInA");
    auto* t = Table("InA");
    Click("pkbEq2InA");
    EXPECT_EQ(t->GetNowIndex(), 1);
    EXPECT_TRUE(main->frames.empty());  // selecting changes nothing
    Type(t->FrequencyBox(1), "2000");
    const auto peq = main->Of(protocol::CMD_PEQ);
    ASSERT_EQ(peq.size(), 1u);
    const protocol::PeqBand b = main->UnitControl->GetPeqBand(0, 1);
    EXPECT_EQ(b.Frequency, protocol::FrequencyToIndex(2000));
    ExpectPeq(peq[0], 0, 1, b, 0);
    EXPECT_NEAR(main->CurvePlots[0]->Block(1).Frequency(), protocol::IndexToFrequency(b.Frequency), 1e-6);
    // The shared editor shows the band.
    EXPECT_EQ(Fader("isEqFreqInA")->Position(), b.Frequency);
    EXPECT_EQ(Text("cvdEqFreqInA"), "2.00KHz");
    EXPECT_FALSE(main->UiUpdateGuard);
}

TEST_F(MainEq, AFaderBurstWritesTheRowAndSendsOnceWithTheLastValue) {
    Page("pkbMenuOut3");
    Click("pkbEq3Out3");
    auto* gain = Fader("isEqGainOut1");
    const int start = gain->Position();
    for (int i = 1; i <= 6; ++i) gain->SetPosition(start + i);
    EXPECT_TRUE(main->Of(protocol::CMD_PEQ).empty());  // deferred
    EXPECT_EQ(Text("cvdEqGainOut1"), QString::fromStdString(std::string("+0.6dB")));
    Settle();
    const auto peq = main->Of(protocol::CMD_PEQ);
    ASSERT_EQ(peq.size(), 1u);
    EXPECT_EQ(main->UnitControl->GetPeqBand(10, 2).Gain, start + 6);
    ExpectPeq(peq[0], 10, 2, main->UnitControl->GetPeqBand(10, 2), 0);
    EXPECT_EQ(Table("Out3")->GainPosition(2), start + 6 - protocol::PEQ_GAIN_ZERO);
}

// Every gain position survives the trip through the band row.
TEST_F(MainEq, EveryGainFaderPositionReachesTheModelUnchanged) {
    Page("pkbMenuInB");
    Click("pkbEq1InB");
    auto* gain = Fader("isEqGainInA");
    for (int p = 0; p <= 240; p += 1) {
        gain->SetPosition(p);
        Settle();
        ASSERT_EQ(main->UnitControl->GetPeqBand(1, 0).Gain, p) << p;
    }
}

TEST_F(MainEq, TheEditingKeysMoveTheirFaders) {
    Page("pkbMenuInA");
    Click("pkbEq1InA");
    QWidget* edit = Get<TRoundEdit>("cvdEqFreqInA")->Edit();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* fader;
        int delta;
    };
    const Case cases[] = {
        {Qt::Key_Right, {}, "isEqFreqInA", +1}, {Qt::Key_Left, {}, "isEqFreqInA", -1},
        {Qt::Key_Up, {}, "isEqGainInA", +1},    {Qt::Key_Down, {}, "isEqGainInA", -1},
        {Qt::Key_Plus, Qt::KeypadModifier, "isEqBwInA", +1}, {Qt::Key_Minus, Qt::KeypadModifier, "isEqBwInA", -1},
        {Qt::Key_Equal, {}, "isEqBwInA", +1},   {Qt::Key_Minus, {}, "isEqBwInA", -1},
        {Qt::Key_Shift, {}, nullptr, 0},       {Qt::Key_A, {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(int(c.key) | int(c.mods)).toString().toStdString());
        const int f = Fader("isEqFreqInA")->Position(), q = Fader("isEqBwInA")->Position(),
                  g = Fader("isEqGainInA")->Position();
        QTest::keyClick(edit, c.key, c.mods);
        Settle();
        const int df = Fader("isEqFreqInA")->Position() - f, dq = Fader("isEqBwInA")->Position() - q,
                  dg = Fader("isEqGainInA")->Position() - g;
        const std::string which = c.fader ? c.fader : "";
        EXPECT_EQ(df, which == "isEqFreqInA" ? c.delta : 0);
        EXPECT_EQ(dq, which == "isEqBwInA" ? c.delta : 0);
        EXPECT_EQ(dg, which == "isEqGainInA" ? c.delta : 0);
    }
    // The row followed the keys.
    const protocol::PeqBand b = main->UnitControl->GetPeqBand(0, 0);
    EXPECT_EQ(b.Frequency, Fader("isEqFreqInA")->Position());
    EXPECT_EQ(b.Gain, Fader("isEqGainInA")->Position());
}

TEST_F(MainEq, TheQRulesOfTypeChangesAndShelves) {
    Page("pkbMenuInA");
    auto* t = Table("InA");
    Click("pkbEq2InA");
    t->SetQValue(1, protocol::QToIndex(8.0));
    ASSERT_DOUBLE_EQ(t->GetQValue(1), 8.0);
    t->SetTypeValue(1, protocol::PEQ_LOW_SHELF);
    EXPECT_DOUBLE_EQ(t->GetQValue(1), 0.71);
    EXPECT_EQ(main->UnitControl->GetPeqBand(0, 1).Q, 10);
    EXPECT_EQ(main->UnitControl->GetPeqBand(0, 1).Type, protocol::PEQ_LOW_SHELF);
    t->SetTypeValue(1, protocol::PEQ_PEAK);
    EXPECT_EQ(t->QPosition(1), main->UnitControl->GetDefaultPeqBand(0, 1).Q);
    EXPECT_EQ(main->UnitControl->GetPeqBand(0, 1).Q, main->UnitControl->GetDefaultPeqBand(0, 1).Q);
    // A shelf's Q stops at 3.0: in its row and on the fader.
    t->SetTypeValue(1, protocol::PEQ_HIGH_SHELF);
    t->SetQValue(1, protocol::QToIndex(5.0));
    EXPECT_DOUBLE_EQ(t->GetQValue(1), 3.0);
    EXPECT_EQ(main->UnitControl->GetPeqBand(0, 1).Q, 35);
    Fader("isEqBwInA")->SetPosition(60);
    EXPECT_EQ(Fader("isEqBwInA")->Position(), 35);
    EXPECT_EQ(Text("cvdEqBwInA"), "3.00");
}

TEST_F(MainEq, NothingIsSentOrChangedUnderTheUpdateGuard) {
    Page("pkbMenuInA");
    Click("pkbEq1InA");
    const protocol::ParameterBlock before = P();
    main->UiUpdateGuard = true;
    Table("InA")->SetGainValue(0, 4.0);
    Fader("isEqGainInA")->SetPosition(10);
    Fader("isLowCutFreqInA")->SetPosition(100);
    Fader("isHighCutFreqInA")->SetPosition(100);
    Settle();
    main->UiUpdateGuard = false;
    EXPECT_TRUE(main->frames.empty());
    EXPECT_TRUE(P().ToBytes() == before.ToBytes());
}

TEST_F(MainEq, ResetWritesTheBandsLastFirstAndLeavesRowZeroCurrent) {
    Page("pkbMenuOut1");
    Click("pkbEq4Out1");
    Fader("isEqGainOut1")->SetPosition(200);
    Settle();
    Click("lbbEqResetOut1");  // asks first
    EXPECT_EQ(main->resets, std::vector<int>{8});
    main->frames.clear();
    main->ResetChannelEq(8);
    std::vector<int> unmerged;
    for (const Frame& f : main->Of(protocol::CMD_PEQ))
        if (f.noMerge) unmerged.push_back(f.payload[1]);
    EXPECT_EQ(unmerged, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    for (int band = 0; band < 7; ++band)
        EXPECT_EQ(main->UnitControl->GetPeqBand(8, band), main->UnitControl->GetDefaultPeqBand(8, band)) << band;
    EXPECT_EQ(Table("Out1")->GetNowIndex(), 0);
    EXPECT_EQ(Table("Out1")->GainPosition(3), main->UnitControl->GetDefaultPeqBand(8, 3).Gain - protocol::PEQ_GAIN_ZERO);
}

// ---------------------------------------------------------------- cut filters

TEST_F(MainEq, CutBypassSlopeAndFaderEdits) {
    P().Inputs[0].HighPass = {3, 60};  // "BW -12" at 60
    P().Inputs[0].LowPass = {3, 200};
    Page("pkbMenuInA");
    ASSERT_FALSE(Get<TPkBmpButton>("pkbLowCutBypassInA")->Down());
    const int freq = Fader("isLowCutFreqInA")->Position();
    ASSERT_EQ(freq, 60);
    Click("pkbLowCutBypassInA");
    ASSERT_TRUE(Get<TPkBmpButton>("pkbLowCutBypassInA")->Down());
    auto hp = main->Of(protocol::CMD_HIGH_PASS);
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[0].Slope, 0);
    // A flat high-pass whose marker stays at the set frequency.
    const eq::FilterBlock& composite = main->CurvePlots[0]->Block(eq::kHighPassBlock);
    for (double v : composite.Response()) ASSERT_EQ(v, 0.0);
    EXPECT_NEAR(composite.Frequency(), protocol::IndexToFrequency(freq), 1e-3);
    // Another slope while bypassed still stores 0.
    QTest::keyClick(Get<TPkComboBox>("pkcLowCutSlopInA")->Inner(), Qt::Key_Down);
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[0].Slope, 0);
    Click("pkbLowCutBypassInA");
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[0].Slope, 4);  // the list moved on to "BL -12"
    EXPECT_EQ(main->Of(protocol::CMD_HIGH_PASS).back().payload.back(), 4);
    // The high-cut fader at its top: 20.16 kHz and the LPF marker there.
    main->frames.clear();
    Fader("isHighCutFreqInA")->SetPosition(300);
    EXPECT_EQ(Text("cvdHighCutFreqInA"), "20.16KHz");
    ASSERT_EQ(main->Of(protocol::CMD_LOW_PASS).size(), 1u);
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[1].Frequency, 300);
    Settle();
    EXPECT_NEAR(main->CurvePlots[0]->Block(eq::kLowPassBlock).Frequency(), protocol::IndexToFrequency(300), 0.5);
}

TEST_F(MainEq, AFollowerPageEditsItsLeader) {
    P().Inputs[0].LinkMask = 0x03;
    P().Inputs[1].LinkMask = 0x03;
    Page("pkbMenuInB");
    ASSERT_EQ(main->PageChannel, 0);
    ASSERT_EQ(main->EditorChannel, 1);
    const double before = main->CurvePlots[0]->Block(eq::kHighPassBlock).Frequency();
    Fader("isLowCutFreqInA")->SetPosition(150);
    const auto hp = main->Of(protocol::CMD_HIGH_PASS);
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_EQ(hp[0].payload[0], 0);  // the leader
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[0].Frequency, 150);
    EXPECT_EQ(main->UnitControl->GetCutFilters(1)[0].Frequency, 150);
    Settle();
    EXPECT_NE(main->CurvePlots[0]->Block(eq::kHighPassBlock).Frequency(), before);
    EXPECT_NEAR(main->CurvePlots[0]->Block(eq::kHighPassBlock).Frequency(), protocol::IndexToFrequency(150), 1e-3);
}

TEST_F(MainEq, TheWheelNeverChangesAList) {
    Page("pkbMenuInA");
    auto wheel = [](QWidget* w) {
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    auto* slope = Get<TPkComboBox>("pkcHighCutSlopInA");
    auto* type = Table("InA")->TypeList(0);
    const int s = slope->ItemIndex(), t = type->ItemIndex();
    wheel(slope->Inner());
    wheel(type->Inner());
    EXPECT_EQ(slope->ItemIndex(), s);
    EXPECT_EQ(type->ItemIndex(), t);
    EXPECT_TRUE(main->frames.empty());
}

// ---------------------------------------------------------------- overlays, bypass, view

TEST_F(MainEq, OverlayCopiesAreRefreshedWhenTheirPageIsShown) {
    Page("pkbMenuInA");
    eq::Plot& graph0 = *main->CurvePlots[0];
    const int id = eq::kFirstOverlayBlock + 1;  // input 2 on input 1's graph
    ASSERT_EQ(main->OverlayDirtyMasks[0] & 0x02, 0);
    // Input 2 edited: the copy on input 1's graph stays stale until that page is shown again.
    Page("pkbMenuInB");
    Click("pkbEq1InB");
    Fader("isEqGainInA")->SetPosition(200);
    Settle();
    EXPECT_NE(main->OverlayDirtyMasks[0] & 0x02, 0);
    EXPECT_NE(graph0.Block(id).Response(), main->CurvePlots[1]->Block(eq::kTotalBlock).Response());
    Page("pkbMenuInA");
    EXPECT_EQ(main->OverlayDirtyMasks[0] & 0x02, 0);
    EXPECT_EQ(graph0.Block(id).Response(), main->CurvePlots[1]->Block(eq::kTotalBlock).Response());
    // Toggling shows the copy that is there and copies nothing.
    main->MarkCurveDirty(1);
    auto copy = graph0.Block(id).Response();
    graph0.Block(id).MutableResponse()[0] = 123.0;
    Click("lbbShowBInA");
    EXPECT_TRUE(Get<TLbPowerButton>("lbbShowBInA")->Active());
    EXPECT_EQ(graph0.Block(id).Response()[0], 123.0);
    EXPECT_EQ(main->OverlayDirtyMasks[0] & 0x02, 0);
    graph0.Block(id).MutableResponse() = copy;
    // The Gain page keeps a dirty bit while its button is off.
    main->GainPageDirtyMasks[0] = 0;
    main->MarkCurveDirty(3);
    Page("pkbMenuGain");
    EXPECT_NE(main->GainPageDirtyMasks[0] & 0x08, 0);
    EXPECT_FALSE(Get<TLbPowerButton>("lbbShowDGain")->Active());
    Click("lbbShowDGain");
    EXPECT_EQ(main->GainPageDirtyMasks[0] & 0x08, 0);
}

TEST_F(MainEq, TheGainPageStartsWithInput1AndOutput1) {
    int n = 0;
    auto* in = Graph("GainIn");
    auto* out = Graph("GainOut");
    EXPECT_TRUE(in->GetPlotNumPoints(n, 0));
    EXPECT_EQ(n, 4096);
    EXPECT_FALSE(in->GetPlotNumPoints(n, 1));
    EXPECT_TRUE(out->GetPlotNumPoints(n, 8));
    EXPECT_FALSE(out->GetPlotNumPoints(n, 9));
    EXPECT_EQ(main->GainPageDirtyMasks[0] & 0x01, 0);
    // Showing input 3 there as well.
    Page("pkbMenuGain");
    Click("lbbShowCGain");
    EXPECT_TRUE(in->GetPlotNumPoints(n, 2));
    kovatest::RenderAndSave(Get<TControl>("pkgFftGain"), "main_eq_gain_page");
}

// The 17 band tables make controls only for the rows they show (5 for inputs and the effect
// channel, 7 for outputs), and only once their page is shown: on the Gain page none has any; the
// rows behind them keep their values without controls.
TEST_F(MainEq, EachTableBuildsOnlyItsShownRows) {
    QStringList suffixes{"Eff"};
    for (char c = 'A'; c <= 'H'; ++c) suffixes << QStringLiteral("In") + QChar(c);
    for (int n = 1; n <= 8; ++n) suffixes << QStringLiteral("Out%1").arg(n);
    auto expectBuilt = [&](const char* step, auto shown) {
        SCOPED_TRACE(step);
        for (const QString& s : suffixes) {
            eq::TMyPEQAllpass* t = Table(s);
            ASSERT_NE(t, nullptr);
            const int rows = shown(s) ? t->ChannelNumber() : 0;
            EXPECT_EQ(t->ChannelNumber(), s.startsWith("Out") ? 7 : 5) << s.toStdString();
            EXPECT_EQ(t->BuiltRows(), rows) << s.toStdString();
            EXPECT_EQ(t->findChildren<TPkComboBox*>().size(), rows) << s.toStdString();
        }
    };
    expectBuilt("Gain page", [](const QString&) { return false; });
    // The input pages share one parameter group: its eight tables are shown together.
    Page("pkbMenuInC");
    expectBuilt("In3 page", [](const QString& s) { return s.startsWith("In"); });
    Page("pkbMenuOut2");
    expectBuilt("Out2 page", [](const QString& s) { return s != "Eff"; });
    Page("pkbMenuEff");
    expectBuilt("Effect page", [](const QString&) { return true; });
}

// Before its first layout a graph has no plot area: mouse events change nothing.
TEST_F(MainEq, AGraphWithoutPlotAreaIgnoresTheMouse) {
    eq::LMyFFTDrawPhase bare;
    ASSERT_EQ(bare.GetPlotWidth(), 0);
    main->SelectedCurveBlock = -1;
    main->fftDrawInAMouseDown(&bare, mbLeft, {}, 10, 10);
    main->fftDrawInAMouseMove(&bare, ssLeft, 20, 20);
    EXPECT_EQ(main->SelectedCurveBlock, -1);
    EXPECT_TRUE(main->frames.empty());
}

TEST_F(MainEq, EqBypassOfALinkedInput) {
    P().Inputs[2].LinkMask = 0x0C;
    P().Inputs[3].LinkMask = 0x0C;
    Page("pkbMenuInC");
    Click("lbbEqBypassInC");
    EXPECT_EQ(P().EqBypass[protocol::EQ_BYPASS_INPUTS], 0x0C);
    ASSERT_EQ(main->frames.size(), 1u);
    EXPECT_EQ(main->frames[0].code, protocol::CMD_EQ_BYPASS);
    EXPECT_EQ(main->frames[0].payload, (std::vector<std::uint8_t>{2, 1}));
    EXPECT_EQ(Graph("InC")->DrawnText(), "BYPASS");
    EXPECT_EQ(Graph("InD")->DrawnText(), "");
    kovatest::RenderAndSave(Get<TControl>("pkgFftInC"), "main_eq_bypass_input3");
    Click("lbbEqBypassInC");
    EXPECT_EQ(P().EqBypass[protocol::EQ_BYPASS_INPUTS], 0);
    EXPECT_EQ(main->frames.back().payload, (std::vector<std::uint8_t>{2, 0}));
    EXPECT_EQ(Graph("InC")->DrawnText(), "");
    // The effect channel's word is 0 or 1.
    Page("pkbMenuEff");
    Click("lbbEqBypassEff");
    EXPECT_EQ(P().EqBypass[protocol::EQ_BYPASS_EFFECT], 1);
    EXPECT_EQ(main->frames.back().payload, (std::vector<std::uint8_t>{18, 1}));
}

TEST_F(MainEq, ThePhaseViewSwitchesOnceAndLabelsDegrees) {
    Page("pkbMenuInA");
    Click("pkbEq2InA");
    Table("InA")->SetGainValue(1, 6.0);
    auto* g = Graph("InA");
    kovatest::RenderAndSave(Get<TControl>("pkgFftInA"), "main_eq_magnitude_view");
    Click("rbShowPhaseInA");
    eq::Plot& plot = *main->CurvePlots[0];
    ASSERT_TRUE(plot.GetPhaseMode());
    EXPECT_EQ(g->NumHorzGrid(), 7);
    EXPECT_DOUBLE_EQ(g->YLabelScale(), 10.0);
    EXPECT_EQ(Get<TControl>("rbShowPhaseInA")->Font()->Color(), clYellow);
    EXPECT_EQ(Get<TControl>("rbShowGainInA")->Font()->Color(), clSilver);
    kovatest::RenderAndSave(Get<TControl>("pkgFftInA"), "main_eq_phase_view");
    // A second click changes nothing: the total is not recomputed.
    plot.Block(eq::kTotalBlock).MutableResponse()[7] = 99.0;
    Click("rbShowPhaseInA");
    EXPECT_EQ(plot.Block(eq::kTotalBlock).Response()[7], 99.0);
    Click("rbShowGainInA");
    EXPECT_FALSE(plot.GetPhaseMode());
    EXPECT_EQ(g->NumHorzGrid(), 11);
    EXPECT_DOUBLE_EQ(g->YLabelScale(), 1.0);
}

// ---------------------------------------------------------------- mouse on the curves

TEST_F(MainEq, PressSelectsTheBandUnderTheMarker) {
    Page("pkbMenuOut5");
    auto* g = Graph("Out5");
    const QPoint m = Marker(g, 2);
    struct Case {
        Qt::MouseButton button;
        QPoint at;
        int selected;
    };
    const Case cases[] = {
        {Qt::LeftButton, m + QPoint(4, 0), 2},
        {Qt::LeftButton, m + QPoint(-4, 0), 2},
        {Qt::LeftButton, m + QPoint(6, 0), -1},
        {Qt::RightButton, m, -1},
        {Qt::LeftButton, At(g, 1, RowOf(g, 0.0)), -1},  // the plot's left edge: no marker there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x());
        QTest::mousePress(g, c.button, {}, c.at);
        EXPECT_EQ(main->SelectedCurveBlock, c.selected);
        if (c.selected == 2) {
            EXPECT_TRUE(Get<TPkBmpButton>("pkbEq3Out5")->Down());
            EXPECT_EQ(Table("Out5")->GetNowIndex(), 2);
        }
        QTest::mouseRelease(g, c.button, {}, c.at);
        EXPECT_EQ(main->SelectedCurveBlock, -1);
    }
    EXPECT_TRUE(main->Of(protocol::CMD_PEQ).empty());
}

TEST_F(MainEq, DraggingABandFollowsTheMouseWithinItsLimits) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    const TRect area = g->CurvePageRect();
    struct Case {
        const char* name;
        QPoint to;
        double gain;   // expected dB, or NAN to skip
        double freq;   // expected Hz, or NAN to skip
    };
    const Case cases[] = {
        {"top", QPoint(area.Left + 300, area.Top), 12.0, NAN},
        {"bottom", QPoint(area.Left + 300, area.Bottom - 1), -12.0, NAN},
        {"left", QPoint(area.Left - 30, RowOf(g, 0)), NAN, 19.7},
        {"right", QPoint(area.Right + 30, RowOf(g, 0)), NAN, 20160.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Page("pkbMenuInA");
        g = Graph("InA");
        const QPoint m = Marker(g, 1);
        QTest::mousePress(g, Qt::LeftButton, {}, m);
        ASSERT_EQ(main->SelectedCurveBlock, 1);
        Move(g, c.to, Qt::LeftButton);
        QTest::mouseRelease(g, Qt::LeftButton, {}, c.to);
        Settle();
        const protocol::PeqBand b = main->UnitControl->GetPeqBand(0, 1);
        if (!std::isnan(c.gain)) {
            EXPECT_NEAR(double(protocol::IndexToGain(b.Gain)), c.gain, 1e-9);
        }
        // The frequency grid's top is 20158.7 Hz, the last step under 20160.
        if (!std::isnan(c.freq)) {
            EXPECT_NEAR(protocol::IndexToFrequency(b.Frequency), c.freq, 1.5);
        }
    }
}

// One command per move, one curve update per displayed frame, the marker under the pointer.
TEST_F(MainEq, ADragSendsEveryMoveAndRedrawsOncePerFrame) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    kovatest::RenderAndSave(Get<TControl>("pkgFftInA"), "main_eq_drag_before");
    const QPoint m = Marker(g, 1);
    QTest::mousePress(g, Qt::LeftButton, {}, m);
    ASSERT_EQ(main->SelectedCurveBlock, 1);
    main->frames.clear();
    const int updates = main->CurveUpdateCount;
    const int moves = 100;
    QPoint p = m;
    for (int i = 1; i <= moves; ++i) {
        p = m + QPoint(i * 3, -(i % 40));
        Move(g, p, Qt::LeftButton);
        clock.advance(1);
    }
    QTest::mouseRelease(g, Qt::LeftButton, {}, p);
    Settle();
    EXPECT_EQ(main->Of(protocol::CMD_PEQ).size(), std::size_t(moves));
    const int frames = (moves + 40) / main->DisplayFrameMillis() + 1;
    EXPECT_LE(main->CurveUpdateCount - updates, frames);
    EXPECT_GE(main->CurveUpdateCount - updates, moves / main->DisplayFrameMillis() - 1);
    // The marker sits under the pointer (the frequency grid and 0.1 dB steps round it).
    const QPoint now = Marker(g, 1);
    EXPECT_LE(std::abs(now.x() - p.x()), 3);
    EXPECT_LE(std::abs(now.y() - p.y()), 2);
    EXPECT_TRUE(Get<TControl>("lbFftParamInA")->isVisible());
    kovatest::RenderAndSave(Get<TControl>("pkgFftInA"), "main_eq_drag_after");
}

// Within 0x20 of a colour in every component (the selected band's translucent fill tints what
// lies on its side of the curve).
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 0x20 && std::abs(qGreen(a) - qGreen(b)) <= 0x20 && std::abs(qBlue(a) - qBlue(b)) <= 0x20;
}

// The held marker stays under the pointer at every gain, above and below 0 dB alike: the gain
// reached, the marker drawn at the pointer (its colour's pixels in the grabbed graph), and a
// press where the marker is drawn finds it again.
TEST_F(MainEq, DragDetails) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    auto* t = Table("InA");
    const double dbPerPixel = (g->YMax() - g->YMin()) / g->GetPlotHeight();
    const eq::ColorRef c = eq::BandColorOf(0);
    const QRgb markerColour = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const double targets[] = {-12.0, -9.0, -6.5, -3.0, -1.0, -0.4, 0.0, 0.4, 1.0, 3.0, 6.5, 9.0, 12.0};
    QPoint m = Marker(g, 0);
    for (const double target : targets) {
        SCOPED_TRACE(target);
        QTest::mousePress(g, Qt::LeftButton, {}, m);
        ASSERT_EQ(main->SelectedCurveBlock, 0);
        const QPoint to(m.x() + 1, std::min(RowOf(g, target), g->CurvePageRect().Bottom - 1));
        Move(g, to, Qt::LeftButton);
        QTest::mouseRelease(g, Qt::LeftButton, {}, to);
        Settle();
        EXPECT_NEAR(t->GetGainValue(0), target, dbPerPixel + 0.1);
        m = Marker(g, 0);
        EXPECT_LE(std::abs(m.y() - to.y()), 1);
        // The marker as drawn: the middle of its colour's pixels near the pointer (the extent,
        // since the curve is drawn through the marker).
        const QImage& image = g->PresentedImage();
        QRect drawn;
        for (int y = to.y() - 8; y <= to.y() + 8; ++y)
            for (int x = to.x() - 8; x <= to.x() + 8; ++x)
                if (image.rect().contains(x, y) && Near(image.pixel(x, y), markerColour)) drawn |= QRect(x, y, 1, 1);
        EXPECT_GE(drawn.height(), 5);
        EXPECT_LE(std::abs((drawn.top() + drawn.bottom()) / 2.0 - to.y()), 2.0);
        EXPECT_LE(std::abs((drawn.left() + drawn.right()) / 2.0 - to.x()), 3.0);
        // A press on the drawn marker holds it again.
        QTest::mousePress(g, Qt::LeftButton, {}, drawn.center());
        EXPECT_EQ(main->SelectedCurveBlock, 0);
        QTest::mouseRelease(g, Qt::LeftButton, {}, drawn.center());
        if (target == -6.5 || target == -12.0) kovatest::RenderAndSave(Get<TControl>("pkgFftInA"), QStringLiteral("main_eq_drag_to_%1dB").arg(target));
    }
    // Across 0 dB pixel by pixel the gain moves by at most one pixel's worth each step.
    m = Marker(g, 0);
    QTest::mousePress(g, Qt::LeftButton, {}, m);
    double last = NAN;
    for (int y = RowOf(g, 1.5); y <= RowOf(g, -1.5); ++y) {
        Move(g, QPoint(m.x(), y), Qt::LeftButton);
        const double now = t->GetGainValue(0);
        if (!std::isnan(last)) {
            EXPECT_LE(std::abs(now - last), dbPerPixel + 0.1 + 1e-9) << y;
        }
        last = now;
    }
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(m.x(), RowOf(g, -1.5)));
    // A bypassed band is drawn flat while its marker follows the mouse.
    Settle();
    t->SetBypassValue(2, true);
    m = Marker(g, 2);
    QTest::mousePress(g, Qt::LeftButton, {}, m);
    ASSERT_EQ(main->SelectedCurveBlock, 2);
    Move(g, QPoint(m.x(), RowOf(g, 8.0)), Qt::LeftButton);
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(m.x(), RowOf(g, 8.0)));
    Settle();
    for (double v : main->CurvePlots[0]->Block(2).Response()) ASSERT_EQ(v, 0.0);
    EXPECT_NEAR(g->BlockY(2), t->GetGainValue(2), 1e-6);
    EXPECT_GT(t->GetGainValue(2), 7.0);
    // Two moves to the same position: the second does nothing, even on another graph.
    main->frames.clear();
    m = Marker(g, 0);
    QTest::mousePress(g, Qt::LeftButton, {}, m);
    Move(g, m + QPoint(20, 0), Qt::LeftButton);
    Move(g, m + QPoint(20, 0), Qt::LeftButton);
    EXPECT_EQ(main->Of(protocol::CMD_PEQ).size(), 1u);
    QTest::mouseRelease(g, Qt::LeftButton, {}, m + QPoint(20, 0));
}

TEST_F(MainEq, DraggingTheCutMarkersMovesTheirFaders) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    Fader("isLowCutFreqInA")->SetPosition(100);
    Settle();
    main->frames.clear();
    const QPoint m = Marker(g, eq::kHighPassBlock);
    QTest::mousePress(g, Qt::LeftButton, {}, m);
    ASSERT_EQ(main->SelectedCurveBlock, eq::kHighPassBlock);
    Move(g, m + QPoint(60, 0), Qt::LeftButton);
    EXPECT_GT(Fader("isLowCutFreqInA")->Position(), 100);
    EXPECT_EQ(main->UnitControl->GetCutFilters(0)[0].Frequency, Fader("isLowCutFreqInA")->Position());
    EXPECT_FALSE(main->Of(protocol::CMD_HIGH_PASS).empty());
    EXPECT_EQ(Get<TRoundEdit>("cvdLowCutFreqInA")->Font()->Color(), TColorOf(0x8000));
    QTest::mouseRelease(g, Qt::LeftButton, {}, m + QPoint(60, 0));
    EXPECT_EQ(Get<TRoundEdit>("cvdLowCutFreqInA")->Font()->Color(), clBlack);
    Settle();
    EXPECT_NEAR(main->CurvePlots[0]->Block(eq::kHighPassBlock).Frequency(),
                protocol::IndexToFrequency(Fader("isLowCutFreqInA")->Position()), 1e-3);
}

TEST_F(MainEq, TheEffectGraphHasNoCutMarkersToDrag) {
    Page("pkbMenuEff");
    auto* g = Graph("Eff");
    main->SelectedCurveBlock = eq::kLowPassBlock;  // as if a press had found it
    const protocol::ParameterBlock before = P();
    Move(g, At(g, 200, RowOf(g, 0) - g->CurvePageRect().Top), Qt::LeftButton);
    EXPECT_TRUE(P().ToBytes() == before.ToBytes());
    EXPECT_TRUE(main->frames.empty());
}

TEST_F(MainEq, HoverToleranceFollowsTheScreenResolution) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    const QPoint m = Marker(g, 1);
    struct Case {
        int dpi, dx;
        bool cross;
    };
    const Case cases[] = {{96, 2, true}, {96, 4, false}, {120, 4, true}, {120, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi * 100 + c.dx);
        main->dpi = c.dpi;
        Move(g, m + QPoint(c.dx, 0), Qt::NoButton);
        EXPECT_EQ(g->Cursor(), c.cross ? crCross : crDefault);
        Move(g, m + QPoint(200, 0), Qt::NoButton);
        EXPECT_EQ(g->Cursor(), crDefault);
    }
}

// A release that never reaches the graph must not leave the band following a plain hover.
TEST_F(MainEq, ALostReleaseEndsTheDrag) {
    Page("pkbMenuInA");
    auto* g = Graph("InA");
    struct Case {
        const char* name;
        std::function<void()> lose;
    };
    const Case cases[] = {
        {"move without a button", [&] { Move(g, Marker(g, 1) + QPoint(30, 0), Qt::NoButton); }},
        {"page switch", [&] { Click("pkbMenuInB"); }},
        {"window deactivated",
         [&] {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(g, &e);
         }},
        {"another window activated",
         [&] {
             QWidget other;
             other.show();
             other.activateWindow();
             for (int i = 0; i < 100 && main->isActiveWindow(); ++i) QTest::qWait(5);
             EXPECT_FALSE(main->isActiveWindow());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        main->activateWindow();
        QApplication::processEvents();
        Page("pkbMenuInA");
        g = Graph("InA");
        QTest::mousePress(g, Qt::LeftButton, {}, Marker(g, 1));
        ASSERT_EQ(main->SelectedCurveBlock, 1);
        c.lose();
        EXPECT_EQ(main->SelectedCurveBlock, -1);
        main->frames.clear();
        Move(g, Marker(g, 1) + QPoint(50, 20), Qt::NoButton);
        EXPECT_TRUE(main->Of(protocol::CMD_PEQ).empty());
        // The band table answers again.
        Page("pkbMenuInA");
        Table("InA")->SetGainValue(1, 3.0);
        EXPECT_EQ(main->Of(protocol::CMD_PEQ).size(), 1u);
    }
}

TEST_F(MainEq, ShowAllShowsAndHidesEveryCaption) {
    Page("pkbMenuOut2");
    auto* g = Graph("Out2");
    Click("lbbEqShowAllOut2");
    EXPECT_TRUE(g->ParameterDisplay());
    kovatest::RenderAndSave(Get<TControl>("pkgFftOut2"), "main_eq_show_all_output2");
    Click("lbbEqShowAllOut2");
    EXPECT_FALSE(g->ParameterDisplay());
}

// The pages with an edited EQ in both languages.
TEST_F(MainEq, EditedPagesRenderInBothLanguages) {
    for (int language : {texts::kMenuTagEnglish, texts::kMenuTagChineseSimplified}) {
        Fresh();
        main->SelectLanguage(language);
        const char* tag = language == texts::kMenuTagEnglish ? "en" : "zh";
        Page("pkbMenuInA");
        Click("pkbEq2InA");
        Table("InA")->SetGainValue(1, 6.0);
        Table("InA")->SetTypeValue(2, protocol::PEQ_HIGH_SHELF);
        Fader("isLowCutFreqInA")->SetPosition(60);
        Settle();
        kovatest::RenderAndSave(main->PageRoot(), QStringLiteral("main_eq_input1_%1").arg(tag));
        Page("pkbMenuOut3");
        Click("pkbEq5Out3");
        Fader("isEqGainOut1")->SetPosition(60);
        Fader("isHighCutFreqOut1")->SetPosition(220);
        Settle();
        kovatest::RenderAndSave(main->PageRoot(), QStringLiteral("main_eq_output3_%1").arg(tag));
    }
}

}  // namespace
}  // namespace kova::mainwindow

namespace kova::mainwindow {
namespace {

// Pixels of a colour inside a widget's rectangle of the grabbed picture of `root`.
int PixelsOf(const QImage& image, QWidget* root, QWidget* w, QRgb colour) {
    const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == colour) ++n;
    return n;
}

// The grabbed picture of a widget, a picture of the main window's page area cut to it.
QImage Part(const QImage& image, QWidget* root, QWidget* w) { return image.copy(QRect(w->mapTo(root, QPoint(0, 0)), w->size())); }

// After a full refresh the shown effect page marks band 1 as the channel pages do (its row drawn
// in the highlight colour, its button as the channel's band-1 button), and each page's band
// editor shows its selected band's values, also after a second refresh on that page.
TEST_F(MainEq, AfterARefreshEveryPageShowsBandOneSelectedInTableButtonAndEditor) {
    P().Effect.PeqBands[0] = {150, 140, 30, 0};  // +3.0 dB, 500 Hz, Q index 30
    P().Inputs[0].PeqBands[0] = {150, 140, 30, 0};
    P().Outputs[2].PeqBands[0] = {90, 200, 10, 0};
    main->RefreshAllControls();
    for (const char* tag : {"en", "zh"}) {
        if (QByteArray(tag) == "zh") main->SelectLanguage(texts::kMenuTagChineseSimplified);
        QWidget* root = main->PageRoot();
        Page("pkbMenuInA");
        const QImage input = kovatest::RenderAndSave(root, QStringLiteral("main_eq_input1_refreshed_%1").arg(tag));
        Page("pkbMenuEff");
        main->RefreshAllControls();  // a refresh while the page is shown
        const QImage effect = kovatest::RenderAndSave(root, QStringLiteral("main_eq_effect_refreshed_%1").arg(tag));
        const QRgb green = 0x00B000;
        for (const auto& [image, s] : {std::pair{input, QStringLiteral("InA")}, std::pair{effect, QStringLiteral("Eff")}}) {
            SCOPED_TRACE(s.toStdString());
            auto* table = Table(s);
            EXPECT_GT(PixelsOf(image, root, table->FrequencyBox(0), green), 10);
            EXPECT_EQ(PixelsOf(image, root, table->FrequencyBox(1), green), 0);
            EXPECT_EQ(Text("cvdEqFreq" + s), " 500.0Hz");
            EXPECT_EQ(Text("cvdEqGain" + s), "+3.0dB");
            EXPECT_EQ(Text("cvdEqBw" + s), QString::asprintf("%3.2f", protocol::QTable[30]));
        }
        // The effect's band buttons look as the input's in the same state.
        for (const char* n : {"pkbEq1", "pkbEq2"})
            EXPECT_EQ(Part(effect, root, Get<TControl>(n + QStringLiteral("Eff"))),
                      Part(input, root, Get<TControl>(n + QStringLiteral("InA"))))
                << n;
        // An output page refreshed while shown: its editor follows the new band 1 too.
        Page("pkbMenuOut3");
        Click("pkbEq4Out3");
        main->RefreshAllControls();
        EXPECT_EQ(Text("cvdEqGainOut1"), "-3.0dB");
        EXPECT_EQ(Table("Out3")->GetNowIndex(), 0);
    }
}

}  // namespace
}  // namespace kova::mainwindow
