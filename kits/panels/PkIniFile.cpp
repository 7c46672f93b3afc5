/*
 * Keeps an INI file in memory as an ordered list of sections, each holding an ordered list of
 * name/value entries. The constructor loads the file once, and UpdateFile writes the whole file
 * back. Every look-up goes through Find and compares names without regard to case, so the first
 * match wins and later case variants stay hidden. Edits touch only memory. UpdateFile picks the
 * byte encoding from FEncoding as it is at save time, so SetEncoding converts the file on the next
 * save.
 */
#include "kits/panels/PkIniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

#include "platform/core/TextCodec.h"

namespace PkCommon {

TPkMemIniFile::TPkMemIniFile(const QString& fileName, TPkIniFileEncoding encoding)
    : FFileName(fileName), FEncoding(encoding) {
    // Load reads FFileName and FEncoding, so it must run after both are initialised.
    Load();
}

void TPkMemIniFile::Load() {
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) return;  // a missing file is an empty INI
    const QByteArray bytes = file.readAll();
    QString text;
    // A byte order mark overrides the configured encoding and is dropped from the text. Without a
    // mark, feUTF8 reads as UTF-8, while feDefault and feUnicode both go through the platform ANSI
    // decoder.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        text = dec(bytes.mid(2));
    } else if (FEncoding == feUTF8) {
        text = QString::fromUtf8(bytes);
    } else {
        text = QString::fromStdString(kova::platform::DecodeAnsi(bytes.toStdString()));
    }
    Section* current = nullptr;
    // CRLF, LF and CR all split lines. Each line is trimmed, so indentation before a key or a
    // bracket is ignored.
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        // A repeated header in any case reopens the earlier section, so "[Main]" and a later
        // "[main]" merge under the first spelling.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2);
            current = Find(name);
            if (!current) {
                FSections.push_back({name, {}});
                current = &FSections.back();
            }
            continue;
        }
        // Lines before the first header have no section and are dropped.
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        Entry e;
        // A line without '=' becomes a key with an empty value. Otherwise only the name is trimmed
        // and the value keeps everything after the first '=': "a = b=c" gives name "a" and value "
        // b=c".
        if (eq < 0) {
            e.Name = line;
        } else {
            e.Name = line.left(eq).trimmed();
            e.Value = line.mid(eq + 1);
        }
        // Duplicate keys are all kept, but ReadString, WriteString and DeleteKey reach only the
        // first one.
        current->Entries.push_back(e);
    }
}

const TPkMemIniFile::Section* TPkMemIniFile::Find(const QString& section) const {
    for (const Section& s : FSections)
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

TPkMemIniFile::Section* TPkMemIniFile::Find(const QString& section) {
    // The mutable overload reuses the const search and drops const from the result, which points
    // into this object's own FSections.
    return const_cast<Section*>(std::as_const(*this).Find(section));
}

bool TPkMemIniFile::SectionExists(const QString& section) const { return Find(section) != nullptr; }

bool TPkMemIniFile::ValueExists(const QString& section, const QString& name) const {
    const Section* s = Find(section);
    if (!s) return false;
    for (const Entry& e : s->Entries)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A key that is present with an empty value returns the empty string, not def.
QString TPkMemIniFile::ReadString(const QString& section, const QString& name, const QString& def) const {
    const Section* s = Find(section);
    if (s)
        for (const Entry& e : s->Entries)
            if (e.Name.compare(name, Qt::CaseInsensitive) == 0) return e.Value;
    return def;
}

// A missing section is appended with the caller's spelling. An existing key keeps its spelling and
// position and only its value changes; a new key is appended.
void TPkMemIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
    Section* s = Find(section);
    if (!s) {
        FSections.push_back({section, {}});
        s = &FSections.back();
    }
    for (Entry& e : s->Entries)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0) {
            e.Value = value;
            return;
        }
    s->Entries.push_back({name, value});
}

void TPkMemIniFile::ReadSection(const QString& section, QStringList& names) const {
    names.clear();
    if (const Section* s = Find(section))
        for (const Entry& e : s->Entries) names << e.Name;
}

void TPkMemIniFile::ReadSections(QStringList& sections) const {
    sections.clear();
    for (const Section& s : FSections) sections << s.Name;
}

// Entry ("Width", "120") becomes the line "Width=120".
void TPkMemIniFile::ReadSectionValues(const QString& section, QStringList& lines) const {
    lines.clear();
    if (const Section* s = Find(section))
        for (const Entry& e : s->Entries) lines << e.Name + u'=' + e.Value;
}

// Only the first matching section is removed. The loop returns at once because erase invalidates
// the iterator.
void TPkMemIniFile::EraseSection(const QString& section) {
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (it->Name.compare(section, Qt::CaseInsensitive) == 0) {
            FSections.erase(it);
            return;
        }
}

void TPkMemIniFile::DeleteKey(const QString& section, const QString& name) {
    Section* s = Find(section);
    if (!s) return;
    for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
        if (it->Name.compare(name, Qt::CaseInsensitive) == 0) {
            s->Entries.erase(it);
            return;
        }
}

// Each section is written as a header, its entries, then a blank line, all with CRLF endings.
// Comment lines from the loaded file were never stored, so they are lost.
void TPkMemIniFile::UpdateFile() const {
    QString text;
    for (const Section& s : FSections) {
        text += u'[' + s.Name + QStringLiteral("]\r\n");
        for (const Entry& e : s.Entries) text += e.Name + u'=' + e.Value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    // Both Unicode encodings write a byte order mark, so Load recognises them whatever encoding is
    // passed on reopening.
    switch (FEncoding) {
    case feUTF8:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case feUnicode: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        bytes = QByteArray("\xFF\xFE") + QByteArray(enc(text));
        break;
    }
    case feDefault:
        bytes = QByteArray::fromStdString(kova::platform::EncodeAnsi(text.toStdString()));
        break;
    }
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old file in place.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Cannot write settings file " + FFileName.toStdString());
}

}  // namespace PkCommon
