// A plot label: a line of text (or a picture) placed along an edge of the plot like an axis. The
// plot's title is label 0. A horizontal label writes across the plot, a vertical one from bottom
// to top; instead of the caption it may show its own bitmap or a picture of one of the plot's
// image lists.
#pragma once

#include "kits/instruments/plot/IkPlotPartsSupport.h"
#include "platform/gui/Picture.h"

#include <memory>

class TIkPlotLabel : public TIkPlotLayoutObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TFont* Font READ Font)
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(TIkAlignmentHorizontal Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int ImageListIndex READ ImageListIndex WRITE SetImageListIndex)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_CLASSINFO("default:MarginLeft", "0")
    Q_CLASSINFO("default:MarginTop", "0")
    Q_CLASSINFO("default:MarginRight", "0")
    Q_CLASSINFO("default:MarginBottom", "0.25")
    Q_CLASSINFO("default:Alignment", "iahCenter")
    Q_CLASSINFO("default:ImageListIndex", "-1")
    Q_CLASSINFO("default:ImageIndex", "0")
public:
    TIkPlotLabel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                 const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotLabel() override;

    IK_PLOT_VALUE(QString, Caption, {})
    IK_PLOT_VALUE(double, MarginLeft, 0)
    IK_PLOT_VALUE(double, MarginTop, 0)
    IK_PLOT_VALUE(double, MarginRight, 0)
    IK_PLOT_VALUE(double, MarginBottom, 0.25)
    IK_PLOT_VALUE(TIkAlignmentHorizontal, Alignment, iahCenter)
    IK_PLOT_VALUE(int, ImageListIndex, -1)
    IK_PLOT_VALUE(int, ImageIndex, 0)

public:
    TFont* Font() const { return font_.get(); }
    // The label's own picture, or null.
    TBitmap* Image() const { return image_.Bitmap(); }
    // Copies the bitmap into the label's own (null removes it); always repaints.
    void SetImage(const TBitmap* bitmap);
    // Removes the label's own picture; without one nothing happens.
    void ImageClear();
    // Throws the picture loader's EImageError for a missing or unreadable file.
    void ImageLoadFromFile(const QString& fileName);

    int GetRequiredWidth(TCanvas* canvas) override;
    void Draw(TCanvas* canvas, TColor backGroundColor) override;

    // The margins in pixels of the last measurement.
    int MarginTopPixels() const { return marginTopPixels_; }
    int MarginBottomPixels() const { return marginBottomPixels_; }
    int MarginLeftPixels() const { return marginLeftPixels_; }
    int MarginRightPixels() const { return marginRightPixels_; }

private:
    void Measure(TCanvas* canvas);
    // The picture the label shows instead of its caption (own bitmap first), or a null image.
    QImage Picture() const;

    std::unique_ptr<TFont> font_;
    TIkPlotOwnPicture image_;
    int requiredWidth_ = 0;
    int marginTopPixels_ = 0, marginBottomPixels_ = 0, marginLeftPixels_ = 0, marginRightPixels_ = 0;
};
