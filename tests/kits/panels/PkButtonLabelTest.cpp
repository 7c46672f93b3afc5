// The push button (click, groups, keys, default and cancel, classic face colour) and the 3D
// label (angles, blinking, fly-by, auto-size with borders).
#include <gtest/gtest.h>

#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkButton.h"
#include "kits/panels/PkLabel.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;
using namespace pktest;

namespace {

// Fixture: a shown 300×100 form and 75×25 push buttons laid 80 pixels apart, with clicks counted
// per button.
class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(300, 100);
        ShowActive(&form);
    }
    TPkButton* Make(int group = 0) {
        auto* b = new TPkButton(&form, &form);
        b->SetBounds(10 + 80 * count++, 10, 75, 25);
        b->SetGroupIndex(group);
        b->SetOnClick(TNotifyEvent([this, b](QObject* s) {
            EXPECT_EQ(s, b);
            ++clicks[b];
        }));
        b->show();
        return b;
    }
    // A member, so it is destroyed after the test body together with the buttons made on it.
    TForm form;
    // Number of buttons made so far; it sets the next button's x.
    int count = 0;
    std::map<TPkButton*, int> clicks;
};

// A press shows the down version only while the pointer is inside. A release outside gives no
// click, and x = 75 on a 75-wide button already counts as outside.
TEST_F(PushButtonTest, ClickInsideFiresOnceAndOutsideNot) {
    TPkButton* b = Make();
    ClickAt(b, 5, 5);
    EXPECT_EQ(clicks[b], 1);
    // A press without a release, so the moves below track a held button.
    Press(b, 5, 5);
    EXPECT_TRUE(b->ShowDownVersion());
    Move(b, 200, 5);
    EXPECT_FALSE(b->ShowDownVersion());
    Move(b, 5, 5);
    EXPECT_TRUE(b->ShowDownVersion());
    Move(b, 200, 5);
    Release(b, 200, 5);
    EXPECT_EQ(clicks[b], 1);
    ClickAt(b, 75, 5);  // the right edge is outside
    EXPECT_EQ(clicks[b], 1);
}

// Group messages reach only buttons of the sender's own class: a bitmap button of the same group
// index stays down and keeps its AllowAllUp.
TEST_F(PushButtonTest, GroupMembersPutEachOtherUpAndShareAllowAllUp) {
    TPkButton* a = Make(1);
    TPkButton* b = Make(1);
    auto* bitmapButton = new TPkBmpButton(&form, &form);
    bitmapButton->SetGroupIndex(1);
    bitmapButton->SetDown(true);
    // a is put down by code, so the click on b is what must put it up.
    a->SetDown(true);
    ClickAt(b, 5, 5);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(bitmapButton->Down());
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());
    EXPECT_FALSE(bitmapButton->AllowAllUp());
}

// Clicking a down grouped button without AllowAllUp leaves it down yet still fires OnClick, so
// clicks[a] reaches 2. Clicking b then moves the down state to b.
TEST_F(PushButtonTest, GroupedDownButtonStaysDownAndStillClicks) {
    TPkButton* a = Make(1);
    TPkButton* b = Make(1);
    ClickAt(a, 5, 5);
    EXPECT_TRUE(a->Down());
    ClickAt(a, 5, 5);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks[a], 2);
    ClickAt(b, 5, 5);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
}

// The second key-up has no matching key-down and must not click.
TEST_F(PushButtonTest, SpaceClicksOnceAndAStraySpaceUpDoesNot) {
    TPkButton* b = Make();
    KeyDown(b, Qt::Key_Space);
    KeyUp(b, Qt::Key_Space);
    EXPECT_EQ(clicks[b], 1);
    KeyUp(b, Qt::Key_Space);
    EXPECT_EQ(clicks[b], 1);
}

// With the focus on no button, the default button is active. Enter and Escape reach the default
// and cancel buttons only with no modifier, and each accepted key clicks once.
TEST_F(PushButtonTest, EnterAndEscapeWithoutShiftKeys) {
    TPkButton* ok = Make();
    TPkButton* cancel = Make();
    ok->SetDefault(true);
    cancel->SetCancel(true);
    ok->FocusChanged(nullptr);  // the focus is on a control that is not a button
    EXPECT_TRUE(ok->Active());
    EXPECT_TRUE(ok->DialogKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_FALSE(ok->DialogKey(Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_FALSE(ok->DialogKey(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_TRUE(cancel->DialogKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(cancel->DialogKey(Qt::Key_Escape, Qt::AltModifier));
    // The cancel button does not take Return.
    EXPECT_FALSE(cancel->DialogKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(clicks[ok], 1);
    EXPECT_EQ(clicks[cancel], 1);
    cancel->setFocus();  // another button has the focus: it takes Enter
    // Lets the focus change be delivered before Active is read.
    QApplication::processEvents();
    EXPECT_FALSE(ok->Active());
    EXPECT_TRUE(cancel->Active());
}

// As with the bitmap button, a click writes the button's modal result to the form even when it is
// 0.
TEST_F(PushButtonTest, ModalResultZeroIsCopiedToTheForm) {
    TPkButton* b = Make();
    form.SetModalResult(1);
    ClickAt(b, 5, 5);
    EXPECT_EQ(form.ModalResult(), 0);
}

// With theme awareness off, the middle of the face is the colour itself and the left edge is that
// colour lightened by 100.
TEST_F(PushButtonTest, ClassicFaceShowsTheColourAtOnce) {
    TPkButton* b = Make();
    b->SetThemeAware(false);
    b->SetColor(TColorOf(0x8080FF));
    const QImage img = b->PaintToImage();
    EXPECT_EQ(img.pixel(37, 6) & 0xFFFFFF, ToQColor(TColorOf(0x8080FF)).rgb() & 0xFFFFFF);
    EXPECT_EQ(img.pixel(0, 12) & 0xFFFFFF, ToQColor(LightenColor(TColorOf(0x8080FF), 100)).rgb() & 0xFFFFFF);
}

// Hot tracking switches the button to transparent painting. The corner pixel has zero alpha, and
// the edge just inside it is the dark 3D shadow.
TEST_F(PushButtonTest, HotTrackMakesItTransparent) {
    TPkButton* b = Make();
    b->SetHotTrack(true);
    EXPECT_TRUE(b->Transparent());
    const QImage img = b->PaintToImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);  // the rounded corner shows the parent
    EXPECT_EQ(img.pixel(1, 5) & 0xFFFFFF, ToQColor(cl3DDkShadow).rgb() & 0xFFFFFF);
}

// Angles are brought into one turn: -90 gives 270 and 450 gives 90. Setting an angle leaves
// Rotation at roFlat.
TEST(LabelTest, AngleIsNormalised) {
    TPkLabel l;
    l.SetAngle(-90);
    EXPECT_EQ(l.Angle(), 270);
    l.SetAngle(450);
    EXPECT_EQ(l.Angle(), 90);
    EXPECT_EQ(l.Rotation(), PkLabelEnums::roFlat);
}

// An outer fsFlatBold border takes 2 pixels on each side. The auto-sized label grows by 4 in each
// dimension, and ShrinkByBorders insets the client rect by 2 all round.
TEST(LabelTest, AutoSizeGrowsByWhatTheBorderTakes) {
    TPkLabel l;
    l.SetCaption(QStringLiteral("Band 1"));
    const int w = l.Width(), h = l.Height();
    l.SetBorderOuter(fsFlatBold);
    EXPECT_EQ(l.Width(), w + 4);
    EXPECT_EQ(l.Height(), h + 4);
    EXPECT_EQ(l.ShrinkByBorders(l.ClientRect(), true), TRect(2, 2, l.Width() - 2, l.Height() - 2));
}

// The shadow adds 2 to an unrotated caption's width. At 90 degrees, width and height swap and each
// gains only 1: width h + 1, height w + 1.
TEST(LabelTest, RotatedShadowGrowsByHalfTheDepthBeforeRotating) {
    TPkLabel l;
    l.SetCaption(QStringLiteral("Gain"));
    const int w = l.Width(), h = l.Height();
    l.SetTextStyle(tsShadow);
    EXPECT_EQ(l.Width(), w + 2);
    l.SetRotation(PkLabelEnums::roFlat);
    l.SetAngle(90);
    EXPECT_EQ(l.Width(), h + 1);
    EXPECT_EQ(l.Height(), w + 1);
}

// One shared blink list drives every blinking label, and each TimerFired flips the phase. A label
// that is not blinking keeps its font colour, and an interval set through one label reads back
// through another. Stopping restores the font colour without waiting for the timer.
TEST(LabelTest, BlinkingIsSharedAndStopsAtOnce) {
    TPkLabel a, b;
    a.SetBlinkColor(clRed);
    a.SetBlinking(true);
    ASSERT_NE(BlinkList, nullptr);
    BlinkList->TimerFired();  // phase 0: the normal colour
    EXPECT_EQ(a.CurrentColor(), a.Font()->Color());
    BlinkList->TimerFired();  // phase 1: the blink colour
    EXPECT_EQ(a.CurrentColor(), clRed);
    EXPECT_EQ(b.CurrentColor(), b.Font()->Color());
    b.SetBlinkIntervalOn(250);
    EXPECT_EQ(a.BlinkIntervalOn(), 250);
    a.SetBlinking(false);
    EXPECT_EQ(a.CurrentColor(), a.Font()->Color());
}

// The global BlinkList exists while any label exists, and it is null again once the last one is
// destroyed.
TEST(LabelTest, BlinkListLivesWhileLabelsLive) {
    {
        TPkLabel l;
        EXPECT_NE(BlinkList, nullptr);
    }
    EXPECT_EQ(BlinkList, nullptr);
}

// Turning fly-by off while the pointer is over the label restores the saved green at once. The
// later Leave leaves the font colour alone, so the blue set in between stays.
TEST(LabelTest, FlyByRestoresTheColourOnce) {
    TPkLabel l;
    l.Font()->SetColor(clGreen);
    l.SetFlyByEnabled(true);
    l.SetFlyByColor(clRed);
    Enter(&l);
    EXPECT_EQ(l.Font()->Color(), clRed);
    l.SetFlyByEnabled(false);
    EXPECT_EQ(l.Font()->Color(), clGreen);
    l.Font()->SetColor(clBlue);
    Leave(&l);
    EXPECT_EQ(l.Font()->Color(), clBlue);
}

}  // namespace
