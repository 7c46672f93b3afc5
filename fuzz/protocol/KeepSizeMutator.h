#pragma once
// A libFuzzer mutator for file formats with fixed sizes: an input whose size the format accepts
// keeps that size, and only a window of bytes inside it changes, so that inputs grown from valid
// files keep passing the size check and the fuzzer works on their contents. One mutation in
// sixteen is libFuzzer's own, which may change the size, so that the size checks are tried too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace kova::protocol::fuzzing {

inline std::size_t KeepSizeMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                                  std::size_t minValid, std::size_t maxValid) {
  std::minstd_rand rng(seed);
  if (size < minValid || size > maxValid || size == 0 || rng() % 16 == 0)
    return LLVMFuzzerMutate(data, size, maxSize);
  // A short window most of the time, now and then a long one.
  const std::size_t longest = rng() % 8 == 0 ? 512 : 16;
  const std::size_t window = std::min<std::size_t>(size, 1 + rng() % longest);
  const std::size_t offset = rng() % (size - window + 1);
  // The window is mutated as an input of its own; whatever size it comes back with, the bytes
  // after it stay where they are.
  LLVMFuzzerMutate(data + offset, window, window);
  return size;
}

}  // namespace kova::protocol::fuzzing
