/*
 * Turns slider positions into the dialogs' value texts. The threshold and ratio texts come from
 * the protocol helpers.
 */
#include "dialogs/DialogTexts.h"

#include <algorithm>

#include "protocol/DynamicsValues.h"

namespace kova::dialogs {


QString GroupVolumeText(int position) { return QString::asprintf(" %3d%%", position); }

QString HalfDbText(int position) { return QString::fromStdString(protocol::EffectThresholdText(position)); }

QString MillisecondsText(int position) { return QString::asprintf("%3dms", position + 1); }

QString RatioText(int position) {
    // Negative positions are clamped to 0 before the ratio lookup.
    return QString::fromStdString(protocol::CompRatioText(std::max(position, 0), kRatioLimit));
}

QString ReverbTimeText(int position) {
    const int square = (position + 1) * (position + 1);
    const float t = static_cast<float>(square * 0.1);
    // Only squares below 10 (positions 0..2) take this branch: position 2 gives "0.9ms". Position
    // 3 gives 1.6, which prints as "1ms", and position 99 gives 1000, which prints as "1.00s".
    if (t < 1.0f) return QString::asprintf("0.%dms", square);
    if (t < 1000.0f) return QString::asprintf("%dms", static_cast<int>(t));
    return QString::asprintf("%1.2fs", t * 0.001);
}

}  // namespace kova::dialogs
