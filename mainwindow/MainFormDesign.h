// The design of the main window's definition (resources/forms/fmMain.kdf): the window is built
// in memory from family tables (name pattern x channel suffixes, class, parent, Tag, ranges,
// captions, pictures, handler names) and written with WriteComponent, so the syntax and the
// leaving out of default values are the property registry's. kova-main-form writes it; a test
// compares the result with the checked-in file.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/Controls.h"

namespace kova::mainwindow::design {

// The root of the design: a plain form whose class name (without namespace) is TfmMain.
class TfmMain : public TForm {
    Q_OBJECT
public:
    explicit TfmMain(IComponent* owner = nullptr) : TForm(owner) {}
};

// Registers the classes the design uses (kits, channel and equaliser controls).
void RegisterDesignClasses();

// Builds the window. Every event is bound by handler name; bound() lists (name, event type).
std::unique_ptr<TfmMain> BuildMainForm(std::vector<std::pair<QString, int>>* bound = nullptr);

// The definition text of the built window.
QString MainFormText();

}  // namespace kova::mainwindow::design
