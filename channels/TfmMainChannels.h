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

#include "eq/TfmMainEq.h"
#include "platform/gui/StdControls.h"

class IComponent;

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

    // Enables the matrix buttons that the routing rule allows, from the model.
    virtual void UpdateMatrixExclusion() {}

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
    void StepPreamp(QObject* Sender, int c, const QString& listName, int newValue,
                    StdEnums::TUpDownDirection direction, const QString& mirrorList);
};

}  // namespace kova::channels
