/*
 * Collects a host's bytes in buffer_ and passes each whole frame, from 10 02 to the XOR byte, to
 * onFrame. Feed appends the new bytes and then loops: it skips to a frame start, checks LEN, waits
 * for enough bytes, checks the end marker, then copies the frame out and erases it. Every
 * rejection goes through Skip, which reports the dropped bytes as hex text. DiscardPartial empties
 * the buffer when the caller decides the host stopped in the middle of a frame.
 */
#include "simulator/SimFrameAssembler.h"

#include <algorithm>

namespace kova::sim {

namespace {
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::size_t kOverhead = 8;
constexpr std::size_t kHeader = 5;
}  // namespace

// Two uppercase hex digits per byte, separated by single spaces: {0x10, 0x02} gives "10 02".
std::string HexText(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) text.push_back(' ');
    text.push_back(digits[bytes[i] >> 4]);
    text.push_back(digits[bytes[i] & 0x0F]);
  }
  return text;
}

void SimFrameAssembler::Skip(std::size_t count, const char* why, const ProblemSink& onProblem) {
  count = std::min(count, buffer_.size());
  if (count == 0) return;
  if (onProblem) {
    onProblem(std::string("skipped ") + std::to_string(count) + " byte(s) (" + why + "): " +
              HexText({buffer_.data(), count}));
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
}

void SimFrameAssembler::Feed(std::span<const std::uint8_t> bytes, const FrameSink& onFrame,
                             const ProblemSink& onProblem) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  for (;;) {
    // Find a frame start: 10 02 (a lone 10 at the very end may be the first half of one).
    std::size_t start = 0;
    while (start < buffer_.size()) {
      // A 10 that is the last buffered byte stops the search, so a start split across two Feed
      // calls is kept.
      if (buffer_[start] == kDle && (start + 1 == buffer_.size() || buffer_[start + 1] == kStx)) break;
      ++start;
    }
    Skip(start, "no frame start", onProblem);
    if (buffer_.size() < kHeader) return;
    const std::uint8_t len = buffer_[4];
    // Skipping one byte drops only the leading 10, so the next search can still find a 10 02
    // inside the false frame.
    if (len == 0 || len > kMaxLen) {
      Skip(1, "impossible length", onProblem);
      continue;
    }
    const std::size_t size = std::size_t{len} + kOverhead;
    if (buffer_.size() < size) return;
    // With LEN 3 the frame is 11 bytes: 10 03 sits at offsets 8 and 9, and the XOR at offset 10.
    if (buffer_[size - 3] != kDle || buffer_[size - 2] != kEtx) {
      Skip(1, "no 10 03 where the length puts the frame end", onProblem);
      continue;
    }
    // Copy out first: the sink may be slow, and the buffer is ours.
    const Bytes frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
    if (onFrame) onFrame(frame);
  }
}

void SimFrameAssembler::DiscardPartial(const ProblemSink& onProblem) {
  Skip(buffer_.size(), "incomplete frame, host went quiet", onProblem);
}

}  // namespace kova::sim
