/*
 * Numeric helpers for the instrument kit: extended-precision log and power, cubic-spline setup and
 * evaluation, Neville polynomial and rational-function interpolation, and integer-point line and
 * rectangle intersection tests. The spline routines work as a pair: SplineSecondDerivatives fills
 * y2 once for a table, then SplineInterpolate evaluates it at any x with the same xa, ya and n.
 * Every interpolation array is read from index 1 to n.
 */
#include "kits/instruments/base/IkMath.h"

#include <algorithm>
#include <cmath>

long double ikLog10(long double x) { return std::log10(x); }

// Computed as exp(exponent * ln base), so base must be positive for a real result; ikPower(8, 1/3)
// is exp(ln 8 / 3) = 2.
long double ikPower(long double base, long double exponent) { return std::exp(exponent * std::log(base)); }

void SplineSecondDerivatives(const TIkDoubleArray& x, const TIkDoubleArray& y, int n, double& yp1, double& ypn,
                             TIkDoubleArray& y2) {
    // With fewer than two points, or when x or y lack index n, nothing is written; otherwise y2 is
    // grown to reach index n.
    if (n < 2 || int(x.size()) <= n || int(y.size()) <= n) return;
    if (int(y2.size()) <= n) y2.resize(size_t(n) + 1);
    TIkDoubleArray u(size_t(n) + 1);
    // Both end derivatives are overwritten with the end-interval slopes, so the natural-end
    // branches below run only for a slope above 0.99e30 (at the far end also for NaN).
    yp1 = (y[2] - y[1]) / (x[2] - x[1]);
    ypn = (y[n] - y[n - 1]) / (x[n] - x[n - 1]);
    if (yp1 > 0.99e30) {
        y2[1] = 0;
        u[1] = 0;
    } else {
        y2[1] = -0.5;
        // Since yp1 is exactly this first-interval slope, the difference is zero, so u[1] is 0 and
        // only y2[1] = -0.5 carries the end condition.
        u[1] = (3 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - yp1);
    }
    // Forward sweep of the tridiagonal system: y2 holds the eliminated coefficients and u the
    // right-hand sides; the back-substitution at the end turns y2 into the second derivatives.
    for (int i = 2; i <= n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0, un = 0;
    if (!(ypn > 0.99e30)) {
        qn = 0.5;
        un = (3 / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
    }
    y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1);
    for (int k = n - 1; k >= 1; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

void SplineInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, const TIkDoubleArray& y2a, int n, double x,
                       double& y) {
    // Bisection keeps xa[lo] <= x < xa[hi]: for xa = {_, 0, 1, 2, 3}, n = 4, x = 1.5, k = 2 sets
    // lo = 2, then k = 3 sets hi = 3. An x outside the table ends on the first or last interval
    // and extrapolates it.
    int lo = 1, hi = n;
    while (hi - lo > 1) {
        const int k = (hi + lo) / 2;
        if (xa[k] > x)
            hi = k;
        else
            lo = k;
    }
    const double h = xa[hi] - xa[lo];
    if (h == 0) throw EIkError("Splint Error - xa's must be distinct");
    // a and b weight the lower and upper point (0.5 each in the example above); the cubic term
    // adds the curvature from y2a.
    const double a = (xa[hi] - x) / h, b = (x - xa[lo]) / h;
    y = a * ya[lo] + b * ya[hi] + ((a * a * a - a) * y2a[lo] + (b * b * b - b) * y2a[hi]) * (h * h) / 6;
}

void PolynomialInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, int n, double x, double& y, double& dy) {
    // Neville tableau: c and d start as copies of ya and hold the upward and downward corrections;
    // ns starts at the table point nearest x.
    TIkDoubleArray c(ya.begin(), ya.begin() + n + 1), d = c;
    int ns = 1;
    double dif = std::fabs(x - xa[1]);
    for (int i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - xa[i]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
    }
    y = ya[ns--];
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = xa[i] - x, hp = xa[i + m] - x;
            const double w = c[i + 1] - d[i];
            double den = ho - hp;
            // den is xa[i] - xa[i+m], zero only when two abscissas coincide.
            if (den == 0) throw EIkError("Polynomial Interpolation Error - Pause in Routine Data");
            den = w / den;
            d[i] = hp * den;
            c[i] = ho * den;
        }
        // Each step follows the tableau path centred on ns; dy is the last correction added and
        // serves as the error estimate.
        dy = 2 * ns < n - m ? c[ns + 1] : d[ns--];
        y += dy;
    }
}

void RationalInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, int n, double x, double& y, double& dy) {
    constexpr double kTiny = 1e-25;
    TIkDoubleArray c(size_t(n) + 1), d(size_t(n) + 1);
    int ns = 1;
    double hh = std::fabs(x - xa[1]);
    for (int i = 1; i <= n; ++i) {
        const double h = std::fabs(x - xa[i]);
        // An x equal to a table point returns that value with zero error, before any division by
        // this zero distance.
        if (h == 0) {
            y = ya[i];
            dy = 0;
            return;
        }
        if (h < hh) {
            ns = i;
            hh = h;
        }
        c[i] = ya[i];
        // kTiny keeps d nonzero so that a zero ya cannot give 0/0 in the first column.
        d[i] = ya[i] + kTiny;
    }
    y = ya[ns--];
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double w = c[i + 1] - d[i];
            const double h = xa[i + m] - x;
            const double t = (xa[i] - x) * d[i] / h;
            double dd = t - c[i + 1];
            // dd is zero when the rational function has a pole at x.
            if (dd == 0) throw EIkError("Rational Interpolation Error - Pause in Routine Data");
            dd = w / dd;
            d[i] = c[i + 1] * dd;
            c[i] = t * dd;
        }
        dy = 2 * ns < n - m ? c[ns + 1] : d[ns--];
        y += dy;
    }
}

void LineFromPoints(TPoint p1, TPoint p2, double& slope, double& intercept) {
    // For (0,0) to (2,4) the slope is 2 and the intercept 0; a vertical line gets intercept p1.Y -
    // p1.X * 1e30.
    slope = p1.X == p2.X ? 1e30 : double(p2.Y - p1.Y) / double(p2.X - p1.X);
    intercept = p1.Y - p1.X * slope;
}

bool SegmentsIntersect(TPoint a1, TPoint a2, TPoint b1, TPoint b2) {
    double sa, ia, sb, ib;
    LineFromPoints(a1, a2, sa, ia);
    LineFromPoints(b1, b2, sb, ib);
    // Equal slopes, parallel or collinear, count as no crossing, even when the segments overlap.
    if (sa == sb) return false;
    // The crossing x is rounded to a whole pixel and checked only against the x extent of both
    // segments; y is not checked.
    const double xc = std::nearbyint((ib - ia) / (sa - sb));
    auto within = [xc](TPoint p, TPoint q) { return xc >= std::min(p.X, q.X) && xc <= std::max(p.X, q.X); };
    return within(a1, a2) && within(b1, b2);
}

bool SegmentIntersectsRect(TPoint p1, TPoint p2, const TRect& r) {
    const TPoint lb(r.Left, r.Bottom), lt(r.Left, r.Top), rt(r.Right, r.Top), rb(r.Right, r.Bottom);
    // The four edges are tested first; a segment lying wholly inside touches no edge, so the
    // endpoint test below catches it.
    if (SegmentsIntersect(p1, p2, lb, lt) || SegmentsIntersect(p1, p2, rt, lt) || SegmentsIntersect(p1, p2, rb, rt) ||
        SegmentsIntersect(p1, p2, lb, rb))
        return true;
    auto inside = [&r](TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; };
    return inside(p1) || inside(p2);
}
