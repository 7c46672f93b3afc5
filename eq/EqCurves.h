#pragma once
// The PEQ part of a channel's curve from its band table.
#include "eq/TMyPEQAllpass.h"
#include "eq/response/Plot.h"

namespace kova::eq {

// Every row of the table (5 or 7) into blocks 0 to rows - 1 with its marker, then the total
// redrawn; nothing without a table.
void UpdatePeqCurve(Plot& plot, const TMyPEQAllpass* table, int channel);

}  // namespace kova::eq
