/*
 * Implements the option button's check logic and drawing, and the one-time registration of the
 * control classes that the dialogs' window definitions name. SetChecked is the single path that
 * changes the state. User clicks reach it through Click, and checking a button unchecks the other
 * option buttons that are direct children of the same parent. The inherited click handler runs
 * only when a change happens outside definition loading. RegisterDialogControls first runs
 * RegisterDialogClasses, then the instrument kit, and then adds this file's two classes only if no
 * one has registered them yet.
 */
#include "dialogs/DialogControls.h"

#include "dialogs/DialogEdit.h"

#include "kits/instruments/base/IkRegister.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/SkKitExtras.h"
#include "kits/styled/StyledKit.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"

TRadioButton::TRadioButton(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    resize(113, 17);
}

void TRadioButton::SetChecked(bool value) {
    // Returning when nothing changes keeps a repeated SetChecked(true) from firing the click
    // handler again, and makes unchecking a sibling that is already off cost nothing.
    if (checked_ == value) return;
    checked_ = value;
    update();
    // Only checking affects the group. An unchecked sibling returns here, so the loop below never
    // recurses past one level.
    if (!value) return;
    // Only direct children of the same parent form a group, so option buttons inside a nested
    // panel make a separate group.
    if (QWidget* p = parentWidget())
        for (auto* sibling : p->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
            if (sibling != this) sibling->SetChecked(false);
    // Loading the definition only sets the state; the program's own changes tell the handler.
    if (!IsLoading()) TCustomControl::Click();
}

void TRadioButton::Click() {
    if (!checked_) SetChecked(true);
}

// A 13-pixel circle is centred vertically. For example, with Height 17, top = 2, the ring spans y
// 2..15 and the checked dot spans x 4..9 and y 6..11. The caption starts at x 17.
void TRadioButton::Paint() {
    TCanvas* c = Canvas();
    c->SetBkMode(bmTransparent);
    const int d = 13;
    const int top = (Height() - d) / 2;
    c->Pen()->SetColor(Enabled() ? Font()->Color() : TColor(clGray));
    c->Brush()->SetColor(TColor(clWhite));
    c->Ellipse(0, top, d, top + d);
    if (checked_) {
        c->Brush()->SetColor(TColor(clBlack));
        c->Pen()->SetColor(TColor(clBlack));
        c->Ellipse(4, top + 4, d - 4, top + d - 4);
    }
    // A clear brush lets the caption draw over the parent's background without filling a box
    // behind the text.
    c->Brush()->SetStyle(bsClear);
    TRect r(d + 4, 0, Width(), Height());
    c->DrawText(Caption(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

namespace kova::dialogs {

void RegisterDialogClasses() {
    // This function-local flag makes every call after the first return at once.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStandardControls();
    RegisterPanelKit();
    RegisterStyledKit();
    RegisterStyledKitExtras();
}

void RegisterDialogControls() {
    // Once: the instrument kit adds its property readers again on every call.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterDialogClasses();
    RegisterInstrumentKit();
    ClassRegistry& r = ClassRegistry::Instance();
    // The IsRegistered checks leave alone any class that another module has already registered
    // under the same name.
    if (!r.IsRegistered("TRadioButton")) r.Register<TRadioButton>();
    if (!r.IsRegistered("TEdit")) r.Register<kova::dialogs::TEdit>("TEdit");
}

}  // namespace kova::dialogs
