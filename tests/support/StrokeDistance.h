// How far a point lies from the dashes of an outline stroked with a wide pen: the pixels whose
// centres lie within half the pen's width are the outline's, to check strokes pixel by pixel.
#pragma once

#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsObjects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kovatest {

// The dash pattern of a wide pen in pixels: dashes and gaps of 4/2, 1/2, 4/2/1/2 and 4/2/1/2/1/2
// pen widths (none for a solid pen).
inline std::vector<double> WidePenPattern(int width, TPenStyle style) {
    std::vector<double> widths;
    switch (style) {
        case psDash: widths = {4, 2}; break;
        case psDot: widths = {1, 2}; break;
        case psDashDot: widths = {4, 2, 1, 2}; break;
        case psDashDotDot: widths = {4, 2, 1, 2, 1, 2}; break;
        default: break;
    }
    for (double& w : widths) w *= width;
    return widths;
}

// The closed outline through the centres of the corners' pixels, dashed from its first corner on,
// and how far a point lies from its dashes.
class DashedOutline {
public:
    DashedOutline(const std::vector<TPoint>& corners, int width, TPenStyle style)
        : pattern_(WidePenPattern(width, style)) {
        for (double v : pattern_) period_ += v;
        double along = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const TPoint a = corners[i], b = corners[(i + 1) % corners.size()];
            Side s{a.X + 0.5, a.Y + 0.5, b.X + 0.5, b.Y + 0.5, 0, along};
            s.length = std::hypot(s.bx - s.ax, s.by - s.ay);
            along += s.length;
            sides_.push_back(s);
        }
    }

    // The distance from (x, y) to the nearest point of a dash (of the outline, when solid).
    double Distance(double x, double y) const {
        double best = std::numeric_limits<double>::infinity();
        for (const Side& s : sides_) {
            if (s.length == 0) continue;
            const double ux = (s.bx - s.ax) / s.length, uy = (s.by - s.ay) / s.length;
            // The nearest point of the side, and the nearest point of a dash on it: the dash
            // position nearest along the side (the distance grows with the way along from there).
            const double t = std::clamp((x - s.ax) * ux + (y - s.ay) * uy, 0.0, s.length);
            const double across = std::abs((x - s.ax) * uy - (y - s.ay) * ux);
            if (across >= best) continue;
            const double at = NearestOn(s.along + t, s.along, s.along + s.length) - s.along;
            if (std::isnan(at)) continue;
            best = std::min(best, std::hypot(s.ax + at * ux - x, s.ay + at * uy - y));
        }
        return best;
    }

private:
    struct Side {
        double ax, ay, bx, by, length, along;
    };
    // The position within lo..hi nearest to p that lies on a dash; NaN when none does.
    double NearestOn(double p, double lo, double hi) const {
        if (period_ == 0) return p;
        double nearest = std::numeric_limits<double>::quiet_NaN(), gap = std::numeric_limits<double>::infinity();
        // The dashes of the patterns round p, back to the one before and on to the one after.
        const double first = std::floor((p - period_) / period_) * period_;
        for (double start = first; start <= p + period_; start += period_) {
            double from = start;
            for (size_t k = 0; k < pattern_.size(); from += pattern_[k], ++k) {
                if (k % 2) continue;
                const double a = std::max(from, lo), b = std::min(from + pattern_[k], hi);
                if (a > b) continue;
                const double q = std::clamp(p, a, b);
                if (std::abs(q - p) < gap) {
                    gap = std::abs(q - p);
                    nearest = q;
                }
            }
        }
        return nearest;
    }

    std::vector<double> pattern_;
    double period_ = 0;
    std::vector<Side> sides_;
};

}  // namespace kovatest
