#pragma once
// One filter section of a response calculator: a digital biquad designed from its type code,
// frequency, gain and Q (and the prototype coefficients c0, c1 of the cut-filter sections), with
// its magnitude (dB) or phase response on the ResponseAxis.
#include "eq/response/ResponseAxis.h"
#include "eq/response/ResponseTables.h"

#include <memory>
#include <optional>
#include <vector>

namespace kova::eq {

// b0 + b1 z^-1 + b2 z^-2 over a0 + a1 z^-1 + a2 z^-2, already divided by the normaliser.
struct BiquadCoefficients {
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

// The evaluation loops of the magnitude and phase responses. All give the same values within
// 1e-9 dB and 1e-8 phase units (1e-7 degree);
// Scalar is the plain loop, the others are chosen at run time by what the processor offers.
enum class ResponseKernel { Scalar, Vector, Avx2 };
std::vector<ResponseKernel> AvailableResponseKernels();
// The kernel ComputeResponse uses (the fastest available, unless overridden).
ResponseKernel ActiveResponseKernel();
void SetActiveResponseKernel(ResponseKernel kernel);

// Magnitude response in dB at every axis point: 20 log10(|B| / |A|).
void EvaluateMagnitude(const BiquadCoefficients& c, double* out, ResponseKernel kernel);
// Phase response in phase units with the half-turn corrections of the section's type code, with
// the given loop (all within 1e-8 units of each other) or the active one.
void EvaluatePhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out,
                   ResponseKernel kernel);
void EvaluatePhase(const BiquadCoefficients& c, int type, double frequency, double gain, double* out);

class FilterBlock {
public:
  // A flat section (all response values 0) of type high shelf, 0 dB, 1000 Hz, Q 0.4.
  FilterBlock();
  FilterBlock(const FilterBlock& other);
  FilterBlock& operator=(const FilterBlock& other);
  FilterBlock(FilterBlock&&) noexcept = default;
  FilterBlock& operator=(FilterBlock&&) noexcept = default;

  // Stores the values and recomputes the response; c0 and c1 stay as they were.
  void SetBand(double gain, double frequency, double q, int type);
  // Stores all six values and recomputes the response.
  void SetSection(double gain, double frequency, double q, int type, float c0, float c1);
  // Designs the section and fills its response (dB or phase, by the phase flag).
  void ComputeResponse();
  // The section's coefficients, or nothing for a type code outside 1-17.
  std::optional<BiquadCoefficients> DesignBiquad() const;
  static std::optional<BiquadCoefficients> Design(int type, double frequency, double gain, double q, float c0,
                                                  float c1);

  float C0() const { return c0_; }
  float C1() const { return c1_; }
  bool PhaseFlag() const { return phase_; }
  void SetPhaseFlag(bool phase) { phase_ = phase; }
  int Type() const { return type_; }
  double Frequency() const { return frequency_; }
  double Gain() const { return gain_; }
  double Q() const { return q_; }

  const ResponseArray& Response() const { return response_ ? *response_ : Flat(); }
  // For the composites and copies that are summed or copied into.
  ResponseArray& MutableResponse();
  // Whether the section holds response values of its own (a flat magnitude section holds none).
  bool HoldsResponse() const { return response_ != nullptr; }

private:
  float c0_ = 0.0f;
  float c1_ = 0.0f;
  bool phase_ = false;
  int type_ = FILTER_HIGH_SHELF;
  double frequency_ = 1000.0;
  double gain_ = 0.0;
  double q_ = 0.4;
  // Null while the response is flat (every value 0): most of a calculator's 27 sections stay flat
  // for good, and each array is 32 KiB.
  std::unique_ptr<ResponseArray> response_;
  static const ResponseArray& Flat();
};

}  // namespace kova::eq
