// Feeds arbitrary bytes to every picture header reader.
#include "kits/styled/ImageHeaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that any read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    using namespace SkImageHeaders;
    JpegImageSize(bytes.data(), bytes.size());
    PngImageSize(bytes.data(), bytes.size());
    BmpImageSize(bytes.data(), bytes.size());
    TiffImageSize(bytes.data(), bytes.size());
    GifImageSize(bytes.data(), bytes.size());
    return 0;
}
