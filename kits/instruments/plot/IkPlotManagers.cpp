#include "kits/instruments/plot/IkPlotManagers.h"

#include <algorithm>

// ---- common list

TIkPlotObjectManagerCustom::TIkPlotObjectManagerCustom(QObject* owner, const TNotifyEvent& onChange,
                                                       const TNotifyEvent& onInsert, const TNotifyEvent& onRemove,
                                                       const TNotifyEvent& onRename)
    : onChange_(onChange), onInsert_(onInsert), onRemove_(onRemove), onRename_(onRename), owner_(owner) {
    if (!owner) throw EIkError("Owner must be Assigned");
    if (!onChange) throw EIkError("OnChange event handler can not be null");
    if (!onInsert) throw EIkError("OnInsert event handler can not be null");
    if (!onRemove) throw EIkError("OnRemove event handler can not be null");
    if (!onRename) throw EIkError("AOnRename event handler can not be null");
    onInsert_(this);
}

TIkPlotObjectManagerCustom::~TIkPlotObjectManagerCustom() = default;

void TIkPlotObjectManagerCustom::InsertObject(TIkPlotObject* object) {
    if (GetIndex(object) < 0) list_.push_back(object);
}

QString TIkPlotObjectManagerCustom::GetNextName() const {
    const QString base = GetBaseName();
    long long largest = 0;
    // Views, not copies: a plot adding many objects asks this for each of them.
    for (const TIkPlotObject* o : list_) {
        const QStringView name(o->Name());
        if (name.left(base.size()).compare(base, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const long long n = name.mid(base.size()).trimmed().toLongLong(&ok);
        if (ok && n > largest) largest = n;
    }
    return base + ' ' + QString::number(largest + 1);
}

int TIkPlotObjectManagerCustom::GetIndex(const TIkPlotObject* object) const {
    const auto it = std::find(list_.begin(), list_.end(), object);
    return it == list_.end() ? -1 : int(it - list_.begin());
}

int TIkPlotObjectManagerCustom::GetIndexByName(const QString& name) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TIkPlotObject* TIkPlotObjectManagerCustom::GetObjectByName(const QString& name) const {
    const int i = GetIndexByName(name);
    return i < 0 ? nullptr : list_[size_t(i)];
}

void TIkPlotObjectManagerCustom::NotificationRemove(QObject* sender) {
    if (sender == this) return;
    for (auto i = list_.size(); i-- > 0;) {
        if (list_[i] != sender) continue;
        list_.erase(list_.begin() + long(i));
        ObjectRemoved(static_cast<TIkPlotObject*>(sender));
        if (onChange_) onChange_(this);
        return;
    }
}

void TIkPlotObjectManagerCustom::NotificationRename(TIkPlotObject* sender) {
    const std::vector<TIkPlotObject*> objects = list_;
    for (TIkPlotObject* o : objects) o->NotificationRename(sender);
}

void TIkPlotObjectManagerCustom::NotificationSetFocus(TIkPlotObject* sender) {
    const std::vector<TIkPlotObject*> objects = list_;
    for (TIkPlotObject* o : objects) o->NotificationSetFocus(sender);
}

// ---- owning managers

TIkPlotObjectOwnedManager::~TIkPlotObjectOwnedManager() {
    Clear();
    if (onRemove_) onRemove_(this);
}

void TIkPlotObjectOwnedManager::Clear() {
    // A copy: freeing an object takes it out of list_ through its removal cascade.
    std::vector<TIkPlotObject*> copy = list_;
    while (!copy.empty()) {
        TIkPlotObject* o = copy.front();
        copy.erase(copy.begin());
        // Objects may already have left through a cascade started by another one.
        if (GetIndex(o) < 0) continue;
        delete o;
        const int left = GetIndex(o);  // a silenced object (shut down) leaves no cascade
        if (left >= 0) Delete(left);
    }
}

void TIkPlotObjectOwnedManager::NotificationRemove(QObject* sender) {
    if (sender == this) return;
    // Managers leave too; only a leaving plot object is passed on to the objects.
    if (auto* removed = dynamic_cast<TIkPlotObject*>(sender)) {
        const std::vector<TIkPlotObject*> objects = list_;
        for (TIkPlotObject* o : objects)
            if (o != removed) o->NotificationRemove(removed);
    }
    TIkPlotObjectManagerCustom::NotificationRemove(sender);
}

void TIkPlotDataViewManager::NotificationRemove(QObject* sender) {
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == XAxisManager) XAxisManager = nullptr;
    if (sender == YAxisManager) YAxisManager = nullptr;
}

void TIkPlotDataViewManager::ApplyDefaults(TIkPlotDataView* v) {
    if (XAxisManager && XAxisManager->Count() > 0) v->SetGridXAxisName(XAxisManager->Items(0)->Name());
    if (YAxisManager && YAxisManager->Count() > 0) v->SetGridYAxisName(YAxisManager->Items(0)->Name());
}

// ---- channels

TColor TIkPlotChannelManager::GetNextChannelColor() const {
    std::vector<TColor> colors;
    for (int i = 0; i < Count(); ++i) colors.push_back(GetItem(i)->Color());
    return IkNextChannelColor(colors);
}

void TIkPlotChannelManager::NotificationRemove(QObject* sender) {
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == XAxisManager) XAxisManager = nullptr;
    if (sender == YAxisManager) YAxisManager = nullptr;
}

void TIkPlotChannelManager::ApplyDefaults(TIkPlotChannelCustom* c) {
    c->SetTitleText(c->Name());
    c->SetColor(GetNextChannelColor());
    if (XAxisManager && XAxisManager->Count() > 0) c->SetXAxisName(XAxisManager->Items(0)->Name());
    if (YAxisManager && YAxisManager->Count() > 0) c->SetYAxisName(YAxisManager->Items(0)->Name());
}

// ---- the flat manager

TIkPlotObject* TIkPlotObjectManager::CreateObject() {
    throw EIkError("Object Manager does not support creation of objects");
}

void TIkPlotObjectManager::NotificationInsert(QObject* sender) {
    if (auto* o = dynamic_cast<TIkPlotObject*>(sender)) InsertObject(o);
}

void TIkPlotObjectManager::ShutDownSetup() {
    for (TIkPlotObject* o : list_) o->ShutDown();
}

void TIkPlotObjectManager::ClearAllUserSelections() {
    const std::vector<TIkPlotObject*> objects = list_;
    for (TIkPlotObject* o : objects) o->SetUserSelected(false);
}

void TIkPlotObjectManager::SetShiftState(TShiftState value) {
    for (TIkPlotObject* o : list_) o->SetShiftState(value);
}

std::vector<TIkPlotObject*> TIkPlotObjectManager::Selected() const {
    std::vector<TIkPlotObject*> out;
    for (TIkPlotObject* o : list_)
        if (o->UserSelected()) out.push_back(o);
    return out;
}

void TIkPlotObjectManager::MouseDownFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX,
                                                 int screenY) {
    for (TIkPlotObject* o : Selected()) o->ikMouseDown(button, shift, x, y, screenX, screenY);
}

void TIkPlotObjectManager::MouseMoveFocusObjects(const TIkHintData& hint, TShiftState shift, int x, int y,
                                                 int screenX, int screenY, bool dblClickActive) {
    for (TIkPlotObject* o : Selected()) {
        TIkHintData copy = hint;
        o->ikMouseMove(copy, shift, x, y, screenX, screenY, dblClickActive);
    }
}

void TIkPlotObjectManager::MouseUpFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX,
                                               int screenY, bool dblClickActive, TIkPopupMenu& popupMenu) {
    for (TIkPlotObject* o : Selected()) o->ikMouseUp(button, shift, x, y, screenX, screenY, dblClickActive, popupMenu);
}

void TIkPlotObjectManager::KeyDownFocusObjects(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    for (TIkPlotObject* o : Selected()) o->ikKeyDown(charCode, shift, popupMenu);
}

bool TIkPlotObjectManager::MouseWheelFocusObjects(int wheelDelta, TShiftState shift, TPoint mousePos) {
    bool any = false;
    for (TIkPlotObject* o : Selected()) any = o->ikMouseWheel(wheelDelta, shift, mousePos) || any;
    return any;
}

// ---- channel colours

TColor IkNextChannelColor(const std::vector<TColor>& channelColors) {
    static const uint32_t kPalette[30] = {
        0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
        0x800000, 0x800080, 0x808000, 0x808080, 0x0000C0, 0x00C000, 0x00C0C0, 0xC00000, 0xC000C0, 0xC0C000,
        0xC0C0C0, 0x0080FF, 0x8000FF, 0x8080FF, 0xFF0080, 0xFF8000, 0xFF8080, 0x00FF80, 0x80FF00, 0x80FF80};
    if (channelColors.size() < 2) return TColor(0x0000FF);
    int counts[30] = {};
    for (TColor c : channelColors)
        for (int i = 0; i < 30; ++i)
            if (uint32_t(c) == kPalette[i]) ++counts[i];
    const int smallest = *std::min_element(std::begin(counts), std::end(counts));
    for (int i = 0; i < 30; ++i)
        if (counts[i] == smallest) return TColor(kPalette[i]);
    return TColor(0x0000FF);
}
