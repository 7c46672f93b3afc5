// The routing matrix: which inputs and whether the effect return feed each output, which inputs
// feed the effect bus, the rule that keeps an output from taking an effect-bus input both directly
// and through the effect return, and the routing lines.
#include "channels/TfmMainChannels.h"
#include "kits/panels/PkBmpButton.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphics.h"

namespace kova::channels {

namespace {

// Bit 8 of an output's mask is the effect return; bits 0 to 7 are inputs A to H.
constexpr int kAuxBit = 8;
constexpr std::uint16_t kOutputSources = 0x1FF;  // inputs 1-8 and the effect return
constexpr int kDesignMatrixHeight = 240;         // pbMatrix at the window's design height

// This is the button of input k (letter A + k) on output j, for example pkbCMatrixOut4 for k 2 and
// j 4.
QString InputButton(int k, int j) { return QStringLiteral("pkb%1MatrixOut%2").arg(QChar('A' + k)).arg(j); }
QString AuxButton(int j) { return QStringLiteral("pkbEffMatrixOut%1").arg(j); }

}  // namespace

// There is one colour per source, indexed like the mask bits; the last one is the effect return.
const std::array<TColor, 9>& TfmMainChannels::MatrixLineColours() {
    static const std::array<TColor, 9> colours = {RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                                  RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128),
                                                  RGB(58, 110, 165), RGB(128, 128, 128), RGB(192, 192, 192)};
    return colours;
}

QLine TfmMainChannels::MatrixLine(int source, int output, int width, int extraHeight) {
    // Extra height is shared out by integer division over nine source rows and eight output rows.
    // With 90 extra pixels, source 2 starts at 3 + 58 + 20 = 81 and output 1 ends at 12 + 30 + 11
    // = 53.
    return {0, 3 + 29 * source + source * (extraHeight / 9), width, 12 + 30 * output + output * (extraHeight / 8)};
}

void TfmMainChannels::DrawMatrixLines(TCanvas& canvas, int width, int extraHeight,
                                      const std::array<std::uint16_t, 8>& outputMasks) {
    canvas.Pen()->SetWidth(2);
    // Sources are the outer loop, so the pen colour changes once per source rather than once per
    // line.
    for (int i = 0; i <= kAuxBit; ++i) {
        canvas.Pen()->SetColor(MatrixLineColours()[std::size_t(i)]);
        for (int j = 0; j < 8; ++j) {
            if (!(outputMasks[std::size_t(j)] & (1u << i))) continue;
            const QLine l = MatrixLine(i, j, width, extraHeight);
            canvas.MoveTo(l.x1(), l.y1());
            canvas.LineTo(l.x2(), l.y2());
        }
    }
}

void TfmMainChannels::DrawMatrixLines() {
    auto* box = FindControlAs<TCustomControl>("pbMatrix");
    if (!box) return;
    std::array<std::uint16_t, 8> masks{};
    // Outputs are channels 8 to 15, so output j's mask is read from channel 8 + j.
    for (int j = 0; j < 8; ++j) masks[std::size_t(j)] = UnitControl->GetMatrix(8 + j);
    // The stretch layout makes the box taller by the window's extra height.
    DrawMatrixLines(*box->Canvas(), box->Width(), std::max(0, box->Height() - kDesignMatrixHeight), masks);
}

void TfmMainChannels::RepaintMatrixLines() {
    // This only schedules a repaint; the lines are drawn when pbMatrix paints.
    if (auto* box = FindControlAs<TControl>("pbMatrix")) box->update();
}

void TfmMainChannels::MatrixOutClick(QObject* Sender, int j) {
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    // The button's tag is its source: 0 to 7 is an input and 8 is the effect return. j is the
    // output, 1 to 8, which is channel 7 + j.
    const int t = TagOf(Sender);
    if (!button || t < 0 || t > kAuxBit || j < 1 || j > 8) return;
    const int ch = 7 + j;
    std::uint16_t mask = UnitControl->GetMatrix(ch);
    // The low 8 bits of the effect channel's matrix say which inputs feed the effect bus.
    const int sources = UnitControl->GetMatrix(protocol::CHANNEL_EFFECT) & 0xFF;
    if (button->Down()) {
        mask |= std::uint16_t(1u << t);
        // Turning the effect return on releases and disables every input button of this output
        // whose input is on the effect bus.
        if (t == kAuxBit) {
            for (int k = 0; k < 8; ++k) {
                if (!(sources & (1 << k))) continue;
                auto* in = FindControlAs<TPkBmpButton>(InputButton(k, j));
                // A missing button ends the handler before the new mask is stored or the lines are
                // repainted.
                if (!in) return;
                in->SetDown(false);
                in->SetEnabled(false);
            }
        } else if (sources & (1 << t)) {
            // A direct route from an effect-bus input locks out the effect return for this output.
            auto* aux = FindControlAs<TPkBmpButton>(AuxButton(j));
            if (!aux) return;
            aux->SetEnabled(false);
        }
    } else {
        mask &= std::uint16_t(~(1u << t));
        // Turning the effect return off makes the effect-bus inputs selectable again.
        if (t == kAuxBit) {
            for (int k = 0; k < 8; ++k) {
                if (!(sources & (1 << k))) continue;
                auto* in = FindControlAs<TPkBmpButton>(InputButton(k, j));
                if (!in) return;
                in->SetEnabled(true);
            }
        } else if (!(mask & sources)) {
            // The effect return is freed only when no effect-bus input is still routed directly.
            auto* aux = FindControlAs<TPkBmpButton>(AuxButton(j));
            if (!aux) return;
            aux->SetEnabled(true);
        }
    }
    // Only the nine source bits are stored.
    UnitControl->SetMatrix(ch, mask & kOutputSources);
    RepaintMatrixLines();
}

void TfmMainChannels::pkbAMatrixEffClick(QObject* Sender) {
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    const int k = TagOf(Sender);
    if (!button || k < 0 || k > 7) return;
    auto* sel = FindControlAs<TControl>(QStringLiteral("lbMatrixDelayIn%1").arg(QChar('A' + k)));
    if (!sel) return;
    int sources = UnitControl->GetMatrix(protocol::CHANNEL_EFFECT) & 0xFF;
    const int bit = 1 << k;
    // Adding input k to the effect bus applies the exclusion rule to each of the eight outputs.
    if (button->Down()) {
        sources |= bit;
        sel->Font()->SetColor(RGB(0, 255, 0));
        for (int j = 1; j <= 8; ++j) {
            std::uint16_t m = UnitControl->GetMatrix(7 + j);
            auto* in = FindControlAs<TPkBmpButton>(InputButton(k, j));
            auto* aux = FindControlAs<TPkBmpButton>(AuxButton(j));
            if (!in || !aux) return;
            const bool routed = m & bit, auxOn = m & (1 << kAuxBit);
            if (routed && auxOn) {
                // The input now reaches the output through the effect return: the direct route goes.
                in->SetDown(false);
                in->SetEnabled(false);
                m &= std::uint16_t(~bit);
                UnitControl->SetMatrix(7 + j, m & kOutputSources);
            } else if (routed) {
                aux->SetEnabled(false);
            } else if (auxOn) {
                in->SetEnabled(false);
            }
        }
    } else {
        // sources already lacks k here, so the check below frees the effect return only if no
        // other effect-bus input is routed directly.
        sources &= ~bit;
        sel->Font()->SetColor(RGB(255, 255, 255));
        for (int j = 1; j <= 8; ++j) {
            auto* in = FindControlAs<TPkBmpButton>(InputButton(k, j));
            auto* aux = FindControlAs<TPkBmpButton>(AuxButton(j));
            if (!in || !aux) return;
            in->SetEnabled(true);
            if (!(UnitControl->GetMatrix(7 + j) & sources)) aux->SetEnabled(true);
        }
    }
    // The effect-bus set is stored after the outputs, so any output masks changed above are
    // already in the model.
    UnitControl->SetMatrix(protocol::CHANNEL_EFFECT, std::uint16_t(sources & 0xFF));
    RepaintMatrixLines();
}

// Rebuilds the enabled state of every matrix button from the model. All buttons are enabled first,
// then the same rule as the click handlers disables the excluded ones.
void TfmMainChannels::UpdateMatrixExclusion() {
    const int sources = UnitControl->GetMatrix(protocol::CHANNEL_EFFECT) & 0xFF;
    for (int j = 1; j <= 8; ++j) {
        auto* aux = FindControlAs<TPkBmpButton>(AuxButton(j));
        if (!aux) return;
        aux->SetEnabled(true);
        std::array<TPkBmpButton*, 8> ins{};
        for (int k = 0; k < 8; ++k) {
            ins[std::size_t(k)] = FindControlAs<TPkBmpButton>(InputButton(k, j));
            // One missing button stops the whole pass, leaving later outputs untouched.
            if (!ins[std::size_t(k)]) return;
            ins[std::size_t(k)]->SetEnabled(true);
        }
        const int m = UnitControl->GetMatrix(7 + j);
        if (m & (1 << kAuxBit)) {
            for (int k = 0; k < 8; ++k) {
                if (!(sources & (1 << k))) continue;
                ins[std::size_t(k)]->SetDown(false);
                ins[std::size_t(k)]->SetEnabled(false);
            }
        } else if (m & sources) {
            aux->SetEnabled(false);
        }
    }
}

}  // namespace kova::channels
