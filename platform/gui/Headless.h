// Headless rendering: the offscreen platform at 96 dpi with pinned fonts, for tests and for the
// gallery program, and rendering a widget into an image.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Call before the application object is created: selects the offscreen platform (unless
// QT_QPA_PLATFORM is already set), 96 dpi, no high-dpi scaling.
void PrepareHeadlessEnvironment();
// Call after the application object exists: registers the pinned fonts (DejaVu Sans, DejaVu Sans
// Mono, WenQuanYi Micro Hei), maps the usual Windows font names to them and sets the default
// application font (DejaVu Sans, 11 pixels = 8 points at 96 dpi). Returns false when a pinned
// font file is missing (rendering then falls back to whatever fontconfig offers).
bool PinFonts();

// Lays out and renders a widget (and its children) into an RGB32 image of its size. The widget
// need not be shown; it is laid out at its current geometry.
// For programs without their own application object (benchmarks): makes one QApplication on
// the first call, offscreen and with the pinned fonts; later calls do nothing.
void EnsureHeadlessApplication(const char* programName);

QImage RenderWidget(QWidget* widget);
// Saves a PNG under $KOVA_TEST_OUTPUT (or the current directory) with our own encoder; returns
// the path written.
QString SaveTestImage(const QImage& image, const QString& name);
