// What the benchmark programs share: the buffer they time over and the best of several timed
// runs. Header only; the programs are built one source file each.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw::bench {

// size bytes of a xorshift32 sequence, the same on every run: nothing a digest or a CRC could
// take a short cut through.
inline std::vector<uint8_t> randomBuffer(size_t size) {
  std::vector<uint8_t> buffer(size);
  uint32_t x = 2463534242u;
  for (auto& b : buffer) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return buffer;
}

// The shortest of runs timings of work(), in seconds.
template <typename Work>
double bestSeconds(int runs, Work work) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace sw::bench
