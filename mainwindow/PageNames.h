// The main window's pages and the names of the controls that belong to each page or channel.
#pragma once

#include <QString>

#include "protocol/CommandCodes.h"

namespace kova::mainwindow {

// MainPage: 0-7 input pages, 8-15 output pages, then the six other pages.
enum MainPage : int {
    PAGE_COMP = 16,
    PAGE_DELAY = 17,
    PAGE_EFFECT = 18,
    PAGE_MATRIX = 19,
    PAGE_GATE = 20,
    PAGE_GAIN = 21,
};
using protocol::CHANNEL_EFFECT;

inline bool IsChannelPage(int page) { return page >= 0 && page < 16; }

// "InA".."InH" for inputs 0-7, "Out1".."Out8" for outputs 8-15, "Eff" for the effect channel.
inline QString ChannelSuffix(int c) {
    if (c >= 0 && c < 8) return QStringLiteral("In") + QChar('A' + c);
    if (c >= 8 && c < 16) return QStringLiteral("Out%1").arg(c - 7);
    return QStringLiteral("Eff");
}

// The part of a page's control names after "pkbMenu", "pkgFft" and "pkgParam".
inline QString PageSuffix(int page) {
    switch (page) {
        case PAGE_COMP: return QStringLiteral("Comp");
        case PAGE_DELAY: return QStringLiteral("Delay");
        case PAGE_EFFECT: return QStringLiteral("Eff");
        case PAGE_MATRIX: return QStringLiteral("Matrix");
        case PAGE_GATE: return QStringLiteral("Gate");
        case PAGE_GAIN: return QStringLiteral("Gain");
        default: return ChannelSuffix(page);
    }
}

inline QString PageButtonName(int page) { return "pkbMenu" + PageSuffix(page); }
// The graph group of a page, or for a channel page the channel's own graph group.
inline QString GraphGroupName(int page) { return "pkgFft" + PageSuffix(page); }
// Channel pages share one parameter group per kind.
inline QString ParamGroupName(int page) {
    if (page >= 0 && page < 8) return QStringLiteral("pkgParamInA");
    if (page >= 8 && page < 16) return QStringLiteral("pkgParamOut1");
    return "pkgParam" + PageSuffix(page);
}

}  // namespace kova::mainwindow
