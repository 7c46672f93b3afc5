// Lines, rectangles and ellipses reaching far past the page of a vector device (an SVG file, a
// recorded picture, a PDF file): what is written lies within the page widened by the pen, and the
// page shows what the same drawing shows written whole: the same drawing with its far ends
// brought in, drawn on a larger page of which the page is the middle (dash patterns repeat, so the
// far ends are as far into their patterns as the near ones), or for ellipses a billion pixels
// across, rectangles whose edges lie where the ellipses' round ends do.
#include "TestTypes.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/SvgTestSupport.h"
#include "tests/support/VectorOutput.h"

#include "platform/gui/Headless.h"
#include "platform/gui/Picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <functional>
#include <string>

// (Named apart: the test files of this folder are compiled together.)
namespace {
namespace far_shapes {

constexpr QSize kPage(160, 120);
// The pages are rendered at twice their size: at its own size Qt's renderer starts the dashes of a
// one-pixel line anew where it enters the picture, wherever the line starts.
constexpr int kScale = 2;

enum class Device { Svg, Picture, Pdf };

const char* NameOf(Device d) {
    switch (d) {
        case Device::Svg: return "svg";
        case Device::Picture: return "picture";
        default: return "pdf";
    }
}

// How a drawing looks: the pen and the brush.
struct Look {
    const char* name;
    TPenStyle style;
    int width;
    TBrushStyle brush;
    bool opaque;  // dash gaps in the background colour
};

const Look kLooks[] = {
    {"thin_solid", psSolid, 0, bsClear, false},
    {"thin_dashdotdot_opaque_filled", psDashDotDot, 1, bsSolid, true},
    {"thin_dot_hatched", psDot, 1, bsDiagCross, false},
    {"wide3_dash_hatched", psDash, 3, bsDiagCross, false},
    {"wide5_solid_filled", psSolid, 5, bsSolid, false},
    {"wide5_dashdot", psDashDot, 5, bsClear, false},
    {"no_pen_filled", psClear, 1, bsSolid, false},
};

void Apply(TCanvas& c, const Look& look) {
    c.Pen()->SetColor(clBlue);
    c.Pen()->SetStyle(look.style);
    c.Pen()->SetWidth(look.width);
    c.Brush()->SetColor(clLime);
    c.Brush()->SetStyle(look.brush);
    c.SetBkMode(look.opaque ? bmOpaque : bmTransparent);
    c.SetBkColor(clYellow);
}

// What a device wrote.
struct Written {
    std::vector<QPointF> points;  // every coordinate, in the canvas's logical coordinates
    bool read = false;            // the coordinates could be read back
    qint64 bytes = 0;
    // The page (0, 0)-(kPage) rendered at scale: the renderer draws the page and `around` pixels
    // around it, so that what lies there is not cut by the renderer itself (Qt's renderer moves
    // the dashes of a line it cuts at the picture's edge), and the page is cut out of that.
    std::function<QImage(int around)> render;
    double scale = kScale;
};

// The resolution PDF pages are rendered at (150 dpi: the edges of the pens' pixels fall between the
// rendered pixels, where they come out alike whatever the path).
constexpr int kPdfDpi = 150;

// Draws on the device: a page of kPage widened by margin on every side, the canvas's logical
// (0, 0) at the page's corner (a caller's painter moved by margin).
Written Write(Device device, int margin, const std::function<void(TCanvas&)>& draw, const QString& pdfName) {
    Written out;
    const QSize whole = kPage + QSize(2 * margin, 2 * margin);
    const auto onPainter = [&](QPainter& p) {
        p.translate(margin, margin);
        TCanvas c(&p);
        draw(c);
    };
    const auto toLogical = [&](std::vector<QPointF> pts) {
        for (QPointF& p : pts) p -= QPointF(margin, margin);
        return pts;
    };
    if (device == Device::Svg) {
        const QByteArray file = kovatest::SvgOf(whole, onPainter);
        out.bytes = file.size();
        out.points = toLogical(kovatest::SvgCoordinates(file));
        out.read = true;
        out.render = [svg = file, margin](int around) {
            QSvgRenderer renderer(svg);
            const QRectF area(margin - around, margin - around, kPage.width() + 2 * around, kPage.height() + 2 * around);
            renderer.setViewBox(area);
            QImage image = WhiteImage(kScale * int(area.width()), kScale * int(area.height()));
            QPainter p(&image);
            renderer.render(&p, QRectF(QPointF(0, 0), kScale * area.size()));
            p.end();
            return image.copy(QRect(kScale * QPoint(around, around), kScale * kPage));
        };
    } else if (device == Device::Picture) {
        auto metafile = std::make_shared<TMetafile>();
        metafile->Record(whole.width(), whole.height(), QString(), QString(), onPainter);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPicture copy = metafile->Picture();
        copy.save(&buffer);
        out.bytes = buffer.data().size();
        out.points = toLogical(kovatest::PictureCoordinates(metafile->Picture()));
        out.read = true;
        out.render = [metafile, whole, margin](int around) {
            QImage image = WhiteImage(kScale * (kPage.width() + 2 * around), kScale * (kPage.height() + 2 * around));
            QPainter p(&image);
            metafile->Draw(p, QRectF(kScale * QPointF(around - margin, around - margin), kScale * QSizeF(whole)));
            p.end();
            return image.copy(QRect(kScale * QPoint(around, around), kScale * kPage));
        };
    } else {
        QPdfWriter writer(pdfName);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(whole), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        {
            QPainter p(&writer);
            onPainter(p);
        }
        QFile file(pdfName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        out.bytes = pdf.size();
        // The page's default space has y upwards from its bottom edge.
        for (const QPointF& p : kovatest::PdfPageCoordinates(pdf, &out.read))
            out.points.emplace_back(p.x() - margin, whole.height() - p.y() - margin);
        // (The viewer renders the page's area alone; margins are whole multiples of 72 / 150 of
        // an inch, so that the area starts on a whole pixel.)
        out.scale = kPdfDpi / 72.0;
        out.render = [pdfName, margin](int) {
            const double scale = kPdfDpi / 72.0;
            return kovatest::RenderPdfArea(pdfName, kPdfDpi,
                                           QRect(QPoint(int(std::lround(margin * scale)), int(std::lround(margin * scale))),
                                                 QSize(int(kPage.width() * scale), int(kPage.height() * scale))));
        };
    }
    return out;
}

// Every dash pattern of the looks repeats after this many pixels, at every place along a line,
// along a rectangle's outline from its corner and from the middle of its first side.
constexpr int kRepeat = 4320;

// How far the far parts of a drawing reach off the page: near, within the larger page the whole
// drawing is written on, or about a billion pixels, as far into every dash pattern as near.
struct Reach {
    bool far = false;
    int operator()(int near) const { return far ? near + kRepeat * ((1000000000 - near) / kRepeat) : near; }
};

struct Scene {
    const char* name;
    std::function<void(TCanvas&, Reach)> draw;
    // Where closed outlines start on the page, for a thin pen (the middle of a first side) and for a
    // wide one (a first corner). Dashed, the first and the last dash meeting there are one stroke
    // written whole and two written cut (the dash offsets differ), which a renderer smooths apart:
    // the pixels there may differ by their smoothing.
    std::vector<QPointF> thinStarts, wideStarts;
};

const Scene kScenes[] = {
    {"lines",
     [](TCanvas& c, Reach reach) {
         // In from the far left, and down from far above.
         c.MoveTo(20 - reach(90), 30);
         c.LineTo(100, 30);
         c.MoveTo(130, 40 - reach(100));
         c.LineTo(130, 100);
         // Out from the page to far below right, slanting.
         const int n = reach.far ? 300000000 : 40;
         c.MoveTo(70, 50);
         c.LineTo(70 + 3 * n, 50 + 2 * n);
         // Round a corner: in from the far left, down to far below.
         c.Polyline({TPoint(20 - reach(60), 80), TPoint(60, 80), TPoint(60, 80 + reach(80))});
         // Joined segments in from far above, and a segment far off the page.
         c.LineSegments({TPoint(100, 10 - reach(70)), TPoint(100, 60), TPoint(100, 60), TPoint(150, 60),
                         TPoint(reach(200), 5), TPoint(reach(200) + 50, 5)});
         // The outline of a four-cornered polygon with two far corners (its sides keep their
         // directions whatever the reach).
         c.Brush()->SetStyle(bsClear);
         c.Polygon({TPoint(10, 100), TPoint(80, 95), TPoint(80, 95 + reach(60)), TPoint(10, 100 + reach(60))});
     },
     {QPointF(45.5, 98)},
     {QPointF(10.5, 100.5)}},
    {"rectangles",
     [](TCanvas& c, Reach reach) {
         // Over the whole page; with its right edge across the page; with its top left corner on
         // the page; a sliver two pixels wide down the page; one far off the page.
         c.Rectangle(-reach(120), -reach(120), 160 + reach(120), 120 + reach(120));
         c.Rectangle(-reach(120), -reach(120), 100, 120 + reach(120));
         c.Rectangle(60, 50, 160 + reach(120), 120 + reach(120));
         c.Rectangle(30, -reach(120), 32, 120 + reach(120));
         c.Rectangle(reach(300), reach(300), reach(300) + 40, reach(300) + 40);
         // A sliver one pixel wide: a thin pen draws it as a line of the pen's colour. (A wide pen
         // strokes it as a line too; an SVG viewer draws the whole one, a rectangle without width,
         // not at all.)
         if (c.Pen()->Width() <= 1) c.Rectangle(140, -reach(120), 141, 120 + reach(120));
     },
     {},
     {QPointF(60.5, 50.5)}},
};

struct Case {
    const Scene* scene;
    const Look* look;
    Device device;
};

std::string CaseName(const Case& c) {
    return std::string(c.scene->name) + "_" + c.look->name + "_" + NameOf(c.device);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Scene& s : kScenes)
        for (const Look& l : kLooks)
            for (const Device d : {Device::Svg, Device::Picture, Device::Pdf})
                if (l.style != psClear || std::string(s.name) != "lines") cases.push_back({&s, &l, d});
    return cases;
}

// The page widened by the pen: what a vector device may be given (the pen's width, and two pixels
// for the rounding of a transformation and one for the right and bottom edges).
QRectF Allowed(const Look& look) {
    const double grow = std::max(1, look.width) + 3;
    return QRectF(QPointF(0, 0), kPage).adjusted(-grow, -grow, grow, grow);
}

// How far apart two pixels are: the largest difference of their colour channels.
int Off(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// Saves the far drawing's page, the whole drawing's and their differences (red) side by side,
// twice enlarged.
void SaveComparison(const QImage& far, const QImage& whole, const QString& name) {
    const int w = far.width(), h = far.height(), gap = 4;
    QImage both(3 * w + 2 * gap, h, QImage::Format_RGB32);
    both.fill(Qt::gray);
    QImage differences = WhiteImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Off(far.pixel(x, y), whole.pixel(x, y)) > 8)
                differences.setPixel(x, y, qRgb(255, 0, 0));
    QPainter p(&both);
    p.drawImage(0, 0, far);
    p.drawImage(w + gap, 0, whole);
    p.drawImage(2 * (w + gap), 0, differences);
    p.end();
    SaveTestImage(both.scaled(both.size() * 2), name);
}

// How many pixels of a differ from b's by more than 8 levels in some colour channel, leaving out
// those within radius (page pixels) of the points; the pages are rendered at scale.
int PixelsDifferingApartFrom(const QImage& a, const QImage& b, double scale, const std::vector<QPointF>& points,
                             double radius) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QPointF centre((x + 0.5) / scale, (y + 0.5) / scale);
            if (std::any_of(points.begin(), points.end(), [&](const QPointF& p) {
                    return std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= radius;
                }))
                continue;
            n += Off(a.pixel(x, y), b.pixel(x, y)) > 8;
        }
    return n;
}

// How two renderings of a page differ: pixels off by more than 8 levels in some colour channel
// (the smoothing of an edge placed a little apart), those off by more than 128 from every pixel
// within one pixel of them in the other rendering (ink where the other has paper, more than a
// pixel away: a dash or an edge out of place, a line or a fill missing), and the pixels inked in
// either.
struct Differences {
    int slight = 0, stark = 0, inked = 0;
};

Differences Compare(const QImage& a, const QImage& b) {
    const auto off = Off;
    // Whether pixel (x, y) of one is within 128 levels of some pixel near it in the other.
    const auto nearby = [&](const QImage& one, const QImage& other, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (other.rect().contains(x + dx, y + dy) && off(one.pixel(x, y), other.pixel(x + dx, y + dy)) <= 128)
                    return true;
        return false;
    };
    Differences d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.slight += off(p, q) > 8;
            d.stark += off(p, q) > 128 && (!nearby(a, b, x, y) || !nearby(b, a, x, y));
            d.inked += (p & 0xFFFFFF) != 0xFFFFFF || (q & 0xFFFFFF) != 0xFFFFFF;
        }
    return d;
}

// Every coordinate the output holds lies within the page widened by the pen; true when so (then
// the output may be rendered: far ends take a viewer minutes and gigabytes).
bool WrittenWithin(const Written& w, const Look& look) {
    EXPECT_TRUE(w.read) << "the output's coordinates could not be read";
    const QRectF outside = kovatest::PointsOutside(w.points, Allowed(look));
    EXPECT_TRUE(outside.isNull()) << "coordinates written from " << outside.left() << "," << outside.top() << " to "
                                  << outside.right() << "," << outside.bottom();
    return w.read && outside.isNull();
}

class VectorFarShapes : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
};

TEST_P(VectorFarShapes, AreWrittenWithinThePageAndShowWhatTheyShowWhole) {
    const Case& c = GetParam();
    const std::string name = CaseName(c);
    const auto drawing = [&](Reach reach) {
        return [&c, reach](TCanvas& canvas) {
            Apply(canvas, *c.look);
            c.scene->draw(canvas, reach);
        };
    };
    constexpr int kMargin = 300;
    const Written far = Write(c.device, 0, drawing(Reach{true}), dir.filePath(QStringLiteral("far.pdf")));
    const Written whole = Write(c.device, kMargin, drawing(Reach{false}), dir.filePath(QStringLiteral("whole.pdf")));
    ASSERT_TRUE(WrittenWithin(far, *c.look));
    RecordProperty("FarBytes", int(far.bytes));
    const QImage farPage = far.render(20), wholePage = whole.render(kMargin);
    ASSERT_FALSE(farPage.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
    ASSERT_FALSE(wholePage.isNull());
    SaveComparison(farPage, wholePage, QStringLiteral("canvas_vector_far_%1").arg(QString::fromStdString(name)));
    // The drawing shows on the page, as it does whole.
    ASSERT_GT(kovatest::PixelsDiffering(wholePage, WhiteImage(wholePage.width(), wholePage.height()), 0), 400);
    const bool thin = c.look->width <= 1, dashed = c.look->style != psSolid && c.look->style != psClear;
    const std::vector<QPointF> starts = dashed ? (thin ? c.scene->thinStarts : c.scene->wideStarts) : std::vector<QPointF>();
    if (c.device != Device::Pdf) {
        EXPECT_EQ(PixelsDifferingApartFrom(farPage, wholePage, far.scale, starts, std::max(1, c.look->width) / 2.0 + 2), 0);
    } else {
        // The viewer fits the edges of a straight stroke to whole pixels by the path it is on: a
        // piece of a line comes out a little apart from the whole line.
        const Differences d = Compare(farPage, wholePage);
        EXPECT_EQ(d.stark, 0);
        EXPECT_LE(d.slight, d.inked / 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, VectorFarShapes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

// Ellipses across the page: round the whole page; the right end of a flat one; the left end and
// the top end of round ones; one far off the page. r: how far they reach.
void Ellipses(TCanvas& c, int r) {
    c.Ellipse(-r, -r, 160 + r, 120 + r);
    c.Ellipse(-2 * r, 20, 100, 100);
    c.Ellipse(40, 60 - r, 40 + 2 * r, 60 + r);
    c.Ellipse(-r, 70, 160 + r, 70 + 2 * r);
    c.Ellipse(r, r, 2 * r, 2 * r);
}

struct EllipseCase {
    const Look* look;
    Device device;
};

std::string EllipseCaseName(const EllipseCase& c) { return std::string(c.look->name) + "_" + NameOf(c.device); }

std::vector<EllipseCase> EllipseCases() {
    std::vector<EllipseCase> cases;
    for (const Look& l : kLooks)
        for (const Device d : {Device::Svg, Device::Picture, Device::Pdf}) cases.push_back({&l, d});
    return cases;
}

class VectorFarEllipses : public ::testing::TestWithParam<EllipseCase> {
protected:
    QTemporaryDir dir;
};

// Ellipses reaching 600 pixels past the page are written cut, and the page shows what they show
// written whole: outlines, fills, and dashes where the whole outline has them (as far as a
// renderer measures a curve's length: to a tenth of a pixel or so).
TEST_P(VectorFarEllipses, ReachingPastThePageShowWhatTheyShowWhole) {
    const EllipseCase& c = GetParam();
    const std::string name = EllipseCaseName(c);
    const auto draw = [&](TCanvas& canvas) {
        Apply(canvas, *c.look);
        Ellipses(canvas, 600);
    };
    constexpr int kMargin = 1440;  // a whole number of 72 / 150 of an inch
    const Written cut = Write(c.device, 0, draw, dir.filePath(QStringLiteral("cut.pdf")));
    const Written whole = Write(c.device, kMargin, draw, dir.filePath(QStringLiteral("whole.pdf")));
    ASSERT_TRUE(WrittenWithin(cut, *c.look));
    const QImage cutPage = cut.render(20), wholePage = whole.render(20);
    ASSERT_FALSE(cutPage.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
    ASSERT_FALSE(wholePage.isNull());
    SaveComparison(cutPage, wholePage, QStringLiteral("canvas_vector_ellipses_%1").arg(QString::fromStdString(name)));
    ASSERT_GT(kovatest::PixelsDiffering(wholePage, WhiteImage(wholePage.width(), wholePage.height()), 0), 400);
    // Curves are flattened into lines by the renderer, a piece of one apart from the whole: the
    // pixels along them differ by their smoothing (Qt's renderer without smoothing, for the
    // recorded picture, by a pixel). Qt's renderer moves the dashes of a curve it cuts at the
    // picture's edge, as the whole ellipses are here: dashes are compared on the PDF file.
    const Differences d = Compare(cutPage, wholePage);
    RecordProperty("PixelsDiffering", d.slight);
    const bool dashed = c.look->style != psSolid && c.look->style != psClear;
    if (!dashed || c.device == Device::Pdf) EXPECT_EQ(d.stark, 0);
    if (c.device == Device::Pdf) EXPECT_LE(d.slight, d.inked / 20);
}

// Ellipses a billion pixels across whose round ends (left, top) or whole (round the page) lie on
// the page, and one far off it: what is written lies within the page widened by the pen, and the
// page shows what rectangles with those edges show (within a pixel of the round end, an ellipse a
// billion pixels across is as straight as a rectangle's edge: a few millionths of a pixel off).
// Dashes are compared on ellipses reaching 600 pixels past the page, above; here they lie where the
// outline's length from its start puts them.
TEST_P(VectorFarEllipses, ABillionPixelsAcrossAreWrittenWithinThePage) {
    const EllipseCase& c = GetParam();
    const std::string name = EllipseCaseName(c);
    constexpr int kFar = 1000000000;
    const Written far = Write(c.device, 0, [&](TCanvas& canvas) {
        Apply(canvas, *c.look);
        canvas.Ellipse(-kFar, -kFar, 160 + kFar, 120 + kFar);
        canvas.Ellipse(40, 60 - kFar, 40 + 2 * kFar, 60 + kFar);
        canvas.Ellipse(-kFar, 70, 160 + kFar, 70 + 2 * kFar);
        canvas.Ellipse(kFar, kFar, 2 * kFar, 2 * kFar);
    }, dir.filePath(QStringLiteral("far.pdf")));
    ASSERT_TRUE(WrittenWithin(far, *c.look));
    RecordProperty("FarBytes", int(far.bytes));
    const bool dashed = c.look->style != psSolid && c.look->style != psClear;
    if (dashed) return;
    const Written edges = Write(c.device, 0, [&](TCanvas& canvas) {
        Apply(canvas, *c.look);
        canvas.Rectangle(-20, -20, 180, 140);
        canvas.Rectangle(40, -20, 200, 140);
        canvas.Rectangle(-20, 70, 180, 200);
    }, dir.filePath(QStringLiteral("edges.pdf")));
    const QImage farPage = far.render(20), edgesPage = edges.render(20);
    ASSERT_FALSE(farPage.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
    ASSERT_FALSE(edgesPage.isNull());
    SaveComparison(farPage, edgesPage, QStringLiteral("canvas_vector_far_ellipses_%1").arg(QString::fromStdString(name)));
    ASSERT_GT(kovatest::PixelsDiffering(edgesPage, WhiteImage(edgesPage.width(), edgesPage.height()), 0), 400);
    if (c.device != Device::Pdf) {
        EXPECT_EQ(kovatest::PixelsDiffering(farPage, edgesPage, 8), 0);
    } else {
        // (The viewer fits a straight stroke's edges to whole pixels, a curve's not.)
        EXPECT_EQ(Compare(farPage, edgesPage).stark, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, VectorFarEllipses, ::testing::ValuesIn(EllipseCases()),
                         [](const ::testing::TestParamInfo<EllipseCase>& info) { return EllipseCaseName(info.param); });

}  // namespace far_shapes
}  // namespace
