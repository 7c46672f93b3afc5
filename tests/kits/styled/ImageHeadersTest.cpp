// Picture sizes from file headers: the formats' signatures, the edge cases of each reader, and
// hostile input (zero-length JPEG segments, truncation, top-down BMP, big-endian TIFF).
#include "kits/styled/ImageHeaders.h"
#include "platform/gui/ImageCodecs.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace SkImageHeaders;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (int b : list) v.push_back(std::uint8_t(b));
    return v;
}

std::vector<std::uint8_t> FromQ(const QByteArray& b) { return {b.begin(), b.end()}; }

ImageSize Jpeg(const std::vector<std::uint8_t>& v) { return JpegImageSize(v.data(), v.size()); }

} // namespace

TEST(ImageHeaders, RealFilesOfEachCodecGiveTheirSize) {
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    const auto png = FromQ(EncodePng(img));
    const auto jpg = FromQ(EncodeJpeg(img));
    const auto bmp = FromQ(EncodeBmp(img));
    EXPECT_EQ(PngImageSize(png.data(), png.size()), (ImageSize{300, 200}));
    EXPECT_EQ(JpegImageSize(jpg.data(), jpg.size()), (ImageSize{300, 200}));
    EXPECT_EQ(BmpImageSize(bmp.data(), bmp.size()), (ImageSize{300, 200}));
    EXPECT_EQ(ImageSizeByExtension("photo.PnG", png.data(), png.size()), (ImageSize{300, 200}));
    EXPECT_EQ(ImageSizeByExtension("photo.jpeg", jpg.data(), jpg.size()), (ImageSize{300, 200}));
}

TEST(ImageHeaders, ExtensionDecidesTheReader) {
    QImage img(12, 7, QImage::Format_RGB32);
    const auto png = FromQ(EncodePng(img));
    EXPECT_EQ(ImageSizeByExtension("PHOTO.TIF", png.data(), png.size()), (ImageSize{0, 0}));
    EXPECT_EQ(ImageSizeByExtension("noextension", png.data(), png.size()), (ImageSize{0, 0}));
    EXPECT_EQ(ImageSizeByExtension("x.bmp", png.data(), png.size()), (ImageSize{0, 0})); // no "BM"
}

TEST(ImageHeaders, JpegSegmentsAreWalkedAndMalformedLengthsEnd) {
    // SOI, APP0 of length 4 (2 payload bytes), fill byte, RST0, SOF0 with height 0x0102, width 0x0304.
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xFF, 0xD0, 0xFF, 0xC0, 0x00, 0x11, 0x08,
                          0x01, 0x02, 0x03, 0x04})),
              (ImageSize{0x0304, 0x0102}));
    // Segment lengths 0 and 1 would step backwards: no size, and the reader ends.
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0})), (ImageSize{0, 0}));
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0})), (ImageSize{0, 0}));
    // Truncated inside the frame header, inside a length, and right after the signature.
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01})), (ImageSize{0, 0}));
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x00})), (ImageSize{0, 0}));
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8})), (ImageSize{0, 0}));
    // A segment length pointing far past the end.
    EXPECT_EQ(Jpeg(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0x00})), (ImageSize{0, 0}));
    // Only fill bytes.
    EXPECT_EQ(Jpeg(std::vector<std::uint8_t>(1000, 0xFF)), (ImageSize{0, 0}));
    EXPECT_EQ(JpegImageSize(nullptr, 10), (ImageSize{0, 0}));
}

TEST(ImageHeaders, BmpTopDownAndTruncated) {
    auto bmp = FromQ(EncodeBmp(QImage(16, 29, QImage::Format_RGB32)));
    EXPECT_EQ(BmpImageSize(bmp.data(), bmp.size()), (ImageSize{16, 29}));
    // Negative height: a top-down bitmap of the same size.
    const std::int32_t h = -29;
    std::memcpy(bmp.data() + 22, &h, 4);
    EXPECT_EQ(BmpImageSize(bmp.data(), bmp.size()), (ImageSize{16, 29}));
    EXPECT_EQ(BmpImageSize(bmp.data(), 20), (ImageSize{0, 0}));
}

TEST(ImageHeaders, TiffBothByteOrders) {
    // Little-endian: header, IFD at 8 with two entries (256 LONG 640, 257 SHORT 480).
    const auto le = Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0, 0, 1, 4, 0, 1, 0, 0, 0, 0x80, 2, 0, 0, 1, 1, 3, 0, 1, 0,
                           0, 0, 0xE0, 1, 0, 0});
    EXPECT_EQ(TiffImageSize(le.data(), le.size()), (ImageSize{640, 480}));
    const auto be = Bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2, 1, 0, 0, 4, 0, 0, 0, 1, 0, 0, 2, 0x80, 1, 1, 0, 3, 0, 0, 0,
                           1, 1, 0xE0, 0, 0});
    EXPECT_EQ(TiffImageSize(be.data(), be.size()), (ImageSize{640, 480}));
    // Directory offset past the end, entry count larger than the data.
    const auto badOffset = Bytes({'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0});
    EXPECT_EQ(TiffImageSize(badOffset.data(), badOffset.size()), (ImageSize{0, 0}));
    const auto manyEntries = Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0, 1, 4, 0});
    EXPECT_EQ(TiffImageSize(manyEntries.data(), manyEntries.size()), (ImageSize{0, 0}));
}

TEST(ImageHeaders, GifFirstImageDescriptor) {
    // Header, screen 10x10 with a 2-entry global table, a comment extension, then an image 7x5.
    const auto gif = Bytes({'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x80, 0, 0, 0, 0, 0, 1, 1, 1, 0x21, 0xFE, 2, 'h',
                            'i', 0, 0x2C, 0, 0, 0, 0, 7, 0, 5, 0, 0});
    EXPECT_EQ(GifImageSize(gif.data(), gif.size()), (ImageSize{7, 5}));
    const auto notGif = Bytes({'G', 'I', 'X', '8', '9', 'a', 10, 0, 10, 0, 0, 0, 0});
    EXPECT_EQ(GifImageSize(notGif.data(), notGif.size()), (ImageSize{0, 0}));
    EXPECT_EQ(GifImageSize(gif.data(), 20), (ImageSize{0, 0}));
}

TEST(ImageHeaders, EveryPrefixOfAValidFileEndsInBounds) {
    QImage img(33, 17, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (const auto& file : {FromQ(EncodeJpeg(img)), FromQ(EncodePng(img)), FromQ(EncodeBmp(img))}) {
        for (std::size_t n = 0; n <= std::min<std::size_t>(file.size(), 700); ++n) {
            // Copy so that reading past n would leave the buffer (AddressSanitizer sees it).
            std::vector<std::uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
            JpegImageSize(prefix.data(), prefix.size());
            PngImageSize(prefix.data(), prefix.size());
            BmpImageSize(prefix.data(), prefix.size());
            TiffImageSize(prefix.data(), prefix.size());
            GifImageSize(prefix.data(), prefix.size());
        }
    }
}
