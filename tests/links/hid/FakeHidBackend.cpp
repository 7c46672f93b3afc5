/*
 * Fakes the HID and SetupApi libraries in process. Build fills two HidModule tables with lambdas
 * that act on the devices in devices_, and the constructor installs those tables as module
 * overrides for the object's lifetime. Test-side calls (Add, Remove, PushInput, FailNextRead,
 * AttachProcessor) change device state under mutex_ and wake changed_, which a blocked Read waits
 * on. Handles and device-info sets hold their own shared_ptr to each device, so a removed device
 * lives on in them with plugged false. Device-change callbacks and an attached SimHidDevice are
 * always invoked with mutex_ released.
 */
#include "tests/links/hid/FakeHidBackend.h"

#include <algorithm>
#include <cstring>

namespace kova::links::hid::test {

namespace {

// Writes s into buffer as a zero-terminated UTF-16 string. bytes is the buffer size in bytes: two
// per char16_t, plus two for the terminator. An empty string, a null buffer or too small a buffer
// fails and writes nothing. Example: u"0001" needs (4 + 1) * 2 = 10 bytes, so a bytes value of 9
// fails.
bool PutString(const std::u16string& s, char16_t* buffer, std::uint32_t bytes) {
    if (s.empty() || !buffer || (s.size() + 1) * 2 > bytes) return false;
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return true;
}

}  // namespace

Bytes VendorDescriptor(std::uint16_t inputLength, std::uint16_t outputLength) {
    // Usage page FF00, usage 1, application collection; 8-bit fields.
    Bytes d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08};
    // Appends one main-item field of count 8-bit elements. count is the length minus the report ID
    // byte, stored as a little-endian 16-bit value. Example: a length of 65 gives count 64,
    // written as 0x40 then 0x00. A length below 2 leaves no data bytes, so no field is emitted and
    // the descriptor has no report of that kind.
    auto field = [&](std::uint16_t length, std::uint8_t main) {
        if (length < 2) return;
        const unsigned count = length - 1u;
        d.insert(d.end(), {0x96, static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8), 0x09, 0x01,
                           main, 0x02});
    };
    // The first call emits the input field and the second the output field; each has its own
    // main-item byte.
    field(inputLength, 0x81);
    field(outputLength, 0x91);
    // Closes the application collection opened in the prefix.
    d.push_back(0xC0);
    return d;
}

// Build must run first, because the overrides are given hid_ and setup_, which are null until
// then. Either library can be left uninstalled, to test how callers cope without it. The overrides
// are declared after hid_ and setup_, so they are destroyed before the modules they point to.
FakeHidBackend::FakeHidBackend(bool installSetupApi, bool installHid) {
    Build();
    if (installHid) hidOverride_ = std::make_unique<ScopedModuleOverride>(kHidLibraryName, hid_);
    if (installSetupApi) setupOverride_ = std::make_unique<ScopedModuleOverride>(kSetupApiLibraryName, setup_);
}

FakeHidBackend::~FakeHidBackend() = default;

// devInst counts up from 1 and also names the path, so a path is never reused within one backend,
// even after Remove. A spec with an empty descriptor gets a vendor descriptor built from its two
// lengths. Notify runs only after the lock is released, because callbacks may call back into the
// backend.
std::string FakeHidBackend::Add(const FakeDeviceSpec& spec, bool notify) {
    auto d = std::make_shared<Device>();
    {
        std::lock_guard lock(mutex_);
        d->devInst = nextDevInst_++;
        d->path = "/fake/hidraw" + std::to_string(d->devInst);
        d->spec = spec;
        d->pp = ParseReportDescriptor(spec.descriptor.empty() ? VendorDescriptor(spec.inputLength, spec.outputLength)
                                                              : spec.descriptor);
        devices_.push_back(d);
    }
    if (notify) Notify();
    return d->path;
}

// Setting plugged to false before erasing the device matters. Open handles and device-info sets
// keep their own shared_ptr to the device, so they see the flag, and later reads and writes fail
// with ERROR_DEVICE_NOT_CONNECTED. notify_all wakes a Read blocked in wait_until, so it returns
// that error at once instead of waiting out its timeout.
void FakeHidBackend::Remove(const std::string& path, bool notify) {
    {
        std::lock_guard lock(mutex_);
        for (auto& d : devices_)
            if (d->path == path) d->plugged = false;
        devices_.erase(std::remove_if(devices_.begin(), devices_.end(), [&](auto& d) { return d->path == path; }),
                       devices_.end());
    }
    changed_.notify_all();
    if (notify) Notify();
}

// Callbacks are copied out under the lock and run after it is released. std::mutex is not
// recursive, so a callback that registers, unregisters or enumerates would otherwise deadlock. A
// callback unregistered while the copies run is still called this once. notifications_ counts
// every call, including calls with no callbacks registered.
void FakeHidBackend::Notify() {
    std::vector<std::function<void()>> cbs;
    {
        std::lock_guard lock(mutex_);
        ++notifications_;
        for (auto& [id, cb] : callbacks_) cbs.push_back(cb);
    }
    for (auto& cb : cbs) cb();
}

// Reports for an unknown path are dropped. Reports queue in order, and each Read takes one from
// the front.
void FakeHidBackend::PushInput(const std::string& path, Bytes report) {
    {
        std::lock_guard lock(mutex_);
        for (auto& d : devices_)
            if (d->path == path) d->input.push_back(report);
    }
    changed_.notify_all();
}

// A zero error clears a pending failure, since Read treats zero as none. Exactly one Read consumes
// the failure.
void FakeHidBackend::FailNextRead(const std::string& path, std::uint32_t error) {
    {
        std::lock_guard lock(mutex_);
        for (auto& d : devices_)
            if (d->path == path) d->failNextRead = error;
    }
    changed_.notify_all();
}

// Only the raw pointer is stored; passing nullptr detaches the processor.
void FakeHidBackend::AttachProcessor(const std::string& path, sim::SimHidDevice* device) {
    std::lock_guard lock(mutex_);
    for (auto& d : devices_)
        if (d->path == path) d->processor = device;
}

// Returns a copy, so the test can inspect it without holding mutex_.
std::vector<FakeHidBackend::Write> FakeHidBackend::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::size_t FakeHidBackend::WrittenCount() const {
    std::lock_guard lock(mutex_);
    return written_.size();
}

std::size_t FakeHidBackend::OpenHandles() const {
    std::lock_guard lock(mutex_);
    return handles_.size();
}

std::size_t FakeHidBackend::DeviceCount() const {
    std::lock_guard lock(mutex_);
    return devices_.size();
}

std::size_t FakeHidBackend::Notifications() const {
    std::lock_guard lock(mutex_);
    return notifications_;
}

// The caller must already hold mutex_. Returns nullptr for an unknown or closed handle. The
// pointer stored in *handle points into handles_, so it is valid only while the lock is held and
// the entry is not erased.
std::shared_ptr<FakeHidBackend::Device> FakeHidBackend::DeviceOf(HidHandle h, Handle** handle) {
    auto it = handles_.find(h);
    if (it == handles_.end()) return nullptr;
    if (handle) *handle = &it->second;
    return it->second.device;
}

// Returns the number of bytes copied, 0 on timeout or after a CancelIo, or a negated system error
// code. Each pass checks, in a fixed order: handle and read access, plugged, a pending cancel, a
// forced failure, queued input, then the processor or a wait. The deadline is fixed once, so
// wake-ups caused by other devices do not extend the timeout.
int FakeHidBackend::Read(HidHandle h, std::uint8_t* buffer, std::uint32_t length, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(mutex_);
    for (;;) {
        Handle* handle = nullptr;
        // The handle is looked up again on every pass, because the lock is dropped while waiting
        // and CloseHandle or Remove may have run in between.
        auto d = DeviceOf(h, &handle);
        if (!d || !(handle->access & kAccessRead)) return -static_cast<int>(ERROR_NOT_SUPPORTED);
        if (!d->plugged) return -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        // The next read consumes a cancel, so a cancel issued when no read was waiting still makes
        // the following read return 0 once.
        if (handle->cancelled) {
            handle->cancelled = false;
            return 0;
        }
        if (d->failNextRead) {
            const std::uint32_t e = d->failNextRead;
            d->failNextRead = 0;
            return -static_cast<int>(e);
        }
        if (!d->input.empty()) {
            Bytes r = std::move(d->input.front());
            d->input.pop_front();
            // A report longer than the caller's buffer is cut to length and the rest is lost.
            // Example: a 65-byte report read into a 64-byte buffer returns 64.
            const std::size_t n = std::min<std::size_t>(r.size(), length);
            std::copy_n(r.begin(), n, buffer);
            return static_cast<int>(n);
        }
        if (d->processor) {
            // Ask the processor for a reply in short slices, so that a cancel is seen soon.
            sim::SimHidDevice* p = d->processor;
            // The lock is released around the processor call so that WriteReport, CancelIo and
            // test calls can proceed meanwhile. After re-locking, the loop starts over rather than
            // reusing the now possibly stale handle pointer.
            lock.unlock();
            Bytes r = p->ReadInputReport(std::chrono::milliseconds(2));
            lock.lock();
            if (!r.empty()) {
                const std::size_t n = std::min<std::size_t>(r.size(), length);
                std::copy_n(r.begin(), n, buffer);
                return static_cast<int>(n);
            }
            // This branch never reaches wait_until, so the deadline has to be checked here when no
            // reply came.
            if (std::chrono::steady_clock::now() >= deadline) return 0;
            continue;
        }
        // A spurious wake-up just loops back to the checks; only reaching the deadline returns 0.
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return 0;
    }
}

// Every accepted report is logged in written_, whether or not a processor is attached, and the
// full length is returned as written. As in Read, the processor is called after mutex_ is
// released, so it does not block other backend calls.
int FakeHidBackend::WriteReport(HidHandle h, const std::uint8_t* report, std::uint32_t length) {
    sim::SimHidDevice* processor = nullptr;
    {
        std::lock_guard lock(mutex_);
        Handle* handle = nullptr;
        auto d = DeviceOf(h, &handle);
        if (!d || !(handle->access & kAccessWrite)) return -static_cast<int>(ERROR_NOT_SUPPORTED);
        if (!d->plugged) return -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        written_.push_back({d->path, Bytes(report, report + length)});
        processor = d->processor;
    }
    if (processor) processor->WriteOutputReport(std::span(report, length));
    return static_cast<int>(length);
}

// Each entry is registered under its exported name with its sig type. Most lambdas capture this,
// so these modules, and any HidModuleCopy made from them, must not be used after the backend is
// gone.
void FakeHidBackend::Build() {
    hid_ = std::make_shared<HidModule>();
    setup_ = std::make_shared<HidModule>();
    auto& m = *hid_;
    m.Add<sig::HidD_Hello>("HidD_Hello", [](char*, std::uint32_t) { return 0u; });
    m.Add<sig::HidD_GetHidGuid>("HidD_GetHidGuid", [](HidGuid& g) { g = kPublishedHidGuid; });
    m.Add<sig::HidD_GetPreparsedData>("HidD_GetPreparsedData", [this](HidHandle h, HidPreparsedData*& pp) {
        std::lock_guard lock(mutex_);
        auto d = DeviceOf(h);
        if (!d || !d->plugged) return false;
        // The copy handed out here is deleted by HidD_FreePreparsedData below.
        pp = new HidPreparsedData(d->pp);
        return true;
    });
    m.Add<sig::HidD_FreePreparsedData>("HidD_FreePreparsedData", [](HidPreparsedData* pp) {
        delete pp;
        return true;
    });
    // Configuration and feature requests always fail on these fake devices.
    m.Add<sig::HidD_Configuration>("HidD_GetConfiguration", [](HidHandle, HIDD_CONFIGURATION&, std::uint32_t) { return false; });
    m.Add<sig::HidD_Configuration>("HidD_SetConfiguration", [](HidHandle, HIDD_CONFIGURATION&, std::uint32_t) { return false; });
    // Drops queued input even on an unplugged device; an attached processor is not touched.
    m.Add<sig::HidD_FlushQueue>("HidD_FlushQueue", [this](HidHandle h) {
        std::lock_guard lock(mutex_);
        auto d = DeviceOf(h);
        if (!d) return false;
        d->input.clear();
        return true;
    });
    auto noReport = [](HidHandle, std::uint8_t*, std::uint32_t) { return false; };
    m.Add<sig::HidD_Report>("HidD_GetFeature", noReport);
    m.Add<sig::HidD_Report>("HidD_SetFeature", noReport);
    // Reports 32 whatever the handle. SetNumInputBuffers accepts any value without storing it.
    m.Add<sig::HidD_GetNumInputBuffers>("HidD_GetNumInputBuffers", [](HidHandle, std::uint32_t& n) {
        n = 32;
        return true;
    });
    m.Add<sig::HidD_SetNumInputBuffers>("HidD_SetNumInputBuffers", [](HidHandle, std::uint32_t) { return true; });
    m.Add<sig::HidD_GetAttributes>("HidD_GetAttributes", [this](HidHandle h, HIDD_ATTRIBUTES& a) {
        std::lock_guard lock(mutex_);
        auto d = DeviceOf(h);
        // A spec with identifiable set to false makes attribute queries fail, for testing devices
        // that cannot be identified.
        if (!d || !d->spec.identifiable) return false;
        a.VendorID = d->spec.vendor;
        a.ProductID = d->spec.product;
        a.VersionNumber = d->spec.version;
        return true;
    });
    // which picks the string: 0 gives the manufacturer, 1 the product, and any other value the
    // serial.
    auto str = [this](int which) {
        return [this, which](HidHandle h, char16_t* b, std::uint32_t n) {
            std::lock_guard lock(mutex_);
            auto d = DeviceOf(h);
            if (!d) return false;
            return PutString(which == 0 ? d->spec.vendorName : which == 1 ? d->spec.productName : d->spec.serial, b, n);
        };
    };
    m.Add<sig::HidD_String>("HidD_GetManufacturerString", str(0));
    m.Add<sig::HidD_String>("HidD_GetProductString", str(1));
    m.Add<sig::HidD_String>("HidD_GetSerialNumberString", str(2));
    m.Add<sig::HidD_GetPhysicalDescriptor>("HidD_GetPhysicalDescriptor",
                                           [](HidHandle, std::uint8_t* b, std::uint32_t bytes, std::uint32_t& error) {
                                               // A descriptor of three words.
                                               if (bytes < 6) {
                                                   error = ERROR_INSUFFICIENT_BUFFER;
                                                   return false;
                                               }
                                               // Three 16-bit little-endian words: 1, 2, 3. The
                                               // error code is set only on the short-buffer path.
                                               const std::uint8_t words[6] = {1, 0, 2, 0, 3, 0};
                                               std::memcpy(b, words, 6);
                                               return true;
                                           });
    m.Add<sig::HidD_GetIndexedString>("HidD_GetIndexedString",
                                      [this](HidHandle h, std::uint32_t index, char16_t* b, std::uint32_t n) {
                                          std::lock_guard lock(mutex_);
                                          auto d = DeviceOf(h);
                                          if (!d) return false;
                                          // Index 0 returns the language ID list, zero-terminated;
                                          // an empty list writes only the terminator and needs 2
                                          // bytes. Index 1 returns the vendor name, and any other
                                          // index fails.
                                          if (index == 0) {
                                              const auto& l = d->spec.languages;
                                              if ((l.size() + 1) * 2 > n) return false;
                                              std::copy(l.begin(), l.end(), b);
                                              b[l.size()] = 0;
                                              return true;
                                          }
                                          if (index == 1) return PutString(d->spec.vendorName, b, n);
                                          return false;
                                      });
    // Adds the HidP report-parsing entries, the same ones the parsing tests use.
    AddReportParsingEntries(m);
    // This library offers none of the optional entries.
    m.Remove("HidP_InitializeReportForID");
    // Only a device with exactly this path and with openable set yields a handle. Any access other
    // than kAccessNone needs readWrite, so a read-only spec can still be opened to query
    // attributes and strings. Handles count up from 100 and are never reused.
    m.Add<sig::CreateFile>("CreateFile", [this](const std::string& path, std::uint32_t access) -> HidHandle {
        std::lock_guard lock(mutex_);
        for (auto& d : devices_) {
            if (d->path != path || !d->spec.openable) continue;
            if (access != kAccessNone && !d->spec.readWrite) return kInvalidHandle;
            const HidHandle h = nextHandle_++;
            handles_[h] = Handle{d, access, false};
            return h;
        }
        return kInvalidHandle;
    });
    m.Add<sig::ReadFile>("ReadFile", [this](HidHandle h, std::uint8_t* b, std::uint32_t n, int timeout) {
        return Read(h, b, n, timeout);
    });
    m.Add<sig::WriteFile>("WriteFile",
                          [this](HidHandle h, const std::uint8_t* b, std::uint32_t n) { return WriteReport(h, b, n); });
    // Closing an unknown handle does nothing, and the device stays in devices_.
    m.Add<sig::CloseHandle>("CloseHandle", [this](HidHandle h) {
        std::lock_guard lock(mutex_);
        handles_.erase(h);
    });
    // Sets a flag that the next Read on this handle consumes, and wakes blocked readers so they
    // see it at once.
    m.Add<sig::CancelIo>("CancelIo", [this](HidHandle h) {
        {
            std::lock_guard lock(mutex_);
            auto it = handles_.find(h);
            if (it == handles_.end()) return false;
            it->second.cancelled = true;
        }
        changed_.notify_all();
        return true;
    });
    // Returns an id, counted from 1, for UnregisterDeviceNotification; Notify runs the callback.
    m.Add<sig::RegisterDeviceNotification>("RegisterDeviceNotification", [this](std::function<void()> cb) {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = nextCallback_++;
        callbacks_[id] = std::move(cb);
        return id;
    });
    m.Add<sig::UnregisterDeviceNotification>("UnregisterDeviceNotification", [this](std::uint64_t id) {
        std::lock_guard lock(mutex_);
        callbacks_.erase(id);
    });

    auto& s = *setup_;
    // Takes a snapshot of devices_. The GUID and flags are ignored, and devices added or removed
    // later do not change the set.
    s.Add<sig::SetupDiGetClassDevs>("SetupDiGetClassDevs", [this](const HidGuid&, std::uint32_t) -> DevInfoSet {
        std::lock_guard lock(mutex_);
        const DevInfoSet id = nextSet_++;
        sets_[id] = devices_;
        return id;
    });
    // Enumeration works by index into the snapshot; callers stop at the first index that returns
    // false.
    s.Add<sig::SetupDiEnumDeviceInterfaces>(
        "SetupDiEnumDeviceInterfaces", [this](DevInfoSet set, const HidGuid&, std::uint32_t i, DeviceInterfaceData& data) {
            std::lock_guard lock(mutex_);
            auto it = sets_.find(set);
            if (it == sets_.end() || i >= it->second.size()) return false;
            data.Index = i;
            return true;
        });
    s.Add<sig::SetupDiGetDeviceInterfaceDetailA>(
        "SetupDiGetDeviceInterfaceDetailA",
        [this](DevInfoSet set, const DeviceInterfaceData& data, std::string& path, DevInfoData& info) {
            std::lock_guard lock(mutex_);
            auto it = sets_.find(set);
            if (it == sets_.end() || data.Index >= it->second.size()) return false;
            path = it->second[data.Index]->path;
            info.DevInst = it->second[data.Index]->devInst;
            return true;
        });
    // Returns true only for a set that existed, so destroying the same set twice fails the second
    // time.
    s.Add<sig::SetupDiDestroyDeviceInfoList>("SetupDiDestroyDeviceInfoList", [this](DevInfoSet set) {
        std::lock_guard lock(mutex_);
        return sets_.erase(set) > 0;
    });
    // Devices are found by devInst within the set's snapshot. Strings come back as zero-terminated
    // UTF-16, and required is set before the size check, so a call with a small buffer still
    // learns the size needed. Example: className u"HIDClass" is 8 characters plus the terminator,
    // so 18 bytes.
    s.Add<sig::SetupDiGetDeviceRegistryProperty>(
        "SetupDiGetDeviceRegistryProperty", [this](DevInfoSet set, const DevInfoData& info, std::uint32_t property,
                                                   std::uint8_t* buffer, std::uint32_t size, std::uint32_t& required) {
            std::lock_guard lock(mutex_);
            auto it = sets_.find(set);
            if (it == sets_.end()) return false;
            for (auto& d : it->second) {
                if (d->devInst != info.DevInst) continue;
                std::u16string text;
                if (property == SPDRP_CLASS) text = d->spec.className;
                else if (property == SPDRP_DEVICEDESC) text = d->spec.productName;
                else if (property == SPDRP_HARDWAREID) text = std::u16string(u"HID\\VID_0168") + char16_t(0) + u"HID_DEVICE" + char16_t(0);
                else if (property == SPDRP_UI_NUMBER) {
                    // The UI number is the devInst as 4 bytes; required is 4 even when the buffer
                    // is too small.
                    required = 4;
                    if (size < 4) return false;
                    const std::uint32_t v = d->devInst;
                    std::memcpy(buffer, &v, 4);
                    return true;
                } else return false;
                // Adds the final terminator. For the hardware ID this ends the list of two strings
                // with a double zero.
                text.push_back(0);
                required = static_cast<std::uint32_t>(text.size() * 2);
                if (size < required) return false;
                std::memcpy(buffer, text.data(), required);
                return true;
            }
            return false;
        });
}

}  // namespace kova::links::hid::test
