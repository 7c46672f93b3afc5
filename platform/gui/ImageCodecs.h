// Image file decoding and encoding, our own code over libpng (with zlib), libjpeg and a BMP
// reader/writer. Every failure is an EImageError with a readable message; no input crashes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

class EImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TImageFormat { Unknown, Png, Jpeg, Bmp };

// Largest picture accepted, in pixels per side and in total (protects against huge allocations
// from small corrupt files).
inline constexpr int MaxImageSide = 16384;
inline constexpr qint64 MaxImagePixels = qint64(64) * 1024 * 1024;

TImageFormat DetectImageFormat(const QByteArray& bytes);
TImageFormat ImageFormatFromFileName(const QString& fileName);

// Decoded pictures are Format_RGB32, or Format_ARGB32 when the file has transparency.
QImage DecodeImage(const QByteArray& bytes);
QImage DecodePng(const QByteArray& bytes);
QImage DecodeJpeg(const QByteArray& bytes);
QImage DecodeBmp(const QByteArray& bytes);

// compressionLevel: zlib's level 0 (none) to 9 (best); -1 keeps the library's default.
QByteArray EncodePng(const QImage& image, int compressionLevel = -1);
// progressive: a progressive (multi-scan) file instead of a baseline one.
QByteArray EncodeJpeg(const QImage& image, int quality = 90, bool progressive = false);
// 24 bits per pixel, or 32 bits (with alpha) when the image has an alpha channel.
QByteArray EncodeBmp(const QImage& image);
QByteArray EncodeImage(const QImage& image, TImageFormat format, int jpegQuality = 90);
// Writes the picture to fileName as a PNG file; false when the file cannot be written whole.
bool SavePngFile(const QString& fileName, const QImage& image);
