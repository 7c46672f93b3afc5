#pragma once
// The main window's USB endpoint: the USB HID device controller (HidCtl) and the one processor
// device the window has checked out of it, joined to the USB link.
//
// TfmMainUsb derives from the links share of the main window (TfmMainLinks) and fills its two
// USB hooks: HasHidDevice and WriteHidOutputReport, through which TfmMainLinks::WriteHidReport
// (the USB link's write-out) sends one output report per frame. Input reports come from the
// device's read thread to HidCtlDeviceData on the GUI thread, which feeds the USB link.
// Arrival, removal and re-scan follow the controller's events. TfmMain derives from this class.
//
// Threads: everything runs on the GUI thread except WriteHidOutputReport and HasHidDevice,
// which the USB link's I/O thread calls; they use a guarded copy of the held device, so that
// the GUI thread may check the device in (and release it) at any time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "links/TfmMainLinks.h"
#include "links/hid/HidController.h"
#include "platform/core/Clock.h"

namespace kova::links {

class TfmMainUsb : public TfmMainLinks {
public:
    // The processor's USB identity.
    static constexpr std::uint16_t kHidVendorId = 0x0168;
    static constexpr std::uint16_t kHidProductId = 0x0821;

    explicit TfmMainUsb(platform::IClock& clock = platform::RealClock::instance());
    // Closes the links, checks every device in and destroys the controller. A derived window
    // whose hooks the threads may call must call CloseLinks() first, as for TfmMainLinks.
    ~TfmMainUsb() override;

    // The controller, created with the window; its first scan runs from the event loop.
    std::unique_ptr<hid::THidDeviceController> HidCtl;
    // The processor device checked out of HidCtl (GUI thread), and its list index then.
    hid::THidDevice* HidDevice = nullptr;
    int HidDeviceIndex = 0;

    // ---- HidCtl's events ----
    bool HidCtlEnumerate(hid::THidDevice& device, int index);
    void HidCtlDeviceChange();
    using TfmMainLinks::HidCtlDeviceData;
    void HidCtlDeviceData(hid::THidDevice& device, std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size);
    void HidCtlDeviceDataError(hid::THidDevice& device, std::uint32_t error);
    void HidCtlDeviceUnplug(hid::THidDevice& device);
    // The rescan button, after HidCtl->DeviceChange(): checks the held device in and the device
    // at HidDeviceIndex out again (HidDevice null when that fails).
    void ReclaimHidDevice();

    // ---- USB hooks of TfmMainLinks (USB I/O thread) ----
    bool HasHidDevice() const override;
    bool WriteHidOutputReport(std::span<const std::uint8_t> report) override;

    // ---- Hooks: filled by the main window ----
    // The status label lbStatus ("Detect HID", "OffLine").
    virtual void SetStatusLabel(const std::string& text) { statusLabel_ = text; }
    virtual std::string StatusLabel() const { return statusLabel_; }
    virtual bool MainWindowVisible() const { return true; }
    // An information message box with an OK button.
    virtual void ShowInformationMessage(const std::string& /*text*/) {}

    // The text of a system error code, as the read-error message shows it.
    static std::string SystemErrorText(std::uint32_t error);

private:
    bool IsProcessor(const hid::THidDevice& device) const;
    // Makes device the held one (or none) for the write path too.
    void HoldDevice(hid::THidDevice* device);

    std::string statusLabel_;
    mutable std::mutex writeMutex_;          // guards the two below and every write
    hid::THidDevice* writeDevice_ = nullptr;
    std::uint16_t outputLength_ = 0;         // the held device's OutputReportByteLength
};

}  // namespace kova::links
