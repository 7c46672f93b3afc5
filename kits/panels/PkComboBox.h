// TPkComboBox: the kit's combo box. The platform's combo box sits inside the control; around it
// the control adds an own frame in the kit's frame styles with hot tracking, a flat drop-down
// button, state colours (normal, focused, read-only, disabled), a read-only mode, incremental
// search in list styles, prefix completion in edit styles, Tab-on-Enter, mouse-wheel stepping and
// a list of values behind the items.
#pragma once

#include <QPointer>

#include <QComboBox>
#include <QStringList>
#include <QTimer>

#include "kits/panels/PkCommon.h"
#include "kits/panels/PkFrameController.h"
#include "platform/gui/Controls.h"

namespace PkComboEnums {
// Registers the namespace with the meta-object system, so the Style property can carry the enum
// and its values can be named as text, as in the "csDropDown" class-info default.
Q_NAMESPACE
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)
}  // namespace PkComboEnums
using PkComboEnums::TComboBoxStyle;

using TPkDeleteComboItemEvent = TEvent<QObject*, intptr_t>;
using TMouseWheelEvent = TEvent<QObject*, TShiftState, int, TPoint, bool&>;
// Lets both event types live in a QVariant, which the OnDeleteItem and OnMouseWheel properties
// need to be read and written through the meta-object.
Q_DECLARE_METATYPE(TPkDeleteComboItemEvent)
Q_DECLARE_METATYPE(TMouseWheelEvent)

// Milliseconds after the last typed character at which the search string is cleared.
inline constexpr int PkSearchDelay = 1500;

// Forward declaration: TPkComboInner keeps a pointer to its owner before the owner's class is
// declared.
class TPkCustomComboBox;

// The platform combo box inside a TPkCustomComboBox; it hands its input to the owner first.
class TPkComboInner : public QComboBox {
    Q_OBJECT
public:
    // The owner is stored in FOwner for the life of the inner box.
    explicit TPkComboInner(TPkCustomComboBox* owner);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The points at which the list opens and closes.
    void showPopup() override;
    void hidePopup() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PaintListFace();
    // The control that gets this box's input first; set once by the constructor.
    TPkCustomComboBox* FOwner;
};

// Each Q_CLASSINFO "default:" entry below repeats the initialiser of its field, for example
// ItemHeight "16" with FItemHeight = 16 and FrameControllerNotifications "65535" with
// FNotifications = 0xFFFF. Change a default in both places.
class TPkCustomComboBox : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(PkComboEnums::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QStringList Items READ ItemsList WRITE SetItemsList)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool AllowEdit READ AllowEdit WRITE SetAllowEdit)
    Q_PROPERTY(bool AutoComplete READ AutoComplete WRITE SetAutoComplete)
    Q_PROPERTY(bool AutoCloseUp READ AutoCloseUp WRITE SetAutoCloseUp)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool BeepOnInvalidKey READ BeepOnInvalidKey WRITE SetBeepOnInvalidKey)
    Q_PROPERTY(TColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(TColor FlatButtonColor READ FlatButtonColor WRITE SetFlatButtonColor)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(TColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TColor FrameHotColor READ FrameHotColor WRITE SetFrameHotColor)
    Q_PROPERTY(int FrameControllerNotifications READ FrameControllerNotifications WRITE SetFrameControllerNotifications)
    Q_PROPERTY(PkCommon::TFrameStyleEx FrameHotStyle READ FrameHotStyle WRITE SetFrameHotStyle)
    Q_PROPERTY(bool FrameHotTrack READ FrameHotTrack WRITE SetFrameHotTrack)
    Q_PROPERTY(PkCommon::TSides FrameSides READ FrameSides WRITE SetFrameSides)
    Q_PROPERTY(PkCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool FrameVisible READ FrameVisible WRITE SetFrameVisible)
    Q_PROPERTY(PkCommon::TFramingPreference FramingPreference READ FramingPreference WRITE SetFramingPreference)
    Q_PROPERTY(bool KeepSearchCase READ KeepSearchCase WRITE SetKeepSearchCase)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(bool TabOnEnter READ TabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnMatch READ OnMatch WRITE SetOnMatch)
    Q_PROPERTY(TNotifyEvent OnNotInList READ OnNotInList WRITE SetOnNotInList)
    Q_PROPERTY(TNotifyEvent OnSelEndOk READ OnSelEndOk WRITE SetOnSelEndOk)
    Q_PROPERTY(TNotifyEvent OnSelEndCancel READ OnSelEndCancel WRITE SetOnSelEndCancel)
    Q_PROPERTY(TPkDeleteComboItemEvent OnDeleteItem READ OnDeleteItem WRITE SetOnDeleteItem)
    Q_PROPERTY(TMouseWheelEvent OnMouseWheel READ OnMouseWheel WRITE SetOnMouseWheel)
    Q_CLASSINFO("default:Style", "csDropDown")
    Q_CLASSINFO("default:ItemIndex", "-1")
    Q_CLASSINFO("default:ItemHeight", "16")
    Q_CLASSINFO("default:DropDownCount", "8")
    Q_CLASSINFO("default:MaxLength", "0")
    Q_CLASSINFO("default:Text", "")
    Q_CLASSINFO("default:AllowEdit", "True")
    Q_CLASSINFO("default:AutoComplete", "True")
    Q_CLASSINFO("default:AutoCloseUp", "False")
    Q_CLASSINFO("default:AutoDropDown", "False")
    Q_CLASSINFO("default:BeepOnInvalidKey", "True")
    Q_CLASSINFO("default:DisabledColor", "clBtnFace")
    Q_CLASSINFO("default:DropDownWidth", "0")
    Q_CLASSINFO("default:FlatButtonColor", "clBtnFace")
    Q_CLASSINFO("default:FlatButtons", "False")
    Q_CLASSINFO("default:FocusColor", "clWindow")
    Q_CLASSINFO("default:FrameColor", "clBtnShadow")
    Q_CLASSINFO("default:FrameHotColor", "clBtnShadow")
    Q_CLASSINFO("default:FrameControllerNotifications", "65535")
    Q_CLASSINFO("default:FrameHotStyle", "fsFlatBold")
    Q_CLASSINFO("default:FrameHotTrack", "False")
    Q_CLASSINFO("default:FrameSides", "[sdLeft, sdTop, sdRight, sdBottom]")
    Q_CLASSINFO("default:FrameStyle", "fsFlat")
    Q_CLASSINFO("default:FrameVisible", "False")
    Q_CLASSINFO("default:FramingPreference", "fpXPThemes")
    Q_CLASSINFO("default:KeepSearchCase", "False")
    Q_CLASSINFO("default:ReadOnly", "False")
    Q_CLASSINFO("default:ReadOnlyColor", "clInfoBk")
    Q_CLASSINFO("default:ReadOnlyColorOnFocus", "False")
    Q_CLASSINFO("default:TabOnEnter", "False")
    Q_CLASSINFO("default:TabStop", "True")
    Q_CLASSINFO("default:Color", "clWindow")
public:
    // Starts in csDropDown, the initial value of FStyle.
    explicit TPkCustomComboBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    // A list made with its style from the start: a list style never makes the edit part that
    // the default style (csDropDown) would make and drop again.
    TPkCustomComboBox(IComponent* owner, QWidget* parent, TComboBoxStyle style);
    ~TPkCustomComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    // Out of line; while the control is read from a definition, its effect on the inner box can
    // wait in FStylePending until ApplyPendingStyle runs.
    void SetStyle(TComboBoxStyle v);
    bool DroppedDown() const { return FDroppedDown; }
    // True for csDropDownList, csOwnerDrawFixed and csOwnerDrawVariable. For example, csSimple
    // gives false.
    bool IsListStyle() const { return FStyle != PkComboEnums::csDropDown && FStyle != PkComboEnums::csSimple; }

    // ---- items ----
    QStringList ItemsList() const;
    void SetItemsList(const QStringList& items);
    // Forwards with data 0, so ItemData of an item added this way is 0. The result is the index
    // AddObject returns.
    int Add(const QString& s) { return AddObject(s, 0); }
    int AddObject(const QString& s, intptr_t data);
    // Like Add, stores data 0 for the new item.
    void Insert(int index, const QString& s) { InsertObject(index, s, 0); }
    void InsertObject(int index, const QString& s, intptr_t data);
    // Virtual, so a subclass can change what removing one item does.
    virtual void Delete(int index);
    void ClearItems();
    int IndexOf(const QString& s) const;
    int Count() const;
    QString Item(int index) const;
    intptr_t ItemData(int index) const;
    bool FindItem(const QString& s);
    bool FindClosestItem(const QString& s);
    // The class-info default is -1, the value for no selected item.
    int ItemIndex() const;
    // Selects by code (fires no change event).
    void SetItemIndex(int i);
    QString Text() const;
    void SetText(const QString& s);
    void ForceText(const QString& s);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int v);
    int DropDownCount() const { return FDropDownCount; }
    // Stores the count as given, with no range check; zero or negative values are kept.
    void SetDropDownCount(int v) { FDropDownCount = v; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);

    // ---- kit properties ----
    bool AllowEdit() const { return FAllowEdit; }
    // These plain setters only store the flag. Unlike the out-of-line setters below, nothing is
    // reapplied or repainted here.
    void SetAllowEdit(bool v) { FAllowEdit = v; }
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool v) { FAutoComplete = v; }
    bool AutoCloseUp() const { return FAutoCloseUp; }
    void SetAutoCloseUp(bool v) { FAutoCloseUp = v; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool v) { FAutoDropDown = v; }
    bool BeepOnInvalidKey() const { return FBeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool v) { FBeepOnInvalidKey = v; }
    TColor DisabledColor() const { return FDisabledColor; }
    // The colour and frame setters are out of line and virtual, so a subclass can add to what a
    // change does.
    virtual void SetDisabledColor(TColor v);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int v) { FDropDownWidth = v; }
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor v);
    bool FlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool v);
    TColor FocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor v);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor v);
    TColor FrameHotColor() const { return FFrameHotColor; }
    virtual void SetFrameHotColor(TColor v);
    // Reads the QPointer, so the result is nullptr once the controller has been destroyed.
    TPkFrameController* FrameController() const { return FFrameController; }
    virtual void SetFrameController(TPkFrameController* v);
    int FrameControllerNotifications() const { return FNotifications; }
    // Narrows to 16 bits, so 65536 becomes 0 and -1 becomes 65535. The getter then returns the
    // narrowed value, in the range 0 to 65535.
    void SetFrameControllerNotifications(int v) { FNotifications = uint16_t(v); }
    PkCommon::TFrameStyleEx FrameHotStyle() const { return FFrameHotStyle; }
    virtual void SetFrameHotStyle(PkCommon::TFrameStyleEx v);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    virtual void SetFrameHotTrack(bool v);
    PkCommon::TSides FrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(PkCommon::TSides v);
    PkCommon::TFrameStyleEx FrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(PkCommon::TFrameStyleEx v);
    bool FrameVisible() const { return FFrameVisible; }
    virtual void SetFrameVisible(bool v);
    PkCommon::TFramingPreference FramingPreference() const { return FFramingPreference; }
    virtual void SetFramingPreference(PkCommon::TFramingPreference v);
    bool KeepSearchCase() const { return FKeepSearchCase; }
    void SetKeepSearchCase(bool v) { FKeepSearchCase = v; }
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool v);
    TColor ReadOnlyColor() const { return FReadOnlyColor; }
    virtual void SetReadOnlyColor(TColor v);
    bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool v);
    bool TabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool v) { FTabOnEnter = v; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    bool UseThemes() const;
    // The text typed so far for incremental search; PkSearchDelay milliseconds after the last key
    // it is cleared.
    const QString& SearchString() const { return FSearchString; }
    void ClearSearchString() { FSearchString.clear(); }
    // Reads the kept flag FIsFocused, not the widget's own focus query.
    bool Focused() const { return FIsFocused; }
    // The colour the box shows now (state colour).
    TColor ShownColor() const { return Color(); }

    // The event getters return copies of the stored handlers, and the setters replace them.
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& e) { FOnChange = e; }
    TNotifyEvent OnMatch() const { return FOnMatch; }
    void SetOnMatch(const TNotifyEvent& e) { FOnMatch = e; }
    TNotifyEvent OnNotInList() const { return FOnNotInList; }
    void SetOnNotInList(const TNotifyEvent& e) { FOnNotInList = e; }
    TNotifyEvent OnSelEndOk() const { return FOnSelEndOk; }
    void SetOnSelEndOk(const TNotifyEvent& e) { FOnSelEndOk = e; }
    TNotifyEvent OnSelEndCancel() const { return FOnSelEndCancel; }
    void SetOnSelEndCancel(const TNotifyEvent& e) { FOnSelEndCancel = e; }
    TPkDeleteComboItemEvent OnDeleteItem() const { return FOnDeleteItem; }
    void SetOnDeleteItem(const TPkDeleteComboItemEvent& e) { FOnDeleteItem = e; }
    TMouseWheelEvent OnMouseWheel() const { return FOnMouseWheel; }
    void SetOnMouseWheel(const TMouseWheelEvent& e) { FOnMouseWheel = e; }

    // The platform box inside the control; FInner starts as nullptr.
    TPkComboInner* Inner() const { return FInner; }
    // Number of beeps given for invalid keys (the platform beep is also sounded).
    int BeepCount() const { return FBeepCount; }
    // The search timer fired (tests run it in virtual time).
    void SearchTimerFired();
    // Points at the member timer, so the pointer is valid only as long as this control exists.
    QTimer* SearchTimer() { return &FTimer; }
    // The hook that runs once reading from a definition has ended; a style left pending can be
    // applied from here.
    void Loaded() override;

protected:
    friend class TPkComboInner;
    virtual void UpdateColors();
    virtual void UpdateFrameState(bool mouseOver, bool value);
    // Virtual path for a rejected key; BeepCount counts the beeps given.
    virtual void InvalidKey();
    virtual void SelectTypedItem(const QString& text);
    virtual bool CompleteTypedText(const QString& text);
    virtual int FindPrefix(const QString& text) const;
    virtual void DeleteItemData(intptr_t data);
    virtual void Change();
    void Click() override;
    // A selection the user made (keys, wheel, list): fires Click and Change once when it changed.
    void UserSelected(int index, bool changed);

    // Input from the inner box; true when the event was consumed.
    bool HandleKeyPress(QKeyEvent* e);
    // The edit-style counterpart of HandleKeyPress, with the same contract: true when the key was
    // consumed.
    bool HandleEditKeyPress(QKeyEvent* e);
    // Returns true when the wheel event was consumed, as the key handlers do.
    bool HandleWheel(QWheelEvent* e);
    void HandleFocus(bool in);
    void PaintInner(QPainter* painter);

    void Paint() override;
    void Resized() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void PlaceInner();

private:
    void ApplyInnerColors();
    void ApplyItemHeight();
    // Makes the inner box editable or not as the style asks, once a style left pending while
    // the control was read from a definition is needed (or the read has ended).
    void ApplyPendingStyle();
    TRect ButtonRect() const;

    // Stays nullptr until the inner box is made.
    TPkComboInner* FInner = nullptr;
    TComboBoxStyle FStyle = PkComboEnums::csDropDown;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    bool FAllowEdit = true;
    bool FAutoComplete = true;
    bool FAutoCloseUp = false;
    bool FAutoDropDown = false;
    bool FBeepOnInvalidKey = true;
    TColor FDisabledColor = clBtnFace;
    int FDropDownWidth = 0;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = false;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    // Cleared when the controller is destroyed first.
    QPointer<TPkFrameController> FFrameController;
    // All 16 bits are set by default, which is the 65535 class-info value.
    uint16_t FNotifications = 0xFFFF;
    PkCommon::TFrameStyleEx FFrameHotStyle = PkCommon::fsFlatBold;
    bool FFrameHotTrack = false;
    PkCommon::TSides FFrameSides = PkCommon::AllSides;
    PkCommon::TFrameStyleEx FFrameStyle = PkCommon::fsFlat;
    bool FFrameVisible = false;
    PkCommon::TFramingPreference FFramingPreference = PkCommon::fpXPThemes;
    bool FKeepSearchCase = false;
    bool FReadOnly = false;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    bool FTabOnEnter = false;
    bool FTabStop = true;

    bool FUpdatingColor = false;
    // The style is kept but not yet applied to the inner box (a control read from a definition
    // gets its style there: its edit box is made, or not, once).
    bool FStylePending = false;
    // The drop-down view carries an item-height style sheet (owner-drawn styles only).
    bool FViewStyled = false;
    // Starts at clWindow, the same as the class-info default for Color.
    TColor FNormalColor = clWindow;
    QString FSearchString;
    int FKeyCount = 0;
    // A member, not a pointer; SearchTimer and SearchTimerFired both act on this one timer.
    QTimer FTimer;
    bool FTyping = false;
    bool FEnterPressed = false;
    bool FInControl = false;
    bool FOverControl = false;
    bool FIsFocused = false;
    bool FDroppedDown = false;
    bool FPlatformMoved = false;
    // Starts at -2, which is not -1, the value ItemIndex uses for no selection.
    int FPendingIndex = -2;
    // The count BeepCount returns.
    int FBeepCount = 0;

    TNotifyEvent FOnChange, FOnMatch, FOnNotInList, FOnSelEndOk, FOnSelEndCancel;
    TPkDeleteComboItemEvent FOnDeleteItem;
    TMouseWheelEvent FOnMouseWheel;
};

// Adds a value list kept beside the items. ValueAt takes an item index. AddItemValue,
// InsertItemValue and DeleteItemValue change an item and its value in one call, and Value and
// SetValue work with the value of the current item.
class TPkComboBox : public TPkCustomComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList Values READ Values WRITE SetValues)
public:
    explicit TPkComboBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    TPkComboBox(IComponent* owner, QWidget* parent, TComboBoxStyle style);

    QStringList Values() const { return FValues; }
    void SetValues(const QStringList& v);
    QString ValueAt(int index) const;
    QString Value() const;
    void SetValue(const QString& v);
    void ClearItemsValues();
    void AddItemValue(const QString& item, const QString& value);
    void InsertItemValue(int index, const QString& item, const QString& value);
    void DeleteItemValue(int index);

protected:
    // Overrides the base Change and Click, the two notifications a user selection fires through
    // UserSelected.
    void Change() override;
    void Click() override;

private:
    // The common path of SetValue; force and the flags FInSetValue and FForceSetValue travel with
    // it.
    void ApplyValue(const QString& v, bool force);
    QString FValue;
    QStringList FValues;
    bool FInSetValue = false;
    bool FForceSetValue = false;
};
