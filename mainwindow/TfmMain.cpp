#include "mainwindow/TfmMain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/core/TextCodec.h"
#include "platform/gui/Application.h"
#include "platform/gui/FileFolders.h"
#include "platform/gui/Services.h"
#include "protocol/ParameterBlock.h"

namespace kova::mainwindow {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Packs a dotted IPv4 address text; 0 when it is not one.
std::uint32_t PackAddress(const char* text) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255) return 0;
    return a << 24 | b << 16 | c << 8 | d;
}
}  // namespace

TfmMain::TfmMain(platform::IClock& clock, QWidget* parent) : QMainWindow(parent), TfmMainConnection(clock) {
    setObjectName("fmMain");
    BuildMenu();
    BuildControls();
    FormCreate();
}

TfmMain::~TfmMain() {
    // The link threads must not reach a half-destroyed window.
    CloseLinks();
    tmStartConnect.stop();
    // The secondary windows go before the connection share that they use.
    fmStoreName.reset();
    fmRecallPreset.reset();
    fmStorePreset.reset();
    fmFactory.reset();
    fmExit.reset();
    fmInformation.reset();
    fmProcess.reset();
    DestroyConnectionWindows();
}

std::string TfmMain::PlainWindowTitle() const { return std::string(kProgramTitle) + " " + kProgramVersion; }

QAction* TfmMain::AddItem(QMenu* menu, const char* name, std::function<void()> handler) {
    auto* a = menu->addAction(name);
    a->setObjectName(name);
    if (handler)
        QObject::connect(a, &QAction::triggered, this, [handler] { GuardedCall(handler); });
    else
        a->setEnabled(false);  // its window comes with a later part of the program
    return a;
}

void TfmMain::BuildMenu() {
    QMenuBar* bar = menuBar();
    File = bar->addMenu("File");
    File->setObjectName("File");
    Open = AddItem(File, "Open", [this] { OpenClick(); });
    Save = AddItem(File, "Save", [this] { SaveClick(); });
    File->addSeparator();
    Upload = AddItem(File, "Upload", [this] { UploadClick(); });
    Download = AddItem(File, "Download", [this] { DownloadClick(); });
    File->addSeparator();
    FactoryDefault = AddItem(File, "FactoryDefault", [this] { FactoryDefaultClick(); });
    File->addSeparator();
    Exit = AddItem(File, "Exit", [this] { ExitClick(); });

    auto topCommand = [this, bar](const char* name, std::function<void()> handler) {
        QAction* a = bar->addAction(name);
        a->setObjectName(name);
        if (handler)
            QObject::connect(a, &QAction::triggered, this, [handler] { GuardedCall(handler); });
        else
            a->setEnabled(false);
        return a;
    };
    Link = topCommand("Link", nullptr);
    Copy = topCommand("Copy", nullptr);
    Lock = topCommand("Lock", nullptr);

    WorkingStatus = bar->addMenu("WorkingStatus");
    WorkingStatus->setObjectName("WorkingStatus");
    Memorize = AddItem(WorkingStatus, "Memorize", [this] { MemorizeClick(0); });
    Forget = AddItem(WorkingStatus, "Forget", [this] { MemorizeClick(1); });
    U01 = AddItem(WorkingStatus, "U01", [this] { MemorizeClick(2); });
    for (QAction* a : {Memorize, Forget, U01}) a->setCheckable(true);
    Forget->setChecked(true);

    SettingID = topCommand("SettingID", [this] { SettingIDClick(); });
    SettingID->setVisible(false);
    NetworkSetup = topCommand("NetworkSetup", [this] { NetworkSetupClick(); });
    TestTone = topCommand("TestTone", nullptr);
    ChNameList = topCommand("ChNameList", nullptr);
    SubCtrl = topCommand("SubCtrl", nullptr);

    LanguageSel = bar->addMenu("LanguageSel");
    LanguageSel->setObjectName("LanguageSel");
    ChineseSimplified = AddItem(LanguageSel, "ChineseSimplified", [this] { SelectLanguage(texts::kMenuTagChineseSimplified); });
    ChineseTraditional = AddItem(LanguageSel, "ChineseTraditional", nullptr);
    ChineseTraditional->setVisible(false);
    English = AddItem(LanguageSel, "English", [this] { SelectLanguage(texts::kMenuTagEnglish); });
    ChineseSimplified->setCheckable(true);
    English->setCheckable(true);

    Help = bar->addMenu("Help");
    Help->setObjectName("Help");
    Rs232Code = AddItem(Help, "Rs232Code", nullptr);
    Help->addSeparator();
    MemoShow = AddItem(Help, "MemoShow", nullptr);
    MemoShow->setVisible(false);
    HidData_ = AddItem(Help, "HidData", [this] { HidDataShow(); });
    HidData_->setVisible(false);
    PhantomPotent = AddItem(Help, "PhantomPotent", nullptr);
    PhantomPotent->setVisible(false);

    BlockDiagram = bar->addMenu("BlockDiagram");
    BlockDiagram->setObjectName("BlockDiagram");
    LockSetup = AddItem(BlockDiagram, "LockSetup", nullptr);
    LockSetup->setVisible(false);
    BlockDiagram->menuAction()->setVisible(false);

    Connect = bar->addMenu("Connect");
    Connect->setObjectName("Connect");
    Connected_ = AddItem(Connect, "Connected", [this] { ConnectedClick(); });
    Connect->addSeparator()->setVisible(false);
    ConnectHelp = AddItem(Connect, "ConnectHelp", [] {});
    ConnectHelp->setVisible(false);
    Connect->menuAction()->setVisible(false);

    About = topCommand("About", nullptr);
}

void TfmMain::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName("pkgMain");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 6, 8, 6);

    // Top bar: link button, device-ID label, status.
    auto* top = new QWidget(central);
    top->setObjectName("pkgFunction");
    top->setFixedHeight(42);
    pkbMenuLink = links::MakeButton(top, "pkbMenuLink", 0, 5, 110, 32);
    pkbMenuLink->SetOnClick(TNotifyEvent([this](QObject*) { pkbMenuLinkClick(); }));
    lbShowIdNumber = new QLabel(top);
    lbShowIdNumber->setObjectName("lbShowIdNumber");
    lbShowIdNumber->setGeometry(124, 11, 90, 20);
    lbStatus = new QLabel(top);
    lbStatus->setObjectName("lbStatus");
    lbStatus->setGeometry(224, 11, 200, 20);
    layout->addWidget(top);

    // Central area: an overview of the channels in the model.
    tbChannels = new QTableWidget(16, 3, central);
    tbChannels->setObjectName("tbChannels");
    tbChannels->setHorizontalHeaderLabels({"Channel", "Name", "Gain"});
    tbChannels->verticalHeader()->setVisible(false);
    tbChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbChannels->horizontalHeader()->setStretchLastSection(true);
    tbChannels->setColumnWidth(0, 120);
    tbChannels->setColumnWidth(1, 160);
    tbChannels->setColumnWidth(2, 120);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 3; ++c) tbChannels->setItem(r, c, new QTableWidgetItem);
    layout->addWidget(tbChannels, 1);

    // Preset bar.
    auto* preset = new QWidget(central);
    preset->setObjectName("pkgPreset");
    preset->setFixedHeight(40);
    auto* row = new QHBoxLayout(preset);
    row->setContentsMargins(0, 0, 0, 0);
    lPstNum = new QLabel(preset);
    lbPstNum = new QLabel("F01", preset);
    lPstName = new QLabel(preset);
    lbPstName = new QLabel(preset);
    lbPstNum->setObjectName("lbPstNum");
    lbPstName->setObjectName("lbPstName");
    lbPstName->setMinimumWidth(160);
    bStore = links::MakeButton(preset, "bStore", 0, 0, 90, 30);
    bRecall = links::MakeButton(preset, "bRecall", 0, 0, 90, 30);
    bStore->setFixedSize(90, 30);
    bRecall->setFixedSize(90, 30);
    bStore->SetOnClick(TNotifyEvent([this](QObject*) { bStoreClick(); }));
    bRecall->SetOnClick(TNotifyEvent([this](QObject*) { bRecallClick(); }));
    row->addWidget(lPstNum);
    row->addWidget(lbPstNum);
    row->addSpacing(16);
    row->addWidget(lPstName);
    row->addWidget(lbPstName);
    row->addStretch(1);
    row->addWidget(bStore);
    row->addWidget(bRecall);
    layout->addWidget(preset);
    setCentralWidget(central);
}

void TfmMain::CreateSecondaryWindows() {
    CreateConnectionWindows(*this);
    fmProcess = std::make_unique<dialogs::TfmProcess>(*this);
    fmInformation = std::make_unique<dialogs::TfmInformation>(*this);
    fmExit = std::make_unique<dialogs::TfmExit>(*this);
    fmExit->SetExitConfirmed = [this](int v) { SetExitConfirmed(v); };
    fmExit->CloseMainWindow = [this] { close(); };
    fmRecallPreset = std::make_unique<dialogs::TfmRecallPreset>(*this);
    fmStorePreset = std::make_unique<dialogs::TfmStorePreset>(*this);
    fmFactory = std::make_unique<dialogs::TfmFactory>(*this);
    fmStoreName = std::make_unique<dialogs::TfmStoreName>(*this);
    fmStoreName->StoreList = fmStorePreset.get();
    fmStoreName->RecallList = fmRecallPreset.get();
    fmStorePreset->NameWindow = fmStoreName.get();
    fmRecallPreset->NameWindow = fmStoreName.get();
    fmNetworkSetup->ShowDeviceId();
}

void TfmMain::FormCreate() {
    SetMainWindowTitle(PlainWindowTitle());
    setToolTip(kProgramTitle);
    // The label shows the start ID whether or not it changes.
    DeviceId = 0;
    SetDeviceId(1);
    resize(1118, 720);
    Texts.SetLanguageName(texts::kLanguageEnglish);
    ChineseSimplified->setChecked(false);
    English->setChecked(true);
    ApplyCaptions();
    UiUpdateGuard = true;
    RefreshAllControls();
    UiUpdateGuard = false;
    tmStartConnect.start(300, platform::TimerKind::OneShot);
    ClientSocket.SetPort(links::kProcessorPort);
    ClientSocket.SetAddress(links::kDefaultProcessorAddress);
    DeviceIp = PackAddress(links::kDefaultProcessorAddress);
    NetworkSetup->setVisible(true);
}

void TfmMain::ApplyCaptions() {
    auto set = [this](QAction* a, const char* key) { a->setText(Q(LookupText(key))); };
    File->setTitle(Q(LookupText("SID_FILE")));
    set(Open, "SID_OPEN");
    set(Save, "SID_SAVE");
    set(Upload, "SID_UPLOAD");
    set(Download, "SID_DOWNLOAD");
    set(FactoryDefault, "SID_RETRUN_FACTORY");
    set(Exit, "SID_FILE_EXIT");
    set(Link, "SID_LINK");
    set(Copy, "SID_COPY");
    set(Lock, "SID_LOCK");
    WorkingStatus->setTitle(Q(LookupText("SID_WORK_STATUS")));
    set(Memorize, "SID_MEMORIZE");
    set(Forget, "SID_FORGET");
    set(SettingID, "SID_SET_ID");
    set(NetworkSetup, "SID_SET_NETWORK");
    set(TestTone, "SID_TEST_TONE");
    set(ChNameList, "SID_CH_NAME_LIST");
    set(SubCtrl, "SID_SUB_CTRL");
    LanguageSel->setTitle(Q(LookupText("SID_LANGUAGE")));
    ChineseSimplified->setText(QString::fromUtf8("简体中文"));
    English->setText("English");
    Help->setTitle(Q(LookupText("SID_HELP")));
    Rs232Code->setText("RS232 Code");
    set(About, "SID_ABOUT");
    set(Connected_, Connected ? "SID_DISCONNECT" : "SID_CONNECT");
    lPstNum->setText(Q(LookupText("SID_NUMBER")).trimmed() + ":");
    lPstName->setText(Q(LookupText("SID_PST_NAME")) + ":");
    bStore->SetCaption(Q(LookupText("SID_BT_STORE")));
    bRecall->SetCaption(Q(LookupText("SID_BT_RECALL")));
    // In the new language as well while connected: the ID/IP dialogs read the link state from
    // this caption, so a caption left in the old language would unlock them.
    pkbMenuLink->SetCaption(Q(LookupText(Connected ? "SID_ONLINE" : "SID_OFFLINE")));
    tbChannels->setHorizontalHeaderLabels({"", Q(LookupText("SID_NAME")).trimmed(), "Gain"});
}

void TfmMain::SelectLanguage(int menuTag) {
    if (!Texts.SelectMenuLanguage(menuTag)) return;
    ChineseSimplified->setChecked(menuTag == texts::kMenuTagChineseSimplified);
    English->setChecked(menuTag == texts::kMenuTagEnglish);
    ApplyCaptions();
}

// ---------------------------------------------------------------- menu and buttons

void TfmMain::FactoryDefaultClick() {
    if (Online)
        RunModal(*fmFactory);
    else
        ShowInformationModal(LookupText("SID_INFO_CON_FIRST"));
}

void TfmMain::ExitClick() { RunModal(*fmExit); }

void TfmMain::bStoreClick() {
    fmStorePreset->lPresetSelect->setText("Store Preset");
    RunModal(*fmStorePreset);
}

void TfmMain::bRecallClick() {
    fmRecallPreset->lPresetSelect->setText("Recall Preset");
    RunModal(*fmRecallPreset);
}

void TfmMain::closeEvent(QCloseEvent* event) {
    if (fmExit && !fmExit->isVisible() && ExitConfirmed != 1) fmExit->Show();
    if (ExitConfirmed == 1 || !fmExit) {
        event->accept();
        CloseLinks();
        if (OnClosed) OnClosed();
        return;
    }
    event->ignore();
}

// ---------------------------------------------------------------- hooks

void TfmMain::ShowDeviceIdLabel(const std::string& text) { lbShowIdNumber->setText(Q(text)); }

void TfmMain::SetLinkButtonCaption(const std::string& text) { pkbMenuLink->SetCaption(Q(text)); }

std::string TfmMain::LinkButtonCaptionText() const { return pkbMenuLink->Caption().toStdString(); }

void TfmMain::SetLinkButtonDown(bool down) { pkbMenuLink->setProperty("linkDown", down); }

void TfmMain::SetLinkControlsEnabled(bool enabled) {
    pkbMenuLink->SetEnabled(enabled);
    Connect->setEnabled(enabled);
    Connected_->setEnabled(enabled);
}

void TfmMain::SetConnectMenuCaption(const std::string& text) {
    Connect->setTitle(Q(text));
    Connected_->setText(Q(text));
}

void TfmMain::SetMainWindowTitle(const std::string& text) { setWindowTitle(Q(text)); }

void TfmMain::EnableMainWindow() { setEnabled(true); }

void TfmMain::DisableMainWindow() { setEnabled(false); }

void TfmMain::FocusMainWindow() {
    activateWindow();
    setFocus();
}

std::optional<std::string> TfmMain::RunFileDialog(bool save, std::string_view pattern) {
    TFileDialogRequest r;
    r.save = save;
    const QString p = Q(std::string(pattern));
    const bool unit = p.contains("unt");
    r.filter = QString(unit ? "Unit files (%1)|%1" : "Preset files (%1)|%1").arg(p) + "|All files (*.*)|*.*";
    r.defaultExt = unit ? "unt" : "prs";
    r.overwritePrompt = save;
    r.fileMustExist = !save;
    // Not the program's own folder (read-only or a build tree on this system): the folder last
    // used for this kind of file.
    const QString kind = unit ? QStringLiteral("unit") : QStringLiteral("preset");
    r.initialDir = StartFolderFor(kind);
    const TFileDialogResult result = FileDialogService().Run(r);
    if (!result.accepted || result.fileName.isEmpty()) return std::nullopt;
    RememberFolderFor(kind, result.fileName);
    return result.fileName.toStdString();
}

std::optional<std::string> TfmMain::AskOpenFileName(std::string_view filter) { return RunFileDialog(false, filter); }

std::optional<std::string> TfmMain::AskSaveFileName(std::string_view filter) { return RunFileDialog(true, filter); }

std::optional<std::string> TfmMain::RunSaveUnitDialog() { return RunFileDialog(true, links::kUnitFileFilter); }

void TfmMain::ShowPresetNumberLabel(const std::string& text) { lbPstNum->setText(Q(text)); }

void TfmMain::ShowPresetNameLabel(const std::string& text) { lbPstName->setText(Q(platform::DecodeAnsi(text))); }

void TfmMain::SetMemoryModeChecked(int tag) {
    Memorize->setChecked(tag == 0);
    Forget->setChecked(tag == 1);
    U01->setChecked(tag == 2);
}

void TfmMain::ProgressPrepare(const std::string& status, int position, int maximum) {
    fmProcess->SetStatus(Q(status));
    fmProcess->ProgressBar->SetMax(maximum);
    fmProcess->ProgressBar->SetPosition(position);
}

void TfmMain::ProgressSetPosition(int position) { fmProcess->ProgressBar->SetPosition(position); }

void TfmMain::ProgressShowModal() {
    if (fmProcess->isVisible()) return;
    RunModal(*fmProcess);
}

void TfmMain::ProgressClose() {
    // An operation that ends before its progress window came up (a fast processor answers the
    // whole read within the 100 ms show delay) must not leave the window to open afterwards,
    // where nothing would close it again.
    tmProcessShow.stop();
    fmProcess->Close();
}

void TfmMain::ProgressShow() { fmProcess->Show(); }

void TfmMain::ProgressHide() {
    tmProcessShow.stop();
    fmProcess->Hide();
}

void TfmMain::ProgressSetStatus(const std::string& status) { fmProcess->SetStatus(Q(status)); }

void TfmMain::ProgressSetMax(int maximum) { fmProcess->ProgressBar->SetMax(maximum); }

void TfmMain::ShowInformationModal(const std::string& message) {
    fmInformation->lbMessage->setText(Q(message));
    RunModal(*fmInformation);
}

void TfmMain::RefreshAllControls() {
    UiUpdateGuard = true;
    const protocol::ParameterBlock& p = UnitControl->Params;
    for (int ch = 0; ch < 16; ++ch) {
        const bool input = ch < 8;
        const QString label = input ? QString("Input %1").arg(ch + 1) : QString("Output %1").arg(ch - 7);
        const auto& nameBytes = UnitControl->GetChannelName(ch);
        std::string name(nameBytes.begin(), nameBytes.end());
        while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.pop_back();
        const int gain = input ? p.Inputs[static_cast<std::size_t>(ch)].Gain : p.Outputs[static_cast<std::size_t>(ch - 8)].Gain;
        tbChannels->item(ch, 0)->setText(label);
        tbChannels->item(ch, 1)->setText(Q(platform::DecodeAnsi(name)));
        tbChannels->item(ch, 2)->setText(QString::asprintf("%+1.1fdB", (gain - 280) / 10.0));
    }
    std::string presetName(p.PresetName.begin(), p.PresetName.end());
    while (!presetName.empty() && (presetName.back() == '\0' || presetName.back() == ' ')) presetName.pop_back();
    lbPstName->setText(Q(platform::DecodeAnsi(presetName)));
    UiUpdateGuard = false;
}

void TfmMain::SetStorePresetRowName(int row, std::string_view name) {
    if (fmStorePreset) fmStorePreset->SetRowName(row, name);
}

void TfmMain::SetRecallPresetRowName(int row, std::string_view name) {
    if (fmRecallPreset) fmRecallPreset->SetRowName(row, name);
}

void TfmMain::SetStatusLabel(const std::string& text) {
    TfmMainConnection::SetStatusLabel(text);
    lbStatus->setText(Q(text));
}

void TfmMain::ShowInformationMessage(const std::string& text) { MessageDlg(Q(text), mtInformation, mbOK); }

}  // namespace kova::mainwindow
