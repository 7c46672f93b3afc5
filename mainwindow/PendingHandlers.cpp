// The handlers that the main window's definition binds and whose work comes with later parts of
// the window (channel editing, EQ editing, page navigation, the dialogs). Each is registered as a
// handler that does nothing, so that the definition loads; a handler leaves this list when its
// real implementation is registered by TfmMain.
#include "mainwindow/HandlerStubs.h"

#include "kits/panels/PkComboBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::mainwindow {

namespace {
const int Notify = QMetaType::fromType<TNotifyEvent>().id();
const int Mouse = QMetaType::fromType<TMouseEvent>().id();
const int Key = QMetaType::fromType<TKeyEvent>().id();
const int UpDown = QMetaType::fromType<TUDChangingEventEx>().id();
}  // namespace

const std::vector<std::pair<QString, int>>& PendingHandlers() {
    static const std::vector<std::pair<QString, int>> list{
    };
    return list;
}

}  // namespace kova::mainwindow
