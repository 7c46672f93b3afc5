#pragma once
// The link scan of the connection dialog (TfmNetwork), without widgets: it tries the candidate
// links one after the other - the USB HID device when one is held, else the network when an
// address is set, then every serial port in ascending order - each with one connect attempt
// guarded by a watchdog (6000 ms for USB and network, 10000 ms for a serial port).
//
// The scan keeps what the dialog shows (the attempt counter "n/m", the scan label, the bar, the
// enabled state of its buttons) and tells the dialog through OnChanged; OnClose asks the dialog
// to close (a processor answered the model query). Everything runs on the GUI thread, on the
// main window's clock.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "links/LComm.h"
#include "platform/core/Clock.h"

namespace kova::links {

class TfmMainLinks;

// What the scan needs of the main window.
struct LinkScanHost {
    std::function<bool()> HasHidDevice;
    std::function<bool()> HasDeviceIp;
    std::function<void(const std::string&)> SetComPortName;
    std::function<void()> ConnectUsb;
    std::function<void()> ConnectNet;
    std::function<void()> ConnectCom;
    std::function<std::string(std::string_view)> LookupText;
};

// The host over the main window's connection share. hasHidDevice answers whether a USB device
// is held (the main window's own test, which may include its HID controller).
LinkScanHost MakeLinkScanHost(TfmMainLinks& main);

// Orders serial port names ascending: names are compared by the text before their trailing
// number, then by that number ("COM3" before "COM10", "/dev/ttyS2" before "/dev/ttyS10"). A
// name without a trailing number counts as number 0 of its text. Equal keys keep their order.
std::vector<std::string> SortSerialPorts(std::vector<std::string> ports);

class LinkScan {
public:
    static constexpr platform::Millis kStepDelay = 100;        // tmConnect and the run timers
    static constexpr platform::Millis kUsbNetWatchdog = 6000;
    static constexpr platform::Millis kSerialWatchdog = 10000;

    LinkScan(platform::IClock& clock, LinkScanHost host);
    ~LinkScan();
    LinkScan(const LinkScan&) = delete;
    LinkScan& operator=(const LinkScan&) = delete;

    // The source of the serial port list (the machine's ports by default; tests inject theirs).
    SerialPortLister PortLister;
    // The dialog refreshes its widgets from the state below; closes on OnClose.
    std::function<void()> OnChanged;
    std::function<void()> OnClose;

    // ---- TfmNetwork's interface ----
    // Begins a scan: buttons disabled, first candidate.
    void StartScan();
    // The running attempt ended: 1 a processor answered the model query, 0 it failed.
    void FinishAttempt(int result);
    // The link broke (or a serial port could not be opened).
    void ReportLinkBroken();
    bool HasScanResult() const { return ScanResult != 0; }
    // Demo mode: the dialog closes without a connection; nothing of the scan goes on.
    void Abandon();
    // The socket events and the main window write into the scan label and the bar.
    void SetScanLabel(const std::string& text);
    void SetBarPosition(int position);

    // ---- State ----
    int ScanResult = 0;
    int AttemptIndex = 0;
    int ExtraLinkCount = 0;
    std::vector<std::string> Ports;  // cbCOM
    std::string ScanLabel;           // lblScan
    std::string CounterText;         // lblDeviceID
    int BarPosition = 0;             // pbScan
    int BarMaximum = 100;
    bool ButtonsEnabled = true;      // btnOK, btnId, btnExit

    bool WatchdogActive() const { return tmWatchDog.active(); }
    bool Busy() const;  // an attempt or a step is scheduled

private:
    void ScanFirstLink();
    void tmConnectTimer();
    void tmLinkBrokenTimer();
    void StopAll();
    void Changed();
    std::string Text(std::string_view key) const;
    std::string SerialLabel(const std::string& port) const;

    LinkScanHost host_;
    platform::Timer tmConnect;
    platform::Timer tmLinkBroken;
    platform::Timer tmRunComConnect;
    platform::Timer tmRunUsbConnect;
    platform::Timer tmRunNetConnect;
    platform::Timer tmWatchDog;
};

}  // namespace kova::links
