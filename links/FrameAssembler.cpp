#include "links/FrameAssembler.h"

namespace kova::links {

void FrameAssembler::Reset() {
    frame_.clear();
    complete_ = false;
}

bool FrameAssembler::Push(std::uint8_t b) {
    if (complete_) Reset();
    // Wait for the start pair 10 02: a byte other than 10 is dropped before it; after the 10,
    // a byte other than 02 is dropped too (so 10 10 02 still starts a frame).
    if (frame_.empty() && b != 0x10) return false;
    if (frame_.size() == 1 && b != 0x02) return false;
    frame_.push_back(b);
    if (frame_.size() < 5) return false;
    const std::size_t len = frame_[4];
    if (len == 0) {
        if (frame_.size() < 8) return false;
        if (zeroLength_ == ZeroLength::Discard) {
            frame_.clear();
            return false;
        }
        complete_ = true;
        return true;
    }
    if (frame_.size() == len + 8) {
        complete_ = true;
        return true;
    }
    return false;
}

void FrameAssembler::Feed(std::span<const std::uint8_t> bytes,
                          const std::function<void(std::span<const std::uint8_t>)>& onFrame) {
    for (std::uint8_t b : bytes)
        if (Push(b)) onFrame(frame_);
}

}  // namespace kova::links
