// Registration of the styled kit's component classes and event types with the class and
// property registries. Call once at start-up, before window definitions are read.
#pragma once

void RegisterStyledKit();
