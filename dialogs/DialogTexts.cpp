#include "dialogs/DialogTexts.h"

#include <algorithm>

namespace kova::dialogs {

const std::array<const char*, 16> kRatioTexts{"1.0", "1.1", "1.3", "1.5", "1.7", "2.0", "2.5",  "3.0",
                                              "3.5", "4.0", "5.0", "6.0", "8.0", "10.0", "20.0", "Limit"};

QString GroupVolumeText(int position) { return QString::asprintf(" %3d%%", position); }

QString HalfDbText(int position) { return QString::asprintf(" %+5.1fdB", position * 0.5); }

QString MillisecondsText(int position) { return QString::asprintf("%3dms", position + 1); }

QString RatioText(int position) {
    if (position >= kRatioLimit) return QStringLiteral("Limit");
    return QStringLiteral("1:") + QString::fromLatin1(kRatioTexts[static_cast<std::size_t>(std::max(position, 0))]);
}

QString ReverbTimeText(int position) {
    const int square = (position + 1) * (position + 1);
    const float t = static_cast<float>(square * 0.1);
    if (t < 1.0f) return QString::asprintf("0.%dms", square);
    if (t < 1000.0f) return QString::asprintf("%dms", static_cast<int>(t));
    return QString::asprintf("%1.2fs", t * 0.001);
}

}  // namespace kova::dialogs
