// Gallery entries of the styled kit: every control in its main states, rendered by kova-gallery.
#include "kits/styled/GdipFill.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkOfficeImage.h"
#include "kits/styled/SkProgressBar.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/Gallery.h"
#include "platform/gui/WindowDefinition.h"

#include <QFile>

namespace {

// Reads the named file under ResourceRoot()/pictures/styled. If the file cannot be opened, an
// empty QByteArray is returned and passed to LoadFromStream as it is.
QByteArray StyledPicture(const QString& name) {
    QFile f(ResourceRoot() + QStringLiteral("/pictures/styled/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A host panel in a window colour, so that transparent parts show a background.
QWidget* Host(QWidget* parent, int w, int h, TColor color = TColorOf(0xE8E8E8)) {
    auto* host = new TCustomControl(nullptr, parent);
    host->SetBounds(0, 0, w, h);
    host->SetColor(color);
    // autoFillBackground makes Qt fill the widget with the palette's Window role, so the palette
    // is given the same colour that SetColor stores.
    host->setAutoFillBackground(true);
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    host->setPalette(pal);
    return host;
}

// A main-window fader: vertical, 27 by 180, range -180..40, picture thumb, 3-pixel slider.
TSkTrackBar* Fader(QWidget* parent, int position, const char* thumb = "fader-thumb.png", bool enabled = true) {
    auto* t = new TSkTrackBar(nullptr, parent);
    t->SetOrientation(trVertical);
    t->SetBounds(4, 4, 27, 180);
    t->SetMin(-180);
    t->SetMax(40);
    t->Slider()->SetSize(3);
    t->Slider()->SetBorderColor(clMedGray);
    t->TickMark()->SetStyle(tsNone);
    t->Thumb()->Picture()->LoadFromStream(StyledPicture(QString::fromLatin1(thumb)));
    // The disabled picture is the same file whatever thumb is passed. Only the normal picture
    // changes between entries.
    t->Thumb()->PictureDisabled()->LoadFromStream(StyledPicture(QStringLiteral("fader-thumb-disabled.png")));
    // The range is set before the position, so a position such as -180 is given against -180..40
    // and not against the bar's starting range.
    t->SetPosition(position);
    t->SetEnabled(enabled);
    return t;
}

QWidget* FaderIn(QWidget* parent, int position, const char* thumb, bool enabled = true) {
    // 35 by 188 is the 27 by 180 fader at 4,4 plus a 4-pixel margin on each side (4 + 27 + 4, 4 +
    // 180 + 4).
    QWidget* host = Host(parent, 35, 188);
    Fader(host, position, thumb, enabled);
    return host;
}

QWidget* Box(QWidget* parent, const QString& text, bool readOnly, TColor color, const QString& emptyText = {}) {
    // The 24-high box at y 4 leaves 4 pixels above and below in the 32-high host. Text is set
    // last, after alignment, colour and font are in place.
    QWidget* host = Host(parent, 76, 32);
    auto* e = new TRoundEdit(nullptr, host);
    e->SetBounds(4, 4, 66, 24);
    e->SetRounding(6);
    e->SetBorderColor(clHighlightText);
    e->SetColor(color);
    e->SetAlignment(taCenter);
    e->SetReadOnly(readOnly);
    e->Font()->SetName(QStringLiteral("Tahoma"));
    e->Font()->SetHeight(-11);
    e->Font()->SetColor(clBlack);
    e->SetEmptyText(emptyText);
    e->SetText(text);
    return host;
}

QWidget* Gauge(QWidget* parent, int position, void (*setup)(TSkProgressBar*) = nullptr, int w = 431, int h = 41) {
    // The host adds 8 to each side length, so the default 431 by 41 bar gives the 439 by 49 used
    // by the entries. setup runs after SetMax(26) and before SetPosition, so options such as
    // Stacked, Infinite or vertical orientation are in place when the position is applied.
    QWidget* host = Host(parent, w + 8, h + 8, clBtnFace);
    auto* g = new TSkProgressBar(nullptr, host);
    g->SetBounds(4, 4, w, h);
    g->Font()->SetHeight(-13);
    g->SetMax(26);
    if (setup) setup(g);
    g->SetPosition(position);
    return host;
}

QWidget* FillDemo(QWidget* parent, void (*setup)(TGDIPFill*)) {
    class FillView : public TCustomControl {
    public:
        // setup is called unconditionally here, so every caller must pass a function, even one
        // that does nothing.
        FillView(QWidget* parent, void (*setup)(TGDIPFill*)) : TCustomControl(nullptr, parent) { setup(&fill); }
        TGDIPFill fill;

    protected:
        void Paint() override {
            TGPGraphics g(Canvas()->Painter());
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            // The fill rectangle is worked out from the current size on each paint, with
            // anti-aliasing turned on first so rounded edges are smoothed.
            fill.Fill(&g, RectFOf(4, 4, float(Width() - 9), float(Height() - 9)));
        }
    };
    QWidget* host = Host(parent, 160, 70, clWhite);
    auto* v = new FillView(host, setup);
    v->SetBounds(0, 0, 160, 70);
    return host;
}

} // namespace

// The last two numbers of each entry equal the host size built by its function, here 35 by 188.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_normal, 35, 188) { return FaderIn(parent, 0, "fader-thumb.png"); }
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_max, 35, 188) { return FaderIn(parent, 40, "fader-thumb.png"); }
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_min, 35, 188) { return FaderIn(parent, -180, "fader-thumb.png"); }
// The hot and down looks come from swapping the thumb picture, not from any mouse state of the
// bar.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_hot, 35, 188) { return FaderIn(parent, -60, "fader-thumb-hot.png"); }
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_down, 35, 188) { return FaderIn(parent, 20, "fader-thumb-down.png"); }
// Passing false disables the bar, and the fader has fader-thumb-disabled.png loaded as its
// PictureDisabled.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_fader_disabled, 35, 188) { return FaderIn(parent, 0, "fader-thumb.png", false); }
// Default orientation and no thumb pictures, so this shows the bar as drawn without any loaded
// image.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_horizontal_drawn, 158, 34) {
    QWidget* host = Host(parent, 158, 34);
    auto* t = new TSkTrackBar(nullptr, host);
    t->SetBounds(4, 4, 150, 26);
    t->TickMark()->SetStyle(tsNone);
    t->SetPosition(3);
    return host;
}
// Transparency is off, and the bar gets its own background colours and a 5-pixel slider with its
// own completed colours.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_completed_colours, 158, 34) {
    QWidget* host = Host(parent, 158, 34);
    auto* t = new TSkTrackBar(nullptr, host);
    t->SetBounds(4, 4, 150, 26);
    t->SetTransparent(false);
    t->SetColor(TColorOf(0xF8F0E8));
    t->SetColorTo(TColorOf(0xE0C8B0));
    t->SetBorderColor(clGray);
    t->Slider()->SetSize(5);
    t->Slider()->SetColorCompleted(TColorOf(0x40A040));
    t->Slider()->SetColorCompletedTo(TColorOf(0x80E080));
    t->SetPosition(6);
    return host;
}

KOVA_GALLERY_ENTRY(styled, TRoundEdit_editable, 76, 32) { return Box(parent, QStringLiteral("+0.0dB"), false, clWhite); }
KOVA_GALLERY_ENTRY(styled, TRoundEdit_display, 76, 32) { return Box(parent, QStringLiteral("500ms"), true, TColorOf(0xFFFFDF)); }
KOVA_GALLERY_ENTRY(styled, TRoundEdit_empty_cue, 76, 32) { return Box(parent, QString(), false, clWhite, QStringLiteral("value")); }
KOVA_GALLERY_ENTRY(styled, TRoundEdit_disabled, 76, 32) {
    // Box returns the host, so the edit is found again with findChild; the host holds just the one
    // TRoundEdit that Box created.
    QWidget* host = Box(parent, QStringLiteral("1:1.0"), false, clWhite);
    host->findChild<TRoundEdit*>()->SetEnabled(false);
    return host;
}
// A 100-wide box with two items: the down picture set to cpLeftInControl, and the up picture left
// at the default cpRightInControl.
KOVA_GALLERY_ENTRY(styled, TRoundEdit_items, 110, 32) {
    QWidget* host = Host(parent, 110, 32);
    auto* e = new TRoundEdit(nullptr, host);
    e->SetBounds(4, 4, 100, 24);
    e->SetRounding(6);
    e->SetColor(clWhite);
    TRoundControl* down = e->Controls()->Add();
    down->Picture()->LoadFromStream(StyledPicture(QStringLiteral("valuebox-down.png")));
    down->SetPosition(cpLeftInControl);
    TRoundControl* up = e->Controls()->Add();
    up->Picture()->LoadFromStream(StyledPicture(QStringLiteral("valuebox-up.png")));
    e->SetText(QStringLiteral("50ms"));
    e->SetAlignment(taCenter);
    return host;
}

// With SetMax(26) in Gauge, 0 is empty and 26 is full; 13 is half of the range.
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_empty, 439, 49) { return Gauge(parent, 0); }
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_level0, 439, 49) { return Gauge(parent, 13); }
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_level1, 439, 49) { return Gauge(parent, 20); }
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_level2, 439, 49) { return Gauge(parent, 24); }
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_full, 439, 49) { return Gauge(parent, 26); }
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_stacked_smooth, 439, 49) {
    // The lambdas capture nothing, so they convert to the plain function pointer that Gauge takes;
    // a capturing lambda would not compile here.
    return Gauge(parent, 25, [](TSkProgressBar* g) {
        g->SetStacked(true);
        g->SetCompletionSmooth(true);
    });
}
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_busy, 439, 49) {
    return Gauge(parent, 0, [](TSkProgressBar* g) {
        g->SetInfinite(true);
        // Ten InfiniteStep calls are made before the entry is shown, so the frame is taken after
        // ten steps.
        for (int i = 0; i < 10; ++i) g->InfiniteStep();
    });
}
// A 30 by 120 bar in a 38 by 128 host, following the same 8-pixel rule as the other gauges.
KOVA_GALLERY_ENTRY(styled, TSkProgressBar_vertical, 38, 128) {
    return Gauge(
        parent, 18, [](TSkProgressBar* g) { g->SetOrientation(goVertical); }, 30, 120);
}

// The lambda leaves the fill as constructed, showing TGDIPFill's initial settings.
KOVA_GALLERY_ENTRY(styled, TGDIPFill_default, 160, 70) { return FillDemo(parent, [](TGDIPFill*) {}); }
// Four colours with a vertical mirror gradient, rounded corners of 8 and a border.
KOVA_GALLERY_ENTRY(styled, TGDIPFill_mirror_rounded, 160, 70) {
    return FillDemo(parent, [](TGDIPFill* f) {
        f->SetColor(TColorOf(0xF7E6D6));
        f->SetColorTo(TColorOf(0xE8C8A8));
        f->SetColorMirror(TColorOf(0xD8A878));
        f->SetColorMirrorTo(TColorOf(0xF0D8C0));
        f->SetGradientMirrorType(gtVertical);
        f->SetRounding(8);
        f->SetBorderColor(TColorOf(0x8A6040));
    });
}
// A radial gradient with a 5-pixel shadow offset.
KOVA_GALLERY_ENTRY(styled, TGDIPFill_radial_shadow, 160, 70) {
    return FillDemo(parent, [](TGDIPFill* f) {
        f->SetGradientType(gtRadial);
        f->SetColor(TColorOf(0x305080));
        f->SetColorTo(TColorOf(0xA0D0FF));
        f->SetRounding(6);
        f->SetShadowOffset(5);
        f->SetBorderColor(TColorOf(0x203050));
    });
}
// A diagonal-cross hatch between two greys with a gradient glow.
KOVA_GALLERY_ENTRY(styled, TGDIPFill_hatch_glow, 160, 70) {
    return FillDemo(parent, [](TGDIPFill* f) {
        f->SetGradientType(gtHatch);
        f->SetHatchStyle(HatchStyleDiagonalCross);
        f->SetColor(TColorOf(0x606060));
        f->SetColorTo(TColorOf(0xF0F0F0));
        f->SetGlow(gmGradient);
        f->SetRounding(4);
        f->SetBorderColor(clGray);
    });
}

// SetStretch is not called here; the next entry differs only by SetStretch(true) on the same
// picture in the same 128 by 128 area.
KOVA_GALLERY_ENTRY(styled, TSkOfficeImage_centered, 136, 136) {
    QWidget* host = Host(parent, 136, 136, clWhite);
    auto* im = new TSkOfficeImage(nullptr, host);
    im->SetBounds(4, 4, 128, 128);
    im->Picture()->LoadFromStream(StyledPicture(QStringLiteral("fader-thumb.png")));
    return host;
}
KOVA_GALLERY_ENTRY(styled, TSkOfficeImage_stretched, 136, 136) {
    QWidget* host = Host(parent, 136, 136, clWhite);
    auto* im = new TSkOfficeImage(nullptr, host);
    im->SetBounds(4, 4, 128, 128);
    im->SetStretch(true);
    im->Picture()->LoadFromStream(StyledPicture(QStringLiteral("fader-thumb.png")));
    return host;
}
