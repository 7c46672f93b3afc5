#include "links/hid/ReportDescriptor.h"

#include <algorithm>

namespace kova::links::hid {

std::uint16_t HidPreparsedData::ReportLength(std::uint32_t reportType, std::uint8_t reportId) const {
    if (reportType > 2) return 0;
    auto it = ReportBits[reportType].find(reportId);
    if (it == ReportBits[reportType].end()) return 0;
    return static_cast<std::uint16_t>((it->second + 7) / 8 + 1);
}

namespace {

struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

}  // namespace

HidPreparsedData ParseReportDescriptor(std::span<const std::uint8_t> d) {
    HidPreparsedData pp;
    Globals g;
    std::vector<Globals> stack;
    std::vector<std::uint32_t> usages;  // local usages since the last main item (page in the high half)
    std::vector<int> open;              // indexes of the open collections
    bool topUsageSet = false;

    std::size_t i = 0;
    while (i < d.size()) {
        const std::uint8_t prefix = d[i];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i + 2 >= d.size()) break;
            i += 3 + d[i + 1];
            continue;
        }
        static constexpr std::size_t kSizes[] = {0, 1, 2, 4};
        const std::size_t size = kSizes[prefix & 3];
        if (i + 1 + size > d.size()) break;
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < size; ++k) value |= std::uint32_t(d[i + 1 + k]) << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        i += 1 + size;

        if (type == 0) {  // main
            if (tag == 8 || tag == 9 || tag == 0xB) {
                const std::uint32_t reportType = tag == 8 ? HidP_Input : tag == 9 ? HidP_Output : HidP_Feature;
                pp.ReportBits[reportType][g.reportId] += g.reportSize * g.reportCount;
            } else if (tag == 0xA) {  // collection
                HIDP_LINK_COLLECTION_NODE node;
                const std::uint32_t usage = usages.empty() ? 0 : usages.front();
                node.LinkUsage = static_cast<std::uint16_t>(usage & 0xFFFF);
                node.LinkUsagePage = static_cast<std::uint16_t>(usage >> 16 ? usage >> 16 : g.usagePage);
                node.CollectionType = static_cast<std::uint8_t>(value);
                if (pp.LinkCollection.empty()) {
                    // Node 0 is the top-level collection itself.
                    pp.LinkCollection.push_back(node);
                    open.push_back(0);
                } else {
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
                if (!topUsageSet) {
                    pp.Caps.Usage = node.LinkUsage;
                    pp.Caps.UsagePage = node.LinkUsagePage;
                    topUsageSet = true;
                }
            } else if (tag == 0xC) {  // end collection
                if (!open.empty()) open.pop_back();
            }
            usages.clear();
        } else if (type == 1) {  // global
            switch (tag) {
                case 0: g.usagePage = value; break;
                case 7: g.reportSize = value; break;
                case 8:
                    g.reportId = static_cast<std::uint8_t>(value);
                    pp.NumberedReports = true;
                    break;
                case 9: g.reportCount = value; break;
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
            if (tag == 0) usages.push_back(size == 4 ? value : (g.usagePage << 16) | value);
        }
    }

    auto maxLength = [&](std::uint32_t reportType) {
        std::uint16_t n = 0;
        for (const auto& entry : pp.ReportBits[reportType])
            n = std::max(n, pp.ReportLength(reportType, entry.first));
        return n;
    };
    pp.Caps.InputReportByteLength = maxLength(HidP_Input);
    pp.Caps.OutputReportByteLength = maxLength(HidP_Output);
    pp.Caps.FeatureReportByteLength = maxLength(HidP_Feature);
    pp.Caps.NumberLinkCollectionNodes = static_cast<std::uint16_t>(pp.LinkCollection.size());
    return pp;
}

}  // namespace kova::links::hid
