// Entry point of the widget tests: the offscreen platform at 96 dpi with pinned fonts (DejaVu
// Sans, WenQuanYi Micro Hei), so that a test binary run by hand needs no display and renders the
// same pixels everywhere. Exceptions that reach the event loop are caught by TApplication.
#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    PrepareHeadlessEnvironment();
    TApplication app(argc, argv);
    PinFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
