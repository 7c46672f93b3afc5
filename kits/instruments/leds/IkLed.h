// Lamp controls: TIkLed holds the on/off state and the colours, TIkLedRound draws a round lamp
// with an optional bevel ring and reflection, TIkLedRectangle a rectangular lamp with an optional
// centred label. The inactive colour is, by default, the active colour at a third of its
// brightness.
#pragma once

#include "kits/instruments/base/IkWinComponent.h"

// Base lamp. Each field initialiser below matches the Q_CLASSINFO default given for the same
// property.
class TIkLed : public TIkCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TColor ActiveColor READ ActiveColor WRITE SetActiveColor)
    Q_PROPERTY(bool AutoInactiveColor READ AutoInactiveColor WRITE SetAutoInactiveColor)
    Q_PROPERTY(TColor InactiveColor READ InactiveColor WRITE SetInactiveColor)
    Q_PROPERTY(IkEnums::TIkBevelStyle BevelStyle READ BevelStyle WRITE SetBevelStyle)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_CLASSINFO("default:Active", "False")
    Q_CLASSINFO("default:ActiveColor", "clLime")
    Q_CLASSINFO("default:AutoInactiveColor", "True")
    Q_CLASSINFO("default:InactiveColor", "$00005500")
    Q_CLASSINFO("default:BevelStyle", "ibsLowered")
public:
    // Sets the 20 x 20 default size and keeps the position.
    explicit TIkLed(IComponent* owner = nullptr, QWidget* parent = nullptr);

    bool Active() const { return active_; }
    // Asks OnRequestEdit first; a change repaints and raises OnChangeProtected, then OnChange.
    void SetActive(bool value);
    // SetActive without OnChange (OnRequestEdit and OnChangeProtected still run).
    void SetActiveNoEvent(bool value);
    TColor ActiveColor() const { return activeColor_; }
    // While AutoInactiveColor is true, this colour also sets the inactive look.
    void SetActiveColor(TColor c) { SetColorProperty(c, activeColor_, 1); }
    bool AutoInactiveColor() const { return autoInactiveColor_; }
    // Turning this off makes InactiveColor the colour of the inactive lamp.
    void SetAutoInactiveColor(bool on) { SetBooleanProperty(on, autoInactiveColor_, 1); }
    TColor InactiveColor() const { return inactiveColor_; }
    // Has no visible effect while AutoInactiveColor is true.
    void SetInactiveColor(TColor c) { SetColorProperty(c, inactiveColor_, 1); }
    TIkBevelStyle BevelStyle() const { return bevelStyle_; }
    // An equal value is ignored; a new one repaints but raises neither OnChange nor
    // OnChangeProtected.
    void SetBevelStyle(TIkBevelStyle s);
    TNotifyEvent OnChange() const { return onChange_; }
    // Replaces the handler. SetActiveNoEvent empties it for the length of one call and then
    // restores it.
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

    // The colour the lamp is drawn in now.
    TColor LampColor() const;

protected:
    // Called only after a change of Active has been stored and the repaint has been requested.
    void DoChange();
    // The base lamp paints nothing but its background; each subclass draws the lamp itself.
    void ikPaintTo(TCanvas* canvas) override;

private:
    bool active_ = false;
    TColor activeColor_ = clLime;
    bool autoInactiveColor_ = true;
    // Used only while AutoInactiveColor is false.
    TColor inactiveColor_ = TColorOf(0x005500);
    TIkBevelStyle bevelStyle_ = ibsLowered;
    // Empty by default. SetActiveNoEvent swaps it directly rather than through SetOnChange.
    TNotifyEvent onChange_;
};

// Round lamp. It also publishes the inherited BackGroundColor and Transparent, which matter here
// because only the lamp's circle covers the background.
class TIkLedRound : public TIkLed {
    Q_OBJECT
    Q_PROPERTY(bool ShowReflection READ ShowReflection WRITE SetShowReflection)
    Q_PROPERTY(TColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_CLASSINFO("default:ShowReflection", "True")
    Q_CLASSINFO("default:BackGroundColor", "clBtnFace")
    Q_CLASSINFO("default:Transparent", "False")
public:
    explicit TIkLedRound(IComponent* owner = nullptr, QWidget* parent = nullptr);
    bool ShowReflection() const { return showReflection_; }
    // Draws two concentric white arcs in the upper-left part of the lamp.
    void SetShowReflection(bool on) { SetBooleanProperty(on, showReflection_, 1); }
    // Keeps the lamp square (a new width sets the height, else a new height the width), except
    // while a window definition is read.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // Paints the background, then the optional bevel ring, the lamp ellipse and the reflection, in
    // that order.
    void ikPaintTo(TCanvas* canvas) override;

private:
    // Separate from TIkLedRectangle's flag of the same name; each class keeps its own.
    bool showReflection_ = true;
};

// Rectangular lamp that fills its whole bounds. Unlike the round lamp, it publishes no
// BackGroundColor and no Transparent.
class TIkLedRectangle : public TIkLed {
    Q_OBJECT
    Q_PROPERTY(QString CenterLabelText READ CenterLabelText WRITE SetCenterLabelText)
    Q_PROPERTY(TFont* CenterLabelFont READ CenterLabelFont WRITE SetCenterLabelFont)
    Q_PROPERTY(TColor CenterLabelFontActiveColor READ CenterLabelFontActiveColor WRITE SetCenterLabelFontActiveColor)
    Q_PROPERTY(TColor CenterLabelFontInactiveColor READ CenterLabelFontInactiveColor WRITE SetCenterLabelFontInactiveColor)
    Q_PROPERTY(bool CenterLabelWordWrap READ CenterLabelWordWrap WRITE SetCenterLabelWordWrap)
    Q_PROPERTY(int CenterLabelEndsMargin READ CenterLabelEndsMargin WRITE SetCenterLabelEndsMargin)
    Q_PROPERTY(IkEnums::TIkAlignmentHorizontal CenterLabelAlignment READ CenterLabelAlignment WRITE SetCenterLabelAlignment)
    Q_PROPERTY(bool ShowReflection READ ShowReflection WRITE SetShowReflection)
    Q_CLASSINFO("default:CenterLabelText", "''")
    Q_CLASSINFO("default:CenterLabelFontActiveColor", "clBlack")
    Q_CLASSINFO("default:CenterLabelFontInactiveColor", "clWhite")
    Q_CLASSINFO("default:CenterLabelWordWrap", "False")
    Q_CLASSINFO("default:CenterLabelEndsMargin", "5")
    Q_CLASSINFO("default:CenterLabelAlignment", "iahCenter")
    Q_CLASSINFO("default:ShowReflection", "True")
public:
    explicit TIkLedRectangle(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkLedRectangle() override;

    const QString& CenterLabelText() const { return centerLabelText_; }
    // Text that is blank after trimming is not drawn.
    void SetCenterLabelText(const QString& t) { SetStringProperty(t, centerLabelText_, 1); }
    TFont* CenterLabelFont() const { return centerLabelFont_.get(); }
    // The argument's settings go to the owned font through Assign. The owned font object itself
    // stays the same, so its repaint handler is kept.
    void SetCenterLabelFont(TFont* f) { centerLabelFont_->Assign(f); }
    TColor CenterLabelFontActiveColor() const { return fontActiveColor_; }
    // Used while Active is true; CenterLabelFontInactiveColor is used otherwise.
    void SetCenterLabelFontActiveColor(TColor c) { SetColorProperty(c, fontActiveColor_, 1); }
    TColor CenterLabelFontInactiveColor() const { return fontInactiveColor_; }
    void SetCenterLabelFontInactiveColor(TColor c) { SetColorProperty(c, fontInactiveColor_, 1); }
    bool CenterLabelWordWrap() const { return wordWrap_; }
    // Adds word breaking, so the measured height, and with it the vertical centring, can span
    // several lines.
    void SetCenterLabelWordWrap(bool on) { SetBooleanProperty(on, wordWrap_, 1); }
    int CenterLabelEndsMargin() const { return endsMargin_; }
    // Insets the text from each end by this margin plus 2 px.
    void SetCenterLabelEndsMargin(int m) { SetIntegerProperty(m, endsMargin_, 1); }
    TIkAlignmentHorizontal CenterLabelAlignment() const { return alignment_; }
    // An equal value is ignored. Left and right map to their flags; any other value centres the
    // text.
    void SetCenterLabelAlignment(TIkAlignmentHorizontal a);
    bool ShowReflection() const { return showReflection_; }
    void SetShowReflection(bool on) { SetBooleanProperty(on, showReflection_, 1); }

protected:
    void ikPaintTo(TCanvas* canvas) override;

private:
    QString centerLabelText_;
    // Created in the constructor and never replaced, so CenterLabelFont() never returns null.
    std::unique_ptr<TFont> centerLabelFont_;
    TColor fontActiveColor_ = clBlack;
    TColor fontInactiveColor_ = clWhite;
    bool wordWrap_ = false;
    int endsMargin_ = 5;
    TIkAlignmentHorizontal alignment_ = iahCenter;
    bool showReflection_ = true;
};
