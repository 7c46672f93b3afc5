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
    // Changes a reply before it is handed over (a processor answering wrongly); none: as sent.
    std::function<Bytes(Bytes)> replyFilter;
    // Every frame handed to SendCommand, in order, before any merging.
    std::vector<Bytes> sent;

    bool HasHidDevice() const override { return true; }
    bool WriteHidOutputReport(std::span<const std::uint8_t> report) override {
        const LLink* late = lateLink.load();
        const unsigned delay = late ? late->GetTimeout() * 3 / 2 : replyDelay ? replyDelay() : 0;
        std::lock_guard lock(mutex_);
        endpoint_.SetFaults({.delayMs = delay});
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

class VirtualLinkTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    sim::SimProcessor proc;
    std::unique_ptr<VirtualMain> main;
    std::filesystem::path dir;

    void SetUp() override {
        main = std::make_unique<VirtualMain>(clock, proc);
        char tmpl[] = "/tmp/kova-virtual-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        main.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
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
};

}  // namespace kova::links::test
