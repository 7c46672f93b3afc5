// Pictures: TBitmap (an image with a canvas and a transparent key colour) and TPicture (the
// streamed holder whose Data property is exactly the bytes of an image file).
//
// Decoding and encoding are our own code over libpng, libjpeg and a BMP reader (ImageCodecs.h);
// Qt's image plugins are not used.
#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Classes.h"
#include "platform/gui/ImageCodecs.h"

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <functional>
#include <memory>

enum TTransparentMode { tmAuto, tmFixed };

// Base of drawable pictures.
class TGraphic : public TPersistent {
    Q_OBJECT
public:
    using TPersistent::TPersistent;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual bool Transparent() const { return false; }
    // The key colour drawn as transparent (when Transparent()).
    virtual TColor TransparentColor() const { return clNone; }
    // The pixels to draw (RGB32 or ARGB32).
    virtual const QImage& Image() const = 0;
};

class TBitmap : public TGraphic {
    Q_OBJECT
public:
    explicit TBitmap(QObject* parent = nullptr);
    TBitmap(int width, int height, QObject* parent = nullptr);
    ~TBitmap() override;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    // Resizing keeps the top-left content; new area is white.
    void SetSize(int width, int height);
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }

    // Canvas on the bitmap (created on first use).
    TCanvas* Canvas();
    const QImage& Image() const override;
    QImage& MutableImage();
    void SetImage(const QImage& image);

    bool Transparent() const override { return transparent_; }
    void SetTransparent(bool t);
    // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set by SetTransparentColor.
    TColor TransparentColor() const override;
    void SetTransparentColor(TColor c);
    TTransparentMode TransparentMode() const { return mode_; }
    void SetTransparentMode(TTransparentMode m);

    // Loads a PNG, JPEG or BMP file image (format detected from the bytes). Throws EImageError.
    void LoadFromBytes(const QByteArray& bytes);
    void LoadFromFile(const QString& fileName);
    QByteArray SaveToBytes(TImageFormat format, int jpegQuality = 90) const;
    void SaveToFile(const QString& fileName) const;  // format from the extension
    void Assign(const TPersistent* source) override;
    void Clear();

private:
    void EndCanvas() const;
    QImage image_;
    mutable std::unique_ptr<TCanvas> canvas_;
    bool transparent_ = false;
    TTransparentMode mode_ = tmAuto;
    TColor transparentColor_ = clNone;
};

// A streamed picture: "Picture.Data = file "pictures/x.png"" in a window definition. Data is the
// file's bytes; Bitmap() the decoded picture (empty for empty data).
class TPicture : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
public:
    explicit TPicture(QObject* parent = nullptr);
    ~TPicture() override;
    const QByteArray& Data() const { return data_; }
    // Decodes the bytes; throws EImageError for bytes that are not a supported image. Empty
    // bytes clear the picture.
    void SetData(const QByteArray& bytes);
    TBitmap* Bitmap() const { return bitmap_.get(); }
    bool Empty() const { return bitmap_->Empty(); }
    int Width() const { return bitmap_->Width(); }
    int Height() const { return bitmap_->Height(); }
    void Assign(const TPersistent* source) override;
    void LoadFromFile(const QString& fileName);

private:
    QByteArray data_;
    std::unique_ptr<TBitmap> bitmap_;
};

// A recorded vector picture: the painter commands of one paint at a logical size, played back
// stretched into any rectangle (a page, a preview, a bitmap of another size).
class TMetafile : public TPersistent {
    Q_OBJECT
public:
    explicit TMetafile(QObject* parent = nullptr);
    ~TMetafile() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    QString CreatedBy() const { return createdBy_; }
    QString Description() const { return description_; }

    // Replaces the picture by what paint draws on a width x height area (clipped to it). When
    // paint throws, the picture is left empty and the exception passes on.
    void Record(int width, int height, const QString& createdBy, const QString& description,
                const std::function<void(QPainter&)>& paint);
    // Plays the picture stretched into target (nothing when empty).
    void Draw(QPainter& painter, const QRectF& target) const;
    // The picture stretched onto an opaque image of width x height over background.
    QImage ToImage(int width, int height, const QColor& background = Qt::white) const;
    const QPicture& Picture() const { return picture_; }
    // Names the recording held: a new number at every Record and Clear (unique in the process),
    // the source's number on Assign. Equal numbers mean the same picture.
    quint64 RecordingId() const { return recordingId_; }
    void Clear();
    void Assign(const TPersistent* source) override;

private:
    QPicture picture_;
    int width_ = 0, height_ = 0;
    QString createdBy_, description_;
    quint64 recordingId_;
};
