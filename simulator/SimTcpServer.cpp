/*
 * Runs the loopback TCP server on one poll thread. Start binds a non-blocking listening socket.
 * Run then polls a wake pipe, the listener and every FdConnection, with a timeout taken from the
 * connections' deadlines. Whenever the thread touches connections_, options_ or closedStats_ it
 * holds mutex_, so SetFaults, Stats and ConnectionsOpen can be called from other threads.
 * SetFaults and Stop write to the wake pipe so the poll returns at once. Retire adds a closing
 * connection's counters to closedStats_ so that Stats keeps the totals.
 */
#include "simulator/SimTcpServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "simulator/SimIo.h"

namespace kova::sim {

bool IsLoopbackAddress(const std::string& address, std::string* numeric) {
  const std::string text = address == "localhost" ? "127.0.0.1" : address;
  in_addr addr{};
  if (::inet_pton(AF_INET, text.c_str(), &addr) != 1) return false;
  if ((ntohl(addr.s_addr) >> 24) != 127) return false;
  if (numeric) *numeric = text;
  return true;
}

SimTcpServer::SimTcpServer(SimProcessor& processor, FaultOptions options)
    : processor_(processor), options_(options) {}

SimTcpServer::~SimTcpServer() { Stop(); }

bool SimTcpServer::Start(const std::string& address, std::uint16_t port, std::string* error) {
  // A second Start while the thread runs returns true without looking at the new address or port.
  if (thread_.joinable()) return true;
  std::string numeric;
  if (!IsLoopbackAddress(address, &numeric)) {
    if (error) *error = "address " + address + " is not a loopback address; the simulator listens on loopback only";
    return false;
  }
  // fail reads errno, so it must be called right after the failing system call. It also closes the
  // socket, so a failed Start leaves listenFd_ at -1.
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + ::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return false;
  };
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail("socket");
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  ::inet_pton(AF_INET, numeric.c_str(), &sa.sin_addr);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
    return fail("bind " + numeric + ":" + std::to_string(port));
  if (::listen(listenFd_, 8) != 0) return fail("listen");
  socklen_t len = sizeof sa;
  // Reads back the bound address so that port_ holds the kernel's choice when port was 0.
  if (::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return fail("getsockname");
  port_ = ntohs(sa.sin_port);
  wake_ = std::make_unique<detail::WakePipe>();
  if (!wake_->Valid()) return fail("pipe");
  // Reset so that Start after Stop runs the loop again.
  stop_ = false;
  processor_.Log("listening on " + numeric + ":" + std::to_string(port_.load()));
  thread_ = std::thread([this] { Run(); });
  return true;
}

void SimTcpServer::Stop() {
  // Order matters. stop_ is set first, then the wake makes a blocked poll return and Run sees
  // stop_. Only after the join are the connections retired under the lock.
  stop_ = true;
  if (wake_) wake_->Wake();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  while (!connections_.empty()) Retire(connections_.size() - 1);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
}

void SimTcpServer::SetFaults(const FaultOptions& options) {
  std::lock_guard lock(mutex_);
  options_ = options;
  for (auto& c : connections_) c->Session().SetFaults(options);
  // Wakes the loop so that poll timeouts are worked out again from the new delays.
  if (wake_) wake_->Wake();
}

unsigned SimTcpServer::ConnectionsOpen() const {
  std::lock_guard lock(mutex_);
  return static_cast<unsigned>(connections_.size());
}

SessionStats SimTcpServer::Stats() const {
  std::lock_guard lock(mutex_);
  SessionStats sum = closedStats_;
  for (const auto& c : connections_) {
    const SessionStats& s = c->Session().Stats();
    sum.framesReceived += s.framesReceived;
    sum.repliesSent += s.repliesSent;
    sum.repliesDropped += s.repliesDropped;
    sum.repliesCorrupted += s.repliesCorrupted;
  }
  return sum;
}

// Caller holds mutex_.
void SimTcpServer::Retire(std::size_t index) {
  const SessionStats& s = connections_[index]->Session().Stats();
  closedStats_.framesReceived += s.framesReceived;
  closedStats_.repliesSent += s.repliesSent;
  closedStats_.repliesDropped += s.repliesDropped;
  closedStats_.repliesCorrupted += s.repliesCorrupted;
  processor_.Log("closing " + connections_[index]->Name());
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

void SimTcpServer::Run() {
  std::vector<pollfd> fds;
  while (!stop_) {
    // -1 makes poll wait with no limit when no connection has a deadline.
    int timeout = -1;
    fds.clear();
    fds.push_back({wake_->ReadFd(), POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    {
      std::lock_guard lock(mutex_);
      const SimTime now = SimClock::now();
      for (const auto& c : connections_) {
        fds.push_back({c->Fd(), c->Events(), 0});
        timeout = detail::MinTimeout(timeout, c->TimeoutMs(now));
      }
    }
    const int n = ::poll(fds.data(), fds.size(), timeout);
    // On EINTR the loop goes on with n negative. Every connection is then serviced with no events,
    // which still lets its timed writes and expiries run.
    if (n < 0 && errno != EINTR) break;
    if (fds[0].revents) wake_->Drain();
    if (stop_) break;
    std::lock_guard lock(mutex_);
    const SimTime now = SimClock::now();
    // Connections first (the vector still matches fds), newest last.
    for (std::size_t i = connections_.size(); i-- > 0;) {
      // Offset 2 skips the wake pipe and the listener. fds[i + 2] still belongs to connection i
      // because new connections are added only after this loop.
      const short revents = (n > 0 && i + 2 < fds.size()) ? fds[i + 2].revents : 0;
      if (!connections_[i]->Service(revents, now)) Retire(i);
    }
    if (n > 0 && (fds[1].revents & POLLIN)) {
      // Accepts until accept4 fails, which on this non-blocking socket ends the loop once the
      // backlog is empty. One readiness event may cover several clients.
      for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        const std::string name = std::string("tcp ") + text + ":" + std::to_string(ntohs(peer.sin_port));
        processor_.Log("accepted " + name);
        // Takes options_ under the lock, so faults set earlier apply to this connection too.
        connections_.push_back(std::make_unique<detail::FdConnection>(fd, processor_, options_, name));
        ++accepted_;
      }
    }
  }
}

}  // namespace kova::sim
