/*
 * Dialog that edits a plot through its master manager. Its constructor binds the events named by
 * the editor page set to handlers, then loads the form definition. Each kind of plot object has a
 * list box, filled from the master's managers. Values move between controls and the selected
 * object's Qt properties row by row: loading runs LoadKind, LoadTable, LoadRow, and writing runs
 * ChangeKind or a table's change handler, then WriteTable, WriteRow in write order. The master's
 * insert, remove and rename notifications keep the lists and the reference-name combo boxes in
 * step. closing_ silences them once the form closes, and the layout viewer's popup menu acts on
 * rightClickObject_, which is picked on mouse press.
 */
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorPageSupport.h"

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "kits/instruments/plot/IkPlotDataView.h"
#include "kits/instruments/plot/IkPlotTable.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Application.h"
#include "platform/gui/StdControls.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Reads the row's property by name through Qt's meta-object system. An invalid QVariant means the
// property does not exist, and that throws rather than loading a blank value.
QVariant Read(QObject* target, const TIkEditorRow& row) {
    const QVariant v = target->property(row.property.toLatin1().constData());
    if (!v.isValid()) throw std::logic_error("plot editor: no property " + row.property.toStdString());
    return v;
}

// Looks the property up by name and converts the value to the property's own meta type when the
// two differ, for example an int from a list row going into an enum property. A missing property
// or a failed conversion throws, so nothing is written.
void Write(QObject* target, const TIkEditorRow& row, const QVariant& value) {
    const QMetaObject* mo = target->metaObject();
    const int i = mo->indexOfProperty(row.property.toLatin1().constData());
    if (i < 0) throw std::logic_error("plot editor: no property " + row.property.toStdString());
    QVariant v = value;
    const QMetaProperty p = mo->property(i);
    if (v.metaType() != p.metaType() && !v.convert(p.metaType()))
        throw std::logic_error("plot editor: cannot convert for " + row.property.toStdString());
    p.write(target, v);
}

// Enum-typed values are converted to int explicitly first. Anything else goes through toInt, which
// gives 0 when the value cannot convert.
int ToInt(const QVariant& v) {
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        QVariant c = v;
        if (c.convert(QMetaType::fromType<int>())) return c.toInt();
    }
    return v.toInt();
}

}  // namespace

TIkPlotEditorForm::TIkPlotEditorForm(IComponent* owner) : TIkCustomEditorForm(owner) {
    RegisterPlotEditorKit();
    const TIkEditorPageSet& set = IkEditorPages();
    RegisterHandler(QStringLiteral("FormCreate"), &TIkPlotEditorForm::FormCreate);
    RegisterHandler(QStringLiteral("ikCustomEditorFormClose"), &TIkPlotEditorForm::ikCustomEditorFormClose);
    RegisterHandler(QStringLiteral("ikPlotLayoutViewerChange"), &TIkPlotEditorForm::ikPlotLayoutViewerChange);
    RegisterHandler(QStringLiteral("ikPlotLayoutViewerMouseDown"), &TIkPlotEditorForm::ikPlotLayoutViewerMouseDown);
    // Every kind gets its list click, GetData, change and add/remove handlers.
    for (const TIkEditorKind& k : set.kinds) BindKindHandlers(k);
    // The drop-down handlers of the reference-name combo boxes, and the tables' change handlers.
    QStringList bound;
    for (const TIkEditorTable& t : set.tables) {
        for (const TIkEditorRow& r : t.rows) {
            // Only reference-name rows have a drop-down handler.
            if (r.value != TIkEditorValue::Name) continue;
            const QString h = IkRowDropDownHandler(t, r);
            if (bound.contains(h)) continue;
            bound << h;
            AddHandler(h, QVariant::fromValue(TNotifyEvent(
                              [this](QObject* s) {
                                  // The combo box is refilled from the master's current objects
                                  // each time the event fires, so added or renamed objects are
                                  // listed.
                                  if (auto* c = dynamic_cast<TIkComponentEditorComboBox*>(s)) RefillNames(c);
                              },
                              h)));
        }
        // The default change handler is added only for tables that are not kinds, because kinds
        // use ChangeKind. It is also skipped when set.handlers already registers that name; the
        // Control table's "GeneralChanged" is an example.
        if (!t.change.isEmpty() && !set.Kind(t.prefix) && !set.handlers.count(t.change) && !bound.contains(t.change)) {
            bound << t.change;
            // The lambda keeps a pointer into set.tables, so the table must stay at the same
            // address for the life of the form.
            const TIkEditorTable* table = &t;
            AddHandler(t.change, QVariant::fromValue(TNotifyEvent(
                                     [this, table](QObject*) {
                                         // With no target, as when there is no master, nothing is
                                         // written.
                                         if (QObject* target = table->target ? table->target(*this) : nullptr)
                                             WriteTable(*table, target);
                                     },
                                     t.change)));
        }
    }
    // Each lambda captures its own copy of the handler and calls it with this form.
    for (const auto& [name, fn] : set.handlers) {
        TIkEditorHandler h = fn;
        AddHandler(name, QVariant::fromValue(TNotifyEvent([this, h](QObject* s) { h(*this, s); }, name)));
    }
    BindField(QStringLiteral("PageControl"), &PageControl);
    BindField(QStringLiteral("ikPlotLayoutViewer"), &ikPlotLayoutViewer);
    // All handlers and field bindings are registered before the definition is loaded.
    LoadDefinition(QStringLiteral("TIkPlotEditorForm.kdf"));
}

TIkPlotEditorForm::~TIkPlotEditorForm() {
    // Set first, so that notifications and basic-table writes arriving during teardown return
    // early.
    closing_ = true;
    // The controls' events refer to this form: destroy them while it is whole.
    DestroyComponents();
}

// The lambdas keep a pointer into set.kinds, so the kind must stay at the same address for the
// life of the form.
void TIkPlotEditorForm::BindKindHandlers(const TIkEditorKind& k) {
    const TIkEditorKind* kind = &k;
    AddHandler(k.listBox + "Click", QVariant::fromValue(TNotifyEvent(
                                        [this, kind](QObject*) {
                                            // A click loads the newly selected object's values,
                                            // then runs the table's selectionChanged hook.
                                            LoadKind(kind->prefix);
                                            SelectionChanged(kind->prefix);
                                        },
                                        k.listBox + "Click")));
    AddHandler(k.listBox + "GetData",
               QVariant::fromValue(TIkListBoxGetDataEvent(
                   [this, kind](QObject*, int index, bool& box, TColor& color, QString& text) {
                       ListGetData(*kind, index, box, color, text);
                   },
                   k.listBox + "GetData")));
    AddHandler(k.change, QVariant::fromValue(TNotifyEvent([this, kind](QObject*) { ChangeKind(kind->prefix); }, k.change)));
    // Kinds without an add button get neither an add nor a remove handler.
    if (!k.addButton.isEmpty()) {
        AddHandler(k.addButton + "Click",
                   QVariant::fromValue(TNotifyEvent([this, kind](QObject*) { AddClicked(*kind); }, k.addButton + "Click")));
        AddHandler(k.removeButton + "Click", QVariant::fromValue(TNotifyEvent(
                                                 [this, kind](QObject*) { RemoveClicked(*kind); }, k.removeButton + "Click")));
    }
}

// The event filter routes the layout viewer's mouse presses and context-menu requests to
// eventFilter.
void TIkPlotEditorForm::FormCreate(QObject*) {
    SetBorderStyle(CtlEnums::bsDialog);
    BuildLayoutMenu();
    ikPlotLayoutViewer->installEventFilter(this);
}

// A null master clears master_ and leaves the viewer unchanged.
void TIkPlotEditorForm::SetMaster(TIkPlotMasterManager* master) {
    master_ = master;
    if (!master) return;
    ikPlotLayoutViewer->SetMaster(master);
    ikPlotLayoutViewer->SetLayoutManager(master->LayoutManager());
    ikPlotLayoutViewer->SetTranslationManager(master->TranslationManager());
}

// ---------------------------------------------------------------- lists

TIkComponentEditorListBox* TIkPlotEditorForm::List(const QString& prefix) const {
    const TIkEditorKind* k = IkEditorPages().Kind(prefix);
    return k ? Control<TIkComponentEditorListBox>(k->listBox) : nullptr;
}

// Returns null when the prefix has no list or nothing is selected.
QObject* TIkPlotEditorForm::Selected(const QString& prefix) const {
    TIkComponentEditorListBox* list = List(prefix);
    if (!list) return nullptr;
    const int i = list->ItemIndex();
    return i >= 0 ? list->Objects(i) : nullptr;
}

void TIkPlotEditorForm::SelectObject(const QString& prefix, QObject* object) {
    TIkComponentEditorListBox* list = List(prefix);
    if (!list) return;
    // When the object appears more than once, the last match stays selected. When it is not found,
    // the selection is left as it was.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Objects(i) == object) list->SetItemIndex(i);
}

// Asks each kind's manager for the object's index and returns the first kind whose manager holds
// it. The result is empty without a master, without an object, or when no manager matches.
QString TIkPlotEditorForm::KindOf(const QObject* object) const {
    if (!master_ || !object) return {};
    for (const TIkEditorKind& k : IkEditorPages().kinds) {
        TIkPlotObjectManagerCustom* m = k.manager(master_);
        if (m && m->GetIndex(static_cast<const TIkPlotObject*>(object)) >= 0) return k.prefix;
    }
    return {};
}

bool TIkPlotEditorForm::IsTitle(const QObject* object) const {
    TIkPlotObjectManagerCustom* labels = master_ ? master_->LabelManager() : nullptr;
    // The title is item 0 of the label manager, whatever its place in the editor's list.
    return object && labels && labels->Count() > 0 && labels->Items(0) == object;
}

// For every kind, this clears the list and adds one item per managed object, with empty text
// because GetData supplies the names. It selects the first item and loads the page. A kind without
// a manager ends up with an empty list and disabled controls.
void TIkPlotEditorForm::FillLists() {
    if (!master_) return;
    for (const TIkEditorKind& k : IkEditorPages().kinds) {
        TIkComponentEditorListBox* list = List(k.prefix);
        list->Clear();
        if (TIkPlotObjectManagerCustom* m = k.manager(master_)) {
            for (int i = 0; i < m->Count(); ++i) list->AddItem(QString(), m->Items(i));
            if (m->Count() > 0) list->SetItemIndex(0);
        }
        LoadKind(k.prefix);
    }
}

void TIkPlotEditorForm::ListGetData(const TIkEditorKind& kind, int index, bool& box, TColor& color, QString& text) {
    TIkComponentEditorListBox* list = List(kind.prefix);
    // An index outside the list gives no colour box and leaves text untouched.
    QObject* o = index >= 0 && index < list->Count() ? list->Objects(index) : nullptr;
    if (!o) {
        box = false;
        return;
    }
    text = o->property("Name").toString();
    // The colour box is optional per kind. Without colorBox, box is false.
    box = kind.colorBox && kind.colorBox(o, color);
}

void TIkPlotEditorForm::AddClicked(const TIkEditorKind& kind) {
    if (!master_ || !kind.add) return;
    // The master's insertion notification appends the object to the list and selects it.
    (master_->*kind.add)();
    if (TIkComponentEditorListBox* list = List(kind.prefix)) list->SelectLast();
    // The page is loaded for the new selection before the selection hook runs.
    LoadKind(kind.prefix);
    SelectionChanged(kind.prefix);
}

void TIkPlotEditorForm::SelectionChanged(const QString& prefix) {
    const TIkEditorTable* table = IkEditorPages().Table(prefix);
    if (table && table->selectionChanged) table->selectionChanged(*this);
}

void TIkPlotEditorForm::RemoveClicked(const TIkEditorKind& kind) {
    TIkComponentEditorListBox* list = List(kind.prefix);
    // Does nothing when the list is empty or nothing is selected.
    if (!list || list->Count() == 0 || list->ItemIndex() < 0) return;
    list->DeleteSelectedObject();
    // Removing an axis also refreshes the channel edit before the axis page is reloaded.
    if (kind.prefix == "XAxis" || kind.prefix == "YAxis") {
        UpdateChannelEdit();
        LoadKind(kind.prefix);
    } else {
        LoadKind(kind.prefix);
    }
    SelectionChanged(kind.prefix);
}

// ---------------------------------------------------------------- enabling

namespace {
// Visits every component whose name starts with the prefix, ignoring case. Page controls, tab
// sheets and labels are skipped, so page structure and captions stay enabled. The match is by
// prefix only: "XAxis" also reaches the "XAxisLabels…" controls, and an empty prefix reaches every
// control.
template <class Fn>
void ForPrefix(TIkPlotEditorForm& form, const QString& prefix, Fn fn) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
        IComponent* c = form.Components(i);
        if (!c->Name().startsWith(prefix, Qt::CaseInsensitive)) continue;
        QObject* o = c->asObject();
        if (dynamic_cast<TIkComponentEditorPageControl*>(o) || dynamic_cast<TIkComponentEditorTabSheet*>(o) ||
            dynamic_cast<TLabel*>(o))
            continue;
        fn(o);
    }
}
}  // namespace

namespace {
// The control's own Enable or Disable (which blanks or greys what it shows); the enabled state for
// the other controls.
void SetControlState(QObject* o, bool on) {
    // Calls the control type's own Enable or Disable.
    auto apply = [on](auto* c) {
        if (on) c->Enable();
        else c->Disable();
    };
    // The editor's own control types are tried first. Any other TControl only has SetEnabled
    // changed.
    if (auto* c = dynamic_cast<TIkComponentEditorComboBox*>(o)) apply(c);
    else if (auto* r = dynamic_cast<TIkComponentEditorRadioGroup*>(o)) apply(r);
    else if (auto* e = dynamic_cast<TIkComponentEditorEdit*>(o)) apply(e);
    else if (auto* b = dynamic_cast<TIkComponentEditorCheckBox*>(o)) apply(b);
    else if (auto* p = dynamic_cast<TIkComponentEditorColorPicker*>(o)) apply(p);
    else if (auto* f = dynamic_cast<TIkComponentEditorFontPicker*>(o)) apply(f);
    else if (auto* u = dynamic_cast<TIkUpDown*>(o)) apply(u);
    else if (auto* t = dynamic_cast<TControl*>(o)) t->SetEnabled(on);
}
}  // namespace

void TIkPlotEditorForm::EnableControls(const QString& prefix) {
    ForPrefix(*this, prefix, [](QObject* o) { SetControlState(o, true); });
}

void TIkPlotEditorForm::DisableControls(const QString& prefix) {
    ForPrefix(*this, prefix, [](QObject* o) { SetControlState(o, false); });
}

// Edits are disabled without losing their text. Other controls, combo boxes included, are only
// disabled, so nothing is blanked.
void TIkPlotEditorForm::DisableNoClear(const QString& prefix) {
    ForPrefix(*this, prefix, [](QObject* o) {
        if (auto* e = dynamic_cast<TIkComponentEditorEdit*>(o)) e->DisableNoClear();
        else if (auto* t = dynamic_cast<TControl*>(o)) t->SetEnabled(false);
    });
}

// ---------------------------------------------------------------- loaders and writers

void TIkPlotEditorForm::LoadKind(const QString& prefix) {
    const TIkEditorPageSet& set = IkEditorPages();
    const TIkEditorKind* kind = set.Kind(prefix);
    if (!kind) return;
    const TIkEditorTable* table = set.Table(prefix);
    QObject* target = Selected(prefix);
    // beforeLoad runs even when nothing is selected.
    if (table && table->beforeLoad) table->beforeLoad(*this, target);
    if (!target) {
        // With no selection, every control of the kind is disabled and keeps no stale values
        // editable.
        DisableControls(prefix);
    } else {
        EnableControls(prefix);
        if (table) LoadTable(*table, target);
    }
    // afterLoad also runs with a null target, so hooks must allow for it.
    if (table && table->afterLoad) table->afterLoad(*this, target);
    TIkComponentEditorListBox* list = List(prefix);
    // The plot's title is the label manager's item 0, wherever the user dragged it in the list:
    // it cannot be removed from the editor.
    if (prefix == QLatin1String("Label") && target && IsTitle(target))
        Control<TIkComponentEditorButton>(kind->removeButton)->Disable();
    // Names and colour boxes may have changed.
    list->List()->viewport()->update();
}

void TIkPlotEditorForm::ChangeKind(const QString& prefix) {
    // Ignored once the form is closing. Also ignored without a kind or a selected object.
    if (closing_) return;
    const TIkEditorPageSet& set = IkEditorPages();
    const TIkEditorKind* kind = set.Kind(prefix);
    const TIkEditorTable* table = set.Table(prefix);
    QObject* target = Selected(prefix);
    if (!kind || !target) return;
    // The controls are written into the object first. Then the reload setting decides what is
    // shown again: All reloads every kind's page, Own reloads only this one, and None leaves the
    // controls as typed.
    if (table) WriteTable(*table, target);
    switch (kind->reload) {
    case TIkEditorKind::Reload::All: UpdateAll(); break;
    case TIkEditorKind::Reload::Own: LoadKind(prefix); break;
    case TIkEditorKind::Reload::None: break;
    }
}

void TIkPlotEditorForm::UpdateAll() {
    // Reloads each kind's page only. Basic tables such as the plot's own settings need
    // LoadBasicTables.
    for (const TIkEditorKind& k : IkEditorPages().kinds) LoadKind(k.prefix);
    // The layout picture shows the objects as they are now.
    if (ikPlotLayoutViewer) ikPlotLayoutViewer->InvalidateNow();
}

void TIkPlotEditorForm::LoadTable(const TIkEditorTable& table, QObject* target) {
    // Rows load in table order, whatever their write order.
    for (const TIkEditorRow& r : table.rows) LoadRow(table, r, target);
}

void TIkPlotEditorForm::WriteTable(const TIkEditorTable& table, QObject* target) {
    // beforeWrite runs before any row is written.
    if (table.beforeWrite) table.beforeWrite(*this, target);
    std::vector<const TIkEditorRow*> rows;
    for (const TIkEditorRow& r : table.rows)
        if (r.write >= 0) rows.push_back(&r);
    // Only rows with a write position of 0 or more are written, in ascending order. Rows at write
    // 2, 0 and 1 are written as 0, 1, 2. std::sort is not stable, so rows that share a position
    // have no fixed order.
    std::sort(rows.begin(), rows.end(), [](const TIkEditorRow* a, const TIkEditorRow* b) { return a->write < b->write; });
    // A setter may free the target (never in practice) or raise: an error ends the handler.
    QPointer<QObject> guard(target);
    for (const TIkEditorRow* r : rows) {
        // Checked before each row. If the target is gone, the remaining rows and afterWrite are
        // skipped.
        if (!guard) return;
        WriteRow(table, *r, target);
    }
    if (table.afterWrite && guard) table.afterWrite(*this, target);
}

void TIkPlotEditorForm::LoadBasicTables() {
    for (const TIkEditorTable& t : IkEditorPages().tables)
        if (t.basic && t.target)
            if (QObject* target = t.target(*this)) {
                // The table is loaded, then its afterLoad hook runs, just as LoadKind does for
                // kinds.
                LoadTable(t, target);
                if (t.afterLoad) t.afterLoad(*this, target);
            }
}

void TIkPlotEditorForm::WriteBasicTables() {
    // Skipped once the form is closing. Otherwise every basic table that has a target is written
    // whole.
    if (closing_) return;
    for (const TIkEditorTable& t : IkEditorPages().tables)
        if (t.basic && t.target)
            if (QObject* target = t.target(*this)) WriteTable(t, target);
}

void TIkPlotEditorForm::LoadRow(const TIkEditorTable& table, const TIkEditorRow& row, QObject* target) {
    // A row whose when-predicate rejects the target is left as it is. A custom load replaces the
    // default handling entirely.
    if (row.when && !row.when(target)) return;
    if (row.load) {
        row.load(*this, target, row);
        return;
    }
    // Rows without a property, such as buttons and pickers, have nothing to load.
    if (row.property.isEmpty()) return;
    const QString name = IkRowControlName(table, row);
    switch (row.value) {
    case TIkEditorValue::Text: Control<TIkComponentEditorEdit>(name)->SetAsString(Read(target, row).toString()); break;
    // Integer rows go through ToInt so that enum-typed properties load as numbers.
    case TIkEditorValue::Integer: Control<TIkComponentEditorEdit>(name)->SetAsInteger(ToInt(Read(target, row))); break;
    case TIkEditorValue::Real: Control<TIkComponentEditorEdit>(name)->SetAsFloat(Read(target, row).toDouble()); break;
    case TIkEditorValue::Flag: Control<TIkComponentEditorCheckBox>(name)->SetAsBoolean(Read(target, row).toBool()); break;
    case TIkEditorValue::List: {
        const int v = ToInt(Read(target, row));
        if (auto* r = FindComponentAs<TIkComponentEditorRadioGroup>(name)) {
            // A radio group shows an out-of-range value as no selection: 5 on a three-item group
            // gives -1. Combo boxes only map negative values to -1.
            r->SetAsInteger(v >= 0 && v < r->Items().size() ? v : -1);
        } else {
            Control<TIkComponentEditorComboBox>(name)->SetAsInteger(v >= 0 ? v : -1);
        }
        break;
    }
    case TIkEditorValue::DateFormat: Control<TIkComponentEditorComboBox>(name)->SetAsString(Read(target, row).toString()); break;
    case TIkEditorValue::Color: Control<TIkComponentEditorColorPicker>(name)->SetColor(Read(target, row).value<TColor>()); break;
    case TIkEditorValue::Font:
        // The property holds a TFont pointer. When it is null, the picker keeps its current font.
        if (auto* f = Read(target, row).value<TFont*>()) Control<TIkComponentEditorFontPicker>(name)->SetFont(f);
        break;
    case TIkEditorValue::Name: {
        auto* combo = Control<TIkComponentEditorComboBox>(name);
        // Refilled first, so the items match the current objects before the stored name is looked
        // up.
        RefillNames(combo);
        const QString stored = Read(target, row).toString();
        int index = -1;
        // The first and last sentinels are stored untranslated, so they are matched by position,
        // index 0 or the last index. Any other name needs an exact, case-sensitive match, and a
        // name with no match gives -1.
        if (!row.first.isEmpty() && stored == row.first) index = 0;
        else if (!row.last.isEmpty() && stored == row.last) index = combo->Combo()->count() - 1;
        else index = combo->Combo()->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->SetAsInteger(index);
        break;
    }
    default: break;
    }
}

void TIkPlotEditorForm::WriteRow(const TIkEditorTable& table, const TIkEditorRow& row, QObject* target) {
    // Mirrors LoadRow: the when-predicate and a custom store take precedence, and rows without a
    // property are skipped.
    if (row.when && !row.when(target)) return;
    if (row.store) {
        row.store(*this, target, row);
        return;
    }
    if (row.property.isEmpty()) return;
    const QString name = IkRowControlName(table, row);
    switch (row.value) {
    case TIkEditorValue::Text: Write(target, row, Control<TIkComponentEditorEdit>(name)->AsString()); break;
    case TIkEditorValue::Integer: Write(target, row, Control<TIkComponentEditorEdit>(name)->AsInteger()); break;
    case TIkEditorValue::Real: Write(target, row, Control<TIkComponentEditorEdit>(name)->AsFloat()); break;
    case TIkEditorValue::Flag: Write(target, row, Control<TIkComponentEditorCheckBox>(name)->AsBoolean()); break;
    case TIkEditorValue::List: {
        // A value outside the list loaded as no selection: keep it.
        int v = -1;
        if (auto* r = FindComponentAs<TIkComponentEditorRadioGroup>(name)) v = r->AsInteger();
        else v = Control<TIkComponentEditorComboBox>(name)->AsInteger();
        if (v >= 0) Write(target, row, v);
        break;
    }
    case TIkEditorValue::DateFormat: Write(target, row, Control<TIkComponentEditorComboBox>(name)->AsString()); break;
    case TIkEditorValue::Color:
        Write(target, row, QVariant::fromValue(Control<TIkComponentEditorColorPicker>(name)->Color()));
        break;
    case TIkEditorValue::Font:
        // Assigns into the object's existing TFont rather than writing a new pointer to the
        // property.
        if (auto* f = Read(target, row).value<TFont*>()) f->Assign(Control<TIkComponentEditorFontPicker>(name)->Font());
        break;
    case TIkEditorValue::Name: {
        auto* combo = Control<TIkComponentEditorComboBox>(name);
        const int i = combo->AsInteger();
        // No selection (a stored name that matches no object): keep the stored name. The
        // sentinels are stored untranslated, whatever the list shows.
        if (i < 0) break;
        if (i == 0 && !row.first.isEmpty()) Write(target, row, row.first);
        else if (i == combo->Combo()->count() - 1 && !row.last.isEmpty()) Write(target, row, row.last);
        else Write(target, row, combo->Combo()->itemText(i));
        break;
    }
    default: break;
    }
}

// row.suffix must end with "StopPercentEdit". Chopping that length leaves the stem:
// "XStopPercentEdit" gives "X", and the controls read are prefix+"XStartPercentEdit" and
// prefix+"XStopPercentEdit".
void IkStoreStartStop(TIkPlotEditorForm& form, QObject* target, const TIkEditorRow& row) {
    auto* object = dynamic_cast<TIkPlotLayoutObject*>(target);
    if (!object) return;
    QString stem = row.suffix;
    stem.chop(QStringLiteral("StopPercentEdit").size());
    QString prefix;
    // The owning table is found by whether the row's address lies inside that table's rows. The
    // last table that matches supplies the prefix.
    for (const TIkEditorTable& t : IkEditorPages().tables)
        if (&t.rows.front() <= &row && &row <= &t.rows.back()) prefix = t.prefix;
    // Start and stop are read together and written in one call.
    IkWriteStartStop(object, form.Control<TIkComponentEditorEdit>(prefix + stem + "StartPercentEdit")->AsFloat(),
                     form.Control<TIkComponentEditorEdit>(prefix + stem + "StopPercentEdit")->AsFloat());
}

// ---------------------------------------------------------------- reference names

QString TIkPlotEditorForm::Translated(const QString& text) const {
    // Without a master or translation manager, the text is returned unchanged.
    if (master_ && master_->TranslationManager()) return master_->TranslationManager()->FindReplacement(text);
    return text;
}

void TIkPlotEditorForm::RefillNames(TIkComponentEditorComboBox* combo) {
    if (!master_ || !combo) return;
    const TIkEditorRow* row = nullptr;
    for (const TIkEditorTable& t : IkEditorPages().tables) {
        // The row is found from the combo box's name, which is the table prefix followed by the
        // row's suffix. Tables with an empty prefix are skipped, and a later matching table
        // overrides an earlier one.
        if (!combo->Name().startsWith(t.prefix, Qt::CaseInsensitive) || t.prefix.isEmpty()) continue;
        if (const TIkEditorRow* r = t.Find(combo->Name().mid(t.prefix.size())); r && r->value == TIkEditorValue::Name) row = r;
    }
    if (!row) return;
    TIkPlotObjectManagerCustom* m = nullptr;
    switch (row->names) {
    case TIkEditorNames::XAxes: m = master_->XAxisManager(); break;
    case TIkEditorNames::YAxes: m = master_->YAxisManager(); break;
    case TIkEditorNames::Channels: m = master_->ChannelManager(); break;
    case TIkEditorNames::None: break;
    }
    // With no manager, or a row that names no objects, the combo box is left as it is.
    if (!m) return;
    // The selection is remembered before SetItems replaces the items.
    const QString remembered = combo->AsString();
    const int rememberedIndex = combo->AsInteger();
    // The sentinel flags keep a sentinel selected even when its translated text changes.
    const bool wasFirst = rememberedIndex == 0 && !row->first.isEmpty();
    const bool wasLast = rememberedIndex >= 0 && rememberedIndex == combo->Combo()->count() - 1 && !row->last.isEmpty();
    QStringList items;
    if (!row->first.isEmpty()) items << Translated(row->first);
    for (int i = 0; i < m->Count(); ++i) items << m->Items(i)->Name();
    if (!row->last.isEmpty()) items << Translated(row->last);
    combo->SetItems(items);
    // A name is found again by exact text: "Y1" stays selected wherever it now stands. A name that
    // has gone, such as a renamed object, gives -1 unless a sentinel was selected.
    int index = combo->Combo()->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (wasFirst) index = 0;
    else if (wasLast) index = int(items.size()) - 1;
    combo->SetAsInteger(index);
}

void TIkPlotEditorForm::SetFormTranslationMethod(const TFormTranslationMethod& method) {
    // Stored, and pushed to every value converter picker that already exists.
    translationMethod_ = method;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* p = dynamic_cast<TIkComponentEditorValueConverterPicker*>(Components(i)->asObject()))
            p->SetTranslationMethod(method);
}

// ---------------------------------------------------------------- the master's notifications

void TIkPlotEditorForm::ObjectInserted(TIkPlotObject* object) {
    if (closing_) return;
    const QString kind = KindOf(object);
    // Objects of a kind with no list are ignored.
    if (kind.isEmpty()) return;
    TIkComponentEditorListBox* list = List(kind);
    // The new object is appended and selected, and its page is loaded.
    list->AddItem(QString(), object);
    list->SelectLast();
    LoadKind(kind);
}

void TIkPlotEditorForm::ObjectRemoved(TIkPlotObject* object) {
    // Cleared even while closing, so the popup menu never holds a removed object.
    if (rightClickObject_ == object) rightClickObject_ = nullptr;
    if (closing_) return;
    const QString kind = KindOf(object);
    if (kind.isEmpty()) return;
    TIkComponentEditorListBox* list = List(kind);
    int at = -1;
    // The last match is taken as the removed object's row.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Objects(i) == object) at = i;
    if (at < 0) return;
    // Keep the object that was selected (or the same position when it was the one removed), and
    // load the page again so that it shows the selected object, not its neighbour's values.
    QObject* selected = Selected(kind);
    const int selectedIndex = list->ItemIndex();
    list->DeleteObjectIndex(object);
    if (selected && selected != object) {
        SelectObject(kind, selected);
    } else if (list->Count() > 0) {
        // When the removed object was the selected one, the same position is kept, clamped into
        // the list. Removing index 3 of 4 leaves 3 items, and index min(3, 2) = 2 is selected.
        list->SetItemIndex(std::min(std::max(selectedIndex, 0), list->Count() - 1));
    } else {
        list->SetItemIndex(-1);
    }
    LoadKind(kind);
}

void TIkPlotEditorForm::ObjectRenamed(TIkPlotObject* object) {
    if (closing_) return;
    const QString kind = KindOf(object);
    if (kind.isEmpty()) return;
    // Only axes and channels appear in reference-name combo boxes.
    TIkEditorNames names = kind == "XAxis"     ? TIkEditorNames::XAxes
                           : kind == "YAxis"   ? TIkEditorNames::YAxes
                           : kind == "Channel" ? TIkEditorNames::Channels
                                               : TIkEditorNames::None;
    if (names == TIkEditorNames::None) return;
    for (const TIkEditorTable& t : IkEditorPages().tables) {
        for (const TIkEditorRow& r : t.rows) {
            if (r.value != TIkEditorValue::Name || r.names != names) continue;
            auto* combo = FindComponentAs<TIkComponentEditorComboBox>(IkRowControlName(t, r));
            TIkPlotObjectManagerCustom* m = IkEditorPages().Kind(kind)->manager(master_);
            if (!combo || !m) continue;
            // The list still holds the old name where the object stands in its manager.
            const int at = (r.first.isEmpty() ? 0 : 1) + m->GetIndex(object);
            // Taken before the refill, while the old name is still at that position.
            const bool showedIt = combo->AsInteger() >= 0 && combo->AsInteger() == at;
            RefillNames(combo);
            // A combo box that showed the renamed object is pointed at its new name.
            if (showedIt) combo->SetAsInteger(combo->Combo()->findText(object->Name(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }
    // The kind's own list is redrawn so it shows the new name.
    if (TIkComponentEditorListBox* list = List(kind)) list->List()->viewport()->update();
}

// ---------------------------------------------------------------- pages

void TIkPlotEditorForm::ShowObject(TIkPlotObject* object) {
    const QString kind = KindOf(object);
    const TIkEditorKind* k = IkEditorPages().Kind(kind);
    // Objects of a kind with no page are ignored.
    if (!k) return;
    auto* sheet = Control<TIkComponentEditorTabSheet>(k->tabSheet);
    // Activates the tab page holding the kind's sheet, then selects the object and loads it.
    for (int i = 0; i < PageControl->PageCount(); ++i)
        if (PageControl->Tabs()->widget(i) == sheet) PageControl->SetActivePageIndex(i);
    SelectObject(kind, object);
    LoadKind(kind);
}

namespace {
// Names a page control along with the master's getter and setter for that control's active page
// index.
struct KeptPage {
    const char* control;
    int (TIkPlotMasterManager::*get)() const;
    void (TIkPlotMasterManager::*set)(int);
};
const KeptPage kKeptPages[] = {
    {"PageControl", &TIkPlotMasterManager::MainPageControlIndex, &TIkPlotMasterManager::SetMainPageControlIndex},
    {"ControlPageControl", &TIkPlotMasterManager::ControlPageControlIndex, &TIkPlotMasterManager::SetControlPageControlIndex},
    {"ChannelPageControl", &TIkPlotMasterManager::ChannelPageControlIndex, &TIkPlotMasterManager::SetChannelPageControlIndex},
    {"XAxisPageControl", &TIkPlotMasterManager::XAxisPageControlIndex, &TIkPlotMasterManager::SetXAxisPageControlIndex},
    {"XAxisLabelsPageControl", &TIkPlotMasterManager::XAxisLabelsPageControlIndex,
     &TIkPlotMasterManager::SetXAxisLabelsPageControlIndex},
    {"YAxisPageControl", &TIkPlotMasterManager::YAxisPageControlIndex, &TIkPlotMasterManager::SetYAxisPageControlIndex},
    {"YAxisLabelsPageControl", &TIkPlotMasterManager::YAxisLabelsPageControlIndex,
     &TIkPlotMasterManager::SetYAxisLabelsPageControlIndex},
    {"DataCursorPageControl", &TIkPlotMasterManager::DataCursorPageControlIndex,
     &TIkPlotMasterManager::SetDataCursorPageControlIndex},
    {"LimitPageControl", &TIkPlotMasterManager::LimitPageControlIndex, &TIkPlotMasterManager::SetLimitPageControlIndex},
    {"LabelPageControl", &TIkPlotMasterManager::LabelPageControlIndex, &TIkPlotMasterManager::SetLabelPageControlIndex},
    {"LegendPageControl", &TIkPlotMasterManager::LegendPageControlIndex, &TIkPlotMasterManager::SetLegendPageControlIndex},
    {"TablePageControl", &TIkPlotMasterManager::TablePageControlIndex, &TIkPlotMasterManager::SetTablePageControlIndex},
    {"DataViewPageControl", &TIkPlotMasterManager::DataViewPageControlIndex,
     &TIkPlotMasterManager::SetDataViewPageControlIndex},
    {"DataViewGridLinesCustomPageControl", &TIkPlotMasterManager::DataViewGridLinesCustomPageControlIndex,
     &TIkPlotMasterManager::SetDataViewGridLinesCustomPageControlIndex},
};
}  // namespace

void TIkPlotEditorForm::RestorePageIndexes() {
    // Does nothing without a master. Page controls missing from the form are skipped.
    if (!master_) return;
    for (const KeptPage& k : kKeptPages) {
        auto* pc = FindComponentAs<TIkComponentEditorPageControl>(QString::fromLatin1(k.control));
        const int index = (master_->*k.get)();
        // An index beyond the page count is ignored.
        if (pc && index >= 0 && index < pc->PageCount()) pc->SetActivePageIndex(index);
    }
}

void TIkPlotEditorForm::StorePageIndexes() {
    if (!master_) return;
    // Each page control found stores its active index in the master, ready for RestorePageIndexes.
    for (const KeptPage& k : kKeptPages)
        if (auto* pc = FindComponentAs<TIkComponentEditorPageControl>(QString::fromLatin1(k.control)))
            (master_->*k.set)(pc->ActivePageIndex());
}

// ---------------------------------------------------------------- frame handlers

void TIkPlotEditorForm::ikCustomEditorFormClose(QObject*, TCloseAction&) { closing_ = true; }

void TIkPlotEditorForm::changeEvent(QEvent* e) {
    // The base handler runs first.
    TIkCustomEditorForm::changeEvent(e);
    // A stay-on-top editor shares the plot's events: it reloads whenever it is activated.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !closing_ && plot_ &&
        plot_->EditorFormStyle() == ipfsStayOnTop)
        GuardedCall([this] { UpdateAll(); });
}

// Any change in the layout viewer reloads every kind's page.
void TIkPlotEditorForm::ikPlotLayoutViewerChange(QObject*) { UpdateAll(); }

void TIkPlotEditorForm::ikPlotLayoutViewerMouseDown(QObject*, TMouseButton, TShiftState, int x, int y) {
    // Records the block under the press, or null, for the popup menu that may follow.
    rightClickObject_ = ikPlotLayoutViewer->GetMouseOverBlock(x, y);
}

void TIkPlotEditorForm::BuildLayoutMenu() {
    layoutMenu_ = new QMenu(this);
    layoutMenu_->setObjectName(QStringLiteral("LayoutPopupMenu"));
    reverseItem_ = layoutMenu_->addAction(QStringLiteral("XY-Axes Reverse"));
    reverseItem_->setCheckable(true);
    layoutMenu_->addSeparator();
    addXItem_ = layoutMenu_->addAction(QStringLiteral("Add X-Axis"));
    addYItem_ = layoutMenu_->addAction(QStringLiteral("Add Y-Axis"));
    addLabelItem_ = layoutMenu_->addAction(QStringLiteral("Add Label"));
    layoutMenu_->addSeparator();
    deleteItem_ = layoutMenu_->addAction(QStringLiteral("Delete"));
    visibleItem_ = layoutMenu_->addAction(QStringLiteral("Visible"));
    visibleItem_->setCheckable(true);
    editItem_ = layoutMenu_->addAction(QStringLiteral("Edit"));
    // One triggered handler serves all items. LayoutMenuItem tells them apart by QAction pointer.
    QObject::connect(layoutMenu_, &QMenu::triggered, this, [this](QAction* a) { GuardedCall([&] { LayoutMenuItem(a); }); });
}

bool TIkPlotEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ikPlotLayoutViewer && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        // Buttons other than right and middle map to mbLeft. The press is not consumed and passes
        // on.
        const TMouseButton b = e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        GuardedCall([&] { ikPlotLayoutViewerMouseDown(ikPlotLayoutViewer, b, {}, p.x(), p.y()); });
    }
    if (watched == ikPlotLayoutViewer && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // From the menu key the press did not pick an object: the one under the mouse, if any.
        if (e->reason() != QContextMenuEvent::Mouse) rightClickObject_ = ikPlotLayoutViewer->GetMouseOverBlock(e->x(), e->y());
        // The menu items are set up for rightClickObject_ before the menu opens.
        GuardedCall([this] { LayoutPopupMenuPopup(); });
        layoutMenu_->popup(e->globalPos());
        // Returning true stops the context-menu event from going any further.
        return true;
    }
    return TIkCustomEditorForm::eventFilter(watched, event);
}

void TIkPlotEditorForm::LayoutPopupMenuPopup() {
    // Every item is disabled and unchecked first, so with no object under the mouse only the
    // reverse and add items work.
    reverseItem_->setChecked(master_ && master_->XYAxesReverse());
    deleteItem_->setEnabled(false);
    visibleItem_->setEnabled(false);
    visibleItem_->setChecked(false);
    editItem_->setEnabled(false);
    TIkPlotLayoutObject* o = rightClickObject_;
    if (!o || !master_) return;
    const QString kind = KindOf(o);
    // Only axes, tables and labels other than the title can be deleted here.
    deleteItem_->setEnabled(kind == "XAxis" || kind == "YAxis" || kind == "Table" || (kind == "Label" && !IsTitle(o)));
    // The data view cannot be hidden from this menu.
    visibleItem_->setEnabled(kind != "DataView");
    visibleItem_->setChecked(o->Visible());
    editItem_->setEnabled(true);
}

void TIkPlotEditorForm::LayoutMenuItem(QAction* item) {
    if (!master_) return;
    if (item == reverseItem_) {
        master_->SetXYAxesReverse(!master_->XYAxesReverse());
    } else if (item == addXItem_) {
        master_->AddXAxis();
    } else if (item == addYItem_) {
        master_->AddYAxis();
    } else if (item == addLabelItem_) {
        master_->AddLabel();
    } else if (item == deleteItem_) {
        if (TIkPlotLayoutObject* o = rightClickObject_) {
            // Cleared before the delete, so no stale pointer remains.
            rightClickObject_ = nullptr;
            delete o;  // its removal notification takes it out of its list
        }
        // Every page is reloaded after a delete or a visibility change, because the change may
        // show on other kinds' pages.
        UpdateAll();
    } else if (item == visibleItem_) {
        if (TIkPlotLayoutObject* o = rightClickObject_) o->SetVisible(!o->Visible());
        UpdateAll();
    } else if (item == editItem_) {
        if (TIkPlotLayoutObject* o = rightClickObject_) ShowObject(o);
    }
    // Every item may change what the layout picture shows (an added axis or label, a hidden
    // object, the axes' sides): it is drawn again.
    ikPlotLayoutViewer->InvalidateNow();
}
