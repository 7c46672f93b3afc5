#include "links/MergeKey.h"

#include "protocol/CommandCodes.h"

namespace kova::links {

using namespace kova::protocol;

std::optional<std::uint32_t> MergeKeyOf(std::span<const std::uint8_t> frame) {
    if (frame.size() < 6) return std::nullopt;
    const std::uint8_t code = frame[5];
    const std::size_t payloadSize = frame[4] >= 1 ? frame[4] - 1u : 0u;
    auto payload = [&](std::size_t i) -> int {
        return (i < payloadSize && 6 + i < frame.size()) ? frame[6 + i] : -1;
    };
    auto key = [&](int a, int b) -> std::optional<std::uint32_t> {
        if (a < 0 || b < -1) return std::nullopt;  // the target byte is missing
        return (std::uint32_t{code} << 16) | (std::uint32_t(a & 0xFF) << 8) | std::uint32_t(b & 0xFF);
    };
    switch (code) {
        // One global setting each: the code is the whole key.
        case CMD_KEEPALIVE:
        case CMD_DELAY_UNIT:
        case CMD_GET_PRESET_TABLE:
        case CMD_WORK_MODE:
        case CMD_GET_LEVELS:
        case CMD_DEFAULT_CAMERA:
        case CMD_AUTOMIX_SLOPE:
        case CMD_RVB:
        case CMD_ECHO:
        case CMD_EFFECT:
            return std::uint32_t{code} << 16 | 0xFFFF;
        // A frame whose effect reaches beyond its own parameter is never left out, since a later
        // frame of its key does not undo that effect: the effect matrix (channel 18) also narrows
        // the automix and camera masks, a preamp set to line (0) also switches phantom power off.
        case CMD_MATRIX:
            if (payload(0) == CHANNEL_EFFECT) return std::nullopt;
            return key(payload(0), 0);
        case CMD_PREAMP:
            if (payload(1) <= 0) return std::nullopt;
            return key(payload(0), 0);
        // Per channel (or group, or automix/camera function): the first payload byte.
        case CMD_COMP:
        case CMD_LOW_PASS:
        case CMD_HIGH_PASS:
        case CMD_GAIN:
        case CMD_MUTE:
        case CMD_POLARITY:
        case CMD_DELAY:
        case CMD_EQ_BYPASS:
        case CMD_CHANNEL_NAME:
        case CMD_GATE:
        case CMD_PHANTOM:
        case CMD_FEEDBACK_LEVEL:
        case CMD_DSP_SUB_CTRL:
        case CMD_MIX_GATE:
            return key(payload(0), 0);
        // Per channel and band.
        case CMD_PEQ:
            if (payload(1) < 0) return std::nullopt;
            return key(payload(0), payload(1));
        default:
            return std::nullopt;
    }
}

}  // namespace kova::links
