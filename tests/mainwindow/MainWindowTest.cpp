// The main window shell against the simulated processor over TCP: start-up state, the
// connection 300 ms after start with the progress window, the preset windows storing and
// recalling, the File menu's preset and whole-unit files, the factory-default item offline, and
// the quit confirmation. Windows are driven with simulated input and rendered to PNG.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>

#include "kits/panels/PkRegister.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "simulator/SimTcpServer.h"
#include "tests/support/GuiTestSupport.h"

namespace kova::mainwindow {
namespace {

using platform::VirtualClock;

// The main window with windows whose modal showing does not wait: the test drives them.
class TestMainWindow : public TfmMain {
public:
    explicit TestMainWindow(platform::IClock& clock)
        : TfmMain(clock, InstanceOptions{QStringLiteral("kova-test-main-%1").arg(QCoreApplication::applicationPid())}) {}
    std::vector<std::string> modal;
    int RunModal(TForm& form) override {
        modal.push_back(form.Name().toStdString());
        form.Show();
        return 0;
    }
    bool Shown(const std::string& name) const { return std::find(modal.begin(), modal.end(), name) != modal.end(); }
};

std::string NameOf(const protocol::PresetNameArray& a) { return std::string(a.begin(), a.end()); }

class MainWindowTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScopedMessageService messages;
    ScopedFileDialogService files;
    sim::SimProcessor proc;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<TestMainWindow> main;
    QTemporaryDir dir;

    void SetUp() override {
        RegisterStyledKit();
        RegisterPanelKit();
        auto p = proc.Parameters();
        p.Inputs[2].Gain = 330;
        p.Inputs[2].Name = {'V', 'o', 'c', 'a', 'l', 0, 0, 0};
        proc.SetParameters(p);
    }
    void TearDown() override {
        main.reset();
        server.reset();
    }
    void Start(bool withServer = true) {
        if (withServer) {
            server = std::make_unique<sim::SimTcpServer>(proc);
            std::string error;
            ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
        }
        main = std::make_unique<TestMainWindow>(clock);
        main->CreateSecondaryWindows();
        main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
        main->ClientSocket.SetPort(server ? server->Port() : 1);
        main->resize(1118, 720);
        main->show();
    }
    bool Drive(const std::function<bool()>& pred, platform::Millis step = 100, int maxSteps = 600) {
        for (int i = 0; i < maxSteps; ++i) {
            if (platform::GuiDispatcher::processEventsUntil(pred, std::chrono::milliseconds(20))) return true;
            clock.advance(step);
        }
        return pred();
    }
    void Connect() {
        clock.advance(300);  // tmStartConnect clicks the link button
        ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
        ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible() && !main->fmProcess->isVisible(); }));
    }
    void Click(TControl* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2)); }
    void ClickRow(dialogs::TfmPresetList& list, int row) {
        QTableWidget* t = list.vledPresetName;
        t->scrollToItem(t->item(row, 1));
        const QRect r = t->visualItemRect(t->item(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }
    void TypeName(const QString& text) {
        QLineEdit* e = main->fmStoreName->edName;
        e->window()->activateWindow();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QString Path(const char* name) const { return dir.filePath(name); }
};

TEST_F(MainWindowTest, StartUpState) {
    Start(false);
    EXPECT_EQ(main->windowTitle(), "KOVA DSP Processor Editor V1.3");
    EXPECT_EQ(main->lbShowIdNumber->Caption(), "ID : 1");
    EXPECT_EQ(main->DeviceId, 1);
    EXPECT_EQ(main->pkbMenuLink->Caption(), "OffLine");
    EXPECT_TRUE(main->English->isChecked());
    EXPECT_FALSE(main->ChineseSimplified->isChecked());
    EXPECT_TRUE(main->Forget->isChecked());
    EXPECT_EQ(main->DeviceIp, 0x7F000001u);
    EXPECT_EQ(main->Texts.LanguageName(), "English");
    EXPECT_FALSE(main->SettingID->isVisible());
    EXPECT_TRUE(main->NetworkSetup->isVisible());
    EXPECT_EQ(main->File->title(), "File");
    EXPECT_TRUE(main->tmStartConnect.active());
    kovatest::RenderAndSave(main.get(), "mainwindow_start");

    // The factory default needs a processor.
    main->FactoryDefault->trigger();
    EXPECT_FALSE(main->Shown("fmFactory"));
    EXPECT_TRUE(main->fmInformation->isVisible());
    EXPECT_EQ(main->fmInformation->lbMessage->text(), "You Must Connect First !!");
    kovatest::RenderAndSave(main->fmInformation.get(), "mainwindow_information");

    // The language switch re-captions the menu.
    main->ChineseSimplified->trigger();
    EXPECT_EQ(main->Texts.LanguageName(), "ChineseGB");
    EXPECT_TRUE(main->ChineseSimplified->isChecked());
    EXPECT_NE(main->File->title(), "File");
    main->English->trigger();
    EXPECT_EQ(main->File->title(), "File");
}

TEST_F(MainWindowTest, ConnectsAfterStartUpWithProgress) {
    Start();
    clock.advance(300);
    EXPECT_TRUE(main->Shown("fmNetwork"));
    EXPECT_FALSE(main->pkbMenuLink->Enabled());
    ASSERT_TRUE(Drive([&] { return main->fmProcess->isVisible(); }));
    EXPECT_EQ(main->fmProcess->Status(), "Upload parameters now , please wait...");
    EXPECT_EQ(main->fmProcess->ProgressBar->Max(), 26);
    ASSERT_TRUE(Drive([&] { return main->fmProcess->ProgressBar->Position() >= 10; }, 1, 2000));
    kovatest::RenderAndSave(main->fmProcess.get(), "mainwindow_progress");
    ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
    ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible() && !main->fmProcess->isVisible(); }));
    EXPECT_EQ(main->windowTitle(), "KOVA DSP Processor Editor V1.3    Connected Port => IP : 127.0.0.1");
    EXPECT_EQ(main->pkbMenuLink->Caption(), "OnLine");
    EXPECT_TRUE(main->pkbMenuLink->Enabled());
    EXPECT_EQ(main->FindComponentAs<TLabel>("lbMatrixChNameInC")->Caption(), "Vocal");
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText(), "+5.0dB");
    kovatest::RenderAndSave(main.get(), "mainwindow_connected");
}

// A read that ends within the progress window's 100 ms show delay leaves no window behind.
TEST_F(MainWindowTest, FastReadLeavesNoProgressWindowOpen) {
    Start();
    clock.advance(300);  // the link button is clicked
    clock.advance(100);  // the network attempt starts
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil([&] { return main->LevelPollEnabled(); }));
    clock.advance(200);
    EXPECT_FALSE(main->fmProcess->isVisible());
    EXPECT_FALSE(main->Shown("fmProcess"));
    EXPECT_FALSE(main->fmNetwork->isVisible());
}

TEST_F(MainWindowTest, StoreAndRecallThroughThePresetWindows) {
    Start();
    Connect();
    main->bRecall->Click();
    main->bStore->Click();
    ASSERT_TRUE(main->fmStorePreset->isVisible());
    EXPECT_EQ(main->fmStorePreset->lPresetSelect->text(), "Store Preset");
    ClickRow(*main->fmStorePreset, 4);  // U05
    ASSERT_TRUE(main->fmStoreName->isVisible());
    EXPECT_EQ(main->fmStoreName->lTitle->text(), "U05 : ");
    EXPECT_TRUE(main->fmStoreName->edName->isEnabled());
    TypeName("Stage");
    kovatest::RenderAndSave(main->fmStorePreset.get(), "mainwindow_store_list");
    kovatest::RenderAndSave(main->fmStoreName.get(), "mainwindow_store_name");
    QTest::keyClick(main->fmStoreName->edName, Qt::Key_Return);
    EXPECT_FALSE(main->fmStoreName->isVisible());
    EXPECT_FALSE(main->fmStorePreset->isVisible());
    ASSERT_TRUE(Drive([&] { return proc.PresetUsed(5) && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(NameOf(proc.PresetName(5)), "Stage         ");
    EXPECT_EQ(main->fmStorePreset->RowName(4), "Stage         ");
    EXPECT_EQ(main->fmRecallPreset->RowName(5), "Stage         ");

    // Change a setting, then recall U05: the processor's stored state comes back.
    auto p = proc.Parameters();
    p.Inputs[2].Gain = 100;
    proc.SetParameters(p);
    main->bRecall->Click();
    EXPECT_EQ(main->fmRecallPreset->lPresetSelect->text(), "Recall Preset");
    ClickRow(*main->fmRecallPreset, 5);
    EXPECT_EQ(main->fmStoreName->lTitle->text(), "U05 : ");
    EXPECT_FALSE(main->fmStoreName->edName->isEnabled());
    EXPECT_EQ(main->fmStoreName->edName->text(), "Stage");
    Click(main->fmStoreName->btnOK);
    ASSERT_TRUE(Drive([&] { return proc.CurrentPreset() == 5 && main->PendingOperation == links::PENDING_NONE; }));
    ASSERT_TRUE(Drive([&] { return main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText() == "+5.0dB"; }));
    EXPECT_EQ(proc.Parameters().Inputs[2].Gain, 330);
}

TEST_F(MainWindowTest, StoreOfflineRenamesNoRow) {
    Start(false);
    main->bStore->Click();
    ClickRow(*main->fmStorePreset, 2);
    TypeName("Offline");
    Click(main->fmStoreName->btnOK);
    EXPECT_EQ(main->fmStorePreset->RowName(2), "Default Preset");
    EXPECT_EQ(main->fmRecallPreset->RowName(3), "Default Preset");
}

TEST_F(MainWindowTest, PresetAndUnitFilesFromTheFileMenu) {
    Start();
    Connect();
    // Save the live settings as a preset file.
    files->Answer(Path("live.prs"));
    main->Save->trigger();
    QFile prs(Path("live.prs"));
    ASSERT_TRUE(prs.open(QIODevice::ReadOnly));
    const QByteArray bytes = prs.readAll();
    EXPECT_EQ(bytes.size(), 1278);
    EXPECT_TRUE(bytes.startsWith("****ZUVOR013****"));
    ASSERT_FALSE(files->asked.empty());
    EXPECT_TRUE(files->asked.back().save);
    EXPECT_TRUE(files->asked.back().filter.contains("*.prs"));

    // Store a preset so that the unit has one, upload the unit, change it, download it again.
    ASSERT_TRUE(main->StorePreset(0, "First         "));
    ASSERT_TRUE(Drive([&] { return proc.PresetUsed(1) && main->PendingOperation == links::PENDING_NONE; }));
    files->Answer(Path("unit.unt"));
    main->Upload->trigger();
    ASSERT_TRUE(Drive([&] { return QFile::exists(Path("unit.unt")) && !main->fmProcess->isVisible(); }));
    ASSERT_TRUE(Drive([&] { return QFile(Path("unit.unt")).size() > 1000; }));

    auto p = proc.Parameters();
    p.Inputs[0].Gain = 11;
    proc.SetParameters(p);
    files->Answer(Path("unit.unt"));
    main->Download->trigger();
    // The processor restarts with the unit written into it; the link closes after it.
    ASSERT_TRUE(Drive([&] { return !main->Online && main->fmNetwork->lblScan->text() == "Link Broken"; }));
    EXPECT_EQ(NameOf(proc.PresetName(1)), "First         ");
    EXPECT_FALSE(main->fmProcess->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(messages->shown.empty());

    // Open the preset file again: the model takes it.
    files->Answer(Path("live.prs"));
    main->Open->trigger();
    ASSERT_TRUE(Drive([&] { return main->BulkMode == 0 && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(main->UnitControl->Params.Inputs[2].Gain, 330);
}

TEST_F(MainWindowTest, CloseAsksFirst) {
    Start(false);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->fmExit->isVisible());
    kovatest::RenderAndSave(main->fmExit.get(), "mainwindow_exit");
    Click(main->fmExit->btnCancel);
    EXPECT_EQ(main->ExitConfirmed, 0);
    EXPECT_TRUE(main->isVisible());
    main->close();
    Click(main->fmExit->btnOK);
    EXPECT_EQ(main->ExitConfirmed, 1);
    EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace kova::mainwindow
