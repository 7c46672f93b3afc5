// Pen, brush and font: the drawing objects of a canvas, streamable as sub-objects of controls
// ("Font.Color = clRed", "Pen.Style = psDot").
#pragma once

#include "platform/gui/Classes.h"
#include "platform/gui/Graphics.h"

#include <QFlags>
#include <QFont>

// The enumerations of the drawing objects, streamed by name.
namespace GfxEnums {
Q_NAMESPACE

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

// Raster operations of the pen (how the pen colour combines with the pixels under it).
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor,
                pmNotXor };
Q_ENUM_NS(TPenMode)

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };
Q_ENUM_NS(TBrushStyle)

// Font styles are a set: each value is a bit (1 << ordinal).
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)

enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
                    fqClearTypeNatural };
Q_ENUM_NS(TFontQuality)
}  // namespace GfxEnums
Q_DECLARE_OPERATORS_FOR_FLAGS(GfxEnums::TFontStyles)

using GfxEnums::TPenStyle;
using GfxEnums::TPenMode;
using GfxEnums::TBrushStyle;
using GfxEnums::TFontStyle;
using GfxEnums::TFontStyles;
using GfxEnums::TFontPitch;
using GfxEnums::TFontQuality;
using enum GfxEnums::TPenStyle;
using enum GfxEnums::TPenMode;
using enum GfxEnums::TBrushStyle;
using enum GfxEnums::TFontStyle;
using enum GfxEnums::TFontPitch;
using enum GfxEnums::TFontQuality;

// Pixels per inch the layer works at; font sizes in points convert through it.
inline constexpr int ScreenPixelsPerInch = 96;

class TPen : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(GfxEnums::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(GfxEnums::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("default:Color", "clBlack")
    Q_CLASSINFO("default:Mode", "pmCopy")
    Q_CLASSINFO("default:Style", "psSolid")
    Q_CLASSINFO("default:Width", "1")
public:
    explicit TPen(QObject* parent = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode m);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s);
    // Width in pixels; 0 and 1 both draw one-pixel lines.
    int Width() const { return width_; }
    void SetWidth(int w);
    void Assign(const TPersistent* source) override;

private:
    TColor color_ = clBlack;
    TPenMode mode_ = pmCopy;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

class TBrush : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(GfxEnums::TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("default:Color", "clWhite")
    Q_CLASSINFO("default:Style", "bsSolid")
public:
    explicit TBrush(QObject* parent = nullptr);
    TColor Color() const { return color_; }
    // Setting a colour on a clear brush makes it solid, as the framework does.
    void SetColor(TColor c);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s);
    void Assign(const TPersistent* source) override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// A font. Height < 0 is the character height in pixels (Size in points at 96 dpi); Height > 0
// is the cell height (character plus internal leading). Names of the usual Windows fonts are
// mapped to the fonts installed here (DejaVu, WenQuanYi Micro Hei) by ToQFont.
class TFont : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(GfxEnums::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(GfxEnums::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(GfxEnums::TFontQuality Quality READ Quality WRITE SetQuality)
    Q_CLASSINFO("default:Charset", "1")
    Q_CLASSINFO("default:Color", "clWindowText")
    Q_CLASSINFO("default:Height", "-11")
    Q_CLASSINFO("default:Name", "Tahoma")
    Q_CLASSINFO("default:Pitch", "fpDefault")
    Q_CLASSINFO("default:Style", "[]")
    Q_CLASSINFO("default:Orientation", "0")
    Q_CLASSINFO("default:Quality", "fqDefault")
public:
    explicit TFont(QObject* parent = nullptr);
    int Charset() const { return charset_; }
    void SetCharset(int c);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    int Height() const { return height_; }
    void SetHeight(int h);
    const QString& Name() const { return name_; }
    void SetName(const QString& n);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch p);
    // Size in points: -Height * 72 / 96 (rounded); setting it sets Height.
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles s);
    // Escapement in tenths of a degree, counter-clockwise.
    int Orientation() const { return orientation_; }
    void SetOrientation(int tenths);
    TFontQuality Quality() const { return quality_; }
    void SetQuality(TFontQuality q);
    void Assign(const TPersistent* source) override;
    // The Qt font for this font (pixel-sized, so independent of the screen's dpi).
    QFont ToQFont() const;

private:
    int charset_ = 1;
    TColor color_ = clWindowText;
    int height_ = -11;
    QString name_ = QStringLiteral("Tahoma");
    TFontPitch pitch_ = fpDefault;
    TFontStyles style_;
    int orientation_ = 0;
    TFontQuality quality_ = fqDefault;
};

// The installed family used for a Windows font name ("Tahoma" -> "DejaVu Sans", ...).
QString MapFontFamily(const QString& name);
