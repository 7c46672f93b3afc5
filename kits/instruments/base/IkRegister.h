// Registers the instrument kit's controls with the class registry (before any window definition
// that uses them is read). Safe to call more than once.
#pragma once

void RegisterInstrumentKit();
