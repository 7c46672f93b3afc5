#include "kits/instruments/base/IkPropertyFile.h"

#include "kits/instruments/base/IkSupport.h"
#include "kits/instruments/base/IkUtils.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Graphics.h"

#include <QFile>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaProperty>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kMaxText = 255;

bool IsSubObject(const QMetaProperty& p) { return (p.metaType().flags() & QMetaType::PointerToQObject) != 0; }
bool IsColor(const QMetaProperty& p) { return p.metaType() == QMetaType::fromType<TColor>(); }

enum class Kind { Ordinal, Float, String, Object, Other };

Kind KindOf(const QMetaProperty& p) {
    if (IsSubObject(p)) return Kind::Object;
    if (IsColor(p) || p.isEnumType()) return Kind::Ordinal;
    if (IsIntegerMetaType(p.metaType().id())) return Kind::Ordinal;
    switch (p.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::QChar: return Kind::Ordinal;
        case QMetaType::Double:
        case QMetaType::Float: return Kind::Float;
        case QMetaType::QString: return Kind::String;
        default: return Kind::Other;  // 64-bit integers, lists, data, events
    }
}

QMetaEnum EnumOf(const QMetaProperty& p) { return p.isEnumType() ? p.enumerator() : QMetaEnum(); }

// The raw integer of an enumeration or set value.
qint64 EnumRaw(const QVariant& v) {
    qint64 raw = 0;
    const qsizetype size = v.metaType().sizeOf();
    if (size > 0 && size <= qsizetype(sizeof raw)) std::memcpy(&raw, v.constData(), size_t(size));
    if (size == 4) raw = qint64(qint32(raw));
    return raw;
}

QVariant EnumVariant(const QMetaProperty& p, qint64 raw) {
    QVariant v(p.metaType());
    const qsizetype size = p.metaType().sizeOf();
    if (size > 0 && size <= qsizetype(sizeof raw)) std::memcpy(v.data(), &raw, size_t(size));
    return v;
}

// The ordinal value as the file holds it.
qint64 OrdinalOf(const QMetaProperty& p, const QVariant& v) {
    if (IsColor(p)) return qint64(qint32(uint32_t(v.value<TColor>())));
    if (p.isEnumType()) {
        const qint64 raw = EnumRaw(v);
        if (p.isFlagType()) return raw;
        const QMetaEnum e = EnumOf(p);
        for (int i = 0; i < e.keyCount(); ++i)
            if (e.value(i) == raw) return i;
        return raw;
    }
    switch (p.metaType().id()) {
        case QMetaType::Bool: return v.toBool() ? 1 : 0;
        case QMetaType::QChar: return v.value<QChar>().unicode();
        default: return v.toLongLong();
    }
}

[[noreturn]] void RangeError(const QMetaProperty& p, const QString& text) {
    throw EIkConvertError(QStringLiteral("'%1' is out of range for %2").arg(TextForError(text), QString::fromLatin1(p.name())));
}

// The value of an ordinal property for a file's integer text; out-of-range values are refused.
QVariant OrdinalValue(const QMetaProperty& p, const QString& text) {
    const qint64 n = StrToInt(text);
    if (IsColor(p)) return QVariant::fromValue(TColorOf(uint32_t(qint32(n))));
    if (p.isEnumType()) {
        const QMetaEnum e = EnumOf(p);
        if (p.isFlagType()) {
            qint64 all = 0;
            for (int i = 0; i < e.keyCount(); ++i) all |= e.value(i);
            if (n < 0 || (n & ~all) != 0) RangeError(p, text);
            return EnumVariant(p, n);
        }
        if (n < 0 || n >= e.keyCount()) RangeError(p, text);
        return EnumVariant(p, e.value(int(n)));
    }
    switch (p.metaType().id()) {
        case QMetaType::Bool:
            if (n != 0 && n != 1) RangeError(p, text);
            return QVariant(n == 1);
        case QMetaType::QChar:
            if (n < 0 || n > 0xFFFF) RangeError(p, text);
            return QVariant::fromValue(QChar(char16_t(n)));
        case QMetaType::UInt:
        case QMetaType::ULong:
            if (n < 0) RangeError(p, text);
            break;
        case QMetaType::Short:
            if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max()) RangeError(p, text);
            break;
        case QMetaType::UShort:
            if (n < 0 || n > 0xFFFF) RangeError(p, text);
            break;
        case QMetaType::Char:
        case QMetaType::SChar:
            if (n < -128 || n > 127) RangeError(p, text);
            break;
        case QMetaType::UChar:
            if (n < 0 || n > 255) RangeError(p, text);
            break;
        default: break;
    }
    QVariant v(n);
    v.convert(p.metaType());
    return v;
}

void WriteProperty(QObject* target, const QMetaProperty& p, const QVariant& v, const QString& text) {
    if (!p.write(target, v))
        throw EIkConvertError(QStringLiteral("'%1' cannot be set to %2").arg(TextForError(text), QString::fromLatin1(p.name())));
}

}  // namespace

QString TextForError(QStringView text) {
    constexpr qsizetype kShown = 64;
    if (text.size() <= kShown) return text.toString();
    qsizetype n = kShown;
    if (text[n - 1].isHighSurrogate()) --n;
    return text.first(n).toString() + QStringLiteral("...");
}

bool IsIntegerMetaType(int id, bool wide) {
    switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong: return true;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return wide;
        default: return false;
    }
}

QChar SystemDecimalSeparator() {
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QChar('.') : dp.at(0);
}

QString FloatToStr(double value, QChar decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(value, 'g', 15);
    const int e = int(s.indexOf(QChar('e')));
    if (e >= 0) {
        QString mant = s.left(e), exp = s.mid(e + 1);
        const bool negative = exp.startsWith(QChar('-'));
        if (exp.startsWith(QChar('+')) || negative) exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(QChar('0'))) exp.remove(0, 1);
        s = mant + QStringLiteral("E") + (negative ? QStringLiteral("-") : QString()) + exp;
    }
    if (decimalSeparator != QChar('.')) s.replace(QChar('.'), decimalSeparator);
    return s;
}

double StrToFloat(const QString& text, QChar decimalSeparator) {
    QString t = text.trimmed();
    bool ok = false;
    double v = 0;
    if (decimalSeparator == QChar('.') || !t.contains(QChar('.'))) {
        if (decimalSeparator != QChar('.')) t.replace(decimalSeparator, QChar('.'));
        if (!t.isEmpty() && !t.contains(QChar(',')) && !t.contains(QChar(' '))) v = t.toDouble(&ok);
    }
    if (!ok) throw EIkConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(TextForError(text)));
    return v;
}

int StrToInt(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QChar('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QStringLiteral("-$")))
        v = -t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && !t.contains(QChar(' ')))
        v = t.toLongLong(&ok, 10);
    // Hexadecimal texts cover the unsigned 32-bit range (colours), decimal the signed one.
    if (ok && t.contains(QChar('$')) && v >= 0 && v <= 0xFFFFFFFFLL) v = qint32(uint32_t(v));
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIkConvertError(QStringLiteral("'%1' is not a valid integer value").arg(TextForError(text)));
    return int(v);
}

QString EscapePropertyText(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        if (c == QChar('#'))
            out += QStringLiteral("#35");
        else if (c == QChar('\r'))
            out += QStringLiteral("#13");
        else if (c == QChar('\n'))
            out += QStringLiteral("#10");
        else if (c == QChar(0))
            out += QChar(' ');  // a NUL byte would make the file unreadable: written as a blank
        else
            out += c;
    }
    return out;
}

QString UnescapePropertyText(const QString& text) {
    qsizetype hash = text.indexOf(QChar('#'));
    if (hash < 0) return text;  // nothing to undo: the same text, not a copy
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;  // the text from here up to the next escape is taken as it stands
    for (; hash >= 0; hash = text.indexOf(QChar('#'), hash + 1)) {
        if (hash + 2 >= text.size()) break;
        const QStringView code = QStringView(text).sliced(hash + 1, 2);
        const QChar c = code == u"13" ? QChar('\r') : code == u"10" ? QChar('\n') : code == u"35" ? QChar('#') : QChar();
        if (c.isNull()) continue;
        out.append(QStringView(text).sliced(from, hash - from));
        out.append(c);
        from = hash + 3;
        hash += 2;
    }
    out.append(QStringView(text).sliced(from));
    return out;
}

void WritePropertiesToList(const QObject* instance, const QString& prefix, QStringList& lines, bool onlyNonDefault,
                           const QStringList& exclusions, QChar decimalSeparator) {
    if (!instance) return;
    const PropertyRegistry& reg = PropertyRegistry::Instance();
    for (const QMetaProperty& p : reg.Published(instance->metaObject())) {
        // A held object is written through its own properties: its holder needs no setter (the
        // kit's fonts are read-only properties).
        if (!reg.IsStored(instance, p) || (!p.isWritable() && !IsSubObject(p))) continue;
        const QString propName = QString::fromLatin1(p.name());
        QString fullName = prefix.trimmed().isEmpty() ? propName : prefix + QChar('.') + propName;
        fullName.truncate(kMaxText);
        if (exclusions.contains(fullName, Qt::CaseInsensitive)) continue;
        const QVariant v = p.read(instance);
        QString text;
        switch (KindOf(p)) {
            case Kind::Ordinal:
                if (onlyNonDefault && reg.IsDefault(instance, p)) continue;
                text = QString::number(OrdinalOf(p, v));
                break;
            case Kind::Float: text = FloatToStr(v.toDouble(), decimalSeparator); break;
            case Kind::String: text = EscapePropertyText(v.toString().left(kMaxText)); break;
            case Kind::Object:
                if (auto* held = qobject_cast<TPersistent*>(v.value<QObject*>()))
                    WritePropertiesToList(held, fullName, lines, onlyNonDefault, exclusions, decimalSeparator);
                continue;
            case Kind::Other: continue;
        }
        lines.append(fullName + QStringLiteral(" = ") + text);
    }
}

void SplitAt(const QString& text, const QString& separator, QString& left, QString& right) {
    const qsizetype i = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (i < 0) {
        left.clear();
        right.clear();
        return;
    }
    left = text.left(i).trimmed();
    right = text.mid(i + 1).trimmed();
}

void StripPrefix(const QString& prefix, QString& name, QString& head) {
    head.clear();
    if (prefix.isEmpty()) return;
    const qsizetype dot = name.indexOf(QChar('.'));
    if (dot < 0) return;
    const QString part = name.left(dot);
    if (part.compare(prefix, Qt::CaseInsensitive) != 0) return;
    head = part;
    name = name.mid(dot + 1);
}

QStringView LineName(const QString& line, qsizetype& equals) {
    equals = line.indexOf(QChar('='));
    return equals < 0 ? QStringView() : QStringView(line).first(equals).trimmed();
}

namespace {
// Where the value of a line begins and ends, without the blanks around it.
std::pair<qsizetype, qsizetype> ValueRange(const QString& line, qsizetype equals) {
    const QStringView rest = QStringView(line).sliced(equals + 1);
    const QStringView value = rest.trimmed();
    const qsizetype begin = value.isEmpty() ? line.size() : equals + 1 + (value.data() - rest.data());
    return {begin, begin + value.size()};
}
}  // namespace

QString LineValue(const QString& line, qsizetype equals) {
    const auto [begin, end] = ValueRange(line, equals);
    return line.sliced(begin, end - begin);
}

TIkPropertyReadResult ReadPropertiesFromList(QObject* instance, const QString& prefix, QStringList& lines,
                                             QChar decimalSeparator) {
    TIkPropertyReadResult result;
    while (!lines.isEmpty()) {
        QString& line = lines.first();
        qsizetype equals = -1;
        QString name = LineName(line, equals).toString(), head;
        if (equals < 0) {  // a blank line too
            lines.removeFirst();
            ++result.Skipped;
            continue;
        }
        StripPrefix(prefix, name, head);
        if (head.compare(prefix, Qt::CaseInsensitive) != 0) break;
        // The value of a line that no other list shares is the line's own text with the name
        // dropped from its front (nothing is copied: a long text is not held twice); a line that
        // fails to convert is put back as it was.
        const auto [begin, end] = ValueRange(line, equals);
        const bool own = line.isDetached();
        const QString before = own ? line.first(begin) : QString(), after = own ? line.sliced(end) : QString();
        QString value = own ? std::move(line) : line.sliced(begin, end - begin);
        if (own) {
            value.truncate(end);
            value.remove(0, begin);
        }
        bool applied = false;
        try {
            applied = ApplyPropertyValue(instance, name, value, decimalSeparator);
        } catch (...) {
            if (own) line = before + value + after;
            throw;
        }
        if (applied)
            ++result.Applied;
        else
            ++result.Unknown;
        lines.removeFirst();
    }
    return result;
}

bool ApplyPropertyValue(QObject* instance, const QString& name, const QString& value, QChar decimalSeparator,
                        bool unescape) {
    if (!instance) return false;
    const qsizetype dot = name.indexOf(QChar('.'));
    if (dot >= 0) {
        QObject* held = GetObjectProperty(instance, name.left(dot).trimmed());
        return held && ApplyPropertyValue(held, name.mid(dot + 1).trimmed(), value, decimalSeparator, unescape);
    }
    // A component keeps its name: a loaded name could clash with another one of its owner.
    if (AsComponent(instance) && name.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) return false;
    const QMetaProperty p = PropertyRegistry::Instance().Find(instance->metaObject(), name);
    if (!p.isValid() || !p.isWritable()) return false;
    switch (KindOf(p)) {
        case Kind::Ordinal: {
            const QVariant v = OrdinalValue(p, value);
            // A control's size: no window (and no picture of it) is made bigger than a window can be.
            if (instance->isWidgetType() && (qstrcmp(p.name(), "Width") == 0 || qstrcmp(p.name(), "Height") == 0) &&
                StrToInt(value) > IkMaxControlSize)
                RangeError(p, value);
            WriteProperty(instance, p, v, value);
            return true;
        }
        case Kind::Float: {
            // Either separator is read: the first one of the other kind becomes the system's.
            QString t = value;
            qsizetype k = -1;
            if (decimalSeparator == QChar('.') && (k = t.indexOf(QChar(','))) >= 0)
                t[k] = QChar('.');
            else if (decimalSeparator == QChar(',') && (k = t.indexOf(QChar('.'))) >= 0)
                t[k] = QChar(',');
            QVariant v(StrToFloat(t, decimalSeparator));
            v.convert(p.metaType());
            WriteProperty(instance, p, v, value);
            return true;
        }
        case Kind::String:
            WriteProperty(instance, p, unescape ? UnescapePropertyText(value) : value, value);
            return true;
        case Kind::Object:
        case Kind::Other: return false;
    }
    return false;
}

bool ExtractValue(const QString& name, QString& value, QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype equals = -1;
        if (LineName(lines[i], equals).compare(name, Qt::CaseInsensitive) == 0 && equals >= 0) {
            value = LineValue(lines[i], equals);
            lines.removeAt(i);
            return true;
        }
    }
    value.clear();
    return false;
}

QObject* GetObjectProperty(const QObject* instance, const QString& propertyName) {
    if (!instance) return nullptr;
    const QMetaProperty p = PropertyRegistry::Instance().Find(instance->metaObject(), propertyName);
    if (!p.isValid() || !IsSubObject(p)) return nullptr;
    return p.read(instance).value<QObject*>();
}

void SaveLinesToFile(const QString& fileName, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    text.replace(QChar(0), QChar(' '));
    const std::string bytes = kova::platform::EncodeAnsi(text.toStdString());
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw EIkError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

namespace {

bool IsAscii(const char* bytes, qsizetype size) {
    // A word at a time: the bytes' high bits ORed together.
    qsizetype i = 0;
    uint64_t high = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        high |= word;
    }
    for (; i < size; ++i) high |= uint64_t(static_cast<unsigned char>(bytes[i]));
    return (high & 0x8080808080808080ULL) == 0;
}

// The text of 8-bit bytes that end on a character boundary.
QString Decoded(const char* bytes, qsizetype size) {
    if (IsAscii(bytes, size)) return QString::fromLatin1(bytes, size);
    const std::string utf8 = kova::platform::DecodeAnsi(std::string_view(bytes, size_t(size)));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Appends their text. Text that starts empty takes just the room it needs.
void AppendDecoded(QString& out, const char* bytes, qsizetype size) {
    if (size <= 0) return;
    if (out.isEmpty())
        out = Decoded(bytes, size);
    else if (IsAscii(bytes, size))
        out.append(QLatin1StringView(bytes, size));
    else
        out.append(Decoded(bytes, size));
}

// The longest start of bytes that ends on a character boundary (a two-byte character's lead byte
// at the end waits for the next piece).
qsizetype WholeCharacters(const char* bytes, qsizetype size) {
    if (IsAscii(bytes, size)) return size;
    qsizetype i = 0;
    while (i < size) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype width = b >= 0x81 && b <= 0xFE ? 2 : 1;
        if (i + width > size) break;
        i += width;
    }
    return i;
}

// The first CR or LF in bytes, or size.
qsizetype LineEnd(const char* bytes, qsizetype size) {
    const void* cr = std::memchr(bytes, '\r', size_t(size));
    const qsizetype limit = cr ? static_cast<const char*>(cr) - bytes : size;
    const void* lf = std::memchr(bytes, '\n', size_t(limit));
    return lf ? static_cast<const char*>(lf) - bytes : limit;
}

}  // namespace

qint64 ReadNextPiece(QIODevice& file, QByteArray& buffer, qsizetype& pos, qsizetype size) {
    if (pos > 0) {
        buffer.remove(0, pos);
        pos = 0;
    }
    const qsizetype had = buffer.size();
    buffer.resize(had + size);
    const qint64 got = file.read(buffer.data() + had, size);
    buffer.resize(had + std::max<qint64>(got, 0));
    return got;
}

void ReadLinesFromFile(const QString& fileName, const TIkLineSink& onLine, const TIkLineCheck& check, char required,
                       const char* missing) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    // Read in pieces and taken apart line by line: a line is judged as soon as it has ended, and
    // the file is read no further than the line that refuses it. A line that goes on over many
    // pieces is decoded piece by piece, so that only its text is kept (no second copy of its
    // bytes); a line that has yet to show the character every line needs is kept as its bytes
    // (one byte each) and refused undecoded when it ends without it.
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray buffer;
    qsizetype pos = 0;  // start of the line's bytes not yet decoded
    qsizetype searched = 0;  // bytes after pos already known to hold no line end and no NUL
    bool end = false;
    bool headJudged = false;
    qsizetype index = 0;
    QString line;  // the text of the line decoded so far
    qsizetype lineBytes = 0;  // its bytes decoded so far
    bool waiting = required != 0;  // the line has not shown the required character yet
    for (;;) {
        const char* data = buffer.constData() + pos;
        const qsizetype unread = buffer.size() - pos;
        const qsizetype stop = searched + LineEnd(data + searched, unread - searched);
        if (std::memchr(data + searched, 0, size_t(stop - searched)))
            throw EIkError(QStringLiteral("NUL Byte in Line %1").arg(index + 1));
        if (waiting && std::memchr(data + searched, required, size_t(stop - searched))) waiting = false;
        searched = stop;
        // A CR at the end of what has been read may be followed by an LF in the next piece.
        const bool ended = stop < unread && (data[stop] == '\n' || stop + 1 < unread || end);
        if (ended || (end && (unread > 0 || lineBytes > 0))) {
            if (waiting) throw EIkError(QString::fromLatin1(missing));
            AppendDecoded(line, data, stop);
            if (check) check(index, line, true);
            onLine(index, line);
            line = QString();
            lineBytes = 0;
            waiting = required != 0;
            qsizetype next = stop;
            if (next < unread && data[next] == '\r') ++next;
            if (next < unread && data[next] == '\n') ++next;
            pos += next;
            searched = 0;
            ++index;
            continue;
        }
        if (end) break;
        if (check && index == 0 && !headJudged && lineBytes + unread >= kIkFirstLineHead) {
            // A first line this long: judged by its beginning before it is read on.
            headJudged = true;
            const qsizetype raw = kIkFirstLineHead - lineBytes;
            check(0, raw > 0 ? line + Decoded(data, WholeCharacters(data, raw)) : line.left(kIkFirstLineHead), false);
        }
        if (!waiting) {
            // The whole characters of the line so far become text; their bytes are dropped.
            const qsizetype whole = WholeCharacters(data, stop);
            AppendDecoded(line, data, whole);
            lineBytes += whole;
            pos += whole;
            searched -= whole;
        }
        // The next piece after the bytes not yet decoded.
        const qint64 got = ReadNextPiece(f, buffer, pos, kPiece);
        if (got < 0) throw EIkError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
        if (got == 0) end = true;
    }
}

QStringList LoadLinesFromFile(const QString& fileName, const TIkLineCheck& check) {
    QStringList lines;
    ReadLinesFromFile(fileName, [&lines](qsizetype, QString& line) { lines.append(std::move(line)); }, check);
    return lines;
}

TIkLineCheck FirstLineTypeCheck(const QString& name, const QString& value, const QString& refusal) {
    return [name, value, refusal](qsizetype index, const QString& line, bool) {
        if (index > 0) return;
        // The beginning of a long first line is refused alike: the type line is short.
        qsizetype equals = -1;
        const QStringView n = LineName(line, equals);
        if (equals < 0 || n.compare(name, Qt::CaseInsensitive) != 0 ||
            QStringView(line).sliced(equals + 1).trimmed().compare(value, Qt::CaseInsensitive) != 0)
            throw EIkError(refusal);
    };
}
