// The styled track bar's drawn thumb shapes (for a thumb without picture), the min and max
// buttons, the glossy fill they share, the drag hint window and the colour style presets.
#include "kits/styled/GdipApi.h"
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/SkTrackHintWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// Converts double coordinates to a float rectangle, so callers can mix int and double arithmetic
// without casts; the values are narrowed to float, not rounded to whole pixels.
TGPRectF RectF(double x, double y, double w, double h) { return RectFOf(float(x), float(y), float(w), float(h)); }

// A closed rounded-rectangle path of four quarter arcs of radius r joined by lines.
void AddRoundRect(TGPGraphicsPath& path, double x, double y, double w, double h, double r) {
    // A radius of zero or less gives a plain square-cornered rectangle; the square outlines in
    // DrawTrackGlossyFill pass r = 0 to get this.
    if (r <= 0) {
        path.AddRectangle(RectF(x, y, w, h));
        return;
    }
    // Each quarter arc lies in a d×d box at one corner. Its start angle runs clockwise from the
    // left (180), so the arcs are traced top-left, top-right, bottom-right, bottom-left, and the
    // path adds the straight edges between them. Example: w 20 and r 10 give d 20, so both top
    // arcs share one box and the ends are fully round.
    const double d = 2 * r;
    path.AddArc(float(x), float(y), float(d), float(d), 180, 90);
    path.AddArc(float(x + w - d), float(y), float(d), float(d), 270, 90);
    path.AddArc(float(x + w - d), float(y + h - d), float(d), float(d), 0, 90);
    path.AddArc(float(x), float(y + h - d), float(d), float(d), 90, 90);
    path.CloseFigure();
}

// Only the two diagonal kinds get their own mode; every other value, including vertical, gives a
// vertical gradient. FillHalf handles the radial kind before it calls this.
LinearGradientMode ModeOf(TGDIPGradient g) {
    switch (g) {
    case ggDiagonalForward: return LinearGradientModeForwardDiagonal;
    case ggDiagonalBackward: return LinearGradientModeBackwardDiagonal;
    default: return LinearGradientModeVertical;
    }
}

// One half of a glossy fill.
void FillHalf(TGPGraphics* g, const TGPRectF& r, TGDIPGradient kind, TColor first, TColor second, bool upper) {
    // An empty or inverted half is skipped, so a very short rect never builds a brush.
    if (r.Width <= 0 || r.Height <= 0) return;
    if (kind != ggRadial) {
        // Linear case: the gradient runs from first to second in the direction from ModeOf. The
        // brush box is one pixel taller than the filled rect.
        TGPLinearGradientBrush b(RectF(r.X, r.Y, r.Width, r.Height + 1), OpaqueArgb(first), OpaqueArgb(second), ModeOf(kind));
        g->FillRectangle(&b, r);
        return;
    }
    // Radial case: first a solid base in the outer colour (first for the upper half, second for
    // the lower). Then an elliptical path gradient is drawn on top, running from the centre colour
    // out to that same base colour, so the ellipse edge blends into the base.
    TGPSolidBrush solid(OpaqueArgb(upper ? first : second));
    g->FillRectangle(&solid, r);
    TGPGraphicsPath ellipse;
    const double h = r.Height;
    // The upper ellipse is lifted by half its height plus 2. Example: Y 10 and height 20 give an
    // ellipse spanning -2..18, with the glow centre on the top edge at 10. The lower ellipse
    // covers r exactly, with its centre on the bottom edge.
    if (upper) ellipse.AddEllipse(r.X, float(r.Y - int(h) / 2 - 2), r.Width, r.Height);
    else ellipse.AddEllipse(r.X, r.Y, r.Width, r.Height);
    TGPPathGradientBrush pg(&ellipse);
    pg.SetCenterPoint(PointFOf(r.X + r.Width / 2, upper ? r.Y : r.Y + r.Height));
    ARGB surround = OpaqueArgb(upper ? first : second);
    // A single surround colour is used for the whole path boundary; the count is passed by
    // pointer, as the call takes it.
    int count = 1;
    pg.SetCenterColor(OpaqueArgb(upper ? second : first));
    pg.SetSurroundColors(&surround, &count);
    g->FillRectangle(&pg, r);
}

// True only when all four colours are set. With any clNone the glossy fill is skipped and callers
// fall back to simpler fills.
bool AllSet(TColor a, TColor b, TColor c, TColor d) { return a != clNone && b != clNone && c != clNone && d != clNone; }

// Maps the thumb's gradient kind onto the band directions used by the non-glossy fills. Both
// vertical and backward diagonal become gdVertical, radial becomes gdHorizontal, and forward
// diagonal becomes gdHorizontalInOut. The last return covers values outside the switch.
SkTrackBar::TGradientDirection BandKindOf(TGDIPGradient g) {
    switch (g) {
    case ggRadial: return gdHorizontal;
    case ggVertical: return gdVertical;
    case ggDiagonalForward: return gdHorizontalInOut;
    case ggDiagonalBackward: return gdVertical;
    }
    return gdVertical;
}

// Builds a clip region from the polygon's integer corners; a QRegion made from a polygon uses the
// odd-even fill rule.
QRegion RegionOf(const std::vector<TPoint>& pts) {
    QPolygon poly;
    for (const TPoint& p : pts) poly << QPoint(p.X, p.Y);
    return QRegion(poly);
}

// ellipse is the full corner diameter, as in RoundRect, so the radius is half of it: 8 gives
// 4-pixel corners and 1 gives nearly square ones. The curve is flattened to a polygon before it
// becomes a region.
QRegion RoundRegion(const TRect& r, int ellipse) {
    QPainterPath path;
    path.addRoundedRect(QRectF(r.Left, r.Top, r.Width(), r.Height()), ellipse / 2.0, ellipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

// A clNone colour draws nothing, so callers can pass an optional border colour without testing it
// first.
void Line(TCanvas* c, TColor color, int x1, int y1, int x2, int y2) {
    if (color == clNone) return;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

// Draws a closed outline: after the last point a segment returns to the first. Nothing is drawn
// for clNone or for an empty point list.
void Outline(TCanvas* c, TColor color, const std::vector<TPoint>& pts) {
    if (color == clNone || pts.empty()) return;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(color);
    c->MoveTo(pts[0].X, pts[0].Y);
    for (size_t i = 1; i < pts.size(); ++i) c->LineTo(pts[i].X, pts[i].Y);
    c->LineTo(pts[0].X, pts[0].Y);
}

}  // namespace

// The glossy fill of drawn thumbs and min/max buttons: an upper (main) and a lower (mirror) half
// with their own gradients, then a light and a border outline.
void DrawTrackGlossyFill(TGPGraphics* graphics, TCanvas* canvas, const TRect& rect, TTrackBarOrientation orientation,
                         TGDIPGradient mirrorKind, TGDIPGradient mainKind, TColor mirrorTo, TColor mirror,
                         TColor colorTo, TColor color, TColor border, TColor light, TTrackButtonShape shape) {
    // own holds a temporary graphics object only when the caller passes none. It is built over the
    // canvas painter between the save here and the restore at the end.
    std::unique_ptr<TGPGraphics> own;
    QPainter* painter = canvas ? canvas->Painter() : nullptr;
    // With neither a graphics object nor a painter there is nothing to draw on, so the call
    // returns before touching any state.
    if (!graphics) {
        if (!painter) return;
        painter->save();
        own = std::make_unique<TGPGraphics>(painter);
        graphics = own.get();
    }
    TGPGraphics* g = graphics;
    // This also switches a caller-supplied graphics object to anti-aliasing; the callers in this
    // file discard theirs right after the call.
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    const double x = rect.Left, y = rect.Top, w = rect.Width(), h = rect.Height();
    // The lower (mirror) half is drawn first, then the upper half over it. Example: h 20 gives
    // half 10; the lower rect covers rows 9..19 and the upper rect rows 0..10, so the upper half
    // overwrites the two shared rows. The mirror half gets mirrorTo→mirror and the main half
    // color→colorTo.
    if (AllSet(color, colorTo, mirror, mirrorTo)) {
        const int half = int(h) / 2;
        FillHalf(g, RectF(x, y + half - 1, w, h - half + 1), mirrorKind, mirrorTo, mirror, false);
        FillHalf(g, RectF(x, y, w, half + 1), mainKind, color, colorTo, true);
    }
    // Strokes a one-pixel rounded outline; a clNone colour skips it.
    auto outline = [&](TColor c, double ox, double oy, double ow, double oh, double r) {
        if (c == clNone) return;
        TGPGraphicsPath path;
        AddRoundRect(path, ox, oy, ow, oh, r);
        TGPPen pen(OpaqueArgb(c), 1);
        g->DrawPath(&pen, &path);
    };
    // Integer copies keep the centring offsets whole pixels. Example: a horizontal round shape
    // with w 16 and h 20 puts the light outline at y+2 with radius 8, and the border one pixel
    // inside it at y+3 with radius 7.
    const int iw = rect.Width(), ih = rect.Height();
    if (shape == bsRound) {
        if (orientation == trHorizontal) {
            outline(light, x, y + (ih - iw) / 2, w, h, iw / 2);
            outline(border, x + 1, y + (ih - iw) / 2 + 1, w - 2, h - 2, (iw - 2) / 2);
        } else {
            outline(light, x + (iw - ih) / 2, y, w, h, ih / 2);
            outline(border, x + (iw - ih) / 2 + 1, y + 1, w - 2, h - 2, (ih - 2) / 2);
        }
    } else {
        // Square shapes get both outlines on the same box; the border is drawn last, so it covers
        // the light line.
        outline(light, x, y, w, h, 0);
        outline(border, x, y, w, h, 0);
    }
    // Only the temporary graphics object is released, followed by the painter restore that matches
    // the save above; a caller's graphics object and painter state are left as they are.
    if (own) {
        own.reset();
        painter->restore();
    }
}

// ---------------------------------------------------------------- drawn thumbs

void TCustomTrackBar::DrawThumbShape(const TRect& r, const ThumbColors& colors) {
    TCanvas* c = Canvas();
    // Without a canvas the thumb is not drawn at all.
    if (!c) return;
    const int l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
    const bool vertical = orientation_ == trVertical;
    const TThumbShape shape = thumb_->Shape();
    const TColor white = clWhite;
    const TColor border = colors.BorderColor;
    const TTickMark tickSide = ticks_->Position();
    // glossy requires all four colours. When it is false, fillClipped falls back to a band
    // gradient (Color and ColorTo) or a solid Color, and paints nothing if Color is clNone.
    const bool glossy = AllSet(colors.Color, colors.ColorTo, colors.ColorMirror, colors.ColorMirrorTo);
    const SkTrackBar::TGradientDirection band = BandKindOf(thumb_->Gradient());

    // Fills the shape (clip region) with the glossy fill, a band gradient or a solid colour.
    auto fillClipped = [&](const QRegion& clip, bool roundOutline, bool withGlossy) {
        // The canvas clip is set first. For the glossy fill, the painter clip is intersected with
        // the same region too, so the fill drawn through the graphics wrapper on that painter
        // stays inside the shape. The painter save/restore pair sits inside the canvas
        // Save/Restore pair.
        c->Save();
        c->SetClipRegion(clip);
        if (withGlossy && glossy) {
            QPainter* p = c->Painter();
            p->save();
            p->setClipRegion(clip, Qt::IntersectClip);
            {
                TGPGraphics g(p);
                // Ring colours are passed only when roundOutline is set, which only the tsRound
                // case does. Other shapes pass clNone and draw their own outlines after the fill.
                DrawTrackGlossyFill(&g, c, r, orientation_, thumb_->GradientMirror(), thumb_->Gradient(),
                                    colors.ColorMirrorTo, colors.ColorMirror, colors.ColorTo, colors.Color,
                                    roundOutline ? border : clNone, roundOutline ? white : clNone,
                                    roundOutline ? bsRound : bsRectangle);
            }
            p->restore();
        } else if (colors.Color != clNone && colors.ColorTo != clNone) {
            DrawGradientByDirection(c, colors.Color, colors.ColorTo, band, r, thumb_->BandCount());
        } else if (colors.Color != clNone) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(colors.Color);
            c->FillRect(r);
        }
        c->Restore();
    };

    switch (shape) {
    case tsPointer: {
        // Tips point toward the tick side(s). With any other tick position, neither flag is set
        // and the pointer is a plain box.
        const bool tipBR = tickSide == tmBottomRight || tickSide == tmBoth;
        const bool tipTL = tickSide == tmTopLeft || tickSide == tmBoth;
        auto pointer = [&](int l0, int t0, int r0, int b0) {
            std::vector<TPoint> p;
            if (!vertical) {
                // The tip depth is half the width, so the point forms a right angle. Example: box
                // 0..10 × 0..30 with bottom ticks gives (0,0) (10,0) (10,25) (5,30) (0,25).
                const int tip = (r0 - l0) / 2, mx = l0 + (r0 - l0) / 2;
                p.push_back({l0, tipTL ? t0 + tip : t0});
                if (tipTL) p.push_back({mx, t0});
                p.push_back({r0, tipTL ? t0 + tip : t0});
                p.push_back({r0, tipBR ? b0 - tip : b0});
                if (tipBR) p.push_back({mx, b0});
                p.push_back({l0, tipBR ? b0 - tip : b0});
            } else {
                // Vertical pointers mirror this: the depth is half the height, and the point sits
                // at mid-height on the tick side.
                const int tip = (b0 - t0) / 2, my = t0 + (b0 - t0) / 2;
                p.push_back({tipTL ? l0 + tip : l0, t0});
                p.push_back({tipBR ? r0 - tip : r0, t0});
                if (tipBR) p.push_back({r0, my});
                p.push_back({tipBR ? r0 - tip : r0, b0});
                p.push_back({tipTL ? l0 + tip : l0, b0});
                if (tipTL) p.push_back({l0, my});
            }
            return p;
        };
        // The fill clip uses the full box, while the outlines use right and bottom minus one so
        // they stay inside it. The next two outlines step in by one pixel more each time: white,
        // border, white.
        const std::vector<TPoint> outer = pointer(l, t, rr - 1, b - 1);
        fillClipped(RegionOf(pointer(l, t, rr, b)), false, true);
        // Without a border colour neither the white outlines nor the grip are drawn.
        if (border != clNone) {
            Outline(c, white, outer);
            Outline(c, border, pointer(l + 1, t + 1, rr - 2, b - 2));
            Outline(c, white, pointer(l + 2, t + 2, rr - 3, b - 3));
            if (!vertical) {
                // Grip for a horizontal thumb: a vertical line in the middle of its width, centred
                // across the thumb. Example: thickness 30 gives len 13 and a line from t+8 to
                // t+21.
                const int len = (b - t) / 2 - 2;
                const int y0 = t + ((b - t) - len) / 2, x0 = l + (rr - l) / 2;
                Line(c, border, x0, y0, x0, y0 + len);
            } else {
                // The vertical grip is one pixel shorter relative to the thickness, and the +1
                // rounds its centring the other way.
                const int len = (rr - l) / 2 - 3;
                const int x0 = l + ((rr - l) - len + 1) / 2, y0 = t + (b - t) / 2;
                Line(c, border, x0, y0, x0 + len, y0);
            }
        }
        break;
    }
    case tsRectangle:
    case tsRoundRect: {
        // A corner diameter of 1 is practically square, while tsRoundRect uses 8. The white
        // outline is drawn at full size, the border one pixel inside it, and tsRectangle adds a
        // third, white, rectangle inside that.
        const int corner = shape == tsRectangle ? 1 : 8;
        fillClipped(RoundRegion(r, corner), false, true);
        if (border != clNone) {
            c->Brush()->SetStyle(bsClear);
            c->Pen()->SetStyle(psSolid);
            c->Pen()->SetWidth(1);
            c->Pen()->SetColor(white);
            c->RoundRect(l, t, rr, b, corner, corner);
            c->Pen()->SetColor(border);
            c->RoundRect(l + 1, t + 1, rr - 1, b - 1, corner, corner);
            if (shape == tsRectangle) {
                c->Pen()->SetColor(white);
                c->Rectangle(l + 2, t + 2, rr - 2, b - 2);
            }
        }
        // The grip line across the track at the middle along it (drawn only with a border colour).
        if (!vertical) {
            // Example: thickness 20 gives len 8 and a line from t+6 to t+14 at the horizontal
            // centre.
            const int across = b - t, len = across / 2 - 2;
            const int x0 = l + (rr - l) / 2, y0 = t + (across - len) / 2;
            Line(c, border, x0, y0, x0, y0 + len);
        } else {
            const int across = rr - l, len = across / 2 - 2;
            const int y0 = t + (b - t) / 2, x0 = l + (across - len) / 2;
            Line(c, border, x0, y0, x0 + len, y0);
        }
        break;
    }
    case tsRound: {
        // The corner diameter is Size rounded down to even (15 gives 14, radius 7). The rings come
        // from the glossy fill itself, so a thumb without all four glossy colours gets no ring.
        fillClipped(RoundRegion(r, thumb_->Size() / 2 * 2), true, true);
        if (border != clNone) {
            // The centre dot is a 5×5 round rect spanning cx-1..cx+4. The pen is cleared so that
            // only the border-coloured brush shows, then set back to solid.
            const int cx = l + (rr - l) / 2, cy = t + (b - t) / 2;
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(border);
            c->Pen()->SetStyle(psClear);
            c->RoundRect(cx - 1, cy - 1, cx + 4, cy + 4, 5, 5);
            c->Pen()->SetStyle(psSolid);
        }
        break;
    }
    case tsLine: {
        // Four adjacent one-pixel lines across the track, in this colour order. Line skips any
        // entry equal to clNone.
        const TColor lines[4] = {colors.ColorTo, colors.Color, BlendColor(colors.Color, clWhite, 60),
                                 BlendColor(colors.Color, clWhite, 10)};
        if (!vertical) {
            // Starting two pixels before the centre, the lines cover centre-2 to centre+1.
            const int x0 = l + (rr - l) / 2 - 2;
            for (int i = 0; i < 4; ++i) Line(c, lines[i], x0 + i, t, x0 + i, b);
        } else {
            const int y0 = t + (b - t) / 2 - 2;
            for (int i = 0; i < 4; ++i) Line(c, lines[i], l, y0 + i, rr, y0 + i);
        }
        break;
    }
    case tsPointerLeftUp:
    case tsPointerRightUp:
    case tsTriangle:
    case tsTriangleLeft:
    case tsTriangleRight: {
        int k;
        // k picks the outline. For triangles: 0 points right, 1 left, 2 up, 3 down, and other
        // values give a diamond. Triangle kinds without Left or Right choose k from the tick side:
        // horizontal thumbs point toward the ticks (2 or 3), vertical ones use 0 or 1, and ticks
        // on both sides or none give 4 or 5.
        if (shape == tsTriangleLeft) k = vertical ? 2 : 0;
        else if (shape == tsTriangleRight) k = vertical ? 3 : 1;
        else if (!vertical) k = tickSide == tmTopLeft ? 2 : tickSide == tmBottomRight ? 3 : 5;
        else k = tickSide == tmTopLeft ? 0 : tickSide == tmBottomRight ? 1 : 4;
        auto polygon = [&](int l0, int t0, int r0, int b0) -> std::vector<TPoint> {
            // hw and hh are half the box width and height; the triangle points sit at these
            // midpoints, and the pointer variants cut their corners by these amounts.
            const int hw = (r0 - l0) / 2, hh = (b0 - t0) / 2;
            const bool triangle = shape == tsTriangle || shape == tsTriangleLeft || shape == tsTriangleRight;
            if (triangle) {
                switch (k) {
                case 0: return {{l0, b0}, {l0, t0}, {r0, t0 + hh}};
                case 1: return {{l0, t0 + hh}, {r0, t0}, {r0, b0}};
                case 2: return {{l0, b0}, {l0 + hw, t0}, {r0, b0}};
                case 3: return {{l0, t0}, {r0, t0}, {l0 + hw, b0}};
                default: return {{l0, t0 + hh}, {l0 + hw, t0}, {r0, t0 + hh}, {l0 + hw, b0}};
                }
            }
            // Four-corner boxes with cut corners: 0 cuts bottom-left and 1 bottom-right (by hh
            // along the bottom edge), 2 cuts top-left and 3 bottom-left (by hw down the side), 4
            // cuts both bottom corners, and the default cuts both left corners.
            auto rightUp = [&](int kk) -> std::vector<TPoint> {
                switch (kk) {
                case 0: return {{l0, t0}, {r0, t0}, {r0, b0}, {l0 + hh, b0}};
                case 1: return {{l0, t0}, {r0, t0}, {r0 - hh, b0}, {l0, b0}};
                case 2: return {{l0, t0 + hw}, {r0, t0}, {r0, b0}, {l0, b0}};
                case 3: return {{l0, t0}, {r0, t0}, {r0, b0}, {l0, b0 - hw}};
                case 4: return {{l0, t0}, {r0, t0}, {r0 - hh, b0}, {l0 + hh, b0}};
                default: return {{l0, t0 + hw}, {r0, t0}, {r0, b0}, {l0, b0 - hw}};
                }
            };
            if (shape == tsPointerRightUp) return rightUp(k);
            // tsPointerLeftUp swaps variants 0 and 1, cuts top-right (2) or bottom-right (3)
            // instead of the left corners, keeps 4, and by default cuts both right corners.
            switch (k) {
            case 0: return rightUp(1);
            case 1: return rightUp(0);
            case 2: return {{l0, t0}, {r0, t0 + hw}, {r0, b0}, {l0, b0}};
            case 3: return {{l0, t0}, {r0, t0}, {r0, b0 - hw}, {l0, b0}};
            case 4: return rightUp(4);
            default: return {{l0, t0}, {r0, t0 + hw}, {r0, b0 - hw}, {l0, b0}};
            }
        };
        // These shapes only ever get the two-colour band fill. With ColorTo or Color clNone the
        // inside is left unpainted, and the outlines below are still drawn.
        if (colors.Color != clNone && colors.ColorTo != clNone) {
            c->Save();
            c->SetClipRegion(RegionOf(polygon(l, t, rr, b)));
            DrawGradientByDirection(c, colors.Color, colors.ColorTo, band, r, thumb_->BandCount());
            c->Restore();
        }
        // The white outline is drawn even without a border colour, inset so it stays inside the
        // clipped area. The border outline goes one pixel inside it.
        Outline(c, white, polygon(l, t, rr - 1, b - 1));
        if (border != clNone) Outline(c, border, polygon(l + 1, t + 1, rr - 2, b - 2));
        // A short grip of two lines side by side in the middle of the shape.
        const int cx = l + (rr - l) / 2, cy = t + (b - t) / 2;
        // Example: a horizontal thumb gets a white line at cx-1 and a border line at cx, each
        // running from cy-2 to cy+2.
        if (!vertical) {
            Line(c, white, cx - 1, cy - 2, cx - 1, cy + 2);
            Line(c, border, cx, cy - 2, cx, cy + 2);
        } else {
            Line(c, white, cx - 2, cy - 1, cx + 2, cy - 1);
            Line(c, border, cx - 2, cy, cx + 2, cy);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------- min and max buttons

void TCustomTrackBar::DrawMinMaxButtons() {
    // Rating mode shows no min and max buttons, and hidden buttons draw nothing.
    if (IsRatingMode() || !buttons_->Visible()) return;
    TCanvas* c = Canvas();
    if (!c) return;
    const bool vertical = orientation_ == trVertical;
    const int S = buttons_->Size();
    // which 0 is the min button and 1 the max button. For both the picture and the colours,
    // pressed takes precedence over hot, and hot over normal.
    for (int which = 0; which < 2; ++which) {
        const bool isMin = which == 0;
        const TRect R = isMin ? MinButtonRect() : MaxButtonRect();
        const bool pressed = isMin ? minButtonPressed_ : maxButtonPressed_;
        const bool hot = isMin ? minButtonHot_ : maxButtonHot_;
        TGDIPPicture* pic = isMin ? buttons_->MinPicture() : buttons_->MaxPicture();
        TColor border = buttons_->BorderColor(), color = buttons_->Color(), colorTo = buttons_->ColorTo(),
               mirror = buttons_->ColorMirror(), mirrorTo = buttons_->ColorMirrorTo();
        if (pressed) {
            pic = isMin ? buttons_->MinPictureDown() : buttons_->MaxPictureDown();
            border = buttons_->BorderColorDown();
            color = buttons_->ColorDown();
            colorTo = buttons_->ColorDownTo();
            mirror = buttons_->ColorMirrorDown();
            mirrorTo = buttons_->ColorMirrorDownTo();
        } else if (hot) {
            pic = isMin ? buttons_->MinPictureHot() : buttons_->MaxPictureHot();
            border = buttons_->BorderColorHot();
            color = buttons_->ColorHot();
            colorTo = buttons_->ColorHotTo();
            mirror = buttons_->ColorMirrorHot();
            mirrorTo = buttons_->ColorMirrorHotTo();
        }
        // A non-empty picture replaces the drawn button entirely; continue skips both the fill and
        // the sign.
        if (!pic->Empty()) {
            pic->GetImageSizes();
            if (vertical) {
                // In a vertical bar, a max picture taller than S is aligned to the bottom of R and
                // every other picture to its top, without a clip. Horizontal pictures are clipped
                // to R.
                const int y = (!isMin && pic->Height() > S) ? R.Bottom - pic->Height() : R.Top;
                DrawPicture(pic, R.Left, y);
            } else {
                c->Save();
                c->IntersectClipRect(R);
                DrawPicture(pic, R.Left, R.Top);
                c->Restore();
            }
            continue;
        }
        // The light ring colour is the button's border colour blended toward white.
        const TColor light = BlendColor(border, clWhite, 30);
        TRect B = R;
        // Round buttons fill an S×S square centred across the track within R. Example: vertical, R
        // width 20 and S 16 give B.Left = R.Left+2. The fill is clipped to a circle of radius S/2.
        if (buttons_->Shape() == bsRound) {
            B = vertical ? Bounds(R.Left + (R.Width() - S) / 2, R.Top, S, S)
                         : Bounds(R.Left, R.Top + (R.Height() - S) / 2, S, S);
            QPainter* p = c->Painter();
            p->save();
            {
                TGPGraphics g(p);
                TGPGraphicsPath circle;
                AddRoundRect(circle, B.Left, B.Top, S, S, S / 2);
                TGPRegion region(&circle);
                g.SetClip(&region);
                DrawTrackGlossyFill(&g, c, B, orientation_, buttons_->GradientMirror(), buttons_->Gradient(), mirrorTo,
                                    mirror, colorTo, color, border, light, bsRound);
                g.ResetClip();
            }
            p->restore();
        } else {
            QPainter* p = c->Painter();
            p->save();
            {
                TGPGraphics g(p);
                // Rectangular buttons are filled over the whole of R, with square outlines; B
                // stays equal to R for placing the sign.
                DrawTrackGlossyFill(&g, c, R, orientation_, buttons_->GradientMirror(), buttons_->Gradient(), mirrorTo,
                                    mirror, colorTo, color, border, light, bsRectangle);
            }
            p->restore();
        }
        // The sign: bars 4 pixels thick, outlined in the fill colour, two inner rows in the border
        // colour.
        auto bar = [&](int x, int y, int length, bool upright, bool openMiddle) {
            c->Brush()->SetStyle(bsClear);
            // An upright bar is 4 wide and length tall; a flat bar is length wide and 4 tall.
            const int w = upright ? 4 : length, h = upright ? length : 4;
            if (!openMiddle) {
                c->Pen()->SetStyle(psSolid);
                c->Pen()->SetWidth(1);
                c->Pen()->SetColor(color);
                c->Rectangle(x, y, x + w, y + h);
            } else {
                // Outline left open where the bar crosses the horizontal one.
                const int cy = B.Top + B.Height() / 2;
                // Top and bottom edges are drawn in full. The side edges stop at cy-2 and resume
                // at cy+2, so they leave a gap where the crossing bar's interior lies.
                Line(c, color, x, y, x + w, y);
                Line(c, color, x, y + h - 1, x + w, y + h - 1);
                Line(c, color, x, y, x, cy - 2);
                Line(c, color, x + w - 1, y, x + w - 1, cy - 2);
                Line(c, color, x, cy + 2, x, y + h);
                Line(c, color, x + w - 1, cy + 2, x + w - 1, y + h);
            }
            // Rows 1 and 2 are the two interior rows of a 4-pixel bar, so the sign is
            // border-coloured inside a rim of the fill colour.
            for (int i = 1; i <= 2; ++i) {
                if (upright) Line(c, border, x + i, y + 1, x + i, y + h - 1);
                else Line(c, border, x + 1, y + i, x + w - 1, y + i);
            }
        };
        // Example: S 16 gives m 4 and a min bar 8 long from B.Left+5 to B.Left+13, at one pixel
        // above the vertical centre.
        int m = S / 2 - 4;
        if (isMin) {
            const int len = S / 2;
            if (vertical && buttons_->RotateText()) bar(B.Left + B.Width() / 2 - 1, B.Top - 1 + (S - m) / 2, len, true, false);
            else bar(B.Left - 1 + (S - m) / 2, B.Top + B.Height() / 2 - 1, len, false, false);
        } else {
            // m is made even, away from zero, so len = m+4 is even and both bars extend len/2 each
            // way from the centre. Example: S 18 gives m 5, then 6, and len 10: the flat bar spans
            // cx-5..cx+5 and the upright bar cy-5..cy+5.
            if (m % 2 != 0) m += m > 0 ? 1 : -1;
            const int len = m + 4;
            const int cx = B.Left + B.Width() / 2, cy = B.Top + B.Height() / 2;
            bar(cx - len / 2, cy - 2, len, false, false);
            bar(cx - 2, cy - len / 2, len, true, true);
        }
    }
}

// ---------------------------------------------------------------- drag hint

TTrackHintWindow::TTrackHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      font_(std::make_unique<TFont>()) {
    // A frameless tool-tip window that appears without taking activation or focus.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
}

void TTrackHintWindow::SetText(const QString& text) {
    // Setting the same text again does not schedule a repaint.
    if (text == text_) return;
    text_ = text;
    update();
}

QRect TTrackHintWindow::CalcHintRect(int, const QString& text, void*) const {
    const QFontMetrics fm(font_->ToQFont());
    // Width is the text's horizontal advance and height one font line; the width limit and the
    // data pointer are ignored.
    return QRect(0, 0, fm.horizontalAdvance(text), fm.height());
}

void TTrackHintWindow::ActivateHint(const QRect& rect, const QString& text) {
    SetText(text);
    // The window is the text size plus 16 in width and 4 in height, with its top-left at rect's
    // top-left. It is then pushed left or up to stay 2 pixels inside the screen under that point,
    // or the primary screen. Example: screen right 1919 and hint right 1950 give moveRight(1917).
    const QRect t = CalcHintRect(10000, text);
    textWidth_ = t.width();
    textHeight_ = t.height();
    QRect r(rect.topLeft(), QSize(textWidth_ + 16, textHeight_ + 4));
    QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect m = screen->geometry();
        if (r.right() > m.right() - 2) r.moveRight(m.right() - 2);
        if (r.bottom() > m.bottom() - 2) r.moveBottom(m.bottom() - 2);
    }
    setGeometry(r);
    show();
    // raise puts the hint above sibling windows after it is shown.
    raise();
    update();
}

void TTrackHintWindow::PaintOn(QPainter* p) {
    TCanvas c(p);
    const TRect client(0, 0, width(), height());
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(color_);
    c.FillRect(client);
    // A raised 3D frame: light on the left and top, dark shadow on the bottom and right. The left
    // light line stops two pixels above the bottom.
    const int r = width() - 1, b = height() - 1;
    Line(&c, cl3DLight, 0, b - 2, 0, 0);
    Line(&c, cl3DLight, 0, 0, r, 0);
    Line(&c, cl3DDkShadow, 0, b, r, b);
    Line(&c, cl3DDkShadow, r, b, r, 0);
    c.SetFont(font_.get());
    c.Brush()->SetStyle(bsClear);
    c.SetBkMode(bmTransparent);
    // The text is drawn on one line, centred both ways, with & shown literally.
    c.DrawText(text_, client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void TTrackHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintOn(&p);
}

QImage TTrackHintWindow::PaintToImage() {
    // Renders the same paint into an offscreen image of the window's size, starting fully
    // transparent. The painter is ended before returning so the image is complete.
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    PaintOn(&p);
    p.end();
    return img;
}

void TCustomTrackBar::ShowTrackHint(const QString& text, QPoint globalPos) {
    // The hint window is created on first use without a parent and reused afterwards. A 1×1 rect
    // at globalPos puts the hint's top-left corner there.
    if (!hintWindow_) hintWindow_ = std::make_unique<TTrackHintWindow>();
    auto* w = static_cast<TTrackHintWindow*>(hintWindow_.get());
    w->ActivateHint(QRect(globalPos, QSize(1, 1)), text);
    hintShowing_ = true;
}

void TCustomTrackBar::HideTrackHint() {
    // Hiding keeps the window for the next show; the flag is cleared even if no window was ever
    // made.
    if (hintWindow_) hintWindow_->hide();
    hintShowing_ = false;
}

// ---------------------------------------------------------------- style presets

namespace {
// Colours are stored as plain numbers and converted with TColorOf when applied.
struct StyleRow {
    uint32_t thumb[5];    // Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor
    uint32_t buttons[5];  // the same for the buttons
    uint32_t slider;      // slider border colour; 0 for the common default
};

// Rows by style value; row 8 (custom) is never used.
const StyleRow kStyles[16] = {
    {{15653832, 16178633, 15586496, 16245200, 14727579}, {16706781, 16374724, 16706781, 14854529, 10248507}, 12752500},
    {{15921906, 15526377, 14473427, 15197419, 9668470}, {16316664, 15329769, 14473427, 15790320, 9668470}, 9668470},
    {{14285309, 12650470, 11069920, 13171941, 6586244}, {15269885, 13964527, 11069920, 14219496, 6586244}, 6586244},
    {{15790320, 14211288, 13421772, 14737632, 8421504}, {15790320, 14211288, 13421772, 14737632, 8421504}, 8421504},
    {{16643823, 16177618, 15587522, 16109528, 14338203}, {16643823, 16177618, 15587522, 16109528, 14338203}, 14338203},
    {{15921906, 13947079, 12830405, 14210002, 5001802}, {15921906, 13947079, 12830405, 14210002, 5001802}, 5001802},
    {{16711422, 15132390, 14013909, 15329769, 11316396}, {16711422, 15132390, 14013909, 15329769, 11316396}, 11316396},
    {{16777215, 14675440, 14675440, 14675440, 10070188}, {16777215, 14675440, 14675440, 14675440, 10070188}, 0},
    {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},
    {{16446966, 15523043, 14999769, 15788003, 12037546}, {16446966, 15523043, 14999769, 15788003, 12037546}, 12037546},
    {{16643569, 16373451, 16041123, 16640213, 13015715}, {16643569, 16373451, 16041123, 16640213, 13015715}, 13015715},
    {{16645114, 16574164, 16437683, 16579306, 13547107}, {16645114, 16574164, 16437683, 16579306, 13547107}, 13547107},
    {{16777215, 14737632, 14737632, 14737632, 0}, {16777215, 14737632, 14737632, 14737632, 0}, 0},
    {{16643565, 16635311, 16566707, 16640213, 14267518}, {16643565, 16635311, 16566707, 16640213, 14267518}, 14267518},
    {{16777215, 15591137, 15000804, 15920871, 12435133}, {16777215, 15591137, 15000804, 15920871, 12435133}, 12435133},
    {{12566463, 9539985, 8487297, 10461087, 5395026}, {12566463, 9539985, 8487297, 10461087, 5395026}, 5395026},
};
}  // namespace

void TCustomTrackBar::SetComponentStyle(TVelqStyle style) {
    // Reset: pictures of thumb, slider and ticks cleared, shapes and spacings back to their start.
    slider_->SetOffset(10);
    // Each picture is emptied by assigning null.
    for (TGDIPPicture* p : {slider_->Picture(), slider_->PictureDisabled(), slider_->PictureCompleted(),
                            slider_->PictureCompletedDisabled(), ticks_->Picture(), ticks_->PictureDisabled(),
                            thumb_->Picture(), thumb_->PictureHot(), thumb_->PictureDown(), thumb_->PictureDisabled()})
        p->Assign(nullptr);
    slider_->SetPictureStretched(false);
    ticks_->SetPosition(tmBottomRight);
    thumb_->SetShape(tsPointer);
    buttons_->SetSpacing(2);
    const int s = int(style);
    if (s < 0 || s > 15 || s == 8) {
        Invalidate();
        return;
    }
    // Hot and down colours are set only for styles 0, 1, 2 and 7; other styles keep whatever hot
    // and down colours were in place before.
    if (s == 0 || s == 1 || s == 2 || s == 7) {
        thumb_->SetColorHot(TColorOf(13432063));
        thumb_->SetColorHotTo(TColorOf(11332863));
        thumb_->SetColorMirrorHot(TColorOf(5888767));
        thumb_->SetColorMirrorHotTo(TColorOf(9556223));
        thumb_->SetBorderColorHot(TColorOf(10079963));
        thumb_->SetColorDown(TColorOf(7778289));
        thumb_->SetColorDownTo(TColorOf(4296947));
        thumb_->SetColorMirrorDown(TColorOf(946929));
        thumb_->SetColorMirrorDownTo(TColorOf(5021693));
        thumb_->SetBorderColorDown(TColorOf(4548219));
        buttons_->SetColorHot(TColorOf(13432063));
        buttons_->SetColorHotTo(TColorOf(11332863));
        buttons_->SetColorMirrorHot(TColorOf(5888767));
        buttons_->SetColorMirrorHotTo(TColorOf(9556223));
        buttons_->SetBorderColorHot(TColorOf(10079963));
        buttons_->SetColorDown(TColorOf(7778289));
        buttons_->SetColorDownTo(TColorOf(4296947));
        buttons_->SetColorMirrorDown(TColorOf(946929));
        buttons_->SetColorMirrorDownTo(TColorOf(5021693));
        buttons_->SetBorderColorDown(TColorOf(4548219));
    }
    // The row index equals the style value, which has been checked to be 0..15 and not 8.
    const StyleRow& row = kStyles[s];
    thumb_->SetColor(TColorOf(row.thumb[0]));
    thumb_->SetColorTo(TColorOf(row.thumb[1]));
    thumb_->SetColorMirror(TColorOf(row.thumb[2]));
    thumb_->SetColorMirrorTo(TColorOf(row.thumb[3]));
    thumb_->SetBorderColor(TColorOf(row.thumb[4]));
    // Both gradient halves of the thumb and of the buttons are reset to vertical.
    thumb_->SetGradient(ggVertical);
    thumb_->SetGradientMirror(ggVertical);
    buttons_->SetColor(TColorOf(row.buttons[0]));
    buttons_->SetColorTo(TColorOf(row.buttons[1]));
    buttons_->SetColorMirror(TColorOf(row.buttons[2]));
    buttons_->SetColorMirrorTo(TColorOf(row.buttons[3]));
    buttons_->SetBorderColor(TColorOf(row.buttons[4]));
    buttons_->SetGradient(ggVertical);
    buttons_->SetGradientMirror(ggVertical);
    // A zero slider entry falls back to the shared default. The ticks always take the same colour
    // as the slider border.
    const TColor sliderBorder = TColorOf(row.slider ? row.slider : 9598070);
    slider_->SetBorderColor(sliderBorder);
    ticks_->SetColor(sliderBorder);
    Invalidate();
}
