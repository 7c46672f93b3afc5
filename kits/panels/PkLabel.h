// TPkLabel: the kit's label. It draws its caption with a 3D text style (raised, recessed or
// shadowed), optionally rotated or written along a circle, inside the kit's border styles; it can
// blink between its font colour and a blink colour on the shared blink timer, change its font
// colour while the mouse is over it, and size itself to its caption including the borders.
#pragma once

#include <QPointer>
#include <functional>

#include "kits/panels/PkCommon.h"
#include "kits/panels/PkFrameController.h"
#include "kits/panels/PkPanels.h"
#include "platform/gui/Controls.h"

namespace PkLabelEnums {
// Q_NAMESPACE and Q_ENUM_NS register these enums with the meta-object system, so the properties
// below can hold them and the default class infos can name their values, such as "ccNone" and
// "cpCenter".
Q_NAMESPACE
enum TPkCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
Q_ENUM_NS(TPkCondenseCaption)
enum TCenterPoint { cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft, cpLowerCenter, cpLowerRight };
Q_ENUM_NS(TCenterPoint)
enum TRotation { roNone, roFlat, roCurve };
Q_ENUM_NS(TRotation)
enum TTextLayout { tlTop, tlCenter, tlBottom };
Q_ENUM_NS(TTextLayout)
}  // namespace PkLabelEnums

// TPkLabel answers a frame controller through ApplyFrameController and the shared blink list
// through BlinkQuery and BlinkToggle. Each Q_CLASSINFO default matches the initialiser of its
// field below, and the ParentColor default matches the constructor. Changing one needs the other.
class TPkLabel : public TCustomControl, public IFrameControllerClient, public PkCommon::IPkBlinkingControl {
    Q_OBJECT
    Q_PROPERTY(PkPanelEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(bool Blinking READ Blinking WRITE SetBlinking)
    Q_PROPERTY(TColor BlinkColor READ BlinkColor WRITE SetBlinkColor)
    Q_PROPERTY(int BlinkIntervalOff READ BlinkIntervalOff WRITE SetBlinkIntervalOff)
    Q_PROPERTY(int BlinkIntervalOn READ BlinkIntervalOn WRITE SetBlinkIntervalOn)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(PkCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(PkCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(PkCommon::TSides BorderSides READ BorderSides WRITE SetBorderSides)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(PkLabelEnums::TPkCondenseCaption CondenseCaption READ CondenseCaption WRITE SetCondenseCaption)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(int FrameControllerNotifications READ FrameControllerNotifications WRITE SetFrameControllerNotifications)
    Q_PROPERTY(PkLabelEnums::TCenterPoint CenterPoint READ CenterPoint WRITE SetCenterPoint)
    Q_PROPERTY(TColor FlyByColor READ FlyByColor WRITE SetFlyByColor)
    Q_PROPERTY(bool FlyByEnabled READ FlyByEnabled WRITE SetFlyByEnabled)
    Q_PROPERTY(PkLabelEnums::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool LightTextStyle READ LightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(PkLabelEnums::TRotation Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(PkCommon::TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:AutoSize", "True")
    Q_CLASSINFO("default:WordWrap", "False")
    Q_CLASSINFO("default:Transparent", "False")
    Q_CLASSINFO("default:ShowAccelChar", "True")
    Q_CLASSINFO("default:Angle", "0")
    Q_CLASSINFO("default:Blinking", "False")
    Q_CLASSINFO("default:BlinkColor", "clHighlight")
    Q_CLASSINFO("default:BlinkIntervalOff", "500")
    Q_CLASSINFO("default:BlinkIntervalOn", "500")
    Q_CLASSINFO("default:BevelWidth", "1")
    Q_CLASSINFO("default:BorderInner", "fsNone")
    Q_CLASSINFO("default:BorderOuter", "fsNone")
    Q_CLASSINFO("default:BorderSides", "[sdLeft, sdTop, sdRight, sdBottom]")
    Q_CLASSINFO("default:BorderColor", "clBtnFace")
    Q_CLASSINFO("default:BorderHighlight", "clBtnHighlight")
    Q_CLASSINFO("default:BorderShadow", "clBtnShadow")
    Q_CLASSINFO("default:BorderWidth", "0")
    Q_CLASSINFO("default:CondenseCaption", "ccNone")
    Q_CLASSINFO("default:FlatColor", "clBtnShadow")
    Q_CLASSINFO("default:FlatColorAdjustment", "30")
    Q_CLASSINFO("default:FrameControllerNotifications", "65535")
    Q_CLASSINFO("default:CenterPoint", "cpCenter")
    Q_CLASSINFO("default:FlyByColor", "clHighlight")
    Q_CLASSINFO("default:FlyByEnabled", "False")
    Q_CLASSINFO("default:Layout", "tlTop")
    Q_CLASSINFO("default:LightTextStyle", "False")
    Q_CLASSINFO("default:Rotation", "roNone")
    Q_CLASSINFO("default:HighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:ShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:ShadowDepth", "2")
    Q_CLASSINFO("default:TextMargin", "0")
    Q_CLASSINFO("default:TextStyle", "tsNormal")
    Q_CLASSINFO("default:ParentColor", "True")
public:
    // The constructor adds the label to the shared blink list and sets ParentColor.
    explicit TPkLabel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TPkLabel() override;

    PkCommon::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(PkCommon::TAlignment v);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);
    int Angle() const { return FAngle; }
    // SetAngle normalises the angle to 0..359 and may switch the font and lift roNone to roFlat.
    virtual void SetAngle(int v);
    bool Blinking() const { return FBlinking; }
    // Switching blinking on waits for the next tick. Switching it off restores the font colour at
    // once.
    virtual void SetBlinking(bool v);
    TColor BlinkColor() const { return FBlinkColor; }
    virtual void SetBlinkColor(TColor v);
    // The interval pair reads and writes the shared blink list, so every label reports the same
    // values.
    int BlinkIntervalOff() const;
    void SetBlinkIntervalOff(int v);
    int BlinkIntervalOn() const;
    void SetBlinkIntervalOn(int v);
    int BevelWidth() const { return FBorder.BevelWidth; }
    void SetBevelWidth(int v);
    PkCommon::TFrameStyleEx BorderInner() const { return FBorder.Inner; }
    void SetBorderInner(PkCommon::TFrameStyleEx v);
    PkCommon::TFrameStyleEx BorderOuter() const { return FBorder.Outer; }
    void SetBorderOuter(PkCommon::TFrameStyleEx v);
    PkCommon::TSides BorderSides() const { return FBorder.Sides; }
    void SetBorderSides(PkCommon::TSides v);
    TColor BorderColor() const { return FBorder.BorderColor; }
    void SetBorderColor(TColor v);
    TColor BorderHighlight() const { return FBorder.BorderHighlight; }
    void SetBorderHighlight(TColor v);
    TColor BorderShadow() const { return FBorder.BorderShadow; }
    void SetBorderShadow(TColor v);
    int BorderWidth() const { return FBorder.BorderWidth; }
    void SetBorderWidth(int v);
    PkLabelEnums::TPkCondenseCaption CondenseCaption() const { return FCondenseCaption; }
    void SetCondenseCaption(PkLabelEnums::TPkCondenseCaption v);
    TColor FlatColor() const { return FBorder.FlatColor; }
    void SetFlatColor(TColor v);
    int FlatColorAdjustment() const { return FBorder.FlatColorAdjustment; }
    void SetFlatColorAdjustment(int v);
    TPkFrameController* FrameController() const { return FFrameController; }
    void SetFrameController(TPkFrameController* v);
    int FrameControllerNotifications() const { return FNotifications; }
    // Only the low 16 bits are kept, so 65536 is stored as 0.
    void SetFrameControllerNotifications(int v) { FNotifications = uint16_t(v); }
    PkLabelEnums::TCenterPoint CenterPoint() const { return FCenterPoint; }
    void SetCenterPoint(PkLabelEnums::TCenterPoint v);
    TColor FlyByColor() const { return FFlyByColor; }
    void SetFlyByColor(TColor v);
    bool FlyByEnabled() const { return FFlyByEnabled; }
    void SetFlyByEnabled(bool v);
    PkLabelEnums::TTextLayout Layout() const { return FLayout; }
    void SetLayout(PkLabelEnums::TTextLayout v);
    bool LightTextStyle() const { return FLightTextStyle; }
    void SetLightTextStyle(bool v);
    PkLabelEnums::TRotation Rotation() const { return FRotation; }
    void SetRotation(PkLabelEnums::TRotation v);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor v);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v);
    int ShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int v);
    int TextMargin() const { return FTextMargin; }
    void SetTextMargin(int v);
    PkCommon::TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(PkCommon::TTextStyle v);

    // The colour the caption is drawn in now (the font colour or, while blinking on, BlinkColor).
    TColor CurrentColor() const { return FCurrentColor; }
    // Blink sets the state to bsOn or bsOff, and SetBlinking(false) sets it to bsOff.
    PkCommon::TBlinkState BlinkState() const { return FBlinkState; }
    // Answers 1 while Blinking is on, else 0.
    int BlinkQuery() override { return FBlinking ? 1 : 0; }
    // Ticks are ignored unless Blinking is on, so a tick arriving after SetBlinking(false) cannot
    // change the colour.
    void BlinkToggle(int phase) override {
        if (FBlinking) Blink(phase);
    }
    virtual void Blink(int phase);
    void ApplyFrameController() override;
    void Loaded() override;
    // The label's auto-size step.
    void AdjustBounds();
    // Shrink removes the border widths from a rectangle; Grow adds them back, plus the text margin
    // and room for shadow and rotation. AdjustBounds and Paint size and place the caption through
    // these two.
    virtual TRect ShrinkByBorders(TRect r, bool includeBorderWidth) const;
    virtual TRect GrowByBorders(TRect r) const;

protected:
    // Paint, FontChanged and TextChanged keep the cached colours and the auto-size up to date. The
    // enter and leave events drive fly-by.
    void Paint() override;
    void FontChanged() override;
    void TextChanged() override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    unsigned TextFlags() const;
    void DrawStraight(TCanvas* c, TRect t, unsigned flags);
    void DrawRotated(TCanvas* c, const TRect& t);
    void DrawCurved(TCanvas* c);
    // The three draw methods pass their own placement lambda to DrawStyledLayers, so the layer
    // order and colours are defined only there.
    void DrawStyledLayers(const std::function<void(int, int, TColor)>& draw, int shadowAt, int textAt) const;

    PkCommon::TAlignment FAlignment = PkCommon::taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    // SetAngle keeps FAngle in 0..359. It rotates text only under roFlat and sets the start angle
    // under roCurve.
    int FAngle = 0;
    bool FBlinking = false;
    TColor FBlinkColor = clHighlight;
    // FBorder holds the bevel, border and colour settings shared by painting, measuring and the
    // frame controller.
    PkCommon::TBorderProperties FBorder;
    PkLabelEnums::TPkCondenseCaption FCondenseCaption = PkLabelEnums::ccNone;
    // Cleared when the controller is destroyed first.
    QPointer<TPkFrameController> FFrameController;
    // FNotifications is a bit mask passed to the frame controller's ApplyToBordered; all 16 bits
    // are set by default.
    uint16_t FNotifications = 0xFFFF;
    PkLabelEnums::TCenterPoint FCenterPoint = PkLabelEnums::cpCenter;
    TColor FFlyByColor = clHighlight;
    bool FFlyByEnabled = false;
    PkLabelEnums::TTextLayout FLayout = PkLabelEnums::tlTop;
    bool FLightTextStyle = false;
    PkLabelEnums::TRotation FRotation = PkLabelEnums::roNone;
    TColor FHighlightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    // FShadowDepth is the shadow offset in pixels. Rotated text splits it in half around the
    // anchor, and GrowByBorders adds it to the box.
    int FShadowDepth = 2;
    int FTextMargin = 0;
    PkCommon::TTextStyle FTextStyle = PkCommon::tsNormal;

    // FBlinkState starts as bsOn even though the label is not blinking. The first Blink or
    // SetBlinking(false) corrects it.
    PkCommon::TBlinkState FBlinkState = PkCommon::bsOn;
    // FFontColor is the colour an off phase returns to. FontChanged updates it only while not
    // loading or blinking, and Loaded updates it too.
    TColor FFontColor = clWindowText;
    // FCurrentColor is the colour DrawStyledLayers uses for the caption layer.
    TColor FCurrentColor = clWindowText;
    // FOrigColor is the font colour saved on mouse entry. It is restored on leave or when fly-by
    // is switched off.
    TColor FOrigColor = clWindowText;
    // FFlyByActive is true from a fly-by enter until the matching leave or until fly-by is
    // disabled.
    bool FFlyByActive = false;
    // FInitColor is true only while the constructor sets the initial colours.
    bool FInitColor = false;
    // FSettingFlyBy is true only while fly-by code changes the font colour.
    bool FSettingFlyBy = false;
};
