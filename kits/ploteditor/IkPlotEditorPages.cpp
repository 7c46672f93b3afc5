/*
 * Builds the single static description of the plot editor: its tabs with their nested sub-page
 * sheets, its object kinds with list boxes and add and remove buttons, and its tables of rows,
 * each row standing for one control bound to a property or a handler. The row makers fill
 * TIkEditorRow values. DefineFrame sets the tabs and kinds first; then each page file in
 * IK_EDITOR_PAGE_LIST adds its tables. AddTable checks every table against the tabs, so this order
 * is required. The name functions derive control, label, up-down, picker, group box and drop-down
 * handler names from the table prefix and row suffix, and IkEditorExpectedComponents turns the
 * whole set into the list of component names and classes the form must hold.
 */
#include "kits/ploteditor/IkPlotEditorPages.h"

#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/ploteditor/IkPlotEditorPageList.h"

#include <QRegularExpression>
#include <stdexcept>

// ---------------------------------------------------------------- row makers

namespace {
// Sets only suffix, property and value kind; the makers below add caption, items, names or handler
// as their kind needs.
TIkEditorRow Row(const QString& suffix, const QString& property, TIkEditorValue value) {
    TIkEditorRow r;
    r.suffix = suffix;
    r.property = property;
    r.value = value;
    return r;
}
}  // namespace

// Text, integer and real rows differ only in value kind; IkRowClassName gives all three the same
// edit class.
TIkEditorRow IkText(const QString& s, const QString& p) { return Row(s, p, TIkEditorValue::Text); }
TIkEditorRow IkInteger(const QString& s, const QString& p) { return Row(s, p, TIkEditorValue::Integer); }
TIkEditorRow IkReal(const QString& s, const QString& p) { return Row(s, p, TIkEditorValue::Real); }
TIkEditorRow IkFlag(const QString& s, const QString& p, const QString& caption) {
    TIkEditorRow r = Row(s, p, TIkEditorValue::Flag);
    r.caption = caption;
    return r;
}
// The items become the entries of a combo box, or of a radio group when the suffix ends in
// "RadioGroup".
TIkEditorRow IkList(const QString& s, const QString& p, const QStringList& items) {
    TIkEditorRow r = Row(s, p, TIkEditorValue::List);
    r.items = items;
    return r;
}
// The items always come from IkDateFormats, so every date-format row offers the same six formats
// in the same order.
TIkEditorRow IkDateFormat(const QString& s, const QString& p) {
    TIkEditorRow r = Row(s, p, TIkEditorValue::DateFormat);
    r.items = IkDateFormats();
    return r;
}
TIkEditorRow IkColor(const QString& s, const QString& p) { return Row(s, p, TIkEditorValue::Color); }
TIkEditorRow IkFont(const QString& s, const QString& p) { return Row(s, p, TIkEditorValue::Font); }
// first and last are kept for IkRowDropDownHandler, where a first of "<None>" with an empty last
// selects the shared drop-down handler of the names list.
TIkEditorRow IkName(const QString& s, const QString& p, TIkEditorNames names, const QString& first, const QString& last) {
    TIkEditorRow r = Row(s, p, TIkEditorValue::Name);
    r.names = names;
    r.first = first;
    r.last = last;
    return r;
}
namespace {
// A row that runs a handler: a button or a file picker with its caption.
TIkEditorRow ActionRow(const QString& s, TIkEditorValue kind, const QString& caption, const QString& handler) {
    // Action rows bind no property, so WriteOrder matches them by suffix instead.
    TIkEditorRow r = Row(s, {}, kind);
    r.caption = caption;
    r.handler = handler;
    return r;
}
}  // namespace
TIkEditorRow IkButton(const QString& s, const QString& caption, const QString& handler) {
    return ActionRow(s, TIkEditorValue::Button, caption, handler);
}
TIkEditorRow IkOpenPicker(const QString& s, const QString& caption, const QString& handler) {
    return ActionRow(s, TIkEditorValue::OpenPicker, caption, handler);
}
TIkEditorRow IkSavePicker(const QString& s, const QString& caption, const QString& handler) {
    return ActionRow(s, TIkEditorValue::SavePicker, caption, handler);
}
// A display gets a separate label from IkRowHasLabel and shows its text in a TLabel control.
TIkEditorRow IkDisplay(const QString& s, const QString& caption) {
    TIkEditorRow r = Row(s, {}, TIkEditorValue::Display);
    r.caption = caption;
    return r;
}
// A note is a TLabel too, but IkRowHasLabel gives it no separate label.
TIkEditorRow IkNote(const QString& s, const QString& caption) {
    TIkEditorRow r = Row(s, {}, TIkEditorValue::Note);
    r.caption = caption;
    return r;
}

const QStringList& IkDateFormats() {
    static const QStringList formats{"hh:nn:ss",           "hh:nn:ss.zzz",           "m/d hh:nn:ss",
                                     "d mmm h:nn:ss am/pm", "m/d/yy h:nn:ss am/pm", "m/d/yyyy h:nn:ss am/pm"};
    return formats;
}

const QStringList& IkFormatStyles() {
    static const QStringList styles{"Value", "Exponent", "Prefix", "Date/Time", "Price 32nds", "Thousands"};
    return styles;
}

// ---------------------------------------------------------------- tables

void TIkEditorTable::WriteOrder(const QStringList& order) {
    // Every row is reset to -1 first, so a row not named in order stays unwritten. Each name then
    // claims the first row not yet claimed, so naming a property twice needs two rows. Order
    // {"Name", "Color"} gives write 0 to the Name row and 1 to the Color row.
    for (TIkEditorRow& r : rows) r.write = -1;
    for (int i = 0; i < order.size(); ++i) {
        bool found = false;
        for (TIkEditorRow& r : rows) {
            // Rows with a property match by property; rows without one (buttons, pickers,
            // displays, notes) match by suffix.
            if (r.write < 0 && (r.property == order[i] || (r.property.isEmpty() && r.suffix == order[i]))) {
                r.write = i;
                found = true;
                break;
            }
        }
        // A name with no free row throws, naming the table prefix, so a misspelt or extra entry
        // fails while the page set is built.
        if (!found) throw std::logic_error("write order of " + prefix.toStdString() + ": no row " + order[i].toStdString());
    }
}

const TIkEditorRow* TIkEditorTable::Find(const QString& suffix) const {
    for (const TIkEditorRow& r : rows)
        if (r.suffix.compare(suffix, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

TIkEditorTable& TIkEditorPageSet::AddTable(TIkEditorTable table) {
    // The tab and every row's sheet path are checked before anything is stored; SheetName throws
    // for an unknown path, so a failing table never enters the set.
    if (!Tab(table.tabSheet)) throw std::logic_error("table " + table.prefix.toStdString() + ": unknown tab sheet");
    for (const TIkEditorRow& r : table.rows) SheetName(table.tabSheet, r.sheet);  // throws for a wrong path
    tables.push_back(std::move(table));
    // The reference points into the tables vector and holds only until the next AddTable.
    return tables.back();
}

void TIkEditorPageSet::AddHandler(const QString& name, TIkEditorHandler fn) {
    // Each handler name can be added once; a second add throws instead of replacing the first.
    if (!handlers.emplace(name, std::move(fn)).second) throw std::logic_error("handler twice: " + name.toStdString());
}

const TIkEditorKind* TIkEditorPageSet::Kind(const QString& prefix) const {
    // Linear search by prefix; the first kind with that prefix wins, and nullptr means no such
    // kind.
    for (const TIkEditorKind& k : kinds)
        if (k.prefix == prefix) return &k;
    return nullptr;
}

const TIkEditorTable* TIkEditorPageSet::Table(const QString& prefix) const {
    for (const TIkEditorTable& t : tables)
        if (!t.prefix.isEmpty() && t.prefix == prefix) return &t;
    return nullptr;
}

const TIkEditorTab* TIkEditorPageSet::Tab(const QString& tabSheet) const {
    for (const TIkEditorTab& t : tabs)
        if (t.tabSheet == tabSheet) return &t;
    return nullptr;
}

// The parent is the longest other sheet path that this path extends by a slash: among "Labels" and
// "Labels/Cursor", the parent of "Labels/Cursor" is "Labels". A top-level path gives an empty
// string. The slash test keeps "Label" from counting as the parent of "Labels".
QString IkSheetParentPath(const TIkEditorTab& tab, const QString& path) {
    QString parent;
    for (const TIkEditorSheet& s : tab.sheets)
        if (s.path != path && path.startsWith(s.path + QLatin1Char('/')) && s.path.size() > parent.size()) parent = s.path;
    return parent;
}

QString IkSheetCaption(const TIkEditorTab& tab, const QString& path) {
    const QString parent = IkSheetParentPath(tab, path);
    // The caption is the part after the parent and its slash, so "High/Low/Candlestick" under
    // "High/Low" gives "Candlestick". "File I/O" has no parent sheet and keeps its whole path.
    return parent.isEmpty() ? path : path.mid(parent.size() + 1);
}

QString TIkEditorPageSet::SheetName(const QString& tabSheet, const QString& path) const {
    const TIkEditorTab* tab = Tab(tabSheet);
    if (!tab) throw std::logic_error("unknown tab sheet " + tabSheet.toStdString());
    // An empty path puts the row on the tab itself, so the tab sheet is the name returned.
    if (path.isEmpty()) return tab->tabSheet;
    for (const TIkEditorSheet& s : tab->sheets)
        if (s.path == path) return s.name;
    throw std::logic_error("no sub-page " + path.toStdString() + " on " + tabSheet.toStdString());
}

// ---------------------------------------------------------------- names

namespace {
// "ScaleTypeRadioGroup" -> "ScaleType": the control's kind word taken off the end.
QString Stem(const QString& suffix) {
    // The first kind word that ends the suffix and is shorter than it is removed; a suffix that is
    // only a kind word, such as "Edit", stays whole. The order matters: "ColorPicker" is tried
    // before "Picker", so "LineColorPicker" gives "Line", not "LineColor".
    static const char* const kinds[] = {"RadioGroup", "CheckBox", "ComboBox", "ColorPicker", "FontPicker", "Edit",
                                        "Display", "Picker"};
    for (const char* k : kinds) {
        const QString word = QString::fromLatin1(k);
        if (suffix.endsWith(word) && suffix.size() > word.size()) return suffix.left(suffix.size() - word.size());
    }
    return suffix;
}
}  // namespace

QString IkRowControlName(const TIkEditorTable& table, const TIkEditorRow& row) { return table.prefix + row.suffix; }
QString IkRowLabelName(const TIkEditorTable& table, const TIkEditorRow& row) {
    return table.prefix + Stem(row.suffix) + QStringLiteral("Label");
}
QString IkRowUpDownName(const TIkEditorTable& table, const TIkEditorRow& row) {
    return table.prefix + Stem(row.suffix) + QStringLiteral("UpDown");
}

QString IkRowPickerName(const TIkEditorTable& table, const TIkEditorRow& row) {
    // A name of the kit's own numbering ("ik...") is whole.
    return row.picker.startsWith(QLatin1String("ik")) ? row.picker : table.prefix + row.picker;
}

QString IkRowDropDownHandler(const TIkEditorTable& table, const TIkEditorRow& row) {
    // A Name row whose first entry is "<None>" and whose last is empty shares one handler per list
    // kind. Every other row gets its own handler: prefix "Channel" with suffix "XAxisNameComboBox"
    // gives "ChannelXAxisNameComboBoxDropDown". A shared-style row whose names match none of the
    // three kinds also falls through to this form.
    if (row.last.isEmpty() && row.first == QLatin1String("<None>")) {
        if (row.names == TIkEditorNames::XAxes) return QStringLiteral("XAxisNameComboBoxDropDown");
        if (row.names == TIkEditorNames::YAxes) return QStringLiteral("YAxisNameComboBoxDropDown");
        if (row.names == TIkEditorNames::Channels) return QStringLiteral("ChannelNameComboBoxDropDown");
    }
    return table.prefix + Stem(row.suffix) + QStringLiteral("ComboBoxDropDown");
}

QString IkRowGroupName(const TIkEditorTable& table, const TIkEditorRow& row) {
    // An explicit groupName wins. Otherwise the sheet path and group are joined and reduced to
    // letters and digits: prefix "Channel", sheet "High/Low" and group "Open Close" give
    // "ChannelHighLowOpenCloseGroupBox".
    if (!row.groupName.isEmpty()) return row.groupName;
    QString name = row.sheet + row.group;
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return table.prefix + name + QStringLiteral("GroupBox");
}

QString IkRowClassName(const TIkEditorRow& row) {
    // The class depends on the value kind; only a List row also looks at the suffix, to tell a
    // radio group from a combo box.
    switch (row.value) {
    case TIkEditorValue::Text:
    case TIkEditorValue::Integer:
    case TIkEditorValue::Real: return QStringLiteral("TIkComponentEditorEdit");
    case TIkEditorValue::Flag: return QStringLiteral("TIkComponentEditorCheckBox");
    case TIkEditorValue::List:
        return row.suffix.endsWith(QLatin1String("RadioGroup")) ? QStringLiteral("TIkComponentEditorRadioGroup")
                                                                  : QStringLiteral("TIkComponentEditorComboBox");
    case TIkEditorValue::DateFormat:
    case TIkEditorValue::Name: return QStringLiteral("TIkComponentEditorComboBox");
    case TIkEditorValue::Color: return QStringLiteral("TIkComponentEditorColorPicker");
    case TIkEditorValue::Font: return QStringLiteral("TIkComponentEditorFontPicker");
    case TIkEditorValue::Button: return QStringLiteral("TIkComponentEditorButton");
    case TIkEditorValue::OpenPicker: return QStringLiteral("TIkComponentEditorOpenPicker");
    case TIkEditorValue::SavePicker: return QStringLiteral("TIkComponentEditorSavePicker");
    case TIkEditorValue::Display:
    case TIkEditorValue::Note: return QStringLiteral("TLabel");
    case TIkEditorValue::List_Box: return QStringLiteral("TIkComponentEditorListBox");
    case TIkEditorValue::LayoutViewer: return QStringLiteral("TIkPlotLayoutViewer");
    }
    return {};
}

// Check boxes, radio groups, buttons, pickers, notes, lists and the layout picture carry their own
// captions; the other controls get a label beside them (a display's label is its caption).
bool IkRowHasLabel(const TIkEditorRow& row) {
    switch (row.value) {
    case TIkEditorValue::Text:
    case TIkEditorValue::Integer:
    case TIkEditorValue::Real:
    case TIkEditorValue::DateFormat:
    case TIkEditorValue::Name:
    case TIkEditorValue::Color:
    case TIkEditorValue::Display: return true;
    case TIkEditorValue::List: return !row.suffix.endsWith(QLatin1String("RadioGroup"));
    default: return false;
    }
}

QString IkRowCaption(const TIkEditorRow& row) {
    if (!row.caption.isEmpty()) return row.caption;
    // "LabelsMinLengthAutoAdjust" -> "Labels Min Length Auto Adjust"
    QString base = row.property.isEmpty() ? Stem(row.suffix) : row.property;
    // The pattern matches the empty gap between a lower-case letter or digit and a capital, so a
    // leading run like the "XA" in "XAxis" is not split.
    static const QRegularExpression split(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])"));
    return base.replace(split, QStringLiteral(" "));
}

// ---------------------------------------------------------------- the set

namespace {

// pageControl is set only for a sheet that holds a nested page control of its own.
TIkEditorSheet Sheet(const QString& path, const QString& name, const QString& pageControl = {}) {
    return TIkEditorSheet{path, name, pageControl};
}

// The sub-pages of an axis page, for both twins.
std::vector<TIkEditorSheet> AxisSheets(const QString& p) {
    // "Labels" carries the nested page control; its three child paths resolve to "Labels" through
    // IkSheetParentPath and get their last part as caption.
    return {Sheet("General", p + "GeneralTabSheet"),
            Sheet("Title", p + "TitleTabSheet"),
            Sheet("Labels", p + "LabelsTabSheet", p + "LabelsPageControl"),
            Sheet("Labels/(Default)", p + "LabelsDefaultTabSheet"),
            Sheet("Labels/Cursor", p + "LabelsCursorTabSheet"),
            Sheet("Labels/Legend", p + "LabelsLegendTabSheet"),
            Sheet("Tracking", p + "TrackingTabSheet"),
            Sheet("Cursor", p + "CursorTabSheet"),
            Sheet("Scroll", p + "ScrollTabSheet"),
            Sheet("Scale", p + "ScaleTabSheet"),
            Sheet("Cartesian", p + "CartesianTabSheet")};
}

// Plain sub-pages named prefix + caption without blanks and punctuation + "TabSheet".
std::vector<TIkEditorSheet> Sheets(const QString& p, const QStringList& captions) {
    std::vector<TIkEditorSheet> out;
    for (const QString& c : captions) {
        // The whole path: captions hold "/" too ("File I/O", "High/Low").
        QString leaf = c;
        // Prefix "Channel" with caption "File I/O" gives the sheet name "ChannelFileIOTabSheet"
        // and keeps "File I/O" as the path.
        leaf.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        out.push_back(Sheet(c, p + leaf + "TabSheet"));
    }
    return out;
}

bool AxisColorBox(QObject* o, TColor& c);
bool ObjectColorBox(QObject* o, TColor& c);

void DefineFrame(TIkEditorPageSet& set) {
    using K = TIkEditorKind;
    // The tabs in page order.
    set.tabs = {
        {"GeneralTabSheet", "Control", "ControlPageControl", "",
         Sheets("Control", {"General", "Title", "Background", "Print", "Hints", "File I/O", "Annotation Defaults"})},
        {"LayoutTabSheet", "Layout", "", "", {}},
        {"ChannelsTabSheet", "Channels", "ChannelPageControl", "Channel", {}},
        {"DataCursorTabSheet", "Cursors", "DataCursorPageControl", "DataCursor",
         Sheets("DataCursor", {"General", "Channel", "Hint"})},
        {"LimitTabSheet", "Limits", "LimitPageControl", "Limit", Sheets("Limit", {"General"})},
        {"LabelsTabSheet", "Labels", "LabelPageControl", "Label", Sheets("Label", {"General"})},
        {"XAxesTabSheet", "X-Axes", "XAxisPageControl", "XAxis", AxisSheets("XAxis")},
        {"YAxesTabSheet", "Y-Axes", "YAxisPageControl", "YAxis", AxisSheets("YAxis")},
        {"LegendTabSheet", "Legend", "LegendPageControl", "Legend", Sheets("Legend", {"General", "Columns", "Wrap"})},
        {"TablesTabSheet", "Tables", "TablePageControl", "Table", Sheets("Table", {"General", "Grid", "Layout"})},
        {"ToolBarTabSheet", "ToolBar", "", "ToolBar", {}},
        {"DataViewTabSheet", "Data View", "DataViewPageControl", "DataView", {}},
    };
    {
        // The fixed indexes depend on the order of the list above: tabs[2] is the channels tab and
        // tabs[11] the data view tab.
        TIkEditorTab& ch = set.tabs[2];
        ch.sheets = Sheets("Channel", {"General", "Trace", "Marker", "Bar", "High/Low"});
        // back() is the "High/Low" sheet here; it gets the nested page control that holds the two
        // High/Low children added next.
        ch.sheets.back().pageControl = "ChannelHighLowPageControl";
        for (const TIkEditorSheet& s : Sheets("Channel", {"High/Low/Open/Close", "High/Low/Candlestick"})) ch.sheets.push_back(s);
        ch.sheets[ch.sheets.size() - 2].name = "ChannelHighLowOpenCloseTabSheet";
        for (const TIkEditorSheet& s : Sheets("Channel", {"Fill", "Digital", "File I/O", "Stats"})) ch.sheets.push_back(s);
        // The grid sheets go under "Grid Lines" with names built by hand, where only the dash is
        // removed: "X-Majors" gives "DataViewGridLinesXMajorsTabSheet".
        TIkEditorTab& dv = set.tabs[11];
        dv.sheets = Sheets("DataView", {"General", "Grid Lines"});
        dv.sheets.back().pageControl = "DataViewGridLinesCustomPageControl";
        for (const char* grid : {"X-Majors", "X-Minors", "Y-Majors", "Y-Minors"}) {
            const QString g = QString::fromLatin1(grid);
            QString leaf = g;
            leaf.remove('-');
            dv.sheets.push_back(Sheet("Grid Lines/" + g, "DataViewGridLines" + leaf + "TabSheet"));
        }
    }

    // The kinds in the UpdateAll order.
    set.kinds = {
        {"ToolBar", "ToolBarListBox", "", "", "UpdateToolBarEdit", "ToolBarChange", "ToolBarTabSheet", true, K::Reload::All,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->ToolBarManager(); }, nullptr, nullptr},
        {"Legend", "LegendListBox", "", "", "UpdateLegendEdit", "LegendChange", "LegendTabSheet", true, K::Reload::All,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->LegendManager(); }, nullptr, nullptr},
        {"XAxis", "XAxisListBox", "XAxesAddButton", "XAxisRemoveButton", "UpdateXAxesEdit", "XAxisChange", "XAxesTabSheet",
         false, K::Reload::All, [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->XAxisManager(); },
         &TIkPlotMasterManager::AddXAxis, &AxisColorBox},
        {"YAxis", "YAxisListBox", "YAxesAddButton", "YAxisRemoveButton", "UpdateYAxesEdit", "YAxisChange", "YAxesTabSheet",
         false, K::Reload::All, [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->YAxisManager(); },
         &TIkPlotMasterManager::AddYAxis, &AxisColorBox},
        {"Channel", "ChannelListBox", "ikChannelAddButton", "ChannelRemoveButton", "UpdateChannelEdit", "ChannelChange",
         "ChannelsTabSheet", false, K::Reload::All,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->ChannelManager(); },
         &TIkPlotMasterManager::AddChannel, &ObjectColorBox},
        {"DataView", "DataViewListBox", "", "", "UpdateDataViewEdit", "DataViewChange", "DataViewTabSheet", true,
         K::Reload::All, [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->DataViewManager(); },
         nullptr, nullptr},
        {"DataCursor", "DataCursorListBox", "ikDataCursorAddButton", "DataCursorRemoveButton", "UpdateDataCursorEdit",
         "DataCursorChange", "DataCursorTabSheet", false, K::Reload::Own,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->DataCursorManager(); },
         &TIkPlotMasterManager::AddDataCursor, &ObjectColorBox},
        {"Limit", "LimitListBox", "ikLimitAddButton", "LimitRemoveButton", "UpdateLimitEdit", "LimitChange",
         "LimitTabSheet", false, K::Reload::Own,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->LimitManager(); },
         &TIkPlotMasterManager::AddLimit, &ObjectColorBox},
        {"Label", "LabelListBox", "ikLabelAddButton", "LabelRemoveButton", "UpdateLabelEdit", "LabelChange",
         "LabelsTabSheet", false, K::Reload::Own,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->LabelManager(); },
         &TIkPlotMasterManager::AddLabel, nullptr},
        {"Table", "TableListBox", "ikTableAddButton", "TableRemoveButton", "UpdateTableEdit", "TableChange",
         "TablesTabSheet", false, K::Reload::Own,
         [](TIkPlotMasterManager* m) -> TIkPlotObjectManagerCustom* { return m->TableManager(); },
         &TIkPlotMasterManager::AddTable, nullptr},
    };

    // The frame's own controls: each kind's list and buttons, the layout picture.
    for (const TIkEditorKind& k : set.kinds) {
        // Each kind gets an unprefixed table on its own tab holding its list box, hidden where
        // hiddenList says, and, when the kind has an add button, Add and Remove buttons whose
        // handlers are the button name plus "Click".
        TIkEditorTable t;
        t.tabSheet = k.tabSheet;
        TIkEditorRow list = Row(k.listBox, {}, TIkEditorValue::List_Box);
        list.hidden = k.hiddenList;
        t.rows.push_back(list);
        if (!k.addButton.isEmpty()) {
            TIkEditorRow add = IkButton(k.addButton, "Add", k.addButton + "Click");
            TIkEditorRow remove = IkButton(k.removeButton, "Remove", k.removeButton + "Click");
            // The channel buttons start hidden; the editor host's Create shows them only when the
            // plot lets users add and remove channels.
            if (k.prefix == "Channel") {
                add.hidden = true;
                remove.hidden = true;
            }
            t.rows.push_back(add);
            t.rows.push_back(remove);
        }
        set.AddTable(std::move(t));
    }
    // The layout tab's only control is the layout picture, in another unprefixed table.
    TIkEditorTable layout;
    layout.tabSheet = "LayoutTabSheet";
    layout.rows.push_back(Row("ikPlotLayoutViewer", {}, TIkEditorValue::LayoutViewer));
    set.AddTable(std::move(layout));
}

bool AxisColorBox(QObject* o, TColor& c) {
    // An axis reports its labels font colour; a missing or null LabelsFont gives false and leaves
    // c unchanged.
    auto* font = o->property("LabelsFont").value<TFont*>();
    if (!font) return false;
    c = font->Color();
    return true;
}

bool ObjectColorBox(QObject* o, TColor& c) {
    const QVariant v = o->property("Color");
    // An object without a Color property yields an invalid QVariant, so the result is false and c
    // is left unchanged.
    if (!v.isValid()) return false;
    c = v.value<TColor>();
    return true;
}

TIkEditorPageSet MakePages() {
    TIkEditorPageSet set;
    // The frame comes first so that the tabs exist when the page files' AddTable calls check tab
    // sheets and sheet paths; the page files then run in list order.
    DefineFrame(set);
#define IK_EDITOR_PAGES(Name) IkDefine##Name##Pages(set);
    IK_EDITOR_PAGE_LIST
#undef IK_EDITOR_PAGES
    return set;
}

}  // namespace

const TIkEditorPageSet& IkEditorPages() {
    // Built on the first call only. A logic_error thrown while building reaches the caller, and
    // the next call tries the build again.
    static const TIkEditorPageSet set = MakePages();
    return set;
}

// ---------------------------------------------------------------- expected components

std::vector<TIkEditorComponent> IkEditorExpectedComponents() {
    // The order is the root page control, then for each tab its sheet, its nested page control and
    // its sub-sheets with their own page controls. Then for each table come its group boxes,
    // labels, controls, up-downs and pickers, row by row.
    const TIkEditorPageSet& set = IkEditorPages();
    std::vector<TIkEditorComponent> out;
    out.push_back({"PageControl", "TIkComponentEditorPageControl"});
    for (const TIkEditorTab& tab : set.tabs) {
        out.push_back({tab.tabSheet, "TIkComponentEditorTabSheet"});
        if (!tab.pageControl.isEmpty()) out.push_back({tab.pageControl, "TIkComponentEditorPageControl"});
        for (const TIkEditorSheet& s : tab.sheets) {
            out.push_back({s.name, "TIkComponentEditorTabSheet"});
            if (!s.pageControl.isEmpty()) out.push_back({s.pageControl, "TIkComponentEditorPageControl"});
        }
    }
    for (const TIkEditorTable& t : set.tables) {
        // The groups list is reset for each table, so a group box shared by rows is listed once
        // per table; the same name in two tables appears twice.
        QStringList groups;
        for (const TIkEditorRow& r : t.rows) {
            if (!r.group.isEmpty()) {
                const QString g = IkRowGroupName(t, r);
                if (!groups.contains(g)) {
                    groups << g;
                    out.push_back({g, "TIkComponentEditorGroupBox"});
                }
            }
            if (IkRowHasLabel(r)) out.push_back({IkRowLabelName(t, r), "TLabel"});
            out.push_back({IkRowControlName(t, r), IkRowClassName(r)});
            // Rows marked upDown get a TIkUpDown, and rows with a picker get a value-converter
            // picker, each named by the functions above.
            if (r.upDown) out.push_back({IkRowUpDownName(t, r), "TIkUpDown"});
            if (!r.picker.isEmpty()) out.push_back({IkRowPickerName(t, r), "TIkComponentEditorValueConverterPicker"});
        }
    }
    return out;
}
