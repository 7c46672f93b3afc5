// The application object and the one catching point for exceptions.
//
// Exceptions never unwind through Qt's event loop: TApplication::notify catches whatever an
// event handler throws and hands it to HandleException, which shows it in the exception message
// box (through the message service) and lets the program go on. Code that runs outside event
// delivery (queued lambdas, timers started by hand, the entry point around exec()) wraps its
// calls with GuardedCall, which does the same.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // The program's title (caption of message boxes).
    QString Title() const { return title_; }
    void SetTitle(const QString& t) { title_ = t; }

private:
    QString title_;
};

// The text shown for an exception (its what(), or "Unknown exception" for foreign types).
QString ExceptionMessage(std::exception_ptr e);
// Shows the current exception (call inside a catch block) or the given one in the exception
// message box. An installed OnException hook is called instead when set.
void HandleException(std::exception_ptr e);
// Replaces the default showing (nullptr restores it). Returns the previous hook.
using ExceptionHook = std::function<void(std::exception_ptr)>;
ExceptionHook SetExceptionHook(ExceptionHook hook);
// Runs fn; an exception is handled as above and false returned.
bool GuardedCall(const std::function<void()>& fn);
// The application title used by message boxes ("" when no TApplication).
QString ApplicationTitle();
