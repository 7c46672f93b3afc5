// The pages' shared pieces: the channel statistics texts, the ordered start/stop write and a
// channel data load that keeps the points when the file is bad.
#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkPlotEditorPageSupport.h"
#include "kits/ploteditor/PlotEditorRegister.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct PageSupport : ::testing::Test {
    QWidget host;
    TIkPlot* plot = nullptr;
    TIkPlotChannel* c = nullptr;
    void SetUp() override {
        RegisterPlotEditorKit();
        plot = new TIkPlot(nullptr, &host);
        c = plot->GetChannel(0);
        c->SetXAxisTrackingEnabled(false);
        c->SetYAxisTrackingEnabled(false);
    }
};

TEST_F(PageSupport, StatsOfAnEmptyChannelShowCountsAndStartingValues) {
    const TIkChannelStatsTexts t = IkChannelStatsTexts(c);
    EXPECT_EQ(t.PointCount, "0");
    EXPECT_EQ(t.PointCapacity, QString::number(c->Capacity()));
    EXPECT_EQ(t.MaxDataPoints, QString::number(c->MaxDataPoints()));
    EXPECT_EQ(t.DataPointSize, QString::number(c->DataPointSize()) + " Bytes");
    // The running values' starting values, formatted by the channel's axes.
    EXPECT_EQ(t.XMin, c->XAxis()->GetLabelText(1e300));
    EXPECT_EQ(t.YMax, c->YAxis()->GetLabelText(-1e300));
    EXPECT_EQ(t.YMean, c->YAxis()->GetLabelText(0));
}

TEST_F(PageSupport, StatsShowMemoryInBytesAndValuesWithAndWithoutTheAxisFormat) {
    // 4096 bytes of store: as many points of the compact store's size as make it.
    c->SetDataStyle(ipdsCompact);
    ASSERT_EQ(4096 % c->DataPointSize(), 0);
    c->SetCount(4096 / c->DataPointSize());
    ASSERT_EQ(c->MemoryUsed(), 4096);
    c->AddXY(1, 2.5);
    c->AddXY(2, 0.125);
    c->AddXY(3, 0.375);
    c->YAxis()->SetLabelsPrecision(1);
    TIkChannelStatsTexts t = IkChannelStatsTexts(c);
    EXPECT_EQ(t.Memory, "4096 Bytes");
    EXPECT_EQ(t.PointCount, "3");
    EXPECT_EQ(t.YMax, c->YAxis()->GetLabelText(2.5));
    EXPECT_EQ(t.YMin, c->YAxis()->GetLabelText(0.125));
    EXPECT_NE(t.YMin, "0.125");  // the axis's format, not the plain one

    // No axis of that name: the plain number format, 15 significant digits.
    c->SetXAxisName(QStringLiteral("nowhere"));
    c->SetYAxisName(QStringLiteral("nowhere"));
    t = IkChannelStatsTexts(c);
    EXPECT_EQ(t.XMin, "1");
    EXPECT_EQ(t.XMax, "3");
    EXPECT_EQ(t.XMean, "2");
    EXPECT_EQ(t.YMin, "0.125");
    EXPECT_EQ(t.YMean, "1");
}

TEST_F(PageSupport, StartAndStopAreOrderedAndWrittenTogether) {
    struct Case {
        double start, stop, wantStart, wantStop;
    } cases[] = {
        {60, 50, 60, 61},     // a typed start above the old stop moves the stop
        {20, 80, 20, 80},     //
        {99.5, 100, 99, 100}, // start at most 99
        {-5, 0.5, 0, 1},      // stop at least start + 1
        {10, 140, 10, 100},   // stop at most 100
    };
    TIkPlotTable* table = plot->GetTable(plot->AddTable());
    for (const Case& k : cases) {
        table->SetStartStop(40, 50);
        IkWriteStartStop(table, k.start, k.stop);
        EXPECT_EQ(table->StartPercent(), k.wantStart) << k.start << "/" << k.stop;
        EXPECT_EQ(table->StopPercent(), k.wantStop) << k.start << "/" << k.stop;
    }
}

TEST_F(PageSupport, AFailedDataLoadKeepsThePoints) {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.dat"), good = dir.filePath("good.dat");
    WriteFile(bad, "1\t2\r\n2\tnot a number\r\n");
    WriteFile(good, "5\t6\r\n7\tNull\r\n8\t9\r\n");
    c->SetRingBufferSize(2);
    c->AddXY(1, 10);
    c->AddXY(2, 20);
    for (const QString& file : {bad, dir.filePath("missing.dat")}) {
        EXPECT_ANY_THROW(IkLoadChannelDataKeepingPoints(c, file));
        ASSERT_EQ(c->Count(), 2);
        EXPECT_EQ(c->GetDataY(1), 20);
    }
    // A good file replaces the points, through the same ring: the newest two stay.
    IkLoadChannelDataKeepingPoints(c, good);
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->GetDataX(0), 7);
    EXPECT_TRUE(c->GetDataNull(0));
    EXPECT_EQ(c->GetDataX(1), 8);
    EXPECT_EQ(c->GetDataY(1), 9);
    EXPECT_EQ(c->RingBufferSize(), 2);
}

TEST_F(PageSupport, AFailedPlotDataLoadKeepsEveryChannelsPoints) {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.dat"), good = dir.filePath("good.dat");
    WriteFile(bad, "A(X)\tA(Y)\tB(X)\tB(Y)\r\n1\t2\t1\t3\r\nx\t3\t2\t4\r\n");
    WriteFile(good, "A(X)\tA(Y)\tB(X)\tB(Y)\r\n5\t6\t7\tNull\r\n8\t9\r\n");
    plot->AddChannel();
    TIkPlotChannelCustom* d = plot->GetChannelCustom(1);
    d->SetXAxisTrackingEnabled(false);
    d->SetYAxisTrackingEnabled(false);
    c->AddXY(1, 10);
    d->AddXY(2, 20);
    int loaded = 0;
    plot->OnAfterLoadData = TNotifyEvent([&](QObject*) { ++loaded; });
    for (const QString& file : {bad, dir.filePath("missing.dat")}) {
        EXPECT_ANY_THROW(IkLoadPlotDataKeepingPoints(plot, file));
        ASSERT_EQ(c->Count(), 1);
        ASSERT_EQ(d->Count(), 1);
        EXPECT_EQ(d->GetDataY(0), 20);
    }
    EXPECT_EQ(loaded, 0);
    IkLoadPlotDataKeepingPoints(plot, good);
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->GetDataX(1), 8);
    ASSERT_EQ(d->Count(), 1);
    EXPECT_EQ(d->GetDataX(0), 7);
    EXPECT_TRUE(d->GetDataNull(0));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(plot->LastDataFileName(), good);
}

}  // namespace
