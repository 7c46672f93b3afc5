#pragma once
// Cut-filter synthesis and the curve refreshes of a channel calculator: a high- or low-pass of
// up to eight orders built from the working sections 13-17 and summed into its composite block
// (10 high-pass, 11 low-pass), a PEQ band row set into its block, and the high- and low-pass
// rebuilt from the parameter model.
#include "eq/response/Plot.h"

#include "protocol/ParameterBlock.h"

namespace kova::protocol {
class LUnitControl;
}

namespace kova::eq {

// Rebuilds the high-pass (baseBlock) or low-pass (baseBlock + 1) composite for a CutSlope (0-20;
// anything else is drawn as bypassed) at the frequency in Hz, and places its marker on the 0 dB
// line. The working sections are baseBlock + 3 to baseBlock + 7. Does not redraw the total.
void SynthesizeCutFilter(Plot& plot, bool highPass, int cutSlope, double frequency, int baseBlock);

// One PEQ band row into block `row`: a bypassed row is flat (its marker stays at its gain).
void ApplyPeqBand(Plot& plot, int row, double gainDb, double frequency, double q, int peqType, bool bypassed);

// One cut-filter record (FreqGrid index, CutSlope) synthesised at its single-precision
// frequency into block 10 (high-pass) or 11 (low-pass); then the total is redrawn.
void UpdateCutCurve(Plot& plot, const protocol::CutFilter& filter, bool highPass, int channel);
// Reads the channel's cut filters from the model, synthesises one of them and redraws the total.
void UpdateHighPassCurve(Plot& plot, const protocol::LUnitControl& unit, int channel);
void UpdateLowPassCurve(Plot& plot, const protocol::LUnitControl& unit, int channel);

}  // namespace kova::eq
