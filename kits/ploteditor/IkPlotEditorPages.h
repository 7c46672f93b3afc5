// The plot editor's page tables. Every page of TIkPlotEditorForm is described by data: the frame
// (tab sheets, their sub-pages and the ten object kinds with their lists and buttons) and one
// table per kind (control suffix, property, value kind, up-down range, list items, write order).
// The same tables drive three things:
// - the generator that writes resources/forms/TIkPlotEditorForm.kdf (kova-ploteditor-form),
// - the form's generic loaders and change handlers (LoadTable / WriteTable),
// - the test that checks the definition against the tables, both ways.
//
// Adding a page: write a source file with a function `void IkDefine<Name>Pages(TIkEditorPageSet&)`
// that adds its tables (AddTable) and named handlers, and list <Name> in IkPlotEditorPageList.h.
#pragma once

#include "platform/gui/Graphics.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QObject;
class TIkPlotEditorForm;
class TIkPlotMasterManager;
class TIkPlotObject;
class TIkPlotObjectManagerCustom;

// What a row's control shows and how it is read and written.
enum class TIkEditorValue {
    Text,        // edit box, AsString
    Integer,     // edit box, AsInteger (an up-down when the row has a range)
    Real,        // edit box, AsFloat (a date picker when the row names one)
    Flag,        // check box, AsBoolean
    List,        // combo box or radio group (suffix "RadioGroup"), item index = enumeration ordinal
    DateFormat,  // editable combo box offering date formats; the typed text is stored
    Color,       // colour picker
    Font,        // font picker, copied into the object's font
    Name,        // reference-name combo box (names of other objects, with "<None>"/"<All>")
    Button,      // push button with its own handler
    OpenPicker,  // file open picker with its own handler
    SavePicker,  // file save picker with its own handler
    Display,     // a read-only caption (statistics)
    Note,        // a fixed caption
    List_Box,    // an object list box (frame rows)
    LayoutViewer,
};

// Where the names of a reference-name combo box come from.
enum class TIkEditorNames { None, XAxes, YAxes, Channels };

struct TIkEditorRow;
using TIkEditorRowFn = std::function<void(TIkPlotEditorForm&, QObject* target, const TIkEditorRow& row)>;

struct TIkEditorRow {
    QString suffix;    // control name after the table's prefix
    QString property;  // published property of the target ("": none)
    TIkEditorValue value = TIkEditorValue::Text;
    QString sheet;     // sub-page path within the table's tab sheet ("General", "Labels/Cursor"; "" : the tab)
    QString caption;   // the label's or check box's caption ("": made from the property name)
    QString group;     // group box caption on the sub-page ("": none)
    QString groupName; // the group box's name ("": made from the prefix, sub-page and caption)
    bool upDown = false;
    int upMin = 0, upMax = 0, upStep = 1;
    QStringList items;     // list items, or the date formats
    TIkEditorNames names = TIkEditorNames::None;
    QString first, last;   // "<None>", "<All>": untranslated sentinels
    QString picker;        // value-converter picker's suffix for a real
    QString handler;       // the event handler's name ("": the table's change handler)
    int write = -1;        // position in the write order (-1: not written by the generic writer)
    bool hidden = false;   // created invisible
    int width = 0;         // control width (0: the layout's)
    int columns = 1;       // a radio group's columns
    // Custom load and write steps replacing the generic ones (property access through the
    // published property otherwise).
    TIkEditorRowFn load, store;
    // Rows of settings that only some objects of the kind have: loaded and written only when
    // this says the object has it (null: always).
    std::function<bool(QObject* target)> when;
    // A file picker's filter and default extension.
    QString filter, defaultExt;

    // Builders, so that tables read as one line per control.
    TIkEditorRow& On(const QString& s) { sheet = s; return *this; }
    TIkEditorRow& Caption(const QString& c) { caption = c; return *this; }
    TIkEditorRow& Group(const QString& c, const QString& name = {}) { group = c; groupName = name; return *this; }
    TIkEditorRow& Range(int mn, int mx, int step = 1) { upDown = true; upMin = mn; upMax = mx; upStep = step; return *this; }
    TIkEditorRow& Picker(const QString& p) { picker = p; return *this; }
    TIkEditorRow& Handler(const QString& h) { handler = h; return *this; }
    TIkEditorRow& Hidden() { hidden = true; return *this; }
    TIkEditorRow& Width(int w) { width = w; return *this; }
    TIkEditorRow& Columns(int n) { columns = n; return *this; }
    TIkEditorRow& Load(TIkEditorRowFn fn) { load = std::move(fn); return *this; }
    TIkEditorRow& Store(TIkEditorRowFn fn) { store = std::move(fn); return *this; }
    TIkEditorRow& When(std::function<bool(QObject*)> fn) { when = std::move(fn); return *this; }
    TIkEditorRow& File(const QString& f, const QString& ext) { filter = f; defaultExt = ext; return *this; }
};

// Row makers.
TIkEditorRow IkText(const QString& suffix, const QString& property);
TIkEditorRow IkInteger(const QString& suffix, const QString& property);
TIkEditorRow IkReal(const QString& suffix, const QString& property);
TIkEditorRow IkFlag(const QString& suffix, const QString& property, const QString& caption = {});
TIkEditorRow IkList(const QString& suffix, const QString& property, const QStringList& items);
TIkEditorRow IkDateFormat(const QString& suffix, const QString& property);
TIkEditorRow IkColor(const QString& suffix, const QString& property);
TIkEditorRow IkFont(const QString& suffix, const QString& property);
TIkEditorRow IkName(const QString& suffix, const QString& property, TIkEditorNames names, const QString& first = QStringLiteral("<None>"),
                    const QString& last = {});
TIkEditorRow IkButton(const QString& suffix, const QString& caption, const QString& handler);
TIkEditorRow IkOpenPicker(const QString& suffix, const QString& caption, const QString& handler);
TIkEditorRow IkSavePicker(const QString& suffix, const QString& caption, const QString& handler);
TIkEditorRow IkDisplay(const QString& suffix, const QString& caption);
TIkEditorRow IkNote(const QString& suffix, const QString& caption);

// The date formats offered by every date-format combo box.
const QStringList& IkDateFormats();
// The format styles of labels, cursors and legends (TIkPlotTextFormat order).
const QStringList& IkFormatStyles();

// One table: the controls of a kind (or of the plot, or of the title) with how they load and
// write.
struct TIkEditorTable {
    QString prefix;    // name prefix of the controls ("XAxis")
    QString tabSheet;  // the tab sheet holding them ("XAxesTabSheet")
    QString change;    // the change handler bound to every value row ("XAxisChange")
    std::vector<TIkEditorRow> rows;
    // The plot's own settings: loaded by EditProperties, written back by BasicPropertyChanged.
    bool basic = false;
    // The object the table edits; default: the selected object of the kind with this prefix.
    std::function<QObject*(TIkPlotEditorForm&)> target;
    // Steps around the generic loader and writer (after the controls were set / written).
    std::function<void(TIkPlotEditorForm&, QObject*)> beforeLoad, afterLoad, beforeWrite, afterWrite;
    // After the user chose another object of the kind (list click, Add, Remove).
    std::function<void(TIkPlotEditorForm&)> selectionChanged;
    // Puts the rows' write positions in the order of the listed properties (a suffix for rows
    // without one); every listed name must exist. Throws std::logic_error otherwise.
    void WriteOrder(const QStringList& order);
    const TIkEditorRow* Find(const QString& suffix) const;
};

// One page of a page control.
struct TIkEditorSheet {
    QString path;         // "General", "Labels", "Labels/Cursor"
    QString name;         // tab sheet name
    QString pageControl;  // the nested page control of a sheet with sub-pages ("" : none)
};

// One top-level tab with its sub-pages.
struct TIkEditorTab {
    QString tabSheet;     // "XAxesTabSheet"
    QString caption;      // "X-Axes"
    QString pageControl;  // its sub-page control ("" : none)
    QString kind;         // the kind whose list is on the tab ("" : none)
    std::vector<TIkEditorSheet> sheets;
};

// The ten object kinds of the frame.
struct TIkEditorKind {
    QString prefix;        // "XAxis"
    QString listBox;       // "XAxisListBox"
    QString addButton;     // "XAxesAddButton" ("" : none)
    QString removeButton;  // "XAxisRemoveButton" ("" : none)
    QString loader;        // "UpdateXAxesEdit"
    QString change;        // "XAxisChange"
    QString tabSheet;      // page shown for the kind
    bool hiddenList = false;
    enum class Reload { All, Own, None } reload = Reload::All;
    TIkPlotObjectManagerCustom* (*manager)(TIkPlotMasterManager*) = nullptr;
    int (TIkPlotMasterManager::*add)() = nullptr;
    // The list's colour box: false draws none.
    bool (*colorBox)(QObject* object, TColor& color) = nullptr;
};

using TIkEditorHandler = std::function<void(TIkPlotEditorForm&, QObject* sender)>;

// Everything the pages declare.
class TIkEditorPageSet {
public:
    std::vector<TIkEditorTab> tabs;    // in page order
    std::vector<TIkEditorKind> kinds;  // in the UpdateAll order
    std::vector<TIkEditorTable> tables;
    std::map<QString, TIkEditorHandler> handlers;  // extra handlers by name

    TIkEditorTable& AddTable(TIkEditorTable table);
    void AddHandler(const QString& name, TIkEditorHandler fn);
    const TIkEditorKind* Kind(const QString& prefix) const;
    const TIkEditorTable* Table(const QString& prefix) const;
    const TIkEditorTab* Tab(const QString& tabSheet) const;
    // The tab sheet and page control path of a table's sub-page: the sheet's name, or the tab
    // sheet itself for "" (throws std::logic_error for an unknown path).
    QString SheetName(const QString& tabSheet, const QString& path) const;
};

// A sub-page's parent sub-page: the longest other path of the tab that the path continues after a
// "/" ("" : the tab's own page control). Captions may hold "/" themselves ("File I/O", "High/Low").
QString IkSheetParentPath(const TIkEditorTab& tab, const QString& path);
// Its caption: the path after its parent's.
QString IkSheetCaption(const TIkEditorTab& tab, const QString& path);

// The pages, defined once (the frame first, then each page file of IkPlotEditorPageList.h).
const TIkEditorPageSet& IkEditorPages();

// A component the definition must hold: name and class, derived from the tables.
struct TIkEditorComponent {
    QString name;
    QString className;
};
// Every named component of the definition as the tables make it, in creation order.
std::vector<TIkEditorComponent> IkEditorExpectedComponents();

// The tables that hold the frame's own controls (lists, Add and Remove, the layout picture): no
// prefix and no change handler. A table of whole control names has no prefix but a handler.
inline bool IkIsFrameTable(const TIkEditorTable& t) { return t.prefix.isEmpty() && t.change.isEmpty(); }

// Names of the helper components a row brings with it.
QString IkRowControlName(const TIkEditorTable& table, const TIkEditorRow& row);
QString IkRowLabelName(const TIkEditorTable& table, const TIkEditorRow& row);
QString IkRowUpDownName(const TIkEditorTable& table, const TIkEditorRow& row);
QString IkRowGroupName(const TIkEditorTable& table, const TIkEditorRow& row);
// A real's date picker: the table's prefix and the row's picker suffix.
QString IkRowPickerName(const TIkEditorTable& table, const TIkEditorRow& row);
QString IkRowClassName(const TIkEditorRow& row);
bool IkRowHasLabel(const TIkEditorRow& row);
QString IkRowCaption(const TIkEditorRow& row);
// The drop-down handler of a reference-name combo box ("XAxisNameComboBoxDropDown", ...).
QString IkRowDropDownHandler(const TIkEditorTable& table, const TIkEditorRow& row);
