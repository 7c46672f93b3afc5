#pragma once
// The program's main window. It owns the parameter model and the device links (through its
// connection share, TfmMainConnection) and the secondary windows of the connection, progress
// and messages; it fills the hooks through which the links reach the windows.
//
// This shell holds the menu bar, the top bar with the link button and the device-ID label, a
// status line, the preset bar (number, name, Store, Recall) and, as its central area, an
// overview of the channels read from the model. The channel pages come later; menu items whose
// windows do not exist yet are shown disabled.
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/MessageWindows.h"
#include "dialogs/PresetWindows.h"
#include "kits/panels/PkBmpButton.h"
#include "links/windows/ConnectionWindows.h"
#include "texts/TextCatalog.h"

namespace kova::mainwindow {

// Program title and version (the main window's caption is title + " " + version).
inline constexpr const char* kProgramTitle = "KOVA DSP Processor Editor";
inline constexpr const char* kProgramVersion = "V1.3";

class TfmMain : public QMainWindow, public links::TfmMainConnection {
    Q_OBJECT
public:
    explicit TfmMain(platform::IClock& clock = platform::RealClock::instance(), QWidget* parent = nullptr);
    ~TfmMain() override;

    // Creates the secondary windows this shell uses (the entry point calls it after the main
    // window, as the windows are created in order after it).
    void CreateSecondaryWindows();

    // The start-up of the window: caption, device ID 1, English texts, controls loaded from the
    // model, socket address, and the connection timer armed (300 ms).
    void FormCreate();

    // ---- Texts ----
    texts::LanguageTexts Texts;
    std::string LookupText(std::string_view key) const override { return Texts.LookupText(key); }
    std::string PlainWindowTitle() const override;
    void ApplyCaptions();
    void SelectLanguage(int menuTag);

    // ---- Secondary windows of this shell (owned) ----
    std::unique_ptr<dialogs::TfmProcess> fmProcess;
    std::unique_ptr<dialogs::TfmInformation> fmInformation;
    std::unique_ptr<dialogs::TfmExit> fmExit;
    std::unique_ptr<dialogs::TfmFactory> fmFactory;
    std::unique_ptr<dialogs::TfmStorePreset> fmStorePreset;
    std::unique_ptr<dialogs::TfmRecallPreset> fmRecallPreset;
    std::unique_ptr<dialogs::TfmStoreName> fmStoreName;

    // ---- Controls ----
    TPkBmpButton* pkbMenuLink = nullptr;
    QLabel* lbShowIdNumber = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lPstNum = nullptr;
    QLabel* lbPstNum = nullptr;
    QLabel* lPstName = nullptr;
    QLabel* lbPstName = nullptr;
    TPkBmpButton* bStore = nullptr;
    TPkBmpButton* bRecall = nullptr;
    QTableWidget* tbChannels = nullptr;

    // ---- Menu (component names) ----
    QMenu* File = nullptr;
    QAction *Open = nullptr, *Save = nullptr, *Upload = nullptr, *Download = nullptr, *FactoryDefault = nullptr,
            *Exit = nullptr;
    QAction *Link = nullptr, *Copy = nullptr, *Lock = nullptr;
    QMenu* WorkingStatus = nullptr;
    QAction *Memorize = nullptr, *Forget = nullptr, *U01 = nullptr;
    QAction *SettingID = nullptr, *NetworkSetup = nullptr, *TestTone = nullptr, *ChNameList = nullptr,
            *SubCtrl = nullptr;
    QMenu* LanguageSel = nullptr;
    QAction *ChineseSimplified = nullptr, *ChineseTraditional = nullptr, *English = nullptr;
    QMenu* Help = nullptr;
    QAction *Rs232Code = nullptr, *MemoShow = nullptr, *HidData_ = nullptr, *PhantomPotent = nullptr;
    QMenu* BlockDiagram = nullptr;
    QAction* LockSetup = nullptr;
    QMenu* Connect = nullptr;
    QAction *Connected_ = nullptr, *ConnectHelp = nullptr;
    QAction* About = nullptr;

    // ---- Menu and button handlers ----
    void SaveClick() { SavePresetFile(); }
    void UploadClick() { UploadUnit(); }
    void DownloadClick() { DownloadUnit(); }
    void FactoryDefaultClick();
    void ExitClick();
    void bStoreClick();
    void bRecallClick();

    // Called once the window has closed for good (the entry point ends the program then, also
    // when a secondary window such as the traffic monitor is still open).
    std::function<void()> OnClosed;

    // TfmMain::ExitConfirmed: the quit confirmation was accepted.
    int ExitConfirmed = 0;
    void SetExitConfirmed(int value) { ExitConfirmed = value; }

    // ---- Hooks of the links ----
    void ShowDeviceIdLabel(const std::string& text) override;
    void SetLinkButtonCaption(const std::string& text) override;
    std::string LinkButtonCaptionText() const override;
    void SetLinkButtonDown(bool down) override;
    void SetLinkControlsEnabled(bool enabled) override;
    void SetConnectMenuCaption(const std::string& text) override;
    void SetMainWindowTitle(const std::string& text) override;
    void EnableMainWindow() override;
    void DisableMainWindow() override;
    void FocusMainWindow() override;
    std::optional<std::string> AskOpenFileName(std::string_view filter) override;
    std::optional<std::string> AskSaveFileName(std::string_view filter) override;
    std::optional<std::string> RunSaveUnitDialog() override;
    void ShowPresetNumberLabel(const std::string& text) override;
    void ShowPresetNameLabel(const std::string& text) override;
    void SetMemoryModeChecked(int tag) override;
    void ProgressPrepare(const std::string& status, int position, int maximum) override;
    void ProgressSetPosition(int position) override;
    void ProgressShowModal() override;
    void ProgressClose() override;
    void ProgressShow() override;
    void ProgressHide() override;
    void ProgressSetStatus(const std::string& status) override;
    void ProgressSetMax(int maximum) override;
    void ShowInformationModal(const std::string& message) override;
    void ResetLevelMeters() override {}
    void RefreshAllControls() override;
    void SetStorePresetRowName(int row, std::string_view name) override;
    void SetRecallPresetRowName(int row, std::string_view name) override;
    void SetStatusLabel(const std::string& text) override;
    bool MainWindowVisible() const override { return isVisible(); }
    void ShowInformationMessage(const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void BuildControls();
    QAction* AddItem(QMenu* menu, const char* name, std::function<void()> handler);
    std::optional<std::string> RunFileDialog(bool save, std::string_view pattern);
};

}  // namespace kova::mainwindow
