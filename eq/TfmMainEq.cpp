/*
 * Runs the EQ window's response graphs, band tables, band and cut-filter faders and overlay
 * buttons. Each handler finds its widgets by name, built from a prefix and a channel suffix
 * (EqSuffix, EditorGroup, CutGroup, Letter). It then writes the edited band or cut filter into
 * UnitControl, sends it where needed and redraws the channel's Plot in CurvePlots. Fast sources
 * such as faders and marker drags only store a pending value and arm a one-shot timer, whose
 * callback goes through DeferToNextFrame so redraws wait for the next display frame.
 * SelectedCurveBlock holds the dragged marker, -1 when none.
 */
#include "eq/TfmMainEq.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"
#include "eq/response/BandEditing.h"
#include "eq/response/CurveUpdates.h"
#include "eq/response/Plot.h"
#include "eq/response/ResponseTables.h"
#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/Commands.h"
#include "protocol/LUnitControl.h"
#include "protocol/LinkGroups.h"
#include "protocol/ValueScales.h"

namespace kova::eq {

namespace {

constexpr int kEffect = protocol::CHANNEL_EFFECT;
constexpr TColor kDragTextColour = TColorOf(0x8000);
// The frequency range every graph of the window shows, in response-axis points.
constexpr double kGraphXMin = 966.0;
constexpr double kGraphXMax = 3840.0;

// Channels 0-7 are inputs and 8-15 outputs in every group split below (base, Letter, EqSuffix, the
// bypass bit).
bool IsChannel(int c) { return c >= 0 && c < 16; }
bool HasCalculator(int c) { return IsChannel(c) || c == kEffect; }

// The bands of channel c that its table shows: 7 for outputs, 5 for inputs and the effect
// channel (fewer when the table has fewer rows).
int BandCount(int c, const TMyPEQAllpass& table) {
    // Example: an output with a 10-row table shows min(10, 7) = 7 bands; an input whose table has
    // 4 rows shows min(4, 5) = 4.
    return std::min(table.GetChannelNumber(), c >= 8 && c < 16 ? 7 : 5);
}

// Sets the update guard for a scope; cleared again when the scope ends, also by an exception.
class GuardScope {
public:
    explicit GuardScope(bool& guard) : guard_(guard) { guard_ = true; }
    ~GuardScope() { guard_ = false; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    bool& guard_;
};

// Senders that are not IComponent give -1, a value outside 0-15 that the channel range checks
// below reject.
int TagOf(QObject* o) {
    auto* c = dynamic_cast<IComponent*>(o);
    return c ? int(c->Tag()) : -1;
}

// Turns the std::string results of the editor text helpers into text for the Qt boxes.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The shared editor of c's group: "Eff", "Out1" or "InA".
QString EditorGroup(int c) {
    if (c == kEffect) return QStringLiteral("Eff");
    return c > 7 ? QStringLiteral("Out1") : QStringLiteral("InA");
}

// The cut-filter editor of c's group (the effect channel counts with the outputs).
QString CutGroup(int c) { return c >= 8 ? QStringLiteral("Out1") : QStringLiteral("InA"); }

// "A".."H" for inputs, "1".."8" for outputs.
QString Letter(int c) { return c < 8 ? QString(QChar('A' + c)) : QString::number(c - 7); }

// The graph names of the calculators, by index.
QString GraphName(int index) {
    // Other indices map through EqSuffix: 3 gives "fftDrawInD", 9 gives "fftDrawOut2" and 18 gives
    // "fftDrawEff".
    if (index == 16) return QStringLiteral("fftDrawGainIn");
    if (index == 17) return QStringLiteral("fftDrawGainOut");
    return "fftDraw" + TfmMainEq::EqSuffix(index);
}

// Ends a held marker when its graph goes away or the window loses the focus: the release may
// then never reach the graph.
class DragWatch : public QObject {
public:
    explicit DragWatch(TfmMainEq& main) : main_(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a held marker matters here; returning false lets every event reach the graph as
        // usual.
        if (main_.SelectedCurveBlock == -1) return false;
        const QEvent::Type t = event->type();
        // Children hear of their window's deactivation as an activation change.
        const bool deactivated =
            t == QEvent::WindowDeactivate ||
            (t == QEvent::ActivationChange && watched->isWidgetType() && !static_cast<QWidget*>(watched)->isActiveWindow());
        // EndCurveDrag resets the cut boxes of the watched graph's group and clears
        // SelectedCurveBlock, so later moves are hovers again.
        if (t == QEvent::Hide || deactivated) main_.EndCurveDrag(watched);
        return false;
    }

private:
    TfmMainEq& main_;
};

}  // namespace

// Each timer calls back into this object and runs only after one of the edit handlers below starts
// it.
TfmMainEq::TfmMainEq(platform::IClock& clock)
    : TfmMainConnection(clock),
      tmEqCurve(clock, [this] { tmEqCurveTimer(); }),
      tmHpLpCurve(clock, [this] { tmHpLpCurveTimer(); }),
      tmMouseEqCurve(clock, [this] { tmMouseEqCurveTimer(); }) {}

TfmMainEq::~TfmMainEq() {
    // The timers are stopped here because their callbacks capture this.
    tmEqCurve.stop();
    tmHpLpCurve.stop();
    tmMouseEqCurve.stop();
}

// Examples: 0 gives "InA", 7 gives "InH", 8 gives "Out1", 15 gives "Out8"; any other value gives
// "Eff".
QString TfmMainEq::EqSuffix(int c) {
    if (c >= 0 && c < 8) return QStringLiteral("In") + QChar('A' + c);
    if (c >= 8 && c < 16) return QStringLiteral("Out%1").arg(c - 7);
    return QStringLiteral("Eff");
}

template <class T>
T* TfmMainEq::Find(const QString& name) const {
    // The result is null when no control has that name or when it is not a T, so callers check it
    // before use.
    return dynamic_cast<T*>(FindEqControl(name));
}

LMyFFTDrawPhase* TfmMainEq::Graph(int c) const { return Find<LMyFFTDrawPhase>("fftDraw" + EqSuffix(c)); }

int TfmMainEq::DisplayFrameMillis() const {
    double hz = 60.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen(); s && s->refreshRate() > 1.0) hz = s->refreshRate();
    // Falls back to 60 Hz when there is no GUI application, no primary screen or no refresh rate
    // above 1 Hz. The value is rounded up: 60 Hz gives ceil(16.67) = 17 ms and 144 Hz gives 7 ms.
    return int(std::ceil(1000.0 / hz));
}

void TfmMainEq::CreateCurvePlots() {
    // The one watcher is shared by all watched graphs and lives as long as this window.
    if (!dragWatch_) dragWatch_ = std::make_unique<DragWatch>(*this);
    // Builds nineteen plots: 0-15 for the channels, 16 and 17 for the Gain page's input and output
    // graphs, and 18 for the graph GraphName calls "fftDrawEff".
    for (int i = 0; i < 19; ++i) {
        auto* graph = Find<LMyFFTDrawPhase>(GraphName(i));
        if (graph) {
            // Fixed ranges: 12.7 Hz to 24.47 kHz on the response axis, -18 to +18 dB.
            graph->SetXAutoScale(false);
            graph->SetYAutoScale(false);
            graph->SetFFTNuimber(FftEnums::n4096);
            graph->SetSampleRate(FftEnums::n96000);
            graph->SetXYMinMax(kGraphXMin, kGraphXMax, -18.0, 18.0);
        }
        // A Plot is made even when its graph is missing, so each CurvePlots[i] is non-null after
        // this call; a second call reuses the Plot and rebinds the graph.
        if (!plots_[i]) plots_[i] = std::make_unique<Plot>(graph);
        plots_[i]->SetGraph(graph);
        plots_[i]->SetPhaseMode(false);
        CurvePlots[i] = plots_[i].get();
        // Drags are watched on the channel and effect graphs; the two Gain page graphs are left
        // unwatched.
        if (graph && i != 16 && i != 17) graph->installEventFilter(dragWatch_.get());
    }
    // The Gain page starts with input 1 and output 1 shown.
    for (const char* n : {"lbbShowAGain", "lbbShow1Gain"})
        if (auto* b = Find<TLbPowerButton>(n)) b->SetActive(true);
    // No marker is held after the plots are rebuilt.
    SelectedCurveBlock = -1;
}

// ---------------------------------------------------------------- frame pacing

bool TfmMainEq::DeferToNextFrame(platform::Timer& timer) {
    // Returns true when the last redraw was less than a frame ago, and re-arms the timer for the
    // remainder; the caller then returns and runs again when the timer fires. Example at 60 Hz (17
    // ms): a redraw 5 ms ago restarts the timer for 12 ms. Otherwise the redraw is due: the timer
    // stops, lastCurveUpdate_ becomes now and CurveUpdateCount grows. A negative elapsed time also
    // counts as due. lastCurveUpdate_ is shared by the three timers, so one redraw also delays the
    // other two.
    const platform::Millis now = LinkClock().now();
    const platform::Millis frame = DisplayFrameMillis();
    const platform::Millis elapsed = now - lastCurveUpdate_;
    if (elapsed >= 0 && elapsed < frame) {
        timer.start(frame - elapsed, platform::TimerKind::OneShot);
        return true;
    }
    timer.stop();
    lastCurveUpdate_ = now;
    ++CurveUpdateCount;
    return false;
}

// ---------------------------------------------------------------- curves

void TfmMainEq::MarkCurveDirty(int c) {
    // Marks c's curve as changed for every graph of its group, c's own included, and for the Gain
    // page. Example: c = 10 gives m = 1024, which is OR-ed into OverlayDirtyMasks[8..15] and
    // GainPageDirtyMasks[1]. The bits are cleared as overlays are copied or as their buttons are
    // clicked.
    if (!IsChannel(c)) return;
    const int m = 1 << c;
    const int base = c < 8 ? 0 : 8;
    for (int y = base; y < base + 8; ++y) OverlayDirtyMasks[y] |= m;
    GainPageDirtyMasks[c < 8 ? 0 : 1] |= m;
}

void TfmMainEq::RefreshChannelOverlays(int y) {
    // Copies into graph y the total response of each other channel of its group whose bit is
    // dirty, clears that bit, and shows the curve when its overlay button is on. A button is named
    // by the shown channel, then the graph channel: y = 2 and x = 0 look for "lbbShowAInC".
    // Overlay blocks are numbered by position in the group, so x = 9 on an output graph uses
    // kFirstOverlayBlock + 1.
    if (!IsChannel(y)) return;
    const int base = y < 8 ? 0 : 8;
    const QString group = y < 8 ? QStringLiteral("In") : QStringLiteral("Out");
    Plot* target = CurvePlots[y];
    for (int x = base; x < base + 8; ++x) {
        if (x == y) continue;
        auto* button = Find<TLbPowerButton>("lbbShow" + Letter(x) + group + Letter(y));
        // A missing button stops the whole pass, before the graph is redrawn.
        if (!button) return;
        const int bit = 1 << x;
        const int id = kFirstOverlayBlock + (x - base);
        // A clean bit means block id already holds this channel's latest copy, so nothing is
        // redone for it.
        if (!(OverlayDirtyMasks[y] & bit)) continue;
        OverlayDirtyMasks[y] &= ~bit;
        // The copy is made even when the overlay is hidden, so the block holds this curve when its
        // button is later turned on.
        if (target && CurvePlots[x])
            target->Block(id).MutableResponse() = CurvePlots[x]->Block(kTotalBlock).Response();
        if (target && button->Active()) target->ShowBlockCurve(id, CurveColors[x]);
    }
    if (auto* graph = Graph(y)) graph->UpdateCurvePage();
}

void TfmMainEq::RefreshGainPageOverlays() {
    // Copies every channel's total response into block x of its half's Gain page plot (16 for
    // inputs, 17 for outputs) on each call. It then shows the curves whose button is on and whose
    // bit is dirty. The buttons are "lbbShowAGain" to "lbbShowHGain" and "lbbShow1Gain" to
    // "lbbShow8Gain".
    Plot* in = CurvePlots[16];
    Plot* out = CurvePlots[17];
    for (int x = 0; x < 16; ++x) {
        Plot* target = x < 8 ? in : out;
        if (target && CurvePlots[x]) target->Block(x).MutableResponse() = CurvePlots[x]->Block(kTotalBlock).Response();
    }
    for (int x = 0; x < 16; ++x) {
        auto* button = Find<TLbPowerButton>("lbbShow" + Letter(x) + "Gain");
        if (!button) return;
        int& mask = GainPageDirtyMasks[x < 8 ? 0 : 1];
        Plot* target = x < 8 ? in : out;
        // A dirty bit stays set while its button is off; lbbShowAGainClick and lbbShow1GainClick
        // clear it when the button is clicked.
        if (button->Active() && (mask & (1 << x))) {
            mask &= ~(1 << x);
            if (target) target->ShowBlockCurve(x, CurveColors[x]);
        }
    }
    for (const char* n : {"fftDrawGainIn", "fftDrawGainOut"})
        if (auto* g = Find<LMyFFTDrawPhase>(n)) g->UpdateCurvePage();
}

void TfmMainEq::UpdatePeqCurve(int c) {
    // Recomputes each shown band of c from its table row into the plot, then draws the total;
    // bands beyond BandCount keep their previous curves.
    if (!HasCalculator(c) || !CurvePlots[c]) return;
    auto* table = Find<TMyPEQAllpass>("peqPeq" + EqSuffix(c));
    if (!table) return;
    Plot& plot = *CurvePlots[c];
    for (int row = 0; row < BandCount(c, *table); ++row)
        ApplyPeqBand(plot, row, table->GetGainValue(row), table->GetFreqValue(row), table->GetQValue(row),
                     table->GetTypeValue(row), table->GetBypassValue(row));
    plot.DrawTotal(c);
}

void TfmMainEq::UpdateHighPassCurve(int c) {
    // The curve is computed by eq::UpdateHighPassCurve from UnitControl's stored values for c, not
    // from the faders.
    if (IsChannel(c) && CurvePlots[c]) eq::UpdateHighPassCurve(*CurvePlots[c], *UnitControl, c);
}

void TfmMainEq::UpdateLowPassCurve(int c) {
    if (IsChannel(c) && CurvePlots[c]) eq::UpdateLowPassCurve(*CurvePlots[c], *UnitControl, c);
}

void TfmMainEq::SynthesizeCutFilter(bool highPass, int cutSlope, double frequency, int baseBlock, int c) {
    if (IsChannel(c) && CurvePlots[c]) eq::SynthesizeCutFilter(*CurvePlots[c], highPass, cutSlope, frequency, baseBlock);
}

void TfmMainEq::RepaintResponsePlots() {
    // Schedules a repaint of the sixteen channel graphs only; the first missing graph ends the
    // loop.
    for (int c = 0; c < 16; ++c) {
        auto* g = Graph(c);
        if (!g) return;
        g->update();
    }
}

// ---------------------------------------------------------------- band editing

void TfmMainEq::peqPeqInAChange(QObject* Sender) {
    // Runs whenever a table row changes, including changes made by the table setters in the
    // timers. The row handled is the table's current index. While a marker is held this handler
    // does nothing, and DragBand stores the band itself.
    auto* table = dynamic_cast<TMyPEQAllpass*>(Sender);
    if (!table || SelectedCurveBlock != -1) return;
    const int c = int(table->Tag());
    const int r = table->GetNowIndex();
    const QString s = EqSuffix(c);
    auto* graph = Find<LMyFFTDrawPhase>("fftDraw" + s);
    auto* button = Find<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(r + 1) + s);
    auto* label = Find<TControl>("lbFftParam" + s);
    // The graph, the band's button and the parameter label must exist, and r must be one of the
    // shown bands.
    if (!graph || !button || !label || !HasCalculator(c) || r < 0 || r >= BandCount(c, *table)) return;
    const float f = float(table->GetFreqValue(r));
    const double g = table->GetGainValue(r);
    double q = table->GetQValue(r);
    const int t = table->GetTypeValue(r);
    const bool b = table->GetBypassValue(r);
    // A type change resets Q; shelves and passes keep Q at or below 3.0. Rewriting the row runs
    // this handler again for the corrected row first.
    const int modelType = UnitControl->GetPeqBand(c, r).Type;
    const int defaultQ = UnitControl->GetDefaultPeqBand(c, r).Q;
    const QRuleResult rule = ApplyQRule(t, modelType, q, defaultQ);
    if (rule.rowQIndex) table->SetQValue(r, *rule.rowQIndex);
    q = rule.q;
    const int fi = protocol::FrequencyToIndex(f);
    const int gi = protocol::GainToIndex(g);
    const int qi = protocol::QToIndex(q);
    // The Q correction above is kept even during an update; only the redraw, the store and the
    // editors are skipped.
    if (IsUpdating()) return;
    button->SetDown(true);
    table->SetNowIndex(r);
    if (Plot* plot = CurvePlots[c]) {
        ApplyPeqBand(*plot, r, g, f, q, t, b);
        plot->ShowBandDetail(t, r, float(g), float(q), true);
        plot->DrawTotal(c);
    }
    graph->UpdateCurvePage();
    // Packs the band for UnitControl: the gain index sits in the low 16 bits with the frequency
    // index above it, and the Q word is the Q index plus 256 times the type. Example: gi = 30, fi
    // = 100, qi = 20 and t = 2 give 6553630 and 532.
    UnitControl->SetPeqBand(c, r, std::uint32_t(gi) + 65536u * std::uint32_t(fi), std::uint16_t(qi + 256 * t),
                            b ? 1 : 0);
    // The shared faders and boxes are loaded last; LoadBandEditors returns at once while
    // IsUpdating() holds.
    LoadBandEditors(c, true, q, g, f);
}

// Makes r the current band of c without changing it: the faders, marker, band detail and label
// follow the row's stored values. fromButton tells whether the band's button was the source. If
// so, the button is already down and focus moves to the frequency box; otherwise, as after a table
// click, the button is pushed here.
void TfmMainEq::SelectBand(int c, int r, bool fromButton) {
    const QString s = EqSuffix(c);
    auto* table = Find<TMyPEQAllpass>("peqPeq" + s);
    auto* graph = Find<LMyFFTDrawPhase>("fftDraw" + s);
    auto* button = Find<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(r + 1) + s);
    auto* label = Find<TControl>("lbFftParam" + s);
    if (!table || !graph || !button || !label || !HasCalculator(c) || r < 0 || r >= BandCount(c, *table)) return;
    if (!fromButton) button->SetDown(true);
    const double f = table->GetFreqValue(r);
    const double g = table->GetGainValue(r);
    const double q = table->GetQValue(r);
    const int t = table->GetTypeValue(r);
    table->SetNowIndex(r);
    LoadBandEditors(c, true, q, g, f);
    if (Plot* plot = CurvePlots[c]) {
        plot->PlaceMarker(r, float(g), kMarkerBand);
        plot->ShowBandDetail(t, r, float(g), float(q), true);
        plot->DrawTotal(c);
    }
    graph->UpdateCurvePage();
    label->SetVisible(true);
    if (fromButton) FocusBandFrequencyBox(c);
}

void TfmMainEq::peqPeqInAEditMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
    auto* table = dynamic_cast<TMyPEQAllpass*>(Sender);
    if (!table) return;
    // Selects the row the table holds as current, through SelectBand, without moving the focus.
    SelectBand(int(table->Tag()), table->GetNowIndex(), false);
}

// Marks each wheel event over the type selector as handled and does nothing else.
void TfmMainEq::peqPeqInAPeqTypeMouseWheel(QObject*, bool& Handled) { Handled = true; }

void TfmMainEq::pkbEq1InAClick(QObject* Sender) {
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button) return;
    // The button's GroupIndex is one above the channel and its Tag is the band row: GroupIndex 9
    // with Tag 2 selects the third band of channel 8 ("Out1").
    SelectBand(button->GroupIndex() - 1, int(button->Tag()), true);
}

void TfmMainEq::ArmEqCurve() {
    // Records the page channel as the target of the pending band edit. The 1 ms one-shot starts
    // only when idle, so a burst of fader moves ends in one timer run that applies the latest
    // values.
    PendingEditChannel = EqPageChannel();
    bandPending_.channel = PendingEditChannel;
    if (!tmEqCurve.active()) tmEqCurve.start(1, platform::TimerKind::OneShot);
}

void TfmMainEq::isEqFreqInAChange(QObject* Sender) {
    if (IsUpdating()) return;
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = Find<TRoundEdit>("cvdEqFreq" + EditorGroup(EqEditorChannel()));
    if (!fader || !box) return;
    // The box shows the new frequency at once, but the table row changes only when tmEqCurveTimer
    // runs. In bandPendingMask_, bit 1 marks a pending frequency, 2 a Q and 4 a gain.
    const auto f = float(protocol::IndexToFrequency(fader->Position()));
    box->SetText(Q(EditorFrequencyText(f)));
    PendingEditKind = 0;
    PendingFreq = f;
    bandPending_.freq = f;
    bandPendingMask_ |= 1;
    ArmEqCurve();
}

void TfmMainEq::isEqBwInAChange(QObject* Sender) {
    if (IsUpdating()) return;
    const int e = EqEditorChannel();
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = Find<TRoundEdit>("cvdEqBw" + EditorGroup(e));
    auto* table = Find<TMyPEQAllpass>("peqPeq" + EqSuffix(e));
    if (!fader || !box) return;
    if (table) {
        const int r = table->GetNowIndex();
        // The Q limit depends on the current row's type; the fader stays as it is when the table
        // or a valid row is missing.
        if (r >= 0 && r < TMyPEQAllpass::kRows) {
            const int limited = LimitQPosition(table->GetTypeValue(r), fader->Position());
            // The corrected position runs this handler again.
            if (limited != fader->Position()) fader->SetPosition(limited);
        }
    }
    const int p = fader->Position();
    box->SetText(Q(EditorQText(p)));
    PendingEditKind = 1;
    // The fader position itself is stored and later passed to SetQValue, which also takes
    // rule.rowQIndex in peqPeqInAChange.
    PendingQ = float(p);
    bandPending_.q = float(p);
    bandPendingMask_ |= 2;
    ArmEqCurve();
}

void TfmMainEq::isEqGainInAChange(QObject* Sender) {
    if (IsUpdating()) return;
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = Find<TRoundEdit>("cvdEqGain" + EditorGroup(EqEditorChannel()));
    if (!fader || !box) return;
    const int p = fader->Position();
    box->SetText(Q(EditorGainText(p)));
    PendingEditKind = 2;
    // Gain is stored in dB, converted from the fader index.
    PendingGain = double(protocol::IndexToGain(p));
    bandPending_.gain = PendingGain;
    bandPendingMask_ |= 4;
    ArmEqCurve();
}

void TfmMainEq::tmEqCurveTimer() {
    // While the run is deferred, the mask and values stay pending and later fader moves overwrite
    // them, so only the newest value of each kind is applied.
    if (DeferToNextFrame(tmEqCurve)) return;
    // The mask is cleared before the setters run, so edits raised during them start a new batch.
    const int kinds = std::exchange(bandPendingMask_, 0);
    auto* table = Find<TMyPEQAllpass>("peqPeq" + EqSuffix(bandPending_.channel));
    if (!table) return;
    const int r = table->GetNowIndex();
    // The row is the table's current one when the timer fires, not the one current when the fader
    // moved.
    if (r < 0 || r >= BandCount(bandPending_.channel, *table)) return;
    // Each setter raises the table's change event, which stores, sends and redraws the band.
    if (kinds & 1) table->SetFreqValue(r, bandPending_.freq);
    if (kinds & 2) table->SetQValue(r, bandPending_.q);
    if (kinds & 4) table->SetGainValue(r, bandPending_.gain);
}

// Shows a band in the shared editor of c's group, with enabled switching the three faders
// together. The gain and Q boxes are written from the fader positions after these are set, so they
// show the value rounded to a fader step. The frequency box uses freqHz directly.
void TfmMainEq::LoadBandEditors(int c, bool enabled, double q, double gainDb, double freqHz) {
    if (IsUpdating()) return;
    const QString e = EditorGroup(c);
    auto* freq = Find<TCustomTrackBar>("isEqFreq" + e);
    auto* bw = Find<TCustomTrackBar>("isEqBw" + e);
    auto* gain = Find<TCustomTrackBar>("isEqGain" + e);
    auto* freqBox = Find<TRoundEdit>("cvdEqFreq" + e);
    auto* bwBox = Find<TRoundEdit>("cvdEqBw" + e);
    auto* gainBox = Find<TRoundEdit>("cvdEqGain" + e);
    if (!freq || !bw || !gain || !freqBox || !bwBox || !gainBox) return;
    // UiUpdateGuard stays true until the method returns, even if a setter throws.
    GuardScope guard(UiUpdateGuard);
    freq->SetPosition(protocol::FrequencyToIndex(freqHz));
    freq->SetEnabled(enabled);
    freqBox->SetText(Q(EditorFrequencyText(float(freqHz))));
    gain->SetPosition(protocol::GainToIndex(gainDb));
    gain->SetEnabled(enabled);
    gainBox->SetText(Q(EditorGainText(gain->Position())));
    bw->SetPosition(protocol::QToIndex(q));
    bw->SetEnabled(enabled);
    bwBox->SetText(Q(EditorQText(bw->Position())));
}

void TfmMainEq::FocusBandFrequencyBox(int c) {
    if (auto* box = Find<TRoundEdit>("cvdEqFreq" + EditorGroup(c))) box->SetFocus();
}

void TfmMainEq::cvdEqFreqInAKeyDown(QObject*, int& Key, TShiftState) {
    // BandEditorKey maps a key to a fader and a step, and any other key does nothing. Moving the
    // fader runs its change handler, which updates the box and arms the band timer as a drag
    // would.
    const auto step = BandEditorKey(Key);
    if (!step) return;
    static const char* const prefixes[] = {"isEqFreq", "isEqBw", "isEqGain"};
    // step->fader indexes prefixes: 0 is frequency, 1 is Q (bw) and 2 is gain.
    auto* fader = Find<TCustomTrackBar>(QString::fromLatin1(prefixes[int(step->fader)]) + EditorGroup(EqEditorChannel()));
    if (fader) fader->SetPosition(fader->Position() + step->delta);
}

void TfmMainEq::cvdEqFreqInAExit(QObject*) {}

void TfmMainEq::lbbEqResetInAClick(QObject* Sender) {
    // The tag is the channel; senders without a valid channel are ignored.
    const int c = TagOf(Sender);
    if (HasCalculator(c)) ShowEqReset(c);
}

// Restores each band of c to UnitControl's default, from the last band to the first: 7 bands for
// outputs, 5 otherwise. Each band is stored, sent to the device, written into the table and drawn
// into the plot unbypassed. The total curve is not redrawn here.
void TfmMainEq::ResetChannelEq(int c) {
    if (!HasCalculator(c)) return;
    auto* table = Find<TMyPEQAllpass>("peqPeq" + EqSuffix(c));
    if (!table) return;
    const int bands = IsChannel(c) && c >= 8 ? 7 : 5;
    // Row 0 becomes current before the rows are rewritten.
    table->SetNowIndex(0);
    for (int band = bands - 1; band >= 0; --band) {
        const protocol::PeqBand d = UnitControl->GetDefaultPeqBand(c, band);
        UnitControl->SetPeqBand(c, band, d, false);
        SendCommand(protocol::CM_MCS_PEQ(GetDeviceId(), c, band, d, 0), true);
        const double gain = double(protocol::IndexToGain(d.Gain));
        const double freq = protocol::IndexToFrequency(d.Frequency);
        table->SetEqParamValue(band, freq, d.Q, gain, d.Type, false);
        // d.Q is an index: QTable turns it into the Q value the plot needs, while the table takes
        // the index itself.
        if (Plot* plot = CurvePlots[c]) ApplyPeqBand(*plot, band, gain, freq, protocol::QTable.at(d.Q), d.Type, false);
    }
}

// ---------------------------------------------------------------- cut filters

void TfmMainEq::CutFaderChange(QObject* Sender, bool highPass) {
    // highPass selects the low-cut controls. A low cut is the high-pass filter in records[0], and
    // the high cut is the low-pass in records[1]. The edited record takes the fader's index and
    // the current slope: a pressed bypass gives 0 and list item k gives k + 1. UnitControl
    // receives both words at once, and the curve redraw is left to tmHpLpCurve.
    if (IsUpdating()) return;
    const QString e = CutGroup(EqEditorChannel());
    const QString kind = highPass ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    auto* box = Find<TRoundEdit>("cvd" + kind + "Freq" + e);
    auto* bypass = Find<TPkBmpButton>("pkb" + kind + "Bypass" + e);
    auto* list = Find<TPkComboBox>("pkc" + kind + "Slop" + e);
    const int page = EqPageChannel();
    // The editors belong to EqEditorChannel's group, while the curve and the stored filter belong
    // to the page channel; both must be 0-15.
    if (!fader || !box || !bypass || !list || !IsChannel(page) || !IsChannel(EqEditorChannel())) return;
    const int pos = fader->Position();
    const auto f = float(protocol::IndexToFrequency(pos));
    box->SetText(Q(EditorFrequencyText(f)));
    // auto makes records a copy of the editor channel's two filters; only the edited one changes
    // before both are stored on the page channel.
    auto records = UnitControl->GetCutFilters(EqEditorChannel());
    const int slope = bypass->Down() ? 0 : list->ItemIndex() + 1;
    auto& edited = records[highPass ? 0 : 1];
    edited.Slope = std::uint16_t(slope);
    edited.Frequency = std::uint16_t(pos);
    if (!tmHpLpCurve.active()) tmHpLpCurve.start(1, platform::TimerKind::OneShot);
    PendingEditChannel = page;
    PendingFreq = f;
    PendingSlope = slope;
    PendingEditKind = highPass ? 1 : 0;
    cutPending_ = {page, slope, highPass, f};
    if (highPass)
        UnitControl->SetHighPass(page, records[0].Word(), records[1].Word());
    else
        UnitControl->SetLowPass(page, records[0].Word(), records[1].Word());
}

void TfmMainEq::isLowCutFreqInAChange(QObject* Sender) { CutFaderChange(Sender, true); }
void TfmMainEq::isHighCutFreqInAChange(QObject* Sender) { CutFaderChange(Sender, false); }

void TfmMainEq::tmHpLpCurveTimer() {
    if (DeferToNextFrame(tmHpLpCurve)) return;
    // Draws the last pending cut edit from either source, the fader or a marker drag. Both kinds
    // are synthesized with kHighPassBlock as base; band detail 5 is the high-pass and 6 the
    // low-pass.
    const auto p = cutPending_;
    if (!IsChannel(p.channel) || !CurvePlots[p.channel]) return;
    Plot& plot = *CurvePlots[p.channel];
    eq::SynthesizeCutFilter(plot, p.highPass, p.slope, p.freq, kHighPassBlock);
    if (p.highPass)
        plot.ShowBandDetail(5, kHighPassBlock, 0, 0, true);
    else
        plot.ShowBandDetail(6, kLowPassBlock, 0, 0, true);
    plot.DrawTotal(p.channel);
    if (auto* g = Graph(p.channel)) g->UpdateCurvePage();
}

void TfmMainEq::CutSettingChange(bool highPass) {
    // Slope and bypass changes redraw at once, without the timer, using the fader's current
    // position. As in CutFaderChange, both filter words are stored on the page channel.
    if (IsUpdating()) return;
    const QString e = CutGroup(EqEditorChannel());
    const QString kind = highPass ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    auto* fader = Find<TCustomTrackBar>("is" + kind + "Freq" + e);
    auto* bypass = Find<TPkBmpButton>("pkb" + kind + "Bypass" + e);
    auto* list = Find<TPkComboBox>("pkc" + kind + "Slop" + e);
    const int page = EqPageChannel();
    if (!fader || !bypass || !list || !IsChannel(page) || !IsChannel(EqEditorChannel())) return;
    auto records = UnitControl->GetCutFilters(EqEditorChannel());
    const int slope = bypass->Down() ? 0 : list->ItemIndex() + 1;
    auto& edited = records[highPass ? 0 : 1];
    edited.Slope = std::uint16_t(slope);
    edited.Frequency = std::uint16_t(fader->Position());
    if (Plot* plot = CurvePlots[page]) {
        eq::SynthesizeCutFilter(*plot, highPass, slope, protocol::IndexToFrequency(fader->Position()), kHighPassBlock);
        if (highPass)
            plot->ShowBandDetail(5, kHighPassBlock, 0, 0, true);
        else
            plot->ShowBandDetail(6, kLowPassBlock, 0, 0, true);
        plot->DrawTotal(page);
    }
    if (auto* g = Graph(page)) g->UpdateCurvePage();
    if (highPass)
        UnitControl->SetHighPass(page, records[0].Word(), records[1].Word());
    else
        UnitControl->SetLowPass(page, records[0].Word(), records[1].Word());
}

void TfmMainEq::pkcLowCutSlopInAChange(QObject*) { CutSettingChange(true); }
void TfmMainEq::pkcHighCutSlopInAChange(QObject*) { CutSettingChange(false); }
void TfmMainEq::pkbLowCutBypassInAClick(QObject*) { CutSettingChange(true); }
void TfmMainEq::pkbHighCutBypassInAClick(QObject*) { CutSettingChange(false); }

// ---------------------------------------------------------------- overlays

void TfmMainEq::lbbShowAGainClick(QObject* Sender) {
    // The tag is the input x (0-7) whose block on the input Gain plot (16) is shown or hidden.
    // Clearing its bit keeps RefreshGainPageOverlays from showing it again until the channel is
    // next marked dirty.
    auto* button = dynamic_cast<TLbPowerButton*>(Sender);
    const int x = TagOf(Sender);
    if (!button || x < 0 || x > 7) return;
    GainPageDirtyMasks[0] &= ~(1 << x);
    if (Plot* plot = CurvePlots[16]) {
        if (button->Active())
            plot->ShowBlockCurve(x, CurveColors[x]);
        else
            plot->HideCurve(x);
    }
    if (auto* g = Find<LMyFFTDrawPhase>("fftDrawGainIn")) g->UpdateCurvePage();
}

void TfmMainEq::lbbShow1GainClick(QObject* Sender) {
    // Works like the input version for outputs 8-15 on plot 17; the block number is again the
    // channel itself.
    auto* button = dynamic_cast<TLbPowerButton*>(Sender);
    const int x = TagOf(Sender);
    if (!button || x < 8 || x > 15) return;
    GainPageDirtyMasks[1] &= ~(1 << x);
    if (Plot* plot = CurvePlots[17]) {
        if (button->Active())
            plot->ShowBlockCurve(x, CurveColors[x]);
        else
            plot->HideCurve(x);
    }
    if (auto* g = Find<LMyFFTDrawPhase>("fftDrawGainOut")) g->UpdateCurvePage();
}

void TfmMainEq::OverlayButtonClick(int y, QObject* Sender) {
    // y is the graph's channel, bound per graph in EqHandlers. The sender's tag is the overlaid
    // channel x, which must be in y's group and differ from y. Example: y = 3 and x = 5 use block
    // kFirstOverlayBlock + 5 with CurveColors[5].
    auto* button = dynamic_cast<TLbPowerButton*>(Sender);
    const int x = TagOf(Sender);
    const int base = y < 8 ? 0 : 8;
    if (!button || !IsChannel(y) || x < base || x >= base + 8 || x == y) return;
    OverlayDirtyMasks[y] &= ~(1 << x);
    const int id = kFirstOverlayBlock + (x - base);
    if (Plot* plot = CurvePlots[y]) {
        if (button->Active())
            plot->ShowBlockCurve(id, CurveColors[x]);
        else
            plot->HideCurve(id);
    }
    if (auto* g = Graph(y)) g->UpdateCurvePage();
}

// ---------------------------------------------------------------- EQ bypass

void TfmMainEq::lbbEqBypassInAClick(QObject* Sender) {
    // The bypass mask holds one bit per channel of the group (b = c - 8 for outputs). The click
    // tests c's bit but sets or clears every bit in links together. Example: c = 10 gives b = 2;
    // if bit 4 is set, all link bits are cleared and the text emptied, otherwise they are set and
    // "BYPASS" is drawn.
    const int c = TagOf(Sender);
    if (!IsChannel(c)) return;
    auto* graph = Graph(c);
    if (!graph) return;
    const int b = c < 8 ? c : c - 8;
    int w = UnitControl->GetEqBypassMask(c);
    const int links = protocol::LinkGroupMask(c, [this](int ch) { return UnitControl->GetLinkMask(ch); });
    int on = 0;
    if (w & (1 << b)) {
        graph->DrawTextA(graph->width() / 3, graph->height() / 4, 60, clBtnFace, "Times New Roman", "");
        w &= ~links;
    } else {
        graph->DrawTextA(graph->width() / 3, graph->height() / 4, 60, clBtnFace, "Times New Roman", "BYPASS");
        w |= links;
        on = 1;
    }
    UnitControl->SetEqBypassMask(c, std::uint16_t(w));
    graph->UpdateCurvePage();
    // One command is sent, for c alone, although the stored mask may change for linked channels
    // too.
    SendCommand(protocol::CM_MCS_CMD(GetDeviceId(), protocol::CMD_EQ_BYPASS, c, on), false);
}

void TfmMainEq::lbbEqBypassEffClick(QObject*) {
    auto* graph = Graph(kEffect);
    if (!graph) return;
    // The effect mask is toggled between 0 and 1 as a whole, and any nonzero mask counts as
    // bypassed.
    const int w = UnitControl->GetEqBypassMask(kEffect);
    const int value = w != 0 ? 0 : 1;
    graph->DrawTextA(graph->width() / 3, graph->height() / 4, 60, clBtnFace, "Times New Roman", value ? "BYPASS" : "");
    UnitControl->SetEqBypassMask(kEffect, std::uint16_t(value));
    graph->UpdateCurvePage();
    SendCommand(protocol::CM_MCS_CMD(GetDeviceId(), protocol::CMD_EQ_BYPASS, kEffect, value), false);
}

// ---------------------------------------------------------------- magnitude / phase

void TfmMainEq::SetViewMode(QObject* Sender, bool phase) {
    // Switches c's graph between magnitude and phase, and a click on the mode already shown does
    // nothing. The clicked label turns yellow and the other silver. The curves are recomputed in
    // the new mode, with cut filters only for channels other than kEffect. The current band's
    // detail is then shown again.
    auto* clicked = dynamic_cast<TControl*>(Sender);
    const int c = TagOf(Sender);
    if (!clicked || !HasCalculator(c) || !CurvePlots[c]) return;
    Plot& plot = *CurvePlots[c];
    if (plot.GetPhaseMode() == phase) return;
    plot.SetPhaseMode(phase);
    const QString s = EqSuffix(c);
    auto* graph = Find<LMyFFTDrawPhase>("fftDraw" + s);
    auto* table = Find<TMyPEQAllpass>("peqPeq" + s);
    auto* group = Find<TControl>("pkgFft" + s);
    auto* other = Find<TControl>((phase ? "rbShowGain" : "rbShowPhase") + s);
    if (!graph || !table || !group || !other) return;
    clicked->Font()->SetColor(clYellow);
    other->Font()->SetColor(clSilver);
    clicked->update();
    other->update();
    UpdatePeqCurve(c);
    if (c != kEffect) {
        UpdateHighPassCurve(c);
        UpdateLowPassCurve(c);
    }
    // Phase uses 7 grid lines, no unit and a label scale of 10, while magnitude uses 11 lines in
    // dB; both keep the -18 to 18 range.
    graph->SetNumHorzGrid(phase ? 7 : 11);
    graph->SetYLabel(phase ? QString() : QStringLiteral("dB"));
    graph->SetYLabelScale(phase ? 10.0 : 1.0);
    graph->SetYMax(18.0);
    graph->SetYMin(-18.0);
    const int r = table->GetNowIndex();
    if (r >= 0 && r < BandCount(c, *table))
        plot.ShowBandDetail(table->GetTypeValue(r), r, float(table->GetGainValue(r)), float(table->GetQValue(r)), true);
    graph->UpdateCurvePage();
    group->update();
    // The new curve is marked dirty for its group and the Gain page, but only this graph's own
    // overlays are refreshed now.
    MarkCurveDirty(c);
    RefreshChannelOverlays(c);
}

void TfmMainEq::rbShowGainInAClick(QObject* Sender) { SetViewMode(Sender, false); }
void TfmMainEq::rbShowPhaseInAClick(QObject* Sender) { SetViewMode(Sender, true); }

// ---------------------------------------------------------------- mouse on the curves

// The mouse position in the graph's terms: xv the ResponseAxis position under it, xr its
// distance from the plot area's left edge, a the value span from the top of the plot area
// (YMin + a is the dB value under the mouse with the sign inverted). The plot area's real
// origin on the graph is used, so that a held marker sits under the pointer. False while the
// graph has no plot area yet.
bool TfmMainEq::MapMouse(LMyFFTDrawPhase* graph, int X, int Y, double& xv, double& xr, double& a) const {
    const double wp = graph->GetPlotWidth();
    const double hp = graph->GetPlotHeight();
    const double xspan = graph->XMax() - graph->XMin();
    if (wp <= 0 || hp <= 0 || xspan == 0) return false;
    const TRect area = graph->CurvePageRect();
    // Example: a width of 400 over 966-3840 (span 2874), with X 100 right of the area, gives xv =
    // 966 + 718.5 = 1684.5.
    xv = (X - area.Left) / wp * xspan + graph->XMin();
    xr = X - area.Left;  // wp * (xv - XMin) / xspan, without its rounding error
    // Example: a height of 300 over -18..18, with Y 50 below the top, gives a = 6, so YMin + a =
    // -12, which means +12 dB.
    a = (Y - area.Top) / hp * (graph->YMax() - graph->YMin());
    return true;
}

// The value under the pointer is compared with the marker's gain as drawn: no offset for bands
// below 0 dB, so a press hits a marker where it is seen and a drag keeps it under the pointer.
bool TfmMainEq::MarkerNear(LMyFFTDrawPhase* graph, TMyPEQAllpass* table, int n, double s, double xr, double a) const {
    // A hit needs under 5 pixels across, with both positions scaled by s, and under 2 dB after
    // truncation; markers from 10 up are compared at 0 dB. Example: a band at +6 dB gives g = -6;
    // a = 12.4 with YMin -18 gives v = -6 and d = 0, a hit.
    const TPoint pos = graph->GetBlockPos(n);
    const int markerX = int(std::trunc(pos.X * s));
    const double g = n >= 10 ? 0.0 : -table->GetGainValue(n);
    const double v = std::trunc(a) + graph->YMin();
    const int d = int(std::trunc(std::fabs(v - g)));
    return std::abs(int(std::trunc(xr * s)) - markerX) < 5 && d < 2;
}

void TfmMainEq::fftDrawInAMouseDown(QObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    auto* graph = dynamic_cast<LMyFFTDrawPhase*>(Sender);
    if (!graph) return;
    double xv, xr, a;
    if (!MapMouse(graph, X, Y, xv, xr, a)) return;
    // Any press first drops a held marker.
    SelectedCurveBlock = -1;
    const int tag = int(graph->Tag());
    const QString s = EqSuffix(tag);
    auto* table = Find<TMyPEQAllpass>("peqPeq" + s);
    if (!table) return;
    // Markers are tested from 35 down with s = 1. Each marker near the press is selected, and its
    // band button is pushed and clicked, so the lowest matching index ends up held. A right or
    // middle press selects nothing.
    for (int n = 35; n >= 0; --n) {
        if (Button != mbLeft || !MarkerNear(graph, table, n, 1.0, xr, a)) continue;
        SelectedCurveBlock = n;
        auto* button = Find<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(n + 1) + s);
        // A matching marker without a button ends the search.
        if (!button) return;
        button->SetDown(true);
        button->Click();
    }
}

void TfmMainEq::fftDrawInAMouseMove(QObject* Sender, TShiftState Shift, int X, int Y) {
    auto* graph = dynamic_cast<LMyFFTDrawPhase*>(Sender);
    if (!graph) return;
    // Repeated reports of the same position are dropped before any work.
    if (X == CurveMouseLastX && Y == CurveMouseLastY) return;
    CurveMouseLastX = X;
    CurveMouseLastY = Y;
    // A drag whose release was lost (it happened elsewhere) ends at the first move without a
    // button; the move is then a hover.
    if (SelectedCurveBlock != -1 && !(Shift & (ssLeft | ssRight | ssMiddle))) EndCurveDrag(graph);
    double xv, xr, a;
    if (!MapMouse(graph, X, Y, xv, xr, a)) return;
    // The hover test scales positions by 1.5 at 96 logical DPI and by 1.0 otherwise; the press
    // test uses 1.0.
    const double s = LogicalDpiX() == 96 ? 1.5 : 1.0;
    const int tag = int(graph->Tag());
    auto* table = Find<TMyPEQAllpass>("peqPeq" + EqSuffix(tag));
    if (!table) return;
    // With no marker held, a move only sets the cursor, which becomes a cross over any marker.
    if (SelectedCurveBlock == -1) {
        TCursor cursor = crDefault;
        for (int n = 35; n >= 0; --n)
            if (MarkerNear(graph, table, n, s, xr, a)) {
                cursor = crCross;
                break;
            }
        graph->SetCursor(cursor);
        return;
    }
    const int n = SelectedCurveBlock;
    // Gain is the negated value under the pointer, clamped to ±12 dB and cut toward zero at 0.1
    // dB: v = -6.37 gives 6.3 dB.
    const double v = std::clamp(graph->YMin() + a, -12.0, 12.0);
    const double gain = std::trunc(-10.0 * v) * 0.1;
    // xv maps to frequency as 48000 raised to xv / 4096: xv = 2048 gives about 219 Hz. The index
    // round trip then snaps it to a protocol step, and the result is held within 19.7 Hz to 20160
    // Hz.
    auto f = float(std::pow(10.0, std::log10(48000.0) * xv / 4096.0));
    f = float(protocol::IndexToFrequency(protocol::FrequencyToIndex(f)));
    if (f < 19.6f) f = 19.7f;
    if (f > 20160.0f) f = 20160.0f;
    // Markers below 10 are PEQ bands; the rest are cut filters.
    if (n < 10)
        DragBand(tag, n, f, gain, table);
    else
        DragCut(tag, n, f, table);
}

// Moves band n of graph tag to f and gain, keeping its Q and type. The table setters raise
// peqPeqInAChange, which returns while SelectedCurveBlock is set, so this method stores the band
// in UnitControl itself. The redraw and the editors wait for tmMouseEqCurve.
void TfmMainEq::DragBand(int tag, int n, float f, double gain, TMyPEQAllpass* table) {
    const QString s = EqSuffix(tag);
    auto* button = Find<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(n + 1) + s);
    auto* label = Find<TControl>("lbFftParam" + s);
    if (!button || !label || !HasCalculator(tag)) return;
    const double q = table->GetQValue(n);
    const int type = table->GetTypeValue(n);
    table->SetFreqValue(n, f);
    table->SetGainValue(n, gain);
    button->SetDown(true);
    const bool bypass = table->GetBypassValue(n);
    if (!tmMouseEqCurve.active()) tmMouseEqCurve.start(1, platform::TimerKind::OneShot);
    PendingEditChannel = tag;
    PendingFreq = f;
    PendingGain = gain;
    PendingQ = float(q);
    PendingType = type;
    PendingBand = n;
    PendingBypass = bypass ? 1 : 0;
    mousePending_ = {tag, n, type, PendingBypass, f, float(q), gain};
    // The frequency index is capped at 300 before packing, in the same layout peqPeqInAChange
    // uses.
    const int fi = std::min(protocol::FrequencyToIndex(f), 300);
    const int gi = protocol::GainToIndex(gain);
    const int qi = protocol::QToIndex(q);
    table->SetNowIndex(n);
    UnitControl->SetPeqBand(tag, n, std::uint32_t(gi) + std::uint32_t(fi) * 65536u, std::uint16_t(qi + type * 256),
                            bypass ? 1 : 0);
}

void TfmMainEq::DragCut(int tag, int n, float f, TMyPEQAllpass* table) {
    // Marker 10 is the high-pass with the low-cut controls; any other marker is the low-pass. The
    // fader is moved to f's index, and its position after any clamping is the one stored. The
    // slope comes from the bypass button and the list, as in CutFaderChange.
    if (!IsChannel(tag)) return;
    const bool highPass = n == 10;
    const QString e = CutGroup(tag);
    const QString kind = highPass ? QStringLiteral("LowCut") : QStringLiteral("HighCut");
    auto* box = Find<TRoundEdit>("cvd" + kind + "Freq" + e);
    auto* bypass = Find<TPkBmpButton>("pkb" + kind + "Bypass" + e);
    auto* list = Find<TPkComboBox>("pkc" + kind + "Slop" + e);
    auto* fader = Find<TCustomTrackBar>("is" + kind + "Freq" + e);
    if (!box || !bypass || !list || !fader) return;
    fader->SetPosition(protocol::FrequencyToIndex(f));
    const int slope = bypass->Down() ? 0 : list->ItemIndex() + 1;
    if (!tmHpLpCurve.active()) tmHpLpCurve.start(1, platform::TimerKind::OneShot);
    PendingEditChannel = tag;
    PendingFreq = f;
    PendingSlope = slope;
    PendingEditKind = highPass ? 1 : 0;
    cutPending_ = {tag, slope, highPass, f};
    auto records = UnitControl->GetCutFilters(tag);
    records[highPass ? 0 : 1].Frequency = std::uint16_t(fader->Position());
    if (highPass)
        UnitControl->SetHighPass(tag, records[0].Word(), records[1].Word());
    else
        UnitControl->SetLowPass(tag, records[0].Word(), records[1].Word());
    const int now = table->GetNowIndex();
    // Unless the table's current index is 15, the current band is deselected and its button
    // released.
    if (now != 15) {
        auto* button = Find<TPkBmpButton>(QStringLiteral("pkbEq%1").arg(now + 1) + EqSuffix(tag));
        if (!button) return;
        table->SetNowIndex(-1);
        button->SetDown(false);
    }
    // The frequency box keeps the drag colour until EndCurveDrag sets it back to black.
    box->Font()->SetColor(kDragTextColour);
    box->update();
}

void TfmMainEq::fftDrawInAMouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
    if (!dynamic_cast<LMyFFTDrawPhase*>(Sender)) return;
    // A release over a graph ends the drag; DragWatch covers releases that never reach the graph.
    EndCurveDrag(Sender);
}

void TfmMainEq::EndCurveDrag(QObject* graphObject) {
    auto* graph = dynamic_cast<LMyFFTDrawPhase*>(graphObject);
    if (!graph) return;
    // Resets both cut-frequency boxes of the graph's cut group, then clears SelectedCurveBlock. A
    // missing box returns early, and the marker then stays held.
    const QString e = CutGroup(int(graph->Tag()));
    for (const char* kind : {"cvdLowCutFreq", "cvdHighCutFreq"}) {
        auto* box = Find<TRoundEdit>(QString::fromLatin1(kind) + e);
        if (!box) return;
        box->Font()->SetColor(clBlack);
        box->update();
    }
    SelectedCurveBlock = -1;
}

void TfmMainEq::tmMouseEqCurveTimer() {
    if (DeferToNextFrame(tmMouseEqCurve)) return;
    // Each DragBand call overwrites mousePending_, so a deferred run draws only the newest drag
    // position. The editors, focus, band curve, total, label and graph follow in that order.
    const auto p = mousePending_;
    if (!HasCalculator(p.channel)) return;
    LoadBandEditors(p.channel, true, p.q, p.gain, p.freq);
    FocusBandFrequencyBox(p.channel);
    if (Plot* plot = CurvePlots[p.channel]) {
        ApplyPeqBand(*plot, p.band, p.gain, p.freq, p.q, p.type, p.bypass != 0);
        plot->ShowBandDetail(p.type, p.band, float(p.gain), p.q, true);
        plot->DrawTotal(p.channel);
    }
    if (auto* label = Find<TControl>("lbFftParam" + EqSuffix(p.channel))) label->SetVisible(true);
    if (auto* g = Graph(p.channel)) g->UpdateCurvePage();
}

void TfmMainEq::lbbEqShowAllInAClick(QObject* Sender) {
    auto* button = dynamic_cast<TLbPowerButton*>(Sender);
    if (!button) return;
    // The button's Tag is the channel, and its state switches that graph's parameter display.
    const QString s = EqSuffix(int(button->Tag()));
    auto* graph = Find<LMyFFTDrawPhase>("fftDraw" + s);
    auto* group = Find<TControl>("pkgFft" + s);
    if (!graph || !group) return;
    graph->SetParameterDisplay(button->Active());
    graph->UpdateCurvePage();
    group->update();
}

// ---------------------------------------------------------------- handler table

std::vector<std::pair<QString, QVariant>> TfmMainEq::EqHandlers() {
    // Builds the name-to-handler table, where each entry pairs an event name with a QVariant
    // holding the matching event type bound to this window. The helpers wrap the three common
    // signatures, and the key and mouse-move handlers are wrapped directly. Entries capture this,
    // so they must not outlive the window.
    std::vector<std::pair<QString, QVariant>> list;
    auto notify = [&](const QString& name, std::function<void(QObject*)> fn) {
        list.emplace_back(name, QVariant::fromValue(TNotifyEvent([fn](QObject* s) { fn(s); }, name)));
    };
    auto method = [&](const char* name, void (TfmMainEq::*m)(QObject*)) {
        notify(QString::fromLatin1(name), [this, m](QObject* s) { (this->*m)(s); });
    };
    auto mouse = [&](const char* name, void (TfmMainEq::*m)(QObject*, TMouseButton, TShiftState, int, int)) {
        list.emplace_back(name, QVariant::fromValue(TMouseEvent(
                                    [this, m](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                                        (this->*m)(s, b, sh, x, y);
                                    },
                                    name)));
    };
    auto wheel = [&](const char* name, void (TfmMainEq::*m)(QObject*, bool&)) {
        list.emplace_back(name, QVariant::fromValue(TMouseWheelEvent(
                                    [this, m](QObject* s, TShiftState, int, TPoint, bool& handled) { (this->*m)(s, handled); },
                                    name)));
    };
    method("peqPeqInAChange", &TfmMainEq::peqPeqInAChange);
    mouse("peqPeqInAEditMouseDown", &TfmMainEq::peqPeqInAEditMouseDown);
    wheel("peqPeqInAPeqTypeMouseWheel", &TfmMainEq::peqPeqInAPeqTypeMouseWheel);
    method("pkbEq1InAClick", &TfmMainEq::pkbEq1InAClick);
    method("isEqFreqInAChange", &TfmMainEq::isEqFreqInAChange);
    method("isEqBwInAChange", &TfmMainEq::isEqBwInAChange);
    method("isEqGainInAChange", &TfmMainEq::isEqGainInAChange);
    list.emplace_back("cvdEqFreqInAKeyDown", QVariant::fromValue(TKeyEvent(
                                                 [this](QObject* s, int& key, TShiftState sh) { cvdEqFreqInAKeyDown(s, key, sh); },
                                                 "cvdEqFreqInAKeyDown")));
    method("cvdEqFreqInAExit", &TfmMainEq::cvdEqFreqInAExit);
    method("lbbEqResetInAClick", &TfmMainEq::lbbEqResetInAClick);
    method("isLowCutFreqInAChange", &TfmMainEq::isLowCutFreqInAChange);
    method("isHighCutFreqInAChange", &TfmMainEq::isHighCutFreqInAChange);
    method("pkcLowCutSlopInAChange", &TfmMainEq::pkcLowCutSlopInAChange);
    method("pkcHighCutSlopInAChange", &TfmMainEq::pkcHighCutSlopInAChange);
    method("pkbLowCutBypassInAClick", &TfmMainEq::pkbLowCutBypassInAClick);
    method("pkbHighCutBypassInAClick", &TfmMainEq::pkbHighCutBypassInAClick);
    wheel("pkcHighCutSlopInAMouseWheel", &TfmMainEq::pkcHighCutSlopInAMouseWheel);
    method("lbbShowAGainClick", &TfmMainEq::lbbShowAGainClick);
    method("lbbShow1GainClick", &TfmMainEq::lbbShow1GainClick);
    // One handler per channel graph, named after its first button.
    for (int y = 0; y < 16; ++y) {
        // A graph's first overlay button is the first channel of its group other than itself: y =
        // 0 gives "lbbShowBInAClick", y = 3 "lbbShowAInDClick", y = 8 "lbbShow2Out1Click" and y =
        // 12 "lbbShow1Out5Click".
        const int first = y == 0 ? 1 : y == 8 ? 9 : (y < 8 ? 0 : 8);
        const QString name = "lbbShow" + Letter(first) + (y < 8 ? "In" : "Out") + Letter(y) + "Click";
        // Each lambda binds its own y, so OverlayButtonClick serves all sixteen graphs.
        notify(name, [this, y](QObject* s) { OverlayButtonClick(y, s); });
    }
    method("lbbEqBypassInAClick", &TfmMainEq::lbbEqBypassInAClick);
    method("lbbEqBypassEffClick", &TfmMainEq::lbbEqBypassEffClick);
    method("rbShowGainInAClick", &TfmMainEq::rbShowGainInAClick);
    method("rbShowPhaseInAClick", &TfmMainEq::rbShowPhaseInAClick);
    mouse("fftDrawInAMouseDown", &TfmMainEq::fftDrawInAMouseDown);
    mouse("fftDrawInAMouseUp", &TfmMainEq::fftDrawInAMouseUp);
    list.emplace_back("fftDrawInAMouseMove", QVariant::fromValue(TMouseMoveEvent(
                                                 [this](QObject* s, TShiftState sh, int x, int y) { fftDrawInAMouseMove(s, sh, x, y); },
                                                 "fftDrawInAMouseMove")));
    method("lbbEqShowAllInAClick", &TfmMainEq::lbbEqShowAllInAClick);
    return list;
}

}  // namespace kova::eq
