// Shared vocabulary of the panel kit: the framework's colours, rectangles and canvas, and the
// enumerations the kit's controls stream by name.
#pragma once

#include <cstdint>

#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

namespace PkCommon {

// Resolves a colour to its RGB value as a colour.
inline TColor ResolveColor(TColor c) { return TColorOf(ColorToRGB(c)); }

}  // namespace PkCommon
