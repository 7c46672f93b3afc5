#include "kits/panels/PkGraphics.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/gui/Picture.h"

namespace PkCommon {

namespace {

// Per-channel 16.16 fixed-point colour walk from `from` towards `to` in n steps.
struct ColorWalk {
    int32_t v[3];
    int32_t inc[3];
    ColorWalk(TColor from, TColor to, int n) {
        const uint32_t a = ColorToRGB(from), b = ColorToRGB(to);
        const int ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
        const int cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
        for (int i = 0; i < 3; ++i) {
            v[i] = ca[i] << 16;
            inc[i] = n > 0 ? ((cb[i] - ca[i]) << 16) / n : 0;
        }
    }
    TColor Color() const { return RGB(v[0] >> 16, v[1] >> 16, v[2] >> 16); }
    void Step() {
        for (int i = 0; i < 3; ++i) v[i] += inc[i];
    }
};

void Fill(TCanvas* canvas, const TRect& r, TColor c) {
    if (r.IsEmpty()) return;
    canvas->Brush()->SetColor(c);
    canvas->FillRect(r);
}

// Bands along one axis: positions [0, extent), colour of each position computed as the linear
// band painter does; consecutive positions of equal colour are merged into one fill.
// centre < 0: an end gradient; otherwise a centre gradient with `second` at the centre line.
void LinearBands(TCanvas* canvas, int ox, int oy, int across, int extent, bool vertical, int centre,
                 TColor first, TColor second, int merge) {
    std::vector<TColor> colours(size_t(std::max(extent, 0)));
    auto run = [&](int start, int lower, TColor from, TColor to) {
        const int n = start - lower + 1;
        ColorWalk walk(from, to, n);
        for (int pos = start; pos >= lower; --pos) {
            if (pos - 1 >= 0 && pos - 1 < extent) colours[size_t(pos - 1)] = walk.Color();
            walk.Step();
        }
    };
    if (centre < 0) {
        run(extent, 1, second, first);
    } else {
        run(centre + 1, 1, second, first);
        run(extent, centre + 2, first, second);
    }
    int bandStart = 0;
    for (int i = 1; i <= extent; ++i) {
        // A band closes when its colour changes and at least `merge` further steps joined it.
        const bool close =
            i == extent || (colours[size_t(i)] != colours[size_t(bandStart)] && i - bandStart - 1 >= merge);
        if (!close) continue;
        const TRect band = vertical ? TRect(ox + bandStart, oy, ox + i, oy + across)
                                    : TRect(ox, oy + bandStart, ox + across, oy + i);
        Fill(canvas, band, colours[size_t(bandStart)]);
        bandStart = i;
    }
}

// Box gradient: the upper-left quarter in L-shaped bands, then mirrored into the other three.
void BoxBands(TBitmap& bmp, int W, int H, int ix, int iy, TColor outer, TColor inner) {
    TCanvas* c = bmp.Canvas();
    if (ColorToRGB(outer) == ColorToRGB(inner) || W <= 4 || H <= 4) {
        Fill(c, TRect(0, 0, W + 1, H + 1), outer);
        return;
    }
    const int hx = (W - 1) >> 1, hy = (H - 1) >> 1;
    const int x0 = std::max(hx - ix, 0), y0 = std::max(hy - iy, 0);
    const int n = std::max(x0, y0) + 1;
    int32_t X = x0 << 16, Y = y0 << 16;
    const int32_t dx = X / n, dy = Y / n;
    ColorWalk walk(inner, outer, n);
    int px = hx + 1, py = hy + 1;
    while (true) {
        const int x = X >> 16, y = Y >> 16;
        if (x < 0 && y < 0) break;
        const int cx = std::max(x, 0), cy = std::max(y, 0);
        const TColor col = walk.Color();
        Fill(c, TRect(cx, cy, hx + 1, py), col);
        Fill(c, TRect(cx, py, px, hy + 1), col);
        px = cx;
        py = cy;
        if (x <= 0 && y <= 0) break;
        X -= dx;
        Y -= dy;
        walk.Step();
    }
    // Mirror the quarter into the rest.
    c->Finish();
    QImage& img = bmp.MutableImage();
    for (int y = hy + 1; y < H; ++y)
        for (int x = 0; x <= hx; ++x) img.setPixel(x, y, img.pixel(x, H - 1 - y));
    for (int y = 0; y < H; ++y)
        for (int x = hx + 1; x < W; ++x) img.setPixel(x, y, img.pixel(W - 1 - x, y));
}

void DiagonalBands(TCanvas* canvas, int W, int H, bool up, TColor a, TColor b) {
    const int L = int(std::sqrt(double(W) * W + double(H) * H)) + 1;
    ColorWalk walk(a, b, L);
    // t = 0 at the start corner, 1 at the far corner; band lines are parallel to the other
    // diagonal. Each band is a quadrilateral the bitmap clips.
    auto point = [&](double t, double y) {
        // up: x/W + (H - y)/H = 2t ; down: x/W + y/H = 2t
        const double yy = up ? (H - y) / double(H) : y / double(H);
        return TPoint(int(std::lround(W * (2 * t - yy))), int(std::lround(y)));
    };
    canvas->Pen()->SetStyle(psClear);
    TColor bandColour = walk.Color();
    int bandStart = 0;
    for (int k = 1; k <= L; ++k) {
        walk.Step();
        const TColor next = walk.Color();
        if (k < L && next == bandColour) continue;
        const double t0 = double(bandStart) / L, t1 = double(k) / L;
        canvas->Brush()->SetColor(bandColour);
        const double e0 = -2.0 * H, e1 = 3.0 * H;
        TPoint p0 = point(t0, e0), p1 = point(t0, e1), p2 = point(t1 + 1.0 / L, e1), p3 = point(t1 + 1.0 / L, e0);
        canvas->Polygon({p0, p1, p2, p3});
        bandColour = next;
        bandStart = k;
    }
    canvas->Pen()->SetStyle(psSolid);
}

}  // namespace

int BandMergeCount(int steps, bool box) {
    int k = steps;
    if (k > 8) k = (box ? 256 : 255) / k + 1;
    return std::max(k - 1, 0);
}

void PaintGradientRect(TCanvas* canvas, TRect r, TGradientDirection direction, int steps, TColor start, TColor stop) {
    PaintGradientSteps(canvas, r, direction, steps, start, stop);
}

void PaintGradientSteps(TCanvas* canvas, TRect r, TGradientDirection direction, int steps, TColor start, TColor stop) {
    const int W = std::abs(r.Right - r.Left), H = std::abs(r.Bottom - r.Top);
    if (W == 0 || H == 0) return;
    const int left = std::min(r.Left, r.Right), top = std::min(r.Top, r.Bottom);
    const int merge = BandMergeCount(steps, false);
    const TColor S = TColorOf(ColorToRGB(start)), T = TColorOf(ColorToRGB(stop));
    const TPenStyle oldPen = canvas->Pen()->Style();
    const TColor oldBrush = canvas->Brush()->Color();
    const TBrushStyle oldBrushStyle = canvas->Brush()->Style();
    switch (direction) {
    case gdHorizontalEnd: LinearBands(canvas, left, top, W, H, false, -1, S, T, merge); break;
    case gdHorizontalCenter: LinearBands(canvas, left, top, W, H, false, H / 2, S, T, merge); break;
    case gdVerticalEnd: LinearBands(canvas, left, top, H, W, true, -1, S, T, merge); break;
    case gdVerticalCenter: LinearBands(canvas, left, top, H, W, true, W / 2, S, T, merge); break;
    default: {
        // Box and diagonal gradients are built in one off-screen bitmap and copied once.
        TBitmap bmp(W, H);
        TCanvas* c = bmp.Canvas();
        switch (direction) {
        case gdDiagonalUp:
        case gdDiagonalDown:
            if (S == T)
                Fill(c, TRect(0, 0, W, H), S);
            else
                DiagonalBands(c, W, H, direction == gdDiagonalUp, S, T);
            break;
        case gdHorizontalBox:
            Fill(c, TRect(0, 0, W, H), S);
            BoxBands(bmp, W, H, W / 4, 0, S, T);
            break;
        case gdVerticalBox: BoxBands(bmp, W, H, 0, H / 4, S, T); break;
        case gdSquareBox:
            Fill(c, TRect(0, 0, W, H), S);
            BoxBands(bmp, W, H, 0, 0, S, T);
            break;
        case gdBigSquareBox: BoxBands(bmp, W, H, W / 4, H / 4, S, T); break;
        default: break;
        }
        canvas->Draw(left, top, bmp);
        break;
    }
    }
    canvas->Pen()->SetStyle(oldPen);
    canvas->Brush()->SetColor(oldBrush);
    canvas->Brush()->SetStyle(oldBrushStyle);
}

void DrawBitmapPartTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& dest, TColor key, const TRect& src) {
    if (dest.IsEmpty() || bitmap.Empty()) return;
    canvas->DrawTransparent(dest, bitmap.Image(), src, key);
}

void StretchDrawTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& dest, TColor key, const TRect& src) {
    if (dest.IsEmpty() || bitmap.Empty()) return;
    canvas->DrawTransparent(dest, bitmap.Image(), src, key);
}

void DrawBitmapTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& r, TColor key) {
    StretchDrawTransparent(canvas, bitmap, r, key, TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TileBitmapTransparent(TCanvas* canvas, const TBitmap& bitmap, const TRect& r, TColor key) {
    const int bw = bitmap.Width(), bh = bitmap.Height();
    if (bw <= 0 || bh <= 0) return;
    for (int y = r.Top; y < r.Bottom; y += bh) {
        for (int x = r.Left; x < r.Right; x += bw) {
            const int w = std::min(bw, r.Right - x), h = std::min(bh, r.Bottom - y);
            canvas->DrawTransparent(TRect(x, y, x + w, y + h), bitmap.Image(), TRect(0, 0, w, h), key);
        }
    }
}

bool PaintParentBackground(QWidget* control, TCanvas* /*canvas*/, bool /*invalidateParent*/) {
    return control && control->parentWidget();
}

}  // namespace PkCommon
