// The framed combo box: incremental search, completion, wheel and key selection with exactly one
// change event per change, state colours and the value list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QLineEdit>

#include "kits/panels/PkComboBox.h"
#include "tests/kits/panels/PkTestSupport.h"
#include "tests/support/GuiTestSupport.h"

using namespace PkCommon;
using namespace PkComboEnums;
using namespace pktest;

namespace {

// Fixture: a 120×21 combo box whose OnChange counts events and records Value() at each one. Tests
// can then check both how many changes fired and that the value was already current when each
// fired.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        box = std::make_unique<TPkComboBox>();
        box->SetBounds(0, 0, 120, 21);
        box->SetOnChange(TNotifyEvent([this](QObject*) {
            ++changes;
            // Read inside the handler, so an empty entry would mean the event came before the
            // value was set.
            valuesAtChange.push_back(box->Value());
        }));
    }
    // Sends each character as a key press with its text: to the line edit in edit styles,
    // otherwise to the inner combo.
    void Type(const QString& text) {
        QWidget* target = box->Inner()->lineEdit() ? static_cast<QWidget*>(box->Inner()->lineEdit()) : box->Inner();
        for (QChar ch : text) {
            // Letters map to Qt::Key_A plus their place in the alphabet, so 'p' gives Key_A + 15 =
            // Key_P. Digits map to Key_0 plus the digit, and anything else uses its code point.
            const int key = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A')
                            : ch.isDigit() ? Qt::Key_0 + (ch.unicode() - '0') : ch.unicode();
            KeyDown(target, key, QString(ch));
        }
    }
    // Sends one key without text to the same target that Type uses.
    void KeyTo(int key) {
        QWidget* target = box->Inner()->lineEdit() ? static_cast<QWidget*>(box->Inner()->lineEdit()) : box->Inner();
        KeyDown(target, key);
    }
    // Sends the focus event straight to the inner box; QApplication::sendEvent delivers it without
    // moving the application's real focus.
    void Focus(bool in) {
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(box->Inner(), &e);
    }
    std::unique_ptr<TPkComboBox> box;
    int changes = 0;
    std::vector<QString> valuesAtChange;
};

// "2" selects "20 Hz" (index 2), and "5" extends the search to "25" and moves to index 3, one
// change each. After the search timer fires, the next key starts a fresh search, so "1" goes to
// "10 Hz" and restarts the timer.
TEST_F(ComboTest, ListSearchAccumulatesWithinTheDelayAndStartsAgainAfterIt) {
    box->SetStyle(csOwnerDrawFixed);
    box->SetItemsList({"10 Hz", "12 Hz", "20 Hz", "25 Hz"});
    Type("2");
    EXPECT_EQ(box->ItemIndex(), 2);
    Type("5");
    EXPECT_EQ(box->ItemIndex(), 3);
    EXPECT_EQ(box->SearchString(), QStringLiteral("25"));
    EXPECT_EQ(changes, 2);
    box->SearchTimerFired();  // 1500 ms without a key
    EXPECT_TRUE(box->SearchString().isEmpty());
    Type("1");
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(box->SearchTimer()->isActive());
}

// A key that matches nothing keeps the selection, fires no change and beeps once. With
// BeepOnInvalidKey off, the next miss is silent.
TEST_F(ComboTest, ListSearchThatFindsNothingBeepsAndKeepsTheSelection) {
    box->SetStyle(csDropDownList);
    box->SetItemsList({"Peak", "Low Shelf"});
    box->SetItemIndex(1);
    Type("x");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->BeepCount(), 1);
    EXPECT_EQ(changes, 0);
    box->SetBeepOnInvalidKey(false);
    Type("z");
    EXPECT_EQ(box->BeepCount(), 1);
}

// Backspace drops the last search character and reselects by what is left. Emptying the search
// keeps the selection without an event, and a backspace on an empty search beeps.
TEST_F(ComboTest, BackspaceShortensTheSearchAndNeverJumpsToTheFirstItem) {
    box->SetStyle(csOwnerDrawFixed);
    box->SetItemsList({"10", "20", "25", "30"});
    Type("25");
    ASSERT_EQ(box->ItemIndex(), 2);
    const int before = changes;
    KeyTo(Qt::Key_Backspace);  // "2" -> the first item beginning with 2
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(changes, before + 1);
    KeyTo(Qt::Key_Backspace);  // empty: the selection stays, no event
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(changes, before + 1);
    KeyTo(Qt::Key_Backspace);  // nothing left to delete
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->BeepCount(), 1);
    // The selection left behind is "20", which Value() reports.
    EXPECT_EQ(box->Value(), QStringLiteral("20"));
}

// Escape resets the search string, and so does focus leaving the box.
TEST_F(ComboTest, SearchStringClearedByNavigationEscapeAndFocusLoss) {
    box->SetStyle(csDropDownList);
    box->SetItemsList({"Alpha", "Beta"});
    Type("b");
    EXPECT_EQ(box->SearchString(), QStringLiteral("b"));
    KeyTo(Qt::Key_Escape);
    EXPECT_TRUE(box->SearchString().isEmpty());
    Type("a");
    Focus(true);
    Focus(false);
    EXPECT_TRUE(box->SearchString().isEmpty());
}

// One wheel row: the starting index, the deltas sent in order, and the expected final index and
// number of change events.
struct WheelCase {
    const char* Name;
    int Start;
    std::vector<int> Deltas;
    int End;
    int Changes;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.Name; }

class ComboWheel : public ComboTest, public ::testing::WithParamInterface<WheelCase> {};

// Each delta of ±120 moves one item, negative downward. No event fires at either end, and from no
// selection either direction selects the first item with one event.
TEST_P(ComboWheel, StepsWithOneEventPerChange) {
    const WheelCase& c = GetParam();
    box->SetStyle(csOwnerDrawFixed);
    box->SetItemsList({"A", "B", "C"});
    box->SetItemIndex(c.Start);
    for (int d : c.Deltas) Wheel(box->Inner(), d);
    EXPECT_EQ(box->ItemIndex(), c.End);
    EXPECT_EQ(changes, c.Changes);
    // The owner's value always agrees with the shown item.
    if (c.End >= 0) {
        EXPECT_EQ(box->Value(), box->Item(c.End));
    }
    // Every value recorded during a change event must already be set.
    for (size_t i = 0; i < valuesAtChange.size(); ++i) EXPECT_FALSE(valuesAtChange[i].isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComboWheel,
    ::testing::Values(WheelCase{"down steps", 0, {-120, -120}, 2, 2},
                      WheelCase{"down on last stays", 2, {-120}, 2, 0},
                      WheelCase{"up steps", 2, {120}, 1, 1},
                      WheelCase{"up on first stays", 0, {120}, 0, 0},
                      WheelCase{"up from none selects first with event", -1, {120}, 0, 1},
                      WheelCase{"down from none selects first with event", -1, {-120}, 0, 1}),
    PrintedName());

// An OnMouseWheel handler that sets handled consumes the wheel. It sees the delta once, and the
// selection and the change count stay as they were.
TEST_F(ComboTest, WheelHandledByTheWindowDoesNothingElse) {
    box->SetStyle(csOwnerDrawFixed);
    box->SetItemsList({"A", "B"});
    box->SetItemIndex(0);
    int calls = 0;
    box->SetOnMouseWheel(TMouseWheelEvent([&](QObject*, TShiftState, int delta, TPoint, bool& handled) {
        ++calls;
        EXPECT_EQ(delta, -120);
        handled = true;
    }));
    Wheel(box->Inner(), -120);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
}

// Read-only blocks wheel steps, search keys and arrow keys alike.
TEST_F(ComboTest, ReadOnlyIgnoresWheelAndKeys) {
    box->SetStyle(csOwnerDrawFixed);
    box->SetItemsList({"A", "B"});
    box->SetItemIndex(0);
    box->SetReadOnly(true);
    Wheel(box->Inner(), -120);
    Type("b");
    KeyTo(Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
}

// Down moves one item with one change, and Value() already reports the new item.
TEST_F(ComboTest, ArrowKeysFireOneChange) {
    box->SetStyle(csDropDownList);
    box->SetItemsList({"A", "B", "C"});
    box->SetItemIndex(0);
    KeyTo(Qt::Key_Down);
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->Value(), QStringLiteral("B"));
}

// Typing "ap" completes to the item's own text "Apple" and selects the untyped "ple", so further
// typing replaces it. It selects item 0 and fires one OnMatch and one change; the second key keeps
// item 0 and fires no second change.
TEST_F(ComboTest, CompletionTakesTheItemsCapitalisationAndSelectsTheRest) {
    box->SetStyle(csDropDown);
    box->SetItemsList({"Apple", "Banana"});
    int matches = 0;
    box->SetOnMatch(TNotifyEvent([&](QObject*) { ++matches; }));
    Type("ap");
    QLineEdit* le = box->Inner()->lineEdit();
    EXPECT_EQ(le->text(), QStringLiteral("Apple"));
    EXPECT_EQ(le->selectedText(), QStringLiteral("ple"));
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(changes, 1);
}

// With KeepSearchCase the typed letters keep their own case, and only the completed tail comes
// from the item.
TEST_F(ComboTest, KeepSearchCaseShowsTheTypedLetters) {
    box->SetStyle(csDropDown);
    box->SetKeepSearchCase(true);
    box->SetItemsList({"Apple", "Banana"});
    Type("ap");
    QLineEdit* le = box->Inner()->lineEdit();
    EXPECT_EQ(le->text(), QStringLiteral("apple"));
    EXPECT_EQ(le->selectedText(), QStringLiteral("ple"));
}

// As made, the box accepts text that matches no item. With AllowEdit off, such a key is refused
// with a beep.
TEST_F(ComboTest, UnknownTextIsTypedWithAllowEditAndRefusedWithout) {
    box->SetStyle(csDropDown);
    box->SetItemsList({"Apple"});
    QLineEdit* le = box->Inner()->lineEdit();
    Type("x");
    EXPECT_EQ(le->text(), QStringLiteral("x"));
    le->clear();
    box->SetAllowEdit(false);
    Type("y");
    EXPECT_EQ(le->text(), QString());
    EXPECT_EQ(box->BeepCount(), 1);
}

// Backspace removes the selected completion together with the last typed letter. "apr", shown as
// "Apricot", falls back to "ap" and completes to "Apple"; two more backspaces empty the text and
// clear the selection to -1.
TEST_F(ComboTest, BackspaceInEditStyleShortensTheTypedPrefix) {
    box->SetStyle(csDropDown);
    box->SetItemsList({"Apple", "Apricot"});
    Type("apr");
    QLineEdit* le = box->Inner()->lineEdit();
    ASSERT_EQ(le->text(), QStringLiteral("Apricot"));
    KeyTo(Qt::Key_Backspace);  // the completed tail and the 'r' go
    EXPECT_EQ(le->text(), QStringLiteral("Apple"));
    EXPECT_EQ(le->selectedText(), QStringLiteral("ple"));
    KeyTo(Qt::Key_Backspace);
    KeyTo(Qt::Key_Backspace);
    EXPECT_EQ(le->text(), QString());
    EXPECT_EQ(box->ItemIndex(), -1);
}

// Leaving the box with text that matches no item fires OnNotInList once.
TEST_F(ComboTest, NotInListFiresOnLeavingWithUnknownText) {
    box->SetStyle(csDropDown);
    box->SetItemsList({"Apple"});
    int notInList = 0;
    box->SetOnNotInList(TNotifyEvent([&](QObject*) { ++notInList; }));
    Type("zz");
    Focus(true);
    Focus(false);
    EXPECT_EQ(notInList, 1);
}

// Read-only shows clInfoBk. Focus shows the focus colour unless ReadOnlyColorOnFocus is set.
// Disabled shows clBtnFace until a DisabledColor is given.
TEST_F(ComboTest, StateColours) {
    const TColor focus = TColorOf(0xFFFFDF);
    box->SetFocusColor(focus);
    box->SetReadOnly(true);
    EXPECT_EQ(box->ShownColor(), clInfoBk);
    Focus(true);
    EXPECT_EQ(box->ShownColor(), focus);  // ReadOnlyColorOnFocus false
    box->SetReadOnlyColorOnFocus(true);
    EXPECT_EQ(box->ShownColor(), clInfoBk);
    Focus(false);
    EXPECT_EQ(box->ShownColor(), clInfoBk);
    box->SetReadOnly(false);
    EXPECT_EQ(box->ShownColor(), clWindow);
    box->SetEnabled(false);
    EXPECT_EQ(box->ShownColor(), clBtnFace);
    box->SetDisabledColor(clGray);
    EXPECT_EQ(box->ShownColor(), clGray);
}

// The face of every style shows the state colour itself, evenly from top to bottom between the
// text and the button (the list styles once showed a lightened button gradient there).
TEST_F(ComboTest, FaceIsPaintedInTheStateColour) {
    // Each style is checked on its own box with four distinct colours, so every state can be told
    // apart.
    struct Case {
        TComboBoxStyle style;
        const char* name;
    };
    const TColor normal = TColorOf(0xDFFFFF), focus = clAqua, readOnly = clLime, disabled = clSilver;
    for (const Case& c : {Case{csDropDownList, "list"}, Case{csOwnerDrawFixed, "ownerdrawn"}, Case{csDropDown, "edit"}}) {
        SCOPED_TRACE(c.name);
        auto b = std::make_unique<TPkComboBox>();
        b->SetBounds(0, 0, 120, 21);
        b->SetStyle(c.style);
        b->SetFlatButtons(true);
        b->SetItemsList({"Peak", "Low Shelf"});
        b->SetItemIndex(0);
        b->SetColor(normal);
        b->SetFocusColor(focus);
        b->SetReadOnlyColor(readOnly);
        b->SetDisabledColor(disabled);
        // Renders the box and reads column x = 70 from y = 4 to 16, between the caption and the
        // drop-down button.
        auto face = [&](const char* state) {
            const QImage img = kovatest::RenderAndSave(b.get(), QString("pk-combo-%1-%2").arg(c.name, state));
            // Right of the text ("Peak"), left of the button: every row of the field.
            std::vector<QColor> column;
            for (int y = 4; y <= 16; ++y) column.push_back(img.pixelColor(70, y));
            return column;
        };
        // Every pixel of the column must match the state colour in RGB, with alpha ignored.
        auto expectFace = [&](const char* state, TColor colour) {
            SCOPED_TRACE(state);
            for (const QColor& px : face(state)) EXPECT_EQ(px.rgb() & 0xFFFFFF, ToQColor(colour).rgb() & 0xFFFFFF);
        };
        expectFace("normal", normal);
        // Focus goes to this box's inner combo directly, because the fixture's Focus helper only
        // reaches the fixture's box.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(b->Inner(), &in);
        expectFace("focused", focus);
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(b->Inner(), &out);
        // The focus is removed first, since a focused read-only box shows the focus colour instead
        // (see StateColours).
        b->SetReadOnly(true);
        expectFace("readonly", readOnly);
        b->SetReadOnly(false);
        b->SetEnabled(false);
        expectFace("disabled", disabled);
    }
}

// While the focus colour equals the normal colour, changing the normal colour carries the focus
// colour along. Once the focus colour is set to something else, it stays.
TEST_F(ComboTest, FocusColourFollowsAColourThatEqualledIt) {
    box->SetColor(clYellow);  // FocusColor (clWindow) equalled the normal colour
    EXPECT_EQ(box->FocusColor(), clYellow);
    box->SetFocusColor(clAqua);
    box->SetColor(clLime);
    EXPECT_EQ(box->FocusColor(), clAqua);
}

// SetValue finds an item by its value, or by its text where its value is empty. An unknown value
// clears the selection, and none of this fires OnChange.
TEST_F(ComboTest, ValuesBehindItems) {
    box->SetStyle(csDropDownList);
    box->AddItemValue("Off", "0");
    box->AddItemValue("Level 1", "");
    box->AddItemValue("Level 2", "2");
    box->SetValue("Level 1");  // only in Items: its Values entry is empty
    EXPECT_EQ(box->ItemIndex(), 1);
    box->SetValue("2");
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(box->Value(), QStringLiteral("2"));
    box->SetValue("nothing");
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);  // setting the value by code fires nothing
    box->SetValues({"a", "b", "c"});
    EXPECT_EQ(box->ValueAt(0), QStringLiteral("a"));
}

// Clearing reports only items with non-zero data: "a", added with 0, is not reported, while "b"
// with 42 is.
TEST_F(ComboTest, DeletingAnItemWithDataReportsIt) {
    std::vector<intptr_t> deleted;
    box->SetOnDeleteItem(TPkDeleteComboItemEvent([&](QObject*, intptr_t d) { deleted.push_back(d); }));
    box->AddObject("a", 0);
    box->AddObject("b", 42);
    box->ClearItems();
    EXPECT_EQ(deleted, (std::vector<intptr_t>{42}));
    EXPECT_EQ(box->Count(), 0);
}

// Without FrameVisible, the left edge shows the box colour even when focused with hot tracking on.
// With it, a focused box shows the hot colour in the hot style, and an unfocused one shows
// FrameColor.
TEST_F(ComboTest, NoOwnFrameWithoutFrameVisibleEvenWhenHotTracking) {
    box->SetColor(clYellow);
    box->SetFrameHotTrack(true);
    box->SetFrameColor(clRed);
    Focus(true);
    EXPECT_EQ(box->PaintToImage().pixel(0, 5) & 0xFFFFFF, ToQColor(clYellow).rgb() & 0xFFFFFF);
    box->SetFrameVisible(true);
    box->SetFrameHotColor(clBlue);
    box->SetFrameHotStyle(fsFlat);
    EXPECT_EQ(box->PaintToImage().pixel(0, 5) & 0xFFFFFF, ToQColor(clBlue).rgb() & 0xFFFFFF);
    Focus(false);
    EXPECT_EQ(box->PaintToImage().pixel(0, 5) & 0xFFFFFF, ToQColor(clRed).rgb() & 0xFFFFFF);
}

// A list made in a list style has no edit part and keeps its items and index; colours and a new
// font still reach the inner box.
TEST(ComboLight, ListStyleFromTheStartMakesNoEditPartOrView) {
    // The three-argument constructor sets the list style from the start, so no line edit is
    // created.
    TPkComboBox list(nullptr, nullptr, PkComboEnums::csDropDownList);
    EXPECT_EQ(list.Style(), PkComboEnums::csDropDownList);
    EXPECT_EQ(list.Inner()->lineEdit(), nullptr);
    list.SetItemsList({"a", "b", "c"});
    list.SetItemIndex(1);
    // Calls the TControl setter directly; the colour must still reach the inner box's Base palette
    // role.
    list.TControl::SetColor(clYellow);
    EXPECT_EQ(list.Inner()->palette().color(QPalette::Base), ToQColor(clYellow));
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.Text(), "b");
    // The size is set to 9 first, so the change to 14 is a real change of pixel size.
    list.Font()->SetSize(9);
    const QFont before = list.Inner()->font();
    list.Font()->SetSize(14);
    EXPECT_NE(list.Inner()->font().pixelSize(), before.pixelSize());
    EXPECT_EQ(list.Inner()->font().pixelSize(), list.Font()->ToQFont().pixelSize());
    EXPECT_EQ(list.Inner()->font().family(), list.Font()->ToQFont().family());
    // The default style still starts editable.
    TPkComboBox editable;
    EXPECT_NE(editable.Inner()->lineEdit(), nullptr);
}

}  // namespace
