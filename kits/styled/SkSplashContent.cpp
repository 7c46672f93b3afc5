#include "kits/styled/SkSplashContent.h"

#include "kits/styled/SkHtmlRenderer.h"
#include "kits/styled/SkSplashScreen.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
std::optional<TProgramVersionInfo>& VersionInfoSlot() {
    static std::optional<TProgramVersionInfo> info = TProgramVersionInfo{
        QStringLiteral("KOVA DSP Processor Editor"), QStringLiteral("1.3.0.0"), std::nullopt};
    return info;
}

// Narrows double coordinates to the float rectangle that the graphics calls take.
TGPRectF RectF(double x, double y, double w, double h) {
    return RectFOf(float(x), float(y), float(w), float(h));
}

// Half the border width, used to keep content inside the border stroke. With no fill or no border
// colour it is 0. A width of 1 counts as 1, and other widths round up: 3 gives 2 and 4 gives 2.
int HalfBorderOf(const TGDIPFill* fill) {
    if (!fill || fill->BorderColor() == clNone) return 0;
    const int w = fill->BorderWidth();
    return w == 1 ? 1 : (w + 1) / 2;
}
}  // namespace

// Returns a copy, so callers cannot change the stored record through it.
std::optional<TProgramVersionInfo> ProgramVersionInfo() { return VersionInfoSlot(); }
void SetProgramVersionInfo(std::optional<TProgramVersionInfo> info) { VersionInfoSlot() = std::move(info); }

// Starts with the object itself, then walks up its parents, and returns the first splash component
// it finds. Returns nullptr if there is none.
TSkSmoothSplashScreen* SplashComponentOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent())
        if (auto* s = qobject_cast<TSkSmoothSplashScreen*>(o)) return s;
    return nullptr;
}

// Does nothing for an object that has no splash component above it, such as a settings object that
// is not yet parented.
void SplashInvalidateFrom(QObject* object) {
    if (TSkSmoothSplashScreen* s = SplashComponentOf(object)) s->InvalidateWindow();
}

// ---------------------------------------------------------------- TSplashHeadingText

TSplashHeadingText::TSplashHeadingText(QObject* parent, int posX, int posY, TFont* font)
    : TPersistent(parent),
      font_(font ? font : new TFont()),
      posX_(posX),
      posY_(posY),
      picture_(std::make_unique<TSkGDIPPicture>()) {
    // Sets the family to Tahoma even when a font was passed in. The heading owns that font from
    // here on.
    font_->SetName(QStringLiteral("Tahoma"));
}

TSplashHeadingText::~TSplashHeadingText() = default;

// Raises Changed only when the text really differs, so setting the same text again does not
// repaint.
void TSplashHeadingText::SetText(const QString& t) {
    if (t == text_) return;
    text_ = t;
    Changed();
}

// The other fields are copied directly, without any notification. Only the text goes through
// SetText, so a change is raised once, and only when the text differs.
void TSplashHeadingText::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSplashHeadingText*>(source);
    if (!s || s == this) return;
    angle_ = s->angle_;
    font_->Assign(s->font_.get());
    location_ = s->location_;
    posX_ = s->posX_;
    posY_ = s->posY_;
    hatch_ = s->hatch_;
    picture_->Assign(s->picture_.get());
    colorStart_ = s->colorStart_;
    colorEnd_ = s->colorEnd_;
    opacityStart_ = s->opacityStart_;
    opacityEnd_ = s->opacityEnd_;
    gradientType_ = s->gradientType_;
    SetText(s->text_);
}

// ---------------------------------------------------------------- TBasicProgramInfo

TBasicProgramInfo::TBasicProgramInfo(QObject* parent)
    : TPersistent(parent),
      name_(std::make_unique<TSplashHeadingText>(nullptr, 10, 100, new TSplashNameFont())),
      version_(std::make_unique<TSplashHeadingText>(nullptr, 80, 100, new TSplashVersionFont())),
      copyRightFont_(std::make_unique<TFont>()) {
    // Forwards any change in the name or version heading as a change of this program info object.
    auto relay = [this](QObject*) { Changed(); };
    name_->OnChange = TNotifyEvent(relay);
    version_->OnChange = TNotifyEvent(relay);
}

TBasicProgramInfo::~TBasicProgramInfo() = default;

void TBasicProgramInfo::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TBasicProgramInfo*>(source);
    if (!s || s == this) return;
    autoLoad_ = s->autoLoad_;
    name_->Assign(s->name_.get());
    version_->Assign(s->version_.get());
    copyRight_ = s->copyRight_;
    copyRightFont_->Assign(s->copyRightFont_.get());
    copyRightLocation_ = s->copyRightLocation_;
    copyRightPosX_ = s->copyRightPosX_;
    copyRightPosY_ = s->copyRightPosY_;
}

// ---------------------------------------------------------------- items

TSplashItem::TSplashItem(TCollection* collection)
    : TCollectionItem(collection),
      picture_(std::make_unique<TSkGDIPPicture>()),
      font_(std::make_unique<TFont>()) {}

TSplashItem::~TSplashItem() = default;

void TSplashItem::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSplashItem*>(source);
    if (!s || s == this) return;
    text_ = s->text_;
    tag_ = s->tag_;
    imageIndex_ = s->imageIndex_;
    picture_->Assign(s->picture_.get());
    posX_ = s->posX_;
    posY_ = s->posY_;
}

// Asks the splash component above the owning collection to repaint, if there is one.
void TSplashItem::Refresh() { SplashInvalidateFrom(Collection()); }

// Reports the deletion only for an index in range, before the item is removed. The base Delete
// then runs for every index.
void TSplashItems::Delete(int index) {
    if (index >= 0 && index < Count()) OnDeleteItem(this, index);
    TCollection::Delete(index);
}

// Reports each index from 0 upwards while all items still exist, then clears them in one step.
void TSplashItems::Clear() {
    for (int i = 0; i < Count(); ++i) OnDeleteItem(this, i);
    TCollection::Clear();
}

// Passes the update on only when the whole collection is updated while it is empty. Updates of
// single items stop here.
void TSplashItems::Update(TCollectionItem* item) {
    if (item == nullptr && Count() == 0) TCollection::Update(item);
}

void TSplashListItem::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSplashListItem*>(source);
    if (!s || s == this) return;
    html_ = s->html_;
    tag_ = s->tag_;
    imageIndex_ = s->imageIndex_;
}

// Raises the change on the owning collection only when that collection is a list-items collection.
void TSplashListItem::Refresh() {
    if (auto* c = qobject_cast<TSplashListItems*>(Collection())) c->RaiseChange();
}

void TSplashListItems::Delete(int index) {
    if (index >= 0 && index < Count()) OnDeleteItem(this, index);
    TCollection::Delete(index);
}

void TSplashListItems::Clear() {
    for (int i = 0; i < Count(); ++i) OnDeleteItem(this, i);
    TCollection::Clear();
}

void TSplashListItems::Update(TCollectionItem* item) {
    if (item == nullptr && Count() == 0) TCollection::Update(item);
}

void TListItemsRect::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TListItemsRect*>(source);
    if (!s || s == this) return;
    left_ = s->left_;
    top_ = s->top_;
    width_ = s->width_;
    height_ = s->height_;
}

TSplashListItemsSettings::TSplashListItemsSettings(QObject* parent)
    : TPersistent(parent), rect_(std::make_unique<TListItemsRect>()), font_(std::make_unique<TFont>()) {
    font_->SetName(QStringLiteral("Tahoma"));
}

TSplashListItemsSettings::~TSplashListItemsSettings() = default;

// The rectangle and the font are copied through their own Assign. The spacing and the HTML colours
// are copied directly.
void TSplashListItemsSettings::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSplashListItemsSettings*>(source);
    if (!s || s == this) return;
    rect_->Assign(s->rect_.get());
    space_ = s->space_;
    font_->Assign(s->font_.get());
    urlColor_ = s->urlColor_;
    shadowColor_ = s->shadowColor_;
    shadowOffset_ = s->shadowOffset_;
}

TSkSplashHTMLText::TSkSplashHTMLText(QObject* parent) : TPersistent(parent), font_(std::make_unique<TFont>()) {
    // Any change of the font repaints the splash, unless an Assign is in progress.
    connect(font_.get(), &TPersistent::changed, this, [this] { Repaint(); });
}

TSkSplashHTMLText::~TSkSplashHTMLText() = default;

void TSkSplashHTMLText::Repaint() {
    if (!disableRepaint_) SplashInvalidateFrom(this);
}

// Repainting is suppressed while the fields and the font are copied, so a single invalidation
// follows the whole copy.
void TSkSplashHTMLText::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSkSplashHTMLText*>(source);
    if (!s || s == this) return;
    disableRepaint_ = true;
    text_ = s->text_;
    location_ = s->location_;
    top_ = s->top_;
    left_ = s->left_;
    urlColor_ = s->urlColor_;
    shadowColor_ = s->shadowColor_;
    shadowOffset_ = s->shadowOffset_;
    font_->Assign(s->font_.get());
    disableRepaint_ = false;
    Repaint();
}

TSkSplashTopLayerItem::TSkSplashTopLayerItem(TCollection* collection)
    : TCollectionItem(collection),
      html_(std::make_unique<TSkSplashHTMLText>()),
      fill_(std::make_unique<TGDIPFill>()) {
    // The owned objects are not QObject children (their owner frees them); they reach the splash
    // component through this item.
    connect(fill_.get(), &TPersistent::changed, this, [this] { SplashInvalidateFrom(this); });
    connect(html_.get(), &TPersistent::changed, this, [this] { SplashInvalidateFrom(this); });
    // Parenting the HTML text to this item lets its Repaint walk up through the item to the splash
    // component.
    html_->setParent(this);
    // Repaints the splash that holds the collection, so a new layer item shows at once.
    SplashInvalidateFrom(collection);
}

// Detaches the HTML text from this item before the owned pointer frees it, then repaints the
// splash that held the item.
TSkSplashTopLayerItem::~TSkSplashTopLayerItem() {
    html_->setParent(nullptr);
    SplashInvalidateFrom(Collection());
}

// Copies every field first, then invalidates once. The nested Assign calls may also invalidate on
// their own through their change signals.
void TSkSplashTopLayerItem::Assign(const TPersistent* source) {
    const auto* s = qobject_cast<const TSkSplashTopLayerItem*>(source);
    if (!s || s == this) return;
    visible_ = s->visible_;
    top_ = s->top_;
    left_ = s->left_;
    html_->Assign(s->html_.get());
    fill_->Assign(s->fill_.get());
    align_ = s->align_;
    width_ = s->width_;
    height_ = s->height_;
    SplashInvalidateFrom(this);
}

// Every collection update, whether of one item or of all of them, repaints the splash.
void TSkSplashTopLayerItems::Update(TCollectionItem* item) {
    TCollection::Update(item);
    SplashInvalidateFrom(this);
}

// ---------------------------------------------------------------- drawing

void PlaceInRect(int& x, int& y, const QRect& r, TSkSmoothSplashScreenLocation location, int textHeight,
                 int textWidth) {
    // Computes the offset of a text block inside r for one of nine anchors. For example, with r
    // 300 wide and text 100 wide, centre gives dx 100 and right gives dx 200. Text larger than r
    // gives negative offsets. cpCustom keeps the top-left corner.
    int dx = 0, dy = 0;
    const int cx = (r.width() - textWidth) / 2, right = r.width() - textWidth;
    const int cy = (r.height() - textHeight) / 2, bottom = r.height() - textHeight;
    switch (location) {
    case cpTopLeft: break;
    case cpTopCenter: dx = cx; break;
    case cpTopRight: dx = right; break;
    case cpCenterLeft: dy = cy; break;
    case cpCenterCenter: dx = cx; dy = cy; break;
    case cpCenterRight: dx = right; dy = cy; break;
    case cpBottomLeft: dy = bottom; break;
    case cpBottomCenter: dx = cx; dy = bottom; break;
    case cpBottomRight: dx = right; dy = bottom; break;
    case cpCustom: break;
    }
    x = r.x() + dx;
    y = r.y() + dy;
}

namespace {
// The GDI+ font of a framework font: the same family ("Arial" when it does not exist), point
// size, bold, italic and underline.
QFont HeadingFont(const TFont* font) {
    std::unique_ptr<TGPFont> f(TGPGraphics::MakeFont(font ? font->ToQFont() : QFont()));
    QFont q = f->Font();
    return q;
}
}  // namespace

TSize DrawHeadingText(TGPGraphics* g, const QString& text, TPoint at, TextRenderingHint hint, int angle,
                      bool measureOnly, TColor endColor, TColor startColor, int endAlpha, int startAlpha,
                      HatchStyle hatch, TSkGDIPPicture* picture, TSkGradientType type, const TFont* font) {
    // Returns the measured size of the text, and paints it only when measureOnly is false. Without
    // graphics it returns an empty size.
    if (!g) return {};
    g->SetTextRenderingHint(hint);
    const QFont qf = HeadingFont(font);
    std::unique_ptr<TGPFont> gf(TGPGraphics::MakeFont(font ? font->ToQFont() : QFont()));
    TGPRectF box;
    TGPStringFormat format;
    format.SetAlignment(StringAlignmentNear);
    // Measures inside a fixed box of 1500 by 500 that starts at the draw point, with near
    // alignment. Longer text is measured as wrapped or cut within that box.
    g->MeasureString(text, -1, gf.get(), RectF(at.X, at.Y, 1500, 500), &format, &box);
    const TSize size{int(std::lround(box.Width)), int(std::lround(box.Height))};
    if (measureOnly || text.isEmpty()) return size;

    const ARGB c1 = ArgbFromColor(std::uint8_t(startAlpha), startColor);
    // Without an end colour the gradient has a single colour. Every kind except texture and none
    // then falls back to a solid fill of the start colour.
    const ARGB c2 = endColor == clNone ? c1 : ArgbFromColor(std::uint8_t(endAlpha), endColor);
    if (endColor == clNone && type != gtTexture && type != gtNone) type = gtSolid;
    const double X = at.X, Y = at.Y, W = box.Width, H = box.Height;
    std::unique_ptr<TGPBrush> brush;
    std::unique_ptr<TGPImage> texture;
    switch (type) {
    case gtSolid: brush = std::make_unique<TGPSolidBrush>(c1); break;
    case gtVertical:
        // The vertical gradient runs from the top edge to the bottom edge of the measured box.
        brush = std::make_unique<TGPLinearGradientBrush>(PointFOf(float(X), float(Y)), PointFOf(float(X), float(Y + H)), c1, c2);
        break;
    case gtHorizontal:
        brush = std::make_unique<TGPLinearGradientBrush>(PointFOf(float(X), float(Y)), PointFOf(float(X + W), float(Y)), c1, c2);
        break;
    case gtForwardDiagonal:
        brush = std::make_unique<TGPLinearGradientBrush>(PointFOf(float(X), float(Y)),
                                                         PointFOf(float(X + W), float(Y + H)), c1, c2);
        break;
    case gtBackwardDiagonal:
        // The backward diagonal runs from the bottom-left to the top-right corner, with the end
        // colour first.
        brush = std::make_unique<TGPLinearGradientBrush>(PointFOf(float(X), float(Y + H)),
                                                         PointFOf(float(X + W), float(Y)), c2, c1);
        break;
    case gtAngle: {
        // The angled gradient spans the measured box grown by 10 pixels each way. This is the same
        // area that the clip below uses.
        auto b = std::make_unique<TGPLinearGradientBrush>(RectF(X, Y, std::round(W + 10), H + 10), c1, c2,
                                                          float(angle), true);
        b->SetGammaCorrection(true);
        brush = std::move(b);
        break;
    }
    case gtHatch: brush = std::make_unique<TGPHatchBrush>(hatch, c1, c2); break;
    // A texture brush is made only from a non-empty picture. Without one there is no brush, and
    // nothing is painted.
    case gtTexture:
        if (picture && !picture->Empty()) {
            texture = std::make_unique<TGPImage>(picture->Data());
            brush = std::make_unique<TGPTextureBrush>(texture.get(), WrapModeTile);
        }
        break;
    // These kinds make no brush, so the text is measured but not drawn.
    case gtRadial:
    case gtPath:
    case gtNone: break;
    }
    // Also returns without painting when the graphics wrapper has no painter behind it.
    if (!brush || !g->Painter()) return size;
    // The text is filled as an outline so that every brush kind (gradient, hatch, texture)
    // paints it the same way; it starts where MeasureString's box starts.
    QPainter* p = g->Painter();
    // Saving and restoring the painter keeps the anti-alias setting and the narrowed clip from
    // leaking into later drawing.
    p->save();
    // Anti-aliasing is turned off only for the two single-bit hints, so those keep hard pixel
    // edges.
    p->setRenderHint(QPainter::Antialiasing, hint != TextRenderingHintSingleBitPerPixel &&
                                                 hint != TextRenderingHintSingleBitPerPixelGridFit);
    QPainterPath path;
    const QFontMetricsF fm(qf);
    // Moves the outline right by one sixth of the font height to match where the measured box
    // starts text. For example, a height of 18 gives a shift of 3 pixels.
    const double pad = fm.height() / 6.0;
    // addText places the baseline, so the ascent is added to put the top of the glyphs at Y.
    path.addText(QPointF(X + pad, Y + fm.ascent()), qf, text);
    p->setClipRect(QRectF(X, Y, std::round(W + 10), H + 10), Qt::IntersectClip);
    brush->FillShape(*p, path);
    p->restore();
    return size;
}

// Draws a heading with its own text, font, angle, colours, opacities, hatch, picture and gradient
// kind. A null heading gives an empty size.
TSize DrawHeadingText(TGPGraphics* g, const TSplashHeadingText* h, TPoint at, TextRenderingHint hint,
                      bool measureOnly) {
    if (!h) return {};
    return DrawHeadingText(g, h->Text(), at, hint, h->Angle(), measureOnly, h->ColorEnd(), h->ColorStart(),
                           h->OpacityEnd(), h->OpacityStart(), h->GetHatchStyle(), h->Picture(), h->GradientType(),
                           h->Font());
}

void DrawKeyedPicture(TGPGraphics* g, TPoint at, TSkGDIPPicture* picture) {
    // Draws nothing for a missing or empty picture, or for one that decodes to zero width or
    // height.
    if (!g || !picture || picture->Empty()) return;
    const QByteArray bytes = picture->Data();
    TGPImage image(bytes);
    if (image.GetWidth() == 0 || image.GetHeight() == 0) return;
    const float w = float(image.GetWidth()), h = float(image.GetHeight());
    // PNG images carry their own alpha, so they are drawn as they are, at their natural size.
    if (image.GetFormat() == ifPNG) {
        g->DrawImage(&image, RectFOf(float(at.X), float(at.Y), w, h));
        return;
    }
    const QImage& img = image.Image();
    // For other formats, the colour of the bottom-left pixel becomes transparent. The key range is
    // that one colour, with alpha forced to 255.
    const QRgb key = img.pixel(0, img.height() - 1);
    const ARGB argb = ArgbOf(255, std::uint8_t(qRed(key)), std::uint8_t(qGreen(key)), std::uint8_t(qBlue(key)));
    TGPImageAttributes attrs;
    attrs.SetColorKey(argb, argb);
    g->DrawImage(&image, RectFOf(float(at.X), float(at.Y), w, h), 0, 0, w, h, UnitPixel, &attrs);
}

// The area inside the border. For example, a border width of 3 gives a half border of 2, so a 200
// by 100 window gives the rectangle 2, 2, 197, 97.
TRect SplashContentRect(const TGDIPFill* fill, int width, int height) {
    const int hb = HalfBorderOf(fill);
    return TRect(hb, hb, width - 1 - hb, height - 1 - hb);
}

// The area where the program info is placed. It is reduced by the shadow offset, by half the
// rounding and by 5 at the right.
TRect SplashTextArea(const TGDIPFill* fill, int width, int height) {
    const TRect c = SplashContentRect(fill, width, height);
    const int s = fill && fill->ShadowColor() != clNone ? fill->ShadowOffset() : 0;
    // Continuing the example above with a shadow offset of 4, the right edge is 197 − 2 − 4 = 191.
    TRect r(c.Left, c.Top, c.Right - c.Left - s, c.Bottom - c.Top - s);
    const int d = fill ? fill->Rounding() / 2 : 0;
    // With a rounding of 8, d is 4, which gives 6, 6, 187. The next line then brings the right
    // edge to 182.
    r = TRect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
    r.Right -= 5;
    return r;
}

namespace {
TSkSmoothSplashScreen* Comp(TSplashScreenWindow* w) { return w ? w->SplashScreen() : nullptr; }
}  // namespace

void DrawBackground(TSplashScreenWindow* window, TGPGraphics* g) {
    TSkSmoothSplashScreen* s = Comp(window);
    if (!s || !g) return;
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    g->SetTextRenderingHint(s->GdipTextRenderingHint());
    // Fills the whole window, less one pixel at the right and bottom, with the splash fill at full
    // opacity.
    s->Fill()->Fill(g, RectF(0, 0, window->width() - 1, window->height() - 1), 255, 255, 255, 255, 255);
}

void DrawProgramInfo(TSplashScreenWindow* window, TGPGraphics* g) {
    TSkSmoothSplashScreen* s = Comp(window);
    if (!s || !g) return;
    const TextRenderingHint hint = s->GdipTextRenderingHint();
    g->SetTextRenderingHint(hint);
    TBasicProgramInfo* info = s->BasicProgramInfo();
    TSplashHeadingText* name = info->ProgramName();
    TSplashHeadingText* version = info->ProgramVersion();
    const TRect F = SplashTextArea(s->Fill(), window->width(), window->height());
    // g1 is the horizontal gap between the name and the version, and v is the vertical gap between
    // stacked lines.
    const int g1 = 1, v = 3;
    // Each text is measured before any is drawn, because each position depends on the sizes of the
    // texts that share its corner.
    const TSize ns = name->Text().isEmpty() ? TSize{} : DrawHeadingText(g, name, {0, 0}, hint, true);
    const TSize vs = version->Text().isEmpty() ? TSize{} : DrawHeadingText(g, version, {0, 0}, hint, true);
    int cw = 0, ch = 0;
    if (!info->CopyRight().isEmpty()) {
        const QFontMetrics fm(info->CopyRightFont()->ToQFont());
        cw = fm.horizontalAdvance(info->CopyRight());
        ch = fm.height();
    }
    const int nw = ns.cx, nh = ns.cy, vw = vs.cx, vh = vs.cy;
    const int FW = F.Width();
    const TItemLocation nl = name->Location(), vl = version->Location(), cl = info->CopyRightLocation();

    TPoint np;
    switch (nl) {
    case ilTopLeft: np = {F.Left, F.Top}; break;
    case ilTopCenter: np = {F.Left + (FW - nw) / 2, F.Top}; break;
    case ilTopRight:
        np = {F.Right - nw, F.Top};
        // When the version is also at the top right, the name moves left by the version width plus
        // the gap, so the version sits to its right.
        if (vl == ilTopRight && vw > 0) np.X -= vw + g1;
        break;
    case ilBottomLeft:
        np = {F.Left, F.Bottom - nh};
        if (cl == ilBottomLeft && ch > 0) np.Y -= ch + v;
        break;
    case ilBottomCenter:
        np = {F.Left + (FW - nw) / 2, F.Bottom - nh};
        if (cl == ilBottomCenter) np.Y -= ch + v + vh;
        break;
    case ilBottomRight:
        np = {F.Right - nw, F.Bottom - nh};
        if (vl == ilBottomRight && vw > 0) np.X -= vw + g1;
        if (cl == ilBottomRight && ch > 0) np.Y -= ch + v;
        break;
    case ilCustom: np = {name->PosX(), name->PosY()}; break;
    }

    TPoint vp;
    switch (vl) {
    case ilTopLeft:
        // Next to a top-left name, the version follows it on the same row, centred on the name's
        // height. For example, with nh 30 and vh 14 it sits 8 pixels lower.
        vp = (nl == ilTopLeft && nw > 0) ? TPoint{F.Left + nw + g1, F.Top + (nh - vh) / 2} : TPoint{F.Left, F.Top};
        break;
    case ilTopCenter:
        vp = {F.Left + (FW - vw) / 2, F.Top};
        if (nl == ilTopCenter) vp.Y += nh + vh;
        break;
    case ilTopRight: vp = {F.Right - vw, F.Top}; break;
    case ilBottomLeft:
        // Next to a bottom-left name, the version shares the name's row. Otherwise it sits on the
        // bottom edge.
        vp = (nl == ilBottomLeft && nw > 0) ? TPoint{F.Left + nw + g1, F.Bottom - nh} : TPoint{F.Left, F.Bottom - vh};
        if (cl == ilBottomLeft && ch > 0) vp.Y -= ch + v;
        break;
    case ilBottomCenter:
        // The version's row follows the name's height when there is a name, so the two texts line
        // up at the bottom.
        vp = {F.Left + (FW - vw) / 2, nh > 0 ? F.Bottom - nh : F.Bottom - vh};
        if (cl == ilBottomCenter && ch > 0) vp.Y -= ch + v;
        break;
    case ilBottomRight:
        vp = {F.Right - vw, nh > 0 ? F.Bottom - nh : F.Bottom - vh};
        if (cl == ilBottomRight && ch > 0) vp.Y -= ch + v;
        break;
    case ilCustom: vp = {version->PosX(), version->PosY()}; break;
    }

    TPoint cp;
    auto shiftDown = [&](TPoint p) {
        if (nl == cl && nh > 0) p.Y += nh + v;
        else if (vl == cl && vh > 0) p.Y += vh + v;
        return p;
    };
    switch (cl) {
    case ilTopLeft: cp = shiftDown({F.Left, F.Top}); break;
    case ilTopCenter: cp = shiftDown({F.Left + (FW - cw) / 2, F.Top}); break;
    case ilTopRight: cp = shiftDown({F.Right - cw, F.Top}); break;
    case ilBottomLeft: cp = {F.Left, F.Bottom - ch}; break;
    case ilBottomCenter: cp = {F.Left + (FW - cw) / 2, F.Bottom - ch}; break;
    case ilBottomRight: cp = {F.Right - cw, F.Bottom - ch}; break;
    case ilCustom: cp = {info->CopyRightPosX(), info->CopyRightPosY()}; break;
    }

    if (!name->Text().isEmpty()) DrawHeadingText(g, name, np, hint, false);
    if (!version->Text().isEmpty()) DrawHeadingText(g, version, vp, hint, false);
    if (!info->CopyRight().isEmpty()) {
        std::unique_ptr<TGPFont> f(TGPGraphics::MakeFont(info->CopyRightFont()->ToQFont()));
        TGPSolidBrush b(ArgbFromColor(255, info->CopyRightFont()->Color()));
        g->DrawString(info->CopyRight(), -1, f.get(), PointFOf(float(cp.X), float(cp.Y)), &b);
    }
}

void DrawItems(TSplashScreenWindow* window, TGPGraphics* g) {
    TSkSmoothSplashScreen* s = Comp(window);
    if (!s || !g) return;
    const TextRenderingHint hint = s->GdipTextRenderingHint();
    g->SetTextRenderingHint(hint);
    TSplashItems* items = s->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TSplashItem* it = items->Item(i);
        // Items that are not visible are skipped, without taking any space.
        if (!it->VisibleItem()) continue;
        int x = it->PosX();
        // The item's own picture takes precedence over the image list. Either one pushes the text
        // right by its width plus the picture gap.
        if (!it->Picture()->Empty()) {
            DrawKeyedPicture(g, {it->PosX(), it->PosY()}, it->Picture());
            x += it->Picture()->Width() + s->PictureGap();
        } else if (s->Images() && it->ImageIndex() >= 0) {
            s->Images()->Draw(g->Painter(), it->PosX(), it->PosY(), it->ImageIndex(), true);
            x += s->Images()->Width() + s->PictureGap();
        }
        if (!it->Text().isEmpty()) {
            const TColor c = it->Font()->Color();
            // The item text is drawn solid in its font colour: no end colour, full alpha and no
            // angle.
            DrawHeadingText(g, it->Text(), {x, it->PosY()}, hint, 0, false, clNone, c, 255, 255,
                            HatchStyleHorizontal, nullptr, gtSolid, it->Font());
        }
    }
}

void DrawListItems(TSplashScreenWindow* window, TGPGraphics* g) {
    TSkSmoothSplashScreen* s = Comp(window);
    if (!s || !g) return;
    g->SetTextRenderingHint(s->GdipTextRenderingHint());
    TSplashListItems* list = s->ListItems();
    TSplashListItemsSettings* set = s->ListItemsSettings();
    const int n = list->Count();
    // An empty list draws nothing, which also keeps the last-item lookup below in range.
    if (n == 0) return;
    const TRect area = set->Rect()->GetRect();
    const int rw = set->Rect()->Width(), rh = set->Rect()->Height();

    auto request = [&](const QString& text, const TRect& r, bool measure) {
        THTMLTextRequest q;
        q.Graphics = g;
        q.Font = set->HTMLFont();
        q.Text = text;
        q.LayoutRect = r;
        q.ImageList = s->Images();
        q.WordWrap = true;
        q.LineSpacing = 2;
        q.LinkColor = set->HTMLURLColor();
        q.ShadowColor = set->HTMLShadowColor();
        q.ShadowOffset = set->HTMLShadowOffset();
        q.PictureContainer = s->PictureContainer();
        q.MeasureOnly = measure;
        return DrawHTMLText(q);
    };

    int cursor = area.Top;
    for (int i = 0; i < n; ++i) {
        TSplashListItem* it = list->Item(i);
        // The first pass only measures each item within the settings rectangle, and stacks the
        // items from the area top with the spacing between them.
        const THTMLTextResult m = request(it->HTMLText(), TRect(0, 0, rw, rh), true);
        it->SetDisplayRect(TRect(area.Left, cursor, area.Right, cursor + m.ContentHeight));
        cursor = cursor + m.ContentHeight + set->Space();
    }
    int first = 0;
    // How far the stacked items run past the bottom of the area. If this is positive, items are
    // dropped from the top.
    int excess = list->Item(n - 1)->DisplayRect().Bottom - area.Bottom;
    // For example, take an area from 0 to 100, three items 40 high and a spacing of 10. They stack
    // at 0–40, 50–90 and 100–140, so the excess is 40.
    if (excess > 0) {
        for (int i = 0; i < n; ++i) {
            TSplashListItem* it = list->Item(i);
            const int h = it->DisplayRect().Height();
            TRect r = it->DisplayRect();
            // A dropped item gets −1 for its top and bottom, which marks it as not shown.
            r.Top = -1;
            r.Bottom = -1;
            it->SetDisplayRect(r);
            excess -= h + set->Space();
            if (excess <= 0) {
                // In the example, dropping item 0 takes 50 off the excess, which leaves −10, so
                // the first shown item is 1. The min keeps the last item shown in any case.
                first = std::min(i + 1, n - 1);
                break;
            }
        }
        // The remaining items move up so that the first one shown starts at the area top. In the
        // example the shift is 50, which gives 0–40 and 50–90.
        const int shift = list->Item(first)->DisplayRect().Top - area.Top;
        for (int i = first; i < n; ++i) {
            TRect r = list->Item(i)->DisplayRect();
            r.Top -= shift;
            r.Bottom -= shift;
            list->Item(i)->SetDisplayRect(r);
        }
    }
    // The drawing pass lays out each shown item in a box of the settings size at the item's
    // top-left corner. Items with empty HTML are skipped.
    for (int i = first; i < n; ++i) {
        TSplashListItem* it = list->Item(i);
        if (it->HTMLText().isEmpty()) continue;
        const TRect d = it->DisplayRect();
        request(it->HTMLText(), TRect(d.Left, d.Top, d.Left + rw, d.Top + rh), false);
    }
}

void DrawTopLayerItems(TSplashScreenWindow* window, TGPGraphics* g) {
    TSkSmoothSplashScreen* s = Comp(window);
    if (!s || !g) return;
    g->SetTextRenderingHint(s->GdipTextRenderingHint());
    const TRect c = SplashContentRect(s->Fill(), window->width(), window->height());
    const int X = c.Left, Y = c.Top, W = c.Width(), H = c.Height();
    TSkSplashTopLayerItems* items = s->TopLayerItems();
    for (int i = 0; i < items->Count(); ++i) {
        TSkSplashTopLayerItem* it = items->Item(i);
        if (!it->Visible()) continue;
        TGDIPFill* fill = it->Fill();
        // Anti-aliasing is turned on for rounded fills. Nothing in this loop turns it off again
        // for later items.
        if (fill->Rounding() > 0 && fill->RoundingType() != rtNone) g->SetSmoothingMode(SmoothingModeAntiAlias);
        QRect r;
        switch (it->Align()) {
        // For top, bottom and client alignment the width is W − X, and the right alignment starts
        // at W minus the item width.
        case alTop: r = QRect(X, Y, W - X, it->Height()); break;
        case alBottom: r = QRect(X, Y + H - it->Height(), W - X, it->Height()); break;
        case alLeft: r = QRect(X, Y, it->Width(), H); break;
        case alRight: r = QRect(W - it->Width(), Y, it->Width(), H); break;
        case alClient: r = QRect(X, Y, W - X, H); break;
        case alNone:  // placed like alCustom
        // Custom and unaligned items are offset from the top-left corner of the content area.
        case alCustom: r = QRect(X + it->Left(), Y + it->Top(), it->Width(), it->Height()); break;
        }
        // Without a visible border the fill is made one pixel taller.
        if (fill->BorderColor() == clNone || fill->BorderWidth() == 0) r.setHeight(r.height() + 1);
        fill->Fill(g, RectF(r.x(), r.y(), r.width(), r.height()), 255, 255, 255, 255, 255);
        TSkSplashHTMLText* ht = it->HTMLText();
        if (ht->Text().isEmpty()) continue;
        THTMLTextRequest q;
        q.Graphics = g;
        q.Font = ht->Font();
        q.Text = ht->Text();
        q.LayoutRect = TRect(0, 0, r.width(), r.height());
        q.ImageList = s->Images();
        q.WordWrap = true;
        q.LinkColor = ht->URLColor();
        q.ShadowColor = ht->ShadowColor();
        q.ShadowOffset = ht->ShadowOffset();
        q.PictureContainer = s->PictureContainer();
        q.MeasureOnly = true;
        // The HTML is first measured in the item's box, so that it can be placed by its content
        // size.
        const THTMLTextResult m = DrawHTMLText(q);
        int x = 0, y = 0;
        // A custom location uses the HTML's own left and top directly, without offsetting them by
        // the item's rectangle.
        if (ht->Location() == cpCustom) {
            x = ht->Left();
            y = ht->Top();
        } else {
            PlaceInRect(x, y, r, ht->Location(), m.ContentHeight, m.ContentWidth);
        }
        q.MeasureOnly = false;
        // The layout box is exactly the measured content size at the placed corner.
        q.LayoutRect = TRect(x, y, x + m.ContentWidth, y + m.ContentHeight);
        DrawHTMLText(q);
    }
}

void LoadProgramInfo(TSkSmoothSplashScreen* component) {
    if (!component) return;
    const std::optional<TProgramVersionInfo> info = ProgramVersionInfo();
    // Without a version record the program info is left unchanged.
    if (!info) return;
    TBasicProgramInfo* p = component->BasicProgramInfo();
    // Fields missing from the record become empty strings, which clears any text that was there
    // before. Heading texts raise a change only when they differ.
    p->SetCopyRight(info->LegalCopyright.value_or(QString()));
    p->ProgramName()->SetText(info->ProductName.value_or(QString()));
    p->ProgramVersion()->SetText(info->FileVersion.value_or(QString()));
}
