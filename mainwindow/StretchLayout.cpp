/*
 * Builds, from the extra height e and the extra width w, a flat list of rows for the main window's
 * stretch layout, each naming a control, one property and a pixel value. It also applies such a
 * list by looking each control up by name, and moves the delay markers to match their faders.
 * StretchPlacements is pure and appends rows to a Rows accumulator in table order. ApplyPlacements
 * walks that list in the same order. PlaceDelayMarkers reads the delay line widths, so FormResize
 * calls it after the placements have set those widths.
 */
#include "mainwindow/StretchLayout.h"

#include "kits/styled/SkTrackBar.h"
#include "platform/gui/Controls.h"

namespace kova::mainwindow {

namespace {

// Input channels are lettered: k = 0 gives "A" and k = 7 gives "H", so InName("imDelay", 2) is
// "imDelayInC". Every caller here passes k from 0 to 7.
QString InName(const char* prefix, int k, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QStringLiteral("In") + QChar('A' + k) + QString::fromLatin1(suffix);
}
// Output channels are numbered from 1, so OutName("imDelay", 0) is "imDelayOut1" and k = 7 gives
// "...Out8".
QString OutName(const char* prefix, int k, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QStringLiteral("Out") + QString::number(k + 1) + QString::fromLatin1(suffix);
}

// Each page suffix yields one pkgFft<page> and one pkgParam<page> row per table.
const char* const kPages[] = {"Gain", "Delay", "Comp", "Gate", "Matrix", "Eff"};

// Nothing removes duplicates. ApplyPlacements sets the rows one after another, so a name and
// property listed twice would end on the later value.
class Rows {
public:
    std::vector<StretchPlacement> out;
    void Add(const QString& name, StretchProp p, int v) { out.push_back({name, p, v}); }
    // Every graph group, response plot, channel name with both channel kinds.
    template <class F>
    void PerChannel(const char* prefix, F value, StretchProp p) {
        for (int k = 0; k < 8; ++k) Add(InName(prefix, k), p, value(k));
        for (int k = 0; k < 8; ++k) Add(OutName(prefix, k), p, value(k));
    }
};

}  // namespace

// heightRows and widthRows choose which table runs; FormResize passes its tall and wide flags. At
// e = w = 0 the result is the design layout, for example pkgMain height 629 and pkgMain width
// 1112.
std::vector<StretchPlacement> StretchPlacements(int e, int w, bool heightRows, bool widthRows) {
    using P = StretchProp;
    Rows r;
    if (heightRows) {
        r.Add("pkgMain", P::Height, e + 629);
        for (const char* pg : kPages) r.Add(QStringLiteral("pkgFft") + pg, P::Height, e + 284);
        r.PerChannel("pkgFft", [&](int) { return e + 284; }, P::Height);
        for (const char* pg : kPages) r.Add(QStringLiteral("pkgParam") + pg, P::Top, e + 292);
        r.Add("pkgParamInA", P::Top, e + 292);
        r.Add("pkgParamOut1", P::Top, e + 292);
        r.Add("pkgParamEff", P::Height, e + 282);
        for (const char* n : {"fftDrawGainIn", "fftDrawGainOut", "fftDrawEff"}) r.Add(n, P::Height, e + 255);
        r.PerChannel("fftDraw", [&](int) { return e + 255; }, P::Height);
        r.Add("imLeftUpBase", P::Height, e + 256);
        r.Add("imRightUpBase", P::Height, e + 256);
        r.Add("imLeftDownBase", P::Top, e + 256);
        r.Add("imRightDownBase", P::Top, e + 256);
        r.Add("pkgPreset", P::Top, e + 626);
        r.Add("plFftDelayIn", P::Height, e + 234);
        r.Add("plFftDelayOut", P::Height, e + 234);
        // Input delay rows step by the truncated e / 8 plus 28 px per channel. With e = 80 and k =
        // 3, top is 3 × 10 + 84 = 114, so the marker and line go to 116 and the value text to 122.
        for (int k = 0; k < 8; ++k) {
            const int top = k * (e / 8) + 28 * k;
            r.Add(InName("imDelay", k), P::Top, top + 2);
            r.Add(InName("lbDelayLine", k), P::Top, top + 2);
            r.Add(InName("lbDelayShow", k), P::Top, top + 8);
        }
        // Output rows take one more e / 8 step than inputs of the same index. With e = 80 and k =
        // 0, top is 10, so the marker goes to 12.
        for (int k = 0; k < 8; ++k) {
            const int top = (k + 1) * (e / 8) + 28 * k;
            r.Add(OutName("imDelay", k), P::Top, top + 2);
            r.Add(OutName("lbDelayLine", k), P::Top, top + 2);
            r.Add(OutName("lbDelayShow", k), P::Top, top + 8);
        }
        r.Add("ipComp", P::Height, e + 230);
        r.Add("ipGate", P::Height, e + 230);
        r.Add("plLevelCompOut", P::Height, e + 247);
        for (int k = 0; k < 8; ++k) r.Add(OutName("plLevelComp", k), P::Height, e + 247);
        r.Add("plLevelGateIn", P::Height, e + 247);
        for (int k = 0; k < 8; ++k) r.Add(InName("plLevelGate", k), P::Height, e + 247);
        // The same control gets a Height row and a Top row. Here 8 × e is multiplied before the
        // division, so with e = 100 the height is 88 + 185 = 273 and the top is 11 + 54 = 65.
        r.Add("pbLevelCompOut", P::Height, (8 * e) / 9 + 185);
        r.Add("pbLevelCompOut", P::Top, e / 9 + 54);
        for (int k = 0; k < 8; ++k) {
            r.Add(OutName("pbLevelComp", k), P::Height, (8 * e) / 9 + 185);
            r.Add(OutName("pbLevelComp", k), P::Top, e / 9 + 55);
        }
        r.Add("pbLimitCompOut", P::Height, e / 9 + 22);
        for (int k = 0; k < 8; ++k) r.Add(OutName("pbLimitComp", k), P::Height, e / 9 + 22);
        r.Add("pbLevelGateIn", P::Height, (8 * e) / 9 + 208);
        r.Add("pbLevelGateIn", P::Top, e / 9 + 32);
        for (int k = 0; k < 8; ++k) {
            r.Add(InName("pbLevelGate", k), P::Height, (8 * e) / 9 + 208);
            r.Add(InName("pbLevelGate", k), P::Top, e / 9 + 32);
        }
        // The nine scale labels of the compressor meters: label j sits at (j × e) / 9 plus a fixed
        // offset. The shared column uses compPlotted, and each output column uses compColumn,
        // which lies 2 to 4 px lower. With e = 90 and j = 1, lbLimitCompOut goes to 10 + 32 = 42.
        const char* compScale[] = {"lbLimit", "lbClip", "lb12", "lb5", "lb0", "lbN5", "lbN15", "lbN30", "lbN60"};
        const int compPlotted[] = {32, 56, 79, 102, 124, 149, 172, 195, 219};
        const int compColumn[] = {35, 58, 81, 105, 128, 151, 175, 198, 222};
        for (int j = 1; j <= 9; ++j)
            r.Add(QString::fromLatin1(compScale[j - 1]) + "CompOut", P::Top, (j * e) / 9 + compPlotted[j - 1]);
        // OutName("lb12", 0) gives "lb12Out1", and the replacement turns it into "lb12CompOut1".
        // No scale prefix contains "Out", so only the channel part changes.
        for (int k = 0; k < 8; ++k)
            for (int j = 1; j <= 9; ++j)
                r.Add(OutName(compScale[j - 1], k).replace("Out", "CompOut"), P::Top, (j * e) / 9 + compColumn[j - 1]);
        const char* gateScale[] = {"lbClip", "lb12", "lb5", "lb0", "lbN5", "lbN15", "lbN20", "lbN30", "lbN60"};
        const int gateTops[] = {36, 59, 82, 105, 129, 152, 175, 198, 222};
        for (int j = 1; j <= 9; ++j)
            r.Add(QString::fromLatin1(gateScale[j - 1]) + "GateIn", P::Top, (j * e) / 9 + gateTops[j - 1]);
        // The same renaming for the gate: InName("lb5", 0) is "lb5InA", which becomes
        // "lb5GateInA". No gate scale prefix contains "In".
        for (int k = 0; k < 8; ++k)
            for (int j = 1; j <= 9; ++j)
                r.Add(InName(gateScale[j - 1], k).replace("In", "GateIn"), P::Top, (j * e) / 9 + gateTops[j - 1]);
        r.Add("pbMatrix", P::Top, e / 9 + 26);
        r.Add("pbMatrix", P::Height, e + 240);
        // Matrix input rows step by e / 9 plus 29 px, and output rows by e / 9 plus 30 px starting
        // one step lower. The effect row comes after all eight outputs, at 9 × (e / 9) + 249.
        for (int k = 0; k < 8; ++k) r.Add(InName("plMatrix", k), P::Top, k * (e / 9) + 29 * k + 17);
        for (int k = 0; k < 8; ++k) r.Add(OutName("plMatrix", k), P::Top, (k + 1) * (e / 9) + 30 * k + 23);
        r.Add("plMatrixEff", P::Top, 9 * (e / 9) + 249);
        r.Add("AuxMixLine1", P::Height, (8 * e) / 9 + 214);
        r.Add("AuxMixLine2", P::Top, (9 * e) / 10 + 246);
    }
    if (widthRows) {
        // v is a third of w, truncated, and drives the matrix columns: w = 300 gives v = 100, and
        // w = 301 also gives 100.
        const int v = w / 3;
        r.Add("pkbMenuLink", P::Left, w + 1052);
        r.Add("pkgFunction", P::Width, w + 1115);
        r.Add("pkgMain", P::Width, w + 1112);
        for (const char* pg : kPages) r.Add(QStringLiteral("pkgFft") + pg, P::Width, w + 1112);
        r.PerChannel("pkgFft", [&](int) { return w + 1112; }, P::Width);
        for (const char* pg : kPages) r.Add(QStringLiteral("pkgParam") + pg, P::Left, w / 2 + 20);
        r.Add("pkgParamInA", P::Left, w / 2 + 20);
        r.Add("pkgParamOut1", P::Left, w / 2 + 20);
        r.Add("pkgPreset", P::Left, w / 2 + 10);
        r.Add("imRightUpBase", P::Left, w + 1077);
        r.Add("imRightDownBase", P::Left, w + 1077);
        r.Add("imLeftUpBase", P::Width, w + 1082);
        r.Add("imLeftDownBase", P::Width, w + 1082);
        r.Add("fftDrawGainIn", P::Width, w / 2 + 530);
        r.Add("fftDrawGainOut", P::Width, w / 2 + 530);
        r.Add("fftDrawGainOut", P::Left, w / 2 + 550);
        r.Add("pkgFftShowChIn", P::Left, w / 2 + 130);
        r.Add("pkgFftShowChOut", P::Left, w + 662);
        r.Add("lbFftGainOut", P::Left, w / 2 + 600);
        r.PerChannel("fftDraw", [&](int) { return w + 1070; }, P::Width);
        r.Add("fftDrawEff", P::Width, w + 1070);
        r.PerChannel("pkgFftShowCh", [&](int) { return w / 2 + 420; }, P::Left);
        // The view switches (ours) stay right of the graph buttons.
        const std::pair<const char*, int> graphButtons[] = {{"lbbEqBypass", 776}, {"lbbEqReset", 857}, {"lbbEqShowAll", 934},
                                                            {"rbShowGain", 1017}, {"rbShowPhase", 1061}};
        // c = c copies the pair's offset into the lambda. Each button family gets 16 channel rows
        // plus its Eff row, all at the same left, w + c.
        for (const auto& [prefix, c] : graphButtons) {
            r.PerChannel(prefix, [&, c = c](int) { return w + c; }, P::Left);
            r.Add(QString::fromLatin1(prefix) + "Eff", P::Left, w + c);
        }
        r.Add("plFftDelayIn", P::Width, w / 2 + 520);
        r.Add("plFftDelayOut", P::Width, w + 1055);
        for (int k = 0; k < 8; ++k) r.Add(InName("lbDelayLine", k), P::Width, w / 2 + 475);
        for (int k = 0; k < 8; ++k) r.Add(OutName("lbDelayLine", k), P::Width, w + 1006);
        // The page titles above the plots take the width of their text: nothing of them stretches.
        r.Add("ipComp", P::Width, w + 587);
        r.Add("ipGate", P::Width, w + 587);
        // Level meters sit 53 px apart: with w = 0, channel k = 0 is at 659 and k = 7 is at 1030.
        for (int k = 0; k < 8; ++k) r.Add(InName("plLevelGate", k), P::Left, w + 53 * k + 659);
        for (int k = 0; k < 8; ++k) r.Add(OutName("plLevelComp", k), P::Left, w + 53 * k + 659);
        r.Add("pbMatrix", P::Left, v + 465);
        r.Add("pbMatrix", P::Width, v + 97);
        r.Add("AuxMixLine1", P::Left, v + 434);
        r.Add("AuxMixLine2", P::Left, w / 8 + 210);
        r.Add("AuxMixLine2", P::Width, w / 5 + 228);
        r.Add("AuxMixLine3", P::Left, w / 8 + 159);
        r.Add("AuxMixLine4", P::Left, w / 8 + 159);
        for (int k = 0; k < 8; ++k) r.Add(InName("plMatrix", k), P::Width, v + 415);
        r.Add("plMatrixEff", P::Width, v + 415);
        for (int k = 0; k < 8; ++k) {
            // This left uses (2 × w) / 3, not 2 × v, so it truncates once: w = 100 gives 66 + 561
            // = 627, while v is 33.
            r.Add(OutName("plMatrix", k), P::Left, (2 * w) / 3 + 561);
            r.Add(OutName("plMatrix", k), P::Width, v + 510);
        }
        // Input matrix columns j = 2..7 pair with these roles and offsets. With v = 80 and j = 2,
        // lbMatrixGainInA and spMatrixGainInA get left 20 + 77 = 97.
        const char* inPairs[] = {"Gain", "Gate", "HpLp", "Peq", "Phase", "Delay"};
        const int inCols[] = {77, 134, 191, 248, 305, 362};
        for (int k = 0; k < 8; ++k) {
            for (const char* n : {"lbMatrixName", "lbMatrixChName"}) {
                r.Add(InName(n, k), P::Left, v / 8);
                r.Add(InName(n, k), P::Width, v / 7 + 70);
            }
            r.Add(InName("spMatrixName", k), P::Left, v / 8);
            r.Add(InName("spMatrixName", k), P::Width, v / 7 + 58);
            for (int j = 2; j <= 7; ++j) {
                const QString role = QString::fromLatin1(inPairs[j - 2]);
                for (const char* kind : {"lbMatrix", "spMatrix"}) {
                    const QString n = QString::fromLatin1(kind) + role + "In" + QChar('A' + k);
                    r.Add(n, P::Left, (j * v) / 8 + inCols[j - 2]);
                    r.Add(n, P::Width, v / 7 + 50);
                }
            }
        }
        r.Add("lbMatrixChNameEff", P::Left, v / 8);
        r.Add("lbMatrixChNameEff", P::Width, v / 7 + 70);
        // Each effect row is given as a column index j and a pixel offset, with left (j × v) / 8 +
        // offset. With v = 80, Sel gets 30 + 191 = 221.
        const std::pair<const char*, std::pair<int, int>> effPairs[] = {
            {"Sel", {3, 191}}, {"Efx", {5, 248}}, {"Peq", {6, 305}}, {"Comp", {7, 362}}};
        for (const auto& [role, jc] : effPairs) {
            for (const char* kind : {"lbMatrix", "spMatrix"}) {
                const QString n = QString::fromLatin1(kind) + role + "Eff";
                r.Add(n, P::Left, (jc.first * v) / 8 + jc.second);
                r.Add(n, P::Width, v / 7 + 50);
            }
        }
        // Output matrix rows have a crossover cell at the fixed left 2, then six columns at (j ×
        // v) / 9 + offset. With v = 90 and j = 1, lbMatrixPeqOut1 gets 10 + 61 = 71.
        const char* outPairs[] = {"Peq", "Gain", "Comp", "Phase", "Delay", "Mute"};
        const int outCols[] = {61, 121, 180, 240, 298, 359};
        for (int k = 0; k < 8; ++k) {
            for (const char* kind : {"lbMatrix", "spMatrix"}) {
                const QString x = QString::fromLatin1(kind) + "XoverOut" + QString::number(k + 1);
                r.Add(x, P::Left, 2);
                r.Add(x, P::Width, v / 8 + 50);
                for (int j = 1; j <= 6; ++j) {
                    const QString n = QString::fromLatin1(kind) + outPairs[j - 1] + "Out" + QString::number(k + 1);
                    r.Add(n, P::Left, (j * v) / 9 + outCols[j - 1]);
                    r.Add(n, P::Width, v / 8 + 50);
                }
            }
            // The three name cells follow the sixth column, 1 to 2 px apart from one another.
            r.Add(OutName("lbMatrixName", k), P::Left, (7 * v) / 9 + 418);
            r.Add(OutName("lbMatrixChName", k), P::Left, (7 * v) / 9 + 419);
            r.Add(OutName("spMatrixName", k), P::Left, (7 * v) / 9 + 416);
            r.Add(OutName("lbMatrixName", k), P::Width, v / 8 + 80);
            r.Add(OutName("lbMatrixChName", k), P::Width, v / 8 + 80);
            r.Add(OutName("spMatrixName", k), P::Width, v / 8 + 58);
        }
    }
    // Moves the accumulated rows out instead of copying them.
    return std::move(r.out);
}

// The rows are applied in order. On the first name the root lacks it returns false at once, and
// the rows before it stay applied.
bool ApplyPlacements(IComponent* root, const std::vector<StretchPlacement>& placements) {
    for (const StretchPlacement& p : placements) {
        auto* c = root->FindComponentAs<TControl>(p.name);
        if (!c) return false;
        switch (p.prop) {
            case StretchProp::Left: c->SetLeft(p.value); break;
            case StretchProp::Top: c->SetTop(p.value); break;
            case StretchProp::Width: c->SetWidth(p.value); break;
            case StretchProp::Height: c->SetHeight(p.value); break;
        }
    }
    return true;
}

// c runs 0..15: 0..7 are inputs A..H and 8..15 are outputs 1..8 (k = c − 8). All four controls of
// a channel must exist; otherwise it returns false, and earlier channels stay placed.
bool PlaceDelayMarkers(IComponent* root) {
    for (int c = 0; c < 16; ++c) {
        const bool in = c < 8;
        const int k = in ? c : c - 8;
        auto name = [&](const char* prefix) { return in ? InName(prefix, k) : OutName(prefix, k); };
        auto* fader = root->FindComponentAs<TSkTrackBar>(name("isDelay"));
        auto* line = root->FindComponentAs<TControl>(name("lbDelayLine"));
        auto* marker = root->FindComponentAs<TControl>(name("imDelay"));
        auto* time = root->FindComponentAs<TControl>(name("lbFftDelayTime"));
        if (!fader || !line || !marker || !time) return false;
        // Example: position 50, max 100 and a 490 px line give 50 × 400 / 100 + 40 = 240.
        marker->SetLeft(DelayMarkerLeft(fader->Position(), fader->Max(), line->Width()));
        // The time label is placed from the marker's new left and top, so it must follow SetLeft.
        // With the 240 above, the label goes to 270 and down a quarter of the marker's height.
        time->SetLeft(marker->Left() + 30);
        time->SetTop(marker->Top() + marker->Height() / 4);
    }
    return true;
}

}  // namespace kova::mainwindow
