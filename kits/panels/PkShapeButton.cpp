/*
 * A button whose face is any bitmap: the colour of the bitmap's bottom-left pixel counts as
 * transparent, and up and down images are built by painting bevel rings around the shape.
 * BitmapChanged rebuilds both images and a one-bit hit mask when the bitmap or a bevel setting
 * changes; Loaded rebuilds only the mask after streaming. The mouse handlers keep FState at 2
 * while pressed and at 0 otherwise, and Paint picks the image by that state and draws it with the
 * transparent colour keyed out.
 */
#include "kits/panels/PkShapeButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace PkCommon;
using namespace PkShapeEnums;

namespace PkCommon {

// Bit 1 marks pixels whose RGB equals the key colour and bit 0 marks all others, so 0 means opaque
// shape. Alpha is masked off on both sides before comparing.
QImage CreateColorMask(const QImage& bitmap, TColor color) {
    QImage mask(bitmap.size(), QImage::Format_Mono);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) mask.setPixel(x, y, (bitmap.pixel(x, y) & 0xFFFFFF) == key ? 1 : 0);
    return mask;
}

// In the result, bit 0 marks pixels that are transparent in work but lie under opaque shape pixels
// shifted by at least one of the offsets, which is the band just outside the current outline on
// that side; all other pixels are 1. A (0,0) offset ends the list early, and at most 13 offsets
// are used, the length of the longest list.
QImage CreateBevelRingMask(const QImage& shape, const QImage& work, const std::vector<TPoint>& offsets, TColor transparent) {
    const QImage a = CreateColorMask(shape, transparent);
    const QImage b = CreateColorMask(work, transparent);
    QImage c = b;
    int used = 0;
    for (const TPoint& o : offsets) {
        if ((o.X == 0 && o.Y == 0) || used == 13) break;
        ++used;
        // C := C AND (A drawn at the offset); where A does not reach, C stays.
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                const int sx = x - o.X, sy = y - o.Y;
                if (sx < 0 || sy < 0 || sx >= a.width() || sy >= a.height()) continue;
                if (a.pixelIndex(sx, sy) == 0) c.setPixel(x, y, 0);
            }
    }
    // Result := C OR NOT B.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (b.pixelIndex(x, y) == 0) c.setPixel(x, y, 1);
    return c;
}

// The ring is clamped to 0..2, and any non-zero side means 1. Each ring's offsets trace the border
// of a square of half-width ring+1. Side 0 holds its right column and bottom row, and side 1 holds
// the rest.
const std::vector<TPoint>& BevelOffsets(int ring, int side) {
    static const std::vector<TPoint> kOffsets[3][2] = {
        {{{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}, {{-1, 0}, {-1, -1}, {0, -1}}},
        {{{2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}},
         {{-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}}},
        {{{3, -3}, {3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {-1, 3}, {-2, 3}, {-3, 3}},
         {{-3, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-3, -2}, {-3, -3}, {-2, -3}, {-1, -3}, {0, -3}, {1, -3}, {2, -3}}},
    };
    return kOffsets[std::clamp(ring, 0, 2)][side ? 1 : 0];
}

}  // namespace PkCommon

// A new button is 80 by 80. Any change to the source bitmap rebuilds the derived images through
// BitmapChanged.
TPkShapeButton::TPkShapeButton(IComponent* owner, QWidget* parent)
    : TControl(owner, parent),
      FBitmap(std::make_unique<TPicture>()),
      FBitmapUp(std::make_unique<TPicture>()),
      FBitmapDown(std::make_unique<TPicture>()) {
    setAttribute(Qt::WA_TranslucentBackground);
    TControl::SetBounds(Left(), Top(), 80, 80);
    connect(FBitmap.get(), &TPersistent::changed, this, [this] { BitmapChanged(); });
}

TPkShapeButton::~TPkShapeButton() = default;

TColor TPkShapeButton::SourceTransparentColor() const {
    if (FBitmap->Empty()) return clNone;
    const QImage& img = FBitmap->Bitmap()->Image();
    // The bitmap's transparent colour: its bottom-left pixel.
    return FromQColor(QColor(img.pixel(0, img.height() - 1)));
}

// Re-applies the current bounds so that SetBounds can size the button to the bitmap at once.
void TPkShapeButton::SetAutoSize(bool v) {
    if (FAutoSize == v) return;
    FAutoSize = v;
    SetBounds(Left(), Top(), Width(), Height());
}

#define PK_SHAPE_SETTER(Name, Type, Field) \
    void TPkShapeButton::Set##Name(Type v) { \
        if (Field == v) return;              \
        Field = v;                           \
        BitmapChanged();                     \
    }
PK_SHAPE_SETTER(BevelHighlightColor, TColor, FBevelHighlightColor)
PK_SHAPE_SETTER(BevelShadowColor, TColor, FBevelShadowColor)
PK_SHAPE_SETTER(BorderColor, TColor, FBorderColor)
PK_SHAPE_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
#undef PK_SHAPE_SETTER

void TPkShapeButton::SetBevelWidth(int v) {
    // With a single border adding one ring, the ring count stays at most 3, which matches the
    // three offset tables in BevelOffsets.
    v = std::clamp(v, 0, 2);
    if (FBevelWidth == v) return;
    FBevelWidth = v;
    BitmapChanged();
}

// The built images can also be set directly, as streaming does; they are replaced by BitmapChanged
// on the next change to the source or a bevel setting.
void TPkShapeButton::SetBitmapUp(TPicture* p) {
    FBitmapUp->Assign(p);
    update();
}

void TPkShapeButton::SetBitmapDown(TPicture* p) {
    FBitmapDown->Assign(p);
    update();
}

void TPkShapeButton::SetCaptionPosition(TPkCaptionPosition v) {
    if (FCaptionPosition == v) return;
    FCaptionPosition = v;
    update();
}

// Any change of either coordinate switches to cpXY, even from cpCentered; sending the same pair
// again leaves the position mode alone.
void TPkShapeButton::SetCaptionXY(int x, int y) {
    const bool changed = x != FCaptionX || y != FCaptionY;
    FCaptionX = x;
    FCaptionY = y;
    if (changed) {
        FCaptionPosition = cpXY;
        update();
    }
}

// Auto-size replaces the requested size with the bitmap's size plus 4 pixels in each direction.
// This is skipped while reading, so streamed bounds are kept.
void TPkShapeButton::SetBounds(int left, int top, int width, int height) {
    if (FAutoSize && !HasState(TComponentState::csReading) && FBitmap && !FBitmap->Empty()) {
        width = FBitmap->Width() + 4;
        height = FBitmap->Height() + 4;
    }
    TControl::SetBounds(left, top, width, height);
}

// A highlight equal to the transparent colour is darkened so the painted bevel is not keyed out.
// In the up image side 0 gets the shadow and side 1 the highlight; the down image swaps them.
TColor TPkShapeButton::BevelColor(bool down, int side) const {
    TColor highlight = FBevelHighlightColor;
    if (ColorToRGB(highlight) == ColorToRGB(SourceTransparentColor())) highlight = DarkenColor(highlight, 1);
    if (!down) return side == 0 ? FBevelShadowColor : highlight;
    return side == 0 ? highlight : FBevelShadowColor;
}

void TPkShapeButton::BuildBevelImage(const QImage& source, bool down, TPicture* target) {
    const TColor t = SourceTransparentColor();
    // RGB32 drops alpha, so setPixel writes opaque colours and the masks compare plain RGB.
    QImage img = source.convertToFormat(QImage::Format_RGB32);
    // One ring per bevel pixel, plus one for a single border. Example: width 2 with bsSingle gives
    // n = 3, and ring 3 is painted in the border colour.
    const int n = FBevelWidth + (FBorderStyle == bsSingle ? 1 : 0);
    for (int ring = 1; ring <= n; ++ring) {
        // The shape is always the original source, so ring k reaches k pixels beyond the original
        // outline, while work excludes only the pixels painted by earlier rings. Both sides of a
        // ring therefore see the same image.
        const QImage work = img;
        for (int side = 0; side <= 1; ++side) {
            // The down image leaves side 0 of the outermost ring unpainted.
            if (down && side == 0 && ring == n) continue;
            const QImage m = CreateBevelRingMask(source, work, BevelOffsets(ring - 1, side), t);
            const TColor c = (ring == n && FBorderStyle == bsSingle) ? FBorderColor : BevelColor(down, side);
            const QRgb rgb = ToQColor(c).rgb();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (m.pixelIndex(x, y) == 0) img.setPixel(x, y, rgb);
        }
    }
    target->SetData(EncodePng(img));
}

// Bounds are updated first, so auto-size follows the bitmap even while loading. The rebuild itself
// is skipped during loading or reading, and while a rebuild is already running.
void TPkShapeButton::BitmapChanged() {
    SetBounds(Left(), Top(), Width(), Height());
    if (IsLoading() || HasState(TComponentState::csReading) || FBuilding) return;
    FBuilding = true;
    if (FBitmap->Empty()) {
        FBitmapUp->SetData(QByteArray());
        FBitmapDown->SetData(QByteArray());
        FHitTestMask = QImage();
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QImage src = FBitmap->Bitmap()->Image();
        BuildBevelImage(src, false, FBitmapUp.get());
        BuildBevelImage(src, true, FBitmapDown.get());
        // The hit mask comes from the up image, so bevel and border pixels count as part of the
        // shape.
        FHitTestMask = CreateColorMask(FBitmapUp->Bitmap()->Image(), SourceTransparentColor());
        QApplication::restoreOverrideCursor();
    }
    FBuilding = false;
    update();
}

// Streaming sets the images without a rebuild, so only the hit mask is made here. A pixel hits
// when it is opaque in the source or, within the overlap of the two sizes, opaque in the streamed
// up image.
void TPkShapeButton::Loaded() {
    TControl::Loaded();
    if (FBitmap->Width() > 0 && FBitmap->Height() > 0) {
        // Hit where either the source bitmap or the streamed up image shows.
        const TColor t = SourceTransparentColor();
        QImage a = CreateColorMask(FBitmap->Bitmap()->Image(), t);
        if (!FBitmapUp->Empty()) {
            const QImage b = CreateColorMask(FBitmapUp->Bitmap()->Image(), t);
            for (int y = 0; y < std::min(a.height(), b.height()); ++y)
                for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                    if (b.pixelIndex(x, y) == 0) a.setPixel(x, y, 0);
        }
        FHitTestMask = a;
    }
}

bool TPkShapeButton::PtInMask(int x, int y) const {
    // No mask, as before a bitmap is set, means the whole area hits. Points outside the mask miss,
    // and inside it index 0 marks opaque shape.
    if (FHitTestMask.isNull()) return true;
    if (x < 0 || y < 0 || x >= FHitTestMask.width() || y >= FHitTestMask.height()) return false;
    return FHitTestMask.pixelIndex(x, y) == 0;
}

bool TPkShapeButton::InsideForClick(int x, int y) const {
    // Without precise clicking, the plain control rectangle decides.
    if (FPreciseClick) return PtInMask(x, y);
    return x >= 0 && x < Width() && y >= 0 && y <= Height();
}

void TPkShapeButton::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A press on a transparent part goes to what lies beneath.
    if (FPreciseClick && !PtInMask(p.x(), p.y())) {
        e->ignore();
        return;
    }
    // Buttons other than right and middle are treated as left. Only an enabled left press shows
    // the down image, but any press starts tracking, so releasing any button can click.
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    TControl::MouseDown(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (b == mbLeft && Enabled()) {
        FState = 2;
        update();
    }
    FDragging = true;
}

// A double click is handled as another press, so fast repeated clicks each show the down image and
// end in a click.
void TPkShapeButton::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TPkShapeButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    TControl::MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    const bool onShape = PtInMask(p.x(), p.y());
    // When the pointer is off the shape and precise hints are on, the current ShowHint is saved
    // once and hints are switched off; the saved value is restored once the pointer is back on the
    // shape.
    if (!onShape && FPreciseShowHint) {
        if (!FSavedHint) {
            FSavedShowHint = ShowHint();
            FSavedHint = true;
            SetShowHint(false);
        }
    } else if ((!FPreciseClick || onShape) && FSavedHint) {
        SetShowHint(FSavedShowHint);
        FSavedHint = false;
    }
    if (FDragging) {
        // While a press is tracked, the image follows the pointer, down inside and up outside, and
        // repaints only when the state changes.
        const int s = InsideForClick(p.x(), p.y()) ? 2 : 0;
        if (s != FState) {
            FState = s;
            update();
        }
    }
}

void TPkShapeButton::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
    TControl::MouseUp(b, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // MouseUp is always forwarded. A click needs a tracked press, an enabled button and a release
    // inside, so moving off before releasing cancels it.
    if (!FDragging) return;
    FDragging = false;
    if (FState == 2) {
        FState = 0;
        update();
    }
    if (Enabled() && InsideForClick(p.x(), p.y())) Click();
}

// An accelerator key from the caption clicks an enabled button and reports the key as used.
bool TPkShapeButton::DialogChar(QChar ch) {
    if (!Enabled() || !IsAccelerator(ch, Caption())) return false;
    Click();
    return true;
}

void TPkShapeButton::FontChanged() {
    TControl::FontChanged();
    update();
}

void TPkShapeButton::TextChanged() {
    TControl::TextChanged();
    update();
}

// A centred caption uses the client area. Otherwise the text is measured against the control's
// width, and the measured box is moved by the caption offsets.
TRect TPkShapeButton::CaptionRect(TCanvas* canvas, const QString& text) {
    if (FCaptionPosition == cpCentered) return ClientRect();
    TRect r(0, 0, Width(), 0);
    canvas->DrawText(text, r, DT_CALCRECT);
    return OffsetRect(r, FCaptionX, FCaptionY);
}

void TPkShapeButton::DrawCaption(TCanvas* canvas, const QString& text, int state, TRect r) {
    // A clear brush draws the text without a background. In the pressed state the text shifts one
    // pixel, like the image, and the solid brush is restored afterwards.
    canvas->Brush()->SetStyle(bsClear);
    if (state == 2) r = OffsetRect(r, 1, 1);
    DrawTextCentered(canvas, text, r);
    canvas->Brush()->SetStyle(bsSolid);
}

void TPkShapeButton::Paint(TCanvas* c) {
    // A disabled shape button looks like an enabled one.
    if (FState == 1 || FState == 3) FState = 0;
    const TPicture* image = FState == 0 ? FBitmapUp.get() : FBitmapDown.get();
    if (!image->Empty()) {
        TRect r = ClientRect();
        if (FState == 2) r = OffsetRect(r, 1, 1);
        const QImage& img = image->Bitmap()->Image();
        // The image is clipped to the client size and drawn with the source's transparent colour
        // keyed out.
        const int w = std::min(img.width(), r.Width()), h = std::min(img.height(), r.Height());
        c->DrawTransparent(TRect(r.Left, r.Top, r.Left + w, r.Top + h), img, TRect(0, 0, w, h), SourceTransparentColor());
    }
    if (!Caption().isEmpty()) {
        c->SetFont(Font());
        DrawCaption(c, Caption(), FState, CaptionRect(c, Caption()));
    }
}

QImage TPkShapeButton::PaintToImage() {
    // The image is at least 1 by 1, so a zero-sized button still gives a non-null image. The
    // canvas closes in its own scope before the image is returned.
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        TCanvas c(&img);
        Paint(&c);
    }
    return img;
}

void TPkShapeButton::paintEvent(QPaintEvent*) {
    const QImage img = PaintToImage();
    QPainter p(this);
    p.drawImage(0, 0, img);
}
