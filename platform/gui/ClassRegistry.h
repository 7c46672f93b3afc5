// The class registry (components created by class name) and the property registry (the one
// place that says which properties of a class are published, their declared defaults, and the
// reader hooks for old property names).
//
// Published properties are the Q_PROPERTYs declared by our own classes (every class in the
// meta-object chain below the Qt classes), except those marked DESIGNABLE false (a subclass that
// redeclares a base's property DESIGNABLE false withdraws it from its own list). A property's
// declared default stands beside it as Q_CLASSINFO("default:<Name>", "<value text>") in the
// same value syntax as window definitions; it may also be registered in code with SetDefault.
// A property without a declared default is always written (like the framework's ordinal
// properties without a default). STORED false suppresses it always; a condition is named as
// Q_CLASSINFO("stored:<Name>", "<method>") where <method> is a Q_INVOKABLE bool() const.
// Sub-objects are properties whose type is a pointer to a QObject (TFont*, TGDIPFill*, ...):
// their own published properties are streamed with a dotted prefix ("Font.Color").
// Sets are Q_FLAG types: "[fsBold, fsItalic]". Enumerations (Q_ENUM/Q_ENUM_NS) stream by name.
#pragma once

#include "platform/gui/Classes.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class QWidget;
struct KdfValue;

using ComponentFactory = std::function<IComponent*(IComponent* owner, QWidget* parent)>;

class ClassRegistry {
public:
    static ClassRegistry& Instance();
    // Registers a component class under a name (case-insensitive when looked up).
    void Register(const QString& name, const QMetaObject* meta, ComponentFactory factory);
    // T has a constructor T(IComponent* owner, QWidget* parent) (controls) or T(IComponent* owner)
    // (non-visual components).
    template <class T>
    void Register(const QString& name = QString()) {
        ComponentFactory f;
        if constexpr (std::is_constructible_v<T, IComponent*, QWidget*>) {
            f = [](IComponent* owner, QWidget* parent) -> IComponent* { return new T(owner, parent); };
        } else {
            f = [](IComponent* owner, QWidget*) -> IComponent* { return new T(owner); };
        }
        Register(name.isEmpty() ? ShortClassName(&T::staticMetaObject) : name, &T::staticMetaObject,
                 std::move(f));
    }
    bool IsRegistered(const QString& name) const;
    // Creates an instance; throws EComponentError for an unknown class.
    IComponent* Create(const QString& name, IComponent* owner, QWidget* parent) const;
    const QMetaObject* MetaObject(const QString& name) const;
    // The registered name of a class, or its short class name (no namespace) when unregistered.
    QString NameOf(const QMetaObject* meta) const;
    QStringList Names() const;
    static QString ShortClassName(const QMetaObject* meta);

private:
    struct Entry {
        QString name;
        const QMetaObject* meta;
        ComponentFactory factory;
    };
    const Entry* FindEntry(const QString& name) const;
    std::vector<Entry> entries_;
    QHash<QString, size_t> byName_;  // case-folded name -> index into entries_
};

// Registers T at static-initialisation time: `static RegisterComponentClass<TPkPanel> reg;` in the
// class's .cpp. (In a static library the object file must be linked in: call
// ClassRegistry::Instance().Register<T>() from a kit's Register...() function instead when in
// doubt.)
template <class T>
struct RegisterComponentClass {
    explicit RegisterComponentClass(const QString& name = QString()) {
        ClassRegistry::Instance().template Register<T>(name);
    }
};

// Reader hook for an old property name: consumes the value (drop or convert). The reader calls
// it with the object being read and the value as written.
using OldPropertyReader = std::function<void(QObject* target, const KdfValue& value)>;

class PropertyRegistry {
public:
    static PropertyRegistry& Instance();

    // Published properties of a class, in declaration order (base classes first). Computed once
    // per class and kept: the reference stays valid for the program's run.
    const std::vector<QMetaProperty>& Published(const QMetaObject* meta) const;
    // A published property by name (case-insensitive), or an invalid QMetaProperty.
    QMetaProperty Find(const QMetaObject* meta, const QString& name) const;
    QMetaProperty Find(const QMetaObject* meta, QStringView name) const;
    // The declared default of a property as text, searching the class and its bases.
    std::optional<QString> DefaultText(const QMetaObject* meta, const QString& property) const;
    void SetDefault(const QMetaObject* meta, const QString& property, const QString& valueText);

    // Old property names: a class (and its subclasses) consumes them through the hook.
    void AddOldPropertyReader(const QMetaObject* meta, const QString& oldName, OldPropertyReader r);
    const OldPropertyReader* FindOldPropertyReader(const QMetaObject* meta, const QString& name) const;

    // Whether the current value of a published property equals its declared default.
    bool IsDefault(const QObject* object, const QMetaProperty& property) const;
    // Whether a property is stored at all: STORED and its "stored:" condition (defaults aside).
    bool IsStored(const QObject* object, const QMetaProperty& property) const;
    // Whether a property is to be written: published, STORED, and not equal to its declared
    // default (sub-objects: when any of their own properties is to be written).
    bool ShouldWrite(const QObject* object, const QMetaProperty& property) const;

private:
    // What is computed once per class: its published properties, by case-folded name too, and
    // the declared defaults looked up so far (by case-folded property name).
    struct ClassCache {
        std::vector<QMetaProperty> published;
        QHash<QString, int> byName;
        QHash<QString, std::optional<QString>> defaults;
        QHash<QString, std::optional<QString>> normalisedDefaults;
    };
    ClassCache& CacheOf(const QMetaObject* meta) const;
    std::unique_ptr<ClassCache> BuildCache(const QMetaObject* meta) const;
    std::optional<QString> ComputeDefaultText(const QMetaObject* meta, const QString& property) const;
    // The default as the value text of the property's current type (for comparisons), or none.
    std::optional<QString> NormalisedDefault(const QMetaObject* meta, const QMetaProperty& property) const;

    mutable std::recursive_mutex cacheMutex_;
    mutable std::unordered_map<const QMetaObject*, std::unique_ptr<ClassCache>> cache_;

    struct DefaultEntry {
        const QMetaObject* meta;
        QString property;
        QString text;
    };
    struct ReaderEntry {
        const QMetaObject* meta;
        QString name;
        OldPropertyReader reader;
    };
    std::vector<DefaultEntry> defaults_;
    std::vector<ReaderEntry> readers_;
};

class EPropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Property access by dotted path and value text, in the window-definition value syntax. Used by
// the definition reader/writer and by other property text files (the instrument kit's).
// GetPropertyText("Font.Style") -> "[fsBold]". Throws EPropertyError for an unknown path or a
// value that does not fit the property's type.
QString GetPropertyText(const QObject* object, const QString& path);
void SetPropertyText(QObject* object, const QString& path, const QString& valueText);
// Sets a binary property from a file under the resource root and remembers the reference, so
// that WriteComponent writes 'file "path"' back (as after reading it from a definition). An
// empty resourceRoot means ResourceRoot().
void SetPropertyFileRef(QObject* object, const QString& path, const QString& relativePath,
                        const QString& resourceRoot = QString());
// The value text of a QVariant of the property's type (as a window definition writes it).
QString PropertyValueToText(const QMetaProperty& property, const QVariant& value);
// Converts value text to a QVariant of the property's type; throws EPropertyError.
QVariant PropertyValueFromText(const QMetaProperty& property, const QString& valueText);

// Checks the declared defaults of a class against a freshly constructed instance: returns the
// names of the properties whose declared default differs from the constructed value ("" when
// all agree). Kit tests call it so that declared defaults cannot drift from constructors.
QStringList CheckDeclaredDefaults(const QObject* freshInstance);
