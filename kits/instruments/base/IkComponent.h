// TIkComponent: the base of every instrument-kit control.
//
// - Painting is buffered: ikPaintTo draws the whole picture into an image the control keeps and
//   reuses, which is then copied to the screen in one step. An exception while drawing is shown
//   inside the control (white on black) instead of escaping.
// - Property changes go through one set of repaint rules: BeginUpdate/EndUpdate batch them, and
//   with AutoFrameRate real invalidations are throttled to UpdateFrameRate per second. The
//   process-wide update object flushes held-back repaints on its 1000 ms tick. Times come from
//   the kit clock (monotonic; a VirtualClock in tests), so a wall-clock step changes nothing.
// - Keyboard, mouse and focus events reach virtual hooks; UserGenerated is set while they run.
// - Published properties can be saved to and loaded from the kit's property text file.
#pragma once

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/base/IkTypes.h"
#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"

#include <QImage>
#include <memory>
#include <vector>

// The clock of the kit's timers and throttles (nullptr: the real monotonic clock).
void SetIkKitClock(kova::platform::IClock* clock);
kova::platform::IClock& IkKitClock();

// The local wall-clock date and time as a day number (whole days since 1899-12-30, the fraction
// is the time of day): what time-stamped plot points and "Now" buttons read. The kit clock above
// is monotonic and knows no date, so this is a source of its own. nullptr: the system's local
// time; tests install a fixed source.
using IkLocalNowSource = double (*)();
void SetIkLocalNowSource(IkLocalNowSource source);
double IkLocalNow();

class TIkComponent : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(bool OptionSaveAllProperties READ OptionSaveAllProperties WRITE SetOptionSaveAllProperties)
    Q_PROPERTY(bool AutoFrameRate READ AutoFrameRate WRITE SetAutoFrameRate)
    Q_PROPERTY(int UpdateFrameRate READ UpdateFrameRate WRITE SetUpdateFrameRate)
    Q_CLASSINFO("default:OptionSaveAllProperties", "False")
    Q_CLASSINFO("default:AutoFrameRate", "False")
    Q_CLASSINFO("default:UpdateFrameRate", "60")
public:
    explicit TIkComponent(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkComponent() override;

    // ---- repaint rules
    void InvalidateNow();
    void InvalidateChange();
    void BackGroundChange();
    void RepaintIfDue();
    // 0: InvalidateChange, 1: BackGroundChange, others nothing.
    void InvalidateByKind(int kind);
    // Whether the update object's tick is to invalidate this control now.
    bool IsDue() const;
    // Sets UpdateActive (a flag, not a counter).
    void BeginUpdate() { updateActive_ = true; }
    void EndUpdate();
    virtual void RepaintAll();
    bool UpdateActive() const { return updateActive_; }
    bool NeedsRepaint() const { return needsRepaint_; }
    kova::platform::Millis LastUpdate() const { return lastUpdate_; }
    // Real invalidations since construction (what the throttle lets through).
    long long InvalidationCount() const { return invalidations_; }
    // Changes the control repaints for since construction: every invalidation asked for (also
    // those the throttle holds back), font and colour changes. A picture of the control taken at
    // one count shows the control as it is while the count and the control's size stay the same.
    quint64 ChangeCount() const { return changeCount_; }

    // Property setters of the derived controls: store a different value, then InvalidateByKind.
    void SetBooleanProperty(bool value, bool& field, int kind);
    void SetIntegerProperty(int value, int& field, int kind);
    void SetColorProperty(TColor value, TColor& field, int kind);
    void SetStringProperty(const QString& value, QString& field, int kind);

    bool OptionSaveAllProperties() const { return optionSaveAllProperties_; }
    void SetOptionSaveAllProperties(bool on) { optionSaveAllProperties_ = on; }
    bool AutoFrameRate() const { return autoFrameRate_; }
    void SetAutoFrameRate(bool on);
    int UpdateFrameRate() const { return updateFrameRate_; }
    void SetUpdateFrameRate(int rate);

    TIkBevelStyle BorderStyle() const { return borderStyle_; }
    virtual void SetBorderStyle(TIkBevelStyle style);
    TColor BackGroundColor() const { return backGroundColor_; }
    virtual void SetBackGroundColor(TColor color);
    bool CachedDrawing() const { return cachedDrawing_; }
    virtual void SetCachedDrawing(bool on);
    bool BackGroundChanged() const { return backGroundChanged_; }
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }
    void SetOffsetX(int v) { offsetX_ = v; }
    void SetOffsetY(int v) { offsetY_ = v; }
    virtual TPoint GetCenterPoint() const;
    bool HasFocus() const { return hasFocus_; }
    bool UserGenerated() const { return userGenerated_; }

    bool ErrorActive() const { return errorActive_; }
    void SetErrorActive(bool on) { SetBooleanProperty(on, errorActive_, 0); }
    const QString& ErrorText() const { return errorText_; }
    void SetErrorText(const QString& text) { SetStringProperty(text, errorText_, 0); }
    TFont* ErrorFont() const { return errorFont_.get(); }

    bool GetIsDesigning() const;

    // ---- lock and internal timer (supplied by TIkWinComponent)
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool TimerRunning() const = 0;
    virtual void TimerStart(int initialDelay, int interval) = 0;
    virtual void TimerStop() = 0;
    // Sends a changed property to the control's OPC items; false here.
    virtual bool OPCOutputData(const QString& propertyName, const QVariant& value);

    // ---- files
    // "File Type = <class>" then every stored published property except Name and, unless
    // OptionSaveAllProperties, the standard position, size and state properties. Throws EIkError
    // "Error Saving Properties - ...".
    virtual void SavePropertiesToFile(const QString& fileName);
    // Applies the file's lines inside BeginUpdate/EndUpdate. Throws EIkError "Error Loading
    // Properties - ..." (the lines before the failing one stay applied).
    virtual TIkPropertyReadResult LoadPropertiesFromFile(const QString& fileName);
    void SaveImageToBitmap(const QString& fileName);
    // The control's whole picture as ikPaintTo draws it, at its size.
    QImage RenderImage();

    // The type kind of a published property (dotted names reach sub-objects); tkUnknown when none.
    static TIkTypeKind GetPropertyTypeKind(const QObject* instance, const QString& prefix, const QString& propertyName);

    TIkPaintEvent OnPaint;
    TChangePropertyEvent OnChangeProtected;
    TRequestEditEvent OnRequestEdit;
    TGetDesigningEvent OnGetDesigning;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;

protected:
    // The derived control draws its whole picture on canvas, (0,0) at its top-left corner.
    virtual void ikPaintTo(TCanvas* canvas) = 0;
    virtual void DrawBackGround(TCanvas* canvas, TColor color);
    void DrawBorder(TCanvas* canvas);

    virtual void DoSetFocus();
    virtual void DoKillFocus();
    virtual void ikKeyDown(int& /*key*/, TShiftState /*shift*/) {}
    virtual void ikKeyUp(int& /*key*/, TShiftState /*shift*/) {}
    virtual void ikKeyPress(QChar& /*key*/) {}
    virtual void ikMouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void ikMouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void ikMouseMove(TShiftState, int /*x*/, int /*y*/) {}
    virtual void ikDoubleClick() {}
    virtual bool ikMouseWheel(int /*wheelDelta*/, TShiftState, TPoint /*mousePos*/) { return false; }

    // Draws ikPaintTo (or the error display), then OnPaint, under the lock.
    void PaintBuffered(TCanvas* canvas);
    void Paint() override;
    void paintEvent(QPaintEvent* e) override;
    void EnabledChanged() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick() override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    bool FramePeriodPassed() const;
    // Changes made while counting is off do not reach ChangeCount: for a change the picture's
    // owner undoes again and keeps in its own key.
    void SetChangeCounting(bool on) { countChanges_ = on; }
    void FontChanged() override;
    void ColorChanged() override;
    // Runs fn with UserGenerated set, clearing it on every path.
    template <class Fn>
    void AsUserGenerated(Fn fn);

private:
    bool updateActive_ = false;
    int updateFrameRate_ = 60;
    kova::platform::Millis lastUpdate_ = 0;
    bool needsRepaint_ = false;
    TColor backGroundColor_ = clBtnFace;
    bool backGroundChanged_ = true;
    TIkBevelStyle borderStyle_ = ibsNone;
    int offsetX_ = 0, offsetY_ = 0;
    bool hasFocus_ = false;
    bool autoFrameRate_ = false;
    bool cachedDrawing_ = true;
    bool optionSaveAllProperties_ = false;
    bool userGenerated_ = false;
    bool errorActive_ = false;
    QString errorText_ = QStringLiteral("Error");
    std::unique_ptr<TFont> errorFont_;
    QImage buffer_;  // reused from paint to paint
    long long invalidations_ = 0;
    quint64 changeCount_ = 0;
    bool countChanges_ = true;
    void NoteChange() {
        if (countChanges_) ++changeCount_;
    }
    // Invalidates at once: the repaint of changes already counted.
    void RepaintNow();
    friend class TIkUpdateObject;
};

// The process-wide update object: flushes the repaints the throttle held back, once a second.
class TIkUpdateObject {
public:
    static TIkUpdateObject& Instance();
    void AddUpdateControl(TIkComponent* control);
    void RemoveUpdateControl(TIkComponent* control);
    void TimerTick();
    bool TimerEnabled() const;
    int Count() const { return int(controls_.size()); }
    // Moves the timer onto the kit clock (after SetIkKitClock).
    void ClockChanged();

private:
    TIkUpdateObject() = default;
    void StartTimer();
    std::vector<TIkComponent*> controls_;
    std::unique_ptr<kova::platform::Timer> timer_;
};
