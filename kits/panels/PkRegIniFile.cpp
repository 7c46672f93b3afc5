/*
 * Keeps named values in an INI file, either at a file path or at a registry-style key that is
 * mapped onto an INI file below a store root. Each setter only marks the object dirty. The next
 * read or write calls RefreshStorage, which resolves the path, replaces the in-memory INI object
 * and writes the resolved path back into FPath. The typed reads and writes are conversions over
 * ReadString and WriteString, and every change reaches the file at once through FlushIni.
 */
#include "kits/panels/PkRegIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PkCommon {

namespace {

// Override for the registry store root, held in a function-local static; empty means the default
// location is used.
QString& RegistryRootStorage() {
    static QString root;
    return root;
}

// Indexed by TPkRegKey values, so the order here must stay the same as the enum's order.
const char* const kRootNames[] = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",  "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS",            "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                  "HKEY_DYN_DATA"};

QString ExePath() { return QCoreApplication::applicationFilePath(); }

// Swaps only the last suffix and keeps the directory text as given: "conf/app.cfg" gives
// "conf/app.ini", "a.b.cfg" gives "a.b.ini", and a name without a suffix just gets ".ini"
// appended.
QString WithExtension(const QString& path, const QString& ext) {
    const QFileInfo fi(path);
    const QString dir = path.left(path.size() - fi.fileName().size());
    return dir + fi.completeBaseName() + ext;
}

}  // namespace

// Bit i of the set selects entry i of the table, and the selected entries are OR-ed; only bits 0
// to 9 are looked at. Example: with bits 0 and 1 set, the result is 0x1 | 0x2 = 0x3.
uint32_t RegAccessMask(TPkRegAccess access) {
    static constexpr uint32_t kMasks[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x20019, 0x20006, 0x20019, 0xF003F};
    uint32_t mask = 0;
    for (int i = 0; i < 10; ++i)
        if (access & (1u << i)) mask |= kMasks[i];
    return mask;
}

// Returns empty, not a fallback, for sfNone, an unknown value, an empty standard location or a
// directory that cannot be created. sfUserAppDataLocal and sfProgramData both resolve to the same
// generic data location.
QString SpecialFolderDir(TPkSpecialFolder folder, const QString& subPath) {
    QStandardPaths::StandardLocation loc;
    switch (folder) {
    case sfNone: return {};
    case sfUserAppDataRoaming: loc = QStandardPaths::GenericConfigLocation; break;
    case sfUserAppDataLocal: loc = QStandardPaths::GenericDataLocation; break;
    case sfUserDocuments: loc = QStandardPaths::DocumentsLocation; break;
    case sfProgramData: loc = QStandardPaths::GenericDataLocation; break;
    default: return {};
    }
    QString base = QStandardPaths::writableLocation(loc);
    if (base.isEmpty()) return {};
    QString dir = QDir(base).filePath(subPath);
    if (!QDir().mkpath(dir)) return {};
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// A root set by SetRegistryStoreRoot wins; otherwise a fixed folder under the generic
// configuration location is used, and that folder is not created here.
QString RegistryStoreRoot() {
    if (!RegistryRootStorage().isEmpty()) return RegistryRootStorage();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(
        QStringLiteral("kova-registry"));
}

// Applies only to stores resolved afterwards; an object already refreshed keeps its file until one
// of its setters marks it dirty.
void SetRegistryStoreRoot(const QString& dir) { RegistryRootStorage() = dir; }

TPkRegIniFile::TPkRegIniFile(QObject* owner) : QObject(owner) {}
TPkRegIniFile::~TPkRegIniFile() = default;

// Each setter ignores an unchanged value; any change only sets the dirty flag, and the file is
// resolved again on the next access.
void TPkRegIniFile::SetPath(const QString& value) {
    if (FPath == value) return;
    FPath = value;
    Dirty();
}
void TPkRegIniFile::SetPathType(TPkPathType value) {
    if (FPathType == value) return;
    FPathType = value;
    Dirty();
}
void TPkRegIniFile::SetRegKey(TPkRegKey value) {
    if (FRegKey == value) return;
    FRegKey = value;
    Dirty();
}
void TPkRegIniFile::SetRegAccess(TPkRegAccess value) {
    if (FRegAccess == value) return;
    FRegAccess = value;
    Dirty();
}
void TPkRegIniFile::SetSpecialFolder(TPkSpecialFolder value) {
    if (FSpecialFolder == value) return;
    FSpecialFolder = value;
    Dirty();
}
void TPkRegIniFile::SetFileEncoding(TPkIniFileEncoding value) {
    if (FFileEncoding == value) return;
    FFileEncoding = value;
    Dirty();
}

// Does nothing while clean, so the resolution below runs once per change of settings. Because the
// resolved path is written back into FPath, Path() afterwards returns the full file or key path,
// and setting that same value again is a no-op.
void TPkRegIniFile::RefreshStorage() {
    if (!FDirty) return;
    FIni.reset();
    QString p = FPath;
    QString file;
    if (FPathType == ptIniFile) {
        // With a special folder, the directory part of the path becomes a sub-folder of it, and
        // the file name gets ".ini"; the program's file name is used when the path is empty.
        // Example: sfUserDocuments with "MyApp/opts.cfg" gives "<documents>/MyApp/opts.ini". If
        // the folder cannot be made, the path is left to the rules below.
        if (FSpecialFolder != sfNone) {
            const QFileInfo fi(p);
            const QString dirPart = p.left(p.size() - fi.fileName().size());
            const QString d = SpecialFolderDir(FSpecialFolder, dirPart);
            if (!d.isEmpty())
                p = WithExtension(d + (p.isEmpty() ? QFileInfo(ExePath()).fileName() : fi.fileName()),
                                  QStringLiteral(".ini"));
        }
        // An empty path means the program's own file with ".ini" as its suffix. A bare name goes
        // beside the program with ".ini" forced, so "settings" gives "<program dir>/settings.ini".
        // A path holding '/' is used unchanged, suffix included.
        if (p.isEmpty())
            p = WithExtension(ExePath(), QStringLiteral(".ini"));
        else if (!p.contains(u'/'))
            p = QFileInfo(ExePath()).absolutePath() + u'/' + WithExtension(p, QStringLiteral(".ini"));
        file = p;
    } else {
        if (p.isEmpty()) {
            QString title = QCoreApplication::applicationName();
            if (title.isEmpty()) title = QFileInfo(ExePath()).completeBaseName();
            p = QStringLiteral("\\Software\\Temp\\") + title;
        }
        // The key path becomes a file below the store root, one folder per key level.
        QString rel = p;
        // Example: "\Software\Temp\App\" under hkeyCurrentUser becomes "<store
        // root>/HKEY_CURRENT_USER/Software/Temp/App.ini" once the separators are turned and the
        // outer slashes trimmed.
        rel.replace(u'\\', u'/');
        while (rel.startsWith(u'/')) rel.remove(0, 1);
        while (rel.endsWith(u'/')) rel.chop(1);
        // A key value outside the enum's range falls back to the current-user folder, which also
        // keeps the table index in bounds.
        const int root = FRegKey >= hkeyClassesRoot && FRegKey <= hkeyDynData ? FRegKey : hkeyCurrentUser;
        file = RegistryStoreRoot() + u'/' + QString::fromLatin1(kRootNames[root]) + u'/' + rel + QStringLiteral(".ini");
        // Creates one folder per key level so that the first write can create the file.
        QDir().mkpath(QFileInfo(file).absolutePath());
    }
    // Registry-style stores are always held as UTF-8; only INI-file mode uses FFileEncoding.
    FIni = std::make_unique<TPkMemIniFile>(file, FPathType == ptIniFile ? FFileEncoding : feUTF8);
    FPath = p;
    FDirty = false;
}

// Needs FIni, so it is only called after RefreshStorage. The encoding is set again before each
// write. Every write, erase and delete ends with this call, so there is no separate save step.
void TPkRegIniFile::FlushIni() {
    FIni->SetEncoding(FPathType == ptIniFile ? FFileEncoding : feUTF8);
    FIni->UpdateFile();
}

QString TPkRegIniFile::BackingFile() {
    RefreshStorage();
    return FIni->FileName();
}

bool TPkRegIniFile::SectionExists(const QString& section) {
    RefreshStorage();
    return FIni->SectionExists(section);
}
bool TPkRegIniFile::ValueExists(const QString& section, const QString& name) {
    RefreshStorage();
    return FIni->ValueExists(section, name);
}
QString TPkRegIniFile::ReadString(const QString& section, const QString& name, const QString& def) {
    RefreshStorage();
    return FIni->ReadString(section, name, def);
}
void TPkRegIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
    RefreshStorage();
    FIni->WriteString(section, name, value);
    FlushIni();
}
// Any non-zero integer reads as true. Text such as "true" is not an integer, so it yields def.
bool TPkRegIniFile::ReadBool(const QString& section, const QString& name, bool def) {
    return ReadInteger(section, name, def ? 1 : 0) != 0;
}
void TPkRegIniFile::WriteBool(const QString& section, const QString& name, bool value) {
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}
// Accepts "$1F" and "0x1F" (both 31) as hex and anything else as decimal. Hex is parsed unsigned
// and then cast, so "$FFFFFFFF" reads as -1. A missing, empty or malformed value returns def.
int TPkRegIniFile::ReadInteger(const QString& section, const QString& name, int def) {
    const QString s = ReadString(section, name, QString()).trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(u'$'))
        v = static_cast<int>(s.mid(1).toUInt(&ok, 16));
    else if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = static_cast<int>(s.mid(2).toUInt(&ok, 16));
    else
        v = s.toInt(&ok);
    return ok ? v : def;
}
void TPkRegIniFile::WriteInteger(const QString& section, const QString& name, int value) {
    WriteString(section, name, QString::number(value));
}
double TPkRegIniFile::ReadFloat(const QString& section, const QString& name, double def) {
    bool ok = false;
    const double v = ReadString(section, name, QString()).trimmed().toDouble(&ok);
    return ok ? v : def;
}
void TPkRegIniFile::WriteFloat(const QString& section, const QString& name, double value) {
    // Uses 17 significant digits, so a double read back by ReadFloat equals the one written.
    WriteString(section, name, QString::number(value, 'g', 17));
}
QDate TPkRegIniFile::ReadDate(const QString& section, const QString& name, const QDate& def) {
    const QDate d = QDate::fromString(ReadString(section, name, QString()).trimmed(), Qt::ISODate);
    return d.isValid() ? d : def;
}
void TPkRegIniFile::WriteDate(const QString& section, const QString& name, const QDate& value) {
    WriteString(section, name, value.toString(Qt::ISODate));
}
QDateTime TPkRegIniFile::ReadDateTime(const QString& section, const QString& name, const QDateTime& def) {
    const QDateTime d = QDateTime::fromString(ReadString(section, name, QString()).trimmed(), Qt::ISODateWithMs);
    return d.isValid() ? d : def;
}
void TPkRegIniFile::WriteDateTime(const QString& section, const QString& name, const QDateTime& value) {
    WriteString(section, name, value.toString(Qt::ISODateWithMs));
}
QTime TPkRegIniFile::ReadTime(const QString& section, const QString& name, const QTime& def) {
    const QTime t = QTime::fromString(ReadString(section, name, QString()).trimmed(), Qt::ISODateWithMs);
    return t.isValid() ? t : def;
}
void TPkRegIniFile::WriteTime(const QString& section, const QString& name, const QTime& value) {
    WriteString(section, name, value.toString(Qt::ISODateWithMs));
}
// Values are stored as hex text, two digits per byte, written in upper case; a missing value gives
// an empty array.
QByteArray TPkRegIniFile::ReadBinaryStream(const QString& section, const QString& name) {
    return QByteArray::fromHex(ReadString(section, name, QString()).toLatin1());
}
void TPkRegIniFile::WriteBinaryStream(const QString& section, const QString& name, const QByteArray& value) {
    WriteString(section, name, QString::fromLatin1(value.toHex().toUpper()));
}
void TPkRegIniFile::ReadSection(const QString& section, QStringList& names) {
    RefreshStorage();
    FIni->ReadSection(section, names);
}
void TPkRegIniFile::ReadSections(QStringList& sections) {
    RefreshStorage();
    FIni->ReadSections(sections);
}
void TPkRegIniFile::ReadSectionValues(const QString& section, QStringList& lines) {
    RefreshStorage();
    FIni->ReadSectionValues(section, lines);
    if (FPathType == ptRegistry) lines.sort(Qt::CaseInsensitive);  // value names come sorted from a key
}
void TPkRegIniFile::EraseSection(const QString& section) {
    RefreshStorage();
    FIni->EraseSection(section);
    FlushIni();
}
void TPkRegIniFile::DeleteKey(const QString& section, const QString& name) {
    RefreshStorage();
    FIni->DeleteKey(section, name);
    FlushIni();
}

}  // namespace PkCommon
