// The styled kit's object layer for translucent, anti-aliased and gradient drawing. One class per
// drawing object kind (graphics surface, path, pen, brushes, region, font, string format, image,
// image attributes, matrix). Each operation returns a Status and keeps the last failing one in
// lastResult, so that a paint routine can run a series of calls and look at the outcome once.
//
// The drawing itself is done by QPainter: anti-aliased paths, Qt gradients, texture brushes.
// Path gradients are rendered as a series of shrinking copies of the boundary toward the centre
// point, which is how such a gradient is defined; hatch brushes use 8 by 8 patterns.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

#include <QFont>
#include <QObject>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

using ARGB = std::uint32_t;

// Every wrapper operation returns one of these values; Ok is 0, and SetStatus keeps only a nonzero
// value as the object's last failure.
enum Status : std::int32_t {
    Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4, InsufficientBuffer = 5,
    NotImplemented = 6, Win32Error = 7, WrongState = 8, Aborted = 9, FileNotFound = 10, ValueOverflow = 11,
    AccessDenied = 12, UnknownImageFormat = 13, FontFamilyNotFound = 14, FontStyleNotFound = 15,
    NotTrueTypeFont = 16, UnsupportedGdiplusVersion = 17, GdiplusNotInitialized = 18, PropertyNotFound = 19,
    PropertyNotSupported = 20
};
enum FillMode : std::int32_t { FillModeAlternate = 0, FillModeWinding = 1 };
enum WrapMode : std::int32_t { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum LinearGradientMode : std::int32_t {
    LinearGradientModeHorizontal, LinearGradientModeVertical, LinearGradientModeForwardDiagonal,
    LinearGradientModeBackwardDiagonal
};
enum DashStyle : std::int32_t { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom };

// The two enumerations that window definitions store by name.
namespace GdipEnums {
// Q_NAMESPACE gives the namespace a meta-object, which Q_ENUM_NS needs in order to register the
// two enumerations, so their values can be turned into names and back through QMetaEnum.
Q_NAMESPACE
enum HatchStyle : std::int32_t {
    HatchStyleHorizontal, HatchStyleVertical, HatchStyleForwardDiagonal, HatchStyleBackwardDiagonal, HatchStyleCross,
    HatchStyleDiagonalCross, HatchStyle05Percent, HatchStyle10Percent, HatchStyle20Percent, HatchStyle25Percent,
    HatchStyle30Percent, HatchStyle40Percent, HatchStyle50Percent, HatchStyle60Percent, HatchStyle70Percent,
    HatchStyle75Percent, HatchStyle80Percent, HatchStyle90Percent, HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal, HatchStyleDarkDownwardDiagonal, HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal, HatchStyleWideUpwardDiagonal, HatchStyleLightVertical, HatchStyleLightHorizontal,
    HatchStyleNarrowVertical, HatchStyleNarrowHorizontal, HatchStyleDarkVertical, HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal, HatchStyleDashedUpwardDiagonal, HatchStyleDashedHorizontal,
    HatchStyleDashedVertical, HatchStyleSmallConfetti, HatchStyleLargeConfetti, HatchStyleZigZag, HatchStyleWave,
    HatchStyleDiagonalBrick, HatchStyleHorizontalBrick, HatchStyleWeave, HatchStylePlaid, HatchStyleDivot,
    HatchStyleDottedGrid, HatchStyleDottedDiamond, HatchStyleShingle, HatchStyleTrellis, HatchStyleSphere,
    HatchStyleSmallGrid, HatchStyleSmallCheckerBoard, HatchStyleLargeCheckerBoard, HatchStyleOutlinedDiamond,
    // HatchStyleTotal follows the last style, so its value, 53, equals the number of styles listed
    // before it.
    HatchStyleSolidDiamond, HatchStyleTotal
};
Q_ENUM_NS(HatchStyle)
// The kit's fill kinds.
enum TSkGradientType { gtSolid, gtRadial, gtVertical, gtHorizontal, gtForwardDiagonal, gtBackwardDiagonal, gtAngle,
                       gtHatch, gtPath, gtTexture, gtNone };
Q_ENUM_NS(TSkGradientType)
} // namespace GdipEnums
using GdipEnums::HatchStyle;
using GdipEnums::TSkGradientType;
using enum GdipEnums::HatchStyle;
using enum GdipEnums::TSkGradientType;

enum CombineMode : std::int32_t { CombineModeReplace, CombineModeIntersect, CombineModeUnion, CombineModeXor, CombineModeExclude, CombineModeComplement };
// Prepend applies the new transform before the existing one, and Append applies it after;
// TGPMatrix::Apply shows how each order is multiplied.
enum MatrixOrder : std::int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum Unit_ : std::int32_t { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
enum TextRenderingHint : std::int32_t {
    TextRenderingHintSystemDefault, TextRenderingHintSingleBitPerPixelGridFit, TextRenderingHintSingleBitPerPixel,
    TextRenderingHintAntiAliasGridFit, TextRenderingHintAntiAlias, TextRenderingHintClearTypeGridFit
};
enum StringAlignment : std::int32_t { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
enum StringTrimming : std::int32_t {
    StringTrimmingNone, StringTrimmingCharacter, StringTrimmingWord, StringTrimmingEllipsisCharacter,
    StringTrimmingEllipsisWord, StringTrimmingEllipsisPath
};
enum HotkeyPrefix : std::int32_t { HotkeyPrefixNone, HotkeyPrefixShow, HotkeyPrefixHide };
enum ColorAdjustType : std::int32_t {
    ColorAdjustTypeDefault, ColorAdjustTypeBitmap, ColorAdjustTypeBrush, ColorAdjustTypePen, ColorAdjustTypeText,
    ColorAdjustTypeCount, ColorAdjustTypeAny
};
enum ColorMatrixFlags : std::int32_t { ColorMatrixFlagsDefault, ColorMatrixFlagsSkipGrays, ColorMatrixFlagsAltGray };
enum ColorChannelFlags : std::int32_t { ColorChannelFlagsC, ColorChannelFlagsM, ColorChannelFlagsY, ColorChannelFlagsK, ColorChannelFlagsLast };
enum RotateFlipType : std::int32_t {
    RotateNoneFlipNone, Rotate90FlipNone, Rotate180FlipNone, Rotate270FlipNone, RotateNoneFlipX, Rotate90FlipX,
    Rotate180FlipX, Rotate270FlipX
};
enum FlushIntention : std::int32_t { FlushIntentionFlush, FlushIntentionSync };

// Smoothing mode, compositing quality and pen end cap travel as plain integers.
constexpr std::int32_t SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1, SmoothingModeHighQuality = 2,
                       SmoothingModeNone = 3, SmoothingModeAntiAlias = 4;
// Font style values are bit flags combined with |, so bold italic is FontStyleBold |
// FontStyleIalic, which is 3.
constexpr std::int32_t FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4, FontStyleStrikeout = 8;
// Among these four values, bit 18 is set only in PixelFormat32bppARGB and bit 16 only in
// PixelFormat8bppIndexed; HasAlphaChannel and HasPalette test exactly those bits.
constexpr std::int32_t PixelFormat24bppRGB = 0x00021808, PixelFormat32bppARGB = 0x0026200A,
                       PixelFormat32bppRGB = 0x00022009, PixelFormat8bppIndexed = 0x00030803;

enum TGPImageFormat { ifUndefined, ifMemoryBMP, ifBMP, ifEMF, ifWMF, ifJPEG, ifPNG, ifGIF, ifTIFF, ifEXIF, ifIcon };


// The point and rectangle structs start at zero, and rectangles are a position plus a size, not
// two corners.
struct TGPPointF { float X = 0, Y = 0; };
struct TGPPoint { std::int32_t X = 0, Y = 0; };
struct TGPRectF { float X = 0, Y = 0, Width = 0, Height = 0; };
struct TGPRect { std::int32_t X = 0, Y = 0, Width = 0, Height = 0; };

TGPPoint PointOf(std::int32_t x, std::int32_t y);
TGPPointF PointFOf(float x, float y);
TGPRectF RectFOf(float x, float y, float width, float height);

// Packs the channels as alpha, red, green and blue from the top byte down; for example,
// ArgbOf(128, 255, 0, 0) is 0x80FF0000, a half-transparent red.
constexpr ARGB ArgbOf(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
ARGB ArgbFromColor(std::uint8_t alpha, TColor color);
ARGB OpaqueArgb(TColor color);
// Alpha is fixed at 255, so OpaqueArgbOf(0, 128, 0) is 0xFF008000.
constexpr ARGB OpaqueArgbOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return ArgbOf(255, r, g, b); }
// The channel readers undo ArgbOf: each shifts its byte to the bottom and masks it, so
// ArgbGreen(0x80FF2000) is 0x20.
constexpr std::uint8_t ArgbRed(ARGB c) { return (c >> 16) & 0xFF; }
constexpr std::uint8_t ArgbGreen(ARGB c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t ArgbBlue(ARGB c) { return c & 0xFF; }
QColor QColorFromArgb(ARGB c);

class TGPImage;
class TGPBitmap;
class TGPGraphicsPath;
class TGPImageAttributes;
class TGPFontFamily;
class TGPStringFormat;

// Base of every wrapper: a failing status is kept until read.
class TGdiplusBase {
public:
    // Copying is disabled for every wrapper, so wrappers are handed around by pointer; TGPMatrix
    // and TGPImageAttributes offer Clone for an explicit copy.
    virtual ~TGdiplusBase() = default;
    TGdiplusBase() = default;
    TGdiplusBase(const TGdiplusBase&) = delete;
    TGdiplusBase& operator=(const TGdiplusBase&) = delete;

protected:
    // Returns its argument unchanged so a method can end with return SetStatus(...). Ok never
    // overwrites a stored failure, so after a run of calls lastResult holds the most recent
    // failing status, or Ok if none failed.
    Status SetStatus(Status s) {
        if (s != Ok) lastResult = s;
        return s;
    }
    // The GetLastStatus of TGPMatrix, TGPImage and TGPGraphics reads and then resets this value,
    // while those of TGPFontFamily and TGPFont return it without clearing it.
    Status lastResult = Ok;
};

class TGPMatrix : public TGdiplusBase {
public:
    TGPMatrix() = default;
    TGPMatrix(float m11, float m12, float m21, float m22, float dx, float dy);
    TGPMatrix(const TGPRectF& rect, const TGPPointF dstplg[3]);
    // The constructor is explicit, so a QTransform never turns into a TGPMatrix without being
    // named.
    explicit TGPMatrix(const QTransform& t) : m_(t) {}
    TGPMatrix* Clone() const;
    Status GetElements(float m[6]) const;
    Status SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    // OffsetX and OffsetY are the translation part of the transform.
    float OffsetX() const { return float(m_.dx()); }
    float OffsetY() const { return float(m_.dy()); }
    Status Reset();
    Status Multiply(const TGPMatrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(float x, float y, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(float x, float y, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(float angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(float angle, const TGPPointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(float x, float y, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();
    // count defaults to 1, so a single point can be transformed by passing its address.
    Status TransformPoints(TGPPointF* pts, int count = 1) const;
    Status TransformPoints(TGPPoint* pts, int count = 1) const;
    Status TransformVectors(TGPPointF* pts, int count = 1) const;
    bool IsInvertible() const { return m_.isInvertible(); }
    bool IsIdentity() const { return m_.isIdentity(); }
    // Clears the stored status as it returns it, so a second call right after gives Ok.
    Status GetLastStatus() { Status s = lastResult; lastResult = Ok; return s; }
    const QTransform& Transform() const { return m_; }

private:
    // QTransform multiplies row vectors, so in a * b the transform a acts first. Append therefore
    // computes m_ * t (current, then new), and Prepend computes t * m_ (new, then current). For
    // example, translating by 10 and then calling Scale(2, 2, MatrixOrderAppend) moves a point at
    // 0 to 20.
    void Apply(const QTransform& t, MatrixOrder order) { m_ = order == MatrixOrderAppend ? m_ * t : t * m_; }
    QTransform m_;
};

// Shapes are collected into one QPainterPath, which is read through Path(); the fill mode is given
// at construction and read back by GetFillMode.
class TGPGraphicsPath : public TGdiplusBase {
public:
    explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate);
    Status Reset();
    Status CloseFigure();
    Status AddLine(const TGPPointF& p1, const TGPPointF& p2);
    Status AddLine(float x1, float y1, float x2, float y2);
    Status AddLines(const TGPPoint* points, int count);
    Status AddRectangle(const TGPRectF& rect);
    Status AddRectangle(const TGPRect& rect);
    Status AddArc(const TGPRectF& rect, float startAngle, float sweepAngle);
    Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    Status AddEllipse(const TGPRectF& rect);
    Status AddEllipse(float x, float y, float width, float height);
    Status AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle);
    Status AddPolygon(const TGPPointF* points, int count);
    Status AddPolygon(const TGPPoint* points, int count);
    Status AddCurve(const TGPPointF* points, int count);
    // Only the integer overload takes a tension, defaulting to 0.5; the float overload has no
    // tension parameter.
    Status AddCurve(const TGPPoint* points, int count, float tension = 0.5f);
    Status AddBezier(const TGPPointF& p1, const TGPPointF& p2, const TGPPointF& p3, const TGPPointF& p4);
    Status AddBezier(const TGPPoint& p1, const TGPPoint& p2, const TGPPoint& p3, const TGPPoint& p4);
    Status AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    Status AddString(const QString& text, int length, const TGPFontFamily* family, std::int32_t style, float emSize,
                     const TGPRectF& layoutRect, const TGPStringFormat* format);
    // elementCount counts QPainterPath elements, and each cubic segment adds three of them (two
    // control points and an end point), so a path of one move and one Bezier gives 4.
    int GetPointCount() const { return path_.elementCount(); }
    const QPainterPath& Path() const { return path_; }
    FillMode GetFillMode() const { return fillMode_; }

private:
    void LineOrMove(QPointF p);
    QPainterPath path_;
    FillMode fillMode_;
    bool figureOpen_ = false;
};

// Every brush kind shares this class; the kind decides how a fill is rendered.
class TGPBrush : public TGdiplusBase {
public:
    // Kind records which subclass made the brush, so code holding a TGPBrush pointer can pick the
    // rendering without a cast.
    enum class Kind { None, Solid, Hatch, Texture, PathGradient, LinearGradient };
    // A bare brush has Kind::None and starts with NotImplemented already stored.
    TGPBrush() : kind_(Kind::None) { lastResult = NotImplemented; }
    Kind BrushKind() const { return kind_; }
    // Fills a shape on a painter; overridden by the brushes that need more than a QBrush.
    virtual void FillShape(QPainter& p, const QPainterPath& shape) const;
    // The base returns brush_ as the subclass set it; gradient brushes override this because their
    // QBrush is built from their own gradient data.
    virtual QBrush ToQBrush() const { return brush_; }

protected:
    explicit TGPBrush(Kind k) : kind_(k) {}
    Kind kind_;
    QBrush brush_;
    // TGPPen is a friend so it can read brush_ and kind_ directly from any brush it is given.
    friend class TGPPen;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(ARGB color);
    TGPSolidBrush() : TGPBrush(Kind::Solid) {}
    ARGB GetColor() const { return color_; }

private:
    // color_ holds the ARGB value given to the constructor, and GetColor returns it.
    ARGB color_ = 0;
};

class TGPLinearGradientBrush : public TGPBrush {
public:
    TGPLinearGradientBrush(const TGPPointF& p1, const TGPPointF& p2, ARGB color1, ARGB color2);
    TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
    TGPLinearGradientBrush(const TGPRect& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
    TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, float angle, bool isAngleScalable = false);
    TGPLinearGradientBrush() : TGPBrush(Kind::LinearGradient) {}
    Status SetGammaCorrection(bool useGammaCorrection);
    Status SetInterpolationColors(const ARGB* presetColors, const float* blendPositions, int count);
    Status SetWrapMode(WrapMode mode);
    QBrush ToQBrush() const override;

private:
    void Init(QPointF a, QPointF b, ARGB c1, ARGB c2);
    QLinearGradient gradient_;
    // gamma_ keeps the flag set by SetGammaCorrection.
    bool gamma_ = false;
};

// Holds its own boundary path, a centre point and its colours; FillShape renders the gradient as
// shrinking copies of the boundary, with ColorAt giving the colour of each step.
class TGPPathGradientBrush : public TGPBrush {
public:
    explicit TGPPathGradientBrush(const TGPGraphicsPath* path);
    Status GetCenterColor(ARGB* color);
    Status SetCenterColor(ARGB color);
    int GetPointCount() const;
    int GetSurroundColorCount() const { return int(surround_.size()); }
    // count is passed by pointer as an in and out value; callers pass the number of colours in the
    // array.
    Status SetSurroundColors(const ARGB* colors, int* count);
    Status GetSurroundColors(ARGB* colors, int* count);
    Status GetCenterPoint(TGPPointF* point);
    Status GetCenterPoint(TGPPoint* point);
    Status SetCenterPoint(const TGPPointF& point);
    Status SetCenterPoint(const TGPPoint& point);
    Status SetWrapMode(WrapMode mode);
    Status SetGammaCorrection(bool useGammaCorrection);
    Status SetInterpolationColors(const ARGB* presetColors, const float* blendPositions, int count);
    void FillShape(QPainter& p, const QPainterPath& shape) const override;
    QBrush ToQBrush() const override;

private:
    QColor ColorAt(double t) const; // t: 0 at the boundary, 1 at the centre point
    QPainterPath path_;
    QPointF center_;
    ARGB centerColor_ = 0xFF000000u;
    // The surround list starts with one opaque white entry and the centre colour starts as opaque
    // black, so an unconfigured brush fades from white at the edge to black at the centre.
    std::vector<ARGB> surround_{0xFFFFFFFFu};
    // preset_ keeps the pairs of blend position and colour given to SetInterpolationColors.
    std::vector<std::pair<float, ARGB>> preset_;
};

class TGPHatchBrush : public TGPBrush {
public:
    // The background colour defaults to opaque black.
    TGPHatchBrush(HatchStyle style, ARGB foreColor, ARGB backColor = 0xFF000000u);
    TGPHatchBrush() : TGPBrush(Kind::Hatch) {}
    HatchStyle GetHatchStyle() const { return style_; }
    // These const getters refuse a null pointer with InvalidParameter without storing it in
    // lastResult.
    Status GetForegroundColor(ARGB* c) const { if (!c) return InvalidParameter; *c = fore_; return Ok; }
    Status GetBackgroundColor(ARGB* c) const { if (!c) return InvalidParameter; *c = back_; return Ok; }
    // The 8 rows of the 8 by 8 pattern; bit 7 is the leftmost pixel, a set bit the foreground.
    static std::array<std::uint8_t, 8> Pattern(HatchStyle style);

private:
    HatchStyle style_ = HatchStyleHorizontal;
    // fore_ supplies the pixels whose pattern bit is set, and back_ supplies the rest.
    ARGB fore_ = 0, back_ = 0;
};

class TGPTextureBrush : public TGPBrush {
public:
    // The default wrap mode tiles the image across the filled shape.
    TGPTextureBrush(const TGPImage* image, WrapMode wrapMode = WrapModeTile);
    TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRectF& srcRect);
    TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRect& srcRect);
    TGPTextureBrush(const TGPImage* image, const TGPRectF& srcRect, const TGPImageAttributes* attrs);
    TGPTextureBrush() : TGPBrush(Kind::Texture) {}
    Status ResetTransform();
    Status TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(float angle, MatrixOrder order = MatrixOrderPrepend);
    // Changing the wrap mode never fails.
    Status SetWrapMode(WrapMode mode) { wrap_ = mode; return Ok; }
    WrapMode GetWrapMode() const { return wrap_; }
    TGPImage* GetImage() const;
    void FillShape(QPainter& p, const QPainterPath& shape) const override;

private:
    void Init(const TGPImage* image, QRect src, const TGPImageAttributes* attrs);
    QImage texture_;
    // transform_ is the brush transform that ResetTransform, TranslateTransform, ScaleTransform
    // and RotateTransform change.
    QTransform transform_;
    WrapMode wrap_ = WrapModeTile;
};

class TGPPen : public TGdiplusBase {
public:
    // A pen keeps its own QBrush and the kind of brush it came from, rather than a pointer to that
    // brush.
    TGPPen(ARGB color, float width = 1.0f);
    TGPPen(const TGPBrush* brush, float width = 1.0f);
    Status SetBrush(const TGPBrush* brush);
    TGPBrush* GetBrush() const; // caller frees
    DashStyle GetDashStyle() const { return dash_; }
    Status SetDashStyle(DashStyle style);
    // The end cap arrives as a plain integer; cap_ holds the Qt cap style and starts as
    // Qt::FlatCap.
    Status SetEndCap(std::int32_t lineCap);
    std::int32_t GetPenType() const;
    QPen ToQPen() const;
    float GetWidth() const { return width_; }

private:
    QBrush brush_;
    TGPBrush::Kind brushKind_ = TGPBrush::Kind::Solid;
    ARGB color_ = 0;
    float width_ = 1;
    DashStyle dash_ = DashStyleSolid;
    Qt::PenCapStyle cap_ = Qt::FlatCap;
};

// A region is kept as a single QPainterPath, which Path() exposes.
class TGPRegion : public TGdiplusBase {
public:
    explicit TGPRegion(const TGPRectF& rect);
    explicit TGPRegion(const TGPGraphicsPath* path);
    Status Exclude(const TGPGraphicsPath* path);
    Status Union(const TGPRegion* region);
    const QPainterPath& Path() const { return path_; }

private:
    QPainterPath path_;
};

class TGPFontFamily : public TGdiplusBase {
public:
    explicit TGPFontFamily(const QString& name, const void* fontCollection = nullptr);
    // Builds a family whose name was resolved by the caller and stores the given status as its
    // last result, so a family can be made already failed, for example with FontFamilyNotFound.
    TGPFontFamily(const QString& resolvedName, Status status) : name_(resolvedName) { lastResult = status; }
    const QString& Name() const { return name_; }
    // Unlike the surface and image wrappers, this const getter does not clear the stored status.
    Status GetLastStatus() const { return lastResult; }
    static const TGPFontFamily* GenericSansSerif();
    static const TGPFontFamily* GenericSerif();
    static const TGPFontFamily* GenericMonospace();

private:
    QString name_;
};

// The font collection carries no data; it only supplies the type of the last parameter of
// TGPFont's family-name constructor.
class TGPFontCollection : public TGdiplusBase {};

class TGPFont : public TGdiplusBase {
public:
    TGPFont(const TGPFontFamily* family, float emSize, std::int32_t style = 0, Unit_ unit = UnitPoint);
    TGPFont(const QString& familyName, float emSize, std::int32_t style = 0, Unit_ unit = UnitPoint,
            const TGPFontCollection* collection = nullptr);
    const QFont& Font() const { return font_; }
    Status GetLastStatus() const { return lastResult; }

private:
    void Init(const QString& family, float emSize, std::int32_t style, Unit_ unit);
    // font_ is the font's only state; the family, size, style and unit given to a constructor end
    // up in this QFont.
    QFont font_;
};

class TGPStringFormat : public TGdiplusBase {
public:
    // Each setter only stores its value and returns Ok. The defaults are near alignment on both
    // axes, character trimming, no format flags and no hotkey prefix.
    explicit TGPStringFormat(std::int32_t formatFlags = 0, std::int32_t language = 0);
    explicit TGPStringFormat(const TGPStringFormat* format);
    Status SetAlignment(StringAlignment a) { align_ = a; return Ok; }
    StringAlignment GetAlignment() const { return align_; }
    Status SetLineAlignment(StringAlignment a) { lineAlign_ = a; return Ok; }
    StringAlignment GetLineAlignment() const { return lineAlign_; }
    Status SetTrimming(StringTrimming t) { trimming_ = t; return Ok; }
    StringTrimming GetTrimming() const { return trimming_; }
    Status SetFormatFlags(std::int32_t f) { flags_ = f; return Ok; }
    std::int32_t GetFormatFlags() const { return flags_; }
    Status SetHotkeyPrefix(HotkeyPrefix h) { hotkey_ = h; return Ok; }
    HotkeyPrefix GetHotkeyPrefix() const { return hotkey_; }
    int QtFlags() const;

private:
    StringAlignment align_ = StringAlignmentNear, lineAlign_ = StringAlignmentNear;
    StringTrimming trimming_ = StringTrimmingCharacter;
    std::int32_t flags_ = 0;
    HotkeyPrefix hotkey_ = HotkeyPrefixNone;
};

// image_ holds the pixels, and format_ is the file format detected for them, which stays
// ifUndefined until one is known.
class TGPImage : public TGdiplusBase {
public:
    // Decodes an image file held in memory (or read from a device). A failed decode leaves an
    // image in the failed state: it draws nothing and its sizes are 0.
    explicit TGPImage(const QByteArray& fileBytes);
    TGPImage(const QString& fileName, bool useEmbeddedColorManagement);
    TGPImage(QIODevice* stream, bool useEmbeddedColorManagement);
    // The QImage constructor takes the format and the status as given, so a caller can make an
    // image that is already marked as failed.
    TGPImage(const QImage& image, TGPImageFormat format, Status status);
    TGPImageFormat GetFormat() const { return format_; }
    std::int32_t GetPixelFormat() const;
    // The depth is bits 8 to 15 of the pixel format: 0x0026200A shifted right by 8 and masked
    // gives 0x20, which is 32.
    std::int32_t GetPixelDepth() const { return (GetPixelFormat() >> 8) & 0xFF; }
    bool HasAlphaChannel() const { return GetPixelFormat() & (1 << 18); }
    bool HasPalette() const { return GetPixelFormat() & (1 << 16); }
    // The sizes are the QImage's own, cast to unsigned; a null QImage reports 0 for both.
    std::uint32_t GetWidth() const { return std::uint32_t(image_.width()); }
    std::uint32_t GetHeight() const { return std::uint32_t(image_.height()); }
    TGPImage* GetThumbnailImage(std::uint32_t width, std::uint32_t height) const;
    Status Save(const QString& fileName, const char* format = "PNG");
    Status Save(QIODevice* stream, const char* format = "PNG");
    // Multi-frame saving is not offered by the image codecs here; a nil image is refused first.
    Status SaveAdd(const TGPImage* newImage);
    Status RotateFlip(RotateFlipType type);
    Status GetLastStatus() { Status s = lastResult; lastResult = Ok; return s; }
    const QImage& Image() const { return image_; }
    // The non-const reference lets callers change the pixels in place, for example by painting
    // into them.
    QImage& Image() { return image_; }
    static TGPImageFormat FormatOf(const QByteArray& bytes);

protected:
    // Load is protected, so only this class and subclasses such as TGPBitmap can call it.
    void Load(const QByteArray& bytes);
    QImage image_;
    TGPImageFormat format_ = ifUndefined;
};

class TGPBitmap : public TGPImage {
public:
    explicit TGPBitmap(const QByteArray& fileBytes) : TGPImage(fileBytes) {}
    TGPBitmap(std::int32_t width, std::int32_t height, std::int32_t pixelFormat = PixelFormat32bppARGB);
    // Wrapping an existing QImage marks it as an in-memory bitmap with status Ok.
    explicit TGPBitmap(const QImage& image) : TGPImage(image, ifMemoryBMP, Ok) {}
    static TGPBitmap* FromStream(QIODevice* stream);
    // The picture as a framework bitmap, transparent pixels over the background colour.
    Status GetHBITMAP(ARGB background, QImage* bitmap) const;
    Status GetPixel(std::int32_t x, std::int32_t y, ARGB* color) const;
    Status SetPixel(std::int32_t x, std::int32_t y, ARGB color);
};

class TGPImageAttributes : public TGdiplusBase {
public:
    // Each adjustment is stored as a flag saying whether it is set, plus its value. All flags
    // start false, the gamma starts at 1 and the output channel at -1.
    TGPImageAttributes() = default;
    TGPImageAttributes* Clone() const;
    Status SetToIdentity(ColorAdjustType type = ColorAdjustTypeDefault);
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetColorMatrix(const float matrix[25], ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetThreshold(float threshold, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearThreshold(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetGamma(float gamma, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetNoOp(ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearNoOp(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetColorKey(ARGB colorLow, ARGB colorHigh, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetWrapMode(WrapMode wrap, ARGB color = 0xFF000000u, bool clamp = false);
    // The output channel and its colour profile are stored but not applied (no CMYK output here);
    // the remap table replaces exact colours.
    Status SetOutputChannel(ColorChannelFlags flags, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearOutputChannel(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetOutputChannelColorProfile(const QString& fileName, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearOutputChannelColorProfile(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetRemapTable(int mapSize, const std::pair<ARGB, ARGB>* map, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearRemapTable(ColorAdjustType type = ColorAdjustTypeDefault);
    Status SetBrushRemapTable(int mapSize, const std::pair<ARGB, ARGB>* map) { return SetRemapTable(mapSize, map, ColorAdjustTypeBrush); }
    Status ClearBrushRemapTable() { return ClearRemapTable(ColorAdjustTypeBrush); }
    bool HasColorKey() const { return hasKey_; }
    // Applies the attributes to a copy of the image: colour key, colour matrix, threshold, gamma.
    QImage Apply(const QImage& source) const;

private:
    bool noOp_ = false;
    bool hasKey_ = false;
    ARGB keyLow_ = 0, keyHigh_ = 0;
    bool hasMatrix_ = false;
    // The 25 floats hold the 5 by 5 colour matrix given to SetColorMatrix and are zero until one
    // is set.
    std::array<float, 25> matrix_{};
    bool hasThreshold_ = false;
    float threshold_ = 0;
    bool hasGamma_ = false;
    float gamma_ = 1;
    // -1 marks that no output channel has been chosen, since the channel values start at 0.
    int outputChannel_ = -1;
    QString outputProfile_;
    std::vector<std::pair<ARGB, ARGB>> remap_;
};

// A drawing surface: either a painter that someone else owns (a canvas) or a painter on an image.
class TGPGraphics : public TGdiplusBase {
public:
    explicit TGPGraphics(QPainter* painter);
    explicit TGPGraphics(TGPImage* image);
    ~TGPGraphics() override;
    static TGPGraphics* FromImage(TGPImage* image) { return new TGPGraphics(image); }

    // Flush does nothing here.
    void Flush(FlushIntention = FlushIntentionFlush) {}
    Status Clear(ARGB color);
    Status SetTransform(const TGPMatrix* matrix);
    Status ResetTransform();
    // The "device context" of the surface is its painter (wrap it in a TCanvas to draw with GDI rules).
    Status GetHDC(QPainter** hdc) {
        // A null out-pointer is recorded as InvalidParameter. Otherwise the painter is written out
        // even when it is null, and a null painter is also recorded as a failure.
        if (!hdc) return SetStatus(InvalidParameter);
        *hdc = p_;
        return p_ ? Ok : SetStatus(InvalidParameter);
    }
    // ReleaseHDC does nothing, since GetHDC hands out the surface's own painter rather than a new
    // one.
    void ReleaseHDC(QPainter*) {}
    // The compositing quality is only stored and returned.
    Status SetCompositingQuality(std::int32_t q) { compositing_ = q; return Ok; }
    std::int32_t GetCompositingQuality() const { return compositing_; }
    Status SetTextRenderingHint(TextRenderingHint h);
    TextRenderingHint GetTextRenderingHint() const { return textHint_; }
    Status SetSmoothingMode(std::int32_t mode);
    // Without a painter the smoothing mode reads as -1, which matches none of the SmoothingMode
    // values.
    std::int32_t GetSmoothingMode() const { return p_ ? smoothing_ : -1; }

    Status DrawPath(const TGPPen* pen, const TGPGraphicsPath* path);
    Status FillPath(const TGPBrush* brush, const TGPGraphicsPath* path);
    Status FillRectangle(const TGPBrush* brush, const TGPRectF& rect);
    Status FillRectangle(const TGPBrush* brush, float x, float y, float w, float h);
    Status DrawRectangle(const TGPPen* pen, const TGPRectF& rect);
    Status DrawRectangle(const TGPPen* pen, float x, float y, float w, float h);
    Status DrawLine(const TGPPen* pen, float x1, float y1, float x2, float y2);
    Status DrawArc(const TGPPen* pen, const TGPRectF& rect, float startAngle, float sweepAngle);
    Status DrawArc(const TGPPen* pen, float x, float y, float w, float h, float startAngle, float sweepAngle);
    Status DrawEllipse(const TGPPen* pen, const TGPRectF& rect);
    Status DrawEllipse(const TGPPen* pen, float x, float y, float w, float h);
    Status DrawEllipse(const TGPPen* pen, const TGPRect& rect);
    Status FillEllipse(const TGPBrush* brush, const TGPRectF& rect);
    Status FillEllipse(const TGPBrush* brush, float x, float y, float w, float h);
    Status FillEllipse(const TGPBrush* brush, const TGPRect& rect);
    Status FillPolygon(const TGPBrush* brush, const TGPPointF* points, int count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const TGPBrush* brush, const TGPPoint* points, int count, FillMode mode = FillModeAlternate);
    Status DrawImage(const TGPImage* image, std::int32_t x, std::int32_t y);
    Status DrawImage(const TGPImage* image, const TGPRectF& rect);
    Status DrawImage(const TGPImage* image, float x, float y, float w, float h);
    Status DrawImage(const TGPImage* image, const TGPRectF& dest, float srcx, float srcy, float srcwidth,
                     float srcheight, Unit_ srcUnit, const TGPImageAttributes* attrs = nullptr);
    Status DrawImageRect(const TGPImage* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    Status DrawImageRect(const TGPImage* image, const TGPRectF& rect);
    Status DrawString(const QString& text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                      const TGPStringFormat* format, const TGPBrush* brush);
    Status DrawString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin, const TGPBrush* brush);
    Status DrawString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin,
                      const TGPStringFormat* format, const TGPBrush* brush);
    Status MeasureString(const QString& text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                         const TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted = nullptr,
                         int* linesFilled = nullptr);
    Status MeasureString(const QString& text, int length, const TGPFont* font, const TGPPointF& origin,
                         const TGPStringFormat* format, TGPRectF* boundingBox);
    Status MeasureString(const QString& text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                         TGPRectF* boundingBox);
    Status ExcludeClip(const TGPRectF& rect);
    Status ExcludeClip(const TGPRegion* region);
    Status SetClip(const TGPRegion* region, CombineMode mode = CombineModeReplace);
    Status SetClip(const TGPGraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const TGPRectF& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    Status GetLastStatus() { Status s = lastResult; lastResult = Ok; return s; }

    // Kit additions: text with a framework font (family, point size, bold/italic/underline).
    static TGPFont* MakeFont(const QFont& font);
    // TextWidth and TextHeight measure with a framework QFont directly, not with a TGPFont.
    std::int32_t TextWidth(const QString& text, const QFont& font);
    std::int32_t TextHeight(const QString& text, const QFont& font);
    // rect is left, top, right, bottom; returns the resulting height.
    std::int32_t DrawText(const QString& text, int length, QRect& rect, const QFont& font, QColor fontColor,
                          std::uint32_t style, TColor backgroundColor);

    // Painter() can return null, since GetHDC treats a null painter as possible.
    QPainter* Painter() const { return p_; }

private:
    // The private Fill, Stroke and Clip work on a ready QPainterPath rather than on wrapper
    // objects.
    Status Fill(const TGPBrush* brush, const QPainterPath& shape);
    Status Stroke(const TGPPen* pen, const QPainterPath& shape);
    Status Clip(const QPainterPath& shape, CombineMode mode);
    QPainter* p_ = nullptr;
    // owned_ holds the painter the surface creates for an image and releases it with the surface;
    // for a borrowed painter only p_ is set.
    std::unique_ptr<QPainter> owned_;
    // The clip the painter had when the surface was made: every clip of the surface stays inside it.
    QPainterPath baseClip_;
    // hasBaseClip_ tells whether baseClip_ holds anything, since the painter may have had no clip
    // at all.
    bool hasBaseClip_ = false;
    // smoothing_ keeps the last smoothing mode that was set, and GetSmoothingMode returns it while
    // a painter exists.
    std::int32_t smoothing_ = SmoothingModeDefault;
    std::int32_t compositing_ = 0;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
};

// Parameters of the kit's shape-fill primitive, in its documented order.
struct GradientShapeParams {
    // The surface and the path are plain pointers that the struct does not own; Path is used when
    // UsePath is true, and Rect is the shape otherwise.
    TGPGraphics* Graphics = nullptr;
    TGPGraphicsPath* Path = nullptr;
    bool UsePath = false;
    TGPRectF Rect;
    // Kind, the two colours with their alphas, Hatch, Angle and Texture describe the fill;
    // DrawGradientBackGround sets Texture only for a tiled background picture.
    TSkGradientType Kind = gtSolid;
    TColor Color = clNone, ColorTo = clNone;
    std::uint8_t Alpha = 255, AlphaTo = 255;
    HatchStyle Hatch = HatchStyleHorizontal;
    std::int32_t Angle = 0;
    class TSkGDIPPicture* Texture = nullptr;
    // The border fields default to no border; DrawGradientBackGround leaves them that way because
    // TGDIPFill::Fill draws its border separately.
    TColor BorderColor = clNone;
    std::int32_t BorderWidth = 0;
    DashStyle BorderDashStyle = DashStyleSolid;
    // DrawGradientBackGround sets Seam for the lower, mirrored half of a split fill.
    bool Seam = false;
};

void FillGradientShape(const GradientShapeParams& params);
