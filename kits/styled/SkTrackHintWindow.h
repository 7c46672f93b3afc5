// The small window that shows the styled track bar's value while its thumb is dragged.
#pragma once

#include "platform/gui/Controls.h"

#include <QWidget>

class TTrackHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TTrackHintWindow(QWidget* parent = nullptr);
    // Sets the text, sizes the window to it (text width + 16 by text height + 4) with its top-left
    // at the rectangle's top-left, keeps it 2 pixels inside the nearest screen on the right and at
    // the bottom, and shows it on top without taking the focus.
    void ActivateHint(const QRect& rect, const QString& text);
    // (0, 0, width, height) of a text in the window's font.
    QRect CalcHintRect(int maxWidth, const QString& text, void* data = nullptr) const;
    QString Text() const { return text_; }
    void SetText(const QString& text);
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; update(); }
    TFont* Font() const { return font_.get(); }
    // Paints the window into an image (for tests and the gallery).
    QImage PaintToImage();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void PaintOn(QPainter* painter);
    QString text_;
    TColor color_ = clInfoBk;
    std::unique_ptr<TFont> font_;
    int textWidth_ = 0, textHeight_ = 0;
};
