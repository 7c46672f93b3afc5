#pragma once
// The program's main window. It owns the parameter model and the device links (through its
// connection share, TfmMainConnection) and the secondary windows of the connection, progress
// and messages; it fills the hooks through which the links reach the windows.
//
// The window's controls (about 1,650 of them: the top bar with the 22 page buttons, the page
// area with every page's graph and parameter groups, the preset bar) come from its window
// definition, resources/forms/fmMain.kdf; the menu, the timers, the socket and the file dialogs
// are made in code. The menu bar sits above a scroll area whose widget is the page root, the
// parent of the definition's top-level controls. Menu items whose windows do not exist yet are
// shown disabled.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channels/TfmMainChannels.h"
#include "dialogs/MessageWindows.h"
#include "dialogs/PresetWindows.h"
#include "dialogs/TfmAutoMix.h"
#include "dialogs/TfmCamera.h"
#include "dialogs/TfmComp.h"
#include "dialogs/TfmCopy.h"
#include "dialogs/TfmRvb.h"
#include "dialogs/TfmSubCtrl.h"
#include "dialogs/TfmTest.h"
#include "dialogs/TfmChNameList.h"
#include "dialogs/TfmLinkSel.h"
#include "dialogs/TfmLockSetup.h"
#include "dialogs/TfmPhantomPotent.h"
#include "dialogs/Rs232CodeViewers.h"
#include "kits/panels/PkBmpButton.h"
#include "mainwindow/SingleInstance.h"
#include "platform/gui/StdControls.h"
#include "texts/TextCatalog.h"

namespace kova::mainwindow {

// Program title and version (the main window's caption is title + " " + version).
inline constexpr const char* kProgramTitle = "KOVA DSP Processor Editor";
inline constexpr const char* kProgramVersion = "V1.3";

// How the window finds another running copy of the program (tests use their own key).
struct InstanceOptions {
    QString key = SingleInstance::DefaultKey();
};

class TfmMain : public TForm, public channels::TfmMainChannels {
    Q_OBJECT
public:
    explicit TfmMain(platform::IClock& clock = platform::RealClock::instance(), InstanceOptions instance = {});
    ~TfmMain() override;

    QWidget* ControlParent() override { return pageRoot_; }
    IComponent* FindChannelControl(const QString& name) const override { return FindComponent(name); }
    IComponent* FindEqControl(const QString& name) const override { return FindComponent(name); }
    int EqPageChannel() const override { return PageChannel; }
    int EqEditorChannel() const override { return EditorChannel; }
    int LogicalDpiX() const override { return logicalDpiX(); }
    QMenuBar* menuBar() const { return menuBar_; }
    QScrollArea* ScrollArea() const { return scroll_; }
    QWidget* PageRoot() const { return pageRoot_; }

    // Creates every secondary window once, hidden, in the program's fixed order (the entry point
    // calls it right after the main window): the five connection windows together first, then
    // the others in their places. Each window is created through CreateWindow, which keeps the
    // order in CreatedWindows; a window added later takes its place here the same way.
    void CreateSecondaryWindows();
    // The instance names of the windows in the order they were created, the main window first.
    std::vector<QString> CreatedWindows;
    // Called with a window's instance name just before it is created (tests make one throw).
    std::function<void(const QString&)> BeforeWindowCreated;

    // The start-up of the window: caption, the single-instance test, device ID 1, view state,
    // English texts, controls loaded from the model, the Gain page in front, the connection
    // timer armed (300 ms), the transfer plots seeded, socket address, picture sharing.
    void FormCreate();
    void FormShow(QObject* Sender);
    // Close request: shows the exit confirmation, or brings it to the front with the focus when
    // it is up already; proceeds (links closed: serial, USB, network) only once it was accepted.
    void FormClose(QObject* Sender, TCloseAction& Action);
    // The window that a window opened from the main window is shown in front of: the stay-on-top
    // progress window while it is up without modality (a whole-unit download over the disabled
    // main window), else the main window.
    QWidget* FrontWindow();
    // Runs a window modally in front of FrontWindow (or of the modal window that runs already),
    // so that a click on the window it blocks does not bury it.
    int RunModal(TForm& form) override;

    // True when another copy of the program was running at start: this one raised it, shows
    // nothing, opens no link and ends as soon as its event loop runs.
    bool SecondInstance() const { return secondInstance_; }

    // ---- View state ----
    int CurrentPage = 21;  // MainPage: 21 = PAGE_GAIN
    int ExtraHeight = 0;   // root height - 671 of the last stretch at or above the design height
    int StartupLoading = 0;
    std::string LanguageName;
    std::string ComPortName;

    // Applies the stretch layout for the current size of the page area (runs on every resize).
    void FormResize();
    // The picture sharing of the start-up: false when a family member is missing (it stops there).
    bool SharePictures();

    // ---- Texts ----
    texts::LanguageTexts Texts;
    std::string LookupText(std::string_view key) const override { return Texts.LookupText(key); }
    std::string PlainWindowTitle() const override;
    // Gives every language-dependent text of the window the text of its key; false when a
    // family member is missing (the captions set so far stay).
    bool ApplyCaptions();
    void AlignBandTableHeadings();
    void SelectLanguage(int menuTag);

    // ---- Secondary windows of this shell (owned) ----
    std::unique_ptr<dialogs::TfmProcess> fmProcess;
    std::unique_ptr<dialogs::TfmInformation> fmInformation;
    std::unique_ptr<dialogs::TfmExit> fmExit;
    std::unique_ptr<dialogs::TfmFactory> fmFactory;
    std::unique_ptr<dialogs::TfmStorePreset> fmStorePreset;
    std::unique_ptr<dialogs::TfmRecallPreset> fmRecallPreset;
    std::unique_ptr<dialogs::TfmStoreName> fmStoreName;
    // The live-edit windows (menu: test tone, copy, group volume; effect page: compressor,
    // reverb and echo, automix, camera tracking).
    std::unique_ptr<dialogs::TfmTest> fmTest;
    std::unique_ptr<dialogs::TfmCopy> fmCopy;
    std::unique_ptr<dialogs::TfmRvb> fmRvb;
    std::unique_ptr<dialogs::TfmCamera> fmCamera;
    std::unique_ptr<dialogs::TfmComp> fmComp;
    std::unique_ptr<dialogs::TfmAutoMix> fmAutoMix;
    std::unique_ptr<dialogs::TfmSubCtrl> fmSubCtrl;
    std::unique_ptr<dialogs::TfmLockSetup> fmLockSetup;
    std::unique_ptr<dialogs::TfmLinkSel> fmLinkSel;
    std::unique_ptr<dialogs::TfmChNameList> fmChNameList;
    std::unique_ptr<dialogs::TfmPhantomPotent> fmPhantomPotent;
    std::unique_ptr<dialogs::TfmPeqRst> fmPeqRst;
    std::unique_ptr<dialogs::TfmAbout> fmAbout;
    std::unique_ptr<dialogs::TfmRs232Code> fmRs232Code;
    std::unique_ptr<dialogs::TfmRs232CodeEnglish> fmRs232CodeEnglish;
    std::unique_ptr<dialogs::TfmMemo> fmMemo;

    // ---- Controls of the definition used by this shell ----
    TPkBmpButton* pkbMenuLink = nullptr;
    TLabel* lbShowIdNumber = nullptr;
    TLabel* lbStatus = nullptr;
    TLabel* lPstNum = nullptr;
    TLabel* lbPstNum = nullptr;
    TLabel* lPstName = nullptr;
    TLabel* lbPstName = nullptr;
    TPkBmpButton* bStore = nullptr;
    TPkBmpButton* bRecall = nullptr;
    TControl* pkgMain = nullptr;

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

    // ---- Page navigation ----
    // Click handler of the 22 page buttons (Tag = page).
    void pkbMenuInAClick(QObject* Sender);
    // Matrix-page labels that lead to a page, and the In/Out selectors of the Delay and Gain pages.
    void lbMatrixHpLpInAClick(QObject* Sender);
    void lbMatrixDelayInAClick(QObject* Sender);
    void lbMatrixCompOut1Click(QObject* Sender);
    void lbMatrixGateInAClick(QObject* Sender);
    void lbMatrixCompEffClick(QObject* Sender);
    void pkbDelaySelInClick(QObject* Sender);
    void pkbGainSelInClick(QObject* Sender);
    void ShowOneOfTwoPanels(const QString& shown, const QString& hidden);
    // The channel whose graph a channel page shows: the lowest channel of t's link group.
    int PageLeader(int t) const;

    // ---- Loading the controls from the model ----
    // Every control from the model, under the update guard; sends nothing.
    void RefreshAllControls() override;
    // The shared page editor for a page (channel pages load the channel; the effect page only
    // records channel 18).
    void LoadChannelEditor(int page);
    // Loads the band editor of channel c's group (0-15, 18) with the band c's table has selected
    // (band 1's values, disabled, when none is).
    void LoadSelectedBandEditor(int c);
    void LoadInputControls(int c);
    void LoadEffectControls();
    void LoadOutputControls(int c);
    void LoadInputPageEditor(int c);
    void LoadOutputPageEditor(int c);
    // EQ band selection: cleared before a reload, band 1 selected again after it.
    void ClearEqSelection() override;
    void SelectFirstEqBands();

    // Secondary windows that mirror model values; each hook is called only while its window
    // exists.
    virtual bool TestSignalWindowExists() const { return fmTest != nullptr; }
    virtual bool GroupVolumeWindowExists() const { return fmSubCtrl != nullptr; }
    virtual bool AutomixWindowExists() const { return fmAutoMix != nullptr; }
    virtual bool LinkWindowExists() const { return fmLinkSel != nullptr; }
    virtual void LoadTestSignalWindow(int mode, int frequency);
    virtual void LoadGroupVolumeWindow(int group, std::uint32_t state, std::uint16_t mask);
    virtual void LoadAutomixSlope(int slope);
    virtual void ShowLinkMask(int channel, std::uint16_t mask);
    // The link window's leaders and members on the page buttons and overlay buttons.
    virtual void RefreshLinkWindow();

    // ---- Live-edit windows ----
    // The lamps and read-outs of the level display.
    void ShowAutomixActivity(int input, bool on) override;
    void ShowAutomixGain(const std::string& text) override;
    void ShowCameraActivity(int input, bool on) override;
    void ShowCameraPosition(const std::string& text) override;
    void SetEffectCompDialogLamp(bool on) override;
    // The operations of the windows that store into the model.
    void SendGroupVolume(int group, std::uint32_t value, std::uint16_t mask);
    void SetDefaultCamera(int index);
    void StoreEcho(std::uint32_t word1, std::uint32_t word2);
    void StoreReverb(std::uint32_t word1, std::uint32_t word2);
    // The effect page's settings buttons: each fills its window from the values the button read
    // from the model (sliders moved under the window's Loading, so nothing is sent) and hands the
    // window back for the button to show modally.
    TForm* PreloadCompressor(const protocol::CompressorParams& compressor) override;
    TForm* PreloadEffects(const protocol::EchoParams& echo, const protocol::ReverbParams& reverb, int volume) override;
    TForm* PreloadAutomix(const protocol::MixGateParams& automix, int effectBusMask) override;
    TForm* PreloadCamera(const protocol::MixGateParams& camera, int effectBusMask, int defaultCameraEntry) override;
    // The menu items Test Tone, Copy and Sub Control.
    void TestToneClick();
    void CopyClick();
    void SubCtrlClick();

    // ---- Menu and button handlers ----
    void SaveClick() { SavePresetFile(); }
    void UploadClick() { UploadUnit(); }
    void DownloadClick() { DownloadUnit(); }
    void FactoryDefaultClick();
    void ExitClick();
    void bStoreClick(QObject* Sender = nullptr);
    void bRecallClick(QObject* Sender = nullptr);
    // Link, Lock and LockSetup, ChNameList: their windows, modal; PhantomPotent: not modal.
    void LinkClick();
    void LockClick();
    void ChNameListClick();
    void PhantomPotentClick();
    // Help and About: the about box (modal), the protocol document in the menu's language
    // (modal), the message list (not modal).
    void AboutClick();
    void Rs232CodeClick();
    void MemoShowClick();
    // The EQ reset buttons of the response graphs: the confirmation for that channel, modal.
    void ShowEqReset(int channel) override;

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
    void SetStorePresetRowName(int row, std::string_view name) override;
    void SetRecallPresetRowName(int row, std::string_view name) override;
    void SetStatusLabel(const std::string& text) override;
    bool MainWindowVisible() const override { return isVisible(); }
    void ShowInformationMessage(const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab pass over the controls of the groups and panels that stay visible
    // behind the one in front (the parameter groups of pages left, the other channels' band
    // tables, the strip and delay panels not selected).
    bool focusNextPrevChild(bool next) override;

private:
    template <class W, class... Args>
    W* CreateWindow(std::unique_ptr<W>& slot, const char* instance, Args&&... args) {
        if (BeforeWindowCreated) BeforeWindowCreated(QString::fromLatin1(instance));
        slot = std::make_unique<W>(std::forward<Args>(args)...);
        CreatedWindows.push_back(slot->objectName());
        return slot.get();
    }
    void BuildMenu();
    void BuildFrame();
    void RegisterHandlers();
    void CenterOnScreen();
    std::unique_ptr<SingleInstance> instance_;
    bool secondInstance_ = false;
    QMenuBar* menuBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* pageRoot_ = nullptr;
    QAction* AddItem(QMenu* menu, const char* name, std::function<void()> handler);
    std::optional<std::string> RunFileDialog(bool save, std::string_view pattern);
    void RegisterNavigationHandlers();
    // Runs a page button's click as a user's would, leaves it down and the Matrix button up.
    void PressPageButton(const QString& name);
    bool LoadGatePlot(int c);
    bool LoadCompPlot(int c);
    void CreateDialogOwner();
    std::unique_ptr<dialogs::IDialogOwner> dialogOwner_;
};

}  // namespace kova::mainwindow
