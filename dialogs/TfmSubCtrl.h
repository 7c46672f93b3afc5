#pragma once
// The group volume window (fmSubCtrl): the processor's two group volume controls, over a
// selection of inputs (group 0) and of outputs (group 1), each with a volume 0-100 and a mute.
// The window keeps its own copy of both records (the full refresh replaces it, the window shows
// it when opened); every change is stored and sent at once through the main window.
#include <array>

#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"

namespace kova::dialogs {

class TfmSubCtrl : public TForm {
    Q_OBJECT
public:
    explicit TfmSubCtrl(IDialogOwner& owner);

    TSkTrackBar* isInSubCtrlVol = nullptr;
    TSkTrackBar* isOutSubCtrlVol = nullptr;
    TRoundEdit* cvdInSubCtrlVol = nullptr;
    TRoundEdit* cvdOutSubCtrlVol = nullptr;
    TPkBmpButton* pkbInSubCtrlMute = nullptr;
    TPkBmpButton* pkbOutSubCtrlMute = nullptr;

    // The window's copy of both records (index = group).
    std::array<protocol::GroupControl, 2> Groups{};
    int Loading = 0;

    // Stores a record (value = Volume | Mute << 16) without touching any control.
    void SetGroupState(int group, std::uint32_t value, std::uint16_t mask);
    // The selection button of a group (0/1) and input or output i (0-7), or nullptr.
    TPkBmpButton* SelectButton(int group, int i) const;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void isInSubCtrlVolChange(QObject* Sender);
    void pkbInSubCtrlMuteClick(QObject* Sender);
    void pkbInSubCtrlSelAClick(QObject* Sender);

private:
    void Send(int group);
    IDialogOwner& owner_;
};

}  // namespace kova::dialogs
