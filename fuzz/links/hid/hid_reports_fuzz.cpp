// The USB path from the device's side: a report descriptor of any content goes through the
// parser, then input, output and feature reports of any content through every report parsing
// entry of the HID library, and input reports, as the read thread hands them on, through the
// main window's HidCtlDeviceData and the USB link's frame assembler and reply dispatch.
// Nothing may read or write outside a report or a caller's buffer, and a report whose length is
// not the device's report length must be refused.
//
// Input: [descriptor length, 2 bytes little-endian][descriptor][records...], each record
// [n][n report bytes] (n > the report length stands for a read of the whole report).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "links/FrameAssembler.h"
#include "links/TfmMainLinks.h"
#include "links/TrafficMonitor.h"
#include "links/hid/HidBinding.h"
#include "links/hid/ModuleLoader.h"
#include "links/hid/ReportDescriptor.h"

using namespace kova;
using namespace kova::links::hid;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entries {
    HidModule module;
    Entries() { AddReportParsingEntries(module); }
    template <class Sig>
    const std::function<Sig>& F(const char* name) const {
        const auto* f = module.Find<Sig>(name);
        if (!f) __builtin_trap();
        return *f;
    }
};

const Entries& Library() {
    static const Entries entries;
    return entries;
}

std::uint16_t LengthOf(const HIDP_CAPS& caps, std::uint32_t type) {
    return type == HidP_Input ? caps.InputReportByteLength
           : type == HidP_Output ? caps.OutputReportByteLength
                                 : caps.FeatureReportByteLength;
}

// Every report entry on one report of the device's length (a copy of exactly that size, so that
// any access past it is caught), and the refusal of a report of another length.
void ExerciseReport(const HidPreparsedData& pp, std::uint32_t type, const Bytes& report, std::uint32_t readLength) {
    const Entries& h = Library();
    const std::uint32_t length = static_cast<std::uint32_t>(report.size());
    Bytes r = report;

    const std::uint32_t maxData = h.F<sig::HidP_MaxDataListLength>("HidP_MaxDataListLength")(type, &pp);
    const std::uint32_t maxUsages = h.F<sig::HidP_MaxUsageListLength>("HidP_MaxUsageListLength")(type, 0, &pp);
    std::vector<HIDP_DATA> data(std::min<std::uint32_t>(maxData, 4096));
    std::uint32_t n = static_cast<std::uint32_t>(data.size());
    const std::uint32_t dataStatus = h.F<sig::HidP_Data>("HidP_GetData")(type, data.data(), n, &pp, r.data(), length);
    if (dataStatus == HIDP_STATUS_SUCCESS) {
        if (n > data.size()) __builtin_trap();
        Bytes copy = r;
        std::uint32_t back = n;
        (void)h.F<sig::HidP_Data>("HidP_SetData")(type, data.data(), back, &pp, copy.data(), length);
    }
    if (readLength != length) {
        n = static_cast<std::uint32_t>(data.size());
        if (h.F<sig::HidP_Data>("HidP_GetData")(type, data.data(), n, &pp, r.data(), readLength) !=
            HIDP_STATUS_INVALID_REPORT_LENGTH)
            __builtin_trap();
    }

    std::vector<USAGE_AND_PAGE> pressed(std::min<std::uint32_t>(maxUsages, 4096));
    n = static_cast<std::uint32_t>(pressed.size());
    (void)h.F<sig::HidP_GetUsagesEx>("HidP_GetUsagesEx")(type, 0, pressed.data(), n, &pp, r.data(), length);

    // Buttons page by page: read them, then unset and set them again on a copy.
    std::uint16_t buttonCount = 0xFFFF;  // with no list: how many there are
    (void)h.F<sig::HidP_GetSpecificButtonCaps>("HidP_GetSpecificButtonCaps")(type, 0, 0, 0, nullptr, buttonCount, &pp);
    std::vector<HIDP_BUTTON_CAPS> buttons(std::min<std::uint16_t>(buttonCount, 64));
    buttonCount = static_cast<std::uint16_t>(buttons.size());
    if (!buttons.empty())
        (void)h.F<sig::HidP_GetSpecificButtonCaps>("HidP_GetSpecificButtonCaps")(type, 0, 0, 0, buttons.data(),
                                                                                buttonCount, &pp);
    for (std::uint16_t b = 0; b < buttonCount && b < buttons.size(); ++b) {
        std::vector<std::uint16_t> usages(std::min<std::uint32_t>(maxUsages, 4096));
        n = static_cast<std::uint32_t>(usages.size());
        if (h.F<sig::HidP_Usages>("HidP_GetUsages")(type, buttons[b].UsagePage, 0, usages.data(), n, &pp, r.data(),
                                                    length) != HIDP_STATUS_SUCCESS)
            continue;
        Bytes copy = r;
        std::uint32_t m = n;
        (void)h.F<sig::HidP_Usages>("HidP_UnsetUsages")(type, buttons[b].UsagePage, 0, usages.data(), m, &pp,
                                                        copy.data(), length);
        m = n;
        (void)h.F<sig::HidP_Usages>("HidP_SetUsages")(type, buttons[b].UsagePage, 0, usages.data(), m, &pp,
                                                      copy.data(), length);
        std::uint16_t usage = buttons[b].UsageMax;
        m = 1;
        (void)h.F<sig::HidP_Usages>("HidP_SetUsages")(type, buttons[b].UsagePage, buttons[b].LinkCollection, &usage, m,
                                                      &pp, copy.data(), length);
    }

    // Values: raw, scaled and as arrays (into a buffer of exactly the array's size), read and
    // written back on a copy.
    std::uint16_t valueCount = 64;
    std::vector<HIDP_VALUE_CAPS> values(valueCount);
    if (h.F<sig::HidP_GetSpecificValueCaps>("HidP_GetSpecificValueCaps")(type, 0, 0, 0, values.data(), valueCount,
                                                                          &pp) != HIDP_STATUS_SUCCESS)
        valueCount = 0;
    for (std::uint16_t v = 0; v < valueCount; ++v) {
        const HIDP_VALUE_CAPS& c = values[v];
        for (std::uint16_t usage : {c.UsageMin, c.UsageMax}) {
            Bytes copy = r;
            std::uint32_t raw = 0;
            if (h.F<sig::HidP_GetUsageValue>("HidP_GetUsageValue")(type, c.UsagePage, 0, usage, raw, &pp, r.data(),
                                                                   length) == HIDP_STATUS_SUCCESS)
                (void)h.F<sig::HidP_SetUsageValue>("HidP_SetUsageValue")(type, c.UsagePage, 0, usage, ~raw, &pp,
                                                                         copy.data(), length);
            std::int32_t scaled = 0;
            if (h.F<sig::HidP_GetScaledUsageValue>("HidP_GetScaledUsageValue")(type, c.UsagePage, 0, usage, scaled, &pp,
                                                                               r.data(), length) == HIDP_STATUS_SUCCESS)
                (void)h.F<sig::HidP_SetScaledUsageValue>("HidP_SetScaledUsageValue")(type, c.UsagePage, 0, usage,
                                                                                     scaled, &pp, copy.data(), length);
            const std::uint32_t bits = std::uint32_t(c.BitSize) * c.ReportCount;
            Bytes buffer((bits + 7) / 8 + (usage & 1));  // exactly large enough, or one byte more
            if (!buffer.empty() && buffer.size() <= 0xFFFF) {
                const auto size = static_cast<std::uint16_t>(buffer.size());
                if (h.F<sig::HidP_UsageValueArray>("HidP_GetUsageValueArray")(type, c.UsagePage, 0, usage,
                                                                              buffer.data(), size, &pp, r.data(),
                                                                              length) == HIDP_STATUS_SUCCESS)
                    (void)h.F<sig::HidP_UsageValueArray>("HidP_SetUsageValueArray")(
                        type, c.UsagePage, 0, usage, buffer.data(), size, &pp, copy.data(), length);
            }
        }
    }

    Bytes init(length, 0xAA);
    (void)h.F<sig::HidP_InitializeReportForID>("HidP_InitializeReportForID")(type, r[0], &pp, init.data(), length);
}

// The main window with the traffic monitor open and a USB link that is not running: received
// bytes stop at the link, and the traffic line shows what HidCtlDeviceData hands on.
struct UsbMain {
    platform::VirtualClock clock;
    std::unique_ptr<links::TfmMainLinks> main = std::make_unique<links::TfmMainLinks>(clock);
    std::string lastLine;
    UsbMain() {
        main->UsbLink = std::make_unique<links::LUsbProc>(*main);
        main->HidDataClick();
        main->HidData.SetListener([this](const std::string& line) { lastLine = line; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static UsbMain usb;
    const std::size_t declared = data[0] | std::size_t(data[1]) << 8;
    const std::size_t descriptorSize = std::min(declared, size - 2);
    const HidPreparsedData pp = ParseReportDescriptor({data + 2, descriptorSize});
    const HIDP_CAPS& caps = pp.Caps;
    // The lengths announced cover every report the parser kept.
    for (std::uint32_t type = 0; type < 3; ++type)
        for (const auto& [id, bits] : pp.ReportBits[type])
            if ((bits + 7) / 8 + 1 > LengthOf(caps, type)) __builtin_trap();
    for (const HidField& f : pp.Fields) {
        const std::uint64_t end = f.BitPosition + std::uint64_t(f.BitSize) * f.ReportCount;
        if (end > std::uint64_t(LengthOf(caps, f.ReportType)) * 8) __builtin_trap();
    }
    std::vector<HIDP_LINK_COLLECTION_NODE> nodes(caps.NumberLinkCollectionNodes);
    std::uint32_t nodeCount = static_cast<std::uint32_t>(nodes.size());
    (void)Library().F<sig::HidP_GetLinkCollectionNodes>("HidP_GetLinkCollectionNodes")(nodes.data(), nodeCount, &pp);

    usb.main->HidData.Clear();
    links::FrameAssembler assembler(links::FrameAssembler::ZeroLength::Discard);
    std::size_t pos = 2 + descriptorSize;
    std::uint32_t type = 0;
    while (pos < size) {
        const std::size_t n = data[pos++];
        const std::size_t take = std::min(n, size - pos);
        const Bytes bytes(data + pos, data + pos + take);
        pos += take;

        // The report as the read thread holds it: the device's length, the bytes read, zeros.
        const std::uint16_t length = LengthOf(caps, type);
        if (length > 0) {
            Bytes report(length, 0);
            std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), length), report.begin());
            const std::uint32_t readLength = static_cast<std::uint32_t>(std::min<std::size_t>(n, length));
            ExerciseReport(pp, type, report, readLength);
        }
        type = (type + 1) % 3;

        // An input report handed on: report ID, then the bytes read after it.
        const std::size_t read = std::min<std::size_t>(bytes.size(), caps.InputReportByteLength);
        if (read == 0) continue;
        const Bytes input(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(read));
        usb.lastLine.clear();
        usb.main->HidCtlDeviceData(input[0], input.data() + 1, input.size() - 1);
        // The link gets at most the bytes read, and no more than the frame's LEN announces.
        const std::size_t after = read - 1;
        const std::size_t handed = after > 4 ? std::min<std::size_t>(after, input[1 + 4] + 8u) : after;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "USB R %02X  ", input[0]);
        if (usb.lastLine != links::FormatTrafficLine(prefix, {input.data() + 1, handed})) __builtin_trap();
        assembler.Feed({input.data() + 1, handed}, [&](std::span<const std::uint8_t> frame) {
            links::LinkMessage m;
            m.Msg = links::WM_LINK_FRAME;
            m.Frame.assign(frame.begin(), frame.end());
            usb.main->HandleReply(m);
        });
    }
    return 0;
}
