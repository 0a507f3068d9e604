/*
 * Draws repeatable numbers from a 64-bit state that each draw advances, so the sequence depends on
 * the seed and the order of calls.
 */
#include "engine/core/random.hpp"

#include "engine/core/world.hpp"

namespace np {

void Random::SetSeed(uint64_t seed) {
  seed_ = seed;
  state_ = seed ^ 0x9E3779B97F4A7C15ull;
}

uint64_t Random::Next() {  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, since the span from INT_MIN to INT_MAX overflows an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

// Keeps the top 24 bits, which a float holds exactly.
float Random::Value() { return static_cast<float>((Next() >> 40) / double(1ull << 24)); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random& Random::Global() {
  if (World* w = World::TryCurrent()) return w->random();
  static Random fallback;
  return fallback;
}

}  // namespace np
