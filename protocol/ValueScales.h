#pragma once
// Conversions between the processor's integer indexes and the values the windows show:
// PEQ gain index, frequency grid, Q index and QTable, channel gain scale, delays at 48 kHz, and
// the small text helpers the value boxes share. Pure functions; no locale is consulted.
#include <array>
#include <string>
#include <string_view>

namespace kova::protocol {

inline constexpr double FREQ_GRID_BASE = 1.023373891996775;  // 2^(1/30)
inline constexpr int FREQ_GRID_1KHZ = 170;
inline constexpr int FREQ_GRID_MAX = 300;
inline constexpr int PEQ_GAIN_ZERO = 120;
inline constexpr int PEQ_GAIN_MAX = 240;
inline constexpr int Q_INDEX_MAX = 100;
inline constexpr int STRIP_GAIN_ZERO = 280;   // channel Gain of 0 dB
inline constexpr int STRIP_GAIN_MAX = 400;
inline constexpr int SAMPLE_RATE = 48000;
inline constexpr double SPEED_OF_SOUND = 343.5;          // m/s
inline constexpr double FEET_PER_METRE = 3.2808;
inline constexpr double METRES_PER_FOOT = 0.30480370641307;  // 1 / 3.2808
inline constexpr int MAX_DELAY_SAMPLES = 32640;           // 680 ms

enum DelayUnitKind : int { DELAY_UNIT_MS = 0, DELAY_UNIT_METRE = 1, DELAY_UNIT_FEET = 2 };

// The 101 Q values shown for the Q indexes 0-100.
extern const std::array<double, 101> QTable;

// PEQ gain: truncate(dB * 10) + 120.
int GainToIndex(double dB);
// (index - 120) * 0.1 dB.
long double IndexToGain(int index);
// 1000 * 2^((index - 170) / 30) Hz, for any index.
double IndexToFrequency(int index);
// Nearest grid index (a fraction of exactly .5 rounds down); no clamping. 0 for Hz <= 0.
int FrequencyToIndex(double hz);
// 128 / 1.0594^(100 - (index & 0xFF)), rounded to two decimals.
double IndexToQ(int index);
// 100 - truncate(y'), y = ln(128 / Q) / ln(1.0596), y' = y + 1 when the first decimal of y
// (15 significant digits) is 5 or more. 0 for Q <= 0.
int QToIndex(double q);
// Samples at 48 kHz for a value in ms (unit 0), metres (1) or feet (2), truncated. Any other
// unit is taken as milliseconds.
int DelayToSamples(double value, int unit);

// Channel gain scale: fader position p = Gain - 280 (-280..120).
inline int StripGainPosition(int gain) { return gain - STRIP_GAIN_ZERO; }
inline int StripGainFromPosition(int position) { return position + STRIP_GAIN_ZERO; }
// dB of a fader position: 0.1 dB steps down to -20 dB, then 0.5 dB steps down to -60 dB.
double StripGainDb(int position);
// "+12.0dB", "-20.0dB", ... for a channel Gain value.
std::string FormatStripGain(int gain);
// "%4.3f ms", "%4.3f m" or "%4.3f ft" of a delay in samples, in the given unit.
std::string FormatDelay(int samples, int unit);

// value with the given number of decimals and a "." as decimal point ("%.*f" in the C locale).
std::string FormatFixed(double value, int decimals);
// True when every character is a decimal digit, a point or a comma (an empty text too).
bool IsNumericText(std::string_view text);

}  // namespace kova::protocol
