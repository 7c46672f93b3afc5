// Event values that do nothing, of any event type the main window's definition binds: the
// window-definition generator binds handler names with them, and the window registers them for
// the handlers whose work is still to come (PendingHandlers.cpp).
#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace kova::mainwindow {

// A do-nothing event of that meta type carrying the handler name; invalid for an unknown type.
QVariant NoOpEvent(int eventMetaTypeId, const QString& handlerName);

// The handlers the definition binds whose behaviour comes later, with their event meta types.
const std::vector<std::pair<QString, int>>& PendingHandlers();

}  // namespace kova::mainwindow
