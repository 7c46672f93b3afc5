/*
 * Keeps the stacking order of the plot's layout objects and sorts them into four side lists. The
 * constructor creates and owns two data-view placeholders at ZOrder 1. NotificationInsert lists
 * each layout object, sets axis orientation and merges the object into the order. ObjectRemoved
 * drops the object from the side lists and closes its level. InsertZOrder and RemoveZOrder shift
 * the ZOrders of objects with the same orientation and then call RebuildSideLists, which compares
 * each object with its placeholder to pick a side. While enabled_ is false, order changes and
 * rebuilds are skipped, so SetEnabled(true) rebuilds once at the end.
 */
#include "kits/instruments/plot/IkPlotLayoutManager.h"

#include "kits/instruments/plot/IkPlotParts.h"

#include <algorithm>
#include <cmath>
#include <set>

TIkPlotLayoutManager::TIkPlotLayoutManager(QObject* owner, const TNotifyEvent& onChange,
                                           const TNotifyEvent& onInsert, const TNotifyEvent& onRemove,
                                           const TNotifyEvent& onRename)
    : TIkPlotObjectManagerCustom(owner, onChange, onInsert, onRemove, onRename) {
    // Disabled during construction, so listing the placeholders neither merges ZOrders nor
    // rebuilds. Both placeholders keep their ZOrder of 1.
    enabled_ = false;
    // The placeholders are owned by this manager and deleted in its destructor.
    dataViewHorz_ = new TIkPlotDataViewHorz(owner, onChange, onInsert, onRemove, onRename);
    dataViewHorz_->SetHorizontal(true);
    dataViewHorz_->SetZOrder(1);
    dataViewHorz_->SetName(QStringLiteral("Data View"));
    dataViewHorz_->NotifyInsert();
    // The master may not know this manager yet while it is being built: list them here too.
    InsertObject(dataViewHorz_);
    dataViewVert_ = new TIkPlotDataViewVert(owner, onChange, onInsert, onRemove, onRename);
    dataViewVert_->SetHorizontal(false);
    dataViewVert_->SetZOrder(1);
    dataViewVert_->SetName(QStringLiteral("Data View"));
    dataViewVert_->NotifyInsert();
    InsertObject(dataViewVert_);
    enabled_ = true;
}

TIkPlotLayoutManager::~TIkPlotLayoutManager() {
    // Disabling first makes the ObjectRemoved calls caused by deleting the placeholders skip
    // RemoveZOrder and the rebuild.
    enabled_ = false;
    delete dataViewHorz_;
    delete dataViewVert_;
}

TIkPlotObject* TIkPlotLayoutManager::CreateObject() {
    // Objects of every kind come from their own kind managers. This manager only lists them.
    throw EIkError("Object Manager does not support creation of objects");
}

bool TIkPlotLayoutManager::IsDataView(const TIkPlotObject* o) { return qobject_cast<const TIkPlotDataView*>(o); }

bool TIkPlotLayoutManager::IsPlaceholder(const TIkPlotObject* o) {
    return qobject_cast<const TIkPlotDataViewLayout*>(o);
}

void TIkPlotLayoutManager::NotificationInsert(QObject* sender) {
    // (qobject_cast, a walk up the class descriptions, for every object a plot adds)
    auto* object = qobject_cast<TIkPlotLayoutObject*>(sender);
    if (!object) return;
    InsertObject(object);
    if (qobject_cast<TIkPlotAxis*>(object) || qobject_cast<TIkPlotToolBar*>(object) ||
        qobject_cast<TIkPlotLegend*>(object) || IsDataView(object) || qobject_cast<TIkPlotLabel*>(object))
        object->OnLayoutChange = TNotifyEvent([this](QObject*) { RebuildSideLists(); });
    // X axes are horizontal and Y axes vertical, unless the axes are exchanged; in that case both
    // are turned.
    if (qobject_cast<TIkPlotXAxis*>(object)) object->SetHorizontal(!xyAxesReverse_);
    if (qobject_cast<TIkPlotYAxis*>(object)) object->SetHorizontal(xyAxesReverse_);
    // While enabled, a new object merges into level 0 of its orientation.
    if (enabled_) InsertZOrder(object, 0, iidMerge);
}

void TIkPlotLayoutManager::ObjectRemoved(TIkPlotObject* object) {
    // Only layout objects are listed here, and one leaves from its own destructor (its layout
    // fields are still there to read).
    auto* o = static_cast<TIkPlotLayoutObject*>(object);
    // Removes every occurrence of the object from each side list.
    auto drop = [o](std::vector<TIkPlotLayoutObject*>& l) { l.erase(std::remove(l.begin(), l.end(), o), l.end()); };
    drop(top_);
    drop(bottom_);
    drop(left_);
    drop(right_);
    if (enabled_) RemoveZOrder(o);
}

void TIkPlotLayoutManager::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (value) RebuildSideLists();
}

std::vector<TIkPlotLayoutObject*> TIkPlotLayoutManager::SameOrientation(const TIkPlotLayoutObject* object,
                                                                         bool horizontal) const {
    std::vector<TIkPlotLayoutObject*> out;
    for (TIkPlotObject* p : Objects()) {
        auto* o = static_cast<TIkPlotLayoutObject*>(p);
        if (o != object && o->Horizontal() == horizontal) out.push_back(o);
    }
    return out;
}

void TIkPlotLayoutManager::InsertZOrder(TIkPlotLayoutObject* object, int value, TIkInsertDirection direction) {
    const std::vector<TIkPlotLayoutObject*> others = SameOrientation(object, object->Horizontal());
    bool done = false;
    if (direction == iidMerge) {
        bool taken = false;
        for (TIkPlotLayoutObject* o : others) {
            // Merge joins level value unless an object of the same orientation on that level,
            // other than a data view, overlaps the new object's StartPercent to StopPercent span.
            // The comparisons are strict, so spans 0–50 and 50–100 do not overlap and can share a
            // level.
            if (IsDataView(o) || o->ZOrder() != value) continue;
            if (o->StartPercent() < object->StopPercent() && o->StopPercent() > object->StartPercent()) taken = true;
        }
        if (!taken) {
            object->SetZOrder(value);
            done = true;
        }
    }
    if (!done) {
        for (TIkPlotLayoutObject* o : others) {
            if (IsDataView(o)) continue;
            // Otherwise a level is opened. With iidBelow, objects at value or above move up one
            // and the object takes value. With iidAbove, objects above value move up and the
            // object takes value + 1. For example, with levels 0, 1 and 2, inserting below 1 gives
            // 2 and 3 to the old levels 1 and 2. Objects that IsDataView reports keep their
            // ZOrder.
            const bool move = direction == iidAbove ? o->ZOrder() > value : o->ZOrder() >= value;
            if (move) o->SetZOrder(o->ZOrder() + 1);
        }
        object->SetZOrder(direction == iidAbove ? value + 1 : value);
    }
    RebuildSideLists();
}

void TIkPlotLayoutManager::RemoveZOrder(TIkPlotLayoutObject* object) {
    const bool horizontal = object->Horizontal();
    const int z = object->ZOrder();
    std::vector<TIkPlotLayoutObject*> others;
    for (TIkPlotObject* p : Objects()) {
        auto* o = static_cast<TIkPlotLayoutObject*>(p);
        if (o != object && o->Horizontal() == horizontal) others.push_back(o);
    }
    bool shared = false;
    for (TIkPlotLayoutObject* o : others)
        if (!IsDataView(o) && o->ZOrder() == z) shared = true;
    if (!shared)
        for (TIkPlotLayoutObject* o : others)
            if (o->ZOrder() > z) o->SetZOrder(o->ZOrder() - 1);
    RebuildSideLists();
}

int TIkPlotLayoutManager::VisibleCount(const std::vector<TIkPlotLayoutObject*>& list) {
    return int(std::count_if(list.begin(), list.end(), [](const TIkPlotLayoutObject* o) { return o->Visible(); }));
}

void TIkPlotLayoutManager::RebuildSideLists() {
    // Skipped while disabled; SetEnabled(true) rebuilds later.
    if (!enabled_) return;
    ++rebuilds_;
    top_.clear();
    bottom_.clear();
    left_.clear();
    right_.clear();
    // Walking the main list backwards and sorting stably leaves equal keys in the reverse of the
    // main list's order. Keys compare as numbers (a ZOrder above 999 or below 0 sorts right).
    for (auto it = Objects().rbegin(); it != Objects().rend(); ++it) {
        auto* o = static_cast<TIkPlotLayoutObject*>(*it);
        // Data views and placeholders never appear in the side lists.
        if (IsDataView(o) || IsPlaceholder(o)) continue;
        bool reverse;
        if (o->Horizontal()) {
            // A ZOrder equal to the placeholder's counts as below, so the object goes to bottom_
            // (or left_ for vertical objects). ReverseSide records whether the object went to top_
            // or right_.
            reverse = o->ZOrder() > dataViewHorz_->ZOrder();
            (reverse ? top_ : bottom_).push_back(o);
        } else {
            reverse = o->ZOrder() > dataViewVert_->ZOrder();
            (reverse ? right_ : left_).push_back(o);
        }
        o->SetReverseSide(reverse);
    }
    auto key = [](const TIkPlotLayoutObject* o) {
        // The secondary key is StartPercent rounded to a whole number, so objects on one level
        // sort along the edge.
        return std::pair<int, long long>(o->ZOrder(), std::llround(std::nearbyint(o->StartPercent())));
    };
    auto sortList = [&](std::vector<TIkPlotLayoutObject*>& l) {
        std::stable_sort(l.begin(), l.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    };
    // Counts distinct levels; for example, ZOrders 2, 2 and 3 give 2.
    auto unique = [](const std::vector<TIkPlotLayoutObject*>& l) {
        std::set<int> z;
        for (const auto* o : l) z.insert(o->ZOrder());
        return int(z.size());
    };
    sortList(top_);
    sortList(bottom_);
    sortList(left_);
    sortList(right_);
    topUnique_ = unique(top_);
    bottomUnique_ = unique(bottom_);
    leftUnique_ = unique(left_);
    rightUnique_ = unique(right_);
}

void TIkPlotLayoutManager::SetXYAxesReverse(bool value) {
    if (value == xyAxesReverse_) return;
    xyAxesReverse_ = value;
    if (!enabled_) return;
    // Without enabled_ only the flag changes. Orientation is not applied to axes already listed.
    std::vector<TIkPlotAxis*> axes;
    for (auto it = Objects().rbegin(); it != Objects().rend(); ++it)
        if (auto* a = dynamic_cast<TIkPlotAxis*>(*it)) axes.push_back(a);
    // By ZOrder as a number (equal ones in the reverse of the main list's order).
    std::stable_sort(axes.begin(), axes.end(), [](auto* a, auto* b) { return a->ZOrder() < b->ZOrder(); });
    for (TIkPlotAxis* a : axes) {
        // Each axis leaves its level in its old orientation, turns, and merges at level 0 of its
        // new one. The order was sorted once beforehand, so the axes are re-inserted from the
        // lowest old level upwards even though RemoveZOrder shifts ZOrders during the loop.
        RemoveZOrder(a);
        const bool x = dynamic_cast<TIkPlotXAxis*>(a) != nullptr;
        a->SetHorizontal(x ? !value : value);
        InsertZOrder(a, 0, iidMerge);
    }
}
