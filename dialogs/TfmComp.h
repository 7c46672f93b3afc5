#pragma once
// The effect compressor window (fmComp): threshold, attack, release and ratio of the effect
// channel's compressor, its transfer curve and its activity lamp. The effect page's settings
// button presets the sliders from the model under Loading and shows the window; every slider
// move afterwards stores and sends through the main window's SetCompressorParam.
#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "dialogs/DialogTexts.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/CommandCodes.h"
#include "protocol/DynamicsValues.h"

namespace kova::dialogs {

class TfmComp : public TForm {
    Q_OBJECT
public:
    explicit TfmComp(IDialogOwner& owner);

    static constexpr int kEffectChannel = protocol::CHANNEL_EFFECT;

    TSkTrackBar* isThreshold = nullptr;
    TSkTrackBar* isAttack = nullptr;
    TSkTrackBar* isRelease = nullptr;
    TSkTrackBar* isRatio = nullptr;
    TRoundEdit* cvdThreshold = nullptr;
    TRoundEdit* cvdAttack = nullptr;
    TRoundEdit* cvdRelease = nullptr;
    TRoundEdit* cvdRatio = nullptr;
    TIkLedRectangle* ilrCompLed = nullptr;

    int Loading = 0;
    void SetLoading(int flag) { Loading = flag; }
    // The curve last handed to the plot.
    protocol::TransferCurve Curve() const { return curve_; }

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void isThresholdChange(QObject* Sender);
    void isAttackChange(QObject* Sender);
    void isReleaseChange(QObject* Sender);
    void isRatioChange(QObject* Sender);

private:
    void DrawCurve(const protocol::TransferCurve& curve);
    IDialogOwner& owner_;
    protocol::TransferCurve curve_{};
};

}  // namespace kova::dialogs
