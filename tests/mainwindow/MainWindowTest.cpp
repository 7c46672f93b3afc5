// The main window shell against the simulated processor over TCP: start-up state, the
// connection 300 ms after start with the progress window, the preset windows storing and
// recalling, the File menu's preset and whole-unit files, the factory-default item offline, and
// the quit confirmation. Windows are driven with simulated input and rendered to PNG.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "kits/panels/PkRegister.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/StyledKit.h"
#include "links/LinkScan.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "protocol/Commands.h"
#include "protocol/PresetFile.h"
#include "simulator/SimHidDevice.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "texts/TextCatalog.h"
#include "tests/support/FrameLog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalInput.h"

namespace kova::mainwindow {
namespace {

using platform::VirtualClock;

using kovatest::TestMainWindow;

std::string NameOf(const protocol::PresetNameArray& a) { return std::string(a.begin(), a.end()); }

class MainWindowTest : public kovatest::MainWindowFixture {
protected:
    QTemporaryDir dir;
    // The settings file and the documents folder of a user of our own.
    QTemporaryDir userDir;
    kovatest::ScopedEnvironment configHome{"XDG_CONFIG_HOME", userDir.filePath("config")};
    QString documents = userDir.filePath("Documents");
    std::mutex recallsMutex;
    std::vector<int> recalls;  // the preset number of every recall the processor received

    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(userDir.filePath("config")) && QDir().mkpath(documents));
        QFile dirs(userDir.filePath("config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QString("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toUtf8());
        dirs.close();
        auto p = proc.Parameters();
        p.Inputs[2].Gain = 330;
        p.Inputs[2].Name = {'V', 'o', 'c', 'a', 'l', 0, 0, 0};
        proc.SetParameters(p);
    }
    void ClickRow(dialogs::TfmPresetList& list, int row, int column = 1) {
        QTableWidget* t = list.vledPresetName;
        t->scrollToItem(t->item(row, column));
        const QRect r = t->visualItemRect(t->item(row, column));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        rowClicked.start();
    }
    // The name window that a row click opens takes no click within the double-click interval (the
    // second click of a double-click on the row would land on it): a person clicks its controls
    // after that.
    QElapsedTimer rowClicked;
    bool DoubleClickIntervalPassed() const { return rowClicked.elapsed() > QApplication::doubleClickInterval(); }
    void ClickNameWindow(QWidget* control) {
        while (!DoubleClickIntervalPassed()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Click(control);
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
    faults.delayMs = 20;  // a read that takes a while in real time as well
    Start();
    clock.advance(300);
    EXPECT_TRUE(main->Shown("fmNetwork"));
    EXPECT_FALSE(main->pkbMenuLink->Enabled());
    // The read has begun once the progress window is due; 100 ms later it shows.
    ASSERT_TRUE(Drive([&] { return main->tmProcessShow.active(); }));
    clock.advance(100);
    ASSERT_TRUE(main->fmProcess->isVisible());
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

// After the state read every page shows the processor's state, and the reload sends nothing.
TEST_F(MainWindowTest, StateReadLoadsEveryControlWithoutSending) {
    auto p = proc.Parameters();
    p.Outputs[1].Compressor.Ratio = 15;
    p.Outputs[1].Delay = 480;
    p.Outputs[0].SourceMask = 0x100;  // Aux into output 1
    p.Effect.SourceMask = 0x02;       // input 2 feeds the effect bus
    proc.SetParameters(p);
    Start();
    Connect();
    EXPECT_GE(main->refreshes, 1);  // the state read (start-up runs before this class exists)
    EXPECT_EQ(main->sentDuringRefresh, 0);
    EXPECT_FALSE(main->UiUpdateGuard);
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText(), "+5.0dB");
    EXPECT_EQ(main->FindComponentAs<TLabel>("lbMatrixChNameInC")->Caption(), "Vocal");
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdCompRatioOut2")->GetText(), "Limit");
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isDelayOut2")->Position(), 480);
    EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbEffMatrixOut1")->Down());
    EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbBMatrixEff")->Down());
    // The input page editor of input 3 shows the read gain as well.
    auto* in3 = main->FindComponentAs<TPkBmpButton>("pkbMenuInC");
    Click(in3);
    EXPECT_EQ(main->FindComponentAs<TRoundEdit>("cvdGainInA")->GetText(), "+5.0dB");
    kovatest::RenderAndSave(main.get(), "mainwindow_state_read_input3");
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
    ClickNameWindow(main->fmStoreName->btnOK);
    ASSERT_TRUE(Drive([&] { return proc.CurrentPreset() == 5 && main->PendingOperation == links::PENDING_NONE; }));
    ASSERT_TRUE(Drive([&] { return main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText() == "+5.0dB"; }));
    EXPECT_EQ(proc.Parameters().Inputs[2].Gain, 330);
}

// One action, one store: Enter in the name window and its OK button each store the preset once
// (one name and one store frame at the processor).
TEST_F(MainWindowTest, EnterAndOkEachStoreThePresetOnce) {
    kova::test::FrameLog log{proc};
    // The window and the processor's server stop before the log they write to goes.
    const std::shared_ptr<void> stopFirst(nullptr, [this](void*) {
        main.reset();
        server.reset();
    });
    Start();
    Connect();
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "OK");
        const std::size_t stores = log.WithCode(protocol::CMD_STORE_PRESET).size();
        const std::size_t names = log.WithCode(protocol::CMD_PRESET_NAME).size();
        const int row = enter ? 2 : 3;
        main->bStore->Click();
        ClickRow(*main->fmStorePreset, row);
        ASSERT_TRUE(main->fmStoreName->isVisible());
        TypeName(enter ? "Enter" : "Button");
        if (enter)
            QTest::keyClick(main->fmStoreName->edName, Qt::Key_Return);
        else
            ClickNameWindow(main->fmStoreName->btnOK);
        ASSERT_TRUE(Drive([&] { return proc.PresetUsed(row + 1) && main->PendingOperation == links::PENDING_NONE; }));
        // Time for a second store to reach the processor, were one queued.
        Drive([] { return false; }, 100, 30);
        EXPECT_EQ(log.WithCode(protocol::CMD_STORE_PRESET).size() - stores, 1u);
        EXPECT_EQ(log.WithCode(protocol::CMD_PRESET_NAME).size() - names, 1u);
        EXPECT_EQ(NameOf(proc.PresetName(row + 1)), enter ? "Enter         " : "Button        ");
    }
}

// The preset windows as a user meets them: Store and Recall run their lists in real nested modal
// loops, the name window opens over the list, and every click and key enters through the
// windows, so Qt's modal blocking applies to them as it does to a user's input.
TEST_F(MainWindowTest, StoreAndRecallThroughTheModalPresetWindows) {
    proc.SetLogSink([&](const std::string& line) {
        // "RX 10 02 id 00 len code payload..."
        if (line.rfind("RX ", 0) != 0 || line.size() < 3 + 3 * 7) return;
        if (std::stoi(line.substr(3 + 3 * 5, 2), nullptr, 16) != protocol::CMD_RECALL_PRESET) return;
        std::lock_guard lock(recallsMutex);
        recalls.push_back(std::stoi(line.substr(3 + 3 * 6, 2), nullptr, 16));
    });
    Start();
    Connect();
    main->WaitInModal = true;
    dialogs::TfmStorePreset& store = *main->fmStorePreset;
    dialogs::TfmRecallPreset& recall = *main->fmRecallPreset;
    dialogs::TfmStoreName& name = *main->fmStoreName;
    auto rowPoint = [](dialogs::TfmPresetList& list, int row) {
        QTableWidget* t = list.vledPresetName;
        t->scrollToItem(t->item(row, 1));
        return t->viewport()->mapTo(t, t->visualItemRect(t->item(row, 1)).center());
    };
    auto modalIs = [](QWidget* w) { return QApplication::activeModalWidget() == w; };

    bool nameOverList = false, nameUnderPointer = false;
    kovatest::ModalScript storeScript;
    storeScript
        .Step("store list modal", [&] { return modalIs(&store); },
              [&] {
                  // The name window opens over the row, so the double-click's second click
                  // lands in its name entry: the whole name must stay selected all the same.
                  const QPoint row = rowPoint(store, 4);  // U05
                  kovatest::DoubleClickAsUser(store.vledPresetName, row);
                  rowClicked.start();
                  nameUnderPointer = name.frameGeometry().contains(store.vledPresetName->mapToGlobal(row));
              })
        .Step("name window", [&] { return name.isVisible(); },
              [&] {
                  nameOverList = name.windowHandle() && name.windowHandle()->transientParent() == store.windowHandle();
                  EXPECT_EQ(name.edName->selectedText().toStdString(), "Default Preset");
                  kovatest::TypeThroughWindow(&name, "Stage");
              })
        .Step("name typed", [&] { return name.edName->text() == "Stage" && DoubleClickIntervalPassed(); },
              [&] { kovatest::ClickThroughWindow(name.btnOK); });
    storeScript.Start();
    main->bStore->Click();  // returns when the list's modal loop ends
    EXPECT_TRUE(storeScript.Done());
    ASSERT_EQ(storeScript.Stuck(), "");
    EXPECT_TRUE(nameOverList);
    EXPECT_TRUE(nameUnderPointer);
    EXPECT_FALSE(store.isVisible());
    EXPECT_FALSE(name.isVisible());
    ASSERT_TRUE(Drive([&] { return proc.PresetUsed(5) && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(NameOf(proc.PresetName(5)), "Stage         ");
    EXPECT_EQ(store.RowName(4), "Stage         ");
    EXPECT_EQ(recall.RowName(5), "Stage         ");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Recall F00: the name is shown, not edited, and OK recalls preset 0.
    kovatest::ModalScript recallScript;
    recallScript
        .Step("recall list modal", [&] { return modalIs(&recall); },
              [&] {
                  kovatest::DoubleClickAsUser(recall.vledPresetName, rowPoint(recall, 0));  // F00
                  rowClicked.start();
              })
        .Step("name window", [&] { return name.isVisible() && name.lTitle->text() == "F00 : " && DoubleClickIntervalPassed(); },
              [&] {
                  EXPECT_FALSE(name.edName->isEnabled());
                  kovatest::ClickThroughWindow(name.btnOK);
              });
    recallScript.Start();
    main->bRecall->Click();
    EXPECT_TRUE(recallScript.Done());
    ASSERT_EQ(recallScript.Stuck(), "");
    EXPECT_FALSE(recall.isVisible());
    ASSERT_TRUE(Drive([&] {
        std::lock_guard lock(recallsMutex);
        return !recalls.empty() && main->PendingOperation == links::PENDING_NONE;
    }));
    {
        std::lock_guard lock(recallsMutex);
        EXPECT_EQ(recalls, std::vector<int>{0});
    }
    // The factory preset is live on both sides; the stored preset stays.
    ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled() && main->UnitControl->Params == proc.Parameters(); }));
    EXPECT_TRUE(proc.Parameters() == protocol::DefaultParameterBlock());
    EXPECT_EQ(proc.CurrentPreset(), 0);
    EXPECT_TRUE(proc.PresetUsed(5));
    ASSERT_TRUE(Drive([&] { return main->FindComponentAs<TRoundEdit>("cvdGainBackupInC")->GetText() != "+5.0dB"; }));
}

// The ID/IP dialogs lock both groups while online over serial or network, never over USB and
// never offline, in every language: a language switch changes texts only.
TEST_F(MainWindowTest, IdAndIpDialogsByLanguageLinkKindAndState) {
    enum class Kind { Usb, Serial, Network };
    struct Row {
        Kind kind;
        bool online;
        int language;
        bool enabled;  // the ID group, the address group and the address entries
    };
    const int en = texts::kMenuTagEnglish, zh = texts::kMenuTagChineseSimplified;
    const std::vector<Row> table = {
        {Kind::Usb, false, en, true},         {Kind::Usb, false, zh, true},
        {Kind::Usb, true, en, true},          {Kind::Usb, true, zh, true},
        {Kind::Serial, false, en, true},      {Kind::Serial, false, zh, true},
        {Kind::Serial, true, en, false},      {Kind::Serial, true, zh, false},
        {Kind::Network, false, en, true},     {Kind::Network, false, zh, true},
        {Kind::Network, true, en, false},     {Kind::Network, true, zh, false},
    };
    const char* kindName[] = {"USB", "serial", "network"};
    for (Kind kind : {Kind::Usb, Kind::Serial, Kind::Network}) {
        SCOPED_TRACE(kindName[int(kind)]);
        // A fresh editor with one processor behind this kind of link only.
        main.reset();
        server.reset();
        std::unique_ptr<sim::SimPty> pty;
        std::unique_ptr<sim::SimHidDevice> hidDevice;
        std::string usbPath;
        if (kind == Kind::Usb) {
            usbPath = fake.Add({}, false);
            hidDevice = std::make_unique<sim::SimHidDevice>(proc);
            fake.AttachProcessor(usbPath, hidDevice.get());
        }
        std::vector<std::string> ports;
        if (kind == Kind::Serial) {
            pty = std::make_unique<sim::SimPty>(proc);
            std::string error;
            ASSERT_TRUE(pty->Start(&error)) << error;
            ports.push_back(pty->SlavePath());
        }
        Start(kind == Kind::Network);
        main->fmNetwork->Scan.PortLister = [ports] { return ports; };
        if (kind != Kind::Network) main->DeviceIp = 0;  // no network candidate
        if (kind == Kind::Usb) {
            ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil([&] { return main->HidCtl->Devices().size() == 1; }));
        }

        for (bool online : {false, true}) {
            if (online) {
                Connect();
                ASSERT_TRUE(main->Online);
                EXPECT_EQ(main->UsbLink != nullptr, kind == Kind::Usb);
                EXPECT_EQ(main->ComLink != nullptr, kind == Kind::Serial);
                EXPECT_EQ(main->NetLink != nullptr, kind == Kind::Network);
            }
            for (const Row& row : table) {
                if (row.kind != kind || row.online != online) continue;
                SCOPED_TRACE(std::string(kindName[int(kind)]) + (online ? " online " : " offline ") +
                             (row.language == en ? "English" : "Chinese"));
                main->SelectLanguage(row.language);
                // The switch changed texts only: the link and its state stay.
                EXPECT_EQ(main->Online, online);
                EXPECT_EQ(main->pkbMenuLink->Caption().toStdString(),
                          main->LookupText(online ? "SID_ONLINE" : "SID_OFFLINE"));
                main->NetworkSetup->trigger();
                links::TfmNetworkSetup& w = *main->fmNetworkSetup;
                ASSERT_TRUE(w.isVisible());
                EXPECT_EQ(w.gbIdSetting->isEnabled(), row.enabled);
                EXPECT_EQ(w.gbIpSetting->isEnabled(), row.enabled);
                EXPECT_EQ(w.rbManualSetting->isEnabled(), row.enabled);
                for (int i = 0; i < 4; ++i) EXPECT_EQ(w.IpEntry(i)->isEnabled(), row.enabled) << i;
                if (row.kind == Kind::Network && row.online) {
                    const QImage img = kovatest::RenderAndSave(&w, row.language == en ? "mainwindow_network_setup_online_en"
                                                                                      : "mainwindow_network_setup_online_zh");
                    // A locked entry still shows its value, in grey text.
                    const QRect entry(w.IpEntry(0)->mapTo(&w, QPoint(0, 0)), w.IpEntry(0)->size());
                    int textPixels = 0;
                    for (int y = entry.top(); y <= entry.bottom(); ++y)
                        for (int x = entry.left(); x <= entry.right(); ++x)
                            textPixels += img.pixelColor(x, y) == ToQColor(clGrayText);
                    EXPECT_GT(textPixels, 5);
                }
                w.Hide();
                main->SettingIDClick();
                EXPECT_EQ(main->fmIdSelect->gnIdNumer->isEnabled(), row.enabled);
                main->fmIdSelect->Hide();
            }
        }
        main->SelectLanguage(en);
        EXPECT_EQ(main->pkbMenuLink->Caption(), "OnLine");
        main.reset();
        if (kind == Kind::Usb) fake.Remove(usbPath);
    }
}

// A name with format characters is stored and listed exactly as typed, blank-padded to 14; the
// name window shows it without the padding and OK pads it back; in recall mode the name is not
// editable and Enter recalls.
TEST_F(MainWindowTest, PresetNameKeptAsTypedAndEnterRecalls) {
    Start();
    Connect();
    main->bStore->Click();
    ClickRow(*main->fmStorePreset, 2);  // U03
    TypeName("50% %s %d");
    QTest::keyClick(main->fmStoreName->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(main->fmStoreName->edName->text(), "50% %s %d     ");
    ASSERT_TRUE(Drive([&] { return proc.PresetUsed(3) && main->PendingOperation == links::PENDING_NONE; }));
    EXPECT_EQ(NameOf(proc.PresetName(3)), "50% %s %d     ");
    EXPECT_EQ(main->fmStorePreset->RowName(2), "50% %s %d     ");
    EXPECT_EQ(main->fmRecallPreset->RowName(3), "50% %s %d     ");
    EXPECT_EQ(main->fmRecallPreset->vledPresetName->item(3, 1)->text(), "  50% %s %d     ");

    main->bRecall->Click();
    ClickRow(*main->fmRecallPreset, 3, 0);  // the number column does the same as the name column
    dialogs::TfmStoreName& name = *main->fmStoreName;
    EXPECT_EQ(name.lTitle->text(), "U03 : ");
    EXPECT_EQ(name.edName->text(), "50% %s %d");
    EXPECT_FALSE(name.edName->isEnabled());
    kovatest::TypeThroughWindow(&name, "xy");
    EXPECT_EQ(name.edName->text(), "50% %s %d");
    QTest::keyClick(name.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(name.isVisible());
    EXPECT_FALSE(main->fmRecallPreset->isVisible());
    ASSERT_TRUE(Drive([&] { return proc.CurrentPreset() == 3 && main->PendingOperation == links::PENDING_NONE; }));
}

TEST_F(MainWindowTest, StoreOfflineRenamesNoRow) {
    Start(false);
    main->bStore->Click();
    ClickRow(*main->fmStorePreset, 2);
    TypeName("Offline");
    ClickNameWindow(main->fmStoreName->btnOK);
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
    // The first dialog starts in the documents folder; each kind then where its last file went.
    EXPECT_EQ(files->asked.back().initialDir, documents);

    // Store a preset so that the unit has one, upload the unit, change it, download it again.
    ASSERT_TRUE(main->StorePreset(0, "First         "));
    ASSERT_TRUE(Drive([&] { return proc.PresetUsed(1) && main->PendingOperation == links::PENDING_NONE; }));
    files->Answer(Path("unit.unt"));
    main->Upload->trigger();
    ASSERT_TRUE(Drive([&] { return QFile::exists(Path("unit.unt")) && !main->fmProcess->isVisible(); }));
    EXPECT_TRUE(files->asked.back().filter.contains("*.unt"));
    EXPECT_EQ(files->asked.back().initialDir, documents);
    ASSERT_TRUE(Drive([&] { return QFile(Path("unit.unt")).size() > 1000; }));

    auto p = proc.Parameters();
    p.Inputs[0].Gain = 11;
    proc.SetParameters(p);
    files->Answer(Path("unit.unt"));
    main->Download->trigger();
    EXPECT_EQ(files->asked.back().initialDir, dir.path());
    // The processor restarts with the unit written into it; the link closes after it.
    ASSERT_TRUE(Drive([&] { return !main->Online && main->fmNetwork->lblScan->text() == "Link Broken"; }));
    EXPECT_EQ(proc.RestartCount(), 1u);
    // Not silently OffLine: the connection dialog is up, reporting the broken link.
    EXPECT_TRUE(main->fmNetwork->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), main->fmNetwork);
    EXPECT_EQ(main->pkbMenuLink->Caption(), "OffLine");
    kovatest::RenderAndSave(main->fmNetwork, "mainwindow_download_link_broken");
    main->fmNetwork->btnExitClick();
    EXPECT_EQ(NameOf(proc.PresetName(1)), "First         ");
    EXPECT_FALSE(main->fmProcess->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(messages->shown.empty());

    // Open the preset file again: the model takes it.
    files->Answer(Path("live.prs"));
    main->Open->trigger();
    EXPECT_EQ(files->asked.back().initialDir, dir.path());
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

// ---------------------------------------------------------------- one operation at a time

// Holds the processor's reply to the first frame it receives once armed (with a code given, the
// first frame of that code, or the one after skip such frames), until released: the processor has
// acted on the frame, and its answer comes late.
class ReplyGate {
public:
    void Arm(int code = -1, int skip = 0) {
        std::lock_guard lock(m_);
        armed_ = true;
        code_ = code;
        skip_ = skip;
        released_ = false;
    }
    bool Holding() {
        std::lock_guard lock(m_);
        return holding_;
    }
    void Release() {
        std::lock_guard lock(m_);
        armed_ = false;
        released_ = true;
        cv_.notify_all();
    }
    // The processor's log sink (its server thread, before the reply leaves).
    void OnLine(const std::string& line) {
        if (line.rfind("RX ", 0) != 0) return;
        std::unique_lock lock(m_);
        if (!armed_) return;
        // "RX 10 02 00 id len code ..."
        if (code_ >= 0 && (line.size() < 20 || std::stoi(line.substr(18, 2), nullptr, 16) != code_)) return;
        if (skip_ > 0) {
            --skip_;
            return;
        }
        armed_ = false;
        holding_ = true;
        cv_.wait(lock, [&] { return released_; });
        holding_ = false;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool armed_ = false, holding_ = false, released_ = false;
    int code_ = -1;
    int skip_ = 0;
};

enum class Op { StartUpRead, Store, Recall, Upload, PresetPush };

struct SecondOpCase {
    const char* name;
    Op first;
    Op second;  // started while the first's progress window is up, before its acknowledge
};

void PrintTo(const SecondOpCase& c, std::ostream* os) { *os << c.name; }

// Answers every information window that comes up as a user does: reads its message, then clicks
// its OK button. Runs from a timer, inside whatever modal loop is running.
class InformationReader {
public:
    // onShown runs while the window is up, before it is answered.
    explicit InformationReader(dialogs::TfmInformation& window, std::function<void()> onShown = {})
        : window_(window), onShown_(std::move(onShown)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }
    // The message of each window answered, in order.
    std::vector<QString> texts;

private:
    void Tick() {
        if (QApplication::activeModalWidget() != &window_) return;
        texts.push_back(window_.lbMessage->text());
        if (onShown_) onShown_();
        kovatest::ClickThroughWindow(window_.btnOK);
    }
    dialogs::TfmInformation& window_;
    std::function<void()> onShown_;
    QTimer timer_;
};

// The processor with preset U05 stored (other than the live settings) and a preset file at hand;
// its replies can be held.
class HeldReplyTest : public MainWindowTest {
protected:
    ReplyGate gate;
    ReplyGate nextGate;  // a second hold, armed while the first one holds
    void SetUp() override {
        MainWindowTest::SetUp();
        // Preset U05 on the processor, other than the live settings: a recall that the editor
        // does not read back leaves the two apart.
        auto live = proc.Parameters();
        auto five = live;
        five.Inputs[2].Gain = 200;
        five.Outputs[1].Delay = 240;
        proc.SetParameters(five);
        protocol::PresetNameArray name{};
        std::fill(name.begin(), name.end(), ' ');
        std::copy_n("FIVE", 4, name.begin());
        proc.HandleFrame(protocol::LCmd::Serialize(protocol::CM_MCS_PRESETNAME(1, name), true).ToVector());
        proc.HandleFrame(
            protocol::LCmd::Serialize(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 5), true).ToVector());
        proc.SetParameters(live);
        // A preset file that differs from the live settings.
        auto file = live;
        file.Outputs[1].Delay = 96;
        ASSERT_TRUE(protocol::SavePresetFile(Path("pushed.prs").toStdString(), file).ok());
        proc.SetLogSink([this](const std::string& line) {
            gate.OnLine(line);
            nextGate.OnLine(line);
        });
    }
    void TearDown() override {
        gate.Release();
        nextGate.Release();
        MainWindowTest::TearDown();
        proc.SetLogSink({});
    }
    QString Text(const char* key) const { return QString::fromStdString(main->LookupText(key)); }
    // Until every frame sent so far is answered (and the answer handled): an acknowledge still
    // to come (the handshake's last keep-alive, say) cannot count for what is sent next.
    bool Quiet() {
        return Drive([&] {
            const links::LLink* l = main->ActiveLink();
            return l && !l->Outstanding();
        });
    }
};

class SecondOperationTest : public HeldReplyTest, public ::testing::WithParamInterface<SecondOpCase> {
protected:
    // Starts an operation as the program's windows and menu start it. For the first operation
    // this returns once its progress window's modal wait has ended.
    bool Run(Op op) {
        dialogs::TfmStoreName& name = *main->fmStoreName;
        switch (op) {
            case Op::Store:
                name.SetStoreMode(1);
                name.SetSlot(8);  // U09
                name.edName->setText("DELTA");
                name.btnOKClick();
                return main->StorePreset(8, "DELTA");
            case Op::Recall:
                name.SetStoreMode(0);
                name.SetSlot(5);
                name.btnOKClick();
                return main->RecallPreset(5);
            case Op::Upload:
                files->Answer(Path("unit.unt"));
                return main->UploadUnit();
            case Op::PresetPush:
                files->Answer(Path("pushed.prs"));
                return main->OpenPresetFile();
            case Op::StartUpRead:
                return false;
        }
        return false;
    }
    void StartFirst(Op op) {
        dialogs::TfmStoreName& name = *main->fmStoreName;
        switch (op) {
            case Op::Store:
                name.SetStoreMode(1);
                name.SetSlot(8);
                name.edName->setText("DELTA");
                name.btnOKClick();
                break;
            case Op::Recall:
                name.SetStoreMode(0);
                name.SetSlot(5);
                name.btnOKClick();
                break;
            case Op::Upload:
                files->Answer(Path("unit.unt"));
                main->Upload->trigger();
                break;
            case Op::PresetPush:
                files->Answer(Path("pushed.prs"));
                main->Open->trigger();
                break;
            case Op::StartUpRead:
                if (main->tmProcessShow.active()) clock.advance(100);  // the read's progress window shows
                break;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondOperationTest,
    ::testing::Values(SecondOpCase{"StoreThenRecall", Op::Store, Op::Recall},
                      SecondOpCase{"StoreThenUpload", Op::Store, Op::Upload},
                      SecondOpCase{"UploadThenRecall", Op::Upload, Op::Recall},
                      SecondOpCase{"UploadThenPresetPush", Op::Upload, Op::PresetPush},
                      SecondOpCase{"PresetPushThenRecall", Op::PresetPush, Op::Recall},
                      SecondOpCase{"RecallThenStore", Op::Recall, Op::Store},
                      SecondOpCase{"StartUpReadThenStore", Op::StartUpRead, Op::Store},
                      SecondOpCase{"StartUpReadThenRecall", Op::StartUpRead, Op::Recall}),
    [](const auto& info) { return std::string(info.param.name); });

// While an operation's progress window is up, the window manager's close leaves it up, and a
// second operation sends nothing, reports that it did not start and says so in the information
// window (each refusal: the name window's OK and the direct call of a store or recall are two);
// the first ends as if alone.
// Afterwards the processor holds what the editor shows (settings, controls, preset lists), and a
// link loss brings no message of a transfer cut off.
TEST_P(SecondOperationTest, SecondOperationWhileTheFirstRunsSendsNothing) {
    const SecondOpCase c = GetParam();
    // A read that takes a while in real time as well: the virtual time stands still while a
    // reply is awaited, so that the progress window's show delay is caught before it ends.
    if (c.first == Op::StartUpRead) faults.delayMs = 20;
    Start();
    if (c.first == Op::StartUpRead) {
        clock.advance(300);  // the link button is clicked
        ASSERT_TRUE(Drive([&] { return main->tmProcessShow.active() || main->fmProcess->isVisible(); }))
            << "online " << main->Online << ", operation " << main->OperationInProgress() << ", scan "
            << main->fmNetwork->lblScan->text().toStdString();
    } else {
        Connect();
        ASSERT_TRUE(Quiet());
    }
    main->WaitInModal = true;
    bool closedStaysUp = false, secondStarted = true;
    std::size_t sentBefore = 0, sentAfter = 0;
    InformationReader refusals(*main->fmInformation);
    kovatest::ModalScript script;
    script.Step("first operation's frame held, its progress window modal",
                [&] { return gate.Holding() && QApplication::activeModalWidget() == main->fmProcess.get(); },
                [&] {
                    // The window manager's close (its close button, Alt+F4), as the window
                    // system delivers it.
                    QCloseEvent close;
                    QSpontaneKeyEvent::setSpontaneous(&close);
                    QCoreApplication::instance()->notify(main->fmProcess->windowHandle(), &close);
                    closedStaysUp = main->fmProcess->isVisible();
                    sentBefore = main->sent.size();
                    // Still before the answer: the refusal's message runs a modal loop of its
                    // own, in which the editor would handle an answer already sent.
                    secondStarted = Run(c.second);
                    sentAfter = main->sent.size();
                    gate.Release();
                });
    // A broken build must not hang here: the modal windows close after a while.
    kovatest::ModalScript rescue(60000);
    rescue.Step("never", [] { return false; }, [] {});
    gate.Arm();
    script.Start();
    rescue.Start();
    StartFirst(c.first);
    ASSERT_TRUE(Drive([&] { return script.Done(); }));
    ASSERT_EQ(script.Stuck(), "");
    EXPECT_TRUE(closedStaysUp);
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(sentAfter, sentBefore);
    const std::size_t refused = c.second == Op::Store || c.second == Op::Recall ? 2 : 1;
    EXPECT_EQ(refusals.texts, std::vector<QString>(refused, Text("SID_INFO_OPERATION_RUNNING")));
    main->WaitInModal = false;
    ASSERT_TRUE(Drive([&] {
        return !main->OperationInProgress() && !main->fmProcess->isVisible() && main->LevelPollEnabled() &&
               QApplication::activeModalWidget() == nullptr;
    }));

    // What the processor holds is what the editor shows.
    const auto held = proc.Parameters();
    EXPECT_TRUE(main->UnitControl->Params == held);
    EXPECT_EQ(main->FindComponentAs<TSkTrackBar>("isDelayOut2")->Position(), held.Outputs[1].Delay);
    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(main->fmStorePreset->RowName(n - 1), NameOf(proc.PresetName(n)));
        EXPECT_EQ(main->fmRecallPreset->RowName(n), NameOf(proc.PresetName(n)));
    }
    if (c.first == Op::Store) {
        EXPECT_TRUE(proc.PresetUsed(9));
        EXPECT_EQ(NameOf(proc.PresetName(9)), "DELTA         ");
    }

    // The link is lost: no transfer was cut off.
    main->modal.clear();
    server.reset();
    ASSERT_TRUE(Drive([&] { return !main->Online; }));
    EXPECT_FALSE(main->Shown("fmInformation")) << main->fmInformation->lbMessage->text().toStdString();
}

// Whether a label shows all of a text in its own font (wrapped when the label wraps).
bool Fits(const QLabel* label, const QString& text) {
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect().adjusted(std::max(label->indent(), 0), 0, 0, 0);
    if (!label->wordWrap()) return fm.horizontalAdvance(text) <= room.width();
    const QRect needed = fm.boundingRect(room, static_cast<int>(label->alignment()) | Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}
bool Fits(const QLabel* label) { return Fits(label, label->text()); }

// The longer Chinese texts on the windows that show them: the ID label of the network setup,
// the scan status of the connection dialog, the refused model and the progress of the state
// read. The processor first answers with a model of another version.
TEST_F(MainWindowTest, LongerChineseTextsFitTheirWindows) {
    proc.SetModel("KOVA V012 SIM");
    faults.delayMs = 20;  // the state read lasts long enough for its progress window
    Start();
    main->ChineseSimplified->trigger();
    ASSERT_EQ(main->Texts.LanguageName(), "ChineseGB");
    const auto zh = [&](const char* key) { return QString::fromStdString(main->LookupText(key)); };
    EXPECT_EQ(main->WorkingStatus->title(), zh("SID_WORK_STATUS"));
    EXPECT_EQ(main->Memorize->text(), zh("SID_MEMORIZE"));
    EXPECT_EQ(main->Forget->text(), zh("SID_FORGET"));

    main->NetworkSetup->trigger();
    ASSERT_TRUE(main->Shown("fmNetworkSetup"));
    links::TfmNetworkSetup& setup = *main->fmNetworkSetup;
    EXPECT_EQ(setup.lbMessage->text(), zh("SID_IP_NUMBER"));
    EXPECT_TRUE(Fits(setup.lbMessage));
    EXPECT_FALSE(Fits(setup.lbMessage, zh("SID_UPLOAD_PARAMETER"))) << "the measure sees a clipped text";
    EXPECT_EQ(setup.bnExit->Caption(), zh("SID_EXIT"));
    kovatest::RenderAndSave(&setup, "texts/zh_network_setup");
    setup.Close();

    clock.advance(300);  // the link button is clicked: the network is tried first
    links::TfmNetwork& scan = *main->fmNetwork;
    EXPECT_EQ(scan.lblScan->text(), zh("SID_SCAN_NET"));
    EXPECT_TRUE(Fits(scan.lblScan));
    kovatest::RenderAndSave(&scan, "texts/zh_scan_network");
    for (const char* key : {"SID_SCAN_USB", "SID_NO_DEVICE", "SID_LINK_BROKEN"}) EXPECT_TRUE(Fits(scan.lblScan, zh(key))) << key;
    EXPECT_TRUE(Fits(scan.lblScan, zh("SID_SCAN") + "/dev/ttyUSB10 ......"));

    ASSERT_TRUE(Drive([&] { return main->fmInformation->isVisible(); }));
    EXPECT_EQ(main->fmInformation->lbMessage->text(), zh("SID_INFO_ERROR_VERSION"));
    kovatest::RenderAndSave(main->fmInformation.get(), "texts/zh_model_refused");
    for (const char* key : {"SID_INFO_ERROR_UNIT", "SID_INFO_ERROR_VERSION", "SID_INFO_ERROR_DOWNLAOD",
                            "SID_INFO_ERROR_FILE", "SID_INFO_NO_SAVE_EXIST", "SID_INFO_CON_FIRST"})
        EXPECT_TRUE(Fits(main->fmInformation->lbMessage, zh(key))) << key;
    Click(main->fmInformation->btnOK);
    ASSERT_TRUE(Drive([&] { return !main->Connected && main->pkbMenuLink->Enabled(); }));

    proc.SetModel("KOVA V013 SIM");
    main->pkbMenuLinkClick();
    ASSERT_TRUE(Drive([&] { return main->tmProcessShow.active(); }));
    clock.advance(100);
    ASSERT_TRUE(main->fmProcess->isVisible());
    EXPECT_EQ(main->fmProcess->Status(), zh("SID_UPLOAD_PARAMETER"));
    EXPECT_TRUE(Fits(main->fmProcess->StatusBar));
    kovatest::RenderAndSave(main->fmProcess.get(), "texts/zh_reading_state");
    for (const char* key : {"SID_UPLOAD_PRESET", "SID_DOWNLOAD_PRESET", "SID_STORE_PRESET", "SID_LOAD_PRESET"})
        EXPECT_TRUE(Fits(main->fmProcess->StatusBar, zh(key))) << key;
    ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
}

// A transfer into the processor cut off by the processor closing the connection after 200
// answered frames (the handshake's included): before the connection dialog reports the broken
// link, a message names the transfer and its file and says that the processor may hold part of
// it.
struct CutTransfer {
    const char* name;
    bool download;  // else a preset-file push
    bool chinese;
};

class InterruptedTransferTest : public MainWindowTest, public ::testing::WithParamInterface<CutTransfer> {};

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedTransferTest,
                         ::testing::Values(CutTransfer{"PushEnglish", false, false},
                                           CutTransfer{"DownloadEnglish", true, false},
                                           CutTransfer{"PushChinese", false, true},
                                           CutTransfer{"DownloadChinese", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(InterruptedTransferTest, MessageNamesTheTransferBeforeLinkBroken) {
    const CutTransfer& c = GetParam();
    faults.closeAfter = 200;
    Start();
    if (c.chinese) main->ChineseSimplified->trigger();
    Connect();
    const auto text = [&](const char* key) { return QString::fromStdString(main->LookupText(key)); };

    std::vector<std::uint8_t> bytes;
    if (c.download) {
        // Ten presets: 26 blocks each, far more than the connection lasts.
        protocol::UnitInfoBytes info{};
        std::vector<std::uint8_t> used(21, 0);
        std::vector<protocol::PresetMemoryRecord> memories(21);
        for (int p = 0; p < 10; ++p) {
            used[p] = 1;
            memories[p].fill(static_cast<std::uint8_t>(0x20 + p));
            memories[p][0] = static_cast<std::uint8_t>(p + 1);
            memories[p][1] = 0xFF;  // in use
            memories[p][2] = 0;
        }
        bytes = protocol::BuildUnitFile(info, used, memories);
    } else {
        protocol::ParameterBlock pushed = protocol::DefaultParameterBlock();
        pushed.Inputs[5].Gain = 31;
        pushed.Outputs[2].Delay = 700;
        pushed.Effect.Automix.ChannelMask = 0x15;
        bytes = protocol::BuildPresetFile(pushed);
    }
    const QString file = c.download ? "venue 2.unt" : "stage left.prs";
    const char* key = c.download ? "SID_INFO_DOWNLOAD_BROKEN" : "SID_INFO_PUSH_BROKEN";
    QFile f(Path(file.toUtf8().constData()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    f.close();
    files->Answer(f.fileName());
    (c.download ? main->Download : main->Open)->trigger();
    const std::size_t mark = main->modal.size();
    const unsigned before = proc.Stats().framesReceived;
    ASSERT_TRUE(Drive([&] { return !main->Online && main->fmNetwork->lblScan->text() == text("SID_LINK_BROKEN"); }));
    const unsigned received = proc.Stats().framesReceived - before;

    // The message first, then the connection dialog over it.
    ASSERT_GE(main->modal.size(), mark + 2);
    EXPECT_EQ(std::vector<std::string>(main->modal.end() - 2, main->modal.end()),
              (std::vector<std::string>{"fmInformation", "fmNetwork"}));
    const QString message = main->fmInformation->lbMessage->text();
    EXPECT_EQ(message, text(key).replace("%1", file));
    EXPECT_TRUE(message.contains(file));
    EXPECT_TRUE(main->fmInformation->isVisible());
    EXPECT_TRUE(Fits(main->fmInformation->lbMessage));
    EXPECT_TRUE(main->fmNetwork->isVisible());
    EXPECT_FALSE(main->fmProcess->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->pkbMenuLink->Caption(), text("SID_OFFLINE"));
    kovatest::RenderAndSave(main->fmInformation.get(),
                            QString("texts/%1_%2_interrupted").arg(c.chinese ? "zh" : "en", c.download ? "download" : "push"));
    // What the message means: the processor got part of the transfer.
    if (c.download) {
        EXPECT_EQ(proc.RestartCount(), 0u);
        EXPECT_TRUE(proc.PresetUsed(1));
        EXPECT_FALSE(proc.PresetUsed(10));
    } else {
        EXPECT_GT(received, 0u);
        EXPECT_LT(received, unsigned(links::PRESET_LOAD_COMMAND_COUNT));
    }
    Click(main->fmInformation->btnOK);
    EXPECT_FALSE(main->fmInformation->isVisible());
    EXPECT_TRUE(main->fmNetwork->isVisible());
}

// The factory default ends as the download does: 300 ms after its acknowledge the processor has
// restarted, the link is closed and the connection dialog reports it broken (not a silent
// OffLine). A planned restart interrupts no transfer: no message.
TEST_F(MainWindowTest, FactoryDefaultEndsWithTheConnectionDialogReportingTheBrokenLink) {
    proc.HandleFrame(protocol::LCmd::Serialize(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 2), true).ToVector());
    ASSERT_TRUE(proc.PresetUsed(2));
    Start();
    Connect();
    main->FactoryDefault->trigger();
    ASSERT_TRUE(main->Shown("fmFactory"));
    Click(main->fmFactory->btnOK);
    ASSERT_TRUE(Drive([&] { return proc.RestartCount() == 1u; }));
    ASSERT_TRUE(Drive([&] { return !main->Online && main->fmNetwork->lblScan->text() == "Link Broken"; }));
    EXPECT_TRUE(main->fmNetwork->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), main->fmNetwork);
    EXPECT_EQ(main->pkbMenuLink->Caption(), "OffLine");
    EXPECT_EQ(main->ActiveLink(), nullptr);
    EXPECT_FALSE(proc.PresetUsed(2));
    EXPECT_TRUE(proc.Parameters() == protocol::DefaultParameterBlock());
    EXPECT_FALSE(main->Shown("fmInformation"));
    kovatest::RenderAndSave(main->fmNetwork, "mainwindow_factory_default_link_broken");
}

// ---------------------------------------------------------------- refusals say so

// Where an operation runs while the main window is live (no progress window, no modal window
// over it), each held there by holding the processor's reply: the state read between the connect
// reply and the preset table's reply, a channel copy waiting for its acknowledge (In1 onto In2;
// In1 onto the group In2 leads with In3, the second member's acknowledge held), the re-read after
// a channel copy's acknowledge, and a factory reset waiting for its acknowledge.
enum class Busy { StateRead, CopyAcknowledge, GroupCopyAcknowledge, CopyReread, FactoryReset };

struct BusyCase {
    const char* name;
    Busy busy;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class RefusedOperationTest : public HeldReplyTest, public ::testing::WithParamInterface<BusyCase> {
protected:
    dialogs::TfmStorePreset& StoreList() { return *main->fmStorePreset; }
    dialogs::TfmStoreName& NameWindow() { return *main->fmStoreName; }
    static bool ModalIs(const QWidget* w) { return QApplication::activeModalWidget() == w; }
    static QPoint RowPoint(dialogs::TfmPresetList& list, int row) {
        QTableWidget* t = list.vledPresetName;
        t->scrollToItem(t->item(row, 1));
        return t->viewport()->mapTo(t, t->visualItemRect(t->item(row, 1)).center());
    }
    // Starts the editor and brings it into the state, the processor's reply held. In1 is muted
    // and Out1's gain differs from Out2's, so that a copy shows in the mute word and the gain.
    void Hold(Busy busy) {
        auto p = proc.Parameters();
        p.InputMutes |= 0x01;
        p.Outputs[0].Gain = 250;
        if (busy == Busy::GroupCopyAcknowledge) {
            p.Inputs[1].LinkMask = 0x06;  // In2 leads In3
            p.Inputs[2].LinkMask = 0x00;
        }
        proc.SetParameters(p);
        Start();
        switch (busy) {
            case Busy::StateRead:
                gate.Arm(protocol::CMD_GET_PRESET_TABLE);
                clock.advance(300);  // the link button is clicked
                ASSERT_TRUE(Drive([&] { return gate.Holding(); }));
                clock.advance(links::LinkScan::kStepDelay);  // the accepted model closes the scan
                ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible(); }));
                break;
            case Busy::CopyAcknowledge:
            case Busy::GroupCopyAcknowledge:
                Connect();
                ASSERT_TRUE(Quiet());
                gate.Arm(protocol::CMD_COPY_CHANNEL, busy == Busy::GroupCopyAcknowledge ? 1 : 0);
                main->Copy->trigger();
                Click(main->fmCopy->bnInChCopy);  // In1 -> In2
                Click(main->fmCopy->bnExit);
                ASSERT_TRUE(Drive([&] { return gate.Holding(); }));
                break;
            case Busy::CopyReread:
                Connect();
                ASSERT_TRUE(Quiet());
                gate.Arm(protocol::CMD_GET_PRESET_TABLE);
                main->Copy->trigger();
                Click(main->fmCopy->bnInChCopy);  // In1 -> In2
                Click(main->fmCopy->bnExit);
                ASSERT_TRUE(Drive([&] { return gate.Holding(); }));
                break;
            case Busy::FactoryReset:
                Connect();
                gate.Arm(protocol::CMD_FACTORY_DEFAULT);
                main->FactoryDefault->trigger();
                Click(main->fmFactory->btnOK);
                ASSERT_TRUE(Drive([&] { return gate.Holding(); }));
                break;
        }
    }
    // Runs a script through the windows that an action opens; the action returns when their
    // modal loops have ended.
    static void Through(kovatest::ModalScript& script, const std::function<void()>& action) {
        script.Start();
        action();
        EXPECT_EQ(script.Stuck(), "");
        EXPECT_TRUE(script.Done());
    }
    // Store as a user makes it: the list, a click on U09, a typed name, OK (after the double-click
    // time, as a person's next click comes).
    void StoreThroughTheList() {
        dialogs::TfmStoreName& name = NameWindow();
        QElapsedTimer sinceRowClick;
        kovatest::ModalScript script;
        script
            .Step("store list", [&] { return ModalIs(&StoreList()); },
                  [&] {
                      kovatest::ClickThroughWindow(StoreList().vledPresetName, RowPoint(StoreList(), 8));
                      sinceRowClick.start();
                  })
            .Step("name window", [&] { return name.isVisible(); },
                  [&] { kovatest::TypeThroughWindow(&name, "Busy"); })
            .Step("name typed",
                  [&] {
                      return name.edName->text() == "Busy" &&
                             sinceRowClick.elapsed() > QApplication::doubleClickInterval();
                  },
                  [&] { kovatest::ClickThroughWindow(name.btnOK); });
        Through(script, [&] { main->bStore->Click(); });
    }
    // Recall as a user makes it: the list, a click on U05, OK.
    void RecallThroughTheList() {
        dialogs::TfmRecallPreset& list = *main->fmRecallPreset;
        dialogs::TfmStoreName& name = NameWindow();
        QElapsedTimer sinceRowClick;
        kovatest::ModalScript script;
        script
            .Step("recall list", [&] { return ModalIs(&list); },
                  [&] {
                      kovatest::ClickThroughWindow(list.vledPresetName, RowPoint(list, 5));
                      sinceRowClick.start();
                  })
            .Step("name window",
                  [&] { return name.isVisible() && sinceRowClick.elapsed() > QApplication::doubleClickInterval(); },
                  [&] { kovatest::ClickThroughWindow(name.btnOK); });
        Through(script, [&] { main->bRecall->Click(); });
    }
    void FactoryResetThroughItsWindow() {
        kovatest::ModalScript script;
        script.Step("factory window", [&] { return ModalIs(main->fmFactory.get()); },
                    [&] { kovatest::ClickThroughWindow(main->fmFactory->btnOK); });
        Through(script, [&] { main->FactoryDefault->trigger(); });
    }
    // Out1 onto Out2 in the copy window, then Exit (once the copy's message, if any, is answered).
    void CopyThroughItsWindow() {
        dialogs::TfmCopy& w = *main->fmCopy;
        kovatest::ModalScript script;
        script.Step("copy window", [&] { return ModalIs(&w); }, [&] { kovatest::ClickThroughWindow(w.bnOutChCopy); })
            .Step("copy window again", [&] { return ModalIs(&w); }, [&] { kovatest::ClickThroughWindow(w.bnExit); });
        Through(script, [&] { main->Copy->trigger(); });
    }
    // Out2 joins Out1's group in the link window, then Set.
    void LinkSetThroughItsWindow() {
        dialogs::TfmLinkSel& w = *main->fmLinkSel;
        kovatest::ModalScript script;
        script.Step("link window", [&] { return ModalIs(&w); },
                    [&] {
                        kovatest::ClickThroughWindow(w.Button(1, 1, 0));
                        kovatest::ClickThroughWindow(w.bnSet);
                    });
        Through(script, [&] { main->Link->trigger(); });
    }
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOperationTest,
                         ::testing::Values(BusyCase{"StateRead", Busy::StateRead},
                                           BusyCase{"CopyAcknowledge", Busy::CopyAcknowledge},
                                           BusyCase{"GroupCopyAcknowledge", Busy::GroupCopyAcknowledge},
                                           BusyCase{"CopyReread", Busy::CopyReread},
                                           BusyCase{"FactoryReset", Busy::FactoryReset}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the main window is live but an operation runs, every operation it would refuse (Store
// and Recall through their lists, the factory default, Upload, Download and Open from the menu,
// a channel copy and the link window's Set) sends nothing, asks for no file and says in the
// information window, in the menu's language, that another operation is still running; the
// preset windows close as after a store, the link window closes with its grids as the model has
// them. The held operation then ends as if alone (the factory reset with the processor's
// restart), the editor shows what the processor holds, and a copy then runs.
TEST_P(RefusedOperationTest, EveryRefusalSaysAnotherOperationIsRunning) {
    const BusyCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Hold(c.busy));
    // The main window is live: nothing modal over it, no progress window.
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(main->fmProcess->isVisible());
    ASSERT_TRUE(main->isEnabled());
    ASSERT_TRUE(main->OperationBlocksAnother());
    const int pending = main->PendingOperation;
    const std::size_t asked = files->asked.size();
    QString language = "en";
    std::set<QString> rendered;
    InformationReader reader(*main->fmInformation, [&] {
        EXPECT_TRUE(Fits(main->fmInformation->lbMessage)) << main->fmInformation->lbMessage->text().toStdString();
        if (rendered.insert(language).second)
            kovatest::RenderAndSave(main->fmInformation.get(),
                                    QString("texts/%1_operation_running_%2").arg(language, c.name));
    });
    main->WaitInModal = true;
    // A broken build must not hang here (an operation that started, its progress window modal):
    // the modal windows close after a while.
    auto rescue = std::make_unique<kovatest::ModalScript>(60000);
    rescue->Step("never", [] { return false; }, [] {});
    rescue->Start();

    struct Asked {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Asked> operations{
        {"store", [&] { StoreThroughTheList(); }},
        {"recall", [&] { RecallThroughTheList(); }},
        {"factory default", [&] { FactoryResetThroughItsWindow(); }},
        {"upload", [&] { main->Upload->trigger(); }},
        {"download", [&] { main->Download->trigger(); }},
        {"open", [&] { main->Open->trigger(); }},
        {"copy", [&] { CopyThroughItsWindow(); }},
        {"link set", [&] { LinkSetThroughItsWindow(); }},
    };
    auto refused = [&](const Asked& op) {
        SCOPED_TRACE(op.name);
        const std::size_t sent = main->sent.size(), answered = reader.texts.size();
        op.ask();
        EXPECT_EQ(main->sent.size(), sent);
        EXPECT_EQ(files->asked.size(), asked);
        ASSERT_EQ(reader.texts.size(), answered + 1);
        EXPECT_EQ(reader.texts.back(), Text("SID_INFO_OPERATION_RUNNING"));
        EXPECT_EQ(main->PendingOperation, pending);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (const QWidget* w : std::initializer_list<const QWidget*>{
                 main->fmStorePreset.get(), main->fmRecallPreset.get(), main->fmStoreName.get(),
                 main->fmFactory.get(), main->fmInformation.get(), main->fmProcess.get(), main->fmCopy.get(),
                 main->fmLinkSel.get()})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        // The link window shows the model's grouping again: Out2 on its own.
        EXPECT_TRUE(main->fmLinkSel->Button(1, 1, 1)->Down());
        EXPECT_FALSE(main->fmLinkSel->Button(1, 1, 0)->Down());
        EXPECT_EQ(main->GetLinkMask(8), 0x01);
        EXPECT_EQ(main->GetLinkMask(9), 0x02);
    };
    for (const Asked& op : operations) refused(op);
    // In the menu's other language.
    main->ChineseSimplified->trigger();
    language = "zh";
    refused(operations[0]);
    ASSERT_EQ(reader.texts.size(), operations.size() + 1);
    const auto catalogued = [](const texts::TextCatalog& catalog) {
        return QString::fromStdString(catalog.Text("SID_INFO_OPERATION_RUNNING"));
    };
    EXPECT_FALSE(catalogued(texts::EnglishCatalog()).isEmpty());
    EXPECT_EQ(reader.texts.front(), catalogued(texts::EnglishCatalog()));
    EXPECT_EQ(reader.texts.back(), catalogued(texts::SimplifiedCatalog()));
    EXPECT_NE(reader.texts.front(), reader.texts.back());

    // The held operation ends as if alone.
    rescue.reset();
    main->WaitInModal = false;
    gate.Release();
    if (c.busy == Busy::FactoryReset) {
        ASSERT_TRUE(Drive([&] { return !main->Online && main->fmNetwork->isVisible(); }));
        EXPECT_EQ(proc.RestartCount(), 1u);
    } else {
        const auto done = [&] {
            return main->LevelPollEnabled() && !main->OperationInProgress() && !main->fmProcess->isVisible();
        };
        ASSERT_TRUE(Drive(done));
        EXPECT_FALSE(proc.PresetUsed(9));
        const auto held = proc.Parameters();
        EXPECT_TRUE(main->UnitControl->Params == held);
        if (c.busy != Busy::StateRead) {
            // The first copy reached the processor and the editor read it back: In2 muted as
            // In1 is, and In3 with it when it belongs to In2's group.
            const std::uint16_t muted = c.busy == Busy::GroupCopyAcknowledge ? 0x07 : 0x03;
            EXPECT_EQ(held.InputMutes & 0x07, muted);
            EXPECT_EQ(main->UnitControl->Params.InputMutes, held.InputMutes);
            EXPECT_TRUE(main->FindComponentAs<TPkBmpButton>("pkbMuteBackupInB")->Down());
        }
        // A copy now runs: Out1 onto Out2, read back.
        ASSERT_NE(held.Outputs[1].Gain, 250);
        const int refreshes = main->refreshes;
        main->Copy->trigger();
        Click(main->fmCopy->bnOutChCopy);
        Click(main->fmCopy->bnExit);
        ASSERT_TRUE(Drive([&] { return main->refreshes > refreshes && done(); }));
        EXPECT_EQ(proc.Parameters().Outputs[1].Gain, 250);
        EXPECT_TRUE(main->UnitControl->Params == proc.Parameters());
    }
}

// A file dialog whose own modal loop stays open until `until` holds; then the file is chosen.
class FileDialogOpenUntil : public IFileDialogService {
public:
    FileDialogOpenUntil(std::function<bool()> until, QString file) : until_(std::move(until)), file_(std::move(file)) {}
    TFileDialogResult Run(const TFileDialogRequest&) override {
        QDialog dialog;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (until_()) dialog.accept();
        });
        poll.start(5);
        dialog.exec();
        ++runs;
        return {true, file_, 1, {file_}};
    }
    int runs = 0;

private:
    std::function<bool()> until_;
    QString file_;
};

// Open and Download ask again once their file dialog has closed: an operation may have started
// while it was open. Here the processor's connection drops while the dialog is open; the
// connection window comes up over it reporting the broken link, a new scan connects again, and the
// state read of the new connection is under way (its preset table's reply held) when the file is
// chosen. The refusal after the dialog says so as well, and nothing of the file is sent or loaded.
TEST_F(HeldReplyTest, RefusalAfterTheFileDialogSaysSo) {
    protocol::UnitInfoBytes info{};
    std::vector<std::uint8_t> used(21, 0);
    std::vector<protocol::PresetMemoryRecord> memories(21);
    used[0] = 1;
    memories[0].fill(0x20);
    memories[0][0] = 1;
    memories[0][1] = 0xFF;  // in use
    memories[0][2] = 0;
    const auto unit = protocol::BuildUnitFile(info, used, memories);
    QFile f(Path("unit.unt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(unit.data()), static_cast<qint64>(unit.size()));
    f.close();

    Start();
    Connect();
    const std::uint16_t port = server->Port();
    InformationReader reader(*main->fmInformation);
    struct Chosen {
        const char* name;
        QAction* item;
        QString file;
    };
    for (const Chosen& c :
         {Chosen{"open", main->Open, Path("pushed.prs")}, Chosen{"download", main->Download, Path("unit.unt")}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Quiet());
        ASSERT_FALSE(main->OperationBlocksAnother());
        const auto before = main->UnitControl->Params;
        std::size_t sentAtChoice = 0;
        enum class Phase { Drop, Broken, Scanning, Read } phase = Phase::Drop;
        // Runs from the dialog's own loop, as the user waits in it; time goes on meanwhile.
        auto dialog = std::make_unique<FileDialogOpenUntil>(
            [&] {
                switch (phase) {
                    case Phase::Drop: {
                        // The processor goes away and comes back at the same address.
                        server.reset();
                        server = std::make_unique<sim::SimTcpServer>(proc, faults);
                        std::string error;
                        EXPECT_TRUE(server->Start("127.0.0.1", port, &error)) << error;
                        phase = Phase::Broken;
                        return false;
                    }
                    case Phase::Broken:
                        if (main->Online || !main->fmNetwork->isVisible() ||
                            main->fmNetwork->lblScan->text() != "Link Broken") {
                            if (!AwaitingProcessor()) clock.advance(50);
                            return false;
                        }
                        kovatest::ClickThroughWindow(main->fmNetwork->btnOK);  // Start Scan
                        phase = Phase::Scanning;
                        return false;
                    case Phase::Scanning:
                        if (nextGate.Holding()) {
                            clock.advance(links::LinkScan::kStepDelay);  // the accepted model closes the scan
                            phase = Phase::Read;
                        } else if (!AwaitingProcessor()) {
                            clock.advance(50);
                        }
                        return false;
                    case Phase::Read:
                        if (main->fmNetwork->isVisible()) return false;
                        sentAtChoice = main->sent.size();
                        // The refusal's message runs its own modal loop, which the reader answers.
                        main->WaitInModal = true;
                        return true;
                }
                return false;
            },
            c.file);
        FileDialogOpenUntil& opened = *dialog;
        auto previous = SetFileDialogService(std::move(dialog));
        nextGate.Arm(protocol::CMD_GET_PRESET_TABLE);
        const std::size_t answered = reader.texts.size();
        c.item->trigger();
        main->WaitInModal = false;
        EXPECT_EQ(opened.runs, 1);
        SetFileDialogService(std::move(previous));
        ASSERT_EQ(phase, Phase::Read);
        EXPECT_EQ(main->sent.size(), sentAtChoice);
        ASSERT_EQ(reader.texts.size(), answered + 1);
        EXPECT_EQ(reader.texts.back(), Text("SID_INFO_OPERATION_RUNNING"));
        EXPECT_EQ(main->BulkMode, 0);
        EXPECT_EQ(main->PendingOperation, links::PENDING_NONE);
        EXPECT_TRUE(main->UnitControl->Params == before);
        EXPECT_TRUE(main->isEnabled());

        nextGate.Release();
        ASSERT_TRUE(Drive([&] {
            return main->LevelPollEnabled() && !main->OperationInProgress() && !main->fmProcess->isVisible() &&
                   !main->fmNetwork->isVisible();
        }));
        EXPECT_TRUE(main->UnitControl->Params == proc.Parameters());
    }
    EXPECT_EQ(proc.RestartCount(), 0u);
}

}  // namespace
}  // namespace kova::mainwindow
