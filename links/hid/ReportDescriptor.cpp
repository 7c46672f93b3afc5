/*
 * Turns a raw HID report descriptor into HidPreparsedData. ParseReportDescriptor walks the item
 * stream once, keeping three kinds of state: the global item state (with a push/pop stack), the
 * local usages gathered since the last main item, and the stack of open collections. Each Input,
 * Output or Feature item that carries data becomes one or more HidFields, and each Collection item
 * becomes a link-collection node. Report sizes add up per report type and ID in ReportBits, which
 * ReportLength turns into byte lengths. A second pass then assigns data indices and fills the
 * capability counts and lengths of HIDP_CAPS.
 */
#include "links/hid/ReportDescriptor.h"

#include <algorithm>

namespace kova::links::hid {

// Only types 0 to 2 index ReportBits; any other type, or an ID the type never used, gives 0. Bits
// round up to whole bytes and the ID byte is added: 12 data bits give (12 + 7) / 8 + 1 = 3.
std::uint32_t HidPreparsedData::ReportLength(std::uint32_t reportType, std::uint8_t reportId) const {
    if (reportType > 2) return 0;
    auto it = ReportBits[reportType].find(reportId);
    if (it == ReportBits[reportType].end()) return 0;
    return (it->second + 7) / 8 + 1;
}

namespace {

// The global item state, which carries over from one main item to the next and is saved and
// restored as a whole by the Push (tag 0xA) and Pop (tag 0xB) items.
struct Globals {
    std::uint32_t usagePage = 0;
    std::int32_t logicalMin = 0, logicalMax = 0, physicalMin = 0, physicalMax = 0;
    std::uint32_t unitExp = 0, unit = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Sign-extends from the item's data size, so a 1-byte 0xFF gives -1 while a 2-byte 0x00FF gives
// 255. Size 4 (and size 0, whose value is 0) take the plain 32-bit cast.
std::int32_t Signed(std::uint32_t value, std::size_t size) {
    if (size == 1) return static_cast<std::int8_t>(value);
    if (size == 2) return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
}

}  // namespace

HidPreparsedData ParseReportDescriptor(std::span<const std::uint8_t> d) {
    HidPreparsedData pp;
    Globals g;
    std::vector<Globals> stack;
    std::vector<std::uint32_t> usages;  // local usages since the last main item (page in the high half)
    std::uint32_t usageMin = 0, usageMax = 0;
    bool haveMin = false, haveMax = false;
    std::vector<int> open;  // indexes of the open collections
    // Only the first Collection item sets the usage and page of Caps.
    bool topUsageSet = false;

    // A usage whose high half is non-zero came from a 4-byte local item and carries its own page:
    // 0x00090003 gives page 9. Otherwise the current global usage page applies.
    auto page = [&](std::uint32_t usage) {
        return static_cast<std::uint16_t>(usage >> 16 ? usage >> 16 : g.usagePage);
    };

    std::size_t i = 0;
    while (i < d.size()) {
        const std::uint8_t prefix = d[i];
        // d[i + 1] is the long item's data size; the prefix, size and tag bytes plus the data are
        // skipped. If the size or tag byte is missing, the parse ends.
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i + 2 >= d.size()) break;
            i += 3 + d[i + 1];
            continue;
        }
        // Size code 3 means 4 data bytes, not 3.
        static constexpr std::size_t kSizes[] = {0, 1, 2, 4};
        const std::size_t size = kSizes[prefix & 3];
        // A truncated item ends the parse, and the fields already read stand.
        if (i + 1 + size > d.size()) break;
        std::uint32_t value = 0;
        // Item data is little-endian.
        for (std::size_t k = 0; k < size; ++k) value |= std::uint32_t(d[i + 1 + k]) << (8 * k);
        // Bits 2 and 3 of the prefix give the item type (0 main, 1 global, 2 local), and bits 4 to
        // 7 give the tag.
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        i += 1 + size;

        if (type == 0) {  // main
            // Tags 8, 9 and 0xB are Input, Output and Feature; the field layout is per type and
            // report ID.
            if (tag == 8 || tag == 9 || tag == 0xB) {
                const std::uint32_t reportType = tag == 8 ? HidP_Input : tag == 9 ? HidP_Output : HidP_Feature;
                auto& bits = pp.ReportBits[reportType];
                const auto known = bits.find(g.reportId);
                // The bits that earlier main items already used in this report. The new field
                // follows them and the ID byte: with 16 bits used, Report Size 8 and Report Count
                // 3, BitPosition is 24 and the report grows to 40 bits.
                const std::uint32_t before = known == bits.end() ? 0 : known->second;
                // The report, its ID byte included, must stay within what the 16-bit lengths of
                // the capability record can announce; bit positions then stay far below 2^32.
                const std::uint64_t after = before + std::uint64_t(g.reportSize) * g.reportCount;
                // Leaving the loop keeps every field added so far. The report count is capped
                // because HidField's ReportCount is 16-bit.
                if (g.reportCount > 0xFFFF || (after + 7) / 8 + 1 > HidPreparsedData::kMaxReportLength) break;
                bits[g.reportId] = static_cast<std::uint32_t>(after);
                HidField f;
                f.ReportType = reportType;
                f.ReportID = g.reportId;
                f.BitPosition = 8 + before;
                f.BitSize = static_cast<std::uint16_t>(g.reportSize);
                f.ReportCount = static_cast<std::uint16_t>(g.reportCount);
                f.LogicalMin = g.logicalMin;
                f.LogicalMax = g.logicalMax;
                f.PhysicalMin = g.physicalMin;
                f.PhysicalMax = g.physicalMax;
                f.Units = g.unit;
                f.UnitsExp = g.unitExp;
                // Keeps the low 16 bits of the main item's data, whose bits the HidField accessors
                // read (constant, array or variable, absolute, null state).
                f.BitField = static_cast<std::uint16_t>(value);
                // The innermost open collection, or node 0 when none is open.
                f.LinkCollection = static_cast<std::uint16_t>(open.empty() ? 0 : open.back());
                f.UsagePage = static_cast<std::uint16_t>(g.usagePage);
                // Constant padding, zero or over-32-bit sizes and zero counts still took their
                // bits in ReportBits above, but yield no field.
                if (!f.IsConstant() && g.reportSize > 0 && g.reportSize <= 32 && f.ReportCount > 0) {
                    // A Usage Minimum or Maximum makes a range field, with the page taken from the
                    // minimum when one was given. UsageMax is never below UsageMin, so a minimum
                    // of 5 with no maximum gives the range 5..5.
                    if (haveMin || haveMax) {
                        f.IsRange = true;
                        f.UsagePage = page(haveMin ? usageMin : usageMax);
                        f.UsageMin = static_cast<std::uint16_t>(usageMin);
                        f.UsageMax = static_cast<std::uint16_t>(std::max(usageMax & 0xFFFF, usageMin & 0xFFFF));
                        pp.Fields.push_back(f);
                    } else if (usages.empty()) {
                        pp.Fields.push_back(f);
                    } else if (f.IsArray()) {
                        f.UsagePage = page(usages.front());
                        for (std::uint32_t u : usages) f.ArrayUsages.push_back(static_cast<std::uint16_t>(u));
                        f.UsageMin = f.ArrayUsages.front();
                        f.UsageMax = f.ArrayUsages.front();
                        pp.Fields.push_back(f);
                    } else {
                        // One field per usage; the last usage takes the remaining elements.
                        std::uint16_t element = 0;
                        for (std::size_t u = 0; u < usages.size() && element < g.reportCount; ++u) {
                            HidField part = f;
                            const bool last = u + 1 == usages.size();
                            part.ReportCount = static_cast<std::uint16_t>(last ? g.reportCount - element : 1);
                            part.BitPosition = f.BitPosition + element * g.reportSize;
                            part.UsagePage = page(usages[u]);
                            part.UsageMin = part.UsageMax = static_cast<std::uint16_t>(usages[u]);
                            pp.Fields.push_back(part);
                            element = static_cast<std::uint16_t>(element + part.ReportCount);
                        }
                    }
                }
            } else if (tag == 0xA) {  // collection
                // The node takes the first local usage (0 when there is none) and its collection
                // type from the item data.
                HIDP_LINK_COLLECTION_NODE node;
                const std::uint32_t usage = usages.empty() ? 0 : usages.front();
                node.LinkUsage = static_cast<std::uint16_t>(usage & 0xFFFF);
                node.LinkUsagePage = page(usage);
                node.CollectionType = static_cast<std::uint8_t>(value);
                if (pp.LinkCollection.empty()) {
                    // Node 0 is the top-level collection itself.
                    pp.LinkCollection.push_back(node);
                    open.push_back(0);
                } else {
                    // A collection that opens after every other one has closed attaches to node 0.
                    const int parent = open.empty() ? 0 : open.back();
                    node.Parent = static_cast<std::uint16_t>(parent);
                    const int index = static_cast<int>(pp.LinkCollection.size());
                    auto& p = pp.LinkCollection[parent];
                    node.NextSibling = p.FirstChild;  // children are listed newest first
                    p.FirstChild = static_cast<std::uint16_t>(index);
                    ++p.NumberOfChildren;
                    pp.LinkCollection.push_back(node);
                    open.push_back(index);
                }
                // Later top-level collections do not change Caps.
                if (!topUsageSet) {
                    pp.Caps.Usage = node.LinkUsage;
                    pp.Caps.UsagePage = node.LinkUsagePage;
                    topUsageSet = true;
                }
            } else if (tag == 0xC) {  // end collection
                // Extra End Collection items are ignored.
                if (!open.empty()) open.pop_back();
            }
            // Local items last only until the next main item of any kind, Collection and End
            // Collection included.
            usages.clear();
            haveMin = haveMax = false;
            usageMin = usageMax = 0;
        } else if (type == 1) {  // global
            switch (tag) {
                case 0: g.usagePage = value; break;
                case 1: g.logicalMin = Signed(value, size); break;
                case 2: g.logicalMax = Signed(value, size); break;
                case 3: g.physicalMin = Signed(value, size); break;
                case 4: g.physicalMax = Signed(value, size); break;
                case 5: g.unitExp = value; break;
                case 6: g.unit = value; break;
                case 7: g.reportSize = value; break;
                case 8:
                    // Any Report ID item marks the reports as numbered, even one with ID 0.
                    g.reportId = static_cast<std::uint8_t>(value);
                    pp.NumberedReports = true;
                    break;
                case 9: g.reportCount = value; break;
                // Push copies the whole global state; a Pop with nothing pushed is ignored.
                case 0xA: stack.push_back(g); break;
                case 0xB:
                    if (!stack.empty()) {
                        g = stack.back();
                        stack.pop_back();
                    }
                    break;
                default: break;
            }
        } else if (type == 2) {  // local
            // A 4-byte usage carries its own page. A shorter one takes the page current at this
            // local item, so page 9 and usage 3 give 0x00090003.
            const std::uint32_t full = size == 4 ? value : (g.usagePage << 16) | value;
            // Tags 0, 1 and 2 are Usage, Usage Minimum and Usage Maximum; other local items are
            // ignored, and a repeated minimum or maximum overwrites the earlier one.
            if (tag == 0) usages.push_back(full);
            if (tag == 1) {
                usageMin = full;
                haveMin = true;
            }
            if (tag == 2) {
                usageMax = full;
                haveMax = true;
            }
        }
    }

    // A logical maximum read as negative beside a non-negative minimum was meant unsigned.
    for (auto& f : pp.Fields) {
        // For example, an 8-bit field with Logical Maximum written as the single byte 0xFF reads
        // as -1 beside a minimum of 0, and becomes 255.
        if (f.LogicalMax < f.LogicalMin && f.LogicalMin >= 0 && f.BitSize < 32)
            f.LogicalMax = static_cast<std::int32_t>((1u << f.BitSize) - 1);
    }
    // Data indices, per report type in descriptor order; and the capability counts.
    std::uint16_t next[3] = {0, 0, 0};
    // These arrays are indexed by report type, as ReportBits is. A button field takes one data
    // index per usage, a range value one per usage in its range, and a single value one: an input
    // button range 1..8 takes indices 0 to 7, and the next input value takes 8.
    std::uint16_t buttonCaps[3] = {0, 0, 0}, valueCaps[3] = {0, 0, 0};
    for (auto& f : pp.Fields) {
        const std::size_t n = f.IsButton() ? f.UsageCount() : (f.IsRange ? f.UsageMax - f.UsageMin + 1u : 1u);
        f.DataIndexMin = next[f.ReportType];
        f.DataIndexMax = static_cast<std::uint16_t>(next[f.ReportType] + n - 1);
        next[f.ReportType] = static_cast<std::uint16_t>(next[f.ReportType] + n);
        // An array field with a usage list counts one button capability per listed usage, matching
        // the one record per list entry that HidP_GetSpecificButtonCaps returns.
        if (f.IsButton()) buttonCaps[f.ReportType] += static_cast<std::uint16_t>(f.IsArray() && !f.ArrayUsages.empty() ? f.ArrayUsages.size() : 1);
        else ++valueCaps[f.ReportType];
    }

    // The longest report of a type over all its report IDs, or 0 when the type has no reports.
    auto maxLength = [&](std::uint32_t reportType) {
        std::uint32_t n = 0;
        for (const auto& entry : pp.ReportBits[reportType])
            n = std::max(n, pp.ReportLength(reportType, entry.first));
        return static_cast<std::uint16_t>(n);  // at most kMaxReportLength
    };
    pp.Caps.InputReportByteLength = maxLength(HidP_Input);
    pp.Caps.OutputReportByteLength = maxLength(HidP_Output);
    pp.Caps.FeatureReportByteLength = maxLength(HidP_Feature);
    pp.Caps.NumberLinkCollectionNodes = static_cast<std::uint16_t>(pp.LinkCollection.size());
    pp.Caps.NumberInputButtonCaps = buttonCaps[0];
    pp.Caps.NumberInputValueCaps = valueCaps[0];
    pp.Caps.NumberInputDataIndices = next[0];
    pp.Caps.NumberOutputButtonCaps = buttonCaps[1];
    pp.Caps.NumberOutputValueCaps = valueCaps[1];
    pp.Caps.NumberOutputDataIndices = next[1];
    pp.Caps.NumberFeatureButtonCaps = buttonCaps[2];
    pp.Caps.NumberFeatureValueCaps = valueCaps[2];
    pp.Caps.NumberFeatureDataIndices = next[2];
    return pp;
}

}  // namespace kova::links::hid
