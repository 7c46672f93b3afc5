#pragma once
// The program: the application object and its title, the kits, the main window and then every
// secondary window once, in their fixed order, the message loop. An exception that escapes the
// creation or the loop is shown through the message service, and the program then returns 1;
// otherwise it returns 0.
#include <QString>
#include <functional>

#include "mainwindow/TfmMain.h"

namespace kova::dialogs {

// The application object's own title: the caption of its exception message box.
inline constexpr const char* kApplicationTitle = "KOVA DSP Processor Editor V1.2";

struct ProgramOptions {
    mainwindow::InstanceOptions Instance;
    // Called with each window's instance name just before it is created (tests make one throw).
    std::function<void(const QString&)> BeforeWindowCreated;
    // Called once every window exists, just before the message loop runs.
    std::function<void(mainwindow::TfmMain&)> Started;
};

// Runs the program; uses the application object that exists, else makes its own. Returns 0
// when it ended normally (also a second copy that ends at once), 1 after an exception.
int RunProgram(int argc, char** argv, const ProgramOptions& options = {});

}  // namespace kova::dialogs
