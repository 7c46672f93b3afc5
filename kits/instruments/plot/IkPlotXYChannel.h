// The XY plot's channel: draws its points in the order they were added, whatever their X values,
// so one channel can draw any curve. It can take X and Y from two OPC items.
#pragma once

#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotChannelOpc.h"

class TIkXYPlotChannel : public TIkPlotChannelCustom, public TIkPlotChannelOPC {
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

    // The group this channel's items belong to: 8 hexadecimal digits unique to the channel.
    const QString& OPCGroupName() const { return groupName_; }

    // A null (or empty) point straight into the store, then Change: no statistics, tracking or
    // logging. Returns its index.
    int AddNull() { return AddPointRaw(true, false); }
    int AddEmpty() { return AddPointRaw(false, true); }

    void OPCActivate();
    void OPCActivateSuspend();
    void OPCUpdateSuspend();
    void OPCUpdateResume();

    void Draw(TCanvas* canvas, TColor backGroundColor) override;
    void NotifyInsert() override;
    void UpdateDataCursor(IIkPlotDataCursorReadout* cursor) override;

private:
    QString groupName_;
};
