/*
 * Keeps GUI pictures in three forms. TBitmap holds a QImage plus a lazily made TCanvas that draws
 * into it; TPicture keeps the encoded file bytes next to a TBitmap decoded from them; TMetafile
 * holds recorded QPainter commands with a logical size. Every TBitmap call that replaces the image
 * or hands it out for change ends the canvas first, so no canvas outlives a change made by other
 * means. Encoded input goes through the image codecs, with small files decoded once in a
 * process-wide cache. Setters report through Changed() once the new state is in place.
 */
#include "platform/gui/Picture.h"

#include <QHash>
#include <atomic>
#include <mutex>

#include <QFile>
#include <QPainter>
#include <algorithm>

TBitmap::TBitmap(QObject* parent) : TGraphic(parent) {}
TBitmap::TBitmap(int width, int height, QObject* parent) : TGraphic(parent) { SetSize(width, height); }
// The body runs before any member is destroyed, so the canvas goes away while image_, which it was
// given a pointer to, is still alive.
TBitmap::~TBitmap() { canvas_.reset(); }

void TBitmap::EndCanvas() const { canvas_.reset(); }

// Negative sizes count as 0, and an unchanged size returns without calling Changed. The new image
// is white, with the old content copied into the top-left overlap as RGB32. For example, growing
// 100x50 to 60x80 copies 60 pixels of rows 0..49 and leaves rows 50..79 white. Any alpha channel
// is lost.
void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    EndCanvas();
    if (width == 0 || height == 0) {
        image_ = QImage();
    } else {
        QImage n(width, height, QImage::Format_RGB32);
        n.fill(Qt::white);
        if (!image_.isNull()) {
            for (int y = 0; y < std::min(height, image_.height()); ++y)
                std::memcpy(n.scanLine(y), image_.convertToFormat(QImage::Format_RGB32).constScanLine(y),
                            size_t(std::min(width, image_.width())) * 4);
        }
        image_ = n;
    }
    Changed();
}

// The canvas is created once and kept until EndCanvas. Before that, the image is converted to
// RGB32 or ARGB32_Premultiplied, the two formats accepted here as they stand.
TCanvas* TBitmap::Canvas() {
    if (!canvas_) {
        // A canvas on an empty bitmap draws nowhere (the canvas skips a null image).
        if (!image_.isNull() && image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32_Premultiplied)
            image_ = image_.convertToFormat(image_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        canvas_ = std::make_unique<TCanvas>(&image_);
    }
    return canvas_.get();
}

const QImage& TBitmap::Image() const { return image_; }
// Ends the canvas before handing out the image for change. It does not call Changed, so callers
// that edit the image must signal the change themselves.
QImage& TBitmap::MutableImage() {
    EndCanvas();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    EndCanvas();
    image_ = image;
    Changed();
}

void TBitmap::SetTransparent(bool t) {
    if (t == transparent_) return;
    transparent_ = t;
    Changed();
}

// In tmFixed mode the stored colour is returned. Otherwise the colour is the bottom-left pixel
// (column 0, last row), or clNone for an empty image.
TColor TBitmap::TransparentColor() const {
    if (mode_ == tmFixed) return transparentColor_;
    if (image_.isNull() || image_.width() == 0 || image_.height() == 0) return clNone;
    return FromQColor(QColor::fromRgb(image_.pixel(0, image_.height() - 1)));
}

// Setting a colour also switches the mode to tmFixed, and Changed fires even when the colour is
// the same.
void TBitmap::SetTransparentColor(TColor c) {
    transparentColor_ = c;
    mode_ = tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode m) {
    if (m == mode_) return;
    mode_ = m;
    Changed();
}

namespace {
// Small pictures (button faces, thumbs, markers) are decoded once: a window definition gives
// the same file to many controls, and the copies share the decoded image until drawn on.
constexpr qsizetype kCachedPictureBytes = 16 * 1024;
constexpr int kCachedPictures = 256;

// Files above 16 KiB skip the cache. Entries are keyed by the encoded bytes. The lock is not held
// while decoding, so two threads may decode the same bytes and the later insert replaces the
// earlier one. Once 256 entries exist, the whole cache is emptied rather than evicting one entry.
QImage DecodeShared(const QByteArray& bytes) {
    if (bytes.size() > kCachedPictureBytes) return DecodeImage(bytes);
    static std::mutex mutex;
    static QHash<QByteArray, QImage> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = cache.constFind(bytes); it != cache.cend()) return it.value();
    }
    QImage img = DecodeImage(bytes);  // throws for bytes that are not a picture: nothing cached
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= kCachedPictures) cache.clear();
    cache.insert(bytes, img);
    return img;
}
}  // namespace

// Decoding comes before EndCanvas, so a decode that throws leaves the bitmap and its canvas
// untouched.
void TBitmap::LoadFromBytes(const QByteArray& bytes) {
    QImage img = DecodeShared(bytes);
    EndCanvas();
    image_ = std::move(img);
    Changed();
}

void TBitmap::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EImageError(("Cannot open " + fileName + ": " + f.errorString()).toStdString());
    LoadFromBytes(f.readAll());
}

QByteArray TBitmap::SaveToBytes(TImageFormat format, int jpegQuality) const {
    return EncodeImage(image_, format, jpegQuality);
}

// An unknown extension falls back to BMP, so "shot.gif" receives BMP bytes. The error message
// carries QFile's own reason.
void TBitmap::SaveToFile(const QString& fileName) const {
    TImageFormat fmt = ImageFormatFromFileName(fileName);
    if (fmt == TImageFormat::Unknown) fmt = TImageFormat::Bmp;
    const QByteArray bytes = SaveToBytes(fmt);
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw EImageError(("Cannot write " + fileName + ": " + f.errorString()).toStdString());
}

// From another TBitmap, the image and all transparency settings are copied. From any other
// TGraphic, only its Image() is taken and the transparency settings stay as they were. Anything
// else goes to the base class.
void TBitmap::Assign(const TPersistent* source) {
    if (auto* b = qobject_cast<const TBitmap*>(source)) {
        if (b == this) return;
        EndCanvas();
        // Shared until either side is drawn on (QImage copies on write).
        image_ = b->image_;
        transparent_ = b->transparent_;
        mode_ = b->mode_;
        transparentColor_ = b->transparentColor_;
        Changed();
        return;
    }
    if (auto* g = qobject_cast<const TGraphic*>(source)) {
        EndCanvas();
        image_ = g->Image();
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::Clear() { SetSize(0, 0); }

// The bitmap gets no QObject parent; the unique_ptr alone owns it.
TPicture::TPicture(QObject* parent) : TPersistent(parent), bitmap_(std::make_unique<TBitmap>()) {}
TPicture::~TPicture() = default;

// Empty bytes clear both the stored data and the bitmap. Otherwise data_ is only replaced after
// the bitmap has accepted the bytes, so the two never disagree.
void TPicture::SetData(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        data_.clear();
        bitmap_->Clear();
        Changed();
        return;
    }
    bitmap_->LoadFromBytes(bytes);  // throws before anything changes
    data_ = bytes;
    Changed();
}

void TPicture::Assign(const TPersistent* source) {
    if (auto* p = qobject_cast<const TPicture*>(source)) {
        if (p == this) return;
        data_ = p->data_;
        bitmap_->Assign(p->bitmap_.get());
        Changed();
        return;
    }
    if (auto* b = qobject_cast<const TBitmap*>(source)) {
        bitmap_->Assign(b);
        // Re-encoding as PNG keeps data_ decodable to the bitmap just assigned. An empty bitmap
        // gives empty data.
        data_ = b->Empty() ? QByteArray() : b->SaveToBytes(TImageFormat::Png);
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TPicture::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EImageError(("Cannot open " + fileName + ": " + f.errorString()).toStdString());
    SetData(f.readAll());
}

// ---- TMetafile

namespace {
// Relaxed ordering is enough because only uniqueness matters. Counting starts at 1, so 0 is never
// handed out.
quint64 NextRecordingId() {
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TMetafile::TMetafile(QObject* parent) : TPersistent(parent), recordingId_(NextRecordingId()) {}

TMetafile::~TMetafile() = default;

// Clear resets the fields and takes an id first, and another id is taken once the new recording is
// stored. The painter lives in its own block so that recording ends before the picture is copied.
void TMetafile::Record(int width, int height, const QString& createdBy, const QString& description,
                       const std::function<void(QPainter&)>& paint) {
    Clear();
    QPicture picture;
    {
        QPainter painter(&picture);
        painter.setClipRect(QRect(0, 0, width, height));
        paint(painter);
    }
    // The recorded bounds follow what was drawn; the logical size is the area painted.
    picture.setBoundingRect(QRect(0, 0, width, height));
    picture_ = picture;
    // Negative sizes are stored as 0.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    createdBy_ = createdBy;
    description_ = description;
    recordingId_ = NextRecordingId();
    Changed();
}

// Returns at once for an empty metafile or target. Otherwise the painter is moved to the target's
// corner and scaled so that width_ x height_ fills the target: a 200x100 recording drawn into
// 400x50 is scaled by 2 and 0.5. save and restore hand the painter back unchanged.
void TMetafile::Draw(QPainter& painter, const QRectF& target) const {
    if (Empty() || target.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / width_, target.height() / height_);
    painter.setClipRect(QRect(0, 0, width_, height_), Qt::IntersectClip);
    // Pictures of pixels in the recording (fills recorded as the screen's pixels) keep every pixel
    // on a device that would compress them with losses (a PDF file).
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Playing back scales by the device's resolution over the recording's; the target
    // rectangle already says the size.
    if (const QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter.scale(double(picture_.logicalDpiX()) / device->logicalDpiX(),
                      double(picture_.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture_);
    painter.restore();
}

// The image is at least 1x1 and filled with background before drawing, so areas the recording
// leaves untouched show that colour.
QImage TMetafile::ToImage(int width, int height, const QColor& background) const {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    Draw(painter, QRectF(0, 0, width, height));
    return image;
}

// Takes a new recording id so that anything keyed on the id sees a change. It does not call
// Changed; Record does that after refilling the fields.
void TMetafile::Clear() {
    picture_ = QPicture();
    width_ = height_ = 0;
    createdBy_.clear();
    description_.clear();
    recordingId_ = NextRecordingId();
}

void TMetafile::Assign(const TPersistent* source) {
    if (auto* m = qobject_cast<const TMetafile*>(source)) {
        if (m == this) return;
        picture_ = m->picture_;
        width_ = m->width_;
        height_ = m->height_;
        createdBy_ = m->createdBy_;
        description_ = m->description_;
        // The id is copied, not renewed, so a copy reports the same recording as its source.
        recordingId_ = m->recordingId_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}
