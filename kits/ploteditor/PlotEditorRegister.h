// Registers the plot editor's controls and forms with the class registry (before any window
// definition that uses them is read). Safe to call more than once.
#pragma once

void RegisterPlotEditorKit();
