// The controls of the instrument kit's editor windows: an edit box with typed accessors, an
// up-down bound to such a box, a page control, a push button, a check box, a radio group, a combo
// box, an object list box with drag reordering, a colour swatch, four picker buttons (font, open
// file, save file, value converter), a group box and a paint box, and the editor forms' base.
//
// Rules shared by the set:
// - A value put into a control by code never raises its user-change notifications: the typed
//   setters detach the handler and set the blocking flag for the assignment, and restore both on
//   every path.
// - A change the user makes calls UserChange on the owner when the owner is an editor form, and
//   fires the control's own event.
// - Tab moves the focus to the next control of the form (Qt's focus chain); no control inserts one.
// - Each value-carrying control has Enable and Disable; Disable also blanks or greys its value.
#pragma once

#include "kits/ploteditor/IkCheckBox.h"
#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TIkComponentEditorEdit;
class TIkValueConverterEditForm;

// Event types of the editor controls.
using TIkListBoxGetDataEvent = TEvent<QObject*, int, bool&, TColor&, QString&>;  // Index, DrawColorBox, AColor, AText
using TFormTranslationMethod = TEvent<TForm*>;
using TIkListBoxDrawItemEvent = TEvent<QObject*, TCanvas*, int, TRect, bool>;  // Sender, Canvas, Index, Rect, Selected
Q_DECLARE_METATYPE(TIkListBoxGetDataEvent)
Q_DECLARE_METATYPE(TFormTranslationMethod)
Q_DECLARE_METATYPE(TIkListBoxDrawItemEvent)

namespace IkEditorEnums {
Q_NAMESPACE
enum TIkValueConverterPageType { ivcptInterval, ivcptDateTime, ivcptPrice32nd };
Q_ENUM_NS(TIkValueConverterPageType)
// The editor combo box's kinds: text typed or picked (csDropDown), or picked only.
enum TComboBoxStyle { csDropDown, csDropDownList };
Q_ENUM_NS(TComboBoxStyle)
}  // namespace IkEditorEnums
using IkEditorEnums::TIkValueConverterPageType;
using enum IkEditorEnums::TIkValueConverterPageType;

// The base of the kit's editor forms; UserChange is called by the controls on a user's change.
class TIkCustomEditorForm : public TForm {
    Q_OBJECT
public:
    explicit TIkCustomEditorForm(IComponent* owner = nullptr);
    virtual void UserChange() {}
};

// Calls UserChange on component's owner when that owner is an editor form.
void IkOwnerUserChange(IComponent* component);

// ---------------------------------------------------------------- edit box

class TIkComponentEditorEdit : public TControl {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnUpdate READ OnUpdate WRITE SetOnUpdate)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Text READ AsString WRITE SetText STORED false)
    Q_CLASSINFO("default:ReadOnly", "False")
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkComponentEditorEdit(IComponent* owner = nullptr, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    // Typed accessors; the setters raise no notification and make the value the committed one.
    QString AsString() const;
    void SetAsString(const QString& value);
    // Blank or unreadable text reads 0.
    int AsInteger() const;
    void SetAsInteger(int value);
    // In the user's locale (QLocale()); blank or unreadable text reads 0.
    double AsFloat() const;
    void SetAsFloat(double value);
    // A date-time number in the user's locale (short date and long time); unreadable text throws
    // EIkError "'<text>' is not a valid date and time".
    double AsDateTime() const;
    void SetAsDateTime(double value);
    // Sets the text as the user would, then commits it (OnUpdate when it differs).
    void SetStringWithEvent(const QString& value);
    void SetIntegerWithEvent(int value);
    void SetDoubleWithEvent(double value);
    void Enable();
    void Disable();
    void DisableNoClear();
    // The text typed (raises the text-change notification like typing does).
    void SetText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    bool BlockingEvents() const { return blockingEvents_; }
    const QString& OriginalText() const { return originalText_; }

    TNotifyEvent OnUpdate() const { return onUpdate_; }
    void SetOnUpdate(const TNotifyEvent& e) { onUpdate_ = e; }
    // The framework's text-change event: every change of the text, from code or the user.
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

    // The commit step: a text that differs from the committed one becomes it and fires OnUpdate.
    void Commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void EnabledChanged() override;
    void ColorChanged() override;

private:
    template <class Fn>
    void Suppressed(Fn fn);
    QLineEdit* edit_;
    bool blockingEvents_ = false;
    QString originalText_;
    TNotifyEvent onUpdate_, onChange_;
};

// ---------------------------------------------------------------- up-down

class TIkUpDown : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(QString Associate READ AssociateName WRITE SetAssociateName DESIGNABLE false)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_CLASSINFO("default:Min", "0")
    Q_CLASSINFO("default:Max", "100")
    Q_CLASSINFO("default:Increment", "1")
public:
    explicit TIkUpDown(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkUpDown() override;

    TIkComponentEditorEdit* Associate() const { return associate_; }
    // Moves the up-down to the box's right edge at its height.
    void SetAssociate(TIkComponentEditorEdit* edit);
    QString AssociateName() const;
    // By name among the owner's components (window definitions); resolved when loading ends.
    void SetAssociateName(const QString& name);
    // Limits are 16-bit; Min and Max both 0 leave the value unlimited.
    int Min() const { return min_; }
    void SetMin(int v) { min_ = int16_t(v); }
    int Max() const { return max_; }
    void SetMax(int v) { max_ = int16_t(v); }
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    int AsInteger() const;
    void SetAsInteger(int value);
    void Enable();
    void Disable();

    // The button rectangles of the current size: the row between them belongs to neither.
    TRect UpButtonRect() const;
    TRect DownButtonRect() const;
    bool UpButtonPressed() const { return upPressed_; }
    bool DownButtonPressed() const { return downPressed_; }
    bool Repeating() const;
    void Loaded() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override {}

private:
    void Layout();
    void Step();
    void Store(long long value);
    void TimerTick();
    std::unique_ptr<kova::platform::Timer> timer_;
    bool firstTimerMessage_ = false;
    QPointer<TIkComponentEditorEdit> associate_;
    QString associateName_;
    int16_t min_ = 0, max_ = 100;
    int increment_ = 1;
    bool mouseDown_ = false;
    int mouseDownX_ = 0, mouseDownY_ = 0;
    bool upPressed_ = false, downPressed_ = false;
    TRect upRect_, downRect_;
    bool userGenerated_ = false;
};

// ---------------------------------------------------------------- pages

class TIkComponentEditorTabSheet;

class TIkComponentEditorPageControl : public TControl {
    Q_OBJECT
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_CLASSINFO("default:TabIndex", "0")
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkComponentEditorPageControl(IComponent* owner = nullptr, QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return tabs_; }
    // Stored only.
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int v) { tabIndex_ = v; }
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    int PageCount() const;
    void AddPage(TIkComponentEditorTabSheet* sheet);
    void PageCaptionChanged(TIkComponentEditorTabSheet* sheet);
    // The tabs wrap into rows rather than scroll: every tab stays in view. The rows the tabs take
    // at the control's width, the height of one row, and a tab's rectangle in the control's
    // coordinates (empty for a hidden tab).
    int TabRowCount() const;
    int TabRowHeight() const;
    QRect TabRect(int index) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabWidget* tabs_;
    int tabIndex_ = 0;
    int wantedPage_ = -1;
};

// One page of the page control; its caption is the tab's text.
class TIkComponentEditorTabSheet : public TControl {
    Q_OBJECT
public:
    explicit TIkComponentEditorTabSheet(IComponent* owner = nullptr, QWidget* parent = nullptr);

protected:
    void TextChanged() override;

private:
    QPointer<TIkComponentEditorPageControl> pages_;
};

// ---------------------------------------------------------------- button

class TIkComponentEditorButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_CLASSINFO("default:ModalResult", "0")
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkComponentEditorButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    QPushButton* Button() const { return button_; }
    // The owner form's modal result on a click (0: none).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }
    void Click() override;
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }

protected:
    void TextChanged() override;
    void FontChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPushButton* button_;
    int modalResult_ = 0;
};

// ---------------------------------------------------------------- check box, radio group

class TIkComponentEditorCheckBox : public TIkCheckBox {
    Q_OBJECT
public:
    explicit TIkComponentEditorCheckBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    bool AsBoolean() const { return Checked(); }
    void SetAsBoolean(bool value);
    void Enable() { SetEnabled(true); }
    void Disable();

protected:
    void DoChange() override;
    // A completed mouse click fires OnClick from the change itself, not a second time.
    void Click() override {}

private:
    // Runs fn with OnClick detached and the blocking flag set, restoring both on every path.
    template <class Fn>
    void Suppressed(Fn fn);
    bool blockingEvents_ = false;
};

class TIkComponentEditorRadioGroup : public TIkRadioGroup {
    Q_OBJECT
public:
    explicit TIkComponentEditorRadioGroup(IComponent* owner = nullptr, QWidget* parent = nullptr);
    int AsInteger() const { return ItemIndex(); }
    void SetAsInteger(int value);
    void Enable() { SetEnabled(true); }
    void Disable();
    void Click() override;

private:
    // Runs fn with OnClick and OnChange detached and the blocking flag set, restoring them on
    // every path.
    template <class Fn>
    void Suppressed(Fn fn);
    bool blockingEvents_ = false;
};

// ---------------------------------------------------------------- combo box

class TIkComponentEditorComboBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(IkEditorEnums::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnDropDown READ OnDropDown WRITE SetOnDropDown)
    Q_CLASSINFO("default:TabStop", "True")
    Q_CLASSINFO("default:Style", "csDropDown")
public:
    explicit TIkComponentEditorComboBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    // The platform's combo box, with the style applied.
    QComboBox* Combo() const {
        ApplyStyle();
        return combo_;
    }
    IkEditorEnums::TComboBoxStyle Style() const { return style_; }
    void SetStyle(IkEditorEnums::TComboBoxStyle style);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int AsInteger() const;
    void SetAsInteger(int index);
    QString AsString() const;
    void SetAsString(const QString& text);
    void Enable();
    void Disable();
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    // Fired before the list drops down (the list may be refilled then).
    TNotifyEvent OnDropDown() const { return onDropDown_; }
    void SetOnDropDown(const TNotifyEvent& e) { onDropDown_ = e; }
    void DropDown() { onDropDown_(this); }
    // The combo box never fires OnClick; a user's choice reaches the owner's UserChange.
    void Click() override {}

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    template <class Fn>
    void Suppressed(Fn fn);
    // Makes the platform's box editable or not as the style says, once the style is known: an
    // editable box builds a line edit and a completer, which most boxes of a form (drop-down
    // lists, their style read from the definition after construction) would build for nothing.
    void ApplyStyle() const;
    void ConnectTyping() const;
    QComboBox* combo_;
    mutable bool styleApplied_ = false;
    IkEditorEnums::TComboBoxStyle style_ = IkEditorEnums::csDropDown;
    bool blockingEvents_ = false;
    TNotifyEvent onChange_, onDropDown_;
};

// ---------------------------------------------------------------- list box

class TIkComponentEditorListBox : public TControl {
    Q_OBJECT
    Q_PROPERTY(TIkListBoxGetDataEvent OnGetData READ OnGetData WRITE SetOnGetData)
    Q_PROPERTY(TNotifyEvent OnItemMove READ OnItemMove WRITE SetOnItemMove)
    Q_PROPERTY(TIkListBoxDrawItemEvent OnDrawItem READ OnDrawItem WRITE SetOnDrawItem)
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkComponentEditorListBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }

    int Count() const;
    void AddItem(const QString& text, QObject* object = nullptr);
    void Clear();
    QString Strings(int index) const;
    QObject* Objects(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    int ItemHeight() const;

    void SelectLast();
    // Removes the selected item and frees its object. Throws EIkError "List index out of bounds
    // (-1)" on a non-empty list without a selection.
    void DeleteSelectedObject();
    // Removes the item of object (not freed); nothing when no item has it.
    void DeleteObjectIndex(QObject* object);
    // A drop at client y: the selected item moves to the row under y (past the end: the last).
    void DragDrop(QObject* source, int x, int y);
    bool DragOver(QObject* source) const { return source == this; }

    // Draws item i into rect on canvas as the list shows it.
    void DrawItem(TCanvas* canvas, int index, const TRect& rect, bool selected);

    TIkListBoxGetDataEvent OnGetData() const { return onGetData_; }
    void SetOnGetData(const TIkListBoxGetDataEvent& e) { onGetData_ = e; }
    TNotifyEvent OnItemMove() const { return onItemMove_; }
    void SetOnItemMove(const TNotifyEvent& e) { onItemMove_ = e; }
    TIkListBoxDrawItemEvent OnDrawItem() const { return onDrawItem_; }
    void SetOnDrawItem(const TIkListBoxDrawItemEvent& e) { onDrawItem_ = e; }
    // Selection and double-click notifications of the list.
    void Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QListWidget* list_;
    TIkListBoxGetDataEvent onGetData_;
    TNotifyEvent onItemMove_;
    TIkListBoxDrawItemEvent onDrawItem_;
    bool codeSelect_ = false;  // the selection is being changed by code, not the user
    bool dragArmed_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
};

// ---------------------------------------------------------------- colour swatch

class TIkComponentEditorColorPicker : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkComponentEditorColorPicker(IComponent* owner = nullptr, QWidget* parent = nullptr);
    QPushButton* Button() const { return button_; }
    // The picked colour (the control's background colour stays TControl::Color).
    TColor Color() const { return color_; }
    // Stores and repaints; raises no event.
    void SetColor(TColor c);
    void SetBounds(int left, int top, int width, int height) override;
    void Enable();
    void Disable();
    // Runs the colour dialog; on confirmation the colour is taken and OnChange fires (also for
    // the same colour).
    void ShowColorDialog();
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

protected:
    void Paint() override;
    void DblClick() override;

private:
    QPushButton* button_;
    TColor color_ = clRed;
    TNotifyEvent onChange_;
};

// ---------------------------------------------------------------- pickers

class TIkComponentEditorFontPicker : public TIkComponentEditorButton {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TIkComponentEditorFontPicker(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkComponentEditorFontPicker() override;
    // The font being picked (the button's own stays TControl::Font); assignment copies.
    TFont* Font() const { return pickedFont_.get(); }
    void SetFont(TFont* f) { pickedFont_->Assign(f); }
    void Click() override;
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

private:
    std::unique_ptr<TFont> pickedFont_;
    TNotifyEvent onChange_;
};

class TIkComponentEditorOpenPicker : public TIkComponentEditorButton {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString DefaultDir READ DefaultDir WRITE SetDefaultDir)
    Q_PROPERTY(bool FileMustExist READ FileMustExist WRITE SetFileMustExist)
    Q_PROPERTY(bool AllowMultiSelect READ AllowMultiSelect WRITE SetAllowMultiSelect)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TIkComponentEditorOpenPicker(IComponent* owner = nullptr, QWidget* parent = nullptr);
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& v) { filter_ = v; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& v) { defaultExt_ = v; }
    const QString& DefaultDir() const { return defaultDir_; }
    void SetDefaultDir(const QString& v) { defaultDir_ = v; }
    bool FileMustExist() const { return fileMustExist_; }
    void SetFileMustExist(bool v) { fileMustExist_ = v; }
    bool AllowMultiSelect() const { return allowMultiSelect_; }
    void SetAllowMultiSelect(bool v) { allowMultiSelect_ = v; }
    const QStringList& Files() const { return files_; }
    void Click() override;
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

private:
    QString fileName_, filter_, defaultExt_, defaultDir_;
    bool defaultDirUsed_ = false;
    bool fileMustExist_ = false;
    bool allowMultiSelect_ = false;
    TNotifyEvent onChange_;
    QStringList files_;
};

class TIkComponentEditorSavePicker : public TIkComponentEditorButton {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString DefaultDir READ DefaultDir WRITE SetDefaultDir)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TIkComponentEditorSavePicker(IComponent* owner = nullptr, QWidget* parent = nullptr);
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& v) { filter_ = v; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int v) { filterIndex_ = v; }
    const QString& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& v) { defaultExt_ = v; }
    const QString& DefaultDir() const { return defaultDir_; }
    void SetDefaultDir(const QString& v) { defaultDir_ = v; }
    // Runs the save dialog; true when the user confirmed.
    bool Execute();
    void Click() override;
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

private:
    QString fileName_, filter_;
    int filterIndex_ = 1;
    QString defaultExt_, defaultDir_;
    bool defaultDirUsed_ = false;
    TNotifyEvent onChange_;
};

// Makes the value-converter form for the picker (so that the form's unit can use the picker).
using TIkValueConverterFormFactory = TIkValueConverterEditForm* (*)(IComponent* owner);
void SetIkValueConverterFormFactory(TIkValueConverterFormFactory factory);

class TIkComponentEditorValueConverterPicker : public TIkComponentEditorButton {
    Q_OBJECT
    Q_PROPERTY(QString Associate READ AssociateName WRITE SetAssociateName DESIGNABLE false)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(IkEditorEnums::TIkValueConverterPageType DefaultPage READ DefaultPage WRITE SetDefaultPage)
    Q_CLASSINFO("default:DateTime", "0")
    Q_CLASSINFO("default:DefaultPage", "ivcptInterval")
public:
    explicit TIkComponentEditorValueConverterPicker(IComponent* owner = nullptr, QWidget* parent = nullptr);
    TIkComponentEditorEdit* Associate() const { return associate_; }
    void SetAssociate(TIkComponentEditorEdit* edit);
    QString AssociateName() const;
    void SetAssociateName(const QString& name);
    double DateTime() const { return dateTime_; }
    void SetDateTime(double v) { dateTime_ = v; }
    TIkValueConverterPageType DefaultPage() const { return defaultPage_; }
    void SetDefaultPage(TIkValueConverterPageType p) { defaultPage_ = p; }
    TFormTranslationMethod TranslationMethod() const { return translationMethod_; }
    void SetTranslationMethod(const TFormTranslationMethod& m) { translationMethod_ = m; }
    void Click() override;
    void Loaded() override;
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

private:
    double dateTime_ = 0;
    TNotifyEvent onChange_;
    QPointer<TIkComponentEditorEdit> associate_;
    QString associateName_;
    TIkValueConverterPageType defaultPage_ = ivcptInterval;
    TFormTranslationMethod translationMethod_;
};

// ---------------------------------------------------------------- group box, paint box

class TIkComponentEditorGroupBox : public TCustomControl {
    Q_OBJECT
public:
    explicit TIkComponentEditorGroupBox(IComponent* owner = nullptr, QWidget* parent = nullptr);

protected:
    void Paint() override;
};

// The platform paint box, opaque, with a dashed outline in the designer.
class TIkPaintBox : public TPaintBox {
    Q_OBJECT
public:
    explicit TIkPaintBox(IComponent* owner = nullptr, QWidget* parent = nullptr);

protected:
    void Paint() override;
};
