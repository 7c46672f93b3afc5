// TIkWinComponent: the base of the concrete kit controls (through TIkCustomComponent). It supplies
// the lock (a recursive mutex), the internal timer (on the kit clock), transparency (the control
// composes over what its parent has already painted), painting onto a caller's painter, and image
// export (PNG, JPEG) as files or bytes.
#pragma once

#include "kits/instruments/base/IkComponent.h"

#include <QByteArray>
#include <mutex>

class TIkWinComponent : public TIkComponent {
    Q_OBJECT
public:
    explicit TIkWinComponent(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkWinComponent() override;

    void Lock() override;
    void Unlock() override;

    // Internal timer: the first tick after initialDelay ms (when not 0), then every interval ms.
    // A second start while running changes nothing.
    bool TimerRunning() const override { return timer_ != nullptr; }
    void TimerStart(int initialDelay, int interval) override;
    void TimerStop() override;
    TNotifyEvent OnInternalTimer;

    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool on);

    void SetBounds(int left, int top, int width, int height) override;
    void RepaintAll() override;

    // Paints the control into a caller's painter at (x, y); with transparent nothing of the
    // background is drawn. Drawing errors are swallowed and the painter's state is restored.
    void ikPaintToDC(int x, int y, bool transparent, QPainter* painter);

    // Image export. Compression: JPEG quality 1-100, PNG zlib level 0-9; other values throw
    // EIkError "Compression must be in the range of 1-100" / "... 0-9".
    void SaveImageToJPEG(const QString& fileName, int compression, bool progressive);
    void SaveImageToPNG(const QString& fileName, int compression);
    QByteArray GetBytesJPEG(int compression, bool progressive);
    QByteArray GetBytesPNG(int compression);

protected:
    void DrawBackGround(TCanvas* canvas, TColor color) override;

private:
    std::recursive_mutex mutex_;
    bool paintDCTransparent_ = false;
    bool transparent_ = false;
    std::unique_ptr<kova::platform::Timer> timer_;
    int timerInterval_ = 0;
    bool timerFirstMessage_ = false;
};

// The common base of the kit's concrete controls; adds nothing.
class TIkCustomComponent : public TIkWinComponent {
    Q_OBJECT
public:
    using TIkWinComponent::TIkWinComponent;
};
