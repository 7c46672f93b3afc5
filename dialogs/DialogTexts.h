#pragma once
// The value texts of the live-edit dialogs: pure functions of a slider position.
#include <QString>
#include <array>

namespace kova::dialogs {

// Ratio slider (0..15): position 15 is the limiter ("Limit").
inline constexpr int kRatioLimit = 15;

// " %3d%": a blank, the volume in three places and a percent sign.
QString GroupVolumeText(int position);
// " %+5.1fdB" of position x 0.5 (thresholds in half-dB steps).
QString HalfDbText(int position);
// "%3dms" of position + 1 (attack and release).
QString MillisecondsText(int position);
// "1:" + the ratio text, or "Limit" at the top.
QString RatioText(int position);
// The reverb time: (position + 1)^2 x 0.1 ms as "0.Nms", "Nms" or "N.NNs".
QString ReverbTimeText(int position);

}  // namespace kova::dialogs
