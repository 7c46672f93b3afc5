/*
 * Tests for the plot editor's input controls: edit box, up-down, list box, colour, file and font
 * pickers, combo box, check box, radio group, paint box and page control. They drive the controls
 * with real Qt events through QTest, mostly on a CountingForm owner that counts user changes. The
 * recurring rule is that setters called from code fire no events and leave the form's count alone,
 * while typing, clicks, dialog confirmations and the WithEvent setters do fire them. The up-down
 * tests install a VirtualClock as the kit clock, so auto-repeat advances only through
 * clock.advance. Painting tests render a widget to an image and check single pixels.
 */
#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkTypes.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "PlotEditorTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/gui/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using namespace petest;
using kova::platform::VirtualClock;

namespace {

// An edit box on a counting editor form, with its events counted.
struct EditFixture : ::testing::Test {
    CountingForm form;
    TIkComponentEditorEdit* edit = new TIkComponentEditorEdit(&form, &form);
    int updates = 0;
    int changes = 0;
    // OnUpdate is counted apart from OnChange: updates count commits, and changes count any text
    // change reported by the control.
    void SetUp() override {
        edit->SetOnUpdate(TNotifyEvent([this](QObject*) { ++updates; }));
        edit->SetOnChange(TNotifyEvent([this](QObject*) { ++changes; }));
    }
    void Type(const QString& text) { QTest::keyClicks(edit->Edit(), text); }
    void Key(Qt::Key key) { QTest::keyClick(edit->Edit(), key); }
    // Sends a synthetic focus-out straight to the line edit without moving real focus, which the
    // tests treat as the user leaving the box.
    void FocusOut() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit->Edit(), &out);
    }
};

// Sets the default locale for a scope.
struct ScopedLocale {
    // Remembers the previous default locale and restores it in the destructor, so one case's
    // locale never leaks into later cases or tests.
    explicit ScopedLocale(const QLocale& l) : old(QLocale()) { QLocale::setDefault(l); }
    ~ScopedLocale() { QLocale::setDefault(old); }
    QLocale old;
};

}  // namespace

// SetAsInteger also sets the committed text, so Return after it finds nothing new to commit.
TEST_F(EditFixture, CodeSetsFireNothingAndUserChangesFireOnce) {
    edit->SetAsInteger(5);
    EXPECT_EQ(edit->AsString(), "5");
    Key(Qt::Key_Return);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(form.userChanges, 0);

    edit->Edit()->selectAll();
    Type("7");
    // Typing "7" over the selection and pressing Return commits once, raises one user change and
    // leaves the whole text selected.
    Key(Qt::Key_Return);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(form.userChanges, 1);
    EXPECT_TRUE(edit->Edit()->hasSelectedText());
    Key(Qt::Key_Return);  // nothing new
    FocusOut();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(form.userChanges, 1);

    // The earlier focus-out dropped the selection, so "3" is appended rather than replacing the
    // text.
    Type("3");  // "73", committed by leaving the box
    FocusOut();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(edit->AsInteger(), 73);
}

// Escape puts back the last committed text, here the one set by code. The later focus-out then
// sees no difference and fires nothing.
TEST_F(EditFixture, EscapeRestoresTheCommittedText) {
    edit->SetAsString("abc");
    Type("def");
    Key(Qt::Key_Escape);
    EXPECT_EQ(edit->AsString(), "abc");
    FocusOut();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(form.userChanges, 0);
    // Ctrl+Enter is a line feed: consumed, no commit.
    Type("x");
    QTest::keyClick(edit->Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(edit->AsString(), "abcx");
}

// A WithEvent setter always tells the form, even when the value is unchanged. It fires OnUpdate
// only when the text really changes, and that commit tells the form a second time.
TEST_F(EditFixture, WithEventSettersCommit) {
    edit->SetAsInteger(4);
    edit->SetIntegerWithEvent(4);  // the same number: the owner hears of it, no update
    EXPECT_EQ(form.userChanges, 1);
    EXPECT_EQ(updates, 0);
    edit->SetDoubleWithEvent(2.5);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(form.userChanges, 3);  // the setter's call and the commit's
    edit->SetStringWithEvent("x");
    EXPECT_EQ(updates, 2);
    // The commit makes "x" the committed text that Escape would return to.
    EXPECT_EQ(edit->OriginalText(), "x");
}

// Disable blanks the text and greys the box without firing OnChange. BlockingEvents being false
// afterwards shows that the suppression is undone. DisableNoClear greys the box but keeps the
// text.
TEST_F(EditFixture, DisableBlanksWithoutEventsAndColoursFollowEnabled) {
    edit->SetAsString("12");
    edit->Disable();
    EXPECT_EQ(edit->AsString(), "");
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(edit->BlockingEvents());
    edit->Enable();
    EXPECT_EQ(edit->Color(), clWindow);
    edit->SetAsString("9");
    edit->DisableNoClear();
    EXPECT_EQ(edit->AsString(), "9");
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_TRUE(edit->OnChange());  // the detached handler is back
}

// Parsing uses the default locale and the whole trimmed text, and anything that fails reads as 0.
// "1.5" parses as a float but not as an integer. 99999999999 is beyond int range, so AsInteger
// gives 0 while AsFloat keeps the value. Under de_DE the comma is the decimal separator and "1.5"
// fails.
TEST(IkComponentEditorEdit, ParseTable) {
    struct Case {
        const char* locale;
        QString text;
        int asInteger;
        double asFloat;
    };
    const Case cases[] = {
        {"C", "", 0, 0},         {"C", "   ", 0, 0},        {"C", "12abc", 0, 0},   {"C", " 7 ", 7, 7},
        {"C", "1,5", 0, 0},      {"C", "1.5", 0, 1.5},      {"de_DE", "1,5", 0, 1.5}, {"de_DE", "1.5", 0, 0},
        {"de_DE", " -3 ", -3, -3}, {"C", "99999999999", 0, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.text.toStdString() + "'");
        ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        TIkComponentEditorEdit edit;
        edit.SetAsString(c.text);
        EXPECT_EQ(edit.AsInteger(), c.asInteger);
        EXPECT_DOUBLE_EQ(edit.AsFloat(), c.asFloat);
    }
    ScopedLocale de{QLocale(QStringLiteral("de_DE"))};
    TIkComponentEditorEdit edit;
    // Formatting uses the locale's decimal separator, no group separator and no exponent form, as
    // the 1e14 check shows.
    edit.SetAsFloat(1234567.25);
    EXPECT_EQ(edit.AsString(), "1234567,25");  // no group separator, the locale's decimal comma
    EXPECT_DOUBLE_EQ(edit.AsFloat(), 1234567.25);
    edit.SetAsFloat(1e14);
    EXPECT_EQ(edit.AsString(), "100000000000000");
}

// Dates are held as a double day count with a fractional day. 45000.5 round-trips within 1e-9, but
// unlike the numbers, unparseable text throws EIkError instead of reading as 0.
TEST(IkComponentEditorEdit, DateTimeRoundTripAndError) {
    ScopedLocale c{QLocale(QStringLiteral("en_GB"))};
    TIkComponentEditorEdit edit;
    edit.SetAsDateTime(45000.5);
    EXPECT_NEAR(edit.AsDateTime(), 45000.5, 1e-9);
    edit.SetAsString("not a date");
    EXPECT_THROW(edit.AsDateTime(), EIkError);
}

// ---------------------------------------------------------------- up-down

struct UpDownFixture : ::testing::Test {
    VirtualClock clock{1000};
    CountingForm form;
    TIkComponentEditorEdit* edit = new TIkComponentEditorEdit(&form, &form);
    TIkUpDown* updown = new TIkUpDown(&form, &form);
    void SetUp() override {
        // The virtual clock is installed before any repeat can start, and TearDown removes it so
        // no later test reads a clock this fixture destroys.
        SetIkKitClock(&clock);
        // The box spans x 10 to 50 (left 10, width 41), so the up-down placed against its right
        // side gets Left 51 and copies Top and Height.
        edit->SetBounds(10, 10, 41, 21);
        updown->SetAssociate(edit);
    }
    void TearDown() override { SetIkKitClock(nullptr); }
};

TEST_F(UpDownFixture, SitsBesideTheBoxAndClampsValues) {
    EXPECT_EQ(updown->Left(), 51);
    EXPECT_EQ(updown->Top(), 10);
    EXPECT_EQ(updown->Height(), 21);
    struct Case {
        int min, max;
        int value, expected;
    };
    // A max of 0 means unlimited, so 100000 and -7 pass through. The range 0..23 clamps 30 to 23
    // and -5 to 0. With min 5 and max 0 there is no upper limit, but 3 is still raised to the
    // minimum 5.
    const Case cases[] = {{0, 0, 100000, 100000}, {0, 0, -7, -7}, {0, 23, 30, 23}, {0, 23, -5, 0}, {5, 0, 3, 5}};
    for (const Case& c : cases) {
        updown->SetMin(c.min);
        updown->SetMax(c.max);
        updown->SetAsInteger(c.value);
        EXPECT_EQ(edit->AsInteger(), c.expected) << c.min << ".." << c.max << " " << c.value;
    }
    // SetAsInteger called from code counts as no user change.
    EXPECT_EQ(form.userChanges, 0);
}

TEST_F(UpDownFixture, RowTenOfTwentyOneBelongsToNeitherButton) {
    // The 21 rows split into up rows 0 to 9 and down rows 11 to 20, leaving row 10 in neither
    // rectangle.
    EXPECT_EQ(updown->UpButtonRect(), TRect(0, 0, 15, 10));
    EXPECT_EQ(updown->DownButtonRect(), TRect(0, 11, 15, 21));
    edit->SetAsInteger(5);
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(7, 10));  // outside the up button: down
    EXPECT_EQ(edit->AsInteger(), 4);
    EXPECT_EQ(form.userChanges, 2);  // the with-event setter's call and the commit's
}

// The press steps once at once. The first repeat comes after 500 ticks and then one every 50: at
// +499 the value is still 1, at +500 it is 2, +50 gives 3, and +100 gives two more steps to 5.
TEST_F(UpDownFixture, HoldingRepeatsAfter500ThenEvery50AndFollowsThePointer) {
    // Max 0 leaves the count unlimited, so upward steps are never clamped.
    updown->SetMax(0);
    int updates = 0;
    edit->SetOnUpdate(TNotifyEvent([&](QObject*) { ++updates; }));
    edit->SetAsInteger(0);
    QTest::mousePress(updown, Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_EQ(edit->AsInteger(), 1);
    clock.advance(499);
    EXPECT_EQ(edit->AsInteger(), 1);
    clock.advance(1);
    EXPECT_EQ(edit->AsInteger(), 2);
    clock.advance(50);
    EXPECT_EQ(edit->AsInteger(), 3);
    clock.advance(100);
    EXPECT_EQ(edit->AsInteger(), 5);
    // Off the up button while holding: the repeat steps down.
    QTest::mouseMove(updown, QPoint(7, 16));
    clock.advance(50);
    EXPECT_EQ(edit->AsInteger(), 4);
    QTest::mouseRelease(updown, Qt::LeftButton, {}, QPoint(7, 16));
    EXPECT_FALSE(updown->Repeating());
    clock.advance(1000);
    EXPECT_EQ(edit->AsInteger(), 4);
    // Five steps up and one down make six commits.
    EXPECT_EQ(updates, 6);  // every step a user change
}

// At INT_MAX an up step and at INT_MIN a down step both leave the value unchanged instead of
// overflowing.
TEST_F(UpDownFixture, AnUnlimitedCountSaturatesInsteadOfWrapping) {
    updown->SetMax(0);
    edit->SetAsInteger(INT_MAX);
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_EQ(edit->AsInteger(), INT_MAX);
    edit->SetAsInteger(INT_MIN);
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(7, 16));
    EXPECT_EQ(edit->AsInteger(), INT_MIN);
}

// Deleting the associate clears Associate. Afterwards the up-down reads 0 and its clicks change
// nothing.
TEST_F(UpDownFixture, ForgetsAFreedAssociate) {
    delete edit;
    EXPECT_EQ(updown->Associate(), nullptr);
    updown->SetAsInteger(3);
    QTest::mouseClick(updown, Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_EQ(updown->AsInteger(), 0);
}

// ---------------------------------------------------------------- list box

namespace {

struct ListFixture : ::testing::Test {
    CountingForm form;
    TIkComponentEditorListBox* list = new TIkComponentEditorListBox(&form, &form);
    int moves = 0;
    void SetUp() override {
        list->SetBounds(0, 0, 150, 120);
        // Each item carries a QObject parented to the form, so objects the list drops are still
        // freed with the form.
        for (const char* s : {"A", "B", "C", "D"}) list->AddItem(QString::fromLatin1(s), new QObject(&form));
        list->SetOnItemMove(TNotifyEvent([this](QObject*) { ++moves; }));
    }
    // Concatenates the item captions in list order, for example "ABCD".
    std::string Order() const {
        QString s;
        for (int i = 0; i < list->Count(); ++i) s += list->Strings(i);
        return s.toStdString();
    }
};

}  // namespace

// A drop moves the selected item to the row under y, using an item height of 16, and the selection
// follows it. For example, y=35 is row 2: taking A out of ABCD leaves BCD, and inserting it at row
// 2 gives BCAD. A y past the end means the last row, a negative y means row 0, dropping on itself
// changes nothing, and with no selection nothing moves.
TEST_F(ListFixture, DropTable) {
    struct Case {
        int selected;
        int y;
        std::string order;
        int index;
        int moves;
    };
    const int ih = 16;
    const Case cases[] = {
        {0, 10 * ih, "BCDA", 3, 1},  // below the last item: to the last place
        {0, 2 * ih + 3, "BCAD", 2, 1},
        {2, 2 * ih + 3, "ABCD", 2, 0},  // on itself
        {-1, 2 * ih, "ABCD", -1, 0},    // none selected: nothing moves
        {3, -40, "DABC", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected * 1000 + c.y);
        list->Clear();
        // Re-adding the items without objects gives every case the same ABCD start.
        for (const char* s : {"A", "B", "C", "D"}) list->AddItem(QString::fromLatin1(s));
        moves = 0;
        list->SetItemIndex(c.selected);
        list->DragDrop(list, 5, c.y);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(list->ItemIndex(), c.index);
        EXPECT_EQ(moves, c.moves);
    }
    list->SetItemIndex(0);
    // The order stays DABC from the last case, because a drop whose source is the form is ignored.
    list->DragDrop(&form, 5, 50);  // only the list itself is a source
    EXPECT_EQ(Order(), "DABC");
    EXPECT_FALSE(list->DragOver(&form));
    EXPECT_TRUE(list->DragOver(list));
}

// Pressing on row 0 selects A. The pointer then moves down in 8-pixel steps to row 3, and the
// release drops A there, firing one move event.
TEST_F(ListFixture, DragWithTheMouseMovesTheItem) {
    QWidget* vp = list->List()->viewport();
    const QPoint from(20, 8), to(20, 3 * 16 + 8);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    EXPECT_EQ(list->ItemIndex(), 0);
    for (int y = from.y(); y <= to.y(); y += 8) QTest::mouseMove(vp, QPoint(20, y));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    EXPECT_EQ(Order(), "BCDA");
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(moves, 1);
}

// DeleteObjectIndex removes the item that holds the given object without freeing it, and ignores
// objects that are not in the list. DeleteSelectedObject removes the selected item and frees its
// object.
TEST_F(ListFixture, DeleteTable) {
    QObject* b = list->Objects(1);
    bool bFreed = false;
    QObject::connect(b, &QObject::destroyed, [&] { bFreed = true; });

    QObject stranger;
    list->SetItemIndex(2);
    list->DeleteObjectIndex(&stranger);  // not in the list: nothing
    EXPECT_EQ(Order(), "ABCD");
    list->DeleteObjectIndex(b);  // removed, not freed, selection index kept
    EXPECT_EQ(Order(), "ACD");
    EXPECT_FALSE(bFreed);
    // The index 2 is kept and now points at D, which used to be row 3.
    EXPECT_EQ(list->ItemIndex(), 2);
    list->DeleteSelectedObject();  // the last one: the new last is selected
    EXPECT_EQ(Order(), "AC");
    EXPECT_EQ(list->ItemIndex(), 1);

    QObject* c = list->Objects(1);
    bool cFreed = false;
    QObject::connect(c, &QObject::destroyed, [&] { cFreed = true; });
    list->SetItemIndex(1);
    list->DeleteSelectedObject();
    EXPECT_TRUE(cFreed);
    EXPECT_EQ(Order(), "A");
    EXPECT_EQ(list->ItemIndex(), 0);

    list->SetItemIndex(-1);
    // With no selection it throws and removes nothing, but on an empty list it simply does
    // nothing.
    EXPECT_THROW(list->DeleteSelectedObject(), EIkError);  // no selection: nothing removed
    EXPECT_EQ(Order(), "A");
    list->SelectLast();
    list->DeleteSelectedObject();
    EXPECT_EQ(list->Count(), 0);
    list->DeleteSelectedObject();  // empty: nothing
    // The list only detached b, so the test frees it itself.
    delete b;
}

TEST_F(ListFixture, PaintsSelectionAndColourBox) {
    // OnGetData is asked about each row: whether to draw a colour box and in which colour. Here
    // row 3 gets no box.
    list->SetOnGetData(TIkListBoxGetDataEvent([](QObject*, int index, bool& box, TColor& colour, QString&) {
        box = index != 3;
        colour = index == 0 ? clLime : clBlue;
    }));
    list->SetItemIndex(1);
    form.show();
    const QImage img = RenderWidget(list->List()->viewport());
    SaveTestImage(img, QStringLiteral("ploteditor_listbox"));
    const int ih = 16;
    // The black pixels at x 2 and 17 are the box outline around the colour fill, and x 1 and 19
    // are plain background.
    EXPECT_EQ(Pixel(img, 100, ih + ih / 2), Rgb(clTeal));  // the selected row
    EXPECT_EQ(Pixel(img, 100, ih / 2), Rgb(clWindow));
    EXPECT_EQ(Pixel(img, 10, ih / 2), Rgb(clLime));  // the colour box spans 2..18
    EXPECT_EQ(Pixel(img, 2, ih / 2), 0x000000u);
    EXPECT_EQ(Pixel(img, 17, ih / 2), 0x000000u);
    EXPECT_EQ(Pixel(img, 1, ih / 2), Rgb(clWindow));
    EXPECT_EQ(Pixel(img, 19, ih / 2), Rgb(clWindow));
    EXPECT_EQ(Pixel(img, 10, 3 * ih + ih / 2), Rgb(clWindow));  // no box for item 3
}

// ---------------------------------------------------------------- swatch, pickers, combo

TEST(IkComponentEditorColorPicker, ConfirmedDialogFiresEvenForTheSameColour) {
    // Setting the colour from code is silent. Confirming the dialog fires OnChange and one user
    // change even when the colour is the same.
    CountingForm form;
    auto* swatch = new TIkComponentEditorColorPicker(&form, &form);
    int changes = 0;
    swatch->SetOnChange(TNotifyEvent([&](QObject*) { ++changes; }));
    swatch->SetColor(clBlue);  // code: no event
    EXPECT_EQ(changes, 0);
    ScopedColorDialogService colours;
    colours->Answer(clBlue);
    colours->Cancel();
    QTest::mouseClick(swatch->Button(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form.userChanges, 1);
    EXPECT_EQ(swatch->Color(), clBlue);
    // A double-click on the swatch also opens the dialog (the second request), and the cancel
    // fires nothing.
    QTest::mouseDClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));  // cancelled
    EXPECT_EQ(colours->asked.size(), 2u);
    EXPECT_EQ(changes, 1);
    // The swatch paints its colour left of the button.
    form.show();
    const QImage img = RenderWidget(swatch);
    EXPECT_EQ(Pixel(img, 10, 10), Rgb(clBlue));
    EXPECT_EQ(Pixel(img, 0, 10), 0x000000u);
    swatch->SetBounds(0, 0, 80, 30);
    // The button sits against the right edge, 21 wide and full height: at width 80 it covers x 59
    // to 79.
    EXPECT_EQ(swatch->Button()->geometry(), QRect(59, 0, 21, 30));
}

TEST(IkComponentEditorPickers, StartNamesAndFolderUse) {
    struct Case {
        QString fileName;
        QString start;
    };
    // A name ending in a path separator is offered with "Untitled" appended. An empty name stays
    // empty, and a full file name is passed unchanged.
    const Case cases[] = {{"C:\\data\\", "C:\\data\\Untitled"}, {"/tmp/plots/", "/tmp/plots/Untitled"},
                          {"", ""}, {"/tmp/a.png", "/tmp/a.png"}};
    CountingForm form;
    for (const Case& c : cases) {
        ScopedFileDialogService files;
        // Two cancels are queued, one for each Execute below.
        files->Cancel();
        files->Cancel();
        auto* save = new TIkComponentEditorSavePicker(&form, &form);
        save->SetFileName(c.fileName);
        save->SetDefaultDir(QStringLiteral("/tmp/start"));
        EXPECT_FALSE(save->Execute());
        EXPECT_FALSE(save->Execute());
        ASSERT_EQ(files->asked.size(), 2u);
        EXPECT_EQ(files->asked[0].fileName, c.start);
        EXPECT_EQ(files->asked[0].initialDir, QStringLiteral("/tmp/start"));
        EXPECT_NE(files->asked[1].initialDir, QStringLiteral("/tmp/start"));  // later runs: the system's
        // Cancelling leaves FileName as it was set.
        EXPECT_EQ(save->FileName(), c.fileName);
        delete save;
    }
    ScopedFileDialogService files;
    files->AnswerFiles({"/d/a.cfg", "/d/b.cfg"});
    auto* open = new TIkComponentEditorOpenPicker(&form, &form);
    open->SetAllowMultiSelect(true);
    open->SetDefaultDir(QStringLiteral("/d"));
    int changes = 0, clicks = 0;
    open->SetOnChange(TNotifyEvent([&](QObject*) { ++changes; }));
    open->SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    // One button click fires OnClick once and, after the confirmed dialog, OnChange once. Files
    // takes every path and FileName the first one.
    QTest::mouseClick(open->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(open->Files(), (QStringList{"/d/a.cfg", "/d/b.cfg"}));
    EXPECT_EQ(open->FileName(), "/d/a.cfg");
    EXPECT_EQ(files->asked[0].initialDir, "/d");
}

TEST(IkComponentEditorPickers, FontPickerCopiesTheChosenFont) {
    CountingForm form;
    auto* picker = new TIkComponentEditorFontPicker(&form, &form);
    // The font picker starts with the caption "Font" and a width of 75.
    EXPECT_EQ(picker->Caption(), "Font");
    EXPECT_EQ(picker->Width(), 75);
    ScopedFontDialogService fonts;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(20);
    fonts->Answer(f, clGreen);
    int changes = 0;
    picker->SetOnChange(TNotifyEvent([&](QObject*) { ++changes; }));
    QTest::mouseClick(picker->Button(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    // The chosen pixel size of 20 comes back as Height -20, and the colour is taken from the
    // dialog's answer.
    EXPECT_EQ(picker->Font()->Height(), -20);
    EXPECT_EQ(picker->Font()->Color(), clGreen);
    EXPECT_EQ(form.userChanges, 1);
}

TEST(IkComponentEditorComboBox, CodeSetsAreSilentAndClickNeverFires) {
    CountingForm form;
    auto* combo = new TIkComponentEditorComboBox(&form, &form);
    int changes = 0, clicks = 0;
    combo->SetOnChange(TNotifyEvent([&](QObject*) { ++changes; }));
    combo->SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    combo->SetItems({"a", "b", "c"});
    // SetAsInteger selects by index, so 2 picks "c", without firing OnChange.
    combo->SetAsInteger(2);
    EXPECT_EQ(combo->AsString(), "c");
    EXPECT_EQ(changes, 0);
    // Emitting activated directly stands in for the user choosing an item, which counts as one
    // user change.
    combo->Combo()->activated(1);  // the user's choice
    EXPECT_EQ(form.userChanges, 1);
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 0);
    // Disable clears the selection to index -1 and empty text without firing OnChange.
    combo->Disable();
    EXPECT_EQ(combo->AsInteger(), -1);
    EXPECT_EQ(combo->AsString(), "");
    EXPECT_EQ(changes, 0);
}

TEST(IkComponentEditorCheckBoxAndRadioGroup, AccessorsAreSilentAndUserChangesReachTheForm) {
    CountingForm form;
    auto* box = new TIkComponentEditorCheckBox(&form, &form);
    EventLog log;
    box->SetOnClick(log.Note("click"));
    box->SetOnChange(log.Note("change"));
    // SetAsBoolean fires OnChange but not OnClick and counts no user change.
    box->SetAsBoolean(true);
    EXPECT_EQ(log.events, std::vector<std::string>{"change"});  // only OnClick is detached
    EXPECT_EQ(form.userChanges, 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_FALSE(box->AsBoolean());
    // A mouse click unchecks the box, logs a change and then a click, and counts one user change.
    EXPECT_EQ(log.events, (std::vector<std::string>{"change", "change", "click"}));
    EXPECT_EQ(form.userChanges, 1);
    box->SetAsBoolean(true);
    // Disable unchecks the box silently.
    box->Disable();
    EXPECT_FALSE(box->AsBoolean());
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(form.userChanges, 1);

    auto* group = new TIkComponentEditorRadioGroup(&form, &form);
    group->SetBounds(0, 40, 120, 90);
    group->SetItems({"a", "b", "c"});
    EventLog glog;
    group->SetOnClick(glog.Note("click"));
    group->SetOnChange(glog.Note("change"));
    // The group's SetAsInteger fires neither event.
    group->SetAsInteger(2);
    EXPECT_TRUE(glog.events.empty());
    group->RenderImage();
    const TPoint p = group->ItemCentre(1);
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    EXPECT_EQ(group->AsInteger(), 1);
    // Clicking item 1 selects it, logs a change before the click, and raises the form's
    // user-change count from 1 to 2.
    EXPECT_EQ(glog.events, (std::vector<std::string>{"change", "click"}));
    EXPECT_EQ(form.userChanges, 2);
    group->Disable();
    // Disable clears the group's selection to -1 without logging anything.
    EXPECT_EQ(group->AsInteger(), -1);
    EXPECT_EQ(glog.events.size(), 2u);
}

TEST(IkPaintBox, ItsUsersDrawFromOnPaint) {
    QWidget host;
    host.resize(60, 60);
    auto* box = new TIkPaintBox(nullptr, &host);
    box->SetBounds(10, 10, 40, 40);
    QObject* sender = nullptr;
    // Rendering the host calls OnPaint with the box itself as the sender. Drawing uses the box's
    // own coordinates, so the fill at local x 0 to 20 covers host x 10 to 30, and (15, 20) is red.
    box->SetOnPaint(TNotifyEvent([&](QObject* s) {
        sender = s;
        box->Canvas()->Brush()->SetColor(clRed);
        box->Canvas()->FillRect(TRect(0, 0, 20, 40));
    }));
    const QImage img = RenderWidget(&host);
    EXPECT_EQ(sender, box);
    EXPECT_EQ(Pixel(img, 15, 20), 0xFF0000u);
}

// ---------------------------------------------------------------- page control

// Tabs that do not fit wrap into balanced rows of the full width; a click on a tab of another row
// selects it and brings its row next to the page; the arrow keys walk the tabs in order; a tab
// hidden and shown again rejoins the rows.
TEST(IkComponentEditorPageControl, TabsWrapIntoRowsAndTheCurrentRowMeetsThePage) {
    QWidget window;
    window.resize(300, 200);
    auto* pc = new TIkComponentEditorPageControl(nullptr, &window);
    pc->SetBounds(0, 0, 300, 200);
    // Nine captions are too wide for 300 pixels, so the tabs must wrap into more than one row.
    const QStringList captions{"General", "Trace", "Marker", "Bar", "High/Low", "Fill", "Digital", "File I/O", "Stats"};
    for (const QString& c : captions) (new TIkComponentEditorTabSheet(nullptr, pc))->SetCaption(c);
    window.show();
    // Lets the show and the layout settle before tab geometry is read.
    QCoreApplication::processEvents();
    const int rows = pc->TabRowCount();
    ASSERT_GT(rows, 1);
    const int h = pc->TabRowHeight();
    // Gives the row of a tab by dividing its top by the row height.
    auto rowOf = [&](int i) { return pc->TabRect(i).top() / h; };
    // Every row spans the width; the current tab (the first) lies in the bottom row.
    for (int i = 0; i < pc->PageCount(); ++i) {
        const QRect r = pc->TabRect(i);
        // Only the last tab of each row is checked, since a stretched row ends at x 299.
        if (i + 1 < pc->PageCount() && rowOf(i + 1) != rowOf(i)) {
            EXPECT_EQ(r.right(), 299) << i;
        }
    }
    EXPECT_EQ(rowOf(0), rows - 1);
    // The sheet starts below the rows.
    QWidget* sheet = pc->Tabs()->currentWidget();
    EXPECT_GE(sheet->mapTo(pc, QPoint(0, 0)).y(), rows * h);
    // A click on the last tab (another row) selects it and moves its row to the bottom.
    const int last = pc->PageCount() - 1;
    ASSERT_NE(rowOf(last), rowOf(0));
    // TabRect is in page-control coordinates, so the tab bar's offset is subtracted to get a point
    // inside the tab bar.
    QTest::mouseClick(pc->Tabs()->tabBar(), Qt::LeftButton, {}, pc->TabRect(last).center() - pc->Tabs()->tabBar()->mapTo(pc, QPoint(0, 0)));
    EXPECT_EQ(pc->ActivePageIndex(), last);
    EXPECT_EQ(rowOf(last), rows - 1);
    EXPECT_LT(rowOf(0), rows - 1);
    // The keyboard walks the tabs in order across the rows.
    pc->Tabs()->tabBar()->setFocus();
    QTest::keyClick(pc->Tabs()->tabBar(), Qt::Key_Left);
    EXPECT_EQ(pc->ActivePageIndex(), last - 1);
    // A hidden tab takes no room; shown again it is back in a row.
    pc->Tabs()->setTabVisible(3, false);
    EXPECT_TRUE(pc->TabRect(3).isEmpty());
    pc->Tabs()->setTabVisible(3, true);
    EXPECT_FALSE(pc->TabRect(3).isEmpty());
    // Wide enough, one row of tabs at their own widths.
    pc->SetBounds(0, 0, 1000, 200);
    EXPECT_EQ(pc->TabRowCount(), 1);
    EXPECT_LT(pc->TabRect(last).right(), 999);
}
