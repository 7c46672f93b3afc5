/*
 * Drawing and picture helpers shared by the plot's frame objects. Scroll buttons paint a face, a
 * border and an arrow. Image-list lookups go through the owning plot component. Pictures can be
 * greyed, and drawn either keyed on a corner colour or with their alpha. Each object keeps its own
 * bitmap copy, which may be absent.
 */
#include "kits/instruments/plot/IkPlotPartsSupport.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "platform/gui/Picture.h"

TIkPlotScrollButton::TIkPlotScrollButton(QObject* owner, bool up)
    : TIkPlotButton(owner, {}, {}, {}, {}), up_(up) {
    // The timer lets a held button repeat its click.
    SetTimerEnabled(true);
    SetCanFocus(false);
    SetPopupEnabled(false);
}

void TIkPlotScrollButton::Draw(TCanvas* canvas, TColor) {
    const TRect r = DrawRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    // The border is flat while pressed and raised otherwise.
    DrawBorderFrame(canvas, r, MouseDown() || Down() ? 0 : 1);
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    const TColor c = Enabled() ? clBlack : clGray;
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    // Draws an 8-pixel-wide, 4-pixel-high triangle around the centre. For up, the base is at cy +
    // 2 and the tip at cy − 2.
    if (up_)
        canvas->Polygon({TPoint(cx - 4, cy + 2), TPoint(cx + 4, cy + 2), TPoint(cx, cy - 2)});
    else
        canvas->Polygon({TPoint(cx - 4, cy - 2), TPoint(cx + 4, cy - 2), TPoint(cx, cy + 2)});
}

TIkPlotComponent* IkPlotOwnerOf(const TIkPlotObject* object) {
    return object ? dynamic_cast<TIkPlotComponent*>(object->Owner()) : nullptr;
}

QImage IkPlotListImage(const TIkPlotObject* object, int listIndex, int imageIndex) {
    const TIkPlotComponent* plot = IkPlotOwnerOf(object);
    // Only lists 0, 1 and 2 exist; any other index yields a null image.
    if (!plot || listIndex < 0 || listIndex > 2) return {};
    return plot->ImageListImage(listIndex, imageIndex);
}

QImage IkGreyedImage(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Blends the grey level two parts toward 192: black becomes 128 and white becomes 213.
            const int g = (qGray(line[x]) + 2 * 192) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return out;
}

void IkDrawPicture(TCanvas* canvas, const QImage& picture, int x, int y, bool keyed) {
    if (picture.isNull()) return;
    if (!keyed) {
        canvas->DrawImage(TRect(x, y, x + picture.width(), y + picture.height()), picture,
                          TRect(0, 0, picture.width(), picture.height()));
        return;
    }
    const QRgb rgb = picture.pixel(0, picture.height() - 1);
    // Packs red into the low byte, then green and blue, so the key matches the TColor layout.
    const TColor key = TColorOf(uint32_t(qRed(rgb)) | uint32_t(qGreen(rgb)) << 8 | uint32_t(qBlue(rgb)) << 16);
    const int w = picture.width(), h = picture.height();
    canvas->DrawTransparent(TRect(x, y, x + w, y + h), picture, TRect(0, 0, w, h), key);
}

TIkPlotOwnPicture::TIkPlotOwnPicture() = default;
TIkPlotOwnPicture::~TIkPlotOwnPicture() = default;

bool TIkPlotOwnPicture::Empty() const { return !bitmap_ || bitmap_->Empty(); }

void TIkPlotOwnPicture::Set(const TBitmap* bitmap) {
    if (!bitmap) {
        bitmap_.reset();
        return;
    }
    // An existing bitmap is reused and overwritten; only the first Set allocates one.
    if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(bitmap);
}

bool TIkPlotOwnPicture::Clear() {
    if (!bitmap_) return false;
    bitmap_.reset();
    return true;
}

void TIkPlotOwnPicture::LoadFromFile(const QString& fileName) {
    TBitmap loaded;
    // Loading goes into a temporary bitmap. If loading throws, Set is never reached, so the
    // current picture stays as it was.
    loaded.LoadFromFile(fileName);
    Set(&loaded);
}
