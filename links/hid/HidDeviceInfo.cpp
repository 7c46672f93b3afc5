// The device's information, string, descriptor and report operations, and the HID status texts.
#include <QString>

#include <cstdio>
#include <map>

#include "links/hid/HidController.h"
#include "links/hid/ReportDescriptor.h"
#include "platform/core/TextCodec.h"

namespace kova::links::hid {

namespace {

constexpr std::size_t kStringChars = 254;  // 508-byte string buffers

// Builds a string from the words before the first zero, or from the whole buffer when it holds no
// zero.
std::u16string TakeString(const std::vector<char16_t>& buffer) {
    std::size_t n = 0;
    while (n < buffer.size() && buffer[n] != 0) ++n;
    return std::u16string(buffer.data(), n);
}

// Names of the languages a device may list (its language IDs, as the system names them).
const std::map<std::uint16_t, const char*>& LanguageNames() {
    // The function-local static is built once on first use, and callers get a reference to that
    // single map.
    static const std::map<std::uint16_t, const char*> names = {
        {0x0404, "Chinese (Taiwan)"},     {0x0407, "German (Germany)"},  {0x0409, "English (United States)"},
        {0x040C, "French (France)"},      {0x0410, "Italian (Italy)"},   {0x0411, "Japanese (Japan)"},
        {0x0412, "Korean (Korea)"},       {0x0416, "Portuguese (Brazil)"}, {0x0419, "Russian (Russia)"},
        {0x0804, "Chinese (Simplified, PRC)"}, {0x0809, "English (United Kingdom)"}, {0x0C0A, "Spanish (Spain)"},
    };
    return names;
}

}  // namespace

// Fills the buffer with 0xFFFF and counts how many words the call wrote by trimming that filler
// from the end. For example, if the device writes 0x0409 and then 0x0000, the count is 2 after
// trimming, then 1 after dropping the terminator. It returns 0 when the indexed-string entry is
// absent or the call fails.
std::size_t THidDevice::ReadLanguageList(std::vector<char16_t>& words) {
    // The byte length given to the call is kStringChars * 2 = 508, matching the buffer.
    words.assign(kStringChars, char16_t(0xFFFF));
    if (!Hid.HidD_GetIndexedString || !(*Hid.HidD_GetIndexedString)(FHidFileHandle, 0, words.data(), kStringChars * 2))
        return 0;
    std::size_t last = words.size();
    while (last > 0 && words[last - 1] == 0xFFFF) --last;
    if (last > 0 && words[last - 1] == 0) --last;  // a final terminator does not count
    return last;
}

// Caches the manufacturer string behind vendorFetched_ under fileLock_. The flag is set once the
// file opened, even if the query failed, so a failed query is not retried. If the device is
// inaccessible or the file won't open, the cached (possibly empty) value is returned and the next
// call tries again.
std::u16string THidDevice::GetVendorName() {
    std::lock_guard lock(fileLock_);
    if (!vendorFetched_ && IsAccessible() && OpenFile()) {
        std::vector<char16_t> buf(kStringChars, 0);
        if (Hid.HidD_GetManufacturerString && (*Hid.HidD_GetManufacturerString)(FHidFileHandle, buf.data(), kStringChars * 2))
            FVendorName = TakeString(buf);
        vendorFetched_ = true;
        // Each cached query closes the handle it opened, unlike the report methods further down.
        CloseFile();
    }
    return FVendorName;
}

// Same caching scheme as GetVendorName, using productFetched_ and FProductName.
std::u16string THidDevice::GetProductName() {
    std::lock_guard lock(fileLock_);
    if (!productFetched_ && IsAccessible() && OpenFile()) {
        std::vector<char16_t> buf(kStringChars, 0);
        if (Hid.HidD_GetProductString && (*Hid.HidD_GetProductString)(FHidFileHandle, buf.data(), kStringChars * 2))
            FProductName = TakeString(buf);
        productFetched_ = true;
        CloseFile();
    }
    return FProductName;
}

// Same caching scheme as GetVendorName, but the serial is kept only when the query succeeded and
// its first n words differ from the language list.
std::u16string THidDevice::GetSerialNumber() {
    std::lock_guard lock(fileLock_);
    if (!serialFetched_ && IsAccessible() && OpenFile()) {
        std::vector<char16_t> serial(kStringChars, 0);
        const bool got = Hid.HidD_GetSerialNumberString &&
                         (*Hid.HidD_GetSerialNumberString)(FHidFileHandle, serial.data(), kStringChars * 2);
        std::vector<char16_t> languages;
        const std::size_t n = ReadLanguageList(languages);
        // Some devices answer the serial-number request with their language list: not a serial.
        bool differs = false;
        // Only the first n words of the serial are compared, where n is the length of the language
        // list without its terminator.
        for (std::size_t i = 0; i < n; ++i)
            if (serial[i] != languages[i]) differs = true;
        if (got && differs) FSerialNumber = TakeString(serial);
        serialFetched_ = true;
        CloseFile();
    }
    return FSerialNumber;
}

// Not cached, with no IsAccessible check. Index 0 returns empty, because the language list is read
// through that index.
std::u16string THidDevice::GetDeviceStringUnicode(std::uint32_t index) {
    std::lock_guard lock(fileLock_);
    if (index == 0 || !Hid.HidD_GetIndexedString || !OpenFile()) return {};
    std::vector<char16_t> buf(kStringChars, 0);
    if (!(*Hid.HidD_GetIndexedString)(FHidFileHandle, index, buf.data(), kStringChars * 2)) return {};
    return TakeString(buf);  // the handle stays open
}

// Converts the UTF-16 result through QString into UTF-8, then hands it to platform::EncodeAnsi. An
// empty Unicode result yields an empty string.
std::string THidDevice::GetDeviceStringAnsi(std::uint32_t index) {
    const std::u16string s = GetDeviceStringUnicode(index);
    const QString q = QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
    return platform::EncodeAnsi(q.toStdString());
}

// Maps each language ID to a name once and caches the list behind languagesFetched_. Entries are
// appended to FLanguageStrings, so the list is built only on the first successful open.
std::vector<std::string> THidDevice::GetLanguageStrings() {
    std::lock_guard lock(fileLock_);
    if (!languagesFetched_ && IsAccessible() && OpenFile()) {
        std::vector<char16_t> words;
        const std::size_t n = ReadLanguageList(words);
        for (std::size_t i = 0; i < n; ++i) {
            const auto id = static_cast<std::uint16_t>(words[i]);
            const auto it = LanguageNames().find(id);
            if (it != LanguageNames().end()) {
                FLanguageStrings.emplace_back(it->second);
            } else {
                char text[40];
                // An unlisted ID gets a four-digit hex name; for example, 0x0413 becomes "unknown
                // Locale ID $0413".
                std::snprintf(text, sizeof text, "unknown Locale ID $%.4X", unsigned(id));
                FLanguageStrings.emplace_back(text);
            }
        }
        languagesFetched_ = true;
        CloseFile();
    }
    return FLanguageStrings;
}

// physicalFetched_ is set before any query, so the descriptor is requested at most once per device
// object, even when every attempt fails.
THidPhysicalDescriptor THidDevice::GetPhysicalDescriptor() {
    std::lock_guard lock(fileLock_);
    if (!physicalFetched_ && IsAccessible() && OpenFile()) {
        physicalFetched_ = true;
        if (Hid.HidD_GetPhysicalDescriptor) {
            // Grows one word after each "insufficient buffer" answer, up to 2048 words.
            for (std::uint32_t words = 0; words <= 2048; ++words) {
                // The buffer always has at least one byte, so the zero-length first attempt still
                // passes a valid pointer.
                std::vector<std::uint8_t> buf(std::max<std::uint32_t>(words * 2, 1), 0);
                std::uint32_t error = 0;
                // The buffer length grows two bytes per attempt, from 0 up to 4096, so there are
                // at most 2049 calls.
                if ((*Hid.HidD_GetPhysicalDescriptor)(FHidFileHandle, buf.data(), words * 2, error)) {
                    FPhysicalDescriptor.resize(words);
                    for (std::uint32_t i = 0; i < words; ++i)
                        FPhysicalDescriptor[i] = static_cast<std::uint16_t>(buf[2 * i] | buf[2 * i + 1] << 8);
                    break;
                }
                // Any error other than insufficient buffer ends the search and leaves the
                // descriptor empty.
                if (error != ERROR_INSUFFICIENT_BUFFER) break;
            }
        }
        CloseFile();
    }
    return FPhysicalDescriptor;
}

// Reads the link-collection nodes once from the capabilities and preparsed data, without opening
// the file. Any index outside the cached list, including every index after a failed read, returns
// a zero-filled node.
HIDP_LINK_COLLECTION_NODE THidDevice::GetLinkCollectionNode(std::uint32_t index) {
    std::lock_guard lock(fileLock_);
    if (!linkCollectionFetched_ && IsAccessible()) {
        const HIDP_CAPS caps = GetCaps();
        const HidPreparsedData* pp = GetPreparsedData();
        std::uint32_t n = caps.NumberLinkCollectionNodes;
        if (pp && n > 0 && Hid.HidP_GetLinkCollectionNodes) {
            // The vector is sized to NumberLinkCollectionNodes from the capabilities before the
            // call fills it.
            FLinkCollection.assign(n, HIDP_LINK_COLLECTION_NODE{});
            // On success the vector is resized to n as it stands after the call; on any other
            // status the list is emptied.
            if ((*Hid.HidP_GetLinkCollectionNodes)(FLinkCollection.data(), n, pp) == HIDP_STATUS_SUCCESS)
                FLinkCollection.resize(n);
            else
                FLinkCollection.clear();
        }
        // Set even when there was no preparsed data or zero nodes, so those cases are not retried.
        linkCollectionFetched_ = true;
    }
    if (index < FLinkCollection.size()) return FLinkCollection[index];
    return HIDP_LINK_COLLECTION_NODE{};
}

bool THidDevice::GetConfiguration(HIDD_CONFIGURATION& config) {
    std::lock_guard lock(fileLock_);
    // The 12 passed is the byte size of HIDD_CONFIGURATION's three 32-bit fields. The opened
    // handle stays open afterwards.
    return OpenFile() && Hid.HidD_GetConfiguration && (*Hid.HidD_GetConfiguration)(FHidFileHandle, config, 12);
}

bool THidDevice::SetConfiguration(const HIDD_CONFIGURATION& config) {
    std::lock_guard lock(fileLock_);
    // Works on a local copy, so the caller's const configuration is never passed to the entry.
    HIDD_CONFIGURATION copy = config;
    return OpenFile() && Hid.HidD_SetConfiguration && (*Hid.HidD_SetConfiguration)(FHidFileHandle, copy, 12);
}

bool THidDevice::FlushQueue() {
    std::lock_guard lock(fileLock_);
    // Like the feature and report calls below, this opens the file when needed and leaves it open.
    return OpenFile() && Hid.HidD_FlushQueue && (*Hid.HidD_FlushQueue)(FHidFileHandle);
}

bool THidDevice::GetFeature(std::uint8_t* report, std::uint32_t size) {
    std::lock_guard lock(fileLock_);
    return OpenFile() && Hid.HidD_GetFeature && (*Hid.HidD_GetFeature)(FHidFileHandle, report, size);
}

bool THidDevice::SetFeature(std::uint8_t* report, std::uint32_t size) {
    std::lock_guard lock(fileLock_);
    return OpenFile() && Hid.HidD_SetFeature && (*Hid.HidD_SetFeature)(FHidFileHandle, report, size);
}

bool THidDevice::GetInputReport(std::uint8_t* report, std::uint32_t size) {
    std::lock_guard lock(fileLock_);
    // The entry is checked before OpenFile, so a missing input-report entry does not open the
    // file; GetFeature and SetFeature open the file first.
    return Hid.HidD_GetInputReport && OpenFile() && (*Hid.HidD_GetInputReport)(FHidFileHandle, report, size);
}

bool THidDevice::SetOutputReport(std::uint8_t* report, std::uint32_t size) {
    std::lock_guard lock(fileLock_);
    return Hid.HidD_SetOutputReport && OpenFile() && (*Hid.HidD_SetOutputReport)(FHidFileHandle, report, size);
}

// Recomputes the three maximum list lengths for the current report type and usage page. The
// data-list maximum depends on the report type alone. A missing entry, an inaccessible device or
// absent preparsed data leaves the previous values in place.
void THidDevice::GetMax() {
    std::lock_guard lock(fileLock_);
    if (!IsAccessible()) return;
    const HidPreparsedData* pp = GetPreparsedData();
    if (!pp) return;
    if (Hid.HidP_MaxDataListLength) FMaxDataListLength = (*Hid.HidP_MaxDataListLength)(FReportTypeParam, pp);
    if (Hid.HidP_MaxUsageListLength)
        FMaxUsageListLength = (*Hid.HidP_MaxUsageListLength)(FReportTypeParam, FUsagePageParam, pp);
    if (Hid.HidP_MaxButtonListLength)
        FMaxButtonListLength = (*Hid.HidP_MaxButtonListLength)(FReportTypeParam, FUsagePageParam, pp);
}

void THidDevice::SetReportTypeParam(std::uint32_t v) {
    // Recomputing right after the change keeps the maximum list lengths in step with the report
    // type.
    FReportTypeParam = v;
    GetMax();
}

void THidDevice::SetUsagePageParam(std::uint16_t v) {
    // The usage page affects the usage and button maxima, so they are recomputed here.
    FUsagePageParam = v;
    GetMax();
}

// Unlike the Parse-based methods, this neither takes the lock nor checks IsAccessible; it returns
// the entry's status unchanged.
std::uint32_t THidDevice::GetExtendedAttributes(std::uint16_t dataIndex, std::uint8_t* attributes, std::uint32_t& length) {
    if (!Hid.HidP_GetExtendedAttributes) return HIDP_STATUS_NOT_IMPLEMENTED;
    // Never hands the library a null pointer: the preparsed data is fetched first.
    const HidPreparsedData* pp = GetPreparsedData();
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    return (*Hid.HidP_GetExtendedAttributes)(FReportTypeParam, dataIndex, pp, attributes, length);
}

// Prepares a report buffer for reportId under the current report type. It returns NOT_IMPLEMENTED
// or INVALID_PREPARSED_DATA before the entry is reached.
std::uint32_t THidDevice::InitializeReportForID(std::uint8_t reportId, std::uint8_t* report, std::uint32_t length) {
    if (!Hid.HidP_InitializeReportForID) return HIDP_STATUS_NOT_IMPLEMENTED;
    const HidPreparsedData* pp = GetPreparsedData();
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    return (*Hid.HidP_InitializeReportForID)(FReportTypeParam, reportId, pp, report, length);
}

// ====================================================================== report parsing

namespace {

// Runs a report parsing entry for an accessible device with its preparsed data.
template <class F>
std::uint32_t Parse(THidDevice& d, const void* entry, F call) {
    // The checks run in a fixed order: inaccessible gives HIDP_STATUS_NULL, then a missing entry
    // gives NOT_IMPLEMENTED, then missing preparsed data. The first one that fails decides the
    // status.
    if (!d.IsAccessible()) return HIDP_STATUS_NULL;
    // The entry is taken only as a pointer to test for null; the lambda makes the typed call.
    if (!entry) return HIDP_STATUS_NOT_IMPLEMENTED;
    const HidPreparsedData* pp = d.GetPreparsedData();
    if (!pp) return HIDP_STATUS_INVALID_PREPARSED_DATA;
    // The lambda receives a non-null preparsed-data pointer and returns the entry's status
    // unchanged.
    return call(pp);
}

}  // namespace

// Whether the entry exists is tested on HidP_GetSpecificButtonCaps, while the call itself goes to
// HidP_GetButtonCaps_.
std::uint32_t THidDevice::GetButtonCaps(HIDP_BUTTON_CAPS* caps, std::uint16_t& count) {
    return Parse(*this, Hid.HidP_GetSpecificButtonCaps, [&](const HidPreparsedData* pp) {
        return HidP_GetButtonCaps_(FReportTypeParam, caps, count, pp);
    });
}

std::uint32_t THidDevice::GetSpecificButtonCaps(HIDP_BUTTON_CAPS* caps, std::uint16_t& count) {
    return Parse(*this, Hid.HidP_GetSpecificButtonCaps, [&](const HidPreparsedData* pp) {
        // The filter comes from the stored usage page, link collection and usage parameters; count
        // is passed by reference to the entry.
        return (*Hid.HidP_GetSpecificButtonCaps)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, caps,
                                                 count, pp);
    });
}

// Whether the entry exists is tested on HidP_GetSpecificValueCaps, while the call itself goes to
// HidP_GetValueCaps_.
std::uint32_t THidDevice::GetValueCaps(HIDP_VALUE_CAPS* caps, std::uint16_t& count) {
    return Parse(*this, Hid.HidP_GetSpecificValueCaps, [&](const HidPreparsedData* pp) {
        return HidP_GetValueCaps_(FReportTypeParam, caps, count, pp);
    });
}

std::uint32_t THidDevice::GetSpecificValueCaps(HIDP_VALUE_CAPS* caps, std::uint16_t& count) {
    return Parse(*this, Hid.HidP_GetSpecificValueCaps, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetSpecificValueCaps)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, caps,
                                                count, pp);
    });
}

// length is passed by reference to HidP_GetData alongside the list, for the current report type.
std::uint32_t THidDevice::GetData(HIDP_DATA* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_GetData, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetData)(FReportTypeParam, list, length, pp, report, reportLength);
    });
}

std::uint32_t THidDevice::SetData(HIDP_DATA* list, std::uint32_t& length, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_SetData, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_SetData)(FReportTypeParam, list, length, pp, report, reportLength);
    });
}

// Generates one method per usage or button entry. Every one shares the same signature and passes
// the stored report type, usage page and link collection ahead of the caller's list and report.
#define KOVA_USAGES_WRAPPER(Name, Entry)                                                                          \
    std::uint32_t THidDevice::Name(std::uint16_t* list, std::uint32_t& length, std::uint8_t* report,             \
                                   std::uint32_t reportLength) {                                                 \
        return Parse(*this, Hid.Entry, [&](const HidPreparsedData* pp) {                                          \
            return (*Hid.Entry)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, list, length, pp, report, \
                                reportLength);                                                                    \
        });                                                                                                       \
    }
// Six wrappers come from the macro, which is undefined right after so it stays local to this file.
KOVA_USAGES_WRAPPER(GetUsages, HidP_GetUsages)
KOVA_USAGES_WRAPPER(GetButtons, HidP_GetButtons)
KOVA_USAGES_WRAPPER(SetUsages, HidP_SetUsages)
KOVA_USAGES_WRAPPER(SetButtons, HidP_SetButtons)
KOVA_USAGES_WRAPPER(UnsetUsages, HidP_UnsetUsages)
KOVA_USAGES_WRAPPER(UnsetButtons, HidP_UnsetButtons)
#undef KOVA_USAGES_WRAPPER

std::uint32_t THidDevice::GetUsagesEx(USAGE_AND_PAGE* list, std::uint32_t& length, std::uint8_t* report,
                                      std::uint32_t reportLength) {
    // Takes no usage-page parameter, because each USAGE_AND_PAGE entry carries its own page.
    return Parse(*this, Hid.HidP_GetUsagesEx, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetUsagesEx)(FReportTypeParam, LinkCollectionParam, list, length, pp, report, reportLength);
    });
}

std::uint32_t THidDevice::GetButtonsEx(USAGE_AND_PAGE* list, std::uint32_t& length, std::uint8_t* report,
                                       std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_GetButtonsEx, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetButtonsEx)(FReportTypeParam, LinkCollectionParam, list, length, pp, report, reportLength);
    });
}

// Targets the single usage named by UsageParam within the stored page and link collection.
std::uint32_t THidDevice::GetUsageValue(std::uint32_t& value, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_GetUsageValue, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetUsageValue)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, value, pp,
                                         report, reportLength);
    });
}

std::uint32_t THidDevice::GetScaledUsageValue(std::int32_t& value, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_GetScaledUsageValue, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetScaledUsageValue)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, value,
                                               pp, report, reportLength);
    });
}

// bufferLength is 16-bit here, while report lengths are 32-bit.
std::uint32_t THidDevice::GetUsageValueArray(std::uint8_t* buffer, std::uint16_t bufferLength, std::uint8_t* report,
                                             std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_GetUsageValueArray, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_GetUsageValueArray)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, buffer,
                                              bufferLength, pp, report, reportLength);
    });
}

std::uint32_t THidDevice::SetUsageValue(std::uint32_t value, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_SetUsageValue, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_SetUsageValue)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, value, pp,
                                         report, reportLength);
    });
}

std::uint32_t THidDevice::SetScaledUsageValue(std::int32_t value, std::uint8_t* report, std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_SetScaledUsageValue, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_SetScaledUsageValue)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, value,
                                               pp, report, reportLength);
    });
}

std::uint32_t THidDevice::SetUsageValueArray(std::uint8_t* buffer, std::uint16_t bufferLength, std::uint8_t* report,
                                             std::uint32_t reportLength) {
    return Parse(*this, Hid.HidP_SetUsageValueArray, [&](const HidPreparsedData* pp) {
        return (*Hid.HidP_SetUsageValueArray)(FReportTypeParam, FUsagePageParam, LinkCollectionParam, UsageParam, buffer,
                                              bufferLength, pp, report, reportLength);
    });
}

// ====================================================================== status texts

std::string HidErrorString(std::uint32_t status) {
    // Returns an empty string unless bits 16 to 23 equal 0x11 and the status is above 0x3FFFFFFF.
    // For example, HIDP_STATUS_SUCCESS (0x00110000) passes the first test but fails the second, so
    // it yields no text.
    if (((status >> 16) & 0xFF) != 0x11 || status <= 0x3FFFFFFF) return {};
    static const std::map<std::uint32_t, const char*> texts = {
        {0x80110001, "device not plugged in"},
        {0xC0110001, "invalid preparsed data"},
        {0xC0110002, "invalid report type"},
        {0xC0110003, "invalid report length"},
        {0xC0110004, "usage not found"},
        {0xC0110005, "value out of range"},
        {0xC0110006, "bad logical or physical values"},
        {0xC0110007, "buffer too small"},
        {0xC0110008, "internal error"},
        {0xC0110009, "8042 key translation impossible"},
        {0xC011000A, "incompatible report ID"},
        {0xC011000B, "not a value array"},
        {0xC011000C, "is a value array"},
        {0xC011000D, "data index not found"},
        {0xC011000E, "data index out of range"},
        {0xC011000F, "button not pressed"},
        {0xC0110010, "report does not exist"},
        {0xC0110020, "not implemented"},
    };
    const auto it = texts.find(status);
    // For example, 0xC0110007 becomes "HID Error: buffer too small".
    if (it != texts.end()) return std::string("HID Error: ") + it->second;
    char text[48];
    // An unlisted HID status is shown in hex; for example, 0xC0110099 becomes "HID Error: unknown
    // HID error C0110099".
    std::snprintf(text, sizeof text, "unknown HID error %X", unsigned(status));
    return std::string("HID Error: ") + text;
}

void HidError(std::uint32_t status) {
    const std::string text = HidErrorString(status);
    // Throws only when there is text, so success and statuses outside the 0x11 group return
    // without an exception.
    if (!text.empty()) throw EHidClientError(text);
}

void HidCheck(std::uint32_t status) {
    // Skips success before formatting anything; other statuses throw only if HidErrorString gives
    // them a text.
    if (status != HIDP_STATUS_SUCCESS) HidError(status);
}

}  // namespace kova::links::hid
