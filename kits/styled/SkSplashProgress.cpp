/*
 * Draws a splash-screen progress bar and drives its animation. TGDIPSplashProgress holds the look
 * of the bar and paints it into any rectangle: a background fill, a filled part sized by where the
 * position lies in the range, edge shading, optional value text and a gloss. Its four owned fills
 * and fonts forward their change signals into its own Changed. TSkSplashProgressBar owns one such
 * description and copies bounds, range and position from it whenever it changes, then paints
 * through it. A timer ticking every 10 ms eases the shown position towards the target and slides a
 * white glow across the filled part.
 */
#include "kits/styled/SkSplashProgress.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

// Scans the UTF-8 bytes of the format. After each '%', a second '%' is skipped as a literal;
// otherwise flags, up to three width digits, an optional '.' with up to two precision digits and
// then a conversion letter must follow. For example "%6.2f" passes, "%1234f" fails on the fourth
// width digit and "%d" fails on its letter. A format with no conversion at all also passes and
// prints as plain text.
bool FormatFloatValue(const QString& format, double value, QString& out) {
    // Check: plain text, "%%", and exactly one conversion %[flags][width][.precision](f|F|e|E|g|G).
    const QByteArray f = format.toUtf8();
    int conversions = 0;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        ++i;
        if (i < f.size() && f[i] == '%') continue;
        while (i < f.size() && std::strchr("-+ #0", f[i]) && f[i] != '\0') ++i;
        int digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 3) ++i, ++digits;
        if (i < f.size() && f[i] >= '0' && f[i] <= '9') return false;  // width too large
        if (i < f.size() && f[i] == '.') {
            ++i;
            digits = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 2) ++i, ++digits;
            if (i < f.size() && f[i] >= '0' && f[i] <= '9') return false;
        }
        if (i >= f.size() || !std::strchr("fFeEgG", f[i]) || f[i] == '\0') return false;
        ++conversions;
    }
    // Only one double is passed to snprintf, so a second conversion is refused once the whole
    // string has been checked.
    if (conversions > 1) return false;
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, f.constData(), value);
    if (n < 0) return false;
    // snprintf returns the length the full text would have had; when that is 512 or more the
    // buffer holds only 511 bytes, so n is clamped before the string is built.
    out = QString::fromUtf8(buffer, std::min<int>(n, int(sizeof buffer) - 1));
    return true;
}

namespace {
// Narrows double coordinates to the float rectangle used by the GDI+ wrappers.
TGPRectF RectF(double x, double y, double w, double h) {
    return RectFOf(float(x), float(y), float(w), float(h));
}
}  // namespace

// ---------------------------------------------------------------- TGDIPSplashProgress

TGDIPSplashProgress::TGDIPSplashProgress(QObject* parent)
    : TPersistent(parent),
      backFill_(std::make_unique<TGDIPFill>()),
      progressFill_(std::make_unique<TGDIPFill>()),
      font_(std::make_unique<TFont>()),
      progressFont_(std::make_unique<TFont>()) {
    // Any edit made inside an owned fill or font is reported as a change of this description, so
    // listeners only need to watch this object.
    connect(backFill_.get(), &TPersistent::changed, this, [this] { Changed(); });
    connect(progressFill_.get(), &TPersistent::changed, this, [this] { Changed(); });
    connect(font_.get(), &TPersistent::changed, this, [this] { Changed(); });
    connect(progressFont_.get(), &TPersistent::changed, this, [this] { Changed(); });
}

TGDIPSplashProgress::~TGDIPSplashProgress() = default;

// Copies the given fill's settings into the owned fill instead of taking the pointer. Null or the
// owned fill itself leaves it as it is, yet Changed is raised in every case; the three setters
// below follow the same pattern.
void TGDIPSplashProgress::SetBackGroundFill(TGDIPFill* f) {
    if (f && f != backFill_.get()) backFill_->Assign(f);
    Changed();
}
void TGDIPSplashProgress::SetProgressFill(TGDIPFill* f) {
    if (f && f != progressFill_.get()) progressFill_->Assign(f);
    Changed();
}
void TGDIPSplashProgress::SetFont(TFont* f) {
    if (f && f != font_.get()) font_->Assign(f);
    Changed();
}
void TGDIPSplashProgress::SetProgressFont(TFont* f) {
    if (f && f != progressFont_.get()) progressFont_->Assign(f);
    Changed();
}

void TGDIPSplashProgress::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TGDIPSplashProgress*>(source);
    // A null source, a source of another type or self-assignment leaves everything unchanged and
    // raises nothing.
    if (!s || s == this) return;
    // The owned objects' change notifications are held back; one OnChange follows at the end.
    const QSignalBlocker b1(backFill_.get()), b2(progressFill_.get()), b3(font_.get()), b4(progressFont_.get());
    backFill_->Assign(s->backFill_.get());
    progressFill_->Assign(s->progressFill_.get());
    font_->Assign(s->font_.get());
    progressFont_->Assign(s->progressFont_.get());
    valueFormat_ = s->valueFormat_;
    valueType_ = s->valueType_;
    valuePosition_ = s->valuePosition_;
    valueLeft_ = s->valueLeft_;
    valueTop_ = s->valueTop_;
    valueVisible_ = s->valueVisible_;
    visible_ = s->visible_;
    left_ = s->left_;
    top_ = s->top_;
    width_ = s->width_;
    height_ = s->height_;
    step_ = s->step_;
    minimum_ = s->minimum_;
    maximum_ = s->maximum_;
    position_ = s->position_;
    progressAnimation_ = s->progressAnimation_;
    glowAnimation_ = s->glowAnimation_;
    // A single notification after all the copies, so listeners see only the finished state.
    Changed();
}

// Inset taken off each side by the background border. It is 0 when there is no border colour, else
// half the width rounded up: width 3 gives 2, width 4 gives 2, and width 1 gives 1 by either
// branch.
int TGDIPSplashProgress::HalfBorder() const {
    if (backFill_->BorderColor() == clNone) return 0;
    const int w = backFill_->BorderWidth();
    return w == 1 ? 1 : (w + 1) / 2;
}

// Right and Bottom are treated as one past the last pixel, hence the -1. For example Left 0, Top
// 0, Right 150, Bottom 17 with a border of width 1 gives x 1, y 1, width 147 and height 14.
TGPRectF TGDIPSplashProgress::GetInsideRectF(const TRect& r) const {
    const int hb = HalfBorder();
    const double l = r.Left + hb, t = r.Top + hb, rr = r.Right - 1 - hb, b = r.Bottom - 1 - hb;
    return RectF(l, t, rr - l, b - t);
}

// The usable width is the inside width minus the progress border, scaled by where the position
// lies in the range and kept within 0 to usable. For example inside width 147, progress border 1,
// range 0..100 and position 40 give 40/100*146 = 58.4. An empty or inverted range, or a position
// at or below minimum, gives width 0. With a border the rectangle moves in by half the border at
// top and left and loses a full border of height.
TGPRectF TGDIPSplashProgress::CalculateProgressRectangle(const TRect& r, double position, double maximum,
                                                         double minimum) const {
    const TGPRectF in = GetInsideRectF(r);
    const bool border = progressFill_->BorderColor() != clNone && progressFill_->BorderWidth() != 0;
    const double bw = border ? progressFill_->BorderWidth() : 0;
    const double usable = in.Width - bw;
    double w = 0;
    if (maximum - minimum > 0) w = std::min(usable, (position - minimum) / (maximum - minimum) * usable);
    w = std::max(0.0, w);
    double x = in.X, y = in.Y, h = in.Height;
    if (border) {
        x += bw / 2;
        y += bw / 2;
        h -= bw;
    }
    return RectF(x, y, w, h);
}

// Darkens up to 10 px at each end, going from 30-alpha black to clear on the left and the mirror
// image on the right. On rectangles narrower than 10 px the two strips cover the same area. Each
// brush rectangle reaches one pixel beyond its strip on every side.
void TGDIPSplashProgress::DrawEdgeShading(TGPGraphics* g, const TGPRectF& r) const {
    if (r.Width <= 0 || r.Height <= 0) return;
    const float strip = std::min<float>(10, r.Width);
    TGPLinearGradientBrush left(RectF(r.X - 1, r.Y - 1, strip + 2, r.Height + 2), ArgbOf(30, 0, 0, 0),
                                ArgbOf(0, 0, 0, 0), LinearGradientModeHorizontal);
    g->FillRectangle(&left, RectF(r.X, r.Y, strip, r.Height));
    const float x = r.X + r.Width - strip;
    TGPLinearGradientBrush right(RectF(x - 1, r.Y - 1, strip + 2, r.Height + 2), ArgbOf(0, 0, 0, 0),
                                 ArgbOf(30, 0, 0, 0), LinearGradientModeHorizontal);
    g->FillRectangle(&right, RectF(x, r.Y, strip, r.Height));
}

// The position is first clamped into the range, whichever bound is larger. In percentage mode it
// becomes (pos - min) / (max - min) * 100, so 30 in 20..70 gives 20. For an empty or inverted
// range the maximum itself is shown. A rejected format yields empty text, which Draw then skips.
QString TGDIPSplashProgress::ValueText(double position, double maximum, double minimum) const {
    const double pos = std::clamp(position, std::min(minimum, maximum), std::max(minimum, maximum));
    double value = pos;
    if (valueType_ == vtPercentage)
        value = minimum < maximum ? (pos - minimum) / (maximum - minimum) * 100.0 : maximum;
    QString text;
    if (!FormatFloatValue(valueFormat_, value, text)) text.clear();
    return text;
}

// Paint order: background, filled part with its own edge shading, shading of the whole inside,
// value text, and last the gloss, which therefore also lies over the text. The range and position
// come from the caller, not from the stored properties.
void TGDIPSplashProgress::Draw(TGPGraphics* g, const TRect& r, double position, double maximum, double minimum) {
    if (!g) return;
    const int w = r.Width(), h = r.Height();
    backFill_->Fill(g, RectF(r.Left, r.Top, w - 1, h - 1));
    const TGPRectF filled = CalculateProgressRectangle(r, position, maximum, minimum);
    if (filled.Width > 0) {
        progressFill_->Fill(g, filled);
        DrawEdgeShading(g, filled);
    }
    const TGPRectF in = GetInsideRectF(r);
    DrawEdgeShading(g, in);

    if (valueVisible_) {
        const QString text = ValueText(position, maximum, minimum);
        if (!text.isEmpty()) {
            const QFont qf = font_->ToQFont();
            const int tw = g->TextWidth(text, qf);
            const int th = g->TextHeight(text, qf);
            double x = 0;
            // Vertically centred on the inside height but measured from r.Top, not from the inside
            // top.
            double y = r.Top + (in.Height - th) / 2;
            switch (valuePosition_) {
            case vpProgressCenter:
                // When the filled part is narrower than the text, the text starts at the inside
                // left instead of running out past the fill's left edge.
                x = filled.Width < tw ? in.X : in.X + (filled.Width - tw) / 2;
                break;
            case vpProgressRight:
                x = filled.Width < tw ? in.X : in.X + filled.Width - tw;
                break;
            case vpCenter:
                x = r.Left + (in.Width - tw) / 2;
                break;
            case vpLeft:
                x = in.X;
                break;
            case vpRight:
                x = r.Left + in.Width - tw;
                break;
            case vpCustom:
                x = r.Left + valueLeft_;
                y = r.Top + valueTop_;
                break;
            }
            // ProgressFont is used once the fill's right edge passes the text's horizontal middle,
            // else Font. For example text 40 wide at x 50 switches fonts when the fill reaches
            // past 70.
            const bool onFill = filled.X + filled.Width > x + tw / 2.0;
            const TFont* f = onFill ? progressFont_.get() : font_.get();
            std::unique_ptr<TGPFont> gf(TGPGraphics::MakeFont(f->ToQFont()));
            TGPSolidBrush brush(OpaqueArgb(f->Color()));
            g->DrawString(text, -1, gf.get(), PointFOf(float(x), float(y)), &brush);
        }
    }

    // Gloss: a fading white band over the upper part and a light rim at the bottom.
    if (in.Width > 0 && in.Height > 0) {
        // The upper band covers the top 40% of the inside and fades from 180-alpha white to clear.
        // The lower band covers the bottom 20% and goes from clear to opaque white.
        const double top = in.Height / 2.5;
        TGPLinearGradientBrush upper(RectF(in.X - 1, in.Y - 1, in.Width + 2, top + 2), ArgbOf(180, 255, 255, 255),
                                     ArgbOf(0, 255, 255, 255), LinearGradientModeVertical);
        g->FillRectangle(&upper, RectF(in.X, in.Y, in.Width, top));
        const double lower = in.Height / 5;
        const double ly = in.Y + in.Height - lower;
        TGPLinearGradientBrush bottom(RectF(in.X - 1, ly - 1, in.Width + 2, lower + 2), ArgbOf(0, 255, 255, 255),
                                      ArgbOf(255, 255, 255, 255), LinearGradientModeVertical);
        g->FillRectangle(&bottom, RectF(in.X, ly, in.Width, lower));
    }
}

// ---------------------------------------------------------------- TSkSplashProgressBar

TSkSplashProgressBar::TSkSplashProgressBar(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), appearance_(std::make_unique<TGDIPSplashProgress>()) {
    // Default size is 150 by 17; the current left and top are kept.
    SetBounds(Left(), Top(), 150, 17);
    designTime_ = false;
    // Every change of Appearance is copied into the control through ApplyAppearance.
    connect(appearance_.get(), &TPersistent::changed, this, [this] { ApplyAppearance(); });
    // Created with a 10 ms interval for the control's whole life; AnimationTick itself decides
    // whether anything moves.
    animationTimer_ = std::make_unique<TSkTimer>([this] { AnimationTick(); }, 10, true);
}

// The timer is released first and Appearance's signals to this control are cut, so neither can
// call into the control while its members are being destroyed.
TSkSplashProgressBar::~TSkSplashProgressBar() {
    animationTimer_.reset();
    appearance_->disconnect(this);
}

// A null or identical Appearance copies nothing, but the current Appearance is still reapplied.
void TSkSplashProgressBar::SetAppearance(TGDIPSplashProgress* a) {
    if (a && a != appearance_.get()) appearance_->Assign(a);  // Assign raises OnChange -> applied
    else ApplyAppearance();
}

// applying_ blocks a nested call while the control's setters run. Range is set before position, so
// the position is clamped against the new range. The animation flags are taken after SetPosition,
// so whether this position jumps or eases depends on the flag already in effect.
void TSkSplashProgressBar::ApplyAppearance() {
    if (applying_) return;
    applying_ = true;
    const TGDIPSplashProgress* a = appearance_.get();
    SetBounds(a->Left(), a->Top(), a->Width(), a->Height());
    SetVisible(a->Visible());
    SetStep(a->Step());
    SetMinimum(a->Minimum());
    SetMaximum(a->Maximum());
    SetPosition(a->Position());
    glowAnimation_ = a->GlowAnimation();
    progressAnimation_ = a->ProgressAnimation();
    applying_ = false;
    Invalidate();
}

// Without progress animation, the shown, target and animated values all jump to v and
// OnPositionChanged fires at once. With animation only the target moves and AnimationTick eases
// towards it. With range 0..100, SetPosition(150) targets 100.
void TSkSplashProgressBar::SetPosition(double v) {
    v = std::clamp(v, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    if (!progressAnimation_) {
        position_ = v;
        positionTo_ = v;
        positionTemp_ = v;
        FirePositionChanged(v);
        Invalidate();
    } else {
        positionTo_ = v;
    }
}

// A position below the new minimum is pulled up to it. The target always moves, and the shown
// value moves only when not animating. No position event is raised here; SetMaximum mirrors this
// at the top.
void TSkSplashProgressBar::SetMinimum(double v) {
    if (v == minimum_) return;
    minimum_ = v;
    if (position_ < minimum_) {
        positionTo_ = minimum_;
        if (!progressAnimation_) position_ = positionTemp_ = minimum_;
    }
    Invalidate();
}

void TSkSplashProgressBar::SetMaximum(double v) {
    if (v == maximum_) return;
    maximum_ = v;
    if (position_ > maximum_) {
        positionTo_ = maximum_;
        if (!progressAnimation_) position_ = positionTemp_ = maximum_;
    }
    Invalidate();
}

void TSkSplashProgressBar::SetStep(double v) {
    if (v == step_) return;
    step_ = v;
    Invalidate();
}

void TSkSplashProgressBar::SetGlowAnimation(bool on) {
    if (on == glowAnimation_) return;
    glowAnimation_ = on;
    Invalidate();
}

// Turning animation off sets the current shown value again, which makes the target and the
// animated value equal to it and fires OnPositionChanged. An unfinished ease therefore stops where
// it is.
void TSkSplashProgressBar::SetProgressAnimation(bool on) {
    progressAnimation_ = on;
    Invalidate();
    if (!on) SetPosition(position_);
}

// True while the animated value is at least 0.001 from the target; false whenever progress
// animation is off.
bool TSkSplashProgressBar::AnimationInProgress() const {
    return progressAnimation_ && std::abs(positionTo_ - positionTemp_) >= 0.001;
}

// Range, positions and flags are copied raw, with no clamping or events. Copying the appearance
// then raises its change, and ApplyAppearance replaces bounds, range and position with the copied
// Appearance's values.
void TSkSplashProgressBar::Assign(const TSkSplashProgressBar* s) {
    if (!s || s == this) return;
    step_ = s->step_;
    minimum_ = s->minimum_;
    maximum_ = s->maximum_;
    position_ = s->position_;
    positionTo_ = s->positionTo_;
    positionTemp_ = s->positionTemp_;
    glowAnimation_ = s->glowAnimation_;
    progressAnimation_ = s->progressAnimation_;
    appearance_->Assign(s->appearance_.get());
    Invalidate();
}

// Each tick moves the animated value one fifteenth of the remaining distance, at least 0.000001,
// so the ease slows near the target. From 0 towards 90 the first ticks move 6, 5.6 and then about
// 5.23. Within 0.000001 it snaps to the target and fires only if a value actually changes.
void TSkSplashProgressBar::AnimationTick() {
    if (designTime_ || IsLoading()) return;
    if (progressAnimation_) {
        const double step = std::abs(positionTo_ - positionTemp_) / 15.0;
        if (std::abs(positionTemp_ - positionTo_) < 0.000001) {
            if (positionTemp_ != positionTo_ || position_ != positionTo_) {
                positionTemp_ = positionTo_;
                position_ = positionTemp_;
                FirePositionChanged(position_);
            }
        } else {
            const double move = std::max(step, 0.000001);
            positionTemp_ += positionTo_ > positionTemp_ ? move : -move;
            position_ = positionTemp_;
            FirePositionChanged(position_);
            Invalidate();
        }
    }
    // While glowCount_ is below 1500 it climbs by 10 per tick, which is 150 ticks of waiting;
    // after that glowPos_ moves 3 px per tick. Once glowPos_ passes the filled width, count and
    // position reset to 0 and -60 and the wait starts again. The initial count of 3000 lets the
    // first sweep start at once.
    if (glowAnimation_ && position_ > minimum_) {
        if (glowCount_ >= 1500) glowPos_ += 3;
        const TGPRectF filled =
            appearance_->CalculateProgressRectangle(TRect(0, 0, Width(), Height()), position_, maximum_, minimum_);
        if (filled.Width >= glowPos_) {
            glowCount_ += 10;
        } else {
            glowCount_ = 0;
            glowPos_ = -60;
        }
        Invalidate();
    }
}

// Redraws the whole control at its current size. The glow is two 30 px gradients meeting at
// glowPos_, rising to 120-alpha white and fading out again, clipped to the filled part so it never
// shows over the background; the clip is reset afterwards.
void TSkSplashProgressBar::Paint() {
    rect_ = TRect(0, 0, Width(), Height());
    QPainter* p = Canvas()->Painter();
    if (!p) return;
    TGPGraphics g(p);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    appearance_->Draw(&g, rect_, position_, maximum_, minimum_);
    if (glowAnimation_ && position_ > 0) {
        const TGPRectF filled = appearance_->CalculateProgressRectangle(rect_, position_, maximum_, minimum_);
        const TGPRectF in = appearance_->GetInsideRectF(rect_);
        g.SetClip(filled);
        const float x1 = float(glowPos_ - 30);
        TGPLinearGradientBrush a(RectF(x1 - 1, in.Y, 32, in.Height), ArgbOf(0, 255, 255, 255),
                                 ArgbOf(120, 255, 255, 255), LinearGradientModeHorizontal);
        g.FillRectangle(&a, RectF(x1, in.Y, 30, in.Height));
        const float x2 = float(glowPos_);
        TGPLinearGradientBrush b(RectF(x2 - 1, in.Y, 32, in.Height), ArgbOf(120, 255, 255, 255),
                                 ArgbOf(0, 255, 255, 255), LinearGradientModeHorizontal);
        g.FillRectangle(&b, RectF(x2, in.Y, 30, in.Height));
        g.ResetClip();
    }
}

void TSkSplashProgressBar::Resized() {
    TCustomControl::Resized();
    Invalidate();
}

// The style's integer value indexes the preset table, and values outside it leave both fills
// unchanged. The progress fill takes the row's four gradient colours and its border. The
// background always gets the same white and light-grey set and shares only the row's border
// colour.
void TSkSplashProgressBar::SetComponentStyle(TVelqStyle vs) {
    const int style = int(vs);
    // Colour, colour to, mirror colour, mirror colour to and border of the filled part; the
    // background takes a light neutral set with the same border.
    struct Row {
        uint32_t c, ct, m, mt, border;
    };
    static const Row rows[] = {
        {0xFCE1CB, 0xEEC9A6, 0xEAB891, 0xF7D8BF, 0xC49766},  // Office 2003 blue
        {0xECE2E1, 0xD9C8C6, 0xC9B4B1, 0xE2D3D1, 0x947C7C},  // Office 2003 silver
        {0xCFF0EA, 0xA9D9CD, 0x8CC5B6, 0xB7E0D7, 0x588060},  // Office 2003 olive
        {0xF0F0F0, 0xD8D8D8, 0xC8C8C8, 0xE0E0E0, 0x808080},  // classic
        {0xFFEFE3, 0xFFDDC4, 0xFFD1AD, 0xFFDBC0, 0xC0A776},  // Office 2007 luna
        {0xF2F1F0, 0xD5D2CE, 0xC6C2BD, 0xD9D5D1, 0x5C534C},  // Office 2007 obsidian
        {0xFEFEFE, 0xE6E6E6, 0xD5D5D5, 0xE9E9E9, 0x99A8AC},  // Windows XP
        {0xFFFFFF, 0xE3F0F2, 0xE3F0F2, 0xE3F0F2, 0x99A8AC},  // Whidbey
    };
    if (style < 0 || style >= int(std::size(rows)) || style == 8) return;
    const Row& r = rows[style];
    TGDIPFill* p = appearance_->ProgressFill();
    p->BeginUpdate();
    p->SetColor(TColorOf(r.c));
    p->SetColorTo(TColorOf(r.ct));
    p->SetColorMirror(TColorOf(r.m));
    p->SetColorMirrorTo(TColorOf(r.mt));
    p->SetBorderColor(TColorOf(r.border));
    p->SetGradientType(gtVertical);
    p->SetGradientMirrorType(gtVertical);
    p->EndUpdate();
    TGDIPFill* b = appearance_->BackGroundFill();
    b->BeginUpdate();
    b->SetColor(clWhite);
    b->SetColorTo(TColorOf(0xF0F0F0));
    b->SetColorMirror(TColorOf(0xF0F0F0));
    b->SetColorMirrorTo(clWhite);
    b->SetBorderColor(TColorOf(r.border));
    b->SetGradientType(gtVertical);
    b->SetGradientMirrorType(gtVertical);
    b->EndUpdate();
    Invalidate();
}
