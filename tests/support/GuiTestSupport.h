// Helpers for widget tests (linked into every GUI test through kova_gui_test_main).
#pragma once

#include "platform/gui/Headless.h"

#include <QImage>
#include <QString>

class QWidget;

namespace kovatest {
// Renders the widget (laid out at its current geometry) into an RGB32 image.
inline QImage Render(QWidget* w) { return RenderWidget(w); }
// Renders and saves <KOVA_TEST_OUTPUT>/<name>.png; returns the image.
QImage RenderAndSave(QWidget* w, const QString& name);
}  // namespace kovatest
