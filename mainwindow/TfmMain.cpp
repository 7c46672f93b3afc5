/*
 * The main window. It builds a menu bar over a scroll area that holds a page root of fixed design
 * size, binds named fields and handlers, loads the window definition and runs FormCreate's
 * numbered start-up steps. CreateSecondaryWindows later makes the other windows in a fixed order.
 * The destructor closes the links, resets those windows, then destroys the connection windows and
 * finally the components. Resizes of the scroll area reach FormResize through the event filter and
 * drive the stretch layout. Many small methods set labels and menu texts or run the progress,
 * information and file windows on request.
 */
#include "mainwindow/TfmMain.h"

#include <QImage>

#include "eq/TMyPEQAllpass.h"
#include "platform/gui/Canvas.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "channels/KitSeams.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/HandlerStubs.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/StretchLayout.h"

#include "platform/core/TextCodec.h"
#include "platform/gui/Application.h"
#include "platform/gui/FileFolders.h"
#include "platform/gui/Services.h"
#include "protocol/ParameterBlock.h"

namespace kova::mainwindow {

namespace {
// Converts std::string text as UTF-8, which QString::fromStdString expects.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Packs a dotted IPv4 address text; 0 when it is not one.
std::uint32_t PackAddress(const char* text) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255) return 0;
    return a << 24 | b << 16 | c << 8 | d;
}
}  // namespace

// The frame and menu are built before the definition loads. FormCreate runs last because it uses
// both the menu actions and the controls the definition creates. CreatedWindows starts with only
// this window's own name.
TfmMain::TfmMain(platform::IClock& clock, InstanceOptions instance)
    : TForm(nullptr), TfmMainChannels(clock), instance_(std::make_unique<SingleInstance>(instance.key)) {
    design::RegisterDesignClasses();
    BuildFrame();
    BuildMenu();
    BindField("pkbMenuLink", &pkbMenuLink);
    BindField("lbShowIdNumber", &lbShowIdNumber);
    BindField("lbStatus", &lbStatus);
    BindField("lPstNum", &lPstNum);
    BindField("lbPstNum", &lbPstNum);
    BindField("lPstName", &lPstName);
    BindField("lbPstName", &lbPstName);
    BindField("bStore", &bStore);
    BindField("bRecall", &bRecall);
    BindField("pkgMain", &pkgMain);
    RegisterHandlers();
    LoadDefinition("fmMain.kdf");
    FormCreate();
    CreatedWindows = {objectName()};
}

TfmMain::~TfmMain() {
    // The link threads must not reach a half-destroyed window.
    CloseLinks();
    // Stops the one-shot connect timer so it cannot fire during teardown.
    tmStartConnect.stop();
    // The secondary windows go before the connection share that they use.
    fmSubCtrl.reset();
    fmAutoMix.reset();
    fmComp.reset();
    fmCamera.reset();
    fmRvb.reset();
    fmCopy.reset();
    fmTest.reset();
    fmPhantomPotent.reset();
    fmChNameList.reset();
    fmLinkSel.reset();
    fmLockSetup.reset();
    fmMemo.reset();
    fmRs232CodeEnglish.reset();
    fmRs232Code.reset();
    fmAbout.reset();
    fmPeqRst.reset();
    fmStoreName.reset();
    fmRecallPreset.reset();
    fmStorePreset.reset();
    fmFactory.reset();
    fmExit.reset();
    fmInformation.reset();
    fmProcess.reset();
    // The connection windows were created first and are destroyed after the other secondary
    // windows.
    DestroyConnectionWindows();
    // The controls refer to this window's handlers: they go first.
    DestroyComponents();
}

// The menu bar above a scroll area whose widget is the page root.
void TfmMain::BuildFrame() {
    // Zero margins and spacing let the scroll area fill everything below the menu bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    // The menu keeps the desktop's colours, not the dark colour of the window: every role is
    // set explicitly, so the window's colour does not propagate into it.
    QPalette desktop = QApplication::palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            desktop.setColor(group, role, desktop.color(group, role));
        }
    menuBar_->setPalette(desktop);
    menuBar_->setAutoFillBackground(true);
    layout->setMenuBar(menuBar_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area does not resize its widget, so the page root keeps its size unless
    // FormResize changes it. Below the design size the area scrolls instead of shrinking the page.
    scroll_->setWidgetResizable(false);
    pageRoot_ = new QWidget;
    pageRoot_->setObjectName("PageRoot");
    pageRoot_->resize(kDesignRootWidth, kDesignRootHeight);
    scroll_->setWidget(pageRoot_);
    layout->addWidget(scroll_);
    // Resizes of the scroll area reach eventFilter, which runs FormResize.
    scroll_->installEventFilter(this);
}

// Only names that are still unbound after the real handlers and the channel and EQ tables get a
// no-op, so this loop must stay last.
void TfmMain::RegisterHandlers() {
    RegisterHandler("FormShow", &TfmMain::FormShow);
    RegisterHandler("FormClose", &TfmMain::FormClose);
    RegisterHandler("bStoreClick", &TfmMain::bStoreClick);
    RegisterHandler("bRecallClick", &TfmMain::bRecallClick);
    AddHandler("pkbMenuLinkClick", QVariant::fromValue(TNotifyEvent([this](QObject*) { pkbMenuLinkClick(); }, "pkbMenuLinkClick")));
    AddHandler("pkcLowCutSlopInAMouseWheel",
               QVariant::fromValue(TMouseWheelEvent(
                   [this](QObject* s, TShiftState, int, TPoint, bool& handled) { pkcLowCutSlopInAMouseWheel(s, handled); },
                   "pkcLowCutSlopInAMouseWheel")));
    RegisterNavigationHandlers();
    for (const auto& [name, event] : ChannelHandlers()) AddHandler(name, event);
    for (const auto& [name, event] : EqHandlers()) AddHandler(name, event);
    for (const auto& [name, type] : PendingHandlers())
        if (!Handler(name).isValid()) AddHandler(name, NoOpEvent(type, name));
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // Runs FormResize under GuardedCall, then passes the event on unchanged.
    if (watched == scroll_ && event->type() == QEvent::Resize) GuardedCall([&] { FormResize(); });
    return TForm::eventFilter(watched, event);
}

namespace {

// A widget is covered when it, or one of its ancestors below the window, lies entirely under a
// visible sibling in front of it (later among the parent's children).
bool Covered(const QWidget* w, const QWidget* window) {
    // Walks up from the widget to the window. At each level it tests only the siblings after it in
    // the parent's children, which are stacked above it. Both geometries are in the parent's
    // coordinates, and partial overlap does not count.
    for (; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        const QObjectList& kids = parent->children();
        for (qsizetype k = kids.indexOf(const_cast<QWidget*>(w)) + 1; k < kids.size(); ++k) {
            const auto* s = qobject_cast<const QWidget*>(kids[k]);
            if (s && !s->isWindow() && s->isVisible() && s->geometry().contains(w->geometry())) return true;
        }
    }
    return false;
}

}  // namespace

bool TfmMain::focusNextPrevChild(bool next) {
    QWidget* start = QApplication::focusWidget();
    // When the focus lies outside this window, the base class handles Tab as usual.
    if (!start || start->window() != this) return TForm::focusNextPrevChild(next);
    // Goes round the focus chain in the Tab direction until it comes back to the start. It skips
    // widgets that are hidden, disabled, not tab-focusable, delegating to a focus proxy, in
    // another window or buried under a page in front. With no candidate it returns false.
    for (QWidget* w = next ? start->nextInFocusChain() : start->previousInFocusChain(); w && w != start;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() != this || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled() || Covered(w, this))
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// For example, the title text, one space, then the version.
std::string TfmMain::PlainWindowTitle() const { return std::string(kProgramTitle) + " " + kProgramVersion; }

// The object name matches the item name so the item can be found by name; ApplyCaptions replaces
// the text later. A null handler leaves the item disabled.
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

    // The same as AddItem, but the action sits directly on the menu bar as a command without a
    // submenu.
    auto topCommand = [this, bar](const char* name, std::function<void()> handler) {
        QAction* a = bar->addAction(name);
        a->setObjectName(name);
        if (handler)
            QObject::connect(a, &QAction::triggered, this, [handler] { GuardedCall(handler); });
        else
            a->setEnabled(false);
        return a;
    };
    Link = topCommand("Link", [this] { LinkClick(); });
    Copy = topCommand("Copy", [this] { CopyClick(); });
    Lock = topCommand("Lock", [this] { LockClick(); });

    WorkingStatus = bar->addMenu("WorkingStatus");
    WorkingStatus->setObjectName("WorkingStatus");
    Memorize = AddItem(WorkingStatus, "Memorize", [this] { MemorizeClick(0); });
    Forget = AddItem(WorkingStatus, "Forget", [this] { MemorizeClick(1); });
    U01 = AddItem(WorkingStatus, "U01", [this] { MemorizeClick(2); });
    // No action group ties these three together; SetMemoryModeChecked sets all three at once.
    // Forget starts checked, which matches MemorizeClick(1).
    for (QAction* a : {Memorize, Forget, U01}) a->setCheckable(true);
    Forget->setChecked(true);

    SettingID = topCommand("SettingID", [this] { SettingIDClick(); });
    // Hidden items are still created, because ApplyCaptions sets the text of SettingID,
    // ChineseTraditional, LockSetup and ConnectHelp and would otherwise dereference null.
    SettingID->setVisible(false);
    NetworkSetup = topCommand("NetworkSetup", [this] { NetworkSetupClick(); });
    TestTone = topCommand("TestTone", [this] { TestToneClick(); });
    ChNameList = topCommand("ChNameList", [this] { ChNameListClick(); });
    SubCtrl = topCommand("SubCtrl", [this] { SubCtrlClick(); });

    LanguageSel = bar->addMenu("LanguageSel");
    LanguageSel->setObjectName("LanguageSel");
    ChineseSimplified = AddItem(LanguageSel, "ChineseSimplified", [this] { SelectLanguage(texts::kMenuTagChineseSimplified); });
    // ChineseTraditional has no handler, so it is disabled as well as hidden.
    ChineseTraditional = AddItem(LanguageSel, "ChineseTraditional", nullptr);
    ChineseTraditional->setVisible(false);
    English = AddItem(LanguageSel, "English", [this] { SelectLanguage(texts::kMenuTagEnglish); });
    ChineseSimplified->setCheckable(true);
    English->setCheckable(true);

    Help = bar->addMenu("Help");
    Help->setObjectName("Help");
    Rs232Code = AddItem(Help, "Rs232Code", [this] { Rs232CodeClick(); });
    Help->addSeparator();
    MemoShow = AddItem(Help, "MemoShow", [this] { MemoShowClick(); });
    MemoShow->setVisible(false);
    HidData_ = AddItem(Help, "HidData", [this] { HidDataShow(); });
    HidData_->setVisible(false);
    PhantomPotent = AddItem(Help, "PhantomPotent", [this] { PhantomPotentClick(); });
    PhantomPotent->setVisible(false);

    BlockDiagram = bar->addMenu("BlockDiagram");
    BlockDiagram->setObjectName("BlockDiagram");
    LockSetup = AddItem(BlockDiagram, "LockSetup", [this] { LockClick(); });
    LockSetup->setVisible(false);
    BlockDiagram->menuAction()->setVisible(false);

    Connect = bar->addMenu("Connect");
    Connect->setObjectName("Connect");
    Connected_ = AddItem(Connect, "Connected", [this] { ConnectedClick(); });
    Connect->addSeparator()->setVisible(false);
    ConnectHelp = AddItem(Connect, "ConnectHelp", [] {});
    ConnectHelp->setVisible(false);
    Connect->menuAction()->setVisible(false);

    About = topCommand("About", [this] { AboutClick(); });
}

// BeforeWindowCreated is told each name before the window is made, and CreatedWindows records the
// names in creation order. The live-edit windows take dialogOwner_ instead of this window, so
// CreateDialogOwner must come before them.
void TfmMain::CreateSecondaryWindows() {
    // The connection windows (traffic monitor, unlock prompt, connection dialog, device ID,
    // ID and IP setting) come first, together: none needs another window to be created.
    if (BeforeWindowCreated)
        for (const char* name : {"fmHidData", "fmLockPassWord", "fmNetwork", "fmIdSelect", "fmNetworkSetup"})
            BeforeWindowCreated(QString::fromLatin1(name));
    CreateConnectionWindows(*this);
    for (QWidget* w : {static_cast<QWidget*>(fmHidData), static_cast<QWidget*>(fmLockPassWord),
                       static_cast<QWidget*>(fmNetwork), static_cast<QWidget*>(fmIdSelect),
                       static_cast<QWidget*>(fmNetworkSetup)})
        if (w) CreatedWindows.push_back(w->objectName());
    // The live-edit windows reach the main window through one owner interface.
    CreateDialogOwner();
    CreateWindow(fmPeqRst, "fmPeqRst", *this);
    // Callbacks are wired right after each window is created, before any later window can use it.
    fmPeqRst->ResetChannelEq = [this](int channel) { ResetChannelEq(channel); };
    CreateWindow(fmAbout, "fmAbout", *this);
    CreateWindow(fmRs232Code, "fmRs232Code", *this);
    CreateWindow(fmRs232CodeEnglish, "fmRs232CodeEnglish", *this);
    CreateWindow(fmLockSetup, "fmLockSetup", *this);
    CreateWindow(fmProcess, "fmProcess", *this);
    CreateWindow(fmInformation, "fmInformation", *this);
    CreateWindow(fmExit, "fmExit", *this);
    fmExit->SetExitConfirmed = [this](int v) { SetExitConfirmed(v); };
    fmExit->CloseMainWindow = [this] { close(); };
    CreateWindow(fmMemo, "fmMemo");
    CreateWindow(fmRecallPreset, "fmRecallPreset", *this);
    // The channel strips own their name window; it is made here, at its place in the order.
    if (BeforeWindowCreated) BeforeWindowCreated(QStringLiteral("fmChannelName"));
    ChannelNameWindow();
    CreatedWindows.push_back(QStringLiteral("fmChannelName"));
    CreateWindow(fmStorePreset, "fmStorePreset", *this);
    CreateWindow(fmFactory, "fmFactory", *this);
    CreateWindow(fmTest, "fmTest", *dialogOwner_);
    CreateWindow(fmLinkSel, "fmLinkSel", *this);
    CreateWindow(fmStoreName, "fmStoreName", *this);
    CreateWindow(fmChNameList, "fmChNameList", *this);
    CreateWindow(fmCopy, "fmCopy", *dialogOwner_);
    CreateWindow(fmPhantomPotent, "fmPhantomPotent", *this);
    CreateWindow(fmRvb, "fmRvb", *dialogOwner_);
    CreateWindow(fmCamera, "fmCamera", *dialogOwner_);
    CreateWindow(fmComp, "fmComp", *dialogOwner_);
    CreateWindow(fmAutoMix, "fmAutoMix", *dialogOwner_);
    CreateWindow(fmSubCtrl, "fmSubCtrl", *dialogOwner_);
    // The store-name window and the two preset lists point at each other, so all three must exist
    // first.
    fmStoreName->StoreList = fmStorePreset.get();
    fmStoreName->RecallList = fmRecallPreset.get();
    fmStorePreset->NameWindow = fmStoreName.get();
    fmRecallPreset->NameWindow = fmStoreName.get();
    fmNetworkSetup->ShowDeviceId();
}

void TfmMain::FormCreate() {
    // 1. Caption and hint.
    SetCaption(QString::fromLatin1(kProgramTitle) + " " + kProgramVersion);
    SetMainWindowTitle(PlainWindowTitle());
    setToolTip(kProgramTitle);
    // 2. Only our own running copy counts: the lock, not window titles.
    instance_->OnRaiseRequest = [this] {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    };
    secondInstance_ = !instance_->Acquire();
    // The quit is queued and runs once the event loop is going. The second copy also skips the
    // connect timer in step 9.
    if (secondInstance_) QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    // 3. Device ID 1 (the label shows the start ID whether or not it changes).
    DeviceId = 0;
    SetDeviceId(1);
    // 4. View state; the page root at its design size, the window centred. The response
    // calculators of the 19 graphs, in magnitude mode.
    CreateCurvePlots();
    // CompPlotChannel 8 makes lbCompName read "Out 1" (8 − 7), and GatePlotChannel 0 makes
    // lbGateName read "In 1".
    CurrentPage = 21;
    CompPlotChannel = 8;
    GatePlotChannel = 0;
    if (auto* g = FindComponentAs<TControl>("pkgFftInA")) g->SetVisible(true);
    if (auto* g = FindComponentAs<TControl>("pkgParamGain")) g->SetVisible(true);
    // Adds the menu bar's height, so the scroll area starts at the design 1115 × 671.
    resize(kDesignRootWidth, menuBar_->sizeHint().height() + kDesignRootHeight);
    CenterOnScreen();
    // 626 is pkgPreset's top from the height table at e = 0.
    if (auto* p = FindComponentAs<TControl>("pkgPreset")) p->SetTop(626);
    ExtraHeight = 0;
    // 6. Language.
    LanguageName = texts::kLanguageEnglish;
    Texts.SetLanguageName(texts::kLanguageEnglish);
    ChineseSimplified->setChecked(false);
    ChineseTraditional->setChecked(false);
    English->setChecked(true);
    ApplyCaptions();
    AlignBandTableHeadings();
    // 8. Controls from the model.
    StartupLoading = 1;
    ClearEqSelection();
    RefreshAllControls();
    StartupLoading = 0;
    // 9. The Gain page in front; the connection timer (not for a second copy: it opens no link).
    for (const char* n : {"pkgFftGain", "pkgParamGain"})
        if (auto* g = FindComponentAs<TControl>(n)) {
            g->SetVisible(true);
            // raise puts the Gain graph and parameter pages on top of their sibling pages.
            g->raise();
        }
    // A single shot after 300 ms starts the first connection.
    if (!secondInstance_) tmStartConnect.start(300, platform::TimerKind::OneShot);
    // 10. Gain page overlays.
    RefreshGainPageOverlays();
    // 11. Seed the transfer plots.
    channels::SetTransferCurve(FindComponent("ipComp") ? FindComponent("ipComp")->asObject() : nullptr,
                               {{{20, 20}, {-10, -10}, {-100, -100}}}, {19.8, 20.4});
    // A missing plot passes nullptr to SetTransferCurve.
    channels::SetTransferCurve(FindComponent("ipGate") ? FindComponent("ipGate")->asObject() : nullptr,
                               {{{20, 20}, {-90, -90}, {-90, -100}}}, {-89.8, -90.4});
    // 12. Socket.
    ClientSocket.SetPort(links::kProcessorPort);
    ClientSocket.SetAddress(links::kDefaultProcessorAddress);
    // DeviceIp is packed from the same default address text, and becomes 0 if that text is not a
    // dotted IPv4 address.
    DeviceIp = PackAddress(links::kDefaultProcessorAddress);
    NetworkSetup->setVisible(true);
    // 13. Picture sharing.
    SharePictures();
}

void TfmMain::CenterOnScreen() {
    // With an available area of 1920 × 1040 at the origin (centre 959, 519) and a 1115 × 700
    // window, it moves to (402, 169).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfmMain::FormShow(QObject*) {}

void TfmMain::FormClose(QObject*, TCloseAction& Action) {
    // Every close request shows the quit confirmation, in front with the focus: one shown by an
    // earlier request may lie under other windows, and File > Exit waits for it.
    if (fmExit && ExitConfirmed != 1) {
        if (!fmExit->isVisible()) {
            fmExit->SetPopupParent(FrontWindow());
            fmExit->Show();
        }
        fmExit->raise();
        fmExit->activateWindow();
    }
    // Before CreateSecondaryWindows there is no exit window, so a close goes straight through.
    if (ExitConfirmed == 1 || !fmExit) {
        Action = 1;  // hide: the program ends
        CloseLinks();
        if (OnClosed) OnClosed();
        return;
    }
    Action = 0;  // refused: nothing changes
}

namespace {

// Spaces the words of a heading so that each word's middle stands over the middle of its column
// (centres in the label's pixels), measured in the label's own font as its canvas draws it.
QString SpaceOverColumns(const TControl& label, const QStringList& words, const std::vector<int>& centres) {
    // Measures text on a 1 × 1 scratch canvas in the label's font, so widths match how the label
    // draws.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    canvas.Font()->Assign(label.Font());
    QString out;
    for (int i = 0; i < words.size(); ++i) {
        const int half = canvas.TextWidth(words[i]) / 2;
        auto miss = [&](const QString& lead) { return std::abs(canvas.TextWidth(lead) + half - centres[std::size_t(i)]); };
        QString lead = out + QString(i > 0 ? 1 : 0, QLatin1Char(' '));
        while (miss(lead + QLatin1Char(' ')) < miss(lead)) lead += QLatin1Char(' ');
        out = lead + words[i];
    }
    return out;
}

}  // namespace

// The band-table headings: one word per column (band, frequency, Q, gain, type, bypass), each
// centred on its column of the table below, whichever table width the page has.
void TfmMain::AlignBandTableHeadings() {
    const std::pair<const char*, const char*> headings[] = {
        {"lbEqInA", "peqPeqInA"}, {"lbEqOut1", "peqPeqOut1"}, {"lbEqEff", "peqPeqEff"}};
    for (const auto& [labelName, tableName] : headings) {
        auto* label = FindComponentAs<TControl>(QString::fromLatin1(labelName));
        auto* table = FindComponentAs<eq::TMyPEQAllpass>(QString::fromLatin1(tableName));
        if (!label || !table) continue;
        // Splitting skips empty parts, which drops the padding of an earlier pass, so running
        // again after a language change respaces from scratch. A heading without exactly six words
        // is left as it is.
        const QStringList words = label->Caption().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 6) continue;
        // Converts the table's column centres into the label's own x coordinates through their
        // positions in the window.
        const int offset = table->mapTo(this, QPoint(0, 0)).x() - label->mapTo(this, QPoint(0, 0)).x();
        std::vector<int> centres;
        for (int k = 0; k < 6; ++k) centres.push_back(offset + table->ColumnCentre(k));
        label->SetCaption(SpaceOverColumns(*label, words, centres));
    }
}

bool TfmMain::ApplyCaptions() {
    // Menu texts come first and are always set; only the control captions below can stop early.
    auto set = [this](QAction* a, const char* key) { a->setText(Q(LookupText(key))); };
    auto title = [this](QMenu* m, const char* key) { m->setTitle(Q(LookupText(key))); };
    title(File, "SID_FILE");
    set(Open, "SID_OPEN");
    set(Save, "SID_SAVE");
    set(Upload, "SID_UPLOAD");
    set(Download, "SID_DOWNLOAD");
    set(FactoryDefault, "SID_RETRUN_FACTORY");
    set(Exit, "SID_FILE_EXIT");
    title(BlockDiagram, "SID_BLOCK");
    set(Connected_, Connected ? "SID_DISCONNECT" : "SID_CONNECT");
    title(Connect, "SID_CONNECT");
    set(ConnectHelp, "SID_CONNECT_HELP");
    set(Lock, "SID_LOCK");
    set(LockSetup, "SID_LOCK_SETUP");
    title(WorkingStatus, "SID_WORK_STATUS");
    set(Memorize, "SID_MEMORIZE");
    set(Forget, "SID_FORGET");
    set(U01, "SID_U01");
    set(SettingID, "SID_SET_ID");
    set(NetworkSetup, "SID_SET_NETWORK");
    set(TestTone, "SID_TEST_TONE");
    set(Link, "SID_LINK");
    set(Copy, "SID_COPY");
    set(ChNameList, "SID_CH_NAME_LIST");
    set(SubCtrl, "SID_SUB_CTRL");
    title(LanguageSel, "SID_LANGUAGE");
    set(ChineseSimplified, "SID_CHINESE_SIMPLIFIED");
    set(ChineseTraditional, "SID_CHINESE_TRODITIONAL");
    set(English, "SID_ENGLISH");
    title(Help, "SID_HELP");
    set(Rs232Code, "SID_RS232_CODE");
    set(About, "SID_ABOUT");

    // The window's controls by family; a missing member ends the captioning there.
    auto cap = [this](const QString& name, const QString& text) {
        auto* c = FindComponentAs<TControl>(name);
        if (c) c->SetCaption(text);
        return c != nullptr;
    };
    auto key = [this](const char* k) { return Q(LookupText(k)); };
    auto down = [this](const QString& name) {
        auto* b = FindComponentAs<TPkBmpButton>(name);
        return b && b->Down();
    };
    // Captions a toggle by its current state, for example a phase button that is down shows
    // SID_PHASE_ON.
    auto byState = [&](const QString& name, const char* on, const char* off) {
        return cap(name, key(down(name) ? on : off));
    };
    if (!cap("pkbMenuLink", key(Connected ? "SID_ONLINE" : "SID_OFFLINE"))) return false;
    if (!cap("lPstNum", key("SID_PST_NUM")) || !cap("lPstName", key("SID_PST_NAME")) ||
        !cap("bStore", key("SID_BT_STORE")) || !cap("bRecall", key("SID_BT_RECALL")))
        return false;
    // The band tables: type and bypass names, then a refill that keeps every row's selection.
    auto bandTable = [&](const QString& name) {
        QObject* t = FindComponent(name) ? FindComponent(name)->asObject() : nullptr;
        if (!t) return false;
        // Types 0..6 are set by name through the meta-object, and the results of these calls are
        // not checked: only a missing table makes bandTable fail.
        for (int type = 0; type <= 6; ++type)
            QMetaObject::invokeMethod(t, "SetEqTypeString", Q_ARG(QString, key(QString("SID_EQ_TYPE%1").arg(type).toLatin1().constData())), Q_ARG(int, type));
        QMetaObject::invokeMethod(t, "SetBypassString", Q_ARG(QString, key("SID_EQ_BYPASS")));
        QMetaObject::invokeMethod(t, "ChangeLanguage");
        return true;
    };
    for (int k = 0; k < 8; ++k) {
        const QString x = QString(QChar('A' + k));
        if (!cap("pkbMuteBackupIn" + x, key("SID_MUTE")) ||
            !byState("pkbPhaseBackupIn" + x, "SID_PHASE_ON", "SID_PHASE_OFF") ||
            !byState("pkbLineBackupIn" + x, "SID_POTENT_MIC", "SID_POTENT_LINE") || !bandTable("peqPeqIn" + x))
            return false;
    }
    for (int k = 1; k <= 8; ++k) {
        const QString n = QString::number(k);
        if (!cap("pkbMuteBackupOut" + n, key("SID_MUTE")) ||
            !byState("pkbPhaseBackupOut" + n, "SID_PHASE_ON", "SID_PHASE_OFF") || !bandTable("peqPeqOut" + n))
            return false;
    }
    const std::pair<const char*, const char*> gainDelay[] = {
        {"lbGainInput", "SID_IN"},     {"lbGainOutput", "SID_OUT"},      {"lbGainSel", "SID_CH_SELECT"},
        {"pkbGainSelIn", "SID_IN"},    {"pkbGainSelOut", "SID_OUT"},     {"lbDelaySel", "SID_CH_SELECT"},
        {"pkbDelaySelIn", "SID_IN"},   {"pkbDelaySelOut", "SID_OUT"},    {"lbDelayInput", "SID_IN"},
        {"lbDelayOutput", "SID_OUT"},  {"lbDelayUnit", "SID_DELAY_UNIT"}, {"lbFftDelayIn", "SID_IN_DELAY"},
        {"lbFftDelayOut", "SID_OUT_DELAY"}, {"pkbUnit0", "SID_UNIT_MS"}, {"pkbUnit1", "SID_UNIT_M"},
        {"pkbUnit2", "SID_UNIT_FT"},   {"lbFftGainIn", "SID_IN"},        {"lbFftGainOut", "SID_OUT"}};
    for (const auto& [n, k] : gainDelay)
        if (!cap(n, key(k))) return false;
    const char* graphKeys[] = {"SID_PARAM_KEY", "SID_SHOW_ALL_EQ", "SID_RESET_EQ", "SID_BYPASS_EQ"};
    const char* graphPrefixes[] = {"lbFftParam", "lbbEqShowAll", "lbbEqReset", "lbbEqBypass"};
    for (int c = 0; c < 16; ++c) {
        // c = 8 gives "Out1" (8 − 7), and c = 15 gives "Out8".
        const QString s = c < 8 ? QStringLiteral("In") + QChar('A' + c) : QStringLiteral("Out%1").arg(c - 7);
        for (int i = 0; i < 4; ++i)
            if (!cap(QString::fromLatin1(graphPrefixes[i]) + s, key(graphKeys[i]))) return false;
    }
    // The two page editors: the input one (suffix InA) and, further down, the output one.
    auto editor = [&](const QString& s, bool input) {
        const std::pair<const char*, const char*> rows[] = {
            {"lbGain", "SID_GAIN"},         {"lbEqParam", "SID_EQ_PARAM"}, {"lbEqFreq", "SID_EQ_FREQ"},
            {"lbEqBw", "SID_EQ_BW"},        {"lbEqGain", "SID_EQ_GAIN"},   {"lbEq", "SID_EQ_PARAM_TITLE"},
            {"lbLowCutFreq", "SID_HPF"},    {"lbLowCutSlop", "SID_HLP_SLOP"}, {"pkbLowCutBypass", "SID_HLP_BYPASS"},
            {"lbHighCutFreq", "SID_LPF"},   {"lbHighCutSlop", "SID_HLP_SLOP"}, {"pkbHighCutBypass", "SID_HLP_BYPASS"}};
        if (!cap("pkbMute" + s, key("SID_MUTE")) || !byState("pkbPhase" + s, "SID_PHASE_ON", "SID_PHASE_OFF"))
            return false;
        if (input && !byState("pkbLine" + s, "SID_POTENT_MIC", "SID_POTENT_LINE")) return false;
        for (const auto& [n, k] : rows)
            if (!cap(QString::fromLatin1(n) + s, key(k))) return false;
        if (input) {
            if (!cap("lbFbt" + s, key("SID_MIC_FBQ"))) return false;
            for (int i = 0; i < 5; ++i)
                if (!cap(QStringLiteral("pkbFbtLevel%1").arg(i) + s, key(QStringLiteral("SID_MIC_FBT%1").arg(i).toLatin1().constData())))
                    return false;
        }
        return true;
    };
    if (!editor("InA", true)) return false;
    // Shows the plotted gate channel from 1, for example "In 1" followed by two spaces, then the
    // word.
    if (!cap("lbGateName", QStringLiteral("In %1  ").arg(GatePlotChannel + 1) + key("SID_GATE"))) return false;
    for (int k = 0; k < 8; ++k) {
        const QString x = QString(QChar('A' + k));
        if (!cap("lbGateThresholdIn" + x, key("SID_COMP_THRESHOLD")) || !cap("lbGateAttackIn" + x, key("SID_COMP_ATTACK")) ||
            !cap("lbGateReleaseIn" + x, key("SID_COMP_RELEASE")))
            return false;
    }
    const std::pair<const char*, const char*> effect[] = {
        {"lbGainEff", "SID_GAIN"},      {"pkbMuteEff", "SID_MUTE"},     {"lbMatrixEff", "SID_CH_SELECT"},
        {"lbCompEff", "SID_EFF_COMP"},  {"pkbCompSetEff", "SID_SETUP"}, {"pkbEffectSetEff", "SID_SETUP"},
        {"lbEffectEff", "SID_EFFECT"}};
    for (const auto& [n, k] : effect)
        if (!cap(n, key(k))) return false;
    if (!byState("pkbOnOffEff", "SID_ON", "SID_OFF") || !cap("pkbAutoMixSetEff", key("SID_SETUP")) ||
        !cap("lbAutoMixEff", key("SID_EFF_MIX")) || !byState("pkbAutoMixOnOffEff", "SID_ON", "SID_OFF") ||
        !cap("pkbCameraSetEff", key("SID_SETUP")) || !cap("lbCameraEff", key("SID_EFF_CAMERA")) ||
        !byState("pkbCameraOnOffEff", "SID_ON", "SID_OFF"))
        return false;
    const std::pair<const char*, const char*> effEq[] = {
        {"lbEqParamEff", "SID_EQ_PARAM"}, {"lbEqFreqEff", "SID_EQ_FREQ"}, {"lbEqBwEff", "SID_EQ_BW"},
        {"lbEqGainEff", "SID_EQ_GAIN"},   {"lbEqEff", "SID_EFF_EQ_TITLE"}};
    for (const auto& [n, k] : effEq)
        if (!cap(n, key(k))) return false;
    if (!bandTable("peqPeqEff")) return false;
    for (int i = 0; i < 4; ++i)
        if (!cap(QString::fromLatin1(graphPrefixes[i]) + "Eff", key(graphKeys[i]))) return false;
    if (!editor("Out1", false)) return false;
    for (int k = 1; k <= 8; ++k) {
        const QString n = QString::number(k);
        if (!cap("lbCompRatioOut" + n, key("SID_COMP_RATIO")) || !cap("lbCompThresholdOut" + n, key("SID_COMP_THRESHOLD")) ||
            !cap("lbCompAttackOut" + n, key("SID_COMP_ATTACK")) || !cap("lbCompReleaseOut" + n, key("SID_COMP_RELEASE")))
            return false;
    }
    // With CompPlotChannel 8, the caption starts "Out 1".
    return cap("lbCompName", QStringLiteral("Out %1  ").arg(CompPlotChannel - 7) + key("SID_COMP"));
}

void TfmMain::SelectLanguage(int menuTag) {
    // An unknown tag changes nothing. Otherwise the captions are reset, and the headings are
    // respaced because the word widths change with the language.
    if (!Texts.SelectMenuLanguage(menuTag)) return;
    LanguageName = Texts.LanguageName();
    ChineseSimplified->setChecked(menuTag == texts::kMenuTagChineseSimplified);
    English->setChecked(menuTag == texts::kMenuTagEnglish);
    ApplyCaptions();
    AlignBandTableHeadings();
}

// ---------------------------------------------------------------- menu and buttons

void TfmMain::FactoryDefaultClick() {
    // Without a connection, it reports SID_INFO_CON_FIRST instead of opening the factory window.
    if (Online)
        RunModal(*fmFactory);
    else
        ShowInformationModal(LookupText("SID_INFO_CON_FIRST"));
}

void TfmMain::ExitClick() { RunModal(*fmExit); }

QWidget* TfmMain::FrontWindow() {
    // While the progress window shows, dialogs are parented to it so they open above it.
    if (fmProcess && fmProcess->isVisible()) return fmProcess.get();
    return this;
}

int TfmMain::RunModal(TForm& form) {
    form.SetPopupParent(FrontWindow());
    return TfmMainConnection::RunModal(form);
}

void TfmMain::LinkClick() {
    if (fmLinkSel) RunModal(*fmLinkSel);
}

void TfmMain::LockClick() {
    if (fmLockSetup) RunModal(*fmLockSetup);
}

void TfmMain::ChNameListClick() {
    if (fmChNameList) RunModal(*fmChNameList);
}

void TfmMain::PhantomPotentClick() {
    if (!fmPhantomPotent) return;
    fmPhantomPotent->Show();
    fmPhantomPotent->raise();
    fmPhantomPotent->activateWindow();
}

void TfmMain::ShowLinkMask(int channel, std::uint16_t mask) {
    if (fmLinkSel) fmLinkSel->ShowLinkMask(channel, mask);
}

void TfmMain::RefreshLinkWindow() {
    if (!fmLinkSel) return;
    fmLinkSel->ShowGroupLeaders();
    fmLinkSel->ShowGroupMembers();
}

void TfmMain::AboutClick() { RunModal(*fmAbout); }

void TfmMain::Rs232CodeClick() {
    // The English code table is shown only when the language is English, and the other table for
    // every other language.
    if (Texts.LanguageName() == texts::kLanguageEnglish)
        RunModal(*fmRs232CodeEnglish);
    else
        RunModal(*fmRs232Code);
}

void TfmMain::MemoShowClick() { fmMemo->Show(); }

void TfmMain::ShowEqReset(int channel) {
    fmPeqRst->SetChannel(channel);
    RunModal(*fmPeqRst);
}

void TfmMain::bStoreClick(QObject*) {
    fmStorePreset->lPresetSelect->setText("Store Preset");
    RunModal(*fmStorePreset);
}

void TfmMain::bRecallClick(QObject*) {
    fmRecallPreset->lPresetSelect->setText("Recall Preset");
    RunModal(*fmRecallPreset);
}

// ---------------------------------------------------------------- hooks

void TfmMain::ShowDeviceIdLabel(const std::string& text) { lbShowIdNumber->SetCaption(Q(text)); }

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
    // Any pattern containing "unt" counts as a unit file. "*.prs" gives the filter "Preset files
    // (*.prs)|*.prs|All files (*.*)|*.*" and the extension prs.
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
    // A cancelled dialog or an empty name gives nullopt, and the folder is remembered only on
    // acceptance.
    if (!result.accepted || result.fileName.isEmpty()) return std::nullopt;
    RememberFolderFor(kind, result.fileName);
    return result.fileName.toStdString();
}

std::optional<std::string> TfmMain::AskOpenFileName(std::string_view filter) { return RunFileDialog(false, filter); }

std::optional<std::string> TfmMain::AskSaveFileName(std::string_view filter) { return RunFileDialog(true, filter); }

std::optional<std::string> TfmMain::RunSaveUnitDialog() { return RunFileDialog(true, links::kUnitFileFilter); }

void TfmMain::ShowPresetNumberLabel(const std::string& text) { lbPstNum->SetCaption(Q(text)); }

// Unlike the other labels, the preset name goes through DecodeAnsi before conversion.
void TfmMain::ShowPresetNameLabel(const std::string& text) { lbPstName->SetCaption(Q(platform::DecodeAnsi(text))); }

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
    // A second request while the window is shown does not start another modal run.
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
    // Also stops the show timer, so a pending delayed show cannot bring the window back.
    tmProcessShow.stop();
    fmProcess->Hide();
}

void TfmMain::ProgressSetStatus(const std::string& status) { fmProcess->SetStatus(Q(status)); }

void TfmMain::ProgressSetMax(int maximum) { fmProcess->ProgressBar->SetMax(maximum); }

void TfmMain::ShowInformationModal(const std::string& message) {
    fmInformation->lbMessage->setText(Q(message));
    RunModal(*fmInformation);
}

// Start-up step 13: the state pictures of each family's first member go to the others.
bool TfmMain::SharePictures() {
    using Pics = std::vector<TPicture* (TPkButtonBitmaps::*)() const>;
    // Each list names which picture states of a button are copied.
    const Pics dhs{&TPkButtonBitmaps::Down, &TPkButtonBitmaps::Hot, &TPkButtonBitmaps::StayDown};
    const Pics menu{&TPkButtonBitmaps::Disabled, &TPkButtonBitmaps::Down, &TPkButtonBitmaps::Hot, &TPkButtonBitmaps::StayDown};
    const Pics matrix{&TPkButtonBitmaps::Down, &TPkButtonBitmaps::Hot, &TPkButtonBitmaps::StayDown, &TPkButtonBitmaps::Up};
    auto button = [this](const QString& from, const QString& to, const Pics& pics) {
        auto* a = FindComponentAs<TPkBmpButton>(from);
        auto* b = FindComponentAs<TPkBmpButton>(to);
        if (!a || !b) return false;
        for (auto pic : pics) (b->Bitmaps()->*pic)()->Assign((a->Bitmaps()->*pic)());
        return true;
    };
    using Thumbs = std::vector<TGDIPPicture* (TTrackBarThumb::*)() const>;
    const Thumbs dh{&TTrackBarThumb::PictureDown, &TTrackBarThumb::PictureHot};
    const Thumbs ddh{&TTrackBarThumb::PictureDisabled, &TTrackBarThumb::PictureDown, &TTrackBarThumb::PictureHot};
    auto fader = [this](const QString& from, const QString& to, const Thumbs& pics) {
        auto* a = FindComponentAs<TSkTrackBar>(from);
        auto* b = FindComponentAs<TSkTrackBar>(to);
        if (!a || !b) return false;
        for (auto pic : pics) (b->Thumb()->*pic)()->Assign((a->Thumb()->*pic)());
        return true;
    };
    // Input channels B..H take their pictures from channel A; pkbMenuInA also supplies the Eff
    // menu button.
    for (int k = 1; k < 8; ++k) {
        const QString x = QString(QChar('A' + k));
        for (const char* f : {"pkbPhaseBackupIn", "pkbMuteBackupIn", "pkbLineBackupIn", "pkbPhantomBackupIn"})
            if (!button(QString::fromLatin1(f) + "A", QString::fromLatin1(f) + x, dhs)) return false;
        if (!fader("isGainBackupInA", "isGainBackupIn" + x, dh) || !fader("isDelayInA", "isDelayIn" + x, dh) ||
            !button("pkbMenuInA", "pkbMenuIn" + x, menu))
            return false;
    }
    if (!button("pkbMenuInA", "pkbMenuEff", menu)) return false;
    // Every matrix button takes its pictures from pkbAMatrixOut1.
    for (const char* src : {"B", "C", "D", "E", "F", "G", "H", "Eff"})
        if (!button("pkbAMatrixOut1", QStringLiteral("pkb%1MatrixOut1").arg(src), matrix)) return false;
    for (int n = 2; n <= 8; ++n) {
        const QString d = QString::number(n);
        if (!button("pkbPhaseBackupOut1", "pkbPhaseBackupOut" + d, dhs) || !button("pkbMuteBackupOut1", "pkbMuteBackupOut" + d, dhs) ||
            !fader("isGainBackupOut1", "isGainBackupOut" + d, dh) || !fader("isDelayOut1", "isDelayOut" + d, dh))
            return false;
        for (const char* src : {"A", "B", "C", "D", "E", "F", "G", "H", "Eff"})
            if (!button("pkbAMatrixOut1", QStringLiteral("pkb%1MatrixOut%2").arg(src).arg(n), matrix)) return false;
        // pkbMenuInA supplies the menu buttons of outputs 2..7 only.
        if (n <= 7 && !button("pkbMenuInA", "pkbMenuOut" + d, menu)) return false;
    }
    for (int n = 1; n <= 8; ++n) {
        const QString d = QString::number(n);
        const QString x = QString(QChar('A' + n - 1));
        for (const QString& to : {"isCompThresholdOut" + d, "isCompRatioOut" + d, "isCompAttackOut" + d, "isCompReleaseOut" + d,
                                  "isGateThresholdIn" + x, "isGateAttackIn" + x, "isGateReleaseIn" + x})
            if (!fader("isBlue", to, ddh)) return false;
    }
    return true;
}

// The stretch layout. Per direction: at or above the design size the page root follows the
// scroll area and that direction's table runs; below it the root keeps its last applied size
// and the area scrolls.
void TfmMain::FormResize() {
    if (!pageRoot_ || !scroll_) return;
    const QSize avail = scroll_->size();
    const bool tall = avail.height() >= kDesignRootHeight;
    const bool wide = avail.width() >= kDesignRootWidth;
    // Example: a scroll area of 1300 × 600 is wide but not tall. w is 185 and e comes from the
    // root's last applied height, so only the width table runs and the root becomes 1300 wide.
    const int e = tall ? avail.height() - kDesignRootHeight : pageRoot_->height() - kDesignRootHeight;
    const int w = wide ? avail.width() - kDesignRootWidth : pageRoot_->width() - kDesignRootWidth;
    // ExtraHeight only changes when the height table runs.
    if (tall) ExtraHeight = e;
    if (tall || wide) {
        pageRoot_->resize(wide ? avail.width() : pageRoot_->width(), tall ? avail.height() : pageRoot_->height());
        // A missing control stops here, so the markers and the repaint are skipped as well.
        if (!ApplyPlacements(this, StretchPlacements(e, w, tall, wide))) return;
    }
    // Runs after the placements, because it reads the delay line widths they just set.
    PlaceDelayMarkers(this);
    // Hide and show the page area: one complete repaint.
    if (pkgMain) {
        setUpdatesEnabled(false);
        pkgMain->hide();
        pkgMain->show();
        setUpdatesEnabled(true);
    }
    // The dashed delay lines and their texts follow the markers once the channel-link window
    // exists (it is made after the main window, so the first resizes pass over this).
    if (LinkWindowExists())
        for (int c = 0; c < 16; ++c) UpdateDelayLine(c);
}

void TfmMain::SetStorePresetRowName(int row, std::string_view name) {
    if (fmStorePreset) fmStorePreset->SetRowName(row, name);
}

void TfmMain::SetRecallPresetRowName(int row, std::string_view name) {
    if (fmRecallPreset) fmRecallPreset->SetRowName(row, name);
}

void TfmMain::SetStatusLabel(const std::string& text) {
    // The base class records the text first, then the label shows it.
    TfmMainConnection::SetStatusLabel(text);
    lbStatus->SetCaption(Q(text));
}

// Uses a plain message box, not the information window that ShowInformationModal runs.
void TfmMain::ShowInformationMessage(const std::string& text) { MessageDlg(Q(text), mtInformation, mbOK); }

}  // namespace kova::mainwindow
