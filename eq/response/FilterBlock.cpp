/*
 * Designs each filter section as a biquad and evaluates its curve. SetBand or SetSection store the
 * parameters and call ComputeResponse, which asks Design for coefficients by type code. It then
 * fills the block's lazily allocated array with either a phase curve or a magnitude curve in dB.
 * An exactly flat magnitude frees the array, so Response falls back to one shared zero array;
 * copies duplicate the array rather than share it.
 */
#include "eq/response/FilterBlock.h"

#include <numbers>

namespace kova::eq {

FilterBlock::FilterBlock() = default;

// Deep copy: the new block gets its own array, or none when the source is flat.
FilterBlock::FilterBlock(const FilterBlock& other)
    : c0_(other.c0_), c1_(other.c1_), phase_(other.phase_), type_(other.type_), frequency_(other.frequency_),
      gain_(other.gain_), q_(other.q_),
      response_(other.response_ ? std::make_unique<ResponseArray>(*other.response_) : nullptr) {}

// Copy then move, so the new array exists before the old one is released.
FilterBlock& FilterBlock::operator=(const FilterBlock& other) {
  if (this != &other) *this = FilterBlock(other);
  return *this;
}

const ResponseArray& FilterBlock::Flat() {
  static const ResponseArray flat{};
  return flat;
}

ResponseArray& FilterBlock::MutableResponse() {
  if (!response_) response_ = std::make_unique<ResponseArray>();  // zero-filled
  return *response_;
}

void FilterBlock::SetBand(double gain, double frequency, double q, int type) {
  gain_ = gain;
  frequency_ = frequency;
  q_ = q;
  type_ = type;
  ComputeResponse();
}

void FilterBlock::SetSection(double gain, double frequency, double q, int type, float c0, float c1) {
  gain_ = gain;
  frequency_ = frequency;
  q_ = q;
  type_ = type;
  c0_ = c0;
  c1_ = c1;
  ComputeResponse();
}

std::optional<BiquadCoefficients> FilterBlock::DesignBiquad() const {
  return Design(type_, frequency_, gain_, q_, c0_, c1_);
}

std::optional<BiquadCoefficients> FilterBlock::Design(int type, double frequency, double gain, double q, float c0f,
                                                      float c1f) {
  // K is the bilinear prewarp tan(pi f / fs) with fs = 96000 Hz; at 1000 Hz, K ≈ 0.0327. Each case
  // divides by its normaliser D so that a0 stays 1.
  const double K = std::tan(std::numbers::pi * frequency / 96000.0);
  const double K2 = K * K;
  const double c0 = c0f;
  const double c1 = c1f;
  BiquadCoefficients c;
  c.a0 = 1.0;
  switch (type) {
    case FILTER_PEAK: {
      // V is the linear factor of |gain| (6 dB gives V ≈ 1.995). The boost form puts V in the
      // numerator and the cut form in the denominator, so a cut of x dB is the exact inverse of a
      // boost of x dB.
      const double V = std::pow(10.0, std::fabs(gain) / 20.0);
      if (gain >= 0) {
        const double D = 1 + K / q + K2;
        c.b0 = (1 + V * K / q + K2) / D;
        c.b1 = 2 * (K2 - 1) / D;
        c.b2 = (1 - V * K / q + K2) / D;
        c.a1 = 2 * (K2 - 1) / D;
        c.a2 = (1 - K / q + K2) / D;
      } else {
        const double D = 1 + V * K / q + K2;
        c.b0 = (1 + K / q + K2) / D;
        c.b1 = 2 * (K2 - 1) / D;
        c.b2 = (1 - K / q + K2) / D;
        c.a1 = 2 * (K2 - 1) / D;
        c.a2 = (1 - V * K / q + K2) / D;
      }
      return c;
    }
    case FILTER_LOW_SHELF: {
      // For a boost, the numerator's K² term carries V, so at DC (z = 1) the ratio is 4VK²/D over
      // 4K²/D = V.
      const double V = std::pow(10.0, std::fabs(gain) / 20.0);
      const double sV = std::sqrt(V);
      if (gain >= 0) {
        const double D = 1 + K / q + K2;
        c.b0 = (1 + sV * K / q + V * K2) / D;
        c.b1 = 2 * (V * K2 - 1) / D;
        c.b2 = (1 - sV * K / q + V * K2) / D;
        c.a1 = 2 * (K2 - 1) / D;
        c.a2 = (1 - K / q + K2) / D;
      } else {
        const double D = 1 + sV * K / q + V * K2;
        c.b0 = (1 + K / q + K2) / D;
        c.b1 = 2 * (K2 - 1) / D;
        c.b2 = (1 - K / q + K2) / D;
        c.a1 = 2 * (V * K2 - 1) / D;
        c.a2 = (1 - sV * K / q + V * K2) / D;
      }
      return c;
    }
    case FILTER_HIGH_SHELF: {
      const double V = std::pow(10.0, std::fabs(gain) / 20.0);
      const double sV = std::sqrt(V);
      if (gain >= 0) {
        const double D = 1 + K / q + K2;
        // At Nyquist (z = -1) the boost gives 4V/D over 4/D, so the high band is raised by V.
        c.b0 = (V + sV * K / q + K2) / D;
        c.b1 = 2 * (K2 - V) / D;
        c.b2 = (V - sV * K / q + K2) / D;
        c.a1 = 2 * (K2 - 1) / D;
        c.a2 = (1 - K / q + K2) / D;
      } else {
        const double D = V + sV * K / q + K2;
        // Da is D / V, so the a terms written over V and divided by Da equal the original terms
        // divided by D, and a0 stays 1.
        const double Da = 1 + K / (q * sV) + K2 / V;
        c.b0 = (1 + K / q + K2) / D;
        c.b1 = 2 * (K2 - 1) / D;
        c.b2 = (1 - K / q + K2) / D;
        c.a1 = 2 * (K2 / V - 1) / Da;
        c.a2 = (1 - K / (q * sV) + K2 / V) / Da;
      }
      return c;
    }
    case FILTER_HP2_Q: {
      const double D = 1 + K / q + K2;
      c.b0 = 1 / D;
      c.b1 = -2 / D;
      c.b2 = 1 / D;
      c.a1 = 2 * (K2 - 1) / D;
      c.a2 = (1 - K / q + K2) / D;
      return c;
    }
    case FILTER_LP2_Q: {
      const double D = 1 + K / q + K2;
      c.b0 = K2 / D;
      c.b1 = 2 * K2 / D;
      c.b2 = K2 / D;
      c.a1 = 2 * (K2 - 1) / D;
      c.a2 = (1 - K / q + K2) / D;
      return c;
    }
    case FILTER_BP2_Q: {
      const double D = q * K2 + K + q;
      c.b0 = 2 * K / D;
      c.b1 = 0;
      c.b2 = -2 * K / D;
      c.a1 = 2 * q * (K2 - 1) / D;
      c.a2 = (q * K2 - K + q) / D;
      return c;
    }
    // The numerator is the negated reverse of the denominator, so the magnitude is 1 at every
    // point.
    case FILTER_ALLPASS1: {
      const double D = 1 + K;
      c.b0 = (1 - K) / D;
      c.b1 = -1;
      c.b2 = 0;
      c.a1 = (K - 1) / D;
      c.a2 = 0;
      return c;
    }
    case FILTER_LP1: {
      const double D = 1 + K;
      c.b0 = K / D;
      c.b1 = K / D;
      c.b2 = 0;
      c.a1 = (K - 1) / D;
      c.a2 = 0;
      return c;
    }
    case FILTER_HP1: {
      const double D = 1 + K;
      c.b0 = -1 / D;
      c.b1 = 1 / D;
      c.b2 = 0;
      c.a1 = (K - 1) / D;
      c.a2 = 0;
      return c;
    }
    case FILTER_FLAT:
      return c;
    case FILTER_LP1_PROTO: {
      // m = K / c0 moves the first-order corner by the table coefficient; c0 = 1 gives the same
      // coefficients as FILTER_LP1.
      const double m = K / c0;
      const double D = 1 + m;
      c.b0 = m / D;
      c.b1 = m / D;
      c.b2 = 0;
      c.a1 = (m - 1) / D;
      c.a2 = 0;
      return c;
    }
    case FILTER_LP2_PROTO: {
      // c0 takes the place of 1/Q in the K term: c0 = 1 matches FILTER_LP2_Q with q = 1.
      const double D = 1 + c0 * K + K2;
      c.b0 = K2 / D;
      c.b1 = 2 * K2 / D;
      c.b2 = K2 / D;
      c.a1 = 2 * (K2 - 1) / D;
      c.a2 = (1 - c0 * K + K2) / D;
      return c;
    }
    case FILTER_LP2_PROTO_C1: {
      // Normalising the prototype by c1 turns its K² and K terms into u and v; with c1 = 1 this is
      // FILTER_LP2_PROTO.
      const double u = K2 / c1;
      const double v = (c0 / c1) * K;
      const double D = 1 + v + u;
      c.b0 = u / D;
      c.b1 = 2 * u / D;
      c.b2 = u / D;
      c.a1 = 2 * (u - 1) / D;
      c.a2 = (1 - v + u) / D;
      return c;
    }
    case FILTER_HP1_PROTO: {
      const double D = 1 + c0 * K;
      c.b0 = 1 / D;
      c.b1 = -1 / D;
      c.b2 = 0;
      c.a1 = (c0 * K - 1) / D;
      c.a2 = 0;
      return c;
    }
    case FILTER_HP2_PROTO: {
      const double D = 1 + c0 * K + K2;
      c.b0 = 1 / D;
      c.b1 = -2 / D;
      c.b2 = 1 / D;
      c.a1 = 2 * (K2 - 1) / D;
      c.a2 = (1 - c0 * K + K2) / D;
      return c;
    }
    case FILTER_HP2_PROTO_C1: {
      // Here c1 scales K² directly, so with c1 = 1 this is FILTER_HP2_PROTO.
      const double D = 1 + c0 * K + c1 * K2;
      c.b0 = 1 / D;
      c.b1 = -2 / D;
      c.b2 = 1 / D;
      c.a1 = 2 * (c1 * K2 - 1) / D;
      c.a2 = (1 - c0 * K + c1 * K2) / D;
      return c;
    }
    case FILTER_ALLPASS2: {
      // The numerator is the denominator reversed, so the magnitude is 1 and only the phase
      // changes.
      const double D = 1 + K / q + K2;
      c.b0 = (1 - K / q + K2) / D;
      c.b1 = 2 * (K2 - 1) / D;
      c.b2 = (1 + K / q + K2) / D;
      c.a1 = 2 * (K2 - 1) / D;
      c.a2 = (1 - K / q + K2) / D;
      return c;
    }
    default:
      return std::nullopt;
  }
}

void FilterBlock::ComputeResponse() {
  // Each section designs into its own coefficient set; an unknown code is a flat section, so a
  // curve never depends on what was designed before it.
  const BiquadCoefficients c = DesignBiquad().value_or(BiquadCoefficients{});
  if (phase_) {
    // Phase mode always keeps an array, even for a flat section, so every phase block holds values
    // and is summed by DrawTotal.
    EvaluatePhase(c, type_, frequency_, gain_, MutableResponse().data());
    return;
  }
  // A numerator equal to the denominator (a 0 dB shelf or peak, an unknown code) has the
  // magnitude 20 log10(1) = 0 at every point: the section holds no array then.
  if (c.b0 == c.a0 && c.b1 == c.a1 && c.b2 == c.a2) {
    response_.reset();
    return;
  }
  EvaluateMagnitude(c, MutableResponse().data(), ActiveResponseKernel());
}

}  // namespace kova::eq
