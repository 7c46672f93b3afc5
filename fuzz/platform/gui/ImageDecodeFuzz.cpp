// Feeds arbitrary bytes to the PNG, JPEG and BMP decoders: they must return a picture or throw
// EImageError, nothing else.
#include "platform/gui/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (auto decode : {&DecodeImage, &DecodePng, &DecodeJpeg, &DecodeBmp}) {
        try {
            const QImage img = decode(bytes);
            if (img.isNull()) __builtin_trap();
        } catch (const EImageError&) {
        }
    }
    return 0;
}
