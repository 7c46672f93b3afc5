/*
 * Keeps two process-wide registries. The first maps class names, compared by their folded form, to
 * meta objects and the factories that create components. The second caches, for each meta object,
 * the properties its class publishes, their declared defaults in normalised text, and whether an
 * object's property gets written. Class lookups go through byName_, a hash from folded name to an
 * index into entries_, so entries keep their registration order. Property caches are built lazily
 * by CacheOf/BuildCache under cacheMutex_ and are never dropped; SetDefault only empties their
 * default tables.
 */
#include "platform/gui/ClassRegistry.h"

#include <algorithm>

#include "platform/gui/WindowDefinition.h"

#include <QMetaClassInfo>
#include <QWidget>

// ---- classes ----

ClassRegistry& ClassRegistry::Instance() {
    // A function-local static, created on first use; its initialisation is thread-safe by the
    // language's rules.
    static ClassRegistry registry;
    return registry;
}

// Drops any namespace qualifier, "ns::TButton" giving "TButton"; a name without "::" comes back
// whole.
QString ClassRegistry::ShortClassName(const QMetaObject* meta) {
    QString n = QString::fromLatin1(meta->className());
    const int i = n.lastIndexOf(QLatin1String("::"));
    return i >= 0 ? n.mid(i + 2) : n;
}

// Registering a name again under any spelling that folds to the same key replaces the meta object
// and factory but keeps the first spelling and its place in entries_, so Names() keeps its order.
void ClassRegistry::Register(const QString& name, const QMetaObject* meta, ComponentFactory factory) {
    const QString key = FoldName(name);
    if (auto it = byName_.constFind(key); it != byName_.cend()) {
        Entry& e = entries_[it.value()];
        e.meta = meta;
        e.factory = std::move(factory);
        return;
    }
    // The index is taken before push_back, so it is the position the new entry lands at.
    byName_.insert(key, entries_.size());
    entries_.push_back({name, meta, std::move(factory)});
}

const ClassRegistry::Entry* ClassRegistry::FindEntry(const QString& name) const {
    auto it = byName_.constFind(FoldName(name));
    // The pointer refers into entries_, so it holds only until a Register call appends a new name.
    return it == byName_.cend() ? nullptr : &entries_[it.value()];
}

bool ClassRegistry::IsRegistered(const QString& name) const { return FindEntry(name) != nullptr; }

IComponent* ClassRegistry::Create(const QString& name, IComponent* owner, QWidget* parent) const {
    if (const Entry* e = FindEntry(name)) return e->factory(owner, parent);
    // Names that are not registered throw EComponentError; a registered one returns whatever its
    // factory gives.
    throw EComponentError("Class " + name.toStdString() + " not found");
}

const QMetaObject* ClassRegistry::MetaObject(const QString& name) const {
    const Entry* e = FindEntry(name);
    return e ? e->meta : nullptr;
}

// A linear search in which the first entry registered with this meta object wins; a class
// registered under no name falls back to its C++ name without namespace.
QString ClassRegistry::NameOf(const QMetaObject* meta) const {
    for (const Entry& e : entries_)
        if (e.meta == meta) return e.name;
    return ShortClassName(meta);
}

QStringList ClassRegistry::Names() const {
    QStringList l;
    for (const Entry& e : entries_) l << e.name;
    return l;
}

// ---- properties ----

PropertyRegistry& PropertyRegistry::Instance() {
    static PropertyRegistry registry;
    return registry;
}

namespace {

// Whether a meta object belongs to Qt itself (QObject, QWidget, QDialog, ...): their properties
// are not published.
bool IsQtClass(const QMetaObject* m) {
    // Qt's names are 'Q' followed by an upper-case letter, as "QWidget"; a name such as "Qux" does
    // not count.
    const char* n = m->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

// Walks from the class up through its bases, so the nearest class's entry wins when several share
// a key. The key matches case-insensitively, and an empty string means none was found.
QString ClassInfo(const QMetaObject* meta, const QString& key) {
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        for (int i = m->classInfoOffset(); i < m->classInfoCount(); ++i) {
            QMetaClassInfo ci = m->classInfo(i);
            if (QString::fromLatin1(ci.name()).compare(key, Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(ci.value());
        }
    }
    return QString();
}

// Needed beside ClassInfo because an absent key and a key declared with an empty value both give
// an empty string there.
bool HasClassInfo(const QMetaObject* meta, const QString& key) {
    for (const QMetaObject* m = meta; m; m = m->superClass())
        for (int i = m->classInfoOffset(); i < m->classInfoCount(); ++i)
            if (QString::fromLatin1(m->classInfo(i).name()).compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

}  // namespace

// The fast path needs no lock: the thread-local pointer stays valid because a cache is held by
// unique_ptr and never removed.
PropertyRegistry::ClassCache& PropertyRegistry::CacheOf(const QMetaObject* meta) const {
    // A class's cache is never dropped: the last one a thread asked for is kept at hand, as a
    // definition sets many properties of one class in a row.
    thread_local const PropertyRegistry* lastRegistry = nullptr;
    thread_local const QMetaObject* lastMeta = nullptr;
    thread_local ClassCache* lastCache = nullptr;
    // The registry is compared as well, so a cache belonging to another registry instance is never
    // returned.
    if (lastRegistry == this && lastMeta == meta) return *lastCache;
    std::lock_guard<std::recursive_mutex> lock(cacheMutex_);
    std::unique_ptr<ClassCache>& slot = cache_[meta];
    // BuildCache runs at most once per meta object and registry, under the lock.
    if (!slot) slot = BuildCache(meta);
    lastRegistry = this;
    lastMeta = meta;
    lastCache = slot.get();
    return *slot;
}

std::unique_ptr<PropertyRegistry::ClassCache> PropertyRegistry::BuildCache(const QMetaObject* meta) const {
    auto c = std::make_unique<ClassCache>();
    std::vector<const QMetaObject*> chain;
    // The chain runs from the class to its base classes and stops at the first Qt class, so
    // properties of QObject, QWidget and Qt's other classes are never published.
    for (const QMetaObject* m = meta; m && !IsQtClass(m); m = m->superClass()) chain.push_back(m);
    // Published properties in the order the base classes declare them, found by their folded
    // name while the chain is walked (property names are Latin-1). A withdrawn property leaves
    // an empty slot behind, dropped at the end.
    std::vector<std::optional<QMetaProperty>> props;
    QHash<QString, size_t> slotOf;
    // Walks base first; propertyOffset..propertyCount covers only the properties each class
    // declares itself.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const QMetaObject* m = *it;
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            QMetaProperty p = m->property(i);
            const QString key = FoldName(QString::fromLatin1(p.name()));
            const auto found = slotOf.constFind(key);
            // A subclass that redeclares a property DESIGNABLE false withdraws it: the class
            // does not publish what its base does.
            if (!p.isDesignable()) {
                if (found != slotOf.cend()) {
                    // The slot is reset, not erased, so the indexes slotOf holds for later
                    // properties stay right. For a base with Color and Font, and a subclass
                    // redeclaring Color non-designable, props becomes [empty, Font] and only Font
                    // is published.
                    props[found.value()].reset();
                    slotOf.erase(found);
                }
                continue;
            }
            // A redeclared property (same name in a subclass) replaces the base's entry.
            if (found != slotOf.cend()) {
                // The base's position is kept, so the property stays in base declaration order.
                props[found.value()] = p;
            } else {
                slotOf.insert(key, props.size());
                props.push_back(p);
            }
        }
    }
    for (std::optional<QMetaProperty>& p : props) {
        if (!p) continue;
        // byName holds indexes into published, which only appends here.
        c->byName.insert(FoldName(QString::fromLatin1(p->name())), int(c->published.size()));
        c->published.push_back(*p);
    }
    return c;
}

const std::vector<QMetaProperty>& PropertyRegistry::Published(const QMetaObject* meta) const {
    return CacheOf(meta).published;
}

QMetaProperty PropertyRegistry::Find(const QMetaObject* meta, const QString& name) const {
    return Find(meta, QStringView(name));
}

QMetaProperty PropertyRegistry::Find(const QMetaObject* meta, QStringView name) const {
    const ClassCache& c = CacheOf(meta);
    // Property names are ASCII: they are folded into a buffer on the stack and looked up
    // through a view of it, without a string of their own. Others fold the general way.
    constexpr qsizetype kShort = 64;
    // Names longer than 64 characters or with any character of 0x80 or above take the general
    // FoldName path.
    char16_t folded[kShort];
    bool ascii = name.size() <= kShort;
    for (qsizetype i = 0; ascii && i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (ch >= 0x80) ascii = false;
        else folded[i] = ch >= u'A' && ch <= u'Z' ? char16_t(ch + (u'a' - u'A')) : ch;
    }
    // fromRawData wraps the stack buffer without copying, so key is used only within this call.
    const QString key = ascii ? QString::fromRawData(reinterpret_cast<const QChar*>(folded), name.size())
                              : FoldName(name.toString());
    auto it = c.byName.constFind(key);
    // An unknown name gives an invalid QMetaProperty.
    return it == c.byName.cend() ? QMetaProperty() : c.published[size_t(it.value())];
}

std::optional<QString> PropertyRegistry::DefaultText(const QMetaObject* meta, const QString& property) const {
    ClassCache& c = CacheOf(meta);
    // ComputeDefaultText runs under the lock. An absent default is cached as nullopt too, so it is
    // not searched for again.
    std::lock_guard<std::recursive_mutex> lock(cacheMutex_);
    const QString key = FoldName(property);
    if (auto it = c.defaults.constFind(key); it != c.defaults.cend()) return it.value();
    std::optional<QString> text = ComputeDefaultText(meta, property);
    c.defaults.insert(key, text);
    return text;
}

std::optional<QString> PropertyRegistry::ComputeDefaultText(const QMetaObject* meta, const QString& property) const {
    // SetDefault entries are checked at every level before any class info, so a SetDefault on a
    // base beats a "default:Name" class info on the subclass.
    for (const QMetaObject* m = meta; m; m = m->superClass())
        for (const DefaultEntry& d : defaults_)
            if (d.meta == m && d.property.compare(property, Qt::CaseInsensitive) == 0) return d.text;
    const QString key = QStringLiteral("default:") + property;
    if (HasClassInfo(meta, key)) return ClassInfo(meta, key);
    return std::nullopt;
}

void PropertyRegistry::SetDefault(const QMetaObject* meta, const QString& property, const QString& valueText) {
    {
        // Subclasses inherit the default: every cached default may change.
        std::lock_guard<std::recursive_mutex> lock(cacheMutex_);
        for (auto& [m, c] : cache_) {
            c->defaults.clear();
            c->normalisedDefaults.clear();
        }
    }
    // A second SetDefault for the same class and property, in any case, replaces the text.
    for (DefaultEntry& d : defaults_) {
        if (d.meta == meta && d.property.compare(property, Qt::CaseInsensitive) == 0) {
            d.text = valueText;
            return;
        }
    }
    defaults_.push_back({meta, property, valueText});
}

// Readers are appended without checking for duplicates; FindOldPropertyReader returns the first
// one registered at the nearest class level.
void PropertyRegistry::AddOldPropertyReader(const QMetaObject* meta, const QString& oldName, OldPropertyReader r) {
    readers_.push_back({meta, oldName, std::move(r)});
}

const OldPropertyReader* PropertyRegistry::FindOldPropertyReader(const QMetaObject* meta, const QString& name) const {
    for (const QMetaObject* m = meta; m; m = m->superClass())
        for (const ReaderEntry& r : readers_)
            if (r.meta == m && r.name.compare(name, Qt::CaseInsensitive) == 0) return &r.reader;
    return nullptr;
}

// The default is parsed and printed back, so it compares with a value in the same text
// PropertyValueToText gives.
std::optional<QString> PropertyRegistry::NormalisedDefault(const QMetaObject* meta, const QMetaProperty& property) const {
    ClassCache& c = CacheOf(meta);
    const QString name = QString::fromLatin1(property.name());
    const QString key = FoldName(name);
    {
        std::lock_guard<std::recursive_mutex> lock(cacheMutex_);
        if (auto it = c.normalisedDefaults.constFind(key); it != c.normalisedDefaults.cend()) return it.value();
    }
    std::optional<QString> result;
    if (auto text = DefaultText(meta, name)) {
        try {
            QVariant def;
            try {
                def = PropertyValueFromText(property, *text);
            } catch (const EPropertyError&) {
                // A string default may be declared without quotes: "Tahoma" for 'Tahoma'.
                if (property.metaType().id() != QMetaType::QString) throw;
                def = *text;
            }
            result = PropertyValueToText(property, def);
        } catch (const std::exception&) {
            // A default that fails to parse or print is cached as none, so IsDefault gives false
            // and the property is written.
            result.reset();
        }
    }
    std::lock_guard<std::recursive_mutex> lock(cacheMutex_);
    c.normalisedDefaults.insert(key, result);
    return result;
}

bool PropertyRegistry::IsDefault(const QObject* object, const QMetaProperty& property) const {
    const std::optional<QString> def = NormalisedDefault(object->metaObject(), property);
    if (!def) return false;
    try {
        // A value that cannot be turned into text counts as not default.
        return PropertyValueToText(property, property.read(object)) == *def;
    } catch (const std::exception&) {
        return false;
    }
}

bool PropertyRegistry::IsStored(const QObject* object, const QMetaProperty& property) const {
    if (!property.isStored() || !property.isReadable()) return false;
    // A "stored:<Name>" class info names a method with no arguments returning bool, which decides
    // per object.
    const QString storedMethod =
        ClassInfo(object->metaObject(), QStringLiteral("stored:") + QString::fromLatin1(property.name()));
    if (!storedMethod.isEmpty()) {
        bool stored = true;
        const int idx = object->metaObject()->indexOfMethod((storedMethod + QStringLiteral("()")).toLatin1());
        // A named method that is not found leaves the property stored.
        if (idx >= 0) {
            object->metaObject()->method(idx).invoke(const_cast<QObject*>(object), Qt::DirectConnection,
                                                     Q_RETURN_ARG(bool, stored));
            if (!stored) return false;
        }
    }
    return true;
}

bool PropertyRegistry::ShouldWrite(const QObject* object, const QMetaProperty& property) const {
    if (!IsStored(object, property)) return false;
    // Object-valued properties are checked before isWritable, so a read-only sub-object is written
    // when it is non-null and is a collection with items, or when any published property of it
    // would be written (recursively).
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        QObject* sub = property.read(object).value<QObject*>();
        if (!sub) return false;
        if (auto* coll = qobject_cast<TCollection*>(sub)) return coll->Count() > 0;
        for (const QMetaProperty& p : Published(sub->metaObject()))
            if (ShouldWrite(sub, p)) return true;
        return false;
    }
    if (!property.isWritable()) return false;
    // Without a declared default, a property of any other type is always written.
    if (!DefaultText(object->metaObject(), QString::fromLatin1(property.name()))) {
        // Without a declared default, empty texts, lists and data are not written (as the
        // framework stores strings only when they are not empty).
        const QVariant v = property.read(object);
        switch (property.metaType().id()) {
            case QMetaType::QString: return !v.toString().isEmpty();
            case QMetaType::QStringList: return !v.toStringList().isEmpty();
            case QMetaType::QByteArray: return !v.toByteArray().isEmpty();
            default: return true;
        }
    }
    // With a declared default, a property is written only when its current text differs from the
    // normalised default.
    return !IsDefault(object, property);
}

// Lists the properties of a freshly made object whose value differs from their declared default.
// Those of sub-objects come as dotted paths, as "Font.Size"; collections are skipped.
QStringList CheckDeclaredDefaults(const QObject* fresh) {
    QStringList bad;
    const PropertyRegistry& reg = PropertyRegistry::Instance();
    for (const QMetaProperty& p : reg.Published(fresh->metaObject())) {
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            if (QObject* sub = p.read(fresh).value<QObject*>()) {
                if (qobject_cast<TCollection*>(sub)) continue;
                for (const QString& s : CheckDeclaredDefaults(sub)) bad << QString::fromLatin1(p.name()) + QLatin1Char('.') + s;
            }
            continue;
        }
        if (reg.DefaultText(fresh->metaObject(), QString::fromLatin1(p.name())) && !reg.IsDefault(fresh, p))
            bad << QString::fromLatin1(p.name());
    }
    return bad;
}
