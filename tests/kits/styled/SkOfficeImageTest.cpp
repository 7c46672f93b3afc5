// The image control's placement, the hint info, the picture container (copying items, lookup by
// name) and the fixed version texts.
#include "kits/styled/SkOfficeImage.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/ImageCodecs.h"

#include <gtest/gtest.h>

namespace {
QByteArray Png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    return EncodePng(img);
}
} // namespace

TEST(SkOfficeImage, PicturePlacement) {
    TSkOfficeImage im;
    EXPECT_EQ(im.Width(), 128);
    EXPECT_EQ(im.Height(), 128);
    im.Picture()->ReadData(Png(200, 100)); // streamed: sizes unknown until measured
    EXPECT_EQ(im.Picture()->Width(), 0);
    EXPECT_EQ(im.PictureRect(), Bounds(-36, 14, 200, 100));
    im.SetCenter(false);
    EXPECT_EQ(im.PictureRect(), Bounds(0, 0, 200, 100));
    im.SetStretch(true);
    EXPECT_EQ(im.PictureRect(), TRect(0, 0, 128, 128));
    im.SetVersion(QStringLiteral("2.0.0.0"));
    EXPECT_EQ(im.Version(), QStringLiteral("1.1.0.0"));
    TSkOfficeImage fresh;
    EXPECT_EQ(CheckDeclaredDefaults(&fresh), QStringList());
}

TEST(SkOfficeImage, HintInfoEmptiness) {
    TSkHintInfo hint;
    EXPECT_TRUE(hint.IsEmpty());
    hint.SetNotes({QStringLiteral("note")});
    EXPECT_FALSE(hint.IsEmpty());
    hint.SetNotes({});
    hint.SetTitle(QString());
    EXPECT_TRUE(hint.IsEmpty());
}

TEST(SkOfficeImage, ContainerCopiesItemsAndFindsByName) {
    TGDIPPictureContainer container;
    EXPECT_EQ(container.Version(), QStringLiteral("1.0.0.0"));
    auto* mine = new TPictureCollection();
    TPictureItem* a = mine->Add();
    a->SetName(QStringLiteral("Logo"));
    a->Picture()->LoadFromStream(Png(3, 3));
    TPictureItem* b = mine->Add();
    b->SetName(QStringLiteral("logo"));
    b->Picture()->LoadFromStream(Png(5, 5));
    container.SetItems(mine);
    delete mine; // the caller keeps (and frees) its collection; the container holds copies
    ASSERT_EQ(container.Items()->Count(), 2);
    TSkGDIPPicture* found = container.FindPicture(QStringLiteral("LOGO"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Width(), 3); // the first in collection order
    EXPECT_EQ(container.FindPicture(QStringLiteral("none")), nullptr);
}
