// A small image list: a row of equally sized images, drawn by index. The splash items, the
// "IDX:" pictures of the HTML text and the track bar's tick images take their images from one.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Classes.h"

#include <QImage>
#include <QPainter>
#include <vector>

class TSkImageList : public TComponent {
    Q_OBJECT
public:
    explicit TSkImageList(IComponent* owner = nullptr, int width = 16, int height = 16)
        : TComponent(owner), width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }
    // Adds an image, scaled to the list's size when it has another size. Returns its index.
    int Add(const QImage& image) {
        QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (img.width() != width_ || img.height() != height_)
            img = img.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        images_.push_back(img);
        Changed();
        return Count() - 1;
    }
    void Clear() {
        images_.clear();
        Changed();
    }
    // The image at index, or a null image for an index outside the list.
    QImage Image(int index) const {
        if (index < 0 || index >= Count()) return {};
        return images_[size_t(index)];
    }
    // Draws image index with its top-left at (x, y); a disabled image is drawn greyed. An index
    // outside the list draws nothing.
    void Draw(QPainter* painter, int x, int y, int index, bool enabled = true) const {
        if (!painter || index < 0 || index >= Count()) return;
        if (enabled) {
            painter->drawImage(x, y, images_[size_t(index)]);
            return;
        }
        QImage grey = images_[size_t(index)].convertToFormat(QImage::Format_ARGB32);
        for (int j = 0; j < grey.height(); ++j) {
            auto* line = reinterpret_cast<QRgb*>(grey.scanLine(j));
            for (int i = 0; i < grey.width(); ++i) {
                const int g = 128 + qGray(line[i]) / 2;
                line[i] = qRgba(g, g, g, qAlpha(line[i]));
            }
        }
        painter->drawImage(x, y, grey);
    }
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const {
        if (canvas) Draw(canvas->Painter(), x, y, index, enabled);
    }

    // Raised after the list changed.
    TNotifyEvent OnChange;

private:
    void Changed() { OnChange(this); }
    int width_;
    int height_;
    std::vector<QImage> images_;
};
