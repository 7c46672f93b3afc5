/*
 * Holds the mix-gate window logic shared by the automix and camera-tracking windows. Slider
 * handlers always update their value text. When Loading is clear, they also write the slider value
 * into Record and send the whole record through the owner with the window's function number. Input
 * buttons set or clear one bit of Record.ChannelMask each, and that mask together with
 * EffectBusMask decides the buttons' down and enabled states when the window is shown. The
 * activity lamps read the model's current effect-bus matrix each time rather than the stored mask.
 */
#include "dialogs/MixGateWindow.h"

#include "dialogs/DialogTexts.h"
#include "protocol/CommandCodes.h"

namespace kova::dialogs {

TfmMixGate::TfmMixGate(IDialogOwner& owner, int function) : TForm(nullptr), owner_(owner), function_(function) {
    // Registers the control classes, including the instrument kit, that the derived windows'
    // definitions use.
    RegisterDialogControls();
}

// Binds the fields and handlers that both derived windows share.
void TfmMixGate::BindCommon() {
    BindField("isThreshold", &isThreshold);
    BindField("isAttack", &isAttack);
    BindField("isRelease", &isRelease);
    BindField("cvdThreshold", &cvdThreshold);
    BindField("cvdAttack", &cvdAttack);
    BindField("cvdRelease", &cvdRelease);
    RegisterHandler("isThresholdChange", &TfmMixGate::isThresholdChange);
    RegisterHandler("isAttackChange", &TfmMixGate::isAttackChange);
    RegisterHandler("isReleaseChange", &TfmMixGate::isReleaseChange);
    RegisterHandler("pkbAMatrixClick", &TfmMixGate::pkbAMatrixClick);
}

QString TfmMixGate::Text(const char* key) const { return QString::fromStdString(owner_.Main().LookupText(key)); }

void TfmMixGate::SetLabel(const char* name, const QString& text) {
    if (auto* c = FindComponentAs<TControl>(name)) c->SetCaption(text);
}

TPkBmpButton* TfmMixGate::InputButton(int input) const {
    if (input < 0 || input > 7) return nullptr;
    // Input 0 maps to "pkbAMatrix" and input 7 to "pkbHMatrix"; inputs outside 0..7 give nullptr.
    return FindComponentAs<TPkBmpButton>(QStringLiteral("pkb%1Matrix").arg(QChar('A' + input)));
}

TIkLedRound* TfmMixGate::InputLamp(int input) const {
    if (input < 0 || input > 7) return nullptr;
    return FindComponentAs<TIkLedRound>(QStringLiteral("iledIn%1").arg(QChar('A' + input)));
}

void TfmMixGate::ShowChannelActivity(int input, bool active) {
    TIkLedRound* lamp = InputLamp(input);
    if (!lamp) return;
    // For example, with a bus of binary 00000101, an active input 2 lights its lamp, while input 1
    // stays dark whatever its activity.
    const int bus = owner_.Main().UnitControl->GetMatrix(protocol::CHANNEL_EFFECT);
    lamp->SetActive(active && ((bus >> input) & 1));
}

void TfmMixGate::ShowCommon(const char* titleKey) {
    SetCaption(Text(titleKey));
    SetLabel("lbThreshold", Text("SID_COMP_THRESHOLD"));
    SetLabel("lbAttack", Text("SID_COMP_ATTACK"));
    SetLabel("lbRelease", Text("SID_COMP_RELEASE"));
    SetLabel("lbMatrix", Text("SID_CH_SELECT"));
    for (int i = 0; i < 8; ++i) {
        TPkBmpButton* b = InputButton(i);
        // Stops at the first missing button, so the buttons after it are left untouched.
        if (!b) break;
        b->SetDown((Record.ChannelMask >> i) & 1);
        b->SetEnabled((EffectBusMask >> i) & 1);
    }
}

void TfmMixGate::Send() { owner_.SendMixGate(function_, Record); }

void TfmMixGate::isThresholdChange(QObject*) {
    if (!cvdThreshold || !isThreshold) return;
    cvdThreshold->SetText(HalfDbText(isThreshold->Position()));
    // While Loading is set, presetting the sliders only refreshes the texts; nothing is stored or
    // sent.
    if (Loading) return;
    // The value is stored as position + 180, so position 0 is sent as 180.
    Record.Threshold = static_cast<std::uint16_t>(isThreshold->Position() + 180);
    Send();
}

void TfmMixGate::isAttackChange(QObject*) {
    if (!cvdAttack || !isAttack) return;
    cvdAttack->SetText(MillisecondsText(isAttack->Position()));
    if (Loading) return;
    Record.Attack = static_cast<std::uint16_t>(isAttack->Position());
    Send();
}

void TfmMixGate::isReleaseChange(QObject*) {
    if (!cvdRelease || !isRelease) return;
    cvdRelease->SetText(MillisecondsText(isRelease->Position()));
    if (Loading) return;
    Record.Release = static_cast<std::uint16_t>(isRelease->Position());
    Send();
}

void TfmMixGate::pkbAMatrixClick(QObject* Sender) {
    auto* button = qobject_cast<TPkBmpButton*>(Sender);
    if (!button) return;
    // The button's Tag is its input index; tags outside 0..7 are ignored.
    const int k = button->Tag();
    if (k < 0 || k > 7) return;
    // For example, pressing down the button with k = 3 turns mask 0x0001 into 0x0009, and
    // releasing it turns 0x0009 back into 0x0001.
    if (button->Down())
        Record.ChannelMask = static_cast<std::uint16_t>(Record.ChannelMask | (1u << k));
    else
        Record.ChannelMask = static_cast<std::uint16_t>(Record.ChannelMask & ~(1u << k));
    // Unlike the slider handlers, this handler sends without checking Loading.
    Send();
}

}  // namespace kova::dialogs
