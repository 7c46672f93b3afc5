#pragma once
// The USB HID device controller: the list of HID device interfaces present on the system (one
// THidDevice each), re-read whenever the system reports a change of its device nodes, with
// check-out of a device for exclusive use. A checked-out device gets a read thread that reads
// input reports and hands each one to the GUI thread, waiting until it has been handled; output
// reports are written synchronously on the caller's thread.
//
// Everything goes through the run-time binding (HidBinding.h); without it the controller is
// inert: it never scans and its list stays empty.
//
// Threads
// -------
// The controller, its events, check-out and check-in run on the GUI thread (the thread of the
// QCoreApplication); device-change notifications from the binding are posted there. Each read
// thread runs OnData / OnDataError on the GUI thread through a dispatch channel and waits for
// them. A device's synchronous handle (opened on demand, used by WriteFile, the information
// reads and the enumeration) is guarded by the device's own lock, so WriteFile may be called
// from a link's I/O thread while the GUI thread reads the device's strings.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "links/hid/HidBinding.h"
#include "links/hid/HidTypes.h"
#include "links/hid/ReportDescriptor.h"
#include "platform/core/GuiDispatcher.h"

namespace kova::links::hid {

class THidDevice;
class THidDeviceController;

// An event handler. Copies of one assigned handler compare equal, so that the controller can
// tell which devices still carry its own handler when it is replaced.
template <class Sig>
class THidEvent;
template <class R, class... A>
class THidEvent<R(A...)> {
public:
    THidEvent() = default;
    THidEvent(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_r_v<R, F&, A...> && (!std::is_same_v<std::decay_t<F>, THidEvent>)
    THidEvent(F f) : fn_(std::make_shared<const std::function<R(A...)>>(std::move(f))) {}
    explicit operator bool() const { return fn_ && *fn_; }
    R operator()(A... a) const { return (*fn_)(a...); }
    friend bool operator==(const THidEvent& x, const THidEvent& y) { return x.fn_ == y.fn_; }

private:
    std::shared_ptr<const std::function<R(A...)>> fn_;
};

using THidEnumerateEvent = THidEvent<bool(THidDevice&, int)>;
using THidPlugEvent = THidEvent<void(THidDevice&)>;
// (device, report ID, the bytes after the report ID, their count)
using THidDataEvent = THidEvent<void(THidDevice&, std::uint8_t, const std::uint8_t*, std::uint16_t)>;
using THidDataErrorEvent = THidEvent<void(THidDevice&, std::uint32_t)>;
using TNotifyEvent = THidEvent<void()>;
using THidCheckCallback = std::function<bool(THidDevice&)>;
enum class THidOpenExMode { omhRead, omhWrite };
using THidPhysicalDescriptor = std::vector<std::uint16_t>;

// A device interface's path and plug-and-play properties.
class THidPnPInfo {
public:
    THidPnPInfo(DevInfoSet set, std::string devicePath, const DevInfoData& info);

    std::uint32_t DeviceID = 0;
    std::string DevicePath;
    std::uint32_t Capabilities = 0;
    std::u16string ClassDescr;
    std::u16string ClassGUID;
    std::uint32_t ConfigFlags = 0;
    std::u16string DeviceDescr;
    std::u16string Driver;
    std::u16string FriendlyName;
    std::u16string Mfg;
    std::u16string Address;
    std::uint32_t BusNumber = 0;
    std::u16string BusType;
    std::u16string Characteristics;
    std::uint32_t DevType = 0;
    std::u16string EnumeratorName;
    std::uint32_t Exclusive = 0;
    std::uint32_t LegacyBusType = 0;
    std::u16string LocationInfo;
    std::u16string PhysDevObjName;
    std::u16string SecuritySDS;
    std::u16string Service;
    std::uint32_t UINumber = 0;
    std::u16string UINumberFormat;

    const std::vector<std::u16string>& CompatibleIDs() const { return compatibleIDs_; }
    const std::vector<std::u16string>& HardwareID() const { return hardwareID_; }
    const std::vector<std::u16string>& LowerFilters() const { return lowerFilters_; }
    const std::vector<std::u16string>& UpperFilters() const { return upperFilters_; }

private:
    std::vector<std::u16string> compatibleIDs_, hardwareID_, lowerFilters_, upperFilters_;
};

struct ReadThreadShared;

// The read thread of a checked-out device.
class THidDeviceReadThread {
public:
    ~THidDeviceReadThread();
    THidDeviceReadThread(const THidDeviceReadThread&) = delete;
    THidDeviceReadThread& operator=(const THidDeviceReadThread&) = delete;

    // Asks the thread to end and stops its deliveries to the GUI thread. Any thread.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // Joins the thread (after Terminate); never from inside one of its own deliveries.
    void WaitFor();
    // True while one of its deliveries runs on the GUI thread.
    bool InDelivery() const { return channel_.callRunning(); }

private:
    friend class THidDevice;
    THidDeviceReadThread(THidDevice& device, HidHandle readHandle, std::uint16_t reportLength);
    void Execute();

    THidDevice& Device;
    const HidHandle readHandle_;  // owned: closed when the thread object goes
    std::uint32_t FErr = 0;
    std::uint32_t NumBytesRead = 0;
    std::vector<std::uint8_t> Report;
    std::atomic<bool> terminated_{false};
    std::shared_ptr<ReadThreadShared> shared_;
    platform::DispatchChannel channel_;
    std::thread thread_;
};

class THidDevice {
public:
    // Made by the controller's scan only. Throws EControllerError when the interface cannot be
    // opened ("device cannot be opened") or identified ("device cannot be identified").
    THidDevice(std::unique_ptr<THidPnPInfo> pnpInfo, THidDeviceController* controller);
    ~THidDevice();
    THidDevice(const THidDevice&) = delete;
    THidDevice& operator=(const THidDevice&) = delete;

    // ---- state ----
    bool IsPluggedIn() const { return FIsPluggedIn.load(); }
    bool IsCheckedOut() const { return FIsCheckedOut.load(); }
    bool IsEnumerated() const { return FIsEnumerated.load(); }
    // Plugged, and checked out or enumerated.
    bool IsAccessible() const;
    const HIDD_ATTRIBUTES& Attributes() const { return FAttributes; }
    const THidPnPInfo& PnPInfo() const { return *FPnPInfo; }
    bool HasReadWriteAccess() const { return FHasReadWriteAccess.load(); }
    HidHandle HidFileHandle() const;
    HidHandle HidOverlappedRead() const;
    HidHandle HidOverlappedWrite() const;
    THidDeviceController* Controller() const { return FMyController; }
    bool HasReadThread() const { return FDataThread != nullptr; }
    int Tag = 0;

    // ---- handles ----
    bool OpenFile();
    bool OpenFileEx(THidOpenExMode mode);
    void CloseFile();
    void CloseFileEx(THidOpenExMode mode);

    // ---- reports ----
    const HidPreparsedData* GetPreparsedData();
    HIDP_CAPS GetCaps();
    // Synchronous write of length bytes (report ID first); false when the handle cannot be
    // opened or the write fails. Any thread.
    bool WriteFile(const std::uint8_t* report, std::uint32_t length, std::uint32_t& written);
    // Synchronous read of one report (report ID first), waiting at most timeoutMs.
    bool ReadFile(std::uint8_t* report, std::uint32_t length, std::uint32_t& read, int timeoutMs = 1000);
    bool CancelIO(THidOpenExMode mode);
    // Bytes of the last report the read thread read, and of the last report written; 0 while
    // the handle of that direction is closed.
    std::uint32_t GetOverlappedReadResult() const;
    std::uint32_t GetOverlappedWriteResult() const;

    // ---- read thread ----
    void StartThread();
    void StopThread();
    int ThreadSleepTime() const { return FThreadSleepTime.load(); }
    // Accepted only for 10 <= ms <= 10000.
    void SetThreadSleepTime(int ms);
    std::uint32_t NumInputBuffers() const { return FNumInputBuffers; }
    std::uint32_t NumOverlappedBuffers() const { return FNumOverlappedBuffers; }
    void SetNumInputBuffers(std::uint32_t n);
    void SetNumOverlappedBuffers(std::uint32_t n);

    // ---- events ----
    const THidDataEvent& OnData() const { return FData; }
    void SetDataEvent(THidDataEvent handler);
    const THidDataErrorEvent& OnDataError() const { return FDataError; }
    void SetDataErrorEvent(THidDataErrorEvent handler) { FDataError = std::move(handler); }
    const THidPlugEvent& OnUnplug() const { return FUnplug; }
    void SetUnplugEvent(THidPlugEvent handler) { FUnplug = std::move(handler); }

    // Checks this device out of its controller (plugged and not checked out).
    bool CheckOut();

    // ---- information (cached on first access while accessible) ----
    std::u16string GetVendorName();
    std::u16string GetProductName();
    std::u16string GetSerialNumber();
    std::u16string GetDeviceStringUnicode(std::uint32_t index);
    std::string GetDeviceStringAnsi(std::uint32_t index);
    std::vector<std::string> GetLanguageStrings();
    THidPhysicalDescriptor GetPhysicalDescriptor();
    HIDP_LINK_COLLECTION_NODE GetLinkCollectionNode(std::uint32_t index);
    bool GetConfiguration(HIDD_CONFIGURATION& config);
    bool SetConfiguration(const HIDD_CONFIGURATION& config);
    bool FlushQueue();
    bool GetFeature(std::uint8_t* report, std::uint32_t size);
    bool SetFeature(std::uint8_t* report, std::uint32_t size);
    bool GetInputReport(std::uint8_t* report, std::uint32_t size);
    bool SetOutputReport(std::uint8_t* report, std::uint32_t size);
    void GetMax();
    std::uint32_t MaxDataListLength() const { return FMaxDataListLength; }
    std::uint32_t MaxUsageListLength() const { return FMaxUsageListLength; }
    std::uint32_t MaxButtonListLength() const { return FMaxButtonListLength; }
    std::uint32_t ReportTypeParam() const { return FReportTypeParam; }
    void SetReportTypeParam(std::uint32_t v);
    std::uint16_t UsagePageParam() const { return FUsagePageParam; }
    void SetUsagePageParam(std::uint16_t v);
    std::uint16_t LinkCollectionParam = 0;
    std::uint16_t UsageParam = 0;
    std::uint32_t GetExtendedAttributes(std::uint16_t dataIndex, std::uint8_t* attributes, std::uint32_t& length);

    // ---- report parsing, with ReportTypeParam, UsagePageParam, LinkCollectionParam and
    // UsageParam; HIDP_STATUS_NULL while the device is not accessible ----
    std::uint32_t GetButtonCaps(HIDP_BUTTON_CAPS* caps, std::uint16_t& count);
    std::uint32_t GetSpecificButtonCaps(HIDP_BUTTON_CAPS* caps, std::uint16_t& count);
    std::uint32_t GetValueCaps(HIDP_VALUE_CAPS* caps, std::uint16_t& count);
    std::uint32_t GetSpecificValueCaps(HIDP_VALUE_CAPS* caps, std::uint16_t& count);
    std::uint32_t GetData(HIDP_DATA* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t SetData(HIDP_DATA* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetUsages(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetButtons(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetUsagesEx(USAGE_AND_PAGE* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetButtonsEx(USAGE_AND_PAGE* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t SetUsages(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t SetButtons(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t UnsetUsages(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t UnsetButtons(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetUsageValue(std::uint32_t& value, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetScaledUsageValue(std::int32_t& value, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t GetUsageValueArray(std::uint8_t* buffer, std::uint16_t bufferLength, std::uint8_t* report,
                                     std::uint32_t reportLength);
    std::uint32_t SetUsageValue(std::uint32_t value, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t SetScaledUsageValue(std::int32_t value, std::uint8_t* report, std::uint32_t reportLength);
    std::uint32_t SetUsageValueArray(std::uint8_t* buffer, std::uint16_t bufferLength, std::uint8_t* report,
                                     std::uint32_t reportLength);
    std::uint32_t InitializeReportForID(std::uint8_t reportId, std::uint8_t* report, std::uint32_t length);

private:
    friend class THidDeviceController;
    friend class THidDeviceReadThread;

    void CloseAllHandles();
    // Fetches the language list (string 0) into 254 words pre-filled with 0xFFFF; its length.
    std::size_t ReadLanguageList(std::vector<char16_t>& words);
    void DeliverData(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size);
    void DeliverDataError(std::uint32_t error);

    THidDeviceController* FMyController;
    std::atomic<bool> FIsPluggedIn{true};
    std::atomic<bool> FIsCheckedOut{false};
    std::atomic<bool> FIsEnumerated{false};
    mutable std::recursive_mutex fileLock_;  // the handles, the caches
    HidHandle FHidFileHandle = kInvalidHandle;
    HidHandle FHidOverlappedRead = kInvalidHandle;   // the read thread's handle while it runs
    HidHandle FHidOverlappedWrite = kInvalidHandle;
    HIDD_ATTRIBUTES FAttributes;
    std::unique_ptr<THidPnPInfo> FPnPInfo;
    std::u16string FVendorName, FProductName, FSerialNumber;
    bool vendorFetched_ = false, productFetched_ = false, serialFetched_ = false;
    THidPhysicalDescriptor FPhysicalDescriptor;
    bool physicalFetched_ = false;
    HidPreparsedData* FPreparsedData = nullptr;
    std::vector<std::string> FLanguageStrings;
    bool languagesFetched_ = false;
    std::uint32_t FNumInputBuffers = 0;
    std::uint32_t FNumOverlappedBuffers = 0;
    std::atomic<int> FThreadSleepTime{100};
    std::vector<HIDP_LINK_COLLECTION_NODE> FLinkCollection;
    bool linkCollectionFetched_ = false;
    std::uint32_t FMaxDataListLength = 0, FMaxUsageListLength = 0, FMaxButtonListLength = 0;
    std::uint32_t FReportTypeParam = HidP_Input;
    std::uint16_t FUsagePageParam = 0;
    THidDataEvent FData;
    THidDataErrorEvent FDataError;
    THidPlugEvent FUnplug;
    std::atomic<bool> FHasReadWriteAccess{false};
    std::atomic<std::uint32_t> lastRead_{0}, lastWritten_{0};
    std::unique_ptr<THidDeviceReadThread> FDataThread;
};

class THidDeviceController {
public:
    THidDeviceController();
    ~THidDeviceController();
    THidDeviceController(const THidDeviceController&) = delete;
    THidDeviceController& operator=(const THidDeviceController&) = delete;

    // Re-reads the present interfaces.
    void DeviceChange();
    // The device-change broadcast (WM_DEVICECHANGE with DBT_DEVNODES_CHANGED) as the utility
    // window receives it; lParam -1 forces OnDeviceChange.
    void EventPipe(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // OnEnumerate for each plugged device in list order; the number of calls.
    int Enumerate();

    bool CheckOutByIndex(THidDevice*& device, int index);
    bool CheckOut(THidDevice*& device);
    bool CheckOutByID(THidDevice*& device, int vendorId, int productId);
    bool CheckOutByProductName(THidDevice*& device, const std::u16string& name);
    bool CheckOutByVendorName(THidDevice*& device, const std::u16string& name);
    bool CheckOutByClass(THidDevice*& device, const std::u16string& className);
    bool CheckOutByCallback(THidDevice*& device, const THidCheckCallback& check);
    bool CheckThisOut(THidDevice*& device, int index, bool accept);
    void CheckIn(THidDevice*& device);
    int CountByID(int vendorId, int productId);
    int CountByClass(const std::u16string& className);
    int CountByProductName(const std::u16string& name);
    int CountByVendorName(const std::u16string& name);
    int CountByCallback(const THidCheckCallback& check);
    // The HID library's version text; empty (this system's library has no version block).
    std::string HidVersion() const { return {}; }

    // ---- properties ----
    const HidGuid& GetHidGuid() const { return FHidGuid; }
    int NumCheckedInDevices() const { return FNumCheckedInDevices; }
    int NumCheckedOutDevices() const { return FNumCheckedOutDevices; }
    int NumUnpluggedDevices() const { return FNumUnpluggedDevices; }
    int DevThreadSleepTime() const { return FDevThreadSleepTime; }
    void SetDevThreadSleepTime(int ms);
    std::string Version() const { return FVersion; }
    void SetVersion(const std::string& v) { FDummy = v; }
    bool Bound() const { return bound_; }
    // The listed devices, in list order (tests and the owner's inspection).
    const std::vector<THidDevice*>& Devices() const { return FList; }

    // ---- events ----
    THidPlugEvent OnArrival;
    THidPlugEvent OnRemoval;
    THidEnumerateEvent OnEnumerate;
    const TNotifyEvent& OnDeviceChange() const { return FDeviceChangeEvent; }
    void SetOnDeviceChange(TNotifyEvent handler, bool loading = false);
    const THidDataEvent& OnDeviceData() const { return FDevDataEvent; }
    void SetOnDeviceData(THidDataEvent handler);
    const THidDataErrorEvent& OnDeviceDataError() const { return FDevDataErrorEvent; }
    void SetOnDeviceDataError(THidDataErrorEvent handler);
    const THidPlugEvent& OnDeviceUnplug() const { return FDevUnplugEvent; }
    void SetOnDeviceUnplug(THidPlugEvent handler);

private:
    friend class THidDevice;

    void BeginBusy();
    void EndBusy();
    void DoUnplug(THidDevice& device);
    void DoArrival(THidDevice& device);
    void DoRemoval(THidDevice& device);
    void Recount();
    bool InList(const THidDevice* device) const;
    void RemoveFromList(THidDevice* device);
    // A device destroyed while listed: a fresh object takes its place when it is plugged in.
    void ReplaceDestroyed(THidDevice* device);

    HidGuid FHidGuid = kPublishedHidGuid;
    TNotifyEvent FDeviceChangeEvent;
    THidDataEvent FDevDataEvent;
    THidDataErrorEvent FDevDataErrorEvent;
    THidPlugEvent FDevUnplugEvent;
    int FDevThreadSleepTime = 100;
    std::string FVersion = "1.0.34";
    std::string FDummy;
    std::vector<THidDevice*> FList;
    int FNumCheckedInDevices = 0, FNumCheckedOutDevices = 0, FNumUnpluggedDevices = 0;
    bool FInDeviceChange = false;
    std::intptr_t FLParam = 0;
    bool bound_ = false;
    bool setupApiLoaded_ = false;
    bool destroying_ = false;
    int busy_ = 0;                              // list walks in progress
    std::vector<THidDevice*> pendingRelease_;   // unplugged devices checked in during a walk
    std::uint64_t notification_ = 0;
    // Stands in for the hidden utility window: device-change notifications are posted to the
    // GUI thread through it, and it is closed when the controller goes.
    platform::DispatchChannel FHWnd;
};

// "HID Error: ..." for a HidP error status, empty for any other status.
std::string HidErrorString(std::uint32_t status);
// Throws EHidClientError with HidErrorString(status) when that text is not empty.
void HidError(std::uint32_t status);
// HidError unless the status is HIDP_STATUS_SUCCESS.
void HidCheck(std::uint32_t status);

}  // namespace kova::links::hid
