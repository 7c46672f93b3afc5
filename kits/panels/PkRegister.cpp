/*
 * Registers the panel kit with the window-definition reader: each control class, two event
 * signatures, and readers that map property names from older definitions onto current setters or
 * discard them. RegisterPanelKit runs its body only once and installs the old-property readers
 * last.
 */
#include "kits/panels/PkRegister.h"

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkFrameController.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkRegIniFile.h"
#include "kits/panels/PkShapeButton.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

using namespace PkCommon;

namespace {

// Reads and discards a value, so older definitions that still carry a removed property load
// without error.
void Drop(QObject*, const KdfValue&) {}

// "FrameFlat" of older definitions: hot tracking, and when on the status/lowered frame pair.
template <class T>
void FrameFlat(QObject* o, const KdfValue& v) {
    // Turning FrameFlat off only clears hot tracking and leaves both frame styles as they were.
    auto* t = static_cast<T*>(o);
    const bool on = v.ToBool();
    t->SetFrameHotTrack(on);
    if (on) {
        t->SetFrameStyle(fsStatus);
        t->SetFrameHotStyle(fsLowered);
    }
}

template <class T>
void FrameFocusStyle(QObject* o, const KdfValue& v) {
    const QMetaEnum e = QMetaEnum::fromType<TFrameStyleEx>();
    bool ok = false;
    // The value is taken as an enum key name through Qt's meta-enum. An unknown name, or a value
    // past fsFlatBold, is ignored and leaves the current hot style.
    const int value = e.keyToValue(v.text.toLatin1().constData(), &ok);
    if (ok && value <= fsFlatBold) static_cast<T*>(o)->SetFrameHotStyle(TFrameStyleEx(value));
}

}  // namespace

void RegisterPanelKitOldProperties() {
    PropertyRegistry& p = PropertyRegistry::Instance();
    p.AddOldPropertyReader(&TPkFrameController::staticMetaObject, "FrameFlat", &FrameFlat<TPkFrameController>);
    p.AddOldPropertyReader(&TPkCustomComboBox::staticMetaObject, "FrameFlat", &FrameFlat<TPkCustomComboBox>);
    p.AddOldPropertyReader(&TPkFrameController::staticMetaObject, "FrameFocusStyle", &FrameFocusStyle<TPkFrameController>);
    p.AddOldPropertyReader(&TPkCustomComboBox::staticMetaObject, "FrameFocusStyle", &FrameFocusStyle<TPkCustomComboBox>);
    p.AddOldPropertyReader(&TPkFrameController::staticMetaObject, "FrameFlatStyle", &Drop);
    p.AddOldPropertyReader(&TPkCustomComboBox::staticMetaObject, "FrameFlatStyle", &Drop);
    p.AddOldPropertyReader(&TPkCustomPanel::staticMetaObject, "FrameSides", &Drop);
    p.AddOldPropertyReader(&TPkCustomPanel::staticMetaObject, "ThemeAware", &Drop);
    // Only a true value changes anything; false leaves the current visual style.
    p.AddOldPropertyReader(&TPkCustomPanel::staticMetaObject, "UseGradients", [](QObject* o, const KdfValue& v) {
        if (v.ToBool()) static_cast<TPkCustomPanel*>(o)->SetVisualStyle(vsGradient);
    });
    p.AddOldPropertyReader(&TPkLabel::staticMetaObject, "FrameSides", &Drop);
    p.AddOldPropertyReader(&TPkButton::staticMetaObject, "FrameFlat", [](QObject* o, const KdfValue& v) {
        static_cast<TPkButton*>(o)->SetHotTrack(v.ToBool());
    });
}

void RegisterPanelKit() {
    // The flag is set before any registering, so a call made during registration also returns at
    // once.
    static bool done = false;
    if (done) return;
    done = true;
    ClassRegistry& r = ClassRegistry::Instance();
    r.Register<TPkPanel>();
    r.Register<TPkGroupBox>();
    r.Register<TPkLabel>();
    r.Register<TPkComboBox>();
    r.Register<TPkFrameController>();
    r.Register<TPkButton>();
    r.Register<TPkBmpButton>();
    r.Register<TLbPowerButton>();
    r.Register<TLbDemoButton>();
    r.Register<TPkShapeButton>();
    // Registers with the event system the argument lists that the kit's events use.
    RegisterEventType<QObject*, intptr_t>();
    RegisterEventType<QObject*, TShiftState, int, TPoint, bool&>();
    RegisterPanelKitOldProperties();
}
