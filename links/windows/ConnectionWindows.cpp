/*
 * Builds the connection dialogs with Qt widgets: the connect/scan window, device ID selection,
 * network setup, the unlock password prompt and the HID traffic list. TfmMainConnection, derived
 * from TfmMainUsb, owns each dialog through a unique_ptr and keeps a raw alias (fmNetwork and the
 * others) that its hooks test for null, so a hook called before CreateConnectionWindows or after
 * DestroyConnectionWindows does nothing. The dialogs hold a reference to the main window: they
 * read DeviceId and DeviceIp from it and act through SendCommand, ChangeDeviceId, SetDeviceIp and
 * ReaddressSocket. The password prompt waits for the device's answer by polling Verdict with
 * one-shot timers. The traffic list receives model lines through a GUI dispatcher channel.
 */
#include "links/windows/ConnectionWindows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <cstdio>
#include <stdexcept>

#include "platform/core/TextCodec.h"
#include "platform/gui/Services.h"
#include "protocol/Commands.h"

namespace kova::links {

using namespace kova::protocol;
using platform::TimerKind;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The framework's string-to-integer conversion: decimal digits with an optional sign; anything
// else fails with its error message.
int StrToInt(const QString& text) {
    // Surrounding blanks are trimmed before parsing, so " 12 " gives 12; an empty entry or "12a"
    // throws std::invalid_argument, and the exception leaves the calling click handler.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

// An entry in the window colour, or grey.
void SetEntryGrey(QLineEdit* entry, bool grey) {
    QPalette p = entry->palette();
    // The colour goes on the Base role, which fills the edit field; the entry's enabled state is
    // left as it is.
    p.setColor(QPalette::Base, grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    // A locked entry still shows its value: grey text, as in any disabled edit, not the style's
    // pale grey that vanishes on the grey field.
    p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
    entry->setPalette(p);
    entry->setProperty("grey", grey);
}

// The validator accepts only the characters 0-9 and also accepts an empty text, so no sign can be
// typed; maxLength caps the digit count, e.g. 3 for an octet, which keeps an octet entry at 999 or
// below.
QLineEdit* MakeDigitEntry(QWidget* parent, const char* name, int maxLength, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    e->setGeometry(x, y, w, 22);
    return e;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h = 20) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

void PrepareDialog(TForm* form, int width, int height, bool systemButtons) {
    form->resize(width, height);
    // The dialog border first: it brings a close button, which a dialog without system buttons
    // then loses.
    form->SetBorderStyle(CtlEnums::bsDialog);
    // CustomizeWindowHint with only the title hint drops the minimise, maximise and close buttons;
    // the close button comes back only when systemButtons is set. setWindowFlags replaces whatever
    // flags the border style set, which is why it comes after SetBorderStyle.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (systemButtons) flags |= Qt::WindowCloseButtonHint;
    form->setWindowFlags(flags);
    form->SetPosition(poScreenCenter);
}

}  // namespace

std::string FormatDeviceIp(std::uint32_t ip) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", int(ip >> 24 & 0xFF), int(ip >> 16 & 0xFF), int(ip >> 8 & 0xFF),
                  int(ip & 0xFF));
    return text;
}

TPkBmpButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
    // The kit owner is the parent only when the parent is an IComponent; otherwise dynamic_cast
    // yields null and the button has no kit owner, but Qt still parents it.
    auto* owner = dynamic_cast<IComponent*>(parent);
    auto* b = new TPkBmpButton(owner, parent);
    // The name is set both as the kit name and as the Qt object name, so lookups of either kind
    // find the button.
    b->SetName(name);
    b->setObjectName(name);
    b->SetBounds(x, y, w, h);
    // No face pictures: the kit draws a raised button edge around the caption.
    b->SetButtonBorder(PkCommon::bbButton);
    return b;
}

// ================================================================ TfmMainConnection

TfmMainConnection::TfmMainConnection(platform::IClock& clock)
    : TfmMainUsb(clock), tmStartConnect(clock, [this] {
          // The timer stops itself first, so it fires once per start and then acts as a click on
          // the link menu button.
          tmStartConnect.stop();
          pkbMenuLinkClick();
      }) {}

TfmMainConnection::~TfmMainConnection() {
    // The links close before the dialogs are destroyed, so no link thread or event can reach a
    // connection hook that uses a dialog already gone.
    CloseLinks();
    DestroyConnectionWindows();
}

void TfmMainConnection::DestroyConnectionWindows() {
    // The aliases are cleared before their owners are reset, so a hook reached while a dialog is
    // being destroyed sees null instead of a dialog that is being torn down.
    fmNetwork = nullptr;
    fmIdSelect = nullptr;
    fmNetworkSetup = nullptr;
    fmLockPassWord = nullptr;
    fmHidData = nullptr;
    hidDataOwner.reset();
    lockOwner.reset();
    networkSetupOwner.reset();
    idSelectOwner.reset();
    networkOwner.reset();
}

void CreateConnectionWindows(TfmMainConnection& main) {
    // The dialogs are created in a fixed order, and the aliases are set only after all five exist.
    // TfmHidData gets the main window's HidData model rather than the window itself.
    main.networkOwner = std::make_unique<TfmNetwork>(main);
    main.idSelectOwner = std::make_unique<TfmIdSelect>(main);
    main.networkSetupOwner = std::make_unique<TfmNetworkSetup>(main);
    main.lockOwner = std::make_unique<TfmLockPassWord>(main);
    main.hidDataOwner = std::make_unique<TfmHidData>(main.HidData);
    main.fmNetwork = main.networkOwner.get();
    main.fmIdSelect = main.idSelectOwner.get();
    main.fmNetworkSetup = main.networkSetupOwner.get();
    main.fmLockPassWord = main.lockOwner.get();
    main.fmHidData = main.hidDataOwner.get();
}

int TfmMainConnection::RunModal(TForm& form) { return form.ShowModal(); }

// This toggles the connection. When connected, the disconnect runs 300 ms later on tmDisconnect,
// and the caption already reads "connect". Otherwise it runs the scan window's start step (open
// the socket, rescan HID, start the scan) and then shows that window modally. The link controls
// are disabled in both cases; the demo button in the scan window turns them back on.
void TfmMainConnection::pkbMenuLinkClick() {
    SetLinkControlsEnabled(false);
    SetLinkButtonDown(false);
    if (Connected) {
        SetConnectMenuCaption(LookupText("SID_CONNECT"));
        tmDisconnect.start(300, TimerKind::OneShot);
        return;
    }
    if (fmNetwork) fmNetwork->btnOKClick();
    SetConnectMenuCaption(LookupText("SID_DISCONNECT"));
    ConnShowModal();
}

bool TfmMainConnection::OnlineOverSerialOrNetwork() const {
    // The test compares the link button's caption with the looked-up "online" text, so it is true
    // only for the current language's exact text and never for the USB link.
    return !UsbLink && LinkButtonCaptionText() == LookupText("SID_ONLINE");
}

void TfmMainConnection::SettingIDClick() {
    if (!fmIdSelect) return;
    // While online over serial or network, the ID group is disabled and its entry greyed;
    // TfmIdSelect::bnSetClick reads the group's enabled state to decide whether the change is
    // sent.
    const bool online = OnlineOverSerialOrNetwork();
    fmIdSelect->gnIdNumer->setEnabled(!online);
    SetEntryGrey(fmIdSelect->edId, online);
    RunModal(*fmIdSelect);
}

void TfmMainConnection::NetworkSetupClick() {
    if (!fmNetworkSetup) return;
    TfmNetworkSetup& w = *fmNetworkSetup;
    const bool online = OnlineOverSerialOrNetwork();
    w.gbIpSetting->setEnabled(!online);
    w.rbManualSetting->setEnabled(!online);
    w.rbAutoSetting->setEnabled(!online);
    w.gbIdSetting->setEnabled(!online);
    SetEntryGrey(w.edId, online);
    // On the USB link the IP entries stay editable even while online. Otherwise they are locked
    // while online or when automatic addressing is chosen. Example: network link, manual setting,
    // offline gives lockIp false.
    const bool lockIp = !UsbLink && (w.rbAutoSetting->isChecked() || online);
    for (int i = 0; i < 4; ++i) {
        w.IpEntry(i)->setEnabled(!lockIp);
        SetEntryGrey(w.IpEntry(i), lockIp);
    }
    RunModal(w);
}

void TfmMainConnection::HidDataShow() {
    if (fmHidData) fmHidData->Show();
}

void TfmMainConnection::SetDeviceIp(std::uint32_t ip) {
    // An unchanged address sends nothing. DeviceIp is stored before the command is built, and
    // CMD_SET_IP carries the four octets with the most significant first.
    if (ip == DeviceIp) return;
    DeviceIp = ip;
    SendCommand(CM_MCS_CMD(DeviceId, CMD_SET_IP, int(ip >> 24 & 0xFF), int(ip >> 16 & 0xFF), int(ip >> 8 & 0xFF),
                           int(ip & 0xFF)),
                true);
}

void TfmMainConnection::ReaddressSocket(const std::string& address) {
    // The socket is taken down before the address changes and brought up again afterwards, so the
    // new address is the one it connects to.
    ClientSocket.Deactivate();
    ClientSocket.SetAddress(address);
    ClientSocket.Activate();
}

void TfmMainConnection::ConnFinishAttempt(int result) {
    if (fmNetwork) fmNetwork->FinishAttempt(result);
}

void TfmMainConnection::ConnReportLinkBroken() {
    if (fmNetwork) fmNetwork->ReportLinkBroken();
}

bool TfmMainConnection::ConnHasScanResult() const { return fmNetwork && fmNetwork->HasScanResult(); }

bool TfmMainConnection::ConnDialogVisible() const { return fmNetwork && fmNetwork->isVisible(); }

void TfmMainConnection::ConnHide() {
    if (fmNetwork) fmNetwork->Hide();
}

void TfmMainConnection::ConnShowModal() {
    // Shown already (a scan in progress): its own modal loop runs.
    if (!fmNetwork || fmNetwork->isVisible()) return;
    RunModal(*fmNetwork);
}

void TfmMainConnection::ConnSetScanBar(int position) {
    if (fmNetwork) fmNetwork->Scan.SetBarPosition(position);
}

void TfmMainConnection::ConnSetScanLabel(const std::string& text) {
    if (fmNetwork) fmNetwork->Scan.SetScanLabel(text);
}

void TfmMainConnection::NetworkSetupShowDeviceId() {
    if (fmNetworkSetup) fmNetworkSetup->ShowDeviceId();
}

void TfmMainConnection::NetworkSetupApplyDeviceIp() {
    // Without a setup dialog, the base class's own handling runs instead.
    if (fmNetworkSetup)
        fmNetworkSetup->ApplyDeviceIp();
    else
        TfmMainUsb::NetworkSetupApplyDeviceIp();
}

void TfmMainConnection::OpenUnlockPrompt() {
    // The prompt opens only while the pending operation is a panel lock; otherwise the call does
    // nothing.
    if (fmLockPassWord && PendingOperation == PENDING_PANEL_LOCK) RunModal(*fmLockPassWord);
}

void TfmMainConnection::SetUnlockVerdict(int verdict) {
    if (fmLockPassWord) fmLockPassWord->SetVerdict(verdict);
}

// ================================================================ TfmNetwork

TfmNetwork::TfmNetwork(TfmMainConnection& main)
    : TForm(nullptr), Scan(main.LinkClock(), MakeLinkScanHost(main)), main_(main) {
    // The window is laid out at fixed pixel positions. FormShow and UpdateFromScan run once here,
    // so captions and scan state are set even before the first show event.
    SetName("fmNetwork");
    PrepareDialog(this, 372, 150, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    lblScan = MakeLabel(this, "lblScan", 16, 12, 340);
    pbScan = new QProgressBar(this);
    pbScan->setObjectName("pbScan");
    pbScan->setGeometry(16, 38, 340, 18);
    pbScan->setTextVisible(false);
    lblDeviceID = MakeLabel(this, "lblDeviceID", 16, 62, 120);
    cbCOM = new QComboBox(this);
    cbCOM->setObjectName("cbCOM");
    // The port list stays hidden, but UpdateFromScan still keeps it filled from Scan.Ports.
    cbCOM->setVisible(false);
    btnOK = MakeButton(this, "btnOK", 16, 100, 104, 32);
    btnId = MakeButton(this, "btnId", 134, 100, 104, 32);
    btnExit = MakeButton(this, "btnExit", 252, 100, 104, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { btnOKClick(); }));
    btnId->SetOnClick(TNotifyEvent([this](QObject*) { btnIdClick(); }));
    btnExit->SetOnClick(TNotifyEvent([this](QObject*) { btnExitClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    // The scan drives this window only through these two callbacks; the destructor clears them so
    // the scan cannot call into a destroyed window.
    Scan.OnChanged = [this] { UpdateFromScan(); };
    Scan.OnClose = [this] { Close(); };
    FormShow();
    UpdateFromScan();
}

TfmNetwork::~TfmNetwork() {
    Scan.OnChanged = nullptr;
    Scan.OnClose = nullptr;
}

void TfmNetwork::FormShow() {
    SetCaption(Q(main_.LookupText("SID_CONNECT")));
    btnOK->SetCaption(Q(main_.LookupText("SID_START_SCAN")));
    btnId->SetCaption(Q(main_.LookupText("SID_SET")));
    btnExit->SetCaption(Q(main_.LookupText("SID_DEMO")));
}

void TfmNetwork::UpdateFromScan() {
    lblScan->setText(Q(Scan.ScanLabel));
    lblDeviceID->setText(Q(Scan.CounterText));
    // A negative BarMaximum counts as 0, and the position is clamped into the range: with
    // BarMaximum -1 and BarPosition 5 the bar gets maximum 0 and value 0.
    pbScan->setMaximum(std::max(Scan.BarMaximum, 0));
    pbScan->setValue(std::clamp(Scan.BarPosition, 0, std::max(Scan.BarMaximum, 0)));
    btnOK->SetEnabled(Scan.ButtonsEnabled);
    btnId->SetEnabled(Scan.ButtonsEnabled);
    btnExit->SetEnabled(Scan.ButtonsEnabled);
    QStringList ports;
    for (const auto& p : Scan.Ports) ports << Q(p);
    QStringList shown;
    for (int i = 0; i < cbCOM->count(); ++i) shown << cbCOM->itemText(i);
    // The list is rebuilt only when the port texts differ from what is shown, so an unchanged
    // update keeps the user's selection; a rebuild selects the first port.
    if (shown != ports) {
        cbCOM->clear();
        cbCOM->addItems(ports);
        if (!ports.isEmpty()) cbCOM->setCurrentIndex(0);
    }
}

void TfmNetwork::ReportLinkBroken() {
    // The scan learns of the break first, then the main window's progress display closes.
    Scan.ReportLinkBroken();
    main_.ProgressClose();
}

void TfmNetwork::btnOKClick() {
    // The order gets both links ready before scanning: the socket opens, the HID controller
    // rescans, the held processor is checked in and out again, and only then does the scan start.
    main_.OpenSocketForScan();
    if (main_.HidCtl) main_.HidCtl->DeviceChange();
    main_.ReclaimHidDevice();
    StartScan();
}

void TfmNetwork::btnIdClick() { main_.NetworkSetupClick(); }

void TfmNetwork::btnExitClick() {
    // Demo mode: the program works on its own model; nothing of the scan goes on.
    Scan.Abandon();
    // This undoes what pkbMenuLinkClick did on entry: the link controls are enabled again and the
    // menu reads "connect".
    main_.SetLinkControlsEnabled(true);
    main_.SetConnectMenuCaption(main_.LookupText("SID_CONNECT"));
    Close();
}

// ================================================================ TfmIdSelect

TfmIdSelect::TfmIdSelect(TfmMainConnection& main) : TForm(nullptr), main_(main) {
    SetName("fmIdSelect");
    PrepareDialog(this, 260, 150, false);
    gnIdNumer = new QGroupBox(this);
    gnIdNumer->setObjectName("gnIdNumer");
    gnIdNumer->setGeometry(12, 8, 236, 80);
    lbMessage = MakeLabel(gnIdNumer, "lbMessage", 12, 22, 212);
    // The ID entry takes at most four digits; bnSetClick enforces the range.
    edId = MakeDigitEntry(gnIdNumer, "edId", 4, 12, 46, 80);
    bnSet = MakeButton(this, "bnSet", 24, 102, 96, 32);
    bnExit = MakeButton(this, "bnExit", 140, 102, 96, 32);
    bnSet->SetOnClick(TNotifyEvent([this](QObject*) { bnSetClick(); }));
    bnExit->SetOnClick(TNotifyEvent([this](QObject*) { bnExitClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

void TfmIdSelect::FormShow() {
    SetCaption(Q(main_.LookupText("SID_SET_ID_TITLE")));
    lbMessage->setText(Q(main_.LookupText("SID_INPUT_ID")));
    bnSet->SetCaption(Q(main_.LookupText("SID_SET")));
    bnExit->SetCaption(Q(main_.LookupText("SID_EXIT")));
    edId->setText(QString::number(main_.DeviceId));
}

void TfmIdSelect::bnSetClick() {
    // An empty entry throws out of StrToInt. An unchanged ID returns without closing the dialog.
    // An ID outside 1..250, such as 0 or 251, shows the error and keeps the dialog open.
    const int v = StrToInt(edId->text());
    if (v == main_.DeviceId) return;
    if (v < 1 || v > 250) {
        main_.ShowInformationModal(main_.LookupText("SID_ID_NUMBER_ERROR"));
        return;
    }
    // The group is disabled by SettingIDClick while online over serial or network, and that state
    // is passed on to ChangeDeviceId.
    const bool send = gnIdNumer->isEnabled();
    main_.ChangeDeviceId(v, send);
    Close();
}

// ================================================================ TfmNetworkSetup

TfmNetworkSetup::TfmNetworkSetup(TfmMainConnection& main) : TForm(nullptr), main_(main) {
    SetName("fmNetworkSetup");
    PrepareDialog(this, 300, 226, true);
    gbIpSetting = new QGroupBox(this);
    gbIpSetting->setObjectName("gbIpSetting");
    gbIpSetting->setGeometry(12, 8, 276, 84);
    const char* names[4] = {"edIp1", "edIp2", "edIp3", "edIp4"};
    QLineEdit** fields[4] = {&edIp1, &edIp2, &edIp3, &edIp4};
    // Four three-digit octet entries sit 64 px apart. The event filter gives each one
    // select-on-entry and a check on focus-out; Return also runs the check and selects the text
    // again.
    for (int i = 0; i < 4; ++i) {
        *fields[i] = MakeDigitEntry(gbIpSetting, names[i], 3, 14 + i * 64, 26, 52);
        (*fields[i])->installEventFilter(this);
        QLineEdit* e = *fields[i];
        QObject::connect(e, &QLineEdit::returnPressed, this, [this, e] {
            CheckOctet(e);
            e->selectAll();
        });
    }
    rbManualSetting = new QRadioButton(gbIpSetting);
    rbManualSetting->setObjectName("rbManualSetting");
    rbManualSetting->setGeometry(14, 56, 120, 20);
    rbAutoSetting = new QRadioButton(gbIpSetting);
    rbAutoSetting->setObjectName("rbAutoSetting");
    rbAutoSetting->setGeometry(140, 56, 120, 20);
    // Both radio buttons are hidden and manual starts checked, so bnSetClick applies the IP
    // entries unless the choice is changed from code. Toggling manual runs ManualChosen.
    rbManualSetting->setChecked(true);
    rbManualSetting->setVisible(false);
    rbAutoSetting->setVisible(false);
    QObject::connect(rbManualSetting, &QRadioButton::toggled, this, [this](bool on) { ManualChosen(on); });

    gbIdSetting = new QGroupBox(this);
    gbIdSetting->setObjectName("gbIdSetting");
    gbIdSetting->setGeometry(12, 100, 276, 64);
    lbMessage = MakeLabel(gbIdSetting, "lbMessage", 14, 28, 90);
    edId = MakeDigitEntry(gbIdSetting, "edId", 3, 110, 26, 60);
    edId->installEventFilter(this);
    QObject::connect(edId, &QLineEdit::returnPressed, this, [this] {
        CheckId();
        edId->selectAll();
    });
    bnSet = MakeButton(this, "bnSet", 40, 178, 96, 32);
    bnExit = MakeButton(this, "bnExit", 164, 178, 96, 32);
    bnSet->SetOnClick(TNotifyEvent([this](QObject*) { bnSetClick(); }));
    bnExit->SetOnClick(TNotifyEvent([this](QObject*) { bnExitClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
    ShowDeviceId();
}

QLineEdit* TfmNetworkSetup::IpEntry(int i) const {
    // Any index other than 0, 1 or 2 yields edIp4, e.g. -1 or 7.
    switch (i) {
        case 0: return edIp1;
        case 1: return edIp2;
        case 2: return edIp3;
        default: return edIp4;
    }
}

void TfmNetworkSetup::ShowDeviceId() { edId->setText(QString::number(main_.DeviceId)); }

void TfmNetworkSetup::ShowOctets() {
    const std::uint32_t ip = main_.DeviceIp;
    // Entry i shows the byte at shift 24 - 8i: for 0x0A000005, entry 0 shows 10 and entry 3 shows
    // 5.
    for (int i = 0; i < 4; ++i) IpEntry(i)->setText(QString::number(ip >> (24 - 8 * i) & 0xFF));
}

void TfmNetworkSetup::ApplyDeviceIp() {
    // The entries are refreshed from DeviceIp first, so the address given to the socket is built
    // from the text just written.
    ShowOctets();
    main_.ReaddressSocket(QString("%1.%2.%3.%4")
                              .arg(edIp1->text(), edIp2->text(), edIp3->text(), edIp4->text())
                              .toStdString());
}

void TfmNetworkSetup::FormShow() {
    ShowOctets();
    SetCaption(Q(main_.LookupText("SID_SET_NETWORK")));
    rbManualSetting->setText(Q(main_.LookupText("SID_MANU_NETWORK")));
    rbAutoSetting->setText(Q(main_.LookupText("SID_AUTO_NETWORK")));
    gbIdSetting->setTitle(Q(main_.LookupText("SID_INPUT_ID")));
    gbIpSetting->setTitle(Q(main_.LookupText("SID_IP_ADDRESS")));
    lbMessage->setText(Q(main_.LookupText("SID_IP_NUMBER")));
    bnSet->SetCaption(Q(main_.LookupText("SID_SET")));
    bnExit->SetCaption(Q(main_.LookupText("SID_EXIT")));
}

void TfmNetworkSetup::CheckOctet(QLineEdit* entry) {
    bool ok = false;
    const int v = entry->text().toInt(&ok);
    // Only numbers of 256 or more are clamped, to 255. Empty text is left as it is, and no
    // negative can be typed past the validator.
    if (ok && v >= 256) {
        entry->setText("255");
        entry->selectAll();
    }
}

void TfmNetworkSetup::CheckId() {
    bool ok = false;
    const int v = edId->text().toInt(&ok);
    if (!ok) return;
    // An ID above 250 becomes 250 and 0 becomes 1; e.g. "999" turns into "250". An empty entry is
    // left for bnSetClick.
    if (v > 250) {
        edId->setText("250");
        edId->selectAll();
    } else if (v <= 0) {
        edId->setText("1");
        edId->selectAll();
    }
}

bool TfmNetworkSetup::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
        // Entering an entry selects its whole text (after Qt has placed the cursor).
        entry->selectAll();
        // The mouse release is consumed, so Qt's own release handling cannot move the cursor and
        // undo the selection; focus-in still goes on to the base filter.
        if (event->type() == QEvent::MouseButtonRelease) return true;
    } else if (entry && event->type() == QEvent::FocusOut) {
        // Leaving the ID entry clamps it to 1..250; leaving an IP entry caps it at 255.
        if (entry == edId)
            CheckId();
        else
            CheckOctet(entry);
    }
    return TForm::eventFilter(watched, event);
}

void TfmNetworkSetup::ManualChosen(bool manual) {
    // Manual addressing unlocks and whitens the four IP entries; automatic addressing locks and
    // greys them.
    for (int i = 0; i < 4; ++i) {
        IpEntry(i)->setEnabled(manual);
        SetEntryGrey(IpEntry(i), !manual);
    }
}

void TfmNetworkSetup::bnSetClick() {
    // A disabled ID group means online over serial or network; the dialog then closes without
    // applying the ID or the address.
    if (!gbIdSetting->isEnabled()) {
        Close();
        return;
    }
    const int v = StrToInt(edId->text());
    // An invalid ID shows the error and puts the current ID back, but the address below is still
    // applied.
    if (v < 1 || v > 250) {
        main_.ShowInformationModal(main_.LookupText("SID_ID_NUMBER_ERROR"));
        ShowDeviceId();
    } else if (v != main_.DeviceId) {
        main_.ChangeDeviceId(v, true);
    }
    if (rbManualSetting->isChecked()) {
        std::uint32_t octets[4];
        // Each octet must parse, or StrToInt throws; masking keeps only the low byte, so an entry
        // of "300" that skipped the focus-out check becomes 44.
        for (int i = 0; i < 4; ++i) octets[i] = static_cast<std::uint32_t>(StrToInt(IpEntry(i)->text())) & 0xFF;
        const std::uint32_t ip = octets[0] << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
        // The socket is readdressed before SetDeviceIp, whose early return on an unchanged address
        // skips only the command. The two radio buttons share one group box, so inside this branch
        // SetAutoIp always gets 0.
        main_.ReaddressSocket(FormatDeviceIp(ip));
        main_.SetDeviceIp(ip);
        main_.SetAutoIp(rbAutoSetting->isChecked() ? 1 : 0);
    }
    Close();
}

void TfmNetworkSetup::bnExitClick() {
    // Cancelling discards an edited ID; the IP entries are refilled from DeviceIp on the next
    // show.
    ShowDeviceId();
    Close();
}

// ================================================================ TfmLockPassWord

TfmLockPassWord::TfmLockPassWord(TfmMainConnection& main)
    : TForm(nullptr),
      tmCheck(main.LinkClock(), [this] { tmCheckTimer(); }),
      tmCmd(main.LinkClock(), [this] { tmCmdTimer(); }),
      main_(main) {
    SetName("fmLockPassWord");
    PrepareDialog(this, 260, 130, false);
    lblLockPassword = MakeLabel(this, "lblLockPassword", 16, 16, 228);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setGeometry(16, 40, 228, 22);
    // The entry takes at most four characters, shown masked.
    edName->setMaxLength(4);
    edName->setEchoMode(QLineEdit::Password);
    edName->setStyleSheet("lineedit-password-character: 42");
    // Typed text is upper-cased with the cursor kept in place; textEdited does not fire for
    // setText, so the handler does not run again on its own change.
    QObject::connect(edName, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper == t) return;
        const int cursor = edName->cursorPosition();
        edName->setText(upper);
        edName->setCursorPosition(cursor);
    });
    // Return in the entry acts as a click on OK.
    QObject::connect(edName, &QLineEdit::returnPressed, this, [this] { btnOK->Click(); });
    btnOK = MakeButton(this, "btnOK", 24, 80, 96, 32);
    bnCancel = MakeButton(this, "bnCancel", 140, 80, 96, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { PkBmpButton1Click(); }));
    bnCancel->SetOnClick(TNotifyEvent([this](QObject*) { bnCancelClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

TfmLockPassWord::~TfmLockPassWord() {
    // Both timers are stopped so that neither callback runs against a destroyed dialog.
    tmCheck.stop();
    tmCmd.stop();
}

void TfmLockPassWord::ResetEntry() {
    // Four placeholder characters are shown, all selected, so the first keystroke replaces them.
    edName->setText("****");
    edName->setFocus();
    edName->selectAll();
}

void TfmLockPassWord::FormShow() {
    SetCaption(Q(main_.LookupText("SID_UNLOCK_TITLE")));
    lblLockPassword->setText(Q(main_.LookupText("SID_UNLOCK_PASSWORD")));
    btnOK->SetCaption(Q(main_.LookupText("SID_EXIT_OK")));
    bnCancel->SetCaption(Q(main_.LookupText("SID_EXIT_CANCEL")));
    ResetEntry();
}

void TfmLockPassWord::PkBmpButton1Click() {
    // The password goes out in the ANSI encoding. Verdict is then set to waiting, and the 100 ms
    // polling starts; SetUnlockVerdict on the main window sets Verdict when the device answers.
    main_.SendCommand(CM_MCS_PASS_SUBMIT(main_.DeviceId, 0, platform::EncodeAnsi(edName->text().toStdString())), true);
    Ticks = 0;
    Verdict = kVerdictWaiting;
    tmCheck.start(100, TimerKind::OneShot);
}

void TfmLockPassWord::tmCheckTimer() {
    tmCheck.stop();
    // Ticks counts 100 ms polls. 0 rejects the password, 1 accepts it, and waiting re-arms the
    // poll until Ticks passes kCheckTicks; then the dialog times out and cancels, which
    // disconnects. Any other value ends polling.
    ++Ticks;
    switch (Verdict) {
        case 0:
            MessageDlg("Password Error!!", mtInformation, mbOK);
            ResetEntry();
            break;
        case 1:
            tmCmd.start(100, TimerKind::OneShot);
            break;
        case kVerdictWaiting:
            if (Ticks > kCheckTicks) {
                MessageDlg("Check Time Out!", mtInformation, mbOK);
                bnCancel->Click();
            } else {
                tmCheck.start(100, TimerKind::OneShot);
            }
            break;
        default:
            break;  // no further checking
    }
}

void TfmLockPassWord::tmCmdTimer() {
    tmCmd.stop();
    // Once the password is accepted, the preset table is requested 100 ms later and the prompt
    // closes.
    main_.SendCommand(CM_MCS_CMD(main_.DeviceId, CMD_GET_PRESET_TABLE), false);
    Close();
}

void TfmLockPassWord::bnCancelClick() {
    // Polling is stopped before the disconnect, so no verdict can act on a dialog that is closing.
    tmCheck.stop();
    main_.Disconnect();
    Close();
}

// ================================================================ TfmHidData

TfmHidData::TfmHidData(TrafficMonitor& model) : TForm(nullptr), model_(model) {
    SetName("fmHidData");
    resize(560, 360);
    SetCaption("Hid Data");
    lbData = new QListWidget(this);
    lbData->setObjectName("lbData");
    lbData->setGeometry(8, 8, 544, 306);
    lbData->setFont(QFont("DejaVu Sans Mono", 8));
    bnClear = new QPushButton("Clear", this);
    bnClear->setObjectName("bnClear");
    bnClear->setGeometry(8, 322, 90, 28);
    QObject::connect(bnClear, &QPushButton::clicked, this, [this] { bnClearClick(); });
    // The line is copied into a QString in the closure, and the closure is posted through
    // channel_; the list is changed only when that closure runs on the GUI thread.
    model_.SetListener([this](const std::string& line) {
        platform::GuiDispatcher::post(channel_, [this, text = QString::fromStdString(line)] {
            lbData->addItem(text);
            lbData->scrollToBottom();
        });
    });
}

TfmHidData::~TfmHidData() {
    // The channel closes first, then the listener is removed and the model told the view is
    // hidden.
    channel_.close();
    model_.SetListener(nullptr);
    model_.SetVisible(false);
}

void TfmHidData::showEvent(QShowEvent* e) {
    // The model's visible flag follows the window's own show and hide events.
    model_.SetVisible(true);
    TForm::showEvent(e);
}

void TfmHidData::hideEvent(QHideEvent* e) {
    model_.SetVisible(false);
    TForm::hideEvent(e);
}

void TfmHidData::bnClearClick() {
    // The model and the list are cleared together, so both start from the same empty state.
    model_.Clear();
    lbData->clear();
}

}  // namespace kova::links
