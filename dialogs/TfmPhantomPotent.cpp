/*
 * Services the preamplifier and phantom power of eight inputs by sending straight to the
 * processor. Each fader and button identifies its input by Tag 0-7. The fader handler shows the
 * gain text in the matching cvdGainIn box and sends the step; the button handler sends its down
 * state.
 */
#include "dialogs/TfmPhantomPotent.h"

#include <algorithm>

#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/CommandCodes.h"
#include "protocol/Commands.h"

namespace kova::dialogs {

// For example, step 13 gives (13 - 12) * 2 + 12 = 14 dB, step 24 gives 36, step 25 gives 39 and
// step 32 gives 60. Steps outside 0-32 are clamped.
int PotentStepDb(int s) {
    s = std::clamp(s, 0, 32);
    if (s <= 12) return s;
    if (s <= 24) return (s - 12) * 2 + 12;
    return (s - 24) * 3 + 36;
}

QString PotentText(int position) {
    // Fader positions run downward, so -5 gives step 5 and "- 5.0dB". A position of 0 or any
    // positive position gives "+ 0.0dB".
    const int v = PotentStepDb(-position);
    return QString::asprintf(v == 0 ? "+%2d.0dB" : "-%2d.0dB", v);
}

TfmPhantomPotent::TfmPhantomPotent(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    RegisterHandler("isGainInAChange", &TfmPhantomPotent::isGainInAChange);
    RegisterHandler("pkbGainPhantomInAClick", &TfmPhantomPotent::pkbGainPhantomInAClick);
    LoadDefinition("fmPhantomPotent.kdf");
}

void TfmPhantomPotent::isGainInAChange(QObject* Sender) {
    auto* fader = dynamic_cast<TSkTrackBar*>(Sender);
    if (!fader || fader->Tag() < 0 || fader->Tag() > 7) return;
    const int c = int(fader->Tag());
    // The fader position is negated into the step that is sent, so position -7 sends 7.
    const int step = std::clamp(-fader->Position(), 0, 32);
    // Tag 2, for example, finds cvdGainInC.
    if (auto* box = FindComponentAs<TRoundEdit>(QStringLiteral("cvdGainIn%1").arg(QChar('A' + c))))
        box->SetText(PotentText(fader->Position()));
    main_.SendCommand(protocol::CM_MCS_CMD(main_.GetDeviceId(), protocol::CMD_PREAMP, c, step), false, true);
}

void TfmPhantomPotent::pkbGainPhantomInAClick(QObject* Sender) {
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button || button->Tag() < 0 || button->Tag() > 7) return;
    main_.SendCommand(
        protocol::CM_MCS_CMD(main_.GetDeviceId(), protocol::CMD_PHANTOM, int(button->Tag()), button->Down() ? 1 : 0),
        false, true);
}

}  // namespace kova::dialogs
