#include "kits/ploteditor/PlotEditorRegister.h"

#include "kits/instruments/base/IkRegister.h"
#include "kits/ploteditor/IkDialogs.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotPreview.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"

#include <memory>

namespace {

// The plot's preview command opens the preview window: filled from the request (the paper
// from the print target's sheet), translated, shown modally and freed.
class PreviewHost : public IIkPlotPreviewHost {
public:
    void ShowPreview(const TIkPlotPreviewRequest& request) override {
        auto form = std::make_unique<TIkPlotPreviewForm>(nullptr);
        form->ikComponent = request.plot;
        form->PrintMarginLeft = request.printMarginLeft;
        form->PrintMarginTop = request.printMarginTop;
        form->PrintMarginRight = request.printMarginRight;
        form->PrintMarginBottom = request.printMarginBottom;
        form->PrintOrientation = request.landscape ? poLandscape : poPortrait;
        form->PrintDocumentName = request.printDocumentName;
        form->PrintSize = IkPreviewPaperIndex(PrintTarget().PageSize());
        form->SetCaption(request.caption);
        form->DoTranslation();
        form->ShowModal();
    }
};

// The plot's picture is saved to a name chosen through a save picker: made on first use,
// hidden, a child of the plot, so that it keeps its state (the start folder is offered once)
// from one save to the next.
class SavePickerHost : public IIkPlotSavePickerHost {
public:
    TFileDialogResult RunSavePicker(TIkPlotComponent* plot, const TFileDialogRequest& request) override {
        TFileDialogResult result;
        if (!plot) return result;
        const QString name = QStringLiteral("ikPlotSavePicker");
        auto* picker = plot->findChild<TIkComponentEditorSavePicker*>(name, Qt::FindDirectChildrenOnly);
        if (!picker) {
            picker = new TIkComponentEditorSavePicker(plot, plot);
            picker->setObjectName(name);
            picker->hide();
        }
        picker->SetDefaultDir(request.initialDir);
        picker->SetFilter(request.filter);
        picker->SetFileName(request.fileName);
        picker->SetFilterIndex(request.filterIndex);
        result.accepted = picker->Execute();
        if (result.accepted) {
            result.fileName = picker->FileName();
            result.filterIndex = picker->FilterIndex();
            result.files = {result.fileName};
        }
        return result;
    }
};

}  // namespace

void RegisterPlotEditorKit() {
    static bool done = false;
    if (done) return;
    done = true;
    qRegisterMetaType<TIkListBoxGetDataEvent>();
    qRegisterMetaType<TFormTranslationMethod>();
    qRegisterMetaType<TIkListBoxDrawItemEvent>();
    // The object lists' data and drawing events are bound by name in the plot editor's definition.
    RegisterEventType<QObject*, int, bool&, TColor&, QString&>();
    RegisterEventType<QObject*, TCanvas*, int, TRect, bool>();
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
    // Plots open their run-time editor through this kit from now on.
    InstallPlotEditorHost();

    // The plot kit's preview command and picture saving reach this kit's windows.
    static PreviewHost previewHost;
    static SavePickerHost savePickerHost;
    SetIkPlotPreviewHost(&previewHost);
    SetIkPlotSavePickerHost(&savePickerHost);

    // The up-down's and the value-converter picker's Associate is a component reference: the
    // definition names the edit box.
    PropertyRegistry& props = PropertyRegistry::Instance();
    props.AddOldPropertyReader(&TIkUpDown::staticMetaObject, QStringLiteral("Associate"),
                               [](QObject* o, const KdfValue& v) { static_cast<TIkUpDown*>(o)->SetAssociateName(v.text); });
    props.AddOldPropertyReader(&TIkComponentEditorValueConverterPicker::staticMetaObject, QStringLiteral("Associate"),
                               [](QObject* o, const KdfValue& v) {
                                   static_cast<TIkComponentEditorValueConverterPicker*>(o)->SetAssociateName(v.text);
                               });
}
