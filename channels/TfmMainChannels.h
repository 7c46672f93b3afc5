// The main window's channel share: which channels the channel editor, the compressor page and
// the gate page show, the link group of a channel, and the channel strip handlers (gain, mute,
// polarity, mic/line, preamplifier, +48 V, feedback level) of the channel editor and the Gain
// page. Controls are found by name through FindChannelControl, which the window answers.
#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QLine>

#include "eq/TfmMainEq.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdControls.h"
#include "protocol/ParameterBlock.h"

class IComponent;
class TCanvas;
class TPkBmpButton;

namespace kova::channels {

class TfmChannelName;

class TfmMainChannels : public eq::TfmMainEq {
public:
    explicit TfmMainChannels(platform::IClock& clock = platform::RealClock::instance());
    ~TfmMainChannels() override;

    int EditorChannel = 0;    // channel loaded into the shared channel editor
    int PageChannel = 0;      // channel whose graph the visible channel page shows
    int CompPlotChannel = 8;  // output whose compressor curve is plotted
    int GatePlotChannel = 0;  // input whose gate curve is plotted

    // Enables the matrix buttons that the routing rule allows, from the model: an output taking
    // the effect return has the effect-bus inputs released and disabled, an output taking an
    // effect-bus input directly has its effect-return button disabled. The masks stay.
    virtual void UpdateMatrixExclusion();

    // The window's control of that name (ignoring case), or nullptr.
    virtual IComponent* FindChannelControl(const QString& /*name*/) const { return nullptr; }
    template <class T>
    T* FindControlAs(const QString& name) const {
        return dynamic_cast<T*>(FindChannelControl(name));
    }

    // The Tag of the control that raised an event (each channel control carries its channel), or -1.
    static int TagOf(QObject* sender);
    // "A".."H" for inputs 0-7, "1".."8" for outputs 8-15.
    static QString ChannelLetter(int c);
    // prefix + "BackupIn" + letter or prefix + "BackupOut" + digit: a control of c's Gain-page strip.
    static QString StripName(const char* prefix, int c);

    // Text of a gain fader position (-280..120): "+12.0dB" .. "-60.0dB".
    static std::string FormatGainText(int position);

    // ---- Link groups ----
    int GetLinkMask(int c) const;
    // Mask of c's group (bit i = i-th channel of c's kind); a channel no mask holds stands alone.
    int GetLinkGroupMask(int c) const;

    // Stores the mask and sends it unless the update guard is set.
    void SendLinkSetting(int c, std::uint16_t mask);
    // Page button of c: "In2"/"Out5" when l is c, else "3=1" (c's number = leader l's number).
    void SetPageButtonCaption(int l, int c);
    // Shows or hides every overlay button that shows c's curve on another graph; a hidden one is
    // released, its dirty bit cleared and its curve removed.
    void SetOverlayButtonsVisible(int c, bool visible);
    void FocusLinkButton() override;

    // ---- Channel names ----
    // The window that names a channel (made on first use, reused afterwards).
    TfmChannelName& ChannelNameWindow();
    const protocol::ChannelName& GetChannelName(int c) const;
    // Shows the name (bytes up to the first NUL) on c's matrix label and as its page button's
    // hint, and stores and sends it; c is 0-15 or 18 (the effect channel).
    void ApplyChannelName(int c, const std::array<std::uint8_t, 8>& name);
    void lbMatrixChNameInAClick(QObject* Sender);
    // Hover feedback of the matrix page's clickable labels.
    void lbMatrixChNameInAMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void lbMatrixChNameInAMouseLeave(QObject* Sender);

    // ---- Strip handlers (bound by name in the window definition) ----
    void isGainInAChange(QObject* Sender);
    void isGainBackupInAChange(QObject* Sender);
    void pkbMuteInAClick(QObject* Sender);
    void pkbMuteBackupInAClick(QObject* Sender);
    void pkbPhaseInAClick(QObject* Sender);
    void pkbPhaseBackupInAClick(QObject* Sender);
    void pkbLineInAClick(QObject* Sender);
    void pkbLineBackupInAClick(QObject* Sender);
    void udLineInAChangingEx(QObject* Sender, bool& AllowChange, int NewValue, StdEnums::TUpDownDirection Direction);
    void udLineBackupInAChangingEx(QObject* Sender, bool& AllowChange, int NewValue,
                                   StdEnums::TUpDownDirection Direction);
    void pkbPhantomInAClick(QObject* Sender);
    void pkbPhantomBackupInAClick(QObject* Sender);
    void pkbFbtLevel0InAClick(QObject* Sender);

    // ---- Group operations: every channel of c's group, ascending ----
    void SyncLinkedGain(int c, int position);
    void SyncLinkedPolarity(int c, bool inverted);
    void SyncLinkedMute(int c, bool muted);
    void SyncLinkedPreamp(int c, int value);
    void SyncLinkedPhantom(int c, bool on);

    // ---- Delay ----
    int DelayDragging = 0;  // 1 from a press on a marker until the next release on a delay line
    void isDelayInAChange(QObject* Sender);
    void pkbUnit0Click(QObject* Sender);
    void lbDelayLineInAMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void lbDelayLineInAMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void lbDelayLineInAMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void cvdDelayInBKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    void cvdDelayInAExit(QObject* Sender);
    // Places c's delay text beside its marker and draws its line up to the marker.
    virtual void UpdateDelayLine(int c);
    // Shows delay position on every channel of c's group with the edited marker's Left.
    void SyncLinkedDelay(int c, int position, int markerLeft);
    // The dashes of a delay line whose marker stands at markerLeft (panel coordinates): as many as
    // the line's font fits between the line's left edge and the marker.
    static QString DelayLineText(const TControl* line, int markerLeft);
    // prefix + "In" + letter or prefix + "Out" + digit.
    static QString ControlName(const char* prefix, int c);

    // ---- Compressor (outputs) and gate (inputs) ----
    // One compressor value of output c (8-15) or of the effect channel (18) into the model and
    // to the processor: parameter 0 threshold, 1 attack, 2 release, 3 ratio; value = fader
    // position. One command for c; every output of c's group keeps the record.
    void SetCompressorParam(int c, int parameter, int value);
    // Plots output c's curve and heads the plot-side meters with it.
    void SelectCompPlotChannel(int c);
    // Moves that parameter's fader and box on every output of c's group, without sending.
    void SyncLinkedCompressor(int c, int parameter, int value);
    // The gate of input c (0-7): parameter 0 threshold, 1 attack, 2 release.
    void SetGateParam(int c, int parameter, int value);
    void SelectGatePlotChannel(int c);
    void SyncLinkedGate(int c, int parameter, int value);
    void isCompThresholdOut1Change(QObject* Sender);
    void isCompRatioOut1Change(QObject* Sender);
    void isCompAttackOut1Change(QObject* Sender);
    void isCompReleaseOut1Change(QObject* Sender);
    // Mouse presses on the faders, boxes and column labels of the page.
    void isCompThresholdOut1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void isGateThresholdInAChange(QObject* Sender);
    void isGateAttackInAChange(QObject* Sender);
    void isGateReleaseInAChange(QObject* Sender);
    void isGateThresholdInAMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // ---- Routing matrix ----
    // A click on one of output j's (1-8) nine buttons (Tag 0-7 an input, 8 the effect return).
    void MatrixOutClick(QObject* Sender, int j);
    // A click on an effect-bus source button (Tag = input).
    void pkbAMatrixEffClick(QObject* Sender);
    // The routing lines on pbMatrix from the model (its paint).
    void DrawMatrixLines();
    // The lines of the nine sources to the outputs whose masks hold them, on a canvas of the
    // given width; extraHeight is the window's height above its design height.
    static void DrawMatrixLines(TCanvas& canvas, int width, int extraHeight,
                                const std::array<std::uint16_t, 8>& outputMasks);
    // From source row i (0-7 inputs, 8 the effect return) to output j (0-7).
    static QLine MatrixLine(int source, int output, int width, int extraHeight);
    static const std::array<TColor, 9>& MatrixLineColours();

    // ---- Effect channel ----
    void pkbOnOffEffClick(QObject* Sender);
    void pkbAutoMixOnOffEffClick(QObject* Sender);
    void pkbCameraOnOffEffClick(QObject* Sender);
    void isCompThresholdEffChange(QObject* Sender);
    void isGainEffChange(QObject* Sender);
    void pkbMuteEffClick(QObject* Sender);
    void pkbCompSetEffClick(QObject* Sender);
    void pkbEffectSetEffClick(QObject* Sender);
    void pkbAutoMixSetEffClick(QObject* Sender);
    void pkbCameraSetEffClick(QObject* Sender);
    // From the automix and camera dialogs: function 18 automix, else camera tracking; nothing
    // while the update guard is set.
    void SendMixGate(int function, const protocol::MixGateParams& params);
    void SendAutoMixSlope(int slope);
    // From the reverb and echo dialog: the stored on/off state with the new volume (0-100).
    void SendEffectVolume(int volume);
    // The camera dialog's list entry of a stored default camera (1-8 -> 0-7; else -1, none).
    static int DefaultCameraEntry(int stored);

    // The settings dialogs of the effect page. Each hook fills its dialog from the model's
    // values given (with the dialog's Loading flag set while its sliders move, then cleared; the
    // compressor dialog's lamp off) and returns the dialog, which the button then shows modally;
    // nullptr while the dialog does not exist (the button then does nothing). Filling sends
    // nothing.
    //   PreloadCompressor: threshold slider := its minimum + Threshold, attack := Attack,
    //     release := Release, ratio := Ratio.
    //   PreloadEffects: echo and reverb words kept; echo gain, repeat, delay, pre-delay and
    //     reverb gain, reflect, time, pre-delay sliders from the records; volume slider := volume.
    //   PreloadAutomix: record and effect-bus mask kept; threshold slider := Threshold - 180,
    //     attack := Attack, release := Release.
    //   PreloadCamera: as automix, and the default-camera list's selected entry := entry
    //     (DefaultCameraEntry of the stored value; -1 selects none).
    virtual TForm* PreloadCompressor(const protocol::CompressorParams& /*compressor*/) { return nullptr; }
    virtual TForm* PreloadEffects(const protocol::EchoParams& /*echo*/, const protocol::ReverbParams& /*reverb*/,
                                  int /*volume*/) {
        return nullptr;
    }
    virtual TForm* PreloadAutomix(const protocol::MixGateParams& /*automix*/, int /*effectBusMask*/) { return nullptr; }
    virtual TForm* PreloadCamera(const protocol::MixGateParams& /*camera*/, int /*effectBusMask*/,
                                 int /*defaultCameraEntry*/) {
        return nullptr;
    }

    // ---- Level meters ----
    // The level reply: every meter, limiter lamp and effect compressor lamp, and the activity
    // lamps and texts of the automix and camera windows. A short reply changes nothing.
    void HandleLevelReply(std::span<const std::uint8_t> payload) override;
    // The gate level reply: the gate page's input meters.
    void HandleGateLevelReply(std::span<const std::uint8_t> payload) override;
    // Every meter and limiter lamp to 0, the automix lamps and effect compressor lamps off; the
    // camera lamps and both texts keep their state.
    void ResetLevelMeters() override;

    // The automix, camera tracking and effect compressor windows (nothing until they exist).
    virtual void ShowAutomixActivity(int /*input*/, bool /*on*/) {}
    virtual void ShowAutomixGain(const std::string& /*text*/) {}
    virtual void ShowCameraActivity(int /*input*/, bool /*on*/) {}
    virtual void ShowCameraPosition(const std::string& /*text*/) {}
    virtual void SetEffectCompDialogLamp(bool /*on*/) {}

    // The handlers above by their definition names, as event values for the window's table.
    std::vector<std::pair<QString, QVariant>> ChannelHandlers();

private:
    std::unique_ptr<TfmChannelName> fmChannelName_;
    void SetMeter(const QString& name, int position) const;
    void ApplyTypedDelay(QObject* Sender);
    bool OnDelayMarker(QObject* line, int x, int y) const;
    // The strip's preamp controls of input m shown for preamp value v (0 = line).
    void ShowStripPreamp(int m, int value);
    enum class DynamicsRule { Ratio, Level, Time };
    bool DrawCompCurve(int c, int thresholdPosition, int ratioPosition, int ratioMax);
    bool DrawGateCurve(int c, int thresholdPosition);
    void CompFaderChanged(QObject* Sender, int parameter);
    void GateFaderChanged(QObject* Sender, int parameter);
    // Moves that fader and box on every channel of c's group, without sending; the ratio text
    // follows the fader's maximum.
    void SyncLinkedDynamics(int c, const char* faderPrefix, const char* boxPrefix, int parameter, int value);
    // Enter or leaving a compressor or gate value box: the box's rule moves its fader.
    void ApplyDynamicsEntry(QObject* Sender, const char* faderPrefix, DynamicsRule rule);
    void BindDynamicsEntry(std::vector<std::pair<QString, QVariant>>& list);
    void RepaintMatrixLines();
    // Captions an effect switch "On"/"Off" by its state and gives it back; nullptr when Sender
    // is no button.
    TPkBmpButton* EffectSwitch(QObject* Sender);
    void StepPreamp(QObject* Sender, int c, const QString& listName, int newValue,
                    StdEnums::TUpDownDirection direction, const QString& mirrorList);
};

}  // namespace kova::channels
