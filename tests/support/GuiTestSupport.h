// Helpers for widget tests (linked into every GUI test through kova_gui_test_main).
#pragma once

#include "platform/core/Clock.h"
#include "platform/core/GuiDispatcher.h"
#include "platform/gui/Headless.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <chrono>
#include <functional>

class QWidget;

namespace kovatest {
// Renders the widget (laid out at its current geometry) into an RGB32 image.
inline QImage Render(QWidget* w) { return RenderWidget(w); }
// Renders and saves <KOVA_TEST_OUTPUT>/<name>.png; returns the image.
QImage RenderAndSave(QWidget* w, const QString& name);
// How many pixels of a differ from b's by more than `levels` in some colour channel (same sizes).
int PixelsDiffering(const QImage& a, const QImage& b, int levels);
// The first page of a PDF file rendered at dpi by pdftoppm (poppler-utils, which the set-up
// script installs), as RGB32; a null image when the tool is missing or fails.
QImage RenderPdfPage(const QString& pdf, int dpi);

// A text of n UTF-16 units: the piece over and over.
inline QString Repeated(const QString& piece, qsizetype n) {
    QString out;
    while (out.size() < n) out += piece;
    out.truncate(n);
    return out;
}

// Sets an environment variable for the lifetime of the object (a test's own HOME or
// XDG_CONFIG_HOME, so that nothing is written to the user's real folders).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
// Serves the GUI thread until pred holds; when nothing happens for a moment, moves the virtual
// time on by step, except while awaiting says the processor still owes an answer (for up to a
// minute of real time): a simulated processor that answers late on a loaded machine must not
// turn into a time-out.
inline bool DriveVirtualTime(kova::platform::VirtualClock& clock, const std::function<bool()>& pred,
                             const std::function<bool()>& awaiting, kova::platform::Millis step, int maxSteps) {
    int waits = 0;
    for (int i = 0; i < maxSteps;) {
        if (kova::platform::GuiDispatcher::processEventsUntil(pred, std::chrono::milliseconds(20))) return true;
        if (awaiting() && ++waits < 3000) continue;
        clock.advance(step);
        ++i;
    }
    return pred();
}

}  // namespace kovatest
