// The splash screen: TSkSmoothSplashScreen is a non-visual component that, when its form is
// loaded, opens a borderless splash window (TSplashScreenWindow) and closes it after a time-out
// or when the main form is shown.
//
// On this platform the window is a frameless top-level widget. "Layered" mode (chosen when the
// fill is not fully opaque) is a translucent window that shows a 32-bit buffer rendered by the
// component, with a whole-window opacity on top; otherwise the window paints its layers directly
// and fades through the window opacity. Fades run on kit timers instead of blocking sleeps. The
// mode that runs the window in a thread of its own and the synthetic click that hands focus to
// the main form have no safe equivalent here: the window always lives on the GUI thread, and the
// focus hand-over activates and raises the form instead of clicking it.
#pragma once

#include "kits/styled/GdipFill.h"
#include "kits/styled/SkImageList.h"
#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkSplashContent.h"
#include "kits/styled/SkSplashProgress.h"
#include "kits/styled/SkSplashTypes.h"
#include "kits/styled/SkTimer.h"
#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"

#include <QPointer>
#include <memory>

class TSkSmoothSplashScreen;

class TSplashScreenWindow : public TForm {
    Q_OBJECT
public:
    TSplashScreenWindow(TSkSmoothSplashScreen* splash, bool layered);
    ~TSplashScreenWindow() override;

    TSkSmoothSplashScreen* SplashScreen() const { return splash_; }
    TSkSplashProgressBar* SplashProgressBar() const { return progressBar_; }
    bool ForcedTransparent() const { return layered_; }
    int Opacity() const { return opacity_; }
    void SetOpacity(int v);
    // Whole-window alpha of a non-layered window (the framework's alpha blending).
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(int v);
    // The layered buffer (null when not layered).
    const QImage& MainBuffer() const { return buffer_; }

    // Layered mode: renders every layer into the buffer and shows it.
    void RedrawLayered();
    void UpdateLayered();
    // Renders what the window shows now (either mode) into an ARGB image of its size.
    QImage RenderToImage();
    // Draws the layers (and, for the layered buffer, the progress bar) on g.
    void DrawLayers(TGPGraphics* g, bool withProgressBar);
    // Applies the window region of a rounded fill.
    void ApplyRegion();
    // Paints the window at once. Its creator goes on working without returning to the event
    // loop (the main window being created), so the window is first given a short, bounded time
    // to be mapped by the window system; only window-system and posted events are handled
    // meanwhile: no input, no sockets, no timers. Platforms that show nothing (offscreen)
    // are not waited for.
    void PaintNow();
    // The component is going away: the window forgets it.
    void DetachSplash() { splash_ = nullptr; }

    // A click on the window fires the component's OnClick.
    void Click() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    friend class TSkSmoothSplashScreen;
    QPointer<TSkSmoothSplashScreen> splash_;
    TSkSplashProgressBar* progressBar_ = nullptr;
    bool layered_ = false;
    QImage buffer_;
    int opacity_ = 5;
    int alphaBlendValue_ = 255;
};

class TSkSmoothSplashScreen : public TComponent, public ISkComponentStyle {
    Q_OBJECT
    Q_PROPERTY(bool StayOnTop READ StayOnTop WRITE SetStayOnTop)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(bool AutoShow READ AutoShow WRITE SetAutoShow)
    Q_PROPERTY(bool AutoAdaptPictureSize READ AutoAdaptPictureSize WRITE SetAutoAdaptPictureSize)
    Q_PROPERTY(TBasicProgramInfo* BasicProgramInfo READ BasicProgramInfo WRITE SetBasicProgramInfo)
    Q_PROPERTY(bool CloseOnMainFormShow READ CloseOnMainFormShow WRITE SetCloseOnMainFormShow)
    Q_PROPERTY(bool CloseOnTimeout READ CloseOnTimeout WRITE SetCloseOnTimeout)
    Q_PROPERTY(TGDIPFill* Fill READ Fill WRITE SetFill)
    Q_PROPERTY(int TimeOut READ TimeOut WRITE SetTimeOut)
    Q_PROPERTY(TGDIPSplashProgress* ProgressBar READ ProgressBar WRITE SetProgressBar)
    Q_PROPERTY(TSplashItems* Items READ Items WRITE SetItems)
    Q_PROPERTY(int PictureGap READ PictureGap WRITE SetPictureGap)
    Q_PROPERTY(TSplashListItems* ListItems READ ListItems WRITE SetListItems)
    Q_PROPERTY(TSplashListItemsSettings* ListItemsSettings READ ListItemsSettings WRITE SetListItemsSettings)
    Q_PROPERTY(TGDIPPictureContainer* PictureContainer READ PictureContainer WRITE SetPictureContainer STORED false)
    Q_PROPERTY(SplashEnums::TDisplayStyle DisplayStyle READ DisplayStyle WRITE SetDisplayStyle)
    Q_PROPERTY(SplashEnums::TDisplayLocation DisplayLocation READ DisplayLocation WRITE SetDisplayLocation)
    Q_PROPERTY(int DisplayPosX READ DisplayPosX WRITE SetDisplayPosX)
    Q_PROPERTY(int DisplayPosY READ DisplayPosY WRITE SetDisplayPosY)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(TSkSplashTopLayerItems* TopLayerItems READ TopLayerItems WRITE SetTopLayerItems)
    Q_PROPERTY(int MaxOpacity READ MaxOpacity WRITE SetMaxOpacity)
    Q_PROPERTY(SplashEnums::TSkSmoothSplashScreenTextRenderingHint TextRendering READ TextRendering WRITE SetTextRendering)
    Q_PROPERTY(TNotifyEvent OnProgressChange READ OnProgressChange WRITE SetOnProgressChange)
    Q_PROPERTY(TSkSmoothProgressBarPositionChanged OnProgressPositionChanged READ OnProgressPositionChanged WRITE SetOnProgressPositionChanged)
    Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
    Q_PROPERTY(TNotifyEvent OnBeforeShow READ OnBeforeShow WRITE SetOnBeforeShow)
    Q_PROPERTY(TNotifyEvent OnClose READ OnClose WRITE SetOnClose)
    Q_CLASSINFO("default:StayOnTop", "True")
    Q_CLASSINFO("default:AutoShow", "True")
    Q_CLASSINFO("default:AutoAdaptPictureSize", "True")
    Q_CLASSINFO("default:CloseOnMainFormShow", "True")
    Q_CLASSINFO("default:CloseOnTimeout", "False")
    Q_CLASSINFO("default:TimeOut", "1000")
    Q_CLASSINFO("default:PictureGap", "5")
    Q_CLASSINFO("default:DisplayStyle", "dsFadeInOut")
    Q_CLASSINFO("default:DisplayLocation", "dlCenter")
    Q_CLASSINFO("default:DisplayPosX", "0")
    Q_CLASSINFO("default:DisplayPosY", "0")
    Q_CLASSINFO("default:Width", "600")
    Q_CLASSINFO("default:Height", "400")
    Q_CLASSINFO("default:MaxOpacity", "255")
    Q_CLASSINFO("default:TextRendering", "tClearType")
public:
    explicit TSkSmoothSplashScreen(IComponent* owner = nullptr);
    ~TSkSmoothSplashScreen() override;

    void Show();
    void Show(int x, int y);
    void Hide();
    void FadeIn(int step, int wait, int max);
    void FadeOut(int step, int wait, int min);
    void Refresh();
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    void SetFocusToForm(TForm* form);
    void SetComponentStyle(TVelqStyle style) override;
    QString GetThemeID() const { return QStringLiteral("TSkSmoothSplashScreen"); }
    void LoadFromTheme(const QString&) {}
    void SaveToTheme(const QString&) {}
    void Loaded() override;

    TSplashScreenWindow* SplashWindow() const { return window_.data(); }
    bool Showing() const { return showing_; }
    bool FocusParentForm() const { return focusParentForm_; }
    void SetFocusParentForm(bool on) { focusParentForm_ = on; }
    TForm* MainForm() const { return mainForm_.data(); }
    void SetMainForm(TForm* form);
    // True while a fade runs (the window then changes opacity on the kit timers).
    bool Fading() const;

    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool on);
    QString Version() const { return QStringLiteral("1.2.0.0"); }
    void SetVersion(const QString&) {}
    bool AutoShow() const { return autoShow_; }
    void SetAutoShow(bool on) { autoShow_ = on; }
    bool AutoAdaptPictureSize() const { return autoAdapt_; }
    void SetAutoAdaptPictureSize(bool on) { autoAdapt_ = on; }
    TBasicProgramInfo* BasicProgramInfo() const { return programInfo_; }
    void SetBasicProgramInfo(TBasicProgramInfo* p) { if (p && p != programInfo_) programInfo_->Assign(p); }
    bool CloseOnMainFormShow() const { return closeOnMainFormShow_; }
    void SetCloseOnMainFormShow(bool on) { closeOnMainFormShow_ = on; }
    bool CloseOnTimeout() const { return closeOnTimeout_; }
    void SetCloseOnTimeout(bool on) { closeOnTimeout_ = on; }
    TGDIPFill* Fill() const { return fill_; }
    void SetFill(TGDIPFill* f) { if (f && f != fill_) fill_->Assign(f); }
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int ms);
    TGDIPSplashProgress* ProgressBar() const { return progress_; }
    void SetProgressBar(TGDIPSplashProgress* p) { if (p && p != progress_) progress_->Assign(p); }
    TSplashItems* Items() const { return items_; }
    void SetItems(TSplashItems* i) { if (i && i != items_) items_->Assign(i); }
    int PictureGap() const { return pictureGap_; }
    void SetPictureGap(int v) { pictureGap_ = v; }
    TSplashListItems* ListItems() const { return listItems_; }
    void SetListItems(TSplashListItems* i) { if (i && i != listItems_) listItems_->Assign(i); }
    TSplashListItemsSettings* ListItemsSettings() const { return listSettings_; }
    void SetListItemsSettings(TSplashListItemsSettings* s) { if (s && s != listSettings_) listSettings_->Assign(s); }
    TGDIPPictureContainer* PictureContainer() const { return container_.data(); }
    void SetPictureContainer(TGDIPPictureContainer* c) { container_ = c; }
    TDisplayStyle DisplayStyle() const { return displayStyle_; }
    void SetDisplayStyle(TDisplayStyle v) { displayStyle_ = v; }
    TDisplayLocation DisplayLocation() const { return displayLocation_; }
    void SetDisplayLocation(TDisplayLocation v) { displayLocation_ = v; }
    int DisplayPosX() const { return displayPosX_; }
    void SetDisplayPosX(int v) { displayPosX_ = v; }
    int DisplayPosY() const { return displayPosY_; }
    void SetDisplayPosY(int v) { displayPosY_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    int Height() const { return height_; }
    void SetHeight(int v) { height_ = v; }
    TSkImageList* Images() const { return images_.data(); }
    void SetImages(TSkImageList* l) { images_ = l; }
    TSkSplashTopLayerItems* TopLayerItems() const { return topLayerItems_; }
    void SetTopLayerItems(TSkSplashTopLayerItems* i) { if (i && i != topLayerItems_) topLayerItems_->Assign(i); }
    int MaxOpacity() const { return maxOpacity_; }
    void SetMaxOpacity(int v) { maxOpacity_ = std::clamp(v, 0, 255); }
    TSkSmoothSplashScreenTextRenderingHint TextRendering() const { return textRendering_; }
    void SetTextRendering(TSkSmoothSplashScreenTextRenderingHint v);
    TextRenderingHint GdipTextRenderingHint() const;

    TNotifyEvent OnProgressChange() const { return onProgressChange_; }
    void SetOnProgressChange(const TNotifyEvent& e) { onProgressChange_ = e; }
    TSkSmoothProgressBarPositionChanged OnProgressPositionChanged() const { return onProgressPositionChanged_; }
    void SetOnProgressPositionChanged(const TSkSmoothProgressBarPositionChanged& e) { onProgressPositionChanged_ = e; }
    TNotifyEvent OnClick() const { return onClick_; }
    void SetOnClick(const TNotifyEvent& e) { onClick_ = e; }
    TNotifyEvent OnBeforeShow() const { return onBeforeShow_; }
    void SetOnBeforeShow(const TNotifyEvent& e) { onBeforeShow_ = e; }
    TNotifyEvent OnClose() const { return onClose_; }
    void SetOnClose(const TNotifyEvent& e) { onClose_ = e; }

    // Timer handlers (public so that tests can call them directly).
    void CloseTimerTick();
    void FocusTimerTick();
    // The installed OnShow handler of the main form.
    void MainFormShow(QObject* sender);
    TSkTimer* CloseTimer() const { return closeTimer_.get(); }
    TSkTimer* FocusTimer() const { return focusTimer_.get(); }
    // Invalidates the window while showing (top-layer, StayOnTop and TextRendering changes).
    void InvalidateWindow();
    void WindowClicked();

private:
    friend class TSplashScreenWindow;
    void BuildSplashWindow();
    void HookMainForm(TForm* form);
    void UnhookMainForm();
    void ProgressBarChanged();
    void WindowDestroyed(QObject* window);
    void StartFade(int step, int intervalMs, int target, bool fadeIn, bool layered, bool closing);
    void FadeStep();
    void FinishClose(TSplashScreenWindow* w);
    QPoint WindowPosition(int w, int h) const;

    bool stayOnTop_ = true;
    bool autoShow_ = true;
    bool autoAdapt_ = true;
    TBasicProgramInfo* programInfo_;
    bool closeOnMainFormShow_ = true;
    bool closeOnTimeout_ = false;
    TGDIPFill* fill_;
    int timeOut_ = 1000;
    TGDIPSplashProgress* progress_;
    TSplashItems* items_;
    int pictureGap_ = 5;
    TSplashListItems* listItems_;
    TSplashListItemsSettings* listSettings_;
    QPointer<TGDIPPictureContainer> container_;
    TDisplayStyle displayStyle_ = dsFadeInOut;
    TDisplayLocation displayLocation_ = dlCenter;
    int displayPosX_ = 0, displayPosY_ = 0;
    int width_ = 600, height_ = 400;
    QPointer<TSkImageList> images_;
    TSkSplashTopLayerItems* topLayerItems_;
    int maxOpacity_ = 255;
    TSkSmoothSplashScreenTextRenderingHint textRendering_ = tClearType;
    TNotifyEvent onProgressChange_, onClick_, onBeforeShow_, onClose_;
    TSkSmoothProgressBarPositionChanged onProgressPositionChanged_;

    bool showing_ = false;
    bool focusParentForm_ = false;
    QPointer<TForm> mainForm_;
    QPointer<TForm> hookedForm_;
    TNotifyEvent oldMainFormShow_;
    QPointer<TSplashScreenWindow> window_;
    QObject* windowRaw_ = nullptr;  // identity only, never dereferenced
    std::unique_ptr<TSkTimer> closeTimer_;
    std::unique_ptr<TSkTimer> focusTimer_;
    std::unique_ptr<TSkTimer> focusFormTimer_;
    QPointer<TForm> newFocusForm_;
    std::unique_ptr<TSkTimer> fadeTimer_;
    TThreadType threadType_ = ttMainThread;
    int updateCount_ = 0;
    // The fade in progress.
    struct Fade {
        QPointer<TSplashScreenWindow> window;
        int step = 0;
        int target = 0;
        bool in = true;
        bool layered = false;
        bool closing = false;
    } fade_;
};
