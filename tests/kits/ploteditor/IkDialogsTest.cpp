/*
 * Tests for the kit's save, open, colour and font dialog wrappers, each run against a scoped fake
 * dialog service that is primed with answers or cancels and records every request in asked. The
 * checks cover what a wrapper hands to the service, such as owner, save and overwrite flags, start
 * name, start folder and initial colour, and how it turns the answer into its own properties. The
 * file dialogs return false without asking when they have no owner, while the colour and font
 * dialogs throw EIkError when the owner is not a window.
 */
#include "kits/instruments/base/IkTypes.h"
#include "kits/ploteditor/IkDialogs.h"
#include "PlotEditorTestSupport.h"
#include "platform/gui/Services.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace petest;

namespace {
// Two description|pattern pairs, so filter index 1 picks "*.dat" and index 2 picks "*.*" in the
// cases below.
const QString kFilter = QStringLiteral("Data (*.dat)|*.dat|All Files (*.*)|*.*");
}

// A typed name that already ends in the chosen extension keeps it, compared without regard to
// case. Any other name gets that extension appended, so "name.txt" with index 1 becomes
// "name.txt.dat". The "*.*" pattern appends nothing but still reports ".*". The dot in the folder
// "a.b" is not read as an extension.
TEST(IkSaveDialog, ExtensionRule) {
    struct Case {
        QString typed;
        int chosenIndex;
        QString expected;
        QString returnExt;
    };
    const Case cases[] = {
        {"name", 1, "name.dat", ".dat"},
        {"name.dat", 1, "name.dat", ".dat"},
        {"name.DAT", 1, "name.DAT", ".dat"},
        {"name.txt", 1, "name.txt.dat", ".dat"},
        {"name", 2, "name", ".*"},
        {"name.txt", 2, "name.txt", ".*"},
        {"/home/a.b/name", 1, "/home/a.b/name.dat", ".dat"},
        {"name", 0, "name.dat", ".dat"},  // an index below 1 reads 1
        {"name", 7, "name", ""},          // no such pattern
    };
    CountingForm form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(c.chosenIndex));
        // A fresh service for each case, so asked holds only this case's single request.
        ScopedFileDialogService files;
        files->Answer(c.typed, c.chosenIndex);
        TIkSaveDialog dialog(&form);
        dialog.SetFilter(kFilter);
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), c.expected);
        EXPECT_EQ(dialog.ReturnExt(), c.returnExt);
        ASSERT_EQ(files->asked.size(), 1u);
        EXPECT_TRUE(files->asked[0].save);
        EXPECT_TRUE(files->asked[0].overwritePrompt);
        EXPECT_EQ(files->asked[0].owner, &form);
    }
    // Patterns are the fields that follow each description. The last check shows that a trailing
    // field with no description is still taken as a pattern.
    EXPECT_EQ(IkFilterPatterns(kFilter), (QStringList{"*.dat", "*.*"}));
    EXPECT_TRUE(IkFilterPatterns(QString()).isEmpty());
    EXPECT_EQ(IkFilterPatterns(QStringLiteral("A|*.a|B|*.b|*.c")), (QStringList{"*.a", "*.b", "*.c"}));
}

// A cancelled save returns false and leaves FileName and FilterIndex as they were set, even though
// the service was offered only the first 260 characters of the 300-character name.
TEST(IkSaveDialog, CancelLeavesEverythingAndStartNameIsCut) {
    CountingForm form;
    ScopedFileDialogService files;
    files->Cancel();
    TIkSaveDialog dialog(&form);
    dialog.SetFileName(QString(300, QLatin1Char('x')));
    dialog.SetFilterIndex(2);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName().size(), 300);
    EXPECT_EQ(dialog.FilterIndex(), 2);
    ASSERT_EQ(files->asked.size(), 1u);
    EXPECT_EQ(files->asked[0].fileName.size(), 260);
    EXPECT_EQ(files->asked[0].initialDir, QDir::currentPath());  // an empty folder starts here
}

// In both modes Files holds every returned path and FileName holds the first one.
TEST(IkOpenDialog, MultiSelectAndSingleResults) {
    struct Case {
        bool multi;
        QStringList answered;
        QStringList files;
        QString fileName;
    };
    const Case cases[] = {
        {true, {"/d/a.txt", "/d/b.txt"}, {"/d/a.txt", "/d/b.txt"}, "/d/a.txt"},
        {true, {"/d/only.txt"}, {"/d/only.txt"}, "/d/only.txt"},
        {false, {"/d/a.txt"}, {"/d/a.txt"}, "/d/a.txt"},
    };
    CountingForm form;
    for (const Case& c : cases) {
        ScopedFileDialogService files;
        files->AnswerFiles(c.answered);
        TIkOpenDialog dialog(&form);
        dialog.SetAllowMultiSelect(c.multi);
        dialog.SetFileMustExist(true);
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.Files(), c.files);
        EXPECT_EQ(dialog.FileName(), c.fileName);
        EXPECT_EQ(files->asked[0].allowMultiSelect, c.multi);
        EXPECT_TRUE(files->asked[0].fileMustExist);
    }
    // A cancelled dialog leaves the list empty.
    ScopedFileDialogService files;
    files->AnswerFiles({"/d/a.txt"});
    // Answers are used in the order they were primed: the first Execute gets the list and the
    // second is cancelled.
    files->Cancel();
    TIkOpenDialog dialog(&form);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(dialog.Execute());
    // The cancelled run empties Files but leaves FileName from the earlier run unchanged.
    EXPECT_TRUE(dialog.Files().isEmpty());
    EXPECT_EQ(dialog.FileName(), "/d/a.txt");
}

// Default-constructed dialogs have no owner, so neither one calls the service and both report
// failure.
TEST(IkFileDialogs, WithoutAnOwnerWindowNothingIsShown) {
    ScopedFileDialogService files;
    files->Answer(QStringLiteral("x.dat"));
    TIkOpenDialog open;
    TIkSaveDialog save;
    EXPECT_FALSE(open.Execute());
    EXPECT_FALSE(save.Execute());
    EXPECT_TRUE(files->asked.empty());
}

// The first run takes RGB(1, 2, 3) and the second is cancelled. The initial colour sent is
// clBtnFace resolved through ColorToRGB, along with 16 white custom colours. A cancel leaves Color
// at the last confirmed choice.
TEST(IkColorDialog, StartsFromTheResolvedColourAndTakesTheChoice) {
    CountingForm form;
    ScopedColorDialogService colours;
    colours->Answer(RGB(1, 2, 3));
    colours->Cancel();
    TIkColorDialog dialog(&form);
    dialog.SetColor(clBtnFace);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), RGB(1, 2, 3));
    ASSERT_EQ(colours->asked.size(), 1u);
    EXPECT_EQ(uint32_t(colours->asked[0].initial), ColorToRGB(clBtnFace));
    EXPECT_EQ(colours->asked[0].owner, &form);
    EXPECT_EQ(colours->asked[0].customColors, std::vector<TColor>(16, clWhite));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), RGB(1, 2, 3));
}

// A chosen pixel size of 15 comes back as Height -15. Bold and italic map to fsBold and fsItalic,
// and the colour is taken from the answer.
TEST(IkFontDialog, TakesFaceSizeStyleAndColour) {
    CountingForm form;
    ScopedFontDialogService fonts;
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPixelSize(15);
    chosen.setBold(true);
    chosen.setItalic(true);
    fonts->Answer(chosen, clRed);
    TIkFontDialog dialog(&form);
    dialog.Font()->SetColor(clWindowText);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(fonts->asked[0].color, clWindowText);  // as stored, not resolved
    EXPECT_EQ(dialog.Font()->Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(dialog.Font()->Height(), -15);
    EXPECT_EQ(dialog.Font()->Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(dialog.Font()->Color(), clRed);
}

// A plain TComponent and a missing owner both count as "no window". The error is thrown before the
// service is asked anything.
TEST(IkColorAndFontDialogs, AnOwnerThatIsNoWindowIsAnError) {
    TComponent plain;
    ScopedColorDialogService colours;
    ScopedFontDialogService fonts;
    TIkColorDialog colour(&plain);
    TIkFontDialog font(&plain);
    EXPECT_THROW(colour.Execute(), EIkError);
    EXPECT_THROW(font.Execute(), EIkError);
    TIkColorDialog none;
    EXPECT_THROW(none.Execute(), EIkError);
    EXPECT_TRUE(colours->asked.empty());
    EXPECT_TRUE(fonts->asked.empty());
}
