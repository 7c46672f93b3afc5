// Hot paths of the protocol: frame serialise and parse, a linked setter, loading a preset and
// the preset file round trip. Allocation counts per iteration are reported beside the times.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "protocol/Commands.h"
#include "protocol/LUnitControl.h"
#include "protocol/PresetFile.h"

using namespace kova::protocol;

// The counting allocator below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Total of global operator new calls on every thread; benchmarks read it before the loop and
// subtract that from the total after.
std::atomic<long> g_allocations{0};
}  // namespace

// Every heap allocation in the program passes here; a zero-byte request gets one byte so malloc
// still returns a usable pointer, and a failure throws as operator new must.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms free the malloc block; the sized form ignores the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Serialises every command as the send path does and keeps only a checksum of the bytes.
class SinkMainWindow : public IMainWindowServices {
 public:
  // The frame goes into a stack buffer, and its last byte is folded into checksum so serialising
  // cannot be dropped as unused; sent feeds commands/iter in BM_LoadPreset.
  void SendCommand(const LCmd& command, bool, bool framed) override {
    std::uint8_t buf[MAX_FRAME_SIZE];
    const std::size_t n = command.SerializeInto(buf, framed);
    checksum ^= buf[n - 1];
    ++sent;
  }
  // The remaining services give fixed answers or do nothing.
  bool IsUpdating() const override { return false; }
  int GetDeviceId() const override { return 1; }
  void MarkCurveDirty(int) override {}
  void SetStorePresetRowName(int, std::string_view) override {}
  void SetRecallPresetRowName(int, std::string_view) override {}
  std::optional<std::string> RunSaveUnitDialog() override { return std::nullopt; }
  std::uint8_t checksum = 0;
  long sent = 0;
};

void ReportAllocations(benchmark::State& state, long before) {
  // Counts allocations from any source during the loop, the framework's included: 3000 allocations
  // over 1000 iterations report 3.
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                     static_cast<double>(state.iterations()));
}

void BM_FrameSerialize(benchmark::State& state) {
  // The fourth argument packs 120 in its low 16 bits and 200 in its high 16 bits, 13107320 in all.
  const CM_MCS_PEQ cmd(1, 3, 2, 120u | (200u << 16), 25u, 1);
  std::uint8_t buf[MAX_FRAME_SIZE];
  const long before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cmd.SerializeInto(buf, true));
    // Makes the buffer writes count as observable, so they stay inside the timed loop.
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cmd.FrameSize()));
}
BENCHMARK(BM_FrameSerialize);

void BM_FrameBuildAndSerializeByValue(benchmark::State& state) {
  unsigned gain = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    // The gain changes every iteration and stays within 0..511 (512 masks back to 0), so building
    // the command cannot be hoisted out of the loop.
    CommandFrame frame = LCmd::Serialize(CM_MCS_GAIN(1, 8, ++gain & 0x1FF), true);
    benchmark::DoNotOptimize(frame);
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameBuildAndSerializeByValue);

void BM_FrameParse(benchmark::State& state) {
  // Serialised once outside the loop, so only Parse is timed; out is reused by every parse.
  const CommandFrame frame = LCmd::Serialize(CM_MCS_PEQ(1, 3, 2, 120u | (200u << 16), 25u, 1), true);
  LCmd out;
  const long before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LCmd::Parse(frame.span(), true, out));
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_FrameParse);

// The largest reply the processor sends in bulk: a 51-byte parameter block reply.
void BM_FrameParseBlockReply(benchmark::State& state) {
  // The first payload byte is 3 and the other 50 are zero; the local subclass builds a parameter
  // block reply carrying those bytes.
  std::uint8_t payload[51] = {3};
  struct Reply : LCmd {
    explicit Reply(std::span<const std::uint8_t> p) : LCmd(1, CMD_PARAMETER_BLOCK_REPLY) { AppendBytes(p); }
  };
  const CommandFrame frame = LCmd::Serialize(Reply(payload), true);
  LCmd out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LCmd::Parse(frame.span(), true, out));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_FrameParseBlockReply);

// A fader edit on an output linked with all eight outputs: store into 8 channels, build and
// serialise one command.
void BM_SetterLinked8(benchmark::State& state) {
  SinkMainWindow main;
  LUnitControl model(main);
  // Channel 8 gets a mask with bits 0 to 7 set.
  model.SetLinkMask(8, 0x00FF);
  std::uint16_t gain = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    // Cycles 1..400 then 0 (401 % 401), so each call carries a new value.
    model.SetGain(8, static_cast<std::uint16_t>(++gain % 401));
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(main.checksum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetterLinked8);

void BM_SetPeqBandLinked8(benchmark::State& state) {
  SinkMainWindow main;
  LUnitControl model(main);
  model.SetLinkMask(8, 0x00FF);
  std::uint32_t f = 0;
  for (auto _ : state) {
    // The counter goes in the high 16 bits with 120 in the low ones: f = 1 gives 120 | 65536 =
    // 65656.
    model.SetPeqBand(8, 3, 120u | ((++f % 301) << 16), 25, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPeqBandLinked8);

void BM_LoadPreset(benchmark::State& state) {
  SinkMainWindow main;
  LUnitControl model(main);
  // One image from the default parameter block, loaded again in every iteration.
  const auto image = SerializePresetImage(DefaultParameterBlock());
  const long before = g_allocations.load();
  for (auto _ : state) {
    model.LoadPreset(image);
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  // sent counts every SendCommand over all iterations, so this is the mean number of commands one
  // load sends.
  state.counters["commands/iter"] = benchmark::Counter(static_cast<double>(main.sent) / state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadPreset);

void BM_PresetFileWriteRead(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "kova-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in tmpl in place, which is why tmpl is a writable string.
  const fs::path dir = ::mkdtemp(tmpl.data());
  const std::string path = (dir / "bench.prs").string();
  const ParameterBlock block = DefaultParameterBlock();
  std::vector<std::uint8_t> image;
  for (auto _ : state) {
    if (!SavePresetFile(path, block).ok()) state.SkipWithError("write failed");
    if (!ReadPresetFile(path, image).ok()) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations());
  // The file goes with its directory after the loop.
  fs::remove_all(dir);
}
BENCHMARK(BM_PresetFileWriteRead)->Unit(benchmark::kMicrosecond);

void BM_PresetFileBuildParse(benchmark::State& state) {
  const ParameterBlock block = DefaultParameterBlock();
  std::vector<std::uint8_t> image;
  for (auto _ : state) {
    // The same round trip held in memory, with no file system.
    const auto file = BuildPresetFile(block);
    benchmark::DoNotOptimize(ParsePresetFile(file, image).ok());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresetFileBuildParse);

}  // namespace
