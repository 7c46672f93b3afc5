/*
 * Reads picture sizes straight from the header bytes of several image formats. Each format
 * function wraps the buffer in a Reader that clamps every position to the buffer, so out-of-range
 * reads yield 0 instead of touching memory. A function first checks the signature with StartsWith,
 * then seeks to fixed offsets or walks the file's blocks until it finds the size.
 * ImageSizeByExtension chooses a function from the name, and ImageSizeFromFile feeds it the bytes
 * of a file on disk.
 */
#include "kits/styled/ImageHeaders.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace SkImageHeaders {
namespace {

// A bounded reader: every read past the end yields 0 and marks the reader as exhausted.
class Reader {
public:
    // A null pointer is treated as an empty buffer, so every later read yields 0.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
    bool AtEnd() const { return pos_ >= size_; }
    std::size_t Pos() const { return pos_; }
    void Seek(std::size_t p) { pos_ = std::min(p, size_); }
    // Written as a comparison with the remaining count so pos_ + n cannot overflow. For example,
    // with size 10 and pos 4, Skip(100) leaves pos at 10.
    void Skip(std::size_t n) { pos_ = (n > size_ - pos_) ? size_ : pos_ + n; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : (pos_ = size_, 0); }
    std::uint16_t BigEndianWord() {
        const std::uint16_t hi = Byte();
        return static_cast<std::uint16_t>((hi << 8) | Byte());
    }
    std::uint16_t Word(bool littleEndian) {
        const std::uint16_t a = Byte(), b = Byte();
        return littleEndian ? static_cast<std::uint16_t>(a | (b << 8)) : static_cast<std::uint16_t>((a << 8) | b);
    }
    // With littleEndian, the bytes 01 02 03 04 give the words 0x0201 and 0x0403, and then
    // 0x04030201.
    std::uint32_t DWord(bool littleEndian) {
        const std::uint32_t a = Word(littleEndian), b = Word(littleEndian);
        return littleEndian ? (a | (b << 16)) : ((a << 16) | b);
    }
    // Valid because pos_ never exceeds size_, so the subtraction cannot wrap.
    bool Has(std::size_t n) const { return size_ - pos_ >= n; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* sig, std::size_t n) {
    return data && size >= n && std::equal(sig, sig + n, reinterpret_cast<const char*>(data));
}

} // namespace

ImageSize JpegImageSize(const std::uint8_t* data, std::size_t size) {
    if (!StartsWith(data, size, "\xFF\xD8", 2)) return {};
    Reader r(data, size);
    r.Skip(2);
    std::uint8_t b = r.Byte();
    // Each segment must start with a 0xFF byte; any other byte ends the walk with no size.
    while (b == 0xFF && !r.AtEnd()) {
        std::uint8_t code = r.Byte();
        // Fill bytes and the codes without a segment are followed straight by the next code.
        while ((code == 0xFF || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) && !r.AtEnd())
            code = r.Byte();
        if (r.AtEnd()) break;
        // For these codes the reader skips the two length bytes and one more byte, then reads the
        // height before the width.
        if (code == 0xC0 || code == 0xC1 || code == 0xC2) {
            r.Skip(3);
            if (!r.Has(4)) return {};
            ImageSize s;
            s.Height = r.BigEndianWord();
            s.Width = r.BigEndianWord();
            return s;
        }
        const std::uint16_t length = r.BigEndianWord();
        // A segment length counts its own two bytes; 0 or 1 is malformed and would otherwise
        // step backwards. Such a file has no readable size.
        if (length < 2) return {};
        // For example, a length of 16 skips the 14 bytes of segment data that follow the length
        // word.
        r.Skip(length - 2u);
        b = r.Byte();
    }
    return {};
}

ImageSize PngImageSize(const std::uint8_t* data, std::size_t size) {
    // The size check guarantees that both words read below, at offsets 18 and 22, lie inside the
    // buffer.
    if (!StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8) || size < 24) return {};
    Reader r(data, size);
    r.Seek(18);
    ImageSize s;
    s.Width = r.BigEndianWord();
    r.Seek(22);
    s.Height = r.BigEndianWord();
    return s;
}

ImageSize BmpImageSize(const std::uint8_t* data, std::size_t size) {
    // 26 bytes cover the two 32-bit fields at offsets 18 and 22.
    if (!StartsWith(data, size, "BM", 2) || size < 26) return {};
    Reader r(data, size);
    r.Seek(14 + 4);
    const std::int32_t w = static_cast<std::int32_t>(r.DWord(true));
    const std::int32_t h = static_cast<std::int32_t>(r.DWord(true));
    // A negative height marks a top-down bitmap; its size is the magnitude.
    auto mag = [](std::int32_t v) { return static_cast<std::uint16_t>(v < 0 ? -static_cast<std::int64_t>(v) : v); };
    return {mag(w), mag(h)};
}

ImageSize TiffImageSize(const std::uint8_t* data, std::size_t size) {
    bool le;
    if (StartsWith(data, size, "II*\0", 4)) le = true;
    else if (StartsWith(data, size, "MM\0*", 4)) le = false;
    else return {};
    Reader r(data, size);
    r.Seek(4);
    const std::uint32_t ifd = r.DWord(le);
    // A directory offset outside the buffer, or inside the 8-byte header, gives 0 by 0.
    if (ifd < 8 || ifd >= size) return {};
    r.Seek(ifd);
    const std::uint16_t count = r.Word(le);
    ImageSize s;
    bool haveW = false, haveH = false;
    // Entries are 12 bytes each. The loop ends at the entry count, when fewer than 12 bytes
    // remain, or once both tag 256 (width) and tag 257 (height) have been found.
    for (std::uint16_t i = 0; i < count && r.Has(12) && !(haveW && haveH); ++i) {
        const std::size_t entry = r.Pos();
        const std::uint16_t tag = r.Word(le);
        const std::uint16_t type = r.Word(le);
        r.Skip(4); // value count
        std::uint32_t value;
        if (type == 3) value = r.Word(le); // SHORT: the value sits in the first two bytes
        else value = r.DWord(le);
        // The value is read as signed 32-bit and its magnitude is cut to 16 bits, as in the BMP
        // reader.
        const std::int64_t v = static_cast<std::int32_t>(value);
        const std::uint16_t clipped = static_cast<std::uint16_t>(v < 0 ? -v : v);
        if (tag == 256) { s.Width = clipped; haveW = true; }
        if (tag == 257) { s.Height = clipped; haveH = true; }
        // Seeking back to the entry start plus 12 realigns the reader whether two or four value
        // bytes were read.
        r.Seek(entry + 12);
    }
    return s;
}

ImageSize GifImageSize(const std::uint8_t* data, std::size_t size) {
    if (!StartsWith(data, size, "GIF", 3) || size < 13) return {};
    Reader r(data, size);
    r.Seek(10);
    const std::uint8_t flags = r.Byte();
    r.Skip(2);
    // Skips a colour table of 3 times 2^(n+1) bytes, where n is the low three flag bits. For
    // example, n = 7 skips 768 bytes.
    if (flags & 0x80) r.Skip(3u * (1u << ((flags & 7) + 1)));
    while (!r.AtEnd()) {
        const std::uint8_t block = r.Byte();
        // The reader skips four bytes, then takes the width and height as little-endian words.
        if (block == 0x2C) {
            if (!r.Has(8)) return {};
            r.Skip(4);
            ImageSize s;
            s.Width = r.Word(true);
            s.Height = r.Word(true);
            return s;
        }
        if (block == 0x21) { // extension: label, then sub-blocks up to a zero length
            r.Skip(1);
            for (std::uint8_t n = r.Byte(); n != 0 && !r.AtEnd(); n = r.Byte()) r.Skip(n);
            continue;
        }
        break; // trailer or garbage
    }
    return {};
}

ImageSize ImageSizeByExtension(const std::string& fileName, const std::uint8_t* data, std::size_t size) {
    // The extension runs from the last dot in the whole string, so a dot in a directory name can
    // yield a suffix that matches nothing, which gives 0 by 0.
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ext == ".JPG" || ext == ".JPEG") return JpegImageSize(data, size);
    if (ext == ".PNG") return PngImageSize(data, size);
    if (ext == ".BMP") return BmpImageSize(data, size);
    if (ext == ".TIFF") return TiffImageSize(data, size);
    if (ext == ".GIF") return GifImageSize(data, size);
    return {};
}

ImageSize ImageSizeFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return {};
    // A TIFF directory may sit at the end of the file, so the whole file is read (up to 64 MiB).
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg returns -1 on failure, and an empty file has length 0; both give 0 by 0.
    if (length <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::streamoff>(length, 64 << 20)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read shrinks the buffer to the bytes actually read, so the readers never see
    // uninitialised data.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ImageSizeByExtension(fileName, bytes.data(), bytes.size());
}

} // namespace SkImageHeaders
