#pragma once
// The parsed form of a HID report descriptor ("preparsed data") and the report parsing functions
// of the HID library (the HidP_ entries) that work on it.
//
// Report lengths count the report ID byte, whether or not the device numbers its reports, so
// every report handled here has its report ID first; bit positions of fields count from the
// start of that byte (the first data bit is bit 8).
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "links/hid/HidTypes.h"

namespace kova::links::hid {

class HidModule;

// One main item of the descriptor (a run of report fields with one usage or usage range).
struct HidField {
    std::uint32_t ReportType = HidP_Input;
    std::uint8_t ReportID = 0;
    std::uint16_t UsagePage = 0;
    bool IsRange = false;
    std::uint16_t UsageMin = 0, UsageMax = 0;  // equal when not a range
    std::vector<std::uint16_t> ArrayUsages;    // an array field's usage list (not a range)
    std::uint32_t BitPosition = 0;
    std::uint16_t BitSize = 0;
    std::uint16_t ReportCount = 0;
    std::int32_t LogicalMin = 0, LogicalMax = 0, PhysicalMin = 0, PhysicalMax = 0;
    std::uint32_t Units = 0, UnitsExp = 0;
    std::uint16_t BitField = 0;  // the main item's data bits
    std::uint16_t LinkCollection = 0;
    std::uint16_t DataIndexMin = 0, DataIndexMax = 0;

    bool IsConstant() const { return BitField & 0x01; }
    bool IsArray() const { return !(BitField & 0x02); }
    bool IsAbsolute() const { return !(BitField & 0x04); }
    bool HasNull() const { return BitField & 0x40; }
    // One-bit variable fields and array fields are buttons; the others are values.
    bool IsButton() const { return IsArray() || BitSize == 1; }
    std::size_t UsageCount() const { return IsArray() && !ArrayUsages.empty() ? ArrayUsages.size() : UsageMax - UsageMin + 1u; }
};

struct HidPreparsedData {
    HIDP_CAPS Caps;
    // The device numbers its reports (the descriptor has Report ID items); otherwise the
    // system's reads and writes carry no report ID byte and the binding adds or drops a 0.
    bool NumberedReports = false;
    std::vector<HIDP_LINK_COLLECTION_NODE> LinkCollection;
    // Data bits per report ID, by report type (HidP_Input, HidP_Output, HidP_Feature).
    std::map<std::uint8_t, std::uint32_t> ReportBits[3];
    // The data fields (constant padding left out).
    std::vector<HidField> Fields;

    // Length in bytes of the report with that ID and type (report ID byte included); 0 if the
    // device has no such report. The parser keeps every report within kMaxReportLength.
    std::uint32_t ReportLength(std::uint32_t reportType, std::uint8_t reportId) const;
    // The longest report the capability record can announce (its lengths are 16-bit).
    static constexpr std::uint32_t kMaxReportLength = 0xFFFF;
};

// Parses a report descriptor. Malformed or truncated items end the parse; what was read until
// then stands. A main item that would make its report longer than kMaxReportLength bytes, or
// that declares more than 65535 elements, counts as malformed.
HidPreparsedData ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// ---- Records of the report parsing entries ----

// What a button's and a value's record share: where the control sits (page, report, link
// collection) and its usage and data index ranges; for a single usage both ends are equal.
struct HidpCapsCommon {
    std::uint16_t UsagePage = 0;
    std::uint8_t ReportID = 0;
    bool IsAlias = false;
    std::uint16_t BitField = 0;
    std::uint16_t LinkCollection = 0;
    std::uint16_t LinkUsage = 0;
    std::uint16_t LinkUsagePage = 0;
    bool IsRange = false;
    bool IsStringRange = false;
    bool IsDesignatorRange = false;
    bool IsAbsolute = false;
    std::uint16_t UsageMin = 0, UsageMax = 0;
    std::uint16_t DataIndexMin = 0, DataIndexMax = 0;
};

struct HIDP_BUTTON_CAPS : HidpCapsCommon {};

struct HIDP_VALUE_CAPS : HidpCapsCommon {
    bool HasNull = false;
    std::uint16_t BitSize = 0;
    std::uint16_t ReportCount = 0;
    std::uint32_t UnitsExp = 0, Units = 0;
    std::int32_t LogicalMin = 0, LogicalMax = 0, PhysicalMin = 0, PhysicalMax = 0;
};

struct HIDP_DATA {
    std::uint16_t DataIndex = 0;
    std::uint16_t Reserved = 0;
    std::uint32_t RawValue = 0;  // a button's entry has 1 ("on")
};

struct USAGE_AND_PAGE {
    std::uint16_t Usage = 0;
    std::uint16_t UsagePage = 0;
};

inline constexpr std::uint32_t HIDP_STATUS_USAGE_NOT_FOUND = 0xC0110004;
inline constexpr std::uint32_t HIDP_STATUS_VALUE_OUT_OF_RANGE = 0xC0110005;
inline constexpr std::uint32_t HIDP_STATUS_BAD_LOG_PHY_VALUES = 0xC0110006;
inline constexpr std::uint32_t HIDP_STATUS_INCOMPATIBLE_REPORT_ID = 0xC011000A;
inline constexpr std::uint32_t HIDP_STATUS_NOT_VALUE_ARRAY = 0xC011000B;
inline constexpr std::uint32_t HIDP_STATUS_IS_VALUE_ARRAY = 0xC011000C;
inline constexpr std::uint32_t HIDP_STATUS_DATA_INDEX_NOT_FOUND = 0xC011000D;
inline constexpr std::uint32_t HIDP_STATUS_BUTTON_NOT_PRESSED = 0xC011000F;
inline constexpr std::uint32_t HIDP_STATUS_NULL_VALUE = 0x00110001;  // success: the value is its null

// Adds the report parsing entries (HidP_GetCaps, the capability, usage, value and data
// functions, the list lengths, HidP_InitializeReportForID) to a library module.
void AddReportParsingEntries(HidModule& module);

}  // namespace kova::links::hid
