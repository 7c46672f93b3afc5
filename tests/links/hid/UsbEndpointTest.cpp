// The main window's USB endpoint over the fake HID library wired to the simulated processor:
// enumeration and check-out of the processor, the whole handshake over "USB", output report
// layout, short input reports, the USB link's grace time-outs in virtual time, removal of the
// device while connected, re-scan and reclaim.
#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>

#include "links/TrafficMonitor.h"
#include "links/hid/TfmMainUsb.h"
#include "platform/core/Clock.h"
#include "platform/core/GuiDispatcher.h"
#include "simulator/SimHidDevice.h"
#include "simulator/SimProcessor.h"
#include "tests/links/LinkTestSupport.h"
#include "tests/links/hid/FakeHidBackend.h"

namespace kova::links::hid::test {
namespace {

using platform::VirtualClock;

using links::test::Settle;
using links::test::WaitFor;

// A host frame without payload.
Bytes Frame(int code, int id = 1) { return links::test::Cmd(code, {}, id); }

class UsbMain : public TfmMainUsb {
public:
    explicit UsbMain(platform::IClock& clock) : TfmMainUsb(clock) {}
    ~UsbMain() override { CloseLinks(); }
    std::vector<std::string> events;
    int lastProgress = -1;
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    void ConnFinishAttempt(int r) override { events.push_back("finish " + std::to_string(r)); }
    void RefreshAllControls() override { events.push_back("refresh"); }
    void ProgressSetPosition(int p) override { lastProgress = p; }
    void ShowInformationMessage(const std::string& t) override { events.push_back("message " + t); }
    void EnterProgramFolder() override {}
};

class UsbEndpointTest : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeHidBackend fake;
    std::unique_ptr<sim::SimProcessor> proc;
    std::unique_ptr<sim::SimHidDevice> device;
    std::unique_ptr<UsbMain> main;
    std::string path;

    void TearDown() override {
        main.reset();
        device.reset();
        proc.reset();
    }
    // A processor behind a fake HID device, plugged in before the window starts.
    void Plug(sim::FaultOptions faults = {}, FakeDeviceSpec spec = {}) {
        proc = std::make_unique<sim::SimProcessor>();
        auto p = proc->Parameters();
        p.Inputs[3].Gain = 55;
        p.Outputs[1].Delay = 96;
        proc->SetParameters(p);
        device = std::make_unique<sim::SimHidDevice>(*proc, faults);
        path = fake.Add(spec, false);
        fake.AttachProcessor(path, device.get());
    }
    // The window and its first device scan, which runs from the event loop.
    void Start() {
        main = std::make_unique<UsbMain>(clock);
        ASSERT_TRUE(WaitFor([&] { return main->HidCtl->Devices().size() == fake.DeviceCount(); }));
        Settle();
    }
    bool Drive(const std::function<bool()>& pred, platform::Millis step) {
        for (int i = 0; i < 60; ++i) {
            if (WaitFor(pred, std::chrono::milliseconds(200))) return true;
            clock.advance(step);
        }
        return pred();
    }
    void Handshake() {
        main->ConnectUsb();
        ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }, 100));
    }
};

TEST_F(UsbEndpointTest, StartUpChecksOutTheProcessorOnly) {
    FakeDeviceSpec foreign;
    foreign.vendor = 0x0999;  // the processor's product ID under another vendor
    const std::string foreignPath = fake.Add(foreign, false);
    Plug();
    Start();
    ASSERT_NE(main->HidDevice, nullptr);
    EXPECT_EQ(main->HidDevice->Attributes().VendorID, 0x0168);
    EXPECT_EQ(main->HidDeviceIndex, 1);
    EXPECT_EQ(main->StatusLabel(), "Detect HID");
    EXPECT_TRUE(main->HasHidDevice());
    EXPECT_FALSE(main->HidCtl->Devices()[0]->IsCheckedOut());
    EXPECT_EQ(main->HidCtl->NumCheckedOutDevices(), 1);

    // Its removal, as that of a device the window does not hold, leaves everything alone.
    fake.Remove(foreignPath);
    Settle();
    EXPECT_NE(main->HidDevice, nullptr);
    EXPECT_EQ(main->StatusLabel(), "Detect HID");
}

TEST_F(UsbEndpointTest, TwoProcessorsAreBothCheckedOutAndTheLaterIsHeld) {
    Plug();
    const std::string second = fake.Add({}, false);
    Start();
    EXPECT_EQ(main->HidCtl->NumCheckedOutDevices(), 2);
    EXPECT_EQ(main->HidDeviceIndex, 1);
    // The first one going does not disturb the one in use.
    fake.Remove(path);
    Settle();
    ASSERT_NE(main->HidDevice, nullptr);
    EXPECT_EQ(main->HidCtl->Devices().size(), 1u);
    (void)second;
}

TEST_F(UsbEndpointTest, HandshakeOverUsbReadsTheWholeModel) {
    Plug();
    Start();
    main->HidDataClick();
    Handshake();
    EXPECT_TRUE(main->Connected);
    EXPECT_TRUE(main->Online);
    EXPECT_TRUE(main->UnitControl->Params == proc->Parameters());
    EXPECT_EQ(main->lastProgress, 26);
    EXPECT_TRUE(main->Has("refresh"));
    // One output report per frame: report ID 0, the frame, zero filler to the report length.
    const auto writes = fake.Written();
    ASSERT_FALSE(writes.empty());
    Bytes first(65, 0);
    const Bytes connect = Frame(16);
    std::copy(connect.begin(), connect.end(), first.begin() + 1);
    EXPECT_EQ(writes[0].report, first);
    for (const auto& w : writes) EXPECT_EQ(w.report.size(), 65u);
    const auto lines = main->HidData.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], FormatTrafficLine("USB W 00  ", connect));
    EXPECT_EQ(lines[1].rfind("USB R 00  10 02 01 00 ", 0), 0u) << lines[1];
}

TEST_F(UsbEndpointTest, OutputReportsTakeTheDevicesLengthAndRefuseFramesThatDoNotFit) {
    struct Case {
        std::uint16_t outputLength;
        bool written;
    };
    for (Case c : {Case{80, true}, Case{10, true}, Case{9, false}}) {
        SCOPED_TRACE(c.outputLength);
        FakeHidBackend local;
        FakeDeviceSpec spec;
        spec.outputLength = c.outputLength;
        local.Add(spec, false);
        auto window = std::make_unique<UsbMain>(clock);
        ASSERT_TRUE(WaitFor([&] { return window->HidDevice != nullptr; }));
        window->HidDataClick();
        window->ConnectUsb();  // the connect frame, to a device that never answers
        const Bytes connect = Frame(16);
        if (!c.written) {
            Settle();
            EXPECT_EQ(local.WrittenCount(), 0u);
            // A report not written is not listed as written.
            ASSERT_TRUE(WaitFor([&] { return window->UsbLink && window->UsbLink->Outstanding(); }));
            EXPECT_FALSE(WaitFor([&] { return window->HidData.LineCount() > 0; }, std::chrono::milliseconds(100)));
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return local.WrittenCount() == 1; }));
        Bytes expected(c.outputLength, 0);
        std::copy(connect.begin(), connect.end(), expected.begin() + 1);
        EXPECT_EQ(local.Written()[0].report, expected);
        ASSERT_TRUE(WaitFor([&] { return window->HidData.LineCount() == 1; }));
        EXPECT_EQ(window->HidData.Lines()[0], FormatTrafficLine("USB W 00  ", connect));
    }
}

TEST_F(UsbEndpointTest, AShortInputReportHandsOnOnlyItsOwnBytes) {
    sim::FaultOptions silent;
    silent.silent = true;
    Plug(silent);
    Start();
    main->HidDataClick();
    main->ConnectUsb();
    ASSERT_TRUE(WaitFor([&] { return fake.WrittenCount() == 1; }));
    // The connect frame is repeated every 100 ms while the processor stays silent, so only the
    // read lines are looked at.
    const auto readLines = [&] {
        std::vector<std::string> lines;
        for (const auto& line : main->HidData.Lines())
            if (line.rfind("USB R", 0) == 0) lines.push_back(line);
        return lines;
    };
    // Four bytes of a frame whose LEN promises more.
    fake.PushInput(path, {0x00, 0x10, 0x02, 0x01, 0x00, 0x30});
    ASSERT_TRUE(WaitFor([&] { return readLines().size() == 1; }));
    EXPECT_EQ(readLines()[0], FormatTrafficLine("USB R 00  ", Bytes{0x10, 0x02, 0x01, 0x00, 0x30}));
    fake.PushInput(path, {0x00, 0x10});
    ASSERT_TRUE(WaitFor([&] { return readLines().size() == 2; }));
    EXPECT_EQ(readLines()[1], FormatTrafficLine("USB R 00  ", Bytes{0x10}));
}

// The USB connect attempt (100 ms, 3 retries) against a processor that never answers: written
// at 0, 100, 200 and 300 ms, four silent time-outs, reported at 800 ms.
TEST_F(UsbEndpointTest, GraceTimeOutsOfTheUsbLinkInVirtualTime) {
    sim::FaultOptions silent;
    silent.silent = true;
    Plug(silent);
    Start();
    main->ConnectUsb();
    ASSERT_TRUE(WaitFor([&] { return fake.WrittenCount() == 1; }));
    std::vector<std::size_t> writes;
    for (int step = 1; step <= 8; ++step) {
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(100);
        if (step < 8) {
            const std::size_t expected = std::min(step + 1, 4);
            ASSERT_TRUE(WaitFor([&] { return fake.WrittenCount() == expected; })) << step;
            Settle();
            EXPECT_FALSE(main->Has("finish 0")) << "reported early at " << step * 100 << " ms";
        }
        writes.push_back(fake.WrittenCount());
    }
    ASSERT_TRUE(WaitFor([&] { return main->Has("finish 0"); }));
    EXPECT_EQ(clock.now(), 800);
    EXPECT_EQ(writes, (std::vector<std::size_t>{2, 3, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(main->UsbLink, nullptr);
    EXPECT_FALSE(main->Connecting);
    // The device stays held for the next attempt.
    EXPECT_NE(main->HidDevice, nullptr);
}

TEST_F(UsbEndpointTest, RemovingTheDeviceWhileConnectedEndsTheConnection) {
    Plug();
    Start();
    Handshake();
    ASSERT_TRUE(main->Connected);
    fake.Remove(path);
    ASSERT_TRUE(WaitFor([&] { return main->UsbLink == nullptr; }));
    EXPECT_FALSE(main->Connected);
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->HidDevice, nullptr);
    EXPECT_FALSE(main->HasHidDevice());
    EXPECT_EQ(main->StatusLabel(), "OffLine");
    EXPECT_TRUE(main->HidCtl->Devices().empty());
    // Plugged in again: found and held again.
    const std::string again = fake.Add();
    fake.AttachProcessor(again, device.get());
    ASSERT_TRUE(WaitFor([&] { return main->HidDevice != nullptr; }));
    EXPECT_EQ(main->StatusLabel(), "Detect HID");
}

// A factory reset, too, ends with a disconnect and touches nothing of the USB side: the device
// stays held, so that the next connection finds it.
TEST_F(UsbEndpointTest, DisconnectKeepsTheDeviceForTheNextConnection) {
    Plug();
    Start();
    Handshake();
    hid::THidDevice* held = main->HidDevice;
    main->Disconnect();
    EXPECT_FALSE(main->Connected);
    EXPECT_EQ(main->HidDevice, held);
    EXPECT_TRUE(held->IsCheckedOut());
    Handshake();
    EXPECT_TRUE(main->Connected);
    EXPECT_TRUE(main->UnitControl->Params == proc->Parameters());
}

TEST_F(UsbEndpointTest, RescanReclaimsTheHeldDevice) {
    Plug();
    Start();
    hid::THidDevice* held = main->HidDevice;
    ASSERT_NE(held, nullptr);
    main->HidCtl->DeviceChange();  // the rescan button
    main->ReclaimHidDevice();
    EXPECT_EQ(main->HidDevice, held);
    EXPECT_TRUE(held->IsCheckedOut());
    EXPECT_TRUE(held->HasReadThread());
    EXPECT_EQ(main->HidCtl->NumCheckedOutDevices(), 1);
    // An index that names no device any more: the reclaim holds none.
    main->HidDeviceIndex = 5;
    main->ReclaimHidDevice();
    EXPECT_EQ(main->HidDevice, nullptr);
    EXPECT_FALSE(main->HasHidDevice());
    EXPECT_EQ(main->HidCtl->NumCheckedOutDevices(), 0);
}

TEST_F(UsbEndpointTest, ReadErrorsShowTheirMessage) {
    Plug();
    Start();
    ASSERT_NE(main->HidDevice, nullptr);
    main->HidCtlDeviceDataError(*main->HidDevice, ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(main->Has("message READ ERROR: The device is not connected."));
}

}  // namespace
}  // namespace kova::links::hid::test
