/*
 * Implements the panel and group box drawn by the kit. Each property setter stores its value only
 * when it differs. It then either repaints the panel or lays the children out again, depending on
 * whether the change moves the area inside the borders. Layout places aligned children inside the
 * border rectangle. Paint draws the borders first, then the fill, the grid, the caption and last
 * the OnPaint callback. Disabling a panel records which children were enabled so that enabling it
 * again restores them. The group box overrides layout and paint per group style, and keeps a
 * caption font that follows the panel font until it is changed on its own.
 */
#include "kits/panels/PkPanels.h"

#include "kits/panels/PkGraphics.h"

using namespace PkCommon;

// ---------------------------------------------------------------- TPkCustomPanel

TPkCustomPanel::TPkCustomPanel(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    // Sets the default 185 by 41 size at the current position. The call goes through the
    // overridden SetBounds below.
    SetBounds(Left(), Top(), 185, 41);
    // Sets the opaque-paint attribute from the initial field values, which are not transparent and
    // do paint the client area, so a new panel starts opaque.
    UpdateOpaque();
}

void TPkCustomPanel::UpdateOpaque() {
    // A panel that fills its client area covers every pixel: the parent need not be painted
    // under it. A transparent one is composited over its parent.
    setAttribute(Qt::WA_OpaquePaintEvent, !FTransparent && FPaintClientArea);
}

TPkCustomPanel::~TPkCustomPanel() {
    // Unregisters from the controller so the controller keeps no pointer to a destroyed panel. The
    // QPointer reads null if the controller went first, and then nothing is called.
    if (FFrameController) FFrameController->RemoveControl(this);
}

// The early return means an unchanged value triggers no repaint or relayout. The After statements
// run only after a real change.
#define PK_PANEL_SETTER(Name, Type, Field, After) \
    void TPkCustomPanel::Set##Name(Type v) {      \
        if (Field == v) return;                   \
        Field = v;                                \
        After;                                    \
    }

// Border geometry setters (bevel width, border width, inner, outer, sides) use Realign because
// they move the inner rectangle the children align in. Colours, grid, text and style setters only
// repaint. Gradient colours and direction also repaint transparent children, because the gradient
// shows through them. PaintClientArea changes the opaque attribute before repainting.
PK_PANEL_SETTER(Alignment, TAlignment, FAlignment, Invalidate())
PK_PANEL_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical, Invalidate())
PK_PANEL_SETTER(BevelWidth, int, FBorder.BevelWidth, Realign())
PK_PANEL_SETTER(BorderWidth, int, FBorder.BorderWidth, Realign())
PK_PANEL_SETTER(BorderInner, TFrameStyleEx, FBorder.Inner, Realign())
PK_PANEL_SETTER(BorderOuter, TFrameStyleEx, FBorder.Outer, Realign())
PK_PANEL_SETTER(BorderSides, TSides, FBorder.Sides, Realign())
PK_PANEL_SETTER(BorderColor, TColor, FBorder.BorderColor, Invalidate())
PK_PANEL_SETTER(BorderHighlight, TColor, FBorder.BorderHighlight, Invalidate())
PK_PANEL_SETTER(BorderShadow, TColor, FBorder.BorderShadow, Invalidate())
PK_PANEL_SETTER(FlatColor, TColor, FBorder.FlatColor, Invalidate())
PK_PANEL_SETTER(FlatColorAdjustment, int, FBorder.FlatColorAdjustment, Invalidate())
PK_PANEL_SETTER(GradientColorStyle, TPkGradientColorStyle, FGradientColorStyle, Invalidate())
PK_PANEL_SETTER(GradientColorStart, TColor, FGradientColorStart, Invalidate(); InvalidateTransparentChildren())
PK_PANEL_SETTER(GradientColorStop, TColor, FGradientColorStop, Invalidate(); InvalidateTransparentChildren())
PK_PANEL_SETTER(GradientDirection, TGradientDirection, FGradientDirection, Invalidate(); InvalidateTransparentChildren())
PK_PANEL_SETTER(GridColor, TColor, FGridColor, Invalidate())
PK_PANEL_SETTER(GridStyle, TPkGridStyle, FGridStyle, Invalidate())
PK_PANEL_SETTER(GridXSize, int, FGridXSize, Invalidate())
PK_PANEL_SETTER(GridYSize, int, FGridYSize, Invalidate())
PK_PANEL_SETTER(PaintClientArea, bool, FPaintClientArea, UpdateOpaque(); Invalidate())
PK_PANEL_SETTER(ShowGrid, bool, FShowGrid, Invalidate())
PK_PANEL_SETTER(TextMargin, int, FTextMargin, Invalidate())
PK_PANEL_SETTER(TextMarginVertical, int, FTextMarginVertical, Invalidate())
PK_PANEL_SETTER(WordWrap, bool, FWordWrap, Invalidate())
PK_PANEL_SETTER(VisualStyle, TPkVisualStyle, FVisualStyle, Invalidate())
#undef PK_PANEL_SETTER

void TPkCustomPanel::SetGridSize(int x, int y) {
    // Each axis goes through its own setter, so an unchanged axis is skipped and a change to both
    // repaints twice.
    SetGridXSize(x);
    SetGridYSize(y);
}

void TPkCustomPanel::SetTransparent(bool v) {
    if (FTransparent == v) return;
    FTransparent = v;
    // The opaque attribute must follow FTransparent, or Qt would skip painting the parent under a
    // panel that no longer covers it.
    UpdateOpaque();
    Invalidate();
    // Every direct child widget is repainted, not only transparent ones, because what lies beneath
    // all of them has changed.
    for (QObject* c : children())
        if (auto* w = qobject_cast<QWidget*>(c)) w->update();
}

void TPkCustomPanel::SetFrameController(TPkFrameController* v) { TPkFrameController::MoveControl(FFrameController, v, this); }

// Finds transparent children through the dynamic "Transparent" property, so any widget class
// exposing it qualifies.
void TPkCustomPanel::InvalidateTransparentChildren() {
    for (QObject* c : children()) {
        auto* w = qobject_cast<QWidget*>(c);
        if (!w) continue;
        // Widgets without the property give an invalid QVariant and are skipped.
        const QVariant t = w->property("Transparent");
        if (t.isValid() && t.toBool()) w->update();
    }
}

// Used when the border rectangle moves: children are placed again first, then the panel repaints.
void TPkCustomPanel::Realign() {
    AlignControls();
    Invalidate();
}

TRect TPkCustomPanel::ShrinkByBorders(TRect r, bool includeBorderWidth) const {
    return FBorder.Shrink(r, includeBorderWidth);
}

// Passing true subtracts the border width as well as the bevels.
TRect TPkCustomPanel::AlignClientRect() const {
    // Children align inside the painted border; the border width is the framework's share.
    return ShrinkByBorders(ClientRect(), true);
}

// Each pass takes space from one edge of the remaining rectangle. Example: in a 100 by 50 area, a
// top child 10 high moves the top to 10. A left child 20 wide then gets the height 40 and moves
// the left edge to 20. A client child then gets 80 by 40.
void TPkCustomPanel::AlignControls() {
    // Children with an Align are placed inside the borders, in the framework's order.
    TRect r = AlignClientRect();
    auto place = [&](TAlign which) {
        for (QObject* o : children()) {
            auto* c = dynamic_cast<TControl*>(o);
            // Hidden children and children with another alignment are skipped, so hidden ones take
            // no space. Within one alignment, children are placed in children() order.
            if (!c || c->Align() != which || c->isHidden()) continue;
            switch (which) {
            case alTop:
                c->setGeometry(r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                c->setGeometry(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->setGeometry(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->setGeometry(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            // Every alClient child gets the same remaining rectangle. The sizes are clamped at 0
            // once opposite edges have crossed.
            case alClient: c->setGeometry(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0)); break;
            default: break;
            }
        }
    };
    // The order matters: top and bottom children span the full width, and left and right children
    // only get the height left between them.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

// Example: a bottom-aligned panel at top 100 and height 40 resized to 60 gets top = 100 + 40 - 60
// = 80, so its bottom stays at 140.
void TPkCustomPanel::SetBounds(int left, int top, int width, int height) {
    // A panel aligned to the bottom or right keeps that far edge when it changes size.
    if (Align() == alBottom && height != Height()) top = Top() + Height() - height;
    if (Align() == alRight && width != Width()) left = Left() + Width() - width;
    TCustomControl::SetBounds(left, top, width, height);
}

TColorPair TPkCustomPanel::GradientColors() const {
    // Only the custom style uses the panel's own start and stop colours. Every other style takes a
    // fixed pair from XPGradientColors.
    if (FGradientColorStyle == gcsCustom) return {FGradientColorStart, FGradientColorStop};
    return XPGradientColors(FGradientColorStyle);
}

std::pair<TColor, int> TPkCustomPanel::FlatFrameColors() const {
    // A gradient panel with a predefined palette takes its frame colour from XPFrameColor with no
    // adjustment. Otherwise FlatColor and FlatColorAdjustment are used.
    if (FVisualStyle != vsGradient || FGradientColorStyle == gcsCustom) return {FBorder.FlatColor, FBorder.FlatColorAdjustment};
    return {XPFrameColor(FGradientColorStyle), 0};
}

void TPkCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = FullRect();
    const auto [flat, adjust] = FlatFrameColors();
    // Starts from the stored border settings and then replaces the flat colours with the ones
    // chosen above.
    TBorderParams p = BorderParamsOf(FBorder, *this, FTransparent);
    p.FlatColor = flat;
    p.FlatColorAdjustment = adjust;
    // From here on, r is the rectangle inside the painted borders.
    r = PaintInnerOuterBorders(c, r, p);

    // Transparent panels, and panels not painting their client area, leave the area unfilled,
    // which is the same condition UpdateOpaque uses.
    if (!FTransparent && FPaintClientArea) {
        // For rounded borders, the fill is widened by one pixel into each bordered side. The
        // corner pixels of the widened rectangle where two bordered sides meet are then set back
        // to the frame colour. Example: r 2..98 with all sides gives f 1..99 and corner pixels at
        // 1 and 98.
        const bool rounded = (FBorder.Outer == fsFlatRounded && FBorder.Inner == fsNone && FBorder.BorderWidth == 0) ||
                             FBorder.Inner == fsFlatRounded;
        TRect f = r;
        if (rounded) {
            if (FBorder.Sides & sdLeft) --f.Left;
            if (FBorder.Sides & sdTop) --f.Top;
            if (FBorder.Sides & sdRight) ++f.Right;
            if (FBorder.Sides & sdBottom) ++f.Bottom;
        }
        if (FVisualStyle == vsGradient) {
            const TColorPair g = GradientColors();
            PaintGradientRect(c, f, FGradientDirection, 1, g.Start, g.Stop);
        } else {
            c->Brush()->SetColor(Color());
            c->FillRect(f);
        }
        if (rounded) {
            const TColor fc = AdjustColor(flat, adjust);
            const bool L = FBorder.Sides & sdLeft, T = FBorder.Sides & sdTop, R = FBorder.Sides & sdRight,
                       B = FBorder.Sides & sdBottom;
            if (L && T) c->SetPixel(f.Left, f.Top, fc);
            // Right and Bottom are exclusive, hence the minus 1 for the far corners.
            if (R && T) c->SetPixel(f.Right - 1, f.Top, fc);
            if (R && B) c->SetPixel(f.Right - 1, f.Bottom - 1, fc);
            if (L && B) c->SetPixel(f.Left, f.Bottom - 1, fc);
        }
    }
    if (FShowGrid) PaintGridPattern(r);
    // The clear brush keeps the caption from painting a background box. The brush is reset to
    // solid so OnPaint starts from the usual state.
    c->Brush()->SetStyle(bsClear);
    PaintCaption(r);
    c->Brush()->SetStyle(bsSolid);
    // Runs last, so user drawing lies on top of the border, fill, grid and caption.
    if (FOnPaint) FOnPaint(this);
}

void TPkCustomPanel::PaintCaption(TRect r) {
    // Without a caption nothing is measured or drawn.
    if (Caption().isEmpty()) return;
    TCanvas* c = Canvas();
    c->SetFont(Font());
    // A negative inflation shrinks the inner rectangle by the margins on both sides of each axis.
    r = InflateRect(r, -FTextMargin, -FTextMarginVertical);
    unsigned flags = (FWordWrap ? unsigned(DT_WORDBREAK) : 0u) | DT_EXPANDTABS | DT_VCENTER;
    flags |= FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    TRect calc = r;
    // DT_CALCRECT measures without drawing and returns the text height for the given width, which
    // then places the text vertically.
    const int h = DrawTextIn(c, Caption(), calc, flags | DT_CALCRECT);
    // Example with r from 0 to 41 and h 13: avTop gives bottom 13. avCenter gives top (0 + 41 -
    // 13) / 2 = 14 and bottom 27. avBottom gives top max(0, 41 - 13 - 1) = 27.
    switch (FAlignmentVertical) {
    case avTop: r.Bottom = std::min(r.Bottom, r.Top + h); break;
    case avCenter:
        r.Top = (r.Top + r.Bottom - h) / 2;
        r.Bottom = std::min(r.Bottom, r.Top + h);
        break;
    case avBottom: r.Top = std::max(r.Top, r.Bottom - h - 1); break;
    }
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    DrawTextIn(c, Caption(), r, flags);
}

void TPkCustomPanel::PaintGridPattern(TRect r) {
    TCanvas* c = Canvas();
    // A grid size of zero or less yields no columns or rows, which also avoids dividing by it.
    // Example: width 20 and size 8 give 2 columns.
    const int cols = FGridXSize > 0 ? r.Width() / FGridXSize : 0;
    const int rows = FGridYSize > 0 ? r.Height() / FGridYSize : 0;
    c->Pen()->SetColor(FGridColor);
    if (FGridStyle == gsDots) {
        for (int i = 1; i <= cols; ++i)
            for (int j = 1; j <= rows; ++j)
                c->SetPixel(r.Left + FGridXSize * i - 1, r.Top + FGridYSize * j - 1, FGridColor);
        return;
    }
    const bool dotted = FGridStyle == gsDottedLines;
    for (int i = 1; i <= cols; ++i) {
        const int x = r.Left + FGridXSize * i - 1;
        if (dotted) {
            // Dotted lines set every second pixel, starting one pixel inside the edge.
            for (int y = r.Top + 1; y < r.Bottom; y += 2) c->SetPixel(x, y, FGridColor);
        } else {
            c->MoveTo(x, r.Top);
            c->LineTo(x, r.Bottom);
        }
    }
    for (int j = 1; j <= rows; ++j) {
        const int y = r.Top + FGridYSize * j - 1;
        if (dotted) {
            for (int x = r.Left + 1; x < r.Right; x += 2) c->SetPixel(x, y, FGridColor);
        } else {
            c->MoveTo(r.Left, y);
            c->LineTo(r.Right, y);
        }
    }
}

// Disabling saves each child widget's enabled flag before disabling it. Enabling turns every child
// back on except those saved as disabled. Children added while the panel was disabled are not in
// the list and get enabled.
void TPkCustomPanel::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
    if (!Enabled()) {
        FEnabledList.clear();
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w) continue;
            auto* c = dynamic_cast<TControl*>(w);
            // TControl children report their own Enabled flag. Other widgets report Qt's
            // isEnabled.
            const bool was = c ? c->Enabled() : w->isEnabled();
            FEnabledList.emplace_back(w, was);
            // TControl children are switched through SetEnabled so their own EnabledChanged runs.
            // A nested panel therefore saves and restores its own children the same way.
            if (c)
                c->SetEnabled(false);
            else
                w->setEnabled(false);
        }
    } else {
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w) continue;
            bool enable = true;
            // Entries whose widget was destroyed hold a null QPointer and never match.
            for (const auto& [child, was] : FEnabledList)
                if (child == w && !was) enable = false;
            if (auto* c = dynamic_cast<TControl*>(w))
                c->SetEnabled(enable);
            else
                w->setEnabled(enable);
        }
        // Cleared so the next disable starts a fresh record.
        FEnabledList.clear();
    }
}

void TPkCustomPanel::ApplyFrameController() {
    TPkFrameController* fc = FFrameController;
    // Nothing is applied without a controller or while its frame is hidden.
    if (!fc || !fc->FrameVisible()) return;
    const uint16_t n = FNotifications;
    // The notification bits tell the controller which border settings it may overwrite.
    fc->ApplyToBordered(*this, FBorder, n);
    // When colour notifications are on, highlight and shadow are derived from the panel colour
    // rather than kept.
    if (n & (1u << fcpColor)) {
        FBorder.BorderHighlight = LightenColor(Color(), 100);
        FBorder.BorderShadow = DarkenColor(Color(), 50);
    }
    // FBorder was written directly, bypassing the setters, so the repaint must be asked for here.
    Invalidate();
}

// ---------------------------------------------------------------- TPkCustomGroupBox

TPkCustomGroupBox::TPkCustomGroupBox(IComponent* owner, QWidget* parent)
    : TPkCustomPanel(owner, parent), FCaptionFont(std::make_unique<TFont>()) {
    // The setters set the group box defaults listed in its Q_CLASSINFO entries: no borders, left
    // and top caption, height 105.
    SetBorderOuter(fsNone);
    SetBorderInner(fsNone);
    SetAlignment(taLeftJustify);
    SetAlignmentVertical(avTop);
    SetBounds(Left(), Top(), Width(), 105);
    // Copied before the connection is made, so this initial copy does not mark the caption font as
    // changed.
    FCaptionFont->Assign(Font());
    // Any later change to the caption font marks it as set on its own, unless FontChanged is
    // copying the panel font into it, which FCopyingFont signals.
    connect(FCaptionFont.get(), &TPersistent::changed, this, [this] {
        if (FCopyingFont) return;
        FCaptionFontChanged = true;
        Invalidate();
    });
}

TPkCustomGroupBox::~TPkCustomGroupBox() = default;

void TPkCustomGroupBox::SetGroupStyle(TPkGroupBoxStyle v) {
    if (FGroupStyle == v) return;
    FGroupStyle = v;
    // The group style changes AlignClientRect, so the children are placed again.
    Realign();
}

void TPkCustomGroupBox::SetBannerHeight(int v) {
    if (FBannerHeight == v) return;
    FBannerHeight = v;
    // The banner height moves the top of the child area in the banner style.
    Realign();
}

// Copies the settings into the owned font. The object itself is kept, so pointers returned by
// CaptionFont stay valid.
void TPkCustomGroupBox::SetCaptionFont(TFont* f) { FCaptionFont->Assign(f); }

void TPkCustomGroupBox::FontChanged() {
    TPkCustomPanel::FontChanged();
    // The caption font follows the panel font only until it has been changed on its own.
    if (!FCaptionFontChanged) {
        FCopyingFont = true;
        FCaptionFont->Assign(Font());
        FCopyingFont = false;
    }
    Invalidate();
}

int TPkCustomGroupBox::TextHeightOf(const TFont* font, const QString& sample) const {
    // A 1 by 1 scratch image gives a canvas for measuring text in a const method, outside
    // painting.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(font);
    return c.TextHeight(sample);
}

TRect TPkCustomGroupBox::AlignClientRect() const {
    TRect r = TPkCustomPanel::AlignClientRect();
    // The layout uses the panel font for this height, while Paint measures with the caption font.
    const int h = TextHeightOf(Font(), QStringLiteral("Yy"));
    switch (FGroupStyle) {
    case gsStandard:
    case gsFlat: {
        // Example with h 13: a = 5. With BorderWidth 0, a is not below it, so the top moves by 13.
        // With BorderWidth 6, the top moves by 5. Then the standard style shrinks each side by 2
        // and the flat style by 1.
        const int a = h / 2 - 1;
        r.Top += a < BorderWidth() ? a : h - BorderWidth();
        const int d = FGroupStyle == gsStandard ? 2 : 1;
        r = InflateRect(r, -d, -d);
        break;
    }
    case gsCustom:
        if (!Caption().isEmpty()) r.Top += h;
        r = InflateRect(r, -2, -2);
        break;
    case gsTopLine: r.Top += h; break;
    // A banner height of 0 means the text height plus 8.
    case gsBanner: r.Top += FBannerHeight ? FBannerHeight : h + 8; break;
    case gsUnderline: r.Top += h + 4; break;
    default: break;
    }
    return r;
}

bool TPkCustomGroupBox::DialogChar(QChar ch) {
    // Only a character that is an accelerator of the caption counts, and only while the box is
    // enabled and visible.
    if (!IsAccelerator(ch, Caption()) || !Enabled() || !isVisible()) return false;
    // The first child in tab order that can take the focus.
    QWidget* w = nextInFocusChain();
    // Walks the focus chain until it wraps back to the box. The first descendant that is enabled,
    // visible and takes tab focus receives the focus.
    while (w && w != this) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        w = w->nextInFocusChain();
    }
    return false;
}

void TPkCustomGroupBox::ApplyFrameController() {
    // Only the custom style paints the panel borders, so only it takes the controller's settings.
    if (FGroupStyle == gsCustom) TPkCustomPanel::ApplyFrameController();
}

void TPkCustomGroupBox::Paint() {
    // The custom style is drawn entirely by the panel paint.
    if (FGroupStyle == gsCustom) {
        TPkCustomPanel::Paint();
        return;
    }
    TCanvas* c = Canvas();
    c->SetFont(FCaptionFont.get());
    const int h = c->TextHeight(QStringLiteral("Pp"));
    // The frame starts half a text height down, less one, so its top line runs through the
    // caption. Example: h 13 gives y0 5.
    const int y0 = h / 2 - 1;
    const QString text = StripAccelerators(Caption());
    TRect cap;
    const bool hasCaption = !Caption().isEmpty();
    if (hasCaption) {
        const TSize ext = c->TextExtent(text);
        const int W = Width();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        switch (FGroupStyle) {
        case gsStandard:
        case gsFlat:
            // The caption sits 8 pixels in from the left edge, or from the right edge in
            // right-to-left layout.
            cap = rtl ? TRect(W - ext.cx - 8, 0, W - 8, ext.cy) : TRect(8, 0, 8 + ext.cx, ext.cy);
            break;
        case gsTopLine: cap = rtl ? TRect(W - ext.cx - 4, 0, W - 4, ext.cy) : TRect(0, 0, ext.cx + 4, ext.cy); break;
        // The banner spans the full width. Its height is BannerHeight, or the text height plus 6
        // when that is 0.
        case gsBanner: cap = TRect(0, 0, W, FBannerHeight ? FBannerHeight : ext.cy + 6); break;
        case gsUnderline: cap = TRect(0, 0, W, ext.cy + 2); break;
        default: break;
        }
    }
    // An opaque box fills its whole area. A transparent one instead clips the caption rectangle
    // out, so frame lines do not cross the text.
    if (!Transparent()) {
        c->Brush()->SetColor(Color());
        c->FillRect(FullRect());
    } else if (FGroupStyle != gsBanner && !cap.IsEmpty()) {
        c->SetClipRect(FullRect());
        c->ExcludeClipRect(cap);
    }
    // The frame rectangle starts at y0 and runs to the full width and height.
    const TRect F(0, y0, Width(), Height());
    const TColor fc = AdjustColor(FlatColor(), FlatColorAdjustment());
    auto line = [c](int x1, int y1, int x2, int y2) {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (FGroupStyle) {
    case gsStandard:
        // For the standard style, no outer style means a groove, fsFlat a one-pixel outline,
        // fsFlatBold two rings, and any other style is drawn as it is.
        if (BorderOuter() == fsNone)
            PaintFrameStyleSides(c, F, fsGroove, AllSides);
        else if (BorderOuter() == fsFlat)
            PaintOutline(c, F, fc);
        else if (BorderOuter() == fsFlatBold)
            PaintBevelRings(c, F, fc, fc, 2, AllSides);
        else
            PaintFrameStyleSides(c, F, BorderOuter(), AllSides);
        break;
    case gsTopLine:
        if (BorderOuter() == fsNone) {
            // The top-line style draws only the top side of the same frame.
            PaintFrameStyleSides(c, F, fsGroove, sdTop);
        } else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
            c->Pen()->SetColor(fc);
            line(F.Left + 2, y0, F.Right - 2, y0);
            if (BorderOuter() == fsFlatBold) line(F.Left + 2, y0 + 1, F.Right - 2, y0 + 1);
        } else {
            PaintFrameStyleSides(c, F, BorderOuter(), sdTop);
        }
        break;
    case gsFlat: {
        const int L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
        c->Pen()->SetColor(fc);
        // Each side stops 2 pixels short of the corners, and a single pixel placed diagonally
        // inside each corner rounds it. Right and Bottom are exclusive, hence the minus 1.
        line(L, T + 2, L, B - 2);
        line(L + 2, T, R - 2, T);
        line(R - 1, T + 2, R - 1, B - 2);
        line(L + 2, B - 1, R - 2, B - 1);
        c->SetPixel(L + 1, T + 1, fc);
        c->SetPixel(R - 2, T + 1, fc);
        c->SetPixel(R - 2, B - 2, fc);
        c->SetPixel(L + 1, B - 2, fc);
        break;
    }
    case gsBanner: {
        TColor start, stop, pen;
        // The custom style uses the panel gradient colours and the flat frame colour. Other styles
        // take all three from XPBannerColors.
        if (GradientColorStyle() == gcsCustom) {
            start = GradientColorStart();
            stop = GradientColorStop();
            pen = fc;
        } else {
            const TColorTriple t = XPBannerColors(GradientColorStyle());
            start = t.B;
            stop = t.A;
            pen = t.C;
        }
        if (!cap.IsEmpty()) {
            const int L = cap.Left, T = cap.Top, R = cap.Right, B = cap.Bottom;
            c->Pen()->SetColor(pen);
            // The outline lines start and end one pixel in, which leaves the corners open. The
            // gradient fills the rectangle one pixel inside the outline.
            line(L, T + 1, L, B - 1);
            line(L + 1, T, R - 1, T);
            line(R - 1, T + 1, R - 1, B - 1);
            line(L + 1, B - 1, R - 1, B - 1);
            PaintGradientRect(c, InflateRect(cap, -1, -1), gdHorizontalEnd, 1, start, stop);
        }
        break;
    }
    case gsUnderline:
        if (!cap.IsEmpty()) {
            c->Pen()->SetColor(fc);
            // The underline runs along the bottom edge of the caption rectangle.
            line(cap.Left, cap.Bottom, cap.Right, cap.Bottom);
        }
        break;
    default: break;
    }
    if (hasCaption && !cap.IsEmpty()) {
        // An opaque box was not clipped, so the caption background is refilled here to erase the
        // frame line beneath the text.
        if (!Transparent() && FGroupStyle != gsBanner) {
            c->Brush()->SetColor(Color());
            c->FillRect(cap);
        }
        // The banner text is inset 4 pixels horizontally and 1 vertically from the banner edges.
        if (FGroupStyle == gsBanner) cap = InflateRect(cap, -4, -1);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(Enabled() ? FCaptionFont->Color() : clGrayText);
        // The clipping from the transparent branch is removed before drawing, or the caption
        // itself would be clipped out.
        c->ClearClipping();
        const unsigned align = Alignment() == taLeftJustify ? DT_LEFT : Alignment() == taRightJustify ? DT_RIGHT : DT_CENTER;
        DrawTextIn(c, Caption(), cap, align | DT_SINGLELINE | DT_VCENTER);
        c->Brush()->SetStyle(bsSolid);
    }
    // Restores the panel font on the canvas after the caption font was used.
    c->SetFont(Font());
}
