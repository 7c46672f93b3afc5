#pragma once
// The editor's connection share against a simulated processor on a USB link in virtual time.
//
// The processor answers each frame after a delay that the test chooses per frame (fixed, random,
// or later than the link's time-out); nothing waits in real time for a reply. The driver (Run)
// lets the link thread and the GUI queue settle, hands over the replies due now, and then moves
// the virtual clock to the next thing that happens: a reply falling due, a link time-out, or a
// timer of the editor. So a test of minutes of traffic runs in moments and always takes the same
// course.
#include <chrono>
#include <functional>
#include <mutex>
#include <random>

#include "simulator/SimSession.h"
#include "tests/links/MainOperationsTestSupport.h"

namespace kova::links::test {

inline sim::SimTime SimAt(platform::Millis t) { return sim::SimTime{} + std::chrono::milliseconds(t); }

class VirtualMain : public OpsMain {
public:
    VirtualMain(platform::VirtualClock& clock, sim::SimProcessor& processor)
        : OpsMain(clock), vclock_(clock), endpoint_(processor) {}
    ~VirtualMain() override { CloseLinks(); }

    // Delay of the reply to the frame written now (called on the link thread); none: at once.
    std::function<unsigned()> replyDelay;
    // When set: every reply comes half as long again as this link's time-out after its frame
    // (the link is the one writing, so it lives while it is read).
    std::atomic<const LLink*> lateLink{nullptr};
    // Faults for the replies to the frame written now, given that frame's number (1, 2, ...
    // counting resends) and the writing link's time-out (called on the link thread); none: the
    // delay above only.
    std::function<sim::FaultOptions(unsigned write, std::uint32_t timeout)> faultPlan;
    std::atomic<const LLink*> faultLink{nullptr};
    // Frames written (resends included).
    std::atomic<unsigned> writes{0};
    // Changes a reply before it is handed over (a processor answering wrongly); none: as sent.
    std::function<Bytes(Bytes)> replyFilter;
    // Every frame handed to SendCommand, in order, before any merging.
    std::vector<Bytes> sent;

    bool HasHidDevice() const override { return true; }
    bool WriteHidOutputReport(std::span<const std::uint8_t> report) override {
        const LLink* late = lateLink.load();
        const unsigned delay = late ? late->GetTimeout() * 3 / 2 : replyDelay ? replyDelay() : 0;
        const unsigned write = ++writes;
        sim::FaultOptions faults{.delayMs = delay};
        if (const LLink* planned = faultLink.load(); planned && faultPlan) faults = faultPlan(write, planned->GetTimeout());
        std::lock_guard lock(mutex_);
        endpoint_.SetFaults(faults);
        endpoint_.OnFrame(report.subspan(1), SimAt(vclock_.now()));
        return true;
    }
    void SendCommand(const protocol::LCmd& command, bool noMerge, bool framed) override {
        if (framed && ActiveLink()) sent.push_back(protocol::LCmd::Serialize(command, true).ToVector());
        TfmMainLinks::SendCommand(command, noMerge, framed);
    }

    std::vector<Bytes> TakeDue() {
        std::lock_guard lock(mutex_);
        return endpoint_.TakeDue(SimAt(vclock_.now()));
    }
    platform::Millis NextReplyDue() {
        std::lock_guard lock(mutex_);
        const auto due = endpoint_.NextDeadline();
        if (!due) return platform::kNoDeadline;
        return std::chrono::duration_cast<std::chrono::milliseconds>(*due - sim::SimTime{}).count();
    }

private:
    platform::VirtualClock& vclock_;
    std::mutex mutex_;  // the endpoint: written on the link thread, read on the test thread
    sim::SimFrameEndpoint endpoint_;
};

// A virtual clock, a simulated processor and the editor's connection share driving it, with a
// scratch folder. A test may make more than one (a fault-free reference run beside a faulty one).
class VirtualRig {
public:
    platform::VirtualClock clock;
    sim::SimProcessor proc;
    std::unique_ptr<VirtualMain> main;
    std::filesystem::path dir;

    VirtualRig() {
        main = std::make_unique<VirtualMain>(clock, proc);
        char tmpl[] = "/tmp/kova-virtual-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~VirtualRig() {
        main.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    VirtualRig(const VirtualRig&) = delete;
    VirtualRig& operator=(const VirtualRig&) = delete;
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Waits until the link thread (if any) is parked with nothing to do and the GUI queue has
    // run dry.
    void Quiesce() {
        for (;;) {
            ASSERT_TRUE(WaitFor([&] { return clock.sleepers() >= ExpectedSleepers(); }));
            auto marker = std::make_shared<std::atomic<bool>>(false);
            platform::GuiDispatcher::post([marker] { marker->store(true); });
            ASSERT_TRUE(WaitFor([&] { return marker->load(); }));
            if (clock.sleepers() >= ExpectedSleepers() && main->RetiredLinkCount() == 0) return;
        }
    }
    std::size_t ExpectedSleepers() const {
        const LLink* link = main->ActiveLink();
        return link && link->IsRunning() ? 1 : 0;
    }
    // Hands over the replies due now, one at a time; true when there was one.
    bool DeliverDue() {
        const std::vector<Bytes> due = main->TakeDue();
        for (Bytes r : due) {
            if (main->replyFilter) r = main->replyFilter(r);
            if (main->UsbLink) {
                r.resize(TfmMainLinks::kHidReportDataSize, 0);
                main->HidCtlDeviceData(0, r.data(), r.size());
            }
            Quiesce();
        }
        return !due.empty();
    }
    // Runs until done() holds (true) or the virtual time has moved on by limit (false).
    bool Run(const std::function<bool()>& done, platform::Millis limit) {
        const platform::Millis end = clock.now() + limit;
        for (;;) {
            Quiesce();
            if (done()) return true;
            if (DeliverDue()) continue;
            platform::Millis next = std::min({main->NextReplyDue(), clock.nextSleeperDeadline(), clock.nextTimerDue()});
            if (next > end) next = end;
            if (next <= clock.now() && clock.now() >= end) return done();
            clock.advance(std::max<platform::Millis>(next - clock.now(), 0));
        }
    }
    // Connects over USB with prompt replies and runs the handshake to its end.
    void Connect() {
        main->ConnectUsb();
        ASSERT_TRUE(Run([&] { return main->LevelPollEnabled(); }, 60'000));
        main->StopLevelPoll();
        ASSERT_TRUE(Run([&] { return Idle(); }, 10'000));
    }
    bool Idle() const { return main->ActiveLink() && !main->ActiveLink()->Busy(); }
    // The link error path ran: the connection was ended and reported.
    bool Broken() const { return main->Has("broken") && !main->Online; }
    // Replies later than the link's time-out: half as long again.
    void LateReplies() { main->lateLink = main->ActiveLink(); }
    // From now on the replies to each frame get the faults plan gives them.
    void PlanFaults(std::function<sim::FaultOptions(unsigned write, std::uint32_t timeout)> plan) {
        main->faultPlan = std::move(plan);
        main->faultLink = main->ActiveLink();
    }
};

class VirtualLinkTest : public ::testing::Test, public VirtualRig {
protected:
    using VirtualRig::Run;  // not gtest's own Run
};

// Makes one random edit through the model's setters, as the windows do: gain, mute, phantom
// power and preamp, PEQ bands, the effect matrix with the automix and camera masks, delays,
// channel linking.
inline void RandomEdit(protocol::LUnitControl& m, std::mt19937& rng) {
    using protocol::MixGateParams;
    using protocol::PeqBand;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int input = pick(0, 7), output = pick(8, 15);
    const int anyChannel = pick(0, 2) == 0 ? 18 : pick(0, 15);
    switch (pick(0, 10)) {
        case 0: m.SetGain(anyChannel, static_cast<std::uint16_t>(pick(0, 400))); break;
        case 1: m.SetMute(anyChannel, static_cast<std::uint8_t>(pick(0, 1))); break;
        case 2: m.SetPhantomPower(input, static_cast<std::uint8_t>(pick(0, 1))); break;
        case 3: m.SetPreamp(input, static_cast<std::uint8_t>(pick(0, 3))); break;
        case 4: {
            const int ch = pick(0, 1) ? input : output;
            const int band = pick(0, ch < 8 ? 4 : 6);
            const PeqBand b{static_cast<std::int16_t>(pick(-120, 120)), static_cast<std::int16_t>(pick(20, 300)),
                            static_cast<std::uint8_t>(pick(0, 60)), static_cast<std::uint8_t>(pick(0, 3))};
            m.SetPeqBand(ch, band, b, pick(0, 1) != 0);
            break;
        }
        case 5: m.SetMatrix(18, static_cast<std::uint16_t>(pick(0, 255))); break;
        case 6: m.SetMatrix(output, static_cast<std::uint16_t>(pick(0, 255))); break;
        case 7:
        case 8: {
            const MixGateParams g{static_cast<std::uint16_t>(pick(0, 50)), static_cast<std::uint16_t>(pick(0, 50)),
                                  static_cast<std::uint16_t>(pick(0, 80)), static_cast<std::uint16_t>(pick(0, 255)),
                                  static_cast<std::uint16_t>(pick(0, 1))};
            if (pick(0, 1))
                m.SetAutomix(g);
            else
                m.SetCameraTracking(g);
            break;
        }
        case 9: m.SetDelay(output, static_cast<std::uint16_t>(pick(0, 2000))); break;
        case 10: {
            // Link or unlink a pair of neighbouring channels (inputs or outputs).
            const bool inputs = pick(0, 1) != 0;
            const int a = pick(0, 3) * 2, b = a + 1, base = inputs ? 0 : 8;
            const bool link = pick(0, 1) != 0;
            const auto own = [](int k) { return static_cast<std::uint16_t>(1u << k); };
            m.SetLinkMask(base + a, link ? own(a) | own(b) : own(a));
            m.SetLinkMask(base + b, link ? own(a) | own(b) : own(b));
            break;
        }
    }
}

}  // namespace kova::links::test
