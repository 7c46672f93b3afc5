// The channel's drawing primitives: straight segments between consecutive points, clipped to the
// axes, and markers at the points.
#include "kits/instruments/plot/IkPlotChannel.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

TPenStyle TIkPlotChannelCustom::TracePenStyle(TIkPlotLineStyle s) {
    switch (s) {
        case iplsSolid: return psSolid;
        case iplsDash: return psDash;
        case iplsDot: return psDot;
        case iplsDashDot: return psDashDot;
        case iplsDashDotDot: return psDashDotDot;
    }
    return psSolid;
}

bool TIkPlotChannelCustom::ClipCanvasToAxes(TCanvas* canvas, bool reversed) {
    if (!ClipToAxes() || !HasAxes()) return false;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    int x0 = xa->MinPixels(), x1 = xa->MaxPixels(), y0 = ya->MinPixels(), y1 = ya->MaxPixels();
    if (reversed) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    canvas->Save();
    // The scale's end pixels are on the scale: the rectangle includes them.
    canvas->IntersectClipRect(TRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1));
    return true;
}

namespace {
int ThinWidth(int w) { return w == 1 ? 0 : w; }

bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
}  // namespace

// What a marker looks like: markers of one look draw the same pixels about their points.
struct TIkPlotChannelCustom::MarkerLook {
    TIkPlotMarkerStyle style;
    int r, penWidth;
    TPenStyle penStyle;
    TColor penColor, brushColor;
    TBrushStyle brushStyle;
    char16_t character;
    bool operator==(const MarkerLook&) const = default;
};

double TIkPlotChannelCustom::LineValueAt(double x0, double y0, double x1, double y1, double x) {
    if (x0 == x1) return 0;
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

double TIkPlotChannelCustom::LineXAt(double x0, double y0, double x1, double y1, double y) {
    if (x0 == x1) return x0;
    if (y1 == y0) return x0;
    return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
}

bool TIkPlotChannelCustom::SegmentPixels(bool reversed, bool percent, double x0, double y0, double x1, double y1,
                                         TPoint& a, TPoint& b) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return false;
    // Ends ordered by X; the first end wins a tie.
    double lx = x0, ly = y0, rx = x1, ry = y1;
    if (x1 < x0) {
        std::swap(lx, rx);
        std::swap(ly, ry);
    }
    const double xMin = xa->Min(), xMax = xa->Max();
    if (!((lx < xMin && rx > xMax) || InRange(lx, xMin, xMax) || InRange(rx, xMin, xMax))) return false;
    const bool clipY = !percent && ClipToAxes();
    const double yMin = ya->Min(), yMax = ya->Max();
    if (clipY && !((ly < yMin && ry > yMax) || (ly > yMax && ry < yMin) || InRange(ly, yMin, yMax) ||
                   InRange(ry, yMin, yMax)))
        return false;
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
    // Each end's pixels once: they also tell whether the end is on the scale (PointOnScale).
    int lxp = xa->PositionToPixels(lx), rxp = xa->PositionToPixels(rx);
    int lyp = 0, ryp = 0;
    if (!percent) {
        lyp = ya->PositionToPixels(ly);
        ryp = ya->PositionToPixels(ry);
    }
    if (ClipToAxes()) {
        auto onScale = [](const TIkPlotAxis* a, int p) {
            const TRect r = a->ScaleRect();
            return a->IsHorz() ? p >= r.Left && p <= r.Right : p >= r.Top && p <= r.Bottom;
        };
        if (!onScale(xa, lxp) || !onScale(xa, rxp)) return false;
        if (clipY && (!onScale(ya, lyp) || !onScale(ya, ryp))) return false;
    }
    TIkPlotDataView* view = percent ? FirstDataView() : nullptr;
    if (percent) {
        if (!view) return false;
        lyp = reversed ? view->PositionPercentToPixelsX(ly) : view->PositionPercentToPixelsY(ly);
        ryp = reversed ? view->PositionPercentToPixelsX(ry) : view->PositionPercentToPixelsY(ry);
    }
    if (reversed) {
        std::swap(lxp, lyp);
        std::swap(rxp, ryp);
    }
    a = TPoint(lxp, lyp);
    b = TPoint(rxp, ryp);
    return true;
}

// The trace's segments in the order they come, drawn together with the pen and background they
// were given when the pen is to change, something else is drawn (a fill) or the trace ends: on a
// device of pixels the same pixels as one line after the other, on a vector device one line
// through the segments that join (Canvas.h). For a solid pen wider than a pixel without
// anti-aliasing each segment covers a round-capped band, opaque, so only the union of the bands
// shows: a run of connected segments along one pixel column (or row) is cut to the few that cover
// the same span, which keeps the picture and spares the stroking of the hundreds of points a
// column takes on a long trace. Other pens draw every segment as it comes (dashes start anew on
// each).
struct TIkPlotChannelCustom::TraceBatch {
    TCanvas* canvas = nullptr;
    bool merge = false;
    // The pen and background of the segments held.
    TPen pen;
    TColor bkColor{};
    TBkMode bkMode = bmTransparent;
    std::vector<TPoint> chain;  // connected points (merging)
    std::vector<TPoint> ends;   // pairs of segment ends

    static bool Between(int a, int m, int b) { return (a <= m && m <= b) || (b <= m && m <= a); }

    bool Empty() const { return chain.empty() && ends.empty(); }
    bool CanvasHasPen() const {
        const TPen* p = canvas->Pen();
        return p->Color() == pen.Color() && p->Style() == pen.Style() && p->Width() == pen.Width() &&
               p->Mode() == pen.Mode() && canvas->BkColor() == bkColor && canvas->BkMode() == bkMode;
    }

    void Add(TPoint a, TPoint b) {
        if (!Empty() && !CanvasHasPen()) Flush();
        if (Empty()) {
            pen.Assign(canvas->Pen());
            bkColor = canvas->BkColor();
            bkMode = canvas->BkMode();
            merge = pen.Width() > 1 && pen.Style() == psSolid && pen.Mode() == pmCopy && !canvas->Antialiasing();
        }
        if (!merge) {
            ends.push_back(a);
            ends.push_back(b);
            return;
        }
        if (chain.empty() || !(chain.back() == a)) {
            EmitChain();
            chain.push_back(a);
        }
        chain.push_back(b);
        Collapse();
    }
    // Rewrites the tail of the chain that lies on one column (or row) as its first point, its two
    // extremes and its last point: the same span, the same ends for the segments around it.
    void Collapse() {
        const size_t k = chain.size() - 1;
        if (k < 2) return;
        const bool vertical = chain[k].X == chain[k - 1].X;
        if (!vertical && chain[k].Y != chain[k - 1].Y) return;
        auto same = [vertical](TPoint p, TPoint q) { return vertical ? p.X == q.X : p.Y == q.Y; };
        auto along = [vertical](TPoint p) { return vertical ? p.Y : p.X; };
        size_t r = k - 1;
        while (r > 0 && same(chain[r - 1], chain[k])) --r;
        if (k - r + 1 < 3) return;
        const TPoint first = chain[r], last = chain[k];
        TPoint lo = first, hi = first;
        for (size_t i = r; i <= k; ++i) {
            if (along(chain[i]) < along(lo)) lo = chain[i];
            if (along(chain[i]) > along(hi)) hi = chain[i];
        }
        TPoint run[4] = {first, lo, hi, last};
        if (std::abs(along(first) - along(hi)) < std::abs(along(first) - along(lo))) std::swap(run[1], run[2]);
        chain.resize(r);
        for (const TPoint& p : run) {
            const size_t n = chain.size();
            if (n > r && chain.back() == p) continue;
            // A middle point between its neighbours on the line adds nothing.
            if (n >= r + 2 && Between(along(chain[n - 2]), along(chain[n - 1]), along(p))) chain.back() = p;
            else chain.push_back(p);
        }
        if (chain.size() == r + 1) chain.push_back(chain.back());  // a lone point stays a dot
    }
    void EmitChain() {
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            ends.push_back(chain[i]);
            ends.push_back(chain[i + 1]);
        }
        chain.clear();
    }
    void Flush() {
        EmitChain();
        if (ends.empty()) return;
        if (CanvasHasPen()) {
            canvas->LineSegments(ends);
        } else {
            // The canvas has moved on to the next pen: the held segments take theirs back.
            TPen current;
            current.Assign(canvas->Pen());
            const TColor currentBkColor = canvas->BkColor();
            const TBkMode currentBkMode = canvas->BkMode();
            canvas->SetPen(&pen);
            canvas->SetBkColor(bkColor);
            canvas->SetBkMode(bkMode);
            canvas->LineSegments(ends);
            canvas->SetPen(&current);
            canvas->SetBkColor(currentBkColor);
            canvas->SetBkMode(currentBkMode);
        }
        ends.clear();
    }
};

void TIkPlotChannelCustom::BatchTrace(TCanvas* canvas, const std::function<void()>& draw) {
    TraceBatch batch;
    batch.canvas = canvas;
    TraceBatch* outer = traceBatch_;
    traceBatch_ = &batch;
    // Also when draw throws: the batch goes with this frame.
    struct Restore {
        TraceBatch*& slot;
        TraceBatch* outer;
        ~Restore() { slot = outer; }
    } restore{traceBatch_, outer};
    draw();
    batch.Flush();
}

void TIkPlotChannelCustom::FlushTrace(TCanvas* canvas) {
    if (traceBatch_ && traceBatch_->canvas == canvas) traceBatch_->Flush();
}

void TIkPlotChannelCustom::DrawSegment(TCanvas* canvas, bool reversed, bool percent, double x0, double y0, double x1,
                                       double y1) {
    TPoint a, b;
    if (!SegmentPixels(reversed, percent, x0, y0, x1, y1, a, b)) return;
    if (traceBatch_ && traceBatch_->canvas == canvas) {
        traceBatch_->Add(a, b);
        return;
    }
    // The same pixels as MoveTo and LineTo; the canvas's current position stays where it was.
    const TPoint penPos = canvas->PenPos();
    canvas->MoveTo(a.X, a.Y);
    canvas->LineTo(b.X, b.Y);
    canvas->SetPenPos(penPos);
}

void TIkPlotChannelCustom::DrawFillQuad(TCanvas* canvas, bool reversed, const TIkPlotValuePoint& p1,
                                        const TIkPlotValuePoint& p2, const TIkPlotValuePoint& p3,
                                        const TIkPlotValuePoint& p4) {
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!xa || !ya) return;
    FlushTrace(canvas);  // the lines before the fill go under it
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
    pen->SetStyle(TracePenStyle(TraceLineStyle()));
    pen->SetWidth(ThinWidth(TraceLineWidth()));
    if (DrawStopIndex() <= DrawStartIndex()) return;
    const TIkPlotDataCustomList& list = *DataList();
    const int first = std::max(DrawStartIndex(), 0), last = std::min(DrawStopIndex(), Count() - 1);
    BatchTrace(canvas, [&] {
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
                pen->SetStyle(TracePenStyle(list.GetTraceLineStyle(i)));
                pen->SetWidth(ThinWidth(list.GetTraceLineWidth(i)));
                canvas->SetBkColor(backGroundColor);
                DrawSegment(canvas, reversed, false, px, py, x, y);
            }
            px = x;
            py = y;
            havePrevious = true;
        }
    });
}

void TIkPlotChannelCustom::DrawMarkers(TCanvas* canvas, bool reversed, TColor backGroundColor) {
    (void)reversed;  // PointToPixels follows the channel's own flag
    if (!MarkersVisible()) return;
    canvas->SetFont(MarkersFont());
    if (MarkersTurnOffLimit() > 0 && std::abs(DrawStopIndex() - DrawStartIndex()) > MarkersTurnOffLimit()) return;
    const int first = std::max(DrawStartIndex(), 0), last = std::min(DrawStopIndex(), Count() - 1);
    // Markers of one look are stamped from one picture of the marker drawn once: the same pixels
    // without setting up the painter for each. A look the picture can't hold exactly (blended
    // edges, a hatch aligned to the canvas, a raster operation, text) is drawn marker by marker.
    struct Stamp {
        MarkerLook look;
        TBkMode bkMode;
        TColor bkColor;
        QImage image;  // null: not stampable
        int half = 0;
    };
    std::vector<Stamp> stamps;
    const Stamp* current = nullptr;
    // A stamp lands on the pixels the shape would cover only where the canvas shifts by whole
    // pixels (a caller's painter may scale), and never on a vector device, whose picture is shown
    // at other sizes.
    bool shiftsOnly = false;
    if (QPainter* painter = canvas->Painter(); painter && !canvas->VectorDevice()) {
        const QTransform t = painter->worldTransform();
        shiftsOnly = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
    }
    std::vector<TPoint> at;
    auto flush = [&] {
        if (current && !at.empty()) canvas->Stamp(current->image, at);
        at.clear();
    };
    if (!HasAxes()) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    const bool individual = MarkersAllowIndividual(), clip = ClipToAxes(), swapped = XYAxesReversed();
    const TIkPlotDataCustomList& list = *DataList();
    auto onScale = [](const TIkPlotAxis* a, int p) {
        const TRect r = a->ScaleRect();
        return a->IsHorz() ? p >= r.Left && p <= r.Right : p >= r.Top && p <= r.Bottom;
    };
    for (int i = first; i <= last; ++i) {
        // MarkerDrawable and PointToPixels in one: each value mapped to pixels once.
        double x, y;
        bool empty, null;
        list.GetXYEmptyNull(i, x, y, empty, null);
        if (null || empty) continue;
        if (individual && !list.GetMarkerVisible(i)) continue;
        const int xp = xa->PositionToPixels(x), yp = ya->PositionToPixels(y);
        if (clip && (!onScale(xa, xp) || !onScale(ya, yp))) continue;
        const MarkerLook look = LookOf(i);
        const TPoint pixel = swapped ? TPoint(yp, xp) : TPoint(xp, yp);
        if (!current || !(current->look == look)) {
            flush();
            ApplyLook(canvas, look);
            current = nullptr;
            for (const Stamp& s : stamps)
                if (s.look == look && s.bkMode == canvas->BkMode() && s.bkColor == canvas->BkColor()) current = &s;
            if (!current) {
                Stamp s{look, canvas->BkMode(), canvas->BkColor(), {}, 0};
                const bool plain = shiftsOnly && look.style != ipmsCharacter && !canvas->Antialiasing() &&
                                   canvas->Pen()->Mode() == pmCopy &&
                                   (look.brushStyle == bsSolid || look.brushStyle == bsClear) && look.r >= 0 &&
                                   look.r < 200 && look.penWidth < 100;
                if (plain) {
                    s.half = look.r + std::max(look.penWidth, 1) + 2;
                    QImage image(2 * s.half + 1, 2 * s.half + 1, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    {
                        TCanvas sc(&image);
                        ApplyLook(&sc, look);
                        sc.Pen()->SetMode(pmCopy);
                        sc.SetBkMode(s.bkMode);
                        sc.SetBkColor(s.bkColor);
                        DrawMarkerShape(&sc, look, backGroundColor, TPoint(s.half, s.half));
                    }
                    // Only whole pixels, and none on the picture's rim (the shape fits inside).
                    bool exact = true;
                    for (int y = 0; y < image.height() && exact; ++y) {
                        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                        for (int x = 0; x < image.width(); ++x) {
                            const int alpha = qAlpha(row[x]);
                            const bool rim = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
                            if ((alpha != 0 && alpha != 255) || (rim && alpha != 0)) {
                                exact = false;
                                break;
                            }
                        }
                    }
                    if (exact) s.image = std::move(image);
                }
                stamps.push_back(std::move(s));
                current = &stamps.back();
            }
        }
        if (current->image.isNull()) {
            ApplyLook(canvas, look);
            DrawMarkerShape(canvas, look, backGroundColor, pixel);
            continue;
        }
        const TPoint corner(pixel.X - current->half, pixel.Y - current->half);
        if (at.empty() || !(at.back() == corner)) at.push_back(corner);  // the same stamp twice changes nothing
    }
    flush();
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

TIkPlotChannelCustom::MarkerLook TIkPlotChannelCustom::LookOf(int index) {
    const TIkPlotDataCustomList& list = *DataList();
    MarkerLook k{MarkersStyle(),      MarkersSize(),       MarkersPenWidth(),   MarkersPenStyle(),
                 MarkersPenColor(),   MarkersBrushColor(), MarkersBrushStyle(), list.StoredMarkerCharacter};
    if (index == -1) {
        k.r = std::min(k.r, 6);
    } else if (MarkersAllowIndividual()) {
        k.style = list.GetMarkerStyle(index);
        k.r = list.GetMarkerSize(index);
        k.penWidth = list.GetMarkerPenWidth(index);
        k.penStyle = list.GetMarkerPenStyle(index);
        k.penColor = list.GetMarkerPenColor(index);
        k.brushColor = list.GetMarkerBrushColor(index);
        k.brushStyle = list.GetMarkerBrushStyle(index);
    }
    if (index >= 0) k.character = list.GetMarkerCharacter(index);
    if (MarkersPenUseChannelColor()) k.penColor = Color();
    if (MarkersBrushUseChannelColor()) k.brushColor = Color();
    if (k.style != ipmsCharacter) k.character = 0;
    return k;
}

void TIkPlotChannelCustom::ApplyLook(TCanvas* canvas, const MarkerLook& look) {
    TPen* pen = canvas->Pen();
    pen->SetColor(look.penColor);
    pen->SetStyle(look.penStyle);
    pen->SetWidth(look.penWidth);
    TBrush* brush = canvas->Brush();
    brush->SetColor(look.brushColor);
    brush->SetStyle(look.brushStyle);
}

void TIkPlotChannelCustom::DrawMarker(TCanvas* canvas, int index, TColor backGroundColor, TPoint pixel) {
    if (!MarkersVisible()) return;
    const MarkerLook look = LookOf(index);
    ApplyLook(canvas, look);
    DrawMarkerShape(canvas, look, backGroundColor, pixel);
}

void TIkPlotChannelCustom::DrawMarkerShape(TCanvas* canvas, const MarkerLook& look, TColor backGroundColor,
                                           TPoint pixel) {
    const int r = look.r;
    const char16_t character = look.character;
    TBrush* brush = canvas->Brush();
    const int x = pixel.X, y = pixel.Y;
    auto line = [canvas](int x0, int y0, int x1, int y1) { canvas->Polyline({TPoint(x0, y0), TPoint(x1, y1)}); };
    switch (look.style) {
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
