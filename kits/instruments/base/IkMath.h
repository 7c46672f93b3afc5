// The kit's numeric routines: logarithm and power in extended precision, cubic-spline,
// polynomial and rational interpolation, and line and rectangle intersection. Arrays are indexed
// from 1 to N (element 0 unused).
#pragma once

#include "kits/instruments/base/IkTypes.h"
#include "platform/gui/Graphics.h"

#include <vector>

using TIkDoubleArray = std::vector<double>;

long double ikLog10(long double x);
long double ikPower(long double base, long double exponent);

// Second derivatives of the cubic spline through (x[i], y[i]), i = 1..n, x ascending. The end
// derivatives yp1 and ypn are replaced by the slopes of the end intervals.
void SplineSecondDerivatives(const TIkDoubleArray& x, const TIkDoubleArray& y, int n, double& yp1, double& ypn,
                             TIkDoubleArray& y2);
// Throws EIkError "Splint Error - xa's must be distinct".
void SplineInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, const TIkDoubleArray& y2a, int n, double x,
                       double& y);
// Neville's algorithm; throws EIkError "Polynomial Interpolation Error - Pause in Routine Data".
void PolynomialInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, int n, double x, double& y, double& dy);
// Diagonal rational functions; throws EIkError "Rational Interpolation Error - Pause in Routine Data".
void RationalInterpolate(const TIkDoubleArray& xa, const TIkDoubleArray& ya, int n, double x, double& y, double& dy);

// Slope 1e30 for a vertical line.
void LineFromPoints(TPoint p1, TPoint p2, double& slope, double& intercept);
bool SegmentsIntersect(TPoint a1, TPoint a2, TPoint b1, TPoint b2);
bool SegmentIntersectsRect(TPoint p1, TPoint p2, const TRect& rect);
