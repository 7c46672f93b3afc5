// The OPC link of the kit's controls. The external OPC client library is reached through a table
// of named entry points (TIkOpcLibrary). The table is absent by default, which is the usual case:
// items never connect, writes are ignored, Active is false, and the wrapped calls that need the
// library raise "Vomrek OPC DLL Not Found.". Tests install a fake table for the present path.
// Callbacks of a present library may come from any thread; they are handed to the GUI thread.
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "platform/core/GuiDispatcher.h"
#include "platform/gui/Controls.h"

#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TIkOPCItemManager;
class TIkOPCManager;

// The library's callback interfaces.
class IIkOPCItemCallback {
public:
    virtual ~IIkOPCItemCallback() = default;
    virtual void NewData() = 0;
};
class IIkOPCManagerCallback {
public:
    virtual ~IIkOPCManagerCallback() = default;
    virtual void BeforeGroupUpdate(int groupHandle) = 0;
    virtual void AfterGroupUpdate(int groupHandle) = 0;
};

// The entry points the kit calls; an empty one is an export that was not found.
struct TIkOpcLibrary {
    QString FileName = QStringLiteral("libvomrekopc.so");
    std::function<int(const QString& computer, const QString& server, const QString& item, const QString& group,
                      int updateRate, bool suspended, int requestedType, IIkOPCItemCallback* callback)>
        SignalAdd;
    std::function<void(int)> SignalRemove, SignalSuspend, SignalResume, SignalGetDataNow;
    std::function<bool(int)> SignalGetActive, SignalGetUpdateSuspended;
    std::function<void(int, const QVariant&)> SignalSendData;
    std::function<QVariant(int)> SignalGetData;
    std::function<double(int)> SignalGetTimeStamp;
    std::function<uint16_t(int)> SignalGetQuality;
    std::function<int(const QString& name, const QString& computer, const QString& server, int updateRate,
                      IIkOPCManagerCallback* callback)>
        GroupAdd;
    std::function<void(int)> GroupDelete, GroupResume, GroupSuspend;
    std::function<void(int, int)> GroupSetUpdateRate;
    std::function<void()> CloseAllServerConnections;
    std::function<int()> ServerConnectionGetCount;
    std::function<QString(int)> ServerConnectionGetName;
    std::function<bool()> ManagerCreated;
    std::function<void()> ManagerDestroyed;
    std::function<QString()> GetLastCallErrorString;
};

bool OPCLibraryLoaded();
// Installs a bound library (tests) or, with nothing, returns to the absent state.
void SetOPCLibrary(std::optional<TIkOpcLibrary> library);
// The error text of the last call; empty without the library or that export.
QString GetOPCLastCallError();

class TIkOPCItem : public TPersistent, public IIkOPCItemCallback {
    Q_OBJECT
    Q_PROPERTY(QString PropertyName READ PropertyName WRITE SetPropertyName)
    Q_PROPERTY(QString GroupName READ GroupName WRITE SetGroupName)
    Q_PROPERTY(QString ComputerName READ ComputerName WRITE SetComputerName)
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)
    Q_PROPERTY(QString ItemName READ ItemName WRITE SetItemName)
    Q_PROPERTY(double Scalar READ Scalar WRITE SetScalar)
    Q_PROPERTY(double Offset READ Offset WRITE SetOffset)
    Q_PROPERTY(int UpdateRate READ UpdateRate WRITE SetUpdateRate)
    Q_PROPERTY(bool UpdateSuspended READ UpdateSuspended)
    Q_PROPERTY(bool AutoConnect READ AutoConnect WRITE SetAutoConnect)
    Q_PROPERTY(bool AutoError READ AutoError WRITE SetAutoError)
    Q_CLASSINFO("default:ComputerName", "'Local'")
    Q_CLASSINFO("default:UpdateRate", "500")
    Q_CLASSINFO("default:AutoConnect", "True")
    Q_CLASSINFO("default:AutoError", "False")
public:
    explicit TIkOPCItem(TIkOPCItemManager* owner);
    ~TIkOPCItem() override;

    void Activate() { ActivateWith(false); }
    void ActivateSuspend() { ActivateWith(true); }
    void Deactivate();
    void UpdateResume();
    void UpdateSuspend();
    QVariant GetDataNow(uint16_t& quality);
    // After the item was read from a window definition; swallows errors.
    void Loaded();

    const QString& PropertyName() const { return propertyName_; }
    void SetPropertyName(const QString& v);
    const QString& GroupName() const { return groupName_; }
    void SetGroupName(const QString& v);
    const QString& ComputerName() const { return computerName_; }
    void SetComputerName(const QString& v);
    const QString& ServerName() const { return serverName_; }
    void SetServerName(const QString& v);
    const QString& ItemName() const { return itemName_; }
    void SetItemName(const QString& v);
    double Scalar() const { return scalar_; }
    void SetScalar(double v) { scalar_ = v; }
    double Offset() const { return offset_; }
    void SetOffset(double v) { offset_ = v; }
    int UpdateRate() const { return updateRate_; }
    void SetUpdateRate(int v);
    bool UpdateSuspended() const;
    bool AutoConnect() const { return autoConnect_; }
    void SetAutoConnect(bool v);
    bool AutoError() const { return autoError_; }
    void SetAutoError(bool v);

    const QVariant& Data() const { return data_; }
    // Sends the value to the item (the stored Data is not changed).
    void SetData(const QVariant& value);
    double TimeStamp() const { return timeStamp_; }
    uint16_t Quality() const { return quality_; }
    bool Active() const;
    bool QualityGood() const { return (quality_ & 0xC0) == 0xC0; }
    TIkOPCItemManager* Owner() const { return owner_; }
    int SignalHandle() const { return signalHandle_; }

    // The library's callback (any thread).
    void NewData() override;
    // The received value, scaled and offset, handed to the owner list.
    void DoNewData();

private:
    void ActivateWith(bool suspended);
    void UpdateErrorState();
    bool Designing() const;
    void ReactivateWhenActive();

    TIkOPCItemManager* owner_;
    QString propertyName_, groupName_, computerName_ = QStringLiteral("Local"), serverName_, itemName_;
    double scalar_ = 0, offset_ = 0;
    int updateRate_ = 500;
    bool autoConnect_ = true, autoError_ = false;
    QVariant data_;
    double timeStamp_ = 0;
    uint16_t quality_ = 0;
    TIkTypeKind propertyType_ = TIkTypeKind::tkUnknown;
    int signalHandle_ = 0;
    kova::platform::DispatchChannel channel_;
};

// A control's list of OPC items (owned).
class TIkOPCItemManager {
public:
    explicit TIkOPCItemManager(IComponent* owner) : owner_(owner) {}
    ~TIkOPCItemManager() { Clear(); }
    TIkOPCItemManager(const TIkOPCItemManager&) = delete;
    TIkOPCItemManager& operator=(const TIkOPCItemManager&) = delete;

    int Add();
    void Delete(int index);
    void Clear();
    // Throws EIkError "List index out of bounds (n)" outside the list.
    TIkOPCItem* GetItem(int index) const;
    int FindIndex(const TIkOPCItem* item) const;
    int Count() const { return int(items_.size()); }
    bool IsDesigning() const;
    IComponent* Owner() const { return owner_; }

    TGetDesigningEvent OnGetDesigning;
    TNotifyEvent OnNewData;
    TEvent<QString, TIkTypeKind&> OnGetType;

private:
    IComponent* owner_;
    std::vector<std::unique_ptr<TIkOPCItem>> items_;
};

class TIkOPCGroupObject : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString ComputerName READ ComputerName WRITE SetComputerName)
    Q_PROPERTY(QString OPCServerName READ OPCServerName WRITE SetOPCServerName)
    Q_PROPERTY(int UpdateRate READ UpdateRate WRITE SetUpdateRate)
public:
    using TPersistent::TPersistent;
    void Resume();
    void Suspend();
    const QString& Name() const { return name_; }
    void SetName(const QString& v) { name_ = v; }
    const QString& ComputerName() const { return computerName_; }
    void SetComputerName(const QString& v) { computerName_ = v; }
    const QString& OPCServerName() const { return serverName_; }
    void SetOPCServerName(const QString& v) { serverName_ = v; }
    int UpdateRate() const { return updateRate_; }
    // A new rate goes to the library (which must be present).
    void SetUpdateRate(int v);
    // Sets the rate without telling the library (a group being registered).
    void InitUpdateRate(int v) { updateRate_ = v; }
    int DLLGroupHandle = 0;

private:
    QString name_, computerName_, serverName_;
    int updateRate_ = 0;
};

// The record in which a group is streamed.
class TIkOPCGroupStream : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name_)
    Q_PROPERTY(QString ComputerName MEMBER computerName_)
    Q_PROPERTY(QString OPCServerName MEMBER serverName_)
    Q_PROPERTY(int UpdateRate MEMBER updateRate_)
public:
    using TPersistent::TPersistent;
    const QString& Name() const { return name_; }
    const QString& ComputerName() const { return computerName_; }
    const QString& OPCServerName() const { return serverName_; }
    int UpdateRate() const { return updateRate_; }

private:
    QString name_, computerName_, serverName_;
    int updateRate_ = 0;
};

// A small window listing the library's server connections.
class TIkOPCExplorerForm : public TForm {
    Q_OBJECT
public:
    explicit TIkOPCExplorerForm(IComponent* owner = nullptr);
    // Fills the tree: "Servers Connections" with the library's connections, and "Groups".
    // Throws EIkError "Vomrek OPC DLL Not Found." without the library.
    void Refresh();
    class QTreeWidget* Tree() const { return tree_; }

private:
    class QTreeWidget* tree_;
};

// The group manager control (invisible at run time).
class TIkOPCManager : public TCustomControl, public IIkOPCManagerCallback {
    Q_OBJECT
public:
    explicit TIkOPCManager(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkOPCManager() override;

    int GroupAdd(const QString& name, const QString& computerName, const QString& serverName, int updateRate);
    void GroupDelete(int index);
    void GroupClear();
    TIkOPCGroupObject* GetGroup(int index) const;
    TIkOPCGroupObject* GetGroupByHandle(int handle) const;
    int GetGroupIndex(const QString& name) const;
    int GroupCount() const { return int(groups_.size()); }
    void CloseAllServerConnections();
    // Creates the explorer window once, refreshes it and shows it.
    void ExplorerShow();
    TIkOPCExplorerForm* Explorer() const { return explorer_; }
    bool FirstInstance() const { return firstInstance_; }
    // Keeps 28 x 28.
    void SetBounds(int left, int top, int width, int height) override;
    // The manager's picture (24 x 24, white is transparent).
    static QImage ManagerImage();

    void BeforeGroupUpdate(int groupHandle) override;
    void AfterGroupUpdate(int groupHandle) override;
    TEvent<QObject*, QString> OnBeforeGroupUpdate, OnAfterGroupUpdate;

protected:
    void Paint() override;

private:
    bool firstInstance_ = false;
    std::vector<std::unique_ptr<TIkOPCGroupObject>> groups_;
    kova::platform::DispatchChannel channel_;
    TIkOPCExplorerForm* explorer_ = nullptr;
};
