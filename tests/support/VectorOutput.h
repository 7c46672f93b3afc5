// Reading back what vector outputs hold: every coordinate of the shapes in an SVG file, in the
// content of a PDF file's first page and in a recorded picture, each in the coordinates of its
// page; and part of a PDF page rendered by pdftoppm.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPaintEngine;
class QPicture;

namespace kovatest {

// A paint device of that size (side x side pixels) at 96 dpi that hands all painting to a test's
// own engine.
class EngineDevice : public QPaintDevice {
public:
    EngineDevice(QPaintEngine* engine, QSize size) : engine_(engine), size_(size) {}
    EngineDevice(QPaintEngine* engine, int side) : EngineDevice(engine, QSize(side, side)) {}
    QPaintEngine* paintEngine() const override { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QPaintEngine* engine_;
    QSize size_;
};

// The points of every drawing element of an SVG file (path, polyline, polygon, line, rect,
// ellipse, circle; a rectangle or an ellipse by the corners of its box), mapped through the
// transformations of the groups holding them into the file's user space.
std::vector<QPointF> SvgCoordinates(const QByteArray& svg);

// The points of every path (m, l, c, v, y, re) in the content of a PDF file's first page,
// mapped through the content's transformations (cm) into the page's default space (points,
// y upwards from the bottom edge). Compressed content is inflated. ok is false when the file's
// page content could not be found or read.
std::vector<QPointF> PdfPageCoordinates(const QByteArray& pdf, bool* ok = nullptr);

// The points of every shape a recorded picture holds, as it plays them (mapped through the
// painter's transformation at the time).
std::vector<QPointF> PictureCoordinates(const QPicture& picture);

// The box of the points that lie outside area (empty when all lie inside).
QRectF PointsOutside(const std::vector<QPointF>& points, const QRectF& area);

// Part of the first page of a PDF file rendered by pdftoppm at dpi: the rectangle crop of the
// whole page's pixels (at that resolution), as RGB32; null when the tool is missing or fails.
QImage RenderPdfArea(const QString& pdf, int dpi, const QRect& crop);

}  // namespace kovatest
