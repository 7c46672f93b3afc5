#pragma once
// The channel copy window (fmCopy): all settings of one input onto another input, or of one
// output onto another output, through the main window's CopyChannel. The four lists accept only
// their entries, so a copy always names two channels of one kind. The window stays open after a
// copy and keeps its selections between showings.
#include "dialogs/DialogControls.h"
#include "dialogs/DialogOwner.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkPanels.h"

namespace kova::dialogs {

class TfmCopy : public TForm {
    Q_OBJECT
public:
    explicit TfmCopy(IDialogOwner& owner);

    TPkComboBox* cbInSource = nullptr;
    TPkComboBox* cbInDestination = nullptr;
    TPkComboBox* cbOutSource = nullptr;
    TPkComboBox* cbOutDestination = nullptr;
    TPkBmpButton* bnInChCopy = nullptr;
    TPkBmpButton* bnOutChCopy = nullptr;
    TPkBmpButton* bnExit = nullptr;

    void bnInChCopyClick(QObject* Sender);
    void bnExitClick(QObject* Sender);
    void FormShow(QObject* Sender);

private:
    IDialogOwner& owner_;
};

}  // namespace kova::dialogs
