/*
 * Runs the plot editor kit's start-up registration once per process. It registers the Qt meta
 * types and event signatures the editor's definition binds to, then the standard controls and the
 * instrument kit, then the editor's controls, dialogs and layout viewer. It installs the plot
 * editor host and adds readers that take the older Associate property as a component name. Later
 * calls return at once.
 */
#include "kits/ploteditor/PlotEditorRegister.h"

#include "kits/instruments/base/IkRegister.h"
#include "kits/ploteditor/IkDialogs.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"

void RegisterPlotEditorKit() {
    // The flag is set before any registration runs, so a repeated or nested call returns at once
    // instead of registering the same classes twice.
    static bool done = false;
    if (done) return;
    done = true;
    qRegisterMetaType<TIkListBoxGetDataEvent>();
    qRegisterMetaType<TFormTranslationMethod>();
    qRegisterMetaType<TIkListBoxDrawItemEvent>();
    // The object lists' data and drawing events are bound by name in the plot editor's definition.
    RegisterEventType<QObject*, int, bool&, TColor&, QString&>();
    RegisterEventType<QObject*, TCanvas*, int, TRect, bool>();
    // The standard controls and the instrument kit are registered before this kit's own classes,
    // which build on them.
    RegisterStandardControls();
    RegisterInstrumentKit();
    // Each Register call makes a control class known to the registry, so a window definition can
    // create it by class name.
    ClassRegistry& reg = ClassRegistry::Instance();
    reg.Register<TIkCheckBox>();
    reg.Register<TIkRadioGroup>();
    reg.Register<TIkColorDialog>();
    reg.Register<TIkFontDialog>();
    reg.Register<TIkOpenDialog>();
    reg.Register<TIkSaveDialog>();
    reg.Register<TIkComponentEditorEdit>();
    reg.Register<TIkUpDown>();
    reg.Register<TIkComponentEditorPageControl>();
    reg.Register<TIkComponentEditorTabSheet>();
    reg.Register<TIkComponentEditorButton>();
    reg.Register<TIkComponentEditorCheckBox>();
    reg.Register<TIkComponentEditorRadioGroup>();
    reg.Register<TIkComponentEditorComboBox>();
    reg.Register<TIkComponentEditorListBox>();
    reg.Register<TIkComponentEditorColorPicker>();
    reg.Register<TIkComponentEditorFontPicker>();
    reg.Register<TIkComponentEditorOpenPicker>();
    reg.Register<TIkComponentEditorSavePicker>();
    reg.Register<TIkComponentEditorValueConverterPicker>();
    reg.Register<TIkComponentEditorGroupBox>();
    reg.Register<TIkPaintBox>();
    reg.Register<TIkPlotLayoutViewer>();
    // Plots open their run-time editor through this kit from now on.
    InstallPlotEditorHost();

    // The up-down's and the value-converter picker's Associate is a component reference: the
    // definition names the edit box.
    PropertyRegistry& props = PropertyRegistry::Instance();
    props.AddOldPropertyReader(&TIkUpDown::staticMetaObject, QStringLiteral("Associate"),
                               [](QObject* o, const KdfValue& v) { static_cast<TIkUpDown*>(o)->SetAssociateName(v.text); });
    // Same reader as for the up-down: the definition's Associate text is handed to the picker as a
    // name, not as an object.
    props.AddOldPropertyReader(&TIkComponentEditorValueConverterPicker::staticMetaObject, QStringLiteral("Associate"),
                               [](QObject* o, const KdfValue& v) {
                                   static_cast<TIkComponentEditorValueConverterPicker*>(o)->SetAssociateName(v.text);
                               });
}
