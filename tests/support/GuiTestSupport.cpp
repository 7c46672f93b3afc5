/*
 * Renders widgets to images for tests and compares them, and turns the first page of a PDF into an
 * image by running the external pdftoppm tool.
 */
#include "tests/support/GuiTestSupport.h"

#include "platform/gui/ImageCodecs.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace kovatest {
QImage RenderAndSave(QWidget* w, const QString& name) {
    QImage img = RenderWidget(w);
    SaveTestImage(img, name);
    return img;
}

// Walks a's width and height and reads b at the same points. A pixel counts once if any of red,
// green or blue differs by more than levels; alpha is ignored. With levels 2, red 100 against 103
// counts.
int PixelsDiffering(const QImage& a, const QImage& b, int levels) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                 std::abs(qBlue(p) - qBlue(q)) > levels;
        }
    return n;
}

QImage RenderPdfPage(const QString& pdf, int dpi) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    // With -singlefile, pdftoppm writes stem plus ".png", so "a.pdf" yields "a.pdf.page.png", the
    // file opened below.
    const QString stem = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                   pdf, stem});
    // A run longer than 60 seconds or a nonzero exit gives a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QFile png(stem + QStringLiteral(".png"));
    if (!png.open(QIODevice::ReadOnly)) return {};
    return DecodePng(png.readAll()).convertToFormat(QImage::Format_RGB32);
}
}  // namespace kovatest
