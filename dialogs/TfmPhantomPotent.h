#pragma once
// The phantom power and preamplifier service window: per input a fader for the potentiometer
// step (0 to 32, shown in dB) and a +48 V button. Every change goes straight to the processor;
// the parameter model is neither read nor changed, and the window keeps its own states.
#include <QString>

#include "links/TfmMainLinks.h"
#include "platform/gui/Controls.h"

namespace kova::dialogs {

// The gain in dB of potentiometer step s (0-32): 1 dB steps up to 12, then 2 dB steps to 36,
// then 3 dB steps to 60.
int PotentStepDb(int step);
// The value box text of a fader position (0 to -32): "+ 0.0dB", "- 5.0dB", "-60.0dB".
QString PotentText(int position);

class TfmPhantomPotent : public TForm {
    Q_OBJECT
public:
    explicit TfmPhantomPotent(links::TfmMainLinks& main);

    void isGainInAChange(QObject* Sender);
    void pkbGainPhantomInAClick(QObject* Sender);

private:
    links::TfmMainLinks& main_;
};

}  // namespace kova::dialogs
