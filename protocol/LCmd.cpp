/*
 * Builds, serialises and parses the commands exchanged with the processor, keeping every payload
 * in fixed-size arrays. Parse checks a frame's size, start, LEN, end and XOR in that order and
 * fills an LCmd. SerializeInto writes the same layout back out, and Serialize wraps it in a
 * CommandFrame. The protected Append helpers grow the payload low byte first, and PayloadAt and
 * PayloadWordAt read it back with bounds checks.
 */
#include "protocol/LCmd.h"

#include <algorithm>
#include <cstring>

namespace kova::protocol {

std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t x = 0;
  // Plain XOR over every byte; an empty span gives 0.
  for (std::uint8_t b : bytes) x ^= b;
  return x;
}

const char* FrameErrorText(FrameError error) {
  switch (error) {
    case FrameError::None: return "ok";
    case FrameError::TooShort: return "frame shorter than 9 bytes";
    case FrameError::TooLong: return "frame longer than any command";
    case FrameError::BadStart: return "frame does not start with 10 02";
    case FrameError::LengthMismatch: return "length byte does not match the frame size";
    case FrameError::BadEnd: return "frame does not end with 10 03";
    case FrameError::BadChecksum: return "wrong XOR byte";
  }
  // Reached only for a value outside the named enumerators.
  return "unknown frame error";
}

FrameParseError::FrameParseError(FrameError error)
    : std::runtime_error(FrameErrorText(error)), error_(error) {}

bool operator==(const CommandFrame& a, const CommandFrame& b) {
  // Only the first size_ bytes are compared, so bytes past the end may differ and the frames still
  // compare equal.
  return a.size_ == b.size_ && std::memcmp(a.bytes_.data(), b.bytes_.data(), a.size_) == 0;
}

LCmd::LCmd(std::span<const std::uint8_t> bytes, bool framed) {
  FrameError e = Parse(bytes, framed, *this);
  if (e != FrameError::None) throw FrameParseError(e);
}

LCmd& LCmd::operator=(const LCmd& other) {
  if (this != &other) {
    id_ = other.id_;
    code_ = other.code_;
    size_ = other.size_;
    // Copies only the used payload bytes; the rest of this object's array keeps whatever it held.
    std::memcpy(payload_.data(), other.payload_.data(), size_);
  }
  return *this;
}

bool operator==(const LCmd& a, const LCmd& b) {
  return a.id_ == b.id_ && a.code_ == b.code_ && a.size_ == b.size_ &&
         std::memcmp(a.payload_.data(), b.payload_.data(), a.size_) == 0;
}

FrameError LCmd::Parse(std::span<const std::uint8_t> bytes, bool framed, LCmd& out) {
  const std::size_t n = bytes.size();
  if (!framed) {
    // Unframed input is the payload as it stands: anything up to 254 bytes is accepted, an empty
    // sequence included.
    if (n > MAX_PAYLOAD_SIZE) return FrameError::TooLong;
    out.id_ = 0;
    out.code_ = 0;
    out.size_ = static_cast<std::uint16_t>(n);
    if (n) std::memcpy(out.payload_.data(), bytes.data(), n);
    return FrameError::None;
  }
  if (n < MIN_FRAME_SIZE) return FrameError::TooShort;
  if (n > MAX_FRAME_SIZE) return FrameError::TooLong;
  if (bytes[0] != FRAME_DLE || bytes[1] != FRAME_STX) return FrameError::BadStart;
  const std::uint8_t len = bytes[FRAME_LEN_OFFSET];
  // LEN counts the code byte, so LEN 0 is refused. LEN 5, for example, announces a 13-byte frame.
  if (len == 0 || FrameSizeForLen(len) != n) return FrameError::LengthMismatch;
  if (bytes[n - 3] != FRAME_DLE || bytes[n - 2] != FRAME_ETX) return FrameError::BadEnd;
  // The fields are written before the XOR check, which is why out still holds the frame on
  // BadChecksum. Byte 3, the target ID, is not kept.
  out.id_ = bytes[2];
  out.code_ = bytes[5];
  // The payload is LEN - 1 bytes; LEN 1 gives an empty payload.
  out.size_ = static_cast<std::uint16_t>(len - 1);
  if (out.size_) std::memcpy(out.payload_.data(), bytes.data() + 6, out.size_);
  // The XOR covers every byte before the last, both DLE bytes included.
  if (FrameChecksum(bytes.first(n - 1)) != bytes[n - 1]) return FrameError::BadChecksum;
  return FrameError::None;
}

std::size_t LCmd::SerializeInto(std::span<std::uint8_t> out, bool framed) const {
  if (!framed) {
    if (out.size() < size_) throw std::length_error("LCmd::SerializeInto: buffer too small");
    if (size_) std::memcpy(out.data(), payload_.data(), size_);
    return size_;
  }
  const std::size_t total = FrameSize();
  if (out.size() < total) throw std::length_error("LCmd::SerializeInto: buffer too small");
  std::uint8_t* p = out.data();
  // size_ is at most 254, so LEN is at most 255 and fits in one byte.
  const std::uint8_t len = static_cast<std::uint8_t>(size_ + 1);
  p[0] = FRAME_DLE;
  p[1] = FRAME_STX;
  p[2] = FRAME_HOST_ID;
  p[3] = id_;
  p[4] = len;
  p[5] = code_;
  if (size_) std::memcpy(p + 6, payload_.data(), size_);
  p[6 + size_] = FRAME_DLE;
  p[7 + size_] = FRAME_ETX;
  // The two DLE bytes cancel: the XOR is STX ^ ETX ^ ID ^ LEN ^ code ^ payload.
  std::uint8_t x = FRAME_STX ^ FRAME_ETX ^ FRAME_HOST_ID ^ id_ ^ len ^ code_;
  x ^= FrameChecksum({payload_.data(), size_});
  p[8 + size_] = x;
  return total;
}

CommandFrame LCmd::Serialize(const LCmd& command, bool framed) {
  CommandFrame frame;
  // MAX_FRAME_SIZE holds the largest possible frame, so SerializeInto cannot run out of room here.
  frame.resize(command.SerializeInto({frame.data(), MAX_FRAME_SIZE}, framed));
  return frame;
}

std::uint8_t LCmd::PayloadAt(std::size_t index) const {
  if (index >= size_) throw std::out_of_range("LCmd payload index out of range");
  return payload_[index];
}

std::uint16_t LCmd::PayloadWordAt(std::size_t index) const {
  // The second test catches index + 1 wrapping around to 0 for the largest size_t.
  if (index + 1 >= size_ || index + 1 < index) throw std::out_of_range("LCmd payload index out of range");
  // Low byte first: payload bytes 34 12 at index give 0x1234.
  return static_cast<std::uint16_t>(payload_[index] | (payload_[index + 1] << 8));
}

void LCmd::AppendByte(unsigned value) {
  // The limit is checked per byte, so AppendWord or AppendDword near the limit may throw after
  // part of the value has been written.
  if (size_ >= MAX_PAYLOAD_SIZE) throw std::length_error("LCmd payload longer than one frame");
  payload_[size_++] = static_cast<std::uint8_t>(value);
}

void LCmd::AppendWord(unsigned value) {
  AppendByte(value & 0xFF);
  AppendByte((value >> 8) & 0xFF);
}

void LCmd::AppendDword(std::uint32_t value) {
  AppendWord(value & 0xFFFF);
  AppendWord(value >> 16);
}

void LCmd::AppendBytes(std::span<const std::uint8_t> bytes) {
  // Compared against the remaining room, so that size_ + bytes.size() is never computed past the
  // limit.
  if (bytes.size() > MAX_PAYLOAD_SIZE - size_) throw std::length_error("LCmd payload longer than one frame");
  if (!bytes.empty()) std::memcpy(payload_.data() + size_, bytes.data(), bytes.size());
  size_ = static_cast<std::uint16_t>(size_ + bytes.size());
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A space goes only between bytes: {0x10, 0x02} gives "10 02".
    if (i) s.push_back(' ');
    s.push_back(digits[bytes[i] >> 4]);
    s.push_back(digits[bytes[i] & 15]);
  }
  return s;
}

}  // namespace kova::protocol
