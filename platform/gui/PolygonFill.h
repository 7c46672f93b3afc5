// The pixels an aliased fill of a polygon covers, found row by row.
#pragma once

#include "platform/gui/Graphics.h"

#include <QRect>

#include <functional>
#include <vector>

// Calls run(y, x0, x1) for each run of pixels x0..x1 of row y that the fill of the polygon through
// corners (closed from the last back to the first) covers inside bounds: rows from the top down,
// the runs of a row from left to right, none empty or touching another.
//
// The rule is the raster painter's for fills without smoothing: pixel (x, y) is filled when its
// centre lies in the polygon by the fill rule, a centre on an edge counting as left of it (outside
// a left edge, inside a right one). Where an edge crosses the centre line of a row is stepped from row to
// row in 16.16 fixed point, from the first row of the edge inside bounds, as the painter does, so
// that this fill covers the same pixels as the painter's own.
//
// Time grows with the edges, the rows they cross inside bounds and the pixels of those rows between
// the polygon's leftmost and rightmost corners; memory with the edges (a bounded buffer holds the
// rows). Any int corners are safe.
void FillPolygonRuns(const std::vector<TPoint>& corners, Qt::FillRule rule, const QRect& bounds,
                     const std::function<void(int y, int x0, int x1)>& run);
