/*
 * Parses the arguments of kova-eq-response into Options, builds a Plot with no parent, loads
 * either one raw section into block 0 or up to 7 PEQ bands plus optional cut filters, and prints
 * the 4096 points of one block. Parse throws UsageError for any malformed argument, and
 * RunResponseTool turns that into a usage message and status 2 before any plot exists. A single
 * band or cut filter prints its own block; otherwise the total drawn by DrawTotal(0) is printed.
 */
#include "eq/response/ResponseTool.h"

#include "eq/response/CurveUpdates.h"
#include "protocol/ValueScales.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace kova::eq {

namespace {

// Only this type is caught and turned into status 2; any other exception propagates out of
// RunResponseTool.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Keeps empty fields: "1,,2" gives three fields, an empty text gives one empty field, and a
// trailing comma gives an empty last field that the parsers then refuse.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// from_chars stops at the first character it cannot take, so requiring ptr to reach the end
// refuses "12x", and a leading '+' or space is refused too. A number too large for long sets an
// error code and is reported as not a whole number rather than as out of range.
long ParseInt(const std::string& field, long lo, long hi, const char* what) {
  long v = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  if (field.empty() || r.ec != std::errc() || r.ptr != field.data() + field.size())
    throw UsageError(std::string(what) + ": not a whole number: '" + field + "'");
  if (v < lo || v > hi)
    throw UsageError(std::string(what) + " " + field + " out of range " + std::to_string(lo) + "-" +
                     std::to_string(hi));
  return v;
}

// The isfinite test refuses "inf" and "nan", which from_chars accepts as text; "1e400" fails
// inside from_chars.
double ParseReal(const std::string& field, const char* what) {
  double v = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  if (field.empty() || r.ec != std::errc() || r.ptr != field.data() + field.size() || !std::isfinite(v))
    throw UsageError(std::string(what) + ": not a number: '" + field + "'");
  return v;
}

// C0 and C1 are single-precision coefficients: a number beyond that range is refused rather than
// converted to infinity.
float ParseFloat(const std::string& field, const char* what) {
  // "1e39" passes ParseReal as a finite double but exceeds the float maximum, so it is refused
  // here.
  const double v = ParseReal(field, what);
  if (std::fabs(v) > std::numeric_limits<float>::max())
    throw UsageError(std::string(what) + " " + field + " out of the single-precision range");
  return static_cast<float>(v);
}

// Raw protocol indices as given; bypassed is true only for the five-field form ending in "b".
struct BandArg {
  int gain, frequency, q, type;
  bool bypassed;
};

// code through c1 are read only with --section; c0 and c1 stay 0 for the four-field form.
struct Options {
  bool phase = false;
  std::vector<BandArg> bands;
  std::optional<protocol::CutFilter> hp, lp;
  bool section = false;
  int code = 0;
  double f0 = 0, q = 0, gainDb = 0;
  float c0 = 0, c1 = 0;
};

Options Parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--phase") {
      o.phase = true;
      continue;
    }
    if (a != "--band" && a != "--hp" && a != "--lp" && a != "--section") throw UsageError("unknown argument '" + a + "'");
    if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
    const std::vector<std::string> f = SplitFields(args[++i]);
    if (a == "--band") {
      // Exactly four fields, or five with the fifth exactly "b".
      if (f.size() != 4 && !(f.size() == 5 && f[4] == "b"))
        throw UsageError("--band takes GAIN,FREQ,Q,TYPE[,b]");
      if (o.bands.size() == 7) throw UsageError("at most 7 bands");
      o.bands.push_back({int(ParseInt(f[0], 0, protocol::PEQ_GAIN_MAX, "gain")),
                         int(ParseInt(f[1], 0, protocol::FREQ_GRID_MAX, "frequency")),
                         int(ParseInt(f[2], 0, protocol::Q_INDEX_MAX, "Q")), int(ParseInt(f[3], 0, 6, "type")),
                         f.size() == 5});
    } else if (a == "--hp" || a == "--lp") {
      // Any 16-bit slope is accepted; a repeated --hp or --lp overwrites the earlier value.
      if (f.size() != 2) throw UsageError(a + " takes FREQ,SLOPE");
      protocol::CutFilter c;
      c.Frequency = static_cast<std::uint16_t>(ParseInt(f[0], 0, protocol::FREQ_GRID_MAX, "frequency"));
      c.Slope = static_cast<std::uint16_t>(ParseInt(f[1], 0, 65535, "slope"));
      (a == "--hp" ? o.hp : o.lp) = c;
    } else {
      if (f.size() != 4 && f.size() != 6) throw UsageError("--section takes CODE,F0_HZ,Q,GAIN_DB[,C0,C1]");
      o.section = true;
      // Codes 1-17 cover every FilterType except FILTER_NONE; a repeated --section overwrites the
      // previous one.
      o.code = int(ParseInt(f[0], 1, 17, "code"));
      o.f0 = ParseReal(f[1], "frequency");
      o.q = ParseReal(f[2], "Q");
      o.gainDb = ParseReal(f[3], "gain");
      if (f.size() == 6) {
        o.c0 = ParseFloat(f[4], "c0");
        o.c1 = ParseFloat(f[5], "c1");
      }
    }
  }
  // Checked after the loop, so the order of arguments on the command line does not matter.
  if (o.section && (!o.bands.empty() || o.hp || o.lp))
    throw UsageError("--section cannot be combined with --band, --hp or --lp");
  return o;
}

int Refuse(std::ostream& err, const std::string& why) {
  err << "kova-eq-response: " << why << "\n"
      << "usage: kova-eq-response [--phase] [--band GAIN,FREQ,Q,TYPE[,b]]... [--hp FREQ,SLOPE] [--lp FREQ,SLOPE]\n"
      << "       kova-eq-response [--phase] --section CODE,F0_HZ,Q,GAIN_DB[,C0,C1]\n";
  return 2;
}

}  // namespace

int RunResponseTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    return Refuse(err, e.what());
  }
  Plot plot(nullptr);
  plot.SetPhaseMode(o.phase);
  int shown = kTotalBlock;
  if (o.section) {
    plot.Block(0).SetSection(o.gainDb, o.f0, o.q, o.code, o.c0, o.c1);
    shown = 0;
  } else {
    int row = 0;
    for (const BandArg& b : o.bands) {
      // Gain index PEQ_GAIN_ZERO + 30 gives 3.0 dB; frequency index FREQ_GRID_1KHZ gives 1000 Hz,
      // and each step above multiplies it by FREQ_GRID_BASE.
      const double gain = (b.gain - protocol::PEQ_GAIN_ZERO) * 0.1;
      const double hz = 1000.0 * std::pow(protocol::FREQ_GRID_BASE, b.frequency - protocol::FREQ_GRID_1KHZ);
      ApplyPeqBand(plot, row++, gain, hz, protocol::QTable[b.q], b.type, b.bypassed);
    }
    if (o.hp) UpdateCutCurve(plot, *o.hp, true, 0);
    if (o.lp) UpdateCutCurve(plot, *o.lp, false, 0);
    // With no bands or filters, given is 0, so the total is drawn from nothing and printed.
    const std::size_t given = o.bands.size() + (o.hp ? 1 : 0) + (o.lp ? 1 : 0);
    if (given == 1) shown = !o.bands.empty() ? 0 : o.hp ? kHighPassBlock : kLowPassBlock;
    else plot.DrawTotal(0);
  }
  const ResponseArray& r = plot.Block(shown).Response();
  // Finite numbers that design no filter (a section at 0 Hz or of Q 0, values beyond what the
  // arithmetic holds) give NaN or infinite points: refused like any other argument out of range,
  // before anything is printed.
  for (int i = 0; i < kResponsePoints; ++i)
    if (!std::isfinite(r[i])) return Refuse(err, "these arguments give no finite response (point " + std::to_string(i) + ")");
  char line[64];
  for (int i = 0; i < kResponsePoints; ++i) {
    // %.17g prints enough digits to recover each double exactly, and 64 bytes hold the index with
    // any such value.
    std::snprintf(line, sizeof line, "%d %.17g\n", i, r[i]);
    out << line;
  }
  // A failed write returns 1, and the lines already written stay written.
  return out.good() ? 0 : 1;
}

}  // namespace kova::eq
