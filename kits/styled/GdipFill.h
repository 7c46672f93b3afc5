// TGDIPFill: how to paint a rectangle - drop shadow, a body in one of the kit's gradient kinds
// (whole, or as an upper half and a lower "mirror" half), background and foreground pictures,
// border, glow and a dotted focus outline - with its own opacities and rounded corners. Controls
// own one per painted surface and publish it; it also saves itself to an INI section and travels
// through the clipboard.
#pragma once

#include "kits/styled/GdipApi.h"
#include "kits/styled/GdipPicture.h"
#include "platform/gui/Classes.h"

#include <QObject>
#include <QString>
#include <stdexcept>

// Only used through QSettings& in the SaveToFile and LoadFromFile overloads and ReadSection, so a
// forward declaration is enough and the header need not include the settings class.
class QSettings;

namespace FillEnums {
// Q_NAMESPACE and the Q_ENUM_NS lines register each enumeration with the meta-object system, which
// the FillEnums:: types in TGDIPFill's Q_PROPERTY list need so their values can be converted to
// and from enumerator names; the Q_CLASSINFO defaults such as "pmOutsideFill" and "rtBoth" are
// written as those names.
Q_NAMESPACE
enum TFillPictureMode { pmInsideFill, pmOutsideFill };
Q_ENUM_NS(TFillPictureMode)
enum TFillPicturePosition {
    // Values follow declaration order, so the centre-row positions come after ppStretched:
    // ppCenterLeft is 8, not 3, and ppCustom is 11. Inserting a new position anywhere but the end
    // shifts the number of every later one.
    ppTopLeft, ppTopCenter, ppTopRight, ppBottomLeft, ppBottomCenter, ppBottomRight, ppTiled, ppStretched,
    ppCenterLeft, ppCenterCenter, ppCenterRight, ppCustom
};
Q_ENUM_NS(TFillPicturePosition)
enum TPictureMode { pmStretch, pmNormal };
Q_ENUM_NS(TPictureMode)
enum TFillPictureSize { psOriginal, psCustom };
Q_ENUM_NS(TFillPictureSize)
enum TFillRoundingType { rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight };
Q_ENUM_NS(TFillRoundingType)
enum TShadowType { stRightBottom, stBottom, stSurround };
Q_ENUM_NS(TShadowType)
enum TGlowMode { gmNone, gmGradient, gmRadial, gmRadialGradient };
Q_ENUM_NS(TGlowMode)
} // namespace FillEnums
using namespace FillEnums; // the enumerations are used unqualified, as the kit's names

// The framework's conversion error ("No Hex-Number").
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The framework's assertion error.
class EAssertionFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Builds a closed rounded-rectangle path (alternate fill); the caller frees it.
TGPGraphicsPath* RoundedRectPath(const TGPRectF& rect, int rounding, TFillRoundingType type);
// Paints one half of a gtRadial body: solid fill, then a path gradient ellipse clipped to it.
void FillRadialHalf(TGPGraphics* g, const TGPRectF& rect, TColor color, TColor colorTo, std::uint8_t alphaA,
                    std::uint8_t alphaB, bool top, int rounding, TFillRoundingType type);
// Places a picture in a box, by position and aspect rules.
void PlaceFillPicture(TGPGraphics* g, bool aspectRatio, TPictureMode aspectMode, TSkGDIPPicture* picture,
                      TFillPicturePosition position, int w, int h, const TRect& box, int left, int top);
// The size of a w by h picture fitted into a box (keeping its aspect).
QSizeF FitPictureSize(double w, double h, double bw, double bh, TPictureMode mode);
// Picture bytes as hex text and back.
QString StreamToHex(const QByteArray& bytes);
// hi gives the upper four bits and lo the lower four, so the characters '4' and '1' give 0x41,
// which is 65.
std::uint8_t HexPairToByte(QChar hi, QChar lo); // throws EConvertError("No Hex-Number")
QByteArray HexToStream(const QString& hex);

// Every published setter passes its value to the private Set template, as PictureChanged goes to
// NotifyChange, so a real change to any property ends in NotifyChange, which calls Changed only
// while no BeginUpdate is open.
class TGDIPFill : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(TColor ColorMirror READ ColorMirror WRITE SetColorMirror)
    Q_PROPERTY(TColor ColorMirrorTo READ ColorMirrorTo WRITE SetColorMirrorTo)
    Q_PROPERTY(GdipEnums::TSkGradientType GradientType READ GradientType WRITE SetGradientType)
    Q_PROPERTY(GdipEnums::TSkGradientType GradientMirrorType READ GradientMirrorType WRITE SetGradientMirrorType)
    Q_PROPERTY(GdipEnums::HatchStyle HatchStyle READ GetHatchStyle WRITE SetHatchStyle)
    Q_PROPERTY(GdipEnums::HatchStyle HatchStyleMirror READ HatchStyleMirror WRITE SetHatchStyleMirror)
    Q_PROPERTY(bool BackGroundPictureAspectRatio READ BackGroundPictureAspectRatio WRITE SetBackGroundPictureAspectRatio)
    Q_PROPERTY(FillEnums::TFillPictureMode BackGroundPictureMode READ BackGroundPictureMode WRITE SetBackGroundPictureMode)
    Q_PROPERTY(TSkGDIPPicture* BackGroundPicture READ BackGroundPicture WRITE SetBackGroundPicture)
    Q_PROPERTY(FillEnums::TFillPicturePosition BackGroundPicturePosition READ BackGroundPicturePosition WRITE SetBackGroundPicturePosition)
    Q_PROPERTY(int BackGroundPictureLeft READ BackGroundPictureLeft WRITE SetBackGroundPictureLeft)
    Q_PROPERTY(int BackGroundPictureTop READ BackGroundPictureTop WRITE SetBackGroundPictureTop)
    Q_PROPERTY(FillEnums::TPictureMode BackGroundPictureAspectMode READ BackGroundPictureAspectMode WRITE SetBackGroundPictureAspectMode)
    Q_PROPERTY(TSkGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(FillEnums::TFillPicturePosition PicturePosition READ PicturePosition WRITE SetPicturePosition)
    Q_PROPERTY(int PictureLeft READ PictureLeft WRITE SetPictureLeft)
    Q_PROPERTY(int PictureTop READ PictureTop WRITE SetPictureTop)
    Q_PROPERTY(FillEnums::TFillPictureSize PictureSize READ PictureSize WRITE SetPictureSize)
    Q_PROPERTY(int PictureWidth READ PictureWidth WRITE SetPictureWidth)
    Q_PROPERTY(int PictureHeight READ PictureHeight WRITE SetPictureHeight)
    Q_PROPERTY(bool PictureAspectRatio READ PictureAspectRatio WRITE SetPictureAspectRatio)
    Q_PROPERTY(FillEnums::TPictureMode PictureAspectMode READ PictureAspectMode WRITE SetPictureAspectMode)
    Q_PROPERTY(int Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(int OpacityTo READ OpacityTo WRITE SetOpacityTo)
    Q_PROPERTY(int OpacityMirror READ OpacityMirror WRITE SetOpacityMirror)
    Q_PROPERTY(int OpacityMirrorTo READ OpacityMirrorTo WRITE SetOpacityMirrorTo)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int BorderOpacity READ BorderOpacity WRITE SetBorderOpacity)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int Rounding READ Rounding WRITE SetRounding)
    Q_PROPERTY(FillEnums::TFillRoundingType RoundingType READ RoundingType WRITE SetRoundingType)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowOffset READ ShadowOffset WRITE SetShadowOffset)
    Q_PROPERTY(FillEnums::TShadowType ShadowType READ ShadowType WRITE SetShadowType)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_PROPERTY(FillEnums::TGlowMode Glow READ Glow WRITE SetGlow)
    Q_PROPERTY(TColor GlowGradientColor READ GlowGradientColor WRITE SetGlowGradientColor)
    Q_PROPERTY(TColor GlowRadialColor READ GlowRadialColor WRITE SetGlowRadialColor)
    Q_CLASSINFO("default:Color", "clSilver")
    Q_CLASSINFO("default:ColorTo", "clGray")
    Q_CLASSINFO("default:GradientType", "gtVertical")
    Q_CLASSINFO("default:GradientMirrorType", "gtSolid")
    Q_CLASSINFO("default:HatchStyle", "HatchStyleHorizontal")
    Q_CLASSINFO("default:HatchStyleMirror", "HatchStyleHorizontal")
    Q_CLASSINFO("default:BackGroundPictureAspectRatio", "False")
    Q_CLASSINFO("default:BackGroundPictureMode", "pmOutsideFill")
    Q_CLASSINFO("default:BackGroundPicturePosition", "ppTopLeft")
    Q_CLASSINFO("default:BackGroundPictureLeft", "0")
    Q_CLASSINFO("default:BackGroundPictureTop", "0")
    Q_CLASSINFO("default:BackGroundPictureAspectMode", "pmStretch")
    Q_CLASSINFO("default:PicturePosition", "ppTopLeft")
    Q_CLASSINFO("default:PictureLeft", "0")
    Q_CLASSINFO("default:PictureTop", "0")
    Q_CLASSINFO("default:PictureSize", "psOriginal")
    Q_CLASSINFO("default:PictureWidth", "50")
    Q_CLASSINFO("default:PictureHeight", "50")
    Q_CLASSINFO("default:PictureAspectRatio", "False")
    Q_CLASSINFO("default:PictureAspectMode", "pmStretch")
    Q_CLASSINFO("default:Opacity", "255")
    Q_CLASSINFO("default:OpacityTo", "255")
    Q_CLASSINFO("default:OpacityMirror", "255")
    Q_CLASSINFO("default:OpacityMirrorTo", "255")
    Q_CLASSINFO("default:BorderOpacity", "255")
    Q_CLASSINFO("default:BorderWidth", "1")
    Q_CLASSINFO("default:RoundingType", "rtBoth")
    Q_CLASSINFO("default:ShadowColor", "clGray")
    Q_CLASSINFO("default:ShadowType", "stRightBottom")
    Q_CLASSINFO("default:Angle", "0")
    Q_CLASSINFO("default:GlowGradientColor", "clWhite")
    Q_CLASSINFO("default:GlowRadialColor", "clWhite")
public:
    explicit TGDIPFill(QObject* parent = nullptr);
    ~TGDIPFill() override;

    void Assign(const TPersistent* source) override;
    // Renders into g; each opacity argument of 255 stands for the property. Returns the body
    // rectangle after the shadow has taken its share.
    TGPRectF Fill(TGPGraphics* g, TGPRectF r, int borderOpacity = 255, int opacity = 255, int opacityTo = 255,
                  int opacityMirror = 255, int opacityMirrorTo = 255);
    void DrawGradientBackGround(TGPGraphics* g, const TGPRectF& r, bool mirror, int opacity, int opacityTo,
                                int opacityMirror, int opacityMirrorTo);
    void DrawGlow(TGPGraphics* g, const TGPRectF& r);
    // Update sections nest: two BeginUpdate calls need two EndUpdate calls before changes notify
    // again. Setters still store their values while the count is above zero; only the notification
    // is skipped.
    void BeginUpdate() { ++updateCount_; }
    // The count never drops below zero, so an extra EndUpdate is ignored. Leaving the last section
    // does not call Changed, so edits made inside it raise no notification afterwards.
    void EndUpdate() { if (updateCount_ > 0) --updateCount_; }

    void SaveToFile(const QString& fileName, const QString& section);
    void SaveToFile(QSettings& ini, const QString& section);
    // Reads a section written by SaveToFile. A picture whose hex text is not hexadecimal raises
    // EConvertError("No Hex-Number") and leaves the whole fill as it was.
    void LoadFromFile(const QString& fileName, const QString& section);
    // Reads from a QSettings the caller already holds and keeps ownership of, instead of opening a
    // file by name.
    void LoadFromFile(QSettings& ini, const QString& section);
    void SaveToClipBoard();
    void LoadFromClipBoard();

    // Getters and setters of the published properties.
    TColor Color() const { return color_; }
    // Each setter below hands its value to Set, so assigning the value a property already holds
    // does nothing; for example SetColor(Color()) never calls Changed.
    void SetColor(TColor v) { Set(color_, v); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor v) { Set(colorTo_, v); }
    TColor ColorMirror() const { return colorMirror_; }
    void SetColorMirror(TColor v) { Set(colorMirror_, v); }
    TColor ColorMirrorTo() const { return colorMirrorTo_; }
    void SetColorMirrorTo(TColor v) { Set(colorMirrorTo_, v); }
    TSkGradientType GradientType() const { return gradientType_; }
    void SetGradientType(TSkGradientType v) { Set(gradientType_, v); }
    TSkGradientType GradientMirrorType() const { return gradientMirrorType_; }
    void SetGradientMirrorType(TSkGradientType v) { Set(gradientMirrorType_, v); }
    // The getter is named GetHatchStyle because a member function called HatchStyle would hide the
    // HatchStyle type inside the class and break the declarations that use it; the Q_PROPERTY
    // still publishes it as HatchStyle.
    HatchStyle GetHatchStyle() const { return hatchStyle_; }
    void SetHatchStyle(HatchStyle v) { Set(hatchStyle_, v); }
    HatchStyle HatchStyleMirror() const { return hatchStyleMirror_; }
    void SetHatchStyleMirror(HatchStyle v) { Set(hatchStyleMirror_, v); }
    bool BackGroundPictureAspectRatio() const { return bgAspectRatio_; }
    void SetBackGroundPictureAspectRatio(bool v) { Set(bgAspectRatio_, v); }
    TFillPictureMode BackGroundPictureMode() const { return bgMode_; }
    void SetBackGroundPictureMode(TFillPictureMode v) { Set(bgMode_, v); }
    TSkGDIPPicture* BackGroundPicture() const { return bgPicture_; }
    void SetBackGroundPicture(TSkGDIPPicture* p);
    TFillPicturePosition BackGroundPicturePosition() const { return bgPosition_; }
    void SetBackGroundPicturePosition(TFillPicturePosition v) { Set(bgPosition_, v); }
    int BackGroundPictureLeft() const { return bgLeft_; }
    void SetBackGroundPictureLeft(int v) { Set(bgLeft_, v); }
    int BackGroundPictureTop() const { return bgTop_; }
    void SetBackGroundPictureTop(int v) { Set(bgTop_, v); }
    TPictureMode BackGroundPictureAspectMode() const { return bgAspectMode_; }
    void SetBackGroundPictureAspectMode(TPictureMode v) { Set(bgAspectMode_, v); }
    TSkGDIPPicture* Picture() const { return picture_; }
    void SetPicture(TSkGDIPPicture* p);
    TFillPicturePosition PicturePosition() const { return picturePosition_; }
    void SetPicturePosition(TFillPicturePosition v) { Set(picturePosition_, v); }
    int PictureLeft() const { return pictureLeft_; }
    void SetPictureLeft(int v) { Set(pictureLeft_, v); }
    int PictureTop() const { return pictureTop_; }
    void SetPictureTop(int v) { Set(pictureTop_, v); }
    TFillPictureSize PictureSize() const { return pictureSize_; }
    void SetPictureSize(TFillPictureSize v) { Set(pictureSize_, v); }
    int PictureWidth() const { return pictureWidth_; }
    void SetPictureWidth(int v) { Set(pictureWidth_, v); }
    int PictureHeight() const { return pictureHeight_; }
    void SetPictureHeight(int v) { Set(pictureHeight_, v); }
    bool PictureAspectRatio() const { return pictureAspectRatio_; }
    void SetPictureAspectRatio(bool v) { Set(pictureAspectRatio_, v); }
    TPictureMode PictureAspectMode() const { return pictureAspectMode_; }
    void SetPictureAspectMode(TPictureMode v) { Set(pictureAspectMode_, v); }
    int Opacity() const { return opacity_; }
    // Opacities are stored in one byte, so the int is clamped first: SetOpacity(300) stores 255,
    // SetOpacity(-20) stores 0, and a later SetOpacity(400) on a stored 255 raises no change
    // because both clamp to the same value.
    void SetOpacity(int v) { Set(opacity_, Byte(v)); }
    int OpacityTo() const { return opacityTo_; }
    void SetOpacityTo(int v) { Set(opacityTo_, Byte(v)); }
    int OpacityMirror() const { return opacityMirror_; }
    void SetOpacityMirror(int v) { Set(opacityMirror_, Byte(v)); }
    int OpacityMirrorTo() const { return opacityMirrorTo_; }
    void SetOpacityMirrorTo(int v) { Set(opacityMirrorTo_, Byte(v)); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v) { Set(borderColor_, v); }
    int BorderOpacity() const { return borderOpacity_; }
    // Clamped the same way to 0..255; BorderWidth below is not clamped and keeps whatever int it
    // is given.
    void SetBorderOpacity(int v) { Set(borderOpacity_, Byte(v)); }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v) { Set(borderWidth_, v); }
    int Rounding() const { return rounding_; }
    void SetRounding(int v) { Set(rounding_, v); }
    TFillRoundingType RoundingType() const { return roundingType_; }
    void SetRoundingType(TFillRoundingType v) { Set(roundingType_, v); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor v) { Set(shadowColor_, v); }
    int ShadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(int v) { Set(shadowOffset_, v); }
    TShadowType ShadowType() const { return shadowType_; }
    void SetShadowType(TShadowType v) { Set(shadowType_, v); }
    int Angle() const { return angle_; }
    void SetAngle(int v) { Set(angle_, v); }
    TGlowMode Glow() const { return glow_; }
    void SetGlow(TGlowMode v) { Set(glow_, v); }
    TColor GlowGradientColor() const { return glowGradientColor_; }
    void SetGlowGradientColor(TColor v) { Set(glowGradientColor_, v); }
    TColor GlowRadialColor() const { return glowRadialColor_; }
    void SetGlowRadialColor(TColor v) { Set(glowRadialColor_, v); }
    // The change handler is assigned directly rather than through Set, so replacing it raises no
    // change. OnChange itself is not declared in this class.
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }

    // Focus and FocusColor are not in the Q_PROPERTY list, so meta-object property enumeration
    // does not see them, unlike the published properties; their setters still notify through Set.
    bool Focus() const { return focus_; }
    void SetFocus(bool v) { Set(focus_, v); }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor v) { Set(focusColor_, v); }
    // A plain public field: writing it bypasses Set and raises no change.
    TGPRectF FocusRect;

private:
    // Clamps before narrowing, so out-of-range ints saturate instead of wrapping: 256 gives 255
    // rather than 0, and -1 gives 0 rather than 255.
    static std::uint8_t Byte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }
    // Both the comparison and the store use T(value), so the value is converted to the field type
    // before it is compared. The field is written before NotifyChange, so any handler reached
    // through Changed reads the new value.
    template <class T, class V>
    void Set(T& field, V value) {
        if (field == T(value)) return;
        field = T(value);
        NotifyChange();
    }
    void NotifyChange() {
        // Notifications skipped while updateCount_ is above zero are dropped, not queued; nothing
        // replays them when the count returns to zero.
        if (updateCount_ == 0) Changed();
    }
    // Goes through NotifyChange, so a picture change obeys BeginUpdate and EndUpdate like any
    // property change.
    void PictureChanged() { NotifyChange(); }
    // Reads the section into this fill without notifying; throws on bad hex text.
    void ReadSection(QSettings& ini, const QString& section);

    // The mirror colours start as clNone and, unlike Color and ColorTo, have no Q_CLASSINFO
    // default.
    TColor color_ = TColorOf(0xC0C0C0), colorTo_ = TColorOf(0x808080), colorMirror_ = clNone, colorMirrorTo_ = clNone;
    // The body starts as gtVertical and the mirror half as gtSolid, the same values the
    // Q_CLASSINFO defaults name.
    TSkGradientType gradientType_ = gtVertical, gradientMirrorType_ = gtSolid;
    HatchStyle hatchStyle_ = HatchStyleHorizontal, hatchStyleMirror_ = HatchStyleHorizontal;
    bool bgAspectRatio_ = false;
    TFillPictureMode bgMode_ = pmOutsideFill;
    // Both picture pointers start null, so a new fill has no background or foreground picture
    // until SetBackGroundPicture or SetPicture is called.
    TSkGDIPPicture* bgPicture_ = nullptr;
    TFillPicturePosition bgPosition_ = ppTopLeft;
    int bgLeft_ = 0, bgTop_ = 0;
    TPictureMode bgAspectMode_ = pmStretch;
    TSkGDIPPicture* picture_ = nullptr;
    TFillPicturePosition picturePosition_ = ppTopLeft;
    int pictureLeft_ = 0, pictureTop_ = 0;
    TFillPictureSize pictureSize_ = psOriginal;
    // These starting values agree with the Q_CLASSINFO entries for the same properties, such as
    // PictureWidth and PictureHeight 50, BorderWidth 1 and every opacity 255; when changing one,
    // change the other so they keep agreeing.
    int pictureWidth_ = 50, pictureHeight_ = 50;
    bool pictureAspectRatio_ = false;
    TPictureMode pictureAspectMode_ = pmStretch;
    // One byte each, which is why the opacity setters clamp through Byte; the getters widen the
    // value back to int.
    std::uint8_t opacity_ = 255, opacityTo_ = 255, opacityMirror_ = 255, opacityMirrorTo_ = 255;
    // Starts as clNone and, like Rounding and ShadowOffset, has no Q_CLASSINFO default.
    TColor borderColor_ = clNone;
    std::uint8_t borderOpacity_ = 255;
    int borderWidth_ = 1;
    // Starts at zero while the rounding type starts as rtBoth, so rounded corners take effect only
    // once Rounding is raised above zero.
    int rounding_ = 0;
    TFillRoundingType roundingType_ = rtBoth;
    TColor shadowColor_ = TColorOf(0x808080);
    int shadowOffset_ = 0;
    TShadowType shadowType_ = stRightBottom;
    int angle_ = 0;
    // Glow starts as gmNone and has no Q_CLASSINFO default; only its two colours do.
    TGlowMode glow_ = gmNone;
    TColor glowGradientColor_ = TColorOf(0xFFFFFF), glowRadialColor_ = TColorOf(0xFFFFFF);
    bool focus_ = false;
    TColor focusColor_ = TColorOf(0);
    // Number of BeginUpdate calls not yet matched by EndUpdate; NotifyChange calls Changed only
    // when this is zero.
    int updateCount_ = 0;
};

// Carries a fill through component streaming (the clipboard form).
class TSaver : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TGDIPFill* SaveObject READ SaveObject WRITE SetSaveObject)
public:
    // The owner is passed straight on to TComponent.
    explicit TSaver(IComponent* owner = nullptr) : TComponent(owner) {}
    TGDIPFill* SaveObject() const { return saveObject_; }
    // Only stores the pointer, with no notification. The implicit destructor does not delete it,
    // so the fill has to stay alive for as long as the saver refers to it.
    void SetSaveObject(TGDIPFill* f) { saveObject_ = f; }

private:
    // Null until SetSaveObject is called.
    TGDIPFill* saveObject_ = nullptr;
};

// Writes the fill in the component streaming text form; reads it back into a fill.
QByteArray SaveFillToStream(TGDIPFill* fill);
// Expects bytes in the form SaveFillToStream writes and fills the given fill from them.
void LoadFillFromStream(TGDIPFill* fill, const QByteArray& bytes);
// The clipboard format name of a fill.
QString FillClipboardFormat();
