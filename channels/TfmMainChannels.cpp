/*
 * Handles the main window's channel controls: gain, polarity, mute, mic or line with preamplifier
 * steps, +48 V and feedback level. It also handles the level meter replies and builds the table
 * that binds handler names to methods. Channels 0 to 7 are inputs and 8 to 15 outputs. Editor
 * handlers act on EditorChannel and copy the result to that channel's strip, while strip handlers
 * take the channel from the sender's tag. Either kind stores the value through UnitControl and
 * then repeats it for the channel's link group. Controls are found by name on each call, and a
 * missing one makes most handlers return before anything is stored. While UiUpdateGuard is set,
 * the guarded handlers ignore changes made to their controls.
 */
#include "channels/TfmMainChannels.h"

#include "channels/GuardScope.h"
#include "channels/KitSeams.h"
#include "channels/TfmChannelName.h"
#include "channels/LProgressBar.h"
#include "channels/LevelReport.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/LinkGroups.h"
#include "protocol/ValueScales.h"

namespace kova::channels {

namespace {

constexpr int kPreampLineIndex = 50;  // "0 dB", the list's entry in line mode and on a mic switch

// There are 16 channels: inputs 0 to 7 and outputs 8 to 15.
bool IsChannel(int c) { return c >= 0 && c < 16; }

}  // namespace

TfmMainChannels::TfmMainChannels(platform::IClock& clock) : TfmMainEq(clock) {}
TfmMainChannels::~TfmMainChannels() = default;

int TfmMainChannels::TagOf(QObject* sender) {
    // A sender that is not a component gives -1, which every channel range check rejects.
    auto* c = dynamic_cast<IComponent*>(sender);
    return c ? int(c->Tag()) : -1;
}

QString TfmMainChannels::ChannelLetter(int c) {
    // Inputs are lettered and outputs numbered: 0 gives A, 7 gives H, 8 gives 1 and 15 gives 8.
    return c < 8 ? QString(QChar('A' + c)) : QString::number(c - 7);
}

QString TfmMainChannels::StripName(const char* prefix, int c) {
    // StripName("isGain", 2) is isGainBackupInC; StripName("cvdGain", 9) is cvdGainBackupOut2.
    return QString::fromLatin1(prefix) + (c < 8 ? "BackupIn" : "BackupOut") + ChannelLetter(c);
}

std::string TfmMainChannels::FormatGainText(int position) {
    // The fader position is first converted to the gain value, and that value is what gets
    // formatted.
    return protocol::FormatStripGain(protocol::StripGainFromPosition(position));
}

int TfmMainChannels::GetLinkMask(int c) const { return UnitControl->GetLinkMask(c); }

int TfmMainChannels::GetLinkGroupMask(int c) const {
    // The group is computed from every channel's link mask, read through the lambda.
    return protocol::LinkGroupMask(c, [this](int ch) { return GetLinkMask(ch); });
}

// ---- Gain ----

void TfmMainChannels::isGainInAChange(QObject* Sender) {
    if (UiUpdateGuard) return;
    const int c = EditorChannel;
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    // The editor has one gain box for inputs and another for outputs.
    auto* box = FindControlAs<TRoundEdit>(c < 8 ? "cvdGainInA" : "cvdGainOut1");
    auto* strip = FindControlAs<TCustomTrackBar>(StripName("isGain", c));
    auto* stripBox = FindControlAs<TRoundEdit>(StripName("cvdGain", c));
    // Every control must exist and the channel must be valid before anything is shown or stored.
    if (!fader || !box || !strip || !stripBox || !IsChannel(c)) return;
    const int x = fader->Position();
    const QString text = QString::fromStdString(FormatGainText(x));
    box->SetText(text);
    // Moving the strip's fader runs its own change handler, which sends for the channel.
    strip->SetPosition(x);
    stripBox->SetText(text);
    // The gain sent is the converted fader position, not the position itself.
    UnitControl->SetGain(c, std::uint16_t(protocol::StripGainFromPosition(x)));
    SyncLinkedGain(c, x);
}

void TfmMainChannels::isGainBackupInAChange(QObject* Sender) {
    if (UiUpdateGuard) return;
    // The strip's tag is its channel.
    const int c = TagOf(Sender);
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    // The channel is checked before its name is built, so a bad tag causes no lookup.
    auto* box = IsChannel(c) ? FindControlAs<TRoundEdit>(StripName("cvdGain", c)) : nullptr;
    if (!fader || !box) return;
    const int x = fader->Position();
    box->SetText(QString::fromStdString(FormatGainText(x)));
    UnitControl->SetGain(c, std::uint16_t(protocol::StripGainFromPosition(x)));
    SyncLinkedGain(c, x);
}

void TfmMainChannels::SyncLinkedGain(int c, int position) {
    FlagScope guard(UiUpdateGuard);  // the members are stored, not sent
    const QString text = QString::fromStdString(FormatGainText(position));
    // Each channel the group mask yields gets the same gain value, and its strip box and fader get
    // the same text and position.
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        UnitControl->SetGain(m, std::uint16_t(protocol::StripGainFromPosition(position)));
        if (auto* box = FindControlAs<TRoundEdit>(StripName("cvdGain", m))) box->SetText(text);
        if (auto* fader = FindControlAs<TCustomTrackBar>(StripName("isGain", m))) fader->SetPosition(position);
    });
}

// ---- Polarity ----

void TfmMainChannels::pkbPhaseInAClick(QObject* Sender) {
    if (UiUpdateGuard) return;
    const int c = EditorChannel;
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    // The strip button is looked up only for a valid channel; a null result ends the handler.
    auto* strip = IsChannel(c) ? FindControlAs<TPkBmpButton>(StripName("pkbPhase", c)) : nullptr;
    if (!button || !strip) return;
    const bool d = button->Down();
    const QString caption = QString::fromStdString(LookupText(d ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
    // The strip button follows the editor button before either caption changes.
    strip->SetDown(d);
    button->SetCaption(caption);
    strip->SetCaption(caption);
    // Polarity is sent as 1 for inverted and 0 for normal.
    UnitControl->SetPolarity(c, d ? 1 : 0);
    SyncLinkedPolarity(c, d);
}

void TfmMainChannels::pkbPhaseBackupInAClick(QObject* Sender) {
    // This handler has no UiUpdateGuard check, so it acts on every click.
    const int c = TagOf(Sender);
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button || !IsChannel(c)) return;
    const bool d = button->Down();
    button->SetCaption(QString::fromStdString(LookupText(d ? "SID_PHASE_ON" : "SID_PHASE_OFF")));
    UnitControl->SetPolarity(c, d ? 1 : 0);
    SyncLinkedPolarity(c, d);
}

void TfmMainChannels::SyncLinkedPolarity(int c, bool inverted) {
    const QString caption = QString::fromStdString(LookupText(inverted ? "SID_PHASE_ON" : "SID_PHASE_OFF"));
    // Group members are stored and their strip buttons set, caption included; no UiUpdateGuard is
    // held here.
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        UnitControl->SetPolarity(m, inverted ? 1 : 0);
        if (auto* b = FindControlAs<TPkBmpButton>(StripName("pkbPhase", m))) {
            b->SetDown(inverted);
            b->SetCaption(caption);
        }
    });
}

// ---- Mute ----

void TfmMainChannels::pkbMuteInAClick(QObject* Sender) {
    if (UiUpdateGuard) return;
    const int c = EditorChannel;
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    auto* strip = IsChannel(c) ? FindControlAs<TPkBmpButton>(StripName("pkbMute", c)) : nullptr;
    if (!button || !strip) return;
    const bool d = button->Down();
    // Only the strip button mirrors the editor, since mute has no caption to change.
    strip->SetDown(d);
    UnitControl->SetMute(c, d ? 1 : 0);
    SyncLinkedMute(c, d);
}

void TfmMainChannels::pkbMuteBackupInAClick(QObject* Sender) {
    const int c = TagOf(Sender);
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button || !IsChannel(c)) return;
    const bool d = button->Down();
    UnitControl->SetMute(c, d ? 1 : 0);
    SyncLinkedMute(c, d);
}

void TfmMainChannels::SyncLinkedMute(int c, bool muted) {
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        UnitControl->SetMute(m, muted ? 1 : 0);
        if (auto* b = FindControlAs<TPkBmpButton>(StripName("pkbMute", m))) b->SetDown(muted);
    });
}

// ---- Mic/line and preamplifier ----

void TfmMainChannels::pkbLineInAClick(QObject* Sender) {
    // Inputs only: an output channel or any missing editor control ends the handler.
    const int c = EditorChannel;
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    auto* list = FindControlAs<TPkComboBox>("pkcLineInA");
    auto* upDown = FindControlAs<TUpDown>("udLineInA");
    auto* phantom = FindControlAs<TPkBmpButton>("pkbPhantomInA");
    if (c < 0 || c >= 8 || !button || !list || !upDown || !phantom) return;
    auto* stripButton = FindControlAs<TPkBmpButton>(StripName("pkbLine", c));
    auto* stripList = FindControlAs<TPkComboBox>(StripName("pkcLine", c));
    auto* stripUpDown = FindControlAs<TUpDown>(StripName("udLine", c));
    auto* stripPhantom = FindControlAs<TPkBmpButton>(StripName("pkbPhantom", c));
    if (!stripButton || !stripList || !stripUpDown || !stripPhantom) return;
    const bool mic = button->Down();
    {
        // Both lists are set to the 0 dB entry while UiUpdateGuard is held, so list handlers that
        // check it ignore the change.
        FlagScope guard(UiUpdateGuard);
        list->SetItemIndex(kPreampLineIndex);
        stripList->SetItemIndex(kPreampLineIndex);
    }
    stripButton->SetDown(mic);
    button->SetCaption(QString::fromStdString(LookupText(mic ? "SID_POTENT_MIC" : "SID_POTENT_LINE")));
    list->SetEnabled(mic);
    upDown->SetEnabled(mic);
    phantom->SetEnabled(mic);
    // Line mode switches +48 V off as well as disabling it.
    if (!mic) phantom->SetDown(false);
    // 0 means line. Mic starts at the 0 dB entry, index 50, which is value 51 - 50 = 1.
    const int value = mic ? 1 : 0;
    // The strip copies the editor controls' final state rather than working it out again.
    stripPhantom->SetDown(phantom->Down());
    stripPhantom->SetEnabled(phantom->Enabled());
    stripList->SetEnabled(list->Enabled());
    stripUpDown->SetEnabled(upDown->Enabled());
    stripButton->SetCaption(button->Caption());
    UnitControl->SetPreamp(c, std::uint8_t(value));
    SyncLinkedPreamp(c, value);
}

// The strip version updates only the strip's own controls and leaves the editor untouched.
void TfmMainChannels::pkbLineBackupInAClick(QObject* Sender) {
    const int c = TagOf(Sender);
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (c < 0 || c >= 8 || !button) return;
    auto* list = FindControlAs<TPkComboBox>(StripName("pkcLine", c));
    auto* upDown = FindControlAs<TUpDown>(StripName("udLine", c));
    auto* phantom = FindControlAs<TPkBmpButton>(StripName("pkbPhantom", c));
    if (!list || !upDown || !phantom) return;
    {
        FlagScope guard(UiUpdateGuard);
        list->SetItemIndex(kPreampLineIndex);
    }
    const bool mic = button->Down();
    button->SetCaption(QString::fromStdString(LookupText(mic ? "SID_POTENT_MIC" : "SID_POTENT_LINE")));
    list->SetEnabled(mic);
    upDown->SetEnabled(mic);
    if (!mic) phantom->SetDown(false);
    phantom->SetEnabled(mic);
    const int value = mic ? 1 : 0;
    UnitControl->SetPreamp(c, std::uint8_t(value));
    SyncLinkedPreamp(c, value);
}

// Shows a stored preamp value on strip m without sending it. 0 is line; any other value v is mic
// at list index 51 - v, so v 1 is index 50 and v 51 is index 0.
void TfmMainChannels::ShowStripPreamp(int m, int value) {
    auto* button = FindControlAs<TPkBmpButton>(StripName("pkbLine", m));
    auto* list = FindControlAs<TPkComboBox>(StripName("pkcLine", m));
    auto* upDown = FindControlAs<TUpDown>(StripName("udLine", m));
    auto* phantom = FindControlAs<TPkBmpButton>(StripName("pkbPhantom", m));
    if (!button || !list || !upDown || !phantom) return;
    const bool mic = value != 0;
    button->SetCaption(QString::fromStdString(LookupText(mic ? "SID_POTENT_MIC" : "SID_POTENT_LINE")));
    list->SetItemIndex(mic ? 51 - value : kPreampLineIndex);
    button->SetDown(mic);
    list->SetEnabled(mic);
    if (!mic) phantom->SetDown(false);
    phantom->SetEnabled(mic);
    upDown->SetEnabled(mic);
}

void TfmMainChannels::SyncLinkedPreamp(int c, int value) {
    if (c < 0 || c >= 8) return;  // outputs have no preamplifier
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        // The calling channel has already been stored and shown, so only the other members are
        // set.
        if (m == c) return;
        UnitControl->SetPreamp(m, std::uint8_t(value));
        ShowStripPreamp(m, value);
    });
}

void TfmMainChannels::StepPreamp(QObject* Sender, int c, const QString& listName, int newValue,
                                 StdEnums::TUpDownDirection direction, const QString& mirrorList) {
    auto* upDown = dynamic_cast<TUpDown*>(Sender);
    auto* list = FindControlAs<TPkComboBox>(listName);
    if (c < 0 || c >= 8 || !upDown || !list) return;
    // A NewValue outside the up-down's range fixes the direction: above Max is a step up and below
    // Min a step down.
    if (newValue > upDown->Max()) direction = StdEnums::updUp;
    else if (newValue < upDown->Min()) direction = StdEnums::updDown;
    int index = list->ItemIndex();
    // An entry outside 0 to 50, including no selection, is treated as the 0 dB entry.
    if (index < 0 || index > kPreampLineIndex) index = kPreampLineIndex;
    if (direction == StdEnums::updUp && index != 0) --index;  // one dB more
    else if (direction == StdEnums::updDown && index != kPreampLineIndex) ++index;
    list->SetItemIndex(index);
    if (!mirrorList.isEmpty())
        if (auto* mirror = FindControlAs<TPkComboBox>(mirrorList)) mirror->SetItemIndex(index);
    // Index 50 stepped up becomes 49, sent as 2; at index 0 a step up stays at the top, sent as
    // 51.
    const int value = 51 - index;
    UnitControl->SetPreamp(c, std::uint8_t(value));
    SyncLinkedPreamp(c, value);
}

void TfmMainChannels::udLineInAChangingEx(QObject* Sender, bool& /*AllowChange*/, int NewValue,
                                          StdEnums::TUpDownDirection Direction) {
    const int c = EditorChannel;
    if (c < 0 || c >= 8) return;
    // An editor step also moves the strip's list to the same entry.
    StepPreamp(Sender, c, "pkcLineInA", NewValue, Direction, StripName("pkcLine", c));
}

void TfmMainChannels::udLineBackupInAChangingEx(QObject* Sender, bool& /*AllowChange*/, int NewValue,
                                                StdEnums::TUpDownDirection Direction) {
    const int c = TagOf(Sender);
    if (c < 0 || c >= 8) return;
    // A strip step passes no mirror, so the editor list keeps its entry.
    StepPreamp(Sender, c, StripName("pkcLine", c), NewValue, Direction, QString());
}

// ---- +48 V ----

void TfmMainChannels::pkbPhantomInAClick(QObject* Sender) {
    const int c = EditorChannel;
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    // +48 V exists for inputs only, so an output channel finds no strip button and the handler
    // ends.
    auto* strip = c >= 0 && c < 8 ? FindControlAs<TPkBmpButton>(StripName("pkbPhantom", c)) : nullptr;
    if (!button || !strip) return;
    const bool d = button->Down();
    strip->SetDown(d);
    UnitControl->SetPhantomPower(c, d ? 1 : 0);
    SyncLinkedPhantom(c, d);
}

void TfmMainChannels::pkbPhantomBackupInAClick(QObject* Sender) {
    const int c = TagOf(Sender);
    auto* button = dynamic_cast<TPkBmpButton*>(Sender);
    if (!button || c < 0 || c >= 8) return;
    const bool d = button->Down();
    UnitControl->SetPhantomPower(c, d ? 1 : 0);
    SyncLinkedPhantom(c, d);
}

void TfmMainChannels::SyncLinkedPhantom(int c, bool on) {
    // Outputs have no +48 V.
    if (c < 0 || c >= 8) return;
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        UnitControl->SetPhantomPower(m, on ? 1 : 0);
        if (auto* b = FindControlAs<TPkBmpButton>(StripName("pkbPhantom", m))) b->SetDown(on);
    });
}

// ---- Feedback level ----

void TfmMainChannels::pkbFbtLevel0InAClick(QObject* Sender) {
    // The page's channel: the group leader of the input shown, which the model stores for the group.
    const int level = TagOf(Sender);
    // The feedback level, 0 to 4, comes from the button's tag.
    if (level < 0 || level > 4 || PageChannel < 0 || PageChannel >= 8) return;
    UnitControl->SetFeedbackLevel(PageChannel, std::uint8_t(level));
}

// ---- Level meters ----

void TfmMainChannels::SetMeter(const QString& name, int position) const {
    // A missing meter is skipped, and the meter itself ignores a repeated position.
    if (auto* meter = FindControlAs<LProgressBar>(name)) meter->SetPosition(position);
}

void TfmMainChannels::HandleLevelReply(std::span<const std::uint8_t> payload) {
    // Everything is decoded before any display changes.
    const auto r = DecodeLevelReport(payload);
    if (!r) return;
    // The automix and camera windows are updated before the meters.
    for (int i = 0; i < 8; ++i) ShowAutomixActivity(i, r->AutomixActive[i]);
    ShowAutomixGain(AutomixGainText(r->AutomixCount, UnitControl->GetAutomixSlope()));
    for (int i = 0; i < 8; ++i) ShowCameraActivity(i, r->CameraActive[i]);
    ShowCameraPosition(CameraPositionText(r->CameraPosition));

    SetMeter("pbLevelEff", r->Effect);
    // The effect compressor lamps stay dark while its ratio is 1:1 (index 0).
    const bool effectLimit = (r->Limiters & 0x100) && UnitControl->GetCompressor(18).Ratio != 0;
    SetEffectCompDialogLamp(effectLimit);
    if (auto* lamp = FindChannelControl("ilrCompLedEff")) SetLamp(lamp->asObject(), effectLimit);

    for (int c = 0; c < 16; ++c) {
        const int k = r->Channel[c];
        // Inputs use letters A to H and outputs numbers 1 to 8, so channel 10 drives
        // pbLevelCompOut3.
        const QString x = ChannelLetter(c);
        if (c < 8) {
            // An input's level goes to its strip and gate meters, and to the editor and gate plot
            // meters only when that input is the one shown there.
            SetMeter("pbLevelBackupIn" + x, k);
            SetMeter("pbLevelGateIn" + x, k);
            if (c == EditorChannel) SetMeter("pbLevelInA", k);
            if (c == GatePlotChannel) SetMeter("pbLevelGateIn", k);
            continue;
        }
        SetMeter("pbLevelCompOut" + x, k);
        SetMeter("pbLevelBackupOut" + x, k);
        if (c == EditorChannel) SetMeter("pbLevelOut1", k);
        auto* ratio = FindControlAs<TCustomTrackBar>("isCompRatioOut" + x);
        // Output c's limiter is bit c - 8. The lamp lights only if its ratio fader exists and is
        // off position 0, and it is shown as a meter at position 0 or 1.
        const int lamp = (r->Limiters & (1 << (c - 8))) && ratio && ratio->Position() != 0 ? 1 : 0;
        SetMeter("pbLimitCompOut" + x, lamp);
        SetMeter("pbLimitBackupOut" + x, lamp);
        if (c == EditorChannel) SetMeter("pbLimitOut1", lamp);
        // The compressor plot's lamp and meter follow CompPlotChannel.
        if (c == CompPlotChannel) {
            SetMeter("pbLimitCompOut", lamp);
            SetMeter("pbLevelCompOut", k);
        }
    }
}

void TfmMainChannels::HandleGateLevelReply(std::span<const std::uint8_t> payload) {
    // The gate reply carries only the eight input levels and drives only the gate meters.
    const auto k = DecodeGateLevelReport(payload);
    if (!k) return;
    for (int i = 0; i < 8; ++i) {
        SetMeter("pbLevelGateIn" + ChannelLetter(i), (*k)[i]);
        if (i == GatePlotChannel) SetMeter("pbLevelGateIn", (*k)[i]);
    }
}

void TfmMainChannels::ResetLevelMeters() {
    // Puts every meter and limiter lamp at 0, and turns the automix and effect compressor lamps
    // off.
    for (const char* name : {"pbLevelInA", "pbLevelOut1", "pbLimitOut1"}) SetMeter(name, 0);
    for (int i = 0; i < 8; ++i) {
        const QString x = ChannelLetter(i), n = ChannelLetter(8 + i);
        SetMeter("pbLevelBackupIn" + x, 0);
        SetMeter("pbLevelGateIn" + x, 0);
        SetMeter("pbLevelBackupOut" + n, 0);
        SetMeter("pbLevelCompOut" + n, 0);
        SetMeter("pbLimitBackupOut" + n, 0);
        SetMeter("pbLimitCompOut" + n, 0);
    }
    for (const char* name : {"pbLevelGateIn", "pbLevelCompOut", "pbLimitCompOut", "pbLevelEff"}) SetMeter(name, 0);
    for (int i = 0; i < 8; ++i) ShowAutomixActivity(i, false);
    if (auto* lamp = FindChannelControl("ilrCompLedEff")) SetLamp(lamp->asObject(), false);
    SetEffectCompDialogLamp(false);
}

// ---- Handler table ----

std::vector<std::pair<QString, QVariant>> TfmMainChannels::ChannelHandlers() {
    // Each entry pairs a handler name with a QVariant holding a callable that captures this, so
    // the window must outlive whatever keeps those callables.
    std::vector<std::pair<QString, QVariant>> list;
    // Wraps a one-argument member in a TNotifyEvent that also carries its name.
    auto notify = [&](const char* name, void (TfmMainChannels::*method)(QObject*)) {
        list.emplace_back(name, QVariant::fromValue(TNotifyEvent([this, method](QObject* s) { (this->*method)(s); }, name)));
    };
    // Wraps an up-down changing member; the AllowChange reference is passed straight through.
    auto upDown = [&](const char* name,
                      void (TfmMainChannels::*method)(QObject*, bool&, int, StdEnums::TUpDownDirection)) {
        list.emplace_back(name, QVariant::fromValue(TUDChangingEventEx(
                                    [this, method](QObject* s, bool& allow, int v, StdEnums::TUpDownDirection d) {
                                        (this->*method)(s, allow, v, d);
                                    },
                                    name)));
    };
    notify("isGainInAChange", &TfmMainChannels::isGainInAChange);
    notify("isGainBackupInAChange", &TfmMainChannels::isGainBackupInAChange);
    notify("pkbMuteInAClick", &TfmMainChannels::pkbMuteInAClick);
    notify("pkbMuteBackupInAClick", &TfmMainChannels::pkbMuteBackupInAClick);
    notify("pkbPhaseInAClick", &TfmMainChannels::pkbPhaseInAClick);
    notify("pkbPhaseBackupInAClick", &TfmMainChannels::pkbPhaseBackupInAClick);
    notify("pkbLineInAClick", &TfmMainChannels::pkbLineInAClick);
    notify("pkbLineBackupInAClick", &TfmMainChannels::pkbLineBackupInAClick);
    notify("pkbPhantomInAClick", &TfmMainChannels::pkbPhantomInAClick);
    notify("pkbPhantomBackupInAClick", &TfmMainChannels::pkbPhantomBackupInAClick);
    notify("pkbFbtLevel0InAClick", &TfmMainChannels::pkbFbtLevel0InAClick);
    notify("isDelayInAChange", &TfmMainChannels::isDelayInAChange);
    notify("lbMatrixChNameInAClick", &TfmMainChannels::lbMatrixChNameInAClick);
    notify("lbMatrixChNameInAMouseLeave", &TfmMainChannels::lbMatrixChNameInAMouseLeave);
    // Mouse-move and key handlers have their own signatures, so they are wrapped inline.
    list.emplace_back("lbMatrixChNameInAMouseMove", QVariant::fromValue(TMouseMoveEvent(
                                                        [this](QObject* s, TShiftState sh, int x, int y) {
                                                            lbMatrixChNameInAMouseMove(s, sh, x, y);
                                                        },
                                                        "lbMatrixChNameInAMouseMove")));
    notify("pkbUnit0Click", &TfmMainChannels::pkbUnit0Click);
    notify("cvdDelayInAExit", &TfmMainChannels::cvdDelayInAExit);
    list.emplace_back("cvdDelayInBKeyDown", QVariant::fromValue(TKeyEvent(
                                                [this](QObject* s, int& key, TShiftState shift) {
                                                    cvdDelayInBKeyDown(s, key, shift);
                                                },
                                                "cvdDelayInBKeyDown")));
    // Wraps a mouse-button member, capturing the member pointer like the other helpers.
    auto mouse = [&](const char* name,
                     void (TfmMainChannels::*method)(QObject*, TMouseButton, TShiftState, int, int)) {
        list.emplace_back(name, QVariant::fromValue(TMouseEvent(
                                    [this, method](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                                        (this->*method)(s, b, sh, x, y);
                                    },
                                    name)));
    };
    mouse("lbDelayLineInAMouseDown", &TfmMainChannels::lbDelayLineInAMouseDown);
    mouse("lbDelayLineInAMouseUp", &TfmMainChannels::lbDelayLineInAMouseUp);
    list.emplace_back("lbDelayLineInAMouseMove", QVariant::fromValue(TMouseMoveEvent(
                                                     [this](QObject* s, TShiftState sh, int x, int y) {
                                                         lbDelayLineInAMouseMove(s, sh, x, y);
                                                     },
                                                     "lbDelayLineInAMouseMove")));
    upDown("udLineInAChangingEx", &TfmMainChannels::udLineInAChangingEx);
    upDown("udLineBackupInAChangingEx", &TfmMainChannels::udLineBackupInAChangingEx);

    // Compressor and gate pages.
    notify("isCompThresholdOut1Change", &TfmMainChannels::isCompThresholdOut1Change);
    notify("isCompRatioOut1Change", &TfmMainChannels::isCompRatioOut1Change);
    notify("isCompAttackOut1Change", &TfmMainChannels::isCompAttackOut1Change);
    notify("isCompReleaseOut1Change", &TfmMainChannels::isCompReleaseOut1Change);
    notify("isGateThresholdInAChange", &TfmMainChannels::isGateThresholdInAChange);
    notify("isGateAttackInAChange", &TfmMainChannels::isGateAttackInAChange);
    notify("isGateReleaseInAChange", &TfmMainChannels::isGateReleaseInAChange);
    // Three controls of the compressor page share one mouse-down handler, as do three of the gate
    // page.
    for (const char* name : {"isCompThresholdOut1MouseDown", "cvdCompThresholdOut1MouseDown", "lbCompOut1MouseDown"})
        mouse(name, &TfmMainChannels::isCompThresholdOut1MouseDown);
    for (const char* name : {"isGateThresholdInAMouseDown", "cvdGateThresholdInAMouseDown", "lbGateInAMouseDown"})
        mouse(name, &TfmMainChannels::isGateThresholdInAMouseDown);
    // BindDynamicsEntry appends further entries to the same list.
    BindDynamicsEntry(list);

    // Routing matrix.
    for (int j = 1; j <= 8; ++j) {
        // Adds eight entries, pkbAMatrixOut1Click to pkbAMatrixOut8Click, each capturing its
        // output number for MatrixOutClick.
        const QString name = QStringLiteral("pkbAMatrixOut%1Click").arg(j);
        list.emplace_back(name, QVariant::fromValue(TNotifyEvent([this, j](QObject* s) { MatrixOutClick(s, j); }, name)));
    }
    notify("pkbAMatrixEffClick", &TfmMainChannels::pkbAMatrixEffClick);
    // pbMatrix's paint draws the routing lines from the model's output masks.
    list.emplace_back("pbMatrixPaint",
                      QVariant::fromValue(TNotifyEvent([this](QObject*) { DrawMatrixLines(); }, "pbMatrixPaint")));
    // The lines are drawn by pbMatrix's own paint, which follows every paint of the graph area
    // under it; the area's paint has nothing to add (asking pbMatrix to repaint from inside it
    // would repaint the area again, without end).
    list.emplace_back("pkgFftMatrixPaint", QVariant::fromValue(TNotifyEvent([](QObject*) {}, "pkgFftMatrixPaint")));

    // Effect channel.
    notify("pkbOnOffEffClick", &TfmMainChannels::pkbOnOffEffClick);
    notify("pkbAutoMixOnOffEffClick", &TfmMainChannels::pkbAutoMixOnOffEffClick);
    notify("pkbCameraOnOffEffClick", &TfmMainChannels::pkbCameraOnOffEffClick);
    notify("isCompThresholdEffChange", &TfmMainChannels::isCompThresholdEffChange);
    notify("isGainEffChange", &TfmMainChannels::isGainEffChange);
    notify("pkbMuteEffClick", &TfmMainChannels::pkbMuteEffClick);
    notify("pkbCompSetEffClick", &TfmMainChannels::pkbCompSetEffClick);
    notify("pkbEffectSetEffClick", &TfmMainChannels::pkbEffectSetEffClick);
    notify("pkbAutoMixSetEffClick", &TfmMainChannels::pkbAutoMixSetEffClick);
    notify("pkbCameraSetEffClick", &TfmMainChannels::pkbCameraSetEffClick);
    return list;
}

}  // namespace kova::channels
