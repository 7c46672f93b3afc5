/*
 * Ties the automix window's slope list and attenuation label to its definition. A slope change is
 * sent to the owner as the list index, except while Loading is set.
 */
#include "dialogs/TfmAutoMix.h"

namespace kova::dialogs {

TfmAutoMix::TfmAutoMix(IDialogOwner& owner) : TfmMixGate(owner, protocol::MIX_GATE_AUTOMIX) {
    BindCommon();
    BindField("pkcAutoMixSlop", &pkcAutoMixSlop);
    BindField("lbAutoMixGain", &lbAutoMixGain);
    RegisterHandler("FormShow", &TfmAutoMix::FormShow);
    RegisterHandler("pkcAutoMixSlopChange", &TfmAutoMix::pkcAutoMixSlopChange);
    RegisterHandler("pkcAutoMixSlopMouseWheel", &TfmAutoMix::pkcAutoMixSlopMouseWheel);
    LoadDefinition("fmAutoMix.kdf");
}

void TfmAutoMix::FormShow(QObject*) {
    SetLabel("lbAutoMix", Text("SID_AUTOMIX"));
    SetLabel("lbAutoMixSlop", Text("SID_AUTOMIX_SLOP"));
    ShowCommon("SID_AUTOMIX_TITLE");
}

void TfmAutoMix::pkcAutoMixSlopChange(QObject*) {
    if (Loading) return;
    owner_.SendAutoMixSlope(pkcAutoMixSlop->ItemIndex());
}

// Marking the event as handled keeps the wheel over the list from changing the slope, and so from
// sending anything.
void TfmAutoMix::pkcAutoMixSlopMouseWheel(QObject*, TShiftState, int, TPoint, bool& Handled) {
    // The wheel does not step through the slopes.
    Handled = true;
}

}  // namespace kova::dialogs
