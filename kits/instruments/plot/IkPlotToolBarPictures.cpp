// The tool bar's pictures, drawn by our own code. Each is drawn on a 24-unit grid, scaled down
// for the 16-pixel "SMALL" set, on teal (0x808000), the key colour the tool bar makes
// transparent. Antialiasing stays off so that no blended pixel comes near the key.
#include "kits/instruments/plot/IkPlotToolBar.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QPainter&)>;

// The fill of every picture before drawing; the tool bar treats this colour as transparent, and
// none of the pictures below draws with it, so only the untouched background drops out.
const QColor kTeal(0, 128, 128);
const QColor kInk(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kYellow(255, 255, 0);

// Sets a 1-unit pen and a solid brush, so the next closed shapes are outlined in pen and filled
// with fill until another setPen or setBrush replaces them.
void Outline(QPainter& p, const QColor& pen, const QColor& fill) {
    p.setPen(QPen(pen, 1));
    p.setBrush(fill);
}

// A magnifying glass: lens at the top left, handle towards the bottom right.
void Lens(QPainter& p) {
    // The 12-unit lens spans 3 to 15 on both axes, centred near (9,9), where the zoom pictures put
    // their marks; the 3-unit handle starts at the rim corner (15,15).
    Outline(p, kInk, kPaper);
    p.drawEllipse(QRect(3, 3, 12, 12));
    p.setPen(QPen(kInk, 3));
    p.drawLine(15, 15, 20, 20);
}

// A page with a folded corner and text lines.
void Page(QPainter& p, int x, int y, int w, int h) {
    // The top-right corner is cut 4 units in for the fold; grey lines run every 3 units from y + 4
    // while below y + h - 2, e.g. Page(p, 4, 2, 14, 19) draws lines at y 6, 9, 12, 15 and 18, from
    // x 6 to 15.
    Outline(p, kInk, kPaper);
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + w - 4, y), QPoint(x + w, y + 4), QPoint(x + w, y + h),
                            QPoint(x, y + h)}));
    p.setPen(QPen(kGrey, 1));
    for (int ly = y + 4; ly < y + h - 2; ly += 3) p.drawLine(x + 2, ly, x + w - 3, ly);
}

// dx or dy is -1 or 1 and gives the direction the tip points; the base sits 4 units behind the tip
// and spans 8 units, e.g. tip (22,12) with dx 1 gives a base at x 18 from y 8 to 16. The pen is
// off, so only the fill shows.
void Arrow(QPainter& p, QPoint tip, int dx, int dy) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    if (dx != 0)
        p.drawPolygon(QPolygon({tip, QPoint(tip.x() - 4 * dx, tip.y() - 4), QPoint(tip.x() - 4 * dx, tip.y() + 4)}));
    else
        p.drawPolygon(QPolygon({tip, QPoint(tip.x() - 4, tip.y() - 4 * dy), QPoint(tip.x() + 4, tip.y() - 4 * dy)}));
}

// Built once on the first call and shared by every later look-up; the keys are the plain names,
// and the "SMALL" variants reuse the same painter.
const std::map<QString, Painter>& Table() {
    static const std::map<QString, Painter> table{
        {"AUTO",
         [](QPainter& p) {
             Outline(p, kGreen, QColor(0, 192, 0));
             p.drawPolygon(QPolygon({QPoint(6, 4), QPoint(19, 12), QPoint(6, 20)}));
         }},
        {"PAUSE",
         [](QPainter& p) {
             Outline(p, kNavy, QColor(0, 0, 255));
             p.drawRect(6, 4, 4, 16);
             p.drawRect(14, 4, 4, 16);
         }},
        {"SCROLL",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.drawLine(5, 12, 19, 12);
             p.drawLine(12, 5, 12, 19);
             Arrow(p, QPoint(2, 12), -1, 0);
             Arrow(p, QPoint(22, 12), 1, 0);
             Arrow(p, QPoint(12, 2), 0, -1);
             Arrow(p, QPoint(12, 22), 0, 1);
         }},
        {"ZOOM",
         [](QPainter& p) {
             Lens(p);
             p.setPen(QPen(kNavy, 1));
             p.drawLine(6, 9, 12, 9);
             p.drawLine(9, 6, 9, 12);
             p.drawLine(6, 6, 6, 7);
             p.drawLine(12, 11, 12, 12);
         }},
        {"ZOOMOUT",
         [](QPainter& p) {
             Lens(p);
             p.setPen(QPen(kRed, 2));
             p.drawLine(6, 9, 12, 9);
         }},
        {"ZOOMIN",
         [](QPainter& p) {
             Lens(p);
             p.setPen(QPen(kGreen, 2));
             p.drawLine(6, 9, 12, 9);
             p.drawLine(9, 6, 9, 12);
         }},
        {"SELECT",
         [](QPainter& p) {
             Outline(p, kInk, kPaper);
             p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(6, 19), QPoint(10, 15), QPoint(13, 21), QPoint(16, 20),
                                     QPoint(13, 14), QPoint(18, 14)}));
         }},
        {"SCROLLBOX",
         [](QPainter& p) {
             // No brush here, so the dashed selection box stays hollow; Outline then switches back
             // to a filled style for the lens.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             p.drawRect(3, 3, 14, 12);
             Outline(p, kInk, kYellow);
             p.drawEllipse(QRect(12, 11, 7, 7));
             p.setPen(QPen(kInk, 2));
             p.drawLine(18, 18, 21, 21);
         }},
        {"CURSOR",
         [](QPainter& p) {
             p.setPen(QPen(kGrey, 1));
             p.drawPolyline(QPolygon({QPoint(2, 18), QPoint(7, 10), QPoint(12, 14), QPoint(17, 5), QPoint(22, 9)}));
             p.setPen(QPen(kRed, 1));
             p.drawLine(12, 2, 12, 22);
             p.drawLine(2, 14, 22, 14);
             Outline(p, kRed, kYellow);
             p.drawRect(10, 12, 4, 4);
         }},
        {"PROPERTIES",
         [](QPainter& p) {
             Page(p, 4, 2, 14, 19);
             Outline(p, kNavy, QColor(0, 0, 255));
             p.drawRect(14, 14, 6, 6);
         }},
        {"COPY",
         [](QPainter& p) {
             Page(p, 2, 2, 11, 14);
             Page(p, 9, 7, 12, 15);
         }},
        {"SAVE",
         [](QPainter& p) {
             Outline(p, kInk, kNavy);
             p.drawRect(3, 3, 18, 18);
             Outline(p, kInk, kPaper);
             p.drawRect(6, 3, 12, 8);
             Outline(p, kInk, kSilver);
             p.drawRect(7, 14, 10, 7);
             p.setPen(QPen(kInk, 1));
             p.drawLine(9, 16, 9, 19);
         }},
        {"PRINTER",
         [](QPainter& p) {
             Outline(p, kInk, kPaper);
             p.drawRect(7, 2, 10, 8);
             Outline(p, kInk, kSilver);
             p.drawRect(2, 9, 20, 9);
             Outline(p, kInk, kPaper);
             p.drawRect(6, 15, 12, 7);
             p.setPen(QPen(kGreen, 1));
             p.drawLine(18, 12, 19, 12);
         }},
        {"PREVIEW",
         [](QPainter& p) {
             Page(p, 2, 2, 14, 19);
             Outline(p, kInk, QColor(160, 224, 255));
             p.drawEllipse(QRect(10, 10, 8, 8));
             p.setPen(QPen(kInk, 2));
             p.drawLine(18, 18, 21, 21);
         }},
    };
    return table;
}

}  // namespace

QImage IkPlotToolBarPicture(const QString& name) {
    // "SMALL" is five characters, so mid(5) leaves the plain name, e.g. "SMALLZOOM" looks up
    // "ZOOM"; "SMALLSMALLZOOM" would look up "SMALLZOOM", which the table lacks.
    const bool small = name.startsWith(QLatin1String("SMALL"));
    const auto it = Table().find(small ? name.mid(5) : name);
    // An unknown name returns a null image before anything is allocated or drawn.
    if (it == Table().end()) return {};
    const int size = small ? 16 : 24;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(kTeal);
    QPainter p(&img);
    // Off so that edges stay hard and no pixel takes a shade between a drawn colour and the key.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Scales the 24-unit grid to 16 pixels, so the painters need no second set of coordinates; the
    // lens rectangle (3,3,12,12) lands at (2,2,8,8).
    if (small) p.scale(16.0 / 24.0, 16.0 / 24.0);
    it->second(p);
    return img;
}

QStringList IkPlotToolBarPictureNames() {
    QStringList names;
    // Each table name gives two entries, the plain one and its "SMALL" twin, so the list is twice
    // the table's size and follows the map's sorted key order.
    for (const auto& [name, painter] : Table()) names << name << QStringLiteral("SMALL") + name;
    return names;
}
