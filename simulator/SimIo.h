#pragma once
// POSIX plumbing shared by the pseudo-terminal and TCP transports: a wake-up pipe for stopping
// a poll loop, and one stream connection (file descriptor + SimSession + unwritten bytes).
#include <poll.h>

#include <optional>
#include <string>

#include "simulator/SimSession.h"

namespace kova::sim::detail {

// A pipe whose read end a poll loop watches; Wake() from any thread ends the poll.
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  bool Valid() const { return fds_[0] >= 0; }
  int ReadFd() const { return fds_[0]; }
  void Wake();
  void Drain();

 private:
  int fds_[2] = {-1, -1};
};

// One byte-stream connection served by a session. The fd is non-blocking and owned.
class FdConnection {
 public:
  FdConnection(int fd, SimProcessor& processor, const FaultOptions& options, std::string name);
  ~FdConnection();
  FdConnection(const FdConnection&) = delete;
  FdConnection& operator=(const FdConnection&) = delete;

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  SimSession& Session() { return session_; }
  // poll events wanted now.
  short Events() const;
  // Handles poll results and due writes; returns false when the connection is over
  // (peer closed, error, or close-after reached).
  bool Service(short revents, SimTime now);
  // Milliseconds until the next deadline (for poll), or -1.
  int TimeoutMs(SimTime now) const;

 private:
  bool Flush();
  int fd_;
  bool socket_ = false;
  SimSession session_;
  std::string name_;
  Bytes unwritten_;
};

// Smallest poll time-out of two (-1 = none).
int MinTimeout(int a, int b);

}  // namespace kova::sim::detail
