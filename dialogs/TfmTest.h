#pragma once
// The test-signal window (fmTest): the processor's input source, analog or a built-in test
// signal (pink noise, white noise, a sine at one of 31 third-octave frequencies). Every choice is
// sent at once (command 57, [mode][frequency index]); the model changes only when the
// processor's state is read, and the full refresh then loads the window.
#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"

namespace kova::dialogs {

class TfmTest : public TForm {
    Q_OBJECT
public:
    explicit TfmTest(IDialogOwner& owner);

    TRadioButton* rbAnalogIn = nullptr;
    TRadioButton* rbPinkNoise = nullptr;
    TRadioButton* rbWhiteNoise = nullptr;
    TRadioButton* rbSineWave = nullptr;
    TPkComboBox* cbSineFreq = nullptr;
    TPkBmpButton* bnExit = nullptr;

    // The option button of a mode (0-3), or nullptr.
    TRadioButton* ModeButton(int mode) const;
    // The full refresh: checks the mode's button and, for the sine, selects the frequency. Runs
    // under the main window's update guard, so the handlers send nothing.
    void LoadState(int mode, int frequency);

    void rbAnalogInClick(QObject* Sender);
    void cbSineFreqSelect(QObject* Sender);
    void bnExitClick(QObject* Sender);
    void FormShow(QObject* Sender);

private:
    void SendMode(int mode, int frequency);
    IDialogOwner& owner_;
};

}  // namespace kova::dialogs
