// The plot's vector pictures: the SVG export and the PDF print keep lines as lines. One-pixel
// lines laid out pixel by pixel are right on the screen but, written into a picture that is
// shown at another size, become one tiny square per pixel: a blurred, dimmed line at its own
// size and a row of dots or a staircase of blocks when it is enlarged.
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/VectorOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <algorithm>
#include <map>
#include <set>

using iktest::Px;

namespace {

QByteArray ReadAll(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One drawing element of an SVG file: its tag, the stroke colour it is drawn with (its own or
// the nearest group's) and the box of its coordinates.
struct SvgElement {
    QString tag;
    QString stroke;
    QRectF box;
    int points = 0;
};

std::vector<SvgElement> ReadSvgElements(const QByteArray& svg) {
    std::vector<SvgElement> elements;
    std::vector<QString> strokes{QStringLiteral("none")};
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            strokes.pop_back();
            continue;
        }
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString stroke = a.hasAttribute(QStringLiteral("stroke")) ? a.value(QStringLiteral("stroke")).toString() : strokes.back();
        strokes.push_back(stroke);
        const QString tag = xml.name().toString();
        SvgElement e{tag, stroke, {}, 0};
        std::vector<double> values;
        auto numbers = [&](const QString& text) {
            auto it = number.globalMatch(text);
            while (it.hasNext()) values.push_back(it.next().captured().toDouble());
        };
        if (tag == QLatin1String("polyline") || tag == QLatin1String("polygon"))
            numbers(a.value(QStringLiteral("points")).toString());
        else if (tag == QLatin1String("path"))
            numbers(a.value(QStringLiteral("d")).toString());
        else if (tag == QLatin1String("line"))
            for (const char* n : {"x1", "y1", "x2", "y2"}) values.push_back(a.value(QLatin1String(n)).toDouble());
        else if (tag == QLatin1String("rect")) {
            const double x = a.value(QStringLiteral("x")).toDouble(), y = a.value(QStringLiteral("y")).toDouble();
            values = {x, y, x + a.value(QStringLiteral("width")).toDouble(), y + a.value(QStringLiteral("height")).toDouble()};
        } else
            continue;
        if (values.size() < 2) continue;
        double l = values[0], t = values[1], r = l, b = t;
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            l = std::min(l, values[i]);
            r = std::max(r, values[i]);
            t = std::min(t, values[i + 1]);
            b = std::max(b, values[i + 1]);
        }
        e.box = QRectF(QPointF(l, t), QPointF(r, b));
        e.points = int(values.size() / 2);
        elements.push_back(e);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

QString SvgColour(TColor c) {
    const QRgb v = ToQColor(c).rgb();
    return QStringLiteral("#%1%2%3")
        .arg(qRed(v), 2, 16, QLatin1Char('0'))
        .arg(qGreen(v), 2, 16, QLatin1Char('0'))
        .arg(qBlue(v), 2, 16, QLatin1Char('0'));
}

QImage RenderSvg(const QByteArray& svg, QSize size) {
    QSvgRenderer renderer(svg);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

bool Near(QRgb p, TColor c, int tolerance) {
    const QRgb q = ToQColor(c).rgb();
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
}

// How a trace of one colour, mostly flatter than 45 degrees, lies across the columns of an
// enlarged picture: the columns it covers, those in its span it leaves out, its thickest column,
// and the largest jump of the middle of its run from one column to the next. A line drawn as a
// line moves smoothly from column to column; a line enlarged from its pixels keeps the flat rows
// of the pixels and jumps a whole enlarged pixel at every step.
struct TraceShape {
    int columns = 0, gaps = 0, thickest = 0;
    double largestJump = 0;
};

TraceShape ShapeOfTrace(const QImage& img, const QRect& area, TColor colour) {
    TraceShape s;
    int first = -1, last = -1;
    std::map<int, double> middle;
    for (int x = area.left(); x <= area.right(); ++x) {
        int top = -1, bottom = -1, count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (Near(img.pixel(x, y), colour, 90)) {
                if (top < 0) top = y;
                bottom = y;
                ++count;
            }
        if (count == 0) continue;
        if (first < 0) first = x;
        last = x;
        s.thickest = std::max(s.thickest, count);
        middle[x] = (top + bottom) / 2.0;
    }
    if (first < 0) return s;
    s.columns = int(middle.size());
    s.gaps = last - first + 1 - s.columns;
    for (auto it = middle.begin(); std::next(it) != middle.end(); ++it) {
        const auto next = std::next(it);
        if (next->first == it->first + 1) s.largestJump = std::max(s.largestJump, std::abs(next->second - it->second));
    }
    return s;
}

struct VectorExport : PlotTest {
    QTemporaryDir dir;
};

// A 560 x 300 line plot with two traces saved as SVG through the save picker: lines are lines,
// each grid line and each trace one element, the file small, and at its own size the picture is
// the PNG's.
TEST_F(VectorExport, TheSvgKeepsLinesAsLinesAndLooksLikeThePng) {
    ScopedFileDialogService dialog;
    TIkPlot plot;
    plot.SetBounds(0, 0, 560, 300);
    plot.DisableAllTracking();
    plot.GetXAxis(0)->SetMin(0);
    plot.GetXAxis(0)->SetSpan(100);
    while (plot.ChannelCount() < 2) plot.AddChannel();
    plot.GetChannel(0)->SetColor(clRed);
    plot.GetChannel(1)->SetColor(clYellow);
    for (int i = 0; i <= 100; ++i) {
        plot.GetChannel(0)->AddXY(i, 50 + 40 * std::sin(i / 7.0));
        plot.GetChannel(1)->AddXY(i, 30 + 15 * std::cos(i / 5.0));
    }
    plot.SetDefaultSaveImageDirectory(dir.path());
    dialog->Answer(dir.filePath(QStringLiteral("plot.svg")), 2);
    plot.Save();
    dialog->Answer(dir.filePath(QStringLiteral("plot.png")), 4);
    plot.Save();
    const QByteArray svg = ReadAll(dir.filePath(QStringLiteral("plot.svg")));
    const QImage png = DecodePng(ReadAll(dir.filePath(QStringLiteral("plot.png")))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(svg.isEmpty());
    ASSERT_EQ(png.size(), QSize(560, 300));

    {
        // Beside the pictures, to look at.
        QFile copy(QFileInfo(SaveTestImage(png, QStringLiteral("kits_instruments/plot_vector_export.png")))
                       .dir()
                       .filePath(QStringLiteral("plot_vector_export.svg")));
        if (copy.open(QIODevice::WriteOnly)) copy.write(svg);
    }
    const QImage atSize = RenderSvg(svg, png.size());
    SaveTestImage(atSize, QStringLiteral("kits_instruments/plot_vector_export_svg_1x.png"));
    SaveTestImage(RenderSvg(svg, png.size() * 4), QStringLiteral("kits_instruments/plot_vector_export_svg_4x.png"));

    EXPECT_LT(svg.size(), 100 * 1024);
    const std::vector<SvgElement> elements = ReadSvgElements(svg);
    int dots = 0;
    for (const SvgElement& e : elements) dots += e.box.width() <= 1 && e.box.height() <= 1;
    EXPECT_EQ(dots, 0) << "elements one pixel or smaller";

    // Each trace: one element in the data view drawn with its colour, through every point (the
    // legend's sample of the colour lies outside the view).
    plot.ReCalcLayout();
    const TRect view = plot.GetDataView(0)->DrawRect();
    const QRectF viewBox(view.Left, view.Top, view.Width() + 1, view.Height() + 1);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const QString colour = SvgColour(plot.GetChannel(c)->Color());
        std::vector<SvgElement> trace;
        for (const SvgElement& e : elements)
            if (e.stroke == colour && viewBox.intersects(e.box)) trace.push_back(e);
        ASSERT_EQ(trace.size(), 1u);
        EXPECT_TRUE(trace[0].tag == QLatin1String("polyline") || trace[0].tag == QLatin1String("path"));
        EXPECT_GE(trace[0].points, 101);
    }

    // Each grid line: one element across the whole data view. The grid lines are found on the
    // PNG: the columns and rows of the data view mostly in the grid colour.
    const TColor grid = plot.GetDataView(0)->GridLineColor();
    int gridColumns = 0, gridRows = 0;
    for (int x = view.Left; x <= view.Right; ++x) {
        int n = 0;
        for (int y = view.Top; y < view.Bottom; ++y) n += Px(png, x, y) == grid;
        gridColumns += n > (view.Bottom - view.Top) * 8 / 10;
    }
    for (int y = view.Top; y <= view.Bottom; ++y) {
        int n = 0;
        for (int x = view.Left; x < view.Right; ++x) n += Px(png, x, y) == grid;
        gridRows += n > (view.Right - view.Left) * 8 / 10;
    }
    ASSERT_GE(gridColumns, 3);
    ASSERT_GE(gridRows, 3);
    // Grid lines at the frame's place lie under the frame's line, an element of its own.
    std::set<int> vertical, horizontal;
    int otherGrid = 0;
    for (const SvgElement& e : elements) {
        if (e.stroke != SvgColour(grid)) continue;
        if (e.box.width() <= 1 && e.box.height() >= view.Bottom - view.Top - 1) vertical.insert(int(e.box.left()));
        else if (e.box.height() <= 1 && e.box.width() >= view.Right - view.Left - 1) horizontal.insert(int(e.box.top()));
        else ++otherGrid;
    }
    EXPECT_EQ(int(vertical.size()), gridColumns);
    EXPECT_EQ(int(horizontal.size()), gridRows);
    EXPECT_EQ(otherGrid, 0) << "grid lines in pieces";

    // At its own size the picture is the PNG's. The renderer smooths slanted lines and the edges
    // of letters, the PNG does not (the screen's pixel rules): beside the slanted traces only the
    // letters' edges may differ, and along them each pixel of a trace has its colour at half
    // strength or more next to it (not a quarter, as pixels drawn as squares between the pixel
    // centres show).
    std::vector<TColor> traces{clRed, clYellow};
    auto onTrace = [&](const QImage& img, int x, int y) {
        return std::find(traces.begin(), traces.end(), Px(img, x, y)) != traces.end();
    };
    QImage beside = atSize.copy();
    int faint = 0, tracePixels = 0;
    for (int y = view.Top + 1; y < view.Bottom; ++y)
        for (int x = view.Left + 1; x < view.Right; ++x) {
            if (!onTrace(png, x, y)) continue;
            ++tracePixels;
            const QRgb want = ToQColor(Px(png, x, y)).rgb();
            bool strong = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb got = atSize.pixel(x + dx, y + dy);
                    strong = strong || ((qRed(want) < 255 || qRed(got) >= 128) && (qGreen(want) < 255 || qGreen(got) >= 128));
                    beside.setPixel(x + dx, y + dy, png.pixel(x + dx, y + dy));
                }
            faint += !strong;
        }
    ASSERT_GT(tracePixels, 500);
    EXPECT_LE(faint, tracePixels / 100) << "trace pixels only dimly drawn";
    EXPECT_LT(kovatest::PixelsDiffering(beside, png, 60), 1000);
    RecordProperty("PixelsDifferingFromPng", kovatest::PixelsDiffering(atSize, png, 60));
    RecordProperty("PixelsDifferingBesideTheTraces", kovatest::PixelsDiffering(beside, png, 60));
    RecordProperty("SvgBytes", int(svg.size()));
}

// An XY plot with a one-pixel trace printed to a PDF file through the print target and rendered
// at 300 dpi: the trace is a thin line that moves smoothly from column to column, as the line
// plot's trace is, not a staircase of enlarged pixels. The snapshot enlarged four times, what the
// preview shows, likewise.
TEST_F(VectorExport, OnePixelTracesPrintAndEnlargeAsThinLines) {
    ScopedPdfPrintTarget target;
    QTemporaryDir out;
    target->resolution = 300;
    struct Case {
        const char* name;
        bool xy;
        bool print;
    };
    for (const Case& c : {Case{"xy_print", true, true}, Case{"line_print", false, true}, Case{"xy_snapshot", true, false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TIkPlotComponent> plot;
        if (c.xy) {
            auto xy = std::make_unique<TIkXYPlot>();
            xy->GetXAxis(0)->SetMin(0);
            xy->GetXAxis(0)->SetSpan(100);
            xy->GetYAxis(0)->SetMin(0);
            xy->GetYAxis(0)->SetSpan(100);
            // A gentle zigzag in the order the points come: slopes of 0.1 to 0.4.
            for (auto [x, y] : {std::pair{5.0, 20.0}, {40.0, 30.0}, {70.0, 70.0}, {95.0, 60.0}})
                xy->GetChannel(0)->AddXY(x, y);
            plot = std::move(xy);
        } else {
            auto line = std::make_unique<TIkPlot>();
            line->GetXAxis(0)->SetMin(0);
            line->GetXAxis(0)->SetSpan(100);
            for (auto [x, y] : {std::pair{5.0, 20.0}, {40.0, 30.0}, {70.0, 70.0}, {95.0, 60.0}})
                line->GetChannel(0)->AddXY(x, y);
            plot = std::move(line);
        }
        plot->SetBounds(0, 0, 560, 300);
        plot->DisableAllTracking();
        plot->GetChannelCustom(0)->SetColor(clYellow);
        plot->GetChannelCustom(0)->SetTraceLineWidth(1);
        plot->SetPrintShowDialog(false);
        plot->SetPrintOrientation(poLandscape);
        plot->ReCalcLayout();
        const TRect view = plot->GetDataView(0)->DrawRect();
        QImage picture;
        double scale = 4;
        QRect area;
        if (c.print) {
            target->fileName = out.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
            plot->PrintChart();
            picture = kovatest::RenderPdfPage(target->fileName, 300);
            ASSERT_FALSE(picture.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
            // Letter landscape at 300 dpi with one-inch margins: s = min(2700 / 560, 1950 / 300).
            scale = std::min(2700.0 / 560, 1950.0 / 300);
            area = QRect(int(300 + view.Left * scale), int(300 + view.Top * scale), int(view.Width() * scale),
                         int(view.Height() * scale));
        } else {
            picture = plot->GetSnapShotPicture()->ToImage(560 * 4, 300 * 4, Qt::white);
            area = QRect(view.Left * 4, view.Top * 4, view.Width() * 4, view.Height() * 4);
        }
        SaveTestImage(picture, QStringLiteral("kits_instruments/plot_vector_%1.png").arg(QLatin1String(c.name)));
        // Leave out the frame and the edge of the view.
        area.adjust(int(2 * scale), int(2 * scale), -int(2 * scale), -int(2 * scale));
        const TraceShape s = ShapeOfTrace(picture, area, clYellow);
        // The trace runs over 90 of the axis's 100 across the view.
        EXPECT_GT(s.columns, area.width() * 8 / 10);
        EXPECT_EQ(s.gaps, 0);
        // One pixel enlarged `scale` times, a little more on the slopes: no thick block.
        EXPECT_LE(s.thickest, int(scale * 1.5) + 2);
        // The steepest slope (0.4 in values, under 1 in pixels) moves the middle of the run by
        // about a pixel per column; a staircase jumps a whole enlarged pixel.
        EXPECT_LT(s.largestJump, scale * 0.6);
    }
}

// A plot whose annotations reach far off it (a line to far right, a wide dashed line to far
// below, a rectangle over the whole plot, one with its right edge across the data view, an ellipse
// a billion pixels across whose round end crosses the view) exported as SVG, printed to a PDF file
// and recorded: every coordinate lies within the plot widened by the widest pen, and each output
// shows what the same plot shows with the far ends brought in to just past the plot (drawn whole;
// for the ellipse, a rectangle with the edge where its round end is). Dashed rectangles and
// ellipses reaching far off it (whose dashes lie where the whole outline's length puts them, as
// the canvas's tests show) are written within the plot too.
TEST_F(VectorExport, FarAnnotationsAreWrittenWithinThePlotAndShowAsNearOnes) {
    ScopedPdfPrintTarget target;
    target->resolution = 100;
    constexpr double kFar = 1e300;
    constexpr int kWidest = 5;
    const QSize size(400, 300);
    const auto makePlot = [&](bool far, bool dashedShapes) {
        auto plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, size.width(), size.height());
        plot->DisableAllTracking();
        plot->SetPrintShowDialog(false);
        // (The tool bar's button pictures are no shapes: at this width they reach past the plot.)
        plot->Master()->ShowToolBars(false);
        plot->ReCalcLayout();
        TIkPlotDataView* view = plot->GetDataView(0);
        const TRect r = view->DrawRect();
        // Per cent of the data view for a pixel of the plot.
        const auto x = [&](int px) { return double(px - r.Left) * 100 / r.Width(); };
        const auto y = [&](int py) { return 100 - double(py - r.Top) * 100 / r.Height(); };
        const auto add = [&](TIkPlotAnnotationStyle style, double x1, double y1, double x2, double y2, TColor pen,
                             TPenStyle penStyle, int width, TBrushStyle brush, TColor fill) {
            TIkPlotAnnotation* a = plot->GetAnnotation(plot->AddAnnotation());
            a->SetStyle(style);
            a->SetX(x1);
            a->SetY(y1);
            a->SetX2(x2);
            a->SetY2(y2);
            a->SetPenColor(pen);
            a->SetPenStyle(penStyle);
            a->SetPenWidth(width);
            a->SetBrushStyle(brush);
            a->SetBrushColor(fill);
        };
        if (dashedShapes) {
            add(ipasRectangle2, -kFar, 60, kFar, -kFar, clRed, psDashDot, 3, bsBDiagonal, clGreen);
            add(ipasEllipse, 30, kFar, kFar, -kFar, clNavy, psDashDotDot, 1, bsSolid, clYellow);
            add(ipasEllipse, -kFar, kFar, 50, 20, clBlue, psDash, 5, bsClear, clWhite);
            return plot;
        }
        // The near ends lie just past the plot: the SVG file keeps no clipping (Qt's generator
        // writes every shape whole), so annotations reaching past the data view show there up to
        // the page's edges.
        const int left = 0, top = 0, right = size.width() - 1, bottom = size.height() - 1;
        // (Annotations added later are drawn under those added before.)
        add(ipasLine, 30, 60, far ? kFar : x(right + 2), 60, clBlue, psDashDotDot, 1, bsClear, clWhite);
        add(ipasLine, 60, 30, 60, far ? -kFar : y(bottom + 4), clRed, psDash, 3, bsClear, clWhite);
        add(far ? ipasEllipse : ipasRectangle2, far ? -kFar : x(left - 6), far ? kFar : y(top - 6), 70,
            far ? -kFar : y(bottom + 6), clNavy, psSolid, 3, bsSolid, clYellow);
        add(ipasRectangle2, far ? -kFar : x(left - 6), far ? kFar : y(top - 6), 85, far ? -kFar : y(bottom + 6), clRed,
            psSolid, kWidest, bsDiagCross, clGreen);
        add(ipasRectangle2, far ? -kFar : x(left - 3), far ? kFar : y(top - 3), far ? kFar : x(right + 3),
            far ? -kFar : y(bottom + 3), clBlue, psSolid, 1, bsSolid, clCream);
        return plot;
    };
    // The plot widened by the widest pen (and the three pixels the canvas keeps for rounding).
    const QRectF allowed = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-kWidest - 3, -kWidest - 3, kWidest + 3, kWidest + 3);
    const auto outsideText = [](const QRectF& r) {
        return "coordinates written from " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " to " +
               std::to_string(r.right()) + "," + std::to_string(r.bottom());
    };
    struct Outputs {
        QImage svg, picture, pdf;
    };
    const auto outputs = [&](TIkPlot& plot, const QString& name) {
        Outputs o;
        SCOPED_TRACE(name.toStdString());
        // The SVG export: coordinates in the plot's pixels.
        const QString svgFile = dir.filePath(name + QStringLiteral(".svg"));
        plot.SaveImageToMetaFile(svgFile);
        const QByteArray svg = ReadAll(svgFile);
        const QRectF svgOutside = kovatest::PointsOutside(kovatest::SvgCoordinates(svg), allowed);
        EXPECT_TRUE(svgOutside.isNull()) << "SVG " << outsideText(svgOutside);
        // The recorded picture (the snapshot, Copy's and the preview's picture).
        TMetafile* picture = plot.GetSnapShotPicture();
        const QRectF pictureOutside = kovatest::PointsOutside(kovatest::PictureCoordinates(picture->Picture()), allowed);
        EXPECT_TRUE(pictureOutside.isNull()) << "picture " << outsideText(pictureOutside);
        // The print: the recorded picture placed on a Letter sheet at 100 pixels per inch, one inch
        // from its top left corner, as large as the sheet's margins leave room for.
        target->fileName = dir.filePath(name + QStringLiteral(".pdf"));
        plot.PrintChart();
        bool read = false;
        const std::vector<QPointF> points = kovatest::PdfPageCoordinates(ReadAll(target->fileName), &read);
        EXPECT_TRUE(read);
        const double scale = std::min((1100.0 - 200) / size.width(), (850.0 - 200) / size.height());
        std::vector<QPointF> onPlot;
        for (const QPointF& p : points) onPlot.emplace_back((p.x() / 0.72 - 100) / scale, ((612 - p.y()) / 0.72 - 100) / scale);
        const QRectF pdfOutside = kovatest::PointsOutside(onPlot, allowed.adjusted(-1, -1, 1, 1));
        EXPECT_TRUE(pdfOutside.isNull()) << "PDF " << outsideText(pdfOutside);
        if (!svgOutside.isNull() || !pictureOutside.isNull() || !pdfOutside.isNull()) return o;  // (far ends take minutes)
        o.svg = RenderSvg(svg, size * 2);
        o.picture = picture->ToImage(size.width() * 2, size.height() * 2);
        o.pdf = kovatest::RenderPdfPage(target->fileName, 100);
        SaveTestImage(o.pdf, QStringLiteral("kits_instruments/plot_vector_%1_print.png").arg(name));
        return o;
    };
    {
        auto dashed = makePlot(true, true);
        outputs(*dashed, QStringLiteral("far_dashed_shapes"));
    }
    auto farPlot = makePlot(true, false), nearPlot = makePlot(false, false);
    const Outputs far = outputs(*farPlot, QStringLiteral("far_annotations"));
    const Outputs near = outputs(*nearPlot, QStringLiteral("near_annotations"));
    ASSERT_FALSE(far.svg.isNull());
    ASSERT_FALSE(far.pdf.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
    ASSERT_FALSE(near.pdf.isNull());
    SaveTestImage(far.svg, QStringLiteral("kits_instruments/plot_vector_far_annotations_svg_2x.png"));
    SaveTestImage(near.svg, QStringLiteral("kits_instruments/plot_vector_near_annotations_svg_2x.png"));
    // Qt's renderer (the SVG file, the recorded picture, each at twice its size) shows the same
    // pixels; the PDF viewer fits straight strokes to whole pixels (the rectangle's edge, not the
    // ellipse's), so its pixels may differ by smoothing along the edges that cross the data view
    // (a pixel each side of them), none by ink against paper.
    EXPECT_EQ(kovatest::PixelsDiffering(far.svg, near.svg, 8), 0);
    EXPECT_EQ(kovatest::PixelsDiffering(far.picture, near.picture, 8), 0);
    EXPECT_EQ(kovatest::PixelsDiffering(far.pdf, near.pdf, 128), 0);
    EXPECT_LE(kovatest::PixelsDiffering(far.pdf, near.pdf, 8), 4 * far.pdf.height());
}

}  // namespace
