// Small helpers shared by the platform GUI tests.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

#include <QImage>
#include <QPainter>

#include <functional>

#include "tests/support/SvgTestSupport.h"

inline QImage WhiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

inline TColor At(const QImage& img, int x, int y) {
    if (!img.rect().contains(x, y)) return clNone;
    return FromQColor(QColor::fromRgb(img.pixel(x, y)));
}

// Bounding box of the pixels that differ from white.
inline QRect InkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
}

// The bytes of an SVG file of the size (its view box the same) on which a canvas drew.
inline QByteArray SvgOf(QSize size, const std::function<void(TCanvas&)>& draw) {
    return kovatest::SvgOf(size, [&](QPainter& p) {
        TCanvas c(&p);
        draw(c);
    });
}
