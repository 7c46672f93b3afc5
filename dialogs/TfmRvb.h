#pragma once
// The reverb and echo window (fmRvb): the four echo values, the four reverb values and the total
// effect volume of the effect channel. Each move stores the new values in the model and sends
// them at once: echo and reverb as one command with all four of their values (merged while the
// link is busy), the volume with the stored effect on/off state.
#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"

namespace kova::dialogs {

class TfmRvb : public TForm {
    Q_OBJECT
public:
    explicit TfmRvb(IDialogOwner& owner);

    TSkTrackBar* isEchoGain = nullptr;
    TSkTrackBar* isEchoRepeat = nullptr;
    TSkTrackBar* isEchoDelay = nullptr;
    TSkTrackBar* isEchoPreDelay = nullptr;
    TSkTrackBar* isRvbGain = nullptr;
    TSkTrackBar* isRvbReflect = nullptr;
    TSkTrackBar* isRvbTime = nullptr;
    TSkTrackBar* isRvbPreDelay = nullptr;
    TSkTrackBar* isEffectVol = nullptr;
    TRoundEdit* cvdEffectVol = nullptr;

    int Loading = 0;
    protocol::EchoParams Echo{};
    protocol::ReverbParams Reverb{};
    void SetLoading(int flag) { Loading = flag; }

    void FormShow(QObject* Sender);
    void isEchoGainChange(QObject* Sender);
    void isRvbGainChange(QObject* Sender);
    void isEffectVolChange(QObject* Sender);

private:
    IDialogOwner& owner_;
};

}  // namespace kova::dialogs
