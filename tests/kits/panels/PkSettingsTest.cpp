// The settings store over real INI files and the frame controller that saves, loads and pushes
// framing properties.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkFrameController.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkRegIniFile.h"

using namespace PkCommon;

namespace {

// Each test gets its own temporary directory, removed with the fixture; File builds a path inside
// it.
class IniTest : public ::testing::Test {
protected:
    QString File(const QString& name) { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

// The first store lives only in the inner block, so it is gone when the file is opened directly,
// and everything checked afterwards comes from the file on disk.
TEST_F(IniTest, ValuesSurviveOnDiskAndReadBackInAFreshStore) {
    {
        TPkRegIniFile ini;
        ini.SetPath(File(QStringLiteral("a.ini")));
        ini.WriteString("Main", "Name", "Mixer 1");
        ini.WriteInteger("Main", "Count", -42);
        ini.WriteBool("Main", "On", true);
        ini.WriteFloat("Main", "Gain", 1.25);
        ini.WriteDate("Main", "Day", QDate(2026, 12, 12));
        ini.WriteBinaryStream("Bin", "Blob", QByteArray("\x01\xFF", 2));
        ini.WriteString("Other", "X", "1");
    }
    QFile f(File(QStringLiteral("a.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Keys appear in the order written, lines end in CR LF and a true bool is stored as 1.
    EXPECT_TRUE(text.contains("[Main]\r\nName=Mixer 1\r\nCount=-42\r\nOn=1\r\n"));
    TPkRegIniFile ini;
    ini.SetPath(File(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadString("main", "name", ""), QStringLiteral("Mixer 1"));  // names ignore case
    EXPECT_EQ(ini.ReadInteger("Main", "Count", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Main", "On", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Gain", 0), 1.25);
    EXPECT_EQ(ini.ReadDate("Main", "Day", QDate()), QDate(2026, 12, 12));
    EXPECT_EQ(ini.ReadBinaryStream("Bin", "Blob"), QByteArray("\x01\xFF", 2));
    EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Main", "Name", 7), 7);  // not a number: the default
    QStringList sections;
    ini.ReadSections(sections);
    // Sections come back in the order they were first written, not sorted: Bin would otherwise
    // precede Main.
    EXPECT_EQ(sections, (QStringList{"Main", "Bin", "Other"}));
    QStringList values;
    ini.ReadSectionValues("Other", values);
    // ReadSectionValues yields whole key=value lines, not bare values.
    EXPECT_EQ(values, QStringList{"X=1"});
    ini.DeleteKey("Main", "Count");
    EXPECT_FALSE(ini.ValueExists("Main", "Count"));
    ini.EraseSection("Bin");
    EXPECT_FALSE(ini.SectionExists("Bin"));
    // A second store opened on the same file no longer finds the erased section while untouched
    // keys remain, so DeleteKey and EraseSection reached the file.
    TPkRegIniFile again;
    again.SetPath(File(QStringLiteral("a.ini")));
    EXPECT_FALSE(again.SectionExists("Bin"));
    EXPECT_TRUE(again.ValueExists("Main", "On"));
}

// Each encoding writes its own file, named after the enum's integer value, which must start with
// the expected mark; a store reading back with the same encoding returns the non-ASCII text
// unchanged.
TEST_F(IniTest, EncodingsWriteTheirMarks) {
    for (auto [enc, mark] : {std::pair{feUTF8, QByteArray("\xEF\xBB\xBF")}, std::pair{feUnicode, QByteArray("\xFF\xFE")}}) {
        const QString name = File(QStringLiteral("e%1.ini").arg(int(enc)));
        {
            TPkRegIniFile ini;
            ini.SetPath(name);
            ini.SetFileEncoding(enc);
            ini.WriteString("S", "Text", QStringLiteral("通道一"));
        }
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(mark));
        TPkRegIniFile ini;
        ini.SetPath(name);
        ini.SetFileEncoding(enc);
        EXPECT_EQ(ini.ReadString("S", "Text", ""), QStringLiteral("通道一"));
    }
}

// BackingFile makes the store settle its path. An empty path becomes the executable's folder plus
// its complete base name and .ini, so /opt/x/tool.bin gives /opt/x/tool.ini; a bare name such as
// settings is placed in that folder and gets .ini appended.
TEST_F(IniTest, EmptyPathResolvesToTheExecutablesNameBesideIt) {
    TPkRegIniFile ini;
    ini.BackingFile();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(ini.Path(), exe.absolutePath() + u'/' + exe.completeBaseName() + QStringLiteral(".ini"));
    TPkRegIniFile bare;
    bare.SetPath(QStringLiteral("settings"));
    bare.BackingFile();
    EXPECT_EQ(bare.Path(), exe.absolutePath() + QStringLiteral("/settings.ini"));
}

TEST_F(IniTest, RegistryStoreUsesTheTempKeyAndSurvives) {
    SetRegistryStoreRoot(dir.path());
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QString());
    {
        TPkRegIniFile reg;
        reg.SetPathType(ptRegistry);
        reg.WriteInteger("Frame", "Color", 255);
        const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        EXPECT_EQ(reg.Path(), QStringLiteral("\\Software\\Temp\\") + exeBase);
    }
    TPkRegIniFile reg;
    reg.SetPathType(ptRegistry);
    EXPECT_EQ(reg.ReadInteger("Frame", "Color", 0), 255);
    QCoreApplication::setApplicationName(oldName);
    SetRegistryStoreRoot(QString());
}

// Test mode makes QStandardPaths return a test location instead of the user's real configuration
// folder. The given .cfg extension is replaced by .ini, the subfolder is kept under the special
// folder, and the file exists after a single write; the folder is removed afterwards.
TEST_F(IniTest, SpecialFolderHoldsTheFileInItsSubFolder) {
    QStandardPaths::setTestModeEnabled(true);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    {
        TPkRegIniFile ini;
        ini.SetSpecialFolder(sfUserAppDataRoaming);
        ini.SetPath(QStringLiteral("kova-panels-test/frames.cfg"));
        ini.WriteBool("S", "On", true);
        EXPECT_EQ(ini.Path(), base + QStringLiteral("/kova-panels-test/frames.ini"));
        EXPECT_TRUE(QFileInfo::exists(ini.Path()));
    }
    QDir(base + QStringLiteral("/kova-panels-test")).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

// Writing into a directory that does not exist throws std::runtime_error from the write call
// itself.
TEST_F(IniTest, UnwritableFileIsAnError) {
    TPkRegIniFile ini;
    ini.SetPath(File(QStringLiteral("missing-dir/x.ini")));
    EXPECT_THROW(ini.WriteString("S", "N", "V"), std::runtime_error);
}

// RegAccessBit turns a member into its bit in a set, and RegAccessMask combines the access values
// of every member in the set with bitwise OR.
TEST(RegAccessTest, MembersAreOred) {
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyAllAccess)), 0xF003Fu);
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyQueryValue) | RegAccessBit(keySetValue)), 0x3u);
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyRead) | RegAccessBit(keyWrite)), 0x2001Fu);
}

// ---- frame controller ----

TEST(FrameControllerTest, LoadAndSaveNeedASettingsStore) {
    // Without SetRegIniFile both Load and Save throw ENoRegIniFile with the exact message checked;
    // FAIL() is reached only if nothing is thrown, and any other exception type escapes and fails
    // the test.
    TPkFrameController fc;
    try {
        fc.Load("Frame");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(), "Cannot load Custom Framing settings--No TPkRegIniFile component specified");
    }
    try {
        fc.Save("Frame");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(), "Cannot save Custom Framing settings--No TPkRegIniFile component specified");
    }
}

// Controller a saves five values into section Frame of the store, and b, on the same store, loads
// them back.
TEST(FrameControllerTest, SaveAndLoadRoundTripAndMissingKeysGiveDeclaredDefaults) {
    QTemporaryDir dir;
    TPkRegIniFile ini;
    ini.SetPath(dir.path() + QStringLiteral("/frame.ini"));
    TPkFrameController a;
    a.SetRegIniFile(&ini);
    a.SetFrameColor(clRed);
    a.SetFrameStyle(fsLowered);
    a.SetFrameSides(TSides(sdTop | sdBottom));
    a.SetFlatButtons(false);
    a.SetDisabledColor(clGray);
    a.Save("Frame");
    TPkFrameController b;
    b.SetRegIniFile(&ini);
    b.Load("Frame");
    EXPECT_EQ(b.FrameColor(), clRed);
    EXPECT_EQ(b.FrameStyle(), fsLowered);
    EXPECT_EQ(b.FrameSides(), TSides(sdTop | sdBottom));
    EXPECT_FALSE(b.FlatButtons());
    EXPECT_EQ(b.DisabledColor(), clGray);
    // An empty section: every value takes its declared default (DisabledColor is clBtnFace).
    TPkFrameController c;
    c.SetRegIniFile(&ini);
    // This red must be overwritten: for a missing key Load sets the declared default instead of
    // keeping the current value.
    c.SetDisabledColor(clRed);
    c.Load("Empty");
    EXPECT_EQ(c.DisabledColor(), clBtnFace);
    EXPECT_EQ(c.Color(), clWindow);
    EXPECT_EQ(c.FrameHotStyle(), fsFlatBold);
    EXPECT_EQ(c.FramingPreference(), fpXPThemes);
    EXPECT_EQ(c.FrameSides(), AllSides);
}

// On a fresh controller FocusColor equals Color, so SetColor carries FocusColor along with it;
// setting an explicit colour also switches ParentColor off.
TEST(FrameControllerTest, ColourEqualToFocusColourTakesItAlongAndClearsParentColor) {
    TPkFrameController fc;
    fc.SetParentColor(true);
    fc.SetColor(clYellow);
    EXPECT_EQ(fc.FocusColor(), clYellow);
    EXPECT_FALSE(fc.ParentColor());
}

// AddControl pushes the controller's current values into the new control at once, and each later
// setter pushes again, matching properties by name.
TEST(FrameControllerTest, PushesIntoControlsByPropertyName) {
    TPkFrameController fc;
    TPkComboBox combo;
    TLbPowerButton led;  // publishes Color but no notification set: receives what it publishes
    fc.SetColor(clYellow);
    fc.AddControl(&combo);
    fc.AddControl(&led);
    EXPECT_EQ(combo.Color(), clYellow);
    EXPECT_EQ(led.Color(), clYellow);
    fc.SetFrameStyle(fsLowered);
    EXPECT_EQ(combo.FrameStyle(), fsLowered);
    // A cleared notification bit keeps the control's own value.
    combo.SetFrameControllerNotifications(0xFFFF & ~(1 << fcpFrameColor));
    fc.SetFrameColor(clRed);
    EXPECT_EQ(combo.FrameColor(), clBtnShadow);
    fc.RemoveControl(&combo);
    fc.RemoveControl(&led);
    // Removing both controls leaves the controller serving none.
    EXPECT_EQ(fc.ControlCount(), 0);
}

// BeginUpdate and EndUpdate count nesting: after two begins, the first EndUpdate brings the count
// to 1 and pushes nothing, the second reaches 0 and pushes the pending FrameHotColor.
TEST(FrameControllerTest, UpdatesAreDeferredUntilTheOuterEndUpdate) {
    TPkFrameController fc;
    TPkComboBox combo;
    fc.AddControl(&combo);
    fc.BeginUpdate();
    fc.BeginUpdate();
    fc.SetFrameHotColor(clRed);
    fc.EndUpdate();
    EXPECT_EQ(combo.FrameHotColor(), clBtnShadow);
    fc.EndUpdate();
    EXPECT_EQ(combo.FrameHotColor(), clRed);
    fc.EndUpdate();  // extra: the counter stays at 0 and broadcasts again
    // Had the extra EndUpdate taken the counter below 0, this setter would be deferred and the
    // combo would still show clRed.
    fc.SetFrameHotColor(clBlue);
    EXPECT_EQ(combo.FrameHotColor(), clBlue);
}

// Switching hot tracking on forces the frame visible and widens the sides from the top alone back
// to all four.
TEST(FrameControllerTest, HotTrackShowsTheFrame) {
    TPkFrameController fc;
    fc.SetFrameSides(sdTop);
    fc.SetFrameHotTrack(true);
    EXPECT_TRUE(fc.FrameVisible());
    EXPECT_EQ(fc.FrameSides(), AllSides);
}

// A panel reads the controller on assignment and on each change: while the controller's frame is
// invisible it keeps its raised outer border; once visible, BorderOuter, FlatColor and a zero
// colour adjustment follow the controller. Clearing the controller detaches the panel from it.
TEST(FrameControllerTest, PanelsApplyTheControllerThemselves) {
    TPkFrameController fc;
    TPkPanel panel;
    fc.SetFrameStyle(fsFlatBold);
    fc.SetFrameColor(clRed);
    panel.SetFrameController(&fc);
    EXPECT_EQ(panel.BorderOuter(), fsRaised);  // the controller's frame is not visible
    fc.SetFrameVisible(true);
    EXPECT_EQ(panel.BorderOuter(), fsFlatBold);
    EXPECT_EQ(panel.FlatColor(), clRed);
    EXPECT_EQ(panel.FlatColorAdjustment(), 0);
    panel.SetFrameController(nullptr);
    EXPECT_EQ(fc.ControlCount(), 0);
}

// A form destroys its components last-created first: a controller placed after the controls it
// serves goes before them, and they are left without a controller instead of a dangling one.
TEST(FrameControllerTest, ControlsOutliveTheirController) {
    // Every component is owned by the form; the controller is created last, after the three
    // controls.
    auto form = std::make_unique<TForm>();
    auto* label = new TPkLabel(form.get(), form.get());
    auto* panel = new TPkPanel(form.get(), form.get());
    auto* combo = new TPkComboBox(form.get(), form.get());
    auto* fc = new TPkFrameController(form.get());
    fc->SetFrameVisible(true);
    label->SetFrameController(fc);
    panel->SetFrameController(fc);
    combo->SetFrameController(fc);
    // Deleting the controller clears the pointer in every control it served.
    delete fc;
    EXPECT_EQ(label->FrameController(), nullptr);
    EXPECT_EQ(panel->FrameController(), nullptr);
    EXPECT_EQ(combo->FrameController(), nullptr);
    // Clearing a controller that is already null must be harmless.
    label->SetFrameController(nullptr);
    form.reset();  // the controls leave no controller behind
}

// Assign copies b's values into a, and the combo attached to a receives the new frame colour and
// visibility.
TEST(FrameControllerTest, AssignCopiesAllValuesWithOneBroadcast) {
    TPkFrameController a, b;
    b.SetFrameColor(clRed);
    b.SetFrameVisible(true);
    TPkComboBox combo;
    a.AddControl(&combo);
    a.Assign(&b);
    EXPECT_EQ(a.FrameColor(), clRed);
    EXPECT_TRUE(combo.FrameVisible());
    EXPECT_EQ(combo.FrameColor(), clRed);
}

}  // namespace
