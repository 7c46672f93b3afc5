// The program's own hidraw/sysfs library on a device tree of the test's making (a sysfs-like
// folder with uevent and report descriptor files, FIFOs as device nodes): enumeration, identity,
// capabilities, the report ID byte put in front of unnumbered reports, writes as they are, and
// the controller with its read thread on top. The machine's own hidraw nodes are never opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "links/hid/HidBinding.h"
#include "links/hid/HidController.h"
#include "links/hid/HidrawBackend.h"
#include "links/hid/ReportDescriptor.h"
#include "platform/core/GuiDispatcher.h"

namespace kova::links::hid::test {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// 64 input and 64 output bytes, no report IDs.
const Bytes kPlainDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x09,
                                0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
// Report 7: 4 input bytes.
const Bytes kNumberedDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07,
                                   0x75, 0x08, 0x95, 0x04, 0x09, 0x01, 0x81, 0x02, 0xC0};

// Builds a private sysfs-like tree per test and points the hidraw library at it, so every test
// sees exactly two nodes and their descriptors.
class HidrawBackendTest : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/kova-hidraw-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "class");
        fs::create_directories(root / "dev");
        // hidraw2 is created before hidraw0, so the node-number order expected after enumeration
        // cannot come merely from the order of creation.
        AddNode("hidraw2", "0003:00001234:00000002", "Other Pad", kNumberedDescriptor, "0002");
        AddNode("hidraw0", "0003:00000168:00000821", "KOVA DSP", kPlainDescriptor, "0001");
        SetHidrawRoots((root / "class").string(), (root / "dev").string());
    }
    void TearDown() override {
        // Puts back the system roots before the tree is deleted, so no later test is left reading
        // a removed folder.
        SetHidrawRoots("/sys/class/hidraw", "/dev");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void AddNode(const std::string& name, const std::string& hidId, const std::string& hidName, const Bytes& descriptor,
                 const std::string& seq) {
        // Builds the HID device folder name from the ID fields, e.g. "0003:00000168:00000821" with
        // seq "0001" gives "0003:0168:0821.0001".
        const fs::path dev = root / "devices" / (hidId.substr(0, 4) + ":" + hidId.substr(9, 4) + ":" + hidId.substr(18, 4) + "." + seq);
        fs::create_directories(dev);
        std::ofstream(dev / "uevent") << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_NAME=" << hidName
                                      << "\nHID_UNIQ=SN" << seq << "\n";
        std::ofstream(dev / "report_descriptor", std::ios::binary)
            .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
        fs::create_directories(root / "class" / name);
        // As in sysfs, class/<node>/device is a link to the HID device folder that holds uevent
        // and report_descriptor.
        fs::create_directory_symlink(dev, root / "class" / name / "device");
        // A fatal assertion here only leaves AddNode; SetUp goes on, and the test is still marked
        // failed.
        ASSERT_EQ(::mkfifo((root / "dev" / name).c_str(), 0600), 0);
    }
    // The other end of a node: the "device" side of the FIFO.
    int DeviceEnd(const std::string& name) { return ::open((root / "dev" / name).c_str(), O_RDWR | O_NONBLOCK); }
};

TEST_F(HidrawBackendTest, EnumeratesIdentifiesAndParsesTheNodes) {
    auto setup = HidrawModule(kSetupApiLibraryName);
    auto hid = HidrawModule(kHidLibraryName);
    const auto& getSet = *setup->Find<sig::SetupDiGetClassDevs>("SetupDiGetClassDevs");
    const auto& enumerate = *setup->Find<sig::SetupDiEnumDeviceInterfaces>("SetupDiEnumDeviceInterfaces");
    const auto& detail = *setup->Find<sig::SetupDiGetDeviceInterfaceDetailA>("SetupDiGetDeviceInterfaceDetailA");
    const auto& property = *setup->Find<sig::SetupDiGetDeviceRegistryProperty>("SetupDiGetDeviceRegistryProperty");
    const auto& destroy = *setup->Find<sig::SetupDiDestroyDeviceInfoList>("SetupDiDestroyDeviceInfoList");

    const DevInfoSet set = getSet(kPublishedHidGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(set, 0u);
    DeviceInterfaceData iface;
    std::vector<std::string> paths;
    std::vector<std::uint32_t> ids;
    // enumerate returns false at the first index past the last node: with two nodes the loop runs
    // for 0 and 1 and stops at 2.
    for (std::uint32_t i = 0; enumerate(set, kPublishedHidGuid, i, iface); ++i) {
        std::string path;
        DevInfoData info;
        ASSERT_TRUE(detail(set, iface, path, info));
        paths.push_back(path);
        ids.push_back(info.DevInst);
    }
    // In node-number order.
    ASSERT_EQ(paths, (std::vector<std::string>{(root / "dev" / "hidraw0").string(), (root / "dev" / "hidraw2").string()}));
    std::uint8_t buffer[256];
    std::uint32_t required = 0;
    // The device is named by its instance number alone, as taken from the detail call above.
    ASSERT_TRUE(property(set, DevInfoData{ids[0]}, SPDRP_DEVICEDESC, buffer, sizeof buffer, required));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"KOVA DSP");
    EXPECT_FALSE(property(set, DevInfoData{ids[0]}, SPDRP_DEVICEDESC, buffer, 4, required));  // too small
    // The required size counts UTF-16 units with the terminator: "KOVA DSP" is 8 characters plus
    // 1, times 2 bytes, is 18.
    EXPECT_EQ(required, 18u);
    EXPECT_TRUE(destroy(set));
    // A second snapshot gives the same devices the same instance numbers.
    const DevInfoSet again = getSet(kPublishedHidGuid, 0);
    std::string path;
    DevInfoData info;
    // Called with flags 0 this time, and index 0 still finds hidraw0.
    ASSERT_TRUE(enumerate(again, kPublishedHidGuid, 0, iface));
    ASSERT_TRUE(detail(again, iface, path, info));
    EXPECT_EQ(info.DevInst, ids[0]);
    destroy(again);

    const auto& open = *hid->Find<sig::CreateFile>("CreateFile");
    const auto& close = *hid->Find<sig::CloseHandle>("CloseHandle");
    const HidHandle h = open(paths[0], kAccessRead | kAccessWrite);
    ASSERT_NE(h, kInvalidHandle);
    HIDD_ATTRIBUTES a;
    ASSERT_TRUE((*hid->Find<sig::HidD_GetAttributes>("HidD_GetAttributes"))(h, a));
    // Vendor and product come from the hex fields of HID_ID in uevent, 00000168 and 00000821.
    EXPECT_EQ(a.VendorID, 0x0168);
    EXPECT_EQ(a.ProductID, 0x0821);
    char16_t name[64];
    // The size is given in bytes: 64 char16_t are 128 bytes.
    ASSERT_TRUE((*hid->Find<sig::HidD_String>("HidD_GetProductString"))(h, name, sizeof name));
    EXPECT_EQ(std::u16string(name), u"KOVA DSP");
    ASSERT_TRUE((*hid->Find<sig::HidD_String>("HidD_GetSerialNumberString"))(h, name, sizeof name));
    // The serial is HID_UNIQ, written by AddNode as "SN" followed by seq.
    EXPECT_EQ(std::u16string(name), u"SN0001");
    HidPreparsedData* pp = nullptr;
    ASSERT_TRUE((*hid->Find<sig::HidD_GetPreparsedData>("HidD_GetPreparsedData"))(h, pp));
    HIDP_CAPS caps;
    EXPECT_EQ((*hid->Find<sig::HidP_GetCaps>("HidP_GetCaps"))(pp, caps), HIDP_STATUS_SUCCESS);
    // Both lengths count the report ID byte in front of the 64 data bytes, hence 65.
    EXPECT_EQ(caps.InputReportByteLength, 65);
    EXPECT_EQ(caps.OutputReportByteLength, 65);
    (*hid->Find<sig::HidD_FreePreparsedData>("HidD_FreePreparsedData"))(pp);
    close(h);
    // A node that is not there does not open.
    EXPECT_EQ(open((root / "dev" / "hidraw9").string(), kAccessRead), kInvalidHandle);
}

TEST_F(HidrawBackendTest, ReportsCarryTheirReportIdFirst) {
    auto hid = HidrawModule(kHidLibraryName);
    const auto& open = *hid->Find<sig::CreateFile>("CreateFile");
    const auto& read = *hid->Find<sig::ReadFile>("ReadFile");
    const auto& write = *hid->Find<sig::WriteFile>("WriteFile");
    const auto& close = *hid->Find<sig::CloseHandle>("CloseHandle");

    // Unnumbered: hidraw gives the 64 data bytes; the library puts report ID 0 in front.
    const int plainDevice = DeviceEnd("hidraw0");
    // The device end is already open, so the FIFO has its other end in place when the library
    // opens the node.
    const HidHandle plain = open((root / "dev" / "hidraw0").string(), kAccessRead | kAccessWrite);
    ASSERT_NE(plain, kInvalidHandle);
    std::uint8_t report[65];
    // A zero time-out with an empty FIFO returns at once with 0 bytes.
    EXPECT_EQ(read(plain, report, 65, 0), 0);  // nothing there yet
    Bytes data(64);
    for (int i = 0; i < 64; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_EQ(::write(plainDevice, data.data(), data.size()), 64);
    // 64 bytes go in on the device side and 65 come out, the added one being report ID 0 at index
    // 0.
    ASSERT_EQ(read(plain, report, 65, 1000), 65);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(Bytes(report + 1, report + 65), data);
    // Writes go out as they are: report ID 0 first, as hidraw takes an unnumbered report.
    Bytes out(65, 0);
    out[1] = 0x10;
    out[2] = 0x02;
    ASSERT_EQ(write(plain, out.data(), 65), 65);
    Bytes seen(65);
    // The device side gets all 65 bytes, report ID included, with nothing added or removed.
    ASSERT_EQ(::read(plainDevice, seen.data(), seen.size()), 65);
    EXPECT_EQ(seen, out);
    close(plain);
    ::close(plainDevice);

    // Numbered: the report ID is already the first byte.
    const int numberedDevice = DeviceEnd("hidraw2");
    const HidHandle numbered = open((root / "dev" / "hidraw2").string(), kAccessRead);
    ASSERT_NE(numbered, kInvalidHandle);
    const Bytes r7 = {7, 1, 2, 3, 4};
    ASSERT_EQ(::write(numberedDevice, r7.data(), r7.size()), 5);
    // With report IDs in the descriptor nothing is added: 5 bytes in, 5 bytes out.
    ASSERT_EQ(read(numbered, report, 5, 1000), 5);
    EXPECT_EQ(Bytes(report, report + 5), r7);
    close(numbered);
    ::close(numberedDevice);
}

TEST_F(HidrawBackendTest, TheControllerReadsThroughTheHidrawLibrary) {
    THidDeviceController ctl;
    ASSERT_TRUE(ctl.Bound());
    std::vector<Bytes> got;
    // The callback gets the report ID apart from the data; the test puts it back in front so that
    // each entry can be compared as a whole report.
    ctl.SetOnDeviceData([&](THidDevice&, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
        Bytes r{id};
        r.insert(r.end(), data, data + size);
        got.push_back(r);
    });
    // The first device scan runs from the event loop, so events are processed until both nodes are
    // listed.
    platform::GuiDispatcher::processEventsUntil([&] { return ctl.Devices().size() == 2; });
    ASSERT_EQ(ctl.Devices().size(), 2u);
    THidDevice* d = nullptr;
    // Vendor 0x0168 and product 0x0821 select hidraw0; the device stays checked out until CheckIn
    // below.
    ASSERT_TRUE(ctl.CheckOutByID(d, 0x0168, 0x0821));
    EXPECT_EQ(d->PnPInfo().DeviceDescr, u"KOVA DSP");
    EXPECT_EQ(d->GetCaps().InputReportByteLength, 65);
    ASSERT_TRUE(d->HasReadThread());
    // The device end is opened only after the read thread is running, so the report written next
    // goes to a reader that is already waiting.
    const int device = DeviceEnd("hidraw0");
    Bytes data(64, 0x5A);
    ASSERT_EQ(::write(device, data.data(), data.size()), 64);
    // Data reach the callback through the GUI event loop, so events have to be processed before
    // got can fill.
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil([&] { return !got.empty(); }));
    ASSERT_EQ(got[0].size(), 65u);
    EXPECT_EQ(got[0][0], 0);
    // Index 64 is the last of the 64 data bytes, behind report ID 0 at index 0.
    EXPECT_EQ(got[0][64], 0x5A);
    ctl.CheckIn(d);
    ::close(device);
}

}  // namespace
}  // namespace kova::links::hid::test
