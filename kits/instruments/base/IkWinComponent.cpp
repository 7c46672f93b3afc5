#include "kits/instruments/base/IkWinComponent.h"

#include "platform/gui/Application.h"
#include "platform/gui/ImageCodecs.h"

#include <QFile>
#include <QPainter>

namespace {

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EIkError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

void CheckJpegCompression(int compression) {
    if (compression < 1 || compression > 100) throw EIkError("Compression must be in the range of 1-100");
}

void CheckPngCompression(int compression) {
    if (compression < 0 || compression > 9) throw EIkError("Compression must be in the range of 0-9");
}

// Holds a control's lock for a scope.
struct LockHold {
    explicit LockHold(TIkComponent* c) : control(c) { control->Lock(); }
    ~LockHold() { control->Unlock(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;
    TIkComponent* control;
};

}  // namespace

TIkWinComponent::TIkWinComponent(IComponent* owner, QWidget* parent) : TIkComponent(owner, parent) {}

TIkWinComponent::~TIkWinComponent() { TimerStop(); }

void TIkWinComponent::Lock() {
    if (!IsDestroying()) mutex_.lock();
}

void TIkWinComponent::Unlock() {
    if (!IsDestroying()) mutex_.unlock();
}

void TIkWinComponent::TimerStart(int initialDelay, int interval) {
    if (TimerRunning()) return;
    timerInterval_ = interval;
    if (initialDelay == 0 && interval == 0) return;
    timerFirstMessage_ = initialDelay != 0;
    timer_ = std::make_unique<kova::platform::Timer>(IkKitClock(), [this] {
        if (timerFirstMessage_) {
            // The initial delay is over: from now on the steady interval.
            timerFirstMessage_ = false;
            if (timerInterval_ > 0)
                timer_->start(timerInterval_, kova::platform::TimerKind::Periodic);
            else
                timer_->stop();
        }
        GuardedCall([this] { OnInternalTimer(this); });
    });
    timer_->start(timerFirstMessage_ ? initialDelay : interval, timerFirstMessage_ ? kova::platform::TimerKind::OneShot
                                                                                  : kova::platform::TimerKind::Periodic);
}

void TIkWinComponent::TimerStop() { timer_.reset(); }

void TIkWinComponent::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    BackGroundChange();
}

void TIkWinComponent::SetBounds(int left, int top, int width, int height) {
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    TIkComponent::SetBounds(left, top, width, height);
    BackGroundChange();
}

void TIkWinComponent::RepaintAll() { TIkComponent::RepaintAll(); }

void TIkWinComponent::DrawBackGround(TCanvas* canvas, TColor color) {
    // On a caller's painter with transparency, and for a transparent control, the pixels already
    // there (the parent's) stay.
    if (paintDCTransparent_) return;
    if (!transparent_) TIkComponent::DrawBackGround(canvas, color);
}

void TIkWinComponent::ikPaintToDC(int x, int y, bool transparent, QPainter* painter) {
    if (!painter) return;
    painter->save();
    painter->translate(x, y);
    painter->setClipRect(QRect(0, 0, Width(), Height()), Qt::IntersectClip);
    paintDCTransparent_ = transparent;
    {
        LockHold hold(this);
        TCanvas canvas(painter);
        canvas.SetFont(Font());
        const bool cached = CachedDrawing();
        SetCachedDrawing(false);
        try {
            ikPaintTo(&canvas);
        } catch (const std::exception&) {
        }
        SetCachedDrawing(cached);
    }
    paintDCTransparent_ = false;
    painter->restore();
}

void TIkWinComponent::SaveImageToJPEG(const QString& fileName, int compression, bool progressive) {
    CheckJpegCompression(compression);
    WriteFile(fileName, EncodeJpeg(RenderImage().convertToFormat(QImage::Format_RGB32), compression, progressive));
}

void TIkWinComponent::SaveImageToPNG(const QString& fileName, int compression) {
    CheckPngCompression(compression);
    WriteFile(fileName, EncodePng(RenderImage().convertToFormat(QImage::Format_RGB32), compression));
}

QByteArray TIkWinComponent::GetBytesJPEG(int compression, bool progressive) {
    LockHold hold(this);
    CheckJpegCompression(compression);
    return EncodeJpeg(RenderImage().convertToFormat(QImage::Format_RGB32), compression, progressive);
}

QByteArray TIkWinComponent::GetBytesPNG(int compression) {
    LockHold hold(this);
    CheckPngCompression(compression);
    return EncodePng(RenderImage().convertToFormat(QImage::Format_RGB32), compression);
}
