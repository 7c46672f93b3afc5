/*
 * Ties the camera window's default-camera list and position label to its definition, and passes a
 * newly picked list index to the owner.
 */
#include "dialogs/TfmCamera.h"

namespace kova::dialogs {

TfmCamera::TfmCamera(IDialogOwner& owner) : TfmMixGate(owner, protocol::MIX_GATE_CAMERA) {
    BindCommon();
    BindField("pkcCameraDefault", &pkcCameraDefault);
    BindField("lbCameraPos", &lbCameraPos);
    RegisterHandler("FormShow", &TfmCamera::FormShow);
    RegisterHandler("pkcCameraDefaultChange", &TfmCamera::pkcCameraDefaultChange);
    LoadDefinition("fmCamera.kdf");
}

void TfmCamera::FormShow(QObject*) {
    SetLabel("lbNameCameraPos", Text("SID_CAMERA_POS"));
    SetLabel("lbNameCameraDefault", Text("SID_CAMERA_DEFAULT"));
    ShowCommon("SID_CAMERA_TITLE");
}

void TfmCamera::pkcCameraDefaultChange(QObject*) {
    const int index = pkcCameraDefault->ItemIndex();
    // An index of -1 (nothing selected) sends nothing. The index goes to the owner as it stands,
    // with no +1 added here.
    if (index >= 0) owner_.SetDefaultCamera(index);
}

}  // namespace kova::dialogs
