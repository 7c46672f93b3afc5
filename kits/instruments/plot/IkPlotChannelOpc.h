// What both plot channel classes share to take data from OPC: two items (item 0 the main one,
// item 1 the second value) with the manager of their group, and the published accessors that
// forward to the items. Each channel wires the items' data to its own adders.
#pragma once

#include "kits/instruments/base/IkOpc.h"

#include <QObject>
#include <QString>
#include <memory>

class TIkPlotChannelOPC {
public:
    QString OPCComputerName() const { return Item(0)->ComputerName(); }
    void SetOPCComputerName(const QString& v) { Item(0)->SetComputerName(v); }
    QString OPCServerName() const { return Item(0)->ServerName(); }
    void SetOPCServerName(const QString& v) { Item(0)->SetServerName(v); }
    QString OPCItemName() const { return Item(0)->ItemName(); }
    void SetOPCItemName(const QString& v) { Item(0)->SetItemName(v); }
    QString OPCItem2Name() const { return Item(1)->ItemName(); }
    void SetOPCItem2Name(const QString& v) { Item(1)->SetItemName(v); }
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
    bool OPCActive() const { return Item(0)->Active(); }
    bool OPCQualityGood() const { return Item(0)->QualityGood(); }
    TIkOPCManager* OPCManager() const { return opcManager_.get(); }
    TIkOPCItemManager* OPCItemManager() const { return opcItemManager_.get(); }

    void OPCDeactivate();

protected:
    // owner: the plot that owns the channel; items never connect while it is being designed.
    explicit TIkPlotChannelOPC(QObject* owner);
    // The items go first, then their group's manager; their data handlers are dropped before.
    ~TIkPlotChannelOPC();
    TIkPlotChannelOPC(const TIkPlotChannelOPC&) = delete;
    TIkPlotChannelOPC& operator=(const TIkPlotChannelOPC&) = delete;

    TIkOPCItem* Item(int i) const { return opcItemManager_->GetItem(i); }
    bool Designing() const;

    std::unique_ptr<TIkOPCManager> opcManager_;
    std::unique_ptr<TIkOPCItemManager> opcItemManager_;

private:
    QObject* opcOwner_;
};
