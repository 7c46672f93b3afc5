// The XY plot's channel: draws its points in the order they were added, whatever their X values,
// so one channel can draw any curve. It can take X and Y from two OPC items.
#pragma once

#include "kits/instruments/base/IkOpc.h"
#include "kits/instruments/plot/IkPlotChannel.h"

class TIkXYPlotChannel : public TIkPlotChannelCustom {
    Q_OBJECT
    Q_PROPERTY(QString OPCComputerName READ OPCComputerName WRITE SetOPCComputerName)
    Q_PROPERTY(QString OPCServerName READ OPCServerName WRITE SetOPCServerName)
    Q_PROPERTY(QString OPCItemName READ OPCItemName WRITE SetOPCItemName)
    Q_PROPERTY(int OPCUpdateRate READ OPCUpdateRate WRITE SetOPCUpdateRate)
    Q_PROPERTY(double OPCScalar READ OPCScalar WRITE SetOPCScalar)
    Q_PROPERTY(double OPCOffset READ OPCOffset WRITE SetOPCOffset)
    Q_PROPERTY(double OPCScalar2 READ OPCScalar2 WRITE SetOPCScalar2)
    Q_PROPERTY(double OPCOffset2 READ OPCOffset2 WRITE SetOPCOffset2)
    Q_PROPERTY(bool OPCAutoConnect READ OPCAutoConnect WRITE SetOPCAutoConnect)
    Q_PROPERTY(QString OPCItem2Name READ OPCItem2Name WRITE SetOPCItem2Name)
    Q_CLASSINFO("default:OPCUpdateRate", "500")
    Q_CLASSINFO("default:OPCAutoConnect", "True")
public:
    TIkXYPlotChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                     const TNotifyEvent& onRemove, const TNotifyEvent& onRename);
    ~TIkXYPlotChannel() override;

    QString OPCComputerName() const { return Item(0)->ComputerName(); }
    void SetOPCComputerName(const QString& v) { Item(0)->SetComputerName(v); }
    QString OPCServerName() const { return Item(0)->ServerName(); }
    void SetOPCServerName(const QString& v) { Item(0)->SetServerName(v); }
    QString OPCItemName() const { return Item(0)->ItemName(); }
    void SetOPCItemName(const QString& v) { Item(0)->SetItemName(v); }
    int OPCUpdateRate() const { return Item(0)->UpdateRate(); }
    void SetOPCUpdateRate(int v) { Item(0)->SetUpdateRate(v); }
    double OPCScalar() const { return Item(0)->Scalar(); }
    void SetOPCScalar(double v) { Item(0)->SetScalar(v); }
    double OPCOffset() const { return Item(0)->Offset(); }
    void SetOPCOffset(double v) { Item(0)->SetOffset(v); }
    double OPCScalar2() const { return Item(1)->Scalar(); }
    void SetOPCScalar2(double v) { Item(1)->SetScalar(v); }
    double OPCOffset2() const { return Item(1)->Offset(); }
    void SetOPCOffset2(double v) { Item(1)->SetOffset(v); }
    bool OPCAutoConnect() const { return Item(0)->AutoConnect(); }
    void SetOPCAutoConnect(bool v) { Item(0)->SetAutoConnect(v); }
    QString OPCItem2Name() const { return Item(1)->ItemName(); }
    void SetOPCItem2Name(const QString& v) { Item(1)->SetItemName(v); }
    bool OPCActive() const { return Item(0)->Active(); }
    bool OPCQualityGood() const { return Item(0)->QualityGood(); }
    TIkOPCManager* OPCManager() const { return opcManager_.get(); }
    TIkOPCItemManager* OPCItemManager() const { return opcItemManager_.get(); }
    // The group this channel's items belong to: 8 hexadecimal digits unique to the channel.
    const QString& OPCGroupName() const { return groupName_; }

    // A null (or empty) point straight into the store, then Change: no statistics, tracking or
    // logging. Returns its index.
    int AddNull() { return AddPointRaw(true, false); }
    int AddEmpty() { return AddPointRaw(false, true); }

    void OPCActivate();
    void OPCActivateSuspend();
    void OPCDeactivate();
    void OPCUpdateSuspend();
    void OPCUpdateResume();

    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void NotifyInsert() override;
    void UpdateDataCursor(IIkPlotDataCursorReadout* cursor) override;

private:
    TIkOPCItem* Item(int i) const { return opcItemManager_->GetItem(i); }
    bool Designing() const;

    std::unique_ptr<TIkOPCManager> opcManager_;
    std::unique_ptr<TIkOPCItemManager> opcItemManager_;
    QString groupName_;
};
