// The channel's drawing primitives: straight segments between consecutive points, clipped to the
// axes, and markers at the points.
#include "kits/instruments/plot/IkPlotChannel.h"

#include <algorithm>
#include <cmath>

namespace {
TPenStyle LinePenStyle(TIkPlotLineStyle s) {
    switch (s) {
        case iplsSolid: return psSolid;
        case iplsDash: return psDash;
        case iplsDot: return psDot;
        case iplsDashDot: return psDashDot;
        case iplsDashDotDot: return psDashDotDot;
    }
    return psSolid;
}

int ThinWidth(int w) { return w == 1 ? 0 : w; }

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
}  // namespace

double TIkPlotChannelCustom::LineValueAt(double x0, double y0, double x1, double y1, double x) {
    if (x0 == x1) return 0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

double TIkPlotChannelCustom::LineXAt(double x0, double y0, double x1, double y1, double y) {
    if (x0 == x1) return x0;
    if (y1 == y0) return x0;
    return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
}

void TIkPlotChannelCustom::DrawSegment(TCanvas* canvas, bool reversed, bool percent, double x0, double y0, double x1,
                                       double y1) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return;
    // Ends ordered by X; the first end wins a tie.
    double lx = x0, ly = y0, rx = x1, ry = y1;
    if (x1 < x0) {
        std::swap(lx, rx);
        std::swap(ly, ry);
    }
    const double xMin = xa->Min(), xMax = xa->Max();
    if (!((lx < xMin && rx > xMax) || InRange(lx, xMin, xMax) || InRange(rx, xMin, xMax))) return;
    const bool clipY = !percent && ClipToAxes();
    const double yMin = ya->Min(), yMax = ya->Max();
    if (clipY && !((ly < yMin && ry > yMax) || (ly > yMax && ry < yMin) || InRange(ly, yMin, yMax) ||
                   InRange(ry, yMin, yMax)))
        return;
    const double ox0 = lx, oy0 = ly, ox1 = rx, oy1 = ry;
    if (lx < xMin) {
        ly = LineValueAt(ox0, oy0, ox1, oy1, xMin);
        lx = xMin;
    }
    if (rx > xMax) {
        ry = LineValueAt(ox0, oy0, ox1, oy1, xMax);
        rx = xMax;
    }
    if (clipY) {
        const double cx0 = lx, cy0 = ly, cx1 = rx, cy1 = ry;
        auto clipEnd = [&](double& x, double& y) {
            if (y > yMax) {
                x = LineXAt(cx0, cy0, cx1, cy1, yMax);
                y = yMax;
            } else if (y < yMin) {
                x = LineXAt(cx0, cy0, cx1, cy1, yMin);
                y = yMin;
            }
        };
        clipEnd(lx, ly);
        clipEnd(rx, ry);
    }
    if (ClipToAxes()) {
        auto onScale = [&](double x, double y) { return xa->PointOnScale(x) && (!clipY || ya->PointOnScale(y)); };
        if (!onScale(lx, ly) || !onScale(rx, ry)) return;
    }
    int lxp = xa->PositionToPixels(lx), rxp = xa->PositionToPixels(rx);
    int lyp, ryp;
    TIkPlotDataView* view = percent ? FirstDataView() : nullptr;
    if (percent) {
        if (!view) return;
        lyp = reversed ? view->PositionPercentToPixelsX(ly) : view->PositionPercentToPixelsY(ly);
        ryp = reversed ? view->PositionPercentToPixelsX(ry) : view->PositionPercentToPixelsY(ry);
    } else {
        lyp = ya->PositionToPixels(ly);
        ryp = ya->PositionToPixels(ry);
    }
    if (reversed) {
        std::swap(lxp, lyp);
        std::swap(rxp, ryp);
    }
    // A two-point polyline: the same pixels as MoveTo and LineTo, without building a point list
    // per segment; the canvas's current position stays where it was, as a polyline leaves it.
    const TPoint penPos = canvas->PenPos();
    canvas->MoveTo(lxp, lyp);
    canvas->LineTo(rxp, ryp);
    canvas->SetPenPos(penPos);
}

void TIkPlotChannelCustom::DrawFillQuad(TCanvas* canvas, bool reversed, const TIkPlotValuePoint& p1,
                                        const TIkPlotValuePoint& p2, const TIkPlotValuePoint& p3,
                                        const TIkPlotValuePoint& p4) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return;
    std::vector<TPoint> pts;
    for (const TIkPlotValuePoint* p : {&p1, &p2, &p3, &p4}) {
        const int xp = xa->PositionToPixels(p->X), yp = ya->PositionToPixels(p->Y);
        pts.push_back(reversed ? TPoint(yp, xp) : TPoint(xp, yp));
    }
    canvas->Polygon(pts);
}

void TIkPlotChannelCustom::DrawTrace(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    if (!TraceVisible()) return;
    TPen* pen = canvas->Pen();
    pen->SetColor(Color());
    canvas->Brush()->SetStyle(bsClear);
    pen->SetStyle(LinePenStyle(TraceLineStyle()));
    pen->SetWidth(ThinWidth(TraceLineWidth()));
    if (DrawStopIndex() <= DrawStartIndex()) return;
    const TIkPlotDataCustomList& list = *DataList();
    const int first = std::max(DrawStartIndex(), 0), last = std::min(DrawStopIndex(), Count() - 1);
    bool havePrevious = false;
    double px = 0, py = 0;
    for (int i = first; i <= last; ++i) {
        double x, y;
        bool empty, null;
        list.GetXYEmptyNull(i, x, y, empty, null);
        if (empty) continue;  // bridged
        if (null) {           // breaks the line
            havePrevious = false;
            continue;
        }
        if (havePrevious) {
            pen->SetColor(list.GetTraceLineColor(i));
            pen->SetStyle(LinePenStyle(list.GetTraceLineStyle(i)));
            pen->SetWidth(ThinWidth(list.GetTraceLineWidth(i)));
            canvas->SetBkColor(backGroundColor);
            DrawSegment(canvas, reversed, false, px, py, x, y);
        }
        px = x;
        py = y;
        havePrevious = true;
    }
}

void TIkPlotChannelCustom::DrawMarkers(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    (void)reversed;  // PointToPixels follows the channel's own flag
    if (!MarkersVisible()) return;
    canvas->SetFont(MarkersFont());
    if (MarkersTurnOffLimit() > 0 && std::abs(DrawStopIndex() - DrawStartIndex()) > MarkersTurnOffLimit()) return;
    const int first = std::max(DrawStartIndex(), 0), last = std::min(DrawStopIndex(), Count() - 1);
    for (int i = first; i <= last; ++i)
        if (MarkerDrawable(i)) DrawMarker(canvas, i, backGroundColor, PointToPixels(i));
}

TPoint TIkPlotChannelCustom::PointToPixels(int index) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return {};
    const int xp = xa->PositionToPixels(GetDataX(index)), yp = ya->PositionToPixels(GetDataY(index));
    return XYAxesReversed() ? TPoint(yp, xp) : TPoint(xp, yp);
}

bool TIkPlotChannelCustom::MarkerDrawable(int index) {
    if (!MarkersVisible()) return false;
    double x, y;
    bool empty, null;
    DataList()->GetXYEmptyNull(index, x, y, empty, null);
    if (null || empty || !HasAxes()) return false;
    if (MarkersAllowIndividual() && !DataList()->GetMarkerVisible(index)) return false;
    if (ClipToAxes() && (!XAxis()->PointOnScale(x) || !YAxis()->PointOnScale(y))) return false;
    return true;
}

TRect TIkPlotChannelCustom::MarkerRect(int index) {
    const TPoint p = PointToPixels(index);
    const int r = MarkersAllowIndividual() ? DataList()->GetMarkerSize(index) : MarkersSize();
    return TRect(p.X - r, p.Y - r, p.X + r, p.Y + r);
}

void TIkPlotChannelCustom::DrawMarker(TCanvas* canvas, int index, TColor backGroundColor, TPoint pixel) {
    if (!MarkersVisible()) return;
    const TIkPlotDataCustomList& list = *DataList();
    TIkPlotMarkerStyle style = MarkersStyle();
    int r = MarkersSize();
    int penWidth = MarkersPenWidth();
    TPenStyle penStyle = MarkersPenStyle();
    TColor penColor = MarkersPenColor(), brushColor = MarkersBrushColor();
    TBrushStyle brushStyle = MarkersBrushStyle();
    char16_t character = list.StoredMarkerCharacter;
    if (index == -1) {
        r = std::min(r, 6);
    } else if (MarkersAllowIndividual()) {
        style = list.GetMarkerStyle(index);
        r = list.GetMarkerSize(index);
        penWidth = list.GetMarkerPenWidth(index);
        penStyle = list.GetMarkerPenStyle(index);
        penColor = list.GetMarkerPenColor(index);
        brushColor = list.GetMarkerBrushColor(index);
        brushStyle = list.GetMarkerBrushStyle(index);
    }
    if (index >= 0) character = list.GetMarkerCharacter(index);
    if (MarkersPenUseChannelColor()) penColor = Color();
    if (MarkersBrushUseChannelColor()) brushColor = Color();
    TPen* pen = canvas->Pen();
    pen->SetColor(penColor);
    pen->SetStyle(penStyle);
    pen->SetWidth(penWidth);
    TBrush* brush = canvas->Brush();
    brush->SetColor(brushColor);
    brush->SetStyle(brushStyle);
    const int x = pixel.X, y = pixel.Y;
    auto line = [canvas](int x0, int y0, int x1, int y1) { canvas->Polyline({TPoint(x0, y0), TPoint(x1, y1)}); };
    switch (style) {
        case ipmsCircle: canvas->Ellipse(x - r, y - r, x + r, y + r); break;
        case ipmsSquare: canvas->Rectangle(x - r, y - r, x + r, y + r); break;
        case ipmsDiamond: canvas->Polygon({TPoint(x + r, y), TPoint(x, y + r), TPoint(x - r, y), TPoint(x, y - r)}); break;
        case ipmsCross:
            line(x + r, y + r, x - r, y - r);
            line(x + r, y - r, x - r, y + r);
            break;
        case ipmsPlus:
            line(x, y + r, x, y - r);
            line(x + r, y, x - r, y);
            break;
        case ipmsTriangleUp: canvas->Polygon({TPoint(x - r, y + r), TPoint(x, y), TPoint(x + r, y + r)}); break;
        case ipmsTriangleDown: canvas->Polygon({TPoint(x - r, y - r), TPoint(x, y), TPoint(x + r, y - r)}); break;
        case ipmsTriangleLeft: canvas->Polygon({TPoint(x + r, y - r), TPoint(x, y), TPoint(x + r, y + r)}); break;
        case ipmsTriangleRight: canvas->Polygon({TPoint(x - r, y - r), TPoint(x, y), TPoint(x - r, y + r)}); break;
        case ipmsVerticalLine: line(x, y - r, x, y + r); break;
        case ipmsHorizontalLine: line(x - r, y, x + r, y); break;
        case ipmsCharacter: {
            if (character == 0) break;
            brush->SetStyle(bsClear);
            canvas->SetBkColor(backGroundColor);
            const TBkMode oldMode = canvas->BkMode();
            canvas->SetBkMode(bmTransparent);
            const QString text = QString(QChar(character));
            const TSize size = canvas->TextExtent(text);
            canvas->TextOut(x - size.cx / 2, y - size.cy / 2, text);
            canvas->SetBkMode(oldMode);
            break;
        }
    }
}

TRect TIkPlotChannelCustom::ValueRectToPixels(double x0, double y0, double x1, double y1) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return {};
    int ax = xa->PositionToPixels(x0), bx = xa->PositionToPixels(x1);
    int ay = ya->PositionToPixels(y0), by = ya->PositionToPixels(y1);
    if (XYAxesReversed()) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    return TRect(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
}
