// The channel strips of the main window on its real window definition: the link-group rule,
// the gain text scale, and every strip handler driven through its control (mouse clicks on the
// buttons, the up-down's own step, fader positions), with the commands recorded where the window
// would send them.
#include <gtest/gtest.h>

#include <QTest>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "protocol/LinkGroups.h"
#include "protocol/ValueScales.h"
#include "tests/channels/RecordingMain.h"

namespace kova::channels {
namespace {

using test::RecordingMain;

TEST(LinkGroups, GroupMaskRule) {
    // Masks of inputs 0-7 then outputs 8-15.
    struct Case {
        const char* what;
        std::array<int, 16> masks;
        int channel;
        int expected;
    };
    std::array<int, 16> alone{};
    for (int c = 0; c < 16; ++c) alone[c] = 1 << (c % 8);
    auto with = [&](std::initializer_list<std::pair<int, int>> changes) {
        auto m = alone;
        for (auto [c, v] : changes) m[c] = v;
        return m;
    };
    const Case cases[] = {
        {"leader", with({{1, 0x0E}, {2, 0}, {3, 0}}), 1, 0x0E},
        {"member", with({{1, 0x0E}, {2, 0}, {3, 0}}), 3, 0x0E},
        {"alone", alone, 5, 0x20},
        {"own bit set while a lower mask holds it too", with({{0, 0x03}}), 1, 0x02},
        {"orphan stands alone", with({{4, 0}}), 4, 0x10},
        {"orphan first of its kind", with({{8, 0}}), 8, 0x01},
        {"output member", with({{9, 0x06}, {10, 0}}), 10, 0x06},
    };
    for (const auto& c : cases)
        EXPECT_EQ(protocol::LinkGroupMask(c.channel, [&](int ch) { return c.masks[ch]; }), c.expected) << c.what;
}

class StripControls : public test::MainWindowFixture<> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Inputs B, C, D linked (B leads), outputs 2 and 3 linked.
        Link({{1, 0x0E}, {2, 0}, {3, 0}, {9, 0x06}, {10, 0}});
    }
    const auto& Inputs() const { return main->UnitControl->Params.Inputs; }
};

TEST_F(StripControls, GainTextsAndModelValues) {
    struct Case {
        int position;
        const char* text;
        int gain;
    };
    const Case cases[] = {{120, "+12.0dB", 400}, {0, "+0.0dB", 280},    {-1, "-0.1dB", 279},
                          {-200, "-20.0dB", 80}, {-201, "-20.5dB", 79}, {-280, "-60.0dB", 0}};
    auto* fader = Get<TSkTrackBar>("isGainBackupInA");
    for (const auto& c : cases) {
        EXPECT_EQ(TfmMainChannels::FormatGainText(c.position), c.text);
        main->sent.clear();
        fader->SetPosition(c.position == 0 ? 1 : 0);
        main->sent.clear();
        fader->SetPosition(c.position);
        EXPECT_EQ(Get<TRoundEdit>("cvdGainBackupInA")->GetText().toStdString(), c.text);
        ASSERT_EQ(main->Channels(protocol::CMD_GAIN), std::vector<int>{0}) << c.position;
        EXPECT_EQ(main->UnitControl->GetGain(0), c.gain);
    }
    // The model's top value shows as +12.0dB again.
    EXPECT_EQ(TfmMainChannels::FormatGainText(protocol::StripGainPosition(400)), "+12.0dB");
}

TEST_F(StripControls, PageEditorGainSendsForTheChannelAndMovesTheGroupsFaders) {
    main->EditorChannel = 2;  // input C, member of B's group
    const int untouched = Get<TSkTrackBar>("isGainBackupInA")->Position();
    Get<TSkTrackBar>("isGainInA")->SetPosition(-50);
    // Once from the strip fader's own handler, once from the page editor's.
    EXPECT_EQ(main->Channels(protocol::CMD_GAIN), (std::vector<int>{2, 2}));
    EXPECT_EQ(Get<TRoundEdit>("cvdGainInA")->GetText(), "-5.0dB");
    for (const char* l : {"B", "C", "D"}) {
        EXPECT_EQ(Get<TSkTrackBar>(QString("isGainBackupIn") + l)->Position(), -50) << l;
        EXPECT_EQ(Get<TRoundEdit>(QString("cvdGainBackupIn") + l)->GetText(), "-5.0dB") << l;
    }
    for (int c : {1, 2, 3}) EXPECT_EQ(Inputs()[c].Gain, 230) << c;
    EXPECT_EQ(Get<TSkTrackBar>("isGainBackupInA")->Position(), untouched);
    EXPECT_EQ(Get<TSkTrackBar>("isGainBackupInE")->Position(), untouched);
    EXPECT_FALSE(main->UiUpdateGuard);

    // A strip fader of a member: one send, the group follows.
    main->sent.clear();
    Get<TSkTrackBar>("isGainBackupInD")->SetPosition(30);
    EXPECT_EQ(main->Channels(protocol::CMD_GAIN), std::vector<int>{3});
    EXPECT_EQ(Get<TSkTrackBar>("isGainBackupInB")->Position(), 30);
    EXPECT_EQ(Inputs()[1].Gain, 310);
    EXPECT_EQ(Get<TSkTrackBar>("isGainInA")->Position(), -50);  // the page editor is left alone

    // While the window loads controls, moving a fader sends nothing.
    main->sent.clear();
    main->UiUpdateGuard = true;
    Get<TSkTrackBar>("isGainInA")->SetPosition(10);
    Get<TSkTrackBar>("isGainBackupInA")->SetPosition(10);
    main->UiUpdateGuard = false;
    EXPECT_TRUE(main->sent.empty());
}

TEST_F(StripControls, MuteAndPolarityReachEveryMemberOnce) {
    Click("pkbMuteBackupInC");
    EXPECT_EQ(main->Channels(protocol::CMD_MUTE), (std::vector<int>{2, 1, 2, 3}));
    EXPECT_EQ(main->UnitControl->Params.InputMutes & 0x0F, 0x0E);
    for (const char* l : {"B", "C", "D"}) EXPECT_TRUE(Get<TPkBmpButton>(QString("pkbMuteBackupIn") + l)->Down()) << l;
    EXPECT_FALSE(Get<TPkBmpButton>("pkbMuteBackupInA")->Down());

    main->sent.clear();
    main->EditorChannel = 9;  // output 2, leader of 2 and 3
    Click("pkbPhaseOut1");
    EXPECT_EQ(main->Channels(protocol::CMD_POLARITY), (std::vector<int>{9, 9, 10}));
    EXPECT_EQ(Get<TPkBmpButton>("pkbPhaseOut1")->Caption(), "Inverse");
    for (const char* d : {"2", "3"}) {
        auto* b = Get<TPkBmpButton>(QString("pkbPhaseBackupOut") + d);
        EXPECT_TRUE(b->Down()) << d;
        EXPECT_EQ(b->Caption(), "Inverse") << d;
    }
    EXPECT_NE(main->UnitControl->Params.Outputs[2].Polarity, 0);

    // A channel alone: the edited channel twice (its own call and its group of one).
    main->sent.clear();
    main->EditorChannel = 0;
    Click("pkbMuteInA");
    EXPECT_EQ(main->Channels(protocol::CMD_MUTE), (std::vector<int>{0, 0}));
    EXPECT_TRUE(Get<TPkBmpButton>("pkbMuteBackupInA")->Down());
}

TEST_F(StripControls, MicLinePreampAndPhantom) {
    auto* list = Get<TPkComboBox>("pkcLineBackupInC");
    // Mic always starts at "0 dB", whatever the list showed.
    list->SetItemIndex(10);
    Click("pkbLineBackupInC");
    EXPECT_EQ(main->Channels(protocol::CMD_PREAMP), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(list->ItemIndex(), 50);
    for (int c : {1, 2, 3}) EXPECT_EQ(Inputs()[c].Preamp, 1) << c;
    for (const char* l : {"B", "C", "D"}) {
        EXPECT_EQ(Get<TPkBmpButton>(QString("pkbLineBackupIn") + l)->Caption(), "Mic") << l;
        EXPECT_TRUE(Get<TPkBmpButton>(QString("pkbPhantomBackupIn") + l)->Enabled()) << l;
        EXPECT_TRUE(Get<TUpDown>(QString("udLineBackupIn") + l)->Enabled()) << l;
    }

    // +48 V on a group of three: the clicked input twice.
    main->sent.clear();
    Click("pkbPhantomBackupInC");
    EXPECT_EQ(main->Channels(protocol::CMD_PHANTOM), (std::vector<int>{2, 1, 2, 3}));
    for (int c : {1, 2, 3}) EXPECT_EQ(Inputs()[c].PhantomPower, 1) << c;

    // Up at "50dB" stays there and still sets 51; down at "0 dB" stays and sets 1.
    main->sent.clear();
    list->SetItemIndex(0);
    Get<TUpDown>("udLineBackupInC")->Step(StdEnums::updUp);
    EXPECT_EQ(list->ItemIndex(), 0);
    ASSERT_FALSE(main->sent.empty());
    EXPECT_EQ(main->sent.front().code, protocol::CMD_PREAMP);
    EXPECT_EQ(main->sent.front().payload.at(1), 51);
    EXPECT_EQ(Get<TPkComboBox>("pkcLineBackupInB")->ItemIndex(), 0);
    main->sent.clear();
    list->SetItemIndex(50);
    Get<TUpDown>("udLineBackupInC")->Step(StdEnums::updDown);
    EXPECT_EQ(list->ItemIndex(), 50);
    EXPECT_EQ(main->sent.front().payload.at(1), 1);
    // One step up from "0 dB" is "1 dB": value 2.
    main->sent.clear();
    Get<TUpDown>("udLineBackupInC")->Step(StdEnums::updUp);
    EXPECT_EQ(list->ItemIndex(), 49);
    EXPECT_EQ(Inputs()[3].Preamp, 2);

    // Line releases and disables +48 V on the group, and the model drops phantom power.
    main->sent.clear();
    Click("pkbLineBackupInC");
    EXPECT_EQ(main->Channels(protocol::CMD_PREAMP), (std::vector<int>{2, 1, 3}));
    EXPECT_TRUE(main->Channels(protocol::CMD_PHANTOM).empty());
    for (const char* l : {"B", "C", "D"}) {
        auto* p = Get<TPkBmpButton>(QString("pkbPhantomBackupIn") + l);
        EXPECT_FALSE(p->Down()) << l;
        EXPECT_FALSE(p->Enabled()) << l;
        EXPECT_EQ(Get<TPkBmpButton>(QString("pkbLineBackupIn") + l)->Caption(), "Line") << l;
        EXPECT_EQ(Get<TPkComboBox>(QString("pkcLineBackupIn") + l)->ItemIndex(), 50) << l;
    }
    for (int c : {1, 2, 3}) {
        EXPECT_EQ(Inputs()[c].Preamp, 0) << c;
        EXPECT_EQ(Inputs()[c].PhantomPower, 0) << c;
    }
}

TEST_F(StripControls, PageEditorMicLineMirrorsIntoTheStrip) {
    main->EditorChannel = 4;
    Get<TPkComboBox>("pkcLineInA")->SetItemIndex(20);
    Click("pkbLineInA");
    EXPECT_EQ(main->Channels(protocol::CMD_PREAMP), (std::vector<int>{4}));
    EXPECT_EQ(Inputs()[4].Preamp, 1);
    EXPECT_EQ(Get<TPkComboBox>("pkcLineInA")->ItemIndex(), 50);
    EXPECT_TRUE(Get<TPkBmpButton>("pkbLineBackupInE")->Down());
    EXPECT_EQ(Get<TPkBmpButton>("pkbLineBackupInE")->Caption(), "Mic");
    EXPECT_TRUE(Get<TPkBmpButton>("pkbPhantomInA")->Enabled());
    EXPECT_TRUE(Get<TPkBmpButton>("pkbPhantomBackupInE")->Enabled());

    main->sent.clear();
    Get<TUpDown>("udLineInA")->Step(StdEnums::updUp);
    EXPECT_EQ(Get<TPkComboBox>("pkcLineInA")->ItemIndex(), 49);
    EXPECT_EQ(Get<TPkComboBox>("pkcLineBackupInE")->ItemIndex(), 49);
    EXPECT_EQ(Inputs()[4].Preamp, 2);

    Click("pkbPhantomInA");
    EXPECT_TRUE(Get<TPkBmpButton>("pkbPhantomBackupInE")->Down());
    EXPECT_EQ(Inputs()[4].PhantomPower, 1);

    main->sent.clear();
    Click("pkbLineInA");
    EXPECT_EQ(Inputs()[4].Preamp, 0);
    EXPECT_FALSE(Get<TPkBmpButton>("pkbPhantomInA")->Down());
    EXPECT_FALSE(Get<TPkBmpButton>("pkbPhantomBackupInE")->Down());
    EXPECT_FALSE(Get<TPkBmpButton>("pkbPhantomBackupInE")->Enabled());
    EXPECT_FALSE(Get<TUpDown>("udLineBackupInE")->Enabled());
    EXPECT_EQ(Get<TPkBmpButton>("pkbLineInA")->Caption(), "Line");
}

TEST_F(StripControls, FeedbackButtonsActOnThePageChannel) {
    main->EditorChannel = 3;  // input D shown, a member of B's group
    main->PageChannel = 1;
    Click("pkbFbtLevel3InA");
    ASSERT_EQ(main->sent.size(), 1u);
    EXPECT_EQ(main->sent[0].code, protocol::CMD_FEEDBACK_LEVEL);
    EXPECT_EQ(main->sent[0].payload, (std::vector<std::uint8_t>{1, 3}));
    for (int c : {1, 2, 3}) EXPECT_EQ(Inputs()[c].FeedbackLevel, 3) << c;
}

}  // namespace
}  // namespace kova::channels

namespace kova::channels {
namespace {

class Linking : public test::MainWindowFixture<> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Link({{1, 0x06}, {2, 0}});  // In2 leads In2 and In3
        auto p = main->UnitControl->Params;
        p.Inputs[0].Gain = 123;
        main->UnitControl->Params = p;
    }
};

TEST_F(Linking, CopyChannel) {
    main->CopyChannel(3, 3, true);
    EXPECT_TRUE(main->sent.empty());
    EXPECT_EQ(main->refreshes, 0);

    // Offline: onto the destination's whole group, then one refresh.
    main->CopyChannel(0, 2, true);
    EXPECT_TRUE(main->sent.empty());
    EXPECT_EQ(main->UnitControl->Params.Inputs[1].Gain, 123);
    EXPECT_EQ(main->UnitControl->Params.Inputs[2].Gain, 123);
    EXPECT_NE(main->UnitControl->Params.Inputs[3].Gain, 123);
    EXPECT_EQ(main->refreshes, 1);

    // Online: only the destination is named to the processor, and the acknowledge re-reads.
    main->Online = true;
    main->CopyChannel(0, 2, true);
    ASSERT_EQ(main->sent.size(), 1u);
    EXPECT_EQ(main->sent[0].code, protocol::CMD_COPY_CHANNEL);
    EXPECT_EQ(main->sent[0].payload, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_TRUE(main->sent[0].noMerge);
    EXPECT_EQ(main->PendingOperation, links::PENDING_REREAD);
    EXPECT_EQ(main->refreshes, 1);

    // A link change online: the keep-alive goes out unmerged and its acknowledge re-reads.
    main->sent.clear();
    main->PendingOperation = links::PENDING_NONE;
    main->ApplyLinkChange();
    ASSERT_EQ(main->sent.size(), 1u);
    EXPECT_EQ(main->sent[0].code, protocol::CMD_KEEPALIVE);
    EXPECT_TRUE(main->sent[0].noMerge);
    EXPECT_EQ(main->PendingOperation, links::PENDING_REREAD);
    EXPECT_EQ(main->refreshes, 1);
    main->Online = false;
    main->ApplyLinkChange();
    EXPECT_EQ(main->refreshes, 2);
}

TEST_F(Linking, PageButtonCaptionsAndOverlayButtons) {
    main->SetPageButtonCaption(8, 10);
    EXPECT_EQ(main->FindComponentAs<TControl>("pkbMenuOut3")->Caption(), "3=1");
    main->SetPageButtonCaption(10, 10);
    EXPECT_EQ(main->FindComponentAs<TControl>("pkbMenuOut3")->Caption(), "Out3");
    main->SetPageButtonCaption(0, 2);
    EXPECT_EQ(main->FindComponentAs<TControl>("pkbMenuInC")->Caption(), "3=1");

    main->OverlayDirtyMasks.fill(0xFFFF);
    main->GainPageDirtyMasks = {0xFF, 0xFF00};
    auto* onC = main->FindComponentAs<TLbPowerButton>("lbbShowBInC");
    ASSERT_NE(onC, nullptr);
    onC->SetActive(true);
    main->SetOverlayButtonsVisible(1, false);
    EXPECT_FALSE(onC->isVisibleTo(onC->parentWidget()));
    EXPECT_FALSE(onC->Active());
    EXPECT_FALSE(main->FindComponentAs<TLbPowerButton>("lbbShowBGain")->isVisibleTo(main->PageRoot()));
    for (int y : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(main->OverlayDirtyMasks[y], 0xFFFD) << y;
    EXPECT_EQ(main->OverlayDirtyMasks[1], 0xFFFF);
    EXPECT_EQ(main->OverlayDirtyMasks[8], 0xFFFF);
    EXPECT_EQ(main->GainPageDirtyMasks[0], 0xFD);
    EXPECT_EQ(main->GainPageDirtyMasks[1], 0xFF00);
    main->SetOverlayButtonsVisible(1, true);
    EXPECT_TRUE(onC->isVisibleTo(onC->parentWidget()));
    EXPECT_FALSE(onC->Active());  // showing again presses nothing
}

}  // namespace
}  // namespace kova::channels
