// Where file dialogs start: the folder last used for the kind of file (kept in the settings file
// under the XDG configuration folder), else the XDG documents folder, else home. Runs in a
// temporary home and configuration folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/gui/FileFolders.h"
#include "tests/support/GuiTestSupport.h"

namespace {

class FileFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString home = root.filePath("home");
    QString config = root.filePath("config");
    kovatest::ScopedEnvironment homeEnv{"HOME", home};
    kovatest::ScopedEnvironment configEnv{"XDG_CONFIG_HOME", config};

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(config));
    }
    // Names the documents folder in user-dirs.dirs as the XDG user-directory tool writes it.
    void SetDocuments(const QString& relativeToHome) {
        QFile f(QDir(config).filePath("user-dirs.dirs"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("XDG_DOCUMENTS_DIR=\"$HOME/%1\"\n").arg(relativeToHome).toUtf8());
    }
    QString Made(const QString& path) {
        EXPECT_TRUE(QDir().mkpath(path));
        return QDir(path).absolutePath();
    }
};

TEST_F(FileFoldersTest, SettingsFileLivesUnderTheConfigurationFolder) {
    EXPECT_EQ(SettingsFilePath(), QDir(config).filePath("kova-dsp-editor/settings.ini"));
}

TEST_F(FileFoldersTest, FallsBackFromRememberedToDocumentsToHome) {
    // Nothing remembered, no documents folder on disk: home.
    SetDocuments("Papers");
    EXPECT_EQ(StartFolderFor("preset"), home);
    // The documents folder once it exists.
    const QString papers = Made(home + "/Papers");
    EXPECT_EQ(StartFolderFor("preset"), papers);

    // A chosen file's folder is remembered for its kind only.
    const QString shows = Made(root.filePath("shows"));
    RememberFolderFor("preset", shows + "/live.prs");
    EXPECT_EQ(StartFolderFor("preset"), shows);
    EXPECT_EQ(StartFolderFor("unit"), papers);
    const QString units = Made(root.filePath("units"));
    RememberFolderFor("unit", units + "/all.unt");
    EXPECT_EQ(StartFolderFor("unit"), units);
    EXPECT_EQ(StartFolderFor("preset"), shows);
    RememberFolderFor("unit", "");  // nothing chosen: nothing changes
    EXPECT_EQ(StartFolderFor("unit"), units);

    // It is kept in the settings file, so the next run starts there too.
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("FileFolders/preset").toString(), shows);

    // A remembered folder that is gone falls back again.
    ASSERT_TRUE(QDir(shows).removeRecursively());
    EXPECT_EQ(StartFolderFor("preset"), papers);
    ASSERT_TRUE(QDir(papers).removeRecursively());
    EXPECT_EQ(StartFolderFor("preset"), home);
}

}  // namespace
