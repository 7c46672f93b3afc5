// Helpers of the panel kit's widget tests: a shown, active host window and synthetic input.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/gui/Controls.h"

#include <cctype>
#include <string>

namespace pktest {

// Names of parameterised cases: the case as its PrintTo writes it (the same text stands in CTest's
// name after "GetParam() ="), with every character a test name may not hold turned into '_'.
struct PrintedName {
    // Turns the printed parameter into a test name: each character that is not a letter or digit
    // becomes '_', so a case printed as {1, x} is named _1__x_.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name = ::testing::PrintToString(info.param);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};

// Shows and activates the widget, then handles pending events so showing and activation are done
// before a test sends input.
inline void ShowActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QApplication::processEvents();
}

// Builds and sends a mouse event at widget coordinates (x, y). The held buttons follow the event:
// none after a release, the left button during a move (a drag), otherwise the pressed button; a
// move reports no button of its own.
inline void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF p(x, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(Qt::LeftButton)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, int x, int y) { Mouse(w, QEvent::MouseButtonPress, x, y); }
inline void Move(QWidget* w, int x, int y) { Mouse(w, QEvent::MouseMove, x, y); }
inline void Release(QWidget* w, int x, int y) { Mouse(w, QEvent::MouseButtonRelease, x, y); }
inline void ClickAt(QWidget* w, int x, int y) {
    Press(w, x, y);
    Release(w, x, y);
}

// Sends a key event; Space without text gets a single space as its text, so code reading the text
// sees the key.
inline void Key(QWidget* w, QEvent::Type type, int key, const QString& text = QString(),
                Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QString t = text;
    if (t.isEmpty() && key == Qt::Key_Space) t = QStringLiteral(" ");
    QKeyEvent e(type, key, mods, t);
    QApplication::sendEvent(w, &e);
}
inline void KeyDown(QWidget* w, int key, const QString& text = QString()) { Key(w, QEvent::KeyPress, key, text); }
inline void KeyUp(QWidget* w, int key, const QString& text = QString()) { Key(w, QEvent::KeyRelease, key, text); }

// Sends a vertical wheel step of delta at (5, 5), with no pixel delta, no phase and no inversion.
inline void Wheel(QWidget* w, int delta) {
    const QPointF p(5, 5);
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Sends an enter event whose local, window and screen positions are all (2, 2).
inline void Enter(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &e);
}
inline void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

}  // namespace pktest
