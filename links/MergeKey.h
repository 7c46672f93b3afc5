#pragma once
// Which queued frame a newer frame may replace.
//
// A frame queued with merging allowed may replace a queued, not yet sent frame only when both
// set the same parameter: the same command code and the same addressed target (the channel, and
// the band for an EQ band, the group for a group control, the function for automix/camera).
// Commands that set one global value (the reverb, the effect switch, the level poll, ...) are
// keyed by their code alone. Commands whose effect depends on their order relative to other
// commands (channel linking, channel copy), frames with an effect beyond their own parameter
// (the effect matrix, which narrows the automix and camera masks; a preamp set to line, which
// switches phantom power off) and codes not listed here are never merged, and no frame queued
// before them is replaced by a frame queued after them.
#include <cstdint>
#include <optional>
#include <span>

namespace kova::links {

// The merge key of a whole frame (10 02 00 ID LEN CODE payload ...), or none when the frame may
// not be merged.
std::optional<std::uint32_t> MergeKeyOf(std::span<const std::uint8_t> frame);

}  // namespace kova::links
