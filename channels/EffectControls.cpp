// The effect channel's own controls: the effect, automix and camera-tracking switches, the
// effect compressor's threshold, gain and mute, the four settings buttons, and the operations
// through which the effect dialogs reach the model.
#include "channels/DynamicsEntry.h"
#include "channels/TfmMainChannels.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"

namespace kova::channels {

namespace {
constexpr int kEffect = protocol::CHANNEL_EFFECT;
}

// Stored cameras 1..8 map to list entries 0..7, and anything else maps to -1. For example, 3 gives
// 2 and 0 gives -1.
int TfmMainChannels::DefaultCameraEntry(int stored) { return stored >= 1 && stored <= 8 ? stored - 1 : -1; }

// The effect, automix and camera switches share this step, which sets the ON/OFF caption from the
// Down state. A sender that is not a button yields nullptr, so the click handler stops.
TPkBmpButton* TfmMainChannels::EffectSwitch(QObject* Sender) {
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button) return nullptr;
    button->SetCaption(QString::fromStdString(LookupText(button->Down() ? "SID_ON" : "SID_OFF")));
    return button;
}

void TfmMainChannels::pkbOnOffEffClick(QObject* Sender) {
    auto* button = EffectSwitch(Sender);
    if (!button) return;
    // Only the on/off state changes; the current effect volume is sent back unchanged.
    UnitControl->SetEffect(button->Down() ? 1 : 0, UnitControl->GetEffectVolume());
}

void TfmMainChannels::pkbAutoMixOnOffEffClick(QObject* Sender) {
    auto* button = EffectSwitch(Sender);
    if (!button) return;
    // The stored record is read and modified, so all fields other than On keep their values.
    protocol::MixGateParams rec = UnitControl->GetAutomix();
    rec.On = button->Down() ? 1 : 0;
    UnitControl->SetAutomix(rec);
}

void TfmMainChannels::pkbCameraOnOffEffClick(QObject* Sender) {
    auto* button = EffectSwitch(Sender);
    if (!button) return;
    protocol::MixGateParams rec = UnitControl->GetCameraTracking();
    rec.On = button->Down() ? 1 : 0;
    UnitControl->SetCameraTracking(rec);
}

void TfmMainChannels::isCompThresholdEffChange(QObject* Sender) {
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = FindControlAs<TRoundEdit>("cvdCompThresholdEff");
    if (!fader || !box) return;
    box->SetText(QString::fromStdString(EffectThresholdText(fader->Position())));
    // SetCompressorParam moves this same fader under the guard, so the nested call only rewrites
    // the box.
    if (!UiUpdateGuard) SetCompressorParam(kEffect, 0, fader->Position());
}

void TfmMainChannels::isGainEffChange(QObject* Sender) {
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = FindControlAs<TRoundEdit>("cvdGainEff");
    if (!fader || !box) return;
    box->SetText(QString::fromStdString(FormatGainText(fader->Position())));
    // The gain is sent relative to the fader's minimum, so a fader at Min sends 0.
    UnitControl->SetGain(kEffect, std::uint16_t(fader->Position() - fader->Min()));
}

void TfmMainChannels::pkbMuteEffClick(QObject* Sender) {
    if (auto* button = dynamic_cast<TPkBmpButton*>(Sender)) UnitControl->SetMute(kEffect, button->Down() ? 1 : 0);
}

void TfmMainChannels::pkbCompSetEffClick(QObject*) {
    // The dialog is preloaded with the stored effect compressor record. A null dialog means
    // nothing is shown.
    if (TForm* dialog = PreloadCompressor(UnitControl->GetCompressor(kEffect))) RunModal(*dialog);
}

void TfmMainChannels::pkbEffectSetEffClick(QObject*) {
    if (TForm* dialog = PreloadEffects(UnitControl->GetEcho(), UnitControl->GetReverb(), UnitControl->GetEffectVolume()))
        RunModal(*dialog);
}

void TfmMainChannels::pkbAutoMixSetEffClick(QObject*) {
    // Only the low byte of the effect channel's matrix is passed to the dialog.
    if (TForm* dialog = PreloadAutomix(UnitControl->GetAutomix(), UnitControl->GetMatrix(kEffect) & 0xFF))
        RunModal(*dialog);
}

void TfmMainChannels::pkbCameraSetEffClick(QObject*) {
    if (TForm* dialog = PreloadCamera(UnitControl->GetCameraTracking(), UnitControl->GetMatrix(kEffect) & 0xFF,
                                      DefaultCameraEntry(UnitControl->GetDefaultCamera())))
        RunModal(*dialog);
}

// Dialogs send through here. While the guard is set nothing is sent, and any function other than
// automix goes to camera tracking.
void TfmMainChannels::SendMixGate(int function, const protocol::MixGateParams& params) {
    if (UiUpdateGuard) return;
    if (function == protocol::MIX_GATE_AUTOMIX) UnitControl->SetAutomix(params);
    else UnitControl->SetCameraTracking(params);
}

void TfmMainChannels::SendAutoMixSlope(int slope) {
    if (!UiUpdateGuard) UnitControl->SetAutomixSlope(std::uint16_t(slope));
}

// Only the volume changes; the current on/off state is sent with it.
void TfmMainChannels::SendEffectVolume(int volume) {
    UnitControl->SetEffect(UnitControl->GetEffectOn(), std::uint8_t(volume));
}

}  // namespace kova::channels
