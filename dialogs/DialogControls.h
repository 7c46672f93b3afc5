#pragma once
// Controls of the secondary windows that no kit provides: the option button (TRadioButton).
// RegisterDialogClasses and RegisterDialogControls register the classes the dialogs'
// definitions use.
#include "platform/gui/Controls.h"

// An option button: the option buttons of one parent are one exclusive group. Checking one
// (by a click or from code) unchecks its siblings and runs OnClick; a click on the checked one
// does nothing.
class TRadioButton : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_CLASSINFO("default:Checked", "False")
public:
    explicit TRadioButton(IComponent* owner = nullptr, QWidget* parent = nullptr);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);

protected:
    void Click() override;
    void Paint() override;

private:
    bool checked_ = false;
};

namespace kova::dialogs {
// Registers the standard controls and the panel and styled kits (with its extras), which the
// message windows' and the document viewers' definitions use (once).
void RegisterDialogClasses();
// Registers the dialog controls, the instrument kit and the classes of RegisterDialogClasses
// (standard controls, panel and styled kits). Safe to call again.
void RegisterDialogControls();
}  // namespace kova::dialogs
