// The compressor page (outputs) and the gate page (inputs): faders, value boxes with typed entry,
// the transfer plot of the plotted channel, and the link group.
#include <cmath>

#include "channels/DynamicsEntry.h"
#include "channels/GuardScope.h"
#include "channels/KitSeams.h"
#include "channels/TfmMainChannels.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/core/TextCodec.h"
#include "protocol/LinkGroups.h"

namespace kova::channels {

namespace {

// Channels 8..15 are the outputs and 0..7 the inputs; captions show output c as "Out c-7" and
// input c as "In c+1", so channel 8 is Out 1 and channel 0 is In 1.
bool IsOutput(int c) { return c >= 8 && c < 16; }
bool IsInput(int c) { return c >= 0 && c < 8; }

// Control name prefixes by parameter: 0 threshold, 1 attack, 2 release, 3 ratio.
constexpr const char* kCompFaders[] = {"isCompThreshold", "isCompAttack", "isCompRelease", "isCompRatio"};
// The box and fader tables are indexed by the same parameter number that the change handlers pass,
// so their order must stay threshold, attack, release, ratio.
constexpr const char* kCompBoxes[] = {"cvdCompThreshold", "cvdCompAttack", "cvdCompRelease", "cvdCompRatio"};
// The gate has only three parameters (0..2); SyncLinkedGate rejects anything above 2 before it
// indexes these tables.
constexpr const char* kGateFaders[] = {"isGateThreshold", "isGateAttack", "isGateRelease"};
constexpr const char* kGateBoxes[] = {"cvdGateThreshold", "cvdGateAttack", "cvdGateRelease"};

// The box text of a dynamics parameter at a fader position.
QString ParamText(int parameter, int position, int ratioMax = 15) {
    // Threshold (0) is a level text and ratio (3) a ratio text that needs the fader's max for its
    // top, limiter position. Attack and release both use the time text.
    switch (parameter) {
    case 0: return QString::fromStdString(DynamicsLevelText(position));
    case 3: return QString::fromStdString(CompRatioText(position, ratioMax));
    default: return QString::fromStdString(DynamicsTimeText(position));
    }
}

}  // namespace

// ---- Compressor ----

bool TfmMainChannels::DrawCompCurve(int c, int thresholdPosition, int ratioPosition, int ratioMax) {
    // Output c is captioned as c - 7, so c = 8 gives "Out 1". The result is false when ipComp is
    // missing or is not the kit's XY plot.
    if (auto* title = FindControlAs<TControl>("lbCompName"))
        title->SetCaption(QStringLiteral("Out %1  ").arg(c - 7) + QString::fromStdString(LookupText("SID_COMP")));
    return SetTransferCurve(FindControlAs<QObject>("ipComp"), CompressorCurve(thresholdPosition, ratioPosition, ratioMax));
}

// Makes output c the plotted channel by redrawing from its own threshold and ratio faders. A
// non-output or a missing fader leaves CompPlotChannel and the plot unchanged.
void TfmMainChannels::SelectCompPlotChannel(int c) {
    if (!IsOutput(c)) return;
    auto* threshold = FindControlAs<TCustomTrackBar>(ControlName("isCompThreshold", c));
    auto* ratio = FindControlAs<TCustomTrackBar>(ControlName("isCompRatio", c));
    if (!threshold || !ratio) return;
    DrawCompCurve(c, threshold->Position(), ratio->Position(), ratio->Max());
    if (auto* head = FindControlAs<TControl>("lbHeadCompOut")) head->SetCaption(QStringLiteral("Out %1").arg(c - 7));
    CompPlotChannel = c;
}

// One handler serves all eight outputs, because the sender's tag gives the channel. It updates the
// box, then the curve, then the stored and sent record, and last the linked members' controls.
void TfmMainChannels::CompFaderChanged(QObject* Sender, int parameter) {
    // Controls moved by code under the guard (link sync, refresh) must not resend or sync again.
    if (UiUpdateGuard) return;
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    if (!fader || !IsOutput(TagOf(Sender))) return;
    // Editing any output's fader makes that output the plotted one, even if its other controls
    // turn out to be missing.
    CompPlotChannel = TagOf(Sender);
    const int c = CompPlotChannel;
    auto* box = FindControlAs<TRoundEdit>(ControlName(kCompBoxes[parameter], c));
    // When the edited fader is itself the threshold or ratio fader, it is reused instead of being
    // looked up again.
    auto* threshold = parameter == 0 ? fader : FindControlAs<TCustomTrackBar>(ControlName("isCompThreshold", c));
    auto* ratio = parameter == 3 ? fader : FindControlAs<TCustomTrackBar>(ControlName("isCompRatio", c));
    if (!box || !threshold || !ratio) return;
    const int p = fader->Position();
    box->SetText(ParamText(parameter, p, ratio->Max()));
    DrawCompCurve(c, threshold->Position(), ratio->Position(), ratio->Max());
    // The record is stored before the link sync. The sync moves the members' faders under the
    // guard, so their handlers return at once and only this call sends.
    SetCompressorParam(c, parameter, p);
    SyncLinkedCompressor(c, parameter, p);
}

// Despite the Out1 names, these serve every output through the sender's tag.
void TfmMainChannels::isCompThresholdOut1Change(QObject* Sender) { CompFaderChanged(Sender, 0); }
void TfmMainChannels::isCompAttackOut1Change(QObject* Sender) { CompFaderChanged(Sender, 1); }
void TfmMainChannels::isCompReleaseOut1Change(QObject* Sender) { CompFaderChanged(Sender, 2); }
void TfmMainChannels::isCompRatioOut1Change(QObject* Sender) { CompFaderChanged(Sender, 3); }

// Pressing a threshold fader only chooses the plotted output; it changes no value.
void TfmMainChannels::isCompThresholdOut1MouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
    SelectCompPlotChannel(TagOf(Sender));
}

// The stored record is read, one field is changed, and it is sent once for c. For an output, the
// same record is then stored for each linked member. Besides the outputs, only the effect channel
// is accepted.
void TfmMainChannels::SetCompressorParam(int c, int parameter, int value) {
    if (!IsOutput(c) && c != protocol::CHANNEL_EFFECT) return;
    protocol::CompressorParams rec = UnitControl->GetCompressor(c);
    switch (parameter) {
    case 0:
        // The effect channel's threshold fader is moved to the new value as well.
        if (c == protocol::CHANNEL_EFFECT) {
            FlagScope guard(UiUpdateGuard);  // its change handler only rewrites its box
            if (auto* eff = FindControlAs<TCustomTrackBar>("isCompThresholdEff")) eff->SetPosition(value);
        }
        // Threshold positions are in 0.5 dB steps, from -180 (-90 dB) to 40 (+20 dB). Adding 180
        // stores them as 0..220, so -12 dB (position -24) becomes 156.
        rec.Threshold = std::uint16_t(value + 180);
        break;
    case 1: rec.Attack = std::uint16_t(value); break;
    case 2: rec.Release = std::uint16_t(value); break;
    case 3: rec.Ratio = std::uint16_t(value); break;
    // An unknown parameter changes nothing and sends nothing.
    default: return;
    }
    // Under the guard, only the effect fader move above takes effect, and the edited record is
    // dropped.
    if (UiUpdateGuard) return;
    UnitControl->SetCompressor(c, rec);  // one command, for the edited channel
    // The effect channel has no link group.
    if (!IsOutput(c)) return;
    // Every output of the group keeps the record (the setter stores it under the edited
    // channel's own mask, which a member holds empty); stored, not sent.
    FlagScope guard(UiUpdateGuard);
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) { UnitControl->SetCompressor(m, rec); });
}

// The parameter is bounded here because it indexes the four-entry compressor tables.
void TfmMainChannels::SyncLinkedCompressor(int c, int parameter, int value) {
    if (!IsOutput(c) || parameter < 0 || parameter > 3) return;
    SyncLinkedDynamics(c, kCompFaders[parameter], kCompBoxes[parameter], parameter, value);
}

// Moves each group member's fader and box to the same position. The guard makes the members'
// change handlers return at once, so nothing is sent from here.
void TfmMainChannels::SyncLinkedDynamics(int c, const char* faderPrefix, const char* boxPrefix, int parameter,
                                         int value) {
    FlagScope guard(UiUpdateGuard);
    bool missing = false;  // a member without its fader or box ends the walk
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        // Once a member lacks its controls, every later member is skipped as well.
        if (missing) return;
        auto* box = FindControlAs<TRoundEdit>(ControlName(boxPrefix, m));
        auto* fader = FindControlAs<TCustomTrackBar>(ControlName(faderPrefix, m));
        if (!box || !fader) {
            missing = true;
            return;
        }
        fader->SetPosition(value);
        // Each box uses its own fader's max, so a ratio at the top position renders the same way
        // for each member.
        box->SetText(ParamText(parameter, value, fader->Max()));
    });
}

// ---- Gate ----

bool TfmMainChannels::DrawGateCurve(int c, int thresholdPosition) {
    // Input c is captioned as c + 1, so c = 0 gives "In 1".
    if (auto* title = FindControlAs<TControl>("lbGateName"))
        title->SetCaption(QStringLiteral("In %1  ").arg(c + 1) + QString::fromStdString(LookupText("SID_GATE")));
    return SetTransferCurve(FindControlAs<QObject>("ipGate"), GateCurve(thresholdPosition));
}

// This works like the compressor selection, but the gate curve depends only on the threshold
// fader.
void TfmMainChannels::SelectGatePlotChannel(int c) {
    if (!IsInput(c)) return;
    auto* threshold = FindControlAs<TCustomTrackBar>(ControlName("isGateThreshold", c));
    if (!threshold) return;
    DrawGateCurve(c, threshold->Position());
    if (auto* head = FindControlAs<TControl>("lbHeadGateIn")) head->SetCaption(QStringLiteral("In %1").arg(c + 1));
    GatePlotChannel = c;
}

// This mirrors CompFaderChanged for the inputs, with no ratio fader, so ParamText takes its
// default max.
void TfmMainChannels::GateFaderChanged(QObject* Sender, int parameter) {
    if (UiUpdateGuard) return;
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    if (!fader || !IsInput(TagOf(Sender))) return;
    // Editing any input's fader makes it the plotted input.
    GatePlotChannel = TagOf(Sender);
    const int c = GatePlotChannel;
    auto* box = FindControlAs<TRoundEdit>(ControlName(kGateBoxes[parameter], c));
    auto* threshold = parameter == 0 ? fader : FindControlAs<TCustomTrackBar>(ControlName("isGateThreshold", c));
    if (!box || !threshold) return;
    const int p = fader->Position();
    box->SetText(ParamText(parameter, p));
    DrawGateCurve(c, threshold->Position());
    // The value is stored and sent before the members' faders are moved under the guard.
    SetGateParam(c, parameter, p);
    SyncLinkedGate(c, parameter, p);
}

// Despite the InA names, these serve every input through the sender's tag.
void TfmMainChannels::isGateThresholdInAChange(QObject* Sender) { GateFaderChanged(Sender, 0); }
void TfmMainChannels::isGateAttackInAChange(QObject* Sender) { GateFaderChanged(Sender, 1); }
void TfmMainChannels::isGateReleaseInAChange(QObject* Sender) { GateFaderChanged(Sender, 2); }

void TfmMainChannels::isGateThresholdInAMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
    SelectGatePlotChannel(TagOf(Sender));
}

// As for the compressor, the value is read, changed, sent once for c, and then stored silently in
// each linked input. Only inputs are accepted.
void TfmMainChannels::SetGateParam(int c, int parameter, int value) {
    if (!IsInput(c)) return;
    protocol::GateParams rec = UnitControl->GetGate(c);
    switch (parameter) {
    // The threshold uses the same offset of 180 as the compressor, so position -180 is stored as
    // 0.
    case 0: rec.Threshold = std::uint16_t(value + 180); break;
    case 1: rec.Attack = std::uint16_t(value); break;
    case 2: rec.Release = std::uint16_t(value); break;
    default: return;
    }
    if (UiUpdateGuard) return;
    UnitControl->SetGate(c, rec);  // one command, for the edited input
    FlagScope guard(UiUpdateGuard);  // the rest of the group: stored, not sent
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) { UnitControl->SetGate(m, rec); });
}

// The parameter is bounded here because it indexes the three-entry gate tables.
void TfmMainChannels::SyncLinkedGate(int c, int parameter, int value) {
    if (!IsInput(c) || parameter < 0 || parameter > 2) return;
    SyncLinkedDynamics(c, kGateFaders[parameter], kGateBoxes[parameter], parameter, value);
}

// ---- Typed entry ----

void TfmMainChannels::ApplyDynamicsEntry(QObject* Sender, const char* faderPrefix, DynamicsRule rule) {
    auto* box = dynamic_cast<TRoundEdit*>(Sender);
    const int c = TagOf(Sender);
    if (!box || c < 0 || c >= 16) return;
    auto* fader = FindControlAs<TCustomTrackBar>(ControlName(faderPrefix, c));
    if (!fader) return;
    const std::string t = platform::EncodeAnsi(box->GetText().toStdString());
    // The parameter only picks the box text form. Time entries use 1, which renders the same as
    // release.
    const int parameter = rule == DynamicsRule::Ratio ? 3 : rule == DynamicsRule::Level ? 0 : 1;
    std::optional<int> position;
    switch (rule) {
    case DynamicsRule::Ratio: position = RatioRule(t, fader->Max()); break;
    // The level and time rules return nullopt when the text equals the current position, so the
    // fader is not moved for an unchanged value.
    case DynamicsRule::Level: position = LevelRule(t, fader->Position()); break;
    case DynamicsRule::Time: position = TimeRule(t, fader->Min(), fader->Max(), fader->Position()); break;
    }
    box->SetText(QString());
    if (position) fader->SetPosition(*position);  // its change handler stores, sends and links
    // Accepted or not, the box ends up showing the canonical text of the fader's position, so
    // rejected text is replaced by the current value.
    box->SetText(ParamText(parameter, fader->Position(), fader->Max()));
    if (!position) box->Edit()->end(false);  // the caret goes after the last character
}

// Appends two handlers for each of the seven box stems: "<stem>KeyDown", which applies the entry
// on Enter, and "<stem>Exit", which applies it when the box is left. That makes fourteen in all.
void TfmMainChannels::BindDynamicsEntry(std::vector<std::pair<QString, QVariant>>& list) {
    struct Entry {
        const char* box;  // handler name stem
        const char* fader;
        DynamicsRule rule;
    };
    static const Entry entries[] = {
        {"cvdCompRatioOut1", "isCompRatio", DynamicsRule::Ratio},
        {"cvdCompThresholdOut1", "isCompThreshold", DynamicsRule::Level},
        {"cvdCompAttackOut1", "isCompAttack", DynamicsRule::Time},
        {"cvdCompReleaseOut1", "isCompRelease", DynamicsRule::Time},
        {"cvdGateThresholdInA", "isGateThreshold", DynamicsRule::Level},
        {"cvdGateAttackInA", "isGateAttack", DynamicsRule::Time},
        {"cvdGateReleaseInA", "isGateRelease", DynamicsRule::Time},
    };
    for (const Entry& e : entries) {
        const QString keyName = QString::fromLatin1(e.box) + "KeyDown";
        const QString exitName = QString::fromLatin1(e.box) + "Exit";
        // The fader prefix points at a string literal and the rule is copied, so both captures
        // stay valid for as long as the handlers live.
        const char* fader = e.fader;
        const DynamicsRule rule = e.rule;
        list.emplace_back(keyName, QVariant::fromValue(TKeyEvent(
                                       [this, fader, rule](QObject* s, int& key, TShiftState) {
                                           // Key 13 is Enter; every other key is passed over.
                                           if (key == 13) ApplyDynamicsEntry(s, fader, rule);
                                       },
                                       keyName)));
        list.emplace_back(exitName, QVariant::fromValue(TNotifyEvent(
                                        [this, fader, rule](QObject* s) { ApplyDynamicsEntry(s, fader, rule); },
                                        exitName)));
    }
}

}  // namespace kova::channels
