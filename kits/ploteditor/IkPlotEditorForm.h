// TIkPlotEditorForm: the run-time property editor of one plot. One page per kind of plot object,
// a page for the plot itself and a picture of its layout. Its controls come from
// resources/forms/TIkPlotEditorForm.kdf, written from the page tables (IkPlotEditorPages.h); the
// loaders and change handlers are the tables' generic ones, so each page reads its values from the
// selected object and writes every change straight back.
#pragma once

#include "kits/ploteditor/IkEditorControls.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotEditorPages.h"

#include <QPointer>

class QMenu;
class QAction;

class TIkPlotEditorForm : public TIkCustomEditorForm {
    Q_OBJECT
public:
    explicit TIkPlotEditorForm(IComponent* owner = nullptr);
    ~TIkPlotEditorForm() override;

    // Set once by the master when it makes the form.
    TIkPlotMasterManager* Master() const { return master_; }
    void SetMaster(TIkPlotMasterManager* master);
    // The edited plot; set before each showing.
    TIkPlotComponent* PlotComponent() const { return plot_; }
    void SetPlotComponent(TIkPlotComponent* plot) { plot_ = plot; }
    bool IsClosing() const { return closing_; }
    // A text the form shows, through the plot's translation list.
    QString Translated(const QString& text) const;
    void SetClosing() { closing_ = true; }
    TIkPlotLayoutObject* RightClickObject() const { return rightClickObject_; }

    // Fills every list from the master's managers (first item selected) and loads every page.
    void FillLists();
    // The ten loaders in order.
    void UpdateAll();
    // The loader and the change handler of one kind, by its prefix ("XAxis").
    void LoadKind(const QString& prefix);
    void ChangeKind(const QString& prefix);
    // Named loaders the master and the pages call.
    void UpdateToolBarEdit() { LoadKind("ToolBar"); }
    void UpdateLegendEdit() { LoadKind("Legend"); }
    void UpdateXAxesEdit() { LoadKind("XAxis"); }
    void UpdateYAxesEdit() { LoadKind("YAxis"); }
    void UpdateChannelEdit() { LoadKind("Channel"); }
    void UpdateDataViewEdit() { LoadKind("DataView"); }
    void UpdateDataCursorEdit() { LoadKind("DataCursor"); }
    void UpdateLimitEdit() { LoadKind("Limit"); }
    void UpdateLabelEdit() { LoadKind("Label"); }
    void UpdateTableEdit() { LoadKind("Table"); }

    // A table's controls from target / into target (events suppressed while loading; rows in
    // write order, lists without a selection and reference names without one skipped).
    void LoadTable(const TIkEditorTable& table, QObject* target);
    void WriteTable(const TIkEditorTable& table, QObject* target);
    // The plot's own settings (tables marked basic): loaded by EditProperties, written back by
    // BasicPropertyChanged.
    void LoadBasicTables();
    void WriteBasicTables();

    // Enabling by name prefix (ignoring case; page controls, tab sheets and labels skipped).
    void EnableControls(const QString& prefix);
    void DisableControls(const QString& prefix);
    // Disables the controls of that prefix keeping what they show.
    void DisableNoClear(const QString& prefix);

    // The kind's list, its selected object (nullptr: none).
    TIkComponentEditorListBox* List(const QString& prefix) const;
    QObject* Selected(const QString& prefix) const;
    // Selects object in its kind's list (nothing when it is not there).
    void SelectObject(const QString& prefix, QObject* object);
    // The kind of a plot object ("" : no kind of the editor).
    QString KindOf(const QObject* object) const;
    // Whether the object is the plot's title: the master's label 0 (the place of its list item
    // does not matter).
    bool IsTitle(const QObject* object) const;

    // Refills a reference-name combo box from its row (remembered text kept selected).
    void RefillNames(TIkComponentEditorComboBox* combo);
    void XAxisNameComboBoxDropDown(TIkComponentEditorComboBox* combo) { RefillNames(combo); }
    void YAxisNameComboBoxDropDown(TIkComponentEditorComboBox* combo) { RefillNames(combo); }
    void ChannelNameComboBoxDropDown(TIkComponentEditorComboBox* combo) { RefillNames(combo); }

    // Stores the method in every value-converter picker of the form.
    void SetFormTranslationMethod(const TFormTranslationMethod& method);

    // Keeps the lists current while open (the master's notifications).
    void ObjectInserted(TIkPlotObject* object);
    void ObjectRemoved(TIkPlotObject* object);
    void ObjectRenamed(TIkPlotObject* object);

    // "Edit" on an object: its page, the object selected, its loader.
    void ShowObject(TIkPlotObject* object);

    // The fourteen page controls whose active pages the master keeps.
    void RestorePageIndexes();
    void StorePageIndexes();

    // The named control of the definition; throws std::logic_error when missing.
    template <class T>
    T* Control(const QString& name) const {
        T* c = FindComponentAs<T>(name);
        if (!c) throw std::logic_error("plot editor: no control " + name.toStdString());
        return c;
    }

    // The layout popup; its items in order.
    QMenu* LayoutPopupMenu() const { return layoutMenu_; }
    QAction* ReverseItem() const { return reverseItem_; }
    QAction* AddXAxisItem() const { return addXItem_; }
    QAction* AddYAxisItem() const { return addYItem_; }
    QAction* AddLabelItem() const { return addLabelItem_; }
    QAction* DeleteItem() const { return deleteItem_; }
    QAction* VisibleItem() const { return visibleItem_; }
    QAction* EditItem() const { return editItem_; }
    // Sets the items' states for the object under the last press (the popup's own step).
    void LayoutPopupMenuPopup();

    // Frame handlers.
    void FormCreate(QObject* sender);
    void ikCustomEditorFormClose(QObject* sender, TCloseAction& action);
    void ikPlotLayoutViewerChange(QObject* sender);
    void ikPlotLayoutViewerMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    TIkComponentEditorPageControl* PageControl = nullptr;
    TIkPlotLayoutViewer* ikPlotLayoutViewer = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindKindHandlers(const TIkEditorKind& kind);
    void AddClicked(const TIkEditorKind& kind);
    void RemoveClicked(const TIkEditorKind& kind);
    // The table's step after the user chose another object of the kind.
    void SelectionChanged(const QString& prefix);
    void ListGetData(const TIkEditorKind& kind, int index, bool& drawColorBox, TColor& color, QString& text);
    void LoadRow(const TIkEditorTable& table, const TIkEditorRow& row, QObject* target);
    void WriteRow(const TIkEditorTable& table, const TIkEditorRow& row, QObject* target);
    void BuildLayoutMenu();
    void LayoutMenuItem(QAction* item);

    QPointer<TIkPlotMasterManager> master_;
    QPointer<TIkPlotComponent> plot_;
    bool closing_ = false;
    QPointer<TIkPlotLayoutObject> rightClickObject_;
    QMenu* layoutMenu_ = nullptr;
    QAction *reverseItem_ = nullptr, *addXItem_ = nullptr, *addYItem_ = nullptr, *addLabelItem_ = nullptr,
            *deleteItem_ = nullptr, *visibleItem_ = nullptr, *editItem_ = nullptr;
    TFormTranslationMethod translationMethod_;
};

// Writes a layout object's start and stop percent typed in two edit boxes (the StopPercent row's
// store step): start within 0..99, stop within start + 1..100, both at once, so a typed start
// above the old stop is kept.
void IkStoreStartStop(TIkPlotEditorForm& form, QObject* target, const TIkEditorRow& row);
