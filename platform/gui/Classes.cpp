/*
 * Implements persistent objects, component ownership and collections. TPersistent::Assign copies
 * the published properties that PropertyRegistry lists, copying sub-objects into the existing
 * ones, then raises Changed. IComponent keeps an ordered list of owned components and a
 * case-folded name index; Insert, Remove and SetName keep the two in step, and destruction deletes
 * owned components from the end. TCollection owns its items; each item's changed signal reaches
 * its collection's Update, which raises Changed only while updateCount_ is zero.
 */
#include "platform/gui/Classes.h"

#include "platform/gui/ClassRegistry.h"

#include <algorithm>

// ---- TPersistent ----

TPersistent::TPersistent(QObject* parent) : QObject(parent) {}
TPersistent::~TPersistent() = default;

void TPersistent::Changed() {
    OnChange(this);
    emit changed();
}

void TPersistent::Assign(const TPersistent* source) {
    if (!source) throw EComponentError("Cannot assign nil to a " + std::string(metaObject()->className()));
    if (source == this) return;
    if (!source->metaObject()->inherits(metaObject()) && !metaObject()->inherits(source->metaObject()))
        throw EComponentError(std::string("Cannot assign a ") + source->metaObject()->className() +
                              " to a " + metaObject()->className());
    // Properties are taken from the more basic of the two classes. If source is a subclass of this
    // object's class, common is this object's class, so source's extra properties are ignored.
    const QMetaObject* common =
        source->metaObject()->inherits(metaObject()) ? metaObject() : source->metaObject();
    for (const QMetaProperty& p : PropertyRegistry::Instance().Published(common)) {
        const QVariant v = p.read(source);
        // A sub-object is not replaced by the source's pointer: its contents are assigned into the
        // object this one already owns. Nothing is copied when either side is null or not a
        // TPersistent.
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            auto* dst = qobject_cast<TPersistent*>(p.read(this).value<QObject*>());
            auto* src = qobject_cast<TPersistent*>(v.value<QObject*>());
            if (dst && src) dst->Assign(src);
            continue;
        }
        // Read-only properties are skipped.
        if (p.isWritable()) p.write(this, v);
    }
    Changed();
}

// ---- IComponent ----

bool IsValidIdent(const QString& name) {
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Only ASCII letters, digits and underscores count, and a digit may not come first: "_1a"
        // passes, "1a" and "é" fail.
        if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
}

IComponent::IComponent(IComponent* owner) {
    if (owner) owner->Insert(this);
}

IComponent::~IComponent() {
    state_ |= uint8_t(TComponentState::csDestroying);
    DestroyComponents();
    // owner_ is already null when the owner's DestroyComponents deleted this component, so no call
    // reaches a list that is being emptied.
    if (owner_) owner_->Remove(this);
}

void IComponent::DestroyComponents() {
    // Each deletion may delete further owned components (a panel deletes its child controls);
    // those remove themselves from this list, so take one at a time from the end.
    while (!components_.empty()) {
        IComponent* c = components_.back();
        components_.pop_back();
        if (!c->name_.isEmpty()) index_.remove(FoldName(c->name_));
        // Clearing owner_ before delete keeps the child's destructor from calling Remove on this
        // list.
        c->owner_ = nullptr;
        delete c;
    }
}

void IComponent::Insert(IComponent* c) {
    if (!c->name_.isEmpty()) {
        const QString key = FoldName(c->name_);
        // The check comes before the push, so a duplicate leaves both the list and the index
        // unchanged.
        if (index_.contains(key))
            throw EComponentError("A component named " + c->name_.toStdString() + " already exists");
        index_.insert(key, c);
    }
    components_.push_back(c);
    c->owner_ = this;
}

void IComponent::Remove(IComponent* c) {
    // Components go mostly in reverse order of creation (a form's destruction): search from the end.
    auto it = std::find(components_.rbegin(), components_.rend(), c);
    if (it != components_.rend()) components_.erase(std::next(it).base());
    if (!c->name_.isEmpty()) {
        auto hit = index_.find(FoldName(c->name_));
        // The index entry is erased only when it points to c, so another component under the same
        // folded name keeps its entry.
        if (hit != index_.end() && hit.value() == c) index_.erase(hit);
    }
    c->owner_ = nullptr;
}

void IComponent::SetOwner(IComponent* owner) {
    if (owner == owner_) return;
    if (owner_) owner_->Remove(this);
    if (owner) owner->Insert(this);
}

void IComponent::SetName(const QString& name) {
    if (name == name_) return;
    if (!name.isEmpty() && !IsValidIdent(name))
        throw EComponentError("'" + name.toStdString() + "' is not a valid component name");
    if (owner_ && !name.isEmpty()) {
        // The lookup ignores case, so renaming "Btn" to "BTN" passes because the match is this
        // component itself.
        IComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError("A component named " + name.toStdString() + " already exists");
    }
    if (owner_) {
        if (!name_.isEmpty()) owner_->index_.remove(FoldName(name_));
        if (!name.isEmpty()) owner_->index_.insert(FoldName(name), this);
    }
    name_ = name;
    // The QObject's objectName follows Name.
    if (QObject* o = asObject()) o->setObjectName(name);
}

IComponent* IComponent::FindComponent(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    return index_.value(FoldName(name), nullptr);
}

void IComponent::SetState(TComponentState s, bool on) {
    if (on)
        state_ |= uint8_t(s);
    else
        state_ &= uint8_t(~uint8_t(s));
}

void IComponent::Loaded() { SetState(TComponentState::csLoading, false); }

IComponent* AsComponent(QObject* object) { return dynamic_cast<IComponent*>(object); }

// ---- TComponent ----

TComponent::TComponent(IComponent* owner) : QObject(nullptr), IComponent(owner) {}
TComponent::~TComponent() {
    SetState(TComponentState::csDestroying, true);
    // Owned components are deleted while the whole TComponent still exists; ~IComponent then finds
    // the list empty.
    DestroyComponents();
}

// ---- collections ----

TCollectionItem::TCollectionItem(TCollection* collection) : TPersistent(collection), collection_(collection) {
    connect(this, &TPersistent::changed, this, [this] {
        // An item removed from its collection has collection_ cleared, so its later changes reach
        // no one.
        if (collection_) collection_->Update(this);
    });
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    // Linear search: -1 when the item is detached.
    for (int i = 0; i < collection_->Count(); ++i)
        if (collection_->Items(i) == this) return i;
    return -1;
}

TCollection::TCollection(ItemFactory factory, QObject* owner) : TPersistent(owner), factory_(std::move(factory)) {}

TCollection::~TCollection() {
    // A nonzero update count keeps Clear from raising Changed on an object being destroyed.
    updateCount_ = 1;
    Clear();
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = factory_(this);
    item->setParent(this);
    // Parent and collection_ are set here whatever the factory did.
    item->collection_ = this;
    items_.push_back(item);
    Update(nullptr);
    return item;
}

void TCollection::Delete(int index) {
    if (index < 0 || index >= Count()) throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
    TCollectionItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    item->collection_ = nullptr;
    delete item;
    Update(nullptr);
}

void TCollection::Clear() {
    if (items_.empty()) return;
    // Moving the list out first means Count and Items see an empty collection while the items are
    // deleted.
    auto items = std::move(items_);
    items_.clear();
    for (TCollectionItem* i : items) {
        i->collection_ = nullptr;
        delete i;
    }
    Update(nullptr);
}

void TCollection::Assign(const TPersistent* source) {
    auto* src = qobject_cast<const TCollection*>(source);
    if (!src) {
        TPersistent::Assign(source);
        return;
    }
    if (src == this) return;
    // Batching means the whole copy raises a single Update, from EndUpdate.
    BeginUpdate();
    Clear();
    for (int i = 0; i < src->Count(); ++i) Add()->Assign(src->Items(i));
    EndUpdate();
}

void TCollection::Update(TCollectionItem*) {
    if (updateCount_ == 0) Changed();
}

void TCollection::EndUpdate() {
    // Unbalanced calls at zero do nothing; only the outermost EndUpdate raises Update.
    if (updateCount_ > 0 && --updateCount_ == 0) Update(nullptr);
}
