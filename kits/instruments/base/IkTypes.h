// Types shared by every unit of the instrument kit: its enumerations, the text-format flags of
// DrawTextWithFlags and the kit's event types.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Classes.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace IkEnums {
Q_NAMESPACE
enum TIkBevelStyle { ibsNone, ibsRaised, ibsLowered };
Q_ENUM_NS(TIkBevelStyle)
enum TIkAlignmentHorizontal { iahCenter, iahLeft, iahRight };
Q_ENUM_NS(TIkAlignmentHorizontal)
enum TIkAlignmentVertical { iavCenter, iavTop, iavBottom };
Q_ENUM_NS(TIkAlignmentVertical)
enum TIkRotationAngle { ira000, ira090, ira180, ira270 };
Q_ENUM_NS(TIkRotationAngle)
enum TIkFillDirection { ifdTopBottom, ifdBottomTop, ifdLeftRight, ifdRightLeft, ifdTopLeftBottomRight,
                        ifdBottomRightTopLeft, ifdBottomLeftTopRight, ifdTopRightBottomLeft, ifdRectangleOut,
                        ifdRectangleIn, ifdCircleOut, ifdCircleIn };
Q_ENUM_NS(TIkFillDirection)
enum TIkOrientation { ioVertical, ioHorizontal };
Q_ENUM_NS(TIkOrientation)
enum TIkOrientationSide { iosBottomRight, iosTopLeft };
Q_ENUM_NS(TIkOrientationSide)
enum TIkPrecisionStyle { ipsSignificantDigits, ipsFixedDecimalPoints };
Q_ENUM_NS(TIkPrecisionStyle)
enum TIkPlotMarkerStyle { ipmsCircle, ipmsSquare, ipmsDiamond, ipmsCross, ipmsPlus, ipmsTriangleUp,
                          ipmsTriangleDown, ipmsTriangleLeft, ipmsTriangleRight, ipmsVerticalLine,
                          ipmsHorizontalLine, ipmsCharacter };
Q_ENUM_NS(TIkPlotMarkerStyle)
enum TIkPlotLineStyle { iplsSolid, iplsDash, iplsDot, iplsDashDot, iplsDashDotDot };
Q_ENUM_NS(TIkPlotLineStyle)
enum TIkPlotExportFormat { ipefMetaFile, ipefBitmap, ipefJPEG };
Q_ENUM_NS(TIkPlotExportFormat)
}  // namespace IkEnums

using IkEnums::TIkBevelStyle;
using IkEnums::TIkAlignmentHorizontal;
using IkEnums::TIkAlignmentVertical;
using IkEnums::TIkRotationAngle;
using IkEnums::TIkFillDirection;
using IkEnums::TIkOrientation;
using IkEnums::TIkOrientationSide;
using IkEnums::TIkPrecisionStyle;
using IkEnums::TIkPlotMarkerStyle;
using IkEnums::TIkPlotLineStyle;
using IkEnums::TIkPlotExportFormat;
using enum IkEnums::TIkBevelStyle;
using enum IkEnums::TIkAlignmentHorizontal;
using enum IkEnums::TIkAlignmentVertical;
using enum IkEnums::TIkRotationAngle;
using enum IkEnums::TIkFillDirection;
using enum IkEnums::TIkOrientation;
using enum IkEnums::TIkOrientationSide;
using enum IkEnums::TIkPrecisionStyle;
using enum IkEnums::TIkPlotMarkerStyle;
using enum IkEnums::TIkPlotLineStyle;
using enum IkEnums::TIkPlotExportFormat;

// The kit's text-format flags (a 16-bit set), mapped onto DrawText's DT_ flags.
enum : unsigned {
    IK_TF_LEFT = 0x0001,
    IK_TF_CENTER = 0x0002,
    IK_TF_RIGHT = 0x0004,
    IK_TF_TOP = 0x0008,
    IK_TF_VCENTER = 0x0010,
    IK_TF_BOTTOM = 0x0020,
    IK_TF_WORDBREAK = 0x0040,
    IK_TF_SINGLELINE = 0x0080,
    IK_TF_EXPANDTABS = 0x0100,
    IK_TF_NOCLIP = 0x0200,
    IK_TF_PREFIX = 0x0400,  // prefix processing wanted; without it "&" is drawn as it stands
    IK_TF_CALCRECT = 0x0800,
    IK_TF_END_ELLIPSIS = 0x1000,
    IK_TF_PATH_ELLIPSIS = 0x2000,
    IK_TF_WORD_ELLIPSIS = 0x4000,
    IK_TF_MODIFYSTRING = 0x8000,
};

// The framework's type kinds, as far as the kit distinguishes them.
enum class TIkTypeKind { tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass };

// The kit's event types.
using TRequestEditEvent = TEvent<QObject*, QString, bool&>;
using TChangePropertyEvent = TEvent<QObject*, QString>;
using TGetDesigningEvent = TEvent<QObject*, bool&>;
using TIndexObjectEvent = TEvent<int>;
using TBeforeOPCNewDataEvent = TEvent<int, QVariant&>;
using TIkPaintEvent = TEvent<QObject*, TCanvas*>;

// The kit's own failures (the framework's general exception with the kit's message).
class EIkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit EIkError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};
// A text that does not convert to the property's type.
class EIkConvertError : public EIkError {
public:
    using EIkError::EIkError;
};
