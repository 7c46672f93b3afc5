// The "X-Axes" and "Y-Axes" pages: one table made twice, with the prefix XAxis or YAxis, so that
// the two pages are twins by construction. They differ only in the label and legend precision
// ranges (0..1000 on the X page, 0..20 on the Y page), the note on the "Cursor" sub-page and which
// axes the reference names come from.
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorPages.h"

#include "kits/instruments/plot/IkPlotAxis.h"

namespace {

// Builds the table for one axis page, and the flag picks which one: true gives the "XAxis" table,
// false the "YAxis" table. Each row names its control without the prefix, and the form control is
// the prefix plus that name, as CopyDefault shows. For example, the "LabelFormatStyleComboBox" row
// on the X page is the control "XAxisLabelFormatStyleComboBox". Each call builds a new table, so
// the X and Y tables share nothing.
TIkEditorTable AxisTable(bool x) {
    const QString p = x ? "XAxis" : "YAxis";
    // Caps the "(Default)" label precision and the legend precision: 0..1000 on the X page and
    // 0..20 on the Y page. The cursor precision row has its own fixed 0..20 range on both pages.
    const int precisionMax = x ? 1000 : 20;
    // The "Align Ref Axis" combo lists axes of the same kind as the page. The "Child Ref Axis"
    // combo lists the other kind. On the X page, for example, it offers the Y axes.
    const TIkEditorNames same = x ? TIkEditorNames::XAxes : TIkEditorNames::YAxes;
    const TIkEditorNames other = x ? TIkEditorNames::YAxes : TIkEditorNames::XAxes;
    // All three precision style combos use this one list. CopyDefault copies them by index, so the
    // index means the same entry in each: 0 is "Significant Digits", 1 is "Fixed Decimal Points".
    const QStringList precisionStyles{"Significant Digits", "Fixed Decimal Points"};

    // Built as a plain value and returned whole. IkDefineAxisPages hands it to the page set.
    TIkEditorTable t;
    t.prefix = p;
    // The tab sheet that holds every row of this table. Its name follows the same X/Y choice as
    // the prefix.
    t.tabSheet = x ? "XAxesTabSheet" : "YAxesTabSheet";
    // The name of the page's change handler is the prefix followed by "Change". CopyDefault starts
    // a write through form.ChangeKind with that same prefix.
    t.change = p + "Change";
    // Each row's path in On() picks the sub-page, with "/" between levels. For example,
    // "Labels/Cursor" is the "Cursor" tab inside "Labels". Rows on one sub-page appear in list
    // order. Where a row has a third argument, it gives the check box caption.
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General"),
        IkFlag("VisibleCheckBox", "Visible").On("General"),
        IkFlag("GridLinesVisibleCheckBox", "GridLinesVisible").On("General"),
        IkFlag("EnabledCheckBox", "Enabled").On("General"),
        IkFlag("PopupEnabledCheckBox", "PopupEnabled").On("General"),
        IkReal("MinEdit", "Min").On("General").Picker("MinTimePicker"),
        IkReal("SpanEdit", "Span").On("General").Picker("SpanTimePicker"),
        IkReal("DesiredStartEdit", "DesiredStart").On("General").Picker("DesiredStartTimePicker"),
        IkReal("DesiredIncrementEdit", "DesiredIncrement").On("General").Picker("DesiredIncrementTimePicker"),
        IkFlag("ReverseScaleCheckBox", "ReverseScale").On("General"),
        IkFlag("RestoreValuesOnResumeCheckBox", "RestoreValuesOnResume").On("General"),
        IkFlag("MasterUIInputCheckBox", "MasterUIInput", "Master UI Input").On("General"),
        IkList("ScaleTypeRadioGroup", "ScaleType", {"Linear", "Log10"}).On("General").Caption("Scale Type").Columns(2),
        // "Title"
        IkText("TitleTextEdit", "Title").On("Title").Caption("Text"),
        IkReal("TitleMarginEdit", "TitleMargin").On("Title").Caption("Margin"),
        IkFlag("TitleShowCheckBox", "TitleShow", "Show").On("Title"),
        IkFlag("TitleRotatedCheckBox", "TitleRotated", "Rotated").On("Title"),
        IkFont("TitleFontPicker", "TitleFont").On("Title").Caption("Font"),
        // "Labels", "(Default)"
        IkFlag("LabelVisibleCheckBox", "LabelsVisible", "Visible").On("Labels/(Default)"),
        IkReal("LabelMarginEdit", "LabelsMargin").On("Labels/(Default)").Caption("Margin"),
        IkList("LabelRotationComboBox", "LabelsRotation", {"0", "90", "180", "270"}).On("Labels/(Default)").Caption("Rotation"),
        IkList("LabelFormatStyleComboBox", "LabelsFormatStyle", IkFormatStyles()).On("Labels/(Default)").Caption("Format Style"),
        IkDateFormat("DateTimeFormatComboBox", "DateTimeFormat").On("Labels/(Default)").Caption("Date/Time Format"),
        IkList("LabelPrecisionStyleComboBox", "LabelsPrecisionStyle", precisionStyles).On("Labels/(Default)").Caption("Precision Style"),
        IkInteger("LabelPrecisionEdit", "LabelsPrecision").On("Labels/(Default)").Caption("Precision").Range(0, precisionMax),
        IkReal("LabelMinLengthEdit", "LabelsMinLength").On("Labels/(Default)").Caption("Min Length"),
        IkFlag("LabelMinLengthAutoAdjustCheckBox", "LabelsMinLengthAutoAdjust", "Min Length Auto Adjust").On("Labels/(Default)"),
        IkReal("LabelSeparationEdit", "LabelSeparation").On("Labels/(Default)").Caption("Separation"),
        IkFont("LabelFontPicker", "LabelsFont").On("Labels/(Default)").Caption("Font"),
        // "Labels", "Cursor"
        IkFlag("CursorUseDefaultFormatCheckBox", "CursorUseDefaultFormat", "Use Default Format").On("Labels/Cursor"),
        IkList("CursorFormatStyleComboBox", "CursorFormatStyle", IkFormatStyles()).On("Labels/Cursor").Caption("Format Style"),
        IkDateFormat("CursorDateTimeFormatComboBox", "CursorDateTimeFormat").On("Labels/Cursor").Caption("Date/Time Format"),
        IkList("CursorPrecisionStyleComboBox", "CursorPrecisionStyle", precisionStyles).On("Labels/Cursor").Caption("Precision Style"),
        IkInteger("CursorPrecisionEdit", "CursorPrecision").On("Labels/Cursor").Caption("Precision").Range(0, 20),
        IkReal("CursorMinLengthEdit", "CursorMinLength").On("Labels/Cursor").Caption("Min Length"),
        IkFlag("CursorMinLengthAutoAdjustCheckBox", "CursorMinLengthAutoAdjust", "Min Length Auto Adjust").On("Labels/Cursor"),
        IkButton("CursorCopyDefaultButton", "Copy Default", p + "CursorCopyDefaultButtonClick").On("Labels/Cursor"),
        // "Labels", "Legend"
        IkFlag("LegendUseDefaultFormatCheckBox", "LegendUseDefaultFormat", "Use Default Format").On("Labels/Legend"),
        IkList("LegendFormatStyleComboBox", "LegendFormatStyle", IkFormatStyles()).On("Labels/Legend").Caption("Format Style"),
        IkDateFormat("LegendDateTimeFormatComboBox", "LegendDateTimeFormat").On("Labels/Legend").Caption("Date/Time Format"),
        IkList("LegendPrecisionStyleComboBox", "LegendPrecisionStyle", precisionStyles).On("Labels/Legend").Caption("Precision Style"),
        IkInteger("LegendPrecisionEdit", "LegendPrecision").On("Labels/Legend").Caption("Precision").Range(0, precisionMax),
        IkReal("LegendMinLengthEdit", "LegendMinLength").On("Labels/Legend").Caption("Min Length"),
        IkFlag("LegendMinLengthAutoAdjustCheckBox", "LegendMinLengthAutoAdjust", "Min Length Auto Adjust").On("Labels/Legend"),
        IkButton("LegendCopyDefaultButton", "Copy Default", p + "LegendCopyDefaultButtonClick").On("Labels/Legend"),
        // "Tracking"
        IkFlag("TrackingEnabledCheckBox", "TrackingEnabled", "Enabled").On("Tracking"),
        IkList("TrackingStyleComboBox", "TrackingStyle",
               {"Scale Min & Max", "Scale Max", "Scale Min", "Scroll Smooth", "Scroll Page", "Expand Collapse",
                "Expand Collapse Fast", "Expand Min & Max"})
            .On("Tracking")
            .Caption("Style"),
        IkList("TrackingIncrementStyleComboBox", "TrackingIncrementStyle", {"Minimum", "Major", "Minor"}).On("Tracking").Caption("Increment Style"),
        IkList("TrackingAlignFirstStyleComboBox", "TrackingAlignFirstStyle", {"Min", "Max", "Auto", "None"}).On("Tracking").Caption("Align First Style"),
        IkReal("TrackingScrollCompressMaxEdit", "TrackingScrollCompressMax").On("Tracking").Caption("Scroll Compress Max"),
        IkReal("TrackingSpanMinimumEdit", "TrackingSpanMinimum").On("Tracking").Caption("Span Minimum"),
        IkReal("TrackingMaxMarginEdit", "TrackingMaxMargin").On("Tracking").Caption("Max Margin"),
        IkReal("TrackingMinMarginEdit", "TrackingMinMargin").On("Tracking").Caption("Min Margin"),
        // "Cursor"
        IkReal("CursorScalerEdit", "CursorScaler").On("Cursor").Caption("Scaler"),
        IkNote("CursorNoteLabel", x ? "Note: See X-Axes/Labels/Cursor Page For Additional Settings"
                                    : "Note: See Y-Axes/Labels/Cursor Page For Additional Settings")
            .On("Cursor"),
        // "Scroll"
        IkFlag("ScrollMinMaxEnabledCheckBox", "ScrollMinMaxEnabled", "Min Max Enabled").On("Scroll"),
        IkReal("ScrollMinEdit", "ScrollMin").On("Scroll").Caption("Min"),
        IkReal("ScrollMaxEdit", "ScrollMax").On("Scroll").Caption("Max"),
        // "Scale"
        IkFlag("ScaleLinesShowCheckBox", "ScaleLinesShow", "Lines Show").On("Scale"),
        IkColor("ScaleLinesColorPicker", "ScaleLinesColor").On("Scale").Caption("Lines Color"),
        IkInteger("MajorLengthEdit", "MajorLength").On("Scale").Range(0, 1000),
        IkInteger("MinorCountEdit", "MinorCount").On("Scale").Range(0, 100),
        IkInteger("MinorLengthEdit", "MinorLength").On("Scale").Range(0, 1000),
        IkInteger("InnerMarginEdit", "InnerMargin").On("Scale").Range(-1000, 1000),
        IkInteger("OuterMarginEdit", "OuterMargin").On("Scale").Range(-1000, 1000),
        IkReal("StartPercentEdit", "StartPercent").On("Scale"),
        IkReal("StopPercentEdit", "StopPercent").On("Scale").Store(&IkStoreStartStop),
        IkReal("StackingEndsMarginEdit", "StackingEndsMargin").On("Scale"),
        IkFlag("ForceStackingCheckBox", "ForceStacking", "Force Stacking").On("Scale"),
        IkName("AlignRefAxisNameComboBox", "AlignRefAxisName", same).On("Scale").Caption("Align Ref Axis"),
        // "Cartesian"
        IkList("CartesianStyleComboBox", "CartesianStyle", {"None", "Master", "Child"}).On("Cartesian").Caption("Style"),
        IkName("CartesianChildRefAxisNameComboBox", "CartesianChildRefAxisName", other).On("Cartesian").Caption("Child Ref Axis"),
        IkReal("CartesianChildRefValueEdit", "CartesianChildRefValue").On("Cartesian").Caption("Child Ref Value").Picker("CartesianChildRefValuePicker"),
        IkInteger("LayerEdit", "Layer").On("Cartesian").Range(0, 0),
    };
    // Lists every written property by name, and properties are written in this list's sequence,
    // not in row order. For example, "Layer" comes sixth here although its row is last. After this
    // call, the loop below sets StartPercent's write to -1 so that it is not written alone.
    t.WriteOrder({"Name", "Visible", "GridLinesVisible", "Enabled", "PopupEnabled", "Layer", "StartPercent",
                  "StopPercent", "Min", "Span", "DesiredStart", "DesiredIncrement", "ReverseScale",
                  "RestoreValuesOnResume", "MasterUIInput", "InnerMargin", "OuterMargin", "Title", "TitleMargin",
                  "TitleShow", "TitleRotated", "ScaleLinesShow", "ScaleLinesColor", "MajorLength", "MinorLength",
                  "MinorCount", "LabelsVisible", "LabelsMargin", "LabelsFormatStyle", "LabelsRotation",
                  "DateTimeFormat", "LabelsPrecisionStyle", "LabelsPrecision", "LabelsMinLength",
                  "LabelsMinLengthAutoAdjust", "CursorUseDefaultFormat", "CursorFormatStyle", "CursorDateTimeFormat",
                  "CursorPrecisionStyle", "CursorPrecision", "CursorMinLength", "CursorMinLengthAutoAdjust",
                  "LegendUseDefaultFormat", "LegendFormatStyle", "LegendDateTimeFormat", "LegendPrecisionStyle",
                  "LegendPrecision", "LegendMinLength", "LegendMinLengthAutoAdjust", "TrackingEnabled", "TrackingStyle",
                  "TrackingIncrementStyle", "TrackingAlignFirstStyle", "TrackingScrollCompressMax",
                  "TrackingSpanMinimum", "TrackingMaxMargin", "TrackingMinMargin", "StackingEndsMargin",
                  "ForceStacking", "LabelSeparation", "ScaleType", "CursorScaler", "ScrollMinMaxEnabled", "ScrollMin",
                  "ScrollMax", "CartesianStyle", "CartesianChildRefAxisName", "CartesianChildRefValue",
                  "AlignRefAxisName", "TitleFont", "LabelsFont"});
    // StartPercent is written together with StopPercent (IkStoreStartStop).
    for (TIkEditorRow& r : t.rows)
        if (r.property == "StartPercent") r.write = -1;
    // Returned with StartPercent excluded from the write sequence, so it is only stored through
    // the StopPercent row's IkStoreStartStop.
    return t;
}

// "Copy Default": the "(Default)" label format into the cursor or legend format, then the
// page's change handler writes it all.
void CopyDefault(TIkPlotEditorForm& form, const QString& p, const QString& target) {
    // Finds the six "(Default)" sub-page controls by page prefix and name. For example, p =
    // "YAxis" finds "YAxisLabelFormatStyleComboBox". The target controls below add "Cursor" or
    // "Legend" between the prefix and the name.
    auto* styleFrom = form.Control<TIkComponentEditorComboBox>(p + "LabelFormatStyleComboBox");
    auto* dateFrom = form.Control<TIkComponentEditorComboBox>(p + "DateTimeFormatComboBox");
    auto* precStyleFrom = form.Control<TIkComponentEditorComboBox>(p + "LabelPrecisionStyleComboBox");
    auto* precFrom = form.Control<TIkComponentEditorEdit>(p + "LabelPrecisionEdit");
    auto* minFrom = form.Control<TIkComponentEditorEdit>(p + "LabelMinLengthEdit");
    auto* autoFrom = form.Control<TIkComponentEditorCheckBox>(p + "LabelMinLengthAutoAdjustCheckBox");
    // The format style is copied as a combo index. This works because the "(Default)", "Cursor"
    // and "Legend" format combos are all filled from IkFormatStyles().
    form.Control<TIkComponentEditorComboBox>(p + target + "FormatStyleComboBox")->SetAsInteger(styleFrom->AsInteger());
    // The date/time format is copied as text, not as an index.
    form.Control<TIkComponentEditorComboBox>(p + target + "DateTimeFormatComboBox")->SetAsString(dateFrom->AsString());
    // Copied by index, which is safe because all three precision style combos use the shared
    // precisionStyles list.
    form.Control<TIkComponentEditorComboBox>(p + target + "PrecisionStyleComboBox")->SetAsInteger(precStyleFrom->AsInteger());
    // The precision is copied as a plain integer into the target's precision edit.
    form.Control<TIkComponentEditorEdit>(p + target + "PrecisionEdit")->SetAsInteger(precFrom->AsInteger());
    // The min length is copied as a float, and the auto adjust flag below as a boolean, so no
    // values are rounded on the way.
    form.Control<TIkComponentEditorEdit>(p + target + "MinLengthEdit")->SetAsFloat(minFrom->AsFloat());
    form.Control<TIkComponentEditorCheckBox>(p + target + "MinLengthAutoAdjustCheckBox")->SetAsBoolean(autoFrom->AsBoolean());
    // Called once, after all six target controls hold their new values, so a single pass writes
    // them to the axis together.
    form.ChangeKind(p);
}

}  // namespace

// Registers the X table, then the Y table, and then the two "Copy Default" handlers for each page.
// The handler names are the same strings the IkButton rows give as their third argument, and that
// shared name is what binds each button to its handler.
void IkDefineAxisPages(TIkEditorPageSet& set) {
    set.AddTable(AxisTable(true));
    set.AddTable(AxisTable(false));
    // The lambdas capture p by value. The loop variable only refers into the temporary initializer
    // list, so a copy keeps the prefix valid after the loop ends.
    for (const QString& p : {QStringLiteral("XAxis"), QStringLiteral("YAxis")}) {
        // The X page's cursor button copies into the X page's cursor controls only, because the
        // prefix is fixed when the handler is made.
        set.AddHandler(p + "CursorCopyDefaultButtonClick", [p](TIkPlotEditorForm& f, QObject*) { CopyDefault(f, p, "Cursor"); });
        // The legend twin of the handler above, on the same page prefix.
        set.AddHandler(p + "LegendCopyDefaultButtonClick", [p](TIkPlotEditorForm& f, QObject*) { CopyDefault(f, p, "Legend"); });
    }
}
