// Small helpers shared by the platform GUI tests.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

#include <QImage>
#include <QPaintDevice>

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

// The metrics of a test device of that size at 96 dpi (a quarter of a pixel count in millimetres),
// for paint devices that hand what is drawn to a paint engine of a test's own.
inline int TestDeviceMetric(QPaintDevice::PaintDeviceMetric m, QSize size) {
    switch (m) {
        case QPaintDevice::PdmWidth: return size.width();
        case QPaintDevice::PdmHeight: return size.height();
        case QPaintDevice::PdmWidthMM: return size.width() / 4;
        case QPaintDevice::PdmHeightMM: return size.height() / 4;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 96;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return 0x7fffffff;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
    }
}
