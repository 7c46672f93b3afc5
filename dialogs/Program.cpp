#include "dialogs/Program.h"

#include <exception>
#include <memory>

#include "kits/panels/PkRegister.h"
#include "kits/styled/StyledKit.h"
#include "platform/gui/Application.h"
#include "platform/gui/Headless.h"

namespace kova::dialogs {

int RunProgram(int argc, char** argv, const ProgramOptions& options) {
    std::unique_ptr<TApplication> ownApp;
    if (!QCoreApplication::instance()) ownApp = std::make_unique<TApplication>(argc, argv);
    if (auto* app = qobject_cast<TApplication*>(QCoreApplication::instance())) app->SetTitle(kApplicationTitle);
    try {
        PinFonts();
        RegisterStyledKit();
        RegisterPanelKit();
        if (options.BeforeWindowCreated) options.BeforeWindowCreated(QStringLiteral("fmMain"));
        auto fmMain = std::make_unique<mainwindow::TfmMain>(platform::RealClock::instance(), options.Instance);
        fmMain->BeforeWindowCreated = options.BeforeWindowCreated;
        // A second copy has asked its loop to end and shows nothing, but its windows are created
        // all the same: the loop ends at its first turn.
        fmMain->CreateSecondaryWindows();
        // The main window closed for good: the loop returns (other windows close with the program).
        fmMain->OnClosed = [] { QCoreApplication::exit(0); };
        if (!fmMain->SecondInstance()) fmMain->show();
        if (options.Started) options.Started(*fmMain);
        QCoreApplication::exec();
    } catch (...) {
        HandleException(std::current_exception());
        // A start-up (or a run) that failed must not look like success to the shell or the
        // desktop launcher that started the program.
        return 1;
    }
    return 0;
}

}  // namespace kova::dialogs
