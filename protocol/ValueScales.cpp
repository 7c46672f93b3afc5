/*
 * Converts between device index values and the units shown to the user (gain, frequency, Q, delay,
 * strip gain) and formats them as text. Each conversion clamps through Truncate, so odd input
 * never overflows an int.
 */
#include "protocol/ValueScales.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kova::protocol {

const std::array<double, 101> QTable = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67,  0.71,  0.75,  0.79,  0.84,  0.89,  0.94,  1.0,
    1.06, 1.12, 1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,   1.9,   2.0,   2.1,   2.2,   2.4,   2.5,   2.7,
    2.8,  3.0,  3.2,  3.4,  3.6,  3.8,  4.0,  4.2,  4.5,  4.8,   5.0,   5.3,   5.7,   6.0,   6.3,   6.7,   7.1,
    7.6,  8.0,  8.5,  9.0,  9.5,  10.1, 10.7, 11.3, 12.0, 12.7,  13.5,  14.0,  15.0,  16.0,  17.0,  18.0,  19.0,
    20.0, 21.0, 23.0, 24.0, 25.0, 27.0, 29.0, 30.0, 32.0, 34.0,  36.0,  38.0,  40.0,  43.0,  45.0,  48.0,  51.0,
    54.0, 57.0, 60.0, 64.0, 68.0, 72.0, 76.0, 81.0, 85.0, 91.0,  96.0,  102.0, 108.0, 114.0, 121.0, 128.0};

namespace {

// Truncation toward zero that never overflows: NaN gives 0, values beyond int saturate.
int Truncate(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (x <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(x);
}

double ParseDouble(std::string_view text) {
  double v = 0;
  // If parsing fails, from_chars leaves v unchanged, so such text yields 0.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return {};
  return std::string(buf, r.ptr);
}

int GainToIndex(double dB) {
  const double tenths = dB * 10;
  // Tenths of a dB are truncated toward zero before the offset is added, so -3.25 dB gives -32 +
  // PEQ_GAIN_ZERO.
  return Truncate(std::trunc(tenths) + PEQ_GAIN_ZERO);
}

long double IndexToGain(int index) { return static_cast<long double>(index - PEQ_GAIN_ZERO) * 0.1L; }

// Index FREQ_GRID_1KHZ gives exactly 1000 Hz, and each step up or down multiplies or divides by
// FREQ_GRID_BASE.
double IndexToFrequency(int index) { return 1000.0 * std::pow(FREQ_GRID_BASE, index - FREQ_GRID_1KHZ); }

int FrequencyToIndex(double hz) {
  // Zero, negative and NaN frequencies map to index 0.
  if (!(hz > 0)) return 0;
  const double x = std::log(hz * 0.001) / std::log(FREQ_GRID_BASE) + FREQ_GRID_1KHZ;
  const int i = Truncate(x);
  // Rounds to the nearest index, but a fraction of exactly 0.5 stays on the lower index.
  return (x - i > 0.5) ? i + 1 : i;
}

double IndexToQ(int index) {
  // Only the low 8 bits of index count. Index Q_INDEX_MAX gives n = 0 and Q 128.00.
  const int n = Q_INDEX_MAX - (index & 0xFF);
  const double q = 128.0 / std::pow(1.0594, n);
  // The Q is rounded to two decimals through text, matching the displayed value.
  return ParseDouble(FormatFixed(q, 2));
}

int QToIndex(double q) {
  if (!(q > 0) || std::isinf(q)) return 0;
  double y = std::log(128.0 / q) / std::log(1.0596);
  // The first decimal of y written with 15 significant digits decides the rounding.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, y, std::chars_format::general, 15);
  std::string_view text(buf, r.ptr);
  const auto point = text.find('.');
  // Text with an exponent is never rounded up. y = 3.5 becomes 4, y = 3.47 stays 3, and q = 128
  // prints as "0" and gives Q_INDEX_MAX.
  if (text.find('e') == std::string_view::npos && point != std::string_view::npos && point + 1 < text.size() &&
      text[point + 1] >= '5')
    y += 1;
  return Q_INDEX_MAX - Truncate(y);
}

int DelayToSamples(double value, int unit) {
  switch (unit) {
    // The delay runs at 48 samples per millisecond, so distances are first turned into
    // milliseconds using SPEED_OF_SOUND.
    case DELAY_UNIT_METRE: return Truncate(value * 48 * 1000 / SPEED_OF_SOUND);
    case DELAY_UNIT_FEET: return Truncate(value * 48 * 1000 / SPEED_OF_SOUND * METRES_PER_FOOT);
    default: return Truncate(value * 48);
  }
}

double StripGainDb(int position) {
  if (position >= 0) return position * 0.1;
  const int x = -position;
  // Steps are 0.1 dB down to -20 dB at position -200, then 0.5 dB; position -210 gives -25 dB.
  return -(x <= 200 ? x * 0.1 : 20 + (x - 200) * 0.5);
}

std::string FormatStripGain(int gain) {
  const int p = StripGainPosition(gain);
  // Position 0 prints as "+0.0dB".
  if (p >= 0) return "+" + FormatFixed(p * 0.1, 1) + "dB";
  const int x = -p;
  const double dB = x <= 200 ? x * 0.1 : 20 + (x - 200) * 0.5;
  return "-" + FormatFixed(dB, 1) + "dB";
}

std::string FormatDelay(int samples, int unit) {
  const double s = samples;
  switch (unit) {
    case DELAY_UNIT_METRE: return FormatFixed(s * SPEED_OF_SOUND / 48 / 1000, 3) + " m";
    case DELAY_UNIT_FEET: return FormatFixed(s * SPEED_OF_SOUND / 48 * FEET_PER_METRE / 1000, 3) + " ft";
    // This is the inverse of DelayToSamples; 480 samples give "10.000 ms".
    default: return FormatFixed(s / 48, 3) + " ms";
  }
}

bool IsNumericText(std::string_view text) {
  // Accepts digits, '.' and ',' in any number and order, but no sign. Empty text passes.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',')) return false;
  return true;
}

}  // namespace kova::protocol
