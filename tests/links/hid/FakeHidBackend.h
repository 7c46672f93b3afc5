#pragma once
// An in-process HID library for tests: "HID.dll" and "SetupApi.dll" as modules whose entry
// points work on fake devices that the test adds, removes, feeds with input reports and reads
// the output reports of. A device may be wired to a simulated processor (SimHidDevice): its
// output reports go to the processor and its input reports are the processor's replies.
// Installed for the lifetime of the object; never touches the machine's own hidraw nodes.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "links/hid/HidBinding.h"
#include "links/hid/ModuleLoader.h"
#include "links/hid/ReportDescriptor.h"
#include "simulator/SimHidDevice.h"

namespace kova::links::hid::test {

using Bytes = std::vector<std::uint8_t>;

struct FakeDeviceSpec {
    std::uint16_t vendor = 0x0168;
    std::uint16_t product = 0x0821;
    std::uint16_t version = 0x0100;
    std::uint16_t inputLength = 65;   // report ID byte included
    std::uint16_t outputLength = 65;
    std::u16string vendorName = u"KOVA";
    std::u16string productName = u"KOVA DSP";
    std::u16string serial = u"0001";
    std::vector<char16_t> languages = {0x0409};
    bool readWrite = true;        // opens for reading and writing (else only without access)
    bool openable = true;         // opens at all
    bool identifiable = true;     // answers the attributes request
    std::u16string className = u"HIDClass";
    std::vector<std::uint8_t> descriptor;  // empty: a vendor descriptor of the two lengths
};

// A vendor-defined report descriptor: one application collection, input and output reports of
// the given lengths (report ID byte counted), no report IDs.
std::vector<std::uint8_t> VendorDescriptor(std::uint16_t inputLength, std::uint16_t outputLength);

class FakeHidBackend {
public:
    struct Write {
        std::string path;
        Bytes report;
    };

    explicit FakeHidBackend(bool installSetupApi = true, bool installHid = true);
    ~FakeHidBackend();
    FakeHidBackend(const FakeHidBackend&) = delete;
    FakeHidBackend& operator=(const FakeHidBackend&) = delete;

    // Plugs a device in (and notifies); returns its path.
    std::string Add(const FakeDeviceSpec& spec = {}, bool notify = true);
    // Unplugs it (and notifies): its handles fail from now on.
    void Remove(const std::string& path, bool notify = true);
    // Fires the device-change notifications without changing anything.
    void Notify();
    // Queues an input report (report ID first) for the device's readers.
    void PushInput(const std::string& path, Bytes report);
    // The next read of the device fails with this system error code.
    void FailNextRead(const std::string& path, std::uint32_t error);
    // Output reports go to the processor; its replies become input reports.
    void AttachProcessor(const std::string& path, sim::SimHidDevice* device);

    std::vector<Write> Written() const;
    std::size_t WrittenCount() const;
    std::size_t OpenHandles() const;
    std::size_t DeviceCount() const;
    std::size_t Notifications() const;

    // The modules, to build variants (a missing name, say).
    std::shared_ptr<HidModule> HidModuleCopy() const { return std::make_shared<HidModule>(*hid_); }
    std::shared_ptr<HidModule> SetupModuleCopy() const { return std::make_shared<HidModule>(*setup_); }

private:
    struct Device {
        std::string path;
        std::uint32_t devInst = 0;
        FakeDeviceSpec spec;
        HidPreparsedData pp;
        bool plugged = true;
        std::deque<Bytes> input;
        std::uint32_t failNextRead = 0;
        sim::SimHidDevice* processor = nullptr;
    };
    struct Handle {
        std::shared_ptr<Device> device;
        std::uint32_t access = 0;
        bool cancelled = false;
    };

    void Build();
    std::shared_ptr<Device> DeviceOf(HidHandle h, Handle** handle = nullptr);
    int Read(HidHandle h, std::uint8_t* buffer, std::uint32_t length, int timeoutMs);
    int WriteReport(HidHandle h, const std::uint8_t* report, std::uint32_t length);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Device>> devices_;  // plugged devices, in enumeration order
    std::map<HidHandle, Handle> handles_;
    std::map<DevInfoSet, std::vector<std::shared_ptr<Device>>> sets_;
    std::map<std::uint64_t, std::function<void()>> callbacks_;
    std::vector<Write> written_;
    HidHandle nextHandle_ = 100;
    DevInfoSet nextSet_ = 1;
    std::uint64_t nextCallback_ = 1;
    std::uint32_t nextDevInst_ = 1;
    std::size_t notifications_ = 0;

    std::shared_ptr<HidModule> hid_, setup_;
    std::unique_ptr<ScopedModuleOverride> hidOverride_, setupOverride_;
};

}  // namespace kova::links::hid::test
