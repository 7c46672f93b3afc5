// Writes the seed pictures of the image decoder target, made by our own encoders:
//
//   kova_fuzz_image_seeds <repository>/fuzz
#include "platform/gui/ImageCodecs.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

// Creates the parent directories first, then ends the whole run with status 1 on an open error or
// a short write, and prints each file's size and path.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%6lld %s\n", static_cast<long long>(bytes.size()), qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the fuzz root; anything else prints usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kova_fuzz_image_seeds <repository>/fuzz\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + "/platform/gui/corpus/image_decode/";
    QImage rgb(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) rgb.setPixel(x, y, qRgb(x * 32, y * 40, 255 - x * 16));
    QImage alpha(5, 5, QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x) alpha.setPixel(x, y, qRgba(200, x * 50, 0, y * 60));
    QImage gray = rgb.convertToFormat(QImage::Format_Grayscale8);
    Write(dir + "rgb.png", EncodePng(rgb));
    Write(dir + "alpha.png", EncodePng(alpha));
    Write(dir + "gray.png", EncodePng(gray));
    Write(dir + "rgb.jpg", EncodeJpeg(rgb, 75));
    Write(dir + "gray.jpg", EncodeJpeg(gray, 90));
    Write(dir + "rgb.bmp", EncodeBmp(rgb));
    return 0;
}
