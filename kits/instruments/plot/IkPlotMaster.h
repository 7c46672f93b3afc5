// The master manager of one plot: creates and owns the kind managers, the layout manager and the
// translation manager; receives every object's insertion, removal, renaming, change and selection
// and fans them out to the managers and to the plot component; creates objects of every kind;
// applies the plot-wide switches (user may edit objects, X and Y exchanged) to every object; and
// hands the run-time property editor the plot's objects through an editor host.
#pragma once

#include "kits/instruments/plot/IkPlotKindManagers.h"
#include "kits/instruments/plot/IkPlotLayoutManager.h"
#include "kits/instruments/plot/IkPlotTranslation.h"
#include "platform/gui/Services.h"

class TIkPlotMasterManager;

// The run-time plot editor as the master sees it. Until an editor is installed there is none:
// editing does nothing.
class IIkPlotEditorHost {
public:
    virtual ~IIkPlotEditorHost() = default;
    virtual void EditProperties(TIkPlotMasterManager* master) = 0;
    virtual void EditObject(TIkPlotMasterManager* master, TIkPlotObject* object) = 0;
    // An open editor keeps its lists current.
    virtual void ObjectInserted(TIkPlotMasterManager*, TIkPlotObject*) {}
    virtual void ObjectRemoved(TIkPlotMasterManager*, TIkPlotObject*) {}
    virtual void ObjectRenamed(TIkPlotMasterManager*, TIkPlotObject*) {}
    virtual void BasicPropertyChanged(TIkPlotMasterManager*) {}
    // The master is being destroyed: its editor goes first, while every object still exists.
    virtual void MasterDestroying(TIkPlotMasterManager*) {}
};
void SetIkPlotEditorHost(IIkPlotEditorHost* host);
IIkPlotEditorHost* IkPlotEditorHost();

class TIkPlotComponent;

// What the print preview window is opened with: the plot's print margins (inches), orientation
// and document name as they are when the preview opens, and the window's caption.
struct TIkPlotPreviewRequest {
    TIkPlotComponent* plot = nullptr;
    double printMarginLeft = 1, printMarginTop = 1, printMarginRight = 1, printMarginBottom = 1;
    bool landscape = true;
    QString printDocumentName;
    QString caption;  // the document name followed by " (Preview)"
};

// The print preview as the plot sees it. Until the plot editor kit installs one there is none:
// previewing does nothing. The host creates the window, fills it from the request, translates
// its texts through the plot's translation list (TIkPlotMasterManager::TranslateForm), shows it
// modally and frees it.
class IIkPlotPreviewHost {
public:
    virtual ~IIkPlotPreviewHost() = default;
    virtual void ShowPreview(const TIkPlotPreviewRequest& request) = 0;
};
void SetIkPlotPreviewHost(IIkPlotPreviewHost* host);
IIkPlotPreviewHost* IkPlotPreviewHost();

// The picker that asks where to save the plot's picture. Until the plot editor kit installs one
// the plot asks the installed file dialog service (FileDialogService) with the same request.
class IIkPlotSavePickerHost {
public:
    virtual ~IIkPlotSavePickerHost() = default;
    virtual TFileDialogResult RunSavePicker(TIkPlotComponent* plot, const TFileDialogRequest& request) = 0;
};
void SetIkPlotSavePickerHost(IIkPlotSavePickerHost* host);
IIkPlotSavePickerHost* IkPlotSavePickerHost();

class TIkPlotMasterManager : public QObject {
    Q_OBJECT
public:
    explicit TIkPlotMasterManager(QObject* owner);
    ~TIkPlotMasterManager() override;

    QObject* Owner() const { return owner_; }
    TIkPlotToolBarManager* ToolBarManager() const { return toolBarManager_; }
    TIkPlotLegendManager* LegendManager() const { return legendManager_; }
    TIkPlotTableManager* TableManager() const { return tableManager_; }
    TIkPlotXAxisManager* XAxisManager() const { return xAxisManager_; }
    TIkPlotYAxisManager* YAxisManager() const { return yAxisManager_; }
    TIkPlotChannelManager* ChannelManager() const { return channelManager_; }
    TIkPlotDataViewManager* DataViewManager() const { return dataViewManager_; }
    TIkPlotDataCursorManager* DataCursorManager() const { return dataCursorManager_; }
    TIkPlotLimitManager* LimitManager() const { return limitManager_; }
    TIkPlotLabelManager* LabelManager() const { return labelManager_; }
    TIkPlotAnnotationManager* AnnotationManager() const { return annotationManager_; }
    TIkPlotTranslationManager* TranslationManager() const { return translationManager_; }
    TIkPlotLayoutManager* LayoutManager() const { return layoutManager_; }
    TIkPlotObjectManager* ObjectManager() const { return objectManager_; }

    // Set by the plot component: immediate repaint, object changed, inserted, removed.
    TNotifyEvent OnInvalidateNow, OnChange, OnInsert, OnRemove;

    int AddChannel();
    int AddDataView();
    int AddDataCursor();
    int AddLimit();
    int AddLabel();
    int AddAnnotation();
    int AddLegend();
    int AddTable();
    int AddToolBar();
    int AddXAxis();
    int AddYAxis();
    int AddTranslation();

    void EditProperties();
    void EditObject(QObject* sender);
    void BasicPropertyChanged();
    void ShowToolBars(bool value);
    void ClearAllData();
    void DeSelectAll();

    bool UserCanEditObjects() const { return userCanEditObjects_; }
    void SetUserCanEditObjects(bool value);
    bool XYAxesReverse() const { return xyAxesReverse_; }
    void SetXYAxesReverse(bool value);
    TIkPlotChannelCustomClass ChannelClass() const { return channelClass_; }
    void SetChannelClass(TIkPlotChannelCustomClass value);

    // The handlers the master hands every manager and object.
    void ObjectInserted(QObject* sender);
    void ObjectRemoving(QObject* sender);
    void ObjectRenamed(QObject* sender);
    void ObjectChanged(QObject* sender);
    void ObjectFocused(QObject* sender);

    // Replaces the texts of a window through the translation list: its title, then for each of
    // its components in order its published Caption and Text, each line of its published Items,
    // and the captions of a popup menu's top-level items. Nothing without a window or pairs.
    void TranslateForm(QObject* form) const;

    // The active page of each of the editor window's page controls, kept between openings.
#define IK_MASTER_PAGE_INDEX(Name) \
    int Name##PageControlIndex() const { return f##Name##PageControlIndex; } \
    void Set##Name##PageControlIndex(int v) { f##Name##PageControlIndex = v; }
    IK_MASTER_PAGE_INDEX(Main)
    IK_MASTER_PAGE_INDEX(Control)
    IK_MASTER_PAGE_INDEX(Channel)
    IK_MASTER_PAGE_INDEX(XAxis)
    IK_MASTER_PAGE_INDEX(XAxisLabels)
    IK_MASTER_PAGE_INDEX(YAxis)
    IK_MASTER_PAGE_INDEX(YAxisLabels)
    IK_MASTER_PAGE_INDEX(DataCursor)
    IK_MASTER_PAGE_INDEX(Limit)
    IK_MASTER_PAGE_INDEX(Label)
    IK_MASTER_PAGE_INDEX(Legend)
    IK_MASTER_PAGE_INDEX(Table)
    IK_MASTER_PAGE_INDEX(DataView)
    IK_MASTER_PAGE_INDEX(DataViewGridLinesCustom)
#undef IK_MASTER_PAGE_INDEX

    // The kind managers in the fan-out order of removal and renaming.
    std::vector<TIkPlotObjectManagerCustom*> KindManagers() const;
    // Changes whenever a plot object is added, removed or renamed; never 0.
    unsigned ObjectNamesVersion() const { return objectNamesVersion_; }

private:
    template <class T>
    int AddObject(TIkPlotObjectManagerCustom* manager, T* object);
    template <class Fn>
    void ForEachObjectOfKinds(Fn fn) const;

    void NamesChanged() { objectNamesVersion_ = objectNamesVersion_ == ~0u ? 1 : objectNamesVersion_ + 1; }

    QObject* owner_;
    unsigned objectNamesVersion_ = 1;
    TIkPlotObject* inserting_ = nullptr;  // the object ObjectInserted announces
    bool userCanEditObjects_ = true;
    TIkPlotToolBarManager* toolBarManager_ = nullptr;
    TIkPlotLegendManager* legendManager_ = nullptr;
    TIkPlotTableManager* tableManager_ = nullptr;
    TIkPlotXAxisManager* xAxisManager_ = nullptr;
    TIkPlotYAxisManager* yAxisManager_ = nullptr;
    TIkPlotChannelManager* channelManager_ = nullptr;
    TIkPlotDataViewManager* dataViewManager_ = nullptr;
    TIkPlotDataCursorManager* dataCursorManager_ = nullptr;
    TIkPlotLimitManager* limitManager_ = nullptr;
    TIkPlotLabelManager* labelManager_ = nullptr;
    TIkPlotAnnotationManager* annotationManager_ = nullptr;
    TIkPlotTranslationManager* translationManager_ = nullptr;
    TIkPlotLayoutManager* layoutManager_ = nullptr;
    TIkPlotObjectManager* objectManager_ = nullptr;
    TIkPlotChannelCustomClass channelClass_ = nullptr;
    bool xyAxesReverse_ = false;
    int fMainPageControlIndex = 0, fControlPageControlIndex = 0, fChannelPageControlIndex = 0,
        fXAxisPageControlIndex = 0, fXAxisLabelsPageControlIndex = 0, fYAxisPageControlIndex = 0,
        fYAxisLabelsPageControlIndex = 0, fDataCursorPageControlIndex = 0, fLimitPageControlIndex = 0,
        fLabelPageControlIndex = 0, fLegendPageControlIndex = 0, fTablePageControlIndex = 0,
        fDataViewPageControlIndex = 0, fDataViewGridLinesCustomPageControlIndex = 0;
    TNotifyEvent hInsert_, hRemove_, hRename_, hChange_;
};
