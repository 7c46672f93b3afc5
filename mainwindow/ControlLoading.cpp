// Loading the main window's controls from the parameter model: the full refresh, the channel
// loads with their value conversions, the shared page editor and the EQ band selection.
//
// Every load runs under the update guard: the change handlers that a fader move raises store
// and send nothing then. Controls are looked up by name; a missing one ends that load (the
// guard is still cleared by its scope).
#include <cmath>

#include "channels/KitSeams.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"
#include "eq/response/Plot.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/PageNames.h"
#include "mainwindow/StretchLayout.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/TextCodec.h"
#include "protocol/DynamicsValues.h"
#include "protocol/ParameterBlock.h"
#include "protocol/ValueScales.h"

namespace kova::mainwindow {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets the update guard for its lifetime and clears it on every way out (a plain flag: a caller
// that held it before finds it clear afterwards).
class UpdateGuardScope {
public:
    explicit UpdateGuardScope(links::TfmMainLinks& w) : w_(w) { w_.UiUpdateGuard = true; }
    ~UpdateGuardScope() { w_.UiUpdateGuard = false; }
    UpdateGuardScope(const UpdateGuardScope&) = delete;
    UpdateGuardScope& operator=(const UpdateGuardScope&) = delete;

private:
    links::TfmMainLinks& w_;
};

QString ThresholdText(int position) { return Q(protocol::DynamicsLevelText(position)); }
QString TimeText(int position) { return Q(protocol::DynamicsTimeText(position)); }
QString GainText(int position) { return Q(protocol::FormatStripGain(protocol::StripGainFromPosition(position))); }

QString FrequencyText(int index) {
    const float f = static_cast<float>(protocol::IndexToFrequency(index));
    if (f >= 1000) return Q(protocol::FormatFixed(f * 0.001, 2)) + "KHz";
    return Q(protocol::FormatFixed(f, 1)) + "Hz";
}

QString RatioText(int position) { return Q(protocol::CompRatioText(position)); }

// The bytes up to the first NUL, at most `limit` of them, from the 8-bit code page.
template <std::size_t N>
QString NameText(const std::array<std::uint8_t, N>& bytes, std::size_t limit) {
    std::string s;
    for (std::size_t i = 0; i < N && i < limit && bytes[i] != 0; ++i) s.push_back(static_cast<char>(bytes[i]));
    return Q(platform::DecodeAnsi(s));
}

// Looks every control up by name; after the first missing one it does nothing more.
class Loader {
public:
    explicit Loader(TfmMain& w) : w_(w) {}
    bool ok = true;

    template <class T>
    T* Get(const QString& name) {
        if (!ok) return nullptr;
        T* t = w_.FindComponentAs<T>(name);
        if (!t) ok = false;
        return t;
    }
    // Moves a fader (its change handler runs) and gives the position it took.
    int Fader(const QString& name, int position) {
        auto* f = Get<TSkTrackBar>(name);
        if (!f) return 0;
        f->SetPosition(position);
        return f->Position();
    }
    void Text(const QString& name, const QString& text) {
        if (auto* b = Get<TRoundEdit>(name)) b->SetText(text);
    }
    void Down(const QString& name, bool down) {
        if (auto* b = Get<TPkBmpButton>(name)) b->SetDown(down);
    }
    void Caption(const QString& name, const QString& text) {
        if (auto* c = Get<TControl>(name)) c->SetCaption(text);
    }
    // A switch whose caption follows its state.
    void Switch(const QString& name, bool down, const char* onKey, const char* offKey) {
        if (auto* b = Get<TPkBmpButton>(name)) {
            b->SetDown(down);
            b->SetCaption(Q(w_.LookupText(down ? onKey : offKey)));
        }
    }

    // Cut filter: frequency fader and text, slope list and bypass button.
    void CutFilter(const QString& kind, const QString& s, const protocol::CutFilter& f) {
        const int pos = Fader("is" + kind + "Freq" + s, f.Frequency);
        Text("cvd" + kind + "Freq" + s, FrequencyText(pos));
        auto* list = Get<TPkComboBox>("pkc" + kind + "Slop" + s);
        auto* bypass = Get<TPkBmpButton>("pkb" + kind + "Bypass" + s);
        if (!ok) return;
        if (f.Slope != 0) {
            // A slope past the list's end leaves no entry selected.
            list->SetItemIndex(f.Slope <= 20 ? f.Slope - 1 : -1);
            bypass->SetDown(false);
        } else {
            bypass->SetDown(true);
        }
    }

    // Mic/line button, +48 V, preamp list and its up-down for input c.
    void MicLine(const QString& line, const QString& phantom, const QString& list, const QString& updown, int c) {
        const auto& m = *w_.UnitControl;
        auto* M = Get<TPkBmpButton>(line);
        auto* P = Get<TPkBmpButton>(phantom);
        auto* L = Get<TPkComboBox>(list);
        auto* U = Get<TControl>(updown);
        if (!ok) return;
        P->SetDown(m.GetPhantomPower(c));
        const int p = m.GetPreamp(c);
        M->SetDown(p != 0);
        L->SetItemIndex(p != 0 ? 51 - p : 50);
        const bool mic = M->Down();
        M->SetCaption(Q(w_.LookupText(mic ? "SID_POTENT_MIC" : "SID_POTENT_LINE")));
        if (!mic) P->SetDown(false);
        P->SetEnabled(mic);
        U->SetEnabled(mic);
        L->SetEnabled(mic);
    }

    void Polarity(const QString& name, int c) {
        Switch(name, w_.UnitControl->GetPolarity(c), "SID_PHASE_ON", "SID_PHASE_OFF");
    }

    void EqRows(const QString& table, int c, int bands) {
        auto* t = Get<eq::TMyPEQAllpass>(table);
        if (!t) return;
        const auto& m = *w_.UnitControl;
        t->SetNowIndex(0);
        for (int b = 0; b < bands; ++b) {
            const protocol::PeqBand band = m.GetPeqBand(c, b);
            t->SetEqParamValue(b, static_cast<float>(protocol::IndexToFrequency(band.Frequency)), band.Q,
                               (band.Gain - protocol::PEQ_GAIN_ZERO) * 0.1, band.Type, m.IsPeqBandEnabled(c, b));
        }
    }

    void BypassCaption(const QString& graph, bool bypassed) {
        auto* g = Get<eq::LMyFFTDrawPhase>(graph);
        if (!g) return;
        g->DrawTextA(g->width() / 3, g->height() / 4, 60, clBtnFace, "Times New Roman", bypassed ? "BYPASS" : "");
    }

    // Delay fader and its marker on the delay line.
    void Delay(const QString& s, int samples) {
        auto* fader = Get<TSkTrackBar>("isDelay" + s);
        auto* marker = Get<TControl>("imDelay" + s);
        auto* line = Get<TControl>("lbDelayLine" + s);
        if (!ok) return;
        fader->SetPosition(samples);
        marker->SetLeft(DelayMarkerLeft(fader->Position(), fader->Max(), line->Width()));
    }

    // The end of an input's or output's load: the Gain-page strip (fader, text, polarity,
    // mute), the link window's column, the curve marked out of date and the BYPASS caption.
    void StripTail(const QString& s, int c, bool bypassed) {
        const auto& m = *w_.UnitControl;
        Text("cvdGainBackup" + s, GainText(Fader("isGainBackup" + s, protocol::StripGainPosition(m.GetGain(c)))));
        Polarity("pkbPhaseBackup" + s, c);
        Down("pkbMuteBackup" + s, m.IsMuted(c));
        if (!ok) return;
        if (w_.LinkWindowExists()) w_.ShowLinkMask(c, m.GetLinkMask(c));
        w_.MarkCurveDirty(c);
        BypassCaption("fftDraw" + s, bypassed);
    }

private:
    TfmMain& w_;
};

}  // namespace

// ---------------------------------------------------------------- channel loads

void TfmMain::LoadInputControls(int c) {
    const auto& m = *UnitControl;
    const QString s = ChannelSuffix(c);
    Loader l(*this);
    const QString name = NameText(m.GetChannelName(c), 8);
    l.Caption("lbMatrixChName" + s, name);
    if (auto* b = l.Get<TPkBmpButton>("pkbMenu" + s)) b->SetHint(name);
    l.EqRows("peqPeq" + s, c, 5);
    if (!l.ok) return;
    if (c == EditorChannel) LoadInputPageEditor(c);
    const protocol::GateParams gate = m.GetGate(c);
    l.Text("cvdGateThreshold" + s, ThresholdText(l.Fader("isGateThreshold" + s, gate.Threshold - 180)));
    l.Text("cvdGateAttack" + s, TimeText(l.Fader("isGateAttack" + s, gate.Attack)));
    l.Text("cvdGateRelease" + s, TimeText(l.Fader("isGateRelease" + s, gate.Release)));
    if (!l.ok) return;
    if (c == GatePlotChannel && !StartupLoading) LoadGatePlot(c);
    // The model keeps no input delay: every load puts the input delay faders at 0.
    l.Delay(s, 0);
    l.MicLine("pkbLineBackup" + s, "pkbPhantomBackup" + s, "pkcLineBackup" + s, "udLineBackup" + s, c);
    l.StripTail(s, c, (m.GetEqBypassMask(c) >> c) & 1);
}

void TfmMain::LoadInputPageEditor(int c) {
    const auto& m = *UnitControl;
    Loader l(*this);
    // A level outside 0-4 names no button: all five stay as they are, the load goes on.
    const int level = m.GetFeedbackLevel(c);
    if (level >= 0 && level <= 4) l.Down(QStringLiteral("pkbFbtLevel%1InA").arg(level), true);
    const auto cuts = m.GetCutFilters(c);
    l.CutFilter("LowCut", "InA", cuts[0]);
    l.CutFilter("HighCut", "InA", cuts[1]);
    l.MicLine("pkbLineInA", "pkbPhantomInA", "pkcLineInA", "udLineInA", c);
    l.Text("cvdGainInA", GainText(l.Fader("isGainInA", protocol::StripGainPosition(m.GetGain(c)))));
    l.Polarity("pkbPhaseInA", c);
    l.Down("pkbMuteInA", m.IsMuted(c));
}

void TfmMain::LoadEffectControls() {
    const auto& m = *UnitControl;
    constexpr int c = CHANNEL_EFFECT;
    Loader l(*this);
    const QString name = NameText(m.GetChannelName(c), 8);
    l.Caption("lbMatrixChNameEff", name);
    if (auto* b = l.Get<TPkBmpButton>("pkbMenuEff")) b->SetHint(name);
    const int sources = m.GetMatrix(c);
    for (int i = 0; i < 8; ++i) {
        const bool on = (sources >> i) & 1;
        const QString x = QString(QChar('A' + i));
        l.Down("pkb" + x + "MatrixEff", on);
        if (auto* sel = l.Get<TLabel>("lbMatrixDelayIn" + x))
            sel->Font()->SetColor(on ? TColorOf(0x00FF00) : TColorOf(0xFFFFFF));
    }
    l.Switch("pkbOnOffEff", m.GetEffectOn() != 0, "SID_ON", "SID_OFF");
    l.Switch("pkbAutoMixOnOffEff", m.GetAutomix().On != 0, "SID_ON", "SID_OFF");
    l.Switch("pkbCameraOnOffEff", m.GetCameraTracking().On != 0, "SID_ON", "SID_OFF");
    l.EqRows("peqPeqEff", c, 5);
    // The threshold handler writes its own text; the load's text replaces it.
    l.Text("cvdCompThresholdEff", ThresholdText(l.Fader("isCompThresholdEff", m.GetCompressor(c).Threshold - 180)));
    l.Text("cvdGainEff", GainText(l.Fader("isGainEff", protocol::StripGainPosition(m.GetGain(c)))));
    l.Down("pkbMuteEff", m.IsMuted(c));
}

void TfmMain::LoadOutputControls(int c) {
    const auto& m = *UnitControl;
    const QString s = ChannelSuffix(c);
    const QString n = QString::number(c - 7);
    Loader l(*this);
    const QString name = NameText(m.GetChannelName(c), 8);
    l.Caption("lbMatrixChName" + s, name);
    if (auto* b = l.Get<TPkBmpButton>("pkbMenu" + s)) b->SetHint(name);
    const int sources = m.GetMatrix(c);
    for (int i = 0; i < 8; ++i) l.Down("pkb" + QString(QChar('A' + i)) + "MatrixOut" + n, (sources >> i) & 1);
    l.Down("pkbEffMatrixOut" + n, (sources >> 8) & 1);  // bits 9-15 mean nothing
    if (!l.ok) return;
    if (c == EditorChannel) LoadOutputPageEditor(c);
    l.EqRows("peqPeq" + s, c, 7);
    const protocol::CompressorParams comp = m.GetCompressor(c);
    l.Text("cvdCompThreshold" + s, ThresholdText(l.Fader("isCompThreshold" + s, comp.Threshold - 180)));
    l.Text("cvdCompRatio" + s, RatioText(l.Fader("isCompRatio" + s, comp.Ratio)));
    l.Text("cvdCompAttack" + s, TimeText(l.Fader("isCompAttack" + s, comp.Attack)));
    l.Text("cvdCompRelease" + s, TimeText(l.Fader("isCompRelease" + s, comp.Release)));
    if (!l.ok) return;
    if (c == CompPlotChannel && !StartupLoading) LoadCompPlot(c);
    l.Delay(s, m.GetDelay(c));
    l.StripTail(s, c, (m.GetEqBypassMask(c) >> (c - 8)) & 1);
}

void TfmMain::LoadOutputPageEditor(int c) {
    const auto& m = *UnitControl;
    Loader l(*this);
    const auto cuts = m.GetCutFilters(c);
    l.CutFilter("LowCut", "Out1", cuts[0]);
    l.CutFilter("HighCut", "Out1", cuts[1]);
    l.Text("cvdGainOut1", GainText(l.Fader("isGainOut1", protocol::StripGainPosition(m.GetGain(c)))));
    l.Polarity("pkbPhaseOut1", c);
    l.Down("pkbMuteOut1", m.IsMuted(c));
}

// The transfer plots show the channel their caption names: the plot channel of the dynamics
// page, whose curve follows the faders just loaded.
bool TfmMain::LoadGatePlot(int c) {
    Loader l(*this);
    auto* fader = l.Get<TSkTrackBar>("isGateThreshold" + ChannelSuffix(c));
    auto* plot = l.Get<QObject>("ipGate");
    l.Caption("lbGateName", QStringLiteral("In %1  ").arg(c + 1) + Q(LookupText("SID_GATE")));
    if (!l.ok) return false;
    return channels::SetTransferCurve(plot, protocol::GateCurve(fader->Position()));
}

bool TfmMain::LoadCompPlot(int c) {
    Loader l(*this);
    const QString s = ChannelSuffix(c);
    auto* threshold = l.Get<TSkTrackBar>("isCompThreshold" + s);
    auto* ratio = l.Get<TSkTrackBar>("isCompRatio" + s);
    auto* plot = l.Get<QObject>("ipComp");
    l.Caption("lbCompName", QStringLiteral("Out %1  ").arg(c - 7) + Q(LookupText("SID_COMP")));
    if (!l.ok) return false;
    return channels::SetTransferCurve(plot, protocol::CompressorCurve(threshold->Position(), ratio->Position(), ratio->Max()));
}

// ---------------------------------------------------------------- page editor

void TfmMain::LoadChannelEditor(int page) {
    if (page == PAGE_EFFECT) {
        EditorChannel = CHANNEL_EFFECT;
        // The effect page's band editor belongs to the effect channel alone: it shows the band
        // its table has selected, like a channel page's editor.
        LoadSelectedBandEditor(CHANNEL_EFFECT);
        return;
    }
    if (!IsChannelPage(page)) return;
    const int c = page;
    EditorChannel = c;
    {
        UpdateGuardScope guard(*this);
        if (c < 8)
            LoadInputPageEditor(c);
        else
            LoadOutputPageEditor(c);
    }
    LoadSelectedBandEditor(c);
}

void TfmMain::LoadSelectedBandEditor(int c) {
    auto* table = FindComponentAs<eq::TMyPEQAllpass>("peqPeq" + ChannelSuffix(c));
    if (!table) return;
    const int bands = c >= 8 && c < 16 ? 7 : 5;
    const int b = table->GetNowIndex();
    // With no band selected the faders show band 1, disabled, and the selection stays as it is.
    const bool valid = b >= 0 && b < bands;
    const protocol::PeqBand band = UnitControl->GetPeqBand(c, valid ? b : 0);
    LoadBandEditors(c, valid, protocol::IndexToQ(band.Q), static_cast<double>(protocol::IndexToGain(band.Gain)),
                    protocol::IndexToFrequency(band.Frequency));
}

// ---------------------------------------------------------------- EQ band selection

void TfmMain::ClearEqSelection() {
    for (int c = 0; c < 16; ++c) {
        const QString s = ChannelSuffix(c);
        auto* table = FindComponentAs<eq::TMyPEQAllpass>("peqPeq" + s);
        if (!table) return;
        int k = table->GetNowIndex();
        if (k == 15 || k < 0) k = 0;
        auto* button = FindComponentAs<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(k + 1) + s);
        if (!button) return;
        // The band buttons form a radio group that keeps one button down; this release is the
        // one place where all of them go up.
        const bool allowAllUp = button->AllowAllUp();
        button->SetAllowAllUp(true);
        button->SetDown(false);
        button->SetAllowAllUp(allowAllUp);
        table->SetNowIndex(15);
        table->SetNowIndex(-1);
        if (eq::Plot* plot = CurvePlots[static_cast<std::size_t>(c)]) {
            plot->ShowBandDetail(0, 0, 0, 0, false);
            plot->DrawTotal(c);
        }
        if (auto* graph = FindComponentAs<eq::LMyFFTDrawPhase>("fftDraw" + s)) graph->UpdateCurvePage();
    }
}

void TfmMain::SelectFirstEqBands() {
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, CHANNEL_EFFECT}) {
        const QString s = ChannelSuffix(c);
        const protocol::PeqBand band = UnitControl->GetPeqBand(c, 0);
        const auto gain = static_cast<float>(protocol::IndexToGain(band.Gain));
        const auto q = static_cast<float>(protocol::IndexToQ(band.Q));
        auto* table = FindComponentAs<eq::TMyPEQAllpass>("peqPeq" + s);
        auto* button = FindComponentAs<TPkBmpButton>("pkbEq1" + s);
        if (!table || !button) return;
        button->SetDown(true);
        // The table colours a row only when its current row changes; the effect table, which
        // the clearing before a refresh leaves alone, may still hold row 0 uncoloured (as it
        // was created). Passing through "no band" colours row 0 in every case.
        table->SetNowIndex(15);
        table->SetNowIndex(0);
        if (eq::Plot* plot = CurvePlots[static_cast<std::size_t>(c)]) {
            plot->PlaceMarker(0, gain, eq::kMarkerBand);
            plot->ShowBandDetail(band.Type, 0, gain, q, true);
            plot->DrawTotal(c);
        }
        if (auto* graph = FindComponentAs<eq::LMyFFTDrawPhase>("fftDraw" + s)) graph->UpdateCurvePage();
    }
}

// ---------------------------------------------------------------- full refresh

void TfmMain::RefreshAllControls() {
    const auto& m = *UnitControl;
    ClearEqSelection();
    {
        UpdateGuardScope guard(*this);
        lbPstNum->SetCaption(QString::asprintf(CurrentPreset >= 1 ? "U%02d" : "F%02d", CurrentPreset));
        lbPstName->SetCaption(NameText(m.GetPresetName(), 14));
        for (int c = 0; c < 8; ++c) OverlayDirtyMasks[static_cast<std::size_t>(c)] = 0xFF;
        GainPageDirtyMasks = {0xFFFF, 0xFFFF};
        RefreshGainPageOverlays();
        for (int c = 0; c < 8; ++c) LoadInputControls(c);
        LoadEffectControls();
        for (int c = 8; c < 16; ++c) LoadOutputControls(c);
        // The unit button rewrites every delay text from the faders just loaded; an unknown
        // unit shows milliseconds (the model keeps its value).
        const int unit = m.GetDelayUnit();
        auto* button = FindComponentAs<TPkBmpButton>(QStringLiteral("pkbUnit%1").arg(unit <= 2 ? unit : 0));
        if (button) {
            button->SetDown(true);
            button->Click();
        }
        if (TestSignalWindowExists()) LoadTestSignalWindow(m.GetTestSignalMode(), m.GetTestSignalFrequency());
        if (auto* matrix = FindComponentAs<TControl>("pbMatrix")) matrix->update();
        SetMemoryModeChecked(m.GetMemoryMode());
        if (GroupVolumeWindowExists())
            for (int g = 0; g < 2; ++g) {
                const protocol::GroupControl group = m.GetSubControl(g);
                LoadGroupVolumeWindow(g, group.VolumeMuteWord(), group.ChannelMask);
            }
        if (AutomixWindowExists()) LoadAutomixSlope(m.GetAutomixSlope());
        if (LinkWindowExists()) {
            RefreshLinkWindow();
            for (int c = 0; c < 16; ++c) UpdateDelayLine(c);
        }
    }
    for (int g = 0; g < 16; ++g) {
        UpdatePeqCurve(g);
        UpdateHighPassCurve(g);
        UpdateLowPassCurve(g);
    }
    UpdatePeqCurve(CHANNEL_EFFECT);
    SelectFirstEqBands();
    // The band editors show the bands just selected, not values of the state before the
    // refresh: the effect page's, and the channel page editor's for the channel it edits.
    LoadSelectedBandEditor(CHANNEL_EFFECT);
    if (IsChannelPage(EditorChannel)) LoadSelectedBandEditor(EditorChannel);
    if (IsChannelPage(CurrentPage))
        RefreshChannelOverlays(PageChannel);  // the graph the page shows
    else if (CurrentPage == PAGE_GAIN)
        RefreshGainPageOverlays();
    UpdateMatrixExclusion();
}

}  // namespace kova::mainwindow
