/*
 * Runs the connection dialog's scan with one-shot timers on the GUI thread. StartScan picks the
 * first candidate, a run timer calls the host's connect, and a watchdog or FinishAttempt then
 * schedules tmConnect. tmConnect closes the dialog on success, tries the next serial port, or
 * shows that no device was found. AttemptIndex counts from 1: when ExtraLinkCount is 1, index 1 is
 * USB or the network and the serial ports follow in SortSerialPorts order. The file also builds
 * the host over the main window and sorts port names.
 */
#include "links/LinkScan.h"

#include <algorithm>
#include <cctype>

#include "links/TfmMainLinks.h"

namespace kova::links {

using platform::TimerKind;

// The lambdas capture main by reference, so main must outlive the host and any LinkScan holding
// it.
LinkScanHost MakeLinkScanHost(TfmMainLinks& main) {
    LinkScanHost h;
    h.HasHidDevice = [&main] { return main.HasHidDevice(); };
    h.HasDeviceIp = [&main] { return main.DeviceIp != 0; };
    h.SetComPortName = [&main](const std::string& port) { main.ComPortName = port; };
    h.ConnectUsb = [&main] { main.ConnectUsb(); };
    h.ConnectNet = [&main] { main.ConnectNet(); };
    h.ConnectCom = [&main] { main.ConnectCom(); };
    h.LookupText = [&main](std::string_view key) { return main.LookupText(key); };
    return h;
}

namespace {
struct PortKey {
    std::string stem;
    unsigned long number = 0;
};

// Splits off the trailing digits: "COM10" gives stem "COM" and number 10, "/dev/ttyS2" gives
// "/dev/ttyS" and 2, and "COM" gives "COM" and 0.
PortKey KeyOf(const std::string& name) {
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    PortKey k;
    k.stem = name.substr(0, end);
    // At most 9 digits are read, so that the number cannot overflow.
    const std::string digits = name.substr(end, 9);
    if (!digits.empty()) k.number = std::stoul(digits);
    return k;
}
}  // namespace

std::vector<std::string> SortSerialPorts(std::vector<std::string> ports) {
    // stable_sort keeps ports with equal keys in their listed order; KeyOf is recomputed for every
    // comparison.
    std::stable_sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        const PortKey ka = KeyOf(a), kb = KeyOf(b);
        if (ka.stem != kb.stem) return ka.stem < kb.stem;
        return ka.number < kb.number;
    });
    return ports;
}

LinkScan::LinkScan(platform::IClock& clock, LinkScanHost host)
    : PortLister([] { return ListSerialPorts(); }),
      host_(std::move(host)),
      tmConnect(clock, [this] { tmConnectTimer(); }),
      tmLinkBroken(clock, [this] { tmLinkBrokenTimer(); }),
      tmRunComConnect(clock, [this] {
          tmRunComConnect.stop();
          if (host_.ConnectCom) host_.ConnectCom();
      }),
      tmRunUsbConnect(clock, [this] {
          tmRunUsbConnect.stop();
          if (host_.ConnectUsb) host_.ConnectUsb();
      }),
      tmRunNetConnect(clock, [this] {
          tmRunNetConnect.stop();
          if (host_.ConnectNet) host_.ConnectNet();
      }),
      tmWatchDog(clock, [this] {
          // The attempt produced no outcome in time: go on with the next candidate.
          tmWatchDog.stop();
          tmConnect.start(kStepDelay, TimerKind::OneShot);
      }) {}

LinkScan::~LinkScan() { StopAll(); }

std::string LinkScan::Text(std::string_view key) const {
    // Without a lookup the key itself is shown.
    return host_.LookupText ? host_.LookupText(key) : std::string(key);
}

std::string LinkScan::SerialLabel(const std::string& port) const { return Text("SID_SCAN") + port + " ......"; }

void LinkScan::Changed() {
    if (OnChanged) OnChanged();
}

void LinkScan::StopAll() {
    tmConnect.stop();
    tmLinkBroken.stop();
    tmRunComConnect.stop();
    tmRunUsbConnect.stop();
    tmRunNetConnect.stop();
    tmWatchDog.stop();
}

bool LinkScan::Busy() const {
    return tmConnect.active() || tmRunComConnect.active() || tmRunUsbConnect.active() ||
           tmRunNetConnect.active() || tmWatchDog.active();
}

void LinkScan::StartScan() {
    // Whatever an earlier scan left scheduled belongs to that scan.
    StopAll();
    ExtraLinkCount = 0;
    // A result of an earlier connection must not close the dialog of this scan.
    ScanResult = 0;
    ButtonsEnabled = false;
    ScanFirstLink();
}

void LinkScan::ScanFirstLink() {
    Ports = SortSerialPorts(PortLister ? PortLister() : std::vector<std::string>{});
    const int ports = static_cast<int>(Ports.size());
    const bool usb = host_.HasHidDevice && host_.HasHidDevice();
    // The network is a candidate only when no USB device is held, so there is at most one extra
    // candidate.
    const bool net = !usb && host_.HasDeviceIp && host_.HasDeviceIp();
    if (usb || net) ExtraLinkCount = 1;

    if (usb || net) {
        AttemptIndex = 1;
        // Example: a USB device and 3 serial ports give "1/4" and a bar maximum of 4.
        CounterText = "1/" + std::to_string(ports + 1);
        ScanLabel = Text(usb ? "SID_SCAN_USB" : "SID_SCAN_NET");
        BarMaximum = ports + 1;
        BarPosition = 1;
        tmWatchDog.start(kUsbNetWatchdog, TimerKind::OneShot);
        (usb ? tmRunUsbConnect : tmRunNetConnect).start(kStepDelay, TimerKind::OneShot);
    } else if (ports > 0) {
        AttemptIndex = 1;
        CounterText = "1/" + std::to_string(ports);
        BarMaximum = ports;
        BarPosition = 1;
        ScanLabel = SerialLabel(Ports[0]);
        if (host_.SetComPortName) host_.SetComPortName(Ports[0]);
        tmWatchDog.start(kSerialWatchdog, TimerKind::OneShot);
        tmRunComConnect.start(kStepDelay, TimerKind::OneShot);
    } else {
        // With no candidate, tmConnect still fires: AttemptIndex is never negative, so it is at
        // least the 0 candidates and the scan ends with "no device".
        BarPosition = BarMaximum;
        ScanLabel = Text("SID_NO_DEVICE");
        CounterText.clear();
        tmConnect.start(kStepDelay, TimerKind::OneShot);
    }
    Changed();
}

void LinkScan::FinishAttempt(int result) {
    // tmConnectTimer reads this after kStepDelay: 1 closes the dialog, 0 moves on to the next
    // candidate.
    ScanResult = result;
    // The attempt has its outcome: its watchdog must not move a later scan on by one candidate.
    tmWatchDog.stop();
    tmConnect.start(kStepDelay, TimerKind::OneShot);
}

void LinkScan::ReportLinkBroken() {
    ScanResult = 0;
    // The other timers keep running; the broken-link text and the enabled buttons appear after
    // kStepDelay.
    tmLinkBroken.start(kStepDelay, TimerKind::OneShot);
}

void LinkScan::Abandon() {
    StopAll();
    ButtonsEnabled = true;
    Changed();
}

void LinkScan::SetScanLabel(const std::string& text) {
    ScanLabel = text;
    Changed();
}

void LinkScan::SetBarPosition(int position) {
    BarPosition = position;
    Changed();
}

void LinkScan::tmConnectTimer() {
    tmConnect.stop();
    const int ports = static_cast<int>(Ports.size());
    // On success the buttons stay disabled, since the dialog is asked to close.
    if (ScanResult == 1) {
        tmWatchDog.stop();
        if (OnClose) OnClose();
        return;
    }
    // Example: USB plus 2 ports make 3 candidates, so the scan ends once attempt 3 has finished.
    if (AttemptIndex >= ports + ExtraLinkCount) {
        // Every candidate tried.
        tmWatchDog.stop();
        ButtonsEnabled = true;
        BarPosition = BarMaximum;
        ScanLabel = Text("SID_NO_DEVICE");
        CounterText.clear();
        Changed();
        return;
    }
    ++AttemptIndex;
    BarPosition = AttemptIndex;
    CounterText = std::to_string(AttemptIndex) + "/" + std::to_string(ports + ExtraLinkCount);
    // With ExtraLinkCount 1, attempt 2 maps to Ports[0]; with none, attempt 2 maps to Ports[1],
    // because attempt 1 already used Ports[0] in ScanFirstLink.
    const std::string& port = Ports[static_cast<std::size_t>(AttemptIndex - ExtraLinkCount - 1)];
    ScanLabel = SerialLabel(port);
    if (host_.SetComPortName) host_.SetComPortName(port);
    tmWatchDog.start(kSerialWatchdog, TimerKind::OneShot);
    tmRunComConnect.start(kStepDelay, TimerKind::OneShot);
    Changed();
}

void LinkScan::tmLinkBrokenTimer() {
    tmLinkBroken.stop();
    ButtonsEnabled = true;
    ScanLabel = Text("SID_LINK_BROKEN");
    CounterText.clear();
    Changed();
}

}  // namespace kova::links
