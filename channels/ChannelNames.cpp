// Channel names on the routing matrix page and the page buttons' hints.
#include <algorithm>

#include "channels/TfmChannelName.h"
#include "channels/TfmMainChannels.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/StdControls.h"

namespace kova::channels {

TfmChannelName& TfmMainChannels::ChannelNameWindow() {
    // Created on first use and kept with the form afterwards.
    if (!fmChannelName_) fmChannelName_ = std::make_unique<TfmChannelName>(*this);
    return *fmChannelName_;
}

const protocol::ChannelName& TfmMainChannels::GetChannelName(int c) const { return UnitControl->GetChannelName(c); }

void TfmMainChannels::ApplyChannelName(int c, const std::array<std::uint8_t, 8>& name) {
    // Only channels 0 to 15 and 18 are accepted; 18 uses the "Eff" controls.
    if (!(c >= 0 && c < 16) && c != 18) return;
    const QString suffix = c == 18 ? QString("Eff") : (c < 8 ? "In" : "Out") + ChannelLetter(c);
    // The name ends at its first zero byte, or after all 8 bytes when there is none, and is
    // decoded as ANSI text.
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    const QString text = QString::fromStdString(
        platform::DecodeAnsi(std::string_view(reinterpret_cast<const char*>(name.data()), std::size_t(end - name.begin()))));
    // Label and hint change only when those controls exist, but the model always receives the raw
    // bytes.
    if (auto* label = FindControlAs<TControl>("lbMatrixChName" + suffix)) label->SetCaption(text);
    if (auto* button = FindControlAs<TControl>("pkbMenu" + suffix)) button->SetHint(text);
    UnitControl->SetChannelName(c, name);
}

void TfmMainChannels::lbMatrixChNameInAClick(QObject* Sender) {
    auto* label = dynamic_cast<TControl*>(Sender);
    // The label's Tag is its channel; any label outside 0 to 15 is ignored.
    if (!label || label->Tag() < 0 || label->Tag() >= 16) return;
    TfmChannelName& window = ChannelNameWindow();
    window.SetChannel(int(label->Tag()));
    window.SetName(label->Caption());
    // The window opens modally, prefilled with the label's current caption.
    RunModal(window);
}

void TfmMainChannels::lbMatrixChNameInAMouseMove(QObject* Sender, TShiftState, int, int) {
    if (auto* label = dynamic_cast<TLabel*>(Sender)) label->SetCursor(crHandPoint);
}

void TfmMainChannels::lbMatrixChNameInAMouseLeave(QObject* Sender) {
    if (auto* label = dynamic_cast<TLabel*>(Sender)) label->SetCursor(crDefault);
}

}  // namespace kova::channels
