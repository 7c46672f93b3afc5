#pragma once
// The common part of the automix (fmAutoMix) and camera-tracking (fmCamera) windows: threshold,
// attack and release of the mix gate, the inputs that take part (enabled only for inputs on the
// effect bus) and one activity lamp per input. The effect page's settings button hands over the
// stored record and the effect-bus mask and presets the sliders under Loading; every edit then
// sends the whole record (with the On value stored at the opening) through SendMixGate.
#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/StdControls.h"

namespace kova::dialogs {

class TfmMixGate : public TForm {
    Q_OBJECT
public:
    TSkTrackBar* isThreshold = nullptr;
    TSkTrackBar* isAttack = nullptr;
    TSkTrackBar* isRelease = nullptr;
    TRoundEdit* cvdThreshold = nullptr;
    TRoundEdit* cvdAttack = nullptr;
    TRoundEdit* cvdRelease = nullptr;

    int Loading = 0;
    int EffectBusMask = 0;
    protocol::MixGateParams Record{};

    void SetEffectBusMask(int mask) { EffectBusMask = mask; }
    void SetLoading(int flag) { Loading = flag; }

    // The lamp of input i := active, for an input on the effect bus only (the model's current
    // mask: an input taken off the bus since the opening stays dark). A missing lamp is skipped.
    void ShowChannelActivity(int input, bool active);
    TPkBmpButton* InputButton(int input) const;
    TIkLedRound* InputLamp(int input) const;

    void isThresholdChange(QObject* Sender);
    void isAttackChange(QObject* Sender);
    void isReleaseChange(QObject* Sender);
    void pkbAMatrixClick(QObject* Sender);

protected:
    TfmMixGate(IDialogOwner& owner, int function);
    void BindCommon();
    // The common captions and the input buttons of the show handler.
    void ShowCommon(const char* titleKey);
    QString Text(const char* key) const;
    void SetLabel(const char* name, const QString& text);
    void Send();
    IDialogOwner& owner_;
    const int function_;
};

}  // namespace kova::dialogs
