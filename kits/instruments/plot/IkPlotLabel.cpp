/*
 * Builds, measures and paints a plot label. The constructor sets the font's defaults and sends
 * every font change to Change. Measure turns the fractional margins into pixels, scaled by the
 * size of a "0" in the label's font, and computes the thickness the label needs across its edge;
 * GetRequiredWidth returns that thickness and Draw measures again before painting. Picture prefers
 * the label's own bitmap and otherwise uses an image-list entry, greyed when the label is
 * disabled. When a picture exists, Draw paints it in place of the caption.
 */
#include "kits/instruments/plot/IkPlotLabel.h"

#include "kits/instruments/base/IkUtils.h"

#include <algorithm>

TIkPlotLabel::TIkPlotLabel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                           const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotLayoutObject(owner, onChange, onInsert, onRemove, onRename), font_(std::make_unique<TFont>()) {
    font_->SetName(QStringLiteral("Arial"));
    font_->SetSize(14);
    font_->SetStyle(TFontStyles(fsBold));
    font_->SetColor(clWhite);
    // Any font edit repaints the label. The lambda captures this, and the label owns the font
    // through unique_ptr, so the font never outlives the label.
    font_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
    SetHorizontal(true);
}

TIkPlotLabel::~TIkPlotLabel() = default;

void TIkPlotLabel::SetImage(const TBitmap* bitmap) {
    image_.Set(bitmap);
    Change();
}

void TIkPlotLabel::ImageClear() {
    // Repaints only when Clear reports that a picture was actually removed.
    if (image_.Clear()) Change();
}

void TIkPlotLabel::ImageLoadFromFile(const QString& fileName) {
    image_.LoadFromFile(fileName);
    Change();
}

QImage TIkPlotLabel::Picture() const {
    QImage picture;
    if (!image_.Empty()) {
        picture = image_.Bitmap()->Image();
    } else {
        picture = IkPlotListImage(this, fImageListIndex, fImageIndex);
        // Only an image-list picture is greyed here. The label's own bitmap goes to IkDrawPicture
        // with its own flag at draw time.
        if (!picture.isNull() && !Enabled()) picture = IkGreyedImage(picture);
    }
    return picture;
}

void TIkPlotLabel::Measure(TCanvas* canvas) {
    canvas->Font()->Assign(font_.get());
    const int h = TextBlockHeight(canvas, QStringLiteral("0"));
    const int w = MaxLineWidth(canvas, QStringLiteral("0"));
    // Margins are fractions of one character: top and bottom scale by the height of a "0", left
    // and right by its width. For example, a 16-pixel text height with MarginBottom 0.25 gives a
    // 4-pixel bottom margin.
    marginTopPixels_ = RoundPixels(h * fMarginTop);
    marginBottomPixels_ = RoundPixels(h * fMarginBottom);
    marginLeftPixels_ = RoundPixels(w * fMarginLeft);
    marginRightPixels_ = RoundPixels(w * fMarginRight);
    int content = TextBlockHeight(canvas, fCaption);
    // A picture shown instead of the caption gets its own height, so that it stays off the data view.
    const QImage picture = Picture();
    if (!picture.isNull()) content = std::max(content, picture.height());
    // The result is the thickness across the edge: content height plus the top and bottom margins.
    // This also holds for a vertical label, whose rotated text height lies across the edge.
    requiredWidth_ = content + marginTopPixels_ + marginBottomPixels_;
}

int TIkPlotLabel::GetRequiredWidth(TCanvas* canvas) {
    Measure(canvas);
    return requiredWidth_;
}

void TIkPlotLabel::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!Visible()) return;
    Measure(canvas);
    const TRect r = DrawRect();
    const QImage picture = Picture();
    if (!picture.isNull()) {
        const int w = picture.width();
        // Centred by default: with r from 100 to 300 and a 40-pixel picture, x = 200 - 20 = 180.
        // Left or right alignment moves the picture to that side's margin instead.
        int x = (r.Left + r.Right) / 2 - w / 2;
        if (fAlignment == iahLeft) x = r.Left + marginLeftPixels_;
        if (fAlignment == iahRight) x = r.Right - marginRightPixels_ - w;
        // Returns early so the caption is never painted over a picture.
        IkDrawPicture(canvas, picture, x, r.Top + marginTopPixels_, !image_.Empty());
        return;
    }
    canvas->Brush()->SetStyle(bsClear);
    if (Horizontal()) {
        TRect t(r.Left + marginLeftPixels_, r.Top + marginTopPixels_, r.Right - marginRightPixels_,
                r.Bottom - marginBottomPixels_);
        // The caption is always centred vertically in the rectangle left inside the margins. Only
        // the horizontal flag follows Alignment.
        unsigned flags = IK_TF_CENTER | IK_TF_VCENTER;
        if (fAlignment == iahLeft) flags = IK_TF_LEFT | IK_TF_VCENTER;
        if (fAlignment == iahRight) flags = IK_TF_RIGHT | IK_TF_VCENTER;
        DrawTextWithFlags(canvas, fCaption, t, flags, Enabled(), backGroundColor);
    } else {
        // The rotated caption's centre across the edge lies between the top and bottom margins,
        // measured horizontally. The left and right margins then set its distance from the lower
        // and upper ends.
        const int cx = ((r.Left + marginTopPixels_) + (r.Right - marginBottomPixels_)) / 2;
        const int t = MaxLineWidth(canvas, fCaption) / 2;
        int cy = (r.Top + r.Bottom) / 2;
        // Vertical text reads bottom to top, so left alignment puts it at the bottom. t is half
        // the caption's width, which puts the text's centre half its length plus the margin from
        // the end.
        if (fAlignment == iahLeft) cy = r.Bottom - t - marginLeftPixels_;
        if (fAlignment == iahRight) cy = r.Top + t + marginRightPixels_;
        TRect bounds;
        // The text is placed around a zero-size rectangle at (cx, cy). bounds receives the drawn
        // area and is not used afterwards.
        DrawRotatedText(canvas, fCaption, TRect(cx, cy, cx, cy), 1, 0, Enabled(), backGroundColor, bounds);
    }
    // Restores a solid brush after drawing the text with a clear background.
    canvas->Brush()->SetStyle(bsSolid);
}
