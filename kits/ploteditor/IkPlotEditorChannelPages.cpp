// The "Channels" page: every setting of the selected channel, the point statistics on demand and
// the channel's own files and log. The page adapts to the plot's channel class: an XY plot's
// channels have no bar, high/low, fill or digital drawing, no fast draw and no interpolation, so
// those tabs and controls are hidden there and their rows are neither loaded nor written.
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorPageSupport.h"
#include "kits/ploteditor/IkPlotEditorPages.h"

#include "kits/instruments/plot/IkPlotLineChannel.h"
#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"
#include "platform/gui/StdControls.h"

#include <QListWidget>
#include <QTabWidget>

namespace {

// The order of entries is the combo index. The markers pen and bar pen style combos share this
// list, while the trace line style uses its own shorter list.
const QStringList kPenStyles{"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
// The markers brush, bar brush and fill style combos share this list and its index order.
const QStringList kBrushStyles{"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"};

// True for any object qobject_cast accepts as a TIkPlotChannel, subclasses included. It is false
// for a null target, because qobject_cast returns null for null. Line() attaches it as the
// condition on a row.
bool IsLineChannel(QObject* target) { return qobject_cast<TIkPlotChannel*>(target) != nullptr; }

// A row that exists only on the line plot's channel.
TIkEditorRow Line(TIkEditorRow r) { return r.When(&IsLineChannel); }

// The statistics displays: suffix and label, in the order of TIkChannelStatsTexts.
struct StatsDisplay {
    // Added after the "Channel" prefix to form the display's control name. For example,
    // "StatsMemoryDisplay" becomes "ChannelStatsMemoryDisplay".
    const char* suffix;
    const char* caption;
    // A pointer to a member that picks one string out of a TIkChannelStatsTexts.
    // RefreshChannelStats reads it with texts.*d.text.
    QString TIkChannelStatsTexts::*text;
};
// The single list behind the display rows, the reset and the refresh. ChannelTable appends one
// display row per entry in this order, and both stats functions walk it the same way. A new entry
// therefore gets its row, its reset and its refresh from this list alone.
const StatsDisplay kStats[] = {
    {"StatsPointCountDisplay", "Point Count", &TIkChannelStatsTexts::PointCount},
    {"StatsPointCapacityDisplay", "Point Capacity", &TIkChannelStatsTexts::PointCapacity},
    {"StatsMemoryDisplay", "Memory Used", &TIkChannelStatsTexts::Memory},
    {"StatsDataPointSizeDisplay", "Data Point Size", &TIkChannelStatsTexts::DataPointSize},
    {"StatsMaxDataPointsDisplay", "Max Data Points", &TIkChannelStatsTexts::MaxDataPoints},
    {"StatsXMinDisplay", "X-Min", &TIkChannelStatsTexts::XMin},
    {"StatsXMaxDisplay", "X-Max", &TIkChannelStatsTexts::XMax},
    {"StatsXMeanDisplay", "X-Mean", &TIkChannelStatsTexts::XMean},
    {"StatsYMinDisplay", "Y-Min", &TIkChannelStatsTexts::YMin},
    {"StatsYMaxDisplay", "Y-Max", &TIkChannelStatsTexts::YMax},
    {"StatsYMeanDisplay", "Y-Mean", &TIkChannelStatsTexts::YMean},
};

// Filters are written as "description|pattern" pairs. Each is passed with a default extension to
// File() on the matching picker rows.
const QString kConfigFilter = QStringLiteral("Config (*.cfg)|*.cfg|All Files (*.*)|*.*");
const QString kDataFilter = QStringLiteral("Data (*.dat)|*.dat|All Files (*.*)|*.*");
const QString kLogFilter = QStringLiteral("Log (*.log)|*.log|All Files (*.*)|*.*");

// Compares the master's channel factory with the XY channel factory by function pointer. Without a
// master the result is false, so the page shows the line channel controls.
bool XYChannelClass(TIkPlotEditorForm& form) {
    return form.Master() && form.Master()->ChannelClass() == &IkCreateChannel<TIkXYPlotChannel>;
}

// The tabs and controls that exist only for line channels, shown or hidden by the channel class.
void AdaptToChannelClass(TIkPlotEditorForm& form) {
    // line is true unless the channel class is the XY factory.
    const bool line = !XYChannelClass(form);
    // Works on the four line-only tab sheets inside the channel page control.
    auto* pages = form.Control<TIkComponentEditorPageControl>("ChannelPageControl");
    for (const char* sheet : {"ChannelHighLowTabSheet", "ChannelBarTabSheet", "ChannelFillTabSheet", "ChannelDigitalTabSheet"}) {
        // indexOf returns -1 for a sheet that is not in the tab widget, and the check below skips
        // it. The tab is hidden rather than removed, so its index stays the same on the next call.
        const int i = pages->Tabs()->indexOf(form.Control<TIkComponentEditorTabSheet>(QString::fromLatin1(sheet)));
        if (i >= 0) pages->Tabs()->setTabVisible(i, line);
    }
    // These three controls sit on the General and Trace tabs, which stay visible, so each is shown
    // or hidden on its own.
    for (const char* name : {"ChannelFastDrawCheckBox", "ChannelInterpolationStyleComboBox", "ChannelInterpolationStyleLabel"})
        form.Control<TControl>(QString::fromLatin1(name))->SetVisible(line);
}

// Does nothing unless the target is a TIkPlotChannelCustom. Otherwise it passes the channel's
// LoggingActive() state to IkLoadLogState under the "Channel" prefix.
void LoadLogState(TIkPlotEditorForm& form, QObject* target) {
    if (auto* channel = qobject_cast<TIkPlotChannelCustom*>(target)) IkLoadLogState(form, "Channel", channel->LoggingActive());
}

// Null when the "Channel" list has no selection or the selected object is not a
// TIkPlotChannelCustom. Every handler below checks for this.
TIkPlotChannelCustom* SelectedChannel(TIkPlotEditorForm& form) {
    return qobject_cast<TIkPlotChannelCustom*>(form.Selected("Channel"));
}

// Templated because the open and save pickers are different control classes, and each returns its
// chosen FileName().
template <class Picker>
QString PickedFile(TIkPlotEditorForm& form, const char* name) {
    return form.Control<Picker>(QString::fromLatin1(name))->FileName();
}

// update() only schedules a repaint of the list's viewport. The entries are redrawn once control
// returns to the event loop.
void RepaintChannelList(TIkPlotEditorForm& form) { form.List("Channel")->List()->viewport()->update(); }

// Every display shows "Click Refresh" for a selected channel, nothing without one.
void ResetChannelStats(TIkPlotEditorForm& form) {
    // Every display gets the same text: the translated "Click Refresh" when a channel is selected,
    // and an empty string when none is.
    const QString text = SelectedChannel(form) ? form.Translated(QStringLiteral("Click Refresh")) : QString();
    for (const StatsDisplay& d : kStats) form.Control<TLabel>("Channel" + QString::fromLatin1(d.suffix))->SetCaption(text);
}

// The statistics of the selected channel, computed now.
void RefreshChannelStats(TIkPlotEditorForm& form) {
    // With no channel selected, this falls back to the reset, which empties every display.
    TIkPlotChannelCustom* channel = SelectedChannel(form);
    if (!channel) {
        ResetChannelStats(form);
        return;
    }
    // The statistics are computed once for the channel, and then each display takes its own field
    // through the member pointer.
    const TIkChannelStatsTexts texts = IkChannelStatsTexts(channel);
    for (const StatsDisplay& d : kStats) form.Control<TLabel>("Channel" + QString::fromLatin1(d.suffix))->SetCaption(texts.*d.text);
}

// Builds the channel table. Rows wrapped in Line() carry the IsLineChannel condition, and
// beforeLoad hides their tabs or controls when the plot's channel class is XY.
TIkEditorTable ChannelTable() {
    TIkEditorTable t;
    t.prefix = "Channel";
    t.tabSheet = "ChannelsTabSheet";
    t.change = "ChannelChange";
    // Rows with Group() sit in a group box on their sub-page. Where a second argument is given, it
    // names the group box control, as on the File I/O groups.
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General"),
        IkText("TitleEdit", "TitleText").On("General").Caption("Title"),
        IkColor("ColorPicker", "Color").On("General"),
        IkName("XAxisNameComboBox", "XAxisName", TIkEditorNames::XAxes).On("General").Caption("X-Axis Name"),
        IkName("YAxisNameComboBox", "YAxisName", TIkEditorNames::YAxes).On("General").Caption("Y-Axis Name"),
        IkFlag("XAxisTrackingEnabled", "XAxisTrackingEnabled", "X-Axis Tracking").On("General"),
        IkFlag("YAxisTrackingEnabled", "YAxisTrackingEnabled", "Y-Axis Tracking").On("General"),
        IkFlag("VisibleCheckBox", "Visible", "Visible").On("General"),
        IkFlag("VisibleInLegendCheckBox", "VisibleInLegend", "Visible In Legend").On("General"),
        IkInteger("RingBufferSizeEdit", "RingBufferSize").On("General"),
        IkFlag("PopupEnabledCheckBox", "PopupEnabled", "Popup Enabled").On("General"),
        Line(IkFlag("FastDrawCheckBox", "FastDrawEnabled", "Fast Draw").On("General")),
        IkList("DataStyleComboBox", "DataStyle", {"Standard", "Compact", "Compact Interval", "Full Feature"}).On("General"),
        IkInteger("LayerEdit", "Layer").On("General").Range(0, 0),
        IkFlag("UserCanMoveDataPointsCheckBox", "UserCanMoveDataPoints", "User Can Move Data Points").On("General"),
        IkList("UserCanMoveDataPointsStyleComboBox", "UserCanMoveDataPointsStyle", {"X and Y", "X Only", "Y Only"})
            .On("General")
            .Caption("Move Style"),
        // Loaded and written for every channel class: ClipToAxes belongs to every channel.
        IkFlag("ClipToAxesCheckBox", "ClipToAxes", "Clip To Axes").On("General"),
        // "Trace"
        IkFlag("TraceVisibleCheckBox", "TraceVisible", "Visible").On("Trace"),
        IkList("TraceLineStyleComboBox", "TraceLineStyle", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"})
            .On("Trace")
            .Caption("Line Style"),
        IkInteger("TraceLineWidthEdit", "TraceLineWidth").On("Trace").Caption("Line Width").Range(0, 100),
        Line(IkList("InterpolationStyleComboBox", "InterpolationStyle",
                    {"Straight Line", "Cubic Spline", "Polynomial", "Rational", "Differential", "Differential Terminated"})
                 .On("Trace")
                 .Caption("Interpolation Style")),
        // "Marker"
        IkFlag("MarkersVisible", "MarkersVisible", "Visible").On("Marker"),
        IkFlag("MarkersAllowIndividual", "MarkersAllowIndividual", "Allow Individual").On("Marker"),
        IkList("MarkersStyleComboBox", "MarkersStyle",
               {"Circle", "Square", "Diamond", "Cross", "Plus", "Triangle Up", "Triangle Down", "Triangle Left",
                "Triangle Right", "Vertical Line", "Horizontal Line", "Character"})
            .On("Marker")
            .Caption("Style"),
        IkInteger("MarkersSizeEdit", "MarkersSize").On("Marker").Caption("Size").Range(0, 100),
        IkInteger("MarkersTurnOffLimitEdit", "MarkersTurnOffLimit").On("Marker").Caption("Turn Off Limit").Range(0, 20000, 100),
        IkFont("MarkersFontPicker", "MarkersFont").On("Marker").Caption("Font"),
        IkList("MarkersPenStyleComboBox", "MarkersPenStyle", kPenStyles).On("Marker").Group("Pen").Caption("Style"),
        IkColor("MarkersPenColorPicker", "MarkersPenColor").On("Marker").Group("Pen").Caption("Color"),
        IkInteger("MarkersPenWidthEdit", "MarkersPenWidth").On("Marker").Group("Pen").Caption("Width").Range(0, 100),
        IkFlag("MarkersPenUseChannelColorCheckBox", "MarkersPenUseChannelColor", "Use Channel Color").On("Marker").Group("Pen"),
        IkList("MarkersBrushStyleComboBox", "MarkersBrushStyle", kBrushStyles).On("Marker").Group("Brush").Caption("Style"),
        IkColor("MarkersBrushColorPicker", "MarkersBrushColor").On("Marker").Group("Brush").Caption("Color"),
        IkFlag("MarkersBrushUseChannelColorCheckBox", "MarkersBrushUseChannelColor", "Use Channel Color").On("Marker").Group("Brush"),
        // "Bar"
        Line(IkFlag("BarEnabledCheckBox", "BarEnabled", "Enabled").On("Bar")),
        Line(IkReal("BarReferenceEdit", "BarReference").On("Bar").Caption("Reference")),
        Line(IkReal("BarWidthEdit", "BarWidth").On("Bar").Caption("Width").Picker("ikComponentEditorValueConverterPicker1")),
        Line(IkList("BarPenStyleComboBox", "BarPenStyle", kPenStyles).On("Bar").Group("Pen").Caption("Style")),
        Line(IkColor("BarPenColorPicker", "BarPenColor").On("Bar").Group("Pen").Caption("Color")),
        Line(IkInteger("BarPenWidthEdit", "BarPenWidth").On("Bar").Group("Pen").Caption("Width").Range(0, 100)),
        Line(IkFlag("BarPenUseChannelColorCheckBox", "BarPenUseChannelColor", "Use Channel Color").On("Bar").Group("Pen")),
        Line(IkList("BarBrushStyleComboBox", "BarBrushStyle", kBrushStyles).On("Bar").Group("Brush").Caption("Style")),
        Line(IkColor("BarBrushColorPicker", "BarBrushColor").On("Bar").Group("Brush").Caption("Color")),
        Line(IkFlag("BarBrushUseChannelColorCheckBox", "BarBrushUseChannelColor", "Use Channel Color").On("Bar").Group("Brush")),
        // "High/Low"
        Line(IkFlag("HighLowEnabledCheckBox", "HighLowEnabled", "Enabled").On("High/Low")),
        Line(IkList("HighLowStyleComboBox", "HighLowStyle", {"Open/Close", "Candlestick"}).On("High/Low").Caption("Style")),
        Line(IkFlag("HighLowOpenShowCheckBox", "HighLowOpenShow", "Show").On("High/Low/Open/Close").Group("Open")),
        Line(IkColor("HighLowOpenColorPicker", "HighLowOpenColor").On("High/Low/Open/Close").Group("Open").Caption("Color")),
        Line(IkReal("HighLowOpenWidthEdit", "HighLowOpenWidth").On("High/Low/Open/Close").Group("Open").Caption("Width").Picker("HighLowOpenWidthPicker")),
        Line(IkReal("HighLowOpenHeightEdit", "HighLowOpenHeight").On("High/Low/Open/Close").Group("Open").Caption("Height").Picker("HighLowOpenHeightPicker")),
        Line(IkFlag("HighLowCloseShowCheckBox", "HighLowCloseShow", "Show").On("High/Low/Open/Close").Group("Close")),
        Line(IkColor("HighLowCloseColorPicker", "HighLowCloseColor").On("High/Low/Open/Close").Group("Close").Caption("Color")),
        Line(IkReal("HighLowCloseWidthEdit", "HighLowCloseWidth").On("High/Low/Open/Close").Group("Close").Caption("Width").Picker("HighLowCloseWidthPicker")),
        Line(IkReal("HighLowCloseHeightEdit", "HighLowCloseHeight").On("High/Low/Open/Close").Group("Close").Caption("Height").Picker("HighLowCloseHeightPicker")),
        Line(IkColor("HighLowBarColorPicker", "HighLowBarColor").On("High/Low/Open/Close").Group("Bar").Caption("Color")),
        Line(IkReal("HighLowBarWidthEdit", "HighLowBarWidth").On("High/Low/Open/Close").Group("Bar").Caption("Width").Picker("HighLowBarWidthPicker")),
        Line(IkColor("HighLowShadowColorPicker", "HighLowShadowColor").On("High/Low/Candlestick").Caption("Shadow Color")),
        Line(IkColor("HighLowBullishColorPicker", "HighLowBullishColor").On("High/Low/Candlestick").Caption("Bullish Color")),
        Line(IkColor("HighLowBearishColorPicker", "HighLowBearishColor").On("High/Low/Candlestick").Caption("Bearish Color")),
        // "Fill"
        Line(IkFlag("FillEnabledCheckBox", "FillEnabled", "Enabled").On("Fill")),
        Line(IkReal("FillReferenceEdit", "FillReference").On("Fill").Caption("Reference")),
        Line(IkFlag("FillUseChannelColorCheckBox", "FillUseChannelColor", "Use Channel Color").On("Fill")),
        Line(IkList("FillStyleComboBox", "FillStyle", kBrushStyles).On("Fill").Caption("Style")),
        Line(IkColor("FillColorPicker", "FillColor").On("Fill").Caption("Color")),
        // "Digital"
        Line(IkFlag("DigitalEnabledCheckBox", "DigitalEnabled", "Enabled").On("Digital")),
        Line(IkReal("DigitalReferenceHighEdit", "DigitalReferenceHigh").On("Digital").Caption("Reference High")),
        Line(IkReal("DigitalReferenceLowEdit", "DigitalReferenceLow").On("Digital").Caption("Reference Low")),
        Line(IkList("DigitalReferenceStyleComboBox", "DigitalReferenceStyle", {"Scale", "Percent"}).On("Digital").Caption("Reference Style")),
        // "File I/O"
        IkOpenPicker("PropertiesOpenPicker", "Load", "ChannelPropertiesOpenPickerChange").On("File I/O").Group("Properties", "ChannelPropertiesGroupBox").File(kConfigFilter, "cfg"),
        IkSavePicker("PropertiesSavePicker", "Save", "ChannelPropertiesSavePickerChange").On("File I/O").Group("Properties", "ChannelPropertiesGroupBox").File(kConfigFilter, "cfg"),
        IkOpenPicker("DataOpenPicker", "Load", "ChannelDataOpenPickerChange").On("File I/O").Group("Data", "ChannelDataGroupBox").File(kDataFilter, "dat"),
        IkSavePicker("DataSavePicker", "Save", "ChannelDataSavePickerChange").On("File I/O").Group("Data", "ChannelDataGroupBox").File(kDataFilter, "dat"),
        IkText("LogFileNameEdit", "LogFileName").On("File I/O").Group("Log").Caption("File Name"),
        IkOpenPicker("LogFileNamePicker", "...", "ChannelLogFileNamePickerChange").On("File I/O").Group("Log").File(kLogFilter, "log"),
        IkInteger("LogBufferSizeEdit", "LogBufferSize").On("File I/O").Group("Log").Caption("Buffer Size").Range(0, 32767),
        IkButton("LogActivateButton", "Activate", "ChannelLogActivateButtonClick").On("File I/O").Group("Log"),
        IkButton("LogDeactivateButton", "Deactivate", "ChannelLogDeactivateButtonClick").On("File I/O").Group("Log"),
    };
    // "Stats"
    for (const StatsDisplay& d : kStats) t.rows.push_back(IkDisplay(d.suffix, d.caption).On("Stats"));
    // Added after the stats displays, so "Refresh" comes last on the "Stats" sub-page.
    t.rows.push_back(IkButton("StatsRefreshButton", "Refresh", "ChannelStatsRefreshButtonClick").On("Stats"));

    // The write sequence. Every row wrapped in Line() is listed after "MarkersFont", and
    // "ClipToAxes" sits among them although its row has no Line() condition.
    t.WriteOrder({"Name", "Visible", "PopupEnabled", "Layer", "TitleText", "VisibleInLegend", "UserCanMoveDataPoints",
                  "UserCanMoveDataPointsStyle", "RingBufferSize", "Color", "XAxisName", "YAxisName",
                  "XAxisTrackingEnabled", "YAxisTrackingEnabled", "DataStyle", "TraceVisible", "TraceLineStyle",
                  "TraceLineWidth", "MarkersVisible", "MarkersAllowIndividual", "MarkersSize", "MarkersStyle",
                  "MarkersPenColor", "MarkersPenUseChannelColor", "MarkersPenStyle", "MarkersPenWidth",
                  "MarkersBrushColor", "MarkersBrushUseChannelColor", "MarkersBrushStyle", "MarkersTurnOffLimit",
                  "LogFileName", "LogBufferSize", "MarkersFont",
                  // line channels only (the rows say so)
                  "FillEnabled", "FillReference", "FillStyle", "FillColor", "FillUseChannelColor", "BarEnabled",
                  "BarWidth", "BarReference", "BarPenUseChannelColor", "BarPenStyle", "BarPenColor", "BarPenWidth",
                  "BarBrushUseChannelColor", "BarBrushStyle", "BarBrushColor", "HighLowStyle", "HighLowEnabled",
                  "HighLowBarColor", "HighLowBarWidth", "HighLowOpenShow", "HighLowOpenColor", "HighLowOpenWidth",
                  "HighLowOpenHeight", "HighLowCloseShow", "HighLowCloseColor", "HighLowCloseWidth",
                  "HighLowCloseHeight", "HighLowShadowColor", "HighLowBullishColor", "HighLowBearishColor",
                  "DigitalEnabled", "DigitalReferenceHigh", "DigitalReferenceLow", "DigitalReferenceStyle",
                  "FastDrawEnabled", "ClipToAxes", "InterpolationStyle"});
    // Runs before each load, so tab and control visibility follow the current channel class every
    // time the page is filled.
    t.beforeLoad = [](TIkPlotEditorForm& form, QObject*) { AdaptToChannelClass(form); };
    // Runs after the rows are loaded and sets the log controls from the channel's logging state.
    t.afterLoad = [](TIkPlotEditorForm& form, QObject* target) { LoadLogState(form, target); };
    // Another channel chosen: its statistics are computed only on "Refresh".
    t.selectionChanged = &ResetChannelStats;
    // The log file picker's dialog starts at the channel's log file.
    t.afterWrite = [](TIkPlotEditorForm& form, QObject* target) {
        // Only a TIkPlotChannelCustom target updates the picker. Any other target leaves the
        // picker's file name as it was.
        if (auto* c = qobject_cast<TIkPlotChannelCustom*>(target))
            form.Control<TIkComponentEditorOpenPicker>("ChannelLogFileNamePicker")->SetFileName(c->LogFileName());
    };
    // Returned with the hooks attached. IkDefineChannelPages passes it to the page set unchanged.
    return t;
}

}  // namespace

// Registers the channel table and the handlers that its buttons and pickers name in their rows.
// Every handler except the log file picker does nothing when no channel is selected.
void IkDefineChannelPages(TIkEditorPageSet& set) {
    set.AddTable(ChannelTable());
    // Statistics are computed only here, on demand. A new selection only resets the displays.
    set.AddHandler("ChannelStatsRefreshButtonClick", [](TIkPlotEditorForm& f, QObject*) { RefreshChannelStats(f); });
    // Loads the channel's properties from the chosen file.
    set.AddHandler("ChannelPropertiesOpenPickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotChannelCustom* c = SelectedChannel(f)) {
            c->LoadPropertiesFromFile(PickedFile<TIkComponentEditorOpenPicker>(f, "ChannelPropertiesOpenPicker"));
            // Loading properties can change how the channel appears in the list, so the list is
            // repainted afterwards.
            RepaintChannelList(f);
        }
    });
    // Saves the selected channel's properties to the file chosen in the save picker.
    set.AddHandler("ChannelPropertiesSavePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotChannelCustom* c = SelectedChannel(f))
            c->SavePropertiesToFile(PickedFile<TIkComponentEditorSavePicker>(f, "ChannelPropertiesSavePicker"));
    });
    // The points are replaced only when the whole file was read.
    set.AddHandler("ChannelDataOpenPickerChange", [](TIkPlotEditorForm& f, QObject*) {
        // The channel and the chosen file name are passed to IkLoadChannelDataKeepingPoints.
        if (TIkPlotChannelCustom* c = SelectedChannel(f))
            IkLoadChannelDataKeepingPoints(c, PickedFile<TIkComponentEditorOpenPicker>(f, "ChannelDataOpenPicker"));
    });
    // Saves the selected channel's data points to the chosen file.
    set.AddHandler("ChannelDataSavePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotChannelCustom* c = SelectedChannel(f))
            c->SaveDataToFile(PickedFile<TIkComponentEditorSavePicker>(f, "ChannelDataSavePicker"));
    });
    // Copies the chosen file name into the log file name edit. ChangeKind("Channel") then writes
    // the page, as if the name had been typed. There is no channel check here.
    set.AddHandler("ChannelLogFileNamePickerChange", [](TIkPlotEditorForm& f, QObject*) {
        f.Control<TIkComponentEditorEdit>("ChannelLogFileNameEdit")
            ->SetAsString(PickedFile<TIkComponentEditorOpenPicker>(f, "ChannelLogFileNamePicker"));
        // Without this call the new name would appear only in the edit.
        f.ChangeKind("Channel");
    });
    set.AddHandler("ChannelLogActivateButtonClick", [](TIkPlotEditorForm& f, QObject*) {
        // Turns logging on for the selected channel, then calls UpdateChannelEdit after the
        // change.
        if (TIkPlotChannelCustom* c = SelectedChannel(f)) {
            c->LogActivate(false);
            f.UpdateChannelEdit();
        }
    });
    // The counterpart of Activate: it turns logging off and then calls UpdateChannelEdit.
    set.AddHandler("ChannelLogDeactivateButtonClick", [](TIkPlotEditorForm& f, QObject*) {
        if (TIkPlotChannelCustom* c = SelectedChannel(f)) {
            // Called only with a channel selected. UpdateChannelEdit follows the state change.
            c->LogDeactivate();
            f.UpdateChannelEdit();
        }
    });
}
