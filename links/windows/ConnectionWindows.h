#pragma once
// The windows of the connection: the connection dialog with its link scan (TfmNetwork), the
// device-ID dialog (TfmIdSelect), the ID and network-setup dialog (TfmNetworkSetup), the unlock
// prompt (TfmLockPassWord) and the traffic monitor (TfmHidData); and the main window's share
// that joins them to the links (TfmMainConnection, from which TfmMain derives).
//
// The windows are built in code from the platform's form and the kits' controls. They live for
// the whole run: the entry point creates them with CreateConnectionWindows, the main window's
// share owns them. Everything runs on the GUI thread.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QComboBox>
#include <cstdint>
#include <memory>
#include <string>

#include "kits/panels/PkBmpButton.h"
#include "links/LinkScan.h"
#include "links/hid/TfmMainUsb.h"
#include "platform/core/GuiDispatcher.h"
#include "platform/gui/Controls.h"

namespace kova::links {

class TfmNetwork;
class TfmIdSelect;
class TfmNetworkSetup;
class TfmLockPassWord;
class TfmHidData;

// The window colour and the grey of a disabled entry (0xC0C0C0).
inline constexpr unsigned kEntryGrey = 0xC0C0C0;

// "%d.%d.%d.%d" of a packed address, most significant octet first.
std::string FormatDeviceIp(std::uint32_t ip);

// The main window's share of the connection windows.
class TfmMainConnection : public TfmMainUsb {
public:
    explicit TfmMainConnection(platform::IClock& clock = platform::RealClock::instance());
    ~TfmMainConnection() override;

    // The windows (created by CreateConnectionWindows; owned here).
    TfmNetwork* fmNetwork = nullptr;
    TfmIdSelect* fmIdSelect = nullptr;
    TfmNetworkSetup* fmNetworkSetup = nullptr;
    TfmLockPassWord* fmLockPassWord = nullptr;
    TfmHidData* fmHidData = nullptr;

    // TfmMain::AutoIp: the automatic-address choice when an address was last applied.
    int AutoIp = 0;
    // Fires once 300 ms after start-up and clicks the link button.
    platform::Timer tmStartConnect;

    // ---- Main-window handlers ----
    void pkbMenuLinkClick();
    void ConnectedClick() { pkbMenuLinkClick(); }
    void SettingIDClick();
    void NetworkSetupClick();
    void HidDataShow();  // the hidden traffic-monitor menu item

    // ---- ID and address ----
    // Stores a changed address and sends CMD_SET_IP [a][b][c][d] (merging forbidden).
    void SetDeviceIp(std::uint32_t ip);
    std::uint32_t GetDeviceIp() const { return DeviceIp; }
    void SetAutoIp(int value) { AutoIp = value; }
    // Re-addresses the client socket: inactive, new address, active again.
    void ReaddressSocket(const std::string& address);
    // Online over serial or network: no USB link and the link button reads "SID_ONLINE".
    bool OnlineOverSerialOrNetwork() const;

    // ---- Hooks the main window fills ----
    // Runs a window modally (tests replace it to show without waiting). Returns its result.
    virtual int RunModal(TForm& form);
    // The link button's caption (pkbMenuLink).
    virtual std::string LinkButtonCaptionText() const { return {}; }

    // ---- Hooks of TfmMainLinks filled here ----
    void ConnFinishAttempt(int result) override;
    void ConnReportLinkBroken() override;
    bool ConnHasScanResult() const override;
    bool ConnDialogVisible() const override;
    void ConnHide() override;
    void ConnShowModal() override;
    void ConnSetScanBar(int position) override;
    void ConnSetScanLabel(const std::string& text) override;
    void NetworkSetupShowDeviceId() override;
    void NetworkSetupApplyDeviceIp() override;
    void OpenUnlockPrompt() override;
    void SetUnlockVerdict(int verdict) override;

    // The windows own; set by CreateConnectionWindows.
    std::unique_ptr<TfmNetwork> networkOwner;
    std::unique_ptr<TfmIdSelect> idSelectOwner;
    std::unique_ptr<TfmNetworkSetup> networkSetupOwner;
    std::unique_ptr<TfmLockPassWord> lockOwner;
    std::unique_ptr<TfmHidData> hidDataOwner;

protected:
    // Frees the windows (before the links' share goes). Called by the destructor; a derived
    // window may call it earlier, after CloseLinks().
    void DestroyConnectionWindows();
};

// Creates the five windows and hands them to the main window.
void CreateConnectionWindows(TfmMainConnection& main);

// A bitmap button with a caption and a click handler.
TPkBmpButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h);

// ---------------------------------------------------------------- TfmNetwork

// The connection dialog: the scan of candidate links (LinkScan), a rescan, the ID and address
// settings, and demo mode. A stay-on-top dialog without system buttons.
class TfmNetwork : public TForm {
    Q_OBJECT
public:
    explicit TfmNetwork(TfmMainConnection& main);
    ~TfmNetwork() override;

    QProgressBar* pbScan = nullptr;
    QLabel* lblScan = nullptr;
    QLabel* lblDeviceID = nullptr;
    QComboBox* cbCOM = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* btnId = nullptr;
    TPkBmpButton* btnExit = nullptr;

    LinkScan Scan;

    void StartScan() { Scan.StartScan(); }
    void FinishAttempt(int result) { Scan.FinishAttempt(result); }
    void ReportLinkBroken();
    bool HasScanResult() const { return Scan.HasScanResult(); }

    void FormShow();
    void btnOKClick();
    void btnIdClick();
    void btnExitClick();

private:
    void UpdateFromScan();
    TfmMainConnection& main_;
};

// ---------------------------------------------------------------- TfmIdSelect

class TfmIdSelect : public TForm {
    Q_OBJECT
public:
    explicit TfmIdSelect(TfmMainConnection& main);

    QGroupBox* gnIdNumer = nullptr;
    QLabel* lbMessage = nullptr;
    QLineEdit* edId = nullptr;
    TPkBmpButton* bnSet = nullptr;
    TPkBmpButton* bnExit = nullptr;

    void FormShow();
    void bnSetClick();
    void bnExitClick() { Close(); }

private:
    TfmMainConnection& main_;
};

// ---------------------------------------------------------------- TfmNetworkSetup

class TfmNetworkSetup : public TForm {
    Q_OBJECT
public:
    explicit TfmNetworkSetup(TfmMainConnection& main);

    QGroupBox* gbIpSetting = nullptr;
    QLineEdit* edIp1 = nullptr;
    QLineEdit* edIp2 = nullptr;
    QLineEdit* edIp3 = nullptr;
    QLineEdit* edIp4 = nullptr;
    QRadioButton* rbManualSetting = nullptr;
    QRadioButton* rbAutoSetting = nullptr;
    QGroupBox* gbIdSetting = nullptr;
    QLabel* lbMessage = nullptr;
    QLineEdit* edId = nullptr;
    TPkBmpButton* bnSet = nullptr;
    TPkBmpButton* bnExit = nullptr;

    QLineEdit* IpEntry(int i) const;  // 0..3
    void ShowDeviceId();
    // Fills the octet entries from the device address and re-addresses the socket.
    void ApplyDeviceIp();
    void ShowOctets();

    void FormShow();
    void bnSetClick();
    void bnExitClick();
    // Leaving (or Enter in) an entry: the checks of the octet and ID entries.
    void CheckOctet(QLineEdit* entry);
    void CheckId();
    void ManualChosen(bool manual);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfmMainConnection& main_;
};

// ---------------------------------------------------------------- TfmLockPassWord

class TfmLockPassWord : public TForm {
    Q_OBJECT
public:
    explicit TfmLockPassWord(TfmMainConnection& main);
    ~TfmLockPassWord() override;

    QLabel* lblLockPassword = nullptr;
    QLineEdit* edName = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* bnCancel = nullptr;
    platform::Timer tmCheck;
    platform::Timer tmCmd;

    static constexpr int kVerdictWaiting = 255;
    static constexpr int kCheckTicks = 30;
    int Verdict = kVerdictWaiting;
    int Ticks = 0;

    void SetVerdict(int verdict) { Verdict = verdict; }
    void FormShow();
    void PkBmpButton1Click();
    void bnCancelClick();
    void tmCheckTimer();
    void tmCmdTimer();

private:
    void ResetEntry();
    TfmMainConnection& main_;
};

// ---------------------------------------------------------------- TfmHidData

// The traffic monitor: a list of the frames on every link while it is visible, and "Clear".
// Lines arrive from the link threads; they are handed to the GUI thread through the dispatcher.
class TfmHidData : public TForm {
    Q_OBJECT
public:
    explicit TfmHidData(TrafficMonitor& model);
    ~TfmHidData() override;

    QListWidget* lbData = nullptr;
    QPushButton* bnClear = nullptr;

    void bnClearClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TrafficMonitor& model_;
    platform::DispatchChannel channel_;
};

}  // namespace kova::links
