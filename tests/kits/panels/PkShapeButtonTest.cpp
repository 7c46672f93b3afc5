// The shape button: bevel images grown around the shape, hit testing on the shape only, the
// pressed image one pixel right and down, and streamed images kept on loading.
#include <gtest/gtest.h>

#include "kits/panels/PkShapeButton.h"
#include "tests/kits/panels/PkTestSupport.h"

using namespace PkCommon;
using namespace PkShapeEnums;
using namespace pktest;

namespace {

// kTeal fills the picture around the shape, kShape the block itself.
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kShape = qRgb(200, 40, 40);

// 20 x 12: teal everywhere except a 10 x 6 block at (5, 3).
std::unique_ptr<TPicture> ShapePicture() {
    QImage img(20, 12, QImage::Format_RGB32);
    img.fill(kTeal);
    for (int y = 3; y < 9; ++y)
        for (int x = 5; x < 15; ++x) img.setPixel(x, y, kShape);
    auto p = std::make_unique<TPicture>();
    p->SetData(EncodePng(img));
    return p;
}

// Px reads a picture's pixel without its alpha; Q brings a TColor to the same 24-bit form so the
// two compare.
uint32_t Px(const TPicture* p, int x, int y) { return p->Bitmap()->Image().pixel(x, y) & 0xFFFFFF; }
uint32_t Q(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }

// With no bevel and no border both generated images equal the source bitmap.
TEST(ShapeButtonTest, WithoutBevelTheImagesEqualTheBitmap) {
    TPkShapeButton b;
    b.SetBevelWidth(0);
    b.SetBorderStyle(bsNone);
    b.SetBitmap(ShapePicture().get());
    const QImage src = b.Bitmap()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(b.BitmapUp()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32), src);
    EXPECT_EQ(b.BitmapDown()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32), src);
    EXPECT_EQ(b.Width(), 24);  // AutoSize: the bitmap plus 4
    EXPECT_EQ(b.Height(), 16);
}

TEST(ShapeButtonTest, BevelWidthIsClampedToTwo) {
    TPkShapeButton b;
    b.SetBevelWidth(5);
    EXPECT_EQ(b.BevelWidth(), 2);
}

// The block covers x 5 to 14 and y 3 to 8, so with bevel width 1 the bevel ring lies at x 15 and
// 4, y 9 and 2, and the single border ring one pixel further out at x 16 and 3; x 18 is untouched
// background. The down image swaps highlight and shadow.
TEST(ShapeButtonTest, UpImageIsRaisedAndDownImageSunkenWithoutItsOuterLowerRightRing) {
    TPkShapeButton b;
    b.SetBevelWidth(1);
    b.SetBorderStyle(bsSingle);
    b.SetBorderColor(clBlack);
    b.SetBitmap(ShapePicture().get());
    const TPicture* up = b.BitmapUp();
    // Ring 1 (bevel): shadow right of and below the shape, highlight left of and above it.
    EXPECT_EQ(Px(up, 15, 5), Q(clBtnShadow));
    EXPECT_EQ(Px(up, 10, 9), Q(clBtnShadow));
    EXPECT_EQ(Px(up, 4, 5), Q(clBtnHighlight));
    EXPECT_EQ(Px(up, 10, 2), Q(clBtnHighlight));
    // Ring 2 (border) in the border colour on both sides.
    EXPECT_EQ(Px(up, 16, 5), 0u);
    EXPECT_EQ(Px(up, 3, 5), 0u);
    EXPECT_EQ(Px(up, 18, 5), kTeal & 0xFFFFFF);
    const TPicture* down = b.BitmapDown();
    EXPECT_EQ(Px(down, 15, 5), Q(clBtnHighlight));
    EXPECT_EQ(Px(down, 4, 5), Q(clBtnShadow));
    EXPECT_EQ(Px(down, 16, 5), kTeal & 0xFFFFFF);  // the last ring has no lower-right side
    EXPECT_EQ(Px(down, 3, 5), 0u);
}

TEST(ShapeButtonTest, ChangingABevelColourRebuildsTheImages) {
    TPkShapeButton b;
    b.SetBorderStyle(bsNone);
    b.SetBevelWidth(1);
    b.SetBitmap(ShapePicture().get());
    // Only the shadow colour changes, and the pixel right of the shape at (15, 5) follows it.
    b.SetBevelShadowColor(clRed);
    EXPECT_EQ(Px(b.BitmapUp(), 15, 5), Q(clRed));
}

// A shown, active 100 x 60 form hosts a button without border or bevel, so its images are the
// shape picture itself; clicks counts OnClick calls.
class ShapeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(100, 60);
        b = new TPkShapeButton(&form, &form);
        b->SetBorderStyle(bsNone);
        b->SetBevelWidth(0);
        b->SetBitmap(ShapePicture().get());
        b->SetOnClick(TNotifyEvent([this](QObject*) { ++clicks; }));
        ShowActive(&form);
    }
    TForm form;
    TPkShapeButton* b = nullptr;
    int clicks = 0;
};

// (8, 5) lies inside the block. State is 2 while pressed and 0 after the release, which fires one
// click.
TEST_F(ShapeInputTest, PressOnTheShapeClicks) {
    EXPECT_TRUE(b->PtInMask(8, 5));
    Press(b, 8, 5);
    EXPECT_EQ(b->State(), 2);
    Release(b, 8, 5);
    EXPECT_EQ(b->State(), 0);
    EXPECT_EQ(clicks, 1);
}

// (1, 1) is background: with PreciseClick on the press is ignored; with it off the whole button
// takes the press and the release clicks.
TEST_F(ShapeInputTest, PressOnATransparentPartDoesNothingUnlessPreciseClickIsOff) {
    EXPECT_FALSE(b->PtInMask(1, 1));
    Press(b, 1, 1);
    EXPECT_EQ(b->State(), 0);
    Release(b, 1, 1);
    EXPECT_EQ(clicks, 0);
    b->SetPreciseClick(false);
    Press(b, 1, 1);
    EXPECT_EQ(b->State(), 2);
    Release(b, 1, 1);
    EXPECT_EQ(clicks, 1);
}

// While held, moving off the shape shows the up state and moving back shows it pressed; releasing
// off the shape gives no click.
TEST_F(ShapeInputTest, LeavingTheShapeWhilePressedShowsItUp) {
    Press(b, 8, 5);
    Move(b, 1, 1);
    EXPECT_EQ(b->State(), 0);
    Move(b, 8, 5);
    EXPECT_EQ(b->State(), 2);
    Move(b, 1, 1);
    Release(b, 1, 1);
    EXPECT_EQ(clicks, 0);
}

// The up paint puts the shape's top-left pixel at (5, 3) with transparent background beside it;
// pressed, (5, 3) turns transparent and the shape starts at (6, 4).
TEST_F(ShapeInputTest, DownImageAndCaptionMoveOnePixel) {
    b->SetFont(b->Font());
    QImage up = b->PaintToImage();
    EXPECT_EQ(up.pixel(5, 3) & 0xFFFFFF, kShape & 0xFFFFFF);
    EXPECT_EQ(qAlpha(up.pixel(4, 3)), 0);  // transparent around the shape
    Press(b, 8, 5);
    QImage down = b->PaintToImage();
    EXPECT_EQ(qAlpha(down.pixel(5, 3)), 0);
    EXPECT_EQ(down.pixel(6, 4) & 0xFFFFFF, kShape & 0xFFFFFF);
    Release(b, 8, 5);
}

TEST_F(ShapeInputTest, DisabledButtonPaintsNormally) {
    const QImage before = b->PaintToImage();
    b->SetEnabled(false);
    EXPECT_EQ(b->PaintToImage(), before);
}

// While loading, setting Bitmap must not overwrite the BitmapUp streamed after it. After Loaded
// the custom up image, filled everywhere, is kept and used for hit testing, so (0, 0) is a hit.
TEST(ShapeButtonTest, LoadingKeepsStreamedImages) {
    TPkShapeButton b;
    b.SetState(TComponentState::csLoading, true);
    b.SetBitmap(ShapePicture().get());
    QImage custom(20, 12, QImage::Format_RGB32);
    custom.fill(qRgb(1, 2, 3));
    auto pic = std::make_unique<TPicture>();
    pic->SetData(EncodePng(custom));
    b.SetBitmapUp(pic.get());
    b.SetState(TComponentState::csLoading, false);
    b.Loaded();
    EXPECT_EQ(Px(b.BitmapUp(), 0, 0), qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_TRUE(b.PtInMask(0, 0));  // hit where the streamed up image shows
    b.SetBevelShadowColor(clRed);    // a later change rebuilds both images
    EXPECT_EQ(Px(b.BitmapUp(), 0, 0), kTeal & 0xFFFFFF);
}

// Setting both caption coordinates switches the position to cpXY.
TEST(ShapeButtonTest, CaptionXYSwitchesThePosition) {
    TPkShapeButton b;
    b.SetCaptionXY(12, 4);
    EXPECT_EQ(b.CaptionPosition(), cpXY);
    EXPECT_EQ(b.CaptionX(), 12);
}

// A 5 x 5 background picture with one shape pixel at (2, 2) and zero offsets: index 0 marks ring
// pixels, here to the right of and below-right of the shape pixel, while index 1 covers everything
// else.
TEST(ShapeMaskTest, RingMaskMarksTransparentPixelsNextToTheShape) {
    QImage shape(5, 5, QImage::Format_RGB32);
    shape.fill(kTeal);
    shape.setPixel(2, 2, kShape);
    const QImage m = CreateBevelRingMask(shape, shape, BevelOffsets(0, 0), FromQColor(QColor(kTeal)));
    EXPECT_EQ(m.pixelIndex(3, 2), 0);  // right of the shape pixel: marked
    EXPECT_EQ(m.pixelIndex(1, 2), 1);  // left: another side
    EXPECT_EQ(m.pixelIndex(2, 2), 1);  // the shape pixel itself is never marked
    EXPECT_EQ(m.pixelIndex(3, 3), 0);
}

}  // namespace
