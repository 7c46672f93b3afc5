// The serial link over a pseudo-terminal this test opens: raw port settings, exclusive open,
// traffic lines, the zero-length frame, spare resends and the serial time-out rules in virtual
// time, and the other-baud message.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "links/LComm.h"
#include "tests/links/LinkTestSupport.h"

namespace kova::links::test {
namespace {

using platform::VirtualClock;

// A pseudo-terminal pair: the test plays the processor on the master side.
class Pty {
public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::ptsname(master_);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        // Keep one slave descriptor open so that the master never sees a hang-up between tests.
        keep_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Pty() {
        if (keep_ >= 0) ::close(keep_);
        if (master_ >= 0) ::close(master_);
    }
    const std::string& SlavePath() const { return slave_; }
    void Write(const Bytes& b) { ASSERT_EQ(::write(master_, b.data(), b.size()), ssize_t(b.size())); }
    // Reads what the link wrote (waits up to limit real time for at least `count` bytes).
    Bytes Read(std::size_t count, int limitMs = 5000) {
        Bytes out;
        for (int waited = 0; out.size() < count && waited < limitMs; waited += 10) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                std::uint8_t buf[256];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) out.insert(out.end(), buf, buf + n);
            }
        }
        return out;
    }

private:
    int master_ = -1;
    int keep_ = -1;
    std::string slave_;
};

class SerialTest : public ::testing::Test {
protected:
    VirtualClock clock;
    RecordingOwner owner{clock};
    Pty pty;

    void AwaitWrites(std::size_t lines) {
        ASSERT_TRUE(WaitFor([&] { return CountPrefix("W ") >= lines; }));
        ASSERT_TRUE(clock.waitForSleepers(1));
        EXPECT_EQ(CountPrefix("W "), lines);
    }
    std::size_t CountPrefix(const std::string& p) {
        std::size_t n = 0;
        for (auto& l : owner.ComLines()) n += l.rfind(p, 0) == 0;
        return n;
    }
    void AdvanceTo(platform::Millis t) {
        while (clock.now() < t) {
            ASSERT_TRUE(clock.waitForSleepers(1));
            clock.advance(std::min(t, clock.nextSleeperDeadline()) - clock.now());
        }
        ASSERT_TRUE(clock.waitForSleepers(1));
    }
};

TEST_F(SerialTest, RawPortCarriesFramesBothWaysWithTrafficLines) {
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), 115200, 8, 0, 0));
    EXPECT_EQ(link.CurrentBaudRate(), 115200u);
    // Opened without sharing.
    EXPECT_EQ(OpenSerialPort(pty.SlavePath(), 115200, 8, 0, 0), -1);
    // Bytes that a cooked terminal would change (CR, LF, XON, XOFF, ^C, 0x10) pass unchanged.
    const Bytes frame = Cmd(61, {0, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x10, 0x7F, 0xFF});
    link.EnqueueFrame(frame, true);
    EXPECT_EQ(pty.Read(frame.size()), frame);
    const Bytes reply = Reply(1, {0x0D, 0x0A, 0x11, 0x13});
    pty.Write(reply);
    ASSERT_TRUE(WaitFor([&] { return owner.Delivered().size() == 1; }));
    EXPECT_EQ(owner.Delivered()[0], reply);
    EXPECT_EQ(owner.Messages()[0], WM_LINK_FRAME);
    EXPECT_EQ(owner.ComLines(), (std::vector<std::string>{"W " + protocol::ToHex(frame), "R " + protocol::ToHex(reply)}));
    EXPECT_TRUE(link.Close());
    // Closed: the port can be opened again.
    const int fd = OpenSerialPort(pty.SlavePath(), 115200, 8, 0, 0);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

TEST_F(SerialTest, RefusesBadPortsAndRates) {
    LCommProc link(owner);
    EXPECT_FALSE(link.Open("/nonexistent/ttyX", 115200, 8, 0, 0));
    LCommProc fast(owner);
    EXPECT_FALSE(fast.Open(pty.SlavePath(), 230400, 8, 0, 0));
    LCommProc slow(owner);
    EXPECT_FALSE(slow.Open(pty.SlavePath(), 1199, 8, 0, 0));
    EXPECT_FALSE(link.IsRunning());
}

TEST_F(SerialTest, ZeroLengthFrameCompletesAtEightBytes) {
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), 115200, 8, 0, 0));
    const Bytes zero = {0x10, 0x02, 0x01, 0x00, 0x00, 0x10, 0x03, 0x12};
    pty.Write(zero);
    ASSERT_TRUE(WaitFor([&] { return owner.Delivered().size() == 1; }));
    EXPECT_EQ(owner.Delivered()[0], zero);
}

TEST_F(SerialTest, OtherBaudRateDeliversTheOtherMessage) {
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), 9600, 8, 0, 0));
    link.EnqueueFrame(Cmd(16), true);
    ASSERT_TRUE(WaitFor([&] { return link.Outstanding(); }));
    pty.Write(Reply(16));
    ASSERT_TRUE(WaitFor([&] { return owner.Messages().size() == 1; }));
    EXPECT_EQ(owner.Messages()[0], WM_LINK_FRAME_OTHER_BAUD);
}

struct SerialTimeline {
    const char* name;
    std::uint32_t timeout;
    int retries;
    int spare;
    bool keepAlive;  // the keep-alive handler ran before (sets 2000 ms)
    std::vector<platform::Millis> writes;
    platform::Millis reportAt;
};

class SerialTimelineTest : public SerialTest, public ::testing::WithParamInterface<SerialTimeline> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialTimelineTest,
    ::testing::Values(SerialTimeline{"ConnectAttempt", 1000, 0, 0, false, {0}, 1000},
                      SerialTimeline{"Connected", 5000, 2, 0, false, {0, 5000, 10000}, 15000},
                      SerialTimeline{"AfterKeepAlive", 5000, 2, 0, true, {0, 2000, 4000}, 6000},
                      SerialTimeline{"SpareResendFirst", 1000, 2, 1, false, {0, 1000, 2000, 3000}, 4000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SerialTimelineTest, ResendsAndReports) {
    const SerialTimeline& c = GetParam();
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), 115200, 8, 0, 0));
    link.SetTimeout(c.timeout);
    link.SetRetries(c.retries);
    platform::Millis t0 = 0;
    if (c.keepAlive) {
        AdvanceTo(2000);  // the keep-alive goes out; answer it
        AwaitWrites(1);
        EXPECT_EQ(link.GetTimeout(), 2000u);
        pty.Write(Reply(18));
        ASSERT_TRUE(WaitFor([&] { return !link.Busy(); }));
        t0 = 2000;
    }
    link.SetKeepAliveSuppressed(true);
    link.SetSpareResends(c.spare);
    const std::size_t before = CountPrefix("W ");
    link.EnqueueFrame(Cmd(44, {}, 5), true);
    AwaitWrites(before + 1);
    AdvanceTo(t0 + c.reportAt - 1);
    EXPECT_EQ(CountPrefix("W ") - before, c.writes.size());
    EXPECT_TRUE(owner.Errors().empty());
    AdvanceTo(t0 + c.reportAt);
    ASSERT_EQ(owner.Errors().size(), 1u);
    EXPECT_EQ(owner.Errors()[0].code, LINK_ERR_NO_REPLY);
    EXPECT_EQ(owner.Errors()[0].detail, 5);
    EXPECT_EQ(link.SpareResends(), 0);
}

TEST_F(SerialTest, PortVanishingIsReported) {
    auto gone = std::make_unique<Pty>();
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(gone->SlavePath(), 115200, 8, 0, 0));
    gone.reset();  // the master side closes
    ASSERT_TRUE(WaitFor([&] { return !owner.Errors().empty(); }));
    EXPECT_EQ(owner.Errors()[0].code, LINK_ERR_COMM_EVENT);
    EXPECT_TRUE(link.Close());
}

}  // namespace
}  // namespace kova::links::test
