#pragma once
// The channel name list: the names of the eight inputs, eight outputs and the effect channel in
// one window. Every showing loads them from the model; OK applies each name that differs from the
// model through the main window (label, hint, model, command); Cancel applies nothing. An entry
// takes no more than 8 bytes of the 8-bit code page, so a double-byte character counts twice.
#include <array>

#include "channels/TfmMainChannels.h"
#include "dialogs/DialogEdit.h"
#include "kits/panels/PkBmpButton.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::dialogs {

class TfmChNameList : public TForm {
    Q_OBJECT
public:
    explicit TfmChNameList(channels::TfmMainChannels& main);

    static constexpr int kBoxes = 17;
    // The channel of box i: inputs 0-7, outputs 8-15, then the effect channel 18.
    static int BoxChannel(int i) { return i < 16 ? i : 18; }

    TImage* imChNameList = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* btnCancel = nullptr;
    std::array<TEdit*, kBoxes> Boxes{};

    void FormShow(QObject* Sender);
    void btnOKClick(QObject* Sender);
    void btnCancelClick(QObject* Sender);

private:
    channels::TfmMainChannels& main_;
    // The texts the boxes showed when the window was shown: a box still showing its text is
    // unchanged even when the stored name does not decode exactly (a byte that is no GBK), so
    // that OK never rewrites a name the user did not touch.
    std::array<QString, kBoxes> loaded_;
};

}  // namespace kova::dialogs
