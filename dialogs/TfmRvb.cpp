/*
 * Edits the effect channel's echo and reverb and the effect volume. The four echo sliders share
 * isEchoGainChange and the four reverb sliders share isRvbGainChange. Each slider names its field
 * by Tag 0-3: gain, repeat or reflect, delay or time, and pre-delay. A handler writes the position
 * into Echo or Reverb and into its value box. Unless Loading is set, it then stores the two packed
 * words through the owner and sends them to the processor. The effect volume goes through the
 * owner's SendEffectVolume.
 */
#include "dialogs/TfmRvb.h"

#include "dialogs/DialogTexts.h"
#include "protocol/Commands.h"

namespace kova::dialogs {

TfmRvb::TfmRvb(IDialogOwner& owner) : TForm(nullptr), owner_(owner) {
    RegisterDialogControls();
    BindField("isEchoGain", &isEchoGain);
    BindField("isEchoRepeat", &isEchoRepeat);
    BindField("isEchoDelay", &isEchoDelay);
    BindField("isEchoPreDelay", &isEchoPreDelay);
    BindField("isRvbGain", &isRvbGain);
    BindField("isRvbReflect", &isRvbReflect);
    BindField("isRvbTime", &isRvbTime);
    BindField("isRvbPreDelay", &isRvbPreDelay);
    BindField("isEffectVol", &isEffectVol);
    BindField("cvdEffectVol", &cvdEffectVol);
    RegisterHandler("FormShow", &TfmRvb::FormShow);
    RegisterHandler("isEchoGainChange", &TfmRvb::isEchoGainChange);
    RegisterHandler("isRvbGainChange", &TfmRvb::isRvbGainChange);
    RegisterHandler("isEffectVolChange", &TfmRvb::isEffectVolChange);
    LoadDefinition("fmRvb.kdf");
}

void TfmRvb::FormShow(QObject*) {
    const links::TfmMainLinks& m = owner_.Main();
    SetCaption(QString::fromStdString(m.LookupText("SID_EFFECT_TITLE")));
    const std::pair<const char*, const char*> labels[] = {
        {"lbEchoGain", "SID_ECHO"},         {"lbEchoDelay", "SID_ECHO_DELAY"},  {"lbEchoPreDelay", "SID_ECHO_PREDLY"},
        {"lbEchoRepeat", "SID_ECHO_REPEAT"}, {"lbRvbGain", "SID_RVB"},          {"lbRvbPreDelay", "SID_RVB_PREDLY"},
        {"lbRvbReflect", "SID_RVB_REFLECT"}, {"lbRvbTime", "SID_RVB_TIME"},     {"lbEffectVol", "SID_EFF_VOL"}};
    // Labels that the definition lacks are skipped.
    for (const auto& [name, key] : labels)
        if (auto* c = FindComponentAs<TControl>(name)) c->SetCaption(QString::fromStdString(m.LookupText(key)));
}

void TfmRvb::isEchoGainChange(QObject* Sender) {
    auto* bar = qobject_cast<TSkTrackBar*>(Sender);
    if (!bar) return;
    // These are indexed by Tag: 0 gain, 1 repeat, 2 delay, 3 pre-delay. The formats pad the
    // number, so a delay of 35 shows as "  35ms".
    static const char* const kBoxes[4] = {"cvdEchoGain", "cvdEchoRepeat", "cvdEchoDelay", "cvdEchoPreDelay"};
    static const char* const kFormats[4] = {"%3d", "%4d", "%4dms", "%4dms"};
    const int tag = bar->Tag();
    // Any other tag changes nothing.
    if (tag < 0 || tag > 3) return;
    auto* box = FindComponentAs<TRoundEdit>(kBoxes[tag]);
    if (!box) return;
    const int position = bar->Position();
    // The position is kept as a 16-bit field, while the box shows the int position itself.
    const auto value = static_cast<std::uint16_t>(position);
    switch (tag) {
        case 0: Echo.Gain = value; break;
        case 1: Echo.Repeat = value; break;
        case 2: Echo.Delay = value; break;
        default: Echo.PreDelay = value; break;
    }
    box->SetText(QString::asprintf(kFormats[tag], position));
    // While Loading, the field and text still change, so presetting all four sliders builds the
    // full Echo before anything is sent.
    if (Loading) return;
    // Word1 and Word2 are built from the whole Echo, so each single slider change stores and sends
    // every echo field.
    owner_.StoreEcho(Echo.Word1(), Echo.Word2());
    links::TfmMainLinks& m = owner_.Main();
    m.SendCommand(protocol::CM_MCS_ECHO(m.GetDeviceId(), Echo.Word1(), Echo.Word2()), false);
}

void TfmRvb::isRvbGainChange(QObject* Sender) {
    auto* bar = qobject_cast<TSkTrackBar*>(Sender);
    if (!bar) return;
    static const char* const kBoxes[4] = {"cvdRvbGain", "cvdRvbReflect", "cvdRvbTime", "cvdRvbPreDelay"};
    const int tag = bar->Tag();
    if (tag < 0 || tag > 3) return;
    auto* box = FindComponentAs<TRoundEdit>(kBoxes[tag]);
    if (!box) return;
    const int position = bar->Position();
    const auto value = static_cast<std::uint16_t>(position);
    QString text;
    switch (tag) {
        case 0: Reverb.Gain = value; text = QString::asprintf("%2d", position); break;
        case 1: Reverb.Reflect = value; text = QString::asprintf("%2d", position); break;
        // Time is the only reverb field with its own text conversion, ReverbTimeText.
        case 2: Reverb.Time = value; text = ReverbTimeText(position); break;
        default: Reverb.PreDelay = value; text = QString::asprintf("%4dms", position); break;
    }
    box->SetText(text);
    // The order matches the echo handler: the owner stores the words first, then the command is
    // sent.
    if (Loading) return;
    owner_.StoreReverb(Reverb.Word1(), Reverb.Word2());
    links::TfmMainLinks& m = owner_.Main();
    m.SendCommand(protocol::CM_MCS_RVB(m.GetDeviceId(), Reverb.Word1(), Reverb.Word2()), false);
}

void TfmRvb::isEffectVolChange(QObject*) {
    if (!cvdEffectVol || !isEffectVol) return;
    cvdEffectVol->SetText(QString::number(isEffectVol->Position()));
    // The box shows the plain position number, and the volume is sent only when Loading is clear.
    if (!Loading) owner_.SendEffectVolume(isEffectVol->Position());
}

}  // namespace kova::dialogs
