// The plot editor host: the master manager's bridge to TIkPlotEditorForm. It creates the form on
// the first edit request, fills its lists, shows it modally or stay-on-top as the plot asks, keeps
// the lists current while the form is open and frees the form when it closes or when the plot
// goes.
#include "kits/ploteditor/IkPlotEditorHost.h"

#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "platform/gui/Application.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>

namespace {

class PlotEditorHost : public IIkPlotEditorHost {
public:
    void EditProperties(TIkPlotMasterManager* master) override;
    void EditObject(TIkPlotMasterManager* master, TIkPlotObject* object) override;
    void ObjectInserted(TIkPlotMasterManager* master, TIkPlotObject* object) override {
        if (TIkPlotEditorForm* f = Form(master)) f->ObjectInserted(object);
    }
    void ObjectRemoved(TIkPlotMasterManager* master, TIkPlotObject* object) override {
        if (TIkPlotEditorForm* f = Form(master)) f->ObjectRemoved(object);
    }
    void ObjectRenamed(TIkPlotMasterManager* master, TIkPlotObject* object) override {
        if (TIkPlotEditorForm* f = Form(master)) f->ObjectRenamed(object);
    }
    void BasicPropertyChanged(TIkPlotMasterManager* master) override {
        TIkPlotEditorForm* f = Form(master);
        if (f && !f->IsClosing() && dynamic_cast<TIkPlotComponent*>(master->Owner())) f->WriteBasicTables();
    }
    void MasterDestroying(TIkPlotMasterManager* master) override {
        if (TIkPlotEditorForm* f = Form(master)) Destroy(master, f);
        forms_.remove(master);
    }

    TIkPlotEditorForm* Form(TIkPlotMasterManager* master) const { return forms_.value(master); }

private:
    TIkPlotEditorForm* Create(TIkPlotMasterManager* master);
    // Calls the plot's OnAfterCloseEditor, forgets the form and frees it (now, or after its close
    // has finished).
    void Destroy(TIkPlotMasterManager* master, TIkPlotEditorForm* form, bool later = false);
    void EditorFormClose(TIkPlotMasterManager* master, TIkPlotEditorForm* form);

    QHash<TIkPlotMasterManager*, QPointer<TIkPlotEditorForm>> forms_;
};

TIkPlotEditorForm* PlotEditorHost::Create(TIkPlotMasterManager* master) {
    auto* plot = dynamic_cast<TIkPlotComponent*>(master->Owner());
    auto* form = new TIkPlotEditorForm(plot);
    forms_.insert(master, form);
    form->SetFormTranslationMethod(TFormTranslationMethod([master](TForm* f) { master->TranslateForm(f); }));
    // The master's close handler replaces the form's own; it sets the closing flag too, so that
    // nothing reaches a form that is going.
    QPointer<TIkPlotEditorForm> guard(form);
    form->SetOnClose(TCloseEvent([this, master, guard](QObject*, TCloseAction&) {
        if (guard) EditorFormClose(master, guard);
    }));
    form->SetMaster(master);
    form->FillLists();
    form->RestorePageIndexes();
    if (plot) {
        const bool channels = plot->UserCanAddRemoveChannels();
        form->Control<TControl>("ikChannelAddButton")->SetVisible(channels);
        form->Control<TControl>("ChannelRemoveButton")->SetVisible(channels);
    }
    master->TranslateForm(form);
    return form;
}

void PlotEditorHost::Destroy(TIkPlotMasterManager* master, TIkPlotEditorForm* form, bool later) {
    form->SetClosing();
    forms_.remove(master);
    if (TIkPlotComponent* plot = form->PlotComponent()) plot->OnAfterCloseEditor(form);
    if (later) form->deleteLater();
    else delete form;
}

void PlotEditorHost::EditorFormClose(TIkPlotMasterManager* master, TIkPlotEditorForm* form) {
    form->SetClosing();
    auto* plot = dynamic_cast<TIkPlotComponent*>(master->Owner());
    if (plot && plot->EditorFormStyle() == ipfsStayOnTop) {
        form->StorePageIndexes();
        Destroy(master, form, true);
    }
}

void PlotEditorHost::EditProperties(TIkPlotMasterManager* master) {
    auto* plot = dynamic_cast<TIkPlotComponent*>(master->Owner());
    TIkPlotEditorForm* form = Form(master);
    if (!form) form = Create(master);
    QPointer<TIkPlotEditorForm> guard(form);
    QPointer<TIkPlotMasterManager> masterGuard(master);
    const bool modal = !plot || plot->EditorFormStyle() == ipfsModal;
    // A modal editor goes when this ends, also through an error.
    struct ModalEnd {
        PlotEditorHost* host;
        QPointer<TIkPlotMasterManager>& master;
        QPointer<TIkPlotEditorForm>& form;
        bool modal;
        ~ModalEnd() {
            if (modal && master && form) host->Destroy(master, form);
        }
    } end{this, masterGuard, guard, modal};

    form->UpdateAll();
    form->SetPlotComponent(plot);
    if (plot) form->LoadBasicTables();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        form->move(s.width() / 2 - form->width() / 2, s.height() / 2 - form->height() / 2);
    }
    if (plot) plot->OnAfterOpenEditor(master);
    if (!guard || !masterGuard) return;
    if (!modal) {
        form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        form->Show();
        form->raise();
        form->activateWindow();
        return;
    }
    form->ShowModal();
    if (guard && masterGuard) form->StorePageIndexes();
}

void PlotEditorHost::EditObject(TIkPlotMasterManager* master, TIkPlotObject* object) {
    TIkPlotEditorForm* form = Form(master);
    if (!form) form = Create(master);
    const QString kind = form->KindOf(object);
    // Labels keep the page that was last active.
    if (kind == "Label") form->SelectObject(kind, object);
    else form->ShowObject(object);
    EditProperties(master);
}

PlotEditorHost& Host() {
    static PlotEditorHost host;
    return host;
}

}  // namespace

void InstallPlotEditorHost() { SetIkPlotEditorHost(&Host()); }

TIkPlotEditorForm* IkPlotEditorFormOf(TIkPlotMasterManager* master) { return Host().Form(master); }
