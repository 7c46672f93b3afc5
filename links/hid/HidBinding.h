#pragma once
// The run-time binding of the HID library ("HID.dll") and of the SetupAPI ("SetupApi.dll").
//
// Every entry point the device controller calls is looked up by name into a pointer of its own
// when the controller is created; one missing name makes the whole binding fail, and then the
// controller works without devices (USB HID is unavailable, everything else works).
//
// The entry points are those of the HID class interface (HidD_, HidP_), the SetupDi functions
// the controller enumerates with, and, because this system's HID library is also where device
// files are opened, read and written, the file entries CreateFile / ReadFile / WriteFile /
// CloseHandle / CancelIo, plus the device-change notification (RegisterDeviceNotification /
// UnregisterDeviceNotification) that stands in for the broadcast to a utility window.
//
// Signatures (the entries a module must register, by name, with exactly these types):
//   ReadFile(handle, buffer, length, timeout ms) -> bytes read (report ID byte first), 0 when
//     nothing came within the time-out, or minus a system error code.
//   WriteFile(handle, report, length) -> bytes written or minus a system error code.
//   HidD_GetPhysicalDescriptor(handle, buffer, bytes, error) -> success; error tells an
//     insufficient buffer (ERROR_INSUFFICIENT_BUFFER) from other failures.
//   SetupDiGetDeviceRegistryProperty(set, device, property, buffer, bytes, required) -> success;
//     texts are UTF-16 with terminators, numbers 32-bit little-endian.
//   RegisterDeviceNotification(callback) -> a token (0 on failure); the callback may run on any
//     thread whenever the set of HID interfaces may have changed.
//
// Threads: LoadHid/UnloadHid/LoadSetupApi/UnloadSetupApi on the GUI thread; while a controller
// holds the binding its pointers stay valid and may be called from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "links/hid/HidTypes.h"
#include "links/hid/ModuleLoader.h"
#include "links/hid/ReportDescriptor.h"

namespace kova::links::hid {

namespace sig {
using HidD_Hello = std::uint32_t(char*, std::uint32_t);
using HidD_GetHidGuid = void(HidGuid&);
using HidD_GetPreparsedData = bool(HidHandle, HidPreparsedData*&);
using HidD_FreePreparsedData = bool(HidPreparsedData*);
using HidD_Configuration = bool(HidHandle, HIDD_CONFIGURATION&, std::uint32_t);
using HidD_FlushQueue = bool(HidHandle);
using HidD_Report = bool(HidHandle, std::uint8_t*, std::uint32_t);
using HidD_GetNumInputBuffers = bool(HidHandle, std::uint32_t&);
using HidD_SetNumInputBuffers = bool(HidHandle, std::uint32_t);
using HidD_GetAttributes = bool(HidHandle, HIDD_ATTRIBUTES&);
using HidD_String = bool(HidHandle, char16_t*, std::uint32_t);
using HidD_GetPhysicalDescriptor = bool(HidHandle, std::uint8_t*, std::uint32_t, std::uint32_t&);
using HidD_GetIndexedString = bool(HidHandle, std::uint32_t, char16_t*, std::uint32_t);
using HidP_GetCaps = std::uint32_t(const HidPreparsedData*, HIDP_CAPS&);
using HidP_GetLinkCollectionNodes = std::uint32_t(HIDP_LINK_COLLECTION_NODE*, std::uint32_t&, const HidPreparsedData*);
using HidP_MaxDataListLength = std::uint32_t(std::uint32_t, const HidPreparsedData*);
using HidP_MaxUsageListLength = std::uint32_t(std::uint32_t, std::uint16_t, const HidPreparsedData*);
using HidP_InitializeReportForID = std::uint32_t(std::uint32_t, std::uint8_t, const HidPreparsedData*, std::uint8_t*,
                                                 std::uint32_t);
using HidP_GetExtendedAttributes = std::uint32_t(std::uint32_t, std::uint16_t, const HidPreparsedData*, std::uint8_t*,
                                                 std::uint32_t&);
using HidP_GetSpecificButtonCaps = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                                 HIDP_BUTTON_CAPS*, std::uint16_t&, const HidPreparsedData*);
using HidP_GetSpecificValueCaps = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                                HIDP_VALUE_CAPS*, std::uint16_t&, const HidPreparsedData*);
using HidP_Data = std::uint32_t(std::uint32_t, HIDP_DATA*, std::uint32_t&, const HidPreparsedData*, std::uint8_t*,
                                std::uint32_t);
using HidP_Usages = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t*, std::uint32_t&,
                                  const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_GetUsagesEx = std::uint32_t(std::uint32_t, std::uint16_t, USAGE_AND_PAGE*, std::uint32_t&,
                                       const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_GetUsageValue = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t&,
                                         const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_SetUsageValue = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t,
                                         const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_GetScaledUsageValue = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::int32_t&,
                                               const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_SetScaledUsageValue = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::int32_t,
                                               const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using HidP_UsageValueArray = std::uint32_t(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint8_t*,
                                           std::uint16_t, const HidPreparsedData*, std::uint8_t*, std::uint32_t);
using CreateFile = HidHandle(const std::string&, std::uint32_t);
using ReadFile = int(HidHandle, std::uint8_t*, std::uint32_t, int);
using WriteFile = int(HidHandle, const std::uint8_t*, std::uint32_t);
using CloseHandle = void(HidHandle);
using CancelIo = bool(HidHandle);
using RegisterDeviceNotification = std::uint64_t(std::function<void()>);
using UnregisterDeviceNotification = void(std::uint64_t);

using SetupDiGetClassDevs = DevInfoSet(const HidGuid&, std::uint32_t);
using SetupDiEnumDeviceInterfaces = bool(DevInfoSet, const HidGuid&, std::uint32_t, DeviceInterfaceData&);
using SetupDiGetDeviceInterfaceDetailA = bool(DevInfoSet, const DeviceInterfaceData&, std::string&, DevInfoData&);
using SetupDiDestroyDeviceInfoList = bool(DevInfoSet);
using SetupDiGetDeviceRegistryProperty = bool(DevInfoSet, const DevInfoData&, std::uint32_t, std::uint8_t*,
                                              std::uint32_t, std::uint32_t&);
}  // namespace sig

template <class Sig>
using Fn = const std::function<Sig>*;

// The HID binding: one module handle and one pointer per bound name (null when not bound).
struct HidBinding {
    ModuleHandle Module = 0;
    Fn<sig::HidD_Hello> HidD_Hello = nullptr;
    Fn<sig::HidD_GetHidGuid> HidD_GetHidGuid = nullptr;
    Fn<sig::HidD_GetPreparsedData> HidD_GetPreparsedData = nullptr;
    Fn<sig::HidD_FreePreparsedData> HidD_FreePreparsedData = nullptr;
    Fn<sig::HidD_Configuration> HidD_GetConfiguration = nullptr;
    Fn<sig::HidD_Configuration> HidD_SetConfiguration = nullptr;
    Fn<sig::HidD_FlushQueue> HidD_FlushQueue = nullptr;
    Fn<sig::HidD_Report> HidD_GetFeature = nullptr;
    Fn<sig::HidD_Report> HidD_SetFeature = nullptr;
    Fn<sig::HidD_GetNumInputBuffers> HidD_GetNumInputBuffers = nullptr;
    Fn<sig::HidD_SetNumInputBuffers> HidD_SetNumInputBuffers = nullptr;
    Fn<sig::HidD_GetAttributes> HidD_GetAttributes = nullptr;
    Fn<sig::HidD_String> HidD_GetManufacturerString = nullptr;
    Fn<sig::HidD_String> HidD_GetProductString = nullptr;
    Fn<sig::HidD_String> HidD_GetSerialNumberString = nullptr;
    Fn<sig::HidD_GetPhysicalDescriptor> HidD_GetPhysicalDescriptor = nullptr;
    Fn<sig::HidD_GetIndexedString> HidD_GetIndexedString = nullptr;
    // Bound only when the library offers them (optional entries).
    Fn<sig::HidD_Report> HidD_GetInputReport = nullptr;
    Fn<sig::HidD_Report> HidD_SetOutputReport = nullptr;
    Fn<sig::HidP_GetCaps> HidP_GetCaps = nullptr;
    Fn<sig::HidP_GetLinkCollectionNodes> HidP_GetLinkCollectionNodes = nullptr;
    Fn<sig::HidP_MaxDataListLength> HidP_MaxDataListLength = nullptr;
    Fn<sig::HidP_MaxUsageListLength> HidP_MaxUsageListLength = nullptr;
    // Bound to the "Usages" entry, as the button functions are the usage functions.
    Fn<sig::HidP_MaxUsageListLength> HidP_MaxButtonListLength = nullptr;
    Fn<sig::HidP_GetSpecificButtonCaps> HidP_GetSpecificButtonCaps = nullptr;
    Fn<sig::HidP_GetSpecificValueCaps> HidP_GetSpecificValueCaps = nullptr;
    Fn<sig::HidP_Data> HidP_GetData = nullptr;
    Fn<sig::HidP_Data> HidP_SetData = nullptr;
    Fn<sig::HidP_Usages> HidP_GetUsages = nullptr;
    Fn<sig::HidP_GetUsagesEx> HidP_GetUsagesEx = nullptr;
    Fn<sig::HidP_Usages> HidP_SetUsages = nullptr;
    Fn<sig::HidP_Usages> HidP_UnsetUsages = nullptr;
    Fn<sig::HidP_GetUsageValue> HidP_GetUsageValue = nullptr;
    Fn<sig::HidP_GetScaledUsageValue> HidP_GetScaledUsageValue = nullptr;
    Fn<sig::HidP_UsageValueArray> HidP_GetUsageValueArray = nullptr;
    Fn<sig::HidP_SetUsageValue> HidP_SetUsageValue = nullptr;
    Fn<sig::HidP_SetScaledUsageValue> HidP_SetScaledUsageValue = nullptr;
    Fn<sig::HidP_UsageValueArray> HidP_SetUsageValueArray = nullptr;
    // The button functions are the usage functions, bound to the "Usages" names.
    Fn<sig::HidP_Usages> HidP_GetButtons = nullptr;
    Fn<sig::HidP_GetUsagesEx> HidP_GetButtonsEx = nullptr;
    Fn<sig::HidP_Usages> HidP_SetButtons = nullptr;
    Fn<sig::HidP_Usages> HidP_UnsetButtons = nullptr;
    Fn<sig::HidP_GetExtendedAttributes> HidP_GetExtendedAttributes = nullptr;  // optional
    Fn<sig::HidP_InitializeReportForID> HidP_InitializeReportForID = nullptr;  // optional
    Fn<sig::CreateFile> CreateFile = nullptr;
    Fn<sig::ReadFile> ReadFile = nullptr;
    Fn<sig::WriteFile> WriteFile = nullptr;
    Fn<sig::CloseHandle> CloseHandle = nullptr;
    Fn<sig::CancelIo> CancelIo = nullptr;
    Fn<sig::RegisterDeviceNotification> RegisterDeviceNotification = nullptr;
    Fn<sig::UnregisterDeviceNotification> UnregisterDeviceNotification = nullptr;
};

struct SetupApiBinding {
    ModuleHandle Module = 0;
    int LoadCount = 0;
    Fn<sig::SetupDiGetClassDevs> SetupDiGetClassDevs = nullptr;
    Fn<sig::SetupDiEnumDeviceInterfaces> SetupDiEnumDeviceInterfaces = nullptr;
    Fn<sig::SetupDiGetDeviceInterfaceDetailA> SetupDiGetDeviceInterfaceDetailA = nullptr;
    Fn<sig::SetupDiDestroyDeviceInfoList> SetupDiDestroyDeviceInfoList = nullptr;
    Fn<sig::SetupDiGetDeviceRegistryProperty> SetupDiGetDeviceRegistryProperty = nullptr;
};

// The process's bindings.
extern HidBinding Hid;
extern SetupApiBinding SetupApi;

// Names of the library modules.
inline constexpr const char* kHidLibraryName = "HID.dll";
inline constexpr const char* kSetupApiLibraryName = "SetupApi.dll";

// Loads "HID.dll" and looks every name up; false (all pointers null) when the library or any
// required name is missing. Counted: each successful LoadHid needs one UnloadHid.
bool LoadHid();
// Releases one load; the last one unloads the library and clears every pointer.
void UnloadHid();
bool IsHidLoaded();
// The specific capability functions asked for every usage page, collection and usage.
std::uint32_t HidP_GetButtonCaps_(std::uint32_t reportType, HIDP_BUTTON_CAPS* caps, std::uint16_t& count,
                                  const HidPreparsedData* pp);
std::uint32_t HidP_GetValueCaps_(std::uint32_t reportType, HIDP_VALUE_CAPS* caps, std::uint16_t& count,
                                 const HidPreparsedData* pp);
// Usage (low 16 bits) and usage page (high 16 bits) both equal.
inline bool HidP_IsSameUsageAndPage_(std::uint32_t a, std::uint32_t b) { return a == b; }

// Counted: the first call loads and looks up, later calls only count.
bool LoadSetupApi();
void UnloadSetupApi();
bool IsSetupApiLoaded();
ModuleHandle GetSetupApiModuleHandle();

// The names the HID binding requires, and those it binds when offered.
const std::vector<std::string>& RequiredHidNames();
const std::vector<std::string>& OptionalHidNames();
const std::vector<std::string>& RequiredSetupApiNames();

}  // namespace kova::links::hid
