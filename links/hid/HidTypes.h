#pragma once
// Records, constants and exceptions shared by the HID binding, the device controller and the
// device operations. The records keep the layout the controller's callers know from the HID
// class interface (attributes, capabilities, link-collection nodes); handles are the binding's
// own (a file descriptor for hidraw, an id for the test backend).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kova::links::hid {

// A handle of the binding's file entries; -1 when closed.
using HidHandle = std::intptr_t;
inline constexpr HidHandle kInvalidHandle = -1;

// A device-information set of the SetupAPI entries; 0 is invalid.
using DevInfoSet = std::uintptr_t;

struct HidGuid {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    friend bool operator==(const HidGuid&, const HidGuid&) = default;
};

// The published HID interface class GUID {4D1E55B2-F16F-11CF-88CB-001111000030}.
inline constexpr HidGuid kPublishedHidGuid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

struct HIDD_ATTRIBUTES {
    std::uint32_t Size = 12;
    std::uint16_t VendorID = 0;
    std::uint16_t ProductID = 0;
    std::uint16_t VersionNumber = 0;
};

struct HIDD_CONFIGURATION {
    std::uint32_t cookie = 0;
    std::uint32_t size = 0;
    std::uint32_t RingBufferSize = 0;
};

// Report lengths count the report ID byte (0 for a device without numbered reports).
struct HIDP_CAPS {
    std::uint16_t Usage = 0;
    std::uint16_t UsagePage = 0;
    std::uint16_t InputReportByteLength = 0;
    std::uint16_t OutputReportByteLength = 0;
    std::uint16_t FeatureReportByteLength = 0;
    std::uint16_t Reserved[17] = {};
    std::uint16_t NumberLinkCollectionNodes = 0;
    std::uint16_t NumberInputButtonCaps = 0;
    std::uint16_t NumberInputValueCaps = 0;
    std::uint16_t NumberInputDataIndices = 0;
    std::uint16_t NumberOutputButtonCaps = 0;
    std::uint16_t NumberOutputValueCaps = 0;
    std::uint16_t NumberOutputDataIndices = 0;
    std::uint16_t NumberFeatureButtonCaps = 0;
    std::uint16_t NumberFeatureValueCaps = 0;
    std::uint16_t NumberFeatureDataIndices = 0;
};
static_assert(sizeof(HIDP_CAPS) == 64);

struct HIDP_LINK_COLLECTION_NODE {
    std::uint16_t LinkUsage = 0;
    std::uint16_t LinkUsagePage = 0;
    std::uint16_t Parent = 0;
    std::uint16_t NumberOfChildren = 0;
    std::uint16_t NextSibling = 0;
    std::uint16_t FirstChild = 0;
    std::uint8_t CollectionType = 0;
    bool IsAlias = false;
    std::uint32_t UserContext = 0;
};

// Report types of the HidP entries.
inline constexpr std::uint32_t HidP_Input = 0;
inline constexpr std::uint32_t HidP_Output = 1;
inline constexpr std::uint32_t HidP_Feature = 2;

// HidP status values.
inline constexpr std::uint32_t HIDP_STATUS_SUCCESS = 0x00110000;
inline constexpr std::uint32_t HIDP_STATUS_NULL = 0x80110001;
inline constexpr std::uint32_t HIDP_STATUS_INVALID_PREPARSED_DATA = 0xC0110001;
inline constexpr std::uint32_t HIDP_STATUS_INVALID_REPORT_TYPE = 0xC0110002;
inline constexpr std::uint32_t HIDP_STATUS_INVALID_REPORT_LENGTH = 0xC0110003;
inline constexpr std::uint32_t HIDP_STATUS_BUFFER_TOO_SMALL = 0xC0110007;
inline constexpr std::uint32_t HIDP_STATUS_REPORT_DOES_NOT_EXIST = 0xC0110010;
inline constexpr std::uint32_t HIDP_STATUS_NOT_IMPLEMENTED = 0xC0110020;

// System error codes the binding reports.
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 0x7A;
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;

// Device-change broadcast.
inline constexpr unsigned WM_DEVICECHANGE = 0x0219;
inline constexpr unsigned DBT_DEVNODES_CHANGED = 0x0007;

// SetupAPI flags and plug-and-play property codes.
inline constexpr std::uint32_t DIGCF_PRESENT = 0x02;
inline constexpr std::uint32_t DIGCF_DEVICEINTERFACE = 0x10;
inline constexpr std::uint32_t SPDRP_DEVICEDESC = 0;
inline constexpr std::uint32_t SPDRP_HARDWAREID = 1;
inline constexpr std::uint32_t SPDRP_COMPATIBLEIDS = 2;
inline constexpr std::uint32_t SPDRP_SERVICE = 4;
inline constexpr std::uint32_t SPDRP_CLASS = 7;
inline constexpr std::uint32_t SPDRP_CLASSGUID = 8;
inline constexpr std::uint32_t SPDRP_DRIVER = 9;
inline constexpr std::uint32_t SPDRP_CONFIGFLAGS = 10;
inline constexpr std::uint32_t SPDRP_MFG = 11;
inline constexpr std::uint32_t SPDRP_FRIENDLYNAME = 12;
inline constexpr std::uint32_t SPDRP_LOCATION_INFORMATION = 13;
inline constexpr std::uint32_t SPDRP_PHYSICAL_DEVICE_OBJECT_NAME = 14;
inline constexpr std::uint32_t SPDRP_CAPABILITIES = 15;
inline constexpr std::uint32_t SPDRP_UI_NUMBER = 16;
inline constexpr std::uint32_t SPDRP_UPPERFILTERS = 17;
inline constexpr std::uint32_t SPDRP_LOWERFILTERS = 18;
inline constexpr std::uint32_t SPDRP_BUSTYPEGUID = 19;
inline constexpr std::uint32_t SPDRP_LEGACYBUSTYPE = 20;
inline constexpr std::uint32_t SPDRP_BUSNUMBER = 21;
inline constexpr std::uint32_t SPDRP_ENUMERATOR_NAME = 22;
inline constexpr std::uint32_t SPDRP_SECURITY_SDS = 24;
inline constexpr std::uint32_t SPDRP_DEVTYPE = 25;
inline constexpr std::uint32_t SPDRP_EXCLUSIVE = 26;
inline constexpr std::uint32_t SPDRP_CHARACTERISTICS = 27;
inline constexpr std::uint32_t SPDRP_ADDRESS = 28;
inline constexpr std::uint32_t SPDRP_UI_NUMBER_DESC_FORMAT = 30;

// One interface of a device-information set, and the device it belongs to.
struct DeviceInterfaceData {
    std::uint32_t Index = 0;
};
struct DevInfoData {
    std::uint32_t DevInst = 0;  // stable while the device stays plugged in; new after a re-plug
};

// Access rights of the binding's CreateFile entry.
inline constexpr std::uint32_t kAccessNone = 0;
inline constexpr std::uint32_t kAccessRead = 1;
inline constexpr std::uint32_t kAccessWrite = 2;

// The device controller's error: a device object that cannot be opened or identified.
class EControllerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A HidP status turned into an exception by HidError / HidCheck.
class EHidClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kova::links::hid
