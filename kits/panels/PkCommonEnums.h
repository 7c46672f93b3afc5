// The enumerations of the panel kit's common unit, streamed by name in window definitions.
#pragma once

#include <QFlags>
#include <QObject>

namespace PkCommon {
// Registers the namespace with Qt's meta-object system, so the Q_ENUM_NS and Q_FLAG_NS
// declarations below can turn each value into its name and back.
Q_NAMESPACE

enum TPkGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
Q_ENUM_NS(TPkGradientColorStyle)

enum TFrameStyleEx {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold,
    fsFlatRounded
};
Q_ENUM_NS(TFrameStyleEx)
// The frame styles of edit-like controls: fsNone .. fsFlatBold.
using TFrameStyle = TFrameStyleEx;

// Each side is its own bit, so a set of sides is the sum of its members: all four together make
// 15.
enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
Q_DECLARE_FLAGS(TSides, TSide)
Q_FLAG_NS(TSides)
inline constexpr TSides AllSides = TSides(sdLeft | sdTop | sdRight | sdBottom);

enum TPkVisualStyle { vsClassic, vsWinXP, vsGradient };
Q_ENUM_NS(TPkVisualStyle)
enum TAlignmentVertical { avTop, avCenter, avBottom };
Q_ENUM_NS(TAlignmentVertical)
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
Q_ENUM_NS(TTextStyle)
enum TFramingPreference { fpCustomFraming, fpXPThemes };
Q_ENUM_NS(TFramingPreference)
enum TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};
Q_ENUM_NS(TGradientDirection)
}  // namespace PkCommon

// This sits outside the namespace, so that joining sides with | gives a TSides rather than a plain
// int.
Q_DECLARE_OPERATORS_FOR_FLAGS(PkCommon::TSides)
