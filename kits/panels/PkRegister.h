// Registration of the panel kit with the window-definition reader: the control classes by name,
// the kit's own event types, and the readers that consume property names of older definitions.
#pragma once

// Registers everything once; later calls do nothing. The program and the tests call it before
// reading window definitions.
void RegisterPanelKit();
