#pragma once
// Settings for transfers to a processor: every field a preset carries differs from the factory
// settings, and channels differ from one another, so that a transfer that leaves out, repeats or
// misplaces any one setting ends with a processor that no longer holds them. Inputs 7 and 8, and
// outputs 7 and 8, are linked pairs with equal settings (a processor applies an edit of one to
// both); every other channel is on its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "protocol/ParameterBlock.h"

namespace kovatest {

namespace changed_detail {

// A value in [lo, hi] other than the field's current one, picked by salt.
template <class T>
void Change(T& field, int lo, int hi, int salt) {
    const int span = hi - lo + 1;
    const int current = std::clamp(int(field), lo, hi);
    const int step = 1 + (salt % (span - 1));
    field = static_cast<T>(lo + (current - lo + step) % span);
}

template <std::size_t N>
std::array<std::uint8_t, N> Text(const char* text) {
    std::array<std::uint8_t, N> out;
    out.fill(' ');
    for (std::size_t i = 0; i < N && text[i]; ++i) out[i] = static_cast<std::uint8_t>(text[i]);
    return out;
}

inline void ChangePeq(kova::protocol::PeqBand& b, int salt) {
    Change(b.Gain, 0, 240, salt * 7 + 3);
    Change(b.Frequency, 0, 300, salt * 11 + 5);
    Change(b.Q, 0, 100, salt * 3 + 1);
    Change(b.Type, 0, 6, salt);
}

inline void ChangeCut(kova::protocol::CutFilter& f, int salt) {
    Change(f.Slope, 0, 20, salt);
    Change(f.Frequency, 0, 300, salt * 13 + 2);
}

inline void ChangeCompressor(kova::protocol::CompressorParams& c, int salt) {
    Change(c.Ratio, 0, 15, salt);
    Change(c.Attack, 0, 199, salt * 5 + 1);
    Change(c.Release, 0, 1999, salt * 17 + 3);
    Change(c.Threshold, 0, 220, salt * 9 + 4);
}

inline void ChangeMixGate(kova::protocol::MixGateParams& m, int salt) {
    Change(m.Attack, 0, 999, salt * 3 + 1);
    Change(m.Release, 0, 2999, salt * 7 + 2);
    Change(m.Threshold, 0, 220, salt + 3);
    Change(m.ChannelMask, 0, 255, salt * 5 + 4);
    Change(m.On, 0, 1, 0);
}

}  // namespace changed_detail

inline kova::protocol::ParameterBlock EveryPresetFieldChanged() {
    using namespace changed_detail;
    kova::protocol::ParameterBlock b = kova::protocol::DefaultParameterBlock();
    b.PresetName = Text<kova::protocol::PRESET_NAME_SIZE>("All changed");
    char name[32];
    for (int i = 0; i < 8; ++i) {
        auto& in = b.Inputs[i];
        const int salt = i == 7 ? 6 : i;  // inputs 7 and 8 (indexes 6, 7) are a linked pair
        std::snprintf(name, sizeof name, "Mic %d", i + 1);
        in.Name = Text<kova::protocol::CHANNEL_NAME_SIZE>(name);
        in.PhantomPower = 1;
        Change(in.Preamp, 1, 51, salt * 4 + 2);  // a microphone input, so that the phantom power stays
        Change(in.FeedbackLevel, 0, 4, salt);
        Change(in.Gate.Attack, 0, 99, salt * 3 + 1);
        Change(in.Gate.Release, 0, 2999, salt * 31 + 7);
        Change(in.Gate.Threshold, 0, 220, salt * 9 + 2);
        for (int k = 0; k < 5; ++k) ChangePeq(in.PeqBands[k], salt * 5 + k);
        ChangeCut(in.HighPass, salt + 1);
        ChangeCut(in.LowPass, salt + 3);
        Change(in.Gain, 0, 400, salt * 23 + 11);
        in.Polarity = 1;
        in.LinkMask = i >= 6 ? 0xC0 : static_cast<std::uint16_t>(1u << i);
    }
    auto& e = b.Effect;
    e.Name = Text<kova::protocol::CHANNEL_NAME_SIZE>("Effect");
    Change(e.SourceMask, 0, 255, 90);
    Change(e.On, 0, 1, 0);
    Change(e.Volume, 0, 255, 40);
    Change(e.DefaultCamera, 0, 7, 3);
    Change(e.AutomixSlope, 0, 255, 12);
    ChangeMixGate(e.Automix, 1);
    ChangeMixGate(e.Camera, 2);
    for (int k = 0; k < 5; ++k) ChangePeq(e.PeqBands[k], 40 + k);
    Change(e.Echo.PreDelay, 0, 999, 33);
    Change(e.Echo.Delay, 0, 999, 77);
    Change(e.Echo.Repeat, 0, 99, 21);
    Change(e.Echo.Gain, 0, 99, 9);
    Change(e.Reverb.PreDelay, 0, 999, 44);
    Change(e.Reverb.Reflect, 0, 99, 5);
    Change(e.Reverb.Time, 0, 999, 66);
    Change(e.Reverb.Gain, 0, 99, 13);
    ChangeCompressor(e.Compressor, 8);
    Change(e.Gain, 0, 400, 123);
    for (int j = 0; j < 8; ++j) {
        auto& out = b.Outputs[j];
        const int salt = j == 7 ? 6 : j;  // outputs 7 and 8 are a linked pair
        std::snprintf(name, sizeof name, "Zone %d", j + 1);
        out.Name = Text<kova::protocol::CHANNEL_NAME_SIZE>(name);
        Change(out.SourceMask, 0, 0x1FF, salt * 37 + 5);
        ChangeCut(out.HighPass, salt + 5);
        ChangeCut(out.LowPass, salt + 7);
        for (int k = 0; k < 7; ++k) ChangePeq(out.PeqBands[k], 60 + salt * 7 + k);
        ChangeCompressor(out.Compressor, salt + 1);
        Change(out.Gain, 0, 400, salt * 19 + 3);
        out.Polarity = 1;
        Change(out.Delay, 0, 2000, salt * 101 + 17);
        out.LinkMask = j >= 6 ? 0xC0 : static_cast<std::uint16_t>(1u << j);
    }
    // Every mute and every band flag differs from the factory's (all off there).
    b.InputMutes = 0xFF;
    b.EffectMute = 1;
    b.OutputMutes = 0xFF;
    for (auto& w : b.InputPeqBypass) w = 0x1F;
    b.EffectPeqBypass = 0x1F;
    for (auto& w : b.OutputPeqBypass) w = 0x7F;
    Change(b.InputGroup.Volume, 0, 255, 17);
    b.InputGroup.Mute = 1;
    Change(b.InputGroup.ChannelMask, 0, 255, 0x35);
    Change(b.OutputGroup.Volume, 0, 255, 29);
    b.OutputGroup.Mute = 1;
    Change(b.OutputGroup.ChannelMask, 0, 255, 0x5A);
    return b;
}

}  // namespace kovatest
