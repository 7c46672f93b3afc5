#pragma once
// The texts of the EQ band table: value formats, the rounding rules of the setters and the
// checks of typed entries. Numbers are read and written with "." whatever the locale says.
#include <optional>
#include <string>
#include <string_view>

namespace kova::eq {

// "%4.2fKHz" of hz / 1000 from 1000 Hz up, else "%4.1fHz" (1.00KHz, 20.16KHz, 99.2Hz, 19.7Hz).
std::string BandFrequencyText(double hz);
// QTable[position] with two decimals (0.40, 1.26, 128.00).
std::string BandQText(int position);
// The shortest text of dB with up to 15 significant digits, then "dB" (0dB, -1.5dB, 12dB).
std::string BandGainText(double dB);

// The leading number of a text as the C library's atof reads it in the "C" locale (0 when there
// is none): "1,5" reads 1.
double LeadingNumber(std::string_view text);

// Frequency position (grid index - 170) of a frequency by the table's text rounding rule: the
// distance t from 1 kHz in grid steps, written with three significant digits and at most two
// decimals; a first decimal of 6-9 moves it one step away from zero; then truncated.
int FrequencyPositionOf(double hz);
// Gain position (0.1 dB steps) by the hundredths rule: 1.26 dB -> 13, 1.25 dB -> 12.
int GainPositionOfHundredths(double dB);
// Grid index of a value in Hz (kHz when the flag is set), nearest step (.5 stays down), 0-300.
int FrequencyValueToIndex(double value, bool kHz);

// Typed entries: the new position, or nothing when the text is rejected.
// Frequency: the grid index (0-300); "1kHz", "1000" -> 170.
std::optional<int> ParseFrequencyEntry(std::string text);
// Q: the QTable index (0-100); leaving the box first limits the value to 0.4-128.
std::optional<int> ParseQEntry(std::string text, bool leaving);
// Gain: the position in 0.1 dB steps; one decimal is kept, the value limited to +-limit dB
// (-120-120 for the usual 12).
std::optional<int> ParseGainEntry(std::string text, int limit = 12);

}  // namespace kova::eq
