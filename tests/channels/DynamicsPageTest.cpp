// The compressor and gate pages on the main window's definition: faders, boxes and curves of a
// linked group, one command for the edited channel and the group kept in the model, the guard,
// the plotted channel, the effect channel's compressor threshold, and typed entry through the
// boxes' keys and focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <array>
#include <optional>

#include "channels/KitSeams.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/CommandCodes.h"
#include "tests/channels/RecordingMain.h"

namespace kova::channels {
namespace {

using P = std::pair<double, double>;

// The helpers read controls by object name through Get, and Shown reads back the two plot channels
// of a transfer plot, so tests can compare what the page drew.
class DynamicsPage : public test::MainWindowFixture<> {
protected:
    TSkTrackBar* Fader(const QString& name) { return Get<TSkTrackBar>(name); }
    QString Box(const QString& name) { return Get<TRoundEdit>(name)->GetText(); }
    QString Caption(const QString& name) { return Get<TControl>(name)->Caption(); }
    // This is the shape that SetTransferCurve takes: three curve points and one operating point.
    struct Curve {
        std::array<CurvePoint, 3> curve;
        CurvePoint dot;
    };
    // What the transfer plot shows: its first plot channel holds exactly the three curve points,
    // its second exactly the operating point. Empty (with the reason as a failure) when the plot
    // is missing, is not the kit's XY plot or holds anything else.
    std::optional<Curve> Shown(const char* name) {
        auto* plot = main->FindComponentAs<TIkXYPlot>(name);
        if (!plot) {
            ADD_FAILURE() << name << " is not an XY plot";
            // ADD_FAILURE is not fatal, so each caller stops itself with ASSERT_TRUE on the empty
            // result.
            return std::nullopt;
        }
        if (plot->ChannelCount() != 2) {
            ADD_FAILURE() << name << " has " << plot->ChannelCount() << " plot channels";
            return std::nullopt;
        }
        TIkXYPlotChannel* line = plot->GetChannel(0);
        TIkXYPlotChannel* point = plot->GetChannel(1);
        if (line->Count() != 3 || point->Count() != 1) {
            ADD_FAILURE() << name << " holds " << line->Count() << " curve and " << point->Count() << " dot points";
            return std::nullopt;
        }
        Curve c;
        // The std::array is indexed with size_t and the plot with int, so the loop counter is
        // cast.
        for (int i = 0; i < 3; ++i) c.curve[size_t(i)] = {line->GetDataX(i), line->GetDataY(i)};
        c.dot = {point->GetDataX(0), point->GetDataY(0)};
        return c;
    }
    // Puts marker points on the plot through the same seam the pages use, so that any later
    // update, even one drawing the same curve again, shows as their loss.
    static constexpr CurvePoint kMark{123.25, -321.5};
    void Mark(const char* name) {
        ASSERT_TRUE(SetTransferCurve(main->FindComponentAs<QObject>(name), {kMark, kMark, kMark}, kMark)) << name;
    }
    bool Marked(const Curve& c) {
        // Exact floating comparison works because the plot hands back the values that were stored.
        auto same = [](CurvePoint a) { return a.x == kMark.x && a.y == kMark.y; };
        return std::all_of(c.curve.begin(), c.curve.end(), same) && same(c.dot);
    }
    // Each word is written low byte first. For example, 140 becomes 0x8C, 0x00, matching the
    // expected compressor payload.
    static std::vector<std::uint8_t> Le16(std::initializer_list<int> words) {
        std::vector<std::uint8_t> out;
        for (int w : words) {
            out.push_back(std::uint8_t(w & 0xFF));
            out.push_back(std::uint8_t(w >> 8));
        }
        return out;
    }
};

TEST_F(DynamicsPage, LinkedOutputsFollowAThresholdMoveWithOneCommand) {
    // Each pair is a channel and its link mask. Channel 9 is output 2 (outputs start at 8), and
    // mask 0x0E (bits 1-3) makes it lead outputs 2-4, while the members get 0.
    Link({{9, 0x0E}, {10, 0}, {11, 0}});  // outputs 2-4
    Fader("isCompRatioOut3")->SetPosition(5);  // 1:2.0 (sends too)
    main->sent.clear();
    // Position -40 is -20 dB. The model stores position + 180, which gives 140.
    Fader("isCompThresholdOut3")->SetPosition(-40);
    for (const char* n : {"2", "3", "4"}) {
        EXPECT_EQ(Fader(QString("isCompThresholdOut") + n)->Position(), -40) << n;
        EXPECT_EQ(Box(QString("cvdCompThresholdOut") + n), "-20.0dB") << n;
    }
    EXPECT_EQ(Fader("isCompThresholdOut5")->Position(), 40);  // the factory +20 dB
    // Three outputs move, but only the edited channel 10 (output 3) is sent.
    ASSERT_EQ(main->Count(protocol::CMD_COMP), 1);
    const auto rec = main->UnitControl->GetCompressor(10);
    EXPECT_EQ(rec.Threshold, 140);
    // The payload is the channel byte followed by the ratio, attack, release and threshold as
    // 16-bit words.
    std::vector<std::uint8_t> expected{10};
    const auto words = Le16({rec.Ratio, rec.Attack, rec.Release, rec.Threshold});
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(main->sent.back().payload, expected);
    EXPECT_EQ(main->CompPlotChannel, 10);
    for (int c : {9, 10, 11}) {
        EXPECT_EQ(main->UnitControl->GetCompressor(c).Threshold, 140) << c;
        EXPECT_EQ(main->UnitControl->GetCompressor(c).Ratio, 5) << c;
    }
    // Output 5 (channel 12) is outside the group and keeps the factory threshold.
    EXPECT_EQ(main->UnitControl->GetCompressor(12).Threshold, protocol::DefaultParameterBlock().Outputs[4].Compressor.Threshold);
    EXPECT_FALSE(main->UiUpdateGuard);
    {
        const auto c = Shown("ipComp");
        ASSERT_TRUE(c);
        // Ratio 2.0 with a -20 dB knee: the 40 dB rise up to +20 halves to 20, so the top point is
        // at 0.
        EXPECT_EQ(P(c->curve[0].x, c->curve[0].y), P(20, -20 + 40 / 2.0));
        EXPECT_EQ(P(c->curve[1].x, c->curve[1].y), P(-20, -20));
    }
    EXPECT_EQ(Caption("lbCompName").toStdString(), "Out 3  " + main->LookupText("SID_COMP"));

    // Ratio at the limiter, attack and release at their ends.
    Fader("isCompRatioOut3")->SetPosition(15);
    EXPECT_EQ(Box("cvdCompRatioOut2"), "Limit");
    {
        const auto c = Shown("ipComp");
        ASSERT_TRUE(c);
        EXPECT_EQ(P(c->curve[0].x, c->curve[0].y), P(20, -20));
    }
    // The fader is first moved away, so setting it to 0 is a change from where it stands.
    Fader("isCompAttackOut3")->SetPosition(5);
    Fader("isCompAttackOut3")->SetPosition(0);
    EXPECT_EQ(Box("cvdCompAttackOut4"), "1ms");
    Fader("isCompReleaseOut3")->SetPosition(2999);
    EXPECT_EQ(Box("cvdCompReleaseOut3"), "3000ms");
    EXPECT_EQ(main->UnitControl->GetCompressor(9).Release, 2999);
    EXPECT_EQ(main->UnitControl->GetCompressor(11).Attack, 0);
    // The sends after the clear are threshold, ratio 15, attack 5, attack 0 and release 2999,
    // which makes five, all for channel 10.
    EXPECT_EQ(main->Channels(protocol::CMD_COMP), std::vector<int>(5, 10));
}

TEST_F(DynamicsPage, LinkedInputsFollowAGateMove) {
    // Inputs are channels 0-3, and mask 0x0F makes input A lead A-D.
    Link({{0, 0x0F}, {1, 0}, {2, 0}, {3, 0}});  // inputs A-D
    Fader("isGateThresholdInC")->SetPosition(40);
    for (const char* x : {"A", "B", "C", "D"}) {
        EXPECT_EQ(Fader(QString("isGateThresholdIn") + x)->Position(), 40) << x;
        EXPECT_EQ(Box(QString("cvdGateThresholdIn") + x), "+20.0dB") << x;
        // Position 40 is +20 dB, which the model stores as 40 + 180 = 220.
        EXPECT_EQ(main->UnitControl->GetGate(x[0] - 'A').Threshold, 220) << x;
    }
    // The edit was on input C, so only channel 2 is sent and plotted.
    ASSERT_EQ(main->Channels(protocol::CMD_GATE), std::vector<int>{2});
    EXPECT_EQ(main->GatePlotChannel, 2);
    EXPECT_EQ(Caption("lbGateName").toStdString(), "In 3  " + main->LookupText("SID_GATE"));
    {
        const auto c = Shown("ipGate");
        ASSERT_TRUE(c);
        EXPECT_EQ(P(c->curve[2].x, c->curve[2].y), P(20, -100));
        EXPECT_EQ(P(c->dot.x, c->dot.y), P(20.2, 19.6));
    }
    Fader("isGateReleaseInA")->SetPosition(1500);
    // Release text is the position + 1. Editing through input A adds channel 0 to the sends.
    EXPECT_EQ(Box("cvdGateReleaseInD"), "1501ms");
    EXPECT_EQ(main->UnitControl->GetGate(3).Release, 1500);
    EXPECT_EQ(main->Channels(protocol::CMD_GATE), (std::vector<int>{2, 0}));
    EXPECT_EQ(main->UnitControl->GetGate(4), protocol::DefaultParameterBlock().Inputs[4].Gate);
}

TEST_F(DynamicsPage, UnderTheGuardFadersNeitherStoreSendNorRedraw) {
    // The model is copied before the guarded moves, so the test can show that nothing was stored.
    const auto before = main->UnitControl->Params;
    Mark("ipComp");
    Mark("ipGate");
    main->UiUpdateGuard = true;
    Fader("isCompThresholdOut6")->SetPosition(-100);
    Fader("isCompRatioOut6")->SetPosition(3);
    Fader("isGateAttackInE")->SetPosition(50);
    main->UiUpdateGuard = false;
    EXPECT_TRUE(main->sent.empty());
    // The plotted channels stay at their starting values, output 1 (8) and input A (0), so guarded
    // moves do not pick a column either.
    EXPECT_EQ(main->CompPlotChannel, 8);
    EXPECT_EQ(main->GatePlotChannel, 0);
    EXPECT_EQ(main->UnitControl->Params.Outputs[5].Compressor, before.Outputs[5].Compressor);
    EXPECT_EQ(main->UnitControl->Params.Inputs[4].Gate, before.Inputs[4].Gate);
    // Neither plot was drawn again: the marks are still there.
    for (const char* plot : {"ipComp", "ipGate"}) {
        const auto c = Shown(plot);
        ASSERT_TRUE(c) << plot;
        EXPECT_TRUE(Marked(*c)) << plot;
    }
    // Without the guard the same faders do draw, over the marks.
    Fader("isCompThresholdOut6")->SetPosition(-90);
    Fader("isGateThresholdInE")->SetPosition(-90);
    for (const char* plot : {"ipComp", "ipGate"}) {
        const auto c = Shown(plot);
        ASSERT_TRUE(c) << plot;
        EXPECT_FALSE(Marked(*c)) << plot;
    }
}

TEST_F(DynamicsPage, PressingAColumnPlotsItWithoutSending) {
    auto* label = Get<TControl>("lbCompOut5");
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(3, 3));
    // Pressing the output 5 column label selects channel 12 for the plot, and pressing input F
    // selects channel 5.
    EXPECT_EQ(main->CompPlotChannel, 12);
    EXPECT_EQ(Caption("lbCompName").toStdString(), "Out 5  " + main->LookupText("SID_COMP"));
    auto* gate = Get<TControl>("lbGateInF");
    QTest::mousePress(gate, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(gate, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(main->GatePlotChannel, 5);
    EXPECT_EQ(Caption("lbGateName").toStdString(), "In 6  " + main->LookupText("SID_GATE"));
    // A press in a value box's edit plots that column too.
    auto* box = Get<TRoundEdit>("cvdCompAttackOut2");
    QTest::mousePress(box->Edit(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(box->Edit(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(main->CompPlotChannel, 9);
    // Pressing labels and edits only selects the plot column, so the send log stays empty.
    EXPECT_TRUE(main->sent.empty());
}

TEST_F(DynamicsPage, EffectCompressorThresholdThroughTheOneEntry) {
    // Channel 18 is the effect, and parameter 0 is its threshold. Position -20 is stored as 160
    // and shown with the padded effect text.
    main->SetCompressorParam(18, 0, -20);
    EXPECT_EQ(Fader("isCompThresholdEff")->Position(), -20);
    EXPECT_EQ(Box("cvdCompThresholdEff"), " -10.0dB");
    EXPECT_EQ(main->UnitControl->GetCompressor(18).Threshold, 160);
    EXPECT_EQ(main->Channels(protocol::CMD_COMP), std::vector<int>{18});
    // The page's own fader: the same entry.
    Fader("isCompThresholdEff")->SetPosition(-180);
    EXPECT_EQ(Box("cvdCompThresholdEff"), " -90.0dB");
    // The store is position + 180 across the whole range: -180 gives 0 and 40 gives 220.
    EXPECT_EQ(main->UnitControl->GetCompressor(18).Threshold, 0);
    Fader("isCompThresholdEff")->SetPosition(40);
    EXPECT_EQ(main->UnitControl->GetCompressor(18).Threshold, 220);
    EXPECT_EQ(main->Channels(protocol::CMD_COMP), (std::vector<int>{18, 18, 18}));
}

TEST_F(DynamicsPage, TypedEntryByEnterAndByLeavingTheBox) {
    // Qt moves keyboard focus only inside the active window, and the focus-leaves case depends on
    // that.
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    auto type = [&](const char* box, const char* text, bool enter) {
        auto* b = Get<TRoundEdit>(box);
        b->Edit()->setFocus();
        b->SetText(QString());
        QTest::keyClicks(b->Edit(), text);
        if (enter) QTest::keyClick(b->Edit(), Qt::Key_Return);
        else Get<TRoundEdit>("cvdCompReleaseOut8")->Edit()->setFocus();  // the focus leaves the box
        // This delivers the focus events, so the commit happens before the checks.
        QApplication::processEvents();
    };
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "focus leaves");
        // The ratio is reset to 0 on every pass, so typing "4" is a change and sends exactly once.
        Fader("isCompRatioOut1")->SetPosition(0);
        main->sent.clear();
        type("cvdCompRatioOut1", "4", enter);
        EXPECT_EQ(Fader("isCompRatioOut1")->Position(), 9);
        EXPECT_EQ(Box("cvdCompRatioOut1"), "1:4.0");
        EXPECT_EQ(main->Count(protocol::CMD_COMP), 1);
        type("cvdCompRatioOut1", "25", enter);
        EXPECT_EQ(Box("cvdCompRatioOut1"), "Limit");
        // Rejected: the fader's text returns, the caret at its end, nothing sent.
        main->sent.clear();
        type("cvdCompRatioOut1", "12:4", enter);
        EXPECT_EQ(Box("cvdCompRatioOut1"), "Limit");
        // The caret ends up at 5, the length of "Limit".
        EXPECT_EQ(Get<TRoundEdit>("cvdCompRatioOut1")->Edit()->cursorPosition(), 5);
        type("cvdCompThresholdOut1", ".3", enter);
        // ".3" is rejected, so the box returns to the factory +20 dB text.
        EXPECT_EQ(Box("cvdCompThresholdOut1"), "+20.0dB");
        EXPECT_TRUE(main->sent.empty());

        Fader("isGateReleaseInB")->SetPosition(0);
        main->sent.clear();
        type("cvdGateReleaseInB", "4000", enter);
        // "4000" clamps to the gate release maximum of 2999, which reads 3000ms.
        EXPECT_EQ(Fader("isGateReleaseInB")->Position(), 2999);
        EXPECT_EQ(Box("cvdGateReleaseInB"), "3000ms");
        EXPECT_EQ(main->Channels(protocol::CMD_GATE), std::vector<int>{1});
        type("cvdGateThresholdInB", "-12dB", enter);
        EXPECT_EQ(Box("cvdGateThresholdInB"), "-12.0dB");
        // "-12dB" is position -24, which the model stores as 180 - 24.
        EXPECT_EQ(main->UnitControl->GetGate(1).Threshold, 180 - 24);
    }
    // Enter on an unchanged +20.0dB sends nothing.
    Fader("isCompThresholdOut2")->SetPosition(40);
    main->sent.clear();
    auto* b = Get<TRoundEdit>("cvdCompThresholdOut2");
    // Pressing Enter without editing leaves the text equal to the current value, so nothing is
    // sent.
    QTest::keyClick(b->Edit(), Qt::Key_Return);
    EXPECT_EQ(b->GetText(), "+20.0dB");
    EXPECT_TRUE(main->sent.empty());
    // A linked channel's typed value reaches the group with one command.
    Link({{8, 0x03}, {9, 0}});
    // Output 2 (channel 9) is a member of the group that output 1 leads. Its typed 20ms reaches
    // the leader's fader as position 19, and only channel 9 is sent.
    type("cvdCompAttackOut2", "20ms", true);
    EXPECT_EQ(Fader("isCompAttackOut1")->Position(), 19);
    EXPECT_EQ(main->Channels(protocol::CMD_COMP), std::vector<int>{9});
}

}  // namespace
}  // namespace kova::channels
