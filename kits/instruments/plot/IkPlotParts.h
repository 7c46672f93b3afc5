// The plot's frame objects: tool bar, legend, table, label, data cursor, limit and annotation.
// Each lives in its own file; this header gathers them.
#pragma once

#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotDataCursor.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "kits/instruments/plot/IkPlotLimit.h"
#include "kits/instruments/plot/IkPlotTable.h"
#include "kits/instruments/plot/IkPlotToolBar.h"
