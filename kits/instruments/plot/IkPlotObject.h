// The plot objects' base classes: TIkPlotObject (notification protocol, mouse, keyboard and popup
// hooks), TIkPlotManagerObject (objects owned by a kind manager), TIkPlotLayoutObject (objects
// that the layout places along an edge) and TIkPlotButton (a clickable rectangle with
// auto-repeat inside a legend, table or tool bar).
//
// Objects talk back to the plot that owns them through IIkPlotHost; an owner that does not
// implement it (a test's bare QObject) simply receives nothing. Handlers are TNotifyEvents that
// every notifier tests before firing.
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TIkPlotObject;
class TIkPlotAxis;
class TIkPlotDataView;

// The record handed to every object mouse hook.
struct TIkPlotMouseData {
    int X = 0, Y = 0;
    int ScreenX = 0, ScreenY = 0;
    int XAxisPixels = 0, YAxisPixels = 0;  // X and Y, swapped when the axes are reversed
    TShiftState Shift;
    TMouseButton Button = mbLeft;
    bool DblClickActive = false;
};

// What an object asks the plot to show as a hint box.
struct TIkHintData {
    QString Text;
    int Top = 0, Left = 0, Width = 0, Height = 0;
    bool Visible = false;
};

// One popup-menu entry as a plain record; the plot builds its real menu from them. An entry with
// sub-items opens them as a submenu (its own OnClick is then never called).
struct TIkMenuItem {
    QString Caption;
    QString AString;  // remembers what the item stands for (a channel's name)
    bool Visible = true;
    bool Checked = false, Enabled = true;
    std::function<void()> OnClick;
    std::vector<TIkMenuItem> SubItems;

    // Appends a sub-item; returns it as stored.
    TIkMenuItem& Add(TIkMenuItem item) { return SubItems.emplace_back(std::move(item)); }
    int Count() const { return int(SubItems.size()); }
    // Throws std::out_of_range for an index out of range.
    TIkMenuItem& Item(int index) { return SubItems.at(size_t(index)); }
    const TIkMenuItem& Item(int index) const { return SubItems.at(size_t(index)); }
};

// The plot's one shared popup menu, filled by the object it opens for.
struct TIkPopupMenu {
    std::vector<TIkMenuItem> Items;
};

// What the plot component offers its objects. Every method has a do-nothing default.
class IIkPlotHost {
public:
    virtual ~IIkPlotHost() = default;
    virtual void DoObjectMouseDown(TIkPlotObject*, TMouseButton, TShiftState, int, int) {}
    virtual void DoObjectMouseMove(TIkPlotObject*, TShiftState, int, int) {}
    virtual void DoObjectMouseUp(TIkPlotObject*, TMouseButton, TShiftState, int, int) {}
    virtual void DoObjectMouseWheel(TIkPlotObject*, int, TShiftState, int, int) {}
    virtual void DoObjectGotFocus(TIkPlotObject*) {}
    virtual void DoObjectLostFocus(TIkPlotObject*) {}
    virtual void DoPopupMenu(TIkPlotObject*, bool& /*cancel*/, int, int) {}
    // Shows the filled menu at a screen point.
    virtual void PopupMenuAt(TIkPopupMenu&, int, int) {}
    virtual TPoint ClientToScreen(TPoint p) const { return p; }
    virtual QString TranslateText(const QString& text) const { return text; }
    // An axis formatted a value text; the handler may replace it through the axis's
    // SetCustomizeLabelEventText.
    virtual void DoAxisCustomizeLabel(TIkPlotObject*, double) {}
    // An axis's Min or Span changed (old and new values).
    virtual void DoAxisMinChange(TIkPlotObject*, double, double) {}
    virtual void DoAxisSpanChange(TIkPlotObject*, double, double) {}
    virtual void DoAxisMinSpanChange(TIkPlotObject*, double, double, double, double) {}
    // The plot's axes, X and Y, in manager order.
    virtual std::vector<TIkPlotAxis*> PlotXAxes() const { return {}; }
    // A number that changes whenever a plot object is added, removed or renamed: a lookup by name
    // that found nothing need not be repeated while it stays the same. 0: not known, look again.
    virtual unsigned ObjectNamesVersion() const { return 0; }
    virtual std::vector<TIkPlotAxis*> PlotYAxes() const { return {}; }
    // Button states of the plot's first tool bar (a plot without one has neither).
    virtual bool ToolBarSelectActive() const { return false; }
    virtual bool ToolBarZoomBoxActive() const { return false; }
    virtual void DisableAllTracking() {}
    virtual void DoClick(TIkPlotObject*) {}
    virtual void DoBeforeZoomBox(TIkPlotObject*, const TRect&, bool& /*cancel*/) {}
    virtual TCursor DoGetMouseCursor(TIkPlotObject*, TCursor cursor) { return cursor; }
    // The plot's first data view (channels draw percent values through it), or null.
    virtual TIkPlotDataView* PlotFirstDataView() const { return nullptr; }
    // Rectangles of axes drawn across the data view: registered marks, and whether a label box
    // may be drawn (it is then registered too).
    virtual void AddCollisionRect(const TRect&) {}
    virtual bool CheckCollisionRect(const TRect&) { return true; }
};

// A reference by name that an object keeps: found is the object found (kept until the object
// leaves or the name changes), missedAt the host's names version at which the name matched none
// (0: never). An unmatched name is looked up again only after objects were added, removed or
// renamed, since a paint asks every object for its references many times over. The caller resets
// both (null, 0) when the name changes.
template <class T, class Find>
T* FindByNameCached(const IIkPlotHost* host, T*& found, unsigned& missedAt, Find find) {
    if (found) return found;
    const unsigned version = host ? host->ObjectNamesVersion() : 0;
    if (version != 0 && missedAt == version) return nullptr;
    found = find();
    missedAt = found ? 0 : version;
    return found;
}

// Windows key codes that open an object's popup menu from the keyboard.
inline constexpr int IK_VK_F10 = 0x79;
inline constexpr int IK_VK_APPS = 0x5D;

// A published value of a plot object: getter, setter with the change rule, and its field
// f<Name> with its default. Leaves the class in its private section.
#define IK_PLOT_VALUE(Type, Name, Default)                  \
public:                                                      \
    Type Name() const { return f##Name; }                   \
    void Set##Name(Type v) { SetAndChange(f##Name, v); }   \
                                                             \
private:                                                     \
    Type f##Name = Default;

class TIkPlotObject : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Layer READ Layer WRITE SetLayer)
    Q_PROPERTY(bool PopupEnabled READ PopupEnabled WRITE SetPopupEnabled)
    Q_PROPERTY(bool CanFocus READ CanFocus WRITE SetCanFocus)
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:Layer", "100")
    Q_CLASSINFO("default:PopupEnabled", "True")
    Q_CLASSINFO("default:CanFocus", "True")
public:
    // Stores the handlers and the defaults; does not announce the object (the creator calls
    // NotifyInsert once afterwards).
    TIkPlotObject(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                  const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    // Fires OnRemove, then LayoutChange (OnLayoutChange and OnChange with the dying object).
    ~TIkPlotObject() override;

    const QString& Name() const { return name_; }
    const QString& NameOld() const { return nameOld_; }
    void SetName(const QString& value);
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);
    int Layer() const { return layer_; }
    void SetLayer(int value);
    bool PopupEnabled() const { return popupEnabled_; }
    void SetPopupEnabled(bool value);
    bool CanFocus() const { return canFocus_; }
    void SetCanFocus(bool value);
    bool UserSelected() const { return userSelected_; }
    void SetUserSelected(bool value);
    bool UserCanEdit() const { return userCanEdit_; }
    void SetUserCanEdit(bool value) { userCanEdit_ = value; }
    bool XYAxesReversed() const { return xyAxesReversed_; }
    virtual void SetXYAxesReversed(bool value) { xyAxesReversed_ = value; }
    bool CanDraw() const { return canDraw_; }
    bool MouseDown() const { return mouseDown_; }
    bool MouseDownPopup() const { return mouseDownPopup_; }
    TShiftState ShiftState() const { return shiftState_; }
    void SetShiftState(TShiftState value) { shiftState_ = value; }
    QObject* Owner() const { return owner_; }
    IIkPlotHost* Host() const { return host_; }

    // Handlers filled in after insertion by the master and the layout manager.
    TNotifyEvent OnLayoutChange, OnSetFocus, OnEdit, OnInvalidateNow;
    // Handlers given at construction; ShutDownSetup of the object manager clears them.
    TNotifyEvent OnObjectChange, OnObjectInsert, OnObjectRemove, OnObjectRename;

    virtual void Change();
    virtual void LayoutChange();
    virtual void NotificationRemove(TIkPlotObject*) {}
    virtual void NotificationRename(TIkPlotObject*) {}
    virtual void NotificationSetFocus(TIkPlotObject*) {}
    virtual void PrepareDraw() { canDraw_ = true; }
    virtual void Draw(TCanvas*, TColor /*backGroundColor*/) {}
    void ikMouseDown(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY);
    void ikMouseMove(TIkHintData& hint, TShiftState shift, int x, int y, int screenX, int screenY,
                     bool dblClickActive);
    void ikMouseUp(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY,
                   bool dblClickActive, TIkPopupMenu& popupMenu);
    virtual bool ikHitTest(const TIkPlotMouseData&) { return false; }
    bool ikMouseWheel(int wheelDelta, TShiftState shift, TPoint mousePos);
    virtual void DoMouseHint(const TIkPlotMouseData&, TIkHintData&) {}
    virtual void DoMouseLeft(const TIkPlotMouseData&) {}
    virtual void DoMouseRight(const TIkPlotMouseData&) {}
    virtual void DoMouseMove(const TIkPlotMouseData&) {}
    virtual void DoMouseUp(const TIkPlotMouseData&) {}
    virtual bool DoMouseWheel(int, TShiftState, int, int) { return false; }
    virtual void DoGotFocus();
    virtual void DoLostFocus();
    virtual void DoMouseNotOver() {}
    virtual TIkPlotObject* GetMouseObject(int x, int y);
    virtual TCursor GetMouseCursor(TPoint point);
    // Shift+F10 or the Applications key; returns whether the key asked for the object's menu.
    virtual bool ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu);
    virtual void NotifyInsert();
    virtual void PopulatePopupMenu(TIkPopupMenu& popupMenu);

    bool HitTest(int x, int y);
    void DoEditMenuItemClick() { DoEdit(); }
    void NotifyRename();
    void DoInvalidateNow();
    void DoSetFocus();
    void DoEdit();
    void ClearMouseDownPopup() { mouseDownPopup_ = false; }
    QString TranslateText(const QString& text) const;
    void AddEditMenuItem(TIkPopupMenu& popupMenu);
    QString GetLayerSortKey() const;
    // Silences the removal cascade before a plot is torn down.
    void ShutDown();

protected:
    // Tells the managers the object leaves (once). A subclass whose fields the managers read on
    // removal calls it from its own destructor, while those fields still belong to a live object.
    void NotifyRemove();
    // Fills the menu and has the plot show it at a screen point, unless no item is visible. Every
    // item does nothing once this object is gone.
    void ShowPopupMenu(TIkPopupMenu& popupMenu, int screenX, int screenY);
    // The client point a keyboard-opened menu is centred on; false opens no menu.
    virtual bool GetKeyPopupCenter(TPoint&) const { return false; }
    TIkPlotMouseData MakeMouseData(int x, int y, int screenX, int screenY) const;
    void SetMouseDownFlag(bool value) { mouseDown_ = value; }
    void SetCanDraw(bool value) { canDraw_ = value; }
    // Stores value in field and calls Change when it differs.
    template <class T>
    void SetAndChange(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Change();
    }
    void SetAndChange(double& field, double value);

    TIkPlotObject* mouseOverObject_ = nullptr;

private:
    QString name_, nameOld_;
    QObject* owner_;
    IIkPlotHost* host_;
    TShiftState shiftState_;
    bool visible_ = true, enabled_ = true;
    int layer_ = 100;
    bool popupEnabled_ = true, canFocus_ = true, userSelected_ = false, userCanEdit_ = true;
    bool xyAxesReversed_ = false, canDraw_ = false, mouseDown_ = false, mouseDownPopup_ = false;
};

// An object owned by a kind manager: its constructor insists on an owner and all four handlers.
class TIkPlotManagerObject : public TIkPlotObject {
    Q_OBJECT
public:
    // Throws EIkError "Owner must be assigned", "OnChange event handler can not be null",
    // "OnInsert event handler can not be null", "OnRemove event handler can not be null",
    // "AOnRename event handler can not be null" (the first missing one wins).
    TIkPlotManagerObject(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                         const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
};

class TIkPlotLayoutObject : public TIkPlotManagerObject {
    Q_OBJECT
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(int ZOrder READ ZOrder WRITE SetZOrder)
    Q_PROPERTY(double StartPercent READ StartPercent WRITE SetStartPercent)
    Q_PROPERTY(double StopPercent READ StopPercent WRITE SetStopPercent)
    Q_CLASSINFO("default:ZOrder", "0")
    Q_CLASSINFO("default:StartPercent", "0")
    Q_CLASSINFO("default:StopPercent", "100")
public:
    using TIkPlotManagerObject::TIkPlotManagerObject;
    ~TIkPlotLayoutObject() override;

    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool value);
    int ZOrder() const { return zOrder_; }
    void SetZOrder(int value);
    double StartPercent() const { return startPercent_; }
    void SetStartPercent(double value);
    double StopPercent() const { return stopPercent_; }
    void SetStopPercent(double value);
    bool ForceStacking() const { return forceStacking_; }
    void SetForceStacking(bool value);
    bool ReverseSide() const { return reverseSide_; }
    void SetReverseSide(bool value) { SetAndChange(reverseSide_, value); }
    // Both stored unclamped, always with Change.
    void SetStartStop(double start, double stop);

    TRect DrawRect() const { return drawRect_; }
    void SetDrawRect(const TRect& r) { drawRect_ = r; }
    TRect LayoutRect() const { return layoutRect_; }
    void SetLayoutRect(const TRect& r) { layoutRect_ = r; }
    bool StartStacked() const { return startStacked_; }
    void SetStartStacked(bool v) { startStacked_ = v; }
    bool StopStacked() const { return stopStacked_; }
    void SetStopStacked(bool v) { stopStacked_ = v; }
    bool IsHorz() const { return GetIsHorz(); }
    bool IsVert() const { return GetIsVert(); }
    int LayoutWidth() const { return layoutRect_.Width(); }
    int LayoutHeight() const { return layoutRect_.Height(); }
    int Width() const { return drawRect_.Width(); }
    int Height() const { return drawRect_.Height(); }

    bool ikHitTest(const TIkPlotMouseData& data) override;
    void NotifyInsert() override;
    virtual bool GetIsHorz() const { return horizontal_; }
    virtual bool GetIsVert() const { return !horizontal_; }
    virtual int GetRequiredWidth(TCanvas*) { return 0; }
    virtual int GetRequiredEndSpace(TCanvas*) { return 0; }
    QString GetZOrderSortKey() const;
    QString GetStartPercentSortKey() const;

protected:
    bool GetKeyPopupCenter(TPoint& p) const override;

private:
    double stopPercent_ = 100, startPercent_ = 0;
    int zOrder_ = 0;
    bool horizontal_ = false, reverseSide_ = false, startStacked_ = false, stopStacked_ = false;
    bool forceStacking_ = false;
    TRect drawRect_, layoutRect_;
};

// A clickable rectangle inside a legend, table or tool bar. Held down with TimerEnabled it
// clicks after 500 ms and then every 50 ms (on the kit clock).
class TIkPlotButton : public TIkPlotObject {
    Q_OBJECT
public:
    using TIkPlotObject::TIkPlotObject;
    ~TIkPlotButton() override;

    TRect DrawRect() const { return rect_; }
    void SetDrawRect(const TRect& r) { rect_ = r; }
    int Left() const { return rect_.Left; }
    int Top() const { return rect_.Top; }
    int Right() const { return rect_.Right; }
    int Bottom() const { return rect_.Bottom; }
    int Width() const { return rect_.Width(); }
    int Height() const { return rect_.Height(); }
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool TimerEnabled() const { return timerEnabled_; }
    void SetTimerEnabled(bool v) { timerEnabled_ = v; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }
    bool TimerRunning() const { return timer_ != nullptr; }

    TNotifyEvent OnClick, OnGroupClick, OnInvalidate, OnDownChange;

    void SetEnabled(bool value) override;
    void DoMouseLeft(const TIkPlotMouseData& data) override;
    void DoMouseMove(const TIkPlotMouseData&) override {}
    void DoMouseUp(const TIkPlotMouseData& data) override;

private:
    void TimerFired();
    void StopTimer();
    void DoInvalidate();
    TRect rect_;
    bool down_ = false, firstTimerMessage_ = false, timerEnabled_ = false;
    int groupIndex_ = 0;
    std::unique_ptr<kova::platform::Timer> timer_;
};
