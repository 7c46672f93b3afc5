#pragma once
// Which received frame answers which command.
//
// The processor answers every command with exactly one reply, in the order the commands reached
// it: settings and operation steps with the acknowledge (CMD_ACK), queries with their own code
// (CMD_READ_PARAMETERS with 36). A link pairs a reply with its outstanding frame only when the
// reply's code is one that frame is answered with; a reply that answers nothing sent is either
// the surplus answer to an earlier resend, an unsolicited report (the gate levels), or noise.
//
// The block and name replies (36, 37, 40, 41) carry the number they answer as their first
// payload byte; that tells a late answer to an earlier request from the answer to the current one
// when both have the same code. An acknowledge carries nothing of the kind.
#include <cstdint>
#include <span>

#include "protocol/LCmd.h"

namespace kova::links {

struct ReplyExpectation {
    int code = -1;  // the reply code; -1: none (not a command frame)
    int alt = -1;   // a second code that answers too (the command's own code for the commands
                    // whose reply nothing reads), else -1
    int echo = -1;  // the number the reply repeats as its first payload byte, else -1
};

// What answers the command frame (10 02 00 ID LEN CODE payload ...).
ReplyExpectation ExpectedReply(std::span<const std::uint8_t> frame);

// The number a reply repeats (first payload byte of 36, 37, 40 and 41), else -1.
int ReplyEcho(const protocol::LCmd& reply);

inline bool AnswersByCode(const ReplyExpectation& e, int code) {
    return code >= 0 && (code == e.code || code == e.alt);
}

// Reply codes the processor sends on its own, answering no command.
bool IsUnsolicitedReply(int code);

// Parses a received frame as the reply path takes it: only the length, the start and the 10 03
// end pair decide; a wrong XOR byte is accepted and reported through xorWrong.
protocol::FrameError ParseReceivedFrame(std::span<const std::uint8_t> frame, protocol::LCmd& out, bool& xorWrong);

}  // namespace kova::links
