/*
 * Implements the band editing rules that do not need the window. It builds the editor box texts on
 * top of the band text formatters, decides what Q a band row gets after its type changes, caps the
 * Q fader position for shelves and passes, and maps editing keys to a fader and a step. Every
 * function is pure: it works only on its arguments and the protocol tables.
 */
#include "eq/response/BandEditing.h"

#include "eq/response/BandText.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"

#include <cstdlib>

namespace kova::eq {

std::string EditorFrequencyText(float hz) {
  // Only frequencies below 1000 Hz get the extra leading space.
  return (hz >= 1000 ? std::string() : std::string(" ")) + BandFrequencyText(hz);
}

std::string EditorGainText(int position) {
  // For example, with the zero at 120, position 100 gives (100 - 120) * 0.1 = -2.0 and no "+"
  // sign. The zero position itself counts as positive and shows "+0.0dB".
  const double dB = (position - protocol::PEQ_GAIN_ZERO) * 0.1;
  return (position >= protocol::PEQ_GAIN_ZERO ? "+" : "") + protocol::FormatFixed(dB, 1) + "dB";
}

std::string EditorQText(int position) { return BandQText(position); }

namespace {
bool PeakLike(int type) {
  return type == protocol::PEQ_PEAK || type == protocol::PEQ_ALLPASS1 || type == protocol::PEQ_ALLPASS2;
}
bool ShelfOrPass(int type) { return type >= protocol::PEQ_LOW_SHELF && type <= protocol::PEQ_HIGH_PASS; }
}  // namespace

QRuleResult ApplyQRule(int type, int modelType, double q, int defaultQIndex) {
  // Types that are neither peak-like nor shelf/pass keep the row's Q and never ask for a row
  // rewrite.
  QRuleResult r{q, std::nullopt};
  if (PeakLike(type)) {
    // Just turned into a peak or allpass: the band's default Q.
    if (modelType != type) {
      const double d = protocol::QTable.at(static_cast<std::size_t>(defaultQIndex));
      // The row is rewritten only when its Q differs from the default, so a row that already holds
      // the default stays untouched.
      if (q != d) r.rowQIndex = defaultQIndex;
      r.q = d;
    }
  } else if (ShelfOrPass(type)) {
    // A shelf or pass that keeps its type still has its Q capped at 3.0, and the row is then
    // always reset to that index.
    if (modelType == type && q > 3.0) {
      r.q = 3.0;
      r.rowQIndex = protocol::QToIndex(3.0);
    } else if (modelType != type) {
      // Just turned into a shelf or pass: Q 0.71.
      const double d = protocol::QTable[kShelfQIndex];
      if (q != d) r.rowQIndex = kShelfQIndex;
      r.q = d;
    }
  }
  return r;
}

int LimitQPosition(int type, int position) {
  // For example, a shelf at position 50 drops to 35, while a peak at 50 stays at 50.
  return !PeakLike(type) && position > kShelfQIndexMax ? kShelfQIndexMax : position;
}

std::optional<BandKeyStep> BandEditorKey(int virtualKey) {
  // Two key codes lead to each Q step, and any unlisted code yields nothing.
  switch (virtualKey) {
    case 37: return BandKeyStep{BandFader::Frequency, -1};
    case 39: return BandKeyStep{BandFader::Frequency, +1};
    case 107:
    case 187: return BandKeyStep{BandFader::Q, +1};
    case 109:
    case 189: return BandKeyStep{BandFader::Q, -1};
    case 38: return BandKeyStep{BandFader::Gain, +1};
    case 40: return BandKeyStep{BandFader::Gain, -1};
    default: return std::nullopt;
  }
}

}  // namespace kova::eq
