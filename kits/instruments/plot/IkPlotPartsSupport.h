// What the legend, table, label, limit and annotation share: the scroll buttons of the legend and
// the table, the plot that owns an object, and the image-list pictures the label and the
// annotation draw.
#pragma once

#include "kits/instruments/plot/IkPlotObject.h"

#include <QImage>
#include <functional>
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

// The up and down scroll buttons of a legend or a table: hidden until the owner's rows do not all
// fit; a click scrolls the owner by one row, and a press or release repaints it at once.
template <class TButton>
class TIkPlotScrollButtons {
public:
    TIkPlotScrollButtons(QObject* owner, std::function<void()> scrollUp, std::function<void()> scrollDown,
                         std::function<void()> invalidate)
        : up_(std::make_unique<TButton>(owner, true)), down_(std::make_unique<TButton>(owner, false)) {
        up_->OnClick = TNotifyEvent([f = std::move(scrollUp)](QObject*) { f(); });
        down_->OnClick = TNotifyEvent([f = std::move(scrollDown)](QObject*) { f(); });
        for (TButton* b : {Up(), Down()}) {
            b->SetVisible(false);
            b->OnInvalidate = TNotifyEvent([invalidate](QObject*) { invalidate(); });
        }
    }
    TButton* Up() const { return up_.get(); }
    TButton* Down() const { return down_.get(); }
    void SetVisible(bool value) {
        up_->SetVisible(value);
        down_->SetVisible(value);
    }
    // Up while rows lie above the first one shown, down while rows lie below the last one shown.
    void EnableFor(int viewStart, int viewStop, int count) {
        up_->SetEnabled(viewStart > 0);
        down_->SetEnabled(viewStop < count - 1);
    }
    void Draw(TCanvas* canvas, TColor backGroundColor) const {
        for (TButton* b : {Up(), Down()})
            if (b->Visible()) b->Draw(canvas, backGroundColor);
    }
    // The shown button at a point, or null.
    TButton* At(TPoint point) const {
        for (TButton* b : {Up(), Down()})
            if (b->Visible() && b->DrawRect().Contains(point)) return b;
        return nullptr;
    }

private:
    std::unique_ptr<TButton> up_, down_;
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
