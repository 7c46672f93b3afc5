/*
 * Wraps an optionally loaded OPC library: SetOPCLibrary installs a process-wide optional table of
 * function pointers, and every call goes through Call/OPC_CALL, which throws when the library or
 * the export is missing and raises the library's last error text after each call. TIkOPCItem binds
 * one control property to one server item through a signal handle; library callbacks (NewData,
 * BeforeGroupUpdate, AfterGroupUpdate) are moved onto the GUI thread before they touch items or
 * raise events. TIkOPCItemManager owns a component's items, TIkOPCManager owns groups and their
 * library handles, and the explorer form lists the library's server connections.
 */
#include "kits/instruments/base/IkOpc.h"

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkPropertyFile.h"
#include "platform/gui/Application.h"

#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <type_traits>

using kova::platform::GuiDispatcher;

namespace {

// A function-local static, created on first use, so every caller sees the same optional library;
// it stays empty until SetOPCLibrary installs one.
std::optional<TIkOpcLibrary>& Library() {
    static std::optional<TIkOpcLibrary> library;
    return library;
}

const TIkOpcLibrary& CheckOPCLibrary() {
    if (!Library()) throw EIkError("Vomrek OPC DLL Not Found.");
    return *Library();
}

void CheckOPCCallError() {
    // A non-empty last-error string after a call means that call failed; an empty one, or no error
    // export at all, means success.
    const QString error = GetOPCLastCallError();
    if (!error.isEmpty()) throw EIkError(error);
}

// One wrapped call: the library must be there, the export bound; the library's error text of
// the call is raised.
template <class F, class... A>
auto Call(F TIkOpcLibrary::*member, const char* name, A&&... args) {
    const TIkOpcLibrary& lib = CheckOPCLibrary();
    const F& fn = lib.*member;
    if (!fn)
        throw EIkError(QStringLiteral("Function \"%1\" not found in \"%2\".").arg(QLatin1String(name), lib.FileName));
    // if constexpr picks the branch from the export's return type, so void exports are called and
    // checked without storing a result.
    if constexpr (std::is_void_v<decltype(fn(std::forward<A>(args)...))>) {
        fn(std::forward<A>(args)...);
        CheckOPCCallError();
    } else {
        auto result = fn(std::forward<A>(args)...);
        CheckOPCCallError();
        return result;
    }
}

#define OPC_CALL(name, ...) Call(&TIkOpcLibrary::name, #name, ##__VA_ARGS__)

// Runs fn on the GUI thread (at once when already there), with errors shown, never thrown.
void OnGuiThread(kova::platform::DispatchChannel& channel, const std::function<void()>& fn) {
    // From a worker thread the call is sent through channel to the GUI thread; the lambda holds
    // its own copy of fn.
    if (GuiDispatcher::isGuiThread())
        GuardedCall(fn);
    else
        GuiDispatcher::send(channel, [fn] { GuardedCall(fn); });
}

bool IsIntegerVariant(const QVariant& v) { return IsIntegerMetaType(v.metaType().id(), true); }

bool IsFloatVariant(const QVariant& v) {
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// Integers become the rounded (ties to even) 32-bit result, floats the double result; other
// values stay.
QVariant Transform(const QVariant& v, const std::function<double(double)>& f) {
    // With a scalar of 2.5 an integer 3 becomes lrint(7.5) = 8, while a double 3 becomes 7.5.
    if (IsIntegerVariant(v)) return QVariant(int(std::lrint(f(v.toDouble()))));
    if (IsFloatVariant(v)) return QVariant(f(v.toDouble()));
    return v;
}

}  // namespace

bool OPCLibraryLoaded() { return Library().has_value(); }

void SetOPCLibrary(std::optional<TIkOpcLibrary> library) { Library() = std::move(library); }

QString GetOPCLastCallError() {
    if (!Library() || !Library()->GetLastCallErrorString) return QString();
    return Library()->GetLastCallErrorString();
}

// ---------------------------------------------------------------- TIkOPCItem

TIkOPCItem::TIkOPCItem(TIkOPCItemManager* owner) : owner_(owner) {}

TIkOPCItem::~TIkOPCItem() {
    // The channel is closed before the signal is removed; exceptions from Deactivate are swallowed
    // because one leaving a destructor would terminate the program.
    channel_.close();
    try {
        Deactivate();
    } catch (const std::exception&) {
    }
}

bool TIkOPCItem::Designing() const { return owner_ && owner_->IsDesigning(); }

void TIkOPCItem::ActivateWith(bool suspended) {
    // Without a library, without an owner or while designing nothing happens; a later Activate is
    // needed once these hold.
    if (!OPCLibraryLoaded() || !owner_ || Designing()) return;
    if (autoError_) UpdateErrorState();
    // An existing signal is removed first, so reactivating never leaves two signals for one item.
    if (signalHandle_ != 0) Deactivate();
    // Activation needs a property name, an item name and at least one of group and server name;
    // otherwise the item stays inactive.
    if (propertyName_.trimmed().isEmpty()) return;
    if (groupName_.trimmed().isEmpty() && serverName_.trimmed().isEmpty()) return;
    if (itemName_.trimmed().isEmpty()) return;
    if (Active()) Deactivate();
    const int requestedType = propertyType_ == TIkTypeKind::tkString ? 8 : 0;
    // The item passes itself as the callback, so the library reaches NewData through this pointer
    // while the signal exists.
    signalHandle_ = OPC_CALL(SignalAdd, computerName_, serverName_, itemName_, groupName_, updateRate_, suspended,
                             requestedType, static_cast<IIkOPCItemCallback*>(this));
}

void TIkOPCItem::Deactivate() {
    if (!OPCLibraryLoaded()) return;
    // While designing, or without an owner, the library is not called and the handle is kept.
    if (owner_ && !Designing()) {
        OPC_CALL(SignalRemove, signalHandle_);
        signalHandle_ = 0;
    }
}

void TIkOPCItem::UpdateResume() {
    if (OPCLibraryLoaded()) OPC_CALL(SignalResume, signalHandle_);
}

void TIkOPCItem::UpdateSuspend() {
    if (OPCLibraryLoaded()) OPC_CALL(SignalSuspend, signalHandle_);
}

bool TIkOPCItem::UpdateSuspended() const {
    // A zero handle means no signal and is reported as not suspended without asking the library.
    if (!OPCLibraryLoaded() || signalHandle_ == 0) return false;
    return OPC_CALL(SignalGetUpdateSuspended, signalHandle_);
}

bool TIkOPCItem::Active() const {
    if (!owner_ || Designing() || !OPCLibraryLoaded()) return false;
    return OPC_CALL(SignalGetActive, signalHandle_);
}

void TIkOPCItem::SetData(const QVariant& value) {
    if (OPCLibraryLoaded()) OPC_CALL(SignalSendData, signalHandle_, value);
}

QVariant TIkOPCItem::GetDataNow(uint16_t& quality) {
    if (!OPCLibraryLoaded()) return QVariant();
    // A fresh read is requested first; value, time stamp and quality are then cached in the item's
    // fields, which later reads reuse.
    OPC_CALL(SignalGetDataNow, signalHandle_);
    data_ = OPC_CALL(SignalGetData, signalHandle_);
    timeStamp_ = OPC_CALL(SignalGetTimeStamp, signalHandle_);
    quality_ = OPC_CALL(SignalGetQuality, signalHandle_);
    quality = quality_;
    return data_;
}

void TIkOPCItem::NewData() {
    OnGuiThread(channel_, [this] { DoNewData(); });
}

void TIkOPCItem::DoNewData() {
    // Runs on the GUI thread. Scaling applies only to good-quality data, multiply before add: 10
    // with scalar 2 and offset 1 becomes 21. A scalar of 0 means no scaling, not a zero result.
    data_ = OPC_CALL(SignalGetData, signalHandle_);
    timeStamp_ = OPC_CALL(SignalGetTimeStamp, signalHandle_);
    quality_ = OPC_CALL(SignalGetQuality, signalHandle_);
    if (QualityGood()) {
        if (scalar_ != 0) data_ = Transform(data_, [this](double v) { return v * scalar_; });
        if (offset_ != 0) data_ = Transform(data_, [this](double v) { return v + offset_; });
    }
    if (autoError_) UpdateErrorState();
    // The manager is told after value and error state are updated, so its handler sees the final
    // value.
    if (owner_) owner_->OnNewData(this);
}

void TIkOPCItem::UpdateErrorState() {
    // Only an active item changes the error; the owning component's ErrorActive becomes true
    // whenever quality is not good.
    if (!Active()) return;
    if (auto* c = owner_ ? dynamic_cast<TIkComponent*>(owner_->Owner()) : nullptr) c->SetErrorActive(!QualityGood());
}

void TIkOPCItem::Loaded() {
    try {
        if (autoError_) UpdateErrorState();
        if (autoConnect_ && !Designing()) Activate();
    } catch (const std::exception&) {
        // A window loads even when a server cannot be reached.
    }
}

// Connection setters call this so a connected item reconnects with the new settings; an inactive
// item only stores them.
void TIkOPCItem::ReactivateWhenActive() {
    if (OPCLibraryLoaded() && Active()) Activate();
}

void TIkOPCItem::SetPropertyName(const QString& v) {
    propertyName_ = v;
    // The owner reports the property's type kind, which ActivateWith uses to choose the requested
    // data type.
    if (owner_) owner_->OnGetType(propertyName_, propertyType_);
}

void TIkOPCItem::SetGroupName(const QString& v) {
    groupName_ = v;
    ReactivateWhenActive();
}

void TIkOPCItem::SetComputerName(const QString& v) {
    computerName_ = v;
    ReactivateWhenActive();
}

void TIkOPCItem::SetServerName(const QString& v) {
    serverName_ = v;
    ReactivateWhenActive();
}

void TIkOPCItem::SetItemName(const QString& v) {
    itemName_ = v;
    ReactivateWhenActive();
}

void TIkOPCItem::SetUpdateRate(int v) {
    updateRate_ = v;
    ReactivateWhenActive();
}

void TIkOPCItem::SetAutoConnect(bool v) {
    autoConnect_ = v;
    if (!OPCLibraryLoaded() || !v) return;
    auto* c = owner_ ? dynamic_cast<TIkComponent*>(owner_->Owner()) : nullptr;
    // While the component is loading nothing is activated here; Loaded activates the item once
    // loading ends.
    if (c && !c->IsLoading()) Activate();
}

void TIkOPCItem::SetAutoError(bool v) {
    // An unchanged value returns early, so turning the flag on refreshes the error state only
    // once.
    if (v == autoError_) return;
    autoError_ = v;
    if (v) UpdateErrorState();
}

// ---------------------------------------------------------------- TIkOPCItemManager

int TIkOPCItemManager::Add() {
    items_.push_back(std::make_unique<TIkOPCItem>(this));
    return int(items_.size()) - 1;
}

TIkOPCItem* TIkOPCItemManager::GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EIkError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[size_t(index)].get();
}

void TIkOPCItemManager::Delete(int index) {
    // GetItem throws on a bad index before anything is erased.
    GetItem(index);
    items_.erase(items_.begin() + index);
}

// Erasing from the front destroys each item in turn, and each item's destructor removes its
// signal.
void TIkOPCItemManager::Clear() {
    while (!items_.empty()) items_.erase(items_.begin());
}

int TIkOPCItemManager::FindIndex(const TIkOPCItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return int(i);
    return -1;
}

bool TIkOPCItemManager::IsDesigning() const {
    // Stays false unless the OnGetDesigning handler sets it.
    bool designing = false;
    OnGetDesigning(owner_ ? owner_->asObject() : nullptr, designing);
    return designing;
}

// ---------------------------------------------------------------- groups and the manager

void TIkOPCGroupObject::Resume() { OPC_CALL(GroupResume, DLLGroupHandle); }

void TIkOPCGroupObject::Suspend() { OPC_CALL(GroupSuspend, DLLGroupHandle); }

void TIkOPCGroupObject::SetUpdateRate(int v) {
    // An unchanged rate returns before calling the library.
    if (v == updateRate_) return;
    updateRate_ = v;
    OPC_CALL(GroupSetUpdateRate, DLLGroupHandle, v);
}

TIkOPCManager::TIkOPCManager(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    // Only a manager for which ManagerCreated returned true calls ManagerDestroyed when destroyed.
    if (Library() && Library()->ManagerCreated) firstInstance_ = Library()->ManagerCreated();
    // The manager is a hidden 28 by 28 control; the SetBounds override below drops any other size.
    TCustomControl::SetBounds(Left(), Top(), 28, 28);
    SetVisible(false);
}

TIkOPCManager::~TIkOPCManager() {
    channel_.close();
    try {
        GroupClear();
    } catch (const std::exception&) {
    }
    if (firstInstance_ && Library() && Library()->ManagerDestroyed) Library()->ManagerDestroyed();
}

void TIkOPCManager::SetBounds(int left, int top, int, int) { TCustomControl::SetBounds(left, top, 28, 28); }

int TIkOPCManager::GroupAdd(const QString& name, const QString& computerName, const QString& serverName,
                            int updateRate) {
    auto group = std::make_unique<TIkOPCGroupObject>();
    group->SetName(name);
    group->SetComputerName(computerName);
    group->SetOPCServerName(serverName);
    group->InitUpdateRate(updateRate);  // the library learns the rate with GroupAdd
    TIkOPCGroupObject* g = group.get();
    groups_.push_back(std::move(group));
    // The group is listed before the library call; without a library no handle is requested for
    // it.
    if (OPCLibraryLoaded())
        g->DLLGroupHandle =
            OPC_CALL(GroupAdd, name, computerName, serverName, updateRate, static_cast<IIkOPCManagerCallback*>(this));
    return int(groups_.size()) - 1;
}

TIkOPCGroupObject* TIkOPCManager::GetGroup(int index) const {
    if (index < 0 || index >= GroupCount()) throw EIkError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return groups_[size_t(index)].get();
}

void TIkOPCManager::GroupDelete(int index) {
    TIkOPCGroupObject* g = GetGroup(index);
    // A zero handle skips the library call and only removes the list entry.
    if (g->DLLGroupHandle != 0) OPC_CALL(GroupDelete, g->DLLGroupHandle);
    groups_.erase(groups_.begin() + index);
}

void TIkOPCManager::GroupClear() {
    while (!groups_.empty()) GroupDelete(0);
}

TIkOPCGroupObject* TIkOPCManager::GetGroupByHandle(int handle) const {
    for (const auto& g : groups_)
        if (g->DLLGroupHandle == handle) return g.get();
    return nullptr;
}

int TIkOPCManager::GetGroupIndex(const QString& name) const {
    // Names match case-insensitively; the first match wins, -1 when none.
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TIkOPCManager::CloseAllServerConnections() { OPC_CALL(CloseAllServerConnections); }

void TIkOPCManager::BeforeGroupUpdate(int groupHandle) {
    // The handle is resolved on the GUI thread; an unknown handle reaches the handler as an empty
    // group name.
    OnGuiThread(channel_, [this, groupHandle] {
        const TIkOPCGroupObject* g = GetGroupByHandle(groupHandle);
        OnBeforeGroupUpdate(this, g ? g->Name() : QString());
    });
}

void TIkOPCManager::AfterGroupUpdate(int groupHandle) {
    OnGuiThread(channel_, [this, groupHandle] {
        const TIkOPCGroupObject* g = GetGroupByHandle(groupHandle);
        OnAfterGroupUpdate(this, g ? g->Name() : QString());
    });
}

QImage TIkOPCManager::ManagerImage() {
    // Our own picture: a server box with a plug and a link line, on white (transparent).
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas c(&img);
    c.Brush()->SetColor(RGB(64, 96, 160));
    c.Pen()->SetColor(clNavy);
    c.Rectangle(3, 2, 15, 18);
    c.Brush()->SetColor(clSilver);
    for (int y = 5; y < 16; y += 4) c.Rectangle(5, y, 13, y + 2);
    c.Pen()->SetColor(clGreen);
    c.Pen()->SetWidth(2);
    c.MoveTo(15, 10);
    c.LineTo(21, 10);
    c.LineTo(21, 21);
    c.LineTo(8, 21);
    c.LineTo(8, 18);
    c.Pen()->SetWidth(1);
    c.Brush()->SetColor(clLime);
    c.Pen()->SetColor(clGreen);
    c.Ellipse(18, 7, 24, 13);
    return img;
}

void TIkOPCManager::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Pen()->SetColor(clBtnHighlight);
    // Light lines on top and left, dark on right and bottom, give a raised bevel.
    c->Polyline({{0, Height() - 1}, {0, 0}, {Width() - 1, 0}});
    c->Pen()->SetColor(clBtnShadow);
    c->Polyline({{Width() - 1, 0}, {Width() - 1, Height() - 1}, {-1, Height() - 1}});
    const QImage img = ManagerImage();
    // A disabled manager draws the icon in grey; the icon's white pixels are left transparent.
    c->DrawTransparent(TRect(2, 2, 26, 26), Enabled() ? img : img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32),
                       TRect(0, 0, 24, 24), clWhite);
}

// ---------------------------------------------------------------- explorer window

TIkOPCExplorerForm::TIkOPCExplorerForm(IComponent* owner) : TForm(owner), tree_(new QTreeWidget(this)) {
    SetCaption(QStringLiteral("Vomrek OPC Explorer"));
    resize(256, 319);
    setMinimumSize(250, 300);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    SetPosition(poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, top-level nodes appear in name order, not in the order Refresh adds them.
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(0, Qt::AscendingOrder);
}

void TIkOPCExplorerForm::Refresh() {
    // Rebuilds the tree from scratch: the Groups node gets no children, and each server connection
    // name is read from the library by index.
    tree_->clear();
    auto* servers = new QTreeWidgetItem(tree_, QStringList{QStringLiteral("Servers Connections")});
    new QTreeWidgetItem(tree_, QStringList{QStringLiteral("Groups")});
    const int count = OPC_CALL(ServerConnectionGetCount);
    for (int i = 0; i < count; ++i) new QTreeWidgetItem(servers, QStringList{OPC_CALL(ServerConnectionGetName, i)});
    servers->setExpanded(true);
}

void TIkOPCManager::ExplorerShow() {
    // The form is created on first use and reused; each show refreshes its contents.
    if (!explorer_) explorer_ = new TIkOPCExplorerForm(this);
    explorer_->Refresh();
    explorer_->Show();
}
