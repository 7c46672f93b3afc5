/*
 * Shows and edits the two group volume records (inputs and outputs), each with a volume, a mute
 * and a channel selection mask. The window keeps its own copy in Groups. SetGroupState fills it
 * without touching controls, and FormShow copies it into the controls under the Loading flag. The
 * three handlers write one field of the record and send that whole record through the owner. A
 * track bar's or button's Tag of 1 picks group 1, and any other Tag picks group 0, so one handler
 * serves both rows.
 */
#include "dialogs/TfmSubCtrl.h"

#include "dialogs/DialogTexts.h"

namespace kova::dialogs {

namespace {
// Builds the selection button names, for example group 1 and i 2 give "pkbOutSubCtrlSelC".
const char* const kGroupName[2] = {"In", "Out"};
}  // namespace

TfmSubCtrl::TfmSubCtrl(IDialogOwner& owner) : TForm(nullptr), owner_(owner) {
    RegisterDialogControls();
    BindField("isInSubCtrlVol", &isInSubCtrlVol);
    BindField("isOutSubCtrlVol", &isOutSubCtrlVol);
    BindField("cvdInSubCtrlVol", &cvdInSubCtrlVol);
    BindField("cvdOutSubCtrlVol", &cvdOutSubCtrlVol);
    BindField("pkbInSubCtrlMute", &pkbInSubCtrlMute);
    BindField("pkbOutSubCtrlMute", &pkbOutSubCtrlMute);
    RegisterHandler("FormCreate", &TfmSubCtrl::FormCreate);
    RegisterHandler("FormShow", &TfmSubCtrl::FormShow);
    RegisterHandler("isInSubCtrlVolChange", &TfmSubCtrl::isInSubCtrlVolChange);
    RegisterHandler("pkbInSubCtrlMuteClick", &TfmSubCtrl::pkbInSubCtrlMuteClick);
    RegisterHandler("pkbInSubCtrlSelAClick", &TfmSubCtrl::pkbInSubCtrlSelAClick);
    LoadDefinition("fmSubCtrl.kdf");
}

// Both records get the same starting values before any refresh arrives; FormShow shows whatever is
// stored here.
void TfmSubCtrl::FormCreate(QObject*) {
    for (auto& g : Groups) g = protocol::GroupControl{100, 0, 0};
}

void TfmSubCtrl::SetGroupState(int group, std::uint32_t value, std::uint16_t mask) {
    // A group outside 0-1 is ignored, so a bad index never writes past the two-element array.
    if (group < 0 || group > 1) return;
    Groups[static_cast<std::size_t>(group)] = protocol::GroupControl::FromWords(value, mask);
}

TPkBmpButton* TfmSubCtrl::SelectButton(int group, int i) const {
    if (group < 0 || group > 1 || i < 0 || i > 7) return nullptr;
    // Letters A to H stand for i 0 to 7; the name is looked up each time, and a button missing
    // from the definition gives nullptr.
    return FindComponentAs<TPkBmpButton>(QStringLiteral("pkb%1SubCtrlSel%2").arg(kGroupName[group]).arg(QChar('A' + i)));
}

void TfmSubCtrl::FormShow(QObject*) {
    const links::TfmMainLinks& m = owner_.Main();
    auto text = [&](const char* key) { return QString::fromStdString(m.LookupText(key)); };
    SetCaption(text("SID_SUB_CTRL_TITLE"));
    auto caption = [this](const char* name, const QString& t) {
        if (auto* c = FindComponentAs<TControl>(name)) c->SetCaption(t);
    };
    caption("lbInSubCtrl", text("SID_IN"));
    caption("lbOutSubCtrl", text("SID_OUT"));
    caption("lbInSubCtrlSel", text("SID_CH_SELECT"));
    caption("lbOutSubCtrlSel", text("SID_CH_SELECT"));
    caption("lbInSubCtrlVol", text("SID_GAIN"));
    caption("lbOutSubCtrlVol", text("SID_GAIN"));
    pkbInSubCtrlMute->SetCaption(text("SID_MUTE"));
    pkbOutSubCtrlMute->SetCaption(text("SID_MUTE"));

    // While Loading is 1, the position and down-state changes below reach the handlers without
    // being stored or sent back.
    Loading = 1;
    pkbInSubCtrlMute->SetDown(Groups[0].Mute != 0);
    pkbOutSubCtrlMute->SetDown(Groups[1].Mute != 0);
    isInSubCtrlVol->SetPosition(Groups[0].Volume);
    isOutSubCtrlVol->SetPosition(Groups[1].Volume);
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 8; ++i) {
            TPkBmpButton* b = SelectButton(g, i);
            // A missing button ends the load early, and Loading is cleared first so that later
            // user changes still send.
            if (!b) {
                Loading = 0;
                return;
            }
            // Bit i of the mask drives button i; for example a mask of 0x05 shows A and C down.
            b->SetDown((Groups[static_cast<std::size_t>(g)].ChannelMask >> i) & 1);
        }
    Loading = 0;
}

void TfmSubCtrl::Send(int group) {
    const protocol::GroupControl& g = Groups[static_cast<std::size_t>(group)];
    // Sends the whole record, with volume and mute packed into one word, so every send carries the
    // current values of all fields.
    owner_.SendGroupVolume(group, g.VolumeMuteWord(), g.ChannelMask);
}

void TfmSubCtrl::isInSubCtrlVolChange(QObject* Sender) {
    auto* bar = qobject_cast<TSkTrackBar*>(Sender);
    if (!bar) return;
    // The readout follows the bar even while loading, so the shown text always matches the
    // position.
    const int group = bar->Tag() == 1 ? 1 : 0;
    (group == 0 ? cvdInSubCtrlVol : cvdOutSubCtrlVol)->SetText(GroupVolumeText(bar->Position()));
    if (Loading == 1) return;
    Groups[static_cast<std::size_t>(group)].Volume = static_cast<std::uint16_t>(bar->Position());
    Send(group);
}

void TfmSubCtrl::pkbInSubCtrlMuteClick(QObject* Sender) {
    auto* button = qobject_cast<TPkBmpButton*>(Sender);
    if (!button || Loading == 1) return;
    const int group = button->Tag() == 1 ? 1 : 0;
    Groups[static_cast<std::size_t>(group)].Mute = button->Down() ? 1 : 0;
    Send(group);
}

void TfmSubCtrl::pkbInSubCtrlSelAClick(QObject* Sender) {
    auto* button = qobject_cast<TPkBmpButton*>(Sender);
    if (!button) return;
    const int group = button->Tag() == 1 ? 1 : 0;
    // GroupIndex 1 to 16 maps to mask bits 0 to 15; for example GroupIndex 3 sets or clears bit 2
    // (0x0004), and other values are ignored.
    const int bit = button->GroupIndex() - 1;
    if (bit < 0 || bit > 15) return;
    auto& mask = Groups[static_cast<std::size_t>(group)].ChannelMask;
    if (button->Down())
        mask = static_cast<std::uint16_t>(mask | (1u << bit));
    else
        mask = static_cast<std::uint16_t>(mask & ~(1u << bit));
    Send(group);
}

}  // namespace kova::dialogs
