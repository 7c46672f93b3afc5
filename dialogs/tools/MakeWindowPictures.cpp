// Draws the windows' own background pictures and writes them as PNG files:
//   splash.png             600 x 300, the start-up splash window's background (the window takes
//                          the picture's size; the program name, version and "Loading" line are
//                          drawn over it in white at 70,130 / 490,140 / 180,210)
//   work_status_base.png   260 x 319, the background of the preset store and recall lists (the
//                          client area of the store list; the recall list, 3 pixels shorter,
//                          shows all but its last rows). Its title band (0-30) carries a white
//                          caption, the list sits at 12,32 236 x 236 and Cancel at 82,276.
// Run: kova-window-pictures <folder>; the output is committed under resources/pictures/windows.
#include "platform/gui/ImageCodecs.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// The editor's dark page colours (the main window's page and group colours) and its accent.
const QColor kPageTop(0x2E, 0x34, 0x3E);
const QColor kPageBottom(0x16, 0x1A, 0x20);
const QColor kAccent(0xFF, 0x9A, 0x2E);
const QColor kTeal(0x3C, 0xC8, 0xC0);

// A response curve over the width: a low shelf, a peak and a high roll-off, in pixels above y0.
double Curve(double x, double w) {
    const double f = x / w;
    const double shelf = 12.0 / (1.0 + std::exp((f - 0.18) * 28.0));
    const double peak = 22.0 * std::exp(-std::pow((f - 0.52) / 0.07, 2.0));
    const double roll = -14.0 / (1.0 + std::exp(-(f - 0.86) * 30.0));
    return shelf + peak + roll;
}

QImage Splash() {
    const int w = 600, h = 300;
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0.0, QColor(0x24, 0x30, 0x44));
    bg.setColorAt(0.55, QColor(0x14, 0x1A, 0x26));
    bg.setColorAt(1.0, QColor(0x0A, 0x0D, 0x14));
    p.fillRect(img.rect(), bg);
    // A soft light behind the program name.
    QRadialGradient glow(QPointF(300, 120), 300);
    glow.setColorAt(0.0, QColor(0x50, 0x70, 0xA0, 70));
    glow.setColorAt(1.0, QColor(0x50, 0x70, 0xA0, 0));
    p.fillRect(img.rect(), glow);
    // The analyser grid of the lower part: faint, so that the white texts stay readable.
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 14), 1));
    for (int x = 30; x < w; x += 30) p.drawLine(QPointF(x + 0.5, 250), QPointF(x + 0.5, h - 1));
    for (int y = 250; y < h; y += 16) p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));
    // Spectrum bars along the bottom edge.
    for (int i = 0; i < 40; ++i) {
        const double x = 6 + i * 14.8;
        const double level = 10 + 18 * std::abs(std::sin(i * 0.61)) * std::exp(-i / 46.0) + 5 * std::abs(std::cos(i * 1.7));
        QLinearGradient bar(0, h - level, 0, h);
        bar.setColorAt(0.0, QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 90));
        bar.setColorAt(1.0, QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 20));
        p.fillRect(QRectF(x, h - level, 10, level), bar);
    }
    // The response curve, with a faint fill under it.
    const double y0 = 284;
    QPainterPath line;
    for (int x = 0; x <= w; x += 2) {
        const double y = y0 - Curve(x, w);
        if (x == 0) line.moveTo(x, y);
        else line.lineTo(x, y);
    }
    QPainterPath area = line;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    QLinearGradient under(0, y0 - 24, 0, h);
    under.setColorAt(0.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 60));
    under.setColorAt(1.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    p.fillPath(area, under);
    p.setPen(QPen(kAccent, 2.0));
    p.drawPath(line);
    // Band handles on the curve.
    for (double f : {0.18, 0.52, 0.86}) {
        const double x = f * w, y = y0 - Curve(x, w);
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 200), 1.5));
        p.setBrush(QColor(0x20, 0x24, 0x2C));
        p.drawEllipse(QPointF(x, y), 5, 5);
    }
    // An accent rule under the program texts and a thin frame around the picture.
    QLinearGradient rule(70, 0, 560, 0);
    rule.setColorAt(0.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    rule.setColorAt(0.2, kAccent);
    rule.setColorAt(0.8, kAccent);
    rule.setColorAt(1.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
    p.fillRect(QRectF(70, 176, 490, 2), rule);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5A, 0x66, 0x78), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.setPen(QPen(QColor(0x00, 0x00, 0x00, 120), 1));
    p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    // Three small knobs in the upper left: the processor's face.
    for (int k = 0; k < 3; ++k) {
        const QPointF c(40 + k * 34, 44);
        QRadialGradient knob(c - QPointF(3, 3), 14);
        knob.setColorAt(0.0, QColor(0x9A, 0xA2, 0xB0));
        knob.setColorAt(1.0, QColor(0x3A, 0x40, 0x4A));
        p.setPen(QPen(QColor(0x10, 0x12, 0x16), 1));
        p.setBrush(knob);
        p.drawEllipse(c, 12, 12);
        const double a = (-135 + k * 100) * M_PI / 180.0;
        p.setPen(QPen(kAccent, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(9 * std::sin(a), -9 * std::cos(a)));
    }
    p.end();
    return img;
}

QImage WorkStatusBase() {
    const int w = 260, h = 319;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0.0, kPageTop);
    bg.setColorAt(1.0, kPageBottom);
    p.fillRect(img.rect(), bg);
    // The title band (the caption at 12,6 236 x 22): a little lighter, an accent line under it.
    QLinearGradient band(0, 0, 0, 28);
    band.setColorAt(0.0, QColor(0x44, 0x4C, 0x5A));
    band.setColorAt(1.0, QColor(0x30, 0x36, 0x42));
    p.fillRect(QRectF(0, 0, w, 28), band);
    p.fillRect(QRectF(0, 27, w, 1), QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 180));
    // A sunken well around the list (12,32 236 x 236).
    const QRectF well(8, 29, 244, 243);
    p.setBrush(QColor(0x12, 0x15, 0x1A));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(well, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5A, 0x64, 0x74), 1));
    p.drawRoundedRect(well.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The window's edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x10, 0x12, 0x16), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return img;
}

bool Save(const QString& folder, const QString& name, const QImage& img) {
    return SavePngFile(folder + QLatin1Char('/') + name, img);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kova-window-pictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = Save(folder, QStringLiteral("splash.png"), Splash()) &&
                    Save(folder, QStringLiteral("work_status_base.png"), WorkStatusBase());
    if (!ok) {
        std::fprintf(stderr, "kova-window-pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
