// The filmic curve that turns the scene's linear light into screen values: Narkowicz's fit of the
// ACES film curve. The shaders carry the same numbers (impl/gl_shaders.hpp); the renderer uses
// these to turn authored screen colours (fog, backgrounds, unlit surfaces, emission) back into
// light, so that they show as authored at the scene's exposure.
#pragma once
#include <algorithm>
#include <cmath>

namespace np::tone {

inline constexpr float kA = 2.51f, kB = 0.03f, kC = 2.43f, kD = 0.59f, kE = 0.14f;
// The curve tends to kA / kC (a little over 1); screen white is reached at a finite light.
inline constexpr float kWhiteInput = 7.24f;

// Linear light (times exposure) to a linear screen value in [0, 1].
inline float Filmic(float x) {
  x = std::max(x, 0.0f);
  return std::clamp(x * (kA * x + kB) / (x * (kC * x + kD) + kE), 0.0f, 1.0f);
}

// The light that the curve turns into the screen value y (0..1).
inline float InverseFilmic(float y) {
  y = std::clamp(y, 0.0f, 1.0f);
  const float a = kC * y - kA, b = kD * y - kB, c = kE * y;
  if (std::abs(a) < 1e-6f) return b != 0 ? -c / b : 0.0f;
  const float root = (-b - std::sqrt(std::max(b * b - 4 * a * c, 0.0f))) / (2 * a);
  return std::min(std::max(root, 0.0f), kWhiteInput);
}

// The full path from light to an 8-bit-style screen value: exposure, the curve, then the
// renderer's gamma 2.0 encoding.
inline float ToScreen(float light, float exposure) { return std::sqrt(Filmic(light * exposure)); }

}  // namespace np::tone
