// The rounded value box beside every fader: TRoundPanel (an anti-aliased rounded frame with an
// inner top shadow, its corners showing the parent), TRoundControlPanel (small image buttons,
// the control items, at either end) and TRoundEdit (an inner one-line edit placed between the
// items, its properties and events forwarded with the box as Sender, height fixed at 24).
#pragma once

#include "kits/styled/GdipPicture.h"
#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"

#include <QLineEdit>

class TRoundControlPanel;

namespace RoundEnums {
// Q_NAMESPACE and the Q_ENUM_NS lines register the three enums with the meta-object system, so
// property values can be turned into and from key names such as cpRightInControl, the form the
// default: class infos use.
Q_NAMESPACE
enum TControlPosition { cpLeftInControl, cpRightInControl, cpLeft, cpRight };
Q_ENUM_NS(TControlPosition)
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)
} // namespace RoundEnums
using namespace RoundEnums;

using TControlClickEvent = TEvent<QObject*, int>;
// Q_DECLARE_METATYPE lets a TControlClickEvent be held in a QVariant, which the OnControlClick
// property below needs in order to be read and written through the meta-object system.
Q_DECLARE_METATYPE(TControlClickEvent)

class TRoundPanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(int Rounding READ Rounding WRITE SetRounding)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_CLASSINFO("default:Rounding", "8")
    Q_CLASSINFO("default:Color", "clWindow")
    Q_CLASSINFO("default:BorderColor", "clGray")
public:
    explicit TRoundPanel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    int Rounding() const { return rounding_; }
    void SetRounding(int v);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor v) { shadowColor_ = v; } // not published; clNone removes the shadow

protected:
    void ColorChanged() override;
    void Paint() override;
    void PaintBody();
    // Places the content between the items (the value box's inner edit); nothing here.
    virtual void LayoutContent() {}
    int indentRight_ = 0;
    int indentLeft_ = 0;

private:
    // These initial values agree with the default:Rounding and default:BorderColor class infos
    // above; the shadow colour has no class info because it is not a published property.
    int rounding_ = 8;
    TColor shadowColor_ = TColorOf(0xD9D9D9);
    TColor borderColor_ = clGray;
};

// One image item of a control panel, held in a TRoundControls collection. The ImageIndex, DropDown
// and Position setters call ItemChanged only when the value really changes. The hover and down
// index setters and SetHint just store the value and call nothing.
class TRoundControl : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int ImageIndexHover READ ImageIndexHover WRITE SetImageIndexHover)
    Q_PROPERTY(int ImageIndexDown READ ImageIndexDown WRITE SetImageIndexDown)
    Q_PROPERTY(TSkGDIPPicture* Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TSkGDIPPicture* PictureHover READ PictureHover WRITE SetPictureHover)
    Q_PROPERTY(TSkGDIPPicture* PictureDown READ PictureDown WRITE SetPictureDown)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool DropDown READ DropDown WRITE SetDropDown)
    Q_PROPERTY(RoundEnums::TControlPosition Position READ Position WRITE SetPosition)
    Q_CLASSINFO("default:ImageIndex", "-1")
    Q_CLASSINFO("default:ImageIndexHover", "-1")
    Q_CLASSINFO("default:ImageIndexDown", "-1")
    Q_CLASSINFO("default:Hint", "")
    Q_CLASSINFO("default:DropDown", "False")
    Q_CLASSINFO("default:Position", "cpRightInControl")
public:
    explicit TRoundControl(TCollection* collection = nullptr);
    void Assign(const TPersistent* source) override;
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v) { if (v != imageIndex_) { imageIndex_ = v; ItemChanged(); } }
    int ImageIndexHover() const { return imageIndexHover_; }
    void SetImageIndexHover(int v) { imageIndexHover_ = v; }
    int ImageIndexDown() const { return imageIndexDown_; }
    void SetImageIndexDown(int v) { imageIndexDown_ = v; }
    TSkGDIPPicture* Picture() const { return picture_; }
    // The item keeps its own picture objects: the setter hands p to picture_->Assign instead of
    // storing the pointer, and passing the item's own picture does nothing. The hover and down
    // picture setters follow the same pattern.
    void SetPicture(TSkGDIPPicture* p) { if (p != picture_) picture_->Assign(p); }
    TSkGDIPPicture* PictureHover() const { return pictureHover_; }
    void SetPictureHover(TSkGDIPPicture* p) { if (p != pictureHover_) pictureHover_->Assign(p); }
    TSkGDIPPicture* PictureDown() const { return pictureDown_; }
    void SetPictureDown(TSkGDIPPicture* p) { if (p != pictureDown_) pictureDown_->Assign(p); }
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& h) { hint_ = h; }
    bool DropDown() const { return dropDown_; }
    void SetDropDown(bool v) { if (v != dropDown_) { dropDown_ = v; ItemChanged(); } }
    TControlPosition Position() const { return position_; }
    void SetPosition(TControlPosition v) { if (v != position_) { position_ = v; ItemChanged(); } }
    // Public and without a setter, so changing it calls no ItemChanged.
    std::uint8_t State = 0; // 0 normal, 1 hot, 2 down
    void ItemChanged();

private:
    int imageIndex_ = -1, imageIndexHover_ = -1, imageIndexDown_ = -1;
    // No initializer here, and the picture setters and getters use these pointers without a null
    // check, so the constructor must have set all three before any of them is called.
    TSkGDIPPicture *picture_, *pictureHover_, *pictureDown_;
    QString hint_;
    bool dropDown_ = false;
    TControlPosition position_ = cpRightInControl;
};

// The static_casts in Add and GetItem rely on the FactoryOf<TRoundControl> given to TCollection,
// so that every item is a TRoundControl.
class TRoundControls : public TCollection {
    Q_OBJECT
public:
    explicit TRoundControls(QObject* owner = nullptr) : TCollection(FactoryOf<TRoundControl>(), owner) {}
    TRoundControl* Add() { return static_cast<TRoundControl*>(TCollection::Add()); }
    TRoundControl* GetItem(int index) const { return static_cast<TRoundControl*>(Items(index)); }
    void UpdateSizes();
    QSize ControlSize(int index) const;
    int LeftSize = 0, LeftInControlSize = 0, RightSize = 0, RightInControlSize = 0;
    int ImageWidth = 0, ImageHeight = 0;
};

// A rounded panel that carries the item collection. Hit tests and drawing share one placement pass
// through WalkItems. DoControlClick is virtual, so a derived box can change what a click on an
// item does.
class TRoundControlPanel : public TRoundPanel {
    Q_OBJECT
    Q_PROPERTY(TRoundControls* Controls READ Controls WRITE SetControls)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TControlClickEvent OnControlClick READ OnControlClick WRITE SetOnControlClick)
public:
    explicit TRoundControlPanel(IComponent* owner = nullptr, QWidget* parent = nullptr);
    TRoundControls* Controls() const { return controls_; }
    // Copies c's contents into the panel's own collection through Assign; controls_ itself is
    // never replaced by this setter.
    void SetControls(TRoundControls* c) { if (c != controls_) controls_->Assign(c); }
    QString Version() const { return QStringLiteral("1.0.3.1"); }
    // Takes and drops any value, so Version always reads the fixed text; the empty setter only
    // makes the property writable.
    void SetVersion(const QString&) {}
    TControlClickEvent OnControlClick() const { return onControlClick_; }
    void SetOnControlClick(const TControlClickEvent& e) { onControlClick_ = e; }
    // The item at X (Y is not tested); -1 for none. The last hit item wins.
    int ControlAtPos(int x, int y);
    // Image lists are not part of this port: items draw their pictures. The sizes stay 0.
    void SetImageSize(int width, int height);

protected:
    virtual void DoControlClick(int index);
    void ControlsChanged();
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void leaveEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    void DrawControl(int x, int y, int index);

private:
    // Places the items; draws them when asked; returns the hit item for X (or -1) and its x.
    int WalkItems(bool draw, int hitX, int* hitItemX);
    TRoundControls* controls_;
    TControlClickEvent onControlClick_;
};

class TRoundEdit;

// The inner edit: shows a grey cue text while empty.
class TEmptyEdit : public QLineEdit {
    Q_OBJECT
public:
    // box_ keeps the TRoundEdit whose events the overridden focus, key, mouse and enter/leave
    // handlers below report.
    explicit TEmptyEdit(TRoundEdit* box);
    // A public field with no setter. TRoundEdit::EmptyText and SetEmptyText read and write it
    // directly, so assigning it does not by itself request a repaint.
    QString EmptyText;

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TRoundEdit* box_;
};

// ReadOnly, TextHint and EmptyText have no field of their own and go straight to edit_, so they
// need the inner edit to exist. The other options keep a copy in this class. TEmptyEdit reaches
// the private members through the friend declaration.
class TRoundEdit : public TRoundControlPanel {
    Q_OBJECT
    Q_PROPERTY(RoundEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(RoundEnums::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(QString EmptyText READ EmptyText WRITE SetEmptyText)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE SetNumbersOnly)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(QString TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnEnter READ OnEnter WRITE SetOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ OnExit WRITE SetOnExit)
    Q_PROPERTY(TKeyEvent OnKeyDown READ OnKeyDown WRITE SetOnKeyDown)
    Q_PROPERTY(TKeyPressEvent OnKeyPress READ OnKeyPress WRITE SetOnKeyPress)
    Q_PROPERTY(TKeyEvent OnKeyUp READ OnKeyUp WRITE SetOnKeyUp)
    Q_PROPERTY(TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:AutoSelect", "True")
    Q_CLASSINFO("default:CharCase", "ecNormal")
    Q_CLASSINFO("default:EmptyText", "")
    Q_CLASSINFO("default:HideSelection", "True")
    Q_CLASSINFO("default:MaxLength", "0")
    Q_CLASSINFO("default:NumbersOnly", "False")
    Q_CLASSINFO("default:PasswordChar", "")
    Q_CLASSINFO("default:ReadOnly", "False")
    Q_CLASSINFO("default:TextHint", "")
public:
    explicit TRoundEdit(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TRoundEdit() override;

    QString GetText() const;
    void SetText(const QString& text);
    void SetBounds(int left, int top, int width, int height) override;
    void SetFocus();
    TEmptyEdit* Edit() const { return edit_; }

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool AutoSelect() const { return autoSelect_; }
    // Stores the flag only; nothing is passed to the inner edit at this point.
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c);
    QString EmptyText() const { return edit_->EmptyText; }
    void SetEmptyText(const QString& t) { edit_->EmptyText = t; }
    bool HideSelection() const { return hideSelection_; }
    // As with AutoSelect, this stores the flag and touches no widget here.
    void SetHideSelection(bool v) { hideSelection_ = v; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool v);
    QString PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(const QString& c);
    // Read back from the inner edit's own read-only state, so it always matches what the edit
    // does.
    bool ReadOnly() const { return edit_->isReadOnly(); }
    void SetReadOnly(bool v) { edit_->setReadOnly(v); }
    // TextHint is Qt's placeholder text of the inner edit. It is kept apart from EmptyText, which
    // TEmptyEdit holds and paints itself.
    QString TextHint() const { return edit_->placeholderText(); }
    void SetTextHint(const QString& t) { edit_->setPlaceholderText(t); }

    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TNotifyEvent OnEnter() const { return onEnter_; }
    void SetOnEnter(const TNotifyEvent& e) { onEnter_ = e; }
    TNotifyEvent OnExit() const { return onExit_; }
    void SetOnExit(const TNotifyEvent& e) { onExit_ = e; }
    TKeyEvent OnKeyDown() const { return onKeyDown_; }
    void SetOnKeyDown(const TKeyEvent& e) { onKeyDown_ = e; }
    TKeyPressEvent OnKeyPress() const { return onKeyPress_; }
    void SetOnKeyPress(const TKeyPressEvent& e) { onKeyPress_ = e; }
    TKeyEvent OnKeyUp() const { return onKeyUp_; }
    void SetOnKeyUp(const TKeyEvent& e) { onKeyUp_ = e; }
    TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
    void SetOnMouseEnter(const TNotifyEvent& e) { onMouseEnter_ = e; }
    TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
    void SetOnMouseLeave(const TNotifyEvent& e) { onMouseLeave_ = e; }

protected:
    void ColorChanged() override;
    void LayoutContent() override;
    void Resized() override;
    void FontChanged() override;
    void EnabledChanged() override;

private:
    // Lets TEmptyEdit's handlers reach the private event handlers and option fields below.
    friend class TEmptyEdit;
    TEmptyEdit* edit_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSelect_ = true;
    TEditCharCase charCase_ = ecNormal;
    bool hideSelection_ = true;
    int maxLength_ = 0;
    bool numbersOnly_ = false;
    QString passwordChar_;
    TNotifyEvent onChange_, onEnter_, onExit_, onMouseEnter_, onMouseLeave_;
    TKeyEvent onKeyDown_, onKeyUp_;
    TKeyPressEvent onKeyPress_;
};
