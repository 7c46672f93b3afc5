// EQ editing end to end: the main window connected to the simulated processor over TCP; a band
// dragged on the curve, a cut filter and the EQ bypass reach the processor's state and its frame
// log.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <mutex>

#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"
#include "eq/response/Plot.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "protocol/ValueScales.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/hid/FakeHidBackend.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ModalInput.h"

namespace kova::mainwindow {
namespace {

class SimMain : public TfmMain {
public:
    explicit SimMain(platform::IClock& clock)
        : TfmMain(clock, InstanceOptions{QStringLiteral("kova-test-eq-sim-%1").arg(QCoreApplication::applicationPid())}) {}
    int RunModal(TForm& form) override {
        kovatest::ShowModalNoWait(form);
        return 0;
    }
};

class MainEqSim : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    links::hid::test::FakeHidBackend fake;
    ScopedMessageService messages;
    sim::SimProcessor proc;
    sim::FaultOptions faults;
    std::unique_ptr<sim::SimTcpServer> server;
    std::unique_ptr<SimMain> main;
    std::mutex logMutex;
    std::vector<std::string> log;

    void SetUp() override {
        RegisterStyledKit();
        RegisterPanelKit();
        proc.SetLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(line);
        });
        server = std::make_unique<sim::SimTcpServer>(proc, faults);
        std::string error;
        ASSERT_TRUE(server->Start("127.0.0.1", 0, &error)) << error;
        main = std::make_unique<SimMain>(clock);
        main->CreateSecondaryWindows();
        main->fmNetwork->Scan.PortLister = [] { return std::vector<std::string>{}; };
        main->ClientSocket.SetPort(server->Port());
        main->resize(1118, 720);
        main->show();
        // Gives the start-up timers time to run, then waits until level polling is on and both the
        // network and process windows have closed, so the window is connected to the simulated
        // processor before any test begins.
        clock.advance(300);
        ASSERT_TRUE(Drive([&] { return main->LevelPollEnabled(); }));
        ASSERT_TRUE(Drive([&] { return !main->fmNetwork->isVisible() && !main->fmProcess->isVisible(); }));
    }
    // The window is destroyed before the server it is connected to.
    void TearDown() override {
        main.reset();
        server.reset();
    }
    // Each step lets queued events run for up to 10 ms of real time and then moves the virtual
    // clock by `step`. With the defaults that allows 3000 × 20 ms = 60 s of virtual time before
    // the predicate is checked a last time.
    bool Drive(const std::function<bool()>& pred, platform::Millis step = 20, int maxSteps = 3000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (platform::GuiDispatcher::processEventsUntil(pred, std::chrono::milliseconds(10))) return true;
            clock.advance(step);
        }
        return pred();
    }
    // The sink appends under logMutex, and this method reads under the same lock. Each byte takes
    // three characters, so the code byte starts at column 18. For example, CODE 0x0A is matched as
    // "0A". The size check makes sure that column exists.
    std::size_t LoggedFrames(std::uint8_t code) {
        // Frame lines: "RX 10 02 00 ID LEN CODE ...".
        std::lock_guard<std::mutex> lock(logMutex);
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", code);
        std::size_t n = 0;
        for (const std::string& l : log)
            if (l.rfind("RX ", 0) == 0 && l.size() > 20 && l.substr(18, 2) == hex)
                ++n;
        return n;
    }
    void Click(const QString& name) {
        auto* c = main->FindComponentAs<TControl>(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    }
};

// Works on input 2's page. Its graph, plot 1 and channel index 1 all refer to that input.
TEST_F(MainEqSim, DragCutAndBypassReachTheProcessor) {
    Click("pkbMenuInB");
    auto* g = main->FindComponentAs<eq::LMyFFTDrawPhase>("fftDrawInB");
    ASSERT_NE(g, nullptr);
    const TRect area = g->CurvePageRect();
    const QPoint marker(area.Left + g->GetBlockPos(2).X, area.Top + g->GetBlockPos(2).Y);
    // The press has to land on band 2's marker: the drag below only moves the band that the press
    // selected.
    QTest::mousePress(g, Qt::LeftButton, {}, marker);
    ASSERT_EQ(main->SelectedCurveBlock, 2);
    const QPoint to = marker + QPoint(80, -40);
    // The move carries the left button as held, as the press left it, so the window handles it as
    // a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), g->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    // The curve update is deferred, so the clock is advanced before the plot is read.
    clock.advance(40);  // the curve follows a displayed frame later
    EXPECT_GT(main->CurvePlots[1]->Block(2).Gain(), 0.0);
    const protocol::PeqBand edited = main->UnitControl->GetPeqBand(1, 2);
    ASSERT_GT(edited.Gain, protocol::PEQ_GAIN_ZERO);
    // Sending is asynchronous over TCP, so the test waits until the processor's stored band equals
    // the band the window holds.
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Inputs[1].PeqBands[2] == edited; }));

    // This page's low-cut fader writes input 2's high-pass, which is index 1 in the processor's
    // inputs.
    main->FindComponentAs<TSkTrackBar>("isLowCutFreqInA")->SetPosition(90);
    ASSERT_TRUE(Drive([&] { return proc.Parameters().Inputs[1].HighPass.Frequency == 90; }));

    Click("lbbEqBypassInB");
    // Bit 1 of the inputs' bypass word stands for input 2.
    ASSERT_TRUE(Drive([&] { return proc.Parameters().EqBypass[protocol::EQ_BYPASS_INPUTS] == 0x02; }));
    EXPECT_EQ(g->DrawnText(), "BYPASS");
    clock.advance(40);
    EXPECT_GE(LoggedFrames(protocol::CMD_PEQ), 1u);
    EXPECT_GE(LoggedFrames(protocol::CMD_HIGH_PASS), 1u);
    // A single click must produce exactly one bypass frame. The other two commands may have been
    // sent more than once.
    EXPECT_EQ(LoggedFrames(protocol::CMD_EQ_BYPASS), 1u);
    kovatest::RenderAndSave(main.get(), "main_eq_sim_input2");
}

}  // namespace
}  // namespace kova::mainwindow
