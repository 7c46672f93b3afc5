// The LED toggle button (TLbPowerButton) and the bevel button (TLbDemoButton), with their small
// base classes (update counting, the off-screen image) and persistent helpers (TLbPalette,
// TLbFont3D). Both paint the whole button into an off-screen image and show it in one step.
#pragma once

#include <memory>

#include "platform/gui/Controls.h"
#include "platform/gui/Picture.h"

namespace LbEnums {
// Registers the namespace with the meta-object system, so the Q_ENUM_NS enums below can type the
// Q_PROPERTY declarations and be named in class-info defaults such as ImageLeft or vtaCenter.
Q_NAMESPACE
enum TLbImageTextLayout { ImageLeft, ImageRight, ImageTop, ImageBottom };
// The order is relied on: TLbPowerButton::UpdateLayout passes the value plus one as
// CalcImageTextLayout's layout code, so ImageLeft becomes 1 and ImageBottom 4.
Q_ENUM_NS(TLbImageTextLayout)
enum TLbTextAlignment { vtaLeft, vtaCenter, vtaRight, vtaTopLeft, vtaTop, vtaTopRight, vtaBottomLeft, vtaBottom, vtaBottomRight };
// The order indexes the alignment table in TLbDemoButton::Paint, so reordering these names changes
// where each alignment draws.
Q_ENUM_NS(TLbTextAlignment)
enum TLbFont3DStyle { f3dNone, f3dRaised, f3dSunken, f3dShadow };
// f3dNone draws only the plain text; the other styles add offset copies under it.
Q_ENUM_NS(TLbFont3DStyle)
}  // namespace LbEnums

using LbEnums::TLbImageTextLayout;
using LbEnums::TLbTextAlignment;
using LbEnums::TLbFont3DStyle;

// Draws width rings: the top-left colour on the left and top, the bottom-right colour on the
// right and bottom; r shrinks by width on each side.
void DrawFrame3D(TCanvas* canvas, TRect& r, TColor topLeft, int width, TColor bottomRight);
// Places an image of imageSize and the caption in r (layout codes 1 left, 2 right, 3 top,
// 4 bottom); returns the image position and sets the caption bounds.
TPoint CalcImageTextLayout(TCanvas* canvas, const TRect& r, TPoint imageSize, int spacing, int margin, int layout,
                           const QString& caption, TRect& textBounds);

// Persistent settings whose change notification can be batched: inside BeginUpdate/EndUpdate,
// Changed stays silent, and the closing EndUpdate notifies once.
class TLbPersistent : public TPersistent {
    Q_OBJECT
public:
    using TPersistent::TPersistent;
    // Brackets nest: only the outermost EndUpdate lets the notification through.
    void BeginUpdate() { ++FUpdateCount; }
    // The count never goes below zero, and an EndUpdate at zero still notifies, so an extra call
    // only causes an extra changed signal.
    void EndUpdate() {
        if (FUpdateCount > 0) --FUpdateCount;
        Changed();
    }

protected:
    // Fires OnChange when no update is in progress.
    void Changed() {
        if (FUpdateCount == 0) TPersistent::Changed();
    }

private:
    // Number of open update brackets; 0 lets notifications pass.
    int FUpdateCount = 0;
};

// The lamp's two colours, Low for off and High for on; its changed signal is what makes an owning
// button repaint.
class TLbPalette : public TLbPersistent {
    Q_OBJECT
    Q_PROPERTY(TColor Low READ Low WRITE SetLow)
    Q_PROPERTY(TColor High READ High WRITE SetHigh)
    Q_CLASSINFO("default:Low", "clGreen")
    Q_CLASSINFO("default:High", "clLime")
public:
    using TLbPersistent::TLbPersistent;
    TColor Low() const { return FLow; }
    void SetLow(TColor c);
    TColor High() const { return FHigh; }
    void SetHigh(TColor c);
    // Index 0 or below gives Low and any positive index gives High, so TLbPowerButton passes 0 and
    // 1.
    virtual TColor Colors(int index) const { return index <= 0 ? FLow : FHigh; }
    void Assign(const TPersistent* source) override;
    // Recolours a bitmap in place: pixels of dark become Low, pixels of light become High.
    void ToBMP(TBitmap* bitmap, TColor dark, TColor light) const;

private:
    TColor FLow = clGreen;
    TColor FHigh = clLime;
};

// Settings for drawing a caption with offset copies in highlight and shadow colours so that it
// looks raised, sunken or shadowed; TLbDemoButton owns one and repaints on its changed signal.
class TLbFont3D : public TLbPersistent {
    Q_OBJECT
    Q_PROPERTY(LbEnums::TLbFont3DStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int HighlightDepth READ HighlightDepth WRITE SetHighlightDepth)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_CLASSINFO("default:Style", "f3dNone")
    Q_CLASSINFO("default:HighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:ShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:HighlightDepth", "1")
    Q_CLASSINFO("default:ShadowDepth", "1")
public:
    using TLbPersistent::TLbPersistent;
    TLbFont3DStyle Style() const { return FStyle; }
    void SetStyle(TLbFont3DStyle v);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor v);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v);
    int HighlightDepth() const { return FHighlightDepth; }
    void SetHighlightDepth(int v);
    int ShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int v);
    void Assign(const TPersistent* source) override;
    // Draws the text with the 3D copies; returns the number of copies drawn.
    int Paint(TCanvas* canvas, const TRect& r, unsigned format, const QString& text) const;

private:
    TLbFont3DStyle FStyle = LbEnums::f3dNone;
    TColor FHighlightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    // Depths are pixel offsets applied on both axes: a shadow depth of 2 moves the shadow copy two
    // pixels right and two down.
    int FHighlightDepth = 1;
    int FShadowDepth = 1;
};

// Base for the buttons: it counts paints, holds back repaints while loading or inside an update
// bracket, and turns the widget's enter and leave events into MouseEnter and MouseLeave calls.
class TLbCustomControl : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version WRITE SetVersion STORED false)
public:
    explicit TLbCustomControl(IComponent* owner = nullptr, QWidget* parent = nullptr);
    QString Version() const { return QStringLiteral("1.4.5"); }
    // The value is fixed; the setter discards its argument and the property is not stored.
    void SetVersion(const QString&) {}
    void BeginUpdate() { ++FUpdateCount; }
    // Unlike TLbPersistent, this count has no floor: each EndUpdate must follow a BeginUpdate,
    // since a negative count keeps UpdateControl from repainting.
    void EndUpdate() {
        --FUpdateCount;
        UpdateControl();
    }
    int UpdateCount() const { return FUpdateCount; }
    // Repaints at once, unless loading or inside BeginUpdate/EndUpdate.
    virtual void UpdateControl();
    // Number of paints done (for tests and benchmarks of the repaint suppression).
    int PaintCount() const { return FPaintCount; }

protected:
    // Hooks with no default action; enterEvent and leaveEvent call them after the base handlers.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // Each Paint override calls this first, so PaintCount counts the paint passes actually run.
    void CountPaint() { ++FPaintCount; }

private:
    int FUpdateCount = 0;
    int FPaintCount = 0;
};

// Adds the off-screen image: the control's own canvas serves as the image canvas, and PrepareImage
// clears it to Color before drawing.
class TLbCustomImageControl : public TLbCustomControl {
    Q_OBJECT
public:
    using TLbCustomControl::TLbCustomControl;

protected:
    // Fills the image with Color.
    virtual void PrepareImage();
    TCanvas* ImageCanvas() const { return Canvas(); }
};

// A toggle button with a coloured lamp beside its caption: a completed mouse press or Space press
// flips Active and fires OnClick. Lamp and caption positions are computed by UpdateLayout and kept
// for Paint.
class TLbPowerButton : public TLbCustomImageControl {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int LedWidth READ LedWidth WRITE SetLedWidth)
    Q_PROPERTY(int LedHeight READ LedHeight WRITE SetLedHeight)
    Q_PROPERTY(TLbPalette* Palette READ Palette WRITE SetPalette)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(TColor OutlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(int OutlineWidth READ OutlineWidth WRITE SetOutlineWidth)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(LbEnums::TLbImageTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_CLASSINFO("default:Active", "False")
    Q_CLASSINFO("default:LedWidth", "12")
    Q_CLASSINFO("default:LedHeight", "12")
    Q_CLASSINFO("default:BevelWidth", "2")
    Q_CLASSINFO("default:HighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:ShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:OutlineColor", "clBlack")
    Q_CLASSINFO("default:OutlineWidth", "1")
    Q_CLASSINFO("default:Spacing", "5")
    Q_CLASSINFO("default:Margin", "-1")
    Q_CLASSINFO("default:Layout", "ImageLeft")
    Q_CLASSINFO("default:FocusColor", "clBlue")
    Q_CLASSINFO("default:TabStop", "False")
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_CLASSINFO("default:Width", "125")
    Q_CLASSINFO("default:Height", "25")
public:
    explicit TLbPowerButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TLbPowerButton() override;

    bool Active() const { return FActive; }
    // Stores the value and repaints when it changes; fires no OnClick.
    void SetActive(bool v);
    int LedWidth() const { return FLedWidth; }
    void SetLedWidth(int v);
    int LedHeight() const { return FLedHeight; }
    void SetLedHeight(int v);
    TLbPalette* Palette() const { return FPalette.get(); }
    // Copies the given palette's colours into the button's own palette; the pointer is not kept,
    // and the copy's changed signal repaints.
    void SetPalette(TLbPalette* p) { FPalette->Assign(p); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor v);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor v);
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int v);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int v);
    int Margin() const { return FMargin; }
    void SetMargin(int v);
    TLbImageTextLayout Layout() const { return FLayout; }
    void SetLayout(TLbImageTextLayout v);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor v);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);

    // Read-only state for inspection: the pressed look, the mouse hold and focus.
    bool Pressed() const { return FPressed; }
    bool MouseHeld() const { return FMouseHeld; }
    bool HasFocus() const { return FHasFocus; }
    TRect TextBounds() const { return FTextBounds; }
    TRect ImageRect() const { return FImageRect; }
    // The framework's own click does nothing; the button fires OnClick itself.
    void Click() override {}
    // Returns true, after firing OnClick, when the character is the caption's accelerator and the
    // button is enabled; Active is not changed.
    bool DialogChar(QChar ch);
    // Places the lamp and the caption in the face (once, after a definition's read: the face's
    // size, font, caption and spacing arrive one at a time there).
    void UpdateLayout(bool repaint);
    void Loaded() override;

protected:
    void Paint() override;
    void DrawLed();
    void MouseEnter() override;
    void MouseLeave() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void Resized() override;
    void FontChanged() override;
    void TextChanged() override;
    void EnabledChanged() override;

private:
    // Calls the framework's Click directly, past the empty override, so OnClick runs only when the
    // button decides.
    void FireClick() { TLbCustomImageControl::Click(); }
    bool FActive = false;
    int FLedWidth = 12;
    int FLedHeight = 12;
    // Owned palette; the constructor connects its changed signal to UpdateControl.
    std::unique_ptr<TLbPalette> FPalette;
    int FBevelWidth = 2;
    TColor FHighlightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    TColor FOutlineColor = clBlack;
    int FOutlineWidth = 1;
    // Gap in pixels between lamp and caption; -1 makes it automatic, and it becomes 0 when there
    // is no caption or the lamp has no width.
    int FSpacing = 5;
    // -1 centres lamp and caption together in the face; a value of 0 or more is the distance from
    // the face edge on the layout's side.
    int FMargin = -1;
    TLbImageTextLayout FLayout = LbEnums::ImageLeft;
    bool FHasFocus = false;
    TColor FFocusColor = clBlue;
    // Set from a left press until any mouse release; while set, Pressed follows the pointer in and
    // out of the button.
    bool FMouseHeld = false;
    // Drives the sunken drawing and decides whether a release toggles.
    bool FPressed = false;
    // Set while the Space key holds the button down: only its key-up toggles.
    bool FKeyHeld = false;
    bool FTabStop = false;
    // Whether the held pointer was last inside, so that enter and leave fire only on crossing.
    bool FMouseOver = false;
    // Caption and lamp rectangles in client coordinates, recomputed by UpdateLayout and read by
    // Paint and DrawLed.
    TRect FTextBounds;
    TRect FImageRect;
};

// A bevel button with a tiled background, hover and normal fonts and a 3D caption; a press
// released over it fires OnClick, and it has no toggle state. Its look is worked out in full in
// each Paint.
class TLbDemoButton : public TLbCustomImageControl {
    Q_OBJECT
    Q_PROPERTY(TPicture* Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(TFont* FontEnter READ FontEnter WRITE SetFontEnter)
    Q_PROPERTY(TFont* FontLeave READ FontLeave WRITE SetFontLeave)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int OutlineWidth READ OutlineWidth WRITE SetOutlineWidth)
    Q_PROPERTY(TColor OutlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(LbEnums::TLbTextAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(TColor DisabledTextColor READ DisabledTextColor WRITE SetDisabledTextColor)
    Q_PROPERTY(TLbFont3D* Font3D READ Font3D WRITE SetFont3D)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_CLASSINFO("default:BevelWidth", "2")
    Q_CLASSINFO("default:OutlineWidth", "1")
    Q_CLASSINFO("default:OutlineColor", "clBlack")
    Q_CLASSINFO("default:ShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:HighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:FocusColor", "clBlue")
    Q_CLASSINFO("default:TextAlignment", "vtaCenter")
    Q_CLASSINFO("default:DisabledTextColor", "clGrayText")
    Q_CLASSINFO("default:Flat", "False")
    Q_CLASSINFO("default:TabStop", "False")
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_CLASSINFO("default:Width", "150")
    Q_CLASSINFO("default:Height", "25")
public:
    explicit TLbDemoButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TLbDemoButton() override;

    TPicture* Bitmap() const { return FBitmap.get(); }
    // Object-property setters copy into the owned object through Assign; the button keeps
    // ownership and does not keep the passed pointer.
    void SetBitmap(TPicture* p) { FBitmap->Assign(p); }
    TFont* FontEnter() const { return FFontEnter.get(); }
    void SetFontEnter(TFont* f) { FFontEnter->Assign(f); }
    TFont* FontLeave() const { return FFontLeave.get(); }
    void SetFontLeave(TFont* f) { FFontLeave->Assign(f); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v);
    int OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(int v);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor v);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor v);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor v);
    TLbTextAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TLbTextAlignment v);
    TColor DisabledTextColor() const { return FDisabledTextColor; }
    void SetDisabledTextColor(TColor v);
    TLbFont3D* Font3D() const { return FFont3D.get(); }
    void SetFont3D(TLbFont3D* f) { FFont3D->Assign(f); }
    bool Flat() const { return FFlat; }
    void SetFlat(bool v);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);

    bool HasMouse() const { return FHasMouse; }
    bool HasFocus() const { return FHasFocus; }
    bool Down() const { return FDown; }
    bool Pressed() const { return FPressed; }
    // The framework click is silenced; OnClick comes only from FireClick.
    void Click() override {}
    bool DialogChar(QChar ch);
    // Starts a press when (x,y) lies in the client rect; the Space key passes (0,0).
    void PressAt(int x, int y);

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void TextChanged() override;
    void EnabledChanged() override;

private:
    void FireClick() { TLbCustomImageControl::Click(); }
    // Tiled behind the caption; an empty picture leaves the plain face colour.
    std::unique_ptr<TPicture> FBitmap;
    // FontEnter is used while hovered and enabled, FontLeave otherwise.
    std::unique_ptr<TFont> FFontEnter;
    std::unique_ptr<TFont> FFontLeave;
    int FBevelWidth = 2;
    int FOutlineWidth = 1;
    TColor FOutlineColor = clBlack;
    TColor FShadowColor = clBtnShadow;
    TColor FHighlightColor = clBtnHighlight;
    TColor FFocusColor = clBlue;
    TLbTextAlignment FTextAlignment = LbEnums::vtaCenter;
    TColor FDisabledTextColor = clGrayText;
    // Owned 3D caption settings, drawn by Paint through TLbFont3D::Paint.
    std::unique_ptr<TLbFont3D> FFont3D;
    // Flat hides the bevel until the mouse is over the button.
    bool FFlat = false;
    bool FHasMouse = false;
    bool FHasFocus = false;
    // Draws the sunken face and offsets the content; during a mouse press it follows whether the
    // pointer is inside.
    bool FDown = false;
    // A press is in progress, whether or not it currently shows down.
    bool FPressed = false;
    // Set while the Space key holds the press: mouse moves and left releases are ignored until its
    // key-up.
    bool FKeyHeld = false;
    // TabStop also switches the focus policy between tab focus and none.
    bool FTabStop = false;
};
