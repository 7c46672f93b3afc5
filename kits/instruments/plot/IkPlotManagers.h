// The plot's object managers: an ordered list of objects per kind with case-insensitive name
// look-up, automatic names ("Channel 1"), the kind's first-insertion defaults and removal
// bookkeeping. Kind managers own (free) their objects; the flat manager only lists every object
// of a plot and routes input to the selected ones.
#pragma once

#include "kits/instruments/plot/IkPlotDataView.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"

#include <QObject>
#include <array>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TIkPlotObjectManagerCustom : public QObject {
    Q_OBJECT
public:
    // Throws EIkError "Owner must be Assigned", "OnChange event handler can not be null",
    // "OnInsert event handler can not be null", "OnRemove event handler can not be null",
    // "AOnRename event handler can not be null" (the first missing wins); then fires onInsert
    // with the manager.
    TIkPlotObjectManagerCustom(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                               const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotObjectManagerCustom() override;

    int Count() const { return int(list_.size()); }
    TIkPlotObject* Items(int index) const { return list_.at(size_t(index)); }
    QObject* Owner() const { return owner_; }

    // A new object of the kind with the manager's owner and handlers; not announced.
    virtual TIkPlotObject* CreateObject() = 0;
    virtual QString GetBaseName() const = 0;
    virtual void ObjectRemoved(TIkPlotObject*) {}
    virtual void NotificationRemove(QObject* sender);
    virtual void NotificationInsert(QObject* sender) = 0;
    void NotificationRename(TIkPlotObject* sender);
    void NotificationSetFocus(TIkPlotObject* sender);
    virtual void Clear() {}
    // Removes the entry without freeing the object (nor touching it: it may be gone already).
    // Throws std::out_of_range for an index out of range.
    void Delete(int index);

    // Appends the object unless the list holds it.
    void InsertObject(TIkPlotObject* object);
    // The base name, a blank and one more than the largest number that follows the base name
    // (letter case ignored, blanks around the number skipped) in a listed object's name.
    QString GetNextName() const;
    // The object's position in the list, or -1.
    int GetIndex(const TIkPlotObject* object) const;
    TIkPlotObject* GetObjectByName(const QString& name) const;
    int GetIndexByName(const QString& name) const;
    // A listed object's name changed (NotificationRename calls it too): its number is read again.
    void NameChanged(const TIkPlotObject* object);

protected:
    TNotifyEvent onChange_, onInsert_, onRemove_, onRename_;
    // The objects in list order.
    const std::vector<TIkPlotObject*>& Objects() const { return list_; }
    // An object joined the list; an entry left it (its object may be gone: not to be touched).
    virtual void EntryInserted(TIkPlotObject*) {}
    virtual void EntryErased(const TIkPlotObject*) {}

private:
    void Erase(size_t index);
    void CountSuffix(const std::optional<long long>& suffix, int delta);
    // Live entries in slots [0, count) of the position tree.
    int LiveBefore(size_t count) const;

    std::vector<TIkPlotObject*> list_;
    // Each listed object takes the next slot number when it is inserted, so slots keep the list's
    // order; a Fenwick tree over the slots counts the live ones, and an object's position is the
    // number of live slots before its own. Positions, insertions and removals take logarithmic
    // time whatever the number of objects; the slots are numbered afresh when most are dead.
    struct Entry {
        size_t slot = 0;
        std::optional<long long> suffix;  // the number after the base name in the name, if any
    };
    std::unordered_map<const TIkPlotObject*, Entry> entries_;
    std::vector<int> tree_{0};  // 1-based
    // How many listed names carry each number above 0 (the largest gives the next name).
    std::map<long long, int> suffixes_;
    QObject* owner_;
};

// A manager that owns its objects: Clear and destruction free them.
class TIkPlotObjectOwnedManager : public TIkPlotObjectManagerCustom {
    Q_OBJECT
public:
    using TIkPlotObjectManagerCustom::TIkPlotObjectManagerCustom;
    ~TIkPlotObjectOwnedManager() override;
    void Clear() override;
    void NotificationRemove(QObject* sender) override;
};

// The kind manager of one object class T with its base name and first-insertion defaults.
template <class T>
class TIkPlotKindManager : public TIkPlotObjectOwnedManager {
public:
    using TIkPlotObjectOwnedManager::TIkPlotObjectOwnedManager;
    TIkPlotObject* CreateObject() override {
        if constexpr (std::is_abstract_v<T>)
            return nullptr;  // the kind manager names the concrete class itself
        else
            return new T(Owner(), onChange_, onInsert_, onRemove_, onRename_);
    }
    T* GetItem(int index) const { return dynamic_cast<T*>(Items(index)); }
    void NotificationInsert(QObject* sender) override {
        auto* object = qobject_cast<T*>(sender);
        if (!object) return;
        InsertObject(object);
        if (object->Name().isEmpty()) {
            object->SetName(GetNextName());
            NameChanged(object);  // (also where a first name is not passed round as a rename)
            ApplyDefaults(object);
        }
    }

protected:
    virtual void ApplyDefaults(T*) {}
};

class TIkPlotXAxisManager : public TIkPlotKindManager<TIkPlotXAxis> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("X-Axis"); }

protected:
    void ApplyDefaults(TIkPlotXAxis* a) override { a->SetTitle(a->Name()); }
};

class TIkPlotYAxisManager : public TIkPlotKindManager<TIkPlotYAxis> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Y-Axis"); }

protected:
    void ApplyDefaults(TIkPlotYAxis* a) override { a->SetTitle(a->Name()); }
};

class TIkPlotDataViewManager : public TIkPlotKindManager<TIkPlotDataView> {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    QString GetBaseName() const override { return QStringLiteral("Data View"); }
    TIkPlotXAxisManager* XAxisManager = nullptr;
    TIkPlotYAxisManager* YAxisManager = nullptr;
    // Forgets a linked axis manager that is going away.
    void NotificationRemove(QObject* sender) override;

protected:
    void ApplyDefaults(TIkPlotDataView* v) override;
};

// The plot's channels, of the plot's channel class (XY channels unless the plot sets another).
class TIkPlotChannelManager : public TIkPlotKindManager<TIkPlotChannelCustom>, public IIkPlotChannelColorWatcher {
    Q_OBJECT
public:
    using TIkPlotKindManager::TIkPlotKindManager;
    ~TIkPlotChannelManager() override;
    QString GetBaseName() const override { return QStringLiteral("Channel"); }
    TIkPlotObject* CreateObject() override {
        return ChannelClass(Owner(), onChange_, onInsert_, onRemove_, onRename_);
    }
    TIkPlotXAxisManager* XAxisManager = nullptr;
    TIkPlotYAxisManager* YAxisManager = nullptr;
    TIkPlotChannelCustomClass ChannelClass = &IkCreateChannel<TIkXYPlotChannel>;
    // The colour of the newest channel (already in the list): see IkNextChannelColor.
    TColor GetNextChannelColor() const;
    // Forgets a linked axis manager that is going away.
    void NotificationRemove(QObject* sender) override;
    void ChannelColorChanged(TIkPlotChannelCustom* channel) override;

protected:
    void ApplyDefaults(TIkPlotChannelCustom* c) override;
    void EntryInserted(TIkPlotObject* object) override;
    void EntryErased(const TIkPlotObject* object) override;

private:
    // How many listed channels have each palette colour, kept as channels come, go and change
    // colour (each new channel's colour is chosen from them), and the palette entry each listed
    // channel is counted under (-1: none).
    std::array<int, 30> colorCounts_{};
    std::unordered_map<const TIkPlotObject*, int> colorEntries_;
};

// Every object of a plot whatever its kind; owns nothing.
class TIkPlotObjectManager : public TIkPlotObjectManagerCustom {
    Q_OBJECT
public:
    using TIkPlotObjectManagerCustom::TIkPlotObjectManagerCustom;
    // Throws EIkError "Object Manager does not support creation of objects".
    TIkPlotObject* CreateObject() override;
    QString GetBaseName() const override { return QStringLiteral("n/a"); }
    void NotificationInsert(QObject* sender) override;
    // Silences the removal cascade of every object before a plot is torn down.
    void ShutDownSetup();
    void ClearAllUserSelections();
    void SetShiftState(TShiftState value);
    void MouseDownFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY);
    void MouseMoveFocusObjects(const TIkHintData& hint, TShiftState shift, int x, int y, int screenX, int screenY,
                               bool dblClickActive);
    void MouseUpFocusObjects(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY,
                             bool dblClickActive, TIkPopupMenu& popupMenu);
    void KeyDownFocusObjects(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu);
    bool MouseWheelFocusObjects(int wheelDelta, TShiftState shift, TPoint mousePos);

private:
    // The selected objects at the time of the call (input may change the selection).
    std::vector<TIkPlotObject*> Selected() const;
};

// The colour of a new channel, given the colours of every channel including the new one (red
// by default): red while there are fewer than two, else the first of a 30-colour palette whose
// use count is the smallest.
TColor IkNextChannelColor(const std::vector<TColor>& channelColors);
