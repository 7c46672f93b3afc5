// TPkBmpButton: the picture button of the windows. It draws one of its state bitmaps with one
// colour left transparent, draws its caption over it, and works as a push button or, with a
// GroupIndex, as a radio-group toggle among its sibling buttons.
#pragma once

#include <memory>

#include "kits/panels/PkButtonCommon.h"
#include "kits/panels/PkCommon.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture.h"

// The six state bitmaps of a bitmap button and the colour left out when they are drawn.
class TPkButtonBitmaps : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TPicture* Up READ Up WRITE SetUp)
    Q_PROPERTY(TPicture* UpAndFocused READ UpAndFocused WRITE SetUpAndFocused)
    Q_PROPERTY(TPicture* Disabled READ Disabled WRITE SetDisabled)
    Q_PROPERTY(TPicture* Down READ Down WRITE SetDown)
    Q_PROPERTY(TPicture* StayDown READ StayDown WRITE SetStayDown)
    Q_PROPERTY(TPicture* Hot READ Hot WRITE SetHot)
    Q_PROPERTY(TColor TransparentColor READ TransparentColor WRITE SetTransparentColor)
    Q_CLASSINFO("default:TransparentColor", "clOlive")
public:
    // Creates all six pictures at once, each already wired to Changed, so no getter returns null.
    explicit TPkButtonBitmaps(QObject* parent = nullptr);
    ~TPkButtonBitmaps() override;

    // The set owns the returned pictures, which live as long as it does; editing through these
    // pointers raises the set's change.
    TPicture* Up() const { return FUp.get(); }
    TPicture* UpAndFocused() const { return FUpAndFocused.get(); }
    TPicture* Disabled() const { return FDisabled.get(); }
    TPicture* Down() const { return FDown.get(); }
    TPicture* StayDown() const { return FStayDown.get(); }
    TPicture* Hot() const { return FHot.get(); }
    // Each setter copies the picture into the owned one, which then reports the change.
    virtual void SetUp(TPicture* p);
    virtual void SetUpAndFocused(TPicture* p);
    virtual void SetDisabled(TPicture* p);
    virtual void SetDown(TPicture* p);
    virtual void SetStayDown(TPicture* p);
    virtual void SetHot(TPicture* p);
    TColor TransparentColor() const { return FTransparentColor; }
    // Raises a change only when the colour differs.
    virtual void SetTransparentColor(TColor c);
    // Replaces all six pictures and the colour from another picture set.
    void Assign(const TPersistent* source) override;

private:
    // Creates an empty picture wired to Changed; the constructor makes every picture through it.
    std::unique_ptr<TPicture> Make();
    std::unique_ptr<TPicture> FUp, FUpAndFocused, FDisabled, FDown, FStayDown, FHot;
    // Paint passes this colour as the transparent key for every face.
    TColor FTransparentColor = clOlive;
};

// As a group member, it receives group messages that BroadcastGroupMessage sends among sibling
// widgets.
class TPkBmpButton : public TCustomControl, public PkCommon::IPkGroupMember {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(TPkButtonBitmaps* Bitmaps READ Bitmaps WRITE SetBitmaps)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int CaptionDownOffset READ CaptionDownOffset WRITE SetCaptionDownOffset)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(PkButtonEnums::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(PkButtonEnums::TButtonStyle ButtonStyle READ ButtonStyle WRITE SetButtonStyle)
    Q_PROPERTY(PkButtonEnums::TButtonBorder ButtonBorder READ ButtonBorder WRITE SetButtonBorder)
    Q_PROPERTY(PkButtonEnums::TBtnSize ButtonSize READ ButtonSize WRITE SetButtonSize)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE SetShowFocus)
    Q_PROPERTY(bool ShowDownPattern READ ShowDownPattern WRITE SetShowDownPattern)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)
    Q_CLASSINFO("default:GroupIndex", "0")
    Q_CLASSINFO("default:Down", "False")
    Q_CLASSINFO("default:CaptionDownOffset", "1")
    Q_CLASSINFO("default:AllowAllUp", "False")
    Q_CLASSINFO("default:Layout", "blGlyphLeft")
    Q_CLASSINFO("default:Spacing", "4")
    Q_CLASSINFO("default:Margin", "-1")
    Q_CLASSINFO("default:ButtonStyle", "bsAutoDetect")
    Q_CLASSINFO("default:ButtonBorder", "bbNone")
    Q_CLASSINFO("default:ButtonSize", "bszButtonToBitmap")
    Q_CLASSINFO("default:ShowFocus", "True")
    Q_CLASSINFO("default:ShowDownPattern", "True")
    Q_CLASSINFO("default:Color", "clBtnFace")
    Q_CLASSINFO("default:ModalResult", "0")
    Q_CLASSINFO("default:TabStop", "True")
    Q_CLASSINFO("default:Width", "80")
    Q_CLASSINFO("default:Height", "30")
public:
    // Starts at 80 by 30 with the face colour and tab focus, and adds itself to the live-button
    // count.
    explicit TPkBmpButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TPkBmpButton() override;

    int GroupIndex() const { return FGroupIndex; }
    // A change rebroadcasts to the new group, or resets the state to up when the index is 0.
    virtual void SetGroupIndex(int v);
    TPkButtonBitmaps* Bitmaps() const { return FBitmaps.get(); }
    // Copies b into the owned set; the button never takes ownership of b.
    void SetBitmaps(TPkButtonBitmaps* b) { FBitmaps->Assign(b); }
    bool Down() const { return FDown; }
    // Ignored for GroupIndex 0, and for going up when AllowAllUp is false.
    virtual void SetDown(bool v);
    int CaptionDownOffset() const { return FCaptionDownOffset; }
    virtual void SetCaptionDownOffset(int v);
    bool AllowAllUp() const { return FAllowAllUp; }
    virtual void SetAllowAllUp(bool v);
    PkCommon::TButtonLayout Layout() const { return FLayout; }
    virtual void SetLayout(PkCommon::TButtonLayout v);
    int Spacing() const { return FSpacing; }
    virtual void SetSpacing(int v);
    int Margin() const { return FMargin; }
    // -1 makes the margin automatic; values below -1 are ignored.
    virtual void SetMargin(int v);
    PkCommon::TButtonStyle ButtonStyle() const { return FButtonStyle; }
    virtual void SetButtonStyle(PkCommon::TButtonStyle v);
    PkCommon::TButtonBorder ButtonBorder() const { return FButtonBorder; }
    virtual void SetButtonBorder(PkCommon::TButtonBorder v);
    PkCommon::TBtnSize ButtonSize() const { return FButtonSize; }
    virtual void SetButtonSize(PkCommon::TBtnSize v);
    bool ShowFocus() const { return FShowFocus; }
    virtual void SetShowFocus(bool v);
    bool ShowDownPattern() const { return FShowDownPattern; }
    virtual void SetShowDownPattern(bool v);
    int ModalResult() const { return FModalResult; }
    // No repaint follows; the value is read only when the button clicks.
    void SetModalResult(int v) { FModalResult = v; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    TNotifyEvent OnMouseEnter() const { return FOnMouseEnter; }
    void SetOnMouseEnter(const TNotifyEvent& e) { FOnMouseEnter = e; }
    TNotifyEvent OnMouseLeave() const { return FOnMouseLeave; }
    void SetOnMouseLeave(const TNotifyEvent& e) { FOnMouseLeave = e; }

    // The face Paint draws; Paint itself rewrites it from Enabled and Down.
    PkCommon::TButtonState State() const { return FState; }
    // True from a press until the release by the same mouse button or key.
    bool Dragging() const { return FDragging; }
    bool HasFocus() const { return FHasFocus; }
    bool MouseInside() const { return FMouseInside; }

    void Click() override;
    // The caption's accelerator typed in the window: clicks an enabled button; true when handled.
    bool DialogChar(QChar ch);
    void GroupMessage(unsigned message, int groupIndex, QObject* sender) override;
    void Loaded() override;
    // Number of bitmap buttons alive (the stay-down pattern exists while there is one).
    static int LiveCount();
    // True only between the first stay-down paint with the pattern shown and the destruction of
    // the last button.
    static bool StayDownPatternExists();

protected:
    void Paint() override;
    // click is false when the mouse was released outside, which ends the press without a click.
    virtual void Release(bool click);
    // Called from the size-related setters, Resized, Loaded and bitmap changes.
    void AdjustSize();
    // Places glyph and caption in r; r becomes the glyph rectangle when a glyph is placed.
    void CalcLayout(TRect& r, const TBitmap* face, TRect& captionRect);
    void UpdateExclusive();

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void EnabledChanged() override;
    void FontChanged() override;
    void TextChanged() override;
    void Resized() override;

private:
    void Press(TMouseButton button, TShiftState shift, int x, int y, bool dbl);
    void SetStateAndRepaint(PkCommon::TButtonState s);
    bool Inside(int x, int y) const;
    const TBitmap* FaceFor(PkCommon::TButtonState s);
    bool NewStyle() const;

    // 0 makes a plain push button whose Down stays false.
    int FGroupIndex = 0;
    std::unique_ptr<TPkButtonBitmaps> FBitmaps;
    bool FDown = false;
    int FCaptionDownOffset = 1;
    // Shared by mouse and key presses; FPressKey tells which one owns it.
    bool FDragging = false;
    // The key that started the press in progress (0 for the mouse).
    int FPressKey = 0;
    bool FAllowAllUp = false;
    PkCommon::TButtonLayout FLayout = PkCommon::blGlyphLeft;
    int FSpacing = 4;
    // -1 lets CalcLayout compute the margin, and a Spacing of -1 does the same for spacing.
    int FMargin = -1;
    PkCommon::TButtonStyle FButtonStyle = PkCommon::bsAutoDetect;
    PkCommon::TButtonBorder FButtonBorder = PkCommon::bbNone;
    PkCommon::TBtnSize FButtonSize = PkCommon::bszButtonToBitmap;
    bool FShowFocus = true;
    bool FShowDownPattern = true;
    // Set by the focus events and read by FaceFor and Paint.
    bool FHasFocus = false;
    int FModalResult = 0;
    bool FTabStop = true;
    PkCommon::TButtonState FState = PkCommon::bsUp;
    // Set by the enter and leave events; it selects the Hot face.
    bool FMouseInside = false;
    TNotifyEvent FOnMouseEnter, FOnMouseLeave;
    // Built lazily by FaceFor from Up, and reset on every bitmap change.
    std::unique_ptr<TBitmap> FGeneratedDisabled;
};
