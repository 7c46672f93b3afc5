// The gradient fill: what it paints (pixel probes), the shadow's share of the rectangle, picture
// placement, change notification, and its INI and clipboard storage.
#include "kits/styled/GdipFill.h"
#include "kits/styled/StyledKit.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/ImageCodecs.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills r on a white image and returns it; the fill's result rectangle goes to result when given,
// and opacity is passed for this call only. The graphics lives in an inner block so it is gone
// before the painter ends.
QImage Paint(TGDIPFill& fill, TGPRectF r, int w = 100, int h = 50, TGPRectF* result = nullptr, int opacity = 255) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    {
        TGPGraphics g(&p);
        const TGPRectF out = fill.Fill(&g, r, 255, opacity);
        if (result) *result = out;
    }
    p.end();
    return img;
}

QByteArray PngOf(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return EncodePng(img);
}

} // namespace

TEST(GdipFill, DefaultFillIsAVerticalGradientWithoutBorder) {
    TGDIPFill fill;
    const QImage img = Paint(fill, RectFOf(0, 0, 100, 50));
    const QColor top = img.pixelColor(50, 0), bottom = img.pixelColor(50, 49);
    // The gradient rectangle is the body grown by one pixel: the first row is just below 0xC0.
    EXPECT_NEAR(top.red(), 0xC0, 6);
    EXPECT_NEAR(bottom.red(), 0x80, 6);
    EXPECT_GT(top.red(), bottom.red());
    EXPECT_EQ(img.pixelColor(0, 25), img.pixelColor(50, 25)); // no border drawn
}

TEST(GdipFill, MissingColoursMakeSolidOrNothing) {
    TGDIPFill fill;
    // With no end colour the start colour fills solidly; with no start colour nothing is painted
    // and the white shows.
    fill.SetColorTo(clNone);
    fill.SetColor(clRed);
    QImage img = Paint(fill, RectFOf(0, 0, 100, 50));
    EXPECT_EQ(img.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(90, 45), QColor(Qt::red));
    fill.SetColor(clNone);
    img = Paint(fill, RectFOf(0, 0, 100, 50));
    EXPECT_EQ(img.pixelColor(50, 25), QColor(Qt::white));
}

TEST(GdipFill, MirrorHalvesMeetAtTheSeam) {
    TGDIPFill fill;
    fill.SetColor(clRed);
    fill.SetColorTo(clRed);
    fill.SetColorMirror(clBlue);
    fill.SetColorMirrorTo(clLime);
    // A vertical mirror splits the height in two: the upper half runs Color to ColorTo, both red,
    // and the lower half ColorMirror to ColorMirrorTo, blue to lime, so row 48 is near lime.
    fill.SetGradientMirrorType(gtVertical);
    const QImage img = Paint(fill, RectFOf(0, 0, 100, 50));
    EXPECT_EQ(img.pixelColor(50, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(50, 24), QColor(Qt::blue)); // first row of the lower half: the seam
    EXPECT_GT(img.pixelColor(50, 48).green(), 200);
    // Hatch bodies ignore the mirror.
    fill.SetGradientType(gtHatch);
    fill.SetColorTo(clWhite);
    const QImage hatch = Paint(fill, RectFOf(0, 0, 100, 50));
    EXPECT_NE(hatch.pixelColor(50, 48).green(), 255);
}

TEST(GdipFill, ShadowTakesItsShare) {
    struct Case {
        TShadowType type;
        TGPRectF expected;
    } cases[] = {{stRightBottom, RectFOf(0, 0, 96, 46)}, {stSurround, RectFOf(4, 4, 92, 42)}, {stBottom, RectFOf(0, 0, 100, 46)}};
    for (const Case& c : cases) {
        TGDIPFill fill;
        fill.SetShadowOffset(4);
        fill.SetShadowType(c.type);
        TGPRectF out;
        Paint(fill, RectFOf(0, 0, 100, 50), 100, 50, &out);
        EXPECT_FLOAT_EQ(out.X, c.expected.X) << c.type;
        EXPECT_FLOAT_EQ(out.Y, c.expected.Y) << c.type;
        EXPECT_FLOAT_EQ(out.Width, c.expected.Width) << c.type;
        EXPECT_FLOAT_EQ(out.Height, c.expected.Height) << c.type;
    }
}

TEST(GdipFill, OpacityArgumentOverridesForOneCall) {
    TGDIPFill fill;
    fill.SetColor(clBlack);
    fill.SetColorTo(clNone);
    EXPECT_EQ(Paint(fill, RectFOf(0, 0, 100, 50)).pixelColor(50, 25), QColor(Qt::black));
    // Black at opacity 128 over white: 255 × (1 − 128/255) ≈ 127 in each channel.
    const QColor half = Paint(fill, RectFOf(0, 0, 100, 50), 100, 50, nullptr, 128).pixelColor(50, 25);
    EXPECT_NEAR(half.red(), 127, 3);
    // The argument does not stick: the stored opacity stays 255.
    EXPECT_EQ(fill.Opacity(), 255);
}

TEST(GdipFill, PicturePlacement) {
    TSkGDIPPicture pic;
    pic.LoadFromStream(PngOf(20, 20, Qt::red));
    QImage img(110, 60, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        TGPGraphics g(&p);
        // A 20 × 20 picture centred in 101 × 51: (101 − 20) / 2 = 40.5 and (51 − 20) / 2 = 15.5
        // land on 40 and 15, so red covers columns 40 to 59 and rows 15 to 34.
        PlaceFillPicture(&g, false, pmStretch, &pic, ppCenterCenter, 20, 20, TRect(0, 0, 101, 51), 0, 0);
    }
    EXPECT_EQ(img.pixelColor(40, 15), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(59, 34), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(39, 15), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(60, 34), QColor(Qt::white));

    // pmNormal keeps a picture that fits and shrinks one that does not, keeping its ratio: 200 ×
    // 50 into a width of 100 scales by 0.5 to 100 × 25; a zero side gives an empty size.
    EXPECT_EQ(FitPictureSize(20, 10, 100, 50, pmNormal), QSizeF(20, 10));
    EXPECT_EQ(FitPictureSize(200, 50, 100, 50, pmNormal), QSizeF(100, 25));
    EXPECT_EQ(FitPictureSize(0, 10, 100, 50, pmStretch), QSizeF(0, 0));

    TGDIPFill fill;
    fill.Picture()->LoadFromStream(PngOf(6, 6, Qt::blue));
    fill.SetPicturePosition(ppCustom);
    fill.SetPictureLeft(70);
    fill.SetPictureTop(5);
    // The 6 × 6 picture lands at (70, 5) on the 100 × 50 image, outside the 30 × 30 fill
    // rectangle.
    const QImage custom = Paint(fill, RectFOf(0, 0, 30, 30));
    EXPECT_EQ(custom.pixelColor(72, 7), QColor(Qt::blue)); // surface coordinates, whatever the rectangle
}

TEST(GdipFill, ChangeNotificationRules) {
    TGDIPFill fill;
    int changes = 0;
    fill.OnChange = TNotifyEvent([&](QObject*) { ++changes; });
    // Setting the current value again fires nothing.
    fill.SetColor(fill.Color());
    EXPECT_EQ(changes, 0);
    fill.SetColor(clRed);
    EXPECT_EQ(changes, 1);
    // Changes between BeginUpdate and EndUpdate are not reported, not even once when EndUpdate
    // runs.
    fill.BeginUpdate();
    fill.SetColor(clBlue);
    fill.SetRounding(4);
    fill.EndUpdate();
    EXPECT_EQ(changes, 1);
    // Loading a picture counts as a change of the fill.
    fill.Picture()->LoadFromStream(PngOf(2, 2, Qt::red));
    EXPECT_EQ(changes, 2);
}

TEST(GdipFill, IniRoundTripKeepsPictureSizeAndPicture) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fill.ini"));
    TGDIPFill a;
    a.SetColor(clRed);
    a.SetColorMirror(TColorOf(0x123456));
    a.SetGradientType(gtHatch);
    a.SetPictureSize(psCustom);
    a.SetPictureWidth(33);
    a.Picture()->LoadFromStream(PngOf(3, 2, Qt::green));
    a.BackGroundPicture()->LoadFromStream(PngOf(1, 1, Qt::blue));
    a.SaveToFile(file, QStringLiteral("Fill"));

    TGDIPFill b;
    b.LoadFromFile(file, QStringLiteral("Fill"));
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.ColorMirror(), TColorOf(0x123456));
    EXPECT_EQ(b.GradientType(), gtHatch);
    EXPECT_EQ(b.PictureSize(), psCustom); // the choice and the picture's length no longer collide
    EXPECT_EQ(b.PictureWidth(), 33);
    EXPECT_EQ(b.Picture()->Data(), a.Picture()->Data());
    EXPECT_EQ(b.BackGroundPicture()->Data(), a.BackGroundPicture()->Data());

    // Hex is written in upper case and read in either case, two digits per byte.
    EXPECT_EQ(StreamToHex(QByteArray("\x0A\xFF\x00", 3)), QStringLiteral("0AFF00"));
    EXPECT_EQ(HexToStream(QStringLiteral("0aff00")), QByteArray("\x0A\xFF\x00", 3));
}

TEST(GdipFill, IniOfTheOldLayoutReadsTheLengthFromPictureSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.ini"));
    const QByteArray png = PngOf(2, 2, Qt::red);
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Fill"));
        ini.setValue(QStringLiteral("Color"), 255);
        ini.setValue(QStringLiteral("Picture"), StreamToHex(png));
        // The old layout stored the hex text's length under PictureSize; loading takes it as that
        // length, reads the picture and leaves the choice at psOriginal.
        ini.setValue(QStringLiteral("PictureSize"), StreamToHex(png).size()); // written last, as before
        ini.endGroup();
    }
    TGDIPFill fill;
    fill.LoadFromFile(file, QStringLiteral("Fill"));
    EXPECT_EQ(fill.Color(), clRed);
    EXPECT_EQ(fill.Picture()->Data(), png);
    EXPECT_EQ(fill.PictureSize(), psOriginal);
}

TEST(GdipFill, BadHexLeavesTheFillAsItWas) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.ini"));
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Fill"));
        ini.setValue(QStringLiteral("Color"), 255);
        ini.setValue(QStringLiteral("Rounding"), 9);
        // G is not a hex digit, so decoding the picture fails.
        ini.setValue(QStringLiteral("Picture"), QStringLiteral("0AFG"));
        ini.setValue(QStringLiteral("PictureDataSize"), 4);
        ini.endGroup();
    }
    TGDIPFill fill;
    int changes = 0;
    fill.OnChange = TNotifyEvent([&](QObject*) { ++changes; });
    try {
        fill.LoadFromFile(file, QStringLiteral("Fill"));
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "No Hex-Number");
    }
    // Colour and rounding differ from the file's 255 and 9, so no value from the file was applied,
    // and no OnChange fired.
    EXPECT_EQ(fill.Color(), TColorOf(0xC0C0C0));
    EXPECT_EQ(fill.Rounding(), 0);
    EXPECT_TRUE(fill.Picture()->Empty());
    EXPECT_EQ(changes, 0);
}

TEST(GdipFill, ClipboardRoundTripAndAssign) {
    RegisterStyledKit();
    TGDIPFill a;
    a.SetColor(clLime);
    a.SetRounding(7);
    a.SetGlow(gmRadial);
    a.SaveToClipBoard();
    TGDIPFill b;
    b.LoadFromClipBoard();
    EXPECT_EQ(b.Color(), clLime);
    EXPECT_EQ(b.Rounding(), 7);
    EXPECT_EQ(b.Glow(), gmRadial);
    // Saving to a null stream fails an assertion instead of writing nothing.
    EXPECT_THROW(SaveFillToStream(nullptr), EAssertionFailed);

    TGDIPFill c;
    c.Assign(&a);
    EXPECT_EQ(c.Rounding(), 7);
    TPersistent other;
    c.Assign(&other); // ignored
    EXPECT_EQ(c.Rounding(), 7);
}

TEST(GdipFill, DeclaredDefaultsMatchTheConstructor) {
    TGDIPFill fill;
    // Each mismatch between a declared default and the constructor's value would appear in the
    // list; an empty list means they all agree.
    EXPECT_EQ(CheckDeclaredDefaults(&fill), QStringList());
}
