// The program's entry point: the application object, the main window and its secondary
// windows, the message loop. Any exception that escapes is shown; the program returns 0.
#include <exception>
#include <memory>

#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    // The application object's own title (the caption of its exception message box).
    app.SetTitle("KOVA DSP Processor Editor V1.2");
    try {
        PinFonts();
        RegisterStyledKit();
        RegisterPanelKit();
        auto fmMain = std::make_unique<kova::mainwindow::TfmMain>();
        // A second copy has raised the first one: it shows nothing and ends with its loop.
        if (!fmMain->SecondInstance()) {
            fmMain->CreateSecondaryWindows();
            fmMain->OnClosed = [] { QCoreApplication::quit(); };
            fmMain->show();
        }
        app.exec();
    } catch (...) {
        HandleException(std::current_exception());
    }
    return 0;
}
