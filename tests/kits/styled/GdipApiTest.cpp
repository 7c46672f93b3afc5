// The drawing layer: status keeping, the layer's own parameter checks, colours, matrices, text
// measuring, and what the brushes put on the pixels.
#include "kits/styled/GdipApi.h"
#include "platform/gui/ImageCodecs.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A canvas with a painter and a TGPGraphics on it; members are declared image, painter, g, so they
// are destroyed graphics first and image last, each before what it draws on.
struct Surface {
    explicit Surface(int w = 40, int h = 40, QColor background = Qt::white) : image(w, h, QImage::Format_ARGB32) {
        image.fill(background);
        painter = std::make_unique<QPainter>(&image);
        g = std::make_unique<TGPGraphics>(painter.get());
    }
    // Drops the graphics and ends the painter before reading, so nothing drawn is still held by
    // either; call it once per surface and read further pixels from image directly, as the tests
    // do.
    QColor At(int x, int y) {
        g.reset();
        painter->end();
        return image.pixelColor(x, y);
    }
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TGPGraphics> g;
};


} // namespace

TEST(GdipApi, FailureIsKeptUntilReadThenCleared) {
    Surface s;
    // Null path and pen are refused by the layer itself and recorded as the last status.
    EXPECT_EQ(s.g->DrawPath(nullptr, nullptr), InvalidParameter);
    TGPSolidBrush brush(0xFF000000u);
    EXPECT_EQ(s.g->FillRectangle(&brush, 0, 0, 1, 1), Ok); // a later success does not clear it
    EXPECT_EQ(s.g->GetLastStatus(), InvalidParameter);
    // GetLastStatus hands back the kept failure once and then resets it, so the second read sees
    // Ok.
    EXPECT_EQ(s.g->GetLastStatus(), Ok);
}

TEST(GdipApi, OwnParameterChecks) {
    TGPGraphicsPath path;
    path.AddRectangle(RectFOf(0, 0, 10, 10));
    TGPPathGradientBrush pg(&path);
    ARGB colours[64] = {0xFF00FF00u, 0xFF0000FFu};
    // The surround list may not be longer than the path's point count, so count + 1 is refused
    // while 2 is accepted.
    int tooMany = pg.GetPointCount() + 1;
    EXPECT_EQ(pg.SetSurroundColors(colours, &tooMany), InvalidParameter);
    int two = 2;
    EXPECT_EQ(pg.SetSurroundColors(colours, &two), Ok);
    int small = 1;
    // Two colours are stored but the buffer claims room for one: the call fails and leaves the
    // count at 1 instead of writing 2.
    EXPECT_EQ(pg.GetSurroundColors(colours, &small), InsufficientBuffer);
    EXPECT_EQ(small, 1);
    // Interpolation colours need a position array; null is refused.
    EXPECT_EQ(pg.SetInterpolationColors(colours, nullptr, 2), InvalidParameter);

    TGPLinearGradientBrush lg(RectFOf(0, 0, 10, 10), 0xFF000000u, 0xFFFFFFFFu, LinearGradientModeHorizontal);
    const float pos[2] = {0, 1};
    // A count of 0 is refused even with valid arrays.
    EXPECT_EQ(lg.SetInterpolationColors(colours, pos, 0), InvalidParameter);

    // A graphics built on a null painter has no surface: queries return -1 and set
    // InvalidParameter.
    TGPGraphics failed(static_cast<QPainter*>(nullptr));
    EXPECT_EQ(failed.GetSmoothingMode(), -1);
    EXPECT_EQ(failed.GetLastStatus(), InvalidParameter);

    TGPBrush plain;
    (void)plain;
    TGPGraphicsPath p2;
    TGPImage* none = nullptr;
    TGPGraphics onNothing(none); // a graphics on no image: null surface, Ok
    EXPECT_EQ(onNothing.GetLastStatus(), Ok);
    (void)p2;
}

TEST(GdipApi, ColourConversions) {
    EXPECT_EQ(ArgbFromColor(0, TColorOf(0x123456)) >> 24, 0u);
    EXPECT_EQ(ArgbFromColor(128, TColorOf(0x0000FF)), 0x80FF0000u); // framework red is 0x0000FF
    EXPECT_EQ(OpaqueArgb(clWindow), ArgbOf(255, 0xFF, 0xFF, 0xFF)); // system colour resolved first
    // A framework colour holds red in its low byte and ARGB holds it in bits 16 to 23, so the
    // expected value swaps the outer bytes of ColorToRGB and adds full alpha.
    EXPECT_EQ(OpaqueArgb(clBtnFace), 0xFF000000u | ((ColorToRGB(clBtnFace) & 0xFF) << 16) |
                                         (ColorToRGB(clBtnFace) & 0xFF00) | ((ColorToRGB(clBtnFace) >> 16) & 0xFF));
    EXPECT_EQ(ArgbRed(0x11223344u), 0x22);
    EXPECT_EQ(ArgbGreen(0x11223344u), 0x33);
    EXPECT_EQ(ArgbBlue(0x11223344u), 0x44);
}

TEST(GdipApi, RotateAtAndMatrixOrder) {
    TGPMatrix m;
    // Rotating 90° about (10, 10): (20, 10) lies 10 to the right of the centre and ends 10 below
    // it at (10, 20), since y grows downward.
    m.RotateAt(90, PointFOf(10, 10), MatrixOrderAppend);
    TGPPointF p = PointFOf(20, 10);
    m.TransformPoints(&p);
    EXPECT_NEAR(p.X, 10, 1e-4);
    EXPECT_NEAR(p.Y, 20, 1e-4);
    TGPMatrix t;
    t.Translate(5, 0);
    t.Scale(2, 2, MatrixOrderAppend); // translate, then scale
    TGPPointF q = PointFOf(1, 1);
    // (1, 1) translated gives (6, 1) and scaled by 2 gives (12, 2); with the scale prepended it
    // would be (7, 2).
    t.TransformPoints(&q);
    EXPECT_NEAR(q.X, 12, 1e-4);
    EXPECT_NEAR(q.Y, 2, 1e-4);
    t.Reset();
    EXPECT_TRUE(t.IsIdentity());
}

TEST(GdipApi, ImageFormatsAndFailedDecode) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    // The format is taken from the encoded bytes.
    TGPImage png(EncodePng(img));
    EXPECT_EQ(png.GetFormat(), ifPNG);
    EXPECT_EQ(png.GetWidth(), 4u);
    TGPImage bmp(EncodeBmp(img));
    EXPECT_EQ(bmp.GetFormat(), ifBMP);
    // Bytes no decoder accepts give an empty image with a failed status, not an exception.
    TGPImage junk(QByteArray("not a picture"));
    EXPECT_EQ(junk.GetWidth(), 0u);
    EXPECT_NE(junk.GetLastStatus(), Ok);
    Surface s;
    EXPECT_EQ(s.g->DrawImage(&junk, 0, 0), InvalidParameter); // draws nothing
}

TEST(GdipApi, MakeFontFallsBackForUnknownFamilies) {
    QFont unknown(QStringLiteral("No Such Font Family 42"));
    unknown.setPointSize(11);
    unknown.setBold(true);
    // The missing family falls back to Arial while the point size and the bold weight carry over.
    std::unique_ptr<TGPFont> f(TGPGraphics::MakeFont(unknown));
    EXPECT_DOUBLE_EQ(f->Font().pointSizeF(), 11.0);
    EXPECT_TRUE(f->Font().bold());
    EXPECT_EQ(f->Font().family(), QStringLiteral("Arial"));
}

// Family lookups are remembered, so a font added to or removed from the application later must
// still be seen: a copy of DejaVu Sans renamed to a family nobody has.
TEST(GdipApi, FontFamilyFollowsApplicationFonts) {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "DejaVu Sans is not installed";
    QByteArray font = file.readAll();
    const QString from = QStringLiteral("DejaVu Sans"), to = QStringLiteral("KovaZz Sans");  // same length
    // The name is replaced in its single-byte form and, below, as UTF-16 big-endian; both names
    // have equal length, so no byte after them moves.
    font.replace(from.toLatin1(), to.toLatin1());
    const auto utf16be = [](const QString& s) {
        QByteArray b;
        // High byte first, then low byte, for each character.
        for (QChar c : s) b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return b;
    };
    font.replace(utf16be(from), utf16be(to));

    EXPECT_EQ(TGPFontFamily(to).GetLastStatus(), FontFamilyNotFound);
    EXPECT_EQ(TGPFontFamily(to).GetLastStatus(), FontFamilyNotFound);  // asked again: remembered
    // Adding the font must drop the remembered miss, so the same name now resolves to the renamed
    // family.
    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(to));
    const TGPFontFamily added(to);
    EXPECT_EQ(added.GetLastStatus(), Ok);
    EXPECT_EQ(added.Name(), to);
    // Removing it brings the miss back, while the untouched original family still resolves.
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
    EXPECT_EQ(TGPFontFamily(to).GetLastStatus(), FontFamilyNotFound);
    EXPECT_EQ(TGPFontFamily(QStringLiteral("DejaVu Sans")).GetLastStatus(), Ok);
}

TEST(GdipApi, DrawTextMeasuresAndDraws) {
    Surface s(200, 60);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QRect r(QPoint(5, 5), QPoint(50, 40));
    // DT_CALCRECT fits the rectangle to the text and returns its height; QRect's bottom is
    // inclusive, hence bottom + 1 − top.
    const int h = s.g->DrawText(QStringLiteral("Level"), -1, r, font, Qt::black, DT_CALCRECT, clNone);
    EXPECT_EQ(h, r.bottom() + 1 - r.top());
    EXPECT_GT(r.width(), 10);
    QRect withSpace(QPoint(5, 5), QPoint(50, 40));
    s.g->DrawText(QStringLiteral("Level "), -1, withSpace, font, Qt::black, DT_CALCRECT, clNone);
    EXPECT_GT(withSpace.width(), r.width()); // a trailing space counts
    QRect unchanged(QPoint(5, 5), QPoint(50, 40));
    // Without the flag the rectangle stays as given, and the returned 36 equals its height, 40 − 5
    // + 1.
    const int h2 = s.g->DrawText(QStringLiteral("Level"), -1, unchanged, font, Qt::black, 0, clNone);
    EXPECT_EQ(unchanged, QRect(QPoint(5, 5), QPoint(50, 40)));
    EXPECT_EQ(h2, 36);
    EXPECT_GT(s.g->TextWidth(QStringLiteral("WWW"), font), s.g->TextWidth(QStringLiteral("i"), font));
}

TEST(GdipApi, LinearGradientAndHatchPixels) {
    Surface s(20, 20);
    // Black at the top to white at the bottom over 20 rows, so row 0 is near black and row 19 near
    // white.
    TGPLinearGradientBrush brush(RectFOf(0, 0, 20, 20), OpaqueArgb(clBlack), OpaqueArgb(clWhite), LinearGradientModeVertical);
    s.g->FillRectangle(&brush, RectFOf(0, 0, 20, 20));
    const QColor top = s.At(10, 0), bottom = s.image.pixelColor(10, 19);
    EXPECT_LT(top.red(), 20);
    EXPECT_GT(bottom.red(), 230);

    Surface h(16, 16);
    // Red horizontal lines over white: rows 0 and 8 fall on lines and row 1 lies between them.
    TGPHatchBrush hatch(HatchStyleHorizontal, OpaqueArgb(clRed), OpaqueArgb(clWhite));
    h.g->FillRectangle(&hatch, RectFOf(0, 0, 16, 16));
    EXPECT_EQ(h.At(3, 0), QColor(Qt::red));
    EXPECT_EQ(h.image.pixelColor(3, 1), QColor(Qt::white));
    EXPECT_EQ(h.image.pixelColor(3, 8), QColor(Qt::red));
}

TEST(GdipApi, PathGradientRunsFromSurroundToCentre) {
    Surface s(41, 41);
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(0, 0, 40, 40);
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterColor(OpaqueArgb(clBlack));
    ARGB white = OpaqueArgb(clWhite);
    int one = 1;
    brush.SetSurroundColors(&white, &one);
    s.g->FillPath(&brush, &ellipse);
    // The centre (20, 20) is black, (20, 2) just inside the rim is near white, and (20, 10),
    // halfway out along the radius of 20, is near mid-grey.
    const QColor centre = s.At(20, 20), edge = s.image.pixelColor(20, 2), half = s.image.pixelColor(20, 10);
    EXPECT_LT(centre.red(), 30);
    EXPECT_GT(edge.red(), 200);
    EXPECT_NEAR(half.red(), 128, 30);
    EXPECT_EQ(s.image.pixelColor(0, 0), QColor(Qt::white)); // outside the path: untouched
}

TEST(GdipApi, ColorKeyMakesTheKeyColourTransparent) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    img.setPixelColor(1, 1, Qt::blue);
    TGPBitmap bitmap(img);
    TGPImageAttributes attrs;
    // Low and high key are both magenta, so only that exact colour is dropped and the green
    // surface shows through, while the blue pixel is drawn.
    attrs.SetColorKey(0xFFFF00FFu, 0xFFFF00FFu);
    Surface s(4, 4, Qt::green);
    s.g->DrawImage(&bitmap, RectFOf(0, 0, 4, 4), 0, 0, 4, 4, UnitPixel, &attrs);
    EXPECT_EQ(s.At(0, 0), QColor(Qt::green));
    EXPECT_EQ(s.image.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(GdipApi, FillGradientShapeBorderWithoutBody) {
    // Both the radial and the no-gradient kind leave the body unpainted and draw only the
    // one-pixel border, whose left edge is column 2.
    for (TSkGradientType kind : {gtRadial, gtNone}) {
        Surface s(20, 20);
        GradientShapeParams p;
        p.Graphics = s.g.get();
        p.Rect = RectFOf(2, 2, 10, 10);
        p.Kind = kind;
        p.Color = clRed;
        p.ColorTo = clBlue;
        p.BorderColor = clBlack;
        p.BorderWidth = 1;
        FillGradientShape(p);
        EXPECT_EQ(s.At(7, 7), QColor(Qt::white)) << kind; // no body
        EXPECT_EQ(s.image.pixelColor(2, 7), QColor(Qt::black)) << kind; // the border
    }
}

TEST(GdipApi, ClipsStayInsideThePaintersOwnClip) {
    Surface s(20, 20);
    s.g.reset();
    s.painter->setClipRect(QRect(0, 0, 10, 20));
    s.g = std::make_unique<TGPGraphics>(s.painter.get());
    TGPSolidBrush red(OpaqueArgb(clRed));
    // The replaced clip still stays within the painter's columns 0 to 9, so red lands only on
    // columns 5 to 9.
    s.g->SetClip(RectFOf(5, 0, 15, 20), CombineModeReplace);
    s.g->FillRectangle(&red, RectFOf(0, 0, 20, 20));
    // ResetClip goes back to the painter's clip, not to the whole surface, so the blue band covers
    // only columns 0 to 9 of rows 10 to 19.
    s.g->ResetClip();
    TGPSolidBrush blue(OpaqueArgb(clBlue));
    s.g->FillRectangle(&blue, RectFOf(0, 10, 20, 10));
    EXPECT_EQ(s.At(2, 2), QColor(Qt::white));       // outside the surface's clip
    EXPECT_EQ(s.image.pixelColor(7, 2), QColor(Qt::red));
    EXPECT_EQ(s.image.pixelColor(15, 2), QColor(Qt::white)); // outside the painter's clip
    EXPECT_EQ(s.image.pixelColor(15, 15), QColor(Qt::white)); // still outside after ResetClip
    EXPECT_EQ(s.image.pixelColor(2, 15), QColor(Qt::blue));
}

TEST(GdipApi, ImageAttributesRemapAndMatrix) {
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(1, 0, Qt::blue);
    TGPImageAttributes attrs;
    const std::pair<ARGB, ARGB> map[1] = {{0xFFFF0000u, 0xFF00FF00u}};
    // Only pure red is listed, so red becomes green and blue passes through.
    attrs.SetRemapTable(1, map);
    QImage out = attrs.Apply(img);
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(Qt::blue));
    // Half opacity through the colour matrix, as translucent picture drawing does.
    float m[25] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 1};
    // The remap table is cleared so the colour matrix acts alone; its 5 × 5 rows scale alpha by
    // 0.5, giving 255 × 0.5 ≈ 128.
    attrs.ClearRemapTable();
    attrs.SetColorMatrix(m);
    EXPECT_NEAR(attrs.Apply(img).pixelColor(1, 0).alpha(), 128, 1);
    EXPECT_EQ(attrs.SetRemapTable(0, map), InvalidParameter);
}
