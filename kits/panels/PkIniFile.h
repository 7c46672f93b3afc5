// An in-memory INI file with explicit flushing: sections and names keep their order, look-up
// ignores case, the file is read once when opened and written only by UpdateFile.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace PkCommon {

enum TPkIniFileEncoding { feDefault, feUTF8, feUnicode };

class TPkMemIniFile {
public:
    TPkMemIniFile(const QString& fileName, TPkIniFileEncoding encoding);

    const QString& FileName() const { return FFileName; }
    void SetEncoding(TPkIniFileEncoding encoding) { FEncoding = encoding; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& name) const;
    QString ReadString(const QString& section, const QString& name, const QString& def) const;
    void WriteString(const QString& section, const QString& name, const QString& value);
    void ReadSection(const QString& section, QStringList& names) const;
    void ReadSections(QStringList& sections) const;
    void ReadSectionValues(const QString& section, QStringList& lines) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);
    // Writes the whole file; throws std::runtime_error when it cannot be written.
    void UpdateFile() const;

private:
    struct Entry {
        QString Name;
        QString Value;
    };
    struct Section {
        QString Name;
        std::vector<Entry> Entries;
    };
    const Section* Find(const QString& section) const;
    Section* Find(const QString& section);
    void Load();

    QString FFileName;
    TPkIniFileEncoding FEncoding;
    std::vector<Section> FSections;
};

}  // namespace PkCommon
