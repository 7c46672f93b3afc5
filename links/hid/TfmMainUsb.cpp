#include "links/hid/TfmMainUsb.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kova::links {

using hid::THidDevice;

TfmMainUsb::TfmMainUsb(platform::IClock& clock) : TfmMainLinks(clock) {
    HidCtl = std::make_unique<hid::THidDeviceController>();
    // The handlers the window definition binds; set while loading, so no scan runs yet.
    HidCtl->OnEnumerate = [this](THidDevice& d, int i) { return HidCtlEnumerate(d, i); };
    HidCtl->SetOnDeviceChange([this] { HidCtlDeviceChange(); }, true);
    HidCtl->SetOnDeviceData([this](THidDevice& d, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
        HidCtlDeviceData(d, id, data, size);
    });
    HidCtl->SetOnDeviceDataError([this](THidDevice& d, std::uint32_t e) { HidCtlDeviceDataError(d, e); });
    HidCtl->SetOnDeviceUnplug([this](THidDevice& d) { HidCtlDeviceUnplug(d); });
}

TfmMainUsb::~TfmMainUsb() {
    CloseLinks();
    HoldDevice(nullptr);
    HidDevice = nullptr;
    if (HidCtl) {
        // Every device this window checked out (a second processor included) goes back first,
        // so that the controller releases them all.
        std::vector<THidDevice*> out;
        for (THidDevice* d : HidCtl->Devices())
            if (d->IsCheckedOut()) out.push_back(d);
        for (THidDevice* d : out) HidCtl->CheckIn(d);
        HidCtl.reset();
    }
}

bool TfmMainUsb::IsProcessor(const THidDevice& device) const {
    return device.Attributes().VendorID == kHidVendorId && device.Attributes().ProductID == kHidProductId;
}

void TfmMainUsb::HoldDevice(THidDevice* device) {
    const std::uint16_t length = device ? device->GetCaps().OutputReportByteLength : 0;
    std::lock_guard lock(writeMutex_);
    writeDevice_ = device;
    outputLength_ = length;
}

bool TfmMainUsb::HidCtlEnumerate(THidDevice& device, int index) {
    // The vendor ID is tested as well as the product ID, as the unplug handler does: a device
    // whose removal would be ignored is never checked out.
    if (IsProcessor(device)) {
        THidDevice* d = nullptr;
        if (HidCtl->CheckOutByIndex(d, index)) {
            HidDevice = d;
            HidDeviceIndex = index;
            HoldDevice(d);
            SetStatusLabel("Detect HID");
        }
    }
    return true;
}

void TfmMainUsb::HidCtlDeviceChange() { HidCtl->Enumerate(); }

void TfmMainUsb::HidCtlDeviceData(THidDevice&, std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size) {
    HidCtlDeviceData(reportId, data, size);
}

void TfmMainUsb::HidCtlDeviceDataError(THidDevice&, std::uint32_t error) {
    ShowInformationMessage("READ ERROR: " + SystemErrorText(error));
}

void TfmMainUsb::HidCtlDeviceUnplug(THidDevice& device) {
    if (!IsProcessor(device)) return;
    const bool held = &device == HidDevice;
    THidDevice* d = &device;
    if (held) {
        HoldDevice(nullptr);
        HidDevice = nullptr;
    }
    HidCtl->CheckIn(d);
    // Only the removal of the device in use ends the connection; a second processor that was
    // also checked out goes without touching it.
    if (!held) return;
    if (MainWindowVisible() && StatusLabel() == "Detect HID") SetStatusLabel("OffLine");
    if (UsbLink) Disconnect();
}

void TfmMainUsb::ReclaimHidDevice() {
    if (!HidDevice) return;
    THidDevice* d = HidDevice;
    HoldDevice(nullptr);
    HidDevice = nullptr;
    HidCtl->CheckIn(d);
    THidDevice* again = nullptr;
    if (HidCtl->CheckOutByIndex(again, HidDeviceIndex)) {
        if (IsProcessor(*again)) {
            HidDevice = again;
            HoldDevice(again);
        } else {
            // The list changed and the index now names another device: leave it alone.
            HidCtl->CheckIn(again);
        }
    }
}

bool TfmMainUsb::HasHidDevice() const {
    std::lock_guard lock(writeMutex_);
    return writeDevice_ != nullptr;
}

bool TfmMainUsb::WriteHidOutputReport(std::span<const std::uint8_t> report) {
    std::lock_guard lock(writeMutex_);
    if (!writeDevice_ || report.empty()) return false;
    const std::size_t length = outputLength_ != 0 ? outputLength_ : report.size();
    // The frame's own LEN (report byte 5) says how long it is; one that does not fit into an
    // output report after its report ID is refused.
    const std::size_t frameEnd = report.size() > 5 ? std::min<std::size_t>(report.size(), report[5] + 9u) : report.size();
    if (frameEnd > length) return false;
    std::vector<std::uint8_t> out(length, 0);
    std::copy_n(report.begin(), std::min(report.size(), length), out.begin());
    std::uint32_t written = 0;
    return writeDevice_->WriteFile(out.data(), static_cast<std::uint32_t>(out.size()), written);
}

std::string TfmMainUsb::SystemErrorText(std::uint32_t error) {
    switch (error) {
        case hid::ERROR_DEVICE_NOT_CONNECTED: return "The device is not connected.";
        case hid::ERROR_NOT_SUPPORTED: return "The request is not supported.";
        default: break;
    }
    const char* text = std::strerror(static_cast<int>(error));
    return text ? std::string(text) : std::string("Unknown error");
}

}  // namespace kova::links
