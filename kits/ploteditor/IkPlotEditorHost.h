// Installs the plot editor as the plot kit's editor host (done by RegisterPlotEditorKit).
#pragma once

class TIkPlotEditorForm;
class TIkPlotMasterManager;

void InstallPlotEditorHost();
// The editor window open for a master, or nullptr.
TIkPlotEditorForm* IkPlotEditorFormOf(TIkPlotMasterManager* master);
