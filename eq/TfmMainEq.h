// The main window's equaliser share: the response calculators of the 19 graphs, the overlay
// bookkeeping, the deferred curve timers and every EQ handler of the channel pages (band table,
// band buttons, the shared band editor and its keys, the cut filters, overlays, EQ bypass, the
// magnitude/phase switch and the mouse editing on the curves).
//
// Controls are found by name through FindEqControl, and the channel the page shows and the
// channel loaded into the shared editor through EqPageChannel/EqEditorChannel; the main window
// answers all three. Everything runs on the GUI thread.
#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "links/windows/ConnectionWindows.h"

class TControl;
class IComponent;

namespace kova::eq {

class Plot;
class LMyFFTDrawPhase;
class TMyPEQAllpass;

class TfmMainEq : public links::TfmMainConnection {
public:
    explicit TfmMainEq(platform::IClock& clock = platform::RealClock::instance());
    ~TfmMainEq() override;

    // Response calculators: 0-7 inputs, 8-15 outputs, 16/17 Gain page inputs/outputs, 18 effect.
    std::array<Plot*, 19> CurvePlots{};
    // Bit X set: channel X's total changed since its copy on graph Y (index) was refreshed.
    std::array<int, 19> OverlayDirtyMasks{};
    // [0] Gain page input graph (bits 0-7), [1] output graph (bits 8-15).
    std::array<int, 2> GainPageDirtyMasks{};
    // The marker held by the mouse, -1 when none; the band table's change handler rests meanwhile.
    int SelectedCurveBlock = -1;

    // The deferred edits (band faders, cut faders, mouse drag).
    int PendingEditKind = 0;  // band faders: 0 frequency, 1 Q, 2 gain; cut filters: 1 high-pass, 0 low-pass
    int PendingEditChannel = 0;
    float PendingFreq = 0;
    float PendingQ = 0;  // a QTable index on the fader path, a Q value on the mouse path
    double PendingGain = 0;
    int PendingSlope = 0;
    int PendingType = 0;
    int PendingBand = 0;
    int PendingBypass = 0;
    // The last mouse position seen on any graph.
    int CurveMouseLastX = 0;
    int CurveMouseLastY = 0;

    platform::Timer tmEqCurve;
    platform::Timer tmHpLpCurve;
    platform::Timer tmMouseEqCurve;

    // Curve recomputations done by the three timers (each one a redraw of a graph).
    int CurveUpdateCount = 0;

    // ---- What the window answers ----
    virtual IComponent* FindEqControl(const QString& /*name*/) const { return nullptr; }
    // The channel whose graph and band table the visible page shows (a link group's leader; 18
    // on the effect page), and the channel loaded into the shared page editor.
    virtual int EqPageChannel() const { return 0; }
    virtual int EqEditorChannel() const { return 0; }
    // Asks whether to reset the channel's EQ (the reset dialog); nothing until it exists.
    virtual void ShowEqReset(int /*channel*/) {}
    // The window's horizontal logical resolution (dots per inch).
    virtual int LogicalDpiX() const { return 96; }
    // One displayed frame in whole milliseconds (rounded up): the screen's refresh interval,
    // 60 Hz when unknown.
    virtual int DisplayFrameMillis() const;

    // Makes the 19 calculators on the graphs of the definition, in magnitude mode, and watches
    // the editing graphs for the end of a drag. Once, after the controls exist.
    void CreateCurvePlots();

    // ---- Curves ----
    void MarkCurveDirty(int channel) override;
    virtual void RefreshChannelOverlays(int page);
    virtual void RefreshGainPageOverlays();
    // Recompute one channel graph's bands (from its band table) or a cut filter (from the model)
    // and redraw its total. channel: the graph's Tag (0-15, 18 for the bands).
    virtual void UpdatePeqCurve(int channel);
    virtual void UpdateHighPassCurve(int channel);
    virtual void UpdateLowPassCurve(int channel);
    // Rebuilds one cut filter of the channel's calculator (baseBlock 10); no redraw.
    void SynthesizeCutFilter(bool highPass, int cutSlope, double frequency, int baseBlock, int channel);
    // Repaints every channel graph (after a preset file replaced the model).
    void RepaintResponsePlots() override;

    // ---- Band editing ----
    virtual void LoadBandEditors(int channel, bool enabled, double q, double gainDb, double freqHz);
    void FocusBandFrequencyBox(int channel);
    virtual void ResetChannelEq(int channel);

    void peqPeqInAChange(QObject* Sender);
    void peqPeqInAEditMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void peqPeqInAPeqTypeMouseWheel(QObject* Sender, bool& Handled);
    void pkbEq1InAClick(QObject* Sender);
    void isEqFreqInAChange(QObject* Sender);
    void isEqBwInAChange(QObject* Sender);
    void isEqGainInAChange(QObject* Sender);
    void tmEqCurveTimer();
    void cvdEqFreqInAKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    void cvdEqFreqInAExit(QObject* Sender);
    void lbbEqResetInAClick(QObject* Sender);

    // ---- Cut filters ----
    void isLowCutFreqInAChange(QObject* Sender);
    void isHighCutFreqInAChange(QObject* Sender);
    void tmHpLpCurveTimer();
    void pkcLowCutSlopInAChange(QObject* Sender);
    void pkcHighCutSlopInAChange(QObject* Sender);
    void pkbLowCutBypassInAClick(QObject* Sender);
    void pkbHighCutBypassInAClick(QObject* Sender);
    // The slope and preamp lists ignore the wheel.
    void pkcLowCutSlopInAMouseWheel(QObject* /*sender*/, bool& handled) { handled = true; }
    void pkcHighCutSlopInAMouseWheel(QObject* /*sender*/, bool& handled) { handled = true; }

    // ---- Overlays, EQ bypass, view ----
    void lbbShowAGainClick(QObject* Sender);
    void lbbShow1GainClick(QObject* Sender);
    // The seven overlay buttons of channel graph y.
    void OverlayButtonClick(int y, QObject* Sender);
    void lbbEqBypassInAClick(QObject* Sender);
    void lbbEqBypassEffClick(QObject* Sender);
    void rbShowGainInAClick(QObject* Sender);
    void rbShowPhaseInAClick(QObject* Sender);

    // ---- Mouse on the curves ----
    void fftDrawInAMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void fftDrawInAMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void fftDrawInAMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void tmMouseEqCurveTimer();
    void lbbEqShowAllInAClick(QObject* Sender);
    // Ends a drag on graph as a release would (also when the release never arrives: the graph
    // hidden, the window deactivated).
    void EndCurveDrag(QObject* graph);

    // The handlers above by their definition names, as event values for the window's table.
    std::vector<std::pair<QString, QVariant>> EqHandlers();

    // "InA".."InH", "Out1".."Out8", "Eff" (anything else).
    static QString EqSuffix(int channel);

private:
    template <class T>
    T* Find(const QString& name) const;
    LMyFFTDrawPhase* Graph(int channel) const;
    void SelectBand(int c, int r, bool fromButton);
    void ArmEqCurve();
    void CutFaderChange(QObject* Sender, bool highPass);
    void CutSettingChange(bool highPass);
    // True when the timer ran less than a displayed frame after the last curve update: it is
    // then re-armed for the rest of the frame.
    bool DeferToNextFrame(platform::Timer& timer);
    bool MarkerNear(LMyFFTDrawPhase* graph, TMyPEQAllpass* table, int n, double s, double xr, double a) const;
    bool MapMouse(LMyFFTDrawPhase* graph, int X, int Y, double& xv, double& xr, double& a) const;
    void DragBand(int tag, int n, float f, double gain, TMyPEQAllpass* table);
    void DragCut(int tag, int n, float f, TMyPEQAllpass* table);
    void SetViewMode(QObject* Sender, bool phase);

    std::array<std::unique_ptr<Plot>, 19> plots_;
    std::unique_ptr<QObject> dragWatch_;
    platform::Millis lastCurveUpdate_ = -1'000'000;
    // What each timer applies, kept apart so that one path's edit never changes another's.
    int bandPendingMask_ = 0;  // bit 0 frequency, 1 Q, 2 gain
    struct {
        int channel = 0;
        float freq = 0, q = 0;
        double gain = 0;
    } bandPending_;
    struct {
        int channel = 0, slope = 0;
        bool highPass = true;
        float freq = 0;
    } cutPending_;
    struct {
        int channel = 0, band = 0, type = 0, bypass = 0;
        float freq = 0, q = 0;
        double gain = 0;
    } mousePending_;
};

}  // namespace kova::eq
