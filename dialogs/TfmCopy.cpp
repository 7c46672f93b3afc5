/*
 * Copies all settings of one channel onto another channel of the same kind. The single handler
 * bnInChCopyClick serves a button whose Tag picks the lists. Tag 1 reads the output lists and
 * offsets both indices by 8; any other tag reads the input lists. The copy goes through the main
 * window's CopyChannel, and FormShow sets the captions.
 */
#include "dialogs/TfmCopy.h"

namespace kova::dialogs {

TfmCopy::TfmCopy(IDialogOwner& owner) : TForm(nullptr), owner_(owner) {
    RegisterDialogControls();
    BindField("cbInSource", &cbInSource);
    BindField("cbInDestination", &cbInDestination);
    BindField("cbOutSource", &cbOutSource);
    BindField("cbOutDestination", &cbOutDestination);
    BindField("bnInChCopy", &bnInChCopy);
    BindField("bnOutChCopy", &bnOutChCopy);
    BindField("bnExit", &bnExit);
    RegisterHandler("bnInChCopyClick", &TfmCopy::bnInChCopyClick);
    RegisterHandler("bnExitClick", &TfmCopy::bnExitClick);
    RegisterHandler("FormShow", &TfmCopy::FormShow);
    LoadDefinition("fmCopy.kdf");
}

void TfmCopy::bnInChCopyClick(QObject* Sender) {
    auto* button = qobject_cast<TControl*>(Sender);
    if (!button) return;
    const bool outputs = button->Tag() == 1;
    const int source = (outputs ? cbOutSource : cbInSource)->ItemIndex();
    const int destination = (outputs ? cbOutDestination : cbInDestination)->ItemIndex();
    // The lists are drop-down lists that always hold a selection; a missing one copies nothing.
    if (source < 0 || destination < 0) return;
    // Output entries count from 8, so source entry 2 and destination entry 5 on the output lists
    // copy channel 10 onto channel 13.
    const int base = outputs ? 8 : 0;
    owner_.Main().CopyChannel(source + base, destination + base, true);
}

void TfmCopy::bnExitClick(QObject*) { Close(); }

void TfmCopy::FormShow(QObject*) {
    const links::TfmMainLinks& m = owner_.Main();
    SetCaption(QString::fromStdString(m.LookupText("SID_COPY_TITLE")));
    const QString copy = QString::fromStdString(m.LookupText("SID_COPY"));
    bnInChCopy->SetCaption(copy);
    bnOutChCopy->SetCaption(copy);
    bnExit->SetCaption(QString::fromStdString(m.LookupText("SID_EXIT")));
}

}  // namespace kova::dialogs
