// TIkPlotLayoutViewer: the picture of a plot's layout. The data view sits in the middle with every
// layout object (axes, legends, tables, labels, tool bars) drawn as a labelled block in its band
// around it. The user rearranges the layout with the mouse: drag a block onto another band (merge
// into it, insert a new band below or above, or move between the horizontal and vertical sides),
// drop it on a block of its own band to exchange places, or drag a block's end to change its share
// of the band. Each change is written straight into the layout objects and the plot's layout
// manager and reported through OnChange.
//
// The viewer keeps the picture rectangles of the blocks itself (the plot's own layout rectangles
// are left alone), and holds the objects it works on through guarded pointers, so an object that
// the plot frees meanwhile (a popup's "Delete") is simply dropped.
#pragma once

#include "kits/instruments/base/IkWinComponent.h"
#include "kits/instruments/plot/IkPlotLayoutManager.h"
#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/instruments/plot/IkPlotTranslation.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <vector>

enum TIkLayoutEditMode { ilemNone, ilemDrag, ilemSize };
enum TIkLayoutSizingSide { ilssStart, ilssStop };

// One band slot of the last layout pass.
struct TBlockObject {
    TRect ARect;
    int ZOrder = 0;
    bool Horizontal = false;
    bool DataView = false;
    bool ToolBar = false;
};

class TIkPlotLayoutViewer : public TIkCustomComponent {
    Q_OBJECT
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
public:
    explicit TIkPlotLayoutViewer(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkPlotLayoutViewer() override;

    TIkPlotLayoutManager* LayoutManager() const { return layoutManager_; }
    void SetLayoutManager(TIkPlotLayoutManager* m);
    TIkPlotMasterManager* Master() const { return master_; }
    void SetMaster(TIkPlotMasterManager* m) { master_ = m; }
    TIkPlotTranslationManager* TranslationManager() const { return translationManager_; }
    void SetTranslationManager(TIkPlotTranslationManager* m);
    // The object being dragged or resized (none otherwise).
    TIkPlotLayoutObject* SelectedObject() const { return selectedBlock_; }
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }

    // The first layout object (not a data-view stand-in) whose picture rectangle holds (x, y).
    TIkPlotLayoutObject* GetMouseOverBlock(int x, int y) const;
    // The first band slot hit by (x, y) under the slot rules; nullptr when none.
    TBlockObject* GetMouseOverBlock2(int x, int y) const;

    // The layout pass alone (the start of every paint).
    void LayoutPass();
    // The results of the last layout pass.
    const std::vector<std::unique_ptr<TBlockObject>>& Blocks() const { return blocks_; }
    TRect PictureRect(const TIkPlotLayoutObject* object) const { return rects_.value(object); }
    TRect ViewRect() const { return viewRect_; }
    TRect DataViewRect() const { return dataViewRect_; }
    int CellWidth() const { return cellWidth_; }
    TIkLayoutEditMode EditMode() const { return editMode_; }
    TIkInsertDirection InsertDirection() const { return insertDirection_; }
    TBlockObject* DragOverSlot() const { return dragOverRefBlock2_; }
    TIkPlotLayoutObject* ExchangePartner() const { return overLayoutObject_; }

protected:
    void ikPaintTo(TCanvas* canvas) override;
    void ikMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikMouseMove(TShiftState shift, int x, int y) override;
    void ikMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoKillFocus() override;

private:
    TIkPlotLayoutObject* SlotObject(const TBlockObject* slot, const TIkPlotLayoutObject* dragged) const;
    void Drop();
    // Ends a drag or resize without applying it.
    void CancelOperation();
    QString CaptionOf(const TIkPlotLayoutObject* object) const;

    std::vector<std::unique_ptr<TBlockObject>> blocks_;
    QHash<const TIkPlotLayoutObject*, TRect> rects_;
    int cellWidth_ = 0;
    bool mouseDown_ = false;
    int mouseDownX_ = 0, mouseDownY_ = 0;
    double mouseDownStartPercent_ = 0, mouseDownStopPercent_ = 0;
    TRect viewRect_, dataViewRect_;
    int dataViewHeight_ = 0, dataViewWidth_ = 0;
    TIkLayoutEditMode editMode_ = ilemNone;
    TIkLayoutSizingSide sizingSide_ = ilssStart;
    QPointer<TIkPlotLayoutObject> selectedBlock_;
    QPointer<TIkPlotLayoutObject> resizeBlock_;
    QPointer<TIkPlotLayoutObject> overLayoutObject_;
    TBlockObject* dragOverRefBlock2_ = nullptr;
    TIkInsertDirection insertDirection_ = iidMerge;
    QPointer<TIkPlotLayoutManager> layoutManager_;
    QPointer<TIkPlotMasterManager> master_;
    std::unique_ptr<TFont> font_;
    TNotifyEvent onChange_;
    QPointer<TIkPlotTranslationManager> translationManager_;
};
