// Window definitions: the text resources (one file per window, resources/forms/<Window>.kdf)
// that define a window's components and their published properties.
//
//   object fmMain: TfmMain
//     Left = 0
//     Caption = 'Main'
//     Font.Color = clRed
//     Font.Style = [fsBold, fsItalic]
//     OnShow = FormShow
//     object pkpTop: TPkPanel
//       Align = alTop
//       Picture.Data = file "pictures/top.png"
//       Items = <
//         item
//           Caption = 'one'
//         end>
//     end
//   end
//
// Values: integers (12, -3, $FF), floats (1.5), strings ('it''s' with #13 char codes joined by
// +), identifiers (True, False, clRed, alTop, handler names), sets [a, b], string lists
// ('a' 'b'), binary {89504E47...}, file references file "path" (bytes of a file under the
// resource root), collections < item ... end ... >. Comments run from // to the end of a line.
// Names of properties, classes, enumerations and components ignore letter case.
#pragma once

#include "platform/gui/Classes.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QVariant>
#include <type_traits>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QWidget;

class EWindowDefinitionError : public std::runtime_error {
public:
    EWindowDefinitionError(const QString& file, int line, const QString& message);
    const QString& File() const { return file_; }
    int Line() const { return line_; }
    const QString& Message() const { return message_; }

private:
    QString file_;
    int line_;
    QString message_;
};

struct KdfProperty;

struct KdfValue {
    enum Kind { Ident, String, Integer, Float, Set, StringList, Binary, FileRef, Collection };
    Kind kind = Ident;
    // Ident, String, FileRef (the path). An identifier's text (and a set's items) views the
    // definition's text that the root KdfObject keeps: copy it (QString(data, size)) to keep it
    // beyond the definition. Reader hooks are given values whose texts are their own.
    QString text;
    qint64 integer = 0;    // Integer
    double number = 0;     // Float
    QStringList items;     // Set (identifiers), StringList
    QByteArray bytes;      // Binary
    std::vector<std::vector<KdfProperty>> collection;  // Collection: each item's properties
    std::vector<int> itemLines;                        // Collection: line of each item
    int line = 0;
    // The value as text in definition syntax (for SetPropertyText and messages).
    QString ToText() const;
    // Convenience for reader hooks.
    bool IsIdent(const QString& name) const;
    qint64 ToInt() const;  // Integer, or an Ident True/False as 1/0; throws otherwise
    bool ToBool() const;
};

struct KdfProperty {
    QString name;  // may be dotted: Font.Color; views the definition's text (only looked up)
    KdfValue value;
    int line = 0;
};

struct KdfObject {
    QString name;       // a copy of its own
    QString className;  // views the definition's text
    int line = 0;
    std::vector<KdfProperty> properties;
    std::vector<KdfObject> children;
    // The root's: the definition's text, which names and identifiers view. A nested object
    // stays valid while its root lives.
    QString source;
};

// Parses the text (syntax only). Throws EWindowDefinitionError naming file and line.
KdfObject ParseWindowDefinition(const QString& text, const QString& fileName);

// The folder that holds forms/ and pictures/. Default: $KOVA_RESOURCES, else "resources" beside
// the executable, else the source tree's resources folder.
QString ResourceRoot();
void SetResourceRoot(const QString& path);

// Reads a definition into an existing root component (a form): sets the root's properties,
// creates each nested object by class name (owner = root, parent = the enclosing control),
// binds event handlers by name (the root form's handler table, then its Q_INVOKABLE methods
// taking the event's arguments), fills bound fields, and finally calls Loaded() on every
// component read. Any error throws EWindowDefinitionError with the file and the line.
void ReadComponent(IComponent* root, const KdfObject& definition, const QString& fileName,
                   const QString& resourceRoot = ResourceRoot());
void ReadComponentFromText(IComponent* root, const QString& text, const QString& fileName,
                           const QString& resourceRoot = ResourceRoot());
// path: absolute, or relative to <resourceRoot>/forms.
void ReadComponentFromFile(IComponent* root, const QString& path,
                           const QString& resourceRoot = ResourceRoot());

// Reads a definition whose root is created by class name (no owner, no parent).
IComponent* CreateComponentFromText(const QString& text, const QString& fileName,
                                    const QString& resourceRoot = ResourceRoot());

// An object that streams lists of its own beside its published properties (the framework's
// defined properties): WriteComponent writes its lines after the published ones; reading them
// back goes through the property registry's old-property readers of the same names.
class IKdfDefinedProperties {
public:
    virtual ~IKdfDefinedProperties() = default;
    // Lines in definition syntax, each starting with indent.
    virtual QStringList WriteDefinedProperties(const QString& indent) const = 0;
};

struct KdfWriteOptions {
    // Where binary data (QByteArray properties) goes: when a value was read from a file
    // reference and is unchanged, the reference is written back; otherwise inline hex.
    bool keepFileReferences = true;
};

// Writes a component (and the components it owns, nested by parent control) in definition
// syntax. Only properties that differ from their declared defaults are written.
QString WriteComponent(const IComponent* root, const KdfWriteOptions& options = {});
// Writes the properties of a non-component object (for the instrument kit's property file):
// one "path = value" line per written property.
QStringList WriteProperties(const QObject* object, const QString& prefix = QString());

// Event binding support. Event properties are TEvent<...> types; each is registered once so that
// the reader recognises it and can bind a Q_INVOKABLE method of the root taking the event's
// arguments (by value) when the form's handler table has no entry of that name. TNotifyEvent,
// TMouseEvent and TMouseMoveEvent are registered already; other event types register with
// RegisterEventType<Args...>() (reference arguments: handler table only).
using EventFromMethod = std::function<QVariant(QObject* target, const QString& handlerName,
                                               int methodIndex)>;
void RegisterEventType(int metaTypeId, EventFromMethod adapter);
bool IsEventType(int metaTypeId);
template <class... Args>
void RegisterEventType() {
    constexpr bool byValue = (!std::is_reference_v<Args> && ...);
    RegisterEventType(QMetaType::fromType<TEvent<Args...>>().id(),
                      [](QObject* target, const QString& name, int methodIndex) -> QVariant {
                          if constexpr (!byValue) {
                              return {};
                          } else {
                              QMetaMethod m = target->metaObject()->method(methodIndex);
                              if (m.parameterCount() != int(sizeof...(Args))) return {};
                              int i = 0;
                              const bool same = ((m.parameterMetaType(i++) == QMetaType::fromType<Args>()) && ...);
                              if (!same) return {};
                              return QVariant::fromValue(TEvent<Args...>(
                                  [target, m](Args... a) {
                                      m.invoke(target, Qt::DirectConnection,
                                               QGenericArgument(QMetaType::fromType<Args>().name(), &a)...);
                                  },
                                  name));
                          }
                      });
}
