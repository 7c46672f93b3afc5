// Stand-ins for controls of the equaliser and the instrument kit that the main window's
// definition holds (response plot, band table, XY transfer plot, LED lamp). Each is registered
// under the real class name only while no real class of that name is registered, so the real
// class replaces it by registering first. A stand-in draws a grey frame with its name; the
// transfer plot and the lamp record what the channel code asks of them.
#pragma once

#include <array>
#include <vector>

#include "channels/KitSeams.h"
#include "kits/panels/PkComboBox.h"
#include "platform/gui/Controls.h"

namespace kova::mainwindow {

class TPlaceholderControl : public TCustomControl {
    Q_OBJECT
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override;
};

// Stands in for the response plot control.
class TResponsePlotStandIn : public TPlaceholderControl {
    Q_OBJECT
public:
    using TPlaceholderControl::TPlaceholderControl;
};

// Stands in for the EQ band table: its three events.
class TBandTableStandIn : public TPlaceholderControl {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TMouseEvent OnEditMouseDown READ OnEditMouseDown WRITE SetOnEditMouseDown)
    Q_PROPERTY(TMouseWheelEvent OnPeqTypeMouseWheel READ OnPeqTypeMouseWheel WRITE SetOnPeqTypeMouseWheel)
public:
    using TPlaceholderControl::TPlaceholderControl;
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TMouseEvent OnEditMouseDown() const { return onEditMouseDown_; }
    void SetOnEditMouseDown(const TMouseEvent& e) { onEditMouseDown_ = e; }
    TMouseWheelEvent OnPeqTypeMouseWheel() const { return onWheel_; }
    void SetOnPeqTypeMouseWheel(const TMouseWheelEvent& e) { onWheel_ = e; }

    // The language calls of the band table: the names are kept, and ChangeLanguage shows each
    // row's selected type under the new names (the selection stays).
    Q_INVOKABLE void SetEqTypeString(const QString& text, int type) {
        if (type >= 0 && type < 7) typeNames[type] = text;
    }
    Q_INVOKABLE void SetBypassString(const QString& text) { bypassName = text; }
    Q_INVOKABLE void ChangeLanguage() {
        shownTypes.clear();
        for (int t : rowTypes) shownTypes << typeNames[t];
    }
    QString typeNames[7];
    QString bypassName;
    std::vector<int> rowTypes = std::vector<int>(7, 0);
    QStringList shownTypes;

private:
    TNotifyEvent onChange_;
    TMouseEvent onEditMouseDown_;
    TMouseWheelEvent onWheel_;
};

// Stands in for the XY transfer plot: keeps the points it was given.
class TTransferPlotStandIn : public TPlaceholderControl, public channels::ITransferCurveTarget {
    Q_OBJECT
public:
    using TPlaceholderControl::TPlaceholderControl;
    void SetTransferCurve(const std::array<channels::CurvePoint, 3>& curve, channels::CurvePoint dot) override {
        calls.push_back({curve, dot});
        update();
    }
    struct Call {
        std::array<channels::CurvePoint, 3> curve;
        channels::CurvePoint dot;
    };
    std::vector<Call> calls;
};

// Stands in for the LED lamp: keeps its state.
class TLampStandIn : public TPlaceholderControl, public channels::ILampTarget {
    Q_OBJECT
public:
    using TPlaceholderControl::TPlaceholderControl;
    void SetLamp(bool on) override {
        lit = on;
        update();
    }
    bool lit = false;
};

// Registers each stand-in under its real class name when that name is not registered yet.
// Returns the names it registered.
QStringList RegisterPlaceholders();

}  // namespace kova::mainwindow
