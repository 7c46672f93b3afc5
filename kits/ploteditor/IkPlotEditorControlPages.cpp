// The "Control" page: the plot component's own settings on six sub-pages (the seventh, "Title",
// is the title label's, IkPlotEditorFramePages.cpp), the pickers that save and load the plot's
// properties, data and annotations, and the plot's log. Loaded when the editor opens and written
// back whole whenever one of them changes (the master's BasicPropertyChanged).
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorPageSupport.h"
#include "kits/ploteditor/IkPlotEditorPages.h"

#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotMaster.h"

namespace {

const QString kConfigFilter = QStringLiteral("Config (*.cfg)|*.cfg|All Files (*.*)|*.*");
const QString kDataFilter = QStringLiteral("Data (*.dat)|*.dat|All Files (*.*)|*.*");
const QString kDataLogFilter = QStringLiteral("Data (*.dat)|*.dat|Log (*.log)|*.log|All Files (*.*)|*.*");
const QString kAnnotationFilter = QStringLiteral("Annotations (*.ano)|*.ano|All Files (*.*)|*.*");
const QString kLogFilter = QStringLiteral("Log (*.log)|*.log|All Files (*.*)|*.*");

// Resolves the plot as the master's owner. It returns null when the form has no master yet or when
// the owner is not a TIkPlotComponent, and every handler below tests for null before it touches
// the plot.
TIkPlotComponent* Plot(TIkPlotEditorForm& form) {
    return form.Master() ? qobject_cast<TIkPlotComponent*>(form.Master()->Owner()) : nullptr;
}

// Hands the plot's LoggingActive state to IkLoadLogState under the "Control" prefix. A null or
// non-plot target does nothing. It runs after every load and after every write, so the log
// controls follow the state left by Activate or Deactivate.
void LoadLogState(TIkPlotEditorForm& form, QObject* target) {
    if (auto* plot = qobject_cast<TIkPlotComponent*>(target)) IkLoadLogState(form, "Control", plot->LoggingActive());
}

// The plot's pickers start in the plot's folders for each kind of file.
void SetDefaultFolders(TIkPlotEditorForm& form, QObject* target) {
    // A null target, as when the form has no master, leaves the pickers as they are.
    auto* plot = qobject_cast<TIkPlotComponent*>(target);
    if (!plot) return;
    // Pairs each picker's control name with a folder. The open and save pickers of one kind of
    // file get the same folder.
    const struct {
        const char* picker;
        QString folder;
    } folders[] = {
        {"ControlPropertiesOpenPicker", plot->DefaultPropertyDirectory()},
        {"ControlPropertiesSavePicker", plot->DefaultPropertyDirectory()},
        {"ControlDataOpenPicker", plot->DefaultDataDirectory()},
        {"ControlDataSavePicker", plot->DefaultDataDirectory()},
        {"ControlAnnotationOpenPicker", plot->DefaultAnnotationDirectory()},
        {"ControlAnnotationSavePicker", plot->DefaultAnnotationDirectory()},
    };
    // The folder is read from the plot again on every load and set through the picker's
    // "DefaultDir" property by name. A default folder changed on the plot therefore reaches the
    // pickers the next time the page loads.
    for (const auto& f : folders) form.Control<QObject>(QString::fromLatin1(f.picker))->setProperty("DefaultDir", f.folder);
}

// Builds the one table for the plot's own settings. Each row ties a control name to a property of
// the plot. On names the sub-page, Group names the box on that page, and Caption is the text
// shown.
TIkEditorTable ControlTable() {
    TIkEditorTable t;
    t.prefix = "";  // the controls' names are whole: they share no prefix
    t.tabSheet = "GeneralTabSheet";
    // A handler with this name is registered in IkDefineControlPages, so the form's constructor
    // does not bind its default write-the-table handler to it. Changes go through the master's
    // BasicPropertyChanged instead.
    t.change = "GeneralChanged";
    // brushStyles serves one row. references is shared by the four reference position and size
    // rows, so those rows always offer the same three choices.
    const QStringList brushStyles{"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"};
    const QStringList references{"DataView", "Channel", "Auto"};
    // The table's rows span the six sub-pages in this order: General, Background, Print, Hints,
    // File I/O and Annotation Defaults.
    t.rows = {
        // "General"
        IkFlag("AutoFrameRateCheckBox", "AutoFrameRate", "Auto Frame Rate").On("General"),
        IkInteger("UpdateFrameRateEdit", "UpdateFrameRate").On("General").Caption("Update Frame Rate").Range(0, 100),
        IkList("CopyToClipBoardFormatComboBox", "CopyToClipBoardFormat", {"Meta File", "Bitmap", "JPEG"}).On("General").Caption("Copy To ClipBoard Format"),
        IkList("FileColumnSeparatorComboBox", "DataFileColumnSeparator", {"Tab", "Comma"}).On("General").Caption("File Column Separator"),
        IkFlag("ClipAnnotationsToAxesCheckBox", "ClipAnnotationsToAxes", "Clip Annotations To Axes").On("General"),
        IkList("BorderStyleRadioGroup", "BorderStyle", {"None", "Raised", "Lowered"}).On("General").Caption("Border Style"),
        IkInteger("OuterMarginLeftEdit", "OuterMarginLeft").On("General").Group("Outer Margin").Caption("Left").Range(0, 0),
        IkInteger("OuterMarginTopEdit", "OuterMarginTop").On("General").Group("Outer Margin").Caption("Top").Range(0, 0),
        IkInteger("OuterMarginBottomEdit", "OuterMarginBottom").On("General").Group("Outer Margin").Caption("Bottom").Range(0, 0),
        IkInteger("OuterMarginRightEdit", "OuterMarginRight").On("General").Group("Outer Margin").Caption("Right").Range(0, 0),
        // "Background"
        IkColor("BackGroundColorPicker", "BackGroundColor").On("Background").Caption("Color"),
        IkFlag("BackGroundGradientEnabledCheckBox", "BackGroundGradientEnabled", "Enabled").On("Background").Group("Gradient"),
        IkColor("BackGroundGradientStartColorPicker", "BackGroundGradientStartColor").On("Background").Group("Gradient").Caption("Start Color"),
        IkColor("BackGroundGradientStopColorPicker", "BackGroundGradientStopColor").On("Background").Group("Gradient").Caption("Stop Color"),
        IkList("BackGroundGradientDirectionComboBox", "BackGroundGradientDirection",
               {"Top/Bottom", "Bottom/Top", "Left/Right", "Right/Left", "Top Left/Bottom Right", "Bottom Right/Top Left",
                "Bottom Left/Top Right", "Top Right/Bottom Left", "Rectangle Out", "Rectangle In", "Circle Out", "Circle In"})
            .On("Background")
            .Group("Gradient")
            .Caption("Direction"),
        // "Print"
        IkText("PrintDocumentNameEdit", "PrintDocumentName").On("Print").Caption("Document Name"),
        IkReal("PrintMarginLeftEdit", "PrintMarginLeft").On("Print").Group("Margin").Caption("Left"),
        IkReal("PrintMarginTopEdit", "PrintMarginTop").On("Print").Group("Margin").Caption("Top"),
        IkReal("PrintMarginBottomEdit", "PrintMarginBottom").On("Print").Group("Margin").Caption("Bottom"),
        IkReal("PrintMarginRightEdit", "PrintMarginRight").On("Print").Group("Margin").Caption("Right"),
        IkList("PrintOrientationRadioGroup", "PrintOrientation", {"Portrait", "Landscape"}).On("Print").Caption("Orientation"),
        IkFlag("PrintShowDialogCheckBox", "PrintShowDialog", "Show Dialog").On("Print"),
        // "Hints"
        IkFlag("HintsShowCheckBox", "HintsShow", "Show").On("Hints"),
        IkInteger("HintsPauseEdit", "HintsPause").On("Hints").Caption("Pause").Range(0, 0),
        IkInteger("HintsHidePauseEdit", "HintsHidePause").On("Hints").Caption("Hide Pause").Range(0, 0),
        IkFont("HintsFontPicker", "HintsFont").On("Hints").Caption("Font"),
        // "File I/O"
        IkOpenPicker("ControlPropertiesOpenPicker", "Load", "ControlPropertiesOpenPickerChange").On("File I/O").Group("Properties").File(kConfigFilter, "cfg"),
        IkSavePicker("ControlPropertiesSavePicker", "Save", "ControlPropertiesSavePickerChange").On("File I/O").Group("Properties").File(kConfigFilter, "cfg"),
        IkOpenPicker("ControlDataOpenPicker", "Load", "ControlDataOpenPickerChange").On("File I/O").Group("Data").File(kDataLogFilter, "dat"),
        IkSavePicker("ControlDataSavePicker", "Save", "ControlDataSavePickerChange").On("File I/O").Group("Data").File(kDataFilter, "dat"),
        IkOpenPicker("ControlAnnotationOpenPicker", "Load", "ControlAnnotationOpenPickerChange").On("File I/O").Group("Annotations").File(kAnnotationFilter, "ano"),
        IkSavePicker("ControlAnnotationSavePicker", "Save", "ControlAnnotationSavePickerChange").On("File I/O").Group("Annotations").File(kAnnotationFilter, "ano"),
        IkText("ControlLogFileNameEdit", "LogFileName").On("File I/O").Group("Log").Caption("File Name"),
        IkOpenPicker("ControlLogFileNamePicker", "...", "ControlLogFileNamePickerChange").On("File I/O").Group("Log").File(kLogFilter, "log"),
        IkInteger("ControlLogBufferSizeEdit", "LogBufferSize").On("File I/O").Group("Log").Caption("Buffer Size").Range(0, 0),
        IkButton("ControlLogActivateButton", "Activate", "ControlLogActivateButtonClick").On("File I/O").Group("Log"),
        IkButton("ControlLogDeactivateButton", "Deactivate", "ControlLogDeactivateButtonClick").On("File I/O").Group("Log"),
        // "Annotation Defaults"
        IkFont("AnnotationDefaultFontPicker", "AnnotationDefaultFont").On("Annotation Defaults").Caption("Font"),
        IkColor("AnnotationDefaultBrushColorPicker", "AnnotationDefaultBrushColor").On("Annotation Defaults").Group("Brush").Caption("Color"),
        IkList("AnnotationDefaultBrushStyleComboBox", "AnnotationDefaultBrushStlye", brushStyles).On("Annotation Defaults").Group("Brush").Caption("Style"),
        IkList("AnnotationDefaultPenStyleComboBox", "AnnotationDefaultPenStlye", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "Inside Frame"})
            .On("Annotation Defaults")
            .Group("Pen")
            .Caption("Style"),
        IkColor("AnnotationDefaultPenColorPicker", "AnnotationDefaultPenColor").On("Annotation Defaults").Group("Pen").Caption("Color"),
        IkInteger("AnnotationDefaultPenWidthEdit", "AnnotationDefaultPenWidth").On("Annotation Defaults").Group("Pen").Caption("Width").Range(0, 100),
        IkList("AnnotationDefaultReferenceComboBox", "AnnotationDefaultReference", {"DataView", "Channel", "X-Channel Y-DataView", "Y-Channel X-DataView "})
            .On("Annotation Defaults")
            .Caption("Reference"),
        IkList("AnnotationDefaultReferencePositionXComboBox", "AnnotationDefaultReferencePositionX", references).On("Annotation Defaults").Caption("Reference Position-X"),
        IkList("AnnotationDefaultReferencePositionYComboBox", "AnnotationDefaultReferencePositionY", references).On("Annotation Defaults").Caption("Reference Position-Y"),
        IkList("AnnotationDefaultReferenceSizeXComboBox", "AnnotationDefaultReferenceSizeX", references).On("Annotation Defaults").Caption("Reference Size-X"),
        IkList("AnnotationDefaultReferenceSizeYComboBox", "AnnotationDefaultReferenceSizeY", references).On("Annotation Defaults").Caption("Reference Size-Y"),
    };
    // Written in table order.
    QStringList order;
    // Rows without a property, which are the pickers and buttons, are left out. They act only
    // through their own event handlers and are never written as values.
    for (const TIkEditorRow& r : t.rows)
        if (!r.property.isEmpty()) order << r.property;
    // WriteTable writes only rows whose write position is 0 or more, sorted by that position. Here
    // the position follows the table, so AutoFrameRate is written before UpdateFrameRate, and so
    // on down to AnnotationDefaultReferenceSizeY.
    t.WriteOrder(order);
    // A basic table is loaded and written whole by LoadBasicTables and WriteBasicTables against
    // target(form), not against a list selection.
    t.basic = true;
    // With no master, this yields null and the basic loaders and writers skip the table.
    t.target = [](TIkPlotEditorForm& form) -> QObject* { return Plot(form); };
    // Runs after LoadTable, both when the editor opens and after a properties file is loaded, so
    // the log state and the picker folders are refreshed each time.
    t.afterLoad = [](TIkPlotEditorForm& form, QObject* target) {
        LoadLogState(form, target);
        SetDefaultFolders(form, target);
    };
    // The log picker's dialog starts at the name shown.
    t.afterWrite = [](TIkPlotEditorForm& form, QObject* target) {
        // The log state is reloaded after each write, because a write may follow Activate or
        // Deactivate.
        LoadLogState(form, target);
        form.Control<TIkComponentEditorOpenPicker>("ControlLogFileNamePicker")
            ->SetFileName(form.Control<TIkComponentEditorEdit>("ControlLogFileNameEdit")->AsString());
    };
    return t;
}

// Returns the file name the named picker holds once its change event fires. Picker selects the
// open or the save picker type.
template <class Picker>
QString PickedFile(TIkPlotEditorForm& form, const char* name) {
    return form.Control<Picker>(QString::fromLatin1(name))->FileName();
}

}  // namespace

// Adds the table and registers each handler under its event name. The form's constructor binds
// every entry in set.handlers to the control events of the same name.
void IkDefineControlPages(TIkEditorPageSet& set) {
    set.AddTable(ControlTable());
    // Any row's change on the General, Background, Print, Hints, File I/O or Annotation Defaults
    // page ends here. With no master nothing is written.
    set.AddHandler("GeneralChanged", [](TIkPlotEditorForm& f, QObject*) {
        if (f.Master()) f.Master()->BasicPropertyChanged();
    });
    set.AddHandler("ControlPropertiesOpenPickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) {
            // The plot reads the whole file into its properties. The page still shows the old
            // values until the two reloads below.
            p->LoadPropertiesFromFile(PickedFile<TIkComponentEditorOpenPicker>(f, "ControlPropertiesOpenPicker"));
            // Any object and the plot's own settings may have changed.
            f.UpdateAll();
            // UpdateAll reloads only the object kinds' pages. This call reloads the plot's own
            // table, which UpdateAll does not cover.
            f.LoadBasicTables();
        }
    });
    set.AddHandler("ControlPropertiesSavePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) p->SavePropertiesToFile(PickedFile<TIkComponentEditorSavePicker>(f, "ControlPropertiesSavePicker"));
    });
    set.AddHandler("ControlDataSavePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) p->SaveDataToFile(PickedFile<TIkComponentEditorSavePicker>(f, "ControlDataSavePicker"));
    });
    // The points are replaced only when the whole file was read.
    set.AddHandler("ControlDataOpenPickerChange", [](TIkPlotEditorForm& f, QObject*) {
        // Unlike a properties load, neither UpdateAll nor LoadBasicTables follows, so the page's
        // controls are not reloaded.
        if (TIkPlotComponent* p = Plot(f)) IkLoadPlotDataKeepingPoints(p, PickedFile<TIkComponentEditorOpenPicker>(f, "ControlDataOpenPicker"));
    });
    set.AddHandler("ControlAnnotationSavePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) p->SaveAnnotationsToFile(PickedFile<TIkComponentEditorSavePicker>(f, "ControlAnnotationSavePicker"));
    });
    set.AddHandler("ControlAnnotationOpenPickerChange", [](TIkPlotEditorForm& f, QObject*) {
        // Annotations are loaded without reloading any page.
        if (TIkPlotComponent* p = Plot(f)) p->LoadAnnotationsFromFile(PickedFile<TIkComponentEditorOpenPicker>(f, "ControlAnnotationOpenPicker"));
    });
    set.AddHandler("ControlLogFileNamePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        // The picked name goes into the edit first. The write started by BasicPropertyChanged then
        // stores it as LogFileName, and afterWrite copies the edit back into the picker.
        f.Control<TIkComponentEditorEdit>("ControlLogFileNameEdit")->SetAsString(PickedFile<TIkComponentEditorOpenPicker>(f, "ControlLogFileNamePicker"));
        if (f.Master()) f.Master()->BasicPropertyChanged();
    });
    set.AddHandler("ControlLogActivateButtonClick", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) {
            // BasicPropertyChanged follows only when a plot was found. The write it starts ends in
            // afterWrite, which reloads the log state after the change.
            p->LogActivate(false);
            if (f.Master()) f.Master()->BasicPropertyChanged();
        }
    });
    set.AddHandler("ControlLogDeactivateButtonClick", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotComponent* p = Plot(f)) {
            // Handled the same way as Activate: the log state shown is refreshed by afterWrite
            // once the page is written back.
            p->LogDeactivate();
            if (f.Master()) f.Master()->BasicPropertyChanged();
        }
    });
}
