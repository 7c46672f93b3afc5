// The main window against the simulated processor over loopback TCP, for the tests of the main
// window and of its secondary windows: a main window whose modal showing can return at once, the
// simulator's server, virtual time, and the helpers that serve the GUI thread until a condition
// holds. Header only; the test links kova_mainwindow, kova_simulator, kova_links_hid_fake and
// Qt6::Test.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kovatest {

// The main window whose modal windows are application-modal as in the program. By default the
// modal showing does not wait and the test drives the windows from outside; with WaitInModal
// each runs its real nested loop and the test acts from a ModalScript inside it.
class TestMainWindow : public kova::mainwindow::TfmMain {
public:
    explicit TestMainWindow(kova::platform::IClock& clock)
        : TfmMain(clock, kova::mainwindow::InstanceOptions{
                             QStringLiteral("kova-test-main-%1").arg(QCoreApplication::applicationPid())}) {}
    std::vector<std::string> modal;
    bool WaitInModal = false;
    int RunModal(TForm& form) override {
        modal.push_back(form.Name().toStdString());
        if (WaitInModal) return TfmMain::RunModal(form);
        ShowModalNoWait(form);
        return 0;
    }
    bool Shown(const std::string& name) const { return std::find(modal.begin(), modal.end(), name) != modal.end(); }
    // Commands handed to the link while a full refresh runs, and how many refreshes ran.
    int sentDuringRefresh = 0;
    int refreshes = 0;
    bool inRefresh = false;
    // Every command handed to the link: code and payload.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    void SendCommand(const kova::protocol::LCmd& command, bool noMerge, bool framed = true) override {
        if (inRefresh) ++sentDuringRefresh;
        const auto payload = command.GetPayload();
        sent.emplace_back(command.GetCode(), std::vector<std::uint8_t>(payload.begin(), payload.end()));
        TfmMain::SendCommand(command, noMerge, framed);
    }
    void RefreshAllControls() override {
        inRefresh = true;
        TfmMain::RefreshAllControls();
        inRefresh = false;
        ++refreshes;
    }
};

class MainWindowFixture : public ::testing::Test {
protected:
    kova::platform::VirtualClock clock;
    kova::links::hid::test::FakeHidBackend fake;  // no hidraw node of this machine is ever opened
    ScopedMessageService messages;
    ScopedFileDialogService files;
    kova::sim::SimProcessor proc;
    kova::sim::FaultOptions faults;  // of the network processor that Start serves
    std::unique_ptr<kova::sim::SimTcpServer> server;
    std::unique_ptr<TestMainWindow> main;

    // config: the simulated processor's, for a test that needs other than the defaults.
    explicit MainWindowFixture(kova::sim::SimConfig config = {}) : proc(config) {}
    void SetUp() override {
        RegisterStyledKit();
        RegisterPanelKit();
    }
    void TearDown() override {
        main.reset();
        server.reset();
    }
    void Start(bool withServer = true) {
        if (withServer) {
            server = std::make_unique<kova::sim::SimTcpServer>(proc, faults);
            std::string error;
            ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
        }
        main = std::make_unique<TestMainWindow>(clock);
        main->CreateSecondaryWindows();
        main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
        main->ClientSocket.SetPort(server ? server->Port() : 1);
        main->resize(1118, 720);
        main->show();
    }
    // Serves the GUI thread until pred holds (DriveVirtualTime), holding the time while the
    // socket connects or a frame awaits its reply.
    bool Drive(const std::function<bool()>& pred, kova::platform::Millis step = 100, int maxSteps = 600) {
        return DriveVirtualTime(clock, pred, [this] { return AwaitingProcessor(); }, step, maxSteps);
    }
    bool AwaitingProcessor() const {
        if (!main) return false;
        const kova::links::LLink* link = main->ActiveLink();
        if (link && link->Outstanding()) return true;
        return server && main->ClientSocket.Active() && !main->ClientSocket.Connected();
    }
    void Connect() {
        clock.advance(300);  // tmStartConnect clicks the link button
        ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
        ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible() && !main->fmProcess->isVisible(); }));
    }
    void Click(QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2)); }
};

}  // namespace kovatest
