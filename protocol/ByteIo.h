/*
 * Walks a byte span with a moving offset, turning 8- and 16-bit fields into little-endian bytes
 * and back. The record codecs are built from these steps: each Put and Get pair names the same
 * fields in the same order, so a record written by Put reads back unchanged through Get. Nested
 * records and PEQ band arrays are handled by calling the smaller codecs in turn, so one cursor
 * advances across a whole channel. Neither walker checks bounds: the span must hold every byte a
 * visit touches, and pos() afterwards reports how many bytes were used.
 */
#pragma once
// Little-endian field walkers used by the block, image and dump codecs: the same visit
// function reads or writes a record, so both directions always agree on the layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace kova::protocol::detail {

class LeWriter {
 public:
  explicit LeWriter(std::span<std::uint8_t> out) : out_(out) {}
  // Span indexing is unchecked, so the caller sizes the span for the whole record before writing.
  void u8(std::uint8_t v) { out_[pos_++] = v; }
  void u16(std::uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    out_[pos_++] = static_cast<std::uint8_t>(v & 0xFF);
    out_[pos_++] = static_cast<std::uint8_t>(v >> 8);
  }
  // A signed value keeps its two's-complement bits: -2 goes out as FE FF.
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  template <std::size_t N>
  void bytes(const std::array<std::uint8_t, N>& a) {
    // The whole fixed-size array is copied, so a name field always takes N bytes, whatever text it
    // holds.
    std::memcpy(out_.data() + pos_, a.data(), N);
    pos_ += N;
  }
  // Bytes written so far, which is also the offset of the next field.
  std::size_t pos() const { return pos_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t pos_ = 0;
};

class LeReader {
 public:
  explicit LeReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint8_t u8() { return in_[pos_++]; }
  std::uint16_t u16() {
    // Both bytes are promoted to int before the shift, so the second lands in bits 8 to 15: bytes
    // 34 12 read back as 0x1234.
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  // FE FF reads as 0xFFFE and casts back to -2, mirroring the writer's i16.
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  template <std::size_t N>
  void bytes(std::array<std::uint8_t, N>& a) {
    std::memcpy(a.data(), in_.data() + pos_, N);
    pos_ += N;
  }
  std::size_t pos() const { return pos_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

}  // namespace kova::protocol::detail

#include "protocol/ParameterBlock.h"

namespace kova::protocol::detail {

// Record codecs, in the records' field order.
inline void Put(LeWriter& w, const PeqBand& b) { w.i16(b.Gain); w.i16(b.Frequency); w.u8(b.Q); w.u8(b.Type); }
// A PEQ band takes 6 bytes: signed gain and frequency, then one byte each for Q and type, where
// the cut filter's frequency below is unsigned.
inline void Get(LeReader& r, PeqBand& b) { b.Gain = r.i16(); b.Frequency = r.i16(); b.Q = r.u8(); b.Type = r.u8(); }
inline void Put(LeWriter& w, const CutFilter& c) { w.u16(c.Slope); w.u16(c.Frequency); }
inline void Get(LeReader& r, CutFilter& c) { c.Slope = r.u16(); c.Frequency = r.u16(); }
inline void Put(LeWriter& w, const GateParams& g) { w.u16(g.Attack); w.u16(g.Release); w.u16(g.Threshold); }
inline void Get(LeReader& r, GateParams& g) { g.Attack = r.u16(); g.Release = r.u16(); g.Threshold = r.u16(); }
inline void Put(LeWriter& w, const CompressorParams& c) {
  w.u16(c.Ratio); w.u16(c.Attack); w.u16(c.Release); w.u16(c.Threshold);
}
inline void Get(LeReader& r, CompressorParams& c) {
  c.Ratio = r.u16(); c.Attack = r.u16(); c.Release = r.u16(); c.Threshold = r.u16();
}
// A mix-gate record takes 10 bytes, five unsigned words, with On last.
inline void Put(LeWriter& w, const MixGateParams& m) {
  w.u16(m.Attack); w.u16(m.Release); w.u16(m.Threshold); w.u16(m.ChannelMask); w.u16(m.On);
}
inline void Get(LeReader& r, MixGateParams& m) {
  m.Attack = r.u16(); m.Release = r.u16(); m.Threshold = r.u16(); m.ChannelMask = r.u16(); m.On = r.u16();
}
inline void Put(LeWriter& w, const EchoParams& e) { w.u16(e.PreDelay); w.u16(e.Delay); w.u16(e.Repeat); w.u16(e.Gain); }
inline void Get(LeReader& r, EchoParams& e) { e.PreDelay = r.u16(); e.Delay = r.u16(); e.Repeat = r.u16(); e.Gain = r.u16(); }
inline void Put(LeWriter& w, const ReverbParams& e) { w.u16(e.PreDelay); w.u16(e.Reflect); w.u16(e.Time); w.u16(e.Gain); }
inline void Get(LeReader& r, ReverbParams& e) { e.PreDelay = r.u16(); e.Reflect = r.u16(); e.Time = r.u16(); e.Gain = r.u16(); }
inline void Put(LeWriter& w, const GroupControl& g) { w.u16(g.Volume); w.u16(g.Mute); w.u16(g.ChannelMask); }
inline void Get(LeReader& r, GroupControl& g) { g.Volume = r.u16(); g.Mute = r.u16(); g.ChannelMask = r.u16(); }

inline void Put(LeWriter& w, const InputChannelParams& c) {
  // The input channel's order is name, phantom, preamp, feedback level, gate, PEQ bands, then the
  // high- and low-pass cuts. The output channel puts its cuts before its bands, so the two layouts
  // differ beyond the name.
  w.bytes(c.Name); w.u8(c.PhantomPower); w.u8(c.Preamp); w.u16(c.FeedbackLevel); Put(w, c.Gate);
  for (const auto& b : c.PeqBands) Put(w, b);
  Put(w, c.HighPass); Put(w, c.LowPass); w.u16(c.Gain); w.u16(c.Polarity); w.u16(c.LinkMask);
}
inline void Get(LeReader& r, InputChannelParams& c) {
  r.bytes(c.Name); c.PhantomPower = r.u8(); c.Preamp = r.u8(); c.FeedbackLevel = r.u16(); Get(r, c.Gate);
  // Reads as many bands as the array holds, the same count that Put writes, so the cursor stays
  // aligned with the next field.
  for (auto& b : c.PeqBands) Get(r, b);
  Get(r, c.HighPass); Get(r, c.LowPass); c.Gain = r.u16(); c.Polarity = r.u16(); c.LinkMask = r.u16();
}
inline void Put(LeWriter& w, const OutputChannelParams& c) {
  w.bytes(c.Name); w.u16(c.SourceMask); Put(w, c.HighPass); Put(w, c.LowPass);
  for (const auto& b : c.PeqBands) Put(w, b);
  Put(w, c.Compressor); w.u16(c.Gain); w.u16(c.Polarity); w.u16(c.Delay); w.u16(c.LinkMask);
}
inline void Get(LeReader& r, OutputChannelParams& c) {
  r.bytes(c.Name); c.SourceMask = r.u16(); Get(r, c.HighPass); Get(r, c.LowPass);
  for (auto& b : c.PeqBands) Get(r, b);
  Get(r, c.Compressor); c.Gain = r.u16(); c.Polarity = r.u16(); c.Delay = r.u16(); c.LinkMask = r.u16();
}
// The effect channel's tail after its four one-byte fields (AutomixSlope .. Gain), shared by
// the block and the preset image.
inline void PutEffectTail(LeWriter& w, const EffectChannelParams& e) {
  // The caller handles the four one-byte fields first; from AutomixSlope on, the block and the
  // preset image share this exact order.
  w.u16(e.AutomixSlope); Put(w, e.Automix); Put(w, e.Camera);
  for (const auto& b : e.PeqBands) Put(w, b);
  Put(w, e.Echo); Put(w, e.Reverb); Put(w, e.Compressor); w.u16(e.Gain);
}
inline void GetEffectTail(LeReader& r, EffectChannelParams& e) {
  e.AutomixSlope = r.u16(); Get(r, e.Automix); Get(r, e.Camera);
  for (auto& b : e.PeqBands) Get(r, b);
  Get(r, e.Echo); Get(r, e.Reverb); Get(r, e.Compressor); e.Gain = r.u16();
}

}  // namespace kova::protocol::detail
