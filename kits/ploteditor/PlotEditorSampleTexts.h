// A sample Simplified Chinese translation list for the plot editor (original, replacement).
#pragma once

#include <QString>
#include <utility>
#include <vector>

class TIkPlotComponent;

const std::vector<std::pair<QString, QString>>& IkPlotEditorChineseSample();
// Adds the sample to the plot's translation pairs.
void IkAddPlotEditorChineseSample(TIkPlotComponent* plot);
