// The pages of the smaller kinds: "ToolBar", "Legend", "Tables", "Data View", "Cursors",
// "Limits", "Labels" and the "Title" sub-page of "Control", which edits the plot's title (label 0
// of the label list). Each is a table in its change handler's write order; the generic loader and
// writer do the rest.
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorPages.h"

#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/instruments/plot/IkPlotParts.h"

#include <QListWidget>

namespace {

// Fills the fields every table here shares and derives the change handler's name by adding
// "Change" to the prefix, so "ToolBar" gives "ToolBarChange" and "Title" gives "TitleChange", the
// name the handler registered at the end of this file uses.
TIkEditorTable Table(const QString& prefix, const QString& tabSheet) {
    TIkEditorTable t;
    t.prefix = prefix;
    t.tabSheet = tabSheet;
    t.change = prefix + "Change";
    return t;
}

// Rows are listed in layout order, top to bottom; the separate write order below fixes the order
// in which their properties are stored back to the toolbar.
TIkEditorTable ToolBarTable() {
    TIkEditorTable t = Table("ToolBar", "ToolBarTabSheet");
    // One shared caption string puts all twelve "Show…" flags into a single group, so a change to
    // the group title has to be made only here.
    const QString show = QStringLiteral("Show Button");
    t.rows = {
        IkText("NameEdit", "Name").Hidden(),
        IkFlag("VisibleCheckBox", "Visible", "Visible"),
        IkFlag("EnabledCheckBox", "Enabled", "Enabled"),
        IkFlag("PopupEnabledCheckBox", "PopupEnabled", "Popup Enabled"),
        IkFlag("FlatBorderCheckBox", "FlatBorder", "Flat Border"),
        IkFlag("FlatButtonsCheckBox", "FlatButtons", "Flat Buttons"),
        IkFlag("SmallButtonsCheckBox", "SmallButtons", "Small Buttons"),
        IkReal("ZoomInOutFactorEdit", "ZoomInOutFactor").Caption("Zoom In/Out Factor"),
        IkFlag("ShowEditButtonCheckBox", "ShowEditButton", "Edit").Group(show),
        IkFlag("ShowCopyButtonCheckBox", "ShowCopyButton", "Copy").Group(show),
        IkFlag("ShowSaveButtonCheckBox", "ShowSaveButton", "Save").Group(show),
        IkFlag("ShowPrintButtonCheckBox", "ShowPrintButton", "Print").Group(show),
        IkFlag("ShowResumeButtonCheckBox", "ShowResumeButton", "Resume").Group(show),
        IkFlag("ShowPauseButtonCheckBox", "ShowPauseButton", "Pause").Group(show),
        IkFlag("ShowAxesModeButtonsCheckBox", "ShowAxesModeButtons", "Axes Mode").Group(show),
        IkFlag("ShowZoomInOutButtonsCheckBox", "ShowZoomInOutButtons", "Zoom In/Out").Group(show),
        IkFlag("ShowZoomBoxButtonCheckBox", "ShowZoomBoxButton", "Zoom Box").Group(show),
        IkFlag("ShowCursorButtonCheckBox", "ShowCursorButton", "Cursor").Group(show),
        IkFlag("ShowSelectButtonCheckBox", "ShowSelectButton", "Select").Group(show),
        IkFlag("ShowPreviewButtonCheckBox", "ShowPreviewButton", "Preview").Group(show),
    };
    // The write order differs from the layout. ZoomInOutFactor is laid out eighth but written
    // last, and Edit, Copy, Save and Print, which come first in the group, are written after
    // Cursor. Each of the twenty row properties appears once.
    t.WriteOrder({"Name", "Visible", "Enabled", "PopupEnabled", "FlatBorder", "FlatButtons", "SmallButtons",
                  "ShowResumeButton", "ShowPauseButton", "ShowAxesModeButtons", "ShowZoomInOutButtons",
                  "ShowSelectButton", "ShowZoomBoxButton", "ShowCursorButton", "ShowEditButton", "ShowCopyButton",
                  "ShowSaveButton", "ShowPrintButton", "ShowPreviewButton", "ZoomInOutFactor"});
    return t;
}

// The Legend rows are spread over three sub-pages, "General", "Columns" and "Wrap", chosen per row
// with On. The name row is hidden, as on the toolbar page.
TIkEditorTable LegendTable() {
    TIkEditorTable t = Table("Legend", "LegendTabSheet");
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General").Hidden(),
        IkReal("ColumnSpacingEdit", "ColumnSpacing").On("General"),
        IkFont("FontPicker", "Font").On("General").Caption("Font"),
        IkFlag("VisibleCheckbox", "Visible", "Visible").On("General"),
        IkFlag("EnabledCheckbox", "Enabled", "Enabled").On("General"),
        IkFlag("PopupEnabledCheckbox", "PopupEnabled", "Popup Enabled").On("General"),
        IkReal("LeftMarginEdit", "MarginLeft").On("General").Group("Margin").Caption("Left"),
        IkReal("TopMarginEdit", "MarginTop").On("General").Group("Margin").Caption("Top"),
        IkReal("BottomMarginEdit", "MarginBottom").On("General").Group("Margin").Caption("Bottom"),
        IkReal("RightMarginEdit", "MarginRight").On("General").Group("Margin").Caption("Right"),
        IkFont("SelectedItemFontPicker", "SelectedItemFont").On("General").Group("Selected Item").Caption("Font"),
        IkColor("SelectedItemColorPicker", "SelectedItemBackGroundColor").On("General").Group("Selected Item").Caption("Background Color"),
        IkFlag("BackGroundTransparentCheckBox", "BackGroundTransparent", "Transparent").On("General").Group("Background"),
        IkColor("BackgroundColorPicker", "BackGroundColor").On("General").Group("Background").Caption("Color"),
        IkReal("ChannelNameMaxWidthEdit", "ChannelNameMaxWidth").On("General").Group("Channel Name").Caption("Max Width"),
        IkList("ChannelNameColorStyleComboBox", "ChannelNameColorStyle", {"Font", "ChannelColor", "XAxisFontColor ", "YAxisFontColor"})
            .On("General")
            .Group("Channel Name")
            .Caption("Color Style"),
        IkInteger("LineColumnWidthEdit", "LineColumnWidth").On("General").Group("Line Column").Caption("Width"),
        IkInteger("LineColumnHeightEdit", "LineColumnHeight").On("General").Group("Line Column").Caption("Height"),
        // "Columns"
        IkFlag("ShowXAxisTitleCheckbox", "ShowColumnXAxisTitle", "X-Axis Title").On("Columns").Group("Show"),
        IkFlag("ShowYAxisTitleCheckbox", "ShowColumnYAxisTitle", "Y-Axis Title").On("Columns").Group("Show"),
        IkFlag("ShowMarkerCheckbox", "ShowColumnMarker", "Marker").On("Columns").Group("Show"),
        IkFlag("ShowXValueCheckbox", "ShowColumnXValue", "X-Value").On("Columns").Group("Show"),
        IkFlag("ShowYValueCheckbox", "ShowColumnYValue", "Y-Value").On("Columns").Group("Show"),
        IkFlag("ShowLineCheckbox", "ShowColumnLine", "Line").On("Columns").Group("Show"),
        IkFlag("ShowYMaxCheckbox", "ShowColumnYMax", "Y-Max").On("Columns").Group("Show"),
        IkFlag("ShowYMinCheckbox", "ShowColumnYMin", "Y-Min").On("Columns").Group("Show"),
        IkFlag("ShowYMeanCheckbox", "ShowColumnYMean", "Y-Mean").On("Columns").Group("Show"),
        IkFlag("ColumnTitlesVisibleCheckbox", "ColumnTitlesVisible", "Visible").On("Columns").Group("Titles"),
        IkFont("ColumnTitlesFontPicker", "ColumnTitlesFont").On("Columns").Group("Titles").Caption("Font"),
    };
    // "Wrap": the same five for columns and rows.
    for (const QString& w : {QStringLiteral("Col"), QStringLiteral("Row")}) {
        // The group caption is just "Col" or "Row", so the two wrap group boxes are told apart
        // only by that word and by their explicit box names.
        const QString g = w;
        // For w = "Col" this builds control "WrapColDesiredCountEdit", property
        // "WrapColDesiredCount" and group box "LegendWrapColGroupBox". The count is bounded to
        // 1..1000, and the Auto Count Max row below uses the same bounds.
        t.rows.push_back(IkInteger("Wrap" + w + "DesiredCountEdit", "Wrap" + w + "DesiredCount").On("Wrap").Group(g, "LegendWrap" + w + "GroupBox").Caption("Desired Count").Range(1, 1000));
        // Every row in the loop passes the same two-argument Group, so all five settings for one
        // direction land in the same named box.
        t.rows.push_back(IkFlag("Wrap" + w + "AutoCountEnabledCheckBox", "Wrap" + w + "AutoCountEnabled", "Auto Count Enabled").On("Wrap").Group(g, "LegendWrap" + w + "GroupBox"));
        t.rows.push_back(IkInteger("Wrap" + w + "AutoCountMaxEdit", "Wrap" + w + "AutoCountMax").On("Wrap").Group(g, "LegendWrap" + w + "GroupBox").Caption("Auto Count Max").Range(1, 1000));
        t.rows.push_back(IkFlag("Wrap" + w + "SpacingAutoCheckBox", "Wrap" + w + "SpacingAuto", "Spacing Auto").On("Wrap").Group(g, "LegendWrap" + w + "GroupBox"));
        // Spacing Min is a real value with no range, unlike the two integer counts above.
        t.rows.push_back(IkReal("Wrap" + w + "SpacingMinEdit", "Wrap" + w + "SpacingMin").On("Wrap").Group(g, "LegendWrap" + w + "GroupBox").Caption("Spacing Min"));
    }
    // The margins are written Top, Bottom, Left, Right, which is not their layout order (Left,
    // Top, Bottom, Right). The wrap settings write SpacingMin before SpacingAuto, and the three
    // fonts are written at the very end.
    t.WriteOrder({"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight",
                  "ChannelNameMaxWidth", "ChannelNameColorStyle", "LineColumnWidth", "LineColumnHeight", "ColumnSpacing",
                  "BackGroundTransparent", "BackGroundColor", "SelectedItemBackGroundColor", "ShowColumnLine",
                  "ShowColumnMarker", "ShowColumnXAxisTitle", "ShowColumnYAxisTitle", "ShowColumnXValue",
                  "ShowColumnYValue", "ShowColumnYMax", "ShowColumnYMin", "ShowColumnYMean", "WrapColDesiredCount",
                  "WrapColAutoCountEnabled", "WrapColAutoCountMax", "WrapColSpacingMin", "WrapColSpacingAuto",
                  "WrapRowDesiredCount", "WrapRowAutoCountEnabled", "WrapRowAutoCountMax", "WrapRowSpacingMin",
                  "WrapRowSpacingAuto", "ColumnTitlesVisible", "Font", "SelectedItemFont", "ColumnTitlesFont"});
    return t;
}

// The prefix "Table" yields the handler "TableChange" and sits on "TablesTabSheet". Unlike Legend,
// this page's name row is visible.
TIkEditorTable TableTable() {
    TIkEditorTable t = Table("Table", "TablesTabSheet");
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General"),
        IkFlag("VisibleCheckbox", "Visible", "Visible").On("General"),
        IkFlag("EnabledCheckbox", "Enabled", "Enabled").On("General"),
        IkFlag("PopupEnabledCheckbox", "PopupEnabled", "Popup Enabled").On("General"),
        IkReal("ColumnSpacingEdit", "ColumnSpacing").On("General"),
        IkReal("RowSpacingEdit", "RowSpacing").On("General"),
        IkInteger("RowsMaxEdit", "RowsMax").On("General").Caption("Rows Max"),
        IkReal("LeftMarginEdit", "MarginLeft").On("General").Group("Margin").Caption("Left"),
        IkReal("TopMarginEdit", "MarginTop").On("General").Group("Margin").Caption("Top"),
        IkReal("BottomMarginEdit", "MarginBottom").On("General").Group("Margin").Caption("Bottom"),
        IkReal("RightMarginEdit", "MarginRight").On("General").Group("Margin").Caption("Right"),
        IkFont("DataFontPicker", "DataFont").On("General").Group("Data").Caption("Font"),
        IkFont("ColumnTitlesFontPicker", "ColumnTitlesFont").On("General").Group("Column Titles").Caption("Font"),
        IkFlag("ColumnTitlesVisibleCheckBox", "ColumnTitlesVisible", "Visible").On("General").Group("Column Titles"),
        // "Grid"
        IkFlag("GridBackGroundTransparentCheckBox", "GridBackGroundTransparent", "Transparent").On("Grid").Group("Background"),
        IkColor("GridBackgroundColorPicker", "GridBackGroundColor").On("Grid").Group("Background").Caption("Color"),
        IkFlag("GridLinesShowCheckBox", "GridLinesShow", "Show").On("Grid").Group("Lines"),
        IkColor("GridLinesColorPicker", "GridLinesColor").On("Grid").Group("Lines").Caption("Color"),
        // "Layout": both percentages are written at once, in order.
        IkReal("StartPercentEdit", "StartPercent").On("Layout"),
        IkReal("StopPercentEdit", "StopPercent").On("Layout").Store(&IkStoreStartStop),
    };
    // StartPercent and StopPercent sit next to each other in this order, matching the paired store
    // attached to the StopPercent row.
    t.WriteOrder({"Name", "Visible", "Enabled", "PopupEnabled", "MarginTop", "MarginLeft", "MarginRight", "MarginBottom",
                  "ColumnSpacing", "RowSpacing", "RowsMax", "ColumnTitlesVisible", "GridLinesShow", "GridLinesColor",
                  "StartPercent", "StopPercent", "GridBackGroundTransparent", "GridBackGroundColor", "DataFont",
                  "ColumnTitlesFont"});
    // Runs after WriteOrder, so the -1 replaces whatever write value that call gave the
    // StartPercent row. That leaves the pair's storing to the StopPercent row's IkStoreStartStop.
    for (TIkEditorRow& r : t.rows)
        if (r.property == "StartPercent") r.write = -1;
    return t;
}

// Builds a "General" sub-page, four grid-line sub-pages under "Grid Lines" and the "Grid Lines"
// page's own rows. The write order is then assembled partly by loop so it matches the per-kind
// property names.
TIkEditorTable DataViewTable() {
    TIkEditorTable t = Table("DataView", "DataViewTabSheet");
    // Shared by the per-kind Style lists and the page-level Major/Minor style lists, so all six
    // offer the same three choices in the same order.
    const QStringList lineStyles{"Solid", "Dash", "Dot"};
    // The same four choices serve both the mouse and the wheel style of axes control.
    const QStringList controlStyles{"X-Axis", "Y-Axis", "Both", "None"};
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General").Hidden(),
        IkFlag("EnabledCheckBox", "Enabled", "Enabled").On("General"),
        IkFlag("PopupEnabledCheckBox", "PopupEnabled", "Popup Enabled").On("General"),
        IkFlag("BackGroundTransparentCheckBox", "BackgroundTransparent", "Transparent").On("General").Group("Background"),
        IkColor("BackgroundColorPicker", "BackgroundColor").On("General").Group("Background").Caption("Color"),
        IkName("GridXAxisNameComboBox", "GridXAxisName", TIkEditorNames::XAxes, "<None>", "<All>").On("General").Group("Grid").Caption("X-Axis Name"),
        IkName("GridYAxisNameComboBox", "GridYAxisName", TIkEditorNames::YAxes, "<None>", "<All>").On("General").Group("Grid").Caption("Y-Axis Name"),
        IkFlag("GridShow", "GridShow", "Show").On("General").Group("Grid"),
        IkFlag("AxesControlEnabledCheckBox", "AxesControlEnabled", "Enabled").On("General").Group("Axes Control"),
        IkList("AxesControlMouseStyleComboBox", "AxesControlMouseStyle", controlStyles).On("General").Group("Axes Control").Caption("Mouse Style"),
        IkList("AxesControlWheelStyleComboBox", "AxesControlWheelStyle", controlStyles).On("General").Group("Axes Control").Caption("Wheel Style"),
        IkFlag("AxesControlAllowInSelectModeCheckBox", "AxesControlAllowInSelectMode", "Allow In Select Mode").On("General").Group("Axes Control"),
    };
    // The four kinds of grid line on their own sub-pages of "Grid Lines".
    struct Lines {
        // Used inside property names: "XMajor" becomes "GridLineXMajorColor" and, with an "s"
        // appended, "GridLineShowXMajors".
        const char* kind;  // "XMajor"
        // Becomes the last part of a sub-page path, for example "Grid Lines/X-Majors".
        const char* page;  // "X-Majors"
    } lines[] = {{"XMajor", "X-Majors"}, {"XMinor", "X-Minors"}, {"YMajor", "Y-Majors"}, {"YMinor", "Y-Minors"}};
    // For each of the four kinds, adds the same five rows in the same order: Custom and Show
    // first, then Color, Width and Style in the "Custom Properties" group.
    for (const Lines& l : lines) {
        const QString k = QString::fromLatin1(l.kind), page = "Grid Lines/" + QString::fromLatin1(l.page);
        const QString group = QStringLiteral("Custom Properties");
        t.rows.push_back(IkFlag("GridLine" + k + "CustomCheckBox", "GridLine" + k + "Custom", "Custom").On(page));
        // The kind goes between "Show" and a trailing "s" (e.g. "GridLineShowYMinors"). These four
        // names are in the fixed part of the write order, not the looped part.
        t.rows.push_back(IkFlag("GridLineShow" + k + "sCheckBox", "GridLineShow" + k + "s", "Show").On(page));
        t.rows.push_back(IkColor("GridLine" + k + "ColorColorPicker", "GridLine" + k + "Color").On(page).Group(group).Caption("Color"));
        // Width is bounded to 0..100 for every kind, the same bounds as the Limit page's
        // LineWidth.
        t.rows.push_back(IkInteger("GridLine" + k + "WidthEdit", "GridLine" + k + "Width").On(page).Group(group).Caption("Width").Range(0, 100));
        t.rows.push_back(IkList("GridLine" + k + "StyleComboBox", "GridLine" + k + "Style", lineStyles).On(page).Group(group).Caption("Style"));
    }
    // The "Grid Lines" page's own settings, beside its sub-pages.
    for (TIkEditorRow r : {IkColor("GridLineColorPicker", "GridLineColor").Caption("Color"),
                           IkList("GridLineMajorStyleComboBox", "GridLineMajorStyle", lineStyles).Caption("Major Style"),
                           IkList("GridLineMinorStyleComboBox", "GridLineMinorStyle", lineStyles).Caption("Minor Style"),
                           IkInteger("LayerEdit", "Layer").Range(0, 0),
                           IkFlag("GridLineShowLeft", "GridLineShowLeft", "Left").Group("Show"),
                           IkFlag("GridLineShowRight", "GridLineShowRight", "Right").Group("Show"),
                           IkFlag("GridLineShowTop", "GridLineShowTop", "Top").Group("Show"),
                           IkFlag("GridLineShowBottom", "GridLineShowBottom", "Bottom").Group("Show")})
        t.rows.push_back(r.On("Grid Lines"));
    // Kept as a mutable list because the per-kind Custom, Color, Width and Style names are
    // appended after the fixed part.
    QStringList order{"Name", "Enabled", "PopupEnabled", "Layer", "BackgroundTransparent", "BackgroundColor", "GridShow",
                      "GridXAxisName", "GridYAxisName", "AxesControlEnabled", "AxesControlAllowInSelectMode",
                      "AxesControlMouseStyle", "AxesControlWheelStyle", "GridLineColor", "GridLineShowLeft",
                      "GridLineShowRight", "GridLineShowTop", "GridLineShowBottom", "GridLineShowXMajors",
                      "GridLineShowXMinors", "GridLineShowYMajors", "GridLineShowYMinors", "GridLineMajorStyle",
                      "GridLineMinorStyle"};
    // Appends four entries per kind, in the order of lines[]: "GridLineXMajorCustom",
    // "GridLineXMajorColor", "GridLineXMajorWidth", "GridLineXMajorStyle", then the same for
    // XMinor, YMajor and YMinor. That is sixteen entries, all after GridLineMinorStyle.
    for (const Lines& l : lines)
        for (const char* p : {"Custom", "Color", "Width", "Style"}) order << "GridLine" + QString::fromLatin1(l.kind) + p;
    t.WriteOrder(order);
    return t;
}

// Uses the prefix "DataCursor", giving the handler "DataCursorChange", with sub-pages "General",
// "Channel" and "Hint". The channel picker passes only "<All>" beside the channel names.
TIkEditorTable DataCursorTable() {
    TIkEditorTable t = Table("DataCursor", "DataCursorTabSheet");
    t.rows = {
        // "General"
        IkText("NameEdit", "Name").On("General"),
        IkList("StyleComboBox", "Style", {"Value XY", "Value X", "Value Y", "Delta X", "Delta Y", "Inverse Delta X"}).On("General"),
        IkColor("ColorPicker", "Color").On("General"),
        IkFlag("UseChannelColorCheckBox", "UseChannelColor", "Use Channel Color").On("General"),
        IkFont("FontPicker", "Font").On("General").Caption("Font"),
        IkReal("Pointer1PositionEdit", "Pointer1Position").On("General").Caption("Pointer 1 Position"),
        IkReal("Pointer2PositionEdit", "Pointer2Position").On("General").Caption("Pointer 2 Position"),
        IkFlag("PopupEnabledCheckBox", "PopupEnabled", "Popup Enabled").On("General"),
        IkInteger("PointerPenWidthEdit", "PointerPenWidth").On("General").Caption("Pointer Pen Width").Range(1, 50),
        IkFlag("SnapToDataPointCheckBox", "SnapToDataPoint", "Snap To Data Point").On("General"),
        // "Channel"
        IkName("ChannelNameComboBox", "ChannelName", TIkEditorNames::Channels, "<All>").On("Channel").Caption("Name"),
        IkFlag("ChannelAllowAllCheckBox", "ChannelAllowAll", "Allow All").On("Channel"),
        IkFlag("ChannelShowAllInLegendCheckBox", "ChannelShowAllInLegend", "Show All In Legend").On("Channel"),
        // "Hint"
        IkFlag("HintShowCheckBox", "HintShow", "Show").On("Hint"),
        IkFlag("HintHideOnReleaseCheckBox", "HintHideOnRelease", "Hide On Release").On("Hint"),
        IkList("OrientationSideRadioGroup", "HintOrientationSide", {"Bottom-Right", "Top-Left"}).On("Hint").Caption("Orientation Side"),
        IkReal("HintPositionEdit", "HintPosition").On("Hint").Caption("Position"),
    };
    // Hint settings are written between UseChannelColor and the pointer positions, the channel
    // settings follow the pen width, and Font is written last.
    t.WriteOrder({"Name", "PopupEnabled", "SnapToDataPoint", "Style", "Color", "UseChannelColor", "HintPosition", "HintShow",
                  "HintHideOnRelease", "HintOrientationSide", "Pointer1Position", "Pointer2Position", "PointerPenWidth",
                  "ChannelName", "ChannelAllowAll", "ChannelShowAllInLegend", "Font"});
    return t;
}

// Every row sits on the single "General" sub-page. Its axis pickers pass no extra entries, unlike
// the grid axis pickers on the Data View page.
TIkEditorTable LimitTable() {
    TIkEditorTable t = Table("Limit", "LimitTabSheet");
    t.rows = {
        IkText("NameEdit", "Name").On("General"),
        IkName("XAxisNameComboBox", "XAxisName", TIkEditorNames::XAxes).On("General").Caption("X-Axis Name"),
        IkName("YAxisNameComboBox", "YAxisName", TIkEditorNames::YAxes).On("General").Caption("Y-Axis Name"),
        IkList("StyleComboBox", "Style", {"Line X", "Line Y", "Band X", "Band Y", "Poly Band X", "Poly Band Y"}).On("General"),
        IkReal("Line1PositionEdit", "Line1Position").On("General").Caption("Line 1 Position"),
        IkReal("Line2PositionEdit", "Line2Position").On("General").Caption("Line 2 Position"),
        IkColor("ColorPicker", "Color").On("General"),
        IkList("LineStyleComboBox", "LineStyle", {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "Inside Frame"}).On("General"),
        IkInteger("LineWidthEdit", "LineWidth").On("General").Range(0, 100),
        IkList("FillStyleCombobox", "FillStyle", {"Solid", "Clear", "Horizontal", "Vertical", "FDiagonal", "BDiagonal", "Cross", "DiagCross"}).On("General"),
        IkFlag("VisibleCheckBox", "Visible", "Visible").On("General"),
        IkFlag("UserCanMoveCheckBox", "UserCanMove", "User Can Move").On("General"),
        IkFlag("PopUpEnabledCheckBox", "PopupEnabled", "Popup Enabled").On("General"),
        IkInteger("LayerEdit", "Layer").On("General").Range(0, 0),
        IkFlag("ClipToAxesCheckBox", "ClipToAxes", "Clip To Axes").On("General"),
    };
    // The axis names are written last, after Color, even though they are laid out second and
    // third.
    t.WriteOrder({"Name", "Visible", "UserCanMove", "PopupEnabled", "ClipToAxes", "Layer", "Style", "Line1Position",
                  "Line2Position", "FillStyle", "LineStyle", "LineWidth", "Color", "XAxisName", "YAxisName"});
    return t;
}

// Returns label 0 only when the form has a master, the master has a label manager, and that
// manager holds at least one label. Otherwise it returns nullptr, so every caller must handle
// null.
TIkPlotLabel* TitleLabel(TIkPlotEditorForm& form) {
    TIkPlotMasterManager* m = form.Master();
    return m && m->LabelManager() && m->LabelManager()->Count() > 0 ? m->LabelManager()->GetItem(0) : nullptr;
}

// Edits label 0 through the "Title" page on "GeneralTabSheet". Its properties are those of the
// label object, so Caption holds the title text and MarginBottom is shown as "Margin".
TIkEditorTable TitleTable() {
    TIkEditorTable t = Table("Title", "GeneralTabSheet");
    t.rows = {
        IkText("TextEdit", "Caption").On("Title").Caption("Text"),
        IkFlag("VisibleCheckBox", "Visible", "Visible").On("Title"),
        IkReal("MarginEdit", "MarginBottom").On("Title").Caption("Margin"),
        IkFont("FontPicker", "Font").On("Title").Caption("Font"),
    };
    // Visible is written before Caption here, while the Label page writes Name, Visible and then
    // Caption.
    t.WriteOrder({"Visible", "Caption", "MarginBottom", "Font"});
    t.basic = true;
    // The object the rows act on comes from TitleLabel, so it is null whenever the plot has no
    // labels.
    t.target = [](TIkPlotEditorForm& form) -> QObject* { return TitleLabel(form); };
    return t;
}

// Shows one label at a time on a single "General" sub-page. ImageListIndex is bounded to -1..2 and
// ImageIndex to -1..255.
TIkEditorTable LabelTable() {
    TIkEditorTable t = Table("Label", "LabelsTabSheet");
    t.rows = {
        IkText("NameEdit", "Name").On("General"),
        IkText("CaptionMemo", "Caption").On("General").Caption("Caption"),
        IkList("AlignmentComboBox", "Alignment", {"Center", "Left", "Right"}).On("General"),
        IkInteger("ImageListIndexEdit", "ImageListIndex").On("General").Range(-1, 2),
        IkInteger("ImageIndexEdit", "ImageIndex").On("General").Range(-1, 255),
        IkFlag("VisibleCheckBox", "Visible", "Visible").On("General"),
        IkFont("FontPicker", "Font").On("General").Caption("Font"),
        IkReal("MarginLeftEdit", "MarginLeft").On("General").Group("Margin").Caption("Left"),
        IkReal("MarginTopEdit", "MarginTop").On("General").Group("Margin").Caption("Top"),
        IkReal("MarginBottomEdit", "MarginBottom").On("General").Group("Margin").Caption("Bottom"),
        IkReal("MarginRightEdit", "MarginRight").On("General").Group("Margin").Caption("Right"),
    };
    // Alignment and the image indices come after the margins, and Font is written last.
    t.WriteOrder({"Name", "Visible", "Caption", "MarginLeft", "MarginTop", "MarginRight", "MarginBottom", "Alignment",
                  "ImageListIndex", "ImageIndex", "Font"});
    // Label 0 is the title: it cannot be removed here, and its page and the "Title" controls
    // show the same values.
    t.afterLoad = [](TIkPlotEditorForm& form, QObject* target) {
        // Checking target for null first matters: with no labels, TitleLabel also returns null,
        // and without that check a null target would compare equal and take the title path.
        if (!target || target != TitleLabel(form)) return;
        // The remove button is only set here for label 0. This callback does nothing to it for any
        // other label.
        form.Control<TIkComponentEditorButton>("LabelRemoveButton")->SetEnabled(false);
        // Reloads the Title page from the same label so both pages show label 0's current values.
        // It is skipped if IkEditorPages() has no "Title" table.
        if (const TIkEditorTable* title = IkEditorPages().Table("Title")) form.LoadTable(*title, target);
    };
    return t;
}

}  // namespace

// Adds the eight tables, with Title added after Label. The change handler registered below takes
// the name that Table derived for the Title table.
void IkDefineFramePages(TIkEditorPageSet& set) {
    set.AddTable(ToolBarTable());
    set.AddTable(LegendTable());
    set.AddTable(TableTable());
    set.AddTable(DataViewTable());
    set.AddTable(DataCursorTable());
    set.AddTable(LimitTable());
    set.AddTable(LabelTable());
    set.AddTable(TitleTable());
    // The title writes into label 0, then reloads the label page (which shows label 0's values).
    set.AddHandler("TitleChange", [](TIkPlotEditorForm& form, QObject*) {
        // A change signal that arrives while the form is closing writes nothing.
        if (form.IsClosing()) return;
        TIkPlotLabel* label = TitleLabel(form);
        // With no label 0, there is nothing to write the title into.
        if (!label) return;
        // Requires IkEditorPages() to hold a "Title" table, because the lookup result is
        // dereferenced here without the null check that afterLoad makes.
        form.WriteTable(*IkEditorPages().Table("Title"), label);
        // Runs only after the write, so the label page is refreshed from values already stored in
        // label 0.
        form.UpdateLabelEdit();
    });
}
