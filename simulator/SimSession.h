#pragma once
// One connection to the simulated processor, with the faults a test may ask for.
//
// SimSession serves a byte stream (serial, TCP, the in-memory pipe): received bytes go through
// a SimFrameAssembler to the processor, and the replies come out as timed writes. It does no
// I/O and reads no clock: the transport passes "now" in and asks which writes are due, so that
// the delays are testable in virtual time.
//
// SimFrameEndpoint serves a link that carries whole frames (the USB HID reports): one frame in,
// the reply frames out, with the same faults except splitting (a report is never split).
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "simulator/SimFrameAssembler.h"
#include "simulator/SimProcessor.h"

namespace kova::sim {

using SimClock = std::chrono::steady_clock;
using SimTime = SimClock::time_point;

struct FaultOptions {
  unsigned dropEvery = 0;     // every Nth reply is not sent (0 = none)
  unsigned delayMs = 0;       // every reply leaves this long after its request
  unsigned corruptEvery = 0;  // every Nth reply carries a wrong XOR byte (0 = none)
  bool split = false;         // every reply is written in two parts, kSplitGap apart
  unsigned closeAfter = 0;    // the connection is closed once this many frames were answered
  bool silent = false;        // frames are logged, but neither applied nor answered
};

// Pause between the two halves of a split reply: long enough that a reader sees two reads.
inline constexpr std::chrono::milliseconds kSplitGap{20};
// A frame begun and not finished within this time is dropped (the host went quiet).
inline constexpr std::chrono::milliseconds kPartialFrameTimeout{1000};

struct SessionStats {
  unsigned framesReceived = 0;
  unsigned repliesSent = 0;   // handed out for writing (halves of a split reply count once)
  unsigned repliesDropped = 0;
  unsigned repliesCorrupted = 0;
};

// Applies the faults to the replies of one frame. Shared by both session kinds.
class FaultFilter {
 public:
  explicit FaultFilter(FaultOptions options) : options_(options) {}
  void SetOptions(const FaultOptions& options) { options_ = options; }
  const FaultOptions& Options() const { return options_; }
  // Returns the replies that survive, corrupted where asked; counts into stats.
  std::vector<Bytes> Filter(std::vector<Bytes> replies, SessionStats& stats);
  // Counts a frame from the host and has the processor answer it (when silent it is only
  // logged); returns the replies that survive the faults.
  std::vector<Bytes> Answer(SimProcessor& processor, std::span<const std::uint8_t> frame, SessionStats& stats);

 private:
  FaultOptions options_;
  unsigned replyCount_ = 0;
};

// Writes waiting for their time. They leave in the order they were made, even when the delay
// changed in between. Shared by both session kinds.
class TimedOutbox {
 public:
  void Queue(Bytes bytes, SimTime due);
  // Writes due at time now, in order; each element is one write.
  std::vector<Bytes> TakeDue(SimTime now);
  // When the first waiting write is due; none when empty.
  std::optional<SimTime> NextDue() const;
  bool Empty() const { return writes_.empty(); }

 private:
  struct Write {
    SimTime due;
    Bytes bytes;
  };
  std::deque<Write> writes_;
};

class SimSession {
 public:
  SimSession(SimProcessor& processor, FaultOptions options);

  void SetFaults(const FaultOptions& options);

  // Bytes received from the host at time now.
  void OnBytes(std::span<const std::uint8_t> bytes, SimTime now);
  // Writes due at time now, in order; each element is one write.
  std::vector<Bytes> TakeDue(SimTime now);
  // When the next write is due, or when a partial frame is to be dropped; none when idle.
  std::optional<SimTime> NextDeadline() const;
  // Drops a partial frame that has waited kPartialFrameTimeout; call with the current time.
  void Expire(SimTime now);
  // The connection should be closed now (close-after reached and every write done).
  bool WantsClose() const { return closing_ && outbox_.Empty(); }
  const SessionStats& Stats() const { return stats_; }

 private:
  void OnFrame(std::span<const std::uint8_t> frame, SimTime now);

  SimProcessor& processor_;
  FaultFilter faults_;
  SimFrameAssembler assembler_;
  TimedOutbox outbox_;
  std::optional<SimTime> partialSince_;
  bool closing_ = false;
  SessionStats stats_;
};

class SimFrameEndpoint {
 public:
  SimFrameEndpoint(SimProcessor& processor, FaultOptions options = {});

  void SetFaults(const FaultOptions& options);

  // One whole frame from the host. A report longer than the frame (zero filler after it) is
  // accepted: the frame's own LEN decides its end.
  void OnFrame(std::span<const std::uint8_t> frameOrReport, SimTime now);
  // Reply frames due at time now, in order.
  std::vector<Bytes> TakeDue(SimTime now);
  std::optional<SimTime> NextDeadline() const;
  // Convenience without delays: the frame in, the surviving replies out at once (a delay fault
  // is ignored here).
  std::vector<Bytes> Exchange(std::span<const std::uint8_t> frameOrReport);
  // Close-after reached: the device should disappear.
  bool WantsClose() const { return closing_ && outbox_.Empty(); }
  const SessionStats& Stats() const { return stats_; }

 private:
  SimProcessor& processor_;
  FaultFilter faults_;
  TimedOutbox outbox_;
  bool closing_ = false;
  SessionStats stats_;
};

}  // namespace kova::sim
