#pragma once
// What the live-edit dialogs (test signal, copy, group volume, effect compressor, automix,
// camera tracking, reverb and echo) ask of the main window: its links and parameter model
// (commands, the update guard, texts, the channel copy) and the operations that store an edit
// into the model and send it. The main window implements it; tests may stand in for it.
#include <cstdint>

#include "links/TfmMainLinks.h"
#include "protocol/ParameterBlock.h"

namespace kova::dialogs {

class IDialogOwner {
public:
    virtual ~IDialogOwner() = default;
    // The main window's link and model share (SendCommand, IsUpdating, UnitControl, CopyChannel,
    // LookupText, DeviceId).
    virtual links::TfmMainLinks& Main() = 0;
    // Compressor of channel ch: parameter 0 threshold, 1 attack, 2 release, 3 ratio, from the
    // slider position; stores and sends unless the update guard is set.
    virtual void SetCompressorParam(int ch, int param, int position) = 0;
    // Mix gate function 18 (automix) or 19 (camera tracking): the whole record.
    virtual void SendMixGate(int function, const protocol::MixGateParams& record) = 0;
    virtual void SendAutoMixSlope(int index) = 0;
    // The effect volume with the stored effect on/off state.
    virtual void SendEffectVolume(int volume) = 0;
    // Group 0 (inputs) or 1 (outputs): value = Volume | Mute << 16.
    virtual void SendGroupVolume(int group, std::uint32_t value, std::uint16_t mask) = 0;
    // The default camera from its list index (0 = In1).
    virtual void SetDefaultCamera(int index) = 0;
    // Echo and reverb words into the model (nothing is sent).
    virtual void StoreEcho(std::uint32_t word1, std::uint32_t word2) = 0;
    virtual void StoreReverb(std::uint32_t word1, std::uint32_t word2) = 0;
};

}  // namespace kova::dialogs
