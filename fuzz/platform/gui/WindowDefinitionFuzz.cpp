// Feeds arbitrary text to the window-definition parser: it must return a tree or throw
// EWindowDefinitionError.
#include "platform/gui/WindowDefinition.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        ParseWindowDefinition(text, QStringLiteral("fuzz.kdf"));
    } catch (const EWindowDefinitionError&) {
    }
    return 0;
}
