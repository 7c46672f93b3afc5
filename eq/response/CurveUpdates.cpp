/*
 * Builds the cut-filter and PEQ band curves of a Plot. SynthesizeCutFilter turns a slope code into
 * up to five prototype sections in the working blocks and sums their responses into the high- or
 * low-pass composite. ApplyPeqBand maps a band's type code onto one block. UpdateCutCurve and the
 * two model readers feed these from the parameter records and then redraw the channel total, so a
 * composite is rebuilt before DrawTotal reads it.
 */
#include "eq/response/CurveUpdates.h"

#include "protocol/LUnitControl.h"
#include "protocol/ValueScales.h"

namespace kova::eq {

namespace {

constexpr double kSectionQ = 0.05;  // not used by the prototype codes

struct Section {
  int type = FILTER_FLAT;
  float c0 = 0.0f;
  float c1 = 0.0f;
  bool Flat() const { return type == FILTER_FLAT; }
};

struct Directions {
  int firstOrder, secondOrder, besselSecondOrder, composite, markerKind;
};

// Both directions share the working blocks baseBlock + 3 to + 7, so synthesising one direction
// with kind 2 or more overwrites the sections the other left there.
Directions DirectionsOf(bool highPass, int baseBlock) {
  if (highPass) return {FILTER_HP1_PROTO, FILTER_HP2_PROTO, FILTER_HP2_PROTO_C1, baseBlock, kMarkerHighPass};
  return {FILTER_LP1_PROTO, FILTER_LP2_PROTO, FILTER_LP2_PROTO_C1, baseBlock + 1, kMarkerLowPass};
}

// The five working sections of a synthesis kind 2-20.
std::array<Section, 5> SectionsOf(int kind, const Directions& d) {
  std::array<Section, 5> s{};
  // Butterworth kinds 2-8 read row kind - 2: a first entry of exactly 1 adds the first-order
  // section, and each non-zero entry 1-4 becomes a second-order section with that value as c0.
  if (kind >= 2 && kind <= 8) {
    const auto& row = ButterworthTable[kind - 2];
    if (row[0] == 1.0f) s[0] = {d.firstOrder, 1.0f, 0.0f};
    for (int k = 1; k < 5; ++k)
      if (row[k] != 0.0f) s[k] = {d.secondOrder, row[k], 0.0f};
  } else if (kind >= 9 && kind <= 16) {
    // Bessel kinds 9-16 read row kind - 9: entry 0 is the first-order c0, and entries 2k+2 and
    // 2k+3 are the c0, c1 pair of section k+1, which is skipped when its c0 is zero.
    const auto& row = BesselTable[kind - 9];
    if (row[0] != 0.0f) s[0] = {d.firstOrder, row[0], 0.0f};
    for (int k = 0; k < 4; ++k)
      if (row[2 + 2 * k] != 0.0f) s[1 + k] = {d.besselSecondOrder, row[2 + 2 * k], row[3 + 2 * k]};
  } else if (kind == 17) {
    // Kinds 17-20 cascade identical pairs: 17 uses two first-order sections, 18 two second-order
    // ones, 19 both, and 20 two pairs with different c0 values.
    s[0] = s[1] = {d.firstOrder, 1.0f, 0.0f};
  } else if (kind == 18) {
    s[0] = s[1] = {d.secondOrder, ButterworthTable[0][1], 0.0f};
  } else if (kind == 19) {
    s[0] = s[1] = {d.firstOrder, 1.0f, 0.0f};
    s[2] = s[3] = {d.secondOrder, ButterworthTable[1][1], 0.0f};
  } else if (kind == 20) {
    s[0] = s[1] = {d.secondOrder, ButterworthTable[2][2], 0.0f};
    s[2] = s[3] = {d.secondOrder, ButterworthTable[2][1], 0.0f};
  }
  return s;
}

}  // namespace

void UpdateCutCurve(Plot& plot, const protocol::CutFilter& filter, bool highPass, int channel) {
  const float frequency = static_cast<float>(protocol::IndexToFrequency(filter.Frequency));
  SynthesizeCutFilter(plot, highPass, filter.Slope, frequency, kHighPassBlock);
  plot.DrawTotal(channel);
}

void SynthesizeCutFilter(Plot& plot, bool highPass, int cutSlope, double frequency, int baseBlock) {
  // Kinds 0 and 1 design only the composite; the working blocks keep whatever they held before.
  const int kind = SlopeKindOf(cutSlope);
  const Directions d = DirectionsOf(highPass, baseBlock);
  FilterBlock& composite = plot.Block(d.composite);
  if (kind == 0) {
    composite.SetSection(0.0, frequency, kSectionQ, FILTER_FLAT, 0.0f, 0.0f);
  } else if (kind == 1) {
    composite.SetSection(0.0, frequency, kSectionQ, d.firstOrder, 1.0f, 0.0f);
  } else {
    const std::array<Section, 5> sections = SectionsOf(kind, d);
    const Section* last = nullptr;
    for (int k = 0; k < 5; ++k) {
      FilterBlock& block = plot.Block(baseBlock + 3 + k);
      if (sections[k].Flat()) {
        // Resetting unused slots keeps an earlier, steeper slope out of the sum.
        block.SetSection(0.0, 1000.0, kSectionQ, FILTER_FLAT, 0.0f, 0.0f);
      } else {
        block.SetSection(0.0, frequency, kSectionQ, sections[k].type, sections[k].c0, sections[k].c1);
        last = &sections[k];
      }
    }
    // The composite's own design only serves the marker and the caption; its response is the
    // sum of the sections.
    const Section s = last ? *last : Section{};
    composite.SetSection(0.0, frequency, kSectionQ, s.type, s.c0, s.c1);
    // MutableResponse recreates any array the composite's design dropped, so the sum always has
    // storage.
    ResponseArray& out = composite.MutableResponse();
    for (int i = 0; i < kResponsePoints; ++i) {
      double sum = plot.Block(baseBlock + 3).Response()[i];
      for (int k = 1; k < 5; ++k) sum += plot.Block(baseBlock + 3 + k).Response()[i];
      out[i] = sum;
    }
  }
  plot.PlaceMarker(d.composite, 0.0f, d.markerKind);
}

void ApplyPeqBand(Plot& plot, int row, double gainDb, double frequency, double q, int peqType, bool bypassed) {
  FilterBlock& block = plot.Block(row);
  if (bypassed) {
    block.SetBand(0.0, frequency, q, FILTER_FLAT);
  } else {
    // A code outside the table draws the band flat instead of indexing past it.
    const int type = peqType >= 0 && peqType < static_cast<int>(PeqTypeToFilterType.size())
                         ? PeqTypeToFilterType[peqType]
                         : FILTER_FLAT;
    block.SetBand(gainDb, frequency, q, type);
  }
  plot.PlaceMarker(row, static_cast<float>(gainDb), kMarkerBand);
}

void UpdateHighPassCurve(Plot& plot, const protocol::LUnitControl& unit, int channel) {
  UpdateCutCurve(plot, unit.GetCutFilters(channel)[0], true, channel);
}

void UpdateLowPassCurve(Plot& plot, const protocol::LUnitControl& unit, int channel) {
  UpdateCutCurve(plot, unit.GetCutFilters(channel)[1], false, channel);
}

}  // namespace kova::eq
