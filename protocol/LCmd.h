#pragma once
// One command or reply (LCmd) and its bytes on the wire (CommandFrame).
//
// Frame layout, identical on every link:
//   0x10 0x02 | host/processor ID | target ID | LEN | code | payload (LEN-1 bytes) | 0x10 0x03 | XOR
// LEN counts the code byte and the payload; the frame is LEN + 8 bytes long; XOR is the
// exclusive-or of every byte before it. There is no byte stuffing: boundaries come from LEN.
//
// LCmd keeps its payload inline (no heap allocation), so that building, serialising and
// parsing a frame never allocates.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/CommandCodes.h"

namespace kova::protocol {

// Largest payload one frame can carry: LEN is one byte and counts the code.
inline constexpr std::size_t MAX_PAYLOAD_SIZE = 254;
// Bytes of a frame besides its payload: DLE STX ID ID LEN CODE ... DLE ETX XOR.
inline constexpr std::size_t FRAME_OVERHEAD = 9;
inline constexpr std::size_t MIN_FRAME_SIZE = 9;
inline constexpr std::size_t MAX_FRAME_SIZE = MAX_PAYLOAD_SIZE + FRAME_OVERHEAD;  // 263
// Bytes a receiver needs before it knows the whole frame's length (DLE STX ID ID LEN).
inline constexpr std::size_t FRAME_HEADER_SIZE = 5;
inline constexpr std::size_t FRAME_LEN_OFFSET = 4;

// Frame size announced by a LEN byte (LEN + 8).
inline constexpr std::size_t FrameSizeForLen(std::uint8_t len) { return std::size_t{len} + 8; }

// XOR of a byte range, as the frame's last byte carries it.
std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes);

// Why a received frame was refused.
enum class FrameError : std::uint8_t {
  None = 0,
  TooShort,        // fewer than 9 bytes
  TooLong,         // more bytes than any frame (or, unframed, than a payload) can hold
  BadStart,        // bytes 0 and 1 are not 10 02
  LengthMismatch,  // LEN is 0 or LEN + 8 is not the number of bytes received
  BadEnd,          // the two bytes before the XOR are not 10 03
  BadChecksum,     // the last byte is not the XOR of the bytes before it
};

// Short English reason, for the traffic monitor and logs.
const char* FrameErrorText(FrameError error);

// Thrown by the parse constructor for a frame that fails the checks of LCmd::Parse.
class FrameParseError : public std::runtime_error {
 public:
  explicit FrameParseError(FrameError error);
  FrameError error() const { return error_; }

 private:
  FrameError error_;
};

// The serialised bytes of one command: a whole frame, or the payload alone. Fixed capacity,
// no allocation.
class CommandFrame {
 public:
  CommandFrame() = default;
  const std::uint8_t* data() const { return bytes_.data(); }
  std::uint8_t* data() { return bytes_.data(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::uint8_t* begin() const { return bytes_.data(); }
  const std::uint8_t* end() const { return bytes_.data() + size_; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::span<const std::uint8_t> span() const { return {bytes_.data(), size_}; }
  std::vector<std::uint8_t> ToVector() const { return {begin(), end()}; }
  void resize(std::size_t n) { size_ = n <= MAX_FRAME_SIZE ? n : MAX_FRAME_SIZE; }
  friend bool operator==(const CommandFrame& a, const CommandFrame& b);

 private:
  std::array<std::uint8_t, MAX_FRAME_SIZE> bytes_;
  std::size_t size_ = 0;
};

// A command or a reply: device ID, code and payload. The command classes of Commands.h derive
// from it and only fill these three fields in their constructors.
class LCmd {
 public:
  LCmd() = default;
  LCmd(int id, int code) : id_(static_cast<std::uint8_t>(id)), code_(static_cast<std::uint8_t>(code)) {}
  // Parse constructor: bytes is one received frame (framed) or a bare payload (not framed).
  // Throws FrameParseError for bytes that LCmd::Parse refuses.
  LCmd(std::span<const std::uint8_t> bytes, bool framed);
  LCmd(const LCmd& other) { *this = other; }
  LCmd& operator=(const LCmd& other);
  virtual ~LCmd() = default;

  // Checks and parses one received frame into out. A frame is accepted only when it is exactly
  // LEN + 8 bytes, starts with 10 02, has 10 03 before its last byte and a correct XOR.
  // With framed clear the whole sequence becomes the payload (ID and code 0).
  // On failure out is left unchanged, except for BadChecksum: the frame is otherwise sound, so
  // out then holds it all the same (a receiver that does not insist on the XOR byte uses it).
  static FrameError Parse(std::span<const std::uint8_t> bytes, bool framed, LCmd& out);

  // With framed set: the complete frame 10 02 00 ID LEN CODE payload 10 03 XOR.
  // With framed clear: the payload bytes alone.
  static CommandFrame Serialize(const LCmd& command, bool framed);
  // Writes the frame (or payload) into out and returns its size; out must hold MAX_FRAME_SIZE
  // bytes or at least the result's size (std::length_error otherwise).
  std::size_t SerializeInto(std::span<std::uint8_t> out, bool framed) const;
  // Size of the frame this command serialises to.
  std::size_t FrameSize() const { return size_ + FRAME_OVERHEAD; }

  std::span<const std::uint8_t> GetPayload() const { return {payload_.data(), size_}; }
  std::uint8_t GetId() const { return id_; }
  std::uint8_t GetCode() const { return code_; }
  std::size_t GetPayloadSize() const { return size_; }
  // Bounds-checked payload read (std::out_of_range past the end).
  std::uint8_t PayloadAt(std::size_t index) const;
  // Little-endian 16-bit read at index (std::out_of_range past the end).
  std::uint16_t PayloadWordAt(std::size_t index) const;

  void SetId(int id) { id_ = static_cast<std::uint8_t>(id); }
  void SetCode(int code) { code_ = static_cast<std::uint8_t>(code); }

  friend bool operator==(const LCmd& a, const LCmd& b);

 protected:
  // Payload builders for the command classes; each keeps the low bits of its argument and
  // throws std::length_error beyond MAX_PAYLOAD_SIZE.
  void AppendByte(unsigned value);
  void AppendWord(unsigned value);        // 16 bits, low byte first
  void AppendDword(std::uint32_t value);  // 32 bits, low byte first
  void AppendBytes(std::span<const std::uint8_t> bytes);
  void ClearPayload() { size_ = 0; }

 private:
  std::uint8_t id_ = 0;
  std::uint8_t code_ = 0;
  std::uint16_t size_ = 0;
  std::array<std::uint8_t, MAX_PAYLOAD_SIZE> payload_;
};

// Hex text of bytes, "10 02 00 ..." (upper case, single spaces): the form of the golden tests
// and of the traffic monitor.
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace kova::protocol
