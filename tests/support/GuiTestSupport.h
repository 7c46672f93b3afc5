// Helpers for widget tests (linked into every GUI test through kova_gui_test_main).
#pragma once

#include "platform/gui/Headless.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace kovatest {
// Renders the widget (laid out at its current geometry) into an RGB32 image.
inline QImage Render(QWidget* w) { return RenderWidget(w); }
// Renders and saves <KOVA_TEST_OUTPUT>/<name>.png; returns the image.
QImage RenderAndSave(QWidget* w, const QString& name);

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
}  // namespace kovatest
