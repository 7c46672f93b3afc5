#pragma once
// The parsed form of a HID report descriptor ("preparsed data"): what the controller needs of a
// device's reports. Report lengths count the report ID byte, whether or not the device numbers
// its reports, so that every report the controller handles has the report ID first.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "links/hid/HidTypes.h"

namespace kova::links::hid {

struct HidPreparsedData {
    HIDP_CAPS Caps;
    // The device numbers its reports (the descriptor has Report ID items); otherwise the
    // system's reads and writes carry no report ID byte and the binding adds or drops a 0.
    bool NumberedReports = false;
    std::vector<HIDP_LINK_COLLECTION_NODE> LinkCollection;
    // Data bits per report ID, by report type (HidP_Input, HidP_Output, HidP_Feature).
    std::map<std::uint8_t, std::uint32_t> ReportBits[3];

    // Length in bytes of the report with that ID and type (report ID byte included); 0 if the
    // device has no such report.
    std::uint16_t ReportLength(std::uint32_t reportType, std::uint8_t reportId) const;
};

// Parses a report descriptor. Malformed or truncated items end the parse; what was read until
// then stands.
HidPreparsedData ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace kova::links::hid
