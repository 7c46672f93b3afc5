#pragma once
// The simulated processor behind an in-memory byte pipe, for unit tests: the host writes bytes
// with HostWrite and reads the processor's bytes with HostRead (or receives them through a
// callback). Between the two sits a SimSession on the pipe's own thread, so the faults and the
// frame assembly are the same as on the serial and TCP transports.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "simulator/SimSession.h"

namespace kova::sim {

class SimPipe {
 public:
  using Receiver = std::function<void(std::span<const std::uint8_t> bytes)>;

  // Starts the pipe's thread at once.
  explicit SimPipe(SimProcessor& processor, FaultOptions options = {});
  ~SimPipe();  // stops the thread
  SimPipe(const SimPipe&) = delete;
  SimPipe& operator=(const SimPipe&) = delete;

  // Host to processor. Bytes written after the processor closed the pipe are dropped.
  void HostWrite(std::span<const std::uint8_t> bytes);

  // Processor to host: every byte available, waiting up to timeout for the first one.
  Bytes HostRead(std::chrono::milliseconds timeout);
  // Exactly count bytes, waiting up to timeout in all; fewer when the time runs out or the pipe
  // closed. Bytes behind them stay for the next read.
  Bytes HostReadExact(std::size_t count, std::chrono::milliseconds timeout);
  // One whole reply frame (LEN + 8 bytes from the next byte on), or fewer bytes on time-out.
  Bytes HostReadFrame(std::chrono::milliseconds timeout);
  // With a receiver set, each write of the processor goes to it (on the pipe's thread) instead
  // of the read queue. Set it before the first HostWrite.
  void SetHostReceiver(Receiver receiver);

  // The processor side closed the pipe (close-after).
  bool Closed() const;
  bool WaitClosed(std::chrono::milliseconds timeout) const;
  // Waits until the session has taken in at least count frames.
  bool WaitFramesReceived(unsigned count, std::chrono::milliseconds timeout) const;

  void SetFaults(const FaultOptions& options);
  SessionStats Stats() const;

 private:
  void Run();

  SimSession session_;  // used by the pipe's thread only, except SetFaults and Stats (mutex_)
  mutable std::mutex mutex_;
  mutable std::condition_variable wakeThread_;
  mutable std::condition_variable wakeHost_;
  Bytes inbound_;
  std::deque<std::uint8_t> outbound_;
  Receiver receiver_;
  SessionStats stats_;
  bool closed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kova::sim
