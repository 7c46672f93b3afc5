#pragma once
// The automix window (fmAutoMix): mix-gate function 18, the attenuation slope (set by the full
// refresh, sent on a change) and the current attenuation read-out of the level display.
#include "dialogs/MixGateWindow.h"

namespace kova::dialogs {

class TfmAutoMix : public TfmMixGate {
    Q_OBJECT
public:
    explicit TfmAutoMix(IDialogOwner& owner);

    TPkComboBox* pkcAutoMixSlop = nullptr;
    TLabel* lbAutoMixGain = nullptr;

    // The level display's attenuation text.
    void ShowGain(const QString& text) { lbAutoMixGain->SetCaption(text); }
    // The full refresh: the stored slope, from code (no change event).
    void SetSlope(int index) { pkcAutoMixSlop->SetItemIndex(index); }

    void FormShow(QObject* Sender);
    void pkcAutoMixSlopChange(QObject* Sender);
    void pkcAutoMixSlopMouseWheel(QObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
};

}  // namespace kova::dialogs
