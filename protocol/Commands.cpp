/*
 * Builds the commands whose payload needs checking or padding, appending bytes to the LCmd payload
 * in wire order. Fixed-width name and password fields go through Padded, which truncates or
 * NUL-fills to the field size. Commands with a variable data tail throw std::out_of_range before
 * appending that tail when data is too short.
 */
#include "protocol/Commands.h"

#include <stdexcept>

namespace kova::protocol {

namespace {
// The first n bytes of data, NUL-padded when data is shorter.
template <std::size_t N>
std::array<std::uint8_t, N> Padded(std::span<const std::uint8_t> data) {
  // The value-initialised array starts as all NUL bytes: 'ab' into four bytes gives a b 0 0, and
  // anything past N is dropped.
  std::array<std::uint8_t, N> a{};
  for (std::size_t i = 0; i < N && i < data.size(); ++i) a[i] = data[i];
  return a;
}
template <std::size_t N>
std::array<std::uint8_t, N> Padded(std::string_view text) {
  std::array<std::uint8_t, N> a{};
  for (std::size_t i = 0; i < N && i < text.size(); ++i) a[i] = static_cast<std::uint8_t>(text[i]);
  return a;
}
}  // namespace

CM_MCS_WRITE_EEPROM::CM_MCS_WRITE_EEPROM(int id, unsigned address, std::int8_t count,
                                         std::span<const std::uint8_t> data)
    : LCmd(id, CMD_WRITE_EEPROM) {
  AppendWord(address);
  // count is signed 8-bit, so a caller's 200 arrives as -56 and sends no data bytes; the cast
  // keeps its bit pattern in the count byte.
  AppendByte(static_cast<std::uint8_t>(count));
  if (count > 0) {
    if (data.size() < static_cast<std::size_t>(count)) throw std::out_of_range("CM_MCS_WRITE_EEPROM: too few data bytes");
    AppendBytes(data.first(static_cast<std::size_t>(count)));
  }
}

CM_MCS_DOWNLOAD::CM_MCS_DOWNLOAD(int id, int slotIndex, int block, int count, std::span<const std::uint8_t> data)
    : LCmd(id, CMD_DOWNLOAD) {
  // The block goes before the slot on the wire, the reverse of the argument order.
  AppendByte(block);
  AppendByte(slotIndex);
  if (count > 0) {
    if (data.size() < static_cast<std::size_t>(count)) throw std::out_of_range("CM_MCS_DOWNLOAD: too few data bytes");
    AppendBytes(data.first(static_cast<std::size_t>(count)));
  }
}

CM_MCS_PRESETNAME::CM_MCS_PRESETNAME(int id, std::span<const std::uint8_t> name) : LCmd(id, CMD_PRESET_NAME) {
  AppendBytes(Padded<PRESET_NAME_SIZE>(name));
}

CM_MCS_PASS_SUBMIT::CM_MCS_PASS_SUBMIT(int id, int kind, std::string_view password) : LCmd(id, CMD_PASS_SUBMIT) {
  AppendByte(kind);
  AppendBytes(Padded<4>(password));
}

CM_MCS_SET_LOCK::CM_MCS_SET_LOCK(int id, std::string_view password) : LCmd(id, CMD_SET_LOCK) {
  AppendBytes(Padded<4>(password));
}

CM_MCS_CHANNEL_NAME::CM_MCS_CHANNEL_NAME(int id, int ch, std::span<const std::uint8_t> name)
    : LCmd(id, CMD_CHANNEL_NAME) {
  AppendByte(ch);
  AppendBytes(Padded<CHANNEL_NAME_SIZE>(name));
}

}  // namespace kova::protocol
