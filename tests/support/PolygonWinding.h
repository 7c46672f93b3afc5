// How often a polygon winds round a point, to check fills pixel by pixel, and the long-chord star
// whose fill the painter gives up on.
#pragma once

#include "platform/gui/Graphics.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace kovatest {

// The winding numbers of a polygon (closed from its last corner to the first) round points given
// in 64ths of a pixel (pixel (x, y) spans 64x to 64x + 64): the windings of the edges that cross
// the level line through a point on its right, an edge the outline runs down counting +1, an edge
// through the point counting as right of it. A line of points at a time (each edge is met once a
// line), kept for the next look at it; the points from x = 0 to x = width.
class Windings {
public:
    static constexpr long long kUnit = 64;

    Windings(std::vector<TPoint> corners, Qt::FillRule rule, int width)
        : corners_(std::move(corners)), rule_(rule), width_(width) {}

    int Around(long long ux, long long uy) { return Line(uy).at(size_t(ux)); }
    bool FilledAt(long long ux, long long uy) {
        const int w = Around(ux, uy);
        return rule_ == Qt::WindingFill ? w != 0 : (w & 1) != 0;
    }
    // Whether pixel (x, y) is filled by the rule at its centre; false in *settled when a corner of
    // the pixel, or a point 1/32 pixel left or right of its centre, is not filled alike (an edge of
    // the fill runs through the pixel or near its centre, where rounding decides).
    bool FilledPixel(int x, int y, bool* settled) {
        const long long cx = kUnit * x + kUnit / 2, cy = kUnit * y + kUnit / 2;
        const bool centre = FilledAt(cx, cy);
        *settled = FilledAt(cx - 2, cy) == centre && FilledAt(cx + 2, cy) == centre;
        for (long long dx : {0LL, kUnit})
            for (long long dy : {0LL, kUnit})
                if (FilledAt(kUnit * x + dx, kUnit * y + dy) != centre) *settled = false;
        return centre;
    }

private:
    // The windings round (ux, uy) for ux from 0 to width pixels.
    const std::vector<int>& Line(long long uy) {
        auto it = lines_.find(uy);
        if (it != lines_.end()) return it->second;
        std::vector<int> line(size_t(kUnit * width_ + 2), 0);  // the last: the crossings further right
        for (size_t i = 0; i < corners_.size(); ++i) {
            TPoint a = corners_[i], b = corners_[(i + 1) % corners_.size()];
            int w = 1;
            if (a.Y > b.Y) {
                std::swap(a, b);
                w = -1;
            }
            if (!(kUnit * a.Y <= uy && uy < kUnit * b.Y)) continue;
            // Where the edge crosses the line, rounded down: the edge is on the right of the
            // points up to there.
            const __int128 at =
                kUnit * a.X + FloorDiv((__int128(b.X) - a.X) * (uy - kUnit * a.Y), __int128(b.Y) - a.Y);
            if (at < 0) continue;
            line[size_t(std::min<__int128>(at, __int128(line.size() - 1)))] += w;
        }
        for (size_t i = line.size() - 1; i-- > 0;) line[i] += line[i + 1];
        return lines_.emplace(uy, std::move(line)).first->second;
    }
    static __int128 FloorDiv(__int128 a, __int128 b) {  // b > 0
        const __int128 q = a / b;
        return q * b > a ? q - 1 : q;
    }

    std::vector<TPoint> corners_;
    Qt::FillRule rule_;
    int width_;
    std::map<long long, std::vector<int>> lines_;
};

// Corner k of a star of n corners whose chords all cross it: k (n/2 - 1) / n of a turn round the
// middle (cx, cy), radii rx and ry.
inline std::pair<double, double> LongChordStarCorner(int n, int k, double cx, double cy, double rx, double ry) {
    const double turns = std::fmod(double(k) * (n / 2 - 1), double(n)) / n, angle = 2 * std::acos(-1.0) * turns;
    return {cx + rx * std::cos(angle), cy + ry * std::sin(angle)};
}

}  // namespace kovatest
