#pragma once
// The main window's settings of a channel graph and a sample channel (five bands, high- and
// low-pass, the second band selected), shared by the gallery pictures, tests and benchmarks.
#include "eq/LMyFFTDrawPhase.h"

namespace kova::eq {

// 1070 x 255 (or the given width), range 966-3840 by -18..18 dB, no auto-scaling, n96000.
void SetUpChannelGraph(LMyFFTDrawPhase& graph, int width = 1070);
// The magnitude view's or the phase view's value axis.
void SetGraphView(LMyFFTDrawPhase& graph, bool phase);
// Five bands, a high-pass and a low-pass into the calculator, the total drawn and the second
// band's caption and fill shown.
void FillSampleChannel(Plot& plot, int channel);

}  // namespace kova::eq
