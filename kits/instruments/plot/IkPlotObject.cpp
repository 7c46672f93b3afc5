/*
 * Implements the plot objects' shared behaviour. Each object reports changes, insertion, removal
 * and renaming through TNotifyEvent handlers given at construction, and layout, focus, edit and
 * repaint requests through handlers set later. Mouse and keyboard input first runs the object's
 * virtual Do* hooks and then goes to the IIkPlotHost found by casting the owner; an owner that is
 * not a host gets nothing. Manager objects check their owner and handlers before the base is
 * built. Layout objects keep their start and stop percents within 0..100 and at least 1 apart.
 * Buttons click repeatedly on a timer while held down.
 */
#include "kits/instruments/plot/IkPlotObject.h"

#include "kits/instruments/base/IkComponent.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Zero-pads so that sort keys compare as strings in numeric order, e.g. 42 at width 6 gives
// "000042".
QString PadNumber(long long value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
}  // namespace

// ---- TIkPlotObject

TIkPlotObject::TIkPlotObject(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                             const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : OnObjectChange(onChange),
      OnObjectInsert(onInsert),
      OnObjectRemove(onRemove),
      OnObjectRename(onRename),
      owner_(owner),
      host_(dynamic_cast<IIkPlotHost*>(owner)) {}

// NotifyRemove does nothing here if a derived destructor already fired it. The layout and change
// handlers then fire with the object already announced as leaving.
TIkPlotObject::~TIkPlotObject() {
    NotifyRemove();
    TIkPlotObject::LayoutChange();
}

void TIkPlotObject::NotifyRemove() {
    // Cleared first: the notification runs once, from the most derived destructor that asks.
    const TNotifyEvent onRemove = std::exchange(OnObjectRemove, TNotifyEvent());
    if (onRemove) onRemove(this);
}

// For example, a field of 2.0 given 2.0 is left alone, and a NaN field given 1.0 stores 1.0 and
// fires Change.
void TIkPlotObject::SetAndChange(double& field, double value) {
    // Unordered-safe: a NaN stored or given counts as different unless both are NaN.
    if (field == value || (std::isnan(field) && std::isnan(value))) return;
    field = value;
    Change();
}

// The previous name is kept in nameOld_ so that rename handlers can match references made under
// it. NotifyRename also fires Change.
void TIkPlotObject::SetName(const QString& value) {
    if (value == name_) return;
    nameOld_ = name_;
    name_ = value;
    NotifyRename();
}

void TIkPlotObject::SetVisible(bool value) { SetAndChange(visible_, value); }

// Disabling clears the pressed state so no drag continues, and drops the selection, which fires
// the host's lost-focus call. Change fires last.
void TIkPlotObject::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (!value) {
        mouseDown_ = false;
        SetUserSelected(false);
    }
    Change();
}

void TIkPlotObject::SetLayer(int value) { SetAndChange(layer_, value); }
void TIkPlotObject::SetPopupEnabled(bool value) { SetAndChange(popupEnabled_, value); }
void TIkPlotObject::SetCanFocus(bool value) { SetAndChange(canFocus_, value); }

// The repaint is requested before the focus calls. Selecting fires OnSetFocus and then the host's
// got-focus call; deselecting fires only the host's lost-focus call.
void TIkPlotObject::SetUserSelected(bool value) {
    if (value == userSelected_) return;
    userSelected_ = value;
    DoInvalidateNow();
    if (!value) {
        DoLostFocus();
    } else {
        DoSetFocus();
        DoGotFocus();
    }
}

void TIkPlotObject::Change() {
    if (OnObjectChange) OnObjectChange(this);
}

// OnLayoutChange runs before the change handlers.
void TIkPlotObject::LayoutChange() {
    if (OnLayoutChange) OnLayoutChange(this);
    Change();
}

// With the axes reversed, x=10 and y=20 give XAxisPixels=20 and YAxisPixels=10.
TIkPlotMouseData TIkPlotObject::MakeMouseData(int x, int y, int screenX, int screenY) const {
    TIkPlotMouseData d;
    d.X = x;
    d.Y = y;
    d.ScreenX = screenX;
    d.ScreenY = screenY;
    d.XAxisPixels = xyAxesReversed_ ? y : x;
    d.YAxisPixels = xyAxesReversed_ ? x : y;
    return d;
}

// A right press arms the popup only when PopupEnabled is set, and the menu opens on release. A
// press of any other button sets no pressed state and calls no hook, but the host still hears of
// it when the hit test passes.
void TIkPlotObject::ikMouseDown(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY) {
    if (!enabled_) return;
    TIkPlotMouseData d = MakeMouseData(x, y, screenX, screenY);
    d.Shift = shift;
    d.Button = button;
    mouseDownPopup_ = false;
    if (button == mbRight) {
        mouseDownPopup_ = popupEnabled_;
        mouseDown_ = true;
        DoMouseRight(d);
    } else if (button == mbLeft) {
        mouseDown_ = true;
        DoMouseLeft(d);
    }
    if (ikHitTest(d) && host_) host_->DoObjectMouseDown(this, button, shift, x, y);
}

// Unlike a press, a move is handled even when the object is disabled. While a button is held,
// moves go to DoMouseMove as a drag; otherwise DoMouseHint may fill the hint box.
void TIkPlotObject::ikMouseMove(TIkHintData& hint, TShiftState shift, int x, int y, int screenX, int screenY,
                                bool dblClickActive) {
    TIkPlotMouseData d = MakeMouseData(x, y, screenX, screenY);
    d.Shift = shift;
    d.DblClickActive = dblClickActive;
    if (mouseDown_)
        DoMouseMove(d);
    else
        DoMouseHint(d, hint);
    if (ikHitTest(d) && host_) host_->DoObjectMouseMove(this, shift, x, y);
}

// The menu opens only when it was armed at the press and the release is still over the object; the
// host may cancel it. DoMouseUp always runs. The host's mouse-up call comes only if mouseDown_ is
// still set afterwards, so an override that clears it, as TIkPlotButton's does, suppresses that
// call.
void TIkPlotObject::ikMouseUp(TMouseButton button, TShiftState shift, int x, int y, int screenX, int screenY,
                              bool dblClickActive, TIkPopupMenu& popupMenu) {
    TIkPlotMouseData d = MakeMouseData(x, y, screenX, screenY);
    d.Shift = shift;
    d.Button = button;
    d.DblClickActive = dblClickActive;
    if (mouseDownPopup_ && ikHitTest(d)) {
        bool cancel = false;
        if (host_) host_->DoPopupMenu(this, cancel, screenX, screenY);
        if (!cancel) ShowPopupMenu(popupMenu, screenX, screenY);
    }
    mouseDownPopup_ = false;
    DoMouseUp(d);
    if (mouseDown_) {
        mouseDown_ = false;
        if (host_) host_->DoObjectMouseUp(this, button, shift, x, y);
    }
}

// The host is always told first; the result comes from the object's own hook.
bool TIkPlotObject::ikMouseWheel(int wheelDelta, TShiftState shift, TPoint mousePos) {
    if (host_) host_->DoObjectMouseWheel(this, wheelDelta, shift, mousePos.X, mousePos.Y);
    return DoMouseWheel(wheelDelta, shift, mousePos.X, mousePos.Y);
}

void TIkPlotObject::DoGotFocus() {
    if (host_) host_->DoObjectGotFocus(this);
}

void TIkPlotObject::DoLostFocus() {
    if (host_) host_->DoObjectLostFocus(this);
}

// The base object reports itself and remembers that for GetMouseCursor.
TIkPlotObject* TIkPlotObject::GetMouseObject(int, int) {
    mouseOverObject_ = this;
    return this;
}

// The cursor is asked of whichever object GetMouseCursor last recorded as under the mouse; with
// none recorded, this object is used.
TCursor TIkPlotObject::GetMouseCursor(TPoint point) {
    if (!mouseOverObject_) mouseOverObject_ = this;
    if (mouseOverObject_ != this) return mouseOverObject_->GetMouseCursor(point);
    return crDefault;
}

// The host is asked with 0,0 because a key press has no mouse position. The base GetKeyPopupCenter
// returns false, so objects that do not override it never open a menu from the keyboard. Without a
// host, the client point is used as the screen point.
bool TIkPlotObject::ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    const bool key = (charCode == IK_VK_F10 && shift.testFlag(ssShift)) || charCode == IK_VK_APPS;
    if (!key || !popupEnabled_) return false;
    bool cancel = false;
    if (host_) host_->DoPopupMenu(this, cancel, 0, 0);
    if (cancel) return false;
    TPoint centre;
    if (!GetKeyPopupCenter(centre)) return false;
    const TPoint screen = host_ ? host_->ClientToScreen(centre) : centre;
    ShowPopupMenu(popupMenu, screen.X, screen.Y);
    return true;
}

namespace {
// Wraps every item's work so that it runs only while its object lives. The plot runs an item's
// work queued, after the menu has closed; the menu itself stays open while a timer, a file load
// or a program deletes the object it was opened for, and the item would then act on freed memory.
void GuardMenuItems(std::vector<TIkMenuItem>& items, const QPointer<TIkPlotObject>& object) {
    // Each wrapped item holds its own copy of the QPointer. Items without OnClick are left as they
    // are, and sub-items are wrapped recursively.
    for (TIkMenuItem& item : items) {
        if (item.OnClick)
            item.OnClick = [object, work = std::move(item.OnClick)] {
                if (object) work();
            };
        GuardMenuItems(item.SubItems, object);
    }
}
}  // namespace

// The guard runs after filling, so items added by PopulatePopupMenu overrides are wrapped too.
// Only top-level items are checked for visibility.
void TIkPlotObject::ShowPopupMenu(TIkPopupMenu& popupMenu, int screenX, int screenY) {
    PopulatePopupMenu(popupMenu);
    GuardMenuItems(popupMenu.Items, QPointer<TIkPlotObject>(this));
    // A menu without a visible item (a label's) would open as an empty, invisible popup that
    // swallows the user's next click.
    const bool anyVisible = std::any_of(popupMenu.Items.begin(), popupMenu.Items.end(),
                                        [](const TIkMenuItem& item) { return item.Visible; });
    if (anyVisible && host_) host_->PopupMenuAt(popupMenu, screenX, screenY);
}

void TIkPlotObject::NotifyInsert() {
    if (OnObjectInsert) OnObjectInsert(this);
}

// Overrides call this first to empty the shared menu, then add their items.
void TIkPlotObject::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    while (!popupMenu.Items.empty()) popupMenu.Items.pop_back();
}

// Only X and Y are set; the screen coordinates and axis pixels stay 0.
bool TIkPlotObject::HitTest(int x, int y) {
    TIkPlotMouseData d;
    d.X = x;
    d.Y = y;
    return ikHitTest(d);
}

void TIkPlotObject::NotifyRename() {
    if (OnObjectRename) OnObjectRename(this);
    Change();
}

void TIkPlotObject::DoInvalidateNow() {
    if (OnInvalidateNow) OnInvalidateNow(this);
}

void TIkPlotObject::DoSetFocus() {
    if (OnSetFocus) OnSetFocus(this);
}

void TIkPlotObject::DoEdit() {
    if (OnEdit) OnEdit(this);
}

QString TIkPlotObject::TranslateText(const QString& text) const { return host_ ? host_->TranslateText(text) : text; }

// Adds nothing when the user may not edit. The caption goes through the host's translation.
// ShowPopupMenu later guards the captured this.
void TIkPlotObject::AddEditMenuItem(TIkPopupMenu& popupMenu) {
    if (!userCanEdit_) return;
    TIkMenuItem item;
    item.Caption = TranslateText(QStringLiteral("Edit..."));
    item.OnClick = [this] { DoEditMenuItemClick(); };
    popupMenu.Items.push_back(std::move(item));
}

// For example, a layer of 100 gives "000100".
QString TIkPlotObject::GetLayerSortKey() const { return PadNumber(layer_, 6); }

// Clears only the remove, layout-change and change handlers, so the destructor's notifications
// reach nobody. Insert, rename and the other handlers stay set.
void TIkPlotObject::ShutDown() {
    OnObjectRemove = {};
    OnLayoutChange = {};
    OnObjectChange = {};
}

// ---- TIkPlotManagerObject

namespace {
// Runs inside the member initializer, so the checks happen before TIkPlotObject is constructed;
// the first failing check throws.
QObject* CheckedOwner(QObject* owner, const TNotifyEvent& c, const TNotifyEvent& i, const TNotifyEvent& r,
                      const TNotifyEvent& n) {
    if (!owner) throw EIkError("Owner must be assigned");
    if (!c) throw EIkError("OnChange event handler can not be null");
    if (!i) throw EIkError("OnInsert event handler can not be null");
    if (!r) throw EIkError("OnRemove event handler can not be null");
    if (!n) throw EIkError("AOnRename event handler can not be null");
    return owner;
}
}  // namespace

TIkPlotManagerObject::TIkPlotManagerObject(QObject* owner, const TNotifyEvent& onChange,
                                           const TNotifyEvent& onInsert, const TNotifyEvent& onRemove,
                                           const TNotifyEvent& onRename)
    : TIkPlotObject(CheckedOwner(owner, onChange, onInsert, onRemove, onRename), onChange, onInsert, onRemove,
                    onRename) {}

// ---- TIkPlotLayoutObject

// The layout manager reads the orientation and z-order of a leaving object.
TIkPlotLayoutObject::~TIkPlotLayoutObject() { NotifyRemove(); }

// Orientation, z-order and stacking all affect placement, so these setters fire LayoutChange
// rather than plain Change.
void TIkPlotLayoutObject::SetHorizontal(bool value) {
    if (value == horizontal_) return;
    horizontal_ = value;
    LayoutChange();
}

void TIkPlotLayoutObject::SetZOrder(int value) {
    if (value == zOrder_) return;
    zOrder_ = value;
    LayoutChange();
}

void TIkPlotLayoutObject::SetForceStacking(bool value) {
    if (value == forceStacking_) return;
    forceStacking_ = value;
    LayoutChange();
}

// For example, with stop at 50, a start of 49.5 moves stop to 50.5. A start of 100 would need stop
// at 101, so stop becomes 100 and start 99. The stop percent is written directly, without its own
// Change.
void TIkPlotLayoutObject::SetStartPercent(double value) {
    if (!(value >= 0)) value = 0;  // NaN too
    if (value > 100) value = 100;
    if (stopPercent_ - value < 1) {
        stopPercent_ = value + 1;
        if (stopPercent_ > 100) {
            stopPercent_ = 100;
            value = 99;
        }
    }
    SetAndChange(startPercent_, value);
}

// Mirrors SetStartPercent: a stop of 0 would need a start of -1, so start becomes 0 and stop 1.
void TIkPlotLayoutObject::SetStopPercent(double value) {
    if (!(value >= 0)) value = 0;
    if (value > 100) value = 100;
    if (value - startPercent_ < 1) {
        startPercent_ = value - 1;
        if (startPercent_ < 0) {
            startPercent_ = 0;
            value = 1;
        }
    }
    SetAndChange(stopPercent_, value);
}

// Both values are stored without clamping or the 1-apart rule, and Change always fires.
void TIkPlotLayoutObject::SetStartStop(double start, double stop) {
    startPercent_ = start;
    stopPercent_ = stop;
    Change();
}

bool TIkPlotLayoutObject::ikHitTest(const TIkPlotMouseData& data) { return drawRect_.Contains({data.X, data.Y}); }

// The base insert notification fires first, then OnLayoutChange if it is set.
void TIkPlotLayoutObject::NotifyInsert() {
    TIkPlotManagerObject::NotifyInsert();
    if (OnLayoutChange) OnLayoutChange(this);
}

QString TIkPlotLayoutObject::GetZOrderSortKey() const { return PadNumber(zOrder_, 3); }

// Rounds to a whole percent first, e.g. 33.6 gives "034".
QString TIkPlotLayoutObject::GetStartPercentSortKey() const {
    return PadNumber(std::llround(std::nearbyint(startPercent_)), 3);
}

// Integer division, e.g. a rect spanning 10..21 has its centre at 15.
bool TIkPlotLayoutObject::GetKeyPopupCenter(TPoint& p) const {
    p = TPoint((drawRect_.Left + drawRect_.Right) / 2, (drawRect_.Top + drawRect_.Bottom) / 2);
    return true;
}

// ---- TIkPlotButton

TIkPlotButton::~TIkPlotButton() { StopTimer(); }

// The repaint request comes before OnDownChange.
void TIkPlotButton::SetDown(bool value) {
    if (value == down_) return;
    down_ = value;
    DoInvalidate();
    if (OnDownChange) OnDownChange(this);
}

// Disabling also stops a running auto-repeat; the base call has already cleared the pressed state.
void TIkPlotButton::SetEnabled(bool value) {
    TIkPlotObject::SetEnabled(value);
    if (!Enabled()) StopTimer();
}

// The timer is created on the first press and reused afterwards. Its first tick comes after 500
// ms, and firstTimerMessage_ marks that tick.
void TIkPlotButton::DoMouseLeft(const TIkPlotMouseData&) {
    if (timerEnabled_) {
        if (!timer_) timer_ = std::make_unique<kova::platform::Timer>(IkKitClock(), [this] { TimerFired(); });
        timer_->start(500);
        firstTimerMessage_ = true;
    }
    DoInvalidate();
}

// The first tick restarts the timer at 50 ms. Every tick, the first included, clicks.
void TIkPlotButton::TimerFired() {
    if (firstTimerMessage_) {
        firstTimerMessage_ = false;
        timer_->start(50);
    }
    if (OnClick) OnClick(this);
    DoInvalidate();
}

// Clears the pressed flag itself, so ikMouseUp does not send the host a mouse-up call. The timer
// stops before any click. A release inside the rect clicks once; the group click fires first, and
// only when the group index is non-zero.
void TIkPlotButton::DoMouseUp(const TIkPlotMouseData& data) {
    if (!MouseDown()) return;
    SetMouseDownFlag(false);
    StopTimer();
    DoInvalidate();
    if (rect_.Contains({data.X, data.Y})) {
        if (groupIndex_ != 0 && OnGroupClick) OnGroupClick(this);
        if (OnClick) OnClick(this);
    }
}

// Destroying the timer stops it, and TimerRunning then reports false. The next press creates a new
// timer.
void TIkPlotButton::StopTimer() { timer_.reset(); }

void TIkPlotButton::DoInvalidate() {
    if (OnInvalidate) OnInvalidate(this);
}
