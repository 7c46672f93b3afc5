#include "kits/ploteditor/PlotEditorRegister.h"

#include "kits/instruments/base/IkRegister.h"
#include "kits/ploteditor/IkDialogs.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"

void RegisterPlotEditorKit() {
    static bool done = false;
    if (done) return;
    done = true;
    qRegisterMetaType<TIkListBoxGetDataEvent>();
    qRegisterMetaType<TFormTranslationMethod>();
    qRegisterMetaType<TIkListBoxDrawItemEvent>();
    RegisterStandardControls();
    RegisterInstrumentKit();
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
}
