// The line plot channel's drawing styles: the fast trace (one stroke per pixel column), curves
// through the points (cubic spline, polynomial, rational) sampled per pixel column, steps, the
// two-level digital trace, the fill down to a reference level, bars and high-low bars.
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotLineChannel.h"

#include <algorithm>
#include <cmath>

// Paints in a fixed order, each layer over the last: fill, bars, trace, markers, then high-low
// bars on top. The canvas is clipped to the axes first when ClipCanvasToAxes reports that it did
// so.
void TIkPlotChannel::Draw(TCanvas* canvas, TColor backGroundColor) {
    const bool reversed = XYAxesReversed();
    const bool clip = ClipCanvasToAxes(canvas, reversed);
    // One faulty channel must not stop the plot's paint: what it raises while drawing is dropped.
    try {
        DrawFill(canvas, reversed, backGroundColor);
        DrawBars(canvas, reversed, backGroundColor);
        DrawTrace(canvas, reversed, backGroundColor);
        DrawMarkers(canvas, reversed, backGroundColor);
        // Only one high-low style runs per paint; both return at once when HighLowEnabled is off.
        if (highLowStyle_ == iphlsOpenClose)
            DrawHighLowOpenClose(canvas, reversed, backGroundColor);
        else
            DrawHighLowCandles(canvas, reversed, backGroundColor);
    } catch (const std::exception&) {
    }
    // Placed after the try, so a caught drawing error still restores the canvas.
    if (clip) canvas->Restore();
}

void TIkPlotChannel::DrawTrace(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    if (!TraceVisible()) return;
    TPen* pen = canvas->Pen();
    pen->SetColor(Color());
    canvas->Brush()->SetStyle(bsClear);
    pen->SetStyle(TracePenStyle(TraceLineStyle()));
    // A width of 1 is handed to the pen as 0; any other width passes through unchanged.
    pen->SetWidth(TraceLineWidth() == 1 ? 0 : TraceLineWidth());
    canvas->SetBkColor(backGroundColor);
    // Only a plain straight-line trace with fast drawing off uses the base class's point-to-point
    // trace. Every other combination is drawn here inside one batch.
    if (!digitalEnabled_ && interpolationStyle_ == ipistStraightLine && !fastDrawEnabled_) {
        TIkPlotChannelCustom::DrawTrace(canvas, reversed, backGroundColor);
        return;
    }
    // The segments of the trace drawn together: one line on a vector device.
    BatchTrace(canvas, [&] {
        // Digital mode wins over InterpolationStyle, so a digital channel with a spline style
        // still draws levels and edges.
        if (digitalEnabled_) {
            DrawDigitalTrace(canvas, reversed);
            return;
        }
        switch (interpolationStyle_) {
            case ipistStraightLine: DrawFastTrace(canvas, reversed); break;
            case ipistCubicSpline:
            case ipistPolynomial:
            case ipistRational: DrawCurve(canvas, reversed); break;
            case ipistDifferential:
            case ipistDifferentialTerminated: DrawSteps(canvas, reversed); break;
        }
    });
}

// ---- fast trace

void TIkPlotChannel::DrawFastTrace(TCanvas* canvas, bool reversed) {
    // The fast trace bins points by pixel column. first == last means a single point, which gives
    // no segment, and -1 means no point in the X range.
    const int first = DrawStartIndex(), last = DrawStopIndex();
    if (first == last || first < 0 || last < 0) return;
    TIkPlotAxis* xa = XAxis();
    if (!xa) return;
    const TIkPlotDataCustomList& list = *DataList();
    TIkPlotMinMaxPoint a, b, c;
    // Three accumulators hold consecutive pixel columns. With points in columns 10, 10, 11, 12,
    // both column-10 points go to a, column 11 to b, and column 12 to c. That flushes a's and b's
    // vertical spans plus the a-to-b and b-to-c joints, then c becomes a, so a column with
    // thousands of points costs one vertical stroke.
    for (int i = first; i <= last; ++i) {
        double x, y;
        bool empty, null;
        list.GetXYEmptyNull(i, x, y, empty, null);
        if (empty) continue;
        // A null point flushes and clears all three, so no joint crosses the gap.
        if (null) {
            FlushColumns(canvas, reversed, a, b, c);
            a.Clear();
            b.Clear();
            c.Clear();
            continue;
        }
        const int p = xa->PositionToPixels(x);
        // Matching only the current a and b columns relies on a column's points arriving together,
        // as they do when X is ordered. A point that returns to an earlier column starts a new
        // one.
        if (a.Empty || p == a.XPixels) {
            a.AddData(x, y, p);
        } else if (b.Empty || p == b.XPixels) {
            b.AddData(x, y, p);
        } else {
            c.AddData(x, y, p);
            FlushColumns(canvas, reversed, a, b, c);
            // c is kept as the new a, so the next joint starts from its last Y.
            a = c;
            b.Clear();
            c.Clear();
        }
    }
    // Draws what is left: a lone a gives only its span, and a with b also gives their joint.
    FlushColumns(canvas, reversed, a, b, c);
}

void TIkPlotChannel::FlushColumns(TCanvas* canvas, bool reversed, TIkPlotMinMaxPoint& a, TIkPlotMinMaxPoint& b,
                                  TIkPlotMinMaxPoint& c) {
    // Only a's and b's spans are drawn here. c's span is drawn once it has become a and collected
    // the rest of its column, so each column's span is drawn once.
    for (const TIkPlotMinMaxPoint* m : {&a, &b})
        if (!m->Empty && m->YMax != m->YMin) DrawSegment(canvas, reversed, false, m->XValue, m->YMax, m->XValue, m->YMin);
    // Joints go from the last Y of one column to the first Y of the next, so the trace keeps the
    // data's order within each column.
    if (!a.Empty && !b.Empty) DrawSegment(canvas, reversed, false, a.XValue, a.YLast, b.XValue, b.YFirst);
    if (!b.Empty && !c.Empty) DrawSegment(canvas, reversed, false, b.XValue, b.YLast, c.XValue, c.YFirst);
}

// ---- fill

void TIkPlotChannel::DrawFill(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    // Only the straight-line, non-digital trace is filled here; the step, curve and digital paths
    // draw their own fills.
    if (!FillOn() || interpolationStyle_ != ipistStraightLine || digitalEnabled_) return;
    const int first = DrawStartIndex(), last = DrawStopIndex();
    if (first < 0 || last < 0) return;
    canvas->Brush()->SetStyle(fillStyle_);
    canvas->Brush()->SetColor(FillBrushColor());
    canvas->Pen()->SetColor(FillBrushColor());
    canvas->Pen()->SetWidth(0);
    // A clear pen draws the quads without an outline.
    canvas->Pen()->SetStyle(psClear);
    canvas->SetBkColor(backGroundColor);
    bool have = false;
    double px = 0, py = 0;
    for (int i = first; i <= last; ++i) {
        double x, y;
        bool empty, null;
        DataList()->GetXYEmptyNull(i, x, y, empty, null);
        if (empty) continue;
        // A null point restarts the fill, so no quad bridges the gap; an empty point is simply
        // passed over.
        if (null) {
            have = false;
            continue;
        }
        // Each quad joins two consecutive points down to the reference. For (1,5) then (2,7) with
        // reference 0, the corners are (2,0), (2,7), (1,5) and (1,0).
        if (have) DrawFillQuad(canvas, reversed, {x, fillReference_}, {x, y}, {px, py}, {px, fillReference_});
        px = x;
        py = y;
        have = true;
    }
}

// ---- bars

TRect TIkPlotChannel::BarRect(int index) {
    const TIkPlotDataCustomList& list = *DataList();
    // The bar is centred on the point's X and runs in Y from its reference to its value. X 10 with
    // width 2 spans 9 to 11.
    const double x = GetDataX(index), w = list.GetBarWidth(index);
    TRect r = ValueRectToPixels(x - w / 2, list.GetBarReference(index), x + w / 2, GetDataY(index));
    if (r.Left == r.Right) ++r.Right;
    return r;
}

bool TIkPlotChannel::DataPointHitRect(int index, TRect& rect) {
    // With bars on, the whole bar is the hit area rather than the base class's rectangle for the
    // point.
    if (!barEnabled_) return TIkPlotChannelCustom::DataPointHitRect(index, rect);
    rect = BarRect(index);
    return true;
}

void TIkPlotChannel::DrawBars(TCanvas* canvas, bool, TColor backGroundColor) {
    if (!barEnabled_ || !HasAxes()) return;
    const int first = DrawStartIndex(), last = DrawStopIndex();
    if (first < 0 || last < 0) return;
    const TIkPlotDataCustomList& list = *DataList();
    for (int i = first; i <= last; ++i) {
        if (!IsDataValid(i) || !list.GetBarVisible(i)) continue;
        // When its flag is set, the channel's Color overrides the per-point colour from the data
        // list. Width, styles and visibility always come from the point.
        canvas->Brush()->SetColor(barBrushUseChannelColor_ ? Color() : list.GetBarBrushColor(i));
        canvas->Pen()->SetColor(barPenUseChannelColor_ ? Color() : list.GetBarPenColor(i));
        canvas->Pen()->SetWidth(list.GetBarPenWidth(i));
        canvas->Pen()->SetStyle(list.GetBarPenStyle(i));
        canvas->Brush()->SetStyle(list.GetBarBrushStyle(i));
        canvas->SetBkColor(backGroundColor);
        canvas->Rectangle(BarRect(i));
    }
}

// ---- steps

void TIkPlotChannel::DrawSteps(TCanvas* canvas, bool reversed) {
    // Checks the whole count first, so an empty channel draws nothing, not even the level
    // extension.
    const int n = Count();
    if (n == 0) return;
    canvas->Brush()->SetStyle(fillStyle_);
    canvas->Brush()->SetColor(FillBrushColor());
    TPen* pen = canvas->Pen();
    bool have = false;
    double px = 0, py = 0;
    // The level of the previous point up to x: the fill below it, then the line.
    auto level = [&](double x) {
        if (FillOn()) {
            pen->SetColor(FillBrushColor());
            DrawFillQuad(canvas, reversed, {px, fillReference_}, {px, py}, {x, py}, {x, fillReference_});
            pen->SetColor(Color());
        }
        DrawSegment(canvas, reversed, false, px, py, x, py);
    };
    const int first = DrawStartIndex(), last = DrawStopIndex();
    // With no point in the X range, the last valid point is looked up so its level can still be
    // carried across the axis below. ipistDifferentialTerminated then draws nothing.
    if (first == -1 || last == -1) {
        for (int i = n - 1; i >= 0; --i)
            if (IsDataValid(i)) {
                px = GetDataX(i);
                py = GetDataY(i);
                have = true;
                break;
            }
    } else {
        for (int i = first; i <= last; ++i) {
            double x, y;
            bool empty, null;
            DataList()->GetXYEmptyNull(i, x, y, empty, null);
            if (empty) continue;
            // The level runs on to the null point's X before the gap, and then the run starts
            // over.
            if (null) {
                if (have) level(x);
                have = false;
                continue;
            }
            if (have) {
                // A horizontal at the old level, then the vertical riser: (1,2) then (3,5) gives
                // (1,2)-(3,2) and (3,2)-(3,5).
                level(x);
                DrawSegment(canvas, reversed, false, x, py, x, y);
            }
            px = x;
            py = y;
            have = true;
        }
    }
    // ipistDifferential carries the last level to the axis maximum; ipistDifferentialTerminated
    // ends at the last point.
    if (interpolationStyle_ == ipistDifferential && have) {
        pen->SetColor(Color());
        DrawSegment(canvas, reversed, false, px, py, XAxis()->Max(), py);
    }
}

// ---- digital trace

void TIkPlotChannel::DrawDigitalTrace(TCanvas* canvas, bool reversed) {
    const int first = DrawStartIndex(), last = DrawStopIndex();
    // As in the fast trace, one point or none in range draws nothing.
    if (first == last || first < 0 || last < 0) return;
    TDigitalSequenceData s;
    for (int i = first; i <= last; ++i) {
        double x, y;
        bool empty, null;
        DataList()->GetXYEmptyNull(i, x, y, empty, null);
        if (empty) continue;
        if (null) {
            FlushDigitalSequence(canvas, reversed, s);
            continue;
        }
        // Any non-zero Y counts as high, so 0.2 and 5 draw at the same level.
        const bool high = y != 0;
        if (!s.StartSet) {
            s.StartSet = true;
            s.StartXValue = x;
            s.StartYValue = high;
        } else if (high == s.StartYValue) {
            s.StopSet = true;
            s.StopXValue = x;
        } else {
            s.TransitionSet = true;
            s.TransitionXValue = x;
            FlushDigitalSequence(canvas, reversed, s);
            s.StartSet = true;
            s.StartXValue = x;
            s.StartYValue = high;
        }
    }
    // A last run of one point has no stop or transition and draws nothing.
    FlushDigitalSequence(canvas, reversed, s);
}

void TIkPlotChannel::FlushDigitalSequence(TCanvas* canvas, bool reversed, TDigitalSequenceData& s) {
    canvas->Brush()->SetStyle(fillStyle_);
    canvas->Brush()->SetColor(FillBrushColor());
    const bool percent = digitalReferenceStyle_ == ipdrPercent;
    // level is the run's own level, and other is the level its closing edge goes to.
    const double level = s.StartYValue ? digitalReferenceHigh_ : digitalReferenceLow_;
    const double other = s.StartYValue ? digitalReferenceLow_ : digitalReferenceHigh_;
    auto fill = [&](double x1) {
        if (!fillEnabled_) return;
        TPen* pen = canvas->Pen();
        pen->SetColor(FillBrushColor());
        DrawFillQuad(canvas, reversed, {s.StartXValue, fillReference_}, {s.StartXValue, level}, {x1, level},
                     {x1, fillReference_});
        pen->SetColor(Color());
    };
    // A transition takes precedence over the stop, so the run reaches the point where the level
    // changed rather than its last same-level point.
    if (s.StartSet && s.TransitionSet) {
        fill(s.TransitionXValue);
        DrawSegment(canvas, reversed, percent, s.StartXValue, level, s.TransitionXValue, level);
        DrawSegment(canvas, reversed, percent, s.TransitionXValue, level, s.TransitionXValue, other);
    } else if (s.StartSet && s.StopSet) {
        fill(s.StopXValue);
        DrawSegment(canvas, reversed, percent, s.StartXValue, level, s.StopXValue, level);
    }
    // Cleared on every call, so the next run, after a transition or a null, starts empty.
    s.Clear();
}

void TIkPlotChannel::DrawMarkers(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    // Non-digital markers are drawn by the base class; digital ones sit on the high or low row,
    // not at the point's Y.
    if (!digitalEnabled_) {
        TIkPlotChannelCustom::DrawMarkers(canvas, reversed, backGroundColor);
        return;
    }
    const int first = DrawStartIndex(), last = DrawStopIndex();
    if (first < 0 || last < 0 || !MarkersVisible() || !HasAxes()) return;
    canvas->SetFont(MarkersFont());
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    for (int i = first; i <= last; ++i) {
        if (!IsDataValid(i)) continue;
        // With individual markers allowed, each point's own visibility flag can hide its marker.
        if (MarkersAllowIndividual() && !DataList()->GetMarkerVisible(i)) continue;
        const double x = GetDataX(i), y = GetDataY(i);
        // Points off either scale get no marker.
        if (!xa->PointOnScale(x) || !ya->PointOnScale(y)) continue;
        const int xp = xa->PositionToPixels(x), yp = y != 0 ? pixelsHigh_ : pixelsLow_;
        // Reversed axes swap the roles of the two pixel coordinates.
        DrawMarker(canvas, i, backGroundColor, reversed ? TPoint(yp, xp) : TPoint(xp, yp));
    }
}

// ---- curves

template <class Eval>
void TIkPlotChannel::DrawCurveRun(TCanvas* canvas, bool reversed, double x0, double x1, Eval eval) {
    // Samples the curve once per pixel column between x0 and x1, clamped to the X axis, so columns
    // outside the plot are never evaluated.
    TIkPlotAxis* xa = XAxis();
    x0 = std::clamp(x0, xa->Min(), xa->Max());
    x1 = std::clamp(x1, xa->Min(), xa->Max());
    int p0 = xa->PositionToPixels(x0), p1 = xa->PositionToPixels(x1);
    // Swapped so the loop runs upward even when the axis maps the larger X to the smaller pixel.
    if (p0 > p1) std::swap(p0, p1);
    TPen* pen = canvas->Pen();
    const bool fill = FillOn();
    auto fillLine = [&](double x, double y) {
        pen->SetColor(FillBrushColor());
        // The fill is one vertical line per column, from the reference to the curve.
        DrawSegment(canvas, reversed, false, x, fillReference_, x, y);
        pen->SetColor(Color());
    };
    double px = xa->PixelsToPosition(p0);
    double py = eval(px);
    if (fill) fillLine(px, py);
    for (int p = p0; p <= p1; ++p) {
        const double x = xa->PixelsToPosition(p);
        const double y = eval(x);
        if (fill) fillLine(x, y);
        DrawSegment(canvas, reversed, false, px, py, x, y);
        // Records each column's Y. A column outside the pixel list throws, which Draw catches,
        // ending this channel's paint.
        SetPixelPoint(p, y);
        px = x;
        py = y;
    }
}

void TIkPlotChannel::DrawSplineRun(TCanvas* canvas, bool reversed, const TIkDoubleArray& xa, const TIkDoubleArray& ya,
                                   int n) {
    // The arrays are 1-based: element 0 is unused, so n points need n + 1 slots.
    TIkDoubleArray y2(size_t(n) + 1, 0.0);
    double yp1 = 1e30, ypn = 1e30;
    SplineSecondDerivatives(xa, ya, n, yp1, ypn, y2);
    // The run's X may ascend or descend, so its ends are ordered here.
    const double lo = std::min(xa[1], xa[size_t(n)]), hi = std::max(xa[1], xa[size_t(n)]);
    DrawCurveRun(canvas, reversed, lo, hi, [&](double x) {
        double y = 0;
        SplineInterpolate(xa, ya, y2, n, x, y);
        return y;
    });
}

void TIkPlotChannel::DrawCurve(TCanvas* canvas, bool reversed) {
    const int n = Count();
    if (n < 2 || !HasAxes()) return;
    canvas->Brush()->SetStyle(fillStyle_);
    canvas->Brush()->SetColor(FillBrushColor());
    // Each array starts with a dummy element, so points sit at 1..n, as the spline and
    // interpolation helpers index them.
    TIkDoubleArray xa(1, 0.0), ya(1, 0.0);
    if (interpolationStyle_ == ipistCubicSpline) {
        // A spline needs at least two points; a run of one point between nulls is dropped.
        auto flushRun = [&] {
            const int m = int(xa.size()) - 1;
            if (m >= 2) DrawSplineRun(canvas, reversed, xa, ya, m);
            xa.assign(1, 0.0);
            ya.assign(1, 0.0);
        };
        // Every point is taken, not only the draw range; DrawCurveRun's clamping limits what is
        // drawn.
        for (int i = 0; i < n; ++i) {
            double x, y;
            bool empty, null;
            DataList()->GetXYEmptyNull(i, x, y, empty, null);
            if (empty) continue;
            if (null) {
                flushRun();
                continue;
            }
            xa.push_back(x);
            ya.push_back(y);
        }
        flushRun();
        return;
    }
    // Polynomial and rational curves take all n points as one run.
    for (int i = 0; i < n; ++i) {
        xa.push_back(GetDataX(i));
        ya.push_back(GetDataY(i));
    }
    const bool polynomial = interpolationStyle_ == ipistPolynomial;
    DrawCurveRun(canvas, reversed, std::min(xa[1], xa[size_t(n)]), std::max(xa[1], xa[size_t(n)]), [&](double x) {
        double y = 0, dy = 0;
        if (polynomial) PolynomialInterpolate(xa, ya, n, x, y, dy);
        else RationalInterpolate(xa, ya, n, x, y, dy);
        return y;
    });
}

// ---- high-low bars

bool TIkPlotChannel::BeginHighLow(TCanvas* canvas, TColor backGroundColor, int& first, int& last) {
    if (!highLowEnabled_ || !HasAxes()) return false;
    first = DrawStartIndex();
    last = DrawStopIndex();
    if (first < 0 || last < 0) return false;
    // A solid zero-width pen and a solid brush make each rectangle a filled block in the colour
    // that box sets.
    canvas->Pen()->SetWidth(0);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->SetBkColor(backGroundColor);
    return true;
}

void TIkPlotChannel::DrawHighLowOpenClose(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    int first = 0, last = 0;
    if (!BeginHighLow(canvas, backGroundColor, first, last)) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    const TIkPlotDataCustomList& list = *DataList();
    auto box = [&](TColor color, int l, int t, int r, int b) {
        canvas->Pen()->SetColor(color);
        canvas->Brush()->SetColor(color);
        canvas->Rectangle(OrientRect(reversed, l, t, r, b));
    };
    for (int i = first; i <= last; ++i) {
        if (!IsDataValid(i)) continue;
        const int x = xa->PositionToPixels(GetDataX(i));
        // For w = 5: h = 2, left = x - 2 and right = x + 3. w = 0 gives a single column from x to
        // x + 1.
        const int w = xa->WidthToPixels(highLowBarWidth_), h = w / 2;
        int left = x - h, right = x + w - h;
        if (w == 0) {
            left = right;
            right = left + 1;
        }
        int top = ya->PositionToPixels(list.GetHigh(i)), bottom = ya->PositionToPixels(list.GetLow(i));
        // Ordered whichever way the Y axis maps values to rows, and kept at least one row high.
        if (top > bottom) std::swap(top, bottom);
        if (top == bottom) ++bottom;
        const int c = (left + right) / 2;
        // A tick's rows: its height centred on the value's pixel, at least one row.
        auto tickRows = [&](double value, double height, int& t, int& b) {
            const int h = ya->WidthToPixels(height), o = ya->PositionToPixels(value);
            t = o - h / 2;
            b = o + h - h / 2 - 1;
            if (t == b) ++b;
        };
        int t = 0, b = 0;
        if (highLowOpenShow_) {
            const int ow = xa->WidthToPixels(highLowOpenWidth_);
            tickRows(list.GetOpen(i), highLowOpenHeight_, t, b);
            // The open tick reaches left from the centre column and ends at it; a one-pixel width
            // becomes the columns c to c + 1.
            box(highLowOpenColor_, c - ow + 1, t, ow == 1 ? c + 1 : c, b);
        }
        if (highLowCloseShow_) {
            const int cw = xa->WidthToPixels(highLowCloseWidth_);
            tickRows(list.GetClose(i), highLowCloseHeight_, t, b);
            // The close tick starts at the centre column and reaches right.
            box(highLowCloseColor_, c, t, cw == 1 ? c + 1 : c + cw - 1, b);
        }
        // The bar is drawn last, over the inner ends of the ticks.
        box(highLowBarColor_, left, top, right, bottom);
    }
}

void TIkPlotChannel::DrawHighLowCandles(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    int first = 0, last = 0;
    if (!BeginHighLow(canvas, backGroundColor, first, last)) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    const TIkPlotDataCustomList& list = *DataList();
    // Set once, so every wick and every body outline takes the shadow colour.
    canvas->Pen()->SetColor(highLowShadowColor_);
    for (int i = first; i <= last; ++i) {
        if (!IsDataValid(i)) continue;
        const int x = xa->PositionToPixels(GetDataX(i));
        const int h = xa->WidthToPixels(highLowBarWidth_) / 2;
        const int hi = ya->PositionToPixels(list.GetHigh(i)), lo = ya->PositionToPixels(list.GetLow(i));
        // The wick spans from high to low at the point's column.
        canvas->Polyline({OrientPoint(reversed, x, hi), OrientPoint(reversed, x, lo)});
        int t = ya->PositionToPixels(list.GetOpen(i)), b = ya->PositionToPixels(list.GetClose(i));
        if (t > b) std::swap(t, b);
        if (t == b) ++b;
        // Open above close is bearish; open equal to or below close is bullish.
        canvas->Brush()->SetColor(list.GetOpen(i) > list.GetClose(i) ? highLowBearishColor_ : highLowBullishColor_);
        // The body is 2h + 1 columns wide, centred on x, and spans from the open row to the close
        // row.
        canvas->Rectangle(OrientRect(reversed, x - h, t, x + h + 1, b));
    }
}
