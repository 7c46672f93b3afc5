// What the canvas's files share: pixels written straight into the canvas's image or painted as
// rectangles, the pixels of wide lines it keeps, pieces of lines, and the exact integer division
// its pixel walks step by.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

// a / b rounded down, for b > 0.
inline __int128 FloorDiv(__int128 a, __int128 b) {
    const __int128 q = a / b;
    return q * b > a ? q - 1 : q;
}

// Pixels written straight into a canvas's image (see WritesImagePixels), at logical coordinates:
// those inside the image and the canvas's clip rectangle.
class ImagePixels {
public:
    ImagePixels(QImage& image, bool clipped, const QRegion& clip, TPoint org)
        : bits_(reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constBits()))),  // no detach under the painter
          stride_(image.bytesPerLine() / qsizetype(sizeof(QRgb))),
          org_(org) {
        const QRect shows = clipped ? clip.boundingRect().intersected(image.rect()) : image.rect();
        shows_ = shows.translated(org.X, org.Y);
    }
    const QRect& Shows() const { return shows_; }
    // The pixels one after the other (rows of Stride() pixels), and where pixel (x, y) is there.
    QRgb* Bits() const { return bits_; }
    qsizetype Stride() const { return stride_; }
    qsizetype Index(int x, int y) const { return stride_ * (y - org_.Y) + (x - org_.X); }
    void Put(int x, int y, QRgb rgb) const {
        if (shows_.contains(x, y)) bits_[Index(x, y)] = rgb;
    }
    // Pixels x0..x1 of row y, which show.
    void PutRun(int y, int x0, int x1, QRgb rgb) const { std::fill(bits_ + Index(x0, y), bits_ + Index(x1, y) + 1, rgb); }

private:
    QRgb* bits_;
    qsizetype stride_;
    TPoint org_;
    QRect shows_;
};

// Whether a transformation moves by whole pixels at most: what is laid out pixel by pixel in
// logical coordinates lands on the device's pixels as it is.
inline bool ShiftsByWholePixels(const QTransform& t) {
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// Runs of pixels painted through a painter as rectangles one pixel high with its brush, a batch at
// a time (the last when it goes).
class PainterRuns {
public:
    explicit PainterRuns(QPainter& painter) : painter_(painter) {}
    ~PainterRuns() { Flush(); }
    PainterRuns(const PainterRuns&) = delete;
    PainterRuns& operator=(const PainterRuns&) = delete;
    // Pixels x0..x1 of row y.
    void Put(int y, int x0, int x1) {
        runs_.emplace_back(x0, y, x1 - x0 + 1, 1);
        if (runs_.size() == kBatch) Flush();
    }

private:
    static constexpr size_t kBatch = 4096;
    void Flush() {
        if (!runs_.empty()) painter_.drawRects(runs_.data(), int(runs_.size()));
        runs_.clear();
    }
    QPainter& painter_;
    std::vector<QRect> runs_;
};

// Runs of pixels of one colour gathered into a one-bit picture of the box they lie in and drawn
// as that one image, with the painter's composition: what a recorded picture keeps of many runs.
// (As rectangles it grows by about 20 bytes a run, gigabytes for a plot of a thousand crowded
// outlines; as an image by a bit a pixel of the box, compressed.) The box must lie within int.
class MonoRuns {
public:
    MonoRuns(const QRect& box, const QColor& colour) : box_(box), image_(box.size(), QImage::Format_Mono) {
        if (image_.isNull()) return;  // (no memory for it: nothing is drawn)
        image_.setColorTable({qRgba(0, 0, 0, 0), colour.rgba()});
        image_.fill(0);
    }
    // Pixels x0..x1 of row y, as far as they lie in the box.
    void Put(int y, int x0, int x1) {
        if (image_.isNull() || y < box_.top() || y > box_.bottom()) return;
        const int first = std::max(x0, box_.left()) - box_.left(), last = std::min(x1, box_.right()) - box_.left();
        if (first > last) return;
        any_ = true;
        // Bit 7 of byte 0 is the row's first pixel.
        uchar* row = image_.scanLine(y - box_.top());
        const uchar head = uchar(0xff >> (first & 7)), tail = uchar(0xff << (7 - (last & 7)));
        if (first >> 3 == last >> 3) {
            row[first >> 3] |= head & tail;
            return;
        }
        row[first >> 3] |= head;
        std::fill(row + (first >> 3) + 1, row + (last >> 3), uchar(0xff));
        row[last >> 3] |= tail;
    }
    void DrawOn(QPainter& painter) const {
        if (any_) painter.drawImage(box_.topLeft(), image_);
    }

private:
    QRect box_;
    QImage image_;
    bool any_ = false;
};

// A piece of a line: its points and how far along the whole line it starts.
struct LinePiece {
    QPolygonF points;
    qreal from = 0;
};

// The pixels of a wide solid line, as runs of each row relative to the line's start.
struct TCanvas::LineMask {
    struct Run {
        int y, x0, x1;  // row and [x0, x1) relative to the line's start
    };
    std::vector<Run> runs;
};
