// Picture holders: streamed bytes, sizes, events, colour-keyed bitmaps, file-header sizing, and
// that a picture is decoded once for many paints.
#include "kits/styled/GdipPicture.h"
#include "kits/styled/SkOfficeImage.h"
#include "platform/gui/ImageCodecs.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage Solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A bitmap whose bottom-left pixel (the key) is magenta, with a blue dot.
QByteArray KeyedBmp() {
    QImage img = Solid(8, 8, QColor(255, 0, 255));
    img.setPixelColor(3, 3, Qt::blue);
    img.setPixelColor(7, 0, Qt::white);
    return EncodeBmp(img);
}

QImage DrawInto(TSkGDIPPicture& pic, const QRect& rect, bool floatForm, QSize size = QSize(20, 20)) {
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::green);
    QPainter p(&out);
    {
        TGPGraphics g(&p);
        if (floatForm) pic.GDIPDraw(&g, RectFOf(rect.x(), rect.y(), rect.width(), rect.height()));
        else pic.GDIPDraw(&g, FromQRect(rect));
    }
    p.end();
    return out;
}

} // namespace

// Bytes set through the Data property are kept without being measured: Width stays 0 until
// GetImageSizes reads the 16x29 size from the BMP header.
TEST(GdipPicture, StreamedDataReportsItsSizeOnlyAfterMeasuring) {
    TGDIPPicture pic;
    pic.setProperty("Data", EncodeBmp(Solid(16, 29, Qt::gray)));
    EXPECT_FALSE(pic.Empty());
    EXPECT_EQ(pic.Width(), 0);
    EXPECT_TRUE(pic.GetImageSizes());
    EXPECT_EQ(pic.Width(), 16);
    EXPECT_EQ(pic.Height(), 29);
    EXPECT_EQ(pic.property("Data").toByteArray(), pic.Data()); // the file, byte for byte
    EXPECT_TRUE(pic.Data().startsWith("BM"));
}

// The two holders treat an empty stream differently. TGDIPPicture is no longer Empty but decodes
// to a null image. TSkGDIPPicture stays Empty and fires no OnChange.
TEST(GdipPicture, EmptyStreamsDifferBetweenTheHolders) {
    TGDIPPicture plain;
    plain.LoadFromStream(QByteArray());
    EXPECT_FALSE(plain.Empty());
    EXPECT_TRUE(plain.Decoded().isNull()); // draws nothing
    TSkGDIPPicture sk;
    int changes = 0;
    sk.OnChange = TNotifyEvent([&](QObject*) { ++changes; });
    sk.LoadFromStream(QByteArray());
    EXPECT_TRUE(sk.Empty());
    EXPECT_EQ(changes, 0);
}

// Assign(nullptr) fires OnChange first and OnClear second, then leaves the picture Empty.
TEST(GdipPicture, AssignNilFiresChangeThenClear) {
    TGDIPPicture pic;
    pic.LoadFromStream(EncodePng(Solid(2, 2, Qt::red)));
    QStringList order;
    pic.OnChange = TNotifyEvent([&](QObject*) { order << "change"; });
    pic.SetOnClear(TNotifyEvent([&](QObject*) { order << "clear"; }));
    pic.Assign(nullptr);
    EXPECT_EQ(order, (QStringList{"change", "clear"}));
    EXPECT_TRUE(pic.Empty());
}

// Assigning a TBitmap stores a BMP file whose 7x5 size is known at once, with no GetImageSizes
// call. Assigning one picture to another copies the bytes exactly.
TEST(GdipPicture, AssignFromABitmapStoresABmpFile) {
    TBitmap bitmap(7, 5);
    TGDIPPicture pic;
    pic.Assign(&bitmap);
    EXPECT_TRUE(pic.Data().startsWith("BM"));
    EXPECT_EQ(pic.Width(), 7);
    EXPECT_EQ(pic.Height(), 5);
    TGDIPPicture copy;
    copy.Assign(&pic);
    EXPECT_EQ(copy.Data(), pic.Data());
}

TEST(GdipPicture, ColourKeyedBitmapDrawing) {
    TSkGDIPPicture pic;
    pic.LoadFromStream(KeyedBmp());
    pic.SetTransparent(true);
    // tmAuto: the bottom-left pixel's colour (magenta) is invisible.
    QImage out = DrawInto(pic, QRect(2, 2, 8, 8), false);
    EXPECT_EQ(out.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(9, 2), QColor(Qt::white));
    // tmFixed with white: white vanishes, magenta shows.
    pic.SetTransparentMode(tmFixed);
    pic.SetTransparentColor(clWhite);
    out = DrawInto(pic, QRect(2, 2, 8, 8), false);
    EXPECT_EQ(out.pixelColor(9, 2), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(2, 2), QColor(255, 0, 255));
    // The integer form keeps the picture's own size in a larger rectangle; the float form stretches.
    pic.SetTransparentMode(tmAuto);
    // Drawn by the integer form into a 16x16 rectangle, the picture keeps its 8x8 size. Output
    // (7,7) is then picture (7,7), which is magenta and keyed out, so it shows green. The float
    // form scales by 2, so output (7,7) maps to picture (3,3) and shows blue.
    out = DrawInto(pic, QRect(0, 0, 16, 16), false);
    EXPECT_EQ(out.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(7, 7), QColor(Qt::green));
    out = DrawInto(pic, QRect(0, 0, 16, 16), true);
    EXPECT_EQ(out.pixelColor(7, 7), QColor(Qt::blue));
}

TEST(GdipPicture, FileHeaderSizingAndUrls) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodePng(Solid(300, 200, Qt::red)));
    f.close();
    TSkGDIPPicture pic;
    QStringList events;
    pic.SetOnClear(TNotifyEvent([&](QObject*) { events << "clear"; }));
    pic.OnChange = TNotifyEvent([&](QObject*) { events << "change"; });
    pic.LoadFromURL(QStringLiteral("file://") + png);
    EXPECT_EQ(pic.Width(), 300);
    EXPECT_EQ(pic.Height(), 200);
    EXPECT_EQ(events, (QStringList{"clear", "change"}));
    // With a .TIF name the test expects Width 0, even though a 300x200 PNG is loaded.
    pic.GetImageSizesFromFileName(QStringLiteral("PHOTO.TIF"));
    EXPECT_EQ(pic.Width(), 0);

    TGDIPPicture other;
    other.LoadFromURL(QStringLiteral("http://example.invalid/x.png"));
    EXPECT_TRUE(other.Empty());
    other.LoadFromFile(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(other.Empty());
}

// QImage::cacheKey identifies the decoded pixels. The key is the same after five DrawImage calls,
// so drawing does not decode again. Loading new bytes produces a different key.
TEST(GdipPicture, DecodedOnceForManyDraws) {
    TGDIPPicture pic;
    pic.LoadFromStream(EncodePng(Solid(16, 29, Qt::gray)));
    const qint64 key = pic.Decoded().cacheKey();
    QImage out(40, 40, QImage::Format_ARGB32);
    QPainter p(&out);
    // g is declared after p, so it is destroyed before the painter when the test ends.
    TGPGraphics g(&p);
    for (int i = 0; i < 5; ++i) pic.DrawImage(&g, 0, 0);
    EXPECT_EQ(pic.Decoded().cacheKey(), key);
    pic.LoadFromStream(EncodePng(Solid(3, 3, Qt::gray)));
    EXPECT_NE(pic.Decoded().cacheKey(), key); // new bytes, new decode
}
