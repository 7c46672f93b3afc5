/*
 * Shows and edits the effect channel's compressor through four sliders, each echoed as text in its
 * value box. Threshold and ratio together redraw the transfer curve through
 * protocol::CompressorCurve and DrawCurve, which keeps the last curve for Curve(). Each slider
 * handler sends its parameter through the owner's SetCompressorParam, indexed 0 threshold, 1
 * attack, 2 release and 3 ratio. Nothing is sent while Loading is set, so presetting the sliders
 * from the model sends nothing. FormShow only fetches the caption and label texts.
 */
#include "dialogs/TfmComp.h"

#include "channels/KitSeams.h"

namespace kova::dialogs {

TfmComp::TfmComp(IDialogOwner& owner) : TForm(nullptr), owner_(owner) {
    RegisterDialogControls();
    BindField("isThreshold", &isThreshold);
    BindField("isAttack", &isAttack);
    BindField("isRelease", &isRelease);
    BindField("isRatio", &isRatio);
    BindField("cvdThreshold", &cvdThreshold);
    BindField("cvdAttack", &cvdAttack);
    BindField("cvdRelease", &cvdRelease);
    BindField("cvdRatio", &cvdRatio);
    BindField("ilrCompLed", &ilrCompLed);
    RegisterHandler("FormCreate", &TfmComp::FormCreate);
    RegisterHandler("FormShow", &TfmComp::FormShow);
    RegisterHandler("isThresholdChange", &TfmComp::isThresholdChange);
    RegisterHandler("isAttackChange", &TfmComp::isAttackChange);
    RegisterHandler("isReleaseChange", &TfmComp::isReleaseChange);
    RegisterHandler("isRatioChange", &TfmComp::isRatioChange);
    LoadDefinition("fmComp.kdf");
}

// The curve is kept even when the plot ipComp is not found, so Curve() still reports it.
void TfmComp::DrawCurve(const protocol::TransferCurve& curve) {
    curve_ = curve;
    IComponent* plot = FindComponent("ipComp");
    channels::SetTransferCurve(plot ? plot->asObject() : nullptr, curve);
}

void TfmComp::FormCreate(QObject*) {
    // The design curve until the first threshold or ratio change.
    DrawCurve({{{{20, 20}, {-10, -10}, {-100, -100}}}, {19.8, 20.4}});
}

void TfmComp::FormShow(QObject*) {
    const links::TfmMainLinks& m = owner_.Main();
    auto text = [&](const char* key) { return QString::fromStdString(m.LookupText(key)); };
    SetCaption(text("SID_COMP_TITLE"));
    const std::pair<const char*, const char*> labels[] = {{"lbCompLed", "SID_COMP_LED"},
                                                          {"lbThreshold", "SID_COMP_THRESHOLD"},
                                                          {"lbAttack", "SID_COMP_ATTACK"},
                                                          {"lbRelease", "SID_COMP_RELEASE"},
                                                          {"lbRatio", "SID_COMP_RATIO"}};
    // Labels that the definition lacks are skipped.
    for (const auto& [name, key] : labels)
        if (auto* c = FindComponentAs<TControl>(name)) c->SetCaption(text(key));
}

void TfmComp::isThresholdChange(QObject*) {
    // The handlers return early while their controls are not bound.
    if (!cvdThreshold || !isThreshold) return;
    const int position = isThreshold->Position();
    cvdThreshold->SetText(HalfDbText(position));
    // The curve needs both threshold and ratio. Without a ratio slider, this handler stops after
    // the text and sends nothing.
    if (!isRatio) return;
    DrawCurve(protocol::CompressorCurve(position, isRatio->Position(), isRatio->Max()));
    if (!Loading) owner_.SetCompressorParam(kEffectChannel, 0, position);
}

void TfmComp::isAttackChange(QObject*) {
    if (!cvdAttack || !isAttack) return;
    cvdAttack->SetText(MillisecondsText(isAttack->Position()));
    // Attack and release change no curve. They only update the text and send.
    if (!Loading) owner_.SetCompressorParam(kEffectChannel, 1, isAttack->Position());
}

void TfmComp::isReleaseChange(QObject*) {
    if (!cvdRelease || !isRelease) return;
    cvdRelease->SetText(MillisecondsText(isRelease->Position()));
    if (!Loading) owner_.SetCompressorParam(kEffectChannel, 2, isRelease->Position());
}

void TfmComp::isRatioChange(QObject*) {
    if (!cvdRatio || !isRatio) return;
    const int position = isRatio->Position();
    cvdRatio->SetText(RatioText(position));
    // This mirrors the threshold handler: the curve takes the current threshold position together
    // with the new ratio.
    if (!isThreshold) return;
    DrawCurve(protocol::CompressorCurve(isThreshold->Position(), position, isRatio->Max()));
    if (!Loading) owner_.SetCompressorParam(kEffectChannel, 3, position);
}

}  // namespace kova::dialogs
