/*
 * Decides which reply code, alternative code and echoed number answer a sent command frame, and
 * reads the echoed number back from a received reply, so that a link can pair each reply with its
 * outstanding frame. ParseReceivedFrame is the reply path's parse, which tolerates a wrong XOR
 * byte.
 */
#include "links/ReplyMatch.h"

#include "protocol/CommandCodes.h"

namespace kova::links {

using namespace kova::protocol;

// Frames shorter than six bytes give the default {-1, -1, -1}, which no reply code matches.
ReplyExpectation ExpectedReply(std::span<const std::uint8_t> frame) {
    if (frame.size() < 6) return {};
    const int code = frame[5];
    // LEN counts the code byte, so the payload is LEN - 1; for example, LEN 2 with a
    // READ_PARAMETERS code and a payload byte of 5 expects {CMD_PARAMETER_BLOCK_REPLY, -1, 5}.
    const std::size_t payloadSize = frame[4] >= 1 ? frame[4] - 1u : 0u;
    const int first = (payloadSize >= 1 && frame.size() > 6) ? frame[6] : -1;
    switch (code) {
        // Queries: answered with their own code.
        case CMD_CONNECT:
        case CMD_GET_MODEL:
        case CMD_GET_STATUS:
        case CMD_PASS_SUBMIT:
        case CMD_GET_IP:
        case CMD_GET_CURRENT_PRESET:
        case CMD_READ_EEPROM:
        case CMD_GET_PRESET_TABLE:
        case CMD_GET_LEVELS:
            return {code, -1, -1};
        // Block and name requests: the reply repeats the number asked for.
        case CMD_READ_PARAMETERS:
            return {CMD_PARAMETER_BLOCK_REPLY, -1, first};
        case CMD_READ_PRESET_BLOCK:
        case CMD_GET_PRESET_NAME:
        case CMD_DOWNLOAD:
            return {code, -1, first};
        // Commands whose reply nothing reads: the acknowledge, or their own code.
        case CMD_DISCONNECT:
        case CMD_KEEPALIVE:
        case CMD_SET_LOCK:
        case CMD_SET_IP:
        case CMD_SET_ID:
        case CMD_MEMORY_MODE:
        case CMD_MCU_RESET:
            return {CMD_ACK, code, -1};
        // Settings and operation steps.
        default:
            return {CMD_ACK, -1, -1};
    }
}

int ReplyEcho(const LCmd& reply) {
    switch (reply.GetCode()) {
        case CMD_PARAMETER_BLOCK_REPLY:
        case CMD_DOWNLOAD:
        case CMD_READ_PRESET_BLOCK:
        case CMD_GET_PRESET_NAME:
            // A reply with an empty payload echoes -1.
            return reply.GetPayloadSize() >= 1 ? reply.GetPayload()[0] : -1;
        default:
            return -1;
    }
}

bool IsUnsolicitedReply(int code) { return code == CMD_GATE_LEVELS; }

FrameError ParseReceivedFrame(std::span<const std::uint8_t> frame, LCmd& out, bool& xorWrong) {
    const FrameError error = LCmd::Parse(frame, true, out);
    // A bad checksum alone is reported as no error, with xorWrong set; any other parse error is
    // returned as it is.
    xorWrong = error == FrameError::BadChecksum;
    return xorWrong ? FrameError::None : error;
}

}  // namespace kova::links
