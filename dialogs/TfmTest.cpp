/*
 * Shows the processor's input source and sends each choice at once as a work-mode command carrying
 * the mode and the sine frequency index. The window stores no state of its own: LoadState checks
 * the controls during the main window's full refresh, and the handlers check IsUpdating so that a
 * refresh sends nothing back. The mode comes from the clicked button's Tag, so one click handler
 * serves the option buttons.
 */
#include "dialogs/TfmTest.h"

#include "protocol/Commands.h"

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TfmTest::TfmTest(IDialogOwner& owner) : TForm(nullptr), owner_(owner) {
    RegisterDialogControls();
    BindField("rbAnalogIn", &rbAnalogIn);
    BindField("rbPinkNoise", &rbPinkNoise);
    BindField("rbWhiteNoise", &rbWhiteNoise);
    BindField("rbSineWave", &rbSineWave);
    BindField("cbSineFreq", &cbSineFreq);
    BindField("bnExit", &bnExit);
    RegisterHandler("rbAnalogInClick", &TfmTest::rbAnalogInClick);
    RegisterHandler("cbSineFreqSelect", &TfmTest::cbSineFreqSelect);
    RegisterHandler("bnExitClick", &TfmTest::bnExitClick);
    RegisterHandler("FormShow", &TfmTest::FormShow);
    LoadDefinition("fmTest.kdf");
}

// Mode numbers 0 to 3 are the same values the click handler reads from the buttons' Tag and sends
// as the mode.
TRadioButton* TfmTest::ModeButton(int mode) const {
    switch (mode) {
        case 0: return rbAnalogIn;
        case 1: return rbPinkNoise;
        case 2: return rbWhiteNoise;
        case 3: return rbSineWave;
        default: return nullptr;
    }
}

void TfmTest::LoadState(int mode, int frequency) {
    TRadioButton* b = ModeButton(mode);
    // An unknown mode leaves every button as it was.
    if (!b) return;
    b->SetChecked(true);
    // The frequency list is set only for the sine, so other modes keep the list's last choice.
    if (mode == 3) cbSineFreq->SetItemIndex(frequency);
}

void TfmTest::SendMode(int mode, int frequency) {
    links::TfmMainLinks& m = owner_.Main();
    m.SendCommand(protocol::CM_MCS_WORK_MODE(m.GetDeviceId(), mode, frequency), true);
}

void TfmTest::rbAnalogInClick(QObject* Sender) {
    // During a full refresh, LoadState's SetChecked reaches this handler; the guard stops it from
    // sending the value just read.
    if (owner_.Main().IsUpdating()) return;
    auto* button = qobject_cast<TRadioButton*>(Sender);
    if (!button) return;
    // The list's frequency goes with every mode, not only with the sine.
    SendMode(button->Tag(), cbSineFreq->ItemIndex());
}

void TfmTest::cbSineFreqSelect(QObject*) {
    // A refresh may set the list's index; the guard keeps that from checking the sine and sending.
    if (owner_.Main().IsUpdating()) return;
    // Checking the sine (when another mode was active) sends as a click on it would.
    rbSineWave->SetChecked(true);
    SendMode(3, cbSineFreq->ItemIndex());
}

void TfmTest::bnExitClick(QObject*) { Close(); }

void TfmTest::FormShow(QObject*) {
    const links::TfmMainLinks& m = owner_.Main();
    SetCaption(Q(m.LookupText("SID_TEST_TITLE")));
    bnExit->SetCaption(Q(m.LookupText("SID_EXIT")));
    rbAnalogIn->SetCaption(Q(m.LookupText("SID_ANALOG_IN")));
    rbPinkNoise->SetCaption(Q(m.LookupText("SID_PINK_IN")));
    rbWhiteNoise->SetCaption(Q(m.LookupText("SID_WHITE_IN")));
    rbSineWave->SetCaption(Q(m.LookupText("SID_SINE_IN")));
}

}  // namespace kova::dialogs
