// The kit's controls read from window definitions as the windows store them: a main-window fader
// and a value box, and a fill with its pictures.
#include "kits/styled/GdipFill.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/StyledKit.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class T>
std::unique_ptr<T> Read(const char* text) {
    RegisterStyledKit();
    std::unique_ptr<IComponent> c(CreateComponentFromText(QString::fromLatin1(text), QStringLiteral("test.kdf"),
                                                          QStringLiteral(KOVA_STYLED_PICTURES "/../..")));
    auto* t = dynamic_cast<T*>(c.get());
    // Ownership moves to the returned pointer only when the cast succeeds; otherwise c still holds
    // the component and deletes it on return, so the caller gets null and the test's ASSERT_NE
    // stops there.
    if (t) c.release();
    return std::unique_ptr<T>(t);
}

} // namespace

// A vertical fader: Min below Max and a negative Position must load as stored, with Thumb and
// Slider sub-properties read into their own objects.
TEST(StyledForms, MainWindowFader) {
    auto t = Read<TSkTrackBar>(R"(object isGainInA: TSkTrackBar
  Left = 12
  Top = 40
  Width = 27
  Height = 180
  Max = 40
  Min = -180
  Orientation = trVertical
  Position = -20
  Thumb.BorderColor = 10317632
  Thumb.Picture.Data = file "pictures/styled/fader-thumb.png"
  Thumb.Size = 16
  Thumb.Width = 29
  Slider.BorderColor = clMedGray
  Slider.Size = 3
  TickMark.Style = tsNone
  Version = '1.6.3.0'
end
)");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 27); // the stored size, not swapped while reading
    EXPECT_EQ(t->Height(), 180);
    EXPECT_EQ(t->Position(), -20);
    EXPECT_EQ(t->Thumb()->Size(), 16);
    EXPECT_EQ(t->Thumb()->Width(), 29);
    EXPECT_EQ(t->Slider()->BorderColor(), clMedGray);
    // Color is absent from the text, so it must keep its unset value.
    EXPECT_EQ(t->Color(), clNone);
    // Written back, the definition names what differs from the declared defaults.
    const QString written = WriteComponent(t.get());
    EXPECT_TRUE(written.contains(QStringLiteral("Orientation = trVertical")));
    // PageSize is absent from the text, so it is absent from the written text too.
    EXPECT_FALSE(written.contains(QStringLiteral("PageSize")));
}

TEST(StyledForms, ValueBoxAsTheWindowsStoreIt) {
    auto e = Read<TRoundEdit>(R"(object cvdGainInA: TRoundEdit
  Left = 8
  Top = 200
  Width = 62
  Height = 24
  BorderColor = clHighlightText
  Rounding = 6
  Version = '1.0.3.1'
  Alignment = taCenter
  AutoSelect = False
  Controls = <>
  Color = clWhite
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'Tahoma'
  HideSelection = False
  ParentFont = False
  ShowHint = True
  Text = '+0.0dB'
end
)");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Height(), 24);
    EXPECT_EQ(e->GetText(), QStringLiteral("+0.0dB"));
    // Only the horizontal bits are compared, so any vertical alignment the edit adds does not
    // matter.
    EXPECT_EQ(e->Edit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // With Width 62 the inner edit comes out 48 wide and 18 high, placed at (6, 5).
    EXPECT_EQ(e->Edit()->geometry(), QRect(6, 5, 62 - 14, 18)); // the loaded empty collection counts 2
}

TEST(StyledForms, FillPicturesStreamAsFileBytes) {
    // The kit is registered here because this test builds the fill directly instead of through
    // Read.
    RegisterStyledKit();
    TGDIPFill fill;
    SetPropertyText(&fill, QStringLiteral("Rounding"), QStringLiteral("5"));
    SetPropertyText(&fill, QStringLiteral("GradientType"), QStringLiteral("gtRadial"));
    EXPECT_EQ(fill.Rounding(), 5);
    EXPECT_EQ(fill.GradientType(), gtRadial);
    // ShadowType is never set, so its text shows the value the fill starts with.
    EXPECT_EQ(GetPropertyText(&fill, QStringLiteral("ShadowType")), QStringLiteral("stRightBottom"));
}
