// Mouse input sent to a plot widget as the window system sends it: presses, moves with the left
// button held, releases.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace iktest {
inline void SendMouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
inline void DragTo(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
inline void Release(QWidget* w, int x, int y) { SendMouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }
inline void Drag(QWidget* w, int x0, int y0, int x1, int y1) {
    Press(w, x0, y0);
    DragTo(w, x1, y1);
    Release(w, x1, y1);
}
}  // namespace iktest
