// Picture sizes read from the file headers of JPEG, PNG, BMP, TIFF and GIF files, without
// decoding the pictures. Every reader works on a byte buffer, stays inside it and ends on any
// input: a truncated or hostile file gives 0 by 0 or the sizes found so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace SkImageHeaders {

struct ImageSize {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    bool operator==(const ImageSize&) const = default;
};

ImageSize JpegImageSize(const std::uint8_t* data, std::size_t size);
ImageSize PngImageSize(const std::uint8_t* data, std::size_t size);
ImageSize BmpImageSize(const std::uint8_t* data, std::size_t size);
ImageSize TiffImageSize(const std::uint8_t* data, std::size_t size);
ImageSize GifImageSize(const std::uint8_t* data, std::size_t size);

// Chooses the reader by the file name's extension (".JPG", ".JPEG", ".PNG", ".BMP", ".TIFF",
// ".GIF", any letter case) and applies it to the given bytes; other extensions give 0 by 0.
ImageSize ImageSizeByExtension(const std::string& fileName, const std::uint8_t* data, std::size_t size);

// The same for a file on disk; a file that cannot be read gives 0 by 0.
ImageSize ImageSizeFromFile(const std::string& fileName);

} // namespace SkImageHeaders
