#include "simulator/SimPty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "simulator/SimIo.h"

namespace kova::sim {

SimPty::SimPty(SimProcessor& processor, FaultOptions options) : processor_(processor), options_(options) {}

SimPty::~SimPty() { Stop(); }

bool SimPty::Start(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + ::strerror(errno);
    return false;
  };
  if (thread_.joinable()) return true;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return fail("posix_openpt");
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    const int saved = errno;
    ::close(master);
    errno = saved;
    return fail("grantpt/unlockpt");
  }
  char name[128] = {};
  if (::ptsname_r(master, name, sizeof name) != 0) {
    const int saved = errno;
    ::close(master);
    errno = saved;
    return fail("ptsname");
  }
  // Our own slave descriptor: keeps the line open between host sessions and sets raw mode.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    const int saved = errno;
    ::close(master);
    errno = saved;
    return fail(std::string("open ") + name);
  }
  termios tio{};
  if (::tcgetattr(slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  wake_ = std::make_unique<detail::WakePipe>();
  if (!wake_->Valid()) {
    ::close(master);
    ::close(slave);
    return fail("pipe");
  }
  slavePath_ = name;
  slaveFd_ = slave;
  connection_ = std::make_unique<detail::FdConnection>(master, processor_, options_, "pty " + slavePath_);
  stop_ = false;
  closed_ = false;
  processor_.Log("serving " + slavePath_);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void SimPty::Stop() {
  stop_ = true;
  if (wake_) wake_->Wake();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  connection_.reset();
  if (slaveFd_ >= 0) {
    ::close(slaveFd_);
    slaveFd_ = -1;
  }
}

std::string SimPty::SlavePath() const { return slavePath_; }

void SimPty::SetFaults(const FaultOptions& options) {
  std::lock_guard lock(mutex_);
  options_ = options;
  if (connection_) connection_->Session().SetFaults(options);
  if (wake_) wake_->Wake();
}

SessionStats SimPty::Stats() const {
  std::lock_guard lock(mutex_);
  return connection_ ? connection_->Session().Stats() : lastStats_;
}

// Closing the master hangs the line up, and a hang-up discards what the host has not read yet.
// Before a requested close, give the host time to read the last replies: at least kSettle
// (bytes written to the master reach the line a moment later), then until the simulator's own
// slave descriptor shows no byte waiting, at most kCloseGrace in all.
void SimPty::WaitUntilRead() {
  constexpr auto kSettle = std::chrono::milliseconds(100);
  constexpr auto kCloseGrace = std::chrono::milliseconds(2000);
  const auto start = SimClock::now();
  while (!stop_ && SimClock::now() < start + kCloseGrace) {
    int waiting = 0;
    if (::ioctl(slaveFd_, FIONREAD, &waiting) != 0) return;
    if (waiting == 0 && SimClock::now() >= start + kSettle) return;
    pollfd wake{wake_->ReadFd(), POLLIN, 0};
    ::poll(&wake, 1, 5);
  }
}

void SimPty::Run() {
  while (!stop_) {
    pollfd fds[2] = {};
    int timeout = -1;
    {
      std::lock_guard lock(mutex_);
      if (!connection_) break;
      fds[0] = {connection_->Fd(), connection_->Events(), 0};
      timeout = connection_->TimeoutMs(SimClock::now());
    }
    fds[1] = {wake_->ReadFd(), POLLIN, 0};
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) break;
    if (fds[1].revents) wake_->Drain();
    if (stop_) break;
    std::lock_guard lock(mutex_);
    if (!connection_->Service(n > 0 ? fds[0].revents : 0, SimClock::now())) {
      if (connection_->Session().WantsClose()) WaitUntilRead();
      processor_.Log("closing " + slavePath_);
      lastStats_ = connection_->Session().Stats();
      connection_.reset();  // closes the master: the host sees the line drop
      closed_ = true;
      break;
    }
  }
}

}  // namespace kova::sim
