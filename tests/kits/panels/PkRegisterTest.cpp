// The kit's classes in window definitions: declared defaults agree with the constructors, old
// property names of earlier definitions are consumed, and definitions read and write back.
#include <gtest/gtest.h>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkFrameController.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkRegister.h"
#include "kits/panels/PkShapeButton.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

using namespace PkCommon;

namespace {

// Runs RegisterPanelKit before every test, so the kit's classes are registered when
// ReadComponentFromText builds objects from the class names in the definitions below.
class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterPanelKit(); }
};

// CheckDeclaredDefaults lists the properties of a freshly constructed object whose value disagrees
// with its declared default, so an empty list is the pass; each object is destroyed right after
// its check.
TEST_F(RegisterTest, DeclaredDefaultsMatchTheConstructors) {
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkPanel>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkGroupBox>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkLabel>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkComboBox>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkFrameController>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkButton>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkBmpButton>().get()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TLbPowerButton>().get()), QStringList());
    // The two caption fonts are Arial 12 points bold (red and black), not the font defaults;
    // they are always written.
    for (const QString& name : CheckDeclaredDefaults(std::make_unique<TLbDemoButton>().get()))
        EXPECT_TRUE(name.startsWith(QStringLiteral("FontEnter.")) || name.startsWith(QStringLiteral("FontLeave."))) << name.toStdString();
    EXPECT_EQ(CheckDeclaredDefaults(std::make_unique<TPkShapeButton>().get()), QStringList());
}

// Every object carries property names of earlier definitions that must be mapped onto current
// properties on reading: pkcOld's FrameFlat and FrameFlatStyle come out as hot tracking, a status
// frame style and a lowered hot style; pkcFocus's FrameFocusStyle becomes FrameHotStyle;
// UseGradients = True becomes the gradient visual style; pkbOld's FrameFlat becomes hot tracking
// plus transparency.
TEST_F(RegisterTest, OldPropertiesAreConsumed) {
    TForm form;
    ReadComponentFromText(&form, QStringLiteral(R"(object fmTest: TForm
  object pkcOld: TPkComboBox
    FrameFlat = True
    FrameFlatStyle = fsFlat
  end
  object pkcFocus: TPkComboBox
    FrameFocusStyle = fsRaised
  end
  object pkpOld: TPkPanel
    FrameSides = [sdLeft]
    ThemeAware = False
    UseGradients = True
  end
  object pkbOld: TPkButton
    FrameFlat = True
  end
  object lbOld: TPkLabel
    FrameSides = [sdTop]
  end
  object pkcSlope: TPkComboBox
    Style = csOwnerDrawFixed
    ItemHeight = 14
    ItemIndex = 1
    Items = ('12 dB' '24 dB' '48 dB')
    FlatButtons = True
    ReadOnly = True
    Enabled = False
    FocusColor = $00FFFFDF
  end
end
)"),
                          QStringLiteral("old.kdf"));
    auto* combo = form.FindComponentAs<TPkComboBox>(QStringLiteral("pkcOld"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->FrameHotTrack());
    EXPECT_EQ(combo->FrameStyle(), fsStatus);
    EXPECT_EQ(combo->FrameHotStyle(), fsLowered);
    EXPECT_EQ(form.FindComponentAs<TPkComboBox>(QStringLiteral("pkcFocus"))->FrameHotStyle(), fsRaised);
    EXPECT_EQ(form.FindComponentAs<TPkPanel>(QStringLiteral("pkpOld"))->VisualStyle(), vsGradient);
    auto* button = form.FindComponentAs<TPkButton>(QStringLiteral("pkbOld"));
    EXPECT_TRUE(button->HotTrack());
    EXPECT_TRUE(button->Transparent());
    auto* slope = form.FindComponentAs<TPkComboBox>(QStringLiteral("pkcSlope"));
    ASSERT_NE(slope, nullptr);
    // ItemIndex = 1 stands before Items in the text, so the index has to survive the items
    // arriving later; Text then shows the second entry, '24 dB'.
    EXPECT_EQ(slope->ItemIndex(), 1);  // given before the items
    EXPECT_EQ(slope->Text(), QStringLiteral("24 dB"));
    // Enabled = False wins over the given FocusColor: the shown colour is the button face.
    EXPECT_EQ(slope->ShownColor(), clBtnFace);  // disabled
    // Writing the form back must not reproduce the old names, which shows they are consumed on
    // reading rather than kept as extra properties.
    const QString written = WriteComponent(&form);
    EXPECT_FALSE(written.contains(QStringLiteral("FrameFlat")));
    EXPECT_FALSE(written.contains(QStringLiteral("UseGradients")));
}

// A group box with a bitmap button and a power button is read from text and written back; the
// output must keep non-default values such as GroupStyle and the palette's High colour.
TEST_F(RegisterTest, DefinitionOfButtonsAndGroupBoxesReadsAndWritesBack) {
    TForm form;
    ReadComponentFromText(&form, QStringLiteral(R"(object fmTest: TForm
  object pkgGain: TPkGroupBox
    Left = 4
    Top = 4
    Width = 200
    GroupStyle = gsCustom
    Transparent = True
    GradientDirection = gdSquareBox
    object pkbMuteInA: TPkBmpButton
      Left = 8
      Top = 20
      Bitmaps.Up.Data = file "pictures/panels/mute_up.png"
      Bitmaps.Down.Data = file "pictures/panels/mute_down.png"
      Bitmaps.TransparentColor = clOlive
      GroupIndex = 3
      AllowAllUp = True
      ShowFocus = False
      CaptionDownOffset = 0
    end
    object lbbEqInA: TLbPowerButton
      Left = 8
      Top = 50
      Width = 47
      Height = 16
      Palette.Low = clOlive
      Palette.High = clYellow
      OutlineWidth = 0
      BevelWidth = 0
      Color = clBlack
      Caption = 'EQ'
      Active = True
    end
  end
end
)"),
                          QStringLiteral("buttons.kdf"));
    auto* mute = form.FindComponentAs<TPkBmpButton>(QStringLiteral("pkbMuteInA"));
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->Width(), 46);  // sized to its Up bitmap after loading
    EXPECT_EQ(mute->GroupIndex(), 3);
    // The Down bitmap comes from its own file entry and must be loaded as well as the Up one.
    EXPECT_FALSE(mute->Bitmaps()->Down()->Empty());
    auto* led = form.FindComponentAs<TLbPowerButton>(QStringLiteral("lbbEqInA"));
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(led->Active());
    EXPECT_EQ(led->Palette()->High(), clYellow);
    const QString written = WriteComponent(&form);
    EXPECT_TRUE(written.contains(QStringLiteral("GroupStyle = gsCustom")));
    EXPECT_TRUE(written.contains(QStringLiteral("Palette.High = clYellow")));
    EXPECT_FALSE(written.contains(QStringLiteral("Spacing")));  // defaults are not written
}

}  // namespace
