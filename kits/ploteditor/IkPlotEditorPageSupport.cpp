/*
 * Helpers the plot editor's pages call: the texts for a channel's statistics, the clamped write of
 * a layout object's start and stop percentages, whole-channel and whole-plot data loads, and the
 * state of a page's log controls. Each load reads the file into a scratch channel or scratch plot
 * first. The scratch channels are shaped like their targets, so the points read are stored as the
 * target would store them. The real channel or plot is cleared and refilled only after the scratch
 * read has returned, so a throw from the read never reaches the target.
 */
#include "kits/ploteditor/IkPlotEditorPageSupport.h"

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"
#include "kits/ploteditor/IkPlotEditorForm.h"

#include <algorithm>

namespace {

QString ValueText(TIkPlotAxis* axis, double value) { return axis ? axis->GetLabelText(value) : FloatToStr(value); }

// Plain decimal count with a unit word and no scaling: 1024 gives "1024 Bytes".
QString Bytes(qint64 n) { return QString::number(n) + QStringLiteral(" Bytes"); }

// A scratch channel has no plot to track or log to, and keeps its points as the target would.
void ShapeLike(TIkPlotChannelCustom* scratch, const TIkPlotChannelCustom* target) {
    scratch->SetXAxisTrackingEnabled(false);
    scratch->SetYAxisTrackingEnabled(false);
    scratch->SetDataStyle(target->DataStyle());
    scratch->SetRingBufferSize(target->RingBufferSize());
}

// Appends every point of from (null and empty flags kept) to to.
void AppendPoints(const TIkPlotChannelCustom& from, TIkPlotChannelCustom* to) {
    // GetXYEmptyNull hands back empty before null, while AddPoint takes null before empty; the
    // named locals keep each flag in its own slot.
    for (int i = 0; i < from.Count(); ++i) {
        double x = 0, y = 0;
        bool empty = false, null = false;
        from.GetXYEmptyNull(i, x, y, empty, null);
        to->AddPoint(x, y, null, empty);
    }
}

}  // namespace

TIkChannelStatsTexts IkChannelStatsTexts(TIkPlotChannelCustom* channel) {
    TIkChannelStatsTexts t;
    // Counts and sizes are read as they stand; only the min, max and mean getters below depend on
    // the recalculation.
    t.PointCount = QString::number(channel->Count());
    t.PointCapacity = QString::number(channel->Capacity());
    t.Memory = Bytes(channel->MemoryUsed());
    t.DataPointSize = Bytes(channel->DataPointSize());
    t.MaxDataPoints = QString::number(channel->MaxDataPoints());
    channel->ReCalcRunningMinMaxMean();
    TIkPlotAxis* x = channel->XAxis();
    TIkPlotAxis* y = channel->YAxis();
    t.XMin = ValueText(x, channel->RunningXMin());
    t.XMax = ValueText(x, channel->RunningXMax());
    t.XMean = ValueText(x, channel->RunningXMean());
    t.YMin = ValueText(y, channel->RunningYMin());
    t.YMax = ValueText(y, channel->RunningYMax());
    t.YMean = ValueText(y, channel->RunningYMean());
    return t;
}

std::pair<double, double> IkOrderedStartStop(double start, double stop) {
    // The negated test also catches NaN. Start -5 with stop 50 gives 0 and 50; start 40 with stop
    // 30 keeps start and moves stop to 41; start 150 with stop 20 gives 99 and 100.
    if (!(start >= 0)) start = 0;  // NaN too
    start = std::min(start, 99.0);
    if (!(stop >= start + 1)) stop = start + 1;
    stop = std::min(stop, 100.0);
    return {start, stop};
}

void IkWriteStartStop(TIkPlotLayoutObject* object, double start, double stop) {
    const auto [a, b] = IkOrderedStartStop(start, stop);
    // A clamped pair equal to the object's current values makes no SetStartStop call.
    if (a == object->StartPercent() && b == object->StopPercent()) return;
    object->SetStartStop(a, b);
}

void IkLoadChannelDataKeepingPoints(TIkPlotChannelCustom* channel, const QString& fileName) {
    // The owner and the scratch channel live on this stack frame and go when the function returns;
    // the four no-op handlers fill the constructor's event slots.
    QObject scratchOwner;
    const TNotifyEvent none([](QObject*) {});
    TIkXYPlotChannel scratch(&scratchOwner, none, none, none, none);
    ShapeLike(&scratch, channel);
    scratch.LoadDataFromFile(fileName, false);
    // Reached only when LoadDataFromFile returned normally.
    channel->Clear();
    AppendPoints(scratch, channel);
}

void IkLoadPlotDataKeepingPoints(TIkPlotComponent* plot, const QString& fileName) {
    TIkPlot scratch;
    // The scratch plot's default channels are dropped so that each AddChannel below gives one
    // scratch channel per plot channel, index for index.
    scratch.RemoveAllChannels();
    scratch.SetDataFileColumnSeparator(plot->DataFileColumnSeparator());
    scratch.SetDataFileFormat(plot->DataFileFormat());
    for (int i = 0; i < plot->ChannelCount(); ++i) ShapeLike(scratch.GetChannelCustom(scratch.AddChannel()), plot->GetChannelCustom(i));
    scratch.LoadDataFromFile(fileName);
    // Clearing waits until the scratch read has succeeded; the appends then run between
    // BeginUpdate and EndUpdate.
    plot->ClearAllData();
    plot->BeginUpdate();
    for (int i = 0; i < plot->ChannelCount(); ++i) AppendPoints(*scratch.GetChannelCustom(i), plot->GetChannelCustom(i));
    plot->EndUpdate();
    plot->SetLastDataFileName(fileName);
    // The file name is recorded before OnAfterLoadData runs, and the event runs only when one is
    // set.
    if (plot->OnAfterLoadData) plot->OnAfterLoadData(plot);
}

void IkLoadLogState(TIkPlotEditorForm& form, const QString& prefix, bool logging) {
    // Logging disables the LogFileName controls through DisableNoClear; otherwise they are enabled
    // again.
    if (logging) form.DisableNoClear(prefix + "LogFileName");
    else form.EnableControls(prefix + "LogFileName");
    form.Control<TIkComponentEditorButton>(prefix + "LogActivateButton")->SetEnabled(!logging);
    form.Control<TIkComponentEditorButton>(prefix + "LogDeactivateButton")->SetEnabled(logging);
}
