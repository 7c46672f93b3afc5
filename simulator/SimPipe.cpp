/*
 * Joins host calls and a SimSession through mutex_ and two condition variables. HostWrite fills
 * inbound_ and wakes the thread. Run feeds those bytes to the session, puts due writes into
 * outbound_ or hands them to the receiver, refreshes stats_, and wakes every host waiter. The
 * host-side reads and waits look only at outbound_, closed_ and stats_.
 */
#include "simulator/SimPipe.h"

namespace kova::sim {

SimPipe::SimPipe(SimProcessor& processor, FaultOptions options) : session_(processor, options) {
  thread_ = std::thread([this] { Run(); });
}

SimPipe::~SimPipe() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wakeThread_.notify_all();
  thread_.join();
}

void SimPipe::HostWrite(std::span<const std::uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    inbound_.insert(inbound_.end(), bytes.begin(), bytes.end());
  }
  wakeThread_.notify_all();
}

Bytes SimPipe::HostRead(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  wakeHost_.wait_for(lock, timeout, [&] { return !outbound_.empty() || closed_; });
  // On a time-out outbound_ is empty, and so is the result.
  Bytes bytes(outbound_.begin(), outbound_.end());
  outbound_.clear();
  return bytes;
}

Bytes SimPipe::HostReadExact(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  wakeHost_.wait_for(lock, timeout, [&] { return outbound_.size() >= count || closed_; });
  const std::size_t n = std::min(count, outbound_.size());
  Bytes bytes(outbound_.begin(), outbound_.begin() + static_cast<std::ptrdiff_t>(n));
  outbound_.erase(outbound_.begin(), outbound_.begin() + static_cast<std::ptrdiff_t>(n));
  return bytes;
}

Bytes SimPipe::HostReadFrame(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The header comes first: bytes 0-4 carry LEN at offset 4, and LEN + 3 more bytes finish the
  // frame, so LEN 3 reads 5 + 6 = 11 bytes. The second wait gets only what is left of the one
  // deadline, never less than zero.
  Bytes head = HostReadExact(5, timeout);
  if (head.size() < 5) return head;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  Bytes rest = HostReadExact(std::size_t{head[4]} + 3, std::max(left, std::chrono::milliseconds(0)));
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

void SimPipe::SetHostReceiver(Receiver receiver) {
  std::lock_guard lock(mutex_);
  receiver_ = std::move(receiver);
}

bool SimPipe::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool SimPipe::WaitClosed(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return wakeHost_.wait_for(lock, timeout, [&] { return closed_; });
}

bool SimPipe::WaitFramesReceived(unsigned count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return wakeHost_.wait_for(lock, timeout, [&] { return stats_.framesReceived >= count; });
}

void SimPipe::SetFaults(const FaultOptions& options) {
  {
    std::lock_guard lock(mutex_);
    session_.SetFaults(options);
  }
  wakeThread_.notify_all();
}

SessionStats SimPipe::Stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void SimPipe::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const auto deadline = session_.NextDeadline();
    auto ready = [&] { return stop_ || !inbound_.empty(); };
    if (deadline) {
      wakeThread_.wait_until(lock, *deadline, ready);
    } else {
      wakeThread_.wait(lock, ready);
    }
    if (stop_) break;
    Bytes bytes;
    // The swap empties inbound_, so bytes the host writes during processing wait for the next
    // round.
    bytes.swap(inbound_);
    const SimTime now = SimClock::now();
    // The session (and the processor behind it) is used under the pipe's lock: the pipe has
    // one thread, and SetFaults/Stats need a consistent view.
    if (!closed_) session_.OnBytes(bytes, now);
    // Timed work goes on after the close: Expire and TakeDue still run, and only new host bytes
    // are no longer fed in.
    session_.Expire(now);
    std::vector<Bytes> writes = session_.TakeDue(now);
    // Stats and WaitFramesReceived read stats_, so what they see changes only once per round,
    // here.
    stats_ = session_.Stats();
    Receiver receiver = receiver_;
    const bool closing = session_.WantsClose();
    if (receiver) {
      // The receiver runs on a copy of receiver_ with the lock released, so it may call back into
      // the pipe without deadlocking on mutex_.
      lock.unlock();
      for (const auto& w : writes) receiver(w);
      lock.lock();
    } else {
      for (const auto& w : writes) outbound_.insert(outbound_.end(), w.begin(), w.end());
    }
    if (closing && !closed_) {
      closed_ = true;
      inbound_.clear();
    }
    wakeHost_.notify_all();
  }
}

}  // namespace kova::sim
