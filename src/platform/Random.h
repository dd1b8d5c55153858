#pragma once
// The engine's source of random numbers. Seeded once per engine, so a run with a given seed
// plays the same way every time (tests and headless runs pass their own seed).

#include <cstdint>
#include <random>

namespace makiru {

class Random {
 public:
  explicit Random(std::uint32_t seed) : _generator(seed) {}

  // A uniform integer in the half-open range [minInclusive, maxExclusive); minInclusive when
  // the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_generator);
  }
  // A uniform float in the closed range [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(_generator);
  }
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937 _generator;
};

}  // namespace makiru
