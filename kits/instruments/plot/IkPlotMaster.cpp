/*
 * Builds and tears down a plot's managers and routes every object event between them. The
 * constructor gives each manager the same handlers bound to the master. Insertions, removals,
 * renames and focus changes come back to ObjectInserted, ObjectRemoving, ObjectRenamed and
 * ObjectFocused, which pass them on to the flat manager, the layout manager and the kind managers.
 * These functions also clear the master's manager fields as managers leave. The editor, preview
 * and save-picker hosts are process-wide pointers set from outside, and a null editor host makes
 * the editor calls do nothing. TranslateForm rewrites a window's texts through the translation
 * manager.
 */
#include "kits/instruments/plot/IkPlotMaster.h"

#include <QMenu>
#include <QWidget>

namespace {
// There is one pointer per host for the whole process, shared by every plot, and each is null
// until its setter is called.
IIkPlotEditorHost* g_editorHost = nullptr;
IIkPlotPreviewHost* g_previewHost = nullptr;
IIkPlotSavePickerHost* g_savePickerHost = nullptr;
}

// Setting null turns the host off for every later call.
void SetIkPlotEditorHost(IIkPlotEditorHost* host) { g_editorHost = host; }
IIkPlotEditorHost* IkPlotEditorHost() { return g_editorHost; }
void SetIkPlotPreviewHost(IIkPlotPreviewHost* host) { g_previewHost = host; }
IIkPlotPreviewHost* IkPlotPreviewHost() { return g_previewHost; }
void SetIkPlotSavePickerHost(IIkPlotSavePickerHost* host) { g_savePickerHost = host; }
IIkPlotSavePickerHost* IkPlotSavePickerHost() { return g_savePickerHost; }

TIkPlotMasterManager::TIkPlotMasterManager(QObject* owner) : owner_(owner) {
    // Every manager and object gets these same handlers, which capture the master, so all events
    // come back to this instance.
    hInsert_ = TNotifyEvent([this](QObject* s) { ObjectInserted(s); });
    hRemove_ = TNotifyEvent([this](QObject* s) { ObjectRemoving(s); });
    hRename_ = TNotifyEvent([this](QObject* s) { ObjectRenamed(s); });
    hChange_ = TNotifyEvent([this](QObject* s) { ObjectChanged(s); });
    // Each manager announces itself from its constructor while its own part is not built yet,
    // so the fields are filled from the constructions themselves.
    objectManager_ = new TIkPlotObjectManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    toolBarManager_ = new TIkPlotToolBarManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    legendManager_ = new TIkPlotLegendManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    tableManager_ = new TIkPlotTableManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    channelManager_ = new TIkPlotChannelManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    dataCursorManager_ = new TIkPlotDataCursorManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    dataViewManager_ = new TIkPlotDataViewManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    xAxisManager_ = new TIkPlotXAxisManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    yAxisManager_ = new TIkPlotYAxisManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    limitManager_ = new TIkPlotLimitManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    labelManager_ = new TIkPlotLabelManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    annotationManager_ = new TIkPlotAnnotationManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    layoutManager_ = new TIkPlotLayoutManager(owner, hChange_, hInsert_, hRemove_, hRename_);
    // The translation manager gets only the insert and remove handlers.
    translationManager_ = new TIkPlotTranslationManager(hInsert_, hRemove_);
    // Links are made once every manager exists, so channels, data views and limits can find the
    // axis managers when they take their defaults.
    channelManager_->XAxisManager = xAxisManager_;
    channelManager_->YAxisManager = yAxisManager_;
    dataViewManager_->XAxisManager = xAxisManager_;
    dataViewManager_->YAxisManager = yAxisManager_;
    dataCursorManager_->ChannelManager = channelManager_;
    dataCursorManager_->DataViewManager = dataViewManager_;
    limitManager_->XAxisManager = xAxisManager_;
    limitManager_->YAxisManager = yAxisManager_;
    // Editing starts out allowed, and every object inserted later copies this flag.
    userCanEditObjects_ = true;
}

TIkPlotMasterManager::~TIkPlotMasterManager() {
    // An open editor is freed before any manager goes, so that it never outlives the plot.
    if (g_editorHost) g_editorHost->MasterDestroying(this);
    // Each delete fires the manager's removal, which clears its field before the next one.
    auto drop = [](auto*& m) {
        // The pointer is copied first because ObjectRemoving clears the field during the delete.
        // The field is then set to null whether or not that happened.
        auto* p = m;
        delete p;
        m = nullptr;
    };
    drop(toolBarManager_);
    drop(legendManager_);
    drop(tableManager_);
    // Channels go before the axis managers they link to. The flat manager and the layout manager
    // go near the end, after the kind managers, so they still hear the removals of the objects
    // those managers free.
    drop(channelManager_);
    drop(xAxisManager_);
    drop(yAxisManager_);
    drop(dataViewManager_);
    drop(dataCursorManager_);
    drop(limitManager_);
    drop(labelManager_);
    drop(annotationManager_);
    drop(translationManager_);
    drop(objectManager_);
    drop(layoutManager_);
}

// Only the eleven per-kind managers; the flat, layout and translation managers are handled by each
// caller separately. A field is null once its manager has gone, so callers test each entry.
std::vector<TIkPlotObjectManagerCustom*> TIkPlotMasterManager::KindManagers() const {
    return {toolBarManager_, legendManager_,    tableManager_,   xAxisManager_, yAxisManager_,     channelManager_,
            dataViewManager_, dataCursorManager_, limitManager_, labelManager_, annotationManager_};
}

template <class T>
int TIkPlotMasterManager::AddObject(TIkPlotObjectManagerCustom* manager, T* object) {
    // The returned index assumes that the announcement appended the object to this manager's list,
    // since InsertObject adds at the end.
    object->NotifyInsert();
    return manager->Count() - 1;
}

int TIkPlotMasterManager::AddChannel() {
    // Without a factory no channel can be built, and the check throws before anything is created.
    if (!channelClass_) throw EIkError("Channel class not assigned");
    return AddObject(channelManager_, channelClass_(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddDataView() {
    return AddObject(dataViewManager_, new TIkPlotDataView(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddDataCursor() {
    return AddObject(dataCursorManager_, new TIkPlotDataCursor(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddLimit() {
    return AddObject(limitManager_, new TIkPlotLimit(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddLabel() {
    return AddObject(labelManager_, new TIkPlotLabel(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddAnnotation() {
    return AddObject(annotationManager_, new TIkPlotAnnotation(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddLegend() {
    return AddObject(legendManager_, new TIkPlotLegend(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddTable() {
    return AddObject(tableManager_, new TIkPlotTable(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddToolBar() {
    return AddObject(toolBarManager_, new TIkPlotToolBar(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddXAxis() {
    return AddObject(xAxisManager_, new TIkPlotXAxis(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
int TIkPlotMasterManager::AddYAxis() {
    return AddObject(yAxisManager_, new TIkPlotYAxis(owner_, hChange_, hInsert_, hRemove_, hRename_));
}
// Translations are created by the translation manager itself.
int TIkPlotMasterManager::AddTranslation() { return translationManager_->Add(); }

void TIkPlotMasterManager::EditProperties() {
    // Without an editor host these calls do nothing.
    if (g_editorHost) g_editorHost->EditProperties(this);
}

void TIkPlotMasterManager::EditObject(QObject* sender) {
    // A sender that is not a plot object reaches the host as null.
    if (g_editorHost) g_editorHost->EditObject(this, dynamic_cast<TIkPlotObject*>(sender));
}

void TIkPlotMasterManager::BasicPropertyChanged() {
    if (g_editorHost) g_editorHost->BasicPropertyChanged(this);
}

void TIkPlotMasterManager::ShowToolBars(bool value) {
    for (int i = 0; i < toolBarManager_->Count(); ++i) toolBarManager_->Items(i)->SetVisible(value);
}

void TIkPlotMasterManager::ClearAllData() {
    // Each channel's data is cleared through its own Clear.
    for (int i = 0; i < channelManager_->Count(); ++i) channelManager_->GetItem(i)->Clear();
    // Each axis's first-point alignment starts again with the next point.
    for (int i = 0; i < xAxisManager_->Count(); ++i) xAxisManager_->GetItem(i)->ResetFirstAlign();
    for (int i = 0; i < yAxisManager_->Count(); ++i) yAxisManager_->GetItem(i)->ResetFirstAlign();
}

void TIkPlotMasterManager::DeSelectAll() { objectManager_->ClearAllUserSelections(); }

template <class Fn>
void TIkPlotMasterManager::ForEachObjectOfKinds(Fn fn) const {
    // Channels come first here, unlike in KindManagers. Managers that are already gone are
    // skipped.
    const std::vector<TIkPlotObjectManagerCustom*> order{
        channelManager_, xAxisManager_,      yAxisManager_, dataViewManager_, toolBarManager_,   legendManager_,
        tableManager_,   dataCursorManager_, limitManager_, labelManager_,    annotationManager_};
    for (TIkPlotObjectManagerCustom* m : order)
        if (m)
            for (int i = 0; i < m->Count(); ++i) fn(m->Items(i));
}

void TIkPlotMasterManager::SetUserCanEditObjects(bool value) {
    // The flag is stored so that objects inserted later take the same setting in ObjectInserted.
    userCanEditObjects_ = value;
    ForEachObjectOfKinds([value](TIkPlotObject* o) { o->SetUserCanEdit(value); });
}

void TIkPlotMasterManager::SetXYAxesReverse(bool value) {
    // The flag is stored for later insertions. The layout and the existing objects follow now, and
    // then a repaint is requested.
    xyAxesReverse_ = value;
    layoutManager_->SetXYAxesReverse(value);
    ForEachObjectOfKinds([value](TIkPlotObject* o) { o->SetXYAxesReversed(value); });
    if (OnInvalidateNow) OnInvalidateNow(this);
}

void TIkPlotMasterManager::SetChannelClass(TIkPlotChannelCustomClass value) {
    // AddChannel and the channel manager's CreateObject both build from this factory, so the two
    // stay in step.
    channelClass_ = value;
    channelManager_->ChannelClass = value;
}

void TIkPlotMasterManager::ObjectInserted(QObject* sender) {
    // (qobject_cast, a walk up the class descriptions: every object a plot adds passes here and
    // through each manager's insertion)
    if (auto* o = qobject_cast<TIkPlotObject*>(sender)) {
        // Restore puts the outer value back on every exit, exception included. An insertion nested
        // inside another therefore leaves inserting_ pointing at the outer object again, which
        // ObjectRenamed compares against.
        TIkPlotObject* const outer = inserting_;
        inserting_ = o;
        struct Restore {
            TIkPlotObject*& field;
            TIkPlotObject* value;
            ~Restore() { field = value; }
        } restore{inserting_, outer};
        // Fields are null while the managers are still being built, since they announce themselves
        // here, and after they have gone.
        if (objectManager_) objectManager_->NotificationInsert(o);
        // The layout manager hears only layout objects, while each kind manager filters by its own
        // class in NotificationInsert.
        if (layoutManager_ && qobject_cast<TIkPlotLayoutObject*>(o)) layoutManager_->NotificationInsert(o);
        for (TIkPlotObjectManagerCustom* m : KindManagers())
            if (m) m->NotificationInsert(o);
        // The handlers are attached after the object is listed, so its focus, repaint and edit
        // requests come back to the master.
        o->OnSetFocus = TNotifyEvent([this](QObject* s) { ObjectFocused(s); });
        o->OnInvalidateNow = TNotifyEvent([this](QObject*) {
            if (OnInvalidateNow) OnInvalidateNow(this);
        });
        o->SetUserCanEdit(userCanEditObjects_);
        o->OnEdit = TNotifyEvent([this](QObject* s) { EditObject(s); });
        o->SetXYAxesReversed(xyAxesReverse_);
        // This runs after the kind manager has named the object and applied its defaults.
        NamesChanged();
        if (g_editorHost) g_editorHost->ObjectInserted(this, o);
    } else if (dynamic_cast<TIkPlotTranslationObject*>(sender)) {
        // Translation objects skip all of the plot object bookkeeping.
        if (translationManager_) translationManager_->NotificationInsert(sender);
    }
    // Managers: the fields are filled by the constructor (above).
    if (OnInsert) OnInsert(sender);
}

void TIkPlotMasterManager::ObjectRemoving(QObject* sender) {
    // OnRemove fires first for every sender, before any manager forgets it.
    if (OnRemove) OnRemove(sender);
    if (dynamic_cast<TIkPlotTranslationObject*>(sender)) {
        if (translationManager_) translationManager_->NotificationRemove(sender);
        return;
    }
    // Managers also report through this handler. They skip the object bookkeeping and only have
    // their field cleared below.
    bool isManager = sender == translationManager_ || sender == layoutManager_ || sender == objectManager_;
    for (TIkPlotObjectManagerCustom* m : KindManagers()) isManager = isManager || sender == m;
    if (sender && !isManager) {
        // Any other sender is taken to be a plot object.
        auto* o = static_cast<TIkPlotObject*>(sender);
        if (g_editorHost) g_editorHost->ObjectRemoved(this, o);
        // The flat and layout managers come first, then the kind managers, and each ignores
        // objects it does not list.
        if (objectManager_) objectManager_->NotificationRemove(o);
        if (layoutManager_) layoutManager_->NotificationRemove(o);
        for (TIkPlotObjectManagerCustom* m : KindManagers())
            if (m) m->NotificationRemove(o);
        NamesChanged();
    }
    // Clears whichever field holds the departing manager, so later events and the destructor's
    // calls skip it.
    auto forget = [sender](auto*& field) {
        if (static_cast<QObject*>(field) == sender) field = nullptr;
    };
    forget(toolBarManager_);
    forget(legendManager_);
    forget(tableManager_);
    forget(xAxisManager_);
    forget(yAxisManager_);
    forget(channelManager_);
    forget(dataViewManager_);
    forget(dataCursorManager_);
    forget(limitManager_);
    forget(labelManager_);
    forget(annotationManager_);
    forget(translationManager_);
    forget(objectManager_);
    forget(layoutManager_);
}

void TIkPlotMasterManager::ObjectRenamed(QObject* sender) {
    auto* o = qobject_cast<TIkPlotObject*>(sender);
    if (!o) return;
    NamesChanged();
    // Every manager's next name follows every rename, a first name too (a look-up each).
    const std::vector<TIkPlotObjectManagerCustom*> kinds = KindManagers();
    // Every manager re-reads the name number, and those that do not list the object return at
    // once.
    if (objectManager_) objectManager_->NameChanged(o);
    if (layoutManager_) layoutManager_->NameChanged(o);
    for (TIkPlotObjectManagerCustom* m : kinds)
        if (m) m->NameChanged(o);
    // An object being added takes its first name before any object can hold it (references are
    // found by name), so nobody needs to follow that rename; with many objects, telling them all
    // made adding each object cost as much as all the others.
    const bool firstName = o == inserting_ && o->NameOld().isEmpty();
    if (!firstName) {
        for (TIkPlotObjectManagerCustom* m : kinds)
            if (m) m->NotificationRename(o);
        if (layoutManager_) layoutManager_->NotificationRename(o);
    }
    // The host hears every rename, first names included.
    if (g_editorHost) g_editorHost->ObjectRenamed(this, o);
}

void TIkPlotMasterManager::ObjectChanged(QObject*) {
    // A change reported by any manager or object is passed on as a change of the master.
    if (OnChange) OnChange(this);
}

void TIkPlotMasterManager::ObjectFocused(QObject* sender) {
    // The flat manager is not told. The kind managers pass the focus to each of their objects, and
    // the layout manager hears it last.
    auto* o = dynamic_cast<TIkPlotObject*>(sender);
    if (!o) return;
    for (TIkPlotObjectManagerCustom* m : KindManagers())
        if (m) m->NotificationSetFocus(o);
    if (layoutManager_) layoutManager_->NotificationSetFocus(o);
}

// ---- translation of a window

void TIkPlotMasterManager::TranslateForm(QObject* form) const {
    // Nothing is done without a form, without a translation manager or without any translations.
    if (!form || !translationManager_ || translationManager_->Count() == 0) return;
    const TIkPlotTranslationManager& t = *translationManager_;
    auto text = [&t](QObject* o, const char* property) {
        const QVariant v = o->property(property);
        // Only string-valued properties are replaced. A property the object lacks gives an invalid
        // variant and is left alone.
        if (v.isValid() && v.typeId() == QMetaType::QString) o->setProperty(property, t.FindReplacement(v.toString()));
    };
    if (auto* w = qobject_cast<QWidget*>(form)) w->setWindowTitle(t.FindReplacement(w->windowTitle()));
    text(form, "Caption");
    std::vector<QObject*> parts;
    // A component form yields its components plus its direct child menus; any other form yields
    // every descendant object.
    if (auto* c = dynamic_cast<IComponent*>(form)) {
        for (int i = 0; i < c->ComponentCount(); ++i) parts.push_back(c->Components(i)->asObject());
        // Popup menus belong to the window without being its components.
        for (QMenu* menu : form->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) parts.push_back(menu);
    } else {
        for (QObject* o : form->findChildren<QObject*>()) parts.push_back(o);
    }
    for (QObject* o : parts) {
        // A part may carry any of these properties, and the checks skip the ones it lacks.
        text(o, "Caption");
        text(o, "Text");
        const QVariant items = o->property("Items");
        if (items.isValid() && items.typeId() == QMetaType::QStringList) {
            QStringList list = items.toStringList();
            // Each item is translated in a copy of the list, and the whole list is then written
            // back.
            for (QString& item : list) item = t.FindReplacement(item);
            o->setProperty("Items", list);
        }
        // A menu's actions are translated through their own text.
        if (auto* menu = qobject_cast<QMenu*>(o))
            for (QAction* a : menu->actions()) a->setText(t.FindReplacement(a->text()));
    }
}
