/*
 * Fills the two process-wide bindings, Hid and SetupApi, by looking each entry point up by name in
 * its loaded library, and releases them again with counted load and unload pairs. The HID count
 * lives in a file-scope counter, the SetupAPI count in the binding's own LoadCount field. The last
 * unload unloads the module and resets the binding to its defaults, so every pointer is null
 * again. Every required name feeds one ok flag, and one missing name fails the whole load.
 * Optional names are simply left null when absent. The name lists return the same names as text
 * for callers.
 */
#include "links/hid/HidBinding.h"

namespace kova::links::hid {

// Both start with module 0 and every pointer null; only a successful load fills them.
HidBinding Hid;
SetupApiBinding SetupApi;

namespace {

// Kept outside HidBinding, so resetting Hid on the last unload does not touch it. It is 0 while
// nothing is loaded.
int hidLoadCount = 0;

// Looks one name up into a pointer, accumulating the overall success.
template <class Sig>
void Bind(Fn<Sig>& ptr, const char* name, bool& ok) {
    ptr = GetModuleSymbolEx<Sig>(Hid.Module, name, ok);
}
// Leaves ok alone, so a missing optional entry never fails the load; its pointer stays null and
// callers must test it.
template <class Sig>
void BindOptional(Fn<Sig>& ptr, const char* name) {
    ptr = GetModuleSymbol<Sig>(Hid.Module, name);
}
// Same as Bind, but it looks the name up in the SetupAPI module instead of the HID one.
template <class Sig>
void BindSetup(Fn<Sig>& ptr, const char* name, bool& ok) {
    ptr = GetModuleSymbolEx<Sig>(SetupApi.Module, name, ok);
}

}  // namespace

// Built once on first call and returned by reference for the life of the process. The button
// aliases bound in LoadHid reuse usage names, so they have no names of their own here.
const std::vector<std::string>& RequiredHidNames() {
    static const std::vector<std::string> names = {
        "HidD_Hello", "HidD_GetHidGuid", "HidD_GetPreparsedData", "HidD_FreePreparsedData",
        "HidD_GetConfiguration", "HidD_SetConfiguration", "HidD_FlushQueue", "HidD_GetFeature",
        "HidD_SetFeature", "HidD_GetNumInputBuffers", "HidD_SetNumInputBuffers", "HidD_GetAttributes",
        "HidD_GetManufacturerString", "HidD_GetProductString", "HidD_GetSerialNumberString",
        "HidD_GetPhysicalDescriptor", "HidD_GetIndexedString", "HidP_GetCaps", "HidP_GetLinkCollectionNodes",
        "HidP_MaxDataListLength", "HidP_MaxUsageListLength", "HidP_GetSpecificButtonCaps",
        "HidP_GetSpecificValueCaps", "HidP_GetData", "HidP_SetData", "HidP_GetUsages", "HidP_GetUsagesEx",
        "HidP_SetUsages", "HidP_UnsetUsages", "HidP_GetUsageValue", "HidP_GetScaledUsageValue",
        "HidP_GetUsageValueArray", "HidP_SetUsageValue", "HidP_SetScaledUsageValue", "HidP_SetUsageValueArray",
        "CreateFile", "ReadFile", "WriteFile",
        "CloseHandle", "CancelIo", "RegisterDeviceNotification", "UnregisterDeviceNotification"};
    return names;
}

const std::vector<std::string>& OptionalHidNames() {
    static const std::vector<std::string> names = {"HidD_GetInputReport", "HidD_SetOutputReport",
                                                   "HidP_GetExtendedAttributes", "HidP_InitializeReportForID"};
    return names;
}

const std::vector<std::string>& RequiredSetupApiNames() {
    static const std::vector<std::string> names = {"SetupDiGetClassDevs", "SetupDiEnumDeviceInterfaces",
                                                   "SetupDiGetDeviceInterfaceDetailA", "SetupDiDestroyDeviceInfoList",
                                                   "SetupDiGetDeviceRegistryProperty"};
    return names;
}

// A nonzero module is the only "loaded" test; IsHidLoaded uses the same check.
bool LoadHid() {
    if (Hid.Module != 0) {
        // Already bound by an earlier load: count it, look nothing up again.
        ++hidLoadCount;
        return true;
    }
    // When the library cannot be loaded, nothing is bound and the count stays as it was.
    if (!LoadModule(Hid.Module, kHidLibraryName)) return false;
    bool ok = true;
    Bind(Hid.HidD_Hello, "HidD_Hello", ok);
    Bind(Hid.HidD_GetHidGuid, "HidD_GetHidGuid", ok);
    Bind(Hid.HidD_GetPreparsedData, "HidD_GetPreparsedData", ok);
    Bind(Hid.HidD_FreePreparsedData, "HidD_FreePreparsedData", ok);
    Bind(Hid.HidD_GetConfiguration, "HidD_GetConfiguration", ok);
    Bind(Hid.HidD_SetConfiguration, "HidD_SetConfiguration", ok);
    Bind(Hid.HidD_FlushQueue, "HidD_FlushQueue", ok);
    Bind(Hid.HidD_GetFeature, "HidD_GetFeature", ok);
    Bind(Hid.HidD_SetFeature, "HidD_SetFeature", ok);
    Bind(Hid.HidD_GetNumInputBuffers, "HidD_GetNumInputBuffers", ok);
    Bind(Hid.HidD_SetNumInputBuffers, "HidD_SetNumInputBuffers", ok);
    Bind(Hid.HidD_GetAttributes, "HidD_GetAttributes", ok);
    Bind(Hid.HidD_GetManufacturerString, "HidD_GetManufacturerString", ok);
    Bind(Hid.HidD_GetProductString, "HidD_GetProductString", ok);
    Bind(Hid.HidD_GetSerialNumberString, "HidD_GetSerialNumberString", ok);
    Bind(Hid.HidD_GetPhysicalDescriptor, "HidD_GetPhysicalDescriptor", ok);
    Bind(Hid.HidD_GetIndexedString, "HidD_GetIndexedString", ok);
    BindOptional(Hid.HidD_GetInputReport, "HidD_GetInputReport");
    BindOptional(Hid.HidD_SetOutputReport, "HidD_SetOutputReport");
    Bind(Hid.HidP_GetCaps, "HidP_GetCaps", ok);
    Bind(Hid.HidP_GetLinkCollectionNodes, "HidP_GetLinkCollectionNodes", ok);
    Bind(Hid.HidP_MaxDataListLength, "HidP_MaxDataListLength", ok);
    Bind(Hid.HidP_MaxUsageListLength, "HidP_MaxUsageListLength", ok);
    // Looked up under the usage name, not a button name of its own.
    Bind(Hid.HidP_MaxButtonListLength, "HidP_MaxUsageListLength", ok);
    Bind(Hid.HidP_GetSpecificButtonCaps, "HidP_GetSpecificButtonCaps", ok);
    Bind(Hid.HidP_GetSpecificValueCaps, "HidP_GetSpecificValueCaps", ok);
    Bind(Hid.HidP_GetData, "HidP_GetData", ok);
    Bind(Hid.HidP_SetData, "HidP_SetData", ok);
    Bind(Hid.HidP_GetUsages, "HidP_GetUsages", ok);
    Bind(Hid.HidP_GetUsagesEx, "HidP_GetUsagesEx", ok);
    Bind(Hid.HidP_SetUsages, "HidP_SetUsages", ok);
    Bind(Hid.HidP_UnsetUsages, "HidP_UnsetUsages", ok);
    Bind(Hid.HidP_GetUsageValue, "HidP_GetUsageValue", ok);
    Bind(Hid.HidP_GetScaledUsageValue, "HidP_GetScaledUsageValue", ok);
    Bind(Hid.HidP_GetUsageValueArray, "HidP_GetUsageValueArray", ok);
    Bind(Hid.HidP_SetUsageValue, "HidP_SetUsageValue", ok);
    Bind(Hid.HidP_SetScaledUsageValue, "HidP_SetScaledUsageValue", ok);
    Bind(Hid.HidP_SetUsageValueArray, "HidP_SetUsageValueArray", ok);
    // The four button pointers are bound under the usage names, just as HidP_MaxButtonListLength
    // is.
    Bind(Hid.HidP_GetButtons, "HidP_GetUsages", ok);
    Bind(Hid.HidP_GetButtonsEx, "HidP_GetUsagesEx", ok);
    Bind(Hid.HidP_SetButtons, "HidP_SetUsages", ok);
    Bind(Hid.HidP_UnsetButtons, "HidP_UnsetUsages", ok);
    BindOptional(Hid.HidP_GetExtendedAttributes, "HidP_GetExtendedAttributes");
    BindOptional(Hid.HidP_InitializeReportForID, "HidP_InitializeReportForID");
    Bind(Hid.CreateFile, "CreateFile", ok);
    Bind(Hid.ReadFile, "ReadFile", ok);
    Bind(Hid.WriteFile, "WriteFile", ok);
    Bind(Hid.CloseHandle, "CloseHandle", ok);
    Bind(Hid.CancelIo, "CancelIo", ok);
    Bind(Hid.RegisterDeviceNotification, "RegisterDeviceNotification", ok);
    Bind(Hid.UnregisterDeviceNotification, "UnregisterDeviceNotification", ok);
    // Setting the count to 1 lets UnloadHid's decrement reach 0. It then unloads the module and
    // clears every pointer, including those that were found, so a failed load leaves the binding
    // fully null.
    if (!ok) {
        hidLoadCount = 1;
        UnloadHid();
        return false;
    }
    // The first successful load counts as one, so a single UnloadHid releases it.
    hidLoadCount = 1;
    return true;
}

// Each call drops one load. If the count is already 0, the second test also fails, so the module
// is unloaded and the binding reset anyway.
void UnloadHid() {
    if (hidLoadCount > 0) --hidLoadCount;
    if (hidLoadCount > 0) return;
    UnloadModule(Hid.Module);
    // Back to defaults: module 0 and every pointer null, so IsHidLoaded reports false and the
    // wrappers below return HIDP_STATUS_NOT_IMPLEMENTED.
    Hid = HidBinding{};
}

bool IsHidLoaded() { return Hid.Module != 0; }

std::uint32_t HidP_GetButtonCaps_(std::uint32_t reportType, HIDP_BUTTON_CAPS* caps, std::uint16_t& count,
                                  const HidPreparsedData* pp) {
    // Returns a status instead of calling through a null pointer when the binding is not loaded or
    // has been reset.
    if (!Hid.HidP_GetSpecificButtonCaps) return HIDP_STATUS_NOT_IMPLEMENTED;
    return (*Hid.HidP_GetSpecificButtonCaps)(reportType, 0, 0, 0, caps, count, pp);
}

std::uint32_t HidP_GetValueCaps_(std::uint32_t reportType, HIDP_VALUE_CAPS* caps, std::uint16_t& count,
                                 const HidPreparsedData* pp) {
    if (!Hid.HidP_GetSpecificValueCaps) return HIDP_STATUS_NOT_IMPLEMENTED;
    return (*Hid.HidP_GetSpecificValueCaps)(reportType, 0, 0, 0, caps, count, pp);
}

bool LoadSetupApi() {
    // The count goes up before anything else, so only the call that takes it to 1 loads the
    // library. Later calls return true at once.
    ++SetupApi.LoadCount;
    if (SetupApi.LoadCount > 1) return true;
    if (!LoadModule(SetupApi.Module, kSetupApiLibraryName)) {
        // A failed load does not count: the next call tries again instead of reporting success.
        SetupApi.LoadCount = 0;
        return false;
    }
    bool ok = true;
    BindSetup(SetupApi.SetupDiGetClassDevs, "SetupDiGetClassDevs", ok);
    BindSetup(SetupApi.SetupDiEnumDeviceInterfaces, "SetupDiEnumDeviceInterfaces", ok);
    BindSetup(SetupApi.SetupDiGetDeviceInterfaceDetailA, "SetupDiGetDeviceInterfaceDetailA", ok);
    BindSetup(SetupApi.SetupDiDestroyDeviceInfoList, "SetupDiDestroyDeviceInfoList", ok);
    BindSetup(SetupApi.SetupDiGetDeviceRegistryProperty, "SetupDiGetDeviceRegistryProperty", ok);
    // UnloadSetupApi takes the count from 1 to 0, unloads the module and resets the binding, so
    // the next LoadSetupApi starts from scratch.
    if (!ok) {
        UnloadSetupApi();
        return false;
    }
    return true;
}

void UnloadSetupApi() {
    // When the count reaches 0, the reset also sets LoadCount back to 0 with the rest of the
    // binding.
    --SetupApi.LoadCount;
    if (SetupApi.LoadCount > 0) return;
    UnloadModule(SetupApi.Module);
    SetupApi = SetupApiBinding{};
}

bool IsSetupApiLoaded() { return SetupApi.Module != 0; }

ModuleHandle GetSetupApiModuleHandle() { return SetupApi.Module; }

}  // namespace kova::links::hid
