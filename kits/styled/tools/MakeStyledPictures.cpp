// Draws the styled kit's pictures and writes them as PNG files: the fader thumb in its four
// states (16 by 29 pixels, transparent around the cap) and the small item pictures of the value
// box. Run: kova-styled-pictures <folder>; the output is committed under resources/pictures/styled.
#include "platform/gui/ImageCodecs.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Colours for one thumb state: top, middle and bottom are gradient stops, edge is the outline and
// line is the pointer. The grooves take their colours from top and bottom.
struct ThumbLook {
    QColor top, middle, bottom, edge, line;
};

QImage Thumb(const ThumbLook& look) {
    QImage img(16, 29, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the 1-pixel outline on whole pixels. The cap spans 0.5 to 15.5
    // across and 0.5 to 28.5 down inside the 16 by 29 image.
    const QRectF body(0.5, 0.5, 15, 28);
    QPainterPath cap;
    cap.addRoundedRect(body, 2.5, 2.5);
    // The gradient runs over the full 29 rows. The middle colour holds from 0.45 to 0.55, then
    // drops to middle.darker(112), which leaves a crease near the centre before the fade to
    // bottom.
    QLinearGradient g(0, 0, 0, 29);
    g.setColorAt(0.0, look.top);
    g.setColorAt(0.45, look.middle);
    g.setColorAt(0.55, look.middle.darker(112));
    g.setColorAt(1.0, look.bottom);
    p.fillPath(cap, g);
    p.setPen(QPen(look.edge, 1));
    p.drawPath(cap);
    // Grip grooves above and below the pointer line.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each groove is a dark line at y with a light line below it: rows 5-6, 8-9, 20-21 and 23-24,
    // from x 3 to 12. They stay clear of the pointer at rows 14-15.
    for (int y : {5, 8, 20, 23}) {
        p.setPen(look.bottom.darker(130));
        p.drawLine(3, y, 12, y);
        p.setPen(look.top.lighter(115));
        p.drawLine(3, y + 1, 12, y + 1);
    }
    // The pointer: the line that marks the value, across the middle of the cap.
    p.setPen(look.line);
    // Row 14 is the centre of the 29 rows (0 to 28), so the value mark sits at the thumb's middle.
    // The darker row 15 beneath it gives the mark depth.
    p.drawLine(1, 14, 14, 14);
    p.setPen(look.line.darker(140));
    p.drawLine(1, 15, 14, 15);
    return img;
}

// Fills a triangle in a 9 by 12 transparent image, tip up or tip down. Both shapes span x 1 to 8,
// with the tip at x 4.5, the image's horizontal centre.
QImage Arrow(bool up, QColor color) {
    QImage img(9, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath a;
    if (up) {
        a.moveTo(4.5, 2.5);
        a.lineTo(8, 8.5);
        a.lineTo(1, 8.5);
    } else {
        a.moveTo(1, 3.5);
        a.lineTo(8, 3.5);
        a.lineTo(4.5, 9.5);
    }
    a.closeSubpath();
    p.fillPath(a, color);
    return img;
}

// Joins the folder and name with a slash and returns SavePngFile's result unchanged.
bool Save(const QString& folder, const QString& name, const QImage& img) {
    return SavePngFile(folder + QLatin1Char('/') + name, img);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Exit codes: 2 when the folder argument is missing, 1 when a file cannot be written, 0 when
    // all six are written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kova-styled-pictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const ThumbLook normal{QColor(0x9A, 0x9E, 0xA4), QColor(0x6C, 0x71, 0x78), QColor(0x3E, 0x42, 0x48),
                           QColor(0x22, 0x25, 0x29), QColor(0xF4, 0xF4, 0xF4)};
    const ThumbLook hot{QColor(0xB4, 0xC4, 0xD6), QColor(0x7E, 0x92, 0xAA), QColor(0x4A, 0x5A, 0x6E),
                        QColor(0x22, 0x2C, 0x38), QColor(0xFF, 0xFF, 0xFF)};
    const ThumbLook down{QColor(0x74, 0x78, 0x7E), QColor(0x50, 0x54, 0x5A), QColor(0x30, 0x33, 0x38),
                         QColor(0x18, 0x1A, 0x1D), QColor(0xFF, 0x9A, 0x2E)};
    const ThumbLook disabled{QColor(0xD4, 0xD4, 0xD4), QColor(0xC2, 0xC2, 0xC2), QColor(0xAE, 0xAE, 0xAE),
                             QColor(0x90, 0x90, 0x90), QColor(0xE8, 0xE8, 0xE8)};
    // The && chain stops at the first failed save, so later pictures are not attempted and files
    // already written stay in place.
    bool ok = Save(folder, QStringLiteral("fader-thumb.png"), Thumb(normal)) &&
              Save(folder, QStringLiteral("fader-thumb-hot.png"), Thumb(hot)) &&
              Save(folder, QStringLiteral("fader-thumb-down.png"), Thumb(down)) &&
              Save(folder, QStringLiteral("fader-thumb-disabled.png"), Thumb(disabled)) &&
              Save(folder, QStringLiteral("valuebox-up.png"), Arrow(true, QColor(0x40, 0x40, 0x40))) &&
              Save(folder, QStringLiteral("valuebox-down.png"), Arrow(false, QColor(0x40, 0x40, 0x40)));
    if (!ok) {
        std::fprintf(stderr, "kova-styled-pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
