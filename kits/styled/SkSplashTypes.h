// Enumerations of the splash screen, its content and its progress bar (stored by name in window
// definitions).
#pragma once

#include <QObject>

namespace SplashEnums {
// Q_NAMESPACE gives the namespace a meta-object; Q_ENUM_NS needs it to convert each enumeration's
// values to and from their names.
Q_NAMESPACE
enum TGDIPProgressValueType { vtPercentage, vtAbsolute };
Q_ENUM_NS(TGDIPProgressValueType)
enum TGDIPProgressValuePosition { vpProgressCenter, vpProgressRight, vpCenter, vpLeft, vpRight, vpCustom };
Q_ENUM_NS(TGDIPProgressValuePosition)
enum TDisplayStyle { dsNormal, dsFadeInOut };
Q_ENUM_NS(TDisplayStyle)
enum TDisplayLocation { dlFixedPos, dlCenter };
Q_ENUM_NS(TDisplayLocation)
enum TItemLocation { ilTopLeft, ilTopCenter, ilTopRight, ilBottomLeft, ilBottomCenter, ilBottomRight, ilCustom };
Q_ENUM_NS(TItemLocation)
enum TSkSmoothSplashScreenLocation {
    // The first nine values run through a three-by-three grid row by row, top to bottom, with
    // cpCustom after them.
    cpTopLeft, cpTopCenter, cpTopRight, cpCenterLeft, cpCenterCenter, cpCenterRight, cpBottomLeft,
    cpBottomCenter, cpBottomRight, cpCustom
};
Q_ENUM_NS(TSkSmoothSplashScreenLocation)
enum TSkSmoothSplashScreenTextRenderingHint { tAntiAlias, tAntiAliasGridFit, tClearType };
Q_ENUM_NS(TSkSmoothSplashScreenTextRenderingHint)
enum TThreadType { ttMainThread, ttSeparateThread };
Q_ENUM_NS(TThreadType)
}  // namespace SplashEnums
using namespace SplashEnums;
