#pragma once
// Cuts the byte stream a host writes to the processor (serial, TCP) into whole frames.
//
// A frame starts with 10 02 and is LEN + 8 bytes long (LEN is byte 4). Bytes before a frame
// start are skipped; a LEN of 0 or one larger than any command uses, and a frame whose bytes
// before the XOR are not 10 03, count as a false start: the assembler skips one byte and
// searches again, so that one damaged frame never swallows the frames behind it. The checksum
// is not tested here: the processor tests it and logs a bad one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kova::sim {

using Bytes = std::vector<std::uint8_t>;

class SimFrameAssembler {
 public:
  // Largest LEN accepted from a host; the longest command (CMD_DOWNLOAD) has LEN 53.
  static constexpr std::uint8_t kMaxLen = 64;

  using FrameSink = std::function<void(std::span<const std::uint8_t> frame)>;
  using ProblemSink = std::function<void(const std::string& problem)>;

  // Feeds received bytes; calls onFrame for every whole frame, in order, and onProblem for
  // every run of skipped bytes.
  void Feed(std::span<const std::uint8_t> bytes, const FrameSink& onFrame, const ProblemSink& onProblem);

  // Bytes of a frame begun but not complete.
  bool HasPartial() const { return !buffer_.empty(); }
  // Forgets a frame begun but not complete (the host went quiet in the middle of it);
  // reports it through onProblem.
  void DiscardPartial(const ProblemSink& onProblem);

 private:
  void Skip(std::size_t count, const char* why, const ProblemSink& onProblem);
  Bytes buffer_;
};

// "10 02 00 ..." text of bytes for the logs.
std::string HexText(std::span<const std::uint8_t> bytes);

}  // namespace kova::sim
