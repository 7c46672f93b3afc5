#include "simulator/SimIo.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kova::sim::detail {

WakePipe::WakePipe() {
  if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe() {
  if (fds_[0] >= 0) ::close(fds_[0]);
  if (fds_[1] >= 0) ::close(fds_[1]);
}

void WakePipe::Wake() {
  if (fds_[1] < 0) return;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(fds_[1], &byte, 1);  // a full pipe already wakes the loop
}

void WakePipe::Drain() {
  char buffer[64];
  while (fds_[0] >= 0 && ::read(fds_[0], buffer, sizeof buffer) > 0) {
  }
}

int MinTimeout(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

FdConnection::FdConnection(int fd, SimProcessor& processor, const FaultOptions& options, std::string name)
    : fd_(fd), session_(processor, options), name_(std::move(name)) {
  struct stat st {};
  socket_ = ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

FdConnection::~FdConnection() {
  if (fd_ >= 0) ::close(fd_);
}

short FdConnection::Events() const { return static_cast<short>(POLLIN | (unwritten_.empty() ? 0 : POLLOUT)); }

int FdConnection::TimeoutMs(SimTime now) const {
  const auto next = session_.NextDeadline();
  if (!next) return -1;
  if (*next <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
  return static_cast<int>(std::min<long long>(ms, 60000));
}

bool FdConnection::Flush() {
  while (!unwritten_.empty()) {
    // A host that went away must not raise SIGPIPE in the process that runs the simulator.
    const ssize_t n = socket_ ? ::send(fd_, unwritten_.data(), unwritten_.size(), MSG_NOSIGNAL)
                              : ::write(fd_, unwritten_.data(), unwritten_.size());
    if (n > 0) {
      unwritten_.erase(unwritten_.begin(), unwritten_.begin() + n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;  // POLLOUT will bring us back
    } else {
      return false;
    }
  }
  return true;
}

bool FdConnection::Service(short revents, SimTime now) {
  if (revents & POLLIN) {
    std::uint8_t buffer[512];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        session_.OnBytes({buffer, static_cast<std::size_t>(n)}, now);
        // A read that did not fill the buffer took everything there was: asking again would
        // only return EAGAIN, a system call per frame that the host's round trip pays for.
        // Bytes that come later wake the poll again.
        if (static_cast<std::size_t>(n) < sizeof buffer) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      return false;  // end of stream (0) or error (a pty master reads EIO when no slave is open)
    }
  } else if (revents & (POLLERR | POLLNVAL)) {
    return false;
  } else if ((revents & POLLHUP) && !(revents & POLLOUT)) {
    return false;
  }
  session_.Expire(now);
  for (auto& write : session_.TakeDue(now)) {
    // Each due element is one write; a split reply's second half is a later element.
    const bool wasEmpty = unwritten_.empty();
    unwritten_.insert(unwritten_.end(), write.begin(), write.end());
    if (wasEmpty && !Flush()) return false;
  }
  if (!Flush()) return false;
  return !(session_.WantsClose() && unwritten_.empty());
}

}  // namespace kova::sim::detail
