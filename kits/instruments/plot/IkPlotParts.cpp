/*
 * Fills a new limit's axis names and a new data cursor's data view and channel name from the first
 * item of each linked manager. A linked manager is forgotten once it reports its own removal, so
 * no dangling pointer is read afterwards.
 */
#include "kits/instruments/plot/IkPlotParts.h"

#include "kits/instruments/plot/IkPlotKindManagers.h"

// ---- managers

namespace {
// Name of a manager's first item, or an empty string for a null or empty manager.
template <class Manager>
QString FirstName(const Manager* m) {
    return m && m->Count() > 0 ? m->Items(0)->Name() : QString();
}
}  // namespace

void TIkPlotLimitManager::NotificationRemove(QObject* sender) {
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == XAxisManager) XAxisManager = nullptr;
    if (sender == YAxisManager) YAxisManager = nullptr;
}

void TIkPlotLimitManager::ApplyDefaults(TIkPlotLimit* l) {
    if (XAxisManager && XAxisManager->Count() > 0) l->SetXAxisName(FirstName(XAxisManager));
    if (YAxisManager && YAxisManager->Count() > 0) l->SetYAxisName(FirstName(YAxisManager));
}

void TIkPlotDataCursorManager::NotificationRemove(QObject* sender) {
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == ChannelManager) ChannelManager = nullptr;
    if (sender == DataViewManager) DataViewManager = nullptr;
}

void TIkPlotDataCursorManager::ApplyDefaults(TIkPlotDataCursor* c) {
    if (DataViewManager && DataViewManager->Count() > 0)
        c->SetDataView(static_cast<TIkPlotDataView*>(DataViewManager->Items(0)));
    if (ChannelManager && ChannelManager->Count() > 0) c->SetChannelName(FirstName(ChannelManager));
}
