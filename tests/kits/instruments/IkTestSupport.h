// Helpers shared by the instrument kit's tests.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include <functional>
#include <string>

namespace iktest {
// The message of the kit error fn raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const EIkError& e) {
        return e.what();
    }
    return "";
}
}  // namespace iktest
