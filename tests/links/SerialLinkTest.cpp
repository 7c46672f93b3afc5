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
    // The port's settings, as every descriptor of the slave sees them.
    termios Settings() const {
        termios tio{};
        ::tcgetattr(keep_, &tio);
        return tio;
    }
    void SetSettings(const termios& tio) { ASSERT_EQ(::tcsetattr(keep_, TCSANOW, &tio), 0); }
    // Writes into the slave's output from the test's own descriptor (towards the master).
    void WriteFromSlave(const Bytes& b) { ASSERT_EQ(::write(keep_, b.data(), b.size()), ssize_t(b.size())); }
    // Everything the master can read now.
    Bytes ReadAvailable() {
        Bytes out;
        std::uint8_t buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }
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

    // Waits until the port has carried `frames` frames of kFrameSize bytes in all and the link
    // waits again.
    static constexpr std::size_t kFrameSize = 9;
    std::size_t portBytes = 0;
    void AwaitWrites(std::size_t frames) {
        ASSERT_TRUE(WaitFor([&] {
            portBytes += pty.ReadAvailable().size();
            return portBytes >= frames * kFrameSize;
        }));
        ASSERT_TRUE(clock.waitForSleepers(1));
        portBytes += pty.ReadAvailable().size();
        EXPECT_EQ(portBytes, frames * kFrameSize);
    }
    std::size_t PortFrames() {
        portBytes += pty.ReadAvailable().size();
        return portBytes / kFrameSize;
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
    const std::size_t before = PortFrames();
    link.EnqueueFrame(Cmd(44, {}, 5), true);
    AwaitWrites(before + 1);
    AdvanceTo(t0 + c.reportAt - 1);
    EXPECT_EQ(PortFrames() - before, c.writes.size());
    EXPECT_TRUE(owner.Errors().empty());
    AdvanceTo(t0 + c.reportAt);
    ASSERT_EQ(owner.Errors().size(), 1u);
    EXPECT_EQ(owner.Errors()[0].code, LINK_ERR_NO_REPLY);
    EXPECT_EQ(owner.Errors()[0].detail, 5);
    EXPECT_EQ(link.SpareResends(), 0);
    // One traffic line per frame handed over, however often it went out again.
    std::vector<std::string> expected;
    if (c.keepAlive) expected.push_back("W " + protocol::ToHex(Cmd(18)));
    if (c.keepAlive) expected.push_back("R " + protocol::ToHex(Reply(18)));
    expected.push_back("W " + protocol::ToHex(Cmd(44, {}, 5)));
    EXPECT_EQ(owner.ComLines(), expected);
}

// Opening changes rate, byte size, parity and stop bits only: hardware flow control stays as the
// port had it, software flow control is always off (0x11 and 0x13 are command bytes).
struct PortSettingsCase {
    unsigned rate;
    speed_t speed;
    int size;
    tcflag_t sizeFlag;
    int parity;
    tcflag_t parityFlags;
    int stopBits;
    bool twoStopBits;
};

class PortSettingsTest : public SerialTest, public ::testing::WithParamInterface<std::tuple<PortSettingsCase, bool>> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PortSettingsTest,
    ::testing::Combine(::testing::Values(PortSettingsCase{115200, B115200, 8, CS8, 0, 0, 0, false},
                                         PortSettingsCase{9600, B9600, 7, CS7, 2, PARENB, 2, true},
                                         PortSettingsCase{19200, B19200, 5, CS5, 1, PARENB | PARODD, 0, false},
                                         PortSettingsCase{57600, B57600, 6, CS6, 3, PARENB | PARODD | CMSPAR, 1, true},
                                         PortSettingsCase{1200, B1200, 8, CS8, 4, PARENB | CMSPAR, 0, false}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param).rate) + (std::get<1>(info.param) ? "_RtsCts" : "_NoRtsCts");
    });

TEST_P(PortSettingsTest, OnlyRateSizeParityAndStopBitsChange) {
    // Named references, not a structured binding: lambdas below capture them.
    const auto& c = std::get<0>(GetParam());
    const bool rtsCts = std::get<1>(GetParam());
    termios before = pty.Settings();
    ::cfmakeraw(&before);
    if (rtsCts)
        before.c_cflag |= CRTSCTS;
    else
        before.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    before.c_iflag |= IXON | IXOFF | IXANY;  // left on by another program
    auto expectSettings = [&](const termios& after, bool sizeAndParity) {
        EXPECT_EQ(::cfgetospeed(&after), c.speed);
        EXPECT_EQ(::cfgetispeed(&after), c.speed);
        if (sizeAndParity) {
            EXPECT_EQ(after.c_cflag & CSIZE, c.sizeFlag);
            EXPECT_EQ(after.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        }
        EXPECT_EQ((after.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((after.c_cflag & CRTSCTS) != 0, rtsCts);
        EXPECT_EQ(after.c_iflag & (IXON | IXOFF | IXANY), 0u);
    };
    // The settings as computed.
    termios computed = before;
    ASSERT_TRUE(ConfigureSerialTermios(computed, c.rate, c.size, c.parity, c.stopBits));
    expectSettings(computed, true);
    // And as the port holds them once the link has opened it (a pseudo-terminal always runs
    // eight bits without parity, so those two are not seen there).
    pty.SetSettings(before);
    ASSERT_EQ((pty.Settings().c_cflag & CRTSCTS) != 0, rtsCts);
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), c.rate, c.size, c.parity, c.stopBits));
    expectSettings(pty.Settings(), false);
    EXPECT_TRUE(link.Close());
}

TEST_F(SerialTest, UnknownSettingsAreRefused) {
    termios tio{};
    EXPECT_FALSE(ConfigureSerialTermios(tio, 115200, 9, 0, 0));
    EXPECT_FALSE(ConfigureSerialTermios(tio, 115200, 8, 5, 0));
    EXPECT_FALSE(ConfigureSerialTermios(tio, 115200, 8, 0, 3));
    EXPECT_FALSE(ConfigureSerialTermios(tio, 100000, 8, 0, 0));
    EXPECT_FALSE(ConfigureSerialTermios(tio, 230400, 8, 0, 0));
}

// The frame written last (the disconnect command) leaves the port before it closes, even when
// the other side has not read it yet: closing drains the output and flushes only the input.
TEST_F(SerialTest, CloseLetsTheLastFrameLeave) {
    // Fill the other side's read buffer, so that what follows waits in the line between them
    // (where discarding the output would throw it away).
    pty.WriteFromSlave(Bytes(6000, 0x55));
    LCommProc link(owner);
    ASSERT_TRUE(link.Open(pty.SlavePath(), 115200, 8, 0, 0));
    const Bytes disconnect = Cmd(17);
    link.SendOnClose(disconnect);
    EXPECT_TRUE(link.Close());
    const Bytes got = pty.ReadAvailable();
    ASSERT_GE(got.size(), disconnect.size());
    EXPECT_EQ(Bytes(got.end() - static_cast<std::ptrdiff_t>(disconnect.size()), got.end()), disconnect);
    EXPECT_EQ(owner.ComLines(), (std::vector<std::string>{"W " + protocol::ToHex(disconnect)}));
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
