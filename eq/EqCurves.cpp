/*
 * Draws a channel's PEQ curve from its band table, one block per row, then redraws the channel's
 * total curve.
 */
#include "eq/EqCurves.h"

#include "eq/response/CurveUpdates.h"

namespace kova::eq {

void UpdatePeqCurve(Plot& plot, const TMyPEQAllpass* table, int channel) {
  if (!table) return;
  // The row count comes from the table itself, so 5- and 7-row tables both fill blocks 0 to rows -
  // 1.
  for (int row = 0; row < table->GetChannelNumber(); ++row)
    ApplyPeqBand(plot, row, table->GetGainValue(row), table->GetFreqValue(row), table->GetQValue(row),
                 table->GetTypeValue(row), table->GetBypassValue(row));
  plot.DrawTotal(channel);
}

}  // namespace kova::eq
