// TPkRegIniFile: named values stored either in an INI file or under a registry-style key, with
// the same read and write operations for both. The registry has no equivalent on this platform;
// a key is kept as an INI file of its own under the user's configuration folder (one section per
// sub-key), so that both backends keep the same semantics and survive restarts.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <memory>

#include "kits/panels/PkIniFile.h"

namespace PkCommon {

enum TPkPathType { ptIniFile, ptRegistry };
enum TPkRegKey {
    hkeyClassesRoot,
    hkeyCurrentUser,
    hkeyLocalMachine,
    hkeyUsers,
    hkeyPerformanceData,
    hkeyCurrentConfig,
    hkeyDynData
};
enum TPkRegAccessKey {
    keyQueryValue,
    keySetValue,
    keyCreateSubKey,
    keyEnumerateSubKeys,
    keyNotify,
    keyCreateLink,
    keyRead,
    keyWrite,
    keyExecute,
    keyAllAccess
};
using TPkRegAccess = uint16_t;  // set of TPkRegAccessKey, bit n = member n
constexpr TPkRegAccess RegAccessBit(TPkRegAccessKey k) { return TPkRegAccess(1u << k); }
enum TPkSpecialFolder { sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments, sfProgramData };

// The access mask a set of access members stands for (the members are OR-ed).
uint32_t RegAccessMask(TPkRegAccess access);
// Directory of a special folder plus a sub-path, created, with a trailing '/'; empty for sfNone.
QString SpecialFolderDir(TPkSpecialFolder folder, const QString& subPath);
// Base folder under which registry-style keys are kept (tests may redirect it).
QString RegistryStoreRoot();
void SetRegistryStoreRoot(const QString& dir);

class TPkRegIniFile : public QObject {
    Q_OBJECT
public:
    explicit TPkRegIniFile(QObject* owner = nullptr);
    ~TPkRegIniFile() override;

    QString Path() const { return FPath; }
    virtual void SetPath(const QString& value);
    TPkPathType PathType() const { return FPathType; }
    virtual void SetPathType(TPkPathType value);
    TPkRegKey RegKey() const { return FRegKey; }
    virtual void SetRegKey(TPkRegKey value);
    TPkRegAccess RegAccess() const { return FRegAccess; }
    virtual void SetRegAccess(TPkRegAccess value);
    TPkSpecialFolder SpecialFolder() const { return FSpecialFolder; }
    virtual void SetSpecialFolder(TPkSpecialFolder value);
    TPkIniFileEncoding FileEncoding() const { return FFileEncoding; }
    virtual void SetFileEncoding(TPkIniFileEncoding value);

    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& name);
    bool ReadBool(const QString& section, const QString& name, bool def);
    void WriteBool(const QString& section, const QString& name, bool value);
    QDate ReadDate(const QString& section, const QString& name, const QDate& def);
    void WriteDate(const QString& section, const QString& name, const QDate& value);
    QDateTime ReadDateTime(const QString& section, const QString& name, const QDateTime& def);
    void WriteDateTime(const QString& section, const QString& name, const QDateTime& value);
    double ReadFloat(const QString& section, const QString& name, double def);
    void WriteFloat(const QString& section, const QString& name, double value);
    int ReadInteger(const QString& section, const QString& name, int def);
    void WriteInteger(const QString& section, const QString& name, int value);
    QString ReadString(const QString& section, const QString& name, const QString& def);
    void WriteString(const QString& section, const QString& name, const QString& value);
    QTime ReadTime(const QString& section, const QString& name, const QTime& def);
    void WriteTime(const QString& section, const QString& name, const QTime& value);
    QByteArray ReadBinaryStream(const QString& section, const QString& name);
    void WriteBinaryStream(const QString& section, const QString& name, const QByteArray& value);
    void ReadSection(const QString& section, QStringList& names);
    void ReadSections(QStringList& sections);
    void ReadSectionValues(const QString& section, QStringList& lines);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& name);

    // The file that currently backs the store (after the path was resolved).
    QString BackingFile();

protected:
    void RefreshStorage();
    void FlushIni();

private:
    void Dirty() { FDirty = true; }

    QString FPath;
    TPkPathType FPathType = ptIniFile;
    TPkRegKey FRegKey = hkeyCurrentUser;
    TPkRegAccess FRegAccess = RegAccessBit(keyAllAccess);
    TPkSpecialFolder FSpecialFolder = sfNone;
    TPkIniFileEncoding FFileEncoding = feDefault;
    bool FDirty = true;
    std::unique_ptr<TPkMemIniFile> FIni;
};

}  // namespace PkCommon
