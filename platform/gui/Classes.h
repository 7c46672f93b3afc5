// Persistent objects, components, collections and events.
//
// TPersistent  - a QObject whose published properties (Q_PROPERTY) stream through window
//                definitions; base of fonts, pens, brushes, fills, pictures, plot objects.
// IComponent   - the component behaviour (owner, Name, Tag, Loaded, FindComponent), mixed into
//                QObject classes: TComponent (non-visual) and TControl (widgets, Controls.h).
// TCollection  - an owned list of TCollectionItem, streamed as "Items = < item ... end >".
// TEvent<...>  - an event property value: a callable plus the name of the handler it came from,
//                so that a window definition can bind it by name and write it back.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class IComponent;

// Common part of every event type: the handler's name as the window definition gives it.
class TEventBase {
public:
    TEventBase() = default;
    explicit TEventBase(QString name) : name_(std::move(name)) {}
    // Name of the handler as it stands in the window definition ("" when set by code).
    const QString& HandlerName() const { return name_; }

protected:
    QString name_;
};

// Event property value. A default-constructed event is unassigned (the framework's nil).
template <class... Args>
class TEvent : public TEventBase {
public:
    TEvent() = default;
    TEvent(std::function<void(Args...)> fn, QString name = {})
        : TEventBase(std::move(name)), fn_(std::move(fn)) {}
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Calls a copy of the handler: a handler may replace the event it runs from (a form's OnShow
    // hooked and unhooked by a splash screen), which would otherwise destroy it while it runs.
    void operator()(Args... args) const {
        if (!fn_) return;
        const std::function<void(Args...)> fn = fn_;
        fn(args...);
    }
    bool operator==(const TEvent& o) const { return name_ == o.name_ && bool(fn_) == bool(o.fn_); }

private:
    std::function<void(Args...)> fn_;
};

// The common event: procedure(Sender).
using TNotifyEvent = TEvent<QObject*>;
Q_DECLARE_METATYPE(TNotifyEvent)

// Base of every streamable object that is not a component.
class TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr);
    ~TPersistent() override;
    // Copies the published properties of source (same class or a base). Override to copy more.
    virtual void Assign(const TPersistent* source);
    // Raised after a change (fonts, pens, brushes, fills; owners repaint on it).
    TNotifyEvent OnChange;

protected:
    // Calls OnChange and emits Changed(). Call from setters after a real change.
    void Changed();

signals:
    void changed();
};

enum class TComponentState : uint8_t {
    csLoading = 1,
    csReading = 2,
    csDestroying = 4,
    csDesigning = 8,
};

// Component behaviour shared by non-visual components and controls. The object is a QObject;
// asObject() gives it. The owner deletes the components it owns when it is deleted.
class IComponent {
public:
    explicit IComponent(IComponent* owner);
    virtual ~IComponent();
    IComponent(const IComponent&) = delete;
    IComponent& operator=(const IComponent&) = delete;

    virtual QObject* asObject() = 0;
    const QObject* asObject() const { return const_cast<IComponent*>(this)->asObject(); }

    IComponent* Owner() const { return owner_; }
    // Name: unique (ignoring letter case) among the owner's components; "" allowed any number
    // of times. Throws EComponentError for a duplicate or an invalid identifier.
    const QString& Name() const { return name_; }
    void SetName(const QString& name);
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t tag) { tag_ = tag; }

    int ComponentCount() const { return int(components_.size()); }
    IComponent* Components(int index) const { return components_.at(size_t(index)); }
    // The owned component of that name, ignoring case, or nullptr.
    IComponent* FindComponent(const QString& name) const;
    // FindComponent plus a class check: nullptr when missing or of another class.
    template <class T>
    T* FindComponentAs(const QString& name) const {
        IComponent* c = FindComponent(name);
        return c ? dynamic_cast<T*>(c) : nullptr;
    }
    // Moves this component to another owner (nullptr: no owner).
    void SetOwner(IComponent* owner);

    bool IsLoading() const { return (state_ & uint8_t(TComponentState::csLoading)) != 0; }
    bool IsDestroying() const { return (state_ & uint8_t(TComponentState::csDestroying)) != 0; }
    bool HasState(TComponentState s) const { return (state_ & uint8_t(s)) != 0; }
    void SetState(TComponentState s, bool on);

    // Called once after a window definition has set every property of this component and of
    // the whole tree being read. Overrides must call the base.
    virtual void Loaded();

protected:
    // Destroys the owned components now (normally done by ~IComponent). A class whose owned
    // components refer to its members calls this first thing in its destructor.
    void DestroyComponents();

private:
    void Insert(IComponent* c);
    void Remove(IComponent* c);

    IComponent* owner_ = nullptr;
    // The owned components with a name, by case-folded name: a form of 2,000 controls finds its
    // members by composed name many times per handler.
    QHash<QString, IComponent*> index_;
    QString name_;
    intptr_t tag_ = 0;
    uint8_t state_ = 0;
    std::vector<IComponent*> components_;
};

class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a text is a valid component name (letter or underscore, then letters, digits,
// underscores).
bool IsValidIdent(const QString& name);

// The key under which names that ignore letter case are compared and indexed.
inline QString FoldName(const QString& name) { return name.toCaseFolded(); }

// The component of an object, or nullptr when it is not a component.
IComponent* AsComponent(QObject* object);

// A non-visual component (timers, dialogs wrappers, frame controllers, ...).
class TComponent : public QObject, public IComponent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName DESIGNABLE false)
    Q_PROPERTY(qlonglong Tag READ TagValue WRITE SetTagValue)
    Q_CLASSINFO("default:Tag", "0")
public:
    explicit TComponent(IComponent* owner = nullptr);
    ~TComponent() override;
    QObject* asObject() override { return this; }
    qlonglong TagValue() const { return Tag(); }
    void SetTagValue(qlonglong v) { SetTag(intptr_t(v)); }
};

class TCollection;

// One item of a collection. Items are TPersistent: their published properties stream.
class TCollectionItem : public TPersistent {
    Q_OBJECT
public:
    explicit TCollectionItem(TCollection* collection = nullptr);
    TCollection* Collection() const { return collection_; }
    int Index() const;

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

// An owned, ordered list of items of one class. The item class is given as a factory.
class TCollection : public TPersistent {
    Q_OBJECT
public:
    using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
    TCollection(ItemFactory factory, QObject* owner = nullptr);
    ~TCollection() override;

    template <class Item>
    static ItemFactory FactoryOf() {
        return [](TCollection* c) -> TCollectionItem* { return new Item(c); };
    }

    int Count() const { return int(items_.size()); }
    TCollectionItem* Items(int index) const { return items_.at(size_t(index)); }
    TCollectionItem* Add();
    void Delete(int index);
    void Clear();
    // Deep copy of the items from another collection (same item class).
    void Assign(const TPersistent* source) override;
    // Called after any change of the list or of an item (items call it through Changed()).
    virtual void Update(TCollectionItem* item);
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    QObject* Owner() const { return parent(); }

private:
    ItemFactory factory_;
    std::vector<TCollectionItem*> items_;
    int updateCount_ = 0;
};

