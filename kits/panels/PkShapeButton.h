// TPkShapeButton: a button whose shape is the non-transparent part of a bitmap. From the source
// bitmap it builds an up image and a down image with bevel rings grown around the shape, paints
// the current one with the transparent colour left out, draws its caption over it and takes
// presses only where the shape is.
#pragma once

#include <QImage>
#include <memory>

#include "kits/panels/PkCommon.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture.h"

namespace PkShapeEnums {
Q_NAMESPACE
enum TPkCaptionPosition { cpCentered, cpXY };
Q_ENUM_NS(TPkCaptionPosition)
enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)
}  // namespace PkShapeEnums

namespace PkCommon {
// A mask of the bitmap's size: white (1) where the pixel has the colour, black (0) elsewhere.
QImage CreateColorMask(const QImage& bitmap, TColor color);
// Black where the work image is transparent and one of the offsets from a shape pixel of the
// shape image lands; white elsewhere. offsets ends at the first (0, 0) or after 13 entries.
QImage CreateBevelRingMask(const QImage& shape, const QImage& work, const std::vector<TPoint>& offsets, TColor transparent);
// The bevel offsets of ring 1..3 (index 0..2) and side 0 (right and bottom) or 1 (left and top).
const std::vector<TPoint>& BevelOffsets(int ring, int side);
}  // namespace PkCommon

class TPkShapeButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BevelHighlightColor READ BevelHighlightColor WRITE SetBevelHighlightColor)
    Q_PROPERTY(TColor BevelShadowColor READ BevelShadowColor WRITE SetBevelShadowColor)
    Q_PROPERTY(TPicture* Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(TPicture* BitmapUp READ BitmapUp WRITE SetBitmapUp)
    Q_PROPERTY(TPicture* BitmapDown READ BitmapDown WRITE SetBitmapDown)
    Q_PROPERTY(PkShapeEnums::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(bool PreciseClick READ PreciseClick WRITE SetPreciseClick)
    Q_PROPERTY(bool PreciseShowHint READ PreciseShowHint WRITE SetPreciseShowHint)
    Q_PROPERTY(PkShapeEnums::TPkCaptionPosition CaptionPosition READ CaptionPosition WRITE SetCaptionPosition)
    Q_PROPERTY(int CaptionX READ CaptionX WRITE SetCaptionX)
    Q_PROPERTY(int CaptionY READ CaptionY WRITE SetCaptionY)
    Q_CLASSINFO("default:AutoSize", "True")
    Q_CLASSINFO("default:BevelWidth", "2")
    Q_CLASSINFO("default:BevelHighlightColor", "clBtnHighlight")
    Q_CLASSINFO("default:BevelShadowColor", "clBtnShadow")
    Q_CLASSINFO("default:BorderStyle", "bsSingle")
    Q_CLASSINFO("default:BorderColor", "cl3DDkShadow")
    Q_CLASSINFO("default:PreciseClick", "True")
    Q_CLASSINFO("default:PreciseShowHint", "True")
    Q_CLASSINFO("default:CaptionPosition", "cpCentered")
    Q_CLASSINFO("default:CaptionX", "0")
    Q_CLASSINFO("default:CaptionY", "0")
public:
    explicit TPkShapeButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TPkShapeButton() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    int BevelWidth() const { return FBevelWidth; }
    virtual void SetBevelWidth(int v);
    TColor BevelHighlightColor() const { return FBevelHighlightColor; }
    virtual void SetBevelHighlightColor(TColor v);
    TColor BevelShadowColor() const { return FBevelShadowColor; }
    virtual void SetBevelShadowColor(TColor v);
    TPicture* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TPicture* p) { FBitmap->Assign(p); }
    TPicture* BitmapUp() const { return FBitmapUp.get(); }
    void SetBitmapUp(TPicture* p);
    TPicture* BitmapDown() const { return FBitmapDown.get(); }
    void SetBitmapDown(TPicture* p);
    PkShapeEnums::TBorderStyle BorderStyle() const { return FBorderStyle; }
    virtual void SetBorderStyle(PkShapeEnums::TBorderStyle v);
    TColor BorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor v);
    bool PreciseClick() const { return FPreciseClick; }
    void SetPreciseClick(bool v) { FPreciseClick = v; }
    bool PreciseShowHint() const { return FPreciseShowHint; }
    void SetPreciseShowHint(bool v) { FPreciseShowHint = v; }
    PkShapeEnums::TPkCaptionPosition CaptionPosition() const { return FCaptionPosition; }
    void SetCaptionPosition(PkShapeEnums::TPkCaptionPosition v);
    int CaptionX() const { return FCaptionX; }
    void SetCaptionX(int v) { SetCaptionXY(v, FCaptionY); }
    int CaptionY() const { return FCaptionY; }
    void SetCaptionY(int v) { SetCaptionXY(FCaptionX, v); }
    void SetCaptionXY(int x, int y);

    int State() const { return FState; }
    bool Dragging() const { return FDragging; }
    // Whether (x, y) lies on the shape (true when there is no mask).
    bool PtInMask(int x, int y) const;
    const QImage& HitTestMask() const { return FHitTestMask; }
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    // The caption's accelerator clicks an enabled button; true when handled.
    bool DialogChar(QChar ch);
    // Renders the button as it would paint now (transparent where nothing is drawn).
    QImage PaintToImage();

protected:
    virtual void BitmapChanged();
    void BuildBevelImage(const QImage& source, bool down, TPicture* target);
    TColor BevelColor(bool down, int side) const;
    virtual void DrawCaption(TCanvas* canvas, const QString& text, int state, TRect r);
    virtual TRect CaptionRect(TCanvas* canvas, const QString& text);
    void Paint(TCanvas* canvas);
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void FontChanged() override;
    void TextChanged() override;

private:
    bool InsideForClick(int x, int y) const;
    TColor SourceTransparentColor() const;
    bool FAutoSize = true;
    int FBevelWidth = 2;
    TColor FBevelHighlightColor = clBtnHighlight;
    TColor FBevelShadowColor = clBtnShadow;
    std::unique_ptr<TPicture> FBitmap;
    std::unique_ptr<TPicture> FBitmapUp;
    std::unique_ptr<TPicture> FBitmapDown;
    PkShapeEnums::TBorderStyle FBorderStyle = PkShapeEnums::bsSingle;
    TColor FBorderColor = cl3DDkShadow;
    QImage FHitTestMask;
    bool FDragging = false;
    int FState = 0;
    bool FSavedHint = false;
    bool FSavedShowHint = false;
    bool FPreciseClick = true;
    bool FPreciseShowHint = true;
    PkShapeEnums::TPkCaptionPosition FCaptionPosition = PkShapeEnums::cpCentered;
    int FCaptionX = 0;
    int FCaptionY = 0;
    bool FBuilding = false;
};
