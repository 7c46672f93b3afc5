#pragma once
// The camera-tracking window (fmCamera): mix-gate function 19, the current camera position
// written by the level display, and the default camera (DefaultCamera = list index + 1, In1-In8;
// the list's box lies below the visible client area).
#include "dialogs/MixGateWindow.h"

namespace kova::dialogs {

class TfmCamera : public TfmMixGate {
    Q_OBJECT
public:
    explicit TfmCamera(IDialogOwner& owner);

    TPkComboBox* pkcCameraDefault = nullptr;
    TLabel* lbCameraPos = nullptr;

    void ShowPosition(const QString& text) { lbCameraPos->SetCaption(text); }

    void FormShow(QObject* Sender);
    void pkcCameraDefaultChange(QObject* Sender);
};

}  // namespace kova::dialogs
