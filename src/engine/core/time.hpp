// Frame time: scaled, real and fixed.
#pragma once
#include <cstdint>

namespace np {

struct TimeState {
  double time = 0;              // scaled time since start
  double unscaledTime = 0;      // unscaled game time since start
  double realtime = 0;          // real time since start: not affected by pause or time scale
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

// Read access for gameplay code; the current world owns the values.
class Time {
 public:
  // Frame time, or the fixed step inside FixedUpdate.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
};

}  // namespace np
