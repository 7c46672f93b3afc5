// Gallery entries of the lamps: both kinds active and inactive, the program's sizes and colours,
// and round lamps drawn transparent over a picture.
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/leds/IkLed.h"
#include "platform/gui/Gallery.h"

namespace {

// A parent that paints a picture (a diagonal gradient with stripes) for the transparent lamps.
class TIkGalleryBackdrop : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    // Stripes start every 8 px and slant down to the left. x runs to Width + Height so that
    // stripes starting past the right edge still cover the lower right; for 132 x 28, x reaches
    // 128 and that stripe ends at (100, 28).
    void Paint() override {
        TCanvas* c = Canvas();
        GradientFill(c, ClientRect(), ifdLeftRight, RGB(30, 60, 160), RGB(200, 80, 40));
        c->Pen()->SetColor(RGB(240, 240, 240));
        for (int x = 0; x < Width() + Height(); x += 8) {
            c->MoveTo(x, 0);
            c->LineTo(x - Height(), Height());
        }
    }
};

// Every lamp sits at y 4. A 20 px lamp in a 28 px row leaves 4 px above and below; a 12 px lamp is
// top-aligned with the others.
TIkLedRound* Round(QWidget* parent, int x, int size, bool active, TIkBevelStyle bevel, TColor color = clLime) {
    auto* led = new TIkLedRound(nullptr, parent);
    // The width changes from the default here, so the round lamp's squaring keeps size x size.
    led->SetBounds(x, 4, size, size);
    led->SetBevelStyle(bevel);
    led->SetActiveColor(color);
    // Active is set after the colour, so the repaint it requests uses the final colours.
    led->SetActive(active);
    return led;
}

QWidget* RoundRow(QWidget* parent, bool active) {
    auto* host = new TCustomControl(nullptr, parent);
    // The host matches the gallery entry's 132 x 28.
    host->SetBounds(0, 0, 132, 28);
    Round(host, 4, 20, active, ibsLowered);
    Round(host, 28, 20, active, ibsRaised);
    Round(host, 52, 20, active, ibsNone);
    // The 12 px red lamp ends at x 88, which leaves a 4 px gap before the next lamp at 92.
    Round(host, 76, 12, active, ibsLowered, clRed);
    Round(host, 92, 20, active, ibsLowered, clYellow);
    return host;
}

QWidget* RectRow(QWidget* parent, bool active) {
    auto* host = new TCustomControl(nullptr, parent);
    host->SetBounds(0, 0, 160, 40);
    auto add = [&](int x, int y, int w, int h, TIkBevelStyle bevel, const QString& label) {
        auto* led = new TIkLedRectangle(nullptr, host);
        led->SetBounds(x, y, w, h);
        led->SetActiveColor(clYellow);
        led->SetInactiveColor(clOlive);
        led->SetBevelStyle(bevel);
        led->SetCenterLabelText(label);
        led->SetActive(active);
    };
    add(4, 4, 30, 14, ibsLowered, QString());   // the compressor window's lamp
    add(40, 4, 30, 12, ibsLowered, QString());  // the effect channel's lamp
    add(76, 4, 30, 14, ibsRaised, QString());
    // Labelled lamps show the label colour following Active: black when on and white when off by
    // default.
    add(4, 22, 60, 16, ibsLowered, QStringLiteral("LIMIT"));
    add(70, 22, 86, 16, ibsNone, QStringLiteral("Left"));
    return host;
}

QWidget* TransparentRow(QWidget* parent, bool active) {
    auto* back = new TIkGalleryBackdrop(nullptr, parent);
    back->SetBounds(0, 0, 132, 28);
    const TColor colours[] = {clLime, clRed, clYellow, clAqua, clLime, clRed, clYellow, clAqua};
    for (int i = 0; i < 8; ++i) {  // the automix window's eight 12 x 12 input lamps
        // Only even indexes follow active, so with true the lamps alternate on and off. Lamp 7
        // sits at x 116 and ends at 128, inside the 132 px backdrop.
        TIkLedRound* led = Round(back, 4 + i * 16, 12, active && i % 2 == 0, ibsLowered, colours[i]);
        // Switched on after creation so that the striped backdrop shows around each circle.
        led->SetTransparent(true);
    }
    return back;
}

}  // namespace

KOVA_GALLERY_ENTRY(instruments, TIkLedRound_active, 132, 28) { return RoundRow(parent, true); }
KOVA_GALLERY_ENTRY(instruments, TIkLedRound_inactive, 132, 28) { return RoundRow(parent, false); }
// Even with true, half of these lamps are drawn off, as the even-index rule above gives.
KOVA_GALLERY_ENTRY(instruments, TIkLedRound_transparent, 132, 28) { return TransparentRow(parent, true); }
KOVA_GALLERY_ENTRY(instruments, TIkLedRectangle_active, 160, 40) { return RectRow(parent, true); }
KOVA_GALLERY_ENTRY(instruments, TIkLedRectangle_inactive, 160, 40) { return RectRow(parent, false); }
