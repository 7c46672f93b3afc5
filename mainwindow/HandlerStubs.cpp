/*
 * Builds do-nothing event values for handler names. NoOpEvent checks the requested meta type id
 * against each supported event type in turn. On a match, it wraps an empty lambda with that
 * event's argument list in a TEvent that carries the name. An unknown id gives an invalid
 * QVariant, which callers must check.
 */
#include "mainwindow/HandlerStubs.h"

#include "kits/panels/PkComboBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::mainwindow {

namespace {
template <class... Args>
QVariant Make(const QString& name) {
    return QVariant::fromValue(TEvent<Args...>([](Args...) {}, name));
}
}  // namespace

QVariant NoOpEvent(int id, const QString& name) {
    if (id == QMetaType::fromType<TNotifyEvent>().id()) return Make<QObject*>(name);
    if (id == QMetaType::fromType<TMouseEvent>().id()) return Make<QObject*, TMouseButton, TShiftState, int, int>(name);
    if (id == QMetaType::fromType<TMouseMoveEvent>().id()) return Make<QObject*, TShiftState, int, int>(name);
    // The lambda ignores its reference parameters, so the caller's key, handled flag or close
    // action keep whatever values they already had.
    if (id == QMetaType::fromType<TKeyEvent>().id()) return Make<QObject*, int&, TShiftState>(name);
    if (id == QMetaType::fromType<TMouseWheelEvent>().id())
        return Make<QObject*, TShiftState, int, TPoint, bool&>(name);
    if (id == QMetaType::fromType<TCloseEvent>().id()) return Make<QObject*, TCloseAction&>(name);
    if (id == QMetaType::fromType<TUDChangingEventEx>().id())
        return Make<QObject*, bool&, int, StdEnums::TUpDownDirection>(name);
    return {};
}

}  // namespace kova::mainwindow
