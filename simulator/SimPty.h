#pragma once
// The simulated processor on the master side of a pseudo-terminal: a serial port for the
// editor's serial link, which opens SlavePath(). Runs its own thread from Start() to Stop().
//
// The simulator keeps a slave descriptor open itself, in raw mode (no echo, no line editing,
// no CR/LF translation), so that the host may open and close the slave as often as it likes.
// With close-after the master is closed: the host then reads end of file or an error.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "simulator/SimSession.h"

namespace kova::sim {

namespace detail {
class WakePipe;
class FdConnection;
}  // namespace detail

class SimPty {
 public:
  explicit SimPty(SimProcessor& processor, FaultOptions options = {});
  ~SimPty();
  SimPty(const SimPty&) = delete;
  SimPty& operator=(const SimPty&) = delete;

  // Opens the pseudo-terminal and starts serving; false (with a reason) when that fails.
  bool Start(std::string* error = nullptr);
  // Stops the thread and closes the pseudo-terminal. Safe to call twice.
  void Stop();

  // Path of the slave side, "/dev/pts/N"; empty before Start.
  std::string SlavePath() const;
  void SetFaults(const FaultOptions& options);
  SessionStats Stats() const;
  // The master side was closed (close-after, or an error).
  bool Closed() const { return closed_.load(); }

 private:
  void Run();
  void WaitUntilRead();

  SimProcessor& processor_;
  FaultOptions options_;
  std::string slavePath_;
  int slaveFd_ = -1;
  std::unique_ptr<detail::WakePipe> wake_;
  std::unique_ptr<detail::FdConnection> connection_;
  SessionStats lastStats_;  // of the connection after it closed
  mutable std::mutex mutex_;  // guards connection_'s session and options_ between threads
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace kova::sim
