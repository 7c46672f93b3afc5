// Axes: the tick ladder with fixed text metrics, log ticks, degenerate spans, date and time
// scales with room for one label, the value-text styles, the pixel mapping and its clamps, and a
// rendered picture of an axis pair.
#include <gtest/gtest.h>

#include "IkTestSupport.h"
#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotFormat.h"

#include "platform/gui/Headless.h"
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

struct Host : QObject, IIkPlotHost {
    std::function<void(TIkPlotObject*, double)> customize;
    void DoAxisCustomizeLabel(TIkPlotObject* a, double v) override {
        if (customize) customize(a, v);
    }
};

TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

template <class A = TIkPlotXAxis>
std::unique_ptr<A> MakeAxis(Host& h) {
    auto a = std::make_unique<A>(&h, Nop(), Nop(), Nop(), Nop());
    // Every character 7 pixels wide, every line 12 high.
    a->TextMetrics = [](const QString& t, const TFont&) { return TSize{int(7 * t.size()), 12}; };
    return a;
}

struct Ticks {
    std::vector<double> major, minor;
    QStringList labels;
};

Ticks TicksOf(const TIkPlotAxis& a) {
    Ticks t;
    for (int i = 0; i < a.TickListCount(); ++i) {
        const TIkPlotTickObject& k = a.Tick(i);
        if (k.TickType == ipttMajor) {
            t.major.push_back(k.Position);
            t.labels << k.Text;
        } else {
            t.minor.push_back(k.Position);
        }
    }
    return t;
}

QImage Image(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

}  // namespace

TEST(IkPlotAxis, LadderDefaultAxis) {
    Host h;
    auto a = MakeAxis(h);
    a->SetDrawRect(TRect(0, 0, 300, 30));
    QImage img = Image(10, 10);
    TCanvas canvas(&img);
    a->CalcTicks(&canvas);
    const Ticks t = TicksOf(*a);
    EXPECT_EQ(a->MajorIncrement(), 20);
    EXPECT_EQ(t.major, (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(t.labels, (QStringList{"0", "20", "40", "60", "80", "100"}));
    EXPECT_EQ(t.minor, (std::vector<double>{10, 30, 50, 70, 90}));
    EXPECT_EQ(a->PositionToPixels(0), 0);
    EXPECT_EQ(a->PositionToPixels(100), 300);
    EXPECT_EQ(a->PositionToPixels(50), 150);
    EXPECT_DOUBLE_EQ(a->PixelsToPosition(150), 50);

    // MinorCount 0: majors exactly one increment apart, no minors.
    a->SetMinorCount(0);
    a->CalcTicks(&canvas);
    EXPECT_TRUE(TicksOf(*a).minor.empty());
    EXPECT_EQ(TicksOf(*a).major.size(), 6u);
    // An absurd minor count is held at the tick cap and degrades to one tick in the middle.
    a->SetMinorCount(1 << 30);
    EXPECT_EQ(a->MinorCount(), 5000);
    a->SetSpan(1e6);
    a->CalcTicks(&canvas);
    ASSERT_EQ(a->TickListCount(), 1);
    EXPECT_EQ(a->Tick(0).Position, 5e5);
}

TEST(IkPlotAxis, LadderDesiredStartAndIncrement) {
    Host h;
    auto a = MakeAxis(h);
    a->SetMin(-100);
    a->SetSpan(120);
    a->SetDesiredStart(20);
    a->SetDesiredIncrement(10);
    a->SetMinorCount(4);
    a->SetLabelsPrecision(2);
    QImage img = Image(10, 10);
    TCanvas canvas(&img);
    // Wide enough for more than 12 labels: the desired increment holds.
    a->SetDrawRect(TRect(0, 0, 1070, 30));
    a->CalcTicks(&canvas);
    Ticks t = TicksOf(*a);
    ASSERT_EQ(t.major.size(), 13u);
    EXPECT_EQ(t.major.front(), -100);
    EXPECT_EQ(t.major.back(), 20);
    EXPECT_EQ(t.labels.front(), "-100");
    EXPECT_EQ(t.labels[11], "10");
    EXPECT_EQ(t.minor.size(), 48u);
    EXPECT_NEAR(t.minor[0], -98, 1e-9);
    // Narrow (pitch 7 * 3 + 35 = 56, five labels): the ladder chooses 50, still aligned on 20.
    a->SetDrawRect(TRect(0, 0, 300, 30));
    a->CalcTicks(&canvas);
    EXPECT_EQ(a->MajorIncrement(), 50);
    EXPECT_EQ(TicksOf(*a).major, (std::vector<double>{-80, -30, 20}));
}

TEST(IkPlotAxis, LogAndDegenerateScales) {
    Host h;
    auto a = MakeAxis(h);
    QImage img = Image(10, 10);
    TCanvas canvas(&img);
    a->SetDrawRect(TRect(0, 0, 600, 30));
    a->SetScaleType(ipstLog10);
    EXPECT_EQ(a->Min(), 1);  // a log axis cannot start at 0
    a->SetMin(-5);           // nor be moved there later
    EXPECT_EQ(a->Min(), 1);
    a->SetSpan(999);
    a->CalcTicks(&canvas);
    Ticks t = TicksOf(*a);
    EXPECT_EQ(t.major, (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_EQ(t.minor.size(), 24u);
    EXPECT_EQ(a->PositionToPixels(10), 200);
    EXPECT_EQ(a->PositionToPixels(-3), 0);  // non-positive maps to the pixel of 1
    EXPECT_EQ(iktest::ErrorOf([&] { a->TickListAdd(0, "x", ipttMajor); }),
              "Log Scale Requires Position to be Greater Than Zero");
    // One decade or less: ticked like a linear axis.
    a->SetSpan(4);
    a->CalcTicks(&canvas);
    t = TicksOf(*a);
    EXPECT_GT(t.major.size(), 2u);
    EXPECT_EQ(t.major.front(), 1);

    // Span 0 becomes 1e-300: one tick in the middle, every position on the middle pixel.
    auto z = MakeAxis(h);
    z->SetDrawRect(TRect(0, 0, 300, 30));
    z->SetSpan(0);
    EXPECT_EQ(z->Span(), 1e-300);
    z->CalcTicks(&canvas);
    ASSERT_EQ(z->TickListCount(), 1);
    EXPECT_EQ(z->PositionToPixels(12345), 150);

    // Reversed and zero-length scales; huge and NaN values stay within the pixel range.
    auto r = MakeAxis<TIkPlotYAxis>(h);
    r->SetDrawRect(TRect(0, 0, 40, 200));
    r->SetReverseScale(true);
    r->CalcScaleRect(&canvas);
    EXPECT_EQ(r->PositionToPixels(0), 0);
    EXPECT_EQ(r->PositionToPixels(100), 200);
    EXPECT_DOUBLE_EQ(r->PixelsToPosition(50), 25);
    EXPECT_EQ(r->PositionToPixels(1e200), 32000);
    EXPECT_EQ(r->PositionToPixels(-1e200), -32000);
    EXPECT_EQ(r->PositionToPixels(NAN), 32000);
    EXPECT_FALSE(r->PointOnScale(NAN));
    r->SetDrawRect(TRect(0, 50, 40, 50));
    r->CalcScaleRect(&canvas);
    EXPECT_EQ(r->PositionToPixels(70), 50);
    EXPECT_EQ(r->PixelsToPosition(7), 0);
}

// Date and time labels wider than the axis leave room for one label only: the tick pass ends
// (it once stepped in steps of 10^13 years, wrapped around the calendar and never ended), with
// every tick it keeps on the scale.
TEST(IkPlotAxis, DateTimeLabelsWiderThanTheAxisEndTheTickPass) {
    struct Case {
        const char* format;
        double min, span;  // day numbers
        int length;        // of the axis, in pixels (labels 7 pixels a character)
        double start = 0;  // the desired start
    };
    const Case cases[] = {
        {"hh:nn:ss.zzz", 0, 1, 100},        // one day from the day numbers' origin
        {"hh:nn:ss.zzz", 45000, 1, 100},    // one day in 2023
        {"yyyy-mm-dd", 45000, 3650, 60},    // ten years
        {"yyyy-mm-dd", 45000, 36525, 40},   // a hundred years
        {"yyyy-mm-dd", -170000, 1e6, 40},   // more than the calendar shows at once
        {"'day' dd hh:nn", 45000.5, 2, 30}, // a literal text
        {"hh:nn:ss.zzz", 0, 1, 100, 0.5},   // ticks from a desired start
    };
    Host h;
    QImage img = Image(10, 10);
    TCanvas canvas(&img);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " from " << c.min << " over " << c.span);
        auto a = MakeAxis(h);
        a->SetLabelsFormatStyle(iptfDateTime);
        a->SetDateTimeFormat(c.format);
        a->SetMinSpan(c.min, c.span);
        a->SetDesiredStart(c.start);
        a->SetDrawRect(TRect(0, 0, c.length, 30));
        a->CalcTicks(&canvas);
        EXPECT_LE(a->TickListCount(), 2);
        for (int i = 0; i < a->TickListCount(); ++i) EXPECT_TRUE(a->PointOnScale(a->Tick(i).Position)) << i;
    }
}

// The same through a plot's properties file and its paint: a small plot whose X axis shows one
// day in hours, minutes, seconds and milliseconds paints.
TEST(IkPlotAxis, DateTimeAxisOfAPropertiesFilePaintsAtASmallSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("day.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("File Type = Plot Config\r\nChannelCount = 1\r\nXAxisCount = 1\r\nYAxisCount = 1\r\n"
            "LegendCount = 1\r\nDataViewCount = 1\r\nXAxis0.Min = 0\r\nXAxis0.Span = 1\r\n"
            "XAxis0.LabelsFormatStyle = 3\r\nXAxis0.DateTimeFormat = hh:nn:ss.zzz\r\n");
    f.close();
    TIkPlot plot;
    plot.LoadPropertiesFromFile(file);
    plot.SetBounds(0, 0, 240, 160);
    const QImage image = plot.RenderImage();
    EXPECT_EQ(image.size(), QSize(240, 160));
    EXPECT_FALSE(SaveTestImage(image, "ik_plot_datetime_axis_small").isEmpty());
    const TIkPlotAxis* x = plot.GetXAxis(0);
    EXPECT_LE(x->TickListCount(), 2);
    for (int i = 0; i < x->TickListCount(); ++i) EXPECT_TRUE(x->PointOnScale(x->Tick(i).Position)) << i;
}

TEST(IkPlotAxis, ValueTexts) {
    Host h;
    auto a = MakeAxis(h);
    struct Case {
        TIkPlotTextFormat style;
        double value;
        const char* format;
        QString text;
    };
    const Case cases[] = {
        {iptfPrefix, 1500, "", "1.50K"},
        {iptfPrefix, 0.0002, "", "0.200m"},
        {iptfPrefix, 0.002, "", "0.00200"},
        {iptfPrefix, 0, "", "0.0"},
        {iptfPrefix, 3.3e-7, "", QStringLiteral("0.330\u00B5")},
        {iptfPrefix, 1e30, "", "Unknown"},
        {iptfExponent, 1500, "", "1.50E+003"},
        {iptfExponent, -0.000123, "", "-1.23E-004"},
        {iptfDateTime, 3.5, "Jhh:nn", "3 12:00"},
        {iptfDateTime, 0.25, "hh:nn:ss", "06:00:00"},
        {iptfDateTime, 2.0, "yyyy-mm-dd", "1900-01-01"},
        {iptfPrice32nds, 99.5, "", "99.160"},
        {iptfThousands, 1234567.4, "", "1,234,567"},
        {iptfValue, 12.345, "", "12.3"},
        {iptfValue, -0.04, "", "0.0"},
    };
    for (const Case& c : cases) {
        a->SetLabelsFormatStyle(c.style);
        a->SetDateTimeFormat(c.format);
        a->SetSpan(c.style == iptfValue ? 10 : 100);
        EXPECT_EQ(a->GetLabelText(c.value), c.text) << c.value;
    }
    // Fixed decimals and halves to even.
    EXPECT_EQ(ikformat::Fixed(0.125, 2), "0.12");
    EXPECT_EQ(ikformat::Fixed(2.5, 0), "2");
    EXPECT_EQ(ikformat::Fixed(-0.001, 1), "0.0");
    a->SetLabelsFormatStyle(iptfThousands);
    a->SetLabelsPrecisionStyle(ipsFixedDecimalPoints);
    a->SetLabelsPrecision(2);
    EXPECT_EQ(a->GetLabelText(-1234), "-1,234.00");

    // Log axis value texts.
    a->SetLabelsFormatStyle(iptfValue);
    a->SetLabelsPrecisionStyle(ipsSignificantDigits);
    a->SetLabelsPrecision(3);
    a->SetScaleType(ipstLog10);
    EXPECT_EQ(a->GetLabelText(0), "Unknown");
    EXPECT_EQ(a->GetLabelText(0.05), "0.050");
    EXPECT_EQ(a->GetLabelText(500), "500");

    // A customising handler replaces label, cursor and legend texts; cursor texts lose line breaks.
    h.customize = [&](TIkPlotObject*, double v) {
        if (v == 7) a->SetCustomizeLabelEventText("seven\r\nlines");
    };
    EXPECT_EQ(a->GetLabelText(7), "seven\r\nlines");
    EXPECT_EQ(a->GetCursorText(7), "seven lines");
    EXPECT_EQ(a->GetLegendText(8), "8.00");

    // The minimum length grows only through the estimate, and only when allowed.
    a->SetScaleType(ipstLinear);
    a->SetLabelsMinLengthAutoAdjust(true);
    a->SetSpan(1e9);
    a->SetLabelsFormatStyle(iptfThousands);
    a->GetLabelText(1e9);
    EXPECT_EQ(a->LabelsMinLength(), 5);
    a->GetLabelTextAdjusting(1e9);
    EXPECT_EQ(a->LabelsMinLength(), 13);
}

// A precision of more digits than a text holds gives "Error" in every value style, as a number
// too long for its text does: it once wrote two gigabytes of zeros over the stack (exponent
// style), asked for a four-gigabyte text (thousands, prefix), or overflowed the digit count.
TEST(IkPlotAxis, PrecisionBeyondWhatATextHoldsGivesError) {
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case {
        TIkPlotTextFormat style;
        TIkPrecisionStyle precisionStyle;
        int precision;
        double span, value;
    };
    const Case cases[] = {
        {iptfExponent, ipsSignificantDigits, kMost, 100, 0},
        {iptfExponent, ipsFixedDecimalPoints, kMost, 100, 0.1},
        {iptfThousands, ipsFixedDecimalPoints, kMost, 100, 1234},
        {iptfPrefix, ipsFixedDecimalPoints, kMost, 100, 0},
        {iptfValue, ipsFixedDecimalPoints, kMost, 100, 0},
        {iptfValue, ipsSignificantDigits, kMost, 1e-300, 0},
    };
    Host h;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", precision style " << c.precisionStyle);
        auto a = MakeAxis(h);
        a->SetLabelsFormatStyle(c.style);
        a->SetLabelsPrecisionStyle(c.precisionStyle);
        a->SetLabelsPrecision(c.precision);
        a->SetSpan(c.span);
        EXPECT_EQ(a->GetLabelText(c.value), "Error");
    }
    // The least precision counts as none, on a log scale too.
    auto a = MakeAxis(h);
    a->SetScaleType(ipstLog10);
    a->SetSpan(999);
    a->SetLabelsPrecision(std::numeric_limits<int>::min());
    EXPECT_EQ(a->GetLabelText(50), "50");
}

// An infinite value's label and a date scale across the whole range of numbers: the decades and
// step counts worked out from them stay within int.
TEST(IkPlotAxis, InfiniteValuesAndFarDateSpansAreLabelled) {
    Host h;
    auto a = MakeAxis(h);
    a->SetScaleType(ipstLog10);
    EXPECT_EQ(a->GetLabelText(INFINITY), "INF");
    a->SetScaleType(ipstLinear);
    a->SetLabelsFormatStyle(iptfPrefix);
    EXPECT_EQ(a->GetLabelText(INFINITY), "Unknown");  // beyond the largest prefix, as 1e30 is
    EXPECT_EQ(a->GetLabelText(-INFINITY), "Unknown");

    auto d = MakeAxis(h);
    d->SetLabelsFormatStyle(iptfDateTime);
    d->SetDateTimeFormat("yyyy");
    d->SetMinSpan(-1e300, 1e300);
    d->SetDrawRect(TRect(0, 0, 300, 30));
    QImage img = Image(10, 10);
    TCanvas canvas(&img);
    d->CalcTicks(&canvas);
    for (int i = 0; i < d->TickListCount(); ++i) EXPECT_TRUE(d->PointOnScale(d->Tick(i).Position)) << i;
}

TEST(IkPlotAxis, RequiredSizesAndPicture) {
    Host h;
    auto x = MakeAxis(h);
    auto y = MakeAxis<TIkPlotYAxis>(h);
    for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(x.get()), static_cast<TIkPlotAxis*>(y.get())}) {
        a->SetMin(-100);
        a->SetSpan(120);
        a->SetDesiredStart(20);
        a->SetDesiredIncrement(10);
        a->SetLabelsPrecision(2);
        a->SetTitleShow(true);
    }
    x->SetMinorCount(4);
    x->SetTitle("Input (dB)");
    y->SetTitle("Output (dB)");
    QImage img = Image(10, 10);
    TCanvas probe(&img);
    // Labels 4 characters wide at most ("-100"), 12 high; "A" 12 high.
    // X: ticks 7, inner 5, outer 5, margin round(12 * 0.25) = 3, labels 12, title round(12*0.25 + 12) = 15.
    EXPECT_EQ(x->GetRequiredWidth(&probe), 5 + 5 + 7 + 3 + 12 + 15);
    EXPECT_EQ(x->TitleOffset(), 7 + 5 + 3 + 12);
    // Y: labels as wide as the estimate: max(round(7*5), width("20")...) = 35.
    EXPECT_EQ(y->GetRequiredWidth(&probe), 5 + 5 + 7 + 3 + 35 + 15);
    EXPECT_EQ(x->GetRequiredEndSpace(&probe), 35 / 2);
    EXPECT_EQ(y->GetRequiredEndSpace(&probe), 12 / 2);

    // Real text metrics for the picture.
    x->TextMetrics = {};
    y->TextMetrics = {};
    QImage pic = Image(520, 300);
    TCanvas canvas(&pic);
    const int yw = y->GetRequiredWidth(&canvas), xh = x->GetRequiredWidth(&canvas);
    y->SetDrawRect(TRect(0, 10, yw, 300 - xh));
    x->SetDrawRect(TRect(yw, 300 - xh, 510, 300));
    x->SetStartStacked(true);
    y->SetStartStacked(true);
    x->CalcTicks(&canvas);
    y->CalcTicks(&canvas);
    x->Draw(&canvas, TColor(0));
    y->Draw(&canvas, TColor(0));
    // The scale lines and major ticks are drawn in white.
    const TRect xs = x->ScaleRect();
    EXPECT_EQ(canvas.Pixels((xs.Left + xs.Right) / 2, xs.Top + 5), TColor(0xFFFFFF));
    const int p20 = x->PositionToPixels(20);
    EXPECT_EQ(canvas.Pixels(p20, xs.Top + 11), TColor(0xFFFFFF));
    EXPECT_FALSE(SaveTestImage(pic, "ik_plot_axes").isEmpty());
}

TEST(IkPlotAxis, MinSpanEventsAndReferences) {
    struct EventHost : Host {
        QStringList log;
        std::vector<TIkPlotAxis*> xs, ys;
        void DoAxisMinChange(TIkPlotObject*, double o, double n) override { log << QString("min %1>%2").arg(o).arg(n); }
        void DoAxisSpanChange(TIkPlotObject*, double o, double n) override { log << QString("span %1>%2").arg(o).arg(n); }
        void DoAxisMinSpanChange(TIkPlotObject*, double om, double os, double nm, double ns) override {
            log << QString("both %1,%2>%3,%4").arg(om).arg(os).arg(nm).arg(ns);
        }
        std::vector<TIkPlotAxis*> PlotXAxes() const override { return xs; }
        std::vector<TIkPlotAxis*> PlotYAxes() const override { return ys; }
    } h;
    auto x = MakeAxis(h);
    auto y = MakeAxis<TIkPlotYAxis>(h);
    h.xs = {x.get()};
    h.ys = {y.get()};
    x->SetMin(5);
    x->SetMin(5);
    x->SetSpan(50);
    x->SetMinSpan(-10, 20);
    x->SetMinSpan(-10, 20);
    EXPECT_EQ(h.log, (QStringList{"min 0>5", "both 0,100>5,100", "span 100>50", "both 5,100>5,50", "min 5>-10",
                                  "span 50>20", "both 5,50>-10,20"}));
    // References by name: the Cartesian one among the other direction, followed through renames.
    x->SetName("X");
    y->SetName("Y");
    x->SetCartesianChildRefAxisName("y");  // names are matched ignoring case, as the plot does
    x->SetAlignRefAxisName("X");
    EXPECT_EQ(x->GetCartesianRefAxis(), y.get());
    EXPECT_EQ(x->GetAlignRefAxis(), x.get());
    y->SetName("Y2");
    x->NotificationRename(y.get());
    EXPECT_EQ(x->CartesianChildRefAxisName(), "Y2");
    x->NotificationRemove(y.get());
    h.ys.clear();
    EXPECT_EQ(x->GetCartesianRefAxis(), nullptr);
}

TEST(IkPlotFormat, DayNumbersSplitAndJoin) {
    struct Case {
        double day;
        QDate date;
        int ms;
    };
    const Case cases[] = {
        {0.0, QDate(1899, 12, 30), 0},
        {2.5, QDate(1900, 1, 1), 43200000},
        {-1.25, QDate(1899, 12, 29), 21600000},    // before the epoch: time from the magnitude
        {1.9999999999, QDate(1900, 1, 1), 0},  // rounds up into the next day
    };
    for (const Case& c : cases) {
        QDate date;
        int ms = -1;
        ASSERT_TRUE(ikformat::SplitDayNumber(c.day, date, ms)) << c.day;
        EXPECT_EQ(date, c.date) << c.day;
        EXPECT_EQ(ms, c.ms) << c.day;
    }
    EXPECT_DOUBLE_EQ(ikformat::JoinDayNumber(QDate(1900, 1, 1), 43200000), 2.5);
    EXPECT_DOUBLE_EQ(ikformat::JoinDayNumber(QDate(1899, 12, 29), 21600000), -1.25);
    QDate untouched(2000, 1, 1);
    int ms = 7;
    EXPECT_FALSE(ikformat::SplitDayNumber(std::nan(""), untouched, ms));
    EXPECT_FALSE(ikformat::SplitDayNumber(4e6, untouched, ms));
    EXPECT_EQ(untouched, QDate(2000, 1, 1));
    EXPECT_EQ(ms, 7);
}

TEST(IkPlotFormat, LocalNowSourceIsReplaceable) {
    const double before = IkLocalNow();
    EXPECT_GT(before, 45000.0);  // the system's date is after 2023
    SetIkLocalNowSource([] { return 45678.5; });
    EXPECT_DOUBLE_EQ(IkLocalNow(), 45678.5);
    SetIkLocalNowSource(nullptr);
    EXPECT_GE(IkLocalNow(), before);
}
