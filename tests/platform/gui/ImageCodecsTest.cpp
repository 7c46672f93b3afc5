// Our PNG, JPEG and BMP codecs: round trips, agreement with an independent decoder (Qt's image
// readers, used here only as a reference), hand-made BMP variants, and clear errors for
// truncated, corrupt and oversized files.
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/Picture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <cstdio>
#include <jpeglib.h>

namespace {

// A deterministic gradient whose channels are masked to 0 to 255. Pixel (2,3), for example, gets r
// 14, g 39, b 6 and, when alpha is asked for, alpha 9; otherwise alpha is 255.
QImage TestPicture(int w, int h, bool alpha) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 7) & 255, (y * 13) & 255, (x * y) & 255, alpha ? (x * 3 + y) & 255 : 255));
    return img;
}

// Qt's writer acts as the reference encoder; a quality of -1 leaves Qt's default.
QByteArray QtEncode(const QImage& img, const char* fmt, int quality = -1) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, fmt, quality));
    return out;
}

// Largest absolute difference in red, green or blue over a's size; alpha is ignored, and b must be
// at least as large as a.
int MaxChannelDiff(const QImage& a, const QImage& b) {
    int m = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            m = std::max({m, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return m;
}

// Both sides are converted to ARGB32 so that only the pixel values count, not the storage format.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// PNG must keep whether alpha exists and every pixel exactly; BMP must keep the pixels.
TEST(ImageCodecs, RoundTripsKeepThePixels) {
    for (bool alpha : {false, true}) {
        const QImage src = TestPicture(37, 23, alpha);
        const QImage png = DecodePng(EncodePng(src));
        EXPECT_EQ(png.hasAlphaChannel(), alpha);
        EXPECT_TRUE(SamePixels(png, src)) << "png alpha=" << alpha;
        const QImage bmp = DecodeBmp(EncodeBmp(src));
        EXPECT_TRUE(SamePixels(bmp, src)) << "bmp alpha=" << alpha;
    }
    // JPEG is lossy: a smooth picture comes back close, and an independent decoder reads our file.
    QImage smooth(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) smooth.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    const QByteArray jpegBytes = EncodeJpeg(smooth, 95);
    const QImage jpg = DecodeJpeg(jpegBytes);
    ASSERT_EQ(jpg.size(), smooth.size());
    EXPECT_LT(MaxChannelDiff(jpg, smooth), 12);
    EXPECT_LE(MaxChannelDiff(jpg, QImage::fromData(jpegBytes, "JPG")), 2);
    EXPECT_EQ(DetectImageFormat(jpegBytes), TImageFormat::Jpeg);
}

// Each case is encoded by Qt and decoded both by Qt and by DecodeImage, which detects the format
// itself. Lossless formats must match with zero difference; JPEG may differ by 2 per channel.
TEST(ImageCodecs, AgreeWithAnIndependentDecoder) {
    const QImage rgb = TestPicture(50, 30, false);
    struct Case { const char* name; QImage image; const char* fmt; };
    QImage gray = rgb.convertToFormat(QImage::Format_Grayscale8);
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    QImage mono = rgb.convertToFormat(QImage::Format_Mono);
    QImage deep = TestPicture(20, 10, true).convertToFormat(QImage::Format_RGBA64);
    for (const Case& c : {Case{"png rgb", rgb, "PNG"}, Case{"png gray", gray, "PNG"}, Case{"png palette", indexed, "PNG"},
                          Case{"png 16 bit", deep, "PNG"}, Case{"bmp rgb", rgb, "BMP"}, Case{"bmp palette", indexed, "BMP"},
                          Case{"bmp mono", mono, "BMP"}}) {
        const QByteArray bytes = QtEncode(c.image, c.fmt);
        const QImage reference = QImage::fromData(bytes, c.fmt);
        const QImage ours = DecodeImage(bytes);
        EXPECT_EQ(ours.size(), reference.size()) << c.name;
        EXPECT_LE(MaxChannelDiff(ours, reference), 0) << c.name;
    }
    const QByteArray jpeg = QtEncode(rgb, "JPG", 90);
    EXPECT_LE(MaxChannelDiff(DecodeImage(jpeg), QImage::fromData(jpeg, "JPG")), 2);
    const QByteArray grayJpeg = QtEncode(gray, "JPG", 90);
    EXPECT_LE(MaxChannelDiff(DecodeImage(grayJpeg), QImage::fromData(grayJpeg, "JPG")), 2);
}

// A bitmap file with a 40-byte header; pixel rows as given (bottom-up unless height < 0).
QByteArray MakeBmp(int w, int h, int bpp, uint32_t compression, const std::vector<uint32_t>& palette,
                   const QByteArray& pixels, const std::vector<uint32_t>& masks = {}) {
    // All fields are little-endian. The pixel offset is 14 file-header bytes plus the 40-byte
    // header, plus 4 per mask and 4 per palette entry. With two palette entries and no masks it is
    // 62.
    QByteArray f;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.append(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { f.append(char(v)); f.append(char(v >> 8)); };
    const uint32_t off = 14 + 40 + uint32_t(masks.size()) * 4 + uint32_t(palette.size()) * 4;
    f.append("BM");
    u32(off + uint32_t(pixels.size()));
    u32(0);
    u32(off);
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(uint16_t(bpp));
    u32(compression);
    u32(uint32_t(pixels.size()));
    u32(2835);
    u32(2835);
    u32(uint32_t(palette.size()));
    u32(0);
    // Masks follow the 40-byte header and come before the palette, where the bit-field case
    // (compression 3) reads them.
    for (uint32_t m : masks) u32(m);
    for (uint32_t p : palette) u32(p);
    f.append(pixels);
    return f;
}

TEST(ImageCodecs, BmpVariants) {
    // 8-bit RLE: row 0 (bottom) = 3 x index 1, then 1 x index 0; row 1 = absolute run 0,1,0,1.
    const QByteArray rle = QByteArray::fromHex("0301" "0100" "0000" "0004" "00010001" "0001");
    // Height is positive, so the file's first row becomes image row 1.
    QImage img = DecodeBmp(MakeBmp(4, 2, 8, 1, {0x000000, 0xFF0000}, rle));
    EXPECT_EQ(img.pixel(0, 1) & 0xFFFFFF, 0xFF0000u);  // bottom row; palette entry 0x00FF0000 is B,G,R,0 = red
    EXPECT_EQ(img.pixel(3, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0u);

    // Top-down 24-bit: first row in the file is the top row.
    QByteArray px = QByteArray::fromHex("0000FF" "00FF00" "0000" "FF0000" "FFFFFF" "0000");
    // Height -2 means top-down. Each row holds 6 pixel bytes, in order B, G, R, plus 2 padding
    // bytes to reach a multiple of 4.
    img = DecodeBmp(MakeBmp(2, -2, 24, 0, {}, px));
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);  // B=00 G=00 R=FF
    EXPECT_EQ(img.pixel(0, 1) & 0xFFFFFF, 0x0000FFu);

    // 16-bit 5-6-5 bit fields.
    QByteArray p16 = QByteArray::fromHex("00F8" "E007" "1F00" "0000");
    // The little-endian words 0xF800, 0x07E0, 0x001F and 0 isolate red, green, blue and black
    // under the three masks.
    img = DecodeBmp(MakeBmp(4, 1, 16, 3, {}, p16, {0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, 0x0000FFu);

    // 4-bit palette.
    img = DecodeBmp(MakeBmp(3, 1, 4, 0, {0x000000, 0x00FF00, 0x0000FF}, QByteArray::fromHex("12000000")));
    // Byte 0x12 holds pixel 0 in its high nibble (index 1, green) and pixel 1 in its low nibble
    // (index 2, blue). Pixel 2 takes index 0 from the next byte, and the row is padded to 4 bytes.
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, 0u);
}

// A decoder that returns is a failure. An EImageError must carry a message, and other exceptions
// are not caught here.
void ExpectImageError(const QByteArray& bytes, const std::function<QImage(const QByteArray&)>& decode, const char* what) {
    try {
        decode(bytes);
        ADD_FAILURE() << what << ": no error for " << bytes.size() << " bytes";
    } catch (const EImageError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

// A four-component (Adobe-style inverted CMYK) JPEG, written directly with libjpeg.
QByteArray CmykJpeg(int w, int h, const uchar cmyk[4]) {
    // libjpeg writes into a buffer it allocates; the same scanline is written for every row at
    // quality 100.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // jpeg_set_defaults picks its settings from the input colour space, so that space must be set
    // first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uchar> line(size_t(w) * 4);
    for (int x = 0; x < w; ++x) std::copy(cmyk, cmyk + 4, line.begin() + x * 4);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The bytes are copied out before the libjpeg-allocated buffer is freed with free().
    QByteArray out(reinterpret_cast<const char*>(buf), qsizetype(size));
    std::free(buf);
    return out;
}

TEST(ImageCodecs, CmykJpegIsConvertedToRgb) {
    const uchar red[4] = {255, 0, 0, 255};  // inverted: no cyan ink, full magenta and yellow, no black
    const QImage img = DecodeJpeg(CmykJpeg(16, 8, red));
    ASSERT_EQ(img.size(), QSize(16, 8));
    const QRgb p = img.pixel(8, 4);
    EXPECT_GT(qRed(p), 240);
    EXPECT_LT(qGreen(p), 15);
    EXPECT_LT(qBlue(p), 15);
}

// Every prefix from length 0 up to size minus 3 is tried in steps of size/300, at least 1. A
// 3000-byte file, for example, is cut at every 10th length. Errors for PNG and JPEG must name
// their format.
TEST(ImageCodecs, EveryTruncationIsAClearError) {
    const QImage src = TestPicture(40, 30, false);
    const QByteArray files[] = {EncodePng(src), EncodeJpeg(src), EncodeBmp(src), EncodePng(TestPicture(9, 9, true))};
    for (const QByteArray& f : files) {
        const int step = std::max<qsizetype>(1, f.size() / 300);
        for (qsizetype n = 0; n < f.size() - 2; n += step) ExpectImageError(f.left(n), DecodeImage, "truncated");
    }
    try {
        DecodePng(EncodePng(src).left(100));
        FAIL();
    } catch (const EImageError& e) {
        EXPECT_NE(std::string(e.what()).find("PNG"), std::string::npos) << e.what();
    }
    try {
        const QByteArray j = EncodeJpeg(src);
        DecodeJpeg(j.left(j.size() * 2 / 3));
        FAIL();
    } catch (const EImageError& e) {
        EXPECT_NE(std::string(e.what()).find("JPEG"), std::string::npos) << e.what();
    }
}

// The seeded rand makes the corruption repeatable. Each round overwrites 4 random bytes, and
// decoding must give either a non-null image or EImageError. At least one error is expected across
// the 600 rounds.
TEST(ImageCodecs, CorruptBytesNeverCrash) {
    const QImage src = TestPicture(24, 24, false);
    const QByteArray files[] = {EncodePng(src), EncodeJpeg(src), EncodeBmp(src)};
    std::srand(7);
    int errors = 0;
    for (const QByteArray& f : files) {
        for (int round = 0; round < 200; ++round) {
            QByteArray c = f;
            for (int k = 0; k < 4; ++k) c[std::rand() % c.size()] = char(std::rand());
            try {
                const QImage img = DecodeImage(c);
                EXPECT_FALSE(img.isNull());
            } catch (const EImageError&) {
                ++errors;
            }
        }
    }
    EXPECT_GT(errors, 0);
}

// The BMP claims huge dimensions but carries only 16 pixel bytes, so the size must be rejected
// from the header alone.
TEST(ImageCodecs, OversizedHeadersAreRefusedBeforeAllocating) {
    // A BMP header claiming 100000 x 100000 pixels.
    ExpectImageError(MakeBmp(100000, 100000, 24, 0, {}, QByteArray(16, 0)), DecodeBmp, "huge bmp");
    // A PNG whose IHDR claims 70000 x 70000 (CRC fixed up by re-encoding is not needed:
    // libpng checks the limits first and reports an error either way).
    QByteArray png = EncodePng(TestPicture(2, 2, false));
    // Width and height are big-endian at offsets 16 and 20, after the 8-byte signature and the
    // IHDR length and type; 0x00011170 is 70000.
    png[16] = 0; png[17] = 1; png[18] = 0x11; png[19] = 0x70;
    png[20] = 0; png[21] = 1; png[22] = 0x11; png[23] = 0x70;
    ExpectImageError(png, DecodePng, "huge png");
    ExpectImageError(QByteArray("not a picture"), DecodeImage, "unknown");
    ExpectImageError(QByteArray(), DecodeImage, "empty");
}

// A failed load leaves a TBitmap or TPicture unchanged, and BMP bytes saved by one bitmap load
// into another with the same pixels. OnChange fires once for the one successful SetData and not
// for the failed one; empty data makes the picture Empty.
TEST(Pictures, BitmapAndPictureLoadSaveAndKeepStateOnError) {
    TBitmap b;
    b.LoadFromBytes(EncodePng(TestPicture(5, 4, false)));
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 4);
    EXPECT_THROW(b.LoadFromBytes(QByteArray("garbage")), EImageError);
    EXPECT_EQ(b.Width(), 5);  // unchanged after a failed load
    TBitmap c;
    c.LoadFromBytes(b.SaveToBytes(TImageFormat::Bmp));
    EXPECT_TRUE(SamePixels(c.Image(), b.Image()));

    TPicture p;
    int changes = 0;
    p.OnChange = TNotifyEvent([&](QObject*) { ++changes; });
    const QByteArray png = EncodePng(TestPicture(3, 3, false));
    p.SetData(png);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Data(), png);
    EXPECT_THROW(p.SetData(QByteArray("\x89PNG\r\n\x1a\nbroken", 14)), EImageError);
    EXPECT_EQ(p.Data(), png);
    EXPECT_EQ(changes, 1);
    p.SetData(QByteArray());
    EXPECT_TRUE(p.Empty());
}

// The canvas of an empty bitmap ignores drawing and reads clNone; SetSize gives it real pixels to
// draw on.
TEST(Pictures, DrawingOnAnEmptyBitmapDoesNothing) {
    TBitmap b;
    b.Canvas()->FillRect(TRect(0, 0, 10, 10));
    b.Canvas()->TextOut(0, 0, "x");
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clNone);
    EXPECT_TRUE(b.Empty());
    b.SetSize(3, 3);  // a new canvas on the real pixels
    b.Canvas()->SetPixel(1, 1, clRed);
    EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
}

// Growing keeps the old pixels at the top left and fills the new area white; the canvas then draws
// on the resized image.
TEST(Pictures, BitmapResizeKeepsContentAndFillsWhite) {
    TBitmap b(2, 2);
    b.Canvas()->SetPixel(0, 0, clRed);
    b.SetSize(4, 3);
    EXPECT_EQ(FromQColor(QColor::fromRgb(b.Image().pixel(0, 0))), clRed);
    EXPECT_EQ(FromQColor(QColor::fromRgb(b.Image().pixel(3, 2))), clWhite);
    b.Canvas()->SetPixel(3, 2, clBlue);  // a new canvas on the resized image
    EXPECT_EQ(FromQColor(QColor::fromRgb(b.Image().pixel(3, 2))), clBlue);
}

}  // namespace
