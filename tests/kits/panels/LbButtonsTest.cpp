// LED and bevel buttons: toggling and clicking by mouse and keys as tables, layout, painting and
// the repaint suppression of BeginUpdate/EndUpdate.
#include <gtest/gtest.h>

#include <memory>

#include "kits/panels/LbButtons.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace pktest;

namespace {

// For key steps, the X field carries the Qt key code and Y is unused.
enum class Act { Press, Move, Release, KeyDown, KeyUp };
struct Step {
    Act A;
    int X = 0, Y = 0;
};
struct LedCase {
    const char* Name;
    std::vector<Step> Steps;
    bool Active;
    bool Pressed;
    int Clicks;
};

// Each step is forwarded to the matching pktest input helper, in table order.
void RunSteps(QWidget* w, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.A) {
        case Act::Press: Press(w, s.X, s.Y); break;
        case Act::Move: Move(w, s.X, s.Y); break;
        case Act::Release: Release(w, s.X, s.Y); break;
        case Act::KeyDown: KeyDown(w, s.X); break;
        case Act::KeyUp: KeyUp(w, s.X); break;
        }
    }
}

// gtest uses this to print the case name when a parameterised case fails.
void PrintTo(const LedCase& c, std::ostream* os) { *os << c.Name; }

class LedMachine : public ::testing::TestWithParam<LedCase> {};

// The button is a child of a form shown active, so keyboard steps reach it. activeSeenByClick
// records Active from inside OnClick.
TEST_P(LedMachine, EndsInExpectedState) {
    const LedCase& c = GetParam();
    TForm form;
    form.resize(200, 100);
    auto* b = new TLbPowerButton(&form, &form);
    b->SetBounds(10, 10, 47, 16);
    int clicks = 0;
    bool activeSeenByClick = false;
    b->SetOnClick(TNotifyEvent([&](QObject*) {
        ++clicks;
        activeSeenByClick = b->Active();
    }));
    ShowActive(&form);
    RunSteps(b, c.Steps);
    EXPECT_EQ(b->Active(), c.Active);
    EXPECT_EQ(b->Pressed(), c.Pressed);
    EXPECT_EQ(clicks, c.Clicks);
    if (clicks > 0) {
        EXPECT_EQ(activeSeenByClick, c.Active);  // OnClick sees the new Active
    }
}

const int kSpace = Qt::Key_Space;

// The LED only toggles when the mouse is released over the button, so leaving and coming back
// still toggles. A key-up without its key-down changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LedMachine,
    ::testing::Values(
        LedCase{"click toggles", {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, true, false, 1},
        LedCase{"two clicks", {{Act::Press, 5, 5}, {Act::Release, 5, 5}, {Act::Press, 5, 5}, {Act::Release, 5, 5}}, false, false, 2},
        LedCase{"held is pressed", {{Act::Press, 5, 5}}, false, true, 0},
        LedCase{"leave and release outside", {{Act::Press, 5, 5}, {Act::Move, 90, 5}, {Act::Release, 90, 5}}, false, false, 0},
        LedCase{"leave and come back", {{Act::Press, 5, 5}, {Act::Move, 90, 5}, {Act::Move, 5, 5}, {Act::Release, 5, 5}}, true, false, 1},
        LedCase{"space toggles once", {{Act::KeyDown, kSpace}, {Act::KeyUp, kSpace}}, true, false, 1},
        LedCase{"space held", {{Act::KeyDown, kSpace}}, false, true, 0},
        // A stray Space key-up (its press went elsewhere) neither toggles nor clicks.
        LedCase{"stray space up", {{Act::KeyUp, kSpace}}, false, false, 0},
        LedCase{"other key does not toggle", {{Act::KeyDown, Qt::Key_A}, {Act::KeyUp, Qt::Key_A}}, false, false, 0}),
    PrintedName());

TEST(LedButtonTest, SetActiveRepaintsWithoutClick) {
    TLbPowerButton b;
    int clicks = 0;
    b.SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    b.SetBounds(0, 0, 47, 16);
    b.show();
    QApplication::processEvents();
    const int before = b.PaintCount();
    // SetActive repaints the button but never fires OnClick. Setting the same value again also
    // fires nothing.
    b.SetActive(true);
    EXPECT_TRUE(b.Active());
    EXPECT_GT(b.PaintCount(), before);
    b.SetActive(true);
    EXPECT_EQ(clicks, 0);
}

TEST(LedButtonTest, AcceleratorClicksWithoutToggling) {
    TLbPowerButton b;
    b.SetCaption(QStringLiteral("&Mute"));
    int clicks = 0;
    b.SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    // The caption marks M as the accelerator, so 'm' is accepted and clicks once, but Active is
    // left unchanged.
    EXPECT_TRUE(b.DialogChar(u'm'));
    EXPECT_FALSE(b.DialogChar(u'x'));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.Active());
}

// With bevel and outline at 0, the 12-pixel LED sits at top 2, with the text 5 pixels to its
// right. The pair is centred to within a pixel.
TEST(LedButtonTest, WindowDefinitionLayoutPutsTheLedAtTwoAndCentresThePair) {
    TLbPowerButton b;
    b.SetBevelWidth(0);
    b.SetOutlineWidth(0);
    b.SetBounds(0, 0, 47, 16);
    b.SetCaption(QStringLiteral("EQ"));
    EXPECT_EQ(b.ImageRect().Top, 2);
    EXPECT_EQ(b.ImageRect().Width(), 12);
    const int left = b.ImageRect().Left;
    const int right = 47 - b.TextBounds().Right;
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(b.TextBounds().Left, b.ImageRect().Right + 5);
    // A layout property change recomputes at once.
    b.SetLedWidth(8);
    EXPECT_EQ(b.ImageRect().Width(), 8);
    b.SetLayout(LbEnums::ImageRight);
    EXPECT_GT(b.ImageRect().Left, b.TextBounds().Left);
}

TEST(LedButtonTest, LedColoursFollowActiveAndEnabled) {
    TLbPowerButton b;
    b.SetBevelWidth(0);
    b.SetOutlineWidth(0);
    b.SetColor(clBlack);
    b.Palette()->SetLow(clOlive);
    b.Palette()->SetHigh(clYellow);
    b.SetBounds(0, 0, 47, 16);
    b.SetCaption(QStringLiteral("EQ"));
    const TRect led = b.ImageRect();
    // Each call paints the button afresh, so the centre pixel shows the current state.
    auto centre = [&] {
        const QRgb p = b.PaintToImage().pixel((led.Left + led.Right) / 2, (led.Top + led.Bottom) / 2);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    // The inactive LED shows the palette's Low colour, the active one shows High, and a disabled
    // one shows Color.
    EXPECT_EQ(centre(), clOlive);
    b.SetActive(true);
    EXPECT_EQ(centre(), clYellow);
    b.SetEnabled(false);
    EXPECT_EQ(centre(), clBlack);  // disabled: the LED shows Color
    // The LED's own frame: shadow top-left, black inner ring.
    const QImage img = b.PaintToImage();
    EXPECT_EQ(img.pixel(led.Left, led.Top + 3) & 0xFFFFFF, ToQColor(clBtnShadow).rgb() & 0xFFFFFF);
    EXPECT_EQ(img.pixel(led.Left + 1, led.Top + 3) & 0xFFFFFF, 0u);
}

// Nested BeginUpdate calls suppress repaints until the matching outermost EndUpdate. That call
// then repaints once, for both changes.
TEST(LedButtonTest, EndUpdateRepaintsOnlyAtTheOuterLevel) {
    TLbPowerButton b;
    b.SetBounds(0, 0, 47, 16);
    b.show();
    QApplication::processEvents();
    const int start = b.PaintCount();
    b.BeginUpdate();
    b.BeginUpdate();
    b.SetActive(true);
    b.SetOutlineColor(clRed);
    b.EndUpdate();
    EXPECT_EQ(b.PaintCount(), start);
    b.EndUpdate();
    EXPECT_EQ(b.PaintCount(), start + 1);
}

// Each ring of width 2 is red on the left and top and blue on the right and bottom. The rectangle
// shrinks by one pixel per side per ring: (0,0,10,8) becomes (2,2,8,6). The interior stays
// transparent.
TEST(DrawFrame3DTest, RingsShrinkTheRectangle) {
    QImage img(10, 8, QImage::Format_ARGB32);
    img.fill(0);
    TRect r(0, 0, 10, 8);
    {
        // The canvas is in its own block so it is destroyed before the image's pixels are checked.
        TCanvas c(&img);
        DrawFrame3D(&c, r, clRed, 2, clBlue);
    }
    EXPECT_EQ(r, TRect(2, 2, 8, 6));
    EXPECT_EQ(img.pixel(0, 3) & 0xFFFFFF, 0xFF0000u);  // red on the left
    EXPECT_EQ(img.pixel(9, 3) & 0xFFFFFF, 0x0000FFu);  // blue on the right
    EXPECT_EQ(img.pixel(3, 7) & 0xFFFFFF, 0x0000FFu);  // bottom
    EXPECT_EQ(img.pixel(1, 3) & 0xFFFFFF, 0xFF0000u);  // second ring
    EXPECT_EQ(qAlpha(img.pixel(2, 3)), 0);
}

// ---- bevel button ----

struct BevelCase {
    const char* Name;
    std::vector<Step> Steps;
    bool Down;
    int Clicks;
};
void PrintTo(const BevelCase& c, std::ostream* os) { *os << c.Name; }

class BevelMachine : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelMachine, EndsInExpectedState) {
    const BevelCase& c = GetParam();
    TForm form;
    form.resize(200, 100);
    auto* b = new TLbDemoButton(&form, &form);
    b->SetBounds(10, 10, 65, 17);
    int clicks = 0;
    b->SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    ShowActive(&form);
    RunSteps(b, c.Steps);
    EXPECT_EQ(b->Down(), c.Down);
    EXPECT_EQ(clicks, c.Clicks);
}

// The button shows as down only while the mouse is held over it. Dragging out shows it up again,
// and only a release over the button clicks.
INSTANTIATE_TEST_SUITE_P(
    Table, BevelMachine,
    ::testing::Values(
        BevelCase{"click", {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, false, 1},
        BevelCase{"held is down", {{Act::Press, 5, 5}}, true, 0},
        BevelCase{"dragged out shows up", {{Act::Press, 5, 5}, {Act::Move, 100, 5}}, false, 0},
        BevelCase{"released outside", {{Act::Press, 5, 5}, {Act::Move, 100, 5}, {Act::Release, 100, 5}}, false, 0},
        BevelCase{"out and back", {{Act::Press, 5, 5}, {Act::Move, 100, 5}, {Act::Move, 5, 5}, {Act::Release, 5, 5}}, false, 1},
        BevelCase{"space", {{Act::KeyDown, kSpace}, {Act::KeyUp, kSpace}}, false, 1},
        BevelCase{"stray space up", {{Act::KeyUp, kSpace}}, false, 0}),
    PrintedName());

// A flat button paints pixel (0,5) in Color (black here) until the mouse enters. After that it
// shows the highlight bevel, and after leaving it is black again.
TEST(BevelButtonTest, FlatShowsNoBevelUntilTheMouseEnters) {
    TLbDemoButton b;
    b.SetBounds(0, 0, 65, 17);
    b.SetOutlineWidth(0);
    b.SetBevelWidth(1);
    b.SetColor(clBlack);
    b.SetFlat(true);
    auto corner = [&] { return b.PaintToImage().pixel(0, 5) & 0xFFFFFF; };
    EXPECT_EQ(corner(), 0u);
    Enter(&b);
    EXPECT_TRUE(b.HasMouse());
    EXPECT_EQ(corner(), ToQColor(clBtnHighlight).rgb() & 0xFFFFFF);
    Leave(&b);
    EXPECT_EQ(corner(), 0u);
}

// Paint returns how many copies of the text it drew: 1 plain, 3 raised and 2 shadowed.
TEST(BevelButtonTest, Font3DCopies) {
    QImage img(60, 20, QImage::Format_ARGB32);
    img.fill(0);
    TCanvas c(&img);
    TLbFont3D f;
    EXPECT_EQ(f.Paint(&c, TRect(0, 0, 60, 20), DT_SINGLELINE, QStringLiteral("x")), 1);
    f.SetStyle(LbEnums::f3dRaised);
    EXPECT_EQ(f.Paint(&c, TRect(0, 0, 60, 20), DT_SINGLELINE, QStringLiteral("x")), 3);
    f.SetStyle(LbEnums::f3dShadow);
    EXPECT_EQ(f.Paint(&c, TRect(0, 0, 60, 20), DT_SINGLELINE, QStringLiteral("x")), 2);
}

// Assign copies both colours but emits changed only once. Index 0 and negative indexes read Low,
// and index 1 reads High.
TEST(LbPersistentTest, PaletteAssignNotifiesOnce) {
    TLbPalette a, b;
    int changes = 0;
    QObject::connect(&a, &TPersistent::changed, [&] { ++changes; });
    b.SetLow(clRed);
    b.SetHigh(clBlue);
    a.Assign(&b);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.Colors(0), clRed);
    EXPECT_EQ(a.Colors(-3), clRed);
    EXPECT_EQ(a.Colors(1), clBlue);
}

}  // namespace
