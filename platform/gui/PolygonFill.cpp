#include "platform/gui/PolygonFill.h"

#include "platform/gui/CanvasPixels.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

constexpr int64_t kOne = 1 << 16;  // one pixel in 16.16 fixed point

// The painter cuts outlines with corners beyond this far from the origin to its clip before it
// fills them; inside it, it steps the crossings of each edge in fixed point.
constexpr int64_t kPainterRange = 32767;

// The cells of the rows in hand at a time: their windings, a 32-bit count each.
constexpr int64_t kBandCells = 1 << 16;

// An edge going down from row top to row bottom (the rows whose centre lines it crosses inside the
// bounds), and where it crosses the centre line of the row in hand: column x >> 16 is the first
// pixel whose centre lies right of the crossing. x advances by step a row, and by one more
// pixel each time rem, growing by remStep, reaches den (the exact steps; the painter's steps have
// no remainder).
struct Edge {
    int64_t x, step, rem, remStep, den;
    int top, bottom;
    int winding;  // +1 for an edge the outline runs down, -1 up
};

// The smallest and largest corner coordinates.
struct Extent {
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
};
Extent ExtentOf(const std::vector<TPoint>& corners) {
    Extent e;
    for (const TPoint& p : corners) {
        e.minX = std::min<int64_t>(e.minX, p.X);
        e.maxX = std::max<int64_t>(e.maxX, p.X);
        e.minY = std::min<int64_t>(e.minY, p.Y);
        e.maxY = std::max<int64_t>(e.maxY, p.Y);
    }
    return e;
}

}  // namespace

QRect FillBox(const std::vector<TPoint>& corners, const QRect& bounds) {
    if (corners.empty() || bounds.isEmpty()) return {};
    const Extent e = ExtentOf(corners);
    const int64_t left = std::max<int64_t>(e.minX, bounds.left()), right = std::min<int64_t>(e.maxX, bounds.right());
    const int64_t top = std::max<int64_t>(e.minY, bounds.top()), bottom = std::min<int64_t>(e.maxY, bounds.bottom());
    if (left > right || top > bottom) return {};
    return QRect{QPoint(int(left), int(top)), QPoint(int(right), int(bottom))};
}

void FillPolygonRuns(const std::vector<TPoint>& corners, Qt::FillRule rule, const QRect& bounds,
                     const std::function<void(int y, int x0, int x1)>& run) {
    const size_t n = corners.size();
    if (n < 3 || bounds.isEmpty()) return;
    const auto [minX, maxX, minY, maxY] = ExtentOf(corners);
    // Rows whose centre lines the polygon crosses, and columns a little beyond its corners (room
    // for the rounding of the painter's steps): a crossing further out is counted at the window's
    // edge, which changes no pixel inside it, and the pixels outside it are outside the polygon.
    const int64_t top = std::max<int64_t>(bounds.top(), minY), bottom = std::min<int64_t>(bounds.bottom(), maxY - 1);
    const int64_t left = std::max<int64_t>(bounds.left(), minX - 2), right = std::min<int64_t>(bounds.right(), maxX + 2);
    if (top > bottom || left > right) return;
    const bool painterSteps = minX >= -kPainterRange && maxX <= kPainterRange && minY >= -kPainterRange &&
                              maxY <= kPainterRange && maxX - minX <= kPainterRange && maxY - minY <= kPainterRange;

    std::vector<Edge> edges;
    edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        TPoint a = corners[i], b = corners[i + 1 < n ? i + 1 : 0];
        if (a.Y == b.Y) continue;
        int winding = 1;
        if (a.Y > b.Y) {
            std::swap(a, b);
            winding = -1;
        }
        const int64_t first = std::max<int64_t>(a.Y, top), last = std::min<int64_t>(int64_t(b.Y) - 1, bottom);
        if (first > last) continue;
        const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
        Edge e{};
        e.top = int(first);
        e.bottom = int(last);
        e.winding = winding;
        e.den = 1;
        if (painterSteps) {
            // The slope in fixed point, cut towards zero, and the crossing of the first row from it.
            e.x = int64_t(a.X) * kOne + kOne / 2;
            if (dx != 0) {
                e.step = int64_t(double(dx) / double(dy) * double(kOne));
                e.x += int64_t((__int128(e.step) * ((first - a.Y) * kOne + kOne / 2)) >> 16);
            }
        } else {
            // The crossing of row y lies at a.X + dx (y - a.Y + 1/2) / dy; plus one half, over 2 dy.
            const __int128 den = __int128(2) * dy;
            const __int128 num = __int128(2 * int64_t(a.X) + 1) * dy + __int128(dx) * (2 * (first - a.Y) + 1);
            const __int128 q = FloorDiv(num, den);
            e.x = int64_t(q) * kOne;
            e.rem = int64_t(num - q * den);
            const __int128 whole = FloorDiv(dx, dy);
            e.step = int64_t(whole) * kOne;
            e.remStep = int64_t(2 * (dx - whole * dy));
            e.den = int64_t(den);
        }
        edges.push_back(e);
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

    // The windings of the crossings by row and column, the columns from left to one past right
    // (where the crossings right of the window count); a band of rows at a time.
    const int64_t width = right - left + 2;
    const int64_t bandRows = std::clamp<int64_t>(kBandCells / width, 1, bottom - top + 1);
    std::vector<int32_t> cells(size_t(bandRows * width), 0);
    std::vector<Edge*> active;
    size_t next = 0;
    // The bits of the sum of the windings that fill: all of them, or the lowest (odd-even).
    const int32_t fills = rule == Qt::WindingFill ? ~0 : 1;
    for (int64_t y0 = top; y0 <= bottom; y0 += bandRows) {
        const int64_t y1 = std::min(bottom, y0 + bandRows - 1);
        while (next < edges.size() && edges[next].top <= y1) active.push_back(&edges[next++]);
        // The columns the band's crossings reach (an edge's crossings move one way).
        int64_t firstCell = width, lastCell = -1;
        for (Edge* e : active) {
            const int64_t from = std::max<int64_t>(e->top, y0), to = std::min<int64_t>(e->bottom, y1);
            const int64_t step = e->step, remStep = e->remStep, den = e->den;
            const int32_t w = e->winding;
            int64_t x = e->x, rem = e->rem;
            const auto column = [&] { return std::clamp<int64_t>(x >> 16, left, right + 1) - left; };
            const int64_t c0 = column();
            int64_t c = c0;
            int32_t* cell = cells.data() + (from - y0) * width;
            for (int64_t y = from;;) {
                cell[c] += w;
                x += step;
                rem += remStep;
                if (rem >= den) {
                    rem -= den;
                    x += kOne;
                }
                if (++y > to) break;
                cell += width;
                c = column();
            }
            e->x = x;
            e->rem = rem;
            firstCell = std::min({firstCell, c0, c});
            lastCell = std::max({lastCell, c0, c});
        }
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->bottom <= y1; }),
                     active.end());
        // A pixel is filled by the windings of the crossings up to it; they add up to none past
        // the last crossing of the row.
        for (int64_t r = 0; r <= y1 - y0 && lastCell >= 0; ++r) {
            int32_t* row = cells.data() + r * width;
            int32_t sum = 0;
            int64_t start = -1;
            for (int64_t c = firstCell; c <= lastCell; ++c) {
                sum += row[c];
                row[c] = 0;
                const bool in = (sum & fills) != 0;
                if (in && start < 0) {
                    start = c;
                } else if (!in && start >= 0) {
                    run(int(y0 + r), int(left + start), int(left + c - 1));
                    start = -1;
                }
            }
        }
    }
}

bool CrowdedRows(const std::vector<TPoint>& corners, const QRect& bounds) {
    const size_t n = corners.size();
    if (n < 3 || bounds.isEmpty()) return false;
    // Each edge adds one to the rows from the first whose centre line it crosses inside the bounds
    // to the last, as the fill above counts them: the row where it starts, and one past the last.
    std::vector<std::pair<int64_t, int>> steps;
    steps.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const TPoint a = corners[i], b = corners[i + 1 < n ? i + 1 : 0];
        const int64_t first = std::max<int64_t>(std::min(a.Y, b.Y), bounds.top());
        const int64_t last = std::min<int64_t>(int64_t(std::max(a.Y, b.Y)) - 1, bounds.bottom());
        if (first > last) continue;
        steps.emplace_back(first, 1);
        steps.emplace_back(last + 1, -1);
    }
    std::sort(steps.begin(), steps.end());
    // The edges crossing the rows between one step and the next, their sum and the sum of their
    // squares over the rows.
    __int128 edges = 0, squares = 0;
    int64_t crossing = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            const __int128 rows = steps[i].first - steps[i - 1].first;
            edges += rows * crossing;
            squares += rows * crossing * crossing;
        }
        crossing += steps[i].second;
    }
    return squares > __int128(kCrowdedRowEdges) * edges;
}
