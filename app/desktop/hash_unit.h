#pragma once
// A number from 0 to 1 (below 1) spread evenly over its seed: the same every run, so particles
// and the light baker's rays come out alike from run to run.
#include <cstdint>

namespace desktop {

inline float hashUnit(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace desktop
