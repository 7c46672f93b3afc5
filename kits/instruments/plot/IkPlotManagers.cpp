/*
 * Keeps, per manager, an ordered list of plot objects with case-insensitive name look-up and
 * automatic numbered names, plus the channel manager's palette use counts. InsertObject and Erase
 * keep four structures in step: list_ for order, entries_ for each object's slot and name number,
 * a Fenwick tree over slots that turns a slot into a list position, and suffixes_ counting name
 * numbers so GetNextName can read the largest. Owned managers free their objects in Clear, and
 * removals reach the list through NotificationRemove. The flat manager lists every object and
 * forwards input to the selected ones.
 */
#include "kits/instruments/plot/IkPlotManagers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

// ---- common list

TIkPlotObjectManagerCustom::TIkPlotObjectManagerCustom(QObject* owner, const TNotifyEvent& onChange,
                                                       const TNotifyEvent& onInsert, const TNotifyEvent& onRemove,
                                                       const TNotifyEvent& onRename)
    : onChange_(onChange), onInsert_(onInsert), onRemove_(onRemove), onRename_(onRename), owner_(owner) {
    // The checks run in this order, so the first missing argument names the error, and nothing is
    // announced when one throws.
    if (!owner) throw EIkError("Owner must be Assigned");
    if (!onChange) throw EIkError("OnChange event handler can not be null");
    if (!onInsert) throw EIkError("OnInsert event handler can not be null");
    if (!onRemove) throw EIkError("OnRemove event handler can not be null");
    if (!onRename) throw EIkError("AOnRename event handler can not be null");
    // onInsert_ gets the manager from the base constructor, before any derived part is built, so
    // the handler cannot rely on the derived manager yet.
    onInsert_(this);
}

TIkPlotObjectManagerCustom::~TIkPlotObjectManagerCustom() = default;

namespace {

// The number after the base name in a name (letter case ignored, blanks around it skipped), when
// the rest of the name is a decimal integer.
std::optional<long long> NameSuffix(QStringView name, const QString& base) {
    // Example with base "Channel": "channel 12" gives 12. "Channel" alone leaves an empty rest and
    // gives none. "Channels" fails the number parse. "Channel -3" gives -3, which CountSuffix then
    // ignores.
    if (name.left(base.size()).compare(base, Qt::CaseInsensitive) != 0) return std::nullopt;
    bool ok = false;
    const long long n = name.mid(base.size()).trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

// The channel palette, in the order in which it is handed out.
constexpr uint32_t kPalette[30] = {
    0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
    0x800000, 0x800080, 0x808000, 0x808080, 0x0000C0, 0x00C000, 0x00C0C0, 0xC00000, 0xC000C0, 0xC0C000,
    0xC0C0C0, 0x0080FF, 0x8000FF, 0x8080FF, 0xFF0080, 0xFF8000, 0xFF8080, 0x00FF80, 0x80FF00, 0x80FF80};

// The palette entry of a colour, or -1 (the palette's colours differ).
int PaletteIndex(TColor color) {
    // A colour outside the palette gives -1 and is counted under no entry.
    const auto* at = std::find(std::begin(kPalette), std::end(kPalette), uint32_t(color));
    return at == std::end(kPalette) ? -1 : int(at - std::begin(kPalette));
}

// The first palette colour, in palette order, of those counted least often.
TColor LeastUsed(const std::array<int, 30>& counts) {
    // Ties go to the lowest palette index: with entry 0 used twice and every other entry once,
    // entry 1 is returned.
    const int smallest = *std::min_element(counts.begin(), counts.end());
    for (int i = 0; i < 30; ++i)
        if (counts[size_t(i)] == smallest) return TColor(kPalette[i]);
    return TColor(kPalette[0]);
}

}  // namespace

// Fenwick prefix sum that strips the lowest set bit each step. For count 6 it adds tree_[6] (slots
// 4 and 5) and tree_[4] (slots 0 to 3), which gives the live slots 0 to 5.
int TIkPlotObjectManagerCustom::LiveBefore(size_t count) const {
    int live = 0;
    for (size_t k = count; k > 0; k &= k - 1) live += tree_[k];
    return live;
}

void TIkPlotObjectManagerCustom::CountSuffix(const std::optional<long long>& suffix, int delta) {
    // Numbers of 0 and below never give the next name.
    if (!suffix || *suffix <= 0) return;
    // A number leaves the map when its count reaches zero, so suffixes_.rbegin() is the largest
    // number that a listed name still carries.
    if ((suffixes_[*suffix] += delta) == 0) suffixes_.erase(*suffix);
}

void TIkPlotObjectManagerCustom::InsertObject(TIkPlotObject* object) {
    // An object announced twice keeps one entry and one name count.
    if (entries_.count(object)) return;
    // The slots are numbered afresh once most of them belong to objects that left.
    const size_t slotCount = tree_.size() - 1;
    // Example: with 100 slots and 40 listed objects the tree is rebuilt with 40 slots. Below 64
    // slots nothing is rebuilt, however many slots are dead.
    if (slotCount >= 64 && slotCount > 2 * list_.size()) {
        // Each listed object takes its list index as its slot, which drops the dead slots. Order
        // is kept because slots already followed list order.
        for (size_t i = 0; i < list_.size(); ++i) entries_[list_[i]].slot = i;
        tree_.assign(list_.size() + 1, 0);
        // Linear build: each position counts 1 for its own live slot, then adds its total into the
        // next position that covers it (k plus its lowest bit).
        for (size_t k = 1; k < tree_.size(); ++k) {
            tree_[k] += 1;
            const size_t parent = k + (k & (~k + 1));
            if (parent < tree_.size()) tree_[parent] += tree_[k];
        }
    }
    // The new slot k holds the count of slots (k - lowest bit of k, k]: its own and those before.
    const size_t k = tree_.size();
    // ~k + 1 is -k in unsigned arithmetic, so k & (~k + 1) is k's lowest set bit. Example: k = 6
    // has lowest bit 2 and covers slots 4 and 5. Its value is 1 for the new slot plus
    // LiveBefore(5) - LiveBefore(4), which is the liveness of slot 4.
    tree_.push_back(1 + LiveBefore(k - 1) - LiveBefore(k - (k & (~k + 1))));
    Entry& e = entries_[object];
    e.slot = k - 1;
    // The number is read against this manager's own base name, so the same name counts differently
    // in different managers.
    e.suffix = NameSuffix(object->Name(), GetBaseName());
    CountSuffix(e.suffix, 1);
    // Appending at the end matches taking the highest slot, which keeps slot order equal to list
    // order.
    list_.push_back(object);
    // EntryInserted runs last, so a derived manager sees the object already listed and counted.
    EntryInserted(object);
}

void TIkPlotObjectManagerCustom::Erase(size_t index) {
    // list_.at throws std::out_of_range for a bad index before anything is changed.
    const TIkPlotObject* object = list_.at(index);
    const auto it = entries_.find(object);
    // Clears the slot's live count in every tree position that covers it, moving up by the lowest
    // bit: slot 2 touches positions 3, 4, 8, 16 and so on below tree_.size(). Dead slots stay in
    // the tree until the next renumbering.
    for (size_t k = it->second.slot + 1; k < tree_.size(); k += k & (~k + 1)) tree_[k] -= 1;
    CountSuffix(it->second.suffix, -1);
    entries_.erase(it);
    // Later objects move down in the vector, but their slots need no change because positions come
    // from live counts.
    list_.erase(list_.begin() + long(index));
    // Called after the entry is gone, with a pointer that may already be freed, so overrides use
    // it only as a key.
    EntryErased(object);
}

void TIkPlotObjectManagerCustom::Delete(int index) {
    // The range is checked here so that the message can carry the index.
    if (index < 0 || size_t(index) >= list_.size()) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    Erase(size_t(index));
}

void TIkPlotObjectManagerCustom::NameChanged(const TIkPlotObject* object) {
    const auto it = entries_.find(object);
    if (it == entries_.end()) return;
    std::optional<long long> suffix = NameSuffix(object->Name(), GetBaseName());
    // An unchanged number, including none to none, leaves the counts alone.
    if (suffix == it->second.suffix) return;
    CountSuffix(it->second.suffix, -1);
    CountSuffix(suffix, 1);
    it->second.suffix = suffix;
}

QString TIkPlotObjectManagerCustom::GetNextName() const {
    // With no counts the largest is 0, so the first name is the base name followed by 1. A largest
    // of 3 gives 4.
    const long long largest = suffixes_.empty() ? 0 : suffixes_.rbegin()->first;
    // (Unsigned: the largest number a name may carry is followed by one beyond long long.)
    return GetBaseName() + ' ' + QString::number(quint64(largest) + 1);
}

int TIkPlotObjectManagerCustom::GetIndex(const TIkPlotObject* object) const {
    const auto it = entries_.find(object);
    // The position is the number of live slots up to and including the object's own, minus one. A
    // slot with two live slots before it is at index 2.
    return it == entries_.end() ? -1 : LiveBefore(it->second.slot + 1) - 1;
}

int TIkPlotObjectManagerCustom::GetIndexByName(const QString& name) const {
    // Linear scan, so when names differ only in letter case the first one in list order wins.
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TIkPlotObject* TIkPlotObjectManagerCustom::GetObjectByName(const QString& name) const {
    const int i = GetIndexByName(name);
    return i < 0 ? nullptr : list_[size_t(i)];
}

void TIkPlotObjectManagerCustom::NotificationRemove(QObject* sender) {
    // The manager's own removal is skipped, and a sender that is not listed returns at the index
    // check.
    if (sender == this) return;
    auto* object = dynamic_cast<TIkPlotObject*>(sender);  // (a manager leaving is not listed)
    const int i = GetIndex(object);
    if (i < 0) return;
    Erase(size_t(i));
    // ObjectRemoved runs after the entry is erased. onChange_ then reports that the list changed.
    ObjectRemoved(object);
    if (onChange_) onChange_(this);
}

void TIkPlotObjectManagerCustom::NotificationRename(TIkPlotObject* sender) {
    // The name number is updated first. The objects are walked on a copy because a rename handler
    // may add or remove entries.
    NameChanged(sender);
    const std::vector<TIkPlotObject*> objects = list_;
    for (TIkPlotObject* o : objects) o->NotificationRename(sender);
}

void TIkPlotObjectManagerCustom::NotificationSetFocus(TIkPlotObject* sender) {
    // This also walks a copy, so changes to the list during a handler do not disturb the loop.
    const std::vector<TIkPlotObject*> objects = list_;
    for (TIkPlotObject* o : objects) o->NotificationSetFocus(sender);
}

// ---- owning managers

TIkPlotObjectOwnedManager::~TIkPlotObjectOwnedManager() {
    // The objects go first, each removal reaching this manager while it still runs. onRemove_ then
    // reports the manager itself.
    Clear();
    if (onRemove_) onRemove_(this);
}

void TIkPlotObjectOwnedManager::Clear() {
    // A copy, taken in its order: freeing an object takes it out of the list through its removal
    // cascade.
    const std::vector<TIkPlotObject*> copy = Objects();
    for (TIkPlotObject* o : copy) {
        // Objects may already have left through a cascade started by another one.
        if (GetIndex(o) < 0) continue;
        delete o;
        const int left = GetIndex(o);  // a silenced object (shut down) leaves no cascade
        // Delete only drops the entry; the freed object is never touched again.
        if (left >= 0) Delete(left);
    }
}

void TIkPlotObjectOwnedManager::NotificationRemove(QObject* sender) {
    if (sender == this) return;
    // Managers leave too; only a leaving plot object is passed on to the objects.
    if (auto* removed = dynamic_cast<TIkPlotObject*>(sender)) {
        // Every other object hears of the removal before the entry is erased. The loop runs on a
        // copy because handlers may change the list.
        const std::vector<TIkPlotObject*> objects = Objects();
        for (TIkPlotObject* o : objects)
            if (o != removed) o->NotificationRemove(removed);
    }
    // The base then erases the entry and fires onChange_.
    TIkPlotObjectManagerCustom::NotificationRemove(sender);
}

void TIkPlotDataViewManager::NotificationRemove(QObject* sender) {
    // Base handling runs first. Then a departing linked axis manager is forgotten, so later
    // defaults skip it.
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == XAxisManager) XAxisManager = nullptr;
    if (sender == YAxisManager) YAxisManager = nullptr;
}

void TIkPlotDataViewManager::ApplyDefaults(TIkPlotDataView* v) {
    // A new data view takes the name of the first listed axis of each kind, when there is one.
    if (XAxisManager && XAxisManager->Count() > 0) v->SetGridXAxisName(XAxisManager->Items(0)->Name());
    if (YAxisManager && YAxisManager->Count() > 0) v->SetGridYAxisName(YAxisManager->Items(0)->Name());
}

// ---- channels

TIkPlotChannelManager::~TIkPlotChannelManager() {
    // The channels go while the colour counts they report to are still here.
    Clear();
}

TColor TIkPlotChannelManager::GetNextChannelColor() const {
    // With fewer than two listed channels the newest one is the first, so it takes palette entry
    // 0. Otherwise the least-used entry wins, with the newest channel's current colour among the
    // counts.
    return colorEntries_.size() < 2 ? TColor(kPalette[0]) : LeastUsed(colorCounts_);
}

void TIkPlotChannelManager::EntryInserted(TIkPlotObject* object) {
    // Objects that are not channels get no colour entry, so EntryErased finds nothing for them.
    auto* channel = qobject_cast<TIkPlotChannelCustom*>(object);
    if (!channel) return;
    const int i = PaletteIndex(channel->Color());
    colorEntries_[object] = i;
    if (i >= 0) ++colorCounts_[size_t(i)];
    // Registering as the watcher lets ChannelColorChanged keep the counts current when the colour
    // changes later.
    channel->SetColorWatcher(this, this);
}

void TIkPlotChannelManager::EntryErased(const TIkPlotObject* object) {
    const auto it = colorEntries_.find(object);
    if (it == colorEntries_.end()) return;
    // An entry of -1 was never counted, so nothing is taken back.
    if (it->second >= 0) --colorCounts_[size_t(it->second)];
    colorEntries_.erase(it);
}

void TIkPlotChannelManager::ChannelColorChanged(TIkPlotChannelCustom* channel) {
    const auto it = colorEntries_.find(channel);
    if (it == colorEntries_.end()) return;  // (no longer listed)
    const int i = PaletteIndex(channel->Color());
    // Example: moving from entry 2 to entry 5 takes one off count 2 and adds one to count 5.
    if (i == it->second) return;
    if (it->second >= 0) --colorCounts_[size_t(it->second)];
    if (i >= 0) ++colorCounts_[size_t(i)];
    it->second = i;
}

void TIkPlotChannelManager::NotificationRemove(QObject* sender) {
    TIkPlotKindManager::NotificationRemove(sender);
    if (sender == XAxisManager) XAxisManager = nullptr;
    if (sender == YAxisManager) YAxisManager = nullptr;
}

void TIkPlotChannelManager::ApplyDefaults(TIkPlotChannelCustom* c) {
    // The title takes the new name. The colour is chosen after the channel is already listed and
    // counted. Each axis name defaults to the first listed axis of that kind.
    c->SetTitleText(c->Name());
    c->SetColor(GetNextChannelColor());
    if (XAxisManager && XAxisManager->Count() > 0) c->SetXAxisName(XAxisManager->Items(0)->Name());
    if (YAxisManager && YAxisManager->Count() > 0) c->SetYAxisName(YAxisManager->Items(0)->Name());
}

// ---- the flat manager

TIkPlotObject* TIkPlotObjectManager::CreateObject() {
    // The flat manager only lists objects that are created elsewhere.
    throw EIkError("Object Manager does not support creation of objects");
}

void TIkPlotObjectManager::NotificationInsert(QObject* sender) {
    // Every plot object is listed here, whatever its kind, and it gets no name or defaults from
    // this manager.
    if (auto* o = qobject_cast<TIkPlotObject*>(sender)) InsertObject(o);
}

void TIkPlotObjectManager::ShutDownSetup() {
    for (TIkPlotObject* o : Objects()) o->ShutDown();
}

void TIkPlotObjectManager::ClearAllUserSelections() {
    const std::vector<TIkPlotObject*> objects = Objects();
    for (TIkPlotObject* o : objects) o->SetUserSelected(false);
}

void TIkPlotObjectManager::SetShiftState(TShiftState value) {
    for (TIkPlotObject* o : Objects()) o->SetShiftState(value);
}

std::vector<TIkPlotObject*> TIkPlotObjectManager::Selected() const {
    std::vector<TIkPlotObject*> out;
    for (TIkPlotObject* o : Objects())
        if (o->UserSelected()) out.push_back(o);
    return out;
}

void TIkPlotObjectManager::MouseDownFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX,
                                                 int screenY) {
    // Selected() is a snapshot, so handlers that change the selection do not make the loop skip or
    // repeat objects.
    for (TIkPlotObject* o : Selected()) o->ikMouseDown(button, shift, x, y, screenX, screenY);
}

void TIkPlotObjectManager::MouseMoveFocusObjects(const TIkHintData& hint, TShiftState shift, int x, int y,
                                                 int screenX, int screenY, bool dblClickActive) {
    for (TIkPlotObject* o : Selected()) {
        // Each object gets its own copy of the hint, so whatever one object does to its copy is
        // not seen by the next.
        TIkHintData copy = hint;
        o->ikMouseMove(copy, shift, x, y, screenX, screenY, dblClickActive);
    }
}

void TIkPlotObjectManager::MouseUpFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX,
                                               int screenY, bool dblClickActive, TIkPopupMenu& popupMenu) {
    for (TIkPlotObject* o : Selected()) o->ikMouseUp(button, shift, x, y, screenX, screenY, dblClickActive, popupMenu);
}

void TIkPlotObjectManager::KeyDownFocusObjects(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    // charCode is shared by reference, so a change made by one object is what the next one sees.
    for (TIkPlotObject* o : Selected()) o->ikKeyDown(charCode, shift, popupMenu);
}

bool TIkPlotObjectManager::MouseWheelFocusObjects(int wheelDelta, TShiftState shift, TPoint mousePos) {
    bool any = false;
    // The call comes before || any, so every selected object gets the wheel even after one has
    // reported handling it.
    for (TIkPlotObject* o : Selected()) any = o->ikMouseWheel(wheelDelta, shift, mousePos) || any;
    return any;
}

// ---- channel colours

TColor IkNextChannelColor(const std::vector<TColor>& channelColors) {
    // Same rule as GetNextChannelColor, worked out from a list of colours instead of kept counts.
    // Colours off the palette are not counted.
    if (channelColors.size() < 2) return TColor(kPalette[0]);
    std::array<int, 30> counts{};
    for (TColor c : channelColors)
        if (const int i = PaletteIndex(c); i >= 0) ++counts[size_t(i)];
    return LeastUsed(counts);
}
