#include "links/LComm.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kova::links {

namespace {

speed_t SpeedFor(unsigned baud) {
    switch (baud) {
        case 1200: return B1200;
        case 1800: return B1800;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return 0;
    }
}

unsigned BaudFor(speed_t speed) {
    switch (speed) {
        case B1200: return 1200;
        case B1800: return 1800;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        default: return 0;
    }
}

}  // namespace

bool DrainSerialOutput(int fd, unsigned baudRate) {
    using SteadyClock = std::chrono::steady_clock;
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) queued = 0;
    // Ten bit times per byte, twice over, and a margin; never more than two seconds.
    const auto bitsPerSecond = std::max(baudRate, 1200u);
    const auto budget = std::chrono::milliseconds(
        std::min<long long>(2000, 100 + 2LL * 10 * 1000 * std::max(queued, 0) / bitsPerSecond));
    const auto deadline = SteadyClock::now() + budget;
    // The driver's buffer first. Waiting on it with a limit (not tcdrain alone) keeps a port
    // that hardware flow control holds back from blocking the close for good.
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (SteadyClock::now() >= deadline) {
            ::tcflush(fd, TCOFLUSH);  // stuck: give up rather than let close() wait on it
            return false;
        }
        ::usleep(1000);
    }
    // Then the transmitter itself, where the driver can tell; elsewhere tcdrain, which by now
    // waits for a few bytes at most.
    unsigned int lsr = 0;
    if (::ioctl(fd, TIOCSERGETLSR, &lsr) == 0) {
        while (!(lsr & TIOCSER_TEMT)) {
            if (SteadyClock::now() >= deadline) return false;
            ::usleep(200);
            if (::ioctl(fd, TIOCSERGETLSR, &lsr) != 0) break;
        }
        return true;
    }
    return ::tcdrain(fd) == 0;
}

bool ConfigureSerialTermios(termios& tio, unsigned baudRate, int byteSize, int parity, int stopBits) {
    if (baudRate < 1200 || baudRate > 128000) return false;
    const speed_t speed = SpeedFor(baudRate);
    if (speed == 0) return false;
    ::cfmakeraw(&tio);  // no echo, no signals, no CR/LF translation, 8-bit clean
    // Software flow control stays off: 0x11 and 0x13 are command bytes. Hardware flow control
    // (CRTSCTS) is left as the port had it; only rate, size, parity and stop bits change.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    switch (byteSize) {
        case 5: tio.c_cflag |= CS5; break;
        case 6: tio.c_cflag |= CS6; break;
        case 7: tio.c_cflag |= CS7; break;
        case 8: tio.c_cflag |= CS8; break;
        default: return false;
    }
    switch (parity) {
        case 0: break;
        case 1: tio.c_cflag |= PARENB | PARODD; break;
        case 2: tio.c_cflag |= PARENB; break;
        case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;  // mark
        case 4: tio.c_cflag |= PARENB | CMSPAR; break;           // space
        default: return false;
    }
    switch (stopBits) {
        case 0: break;
        case 1:  // one and a half: the nearest the port offers
        case 2: tio.c_cflag |= CSTOPB; break;
        default: return false;
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return true;
}

int OpenSerialPort(const std::string& path, unsigned baudRate, int byteSize, int parity, int stopBits) {
    if (baudRate < 1200 || baudRate > 128000) return -1;
    const speed_t speed = SpeedFor(baudRate);
    if (speed == 0 || path.empty()) return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // No sharing: a second opener gets EBUSY (TIOCEXCL; the super-user is exempt from it) and
    // a second program that locks the port, as serial programs do, finds it locked.
    if ((::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    if (!ConfigureSerialTermios(tio, baudRate, byteSize, parity, stopBits)) {
        ::close(fd);
        return -1;
    }
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

bool LComm::Open(const std::string& portPath, unsigned baudRate, int byteSize, int parity, int stopBits) {
    if (IsRunning()) return false;
    portPath_ = portPath;
    baudRate_ = baudRate;
    byteSize_ = byteSize;
    parity_ = parity;
    stopBits_ = stopBits;
    return LLink::Open();
}

bool LComm::OpenTransport() {
    fd_ = OpenSerialPort(portPath_, baudRate_, byteSize_, parity_, stopBits_);
    portGone_ = false;
    return fd_ >= 0;
}

void LComm::CloseTransport() {
    if (fd_ >= 0) {
        // The last frame written (the disconnect command) must leave before the port closes:
        // drain the output, throw away only unread input.
        DrainSerialOutput(fd_, baudRate_);
        ::tcflush(fd_, TCIFLUSH);
        ::ioctl(fd_, TIOCNXCL);  // the exclusive mode outlives the descriptor otherwise
        ::close(fd_);
        fd_ = -1;
    }
}

int LComm::WatchedDescriptor() { return portGone_ || stopping_.load() ? -1 : fd_; }

void LComm::DescriptorReadable() {
    if (fd_ < 0 || portGone_) return;
    std::uint8_t buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            ReceiveOnIoThread(buffer, static_cast<std::size_t>(n));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Nothing to read: a port that still works has only woken the wait early.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
        }
        break;
    }
    // The port went away (device unplugged, other end closed): report it once and stop waiting
    // on it; the link's owner ends the connection.
    portGone_ = true;
    const auto tx = TxFrame();
    Notify(LINK_ERR_COMM_EVENT, tx.size() > 2 ? tx[2] : 0);
}

void LComm::OnFrameHandedOver(const std::uint8_t* bytes, std::size_t length) {
    Owner().LogComWrite(bytes, length);
}

void LComm::WriteOut(const std::uint8_t* bytes, std::size_t length) {
    framesWritten_.fetch_add(1);
    std::size_t done = 0;
    int waits = 0;
    while (done < length && fd_ >= 0) {
        const ssize_t n = ::write(fd_, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && waits++ < 10 && !stopping_.load()) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        break;  // written blindly: a lost write shows as a missing reply
    }
}

unsigned LComm::CurrentBaudRate() const {
    if (fd_ < 0) return 0;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return 0;
    return BaudFor(::cfgetospeed(&tio));
}

unsigned LComm::BeforeDeliver(std::span<const std::uint8_t> frame) {
    Owner().LogComRead(frame.data(), frame.size());
    return CurrentBaudRate() == 115200 ? WM_LINK_FRAME : WM_LINK_FRAME_OTHER_BAUD;
}

namespace {

// Orders "ttyS10" after "ttyS2": by the name's letters, then by its trailing number.
bool PortNameLess(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
        const std::string stem = s.substr(0, i);
        const long number = i < s.size() ? std::strtol(s.c_str() + i, nullptr, 10) : -1;
        return std::make_pair(stem, number);
    };
    return split(a) < split(b);
}

}  // namespace

std::vector<std::string> ListSerialPorts(const std::string& sysfsTtyDir, const std::string& devDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(sysfsTtyDir.c_str());
    if (!dir) return {};
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat st{};
        // Only ports with a device behind them (a driver), not virtual consoles or ptys.
        if (::stat((sysfsTtyDir + "/" + name + "/device").c_str(), &st) != 0) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), PortNameLess);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& n : names) paths.push_back(devDir + "/" + n);
    return paths;
}

}  // namespace kova::links
