// The link scan's state machine in virtual time, over a recording host: the candidate order
// (USB, network, serial ports ascending), the attempt counter and bar, each candidate's
// watchdog, "No Device found", a broken serial port, demo mode, and the watchdog stopped when an
// attempt ends so that a later scan skips no candidate.
#include <gtest/gtest.h>

#include "links/LinkScan.h"

namespace kova::links {
namespace {

using platform::VirtualClock;

struct Recorder {
    explicit Recorder(VirtualClock& c) : clock(c) {}
    VirtualClock& clock;
    bool usb = false;
    bool net = false;
    std::string port;
    // "USB@100", "NET@100", "COM /dev/x@100": what was tried, at which virtual time.
    std::vector<std::string> attempts;

    LinkScanHost Host() {
        LinkScanHost h;
        h.HasHidDevice = [this] { return usb; };
        h.HasDeviceIp = [this] { return net; };
        h.SetComPortName = [this](const std::string& p) { port = p; };
        h.ConnectUsb = [this] { attempts.push_back("USB@" + std::to_string(clock.now())); };
        h.ConnectNet = [this] { attempts.push_back("NET@" + std::to_string(clock.now())); };
        h.ConnectCom = [this] { attempts.push_back("COM " + port + "@" + std::to_string(clock.now())); };
        h.LookupText = [](std::string_view key) {
            if (key == "SID_SCAN_USB") return std::string("Scan USB");
            if (key == "SID_SCAN_NET") return std::string("Scan Ethernet");
            if (key == "SID_SCAN") return std::string("Scaning");
            if (key == "SID_NO_DEVICE") return std::string("No Device found.");
            if (key == "SID_LINK_BROKEN") return std::string("Link Broken");
            return std::string(key);
        };
        return h;
    }
};

class LinkScanTest : public ::testing::Test {
protected:
    VirtualClock clock;
    Recorder rec{clock};
    std::unique_ptr<LinkScan> scan;
    std::vector<std::string> ports;
    int closed = 0;

    void Make() {
        scan = std::make_unique<LinkScan>(clock, rec.Host());
        scan->PortLister = [this] { return ports; };
        scan->OnClose = [this] { ++closed; };
    }
};

TEST(SerialPortOrder, AscendingByNumberWithinTheSameName) {
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"COM10", "COM3", "COM1"}, {"COM1", "COM3", "COM10"}},
        {{"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2"}, {"/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}},
        {{"/dev/pts/12", "/dev/pts/9"}, {"/dev/pts/9", "/dev/pts/12"}},
        {{"portB", "portA", "port"}, {"port", "portA", "portB"}},
        {{"COM99999999999999999999", "COM2"}, {"COM2", "COM99999999999999999999"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SortSerialPorts(c.in), c.out);
}

TEST_F(LinkScanTest, UsbThenSerialPortsInAscendingOrderThenNoDevice) {
    rec.usb = true;
    rec.net = true;  // with a USB device held, the network is not a candidate
    ports = {"COM3", "COM1"};
    Make();
    scan->StartScan();
    EXPECT_FALSE(scan->ButtonsEnabled);
    EXPECT_EQ(scan->Ports, (std::vector<std::string>{"COM1", "COM3"}));
    EXPECT_EQ(scan->CounterText, "1/3");
    EXPECT_EQ(scan->ScanLabel, "Scan USB");
    EXPECT_EQ(scan->BarMaximum, 3);
    EXPECT_EQ(scan->BarPosition, 1);
    clock.advance(100);
    ASSERT_EQ(rec.attempts, (std::vector<std::string>{"USB@100"}));

    scan->FinishAttempt(0);
    clock.advance(200);
    EXPECT_EQ(scan->CounterText, "2/3");
    EXPECT_EQ(scan->ScanLabel, "ScaningCOM1 ......");
    EXPECT_EQ(scan->BarPosition, 2);
    ASSERT_EQ(rec.attempts.back(), "COM COM1@300");

    scan->FinishAttempt(0);
    clock.advance(200);
    EXPECT_EQ(scan->CounterText, "3/3");
    ASSERT_EQ(rec.attempts.back(), "COM COM3@500");

    scan->FinishAttempt(0);
    clock.advance(100);
    EXPECT_EQ(scan->ScanLabel, "No Device found.");
    EXPECT_EQ(scan->CounterText, "");
    EXPECT_EQ(scan->BarPosition, scan->BarMaximum);
    EXPECT_TRUE(scan->ButtonsEnabled);
    EXPECT_FALSE(scan->Busy());
    clock.advance(60000);
    EXPECT_EQ(rec.attempts.size(), 3u);
    EXPECT_EQ(closed, 0);
}

TEST_F(LinkScanTest, NetworkOnlyWhenAnAddressIsSet) {
    ports = {"COM2"};
    for (bool net : {true, false}) {
        rec.net = net;
        rec.attempts.clear();
        Make();
        scan->StartScan();
        EXPECT_EQ(scan->CounterText, net ? "1/2" : "1/1");
        EXPECT_EQ(scan->ScanLabel, net ? "Scan Ethernet" : "ScaningCOM2 ......");
        clock.advance(100);
        ASSERT_EQ(rec.attempts.size(), 1u);
        EXPECT_EQ(rec.attempts[0].substr(0, 3), net ? "NET" : "COM");
    }
}

// A candidate that produces no outcome is abandoned by its watchdog: 6000 ms for USB and the
// network, 10000 ms for a serial port; the next step runs 100 ms later and the next candidate's
// connect attempt 100 ms after that.
TEST_F(LinkScanTest, EachCandidatesWatchdog) {
    const struct {
        bool usb, net;
        platform::Millis watchdog;
    } cases[] = {{true, false, 6000}, {false, true, 6000}, {false, false, 10000}};
    for (const auto& c : cases) {
        rec.usb = c.usb;
        rec.net = c.net;
        rec.attempts.clear();
        ports = {"COM1", "COM2"};
        Make();
        const platform::Millis start = clock.now();
        scan->StartScan();
        clock.advance(c.watchdog + 199);
        ASSERT_EQ(rec.attempts.size(), 1u) << c.watchdog;
        clock.advance(1);
        ASSERT_EQ(rec.attempts.size(), 2u) << c.watchdog;
        const std::string second = (c.usb || c.net) ? "COM COM1@" : "COM COM2@";
        EXPECT_EQ(rec.attempts[1], second + std::to_string(start + c.watchdog + 200));
        // The serial candidate after it gets 10000 ms.
        clock.advance(10099);
        EXPECT_EQ(rec.attempts.size(), 2u);
        clock.advance(1);
        if (c.usb || c.net) {
            ASSERT_EQ(rec.attempts.size(), 3u);
            EXPECT_EQ(rec.attempts[2], "COM COM2@" + std::to_string(start + c.watchdog + 10300));
        } else {
            EXPECT_EQ(rec.attempts.size(), 2u);
        }
        clock.advance(20000);
        EXPECT_EQ(scan->ScanLabel, "No Device found.");
        EXPECT_TRUE(scan->ButtonsEnabled);
        EXPECT_FALSE(scan->Busy());
    }
}

TEST_F(LinkScanTest, NothingPresentShowsNoDeviceAtOnce) {
    Make();
    scan->StartScan();
    EXPECT_EQ(scan->ScanLabel, "No Device found.");
    EXPECT_EQ(scan->CounterText, "");
    clock.advance(100);
    EXPECT_TRUE(scan->ButtonsEnabled);
    EXPECT_TRUE(rec.attempts.empty());
    EXPECT_EQ(closed, 0);
}

TEST_F(LinkScanTest, SuccessClosesTheDialog) {
    ports = {"COM1", "COM2"};
    Make();
    scan->StartScan();
    clock.advance(100);
    scan->FinishAttempt(1);
    EXPECT_TRUE(scan->HasScanResult());
    clock.advance(100);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(scan->Busy());
}

// Once an attempt has its outcome, its watchdog must not run the scan on: neither after a
// success whose link then breaks, nor into a later scan.
TEST_F(LinkScanTest, WatchdogEndsWithItsAttemptSoALaterScanSkipsNothing) {
    ports = {"COM1", "COM2", "COM3"};
    Make();
    scan->StartScan();
    clock.advance(100);
    scan->FinishAttempt(1);  // COM1 answered
    clock.advance(100);
    ASSERT_EQ(closed, 1);
    clock.advance(3000);
    scan->ReportLinkBroken();  // the connection is lost soon after
    clock.advance(100);
    EXPECT_EQ(scan->ScanLabel, "Link Broken");
    EXPECT_TRUE(scan->ButtonsEnabled);
    clock.advance(20000);  // long past the first attempt's watchdog
    EXPECT_EQ(rec.attempts, (std::vector<std::string>{"COM COM1@100"}));

    // A later scan tries every candidate, in order, each once.
    rec.attempts.clear();
    scan->StartScan();
    clock.advance(100);
    for (int i = 0; i < 3; ++i) {
        scan->FinishAttempt(0);
        clock.advance(200);
    }
    EXPECT_EQ(rec.attempts.size(), 3u);
    EXPECT_NE(rec.attempts[0].find("COM1@"), std::string::npos);
    EXPECT_NE(rec.attempts[1].find("COM2@"), std::string::npos);
    EXPECT_NE(rec.attempts[2].find("COM3@"), std::string::npos);
    EXPECT_EQ(scan->ScanLabel, "No Device found.");
}

// A serial port that cannot be opened: "Link Broken", buttons usable, and the watchdog moves on
// to the next port.
TEST_F(LinkScanTest, BrokenSerialPortResumesAtTheNextPortOnTheWatchdog) {
    ports = {"COM1", "COM2"};
    Make();
    scan->StartScan();
    clock.advance(100);
    scan->ReportLinkBroken();
    clock.advance(100);
    EXPECT_EQ(scan->ScanLabel, "Link Broken");
    EXPECT_TRUE(scan->ButtonsEnabled);
    clock.advance(10000);
    ASSERT_EQ(rec.attempts.size(), 2u);
    EXPECT_EQ(rec.attempts[1], "COM COM2@10200");
}

TEST_F(LinkScanTest, DemoModeStopsEverythingOfTheScan) {
    ports = {"COM1", "COM2"};
    Make();
    scan->StartScan();
    clock.advance(100);
    scan->ReportLinkBroken();
    clock.advance(100);
    scan->Abandon();  // demo
    EXPECT_FALSE(scan->Busy());
    clock.advance(30000);
    EXPECT_EQ(rec.attempts.size(), 1u);
    EXPECT_FALSE(scan->HasScanResult());
}

TEST_F(LinkScanTest, ANewScanForgetsAnEarlierResult) {
    ports = {"COM1"};
    Make();
    scan->StartScan();
    clock.advance(100);
    scan->FinishAttempt(1);
    clock.advance(100);
    ASSERT_EQ(closed, 1);
    scan->StartScan();
    EXPECT_FALSE(scan->HasScanResult());
    clock.advance(10100);  // the attempt produced nothing: the watchdog ends the scan
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scan->ScanLabel, "No Device found.");
}

}  // namespace
}  // namespace kova::links
