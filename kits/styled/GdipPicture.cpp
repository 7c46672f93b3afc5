/*
 * Keeps a picture as the raw bytes of its image file and decodes them on demand into a cached
 * QImage for drawing. SetBytes is the single place bytes change, and it drops the cache, so the
 * next Decoded call rebuilds it. The Assign and Load paths set the bytes and the separate isEmpty_
 * flag, usually refresh width_ and height_, and then call Changed. TSkGDIPPicture adds
 * colour-keyed transparent drawing of BMP files, tiled texture fills, and sizes read from file
 * headers without decoding.
 */
#include "kits/styled/GdipPicture.h"

#include "kits/styled/ImageHeaders.h"
#include "platform/gui/ImageCodecs.h"

#include <QFile>

// An empty array skips the codec entirely. Any std::exception from DecodeImage becomes a null
// image, so callers only need to test isNull.
QImage DecodePictureBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    try {
        return DecodeImage(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

// ---------------------------------------------------------------- TGDIPPicture

TGDIPPicture::TGDIPPicture(QObject* parent) : TGraphic(parent) {}
TGDIPPicture::~TGDIPPicture() = default;

// isEmpty_ is deliberately left alone, so every caller sets it after this call.
void TGDIPPicture::SetBytes(const QByteArray& bytes) {
    data_ = bytes;
    decoded_ = QImage();
    decodedValid_ = false;
}

// The cache is mutable so this const getter can fill it. A null result is cached as well, so
// undecodable bytes are not decoded again until SetBytes runs. The returned reference stays valid
// until the cache is rebuilt.
const QImage& TGDIPPicture::Decoded() const {
    if (!decodedValid_) {
        decoded_ = (isEmpty_ || data_.isEmpty()) ? QImage() : DecodePictureBytes(data_);
        decodedValid_ = true;
    }
    return decoded_;
}

bool TGDIPPicture::AssignFrom(const TPersistent* source, bool anyGraphic) {
    // Clearing the flag first means an unknown source ends up empty.
    isEmpty_ = true;
    if (!source) {
        SetBytes({});
        FireChange();
        FireClear();
        return true;
    }
    if (auto* p = qobject_cast<const TGDIPPicture*>(source)) {
        // Self-assignment keeps the current bytes; in every case the empty flag is then recomputed
        // from the bytes.
        if (p != this) SetBytes(p->data_);
        isEmpty_ = data_.isEmpty();
        decodedValid_ = false;
        // The same bytes decode to the same picture: share the source's (decoded once).
        if (p != this && !isEmpty_) {
            // This may make the source decode its own cache now; the QImage is then copied from it
            // rather than decoded a second time.
            decoded_ = p->Decoded();
            decodedValid_ = true;
        }
        FireChange();
        return true;
    }
    if (auto* b = qobject_cast<const TBitmap*>(source)) {
        // Storing a bitmap as BMP bytes makes IsBmp true, so the colour-keyed drawing paths apply
        // to it.
        SetBytes(b->Empty() ? QByteArray() : EncodeBmp(b->Image()));
        isEmpty_ = false;
        FireChange();
        return true;
    }
    if (auto* pic = qobject_cast<const TPicture*>(source)) {
        SetBytes(pic->Data());
        isEmpty_ = false;
        FireChange();
        return true;
    }
    // Only TSkGDIPPicture::Assign passes true here, so the plain holder rejects other graphics.
    if (anyGraphic) {
        if (auto* g = qobject_cast<const TGraphic*>(source)) {
            SetBytes(g->Image().isNull() ? QByteArray() : EncodeBmp(g->Image()));
            isEmpty_ = false;
            FireChange();
            return true;
        }
    }
    // An unknown source clears the bytes and fires no event; isEmpty_ stays true from the start of
    // the method.
    SetBytes({});
    return false;
}

void TGDIPPicture::Assign(const TPersistent* source) {
    AssignFrom(source, false);
    GetImageSizes();
}

// When empty it returns false and leaves width_ and height_ as they were. Undecodable bytes give a
// null image, so the size becomes 0 by 0 and the result is still true.
bool TGDIPPicture::GetImageSizes() {
    if (isEmpty_ || data_.isEmpty()) return false;
    const QImage& img = Decoded();
    width_ = img.width();
    height_ = img.height();
    return true;
}

void TGDIPPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (!canvas || isEmpty_ || data_.isEmpty()) return;
    const QImage& img = Decoded();
    if (img.isNull()) return;
    width_ = img.width();
    height_ = img.height();
    // BMP bytes take the transparent-key path, which stretches the whole image into rect. Every
    // other format is drawn through a GDI+ image whose format is taken from the bytes.
    if (IsBmp()) {
        // A bitmap is drawn with its bottom-left pixel's colour as transparent key, stretched.
        const QRgb key = img.pixel(0, img.height() - 1);
        canvas->DrawTransparent(rect, img, TRect(0, 0, img.width(), img.height()),
                                RGB(qRed(key), qGreen(key), qBlue(key)));
        return;
    }
    TGPGraphics g(canvas->Painter());
    TGPImage image(img, TGPImage::FormatOf(data_), Ok);
    g.DrawImage(&image, RectFOf(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

void TGDIPPicture::DrawImage(TGPGraphics* graphics, int x, int y) {
    // Decoded is called twice, but the second call returns the cached image.
    if (!graphics || isEmpty_ || Decoded().isNull()) return;
    TGPImage image(Decoded(), TGPImage::FormatOf(data_), Ok);
    graphics->DrawImage(&image, x, y);
}

void TGDIPPicture::DrawImageRect(TGPGraphics* graphics, int x, int y, int w, int h) {
    if (!graphics || isEmpty_ || Decoded().isNull()) return;
    TGPImage image(Decoded(), TGPImage::FormatOf(data_), Ok);
    graphics->DrawImageRect(&image, x, y, w, h);
}

bool TGDIPPicture::LoadFileBytes(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        isEmpty_ = true;
        return false;
    }
    SetBytes(f.readAll());
    isEmpty_ = false;
    FireClear();
    return true;
}

// The order is: bytes, then OnClear, then sizes, then Changed. An unreadable file fires neither
// event.
void TGDIPPicture::LoadFromFile(const QString& fileName) {
    if (!LoadFileBytes(fileName)) return;
    GetImageSizes();
    FireChange();
}

void TGDIPPicture::LoadFromStream(const QByteArray& bytes) {
    SetBytes(bytes);
    // Even an empty array marks the picture non-empty; GetImageSizes and the draw methods still
    // check data_ themselves.
    isEmpty_ = false;
    GetImageSizes();
    FireChange();
}

// This is the writer of the streamed Data property. It only stores the bytes, with no size update
// and no change event.
void TGDIPPicture::ReadData(const QByteArray& bytes) {
    SetBytes(bytes);
    isEmpty_ = false;
}

void TGDIPPicture::LoadFromResourceName(const QString& name) {
    QFile f(QStringLiteral(":/rcdata/") + name);
    // A missing resource leaves the picture unchanged and reports nothing.
    if (f.open(QIODevice::ReadOnly)) LoadFromStream(f.readAll());
}

void TGDIPPicture::LoadFromURL(const QString& url) {
    const QString upper = url.toUpper();
    if (upper.startsWith(QLatin1String("RES://"))) {
        const QString rest = url.mid(6);
        if (!rest.isEmpty()) LoadFromResourceName(rest);
    } else if (upper.startsWith(QLatin1String("FILE://"))) {
        const QString rest = url.mid(7);
        if (!rest.isEmpty()) LoadFromFile(rest);
    }
}

// ---------------------------------------------------------------- TSkGDIPPicture

TSkGDIPPicture::TSkGDIPPicture(QObject* parent) : TGDIPPicture(parent) {}

void TSkGDIPPicture::Assign(const TPersistent* source) {
    AssignFrom(source, true);
    GetImageSizes();
}

// Unlike the base Draw, a BMP here is drawn at its own size from rect's top-left corner instead of
// being stretched. Other formats go to the base Draw.
void TSkGDIPPicture::Draw(TCanvas* canvas, const TRect& rect) {
    if (!canvas || isEmpty_ || Decoded().isNull()) return;
    if (IsBmp()) {
        const QImage& img = Decoded();
        const QRgb key = img.pixel(0, img.height() - 1);
        canvas->DrawTransparent(Bounds(rect.Left, rect.Top, img.width(), img.height()), img,
                                TRect(0, 0, img.width(), img.height()), RGB(qRed(key), qGreen(key), qBlue(key)));
        return;
    }
    TGDIPPicture::Draw(canvas, rect);
}

// Copies the GDI+ image's format details into the public fields and its size into width_ and
// height_.
void TSkGDIPPicture::Record(const TGPImage& image) {
    HasAlpha = image.HasAlphaChannel();
    HasPalette = image.HasPalette();
    PixelDepth = image.GetPixelDepth();
    PixelFormat = image.GetPixelFormat();
    width_ = int(image.GetWidth());
    height_ = int(image.GetHeight());
}

ARGB TSkGDIPPicture::KeyColor(const QImage& img) const {
    // Fixed mode uses the configured colour made fully opaque. Otherwise the key is the
    // bottom-left pixel read back as ARGB.
    if (transparentMode_ == tmFixed) return ArgbFromColor(255, transparentColor_);
    TGPBitmap bitmap(img);
    ARGB key = 0;
    bitmap.GetPixel(0, img.height() - 1, &key);
    return key;
}

void TSkGDIPPicture::GDIPDraw(TGPGraphics* graphics, const TRect& rect) {
    if (!graphics || isEmpty_ || data_.isEmpty()) return;
    const QImage& img = Decoded();
    // A null image is still wrapped, with an unknown-format status, so Record runs and the fields
    // reflect the failed image before the early return.
    TGPImage image(img, TGPImage::FormatOf(data_), img.isNull() ? UnknownImageFormat : Ok);
    Record(image);
    if (img.isNull()) return;
    // A transparent BMP is drawn at its natural size at rect's corner, with the whole image as the
    // source. The colour key's lower and upper bounds are equal, so only that exact colour is
    // dropped. Other images are stretched to rect.
    if (IsBmp() && transparent_) {
        TGPImageAttributes attrs;
        const ARGB key = KeyColor(img);
        attrs.SetColorKey(key, key);
        graphics->DrawImage(&image, RectFOf(rect.Left, rect.Top, width_, height_), 0, 0, width_, height_, UnitPixel, &attrs);
        return;
    }
    graphics->DrawImage(&image, RectFOf(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

void TSkGDIPPicture::GDIPDraw(TGPGraphics* graphics, const TGPRectF& rect) {
    // A guard against re-entry: the Reset object clears drawing_ on every return below, including
    // the early ones.
    if (drawing_) return;
    drawing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{drawing_};
    if (!graphics || isEmpty_ || data_.isEmpty()) return;
    const QImage& img = Decoded();
    TGPImage image(img, TGPImage::FormatOf(data_), img.isNull() ? UnknownImageFormat : Ok);
    Record(image);
    if (img.isNull()) return;
    // Unlike the TRect overload, a transparent BMP here is stretched into rect.
    if (IsBmp() && transparent_) {
        TGPImageAttributes attrs;
        const ARGB key = KeyColor(img);
        attrs.SetColorKey(key, key);
        graphics->DrawImage(&image, rect, 0, 0, width_, height_, UnitPixel, &attrs);
        return;
    }
    graphics->DrawImageRect(&image, rect);
}

void TSkGDIPPicture::FillRect(TGPGraphics* graphics, const TGPRectF& rect) {
    if (!graphics || isEmpty_ || Decoded().isNull()) return;
    TGPImage image(Decoded(), TGPImage::FormatOf(data_), Ok);
    // The brush tiles the image, so areas larger than the picture repeat it from the brush origin.
    TGPTextureBrush brush(&image, WrapModeTile);
    graphics->FillRectangle(&brush, rect);
}

void TSkGDIPPicture::FillPath(TGPGraphics* graphics, const TGPGraphicsPath* path) {
    if (!graphics || !path || isEmpty_ || Decoded().isNull()) return;
    TGPImage image(Decoded(), TGPImage::FormatOf(data_), Ok);
    TGPTextureBrush brush(&image, WrapModeTile);
    graphics->FillPath(&brush, path);
}

// Reads the size from the file header, with the reader chosen by the extension of fileName.
// Nothing is decoded, and an unknown extension gives 0 by 0.
void TSkGDIPPicture::GetImageSizesFromFileName(const QString& fileName) {
    if (isEmpty_ || data_.isEmpty()) return;
    const auto size = SkImageHeaders::ImageSizeByExtension(
        fileName.toStdString(), reinterpret_cast<const std::uint8_t*>(data_.constData()), std::size_t(data_.size()));
    width_ = size.Width;
    height_ = size.Height;
}

void TSkGDIPPicture::LoadFromFile(const QString& fileName) {
    if (!LoadFileBytes(fileName)) return;
    // Sizes come from the header here instead of from a full decode as in the base class.
    GetImageSizesFromFileName(fileName);
    FireChange();
}

void TSkGDIPPicture::LoadFromStream(const QByteArray& bytes) {
    // Empty bytes are ignored, so the previous picture stays; the same holds in ReadData below.
    if (bytes.isEmpty()) return;
    TGDIPPicture::LoadFromStream(bytes);
}

void TSkGDIPPicture::ReadData(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    SetBytes(bytes);
    isEmpty_ = false;
    GetImageSizes();
}
