// Seeded random numbers; one generator per world so that a run can be repeated exactly.
#pragma once
#include <cstdint>

namespace np {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { SetSeed(seed); }
  void SetSeed(uint64_t seed);
  uint64_t Seed() const { return seed_; }

  // Uniform integer in [min, max); an empty range answers min.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform float in [0, 1].
  float Value();

  // The world's generator (a process-wide fallback when no world exists).
  static Random& Global();

 private:
  uint64_t Next();
  uint64_t seed_ = 0, state_ = 0;
};

}  // namespace np
