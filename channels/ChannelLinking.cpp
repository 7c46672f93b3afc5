// How the main window shows a link grouping: page-button captions, overlay buttons, the focus
// after a link change.
#include "channels/TfmMainChannels.h"
#include "eq/response/Plot.h"
#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"

namespace kova::channels {

// The mask goes to the model unchanged.
void TfmMainChannels::SendLinkSetting(int c, std::uint16_t mask) { UnitControl->SetLinkMask(c, mask); }

void TfmMainChannels::SetPageButtonCaption(int l, int c) {
    if (c < 0 || c >= 16 || l < 0 || l >= 16) return;
    // Channels 0 to 7 are inputs and 8 to 15 outputs; numbers are 1-based within the bank chosen
    // by l, e.g. l = c = 10 gives "Out3", c = 10 with l = 8 gives "3=1".
    auto* button = FindControlAs<TControl>((c < 8 ? "pkbMenuIn" : "pkbMenuOut") + ChannelLetter(c));
    if (!button) return;
    const int base = l < 8 ? 0 : 8;
    const QString number = QString::number(c - base + 1);
    if (l == c) button->SetCaption((l < 8 ? "In" : "Out") + number);
    else button->SetCaption(number + "=" + QString::number(l - base + 1));
}

void TfmMainChannels::SetOverlayButtonsVisible(int c, bool visible) {
    if (c < 0 || c >= 16) return;
    const bool input = c < 8;
    const int base = input ? 0 : 8;
    const QString x = ChannelLetter(c);
    auto* page = FindChannelControl((input ? "pkbMenuIn" : "pkbMenuOut") + x);
    auto* gain = FindControlAs<TLbPowerButton>("lbbShow" + x + "Gain");
    if (!page || !gain) return;
    gain->SetVisible(visible);
    // Hiding also deactivates the button, clears its dirty bit and hides its curve; showing only
    // makes it visible.
    if (!visible) {
        gain->SetActive(false);
        // The bit cleared is the one at the gain button's Tag.
        GainPageDirtyMasks[input ? 0 : 1] &= ~(1 << int(gain->Tag()));
        if (auto* plot = CurvePlots[input ? 16 : 17]) plot->HideCurve(c);
    }
    for (int y = base; y < base + 8; ++y) {
        if (y == c) continue;
        auto* b = FindControlAs<TLbPowerButton>("lbbShow" + x + (input ? "In" : "Out") + ChannelLetter(y));
        if (!b) break;  // the first missing button ends the walk
        b->SetVisible(visible);
        if (visible) continue;
        b->SetActive(false);
        OverlayDirtyMasks[y] &= ~(1 << c);
        // The curve index is 18 plus c's place in its bank, e.g. c = 11 gives 21.
        if (auto* plot = CurvePlots[y]) plot->HideCurve(18 + (c - base));
    }
}

void TfmMainChannels::FocusLinkButton() {
    if (auto* button = FindControlAs<TPkBmpButton>("pkbMenuLink")) button->setFocus();
}

}  // namespace kova::channels
