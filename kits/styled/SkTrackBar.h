// The styled track bar: an integer Position between Min and Max shown as a thumb on a slider
// track, changed with the mouse (drag, page clicks with auto-repeat, jumps), the wheel and the
// keyboard. Every fader of the editor is one.
//
// TCustomTrackBar holds state and behaviour; TSkTrackBar publishes the properties. Tick marks,
// the position label, rating mode, the drawn thumb shapes, the min/max buttons' drawing, the
// drag hint window and the colour style presets are extensions whose member functions are
// defined in SkTrackBarTicks.cpp and SkTrackBarThumbs.cpp; the geometry, painting order and
// mouse handling here call into them.
#pragma once

#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkTrackBarParts.h"
#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"

#include <memory>

class QTimer;

using TGetTrackHintEvent = TEvent<QObject*, int, QString&>;
using TGetTrackLabelTextEvent = TEvent<QObject*, int, QString&>;
using TGetTickMarkTextEvent = TEvent<QObject*, int, QString&>;
// Sender, Canvas, Location, Position, TickPos, Length, Color, TextColor, Text, DefaultDraw.
using TDrawTickEvent = TEvent<QObject*, TCanvas*, TPoint, int, TTickMark, int&, TColor&, TColor&, QString&, bool&>;
Q_DECLARE_METATYPE(TGetTrackHintEvent)
Q_DECLARE_METATYPE(TDrawTickEvent)

// Virtual-key codes of the keys the track bar handles.
enum : int { VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
             VK_RIGHT = 0x27, VK_DOWN = 0x28 };
int VirtualKeyOf(int qtKey);

class TCustomTrackBar : public TCustomControl, public ISkComponentStyle {
    Q_OBJECT
public:
    explicit TCustomTrackBar(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TCustomTrackBar() override;

    // ---- the virtual operations, in their documented order
    virtual void SetPosition(int value);
    virtual void RepeatTimerTick();
    virtual bool AllowPageClick() { return true; }
    virtual void GetTrackLabelText(QString& text);
    virtual TTrackBarSlider* CreateSlider();
    virtual bool AllowThumbDrag() { return true; }
    virtual bool IsValidPosition(int value) { return min_ <= value && value <= max_; }
    virtual int GetMinPosition() { return min_; }
    virtual int GetMaxPosition() { return max_; }
    virtual void GetTickRectTopLeft(TRect& r);
    virtual void GetTickRectBottomRight(TRect& r);
    virtual void GetThumbRect(TRect& r);
    virtual bool HasTrackLabelTextHandler() { return bool(onGetTrackLabelText_); }
    virtual void StepDown();
    virtual void StepUp();
    virtual void PageTowardClick();
    virtual int GetThumbLength() { return thumb_->Width(); }
    virtual bool AllowThumbPointerChange(TTrackBarThumb* thumb, TThumbPointer& value);
    virtual void DrawSlider();
    virtual void DrawThumb();
    virtual void InvalidateTrackLabel();

    // ---- properties
    int Position() const { return position_; }
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int v) { pageSize_ = v; }
    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation v);
    TMoveOnClick MoveOnClick() const { return moveOnClick_; }
    void SetMoveOnClick(TMoveOnClick v) { moveOnClick_ = v; }
    bool ShowFocus() const { return showFocus_; }
    void SetShowFocus(bool v) { showFocus_ = v; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { SetAndRepaint(transparent_, v); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor v) { SetAndRepaint(colorTo_, v); }
    SkTrackBar::TGradientDirection Direction() const { return direction_; }
    void SetDirection(SkTrackBar::TGradientDirection v) { SetAndRepaint(direction_, v); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor v) { SetAndRepaint(borderColor_, v); }
    bool BackGroundStretched() const { return backGroundStretched_; }
    void SetBackGroundStretched(bool v) { SetAndRepaint(backGroundStretched_, v); }
    TColor ColorDisabled() const { return colorDisabled_; }
    void SetColorDisabled(TColor v) { colorDisabled_ = v; }
    TColor ColorDisabledTo() const { return colorDisabledTo_; }
    void SetColorDisabledTo(TColor v) { colorDisabledTo_ = v; }
    TColor BorderColorDisabled() const { return borderColorDisabled_; }
    void SetBorderColorDisabled(TColor v) { borderColorDisabled_ = v; }
    TGDIPPicture* BackGround() const { return backGround_; }
    void SetBackGround(TGDIPPicture* p) { if (p != backGround_) backGround_->Assign(p); }
    TGDIPPicture* BackGroundDisabled() const { return backGroundDisabled_; }
    void SetBackGroundDisabled(TGDIPPicture* p) { if (p != backGroundDisabled_) backGroundDisabled_->Assign(p); }
    TGDIPPicture* RateActive() const { return rateActive_; }
    void SetRateActive(TGDIPPicture* p) { if (p != rateActive_) rateActive_->Assign(p); }
    TGDIPPicture* RateInActive() const { return rateInActive_; }
    void SetRateInActive(TGDIPPicture* p) { if (p != rateInActive_) rateInActive_->Assign(p); }
    TTrackBarThumb* Thumb() const { return thumb_; }
    void SetThumb(TTrackBarThumb* t) { if (t != thumb_) thumb_->Assign(t); }
    TTrackBarSlider* Slider() const { return slider_; }
    void SetSlider(TTrackBarSlider* s) { if (s != slider_) slider_->Assign(s); }
    TTrackBarTick* TickMark() const { return ticks_; }
    void SetTickMark(TTrackBarTick* t) { if (t != ticks_) ticks_->Assign(t); }
    TTrackBarButtons* Buttons() const { return buttons_; }
    void SetButtons(TTrackBarButtons* b) { if (b != buttons_) buttons_->Assign(b); }
    TTrackBarLabel* TrackLabel() const { return trackLabel_; }
    void SetTrackLabel(TTrackBarLabel* l) { if (l != trackLabel_) trackLabel_->Assign(l); }
    bool TrackHint() const { return trackHint_; }
    void SetTrackHint(bool v) { trackHint_ = v; }
    QString Version() const { return QStringLiteral("1.6.3.0"); }
    void SetVersion(const QString&) {}
    // The image list of the tick marks is not part of this port's controls; kept as a reference
    // for the tick-mark extension.
    QObject* TickImages() const { return tickImages_; }
    void SetTickImages(QObject* list);

    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TKeyEvent OnKeyDown() const { return onKeyDown_; }
    void SetOnKeyDown(const TKeyEvent& e) { onKeyDown_ = e; }
    TGetTrackHintEvent OnGetTrackHint() const { return onGetTrackHint_; }
    void SetOnGetTrackHint(const TGetTrackHintEvent& e) { onGetTrackHint_ = e; }
    TGetTrackHintEvent OnGetTrackLabelText() const { return onGetTrackLabelText_; }
    void SetOnGetTrackLabelText(const TGetTrackHintEvent& e) { onGetTrackLabelText_ = e; }
    TGetTrackHintEvent OnGetTickMarkText() const { return onGetTickMarkText_; }
    void SetOnGetTickMarkText(const TGetTrackHintEvent& e) { onGetTickMarkText_ = e; }
    TDrawTickEvent OnDrawTick() const { return onDrawTick_; }
    void SetOnDrawTick(const TDrawTickEvent& e) { onDrawTick_ = e; }

    // ---- geometry (client coordinates; Right and Bottom exclusive)
    TRect ContentRect() const;
    TRect TrackRect();
    TRect SliderRect();
    TRect MinButtonRect() const;
    TRect MaxButtonRect() const;
    TRect ThumbRect() { TRect r; GetThumbRect(r); return r; }
    int PointerOffset() const;
    bool IsRatingMode() const { return !rateActive_->Empty() && !rateInActive_->Empty(); }
    bool Sliding() const { return sliding_; }
    bool PageRepeat() const { return pageRepeat_; }
    bool ThumbHot() const { return thumbHot_; }
    bool ThumbPressed() const { return thumbPressed_; }

    // The clock of the auto-repeat timer (the real clock unless a test gives its own).
    void SetClock(kova::platform::IClock& clock);

    // Style presets (the kit's style interface).
    void SetComponentStyle(TVelqStyle style) override;

    // ---- extension seams (defined in SkTrackBarTicks.cpp and SkTrackBarThumbs.cpp)
    // The label rectangle, fitted to the text or not; (-1, -1, -1, -1) when the label is hidden.
    TRect TrackLabelRect(bool fitted);
    void DrawTrackLabel();
    void DrawTickMarks();
    // Remeasures the tick text height (after a tick part change and after loading).
    void MeasureTickTextHeight();
    int TickTextHeight() const { return tickTextHeight_; }
    // Rating mode: rectangle of a value, the value under a point (-1 for none), painting.
    TRect RatingRect(int value);
    int RatingHitTest(TPoint p);
    void DrawRatingPictures();
    void InvalidateRatingRange(int from, int to);
    // The thumb without picture, in the colours of its state.
    struct ThumbColors {
        TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
    };
    void DrawThumbShape(const TRect& r, const ThumbColors& colors);
    void DrawMinMaxButtons();
    void ShowTrackHint(const QString& text, QPoint globalPos);
    void HideTrackHint();

protected:
    void Change();
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void EnabledChanged() override;
    void Loaded() override;
    virtual void KeyDown(int& key, TShiftState shift);
    virtual bool DoMouseWheelDown();
    virtual bool DoMouseWheelUp();
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void leaveEvent(QEvent* e) override;

    // Shared state the extensions use.
    int innerOffset_ = 2;
    int tickTextOffset_ = 2;
    int outlineWidth_ = 1;
    int tickTextHeight_ = 0;
    bool minButtonHot_ = false, minButtonPressed_ = false, maxButtonHot_ = false, maxButtonPressed_ = false;
    bool hintShowing_ = false;
    std::unique_ptr<QWidget> hintWindow_;

private:
    template <class T>
    void SetAndRepaint(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Invalidate();
    }
    int TrackLength(const TRect& t) const;
    void StartRepeatTimer();
    void StopRepeatTimer();
    void DrawPicture(TGDIPPicture* picture, int x, int y);
    void DrawBackground();

    TTrackBarThumb* thumb_;
    TTrackBarSlider* slider_;
    TTrackBarTick* ticks_;
    int max_ = 10, min_ = 0;
    TTrackBarOrientation orientation_ = trHorizontal;
    int pageSize_ = 1;
    int position_ = 0;
    bool sliding_ = false;
    TNotifyEvent onChange_;
    TDrawTickEvent onDrawTick_;
    TColor colorDisabled_ = clNone, colorTo_ = clNone, borderColorDisabled_ = clNone, borderColor_ = clNone,
           colorDisabledTo_ = clNone;
    TGDIPPicture* backGround_;
    SkTrackBar::TGradientDirection direction_ = gdHorizontal;
    bool transparent_ = true;
    bool thumbHot_ = false, thumbPressed_ = false;
    int grabOffsetX_ = 0, grabOffsetY_ = 0;
    QObject* tickImages_ = nullptr;
    TGDIPPicture* rateInActive_;
    TGDIPPicture* rateActive_;
    TGDIPPicture* backGroundDisabled_;
    TTrackBarButtons* buttons_;
    bool pageRepeat_ = false;
    int pageDirection_ = 0; // direction of the page steps of the current press
    TPoint pressPoint_;
    kova::platform::IClock* clock_;
    std::unique_ptr<kova::platform::Timer> repeatTimer_;
    int repeatInterval_ = 0;
    bool trackHint_ = false;
    TGetTrackHintEvent onGetTrackHint_;
    bool backGroundStretched_ = false;
    int lastHintedPosition_ = -1;
    bool showFocus_ = false;
    TMoveOnClick moveOnClick_ = mcStep;
    TTrackBarLabel* trackLabel_;
    TGetTrackHintEvent onGetTrackLabelText_, onGetTickMarkText_;
    TKeyEvent onKeyDown_;
    bool holdsCapture_ = false;
};

class TSkTrackBar : public TCustomTrackBar {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(TrackEnums::TTrackBarOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(TrackEnums::TMoveOnClick MoveOnClick READ MoveOnClick WRITE SetMoveOnClick)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE SetShowFocus)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(SkTrackBar::TGradientDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(bool BackGroundStretched READ BackGroundStretched WRITE SetBackGroundStretched)
    Q_PROPERTY(TColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
    Q_PROPERTY(TColor ColorDisabledTo READ ColorDisabledTo WRITE SetColorDisabledTo)
    Q_PROPERTY(TColor BorderColorDisabled READ BorderColorDisabled WRITE SetBorderColorDisabled)
    Q_PROPERTY(TGDIPPicture* BackGround READ BackGround WRITE SetBackGround)
    Q_PROPERTY(TGDIPPicture* BackGroundDisabled READ BackGroundDisabled WRITE SetBackGroundDisabled)
    Q_PROPERTY(TGDIPPicture* RateActive READ RateActive WRITE SetRateActive)
    Q_PROPERTY(TGDIPPicture* RateInActive READ RateInActive WRITE SetRateInActive)
    Q_PROPERTY(TTrackBarThumb* Thumb READ Thumb WRITE SetThumb)
    Q_PROPERTY(TTrackBarSlider* Slider READ Slider WRITE SetSlider)
    Q_PROPERTY(TTrackBarTick* TickMark READ TickMark WRITE SetTickMark)
    Q_PROPERTY(TTrackBarButtons* Buttons READ Buttons WRITE SetButtons)
    Q_PROPERTY(TTrackBarLabel* TrackLabel READ TrackLabel WRITE SetTrackLabel)
    Q_PROPERTY(bool TrackHint READ TrackHint WRITE SetTrackHint)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TKeyEvent OnKeyDown READ OnKeyDown WRITE SetOnKeyDown)
    Q_PROPERTY(TGetTrackHintEvent OnGetTrackHint READ OnGetTrackHint WRITE SetOnGetTrackHint)
    Q_PROPERTY(TGetTrackHintEvent OnGetTrackLabelText READ OnGetTrackLabelText WRITE SetOnGetTrackLabelText)
    Q_PROPERTY(TGetTrackHintEvent OnGetTickMarkText READ OnGetTickMarkText WRITE SetOnGetTickMarkText)
    Q_PROPERTY(TDrawTickEvent OnDrawTick READ OnDrawTick WRITE SetOnDrawTick)
    Q_CLASSINFO("default:Min", "0")
    Q_CLASSINFO("default:Max", "10")
    Q_CLASSINFO("default:Orientation", "trHorizontal")
    Q_CLASSINFO("default:Position", "0")
    Q_CLASSINFO("default:PageSize", "1")
    Q_CLASSINFO("default:MoveOnClick", "mcStep")
    Q_CLASSINFO("default:ShowFocus", "False")
    Q_CLASSINFO("default:Transparent", "True")
    Q_CLASSINFO("default:BackGroundStretched", "False")
    Q_CLASSINFO("default:TrackHint", "False")
    // A track bar is made with Color clNone: that is its stream default, so that a value equal to
    // it, which is not written, reads back the same.
    Q_CLASSINFO("default:Color", "clNone")
public:
    explicit TSkTrackBar(IComponent* owner = nullptr, QWidget* parent = nullptr) : TCustomTrackBar(owner, parent) {}
};
