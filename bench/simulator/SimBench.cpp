// How fast the simulated processor answers: a level poll, a fader edit, a parameter block, and
// a whole handshake worth of frames through a stream session (assembler included).
#include <benchmark/benchmark.h>

#include "protocol/Commands.h"
#include "simulator/SimSession.h"

namespace {

namespace p = kova::protocol;
using kova::sim::Bytes;

Bytes Frame(const p::LCmd& c) { return p::LCmd::Serialize(c, true).ToVector(); }

void BM_LevelPoll(benchmark::State& state) {
  kova::sim::SimProcessor proc;
  const Bytes poll = Frame(p::CM_MCS_CMD(1, p::CMD_GET_LEVELS));
  for (auto _ : state) benchmark::DoNotOptimize(proc.HandleFrame(poll));
}
BENCHMARK(BM_LevelPoll);

void BM_LinkedGainEdit(benchmark::State& state) {
  kova::sim::SimProcessor proc;
  proc.HandleFrame(Frame(p::CM_MCS_CMD(1, p::CMD_LINK, 0, 0xFF)));
  const Bytes edit = Frame(p::CM_MCS_GAIN(1, 0, 300));
  for (auto _ : state) benchmark::DoNotOptimize(proc.HandleFrame(edit));
}
BENCHMARK(BM_LinkedGainEdit);

void BM_ParameterBlock(benchmark::State& state) {
  kova::sim::SimProcessor proc;
  const Bytes read = Frame(p::CM_MCS_CMD(1, p::CMD_READ_PARAMETERS, 12));
  for (auto _ : state) benchmark::DoNotOptimize(proc.HandleFrame(read));
}
BENCHMARK(BM_ParameterBlock);

// The 51 requests of a handshake as one byte stream through a session.
void BM_HandshakeStream(benchmark::State& state) {
  Bytes stream;
  auto add = [&](const p::LCmd& c) {
    const Bytes f = Frame(c);
    stream.insert(stream.end(), f.begin(), f.end());
  };
  for (int code : {p::CMD_CONNECT, p::CMD_GET_MODEL, p::CMD_GET_STATUS, p::CMD_GET_PRESET_TABLE,
                   p::CMD_GET_CURRENT_PRESET})
    add(p::CM_MCS_CMD(1, code));
  for (int n = 0; n < 21; ++n) add(p::CM_MCS_CMD(1, p::CMD_GET_PRESET_NAME, n));
  for (int b = 0; b < 26; ++b) add(p::CM_MCS_CMD(1, p::CMD_READ_PARAMETERS, b));
  kova::sim::SimProcessor proc;
  kova::sim::SimSession session(proc, {});
  const auto now = kova::sim::SimClock::now();
  for (auto _ : state) {
    session.OnBytes(stream, now);
    benchmark::DoNotOptimize(session.TakeDue(now));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_HandshakeStream);

}  // namespace
