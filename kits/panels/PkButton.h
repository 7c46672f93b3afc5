// TPkButton: the kit's text push button on the abstract TPkCustomButton. It draws a classic
// bevelled face in any colour or a flat hot-tracking face, supports default and cancel buttons, a
// modal result, a radio-group toggle mode among siblings and raised, recessed or shadowed text.
#pragma once

#include "kits/panels/PkButtonCommon.h"
#include "kits/panels/PkCommon.h"
#include "kits/panels/PkPanels.h"
#include "platform/gui/Controls.h"

namespace PkButtonEnums2 {
// Registers the enum with Qt's meta-object system, so the HotTrackColorType property can be read
// and written by value name.
Q_NAMESPACE
enum TPkHotTrackColorType { htctComplement, htctActual };
Q_ENUM_NS(TPkHotTrackColorType)
}  // namespace PkButtonEnums2
using PkButtonEnums2::TPkHotTrackColorType;

// Abstract base for the kit's buttons. Release is pure virtual, so derived classes decide what a
// completed press does. Property setters either invalidate or have overrides that add their own
// side effects.
class TPkCustomButton : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(PkCommon::TAlignmentVertical AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(TColor HotTrackColor READ HotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(PkButtonEnums2::TPkHotTrackColorType HotTrackColorType READ HotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(bool LightTextStyle READ LightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(PkCommon::TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(TColor TextHighlightColor READ TextHighlightColor WRITE SetTextHighlightColor)
    Q_PROPERTY(TColor TextShadowColor READ TextShadowColor WRITE SetTextShadowColor)
    Q_PROPERTY(int TextShadowDepth READ TextShadowDepth WRITE SetTextShadowDepth)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool ThemeAware READ ThemeAware WRITE SetThemeAware)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_CLASSINFO("default:AlignmentVertical", "avCenter")
    Q_CLASSINFO("default:HotTrackColor", "$00149BF0")
    Q_CLASSINFO("default:HotTrackColorType", "htctActual")
    Q_CLASSINFO("default:HighlightColor", "clHighlight")
    Q_CLASSINFO("default:LightTextStyle", "False")
    Q_CLASSINFO("default:TextStyle", "tsNormal")
    Q_CLASSINFO("default:TextHighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:TextShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:TextShadowDepth", "2")
    Q_CLASSINFO("default:HotTrack", "False")
    Q_CLASSINFO("default:ThemeAware", "True")
    Q_CLASSINFO("default:TabStop", "True")
public:
    // Sets a 115 by 17 default size and strong focus. Derived constructors may resize it.
    explicit TPkCustomButton(IComponent* owner = nullptr, QWidget* parent = nullptr);

    // Vertical placement of the wrapped caption inside the rectangle that DrawCaption receives.
    PkCommon::TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(PkCommon::TAlignmentVertical v);
    TColor HotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(TColor v);
    TPkHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
    void SetHotTrackColorType(TPkHotTrackColorType v);
    TColor HighlightColor() const { return FHighlightColor; }
    virtual void SetHighlightColor(TColor v);
    // With raised or recessed text, drops one of the two effect copies. It has no effect on
    // shadowed or normal text.
    bool LightTextStyle() const { return FLightTextStyle; }
    virtual void SetLightTextStyle(bool v);
    PkCommon::TTextStyle TextStyle() const { return FTextStyle; }
    virtual void SetTextStyle(PkCommon::TTextStyle v);
    TColor TextHighlightColor() const { return FTextHighlightColor; }
    virtual void SetTextHighlightColor(TColor v);
    TColor TextShadowColor() const { return FTextShadowColor; }
    virtual void SetTextShadowColor(TColor v);
    // Serves both as the shadow offset and as the leftward shift applied to right-aligned
    // captions.
    int TextShadowDepth() const { return FTextShadowDepth; }
    virtual void SetTextShadowDepth(int v);
    bool HotTrack() const { return FHotTrack; }
    // Virtual so TPkButton can also switch Transparent with it.
    virtual void SetHotTrack(bool v);
    bool ThemeAware() const { return FThemeAware; }
    virtual void SetThemeAware(bool v);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool v);
    bool TabStop() const { return FTabStop; }
    // Not virtual. It also switches the focus policy between strong focus and click focus.
    void SetTabStop(bool v);

    // True from a left press that took focus until the matching left release.
    bool Dragging() const { return FDragging; }
    bool MouseOverButton() const { return FMouseOverButton; }
    // True while a mouse or Space press should draw the face pressed, independent of the Down
    // property.
    bool ShowDownVersion() const { return FShowDownVersion; }
    // Visual styles are never enabled on this platform.
    virtual bool UsingThemes() const;

protected:
    // Called whenever the pressed look changes. It does nothing here, and TPkButton overrides it
    // to invalidate.
    virtual void UpdateDisplay() {}
    // Repaints synchronously on every focus gain or loss.
    virtual void RepaintFocus() { Repaint(); }
    virtual TRect GetHotTrackRect() const { return ClientRect(); }
    // Draws the caption into r with the text style; returns nothing.
    virtual void DrawCaption(TCanvas* canvas, TRect r, unsigned flags);
    // Called once per completed press, whether by mouse release inside the button or by Space
    // release.
    virtual void Release() = 0;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void EnabledChanged() override;
    void TextChanged() override;

    // Protected so derived input handlers can drive the shared press state directly.
    bool FDragging = false;
    bool FMouseOverButton = false;
    bool FShowDownVersion = false;

private:
    // Each initial value here has a matching default: class-info entry above. Keep the two in step
    // when changing a default.
    PkCommon::TAlignmentVertical FAlignmentVertical = PkCommon::avCenter;
    TColor FHotTrackColor = TColorOf(0x149BF0);
    TPkHotTrackColorType FHotTrackColorType = PkButtonEnums2::htctActual;
    TColor FHighlightColor = clHighlight;
    bool FLightTextStyle = false;
    PkCommon::TTextStyle FTextStyle = PkCommon::tsNormal;
    TColor FTextHighlightColor = clBtnHighlight;
    TColor FTextShadowColor = clBtnShadow;
    int FTextShadowDepth = 2;
    bool FHotTrack = false;
    bool FTransparent = false;
    bool FThemeAware = true;
    bool FTabStop = true;
};

// Also an IPkGroupMember, so sibling broadcasts for its group index arrive through GroupMessage.
class TPkButton : public TPkCustomButton, public PkCommon::IPkGroupMember {
    Q_OBJECT
    Q_PROPERTY(PkPanelEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool DropDownOnEnter READ DropDownOnEnter WRITE SetDropDownOnEnter)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool ShowDownPattern READ ShowDownPattern WRITE SetShowDownPattern)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_CLASSINFO("default:Alignment", "taCenter")
    Q_CLASSINFO("default:AllowAllUp", "False")
    Q_CLASSINFO("default:Cancel", "False")
    Q_CLASSINFO("default:Default", "False")
    Q_CLASSINFO("default:DropDownOnEnter", "True")
    Q_CLASSINFO("default:GroupIndex", "0")
    Q_CLASSINFO("default:Down", "False")
    Q_CLASSINFO("default:FrameColor", "cl3DDkShadow")
    Q_CLASSINFO("default:ModalResult", "0")
    Q_CLASSINFO("default:ShowDownPattern", "True")
    Q_CLASSINFO("default:ShowFocusRect", "True")
    Q_CLASSINFO("default:Width", "75")
    Q_CLASSINFO("default:Height", "25")
public:
    // Size 75 by 25 here matches the Width and Height default: entries above. The constructor also
    // subscribes to application focus changes to keep Active current.
    explicit TPkButton(IComponent* owner = nullptr, QWidget* parent = nullptr);

    PkCommon::TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(PkCommon::TAlignment v);
    bool AllowAllUp() const { return FAllowAllUp; }
    virtual void SetAllowAllUp(bool v);
    bool Cancel() const { return FCancel; }
    // No repaint is needed, because Cancel only changes which keys click the button.
    void SetCancel(bool v) { FCancel = v; }
    bool Default() const { return FDefault; }
    virtual void SetDefault(bool v);
    bool DropDownOnEnter() const { return FDropDownOnEnter; }
    void SetDropDownOnEnter(bool v) { FDropDownOnEnter = v; }
    int GroupIndex() const { return FGroupIndex; }
    virtual void SetGroupIndex(int v);
    bool Down() const { return FDown; }
    // Ignored outside a group, and a down exclusive button refuses to go up unless AllowAllUp is
    // set.
    virtual void SetDown(bool v);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor v);
    int ModalResult() const { return FModalResult; }
    // Handed to PassModalResult on each Click before the base Click runs.
    void SetModalResult(int v) { FModalResult = v; }
    bool ShowDownPattern() const { return FShowDownPattern; }
    virtual void SetShowDownPattern(bool v);
    bool ShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool v);
    void SetHotTrack(bool v) override;

    // Moves between bsUp and bsExclusive through SetDown and GroupMessage. DrawnDown also treats
    // bsDown as pressed.
    PkCommon::TButtonState State() const { return FState; }
    // Decides whether Enter clicks this button and whether it draws the default outline or ring.
    bool Active() const { return FActive; }
    // True only during Click inside Release.
    bool Clicking() const { return FClicking; }
    // True from a Space press on this button until its release or loss of focus.
    bool KeyToggle() const { return FKeyToggle; }
    void Click() override;
    // Enter (while Active) or Escape (on a Cancel button) without shift keys: clicks; true when
    // handled.
    bool DialogKey(int key, Qt::KeyboardModifiers mods);
    // Clicks when the button is enabled and the character is the caption's accelerator, and
    // returns true when handled.
    bool DialogChar(QChar ch);
    void GroupMessage(unsigned message, int groupIndex, QObject* sender) override;
    // The focus moved to `focused` (a control of the window or nullptr).
    void FocusChanged(QWidget* focused);

protected:
    // The rectangle passed to DrawCaption: 5 pixels inside the client area, shifted 1 pixel while
    // pressed in the classic look.
    virtual TRect CaptionRect() const;
    virtual void PaintCaption();
    void Paint() override;
    // Invalidates rather than repaints, so several state changes within one event produce one
    // paint.
    void UpdateDisplay() override { Invalidate(); }
    void Release() override;
    // Broadcasts only when GroupIndex is nonzero and the button has a parent widget.
    void UpdateExclusive();
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Combines the lasting group state with a press currently being shown.
    bool DrawnDown() const;
    void PaintHotTrackRing(TCanvas* c, TRect r);
    void PaintHotTrackFrame(TCanvas* c, TRect r);
    void PaintHotTrackFace(TCanvas* c, TRect r);

    PkCommon::TAlignment FAlignment = PkCommon::taCenter;
    bool FClicking = false;
    bool FDefault = false;
    bool FCancel = false;
    // Recomputed by FocusChanged, and starts false until the first focus change or SetDefault
    // call.
    bool FActive = false;
    int FModalResult = 0;
    bool FKeyToggle = false;
    bool FAllowAllUp = false;
    // FDown is the property value. FState follows it for painting and may be reset to bsUp by a
    // sibling broadcast.
    bool FDown = false;
    // Zero means the button is not in a group. Any other value groups it with siblings that share
    // that value under the same parent.
    int FGroupIndex = 0;
    bool FShowDownPattern = true;
    bool FShowFocusRect = true;
    bool FDropDownOnEnter = true;
    TColor FFrameColor = cl3DDkShadow;
    PkCommon::TButtonState FState = PkCommon::bsUp;
};
