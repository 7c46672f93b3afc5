// Files whose contents once froze the first paint or asked for pictures of gigabytes: annotations
// far off the plot (huge, infinite and NaN corners and line ends), polygons of a hundred thousand
// corners, and control sizes beyond the largest window. Each file paints its on-screen part, or
// is refused with the reader's error, and the tests end (no timing is asserted).
#include <gtest/gtest.h>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "kits/instruments/plot/IkPlotTable.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "platform/gui/PrintTarget.h"
#include "tests/support/PolygonWinding.h"
#include "tests/support/StrokeDistance.h"
#include "tests/support/GuiTestSupport.h"

#include <QFile>
#include <QMetaProperty>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// A blue line annotation from (x, 50) to (x2, y2), drawn with a pen of the width and style.
QStringList Line(const QString& x2, const QString& y2, const QString& x = QStringLiteral("50"), int penWidth = 1,
                 TPenStyle penStyle = psSolid) {
    return {QStringLiteral("AnnotationCount = 1"),
            QStringLiteral("Annotation0.Style = %1").arg(int(ipasLine)),
            QStringLiteral("Annotation0.PenColor = %1").arg(uint32_t(clBlue)),
            QStringLiteral("Annotation0.PenWidth = %1").arg(penWidth),
            QStringLiteral("Annotation0.PenStyle = %1").arg(int(penStyle)),
            QStringLiteral("Annotation0.X = ") + x,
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

    // A 5-pixel line, level at 50 per cent, with one end or both on the screen. A dashed one
    // keeps the canvas's dash pattern for wide pens (a dash of 4 pen widths and a gap of 2,
    // each dash with round caps of half the width past its ends) counted from the line's
    // start, also where that start is far off; a solid one has its round caps where an end shows.
    constexpr int kWidth = 5, kPeriod = 6 * kWidth, kDash = 4 * kWidth, kCap = kWidth / 2;
    struct Case {
        const char* x;
        const char* x2;
        TPenStyle style;
    };
    for (const Case& c : {Case{"50", "90", psDash}, Case{"50", "1E5", psDash}, Case{"50", "1E9", psDash},
                          Case{"1E9", "50", psDash}, Case{"1E5", "10", psDash}, Case{"-1E9", "60", psDash},
                          Case{"50", "1E9", psSolid}, Case{"1E9", "50", psSolid}}) {
        const QString x = QString::fromLatin1(c.x), x2 = QString::fromLatin1(c.x2);
        SCOPED_TRACE(std::string(c.x) + " to " + c.x2 + (c.style == psDash ? " dashed" : " solid"));
        const QImage img = LoadAndPaint(QStringLiteral("wide_%1_%2_%3").arg(x, x2).arg(int(c.style)),
                                        Line(x2, QStringLiteral("50"), x, kWidth, c.style));
        const long long start = PixelX(x.toDouble()), end = PixelX(x2.toDouble());
        const int y = PixelY(50);
        const int lo = int(std::max<long long>(std::min(start, end), v.Left)) + kCap + 1;
        const int hi = int(std::min<long long>(std::max(start, end), v.Right - 1)) - kCap - 1;
        int on = 0, off = 0, wrong = 0;
        std::string first;
        for (int px = lo; px <= hi; ++px) {
            const long long along = std::llabs(px - start) % kPeriod;  // from the start's centre
            const bool dash = c.style == psSolid || along <= kDash;
            if (!dash && (along <= kDash + kCap + 1 || along >= kPeriod - kCap - 1)) continue;  // a cap's edge
            ++(dash ? on : off);
            if ((Px(img, px, y) == clBlue) != dash && wrong++ == 0)
                first = std::to_string(px) + (dash ? " is not blue" : " is blue") + " at " + std::to_string(along) +
                        " into the pattern";
        }
        EXPECT_EQ(wrong, 0) << "first: " << first;
        EXPECT_GT(on, 100);
        if (c.style == psDash) {
            EXPECT_GT(off, 5);
        }
        // Where an end shows, its round cap reaches half the width past it, no further.
        for (const long long e : {start, end})
            if (c.style == psSolid && e > v.Left + kWidth && e < v.Right - kWidth) {
                const int out = e == std::min(start, end) ? -1 : 1;
                EXPECT_EQ(Px(img, int(e + out * kCap), y), clBlue) << e;
                EXPECT_NE(Px(img, int(e + out * (kCap + 1)), y), clBlue) << e;
            }
    }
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

// Stars of long chords outlined with a 3-pixel dashed pen (60,000 corners, every chord crossing
// thousands of others) and with a 20-pixel pen (20,000 corners), from annotations files, drawn by
// every output: the screen, the image, the recorded picture played back, the SVG export and the
// PDF print. Each ends, the pictures of pixels cover the pixels within half the pen of the
// outline's dashes and no others, and the vector files hold it in short paths.
TEST_F(BoundedPaint, DenseOutlinesDrawOnEveryOutput) {
    ScopedPdfPrintTarget pdf;
    pdf->resolution = 40;
    struct Case {
        int corners, penWidth;
        TPenStyle penStyle;
    };
    for (const Case& c : {Case{60000, 3, psDash}, Case{20000, 20, psSolid}}) {
        SCOPED_TRACE(c.corners);
        TIkPlot writer;
        {
            TIkPlotAnnotation* a = writer.GetAnnotation(writer.AddAnnotation());
            a->SetStyle(ipasPolygon);
            a->SetPenColor(clBlue);
            a->SetPenWidth(c.penWidth);
            a->SetPenStyle(c.penStyle);
            a->SetBrushStyle(bsClear);
            for (int k = 0; k < c.corners; ++k) {
                const auto [x, y] = kovatest::LongChordStarCorner(c.corners, k, 50, 50, 45, 45);
                a->PolyPointAdd(x, y);
            }
        }
        QImage screen;
        TIkPlotAnnotation* a = LoadPolygonAndPaint(writer, QStringLiteral("dense_outline_%1").arg(c.corners), c.corners, &screen);
        ASSERT_NE(a, nullptr);
        const QImage image = plot->RenderImage().convertToFormat(QImage::Format_RGB32);
        QImage played(800, 600, QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            QPainter painter(&played);
            plot->GetSnapShotPicture()->Draw(painter, QRectF(0, 0, 800, 600));
        }
        SaveTestImage(played, QStringLiteral("ik_bounded_dense_outline_%1_recorded").arg(c.corners));
        // Every 29th pixel of every 29th row of the view against the outline's dashes, leaving out
        // pixels whose centres lie within a thousandth of a pixel of the stroke's edge.
        std::vector<TPoint> corners;
        for (int k = 0; k < c.corners; ++k)
            corners.emplace_back(a->PositionXToPixels(a->PolyPoint(k).X), a->PositionYToPixels(a->PolyPoint(k).Y));
        const kovatest::DashedOutline outline(corners, c.penWidth, c.penStyle);
        const TRect v = View();
        int in = 0, out = 0;
        for (int y = v.Top + 1; y < v.Bottom - 1; y += 29)
            for (int x = v.Left + 1; x < v.Right - 1; x += 29) {
                const double d = outline.Distance(x + 0.5, y + 0.5) - c.penWidth / 2.0;
                if (std::abs(d) < 1e-3) continue;
                ++(d < 0 ? in : out);
                const std::pair<const char*, const QImage*> outputs[] = {{"screen", &screen}, {"image", &image}, {"recorded", &played}};
                for (const auto& [name, img] : outputs)
                    EXPECT_EQ(Px(*img, x, y) == clBlue, d < 0) << name << " " << x << ", " << y << " (" << d << ")";
            }
        EXPECT_GT(in, 100);
        EXPECT_GT(out, 20);
        // The SVG file: paths of a few dozen sides each.
        const QString svg = dir.filePath(QStringLiteral("dense.svg"));
        plot->SaveImageToMetaFile(svg);
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        int paths = 0, longest = 0;
        for (const char* tag : {"<path", "<polyline"})
            for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1)) {
                const qsizetype end = text.indexOf("/>", at);
                longest = std::max(longest, int(text.mid(at, end - at).count(',')));  // a comma a point
                ++paths;
            }
        EXPECT_GE(paths, c.corners / 70);
        EXPECT_LE(longest, 100);
        // The PDF print: the page shows the outline.
        pdf->fileName = dir.filePath(QStringLiteral("dense.pdf"));
        plot->SetPrintShowDialog(false);
        plot->PrintChart();
        const QImage page = kovatest::RenderPdfPage(pdf->fileName, 40);
        ASSERT_FALSE(page.isNull());
        SaveTestImage(page, QStringLiteral("ik_bounded_dense_outline_%1_printed").arg(c.corners));
        int blue = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) blue += Px(page, x, y) == clBlue;
        EXPECT_GT(blue, page.width() * page.height() / 20);
    }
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

// ---- settings at far values

namespace {

// One setting at a far value, with the settings of the same object it needs to take effect (a
// title shown, an annotation's style), as name and value the property files write (fonts by
// dotted names, enumerations by position).
struct FarSetting {
    const char* object;  // "XAxis0", "YAxis0", "Legend0", "Table0", "Label0", "Annotation0"; "" the plot
    std::vector<std::pair<const char*, QString>> values;
};

std::vector<FarSetting> FarSettings() {
    const QString text = QString::number(int(ipasText)), textRectangle = QString::number(int(ipasTextRectangle)),
                  textBox = QString::number(int(ipasTextBox)), master = QString::number(int(ipcsMaster));
    const QString big = QStringLiteral("2147483647"), small = QStringLiteral("-2147483648"),
                  far = QStringLiteral("1E300"), farNegative = QStringLiteral("-1E300"),
                  twoTo31 = QStringLiteral("2147483648"), minusTwoTo31 = QStringLiteral("-2147483648");
    return {
        {"Legend0", {{"LineColumnHeight", big}}},
        {"Legend0", {{"LineColumnHeight", QStringLiteral("40000")}}},
        {"Legend0", {{"LineColumnWidth", big}}},
        {"Legend0", {{"WrapColAutoCountMax", big}, {"WrapColDesiredCount", big}}},
        {"Legend0", {{"Horizontal", QStringLiteral("1")}, {"WrapRowAutoCountEnabled", QStringLiteral("0")},
                     {"WrapRowDesiredCount", big}}},
        {"Legend0", {{"ColumnSpacing", far}}},
        {"Legend0", {{"ColumnSpacing", farNegative}}},
        {"Legend0", {{"RowSpacing", far}}},
        {"Legend0", {{"WrapRowSpacingAuto", QStringLiteral("1")}, {"RowSpacing", far}}},
        {"Legend0", {{"WrapColSpacingMin", far}}},
        {"Legend0", {{"MarginLeft", far}}},
        {"Legend0", {{"MarginLeft", farNegative}}},
        {"Legend0", {{"MarginTop", far}}},
        {"Legend0", {{"ChannelNameMaxWidth", far}}},
        {"Legend0", {{"ChannelNameMaxWidth", farNegative}}},
        {"Legend0", {{"Font.Size", QStringLiteral("100000")}}},
        {"Legend0", {{"Font.Size", big}}},
        {"Legend0", {{"Font.Height", small}}},
        {"Table0", {{"MarginLeft", far}}},
        {"Table0", {{"MarginLeft", farNegative}}},
        {"Table0", {{"MarginLeft", twoTo31}}},
        {"Table0", {{"MarginRight", far}}},
        {"Table0", {{"MarginRight", minusTwoTo31}}},
        {"Table0", {{"MarginBottom", far}}},
        {"Table0", {{"MarginBottom", farNegative}}},
        {"Table0", {{"MarginTop", far}}},
        {"Table0", {{"MarginTop", farNegative}}},
        {"Table0", {{"ColumnSpacing", far}}},
        {"Table0", {{"ColumnSpacing", farNegative}}},
        {"Table0", {{"ColumnSpacing", twoTo31}}},
        {"Table0", {{"RowSpacing", far}}},
        {"Table0", {{"RowSpacing", farNegative}}},
        {"Table0", {{"RowsMax", big}}},
        {"Table0", {{"ColumnTitlesFont.Size", big}}},
        {"Table0", {{"DataFont.Height", small}}},
        {"XAxis0", {{"InnerMargin", big}}},
        {"XAxis0", {{"InnerMargin", small}}},
        {"YAxis0", {{"InnerMargin", big}}},
        {"YAxis0", {{"InnerMargin", small}}},
        {"XAxis0", {{"OuterMargin", big}}},
        {"YAxis0", {{"OuterMargin", small}}},
        {"XAxis0", {{"MajorLength", big}}},
        {"YAxis0", {{"MajorLength", small}}},
        {"YAxis0", {{"MinorLength", big}}},
        {"XAxis0", {{"CartesianStyle", master}, {"MajorLength", big}}},
        {"XAxis0", {{"TitleMargin", far}}},
        {"XAxis0", {{"LabelsMargin", far}}},
        {"YAxis0", {{"LabelsMargin", farNegative}}},
        {"YAxis0", {{"LabelsFont.Size", QStringLiteral("-100000")}}},
        {"XAxis0", {{"TitleFont.Size", big}}},
        {"YAxis0", {{"TitleFont.Height", small}}},
        {"Label0", {{"MarginLeft", far}}},
        {"Label0", {{"MarginTop", farNegative}}},
        {"", {{"OuterMarginLeft", big}}},
        {"", {{"OuterMarginTop", small}}},
        {"", {{"OuterMarginRight", big}}},
        {"", {{"OuterMarginBottom", big}}},
        {"Annotation0", {{"Style", text}, {"TextHorzMargin", far}}},
        {"Annotation0", {{"Style", text}, {"TextVertMargin", farNegative}}},
        {"Annotation0", {{"Style", textRectangle}, {"TextHorzMargin", far}, {"TextVertMargin", far}}},
        {"Annotation0", {{"Style", textBox}, {"OuterMargin", big}}},
        {"Annotation0", {{"Style", textBox}, {"OuterMargin", small}}},
    };
}

// The plot the far settings are tried on: two channels, an X and a Y axis with their titles
// shown, a legend with its line and marker columns, a table and a data view; a text box
// annotation left and top aligned in the middle of the view. The files list their objects' lines
// in the order the readers take them. The table's columns and rows, which no file holds, are
// added after the load (FillTable).
const std::vector<std::pair<const char*, QStringList>> kFarBase{
    {"XAxis0", {QStringLiteral("TitleShow = 1"), QStringLiteral("Title = Time")}},
    {"YAxis0", {QStringLiteral("TitleShow = 1"), QStringLiteral("Title = Level")}},
    {"Legend0", {QStringLiteral("ShowColumnMarker = 1")}},
    {"Table0", {QStringLiteral("ZOrder = 3")}},
    {"Label0", {}},
    {"", {}},
    {"Annotation0",
     {QStringLiteral("Style = %1").arg(int(ipasTextBox)), QStringLiteral("Text = Far"), QStringLiteral("X = 50"),
      QStringLiteral("Y = 50"), QStringLiteral("TextHorzAlignment = %1").arg(int(iahLeft)),
      QStringLiteral("TextVertAlignment = %1").arg(int(iavTop))}},
};

// Two columns, the first sized to its texts and the second 6 widths of "0" wide, and three rows.
void FillTable(TIkPlotTable* table) {
    table->AddColumn(QStringLiteral("Name"));
    table->SetColumnWidth(table->AddColumn(QStringLiteral("Value")), 6);
    for (int r = 0; r < 3; ++r) {
        const int row = table->AddRow();
        table->SetCell(row, 0, QStringLiteral("Row %1").arg(r + 1));
        table->SetCell(row, 1, QString::number(r * 10));
    }
}

QObject* FarObject(TIkPlot& plot, const QString& object) {
    if (object == QLatin1String("XAxis0")) return plot.GetXAxis(0);
    if (object == QLatin1String("YAxis0")) return plot.GetYAxis(0);
    if (object == QLatin1String("Legend0")) return plot.GetLegend(0);
    if (object == QLatin1String("Table0")) return plot.GetTable(0);
    if (object == QLatin1String("Label0")) return plot.GetLabel(0);
    if (object == QLatin1String("Annotation0")) return plot.GetAnnotation(0);
    return &plot;
}

// The property a dotted name leads to from o (through its fonts), and its value as that type.
std::pair<QObject*, QMetaProperty> PropertyAt(QObject* o, const QString& name) {
    const int dot = int(name.indexOf(QChar('.')));
    if (dot > 0) return PropertyAt(GetObjectProperty(o, name.left(dot)), name.mid(dot + 1));
    return {o, o->metaObject()->property(o->metaObject()->indexOfProperty(name.toLatin1().constData()))};
}
QVariant Typed(const QMetaProperty& p, const QString& value) {
    if (p.metaType().id() == QMetaType::Double) return value.toDouble();
    return value.toInt();
}

// Qt's warnings about fonts (a font made with a pixel size Qt refuses warns); the others go on to
// the handler that was there.
QStringList fontWarnings;
QtMessageHandler otherMessages = nullptr;
void CollectFontWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QFont")))
        fontWarnings << text;
    else if (otherMessages)
        otherMessages(type, context, text);
}

}  // namespace

// Every setting below takes any value, from a file or from its setter, and the readers keep what
// the kit writes. Whatever the value, the plot lays out and paints without overflowing its
// arithmetic, and every drawing loop ends at the rows and columns the picture has. Each value is
// read from the plot's and the annotations' files, and set through the setters on a plot read
// without it; each is painted on the screen, into the plot's recorded picture (replayed into an
// image) and into its SVG export (drawn into an image by Qt's SVG renderer).
TEST_F(BoundedPaint, FarSettingValuesPaintFromFilesAndFromSetters) {
    const QRgb red = QColor(Qt::red).rgb();
    fontWarnings.clear();
    otherMessages = qInstallMessageHandler(CollectFontWarnings);
    struct Restore {
        ~Restore() { qInstallMessageHandler(otherMessages); }
    } restore;
    for (const FarSetting& row : FarSettings()) {
        QString what = QString::fromLatin1(row.object);
        for (const auto& [name, value] : row.values) what += QStringLiteral(" %1=%2").arg(QLatin1String(name), value);
        SCOPED_TRACE(what.toStdString());
        for (const bool fromFiles : {true, false}) {
            // The files: the base lines, and (from files) this row's after its object's; the
            // plot's own lines come last, without a prefix.
            QStringList properties{QStringLiteral("File Type = Plot Config"), QStringLiteral("ChannelCount = 2"),
                                   QStringLiteral("XAxisCount = 1"), QStringLiteral("YAxisCount = 1"),
                                   QStringLiteral("LegendCount = 1"), QStringLiteral("TableCount = 1"),
                                   QStringLiteral("LabelCount = 1"), QStringLiteral("DataViewCount = 1")};
            QStringList annotations{QStringLiteral("AnnotationCount = 1")};
            for (const auto& [object, lines] : kFarBase) {
                QStringList& file = QLatin1String(object) == QLatin1String("Annotation0") ? annotations : properties;
                const QString prefix = *object ? QLatin1String(object) + QChar('.') : QString();
                for (const QString& line : lines) file << prefix + line;
                if (fromFiles && QLatin1String(object) == QLatin1String(row.object))
                    for (const auto& [name, value] : row.values) file << QStringLiteral("%1%2 = %3").arg(prefix, QLatin1String(name), value);
            }
            // A fresh plot each time: a load keeps the plot's own settings the file leaves out.
            plot = std::make_unique<TIkPlot>();
            plot->SetBounds(0, 0, 800, 600);
            plot->LoadPropertiesFromFile(Write(QStringLiteral("far.plot"), properties));
            plot->LoadAnnotationsFromFile(Write(QStringLiteral("far.annotations"), annotations));
            ASSERT_EQ(plot->TableCount(), 1);
            FillTable(plot->GetTable(0));
            QObject* object = FarObject(*plot, QString::fromLatin1(row.object));
            for (const auto& [name, value] : row.values) {
                const auto [holder, property] = PropertyAt(object, QLatin1String(name));
                ASSERT_TRUE(property.isValid()) << name;
                const QVariant wanted = Typed(property, value);
                if (fromFiles) {
                    if (!property.isStored()) continue;  // (a font's Size: its Height is kept)
                    QVariant kept = property.read(holder);
                    ASSERT_TRUE(kept.convert(wanted.metaType())) << name;
                    EXPECT_EQ(kept, wanted) << name;
                } else {
                    ASSERT_TRUE(property.write(holder, wanted)) << name;
                }
            }
            // The screen, the recorded picture and the SVG export.
            std::vector<QImage> pictures{kovatest::Render(plot.get())};
            ASSERT_EQ(pictures.front().size(), QSize(800, 600));
            {
                const TMetafile* recording = plot->GetSnapShotPicture();
                ASSERT_TRUE(recording && !recording->Empty());
                QImage recorded(800, 600, QImage::Format_RGB32);
                recorded.fill(Qt::white);
                QPainter painter(&recorded);
                recording->Draw(painter, QRectF(0, 0, 800, 600));
                painter.end();
                pictures.push_back(recorded);
            }
            {
                const QString svg = dir.filePath(QStringLiteral("far.svg"));
                plot->SaveImageToMetaFile(svg);
                QSvgRenderer renderer(svg);
                ASSERT_TRUE(renderer.isValid());
                EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 600));
                QImage drawn(800, 600, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                QPainter painter(&drawn);
                renderer.render(&painter, QRectF(0, 0, 800, 600));
                painter.end();
                pictures.push_back(drawn);
            }
            // The recorded picture replays what the screen shows.
            EXPECT_LE(kovatest::PixelsDiffering(pictures[0], pictures[1], 0), 600);
            // Where the table's grid reaches into the picture, every output shows its background.
            const TRect grid = IntersectRect(plot->GetTable(0)->GridRect(), TRect(0, 0, 800, 600));
            if (!grid.IsEmpty())
                for (const QImage& img : pictures) {
                    int grey = 0;
                    for (int y = grid.Top; y < grid.Bottom; ++y)
                        for (int x = grid.Left; x < grid.Right; ++x) grey += img.pixel(x, y) == QColor(128, 128, 128).rgb();
                    EXPECT_GT(grey, 0) << "the table's grid " << grid.Left << ", " << grid.Top << " to " << grid.Right << ", " << grid.Bottom;
                }
            // A line sample taller than the picture covers every row of it.
            if (QLatin1String(row.values.front().first) == QLatin1String("LineColumnHeight")) {
                const QString name = QStringLiteral("ik_far_line_sample_%1_%2").arg(row.values.front().second);
                SaveTestImage(pictures[0], name.arg(QStringLiteral("screen")));
                SaveTestImage(pictures[1], name.arg(QStringLiteral("recorded")));
                SaveTestImage(pictures[2], name.arg(QStringLiteral("svg")));
                const TRect legend = plot->GetLegend(0)->DrawRect();
                for (const QImage& img : pictures)
                    for (int y : {0, 300, 599}) {
                        int reds = 0;
                        for (int x = std::max(0, legend.Left); x < std::min(800, legend.Right); ++x)
                            reds += img.pixel(x, y) == red;
                        EXPECT_GT(reds, 0) << y;
                    }
            }
        }
    }
    EXPECT_TRUE(fontWarnings.isEmpty()) << fontWarnings.join(QChar('\n')).toStdString();
}
