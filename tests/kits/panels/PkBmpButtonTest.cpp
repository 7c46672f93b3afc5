// The bitmap button's state machine (mouse, keys, groups, stay-down, disabled faces) as tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkResources.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;
using namespace pktest;

namespace {

// Fixture: a shown, active 400×200 form, and a factory for bitmap buttons on it whose clicks are
// counted per button.
class BmpButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->resize(400, 200);
        ShowActive(form.get());
    }
    // Each call places the next button 60 pixels right of the last, 50×20. A press at (5, 5)
    // therefore lies inside a button, while x = 80 in the table rows lies outside it.
    TPkBmpButton* Make(int group = 0, bool allowAllUp = false) {
        auto* b = new TPkBmpButton(form.get(), form.get());
        b->SetBounds(10 + 60 * int(buttons.size()), 10, 50, 20);
        b->SetGroupIndex(group);
        b->SetAllowAllUp(allowAllUp);
        // The handler checks that the sender is the button itself and counts clicks in a map keyed
        // by the button, so table rows can compare exact click totals.
        b->SetOnClick(TNotifyEvent([this, b](QObject* sender) {
            EXPECT_EQ(sender, b);
            ++clicks[b];
        }));
        b->show();
        buttons.push_back(b);
        return b;
    }
    // Owner and parent of every button made here. Destroying it must destroy them, which
    // StayDownPatternLivesWhileButtonsLive relies on.
    std::unique_ptr<TForm> form;
    // Raw pointers only, in creation order. Their count sets each new button's position.
    std::vector<TPkBmpButton*> buttons;
    std::map<TPkBmpButton*, int> clicks;
};

// Simulated inputs that a table row replays in order.
enum class Act { Press, Move, Release, KeyDown, KeyUp };
struct Step {
    Act A;
    int X = 0, Y = 0;  // mouse position, or the key for key steps
};
// One row of the state-machine table: the button's group settings, whether it starts down, the
// input replayed, and the expected State(), Down() and click count afterwards.
struct MachineCase {
    const char* Name;
    int GroupIndex;
    bool AllowAllUp;
    bool StartDown;
    std::vector<Step> Steps;
    TButtonState State;
    bool Down;
    int Clicks;
};
// Prints only the case name, so a failing row is reported by its name rather than its fields.
void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.Name; }

class BmpButtonMachine : public BmpButtonTest, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(BmpButtonMachine, EndsInExpectedState) {
    const MachineCase& c = GetParam();
    // Group 0 means no group, and such a button cannot be put down (see DownSetterRules), so
    // StartDown only matters for grouped rows.
    TPkBmpButton* b = Make(c.GroupIndex, c.AllowAllUp);
    if (c.StartDown) b->SetDown(true);
    // Steps run in order; key steps pass the key code carried in X.
    for (const Step& s : c.Steps) {
        switch (s.A) {
        case Act::Press: Press(b, s.X, s.Y); break;
        case Act::Move: Move(b, s.X, s.Y); break;
        case Act::Release: Release(b, s.X, s.Y); break;
        case Act::KeyDown: KeyDown(b, s.X); break;
        case Act::KeyUp: KeyUp(b, s.X); break;
        }
    }
    // The case name is streamed with each check, so a failure names its row even when all three
    // checks fail.
    EXPECT_EQ(b->State(), c.State) << c.Name;
    EXPECT_EQ(b->Down(), c.Down) << c.Name;
    EXPECT_EQ(clicks[b], c.Clicks) << c.Name;
}

// Key codes for the key rows: space presses and releases the button, and A is a key that did not
// press it.
const int kSpace = Qt::Key_Space;
const int kA = Qt::Key_A;

// A click completes only on a release inside, and y = 20 on a 20-high button still counts as
// inside. A clicked grouped button goes down and shows bsExclusive, and without AllowAllUp it
// stays down when clicked again. A release outside keeps a down group button's face and gives no
// click. Return clicks at once on key-down and leaves the button up.
INSTANTIATE_TEST_SUITE_P(
    Table, BmpButtonMachine,
    ::testing::Values(
        MachineCase{"push click", 0, false, false, {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, bsUp, false, 1},
        MachineCase{"pressed shows down", 0, false, false, {{Act::Press, 5, 5}}, bsDown, false, 0},
        MachineCase{"release outside", 0, false, false,
                    {{Act::Press, 5, 5}, {Act::Move, 80, 5}, {Act::Release, 80, 5}}, bsUp, false, 0},
        MachineCase{"moved out shows up", 0, false, false, {{Act::Press, 5, 5}, {Act::Move, 80, 5}}, bsUp, false, 0},
        MachineCase{"out and back in", 0, false, false,
                    {{Act::Press, 5, 5}, {Act::Move, 80, 5}, {Act::Move, 5, 5}, {Act::Release, 5, 5}}, bsUp, false, 1},
        MachineCase{"row below counts inside", 0, false, false, {{Act::Press, 5, 5}, {Act::Release, 5, 20}}, bsUp, false, 1},
        MachineCase{"group click goes down", 1, false, false, {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, bsExclusive, true, 1},
        MachineCase{"group down cannot go up", 1, false, true, {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, bsExclusive, true, 1},
        MachineCase{"group allow all up goes up", 1, true, true, {{Act::Press, 5, 5}, {Act::Release, 5, 5}}, bsUp, false, 1},
        MachineCase{"group release outside keeps face", 1, false, true,
                    {{Act::Press, 5, 5}, {Act::Move, 90, 5}, {Act::Release, 90, 5}}, bsExclusive, true, 0},
        MachineCase{"space clicks", 0, false, false, {{Act::KeyDown, kSpace}, {Act::KeyUp, kSpace}}, bsUp, false, 1},
        MachineCase{"space held shows down", 0, false, false, {{Act::KeyDown, kSpace}}, bsDown, false, 0},
        MachineCase{"space on group toggles", 1, true, false, {{Act::KeyDown, kSpace}, {Act::KeyUp, kSpace}}, bsExclusive, true, 1},
        MachineCase{"space on down group without all-up stays down", 1, false, true,
                    {{Act::KeyDown, kSpace}, {Act::KeyUp, kSpace}}, bsExclusive, true, 1},
        // Only the key that pressed the button releases it.
        MachineCase{"other key up does not click", 0, false, false, {{Act::KeyDown, kSpace}, {Act::KeyUp, kA}}, bsDown, false, 0},
        MachineCase{"other key then space", 0, false, false,
                    {{Act::KeyDown, kSpace}, {Act::KeyUp, kA}, {Act::KeyUp, kSpace}}, bsUp, false, 1},
        MachineCase{"stray key up during mouse press", 0, false, false,
                    {{Act::Press, 5, 5}, {Act::KeyUp, kSpace}}, bsDown, false, 0},
        MachineCase{"stray key up then release", 0, false, false,
                    {{Act::Press, 5, 5}, {Act::KeyUp, kA}, {Act::Release, 5, 5}}, bsUp, false, 1},
        MachineCase{"key up without press", 0, false, false, {{Act::KeyUp, kSpace}}, bsUp, false, 0},
        MachineCase{"enter clicks", 0, false, false, {{Act::KeyDown, Qt::Key_Return}}, bsUp, false, 1}),
    PrintedName());

// Two buttons share group 1 and one is in group 2. Clicking b puts a up but leaves the other
// group's down button alone.
TEST_F(BmpButtonTest, GroupMembersPutEachOtherUpAndShareAllowAllUp) {
    TPkBmpButton* a = Make(1);
    TPkBmpButton* b = Make(1);
    TPkBmpButton* other = Make(2);
    other->SetDown(true);
    a->SetDown(true);
    // a was put down by code, so this click on b is what must put it up.
    ClickAt(b, 5, 5);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), bsUp);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(other->Down());  // another group is not touched
    // Pressing a member copies its AllowAllUp to every other member.
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());
}

// Down can be set by code only on a grouped button. A down grouped button goes up by code only
// once AllowAllUp is set.
TEST_F(BmpButtonTest, DownSetterRules) {
    TPkBmpButton* plain = Make(0);
    plain->SetDown(true);
    EXPECT_FALSE(plain->Down());  // no group: never down
    TPkBmpButton* g = Make(3);
    g->SetDown(true);
    EXPECT_TRUE(g->Down());
    EXPECT_EQ(g->State(), bsExclusive);
    g->SetDown(false);
    EXPECT_TRUE(g->Down());  // cannot be put up by code without AllowAllUp
    g->SetAllowAllUp(true);
    g->SetDown(false);
    EXPECT_FALSE(g->Down());
    // Setting Down by code fires no click.
    EXPECT_EQ(clicks[g], 0);
}

// A disabled button takes neither mouse nor key clicks and reports bsDisabled once painted;
// enabling it and painting again gives bsUp.
TEST_F(BmpButtonTest, DisabledButtonIgnoresInputAndPaintsDisabled) {
    TPkBmpButton* b = Make(0);
    b->SetEnabled(false);
    ClickAt(b, 5, 5);
    KeyDown(b, Qt::Key_Space);
    KeyUp(b, Qt::Key_Space);
    EXPECT_EQ(clicks[b], 0);
    // State is read only after a paint, so the disabled state is checked as painting leaves it.
    b->PaintToImage();
    EXPECT_EQ(b->State(), bsDisabled);
    b->SetEnabled(true);
    b->PaintToImage();
    EXPECT_EQ(b->State(), bsUp);
}

// The click copies the button's modal result to the form even when that result is 0, overwriting
// the form's 2.
TEST_F(BmpButtonTest, ClickSetsTheFormsModalResultEvenWhenZero) {
    TPkBmpButton* b = Make(0);
    form->SetModalResult(2);
    b->SetModalResult(0);
    ClickAt(b, 5, 5);
    EXPECT_EQ(form->ModalResult(), 0);
}

// The button takes the up picture's size, 46×22. bbSingle adds 2 to each dimension, giving 48×24.
// A margin below -1 is stored as -1, while 3 is kept.
TEST_F(BmpButtonTest, SizesItselfToTheUpBitmapAndIgnoresBadMargin) {
    TPkBmpButton* b = Make(0);
    // Setting the up picture resizes the button at once, before any paint.
    b->Bitmaps()->SetUp(LoadPanelPicture(QStringLiteral("mute_up")).get());
    EXPECT_EQ(b->Width(), 46);
    EXPECT_EQ(b->Height(), 22);
    b->SetButtonBorder(bbSingle);
    EXPECT_EQ(b->Width(), 48);
    EXPECT_EQ(b->Height(), 24);
    b->SetMargin(-5);
    EXPECT_EQ(b->Margin(), -1);
    b->SetMargin(3);
    EXPECT_EQ(b->Margin(), 3);
}

// The face chosen for each state, seen through one probe pixel in the middle of the button.
TEST_F(BmpButtonTest, FacesFollowTheState) {
    // Grouped with AllowAllUp, so space can put it down and code can put it up again.
    TPkBmpButton* b = Make(1, true);
    // Builds a 10×10 single-colour picture whose top-left pixel carries the key colour, encoded as
    // PNG data.
    auto face = [](uint32_t rgb) {
        auto p = std::make_unique<TPicture>();
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
        img.setPixel(0, 0, qRgb(128, 128, 0));  // a key-colour corner
        p->SetData(EncodePng(img));
        return p;
    };
    // Each face gets its own colour, so one probe tells whether the up, down, stay-down or hot
    // face was drawn.
    b->Bitmaps()->SetUp(face(0x0000FF).get());
    b->Bitmaps()->SetDown(face(0x00FF00).get());
    b->Bitmaps()->SetStayDown(face(0xFF0000).get());
    b->Bitmaps()->SetHot(face(0x00FFFF).get());
    // Paints the button and reads one pixel. A fully transparent pixel becomes -1 and any other
    // becomes the kit's colour value; the default point is the middle of the 10×10 face.
    auto probe = [b](int x = 5, int y = 5) {
        const QRgb p = b->PaintToImage().pixel(x, y);
        return qAlpha(p) == 0 ? int64_t(-1) : int64_t(RGB(qRed(p), qGreen(p), qBlue(p)));
    };
    // The button is up and not hot, so the up face shows.
    EXPECT_EQ(probe(), int64_t(clRed));
    EXPECT_EQ(probe(0, 0), -1);  // the key colour shows the parent
    // Space held shows the pressed face.
    KeyDown(b, Qt::Key_Space);
    EXPECT_EQ(probe(), int64_t(clLime));
    // Releasing space clicks, and a clicked grouped button goes down.
    KeyUp(b, Qt::Key_Space);
    EXPECT_EQ(probe(), int64_t(clBlue));  // stays down
    // AllowAllUp lets code put the button up again. Entering then shows the hot face, and leaving
    // returns to the up face.
    b->SetDown(false);
    Enter(b);
    EXPECT_EQ(probe(), int64_t(clYellow));
    Leave(b);
    EXPECT_EQ(probe(), int64_t(clRed));
}

// Disabled with no disabled picture, the face is built from the up picture. The red ground becomes
// button face, the black pixel becomes button shadow, and the pixel one down and right of it
// becomes white, like an embossed highlight.
TEST_F(BmpButtonTest, GeneratedDisabledFaceIsEmbossedFromBlackPixels) {
    TPkBmpButton* b = Make(0);
    auto p = std::make_unique<TPicture>();
    QImage img(6, 6, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 0));
    img.setPixel(2, 2, qRgb(0, 0, 0));
    p->SetData(EncodePng(img));
    b->Bitmaps()->SetUp(p.get());
    b->SetEnabled(false);
    const QImage out = b->PaintToImage();
    // Drops the alpha byte so only RGB is compared.
    auto at = [&](int x, int y) { return out.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), ToQColor(clBtnFace).rgb() & 0xFFFFFF);
    EXPECT_EQ(at(2, 2), ToQColor(clBtnShadow).rgb() & 0xFFFFFF);
    EXPECT_EQ(at(3, 3), 0xFFFFFFu);
}

// The stay-down pattern is shared. It exists after a down bbSingle group button is painted, and it
// goes away when the last button is destroyed.
TEST_F(BmpButtonTest, StayDownPatternLivesWhileButtonsLive) {
    {
        TPkBmpButton* b = Make(1);
        b->SetButtonBorder(bbSingle);
        b->SetDown(true);
        // Painting a down button with a single border is what creates the pattern.
        b->PaintToImage();
        EXPECT_TRUE(TPkBmpButton::StayDownPatternExists());
    }
    // The pointers are cleared first. Deleting the form then destroys every button, and LiveCount
    // must fall to 0.
    buttons.clear();
    form.reset();
    EXPECT_EQ(TPkBmpButton::LiveCount(), 0);
    EXPECT_FALSE(TPkBmpButton::StayDownPatternExists());
}

// Assigning another button's up picture copies its data and resizes this button to match, 64
// pixels wide.
TEST_F(BmpButtonTest, CopyingBitmapsRepaintsAndResizes) {
    TPkBmpButton* a = Make(0);
    TPkBmpButton* b = Make(0);
    a->Bitmaps()->SetUp(LoadPanelPicture(QStringLiteral("select_up")).get());
    b->Bitmaps()->SetUp(a->Bitmaps()->Up());
    EXPECT_EQ(b->Width(), 64);
    EXPECT_EQ(b->Bitmaps()->Up()->Data(), a->Bitmaps()->Up()->Data());
}

}  // namespace
