// TSkProgressBar: a gauge whose bar colour follows the level (below Level1Perc, below
// Level2Perc, up to 99 percent, 100 percent), drawn as blocks or smoothly, with a two-sided
// gradient, optionally stacked by level, with a percentage or value text, and a busy mode in
// which a window moves to and fro. SetPosition paints at once, so that a loop that does not
// return to the event loop still shows progress.
#pragma once

#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"

#include <memory>

namespace GaugeEnums {
// Q_NAMESPACE and Q_ENUM_NS register the enum with Qt's meta-object system, so the Orientation
// property can be read and written by enumerator name.
Q_NAMESPACE
enum TGaugeOrientation { goHorizontal, goVertical };
Q_ENUM_NS(TGaugeOrientation)
} // namespace GaugeEnums
using GaugeEnums::TGaugeOrientation;
using enum GaugeEnums::TGaugeOrientation;

// Snapshot of everything DrawGauge reads, filled by aggregate initialisation in RenderGauge. The
// field order is therefore part of that contract: a field added or moved here must be matched
// there.
struct TGaugeSettings {
    // Bar colour and gradient partner per level. In single-piece mode Level0 is used below
    // Level1Perc, Level1 below Level2Perc, Level2 up to 99 and Level3 from 100. Stacked mode uses
    // levels 0 to 2.
    TColor Level0Color, Level0ColorTo, Level1Color, Level1ColorTo, Level2Color, Level2ColorTo, Level3Color, Level3ColorTo;
    // Thresholds in percent, compared with Position; busy mode raises both to 101.
    int Level1Perc, Level2Perc;
    // Background zone colours; clNone leaves a zone unpainted.
    TColor BorderColor, Level0BkColor, Level1BkColor, Level2BkColor;
    bool ShowBorder, Stacked, ShowPercentage, ShowPosition;
    // May be null: the text then keeps the canvas or painter font, in black when vertical.
    const TFont* Font;
    bool CompletionSmooth, ShowGradient;
    // Gradient bands per half piece; 0 is drawn as 1.
    int Steps;
    int Position; // the percentage
    int Value;    // the raw position
    int Max;
    // Fills the gauge body and the busy-mode masks.
    TColor BackgroundColor;
    TGaugeOrientation Orientation;
    // Rounded frame corners, with the magenta key painted behind them.
    bool Rounded;
    TColor ParentColor;
    // Format for Value and Max; the plain text is kept when it is empty or FormatIntegers rejects
    // it.
    QString Format;
    bool Infinite;
    // Window position in percent of the bar, 0 to 100.
    int InfinitePos;
};

// These free functions draw onto any canvas from a settings snapshot; the control reaches them
// through RenderGauge.
void DrawGauge(TCanvas* canvas, const TRect& r, const TGaugeSettings& s);
void DrawGaugeGradient(TCanvas* canvas, TColor from, TColor to, bool alongX, const TRect& r, int n);
void DrawGaugeBlock(TCanvas* canvas, const TRect& r, TColor color);

// Each Q_CLASSINFO default below matches a field initialiser at the end of the class, so a changed
// default has to be changed in both places.
class TSkProgressBar : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TColor Level0Color READ Level0Color WRITE SetLevel0Color)
    Q_PROPERTY(TColor Level0ColorTo READ Level0ColorTo WRITE SetLevel0ColorTo)
    Q_PROPERTY(TColor Level1Color READ Level1Color WRITE SetLevel1Color)
    Q_PROPERTY(TColor Level1ColorTo READ Level1ColorTo WRITE SetLevel1ColorTo)
    Q_PROPERTY(TColor Level2Color READ Level2Color WRITE SetLevel2Color)
    Q_PROPERTY(TColor Level2ColorTo READ Level2ColorTo WRITE SetLevel2ColorTo)
    Q_PROPERTY(TColor Level3Color READ Level3Color WRITE SetLevel3Color)
    Q_PROPERTY(TColor Level3ColorTo READ Level3ColorTo WRITE SetLevel3ColorTo)
    Q_PROPERTY(int Level1Perc READ Level1Perc WRITE SetLevel1Perc)
    Q_PROPERTY(int Level2Perc READ Level2Perc WRITE SetLevel2Perc)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor Level0BkColor READ Level0BkColor WRITE SetLevel0BkColor)
    Q_PROPERTY(TColor Level1BkColor READ Level1BkColor WRITE SetLevel1BkColor)
    Q_PROPERTY(TColor Level2BkColor READ Level2BkColor WRITE SetLevel2BkColor)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    Q_PROPERTY(bool Stacked READ Stacked WRITE SetStacked)
    Q_PROPERTY(bool ShowPercentage READ ShowPercentage WRITE SetShowPercentage)
    Q_PROPERTY(bool ShowPosition READ ShowPosition WRITE SetShowPosition)
    Q_PROPERTY(bool CompletionSmooth READ CompletionSmooth WRITE SetCompletionSmooth)
    Q_PROPERTY(bool ShowGradient READ ShowGradient WRITE SetShowGradient)
    Q_PROPERTY(int Steps READ Steps WRITE SetSteps)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(TColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(GaugeEnums::TGaugeOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(bool Rounded READ Rounded WRITE SetRounded)
    Q_PROPERTY(QString Format READ Format WRITE SetFormat)
    Q_PROPERTY(bool Infinite READ Infinite WRITE SetInfinite)
    Q_PROPERTY(bool Animated READ Animated WRITE SetAnimated)
    Q_PROPERTY(int InfiniteInterval READ InfiniteInterval WRITE SetInfiniteInterval)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_CLASSINFO("default:Level0Color", "clLime")
    Q_CLASSINFO("default:Level0ColorTo", "$00E1FFE1")
    Q_CLASSINFO("default:Level1Color", "clYellow")
    Q_CLASSINFO("default:Level1ColorTo", "$00CAFFFF")
    Q_CLASSINFO("default:Level2Color", "$0053A9FF")
    Q_CLASSINFO("default:Level2ColorTo", "$00A8D3FF")
    Q_CLASSINFO("default:Level3Color", "clRed")
    Q_CLASSINFO("default:Level3ColorTo", "$00CACAFF")
    Q_CLASSINFO("default:Level1Perc", "70")
    Q_CLASSINFO("default:Level2Perc", "90")
    Q_CLASSINFO("default:BorderColor", "clGray")
    Q_CLASSINFO("default:Level0BkColor", "clNone")
    Q_CLASSINFO("default:Level1BkColor", "clNone")
    Q_CLASSINFO("default:Level2BkColor", "clNone")
    Q_CLASSINFO("default:ShowBorder", "True")
    Q_CLASSINFO("default:Stacked", "False")
    Q_CLASSINFO("default:ShowPercentage", "True")
    Q_CLASSINFO("default:ShowPosition", "True")
    Q_CLASSINFO("default:CompletionSmooth", "False")
    Q_CLASSINFO("default:ShowGradient", "True")
    Q_CLASSINFO("default:Steps", "8")
    Q_CLASSINFO("default:Position", "50")
    Q_CLASSINFO("default:Min", "0")
    Q_CLASSINFO("default:Max", "100")
    Q_CLASSINFO("default:BackgroundColor", "clWhite")
    Q_CLASSINFO("default:Orientation", "goHorizontal")
    Q_CLASSINFO("default:Rounded", "True")
    Q_CLASSINFO("default:Format", "")
    Q_CLASSINFO("default:Infinite", "False")
    Q_CLASSINFO("default:Animated", "False")
    Q_CLASSINFO("default:InfiniteInterval", "50")
public:
    // Sets a 10-point Verdana font and a 128 by 18 size.
    explicit TSkProgressBar(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TSkProgressBar() override;

    // Values outside Min to Max are clamped. In-range values may paint immediately, following the
    // rules in the source.
    void SetPosition(int value);
    // Both setters recompute the per-percent increment that SetPosition uses and queue a repaint.
    // Neither one moves the position.
    void SetMax(int value);
    void SetMin(int value);
    // Raw position, as opposed to Percent.
    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    // The shown percentage of the current position.
    int Percent() const;

// Generates a getter and a setter. The setter stores the value and queues a repaint through
// Invalidate, even when the value is unchanged.
#define SK_GAUGE_PROP(Type, Name, field)                                                                               \
    Type Name() const { return field; }                                                                                \
    void Set##Name(Type v) {                                                                                           \
        field = v;                                                                                                     \
        Invalidate();                                                                                                  \
    }
    SK_GAUGE_PROP(TColor, Level0Color, level0Color_)
    SK_GAUGE_PROP(TColor, Level0ColorTo, level0ColorTo_)
    SK_GAUGE_PROP(TColor, Level1Color, level1Color_)
    SK_GAUGE_PROP(TColor, Level1ColorTo, level1ColorTo_)
    SK_GAUGE_PROP(TColor, Level2Color, level2Color_)
    SK_GAUGE_PROP(TColor, Level2ColorTo, level2ColorTo_)
    SK_GAUGE_PROP(TColor, Level3Color, level3Color_)
    SK_GAUGE_PROP(TColor, Level3ColorTo, level3ColorTo_)
    SK_GAUGE_PROP(int, Level1Perc, level1Perc_)
    SK_GAUGE_PROP(int, Level2Perc, level2Perc_)
    SK_GAUGE_PROP(TColor, BorderColor, borderColor_)
    SK_GAUGE_PROP(bool, ShowBorder, showBorder_)
    SK_GAUGE_PROP(bool, Stacked, stacked_)
    SK_GAUGE_PROP(bool, ShowPercentage, showPercentage_)
    SK_GAUGE_PROP(bool, ShowPosition, showPosition_)
    SK_GAUGE_PROP(bool, CompletionSmooth, completionSmooth_)
    SK_GAUGE_PROP(bool, ShowGradient, showGradient_)
    SK_GAUGE_PROP(int, Steps, steps_)
    SK_GAUGE_PROP(TColor, BackgroundColor, backgroundColor_)
    SK_GAUGE_PROP(TGaugeOrientation, Orientation, orientation_)
    SK_GAUGE_PROP(bool, Rounded, rounded_)
    SK_GAUGE_PROP(QString, Format, format_)
#undef SK_GAUGE_PROP
    TColor Level0BkColor() const { return level0BkColor_; }
    // Unlike the generated setters, these invalidate only on a real change.
    void SetLevel0BkColor(TColor v) { if (v != level0BkColor_) { level0BkColor_ = v; Invalidate(); } }
    TColor Level1BkColor() const { return level1BkColor_; }
    void SetLevel1BkColor(TColor v) { if (v != level1BkColor_) { level1BkColor_ = v; Invalidate(); } }
    TColor Level2BkColor() const { return level2BkColor_; }
    void SetLevel2BkColor(TColor v) { if (v != level2BkColor_) { level2BkColor_ = v; Invalidate(); } }
    bool Infinite() const { return infinite_; }
    // Starting busy mode resets the window; together with Animated this decides whether the timer
    // runs.
    void SetInfinite(bool v);
    bool Animated() const { return animated_; }
    void SetAnimated(bool v);
    int InfiniteInterval() const { return infiniteInterval_; }
    // Timer period, applied at once to a running timer.
    void SetInfiniteInterval(int v);
    QString Version() const { return QStringLiteral("1.2.0.1"); }
    void SetVersion(const QString&) {}
    // Current busy-mode window position, copied into each settings snapshot.
    int InfinitePos() const { return infinitePos_; }

    // The busy-mode timer's clock (the real clock unless a test gives its own).
    void SetClock(kova::platform::IClock& clock);
    // Advances the busy window one tick and paints. The timer calls it, and it can also be called
    // directly.
    void InfiniteStep();
    // Counts the paints, for tests of the repaint rules.
    int PaintCount() const { return paintCount_; }
    // The gauge as it paints now, as an image of the control's size.
    QImage RenderGauge();

protected:
    // Counts the paint, renders the gauge into an image and copies it to the canvas.
    void Paint() override;

private:
    // Creates, starts or stops the timer according to infinite_ and animated_.
    void UpdateTimer();
    // Repaints at once when visible, and otherwise only counts.
    void PaintNow();
    // Default level colours; the To colours are the gradient partners.
    TColor level0Color_ = clLime, level0ColorTo_ = TColorOf(0xE1FFE1), level1Color_ = clYellow,
           level1ColorTo_ = TColorOf(0xCAFFFF), level2Color_ = TColorOf(0x53A9FF), level2ColorTo_ = TColorOf(0xA8D3FF),
           level3Color_ = clRed, level3ColorTo_ = TColorOf(0xCACAFF);
    int level1Perc_ = 70, level2Perc_ = 90;
    TColor borderColor_ = clGray, level0BkColor_ = clNone, level1BkColor_ = clNone, level2BkColor_ = clNone;
    bool showBorder_ = true, stacked_ = false, showPercentage_ = true, showPosition_ = true;
    bool completionSmooth_ = false, showGradient_ = true;
    int steps_ = 8;
    // SetPosition keeps position_ within min_ to max_ as they stand at the time of the call.
    int position_ = 50, min_ = 0, max_ = 100;
    TColor backgroundColor_ = clWhite;
    TGaugeOrientation orientation_ = goHorizontal;
    bool rounded_ = true;
    QString format_;
    bool infinite_ = false, animated_ = false;
    int infiniteInterval_ = 50;
    // maxIncrement_ is (max_ - min_) / 100 and starts at 1 to match 0 to 100. oldPos_ and
    // oldBlockPos_ hold the percentage and block of the last accepted position. infiniteInc_ is
    // the window direction, +1 or -1.
    int maxIncrement_ = 1, oldPos_ = 0, oldBlockPos_ = 0, infinitePos_ = 0, infiniteInc_ = 1;
    // Not owned by the control; points at the real clock unless SetClock replaced it.
    kova::platform::IClock* clock_;
    // Created lazily by UpdateTimer and destroyed by SetClock.
    std::unique_ptr<kova::platform::Timer> timer_;
    // Counts real paints as well as those a hidden control skipped.
    int paintCount_ = 0;
};
