#pragma once
// The fixed logarithmic frequency axis of every response curve: 4096 points, point i at
// f(i) = 48000^(i / 4096) Hz, evaluated for a 96 kHz sampling rate.
#include <array>
#include <cmath>

namespace kova::eq {

inline constexpr int kResponsePoints = 4096;
using ResponseArray = std::array<double, kResponsePoints>;

// Phase values are in units of 10 degrees: 18 stands for 180 degrees.
inline constexpr double PhaseFullScale = 18.0;
// Radians to phase units: 18 / pi.
extern const double PhaseScale;

struct ResponseAxis {
  ResponseArray Frequency;  // f(i) in Hz
  ResponseArray Angle;      // w(i) = pi f(i) / 48000
  // e^(-jw) and e^(-2jw), worked out once for every section evaluation.
  ResponseArray Cos1, Sin1, Cos2, Sin2;

  static const ResponseAxis& Get();
};

// Position of a frequency on the axis: 4096 log10(f) / log10(48000).
inline double AxisPosition(double hz) { return kResponsePoints * std::log10(hz) / std::log10(48000.0); }

}  // namespace kova::eq
