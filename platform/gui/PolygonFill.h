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

// The rows and columns of the polygon's corners inside bounds: every pixel its fill covers there
// lies within. Empty when none does.
QRect FillBox(const std::vector<TPoint>& corners, const QRect& bounds);

// Whether the rows of the polygon inside bounds are crowded: crossed by more than
// kCrowdedRowEdges of its edges on average, each row weighted by the edges that cross it (the sum
// over the rows of the square of a row's edges, over the sum of its edges). The painter's own fill
// places each edge's crossing of a row among the crossings of that row met before, so its work on
// a row can grow with the square of the edges crossing it; where the rows are not crowded, that
// work stays within kCrowdedRowEdges times the edges' rows, which a fill row by row walks anyway.
// The average does not change with the size the polygon is drawn at (every row of a larger
// drawing is crossed by the same edges as the row it comes from), so it holds for a picture
// replayed at any size. Time grows with the corners (n log n), memory with the edges.
inline constexpr long long kCrowdedRowEdges = 64;
bool CrowdedRows(const std::vector<TPoint>& corners, const QRect& bounds);
