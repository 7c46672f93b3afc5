/*
 * Catches exceptions at the edges of event delivery and guarded calls and sends each to
 * HandleException. HandleException calls an installed hook when one is set; otherwise it builds an
 * error request from ExceptionMessage and shows it through the message service, printing to stderr
 * as a fallback. The hook and a reentry flag live in function-local statics that all calls share.
 */
#include "platform/gui/Application.h"

#include "platform/gui/Services.h"

#include <cstdio>
#include <typeinfo>

namespace {
// An empty function here means the default path: the message box.
ExceptionHook& Hook() {
    static ExceptionHook hook;
    return hook;
}
// Set while HandleException shows its message box.
bool& InHandler() {
    static bool in = false;
    return in;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), title_(applicationName()) {}
TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        // Reports the event as unhandled once its handler threw.
        return false;
    }
}

QString ExceptionMessage(std::exception_ptr e) {
    if (!e) return QString();
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void HandleException(std::exception_ptr e) {
    if (!e) return;
    // The hook takes precedence, so while one is installed nothing is shown or printed here.
    if (Hook()) {
        Hook()(e);
        return;
    }
    const QString text = ExceptionMessage(e);
    // An exception raised while the message box itself runs is printed, not shown again.
    if (InHandler()) {
        std::fprintf(stderr, "exception: %s\n", text.toLocal8Bit().constData());
        return;
    }
    InHandler() = true;
    try {
        TMessageRequest req;
        req.text = text;
        req.type = mtError;
        req.buttons = mbOK;
        req.isException = true;
        MessageService().Show(req);
    } catch (...) {
        std::fprintf(stderr, "exception: %s\n", text.toLocal8Bit().constData());
    }
    // Cleared after the box closes, and also when Show throws, since the catch above swallows the
    // exception.
    InHandler() = false;
}

ExceptionHook SetExceptionHook(ExceptionHook hook) {
    // The swap installs the new hook and leaves the previous one in the parameter, which is
    // returned.
    std::swap(hook, Hook());
    return hook;
}

bool GuardedCall(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

QString ApplicationTitle() {
    if (auto* a = qobject_cast<TApplication*>(QCoreApplication::instance())) return a->Title();
    // A plain QCoreApplication gives its application name; with no instance at all the result is
    // empty.
    if (QCoreApplication::instance()) return QCoreApplication::applicationName();
    return QString();
}
