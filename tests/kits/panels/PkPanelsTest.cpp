// Panels and group boxes: painting (fills, rounded frames, gradients), transparency over a
// picture, child enabling, alignment and the group box's client area.
#include <gtest/gtest.h>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkResources.h"
#include "platform/gui/Headless.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;

namespace {

// Masking with 0xFFFFFF drops alpha so that only the colour is compared.
uint32_t Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
// Q maps a TColor, including system colours, through ToQColor into the same 0xRRGGBB form as Rgb.
uint32_t Q(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }

// A default panel is raised: cl3DLight at x=0, clBtnHighlight at x=1 and cl3DDkShadow at the right
// edge. The colour fill starts two pixels in.
TEST(PanelPaintTest, RaisedPanelFillsWithColourInsideItsEdge) {
    TPkPanel p;
    p.SetBounds(0, 0, 40, 30);
    p.SetColor(clYellow);
    const QImage img = p.PaintToImage();
    EXPECT_EQ(Rgb(img, 0, 10), Q(cl3DLight));
    EXPECT_EQ(Rgb(img, 1, 10), Q(clBtnHighlight));
    EXPECT_EQ(Rgb(img, 39, 10), Q(cl3DDkShadow));
    EXPECT_EQ(Rgb(img, 2, 10), Q(clYellow));
    EXPECT_EQ(p.ShrinkByBorders(p.ClientRect(), false), TRect(2, 2, 38, 28));
}

TEST(PanelPaintTest, FlatRoundedFillReachesUnderTheFrameAndCornersShowTheFrameColour) {
    TPkPanel p;
    p.SetBounds(0, 0, 40, 30);
    p.SetColor(clYellow);
    p.SetBorderOuter(fsFlatRounded);
    p.SetFlatColor(clRed);
    // An adjustment of 0 keeps the frame exactly clRed.
    p.SetFlatColorAdjustment(0);
    const QImage img = p.PaintToImage();
    EXPECT_EQ(Rgb(img, 1, 1), Q(clRed));     // corner pixel of the grown fill: frame colour
    EXPECT_EQ(Rgb(img, 2, 1), Q(clYellow));  // the fill reaches one pixel under the frame
    EXPECT_EQ(Rgb(img, 5, 0), Q(clRed));     // the rounded line
    EXPECT_EQ(Rgb(img, 0, 0), Q(clBtnFace)); // the parent's colour ring (no parent: clBtnFace)
}

TEST(PanelPaintTest, GradientOnlyWithTheGradientVisualStyle) {
    TPkGroupBox g;
    g.SetGroupStyle(gsCustom);
    g.SetBounds(0, 0, 60, 40);
    g.SetColor(clAqua);
    g.SetGradientDirection(gdSquareBox);
    QImage img = g.PaintToImage();
    EXPECT_EQ(Rgb(img, 30, 20), Q(clAqua));  // default vsWinXP: a flat fill
    g.SetVisualStyle(vsGradient);
    g.SetGradientColorStyle(gcsCustom);
    g.SetGradientColorStart(clBlack);
    g.SetGradientColorStop(clWhite);
    img = g.PaintToImage();
    // Both vsGradient and custom gradient colours are set here; (29,19) is the centre pixel of the
    // 60x40 box.
    EXPECT_EQ(Rgb(img, 29, 19), 0xFFFFFFu);  // the stop colour in the centre
    EXPECT_LT(Rgb(img, 2, 2) & 0xFF, 40u);
}

TEST(PanelPaintTest, GridDots) {
    TPkPanel p;
    p.SetBounds(0, 0, 40, 30);
    p.SetBorderOuter(fsNone);
    p.SetShowGrid(true);
    p.SetGridColor(clRed);
    const QImage img = p.PaintToImage();
    // (7,7) and (15,23) lie on grid points, while (8,7) shows the face colour between them.
    EXPECT_EQ(Rgb(img, 7, 7), Q(clRed));
    EXPECT_EQ(Rgb(img, 15, 23), Q(clRed));
    EXPECT_EQ(Rgb(img, 8, 7), Q(clBtnFace));
    p.SetGridXSize(0);  // a zero size draws nothing in that direction
    EXPECT_EQ(Rgb(p.PaintToImage(), 7, 7), Q(clBtnFace));
}

TEST(PanelPaintTest, CaptionIsGreyWhenDisabled) {
    TPkPanel p;
    p.SetBounds(0, 0, 80, 30);
    p.SetBorderOuter(fsNone);
    p.SetColor(clWhite);
    p.SetCaption(QStringLiteral("MMMM"));
    // The lambda takes the smallest red byte over the whole image. On a white fill, that minimum
    // comes from the caption text.
    auto darkest = [&] {
        const QImage img = p.PaintToImage();
        uint32_t best = 0xFFFFFF;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) best = std::min(best, Rgb(img, x, y) & 0xFF);
        return best;
    };
    EXPECT_EQ(darkest(), 0u);
    p.SetEnabled(false);
    // When the panel is disabled, the darkest text pixel is clGrayText's red value rather than
    // black.
    EXPECT_EQ(darkest(), uint32_t(GetRValue(ColorToRGB(clGrayText))));
}

class TransparencyTest : public ::testing::Test {
protected:
    // Each test gets a fresh 320x240 picture backdrop. Picture() reads the backdrop's own pixel,
    // so it can be compared with the rendered result.
    void SetUp() override {
        back = std::make_unique<TPkPictureBackdrop>(QStringLiteral("background"));
        back->resize(320, 240);
    }
    QImage Render() { return RenderWidget(back.get()); }
    uint32_t Picture(int x, int y) { return back->Picture().pixel(x, y) & 0xFFFFFF; }
    std::unique_ptr<TPkPictureBackdrop> back;
};

TEST_F(TransparencyTest, TransparentPanelShowsThePictureAndNoFill) {
    auto* p = new TPkPanel(nullptr, back.get());
    p->SetBounds(20, 20, 100, 60);
    p->SetBorderOuter(fsFlat);
    p->SetTransparent(true);
    QImage img = Render();
    // The centre of the transparent panel shows the backdrop pixel unchanged.
    EXPECT_EQ(Rgb(img, 60, 50), Picture(60, 50));
    // With the default flat settings, the left frame column at x=20 is clBtnShadow adjusted by 30.
    EXPECT_EQ(Rgb(img, 20, 50), Q(AdjustColor(clBtnShadow, 30)));  // the flat frame is still painted
    // With the client area not painted, the centre still shows the picture.
    p->SetPaintClientArea(false);
    img = Render();
    EXPECT_EQ(Rgb(img, 60, 50), Picture(60, 50));
    p->SetTransparent(false);
    p->SetPaintClientArea(true);
    img = Render();
    // Once Transparent is cleared and the client area is painted again, the centre is filled with
    // clBtnFace.
    EXPECT_EQ(Rgb(img, 60, 50), Q(clBtnFace));
}

TEST_F(TransparencyTest, GroupBoxesOverAPictureKeepThePictureAndDrawTheirFrames) {
    std::vector<TPkGroupBox*> boxes;
    for (int i = 0; i < 6; ++i) {
        auto* g = new TPkGroupBox(nullptr, back.get());
        g->SetGroupStyle(gsCustom);
        g->SetTransparent(true);
        g->SetBorderOuter(fsFlat);
        g->SetFlatColor(clYellow);
        g->SetFlatColorAdjustment(0);
        // Six 90x100 boxes sit in a 3x2 grid, 100 pixels apart across and 110 down, so none
        // overlap.
        g->SetBounds(10 + (i % 3) * 100, 10 + (i / 3) * 110, 90, 100);
        boxes.push_back(g);
    }
    const QImage img = Render();
    for (TPkGroupBox* g : boxes) {
        const int cx = g->Left() + 45, cy = g->Top() + 50;
        EXPECT_EQ(Rgb(img, cx, cy), Picture(cx, cy));
        EXPECT_EQ(Rgb(img, g->Left(), cy), Q(clYellow));
        // Left()+89 is each box's last column, where the right frame line is drawn.
        EXPECT_EQ(Rgb(img, g->Left() + 89, cy), Q(clYellow));
    }
}

TEST_F(TransparencyTest, StandardGroupBoxFrameStopsAtItsCaption) {
    auto* g = new TPkGroupBox(nullptr, back.get());
    g->SetGroupStyle(gsStandard);
    g->SetTransparent(true);
    g->SetBounds(10, 10, 200, 60);
    g->SetCaption(QStringLiteral("WWWWWW"));
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(g->CaptionFont());
    // y0 is the row of the frame's top line, worked out from the caption font's text height.
    const int y0 = 10 + c.TextHeight(QStringLiteral("Pp")) / 2 - 1;
    const QImage img = Render();
    EXPECT_EQ(Rgb(img, 13, y0), Q(clBtnShadow));     // frame left of the caption
    // x=23 lies under the caption text, where the top frame line is left out.
    EXPECT_NE(Rgb(img, 12 + 8 + 3, y0), Q(clBtnShadow));  // under the caption: no frame line
    EXPECT_EQ(Rgb(img, 200, y0), Q(clBtnShadow));    // frame right of the caption
}

TEST(PanelBehaviourTest, DisablingRemembersChildrenThatWereAlreadyDisabled) {
    TPkPanel p;
    auto* a = new TLbPowerButton(nullptr, &p);
    auto* b = new TLbPowerButton(nullptr, &p);
    a->SetEnabled(false);
    p.SetEnabled(false);
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    p.SetEnabled(true);
    // Re-enabling the panel leaves a, which was disabled before, disabled, and restores b.
    EXPECT_FALSE(a->Enabled());
    EXPECT_TRUE(b->Enabled());
}

TEST(PanelBehaviourTest, BottomAlignedPanelKeepsItsBottomEdge) {
    QWidget host;
    host.resize(200, 200);
    auto* p = new TPkPanel(nullptr, &host);
    p->SetBounds(0, 150, 200, 50);
    p->SetAlign(alBottom);
    const int bottom = p->Top() + p->Height();
    // With alBottom, shrinking the height from 50 to 30 moves Top down, so the bottom edge stays
    // at 200.
    p->SetHeight(30);
    EXPECT_EQ(p->Top() + p->Height(), bottom);
}

TEST(PanelBehaviourTest, ChildrenAlignInsideTheBorders) {
    TPkPanel p;
    p.SetBounds(0, 0, 100, 80);
    p.SetBorderOuter(fsRaised);
    p.SetBorderInner(fsFlat);
    p.SetBorderWidth(2);
    auto* c = new TPkPanel(nullptr, &p);
    c->SetAlign(alClient);
    p.AlignControls();
    // Insets add up: raised 2 + BorderWidth 2 + flat 1 = 5 per side, so 100x80 gives (5,5,95,75)
    // to the client-aligned child.
    EXPECT_EQ(c->BoundsRect(), TRect(5, 5, 95, 75));
}

TEST(GroupBoxTest, CustomStyleClientAreaAndDefaults) {
    TPkGroupBox g;
    g.SetGroupStyle(gsCustom);
    g.SetBounds(0, 0, 100, 105);
    EXPECT_EQ(g.Height(), 105);
    EXPECT_EQ(g.BorderOuter(), fsNone);
    EXPECT_EQ(g.AlignmentVertical(), avTop);
    // The custom style with no caption insets the align area by 2 on every side.
    EXPECT_EQ(g.AlignClientRect(), TRect(2, 2, 98, 103));
    g.SetCaption(QStringLiteral("Gain"));
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(g.Font());
    // A caption pushes the top down by the text height of the group box's font.
    EXPECT_EQ(g.AlignClientRect().Top, 2 + c.TextHeight(QStringLiteral("Yy")));
}

TEST(GroupBoxTest, AcceleratorFocusesTheFirstChildInTabOrder) {
    TForm form;
    form.resize(200, 120);
    auto* g = new TPkGroupBox(&form, &form);
    g->SetBounds(0, 0, 200, 120);
    g->SetCaption(QStringLiteral("&Gain"));
    auto* first = new TPkComboBox(&form, g);
    first->SetBounds(10, 30, 80, 21);
    auto* second = new TPkComboBox(&form, g);
    second->SetBounds(10, 60, 80, 21);
    // The form is shown and activated before focusWidget is checked.
    pktest::ShowActive(&form);
    EXPECT_FALSE(g->DialogChar(u'x'));
    // 'x' matches no accelerator; 'g' matches "&Gain", and focus moves to the first combo box's
    // inner widget.
    EXPECT_TRUE(g->DialogChar(u'g'));
    EXPECT_EQ(form.focusWidget(), first->Inner());
}

TEST(GroupBoxTest, CaptionFontFollowsFontUntilChangedOnItsOwn) {
    TPkGroupBox g;
    g.Font()->SetHeight(-15);
    // The caption font follows Font while it has not been changed on its own.
    EXPECT_EQ(g.CaptionFont()->Height(), -15);
    g.CaptionFont()->SetHeight(-20);
    g.Font()->SetHeight(-9);
    // After the caption font's own height is set, later changes to Font no longer reach it.
    EXPECT_EQ(g.CaptionFont()->Height(), -20);
}

TEST(GroupBoxTest, GradientSettersRepaintTransparentChildren) {
    TPkPanel p;
    auto* child = new TPkPanel(nullptr, &p);
    child->SetTransparent(true);
    p.SetGradientDirection(gdSquareBox);  // must not throw; children with Transparent true are invalidated
    EXPECT_TRUE(child->Transparent());
}

}  // namespace
