// Axes: tracking of reported values by style, alignment of the tracked range, resume values,
// the published cursor and legend settings, the old "Span_2" entry, and the collision
// rectangles of an axis drawn across the data view.
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlotAxis.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <QImage>

namespace {

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// Records collision rectangles and answers label requests by the plot's rule.
struct Plot : QObject, IIkPlotHost {
    std::vector<TRect> rects;
    TRect view{0, 0, 400, 300};
    int rejected = 0;
    void AddCollisionRect(const TRect& r) override { rects.push_back(r); }
    bool CheckCollisionRect(const TRect& r) override {
        for (const TRect& c : rects) {
            if (!IntersectRect(c, r).IsEmpty()) return ++rejected, false;
        }
        rects.push_back(r);
        return true;
    }
};

std::unique_ptr<TIkPlotAxis> TrackingAxis(QObject* owner, bool x, double min, double span) {
    std::unique_ptr<TIkPlotAxis> a;
    if (x)
        a = std::make_unique<TIkPlotXAxis>(owner, Nop(), Nop(), Nop(), Nop());
    else
        a = std::make_unique<TIkPlotYAxis>(owner, Nop(), Nop(), Nop(), Nop());
    a->SetMinSpan(min, span);
    return a;
}

}  // namespace

TEST(IkPlotAxisTracking, ConstructionDefaults) {
    QObject owner;
    TIkPlotXAxis x(&owner, Nop(), Nop(), Nop(), Nop());
    TIkPlotYAxis y(&owner, Nop(), Nop(), Nop(), Nop());
    EXPECT_TRUE(x.TrackingEnabled());
    EXPECT_EQ(x.TrackingStyle(), iptsScaleMinMax);  // outside a line plot
    EXPECT_EQ(x.TrackingAlignFirstStyle(), ipafsAuto);
    EXPECT_EQ(y.TrackingStyle(), iptsScaleMinMax);
    EXPECT_EQ(y.TrackingAlignFirstStyle(), ipafsNone);
    EXPECT_EQ(x.CursorScaler(), 1);
    EXPECT_EQ(x.ScrollMax(), 100);
    EXPECT_TRUE(x.RestoreValuesOnResume());
    EXPECT_TRUE(x.LegendUseDefaultFormat());
    EXPECT_EQ(x.CursorDateTimeFormat(), "hh:nn:ss");
}

TEST(IkPlotAxisTracking, ScaleMinMax) {
    QObject owner;
    auto y = TrackingAxis(&owner, false, 0, 100);
    y->NewTrackingData(150);  // the first value with no alignment changes nothing
    EXPECT_EQ(y->Max(), 100);
    y->NewTrackingData(150);
    EXPECT_EQ(y->Span(), 150);
    y->NewTrackingData(-20);  // the whole window moves down
    EXPECT_EQ(y->Min(), -20);
    EXPECT_EQ(y->Span(), 150);
    y->SetTrackingEnabled(false);
    y->NewTrackingData(1000);
    EXPECT_EQ(y->Span(), 150);
}

TEST(IkPlotAxisTracking, ScrollingStyles) {
    QObject owner;
    struct Case {
        TIkPlotTrackingStyle style;
        double compress;
        std::vector<double> values;
        double min, span;
    } cases[] = {
        {iptsScrollSmooth, 0, {0, 5, 10}, 0, 10},
        {iptsScrollSmooth, 0, {0, 12}, 2, 10},
        {iptsScrollPage, 0, {0, 12}, 10, 10},
        {iptsScrollSmooth, 20, {0, 15}, 0, 15},
        {iptsScrollSmooth, 20, {0, 15, 25, 40}, 20, 20},
        {iptsScaleMax, 0, {0, 30, -5}, 0, 30},
        {iptsScaleMin, 0, {0, -5, 30}, -5, 15},
        {iptsExpandMinMax, 0, {0, 15, -5}, -5, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.style));
        auto x = TrackingAxis(&owner, true, 0, 10);
        x->SetTrackingStyle(k.style);
        x->SetTrackingScrollCompressMax(k.compress);
        for (double v : k.values) x->NewTrackingData(v);
        EXPECT_DOUBLE_EQ(x->Min(), k.min);
        EXPECT_DOUBLE_EQ(x->Span(), k.span);
    }
    // The first value outside the range aligns the window to it.
    auto x = TrackingAxis(&owner, true, 0, 10);
    x->NewTrackingData(50);
    EXPECT_EQ(x->Min(), 50);
}

TEST(IkPlotAxisTracking, AlignmentMarginsAndResume) {
    QObject owner;
    QImage img(4, 4, QImage::Format_RGB32);
    TCanvas c(&img);
    auto y = TrackingAxis(&owner, false, 3, 44);
    y->SetDrawRect(TRect(0, 0, 40, 400));
    y->SetDesiredIncrement(10);
    y->CalcTicks(&c);
    ASSERT_EQ(y->MajorIncrement(), 10);
    y->SetTrackingIncrementStyle(iptisMajor);
    y->NewTrackingData(10);
    y->NewTrackingData(20);  // inside: the range is only aligned, 3 .. 47 becomes 0 .. 50
    EXPECT_EQ(y->Min(), 0);
    EXPECT_EQ(y->Max(), 50);
    // Before any tick pass there is no increment to align to: the range stays as tracked.
    auto fresh = TrackingAxis(&owner, false, 3, 44);
    fresh->SetTrackingIncrementStyle(iptisMinor);
    fresh->NewTrackingData(10);
    fresh->NewTrackingData(60);
    EXPECT_EQ(fresh->Min(), 3);
    EXPECT_EQ(fresh->Span(), 57);
    // Margins keep the newest value away from the ends.
    auto m = TrackingAxis(&owner, false, 0, 100);
    m->NewTrackingData(0);
    m->SetTrackingMaxMargin(10);
    m->NewTrackingData(95);
    EXPECT_EQ(m->Max(), 105);
    m->SetTrackingSpanMinimum(200);
    m->NewTrackingData(50);
    EXPECT_EQ(m->Span(), 200);
    // Switching tracking off remembers the range; switching it on returns to it.
    m->SetTrackingEnabled(false);
    m->SetMinSpan(-1, 2);
    m->SetTrackingEnabled(true);
    EXPECT_EQ(m->Span(), 200);
    m->SetRestoreValuesOnResume(false);
    m->SetTrackingEnabled(false);
    m->SetMinSpan(-1, 2);
    m->SetTrackingEnabled(true);
    EXPECT_EQ(m->Span(), 2);
}

TEST(IkPlotAxisTracking, StreamedSettings) {
    QObject owner;
    TIkPlotYAxis a(&owner, Nop(), Nop(), Nop(), Nop());
    a.SetCursorUseDefaultFormat(false);
    a.SetCursorFormatStyle(iptfExponent);
    a.SetCursorPrecision(4);
    EXPECT_EQ(a.GetCursorText(1500), "1.500E+003");
    a.SetLegendPrecisionStyle(ipsFixedDecimalPoints);
    const QStringList lines = WriteProperties(&a);
    EXPECT_TRUE(lines.contains("CursorFormatStyle = iptfExponent")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("LegendPrecisionStyle = ipsFixedDecimalPoints"));
    EXPECT_TRUE(lines.contains("CursorScaler = 1.0")) << lines.join('\n').toStdString();
    // "Span_2" of older definitions is read into Span; nothing writes it.
    const OldPropertyReader* r = PropertyRegistry::Instance().FindOldPropertyReader(&TIkPlotYAxis::staticMetaObject, "Span_2");
    ASSERT_NE(r, nullptr);
    KdfValue v;
    v.kind = KdfValue::Float;
    v.number = 250;
    (*r)(&a, v);
    EXPECT_EQ(a.Span(), 250);
    EXPECT_FALSE(lines.join('\n').contains("Span_2"));
}

TEST(IkPlotAxisTracking, CartesianCollisionRectangles) {
    Plot plot;
    QImage img(400, 300, QImage::Format_RGB32);
    TCanvas c(&img);
    TIkPlotXAxis x(&plot, Nop(), Nop(), Nop(), Nop());
    x.SetCartesianStyle(ipcsMaster);
    x.SetDrawRect(TRect(20, 150, 380, 150));
    x.CalcTicks(&c);
    x.PrepareDraw();
    ASSERT_EQ(plot.rects.size(), 1u);
    EXPECT_EQ(plot.rects[0], TRect(20, 150, 380, 151));  // the strip along the scale line
    x.Draw(&c, TColor(0));
    // One rectangle per tick mark, and one per label that did not collide.
    int majors = 0, shown = 0;
    for (int i = 0; i < x.TickListCount(); ++i) {
        if (!x.Tick(i).Show) continue;
        ++shown;
        majors += x.Tick(i).TickType == ipttMajor;
    }
    EXPECT_GT(majors, 2);
    EXPECT_EQ(int(plot.rects.size()), 1 + shown + majors - plot.rejected);
    // A plain axis registers nothing.
    Plot other;
    TIkPlotXAxis plain(&other, Nop(), Nop(), Nop(), Nop());
    plain.SetDrawRect(TRect(20, 260, 380, 290));
    plain.CalcTicks(&c);
    plain.PrepareDraw();
    plain.Draw(&c, TColor(0));
    EXPECT_TRUE(other.rects.empty());
}
