/*
 * Builds a combo box from an outer control that paints the state colour and an optional frame, and
 * an inner QComboBox that holds the items, the edit part and the pop-up. The inner box sends keys,
 * wheel, focus, hover and paint to the owner's hooks. The owner adds type-to-search with a reset
 * timer, completion in the edit part and state colours pushed into the inner palette. It also
 * defers the style and item index while a definition is being read. Changes made in code run with
 * the inner signals blocked, so Click and Change fire only for the user's selections. TPkComboBox
 * keeps a list of values parallel to the items and tracks the value of the selected item.
 */
#include "kits/panels/PkComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include "kits/panels/PkGraphics.h"

using namespace PkCommon;
using namespace PkComboEnums;

namespace {
// The platform's vertical scroll-bar width: the width of the drop-down button.
constexpr int kScrollBarWidth = 17;
// Item data lives under its own role, apart from the display text, and is stored and read back as
// qlonglong.
constexpr int kDataRole = Qt::UserRole + 1;
}  // namespace

// ---------------------------------------------------------------- TPkComboInner

TPkComboInner::TPkComboInner(TPkCustomComboBox* owner) : QComboBox(owner), FOwner(owner) {
    // NoInsert keeps Enter in the edit part from adding the typed text as a new item.
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    // The platform reports a user's selection (keys, list) by activated after it moved the
    // index; the owner fires its events only when the index really changed.
    connect(this, &QComboBox::currentIndexChanged, owner, [owner](int) { owner->FPlatformMoved = true; });
    // activated also fires when the user picks the item already shown. FPlatformMoved records
    // whether currentIndexChanged came first, so picking the same item again fires nothing.
    // Changes made in code block the signals, so they never set the flag.
    connect(this, &QComboBox::activated, owner, [owner](int index) {
        const bool moved = owner->FPlatformMoved;
        owner->FPlatformMoved = false;
        if (moved) owner->UserSelected(index, true);
    });
}

void TPkComboInner::keyPressEvent(QKeyEvent* e) {
    // List styles use type-to-search and edit styles use completion; only a key the owner does not
    // consume reaches QComboBox.
    const bool consumed = FOwner->IsListStyle() ? FOwner->HandleKeyPress(e) : FOwner->HandleEditKeyPress(e);
    if (!consumed) QComboBox::keyPressEvent(e);
    // With AutoDropDown a typed key opens the list; Tab closes it.
    if (FOwner->AutoDropDown() && !FOwner->ReadOnly()) {
        const int key = e->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (FOwner->FDroppedDown) hidePopup();
        } else if (key != Qt::Key_Backspace && key != Qt::Key_Escape && !e->text().isEmpty() && !FOwner->FDroppedDown) {
            showPopup();
        }
    }
}

bool TPkComboInner::eventFilter(QObject* watched, QEvent* e) {
    // Keys typed into the edit part go through the owner's completion first.
    if (watched == lineEdit() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (FOwner->HandleEditKeyPress(k)) return true;
    }
    if (watched == lineEdit() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        if (FOwner->ReadOnly()) return true;
        // A click into the edit part seeds the search string with the shown text, so completion
        // continues from it. In read-only mode the click is swallowed.
        FOwner->FSearchString = currentText();
    }
    return QComboBox::eventFilter(watched, e);
}

void TPkComboInner::wheelEvent(QWheelEvent* e) {
    if (!FOwner->HandleWheel(e)) QComboBox::wheelEvent(e);
}

void TPkComboInner::mousePressEvent(QMouseEvent* e) {
    // Read-only blocks only the left button, which would open the list.
    if (FOwner->ReadOnly() && e->button() == Qt::LeftButton) return;
    QComboBox::mousePressEvent(e);
}

void TPkComboInner::mouseDoubleClickEvent(QMouseEvent* e) {
    if (FOwner->ReadOnly()) return;
    QComboBox::mouseDoubleClickEvent(e);
}

void TPkComboInner::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    FOwner->HandleFocus(true);
}

void TPkComboInner::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    FOwner->HandleFocus(false);
}

void TPkComboInner::enterEvent(QEnterEvent* e) {
    QComboBox::enterEvent(e);
    FOwner->UpdateFrameState(true, true);
}

void TPkComboInner::leaveEvent(QEvent* e) {
    QComboBox::leaveEvent(e);
    FOwner->UpdateFrameState(true, false);
}

void TPkComboInner::paintEvent(QPaintEvent* e) {
    if (isEditable())
        QComboBox::paintEvent(e);
    else
        PaintListFace();
    // The owner paints over the face afterwards: the flat button, or the cover over the button
    // when read-only.
    QPainter painter(this);
    FOwner->PaintInner(&painter);
}

void TPkComboInner::PaintListFace() {
    // A list-style box shows its face as an edit field filled with the state colour (Color,
    // FocusColor, ReadOnlyColor, DisabledColor), as the edit styles do; the style's own
    // face for a non-editable box is a button gradient that hides the colour.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The frame is drawn as if editable and the label as non-editable, so the label is drawn on a
    // plain field rather than a button face.
    opt.editable = true;
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.editable = false;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void TPkComboInner::showPopup() {
    if (FOwner->ReadOnly()) return;
    // The list is as wide as its longest item (or DropDownWidth), never narrower than the box.
    int w = FOwner->DropDownWidth();
    if (w <= 0) {
        const QFontMetrics fm(view()->font());
        for (int i = 0; i < count(); ++i) w = std::max(w, fm.horizontalAdvance(itemText(i)));
        if (count() > FOwner->DropDownCount()) w += kScrollBarWidth;
        w = std::max(w + 8, FOwner->Width());
    }
    view()->setMinimumWidth(w);
    setMaxVisibleItems(std::max(FOwner->DropDownCount(), 1));
    // The flag is set before the list shows, so keys and wheel see the list as open while it is
    // up.
    FOwner->FDroppedDown = true;
    QComboBox::showPopup();
}

void TPkComboInner::hidePopup() {
    QComboBox::hidePopup();
    FOwner->FDroppedDown = false;
    // Both the owner and the inner box repaint so the flat button returns to its closed look.
    FOwner->Invalidate();
    update();
}

// ---------------------------------------------------------------- TPkCustomComboBox

TPkCustomComboBox::TPkCustomComboBox(IComponent* owner, QWidget* parent)
    : TPkCustomComboBox(owner, parent, csDropDown) {}

TPkCustomComboBox::TPkCustomComboBox(IComponent* owner, QWidget* parent, TComboBoxStyle style)
    : TCustomControl(owner, parent) {
    FInner = new TPkComboInner(this);
    // A new box is 145 by 21. The search timer repeats until SearchTimerFired stops it, which it
    // does only when no key is being handled.
    SetBounds(Left(), Top(), 145, 21);
    SetColor(clWindow);
    FNormalColor = clWindow;
    FTimer.setInterval(PkSearchDelay);
    FTimer.setSingleShot(false);
    connect(&FTimer, &QTimer::timeout, this, &TPkCustomComboBox::SearchTimerFired);
    // A control being read from a definition takes the style the definition gives it: making
    // the inner box editable here and plain again there would make and drop an edit box.
    if (owner && owner->HasState(TComponentState::csReading)) {
        FStyle = style;
        FStylePending = true;
    } else {
        SetStyle(style);
    }
    setFocusProxy(FInner);
    PlaceInner();
    ApplyInnerColors();
}

TPkCustomComboBox::~TPkCustomComboBox() {
    // The control leaves its frame controller before the inner box goes.
    if (FFrameController) FFrameController->RemoveControl(this);
    // The inner box goes first: losing the focus while it is destroyed must not reach this
    // half-destroyed owner.
    FInner->disconnect(this);
    delete FInner;
    FInner = nullptr;
}

void TPkCustomComboBox::SetStyle(TComboBoxStyle v) {
    FStyle = v;
    // While a definition is being read the style is only recorded; ApplyPendingStyle applies it on
    // the first item or index access or in Loaded.
    if (FStylePending && IsLoading()) return;
    FStylePending = false;
    const bool editable = !IsListStyle();
    // setEditable runs only on a real change, since turning it on makes a new line edit. That new
    // line edit is why the completer, event filter, max length and read-only flag are set again
    // below.
    if (FInner->isEditable() != editable) FInner->setEditable(editable);
    if (editable) {
        // The platform's completer is removed because the owner completes typed text itself.
        FInner->setCompleter(nullptr);
        FInner->lineEdit()->installEventFilter(FInner);
        if (FMaxLength > 0) FInner->lineEdit()->setMaxLength(FMaxLength);
        FInner->lineEdit()->setReadOnly(FReadOnly);
    }
    ApplyItemHeight();
    ApplyInnerColors();
}

void TPkCustomComboBox::ApplyPendingStyle() {
    if (!FStylePending) return;
    FStylePending = false;
    SetStyle(FStyle);
}

void TPkCustomComboBox::PlaceInner() {
    // Example: with the own frame, a 145 by 21 control places the inner box at (2, 2) with size
    // 141 by 17 and no frame of its own. Sizes below zero are clamped.
    const bool ownFrame = FFrameVisible && !UseThemes();
    const int inset = ownFrame ? 2 : 0;
    FInner->setFrame(!ownFrame);
    FInner->setGeometry(inset, inset, std::max(Width() - 2 * inset, 0), std::max(Height() - 2 * inset, 0));
}

void TPkCustomComboBox::Resized() {
    TCustomControl::Resized();
    PlaceInner();
}

QStringList TPkCustomComboBox::ItemsList() const {
    QStringList l;
    for (int i = 0; i < FInner->count(); ++i) l << FInner->itemText(i);
    return l;
}

void TPkCustomComboBox::SetItemsList(const QStringList& items) {
    // ClearItems goes through Delete, so OnDeleteItem fires for every item with data.
    ClearItems();
    for (const QString& s : items) Add(s);
}

int TPkCustomComboBox::AddObject(const QString& s, intptr_t data) {
    ApplyPendingStyle();
    const QSignalBlocker block(FInner);
    // Adding items never selects one (the platform would select the first item added).
    const int cur = FInner->currentIndex();
    const QString text = FInner->currentText();
    FInner->addItem(s);
    FInner->setItemData(FInner->count() - 1, QVariant::fromValue<qlonglong>(data), kDataRole);
    // Only a box that had no selection is put back to none, with its edit text restored. A
    // selected item stays selected.
    if (cur < 0) {
        FInner->setCurrentIndex(-1);
        if (FInner->isEditable()) FInner->setEditText(text);
    }
    return FInner->count() - 1;
}

void TPkCustomComboBox::InsertObject(int index, const QString& s, intptr_t data) {
    ApplyPendingStyle();
    const QSignalBlocker block(FInner);
    const int cur = FInner->currentIndex();
    const QString text = FInner->currentText();
    FInner->insertItem(index, s);
    FInner->setItemData(index, QVariant::fromValue<qlonglong>(data), kDataRole);
    if (cur < 0) {
        FInner->setCurrentIndex(-1);
        if (FInner->isEditable()) FInner->setEditText(text);
    }
}

void TPkCustomComboBox::Delete(int index) {
    // Out-of-range indices are ignored. Data 0 counts as none and is not reported; other data goes
    // to OnDeleteItem before the item is removed.
    if (index < 0 || index >= FInner->count()) return;
    const intptr_t data = ItemData(index);
    if (data != 0) DeleteItemData(data);
    const QSignalBlocker block(FInner);
    FInner->removeItem(index);
}

void TPkCustomComboBox::DeleteItemData(intptr_t data) {
    if (FOnDeleteItem) FOnDeleteItem(this, data);
}

void TPkCustomComboBox::ClearItems() {
    // Deleting from the last item keeps the remaining indices valid.
    for (int i = FInner->count() - 1; i >= 0; --i) Delete(i);
    const QSignalBlocker block(FInner);
    FInner->clear();
}

int TPkCustomComboBox::IndexOf(const QString& s) const {
    // This is an exact match, ignoring case; the first match in list order wins.
    for (int i = 0; i < FInner->count(); ++i)
        if (FInner->itemText(i).compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TPkCustomComboBox::Count() const { return FInner->count(); }
QString TPkCustomComboBox::Item(int index) const { return FInner->itemText(index); }
intptr_t TPkCustomComboBox::ItemData(int index) const {
    return intptr_t(FInner->itemData(index, kDataRole).toLongLong());
}

bool TPkCustomComboBox::FindItem(const QString& s) {
    const int i = IndexOf(s);
    if (i < 0) return false;
    SetItemIndex(i);
    return true;
}

bool TPkCustomComboBox::FindClosestItem(const QString& s) {
    const int i = FindPrefix(s);
    if (i < 0) return false;
    SetItemIndex(i);
    return true;
}

int TPkCustomComboBox::ItemIndex() const { return FInner->currentIndex(); }

void TPkCustomComboBox::SetItemIndex(int i) {
    ApplyPendingStyle();
    // A definition may give the index before the items: it is applied after loading.
    if (IsLoading()) FPendingIndex = i;
    const QSignalBlocker block(FInner);
    FInner->setCurrentIndex(i);
    if (i < 0 && FInner->isEditable()) FInner->setEditText(QString());
}

QString TPkCustomComboBox::Text() const { return FInner->currentText(); }

void TPkCustomComboBox::SetText(const QString& s) {
    ApplyPendingStyle();
    const QSignalBlocker block(FInner);
    // MatchFixedString without case sensitivity selects an item differing only in case. In an
    // editable box the given text stays shown; in a list box a text with no match clears the
    // selection.
    if (FInner->isEditable()) {
        FInner->setEditText(s);
        const int i = FInner->findText(s, Qt::MatchFixedString);
        if (i >= 0) FInner->setCurrentIndex(i);
    } else {
        FInner->setCurrentIndex(FInner->findText(s, Qt::MatchFixedString));
    }
}

void TPkCustomComboBox::ForceText(const QString& s) {
    // An equal text returns at once and leaves the selection untouched. Otherwise FAutoComplete is
    // off for the call and restored afterwards.
    if (Text() == s) return;
    const bool old = FAutoComplete;
    FAutoComplete = false;
    SetText(s);
    FAutoComplete = old;
}

void TPkCustomComboBox::SetItemHeight(int v) {
    // The value is kept whatever the style (a definition may set it before Style); only the
    // owner-drawn styles show items of their own height.
    FItemHeight = v;
    ApplyItemHeight();
}

void TPkCustomComboBox::ApplyItemHeight() {
    const bool ownerDrawn = FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
    // Asking for the view makes the list's pop-up and view; a list that never had a style
    // sheet leaves them to be made when the list first drops down.
    if (!ownerDrawn && !FViewStyled) return;
    FInner->view()->setStyleSheet(ownerDrawn ? QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(FItemHeight)
                                             : QString());
    // FViewStyled records that a sheet was set, so leaving the owner-drawn styles clears it once
    // and later calls skip the view.
    FViewStyled = ownerDrawn;
}

void TPkCustomComboBox::SetMaxLength(int v) {
    FMaxLength = v;
    // The value is kept for a line edit made later by SetStyle. 0 or less means 32767 characters
    // in the line edit.
    if (FInner->lineEdit()) FInner->lineEdit()->setMaxLength(v > 0 ? v : 32767);
}

int TPkCustomComboBox::FindPrefix(const QString& text) const {
    for (int i = 0; i < FInner->count(); ++i)
        if (FInner->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

void TPkCustomComboBox::InvalidKey() {
    if (!FBeepOnInvalidKey) return;
    // FBeepCount counts each invalid key that beeped.
    ++FBeepCount;
    QApplication::beep();
}

void TPkCustomComboBox::Change() {
    if (FOnChange) FOnChange(this);
}

void TPkCustomComboBox::Click() { TCustomControl::Click(); }

void TPkCustomComboBox::UserSelected(int index, bool changed) {
    // Every selection the user changes fires Click and Change exactly once.
    if (FInner->currentIndex() != index) {
        // An index differing from the shown one is set with signals blocked and always counts as a
        // change.
        const QSignalBlocker block(FInner);
        FInner->setCurrentIndex(index);
        changed = true;
    }
    if (!changed) return;
    Click();
    Change();
}

void TPkCustomComboBox::SelectTypedItem(const QString& text) {
    const int i = FindPrefix(text);
    // With no match the search string is not changed, so the next key searches from the old prefix
    // again.
    if (i < 0) {
        InvalidKey();
        return;
    }
    FSearchString = text;
    const int before = ItemIndex();
    SetItemIndex(i);
    if (before != i) {
        Click();
        Change();
    }
}

void TPkCustomComboBox::SearchTimerFired() {
    // FKeyCount is 1 only while a printable key is being handled. The timer restarts on every such
    // key, so the search string is dropped PkSearchDelay after the last key.
    if (FKeyCount != 0) return;
    FTimer.stop();
    FSearchString.clear();
}

bool TPkCustomComboBox::HandleKeyPress(QKeyEvent* e) {
    // In read-only mode every key but Tab and Backtab is swallowed.
    if (FReadOnly) return e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab;
    const int key = e->key();
    if (key == Qt::Key_Escape || (key >= Qt::Key_Home && key <= Qt::Key_PageDown)) {
        FSearchString.clear();
        FTimer.stop();
        if (key == Qt::Key_Escape) return false;
        // Navigation keys move the selection through the platform, which reports it as a user
        // selection (Click and Change once).
        return false;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FTabOnEnter && !FDroppedDown) {
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        // Backspace shortens the search string and searches the rest again; it never jumps to
        // another item on its own, so the shown item and the owner's value stay together.
        if (FSearchString.isEmpty()) {
            InvalidKey();
            return true;
        }
        // A surrogate pair is chopped as two units, so a character outside the basic plane goes
        // whole.
        FSearchString.chop(FSearchString.size() >= 2 && FSearchString.back().isLowSurrogate() ? 2 : 1);
        if (!FSearchString.isEmpty()) SelectTypedItem(FSearchString);
        return true;
    }
    const QString text = e->text();
    // Control characters and Ctrl or Alt combinations go to the platform. Example: search "ap"
    // plus "p" gives "app", which selects the first item starting with "app" in any case.
    if (!text.isEmpty() && text[0].unicode() >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FKeyCount = 1;
        SelectTypedItem(FSearchString + text);
        FTimer.start();
        FKeyCount = 0;
        return true;
    }
    return false;
}

bool TPkCustomComboBox::HandleEditKeyPress(QKeyEvent* e) {
    QLineEdit* le = FInner->lineEdit();
    if (!le) return false;
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (FReadOnly) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FTabOnEnter && !FDroppedDown) {
            focusNextChild();
            return true;
        }
        // Read-only still lets Ctrl+C copy and Tab move the focus; every other key is swallowed.
        if (ctrl && key == Qt::Key_C) return false;
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    // Without AutoComplete every key goes to the platform untouched.
    if (!FAutoComplete) return false;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        FSearchString.clear();
        return false;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    // Caret moves seed the search string with the whole shown text.
    case Qt::Key_Right: FSearchString = le->text(); return false;
    case Qt::Key_Escape:
        FSearchString.clear();
        // Escape is consumed only while the list is closed; an open list gets it to close.
        return !FDroppedDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FDroppedDown && FOnSelEndOk) FOnSelEndOk(this);
        FEnterPressed = true;
        if (FTabOnEnter && !FDroppedDown) {
            focusNextChild();
            return true;
        }
        return false;
    case Qt::Key_Delete:
        // Without AllowEdit, Delete is allowed only when the whole text is selected.
        if (!FAllowEdit && le->selectedText() != le->text()) return true;
        FSearchString = le->text();
        if (le->hasSelectedText()) FSearchString.remove(le->selectionStart(), le->selectedText().size());
        return false;
    case Qt::Key_Backspace: {
        if (!FAllowEdit && le->selectedText() != le->text()) return true;
        QString t = le->text();
        int start = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        if (le->hasSelectedText()) t.remove(start, le->selectedText().size());
        // A completion tail is removed together with the typed character before it.
        if (start > 0 && (!le->hasSelectedText() || start + le->selectedText().size() == le->text().size())) {
            t.remove(start - 1, 1);
            --start;
        }
        const QString search = t.left(start);
        if (FSearchString.isEmpty() && le->text().isEmpty()) {
            InvalidKey();
            return true;
        }
        // Erasing the last typed character clears both the selection and the text. Click and
        // Change fire only if something was shown.
        if (search.isEmpty()) {
            const int before = ItemIndex();
            SetItemIndex(-1);
            FInner->setEditText(QString());
            FSearchString.clear();
            if (before != -1 || !le->text().isEmpty()) {
                Click();
                Change();
            }
            return true;
        }
        FSearchString = search;
        if (CompleteTypedText(search)) return true;
        // With no completion the shortened text is shown with the caret at the cut, and only
        // Change fires.
        FTyping = true;
        FInner->setEditText(t);
        le->setCursorPosition(start);
        FTyping = false;
        Change();
        return true;
    }
    default: break;
    }
    // Without AllowEdit, pasting and cutting are swallowed.
    if (ctrl && (key == Qt::Key_V || key == Qt::Key_X) && !FAllowEdit) return true;
    const QString ch = e->text();
    if (ch.isEmpty() || ch[0].unicode() < 32 || ctrl || (e->modifiers() & Qt::AltModifier)) return false;
    // A full box rejects a new character unless a selection would be replaced.
    if (FMaxLength > 0 && le->text().size() >= FMaxLength && !le->hasSelectedText()) {
        InvalidKey();
        return true;
    }
    // This builds the text as it would read after the key; the search is everything left of the
    // new caret. Example: "Ba" with the caret at 2 plus "n" searches "Ban". Without AllowEdit a
    // character that matches no item is rejected.
    QString typed = le->text();
    int caret = le->cursorPosition();
    if (le->hasSelectedText()) {
        caret = le->selectionStart();
        typed.remove(caret, le->selectedText().size());
    }
    typed.insert(caret, ch);
    caret += ch.size();
    const QString search = typed.left(caret);
    if (CompleteTypedText(search)) return true;
    if (FAllowEdit) {
        FSearchString = search;
        return false;  // the platform inserts the character
    }
    InvalidKey();
    return true;
}

bool TPkCustomComboBox::CompleteTypedText(const QString& text) {
    const int i = FindPrefix(text);
    if (i < 0) return false;
    QLineEdit* le = FInner->lineEdit();
    const int before = ItemIndex();
    const QString item = Item(i);
    FTyping = true;
    {
        const QSignalBlocker block(FInner);
        FInner->setCurrentIndex(i);
        // Example: typed "ban" with the item "Banana" shows "banana" with KeepSearchCase and
        // "Banana" without it.
        FInner->setEditText(FKeepSearchCase ? text + item.mid(text.size()) : item);
    }
    FTyping = false;
    FSearchString = text;
    if (before != i) {
        Click();
        Change();
    }
    if (le) {
        le->setCursorPosition(le->text().size());
        // The completed tail is selected from the end back to the typed text, so the next
        // character replaces it.
        le->cursorBackward(true, int(le->text().size() - text.size()));
    }
    // OnMatch fires after Click and Change, and only when the selection moved.
    if (before != i && FOnMatch) FOnMatch(this);
    return true;
}

bool TPkCustomComboBox::HandleWheel(QWheelEvent* e) {
    // An OnMouseWheel handler that sets handled takes the event whole.
    if (FOnMouseWheel) {
        bool handled = false;
        const QPoint p = e->position().toPoint();
        FOnMouseWheel(this, ShiftStateOf(e->modifiers(), e->buttons()), e->angleDelta().y(), TPoint(p.x(), p.y()), handled);
        if (handled) {
            e->accept();
            return true;
        }
    }
    e->accept();
    if (FReadOnly) return true;
    // Read-only consumes the wheel without moving; an open list scrolls by the platform's own
    // handling.
    if (FDroppedDown) return false;
    const int delta = e->angleDelta().y();
    if (delta == 0) return true;
    const int i = ItemIndex();
    int next = i;
    // Each notch, whatever the size of its delta, moves one item: down goes to the next item and
    // stops at the last.
    if (delta < 0) {
        if (i + 1 < Count()) next = i + 1;
    } else {
        // Up from no selection selects the first item; up on the first item stays.
        if (i > 0)
            next = i - 1;
        else if (i < 0 && Count() > 0)
            next = 0;
    }
    if (next != i) UserSelected(next, true);
    return true;
}

void TPkCustomComboBox::HandleFocus(bool in) {
    FIsFocused = in;
    if (!in) {
        FSearchString.clear();
        FTimer.stop();
        // Leaving a csDropDown box whose text matches no item (ignoring case) fires OnNotInList.
        if (FStyle == csDropDown && !Text().isEmpty() && IndexOf(Text()) < 0 && FOnNotInList) FOnNotInList(this);
    }
    UpdateFrameState(false, in);
}

void TPkCustomComboBox::UpdateFrameState(bool mouseOver, bool value) {
    if (mouseOver)
        FOverControl = value;
    else
        FInControl = value;
    // The frame and flat button are repainted only when they show hover or focus, and not while
    // the list is open.
    if ((FFlatButtons || FFrameHotTrack) && !FDroppedDown) {
        Invalidate();
        FInner->update();
    }
    UpdateColors();
}

void TPkCustomComboBox::UpdateColors() {
    if (IsLoading()) return;
    FUpdatingColor = true;
    TColor c;
    // Disabled wins over focused, and focused over normal. A focused read-only box shows
    // ReadOnlyColor only with ReadOnlyColorOnFocus. FUpdatingColor keeps ColorChanged from taking
    // the state colour as the new normal colour.
    if (!Enabled())
        c = FDisabledColor;
    else if (FIsFocused)
        c = FReadOnly && FReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
    else
        c = FReadOnly ? FReadOnlyColor : FNormalColor;
    SetColor(c);
    FUpdatingColor = false;
    ApplyInnerColors();
}

void TPkCustomComboBox::ColorChanged() {
    TCustomControl::ColorChanged();
    if (!FUpdatingColor) {
        // A colour set from outside becomes the normal colour; the focus colour follows when
        // it was the same.
        if (FFocusColor == FNormalColor) FFocusColor = Color();
        FNormalColor = Color();
    }
    ApplyInnerColors();
    Invalidate();
}

void TPkCustomComboBox::FontChanged() {
    TCustomControl::FontChanged();
    FInner->setFont(Font()->ToQFont());
    ApplyInnerColors();
}

void TPkCustomComboBox::ApplyInnerColors() {
    QPalette pal = FInner->palette();
    const QColor bg = ToQColor(Color());
    const QColor fg = ToQColor(Font()->Color());
    // Base, Button and Window all take the state colour, so the edit and list styles both fill
    // with it. Disabled text is clGrayText.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, bg);
        pal.setColor(g, QPalette::Button, bg);
        pal.setColor(g, QPalette::Window, bg);
        pal.setColor(g, QPalette::Text, g == QPalette::Disabled ? ToQColor(clGrayText) : fg);
        pal.setColor(g, QPalette::ButtonText, g == QPalette::Disabled ? ToQColor(clGrayText) : fg);
        pal.setColor(g, QPalette::WindowText, g == QPalette::Disabled ? ToQColor(clGrayText) : fg);
    }
    FInner->setPalette(pal);
    if (FInner->lineEdit()) FInner->lineEdit()->setPalette(pal);
    // Setting a font makes the inner box pass it on to its pop-up (made for it if need be):
    // only a font that changes what the inner box shows is set. The box's own font is the
    // control's font, so the inner box shows it already by inheritance.
    const QFont font = Font()->ToQFont();
    if (FInner->font() != font.resolve(FInner->font())) FInner->setFont(font);
}

void TPkCustomComboBox::EnabledChanged() {
    TCustomControl::EnabledChanged();
    FInner->setEnabled(Enabled());
    UpdateColors();
}

void TPkCustomComboBox::Loaded() {
    TCustomControl::Loaded();
    ApplyPendingStyle();
    // FPendingIndex -2 means none given; -1 is a real "no selection". The style is applied first,
    // so the index lands on the final inner box.
    if (FPendingIndex >= -1) {
        SetItemIndex(FPendingIndex);
        FPendingIndex = -2;
    }
    // The colour read from the definition becomes the normal colour before the state colours are
    // applied.
    FNormalColor = Color();
    UpdateColors();
    UpdateFrameState(false, false);
    PlaceInner();
}

// Each setter ignores an equal value and runs its After step only on a change.
#define PK_COMBO_SETTER(Name, Type, Field, After) \
    void TPkCustomComboBox::Set##Name(Type v) {   \
        if (Field == v) return;                   \
        Field = v;                                \
        After;                                    \
    }
PK_COMBO_SETTER(FlatButtonColor, TColor, FFlatButtonColor, FInner->update())
PK_COMBO_SETTER(FlatButtons, bool, FFlatButtons, FInner->update())
PK_COMBO_SETTER(FrameColor, TColor, FFrameColor, Invalidate())
PK_COMBO_SETTER(FrameHotColor, TColor, FFrameHotColor, Invalidate())
PK_COMBO_SETTER(FrameHotStyle, TFrameStyleEx, FFrameHotStyle, Invalidate())
PK_COMBO_SETTER(FrameHotTrack, bool, FFrameHotTrack, Invalidate())
PK_COMBO_SETTER(FrameSides, TSides, FFrameSides, Invalidate())
PK_COMBO_SETTER(FrameStyle, TFrameStyleEx, FFrameStyle, Invalidate())
PK_COMBO_SETTER(FrameVisible, bool, FFrameVisible, PlaceInner(); Invalidate())
PK_COMBO_SETTER(FramingPreference, TFramingPreference, FFramingPreference, PlaceInner(); Invalidate())
PK_COMBO_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, UpdateColors())
#undef PK_COMBO_SETTER

void TPkCustomComboBox::SetDisabledColor(TColor v) {
    if (FDisabledColor == v) return;
    FDisabledColor = v;
    // Each colour setter repaints only when its colour is the one in use.
    if (!Enabled()) UpdateColors();
}

void TPkCustomComboBox::SetFocusColor(TColor v) {
    if (FFocusColor == v) return;
    FFocusColor = v;
    if (FIsFocused) UpdateColors();
}

void TPkCustomComboBox::SetReadOnly(bool v) {
    if (FReadOnly == v) return;
    FReadOnly = v;
    if (FInner->lineEdit()) FInner->lineEdit()->setReadOnly(v);
    UpdateColors();
}

void TPkCustomComboBox::SetReadOnlyColor(TColor v) {
    if (FReadOnlyColor == v) return;
    FReadOnlyColor = v;
    if (FReadOnly) UpdateColors();
}

void TPkCustomComboBox::SetTabStop(bool v) {
    FTabStop = v;
    // Without TabStop the box still takes the focus by a click.
    FInner->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void TPkCustomComboBox::SetFrameController(TPkFrameController* v) { TPkFrameController::MoveControl(FFrameController, v, this); }

// VisualStylesEnabled answers false, so this is always false and the own frame is drawn whenever
// FrameVisible is set.
bool TPkCustomComboBox::UseThemes() const { return FFramingPreference == fpXPThemes && VisualStylesEnabled(); }

// The rectangle is in the inner box's coordinates and mirrored for right-to-left. Example: an
// inner box of 141 by 17 gives (122, 2, 139, 15).
TRect TPkCustomComboBox::ButtonRect() const {
    const int b = 2;
    const int w = FInner->width(), h = FInner->height();
    if (layoutDirection() == Qt::RightToLeft) return TRect(b, b, b + kScrollBarWidth, h - b);
    return TRect(w - kScrollBarWidth - b, b, w - b, h - b);
}

void TPkCustomComboBox::Paint() {
    // The own frame around the inner box, on the sides not covered by it.
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    if (!FFrameVisible || UseThemes()) return;
    // The hot style and colour show while the mouse is over the box or it has the focus, and only
    // with FrameHotTrack.
    const bool hot = FFrameHotTrack && (FOverControl || FInControl);
    const TFrameStyleEx style = hot ? FFrameHotStyle : FFrameStyle;
    const TColor colour = hot ? FFrameHotColor : FFrameColor;
    const TRect r = ClientRect();
    switch (style) {
    case fsFlat: PaintSideLines(c, r, colour, colour, FFrameSides); break;
    case fsFlatBold: PaintBevelRings(c, r, colour, colour, 2, FFrameSides); break;
    default:
        // On clWindow the plain frame style is drawn; on other colours the frame is shaded from
        // Color().
        if (Color() == clWindow)
            PaintFrameStyleSides(c, r, style, FFrameSides);
        else
            PaintColorFrameStyleSides(c, r, Color(), style, FFrameSides);
        break;
    }
}

void TPkCustomComboBox::PaintInner(QPainter* painter) {
    if (!FFlatButtons && !FReadOnly) return;
    TCanvas c(painter);
    const TRect b = ButtonRect();
    c.Brush()->SetColor(Color());
    // Read-only covers the drop-down button with the background, so no arrow shows.
    if (FReadOnly) {
        c.FillRect(b);
        return;
    }
    if (!FOverControl && !FInControl) {
        c.FillRect(b);
        PaintDropDownArrow(&c, b, 0, Enabled());
        return;
    }
    c.Brush()->SetColor(FFlatButtonColor);
    TRect in;
    // A button-face button gets a one-pixel bevel, sunken while the list is open. Other colours
    // get a colour-shaded popup frame, or status frame while open.
    if (FFlatButtonColor == clBtnFace)
        in = FDroppedDown ? PaintBevelRings(&c, b, clBtnShadow, clBtnHighlight, 1, AllSides)
                          : PaintBevelRings(&c, b, clBtnHighlight, clBtnShadow, 1, AllSides);
    else
        in = PaintColorFrameStyle(&c, b, FFlatButtonColor, FDroppedDown ? fsStatus : fsPopup);
    c.Brush()->SetColor(FFlatButtonColor);
    c.FillRect(in);
    PaintDropDownArrow(&c, in, 0, Enabled());
}

// ---------------------------------------------------------------- TPkComboBox

TPkComboBox::TPkComboBox(IComponent* owner, QWidget* parent) : TPkCustomComboBox(owner, parent) {}
TPkComboBox::TPkComboBox(IComponent* owner, QWidget* parent, TComboBoxStyle style)
    : TPkCustomComboBox(owner, parent, style) {}

void TPkComboBox::SetValues(const QStringList& v) {
    FValues = v;
    // Forced, so the item whose value matches the kept value is selected again against the new
    // list.
    ApplyValue(FValue, true);
}

QString TPkComboBox::ValueAt(int index) const {
    // An empty or missing value falls back to the item text. Example: items {"One", "Two"} with
    // values {"1", ""} give "Two" for index 1.
    if (index >= 0 && index < FValues.size() && !FValues[index].isEmpty()) return FValues[index];
    if (index >= 0 && index < Count()) return Item(index);
    return QString();
}

QString TPkComboBox::Value() const {
    int index = -1;
    // A list style reads the selected index; an edit style looks up the typed text. Text matching
    // no item is returned as the value.
    if (IsListStyle())
        index = ItemIndex();
    else if (!Text().isEmpty())
        index = IndexOf(Text());
    if (index >= 0) {
        const QString v = ValueAt(index);
        if (!v.isEmpty()) return v;
    }
    return Text();
}

void TPkComboBox::SetValue(const QString& v) { ApplyValue(v, false); }

void TPkComboBox::ApplyValue(const QString& v, bool force) {
    if (v == FValue && !force) return;
    FInSetValue = true;
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (ValueAt(i) == v) {
            found = i;
            break;
        }
    SetItemIndex(found);
    FValue = v;
    FInSetValue = false;
}

void TPkComboBox::Change() {
    if (FInSetValue || FForceSetValue) return;
    TPkCustomComboBox::Change();
    // FValue follows the selected item; with no selection it keeps its old value.
    if (ItemIndex() >= 0) FValue = ValueAt(ItemIndex());
}

void TPkComboBox::Click() {
    if (FInSetValue) return;
    TPkCustomComboBox::Click();
    if (ItemIndex() >= 0) FValue = ValueAt(ItemIndex());
}

void TPkComboBox::ClearItemsValues() {
    ClearItems();
    FValues.clear();
}

void TPkComboBox::AddItemValue(const QString& item, const QString& value) {
    Add(item);
    // Items and values are added in step, so FValues stays parallel to the items.
    FValues << value;
}

void TPkComboBox::InsertItemValue(int index, const QString& item, const QString& value) {
    Insert(index, item);
    FValues.insert(index, value);
}

void TPkComboBox::DeleteItemValue(int index) {
    Delete(index);
    // The value is removed only for an index inside the value list.
    if (index >= 0 && index < FValues.size()) FValues.removeAt(index);
}
