// The five appearance parts of the styled track bar (thumb, slider, tick marks, min/max buttons,
// position label) and the canvas drawing routines the track bar uses. A part stores values and
// reports changes; its owning control paints.
#pragma once

#include "kits/styled/GdipPicture.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Classes.h"
#include "platform/gui/GraphicsObjects.h"

#include <QObject>
#include <QString>

// Declares the enums, canvas helpers and five property-holder classes that describe how a track
// bar is drawn. Each part derives from TTrackBarPart. Its Set template stores a field and calls
// Changed() only when the value differs, so the owning control is told once per real change.
// Picture and font members are pointers the part holds, and their setters copy content in with
// Assign rather than swapping the pointer. On the thumb and the buttons, the size setters are
// ignored while a sizing picture is loaded, and ApplyPictureSize takes the size from the picture
// instead. The Q_PROPERTY lines expose every stored value to Qt's meta-object system, and the
// Q_CLASSINFO("default:...") entries record stream defaults for some of them.
class TCustomTrackBar;

namespace SkTrackBar {
// Q_NAMESPACE gives this namespace a static meta-object, which Q_ENUM_NS needs in order to
// register the enum. moc must process this header for that to link.
Q_NAMESPACE
// Colour changes left to right, top to bottom, or from both edges to the middle.
enum TGradientDirection { gdHorizontal, gdVertical, gdHorizontalInOut, gdVerticalInOut };
// Registration lets TTrackBarSlider's Direction property be read and written by enumerator name.
// The property names the type fully qualified, because moc needs that form.
Q_ENUM_NS(TGradientDirection)
} // namespace SkTrackBar
using enum SkTrackBar::TGradientDirection;

namespace TrackEnums {
// Unscoped enums in one namespace share one scope, so every enumerator name below must differ from
// every other. TThumbShape and TTickStyle both use the ts prefix and stay distinct only through
// their full names. The using-directive after the namespace then puts all of these names in the
// global scope as well.
Q_NAMESPACE
enum TTrackBarOrientation { trHorizontal, trVertical };
Q_ENUM_NS(TTrackBarOrientation)
enum TMoveOnClick { mcStep, mcMove, mcMoveSlide };
Q_ENUM_NS(TMoveOnClick)
enum TThumbShape { tsPointer, tsRectangle, tsRoundRect, tsRound, tsLine, tsPointerLeftUp, tsPointerRightUp, tsTriangle,
                   tsTriangleLeft, tsTriangleRight };
Q_ENUM_NS(TThumbShape)
enum TThumbPointer { tpLeft, tpCenter, tpRight };
Q_ENUM_NS(TThumbPointer)
enum TGDIPGradient { ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward };
// Used by the Gradient and GradientMirror properties of both the thumb and the buttons.
Q_ENUM_NS(TGDIPGradient)
enum TTrackButtonShape { bsRound, bsRectangle };
Q_ENUM_NS(TTrackButtonShape)
enum TLabelPosition { lpTopCenter, lpTopLeft, lpTopRight, lpBottomCenter, lpBottomLeft, lpBottomRight };
Q_ENUM_NS(TLabelPosition)
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
Q_ENUM_NS(TTickMark)
enum TTickStyle { tsNone, tsAuto, tsManual };
Q_ENUM_NS(TTickStyle)
} // namespace TrackEnums
using namespace TrackEnums;

// ---------------------------------------------------------------- drawing routines

// Band gradient: n bands (0 counts as 1) from colour `from` to one step short of `to`.
void DrawBandGradient(TCanvas* canvas, TColor from, TColor to, bool horizontal, TRect r, unsigned n);
void DrawGradientByDirection(TCanvas* canvas, TColor from, TColor to, SkTrackBar::TGradientDirection direction,
                             const TRect& r, unsigned n);
// p percent of c1 and the rest of c2 per channel; p >= 100 gives c1, p <= 0 gives c2.
TColor BlendColor(TColor c1, TColor c2, int percent);
void DrawSunken3DFrame(TCanvas* canvas, const TRect& r, bool darkFirst, TColor dark, TColor light);
TSize TextSizeOf(TCanvas* canvas, const TFont* font, const QString& text);
void DrawDottedFrame(TCanvas* canvas, const TRect& r, TColor color);

// ---------------------------------------------------------------- parts

// Base: OnChange is the owner's repaint hook (TPersistent::OnChange / changed()).
class TTrackBarPart : public TPersistent {
    Q_OBJECT
public:
    using TPersistent::TPersistent;
    // Returns the stored back pointer without any ownership. It is null until SetOwner stores one.
    TCustomTrackBar* Owner() const { return owner_; }
    // Only stores the pointer. It does not call Changed() and does not change the QObject parent.
    void SetOwner(TCustomTrackBar* owner) { owner_ = owner; }

protected:
    // Inline notifying setters in every part route through here. T needs operator== and copy
    // assignment. Setters that skip this template, such as the thumb's hot and down mirror
    // colours, store silently.
    template <class T>
    void Set(T& field, const T& value) {
        // Equal values return early, so setting a property to its current value causes no repaint
        // request.
        if (field == value) return;
        field = value;
        // Changed() runs after the store, so a handler that reads the part back sees the new
        // value.
        Changed();
    }
    bool OwnerVertical() const;
    TGDIPPicture* MakePicture(bool notifies);
    TCustomTrackBar* owner_ = nullptr;
};

// Holds the thumb's state colours (normal, Hot, Down, Disabled, each paired with a To colour) and
// a second mirror colour set with its own gradient. It also holds four state pictures and the
// thumb's geometry and shape. Its normal, hot and down fill and mirror defaults equal those of
// TTrackBarButtons.
class TTrackBarThumb : public TTrackBarPart {
    Q_OBJECT
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderColorHot READ BorderColorHot WRITE SetBorderColorHot)
    Q_PROPERTY(TColor BorderColorDown READ BorderColorDown WRITE SetBorderColorDown)
    Q_PROPERTY(TColor BorderColorDisabled READ BorderColorDisabled WRITE SetBorderColorDisabled)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(TColor ColorDown READ ColorDown WRITE SetColorDown)
    Q_PROPERTY(TColor ColorDownTo READ ColorDownTo WRITE SetColorDownTo)
    Q_PROPERTY(TColor ColorHot READ ColorHot WRITE SetColorHot)
    Q_PROPERTY(TColor ColorHotTo READ ColorHotTo WRITE SetColorHotTo)
    Q_PROPERTY(TColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
    Q_PROPERTY(TColor ColorDisabledTo READ ColorDisabledTo WRITE SetColorDisabledTo)
    Q_PROPERTY(TColor ColorMirror READ ColorMirror WRITE SetColorMirror)
    Q_PROPERTY(TColor ColorMirrorTo READ ColorMirrorTo WRITE SetColorMirrorTo)
    Q_PROPERTY(TColor ColorMirrorHot READ ColorMirrorHot WRITE SetColorMirrorHot)
    Q_PROPERTY(TColor ColorMirrorHotTo READ ColorMirrorHotTo WRITE SetColorMirrorHotTo)
    Q_PROPERTY(TColor ColorMirrorDown READ ColorMirrorDown WRITE SetColorMirrorDown)
    Q_PROPERTY(TColor ColorMirrorDownTo READ ColorMirrorDownTo WRITE SetColorMirrorDownTo)
    Q_PROPERTY(TColor ColorMirrorDisabled READ ColorMirrorDisabled WRITE SetColorMirrorDisabled)
    Q_PROPERTY(TColor ColorMirrorDisabledTo READ ColorMirrorDisabledTo WRITE SetColorMirrorDisabledTo)
    Q_PROPERTY(TrackEnums::TGDIPGradient Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TrackEnums::TGDIPGradient GradientMirror READ GradientMirror WRITE SetGradientMirror)
    Q_PROPERTY(TGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TGDIPPicture* PictureHot READ PictureHot WRITE SetPictureHot)
    Q_PROPERTY(TGDIPPicture* PictureDown READ PictureDown WRITE SetPictureDown)
    Q_PROPERTY(TGDIPPicture* PictureDisabled READ PictureDisabled WRITE SetPictureDisabled)
    Q_PROPERTY(bool ShowAtMinMax READ ShowAtMinMax WRITE SetShowAtMinMax)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(TrackEnums::TThumbShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TrackEnums::TThumbPointer ThumbPointer READ ThumbPointer WRITE SetThumbPointer)
    Q_CLASSINFO("default:ShowAtMinMax", "True")
    Q_CLASSINFO("default:Size", "15")
    Q_CLASSINFO("default:Width", "10")
    Q_CLASSINFO("default:ThumbPointer", "tpCenter")
public:
    explicit TTrackBarThumb(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;

    // Every setter from here through SetColorMirrorTo notifies through Set.
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v) { Set(borderColor_, v); }
    TColor BorderColorHot() const { return borderColorHot_; }
    void SetBorderColorHot(TColor v) { Set(borderColorHot_, v); }
    TColor BorderColorDown() const { return borderColorDown_; }
    void SetBorderColorDown(TColor v) { Set(borderColorDown_, v); }
    TColor BorderColorDisabled() const { return borderColorDisabled_; }
    void SetBorderColorDisabled(TColor v) { Set(borderColorDisabled_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor v) { Set(colorTo_, v); }
    TColor ColorDown() const { return colorDown_; }
    void SetColorDown(TColor v) { Set(colorDown_, v); }
    TColor ColorDownTo() const { return colorDownTo_; }
    void SetColorDownTo(TColor v) { Set(colorDownTo_, v); }
    TColor ColorHot() const { return colorHot_; }
    void SetColorHot(TColor v) { Set(colorHot_, v); }
    TColor ColorHotTo() const { return colorHotTo_; }
    void SetColorHotTo(TColor v) { Set(colorHotTo_, v); }
    TColor ColorDisabled() const { return colorDisabled_; }
    void SetColorDisabled(TColor v) { Set(colorDisabled_, v); }
    TColor ColorDisabledTo() const { return colorDisabledTo_; }
    void SetColorDisabledTo(TColor v) { Set(colorDisabledTo_, v); }
    TColor ColorMirror() const { return colorMirror_; }
    void SetColorMirror(TColor v) { Set(colorMirror_, v); }
    TColor ColorMirrorTo() const { return colorMirrorTo_; }
    void SetColorMirrorTo(TColor v) { Set(colorMirrorTo_, v); }
    // These four are stored without a change notification.
    TColor ColorMirrorHot() const { return colorMirrorHot_; }
    void SetColorMirrorHot(TColor v) { colorMirrorHot_ = v; }
    TColor ColorMirrorHotTo() const { return colorMirrorHotTo_; }
    void SetColorMirrorHotTo(TColor v) { colorMirrorHotTo_ = v; }
    TColor ColorMirrorDown() const { return colorMirrorDown_; }
    void SetColorMirrorDown(TColor v) { colorMirrorDown_ = v; }
    TColor ColorMirrorDownTo() const { return colorMirrorDownTo_; }
    void SetColorMirrorDownTo(TColor v) { colorMirrorDownTo_ = v; }
    TColor ColorMirrorDisabled() const { return colorMirrorDisabled_; }
    // Unlike the hot and down mirror pairs just above, the disabled mirror pair goes through Set
    // and notifies.
    void SetColorMirrorDisabled(TColor v) { Set(colorMirrorDisabled_, v); }
    TColor ColorMirrorDisabledTo() const { return colorMirrorDisabledTo_; }
    void SetColorMirrorDisabledTo(TColor v) { Set(colorMirrorDisabledTo_, v); }
    TGDIPGradient Gradient() const { return gradient_; }
    void SetGradient(TGDIPGradient v) { Set(gradient_, v); }
    TGDIPGradient GradientMirror() const { return gradientMirror_; }
    void SetGradientMirror(TGDIPGradient v) { Set(gradientMirror_, v); }
    TGDIPPicture* Picture() const { return picture_; }
    // Copies p's content into the thumb's own picture instead of replacing the pointer, so
    // Picture() keeps returning the same object. Passing that object back is a no-op. The hot,
    // down and disabled picture setters follow the same rule.
    void SetPicture(TGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    TGDIPPicture* PictureHot() const { return pictureHot_; }
    void SetPictureHot(TGDIPPicture* p) { if (p != pictureHot_) pictureHot_->Assign(p); }
    TGDIPPicture* PictureDown() const { return pictureDown_; }
    void SetPictureDown(TGDIPPicture* p) { if (p != pictureDown_) pictureDown_->Assign(p); }
    TGDIPPicture* PictureDisabled() const { return pictureDisabled_; }
    void SetPictureDisabled(TGDIPPicture* p) { if (p != pictureDisabled_) pictureDisabled_->Assign(p); }
    bool ShowAtMinMax() const { return showAtMinMax_; }
    void SetShowAtMinMax(bool v) { Set(showAtMinMax_, v); }
    int Size() const { return size_; }
    // Silently ignored while Picture holds an image, because ApplyPictureSize then takes the size
    // from the image. For example, with a picture loaded, SetSize(20) leaves Size at its derived
    // value.
    void SetSize(int v) { if (picture_->Empty()) Set(size_, v); }
    int Width() const { return width_; }
    // Same guard as SetSize. Only Picture is checked, not the hot, down or disabled pictures.
    void SetWidth(int v) { if (picture_->Empty()) Set(width_, v); }
    TThumbShape Shape() const { return shape_; }
    void SetShape(TThumbShape v) { Set(shape_, v); }
    TThumbPointer ThumbPointer() const { return thumbPointer_; }
    void SetThumbPointer(TThumbPointer v);
    // A fixed count with no field or property behind it, so it cannot vary per instance or be
    // streamed. The slider's equivalent is 20.
    int BandCount() const { return 64; }
    // Derives Size and Width from Picture for the owner's orientation, then notifies.
    void ApplyPictureSize();

private:
    // The hot and down border defaults match TTrackBarButtons, but the normal border default
    // differs. The buttons have no disabled border colour.
    TColor borderColor_ = TColorOf(10317632), borderColorHot_ = TColorOf(10079963), borderColorDown_ = TColorOf(4548219),
           borderColorDisabled_ = TColorOf(0);
    // Same normal, hot and down fill defaults as TTrackBarButtons.
    TColor color_ = TColorOf(15653832), colorTo_ = TColorOf(16178633), colorDown_ = TColorOf(7778289),
           colorDownTo_ = TColorOf(4296947), colorHot_ = TColorOf(15465983), colorHotTo_ = TColorOf(11332863),
           colorDisabled_ = TColorOf(0), colorDisabledTo_ = TColorOf(0);
    // The same six values as the TTrackBarButtons mirror defaults. Only the buttons record the
    // first two as Q_CLASSINFO stream defaults.
    TColor colorMirror_ = TColorOf(15586496), colorMirrorTo_ = TColorOf(16245200), colorMirrorHot_ = TColorOf(5888767),
           colorMirrorHotTo_ = TColorOf(10807807), colorMirrorDown_ = TColorOf(946929),
           colorMirrorDownTo_ = TColorOf(5021693), colorMirrorDisabled_ = TColorOf(0),
           colorMirrorDisabledTo_ = TColorOf(0);
    // The mirror gradient defaults to ggRadial here but to ggVertical on the buttons. Neither
    // gradient has a Q_CLASSINFO default on the thumb.
    TGDIPGradient gradient_ = ggVertical, gradientMirror_ = ggRadial;
    // The four picture pointers have no in-class initialiser, so the constructor must set them.
    // SetPicture, SetSize and SetWidth dereference picture_, and each other picture setter
    // dereferences its own pointer.
    TGDIPPicture* picture_;
    TGDIPPicture* pictureHot_;
    TGDIPPicture* pictureDown_;
    TGDIPPicture* pictureDisabled_;
    // These defaults match the Q_CLASSINFO entries for ShowAtMinMax, Size, Width and ThumbPointer.
    // Change both together, or values equal to a stale default are skipped on write and read back
    // differently.
    bool showAtMinMax_ = true;
    int size_ = 15, width_ = 10;
    // Shape has no Q_CLASSINFO default, unlike ThumbPointer.
    TThumbShape shape_ = tsPointer;
    TThumbPointer thumbPointer_ = tpCenter;
};

// Describes the track the thumb moves along: normal and disabled fills, a separate Completed
// colour set with its own pictures, the gradient direction, border style, thickness and offset.
// Unlike the thumb, none of its pictures limits its Size.
class TTrackBarSlider : public TTrackBarPart {
    Q_OBJECT
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderColorDisabled READ BorderColorDisabled WRITE SetBorderColorDisabled)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(TColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
    Q_PROPERTY(TColor ColorDisabledTo READ ColorDisabledTo WRITE SetColorDisabledTo)
    Q_PROPERTY(TColor ColorCompleted READ ColorCompleted WRITE SetColorCompleted)
    Q_PROPERTY(TColor ColorCompletedTo READ ColorCompletedTo WRITE SetColorCompletedTo)
    Q_PROPERTY(TColor ColorCompletedDisabled READ ColorCompletedDisabled WRITE SetColorCompletedDisabled)
    Q_PROPERTY(TColor ColorCompletedDisabledTo READ ColorCompletedDisabledTo WRITE SetColorCompletedDisabledTo)
    Q_PROPERTY(SkTrackBar::TGradientDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(TGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TGDIPPicture* PictureDisabled READ PictureDisabled WRITE SetPictureDisabled)
    Q_PROPERTY(TGDIPPicture* PictureCompleted READ PictureCompleted WRITE SetPictureCompleted)
    Q_PROPERTY(TGDIPPicture* PictureCompletedDisabled READ PictureCompletedDisabled WRITE SetPictureCompletedDisabled)
    Q_PROPERTY(bool PictureStretched READ PictureStretched WRITE SetPictureStretched)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(bool Border3D READ Border3D WRITE SetBorder3D)
    Q_PROPERTY(bool Rounded READ Rounded WRITE SetRounded)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)
    Q_CLASSINFO("default:PictureStretched", "False")
    Q_CLASSINFO("default:Size", "2")
    Q_CLASSINFO("default:Border3D", "True")
    Q_CLASSINFO("default:Rounded", "False")
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:Offset", "10")
public:
    explicit TTrackBarSlider(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;

    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v) { Set(borderColor_, v); }
    TColor BorderColorDisabled() const { return borderColorDisabled_; }
    void SetBorderColorDisabled(TColor v) { Set(borderColorDisabled_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor v) { Set(colorTo_, v); }
    TColor ColorDisabled() const { return colorDisabled_; }
    void SetColorDisabled(TColor v) { Set(colorDisabled_, v); }
    TColor ColorDisabledTo() const { return colorDisabledTo_; }
    void SetColorDisabledTo(TColor v) { Set(colorDisabledTo_, v); }
    TColor ColorCompleted() const { return colorCompleted_; }
    void SetColorCompleted(TColor v) { Set(colorCompleted_, v); }
    TColor ColorCompletedTo() const { return colorCompletedTo_; }
    void SetColorCompletedTo(TColor v) { Set(colorCompletedTo_, v); }
    TColor ColorCompletedDisabled() const { return colorCompletedDisabled_; }
    void SetColorCompletedDisabled(TColor v) { Set(colorCompletedDisabled_, v); }
    TColor ColorCompletedDisabledTo() const { return colorCompletedDisabledTo_; }
    void SetColorCompletedDisabledTo(TColor v) { Set(colorCompletedDisabledTo_, v); }
    SkTrackBar::TGradientDirection Direction() const { return direction_; }
    // Uses the SkTrackBar enum, the same type DrawGradientByDirection takes.
    void SetDirection(SkTrackBar::TGradientDirection v) { Set(direction_, v); }
    TGDIPPicture* Picture() const { return picture_; }
    // Copies into the slider's own picture, as on the thumb. None of the four slider picture
    // setters affects Size.
    void SetPicture(TGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    TGDIPPicture* PictureDisabled() const { return pictureDisabled_; }
    void SetPictureDisabled(TGDIPPicture* p) { if (p != pictureDisabled_) pictureDisabled_->Assign(p); }
    TGDIPPicture* PictureCompleted() const { return pictureCompleted_; }
    void SetPictureCompleted(TGDIPPicture* p) { if (p != pictureCompleted_) pictureCompleted_->Assign(p); }
    TGDIPPicture* PictureCompletedDisabled() const { return pictureCompletedDisabled_; }
    void SetPictureCompletedDisabled(TGDIPPicture* p) { if (p != pictureCompletedDisabled_) pictureCompletedDisabled_->Assign(p); }
    bool PictureStretched() const { return pictureStretched_; }
    void SetPictureStretched(bool v) { Set(pictureStretched_, v); }
    int Size() const { return size_; }
    // Not guarded by any picture, unlike the thumb and button Size setters.
    void SetSize(int v) { Set(size_, v); }
    bool Border3D() const { return border3D_; }
    void SetBorder3D(bool v) { Set(border3D_, v); }
    bool Rounded() const { return rounded_; }
    void SetRounded(bool v) { Set(rounded_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    int Offset() const { return offset_; }
    void SetOffset(int v) { Set(offset_, v); }
    // Fixed at 20, with no field or property, against 64 on the thumb.
    int BandCount() const { return 20; }

private:
    void PictureChanged();
    TColor borderColor_ = TColorOf(12752500), borderColorDisabled_ = TColorOf(0);
    // The normal fill runs from clWhite to clBlack by default. No colour here has a Q_CLASSINFO
    // default.
    TColor color_ = clWhite, colorTo_ = clBlack, colorDisabled_ = TColorOf(0), colorDisabledTo_ = TColorOf(0);
    // The Completed colours start as clNone, the VCL colour value meaning no colour, rather than
    // as a paintable colour.
    TColor colorCompleted_ = clNone, colorCompletedTo_ = clNone, colorCompletedDisabled_ = clNone,
           colorCompletedDisabledTo_ = clNone;
    SkTrackBar::TGradientDirection direction_ = gdHorizontal;
    // No in-class initialiser. The constructor must set all four, because each picture setter
    // dereferences its own pointer.
    TGDIPPicture* picture_;
    TGDIPPicture* pictureDisabled_;
    TGDIPPicture* pictureCompleted_;
    TGDIPPicture* pictureCompletedDisabled_;
    // These defaults match the Q_CLASSINFO entries for PictureStretched, Size, Border3D, Rounded,
    // Visible and Offset.
    bool pictureStretched_ = false;
    int size_ = 2;
    bool border3D_ = true, rounded_ = false, visible_ = true;
    int offset_ = 10;
};

// Holds tick-mark appearance: colours, a font for tick text, 3D lines, pictures, which side the
// marks go on, auto or manual style, and spacing. Every setter either notifies through Set or
// copies into an owned object.
class TTrackBarTick : public TTrackBarPart {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Line3D READ Line3D WRITE SetLine3D)
    Q_PROPERTY(TGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TGDIPPicture* PictureDisabled READ PictureDisabled WRITE SetPictureDisabled)
    Q_PROPERTY(TrackEnums::TTickMark Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool RotateFontVert READ RotateFontVert WRITE SetRotateFontVert)
    Q_PROPERTY(TrackEnums::TTickStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(bool ShowImageAtThumbOnly READ ShowImageAtThumbOnly WRITE SetShowImageAtThumbOnly)
    Q_PROPERTY(int ShowImageAtSteps READ ShowImageAtSteps WRITE SetShowImageAtSteps)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_CLASSINFO("default:Line3D", "False")
    Q_CLASSINFO("default:Position", "tmBottomRight")
    Q_CLASSINFO("default:RotateFontVert", "True")
    Q_CLASSINFO("default:Style", "tsAuto")
    Q_CLASSINFO("default:ShowText", "False")
    Q_CLASSINFO("default:ShowImageAtThumbOnly", "False")
    Q_CLASSINFO("default:ShowImageAtSteps", "1")
    Q_CLASSINFO("default:Spacing", "8")
    Q_CLASSINFO("default:Size", "4")
public:
    explicit TTrackBarTick(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;

    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    TColor ColorDisabled() const { return colorDisabled_; }
    void SetColorDisabled(TColor v) { Set(colorDisabled_, v); }
    TFont* Font() const { return font_; }
    // Copies f's settings into the part's own font, so Font() keeps returning one object. The copy
    // does not pass through Set. Passing the part's own font is a no-op.
    void SetFont(TFont* f) { if (f != font_) font_->Assign(f); }
    bool Line3D() const { return line3D_; }
    void SetLine3D(bool v) { Set(line3D_, v); }
    TGDIPPicture* Picture() const { return picture_; }
    // Same copy-in rule as the other parts' picture setters. The tick pictures do not limit Size.
    void SetPicture(TGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    TGDIPPicture* PictureDisabled() const { return pictureDisabled_; }
    void SetPictureDisabled(TGDIPPicture* p) { if (p != pictureDisabled_) pictureDisabled_->Assign(p); }
    TTickMark Position() const { return position_; }
    void SetPosition(TTickMark v) { Set(position_, v); }
    bool RotateFontVert() const { return rotateFontVert_; }
    void SetRotateFontVert(bool v) { Set(rotateFontVert_, v); }
    TTickStyle Style() const { return style_; }
    void SetStyle(TTickStyle v) { Set(style_, v); }
    bool ShowText() const { return showText_; }
    void SetShowText(bool v) { Set(showText_, v); }
    bool ShowImageAtThumbOnly() const { return showImageAtThumbOnly_; }
    void SetShowImageAtThumbOnly(bool v) { Set(showImageAtThumbOnly_, v); }
    int ShowImageAtSteps() const { return showImageAtSteps_; }
    // No lower bound is enforced, so 0 or negative values are stored as given.
    void SetShowImageAtSteps(int v) { Set(showImageAtSteps_, v); }
    int Spacing() const { return spacing_; }
    // Stored as given with no range check, as with Size below.
    void SetSpacing(int v) { Set(spacing_, v); }
    int Size() const { return size_; }
    void SetSize(int v) { Set(size_, v); }

private:
    TColor color_ = TColorOf(0), colorDisabled_ = TColorOf(0);
    // The font and both picture pointers have no in-class initialiser. The constructor must create
    // them before SetFont or the picture setters run.
    TFont* font_;
    bool line3D_ = false;
    TGDIPPicture* picture_;
    TGDIPPicture* pictureDisabled_;
    // These defaults match every Q_CLASSINFO entry above: Line3D, Position, RotateFontVert, Style,
    // ShowText, ShowImageAtThumbOnly, ShowImageAtSteps, Spacing and Size.
    TTickMark position_ = tmBottomRight;
    bool rotateFontVert_ = true;
    TTickStyle style_ = tsAuto;
    bool showText_ = false, showImageAtThumbOnly_ = false;
    int showImageAtSteps_ = 1, spacing_ = 8, size_ = 4;
};

// Describes the min and max buttons: border and fill colours for normal, hot and down states, a
// mirror colour set, min and max pictures per state, repeat-click settings, text rotation,
// visibility, size, shape, spacing and a Step value. Buttons are hidden by default.
class TTrackBarButtons : public TTrackBarPart {
    Q_OBJECT
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderColorHot READ BorderColorHot WRITE SetBorderColorHot)
    Q_PROPERTY(TColor BorderColorDown READ BorderColorDown WRITE SetBorderColorDown)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(TColor ColorHot READ ColorHot WRITE SetColorHot)
    Q_PROPERTY(TColor ColorHotTo READ ColorHotTo WRITE SetColorHotTo)
    Q_PROPERTY(TColor ColorDown READ ColorDown WRITE SetColorDown)
    Q_PROPERTY(TColor ColorDownTo READ ColorDownTo WRITE SetColorDownTo)
    Q_PROPERTY(TColor ColorMirror READ ColorMirror WRITE SetColorMirror)
    Q_PROPERTY(TColor ColorMirrorTo READ ColorMirrorTo WRITE SetColorMirrorTo)
    Q_PROPERTY(TColor ColorMirrorHot READ ColorMirrorHot WRITE SetColorMirrorHot)
    Q_PROPERTY(TColor ColorMirrorHotTo READ ColorMirrorHotTo WRITE SetColorMirrorHotTo)
    Q_PROPERTY(TColor ColorMirrorDown READ ColorMirrorDown WRITE SetColorMirrorDown)
    Q_PROPERTY(TColor ColorMirrorDownTo READ ColorMirrorDownTo WRITE SetColorMirrorDownTo)
    Q_PROPERTY(TrackEnums::TGDIPGradient Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TrackEnums::TGDIPGradient GradientMirror READ GradientMirror WRITE SetGradientMirror)
    Q_PROPERTY(TGDIPPicture* MinPicture READ MinPicture WRITE SetMinPicture)
    Q_PROPERTY(TGDIPPicture* MinPictureHot READ MinPictureHot WRITE SetMinPictureHot)
    Q_PROPERTY(TGDIPPicture* MinPictureDown READ MinPictureDown WRITE SetMinPictureDown)
    Q_PROPERTY(TGDIPPicture* MaxPicture READ MaxPicture WRITE SetMaxPicture)
    Q_PROPERTY(TGDIPPicture* MaxPictureHot READ MaxPictureHot WRITE SetMaxPictureHot)
    Q_PROPERTY(TGDIPPicture* MaxPictureDown READ MaxPictureDown WRITE SetMaxPictureDown)
    Q_PROPERTY(int InitRepeatPause READ InitRepeatPause WRITE SetInitRepeatPause)
    Q_PROPERTY(int RepeatPause READ RepeatPause WRITE SetRepeatPause)
    Q_PROPERTY(bool RepeatClick READ RepeatClick WRITE SetRepeatClick)
    Q_PROPERTY(bool RotateText READ RotateText WRITE SetRotateText)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TrackEnums::TTrackButtonShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Step READ Step WRITE SetStep)
    // The mirror colours' stream defaults are their values at creation, so that a value equal to
    // the default, which is not written, reads back as the same value.
    Q_CLASSINFO("default:ColorMirror", "15586496")
    Q_CLASSINFO("default:ColorMirrorTo", "16245200")
    Q_CLASSINFO("default:Gradient", "ggVertical")
    Q_CLASSINFO("default:InitRepeatPause", "400")
    Q_CLASSINFO("default:RepeatPause", "100")
    Q_CLASSINFO("default:RepeatClick", "True")
    Q_CLASSINFO("default:RotateText", "True")
    Q_CLASSINFO("default:Visible", "False")
    Q_CLASSINFO("default:Size", "20")
    Q_CLASSINFO("default:Shape", "bsRound")
    Q_CLASSINFO("default:Spacing", "2")
    Q_CLASSINFO("default:Step", "1")
public:
    explicit TTrackBarButtons(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;

    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v) { Set(borderColor_, v); }
    TColor BorderColorHot() const { return borderColorHot_; }
    void SetBorderColorHot(TColor v) { Set(borderColorHot_, v); }
    TColor BorderColorDown() const { return borderColorDown_; }
    void SetBorderColorDown(TColor v) { Set(borderColorDown_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { Set(color_, v); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor v) { Set(colorTo_, v); }
    TColor ColorHot() const { return colorHot_; }
    void SetColorHot(TColor v) { Set(colorHot_, v); }
    TColor ColorHotTo() const { return colorHotTo_; }
    void SetColorHotTo(TColor v) { Set(colorHotTo_, v); }
    TColor ColorDown() const { return colorDown_; }
    void SetColorDown(TColor v) { Set(colorDown_, v); }
    TColor ColorDownTo() const { return colorDownTo_; }
    void SetColorDownTo(TColor v) { Set(colorDownTo_, v); }
    // The six mirror colours, the repeat settings and Step are stored without notification.
    TColor ColorMirror() const { return colorMirror_; }
    void SetColorMirror(TColor v) { colorMirror_ = v; }
    TColor ColorMirrorTo() const { return colorMirrorTo_; }
    void SetColorMirrorTo(TColor v) { colorMirrorTo_ = v; }
    TColor ColorMirrorHot() const { return colorMirrorHot_; }
    void SetColorMirrorHot(TColor v) { colorMirrorHot_ = v; }
    TColor ColorMirrorHotTo() const { return colorMirrorHotTo_; }
    void SetColorMirrorHotTo(TColor v) { colorMirrorHotTo_ = v; }
    TColor ColorMirrorDown() const { return colorMirrorDown_; }
    void SetColorMirrorDown(TColor v) { colorMirrorDown_ = v; }
    TColor ColorMirrorDownTo() const { return colorMirrorDownTo_; }
    void SetColorMirrorDownTo(TColor v) { colorMirrorDownTo_ = v; }
    TGDIPGradient Gradient() const { return gradient_; }
    void SetGradient(TGDIPGradient v) { Set(gradient_, v); }
    TGDIPGradient GradientMirror() const { return gradientMirror_; }
    void SetGradientMirror(TGDIPGradient v) { Set(gradientMirror_, v); }
    TGDIPPicture* MinPicture() const { return minPicture_; }
    // Copies into the owned picture. Loading either MinPicture or MaxPicture also freezes Size
    // (see SetSize).
    void SetMinPicture(TGDIPPicture* p) { if (p != minPicture_) minPicture_->Assign(p); }
    TGDIPPicture* MinPictureHot() const { return minPictureHot_; }
    void SetMinPictureHot(TGDIPPicture* p) { if (p != minPictureHot_) minPictureHot_->Assign(p); }
    TGDIPPicture* MinPictureDown() const { return minPictureDown_; }
    void SetMinPictureDown(TGDIPPicture* p) { if (p != minPictureDown_) minPictureDown_->Assign(p); }
    TGDIPPicture* MaxPicture() const { return maxPicture_; }
    void SetMaxPicture(TGDIPPicture* p) { if (p != maxPicture_) maxPicture_->Assign(p); }
    TGDIPPicture* MaxPictureHot() const { return maxPictureHot_; }
    void SetMaxPictureHot(TGDIPPicture* p) { if (p != maxPictureHot_) maxPictureHot_->Assign(p); }
    TGDIPPicture* MaxPictureDown() const { return maxPictureDown_; }
    void SetMaxPictureDown(TGDIPPicture* p) { if (p != maxPictureDown_) maxPictureDown_->Assign(p); }
    int InitRepeatPause() const { return initRepeatPause_; }
    // Stored without a range check, so 0 or negative pauses are kept as given.
    void SetInitRepeatPause(int v) { initRepeatPause_ = v; }
    int RepeatPause() const { return repeatPause_; }
    void SetRepeatPause(int v) { repeatPause_ = v; }
    bool RepeatClick() const { return repeatClick_; }
    void SetRepeatClick(bool v) { repeatClick_ = v; }
    bool RotateText() const { return rotateText_; }
    void SetRotateText(bool v) { Set(rotateText_, v); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    int Size() const { return size_; }
    // Settable only while both MinPicture and MaxPicture are empty. A picture in either makes this
    // a silent no-op; for example, with only MaxPicture loaded, SetSize(30) leaves Size unchanged.
    // The hot and down pictures are not checked.
    void SetSize(int v) { if (minPicture_->Empty() && maxPicture_->Empty()) Set(size_, v); }
    TTrackButtonShape Shape() const { return shape_; }
    void SetShape(TTrackButtonShape v) { Set(shape_, v); }
    int Spacing() const { return spacing_; }
    // Notifies through Set, unlike Step and the repeat settings.
    void SetSpacing(int v) { Set(spacing_, v); }
    int Step() const { return step_; }
    void SetStep(int v) { step_ = v; }
    // Derives Size from the first non-empty of MinPicture and MaxPicture, then notifies.
    void ApplyPictureSize();

private:
    // The hot and down border defaults match the thumb. The normal border default differs.
    TColor borderColor_ = TColorOf(9262895), borderColorHot_ = TColorOf(10079963), borderColorDown_ = TColorOf(4548219);
    TColor color_ = TColorOf(15653832), colorTo_ = TColorOf(16178633), colorHot_ = TColorOf(15465983),
           colorHotTo_ = TColorOf(11332863), colorDown_ = TColorOf(7778289), colorDownTo_ = TColorOf(4296947);
    // The first two equal the Q_CLASSINFO stream defaults above. Changing either initialiser
    // without its entry would drop a value equal to the old default on write, and it would read
    // back as the new one.
    TColor colorMirror_ = TColorOf(15586496), colorMirrorTo_ = TColorOf(16245200), colorMirrorHot_ = TColorOf(5888767),
           colorMirrorHotTo_ = TColorOf(10807807), colorMirrorDown_ = TColorOf(946929), colorMirrorDownTo_ = TColorOf(5021693);
    // Both gradients default to ggVertical. Only Gradient has a Q_CLASSINFO default.
    TGDIPGradient gradient_ = ggVertical, gradientMirror_ = ggVertical;
    // The six picture pointers have no in-class initialiser. The constructor must set them,
    // because SetSize dereferences minPicture_ and maxPicture_ even when no picture is being set.
    TGDIPPicture *minPicture_, *minPictureHot_, *minPictureDown_, *maxPicture_, *maxPictureHot_, *maxPictureDown_;
    // These defaults match the Q_CLASSINFO entries for InitRepeatPause, RepeatPause, RepeatClick,
    // RotateText, Visible, Size, Shape, Spacing and Step.
    int initRepeatPause_ = 400, repeatPause_ = 100;
    bool repeatClick_ = true, rotateText_ = true, visible_ = false;
    int size_ = 20;
    TTrackButtonShape shape_ = bsRound;
    int spacing_ = 2, step_ = 1;
};

// Describes the text label for the position: whether it shows, which of six top or bottom
// placements it uses, its font, a format string and its spacing. Every setter notifies through
// Set, except SetFont, which copies into the owned font.
class TTrackBarLabel : public TTrackBarPart {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TrackEnums::TLabelPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(QString Format READ Format WRITE SetFormat)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_CLASSINFO("default:Visible", "False")
    Q_CLASSINFO("default:Position", "lpTopCenter")
    Q_CLASSINFO("default:Spacing", "4")
public:
    explicit TTrackBarLabel(QObject* parent = nullptr);
    void Assign(const TPersistent* source) override;
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { Set(visible_, v); }
    TLabelPosition Position() const { return position_; }
    void SetPosition(TLabelPosition v) { Set(position_, v); }
    TFont* Font() const { return font_; }
    // Copies f into the label's own font, as on the tick part. Passing the label's own font is a
    // no-op.
    void SetFont(TFont* f) { if (f != font_) font_->Assign(f); }
    // Returns a reference to the member itself, so a caller holding it sees later SetFormat
    // changes.
    const QString& Format() const { return format_; }
    // Set compares text, so assigning identical text does not notify.
    void SetFormat(const QString& v) { Set(format_, v); }
    int Spacing() const { return spacing_; }
    void SetSpacing(int v) { Set(spacing_, v); }

private:
    // These defaults match the Q_CLASSINFO entries for Visible, Position and Spacing.
    bool visible_ = false;
    TLabelPosition position_ = lpTopCenter;
    // No in-class initialiser. The constructor must create the font before SetFont dereferences
    // it.
    TFont* font_;
    // Format has no Q_CLASSINFO default, unlike Visible, Position and Spacing.
    QString format_ = QStringLiteral("Pos: %d");
    int spacing_ = 4;
};
