/*
 * TEdit wraps a QLineEdit that always fills the control. The entry's text changes are passed on to
 * OnChange. When a key-down handler is set, the entry's key presses are filtered into OnKeyDown,
 * with Enter and Escape translated to the framework codes 13 and 27. A handler consumes a key by
 * setting its code to 0. Both handlers run inside GuardedCall.
 */
#include "dialogs/DialogEdit.h"

#include <QKeyEvent>

#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"

namespace kova::dialogs {

TEdit::TEdit(IComponent* owner, QWidget* parent) : TControl(owner, parent), edit_(new QLineEdit(this)) {
    edit_->setObjectName("edit");
    // resizeEvent repeats this step, so the entry keeps covering the whole control.
    edit_->setGeometry(rect());
    // The entry keeps the system's field colours on the dark windows.
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(p);
    edit_->installEventFilter(this);
    // With the entry as focus proxy, focusing the control puts the caret into the entry.
    setFocusProxy(edit_);
    // textChanged also fires for SetText from code, so OnChange runs for programmatic changes as
    // well as typed ones.
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { GuardedCall([&] { onChange_(this); }); });
}

void TEdit::SetMaxLength(int n) {
    // Negative values become 0. The entry then gets 32767, Qt's default length, while MaxLength()
    // still reports 0. For example, SetMaxLength(-5) stores 0 and gives the entry 32767.
    maxLength_ = n < 0 ? 0 : n;
    edit_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetAlignment(StdEnums::TAlignment a) {
    alignment_ = a;
    // taLeftJustify, and any other value, falls through to left alignment.
    const Qt::Alignment h = a == StdEnums::taCenter ? Qt::AlignHCenter
                            : a == StdEnums::taRightJustify ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    edit_->setAlignment(h | Qt::AlignVCenter);
}

void TEdit::resizeEvent(QResizeEvent* e) {
    edit_->setGeometry(rect());
    TControl::resizeEvent(e);
}

bool TEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress && onKeyDown_) {
        auto* k = static_cast<QKeyEvent*>(event);
        int key = k->key();
        // Only Enter and Escape are translated; every other key reaches the handler as its Qt key
        // code.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) key = 13;
        else if (key == Qt::Key_Escape) key = 27;
        bool handled = false;
        GuardedCall([&] {
            int code = key;
            onKeyDown_(this, code, ShiftStateOf(k->modifiers(), Qt::NoButton));
            handled = code == 0;  // a handler that clears the key has consumed it
        });
        // Returning true keeps the consumed key from reaching the entry. Unconsumed keys go on to
        // the base filter.
        if (handled) return true;
    }
    return TControl::eventFilter(watched, event);
}

}  // namespace kova::dialogs
