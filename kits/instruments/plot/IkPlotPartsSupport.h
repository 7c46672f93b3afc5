// What the legend, table, label, limit and annotation share: the scroll buttons of the legend and
// the table, the plot that owns an object, and the image-list pictures the label and the
// annotation draw.
#pragma once

#include "kits/instruments/plot/IkPlotObject.h"

#include <QImage>
#include <memory>

class TBitmap;

class TIkPlotComponent;

// A scroll button of a legend or a table: a raised (sunken while pressed) face with an arrow
// triangle, black when enabled and grey when not.
class TIkPlotScrollButton : public TIkPlotButton {
    Q_OBJECT
public:
    // Auto-repeating, never selected itself; up points the arrow upwards.
    TIkPlotScrollButton(QObject* owner, bool up);
    bool Up() const { return up_; }
    void Draw(TCanvas* canvas, TColor backGroundColor) override;

private:
    bool up_;
};

class TIkPlotLegendButton : public TIkPlotScrollButton {
    Q_OBJECT
public:
    using TIkPlotScrollButton::TIkPlotScrollButton;
};

class TIkPlotTableButton : public TIkPlotScrollButton {
    Q_OBJECT
public:
    using TIkPlotScrollButton::TIkPlotScrollButton;
};

// The plot component that owns an object, or null (an object of a bare owner in a test).
TIkPlotComponent* IkPlotOwnerOf(const TIkPlotObject* object);

// Image index of one of the plot's three image lists (transparent where its key colour was), or
// a null image when the plot, the list or the index does not exist.
QImage IkPlotListImage(const TIkPlotObject* object, int listIndex, int imageIndex);

// A picture drawn as a disabled control shows it: grey levels, lightened, transparency kept.
QImage IkGreyedImage(const QImage& image);

// Draws a picture with its top-left corner at (x, y); keyed, its bottom-left pixel's colour is
// transparent (an own bitmap's automatic key), else its alpha channel decides.
void IkDrawPicture(TCanvas* canvas, const QImage& picture, int x, int y, bool keyed);

// An object's own picture (a label's, an annotation's): a copy of the bitmap it was given.
class TIkPlotOwnPicture {
public:
    TIkPlotOwnPicture();
    ~TIkPlotOwnPicture();
    TBitmap* Bitmap() const { return bitmap_.get(); }
    bool Empty() const;
    // Copies the bitmap (null removes the picture).
    void Set(const TBitmap* bitmap);
    // Removes the picture; false when there was none.
    bool Clear();
    // Throws the picture loader's EImageError for a missing or unreadable file.
    void LoadFromFile(const QString& fileName);

private:
    std::unique_ptr<TBitmap> bitmap_;
};
