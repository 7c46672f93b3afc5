// Small pieces the plot editor's pages share with their tests: the channel statistics texts, the
// ordered write of a layout object's start and stop percentages, and loading a channel's data
// file so that a failed load leaves the points as they were.
#pragma once

#include <QString>
#include <utility>

class TIkPlotChannelCustom;
class TIkPlotComponent;
class TIkPlotEditorForm;
class TIkPlotLayoutObject;

// The texts of the channel page's "Stats" sub-page, in the order of its displays.
struct TIkChannelStatsTexts {
    QString PointCount, PointCapacity, Memory, DataPointSize, MaxDataPoints;
    QString XMin, XMax, XMean, YMin, YMax, YMean;
};

// Recomputes the channel's running minimum, maximum and mean over its valid points and returns
// the texts: counts as decimal integers, sizes followed by " Bytes", values in the label format
// of the channel's axis (the plain number format when it has none).
TIkChannelStatsTexts IkChannelStatsTexts(TIkPlotChannelCustom* channel);

// Start and stop percentages as a pair the object keeps as given: start within 0..99, stop
// within start + 1..100 (a typed start above the old stop moves the stop, not the start).
std::pair<double, double> IkOrderedStartStop(double start, double stop);
// Writes both at once in that order, so neither is adjusted against the other's old value.
void IkWriteStartStop(TIkPlotLayoutObject* object, double start, double stop);

// Reads the channel's data file into a scratch channel of the same store kind and ring size;
// only when that succeeds are the channel's points replaced by the ones read. A file that cannot
// be read or parsed raises its error and leaves the channel untouched.
void IkLoadChannelDataKeepingPoints(TIkPlotChannelCustom* channel, const QString& fileName);

// The same for the whole plot: the file is read into a scratch plot with as many channels, each
// of the same store kind and ring size; only when that succeeds are all the plot's points
// cleared and the ones read put into its channels.
void IkLoadPlotDataKeepingPoints(TIkPlotComponent* plot, const QString& fileName);

// The log controls of a page ("Channel" or "Control" + "LogFileName...", "LogActivateButton",
// "LogDeactivateButton") follow the logging: the file name is kept but cannot change while the
// log runs; Activate and Deactivate are each enabled only when they can act.
void IkLoadLogState(TIkPlotEditorForm& form, const QString& prefix, bool logging);
