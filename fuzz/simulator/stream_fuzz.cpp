// Host bytes of any kind must never crash the simulated processor. The first input byte picks
// how the rest is cut into reads; valid frames are addressed to device 1 often enough because
// the fuzzer learns the 10 02 00 01 prefix from the comparisons.
#include <cstddef>
#include <cstdint>
#include <span>

#include "simulator/SimSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static kova::sim::SimProcessor processor;  // state carries over, as on a long-running device
  kova::sim::SimSession session(processor, {});
  const std::size_t chunk = 1 + data[0] % 16;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  auto now = kova::sim::SimClock::now();
  while (!rest.empty()) {
    const std::size_t n = std::min(chunk, rest.size());
    session.OnBytes(rest.first(n), now);
    rest = rest.subspan(n);
    now += std::chrono::milliseconds(300);
    session.Expire(now);
    for (const auto& write : session.TakeDue(now)) {
      if (write.size() < 9 || write[0] != 0x10 || write[1] != 0x02) __builtin_trap();  // replies are frames
    }
  }
  return 0;
}
