// TPkPanel and TPkGroupBox: the containers of the windows. A panel paints a configurable border,
// a flat or gradient fill, an optional grid and a caption, or stays transparent so that the
// parent's pictures show through. A group box is a panel with a caption band in one of six
// styles.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "kits/panels/PkCommon.h"
#include "kits/panels/PkFrameController.h"
#include "platform/gui/Controls.h"

namespace PkPanelEnums {
// Q_NAMESPACE and Q_ENUM_NS register these enums with the meta-object system, so properties of
// these types can be read and written by enumerator name, as the defaults such as "taCenter" are.
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TPkGridStyle { gsDots, gsDottedLines, gsSolidLines };
// In PaintGridPattern, gsDots marks only the grid intersections, gsDottedLines sets every second
// pixel along each line, and gsSolidLines draws full lines.
Q_ENUM_NS(TPkGridStyle)
enum TPkGroupBoxStyle { gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline };
// The group box paints gsCustom as a plain panel with a caption. Each of the other styles has its
// own frame and caption band.
Q_ENUM_NS(TPkGroupBoxStyle)
}  // namespace PkPanelEnums

namespace PkCommon {
using PkPanelEnums::TAlignment;
using PkPanelEnums::TPkGridStyle;
using PkPanelEnums::TPkGroupBoxStyle;
using enum PkPanelEnums::TAlignment;
using enum PkPanelEnums::TPkGridStyle;
using enum PkPanelEnums::TPkGroupBoxStyle;
}  // namespace PkCommon

// The IFrameControllerClient base lets a frame controller push border settings through
// ApplyFrameController. Each property has a default:-prefixed Q_CLASSINFO string that matches its
// field initializer, so changing an initializer needs the matching entry changed too.
class TPkCustomPanel : public TCustomControl, public IFrameControllerClient {
    Q_OBJECT
    Q_PROPERTY(PkPanelEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(PkCommon::TAlignmentVertical AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(PkCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(PkCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(PkCommon::TSides BorderSides READ BorderSides WRITE SetBorderSides)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(int FrameControllerNotifications READ FrameControllerNotifications WRITE SetFrameControllerNotifications)
    Q_PROPERTY(bool FullRepaint READ FullRepaint WRITE SetFullRepaint)
    Q_PROPERTY(PkCommon::TPkGradientColorStyle GradientColorStyle READ GradientColorStyle WRITE SetGradientColorStyle)
    Q_PROPERTY(TColor GradientColorStart READ GradientColorStart WRITE SetGradientColorStart)
    Q_PROPERTY(TColor GradientColorStop READ GradientColorStop WRITE SetGradientColorStop)
    Q_PROPERTY(PkCommon::TGradientDirection GradientDirection READ GradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(TColor GridColor READ GridColor WRITE SetGridColor)
    Q_PROPERTY(PkPanelEnums::TPkGridStyle GridStyle READ GridStyle WRITE SetGridStyle)
    Q_PROPERTY(int GridXSize READ GridXSize WRITE SetGridXSize)
    Q_PROPERTY(int GridYSize READ GridYSize WRITE SetGridYSize)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(bool PaintClientArea READ PaintClientArea WRITE SetPaintClientArea)
    Q_PROPERTY(bool ShowDockClientCaptions READ ShowDockClientCaptions WRITE SetShowDockClientCaptions)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE SetShowGrid)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(int TextMarginVertical READ TextMarginVertical WRITE SetTextMarginVertical)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(PkCommon::TPkVisualStyle VisualStyle READ VisualStyle WRITE SetVisualStyle)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)
    Q_PROPERTY(TNotifyEvent OnPaint READ OnPaint WRITE SetOnPaint)
    Q_CLASSINFO("default:Alignment", "taCenter")
    Q_CLASSINFO("default:AlignmentVertical", "avCenter")
    Q_CLASSINFO("default:BevelWidth", "1")
    Q_CLASSINFO("default:BorderWidth", "0")
    Q_CLASSINFO("default:BorderInner", "fsNone")
    Q_CLASSINFO("default:BorderOuter", "fsRaised")
    Q_CLASSINFO("default:BorderSides", "[sdLeft, sdTop, sdRight, sdBottom]")
    Q_CLASSINFO("default:BorderColor", "clBtnFace")
    Q_CLASSINFO("default:BorderHighlight", "clBtnHighlight")
    Q_CLASSINFO("default:BorderShadow", "clBtnShadow")
    Q_CLASSINFO("default:FlatColor", "clBtnShadow")
    Q_CLASSINFO("default:FlatColorAdjustment", "30")
    Q_CLASSINFO("default:FrameControllerNotifications", "65535")
    Q_CLASSINFO("default:FullRepaint", "True")
    Q_CLASSINFO("default:GradientColorStyle", "gcsSystem")
    Q_CLASSINFO("default:GradientColorStart", "clWhite")
    Q_CLASSINFO("default:GradientColorStop", "clBtnFace")
    Q_CLASSINFO("default:GradientDirection", "gdHorizontalEnd")
    Q_CLASSINFO("default:GridColor", "clBtnShadow")
    Q_CLASSINFO("default:GridStyle", "gsDots")
    Q_CLASSINFO("default:GridXSize", "8")
    Q_CLASSINFO("default:GridYSize", "8")
    Q_CLASSINFO("default:Locked", "False")
    Q_CLASSINFO("default:PaintClientArea", "True")
    Q_CLASSINFO("default:ShowDockClientCaptions", "True")
    Q_CLASSINFO("default:ShowGrid", "False")
    Q_CLASSINFO("default:TextMargin", "0")
    Q_CLASSINFO("default:TextMarginVertical", "0")
    Q_CLASSINFO("default:Transparent", "False")
    Q_CLASSINFO("default:VisualStyle", "vsWinXP")
    Q_CLASSINFO("default:WordWrap", "True")
    Q_CLASSINFO("default:Ctl3D", "True")
    Q_CLASSINFO("default:ParentCtl3D", "True")
public:
    explicit TPkCustomPanel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    // Unregisters the panel from its frame controller, if one is still alive.
    ~TPkCustomPanel() override;

    PkCommon::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(PkCommon::TAlignment v);
    PkCommon::TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(PkCommon::TAlignmentVertical v);
    int BevelWidth() const { return FBorder.BevelWidth; }
    void SetBevelWidth(int v);
    int BorderWidth() const { return FBorder.BorderWidth; }
    void SetBorderWidth(int v);
    PkCommon::TFrameStyleEx BorderInner() const { return FBorder.Inner; }
    virtual void SetBorderInner(PkCommon::TFrameStyleEx v);
    PkCommon::TFrameStyleEx BorderOuter() const { return FBorder.Outer; }
    virtual void SetBorderOuter(PkCommon::TFrameStyleEx v);
    PkCommon::TSides BorderSides() const { return FBorder.Sides; }
    virtual void SetBorderSides(PkCommon::TSides v);
    TColor BorderColor() const { return FBorder.BorderColor; }
    virtual void SetBorderColor(TColor v);
    TColor BorderHighlight() const { return FBorder.BorderHighlight; }
    virtual void SetBorderHighlight(TColor v);
    TColor BorderShadow() const { return FBorder.BorderShadow; }
    virtual void SetBorderShadow(TColor v);
    TColor FlatColor() const { return FBorder.FlatColor; }
    virtual void SetFlatColor(TColor v);
    int FlatColorAdjustment() const { return FBorder.FlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(int v);
    TPkFrameController* FrameController() const { return FFrameController; }
    virtual void SetFrameController(TPkFrameController* v);
    int FrameControllerNotifications() const { return FNotifications; }
    // Values above 16 bits are truncated. Each bit enables one kind of setting the controller may
    // apply.
    void SetFrameControllerNotifications(int v) { FNotifications = uint16_t(v); }
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool v) { FFullRepaint = v; }
    PkCommon::TPkGradientColorStyle GradientColorStyle() const { return FGradientColorStyle; }
    virtual void SetGradientColorStyle(PkCommon::TPkGradientColorStyle v);
    TColor GradientColorStart() const { return FGradientColorStart; }
    virtual void SetGradientColorStart(TColor v);
    TColor GradientColorStop() const { return FGradientColorStop; }
    virtual void SetGradientColorStop(TColor v);
    PkCommon::TGradientDirection GradientDirection() const { return FGradientDirection; }
    virtual void SetGradientDirection(PkCommon::TGradientDirection v);
    TColor GridColor() const { return FGridColor; }
    virtual void SetGridColor(TColor v);
    PkCommon::TPkGridStyle GridStyle() const { return FGridStyle; }
    virtual void SetGridStyle(PkCommon::TPkGridStyle v);
    int GridXSize() const { return FGridXSize; }
    virtual void SetGridXSize(int v);
    int GridYSize() const { return FGridYSize; }
    virtual void SetGridYSize(int v);
    // Sets both grid spacings through their own setters.
    void SetGridSize(int x, int y);
    bool Locked() const { return FLocked; }
    void SetLocked(bool v) { FLocked = v; }
    bool PaintClientArea() const { return FPaintClientArea; }
    virtual void SetPaintClientArea(bool v);
    bool ShowDockClientCaptions() const { return FShowDockClientCaptions; }
    void SetShowDockClientCaptions(bool v) { FShowDockClientCaptions = v; }
    bool ShowGrid() const { return FShowGrid; }
    virtual void SetShowGrid(bool v);
    int TextMargin() const { return FTextMargin; }
    virtual void SetTextMargin(int v);
    int TextMarginVertical() const { return FTextMarginVertical; }
    virtual void SetTextMarginVertical(int v);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool v);
    PkCommon::TPkVisualStyle VisualStyle() const { return FVisualStyle; }
    virtual void SetVisualStyle(PkCommon::TPkVisualStyle v);
    bool WordWrap() const { return FWordWrap; }
    virtual void SetWordWrap(bool v);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool v) { FCtl3D = v; }
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool v) { FParentCtl3D = v; }
    TNotifyEvent OnPaint() const { return FOnPaint; }
    void SetOnPaint(const TNotifyEvent& e) { FOnPaint = e; }

    // The rectangle inside the borders (without or with the border width).
    virtual TRect ShrinkByBorders(TRect r, bool includeBorderWidth) const;
    // The whole widget from its origin. Paint starts from it before the borders shrink it.
    virtual TRect FullRect() const { return TRect(0, 0, Width(), Height()); }
    // The rectangle children align in.
    virtual TRect AlignClientRect() const;
    // Places aligned children in AlignClientRect in top, bottom, left, right, client order.
    void AlignControls() override;
    // Keeps the far edge fixed when a bottom- or right-aligned panel is resized.
    void SetBounds(int left, int top, int width, int height) override;
    // Applies the controller's border settings, and derives highlight and shadow colours when
    // colour notifications are on.
    void ApplyFrameController() override;

protected:
    // Start and stop colours: the panel's own for the custom style, otherwise a fixed palette.
    virtual PkCommon::TColorPair GradientColors() const;
    // The frame colour and the adjustment applied to it by AdjustColor.
    virtual std::pair<TColor, int> FlatFrameColors() const;
    // r is the rectangle inside the borders. The margins and alignment are applied within it.
    virtual void PaintCaption(TRect r);
    virtual void PaintGridPattern(TRect r);
    void Paint() override;
    void EnabledChanged() override;
    // Repaints child widgets whose dynamic "Transparent" property is true.
    void InvalidateTransparentChildren();
    // Must run whenever FTransparent or FPaintClientArea changes, to keep Qt's opaque-paint
    // attribute in step.
    void UpdateOpaque();
    // Lays the children out again and repaints. Used when the border rectangle moves.
    void Realign();

private:
    PkCommon::TAlignment FAlignment = PkCommon::taCenter;
    PkCommon::TAlignmentVertical FAlignmentVertical = PkCommon::avCenter;
    // Only Outer is set here. The other border defaults come from TBorderProperties and must agree
    // with the Q_CLASSINFO defaults.
    PkCommon::TBorderProperties FBorder{.Outer = PkCommon::fsRaised};
    // Cleared when the controller is destroyed first.
    QPointer<TPkFrameController> FFrameController;
    // All bits set, so every kind of controller setting applies by default, matching the default
    // "65535".
    uint16_t FNotifications = 0xFFFF;
    bool FFullRepaint = true;
    PkCommon::TPkGradientColorStyle FGradientColorStyle = PkCommon::gcsSystem;
    TColor FGradientColorStart = clWhite;
    TColor FGradientColorStop = clBtnFace;
    PkCommon::TGradientDirection FGradientDirection = PkCommon::gdHorizontalEnd;
    TColor FGridColor = clBtnShadow;
    PkCommon::TPkGridStyle FGridStyle = PkCommon::gsDots;
    // Grid spacing in pixels. Zero or less draws nothing along that axis.
    int FGridXSize = 8;
    int FGridYSize = 8;
    bool FLocked = false;
    bool FPaintClientArea = true;
    bool FShowDockClientCaptions = true;
    bool FShowGrid = false;
    // Horizontal caption inset, taken off both sides. TextMarginVertical is taken off top and
    // bottom.
    int FTextMargin = 0;
    int FTextMarginVertical = 0;
    bool FTransparent = false;
    PkCommon::TPkVisualStyle FVisualStyle = PkCommon::vsWinXP;
    bool FWordWrap = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    // Called at the end of Paint, after the caption is drawn.
    TNotifyEvent FOnPaint;
    // Children and whether each was enabled when the panel was disabled.
    std::vector<std::pair<QPointer<QWidget>, bool>> FEnabledList;
};

// Concrete panel that inherits the constructors and adds nothing.
class TPkPanel : public TPkCustomPanel {
    Q_OBJECT
public:
    using TPkCustomPanel::TPkCustomPanel;
};

// Panel whose layout and paint depend on the group style. Only gsCustom keeps the panel borders
// and frame controller settings.
class TPkCustomGroupBox : public TPkCustomPanel {
    Q_OBJECT
    Q_PROPERTY(PkPanelEnums::TPkGroupBoxStyle GroupStyle READ GroupStyle WRITE SetGroupStyle)
    Q_PROPERTY(int BannerHeight READ BannerHeight WRITE SetBannerHeight)
    Q_PROPERTY(TFont* CaptionFont READ CaptionFont WRITE SetCaptionFont)
    Q_CLASSINFO("stored:CaptionFont", "IsCaptionFontStored")
    Q_CLASSINFO("default:GroupStyle", "gsFlat")
    Q_CLASSINFO("default:BannerHeight", "0")
    Q_CLASSINFO("default:BorderOuter", "fsNone")
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:AlignmentVertical", "avTop")
    Q_CLASSINFO("default:Height", "105")
public:
    explicit TPkCustomGroupBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TPkCustomGroupBox() override;

    PkCommon::TPkGroupBoxStyle GroupStyle() const { return FGroupStyle; }
    virtual void SetGroupStyle(PkCommon::TPkGroupBoxStyle v);
    int BannerHeight() const { return FBannerHeight; }
    virtual void SetBannerHeight(int v);
    TFont* CaptionFont() const { return FCaptionFont.get(); }
    virtual void SetCaptionFont(TFont* f);
    // Named in the stored: entry above, so the caption font is saved only after it was changed
    // separately from the panel font.
    Q_INVOKABLE bool IsCaptionFontStored() const { return FCaptionFontChanged; }

    // Moves the top of the child area below the caption band of the current style and shrinks it
    // by the frame.
    TRect AlignClientRect() const override;
    // Passes the settings on to the panel only in the gsCustom style.
    void ApplyFrameController() override;
    // The caption's accelerator typed in the window selects the first child in tab order;
    // true when handled.
    bool DialogChar(QChar ch);
    // The group box paint; descendants call it as their inherited paint.
    void Paint() override;

protected:
    void FontChanged() override;

private:
    // Measures sample text in the given font on a scratch canvas, usable outside painting.
    int TextHeightOf(const TFont* font, const QString& sample) const;
    PkCommon::TPkGroupBoxStyle FGroupStyle = PkCommon::gsFlat;
    // Banner height in pixels. 0 derives it from the text height.
    int FBannerHeight = 0;
    std::unique_ptr<TFont> FCaptionFont;
    // Set once the caption font changes on its own. From then on FontChanged no longer copies the
    // panel font into it.
    bool FCaptionFontChanged = false;
    // True while FontChanged copies the panel font, so the change handler does not mark the
    // caption font as changed.
    bool FCopyingFont = false;
};

// Concrete group box that inherits the constructors and adds nothing.
class TPkGroupBox : public TPkCustomGroupBox {
    Q_OBJECT
public:
    using TPkCustomGroupBox::TPkCustomGroupBox;
};
