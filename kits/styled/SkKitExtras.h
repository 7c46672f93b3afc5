// Registration of the splash screen, rich-text label and image list classes and of their event
// types with the class and property registries. Call once at start-up, before window
// definitions are read (RegisterStyledKit does not cover these classes).
#pragma once

void RegisterStyledKitExtras();
