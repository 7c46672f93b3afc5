/*
 * Draws the styled kit's configurable fill and keeps its settings. The background can be solid,
 * gradient, hatch, texture or radial, and can be split into an upper half and a mirrored lower
 * half; a shadow, border, glow, focus outline and two placed pictures can be added. Fill is the
 * entry point: it draws the shadow and trims the rect, fills the background through
 * DrawGradientBackGround or FillRadialHalf, then adds the background picture, border, glow, focus
 * outline and picture, and returns the trimmed rect. RoundedRectPath builds the shape that each
 * layer uses. Settings go to INI sections as numbers plus hex text for the pictures, and to the
 * clipboard as component text; loading first reads into a staged copy and then applies it with one
 * Assign.
 */
#include "kits/styled/GdipFill.h"

#include "platform/gui/WindowDefinition.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {

// nearbyint rounds in the current floating-point mode, which by default sends halves to the even
// neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int RoundInt(double v) { return int(std::nearbyint(v)); }

} // namespace

// Returns a new path that the caller owns; each caller here holds it in a unique_ptr. Each rounded
// corner is a quarter arc in a square of side 2 * rounding, so for a rect at 0,0 of 100 by 40 with
// rounding 5 the top-left arc sits in 0,0,10,10, starting at 180 degrees and sweeping 90.
TGPGraphicsPath* RoundedRectPath(const TGPRectF& r, int rounding, TFillRoundingType type) {
    auto* path = new TGPGraphicsPath(FillModeAlternate);
    const float rt = r.X + r.Width, b = r.Y + r.Height, d = float(2 * rounding);
    // rtTop and rtBottom round both corners of that edge, rtLeft and rtRight both corners of that
    // side, and rtBoth all four; any other type, such as rtNone, leaves all four corners square.
    const bool tl = type == rtTop || type == rtBoth || type == rtLeft;
    const bool tr = type == rtTop || type == rtBoth || type == rtRight;
    const bool br = type == rtBottom || type == rtBoth || type == rtRight;
    const bool bl = type == rtBottom || type == rtBoth || type == rtLeft;
    // Clockwise from the top-left; square corners are single points.
    if (tl) path->AddArc(r.X, r.Y, d, d, 180, 90);
    else path->AddLine(r.X, r.Y, r.X, r.Y);
    if (tr) path->AddArc(rt - d, r.Y, d, d, 270, 90);
    else path->AddLine(rt, r.Y, rt, r.Y);
    if (br) path->AddArc(rt - d, b - d, d, d, 0, 90);
    else path->AddLine(rt, b, rt, b);
    if (bl) path->AddArc(r.X, b - d, d, d, 90, 90);
    else path->AddLine(r.X, b, r.X, b);
    path->CloseFigure();
    return path;
}

// Paints one half of a radial fill. It first fills the shape solid, in color with alphaA for the
// top half or colorTo with alphaB for the bottom half. Then, clipped to the shape, it lays an
// ellipse whose gradient runs from that same colour at the rim to the other colour at a centre on
// the middle of the top or bottom edge, so the gradient blends into the solid base.
void FillRadialHalf(TGPGraphics* g, const TGPRectF& r, TColor color, TColor colorTo, std::uint8_t alphaA,
                    std::uint8_t alphaB, bool top, int rounding, TFillRoundingType type) {
    std::unique_ptr<TGPGraphicsPath> shape(RoundedRectPath(r, rounding, type));
    TGPSolidBrush solid(top ? ArgbFromColor(alphaA, color) : ArgbFromColor(alphaB, colorTo));
    g->FillPath(&solid, shape.get());
    // The gradient is filled over the whole rectangle below, so this clip is what keeps it inside
    // the rounded corners; Replace drops any earlier clip, and the call ends with ResetClip.
    g->SetClip(shape.get(), CombineModeReplace);
    const float h = r.Height, w = r.Width;
    TGPGraphicsPath ellipse;
    // The ellipse is one and a half times the rect's height: for a height of 40, the top version
    // runs from 20 above the rect down to its bottom edge, so the centre point on the top edge
    // lies inside it.
    if (top) ellipse.AddEllipse(r.X, r.Y - h / 2, w, h + h / 2);
    else ellipse.AddEllipse(r.X, r.Y, w, h + h / 2);
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterPoint(PointFOf(r.X + w / 2, top ? r.Y : r.Y + h));
    brush.SetCenterColor(top ? ArgbFromColor(alphaB, colorTo) : ArgbFromColor(alphaA, color));
    ARGB surround = top ? ArgbFromColor(alphaA, color) : ArgbFromColor(alphaB, colorTo);
    // count is both in and out; a single surround colour is passed here.
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    g->FillRectangle(&brush, r);
    g->ResetClip();
}

// Scales a w by h picture to fit inside bw by bh with its aspect ratio kept; in pmNormal, a
// picture smaller than the box in both directions keeps its size. A 200 by 100 picture in a 100 by
// 100 box gives 100 by 50; a 40 by 20 picture in the same box, outside pmNormal, grows to 100 by
// 50. Any zero or negative size gives 0 by 0.
QSizeF FitPictureSize(double w, double h, double bw, double bh, TPictureMode mode) {
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return {0, 0};
    if (w < bw && h < bh && mode == pmNormal) return {w, h};
    if (bw / bh > w / h) return {w * bh / h, bh};
    return {bw, h * bw / w};
}

void PlaceFillPicture(TGPGraphics* g, bool aspectRatio, TPictureMode aspectMode, TSkGDIPPicture* picture,
                      TFillPicturePosition position, int w, int h, const TRect& box, int left, int top) {
    // A missing or empty picture draws nothing.
    if (!picture || picture->Empty()) return;
    const int L = box.Left, T = box.Top, Rt = box.Right, B = box.Bottom;
    // Lc and Tc centre the picture in the box using integer division: a box from 0 to 100 and a
    // width of 40 give Lc = 30.
    const int Lc = L + (Rt - L - w) / 2, Tc = T + (B - T - h) / 2;
    TRect r;
    switch (position) {
    case ppTopLeft: r = TRect(L, T, L + w, T + h); break;
    case ppTopCenter: r = TRect(Lc, T, Lc + w, T + h); break;
    case ppTopRight: r = TRect(Rt - w, T, Rt, T + h); break;
    case ppBottomLeft: r = TRect(L, B - h, L + w, B); break;
    case ppBottomCenter: r = TRect(Lc, B - h, Lc + w, B); break;
    case ppBottomRight: r = TRect(Rt - w, B - h, Rt, B); break;
    // A tiled picture is not placed here. For the background picture, tiling is drawn as the fill
    // texture in DrawGradientBackGround; a tiled foreground picture draws nothing.
    case ppTiled: return;
    case ppStretched: {
        // Without aspect ratio, a stretched picture takes the whole box. With it, the fitted size
        // is centred, so a 200 by 100 picture in a 100 by 100 box at 0,0 lands at 0,25 with a size
        // of 100 by 50.
        QSizeF n(Rt - L, B - T);
        if (aspectRatio) n = FitPictureSize(w, h, Rt - L, B - T, aspectMode);
        const int x = RoundInt(L + ((Rt - L) - n.width()) / 2), y = RoundInt(T + ((B - T) - n.height()) / 2);
        r = Bounds(x, y, RoundInt(n.width()), RoundInt(n.height()));
        break;
    }
    case ppCenterLeft: r = TRect(L, Tc, L + w, Tc + h); break;
    case ppCenterCenter: r = TRect(Lc, Tc, Lc + w, Tc + h); break;
    case ppCenterRight: r = TRect(Rt - w, Tc, Rt, Tc + h); break;
    // ppCustom puts the picture's top-left at the given left and top as absolute values, not as
    // offsets from the box.
    case ppCustom: r = TRect(left, top, left + w, top + h); break;
    }
    picture->GDIPDraw(g, r);
}

// Writes two uppercase hex digits per byte, so the bytes 0x0A and 0xFF become "0AFF".
QString StreamToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Letters are accepted in either case; any other character throws EConvertError, which is what
// lets LoadFromFile abandon a section with bad picture text.
std::uint8_t HexPairToByte(QChar hi, QChar lo) {
    auto nibble = [](QChar c) -> int {
        const char ch = char(c.toUpper().toLatin1());
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        throw EConvertError("No Hex-Number");
    };
    return std::uint8_t(nibble(hi) * 16 + nibble(lo));
}

// Reads digit pairs only, so a trailing odd digit is dropped: "ABC" gives the single byte 0xAB.
QByteArray HexToStream(const QString& hex) {
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) out.append(char(HexPairToByte(hex[i], hex[i + 1])));
    return out;
}

// ---------------------------------------------------------------- TGDIPFill

TGDIPFill::TGDIPFill(QObject* parent)
    : TPersistent(parent), bgPicture_(new TSkGDIPPicture(this)), picture_(new TSkGDIPPicture(this)) {
    // A change inside either owned picture, including one caused by Assign, reaches
    // PictureChanged.
    connect(bgPicture_, &TPersistent::changed, this, [this] { PictureChanged(); });
    connect(picture_, &TPersistent::changed, this, [this] { PictureChanged(); });
}

TGDIPFill::~TGDIPFill() = default;

// The fill keeps its own picture objects and copies the given picture's content into them; passing
// the fill's own picture skips the copy, and a change is signalled either way.
void TGDIPFill::SetBackGroundPicture(TSkGDIPPicture* p) {
    if (p != bgPicture_) bgPicture_->Assign(p);
    NotifyChange();
}

void TGDIPFill::SetPicture(TSkGDIPPicture* p) {
    if (p != picture_) picture_->Assign(p);
    NotifyChange();
}

void TGDIPFill::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TGDIPFill*>(source);
    // A null source, a source of another class and the fill itself are all ignored, with no
    // notification.
    if (!s || s == this) return;
    ++updateCount_; // one notification for the whole copy
    bgAspectRatio_ = s->bgAspectRatio_;
    pictureAspectRatio_ = s->pictureAspectRatio_;
    bgAspectMode_ = s->bgAspectMode_;
    pictureAspectMode_ = s->pictureAspectMode_;
    color_ = s->color_; colorTo_ = s->colorTo_; colorMirror_ = s->colorMirror_; colorMirrorTo_ = s->colorMirrorTo_;
    gradientType_ = s->gradientType_; gradientMirrorType_ = s->gradientMirrorType_;
    hatchStyle_ = s->hatchStyle_; hatchStyleMirror_ = s->hatchStyleMirror_;
    picture_->Assign(s->picture_);
    bgPicture_->Assign(s->bgPicture_);
    picturePosition_ = s->picturePosition_; pictureLeft_ = s->pictureLeft_; pictureTop_ = s->pictureTop_;
    pictureSize_ = s->pictureSize_; pictureWidth_ = s->pictureWidth_; pictureHeight_ = s->pictureHeight_;
    bgPosition_ = s->bgPosition_; bgLeft_ = s->bgLeft_; bgTop_ = s->bgTop_;
    opacity_ = s->opacity_; opacityTo_ = s->opacityTo_; opacityMirror_ = s->opacityMirror_; opacityMirrorTo_ = s->opacityMirrorTo_;
    borderColor_ = s->borderColor_; borderWidth_ = s->borderWidth_; borderOpacity_ = s->borderOpacity_;
    rounding_ = s->rounding_; roundingType_ = s->roundingType_;
    shadowColor_ = s->shadowColor_; shadowOffset_ = s->shadowOffset_; shadowType_ = s->shadowType_;
    angle_ = s->angle_;
    bgMode_ = s->bgMode_;
    glowGradientColor_ = s->glowGradientColor_; glowRadialColor_ = s->glowRadialColor_; glow_ = s->glow_;
    --updateCount_;
    NotifyChange();
}

// Chooses the normal or the mirror set of colours, opacities and hatch, then hands one shape to
// FillGradientShape. A first colour of clNone turns the kind into gtNone, and a missing second
// colour turns it into gtSolid, whatever kind was set.
void TGDIPFill::DrawGradientBackGround(TGPGraphics* g, const TGPRectF& r, bool mirror, int op, int opTo, int opM, int opMTo) {
    TSkGradientType kind = mirror ? gradientMirrorType_ : gradientType_;
    const TColor c1 = mirror ? colorMirror_ : color_;
    const TColor c2 = mirror ? colorMirrorTo_ : colorTo_;
    const int a1 = mirror ? opM : op, a2 = mirror ? opMTo : opTo;
    const HatchStyle hatch = mirror ? hatchStyleMirror_ : hatchStyle_;
    if (c1 == clNone) kind = gtNone;
    else if (c2 == clNone) kind = gtSolid;
    std::unique_ptr<TGPGraphicsPath> path;
    if (rounding_ != 0) {
        TFillRoundingType type = roundingType_;
        // When a mirror colour is set, the rect is only one half of a split fill, so the upper
        // half keeps only top rounding and the lower half only bottom rounding. rtBoth becomes
        // rtTop for the upper half and rtBottom for the lower; rtTop on the lower half becomes
        // rtNone; rtLeft and rtRight stay as they are.
        if (colorMirror_ != clNone) {
            if (mirror) type = (type == rtNone || type == rtTop) ? rtNone : (type == rtBottom || type == rtBoth) ? rtBottom : type;
            else type = (type == rtNone || type == rtBottom) ? rtNone : (type == rtTop || type == rtBoth) ? rtTop : type;
        }
        path.reset(RoundedRectPath(r, rounding_, type));
    }
    GradientShapeParams p;
    p.Graphics = g;
    p.Path = path.get();
    p.UsePath = bool(path);
    p.Rect = r;
    p.Kind = kind;
    p.Color = c1;
    p.ColorTo = c2;
    p.Alpha = Byte(a1);
    p.AlphaTo = Byte(a2);
    p.Hatch = hatch;
    p.Angle = angle_;
    // Only a tiled background picture becomes the texture; other positions are drawn later by
    // PlaceFillPicture.
    p.Texture = bgPosition_ == ppTiled ? bgPicture_ : nullptr;
    // Fill draws the border once around the whole shape, so each half is filled without a border
    // of its own.
    p.BorderColor = clNone;
    p.BorderWidth = 0;
    p.Seam = mirror;
    // Anti-aliasing is switched on only for rounded shapes, and the previous mode is put back
    // afterwards, so square fills keep the surface's own mode.
    const std::int32_t oldSmoothing = g->GetSmoothingMode();
    if (path) g->SetSmoothingMode(SmoothingModeAntiAlias);
    FillGradientShape(p);
    if (path) g->SetSmoothingMode(oldSmoothing);
}

// Draws nothing for gmNone. The gradient glow outlines the inset rect and shades two bands: a
// 4-unit band at the top fading from alpha 175 to 0, and a 7-unit band at the bottom rising from 0
// to 220, each with 5-unit triangles at its ends. The radial glow adds an ellipse gradient. Both
// are clipped to R, and the clip is reset at the end.
void TGDIPFill::DrawGlow(TGPGraphics* g, const TGPRectF& R) {
    if (glow_ == gmNone) return;
    g->SetClip(R, CombineModeReplace);
    // The glow works on R inset by 1 on every side.
    const TGPRectF r = RectFOf(R.X + 1, R.Y + 1, R.Width - 2, R.Height - 2);
    if (glow_ == gmGradient || glow_ == gmRadialGradient) {
        std::unique_ptr<TGPGraphicsPath> outline(RoundedRectPath(r, rounding_, roundingType_));
        TGPPen pen(ArgbFromColor(200, glowGradientColor_), 1);
        g->DrawPath(&pen, outline.get());
        auto band = [&](const TGPRectF& b, std::uint8_t aTop, std::uint8_t aBottom, const TGPPointF left[3],
                        const TGPPointF right[3]) {
            // The gradient is laid over the band grown by 1 on each side, so its end colours fall
            // just outside the band's edges.
            TGPLinearGradientBrush brush(RectFOf(b.X - 1, b.Y - 1, b.Width + 2, b.Height + 2),
                                         ArgbFromColor(aTop, glowGradientColor_), ArgbFromColor(aBottom, glowGradientColor_),
                                         LinearGradientModeVertical);
            g->FillPolygon(&brush, left, 3);
            g->FillPolygon(&brush, right, 3);
            g->FillRectangle(&brush, b);
        };
        {
            const TGPRectF b = RectFOf(r.X + 5, r.Y, r.Width - 10, 4);
            const TGPPointF l[3] = {{r.X, r.Y}, {r.X + 5, r.Y}, {r.X + 5, r.Y + 4}};
            const TGPPointF rr[3] = {{r.X + r.Width, r.Y}, {r.X + r.Width - 5, r.Y}, {r.X + r.Width - 5, r.Y + 4}};
            band(b, 175, 0, l, rr);
        }
        {
            const float bottom = r.Y + r.Height;
            const TGPRectF b = RectFOf(r.X + 5, r.Y + r.Height - 7, r.Width - 10, 7);
            const TGPPointF l[3] = {{r.X, bottom}, {r.X + 5, bottom}, {r.X + 5, bottom - 7}};
            const TGPPointF rr[3] = {{r.X + r.Width, bottom}, {r.X + r.Width - 5, bottom}, {r.X + r.Width - 5, bottom - 7}};
            band(b, 0, 220, l, rr);
        }
    }
    if (glow_ == gmRadial || glow_ == gmRadialGradient) {
        TGPGraphicsPath ellipse;
        // The ellipse is 10 narrower on each side, starts half a height above the rect and is
        // three heights tall, so its middle (the centre point set below) lies on r's bottom edge.
        // For r.Y 0 and height 20, it runs from -10 to 50 with its centre at 20.
        const TGPRectF e = RectFOf(r.X + 10, r.Y - r.Height / 2, r.Width - 20, 3 * r.Height);
        ellipse.AddEllipse(e);
        TGPPathGradientBrush brush(&ellipse);
        brush.SetCenterPoint(PointFOf(e.X + e.Width / 2, e.Y + e.Height / 2));
        brush.SetCenterColor(ArgbFromColor(150, glowRadialColor_));
        // The rim colour is the fill colour with alpha 0, so the glow fades out to full
        // transparency.
        ARGB surround = ArgbFromColor(0, color_);
        int count = 1;
        brush.SetSurroundColors(&surround, &count);
        g->FillPath(&brush, &ellipse);
    }
    g->ResetClip();
}

// Fills the rect in layers and returns it with the shadow taken off, so callers can draw content
// inside it. An opacity argument of 255 means the fill's own stored value is used; any other value
// overrides it for this call, so 128 draws at 128 whatever opacity_ holds. A null surface returns
// R unchanged.
TGPRectF TGDIPFill::Fill(TGPGraphics* g, TGPRectF R, int borderOpacity, int opacity, int opacityTo, int opacityMirror,
                         int opacityMirrorTo) {
    if (!g) return R;
    const int op = opacity == 255 ? opacity_ : opacity;
    const int opTo = opacityTo == 255 ? opacityTo_ : opacityTo;
    const int opM = opacityMirror == 255 ? opacityMirror_ : opacityMirror;
    const int opMTo = opacityMirrorTo == 255 ? opacityMirrorTo_ : opacityMirrorTo;
    const int opBorder = borderOpacity == 255 ? borderOpacity_ : borderOpacity;

    // A rect one unit high or wide is drawn as a line with the border pen, from its top-left to
    // X+Width, Y+Height. For such a rect the shadow, background, inside picture and border are
    // skipped, while the glow, focus outline and pictures still run.
    const bool line = R.Height == 1 || R.Width == 1;
    if (line) {
        if (borderWidth_ > 0 && borderColor_ != clNone) {
            TGPPen pen(ArgbFromColor(Byte(opBorder), borderColor_), float(borderWidth_));
            g->DrawLine(&pen, R.X, R.Y, R.X + R.Width, R.Y + R.Height);
        }
    } else {
        const int o = shadowOffset_;
        // The shadow is drawn first and then cut off R. For stRightBottom and stSurround, a path
        // gradient goes from transparent at the boundary to alpha 180 a tenth of the way in; any
        // other type lays a radial half 2 * offset tall along the bottom.
        if (o > 0 && shadowColor_ != clNone) {
            if (shadowType_ == stRightBottom || shadowType_ == stSurround) {
                std::unique_ptr<TGPGraphicsPath> path(shadowType_ == stSurround ? RoundedRectPath(R, o, rtBoth)
                                                                                : RoundedRectPath(R, rounding_, roundingType_));
                TGPPathGradientBrush brush(path.get());
                brush.SetWrapMode(WrapModeClamp);
                const ARGB colors[3] = {0, ArgbFromColor(180, shadowColor_), ArgbFromColor(180, shadowColor_)};
                const float positions[3] = {0.0f, 0.1f, 1.0f};
                brush.SetInterpolationColors(colors, positions, 3);
                g->FillPath(&brush, path.get());
                // With R at 0,0 of 100 by 50 and an offset of 4, stSurround leaves 4,4 of 92 by 42
                // and stRightBottom leaves 0,0 of 96 by 46; the other types take 4 off the height
                // only.
                if (shadowType_ == stSurround) R = RectFOf(R.X + o, R.Y + o, R.Width - 2 * o, R.Height - 2 * o);
                else R = RectFOf(R.X, R.Y, R.Width - o, R.Height - o);
            } else {
                FillRadialHalf(g, RectFOf(R.X, R.Y + R.Height - 2 * o, R.Width, float(2 * o)), shadowColor_, shadowColor_, 0, 255,
                               true, rounding_, rtBottom);
                R.Height -= float(o);
            }
        }
        // Hatch and texture fills, and fills without a mirror colour, get one background over the
        // whole rect; otherwise the rect is split into an upper normal half and a lower mirrored
        // half.
        if (gradientType_ == gtHatch || gradientType_ == gtTexture || colorMirror_ == clNone) {
            if (gradientType_ == gtRadial) {
                // A radial fill needs a first colour; without a second colour it fades from the
                // first colour to itself.
                if (color_ != clNone)
                    FillRadialHalf(g, R, color_, colorTo_ == clNone ? color_ : colorTo_, Byte(op), Byte(opTo), true, rounding_,
                                   roundingType_);
            } else {
                DrawGradientBackGround(g, R, false, op, opTo, opM, opMTo);
            }
        } else {
            // The two halves overlap so that no gap shows between them. For a height of 41, half
            // is 20, so relative to R.Y the upper part covers 0 to 22 and the lower part 19 to 41.
            const float half = std::floor(R.Height / 2);
            const TGPRectF upper = RectFOf(R.X, R.Y, R.Width, R.Height - half + 1);
            const TGPRectF lower = RectFOf(R.X, R.Y + half - 1, R.Width, R.Height - half + 1);
            if (gradientType_ == gtRadial) {
                if (color_ != clNone)
                    FillRadialHalf(g, upper, color_, colorTo_ == clNone ? color_ : colorTo_, Byte(op), Byte(opTo), true, rounding_, rtTop);
            } else {
                DrawGradientBackGround(g, upper, false, op, opTo, opM, opMTo);
            }
            if (gradientMirrorType_ == gtRadial)
                FillRadialHalf(g, lower, colorMirror_, colorMirrorTo_ == clNone ? colorMirror_ : colorMirrorTo_, Byte(opM),
                               Byte(opMTo), false, rounding_, rtBottom);
            else
                DrawGradientBackGround(g, lower, true, op, opTo, opM, opMTo);
        }
    }
    // box is R rounded to whole units as left, top, right, bottom, with right and bottom built
    // from the rounded position plus the rounded size.
    const TRect box(RoundInt(R.X), RoundInt(R.Y), RoundInt(R.X) + RoundInt(R.Width), RoundInt(R.Y) + RoundInt(R.Height));
    // A background picture inside the fill is clipped to the rounded shape and drawn before the
    // border, so the border lies over it; pmOutsideFill draws it unclipped after the focus
    // outline.
    if (!line && bgMode_ == pmInsideFill && gradientType_ == gtTexture) {
        std::unique_ptr<TGPGraphicsPath> clip(RoundedRectPath(R, rounding_, roundingType_));
        g->SetClip(clip.get(), CombineModeReplace);
        PlaceFillPicture(g, bgAspectRatio_, bgAspectMode_, bgPicture_, bgPosition_, bgPicture_->Width(), bgPicture_->Height(),
                         box, bgLeft_, bgTop_);
        g->ResetClip();
    }
    if (!line && borderWidth_ > 0 && borderColor_ != clNone) {
        std::unique_ptr<TGPGraphicsPath> path(RoundedRectPath(R, rounding_, roundingType_));
        TGPPen pen(ArgbFromColor(Byte(opBorder), borderColor_), float(borderWidth_));
        g->DrawPath(&pen, path.get());
    }
    DrawGlow(g, R);
    const float bw = float(borderWidth_);
    // FocusRect is set on every call that has a surface, as R inset by the border width; the focus
    // outline's rounding is reduced by the same width so that it follows the inner edge.
    FocusRect = RectFOf(R.X + bw, R.Y + bw, R.Width - 2 * bw, R.Height - 2 * bw);
    if (focus_) {
        std::unique_ptr<TGPGraphicsPath> path(RoundedRectPath(FocusRect, rounding_ - borderWidth_, roundingType_));
        // The dotted focus line uses the fill's opacity and default smoothing, and the caller's
        // smoothing mode is restored afterwards.
        TGPPen pen(ArgbFromColor(Byte(op), focusColor_), 1);
        pen.SetDashStyle(DashStyleDot);
        const std::int32_t old = g->GetSmoothingMode();
        g->SetSmoothingMode(SmoothingModeDefault);
        g->DrawPath(&pen, path.get());
        g->SetSmoothingMode(old);
    }
    if (bgMode_ == pmOutsideFill && gradientType_ == gtTexture)
        PlaceFillPicture(g, bgAspectRatio_, bgAspectMode_, bgPicture_, bgPosition_, bgPicture_->Width(), bgPicture_->Height(),
                         box, bgLeft_, bgTop_);
    // psOriginal takes the picture's own size, read after GetImageSizes; otherwise the stored
    // width and height are used. An empty picture keeps 0 by 0, and PlaceFillPicture draws nothing
    // for it.
    int pw = 0, ph = 0;
    if (!picture_->Empty()) {
        picture_->GetImageSizes();
        pw = pictureSize_ == psOriginal ? picture_->Width() : pictureWidth_;
        ph = pictureSize_ == psOriginal ? picture_->Height() : pictureHeight_;
    }
    PlaceFillPicture(g, pictureAspectRatio_, pictureAspectMode_, picture_, picturePosition_, pw, ph, box, pictureLeft_, pictureTop_);
    return R;
}

// ---------------------------------------------------------------- INI storage
//
// The picture-size choice is stored under "PictureSize" and the length of the picture's hex text
// under "PictureDataSize", so that both come back. A section written before the two were kept
// apart has only "PictureSize", holding the length (an even number, never a valid choice above 1):
// it is read as the length then, and the choice is left as it is.

namespace {
// Each key is both the INI key and the name of the Qt property read through property() and written
// through setProperty(), so renaming a property means changing its key too.
const char* const kIntKeys[] = {"Color", "ColorTo", "ColorMirror", "ColorMirrorTo", "GradientType", "GradientMirrorType",
                                "HatchStyle", "HatchStyleMirror", "BackGroundPictureMode", "BackGroundPicturePosition",
                                "BackGroundPictureLeft", "BackGroundPictureTop", "PicturePosition", "PictureLeft",
                                "PictureTop", "PictureSize", "PictureWidth", "PictureHeight", "Opacity", "OpacityTo",
                                "OpacityMirror", "OpacityMirrorTo", "BorderColor", "BorderOpacity", "BorderWidth",
                                "Rounding", "RoundingType", "ShadowOffset", "ShadowColor", "Angle", "Glow",
                                "GlowGradientColor", "GlowRadialColor"};
} // namespace

void TGDIPFill::SaveToFile(const QString& fileName, const QString& section) {
    QSettings ini(fileName, QSettings::IniFormat);
    SaveToFile(ini, section);
    ini.sync();
}

void TGDIPFill::SaveToFile(QSettings& ini, const QString& section) {
    ini.beginGroup(section);
    for (const char* key : kIntKeys) {
        const QVariant v = property(key);
        qint64 value;
        // Colours are written through a signed 32-bit cast, so a colour with the top bit set is
        // stored as a negative number; ReadSection reads it back through the same cast.
        if (v.metaType() == QMetaType::fromType<TColor>()) value = std::int32_t(v.value<TColor>()); // signed, as stored
        else value = v.toLongLong();
        ini.setValue(QLatin1String(key), value);
    }
    // An empty picture is written as empty text with a length of 0, which ReadSection then skips.
    const QString pictureHex = picture_->Empty() ? QString() : StreamToHex(picture_->Data());
    ini.setValue(QStringLiteral("Picture"), pictureHex);
    ini.setValue(QStringLiteral("PictureDataSize"), pictureHex.size());
    const QString bgHex = bgPicture_->Empty() ? QString() : StreamToHex(bgPicture_->Data());
    ini.setValue(QStringLiteral("BackgroundPicture"), bgHex);
    ini.setValue(QStringLiteral("BackgroundPictureSize"), bgHex.size());
    ini.endGroup();
}

void TGDIPFill::ReadSection(QSettings& ini, const QString& section) {
    ini.beginGroup(section);
    // EndGroup closes the group whenever ReadSection leaves, including when HexToStream throws on
    // bad text.
    struct EndGroup {
        QSettings& s;
        ~EndGroup() { s.endGroup(); }
    } end{ini};
    // The presence of "PictureDataSize" marks a section written with the size choice and the hex
    // length kept apart.
    const bool separateLength = ini.contains(QStringLiteral("PictureDataSize"));
    for (const char* key : kIntKeys) {
        const QVariant current = property(key);
        const bool isColor = current.metaType() == QMetaType::fromType<TColor>();
        // A missing key reads back the fill's current value, so that setting is left as it was; a
        // value that is not a number is skipped.
        const qint64 fallback = isColor ? std::int32_t(current.value<TColor>()) : current.toLongLong();
        bool ok = false;
        const qint64 value = ini.value(QLatin1String(key), fallback).toLongLong(&ok);
        if (!ok) continue;
        if (!separateLength && qstrcmp(key, "PictureSize") == 0 && (value < 0 || value > 1)) continue;
        QVariant v;
        // Colours come back through an unsigned 32-bit cast, so -1 becomes 0xFFFFFFFF before
        // TColorOf; other values are set as plain ints.
        if (isColor) v = QVariant::fromValue(TColorOf(std::uint32_t(value)));
        else v = QVariant(int(value));
        setProperty(key, v);
    }
    // The hex text is cut to the stored length with left(); a length of 0 or less loads nothing
    // and keeps the current picture.
    const int pictureLength = ini.value(separateLength ? QStringLiteral("PictureDataSize") : QStringLiteral("PictureSize"), 0).toInt();
    if (pictureLength > 0) {
        const QString hex = ini.value(QStringLiteral("Picture"), QString()).toString().left(pictureLength);
        picture_->LoadFromStream(HexToStream(hex));
    }
    const int bgLength = ini.value(QStringLiteral("BackgroundPictureSize"), 0).toInt();
    if (bgLength > 0) {
        const QString hex = ini.value(QStringLiteral("BackgroundPicture"), QString()).toString().left(bgLength);
        bgPicture_->LoadFromStream(HexToStream(hex));
    }
}

void TGDIPFill::LoadFromFile(const QString& fileName, const QString& section) {
    QSettings ini(fileName, QSettings::IniFormat);
    LoadFromFile(ini, section);
}

void TGDIPFill::LoadFromFile(QSettings& ini, const QString& section) {
    // Read into a copy first: a section with bad hex text raises and leaves this fill untouched.
    TGDIPFill staged;
    // The copy starts from this fill's settings, so keys absent from the section keep their
    // current values.
    staged.Assign(this);
    staged.ReadSection(ini, section);
    // Assign copies everything back and sends one change notification for the whole load.
    Assign(&staged);
}

// ---------------------------------------------------------------- clipboard

QString FillClipboardFormat() { return QStringLiteral("application/x-kova-gdiplus-fill"); }

// Wraps the fill in a TSaver component named "Saver" and writes it in component text form,
// returned as UTF-8 bytes; a null fill throws EAssertionFailed.
QByteArray SaveFillToStream(TGDIPFill* fill) {
    if (!fill) throw EAssertionFailed("Assertion failure (GDIPFill, line 743)");
    TSaver saver;
    saver.SetName(QStringLiteral("Saver"));
    saver.SetSaveObject(fill);
    return WriteComponent(&saver).toUtf8();
}

// Uses the same wrapper and name as SaveFillToStream; a null fill throws EAssertionFailed.
void LoadFillFromStream(TGDIPFill* fill, const QByteArray& bytes) {
    if (!fill) throw EAssertionFailed("Assertion failure (GDIPFill, line 757)");
    TSaver saver;
    saver.SetName(QStringLiteral("Saver"));
    saver.SetSaveObject(fill);
    ReadComponentFromText(&saver, QString::fromUtf8(bytes), QStringLiteral("clipboard"));
}

void TGDIPFill::SaveToClipBoard() {
    // The mime data is created with new because QClipboard::setMimeData takes ownership of it.
    auto* mime = new QMimeData();
    mime->setData(FillClipboardFormat(), SaveFillToStream(this));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TGDIPFill::LoadFromClipBoard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // If the clipboard holds no data in the fill's own format, nothing is loaded and the fill
    // stays as it is.
    if (!mime || !mime->hasFormat(FillClipboardFormat())) return;
    LoadFillFromStream(this, mime->data(FillClipboardFormat()));
}
