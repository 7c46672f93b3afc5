// The main window's share of the live-edit windows: their creation, the menu items that open them,
// the effect page settings buttons' preloads from the model, the refresh and level-display hooks
// that reach them, and the operations through which their edits reach the model and the link.
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"

namespace kova::mainwindow {

namespace {

// Converts model text for the windows' displays; fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The windows' view of the main window.
class MainDialogOwner : public dialogs::IDialogOwner {
public:
    // Forwards each IDialogOwner call unchanged to the TfmMain it refers to. It holds only a
    // reference, so it must not outlive that window.
    explicit MainDialogOwner(TfmMain& main) : main_(main) {}
    links::TfmMainLinks& Main() override { return main_; }

    void SetCompressorParam(int ch, int param, int position) override { main_.SetCompressorParam(ch, param, position); }
    void SendMixGate(int function, const protocol::MixGateParams& record) override { main_.SendMixGate(function, record); }
    void SendAutoMixSlope(int index) override { main_.SendAutoMixSlope(index); }
    void SendEffectVolume(int volume) override { main_.SendEffectVolume(volume); }
    void SendGroupVolume(int group, std::uint32_t value, std::uint16_t mask) override {
        main_.SendGroupVolume(group, value, mask);
    }
    void SetDefaultCamera(int index) override { main_.SetDefaultCamera(index); }
    void StoreEcho(std::uint32_t word1, std::uint32_t word2) override { main_.StoreEcho(word1, word2); }
    void StoreReverb(std::uint32_t word1, std::uint32_t word2) override { main_.StoreReverb(word1, word2); }

private:
    TfmMain& main_;
};

}  // namespace

void TfmMain::CreateDialogOwner() {
    // Only the first call creates the owner; later calls keep the existing one.
    if (!dialogOwner_) dialogOwner_ = std::make_unique<MainDialogOwner>(*this);
}

// ---------------------------------------------------------------- menu items and buttons

void TfmMain::TestToneClick() {
    // Each click opens its window modally, and does nothing when that window was never created.
    if (fmTest) RunModal(*fmTest);
}

void TfmMain::CopyClick() {
    if (fmCopy) RunModal(*fmCopy);
}

void TfmMain::SubCtrlClick() {
    if (fmSubCtrl) RunModal(*fmSubCtrl);
}

// Returns null when the compressor window is absent. Otherwise it returns that window for display;
// ownership stays with the unique_ptr.
TForm* TfmMain::PreloadCompressor(const protocol::CompressorParams& c) {
    if (!fmComp) return nullptr;
    fmComp->SetLoading(1);
    // The stored threshold is an offset from the slider's minimum. For example, with a minimum of
    // -180, a stored 180 lands at position 0.
    fmComp->isThreshold->SetPosition(fmComp->isThreshold->Min() + c.Threshold);
    fmComp->isAttack->SetPosition(c.Attack);
    fmComp->isRelease->SetPosition(c.Release);
    fmComp->isRatio->SetPosition(c.Ratio);
    fmComp->SetLoading(0);
    // The lamp is switched off on every preload, after Loading is cleared. SetEffectCompDialogLamp
    // drives it afterwards.
    fmComp->ilrCompLed->SetActive(false);
    return fmComp.get();
}

TForm* TfmMain::PreloadEffects(const protocol::EchoParams& e, const protocol::ReverbParams& r, int volume) {
    if (!fmRvb) return nullptr;
    // The full echo and reverb records are kept on the window before any slider moves.
    fmRvb->Echo = e;
    fmRvb->Reverb = r;
    fmRvb->SetLoading(1);
    fmRvb->isEchoGain->SetPosition(e.Gain);
    fmRvb->isEchoRepeat->SetPosition(e.Repeat);
    fmRvb->isEchoDelay->SetPosition(e.Delay);
    fmRvb->isEchoPreDelay->SetPosition(e.PreDelay);
    fmRvb->isRvbGain->SetPosition(r.Gain);
    fmRvb->isRvbReflect->SetPosition(r.Reflect);
    fmRvb->isRvbTime->SetPosition(r.Time);
    fmRvb->isRvbPreDelay->SetPosition(r.PreDelay);
    fmRvb->isEffectVol->SetPosition(volume);
    fmRvb->SetLoading(0);
    return fmRvb.get();
}

namespace {
// The automix and camera windows alike: record and bus mask kept, sliders moved under Loading
// (left set; the caller clears it once its own controls are filled too).
void PreloadMixGate(dialogs::TfmMixGate& w, const protocol::MixGateParams& m, int busMask) {
    // Loading is left at 1 on return, so each caller must clear it after setting its own controls.
    w.Record = m;
    w.SetEffectBusMask(busMask);
    w.SetLoading(1);
    // The record holds the threshold offset by 180. A stored 180 becomes slider position 0, and a
    // stored 0 becomes -180.
    w.isThreshold->SetPosition(m.Threshold - 180);
    w.isAttack->SetPosition(m.Attack);
    w.isRelease->SetPosition(m.Release);
}
}  // namespace

TForm* TfmMain::PreloadAutomix(const protocol::MixGateParams& automix, int effectBusMask) {
    if (!fmAutoMix) return nullptr;
    PreloadMixGate(*fmAutoMix, automix, effectBusMask);
    // Clears the Loading flag that PreloadMixGate left set.
    fmAutoMix->SetLoading(0);
    return fmAutoMix.get();
}

TForm* TfmMain::PreloadCamera(const protocol::MixGateParams& camera, int effectBusMask, int defaultCameraEntry) {
    if (!fmCamera) return nullptr;
    PreloadMixGate(*fmCamera, camera, effectBusMask);
    // DefaultCameraEntry of the stored value: 1-8 -> entries 0-7, anything else -> none (-1).
    fmCamera->pkcCameraDefault->SetItemIndex(defaultCameraEntry);
    // Loading is cleared only after the camera list index has been set as well.
    fmCamera->SetLoading(0);
    return fmCamera.get();
}

// ---------------------------------------------------------------- operations

void TfmMain::SendGroupVolume(int group, std::uint32_t value, std::uint16_t mask) {
    // While UiUpdateGuard is set, the change is dropped and nothing goes to the unit.
    if (UiUpdateGuard) return;
    UnitControl->SetSubControl(group, value, mask);
}

void TfmMain::SetDefaultCamera(int index) {
    // Converts the list's zero-based entry to the unit's one-based value. Entry 0 becomes 1 and
    // entry 7 becomes 8. The no-selection index -1 becomes 0.
    UnitControl->SetDefaultCamera(static_cast<std::uint8_t>(index + 1));
}

// Both words pass to the unit unchanged; StoreReverb below does the same.
void TfmMain::StoreEcho(std::uint32_t word1, std::uint32_t word2) { UnitControl->SetEcho(word1, word2); }

void TfmMain::StoreReverb(std::uint32_t word1, std::uint32_t word2) { UnitControl->SetReverb(word1, word2); }

// ---------------------------------------------------------------- hooks

void TfmMain::LoadTestSignalWindow(int mode, int frequency) {
    // These hooks do nothing when their window does not exist, so the model's refreshes may reach
    // them before the windows are created.
    if (fmTest) fmTest->LoadState(mode, frequency);
}

void TfmMain::LoadGroupVolumeWindow(int group, std::uint32_t state, std::uint16_t mask) {
    if (fmSubCtrl) fmSubCtrl->SetGroupState(group, state, mask);
}

void TfmMain::LoadAutomixSlope(int slope) {
    if (fmAutoMix) fmAutoMix->SetSlope(slope);
}

void TfmMain::ShowAutomixActivity(int input, bool on) {
    if (fmAutoMix) fmAutoMix->ShowChannelActivity(input, on);
}

void TfmMain::ShowAutomixGain(const std::string& text) {
    // Status texts arrive as std::string and are converted with Q before display.
    if (fmAutoMix) fmAutoMix->ShowGain(Q(text));
}

void TfmMain::ShowCameraActivity(int input, bool on) {
    if (fmCamera) fmCamera->ShowChannelActivity(input, on);
}

void TfmMain::ShowCameraPosition(const std::string& text) {
    if (fmCamera) fmCamera->ShowPosition(Q(text));
}

void TfmMain::SetEffectCompDialogLamp(bool on) {
    // Checks both the window and its lamp before switching the lamp.
    if (fmComp && fmComp->ilrCompLed) fmComp->ilrCompLed->SetActive(on);
}

}  // namespace kova::mainwindow
