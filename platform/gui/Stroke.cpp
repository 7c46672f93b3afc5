// TCanvas's lines: one-pixel lines laid out pixel by pixel, their dash patterns, one-pixel lines on
// vector devices, and wide lines and outlines cut to what shows before the painter strokes them.
// (The fills of polygons are in PolygonFill.cpp.)
#include "platform/gui/Canvas.h"
#include "platform/gui/CanvasPixels.h"
#include "platform/gui/PolygonFill.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Dash patterns of one-pixel pens, in pixels: on, off, on, off, ...
const std::vector<int>& DashPattern(TPenStyle s) {
    static const std::vector<int> solid;
    static const std::vector<int> dash = {18, 6};
    static const std::vector<int> dot = {3, 3};
    static const std::vector<int> dashDot = {9, 6, 3, 6};
    static const std::vector<int> dashDotDot = {9, 3, 3, 3, 3, 3};
    switch (s) {
        case psDash: return dash;
        case psDot: return dot;
        case psDashDot: return dashDot;
        case psDashDotDot: return dashDotDot;
        default: return solid;
    }
}

// The length of a dash pattern in pixels (0 for a solid pen).
int PatternPeriod(const std::vector<int>& pat) {
    int total = 0;
    for (int v : pat) total += v;
    return total;
}

// Whether position pos (pixels from the pattern's start) of a dash pattern is on a dash.
bool PatternOn(const std::vector<int>& pat, int pos) {
    if (pat.empty()) return true;
    int p = pos % PatternPeriod(pat);
    for (size_t i = 0; i < pat.size(); ++i) {
        if (p < pat[i]) return (i % 2) == 0;
        p -= pat[i];
    }
    return true;
}

// The pixels of one-pixel lines kept at most before they are drawn.
constexpr size_t kPixelBatch = size_t(1) << 14;

}  // namespace

void TCanvas::PutPenPixel(int x, int y, bool on) {
    if (!(on ? keepOnPixels_ : keepOffPixels_)) return;
    (on ? onPixels_ : offPixels_).emplace_back(x, y);
    if (onPixels_.size() + offPixels_.size() >= kPixelBatch) FlushPixels();
}

bool TCanvas::PenGapsShow() const { return bkMode_ == bmOpaque && !DashPattern(pen_->Style()).empty(); }

QRect TCanvas::PixelLineBounds() const {
    QRect area = DeviceRect();
    // An SVG file keeps no clipping (Qt's generator writes every shape whole, clipped or not): what
    // shows there is the whole page.
    const bool clips = !painter_ || !painter_->paintEngine() || painter_->paintEngine()->type() != QPaintEngine::SVG;
    if (clipped_ && clips) area &= clip_.boundingRect();
    if (area.isEmpty()) return {};
    // A pixel placed at the painter's coordinates lands on the device pixel its transformation
    // gives; the margin covers the rounding there and, when the caller's painter scales, the
    // several units one device pixel spans.
    long long margin = 2;
    if (painter_ && !ownPainter_ && baseTransform_.type() > QTransform::TxTranslate) {
        bool invertible = false;
        const QTransform inverse = baseTransform_.inverted(&invertible);
        if (invertible) {
            const double unit = std::max(std::abs(inverse.m11()) + std::abs(inverse.m21()),
                                         std::abs(inverse.m12()) + std::abs(inverse.m22()));
            margin += (long long)std::ceil(std::min(2 * unit, double(CanvasFarPixels)));
        }
    }
    const auto bound = [](long long v) { return int(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2)); };
    return QRect(QPoint(bound(area.left() - margin + org_.X), bound(area.top() - margin + org_.Y)),
                 QPoint(bound(area.right() + margin + org_.X), bound(area.bottom() + margin + org_.Y)));
}

// The pixels of the line from (x0, y0) towards (x1, y1), one a step along the longer direction:
// the step along the shorter one follows the error term (on a tie it steps when the walk goes
// backwards along the longer direction), and the dash position advances one a pixel. Only the
// steps whose pixels can show are walked: the walk starts at the first of them with the error
// term and dash position it has there, and stops after the last. Any ints are safe end points.
void TCanvas::PlotLine(int x0, int y0, int x1, int y1, bool includeLast) {
    const std::vector<int>& pat = DashPattern(pen_->Style());
    const int period = PatternPeriod(pat);
    const long long dx = std::llabs((long long)x1 - x0), dy = std::llabs((long long)y1 - y0);
    const long long steps = std::max(dx, dy) + (includeLast ? 1 : 0);
    const long long startDash = dashPos_;
    if (period > 0) dashPos_ = int((startDash + steps) % period);
    if (steps == 0) return;
    // Pixels that FlushPixels would write straight into the image go there as the walk puts them,
    // and the walk keeps to the pixels that show.
    std::optional<ImagePixels> direct;
    if (WritesImagePixels() && PenComposition() == QPainter::CompositionMode_SourceOver)
        direct.emplace(*image_, clipped_, clip_, org_);
    const QRect bounds = direct ? direct->Shows() : PixelLineBounds();
    if (bounds.isEmpty()) return;

    // The walk along the major (longer) and minor directions.
    const bool xMajor = dx >= dy;
    const long long dMaj = xMajor ? dx : dy, dMin = xMajor ? dy : dx;
    const int sMaj = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1, sMin = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
    const long long maj0 = xMajor ? x0 : y0, min0 = xMajor ? y0 : x0;
    const long long majLo = xMajor ? bounds.left() : bounds.top(), majHi = xMajor ? bounds.right() : bounds.bottom();
    const long long minLo = xMajor ? bounds.top() : bounds.left(), minHi = xMajor ? bounds.bottom() : bounds.right();
    // Minor steps taken before step i: the step after step i is taken when the error term there,
    // (2i + 2) dMin - dMaj - 2 dMaj k(i), is above 0 (or 0 on a backward walk).
    const auto minorSteps = [&](long long i) -> long long {
        if (dMaj == 0) return 0;
        const __int128 num = __int128(2) * i * dMin - dMaj, den = __int128(2) * dMaj;
        return sMaj > 0 ? (long long)-FloorDiv(-num, den) : (long long)(FloorDiv(num, den) + 1);
    };
    // The steps on the bounds' major range...
    long long first = sMaj > 0 ? majLo - maj0 : maj0 - majHi, last = sMaj > 0 ? majHi - maj0 : maj0 - majLo;
    first = std::max(first, 0LL);
    last = std::min(last, steps - 1);
    if (first > last) return;
    // ...and on its minor range: the minor offset grows with the step.
    const long long kLo = sMin > 0 ? minLo - min0 : min0 - minHi, kHi = sMin > 0 ? minHi - min0 : min0 - minLo;
    if (minorSteps(first) < kLo) {
        long long lo = first, hi = last + 1;  // the first step whose offset reaches kLo
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (minorSteps(mid) >= kLo) hi = mid;
            else lo = mid + 1;
        }
        first = lo;
    }
    if (first > last) return;
    if (minorSteps(last) > kHi) {
        long long lo = first - 1, hi = last;  // the last step whose offset stays within kHi
        while (lo < hi) {
            const long long mid = hi - (hi - lo) / 2;
            if (minorSteps(mid) <= kHi) lo = mid;
            else hi = mid - 1;
        }
        last = lo;
    }
    if (first > last) return;

    const long long k = minorSteps(first);
    long long err = (long long)(__int128(2) * (first + 1) * dMin - dMaj - __int128(2) * dMaj * k);
    int maj = int(maj0 + sMaj * first), mnr = int(min0 + sMin * k);
    long long dash = period > 0 ? (startDash + first) % period : 0;
    // The minor step is taken after an error term above 0 (or 0 on a backward walk).
    const long long minorAt = sMaj < 0 ? 0 : 1;
    // Straight into the image: where the pixel is, in the image's pixels one after the other.
    QRgb* const bits = direct ? direct->Bits() : nullptr;
    const qsizetype stride = direct ? direct->Stride() : 0, majStep = xMajor ? sMaj : sMaj * stride,
                    minStep = xMajor ? sMin * stride : sMin;
    qsizetype at = !direct ? 0 : xMajor ? direct->Index(maj, mnr) : direct->Index(mnr, maj);
    const QRgb onRgb = PenColor().rgb(), offRgb = BkQColor().rgb();
    const bool putOn = keepOnPixels_, putOff = keepOffPixels_ && PenGapsShow();
    for (long long i = first; i <= last; ++i) {
        const bool on = period == 0 || PatternOn(pat, int(dash));
        if (!direct) PutPenPixel(xMajor ? maj : mnr, xMajor ? mnr : maj, on);
        else if (on ? putOn : putOff) bits[at] = on ? onRgb : offRgb;
        if (period > 0 && ++dash == period) dash = 0;
        if (err >= minorAt) {
            mnr += sMin;
            at += minStep;
            err -= 2 * dMaj;
        }
        err += 2 * dMin;
        maj += sMaj;
        at += majStep;
    }
}

void TCanvas::FlushPixels() {
    Begin();
    if (!painter_) {
        onPixels_.clear();
        offPixels_.clear();
        return;
    }
    // Fast path: plain copies of opaque colours straight into an image.
    if (WritesImagePixels() && PenComposition() == QPainter::CompositionMode_SourceOver) {
        const ImagePixels pixels(*image_, clipped_, clip_, org_);
        auto put = [&](const std::vector<QPoint>& pts, QRgb rgb) {
            for (const QPoint& p : pts) pixels.Put(p.x(), p.y(), rgb);
        };
        if (PenGapsShow()) put(offPixels_, BkQColor().rgb());
        put(onPixels_, PenColor().rgb());
        onPixels_.clear();
        offPixels_.clear();
        return;
    }
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setBrush(Qt::NoBrush);
    if (!offPixels_.empty() && PenGapsShow()) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPen bp(BkQColor(), 1);
        bp.setCosmetic(true);
        painter_->setPen(bp);
        painter_->drawPoints(offPixels_.data(), int(offPixels_.size()));
    }
    if (!onPixels_.empty()) {
        painter_->setCompositionMode(PenComposition());
        QPen p(PenColor(), 1);
        p.setCosmetic(true);
        if (pen_->Mode() == pmNot) p.setColor(Qt::white);
        painter_->setPen(p);
        painter_->drawPoints(onPixels_.data(), int(onPixels_.size()));
    }
    painter_->restore();
    onPixels_.clear();
    offPixels_.clear();
}

QPen TCanvas::HairPen(const QColor& colour, bool dashed) const {
    QPen p(colour, 1.0);
    const std::vector<int>& pattern = DashPattern(pen_->Style());
    if (dashed && !pattern.empty()) p.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

namespace {
// Where a one-pixel line through the centres of pts goes on a vector device, so that it covers
// the pixels the screen shows: an open line runs from the near edge of its first pixel to the
// near edge of its end point, which the screen leaves out; a closed one goes round from the
// middle of its first side back to it, so that every corner is a joint, also where a device
// writes the outline as an open path (SVG). Empty when it covers no pixel.
QPolygonF HairlineOf(const std::vector<QPoint>& pts, bool closed) {
    QPolygonF line;
    for (const QPoint& q : pts) {
        const QPointF centre(q.x() + 0.5, q.y() + 0.5);
        if (line.isEmpty() || line.back() != centre) line << centre;
    }
    if (closed && line.size() > 1 && line.back() == line.front()) line.removeLast();
    if (line.size() < 2) return {};  // a line that ends where it starts covers no pixel
    if (closed) {
        const QPointF middle = (line[0] + line[1]) / 2;
        QPolygonF ring;
        ring << middle;
        for (qsizetype i = 1; i < line.size(); ++i) ring << line[i];
        ring << line[0] << middle;
        return ring;
    }
    // Half a step back along the first and the last segment, a step being one pixel along the
    // segment's longer direction.
    const auto halfStep = [](QPointF from, QPointF to) {
        const QPointF d = to - from;
        return d / (2 * std::max(std::abs(d.x()), std::abs(d.y())));
    };
    const QPointF first = halfStep(line[0], line[1]), last = halfStep(line[line.size() - 2], line.back());
    line.front() -= first;
    line.back() -= last;
    return line;
}

// The centres of the pixels, the line a wider pen strokes.
QPolygonF CentresOf(const std::vector<QPoint>& pts) {
    QPolygonF line;
    for (const QPoint& q : pts) line << QPointF(q.x() + 0.5, q.y() + 0.5);
    return line;
}

// The part of the segment from a to b inside r: the parameters t0 <= t1 of its ends, the points
// a + t (b - a) with 0 <= t <= 1. False when no part of it is inside.
bool CutSegment(QPointF a, QPointF b, const QRectF& r, qreal& t0, qreal& t1) {
    t0 = 0;
    t1 = 1;
    const qreal d[2] = {b.x() - a.x(), b.y() - a.y()};
    const qreal lo[2] = {r.left() - a.x(), r.top() - a.y()}, hi[2] = {r.right() - a.x(), r.bottom() - a.y()};
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0) {
            if (lo[i] > 0 || hi[i] < 0) return false;
            continue;
        }
        qreal enter = lo[i] / d[i], leave = hi[i] / d[i];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    return t0 <= t1;
}

// Whether every point of the line lies in r.
bool LineWithin(const QPolygonF& line, const QRectF& r) {
    return std::all_of(line.begin(), line.end(), [&](const QPointF& q) { return r.contains(q); });
}

// The pieces of the line through the points (closed: back to the first one) inside r, in order
// along it. Where the line leaves r a piece ends, where it comes back the next one starts.
std::vector<LinePiece> PiecesInside(const QPolygonF& line, bool closed, const QRectF& r) {
    std::vector<LinePiece> pieces;
    LinePiece piece;
    const auto endPiece = [&] {
        if (piece.points.size() > 1) pieces.push_back(std::move(piece));
        piece = {};
    };
    const qsizetype n = line.size(), sides = closed ? n : n - 1;
    qreal along = 0;
    for (qsizetype i = 0; i < sides; ++i) {
        const QPointF a = line[i], b = line[(i + 1) % n];
        const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
        qreal t0 = 0, t1 = 1;
        if (!CutSegment(a, b, r, t0, t1)) {
            endPiece();
        } else {
            if (t0 > 0 || piece.points.isEmpty()) {
                endPiece();
                piece.points << (t0 > 0 ? a + t0 * (b - a) : a);
                piece.from = along + t0 * length;
            }
            piece.points << (t1 < 1 ? a + t1 * (b - a) : b);
            if (t1 < 1) endPiece();
        }
        along += length;
    }
    endPiece();
    return pieces;
}

// The painter strokes a line whole while few of its sides share a row: its time grows with the
// sides that cross each row, squared (a star of 1,000 long chords takes a fifth of a second, one
// of 20,000 some ten seconds), and its memory with the sides. The sides of a crowded line are
// drawn a few at a time, or as the pixels they cover.
constexpr qsizetype kWholeStrokeSides = 64;          // never crowded
constexpr qsizetype kWholeStrokeMostSides = 1 << 16;  // always crowded
constexpr double kWholeStrokeRowSides = 256;          // sides that cross a row, on average

// Whether the line (closed: back to the first point) stroked with a pen of this width is crowded:
// the rows its sides' strokes cross, added up, are many times the rows of the whole line.
bool Crowded(const QPolygonF& line, bool closed, qreal width) {
    const qsizetype n = line.size(), sides = closed ? n : n - 1;
    if (sides <= kWholeStrokeSides) return false;
    if (sides > kWholeStrokeMostSides) return true;
    // Each side's stroke has two edges across the rows of the side and round joins across the
    // pen's width.
    double sideRows = 0, top = line[0].y(), bottom = line[0].y();
    for (qsizetype i = 0; i < sides; ++i) {
        const QPointF a = line[i], b = line[(i + 1) % n];
        sideRows += 2 * std::abs(b.y() - a.y()) + width;
        top = std::min(top, b.y());
        bottom = std::max(bottom, b.y());
    }
    return sideRows > kWholeStrokeRowSides * (bottom - top + width);
}

// The sides of a crowded line stroked by the painter at a time.
constexpr qsizetype kRunSides = 64;

// The pieces cut into runs of at most kRunSides sides. A run ends in the middle of a side, where
// the next one starts: their ends meet on a straight stretch (round ends lie inside each other's
// stroke, flat ones meet edge to edge), so the runs together cover what the piece covers and no
// corner becomes two ends.
std::vector<LinePiece> RunsOf(const std::vector<LinePiece>& pieces) {
    std::vector<LinePiece> runs;
    for (const LinePiece& piece : pieces) {
        LinePiece run;
        run.points << piece.points[0];
        run.from = piece.from;
        qreal along = piece.from;
        for (qsizetype i = 1; i < piece.points.size(); ++i) {
            const QPointF a = piece.points[i - 1], b = piece.points[i];
            const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
            if (run.points.size() == kRunSides && i + 1 < piece.points.size()) {
                const QPointF middle = (a + b) / 2;
                run.points << middle;
                runs.push_back(std::move(run));
                run = {};
                run.points << middle;
                run.from = along + length / 2;
            }
            run.points << b;
            along += length;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// The cells of the rows of pixels a crowded line is laid out on at a time: a byte a pixel.
constexpr qsizetype kStrokeBandCells = qsizetype(1) << 22;

// v rounded down and up to an integer, for v within int.
int FloorToInt(double v) {
    const int i = int(v);
    return i - (v < i);
}
int CeilToInt(double v) {
    const int i = int(v);
    return i + (v > i);
}

// The pixels whose centres lie within radius of parts of one side (its dashes), marked in the
// cells of rows top..bottom and columns left..right (a row of right - left + 1 bytes each, from
// row top). What depends on the side's direction alone is worked out once for its parts.
class SideMarks {
public:
    SideMarks(QPointF a, QPointF b, qreal radius, int top, int bottom, int left, int right, uint8_t* cells)
        : radius_(radius), r2_(radius * radius), top_(top), bottom_(bottom), left_(left), right_(right),
          stride_(qsizetype(right) - left + 1), cells_(cells) {
        const qreal dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::hypot(dx, dy);
        level_ = dy == 0;
        upright_ = dx == 0;
        // On the row at height cy, the band between the round ends of a part from p lies within
        // radius of the line: x in p.x + (cy - p.y) centreSlope -+ across; and between the normals
        // at its ends: x from p.x + (cy - p.y) normalSlope, on by the part's length times
        // lengthGap (either way round).
        across_ = level_ ? 0 : std::abs(radius * length / dy);
        centreSlope_ = level_ ? 0 : dx / dy;
        normalSlope_ = upright_ ? 0 : -dy / dx;
        lengthGap_ = upright_ ? 0 : length / dx;
    }

    // Marks the pixels within radius of the part from p to q (length apart), within int.
    void Mark(QPointF p, QPointF q, qreal length) const {
        constexpr qreal kNone = std::numeric_limits<qreal>::infinity();
        // Rows whose centre lines y + 0.5 come within radius of the part.
        const qreal lowY = std::min(p.y(), q.y()), highY = std::max(p.y(), q.y());
        const int firstRow = std::max(top_, CeilToInt(lowY - radius_ - 0.5));
        const int lastRow = std::min(bottom_, FloorToInt(highY + radius_ - 0.5));
        const qreal gap = length * lengthGap_;
        for (int y = firstRow; y <= lastRow; ++y) {
            const qreal cy = y + 0.5, u = cy - p.y();
            qreal lo = kNone, hi = -kNone;
            if (length > 0 && (level_ ? std::abs(u) <= radius_ : !upright_ || (cy >= lowY && cy <= highY))) {
                qreal a = -kNone, b = kNone;
                if (!level_) {
                    const qreal centre = p.x() + u * centreSlope_;
                    a = centre - across_;
                    b = centre + across_;
                }
                if (!upright_) {
                    const qreal n0 = p.x() + u * normalSlope_, n1 = n0 + gap;
                    a = std::max(a, std::min(n0, n1));
                    b = std::min(b, std::max(n0, n1));
                }
                if (a <= b) {
                    lo = a;
                    hi = b;
                }
            }
            // The round ends.
            for (const QPointF* c : {&p, &q}) {
                const qreal off = cy - c->y();
                if (off * off > r2_) continue;
                const qreal half = std::sqrt(r2_ - off * off);
                lo = std::min(lo, c->x() - half);
                hi = std::max(hi, c->x() + half);
            }
            // Pixels whose centres x + 0.5 lie within lo..hi.
            if (!(lo <= hi) || lo - 0.5 > right_ || hi - 0.5 < left_) continue;
            const int x0 = lo - 0.5 < left_ ? left_ : CeilToInt(lo - 0.5), x1 = hi - 0.5 > right_ ? right_ : FloorToInt(hi - 0.5);
            uint8_t* row = cells_ + qsizetype(y - top_) * stride_;
            std::fill(row + (x0 - left_), row + (x1 - left_) + 1, uint8_t(1));
        }
    }

private:
    qreal radius_, r2_;
    int top_, bottom_, left_, right_;
    qsizetype stride_;
    uint8_t* cells_;
    bool level_ = false, upright_ = false;
    qreal across_ = 0, centreSlope_ = 0, normalSlope_ = 0, lengthGap_ = 0;
};

// Calls run(y, x0, x1) for each run of pixels x0..x1 of row y inside bounds whose centres lie
// within radius of a dash of the pieces (pattern: the lengths of the dashes and the gaps between
// them in pixels, from the start of the whole line; empty for a solid line): the round-capped
// dashes with round joins the painter strokes, up to its own rounding of the round parts. Rows go
// from the top down, the runs of a row from left to right. The rows are laid out a band at a
// time, so that the memory held stays bounded; the time grows with the sides, the bands, and the
// pixels of the dashes inside bounds.
void StrokedRuns(const std::vector<LinePiece>& pieces, qreal radius, const std::vector<qreal>& pattern,
                 const QRect& bounds, const std::function<void(int y, int x0, int x1)>& run) {
    if (bounds.isEmpty() || pieces.empty()) return;
    qreal period = 0;
    for (const qreal v : pattern) period += v;
    if (!(period > 0)) period = 0;
    const qsizetype stride = bounds.width();
    const int bandRows = int(std::clamp<qsizetype>(kStrokeBandCells / stride, 1, bounds.height()));
    std::vector<uint8_t> cells(size_t(stride) * size_t(bandRows));
    for (int top = bounds.top(); top <= bounds.bottom(); top += bandRows) {
        const int bottom = std::min(bounds.bottom(), top + bandRows - 1);
        std::fill(cells.begin(), cells.end(), uint8_t(0));
        // Where a point of a dash can lie for its round end to reach the band's pixel centres.
        const QRectF reach(QPointF(bounds.left() - radius, top - radius), QPointF(bounds.right() + 1 + radius, bottom + 1 + radius));
        for (const LinePiece& piece : pieces) {
            qreal along = piece.from;
            for (qsizetype i = 1; i < piece.points.size(); ++i) {
                const QPointF a = piece.points[i - 1], b = piece.points[i];
                const qreal length = std::hypot(b.x() - a.x(), b.y() - a.y());
                qreal t0 = 0, t1 = 1;
                if (length > 0 && CutSegment(a, b, reach, t0, t1)) {
                    const QPointF d = b - a;
                    const SideMarks marks(a, b, radius, top, bottom, bounds.left(), bounds.right(), cells.data());
                    if (period == 0) {
                        marks.Mark(a + t0 * d, a + t1 * d, (t1 - t0) * length);
                    } else {
                        // The dashes over the part of the side inside reach (positions from the
                        // side's start), from the pattern's place there.
                        const qreal start = t0 * length, end = t1 * length;
                        qreal phase = std::fmod(std::fmod(along, period) + start, period);
                        if (phase < 0) phase += period;
                        size_t k = 0;
                        for (size_t guard = 0; guard < pattern.size() && phase >= pattern[k]; ++guard) {
                            phase -= pattern[k];
                            k = (k + 1) % pattern.size();
                        }
                        for (qreal from = start - phase; from < end; k = (k + 1) % pattern.size()) {
                            const qreal to = from + pattern[k];
                            if (k % 2 == 0) {
                                const qreal lo = std::max(from, start), hi = std::min(to, end);
                                if (lo < hi) marks.Mark(a + lo / length * d, a + hi / length * d, hi - lo);
                            }
                            from = to;
                        }
                    }
                }
                along += length;
            }
        }
        for (int y = top; y <= bottom; ++y) {
            const uint8_t* row = cells.data() + qsizetype(y - top) * stride;
            for (qsizetype x = 0; x < stride;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const qsizetype from = x;
                while (x < stride && row[x]) ++x;
                run(y, int(bounds.left() + from), int(bounds.left() + x - 1));
            }
        }
    }
}
}  // namespace

QRectF TCanvas::WideLineBounds(qreal width) const {
    const QRect b = PixelLineBounds();
    if (b.isEmpty()) return {};
    return QRectF(QPointF(b.left() - width, b.top() - width),
                  QPointF(b.right() + 1.0 + width, b.bottom() + 1.0 + width));
}

void TCanvas::StrokeWideLine(const QPolygonF& line, bool closed, const QRectF& bounds) {
    if (bounds.isEmpty()) return;
    const QPen pen = painter_->pen();
    const qreal width = pen.widthF() > 0 ? pen.widthF() : 1;
    const bool crowded = Crowded(line, closed, width);
    if (!crowded && LineWithin(line, bounds)) {
        if (closed) painter_->drawPolygon(line);
        else painter_->drawPolyline(line);
        return;
    }
    std::vector<LinePiece> pieces = PiecesInside(line, closed, bounds);
    if (crowded) {
        if (StrokePixels(pieces)) return;
        pieces = RunsOf(pieces);
    }
    // Each piece starts its dash pattern where the whole line has it there (the offset is in pen
    // widths, as the pattern is).
    const QList<qreal> pattern = pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
    qreal period = 0;
    for (const qreal v : pattern) period += v;
    // Where a solid closed line's start shows, the piece that comes back to it goes on into the
    // first one, so that the start is a joint as it is on the whole line. (Dashes start anew there,
    // as on the whole line. The runs of a crowded line start and end mid-side already.)
    if (!crowded && closed && period == 0 && pieces.size() > 1 && pieces.front().from == 0 &&
        pieces.front().points.front() == line.front() && pieces.back().points.back() == line.front()) {
        QPolygonF joined = pieces.back().points;
        joined.append(pieces.front().points.mid(1));
        pieces.front().points = joined;
        pieces.pop_back();
    }
    for (const LinePiece& piece : pieces) {
        if (period > 0) {
            QPen placed = pen;
            placed.setDashOffset(std::fmod(piece.from / width, period));
            painter_->setPen(placed);
        }
        painter_->drawPolyline(piece.points);
    }
    painter_->setPen(pen);
}

namespace {
// The most pixels a crowded line's pixels are laid out over: the bands of rows grow with them, and
// each band looks at every side. (A picture without a clip has an area of 2^25 pixels a side.)
constexpr double kMostCrowdedPixels = double(1 << 30);
}  // namespace

bool TCanvas::StrokePixels(const std::vector<LinePiece>& pieces) {
    if (vector_ && device_ && device_->devType() != QInternal::Picture) return false;
    if (painter_->testRenderHint(QPainter::Antialiasing) || !ShiftsByWholePixels(painter_->combinedTransform())) return false;
    const QPen pen = painter_->pen();
    const qreal width = pen.widthF() > 0 ? pen.widthF() : 1;
    std::vector<qreal> pattern;
    if (pen.style() != Qt::SolidLine)
        for (const qreal v : pen.dashPattern()) pattern.push_back(v * width);
    const QColor colour = pen.color();
    // Where the pieces' strokes lie.
    QRectF reach;
    for (const LinePiece& piece : pieces) reach |= piece.points.boundingRect();
    reach.adjust(-width, -width, width, width);
    const auto within = [&](const QRect& bounds) {
        const auto clamped = [](double v) { return std::clamp<double>(v, INT_MIN / 2, INT_MAX / 2); };
        return bounds.intersected(QRect(QPoint(FloorToInt(clamped(reach.left())), FloorToInt(clamped(reach.top()))),
                                        QPoint(CeilToInt(clamped(reach.right())), CeilToInt(clamped(reach.bottom())))));
    };
    if (colour.alpha() == 255 && WritesPlainPixels()) {
        const QRgb rgb = colour.rgb();
        const ImagePixels pixels(*image_, clipped_, clip_, org_);
        StrokedRuns(pieces, width / 2, pattern, within(pixels.Shows()), [&](int y, int x0, int x1) { pixels.PutRun(y, x0, x1, rgb); });
        return true;
    }
    // The pixels that can show as rectangles of the pen's colour; a recorded picture keeps them as
    // one image of their box, with a pen that is drawn over what lies below (see MonoRuns).
    const QRect bounds = within(PaintablePixels());
    if (double(bounds.width()) * bounds.height() > kMostCrowdedPixels) return false;
    if (device_ && device_->devType() == QInternal::Picture && colour.alpha() == 255 &&
        painter_->compositionMode() == QPainter::CompositionMode_SourceOver) {
        MonoRuns runs(bounds, colour);
        StrokedRuns(pieces, width / 2, pattern, bounds, [&](int y, int x0, int x1) { runs.Put(y, x0, x1); });
        runs.DrawOn(*painter_);
        return true;
    }
    painter_->save();
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(colour);
    {
        PainterRuns runs(*painter_);
        StrokedRuns(pieces, width / 2, pattern, bounds, [&](int y, int x0, int x1) { runs.Put(y, x0, x1); });
    }
    painter_->restore();
    return true;
}

qreal TCanvas::BeginWideStroke() {
    painter_->save();
    painter_->setCompositionMode(PenComposition());
    QPen p = WidePen();
    if (PenIsThin()) p.setWidthF(1.0);
    painter_->setPen(p);
    painter_->setBrush(Qt::NoBrush);
    return p.widthF();
}

void TCanvas::StrokeHairlines(const std::vector<QPolygonF>& lines) {
    const QRectF bounds = WideLineBounds(1.0);
    if (bounds.isEmpty()) return;
    // The lines within the area that shows as one path; of the others the pieces inside it, each
    // starting its dashes where its line has them there. A solid line (as the background line of
    // the gaps is) is one path with the pieces.
    QPainterPath path;
    std::vector<LinePiece> far;
    for (const QPolygonF& line : lines) {
        if (line.size() < 2) continue;
        if (LineWithin(line, bounds)) {
            path.addPolygon(line);
            continue;
        }
        for (LinePiece& piece : PiecesInside(line, false, bounds)) far.push_back(std::move(piece));
    }
    if (path.isEmpty() && far.empty()) return;
    const qreal period = PatternPeriod(DashPattern(pen_->Style()));
    StrokeHairlines([&](QPen pen) {
        painter_->setPen(pen);
        if (pen.style() == Qt::SolidLine || period == 0) {
            QPainterPath all = path;
            for (const LinePiece& piece : far) all.addPolygon(piece.points);
            painter_->drawPath(all);
            return;
        }
        if (!path.isEmpty()) painter_->drawPath(path);
        for (const LinePiece& piece : far) {
            pen.setDashOffset(std::fmod(piece.from, period));
            painter_->setPen(pen);
            QPainterPath one;
            one.addPolygon(piece.points);
            painter_->drawPath(one);
        }
    });
}

void TCanvas::StrokeHairlines(const std::function<void(const QPen& pen)>& draw) {
    painter_->save();
    painter_->setCompositionMode(PenComposition());
    painter_->setBrush(Qt::NoBrush);
    // Dash gaps take the background colour when the background mode is opaque: the background
    // line goes first, the dashes over it.
    const bool gaps = PenGapsShow();
    for (const bool dashes : {false, true}) {
        if (!dashes && !gaps) continue;
        draw(HairPen(dashes ? PenColor() : BkQColor(), dashes));
    }
    painter_->restore();
}

void TCanvas::StrokeCrowdedHairline(const std::vector<QPoint>& pts, bool closed, const QPolygonF& line) {
    // The pixels of a band of rows.
    constexpr qsizetype kBandPixels = qsizetype(1) << 22;
    std::vector<TPoint> points;
    points.reserve(pts.size());
    for (const QPoint& p : pts) points.emplace_back(p.x(), p.y());
    QRect bounds;
    if (device_ && device_->devType() == QInternal::Picture && !antialias_ && PenComposition() == QPainter::CompositionMode_SourceOver &&
        ShiftsByWholePixels(painter_->combinedTransform()))
        bounds = FillBox(points, PaintablePixels());
    if (bounds.isEmpty() || double(bounds.width()) * bounds.height() > kMostCrowdedPixels) {
        // On a file of vectors, what lies within the area that shows, a few sides at a time, each
        // run starting its dashes where the line has them there.
        const qreal period = PatternPeriod(DashPattern(pen_->Style()));
        const std::vector<LinePiece> runs = RunsOf(PiecesInside(line, false, WideLineBounds(1.0)));
        StrokeHairlines([&](QPen pen) {
            for (const LinePiece& run : runs) {
                if (period > 0) pen.setDashOffset(std::fmod(run.from, period));
                painter_->setPen(pen);
                painter_->drawPolyline(run.points);
            }
        });
        return;
    }
    // On a recorded picture, the pixels the screen shows, as one image a band (for a pen without a
    // raster operation, whose pixels are the same however often the walk puts them): the line is
    // walked as on the screen, a band of rows at a time, on a picture of pixels where its dashes
    // are black and its gaps white; the gaps then take the background colour and the dashes the
    // pen's.
    const int bandRows = int(std::clamp<qsizetype>(kBandPixels / bounds.width(), 1, bounds.height()));
    QImage band(bounds.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    painter_->save();
    painter_->setPen(Qt::NoPen);
    for (int top = bounds.top(); top <= bounds.bottom(); top += bandRows) {
        band.fill(Qt::transparent);
        {
            TCanvas walk(&band);
            walk.SetWindowOrg(bounds.left(), top);
            walk.Brush()->SetStyle(bsClear);
            walk.Pen()->SetStyle(pen_->Style());
            walk.Pen()->SetColor(clBlack);
            walk.SetBkMode(bkMode_);
            walk.SetBkColor(clWhite);
            if (closed) walk.Polygon(points);
            else walk.Polyline(points);
        }
        // One pass over the band: its black pixels are the dashes, its white ones the gaps.
        const int rows = std::min(bandRows, bounds.bottom() + 1 - top);
        const QRect area(bounds.left(), top, bounds.width(), rows);
        MonoRuns dashes(area, PenColor()), gaps(area, BkQColor());
        for (int y = 0; y < rows; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            for (int x = 0; x < band.width();) {
                const QRgb colour = row[x];
                const int from = x;
                while (x < band.width() && row[x] == colour) ++x;
                if (colour == qRgb(0, 0, 0)) dashes.Put(top + y, bounds.left() + from, bounds.left() + x - 1);
                else if (colour == qRgb(255, 255, 255)) gaps.Put(top + y, bounds.left() + from, bounds.left() + x - 1);
            }
        }
        gaps.DrawOn(*painter_);
        dashes.DrawOn(*painter_);
    }
    painter_->restore();
}

void TCanvas::StrokeThin(const std::vector<QPoint>& pts, bool closed) {
    if (PenIsNull() || pts.empty()) return;
    Begin();
    if (!painter_) return;
    if (PixelLines()) {
        // The pixels go out a batch at a time, in the order of the walk. Gaps in the background
        // colour all go before the dashes (no gap covers a dash of a line crossing it): the
        // outline is walked once for the gaps, then once for the dashes.
        const auto walk = [&] {
            dashPos_ = 0;
            for (size_t i = 0; i + 1 < pts.size(); ++i) PlotLine(pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), false);
            if (closed && pts.size() > 1) PlotLine(pts.back().x(), pts.back().y(), pts[0].x(), pts[0].y(), false);
            FlushPixels();
        };
        if (PenGapsShow()) {
            keepOnPixels_ = false;
            walk();
            keepOnPixels_ = true;
        }
        keepOffPixels_ = false;
        walk();
        keepOffPixels_ = true;
        return;
    }
    if (vector_ && PenIsThin()) {
        const QPolygonF line = HairlineOf(pts, closed);
        if (Crowded(line, false, 1)) StrokeCrowdedHairline(pts, closed, line);
        else StrokeHairlines({line});
        return;
    }
    StrokeWideLine(CentresOf(pts), closed, WideLineBounds(BeginWideStroke()));
    painter_->restore();
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
    dashPos_ = 0;
}

void TCanvas::LineTo(int x, int y) {
    if (!PenIsNull()) {
        Begin();
        if (PixelLines()) {
            PlotLine(penPos_.X, penPos_.Y, x, y, false);
            FlushPixels();
        } else {
            StrokeThin({QPoint(penPos_.X, penPos_.Y), QPoint(x, y)}, false);
        }
    }
    penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    std::vector<QPoint> q;
    for (const TPoint& p : points) q.emplace_back(p.X, p.Y);
    StrokeThin(q, false);
}

// The pixels of a line of the pen's width from (0, 0) to (dx, dy), or null when it is too long to
// keep or its edges are not whole pixels.
const TCanvas::LineMask* TCanvas::MaskOf(int dx, int dy) {
    const int w = pen_->Width();
    if (std::abs(dx) > 1024 || std::abs(dy) > 1024 || w > 64) return nullptr;
    const uint64_t key = (uint64_t(uint32_t(w)) << 48) | (uint64_t(uint32_t(dx + 2048)) << 24) | uint32_t(dy + 2048);
    auto it = lineMasks_.find(key);
    if (it != lineMasks_.end()) return it->second.get();
    if (lineMasks_.size() >= 8192 || lineMaskRuns_ >= (size_t(1) << 18)) {
        lineMasks_.clear();
        lineMaskRuns_ = 0;
    }
    const int m = w + 2;
    const int ox = m + std::max(0, -dx), oy = m + std::max(0, -dy);
    QImage pic(std::abs(dx) + 2 * m + 1, std::abs(dy) + 2 * m + 1, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    {
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(QColor(255, 255, 255), w);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QPointF line[2] = {QPointF(ox + 0.5, oy + 0.5), QPointF(ox + dx + 0.5, oy + dy + 0.5)};
        p.drawPolyline(line, 2);
    }
    auto mask = std::make_unique<LineMask>();
    bool exact = true;
    const int pw = pic.width(), ph = pic.height();
    for (int y = 0; y < ph && exact; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(pic.constScanLine(y));
        for (int x = 0; x < pw;) {
            const int a = qAlpha(row[x]);
            const bool rim = x == 0 || y == 0 || x == pw - 1 || y == ph - 1;
            if ((a != 0 && a != 255) || (rim && a != 0)) {
                exact = false;
                break;
            }
            if (a == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pw && qAlpha(row[x]) == 255) ++x;
            mask->runs.push_back({y - oy, start - ox, x - ox});
        }
    }
    if (!exact) mask.reset();
    else lineMaskRuns_ += mask->runs.size();
    auto* result = mask.get();
    lineMasks_.emplace(key, std::move(mask));
    return result;
}

void TCanvas::LineSegments(const std::vector<TPoint>& ends) {
    if (PenIsNull() || ends.size() < 2) return;
    Begin();
    if (!painter_) return;
    const size_t n = ends.size() & ~size_t(1);
    if (vector_) {
        // A picture shown at other sizes: the lines are one path, in which lines that go on
        // where the previous one ended are one line. Wide lines that reach far past the
        // picture's area are cut to it, each on its own.
        const bool thin = PenIsThin();
        const QRectF bounds = thin ? QRectF() : WideLineBounds(pen_->Width());
        QPainterPath path;
        std::vector<QPolygonF> far, hairlines;
        std::vector<QPoint> run;
        const auto addRun = [&] {
            if (run.size() < 2) return;
            if (thin) {
                hairlines.push_back(HairlineOf(run, false));
                return;
            }
            QPolygonF line = CentresOf(run);
            if (LineWithin(line, bounds)) path.addPolygon(line);
            else far.push_back(std::move(line));
        };
        for (size_t i = 0; i < n; i += 2) {
            const QPoint a(ends[i].X, ends[i].Y), b(ends[i + 1].X, ends[i + 1].Y);
            if (run.empty() || run.back() != a) {
                addRun();
                run.assign(1, a);
            }
            run.push_back(b);
        }
        addRun();
        if (thin) {
            StrokeHairlines(hairlines);
            return;
        }
        BeginWideStroke();
        painter_->drawPath(path);
        for (const QPolygonF& line : far) StrokeWideLine(line, false, bounds);
        painter_->restore();
        return;
    }
    if (PixelLines()) {
        // Plain opaque pixels may go out together; gaps painted with the background, or a raster
        // operation, keep the order of one line after the other.
        const bool gaps = PenGapsShow();
        const bool together = !gaps && PenComposition() == QPainter::CompositionMode_SourceOver;
        for (size_t i = 0; i < n; i += 2) {
            dashPos_ = 0;
            PlotLine(ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y, false);
            if (!together) FlushPixels();
        }
        FlushPixels();
        return;
    }
    // The lines stroked by the painter: all of them, or those the fast path below leaves.
    const std::vector<TPoint>* stroked = &ends;
    size_t strokedEnds = n;
    std::vector<TPoint> rest;
    // A solid opaque line without anti-aliasing covers the same pixels wherever it starts: the
    // pixels of each extent are stroked once, on a small picture, and copied for every line of
    // that extent straight into the image. It pays off for many lines only.
    if (n >= 2 * 256 && !antialias_ && pen_->Style() == psSolid && PenComposition() == QPainter::CompositionMode_SourceOver &&
        PenColor().alpha() == 255 && DirectWrites()) {
        const QRect bounds = clipped_ ? clip_.boundingRect().intersected(image_->rect()) : image_->rect();
        const QRgb rgb = PenColor().rgba();
        uchar* bits = const_cast<uchar*>(image_->constBits());  // no detach under the painter
        const qsizetype stride = image_->bytesPerLine();
        for (size_t i = 0; i < n; i += 2) {
            const LineMask* mask = MaskOf(ends[i + 1].X - ends[i].X, ends[i + 1].Y - ends[i].Y);
            if (!mask) {
                rest.push_back(ends[i]);
                rest.push_back(ends[i + 1]);
                continue;
            }
            const int ox = ends[i].X - org_.X, oy = ends[i].Y - org_.Y;
            for (const LineMask::Run& r : mask->runs) {
                const int y = oy + r.y;
                if (y < bounds.top() || y > bounds.bottom()) continue;
                const int x0 = std::max(ox + r.x0, bounds.left()), x1 = std::min(ox + r.x1, bounds.right() + 1);
                QRgb* d = reinterpret_cast<QRgb*>(bits + stride * y);
                for (int x = x0; x < x1; ++x) d[x] = rgb;
            }
        }
        if (rest.empty()) return;
        stroked = &rest;
        strokedEnds = rest.size();
    }
    // The same two-point polylines StrokeThin draws for one line, under one painter set-up.
    const QRectF bounds = WideLineBounds(BeginWideStroke());
    QPolygonF line(2);
    for (size_t i = 0; i < strokedEnds; i += 2) {
        line[0] = QPointF((*stroked)[i].X + 0.5, (*stroked)[i].Y + 0.5);
        line[1] = QPointF((*stroked)[i + 1].X + 0.5, (*stroked)[i + 1].Y + 0.5);
        StrokeWideLine(line, false, bounds);
    }
    painter_->restore();
}


// ---- shapes reaching far past a vector device's page
//
// A vector device writes what it is given, and a viewer of the file lays out all of it: a rectangle
// or an ellipse a billion pixels across, dashed, costs a PDF viewer minutes and gigabytes for the
// few pixels that show. What can show is written instead: the outline within the area that shows
// (WideLineBounds, widened by the pen), its dashes where the whole outline has them, and the fill
// cut to that area. Shapes within it are written as they are.

namespace {

// Whether every point of a rectangle lies in r (edges included).
bool RectWithin(const QRectF& inner, const QRectF& r) {
    return inner.left() >= r.left() && inner.right() <= r.right() && inner.top() >= r.top() &&
           inner.bottom() <= r.bottom();
}

// Whether two rectangles share a point (edges included; either may have no width or height).
bool RectsMeet(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// One cubic curve of an outline by its four control points.
struct Cubic {
    QPointF p[4];
    QPointF At(qreal t) const {
        const qreal u = 1 - t;
        return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
    }
    QPointF Tangent(qreal t) const {
        const qreal u = 1 - t;
        return 3 * (u * u * (p[1] - p[0]) + 2 * u * t * (p[2] - p[1]) + t * t * (p[3] - p[2]));
    }
    // The same curve between t0 and t1, as a cubic of its own.
    Cubic Part(qreal t0, qreal t1) const {
        const qreal third = (t1 - t0) / 3;
        const QPointF a = At(t0), b = At(t1);
        return {{a, a + third * Tangent(t0), b - third * Tangent(t1), b}};
    }
    // The box of the control points, which holds the curve.
    QRectF Box() const {
        qreal l = p[0].x(), r = l, t = p[0].y(), b = t;
        for (const QPointF& q : p) {
            l = std::min(l, q.x());
            r = std::max(r, q.x());
            t = std::min(t, q.y());
            b = std::max(b, q.y());
        }
        return QRectF(QPointF(l, t), QPointF(r, b));
    }
};

// The length of a cubic, to a thousandth of a pixel: five-point Gauss-Legendre sums over halves
// until halving changes them no more.
qreal CubicLength(const Cubic& c, int depth = 0) {
    static constexpr qreal kNodes[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                        0.9061798459386640};
    static constexpr qreal kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                          0.2369268850561891, 0.2369268850561891};
    const auto gauss = [&](qreal t0, qreal t1) {
        qreal sum = 0;
        for (int i = 0; i < 5; ++i) {
            const QPointF d = c.Tangent((t0 + t1) / 2 + (t1 - t0) / 2 * kNodes[i]);
            sum += kWeights[i] * std::hypot(d.x(), d.y());
        }
        return sum * (t1 - t0) / 2;
    };
    const qreal whole = gauss(0, 1), halves = gauss(0, 0.5) + gauss(0.5, 1);
    if (depth >= 24 || std::abs(whole - halves) <= 1e-3) return halves;
    return CubicLength(c.Part(0, 0.5), depth + 1) + CubicLength(c.Part(0.5, 1), depth + 1);
}

// A part of one of an outline's curves, as its subdivision leaves it: kept where it lies within the
// area points may be written to and meets the area where it can show, else left out.
struct CurvePart {
    int curve;
    qreal t0, t1;
    bool kept;
};

// The parts of the curves, in order along the outline: each curve is halved until every part lies
// within `within` (kept where it meets `shows`) or outside `shows` (left out). shows lies inside
// within with room between them, so halving ends after about log2(size / room) steps.
std::vector<CurvePart> CurveParts(const std::vector<Cubic>& curves, const QRectF& shows, const QRectF& within) {
    constexpr int kMaxDepth = 60;
    std::vector<CurvePart> parts;
    struct Step {
        qreal t0, t1;
        int depth;
    };
    for (int i = 0; i < int(curves.size()); ++i) {
        std::vector<Step> todo{{0, 1, 0}};
        while (!todo.empty()) {
            const Step s = todo.back();
            todo.pop_back();
            const QRectF box = curves[size_t(i)].Part(s.t0, s.t1).Box();
            const bool meets = RectsMeet(box, shows);
            if (!meets || RectWithin(box, within) || s.depth >= kMaxDepth) {
                parts.push_back({i, s.t0, s.t1, meets && RectWithin(box, within)});
                continue;
            }
            const qreal middle = (s.t0 + s.t1) / 2;
            todo.push_back({middle, s.t1, s.depth + 1});  // the later half after the earlier one
            todo.push_back({s.t0, middle, s.depth + 1});
        }
    }
    // Kept parts next to each other on one curve become one where the whole of them lies within.
    std::vector<CurvePart> merged;
    for (const CurvePart& part : parts) {
        if (!merged.empty() && part.kept && merged.back().kept && merged.back().curve == part.curve &&
            RectWithin(curves[size_t(part.curve)].Part(merged.back().t0, part.t1).Box(), within)) {
            merged.back().t1 = part.t1;
            continue;
        }
        merged.push_back(part);
    }
    return merged;
}

// The part of a rectangle inside r; a rectangle without width or height keeps it (a pen still
// strokes it as a line). Nothing when they do not meet.
std::optional<QRectF> RectPart(const QRectF& rect, const QRectF& r) {
    if (!RectsMeet(rect, r)) return std::nullopt;
    return QRectF(QPointF(std::max(rect.left(), r.left()), std::max(rect.top(), r.top())),
                  QPointF(std::min(rect.right(), r.right()), std::min(rect.bottom(), r.bottom())));
}

QPointF Clamped(QPointF p, const QRectF& r) {
    return QPointF(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

}  // namespace

bool TCanvas::FillFarRect(const QRect& r, const QBrush& brush) {
    if (!vector_) return false;
    const QRect shows = PixelLineBounds();
    if (RectWithin(QRectF(r), QRectF(shows))) return false;
    const QRect part = r & shows;
    if (!part.isEmpty()) painter_->fillRect(part, brush);
    return true;
}

bool TCanvas::DrawFarRect(const QRectF& r) {
    if (!vector_) return false;
    const QPen pen = painter_->pen();
    const QRectF within = WideLineBounds(pen.widthF());
    if (RectWithin(r, within)) return false;
    if (within.isEmpty()) return true;
    if (pen.style() == Qt::SolidLine) {
        // The rectangle cut to the area: the sides the cut adds lie too far out to show, and the
        // corners that show keep their joins.
        if (const std::optional<QRectF> part = RectPart(r, within)) painter_->drawRect(*part);
        return true;
    }
    // The fill cut to the area, then the pieces of the outline inside it, dashed from the top left
    // corner as the painter goes round a rectangle.
    const QBrush brush = painter_->brush();
    if (brush.style() != Qt::NoBrush) {
        if (const std::optional<QRectF> part = RectPart(r, WideLineBounds(0))) {
            painter_->setPen(Qt::NoPen);
            painter_->drawRect(*part);
            painter_->setPen(pen);
        }
    }
    painter_->setBrush(Qt::NoBrush);
    StrokeWideLine(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}), true, within);
    painter_->setBrush(brush);
    return true;
}

bool TCanvas::DrawFarEllipse(const QRectF& r) {
    if (!vector_) return false;
    const QPen pen = painter_->pen();
    const QBrush brush = painter_->brush();
    const bool stroked = pen.style() != Qt::NoPen;
    const qreal width = stroked ? std::max<qreal>(pen.widthF(), 1) : 0;
    // The curves the painter draws for the ellipse: four cubics clockwise from its right end.
    QPainterPath outline;
    outline.addEllipse(r);
    const QRectF within = WideLineBounds(std::max<qreal>(width, 1)), shows = WideLineBounds(width / 2);
    bool inside = true;
    for (int i = 0; i < outline.elementCount(); ++i) inside = inside && within.contains(QPointF(outline.elementAt(i)));
    if (inside) return false;
    if (within.isEmpty()) return true;
    std::vector<Cubic> curves;
    for (int i = 1; i + 2 < outline.elementCount(); i += 3)
        curves.push_back({{QPointF(outline.elementAt(i - 1)), QPointF(outline.elementAt(i)),
                           QPointF(outline.elementAt(i + 1)), QPointF(outline.elementAt(i + 2))}});
    const std::vector<CurvePart> parts = CurveParts(curves, shows, within);
    const bool anyKept = std::any_of(parts.begin(), parts.end(), [](const CurvePart& p) { return p.kept; });

    if (brush.style() != Qt::NoBrush) {
        painter_->setPen(Qt::NoPen);
        if (!anyKept) {
            // The outline lies nowhere near: the area is wholly inside the ellipse or wholly out.
            if (outline.contains(shows.center())) painter_->drawRect(WideLineBounds(0));
        } else {
            // The kept curves joined by the control points of those left out, each moved onto the
            // area: those lie out of where the fill can show and on the same side of it as the
            // curve they belong to, so the fill shows what the ellipse's fill shows there.
            QPainterPath fill;
            const auto lineTo = [&](QPointF p) {
                if (fill.currentPosition() != p) fill.lineTo(p);
            };
            for (const CurvePart& part : parts) {
                const Cubic c = curves[size_t(part.curve)].Part(part.t0, part.t1);
                if (fill.elementCount() == 0) fill.moveTo(Clamped(c.p[0], within));
                if (part.kept) {
                    fill.cubicTo(c.p[1], c.p[2], c.p[3]);
                } else {
                    for (int k = 1; k < 4; ++k) lineTo(Clamped(c.p[k], within));
                }
            }
            fill.closeSubpath();
            painter_->drawPath(fill);
        }
        painter_->setPen(pen);
    }
    if (!stroked || !anyKept) return true;

    // The runs of kept parts, each with how far along the outline it starts.
    struct Run {
        QPainterPath path;
        qreal from = 0;
        bool open = true;
    };
    std::vector<Run> runs;
    qreal along = 0;
    bool inRun = false;
    for (const CurvePart& part : parts) {
        const Cubic c = curves[size_t(part.curve)].Part(part.t0, part.t1);
        if (part.kept) {
            if (!inRun) {
                runs.push_back({});
                runs.back().path.moveTo(c.p[0]);
                runs.back().from = along;
            }
            runs.back().path.cubicTo(c.p[1], c.p[2], c.p[3]);
        }
        inRun = part.kept;
        along += CubicLength(c);
    }
    const QList<qreal> pattern = pen.style() == Qt::SolidLine ? QList<qreal>() : pen.dashPattern();
    qreal period = 0;
    for (const qreal v : pattern) period += v;
    const bool wraps = parts.front().kept && parts.back().kept;
    if (wraps && runs.size() == 1) {
        runs.front().path.closeSubpath();  // the whole outline: its start is a joint
    } else if (wraps && period == 0) {
        // The run through the outline's start is one line: the last run goes on into the first.
        QPainterPath joined = runs.back().path;
        const QPainterPath& first = runs.front().path;
        for (int i = 1; i < first.elementCount(); ++i) {
            const QPainterPath::Element e = first.elementAt(i);
            if (e.type == QPainterPath::CurveToElement)
                joined.cubicTo(QPointF(e), QPointF(first.elementAt(i + 1)), QPointF(first.elementAt(i + 2)));
            if (e.type == QPainterPath::LineToElement) joined.lineTo(QPointF(e));
        }
        runs.front().path = joined;
        runs.front().from = runs.back().from;
        runs.pop_back();
    }
    painter_->setBrush(Qt::NoBrush);
    if (period == 0) {
        QPainterPath all;
        for (const Run& run : runs) all.addPath(run.path);
        painter_->drawPath(all);
    } else {
        for (const Run& run : runs) {
            QPen placed = pen;
            placed.setDashOffset(std::fmod(run.from / width, period));
            painter_->setPen(placed);
            painter_->drawPath(run.path);
        }
        painter_->setPen(pen);
    }
    painter_->setBrush(brush);
    return true;
}
