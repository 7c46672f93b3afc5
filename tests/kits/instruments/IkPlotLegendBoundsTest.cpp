// Legends that reach beyond what shows. A legend's rows, line samples and marker samples that lie
// wholly outside the picture are not drawn on any output, and what shows is drawn as the full
// draw has it: a solid line sample is one block of the pixel rows it stands for, on the screen, in
// the SVG and in the recorded picture. Properties files whose legends and texts reach far beyond
// the plot (tall samples in hundreds of legends, thousands of wrap columns, ten-thousand-character
// titles in a huge font at far spacings, labels of a hundred thousand characters) end on every
// output, and their SVG holds nothing wholly off the page.
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotLegend.h"
#include "platform/gui/Picture.h"
#include "platform/gui/PrintTarget.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/SvgTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTransform>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <vector>

namespace legendbounds {

// The outputs a legend is drawn on, each made into an image of the picture's size.
enum class Output { Image, Svg, Recorded };
const char* NameOf(Output o) { return o == Output::Image ? "image" : o == Output::Svg ? "svg" : "recorded"; }

// Draws through a canvas on the output and returns the picture, over a black background (the
// recorded picture also at twice its size, in `enlarged`).
QImage DrawOn(Output output, QSize size, const std::function<void(TCanvas&)>& draw, QImage* enlarged = nullptr) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    switch (output) {
        case Output::Image: {
            TCanvas canvas(&image);
            draw(canvas);
            break;
        }
        case Output::Svg: {
            QSvgRenderer renderer(kovatest::SvgOf(size, [&](QPainter& painter) {
                TCanvas canvas(&painter);
                draw(canvas);
            }));
            QPainter p(&image);
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
            break;
        }
        case Output::Recorded: {
            TMetafile picture;
            picture.Record(size.width(), size.height(), QString(), QString(), [&](QPainter& painter) {
                TCanvas canvas(&painter);
                draw(canvas);
            });
            image = picture.ToImage(size.width(), size.height(), Qt::black);
            if (enlarged) *enlarged = picture.ToImage(2 * size.width(), 2 * size.height(), Qt::black);
            break;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

const TColor kSampleColours[] = {clRed, clLime, clYellow, clAqua, clFuchsia};

// A 400 x 300 plot with a channel of each line style in its own colour, its legend's names drawn
// in black, so that on black only the samples (and markers) show.
std::unique_ptr<TIkPlot> SamplePlot() {
    auto plot = std::make_unique<TIkPlot>();
    plot->SetBounds(0, 0, 400, 300);
    while (plot->ChannelCount() < 5) plot->AddChannel();
    for (int i = 0; i < 5; ++i) {
        plot->GetChannel(i)->SetColor(kSampleColours[i]);
        plot->GetChannel(i)->SetTraceLineStyle(TIkPlotLineStyle(i));
    }
    plot->GetLegend(0)->Font()->SetColor(clBlack);
    return plot;
}

// The line samples as rows of lines, one MoveTo/LineTo a row and segment: the pen in the
// channel's colour, one pixel wide; at the usual width of 13 solid, in segments that give the
// line style; at other widths one segment in the line style. The canvas's brush is solid white
// for the first row and clear for the others, as the legend leaves it (a dashed row fills its
// gaps with the brush's colour while it is solid).
void DrawSampleRows(TCanvas& canvas, TIkPlot& plot) {
    TIkPlotLegend* legend = plot.GetLegend(0);
    const int w = legend->LineColumnWidth();
    const long long h = legend->LineColumnHeight();
    canvas.Brush()->SetColor(clWhite);
    canvas.Brush()->SetStyle(bsSolid);
    for (int i = legend->ViewStartIndex(); i <= legend->ViewStopIndex(); ++i) {
        const TIkPlotLegendItem& it = legend->Items()[size_t(i)];
        TIkPlotChannelCustom* c = it.Channel;
        canvas.Pen()->SetColor(c->Color());
        canvas.Pen()->SetWidth(1);
        std::vector<std::pair<int, int>> segments{{0, w}};
        canvas.Pen()->SetStyle(TPenStyle(int(c->TraceLineStyle())));
        if (w == 13) {
            canvas.Pen()->SetStyle(psSolid);
            const std::vector<std::vector<std::pair<int, int>>> styles{
                {{0, 13}}, {{0, 5}, {8, 13}}, {{0, 2}, {4, 6}, {8, 10}}, {{0, 5}, {7, 9}}, {{0, 5}, {7, 9}, {11, 13}}};
            segments = styles[size_t(c->TraceLineStyle())];
        }
        const int middle = it.ATop + it.MaxHeight / 2;  // (names on one line: a row is "0" high)
        for (long long y = std::max<long long>(middle - h / 2, -10); y <= std::min<long long>(middle + h - h / 2, 400); ++y)
            for (auto [a, b] : segments) {
                canvas.MoveTo(it.ALeft + a, int(y));
                canvas.LineTo(it.ALeft + b, int(y));
            }
        canvas.Brush()->SetStyle(bsClear);
    }
}

// A legend drawn alone, as the plot draws it, over black.
void DrawLegend(TCanvas& canvas, TIkPlot& plot) { plot.GetLegend(0)->Draw(&canvas, clBlack); }

struct LegendBounds : PlotTest {};

}  // namespace legendbounds

using namespace legendbounds;

// Every line style at sample widths of 13 (segments of a solid pen), 20 and -9 (one segment in the
// style, drawn to the left for the negative width), 1 and 4 rows high and taller than the picture
// (4 pixel rows for a height of 3): the legend's samples cover the pixels the rows of lines cover,
// on the image, in the SVG and in the recorded picture (played back at its size and at twice it).
TEST_F(LegendBounds, SamplesCoverThePixelsOfTheRowsTheyStandFor) {
    for (const int width : {13, 20, -9})
        for (const int height : {3, 0, 40000}) {
            auto plot = SamplePlot();
            plot->GetLegend(0)->SetLineColumnWidth(width);
            plot->GetLegend(0)->SetLineColumnHeight(height);
            plot->ReCalcLayout();
            ASSERT_EQ(plot->GetLegend(0)->ViewStopIndex(), 4);
            for (const Output output : {Output::Image, Output::Svg, Output::Recorded}) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", height " << height << ", " << NameOf(output));
                QImage drawnLarge, rowsLarge;
                const QImage drawn = DrawOn(output, {400, 300}, [&](TCanvas& c) { DrawLegend(c, *plot); }, &drawnLarge);
                const QImage rows = DrawOn(output, {400, 300}, [&](TCanvas& c) { DrawSampleRows(c, *plot); }, &rowsLarge);
                EXPECT_EQ(kovatest::PixelsDiffering(drawn, rows, 0), 0);
                if (output == Output::Recorded) EXPECT_EQ(kovatest::PixelsDiffering(drawnLarge, rowsLarge, 0), 0);
                // The first sample shows on the rows the height gives (the tall samples cover every
                // row, one over the other).
                const TIkPlotLegendItem& first = plot->GetLegend(0)->Items()[0];
                int sampleRows = 0;
                for (int y = 0; y < 300; ++y) {
                    const TColor c = iktest::Px(drawn, first.ALeft + (width < 0 ? -1 : 1), y);
                    sampleRows += height == 40000 ? std::find(std::begin(kSampleColours), std::end(kSampleColours), c) != std::end(kSampleColours)
                                            : c == clRed;
                }
                EXPECT_EQ(sampleRows, height == 40000 ? 300 : height + 1);
                if (height == 3 && width == 13 && output == Output::Image)
                    SaveTestImage(drawn, QStringLiteral("kits_instruments/legend_samples"));
            }
        }
}

// A legend whose rows, samples and markers reach past what shows: drawn on a canvas clipped to a
// rectangle it shows inside the rectangle what the full draw shows there, and nothing outside it.
// The legend: 12 channels in two wrap columns with names, column titles, circle markers and
// samples 30 rows high; the rectangles cut through names, samples and markers, hold only the
// samples' tails, or lie beside the legend.
TEST_F(LegendBounds, WhatShowsOfAClippedLegendIsWhatTheFullDrawShows) {
    auto plot = SamplePlot();
    while (plot->ChannelCount() < 12) plot->AddChannel();
    for (int i = 0; i < 12; ++i) {
        TIkPlotChannel* c = plot->GetChannel(i);
        c->SetColor(kSampleColours[i % 5]);
        c->SetMarkersVisible(true);
        c->SetMarkersStyle(ipmsCircle);
        c->SetTitleText(QStringLiteral("Channel number %1").arg(i));
    }
    TIkPlotLegend* legend = plot->GetLegend(0);
    legend->Font()->SetColor(clWhite);
    legend->SetShowColumnMarker(true);
    legend->SetColumnTitlesVisible(true);
    legend->SetLineColumnHeight(30);
    legend->SetWrapColDesiredCount(2);
    legend->SetWrapRowAutoCountEnabled(false);
    legend->SetWrapRowDesiredCount(6);
    plot->SetBounds(0, 0, 600, 300);
    plot->ReCalcLayout();
    ASSERT_EQ(legend->ColumnLefts().size(), 2u);
    const TRect dr = legend->DrawRect();
    const TIkPlotLegendItem& third = legend->Items()[2];
    const int middle = third.ATop + third.MaxHeight / 2;
    const TIkPlotLegendItem& last = legend->Items()[11];
    const int lastMiddle = last.ATop + last.MaxHeight / 2;
    const QImage full = DrawOn(Output::Image, {600, 300}, [&](TCanvas& c) { DrawLegend(c, *plot); });
    SaveTestImage(full, QStringLiteral("kits_instruments/legend_clip_full"));
    const std::vector<TRect> clips{
        TRect(dr.Left, middle - 3, dr.Right, middle + 4),                // through the third row
        TRect(third.ALeft, third.ATop - 40, third.ALeft + 8, middle),    // the samples above it
        TRect(dr.Left + dr.Width() / 2, dr.Top, dr.Right, dr.Bottom),    // the second wrap column
        TRect(dr.Left, lastMiddle + 8, dr.Right, 300),                   // the last samples' tails
        TRect(dr.Left, 0, dr.Right, dr.Top + 3),                         // above the rows
        TRect(dr.Right + 5, 0, 600, 300),                                // beside the legend
    };
    for (size_t k = 0; k < clips.size(); ++k) {
        SCOPED_TRACE(k);
        const TRect r = clips[k];
        const QImage clipped = DrawOn(Output::Image, {600, 300}, [&](TCanvas& c) {
            c.SetClipRect(r);
            DrawLegend(c, *plot);
        });
        int inside = 0, wrongInside = 0, outside = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x) {
                if (r.Contains(TPoint(x, y))) {
                    wrongInside += clipped.pixel(x, y) != full.pixel(x, y);
                    inside += full.pixel(x, y) != QColor(Qt::black).rgb();
                } else {
                    outside += clipped.pixel(x, y) != QColor(Qt::black).rgb();
                }
            }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(outside, 0);
        if (k < 4) EXPECT_GT(inside, 20) << "the rectangle shows part of the legend";
    }
}

namespace legendbounds {

// The texts of an SVG file, and its shapes stroked or filled in one of the colours
// ("#rrggbb"), that lie wholly outside its page (widened by a pixel and their stroke), each as its
// tag and box on the page. A text's box reaches a font size to each side and as many font sizes to
// the right as it has characters.
QStringList ElementsOffThePage(const QByteArray& svg, QSizeF page, const QStringList& colours) {
    static const QRegularExpression number(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    const auto numbers = [](const QString& text) {
        std::vector<double> values;
        auto it = number.globalMatch(text);
        while (it.hasNext()) values.push_back(it.next().captured().toDouble());
        return values;
    };
    QStringList off;
    std::vector<QTransform> transforms{QTransform()};
    std::vector<double> strokes{1};
    std::vector<QString> paints{QString()};  // the stroke or fill colour an element takes
    const QRectF pageRect(QPointF(0, 0), page);
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            transforms.pop_back();
            strokes.pop_back();
            paints.pop_back();
            continue;
        }
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto value = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        QTransform t = transforms.back();
        if (a.hasAttribute(QStringLiteral("transform"))) {
            const QString text = a.value(QStringLiteral("transform")).toString();
            const std::vector<double> m = numbers(text);
            if (text.startsWith(QLatin1String("matrix")) && m.size() == 6)
                t = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * t;
            else if (text.startsWith(QLatin1String("translate")) && !m.empty())
                t = QTransform::fromTranslate(m[0], m.size() > 1 ? m[1] : 0) * t;
        }
        const double stroke = a.hasAttribute(QStringLiteral("stroke-width")) ? value("stroke-width") : strokes.back();
        QString paint = paints.back();
        for (const char* name : {"fill", "stroke"})
            if (colours.contains(a.value(QLatin1String(name)).toString(), Qt::CaseInsensitive)) paint = a.value(QLatin1String(name)).toString();
        const QString tag = xml.name().toString();
        std::vector<double> points;
        if (tag == QLatin1String("path")) points = numbers(a.value(QStringLiteral("d")).toString());
        else if (tag == QLatin1String("polyline") || tag == QLatin1String("polygon"))
            points = numbers(a.value(QStringLiteral("points")).toString());
        else if (tag == QLatin1String("line")) points = {value("x1"), value("y1"), value("x2"), value("y2")};
        else if (tag == QLatin1String("rect") || tag == QLatin1String("image"))
            points = {value("x"), value("y"), value("x") + value("width"), value("y") + value("height")};
        else if (tag == QLatin1String("circle") || tag == QLatin1String("ellipse")) {
            const double rx = a.hasAttribute(QStringLiteral("r")) ? value("r") : value("rx");
            const double ry = a.hasAttribute(QStringLiteral("r")) ? value("r") : value("ry");
            points = {value("cx") - rx, value("cy") - ry, value("cx") + rx, value("cy") + ry};
        } else if (tag == QLatin1String("text")) {
            const double size = a.hasAttribute(QStringLiteral("font-size")) ? value("font-size") : 12;
            const double x = value("x"), y = value("y");
            const qsizetype characters = xml.readElementText(QXmlStreamReader::IncludeChildElements).size();
            points = {x - size, y - 2 * size, x + size * double(characters + 1), y + size};
            const QRectF box = t.mapRect(QRectF(QPointF(points[0], points[1]), QPointF(points[2], points[3])));
            if (!box.intersects(pageRect)) off << QStringLiteral("text at %1,%2").arg(box.left()).arg(box.top());
            continue;  // (its end was read with its text)
        }
        transforms.push_back(t);
        strokes.push_back(stroke);
        paints.push_back(paint);
        if (points.size() < 2 || paint.isEmpty()) continue;
        QPolygonF corners;
        for (size_t i = 0; i + 1 < points.size(); i += 2) corners << QPointF(points[i], points[i + 1]);
        const double grow = 1 + stroke / 2;
        const QRectF box = t.map(corners).boundingRect().adjusted(-grow, -grow, grow, grow);
        if (!box.intersects(pageRect))
            off << QStringLiteral("%1 at %2,%3 %4x%5").arg(tag).arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return off;
}

// How many pixels of a differ from b's by more than `levels` in some colour channel, leaving out
// those next to a light pixel of either (the edges of letters, which an SVG renderer smooths and
// which grow bolder where texts lie one over the other; the light grey of the tool bar).
int PixelsDifferingBesideLetters(const QImage& a, const QImage& b, int levels) {
    const auto light = [](QRgb p) { return qRed(p) >= 160 && qGreen(p) >= 160 && qBlue(p) >= 160; };
    int differing = 0;
    for (int y = 1; y + 1 < a.height(); ++y)
        for (int x = 1; x + 1 < a.width(); ++x) {
            bool nearLetter = false;
            for (int dy = -1; dy <= 1 && !nearLetter; ++dy)
                for (int dx = -1; dx <= 1 && !nearLetter; ++dx)
                    nearLetter = light(a.pixel(x + dx, y + dy)) || light(b.pixel(x + dx, y + dy));
            if (nearLetter) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                         std::abs(qBlue(p) - qBlue(q)) > levels;
        }
    return differing;
}

// A text of n characters: words of a sentence over and over.
QString Words(int n) { return kovatest::Repeated(QStringLiteral("The quick brown fox jumps over the lazy dog. "), n); }

// A properties file: channels in colours round the hue circle (with titles of that many
// characters), legends with the same lines each, labels with captions of that many characters.
struct PlotFile {
    const char* name;
    int channels, titleChars, legends;
    QStringList legendLines;
    int labels, captionChars;
};

QStringList PropertiesLines(const PlotFile& p) {
    QStringList lines{QStringLiteral("File Type = Plot Config"),
                      QStringLiteral("ChannelCount = %1").arg(p.channels),
                      QStringLiteral("XAxisCount = 1"),
                      QStringLiteral("YAxisCount = 1"),
                      QStringLiteral("LegendCount = %1").arg(p.legends),
                      QStringLiteral("LabelCount = %1").arg(p.labels),
                      QStringLiteral("DataViewCount = 1")};
    for (int i = 0; i < p.channels; ++i) {
        lines << QStringLiteral("Channel%1.Color = %2").arg(i).arg(QColor::fromHsv(i * 37 % 360, 255, 255).rgb() & 0xFFFFFF);
        if (p.titleChars > 0) lines << QStringLiteral("Channel%1.TitleText = %2").arg(i).arg(Words(p.titleChars));
    }
    for (int i = 0; i < p.legends; ++i)
        for (const QString& line : p.legendLines) lines << QStringLiteral("Legend%1.%2").arg(i).arg(line);
    for (int i = 0; i < p.labels; ++i)
        lines << QStringLiteral("Label%1.Caption = %2").arg(i).arg(p.captionChars > 0 ? Words(p.captionChars) : QStringLiteral("Title"));
    return lines;
}

}  // namespace legendbounds

// Files whose legends and texts reach far beyond an 800 x 600 plot, on every output: the shown
// plot's paint, the image render, the SVG export, the recorded picture (played back, and played
// back into an SVG) and the PDF print. Each ends with a picture of the plot's size; the image,
// the recorded picture and the SVG show what the screen shows (the smoothed edges of letters
// aside), and neither SVG holds an element wholly off the page. (Once, the 200 legends' samples
// made the SVG export run out of memory, 20 of them wrote 200 MB, and drawing the titles laid out
// ten thousand glyphs of 4,096 pixels far off the plot.)
TEST_F(LegendBounds, FilesReachingFarBeyondThePlotEndOnEveryOutput) {
    const std::vector<PlotFile> files{
        {"legends_200x200_tall", 200, 0, 200, {QStringLiteral("LineColumnHeight = 40000")}, 1, 0},
        {"legends_200x200_wrap_cols_max", 200, 0, 200, {QStringLiteral("WrapColDesiredCount = 2147483647")}, 1, 0},
        {"titles_10000_font_4096_far_spacing", 20, 10000, 1,
         {QStringLiteral("Font.Height = -4096"), QStringLiteral("ColumnSpacing = 1E300"), QStringLiteral("WrapColSpacingMin = 1E300"),
          QStringLiteral("WrapColDesiredCount = 3")},
         1, 0},
        {"titles_10000_font_4096_wrapped", 20, 10000, 1,
         {QStringLiteral("Font.Height = -4096"), QStringLiteral("ChannelNameMaxWidth = 1E300"), QStringLiteral("ColumnSpacing = 1E300")},
         1, 0},
        {"labels_50x100000", 1, 0, 1, {}, 50, 100000},
    };
    QTemporaryDir dir;
    ScopedPdfPrintTarget target;
    target->resolution = 30;
    for (const PlotFile& file : files) {
        SCOPED_TRACE(file.name);
        const QString name = QString::fromLatin1(file.name);
        const QString properties = dir.filePath(name + QStringLiteral(".ini"));
        {
            QFile f(properties);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(PropertiesLines(file).join(QStringLiteral("\r\n")).toUtf8());
        }
        TIkPlot plot;
        plot.SetBounds(0, 0, 800, 600);
        plot.LoadPropertiesFromFile(properties);
        ASSERT_EQ(plot.LegendCount(), file.legends);

        const QImage screen = kovatest::Render(&plot);
        const QImage image = plot.RenderImage().convertToFormat(QImage::Format_RGB32);
        const QString svgFile = dir.filePath(name + QStringLiteral(".svg"));
        plot.SaveImageToMetaFile(svgFile);
        QFile svgRead(svgFile);
        ASSERT_TRUE(svgRead.open(QIODevice::ReadOnly));
        const QByteArray svg = svgRead.readAll();
        const TMetafile* recording = plot.GetSnapShotPicture();
        const QImage recorded = recording->ToImage(800, 600, Qt::black);
        const QByteArray replayed =
            kovatest::SvgOf({800, 600}, [&](QPainter& painter) { recording->Draw(painter, QRectF(0, 0, 800, 600)); });
        target->fileName = dir.filePath(name + QStringLiteral(".pdf"));
        plot.SetPrintShowDialog(false);
        plot.PrintChart();
        const QImage printed = kovatest::RenderPdfPage(target->fileName, 30);

        SaveTestImage(image, QStringLiteral("kits_instruments/legend_bounds_%1").arg(name));
        ASSERT_EQ(screen.size(), QSize(800, 600));
        ASSERT_EQ(image.size(), QSize(800, 600));
        EXPECT_EQ(kovatest::PixelsDiffering(screen, image, 0), 0);
        QSvgRenderer renderer(svg);
        QImage svgImage(800, 600, QImage::Format_RGB32);
        svgImage.fill(Qt::black);
        {
            QPainter p(&svgImage);
            renderer.render(&p, QRectF(0, 0, 800, 600));
        }
        SaveTestImage(svgImage, QStringLiteral("kits_instruments/legend_bounds_%1_svg").arg(name));
        EXPECT_LT(PixelsDifferingBesideLetters(svgImage, image, 60), 800 * 600 / 100);
        EXPECT_LT(kovatest::PixelsDiffering(recorded, image, 60), 800 * 600 / 100);
        EXPECT_LT(svg.size(), 32 * 1024 * 1024);
        // What the legends and the texts write: texts, and shapes in the channels' colours.
        QStringList colours;
        for (int i = 0; i < plot.ChannelCount(); ++i) {
            const QRgb c = ToQColor(plot.GetChannel(i)->Color()).rgb();
            colours << QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
        EXPECT_EQ(ElementsOffThePage(svg, {800, 600}, colours).mid(0, 10).join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_EQ(ElementsOffThePage(replayed, {800, 600}, colours).mid(0, 10).join(QStringLiteral("; ")).toStdString(), "");
        ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
        EXPECT_LT(QFileInfo(target->fileName).size(), 32 * 1024 * 1024);
    }
}
