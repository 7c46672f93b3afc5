// The design of the plot editor's window definition (resources/forms/TIkPlotEditorForm.kdf): the
// window is built in memory from the page tables (IkPlotEditorPages.h), laid out row by row on
// each sub-page, and written with WriteComponent. kova-ploteditor-form writes the file; a test
// compares it with the result.
#pragma once

#include <QString>

// The definition text as the tables make it.
QString IkPlotEditorFormText();
