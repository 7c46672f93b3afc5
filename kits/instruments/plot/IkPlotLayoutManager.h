// The plot's layout manager: lists every layout object (axes, tool bars, legends, tables, labels,
// data views) and keeps their stacking order. Each object has a ZOrder within its orientation;
// two placeholders stand for the data view in the horizontal and the vertical order. Objects
// above a placeholder lie above (horizontal) or right of (vertical) the data view, the others
// below or left. The manager sorts them into four side lists for the layout, inserts new objects
// into the order, closes gaps when objects leave and turns the axes when X and Y are exchanged.
#pragma once

#include "kits/instruments/plot/IkPlotManagers.h"

#include <vector>

// The data view's stand-in in the layout order: never drawn or hit.
class TIkPlotDataViewLayout : public TIkPlotLayoutObject {
    Q_OBJECT
public:
    using TIkPlotLayoutObject::TIkPlotLayoutObject;
};

class TIkPlotDataViewHorz : public TIkPlotDataViewLayout {
    Q_OBJECT
public:
    using TIkPlotDataViewLayout::TIkPlotDataViewLayout;
};

class TIkPlotDataViewVert : public TIkPlotDataViewLayout {
    Q_OBJECT
public:
    using TIkPlotDataViewLayout::TIkPlotDataViewLayout;
};

enum TIkInsertDirection { iidMerge, iidBelow, iidAbove };

class TIkPlotLayoutManager : public TIkPlotObjectManagerCustom {
    Q_OBJECT
public:
    TIkPlotLayoutManager(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                         const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkPlotLayoutManager() override;

    TIkPlotObject* CreateObject() override;
    QString GetBaseName() const override { return QStringLiteral("Layout Object"); }
    void NotificationInsert(QObject* sender) override;
    void ObjectRemoved(TIkPlotObject* object) override;
    TIkPlotLayoutObject* GetItem(int index) const { return static_cast<TIkPlotLayoutObject*>(Items(index)); }

    bool Enabled() const { return enabled_; }
    // True (from False) rebuilds the side lists.
    void SetEnabled(bool value);
    bool XYAxesReverse() const { return xyAxesReverse_; }
    void SetXYAxesReverse(bool value);

    TIkPlotDataViewHorz* DataViewHorz() const { return dataViewHorz_; }
    TIkPlotDataViewVert* DataViewVert() const { return dataViewVert_; }

    void InsertZOrder(TIkPlotLayoutObject* object, int value, TIkInsertDirection direction);
    void RemoveZOrder(TIkPlotLayoutObject* object);
    void RebuildSideLists();

    // Side lists: ascending ZOrder, then ascending rounded StartPercent; equal keys in the
    // reverse of the main list's order.
    const std::vector<TIkPlotLayoutObject*>& LeftList() const { return left_; }
    const std::vector<TIkPlotLayoutObject*>& RightList() const { return right_; }
    const std::vector<TIkPlotLayoutObject*>& TopList() const { return top_; }
    const std::vector<TIkPlotLayoutObject*>& BottomList() const { return bottom_; }
    // Distinct ZOrders in each side list.
    int LeftUniqueCount() const { return leftUnique_; }
    int RightUniqueCount() const { return rightUnique_; }
    int TopUniqueCount() const { return topUnique_; }
    int BottomUniqueCount() const { return bottomUnique_; }
    static int VisibleCount(const std::vector<TIkPlotLayoutObject*>& list);

    // How often the side lists were rebuilt (for tests).
    int RebuildCount() const { return rebuilds_; }

private:
    static bool IsDataView(const TIkPlotObject* o);
    static bool IsPlaceholder(const TIkPlotObject* o);
    std::vector<TIkPlotLayoutObject*> SameOrientation(const TIkPlotLayoutObject* object, bool horizontal) const;

    bool xyAxesReverse_ = false;
    TIkPlotDataViewHorz* dataViewHorz_ = nullptr;
    TIkPlotDataViewVert* dataViewVert_ = nullptr;
    bool enabled_ = false;
    std::vector<TIkPlotLayoutObject*> top_, bottom_, left_, right_;
    int leftUnique_ = 0, rightUnique_ = 0, bottomUnique_ = 0, topUnique_ = 0;
    int rebuilds_ = 0;
};
