// The splash screen's progress bar: TGDIPSplashProgress describes the bar (fills, fonts, value
// text, bounds, range, position) and draws it into any rectangle of a GDI+ surface;
// TSkSplashProgressBar is the child control of the splash window that keeps range and position,
// draws through its Appearance, eases towards a new position and runs a moving glow.
#pragma once

#include "kits/styled/GdipApi.h"
#include "kits/styled/GdipFill.h"
#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkSplashTypes.h"
#include "kits/styled/SkTimer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsObjects.h"

#include <memory>

using TSkSmoothProgressBarPositionChanged = TEvent<QObject*, double>;
// Registered with Qt's meta-type system so the event type can serve as the OnPositionChanged
// property type.
Q_DECLARE_METATYPE(TSkSmoothProgressBarPositionChanged)

// Formats one floating-point value with a printf-style format taken from a stored property.
// Only one conversion of the kinds f, F, e, E, g, G (with flags, width and precision) and "%%"
// are accepted; any other format is not used and false is returned.
bool FormatFloatValue(const QString& format, double value, QString& out);

// Stored description of the bar. Plain setters go through Set, which raises Changed only on a real
// change, and the owned fills and fonts forward their own changes. The two animation flags are not
// properties; they change only through their Flag setters or Assign.
class TGDIPSplashProgress : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TGDIPFill* BackGroundFill READ BackGroundFill WRITE SetBackGroundFill)
    Q_PROPERTY(TGDIPFill* ProgressFill READ ProgressFill WRITE SetProgressFill)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TFont* ProgressFont READ ProgressFont WRITE SetProgressFont)
    Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(SplashEnums::TGDIPProgressValueType ValueType READ ValueType WRITE SetValueType)
    Q_PROPERTY(SplashEnums::TGDIPProgressValuePosition ValuePosition READ ValuePosition WRITE SetValuePosition)
    Q_PROPERTY(int ValuePositionLeft READ ValuePositionLeft WRITE SetValuePositionLeft)
    Q_PROPERTY(int ValuePositionTop READ ValuePositionTop WRITE SetValuePositionTop)
    Q_PROPERTY(bool ValueVisible READ ValueVisible WRITE SetValueVisible)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(double Step READ Step WRITE SetStep)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChangeEvent WRITE SetOnChangeEvent)
    Q_CLASSINFO("default:ValueFormat", "%.0f%%")
    Q_CLASSINFO("default:ValueType", "vtAbsolute")
    Q_CLASSINFO("default:ValuePosition", "vpCenter")
    Q_CLASSINFO("default:ValuePositionLeft", "0")
    Q_CLASSINFO("default:ValuePositionTop", "0")
    Q_CLASSINFO("default:ValueVisible", "False")
    Q_CLASSINFO("default:Visible", "False")
    Q_CLASSINFO("default:Left", "50")
    Q_CLASSINFO("default:Top", "100")
    Q_CLASSINFO("default:Width", "300")
    Q_CLASSINFO("default:Height", "17")
    Q_CLASSINFO("default:Step", "10")
    Q_CLASSINFO("default:Minimum", "0")
    Q_CLASSINFO("default:Maximum", "100")
    Q_CLASSINFO("default:Position", "0")
public:
    explicit TGDIPSplashProgress(QObject* parent = nullptr);
    ~TGDIPSplashProgress() override;

    // Copies every property and the two hidden animation flags from another description, then
    // raises OnChange; any other source is ignored.
    void Assign(const TPersistent* source) override;
    // Uses the given range and position rather than the stored ones, so the control can pass its
    // own animated value.
    void Draw(TGPGraphics* g, const TRect& r, double position, double maximum, double minimum);
    // Rectangle of the filled part in r's coordinates; its width is 0 for an empty or inverted
    // range or a position at or below minimum.
    TGPRectF CalculateProgressRectangle(const TRect& r, double position, double maximum, double minimum) const;
    // Area inside the background border, which the shading, the gloss and the value placement are
    // measured against.
    TGPRectF GetInsideRectF(const TRect& r) const;
    // The value text for a position (ValueType and ValueFormat applied).
    QString ValueText(double position, double maximum, double minimum) const;

    // The owned fill is handed out for editing in place; such edits still reach OnChange through
    // the forwarded signal.
    TGDIPFill* BackGroundFill() const { return backFill_.get(); }
    // Copies the argument's settings rather than adopting it, and raises OnChange even when
    // nothing is copied.
    void SetBackGroundFill(TGDIPFill* f);
    TGDIPFill* ProgressFill() const { return progressFill_.get(); }
    void SetProgressFill(TGDIPFill* f);
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* f);
    TFont* ProgressFont() const { return progressFont_.get(); }
    void SetProgressFont(TFont* f);
    QString ValueFormat() const { return valueFormat_; }
    // Setters written with Set raise OnChange only when the converted value differs from the
    // stored one.
    void SetValueFormat(const QString& v) { Set(valueFormat_, v); }
    TGDIPProgressValueType ValueType() const { return valueType_; }
    void SetValueType(TGDIPProgressValueType v) { Set(valueType_, v); }
    TGDIPProgressValuePosition ValuePosition() const { return valuePosition_; }
    void SetValuePosition(TGDIPProgressValuePosition v) { Set(valuePosition_, v); }
    int ValuePositionLeft() const { return valueLeft_; }
    void SetValuePositionLeft(int v) { Set(valueLeft_, v); }
    int ValuePositionTop() const { return valueTop_; }
    void SetValuePositionTop(int v) { Set(valueTop_, v); }
    bool ValueVisible() const { return valueVisible_; }
    void SetValueVisible(bool v) { Set(valueVisible_, v); }
    bool Visible() const { return visible_; }
    // Raises OnChange even for an equal value.
    void SetVisible(bool v) {
        visible_ = v;
        Changed();
    }
    int Left() const { return left_; }
    void SetLeft(int v) { Set(left_, v); }
    int Top() const { return top_; }
    void SetTop(int v) { Set(top_, v); }
    int Width() const { return width_; }
    void SetWidth(int v) { Set(width_, v); }
    int Height() const { return height_; }
    void SetHeight(int v) { Set(height_, v); }
    double Step() const { return step_; }
    // Stores without raising OnChange.
    void SetStep(double v) { step_ = v; }
    double Minimum() const { return minimum_; }
    void SetMinimum(double v) { Set(minimum_, v); }
    double Maximum() const { return maximum_; }
    void SetMaximum(double v) { Set(maximum_, v); }
    double Position() const { return position_; }
    // Only a stored start value; the control clamps it into its range when applying.
    void SetPosition(double v) { Set(position_, v); }
    TNotifyEvent OnChangeEvent() const { return OnChange; }
    void SetOnChangeEvent(const TNotifyEvent& e) { OnChange = e; }

    // Read by the control in ApplyAppearance after it has set the position.
    bool ProgressAnimation() const { return progressAnimation_; }
    bool GlowAnimation() const { return glowAnimation_; }
    void SetProgressAnimationFlag(bool on) { progressAnimation_ = on; }
    void SetGlowAnimationFlag(bool on) { glowAnimation_ = on; }

private:
    // Converts v to the field type before comparing, so a value that converts to the current one
    // raises nothing.
    template <class T, class V>
    void Set(T& field, const V& v) {
        if (field == T(v)) return;
        field = T(v);
        Changed();
    }
    int HalfBorder() const;
    void DrawEdgeShading(TGPGraphics* g, const TGPRectF& r) const;

    std::unique_ptr<TGDIPFill> backFill_;
    std::unique_ptr<TGDIPFill> progressFill_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TFont> progressFont_;
    // Prints the value with no decimals followed by a literal percent sign, so 42.6 gives "43%".
    QString valueFormat_ = QStringLiteral("%.0f%%");
    TGDIPProgressValueType valueType_ = vtAbsolute;
    TGDIPProgressValuePosition valuePosition_ = vpCenter;
    int valueLeft_ = 0, valueTop_ = 0;
    bool valueVisible_ = false;
    bool visible_ = false;
    int left_ = 50, top_ = 100, width_ = 300, height_ = 17;
    double step_ = 10.0, minimum_ = 0.0, maximum_ = 100.0, position_ = 0.0;
    bool progressAnimation_ = false;
    bool glowAnimation_ = false;
};

// Keeps three positions: position_ is painted and reported, positionTo_ is the target and
// positionTemp_ is the value being eased. Without progress animation all three stay equal.
class TSkSplashProgressBar : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TGDIPSplashProgress* Appearance READ Appearance WRITE SetAppearance)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Step READ Step WRITE SetStep)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool GlowAnimation READ GlowAnimation WRITE SetGlowAnimation)
    Q_PROPERTY(bool ProgressAnimation READ ProgressAnimation WRITE SetProgressAnimation)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TSkSmoothProgressBarPositionChanged OnPositionChanged READ OnPositionChanged WRITE SetOnPositionChanged)
    Q_CLASSINFO("default:Minimum", "0")
    Q_CLASSINFO("default:Maximum", "100")
    Q_CLASSINFO("default:Step", "10")
    Q_CLASSINFO("default:Position", "0")
    Q_CLASSINFO("default:GlowAnimation", "False")
    Q_CLASSINFO("default:ProgressAnimation", "False")
public:
    explicit TSkSplashProgressBar(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TSkSplashProgressBar() override;

    TGDIPSplashProgress* Appearance() const { return appearance_.get(); }
    void SetAppearance(TGDIPSplashProgress* a);
    double Minimum() const { return minimum_; }
    void SetMinimum(double v);
    double Maximum() const { return maximum_; }
    void SetMaximum(double v);
    double Step() const { return step_; }
    void SetStep(double v);
    double Position() const { return position_; }
    void SetPosition(double v);
    bool GlowAnimation() const { return glowAnimation_; }
    void SetGlowAnimation(bool on);
    bool ProgressAnimation() const { return progressAnimation_; }
    void SetProgressAnimation(bool on);
    // Fixed text; the setter discards its argument.
    QString Version() const { return QStringLiteral("1.2.0.0"); }
    void SetVersion(const QString&) {}
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TSkSmoothProgressBarPositionChanged OnPositionChanged() const { return onPositionChanged_; }
    void SetOnPositionChanged(const TSkSmoothProgressBarPositionChanged& e) { onPositionChanged_ = e; }

    void GoToStart() { SetPosition(minimum_); }
    void GoToEnd() { SetPosition(maximum_); }
    void GoToValue(double v) { SetPosition(v); }
    // Next and Previous step from the target, not from the shown value, so calls during an ease
    // accumulate. Shown 10, target 30 and step 10 make Next aim at 40.
    void Next() { Next(step_); }
    void Next(double step) { SetPosition(positionTo_ + step); }
    void Previous() { Previous(step_); }
    void Previous(double step) { SetPosition(positionTo_ - step); }
    bool AnimationInProgress() const;
    void Assign(const TSkSplashProgressBar* source);
    // Style presets of the bar's two fills.
    void SetComponentStyle(TVelqStyle style);

    // The animation timer's work, one 10 ms tick (public so that tests can step it).
    void AnimationTick();
    // Read-only views of the animation state.
    int GlowCount() const { return glowCount_; }
    double GlowPos() const { return glowPos_; }
    double PositionTo() const { return positionTo_; }
    double PositionTemp() const { return positionTemp_; }

protected:
    void Paint() override;
    void Resized() override;

private:
    void ApplyAppearance();
    // Calls the event with this control as sender and the new shown value.
    void FirePositionChanged(double v) { onPositionChanged_(this, v); }

    std::unique_ptr<TGDIPSplashProgress> appearance_;
    // Range and position held by the control itself, apart from Appearance's stored copies.
    double minimum_ = 0.0, maximum_ = 100.0, step_ = 10.0, position_ = 0.0;
    // Target and animated value; SetPosition sets the first, AnimationTick moves the second
    // towards it.
    double positionTo_ = 0.0, positionTemp_ = 0.0;
    // Client rectangle taken at the start of the last Paint.
    TRect rect_;
    // Set false in the constructor; while true, AnimationTick returns at once.
    bool designTime_ = false;
    bool glowAnimation_ = false;
    bool progressAnimation_ = false;
    // Starts above the 1500 threshold so the first glow sweep begins on the first tick, from -40
    // px.
    int glowCount_ = 3000;
    double glowPos_ = -40.0;
    // True only while ApplyAppearance runs, so a nested call returns at once.
    bool applying_ = false;
    // Declared after appearance_, so by default it would be destroyed first; the destructor also
    // releases it explicitly.
    std::unique_ptr<TSkTimer> animationTimer_;
    TNotifyEvent onChange_;
    TSkSmoothProgressBarPositionChanged onPositionChanged_;
};
