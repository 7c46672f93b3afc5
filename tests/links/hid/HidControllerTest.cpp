// The HID device controller over the fake HID library: scans with their arrival, removal and
// change events and counts, check-out and check-in, read threads and their deliveries, device
// information.
#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <string>
#include <vector>

#include "links/hid/HidController.h"
#include "platform/core/GuiDispatcher.h"
#include "tests/links/LinkTestSupport.h"
#include "tests/links/hid/FakeHidBackend.h"

namespace kova::links::hid::test {
namespace {

using links::test::Settle;
using links::test::WaitFor;

class HidControllerTest : public ::testing::Test {
protected:
    FakeHidBackend fake;
    std::unique_ptr<THidDeviceController> ctl;
    // Each callback appends one entry, such as "arrival 0821", so a test can compare the whole
    // ordered sequence of callbacks at once.
    std::vector<std::string> events;

    // Builds the controller and routes its four callbacks into events; tests expect a change entry
    // from the first scan even when it finds no device.
    void Make() {
        // Created only by Make, so a test can fill the backend first; it stays null until then,
        // and TearDown copes with that.
        ctl = std::make_unique<THidDeviceController>();
        ctl->OnArrival = [this](THidDevice& d) { events.push_back("arrival " + Name(d)); };
        ctl->OnRemoval = [this](THidDevice& d) { events.push_back("removal " + Name(d)); };
        ctl->SetOnDeviceChange([this] { events.push_back("change"); }, true);
        // Acts as an owner would by checking the device back in; checkInOnUnplug lets a test keep
        // it out and watch the controller hold an unplugged device.
        ctl->SetOnDeviceUnplug([this](THidDevice& d) {
            events.push_back("unplug " + Name(d));
            if (checkInOnUnplug) {
                // CheckIn takes the pointer by reference and sets it to null (see the test at
                // 139), so a local copy is passed instead of anything derived from the handler's
                // reference.
                THidDevice* p = &d;
                ctl->CheckIn(p);
            }
        });
    }
    // Returns every device still out, so the controller is destroyed with nothing lent out; it
    // loops over a copy of Devices() because checking in an unplugged device removes it from that
    // list.
    void TearDown() override {
        if (ctl) {
            for (THidDevice* d : std::vector<THidDevice*>(ctl->Devices()))
                if (d->IsCheckedOut()) {
                    THidDevice* p = d;
                    ctl->CheckIn(p);
                }
        }
        ctl.reset();
    }
    // Four uppercase hex digits of the product ID, e.g. 0x0821 gives "0821"; the 16-byte buffer
    // leaves room for the terminator.
    static std::string Name(const THidDevice& d) {
        char b[16];
        std::snprintf(b, sizeof b, "%04X", d.Attributes().ProductID);
        return b;
    }
    // Order is checked in, checked out, unplugged; e.g. {1, 1, 0} after one of two listed devices
    // is checked out.
    std::vector<int> Counts() const {
        return {ctl->NumCheckedInDevices(), ctl->NumCheckedOutDevices(), ctl->NumUnpluggedDevices()};
    }
    bool checkInOnUnplug = true;
};

// Scanning is deferred: right after construction the list is empty, and only Settle, which runs
// the event loop, brings the first arrival and the forced change.
TEST_F(HidControllerTest, FirstScanRunsFromTheEventLoopAndForcesAChange) {
    fake.Add({}, false);
    Make();
    EXPECT_TRUE(ctl->Bound());
    EXPECT_TRUE(ctl->Devices().empty());  // nothing before the event loop runs
    Settle();
    ASSERT_EQ(ctl->Devices().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"arrival 0821", "change"}));
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(ctl->Version(), "1.0.34");
    // The version is fixed: SetVersion leaves what Version returns unchanged.
    ctl->SetVersion("9");
    EXPECT_EQ(ctl->Version(), "1.0.34");
}

TEST_F(HidControllerTest, ArrivalRemovalAndChangeEventsWithTheirCounts) {
    Make();
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));  // forced by the first scan
    events.clear();

    FakeDeviceSpec a, b;
    a.product = 0x0821;
    b.product = 0x0999;
    const std::string pa = fake.Add(a);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"arrival 0821", "change"}));
    const std::string pb = fake.Add(b);
    Settle();
    ASSERT_EQ(ctl->Devices().size(), 2u);
    THidDevice* second = ctl->Devices()[1];
    THidDevice* out = nullptr;
    ASSERT_TRUE(ctl->CheckOutByIndex(out, 0));
    EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 0}));
    events.clear();

    // A notification that changes nothing keeps the device objects and fires nothing.
    fake.Notify();
    // The unchanged notification must keep the very same object at index 1, shown by comparing
    // pointers rather than product IDs.
    Settle();
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(ctl->Devices().size(), 2u);
    EXPECT_EQ(ctl->Devices()[1], second);

    // Unplugging the checked-out device: its unplug event (the owner checks it in), the
    // removal, the change; the device is released.
    fake.Remove(pa);
    Settle();
    // The handler from Make checks the device in during its unplug event, so it is released at
    // once and the counts drop to {1, 0, 0}.
    EXPECT_EQ(events, (std::vector<std::string>{"unplug 0821", "removal 0821", "change"}));
    ASSERT_EQ(ctl->Devices().size(), 1u);
    EXPECT_EQ(ctl->Devices()[0], second);
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 0}));
    events.clear();

    // A checked-in device that goes: every device carries the controller's unplug handler.
    fake.Remove(pb);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"unplug 0999", "removal 0999", "change"}));
    EXPECT_TRUE(ctl->Devices().empty());
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
    // Once every device is gone, no handle remains open in the backend.
    EXPECT_EQ(fake.OpenHandles(), 0u);
}

TEST_F(HidControllerTest, AnUnpluggedDeviceNotCheckedInStaysListedUntilItIs) {
    checkInOnUnplug = false;
    const std::string p = fake.Add({}, false);
    Make();
    Settle();
    THidDevice* d = nullptr;
    // With checkInOnUnplug false, nothing returns this device when it is removed, so the
    // controller must keep it.
    ASSERT_TRUE(ctl->CheckOut(d));
    fake.Remove(p);
    Settle();
    ASSERT_EQ(ctl->Devices().size(), 1u);
    EXPECT_FALSE(d->IsPluggedIn());
    // An unplugged device that is still out stays listed and is counted as unplugged, not as
    // checked in or out.
    EXPECT_EQ(ctl->NumUnpluggedDevices(), 1);
    // Check-in releases it.
    ctl->CheckIn(d);
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(ctl->Devices().empty());
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
}

TEST_F(HidControllerTest, BroadcastsOtherThanNodeChangesAreIgnored) {
    fake.Add({}, false);
    Make();
    Settle();
    events.clear();
    // EventPipe is handled synchronously, so no Settle is needed. Of these four calls only the
    // last produces an entry, and it is a bare change with no arrival or removal because the set
    // of interfaces is the same.
    ctl->EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);  // same set of interfaces
    ctl->EventPipe(WM_DEVICECHANGE, 0x8000, -1);               // another kind of broadcast
    ctl->EventPipe(0x0400, DBT_DEVNODES_CHANGED, -1);          // another message
    EXPECT_TRUE(events.empty());
    ctl->EventPipe(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, -1);
    EXPECT_EQ(events, (std::vector<std::string>{"change"}));
}

TEST_F(HidControllerTest, InterfacesThatCannotBeOpenedOrIdentifiedAreLeftOut) {
    FakeDeviceSpec closed, anonymous, readOnly;
    closed.openable = false;
    anonymous.identifiable = false;
    readOnly.readWrite = false;
    readOnly.product = 0x0777;
    fake.Add(closed, false);
    fake.Add(anonymous, false);
    fake.Add(readOnly, false);
    Make();
    // With a data handler set, a device able to read would get a read thread on check-out, which
    // is the contrast checked at the end of this test.
    ctl->SetOnDeviceData([](THidDevice&, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    Settle();
    // Only the read-only interface survives the scan; the unopenable and the unidentifiable ones
    // are never listed.
    ASSERT_EQ(ctl->Devices().size(), 1u);
    THidDevice* d = nullptr;
    ASSERT_TRUE(ctl->CheckOut(d));
    EXPECT_EQ(d->Attributes().ProductID, 0x0777);
    EXPECT_FALSE(d->HasReadWriteAccess());
    EXPECT_FALSE(d->HasReadThread());  // opened only without access rights: nothing to read with
}

TEST_F(HidControllerTest, CheckOutAndCheckIn) {
    FakeDeviceSpec a, b, c;
    a.product = 0x0001;
    b.product = 0x0821;
    b.productName = u"Processor";
    c.vendor = 0x0999;
    c.product = 0x0821;
    c.className = u"Other";
    fake.Add(a, false);
    fake.Add(b, false);
    fake.Add(c, false);
    Make();
    Settle();
    ASSERT_EQ(ctl->Devices().size(), 3u);

    // A non-null sentinel shows that a failed check-out writes null back to the caller's pointer.
    THidDevice* d = reinterpret_cast<THidDevice*>(1);
    EXPECT_FALSE(ctl->CheckOutByIndex(d, 3));
    EXPECT_EQ(d, nullptr);
    // A negative index fails just like an index past the end.
    EXPECT_FALSE(ctl->CheckOutByIndex(d, -1));

    EXPECT_EQ(ctl->CountByID(0x0168, 0x0821), 1);
    // Product -1 matches any product of the vendor: a and b keep the default vendor, c has 0x0999,
    // so the count is 2.
    EXPECT_EQ(ctl->CountByID(0x0168, -1), 2);
    EXPECT_EQ(ctl->CountByClass(u"HIDClass"), 2);
    EXPECT_EQ(ctl->CountByProductName(u"Processor"), 1);
    // An empty product name matches no device.
    EXPECT_EQ(ctl->CountByProductName(u""), 0);

    ASSERT_TRUE(ctl->CheckOutByID(d, 0x0168, 0x0821));
    // The ID search finds b at index 1, since c shares the product but not the vendor.
    EXPECT_EQ(d, ctl->Devices()[1]);
    EXPECT_TRUE(d->IsCheckedOut());
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 0}));
    THidDevice* again = nullptr;
    // A device already out cannot be checked out again, whether by index or by name, and the
    // failure writes null.
    EXPECT_FALSE(ctl->CheckOutByIndex(again, 1));  // already checked out
    EXPECT_EQ(again, nullptr);
    EXPECT_FALSE(ctl->CheckOutByProductName(again, u"Processor"));

    THidDevice* other = nullptr;
    ASSERT_TRUE(ctl->CheckOutByClass(other, u"Other"));
    EXPECT_EQ(other->Attributes().VendorID, 0x0999);
    THidDevice* any = nullptr;
    ASSERT_TRUE(ctl->CheckOut(any));
    // CheckOut without criteria takes the first device still in, here index 0.
    EXPECT_EQ(any, ctl->Devices()[0]);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 3, 0}));
    THidDevice* none = nullptr;
    // With all three out, even a callback that accepts everything finds nothing.
    EXPECT_FALSE(ctl->CheckOutByCallback(none, [](THidDevice&) { return true; }));

    // Check-in nulls the caller's pointer and returns the device to the pool, so it can be checked
    // out again by name.
    ctl->CheckIn(d);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(Counts(), (std::vector<int>{1, 2, 0}));
    ASSERT_TRUE(ctl->CheckOutByProductName(d, u"Processor"));
    ctl->CheckIn(d);
    ctl->CheckIn(other);
    ctl->CheckIn(any);
    ctl->CheckIn(any);  // null: nothing
    EXPECT_EQ(Counts(), (std::vector<int>{3, 0, 0}));
    // Checked-in devices hold no open handle in the backend.
    EXPECT_EQ(fake.OpenHandles(), 0u);
}

TEST_F(HidControllerTest, ThreadSleepTimeLimits) {
    fake.Add({}, false);
    Make();
    Settle();
    THidDevice& d = *ctl->Devices()[0];
    // Both 9 and 10001 are rejected, so the time stays at its default of 100; 10 and 10000 are
    // accepted.
    for (int ms : {9, 10001}) d.SetThreadSleepTime(ms);
    EXPECT_EQ(d.ThreadSleepTime(), 100);
    d.SetThreadSleepTime(10);
    EXPECT_EQ(d.ThreadSleepTime(), 10);
    d.SetThreadSleepTime(10000);
    EXPECT_EQ(d.ThreadSleepTime(), 10000);
    // The controller's setting reaches only devices that still have its old value.
    ctl->SetDevThreadSleepTime(50);
    EXPECT_EQ(d.ThreadSleepTime(), 10000);
    d.SetThreadSleepTime(50);
    ctl->SetDevThreadSleepTime(70);
    EXPECT_EQ(d.ThreadSleepTime(), 70);
}

// One recorded delivery: the report ID, the bytes after it, and whether the handler ran on the GUI
// thread.
struct Delivery {
    std::uint8_t id;
    Bytes data;
    bool onGui;
};

TEST_F(HidControllerTest, TheReadThreadHandsEveryReportToTheGuiThreadInOrder) {
    FakeDeviceSpec spec;
    // A 9-byte input report is one ID byte plus 8 data bytes, which is the length the later
    // reports are cut to.
    spec.inputLength = 9;
    const std::string p = fake.Add(spec, false);
    Make();
    std::vector<Delivery> got;
    ctl->SetOnDeviceData([&](THidDevice&, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
        got.push_back({id, Bytes(data, data + size), platform::GuiDispatcher::isGuiThread()});
    });
    Settle();
    THidDevice* d = nullptr;
    ASSERT_TRUE(ctl->CheckOut(d));
    ASSERT_TRUE(d->HasReadThread());
    fake.PushInput(p, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    fake.PushInput(p, {0, 9, 9});  // a short report: only its own bytes are handed on
    fake.PushInput(p, {5, 1, 2, 3, 4, 5, 6, 7, 8, 99, 99});  // longer than the report: cut
    // The reports are read on the device's read thread and handed on asynchronously, so the test
    // polls until all three have arrived.
    ASSERT_TRUE(WaitFor([&] { return got.size() == 3; }));
    EXPECT_EQ(got[0].id, 0);
    EXPECT_EQ(got[0].data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(got[1].data, (Bytes{9, 9}));
    EXPECT_EQ(got[2].id, 5);
    EXPECT_EQ(got[2].data.size(), 8u);
    // Every delivery ran on the GUI thread, not on the read thread that received it.
    for (const auto& g : got) EXPECT_TRUE(g.onGui);
    EXPECT_EQ(d->GetOverlappedReadResult(), 9u);  // the last report, cut to the report length
    std::uint32_t written = 0;
    const Bytes out(65, 0);
    // A full 65-byte output report; the overlapped write result then reports all 65 bytes.
    ASSERT_TRUE(d->WriteFile(out.data(), 65, written));
    EXPECT_EQ(d->GetOverlappedWriteResult(), 65u);
    // Check-in closes the device's handle, leaving none open.
    ctl->CheckIn(d);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(fake.OpenHandles(), 0u);
}

TEST_F(HidControllerTest, ReadErrorsReachOnlyDevicesListedWhenTheHandlerWasSet) {
    FakeDeviceSpec spec;
    const std::string p = fake.Add(spec, false);
    Make();
    ctl->SetOnDeviceData([](THidDevice&, std::uint8_t, const std::uint8_t*, std::uint16_t) {});
    Settle();
    std::vector<std::uint32_t> errors;
    // The error handler is set after the first device is listed but before the second is added, so
    // only the first carries it.
    ctl->SetOnDeviceDataError([&](THidDevice&, std::uint32_t e) { errors.push_back(e); });
    const std::string later = fake.Add(spec);
    Settle();
    ASSERT_EQ(ctl->Devices().size(), 2u);
    THidDevice* d = nullptr;
    THidDevice* e = nullptr;
    ASSERT_TRUE(ctl->CheckOutByIndex(d, 0));
    ASSERT_TRUE(ctl->CheckOutByIndex(e, 1));
    fake.FailNextRead(later, 31);  // the later device has no error handler
    fake.FailNextRead(p, 1167);
    ASSERT_TRUE(WaitFor([&] { return !errors.empty(); }));
    // After the first error arrives, Settle lets any other pending delivery land, so the check
    // below also proves that error 31 never came.
    Settle();
    EXPECT_EQ(errors, std::vector<std::uint32_t>{1167});
    ctl->CheckIn(d);
    ctl->CheckIn(e);
}

TEST_F(HidControllerTest, UnpluggingACheckedOutDeviceWhileItDeliversIsSafe) {
    // The owner checks the device in from its own data handler, then it goes.
    const std::string p = fake.Add({}, false);
    Make();
    THidDevice* held = nullptr;
    int deliveries = 0;
    ctl->SetOnDeviceData([&](THidDevice&, std::uint8_t, const std::uint8_t*, std::uint16_t) {
        ++deliveries;
        // Checks the device in from inside its own delivery; held becomes null, which is what the
        // wait below watches for.
        ctl->CheckIn(held);
    });
    Settle();
    ASSERT_TRUE(ctl->CheckOut(held));
    fake.PushInput(p, Bytes(65, 1));
    ASSERT_TRUE(WaitFor([&] { return deliveries == 1 && held == nullptr; }));
    EXPECT_FALSE(ctl->Devices()[0]->IsCheckedOut());
    // Check-in from the handler leaves the device in and without a read thread, so the later
    // removal drops it with no further delivery.
    EXPECT_FALSE(ctl->Devices()[0]->HasReadThread());
    fake.Remove(p);
    Settle();
    EXPECT_TRUE(ctl->Devices().empty());
    EXPECT_EQ(deliveries, 1);
}

TEST_F(HidControllerTest, ADeviceObjectDestroyedWhileListedIsReplacedByAFreshOne) {
    fake.Add({}, false);
    fake.Add({}, false);
    Make();
    Settle();
    THidDevice* out = nullptr;
    ASSERT_TRUE(ctl->CheckOutByIndex(out, 1));
    out->SetThreadSleepTime(40);
    const std::uint32_t id = out->PnPInfo().DeviceID;
    // Deleting a checked-out device object directly makes the controller put a new object in its
    // slot, with the same DeviceID, checked in, keeping the sleep time 40 and with no handle left
    // open.
    delete out;
    ASSERT_EQ(ctl->Devices().size(), 2u);
    THidDevice* fresh = ctl->Devices()[1];
    EXPECT_EQ(fresh->PnPInfo().DeviceID, id);
    EXPECT_FALSE(fresh->IsCheckedOut());
    EXPECT_EQ(fresh->ThreadSleepTime(), 40);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(fake.OpenHandles(), 0u);
}

// A boot keyboard's reports through the device's parsing operations.
TEST_F(HidControllerTest, ReportParsingNeedsAnAccessibleDevice) {
    FakeDeviceSpec keyboard;
    keyboard.descriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
                           0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x06,
                           0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
    fake.Add(keyboard, false);
    Make();
    Settle();
    // This device is listed but not checked out, so the parsing calls below answer
    // HIDP_STATUS_NULL until it is checked out.
    THidDevice& d = *ctl->Devices()[0];
    Bytes report = {0, 0x02, 0, 0x04, 0, 0, 0, 0, 0};
    std::uint16_t usages[8];
    // n goes in as the capacity of usages and comes back as the number of usages found, two here.
    std::uint32_t n = 8;
    // The usage page that GetUsages and the button operations work on is a device parameter, so it
    // is set before any of those calls.
    d.SetUsagePageParam(7);
    EXPECT_EQ(d.GetUsages(usages, n, report.data(), 9), HIDP_STATUS_NULL);
    HIDP_BUTTON_CAPS caps[4];
    std::uint16_t count = 4;
    EXPECT_EQ(d.GetButtonCaps(caps, count), HIDP_STATUS_NULL);
    THidDevice* out = nullptr;
    ASSERT_TRUE(ctl->CheckOut(out));
    ASSERT_EQ(out->GetUsages(usages, n, report.data(), 9), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(std::vector<std::uint16_t>(usages, usages + n), (std::vector<std::uint16_t>{0xE1, 0x04}));
    ASSERT_EQ(out->GetButtonCaps(caps, count), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(count, 2);
    std::uint16_t add[] = {0x1E};
    std::uint32_t one = 1;
    EXPECT_EQ(out->SetButtons(add, one, report.data(), 9), HIDP_STATUS_SUCCESS);
    // The added usage lands in byte 4, the first zero byte after the 0x04 already at byte 3.
    EXPECT_EQ(report[4], 0x1E);
    EXPECT_EQ(out->UnsetUsages(add, one, report.data(), 9), HIDP_STATUS_SUCCESS);
    // The second removal finds the usage no longer present and fails with
    // HIDP_STATUS_BUTTON_NOT_PRESSED.
    EXPECT_EQ(out->UnsetUsages(add, one, report.data(), 9), HIDP_STATUS_BUTTON_NOT_PRESSED);
    std::uint32_t value = 0;
    EXPECT_EQ(out->GetUsageValue(value, report.data(), 9), HIDP_STATUS_USAGE_NOT_FOUND);
    ctl->CheckIn(out);
}

TEST_F(HidControllerTest, DeviceInformationIsReadWhileAccessibleAndCached) {
    FakeDeviceSpec a, b;
    a.vendorName = u"Acme";
    a.productName = u"Proc";
    a.serial = u"XY12";
    a.languages = {0x0409, 0x0123};
    b.product = 0x0002;
    b.serial = std::u16string(1, char16_t(0x0409));  // answers its language list as serial
    fake.Add(a, false);
    fake.Add(b, false);
    Make();
    std::vector<std::u16string> names;
    // Enumerate calls this for each listed device and can read its strings during the call; b
    // comes back with the backend's default names and, per the expectation, an empty serial.
    ctl->OnEnumerate = [&](THidDevice& d, int) {
        names.push_back(d.GetVendorName() + u"/" + d.GetProductName() + u"/" + d.GetSerialNumber());
        return true;
    };
    Settle();
    THidDevice& first = *ctl->Devices()[0];
    // Before any enumeration or check-out the strings were never fetched, so they read empty.
    EXPECT_EQ(first.GetVendorName(), u"");  // not accessible and never fetched
    EXPECT_EQ(ctl->Enumerate(), 2);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Acme/Proc/XY12", u"KOVA/KOVA DSP/"}));
    // Strings fetched during enumeration stay cached and can be read without checking the device
    // out.
    EXPECT_EQ(first.GetProductName(), u"Proc");  // cached
    EXPECT_EQ(fake.OpenHandles(), 0u);           // enumeration closes what it opened

    THidDevice* d = nullptr;
    ASSERT_TRUE(ctl->CheckOutByIndex(d, 0));
    EXPECT_EQ(d->GetLanguageStrings(),
              (std::vector<std::string>{"English (United States)", "unknown Locale ID $0123"}));
    const HIDP_CAPS caps = d->GetCaps();
    EXPECT_EQ(caps.InputReportByteLength, 65);
    EXPECT_EQ(caps.OutputReportByteLength, 65);
    EXPECT_EQ(d->GetLinkCollectionNode(0).LinkUsagePage, 0xFF00);
    // An index past the last collection node yields a zeroed node.
    EXPECT_EQ(d->GetLinkCollectionNode(5).LinkUsagePage, 0);
    EXPECT_EQ(d->GetPhysicalDescriptor(), (THidPhysicalDescriptor{1, 2, 3}));
    EXPECT_EQ(d->GetDeviceStringUnicode(1), u"Acme");
    // String index 0 yields an empty string.
    EXPECT_EQ(d->GetDeviceStringUnicode(0), u"");
    EXPECT_EQ(d->GetDeviceStringAnsi(1), "Acme");
    d->SetReportTypeParam(HidP_Output);
    EXPECT_EQ(d->MaxDataListLength(), 1u);  // the 64 output bytes are one value array
    EXPECT_EQ(d->MaxButtonListLength(), 0u);
    std::uint8_t report[65];
    EXPECT_FALSE(d->GetInputReport(report, 65));  // not offered by this library
    EXPECT_EQ(d->InitializeReportForID(0, report, 65), HIDP_STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(d->PnPInfo().ClassDescr, u"HIDClass");
    EXPECT_EQ(d->PnPInfo().HardwareID(), (std::vector<std::u16string>{u"HID\\VID_0168", u"HID_DEVICE"}));
    // The expectation ties UINumber to DeviceID, so they must compare equal.
    EXPECT_EQ(d->PnPInfo().UINumber, d->PnPInfo().DeviceID);
    ctl->CheckIn(d);
}

}  // namespace
}  // namespace kova::links::hid::test
