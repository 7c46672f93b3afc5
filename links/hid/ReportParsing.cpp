// The report parsing entries of the HID library (HidP_): capabilities, buttons (usages), values,
// value arrays and data lists, read from and written into reports whose layout the parsed
// report descriptor gives.
#include <algorithm>
#include <cstring>

#include "links/hid/HidBinding.h"
#include "links/hid/ModuleLoader.h"
#include "links/hid/ReportDescriptor.h"

namespace kova::links::hid {

namespace {

using Report = std::uint8_t*;

// A report (or a caller's buffer) and its length in bytes. Bits past the end read as 0 and are
// never written, whatever position a field claims.
struct Bits {
    // The report's first byte is its report ID, which the field look-ups compare against
    // HidField::ReportID.
    std::uint8_t* data;
    std::uint32_t length;
};

// Bit n of the report is bit n % 8 of byte n / 8, and the first bit read becomes bit 0 of the
// result. For the bytes {0x01, 0xA5}, position 8 and size 4 give 0x5. At most 32 bits are read.
std::uint32_t GetBits(const Bits& r, std::uint32_t position, std::uint32_t size) {
    std::uint32_t v = 0;
    for (std::uint32_t b = 0; b < size && b < 32; ++b) {
        // The position is widened to 64 bits so that position + b cannot wrap past 2^32.
        const std::uint64_t bit = std::uint64_t(position) + b;
        if (bit / 8 >= r.length) break;
        if (r.data[bit / 8] & (1u << (bit % 8))) v |= 1u << b;
    }
    return v;
}

// Writes the low size bits of value, at most 32, in the same bit order as GetBits, clearing the
// bits that are 0 in value.
void SetBits(const Bits& r, std::uint32_t position, std::uint32_t size, std::uint32_t value) {
    for (std::uint32_t b = 0; b < size && b < 32; ++b) {
        const std::uint64_t bit = std::uint64_t(position) + b;
        if (bit / 8 >= r.length) break;
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit % 8));
        if (value & (1u << b)) r.data[bit / 8] |= mask;
        else r.data[bit / 8] &= static_cast<std::uint8_t>(~mask);
    }
}

// Sizes 0 and 32 or more return the bits unchanged; otherwise the top bit of the field is the
// sign, so 4-bit 0xE gives -2.
std::int32_t SignExtend(std::uint32_t v, std::uint32_t size) {
    if (size >= 32 || size == 0) return static_cast<std::int32_t>(v);
    if (v & (1u << (size - 1))) return static_cast<std::int32_t>(v | ~((1u << size) - 1));
    return static_cast<std::int32_t>(v);
}

// Any type other than Input or Output reads as Feature's length; CheckReport rejects types above
// Feature before calling it.
std::uint16_t ReportLengthOf(const HidPreparsedData& pp, std::uint32_t type) {
    return type == HidP_Input ? pp.Caps.InputReportByteLength
           : type == HidP_Output ? pp.Caps.OutputReportByteLength
                                 : pp.Caps.FeatureReportByteLength;
}

// The checks every report function makes first.
std::uint32_t CheckReport(const HidPreparsedData* pp, std::uint32_t type, const std::uint8_t* report, std::uint32_t length) {
    // The checks run in this order so that ReportLengthOf only ever sees types 0 to 2. The length
    // must equal the longest report of that type, even for a shorter report ID, and a type with no
    // reports (expected 0) fails the length check.
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (type > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
    const std::uint16_t expected = ReportLengthOf(*pp, type);
    if (!report || expected == 0 || length != expected) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    return HIDP_STATUS_SUCCESS;
}

// Link 0 matches every collection, so it cannot select node 0 alone.
bool LinkMatches(const HidField& f, std::uint16_t link) { return link == 0 || f.LinkCollection == link; }

// Element index of a usage in a variable field, or -1.
int ElementOf(const HidField& f, std::uint16_t usage) {
    // For a single usage, only UsageMin itself maps to element 0. For a range, the offset must
    // also fall below ReportCount: with range 1..8 and count 4, usage 6 gives offset 5 and so -1.
    if (usage < f.UsageMin || usage > f.UsageMax) return -1;
    const int e = f.IsRange ? usage - f.UsageMin : 0;
    return e < f.ReportCount ? e : -1;
}

// Usage held by an array slot's value, or 0 for none.
std::uint16_t ArrayUsage(const HidField& f, std::uint32_t raw) {
    // Slot bits are sign-extended only when LogicalMin is negative. A value outside the logical
    // range is an empty slot: with min 1, max 3 and the list {A, B, C}, raw 2 gives B and raw 0
    // gives none.
    const std::int64_t v = f.LogicalMin < 0 ? SignExtend(raw, f.BitSize) : static_cast<std::int64_t>(raw);
    if (v < f.LogicalMin || v > f.LogicalMax) return 0;
    const std::int64_t index = v - f.LogicalMin;
    if (!f.ArrayUsages.empty()) return index < static_cast<std::int64_t>(f.ArrayUsages.size()) ? f.ArrayUsages[index] : 0;
    // Without a list, slot value LogicalMin + k stands for UsageMin + k, as long as that usage
    // does not pass UsageMax.
    const std::int64_t usage = f.UsageMin + index;
    return usage <= f.UsageMax ? static_cast<std::uint16_t>(usage) : 0;
}

// Slot value that stands for a usage in an array field, or -1.
std::int64_t ArrayValue(const HidField& f, std::uint16_t usage) {
    // The inverse of ArrayUsage: the list position, or the offset from UsageMin, is added to
    // LogicalMin.
    if (!f.ArrayUsages.empty()) {
        const auto it = std::find(f.ArrayUsages.begin(), f.ArrayUsages.end(), usage);
        if (it == f.ArrayUsages.end()) return -1;
        return f.LogicalMin + (it - f.ArrayUsages.begin());
    }
    if (usage < f.UsageMin || usage > f.UsageMax) return -1;
    return f.LogicalMin + (usage - f.UsageMin);
}

bool ContainsUsage(const HidField& f, std::uint16_t usage) {
    // Array fields hold a usage when they have a slot value for it; variable fields hold it when
    // it maps to an element.
    if (f.IsArray()) return ArrayValue(f, usage) >= 0;
    return ElementOf(f, usage) >= 0;
}

// The pressed buttons of one report: (usage page, usage, data index).
struct Pressed {
    std::uint16_t page, usage, index;
};
// Scans the button fields of the type whose report ID equals the report's first byte, filtered by
// link, in Fields order and then slot or element order. Each array slot that holds a usage yields
// an entry, so the same usage held by two slots appears twice.
std::vector<Pressed> PressedButtons(const HidPreparsedData& pp, std::uint32_t type, std::uint16_t link,
                                    const Bits& report) {
    std::vector<Pressed> out;
    for (const auto& f : pp.Fields) {
        if (f.ReportType != type || !f.IsButton() || f.ReportID != report.data[0] || !LinkMatches(f, link)) continue;
        if (f.IsArray()) {
            for (std::uint16_t slot = 0; slot < f.ReportCount; ++slot) {
                const std::uint16_t usage = ArrayUsage(f, GetBits(report, f.BitPosition + slot * f.BitSize, f.BitSize));
                if (usage == 0) continue;
                // The data index is DataIndexMin plus the usage's position in the list, or its
                // offset from UsageMin.
                std::uint16_t index = f.DataIndexMin;
                if (!f.ArrayUsages.empty())
                    index = static_cast<std::uint16_t>(f.DataIndexMin + (std::find(f.ArrayUsages.begin(), f.ArrayUsages.end(), usage) - f.ArrayUsages.begin()));
                else
                    index = static_cast<std::uint16_t>(f.DataIndexMin + (usage - f.UsageMin));
                out.push_back({f.UsagePage, usage, index});
            }
        } else {
            for (std::uint16_t e = 0; e < f.ReportCount; ++e) {
                // Variable button fields are one bit per element (IsButton requires BitSize 1 for
                // them), so element e is read at BitPosition + e.
                if (!GetBits(report, f.BitPosition + e * f.BitSize, 1)) continue;
                const std::uint16_t usage = static_cast<std::uint16_t>(f.IsRange ? f.UsageMin + e : f.UsageMin);
                // When the count exceeds the usage range, the elements past UsageMax are skipped.
                if (f.IsRange && usage > f.UsageMax) continue;
                out.push_back({f.UsagePage, usage, static_cast<std::uint16_t>(f.DataIndexMin + (f.IsRange ? e : 0))});
            }
        }
    }
    return out;
}

// Finds the field for a usage; INCOMPATIBLE_REPORT_ID when it lives only in other reports.
std::uint32_t FindField(const HidPreparsedData& pp, std::uint32_t type, std::uint16_t page, std::uint16_t link,
                        std::uint16_t usage, bool button, std::uint8_t reportId, const HidField*& found) {
    // Returns the first field of the type, kind (button or value) and exact page that holds the
    // usage in this report ID. A match only in another report ID yields INCOMPATIBLE_REPORT_ID
    // rather than USAGE_NOT_FOUND, so the caller can tell that the report needs a different ID.
    bool elsewhere = false;
    for (const auto& f : pp.Fields) {
        if (f.ReportType != type || f.IsButton() != button || f.UsagePage != page || !LinkMatches(f, link)) continue;
        if (!ContainsUsage(f, usage)) continue;
        if (f.ReportID != reportId) {
            elsewhere = true;
            continue;
        }
        found = &f;
        return HIDP_STATUS_SUCCESS;
    }
    return elsewhere ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

// The link usage and page come from the field's node; a node index outside the list leaves them 0.
// IsAlias, IsStringRange and IsDesignatorRange stay false.
void FillCommon(HidpCapsCommon& c, const HidField& f, const HidPreparsedData& pp) {
    c.UsagePage = f.UsagePage;
    c.ReportID = f.ReportID;
    c.BitField = f.BitField;
    c.LinkCollection = f.LinkCollection;
    if (f.LinkCollection < pp.LinkCollection.size()) {
        c.LinkUsage = pp.LinkCollection[f.LinkCollection].LinkUsage;
        c.LinkUsagePage = pp.LinkCollection[f.LinkCollection].LinkUsagePage;
    }
    c.IsRange = f.IsRange;
    c.IsAbsolute = f.IsAbsolute();
    c.UsageMin = f.UsageMin;
    c.UsageMax = f.UsageMax;
    c.DataIndexMin = f.DataIndexMin;
    c.DataIndexMax = f.DataIndexMax;
}

bool CapsMatch(const HidField& f, std::uint16_t page, std::uint16_t link, std::uint16_t usage, std::uint16_t capsUsageMin,
               std::uint16_t capsUsageMax) {
    // A page of 0 and a usage of 0 act as wildcards. The usage is tested against the record's own
    // range, which for an array list entry is that single usage.
    if (page != 0 && f.UsagePage != page) return false;
    if (!LinkMatches(f, link)) return false;
    if (usage != 0 && (usage < capsUsageMin || usage > capsUsageMax)) return false;
    return true;
}

// Copies as many of the matching records as length allows (none when caps is null) and sets
// length to that number; with no match, length becomes 0.
template <class Caps>
std::uint32_t CopyCaps(const std::vector<Caps>& all, Caps* caps, std::uint16_t& length) {
    // For example, with 5 matching records and length 3, three are copied, length becomes 3, and
    // the call still succeeds.
    if (all.empty()) {
        length = 0;
        return HIDP_STATUS_USAGE_NOT_FOUND;
    }
    const std::size_t n = std::min<std::size_t>(all.size(), length);
    if (caps) std::copy_n(all.begin(), n, caps);
    length = static_cast<std::uint16_t>(n);
    return HIDP_STATUS_SUCCESS;
}

// An array field with a usage list gives one record per listed usage, each with its own data index
// DataIndexMin + k; any other button field gives a single record covering its whole range.
std::uint32_t ButtonCaps(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                         HIDP_BUTTON_CAPS* caps, std::uint16_t& length, const HidPreparsedData* pp) {
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (type > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
    std::vector<HIDP_BUTTON_CAPS> all;
    for (const auto& f : pp->Fields) {
        if (f.ReportType != type || !f.IsButton()) continue;
        if (f.IsArray() && !f.ArrayUsages.empty()) {
            for (std::size_t k = 0; k < f.ArrayUsages.size(); ++k) {
                HIDP_BUTTON_CAPS c;
                FillCommon(c, f, *pp);
                c.UsageMin = c.UsageMax = f.ArrayUsages[k];
                c.DataIndexMin = c.DataIndexMax = static_cast<std::uint16_t>(f.DataIndexMin + k);
                if (CapsMatch(f, page, link, usage, c.UsageMin, c.UsageMax)) all.push_back(c);
            }
        } else {
            HIDP_BUTTON_CAPS c;
            FillCommon(c, f, *pp);
            if (CapsMatch(f, page, link, usage, c.UsageMin, c.UsageMax)) all.push_back(c);
        }
    }
    return CopyCaps(all, caps, length);
}

// One record per value field, with its logical, physical, unit and size details added to the
// common part.
std::uint32_t ValueCaps(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                        HIDP_VALUE_CAPS* caps, std::uint16_t& length, const HidPreparsedData* pp) {
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (type > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
    std::vector<HIDP_VALUE_CAPS> all;
    for (const auto& f : pp->Fields) {
        if (f.ReportType != type || f.IsButton()) continue;
        HIDP_VALUE_CAPS c;
        FillCommon(c, f, *pp);
        c.HasNull = f.HasNull();
        c.BitSize = f.BitSize;
        c.ReportCount = f.ReportCount;
        c.Units = f.Units;
        c.UnitsExp = f.UnitsExp;
        c.LogicalMin = f.LogicalMin;
        c.LogicalMax = f.LogicalMax;
        c.PhysicalMin = f.PhysicalMin;
        c.PhysicalMax = f.PhysicalMax;
        if (CapsMatch(f, page, link, usage, c.UsageMin, c.UsageMax)) all.push_back(c);
    }
    return CopyCaps(all, caps, length);
}

// Returns the pressed usages whose page equals page exactly. When the list is too short, length
// becomes the number needed and nothing is copied.
std::uint32_t GetUsages(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t* list,
                        std::uint32_t& length, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    std::vector<std::uint16_t> usages;
    for (const auto& p : PressedButtons(*pp, type, link, bits))
        if (p.page == page) usages.push_back(p.usage);
    if (usages.size() > length) {
        length = static_cast<std::uint32_t>(usages.size());
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    }
    std::copy(usages.begin(), usages.end(), list);
    length = static_cast<std::uint32_t>(usages.size());
    return HIDP_STATUS_SUCCESS;
}

// Returns the pressed buttons of every page, each paired with its own page, sized the same way as
// GetUsages.
std::uint32_t GetUsagesEx(std::uint32_t type, std::uint16_t link, USAGE_AND_PAGE* list, std::uint32_t& length,
                          const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const auto pressed = PressedButtons(*pp, type, link, bits);
    if (pressed.size() > length) {
        length = static_cast<std::uint32_t>(pressed.size());
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    }
    for (std::size_t k = 0; k < pressed.size(); ++k) list[k] = USAGE_AND_PAGE{pressed[k].usage, pressed[k].page};
    length = static_cast<std::uint32_t>(pressed.size());
    return HIDP_STATUS_SUCCESS;
}

// Applies the list in order. On the first failure, length becomes the number of usages already
// applied, and their changes stay in the report. Fields are chosen by report[0], so the report's
// ID byte must already be set, as HidP_InitializeReportForID does.
std::uint32_t ChangeUsages(bool set, std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t* list,
                           std::uint32_t& length, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    for (std::uint32_t k = 0; k < length; ++k) {
        const std::uint16_t usage = list[k];
        const HidField* f = nullptr;
        if (const auto s = FindField(*pp, type, page, link, usage, true, report[0], f); s != HIDP_STATUS_SUCCESS) {
            length = k;
            return s;
        }
        if (!f->IsArray()) {
            // ElementOf is not negative here, because FindField has already checked ContainsUsage.
            const std::uint32_t bit = f->BitPosition + static_cast<std::uint32_t>(ElementOf(*f, usage)) * f->BitSize;
            // Unsetting a button whose bit is clear fails with BUTTON_NOT_PRESSED.
            if (!set && !GetBits(bits, bit, 1)) {
                length = k;
                return HIDP_STATUS_BUTTON_NOT_PRESSED;
            }
            SetBits(bits, bit, 1, set ? 1 : 0);
            continue;
        }
        // Setting takes the first slot that is empty or already holds the usage; unsetting writes
        // 0 into the slot that holds it. When no slot fits, setting reports BUFFER_TOO_SMALL and
        // unsetting reports BUTTON_NOT_PRESSED.
        const std::int64_t value = ArrayValue(*f, usage);
        bool done = false;
        for (std::uint16_t slot = 0; slot < f->ReportCount && !done; ++slot) {
            const std::uint32_t pos = f->BitPosition + slot * f->BitSize;
            const std::uint16_t held = ArrayUsage(*f, GetBits(bits, pos, f->BitSize));
            if (set && (held == 0 || held == usage)) {
                SetBits(bits, pos, f->BitSize, static_cast<std::uint32_t>(value));
                done = true;
            } else if (!set && held == usage) {
                SetBits(bits, pos, f->BitSize, 0);
                done = true;
            }
        }
        if (!done) {
            length = k;
            return set ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_BUTTON_NOT_PRESSED;
        }
    }
    return HIDP_STATUS_SUCCESS;
}

// The value field and element of a usage.
std::uint32_t FindValue(const HidPreparsedData& pp, std::uint32_t type, std::uint16_t page, std::uint16_t link,
                        std::uint16_t usage, std::uint8_t reportId, const HidField*& f, std::uint32_t& position) {
    // Only value fields are searched; the position is that of the usage's element within the
    // field.
    if (const auto s = FindField(pp, type, page, link, usage, false, reportId, f); s != HIDP_STATUS_SUCCESS) return s;
    position = f->BitPosition + static_cast<std::uint32_t>(ElementOf(*f, usage)) * f->BitSize;
    return HIDP_STATUS_SUCCESS;
}

std::uint32_t GetUsageValue(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                            std::uint32_t& value, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const HidField* f = nullptr;
    std::uint32_t pos = 0;
    if (const auto s = FindValue(*pp, type, page, link, usage, report[0], f, pos); s != HIDP_STATUS_SUCCESS) return s;
    // A single usage with more than one element is a value array, read and written through
    // UsageValueArray. The value is returned as raw bits without sign extension.
    if (!f->IsRange && f->ReportCount > 1) return HIDP_STATUS_IS_VALUE_ARRAY;
    value = GetBits(bits, pos, f->BitSize);
    return HIDP_STATUS_SUCCESS;
}

std::uint32_t SetUsageValue(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                            std::uint32_t value, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const HidField* f = nullptr;
    std::uint32_t pos = 0;
    if (const auto s = FindValue(*pp, type, page, link, usage, report[0], f, pos); s != HIDP_STATUS_SUCCESS) return s;
    if (!f->IsRange && f->ReportCount > 1) return HIDP_STATUS_IS_VALUE_ARRAY;
    SetBits(bits, pos, f->BitSize, value);
    return HIDP_STATUS_SUCCESS;
}

// Physical bounds of 0 and 0 stand for "none", and the logical range is used instead: logical
// 0..255 with physical 0..0 scales 0..255. Scaling needs both ranges to increase.
bool PhysicalRange(const HidField& f, std::int64_t& pmin, std::int64_t& pmax) {
    pmin = f.PhysicalMin;
    pmax = f.PhysicalMax;
    if (pmin == 0 && pmax == 0) {  // no physical range: the logical one
        pmin = f.LogicalMin;
        pmax = f.LogicalMax;
    }
    return f.LogicalMax > f.LogicalMin && pmax > pmin;
}

std::uint32_t GetScaledUsageValue(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                                  std::int32_t& value, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const HidField* f = nullptr;
    std::uint32_t pos = 0;
    if (const auto s = FindValue(*pp, type, page, link, usage, report[0], f, pos); s != HIDP_STATUS_SUCCESS) return s;
    std::int64_t pmin = 0, pmax = 0;
    if (!PhysicalRange(*f, pmin, pmax)) return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    const std::uint32_t raw = GetBits(bits, pos, f->BitSize);
    const std::int64_t logical = f->LogicalMin < 0 ? SignExtend(raw, f->BitSize) : static_cast<std::int64_t>(raw);
    // A value outside the logical range yields HIDP_STATUS_NULL when the field declares a null
    // state, and VALUE_OUT_OF_RANGE otherwise.
    if (logical < f->LogicalMin || logical > f->LogicalMax)
        return f->HasNull() ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
    // A linear map with truncating division. With logical -127..127, physical 0..1000 and raw 0: 0
    // + 127 * 1000 / 254 = 500.
    value = static_cast<std::int32_t>(pmin + (logical - f->LogicalMin) * (pmax - pmin) / (f->LogicalMax - f->LogicalMin));
    return HIDP_STATUS_SUCCESS;
}

std::uint32_t SetScaledUsageValue(std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                                  std::int32_t value, const HidPreparsedData* pp, Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const HidField* f = nullptr;
    std::uint32_t pos = 0;
    if (const auto s = FindValue(*pp, type, page, link, usage, report[0], f, pos); s != HIDP_STATUS_SUCCESS) return s;
    std::int64_t pmin = 0, pmax = 0;
    if (!PhysicalRange(*f, pmin, pmax)) return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    // The value must lie within the physical range (or the logical one standing in for it).
    if (value < pmin || value > pmax) return HIDP_STATUS_VALUE_OUT_OF_RANGE;
    const std::int64_t span = pmax - pmin;
    // Adding half the span rounds to the nearest logical value. With logical 0..255, physical
    // 0..1000 and value 500: (127500 + 500) / 1000 = 128.
    const std::int64_t logical = f->LogicalMin + ((value - pmin) * (f->LogicalMax - f->LogicalMin) + span / 2) / span;
    SetBits(bits, pos, f->BitSize, static_cast<std::uint32_t>(logical));
    return HIDP_STATUS_SUCCESS;
}

std::uint32_t UsageValueArray(bool get, std::uint32_t type, std::uint16_t page, std::uint16_t link, std::uint16_t usage,
                              std::uint8_t* buffer, std::uint16_t bufferLength, const HidPreparsedData* pp, Report report,
                              std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    const HidField* f = nullptr;
    std::uint32_t pos = 0;
    if (const auto s = FindValue(*pp, type, page, link, usage, report[0], f, pos); s != HIDP_STATUS_SUCCESS) return s;
    // Only a single-usage field with at least two elements is a value array.
    if (f->IsRange || f->ReportCount < 2) return HIDP_STATUS_NOT_VALUE_ARRAY;
    const std::uint32_t count = std::uint32_t(f->BitSize) * f->ReportCount;
    // The buffer packs BitSize * ReportCount bits from its bit 0, in the report's bit order: 3
    // elements of 12 bits take 36 bits, so 5 bytes.
    if (!buffer || bufferLength < (count + 7) / 8) return HIDP_STATUS_BUFFER_TOO_SMALL;
    const Bits buf{buffer, bufferLength};
    for (std::uint32_t b = 0; b < count; ++b) {
        if (get) SetBits(buf, b, 1, GetBits(bits, pos + b, 1));
        else SetBits(bits, pos + b, 1, GetBits(buf, b, 1));
    }
    return HIDP_STATUS_SUCCESS;
}

std::uint32_t GetData(std::uint32_t type, HIDP_DATA* list, std::uint32_t& length, const HidPreparsedData* pp,
                      Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    std::vector<HIDP_DATA> data;
    // Pressed buttons of every link collection enter the list with RawValue 1.
    for (const auto& p : PressedButtons(*pp, type, 0, bits)) data.push_back(HIDP_DATA{p.index, 0, 1});
    for (const auto& f : pp->Fields) {
        if (f.ReportType != type || f.IsButton() || f.ReportID != report[0]) continue;
        if (!f.IsRange && f.ReportCount > 1) continue;  // value arrays are read with GetUsageValueArray
        // A range value yields one entry per element, up to the smaller of its element count and
        // its usage count; the values are raw bits without sign extension.
        const std::uint32_t elements = f.IsRange ? std::min<std::uint32_t>(f.ReportCount, f.UsageMax - f.UsageMin + 1u) : 1u;
        for (std::uint32_t e = 0; e < elements; ++e)
            data.push_back(HIDP_DATA{static_cast<std::uint16_t>(f.DataIndexMin + e), 0,
                                     GetBits(bits, f.BitPosition + e * f.BitSize, f.BitSize)});
    }
    // Entries are listed by data index, whatever the field order. A list that is too short gets
    // the needed length and nothing is copied.
    std::sort(data.begin(), data.end(), [](const HIDP_DATA& a, const HIDP_DATA& b) { return a.DataIndex < b.DataIndex; });
    if (data.size() > length) {
        length = static_cast<std::uint32_t>(data.size());
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    }
    std::copy(data.begin(), data.end(), list);
    length = static_cast<std::uint32_t>(data.size());
    return HIDP_STATUS_SUCCESS;
}

// Each entry is matched by data index among the fields of this type and report ID, and the last
// such field wins. On the first failure, length becomes the number of entries already applied.
std::uint32_t SetData(std::uint32_t type, HIDP_DATA* list, std::uint32_t& length, const HidPreparsedData* pp,
                      Report report, std::uint32_t reportLength) {
    if (const auto s = CheckReport(pp, type, report, reportLength); s != HIDP_STATUS_SUCCESS) return s;
    const Bits bits{report, reportLength};
    for (std::uint32_t k = 0; k < length; ++k) {
        const std::uint16_t index = list[k].DataIndex;
        const HidField* f = nullptr;
        for (const auto& field : pp->Fields)
            if (field.ReportType == type && field.ReportID == report[0] && index >= field.DataIndexMin &&
                index <= field.DataIndexMax)
                f = &field;
        if (!f) {
            length = k;
            return HIDP_STATUS_DATA_INDEX_NOT_FOUND;
        }
        const std::uint32_t offset = index - f->DataIndexMin;
        if (f->IsButton()) {
            // The data index offset picks the usage: the list entry for an array with a usage
            // list, otherwise UsageMin + offset.
            std::uint16_t usage = f->ArrayUsages.empty() ? static_cast<std::uint16_t>(f->UsageMin + offset) : f->ArrayUsages[offset];
            std::uint32_t one = 1;
            // Buttons go through ChangeUsages, which sets them when RawValue is non-zero and
            // unsets them otherwise.
            const auto s = ChangeUsages(list[k].RawValue != 0, type, f->UsagePage, 0, &usage, one, pp, report, reportLength);
            // Clearing a button that is already clear does not count as a failure.
            if (s != HIDP_STATUS_SUCCESS && !(list[k].RawValue == 0 && s == HIDP_STATUS_BUTTON_NOT_PRESSED)) {
                length = k;
                return s;
            }
        } else {
            if (!f->IsRange && f->ReportCount > 1) {
                length = k;
                return HIDP_STATUS_IS_VALUE_ARRAY;
            }
            SetBits(bits, f->BitPosition + offset * f->BitSize, f->BitSize, list[k].RawValue);
        }
    }
    return HIDP_STATUS_SUCCESS;
}

}  // namespace

// Registers each entry under its HidP_ name with its sig:: signature, so GetModuleSymbol finds it
// only when asked with that same signature.
void AddReportParsingEntries(HidModule& m) {
    m.Add<sig::HidP_GetCaps>("HidP_GetCaps", [](const HidPreparsedData* pp, HIDP_CAPS& caps) {
        if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
        caps = pp->Caps;
        return HIDP_STATUS_SUCCESS;
    });
    // When the node list is too short, length becomes the number of nodes needed.
    m.Add<sig::HidP_GetLinkCollectionNodes>(
        "HidP_GetLinkCollectionNodes",
        [](HIDP_LINK_COLLECTION_NODE* nodes, std::uint32_t& length, const HidPreparsedData* pp) {
            if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
            const auto n = static_cast<std::uint32_t>(pp->LinkCollection.size());
            if (length < n) {
                length = n;
                return HIDP_STATUS_BUFFER_TOO_SMALL;
            }
            std::copy(pp->LinkCollection.begin(), pp->LinkCollection.end(), nodes);
            length = n;
            return HIDP_STATUS_SUCCESS;
        });
    // The number of data indices for the type, taken from Caps; a null pp or an unknown type gives
    // 0.
    m.Add<sig::HidP_MaxDataListLength>("HidP_MaxDataListLength", [](std::uint32_t type, const HidPreparsedData* pp) {
        if (!pp || type > HidP_Feature) return 0u;
        const HIDP_CAPS& c = pp->Caps;
        return std::uint32_t(type == HidP_Input ? c.NumberInputDataIndices
                             : type == HidP_Output ? c.NumberOutputDataIndices
                                                   : c.NumberFeatureDataIndices);
    });
    // An array field adds its slot count, and a variable field adds the smaller of its element
    // count and usage count; page 0 counts every page. A type outside 0 to 2 matches no field.
    m.Add<sig::HidP_MaxUsageListLength>("HidP_MaxUsageListLength",
                                        [](std::uint32_t type, std::uint16_t page, const HidPreparsedData* pp) {
                                            if (!pp) return 0u;
                                            std::uint32_t n = 0;
                                            for (const auto& f : pp->Fields)
                                                if (f.ReportType == type && f.IsButton() && (page == 0 || f.UsagePage == page))
                                                    n += f.IsArray() ? f.ReportCount : std::min<std::uint32_t>(f.ReportCount, static_cast<std::uint32_t>(f.UsageCount()));
                                            return n;
                                        });
    m.Add<sig::HidP_InitializeReportForID>(
        "HidP_InitializeReportForID",
        [](std::uint32_t type, std::uint8_t id, const HidPreparsedData* pp, std::uint8_t* report, std::uint32_t length) {
            if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
            if (type > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
            // An ID the type never uses is rejected before the buffer length is checked.
            if (pp->ReportLength(type, id) == 0) return HIDP_STATUS_REPORT_DOES_NOT_EXIST;
            // The buffer must be the type's longest report length, as CheckReport requires of
            // later calls.
            if (!report || length != ReportLengthOf(*pp, type)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
            // Zeroing clears every field; the ID written into byte 0 is what later calls use to
            // pick this report's fields.
            std::memset(report, 0, length);
            report[0] = id;
            return HIDP_STATUS_SUCCESS;
        });
    m.Add<sig::HidP_GetSpecificButtonCaps>("HidP_GetSpecificButtonCaps", ButtonCaps);
    m.Add<sig::HidP_GetSpecificValueCaps>("HidP_GetSpecificValueCaps", ValueCaps);
    // Getting and setting data share one signature, and so do the three usage-list entries and the
    // two value-array entries below.
    m.Add<sig::HidP_Data>("HidP_GetData", GetData);
    m.Add<sig::HidP_Data>("HidP_SetData", SetData);
    m.Add<sig::HidP_Usages>("HidP_GetUsages", GetUsages);
    m.Add<sig::HidP_GetUsagesEx>("HidP_GetUsagesEx", GetUsagesEx);
    m.Add<sig::HidP_Usages>("HidP_SetUsages",
                            [](std::uint32_t t, std::uint16_t p, std::uint16_t l, std::uint16_t* u, std::uint32_t& n,
                               const HidPreparsedData* pp, Report r, std::uint32_t rl) {
                                return ChangeUsages(true, t, p, l, u, n, pp, r, rl);
                            });
    m.Add<sig::HidP_Usages>("HidP_UnsetUsages",
                            [](std::uint32_t t, std::uint16_t p, std::uint16_t l, std::uint16_t* u, std::uint32_t& n,
                               const HidPreparsedData* pp, Report r, std::uint32_t rl) {
                                return ChangeUsages(false, t, p, l, u, n, pp, r, rl);
                            });
    m.Add<sig::HidP_GetUsageValue>("HidP_GetUsageValue", GetUsageValue);
    m.Add<sig::HidP_SetUsageValue>("HidP_SetUsageValue", SetUsageValue);
    m.Add<sig::HidP_GetScaledUsageValue>("HidP_GetScaledUsageValue", GetScaledUsageValue);
    m.Add<sig::HidP_SetScaledUsageValue>("HidP_SetScaledUsageValue", SetScaledUsageValue);
    m.Add<sig::HidP_UsageValueArray>("HidP_GetUsageValueArray",
                                     [](std::uint32_t t, std::uint16_t p, std::uint16_t l, std::uint16_t u, std::uint8_t* b,
                                        std::uint16_t bl, const HidPreparsedData* pp, Report r, std::uint32_t rl) {
                                         return UsageValueArray(true, t, p, l, u, b, bl, pp, r, rl);
                                     });
    m.Add<sig::HidP_UsageValueArray>("HidP_SetUsageValueArray",
                                     [](std::uint32_t t, std::uint16_t p, std::uint16_t l, std::uint16_t u, std::uint8_t* b,
                                        std::uint16_t bl, const HidPreparsedData* pp, Report r, std::uint32_t rl) {
                                         return UsageValueArray(false, t, p, l, u, b, bl, pp, r, rl);
                                     });
}

}  // namespace kova::links::hid
