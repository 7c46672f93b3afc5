/*
 * Keeps one folder per file kind in an INI settings file. StartFolderFor reads it and falls back
 * to the documents folder, then home. RememberFolderFor writes it after the user picks a file.
 */
#include "platform/gui/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Kind "preset" gives key "FileFolders/preset", which INI format stores as preset under group
// [FileFolders].
QString Key(const QString& kind) { return QStringLiteral("FileFolders/") + kind; }
}  // namespace

QString SettingsFilePath() {
    // An empty result means Qt found no config location, so ~/.config is used.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config)
        .filePath(QStringLiteral("kova-dsp-editor/settings.ini"));
}

QString StartFolderFor(const QString& kind) {
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QString remembered = settings.value(Key(kind)).toString();
    // A remembered folder that was since deleted, or is no longer a directory, is skipped.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void RememberFolderFor(const QString& kind, const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    // Skipping an unchanged value avoids rewriting the file after every dialog.
    if (settings.value(Key(kind)).toString() == folder) return;
    settings.setValue(Key(kind), folder);
    settings.sync();
}
