#pragma once
// The simulated processor as a TCP server on a loopback address (default 127.0.0.1:9761), as
// the editor's network link expects a processor. Every accepted connection gets its own
// session (its own fault counters); the processor state is shared. One thread serves the
// listening socket and all connections from Start() to Stop().
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/SimSession.h"

namespace kova::sim {

namespace detail {
class WakePipe;
class FdConnection;
}  // namespace detail

inline constexpr std::uint16_t kDefaultTcpPort = 9761;

class SimTcpServer {
 public:
  explicit SimTcpServer(SimProcessor& processor, FaultOptions options = {});
  ~SimTcpServer();
  SimTcpServer(const SimTcpServer&) = delete;
  SimTcpServer& operator=(const SimTcpServer&) = delete;

  // Listens on address:port and starts serving. The address must be a loopback address
  // (127.x.x.x or "localhost"); port 0 picks a free port (see Port()). False with a reason
  // when the address is refused or the socket cannot be bound.
  bool Start(const std::string& address = "127.0.0.1", std::uint16_t port = kDefaultTcpPort,
             std::string* error = nullptr);
  // Closes every connection and the listening socket and ends the thread. Safe to call twice.
  void Stop();

  // The port listened on (the chosen one when Start was given 0).
  std::uint16_t Port() const { return port_.load(); }
  // Applies to the open connections and to those accepted later.
  void SetFaults(const FaultOptions& options);
  unsigned ConnectionsAccepted() const { return accepted_.load(); }
  unsigned ConnectionsOpen() const;
  // Sums over every connection so far.
  SessionStats Stats() const;

 private:
  void Run();
  void Retire(std::size_t index);

  SimProcessor& processor_;
  FaultOptions options_;
  int listenFd_ = -1;
  std::unique_ptr<detail::WakePipe> wake_;
  std::vector<std::unique_ptr<detail::FdConnection>> connections_;
  SessionStats closedStats_;
  mutable std::mutex mutex_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint16_t> port_{0};
  std::atomic<unsigned> accepted_{0};
};

// True for a loopback IPv4 address text (127.0.0.0/8) or "localhost"; writes the address to
// use (localhost becomes 127.0.0.1).
bool IsLoopbackAddress(const std::string& address, std::string* numeric = nullptr);

}  // namespace kova::sim
