/*
 * Names every number the protocol puts on the wire: the framing bytes, channel numbers, the
 * command codes sent to the processor, the codes it replies with, and the fixed sizes of its
 * reports and transfers. All are compile-time constants, and the channel helpers are constexpr, so
 * they also work in constant expressions. Command codes and channel numbers are separate number
 * spaces: 18 means keepalive as a code and the effect channel as a channel.
 */
#pragma once
// Command and reply codes of the processor's framed protocol, channel numbers and frame bytes.
#include <cstddef>
#include <cstdint>

namespace kova::protocol {

// Frame bytes (see LCmd.h for the layout).
inline constexpr std::uint8_t FRAME_DLE = 0x10;
// STX and ETX take the ASCII start-of-text and end-of-text values, and DLE the data-link-escape
// value.
inline constexpr std::uint8_t FRAME_STX = 0x02;
inline constexpr std::uint8_t FRAME_ETX = 0x03;
inline constexpr std::uint8_t FRAME_HOST_ID = 0x00;

// Channel numbers: 0-7 inputs, 8-15 outputs, 18 the effect channel. In the automix/camera
// command 18 stands for automix and 19 for the camera tracking.
inline constexpr int CHANNEL_FIRST_INPUT = 0;
inline constexpr int CHANNEL_FIRST_OUTPUT = 8;
// The numbering leaves a gap: 16 and 17 are neither input, output nor effect channels.
inline constexpr int CHANNEL_EFFECT = 18;
inline constexpr int MIX_GATE_AUTOMIX = 18;
// Within the automix/camera command, 18 is reused for automix and 19 is added; elsewhere 19 is no
// channel.
inline constexpr int MIX_GATE_CAMERA = 19;
inline constexpr int INPUT_COUNT = 8;
inline constexpr int OUTPUT_COUNT = 8;
inline constexpr int INPUT_PEQ_BANDS = 5;
inline constexpr int EFFECT_PEQ_BANDS = 5;
// Outputs have seven PEQ bands, where inputs and the effect channel have five.
inline constexpr int OUTPUT_PEQ_BANDS = 7;
inline constexpr int PRESET_COUNT = 21;

// The bounds repeat INPUT_COUNT and OUTPUT_COUNT as literals: 7 is an input, 8 the first output,
// 15 the last output, and 18 is neither.
inline constexpr bool IsInputChannel(int ch) { return ch >= 0 && ch < 8; }
inline constexpr bool IsOutputChannel(int ch) { return ch >= 8 && ch < 16; }

// Reply-only codes.
inline constexpr std::uint8_t CMD_ACK = 1;
inline constexpr std::uint8_t CMD_GATE_LEVELS = 65;

// Connection, identity and access.
inline constexpr std::uint8_t CMD_CONNECT = 16;
inline constexpr std::uint8_t CMD_DISCONNECT = 17;
inline constexpr std::uint8_t CMD_KEEPALIVE = 18;
inline constexpr std::uint8_t CMD_GET_MODEL = 19;
inline constexpr std::uint8_t CMD_GET_STATUS = 44;
inline constexpr std::uint8_t CMD_PASS_SUBMIT = 45;
inline constexpr std::uint8_t CMD_SET_LOCK = 47;
inline constexpr std::uint8_t CMD_GET_IP = 176;
inline constexpr std::uint8_t CMD_SET_IP = 184;
inline constexpr std::uint8_t CMD_SET_ID = 187;

// Preset memories and processor memory.
inline constexpr std::uint8_t CMD_MCU_RESET = 4;
inline constexpr std::uint8_t CMD_GET_CURRENT_PRESET = 20;
inline constexpr std::uint8_t CMD_READ_EEPROM = 25;
inline constexpr std::uint8_t CMD_WRITE_EEPROM = 26;
inline constexpr std::uint8_t CMD_RECALL_PRESET = 32;
inline constexpr std::uint8_t CMD_STORE_PRESET = 33;
inline constexpr std::uint8_t CMD_GET_PRESET_TABLE = 34;
inline constexpr std::uint8_t CMD_FACTORY_DEFAULT = 35;
// 36 is also the code the processor answers CMD_READ_PARAMETERS with, so a received 36 cannot be
// told apart by its code alone.
inline constexpr std::uint8_t CMD_SELECT_PRESET = 36;
inline constexpr std::uint8_t CMD_DOWNLOAD = 37;
inline constexpr std::uint8_t CMD_PRESET_NAME = 38;
inline constexpr std::uint8_t CMD_READ_PARAMETERS = 39;
inline constexpr std::uint8_t CMD_READ_PRESET_BLOCK = 40;
inline constexpr std::uint8_t CMD_GET_PRESET_NAME = 41;
inline constexpr std::uint8_t CMD_MEMORY_MODE = 106;
// The processor answers CMD_READ_PARAMETERS with this code (the same value as CMD_SELECT_PRESET).
inline constexpr std::uint8_t CMD_PARAMETER_BLOCK_REPLY = 36;

// Channel and processing settings.
inline constexpr std::uint8_t CMD_DELAY_UNIT = 21;
inline constexpr std::uint8_t CMD_COPY_CHANNEL = 42;
inline constexpr std::uint8_t CMD_COMP = 48;
inline constexpr std::uint8_t CMD_LOW_PASS = 49;
inline constexpr std::uint8_t CMD_HIGH_PASS = 50;
inline constexpr std::uint8_t CMD_PEQ = 51;
inline constexpr std::uint8_t CMD_GAIN = 52;
inline constexpr std::uint8_t CMD_MUTE = 53;
inline constexpr std::uint8_t CMD_POLARITY = 54;
inline constexpr std::uint8_t CMD_DELAY = 56;
inline constexpr std::uint8_t CMD_WORK_MODE = 57;
inline constexpr std::uint8_t CMD_MATRIX = 58;
inline constexpr std::uint8_t CMD_LINK = 59;
inline constexpr std::uint8_t CMD_EQ_BYPASS = 60;
inline constexpr std::uint8_t CMD_CHANNEL_NAME = 61;
inline constexpr std::uint8_t CMD_GATE = 62;
inline constexpr std::uint8_t CMD_GET_LEVELS = 64;
inline constexpr std::uint8_t CMD_PREAMP = 85;
inline constexpr std::uint8_t CMD_PHANTOM = 86;
inline constexpr std::uint8_t CMD_DEFAULT_CAMERA = 87;
inline constexpr std::uint8_t CMD_AUTOMIX_SLOPE = 90;
inline constexpr std::uint8_t CMD_DSP_SUB_CTRL = 91;
inline constexpr std::uint8_t CMD_RVB = 96;
inline constexpr std::uint8_t CMD_FEEDBACK_LEVEL = 97;
inline constexpr std::uint8_t CMD_ECHO = 98;
inline constexpr std::uint8_t CMD_EFFECT = 99;
inline constexpr std::uint8_t CMD_MIX_GATE = 100;

// Sizes of the replies and transfers.
inline constexpr std::size_t LEVEL_REPORT_SIZE = 55;
inline constexpr std::size_t GATE_LEVEL_REPORT_SIZE = 24;
// A full transfer is 26 blocks of 50 bytes, 1300 bytes in all; blocks are numbered 0 to 25, so the
// last block is the count minus one.
inline constexpr std::size_t TRANSFER_BLOCK_SIZE = 50;
inline constexpr int TRANSFER_BLOCK_COUNT = 26;
inline constexpr int TRANSFER_LAST_BLOCK = 25;

}  // namespace kova::protocol
