// The connection windows end to end against the simulated processor over TCP, pseudo-terminals
// and a fake USB HID device (never the machine's own ports or devices): the scan order, "No
// Device found", demo mode, the unlock prompt (accepted, refused, timed out), the device-ID and
// network-setup dialogs with their frames, and the traffic monitor. Windows are driven with
// simulated input and rendered to PNG. Time-outs run in virtual time.
#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "kits/panels/PkRegister.h"
#include "links/windows/ConnectionWindows.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "simulator/SimHidDevice.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/LinkTestSupport.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "tests/support/FrameLog.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kova::links {
namespace {

using platform::VirtualClock;
using Bytes = std::vector<std::uint8_t>;

// The connection share with windows that are application-modal as in the program but whose
// modal showing does not wait (the test drives them), and a link button and information window
// that record what they are given.
class TestMain : public TfmMainConnection {
public:
    explicit TestMain(platform::IClock& clock) : TfmMainConnection(clock) {}
    ~TestMain() override {
        CloseLinks();
        DestroyConnectionWindows();
    }
    std::vector<std::string> modal;
    std::vector<std::string> infos;
    std::string caption = "OffLine";
    bool linkControlsEnabled = true;

    int RunModal(TForm& form) override {
        modal.push_back(form.Name().toStdString());
        kovatest::ShowModalNoWait(form);
        return 0;
    }
    void SetLinkButtonCaption(const std::string& t) override { caption = t; }
    std::string LinkButtonCaptionText() const override { return caption; }
    void SetLinkControlsEnabled(bool e) override { linkControlsEnabled = e; }
    void ShowInformationModal(const std::string& m) override { infos.push_back(m); }
    void EnterProgramFolder() override {}
};

using kova::test::FrameLog;

struct Processor {
    explicit Processor(sim::SimConfig config = {}) : proc(config), log(proc) {}
    sim::SimProcessor proc;
    FrameLog log;
};

class ConnectionWindowsTest : public ::testing::Test {
protected:
    VirtualClock clock;
    hid::test::FakeHidBackend fake;  // no hidraw node of this machine is ever opened
    ScopedMessageService messages;
    std::vector<std::unique_ptr<Processor>> procs;
    std::vector<std::unique_ptr<sim::SimPty>> ptys;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<sim::SimHidDevice> hidDevice;
    std::unique_ptr<TestMain> main;
    std::vector<std::string> ports;
    std::vector<std::string> labels;    // every scan label shown, in order (repeats collapsed)
    std::vector<std::string> counters;  // every attempt counter shown

    void SetUp() override { RegisterPanelKit(); }
    void TearDown() override {
        main.reset();
        server.reset();
        ptys.clear();
        hidDevice.reset();
        procs.clear();
    }

    Processor& AddProcessor(sim::SimConfig config = {}) {
        procs.push_back(std::make_unique<Processor>(config));
        return *procs.back();
    }
    std::string AddPty(Processor& p, sim::FaultOptions faults = {}) {
        ptys.push_back(std::make_unique<sim::SimPty>(p.proc, faults));
        std::string error;
        EXPECT_TRUE(ptys.back()->Start(&error)) << error;
        ports.push_back(ptys.back()->SlavePath());
        ptyProcessors[ptys.back()->SlavePath()] = &p;
        return ptys.back()->SlavePath();
    }
    void StartTcp(Processor& p) {
        server = std::make_unique<sim::SimTcpServer>(p.proc);
        tcpProcessor = &p;
        std::string error;
        ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
    }
    // A USB device; with a processor behind it when one is given, else it never answers.
    void PlugUsb(Processor* p) {
        const std::string path = fake.Add({}, false);
        if (p) {
            hidDevice = std::make_unique<sim::SimHidDevice>(p->proc);
            hidProcessor = p;
            fake.AttachProcessor(path, hidDevice.get());
        }
    }
    void Start(bool withAddress = true) {
        main = std::make_unique<TestMain>(clock);
        CreateConnectionWindows(*main);
        ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil(
            [&] { return main->HidCtl->Devices().size() == fake.DeviceCount(); }));
        main->ClientSocket.SetPort(server ? server->Port() : test::UnusedPort());
        if (!withAddress) main->DeviceIp = 0;
        main->fmNetwork->Scan.PortLister = [this] { return ports; };
        auto shown = main->fmNetwork->Scan.OnChanged;
        main->fmNetwork->Scan.OnChanged = [this, shown] {
            shown();
            const auto& s = main->fmNetwork->Scan;
            // The socket's own texts ("Network Connecting", "Connecting IP:...") are left out.
            if (s.ScanLabel.rfind("Scan", 0) == 0 && (labels.empty() || labels.back() != s.ScanLabel))
                labels.push_back(s.ScanLabel);
            if (!s.CounterText.empty() && (counters.empty() || counters.back() != s.CounterText))
                counters.push_back(s.CounterText);
        };
    }
    // Serves the GUI thread until pred holds; when nothing happens for a moment, moves the
    // virtual time on by step, but never while a reply is on its way.
    bool Drive(const std::function<bool()>& pred, platform::Millis step = 100, int maxSteps = 600) {
        for (int i = 0; i < maxSteps; ++i) {
            if (platform::GuiDispatcher::processEventsUntil(pred, std::chrono::milliseconds(20))) return true;
            if (!ReplyOnItsWay()) clock.advance(step);
        }
        return pred();
    }
    // True while the link in use waits for the reply of a processor that answers. The simulated
    // processors answer in real time: moving virtual time on then would let a reply delayed by a
    // busy machine meet a time-out that its real counterpart never meets. Every pseudo-terminal
    // here has a processor behind it; the network and USB ones have one when the test made it.
    bool ReplyOnItsWay() const {
        if (!main) return false;
        if (main->ComLink) {
            const auto it = ptyProcessors.find(main->ComPortName);
            return it != ptyProcessors.end() && Answers(*it->second, *main->ComLink);
        }
        if (main->UsbLink) return hidProcessor && Answers(*hidProcessor, *main->UsbLink);
        if (main->NetLink) return tcpProcessor && main->ClientSocket.Active() && Answers(*tcpProcessor, *main->NetLink);
        return false;
    }
    // The processor answers the link's outstanding frame: it is addressed to its ID or to all.
    static bool Answers(const Processor& p, const LLink& link) {
        if (!link.Outstanding()) return false;
        const auto frame = link.TxFrame();
        return frame.size() > 3 && (frame[3] == p.proc.DeviceId() || frame[3] == 255);
    }
    std::map<std::string, Processor*> ptyProcessors;
    Processor* hidProcessor = nullptr;
    Processor* tcpProcessor = nullptr;
    bool HandshakeDone() const { return main->LevelPollEnabled(); }
    void Click(TControl* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2)); }
    void Type(QLineEdit* e, const QString& text) {
        e->window()->activateWindow();
        QApplication::processEvents();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Connects through the link button's scan and waits for the whole handshake.
    void ConnectByScan() {
        main->pkbMenuLinkClick();
        ASSERT_TRUE(Drive([&] { return HandshakeDone(); }));
    }
};

// Attempt 1 is the USB device, then the serial ports in ascending order; the first port's
// processor has another ID and stays silent, the second one connects.
TEST_F(ConnectionWindowsTest, ScanTriesUsbThenSerialPortsInOrderAndConnects) {
    Processor* silent = &AddProcessor({.deviceId = 7});
    Processor* answering = &AddProcessor();
    std::string first = AddPty(*silent);
    std::string second = AddPty(*answering);
    // The system may hand out pseudo-terminal numbers out of creation order (a lower number freed
    // meanwhile): the processor on the port that sorts first is the silent one.
    if (SortSerialPorts({first, second})[0] != first) {
        silent->proc.SetDeviceId(1);
        answering->proc.SetDeviceId(7);
        std::swap(silent, answering);
        std::swap(first, second);
    }
    Processor& foreign = *silent;
    Processor& good = *answering;
    ports = {second, first};  // the lister's order does not matter
    const auto sorted = SortSerialPorts(ports);
    PlugUsb(nullptr);
    Start();
    ASSERT_TRUE(main->HasHidDevice());

    main->pkbMenuLinkClick();
    EXPECT_FALSE(main->linkControlsEnabled);
    ASSERT_EQ(main->modal, (std::vector<std::string>{"fmNetwork"}));
    EXPECT_TRUE(main->fmNetwork->isVisible());
    EXPECT_FALSE(main->fmNetwork->btnOK->isEnabled());
    kovatest::RenderAndSave(main->fmNetwork, "links_windows_scan_usb");
    ASSERT_TRUE(Drive([&] { return HandshakeDone(); }));

    const std::vector<std::string> expectedLabels = {"Scan USB", "Scaning" + sorted[0] + " ......",
                                                     "Scaning" + sorted[1] + " ......"};
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), expectedLabels);
    EXPECT_EQ(counters, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    ASSERT_EQ(sorted[1], second);
    EXPECT_TRUE(main->ComLink != nullptr);
    EXPECT_EQ(main->ComPortName, second);
    ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible(); }));
    EXPECT_TRUE(main->fmNetwork->HasScanResult());
    EXPECT_TRUE(main->UnitControl->Params == good.proc.Parameters());
    EXPECT_FALSE(foreign.log.WithCode(protocol::CMD_CONNECT).empty());
    EXPECT_TRUE(main->linkControlsEnabled);
    EXPECT_EQ(main->caption, "OnLine");
}

// Without a USB device the network comes first when an address is set; here nothing listens.
TEST_F(ConnectionWindowsTest, ScanTriesTheNetworkBeforeTheSerialPorts) {
    Processor& good = AddProcessor();
    AddPty(good);
    Start();
    main->pkbMenuLinkClick();
    ASSERT_TRUE(Drive([&] { return HandshakeDone(); }));
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Scan Ethernet");
    EXPECT_EQ(labels.back(), "Scaning" + ports[0] + " ......");
    EXPECT_EQ(counters, (std::vector<std::string>{"1/2", "2/2"}));
    EXPECT_TRUE(main->ComLink != nullptr);
}

TEST_F(ConnectionWindowsTest, ScanConnectsOverTcp) {
    Processor& p = AddProcessor();
    StartTcp(p);
    Start();
    main->HidDataShow();
    ConnectByScan();
    EXPECT_TRUE(main->NetLink != nullptr);
    EXPECT_TRUE(main->UnitControl->Params == p.proc.Parameters());
    EXPECT_EQ(labels.front(), "Scan Ethernet");
    // The traffic monitor lists the frames of the link; Clear empties it.
    ASSERT_TRUE(Drive([&] { return main->fmHidData->lbData->count() > 30; }));
    EXPECT_TRUE(main->fmHidData->lbData->item(0)->text().startsWith("NET W 02 00 01 01 10 "));
    kovatest::RenderAndSave(main->fmHidData, "links_windows_traffic_monitor");
    QTest::mouseClick(main->fmHidData->bnClear, Qt::LeftButton);
    EXPECT_EQ(main->fmHidData->lbData->count(), 0);
    EXPECT_EQ(main->HidData.LineCount(), 0u);
}

TEST_F(ConnectionWindowsTest, NoDeviceFoundWithNothingPresentThenDemoMode) {
    Start(false);
    main->pkbMenuLinkClick();
    ASSERT_TRUE(Drive([&] { return main->fmNetwork->btnExit->isEnabled(); }));
    EXPECT_EQ(main->fmNetwork->lblScan->text(), "No Device found.");
    EXPECT_EQ(main->fmNetwork->lblDeviceID->text(), "");
    EXPECT_TRUE(main->fmNetwork->btnOK->isEnabled());
    EXPECT_TRUE(main->fmNetwork->btnId->isEnabled());
    kovatest::RenderAndSave(main->fmNetwork, "links_windows_no_device");

    Click(main->fmNetwork->btnExit);  // demo
    EXPECT_FALSE(main->fmNetwork->isVisible());
    EXPECT_TRUE(main->linkControlsEnabled);
    EXPECT_FALSE(main->Online);
    clock.advance(30000);
    EXPECT_EQ(main->ActiveLink(), nullptr);
    EXPECT_FALSE(main->fmNetwork->Scan.Busy());
}

TEST_F(ConnectionWindowsTest, LinkButtonWhileConnectedDisconnectsWithoutTheDialog) {
    Processor& p = AddProcessor();
    StartTcp(p);
    Start();
    ConnectByScan();
    main->modal.clear();
    p.log.Clear();
    ASSERT_TRUE(main->Connected);
    main->pkbMenuLinkClick();
    clock.advance(300);
    ASSERT_TRUE(Drive([&] { return main->NetLink == nullptr && main->fmNetwork->lblScan->text() == "Link Broken"; }));
    EXPECT_TRUE(main->modal.empty());
    // The disconnect command reached the processor before the link closed.
    ASSERT_TRUE(Drive([&] { return !p.log.WithCode(protocol::CMD_DISCONNECT).empty(); }, 10, 200));
    EXPECT_EQ(p.log.WithCode(protocol::CMD_DISCONNECT)[0][3], 1);
}

// The processor going away (its program ends, the connection closes) ends the connection at
// once: without any time-out (no virtual time passes) the connection ends and the dialog comes
// up; its label reports the broken link one scan step later, as after any link error.
TEST_F(ConnectionWindowsTest, ProcessorClosingTheConnectionShowsLinkBrokenAtOnce) {
    Processor& p = AddProcessor();
    StartTcp(p);
    Start();
    ConnectByScan();
    ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible(); }));
    main->modal.clear();
    const platform::Millis before = clock.now();
    server->Stop();
    ASSERT_TRUE(platform::GuiDispatcher::processEventsUntil(
        [&] { return main->NetLink == nullptr && main->fmNetwork->isVisible(); }, std::chrono::seconds(5)));
    EXPECT_EQ(clock.now(), before);
    EXPECT_EQ(main->modal, std::vector<std::string>{"fmNetwork"});
    clock.advance(LinkScan::kStepDelay);
    ASSERT_TRUE(Drive([&] { return main->fmNetwork->lblScan->text() == "Link Broken"; }, 10, 50));
    EXPECT_EQ(main->caption, "OffLine");
    EXPECT_FALSE(main->Online);
    kovatest::RenderAndSave(main->fmNetwork, "links_windows_link_broken");
}

// ---------------------------------------------------------------- unlock prompt

class UnlockTest : public ConnectionWindowsTest {
protected:
    Processor* p = nullptr;
    void OpenPrompt() {
        p = &AddProcessor({.password = "AB12"});
        StartTcp(*p);
        Start();
        main->pkbMenuLinkClick();
        ASSERT_TRUE(Drive([&] { return main->fmLockPassWord->isVisible(); }));
        EXPECT_EQ(main->PendingOperation, PENDING_PANEL_LOCK);
        EXPECT_EQ(main->fmLockPassWord->edName->text(), "****");
        EXPECT_EQ(main->fmLockPassWord->edName->selectedText(), "****");
    }
};

TEST_F(UnlockTest, AcceptedPasswordResumesTheHandshake) {
    OpenPrompt();
    kovatest::RenderAndSave(main->fmLockPassWord, "links_windows_unlock");
    Type(main->fmLockPassWord->edName, "ab12");
    EXPECT_EQ(main->fmLockPassWord->edName->text(), "AB12");  // typed letters in upper case
    QTest::keyClick(main->fmLockPassWord->edName, Qt::Key_Return);
    ASSERT_TRUE(Drive([&] { return HandshakeDone(); }));
    EXPECT_FALSE(main->fmLockPassWord->isVisible());
    const auto submits = p->log.WithCode(protocol::CMD_PASS_SUBMIT);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(Bytes(submits[0].begin() + 6, submits[0].begin() + 11), (Bytes{0, 'A', 'B', '1', '2'}));
    EXPECT_TRUE(main->UnitControl->Params == p->proc.Parameters());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(UnlockTest, WrongPasswordAsksAgain) {
    OpenPrompt();
    Type(main->fmLockPassWord->edName, "xy");
    Click(main->fmLockPassWord->btnOK);
    ASSERT_TRUE(Drive([&] { return !messages->shown.empty(); }));
    EXPECT_EQ(messages->shown[0].text, "Password Error!!");
    EXPECT_TRUE(main->fmLockPassWord->isVisible());
    EXPECT_EQ(main->fmLockPassWord->edName->text(), "****");
    // A short entry is completed with zero bytes.
    const auto submits = p->log.WithCode(protocol::CMD_PASS_SUBMIT);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(Bytes(submits[0].begin() + 6, submits[0].begin() + 11), (Bytes{0, 'X', 'Y', 0, 0}));
    EXPECT_TRUE(main->Online);
    // Another try with the right password gets in.
    Type(main->fmLockPassWord->edName, "AB12");
    Click(main->fmLockPassWord->btnOK);
    ASSERT_TRUE(Drive([&] { return HandshakeDone(); }));
}

TEST_F(UnlockTest, NoAnswerTimesOutAndDisconnects) {
    OpenPrompt();
    server->SetFaults({.silent = true});
    Type(main->fmLockPassWord->edName, "AB12");
    Click(main->fmLockPassWord->btnOK);
    // 30 ticks of 100 ms still wait; the 31st gives up.
    for (int i = 0; i < 30; ++i) clock.advance(100);
    EXPECT_TRUE(messages->shown.empty());
    clock.advance(100);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Check Time Out!");
    EXPECT_FALSE(main->fmLockPassWord->isVisible());
    EXPECT_FALSE(main->Online);
    EXPECT_EQ(main->NetLink, nullptr);
    // The disconnect command was written before the link closed.
    ASSERT_TRUE(Drive([&] { return !p->log.WithCode(protocol::CMD_DISCONNECT).empty(); }, 10, 200));
}

// ---------------------------------------------------------------- ID and address

TEST_F(ConnectionWindowsTest, DeviceIdDialogOffline) {
    Start();
    main->SettingIDClick();
    TfmIdSelect& w = *main->fmIdSelect;
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.gnIdNumer->isEnabled());
    EXPECT_EQ(w.edId->text(), "1");
    kovatest::RenderAndSave(&w, "links_windows_id_select");
    for (const char* bad : {"0", "251", "300"}) {
        Type(w.edId, bad);
        Click(w.bnSet);
        EXPECT_EQ(main->DeviceId, 1) << bad;
        EXPECT_TRUE(w.isVisible()) << bad;
    }
    EXPECT_EQ(main->infos, std::vector<std::string>(3, "ID Setting Error"));
    Type(w.edId, "1");  // the current ID: nothing happens
    Click(w.bnSet);
    EXPECT_TRUE(w.isVisible());
    Type(w.edId, "7");
    Click(w.bnSet);
    EXPECT_EQ(main->DeviceId, 7);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ConnectionWindowsTest, NetworkSetupEntriesClampWhenLeft) {
    Start();
    main->NetworkSetupClick();
    TfmNetworkSetup& w = *main->fmNetworkSetup;
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.edIp1->text(), "127");
    EXPECT_EQ(w.edIp4->text(), "1");
    kovatest::RenderAndSave(&w, "links_windows_network_setup");
    const struct {
        QLineEdit* entry;
        const char* typed;
        const char* left;
    } cases[] = {{w.edIp2, "300", "255"}, {w.edIp3, "255", "255"}, {w.edId, "0", "1"}, {w.edId, "999", "250"},
                 {w.edId, "42", "42"}};
    for (const auto& c : cases) {
        Type(c.entry, c.typed);
        c.entry->clearFocus();  // leave the entry
        EXPECT_EQ(c.entry->text(), c.left) << c.typed;
    }
}

// Over USB both groups are usable; the ID and the address go to the processor with their frames.
TEST_F(ConnectionWindowsTest, IdAndAddressChangesOverUsbSendTheirFrames) {
    Processor& p = AddProcessor();
    PlugUsb(&p);
    Start();
    ConnectByScan();
    ASSERT_TRUE(main->UsbLink != nullptr);
    p.log.Clear();

    main->SettingIDClick();
    EXPECT_TRUE(main->fmIdSelect->gnIdNumer->isEnabled());
    Type(main->fmIdSelect->edId, "7");
    Click(main->fmIdSelect->bnSet);
    // A level reply from the old ID may still set it back for a moment; the processor's
    // acknowledge comes from the new ID.
    // (The processor logs a frame after it has applied it.)
    ASSERT_TRUE(Drive([&] { return p.proc.DeviceId() == 7 && main->DeviceId == 7 && !p.log.WithCode(protocol::CMD_SET_ID).empty(); }, 10, 300));
    const auto setId = p.log.WithCode(protocol::CMD_SET_ID);
    ASSERT_EQ(setId.size(), 1u);
    EXPECT_EQ(setId[0][3], 7);  // addressed to the new ID
    EXPECT_EQ(setId[0][6], 7);

    main->NetworkSetupClick();
    TfmNetworkSetup& w = *main->fmNetworkSetup;
    EXPECT_TRUE(w.gbIdSetting->isEnabled());
    EXPECT_TRUE(w.edIp1->isEnabled());
    EXPECT_EQ(w.edId->text(), "7");
    // An unchanged address sends nothing.
    Click(w.bnSet);
    EXPECT_FALSE(w.isVisible());
    Drive([] { return false; }, 10, 30);
    EXPECT_TRUE(p.log.WithCode(protocol::CMD_SET_IP).empty());

    main->NetworkSetupClick();
    Type(w.edIp1, "192");
    Type(w.edIp2, "168");
    Type(w.edIp3, "10");
    Type(w.edIp4, "300");
    w.edIp4->clearFocus();
    EXPECT_EQ(w.edIp4->text(), "255");
    Click(w.bnSet);
    ASSERT_TRUE(Drive([&] {
        return p.proc.IpAddress() == std::array<std::uint8_t, 4>{192, 168, 10, 255} && !p.log.WithCode(protocol::CMD_SET_IP).empty();
    }, 10, 300));
    const auto setIp = p.log.WithCode(protocol::CMD_SET_IP);
    ASSERT_EQ(setIp.size(), 1u);
    EXPECT_EQ(setIp[0][3], 7);
    EXPECT_EQ(Bytes(setIp[0].begin() + 6, setIp[0].begin() + 10), (Bytes{192, 168, 10, 255}));
    EXPECT_EQ(main->DeviceIp, 0xC0A80AFFu);
    EXPECT_EQ(main->ClientSocket.Address(), "192.168.10.255");
    EXPECT_EQ(main->AutoIp, 0);
}

// Online over the network both groups are disabled; Set only closes and sends nothing.
TEST_F(ConnectionWindowsTest, NetworkSetupWhileOnlineOverTheNetworkChangesNothing) {
    Processor& p = AddProcessor();
    StartTcp(p);
    Start();
    ConnectByScan();
    p.log.Clear();
    main->NetworkSetupClick();
    TfmNetworkSetup& w = *main->fmNetworkSetup;
    EXPECT_FALSE(w.gbIdSetting->isEnabled());
    EXPECT_FALSE(w.gbIpSetting->isEnabled());
    EXPECT_FALSE(w.edIp1->isEnabled());
    EXPECT_TRUE(w.edId->property("grey").toBool());
    kovatest::RenderAndSave(&w, "links_windows_network_setup_online");
    Click(w.bnSet);
    EXPECT_FALSE(w.isVisible());
    main->SettingIDClick();
    EXPECT_FALSE(main->fmIdSelect->gnIdNumer->isEnabled());
    Drive([] { return false; }, 10, 30);
    EXPECT_TRUE(p.log.WithCode(protocol::CMD_SET_ID).empty());
    EXPECT_TRUE(p.log.WithCode(protocol::CMD_SET_IP).empty());
    EXPECT_EQ(main->DeviceId, 1);
}

}  // namespace
}  // namespace kova::links
