// Picture holders: a picture is kept as the bytes of its image file (BMP, PNG, JPEG), streamed as
// exactly those bytes through the "Data" property, and decoded for drawing. The decoded image is
// kept beside the bytes and made again only when the bytes change, so that a fader thumb drawn
// on every repaint is decoded once.
#pragma once

#include "kits/styled/GdipApi.h"
#include "platform/gui/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes the bytes of an image file with the platform's codecs; a null image when they are not
// a picture (nothing is thrown).
QImage DecodePictureBytes(const QByteArray& bytes);

class TGDIPPicture : public TGraphic {
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE ReadData)
    Q_PROPERTY(TNotifyEvent OnClear READ OnClear WRITE SetOnClear)
    Q_CLASSINFO("stored:Data", "HasData")
public:
    explicit TGDIPPicture(QObject* parent = nullptr);
    ~TGDIPPicture() override;

    // nullptr clears the picture; a picture holder copies its bytes; a TBitmap is stored as a
    // BMP file; a TPicture as its file bytes; any other source leaves the picture empty.
    void Assign(const TPersistent* source) override;
    void Draw(TCanvas* canvas, const TRect& rect);
    void DrawImage(TGPGraphics* graphics, int x, int y);
    void DrawImageRect(TGPGraphics* graphics, int x, int y, int w, int h);
    bool GetImageSizes();
    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(const QByteArray& bytes);
    void SaveToStream(QByteArray& out) const { out += data_; }
    virtual void ReadData(const QByteArray& bytes);
    void WriteData(QByteArray& out) const { out += data_; }
    // An embedded resource of the program: ":/rcdata/<name>" in the Qt resources.
    void LoadFromResourceName(const QString& name);
    // "RES://name" (any letter case) or "FILE://path"; anything else does nothing.
    void LoadFromURL(const QString& url);
    void SetWidth(int) {}
    void SetHeight(int) {}
    void LoadFromClipboardFormat() {}
    void SaveToClipboardFormat() const {}

    bool Empty() const override { return isEmpty_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const QImage& Image() const override { return Decoded(); }
    const QByteArray& Data() const { return data_; }
    Q_INVOKABLE bool HasData() const { return !data_.isEmpty(); }
    // The decoded picture, made on first use after a change; null when empty or undecodable.
    const QImage& Decoded() const;
    bool IsBmp() const { return data_.startsWith("BM"); }

    TNotifyEvent OnClear() const { return onClear_; }
    void SetOnClear(const TNotifyEvent& e) { onClear_ = e; }

protected:
    void SetBytes(const QByteArray& bytes);
    // Takes the file's bytes and fires OnClear; an unreadable file marks the picture empty and
    // returns false, with no event.
    bool LoadFileBytes(const QString& fileName);
    void FireChange() { Changed(); }
    void FireClear() { onClear_(this); }
    // Shared part of Assign for both holders; returns false for an unknown source.
    bool AssignFrom(const TPersistent* source, bool anyGraphic);
    QByteArray data_;
    bool isEmpty_ = true;
    int width_ = 0, height_ = 0;
    mutable QImage decoded_;
    mutable bool decodedValid_ = false;
    TNotifyEvent onClear_;
};

class TSkGDIPPicture : public TGDIPPicture {
    Q_OBJECT
public:
    explicit TSkGDIPPicture(QObject* parent = nullptr);

    void Assign(const TPersistent* source) override;
    void Draw(TCanvas* canvas, const TRect& rect);
    void GDIPDraw(TGPGraphics* graphics, const TRect& rect);
    void GDIPDraw(TGPGraphics* graphics, const TGPRectF& rect);
    void FillRect(TGPGraphics* graphics, const TGPRectF& rect);
    void FillPath(TGPGraphics* graphics, const TGPGraphicsPath* path);
    void GetImageSizesFromFileName(const QString& fileName);
    void LoadFromFile(const QString& fileName) override;
    void LoadFromStream(const QByteArray& bytes) override;
    void ReadData(const QByteArray& bytes) override;

    bool Transparent() const override { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }
    TColor TransparentColor() const override { return transparentColor_; }
    void SetTransparentColor(TColor c) { transparentColor_ = c; }
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode m) { transparentMode_ = m; }

    int PixelDepth = 0;
    bool HasAlpha = false;
    bool HasPalette = false;
    int PixelFormat = 0;

private:
    void Record(const TGPImage& image);
    // The key colour of a colour-keyed BMP: fixed, or its bottom-left pixel.
    ARGB KeyColor(const QImage& image) const;
    bool drawing_ = false;
    bool transparent_ = false;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = TColorOf(0xFFFFFF);
};
