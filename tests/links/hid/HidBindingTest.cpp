// The run-time binding (library loading, counted loads, one missing name fails the binding, the
// "library absent" path of the controller), the HID status texts, the report-descriptor parser
// and the sysfs helpers of the hidraw library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "links/hid/HidBinding.h"
#include "links/hid/HidController.h"
#include "links/hid/HidrawBackend.h"
#include "links/hid/ReportDescriptor.h"
#include "platform/core/GuiDispatcher.h"
#include "tests/links/hid/FakeHidBackend.h"

namespace kova::links::hid::test {
namespace {

// With the fake installed, kHidLibraryName resolves to the fake's module. Loading into a non-zero
// handle keeps that handle and adds nothing to LoadedModuleCount. UnloadModule lowers the count by
// one and zeroes the handle.
TEST(ModuleLoaderTest, LoadModuleKeepsANonZeroHandleAndLoadsNothing) {
    FakeHidBackend fake;
    ModuleHandle h = 0;
    ASSERT_TRUE(LoadModule(h, kHidLibraryName));
    const ModuleHandle first = h;
    const std::size_t loaded = LoadedModuleCount();
    EXPECT_TRUE(LoadModule(h, kHidLibraryName));
    EXPECT_EQ(h, first);
    EXPECT_EQ(LoadedModuleCount(), loaded);
    UnloadModule(h);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(LoadedModuleCount(), loaded - 1);
    UnloadModule(h);  // a zero handle is left alone
    // A failed load leaves the handle at zero.
    EXPECT_FALSE(LoadModule(h, "NoSuchLibrary.dll"));
    EXPECT_EQ(h, 0u);
}

// ok is sticky: after one failed lookup it stays false through later successful ones, so a caller
// can bind many names and check once at the end.
TEST(ModuleLoaderTest, SymbolLookUpsAccumulateAndCheckTheSignature) {
    FakeHidBackend fake;
    ModuleHandle h = 0;
    ASSERT_TRUE(LoadModule(h, kHidLibraryName));
    bool ok = true;
    EXPECT_NE(GetModuleSymbolEx<sig::HidD_GetAttributes>(h, "HidD_GetAttributes", ok), nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetModuleSymbolEx<sig::HidD_GetAttributes>(h, "HidD_NoSuchName", ok), nullptr);
    EXPECT_FALSE(ok);
    // Stays false even for a name that exists.
    EXPECT_NE(GetModuleSymbolEx<sig::HidD_GetAttributes>(h, "HidD_GetAttributes", ok), nullptr);
    EXPECT_FALSE(ok);
    // A known name asked for with another signature reads as missing.
    EXPECT_EQ(GetModuleSymbol<sig::HidD_FlushQueue>(h, "HidD_GetAttributes"), nullptr);
    // A zero module handle finds nothing.
    EXPECT_EQ(GetModuleSymbol<sig::HidD_FlushQueue>(0, "HidD_FlushQueue"), nullptr);
    UnloadModule(h);

    // IsAvaliable answers either for a library alone or for a library together with one name.
    EXPECT_TRUE(TModuleLoader::IsAvaliable(kHidLibraryName, "HidD_GetHidGuid"));
    EXPECT_FALSE(TModuleLoader::IsAvaliable(kHidLibraryName, "HidD_Nothing"));
    EXPECT_FALSE(TModuleLoader::IsAvaliable("Absent.dll"));

    // Records the codes passed to Error, so the test can check which lookups report. Only the
    // missing name reports, with kElementNotFound.
    struct Recording : TModuleLoader {
        using TModuleLoader::TModuleLoader;
        void Error(std::uint32_t code) override { errors.push_back(code); }
        std::vector<std::uint32_t> errors;
    };
    Recording loader(kHidLibraryName);
    ASSERT_TRUE(loader.Loaded());
    Fn<sig::HidD_FlushQueue> proc = nullptr;
    EXPECT_TRUE(loader.GetProcedure<sig::HidD_FlushQueue>("HidD_FlushQueue", proc));
    Fn<sig::HidD_FlushQueue> missing = nullptr;
    EXPECT_FALSE(loader.GetProcedure<sig::HidD_FlushQueue>("HidD_Missing", missing));
    EXPECT_EQ(loader.errors, std::vector<std::uint32_t>{TModuleLoader::kElementNotFound});
}

// Data exports are byte slots. AddData gives "Version" 4 bytes, so 4-byte reads and writes succeed
// and a 5-byte read fails.
TEST(ModuleLoaderTest, DataExportsAreCopiedInAndOut) {
    auto module = std::make_shared<HidModule>();
    module->AddData("Version", 4);
    ScopedModuleOverride lib("Data.dll", module);
    ModuleHandle h = 0;
    ASSERT_TRUE(LoadModule(h, "Data.dll"));
    const std::uint8_t in[4] = {1, 2, 3, 4};
    std::uint8_t out[4] = {};
    EXPECT_TRUE(WriteModuleData(h, "Version", in, 4));
    EXPECT_TRUE(ReadModuleData(h, "Version", out, 4));
    EXPECT_EQ(Bytes(out, out + 4), Bytes(in, in + 4));
    EXPECT_FALSE(ReadModuleData(h, "Version", out, 5));  // more than it holds
    EXPECT_FALSE(ReadModuleData(h, "Other", out, 1));
    EXPECT_FALSE(ReadModuleData(0, "Version", out, 1));
    UnloadModule(h);
    // The override shares the module, so the bytes written through the first handle are still
    // there for the loader: again[3] is 4, taken from in[3].
    TModuleLoader loader("Data.dll");
    std::uint8_t again[4] = {};
    EXPECT_TRUE(loader.GetExportedSymbol("Version", again, 4));
    EXPECT_EQ(again[3], 4);
    EXPECT_TRUE(loader.SetExportedSymbol("Version", in, 2));
    EXPECT_FALSE(loader.SetExportedSymbol("Nothing", in, 2));
}

// The variable takes effect without a restart. "1" hides both libraries and leaves a new
// controller unbound; "0" brings them back. It is unset at the end so later tests see the default.
TEST(HidBindingTest, TheOwnLibraryCanBeMadeAbsentForTestRuns) {
    ::setenv("KOVA_HID_LIBRARY_ABSENT", "1", 1);
    EXPECT_EQ(HidrawModule("HID.dll"), nullptr);
    EXPECT_EQ(HidrawModule("SetupApi.dll"), nullptr);
    {
        THidDeviceController ctl;
        EXPECT_FALSE(ctl.Bound());
    }
    ::setenv("KOVA_HID_LIBRARY_ABSENT", "0", 1);
    EXPECT_NE(HidrawModule("HID.dll"), nullptr);
    ::unsetenv("KOVA_HID_LIBRARY_ABSENT");
}

// Loads are counted: two loads and one unload leave the library loaded. The second unload clears
// the module handle and the bound pointers.
TEST(HidBindingTest, SetupApiLoadsAreCounted) {
    FakeHidBackend fake;
    ASSERT_TRUE(LoadSetupApi());
    ASSERT_TRUE(LoadSetupApi());
    UnloadSetupApi();
    EXPECT_TRUE(IsSetupApiLoaded());
    EXPECT_NE(SetupApi.SetupDiGetClassDevs, nullptr);
    UnloadSetupApi();
    EXPECT_FALSE(IsSetupApiLoaded());
    EXPECT_EQ(GetSetupApiModuleHandle(), 0u);
    EXPECT_EQ(SetupApi.SetupDiGetClassDevs, nullptr);
    EXPECT_EQ(SetupApi.SetupDiGetDeviceRegistryProperty, nullptr);
}

// The absent override is scoped, so it is gone before the fake installs its own. The failed
// attempt must not raise the count, or the next LoadSetupApi would report success without binding
// anything.
TEST(HidBindingTest, AFailedSetupApiLoadIsNotCountedAsALoad) {
    {
        ScopedModuleOverride absent(kSetupApiLibraryName, nullptr);
        EXPECT_FALSE(LoadSetupApi());
        EXPECT_FALSE(IsSetupApiLoaded());
    }
    // The next attempt loads for real instead of reporting success on a stale count.
    FakeHidBackend fake;
    ASSERT_TRUE(LoadSetupApi());
    EXPECT_TRUE(IsSetupApiLoaded());
    UnloadSetupApi();
    EXPECT_FALSE(IsSetupApiLoaded());
}

// Each pass removes one required name from a fresh copy and overrides the library with that copy;
// the override ends with the pass. Binding is all or nothing, so the checked pointers stay null
// whichever name is missing. Each name is streamed into its expectation to show which one failed.
TEST(HidBindingTest, OneMissingNameFailsTheWholeBinding) {
    FakeHidBackend fake;
    for (const std::string& name : RequiredHidNames()) {
        auto module = fake.HidModuleCopy();
        module->Remove(name);
        ScopedModuleOverride without(kHidLibraryName, module);
        EXPECT_FALSE(LoadHid()) << name;
        EXPECT_FALSE(IsHidLoaded()) << name;
        EXPECT_EQ(Hid.HidD_GetAttributes, nullptr) << name;
        EXPECT_EQ(Hid.CreateFile, nullptr) << name;
    }
    for (const std::string& name : RequiredSetupApiNames()) {
        auto module = fake.SetupModuleCopy();
        module->Remove(name);
        ScopedModuleOverride without(kSetupApiLibraryName, module);
        EXPECT_FALSE(LoadSetupApi()) << name;
        EXPECT_FALSE(IsSetupApiLoaded()) << name;
    }
}

// The fake's module lacks HidP_InitializeReportForID and the optional report entries, yet LoadHid
// succeeds and leaves those pointers null.
TEST(HidBindingTest, OptionalNamesStayNullWhileTheRestBinds) {
    FakeHidBackend fake;  // offers none of the optional entries
    ASSERT_TRUE(LoadHid());
    EXPECT_EQ(Hid.HidD_GetInputReport, nullptr);
    EXPECT_EQ(Hid.HidD_SetOutputReport, nullptr);
    EXPECT_EQ(Hid.HidP_InitializeReportForID, nullptr);
    EXPECT_NE(Hid.HidP_GetCaps, nullptr);
    // The button functions are the usage functions' entries.
    ASSERT_NE(Hid.HidP_MaxButtonListLength, nullptr);
    EXPECT_EQ(Hid.HidP_MaxButtonListLength, Hid.HidP_MaxUsageListLength);
    EXPECT_EQ(Hid.HidP_GetButtons, Hid.HidP_GetUsages);
    EXPECT_EQ(Hid.HidP_UnsetButtons, Hid.HidP_UnsetUsages);
    // A second load is counted, so one UnloadHid leaves the library loaded and the second clears
    // it.
    ASSERT_TRUE(LoadHid());  // counted
    UnloadHid();
    EXPECT_TRUE(IsHidLoaded());
    UnloadHid();
    EXPECT_FALSE(IsHidLoaded());
    EXPECT_EQ(Hid.HidP_GetCaps, nullptr);
}

// The controller without its libraries: no device, no scan, no error; the rest works.
TEST(HidBindingTest, ControllerIsInertWhenALibraryIsAbsent) {
    // Each case leaves out one or both libraries. The fake does not install them, and an override
    // with nullptr makes them absent. The device is added without notifying, so nothing is pending
    // when the controller starts.
    struct Case {
        bool setupApi, hid;
    };
    for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        FakeHidBackend fake(c.setupApi, c.hid);
        fake.Add({}, false);
        std::unique_ptr<ScopedModuleOverride> absentSetup, absentHid;
        if (!c.setupApi) absentSetup = std::make_unique<ScopedModuleOverride>(kSetupApiLibraryName, nullptr);
        if (!c.hid) absentHid = std::make_unique<ScopedModuleOverride>(kHidLibraryName, nullptr);
        int changes = 0;
        {
            THidDeviceController ctl;
            ctl.SetOnDeviceChange([&] { ++changes; }, true);
            EXPECT_FALSE(ctl.Bound());
            EXPECT_EQ(ctl.GetHidGuid(), kPublishedHidGuid);
            // Pumps GUI events for 20 ms so that any change callback the controller queued would
            // run; a device-change message is then fed in by hand. changes must stay 0 through
            // both.
            platform::GuiDispatcher::processEventsUntil([] { return false; }, std::chrono::milliseconds(20));
            ctl.EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            EXPECT_TRUE(ctl.Devices().empty());
            THidDevice* d = nullptr;
            EXPECT_FALSE(ctl.CheckOut(d));
            EXPECT_EQ(d, nullptr);
            // An unbound controller enumerates 0 devices.
            EXPECT_EQ(ctl.Enumerate(), 0);
        }
        EXPECT_EQ(changes, 0);
        // Neither library stays loaded after the controller.
        EXPECT_FALSE(IsHidLoaded());
        EXPECT_FALSE(IsSetupApiLoaded());
    }
}

// Only HID-facility codes with the error bits set produce text, and an unknown code of that
// facility prints its hex value. Success and other facilities give an empty string. HidCheck
// throws EHidClientError, carrying the text, for an HID-facility error, but not for success or for
// another facility.
TEST(HidStatusTest, ErrorTextsOfTheHidFacility) {
    EXPECT_EQ(HidErrorString(0xC0110004), "HID Error: usage not found");
    EXPECT_EQ(HidErrorString(0x80110001), "HID Error: device not plugged in");
    EXPECT_EQ(HidErrorString(0xC0110020), "HID Error: not implemented");
    EXPECT_EQ(HidErrorString(0xC0110077), "HID Error: unknown HID error C0110077");
    EXPECT_EQ(HidErrorString(HIDP_STATUS_SUCCESS), "");
    EXPECT_EQ(HidErrorString(0xC0120004), "");  // another facility
    EXPECT_EQ(HidErrorString(0x00110004), "");  // no error bits
    EXPECT_NO_THROW(HidCheck(HIDP_STATUS_SUCCESS));
    EXPECT_NO_THROW(HidCheck(0xC0120004));
    EXPECT_NO_THROW(HidError(0x12345678));
    try {
        HidCheck(0xC0110003);
        FAIL() << "no exception";
    } catch (const EHidClientError& e) {
        EXPECT_STREQ(e.what(), "HID Error: invalid report length");
    }
}

// Even without report IDs, each length counts one byte for the ID, so 64 data bytes give 65. With
// no feature items, the feature length is 0.
TEST(ReportDescriptorTest, VendorReportsWithoutIdsCountTheReportIdByte) {
    // Usage page FF00, usage 1, collection; 64 input bytes, 64 output bytes; end collection.
    const Bytes d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                     0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
    const HidPreparsedData pp = ParseReportDescriptor(d);
    EXPECT_FALSE(pp.NumberedReports);
    EXPECT_EQ(pp.Caps.InputReportByteLength, 65);
    EXPECT_EQ(pp.Caps.OutputReportByteLength, 65);
    EXPECT_EQ(pp.Caps.FeatureReportByteLength, 0);
    EXPECT_EQ(pp.Caps.UsagePage, 0xFF00);
    EXPECT_EQ(pp.Caps.Usage, 1);
    EXPECT_EQ(pp.Caps.NumberLinkCollectionNodes, 1);
}

// Lengths are kept per report type and ID, each counting the ID byte. Report 1 has 8 bytes, giving
// 9. Report 2 has 20 bits, rounded up to 3 bytes, giving 4, and its 3 feature bytes also give 4.
// The caps take the longest, 9.
TEST(ReportDescriptorTest, NumberedReportsTakeTheLongestReportAndSurviveTruncation) {
    // Report 1: 8 input bytes; report 2: 20 input bits and 3 feature bytes; push/pop keeps the
    // size; a nested collection.
    const Bytes d = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x00,
                     0xA4, 0x85, 0x02, 0x75, 0x04, 0x95, 0x05, 0x81, 0x00, 0xB4, 0x85, 0x02, 0x95, 0x03,
                     0xB1, 0x00, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0xC0};
    const HidPreparsedData pp = ParseReportDescriptor(d);
    EXPECT_TRUE(pp.NumberedReports);
    EXPECT_EQ(pp.ReportLength(HidP_Input, 1), 9);
    EXPECT_EQ(pp.ReportLength(HidP_Input, 2), 4);
    EXPECT_EQ(pp.ReportLength(HidP_Feature, 2), 4);
    EXPECT_EQ(pp.Caps.InputReportByteLength, 9);
    EXPECT_EQ(pp.Caps.FeatureReportByteLength, 4);
    ASSERT_EQ(pp.LinkCollection.size(), 2u);
    EXPECT_EQ(pp.LinkCollection[0].NumberOfChildren, 1);
    EXPECT_EQ(pp.LinkCollection[1].Parent, 0);
    // Every prefix, from the empty one up, must parse and must never announce a longer input
    // report than the whole descriptor does.
    for (std::size_t cut = 0; cut < d.size(); ++cut) {
        const HidPreparsedData part = ParseReportDescriptor(std::span(d).first(cut));
        EXPECT_LE(part.Caps.InputReportByteLength, 9);
    }
}

// The report parsing entries of the library, on a boot keyboard and on a joystick with values.
class ReportParsingTest : public ::testing::Test {
protected:
    // Holds only the report-parsing entries, so tests reach them by name through F without loading
    // a library.
    HidModule m;
    void SetUp() override { AddReportParsingEntries(m); }
    // Looks the entry up by name and signature, and fails the test if it is absent.
    template <class Sig>
    const std::function<Sig>& F(const char* name) {
        const auto* f = m.Find<Sig>(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
    const Bytes keyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
                            0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05,
                            0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91,
                            0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65,
                            0x81, 0x00, 0xC0};
    const Bytes joystick = {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x30, 0x15, 0x81, 0x25, 0x7F, 0x35,
                            0x00, 0x46, 0xE8, 0x03, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x09, 0x31, 0x15, 0x00, 0x26,
                            0xFF, 0x00, 0x35, 0x00, 0x45, 0x00, 0x81, 0x02, 0x06, 0x00, 0xFF, 0x09, 0x20, 0x95, 0x04,
                            0x81, 0x02, 0x85, 0x02, 0x05, 0x09, 0x19, 0x01, 0x29, 0x04, 0x15, 0x00, 0x25, 0x01, 0x75,
                            0x01, 0x95, 0x04, 0x81, 0x02, 0x95, 0x04, 0x81, 0x01, 0xC0};
};

TEST_F(ReportParsingTest, KeyboardButtonsAsUsagesAndData) {
    const HidPreparsedData pp = ParseReportDescriptor(keyboard);
    // 8 data bytes plus the ID byte give 9, although the keyboard has no report IDs.
    EXPECT_EQ(pp.Caps.InputReportByteLength, 9);
    EXPECT_EQ(pp.Caps.OutputReportByteLength, 2);
    EXPECT_EQ(pp.Caps.NumberInputButtonCaps, 2);
    EXPECT_EQ(pp.Caps.NumberOutputButtonCaps, 1);
    EXPECT_EQ(pp.Caps.NumberInputValueCaps, 0);
    const auto& getUsages = F<sig::HidP_Usages>("HidP_GetUsages");
    const auto& setUsages = F<sig::HidP_Usages>("HidP_SetUsages");
    const auto& unsetUsages = F<sig::HidP_Usages>("HidP_UnsetUsages");

    Bytes report = {0, 0x02, 0, 0x04, 0x05, 0, 0, 0, 0};  // left shift, a, b
    std::uint16_t usages[16];
    std::uint32_t n = 16;
    // Modifier byte 0x02 sets bit 1, which is usage E0 + 1 = E1. The array bytes add 4 and 5, so
    // three usages come back.
    ASSERT_EQ(getUsages(HidP_Input, 7, 0, usages, n, &pp, report.data(), 9), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(std::vector<std::uint16_t>(usages, usages + n), (std::vector<std::uint16_t>{0xE1, 0x04, 0x05}));
    n = 2;
    // Too small a list fails and sets n to the count needed, 3.
    EXPECT_EQ(getUsages(HidP_Input, 7, 0, usages, n, &pp, report.data(), 9), HIDP_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 3u);
    n = 16;
    // A report one byte short of 9 is refused.
    EXPECT_EQ(getUsages(HidP_Input, 7, 0, usages, n, &pp, report.data(), 8), HIDP_STATUS_INVALID_REPORT_LENGTH);
    EXPECT_EQ(getUsages(HidP_Input, 7, 0, usages, n, nullptr, report.data(), 9), HIDP_STATUS_INVALID_PREPARSED_DATA);
    EXPECT_EQ(getUsages(3, 7, 0, usages, n, &pp, report.data(), 9), HIDP_STATUS_INVALID_REPORT_TYPE);

    USAGE_AND_PAGE ex[4];
    n = 4;
    ASSERT_EQ(F<sig::HidP_GetUsagesEx>("HidP_GetUsagesEx")(HidP_Input, 0, ex, n, &pp, report.data(), 9), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(ex[0].UsagePage, 7);
    EXPECT_EQ(ex[2].Usage, 5);

    HIDP_DATA data[16];
    n = 16;
    ASSERT_EQ(F<sig::HidP_Data>("HidP_GetData")(HidP_Input, data, n, &pp, report.data(), 9), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(data[0].DataIndex, 1);   // E1 of the modifier range E0..E7
    EXPECT_EQ(data[1].DataIndex, 12);  // key 4 of the array's 0..101 after the 8 modifiers
    EXPECT_EQ(data[2].RawValue, 1u);

    Bytes fresh(9, 0);
    std::uint16_t set[] = {0xE0, 0x1E, 0x1F};
    n = 3;
    // E0 sets bit 0 of the modifier byte, giving 0x01. 1E and 1F take the first free array slots,
    // bytes 3 and 4.
    ASSERT_EQ(setUsages(HidP_Input, 7, 0, set, n, &pp, fresh.data(), 9), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(fresh, (Bytes{0, 0x01, 0, 0x1E, 0x1F, 0, 0, 0, 0}));
    std::uint16_t off[] = {0x1E};
    n = 1;
    ASSERT_EQ(unsetUsages(HidP_Input, 7, 0, off, n, &pp, fresh.data(), 9), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(fresh[3], 0);
    // Unsetting a usage that is not present reports that it is not pressed.
    EXPECT_EQ(unsetUsages(HidP_Input, 7, 0, off, n, &pp, fresh.data(), 9), HIDP_STATUS_BUTTON_NOT_PRESSED);
    std::uint16_t unknown[] = {0x04, 0x70};
    n = 2;
    EXPECT_EQ(setUsages(HidP_Input, 7, 0, unknown, n, &pp, fresh.data(), 9), HIDP_STATUS_USAGE_NOT_FOUND);
    EXPECT_EQ(n, 1u);  // the first one was set

    // LEDs 1 and 3 in the output report.
    Bytes leds(2, 0);
    std::uint16_t on[] = {1, 3};
    n = 2;
    // On page 8, usages 1 and 3 set bits 0 and 2 of the output data byte, giving 0x05.
    ASSERT_EQ(setUsages(HidP_Output, 8, 0, on, n, &pp, leds.data(), 2), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(leds[1], 0x05);

    const auto& maxUsages = F<sig::HidP_MaxUsageListLength>("HidP_MaxUsageListLength");
    // Page 7 holds 8 modifiers plus 6 array slots, 14 in all. Page 8 has no input usages.
    EXPECT_EQ(maxUsages(HidP_Input, 7, &pp), 14u);
    EXPECT_EQ(maxUsages(HidP_Input, 8, &pp), 0u);
    EXPECT_EQ(F<sig::HidP_MaxDataListLength>("HidP_MaxDataListLength")(HidP_Input, &pp), 8u + 102u);

    HIDP_BUTTON_CAPS caps[4];
    std::uint16_t count = 4;
    ASSERT_EQ(HidP_GetButtonCaps_(HidP_Input, caps, count, &pp), HIDP_STATUS_NOT_IMPLEMENTED);  // not bound here
    // Usage E5 falls in the modifier range, so the single range cap is returned, with data indexes
    // 0 through 7.
    ASSERT_EQ(F<sig::HidP_GetSpecificButtonCaps>("HidP_GetSpecificButtonCaps")(HidP_Input, 7, 0, 0xE5, caps, count, &pp),
              HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(caps[0].IsRange);
    EXPECT_EQ(caps[0].UsageMin, 0xE0);
    EXPECT_EQ(caps[0].UsageMax, 0xE7);
    EXPECT_EQ(caps[0].DataIndexMax, 7);

    // This module still has HidP_InitializeReportForID. With ID 0 it zeroes the 2-byte output
    // report; an ID the descriptor never defines is refused.
    Bytes init(2, 0xAA);
    EXPECT_EQ(F<sig::HidP_InitializeReportForID>("HidP_InitializeReportForID")(HidP_Output, 0, &pp, init.data(), 2),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(init, (Bytes{0, 0}));
    EXPECT_EQ(F<sig::HidP_InitializeReportForID>("HidP_InitializeReportForID")(HidP_Output, 4, &pp, init.data(), 2),
              HIDP_STATUS_REPORT_DOES_NOT_EXIST);
}

TEST_F(ReportParsingTest, JoystickValuesScaledAndInArrays) {
    const HidPreparsedData pp = ParseReportDescriptor(joystick);
    // The 7 bytes are the ID, X, Y and four vendor bytes.
    ASSERT_EQ(pp.Caps.InputReportByteLength, 7);
    const auto& getValue = F<sig::HidP_GetUsageValue>("HidP_GetUsageValue");
    const auto& getScaled = F<sig::HidP_GetScaledUsageValue>("HidP_GetScaledUsageValue");
    const auto& setScaled = F<sig::HidP_SetScaledUsageValue>("HidP_SetScaledUsageValue");
    const auto& getArray = F<sig::HidP_UsageValueArray>("HidP_GetUsageValueArray");
    const auto& setArray = F<sig::HidP_UsageValueArray>("HidP_SetUsageValueArray");

    struct Case {
        std::uint8_t raw;
        std::int32_t physical;
    };
    // X maps logical -127..127 onto physical 0..1000 in both directions. Raw 0x81 is -127 and
    // gives 0, 0 gives 500, and 0x7F gives 1000.
    for (Case c : {Case{0x81, 0}, Case{0x00, 500}, Case{0x7F, 1000}}) {
        Bytes r = {1, c.raw, 200, 1, 2, 3, 4};
        std::int32_t v = -1;
        ASSERT_EQ(getScaled(HidP_Input, 1, 0, 0x30, v, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
        EXPECT_EQ(v, c.physical) << int(c.raw);
        Bytes w = {1, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(setScaled(HidP_Input, 1, 0, 0x30, c.physical, &pp, w.data(), 7), HIDP_STATUS_SUCCESS);
        EXPECT_EQ(w[1], c.raw);
    }
    Bytes r = {1, 0, 200, 1, 2, 3, 4};
    std::int32_t scaled = 0;
    ASSERT_EQ(getScaled(HidP_Input, 1, 0, 0x31, scaled, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, 200);  // no physical range: the logical value
    // 1001 lies beyond the physical maximum of 1000.
    EXPECT_EQ(setScaled(HidP_Input, 1, 0, 0x30, 1001, &pp, r.data(), 7), HIDP_STATUS_VALUE_OUT_OF_RANGE);
    std::uint32_t raw = 0;
    ASSERT_EQ(getValue(HidP_Input, 1, 0, 0x31, raw, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, 200u);
    ASSERT_EQ(F<sig::HidP_SetUsageValue>("HidP_SetUsageValue")(HidP_Input, 1, 0, 0x31, 17, &pp, r.data(), 7),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(r[2], 17);

    // The four vendor bytes are one value array.
    std::uint8_t buffer[4] = {};
    ASSERT_EQ(getArray(HidP_Input, 0xFF00, 0, 0x20, buffer, 4, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 4}));
    // A 3-byte buffer cannot take the 4-byte array. X is not an array, and the array cannot be
    // read as one value.
    EXPECT_EQ(getArray(HidP_Input, 0xFF00, 0, 0x20, buffer, 3, &pp, r.data(), 7), HIDP_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(getArray(HidP_Input, 1, 0, 0x30, buffer, 4, &pp, r.data(), 7), HIDP_STATUS_NOT_VALUE_ARRAY);
    EXPECT_EQ(getValue(HidP_Input, 0xFF00, 0, 0x20, raw, &pp, r.data(), 7), HIDP_STATUS_IS_VALUE_ARRAY);
    std::uint8_t fill[4] = {9, 8, 7, 6};
    ASSERT_EQ(setArray(HidP_Input, 0xFF00, 0, 0x20, fill, 4, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(Bytes(r.begin() + 3, r.end()), (Bytes{9, 8, 7, 6}));

    // Buttons live in report 2 only.
    std::uint16_t press[] = {2};
    std::uint32_t n = 1;
    // r carries report ID 1, so the page 9 buttons of report 2 cannot be set in it.
    EXPECT_EQ(F<sig::HidP_Usages>("HidP_SetUsages")(HidP_Input, 9, 0, press, n, &pp, r.data(), 7),
              HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
    Bytes buttons = {2, 0, 0, 0, 0, 0, 0};
    n = 1;
    ASSERT_EQ(F<sig::HidP_Usages>("HidP_SetUsages")(HidP_Input, 9, 0, press, n, &pp, buttons.data(), 7),
              HIDP_STATUS_SUCCESS);
    // Button 2 sets bit 1 of the first data byte.
    EXPECT_EQ(buttons[1], 0x02);

    HIDP_DATA data[8];
    n = 8;
    ASSERT_EQ(F<sig::HidP_Data>("HidP_GetData")(HidP_Input, data, n, &pp, r.data(), 7), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(n, 2u);  // X and Y; the value array is not a data item here
    // data[1] is Y, still 17 from the SetUsageValue above.
    EXPECT_EQ(data[1].RawValue, 17u);
    HIDP_DATA change[] = {{0, 0, 5}, {40, 0, 1}};
    n = 2;
    // Index 0, which is X, is set to 5 before index 40 fails; n reports the 1 item written.
    EXPECT_EQ(F<sig::HidP_Data>("HidP_SetData")(HidP_Input, change, n, &pp, r.data(), 7), HIDP_STATUS_DATA_INDEX_NOT_FOUND);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(r[1], 5);

    HIDP_VALUE_CAPS vcaps[4];
    std::uint16_t count = 4;
    // The cap carries the ranges set by the descriptor, and its report ID.
    ASSERT_EQ(F<sig::HidP_GetSpecificValueCaps>("HidP_GetSpecificValueCaps")(HidP_Input, 1, 0, 0x30, vcaps, count, &pp),
              HIDP_STATUS_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(vcaps[0].LogicalMin, -127);
    EXPECT_EQ(vcaps[0].PhysicalMax, 1000);
    EXPECT_EQ(vcaps[0].ReportID, 1);
    count = 4;
    // Page 9 holds only buttons, so no value cap matches.
    EXPECT_EQ(F<sig::HidP_GetSpecificValueCaps>("HidP_GetSpecificValueCaps")(HidP_Input, 9, 0, 0, vcaps, count, &pp),
              HIDP_STATUS_USAGE_NOT_FOUND);
}

// A report longer than the 16-bit lengths of the capability record can announce: the length used
// to wrap (65542 bytes became 6), so a 6-byte report passed the length check and the button
// behind 64 KiB of padding was read 64 KiB past its end. The long item now ends the parse.
TEST_F(ReportParsingTest, ReportsLongerThan64KiBEndTheParse) {
    const Bytes head = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                        0x75, 0x08, 0x95, 0x04, 0x09, 0x01, 0x81, 0x02};  // 4 data bytes
    Bytes d = head;
    const Bytes padding = {0x77, 0x20, 0x00, 0x00, 0x00, 0x96, 0x00, 0x40, 0x81, 0x03};  // 32 bits x 16384
    const Bytes button = {0x05, 0x09, 0x19, 0x01, 0x29, 0x01, 0x25, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0xC0};
    d.insert(d.end(), padding.begin(), padding.end());
    d.insert(d.end(), button.begin(), button.end());
    const HidPreparsedData pp = ParseReportDescriptor(d);
    // The padding item is refused, so the parse stops after the 4 data bytes. 4 plus the ID byte
    // gives 5, only that one field is kept, and the button behind the padding never becomes a cap.
    EXPECT_EQ(pp.Caps.InputReportByteLength, 5);
    EXPECT_EQ(pp.ReportLength(HidP_Input, 0), 5u);
    EXPECT_EQ(pp.Caps.NumberInputButtonCaps, 0);
    ASSERT_EQ(pp.Fields.size(), 1u);

    Bytes report(5, 0xFF);
    report[0] = 0;
    std::uint16_t usages[4];
    std::uint32_t n = 4;
    // Every bit is set, yet no usage comes back, because the button was never parsed.
    EXPECT_EQ(F<sig::HidP_Usages>("HidP_GetUsages")(HidP_Input, 9, 0, usages, n, &pp, report.data(), 5), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(n, 0u);
    // Neither 6, the old wrapped length, nor 1 matches the 5-byte report, so both are refused.
    for (std::uint32_t wrapped : {6u, 1u}) {
        n = 4;
        EXPECT_EQ(F<sig::HidP_Usages>("HidP_GetUsages")(HidP_Input, 9, 0, usages, n, &pp, report.data(), wrapped),
                  HIDP_STATUS_INVALID_REPORT_LENGTH);
    }

    // The longest report the record can announce is 65535 bytes (the ID byte included).
    struct Case {
        Bytes count;           // the report count item of 8-bit elements
        std::uint32_t length;  // the report length that results; 0: no such report
    };
    const Case cases[] = {
        {{0x96, 0xFE, 0xFF}, 65535},              // 65534 data bytes
        {{0x96, 0xFF, 0xFF}, 0},                  // 65535 data bytes: one too many
        {{0x97, 0x00, 0x00, 0x01, 0x00}, 0},      // 65536 elements
        {{0x97, 0x00, 0x00, 0x00, 0x80}, 0},      // 2^31 elements: 2^34 bits
    };
    // Each case puts one count item into the same prefix and collection end. The streamed byte
    // names the case that failed.
    for (const Case& c : cases) {
        Bytes one = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08};
        one.insert(one.end(), c.count.begin(), c.count.end());
        one.insert(one.end(), {0x09, 0x01, 0x81, 0x02, 0xC0});
        const HidPreparsedData big = ParseReportDescriptor(one);
        EXPECT_EQ(big.ReportLength(HidP_Input, 0), c.length) << int(c.count[1]);
        EXPECT_EQ(big.Caps.InputReportByteLength, c.length);
        EXPECT_EQ(big.Fields.size(), c.length ? 1u : 0u);
    }
    // A report size of 2^32 - 1 bits does not wrap the bit count either.
    Bytes huge = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x95, 0x01, 0x81, 0x03, 0xC0};
    EXPECT_EQ(ParseReportDescriptor(huge).Caps.InputReportByteLength, 0);
}

// Reads and writes stay inside the report (and the caller's buffer) even where a field claims bits
// past its end: such bits read as 0 and are never written. A report shorter than the device's
// report length is refused before anything is read.
TEST_F(ReportParsingTest, FieldsPastAShortReportReadNothingOutsideIt) {
    // Builds preparsed data by hand: input report 0 with 16 data bits, which is 3 bytes with the
    // ID, and fields that reach past it.
    HidPreparsedData pp;
    pp.Caps.InputReportByteLength = 3;
    pp.ReportBits[HidP_Input][0] = 16;
    HidField value;  // 16 bits at data bit 12: its last 4 bits lie past the 3-byte report
    value.UsagePage = 1;
    value.UsageMin = value.UsageMax = 0x30;
    value.BitField = 0x02;
    // BitPosition counts from the start of the report, including the ID byte, so 20 is data bit
    // 12.
    value.BitPosition = 20;
    value.BitSize = 16;
    value.ReportCount = 1;
    value.LogicalMax = 0xFFFF;
    HidField array = value;  // a value array of 4 bytes from data bit 8: half of it past the end
    array.UsageMin = array.UsageMax = 0x31;
    array.BitPosition = 16;
    array.BitSize = 8;
    array.ReportCount = 4;
    HidField far = value;  // wholly past the end, 64 KiB on
    far.UsageMin = far.UsageMax = 0x32;
    far.BitPosition = 8 + 65536 * 8;
    pp.Fields = {value, array, far};

    auto report = std::make_unique<std::uint8_t[]>(3);  // exactly 3 bytes, so ASan sees any overrun
    report[0] = 0;
    report[1] = 0xFF;
    report[2] = 0xFF;
    const auto& getValue = F<sig::HidP_GetUsageValue>("HidP_GetUsageValue");
    const auto& setValue = F<sig::HidP_SetUsageValue>("HidP_SetUsageValue");
    // v starts at 1, so a read that left it untouched would show.
    std::uint32_t v = 1;
    ASSERT_EQ(getValue(HidP_Input, 1, 0, 0x30, v, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(v, 0x0Fu);  // bits 20..23 are set; bits 24..35 lie outside
    ASSERT_EQ(getValue(HidP_Input, 1, 0, 0x32, v, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(v, 0u);
    // Writing the far field succeeds and changes nothing. Clearing 0x30 clears only bits 20..23,
    // which turns report[2] from 0xFF into 0x0F.
    ASSERT_EQ(setValue(HidP_Input, 1, 0, 0x32, 0xFFFF, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(setValue(HidP_Input, 1, 0, 0x30, 0, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(report[2], 0x0F);

    auto buffer = std::make_unique<std::uint8_t[]>(4);
    std::fill_n(buffer.get(), 4, 0xAA);
    const auto& getArray = F<sig::HidP_UsageValueArray>("HidP_GetUsageValueArray");
    // The array's first byte is report[2], now 0x0F. The three bytes past the report read as 0,
    // replacing the 0xAA fill.
    ASSERT_EQ(getArray(HidP_Input, 1, 0, 0x31, buffer.get(), 4, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(Bytes(buffer.get(), buffer.get() + 4), (Bytes{0x0F, 0, 0, 0}));
    // Writing the array back touches only report[2].
    ASSERT_EQ(F<sig::HidP_UsageValueArray>("HidP_SetUsageValueArray")(HidP_Input, 1, 0, 0x31, buffer.get(), 4, &pp,
                                                                      report.get(), 3),
              HIDP_STATUS_SUCCESS);
    HIDP_DATA data[4];
    std::uint32_t n = 4;
    ASSERT_EQ(F<sig::HidP_Data>("HidP_GetData")(HidP_Input, data, n, &pp, report.get(), 3), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(n, 2u);  // the two single values; the value array is not a data item

    // Shorter than the report length: refused.
    for (std::uint32_t shorter : {0u, 1u, 2u}) {
        EXPECT_EQ(getValue(HidP_Input, 1, 0, 0x30, v, &pp, report.get(), shorter), HIDP_STATUS_INVALID_REPORT_LENGTH);
        n = 4;
        EXPECT_EQ(F<sig::HidP_Data>("HidP_GetData")(HidP_Input, data, n, &pp, report.get(), shorter),
                  HIDP_STATUS_INVALID_REPORT_LENGTH);
    }
}

// HID_ID holds bus, vendor and product in hex, and ParseHidId returns the last two. UeventField
// matches whole keys only, so "HID" does not match HID_NAME.
TEST(HidrawHelpersTest, UeventFields) {
    const std::string uevent =
        "DRIVER=hid-generic\nHID_ID=0003:00000168:00000821\nHID_NAME=KOVA DSP\nHID_PHYS=usb-0000:00:14.0-1/input0\n";
    std::uint16_t v = 0, p = 0;
    ASSERT_TRUE(ParseHidId(uevent, v, p));
    EXPECT_EQ(v, 0x0168);
    EXPECT_EQ(p, 0x0821);
    EXPECT_EQ(UeventField(uevent, "HID_NAME"), "KOVA DSP");
    EXPECT_EQ(UeventField(uevent, "HID"), "");
    // Without a HID_ID line the parse fails.
    EXPECT_FALSE(ParseHidId("HID_NAME=x\n", v, p));
    // HidrawModule accepts the lowercase library name too, and returns null for any other library.
    EXPECT_NE(HidrawModule("hid.dll"), nullptr);
    EXPECT_NE(HidrawModule("SetupApi.dll"), nullptr);
    EXPECT_EQ(HidrawModule("kernel32.dll"), nullptr);
    // The program's own library offers every required name.
    for (const auto& n : RequiredHidNames()) EXPECT_TRUE(HidrawModule("HID.dll")->Has(n)) << n;
    for (const auto& n : RequiredSetupApiNames()) EXPECT_TRUE(HidrawModule("SetupApi.dll")->Has(n)) << n;
}

}  // namespace
}  // namespace kova::links::hid::test
