/*
 * Implements the fault and timing machinery behind both session kinds. FaultFilter counts replies
 * across calls and drops or corrupts them by position, and TimedOutbox holds writes whose due
 * times never decrease. SimSession feeds stream bytes to the assembler; each finished frame goes
 * through OnFrame to FaultFilter::Answer and its surviving replies into the outbox.
 * SimFrameEndpoint skips the assembler and takes whole reports. The transport later calls TakeDue
 * and NextDeadline with its own clock. Once closeAfter frames are counted, closing_ stops further
 * answers, and WantsClose turns true when the outbox is empty.
 */
#include "simulator/SimSession.h"

#include <algorithm>

namespace kova::sim {

// replyCount_ lives as long as the filter, so the Nth reply counts over the whole session, not per
// frame. Example: with dropEvery 3 and corruptEvery 2, reply 2 is corrupted, reply 3 dropped, and
// reply 6 dropped rather than corrupted, because the drop check comes first.
std::vector<Bytes> FaultFilter::Filter(std::vector<Bytes> replies, SessionStats& stats) {
  std::vector<Bytes> out;
  out.reserve(replies.size());
  for (auto& reply : replies) {
    ++replyCount_;
    if (options_.dropEvery && replyCount_ % options_.dropEvery == 0) {
      ++stats.repliesDropped;
      continue;
    }
    // Flips every bit of the last byte. An empty reply is passed on unchanged and not counted as
    // corrupted. A corrupted reply still counts in repliesSent.
    if (options_.corruptEvery && replyCount_ % options_.corruptEvery == 0 && !reply.empty()) {
      reply.back() ^= 0xFF;
      ++stats.repliesCorrupted;
    }
    ++stats.repliesSent;
    out.push_back(std::move(reply));
  }
  return out;
}

std::vector<Bytes> FaultFilter::Answer(SimProcessor& processor, std::span<const std::uint8_t> frame,
                                       SessionStats& stats) {
  ++stats.framesReceived;
  // framesReceived is counted before this check, so silent frames still count toward closeAfter in
  // both callers; the processor's HandleFrame is not called.
  if (options_.silent) {
    processor.Log("RX " + HexText(frame) + " (silent: not answered)");
    return {};
  }
  return Filter(processor.HandleFrame(frame), stats);
}

// ---------------------------------------------------------------------------------------------

void TimedOutbox::Queue(Bytes bytes, SimTime due) {
  // Clamping to the last due time keeps the deque sorted even when delayMs shrinks between calls.
  // Example: a write due at 100 queued behind one due at 500 becomes due at 500.
  if (!writes_.empty()) due = std::max(due, writes_.back().due);
  writes_.push_back({due, std::move(bytes)});
}

std::vector<Bytes> TimedOutbox::TakeDue(SimTime now) {
  std::vector<Bytes> due;
  // Stopping at the first write that is not due is enough, because the clamp in Queue means
  // nothing behind it is due earlier.
  while (!writes_.empty() && writes_.front().due <= now) {
    due.push_back(std::move(writes_.front().bytes));
    writes_.pop_front();
  }
  return due;
}

std::optional<SimTime> TimedOutbox::NextDue() const {
  if (writes_.empty()) return std::nullopt;
  return writes_.front().due;
}

// ---------------------------------------------------------------------------------------------

SimSession::SimSession(SimProcessor& processor, FaultOptions options) : processor_(processor), faults_(options) {}

void SimSession::SetFaults(const FaultOptions& options) { faults_.SetOptions(options); }

void SimSession::OnBytes(std::span<const std::uint8_t> bytes, SimTime now) {
  // Once closing, bytes are ignored entirely, so the assembler keeps no partial frame from them
  // and no partial timeout starts.
  if (closing_ || bytes.empty()) return;
  assembler_.Feed(
      bytes, [&](std::span<const std::uint8_t> frame) { OnFrame(frame, now); },
      [&](const std::string& problem) { processor_.Log("bad input: " + problem); });
  // The partial timer starts at the first call that leaves a partial frame and is not refreshed by
  // later bytes. It restarts only after a call that leaves no partial behind.
  if (assembler_.HasPartial()) {
    if (!partialSince_) partialSince_ = now;
  } else {
    partialSince_.reset();
  }
}

void SimSession::OnFrame(std::span<const std::uint8_t> frame, SimTime now) {
  if (closing_) return;  // bytes behind the last frame before a close are not answered
  std::vector<Bytes> replies = faults_.Answer(processor_, frame, stats_);
  const FaultOptions& options = faults_.Options();
  // One due time per frame, taken from when its bytes arrived, so every reply to the frame shares
  // it.
  const SimTime due = now + std::chrono::milliseconds(options.delayMs);
  for (auto& reply : replies) {
    // Example: a 9-byte reply becomes 4 bytes due at due and 5 bytes due at due + 20 ms. A 1-byte
    // reply cannot be split and goes out whole.
    if (options.split && reply.size() > 1) {
      const std::size_t half = reply.size() / 2;
      outbox_.Queue(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(half)), due);
      outbox_.Queue(Bytes(reply.begin() + static_cast<std::ptrdiff_t>(half), reply.end()), due + kSplitGap);
    } else {
      outbox_.Queue(std::move(reply), due);
    }
  }
  // Closing only stops new input. Replies already queued still leave, and WantsClose waits for
  // them.
  if (options.closeAfter && stats_.framesReceived >= options.closeAfter) closing_ = true;
}

std::vector<Bytes> SimSession::TakeDue(SimTime now) { return outbox_.TakeDue(now); }

// Returns the earlier of the next write and the partial frame's expiry, so a transport can sleep
// until whichever comes first.
std::optional<SimTime> SimSession::NextDeadline() const {
  std::optional<SimTime> next = outbox_.NextDue();
  if (partialSince_) {
    const SimTime expiry = *partialSince_ + kPartialFrameTimeout;
    if (!next || expiry < *next) next = expiry;
  }
  return next;
}

void SimSession::Expire(SimTime now) {
  // Does nothing before the timeout. This lets a transport call it on every wakeup, whatever
  // caused the wakeup.
  if (partialSince_ && now >= *partialSince_ + kPartialFrameTimeout) {
    assembler_.DiscardPartial([&](const std::string& problem) { processor_.Log("bad input: " + problem); });
    partialSince_.reset();
  }
}

// ---------------------------------------------------------------------------------------------

SimFrameEndpoint::SimFrameEndpoint(SimProcessor& processor, FaultOptions options)
    : processor_(processor), faults_(options) {}

void SimFrameEndpoint::SetFaults(const FaultOptions& options) { faults_.SetOptions(options); }

void SimFrameEndpoint::OnFrame(std::span<const std::uint8_t> report, SimTime now) {
  if (closing_) return;
  // Cut the frame out of a report with filler: LEN + 8 bytes when the report holds that many.
  std::span<const std::uint8_t> frame = report;
  // A report that starts with 0x10 0x02 and is long enough for its byte 4 gives a frame of byte 4
  // + 8 bytes. Example: byte 4 = 3 cuts a 64-byte report to its first 11 bytes. Any other report,
  // or one shorter than that size, goes to the processor whole.
  if (report.size() >= 5 && report[0] == 0x10 && report[1] == 0x02) {
    const std::size_t size = std::size_t{report[4]} + 8;
    if (size <= report.size()) frame = report.first(size);
  }
  std::vector<Bytes> replies = faults_.Answer(processor_, frame, stats_);
  const FaultOptions& options = faults_.Options();
  const SimTime due = now + std::chrono::milliseconds(options.delayMs);
  for (auto& reply : replies) outbox_.Queue(std::move(reply), due);
  if (options.closeAfter && stats_.framesReceived >= options.closeAfter) closing_ = true;
}

std::vector<Bytes> SimFrameEndpoint::TakeDue(SimTime now) { return outbox_.TakeDue(now); }

std::optional<SimTime> SimFrameEndpoint::NextDeadline() const { return outbox_.NextDue(); }

std::vector<Bytes> SimFrameEndpoint::Exchange(std::span<const std::uint8_t> report) {
  // Taking at SimTime::max() makes every queued write due at once, whatever delayMs is. Writes
  // still queued from earlier OnFrame calls come out too.
  OnFrame(report, SimTime::min());
  return TakeDue(SimTime::max());
}

}  // namespace kova::sim
