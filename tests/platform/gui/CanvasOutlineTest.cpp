// Outlines of wide and dashed pens. An ordinary outline is the painter's own stroke of it, pixel
// for pixel. A crowded one (thousands of sides across every row, as a star of long chords has),
// which the painter strokes in time that grows with the square of its sides, covers the pixels
// whose centres lie within half the pen's width of its dashes, on every device, each dash where
// the whole outline has it.
#include "TestTypes.h"

#include "platform/gui/Headless.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PolygonWinding.h"
#include "tests/support/StrokeDistance.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// A pen as the canvas takes it.
struct Pen {
    int width;
    TPenStyle style;
};

std::string Describe(const Pen& pen) {
    return "width " + std::to_string(pen.width) + " style " + std::to_string(int(pen.style));
}

// The outline of the corners as the canvas strokes it with the pen.
kovatest::DashedOutline OutlineOf(const std::vector<TPoint>& corners, const Pen& pen) {
    return kovatest::DashedOutline(corners, pen.width, pen.style);
}

// A star of n corners whose chords all cross the rectangle round (cx, cy) of radii rx and ry.
std::vector<TPoint> Star(int n, double cx, double cy, double rx, double ry) {
    std::vector<TPoint> corners;
    for (int k = 0; k < n; ++k) {
        const auto [x, y] = kovatest::LongChordStarCorner(n, k, cx, cy, rx, ry);
        corners.emplace_back(int(std::lround(x)), int(std::lround(y)));
    }
    return corners;
}

void SetOutlinePen(TCanvas& c, const Pen& pen) {
    c.Pen()->SetColor(clBlue);
    c.Pen()->SetWidth(pen.width);
    c.Pen()->SetStyle(pen.style);
    c.Brush()->SetStyle(bsClear);
}

// The outputs an outline is drawn on.
enum class Output { Image, OriginAndClip, CallersPainter, Picture };
const char* NameOf(Output o) {
    switch (o) {
        case Output::Image: return "image";
        case Output::OriginAndClip: return "window origin and clip rectangle";
        case Output::CallersPainter: return "a caller's painter, moved and clipped";
        default: return "recorded picture, played back";
    }
}
// Where the outputs show the outline, in the image's pixels, and what moves its points there.
const QRect kClip(30, 20, 150, 100);
const QPoint kMove(7, 4);
const QPoint kOrigin(-12, 9);

// The outline drawn as a polygon on an output the size of a white image; its logical points are
// the image's pixels (a canvas with a window origin or a moved painter gets them shifted back).
QImage Drawn(Output output, QSize size, const std::vector<TPoint>& corners, const Pen& pen) {
    QImage img = WhiteImage(size.width(), size.height());
    const auto shifted = [&](QPoint by) {
        std::vector<TPoint> moved;
        for (const TPoint& p : corners) moved.emplace_back(p.X - by.x(), p.Y - by.y());
        return moved;
    };
    switch (output) {
        case Output::Image: {
            TCanvas c(&img);
            SetOutlinePen(c, pen);
            c.Polygon(corners);
            break;
        }
        case Output::OriginAndClip: {
            TCanvas c(&img);
            c.SetWindowOrg(kOrigin.x(), kOrigin.y());
            c.SetClipRect(FromQRect(kClip.translated(kOrigin)));
            SetOutlinePen(c, pen);
            c.Polygon(shifted(-kOrigin));
            break;
        }
        case Output::CallersPainter: {
            QPainter painter(&img);
            painter.translate(kMove);
            painter.setClipRect(kClip.translated(-kMove));
            TCanvas c(&painter);
            SetOutlinePen(c, pen);
            c.Polygon(shifted(kMove));
            break;
        }
        case Output::Picture: {
            QPicture picture;
            {
                QPainter painter(&picture);
                painter.setClipRect(QRect(QPoint(0, 0), size));
                TCanvas c(&painter);
                SetOutlinePen(c, pen);
                c.Polygon(corners);
            }
            // The pixels are held as an image, not as a rectangle for each run: a plot of a
            // thousand such outlines would grow past what a picture can hold.
            EXPECT_LT(picture.size(), size.width() * size.height() / 2);
            QPainter painter(&img);
            picture.play(&painter);
            break;
        }
    }
    return img;
}

QRect Shows(Output output, QSize size) {
    return output == Output::OriginAndClip || output == Output::CallersPainter ? kClip : QRect(QPoint(0, 0), size);
}

// The painter's own stroke of the outline through the centres of the corners' pixels; moved: its
// points shifted back by kMove and the painter moved by it and clipped to kClip, as a caller's is.
QImage PaintersStroke(QSize size, const std::vector<TPoint>& corners, const Pen& pen, bool moved = false) {
    QImage img = WhiteImage(size.width(), size.height());
    QPainter p(&img);
    const QPoint by = moved ? kMove : QPoint();
    if (moved) {
        p.translate(by);
        p.setClipRect(kClip.translated(-by));
    }
    QPen qpen(Qt::blue, pen.width);
    const std::vector<double> pattern = kovatest::WidePenPattern(pen.width, pen.style);
    if (!pattern.empty()) {
        QList<qreal> widths;
        for (double v : pattern) widths << v / pen.width;
        qpen.setDashPattern(widths);
    }
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    p.setPen(qpen);
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    for (const TPoint& c : corners) line << QPointF(c.X - by.x() + 0.5, c.Y - by.y() + 0.5);
    p.drawPolygon(line);
    return img;
}

// The pixels whose centres lie within half the pen of a dash and those further off differ from
// what the image shows (blue and white); pixels within margin of half the pen are left out. Checks
// every step-th pixel of each step-th row inside shows, and that some are in and some are out.
int WrongPixels(const QImage& img, const kovatest::DashedOutline& outline, const Pen& pen, const QRect& shows, int step,
                double margin = 1e-6) {
    int wrong = 0, in = 0, out = 0;
    for (int y = 0; y < img.height(); y += step)
        for (int x = 0; x < img.width(); x += step) {
            const double d = outline.Distance(x + 0.5, y + 0.5) - pen.width / 2.0;
            if (std::abs(d) < margin) continue;
            const bool covered = d < 0 && shows.contains(x, y);
            ++(covered ? in : out);
            if ((At(img, x, y) == clBlue) != covered && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << (covered ? " not drawn" : " drawn") << " (" << d << ")";
        }
    EXPECT_GT(in, 10);
    EXPECT_GT(out, 10);
    return wrong;
}

}  // namespace

// Outlines the painter strokes in little time, whole: a triangle, a star of 64 long chords, a
// wavy ring of 600 short sides, through every output, and the painter's own stroke of each on an
// image: the same pixels, joins and dashes.
TEST(CanvasOutline, OrdinaryOutlinesAreThePaintersOwnStroke) {
    const QSize size(200, 150);
    std::vector<TPoint> ring;
    for (int k = 0; k < 600; ++k) {
        const double a = 2 * std::acos(-1.0) * k / 600, r = 55 + 8 * std::sin(17 * a);
        ring.emplace_back(int(std::lround(100 + r * std::cos(a))), int(std::lround(75 + r * 0.9 * std::sin(a))));
    }
    const std::vector<std::pair<const char*, std::vector<TPoint>>> shapes = {
        {"triangle", {{40, 30}, {170, 60}, {70, 130}}},
        {"star of 64 long chords", Star(64, 100, 75, 85, 65)},
        {"ring of 600 short sides", ring},
    };
    for (const auto& [name, corners] : shapes)
        for (const Pen& pen : {Pen{2, psSolid}, Pen{3, psDash}, Pen{5, psDashDot}, Pen{20, psSolid}, Pen{4, psDot}})
            for (const Output output : {Output::Image, Output::CallersPainter, Output::Picture}) {
                SCOPED_TRACE(std::string(name) + ", " + Describe(pen) + ", " + NameOf(output));
                const QImage drawn = Drawn(output, size, corners, pen);
                const QImage painters = PaintersStroke(size, corners, pen, output == Output::CallersPainter);
                EXPECT_EQ(kovatest::PixelsDiffering(drawn, painters, 0), 0);
            }
}

// Stars of 400 to 2,000 long chords (each crossing hundreds of others) outlined with wide and
// dashed pens, some reaching far past the image, on every output: every pixel whose centre lies
// within half the pen of a dash is drawn, no other. Where the painter can stroke the same outline
// whole in little time (a few hundred sides inside the image), it covers the same pixels but for a
// few on the edge of its stroke, where it rounds its round ends into short straight sides, and at
// corners where the outline turns back.
TEST(CanvasOutline, CrowdedOutlinesCoverThePixelsWithinHalfThePenOfTheirDashes) {
    const QSize size(200, 150);
    struct Case {
        const char* name;
        std::vector<TPoint> corners;
        Pen pen;
    };
    const Case cases[] = {
        {"400 corners, 3-pixel dashes", Star(400, 100, 75, 90, 68), {3, psDash}},
        {"400 corners, 20-pixel solid", Star(400, 100, 75, 90, 68), {20, psSolid}},
        {"1,000 corners, 2-pixel dots", Star(1000, 100, 75, 90, 68), {2, psDot}},
        {"2,000 corners far past the image, 5-pixel dash-dot-dot", Star(2000, 100, 75, 3000, 200), {5, psDashDotDot}},
        {"500 corners, 4-pixel dash-dot, off-centre", Star(500, 150, 40, 120, 100), {4, psDashDot}},
        {"600 corners round a point far below, 4-pixel dashes", Star(600, 100, 2000, 1990, 1990), {4, psDash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels against the dashes on an image, and the other outputs against the image.
        const kovatest::DashedOutline outline = OutlineOf(c.corners, c.pen);
        const QImage image = Drawn(Output::Image, size, c.corners, c.pen);
        SaveTestImage(image.scaled(size * 3), QStringLiteral("canvas_crowded_outline_%1").arg(int(&c - cases)));
        EXPECT_EQ(WrongPixels(image, outline, c.pen, QRect(QPoint(0, 0), size), 1), 0);
        for (const Output output : {Output::OriginAndClip, Output::CallersPainter, Output::Picture}) {
            SCOPED_TRACE(NameOf(output));
            const QImage drawn = Drawn(output, size, c.corners, c.pen);
            QImage seen = WhiteImage(size.width(), size.height());
            QPainter(&seen).drawImage(Shows(output, size), image, Shows(output, size));
            EXPECT_EQ(kovatest::PixelsDiffering(drawn, seen, 0), 0);
        }
        const bool inside = std::all_of(c.corners.begin(), c.corners.end(), [&](const TPoint& p) { return image.rect().contains(p.X, p.Y); });
        if (c.corners.size() > 600 || !inside) continue;
        // The painter's own stroke of an outline inside the image: the same pixels but on the edge.
        // Both saved side by side, enlarged.
        const QImage painters = PaintersStroke(size, c.corners, c.pen);
        QImage both = WhiteImage(2 * size.width() + 10, size.height());
        {
            QPainter p(&both);
            p.drawImage(0, 0, image);
            p.drawImage(size.width() + 10, 0, painters);
        }
        SaveTestImage(both.scaled(both.size() * 3), QStringLiteral("canvas_crowded_outline_%1_and_painters").arg(int(&c - cases)));
        int ink = 0, differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                ink += At(image, x, y) == clBlue;
                if (painters.pixel(x, y) == image.pixel(x, y)) continue;
                ++differing;
                // (Where two sides turn back on each other, the painter's join reaches a little
                // past the round end it stands for.)
                const bool atCorner = std::any_of(c.corners.begin(), c.corners.end(), [&](const TPoint& p) {
                    return std::hypot(p.X - x, p.Y - y) <= c.pen.width;
                });
                const double d = outline.Distance(x + 0.5, y + 0.5) - c.pen.width / 2.0;
                EXPECT_TRUE(std::abs(d) < 0.5 || atCorner) << "pixel " << x << ", " << y << ": " << d;
            }
        EXPECT_LE(differing, ink / 100);
    }
}

// A crowded outline written to an SVG file goes to the file a few sides at a time (each path
// short, as the stroker takes it in little time), each starting its dashes where the whole
// outline has them: the file shows what the image shows, but for the smoothed edges.
TEST(CanvasOutline, CrowdedOutlinesGoToVectorFilesAFewSidesAtATime) {
    const QSize size(200, 150);
    const std::vector<TPoint> corners = Star(1000, 100, 75, 90, 68);
    for (const Pen& pen : {Pen{3, psDash}, Pen{6, psSolid}}) {
        SCOPED_TRACE(Describe(pen));
        const QByteArray svg = SvgOf(size, [&](TCanvas& c) {
            SetOutlinePen(c, pen);
            c.Polygon(corners);
        });
        // The numbers of the shapes' points: none holds more than a few dozen sides.
        QXmlStreamReader xml(svg);
        int shapes = 0, most = 0, points = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || (xml.name() != QLatin1String("polyline") && xml.name() != QLatin1String("path")))
                continue;
            const QString data = xml.attributes().value(xml.name() == QLatin1String("path") ? QStringLiteral("d") : QStringLiteral("points")).toString();
            const int n = int(data.count(QLatin1Char(','))) + int(data.count(QLatin1Char('L')));
            ++shapes;
            most = std::max(most, n);
            points += n;
        }
        EXPECT_GE(shapes, 1000 / 70);
        EXPECT_LE(most, 100);
        EXPECT_GE(points, 1000);
        QSvgRenderer renderer(svg);
        QImage shown = WhiteImage(size.width(), size.height());
        {
            QPainter p(&shown);
            renderer.render(&p, QRectF(QPointF(0, 0), size));
        }
        SaveTestImage(shown, QStringLiteral("canvas_crowded_outline_svg_%1").arg(pen.width));
        // Pixels a pixel or more off the edge of the stroke: the image's colours.
        const kovatest::DashedOutline outline = OutlineOf(corners, pen);
        EXPECT_EQ(WrongPixels(shown, outline, pen, QRect(QPoint(0, 0), size), 1, 1.0), 0);
    }
}

// Crowded one-pixel outlines on vector devices: a recorded picture holds the pixels the screen
// shows, as images (the picture played back at twice the size shows each of them as two by two), dashes and
// gaps in the background colour alike; an SVG file holds them a few sides at a time.
TEST(CanvasOutline, CrowdedOnePixelOutlinesOnPicturesAreTheScreensPixels) {
    const QSize size(200, 150);
    const std::vector<TPoint> corners = Star(3000, 100, 75, 95, 70);
    struct Look {
        TPenStyle style;
        TPenMode mode;
        bool opaque;
    };
    for (const Look& look : {Look{psDash, pmCopy, true}, Look{psDot, pmCopy, false}, Look{psSolid, pmCopy, false},
                             Look{psDashDotDot, pmBlack, false}}) {
        SCOPED_TRACE("style " + std::to_string(int(look.style)) + " mode " + std::to_string(int(look.mode)) +
                     (look.opaque ? " opaque" : ""));
        const auto draw = [&](TCanvas& c) {
            c.Brush()->SetStyle(bsClear);
            c.Pen()->SetColor(clBlue);
            c.Pen()->SetStyle(look.style);
            c.Pen()->SetMode(look.mode);
            c.SetBkMode(look.opaque ? bmOpaque : bmTransparent);
            c.SetBkColor(clYellow);
            c.Polygon(corners);
        };
        QImage screen = WhiteImage(size.width(), size.height());
        {
            TCanvas c(&screen);
            draw(c);
        }
        QPicture picture;
        {
            QPainter p(&picture);
            p.setClipRect(QRect(QPoint(0, 0), size));
            TCanvas c(&p);
            draw(c);
        }
        // As an image a band, not a rectangle for each run of pixels (see above).
        EXPECT_LT(picture.size(), size.width() * size.height() / 2);
        for (const int scale : {1, 2}) {
            QImage played = WhiteImage(scale * size.width(), scale * size.height());
            {
                QPainter p(&played);
                p.scale(scale, scale);
                picture.play(&p);
            }
            SaveTestImage(played, QStringLiteral("canvas_crowded_hairline_%1_x%2").arg(int(look.style)).arg(scale));
            EXPECT_EQ(kovatest::PixelsDiffering(played, screen.scaled(played.size()), 0), 0) << "at " << scale << " times the size";
        }
        const QByteArray svg = SvgOf(size, draw);
        int shapes = 0, most = 0;
        QXmlStreamReader xml(svg);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || (xml.name() != QLatin1String("polyline") && xml.name() != QLatin1String("path")))
                continue;
            ++shapes;
            const QString data = xml.attributes().value(xml.name() == QLatin1String("path") ? QStringLiteral("d") : QStringLiteral("points")).toString();
            most = std::max(most, int(data.count(QLatin1Char(','))));
        }
        EXPECT_GE(shapes, 3000 / 70);
        EXPECT_LE(most, 100);
    }
}

// The two outlines that froze the paint: a star of 60,000 long chords with a 3-pixel dashed pen
// and one of 20,000 with a 20-pixel pen, on an 800 x 600 image and on a recorded picture played
// back, which shows the same pixels.
TEST(CanvasOutline, StarsOfTensOfThousandsOfLongChordsDrawOnImagesAndPictures) {
    const QSize size(800, 600);
    for (const auto& [n, pen] : {std::pair{60000, Pen{3, psDash}}, std::pair{20000, Pen{20, psSolid}}}) {
        SCOPED_TRACE(std::to_string(n) + " corners, " + Describe(pen));
        const std::vector<TPoint> corners = Star(n, 400, 300, 360, 270);
        const QImage image = Drawn(Output::Image, size, corners, pen);
        SaveTestImage(image, QStringLiteral("canvas_star_%1").arg(n));
        const QImage played = Drawn(Output::Picture, size, corners, pen);
        EXPECT_EQ(kovatest::PixelsDiffering(image, played, 0), 0);
        // Every 23rd pixel of every 23rd row against the dashes.
        EXPECT_EQ(WrongPixels(image, OutlineOf(corners, pen), pen, QRect(QPoint(0, 0), size), 23), 0);
    }
}
