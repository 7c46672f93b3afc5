/*
 * Paints a level-coloured gauge onto a canvas and wraps that painting in a control. DrawGauge
 * takes a TGaugeSettings snapshot and paints in layers: frame, optional background zones, then the
 * bar. The bar is drawn as stacked level pieces, one smooth piece or 7-pixel blocks, each piece
 * solid or as two mirrored gradient halves. The text goes on last. TSkProgressBar holds the
 * properties, builds the snapshot in RenderGauge, paints it into an offscreen image and copies
 * that to its canvas, keying out the corner colour when rounded. Position changes paint
 * synchronously through PaintNow, and in busy mode a periodic timer on a replaceable clock drives
 * InfiniteStep.
 */
#include "kits/styled/SkProgressBar.h"

#include "kits/styled/SkFormat.h"

#include <cmath>

namespace {
// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }
// Key colour: DrawGauge fills the whole rectangle with it before drawing the rounded frame, so the
// corners the frame leaves out keep it, and Paint then treats it as transparent.
constexpr TColor kMagenta = TColorOf(0xFF00FF);
} // namespace

void DrawGaugeBlock(TCanvas* c, const TRect& r, TColor color) {
    // Pen and brush of one colour: the same pixels as a fill of the rectangle.
    c->Pen()->SetColor(color);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(color);
    c->FillRect(r);
}

// Fills r with n bands, each stepped linearly from `from` towards `to`: band k gets from +
// round(k*(to-from)/n) per channel, so the last band stops one step short of `to`. With red going
// from 0 to 255 and n = 8, band 7 gets round(223.125) = 223.
void DrawGaugeGradient(TCanvas* c, TColor from, TColor to, bool alongX, const TRect& r, int n) {
    // A step count of zero is drawn as one band of plain `from`, which also keeps the divisions
    // below from dividing by zero.
    if (n == 0) n = 1;
    const std::uint32_t f = ColorToRGB(from), t = ColorToRGB(to);
    const int extent = alongX ? r.Width() : r.Height();
    const int start = alongX ? r.Left : r.Top;
    const int end = alongX ? r.Right : r.Bottom;
    // Band pitch in pixels, possibly fractional: an extent of 100 with 8 bands gives 12.5.
    const double s = double(extent) / n;
    for (int k = 0; k < n; ++k) {
        const TColor col = RGB(GetRValue(f) + RoundEven(k * (GetRValue(t) - GetRValue(f)) / double(n)),
                               GetGValue(f) + RoundEven(k * (GetGValue(t) - GetGValue(f)) / double(n)),
                               GetBValue(f) + RoundEven(k * (GetBValue(t) - GetBValue(f)) / double(n)));
        c->Pen()->SetColor(col);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(col);
        // Each band starts at the rounded multiple of the pitch and runs trunc(pitch)+1 pixels,
        // clipped at the far edge, so neighbours overlap rather than leave gaps: with pitch 12.5,
        // band 0 spans 0 to 13 and band 1 spans 12 to 25.
        const int a = start + RoundEven(k * s);
        const int b = std::min(end, a + int(std::trunc(s)) + 1);
        if (alongX) c->FillRect(TRect(a, r.Top, b, r.Bottom));
        else c->FillRect(TRect(r.Left, a, r.Right, b));
    }
}

namespace {

// One bar, segment or block: solid, or two gradient halves across its thickness.
void DrawPiece(TCanvas* c, const TRect& r, TColor color, TColor colorTo, const TGaugeSettings& s) {
    // Empty rectangles draw nothing, which covers zero-length pieces at the start or end of the
    // bar.
    if (r.IsEmpty()) return;
    if (!s.ShowGradient) {
        DrawGaugeBlock(c, r, color);
        return;
    }
    // A horizontal bar is split at half its height: the top half runs from colorTo to color and
    // the bottom half back to colorTo, so the base colour forms a stripe along the middle. A
    // vertical bar does the same across its width.
    if (s.Orientation == goHorizontal) {
        const int mid = r.Top + r.Height() / 2;
        DrawGaugeGradient(c, colorTo, color, false, TRect(r.Left, r.Top, r.Right, mid), s.Steps);
        DrawGaugeGradient(c, color, colorTo, false, TRect(r.Left, mid, r.Right, r.Bottom), s.Steps);
    } else {
        const int mid = r.Left + r.Width() / 2;
        DrawGaugeGradient(c, colorTo, color, true, TRect(r.Left, r.Top, mid, r.Bottom), s.Steps);
        DrawGaugeGradient(c, color, colorTo, true, TRect(mid, r.Top, r.Right, r.Bottom), s.Steps);
    }
}

// A piece from `from` to `to` pixels along the bar.
TRect Along(const TRect& R, const TGaugeSettings& s, int from, int to, int inset) {
    // Horizontal pieces are measured from the left edge; vertical ones grow upward from the
    // bottom, so from = 2 and to = 50 with Bottom = 100 covers y 50 to 98. The inset narrows the
    // piece across the bar's thickness.
    if (s.Orientation == goHorizontal) return TRect(R.Left + from, R.Top + inset, R.Left + to, R.Bottom - inset);
    return TRect(R.Left + inset, R.Bottom - to, R.Right - inset, R.Bottom - from);
}

} // namespace

// The settings are copied so that busy mode can override position and thresholds without touching
// the caller's snapshot.
void DrawGauge(TCanvas* c, const TRect& R, const TGaugeSettings& in) {
    TGaugeSettings s = in;
    // Length along the bar in pixels; it loses 2 below for the frame.
    int L = s.Orientation == goVertical ? R.Height() : R.Width();
    if (s.Rounded) {
        c->Pen()->SetColor(kMagenta);
        c->Brush()->SetColor(kMagenta);
        c->Brush()->SetStyle(bsSolid);
        c->Rectangle(R);
    }
    // Busy mode draws a full bar in Level0 colours. Thresholds of 101 lie above any percentage, so
    // both the stacked and the single-piece branches stop at level 0, and the masks further down
    // erase all but a window.
    if (s.Infinite) {
        s.Position = 100;
        s.Level1Perc = s.Level2Perc = 101;
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(s.BackgroundColor);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(s.ShowBorder ? s.BorderColor : s.BackgroundColor);
    // The 6 by 6 corner ellipse leaves the magenta key showing in the corners.
    if (s.Rounded) c->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 6, 6);
    else c->Rectangle(R);
    L -= 2;
    const int p = s.Position;
    // Paints one background zone between two percentages, offset one pixel for the frame. With a
    // 128-pixel bar L is 126, so a 70 percent threshold ends at 1 + 8820/100 = 89. A zone whose
    // colour is clNone is left out.
    auto zone = [&](int fromPerc, int toPerc, TColor color) {
        if (color == clNone) return;
        DrawGaugeBlock(c, Along(R, s, 1 + fromPerc * L / 100, 1 + toPerc * L / 100, 1), color);
    };
    if (s.Level0BkColor != clNone || s.Level1BkColor != clNone || s.Level2BkColor != clNone) {
        zone(0, s.Level1Perc, s.Level0BkColor);
        zone(s.Level1Perc, s.Level2Perc, s.Level1BkColor);
        zone(s.Level2Perc, 100, s.Level2BkColor);
    }
    if (p > 0) {
        // Stacked: each level paints only its own share up to the position, in integer pixels.
        // With L = 126, thresholds 70 and 90 and p = 80, level 0 covers 2 to 88, level 1 covers 88
        // to 100, and level 2 is not drawn.
        if (s.Stacked) {
            const int e0 = std::min(p, s.Level1Perc) * L / 100;
            DrawPiece(c, Along(R, s, 2, e0, 1), s.Level0Color, s.Level0ColorTo, s);
            if (p >= s.Level1Perc) {
                const int e1 = std::min(p, s.Level2Perc) * L / 100;
                DrawPiece(c, Along(R, s, e0, e1, 1), s.Level1Color, s.Level1ColorTo, s);
                if (p >= s.Level2Perc) {
                    // At 100 percent or more, the last piece reaches the full length L.
                    const int e2 = p >= 100 ? L : p * L / 100;
                    DrawPiece(c, Along(R, s, e1, e2, 1), s.Level2Color, s.Level2ColorTo, s);
                }
            }
        } else {
            // Single piece: the colour follows the range the percentage falls in. With thresholds
            // 70 and 90, 95 picks Level2 and 100 picks Level3.
            TColor col, colTo;
            if (p < s.Level1Perc) col = s.Level0Color, colTo = s.Level0ColorTo;
            else if (p < s.Level2Perc) col = s.Level1Color, colTo = s.Level1ColorTo;
            else if (p > 99) col = s.Level3Color, colTo = s.Level3ColorTo;
            else col = s.Level2Color, colTo = s.Level2ColorTo;
            if (s.CompletionSmooth) {
                DrawPiece(c, Along(R, s, 2, RoundEven(p / 100.0 * L), 2), col, colTo, s);
            } else {
                // Block mode: H is the filled length, cut into 7-pixel blocks at a 9-pixel pitch.
                // With L = 126 and p = 40, H = round(50.4) = 50 gives five blocks from 2 to 47 and
                // a 4-pixel tail at 47. Tails of 2 pixels or less are dropped.
                const int H = RoundEven(L * p / 100.0);
                // Up to 9 pixels the fill is one piece of H - 1 pixels, omitted when H is 0 or 1.
                if (H <= 9) {
                    if (H > 1) DrawPiece(c, Along(R, s, 2, 2 + H - 1, 2), col, colTo, s);
                } else {
                    int pos = 2;
                    for (int i = 0; i < H / 9; ++i, pos += 9) DrawPiece(c, Along(R, s, pos, pos + 7, 2), col, colTo, s);
                    if (H % 9 > 2) DrawPiece(c, Along(R, s, pos, pos + H % 9 - 1, 2), col, colTo, s);
                }
            }
        }
    }
    // Masks both sides of the moving window with background. On a 128-pixel bar with InfinitePos
    // 50, P = round(0.5 * 124) = 62, so 2 to 52 and 74 to 127 are cleared and 52 to 74 stays.
    if (s.Infinite) {
        const int full = s.Orientation == goVertical ? R.Height() : R.Width();
        const int P = full <= 4 ? 0 : RoundEven(s.InfinitePos / 100.0 * (full - 4));
        DrawGaugeBlock(c, Along(R, s, 2, std::max(2, P - 10), 2), s.BackgroundColor);
        DrawGaugeBlock(c, Along(R, s, std::min(full - 1, P + 12), full - 1, 2), s.BackgroundColor);
    }
    if (s.ShowPosition) {
        // The percentage text uses Position, the rounded percentage, while the plain text shows
        // Value, the raw position.
        QString text = s.ShowPercentage ? QString::number(p) + QLatin1Char('%') : QString::number(s.Value);
        QString formatted;
        // The format comes from a stored property: used only when valid for two integers.
        if (!s.Format.isEmpty() && FormatIntegers(s.Format, {s.Value, s.Max}, formatted)) text = formatted;
        // A clear brush keeps the text from painting a box over the bar.
        c->Brush()->SetStyle(bsClear);
        if (s.Font) c->SetFont(s.Font);
        if (s.Orientation == goHorizontal) {
            TRect r = R;
            c->DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            // Vertical text goes straight to the painter: the origin moves to the centre and turns
            // 90 degrees anticlockwise, so a rectangle with width and height swapped, centred on
            // the origin, covers the control.
            QPainter* painter = c->Painter();
            painter->save();
            painter->translate(R.Left + R.Width() / 2.0, R.Top + R.Height() / 2.0);
            painter->rotate(-90);
            // Without a font, the painter's current font and black are used.
            painter->setFont(s.Font ? s.Font->ToQFont() : painter->font());
            painter->setPen(s.Font ? ToQColor(s.Font->Color()) : QColor(Qt::black));
            painter->drawText(QRectF(-R.Height() / 2.0, -R.Width() / 2.0, R.Height(), R.Width()), Qt::AlignCenter, text);
            painter->restore();
        }
    }
}

// The real clock is the default; SetClock replaces it.
TSkProgressBar::TSkProgressBar(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), clock_(&kova::platform::RealClock::instance()) {
    Font()->SetName(QStringLiteral("Verdana"));
    Font()->SetSize(10);
    SetBounds(Left(), Top(), 128, 18);
}

TSkProgressBar::~TSkProgressBar() = default;

int TSkProgressBar::Percent() const {
    // An empty range reports 0 instead of dividing by zero.
    if (max_ == min_) return 0;
    // Halves round to even: for range 0 to 200, position 5 gives 2.5, reported as 2.
    return RoundEven(double(position_ - min_) / double(max_ - min_) * 100.0);
}

void TSkProgressBar::PaintNow() {
    if (isVisible()) repaint();
    else ++paintCount_; // an unshown gauge counts the paint it would make
}

void TSkProgressBar::SetPosition(int value) {
    // In-range values are stored and may paint; values outside are clamped to the nearer bound.
    if (value >= min_ && value <= max_) {
        position_ = value;
        const int p = Percent();
        // maxIncrement_ is raw units per percent. A paint happens when it is 0, when the value
        // lands on a multiple of it, when it enters a new block, or when the rounded percentage
        // changed. The zero test comes first, so the modulo and division never see 0. In range 0
        // to 1000, going from 23 to 24 stays in block 2 at 2 percent and does not paint.
        if (maxIncrement_ == 0 || value % maxIncrement_ == 0 || value / maxIncrement_ != oldBlockPos_ || p != oldPos_) PaintNow();
        oldPos_ = p;
        if (maxIncrement_ != 0) oldBlockPos_ = position_ / maxIncrement_;
    } else if (value < min_) {
        position_ = min_;
    } else {
        position_ = max_;
    }
}

void TSkProgressBar::SetMax(int value) {
    max_ = value;
    // Integer division: a range under 100 gives 0, which makes SetPosition paint on every in-range
    // change.
    maxIncrement_ = (max_ - min_) / 100;
    Invalidate();
}

void TSkProgressBar::SetMin(int value) {
    min_ = value;
    maxIncrement_ = (max_ - min_) / 100;
    Invalidate();
}

void TSkProgressBar::SetClock(kova::platform::IClock& clock) {
    // The old timer is destroyed before the clock pointer changes, so UpdateTimer builds any new
    // timer on the new clock.
    timer_.reset();
    clock_ = &clock;
    UpdateTimer();
}

void TSkProgressBar::UpdateTimer() {
    // The timer runs only in busy mode with animation on. It is created on first need and started
    // only when not already running, so repeated calls do not restart its period.
    if (infinite_ && animated_) {
        if (!timer_) timer_ = std::make_unique<kova::platform::Timer>(*clock_, [this] { InfiniteStep(); });
        if (!timer_->active()) timer_->start(infiniteInterval_, kova::platform::TimerKind::Periodic);
    } else if (timer_) {
        timer_->stop();
    }
}

void TSkProgressBar::SetInfinite(bool v) {
    infinite_ = v;
    if (v) infinitePos_ = 0;
    UpdateTimer();
    Invalidate();
}

void TSkProgressBar::SetAnimated(bool v) {
    animated_ = v;
    UpdateTimer();
    Invalidate();
}

void TSkProgressBar::SetInfiniteInterval(int v) {
    infiniteInterval_ = v;
    // A running timer restarts with the new period; a stopped one gets the stored interval when
    // UpdateTimer next starts it.
    if (timer_ && timer_->active()) timer_->start(v, kova::platform::TimerKind::Periodic);
}

// Moves the window 4 percent per tick and reverses at the ends, clamped to 0 and 100. From 96 it
// goes to 100 and turns, then 96, 92 and so on down to 0, where it turns again.
void TSkProgressBar::InfiniteStep() {
    if (infiniteInc_ > 0) {
        infinitePos_ += 4;
        if (infinitePos_ > 99) {
            infinitePos_ = 100;
            infiniteInc_ = -1;
        }
    } else {
        infinitePos_ -= 4;
        if (infinitePos_ < 1) {
            infinitePos_ = 0;
            infiniteInc_ = 1;
        }
    }
    PaintNow();
}

QImage TSkProgressBar::RenderGauge() {
    // At least one pixel each way, so a zero-sized control still gets a usable image. White shows
    // wherever the gauge paints nothing.
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The canvas is scoped and finished before the image is returned, so all its drawing has
        // reached the image.
        TCanvas c(&img);
        // The initialiser order must follow the TGaugeSettings fields one by one. Position gets
        // the rounded percentage and Value the raw position.
        TGaugeSettings s{level0Color_, level0ColorTo_, level1Color_, level1ColorTo_, level2Color_, level2ColorTo_,
                         level3Color_, level3ColorTo_, level1Perc_, level2Perc_, borderColor_, level0BkColor_,
                         level1BkColor_, level2BkColor_, showBorder_, stacked_, showPercentage_, showPosition_, Font(),
                         completionSmooth_, showGradient_, steps_, Percent(), position_, max_, backgroundColor_,
                         orientation_, rounded_, Color(), format_, infinite_, infinitePos_};
        DrawGauge(&c, TRect(0, 0, Width(), Height()), s);
        c.Finish();
    }
    return img;
}

void TSkProgressBar::Paint() {
    // Counted on every paint, including those PaintNow forces.
    ++paintCount_;
    const QImage img = RenderGauge();
    if (rounded_) {
        // The corners (magenta, the bottom-left pixel's colour) stay transparent.
        const QRgb key = img.pixel(0, img.height() - 1);
        // Pixels equal to the key colour are skipped when copying, leaving the parent visible in
        // the corners.
        Canvas()->DrawTransparent(ClientRect(), img, TRect(0, 0, img.width(), img.height()),
                                  RGB(qRed(key), qGreen(key), qBlue(key)));
    } else {
        Canvas()->DrawImage(ClientRect(), img, TRect(0, 0, img.width(), img.height()));
    }
}
