// The link, lock, channel-name-list and phantom/preamp windows on the real main window, without a
// processor: the main window records every command it is asked to send. Each window is opened
// from its menu item and driven through its own controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "channels/TfmChannelName.h"
#include "dialogs/TfmChNameList.h"
#include "dialogs/TfmLinkSel.h"
#include "dialogs/TfmLockSetup.h"
#include "dialogs/TfmPhantomPotent.h"
#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kova::dialogs {
namespace {

using Bytes = std::vector<std::uint8_t>;

using kovatest::TypeCharacters;

struct Sent {
    int code;
    Bytes payload;
    bool noMerge;
};

class RecMain : public mainwindow::TfmMain {
public:
    explicit RecMain(platform::IClock& clock)
        : TfmMain(clock, mainwindow::InstanceOptions{
                             QStringLiteral("kova-test-dialogs-%1").arg(QCoreApplication::applicationPid())}) {}
    // The third flag is ignored, and the payload is copied out of the command into the record, so
    // what the test later reads does not depend on the command object staying alive.
    void SendCommand(const protocol::LCmd& command, bool noMerge, bool = true) override {
        auto p = command.GetPayload();
        sent.push_back({command.GetCode(), {p.begin(), p.end()}, noMerge});
    }
    // The modal windows are shown application-modal without a nested loop, so that the test
    // drives them; one test below runs the real modal loop.
    bool realModal = false;
    // With realModal false, the form is shown and 0 is returned at once. The triggering call
    // therefore comes back before any button is pressed, and the test then clicks the window
    // itself. With realModal true, the base class's modal loop runs, and the test can only act
    // from inside it through a ModalScript.
    int RunModal(TForm& form) override {
        if (realModal) return TfmMain::RunModal(form);
        kovatest::ShowModalNoWait(form);
        return 0;
    }
    // Every command handed to the send path, in the order it was sent. Tests clear it after
    // preparation steps so that only the action under test is counted.
    std::vector<Sent> sent;
    // Filters the record by code while keeping the send order. For example, it picks out the two
    // CMD_LINK entries even if commands with other codes are interleaved with them.
    std::vector<Sent> WithCode(int code) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.code == code) out.push_back(s);
        return out;
    }
};

// Each test gets a fresh main window. The virtual clock means timers fire only when a test calls
// clock.advance, so a window's close timer can be observed step by step.
class DialogWindows : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScopedMessageService messages;
    std::unique_ptr<RecMain> main;
    // The order matters. The secondary windows must exist before the refresh so that the link grid
    // is filled from the model. The record is cleared last so that start-up sends never count
    // toward a test's expectations.
    void SetUp() override {
        main = std::make_unique<RecMain>(clock);
        main->CreateSecondaryWindows();
        main->show();
        // The start-up refresh ran before the link window existed; the model's grouping now.
        main->RefreshAllControls();
        main->sent.clear();
    }
    // Each of the four windows is hidden before the main window is reset, so one left open by a
    // failed assertion is closed first.
    void TearDown() override {
        for (TForm* f : std::initializer_list<TForm*>{main->fmLinkSel.get(), main->fmLockSetup.get(),
                                                      main->fmChNameList.get(), main->fmPhantomPotent.get()})
            f->hide();
        main.reset();
    }
    // Dereferences without a check; this relies on SetUp having called CreateSecondaryWindows.
    TfmLinkSel& Link() { return *main->fmLinkSel; }
    // A missing name is reported as a non-fatal failure that carries the name, and null is
    // returned. Callers that go on to use the result still fault on null.
    TPkBmpButton* Grid(const QString& name) {
        auto* b = Link().FindComponentAs<TPkBmpButton>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    // A user's click on a grid button (a disabled one takes none).
    void ClickGrid(const QString& name) { kovatest::ClickThroughWindow(Grid(name)); }
    // The same real click path as ClickGrid, used for the Set, Exit, OK and Cancel buttons and the
    // phantom button.
    void ClickWidget(QWidget* w) { kovatest::ClickThroughWindow(w); }
    // The model's masks, stored without sending, and the controls refreshed from them.
    void ModelMasks(std::initializer_list<std::pair<int, std::uint16_t>> masks) {
        // The guard is raised while storing so that SetLinkMask sends nothing. The refresh then
        // redraws every control, the link grid included, from the new masks. An empty list leaves
        // the masks unchanged but still refreshes, which resets the grid to the model.
        main->UiUpdateGuard = true;
        for (auto [c, m] : masks) main->UnitControl->SetLinkMask(c, m);
        main->UiUpdateGuard = false;
        main->RefreshAllControls();
        main->sent.clear();
    }
    // Exactly one button down in every row of both grids.
    void ExpectOneDownPerRow(const std::string& step) {
        // In row r only columns 0 to r exist, so row 0 has one button and row 7 has eight.
        // Whatever was clicked, exactly one of them must be down. The check runs on both grids.
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 8; ++r) {
                int down = 0;
                for (int c = 0; c <= r; ++c) down += Link().Button(g, r, c)->Down() ? 1 : 0;
                EXPECT_EQ(down, 1) << step << ": grid " << g << " row " << r;
            }
    }
    // Reads a page button's caption on the main window. The link tests expect a member to show as
    // "member=leader", for example "2=1", and a channel that is not a member to show its plain
    // name.
    QString PageCaption(const QString& name) { return main->FindComponentAs<TControl>(name)->Caption(); }
    // Each int is narrowed to one byte, so channel numbers and masks up to 0xFF can be written as
    // plain literals.
    static Bytes Payload(std::initializer_list<int> b) { return Bytes(b.begin(), b.end()); }
};

// ---------------------------------------------------------------- menu

TEST_F(DialogWindows, MenuItemsOpenTheirWindows) {
    // The three visible menu items start enabled. PhantomPotent and LockSetup start not visible,
    // yet triggering them still opens their windows below.
    for (QAction* a : {main->Link, main->Lock, main->ChNameList})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(main->PhantomPotent->isVisible());
    EXPECT_FALSE(main->LockSetup->isVisible());
    struct Case {
        QAction* item;
        TForm* window;
        bool modal;
    };
    // Lock and LockSetup open the same lock window, and only the phantom window is expected to be
    // non-modal. Each window is hidden after its check so that the next case starts from a closed
    // window.
    for (const Case& c : {Case{main->Link, main->fmLinkSel.get(), true}, Case{main->Lock, main->fmLockSetup.get(), true},
                          Case{main->LockSetup, main->fmLockSetup.get(), true},
                          Case{main->ChNameList, main->fmChNameList.get(), true},
                          Case{main->PhantomPotent, main->fmPhantomPotent.get(), false}}) {
        c.item->trigger();
        EXPECT_TRUE(c.window->isVisible()) << c.item->objectName().toStdString();
        EXPECT_EQ(c.window->isModal(), c.modal) << c.item->objectName().toStdString();
        c.window->hide();
    }
    // The comparison is exact, including the double space in the title.
    EXPECT_EQ(main->fmPhantomPotent->windowTitle(), "Phantom and  Potentiometer Control");
    // Opening and closing windows sends nothing.
    EXPECT_TRUE(main->sent.empty());
}

// ---------------------------------------------------------------- link grid

TEST_F(DialogWindows, LinkGridKeepsOnlyLeadersOpenToMembers) {
    // Each case lists its clicks in order, followed by the buttons expected down, up, enabled and
    // disabled after the last click.
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        std::vector<const char*> down, up, enabled, disabled;
    };
    const std::vector<Case> cases = {
        {"In2 joins In1: column B closes below",
         {"pkbBLinkInA"},
         {"pkbBLinkInA"},
         {"pkbBLinkInB"},
         {"pkbCLinkInA", "pkbCLinkInC"},
         {"pkbCLinkInB", "pkbDLinkInB", "pkbELinkInB", "pkbFLinkInB", "pkbGLinkInB", "pkbHLinkInB"}},
        {"In3 member of In2, then In2 joins In1: In3 leads again",
         {"pkbCLinkInB", "pkbBLinkInA"},
         {"pkbBLinkInA", "pkbCLinkInC"},
         {"pkbCLinkInB"},
         {"pkbDLinkInC", "pkbHLinkInC"},
         {"pkbCLinkInB", "pkbHLinkInB"}},
        {"a click on a closed column does nothing",
         {"pkbBLinkInA", "pkbCLinkInB"},
         {"pkbBLinkInA", "pkbCLinkInC"},
         {"pkbCLinkInB"},
         {},
         {"pkbCLinkInB"}},
        {"In2 leads again: column B opens",
         {"pkbBLinkInA", "pkbBLinkInB"},
         {"pkbBLinkInB"},
         {"pkbBLinkInA"},
         {"pkbCLinkInB", "pkbHLinkInB"},
         {}},
        {"In8 and Out8 rows only mark the grid", {"pkbHlinkInG", "pkb8LinkOut3"}, {"pkbHLinkInG", "pkb8LinkOut3"},
         {"pkbHLinkInH", "pkb8LinkOut8"}, {"pkbHLinkInA", "pkb8LinkOut1"}, {}},
        {"Out3 with Out5", {"pkb5LinkOut3"}, {"pkb5LinkOut3"}, {"pkb5LinkOut5"}, {"pkb6LinkOut3"}, {"pkb6LinkOut5"}},
    };
    // Each case starts clean. bnExitClick drops any pending grid edits, ModelMasks({}) refreshes
    // the grid from the model, and the window is reopened. Modified is 0 on opening and 1 after
    // any click, and every row must keep one button down after each click.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Link().bnExitClick(nullptr);  // back to the model's grouping (every channel alone)
        ModelMasks({});
        main->Link->trigger();
        ASSERT_TRUE(Link().isVisible());
        EXPECT_EQ(Link().Modified, 0);
        for (const char* click : c.clicks) {
            ClickGrid(click);
            ExpectOneDownPerRow(std::string(c.name) + " after " + click);
        }
        EXPECT_EQ(Link().Modified, 1);
        for (const char* n : c.down) EXPECT_TRUE(Grid(n)->Down()) << n;
        for (const char* n : c.up) EXPECT_FALSE(Grid(n)->Down()) << n;
        for (const char* n : c.enabled) EXPECT_TRUE(Grid(n)->Enabled()) << n;
        for (const char* n : c.disabled) EXPECT_FALSE(Grid(n)->Enabled()) << n;
        // Exit closes the window without sending: grid edits never leave the window unless Set is
        // pressed.
        ClickWidget(Link().bnExit);
        EXPECT_FALSE(Link().isVisible());
        EXPECT_TRUE(main->sent.empty());
    }
}

// In1's gain and mute are stored without sending. The test then checks that linking In2 to In1
// copies In1's settings into In2 in the model.
TEST_F(DialogWindows, LinkSetOfflineGroupsInTheModelAndShowsTheGrouping) {
    main->UiUpdateGuard = true;
    main->UnitControl->SetGain(0, 200);
    main->UnitControl->SetMute(0, true);
    main->UiUpdateGuard = false;
    main->RefreshAllControls();
    main->sent.clear();
    main->pkbMenuInAClick(main->FindComponent("pkbMenuInC")->asObject());  // some other page in front
    main->Link->trigger();
    ClickGrid("pkbBLinkInA");
    ClickWidget(Link().bnSet);
    EXPECT_FALSE(Link().isVisible());
    const auto& m = *main->UnitControl;
    // 0x03 holds bits 0 and 1, so In1 leads In1 and In2. A member stores 0.
    EXPECT_EQ(m.GetLinkMask(0), 0x03);
    EXPECT_EQ(m.GetLinkMask(1), 0x00);
    EXPECT_EQ(m.GetGain(1), 200);  // In1's settings reached In2
    EXPECT_TRUE(m.IsMuted(1));
    // The masks were handed to the send path in column order; offline nothing else is sent
    // (there is no link, so the send path drops them).
    ASSERT_EQ(main->sent.size(), 2u);
    // Each payload is a channel followed by its mask, sent in column order: the leader first, then
    // the member.
    EXPECT_EQ(main->sent[0].payload, Payload({0, 0x03}));
    EXPECT_EQ(main->sent[1].payload, Payload({1, 0x00}));
    // No active link confirms that the window is offline in this test.
    EXPECT_EQ(main->ActiveLink(), nullptr);
    EXPECT_EQ(PageCaption("pkbMenuInB"), "2=1");
    EXPECT_EQ(PageCaption("pkbMenuInA"), "In1");
    // In2's overlay button on the gain page is hidden while In2 is a member. It is shown again
    // once In2 leaves, as a later test checks.
    EXPECT_FALSE(main->FindComponentAs<TControl>("lbbShowBGain")->isVisibleTo(main->PageRoot()));
    EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbMenuGain")->Down());
    EXPECT_EQ(main->CurrentPage, 21);
    // Writes a picture of the main window under this name.
    kovatest::RenderAndSave(main.get(), "dialogs_link_main_after_set");
}

TEST_F(DialogWindows, LinkSetSendsOnlyWhatChanged) {
    // Design state and default masks: nothing.
    main->Link->trigger();
    ClickWidget(Link().bnSet);
    EXPECT_FALSE(Link().isVisible());
    EXPECT_TRUE(main->sent.empty());

    // Out3 + Out5: the leader's mask holds bits 2 and 4, the member's is 0.
    main->Link->trigger();
    ClickGrid("pkb5LinkOut3");
    ClickWidget(Link().bnSet);
    ASSERT_EQ(main->WithCode(protocol::CMD_LINK).size(), 2u);
    // Out3 is channel 10 (outputs start at 8) and Out5 is channel 12. The output mask counts from
    // Out1, so bits 2 and 4 give 0x14. The member's mask is 0.
    EXPECT_EQ(main->WithCode(protocol::CMD_LINK)[0].payload, Payload({10, 0x14}));
    EXPECT_EQ(main->WithCode(protocol::CMD_LINK)[1].payload, Payload({12, 0x00}));
    // Link masks go out with noMerge set.
    EXPECT_TRUE(main->WithCode(protocol::CMD_LINK)[0].noMerge);
    EXPECT_EQ(PageCaption("pkbMenuOut5"), "5=3");

    // A member leaving: the leader's new mask, then the member's own bit; its caption back.
    ModelMasks({{0, 0x03}, {1, 0x00}});
    EXPECT_TRUE(Grid("pkbBLinkInA")->Down());
    EXPECT_EQ(PageCaption("pkbMenuInB"), "2=1");
    main->Link->trigger();
    ClickGrid("pkbBLinkInB");
    ClickWidget(Link().bnSet);
    ASSERT_EQ(main->sent.size(), 2u);
    // Worked example: In1's mask drops from 0x03 to 0x01, and In2 gets its own bit, 0x02. Leaving
    // copies no settings, so no CMD_COPY_CHANNEL is sent.
    EXPECT_EQ(main->sent[0].payload, Payload({0, 0x01}));
    EXPECT_EQ(main->sent[1].payload, Payload({1, 0x02}));
    EXPECT_EQ(main->WithCode(protocol::CMD_COPY_CHANNEL).size(), 0u);
    EXPECT_EQ(PageCaption("pkbMenuInB"), "In2");
    EXPECT_TRUE(main->FindComponentAs<TControl>("lbbShowBGain")->isVisibleTo(main->PageRoot()));
}

TEST_F(DialogWindows, LinkExitDropsChangesAndTheNextShowingShowsTheModel) {
    // 0x0C holds bits 2 and 3, so In3 (channel 2) leads In4.
    ModelMasks({{2, 0x0C}, {3, 0x00}});  // In3 leads In4
    main->Link->trigger();
    ClickGrid("pkbBLinkInA");
    ClickGrid("pkbHLinkInA");
    ClickGrid("pkbDLinkInD");
    ClickWidget(Link().bnExit);
    EXPECT_TRUE(main->sent.empty());
    main->Link->trigger();
    // After Exit, reopening shows the model again: In2 and In8 alone, In4 in column In3, and the
    // three edits gone.
    EXPECT_TRUE(Grid("pkbBLinkInB")->Down());
    EXPECT_TRUE(Grid("pkbHLinkInH")->Down());
    EXPECT_TRUE(Grid("pkbDLinkInC")->Down());
    EXPECT_FALSE(Grid("pkbBLinkInA")->Down());
    ExpectOneDownPerRow("after Exit");
    ClickWidget(Link().bnSet);  // what it shows is the model: nothing to send
    EXPECT_TRUE(main->sent.empty());
}

TEST_F(DialogWindows, LinkRefreshShowsTheModelsGroupsAndSurvivesMalformedMasks) {
    // 0x07 puts In1, In2 and In3 in one group, and the captions of the two members name channel 1.
    ModelMasks({{0, 0x07}, {1, 0x00}, {2, 0x00}});
    EXPECT_TRUE(Grid("pkbBLinkInA")->Down());
    EXPECT_TRUE(Grid("pkbCLinkInA")->Down());
    EXPECT_EQ(PageCaption("pkbMenuInB"), "2=1");
    EXPECT_EQ(PageCaption("pkbMenuInC"), "3=1");
    EXPECT_EQ(PageCaption("pkbMenuInD"), "In4");
    ExpectOneDownPerRow("grouped");

    // A member also holding its own bit, bits above 7, a channel nobody holds.
    ModelMasks({{0, 0xFF03}, {1, 0x0002}, {3, 0x0000}, {8, 0xFFFF}, {15, 0x8000}});
    EXPECT_FALSE(main->IsUpdating());
    ExpectOneDownPerRow("malformed");
    // Channels 0 to 7 map to pkbMenuInA to pkbMenuInH, and channels 8 to 15 map to pkbMenuOut1 to
    // pkbMenuOut8 (c - 7).
    for (int c = 0; c < 16; ++c) EXPECT_FALSE(PageCaption(c < 8 ? QString("pkbMenuIn%1").arg(QChar('A' + c))
                                                                : QString("pkbMenuOut%1").arg(c - 7)).isEmpty());
}

// ---------------------------------------------------------------- lock setup

TEST_F(DialogWindows, LockSetSendsTheUpperCasedPasswordThenCloses) {
    TfmLockSetup& w = *main->fmLockSetup;
    // Lock->trigger now blocks in the modal loop. The script, started beforehand, runs its step
    // from inside that loop once the window is visible.
    main->realModal = true;  // the real nested modal loop, driven from inside it
    kovatest::ModalScript script;
    script.Step("shown", [&] { return w.isVisible(); },
                [&] {
                    // On each showing, the offered entry fills the box and is fully selected, so
                    // typing replaces it.
                    EXPECT_EQ(w.edName->Text(), "5807");
                    EXPECT_EQ(w.edName->Edit()->selectedText(), "5807");
                    EXPECT_FALSE(w.edName->Edit()->testAttribute(Qt::WA_InputMethodEnabled));
                    // Lower case is raised to upper case as it is typed, and input stops at four
                    // characters.
                    QTest::keyClicks(w.edName->Edit(), "ab12x");  // the fifth character is refused
                    EXPECT_EQ(w.edName->Text(), "AB12");
                    QTest::keyClick(w.edName->Edit(), Qt::Key_Return);  // Enter is Set
                    ASSERT_EQ(main->sent.size(), 1u);
                    EXPECT_EQ(main->sent[0].code, protocol::CMD_SET_LOCK);
                    // The payload is the ASCII codes of "AB12", with no channel byte in front.
                    EXPECT_EQ(main->sent[0].payload, Payload({0x41, 0x42, 0x31, 0x32}));
                    EXPECT_TRUE(main->sent[0].noMerge);
                    EXPECT_TRUE(w.isVisible());  // open until the timer
                    // The window stays open until 100 ticks of the virtual clock have passed since
                    // Set; 99 ticks are not enough.
                    clock.advance(99);
                    EXPECT_TRUE(w.isVisible());
                    clock.advance(1);
                    EXPECT_FALSE(w.isVisible());
                });
    script.Start();
    main->Lock->trigger();
    // trigger returns only when the modal loop ends. Done proves the step ran, and Stuck explains
    // where the script stopped if it did not.
    EXPECT_TRUE(script.Done()) << script.Stuck();
    // Nothing more is sent after the window closes.
    EXPECT_EQ(main->sent.size(), 1u);
}

TEST_F(DialogWindows, LockEntryRules) {
    TfmLockSetup& w = *main->fmLockSetup;
    // realModal is false here, so trigger returns with the window open and the test drives it
    // directly.
    main->Lock->trigger();
    ASSERT_TRUE(w.isVisible());
    // Exit after a change sends nothing; the next showing offers 5807 again, all selected.
    QTest::keyClicks(w.edName->Edit(), "zz");
    ClickWidget(w.btnExit);
    EXPECT_FALSE(w.isVisible());
    // The clock is moved past the close delay to show that Exit schedules no send.
    clock.advance(200);
    EXPECT_TRUE(main->sent.empty());
    main->LockSetup->trigger();  // the hidden item opens the same window
    EXPECT_EQ(w.edName->Text(), "5807");
    EXPECT_EQ(w.edName->Edit()->selectedText(), "5807");
    // Set with the offered entry sends 5807.
    ClickWidget(w.btnOK);
    ASSERT_EQ(main->sent.size(), 1u);
    // The offered entry goes out as its four ASCII characters.
    EXPECT_EQ(main->sent[0].payload, Payload({'5', '8', '0', '7'}));
    // Only printable ASCII goes in; a short entry is sent NUL-padded; an empty one as four NULs.
    struct Case {
        QString typed;
        QString shown;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"a", "A", {'A', 0, 0, 0}},
        {QString::fromUtf8("k\xc3\xa9y"), "KY", {'K', 'Y', 0, 0}},
        {QString::fromUtf8("\xe9\x94\x81"), "", {0, 0, 0, 0}},
        {"~ !9", "~ !9", {'~', ' ', '!', '9'}},
    };
    for (const Case& c : cases) {
        main->sent.clear();
        // Select-all followed by Backspace empties the box before each typed entry.
        w.edName->Edit()->selectAll();
        QTest::keyClick(w.edName->Edit(), Qt::Key_Backspace);
        TypeCharacters(w.edName->Edit(), c.typed);
        // A character outside printable ASCII is dropped as it is typed, even between two accepted
        // ones.
        EXPECT_EQ(w.edName->Text(), c.shown) << c.typed.toStdString();
        ClickWidget(w.btnOK);
        ASSERT_EQ(main->sent.size(), 1u);
        EXPECT_EQ(main->sent[0].payload, c.bytes) << c.typed.toStdString();
    }
    // After the last Set, the close timer still hides the window at 100 ticks.
    clock.advance(100);
    EXPECT_FALSE(w.isVisible());
}

// ---------------------------------------------------------------- channel name list

TEST_F(DialogWindows, NameListAppliesOnlyChangedNames) {
    TfmChNameList& w = *main->fmChNameList;
    const QString before = main->FindComponentAs<TControl>("lbMatrixChNameOut4")->Caption();
    // A name that fills all 8 bytes (no NUL) compares equal to its unchanged box.
    main->UiUpdateGuard = true;
    // Eight non-NUL bytes fill the whole name. The box must show all eight, and OK must not treat
    // the name as changed.
    main->UnitControl->SetChannelName(8, protocol::ChannelName{'L', 'e', 'c', 't', 'e', 'r', 'n', '1'});
    main->UiUpdateGuard = false;
    main->ChNameList->trigger();
    EXPECT_EQ(w.Boxes[8]->Text(), "Lectern1");
    ASSERT_TRUE(w.isVisible());
    // Box i shows the name of channel BoxChannel(i), cut at its first NUL and decoded with
    // DecodeAnsi. Box and channel numbers can differ: box 16 sends channel 18 below.
    for (int i = 0; i < TfmChNameList::kBoxes; ++i) {
        const auto& n = main->UnitControl->GetChannelName(TfmChNameList::BoxChannel(i));
        const std::string stored(n.begin(), std::find(n.begin(), n.end(), std::uint8_t{0}));
        EXPECT_EQ(w.Boxes[std::size_t(i)]->Text(), QString::fromStdString(platform::DecodeAnsi(stored))) << i;
    }
    // OK unchanged sends nothing.
    ClickWidget(w.btnOK);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(main->sent.empty());
    // Not even for a stored name that does not decode (no GBK byte, a half character at the end).
    main->UiUpdateGuard = true;
    // These stored bytes do not decode cleanly. OK must still leave them exactly as stored, as the
    // check on channel 9 shows.
    main->UnitControl->SetChannelName(9, protocol::ChannelName{'A', 0xFF, 'B'});
    main->UnitControl->SetChannelName(10, protocol::ChannelName{'O', 'u', 't', '3', 'M', 'i', 'c', 0xB5});
    main->UiUpdateGuard = false;
    main->ChNameList->trigger();
    ClickWidget(w.btnOK);
    EXPECT_TRUE(main->sent.empty());
    EXPECT_EQ(main->UnitControl->GetChannelName(9), (protocol::ChannelName{'A', 0xFF, 'B'}));

    main->ChNameList->trigger();
    w.Boxes[12]->Edit()->selectAll();
    QTest::keyClicks(w.Boxes[12]->Edit(), "Stage");
    w.Boxes[13]->Edit()->selectAll();
    QTest::keyClicks(w.Boxes[13]->Edit(), "50%");
    w.Boxes[16]->Edit()->selectAll();
    QTest::keyClick(w.Boxes[16]->Edit(), Qt::Key_Delete);
    ClickWidget(w.btnOK);
    // Three boxes changed, so there are three sends in box order. Each payload is the channel
    // followed by eight name bytes, padded with NUL. The emptied box 16 sends channel 18 as all
    // zeros.
    ASSERT_EQ(main->sent.size(), 3u);
    EXPECT_EQ(main->sent[0].payload, Payload({12, 'S', 't', 'a', 'g', 'e', 0, 0, 0}));
    EXPECT_EQ(main->sent[1].payload, Payload({13, '5', '0', '%', 0, 0, 0, 0, 0}));
    EXPECT_EQ(main->sent[2].payload, Payload({18, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Changed names reach the matrix label and the page button's hint. Box 12 is channel 12, which
    // is Out5. The untouched Out4 label keeps its earlier caption.
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameOut5")->Caption(), "Stage");
    EXPECT_EQ(main->FindComponentAs<TControl>("pkbMenuOut5")->Hint(), "Stage");
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameOut6")->Caption(), "50%");
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameOut4")->Caption(), before);

    // Cancel applies nothing; the next showing shows the model's names again.
    main->sent.clear();
    // Reopening after OK shows the applied name. The Podium edit made next is then dropped by
    // Cancel and does not appear on the following showing.
    main->ChNameList->trigger();
    EXPECT_EQ(w.Boxes[12]->Text(), "Stage");
    w.Boxes[0]->Edit()->selectAll();
    QTest::keyClicks(w.Boxes[0]->Edit(), "Podium");
    ClickWidget(w.btnCancel);
    EXPECT_TRUE(main->sent.empty());
    main->ChNameList->trigger();
    EXPECT_NE(w.Boxes[0]->Text(), "Podium");
    ClickWidget(w.btnCancel);
}

TEST_F(DialogWindows, NameEntriesCountBytesAndNeverSplitACharacter) {
    TfmChNameList& w = *main->fmChNameList;
    main->ChNameList->trigger();
    // Box 0 edits channel 0, as the payload's first byte below shows.
    QLineEdit* e = w.Boxes[0]->Edit();
    e->selectAll();
    // Five Chinese characters take 10 bytes: the fifth is refused.
    TypeCharacters(e, QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7\xe4\xba\x8c"));
    EXPECT_EQ(e->text(), QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7"));
    // Seven ASCII characters and one double-byte character would need 9 bytes: refused.
    e->selectAll();
    TypeCharacters(e, QString::fromUtf8("Mic-One\xe5\x8f\xb7"));
    EXPECT_EQ(e->text(), "Mic-One");
    // A name set from elsewhere that does not fit is cut before the character it would split.
    const auto bytes = channels::ChannelNameBytes(QString::fromUtf8("Mic-One\xe5\x8f\xb7"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), std::string("Mic-One\0", 8));
    e->selectAll();
    TypeCharacters(e, QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7"));
    ClickWidget(w.btnOK);
    ASSERT_EQ(main->sent.size(), 1u);
    // The four accepted characters encode to exactly 8 bytes, so the payload carries no NUL after
    // the channel byte.
    const std::string gbk = platform::EncodeAnsi("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7");
    ASSERT_EQ(gbk.size(), 8u);
    EXPECT_EQ(main->sent[0].payload, (Bytes{0, std::uint8_t(gbk[0]), std::uint8_t(gbk[1]), std::uint8_t(gbk[2]),
                                            std::uint8_t(gbk[3]), std::uint8_t(gbk[4]), std::uint8_t(gbk[5]),
                                            std::uint8_t(gbk[6]), std::uint8_t(gbk[7])}));
    EXPECT_EQ(main->FindComponentAs<TControl>("lbMatrixChNameInA")->Caption(),
              QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0\xe4\xb8\x80\xe5\x8f\xb7"));
}

// ---------------------------------------------------------------- phantom / preamp service

TEST_F(DialogWindows, ServiceWindowSendsStepsAndPhantomDirectly) {
    // This window is non-modal, so trigger returns with it open and the main window still usable.
    main->PhantomPotent->trigger();
    TfmPhantomPotent& w = *main->fmPhantomPotent;
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    struct Case {
        int position;
        const char* text;
        int step;
    };
    // The step sent is the negated position. Text and step match down to 12; beyond that the shown
    // level falls faster. For example, position -13 sends step 13 but shows -14.0dB, and -32 sends
    // 32 but shows -60.0dB.
    const Case cases[] = {{0, "+ 0.0dB", 0},   {-5, "- 5.0dB", 5},   {-12, "-12.0dB", 12}, {-13, "-14.0dB", 13},
                          {-24, "-36.0dB", 24}, {-25, "-39.0dB", 25}, {-32, "-60.0dB", 32}};
    auto* fader = w.FindComponentAs<TSkTrackBar>("isGainInA");
    auto* box = w.FindComponentAs<TRoundEdit>("cvdGainInA");
    ASSERT_TRUE(fader && box);
    // Starting at -1 makes the first case's move to 0 a change, so it sends.
    fader->SetPosition(-1);
    for (const Case& c : cases) {
        main->sent.clear();
        fader->SetPosition(c.position);
        EXPECT_EQ(box->GetText(), c.text) << c.position;
        ASSERT_EQ(main->sent.size(), 1u) << c.position;
        EXPECT_EQ(main->sent[0].code, protocol::CMD_PREAMP);
        EXPECT_EQ(main->sent[0].payload, Payload({0, c.step}));
        // These steps are sent without noMerge, unlike the link and lock commands.
        EXPECT_FALSE(main->sent[0].noMerge);
    }
    // Input 3 by keyboard on its fader, down to -20; the model's preamp stays.
    const auto preamp = main->UnitControl->GetPreamp(2);
    auto* fader3 = w.FindComponentAs<TSkTrackBar>("isGainInC");
    main->sent.clear();
    fader3->SetPosition(-20);
    ASSERT_FALSE(main->sent.empty());
    // Input 3 is channel 2, and 0x14 is step 20.
    EXPECT_EQ(main->sent.back().payload, Payload({2, 0x14}));
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdGainInC")->GetText(), "-28.0dB");
    // The window sends directly and leaves the model's preamp value unchanged.
    EXPECT_EQ(main->UnitControl->GetPreamp(2), preamp);
    // Input 8's +48 V: on, then off, with a click on the button.
    auto* phantom = w.FindComponentAs<TPkBmpButton>("pkbGainPhantomInH");
    main->sent.clear();
    ClickWidget(phantom);
    ClickWidget(phantom);
    ASSERT_EQ(main->sent.size(), 2u);
    EXPECT_EQ(main->sent[0].code, protocol::CMD_PHANTOM);
    // Input 8 is channel 7. The first click sends 1 (on) and the second sends 0 (off).
    EXPECT_EQ(main->sent[0].payload, Payload({7, 1}));
    EXPECT_EQ(main->sent[1].payload, Payload({7, 0}));
    // A third click leaves +48 V on for the checks after the refresh.
    ClickWidget(phantom);
    // A state read and another showing leave the window's own states.
    w.hide();
    // The state refresh and the new showing must not overwrite the window's own fader, text or
    // button states.
    main->RefreshAllControls();
    main->PhantomPotent->trigger();
    EXPECT_EQ(fader3->Position(), -20);
    EXPECT_TRUE(phantom->Down());
    EXPECT_EQ(w.FindComponentAs<TRoundEdit>("cvdGainInC")->GetText(), "-28.0dB");
}

// ---------------------------------------------------------------- pictures

TEST_F(DialogWindows, WindowsRenderInBothLanguages) {
    for (int language : {texts::kMenuTagEnglish, texts::kMenuTagChineseSimplified}) {
        main->SelectLanguage(language);
        const QString suffix = language == texts::kMenuTagEnglish ? "en" : "zh";
        // In1 leads In2, and Out3 (channel 10) leads Out5 (channel 12) with mask 0x14, so each
        // grid shows a group.
        ModelMasks({{0, 0x03}, {1, 0}, {10, 0x14}, {12, 0}});
        main->Link->trigger();
        // Adds an unsaved grid edit so that the picture shows a window in the middle of editing.
        ClickGrid("pkbDLinkInC");
        kovatest::RenderAndSave(&Link(), "dialogs_link_" + suffix);
        ClickWidget(Link().bnExit);
        main->Lock->trigger();
        kovatest::RenderAndSave(main->fmLockSetup.get(), "dialogs_lock_" + suffix);
        ClickWidget(main->fmLockSetup->btnExit);
        main->ChNameList->trigger();
        // Text is set directly without OK, so it appears only in the picture and is cancelled
        // afterwards.
        main->fmChNameList->Boxes[1]->SetText(QString::fromUtf8("\xe8\xae\xb2\xe5\x8f\xb0"));
        kovatest::RenderAndSave(main->fmChNameList.get(), "dialogs_chnamelist_" + suffix);
        ClickWidget(main->fmChNameList->btnCancel);
        main->PhantomPotent->trigger();
        // -13 is just past the range where text and step match, so the picture shows the steeper
        // scale.
        main->fmPhantomPotent->FindComponentAs<TSkTrackBar>("isGainInB")->SetPosition(-13);
        kovatest::RenderAndSave(main->fmPhantomPotent.get(), "dialogs_phantom_" + suffix);
        main->fmPhantomPotent->hide();
        // Only the English title is checked by value; the other language is only rendered.
        if (language == texts::kMenuTagEnglish) {
            EXPECT_EQ(Link().windowTitle(), "Link Selection");
        }
    }
}

}  // namespace
}  // namespace kova::dialogs
