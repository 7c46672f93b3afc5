// The handlers that the main window's definition binds and whose work comes with later parts of
// the window (channel editing, EQ editing, page navigation, the dialogs). Each is registered as a
// handler that does nothing, so that the definition loads; a handler leaves this list when its
// real implementation is registered by TfmMain.
#include "mainwindow/HandlerStubs.h"

#include "kits/panels/PkComboBox.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::mainwindow {

namespace {
// Qt meta-type ids of the event types, computed once when this file's statics are initialised; the
// list below pairs each handler name with one of them.
const int Notify = QMetaType::fromType<TNotifyEvent>().id();
// Used for both MouseDown and MouseUp handlers, which share TMouseEvent.
const int Mouse = QMetaType::fromType<TMouseEvent>().id();
// MouseMove handlers take their own event type, separate from the other mouse events.
const int MouseMove = QMetaType::fromType<TMouseMoveEvent>().id();
const int Key = QMetaType::fromType<TKeyEvent>().id();
// Taken by the MouseWheel handlers of the band table's type selector and the slope selector.
const int Wheel = QMetaType::fromType<TMouseWheelEvent>().id();
const int UpDown = QMetaType::fromType<TUDChangingEventEx>().id();
}  // namespace

// Has the same (name, event type id) shape as the bound list of BuildMainForm, so the two can be
// matched entry by entry. The list is a function-local static, built on the first call and kept
// for the rest of the program, and it holds no name twice. Names are sorted, and each family
// appears once under its first control's name (InA, Out1, Eff).
const std::vector<std::pair<QString, int>>& PendingHandlers() {
    static const std::vector<std::pair<QString, int>> list{
    {"cvdCompAttackOut1Exit", Notify},
    {"cvdCompAttackOut1KeyDown", Key},
    {"cvdCompRatioOut1Exit", Notify},
    {"cvdCompRatioOut1KeyDown", Key},
    {"cvdCompReleaseOut1Exit", Notify},
    {"cvdCompReleaseOut1KeyDown", Key},
    {"cvdCompThresholdOut1Exit", Notify},
    {"cvdCompThresholdOut1KeyDown", Key},
    {"cvdCompThresholdOut1MouseDown", Mouse},
    {"cvdEqFreqInAExit", Notify},
    {"cvdEqFreqInAKeyDown", Key},
    {"cvdGateAttackInAExit", Notify},
    {"cvdGateAttackInAKeyDown", Key},
    {"cvdGateReleaseInAExit", Notify},
    {"cvdGateReleaseInAKeyDown", Key},
    {"cvdGateThresholdInAExit", Notify},
    {"cvdGateThresholdInAKeyDown", Key},
    {"cvdGateThresholdInAMouseDown", Mouse},
    {"fftDrawInAMouseDown", Mouse},
    {"fftDrawInAMouseMove", MouseMove},
    {"fftDrawInAMouseUp", Mouse},
    {"isCompAttackOut1Change", Notify},
    {"isCompRatioOut1Change", Notify},
    {"isCompReleaseOut1Change", Notify},
    {"isCompThresholdEffChange", Notify},
    {"isCompThresholdOut1Change", Notify},
    {"isCompThresholdOut1MouseDown", Mouse},
    {"isEqBwInAChange", Notify},
    {"isEqFreqInAChange", Notify},
    {"isEqGainInAChange", Notify},
    {"isGainEffChange", Notify},
    {"isGateAttackInAChange", Notify},
    {"isGateReleaseInAChange", Notify},
    {"isGateThresholdInAChange", Notify},
    {"isGateThresholdInAMouseDown", Mouse},
    {"isHighCutFreqInAChange", Notify},
    {"isLowCutFreqInAChange", Notify},
    {"lbCompOut1MouseDown", Mouse},
    {"lbGateInAMouseDown", Mouse},
    {"lbbEqBypassEffClick", Notify},
    {"lbbEqBypassInAClick", Notify},
    {"lbbEqResetInAClick", Notify},
    {"lbbEqShowAllInAClick", Notify},
    {"lbbShow1GainClick", Notify},
    {"lbbShow1Out2Click", Notify},
    {"lbbShow1Out3Click", Notify},
    {"lbbShow1Out4Click", Notify},
    {"lbbShow1Out5Click", Notify},
    {"lbbShow1Out6Click", Notify},
    {"lbbShow1Out7Click", Notify},
    {"lbbShow1Out8Click", Notify},
    {"lbbShow2Out1Click", Notify},
    {"lbbShowAGainClick", Notify},
    {"lbbShowAInBClick", Notify},
    {"lbbShowAInCClick", Notify},
    {"lbbShowAInDClick", Notify},
    {"lbbShowAInEClick", Notify},
    {"lbbShowAInFClick", Notify},
    {"lbbShowAInGClick", Notify},
    {"lbbShowAInHClick", Notify},
    {"lbbShowBInAClick", Notify},
    {"peqPeqInAChange", Notify},
    {"peqPeqInAEditMouseDown", Mouse},
    {"peqPeqInAPeqTypeMouseWheel", Wheel},
    {"pkbAMatrixEffClick", Notify},
    {"pkbAMatrixOut1Click", Notify},
    {"pkbAMatrixOut2Click", Notify},
    {"pkbAMatrixOut3Click", Notify},
    {"pkbAMatrixOut4Click", Notify},
    {"pkbAMatrixOut5Click", Notify},
    {"pkbAMatrixOut6Click", Notify},
    {"pkbAMatrixOut7Click", Notify},
    {"pkbAMatrixOut8Click", Notify},
    {"pkbAutoMixOnOffEffClick", Notify},
    {"pkbCameraOnOffEffClick", Notify},
    {"pkbEq1InAClick", Notify},
    {"pkbHighCutBypassInAClick", Notify},
    {"pkbLowCutBypassInAClick", Notify},
    {"pkbMuteEffClick", Notify},
    {"pkbOnOffEffClick", Notify},
    {"pkcHighCutSlopInAChange", Notify},
    {"pkcHighCutSlopInAMouseWheel", Wheel},
    {"pkcLowCutSlopInAChange", Notify},
    {"pkgFftMatrixPaint", Notify},
    {"rbShowGainInAClick", Notify},
    {"rbShowPhaseInAClick", Notify},
    };
    // Every call returns a reference to the same vector, which never changes after it is built.
    return list;
}

}  // namespace kova::mainwindow
