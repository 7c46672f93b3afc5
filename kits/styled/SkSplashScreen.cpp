/*
 * Shows a frameless splash window for the component and closes it after a time-out, when the main
 * form is shown, or on Hide. BuildSplashWindow sizes and places the window. If the fill is not
 * fully opaque, the window is layered: DrawLayers renders into a premultiplied buffer, and
 * paintEvent shows that buffer at opacity_. Otherwise the window paints its layers directly and
 * fades through the window opacity. StartFade and FadeStep move either value toward a target on
 * fadeTimer_, and a closing fade ends in FinishClose. The window reaches the component through a
 * QPointer cleared by DetachSplash, and the component notices the window's destruction through
 * windowRaw_.
 */
#include "kits/styled/SkSplashScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

// ---------------------------------------------------------------- TSplashScreenWindow

TSplashScreenWindow::TSplashScreenWindow(TSkSmoothSplashScreen* splash, bool layered)
    : TForm(nullptr), splash_(splash), layered_(layered) {
    // The window never takes focus when shown; the stay-on-top hint is added only when the
    // component asks for it.
    Qt::WindowFlags flags = Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    if (splash && splash->StayOnTop()) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    SetColor(clWhite);
    // Without auto-fill, the transparent clear in paintEvent stays see-through wherever the buffer
    // has no pixels.
    if (layered_) {
        setAttribute(Qt::WA_TranslucentBackground, true);
        setAutoFillBackground(false);
    }
    // In layered mode this widget is only a holder of bounds and position; DrawLayers paints the
    // bar from it into the buffer.
    progressBar_ = new TSkSplashProgressBar(nullptr, this);
    progressBar_->hide();
}

TSplashScreenWindow::~TSplashScreenWindow() = default;

// Only stores the value; FadeStep calls UpdateLayered afterwards so the new opacity is painted.
void TSplashScreenWindow::SetOpacity(int v) { opacity_ = std::clamp(v, 0, 255); }

void TSplashScreenWindow::SetAlphaBlendValue(int v) {
    alphaBlendValue_ = std::clamp(v, 0, 255);
    // A layered window only stores the value. Otherwise 0..255 maps to window opacity, e.g. 5
    // gives about 0.02.
    if (!layered_) setWindowOpacity(alphaBlendValue_ / 255.0);
}

// Layers are drawn back to front, so each later call covers the earlier ones. The progress bar
// comes last and only when asked for, using the widget's bounds and position.
void TSplashScreenWindow::DrawLayers(TGPGraphics* g, bool withProgressBar) {
    DrawBackground(this, g);
    DrawProgramInfo(this, g);
    DrawListItems(this, g);
    DrawTopLayerItems(this, g);
    DrawItems(this, g);
    if (withProgressBar && splash_ && splash_->ProgressBar()->Visible() && progressBar_) {
        const TRect bar = progressBar_->BoundsRect();
        splash_->ProgressBar()->Draw(g, bar, progressBar_->Position(), 100.0, 0.0);
    }
}

void TSplashScreenWindow::RedrawLayered() {
    if (!layered_ || !splash_) return;
    // The buffer is reallocated only when the window size changed. It is cleared every time so
    // nothing from the previous frame remains.
    if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    buffer_.fill(Qt::transparent);
    // A layered redraw always puts the window in the topmost band.
    raise();
    {
        // The painter lives in its own scope, so it has finished with the buffer before
        // UpdateLayered schedules it to be shown.
        QPainter p(&buffer_);
        TGPGraphics g(&p);
        DrawLayers(&g, true);
    }
    UpdateLayered();
}

// Schedules an asynchronous paintEvent and does not paint at once.
void TSplashScreenWindow::UpdateLayered() { update(); }

void TSplashScreenWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (layered_) {
        // Source mode clears every pixel to transparent first; SourceOver then draws the buffer
        // scaled by opacity_, e.g. 5 of 255 shows it at about 2%.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(opacity_ / 255.0);
        if (!buffer_.isNull()) p.drawImage(0, 0, buffer_);
        return;
    }
    // Once detached from the component, a non-layered window paints no layers.
    if (!splash_) return;
    TGPGraphics g(&p);
    DrawLayers(&g, false);
}

QImage TSplashScreenWindow::RenderToImage() {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Without DrawWindowBackground, only the paint output and the children land on the transparent
    // image.
    render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

void TSplashScreenWindow::ApplyRegion() {
    if (!splash_) return;
    const TGDIPFill* fill = splash_->Fill();
    // With no rounding the window gets no mask at all.
    if (fill->Rounding() <= 0 || fill->RoundingType() == rtNone) return;
    // w is the corner diameter; the path radius w/2 equals Rounding. With Rounding 10 on a 600x400
    // window and rtTop, the fully rounded region is united with the square block from y=20 down,
    // so only the top corners stay rounded.
    const int w = 2 * fill->Rounding();
    const int L = 0, T = 0, R = width(), B = height();
    auto rounded = [](int l, int t, int r, int b, int e) {
        QPainterPath path;
        path.addRoundedRect(QRectF(l, t, r - l, b - t), e / 2.0, e / 2.0);
        // The curve is flattened to a polygon with integer points, so the region only approximates
        // the arc.
        return QRegion(path.toFillPolygon().toPolygon());
    };
    QRegion region;
    switch (fill->RoundingType()) {
    case rtTop: region = rounded(L, T, R + 1, B, w).united(QRegion(L, T + w, R - L, B - T - w)); break;
    case rtBottom: region = rounded(L, T, R + 1, B, w).united(QRegion(L, T, R - L, B - w - T)); break;
    case rtBoth: region = rounded(0, 0, R - L, B - T, w); break;
    case rtLeft: region = rounded(L, T, R, B + 1, w).united(QRegion(L + w, T, R - L - w, B - T)); break;
    case rtRight: region = rounded(L, T, R, B + 1, w).united(QRegion(L, T, R - w - L, B - T)); break;
    case rtNone: return;
    }
    setMask(region);
}

void TSplashScreenWindow::PaintNow() {
    constexpr int kMapWaitMs = 300;
    // processEvents may delete this window, so every access in the loop checks self first.
    QPointer<TSplashScreenWindow> self(this);
    QWindow* handle = windowHandle();
    // A platform that shows nothing to anybody (offscreen, minimal) has nothing to map.
    const QString platform = QGuiApplication::platformName();
    const bool shown = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    // Waits at most 300 ms, handling events and sleeping 2 ms between passes, until the window
    // system exposes the window.
    if (shown && handle && !handle->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        while (self && handle->isExposed() == false && waited.elapsed() < kMapWaitMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                            QEventLoop::X11ExcludeTimers);
            if (self && !handle->isExposed()) QThread::msleep(2);
        }
    }
    // repaint paints synchronously; it is skipped if the window was destroyed or hidden while
    // waiting.
    if (self && isVisible()) repaint();
}

void TSplashScreenWindow::Click() {
    TForm::Click();
    // After DetachSplash, splash_ is null and a click reaches no component.
    if (splash_) splash_->WindowClicked();
}

// ---------------------------------------------------------------- TSkSmoothSplashScreen

namespace {
QString HookName(const TSkSmoothSplashScreen* s) {
    // The instance address in hex makes the name unique per component, so two splash screens
    // hooking one form can tell their handlers apart.
    return QStringLiteral("TSkSmoothSplashScreen.MainFormShow@%1").arg(quintptr(s), 0, 16);
}
}  // namespace

TSkSmoothSplashScreen::TSkSmoothSplashScreen(IComponent* owner)
    : TComponent(owner),
      programInfo_(new TBasicProgramInfo(this)),
      fill_(new TGDIPFill(this)),
      progress_(new TGDIPSplashProgress(this)),
      items_(new TSplashItems(this)),
      listItems_(new TSplashListItems(this)),
      listSettings_(new TSplashListItemsSettings(this)),
      topLayerItems_(new TSkSplashTopLayerItems(this)) {
    // Each lambda captures this, which is why the destructor resets these timers before anything
    // else.
    closeTimer_ = std::make_unique<TSkTimer>([this] { CloseTimerTick(); }, timeOut_, false);
    focusTimer_ = std::make_unique<TSkTimer>([this] { FocusTimerTick(); }, 20, false);
    fadeTimer_ = std::make_unique<TSkTimer>([this] { FadeStep(); }, 5, false);
    connect(items_, &TPersistent::changed, this, [this] { Refresh(); });
    connect(listItems_, &TPersistent::changed, this, [this] { Refresh(); });
    // Program-info changes repaint only at run time and not while loading, so streaming properties
    // in does not repaint repeatedly.
    connect(programInfo_, &TPersistent::changed, this, [this] {
        if (!HasState(TComponentState::csDesigning) && !IsLoading()) Refresh();
    });
    connect(progress_, &TPersistent::changed, this, [this] { ProgressBarChanged(); });
}

TSkSmoothSplashScreen::~TSkSmoothSplashScreen() {
    // Nothing of this component may be reached once it is gone: timers stop, the main form gets
    // its own OnShow handler back, and the window (showing or fading out) is closed with it.
    closeTimer_.reset();
    focusTimer_.reset();
    focusFormTimer_.reset();
    fadeTimer_.reset();
    UnhookMainForm();
    TSplashScreenWindow* showingWindow = window_.data();
    TSplashScreenWindow* fadingWindow = fade_.window.data();
    // The fading window may be the showing one; passing nullptr for the duplicate keeps it from
    // being deleted twice.
    for (TSplashScreenWindow* w : {showingWindow, fadingWindow == showingWindow ? nullptr : fadingWindow}) {
        if (!w) continue;
        // Disconnecting first stops the destroyed signal from calling WindowDestroyed on a
        // component that is being torn down.
        w->disconnect(this);
        w->DetachSplash();
        w->hide();
        delete w;
    }
    showing_ = false;
}

TextRenderingHint TSkSmoothSplashScreen::GdipTextRenderingHint() const {
    switch (textRendering_) {
    case tAntiAlias: return TextRenderingHintAntiAlias;
    case tAntiAliasGridFit: return TextRenderingHintAntiAliasGridFit;
    case tClearType: return TextRenderingHintClearTypeGridFit;
    }
    // Any value outside the three cases falls back to ClearType grid fit.
    return TextRenderingHintClearTypeGridFit;
}

void TSkSmoothSplashScreen::SetStayOnTop(bool on) {
    if (on == stayOnTop_) return;
    stayOnTop_ = on;
    InvalidateWindow();
}

void TSkSmoothSplashScreen::SetTextRendering(TSkSmoothSplashScreenTextRenderingHint v) {
    if (v == textRendering_) return;
    textRendering_ = v;
    InvalidateWindow();
}

void TSkSmoothSplashScreen::SetTimeOut(int ms) {
    timeOut_ = ms;
    // BuildSplashWindow sets this interval again on every show; no range is enforced here.
    closeTimer_->SetInterval(ms);
}

// False during the synchronous first step in StartFade, because the timer is enabled only
// afterwards.
bool TSkSmoothSplashScreen::Fading() const { return fadeTimer_ && fadeTimer_->Enabled(); }

void TSkSmoothSplashScreen::InvalidateWindow() {
    // For a layered window this repaints the existing buffer without redrawing it; Refresh redraws
    // it.
    if (showing_ && window_) window_->update();
}

void TSkSmoothSplashScreen::Refresh() {
    if (!showing_ || !window_) return;
    // A layered window re-renders its buffer; a direct window repaints at once instead of waiting
    // for the event loop.
    if (window_->ForcedTransparent()) window_->RedrawLayered();
    else window_->repaint();
}

void TSkSmoothSplashScreen::EndUpdate() {
    // Unmatched calls are ignored; the refresh happens only when the count returns to zero.
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) Refresh();
}

void TSkSmoothSplashScreen::Loaded() {
    TComponent::Loaded();
    const bool designing = HasState(TComponentState::csDesigning);
    // Both loading program info and auto-show are skipped at design time. Program info is loaded
    // before Show, so the first frame already contains it.
    if (!designing && programInfo_->AutoLoad()) LoadProgramInfo(this);
    if (autoShow_ && !designing) Show();
}

void TSkSmoothSplashScreen::SetMainForm(TForm* form) {
    if (form == mainForm_) return;
    const bool wasHooked = hookedForm_ != nullptr;
    mainForm_ = form;
    // A new form is re-hooked at once only if a hook was active; otherwise it is hooked on the
    // next Show.
    if (closeOnMainFormShow_ && wasHooked) {
        UnhookMainForm();
        if (form) HookMainForm(form);
    }
}

void TSkSmoothSplashScreen::HookMainForm(TForm* form) {
    if (!form) return;
    const QString name = HookName(this);
    // Hooking a form that already carries this hook saves nothing, so that the hook never ends
    // up calling itself.
    if (hookedForm_ == form && form->OnShow().HandlerName() == name) return;
    // Restores the previously hooked form's handler before saving the new form's.
    UnhookMainForm();
    const TNotifyEvent current = form->OnShow();
    // Saving the own hook as the previous handler would make MainFormShow call itself, so an empty
    // event is kept instead.
    oldMainFormShow_ = current.HandlerName() == name ? TNotifyEvent() : current;
    QPointer<TSkSmoothSplashScreen> self(this);
    // The handler carries HookName, so UnhookMainForm can check that it is still installed before
    // restoring.
    form->SetOnShow(TNotifyEvent(
        [self](QObject* sender) {
            // The hook is removed while it runs: keep only a local copy of what it needs.
            QPointer<TSkSmoothSplashScreen> s = self;
            if (s) s->MainFormShow(sender);
        },
        name));
    hookedForm_ = form;
}

void TSkSmoothSplashScreen::UnhookMainForm() {
    // If someone replaced the hook meanwhile, that handler is left in place and the saved one is
    // dropped.
    if (hookedForm_ && hookedForm_->OnShow().HandlerName() == HookName(this))
        hookedForm_->SetOnShow(oldMainFormShow_);
    hookedForm_ = nullptr;
    oldMainFormShow_ = TNotifyEvent();
}

void TSkSmoothSplashScreen::Show(int, int) { Show(); }

void TSkSmoothSplashScreen::Show() {
    if (showing_) return;
    // The handler may itself call Show, hence the second check.
    onBeforeShow_(this);
    if (showing_) return;  // the handler showed it
    // An owning form overrides any form given to SetMainForm.
    if (auto* f = dynamic_cast<TForm*>(Owner())) mainForm_ = f;
    if (closeOnMainFormShow_ && mainForm_) HookMainForm(mainForm_);
    // Every mode builds the window on the GUI thread (see the header).
    BuildSplashWindow();
}

QPoint TSkSmoothSplashScreen::WindowPosition(int w, int h) const {
    // Fixed positions ignore the window size.
    if (displayLocation_ == dlFixedPos) return QPoint(displayPosX_, displayPosY_);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Example: on a 1920x1080 screen at the origin, a 600x400 window lands at (660, 340). Without
    // a primary screen, a 1024x768 area is assumed.
    return QPoint(s.x() + (s.width() - w) / 2, s.y() + (s.height() - h) / 2);
}

void TSkSmoothSplashScreen::BuildSplashWindow() {
    if (showing_ || window_) return;
    // Layered mode is chosen once here; later fill changes do not switch the mode of a window
    // already built.
    const bool layered = fill_->Opacity() < 255 || fill_->OpacityTo() < 255;
    auto* w = new TSplashScreenWindow(this, layered);
    window_ = w;
    // The raw address lets WindowDestroyed recognise this window by identity.
    windowRaw_ = w;
    connect(w, &QObject::destroyed, this, [this](QObject* o) { WindowDestroyed(o); });

    int width = width_, height = height_;
    TSkGDIPPicture* pic = fill_->Picture();
    if (autoAdapt_ && !pic->Empty()) {
        pic->GetImageSizes();
        const int bw = fill_->BorderWidth();
        // Half the border width, rounded up. Example: a 500x300 picture with border 3 gives hb 2
        // and a 504x304 window.
        const int hb = bw == 1 ? 1 : (bw + 1) / 2;
        width = pic->Width() + 2 * hb;
        height = pic->Height() + 2 * hb;
    }
    // Keeps the window at least 1x1 even for zero or negative sizes.
    w->resize(std::max(1, width), std::max(1, height));
    w->move(WindowPosition(w->width(), w->height()));

    TSkSplashProgressBar* bar = w->SplashProgressBar();
    bar->SetAppearance(progress_);
    if (layered) bar->hide();  // the layered picture carries the bar
    QPointer<TSkSmoothSplashScreen> self(this);
    bar->SetOnPositionChanged(TSkSmoothProgressBarPositionChanged([self](QObject*, double v) {
        // The QPointer lets a bar that outlives the component call nothing.
        if (self) self->onProgressPositionChanged_(self.data(), v);
    }));

    if (displayStyle_ == dsFadeInOut) {
        // A fade-in starts almost invisible at 5. Otherwise opacity_ is 255, and a direct window
        // keeps its default alpha of 255.
        if (layered) w->SetOpacity(5);
        else w->SetAlphaBlendValue(5);
    } else {
        w->SetOpacity(255);
    }

    w->show();
    // showing_ is set before PaintNow, because events handled while waiting may call Hide or
    // Refresh.
    showing_ = true;
    w->ApplyRegion();
    if (layered) w->RedrawLayered();
    QPointer<TSplashScreenWindow> shown(w);
    w->PaintNow();
    // PaintNow runs the event loop, which can hide or delete the window; nothing below may run
    // then.
    if (!shown || window_ != shown) return;  // closed while it was being mapped

    if (!layered) {
        if (displayStyle_ == dsFadeInOut && w->AlphaBlendValue() < maxOpacity_) {
            // Steps of 5 every 5 ms; from 5 to 255 that is 50 steps, about 250 ms.
            StartFade(5, 5, maxOpacity_, true, false, false);
        } else {
            w->SetAlphaBlendValue(maxOpacity_);
        }
    } else if (displayStyle_ == dsFadeInOut) {
        // Layered fade-in: 5, 25, ... 245, then clamped to 255, which is 13 steps. It always
        // targets 255, not maxOpacity_.
        StartFade(20, 5, 255, true, true, false);
    }

    closeTimer_->SetInterval(timeOut_);
    // The close timer runs only when CloseOnTimeout is set.
    closeTimer_->SetEnabled(closeOnTimeout_);
}

void TSkSmoothSplashScreen::StartFade(int step, int intervalMs, int target, bool fadeIn, bool layered, bool closing) {
    // A closing fade uses the window Hide stored in fade_ after clearing window_; every other fade
    // uses the current window.
    TSplashScreenWindow* w = closing ? fade_.window.data() : window_.data();
    if (!w) return;
    fade_.window = w;
    fade_.step = std::max(1, step);
    fade_.target = target;
    fade_.in = fadeIn;
    fade_.layered = layered;
    fade_.closing = closing;
    // Stopped before reconfiguring, so no tick runs with half-changed fade state.
    fadeTimer_->SetEnabled(false);
    fadeTimer_->SetInterval(std::max(1, intervalMs));
    // The first step is taken at once; each further one after the interval.
    FadeStep();
    // If the first step already finished, fade_.window is null and the timer stays off.
    if (fade_.window && (fade_.closing || fade_.window == window_) && fadeTimer_)
        fadeTimer_->SetEnabled(true);
}

void TSkSmoothSplashScreen::FadeStep() {
    TSplashScreenWindow* w = fade_.window.data();
    if (!w) {
        fadeTimer_->SetEnabled(false);
        return;
    }
    auto value = [&] { return fade_.layered ? w->Opacity() : w->AlphaBlendValue(); };
    auto set = [&](int v) {
        if (fade_.layered) {
            w->SetOpacity(v);
            w->UpdateLayered();
        } else {
            w->SetAlphaBlendValue(v);
        }
    };
    bool done = false;
    const int v = value();
    if (fade_.in) {
        // A value already at or past the target ends the fade without a change.
        if (v >= fade_.target) {
            done = true;
        } else if (fade_.layered) {
            if (v + fade_.step >= fade_.target) {
                set(fade_.target);
                done = true;
            } else {
                set(v + fade_.step);
            }
        } else {
            set(v + std::min(fade_.target - v, fade_.step));
            done = value() >= fade_.target;
        }
    } else {
        if (v <= fade_.target) {
            done = true;
        } else if (v - fade_.step <= fade_.target) {
            set(fade_.target);
            done = true;
        } else {
            set(v - fade_.step);
        }
    }
    if (!done) return;
    fadeTimer_->SetEnabled(false);
    // Cleared before FinishClose, so a fade started from the OnClose handler is not stepped by
    // this one.
    fade_.window = nullptr;
    // A direct fade-in always ends at maxOpacity_, whatever the target was.
    if (fade_.in && !fade_.layered) w->SetAlphaBlendValue(maxOpacity_);
    if (fade_.closing) FinishClose(w);
}

void TSkSmoothSplashScreen::FadeIn(int step, int wait, int max) {
    if (!window_ || !window_->isVisible()) return;
    // The timer interval is three times wait; the mode follows the window.
    StartFade(step, 3 * wait, max, true, window_->ForcedTransparent(), false);
}

void TSkSmoothSplashScreen::FadeOut(int step, int wait, int min) {
    if (!window_ || !window_->isVisible()) return;
    const bool layered = window_->ForcedTransparent();
    // A layered fade-out uses wait as given, a direct one three times it. Neither closes the
    // window.
    StartFade(step, layered ? wait : 3 * wait, min, false, layered, false);
}

void TSkSmoothSplashScreen::Hide() {
    if (!showing_) return;
    closeTimer_->SetEnabled(false);
    TSplashScreenWindow* w = window_.data();
    // State is cleared first, so Show may build a new window while this one fades out.
    showing_ = false;
    window_ = nullptr;
    windowRaw_ = nullptr;
    UnhookMainForm();
    if (w && displayStyle_ == dsFadeInOut && w->isVisible()) {
        // Stops any running fade before the close fade takes over fade_.
        fadeTimer_->SetEnabled(false);
        fade_.window = w;
        const bool layered = w->ForcedTransparent();
        StartFade(20, layered ? 5 : 15, 10, false, layered, true);
        return;
    }
    FinishClose(w);
}

void TSkSmoothSplashScreen::FinishClose(TSplashScreenWindow* w) {
    if (w) {
        w->disconnect(this);
        w->DetachSplash();
        w->hide();
        // The window may be the one whose click handler is running: free it from the event loop.
        w->deleteLater();
    }
    // OnClose fires even when there was no window to close.
    onClose_(this);
}

void TSkSmoothSplashScreen::WindowDestroyed(QObject* window) {
    // The window went away without Hide (freed by someone else): forget it.
    if (window != windowRaw_) return;
    windowRaw_ = nullptr;
    window_ = nullptr;
    if (showing_) {
        showing_ = false;
        closeTimer_->SetEnabled(false);
        UnhookMainForm();
    }
}

void TSkSmoothSplashScreen::CloseTimerTick() {
    const bool wasShowing = showing_;
    Hide();
    // Focus is handed over only if this tick actually closed the splash.
    if (focusParentForm_ && mainForm_ && wasShowing) focusTimer_->SetEnabled(true);
}

void TSkSmoothSplashScreen::MainFormShow(QObject* sender) {
    // Copied before Hide, because UnhookMainForm inside Hide clears oldMainFormShow_.
    const TNotifyEvent previous = oldMainFormShow_;
    Hide();
    previous(sender);
    if (focusParentForm_ && mainForm_) focusTimer_->SetEnabled(true);
}

void TSkSmoothSplashScreen::FocusTimerTick() {
    // One-shot: disables itself before acting.
    focusTimer_->SetEnabled(false);
    // Instead of a synthetic click at the form's client origin: raise and activate the form.
    if (TForm* f = mainForm_.data()) {
        f->raise();
        f->activateWindow();
    }
}

void TSkSmoothSplashScreen::SetFocusToForm(TForm* form) {
    newFocusForm_ = form;
    // The timer is created once; later calls only change the target form and restart the 20 ms
    // delay.
    if (!focusFormTimer_) {
        focusFormTimer_ = std::make_unique<TSkTimer>(
            [this] {
                focusFormTimer_->SetEnabled(false);
                if (TForm* f = newFocusForm_.data()) {
                    f->raise();
                    f->activateWindow();
                }
            },
            20, false);
    }
    focusFormTimer_->SetEnabled(true);
}

void TSkSmoothSplashScreen::ProgressBarChanged() {
    // Copies the progress settings onto the widget only while the window shows at run time.
    if (!showing_ || !window_ || HasState(TComponentState::csDesigning)) return;
    TSkSplashProgressBar* bar = window_->SplashProgressBar();
    if (!bar) return;
    const TGDIPSplashProgress* p = progress_;
    bar->SetPosition(p->Position());
    bar->SetGlowAnimation(p->GlowAnimation());
    bar->SetStep(p->Step());
    bar->SetProgressAnimation(p->ProgressAnimation());
    bar->SetMaximum(p->Maximum());
    bar->SetMinimum(p->Minimum());
    // A layered window never shows the widget; the bar is painted into the buffer from the
    // widget's bounds instead.
    bar->SetVisible(p->Visible() && !window_->ForcedTransparent());
    bar->SetBounds(p->Left(), p->Top(), p->Width(), p->Height());
    bar->SetAppearance(progress_);
    if (window_->ForcedTransparent()) {
        bar->hide();
        window_->RedrawLayered();
    }
}

void TSkSmoothSplashScreen::WindowClicked() { onClick_(this); }

void TSkSmoothSplashScreen::SetComponentStyle(TVelqStyle style) {
    struct Row {
        uint32_t from, to;
    };
    // A light upper colour fading to the style's base colour.
    static const Row rows[] = {
        {0xFCE1CB, 0xE0A57D},  // Office 2003 blue
        {0xECE2E1, 0xB8A7A6},  // Office 2003 silver
        {0xCFF0EA, 0x8CC0B1},  // Office 2003 olive
        {0xF0F0F0, 0xC0C0C0},  // Office 2003 classic
        {0xFFEFE3, 0xFFD2AF},  // Office 2007 luna
        {0xF2F1F0, 0xC9C2BD},  // Office 2007 obsidian
        {0xFEFEFE, 0xD8D8D8},  // Windows XP
        {0xFFFFFF, 0xE3F0F2},  // Whidbey
        {0xFFFFFF, 0xC0C0C0},  // custom
        {0xFAF5F2, 0xD9D0CB},  // Office 2007 silver
        {0xFDF8F1, 0xF3E2CB},  // Windows Vista
        {0xFDFBFA, 0xF0E1D5},  // Windows 7
        {0xFFFFFF, 0xE0E0E0},  // terminal
        {0xFDF6EF, 0xF0DAC7},  // Office 2010 blue
        {0xFFFFFF, 0xEDE5E0},  // Office 2010 silver
        {0xBFBFBF, 0x919191},  // Office 2010 black
    };
    const int i = int(style);
    // The style's integer value selects a row; values outside the table leave the fill unchanged.
    if (i < 0 || i >= int(std::size(rows))) return;
    fill_->BeginUpdate();
    fill_->SetColor(TColorOf(rows[i].from));
    fill_->SetColorTo(TColorOf(rows[i].to));
    fill_->SetGradientType(gtVertical);
    fill_->EndUpdate();
}
