// XY channel: fit extents, the data-cursor readout, the OPC feed with and without the library,
// and the compressor transfer plot's two channels drawn on their axes into a picture.
#include <gtest/gtest.h>

#include "IkFakeOpc.h"
#include "kits/instruments/plot/IkPlotXYChannel.h"
#include "platform/gui/Headless.h"

#include <QImage>
#include <cmath>

namespace {

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// A plot stand-in with one X and one Y axis laid out on a picture of the given size.
struct Plot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotDataView view{this, Nop(), Nop(), Nop(), Nop()};
    QImage img;
    TCanvas canvas;
    bool withY = true;
    Plot(int w, int h, TRect data) : img(w, h, QImage::Format_RGB32), canvas(&img) {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(&x), static_cast<TIkPlotAxis*>(&y)}) {
            a->SetTrackingEnabled(false);
            a->SetMin(-100);
            a->SetSpan(120);
        }
        view.SetDrawRect(data);
        x.SetDrawRect(TRect(data.Left, data.Bottom, data.Right, h));
        y.SetDrawRect(TRect(0, data.Top, data.Left, data.Bottom));
        img.fill(Qt::black);
        x.CalcTicks(&canvas);
        y.CalcTicks(&canvas);
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override {
        if (!withY) return {};
        return {const_cast<TIkPlotYAxis*>(&y)};
    }
    TIkPlotDataView* PlotFirstDataView() const override { return const_cast<TIkPlotDataView*>(&view); }
    QString TranslateText(const QString& t) const override { return t == "Infinite" ? QStringLiteral("Unendlich") : t; }
    QRgb At(int px, int py) const { return img.pixel(px, py) & 0xFFFFFF; }
};

TIkXYPlotChannel* NewChannel(Plot& p) {
    auto* c = new TIkXYPlotChannel(&p, Nop(), Nop(), Nop(), Nop());
    c->SetXAxisName("X-Axis 1");
    c->SetYAxisName("Y-Axis 1");
    return c;
}

struct Cursor : IIkPlotDataCursorReadout {
    TIkPlotDataCursorStyle style = ipcsValueXY;
    double p1 = 50, p2 = 60;
    TIkPlotDataView* view = nullptr;
    TIkPlotDataPointStatus status = ipdpsNull;
    double x = -1, y = -1;
    QString text;
    TIkPlotDataCursorStyle Style() const override { return style; }
    double Pointer1Position() const override { return p1; }
    double Pointer2Position() const override { return p2; }
    TIkPlotDataView* DataView() const override { return view; }
    void SetValues(TIkPlotDataPointStatus s, double vy, double vx) override {
        status = s;
        y = vy;
        x = vx;
    }
    void SetCursorDisplayText(const QString& t) override { text = t; }
};

}  // namespace

TEST(IkXYPlotChannel, FitExtents) {
    Plot p(260, 260, TRect(20, 20, 260, 260));  // 2 pixels a unit both ways
    std::unique_ptr<TIkXYPlotChannel> c(NewChannel(p));
    EXPECT_EQ(c->GetFitXMax(), -1e300);  // nothing to fit
    EXPECT_EQ(c->GetFitYMin(), 1e300);
    c->AddXY(-50, 10);
    c->AddNull();
    c->AddXY(5, -70);
    EXPECT_EQ(c->GetFitXMax(), 5);
    EXPECT_EQ(c->GetFitXMin(), -50);
    EXPECT_EQ(c->GetFitYMax(), 10);
    // Markers widen the extent by their half-size: 3 pixels are 1.5 units.
    c->SetMarkersVisible(true);
    EXPECT_EQ(c->GetFitXMax(), 6.5);
    EXPECT_EQ(c->GetFitYMin(), -71.5);
    c->SetVisible(false);
    EXPECT_EQ(c->GetFitXMin(), 1e300);
    // A hidden channel, or one without an axis, does not draw.
    c->PrepareDraw();
    EXPECT_FALSE(c->CanDraw());
    c->SetVisible(true);
    c->PrepareDraw();
    EXPECT_TRUE(c->CanDraw());
    EXPECT_EQ(c->DrawStopIndex(), 2);
    p.withY = false;
    c->SetYAxisName("Y-Axis 2");
    c->PrepareDraw();
    EXPECT_FALSE(c->CanDraw());
}

TEST(IkXYPlotChannel, DataCursorReadout) {
    Plot p(260, 260, TRect(20, 20, 260, 260));
    std::unique_ptr<TIkXYPlotChannel> c(NewChannel(p));
    Cursor k;
    // Pointer 1 at 50 % is -40 on both axes, pointer 2 at 60 % is -28.
    struct Case {
        TIkPlotDataCursorStyle style;
        double x, y;
        const char* text;
    } cases[] = {
        {ipcsValueXY, -40, -28, "-40, -28"},
        {ipcsValueX, -40, 0, "-40"},
        {ipcsValueY, 0, -28, "-28"},
        {ipcsDeltaX, 12, 0, "12"},
        {ipcsDeltaY, 0, 12, "12"},
    };
    for (const Case& e : cases) {
        SCOPED_TRACE(int(e.style));
        k.style = e.style;
        c->UpdateDataCursor(&k);
        EXPECT_EQ(k.status, ipdpsValid);
        EXPECT_NEAR(k.x, e.x, 1e-9);
        EXPECT_NEAR(k.y, e.y, 1e-9);
        EXPECT_EQ(k.text, e.text);
    }
    k.style = ipcsInverseDeltaX;
    p.x.SetCursorScaler(0.5);
    c->UpdateDataCursor(&k);
    EXPECT_NEAR(k.x, 1 / 6.0, 1e-12);
    // Both pointers together: an infinite frequency, shown in the plot's language.
    k.p2 = 50;
    c->UpdateDataCursor(&k);
    EXPECT_TRUE(std::isinf(k.x));
    EXPECT_EQ(k.text, "Unendlich");
    EXPECT_EQ(c->DataCursorXText(), "Unendlich");
    // Without a Y axis every value is 0 and the Y text says so; without an X axis the display does.
    p.withY = false;
    c->SetYAxisName("gone");
    k.style = ipcsValueXY;
    c->UpdateDataCursor(&k);
    EXPECT_EQ(k.x, 0);
    EXPECT_EQ(k.text, "0, No Y-Axis");
    c->SetXAxisName("gone");
    c->UpdateDataCursor(&k);
    EXPECT_EQ(k.text, "No X-Axis");
}

TEST(IkXYPlotChannel, OpcFeedWithoutAndWithTheLibrary) {
    Plot p(260, 260, TRect(20, 20, 260, 260));
    {
        // No library: activation still builds the group and leaves the items idle.
        std::unique_ptr<TIkXYPlotChannel> c(NewChannel(p));
        EXPECT_EQ(c->OPCComputerName(), "Local");
        EXPECT_EQ(c->OPCUpdateRate(), 500);
        EXPECT_TRUE(c->OPCAutoConnect());
        EXPECT_NO_THROW(c->NotifyInsert());  // auto-connect runs the activation
        ASSERT_EQ(c->OPCManager()->GroupCount(), 1);
        EXPECT_EQ(c->OPCManager()->GetGroup(0)->Name(), c->OPCGroupName());
        EXPECT_EQ(c->OPCGroupName().size(), 8);
        EXPECT_FALSE(c->OPCActive());
        std::unique_ptr<TIkXYPlotChannel> other(NewChannel(p));
        EXPECT_NE(other->OPCGroupName(), c->OPCGroupName());
    }
    iktest::FakeOpc fake;
    iktest::LibraryScope scope(fake.Library());
    std::unique_ptr<TIkXYPlotChannel> c(NewChannel(p));
    c->SetOPCServerName("Sim.Server");
    c->SetOPCItemName("In.Level");
    c->SetOPCItem2Name("Out.Level");
    c->OPCActivate();
    EXPECT_TRUE(c->OPCActive());
    const int hx = c->OPCItemManager()->GetItem(0)->SignalHandle();
    const int hy = c->OPCItemManager()->GetItem(1)->SignalHandle();
    ASSERT_NE(hx, 0);
    ASSERT_NE(hy, 0);
    EXPECT_EQ(fake.signals_[hx].group, c->OPCGroupName());
    EXPECT_EQ(fake.signals_[hy].item, "Out.Level");
    // One group update adds one point from both items.
    fake.Deliver(hx, -20.0);
    fake.Deliver(hy, -35.0);
    c->OPCManager()->AfterGroupUpdate(100);
    ASSERT_EQ(c->Count(), 1);
    EXPECT_EQ(c->GetDataX(0), -20);
    EXPECT_EQ(c->GetDataY(0), -35);
    c->OPCDeactivate();
    EXPECT_FALSE(c->OPCActive());
}

TEST(IkXYPlotChannel, CompressorTransferCurvePicture) {
    // The compressor plot: the curve (white, 2 pixels) and the operating point (a filled circle
    // of half-size 5 with a 3-pixel outline) on -100..20 dB axes with yellow labels.
    Plot p(300, 290, TRect(40, 10, 290, 260));
    p.x.SetDesiredStart(20);
    p.x.SetDesiredIncrement(20);
    p.x.SetMinorCount(4);
    p.y.SetDesiredStart(20);
    p.y.SetDesiredIncrement(20);
    for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(&p.x), static_cast<TIkPlotAxis*>(&p.y)}) {
        a->SetLabelsPrecision(2);
        a->SetScaleLinesShow(false);
        a->LabelsFont()->SetColor(TColor(0x00FFFF));
        a->LabelsFont()->SetName("DejaVu Sans");
        a->LabelsFont()->SetSize(7);
        a->CalcTicks(&p.canvas);
    }
    p.view.SetBackgroundTransparent(false);
    p.view.SetBackgroundColor(TColor(0x000000));
    p.view.SetGridLineColor(TColor(0x404040));
    p.view.SetGridXAxisName("X-Axis 1");
    p.view.SetGridYAxisName("Y-Axis 1");
    std::unique_ptr<TIkXYPlotChannel> curve(NewChannel(p)), point(NewChannel(p));
    curve->SetColor(TColor(0xFFFFFF));
    curve->SetTraceLineWidth(2);
    point->SetColor(TColor(8421631));
    point->SetTraceLineStyle(iplsDot);
    point->SetTraceLineWidth(5);
    point->SetMarkersAllowIndividual(true);
    point->SetMarkersVisible(true);
    point->SetMarkersSize(5);
    point->SetMarkersPenWidth(3);
    point->SetMarkersBrushUseChannelColor(false);
    point->SetMarkersBrushColor(TColor(0x000000));
    // Threshold -30 dB, ratio 4:1; the program adds the knee points from right to left.
    for (int round = 0; round < 2; ++round) {
        curve->DeletePoints(curve->Count());
        curve->AddXY(20, -17.5);
        curve->AddXY(-30, -30);
        curve->AddXY(-100, -100);
        point->DeletePoints(point->Count());
        point->AddXY(-10, -25);
    }
    p.view.FillBackground(&p.canvas);
    p.view.Draw(&p.canvas, TColor(0));
    for (TIkPlotChannelCustom* ch : {static_cast<TIkPlotChannelCustom*>(curve.get()),
                                     static_cast<TIkPlotChannelCustom*>(point.get())}) {
        ch->PrepareDraw();
        ASSERT_TRUE(ch->CanDraw());
        ch->Draw(&p.canvas, TColor(0));
    }
    p.x.Draw(&p.canvas, TColor(0));
    p.y.Draw(&p.canvas, TColor(0));
    SaveTestImage(p.img, QStringLiteral("kits_instruments/compressor_transfer_curve"));

    const auto pixel = [&](double vx, double vy) { return TPoint(p.x.PositionToPixels(vx), p.y.PositionToPixels(vy)); };
    const auto near = [&](TPoint q, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.At(q.X + dx, q.Y + dy) == colour) return true;
        return false;
    };
    EXPECT_TRUE(near(pixel(-65, -65), 0xFFFFFF));   // the 1:1 part below the knee
    EXPECT_TRUE(near(pixel(-5, -23.75), 0xFFFFFF));  // the compressed part above it
    EXPECT_FALSE(near(pixel(-5, -5), 0xFFFFFF));     // no line where 1:1 would run on
    const TPoint op = pixel(-10, -25);
    EXPECT_EQ(p.At(op.X, op.Y), 0u);                // filled black
    EXPECT_EQ(p.At(op.X - 5, op.Y), 0xFF8080u);     // the outline in the channel colour
    EXPECT_EQ(p.At(op.X + 8, op.Y), 0u);
    // Yellow label text left of the data view and below it.
    const auto yellowIn = [&](TRect r) {
        for (int py = r.Top; py < r.Bottom; ++py)
            for (int px = r.Left; px < r.Right; ++px)
                if (p.At(px, py) == 0xFFFF00) return true;
        return false;
    };
    EXPECT_TRUE(yellowIn(TRect(0, 10, 40, 260)));
    EXPECT_TRUE(yellowIn(TRect(40, 262, 290, 290)));
    // A grid line at the major tick X -30.
    EXPECT_EQ(p.At(p.x.PositionToPixels(-30), 30), 0x404040u);
}
