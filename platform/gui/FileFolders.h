// Where the file dialogs start. Each kind of file ("preset", "unit", ...) remembers the folder a
// file of that kind was last opened from or saved to, in the program's settings file under the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). Without a remembered folder
// that still exists, a dialog starts in the user's documents folder (XDG_DOCUMENTS_DIR), or at
// home when there is none.
#pragma once

#include <QString>

// The settings file: <config folder>/kova-dsp-editor/settings.ini.
QString SettingsFilePath();

// The folder a dialog for this kind of file starts in.
QString StartFolderFor(const QString& kind);

// Remembers the folder of a file of this kind that the user chose (a relative path counts from
// the current folder). An empty path is ignored.
void RememberFolderFor(const QString& kind, const QString& chosenFile);
