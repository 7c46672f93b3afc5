// Precompiled once for the widget tests: the GUI libraries' headers and GoogleTest.
#include "gui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
