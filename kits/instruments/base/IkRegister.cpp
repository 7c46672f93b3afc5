/*
 * Registers the kit's control classes and its plot classes with the class registry, then adds two
 * readers to the property registry for collection properties that window definitions stream. Each
 * reader clears what its target already holds and, through ReadItems, makes one object per
 * streamed item, sets that item's named properties from their text and then runs the step that add
 * returned. For a control that step finishes an OPC item in place; for a manager it copies a
 * temporary stream group into the manager.
 */
#include "kits/instruments/base/IkRegister.h"

#include "kits/instruments/base/IkOpc.h"
#include "kits/instruments/base/IkWinComponent.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <memory>

namespace {

// Reads the items of a streamed collection into objects made by add (one per item).
template <class Add>
void ReadItems(const KdfValue& value, Add add) {
    // A value that is not a collection is passed over, and nothing is made or cleared beyond what
    // the caller already did.
    if (value.kind != KdfValue::Collection) return;
    for (const std::vector<KdfProperty>& properties : value.collection) {
        QObject* item = nullptr;
        // add fills item and returns the completion step; done runs only after every property of
        // that item has been set, so it sees the item's full state.
        auto done = add(item);
        for (const KdfProperty& p : properties) SetPropertyText(item, p.name, p.value.ToText());
        done();
    }
}

}  // namespace

void RegisterInstrumentKit() {
    // Registering again replaces the entry (and any stand-in registered under the same name).
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.Register<TIkLed>();
    reg.Register<TIkLedRound>();
    reg.Register<TIkLedRectangle>();
    reg.Register<TIkOPCManager>();
    RegisterPlotClasses();

    // The controls' OPC items and the managers' groups as window definitions hold them (read
    // only: this program's windows define none, and nothing writes them).
    PropertyRegistry& props = PropertyRegistry::Instance();
    // The reader acts only on targets that cast to TIkWinComponent; any other target returns
    // untouched.
    props.AddOldPropertyReader(&TIkWinComponent::staticMetaObject, QStringLiteral("OPCItems"),
                               [](QObject* target, const KdfValue& value) {
                                   auto* control = qobject_cast<TIkWinComponent*>(target);
                                   if (!control) return;
                                   // The existing items are removed first, so the streamed list
                                   // replaces the control's items instead of adding to them.
                                   control->OPCRemoveAllItems();
                                   ReadItems(value, [control](QObject*& item) {
                                       // The new item is the one OPCAddItem adds, fetched through
                                       // OPCItem; its properties are then set directly on it.
                                       TIkOPCItem* opc = control->OPCItem(control->OPCAddItem());
                                       item = opc;
                                       return [opc] { opc->Loaded(); };
                                   });
                               });
    props.AddOldPropertyReader(&TIkOPCManager::staticMetaObject, QStringLiteral("Groups"),
                               [](QObject* target, const KdfValue& value) {
                                   auto* manager = qobject_cast<TIkOPCManager*>(target);
                                   if (!manager) return;
                                   // The manager's groups are cleared first, so afterwards it
                                   // holds only the streamed groups.
                                   manager->GroupClear();
                                   ReadItems(value, [manager](QObject*& item) {
                                       // The group is held by a shared_ptr captured in the
                                       // completion step, so the raw pointer handed to ReadItems
                                       // stays valid until GroupAdd has copied its name, computer,
                                       // server and update rate; it is freed after that step is
                                       // gone.
                                       auto group = std::make_shared<TIkOPCGroupStream>();
                                       item = group.get();
                                       return [manager, group] {
                                           manager->GroupAdd(group->Name(), group->ComputerName(),
                                                             group->OPCServerName(), group->UpdateRate());
                                       };
                                   });
                               });
}
