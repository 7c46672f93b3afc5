#pragma once
// Cuts a received byte stream into whole frames. Frame boundaries come from the LEN byte
// (byte 4): a frame is LEN + 8 bytes and starts with 10 02; nothing else is checked here (the
// reply dispatcher checks the end pair and the XOR). The stream may arrive in any pieces: a
// frame split over several reads, or several frames in one read, come out whole and in order.
//
// A frame never grows beyond LEN + 8 <= 263 bytes, so the assembler needs no other bound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kova::links {

class FrameAssembler {
public:
    // What to do with a frame whose LEN byte is 0 (it has no code byte). The serial link
    // completes it at 8 bytes and delivers it (the dispatcher then drops it); the network and USB
    // links drop it and look for the next frame start.
    enum class ZeroLength { DeliverAt8, Discard };

    explicit FrameAssembler(ZeroLength zeroLength) : zeroLength_(zeroLength) {}

    // Feeds one byte; returns true when it completed a frame, which Frame() then holds until the
    // next call.
    bool Push(std::uint8_t b);
    // Feeds bytes and calls onFrame for each completed frame, in order.
    void Feed(std::span<const std::uint8_t> bytes,
              const std::function<void(std::span<const std::uint8_t>)>& onFrame);

    std::span<const std::uint8_t> Frame() const { return frame_; }
    // Bytes collected towards the next frame.
    std::size_t Pending() const { return complete_ ? 0 : frame_.size(); }
    void Reset();

private:
    ZeroLength zeroLength_;
    std::vector<std::uint8_t> frame_;
    bool complete_ = false;
};

}  // namespace kova::links
