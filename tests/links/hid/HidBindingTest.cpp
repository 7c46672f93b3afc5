// The run-time binding (library loading, counted loads, one missing name fails the binding, the
// "library absent" path of the controller), the HID status texts, the report-descriptor parser
// and the sysfs helpers of the hidraw library.
#include <gtest/gtest.h>

#include "links/hid/HidBinding.h"
#include "links/hid/HidController.h"
#include "links/hid/HidrawBackend.h"
#include "links/hid/ReportDescriptor.h"
#include "platform/core/GuiDispatcher.h"
#include "tests/links/hid/FakeHidBackend.h"

namespace kova::links::hid::test {
namespace {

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
    EXPECT_FALSE(LoadModule(h, "NoSuchLibrary.dll"));
    EXPECT_EQ(h, 0u);
}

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
    EXPECT_EQ(GetModuleSymbol<sig::HidD_FlushQueue>(0, "HidD_FlushQueue"), nullptr);
    UnloadModule(h);

    EXPECT_TRUE(TModuleLoader::IsAvaliable(kHidLibraryName, "HidD_GetHidGuid"));
    EXPECT_FALSE(TModuleLoader::IsAvaliable(kHidLibraryName, "HidD_Nothing"));
    EXPECT_FALSE(TModuleLoader::IsAvaliable("Absent.dll"));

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

TEST(HidBindingTest, OptionalNamesStayNullWhileTheRestBinds) {
    FakeHidBackend fake;  // offers none of the optional entries
    ASSERT_TRUE(LoadHid());
    EXPECT_EQ(Hid.HidD_GetInputReport, nullptr);
    EXPECT_EQ(Hid.HidD_SetOutputReport, nullptr);
    EXPECT_EQ(Hid.HidP_InitializeReportForID, nullptr);
    EXPECT_NE(Hid.HidP_GetCaps, nullptr);
    // The button list length is the usage list length's entry.
    ASSERT_NE(Hid.HidP_MaxButtonListLength, nullptr);
    EXPECT_EQ((*Hid.HidP_MaxButtonListLength)(0, 0, nullptr), 3u);
    ASSERT_TRUE(LoadHid());  // counted
    UnloadHid();
    EXPECT_TRUE(IsHidLoaded());
    UnloadHid();
    EXPECT_FALSE(IsHidLoaded());
    EXPECT_EQ(Hid.HidP_GetCaps, nullptr);
}

// The controller without its libraries: no device, no scan, no error; the rest works.
TEST(HidBindingTest, ControllerIsInertWhenALibraryIsAbsent) {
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
            platform::GuiDispatcher::processEventsUntil([] { return false; }, std::chrono::milliseconds(20));
            ctl.EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            EXPECT_TRUE(ctl.Devices().empty());
            THidDevice* d = nullptr;
            EXPECT_FALSE(ctl.CheckOut(d));
            EXPECT_EQ(d, nullptr);
            EXPECT_EQ(ctl.Enumerate(), 0);
        }
        EXPECT_EQ(changes, 0);
        // Neither library stays loaded after the controller.
        EXPECT_FALSE(IsHidLoaded());
        EXPECT_FALSE(IsSetupApiLoaded());
    }
}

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
    for (std::size_t cut = 0; cut < d.size(); ++cut) {
        const HidPreparsedData part = ParseReportDescriptor(std::span(d).first(cut));
        EXPECT_LE(part.Caps.InputReportByteLength, 9);
    }
}

TEST(HidrawHelpersTest, UeventFields) {
    const std::string uevent =
        "DRIVER=hid-generic\nHID_ID=0003:00000168:00000821\nHID_NAME=KOVA DSP\nHID_PHYS=usb-0000:00:14.0-1/input0\n";
    std::uint16_t v = 0, p = 0;
    ASSERT_TRUE(ParseHidId(uevent, v, p));
    EXPECT_EQ(v, 0x0168);
    EXPECT_EQ(p, 0x0821);
    EXPECT_EQ(UeventField(uevent, "HID_NAME"), "KOVA DSP");
    EXPECT_EQ(UeventField(uevent, "HID"), "");
    EXPECT_FALSE(ParseHidId("HID_NAME=x\n", v, p));
    EXPECT_NE(HidrawModule("hid.dll"), nullptr);
    EXPECT_NE(HidrawModule("SetupApi.dll"), nullptr);
    EXPECT_EQ(HidrawModule("kernel32.dll"), nullptr);
    // The program's own library offers every required name.
    for (const auto& n : RequiredHidNames()) EXPECT_TRUE(HidrawModule("HID.dll")->Has(n)) << n;
    for (const auto& n : RequiredSetupApiNames()) EXPECT_TRUE(HidrawModule("SetupApi.dll")->Has(n)) << n;
}

}  // namespace
}  // namespace kova::links::hid::test
