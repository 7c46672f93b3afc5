// SVG files written in memory, for tests of what is drawn on a vector device (link Qt6::Svg).
#pragma once

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <functional>

namespace kovatest {

// The bytes of the SVG file that paint draws on a page of that size (its view box the page).
inline QByteArray SvgOf(QSize page, const std::function<void(QPainter&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(page);
        svg.setViewBox(QRect(QPoint(0, 0), page));
        QPainter painter(&svg);
        paint(painter);
    }
    return buffer.data();
}

}  // namespace kovatest
