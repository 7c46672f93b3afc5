/*
 * Finds the present HID interfaces through the SetupAPI and wraps each in a THidDevice held in the
 * controller's list FList, diffing every rescan against the list. On each rescan, devices that
 * have gone are unplugged and announced, and new ones are appended and announced. An owner checks
 * a device out to use it and checks it back in. An unplugged device that is checked in is deleted,
 * or deleted later while the controller is walking its list (the busy count). A checked-out device
 * with a data handler runs a THidDeviceReadThread, which reads input reports on its own thread and
 * hands each one to the GUI thread through the dispatcher. A device may open handles only while it
 * is checked out or inside one of the controller's callbacks.
 */
#include "links/hid/HidController.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>

#include "links/hid/ReportDescriptor.h"

namespace kova::links::hid {

namespace {

// Text up to its terminator, at most maxChars characters.
std::u16string TakeString(const char16_t* buffer, std::size_t maxChars) {
    // Stops at maxChars even without a terminator, so an unterminated buffer is never read past
    // its end. For example, "ab\0..." with maxChars 1024 gives "ab".
    std::size_t n = 0;
    while (n < maxChars && buffer[n] != 0) ++n;
    return std::u16string(buffer, n);
}

// The handle is reset even when CloseHandle is unbound, so later calls never close the same handle
// twice.
void CloseIf(HidHandle& h) {
    if (h != kInvalidHandle && Hid.CloseHandle) (*Hid.CloseHandle)(h);
    h = kInvalidHandle;
}

}  // namespace

// ====================================================================== THidPnPInfo

THidPnPInfo::THidPnPInfo(DevInfoSet set, std::string devicePath, const DevInfoData& info)
    : DeviceID(info.DevInst), DevicePath(std::move(devicePath)) {
    // The SetupAPI pointer may be null. Each reader below then leaves its field at its default, as
    // it also does when the query fails.
    auto* get = SetupApi.SetupDiGetDeviceRegistryProperty;
    auto text = [&](std::uint32_t property, std::u16string& out) {
        // 2048 bytes hold 1024 UTF-16 characters, hence the limit of 1024 passed to TakeString.
        // The required size is ignored, so a longer property is simply not read.
        std::vector<std::uint8_t> buf(2048, 0);
        std::uint32_t required = 0;
        if (!get || !(*get)(set, info, property, buf.data(), 2048, required)) return;
        out = TakeString(reinterpret_cast<const char16_t*>(buf.data()), 1024);
    };
    auto list = [&](std::uint32_t property, std::vector<std::u16string>& out) {
        // A multi-string is a run of terminated texts ended by an empty one. For example,
        // "A\0BC\0\0" gives "A" (i then 2), then "BC" (i then 5), then an empty text, which stops
        // the loop. total is 16384 characters.
        std::vector<std::uint8_t> buf(32768, 0);
        std::uint32_t required = 0;
        if (!get || !(*get)(set, info, property, buf.data(), 32768, required)) return;
        const auto* p = reinterpret_cast<const char16_t*>(buf.data());
        const std::size_t total = buf.size() / 2;
        std::size_t i = 0;
        while (i < total) {
            std::u16string s = TakeString(p + i, total - i);
            if (s.empty()) break;
            i += s.size() + 1;
            out.push_back(std::move(s));
        }
    };
    auto number = [&](std::uint32_t property, std::uint32_t& out) {
        std::uint8_t buf[4] = {};
        std::uint32_t required = 0;
        if (!get || !(*get)(set, info, property, buf, 4, required)) return;
        // Assembled little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
        out = std::uint32_t(buf[0]) | std::uint32_t(buf[1]) << 8 | std::uint32_t(buf[2]) << 16 | std::uint32_t(buf[3]) << 24;
    };
    // Each property is queried on its own, so one that is missing does not stop the others.
    number(SPDRP_CAPABILITIES, Capabilities);
    text(SPDRP_CLASS, ClassDescr);
    text(SPDRP_CLASSGUID, ClassGUID);
    list(SPDRP_COMPATIBLEIDS, compatibleIDs_);
    number(SPDRP_CONFIGFLAGS, ConfigFlags);
    text(SPDRP_DEVICEDESC, DeviceDescr);
    text(SPDRP_DRIVER, Driver);
    text(SPDRP_FRIENDLYNAME, FriendlyName);
    list(SPDRP_HARDWAREID, hardwareID_);
    list(SPDRP_LOWERFILTERS, lowerFilters_);
    text(SPDRP_MFG, Mfg);
    list(SPDRP_UPPERFILTERS, upperFilters_);
    text(SPDRP_ADDRESS, Address);
    number(SPDRP_BUSNUMBER, BusNumber);
    text(SPDRP_BUSTYPEGUID, BusType);
    text(SPDRP_CHARACTERISTICS, Characteristics);
    number(SPDRP_DEVTYPE, DevType);
    text(SPDRP_ENUMERATOR_NAME, EnumeratorName);
    number(SPDRP_EXCLUSIVE, Exclusive);
    number(SPDRP_LEGACYBUSTYPE, LegacyBusType);
    text(SPDRP_LOCATION_INFORMATION, LocationInfo);
    text(SPDRP_PHYSICAL_DEVICE_OBJECT_NAME, PhysDevObjName);
    text(SPDRP_SECURITY_SDS, SecuritySDS);
    text(SPDRP_SERVICE, Service);
    number(SPDRP_UI_NUMBER, UINumber);
    text(SPDRP_UI_NUMBER_DESC_FORMAT, UINumberFormat);
}

// ====================================================================== read thread

namespace {

// What a read thread needs of the binding, kept alive with the module for the thread's life.
struct ReadEntries {
    // The pointers are copied from Hid when the thread starts, so the thread never reads the
    // global binding, which UnloadHid resets. The module reference is held alongside them for the
    // thread's life.
    std::shared_ptr<const HidModule> module;
    Fn<sig::ReadFile> read = nullptr;
    Fn<sig::CancelIo> cancel = nullptr;
    Fn<sig::CloseHandle> close = nullptr;
};

}  // namespace

// Shared by the thread and its owner. The mutex and condition variable let Terminate wake a thread
// that is waiting out the pause after a failed read.
struct ReadThreadShared {
    ReadEntries entries;
    std::mutex mutex;
    std::condition_variable cv;
};

// Report is sized to the device's input report length, with the report ID as its first byte.
// Everything the thread reads from shared_ is filled in before thread_ starts it.
THidDeviceReadThread::THidDeviceReadThread(THidDevice& device, HidHandle readHandle, std::uint16_t reportLength)
    : Device(device), readHandle_(readHandle), Report(reportLength, 0) {
    auto shared = std::make_shared<ReadThreadShared>();
    shared->entries.module = ModuleOf(Hid.Module);
    shared->entries.read = Hid.ReadFile;
    shared->entries.cancel = Hid.CancelIo;
    shared->entries.close = Hid.CloseHandle;
    shared_ = shared;
    thread_ = std::thread([this] { Execute(); });
}

// The read handle is closed only after the thread has been asked to stop and has been joined, so
// the thread's read never runs on a closed handle.
THidDeviceReadThread::~THidDeviceReadThread() {
    Terminate();
    WaitFor();
    if (readHandle_ != kInvalidHandle && shared_->entries.close) (*shared_->entries.close)(readHandle_);
}

// The flag is set under the mutex, so a thread between testing its wait predicate and going to
// sleep cannot miss the notification. CancelIo is then asked to end a read already in progress, so
// the thread need not wait out its slice.
void THidDeviceReadThread::Terminate() {
    {
        std::lock_guard lock(shared_->mutex);
        terminated_.store(true);
    }
    shared_->cv.notify_all();
    channel_.close();
    if (readHandle_ != kInvalidHandle && shared_->entries.cancel) (*shared_->entries.cancel)(readHandle_);
}

// A thread cannot join itself (std::thread::join would throw), so a call made on the read thread
// only returns.
void THidDeviceReadThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// Loops until terminated. Each read waits at most one slice, which is re-read every turn, so
// SetThreadSleepTime takes effect from the next read. With no ReadFile bound, each turn is treated
// as a device-not-connected error.
void THidDeviceReadThread::Execute() {
    const auto& e = shared_->entries;
    while (!terminated_.load()) {
        std::fill(Report.begin(), Report.end(), 0);
        const int slice = Device.FThreadSleepTime.load();
        const int n = e.read ? (*e.read)(readHandle_, Report.data(), static_cast<std::uint32_t>(Report.size()), slice)
                             : -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        // Tested right after the read returns, so a read ended by Terminate delivers nothing.
        if (terminated_.load()) break;
        if (n < 0) {
            FErr = static_cast<std::uint32_t>(-n);
            platform::GuiDispatcher::send(channel_, [this] {
                if (!terminated_.load()) Device.DeliverDataError(FErr);
            });
            // A failed read is not retried at once: a device that has gone would otherwise keep
            // this thread spinning until its owner checks it in.
            std::unique_lock lock(shared_->mutex);
            // Waits one slice before reading again, but wakes at once when Terminate sets the
            // flag.
            shared_->cv.wait_for(lock, std::chrono::milliseconds(slice), [this] { return terminated_.load(); });
            continue;
        }
        // Per the ReadFile signature, 0 means nothing arrived within the time-out.
        if (n == 0) continue;  // nothing within this slice
        // Clamped to the buffer: n = 70 with a 65-byte Report gives 65, delivered as the report ID
        // in Report[0] and 64 data bytes.
        NumBytesRead = static_cast<std::uint32_t>(std::min<std::size_t>(static_cast<std::size_t>(n), Report.size()));
        // Kept for GetOverlappedReadResult, which reports it while a read handle is open.
        Device.lastRead_.store(NumBytesRead);
        platform::GuiDispatcher::send(channel_, [this] {
            // Only the bytes read are handed on: a short report is never read past its end.
            if (!terminated_.load())
                Device.DeliverData(Report[0], Report.data() + 1, static_cast<std::uint16_t>(NumBytesRead - 1));
        });
    }
}

// ====================================================================== THidDevice

THidDevice::THidDevice(std::unique_ptr<THidPnPInfo> pnpInfo, THidDeviceController* controller)
    : FMyController(controller), FPnPInfo(std::move(pnpInfo)) {
    // Starts from the controller's default data and unplug handlers.
    if (controller) {
        FData = controller->FDevDataEvent;  // no thread: the device is not checked out
        FUnplug = controller->FDevUnplugEvent;
    }
    // Throwing keeps the device out of the list. DeviceChange and ReplaceDestroyed both catch
    // EControllerError.
    if (!Hid.CreateFile || !Hid.HidD_GetAttributes) throw EControllerError("device cannot be opened");
    // Read-write access is tried first. A handle with no access is the fallback and still allows
    // reading the attributes. FHasReadWriteAccess records which one was opened, and StartThread
    // requires read-write.
    HidHandle h = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessRead | kAccessWrite);
    FHasReadWriteAccess = h != kInvalidHandle;
    if (h == kInvalidHandle) h = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessNone);
    if (h == kInvalidHandle) throw EControllerError("device cannot be opened");
    const bool identified = (*Hid.HidD_GetAttributes)(h, FAttributes);
    // The handle is only for identification and is closed at once; files are opened again when the
    // device is accessible.
    CloseIf(h);
    if (!identified) throw EControllerError("device cannot be identified");
}

// The read thread is stopped first, by clearing the data handler, so no handle is closed under a
// running read. The unplug handler is dropped so nothing is announced during teardown.
THidDevice::~THidDevice() {
    SetDataEvent(nullptr);
    StopThread();
    FUnplug = nullptr;
    CloseAllHandles();
    if (FPreparsedData) {
        if (Hid.HidD_FreePreparsedData) (*Hid.HidD_FreePreparsedData)(FPreparsedData);
        else delete FPreparsedData;
        FPreparsedData = nullptr;
    }
    // A device still in its controller's list is replaced there by a freshly opened one, or
    // dropped (see ReplaceDestroyed).
    if (FMyController && FMyController->InList(this)) FMyController->ReplaceDestroyed(this);
}

// Handles may be opened only while the device is plugged in and either checked out or inside a
// controller callback, which sets FIsEnumerated for the call.
bool THidDevice::IsAccessible() const { return IsPluggedIn() && (IsCheckedOut() || IsEnumerated()); }

HidHandle THidDevice::HidFileHandle() const {
    std::lock_guard lock(fileLock_);
    return FHidFileHandle;
}
HidHandle THidDevice::HidOverlappedRead() const {
    std::lock_guard lock(fileLock_);
    return FHidOverlappedRead;
}
HidHandle THidDevice::HidOverlappedWrite() const {
    std::lock_guard lock(fileLock_);
    return FHidOverlappedWrite;
}

// Opens the general handle lazily and keeps it; an already open handle makes this return true at
// once. A buffer count set earlier is applied again, then the actual count is read back into
// FNumInputBuffers.
bool THidDevice::OpenFile() {
    std::lock_guard lock(fileLock_);
    if (IsAccessible() && FHidFileHandle == kInvalidHandle && Hid.CreateFile) {
        FHidFileHandle = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessRead | kAccessWrite);
        FHasReadWriteAccess = FHidFileHandle != kInvalidHandle;
        if (FHidFileHandle == kInvalidHandle) FHidFileHandle = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessNone);
        if (FHidFileHandle != kInvalidHandle) {
            if (FNumInputBuffers != 0 && Hid.HidD_SetNumInputBuffers) (*Hid.HidD_SetNumInputBuffers)(FHidFileHandle, FNumInputBuffers);
            if (Hid.HidD_GetNumInputBuffers) (*Hid.HidD_GetNumInputBuffers)(FHidFileHandle, FNumInputBuffers);
        }
    }
    return FHidFileHandle != kInvalidHandle;
}

// The read and write handles are separate from the general one and are opened with read-only or
// write-only access. The read handle is the one the read thread uses.
bool THidDevice::OpenFileEx(THidOpenExMode mode) {
    std::lock_guard lock(fileLock_);
    if (!Hid.CreateFile) return false;
    if (mode == THidOpenExMode::omhRead) {
        if (IsAccessible() && FHidOverlappedRead == kInvalidHandle) {
            FHidOverlappedRead = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessRead);
            if (FHidOverlappedRead != kInvalidHandle) {
                if (FNumOverlappedBuffers != 0 && Hid.HidD_SetNumInputBuffers)
                    (*Hid.HidD_SetNumInputBuffers)(FHidOverlappedRead, FNumOverlappedBuffers);
                if (Hid.HidD_GetNumInputBuffers) (*Hid.HidD_GetNumInputBuffers)(FHidOverlappedRead, FNumOverlappedBuffers);
            }
        }
        return FHidOverlappedRead != kInvalidHandle;
    }
    if (IsAccessible() && FHidOverlappedWrite == kInvalidHandle)
        FHidOverlappedWrite = (*Hid.CreateFile)(FPnPInfo->DevicePath, kAccessWrite);
    return FHidOverlappedWrite != kInvalidHandle;
}

// The buffer count is reset, so a count set through SetNumInputBuffers lasts only while this
// handle is open.
void THidDevice::CloseFile() {
    std::lock_guard lock(fileLock_);
    CloseIf(FHidFileHandle);
    FNumInputBuffers = 0;
}

void THidDevice::CloseFileEx(THidOpenExMode mode) {
    std::lock_guard lock(fileLock_);
    if (mode == THidOpenExMode::omhRead) {
        // While the read thread runs, the handle is its own and it closes it as it ends.
        if (!FDataThread) CloseIf(FHidOverlappedRead);
        else FHidOverlappedRead = kInvalidHandle;
        FNumOverlappedBuffers = 0;
    } else {
        CloseIf(FHidOverlappedWrite);
    }
}

// Closes all three handles; the read handle is left to its thread when one is running.
void THidDevice::CloseAllHandles() {
    CloseFile();
    CloseFileEx(THidOpenExMode::omhRead);
    CloseFileEx(THidOpenExMode::omhWrite);
}

// Fetched once through a temporarily opened general handle and then cached. A failed fetch leaves
// null and is tried again on the next call. An inaccessible device with nothing cached gives null.
const HidPreparsedData* THidDevice::GetPreparsedData() {
    std::lock_guard lock(fileLock_);
    if (!FPreparsedData && Hid.HidD_GetPreparsedData && OpenFile()) {
        HidPreparsedData* pp = nullptr;
        if ((*Hid.HidD_GetPreparsedData)(FHidFileHandle, pp)) FPreparsedData = pp;
        CloseFile();
    }
    return FPreparsedData;
}

// Gives all-zero caps when there is no preparsed data. StartThread then sees an input length of 0
// and starts no thread.
HIDP_CAPS THidDevice::GetCaps() {
    std::lock_guard lock(fileLock_);
    HIDP_CAPS caps{};
    const HidPreparsedData* pp = GetPreparsedData();
    if (pp && Hid.HidP_GetCaps) (*Hid.HidP_GetCaps)(pp, caps);
    return caps;
}

// Writes through the general handle, opening it if needed. A negative result is an error and
// leaves written at 0.
bool THidDevice::WriteFile(const std::uint8_t* report, std::uint32_t length, std::uint32_t& written) {
    std::lock_guard lock(fileLock_);
    written = 0;
    if (!OpenFile() || !Hid.WriteFile) return false;
    const int n = (*Hid.WriteFile)(FHidFileHandle, report, length);
    if (n < 0) return false;
    written = static_cast<std::uint32_t>(n);
    lastWritten_.store(written);
    return true;
}

// Returns 0 while the matching handle is closed; otherwise the count last recorded by the read
// thread or by WriteFile.
std::uint32_t THidDevice::GetOverlappedReadResult() const {
    std::lock_guard lock(fileLock_);
    return FHidOverlappedRead == kInvalidHandle ? 0 : lastRead_.load();
}

std::uint32_t THidDevice::GetOverlappedWriteResult() const {
    std::lock_guard lock(fileLock_);
    return FHidFileHandle == kInvalidHandle ? 0 : lastWritten_.load();
}

// A time-out (0) is reported as failure with read left at 0, the same as an error.
bool THidDevice::ReadFile(std::uint8_t* report, std::uint32_t length, std::uint32_t& read, int timeoutMs) {
    std::lock_guard lock(fileLock_);
    read = 0;
    if (!OpenFile() || !Hid.ReadFile) return false;
    const int n = (*Hid.ReadFile)(FHidFileHandle, report, length, timeoutMs);
    if (n <= 0) return false;
    read = static_cast<std::uint32_t>(n);
    return true;
}

// The mode picks the read or the write handle. A closed handle or an unbound CancelIo gives false.
bool THidDevice::CancelIO(THidOpenExMode mode) {
    std::lock_guard lock(fileLock_);
    const HidHandle h = mode == THidOpenExMode::omhRead ? FHidOverlappedRead : FHidOverlappedWrite;
    if (h == kInvalidHandle || !Hid.CancelIo) return false;
    return (*Hid.CancelIo)(h);
}

// A thread is started only for a plugged-in, checked-out device with a data handler, read-write
// access and no thread running yet. The conditions are checked again on each call, so the first
// call that meets them starts the thread.
void THidDevice::StartThread() {
    if (!FData || !IsPluggedIn() || !IsCheckedOut() || !HasReadWriteAccess() || FDataThread) return;
    const std::uint16_t length = GetCaps().InputReportByteLength;
    if (length == 0) return;  // the device has no input reports to read
    HidHandle readHandle = kInvalidHandle;
    {
        std::lock_guard lock(fileLock_);
        // An open read handle is reused; otherwise one is opened here. From now on the thread owns
        // that handle and closes it.
        if (FHidOverlappedRead == kInvalidHandle && OpenFileEx(THidOpenExMode::omhRead)) {
            readHandle = FHidOverlappedRead;
        } else {
            readHandle = FHidOverlappedRead;
        }
        FDataThread.reset(new THidDeviceReadThread(*this, readHandle, length));
    }
}

// The thread is taken out under the lock, so a second call finds none. The device forgets the read
// handle because the thread closes it.
void THidDevice::StopThread() {
    std::unique_ptr<THidDeviceReadThread> thread;
    {
        std::lock_guard lock(fileLock_);
        thread = std::move(FDataThread);
        if (thread) FHidOverlappedRead = kInvalidHandle;  // the thread closes it
    }
    if (!thread) return;
    thread->Terminate();
    // Destroying the thread joins it. From inside its own delivery that join cannot finish, so the
    // thread is kept alive in a shared pointer and joined on a later turn of the GUI thread.
    if (thread->InDelivery()) {
        // Stopped from inside one of its own deliveries: it ends as soon as that returns; it is
        // joined on a later turn of the GUI thread.
        std::shared_ptr<THidDeviceReadThread> later(thread.release());
        platform::GuiDispatcher::post([later] { later->WaitFor(); });
        return;
    }
    thread.reset();
}

// Values outside 10 to 10000 ms are ignored; for example, 5 leaves the slice unchanged.
void THidDevice::SetThreadSleepTime(int ms) {
    if (ms >= 10 && ms <= 10000) FThreadSleepTime.store(ms);
}

// Does nothing when the count is unchanged or the file cannot be opened. Otherwise the count the
// library actually took is read back.
void THidDevice::SetNumInputBuffers(std::uint32_t n) {
    std::lock_guard lock(fileLock_);
    if (n == FNumInputBuffers || !OpenFile()) return;
    if (Hid.HidD_SetNumInputBuffers) (*Hid.HidD_SetNumInputBuffers)(FHidFileHandle, n);
    if (Hid.HidD_GetNumInputBuffers) (*Hid.HidD_GetNumInputBuffers)(FHidFileHandle, FNumInputBuffers);
}

void THidDevice::SetNumOverlappedBuffers(std::uint32_t n) {
    std::lock_guard lock(fileLock_);
    if (n == FNumOverlappedBuffers || !OpenFileEx(THidOpenExMode::omhRead)) return;
    if (Hid.HidD_SetNumInputBuffers) (*Hid.HidD_SetNumInputBuffers)(FHidOverlappedRead, n);
    if (Hid.HidD_GetNumInputBuffers) (*Hid.HidD_GetNumInputBuffers)(FHidOverlappedRead, FNumOverlappedBuffers);
}

// A null handler stops the thread. A non-null one starts a thread when StartThread's conditions
// hold. Replacing a handler while a thread runs keeps the same thread, which reads FData at every
// delivery.
void THidDevice::SetDataEvent(THidDataEvent handler) {
    if (!handler) StopThread();
    FData = std::move(handler);
    StartThread();
}

// Looks up its own index and checks out through the controller; self only receives the result and
// is discarded.
bool THidDevice::CheckOut() {
    if (!FMyController || !IsPluggedIn() || IsCheckedOut()) return false;
    const auto& list = FMyController->FList;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return false;
    THidDevice* self = nullptr;
    return FMyController->CheckThisOut(self, static_cast<int>(it - list.begin()), true);
}

// The handler is copied so that reassigning FData inside the handler does not destroy the function
// while it runs.
void THidDevice::DeliverData(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size) {
    // The handler may check this device in and release it: nothing of it is touched afterwards.
    const THidDataEvent handler = FData;
    if (handler) handler(*this, reportId, data, size);
}

void THidDevice::DeliverDataError(std::uint32_t error) {
    const THidDataErrorEvent handler = FDataError;
    if (handler) handler(*this, error);
}

// ====================================================================== THidDeviceController

THidDeviceController::THidDeviceController() {
    // HID is bound only after the SetupAPI loaded. Without both, the published GUID is used, no
    // notification is registered and no scan is posted, so the list stays empty.
    if (LoadSetupApi()) {
        setupApiLoaded_ = true;
        bound_ = LoadHid();
    }
    if (!bound_) {
        FHidGuid = kPublishedHidGuid;
        return;
    }
    (*Hid.HidD_GetHidGuid)(FHidGuid);
    // The system's device-change notifications reach the GUI thread as the broadcast would.
    notification_ = (*Hid.RegisterDeviceNotification)([this] {
        platform::GuiDispatcher::post(FHWnd, [this] { EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0); });
    });
    // The first scan runs from the event loop, once the owner has finished setting up.
    platform::GuiDispatcher::post(FHWnd, [this] { EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, -1); });
}

// The handlers are cleared first, so teardown announces nothing but the devices' own unplug
// handlers. destroying_ makes ReplaceDestroyed drop entries instead of reopening them.
THidDeviceController::~THidDeviceController() {
    destroying_ = true;
    FDeviceChangeEvent = nullptr;
    FDevUnplugEvent = nullptr;
    OnEnumerate = nullptr;
    if (bound_ && notification_ != 0 && Hid.UnregisterDeviceNotification) (*Hid.UnregisterDeviceNotification)(notification_);
    FHWnd.close();
    std::vector<THidDevice*> list;
    list.swap(FList);
    for (THidDevice* d : list) {
        // Detached before anything else, so a device deleted from here on makes no call back into
        // the controller.
        d->FMyController = nullptr;
        if (d->IsCheckedOut()) {
            DoUnplug(*d);  // its owner's unplug handler may check it in, which releases it
        } else {
            delete d;
        }
    }
    for (THidDevice* d : pendingRelease_) delete d;
    pendingRelease_.clear();
    // The SetupAPI is released whenever it was loaded, so that a failed HID binding does not
    // keep it loaded (and counted) for good.
    if (setupApiLoaded_) UnloadSetupApi();
    // The HID load is released only when it succeeded, matching the one LoadHid that counted.
    if (bound_) UnloadHid();
}

// Only a devnodes-changed message scans. FInDeviceChange drops any such message that arrives while
// a scan is running, for example from inside one of its handlers.
void THidDeviceController::EventPipe(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == WM_DEVICECHANGE && wParam == DBT_DEVNODES_CHANGED && !FInDeviceChange) {
        FLParam = lParam;
        FInDeviceChange = true;
        DeviceChange();
        FInDeviceChange = false;
    }
}

bool THidDeviceController::InList(const THidDevice* device) const {
    return std::find(FList.begin(), FList.end(), device) != FList.end();
}

void THidDeviceController::RemoveFromList(THidDevice* device) {
    FList.erase(std::remove(FList.begin(), FList.end(), device), FList.end());
}

// Nested walks only count up and down. The releases put off during a walk run at the outermost
// EndBusy.
void THidDeviceController::BeginBusy() { ++busy_; }

void THidDeviceController::EndBusy() {
    if (--busy_ > 0) return;
    // Devices checked in after they were unplugged, while the list was being walked.
    std::vector<THidDevice*> release;
    release.swap(pendingRelease_);
    for (THidDevice* d : release) {
        // A deferred device that is still listed and checked in is removed first; only a device no
        // longer in the list is deleted.
        if (InList(d) && !d->IsCheckedOut()) RemoveFromList(d);
        if (!InList(d)) delete d;
    }
    if (!release.empty()) Recount();
}

// Scans in four steps: collect every present interface as a fresh device, unplug every listed
// device that is not present, drop fresh duplicates of devices still listed, and append the rest.
// For example, a list of ids {1, 2} and a scan finding {2, 3} unplug 1, discard the fresh 2 and
// add 3.
void THidDeviceController::DeviceChange() {
    BeginBusy();
    bool changed = FLParam == -1;
    std::vector<THidDevice*> fresh;
    if (bound_) {
        const DevInfoSet set = (*SetupApi.SetupDiGetClassDevs)(FHidGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set != 0) {
            DeviceInterfaceData iface;
            // An interface whose detail cannot be read is skipped, never retried.
            for (std::uint32_t i = 0; (*SetupApi.SetupDiEnumDeviceInterfaces)(set, FHidGuid, i, iface); ++i) {
                std::string path;
                DevInfoData info;
                if (!(*SetupApi.SetupDiGetDeviceInterfaceDetailA)(set, iface, path, info)) continue;
                try {
                    auto pnp = std::make_unique<THidPnPInfo>(set, path, info);
                    fresh.push_back(new THidDevice(std::move(pnp), this));
                } catch (const EControllerError&) {
                    // left out of the list
                }
            }
            (*SetupApi.SetupDiDestroyDeviceInfoList)(set);
        }
    }
    auto inFresh = [&](std::uint32_t id) {
        return std::any_of(fresh.begin(), fresh.end(), [&](THidDevice* d) { return d->PnPInfo().DeviceID == id; });
    };
    for (int i = static_cast<int>(FList.size()) - 1; i >= 0; --i) {
        // Unplug and removal handlers may shrink FList, so the index is checked again on each
        // turn.
        if (i >= static_cast<int>(FList.size())) continue;
        THidDevice* d = FList[i];
        if (d->IsPluggedIn() && inFresh(d->PnPInfo().DeviceID)) continue;
        DoUnplug(*d);
        DoRemoval(*d);
        // A checked-out device stays listed, unplugged, until its owner checks it in; CheckIn then
        // releases it.
        if (!d->IsCheckedOut()) {
            RemoveFromList(d);
            // Taken out of the pending releases so EndBusy does not delete it a second time.
            pendingRelease_.erase(std::remove(pendingRelease_.begin(), pendingRelease_.end(), d), pendingRelease_.end());
            delete d;
        }
        changed = true;
    }
    for (THidDevice*& f : fresh) {
        const bool known = std::any_of(FList.begin(), FList.end(), [&](THidDevice* d) {
            return d->IsPluggedIn() && d->PnPInfo().DeviceID == f->PnPInfo().DeviceID;
        });
        if (known) {
            // Detached so its destructor makes no call on the controller.
            f->FMyController = nullptr;
            delete f;
            f = nullptr;
        }
    }
    for (THidDevice* f : fresh) {
        if (!f) continue;
        FList.push_back(f);
        changed = true;
        DoArrival(*f);
    }
    Recount();
    if (changed && FDeviceChangeEvent) {
        // The handler is copied so that reassigning it from inside the call does not destroy it
        // while it runs.
        const TNotifyEvent handler = FDeviceChangeEvent;
        handler();
    }
    EndBusy();
}

// Unplugged listed devices are checked out ones, so they are taken off the checked-out count. For
// example, 3 checked in and 2 checked out, one of them unplugged, give 3, 1 and 1.
void THidDeviceController::Recount() {
    int in = 0, out = 0, unplugged = 0;
    for (THidDevice* d : FList) {
        if (!d->IsCheckedOut()) ++in;
        else ++out;
        if (!d->IsPluggedIn()) ++unplugged;
    }
    FNumCheckedInDevices = in;
    FNumCheckedOutDevices = out - unplugged;
    FNumUnpluggedDevices = unplugged;
}

// Handles are closed and the device marked unplugged before the handler runs, so the handler sees
// it as gone. The unplug handler fires at most once.
void THidDeviceController::DoUnplug(THidDevice& device) {
    device.CloseAllHandles();
    device.FIsPluggedIn.store(false);
    // Unassigned before the call: the handler may check the device in and so release it.
    const THidPlugEvent handler = device.FUnplug;
    device.FUnplug = nullptr;
    if (handler) handler(device);
}

// The device is marked enumerated for the call only, so the handler may open it without checking
// it out.
void THidDeviceController::DoArrival(THidDevice& device) {
    if (!OnArrival) return;
    const THidPlugEvent handler = OnArrival;
    device.FIsEnumerated.store(true);
    handler(device);
    device.FIsEnumerated.store(false);
}

void THidDeviceController::DoRemoval(THidDevice& device) {
    if (!OnRemoval) return;
    const THidPlugEvent handler = OnRemoval;
    device.FIsEnumerated.store(true);
    handler(device);
    device.FIsEnumerated.store(false);
}

// Counts the plugged-in devices visited. With no handler it stops at the first one and returns 0
// or 1. A handler returning false stops the walk after that device, which is counted. Handles
// opened in a callback are closed unless the handler checked the device out.
int THidDeviceController::Enumerate() {
    BeginBusy();
    int count = 0;
    for (std::size_t i = 0; i < FList.size(); ++i) {
        THidDevice* d = FList[i];
        if (!d->IsPluggedIn()) continue;
        ++count;
        if (!OnEnumerate) break;
        const THidEnumerateEvent handler = OnEnumerate;
        d->FIsEnumerated.store(true);
        const bool more = handler(*d, static_cast<int>(i));
        d->FIsEnumerated.store(false);
        if (!d->IsCheckedOut()) d->CloseAllHandles();
        if (!more) break;
    }
    EndBusy();
    return count;
}

// Refused when accept is false, when the index is out of range or when the device is already out.
// The counts are adjusted in place, and a data thread starts if the device has a handler.
bool THidDeviceController::CheckThisOut(THidDevice*& device, int index, bool accept) {
    if (!accept || index < 0 || index >= static_cast<int>(FList.size())) return false;
    THidDevice* d = FList[index];
    if (d->IsCheckedOut()) return false;
    device = d;
    d->FIsCheckedOut.store(true);
    ++FNumCheckedOutDevices;
    --FNumCheckedInDevices;
    d->StartThread();
    return true;
}

bool THidDeviceController::CheckOutByIndex(THidDevice*& device, int index) {
    device = nullptr;
    if (index < 0 || index >= static_cast<int>(FList.size())) return false;
    return CheckThisOut(device, index, true);
}

// Takes the first checked-in device in list order.
bool THidDeviceController::CheckOut(THidDevice*& device) {
    for (int i = 0; i < static_cast<int>(FList.size()); ++i)
        if (CheckThisOut(device, i, true)) return true;
    return false;
}

// A productId of -1 matches any product of the vendor.
bool THidDeviceController::CheckOutByID(THidDevice*& device, int vendorId, int productId) {
    for (int i = 0; i < static_cast<int>(FList.size()); ++i) {
        const auto& a = FList[i]->Attributes();
        const bool match = a.VendorID == vendorId && (productId == -1 || a.ProductID == productId);
        if (match && CheckThisOut(device, i, true)) return true;
    }
    return false;
}

namespace {

// Runs check on a device with access for the duration (its handles closed again after unless
// it is checked out).
template <class F>
bool WithAccess(THidDevice& d, F check, std::atomic<bool>& enumerated) {
    // The device counts as enumerated while check runs, so check may open its handles.
    enumerated.store(true);
    const bool r = check(d);
    enumerated.store(false);
    return r;
}

}  // namespace

// An empty name matches nothing and returns false without visiting any device.
bool THidDeviceController::CheckOutByProductName(THidDevice*& device, const std::u16string& name) {
    if (name.empty()) return false;
    return CheckOutByCallback(device, [&](THidDevice& d) { return d.GetProductName() == name; });
}

bool THidDeviceController::CheckOutByVendorName(THidDevice*& device, const std::u16string& name) {
    if (name.empty()) return false;
    return CheckOutByCallback(device, [&](THidDevice& d) { return d.GetVendorName() == name; });
}

bool THidDeviceController::CheckOutByClass(THidDevice*& device, const std::u16string& className) {
    for (int i = 0; i < static_cast<int>(FList.size()); ++i)
        if (FList[i]->PnPInfo().ClassDescr == className && CheckThisOut(device, i, true)) return true;
    return false;
}

// Checked-out devices are skipped. A device that does not match, or cannot be checked out, has the
// handles opened by check closed again.
bool THidDeviceController::CheckOutByCallback(THidDevice*& device, const THidCheckCallback& check) {
    for (int i = 0; i < static_cast<int>(FList.size()); ++i) {
        THidDevice* d = FList[i];
        if (d->IsCheckedOut()) continue;
        const bool ok = WithAccess(*d, check, d->FIsEnumerated);
        if (ok && CheckThisOut(device, i, true)) return true;
        d->CloseAllHandles();
    }
    return false;
}

// The caller's pointer is cleared first. A plugged-in device returns to the list for reuse. An
// unplugged one is released, or only queued while a walk is running.
void THidDeviceController::CheckIn(THidDevice*& device) {
    if (!device) return;
    THidDevice* d = device;
    device = nullptr;
    d->StopThread();
    d->CloseAllHandles();
    if (d->IsPluggedIn()) {
        if (d->IsCheckedOut()) {
            d->FIsCheckedOut.store(false);
            --FNumCheckedOutDevices;
            ++FNumCheckedInDevices;
        }
        return;
    }
    // An unplugged device is released. While the controller walks its list (inside its own
    // notifications) the release waits until the walk is over.
    d->FIsCheckedOut.store(false);
    if (busy_ > 0 && InList(d)) {
        if (std::find(pendingRelease_.begin(), pendingRelease_.end(), d) == pendingRelease_.end())
            pendingRelease_.push_back(d);
        return;
    }
    RemoveFromList(d);
    d->FMyController = nullptr;
    delete d;
    Recount();
}

// Counts plugged-in devices, checked out ones included. Handles of checked-out devices are left
// open.
int THidDeviceController::CountByCallback(const THidCheckCallback& check) {
    int n = 0;
    for (THidDevice* d : FList) {
        if (!d->IsPluggedIn()) continue;
        const bool ok = WithAccess(*d, check, d->FIsEnumerated);
        if (!d->IsCheckedOut()) d->CloseAllHandles();
        if (ok) ++n;
    }
    return n;
}

int THidDeviceController::CountByID(int vendorId, int productId) {
    return CountByCallback([&](THidDevice& d) {
        return d.Attributes().VendorID == vendorId && (productId == -1 || d.Attributes().ProductID == productId);
    });
}

int THidDeviceController::CountByClass(const std::u16string& className) {
    return CountByCallback([&](THidDevice& d) { return d.PnPInfo().ClassDescr == className; });
}

int THidDeviceController::CountByProductName(const std::u16string& name) {
    if (name.empty()) return 0;
    return CountByCallback([&](THidDevice& d) { return d.GetProductName() == name; });
}

int THidDeviceController::CountByVendorName(const std::u16string& name) {
    if (name.empty()) return 0;
    return CountByCallback([&](THidDevice& d) { return d.GetVendorName() == name; });
}

// Only devices still at the old default follow the new value, so values set per device are kept. A
// device ignores a value outside its range.
void THidDeviceController::SetDevThreadSleepTime(int ms) {
    for (THidDevice* d : FList)
        if (d->ThreadSleepTime() == FDevThreadSleepTime) d->SetThreadSleepTime(ms);
    FDevThreadSleepTime = ms;
}

// Rescans at once unless loading. The handler is called only when that scan finds a change.
void THidDeviceController::SetOnDeviceChange(TNotifyEvent handler, bool loading) {
    FDeviceChangeEvent = std::move(handler);
    if (!loading) DeviceChange();
}

// Devices still using the old default handler get the new one, which may start or stop their
// threads; devices given their own handler keep it.
void THidDeviceController::SetOnDeviceData(THidDataEvent handler) {
    for (THidDevice* d : FList)
        if (d->FData == FDevDataEvent) d->SetDataEvent(handler);
    FDevDataEvent = std::move(handler);
}

void THidDeviceController::SetOnDeviceDataError(THidDataErrorEvent handler) {
    for (THidDevice* d : FList)
        if (d->FDataError == FDevDataErrorEvent) d->FDataError = handler;
    FDevDataErrorEvent = std::move(handler);
}

void THidDeviceController::SetOnDeviceUnplug(THidPlugEvent handler) {
    for (THidDevice* d : FList)
        if (d->FUnplug == FDevUnplugEvent) d->FUnplug = handler;
    FDevUnplugEvent = std::move(handler);
}

// Called from the destructor of a listed device. While the controller is being destroyed, or the
// device is unplugged, its entry is dropped. Otherwise a device reopened from a copy of the same
// PnP information takes the same index, with the data and unplug handlers and slice time carried
// over. It is not checked out. If it cannot be opened, the entry is dropped.
void THidDeviceController::ReplaceDestroyed(THidDevice* device) {
    const auto it = std::find(FList.begin(), FList.end(), device);
    if (it == FList.end()) return;
    const std::size_t index = static_cast<std::size_t>(it - FList.begin());
    if (destroying_ || !device->IsPluggedIn()) {
        FList.erase(it);
        Recount();
        return;
    }
    THidDevice* fresh = nullptr;
    try {
        fresh = new THidDevice(std::make_unique<THidPnPInfo>(device->PnPInfo()), this);
    } catch (const EControllerError&) {
        fresh = nullptr;
    }
    if (!fresh) {
        FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        fresh->FData = device->FData;
        fresh->FUnplug = device->FUnplug;
        fresh->FThreadSleepTime.store(device->ThreadSleepTime());
        FList[index] = fresh;
    }
    Recount();
}

}  // namespace kova::links::hid
