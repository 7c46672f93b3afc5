// Files whose contents once froze the first paint or asked for pictures of gigabytes: annotations
// far off the plot (huge, infinite and NaN corners and line ends), polygons of a hundred thousand
// corners, and control sizes beyond the largest window. Each file paints its on-screen part, or
// is refused with the reader's error, and the tests end (no timing is asserted).
#include <gtest/gtest.h>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/PolygonWinding.h"
#include "tests/support/GuiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using iktest::Px;

namespace {

struct BoundedPaint : PlotTest {
    QTemporaryDir dir;
    std::unique_ptr<TIkPlot> plot;
    void SetUp() override {
        PlotTest::SetUp();
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 800, 600);
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
    }
    QString Write(const QString& name, const QStringList& lines) {
        const QString file = dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return file;
    }
    // Loads the annotations file of lines through the plot's reader and paints the plot.
    QImage LoadAndPaint(const QString& name, const QStringList& lines) {
        plot->LoadAnnotationsFromFile(Write(name, lines));
        return kovatest::RenderAndSave(plot.get(), QStringLiteral("ik_bounded_") + name);
    }
    // The writer's annotations saved to a file, loaded by the plot's reader and painted: the one
    // polygon of that many corners it loads (null, and a failure, when it loads other ones).
    TIkPlotAnnotation* LoadPolygonAndPaint(TIkPlot& writer, const QString& name, int corners, QImage* img) {
        const QString file = dir.filePath(name);
        writer.SaveAnnotationsToFile(file);
        plot->LoadAnnotationsFromFile(file);
        if (plot->AnnotationCount() != 1 || plot->GetAnnotation(0)->PolyPointsCount() != corners) {
            ADD_FAILURE() << "the file did not load whole";
            return nullptr;
        }
        *img = kovatest::RenderAndSave(plot.get(), QStringLiteral("ik_bounded_") + name);
        return plot->GetAnnotation(0);
    }
    TRect View() const { return plot->GetDataView(0)->DrawRect(); }
    int PixelX(double percent) const { return plot->GetDataView(0)->PositionPercentToPixelsX(percent); }
    int PixelY(double percent) const { return plot->GetDataView(0)->PositionPercentToPixelsY(percent); }
};

// A polygon annotation, blue outline and yellow fill, with corners at (20, 20), the far corner
// and (20, 80).
QStringList Triangle(const QString& farX, const QString& farY) {
    return {QStringLiteral("AnnotationCount = 1"),
            QStringLiteral("Annotation0.Style = %1").arg(int(ipasPolygon)),
            QStringLiteral("Annotation0.PenColor = %1").arg(uint32_t(clBlue)),
            QStringLiteral("Annotation0.BrushColor = %1").arg(uint32_t(clYellow)),
            QStringLiteral("Annotation0.BrushStyle = %1").arg(int(bsSolid)),
            QStringLiteral("Annotation0.PolyPoint0 = 20;20"),
            QStringLiteral("Annotation0.PolyPoint1 = %1;%2").arg(farX, farY),
            QStringLiteral("Annotation0.PolyPoint2 = 20;80")};
}

// A new polygon annotation of the writer's, outlined in blue and filled solid yellow.
TIkPlotAnnotation* AddYellowPolygon(TIkPlot& writer) {
    TIkPlotAnnotation* a = writer.GetAnnotation(writer.AddAnnotation());
    a->SetStyle(ipasPolygon);
    a->SetPenColor(clBlue);
    a->SetBrushColor(clYellow);
    a->SetBrushStyle(bsSolid);
    return a;
}

QStringList Line(const QString& x2, const QString& y2) {
    return {QStringLiteral("AnnotationCount = 1"),
            QStringLiteral("Annotation0.Style = %1").arg(int(ipasLine)),
            QStringLiteral("Annotation0.PenColor = %1").arg(uint32_t(clBlue)),
            QStringLiteral("Annotation0.X = 50"),
            QStringLiteral("Annotation0.Y = 50"),
            QStringLiteral("Annotation0.X2 = ") + x2,
            QStringLiteral("Annotation0.Y2 = ") + y2};
}

}  // namespace

// A corner beyond the right edge: the edges from it run level across the view (far enough that
// they drop by no pixel there), the fill between them. 1E7 per cent is 64 million pixels off;
// the larger ones are drawn at the far limit, which paints the same on screen.
TEST_F(BoundedPaint, FarAndInfiniteCornersPaintTheirOnScreenPart) {
    const QImage near = LoadAndPaint(QStringLiteral("corner_1e7"), Triangle(QStringLiteral("1E7"), QStringLiteral("50")));
    const TRect v = View();
    const int right = v.Right - 5, left = PixelX(20);
    for (int x : {left + 3, (left + right) / 2, right}) {
        EXPECT_EQ(Px(near, x, PixelY(20)), clBlue) << x;
        EXPECT_EQ(Px(near, x, PixelY(50)), clYellow) << x;
        EXPECT_EQ(Px(near, x, PixelY(80)), clBlue) << x;
        EXPECT_NE(Px(near, x, PixelY(80) - 2), clYellow) << x;  // above the band
        EXPECT_NE(Px(near, x, PixelY(20) + 2), clYellow) << x;  // below it
    }
    for (const char* far : {"1E9", "1E308", "INF"})
        EXPECT_EQ(kovatest::PixelsDiffering(LoadAndPaint(QStringLiteral("corner_") + far, Triangle(far, QStringLiteral("50"))), near, 0), 0)
            << far;
    // Far left: the band runs to the left edge.
    const QImage leftBand = LoadAndPaint(QStringLiteral("corner_minus_inf"), Triangle(QStringLiteral("-INF"), QStringLiteral("50")));
    EXPECT_EQ(Px(leftBand, v.Left + 5, PixelY(50)), clYellow);
    EXPECT_EQ(Px(leftBand, v.Left + 5, PixelY(20)), clBlue);
    EXPECT_NE(Px(leftBand, right, PixelY(50)), clYellow);
}

// A NaN position is far off the view to the right (X) and below (Y): a NaN corner paints as a
// corner at +INF per cent in X and -INF in Y.
TEST_F(BoundedPaint, NanCornersAndLineEndsAreFarRightAndBelow) {
    const QImage nan = LoadAndPaint(QStringLiteral("corner_nan"), Triangle(QStringLiteral("NAN"), QStringLiteral("NAN")));
    const QImage inf = LoadAndPaint(QStringLiteral("corner_inf_minus_inf"), Triangle(QStringLiteral("INF"), QStringLiteral("-INF")));
    EXPECT_EQ(kovatest::PixelsDiffering(nan, inf, 0), 0);
    const int x0 = PixelX(50), y0 = PixelY(50);
    // A line to NaN, NaN runs down to the right at 45 degrees.
    const QImage diagonal = LoadAndPaint(QStringLiteral("line_nan"), Line(QStringLiteral("NAN"), QStringLiteral("NAN")));
    for (int d : {0, 10, 100, 200}) EXPECT_EQ(Px(diagonal, x0 + d, y0 + d), clBlue) << d;
    // A line to 1E9 per cent runs level to the right edge.
    const QImage level = LoadAndPaint(QStringLiteral("line_1e9"), Line(QStringLiteral("1E9"), QStringLiteral("50")));
    for (int x = x0; x < View().Right; ++x) ASSERT_EQ(Px(level, x, y0), clBlue) << x;
    EXPECT_NE(Px(level, x0 - 2, y0), clBlue);
}

// Three turns round the middle of the view, each a star that steps round its circle in chords
// crossing many others (the outline crosses itself millions of times, which is what made
// simplifying it freeze the plot): the outer one (radius 30 per cent) winds kWinds times, the
// middle one (20) as often the other way, the inner one (10) twice. So the ring between 20 and 30
// is wound kWinds times and filled, the ring between 10 and 20 is wound zero times and stays
// empty, and the middle is wound twice and filled (an odd-even fill leaves both filled rings
// empty). 100,000 corners, from the plot's own file.
TEST_F(BoundedPaint, PolygonOfAHundredThousandCornersFillsByTheWindingRule) {
    constexpr int kCorners = 100000, kInner = 2000, kStar = (kCorners - kInner) / 2, kWinds = 202;
    TIkPlot writer;
    {
        TIkPlotAnnotation* a = AddYellowPolygon(writer);
        const double pi = std::acos(-1.0);
        auto turn = [&](double r, int corners, int winds) {
            for (int i = 0; i < corners; ++i) {
                const double angle = 2 * pi * winds * double(i) / corners;
                a->PolyPointAdd(50 + r * std::cos(angle), 50 + r * std::sin(angle));
            }
        };
        turn(30, kStar, kWinds);
        turn(20, kStar, -kWinds);
        turn(10, kInner, 2);
    }
    QImage img;
    TIkPlotAnnotation* a = LoadPolygonAndPaint(writer, QStringLiteral("stars"), kCorners, &img);
    ASSERT_NE(a, nullptr);
    const int x = PixelX(50);
    EXPECT_EQ(Px(img, x, PixelY(50)), clYellow);  // wound twice
    EXPECT_EQ(Px(img, x, PixelY(45)), clYellow);
    EXPECT_NE(Px(img, x, PixelY(35)), clYellow);  // wound zero times, inside the polygon
    EXPECT_NE(Px(img, x, PixelY(65)), clYellow);
    EXPECT_EQ(Px(img, x, PixelY(25)), clYellow);  // wound kWinds times
    EXPECT_EQ(Px(img, x, PixelY(75)), clYellow);
    EXPECT_EQ(Px(img, x, PixelY(80)), clBlue);    // the outer turn's outline
    EXPECT_NE(Px(img, x, PixelY(85)), clYellow);  // outside
    plot->SetSelectActive(true);
    for (double y : {50.0, 25.0, 75.0}) EXPECT_TRUE(a->HitTest(x, PixelY(y))) << y;
    for (double y : {35.0, 65.0, 85.0}) EXPECT_FALSE(a->HitTest(x, PixelY(y))) << y;
}

// A star of 70,000 corners whose every chord crosses the view (corner k at k (n/2 - 1) / n of a
// turn round the middle, radius 45 per cent), from the plot's own file: more corners than the
// painter's own polygon fill takes. Drawn without its outline, which would cover every pixel of
// the fill. The pixels of a grid over the view are filled where the polygon winds round their
// centres (inside, it winds an odd number of times in places and an even number in others), and
// the others are not.
TEST_F(BoundedPaint, LongChordStarIsFilledByTheWindingRule) {
    constexpr int kCorners = 70000;
    TIkPlot writer;
    {
        TIkPlotAnnotation* a = AddYellowPolygon(writer);
        a->SetPenStyle(psClear);
        for (int k = 0; k < kCorners; ++k) {
            const auto [x, y] = kovatest::LongChordStarCorner(kCorners, k, 50, 50, 45, 45);
            a->PolyPointAdd(x, y);
        }
    }
    QImage img;
    TIkPlotAnnotation* a = LoadPolygonAndPaint(writer, QStringLiteral("long_chord_star"), kCorners, &img);
    ASSERT_NE(a, nullptr);
    // The corners where the paint put them.
    std::vector<TPoint> corners;
    for (int k = 0; k < kCorners; ++k)
        corners.emplace_back(a->PositionXToPixels(a->PolyPoint(k).X), a->PositionYToPixels(a->PolyPoint(k).Y));
    kovatest::Windings windings(corners, Qt::WindingFill, img.width());
    const TRect v = View();
    int in = 0, out = 0;
    for (int y = v.Top + 2; y < v.Bottom; y += 5)
        for (int x = v.Left + 2; x < v.Right; x += 5) {
            bool settled = true;
            const bool filled = windings.FilledPixel(x, y, &settled);
            if (!settled) continue;
            ++(filled ? in : out);
            EXPECT_EQ(Px(img, x, y) == clYellow, filled) << x << ", " << y;
        }
    EXPECT_GT(in, 100);
    EXPECT_GT(out, 20);
}

// A size beyond the largest window is refused with the reader's error: the lamp keeps its size
// (the lines before stay applied, as the reader does), the plot keeps everything.
TEST_F(BoundedPaint, SizesBeyondTheLargestWindowAreRefusedFromPropertiesFiles) {
    struct Case {
        const char* line;
        bool refused;
    };
    for (const Case& c : {Case{"Width = 100000", true}, Case{"Height = 100000", true}, Case{"Width = 32768", true},
                          Case{"Height = 2147483647", true}, Case{"Width = 32767", false}, Case{"Height = 32767", false}}) {
        SCOPED_TRACE(c.line);
        TIkLedRound lamp;
        lamp.SetBounds(0, 0, 30, 30);
        const QString file =
            Write(QStringLiteral("lamp"), {QStringLiteral("File Type = TIkLedRound"), QStringLiteral("ActiveColor = 255"),
                                           QString::fromLatin1(c.line), QStringLiteral("ShowReflection = 0")});
        if (c.refused) {
            const QString value = QString::fromLatin1(c.line).section(QChar('='), 1).trimmed();
            const QString name = QString::fromLatin1(c.line).section(QChar('='), 0, 0).trimmed();
            try {
                lamp.LoadPropertiesFromFile(file);
                ADD_FAILURE() << "accepted";
            } catch (const EIkError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Error Loading Properties - '%1' is out of range for %2").arg(value, name));
            }
            ASSERT_EQ(lamp.Width(), 30);  // (before the picture of its size is made)
            ASSERT_EQ(lamp.Height(), 30);
            EXPECT_EQ(lamp.ActiveColor(), clRed);     // before the refused line
            EXPECT_TRUE(lamp.ShowReflection());       // after it: not read
            EXPECT_EQ(lamp.RenderImage().size(), QSize(30, 30));
        } else {
            lamp.LoadPropertiesFromFile(file);
            EXPECT_EQ(std::max(lamp.Width(), lamp.Height()), IkMaxControlSize);
        }
    }
    // The plot: the whole file is refused, the plot keeps its size and colour.
    plot->SetBackGroundColor(clGreen);
    const QString file = Write(QStringLiteral("plot"), {QStringLiteral("File Type = Plot Config"),
                                                        QStringLiteral("BackGroundColor = 255"),
                                                        QStringLiteral("Width = 100000"), QStringLiteral("Height = 100000")});
    EXPECT_THROW(plot->LoadPropertiesFromFile(file), EIkError);
    ASSERT_EQ(plot->Width(), 800);
    ASSERT_EQ(plot->Height(), 600);
    EXPECT_EQ(plot->BackGroundColor(), clGreen);
    EXPECT_EQ(plot->RenderImage().size(), QSize(800, 600));
}
